// The PDF writer: its numbers and text strings, the font subsets it embeds (read back by
// FreeType, glyph by glyph against the font they came from; damaged fonts refused without
// harm), the JPEG streams it carries as they are, and the file it writes (the same bytes for
// the same drawing, each picture once, the text readable, the paper and information given).

#include <gtest/gtest.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/draw/DeviceBitmap.h"
#include "platform/draw/MusicFont.h"
#include "platform/draw/PdfDevice.h"
#include "platform/pdf/FontSubset.h"
#include "platform/pdf/PdfFile.h"
#include "platform/pdf/PdfNumbers.h"
#include "platform/pdf/PictureStream.h"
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

struct TextCase {
  const char* utf8;
  const char* written;
};

class PdfTextStringTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(PdfTextStringTest, AsciiAsALiteralAnythingElseAsUtf16) {
  EXPECT_EQ(pdf::TextString(GetParam().utf8), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PdfTextStringTest,
    ::testing::Values(TextCase{"Lachrimae", "(Lachrimae)"}, TextCase{"", "()"},
                      TextCase{"a (b) \\c", "(a \\(b\\) \\\\c)"},
                      TextCase{"Fantasia\r\n1", "(Fantasia  1)"},          // controls become spaces
                      TextCase{"Dowland \xC3\xA9", "<FEFF0044006F0077006C0061006E0064002000E9>"},
                      TextCase{"\xF0\x9D\x84\x9E", "<FEFFD834DD1E>"},       // beyond 16 bits: a surrogate pair
                      TextCase{"\xFF", "<FEFFFFFD>"}));                    // malformed: the replacement

TEST(PdfDates, InUniversalTime) {
  EXPECT_EQ(pdf::DateString(0), "(D:19700101000000Z)");
  EXPECT_EQ(pdf::DateString(1767268800), "(D:20260101120000Z)");
  EXPECT_EQ(pdf::DateString(-1), "(D:19691231235959Z)");
  EXPECT_EQ(pdf::DateString(int64_t{1} << 50), "(D:19700101000000Z)");  // beyond year 9999
}

// ---------------------------------------------------------------- JPEG streams

// A JPEG of 16 x 8 pixels (JFIF, baseline), as a camera or scanner writes one.
constexpr char kJpegBytes[] =
    "\xFF\xD8\xFF\xE0\x00\x10\x4A\x46\x49\x46\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xFF\xDB\x00\x43\x00"
    "\x03\x02\x02\x03\x02\x02\x03\x03\x03\x03\x04\x03\x03\x04\x05\x08\x05\x05\x04\x04\x05\x0A\x07\x07\x06"
    "\x08\x0C\x0A\x0C\x0C\x0B\x0A\x0B\x0B\x0D\x0E\x12\x10\x0D\x0E\x11\x0E\x0B\x0B\x10\x16\x10\x11\x13\x14"
    "\x15\x15\x15\x0C\x0F\x17\x18\x16\x14\x18\x12\x14\x15\x14\xFF\xDB\x00\x43\x01\x03\x04\x04\x05\x04\x05"
    "\x09\x05\x05\x09\x14\x0D\x0B\x0D\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14"
    "\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14"
    "\x14\x14\x14\x14\x14\x14\x14\x14\xFF\xC0\x00\x11\x08\x00\x08\x00\x10\x03\x01\x22\x00\x02\x11\x01\x03"
    "\x11\x01\xFF\xC4\x00\x16\x00\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x07"
    "\x08\xFF\xC4\x00\x14\x10\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xFF\xC4"
    "\x00\x14\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x07\xFF\xC4\x00\x19\x11"
    "\x00\x02\x03\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x07\x44\x83\xC3\x45\xFF\xDA\x00"
    "\x0C\x03\x01\x00\x02\x11\x03\x11\x00\x3F\x00\xC5\x8A\xB0\x12\xDC\xFC\xFB\x73\x17\xD4\xB3\xAB\xD0\xFF"
    "\xD9";
const std::string kJpeg(kJpegBytes, sizeof kJpegBytes - 1);

std::string Segment(uint8_t marker, const std::string& body) {
  const size_t length = body.size() + 2;
  return std::string{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)} +
         body;
}

