/*
 * Defines one ornament definition's binary and XML forms and the fixed tables behind it: kind
 * names with their ornament codes, alignment names, two 150-row glyph catalogues with their
 * default alignments, and the map from glyph codes of old files. The constructor and the catalogue
 * look-ups share those tables by row, so CatalogueGlyph(t, r) and CatalogueAlignment(t, r)
 * describe the same row. Load must read the six words in the order Store writes them, and the
 * packed last word decides which of the earlier words are believed.
 */
#include "model/ornament/COrnamentProps.h"

#include <array>
#include <utility>

#include "platform/archive/ArchiveReader.h"
#include "platform/archive/ArchiveWriter.h"
#include "platform/xml/StoredWords.h"
#include "platform/xml/XmlHelpers.h"
#include "platform/xml/XmlSink.h"

namespace vornel {

namespace {

// A glyph is a character of 16 bits: a stored one past them (a "-1" among them) is refused, the
// definition keeping its glyph.
constexpr uint32_t kMostGlyph = 0xFFFF;

// One named ornament kind; its place in kKinds is the kind number that KindName and KindCode take.
struct Kind {
  std::string_view name;
  uint8_t code;  // a descending kind's code is its ascending one's plus 64
};

// Indexed by kind number 0-31; for example, kind 1 is named "Desc. appogiatura" and has code 65,
// which is 1 + 64 like its ascending partner at kind 0.
constexpr std::array<Kind, COrnamentProps::kKindCount> kKinds = {{
    {"Asc. appogiatura", 1},         {"Desc. appogiatura", 65},        {"Asc. acciaccatura", 5},
    {"Desc. acciaccatura", 69},      {"Asc. 2-note coul\u00e9", 36},    {"Desc. 2-note coul\u00e9", 100},
    {"Asc. double appogiatura", 6},  {"Desc. double appogiatura", 70}, {"Asc. mordent", 2},
    {"Desc. mordent", 66},           {"Asc. long mordent", 7},         {"Desc. long mordent", 71},
    {"Asc. roulade", 38},            {"Desc. roulade", 102},           {"Asc. trill", 4},
    {"Desc. trill", 68},             {"Asc. 3-note coul\u00e9", 33},    {"Desc. 3-note coul\u00e9", 97},
    {"Asc. gruppetto", 34},          {"Desc. gruppetto", 98},          {"Asterisk", 22},
    {"Accent", 17},                  {"Vibrato", 18},                  {"Marcato", 23},
    {"Pizzicato", 24},               {"Harmonic", 27},                 {"Staccato", 87},
    {"Legato", 88},                  {"Inverted accent", 81},          {"Snap down", 28},
    {"Snap pull", 92},               {"Ghost note", 91},
}};

// Indexed by the alignment stored in a definition; AlignmentName returns an empty view for
// anything outside 0-11.
constexpr std::array<std::string_view, COrnamentProps::kAlignmentCount> kAlignmentNames = {
    "Right",       "Left",       "Center ",    "Center bottom", "Center top",  "Upper left",
    "Upper right", "Lower left", "Lower right", "Above staff",  "Below staff", "Top lower"};

// The stored word that carries alignment and flag value has this mark; old records lack it.
constexpr uint32_t kPackedMark = 0x1000;
// Records written by this system keep the type in the type word; older writers wrote anything
// there and every reader ignored it. Readers that know nothing of this bit pass over it.
constexpr uint32_t kTypeKeptMark = 0x2000;

// Built-in glyph catalogues of the ornament definitions: 150 glyph codes per type with the
// default alignment of each. Codes repeat in places; a look-up takes the first row.
constexpr std::array<uint16_t, 150> kTablatureCatalogue = {
    32, 209, 210, 211, 33, 34, 35, 36, 37, 38, 205, 206, 207, 208, 70,
    71, 203, 204, 91, 92, 93, 94, 46, 47, 198, 199, 200, 201, 95, 96,
    109, 202, 97, 234, 215, 85, 86, 87, 83, 219, 222, 218, 98, 217, 216,
    255, 235, 237, 212, 228, 229, 221, 222, 213, 214, 225, 99, 227, 226, 223,
    224, 231, 232, 75, 230, 238, 66, 67, 68, 69, 233, 239, 243, 311, 246,
    245, 310, 236, 100, 100, 101, 102, 103, 104, 105, 106, 108, 63, 64, 73,
    74, 247, 248, 249, 250, 72, 253, 254, 281, 309, 90, 308, 88, 44, 257,
    251, 252, 79, 80, 81, 320, 321, 322, 323, 324, 325, 326, 327, 120, 330,
    331, 332, 333, 334, 335, 336, 337, 338, 304, 256, 271, 272, 273, 274, 275,
    276, 277, 278, 282, 283, 285, 286, 287, 266, 267, 265, 268, 269, 258, 259,
};
// Same row order as kTablatureCatalogue: the default alignment of row r is
// kTablatureAlignments[r].
constexpr std::array<uint8_t, 150> kTablatureAlignments = {
    0, 2, 2, 1, 0, 2, 1, 1, 1, 1, 4, 4, 4, 4, 1, 0, 1, 1, 3, 3, 0, 4, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 4, 4, 4, 3,
    0, 2, 1, 2, 1, 2, 0, 1, 0, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};
// Notation counterpart of kTablatureCatalogue, used for every type other than 0.
constexpr std::array<uint16_t, 150> kNotationCatalogue = {
    32, 155, 156, 227, 228, 157, 158, 159, 160, 161, 162, 225, 226, 163, 164,
    165, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175, 176, 177, 181, 179,
    180, 185, 182, 183, 184, 255, 186, 187, 188, 189, 190, 191, 192, 193, 194,
    195, 196, 197, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209,
    210, 212, 214, 215, 216, 217, 218, 219, 220, 221, 222, 223, 67, 68, 229,
    230, 231, 232, 248, 249, 250, 120, 256, 257, 123, 124, 125, 126, 127, 128,
    58, 59, 60, 61, 62, 222, 223, 224, 233, 253, 287, 289, 290, 291, 292,
    293, 294, 295, 273, 297, 274, 286, 282, 283, 284, 285, 323, 324, 325, 326,
    327, 90, 91, 92, 93, 94, 95, 96, 97, 292, 293, 254, 255, 258, 328,
    260, 261, 324, 262, 263, 264, 303, 304, 305, 306, 297, 298, 170, 340, 341,
};
constexpr std::array<uint8_t, 150> kNotationAlignments = {
    0, 4, 4, 12, 13, 4, 4, 4, 4, 4, 4, 4, 4, 4, 1, 1, 4, 4, 0, 1, 0, 1, 1, 1, 3,
    1, 3, 3, 1, 1, 2, 1, 4, 1, 1, 1, 1, 1, 3, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 3, 4, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// Glyph codes of files before "8.46" and the codes that replaced them, in look-up order.
constexpr std::array<std::pair<uint16_t, uint16_t>, 65> kOldGlyphCodes = {{
    {55, 209}, {56, 235}, {0, 0}, {0, 0}, {57, 211}, {58, 205}, {59, 206}, {60, 207},
    {61, 208}, {62, 201}, {69, 203}, {70, 204}, {71, 84}, {96, 223}, {109, 219}, {110, 220},
    {111, 93}, {112, 94}, {113, 205}, {114, 206}, {117, 251}, {118, 252}, {119, 202}, {132, 234},
    {133, 232}, {134, 238}, {135, 237}, {136, 65}, {137, 236}, {138, 85}, {139, 86}, {149, 216},
    {153, 237}, {154, 240}, {155, 230}, {156, 215}, {157, 231}, {158, 238}, {159, 217}, {160, 228},
    {161, 219}, {162, 220}, {163, 221}, {164, 222}, {165, 214}, {167, 213}, {168, 229}, {169, 227},
    {174, 95}, {175, 96}, {176, 97}, {177, 249}, {178, 250}, {179, 248}, {180, 241}, {181, 242},
    {182, 243}, {183, 244}, {184, 245}, {185, 246}, {186, 247}, {187, 89}, {188, 90}, {189, 226},
    {251, 208},
}};

// Any type other than 0 selects the notation tables, including kUnreadType (-1), which Load leaves
// on an unmarked record.
const auto& Catalogue(int type) { return type == 0 ? kTablatureCatalogue : kNotationCatalogue; }
const auto& CatalogueAlignments(int type) { return type == 0 ? kTablatureAlignments : kNotationAlignments; }

}  // namespace

// Type `a` both selects the catalogue for the default alignment and is passed to KindCode, so
// ornamentValue is the code of kind number `a`, while kind takes `b` unchanged; table code later
// overwrites ornamentValue through NormalizeEntries.
COrnamentProps::COrnamentProps(uint32_t glyphCode, int32_t a, int32_t b, int32_t alignmentIndex)
    : flagValue(1), kind(b), glyph(glyphCode), type(a), ornamentValue(KindCode(a)) {
  // With -1 the alignment is the catalogue default of the glyph's first row; a glyph listed
  // nowhere falls back to row 0's alignment, because FindCatalogueRow returns 0 for it.
  alignment = alignmentIndex != -1 ? alignmentIndex : CatalogueAlignment(a, FindCatalogueRow(a, glyphCode));
}

// Compares all eight fields, colour and legacy byte included, so two definitions that differ only
// in kind or type are unequal.
bool COrnamentProps::operator==(const COrnamentProps& o) const {
  return color == o.color && alignment == o.alignment && flagValue == o.flagValue && kind == o.kind &&
         glyph == o.glyph && type == o.type && legacyGlyph == o.legacyGlyph && ornamentValue == o.ornamentValue;
}

// Writes six words; alignment and flag value appear twice, once whole and once packed into the
// last word, and Load believes the packed copy when the mark is set.
void COrnamentProps::Store(ArchiveWriter& ar) const {
  ar.WriteU32(glyph);
  ar.WriteU32(static_cast<uint32_t>(type));
  ar.WriteU8(0);
  ar.WriteU32(static_cast<uint32_t>(alignment));
  ar.WriteU32(static_cast<uint32_t>(flagValue));
  // Example: flag value 1 and alignment 9 give 0x3000 | 0x100 | 0x09 = 0x3109. Only the low 4 bits
  // of the flag value and the low 8 bits of the alignment survive the packing, so larger values
  // come back truncated.
  ar.WriteU32(kPackedMark | kTypeKeptMark | ((static_cast<uint32_t>(flagValue) & 0xF) << 8) |
              (static_cast<uint32_t>(alignment) & 0xFF));
}

// Reads every word before changing any field, then chooses between the plain and the packed
// values.
void COrnamentProps::Load(ArchiveReader& ar) {
  const uint32_t storedGlyph = ar.ReadU32();
  const int32_t storedType = ar.ReadI32();
  const uint8_t storedLegacy = ar.ReadU8();
  const int32_t storedAlignment = ar.ReadI32();
  const int32_t storedFlagValue = ar.ReadI32();
  const uint32_t packed = ar.ReadU32();
  // The stored glyph is checked against 0..kMostGlyph; out of range, the current glyph stays.
  glyph = KeptUnlessWithin<uint32_t>("glyph", storedGlyph, 0, kMostGlyph, glyph);
  alignment = storedAlignment;
  flagValue = storedFlagValue;
  legacyGlyph = storedLegacy;
  // A marked record takes alignment and flag value from the packed word, overriding the separate
  // words read above, and drops the legacy byte.
  if (packed & kPackedMark) {
    alignment = static_cast<int32_t>(packed & 0xFF);
    flagValue = static_cast<int32_t>((packed >> 8) & 0xF);
    legacyGlyph = 0;
  } else {
    // An unmarked record's glyph is its legacy byte, whatever the glyph word held, and legacyGlyph
    // keeps that byte as well.
    glyph = storedLegacy;
  }
  // Without the mark the type is set again by the dialog or the table.
  type = (packed & kTypeKeptMark) != 0 ? storedType : kUnreadType;
  // The kind is never stored; COrnamentTable::Load fills in this -1 from the row's position.
  kind = -1;
}

// The ornament value is written, but ReadXml does not read it back; colour and kind are not
// written at all, and the kind shows only through the name.
void COrnamentProps::WriteXml(XmlSink& out, int kindNumber) const {
  out.Open("ornament");
  out.Attribute("name", KindName(kindNumber));
  out.Int("glyph", static_cast<int32_t>(glyph));
  out.Int("type", type);
  out.Int("alignment", alignment);
  out.Int("flag-value", flagValue);
  out.Int("ornament-value", ornamentValue);
  out.Close();
}

// A null element leaves the definition untouched and returns null, which ends a caller's loop over
// siblings.
const tinyxml2::XMLElement* COrnamentProps::ReadXml(const tinyxml2::XMLElement* element) {
  if (element == nullptr) return nullptr;
  // The glyph is bounded by kMostGlyph, with the current glyph as the fallback; type, alignment
  // and flag value are taken as read, with no range check here.
  glyph = ReadWordAttribute(element, "glyph", kMostGlyph, glyph);
  type = ReadIntAttribute(element, "type");
  alignment = ReadIntAttribute(element, "alignment");
  flagValue = ReadIntAttribute(element, "flag-value");
  return element->NextSiblingElement();
}

// Uses this definition's own type, so a type of -1 searches the notation catalogue.
int COrnamentProps::FindCatalogueRow() const { return FindCatalogueRow(type, glyph); }

std::string_view COrnamentProps::KindName(int kindNumber) {
  return kindNumber >= 0 && kindNumber < kKindCount ? kKinds[static_cast<size_t>(kindNumber)].name : std::string_view();
}

// Kind numbers of 32 and above, which tables with more than 32 rows per half pass in, give code 0.
uint8_t COrnamentProps::KindCode(int kindNumber) {
  return kindNumber >= 0 && kindNumber < kKindCount ? kKinds[static_cast<size_t>(kindNumber)].code : 0;
}

std::string_view COrnamentProps::AlignmentName(int index) {
  return index >= 0 && index < kAlignmentCount ? kAlignmentNames[static_cast<size_t>(index)] : std::string_view();
}

// Rows outside 0-149 give code 0 rather than an error.
uint16_t COrnamentProps::CatalogueGlyph(int type, int row) {
  return row >= 0 && row < kCatalogueSize ? Catalogue(type)[static_cast<size_t>(row)] : 0;
}

int COrnamentProps::CatalogueAlignment(int type, int row) {
  return row >= 0 && row < kCatalogueSize ? CatalogueAlignments(type)[static_cast<size_t>(row)] : 0;
}

// Only the low 16 bits of `code` are compared, so 0x10020 finds the same row as 32. A return of 0
// cannot tell a glyph in row 0 from one that is in no row.
int COrnamentProps::FindCatalogueRow(int type, uint32_t code) {
  const auto& catalogue = Catalogue(type);
  for (size_t row = 0; row < catalogue.size(); ++row) {
    // Scans from row 0, so where codes repeat (100 at tablature rows 78 and 79, for example) the
    // first row wins.
    if (catalogue[row] == (code & 0xFFFF)) return static_cast<int>(row);
  }
  return 0;
}

// Scans kOldGlyphCodes in order and stops at the first match; on a miss it leaves newCode
// untouched.
bool COrnamentProps::MapOldGlyph(uint32_t oldCode, uint32_t& newCode) {
  for (const auto& [from, to] : kOldGlyphCodes) {
    if (from == oldCode) {
      newCode = to;
      return true;
    }
  }
  return false;
}

}  // namespace vornel
