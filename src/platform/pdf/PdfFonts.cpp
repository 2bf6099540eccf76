#include "platform/pdf/PdfFonts.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdio>

#include "platform/pdf/PdfFile.h"
#include "platform/pdf/PdfNumbers.h"

namespace vornel::pdf {

namespace {

// Far beyond any real table; a larger one is not embedded.
constexpr FT_ULong kLargestTable = 64u << 20;

std::optional<std::string> LoadTable(FT_Face face, uint32_t tag) {
  FT_ULong length = 0;
  if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0 || length == 0 || length > kLargestTable) {
    return std::nullopt;
  }
  std::string data(length, '\0');
  if (FT_Load_Sfnt_Table(face, tag, 0, reinterpret_cast<FT_Byte*>(data.data()), &length) != 0) return std::nullopt;
  return data;
}

// The PostScript name, kept to the characters a PDF name takes as they are.
std::string FontName(FT_Face face) {
  const char* postscript = FT_Get_Postscript_Name(face);
  std::string source = postscript != nullptr ? postscript : face->family_name != nullptr ? face->family_name : "";
  std::string name;
  for (const char c : source) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') name += c;
  }
  return name.empty() ? "Font" : name;
}

// Six capitals naming the subset, the same for the same glyphs of the same font.
std::string SubsetTag(const std::string& name, const std::vector<uint32_t>& glyphs) {
  uint64_t hash = 1469598103934665603ull;
  const auto mix = [&hash](uint64_t value) {
    hash ^= value;
    hash *= 1099511628211ull;
  };
  for (const char c : name) mix(static_cast<uint8_t>(c));
  for (const uint32_t g : glyphs) mix(g);
  std::string tag;
  for (int k = 0; k < 6; ++k, hash /= 26) tag += static_cast<char>('A' + hash % 26);
  return tag;
}

void AppendHex(std::string& out, uint32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int k = digits - 1; k >= 0; --k) out += kDigits[(value >> (4 * k)) & 0xF];
}

// The UTF-16 of a character, in hexadecimal.
void AppendUtf16(std::string& out, char32_t c) {
  if (c > 0xFFFF && c <= 0x10FFFF) {
    const uint32_t v = c - 0x10000;
    AppendHex(out, 0xD800 + (v >> 10), 4);
    AppendHex(out, 0xDC00 + (v & 0x3FF), 4);
  } else {
    AppendHex(out, c <= 0xFFFF ? c : 0xFFFD, 4);
  }
}

std::string ToUnicodeCMap(const std::map<uint16_t, char32_t>& texts) {
  std::string out =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  std::vector<std::pair<uint16_t, char32_t>> entries;
  for (const auto& entry : texts) {
    if (entry.second != 0) entries.push_back(entry);
  }
  for (size_t start = 0; start < entries.size(); start += 100) {
    const size_t end = std::min(entries.size(), start + 100);
    AppendInteger(out, static_cast<long long>(end - start));
    out += " beginbfchar\n";
    for (size_t k = start; k < end; ++k) {
      out += '<';
      AppendHex(out, entries[k].first, 4);
      out += "> <";
      AppendUtf16(out, entries[k].second);
      out += ">\n";
    }
    out += "endbfchar\n";
  }
  out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return out;
}

// Thousandths of an em.
long long Thousandths(double units, uint16_t unitsPerEm) { return std::llround(units * 1000.0 / unitsPerEm); }

}  // namespace

uint16_t EmbeddedFont::Use(uint32_t glyph, char32_t text) {
  if (glyph >= codes_.size()) glyph = 0;
  int32_t& code = codes_[glyph];
  if (code < 0) {
    // Two-byte codes: a font of more glyphs than that draws the rest as its missing glyph.
    if (glyphs_.size() > 0xFFFF) return 0;
    code = static_cast<int32_t>(glyphs_.size());
    glyphs_.push_back(glyph);
  }
  const char32_t character = text != 0 ? text : characters_[glyph];
  if (character != 0) texts_.try_emplace(static_cast<uint16_t>(code), character);
  return static_cast<uint16_t>(code);
}

