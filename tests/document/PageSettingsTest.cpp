/*
 * Tests the page settings record: its defaults and document fonts, its binary archive form with
 * the fields each format version lets in or out, its XML layout element with strict child order
 * and lenient empty children, copying of settings, locale paper choice, and the MIDI export
 * record. Expected archive bytes come from lettered groups: kHeadGroups holds the packed fields
 * and TailRecords holds the fonts and texts. RecordHex joins the groups that a set of letters
 * selects, so one sample page yields the expected record for any version. Store writes the current
 * version, and an ArchiveReader given a version makes Load read only that version's groups.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "document/CMIDIExportDlg.h"
#include "document/CPageDlg.h"
#include "platform/archive/ArchiveReader.h"
#include "platform/archive/ArchiveWriter.h"
#include "platform/xml/XmlHelpers.h"
#include "document/RecordForms.h"
#include "support/Bytes.h"
#include "support/ScopedEnvironment.h"
#include "support/ScriptedPrompts.h"
#include "support/XmlText.h"

namespace vornel {
namespace {

using testing::FontBytesFor;
using testing::HexBytes;
using testing::PrintXml;
using testing::TextBytesFor;
using testing::ToHex;

// Both sides of each byte comparison go through ToHex, so a mismatch prints as two readable hex
// strings rather than two byte vectors.
std::string Hex(const ArchiveWriter& w) { return ToHex(w.Bytes()); }

// What a copy of `font` holds: copying keeps the height as its absolute value.
dfLogFont Copied(const dfLogFont& font) {
  dfLogFont copy;
  copy = font;
  return copy;
}

TEST(PageSettings, DefaultsAndTheSixteenDocumentFonts) {
  // The page is const, so this uses the const DocumentFont; the throw at index 16 below shows that
  // overload checks its bounds.
  const CPageDlg page;
  EXPECT_EQ(page.systemsPerPage, 8u);
  EXPECT_EQ(page.topMargin, 250u);
  EXPECT_EQ(page.pageNumberAlignment, CPageDlg::kBottomCenter);
  ASSERT_EQ(page.fonts.size(), kDocumentFontCount);

  const dfLogFont& generic = page.DocumentFont(kFontTitles);
  EXPECT_EQ(generic.logFont.lfFaceName, "Arial");
  EXPECT_EQ(generic.logFont.lfHeight, -12);
  EXPECT_EQ(generic.logFont.lfWeight, 300);
  EXPECT_EQ(generic.pointSize.cx, 120);
  EXPECT_EQ(generic.zoom, 100.0f);
  EXPECT_EQ(generic.color, 0u);

  const dfLogFont& continuo = page.DocumentFont(kFontContinuo);
  EXPECT_EQ(continuo.logFont.lfFaceName, "Vornelfg");
  EXPECT_EQ(continuo.pointSize.cx, 140);
  EXPECT_EQ(continuo.logFont.lfCharSet, 1);
  EXPECT_EQ(continuo.logFont.lfQuality, 1);
  EXPECT_EQ(continuo.logFont.lfPitchAndFamily, 1);
  // The symbol font's zoom is 1.0 while the titles font's is 100.0, so zoom is checked per font
  // and not assumed shared.
  EXPECT_EQ(continuo.zoom, 1.0f);

  // Signatures must equal the continuo font in every member except a size of 160, so any
  // difference in face, charset, quality or zoom fails this comparison.
  dfLogFont signatures = Copied(continuo);
  signatures.pointSize.cx = 160;
  EXPECT_EQ(page.DocumentFont(kFontSignatures), signatures);

  struct Sized {
    size_t index;
    const char* face;
    int32_t size;
  };
  // These fonts differ only in face and size, so a table covers them; the index is streamed into
  // each failure message to name the slot that failed.
  for (const Sized s : {Sized{kFontBarNumbers, "Arial", 90}, Sized{kFontFootnotes, "Arial", 80},
                        Sized{kFontEndings, "Arial", 80}, Sized{kFontSmall, "Calibri", 80},
                        Sized{kFontFingerings, "Vornelfg", 80}}) {
    EXPECT_EQ(page.DocumentFont(s.index).logFont.lfFaceName, s.face) << s.index;
    EXPECT_EQ(page.DocumentFont(s.index).pointSize.cx, s.size) << s.index;
  }
  EXPECT_EQ(page.pageNumberText.descriptor, "page-numbering");
  // Drawn with document font 12 from the start, as after every read and write.
  EXPECT_EQ(page.pageNumberText.font, Copied(page.DocumentFont(kFontPageNumbers)));
  EXPECT_EQ(page.systemNameText.descriptor, "system-name");
  // Index 16 is one past the last slot, and DocumentFont throws instead of reading past the end.
  EXPECT_THROW(page.DocumentFont(16), std::out_of_range);
  EXPECT_EQ(kDocumentFontRoles[kFontEndText], "End Text");
}

// Each packed field gets its own value from 0x11 upward, so each one shows up as a recognisable
// byte in kHeadGroups; fields that share a stored word get small values instead.
CPageDlg SamplePage() {
  CPageDlg page;
  page.cursorWidth = 0x11;
  page.topMargin = 0x12;
  page.proportionalSpacing = 0x13;
  page.tablineThickness = 0x14;
  page.systemsPerPage = 0x15;
  page.verticalJustification = 0x16;
  page.extraSpacing = 0x17;
  page.brailleColumns = 0x18;
  page.brailleLines = 0x19;
  page.brailleOrientation = 0x1A;
  page.alternateMargins = 0x1B;
  page.printAllSections = 0x1C;
  page.blanksBetweenSections = 0x1D;
  page.newPageOnSection = 0x1E;
  // closedSystems and centerLyrics share one stored word, with center lyrics adding 0x10: 1 and 1
  // give the 11 00 00 00 of group D.
  page.closedSystems = 0x1;
  page.centerLyrics = 1;
  page.skipTitles = 0x20;
  page.leftMargin = 0x21;
  page.rightMargin = 0x22;
  page.bottomMargin = 0x23;
  // The bar-number flag, height and outline setting travel together in the single bar-number word
  // of group G.
  page.barNumberFlag = 3;
  page.barNumberHeight = 5;
  page.outlineBarNumbers = 1;
  page.printFacsimiles = 0x25;
  page.pageNumberAlignment = 5;
  page.pageText = "p%";
  page.landscape = 0x27;
  // -2 appears as FE FF FF FF in group J and as 4294967294 in the XML, both being its 32-bit
  // two's-complement form.
  page.pageOffset = -2;
  page.noPageNumbers = 0x29;
  page.coloredSyntax = 0x2A;
  page.skipFirstPageNumber = 0x2B;
  page.paperFormat = 9;
  // printComments and commentsAtEnd travel in group N's print-comments word; coloredVoices also
  // comes back only when N is read, as the gate test checks.
  page.printComments = 2;
  page.commentsAtEnd = 3;
  page.placeHolder = 1;
  page.coloredVoices = 0;
  page.systemNameText.text = "System";
  // Font i gets size 200 + i, so a size read back names its slot: 209 is slot 9, the MIDI events
  // font, and 212 is slot 12, the page-number font.
  for (size_t i = 0; i < kDocumentFontCount; ++i) page.DocumentFont(i).pointSize.cx = static_cast<int32_t>(200 + i);
  return page;
}

// The thirty-two fields of SamplePage in their groups, each group with the version gate that
// the record layout gives it.
struct HeadGroup {
  // The letter by which RecordHex selects this group.
  char name;
  // Starts with a space, except in the first group, so joined groups form one space-separated hex
  // string.
  const char* hex;
};
// The groups are listed in record order, and RecordHex keeps this order whatever order the letters
// take in its head string.
constexpr HeadGroup kHeadGroups[] = {
    {'A', "11 00 00 00 12 00 00 00 13 00 00 00 14 00 00 00 15 00 00 00 16 00 00 00 17 00 00 00"
          " 18 00 00 00 19 00 00 00 1A 00 00 00 1B 00 00 00 1C 00 00 00"},  // always
    {'B', " 1D 00 00 00"},                                                   // blanks: above "6.51"
    {'C', " 1E 00 00 00"},                                                   // new page: from "7.1"
    {'D', " 11 00 00 00"},                    // closed systems with center lyrics (0x10): from "7.12"
    {'E', " 20 00 00 00"},                    // skip titles: from "7.4"
    {'F', " 21 00 00 00 22 00 00 00"},        // left, right: from "8.1"
    {'G', " 23 00 00 00 53 01 00 00 25 00 00 00"},  // bottom, bar-number word, facsimiles: from "9.6.5.7"
    {'H', " 05 00 00 00 FF FE FF 02 70 00 25 00"},  // alignment, page text: above "9.166"
    {'I', " 27 00 00 00"},                          // landscape: above "9.22"
    {'J', " FE FF FF FF"},                          // page offset: from "9.42"
    {'K', " 29 00 00 00"},                          // no page numbers: from "9.6.7.0"
    {'L', " 2A 00 00 00 2B 00 00 00"},              // colored syntax, skip first: from "9.6.8.0"
    {'M', " 09 00 00 00"},                          // paper format: from "9.7.0"
    {'N', " 32 00 00 00 01 00"},                    // print-comments word, two bytes: from "9.7.2.0"
};

// The fonts and texts that follow, in their order, with their gates.
std::vector<std::pair<char, std::string>> TailRecords(const CPageDlg& page, std::string_view version) {
  // Fonts and texts are serialised for the given version, because their own record layouts change
  // with the version as well.
  auto font = [&](size_t i) { return ToHex(FontBytesFor(page.DocumentFont(i), version)); };
  auto text = [&](const CTrackText& t) { return ToHex(TextBytesFor(t, version)); };
  // The page-number text's record carries the page-number font.
  CTrackText pageNumbers = page.pageNumberText;
  pageNumbers.font = page.DocumentFont(kFontPageNumbers);
  // The small font is not among these records, so Load leaves it at its earlier value; the
  // page-number font travels only inside record f.
  return {{'a', font(kFontTitles)},      {'b', font(kFontLyrics)},          {'c', font(kFontComments)},
          {'d', font(kFontCaptions)},    {'e', font(kFontSignatures)},      {'f', text(pageNumbers)},
          {'g', text(page.systemNameText)}, {'h', font(kFontContinuo)},     {'i', font(kFontEndings)},
          {'j', font(kFontBarNumbers)},  {'k', font(kFontFootnotes)},       {'l', font(kFontChordNames)},
          {'m', font(kFontMidiEvents)}};
}

// Keeps each head group whose letter is in head and each tail record whose letter is in tail, in
// table order, so the letters act as a set. For example, head "AB" and tail "ab" give group A,
// then B, then the titles font, then the lyrics font.
std::string RecordHex(const CPageDlg& page, std::string_view version, std::string_view head, std::string_view tail) {
  std::string hex;
  for (const HeadGroup& g : kHeadGroups) {
    if (head.find(g.name) != std::string_view::npos) hex += g.hex;
  }
  for (const auto& [name, record] : TailRecords(page, version)) {
    if (tail.find(name) != std::string_view::npos) hex += " " + record;
  }
  return hex;
}

TEST(PageSettingsRecord, StoresEveryFieldPackedThenTheFontsAndTexts) {
  const CPageDlg page = SamplePage();
  ArchiveWriter w;
  page.Store(w);
  // Store always writes kCurrentFormatVersion, so every head group and every tail record is
  // expected.
  EXPECT_EQ(Hex(w), ToHex(HexBytes(RecordHex(page, kCurrentFormatVersion, "ABCDEFGHIJKLMN", "abcdefghijklm"))));

  ArchiveReader r(w.Bytes());
  CPageDlg read;
  // Seeded with 7 to show that Load resets proportionalSpacingDialog to 0 instead of leaving it
  // unchanged.
  read.proportionalSpacingDialog = 7;
  read.Load(r);
  // AtEnd shows that Load consumed exactly the bytes Store wrote, no more and no fewer.
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(read.closedSystems, 1);
  EXPECT_EQ(read.centerLyrics, 1);
  EXPECT_EQ(read.barNumberFlag, 3);
  EXPECT_EQ(read.barNumberHeight, 5);
  EXPECT_EQ(read.outlineBarNumbers, 1);
  EXPECT_EQ(read.printComments, 2);
  EXPECT_EQ(read.commentsAtEnd, 3);
  EXPECT_EQ(read.pageOffset, -2);
  EXPECT_EQ(read.pageText, "p%");
  EXPECT_EQ(read.proportionalSpacing, 0x13);
  EXPECT_EQ(read.proportionalSpacingDialog, 0);
  EXPECT_EQ(read.placeHolder, 1);
  EXPECT_EQ(read.systemNameText.text, "System");
  EXPECT_EQ(read.DocumentFont(kFontMidiEvents).pointSize.cx, 209);
  // The page-number font comes back from the page-number text's record; the fonts the record
  // does not hold keep their values.
  EXPECT_EQ(read.DocumentFont(kFontPageNumbers).pointSize.cx, 212);
  // After the read, the page-number text's font again matches document font 12.
  EXPECT_EQ(read.pageNumberText.font, Copied(read.DocumentFont(kFontPageNumbers)));
  EXPECT_EQ(read.DocumentFont(kFontSmall).pointSize.cx, CPageDlg().DocumentFont(kFontSmall).pointSize.cx);
}

// A version, plus the letters of the head groups and tail records that the version's record holds;
// operator<< prints only the version in failure messages.
struct GateCase {
  const char* version;
  const char* head;
  const char* tail;
  friend std::ostream& operator<<(std::ostream& os, const GateCase& c) { return os << c.version; }
};

class PageSettingsGates : public ::testing::TestWithParam<GateCase> {};

TEST_P(PageSettingsGates, ReadsExactlyTheFieldsOfItsVersion) {
  const GateCase& c = GetParam();
  const CPageDlg sample = SamplePage();
  const auto bytes = HexBytes(RecordHex(sample, c.version, c.head, c.tail));
  // Given the version, Load skips the groups that version lacks, and AtEnd then proves it read
  // exactly the bytes built for it.
  ArchiveReader r(bytes, c.version);
  CPageDlg read;
  // These fields are seeded with values the sample never uses, so each one shows whether its group
  // was read or skipped.
  read.pageText = "before";
  read.bottomMargin = 999;
  read.coloredVoices = 1;
  read.systemNameText.text = "before";
  read.Load(r);
  EXPECT_TRUE(r.AtEnd());
  const std::string_view head(c.head);
  EXPECT_EQ(read.pageText, head.find('H') != std::string_view::npos ? "p%" : "before");
  EXPECT_EQ(read.bottomMargin, head.find('G') != std::string_view::npos ? 0x23u : 999u);
  EXPECT_EQ(read.coloredVoices, head.find('N') != std::string_view::npos ? 0 : 1);
  EXPECT_EQ(read.systemNameText.text, std::string_view(c.tail).find('g') != std::string_view::npos ? "System" : "before");
  // Below "6.2" there is no extra spacing, below "7.85" the tab lines are 3 wide.
  EXPECT_EQ(read.extraSpacing, VersionBelow(c.version, "6.2") ? 0u : 0x17u);
  EXPECT_EQ(read.tablineThickness, VersionBelow(c.version, "7.85") ? 3 : 0x14);
}

// The cases sit on both sides of each gate: "6.51" lacks B while "6.57" has it, and "9.166" lacks
// H while "9.17" has it. "10.0" is expected to read only A and fonts a and b, like "6.1". Cases
// are named by index because the dots in versions are not allowed in test names.
INSTANTIATE_TEST_SUITE_P(
    Versions, PageSettingsGates,
    ::testing::Values(GateCase{"6.1", "A", "ab"}, GateCase{"6.51", "A", "abc"}, GateCase{"6.57", "AB", "abcd"},
                      GateCase{"7.1", "ABC", "abcd"}, GateCase{"7.12", "ABCD", "abcd"},
                      GateCase{"7.6", "ABCDE", "abcd"}, GateCase{"8.1", "ABCDEF", "abcde"},
                      GateCase{"9.16", "ABCDEF", "abcde"}, GateCase{"9.166", "ABCDEF", "abcde"},
                      GateCase{"9.17", "ABCDEFH", "abcdef"}, GateCase{"9.22", "ABCDEFH", "abcdefg"},
                      GateCase{"9.42", "ABCDEFHIJ", "abcdefg"}, GateCase{"9.53.2", "ABCDEFHIJ", "abcdefghl"},
                      GateCase{"9.6.5.7", "ABCDEFGHIJ", "abcdefghl"}, GateCase{"9.6.7", "ABCDEFGHIJ", "abcdefghlm"},
                      GateCase{"9.6.7.0", "ABCDEFGHIJK", "abcdefghlm"},
                      GateCase{"9.6.8.0", "ABCDEFGHIJKL", "abcdefghjlm"},
                      GateCase{"9.6.8.2", "ABCDEFGHIJKL", "abcdefghjklm"},
                      GateCase{"9.7.0", "ABCDEFGHIJKLM", "abcdefghjklm"},
                      GateCase{"9.7.1.0", "ABCDEFGHIJKLM", "abcdefghijklm"},
                      GateCase{"9.7.2.0", "ABCDEFGHIJKLMN", "abcdefghijklm"},
                      GateCase{"10.0", "A", "ab"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// A signature font named "TabDefault" is replaced on load by the continuo font with weight 300 and
// size 160.
TEST(PageSettingsRecord, SignatureFontNamedTabDefaultBecomesTheContinuoFont) {
  CPageDlg written = SamplePage();
  // The continuo font gets a distinct face so the check below proves the face really comes from
  // it.
  written.DocumentFont(kFontSignatures).logFont.lfFaceName = "TabDefault";
  written.DocumentFont(kFontContinuo).logFont.lfFaceName = "Old Continuo";
  ArchiveWriter w;
  written.Store(w);
  ArchiveReader r(w.Bytes());
  CPageDlg read;
  read.Load(r);
  dfLogFont expected = Copied(read.DocumentFont(kFontContinuo));
  expected.logFont.lfWeight = 300;
  expected.pointSize.cx = 160;
  EXPECT_EQ(read.DocumentFont(kFontSignatures), expected);
  EXPECT_EQ(read.DocumentFont(kFontSignatures).logFont.lfFaceName, "Old Continuo");
}

TEST(PageSettingsRecord, CenterLyricsSwitchedOffStaysOff) {
  CPageDlg page;
  page.centerLyrics = 1;
  page.closedSystems = 0x11;  // the bit is the member's only while stored
  // centerLyrics is switched off after closedSystems already holds 0x11. Reading back 1 and 0
  // shows that the stored bit follows centerLyrics and that Load splits the word apart again.
  page.centerLyrics = 0;
  ArchiveWriter w;
  page.Store(w);
  ArchiveReader r(w.Bytes());
  CPageDlg read;
  // Seeded with 1 so that the 0 read afterwards must come from the record.
  read.centerLyrics = 1;
  read.Load(r);
  EXPECT_EQ(read.centerLyrics, 0);
  EXPECT_EQ(read.closedSystems, 1);
}

TEST(PageSettingsRecord, TruncatedRecordIsAnArchiveError) {
  ArchiveWriter w;
  SamplePage().Store(w);
  std::vector<uint8_t> bytes = w.Bytes();
  // Cutting three bytes leaves the last field short, and Load throws ArchiveError instead of
  // returning a partly read page.
  bytes.resize(bytes.size() - 3);
  ArchiveReader r(bytes);
  CPageDlg read;
  EXPECT_THROW(read.Load(r), ArchiveError);
}

TEST(PageSettingsXml, WritesTheLayoutElementInItsOrder) {
  CPageDlg page = SamplePage();
  // The printing area is written as a child of print-setup, and its attributes come out in a
  // different order from the braced initialiser.
  page.printingArea = {0, 0, 2100, 2970};
  tinyxml2::XMLDocument doc;
  tinyxml2::XMLElement* layout = page.WriteXml(doc);
  std::vector<std::string> names;
  for (const tinyxml2::XMLElement* e = layout->FirstChildElement(); e; e = e->NextSiblingElement()) {
    names.push_back(e->Name());
  }
  // Nine children in a fixed order; ReadXml refuses any other order, as the misplaced-children
  // test shows.
  EXPECT_EQ(names, (std::vector<std::string>{"margins", "print-setup", "pagination", "section-options", "format",
                                             "font-stack", "braille-settings", "track-text", "track-text"}));
  const tinyxml2::XMLElement* margins = layout->FirstChildElement();
  EXPECT_EQ(PrintXml(margins),
            "<margins top=\"18\" left=\"33\" bottom=\"35\" right=\"34\" alternate-margins=\"27\" "
            "vertical-justification=\"22\"/>");
  const tinyxml2::XMLElement* printSetup = margins->NextSiblingElement();
  EXPECT_EQ(PrintXml(printSetup),
            "<print-setup landscape=\"39\" paper-format=\"9\">"
            "<printing-area top=\"0\" left=\"0\" bottom=\"2970\" right=\"2100\"/></print-setup>");
  const tinyxml2::XMLElement* pagination = printSetup->NextSiblingElement();
  EXPECT_EQ(PrintXml(pagination),
            "<pagination print-all-bar-numbers=\"3\" alignment=\"5\" page-text=\"p%\" number-height=\"5\" "
            "skip-first-page=\"43\" page-offset=\"4294967294\" no-page-numbers=\"41\"/>");
  const tinyxml2::XMLElement* sections = pagination->NextSiblingElement();
  EXPECT_EQ(PrintXml(sections),
            "<section-options print-all-sections=\"28\" new-page=\"30\" print-comments=\"2\" comments-at-end=\"3\" "
            "print-facsimiles=\"37\" blanks-between-sections=\"29\" skip-titles=\"32\"/>");
  const tinyxml2::XMLElement* format = sections->NextSiblingElement();
  EXPECT_EQ(PrintXml(format),
            "<format cursor-width=\"17\" proportional-spacing=\"19\" manual-stave=\"21\" extra-spacing=\"23\" "
            "place-holder=\"1\" colored-voices=\"0\" tabline-thickness=\"20\" closed-systems=\"1\" "
            "center-lyrics=\"1\" colored-syntax=\"42\" staffline-color=\"0\" barline-color=\"0\"/>");
  const tinyxml2::XMLElement* fonts = format->NextSiblingElement();
  // Only the font stack's attributes are checked here; its content is written by the font table's
  // own XML writer.
  EXPECT_STREQ(fonts->Attribute("target"), "document-fonts");
  EXPECT_STREQ(fonts->Attribute("count"), "16");
  EXPECT_EQ(PrintXml(fonts->NextSiblingElement()), "<braille-settings columns=\"24\" lines=\"25\" orientation=\"26\"/>");
  // The page-number text carries document font 12 from now on.
  EXPECT_EQ(page.pageNumberText.font, Copied(page.DocumentFont(kFontPageNumbers)));
  // The second track-text, the system name, is the layout's last child.
  EXPECT_STREQ(layout->LastChildElement()->Attribute("descriptor"), "system-name");
}

TEST(PageSettingsXml, ReadBackEqualsWhatWasWritten) {
  CPageDlg page = SamplePage();
  page.stafflineColor = 0xFFFFFFFF;
  page.pageText = "Page % of the book";
  page.noPageNumbers = 1;  // flags read as booleans
  page.coloredSyntax = 1;
  page.printingArea = {11, 12, 2088, 2958};  // nothing reads it, but it is kept
  tinyxml2::XMLDocument doc;
  doc.InsertEndChild(page.WriteXml(doc));
  // A sibling after the layout lets the read below prove that ReadXml returns the element
  // following the layout.
  doc.InsertEndChild(doc.NewElement("title-page"));
  const std::string written = PrintXml(&doc);

  tinyxml2::XMLDocument parsed;
  ASSERT_EQ(parsed.Parse(written.c_str()), tinyxml2::XML_SUCCESS);
  CPageDlg read;
  EXPECT_STREQ(read.ReadXml(parsed.FirstChildElement())->Name(), "title-page");
  // An all-ones colour survives the text round trip unchanged.
  EXPECT_EQ(read.stafflineColor, 0xFFFFFFFFu);
  EXPECT_EQ(read.pageOffset, -2);
  EXPECT_EQ(read.printingArea, (Rect{11, 12, 2088, 2958}));
  tinyxml2::XMLDocument again;
  again.InsertEndChild(read.WriteXml(again));
  again.InsertEndChild(again.NewElement("title-page"));
  // Writing the read page again gives identical text, so the read restored every attribute the
  // first write produced.
  EXPECT_EQ(PrintXml(&again), written);
}

// Gives font i size 300 + i, drops slots from the end until count remain, and writes the stack as
// "document-fonts"; a count of 15 drops slot 15, the fingerings font.
std::string FontStackXml(int count) {
  CPageDlg fonts;
  for (size_t i = 0; i < kDocumentFontCount; ++i) fonts.DocumentFont(i).pointSize.cx = static_cast<int32_t>(300 + i);
  while (fonts.fonts.size() > static_cast<size_t>(count)) fonts.fonts.erase(fonts.fonts.size() - 1);
  tinyxml2::XMLDocument doc;
  return PrintXml(fonts.fonts.WriteXml(doc, "document-fonts"));
}

TEST(PageSettingsXml, EmptyChildrenReadZeroButDivisorsStayPositive) {
  tinyxml2::XMLDocument doc;
  // Every child except the margins is empty, so each reads as if its attributes were absent.
  doc.Parse(("<layout><margins top=\"300\" left=\"200\" bottom=\"100\" right=\"50\"/><print-setup/><pagination/>"
             "<section-options/><format/>" +
             FontStackXml(16) + "<braille-settings/><track-text/><track-text/></layout>")
                .c_str());
  CPageDlg page;
  page.ReadXml(doc.FirstChildElement());
  EXPECT_EQ(page.topMargin, 300u);
  EXPECT_EQ(page.rightMargin, 50u);
  EXPECT_EQ(page.pageText, "");
  EXPECT_EQ(page.pageNumberAlignment, 0);
  EXPECT_EQ(page.printFacsimiles, 0);
  EXPECT_EQ(page.closedSystems, 0);
  EXPECT_EQ(page.coloredSyntax, 0);
  EXPECT_EQ(page.tablineThickness, 0);
  // Fields that act as divisors read as 1 when absent (systems per page, cursor width, braille
  // columns and lines), while the other fields read as 0.
  EXPECT_EQ(page.systemsPerPage, 1u);
  EXPECT_EQ(page.cursorWidth, 1u);
  EXPECT_EQ(page.brailleColumns, 1);
  EXPECT_EQ(page.brailleLines, 1);
  EXPECT_EQ(page.DocumentFont(kFontFingerings).pointSize.cx, 315);
  // The page-number text takes font 12, size 312, even though its own track-text element is empty.
  EXPECT_EQ(page.pageNumberText.font.pointSize.cx, 312);
}

TEST(PageSettingsXml, FifteenFontsGiveTheFingeringsTheSmallFont) {
  tinyxml2::XMLDocument doc;
  // Only fifteen fonts and one track-text are given; the XML value "true" reads as 1.
  doc.Parse(("<layout><margins/><print-setup/><pagination/><section-options/><format colored-syntax=\"true\"/>" +
             FontStackXml(15) + "<braille-settings/><track-text/></layout>")
                .c_str());
  CPageDlg page;
  page.ReadXml(doc.FirstChildElement());
  // With slot 15 missing, the fingerings font becomes a copy of the small font, slot 14, hence
  // size 314.
  EXPECT_EQ(page.DocumentFont(kFontFingerings), Copied(page.DocumentFont(kFontSmall)));
  EXPECT_EQ(page.DocumentFont(kFontFingerings).pointSize.cx, 314);
  EXPECT_EQ(page.coloredSyntax, 1);
}

TEST(PageSettingsXml, MisplacedChildrenAbandonTheRead) {
  struct Case {
    std::string xml;
    const char* message;  // empty when the child is missing altogether
  };
  const std::string fonts = FontStackXml(16);
  // Each case puts a wrong child where the order expects another, and the message names the found
  // tag and the expected one; a layout that ends before a required child gives no message.
  const std::vector<Case> cases = {
      {"<page-layout/>", "Mismatch error on tag: <page-layout> should be <layout>"},
      {"<layout><print-setup/></layout>", "Mismatch error on tag: <print-setup> should be <margins>"},
      {"<layout><margins/><print-setup/><pagination/><format/></layout>",
       "Mismatch error on tag: <format> should be <section-options>"},
      {"<layout><margins/><print-setup/><pagination/><section-options/><formats/></layout>",
       "Mismatch error on tag: <formats> should be <format>"},
      {"<layout><margins/><print-setup/><pagination/><section-options/><format/><fonts/></layout>",
       "Mismatch error on tag: <fonts> should be <font-stack>"},
      {"<layout><margins/><print-setup/><pagination/><section-options/><format/>" + fonts +
           "<braille-settings/><text/></layout>",
       "Mismatch error on tag: <text> should be <track-text>"},
      {"<layout><margins/><print-setup/><pagination/><section-options/><format/>" + fonts + "</layout>", ""},
      {"<layout><margins/></layout>", ""},
  };
  for (const Case& c : cases) testing::ExpectXmlReadRefused<CPageDlg>(c.xml, c.message);
}

TEST(PageSettings, CopySettingsLeavesCenterLyricsOutlineAndTexts) {
  CPageDlg source = SamplePage();
  source.stafflineColor = 0xFF;
  source.pageNumberText.text = "7";
  CPageDlg target;
  // The target is default-built, so the fields CopySettings leaves out show their defaults: 0 for
  // centerLyrics and outlineBarNumbers, and empty texts.
  target.CopySettings(source);
  EXPECT_EQ(target.cursorWidth, 0x11u);
  EXPECT_EQ(target.pageText, "p%");
  EXPECT_EQ(target.bottomMargin, 0x23u);
  EXPECT_EQ(target.commentsAtEnd, 3);
  EXPECT_EQ(target.stafflineColor, 0xFFu);
  // 215 is slot 15 of the sample, so the fonts are copied too.
  EXPECT_EQ(target.DocumentFont(kFontFingerings).pointSize.cx, 215);
  EXPECT_EQ(target.centerLyrics, 0);
  EXPECT_EQ(target.outlineBarNumbers, 0);
  EXPECT_EQ(target.systemNameText.text, "");
  EXPECT_EQ(target.pageNumberText.text, "");
}

// Page settings that leave the paper to the locale lay pages out on the locale's paper; a new
// document made from them takes that paper as its own, and a paper a document names stays.
TEST(PageSettings, APaperLeftToTheLocaleIsTheLocalesUntilChosen) {
  // The environment changes below are undone when this object leaves scope.
  testing::ScopedEnvironment environment;
  // Clearing LC_ALL lets the LC_PAPER set in each case decide the paper, with LANG as a neutral
  // base.
  environment.Set("LC_ALL", std::nullopt).Set("LANG", "C.UTF-8");
  struct Case {
    const char* locale;
    int32_t stored;
    Size paper;
    int32_t chosen;
  };
  // Letter size in the tenths that PaperSizeTenths returns.
  const Size letter{2159, 2794};
  // kPaperOfLocale follows the locale (US gives letter and format 1, German gives A4 and format
  // 9), while an explicit format 1 or 9 keeps its paper whatever the locale.
  for (const Case& c : {Case{"en_US.UTF-8", CPageDlg::kPaperOfLocale, letter, 1},
                        Case{"de_DE.UTF-8", CPageDlg::kPaperOfLocale, CPageDlg::kA4, 9},
                        Case{"de_DE.UTF-8", 1, letter, 1}, Case{"en_US.UTF-8", 9, CPageDlg::kA4, 9}}) {
    environment.Set("LC_PAPER", c.locale);
    CPageDlg page;
    page.paperFormat = c.stored;
    EXPECT_EQ(page.PaperSizeTenths(), c.paper) << c.locale << " " << c.stored;
    // Replaces kPaperOfLocale with the locale's concrete format and leaves an explicit format as
    // it is.
    page.ChooseLocalePaper();
    EXPECT_EQ(page.paperFormat, c.chosen) << c.locale << " " << c.stored;
  }
}

TEST(MidiExportRecord, TwelveFieldsInOrder) {
  CMIDIExportDlg settings;
  settings.expandRepeats = 1;
  settings.text = "ab";
  ArchiveWriter w;
  settings.Store(w);
  EXPECT_EQ(Hex(w), ToHex(HexBytes("00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 06 00 00 00 01 00 00 00"
                                   " 00 00 00 00 3C 00 00 00 00 00 00 00 FF FE FF 02 61 00 62 00"
                                   " 00 00 00 00 01 00 00 00")));
  ArchiveReader r(w.Bytes());
  CMIDIExportDlg read;
  // Seeded away from the written value, so the equality below proves Load restores option5 from
  // the record.
  read.option5 = 0;
  read.Load(r);
  EXPECT_TRUE(r.AtEnd());
  // Comparing whole objects checks all twelve fields at once, beyond the two that were set.
  EXPECT_EQ(read, settings);
}

}  // namespace
}  // namespace vornel
