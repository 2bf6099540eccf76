/*
 * Turns the cairo FreeType fonts used while drawing into embedded PDF Type0 fonts. PdfFonts::Of
 * maps each cairo face to an EmbeddedFont and shares one EmbeddedFont among faces whose program is
 * the same, judged by name, glyph count and head table. EmbeddedFont::Use hands out two-byte codes
 * in order of first use and records the text each code stands for. Write runs once after drawing;
 * for each font it subsets the used glyphs and writes the program stream, descriptor, CIDFont,
 * encoding CMap, ToUnicode CMap and Type0 font. It returns the "/F<index>" resource entries.
 */
#include "platform/pdf/PdfFonts.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdio>

#include "platform/pdf/FontSubset.h"
#include "platform/pdf/PdfFile.h"
#include "platform/pdf/PdfNumbers.h"

namespace vornel::pdf {

namespace {

// Far beyond any real font file; a larger one is not embedded.
constexpr FT_ULong kLargestTable = 64u << 20;

// The first call asks only for the table's length, which is checked against zero and kLargestTable
// before the buffer is filled.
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
  // Falls back to the family name, then to "Font" when nothing is left after filtering; "Times New
  // Roman" would become "TimesNewRoman".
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
  // FNV-1a over the name bytes and glyph numbers. The six letters are the hash's lowest base-26
  // digits, so the same name and the same glyph list, in the same order, give the same tag.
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
  // A character above U+FFFF becomes a surrogate pair: U+1D11E gives v = 0xD11E, which is written
  // as D834 DD1E. Values beyond U+10FFFF become FFFD.
  if (c > 0xFFFF && c <= 0x10FFFF) {
    const uint32_t v = c - 0x10000;
    AppendHex(out, 0xD800 + (v >> 10), 4);
    AppendHex(out, 0xDC00 + (v & 0x3FF), 4);
  } else {
    AppendHex(out, c <= 0xFFFF ? c : 0xFFFD, 4);
  }
}

constexpr std::string_view kCMapHead =
    "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n";
constexpr std::string_view kIdentitySystem = "<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>";
constexpr std::string_view kCMapTail = "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";

// A CMap's entries, at most a hundred to a block as the format asks.
template <typename Entry, typename Write>
void AppendBlocks(std::string& out, const std::vector<Entry>& entries, std::string_view kind, Write write) {
  // With 250 entries this writes blocks of 100, 100 and 50, each with its own begin and end lines.
  for (size_t start = 0; start < entries.size(); start += 100) {
    const size_t end = std::min(entries.size(), start + 100);
    AppendInteger(out, static_cast<long long>(end - start));
    out += " begin";
    out += kind;
    out += '\n';
    for (size_t k = start; k < end; ++k) write(entries[k]);
    out += "end";
    out += kind;
    out += '\n';
  }
}

std::string ToUnicodeCMap(const std::map<uint16_t, char32_t>& texts) {
  std::string out(kCMapHead);
  out +=
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  std::vector<std::pair<uint16_t, char32_t>> entries;
  for (const auto& entry : texts) {
    // Codes whose text is 0 are left out of the map.
    if (entry.second != 0) entries.push_back(entry);
  }
  AppendBlocks(out, entries, "bfchar", [&out](const std::pair<uint16_t, char32_t>& e) {
    out += '<';
    AppendHex(out, e.first, 4);
    out += "> <";
    AppendUtf16(out, e.second);
    out += ">\n";
  });
  return out + std::string(kCMapTail);
}

// The encoding of the content's codes: code k draws glyph cids[k] of the subset. Codes that
// follow each other onto glyphs that follow each other share one range.
std::string EncodingCMap(const std::string& name, const std::vector<uint32_t>& cids) {
  struct Range {
    uint32_t first, last, cid;
  };
  std::vector<Range> ranges;
  for (uint32_t code = 0; code < cids.size(); ++code) {
    // A code extends the last range when it follows that range and its CID continues the range's
    // run. For example, CIDs [0,5,6,7,2] give <0000><0000> 0, <0001><0003> 5 and <0004><0004> 2.
    if (!ranges.empty() && ranges.back().last + 1 == code && ranges.back().cid + (code - ranges.back().first) == cids[code]) {
      ranges.back().last = code;
    } else {
      ranges.push_back({code, code, cids[code]});
    }
  }
  std::string out(kCMapHead);
  out += "/CIDSystemInfo ";
  out += kIdentitySystem;
  out += " def\n/CMapName /" + name + " def\n/CMapType 1 def\n1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  AppendBlocks(out, ranges, "cidrange", [&out](const Range& r) {
    out += '<';
    AppendHex(out, r.first, 4);
    out += "> <";
    AppendHex(out, r.last, 4);
    out += "> ";
    AppendInteger(out, r.cid);
    out += '\n';
  });
  return out + std::string(kCMapTail);
}

