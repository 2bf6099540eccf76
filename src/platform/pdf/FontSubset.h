#pragma once
// Font programs cut down to the glyphs a PDF uses, for embedding. The font data comes from
// the fonts installed and the shipped music font, yet is read as untrusted all the same: every
// offset and count is checked, and a font that does not parse gives no subset (the caller
// draws its glyphs as outlines instead).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vornel::pdf {

constexpr uint32_t Tag(const char (&name)[5]) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(name[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(name[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(name[2])) << 8) | static_cast<uint32_t>(static_cast<uint8_t>(name[3]));
}

// One table of a font by its tag; nullopt when the font has none.
using TableSource = std::function<std::optional<std::string>(uint32_t tag)>;

// What both kinds of font program share: the glyph count, the em and each glyph's advance.
struct FontMetrics {
  uint16_t glyphCount = 0;
  uint16_t unitsPerEm = 1000;
  std::vector<uint16_t> advances;  // font units, one per glyph
  int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  int16_t ascent = 0;
  int16_t descent = 0;
  double italicAngle = 0;
};

// Reads head, hhea, maxp, hmtx (and post for the italic angle); nullopt when one of the first
// four is missing or damaged.
std::optional<FontMetrics> ReadFontMetrics(const TableSource& tables);

// The font cut down to the glyphs of `order`, renumbered: glyph i of the subset is glyph
// order[i] of the font (order[0] should be 0, the missing glyph). Only what a PDF reader needs
// to draw them is kept.

// A TrueType font (glyf outlines) as a font file of its own. The parts of composite glyphs
// follow the glyphs of `order`.
std::optional<std::string> SubsetTrueType(const TableSource& tables, const std::vector<uint32_t>& order);

// A CFF font program, keyed by CIDs that are the glyph numbers of the subset, with only the
// subroutines those glyphs call.
std::optional<std::string> SubsetCff(std::string_view cff, const std::vector<uint32_t>& order);

}  // namespace vornel::pdf
