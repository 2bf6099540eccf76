#pragma once
// The fonts a PDF embeds: each font program the drawing used (the music font and the text
// fonts Pango chose), cut down at the end to the glyphs drawn (by HarfBuzz's subsetter,
// FontSubset.h) and written as a composite font with its widths and the characters its glyphs
// stand for, so that readers can search and copy the text. The content draws with two-byte
// codes, numbered in the order the glyphs were first drawn; the font's encoding maps them to
// the glyphs of the subset, which are known only once the drawing is done. A font that cannot
// be embedded this way (not an OpenType or TrueType font, or one the subsetter refuses) has no
// embedded font: its glyphs are drawn as outlines.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo_scaled_font cairo_scaled_font_t;
typedef struct _cairo_font_face cairo_font_face_t;

namespace vornel::pdf {

class PdfFile;
class SubsetSource;

class EmbeddedFont {
 public:
  EmbeddedFont();
  ~EmbeddedFont();
  // The font's resource name is /F followed by this number.
  int Index() const { return index_; }
  // The code that draws glyph `glyph`, now marked as used; `text` is the character the glyph
  // stands for (0: the one the font's character map gives it).
  uint16_t Use(uint32_t glyph, char32_t text = 0);
  // The glyph's advance in thousandths of an em, as the widths written for readers give it.
  int Advance(uint32_t glyph) const {
    return glyph < widths_.size() ? widths_[glyph] : 0;
  }

 private:
  friend class PdfFonts;
  int index_ = 0;
  std::string name_;
  std::unique_ptr<SubsetSource> program_;
  // The font descriptor's numbers, in thousandths of an em.
  std::array<long long, 4> box_{};
  long long ascent_ = 0;
  long long descent_ = 0;
  double italicAngle_ = 0;
  std::vector<int> widths_;                 // per glyph, thousandths of an em
  std::vector<char32_t> characters_;        // per glyph, from the character map
  std::vector<int32_t> codes_;              // per glyph: its code in the content, -1 before it is used
  std::vector<uint32_t> glyphs_;            // per code: the glyph, in the order of first use
  std::map<uint16_t, char32_t> texts_;      // per code used: the character
};

// The embedded font of one face, and whether the face is emboldened by the program (no bold
// face being installed), which the PDF then does by outlining the glyphs as well.
struct FontChoice {
  EmbeddedFont* font = nullptr;
  bool emboldened = false;
};

class PdfFonts {
 public:
  PdfFonts();
  ~PdfFonts();
  PdfFonts(const PdfFonts&) = delete;
  PdfFonts& operator=(const PdfFonts&) = delete;

  FontChoice Of(cairo_scaled_font_t* font);
  // Writes every font used; the entries of the /Font resource dictionary ("/F0 7 0 R ...").
  std::string Write(PdfFile& file);

 private:
  std::unique_ptr<EmbeddedFont> Load(cairo_scaled_font_t* font, std::string& key);

  std::map<cairo_font_face_t*, FontChoice> byFace_;  // each face referenced while kept
  std::map<std::string, EmbeddedFont*> byProgram_;   // one embedding per font program
  std::vector<std::unique_ptr<EmbeddedFont>> fonts_;
};

}  // namespace vornel::pdf
