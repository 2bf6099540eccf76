#pragma once
// Font programs cut down to the glyphs a PDF draws, by HarfBuzz's subsetter: the glyphs asked
// for and the glyphs they are made of (the parts of composite glyphs, the accents of a CFF
// "seac"), renumbered from 0 in the font's own order, with only the CFF subroutines they call,
// and only the tables a PDF reader draws them with. The fonts are those installed and the
// shipped music font, yet are read as untrusted all the same: a font the subsetter cannot cut
// gives no subset (the caller draws its glyphs as outlines instead).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

typedef struct hb_face_t hb_face_t;

namespace vornel::pdf {

constexpr uint32_t Tag(const char (&name)[5]) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(name[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(name[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(name[2])) << 8) | static_cast<uint32_t>(static_cast<uint8_t>(name[3]));
}

struct FontSubset {
  // What a PDF embeds: a TrueType font as a font file of its own, a CFF font as its bare CFF
  // program.
  std::string program;
  // Per glyph of the subset, from 0: the glyph of the font it is.
  std::vector<uint32_t> fontGlyphs;
  // The subset's number of glyph `fontGlyph` of the font; nullopt when the subset lacks it.
  std::optional<uint32_t> GlyphOf(uint32_t fontGlyph) const;

 private:
  friend class SubsetSource;
  std::vector<std::pair<uint32_t, uint32_t>> byFontGlyph_;  // (font's glyph, subset's), sorted
};

// One font, read once and cut down as often as asked.
class SubsetSource {
 public:
  // `file`: the bytes of a font file (of a collection, its face `index`).
  SubsetSource(std::string file, unsigned index);
  ~SubsetSource();
  SubsetSource(const SubsetSource&) = delete;
  SubsetSource& operator=(const SubsetSource&) = delete;

  // Whether the outlines are CFF (otherwise TrueType).
  bool Cff() const { return cff_; }
  // The font cut down to `glyphs` (glyph 0, the missing glyph, is always kept with its
  // outline); nullopt when the font lacks the tables of its metrics or outlines, or cannot be
  // cut.
  std::optional<FontSubset> Subset(const std::vector<uint32_t>& glyphs) const;

 private:
  hb_face_t* face_ = nullptr;
  bool cff_ = false;
  bool complete_ = false;
  std::vector<uint32_t> dropped_;  // the font's tables a PDF reader does not draw with
};

}  // namespace vornel::pdf
