/*
 * Tests the ornament table: its built-in rows, its binary and XML round trips, how many colour
 * words a file of a given version holds, how rows from older files are grown and remapped, and the
 * lookups by index, by code and by flag. Each record test builds a table, stores it through
 * ArchiveWriter and reads it back through ArchiveReader. The reader's optional version string
 * decides which older-file steps Load takes. StoredTable writes the bytes by hand so a test can
 * choose how many colour words follow the entries. ExpectHalvesCarryKindCodes checks that row k of
 * each group holds the same kind code.
 */
#include <gtest/gtest.h>

#include "model/ornament/COrnamentTable.h"
#include "platform/archive/ArchiveReader.h"
#include "platform/archive/ArchiveWriter.h"
#include "platform/xml/XmlHelpers.h"
#include "platform/xml/XmlSink.h"
#include "support/Bytes.h"
#include "support/ScriptedPrompts.h"
#include "model/OldRecords.h"
#include "model/XmlTestText.h"

namespace vornel {
namespace {

using testing::HexBytes;
using testing::ToHex;

// A stored table as a file of the given version holds it: entries, then the colours the
// version has.
std::vector<uint8_t> StoredTable(const COrnamentTable& table, size_t colorCount) {
  ArchiveWriter w;
  w.WriteObjectArray(table.items());
  // The colours are 0xA0, 0xA1, and so on, so a read colour can be told apart from a default. With
  // colorCount 3 the words are 0xA0, 0xA1 and 0xA2.
  for (size_t i = 0; i < colorCount; ++i) w.WriteU32(0xA0 + static_cast<uint32_t>(i));
  return w.TakeBytes();
}

// Row k and row entriesPerGroup + k must both hold KindCode(k) as their ornamentValue. With 32
// rows per group, rows 0..31 are checked against rows 32..63. The group size is taken from the
// table, so one check serves both 32-row and 35-row groups.
void ExpectHalvesCarryKindCodes(const COrnamentTable& table) {
  const uint32_t half = table.entriesPerGroup;
  for (uint32_t k = 0; k < half; ++k) {
    EXPECT_EQ(table[k]->ornamentValue, COrnamentProps::KindCode(static_cast<int>(k))) << k;
    EXPECT_EQ(table[half + k]->ornamentValue, COrnamentProps::KindCode(static_cast<int>(k))) << k;
  }
}

// A new table holds all 35 built-in rows of each group; rows past the 32 named kinds carry no
// ornament code.
TEST(OrnamentTable, NewTableHasSeventyEntries) {
  const COrnamentTable table;
  ASSERT_EQ(table.size(), 70u);
  EXPECT_EQ(table.entriesPerGroup, 35u);
  // Seven colour slots; in a new table the last two are zero.
  EXPECT_EQ(table.colors, (std::array<uint32_t, 7>{0x507D00, 0x50007D, 0x1E0A00, 0x0000FA, 0x000032, 0, 0}));
  EXPECT_EQ(table[0]->glyph, 0xDBu);
  EXPECT_EQ(table[29]->glyph, 0x11Au);  // the whole glyph, not its low byte
  EXPECT_EQ(table[34]->glyph, 0xE9u);   // the last row of group 0
  EXPECT_EQ(table[35]->glyph, 0xC2u);   // group 1 takes its own rows' glyphs
  EXPECT_EQ(table[39]->alignment, 7);
  EXPECT_EQ(table[64]->glyph, 0xD0u);
  EXPECT_EQ(table[69]->glyph, 0x5Du);
  // Row 36 is row 1 of group 1 (36 − 35), so it carries row 1's code 65. OrnamentOfACode finds
  // that code again at table[1].
  EXPECT_EQ(table[36]->ornamentValue, 65);
  EXPECT_EQ(table[36]->flagValue, 1);
  // Rows 33 and 68 are both offset 33 in their group, past the 32 named kinds. This means KindCode
  // must give 0 there for ExpectHalvesCarryKindCodes to pass on a 35-row table.
  EXPECT_EQ(table[33]->ornamentValue, 0);
  EXPECT_EQ(table[68]->ornamentValue, 0);
  ExpectHalvesCarryKindCodes(table);
}

// A table read from a file keeps the count it was stored with, in either form, and is written
// again as it was read.
TEST(OrnamentTableRecord, AStoredTableKeepsItsCount) {
  // The loop covers one stored 64-row table and one new 70-row table, so entriesPerGroup must come
  // back as 32 and 35.
  for (const COrnamentTable& stored : {testing::StoredOrnamentTable(), COrnamentTable()}) {
    const size_t rows = stored.size();
    SCOPED_TRACE(rows);
    ArchiveWriter w;
    stored.Store(w);
    ArchiveReader r(w.Bytes());
    COrnamentTable read;
    read.Load(r);
    EXPECT_EQ(read.size(), rows);
    EXPECT_EQ(read.entriesPerGroup, rows / 2);
    ArchiveWriter again;
    read.Store(again);
    // A byte-for-byte match shows that Load keeps every field that Store writes.
    EXPECT_TRUE(again.Bytes() == w.Bytes());

    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(stored.WriteXml(doc));
    COrnamentTable fromXml;
    fromXml.ReadXml(doc.FirstChildElement());
    EXPECT_EQ(fromXml.size(), rows);
    tinyxml2::XMLDocument rewritten;
    rewritten.InsertEndChild(fromXml.WriteXml(rewritten));
    // The XML is compared as compacted text, so a difference in attribute order or a lost
    // attribute fails the check.
    EXPECT_EQ(testing::CompactXml(rewritten, rewritten.FirstChildElement()),
              testing::CompactXml(doc, doc.FirstChildElement()));
  }
}

TEST(OrnamentTable, ResetGroupTakesGlyphAlignmentAndIndexAsType) {
  COrnamentTable table;
  table[38]->glyph = 7;
  table[38]->alignment = 11;
  table[38]->type = -1;
  table[38]->ornamentValue = 99;
  // Row 38 is offset 3 in group 1 (38 − 35). The reset gives it the group's built-in glyph 0xC5,
  // alignment 1 and type 3, its index in the group.
  table.ResetGroup(1);
  EXPECT_EQ(table[38]->glyph, 0xC5u);
  EXPECT_EQ(table[38]->alignment, 1);
  EXPECT_EQ(table[38]->type, 3);
  EXPECT_EQ(table[38]->ornamentValue, 99);  // not part of a reset
  // Group 2 is past the two groups; the call must neither throw nor touch any row.
  table.ResetGroup(2);                      // no such group: nothing happens
}

TEST(OrnamentTable, OrnamentOfACode) {
  COrnamentTable table;
  const int32_t storedType = table[38]->type;
  // A lookup by index 3 in group 1 copies row 38 and puts the group number into the copy's type.
  const COrnamentProps byIndex = table.GetOrnament(3, 1);
  EXPECT_EQ(byIndex.glyph, table[38]->glyph);
  EXPECT_EQ(byIndex.type, 1);             // the group, in the copy
  EXPECT_EQ(table[38]->type, storedType);  // looking up changes nothing stored

  // With the third argument true, the first argument is matched against ornamentValue instead of
  // being used as an index. Code 65 is found at row 1 of group 0.
  const COrnamentProps byValue = table.GetOrnament(65, 0, true);
  EXPECT_EQ(byValue.ornamentValue, table[1]->ornamentValue);
  EXPECT_EQ(byValue.glyph, table[1]->glyph);

  // Value 200 in group 0, code 64 in group 1 and any index in group 5 each find no row. Each gives
  // props whose glyph is 32.
  for (const COrnamentProps& unknown : {table.GetOrnament(200, 0), table.GetOrnament(64, 1, true), table.GetOrnament(1, 5)}) {
    EXPECT_EQ(unknown.glyph, 32u);
  }

  table[2]->flagValue = 3;
  // Code 5 reaches row 2's flag value; code 250 reaches no row and gives 0.
  EXPECT_EQ(table.GetFlagValue(5), 3);
  EXPECT_EQ(table.GetFlagValue(250), 0);
}

TEST(OrnamentDefinition, RecordPacksAlignmentAndFlagValue) {
  // The last constructor argument is the alignment. CatalogueDefaults shows that −1 takes the
  // alignment from the catalogue instead.
  COrnamentProps entry(0x11A, 0, 0, 11);
  entry.flagValue = 3;
  ArchiveWriter w;
  entry.Store(w);
  // glyph, type, legacy byte, alignment, flag value, 0x3000 | flag << 8 | alignment
  EXPECT_EQ(ToHex(w.Bytes()), "1A 01 00 00 00 00 00 00 00 0B 00 00 00 03 00 00 00 0B 33 00 00");

  ArchiveReader r(w.Bytes());
  COrnamentProps read;
  read.Load(r);
  EXPECT_EQ(read.glyph, 0x11Au);
  EXPECT_EQ(read.alignment, 11);
  EXPECT_EQ(read.flagValue, 3);
  EXPECT_EQ(read.type, 0);
  // The kind is not part of the record, so a loaded entry has −1 until its table sets it (see
  // RowsTakeTypeAndKindFromTheirHalf).
  EXPECT_EQ(read.kind, -1);

  // Older writers left the type word to be ignored: without the 0x2000 mark it reads as -1.
  const auto unmarkedBytes = HexBytes("1A 01 00 00 05 00 00 00 00 0B 00 00 00 03 00 00 00 0B 13 00 00");
  ArchiveReader unmarked(unmarkedBytes);
  read.Load(unmarked);
  EXPECT_EQ(read.type, -1);
  EXPECT_EQ(read.alignment, 11);

  // An old record without the mark: the glyph is the legacy byte, the other fields as stored.
  const auto old = HexBytes("00 00 00 00 01 00 00 00 37 02 00 00 00 01 00 00 00 00 00 00 00");
  ArchiveReader r2(old);
  read.Load(r2);
  EXPECT_EQ(read.glyph, 0x37u);
  EXPECT_EQ(read.legacyGlyph, 0x37);
  EXPECT_EQ(read.alignment, 2);
  EXPECT_EQ(read.flagValue, 1);
}

TEST(OrnamentDefinition, CatalogueDefaults) {
  // FindCatalogueRow compares only the low 16 bits of the glyph, so 0x10000 | 209 matches the row
  // of 209.
  EXPECT_EQ(COrnamentProps::FindCatalogueRow(0, 0x10000 | 209), 1);  // low 16 bits compared
  EXPECT_EQ(COrnamentProps::FindCatalogueRow(0, 0x100 | 209), 0);
  EXPECT_EQ(COrnamentProps::FindCatalogueRow(0, 100), 78);         // the first of two rows
  EXPECT_EQ(COrnamentProps::FindCatalogueRow(1, 5000), 0);
  // With alignment −1, glyph 228 takes both its alignment, 13, and its ornament value, 65, from
  // the catalogue row.
  const COrnamentProps fromCatalogue(228, 1, 1, -1);
  EXPECT_EQ(fromCatalogue.alignment, 13);  // notation catalogue row 4
  EXPECT_EQ(fromCatalogue.ornamentValue, 65);
  EXPECT_EQ(COrnamentProps(5000, 0, 0, -1).alignment, 0);
  EXPECT_EQ(COrnamentProps::KindName(16), "Asc. 3-note coul\u00e9");
  // Kinds past the 32 named ones have an empty name.
  EXPECT_EQ(COrnamentProps::KindName(32), "");
}

TEST(OrnamentTableRecord, StoredFormKeepsEntriesAndColours) {
  COrnamentTable table = testing::StoredOrnamentTable();
  // One colour is changed from its default so that the colour comparison can tell a read colour
  // from a default.
  table.colors[COrnamentTable::kLegatos] = 0x123456;
  ArchiveWriter w;
  table.Store(w);
  ArchiveReader r(w.Bytes());
  COrnamentTable read;
  read.Load(r);
  // AtEnd shows that Load consumes every colour word Store wrote, with none left over.
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(read.size(), 64u);
  EXPECT_EQ(read.entriesPerGroup, 32u);
  EXPECT_EQ(read.colors, table.colors);
  EXPECT_EQ(read[40]->glyph, table[40]->glyph);
  ExpectHalvesCarryKindCodes(read);
}

// A version string, and how many colour words a file of that version holds after its entries.
struct ColorGateCase {
  const char* version;
  size_t colorsStored;
  // Prints the version so a failing case is named in the test output.
  friend std::ostream& operator<<(std::ostream& os, const ColorGateCase& c) { return os << c.version; }
};

class OrnamentColorGates : public ::testing::TestWithParam<ColorGateCase> {};

TEST_P(OrnamentColorGates, ColoursReadByVersion) {
  const ColorGateCase& c = GetParam();
  COrnamentTable stored;
  stored.NormalizeEntries();
  const auto bytes = StoredTable(stored, c.colorsStored);
  ArchiveReader r(bytes, c.version);
  COrnamentTable read;
  read.Load(r);
  EXPECT_TRUE(r.AtEnd());
  const COrnamentTable defaults;
  // Slots below colorsStored read the written words. For "9.53.1", slots 0 and 1 read 0xA0 and
  // 0xA1, and slots 2..6 keep the new table's defaults.
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(read.colors[i], i < c.colorsStored ? 0xA0 + i : defaults.colors[i]) << i;
  }
}

// The versions step through 0, 2, 3 and 7 stored colours. Cases are named by index because gtest
// parameter names may not contain dots.
INSTANTIATE_TEST_SUITE_P(Versions, OrnamentColorGates,
                         ::testing::Values(ColorGateCase{"9.53", 0}, ColorGateCase{"9.53.1", 2},
                                           ColorGateCase{"9.53.2", 3}, ColorGateCase{"9.6.7", 3},
                                           ColorGateCase{"9.6.8.0", 7}, ColorGateCase{"9.8.1.0", 7}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(OrnamentTableRecord, OldSizesGrowToSixtyFourAlignedRows) {
  COrnamentTable old;
  while (old.size() > 26) old.erase(old.size() - 1);
  // Glyphs 1000 + i mark the stored rows, so it can be seen where they land among the inserted
  // built-in rows.
  for (size_t i = 0; i < old.size(); ++i) old[i]->glyph = 1000 + static_cast<uint32_t>(i);
  const auto bytes = StoredTable(old, 7);
  ArchiveReader r(bytes);
  COrnamentTable read;
  read.Load(r);
  // A 26-row table grows to 64 rows, 32 per group.
  ASSERT_EQ(read.size(), 64u);
  EXPECT_EQ(read.entriesPerGroup, 32u);
  ExpectHalvesCarryKindCodes(read);
  // The first inserts of the 26-row step stand at rows 4 and 5 after the 30-row step.
  EXPECT_EQ(read[0]->glyph, 1000u);
  // Row 0 keeps its stored glyph 1000, while rows 4 and 5 hold inserted built-in glyphs.
  EXPECT_EQ(read[4]->glyph, 218u);
  EXPECT_EQ(read[5]->glyph, 98u);
  EXPECT_EQ(read[31]->glyph, 109u);
  EXPECT_EQ(read[31]->alignment, 4);
  EXPECT_EQ(read[63]->glyph, 250u);
}

TEST(OrnamentTableRecord, FilesBeforeEightFortySixMapOldGlyphs) {
  COrnamentTable stored = testing::StoredOrnamentTable();
  stored[0]->glyph = 55;   // mapped to 209
  stored[1]->glyph = 300;  // no pair: kept
  stored[40]->glyph = 1;   // the notation half is reset
  const auto bytes = StoredTable(stored, 0);
  // A version below 8.46 sends Load through the old-glyph mapping.
  ArchiveReader r(bytes, "8.45");
  COrnamentTable read;
  read.Load(r);
  // The mapped glyph also takes its alignment from the catalogue, not from the stored row.
  EXPECT_EQ(read[0]->glyph, 209u);
  EXPECT_EQ(read[0]->alignment, 2);  // default of 209 in the tablature catalogue
  EXPECT_EQ(read[1]->glyph, 300u);
  // Row 40 is offset 8 of the notation half (40 − 32). Being reset, it takes the built-in glyph
  // and type 8, its index, as in ResetGroup.
  EXPECT_EQ(read[40]->glyph, 0x9Bu);
  EXPECT_EQ(read[40]->type, 8);

  // The same bytes read as 8.46 skip the mapping, so glyph 55 stays.
  ArchiveReader current(bytes, "8.46");
  COrnamentTable unchanged;
  unchanged.Load(current);
  EXPECT_EQ(unchanged[0]->glyph, 55u);
}

// Rows read from a binary table come back without kind, and without type when their writer did
// not keep it; both follow from the row's half, so a tablature row keeps the flags face.
TEST(OrnamentTableRecord, RowsTakeTypeAndKindFromTheirHalf) {
  COrnamentTable stored = testing::StoredOrnamentTable();
  // Every row is marked as having no type, as a writer that did not keep the type would leave it.
  for (size_t i = 0; i < stored.size(); ++i) stored[i]->type = COrnamentProps::kUnreadType;
  const auto bytes = StoredTable(stored, 7);
  ArchiveReader r(bytes, "9.8.1.0");
  COrnamentTable read;
  read.Load(r);
  const uint32_t half = read.entriesPerGroup;
  // These check the first, fourth and last row of each half: type 0 for the first half and 1 for
  // the second, and the kind is the offset in the half.
  for (const uint32_t k : {0u, 3u, half - 1}) {
    EXPECT_EQ(read[k]->type, 0) << k;
    EXPECT_EQ(read[half + k]->type, 1) << k;
    EXPECT_EQ(read[k]->kind, static_cast<int32_t>(k));
    EXPECT_EQ(read[half + k]->kind, static_cast<int32_t>(k));
  }
}

TEST(OrnamentTableXml, WritesBothGroupsAndReadsThemBack) {
  COrnamentTable table = testing::StoredOrnamentTable();
  table[33]->glyph = 0x123;
  table[33]->flagValue = 2;
  // An all-ones colour checks that the full 32 bits survive the XML round trip.
  table.colors[COrnamentTable::kSlurs] = 0xFFFFFFFF;
  tinyxml2::XMLDocument doc;
  tinyxml2::XMLElement* element = table.WriteXml(doc);
  doc.InsertEndChild(element);
  const tinyxml2::XMLElement* types = element->FirstChildElement("ornament-types");
  ASSERT_NE(types, nullptr);
  // The count attribute is the number of rows per group, not the total.
  EXPECT_STREQ(types->Attribute("count"), "32");
  EXPECT_STREQ(types->FirstChildElement("notation")->Attribute("font-name"), "VornelNotation");
  tinyxml2::XMLDocument single;
  // Row 33 is offset 1 of group 1, so it is written with kind 1's name and type 1 from the group
  // argument. Glyph 0x123 appears as decimal 291.
  EXPECT_EQ(testing::CompactXml(single, BuildXmlElement(single, [&](XmlSink& out) { table[33]->WriteXml(out, 1); })),
               "<ornament name=\"Desc. appogiatura\" glyph=\"291\" type=\"1\" alignment=\"1\" flag-value=\"2\" "
               "ornament-value=\"65\"/>");

  COrnamentTable read;
  // ReadXml gives nullptr for this well-formed table.
  EXPECT_EQ(read.ReadXml(element), nullptr);
  ASSERT_EQ(read.size(), 64u);
  EXPECT_EQ(read.colors, table.colors);
  EXPECT_EQ(read[33]->glyph, 0x123u);
  EXPECT_EQ(read[33]->flagValue, 2);
  ExpectHalvesCarryKindCodes(read);
}

TEST(OrnamentTableXml, CountIsCappedAndMissingValuesReadZero) {
  std::string xml =
      "<ornament-table><colors fingerings=\"1\" ornaments=\"2\"/><ornament-types count=\"500\"><tablature>";
  for (int i = 0; i < 40; ++i) xml += "<ornament glyph=\"" + std::to_string(100 + i) + "\"/>";
  xml += "</tablature><notation><ornament glyph=\"7\"/></notation></ornament-types></ornament-table>";
  tinyxml2::XMLDocument doc;
  doc.Parse(xml.c_str());
  COrnamentTable table;
  table.ReadXml(doc.FirstChildElement());
  // The count is capped at 35 rows per group. Of the 40 tablature elements only the first 35 are
  // read, so row 34 holds 100 + 34 = 134.
  ASSERT_EQ(table.size(), 70u);  // 35 per group
  EXPECT_EQ(table.colors[COrnamentTable::kOrnaments], 2u);
  // A colour attribute missing from the element reads as 0, not as the default.
  EXPECT_EQ(table.colors[COrnamentTable::kLegatos], 0u);
  EXPECT_EQ(table[34]->glyph, 134u);
  // The one notation element fills row 35; the other notation rows keep their built-in values.
  EXPECT_EQ(table[35]->glyph, 7u);
  EXPECT_EQ(table[36]->glyph, 0xC3u);  // no element: the built-in row

  testing::ScriptedPrompts prompts;
  tinyxml2::XMLDocument other;
  other.Parse("<ornaments/>");
  // A root element other than the table's own tag throws XmlTagMismatch.
  EXPECT_THROW(table.ReadXml(other.FirstChildElement()), XmlTagMismatch);
}

TEST(OrnamentPatterns, BuiltInPatterns) {
  // Pattern 9 has code 1 and the single step −1.
  const auto nine = CreateMusicPattern(9);
  ASSERT_NE(nine, nullptr);
  EXPECT_EQ(nine->code, 1u);
  EXPECT_EQ(nine->steps, std::vector<int16_t>{-1});
  EXPECT_EQ(CreateMusicPattern(73)->code, 65u);
  EXPECT_EQ(CreateMusicPattern(103)->steps, (std::vector<int16_t>{0, -1, -1, 1}));
  // Numbers 0 and 3 have no pattern, and 104 is past the last one, 103; each gives nullptr.
  EXPECT_EQ(CreateMusicPattern(3), nullptr);
  EXPECT_EQ(CreateMusicPattern(0), nullptr);
  EXPECT_EQ(CreateMusicPattern(104), nullptr);
}

}  // namespace
}  // namespace vornel
