// The PDF writer: its numbers, the font subsets it embeds (read back by FreeType, glyph by
// glyph against the font they came from; damaged fonts refused without harm) and the file it
// writes (the same bytes for the same drawing, each picture once, the text readable).

#include <gtest/gtest.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/draw/DeviceBitmap.h"
#include "platform/draw/MusicFont.h"
#include "platform/draw/PdfDevice.h"
#include "platform/pdf/FontSubset.h"
#include "platform/pdf/PdfNumbers.h"
#include "support/Bytes.h"

namespace vornel {
namespace {

struct NumberCase {
  double value;
  int decimals;
  const char* text;
};

class PdfNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(PdfNumberTest, FixedPointWithoutTrailingZeros) {
  std::string out;
  pdf::AppendNumber(out, GetParam().value, GetParam().decimals);
  EXPECT_EQ(out, GetParam().text) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PdfNumberTest,
    ::testing::Values(NumberCase{0, 3, "0"}, NumberCase{12, 3, "12"}, NumberCase{-0.5, 3, "-0.5"},
                      NumberCase{583.375, 3, "583.375"}, NumberCase{0.0004, 3, "0"},
                      NumberCase{-0.0004, 3, "0"},  // no "-0"
                      NumberCase{1.23456, 3, "1.235"}, NumberCase{1.23456, 5, "1.23456"},
                      NumberCase{0.75, 4, "0.75"}, NumberCase{0.05, 2, "0.05"}, NumberCase{-7.0625, 6, "-7.0625"},
                      NumberCase{2.5, 0, "3"}, NumberCase{0.00001, 6, "0.00001"},
                      NumberCase{std::numeric_limits<double>::quiet_NaN(), 3, "0"},
                      NumberCase{std::numeric_limits<double>::infinity(), 3, "0"},
                      NumberCase{1e300, 3, "1000000000"}, NumberCase{-1e300, 3, "-1000000000"}));

// ---------------------------------------------------------------- font subsets

// A font file opened by FreeType, its tables read as the writer reads them.
class Font {
 public:
  explicit Font(const std::string& path) {
    FT_Init_FreeType(&library_);
    if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) face_ = nullptr;
  }
  Font(const std::string& bytes, bool) : bytes_(bytes) {
    FT_Init_FreeType(&library_);
    if (FT_New_Memory_Face(library_, reinterpret_cast<const FT_Byte*>(bytes_.data()), static_cast<FT_Long>(bytes_.size()),
                           0, &face_) != 0) {
      face_ = nullptr;
    }
  }
  ~Font() {
    if (face_ != nullptr) FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  FT_Face Face() const { return face_; }
  pdf::TableSource Tables() const {
    return [this](uint32_t tag) -> std::optional<std::string> {
      FT_ULong length = 0;
      if (FT_Load_Sfnt_Table(face_, tag, 0, nullptr, &length) != 0) return std::nullopt;
      std::string data(length, '\0');
      FT_Load_Sfnt_Table(face_, tag, 0, reinterpret_cast<FT_Byte*>(data.data()), &length);
      return data;
    };
  }
  // The outline of a glyph in font units: each point with its tag, each contour's end.
  std::vector<long> Outline(uint32_t glyph) const {
    std::vector<long> out;
    if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return {-1};
    const FT_Outline& o = face_->glyph->outline;
    for (int i = 0; i < o.n_points; ++i) {
      out.insert(out.end(), {o.points[i].x, o.points[i].y, static_cast<long>(o.tags[i] & 3)});
    }
    for (int c = 0; c < o.n_contours; ++c) out.push_back(o.contours[c]);
    return out;
  }

 private:
  std::string bytes_;
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

std::string InstalledFont(const char* family) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string path;
  FcChar8* file = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    path = reinterpret_cast<const char*>(file);
  }
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return path;
}

uint32_t GlyphOf(const Font& font, char32_t c) { return FT_Get_Char_Index(font.Face(), c); }

// Glyph i of the subset draws what glyph order[i] of the font draws.
void ExpectSameOutlines(const Font& font, const Font& subset, const std::vector<uint32_t>& order) {
  for (size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(subset.Outline(static_cast<uint32_t>(i)), font.Outline(order[i])) << "glyph " << order[i];
    EXPECT_FALSE(font.Outline(order[i]).empty() && order[i] != 0) << "glyph " << order[i] << " draws nothing";
  }
}

TEST(FontSubset, TrueTypeKeepsTheGlyphsInTheirNewOrderWithTheirParts) {
  const std::string path = InstalledFont("Liberation Sans");
  if (path.find(".ttf") == std::string::npos) GTEST_SKIP() << "no TrueType Liberation Sans";
  const Font font(path);
  ASSERT_NE(font.Face(), nullptr);
  // é is made of e and an accent in this font: its parts come after the glyphs asked for.
  const std::vector<uint32_t> order = {0, GlyphOf(font, U'é'), GlyphOf(font, U'A'), GlyphOf(font, U'g')};
  const std::optional<std::string> bytes = pdf::SubsetTrueType(font.Tables(), order);
  ASSERT_TRUE(bytes);
  const Font subset(*bytes, true);
  ASSERT_NE(subset.Face(), nullptr);
  EXPECT_GT(subset.Face()->num_glyphs, static_cast<long>(order.size()));
  EXPECT_LT(subset.Face()->num_glyphs, 10);
  ExpectSameOutlines(font, subset, order);
  EXPECT_LT(bytes->size(), 8000u);
  // Advances follow the glyphs.
  const std::optional<pdf::FontMetrics> metrics = pdf::ReadFontMetrics(subset.Tables());
  const std::optional<pdf::FontMetrics> original = pdf::ReadFontMetrics(font.Tables());
  ASSERT_TRUE(metrics && original);
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(metrics->advances[i], original->advances[order[i]]);
}

TEST(FontSubset, CffKeepsTheGlyphsAndOnlyTheSubroutinesTheyCall) {
  const std::string path = MusicFont::Shared().Path();
  const Font font(path);
  if (font.Face() == nullptr) GTEST_SKIP() << "the music font is not installed";
  const std::optional<std::string> cff = font.Tables()(pdf::Tag("CFF "));
  ASSERT_TRUE(cff);
  // A G clef, a flag, a rest and a note head of the music font (SMuFL code points).
  const std::vector<uint32_t> order = {0, GlyphOf(font, 0xE050), GlyphOf(font, 0xE240), GlyphOf(font, 0xE4E5),
                                       GlyphOf(font, 0xE0A4)};
  const std::optional<std::string> bytes = pdf::SubsetCff(*cff, order);
  ASSERT_TRUE(bytes);
  const Font subset(*bytes, true);
  ASSERT_NE(subset.Face(), nullptr);
  EXPECT_EQ(subset.Face()->num_glyphs, static_cast<long>(order.size()));
  ExpectSameOutlines(font, subset, order);
  // The font's subroutines serve all its glyphs: a handful of glyphs keeps a small part.
  EXPECT_LT(bytes->size() * 20, cff->size());
}

// Cut short or with bytes changed anywhere, a font gives a subset or none, never a crash or a
// read outside its data (the sanitizer build checks the latter).
TEST(FontSubset, DamagedFontsAreRefusedOrCutSafely) {
  const Font font(MusicFont::Shared().Path());
  if (font.Face() == nullptr) GTEST_SKIP() << "the music font is not installed";
  const std::string cff = *font.Tables()(pdf::Tag("CFF "));
  const std::vector<uint32_t> order = {0, 1, 2, 3, 100, 1000};
  for (size_t length : {size_t{0}, size_t{3}, size_t{40}, size_t{200}, cff.size() / 2, cff.size() - 1}) {
    (void)pdf::SubsetCff(std::string_view(cff).substr(0, length), order);
  }
  std::string changed = cff;
  for (size_t at = 0; at < 4000 && at < changed.size(); at += 7) {
    const char kept = changed[at];
    changed[at] = static_cast<char>(kept ^ 0x5A);
    (void)pdf::SubsetCff(changed, order);
    changed[at] = kept;
  }

  const std::string ttf = InstalledFont("Liberation Sans");
  if (ttf.empty()) return;
  const Font tt(ttf);
  for (const uint32_t cut : {pdf::Tag("loca"), pdf::Tag("glyf"), pdf::Tag("hmtx"), pdf::Tag("head"), pdf::Tag("maxp")}) {
    for (size_t keep : {size_t{0}, size_t{10}, size_t{100}}) {
      const pdf::TableSource tables = [&](uint32_t tag) -> std::optional<std::string> {
        std::optional<std::string> table = tt.Tables()(tag);
        if (table && tag == cut) table->resize(std::min(keep, table->size()));
        return table;
      };
      (void)pdf::ReadFontMetrics(tables);
      (void)pdf::SubsetTrueType(tables, {0, 36, 37, 4000, 70000});
    }
  }
}

// ---------------------------------------------------------------- the file

std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

std::string Drawn(const std::string& path) {
  PdfDevice device(400, 300, 96, true);
  DeviceBitmap picture(8, 8, RGB(200, 30, 30));
  for (int page = 0; page < 2; ++page) {
    if (page != 0) device.NextPage();
    device.SetTextColor(RGB(0, 0, 120));
    device.TextOut(20, 40, "Lachrimae pavan");
    device.MoveTo(10, 100);
    device.LineTo(390, 100);
    device.StretchBlt({20, 120, 60, 160}, picture, {0, 0, 8, 8});
  }
  EXPECT_TRUE(device.Finish(path));
  return testing::ReadText(path);
}

size_t Count(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

TEST(PdfDevice, TheSameDrawingGivesTheSameFileWithEachPictureOnce) {
  testing::TempDir dir;
  const std::string first = dir.File("1.pdf");
  const std::string second = dir.File("2.pdf");
  const std::string bytes = Drawn(first);
  EXPECT_EQ(bytes, Drawn(second));
  EXPECT_TRUE(bytes.starts_with("%PDF-1.5"));
  EXPECT_EQ(Count(bytes, "/Type /Page "), 2u);
  EXPECT_EQ(Count(bytes, "/Subtype /Image"), 1u);  // opaque: no mask either
  EXPECT_GE(Count(bytes, "/FontFile2"), 1u);
  if (std::system("command -v pdftotext >/dev/null 2>&1") == 0) {
    const std::string text = Shell("pdftotext -f 2 -l 2 '" + first + "' -");
    EXPECT_NE(text.find("Lachrimae pavan"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace vornel
