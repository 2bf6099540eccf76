// The stored forms of the page settings and the preliminary pages, every setting away from its
// default, pinned byte by byte: the XML file, the binary file (as hex) and the dumps of the
// document as built and as read back from each file. A change to how any of these settings is
// written, read or copied shows here as a changed golden file (VORNEL_UPDATE_GOLDEN=1 rewrites
// them; check every change by hand).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/CVornelTabDoc.h"
#include "document/StoredFormsPin.h"
#include "support/ScriptedPrompts.h"

namespace vornel {
namespace {

// A font that tells itself apart from every other by its seed.
void SetPageFont(dfLogFont& f, int32_t seed) {
  f.logFont.lfFaceName = "Page face " + std::to_string(seed);
  f.logFont.lfHeight = -(seed + 20);
  f.logFont.lfWeight = 100 + seed * 10;
  f.logFont.lfItalic = static_cast<uint8_t>(seed % 2);
  f.pointSize = {60 + seed, 0};
  f.color = 0x00010203u * static_cast<uint32_t>(seed + 1);
}

void SetPlacedText(CTrackText& t, std::string_view text, int32_t seed) {
  t.text = std::string(text);
  t.x = 100 + seed;
  t.y = 200 + seed;
  t.alignment = CTrackText::kAlignCenter;
  t.dx = -seed;
  t.dy = seed * 2;
  t.flags = CTrackText::kVisible | CTrackText::kBorder | CTrackText::kShaded | CTrackText::kCentered;
  SetPageFont(t.font, seed);
}

void SetUnusualPage(CPageDlg& p) {
  p.coloredSyntax = 0;
  p.cursorWidth = 140;
  p.topMargin = 310;
  p.leftMargin = 170;
  p.rightMargin = 120;
  p.bottomMargin = 160;
  p.systemsPerPage = 9;
  p.verticalJustification = 0;
  p.extraSpacing = 25;
  p.brailleColumns = 40;
  p.brailleLines = 28;
  p.brailleOrientation = 1;
  p.printAllSections = 1;
  p.alternateMargins = 1;
  p.newPageOnSection = 1;
  p.blanksBetweenSections = 3;
  p.tablineThickness = 4;
  p.closedSystems = 0;
  p.skipTitles = 1;
  p.pageText = "Lachrimae - page #";
  p.pageNumberAlignment = CPageDlg::kTopRight;
  p.landscape = 1;
  p.pageOffset = -3;  // a negative offset: the XML form writes it as an unsigned word
  p.noPageNumbers = 1;
  p.barNumberFlag = 3;
  p.printFacsimiles = 0;
  p.skipFirstPageNumber = 1;
  p.centerLyrics = 1;
  p.stafflineColor = 0x00203040u;
  p.barlineColor = 0x00506070u;
  p.proportionalSpacing = 2;
  p.paperFormat = 9;
  p.coloredVoices = 1;
  p.printComments = 2;
  p.placeHolder = 1;
  p.barNumberHeight = 6;
  p.commentsAtEnd = 1;
  p.outlineBarNumbers = 1;
  p.printingArea = {11, 12, 2088, 2958};
  for (size_t i = 0; i < kDocumentFontCount; ++i) SetPageFont(p.DocumentFont(i), static_cast<int32_t>(i));
  SetPlacedText(p.pageNumberText, "7", 30);
  p.pageNumberText.font = p.DocumentFont(kFontPageNumbers);
  SetPlacedText(p.systemNameText, "Galliard", 31);
}

void SetUnusualTitlePage(CTitlePage& t) {
  t.printTitlepage = 1 | CTitlePage::kExcludeMetadataBit;
  t.printPreface = 1;
  t.printContents = 1;
  t.useRtf = 1;
  t.dateStamp = 1;
  t.alternateMargins = 1;
  t.frameStyle = 2;
  t.columns = 1;
  t.sectionPosition = 1;
  t.pageNumbers = 1;
  t.maxLines = 40;
  t.origin = {12, -34};
  SetPlacedText(t.Text(CTitlePage::kTitle), "Lachrimae, or Seaven Teares", 40);
  SetPlacedText(t.Text(CTitlePage::kAuthor), "John Dowland", 41);
  SetPlacedText(t.Text(CTitlePage::kPublisher), "John Windet", 42);
  SetPlacedText(t.Text(CTitlePage::kContentsHeader), "The Table", 43);
  SetPageFont(t.titleFont, 44);
  SetPlacedText(t.formattedTitle, "{\\rtf1 Lachrimae}", 45);
  t.formattedTitle.storedRect = {10, 20, 610, 220};
  t.formattedTitle.origin = {5, 6};
  SetPlacedText(t.picture, "The lute", 46);
  t.picture.path = "/home/user/images/lute.png";
  t.picture.active = 1;
  t.picture.sizePercent = 80;
  t.picture.indentations = 2;
  t.picture.indentedStaves = 3;
  t.picture.autoIndent = 0;
  t.preface.text = "{\\rtf1 To the courteous reader}";
  t.imageList.AddImage("/home/user/images/folio1.png");
  t.imageList.AddImage("folio2.png");
  t.imageList.captions.at(1) = "{\\rtf1 Folio 2}";
}

// A document of one empty section whose page settings and preliminary pages differ from their
// defaults in every stored setting.
std::unique_ptr<CVornelTabDoc> EveryPageSetting() {
  auto doc = std::make_unique<CVornelTabDoc>();
  doc->sections.push_back(std::make_unique<CSystemArray>());
  doc->sections.activeSection = 0;
  CSystemArray& section = *doc->sections.at(0);
  while (section.systems.size() > 1) section.systems.erase(section.systems.size() - 1);
  SetUnusualPage(doc->settings.pageSettings);
  SetUnusualTitlePage(doc->settings.titlePage);
  return doc;
}

TEST(StoredPageSettings, EveryFormOfEveryPageSettingIsPinned) {
  testing::ScriptedPrompts prompts;
  testing::ExpectStoredFormsPinned(*EveryPageSetting(), "tests/document/golden/every-page-setting");
}

}  // namespace
}  // namespace vornel
