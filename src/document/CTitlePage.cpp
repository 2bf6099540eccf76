/*
 * Describes the preliminary pages to the generic field machinery and moves them through the XML
 * and binary forms. kFields drives the switches in XML, as an unnamed group written straight into
 * "preliminaries" and a "contents" group, while kRecord drives the binary record. The texts,
 * picture, preface and image list are read and written by hand around those tables. XML is read by
 * position, so ReadXml must walk the children in the order WriteXml makes them, just as Load must
 * follow the order of Store.
 */
#include "document/CTitlePage.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "model/FieldTable.h"
#include "platform/archive/ArchiveReader.h"
#include "platform/archive/ArchiveWriter.h"
#include "platform/rtf/RtfToHtml.h"
#include "platform/xml/XmlHelpers.h"

namespace vornel {

namespace {

using C = CTitlePage;

// The switches of the preliminary pages in the order of the XML form: the page's own, then
// those of the table of contents.
constexpr Field<C> kFields[] = {
    {"printTitlepage", &C::printTitlepage, nullptr, "print-titlepage"},
    {"printPreface", &C::printPreface, nullptr, "print-preface"},
    {"dateStamp", &C::dateStamp, nullptr, "date-stamp"},
    {"alternateMargins", &C::alternateMargins, nullptr, "alternate-margins"},
    {"frameStyle", &C::frameStyle, nullptr, "frame-style"},
    {"printContents", &C::printContents, "contents", "print-contents"},
    {"useRtf", &C::useRtf, "contents", "useRTF", XmlRead::kSwitch},
    {"columns", &C::columns, "contents", "columns"},
    {"sectionPosition", &C::sectionPosition, "contents", "section-position"},
    {"pageNumbers", &C::pageNumbers, "contents", "page-numbers"},
    {"origin.x", {&C::origin, &Point::x}, "contents", "offset-cx"},
    {"origin.y", {&C::origin, &Point::y}, "contents", "offset-cy"},
    {"maxLines", &C::maxLines, "contents", "max-lines"},
};

// The binary record: the date stamp and alternate margins, the print-contents word (which
// carries useRTF in bit 4), then runs of switches, each with the versions that hold it. The
// number of contents lines has no place in it.
constexpr uint8_t kContentsWord = 1;
// The part tagged kContentsWord is where the callbacks given in Store and Load write and read the
// print-contents word, so that printContents and useRtf can share one stored word.
const RecordPart<C> kRecord[] = {
    {{}, {&C::dateStamp, &C::alternateMargins}},
    {{}, {&C::printTitlepage, &C::frameStyle, &C::columns, &C::printPreface}, kContentsWord},
    {{"6.3", kOnlyAbove}, {{&C::origin, &Point::x}, {&C::origin, &Point::y}}},
    {{"9.6.5.9", kOnlyAbove}, {&C::pageNumbers}},
    {{"9.7.2.1", kOnlyAbove}, {&C::sectionPosition}},
};

}  // namespace

FieldTable<CTitlePage> CTitlePage::Fields() { return kFields; }

XmlGroupTable<CTitlePage> CTitlePage::XmlGroups() { return {}; }

// Pushed in TextIndex order, since Text() finds each text by that index through at().
CTitlePage::CTitlePage() {
  texts.push_back(std::make_unique<CTrackText>("tp-title"));
  texts.push_back(std::make_unique<CTrackText>("tp-author"));
  texts.push_back(std::make_unique<CTrackText>("tp-publisher"));
  texts.push_back(std::make_unique<CTrackText>("contents-table"));
  Text(kContentsHeader).text = std::string(kContentsHeaderText);
}

// A text at (0, 0) with kPositionPending set still counts as placed.
bool CTitlePage::NeverPlaced(const CTrackText& text) {
  return text.x == 0 && text.y == 0 && (text.flags & CTrackText::kPositionPending) == 0;
}

// The title goes 30% down, the author 42% and any other index 85%. The text width is clamped to
// 0..width, so x is never negative for a non-negative width. Example: width 1000, height 1400,
// textWidth 300, kTitle gives x = 500 - 150 = 350 and y = 1400 * 30 / 100 = 420; a textWidth of
// 2000 counts as 1000 and gives x = 0.
Point CTitlePage::FirstPlace(TextIndex index, int64_t width, int64_t height, int64_t textWidth) {
  const int64_t down = index == kTitle ? 30 : index == kAuthor ? 42 : 85;
  const int64_t measured = std::clamp<int64_t>(textWidth, 0, std::max<int64_t>(width, 0));
  return {static_cast<int32_t>(std::clamp<int64_t>(width / 2 - measured / 2, INT32_MIN, INT32_MAX)),
          static_cast<int32_t>(std::clamp<int64_t>(height * down / 100, INT32_MIN, INT32_MAX))};
}

void CTitlePage::SetTitlePageFonts() {
  // Sizes in tenths of a point.
  struct Look {
    TextIndex index;
    int32_t size;
    int32_t weight;
  };
  // pointSize.cx keeps tenths and lfHeight keeps whole points negated, so 280 gives lfHeight -28.
  // The centred flag joins the flags already set, and the contents header is left untouched.
  for (const Look look : {Look{kTitle, 280, 700}, Look{kAuthor, 160, 400}, Look{kPublisher, 130, 400}}) {
    CTrackText& text = Text(look.index);
    text.font.pointSize.cx = look.size;
    text.font.logFont.lfHeight = -look.size / 10;
    text.font.logFont.lfWeight = look.weight;
    text.SetFlags(text.flags | CTrackText::kCentered);
  }
}

// ForEachXmlElement hands the lambda each group name. The unnamed group puts its switches straight
// on "preliminaries". Before the "contents" group gets its own element, the title elements,
// preface and image list are written, in the order ReadXml expects.
tinyxml2::XMLElement* CTitlePage::WriteXml(tinyxml2::XMLDocument& doc) const {
  tinyxml2::XMLElement* element = doc.NewElement("preliminaries");
  ForEachXmlElement<C>(kFields, [&](const char* name) {
    if (name == nullptr) return WriteGroup(element, *this, name);
    // The title elements, the preface and the facsimiles stand before the contents.
    tinyxml2::XMLElement* titleElements = doc.NewElement("title-elements");
    titleElements->InsertEndChild(texts.WriteXml(doc));
    titleElements->InsertEndChild(texts.WriteFontsXml(doc, "titlepage-fonts"));
    titleElements->InsertEndChild(formattedTitle.WriteXml(doc, "rtf-title"));
    titleElements->InsertEndChild(picture.WriteXml(doc));
    element->InsertEndChild(titleElements);
    element->InsertEndChild(preface.WriteXml(doc, "preface"));
    element->InsertEndChild(imageList.WriteXml(doc));

    tinyxml2::XMLElement* contents = doc.NewElement(name);
    WriteGroup(contents, *this, name);
    element->InsertEndChild(contents);
  });
  return element;
}

// Holds no switches, plain texts, fonts or contents group. "preface" is always present, and is
// empty when its text gives no HTML.
tinyxml2::XMLElement* CTitlePage::WriteMetadataXml(tinyxml2::XMLDocument& doc) const {
  tinyxml2::XMLElement* element = doc.NewElement("preliminaries");
  tinyxml2::XMLElement* titleElements = doc.NewElement("title-elements");
  // The formatted title keeps the element name of the full form, so that the page printer
  // knows it; its content is the title converted to HTML.
  if (tinyxml2::XMLElement* html = RtfToHtmlElement(doc, formattedTitle.text)) {
    tinyxml2::XMLElement* title = doc.NewElement("rtf-track-text");
    SetTextAttribute(title, "name", "rtf-title");
    title->InsertEndChild(html);
    titleElements->InsertEndChild(title);
  }
  titleElements->InsertEndChild(picture.WriteXml(doc));
  element->InsertEndChild(titleElements);

  tinyxml2::XMLElement* prefaceElement = doc.NewElement("preface");
  if (tinyxml2::XMLElement* html = RtfToHtmlElement(doc, preface.text)) prefaceElement->InsertEndChild(html);
  element->InsertEndChild(prefaceElement);
  element->InsertEndChild(imageList.WriteXml(doc));
  return element;
}

const tinyxml2::XMLElement* CTitlePage::ReadXml(const tinyxml2::XMLElement* element) {
  element = ExpectChildElement(element, "preliminaries");
  ForEachXmlElement<C>(kFields, [&](const char* name) {
    if (name == nullptr) return ReadGroup<C>(element, *this, kFields, name);
    // Each reader takes an element and returns the one after it. A missing "title-elements" passes
    // null on to the readers inside it.
    const tinyxml2::XMLElement* titleElements = element->FirstChildElement();
    const tinyxml2::XMLElement* next =
        texts.ReadXml(titleElements != nullptr ? titleElements->FirstChildElement() : nullptr);
    next = texts.ReadFontsXml(next);
    next = formattedTitle.ReadXml(next);
    picture.ReadXml(next);

    next = preface.ReadXml(titleElements != nullptr ? titleElements->NextSiblingElement() : nullptr);
    next = imageList.ReadXml(next);
    ReadGroup<C>(ExpectChildElement(next, name), *this, kFields, name);
  });
  // maxLines 0 falls back to 100. A print-contents word of exactly 17, which is bit 0 with
  // kUseRtfBit (16), turns useRtf on even when its own switch read 0.
  if (maxLines == 0) maxLines = 100;
  if (printContents == 17) useRtf = 1;
  return element->NextSiblingElement();
}

// Load reads back in this same order. With useRtf 1 and printContents 1, the stored word is 17.
void CTitlePage::Store(ArchiveWriter& ar) const {
  StoreRecord(ar, *this, kRecord,
              [&](uint8_t) { ar.WriteI32(useRtf != 0 ? (printContents | kUseRtfBit) : printContents); });
  for (const TextIndex i : {kTitle, kAuthor, kPublisher, kContentsHeader}) Text(i).Store(ar);
  picture.Store(ar);
  imageList.Store(ar);
  ar.WriteText(preface.text);
  titleFont.Store(ar);
  formattedTitle.Store(ar);
}

void CTitlePage::Load(ArchiveReader& ar) {
  LoadRecord(ar, *this, kRecord, ar, [&](uint8_t) { printContents = ar.ReadI32(); });
  for (const TextIndex i : {kTitle, kAuthor, kPublisher, kContentsHeader}) Text(i).Load(ar);
  picture.Load(ar);
  picture.mode = DIBornament::kModeLoaded;
  if (ar.VersionBelow("9.7.0.0")) {
    imageList.LoadPathsOnly(ar);
  } else {
    imageList.Load(ar);
  }
  preface.text = ar.ReadText();
  titleFont.Load(ar);
  if (ar.VersionAbove("9.6.5.6")) formattedTitle.Load(ar);
  if (ar.VersionBelow("6.57")) Text(kContentsHeader).text = std::string(kContentsHeaderText);
  useRtf = (printContents & kUseRtfBit) != 0 ? 1 : 0;
}

}  // namespace vornel