// Thousandths of an em.
long long Thousandths(double units, unsigned unitsPerEm) { return std::llround(units * 1000.0 / unitsPerEm); }

// An indirect reference to generation 0 of the object.
std::string Reference(int object) {
  std::string out;
  AppendInteger(out, object);
  return out + " 0 R";
}

}  // namespace

EmbeddedFont::EmbeddedFont() = default;
EmbeddedFont::~EmbeddedFont() = default;

uint16_t EmbeddedFont::Use(uint32_t glyph, char32_t text) {
  // A glyph number beyond the font's glyphs is drawn as glyph 0.
  if (glyph >= codes_.size()) glyph = 0;
  int32_t& code = codes_[glyph];
  if (code < 0) {
    // Two-byte codes: a font of more glyphs than that draws the rest as its missing glyph.
    if (glyphs_.size() > 0xFFFF) return 0;
    // Codes are handed out in order of first use, so glyphs_[code] is the glyph a code draws.
    code = static_cast<int32_t>(glyphs_.size());
    glyphs_.push_back(glyph);
  }
  const char32_t character = text != 0 ? text : characters_[glyph];
  // try_emplace keeps the first text given for a code. Without a text, the character the font's
  // Unicode cmap gave the glyph is used.
  if (character != 0) texts_.try_emplace(static_cast<uint16_t>(code), character);
  return static_cast<uint16_t>(code);
}

PdfFonts::PdfFonts() = default;

PdfFonts::~PdfFonts() {
  // Releases the face references that Of took as keys of byFace_.
  for (const auto& entry : byFace_) cairo_font_face_destroy(entry.first);
}

FontChoice PdfFonts::Of(cairo_scaled_font_t* font) {
  cairo_font_face_t* face = font != nullptr ? cairo_scaled_font_get_font_face(font) : nullptr;
  // A face that is not FreeType gets a FontChoice with no font.
  if (face == nullptr || cairo_font_face_get_type(face) != CAIRO_FONT_TYPE_FT) return {};
  if (const auto found = byFace_.find(face); found != byFace_.end()) return found->second;
  FontChoice choice;
  // Synthetic bold is kept per face, so faces sharing one embedded program can still differ here.
  choice.emboldened = (cairo_ft_font_face_get_synthesize(face) & CAIRO_FT_SYNTHESIZE_BOLD) != 0;
  std::string key;
  std::unique_ptr<EmbeddedFont> loaded = Load(font, key);
  if (loaded != nullptr) {
    // The same program reached through another face shares its embedding.
    EmbeddedFont*& program = byProgram_[key];
    if (program == nullptr) {
      // index_ is the font's place in fonts_, which names its resource /F<index>.
      loaded->index_ = static_cast<int>(fonts_.size());
      program = loaded.get();
      fonts_.push_back(std::move(loaded));
    }
    choice.font = program;
  }
  // Faces that failed to load are cached too, so they are not tried again; the reference taken
  // keeps the face alive as a key.
  byFace_.emplace(cairo_font_face_reference(face), choice);
  return choice;
}

