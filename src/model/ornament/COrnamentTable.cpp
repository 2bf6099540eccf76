/*
 * Keeps an instrument's ornament table as one owned array split into two equal halves, tablature
 * rows then notation rows, together with seven colours, and maps ornament codes to built-in
 * melodic patterns. Every route that builds or reads a table (the constructor, Load, ReadXml) ends
 * in NormalizeEntries, which derives the half length from the row count and gives rows k and half
 * + k the code of kind k; GetOrnament and GetFlagValue rely on those codes. Load also grows tables
 * of older sizes before normalizing, and afterwards remaps glyphs of old files and fills in each
 * row's type and kind from where it stands.
 */
#include "model/ornament/COrnamentTable.h"

#include <algorithm>
#include <initializer_list>

#include "model/OwnedArrayRecords.h"
#include "platform/archive/ArchiveReader.h"
#include "platform/archive/ArchiveWriter.h"
#include "platform/xml/XmlHelpers.h"
#include "platform/xml/XmlSink.h"

namespace vornel {

namespace {

// One built-in row; the alignment is an index into the alignment names of COrnamentProps.
struct DefaultRow {
  uint16_t glyph;
  uint8_t alignment;
};

// Built-in default rows of the two groups (glyph, alignment): group 0 in the tablature flag
// font, group 1 in the notation font.
constexpr std::array<DefaultRow, 35> kTablatureDefaults = {{
    {0xDB, 1}, {0xDC, 1}, {0xDB, 1}, {0xDC, 1}, {0xDA, 1}, {0x62, 1}, {0xEB, 0},
    {0xFF, 1}, {0xE3, 1}, {0xE1, 1}, {0xCD, 1}, {0xCE, 1}, {0xCB, 1}, {0xCC, 1},
    {0x61, 9}, {0x61, 9}, {0x22, 1}, {0x24, 1}, {0x44, 9}, {0x45, 9}, {0xE5, 0},
    {0xDD, 4}, {0xE2, 1}, {0xE9, 2}, {0x53, 9}, {0xD4, 9}, {0x52, 3}, {0x44, 0},
    {0xDD, 9}, {0x11A, 0}, {0x11B, 1}, {0x6D, 1}, {0x48, 0}, {0xFA, 0}, {0xE9, 3},
}};
constexpr std::array<DefaultRow, 35> kNotationDefaults = {{
    {0xC2, 1}, {0xC3, 1}, {0xC4, 1}, {0xC5, 1}, {0xC6, 7}, {0xC7, 5}, {0xFE, 1},
    {0xFF, 1}, {0x9B, 4}, {0x9C, 4}, {0x9F, 4}, {0xA0, 4}, {0xC8, 7}, {0xC9, 5},
    {0xA5, 9}, {0xA5, 9}, {0xC8, 1}, {0xC9, 1}, {0xA3, 9}, {0xA4, 9}, {0xAB, 9},
    {0xA8, 4}, {0xB8, 9}, {0xB9, 2}, {0xBD, 4}, {0x105, 4}, {0xB9, 2}, {0xD3, 4},
    {0xA7, 9}, {0xD0, 4}, {0xD1, 4}, {0xFA, 9}, {0x13, 1}, {0x53, 1}, {0x5D, 1},
}};

// Group 0 selects the tablature rows; any other group selects the notation rows.
const std::array<DefaultRow, 35>& DefaultRows(int group) { return group == 0 ? kTablatureDefaults : kNotationDefaults; }

// A definition inserted into tables of an old size: at `row`, glyph, a (type), b, alignment
// (-1: the glyph's catalogue default).
struct Insert {
  size_t row;
  uint16_t glyph;
  // 0 or 1 in every upgrade: the half the row is meant for, which the row keeps as its type.
  int32_t a;
  // Passed as the constructor's `b`, so it becomes the definition's kind.
  int32_t b;
  int32_t alignment = -1;
};

// A table of exactly `rows` entries gets these inserts in the order listed, each index counted in
// the table as already grown by the inserts before it.
struct SizeUpgrade {
  size_t rows;
  std::initializer_list<Insert> inserts;
};

const std::array<SizeUpgrade, 4>& SizeUpgrades() {
  // The sizes chain: 26 + 4 = 30, 30 + 4 = 34, 34 + 12 = 46 and 46 + 18 = 64, so every listed size
  // ends at 64 rows, 32 per half.
  static const std::array<SizeUpgrade, 4> upgrades = {{
      {26, {{2, 218, 0, 36}, {3, 98, 0, 100}, {17, 198, 1, 36}, {18, 199, 1, 100}}},
      {30, {{2, 216, 0, 5}, {3, 217, 0, 69}, {19, 196, 1, 5}, {20, 197, 1, 69}}},
      {34,
       {{6, 223, 0, 6}, {7, 224, 0, 70}, {10, 70, 0, 7}, {11, 71, 0, 7}, {12, 230, 0, 38}, {13, 231, 0, 102},
        {27, 254, 1, 6}, {28, 255, 1, 70}, {31, 159, 1, 7}, {32, 160, 1, 7}, {33, 200, 1, 38}, {34, 201, 1, 102}}},
      {46,
       {{23, 233, 0, 23, 2}, {24, 241, 0, 24, 4}, {25, 83, 0, 27, 4}, {26, 82, 0, 87, 4}, {27, 68, 0, 88, 4},
        {28, 213, 0, 81, 4}, {29, 235, 0, 28, 0}, {30, 255, 0, 92, 0}, {31, 109, 0, 91, 4}, {55, 185, 1, 23, 4},
        {56, 189, 1, 24, 4}, {57, 213, 1, 27, 4}, {58, 185, 1, 87, 4}, {59, 211, 1, 88, 4}, {60, 167, 1, 81, 4},
        {61, 208, 1, 28, 4}, {62, 209, 1, 92, 4}, {63, 250, 1, 91, 4}}},
  }};
  return upgrades;
}

// XML attribute names of the colours, in ColorIndex order.
constexpr std::array<const char*, COrnamentTable::kColorCount> kColorNames = {
    "fingerings", "ornaments", "metaevents", "melody", "slurs", "tied-notes", "legatos"};

}  // namespace

// A new table has every built-in row of both groups; a table read from a file keeps the
// count it was stored with.
COrnamentTable::COrnamentTable() {
  // Builds 70 rows; NormalizeEntries then sets the half to 35 and assigns the ornament codes.
  FillFromDefaults(kDefaultEntriesPerGroup);
  NormalizeEntries();
}

// Empties the table first. Within each group, row i takes built-in row i with i as both type and
// kind, and its alignment is given, so no catalogue look-up happens; rows past the 35 built-in
// ones are plain default definitions. Example: perGroup 3 gives rows 0-2 from the tablature rows
// and rows 3-5 from the notation rows.
void COrnamentTable::FillFromDefaults(uint32_t perGroup) {
  clear();
  for (int group = 0; group < 2; ++group) {
    for (uint32_t i = 0; i < perGroup; ++i) {
      if (i < DefaultRows(group).size()) {
        const DefaultRow& row = DefaultRows(group)[i];
        const int32_t index = static_cast<int32_t>(i);
        push_back(std::make_unique<COrnamentProps>(row.glyph, index, index, row.alignment));
      } else {
        push_back(std::make_unique<COrnamentProps>());
      }
    }
  }
  // NormalizeEntries recomputes this from the row count; for 2 * perGroup rows with perGroup up to
  // 35, it arrives at the same value.
  entriesPerGroup = perGroup;
}

// Groups other than 0 and 1 are ignored. Only glyph, alignment and type change; flag value, kind,
// colour and ornament code stay, and rows that are missing or null are skipped.
void COrnamentTable::ResetGroup(int group) {
  if (group != 0 && group != 1) return;
  const auto& rows = DefaultRows(group);
  for (size_t i = 0; i < entriesPerGroup && i < rows.size(); ++i) {
    const size_t index = static_cast<size_t>(group) * entriesPerGroup + i;
    if (index >= size() || at(index) == nullptr) continue;
    COrnamentProps& entry = *at(index);
    entry.glyph = rows[i].glyph;
    entry.alignment = rows[i].alignment;
    entry.type = static_cast<int32_t>(i);
  }
}

// Without byValue the code is the row index within the group. With it, the code is matched against
// the ornament values of the tablature half only, and the matching index is then used in the
// requested group. Example: byValue with code 65 finds row 1 and, for group 1 of a 35-row half,
// returns row 36.
COrnamentProps COrnamentTable::GetOrnament(uint32_t code, int group, bool byValue) const {
  static const COrnamentProps kUnknown;
  size_t i = code;
  if (byValue) {
    i = entriesPerGroup;
    for (size_t j = 0; j < entriesPerGroup && j < size(); ++j) {
      if (at(j) != nullptr && at(j)->ornamentValue == code) {
        i = j;
        break;
      }
    }
  }
  // A bad group, an index past the half, or a missing or null row gives a default-constructed
  // definition.
  if ((group != 0 && group != 1) || i >= entriesPerGroup) return kUnknown;
  const size_t index = static_cast<size_t>(group) * entriesPerGroup + i;
  if (index >= size() || at(index) == nullptr) return kUnknown;
  // The copy takes the group's type; the table keeps its own (looking up never changes it).
  COrnamentProps found = *at(index);
  found.type = group;
  return found;
}

int COrnamentTable::GetFlagValue(uint32_t value) const {
  for (size_t j = 0; j < entriesPerGroup && j < size(); ++j) {
    if (at(j) != nullptr && at(j)->ornamentValue == value) return at(j)->flagValue;
  }
  return 0;
}

// Example: 64 rows give a half of 32. 70 rows give 35, and rows 32-34 and 67-69 get code 0 because
// KindCode knows only 32 kinds. An odd count leaves the last row untouched, and more than 70 rows
// still give a half of 35.
void COrnamentTable::NormalizeEntries() {
  entriesPerGroup = std::min<uint32_t>(static_cast<uint32_t>(size() / 2), kMaxHalfCount);
  for (uint32_t k = 0; k < entriesPerGroup; ++k) {
    const uint8_t code = COrnamentProps::KindCode(static_cast<int>(k));
    if (at(k) != nullptr) at(k)->ornamentValue = code;
    if (at(entriesPerGroup + k) != nullptr) at(entriesPerGroup + k)->ornamentValue = code;
  }
}

void COrnamentTable::UpgradeOldSizes() {
  // Each check sees the table as the previous one left it, so a 26-row table passes all four.
  for (const SizeUpgrade& upgrade : SizeUpgrades()) {
    if (size() != upgrade.rows) continue;
    for (const Insert& row : upgrade.inserts) {
      // Each insert gets ornament code KindCode(a) from the constructor and, with alignment -1,
      // the catalogue default of type a; Load's NormalizeEntries then replaces the code. The kind
      // b and type a survive Load's fill-in, which replaces only -1.
      insert(row.row, std::make_unique<COrnamentProps>(row.glyph, row.a, row.b, row.alignment));
    }
  }
}

// Uses the half recorded in entriesPerGroup, so it must run after NormalizeEntries. A tablature
// row whose glyph is listed as old gets the new glyph and that glyph's tablature default
// alignment; other rows keep their glyph and alignment.
void COrnamentTable::MapOldFileGlyphs() {
  const size_t half = entriesPerGroup;
  for (size_t k = 0; k < half && k < size(); ++k) {
    COrnamentProps* entry = at(k);
    uint32_t mapped = 0;
    if (entry == nullptr || !COrnamentProps::MapOldGlyph(entry->glyph, mapped)) continue;
    entry->glyph = mapped;
    // Rows of this half are tablature forms, whatever type the record came back with.
    entry->alignment = COrnamentProps::CatalogueAlignment(0, COrnamentProps::FindCatalogueRow(0, mapped));
  }
  // The notation half is replaced outright by the built-in notation rows, each taking its row
  // index as its type; rows past the 35 built-in ones are left alone.
  for (size_t k = 0; k < half && half + k < size() && k < kNotationDefaults.size(); ++k) {
    if (COrnamentProps* entry = at(half + k)) {
      entry->glyph = kNotationDefaults[k].glyph;
      entry->alignment = kNotationDefaults[k].alignment;
      entry->type = static_cast<int32_t>(k);
    }
  }
}

// Writes every row, including a trailing row of an odd count, then all seven colours.
void COrnamentTable::Store(ArchiveWriter& ar) const {
  ar.WriteObjectArray(items());
  for (const uint32_t color : colors) ar.WriteU32(color);
}

// Rows and colours are read into locals, and the table and its colours are replaced only after the
// last read.
void COrnamentTable::Load(ArchiveReader& ar) {
  OwnedArray<COrnamentProps> read;
  LoadArrayWithoutNulls(ar, read);
  // Starts from the current colours, so any colour a version did not store keeps its present
  // value.
  std::array<uint32_t, kColorCount> readColors = colors;
  if (ar.VersionAtLeast("9.53.1")) {
    readColors[kFingerings] = ar.ReadU32();
    readColors[kOrnaments] = ar.ReadU32();
  }
  if (ar.VersionAtLeast("9.53.2")) readColors[kMetaEvents] = ar.ReadU32();
  if (ar.VersionAtLeast("9.6.8.0")) {
    for (size_t i = kMelody; i < kColorCount; ++i) readColors[i] = ar.ReadU32();
  }

  static_cast<OwnedArray<COrnamentProps>&>(*this) = std::move(read);
  colors = readColors;
  UpgradeOldSizes();
  entriesPerGroup = kMaxHalfCount;
  NormalizeEntries();
  // Runs after NormalizeEntries because it depends on the half length set there.
  if (ar.VersionBelow("8.46")) MapOldFileGlyphs();
  // A stored row keeps neither its type nor its kind: both follow from where it stands, so
  // that tablature rows keep the flags face and catalogue.
  const size_t half = std::min<size_t>(entriesPerGroup, size() / 2);
  // half != 0 guards the modulo, and a row past 2 * half of an odd count falls into the notation
  // branch. Example: with a half of 35, row 40 becomes type 1, kind 5.
  for (size_t i = 0; i < size() && half != 0; ++i) {
    COrnamentProps* row = at(i);
    if (row == nullptr) continue;
    if (row->type == -1) row->type = i < half ? 0 : 1;
    if (row->kind == -1) row->kind = static_cast<int32_t>(i % half);
  }
}

// Builds the element through the XmlSink overload, so both write paths emit the same tree.
tinyxml2::XMLElement* COrnamentTable::WriteXml(tinyxml2::XMLDocument& doc) const {
  return BuildXmlElement(doc, [&](XmlSink& out) { WriteXml(out); });
}

void COrnamentTable::WriteXml(XmlSink& out) const {
  out.Open("ornament-table");
  out.Open("colors");
  for (size_t i = 0; i < kColorCount; ++i) out.Unsigned(kColorNames[i], colors[i]);
  out.Close();

  // Writes at most two full halves; a trailing row of an odd count is left out.
  const size_t perGroup = std::min<size_t>(entriesPerGroup, size() / 2);
  out.Open("ornament-types");
  out.Int("count", static_cast<int32_t>(perGroup));
  // A null row is written as a default definition, so each half still holds perGroup ornaments.
  const COrnamentProps blank;
  for (size_t group = 0; group < 2; ++group) {
    out.Open(group == 0 ? "tablature" : "notation");
    out.Attribute("font-name", group == 0 ? "VornelTabFlags" : "VornelNotation");
    // Each ornament is named after its index within the half; indexes of 32 and above get an empty
    // name.
    for (size_t i = 0; i < perGroup; ++i) {
      const COrnamentProps* entry = at(group * perGroup + i);
      (entry != nullptr ? *entry : blank).WriteXml(out, static_cast<int>(i));
    }
    out.Close();
  }
  out.Close();
  out.Close();
}

// Rebuilds the table from the built-in rows, sized by the element's count, so a table read from
// XML has at most 70 rows whatever it held before.
const tinyxml2::XMLElement* COrnamentTable::ReadXml(const tinyxml2::XMLElement* element) {
  element = ExpectChildElement(element, "ornament-table");
  // The colours come from the first child, whatever its name.
  const tinyxml2::XMLElement* colorsElement = element->FirstChildElement();
  for (size_t i = 0; i < kColorCount; ++i) colors[i] = ReadUnsignedAttribute(colorsElement, kColorNames[i]);

  const tinyxml2::XMLElement* types = colorsElement != nullptr ? colorsElement->NextSiblingElement() : nullptr;
  // Clamped to 35, the number of built-in rows per group.
  const uint32_t count = std::min(ReadUnsignedAttribute(types, "count"), kDefaultEntriesPerGroup);
  // The table takes the size the element gives it; entries without an element keep their
  // built-in definition.
  FillFromDefaults(count);
  // The first child of the types element is read as the tablature half and the next as the
  // notation half, by position rather than name; a missing half keeps its defaults.
  const tinyxml2::XMLElement* half = types != nullptr ? types->FirstChildElement() : nullptr;
  for (size_t group = 0; group < 2 && half != nullptr; ++group, half = half->NextSiblingElement()) {
    const tinyxml2::XMLElement* ornament = half->FirstChildElement();
    for (size_t i = 0; i < count && ornament != nullptr; ++i) {
      // The row exists because FillFromDefaults has just made 2 * count rows. Reading stops early
      // when a half has fewer ornament elements, and any extra elements are not read.
      ornament = at(group * count + i)->ReadXml(ornament);
    }
    // Both halves hold as many as the count of the element around them says.
    NoteChildrenLeftOut(half, ornament, "ornament", "count", types);
  }
  // Also restores the ornament codes, which ornament elements do not carry back.
  NormalizeEntries();
  return element->NextSiblingElement();
}

// ---------------------------------------------------------------------------------------------
// Ornament patterns

std::unique_ptr<CMusicPattern> CreateMusicPattern(int code) {
  // Staff steps per ornament code; a code not listed here, other than 9 and 73, gets no pattern.
  struct Pattern {
    int code;
    std::initializer_list<int16_t> steps;
  };
  static const std::initializer_list<Pattern> kPatterns = {
      {1, {-1}},          {2, {0, 1}},        {4, {1, -1, 1}},     {5, {-1}},          {6, {-1, 2}},
      {7, {-1, 1, -1}},   {8, {0, 1, -1, 1}}, {33, {-1, 1, 1}},    {34, {-1, 1, 1}},   {36, {-2, 1}},
      {38, {-2, 1}},      {39, {0, 1, 1, -1}}, {65, {1}},          {66, {0, -1}},      {68, {-1, 1, -1}},
      {69, {1}},          {70, {1, -2}},      {71, {1, -1, 1}},    {72, {0, -1, 1, -1}}, {97, {1, -1, -1}},
      {98, {1, -1, -1}},  {100, {2, -1}},     {102, {2, -1}},      {103, {0, -1, -1, 1}}};
  // Two codes share the pattern of another and record that code.
  if (code == 9) code = 1;
  if (code == 73) code = 65;
  // Linear search. Example: code 9 becomes 1 and gets steps {-1}, with code 1 recorded in the
  // pattern.
  for (const Pattern& pattern : kPatterns) {
    if (pattern.code == code) {
      auto created = std::make_unique<CMusicPattern>();
      created->code = static_cast<uint32_t>(code);
      created->steps.assign(pattern.steps.begin(), pattern.steps.end());
      return created;
    }
  }
  // Null for any code without a pattern, 0 and negative codes included.
  return nullptr;
}

}  // namespace vornel