// A frame header: its coding, sample precision, size and component ids.
std::string Frame(uint8_t marker, int precision, int width, int height, const std::string& ids) {
  std::string body{static_cast<char>(precision), static_cast<char>(height >> 8), static_cast<char>(height),
                   static_cast<char>(width >> 8), static_cast<char>(width), static_cast<char>(ids.size())};
  for (const char id : ids) body += std::string{id, '\x11', '\0'};
  return Segment(marker, body);
}

// A stream of the segments given, then a scan and the end of the image.
std::string Stream(const std::string& segments) {
  return "\xFF\xD8" + segments + Segment(0xDA, std::string("\x01\x01\x00\x00\x3F\x00", 6)) +
         std::string("\x12\xFF\x00\x34\xFF\xD9", 6);
}

struct JpegCase {
  const char* what;
  std::string bytes;
  bool carried;
  int components = 0;
  bool plainRgb = false;
};

TEST(JpegPictureStream, CarriesWhatReadersDecodeAsTheProgramDoes) {
  const std::string jfif = Segment(0xE0, std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
  const std::string adobe = Segment(0xEE, std::string("Adobe\0\x64\0\0\0\0\0", 12));
  const std::vector<JpegCase> cases = {
      {"a camera's file", kJpeg, true, 3},
      {"progressive", Stream(jfif + Frame(0xC2, 8, 40, 30, "\1\2\3")), true, 3},
      {"grey", Stream(Frame(0xC0, 8, 40, 30, "\1")), true, 1},
      {"RGB told by its ids alone", Stream(Frame(0xC0, 8, 40, 30, "RGB")), true, 3, true},
      {"RGB ids under a JFIF segment", Stream(jfif + Frame(0xC0, 8, 40, 30, "RGB")), true, 3, false},
      {"RGB ids under an Adobe segment", Stream(adobe + Frame(0xC0, 8, 40, 30, "RGB")), true, 3, false},
      {"arithmetic coding", Stream(Frame(0xC9, 8, 40, 30, "\1\2\3")), false},
      {"lossless", Stream(Frame(0xC3, 8, 40, 30, "\1\2\3")), false},
      {"12-bit samples", Stream(Frame(0xC1, 12, 40, 30, "\1\2\3")), false},
      {"CMYK", Stream(adobe + Frame(0xC0, 8, 40, 30, "\1\2\3\4")), false},
      {"height left to a later segment", Stream(Frame(0xC0, 8, 40, 0, "\1")), false},
      {"no frame before the scan", Stream(jfif), false},
      {"cut short", kJpeg.substr(0, kJpeg.size() - 40), false},
      {"a segment running past the end", std::string("\xFF\xD8\xFF\xE0\x40\x00JFIF", 10), false},
      {"not a JPEG", "\x89PNG\r\n\x1A\n", false},
      {"empty", "", false},
  };
  for (const JpegCase& c : cases) {
    const auto stream = JpegPictureStream(c.bytes);
    ASSERT_EQ(stream != nullptr, c.carried) << c.what;
    if (stream == nullptr) continue;
    EXPECT_EQ(stream->components, c.components) << c.what;
    EXPECT_EQ(stream->plainRgb, c.plainRgb) << c.what;
    EXPECT_EQ(stream->bytes, c.bytes) << c.what;
  }
  const auto camera = JpegPictureStream(kJpeg + "trailing bytes of another program");
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->bytes, kJpeg);
  EXPECT_EQ(camera->width, 16);
  EXPECT_EQ(camera->height, 8);
}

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
  std::optional<std::string> Table(uint32_t tag) const {
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face_, tag, 0, nullptr, &length) != 0) return std::nullopt;
    std::string data(length, '\0');
    FT_Load_Sfnt_Table(face_, tag, 0, reinterpret_cast<FT_Byte*>(data.data()), &length);
    return data;
  }
  // The font file, as the writer reads it.
  std::string File() const {
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face_, 0, 0, nullptr, &length) != 0) return {};
    std::string data(length, '\0');
    FT_Load_Sfnt_Table(face_, 0, 0, reinterpret_cast<FT_Byte*>(data.data()), &length);
    return data;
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
  long Advance(uint32_t glyph) const {
    FT_Fixed advance = 0;
    FT_Get_Advance(face_, glyph, FT_LOAD_NO_SCALE, &advance);
    return advance;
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

// Each glyph asked for draws in the subset what it draws in the font, at its advance.
void ExpectSameGlyphs(const Font& font, const Font& subset, const pdf::FontSubset& cut,
                      const std::vector<uint32_t>& glyphs) {
  for (const uint32_t glyph : glyphs) {
    const std::optional<uint32_t> kept = cut.GlyphOf(glyph);
    ASSERT_TRUE(kept) << "glyph " << glyph;
    EXPECT_EQ(cut.fontGlyphs.at(*kept), glyph);
    EXPECT_EQ(subset.Outline(*kept), font.Outline(glyph)) << "glyph " << glyph;
    EXPECT_FALSE(font.Outline(glyph).empty() && glyph != 0) << "glyph " << glyph << " draws nothing";
    EXPECT_EQ(subset.Advance(*kept), font.Advance(glyph)) << "glyph " << glyph;
  }
}

TEST(FontSubset, TrueTypeKeepsTheGlyphsAndTheirPartsRenumbered) {
  const std::string path = InstalledFont("Liberation Sans");
  if (path.find(".ttf") == std::string::npos) GTEST_SKIP() << "no TrueType Liberation Sans";
  const Font font(path);
  ASSERT_NE(font.Face(), nullptr);
  // é is made of e and an accent in this font: its parts join the glyphs asked for.
  const std::vector<uint32_t> glyphs = {GlyphOf(font, U'é'), GlyphOf(font, U'A'), GlyphOf(font, U'g')};
  const pdf::SubsetSource source(font.File(), 0);
  EXPECT_FALSE(source.Cff());
  const std::optional<pdf::FontSubset> cut = source.Subset(glyphs);
  ASSERT_TRUE(cut);
  const Font subset(cut->program, true);
  ASSERT_NE(subset.Face(), nullptr);
  EXPECT_EQ(static_cast<size_t>(subset.Face()->num_glyphs), cut->fontGlyphs.size());
  EXPECT_GT(cut->fontGlyphs.size(), glyphs.size() + 1);
  EXPECT_LT(cut->fontGlyphs.size(), 10u);
  EXPECT_EQ(cut->fontGlyphs.at(0), 0u);  // the missing glyph stays first
  ExpectSameGlyphs(font, subset, *cut, glyphs);
  EXPECT_FALSE(subset.Outline(0).empty());  // and keeps its box
  EXPECT_LT(cut->program.size(), 8000u);
  EXPECT_FALSE(cut->GlyphOf(GlyphOf(font, U'Z')));
}

TEST(FontSubset, CffKeepsTheGlyphsAndOnlyTheSubroutinesTheyCall) {
  const Font font(MusicFont::Shared().Path());
  if (font.Face() == nullptr) GTEST_SKIP() << "the music font is not installed";
  const std::optional<std::string> cff = font.Table(pdf::Tag("CFF "));
  ASSERT_TRUE(cff);
  // A G clef, a flag, a rest and a note head of the music font (SMuFL code points).
  const std::vector<uint32_t> glyphs = {GlyphOf(font, 0xE050), GlyphOf(font, 0xE240), GlyphOf(font, 0xE4E5),
                                        GlyphOf(font, 0xE0A4)};
  const pdf::SubsetSource source(font.File(), 0);
  EXPECT_TRUE(source.Cff());
  const std::optional<pdf::FontSubset> cut = source.Subset(glyphs);
  ASSERT_TRUE(cut);
  // The bare CFF program a PDF embeds.
  const Font subset(cut->program, true);
  ASSERT_NE(subset.Face(), nullptr);
  EXPECT_EQ(subset.Face()->num_glyphs, static_cast<long>(glyphs.size() + 1));
  for (const uint32_t glyph : glyphs) {
    const std::optional<uint32_t> kept = cut->GlyphOf(glyph);
    ASSERT_TRUE(kept);
    EXPECT_EQ(subset.Outline(*kept), font.Outline(glyph)) << "glyph " << glyph;
  }
  // The font's subroutines serve all its glyphs: a handful of glyphs keeps a small part.
  EXPECT_LT(cut->program.size() * 20, cff->size());
}

// Cut short or with bytes changed anywhere, a font gives a subset or none, never a crash or a
// read outside its data (the sanitizer build checks the latter).
TEST(FontSubset, DamagedFontsAreRefusedOrCutSafely) {
  const std::vector<uint32_t> glyphs = {1, 2, 3, 100, 1000, 70000};
  for (const std::string& path : {MusicFont::Shared().Path(), InstalledFont("Liberation Sans")}) {
    const Font font(path);
    if (font.Face() == nullptr) continue;
    const std::string whole = font.File();
    for (size_t length : {size_t{0}, size_t{3}, size_t{40}, size_t{200}, whole.size() / 2, whole.size() - 1}) {
      (void)pdf::SubsetSource(whole.substr(0, length), 0).Subset(glyphs);
    }
    std::string changed = whole;
    for (size_t at = 0; at < 6000 && at < changed.size(); at += 97) {
      const char kept = changed[at];
      changed[at] = static_cast<char>(kept ^ 0x5A);
      (void)pdf::SubsetSource(changed, 0).Subset(glyphs);
      changed[at] = kept;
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

// Two pages of A4 (in whole pixels at 96 dpi) with a text, a line, a picture of pixels and a
// JPEG picture drawn twice each.
std::string Drawn(const std::string& path) {
  PdfDevice device(794, 1123, 96, true, PdfPaper{2100 * 72 / 254.0, 2970 * 72 / 254.0});
  device.SetInfo({"Lachrimae", "John Dowland \xC3\xA9" "d.", int64_t{1767268800}});
  DeviceBitmap picture(8, 8, RGB(200, 30, 30));
  DeviceBitmap scan(16, 8, RGB(30, 30, 200));  // the JPEG's pixels as a decoder gives them
  scan.SetStream(JpegPictureStream(kJpeg));
  for (int page = 0; page < 2; ++page) {
    if (page != 0) device.NextPage();
    device.SetTextColor(RGB(0, 0, 120));
    device.TextOut(20, 40, "Lachrimae pavan");
    device.MoveTo(10, 100);
    device.LineTo(390, 100);
    device.StretchBlt({20, 120, 60, 160}, picture, {0, 0, 8, 8});
    device.StretchBlt({100, 200, 260, 280}, scan, {0, 0, 16, 8});
    device.StretchBlt({100, 300, 116, 308}, scan, {0, 0, 16, 8});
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
  // The picture of pixels once (opaque: no mask either), the JPEG once as its own bytes, drawn
  // at its size and stretched.
  EXPECT_EQ(Count(bytes, "/Subtype /Image"), 2u);
  EXPECT_EQ(Count(bytes, kJpeg), 1u);
  EXPECT_EQ(Count(bytes, "/Filter /DCTDecode"), 1u);
  EXPECT_EQ(Count(bytes, "/Width 16 /Height 8 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode"), 1u);
  EXPECT_GE(Count(bytes, "/FontFile2"), 1u);
  // The paper exact, not in whole pixels (595.5 x 842.25).
  EXPECT_EQ(Count(bytes, "/MediaBox [0 0 595.276 841.89]"), 2u);
  EXPECT_NE(bytes.find("/Title (Lachrimae) /Author <FEFF004A006F0068006E00200044006F0077006C0061006E0064002000E90064002E> "
                       "/CreationDate (D:20260101120000Z)"),
            std::string::npos);
  if (std::system("command -v pdftotext >/dev/null 2>&1") == 0) {
    const std::string text = Shell("pdftotext -f 2 -l 2 '" + first + "' -");
    EXPECT_NE(text.find("Lachrimae pavan"), std::string::npos) << text;
    const std::string info = Shell("pdfinfo '" + first + "'");
    EXPECT_NE(info.find("Author:          John Dowland \xC3\xA9" "d.\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       595.276 x 841.89 pts (A4)\n"), std::string::npos) << info;
    // The reader decodes the JPEG without a word.
    EXPECT_EQ(Shell("pdftoppm -r 10 -f 1 -l 1 '" + first + "' 2>&1 >/dev/null"), "");
  }
}

}  // namespace
}  // namespace vornel