std::unique_ptr<EmbeddedFont> PdfFonts::Load(cairo_scaled_font_t* font, std::string& key) {
  // The lock is released at the end of Load on every path after a face has been obtained.
  FT_Face face = cairo_ft_scaled_font_lock_face(font);
  if (face == nullptr) return nullptr;
  auto embedded = std::make_unique<EmbeddedFont>();
  const unsigned em = face->units_per_EM;
  const size_t count = face->num_glyphs > 0 ? static_cast<size_t>(face->num_glyphs) : 0;
  // Codes are two bytes, so more than 0x10000 glyphs are refused, as are units per em outside 16
  // to 16384.
  bool ok = FT_IS_SFNT(face) && em >= 16 && em <= 16384 && count > 0 && count <= 0x10000;
  const std::optional<std::string> head = ok ? LoadTable(face, Tag("head")) : std::nullopt;
  // The whole font file (a tag of 0), which the subsetter reads as it reads any font.
  std::optional<std::string> file = head ? LoadTable(face, 0) : std::nullopt;
  ok = file.has_value();
  if (ok) {
    embedded->name_ = FontName(face);
    // The head table's bytes, including its checksum adjustment and dates, tell apart fonts that
    // share a PostScript name and glyph count.
    key = embedded->name_ + '/' + std::to_string(count) + '/' + *head;
    std::vector<FT_Fixed> advances(count);
    // FT_LOAD_NO_SCALE gives advances in font units. For example, 1229 units at 2048 per em become
    // 600 thousandths.
    ok = FT_Get_Advances(face, 0, static_cast<FT_UInt>(count), FT_LOAD_NO_SCALE, advances.data()) == 0;
    embedded->widths_.resize(count);
    for (size_t g = 0; g < count; ++g) embedded->widths_[g] = static_cast<int>(Thousandths(advances[g], em));
    embedded->box_ = {Thousandths(face->bbox.xMin, em), Thousandths(face->bbox.yMin, em),
                      Thousandths(face->bbox.xMax, em), Thousandths(face->bbox.yMax, em)};
    embedded->ascent_ = Thousandths(face->ascender, em);
    embedded->descent_ = Thousandths(face->descender, em);
    if (const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST))) {
      // italicAngle is 16.16 fixed point, so it is divided by 65536 to get degrees.
      embedded->italicAngle_ = static_cast<double>(post->italicAngle) / 65536.0;
    }
    embedded->codes_.assign(count, -1);
  }
  if (ok) {
    // The program must be cut now to be used later.
    embedded->program_ = std::make_unique<SubsetSource>(std::move(*file), static_cast<unsigned>(face->face_index & 0xFFFF));
    // A trial subset of glyph 0 alone; if HarfBuzz cannot cut the font, Load returns no
    // EmbeddedFont.
    ok = embedded->program_->Subset({0}).has_value();
  }
  if (ok) {
    embedded->characters_.assign(count, 0);
    if (face->charmap != nullptr && face->charmap->encoding == FT_ENCODING_UNICODE) {
      FT_UInt glyph = 0;
      // Iteration ends when FreeType returns glyph 0. Each glyph keeps the first character that
      // maps to it.
      for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0; c = FT_Get_Next_Char(face, c, &glyph)) {
        if (glyph < embedded->characters_.size() && embedded->characters_[glyph] == 0) {
          embedded->characters_[glyph] = static_cast<char32_t>(c);
        }
      }
    }
  }
  cairo_ft_scaled_font_unlock_face(font);
  if (!ok) return nullptr;
  // Glyph 0 is used first, so it always gets code 0.
  embedded->Use(0);  // the missing glyph is code 0
  return embedded;
}