PdfFonts::PdfFonts() = default;

PdfFonts::~PdfFonts() {
  for (const auto& entry : byFace_) cairo_font_face_destroy(entry.first);
}

FontChoice PdfFonts::Of(cairo_scaled_font_t* font) {
  cairo_font_face_t* face = font != nullptr ? cairo_scaled_font_get_font_face(font) : nullptr;
  if (face == nullptr || cairo_font_face_get_type(face) != CAIRO_FONT_TYPE_FT) return {};
  if (const auto found = byFace_.find(face); found != byFace_.end()) return found->second;
  FontChoice choice;
  choice.emboldened = (cairo_ft_font_face_get_synthesize(face) & CAIRO_FT_SYNTHESIZE_BOLD) != 0;
  std::unique_ptr<EmbeddedFont> loaded = Load(font);
  if (loaded != nullptr) {
    // The same program reached through another face shares its embedding.
    std::string key = loaded->name_ + '/' + std::to_string(loaded->metrics_.glyphCount) + '/';
    if (const auto head = loaded->tables_.find(Tag("head")); head != loaded->tables_.end()) key += head->second;
    EmbeddedFont*& program = byProgram_[key];
    if (program == nullptr) {
      loaded->index_ = static_cast<int>(fonts_.size());
      program = loaded.get();
      fonts_.push_back(std::move(loaded));
    }
    choice.font = program;
  }
  byFace_.emplace(cairo_font_face_reference(face), choice);
  return choice;
}

std::unique_ptr<EmbeddedFont> PdfFonts::Load(cairo_scaled_font_t* font) {
  FT_Face face = cairo_ft_scaled_font_lock_face(font);
  if (face == nullptr) return nullptr;
  auto embedded = std::make_unique<EmbeddedFont>();
  bool ok = FT_IS_SFNT(face);
  if (ok) {
    embedded->name_ = FontName(face);
    std::vector<uint32_t> tags = {Tag("head"), Tag("hhea"), Tag("maxp"), Tag("hmtx"), Tag("post")};
    embedded->cff_ = LoadTable(face, Tag("CFF ")).has_value();
    if (embedded->cff_) {
      tags.push_back(Tag("CFF "));
    } else {
      for (const uint32_t tag : {Tag("loca"), Tag("glyf"), Tag("cvt "), Tag("fpgm"), Tag("prep")}) tags.push_back(tag);
    }
    for (const uint32_t tag : tags) {
      if (std::optional<std::string> table = LoadTable(face, tag)) embedded->tables_[tag] = std::move(*table);
    }
    const TableSource source = [&embedded](uint32_t tag) -> std::optional<std::string> {
      const auto found = embedded->tables_.find(tag);
      return found == embedded->tables_.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    const std::optional<FontMetrics> metrics = ReadFontMetrics(source);
    ok = metrics.has_value() && (embedded->cff_ || embedded->tables_.count(Tag("glyf")) != 0);
    if (ok) embedded->metrics_ = *metrics;
  }
  if (ok) {
    const size_t count = embedded->metrics_.glyphCount;
    embedded->widths_.resize(count);
    for (size_t g = 0; g < count; ++g) {
      embedded->widths_[g] =
          static_cast<int>(Thousandths(embedded->metrics_.advances[g], embedded->metrics_.unitsPerEm));
    }
    embedded->codes_.assign(count, -1);
    // The program must parse now to be used later.
    if (embedded->cff_) ok = SubsetCff(embedded->tables_[Tag("CFF ")], {0}).has_value();
  }
  if (ok) {
    embedded->characters_.assign(embedded->metrics_.glyphCount, 0);
    if (face->charmap != nullptr && face->charmap->encoding == FT_ENCODING_UNICODE) {
      FT_UInt glyph = 0;
      for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0; c = FT_Get_Next_Char(face, c, &glyph)) {
        if (glyph < embedded->characters_.size() && embedded->characters_[glyph] == 0) {
          embedded->characters_[glyph] = static_cast<char32_t>(c);
        }
      }
    }
  }
  cairo_ft_scaled_font_unlock_face(font);
  if (!ok) return nullptr;
  embedded->Use(0);  // the missing glyph is code 0
  return embedded;
}

