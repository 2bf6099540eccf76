/*
 * Holds a document's settings (metadata texts and their placements, page settings, the midiExport
 * block, the title page and named path associations) and moves them to and from a binary archive
 * and XML. The binary record writes texts, page settings, midiExport, title page and three
 * associations in one fixed order that Load reads back, gating the associations on the archive's
 * version. BinaryRecordLosses compares against a freshly constructed instance to list what that
 * record cannot keep. The XML form nests identity, page settings, title page, associations and
 * metadata fonts under "document-settings", and ReadXml walks the siblings in that same order. The
 * title page's title and author follow the book's own texts when title-page printing is switched
 * on.
 */
#include "document/CDocumentSettings.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "model/StoredPath.h"
#include "platform/archive/ArchiveReader.h"
#include "platform/archive/ArchiveWriter.h"
#include "platform/xml/XmlHelpers.h"

namespace vornel {

namespace {

// The associations the binary record keeps, in their stored order.
constexpr std::array<std::string_view, 3> kStoredAssociations = {CDocumentSettings::kImagesPath,
                                                                 CDocumentSettings::kPdfRendition,
                                                                 CDocumentSettings::kHtmlTable};

// Where a new document places its metadata texts (tenths of a millimetre).
struct Placement {
  CDocumentSettings::TextIndex text;
  int32_t x;
  int32_t y;
};
constexpr std::array<Placement, 5> kDefaultPlacements = {{{CDocumentSettings::kTitle, 200, 200},
                                                          {CDocumentSettings::kAuthor, 200, 100},
                                                          {CDocumentSettings::kSource, 200, 300},
                                                          {CDocumentSettings::kCopyright, 200, 400},
                                                          {CDocumentSettings::kTranscriber, 200, 500}}};

// The binary record keeps neither the small font nor the fingering font.
constexpr std::array<size_t, 2> kUnstoredFonts = {kFontSmall, kFontFingerings};

// Two fonts that draw alike: the zoom of the last drawing and the block laid into aside.
bool SameLook(const dfLogFont& a, const dfLogFont& b) {
  return a.logFont == b.logFont && a.pointSize == b.pointSize && a.zoomScale == b.zoomScale && a.color == b.color &&
         a.microTuning == b.microTuning && a.staveAdjust == b.staveAdjust;
}

}  // namespace

// The texts are created in kTextDescriptors order, so the placements can only be applied after the
// loop has made them.
CDocumentSettings::CDocumentSettings() {
  editTexts[kEditAuthor] = "Anonymous";
  editTexts[kEditTitle] = "Untitled";
  for (const std::string_view descriptor : kTextDescriptors) texts.push_back(std::make_unique<CTrackText>(descriptor));
  for (const Placement& p : kDefaultPlacements) {
    Text(p.text).x = p.x;
    Text(p.text).y = p.y;
  }
}

// find is used rather than operator[], so a lookup never inserts a key; an unknown type gives an
// empty string.
std::string CDocumentSettings::Association(std::string_view type) const {
  const auto found = associations.find(std::string(type));
  return found != associations.end() ? found->second : std::string();
}

// Only the first kStoredTextCount texts are written, and each of the three associations is always
// written, as an empty string when absent, so Load can read a fixed layout.
void CDocumentSettings::Store(ArchiveWriter& ar) const {
  for (size_t i = 0; i < kStoredTextCount; ++i) texts.at(i)->Store(ar);
  pageSettings.Store(ar);
  midiExport.Store(ar);
  titlePage.Store(ar);
  for (const std::string_view type : kStoredAssociations) ar.WriteText(Association(type));
}

// A default-constructed instance is the baseline. The system titles count as lost when they hold
// text or their font differs from the default. Any other non-empty association, and either
// unstored font that differs from its default, is listed too.
std::vector<std::string> CDocumentSettings::BinaryRecordLosses() const {
  const CDocumentSettings fresh;
  std::vector<std::string> lost;
  const CTrackText& titles = Text(kSystemTitles);
  if (!titles.text.empty() || !SameLook(titles.font, fresh.Text(kSystemTitles).font)) lost.emplace_back("the system titles");
  for (const auto& [type, path] : associations) {
    if (!path.empty() && std::find(kStoredAssociations.begin(), kStoredAssociations.end(), type) == kStoredAssociations.end()) {
      lost.push_back("the \"" + type + "\" association");
    }
  }
  for (const size_t font : kUnstoredFonts) {
    if (!SameLook(pageSettings.DocumentFont(font), fresh.pageSettings.DocumentFont(font))) {
      lost.push_back("the \"" + std::string(kDocumentFontRoles[font]) + "\" font");
    }
  }
  return lost;
}

// Must read exactly what Store writes, in the same order. Archives too old for an association
// field leave that map entry as it was.
void CDocumentSettings::Load(ArchiveReader& ar) {
  for (size_t i = 0; i < kStoredTextCount; ++i) texts.at(i)->Load(ar);
  pageSettings.Load(ar);
  midiExport.Load(ar);
  titlePage.Load(ar);
  if (ar.VersionAbove("6.57")) associations[std::string(kImagesPath)] = ar.ReadText();
  if (ar.VersionAtLeast("9.27")) {
    associations[std::string(kPdfRendition)] = ar.ReadText();
    associations[std::string(kHtmlTable)] = ar.ReadText();
  }
}

// The metadata texts go inside "identity", marked with a target attribute of "meta-data".
tinyxml2::XMLElement* CDocumentSettings::WriteIdentityXml(tinyxml2::XMLDocument& doc) const {
  tinyxml2::XMLElement* identity = doc.NewElement("identity");
  tinyxml2::XMLElement* metadata = texts.WriteXml(doc);
  SetTextAttribute(metadata, "target", "meta-data");
  identity->InsertEndChild(metadata);
  return identity;
}

// ReadXml expects these children in exactly this order.
tinyxml2::XMLElement* CDocumentSettings::WriteXml(tinyxml2::XMLDocument& doc) {
  tinyxml2::XMLElement* element = doc.NewElement("document-settings");
  element->InsertEndChild(WriteIdentityXml(doc));
  element->InsertEndChild(pageSettings.WriteXml(doc));
  element->InsertEndChild(titlePage.WriteXml(doc));
  element->InsertEndChild(WriteAssociationsXml(doc));
  element->InsertEndChild(texts.WriteFontsXml(doc, "metadata-fonts"));
  return element;
}

// Unlike WriteXml, leaves out the page settings and the fonts and uses the title page's metadata
// form.
tinyxml2::XMLElement* CDocumentSettings::WriteMetadataXml(tinyxml2::XMLDocument& doc) const {
  tinyxml2::XMLElement* element = doc.NewElement("document-settings");
  element->InsertEndChild(WriteIdentityXml(doc));
  element->InsertEndChild(titlePage.WriteMetadataXml(doc));
  element->InsertEndChild(WriteAssociationsXml(doc));
  return element;
}

// Each reader returns the element after the one it consumed, so the calls chain in write order;
// the result is whatever follows "document-settings".
const tinyxml2::XMLElement* CDocumentSettings::ReadXml(const tinyxml2::XMLElement* element) {
  element = ExpectChildElement(element, "document-settings");
  const tinyxml2::XMLElement* identity = ExpectChildElement(element->FirstChild(), "identity");
  texts.ReadXml(identity->FirstChildElement());
  // Page settings start at the sibling right after "identity".
  const tinyxml2::XMLElement* next = pageSettings.ReadXml(identity->NextSiblingElement());
  next = titlePage.ReadXml(next);
  next = ReadAssociationsXml(ExpectChildElement(next, "associations"));
  texts.ReadFontsXml(next);
  return element->NextSiblingElement();
}

tinyxml2::XMLElement* CDocumentSettings::WriteAssociationsXml(tinyxml2::XMLDocument& doc) const {
  tinyxml2::XMLElement* element = doc.NewElement("associations");
  SetIntAttribute(element, "count", static_cast<int32_t>(associations.size()));
  for (const auto& [type, path] : associations) {
    // The path is split so that the file name becomes the element text and the folder the
    // "root-path" attribute; ReadAssociationsXml joins them back.
    const SplitPath split = SplitStoredPath(path);
    tinyxml2::XMLElement* association = AddTextElement(doc, "association", split.name);
    SetTextAttribute(association, "type", type);
    SetTextAttribute(association, "root-path", split.folder);
    element->InsertEndChild(association);
  }
  return element;
}

const tinyxml2::XMLElement* CDocumentSettings::ReadAssociationsXml(const tinyxml2::XMLElement* element) {
  element = ExpectChildElement(element, "associations");
  int32_t count = ReadIntAttribute(element, "count");
  // A count of 0 is read as 3, the number of associations the binary record keeps.
  if (count == 0) count = 3;
  const tinyxml2::XMLElement* child = element->FirstChildElement();
  // Stops at count or when the children run out, whichever comes first; a repeated type overwrites
  // the earlier entry.
  for (int32_t i = 0; i < count && child != nullptr; ++i, child = child->NextSiblingElement()) {
    // The folder counts even without a file name: an association may name a folder, and a
    // folder written without its file must not come back empty.
    associations[ReadTextAttribute(child, "type")] = ReadTextAttribute(child, "root-path") + ElementText(child);
  }
  // Receives the first child the loop did not read, if any.
  NoteChildrenLeftOut(element, child, "association");
  return element->NextSiblingElement();
}

// Besides emptying every text, this also turns the linear mode off.
void CDocumentSettings::ClearTexts() {
  for (std::string& text : editTexts) text.clear();
  texts.ClearTexts();
  titlePage.texts.ClearTexts();
  linearMode = 0;
}

void CDocumentSettings::SetUpNewTitlePage() {
  titlePage.SetTitlePageFonts();
  TitlePagePrintChanged(0);
}

// For title and author, the title-page text takes the book's text unless it already matches or
// holds its own non-empty text that differs from the old book value. With old "Untitled", title
// page "Untitled" and book "Suite", it becomes "Suite"; a title page reading "Sonata" is kept.
bool CDocumentSettings::TitlePageFollowsBook(std::string_view oldTitle, std::string_view oldAuthor) {
  bool changed = false;
  for (const auto& [from, to, old] : {std::tuple{kTitle, CTitlePage::kTitle, oldTitle},
                                      std::tuple{kAuthor, CTitlePage::kAuthor, oldAuthor}}) {
    std::string& own = titlePage.Text(to).text;
    const std::string& book = Text(from).text;
    if (own == book || (!own.empty() && own != old)) continue;
    own = book;
    changed = true;
  }
  return changed;
}

// Acts only when bit 0 of printTitlepage has just gone from clear to set. Passing the current book
// texts as the old values fills empty title-page texts and keeps any that differ.
void CDocumentSettings::TitlePagePrintChanged(int32_t previousWord) {
  if ((previousWord & 1) != 0 || (titlePage.printTitlepage & 1) == 0) return;
  const std::string& title = Text(kTitle).text;
  const std::string& author = Text(kAuthor).text;
  TitlePageFollowsBook(title, author);
}

void CDocumentSettings::CopyFormatFrom(const CDocumentSettings& other) {
  texts.CopyFormatFrom(other.texts);
  titlePage.texts.CopyFormatFrom(other.titlePage.texts);
  titlePage.frameStyle = other.titlePage.frameStyle;
  titlePage.columns = other.titlePage.columns;
  titlePage.sectionPosition = other.titlePage.sectionPosition;
  const int32_t previousWord = titlePage.printTitlepage;
  // Only bit 0 is taken from the other settings; the remaining bits of this word are kept.
  titlePage.printTitlepage = (titlePage.printTitlepage & ~1) | (other.titlePage.printTitlepage & 1);
  TitlePagePrintChanged(previousWord);
  pageSettings.CopySettings(other.pageSettings);
}

// Paper width divided by the cursor width, with a divisor and a result of at least 1; a width of
// 2100 with cursorWidth 30 gives 70 steps.
int32_t CDocumentSettings::GetCursorStepsPerPage() const {
  const int64_t width = pageSettings.PaperSizeTenths().cx;
  return static_cast<int32_t>(std::max<int64_t>(1, width / std::max<uint32_t>(pageSettings.cursorWidth, 1)));
}

}  // namespace vornel