std::string PdfFonts::Write(PdfFile& file) {
  std::string resources;
  for (const auto& owned : fonts_) {
    const EmbeddedFont& font = *owned;
    const bool cff = font.program_->Cff();
    // Cuts to every glyph used. When this gives nullopt, no program is written and the descriptor
    // names no font file.
    const std::optional<FontSubset> subset = font.program_->Subset(font.glyphs_);
    const std::string tag = SubsetTag(font.name_, font.glyphs_);
    const std::string baseFont = tag + "+" + font.name_;

    const int programObject = file.Reserve();
    if (subset) {
      std::string dictionary;
      if (cff) {
        dictionary = "/Subtype /CIDFontType0C";
      } else {
        dictionary = "/Length1 ";
        AppendInteger(dictionary, static_cast<long long>(subset->program.size()));
      }
      // A TrueType program needs /Length1, its uncompressed size; a CFF program is marked as bare
      // CFF instead.
      file.Stream(programObject, dictionary, subset->program, 6);
    }

    // Flags 4 marks the font as symbolic. CapHeight reuses the ascent, and StemV is a fixed value.
    std::string descriptor = "<< /Type /FontDescriptor /FontName /" + baseFont + " /Flags 4 /FontBBox [";
    for (const long long v : font.box_) {
      descriptor += ' ';
      AppendInteger(descriptor, v);
    }
    descriptor += " ] /ItalicAngle ";
    AppendNumber(descriptor, font.italicAngle_, 2);
    descriptor += " /Ascent ";
    AppendInteger(descriptor, font.ascent_);
    descriptor += " /Descent ";
    AppendInteger(descriptor, font.descent_);
    descriptor += " /CapHeight ";
    AppendInteger(descriptor, font.ascent_);
    descriptor += " /StemV 80";
    if (subset) descriptor += (cff ? " /FontFile3 " : " /FontFile2 ") + Reference(programObject);
    descriptor += " >>";
    const int descriptorObject = file.Reserve();
    file.Object(descriptorObject, descriptor);

    // The glyphs of the subset are its CIDs; without a subset (the reader then stands in a
    // font of its own) the codes are.
    std::vector<uint32_t> cids(font.glyphs_.size());
    std::vector<uint32_t> cidGlyphs = subset ? subset->fontGlyphs : font.glyphs_;
    for (size_t code = 0; code < cids.size(); ++code) {
      // A used glyph missing from the subset falls back to CID 0.
      cids[code] = subset ? subset->GlyphOf(font.glyphs_[code]).value_or(0) : static_cast<uint32_t>(code);
    }
    // Widths start at CID 0 and run in CID order, each taken from the font glyph that CID stands
    // for.
    std::string w = "[ 0 [";
    for (const uint32_t glyph : cidGlyphs) {
      w += ' ';
      AppendInteger(w, glyph < font.widths_.size() ? font.widths_[glyph] : 0);
    }
    w += " ] ]";
    const int cidFont = file.Reserve();
    std::string cid = std::string("<< /Type /Font /Subtype ") + (cff ? "/CIDFontType0" : "/CIDFontType2") +
                      " /BaseFont /" + baseFont + " /CIDSystemInfo " + std::string(kIdentitySystem) +
                      " /FontDescriptor " + Reference(descriptorObject) + " /W " + w;
    if (!cff) cid += " /CIDToGIDMap /Identity";  // the subset's glyphs are numbered as the CIDs
    cid += " >>";
    file.Object(cidFont, cid);

    const int encoding = file.Reserve();
    // The encoding CMap is named after the subset's tag.
    const std::string encodingName = "Vornel-" + tag;
    file.Stream(encoding,
                "/Type /CMap /CMapName /" + encodingName + " /CIDSystemInfo " + std::string(kIdentitySystem),
                EncodingCMap(encodingName, cids), 6);

    const int toUnicode = file.Reserve();
    file.Stream(toUnicode, "", ToUnicodeCMap(font.texts_), 6);

    const int type0 = file.Reserve();
    file.Object(type0, "<< /Type /Font /Subtype /Type0 /BaseFont /" + baseFont + " /Encoding " + Reference(encoding) +
                           " /DescendantFonts [" + Reference(cidFont) + "] /ToUnicode " + Reference(toUnicode) + " >>");

    // Each font adds " /F<index> n 0 R" to the resource text the caller receives.
    resources += " /F";
    AppendInteger(resources, font.index_);
    resources += ' ' + Reference(type0);
  }
  return resources;
}

}  // namespace vornel::pdf