std::string PdfFonts::Write(PdfFile& file) {
  std::string resources;
  for (const auto& owned : fonts_) {
    const EmbeddedFont& font = *owned;
    const FontMetrics& m = font.metrics_;
    const auto source = [&font](uint32_t tag) -> std::optional<std::string> {
      const auto found = font.tables_.find(tag);
      return found == font.tables_.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    const std::optional<std::string> program =
        font.cff_ ? SubsetCff(font.tables_.at(Tag("CFF ")), font.glyphs_) : SubsetTrueType(source, font.glyphs_);
    const std::string baseFont = SubsetTag(font.name_, font.glyphs_) + "+" + font.name_;

    const int programObject = file.Reserve();
    if (program) {
      std::string dictionary;
      if (font.cff_) {
        dictionary = "/Subtype /CIDFontType0C";
      } else {
        dictionary = "/Length1 ";
        AppendInteger(dictionary, static_cast<long long>(program->size()));
      }
      file.Stream(programObject, dictionary, *program, 6);
    }

    std::string descriptor = "<< /Type /FontDescriptor /FontName /" + baseFont + " /Flags 4 /FontBBox [";
    for (const int16_t v : {m.xMin, m.yMin, m.xMax, m.yMax}) {
      descriptor += ' ';
      AppendInteger(descriptor, Thousandths(v, m.unitsPerEm));
    }
    descriptor += " ] /ItalicAngle ";
    AppendNumber(descriptor, m.italicAngle, 2);
    descriptor += " /Ascent ";
    AppendInteger(descriptor, Thousandths(m.ascent, m.unitsPerEm));
    descriptor += " /Descent ";
    AppendInteger(descriptor, Thousandths(m.descent, m.unitsPerEm));
    descriptor += " /CapHeight ";
    AppendInteger(descriptor, Thousandths(m.ascent, m.unitsPerEm));
    descriptor += " /StemV 80";
    if (program) {
      descriptor += font.cff_ ? " /FontFile3 " : " /FontFile2 ";
      AppendInteger(descriptor, programObject);
      descriptor += " 0 R";
    }
    descriptor += " >>";
    const int descriptorObject = file.Reserve();
    file.Object(descriptorObject, descriptor);

    // The widths of the codes, which are consecutive.
    std::string w = "[ 0 [";
    for (const uint32_t glyph : font.glyphs_) {
      w += ' ';
      AppendInteger(w, font.widths_[glyph]);
    }
    w += " ] ]";
    const int cidFont = file.Reserve();
    std::string cid = std::string("<< /Type /Font /Subtype ") + (font.cff_ ? "/CIDFontType0" : "/CIDFontType2") +
                      " /BaseFont /" + baseFont +
                      " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor ";
    AppendInteger(cid, descriptorObject);
    cid += " 0 R /W " + w;
    if (!font.cff_) cid += " /CIDToGIDMap /Identity";  // the subset's glyphs are numbered as the codes
    cid += " >>";
    file.Object(cidFont, cid);

    const int toUnicode = file.Reserve();
    file.Stream(toUnicode, "", ToUnicodeCMap(font.texts_), 6);

    const int type0 = file.Reserve();
    std::string top = "<< /Type /Font /Subtype /Type0 /BaseFont /" + baseFont + " /Encoding /Identity-H /DescendantFonts [";
    AppendInteger(top, cidFont);
    top += " 0 R] /ToUnicode ";
    AppendInteger(top, toUnicode);
    top += " 0 R >>";
    file.Object(type0, top);

    resources += " /F";
    AppendInteger(resources, font.index_);
    resources += ' ';
    AppendInteger(resources, type0);
    resources += " 0 R";
  }
  return resources;
}

}  // namespace vornel::pdf
