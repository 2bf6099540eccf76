#include "document/CPageDlg.h"

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>

#include "model/FieldTable.h"
#include "platform/LocalePaper.h"
#include "platform/archive/ArchiveReader.h"
#include "platform/archive/ArchiveWriter.h"
#include "platform/draw/MulDiv.h"
#include "platform/xml/XmlHelpers.h"

namespace vornel {

namespace {

constexpr std::string_view kFaceArial = "Arial";
constexpr std::string_view kFaceVornelfg = "Vornelfg";
constexpr std::string_view kFaceTabDefault = "TabDefault";

std::string& SmallFontFaceSetting() {
  static std::string face = "Calibri";
  return face;
}

using P = CPageDlg;

constexpr uint8_t kUnsigned = kUnsignedInXml;

// Lengths the layout adds and multiplies, kept within what any page can use; the divisors of
// pages, columns and braille lines, never 0.
constexpr FieldRange kLength{0, kMaxStoredLength};
constexpr FieldRange kSignedLength{-kMaxStoredLength, kMaxStoredLength};
constexpr FieldRange kDivisor{1, INT32_MAX};

// The stored settings in the order of the XML form's groups; the outline of the bar numbers is
// kept by the binary record only. Copying settings from another document leaves center lyrics
// and outline bar numbers as they are.
constexpr Field<P> kFields[] = {
    {"topMargin", &P::topMargin, "margins", "top", XmlRead::kValue, 0, kLength},
    {"leftMargin", &P::leftMargin, "margins", "left", XmlRead::kValue, 0, kLength},
    {"bottomMargin", &P::bottomMargin, "margins", "bottom", XmlRead::kValue, 0, kLength},
    {"rightMargin", &P::rightMargin, "margins", "right", XmlRead::kValue, 0, kLength},
    {"alternateMargins", &P::alternateMargins, "margins", "alternate-margins"},
    {"verticalJustification", &P::verticalJustification, "margins", "vertical-justification"},
    {"landscape", &P::landscape, "print-setup", "landscape"},
    {"paperFormat", &P::paperFormat, "print-setup", "paper-format"},
    {"barNumberFlag", &P::barNumberFlag, "pagination", "print-all-bar-numbers"},
    {"pageNumberAlignment", &P::pageNumberAlignment, "pagination", "alignment"},
    {"pageText", &P::pageText, "pagination", "page-text"},
    {"barNumberHeight", &P::barNumberHeight, "pagination", "number-height", XmlRead::kValue, 0, kSignedLength},
    {"skipFirstPageNumber", &P::skipFirstPageNumber, "pagination", "skip-first-page"},
    {"pageOffset", &P::pageOffset, "pagination", "page-offset", XmlRead::kValue, kUnsigned, {-9999, 9999}},
    {"noPageNumbers", &P::noPageNumbers, "pagination", "no-page-numbers", XmlRead::kSwitch},
    {"printAllSections", &P::printAllSections, "section-options", "print-all-sections"},
    {"newPageOnSection", &P::newPageOnSection, "section-options", "new-page"},
    {"printComments", &P::printComments, "section-options", "print-comments"},
    {"commentsAtEnd", &P::commentsAtEnd, "section-options", "comments-at-end"},
    {"printFacsimiles", &P::printFacsimiles, "section-options", "print-facsimiles"},
    {"blanksBetweenSections", &P::blanksBetweenSections, "section-options", "blanks-between-sections"},
    {"skipTitles", &P::skipTitles, "section-options", "skip-titles"},
    {"cursorWidth", &P::cursorWidth, "format", "cursor-width", XmlRead::kValue, 0, {1, kMaxStoredLength}},
    {"proportionalSpacing", &P::proportionalSpacing, "format", "proportional-spacing"},
    {"systemsPerPage", &P::systemsPerPage, "format", "manual-stave", XmlRead::kValue, 0, {1, 1000}},
    {"extraSpacing", &P::extraSpacing, "format", "extra-spacing", XmlRead::kValue, 0, kLength},
    {"placeHolder", &P::placeHolder, "format", "place-holder", XmlRead::kSwitch},
    {"coloredVoices", &P::coloredVoices, "format", "colored-voices", XmlRead::kSwitch},
    {"tablineThickness", &P::tablineThickness, "format", "tabline-thickness", XmlRead::kValue, 0, kSignedLength},
    {"closedSystems", &P::closedSystems, "format", "closed-systems"},
    {"centerLyrics", &P::centerLyrics, "format", "center-lyrics", XmlRead::kSwitch, kNotCopied},
    {"coloredSyntax", &P::coloredSyntax, "format", "colored-syntax", XmlRead::kSwitch},
    {"stafflineColor", &P::stafflineColor, "format", "staffline-color"},
    {"barlineColor", &P::barlineColor, "format", "barline-color"},
    {"brailleColumns", &P::brailleColumns, "braille-settings", "columns", XmlRead::kValue, 0, kDivisor},
    {"brailleLines", &P::brailleLines, "braille-settings", "lines", XmlRead::kValue, 0, kDivisor},
    {"brailleOrientation", &P::brailleOrientation, "braille-settings", "orientation"},
    {"outlineBarNumbers", &P::outlineBarNumbers, nullptr, nullptr, XmlRead::kValue, kNotCopied},
};

// The XML groups read by position that must also carry their names.
bool NamedGroup(std::string_view name) { return name == "margins" || name == "section-options" || name == "format"; }

// The binary record packs some settings into words: the closed systems with center lyrics in
// bit 4, the bar numbers' flag, height and outline, and the comments' print mode and place.
enum PackedWord : uint8_t { kNoWord, kClosedSystemsWord, kBarNumberWord, kCommentsWord, kPackedWords };

uint32_t Pack(const CPageDlg& p, PackedWord word) {
  switch (word) {
    case kClosedSystemsWord:
      return (static_cast<uint32_t>(p.closedSystems) & ~0x10u) | (p.centerLyrics != 0 ? 0x10u : 0u);
    case kBarNumberWord:
      return (static_cast<uint32_t>(p.barNumberFlag) & 0xF) | ((static_cast<uint32_t>(p.barNumberHeight) & 0xF) << 4) |
             (p.outlineBarNumbers != 0 ? 0x100u : 0u);
    case kCommentsWord:
      return (static_cast<uint32_t>(p.printComments) & 0xF) | (static_cast<uint32_t>(p.commentsAtEnd) << 4);
    default:
      return 0;
  }
}

void Unpack(CPageDlg& p, const std::array<uint32_t, kPackedWords>& words) {
  p.centerLyrics = (words[kClosedSystemsWord] & 0x10) != 0 ? 1 : 0;
  p.closedSystems = static_cast<int32_t>(words[kClosedSystemsWord] & ~0x10u);
  p.barNumberFlag = static_cast<int32_t>(words[kBarNumberWord] & 0xF);
  p.barNumberHeight = static_cast<int32_t>((words[kBarNumberWord] >> 4) & 0xF);
  p.outlineBarNumbers = (words[kBarNumberWord] & 0x100) != 0 ? 1 : 0;
  p.printComments = static_cast<int32_t>(words[kCommentsWord] & 0xF);
  p.commentsAtEnd = static_cast<int32_t>(words[kCommentsWord] >> 4);
}

// The binary record's settings in stored order, each run with the files that hold it and the
// packed word stored before it.
const RecordPart<P> kRecord[] = {
    {{},
     {&P::cursorWidth, &P::topMargin, &P::proportionalSpacing, &P::tablineThickness, &P::systemsPerPage,
      &P::verticalJustification, &P::extraSpacing, &P::brailleColumns, &P::brailleLines, &P::brailleOrientation,
      &P::alternateMargins, &P::printAllSections}},
    {{"6.51", kOnlyAbove}, {&P::blanksBetweenSections}},
    {{"7.1"}, {&P::newPageOnSection}},
    {{"7.12"}, {}, kClosedSystemsWord},
    {{"7.4"}, {&P::skipTitles}},
    {{"8.1"}, {&P::leftMargin, &P::rightMargin}},
    {{"9.6.5.7"}, {&P::bottomMargin}},
    {{"9.6.5.7"}, {&P::printFacsimiles}, kBarNumberWord},
    {{"9.166", kOnlyAbove}, {&P::pageNumberAlignment, &P::pageText}},
    {{"9.22", kOnlyAbove}, {&P::landscape}},
    {{"9.42"}, {&P::pageOffset}},
    {{"9.6.7.0"}, {&P::noPageNumbers}},
    {{"9.6.8.0"}, {&P::coloredSyntax, &P::skipFirstPageNumber}},
    {{"9.7.0"}, {&P::paperFormat}},
    {{"9.7.2.0"}, {&P::placeHolder, &P::coloredVoices}, kCommentsWord},
};

// The fonts after the settings, in stored order with the files that hold them. Two of the
// places hold the page-number and system-name texts' records; the page-number text carries the
// page-number font, for which the record has no place of its own. The small and fingering
// fonts have no place at all.
constexpr size_t kPageNumberRecord = kDocumentFontCount;
constexpr size_t kSystemNameRecord = kDocumentFontCount + 1;

struct FontPart {
  Held held;
  size_t font;
};

const FontPart kFontRecord[] = {
    {{}, kFontTitles},
    {{}, kFontLyrics},
    {{"6.2", kOnlyAbove}, kFontComments},
    {{"6.56", kOnlyAbove}, kFontCaptions},
    {{"7.6", kOnlyAbove}, kFontSignatures},
    {{"9.166", kOnlyAbove}, kPageNumberRecord},
    {{"9.17", kOnlyAbove}, kSystemNameRecord},
    {{"9.53.2"}, kFontContinuo},
    {{"9.7.1.0"}, kFontEndings},
    {{"9.6.8.0"}, kFontBarNumbers},
    {{"9.6.8.2"}, kFontFootnotes},
    {{"9.51.2", kOnlyAbove}, kFontChordNames},
    {{"9.6.7"}, kFontMidiEvents},
};

}  // namespace

CPageDlg::CPageDlg() {
  for (size_t i = 0; i < kDocumentFontCount; ++i) fonts.push_back(std::make_unique<dfLogFont>());
  dfLogFont& continuo = DocumentFont(kFontContinuo);
  continuo.InitFont(kFaceVornelfg, 140, 1);
  continuo.logFont.lfQuality = 1;
  continuo.logFont.lfPitchAndFamily = 1;
  dfLogFont& signatures = DocumentFont(kFontSignatures);
  signatures = continuo;
  signatures.logFont.lfWeight = 300;
  signatures.pointSize.cx = 160;
  DocumentFont(kFontBarNumbers).InitFont(kFaceArial, 90, 0);
  DocumentFont(kFontFootnotes).InitFont(kFaceArial, 80, 0);
  DocumentFont(kFontEndings).InitFont(kFaceArial, 80, 0);
  DocumentFont(kFontSmall).InitFont(SmallFontFace(), 80, 0);
  DocumentFont(kFontFingerings).InitFont(kFaceVornelfg, 80, 0);
  // The page-number text draws with document font 12 after every read and write; a new
  // document holds it so from the start, as the same document read back does.
  pageNumberText.font.InitFont(kFaceArial, 80, 0);
  pageNumberText.font = DocumentFont(kFontPageNumbers);
}

int32_t CPageDlg::PaperInForce(int32_t code) { return code == kPaperOfLocale ? LocalePaperCode() : code; }

Size CPageDlg::PaperSizeTenths() const {
  Size size = kA4;
  const int32_t code = PaperInForce(paperFormat);
  for (const PaperSize& paper : kPapers) {
    if (paper.code == code) size = {paper.width, paper.height};
  }
  if (landscape != 0) std::swap(size.cx, size.cy);
  return size;
}

void CPageDlg::SetSmallFontFace(std::string_view face) { SmallFontFaceSetting() = std::string(face); }

const std::string& CPageDlg::SmallFontFace() { return SmallFontFaceSetting(); }

dfLogFont& CPageDlg::DocumentFont(size_t index) {
  dfLogFont* font = fonts.at(index);
  if (font == nullptr) throw std::out_of_range("document font missing");
  return *font;
}

const dfLogFont& CPageDlg::DocumentFont(size_t index) const { return const_cast<CPageDlg*>(this)->DocumentFont(index); }

void CPageDlg::CopySettings(const CPageDlg& source) {
  fonts.CopyFrom(source.fonts);
  CopyFields<P>(kFields, *this, source);
  showMarginFrame = source.showMarginFrame;
  proportionalSpacingDialog = source.proportionalSpacingDialog;
}

FieldTable<CPageDlg> CPageDlg::Fields() { return kFields; }

XmlGroupTable<CPageDlg> CPageDlg::XmlGroups() { return {}; }

tinyxml2::XMLElement* CPageDlg::WriteXml(tinyxml2::XMLDocument& doc) {
  tinyxml2::XMLElement* layout = doc.NewElement("layout");
  pageNumberText.font = DocumentFont(kFontPageNumbers);
  ForEachXmlElement<P>(kFields, [&](const char* name) {
    const std::string_view group(name);
    if (group == "braille-settings") layout->InsertEndChild(fonts.WriteXml(doc, "document-fonts"));
    tinyxml2::XMLElement* element = doc.NewElement(name);
    WriteGroup(element, *this, name);
    if (group == "print-setup") {
      // The paper of the last printer: nothing reads it; written back as it was read.
      tinyxml2::XMLElement* area = doc.NewElement("printing-area");
      SetIntAttribute(area, "top", printingArea.top);
      SetIntAttribute(area, "left", printingArea.left);
      SetIntAttribute(area, "bottom", printingArea.bottom);
      SetIntAttribute(area, "right", printingArea.right);
      element->InsertEndChild(area);
    }
    layout->InsertEndChild(element);
  });
  layout->InsertEndChild(pageNumberText.WriteXml(doc));
  layout->InsertEndChild(systemNameText.WriteXml(doc));
  return layout;
}

const tinyxml2::XMLElement* CPageDlg::ReadXml(const tinyxml2::XMLElement* element) {
  const tinyxml2::XMLElement* layout = ExpectChildElement(element, "layout");
  // The groups are taken by position; the document fonts stand before the braille settings.
  const tinyxml2::XMLElement* at = layout->FirstChildElement();
  ForEachXmlElement<P>(kFields, [&](const char* name) {
    if (std::string_view(name) == "braille-settings") {
      const int32_t fontCount = ReadIntAttribute(at, "count");
      at = fonts.ReadXml(at);
      // Files from before the fingering font hold fifteen fonts: fingerings take the small font.
      if (fontCount == 15) DocumentFont(kFontFingerings) = DocumentFont(kFontSmall);
    }
    const tinyxml2::XMLElement* group = NamedGroup(name) ? ExpectChildElement(at, name) : at;
    ReadGroup<P>(group, *this, kFields, name);
    if (std::string_view(name) == "print-setup" && group != nullptr) {
      printingArea = {};
      if (const tinyxml2::XMLElement* area = group->FirstChildElement("printing-area")) {
        AttributeReader a(area);
        printingArea = {a.Int("left"), a.Int("top"), a.Int("right"), a.Int("bottom")};
      }
    }
    at = group != nullptr ? group->NextSiblingElement() : nullptr;
  });

  systemNameText.ReadXml(pageNumberText.ReadXml(ExpectChildElement(at, "track-text")));
  pageNumberText.font = DocumentFont(kFontPageNumbers);

  HoldInRange();
  return layout->NextSiblingElement();
}

void CPageDlg::Store(ArchiveWriter& ar) const {
  StoreRecord(ar, *this, kRecord,
              [&](uint8_t word) { ar.WriteU32(Pack(*this, static_cast<PackedWord>(word))); });
  for (const FontPart& part : kFontRecord) {
    if (part.font == kPageNumberRecord) {
      CTrackText pageNumbers = pageNumberText;
      pageNumbers.font = DocumentFont(kFontPageNumbers);
      pageNumbers.Store(ar);
    } else if (part.font == kSystemNameRecord) {
      systemNameText.Store(ar);
    } else {
      DocumentFont(part.font).Store(ar);
    }
  }
}

void CPageDlg::Load(ArchiveReader& ar) {
  // The packed words start from the members, so that a word an older file lacks unpacks to
  // what was there.
  std::array<uint32_t, kPackedWords> words{};
  for (const PackedWord word : {kClosedSystemsWord, kBarNumberWord, kCommentsWord}) words[word] = Pack(*this, word);
  LoadRecord(ar, *this, kRecord, ar, [&](uint8_t word) { words[word] = ar.ReadU32(); });
  Unpack(*this, words);
  placeHolder = placeHolder != 0 ? 1 : 0;
  coloredVoices = coloredVoices != 0 ? 1 : 0;
  if (ar.VersionBelow("6.2")) extraSpacing = 0;
  if (ar.VersionBelow("7.85")) tablineThickness = 3;

  dfLogFont& signatures = DocumentFont(kFontSignatures);
  for (const FontPart& part : kFontRecord) {
    if (!part.held.By(ar)) continue;
    if (part.font == kPageNumberRecord) {
      pageNumberText.Load(ar);
      DocumentFont(kFontPageNumbers) = pageNumberText.font;
    } else if (part.font == kSystemNameRecord) {
      systemNameText.Load(ar);
    } else {
      // A stored face "TabDefault" gives way to the face held before loading; clearing it
      // first leaves such a font without a face, which the rule below replaces.
      if (part.font == kFontSignatures) signatures.logFont.lfFaceName.clear();
      DocumentFont(part.font).Load(ar);
    }
  }
  if (signatures.logFont.lfFaceName.empty() || SameFaceName(signatures.logFont.lfFaceName, kFaceTabDefault)) {
    signatures = DocumentFont(kFontContinuo);
    signatures.logFont.lfWeight = 300;
    signatures.pointSize.cx = 160;
  }

  proportionalSpacingDialog = 0;
  pageNumberText.font = DocumentFont(kFontPageNumbers);
  HoldInRange();
}

void CPageDlg::HoldInRange() { HoldFieldsInRange<P>(kFields, *this); }

void CPageDlg::SetProportionalSpacing(bool on) {
  if (on) {
    if (proportionalSpacing == 0) proportionalSpacing = keptProportionalSpacing != 0 ? keptProportionalSpacing : 1;
  } else {
    if (proportionalSpacing != 0) keptProportionalSpacing = proportionalSpacing;
    proportionalSpacing = 0;
  }
}

}  // namespace vornel
