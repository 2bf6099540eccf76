/*
 * Holds one section: its systems of instrument lines, the instrument definitions that those lines
 * point to, the section's texts and accessories, and its settings. After a binary or XML read, the
 * Bind* methods check that every system holds one line per definition. They tie lines and staves
 * to their definitions, make every system-break chord share one object, and hold active indexes
 * within their lists; only then is the section recalculated. The paging queries use the laid-out
 * page starts when there are any and stavesPerPage otherwise. BinaryRecordLosses lists what the
 * binary form would drop.
 */
#include "model/events/CMetaEvent.h"
#include "model/score/CSystemArray.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "model/FieldTable.h"
#include "model/OwnedArrayRecords.h"
#include "model/StoredPath.h"
#include "model/undo/SystemsSnapshot.h"
#include "platform/BuildBudget.h"
#include "platform/UserPrompts.h"
#include "platform/archive/ArchiveReader.h"
#include "platform/archive/ArchiveWriter.h"
#include "platform/text/TextEdits.h"
#include "platform/xml/XmlHelpers.h"
#include "platform/xml/XmlSink.h"

namespace vornel {

namespace {

// The same order as the texts list, which the constructors fill from this table, so texts.at(t)
// carries descriptor t.
constexpr std::array<std::string_view, CSystemArray::kTextCount> kTextDescriptors = {
    "section-name", "section-author", "section-comments", "end-text"};
// Paired index for index with the texts in WriteSectionFontsXml.
constexpr std::array<std::string_view, CSystemArray::kTextCount> kFontDescriptors = {
    "section-titles", "section-authors", "section-comments", "section-end-texts"};

using Y = CSystemArray;

constexpr const char* kLayout = "section-layout";
constexpr const char* kMidi = "midi-options";
constexpr const char* kSignature = "signature";  // inside the section settings
constexpr const char* kTempo = "tempo";          // after the signature

// The section's own settings, each on its element of the XML form. That form writes the
// repeats as a switch (1 for any number) and reads it as one (another number is noted).
constexpr Field<Y> kFields[] = {
    {"numerator", &Y::numerator, kSignature, "numerator", XmlRead::kValue, 0, {1, CMetaEvent::kMostBeats}},
    {"denominator", &Y::denominator, kSignature, "denominator", XmlRead::kValue, 0, {1, CMetaEvent::kMostBeatType}},
    {"tempo", &Y::tempo, kTempo, "tempo"},
    {"movement", &Y::movement, kTempo, "movement"},
    {"horizontalCursor", &Y::horizontalCursor, kLayout, "horizontal-cursor"},
    {"captionPosition", &Y::captionPosition, kLayout, "caption-position"},
    {"barOffset", &Y::barOffset, kLayout, "bar-offset", XmlRead::kValue, 0, {0, 9999}},
    {"flags", &Y::flags, kLayout, "page-break"},
    // Staves per page divide the page: at least one, and no more than any page could hold (the
    // page layout walks its slots).
    {"stavesPerPage", &Y::stavesPerPage, kLayout, "staves-per-page", XmlRead::kValue, 0, {1, 1000}},
    {"leftOffset", &Y::leftOffset, kLayout, "left-offset"},
    {"midiFilePath", &Y::midiFilePath, kMidi, "file-path"},
    {"repeats", &Y::repeats, kMidi, "repeats", XmlRead::kSwitch, kWrittenByRecord},
    {"activeSystem", &Y::activeSystem, nullptr, "active-system"},
};

// The attributes of the XML form's elements in the order it writes them, where it is not the
// table's; the section's index is its place in the list, and the movement's name stands beside
// its number.
constexpr const char* kIndexAttribute = "index";
constexpr const char* kMovementNameAttribute = "movement-name";
// The order attributes are written in where it differs from kFields. The OwnAttribute entries mark
// where the writer's callbacks put the index and the movement's name.
const XmlGroup<Y> kXmlGroups[] = {
    {nullptr, {&Y::activeSystem, OwnAttribute{kIndexAttribute}}},
    {kLayout,
     {&Y::flags, &Y::barOffset, &Y::leftOffset, &Y::horizontalCursor, &Y::captionPosition, &Y::stavesPerPage}},
    {kMidi, {&Y::repeats, &Y::midiFilePath}},
    {kTempo, {&Y::movement, OwnAttribute{kMovementNameAttribute}, &Y::tempo}},
};

// The settings at the end of the binary record, in stored order, each run with the files that
// hold it.
const RecordPart<Y> kRecord[] = {
    {{}, {&Y::denominator, &Y::numerator, &Y::tempo, &Y::movement, &Y::horizontalCursor, &Y::captionPosition}},
    {{"7.3"}, {&Y::stavesPerPage}},
    {{"7.35"}, {&Y::leftOffset}},
    {{"7.36"}, {&Y::barOffset}},
    {{"7.9"}, {&Y::activeSystem}},
    {{"8.3"}, {&Y::repeats}},
    {{"9.22", kOnlyAbove}, {&Y::midiFilePath}},
    {{"9.6.5.7", kOnlyAbove}, {&Y::flags}},
};

}  // namespace

FieldTable<CSystemArray> CSystemArray::Fields() { return kFields; }

XmlGroupTable<CSystemArray> CSystemArray::XmlGroups() { return kXmlGroups; }

// A new section has four texts, the new title, one definition with one stave, the shared break
// chord and kNewSystemCount appended systems.
CSystemArray::CSystemArray() : couplets("couplets"), rtfComments("rtf-comments") {
  for (const std::string_view descriptor : kTextDescriptors) texts.push_back(std::make_unique<CTrackText>(descriptor));
  Title().text = std::string(kNewTitle);
  auto definition = std::make_unique<CInstrumentDlg>();
  definition->EnsureStave();
  definitions.push_back(std::move(definition));
  systemBreak_ = std::make_shared<nChord>(kSystemBreakStatus);
  for (size_t i = 0; i < kNewSystemCount; ++i) NewSystem(kAppend);
  // Numbered as every section read from a file is, so a new one stores what it reads back as.
  NumberBars(0);
}

// Builds only the texts and the break chord. The systems and definitions come from elsewhere, with
// `held` kept in systemsOnly.
CSystemArray::CSystemArray(std::unique_ptr<SystemsSnapshot> held)
    : couplets("couplets"), rtfComments("rtf-comments"), systemsOnly(std::move(held)) {
  for (const std::string_view descriptor : kTextDescriptors) texts.push_back(std::make_unique<CTrackText>(descriptor));
  systemBreak_ = std::make_shared<nChord>(kSystemBreakStatus);
}

CSystemArray::~CSystemArray() {
  systems.clear();  // the lines before the definitions they point to
}

std::string_view CSystemArray::MovementName(int32_t m) {
  // Negative or too-large numbers give an empty name. For example, -1 gives "".
  return m >= 0 && static_cast<size_t>(m) < kMovementNames.size() ? kMovementNames[static_cast<size_t>(m)]
                                                                    : std::string_view();
}

int32_t CSystemArray::SystemsOnAPage() const {
  // Laid out pages all hold as many as the first (the last may hold fewer).
  if (pageStarts.size() >= 2 && pageStarts[1] > pageStarts[0]) {
    return static_cast<int32_t>(std::min<size_t>(pageStarts[1] - pageStarts[0], INT32_MAX));
  }
  return std::max(stavesPerPage, 1);
}

size_t CSystemArray::PageCount() const {
  if (!pageStarts.empty()) return pageStarts.size();
  const size_t perPage = static_cast<size_t>(SystemsOnAPage());
  // Rounds up, with at least one page. For example, 10 systems at 4 per page give (10 + 3) / 4 = 3
  // pages, and no systems give 1 page.
  return std::max<size_t>(1, (systems.size() + perPage - 1) / perPage);
}

size_t CSystemArray::PageOfSystem(size_t system) const {
  if (pageStarts.empty()) return system / static_cast<size_t>(SystemsOnAPage());
  // upper_bound finds the first page that starts after `system`, and the page before it holds the
  // system. With starts {0, 4, 8}, system 5 finds 8 at position 2 and lands on page 1. Without
  // starts, 5 / 4 is also page 1.
  const auto after = std::upper_bound(pageStarts.begin(), pageStarts.end(), system);
  return after == pageStarts.begin() ? 0 : static_cast<size_t>(after - pageStarts.begin()) - 1;
}

size_t CSystemArray::FirstSystemOfPage(size_t page) const {
  if (pageStarts.empty()) return page * static_cast<size_t>(SystemsOnAPage());
  // A page past the last starts where the systems end.
  return page < pageStarts.size() ? pageStarts[page] : systems.size();
}

size_t CSystemArray::SystemsOnPage(size_t page) const {
  if (pageStarts.empty()) return static_cast<size_t>(SystemsOnAPage());
  if (page >= pageStarts.size()) return 0;
  // With starts {0, 4, 8} and 10 systems, page 2 ends at 10 and holds 2 systems. Page 3 is past
  // the last page and holds 0.
  const size_t end = page + 1 < pageStarts.size() ? pageStarts[page + 1] : systems.size();
  return end > pageStarts[page] ? end - pageStarts[page] : 0;
}

size_t CSystemArray::ActiveInstrumentIndex() const {
  const int32_t i = ActiveSystem()->activeInstrument;
  // A negative active instrument throws here, before it could be turned into an index.
  if (i < 0) throw std::out_of_range("no active instrument line");
  return static_cast<size_t>(i);
}

CInstrument* CSystemArray::ActiveLine() const { return ActiveSystem()->Line(ActiveInstrumentIndex()); }

CInstrumentDlg* CSystemArray::ActiveDefinition() const { return definitions.at(ActiveInstrumentIndex()); }

// ---------------------------------------------------------------------------------------------
// Binding lines to definitions

void CSystemArray::CheckLineCount(const CStaveArray& system) const {
  // Every system must hold one line per definition, because line j is bound to definition j. For
  // example, 3 lines with 2 definitions throws std::out_of_range.
  if (system.lines.size() != definitions.size()) {
    throw std::out_of_range("a system holds " + std::to_string(system.lines.size()) + " instrument lines for " +
                            std::to_string(definitions.size()) + " instruments");
  }
}

void CSystemArray::CheckLineCounts() const {
  for (const auto& system : systems.items()) {
    if (system != nullptr) CheckLineCount(*system);
  }
}

void CSystemArray::AdoptSystemBreaks() {
  for (const auto& system : systems.items()) AdoptSystemBreaks(*system);
}

void CSystemArray::AdoptSystemBreaks(CStaveArray& system) {
  for (const auto& line : system.lines.items()) {
    for (nChordArray* voice : line->Voices()) {
      // The voice is rebuilt once: taking each break out and putting the shared one in its
      // place would move the rest of the voice for every break.
      std::vector<nChordArray::Handle> events(voice->begin(), voice->end());
      bool adopted = false;
      for (nChordArray::Handle& event : events) {
        if (event == nullptr || event == systemBreak_ || !(*event == *systemBreak_)) continue;
        event = systemBreak_;
        adopted = true;
      }
      if (!adopted) continue;
      // The voice is emptied and refilled with the same handles, now pointing at the shared break.
      voice->DeleteChords();
      for (nChordArray::Handle& event : events) voice->push_back(std::move(event));
    }
  }
}

namespace {

// An index held to the list it points into; one a reading finds outside it is noted as held.
int32_t Within(const char* setting, int32_t value, size_t count) {
  // The range is 0 to count - 1, and an empty list is held to 0. A value of 7 in a list of 3
  // becomes 2 and is noted. The count is capped at INT32_MAX before the conversion.
  return HeldInRange<int32_t>(setting, value, 0, count == 0 ? 0 : static_cast<int32_t>(std::min<size_t>(count, INT32_MAX)) - 1);
}

void ClampActiveIndexes(CStaveArray& system) {
  system.activeInstrument = Within("active-instrument", system.activeInstrument, system.lines.size());
  for (const auto& line : system.lines.items()) {
    // Each line's active stave is held within that line's own staves.
    line->activeStave = Within("active", line->activeStave, line->staves.size());
  }
}

}  // namespace

void CSystemArray::ClampActiveIndexes() {
  activeSystem = Within("active-system", activeSystem, systems.size());
  for (const auto& system : systems.items()) vornel::ClampActiveIndexes(*system);
}

void CSystemArray::BindLinesAfterXml() {
  // The counts are checked first, so that Line(j) below exists for every definition index j.
  CheckLineCounts();
  for (const auto& system : systems.items()) {
    for (size_t j = 0; j < definitions.size(); ++j) system->Line(j)->AttachDefinition(*definitions.at(j));
  }
  AdoptSystemBreaks();
  ClampActiveIndexes();
}

const CInstrumentDlg* CSystemArray::LoneDefinitionSpaced() const {
  if (definitions.size() != 1) return nullptr;
  const CInstrumentDlg& only = *definitions.at(0);
  // Only a single definition that does not show both voices and has exactly one stave qualifies.
  if (only.voicesShownPage == CClef::kBothVoices || only.staves.size() != 1) return nullptr;
  return &only;
}

bool CSystemArray::ApplyLoneDefinitionSpacing() {
  if (LoneDefinitionSpaced() == nullptr) return false;
  CInstrumentDlg& only = *definitions.at(0);
  // The definition and its only stave both get a spacing of 1. BinaryRecordLosses reports a stave
  // whose space differs from this value.
  only.spacingBelowPage = 1;
  only.staves.at(0)->spaceBelow = 1;
  return true;
}

// `normalise` is false for exact copies. A binary read takes its staves' settings from the
// definitions, whereas the XML path attaches definitions instead.
void CSystemArray::BindLinesAfterArchive(bool normalise) {
  CheckLineCounts();
  TakeDefinitionStaves(normalise);
  AdoptSystemBreaks();
  ClampActiveIndexes();
}

void CSystemArray::TakeDefinitionStaves(bool normalise) {
  if (normalise) ApplyLoneDefinitionSpacing();
  for (const auto& system : systems.items()) TakeDefinitionStaves(*system);
}

void CSystemArray::TakeDefinitionStaves(CStaveArray& system) {
  for (size_t j = 0; j < definitions.size(); ++j) {
    CInstrumentDlg& definition = *definitions.at(j);
    CInstrument& line = *system.Line(j);
    line.definition = &definition;
    for (size_t k = 0; k < line.staves.size(); ++k) {
      CClef* stave = line.staves.at(k);
      if (stave == nullptr) continue;
      // A line stave beyond the definition's staves adds a copy of that stave to the definition.
      // For example, a definition with 1 stave and a line with 2 staves gains a copy of the line's
      // second stave.
      if (k >= definition.staves.size()) definition.staves.push_back(std::make_unique<CClef>(*stave));
      CClef& definitionStave = *definition.staves.at(k);
      definitionStave.definition = &definition;
      definitionStave.tabInstrument = &definition.tabInstrument;
      definitionStave.clefRaise = definition.clefLine;
      // The definition stave's back pointers and clef raise are set first, so the line stave
      // copies settings that are already tied to its definition.
      stave->CopySettingsFrom(definitionStave);
    }
  }
}

void CSystemArray::AddDefinitionStaves(CStaveArray& system, ArchiveReader* ar) const {
  for (size_t j = 0; j < definitions.size(); ++j) {
    CInstrument& line = *system.Line(j);
    const CInstrumentDlg& definition = *definitions.at(j);
    // The reverse of TakeDefinitionStaves: a line gets copies of the definition staves it lacks. A
    // line with 1 stave under a definition with 3 gains copies of the definition's staves 1 and 2.
    for (size_t k = line.staves.size(); k < definition.staves.size(); ++k) {
      // A copy that takes no byte of the file.
      if (ar != nullptr) ar->ChargeBuilt(ArchiveReader::BuildWeight<CClef>());
      line.staves.push_back(std::make_unique<CClef>(*definition.staves.at(k)));
    }
  }
}

// The same steps as a binary read, for one system. The counts are checked first, and the staves
// the line lacks are added last.
void CSystemArray::BindCopiedSystem(CStaveArray& system) {
  CheckLineCount(system);
  TakeDefinitionStaves(system);
  AdoptSystemBreaks(system);
  vornel::ClampActiveIndexes(system);
  AddDefinitionStaves(system, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Binary form

void CSystemArray::Store(ArchiveWriter& ar) const {
  // The bar numbers edits left owed are computed state, given before they are written.
  const_cast<CSystemArray*>(this)->NumberOwedBars();
  const std::string& version = ar.Version();
  // Systems come before definitions in the file, so their lines can be bound only after both have
  // been read. Load follows this order exactly.
  ar.WriteObjectArray(systems.items());
  Title().Store(ar);
  key.Store(ar);
  ar.WriteObjectArray(definitions.items());
  couplets.Store(ar);
  captionPicture.Store(ar);
  if (VersionAbove(version, "6.2")) Comments().Store(ar);
  if (VersionAbove(version, "6.51")) EndText().Store(ar);
  if (VersionAbove(version, "6.55")) facsimiles.Store(ar);
  if (VersionAtLeast(version, "7.4")) Author().Store(ar);
  if (VersionAbove(version, "9.6.5.7")) rtfComments.Store(ar);
  StoreRecord(ar, *this, kRecord);
}

namespace {

// `one` for a single loss, else `many` with its "#" replaced by the count.
std::string CountedLoss(size_t count, std::string_view one, std::string_view many) {
  if (count == 1) return std::string(one);
  std::string text(many);
  // Every plural form passed here holds one "#". For example, 3 with "the short names of #
  // instruments" gives "the short names of 3 instruments".
  text.replace(text.find('#'), 1, std::to_string(count));
  return text;
}

}  // namespace

std::vector<std::string> CSystemArray::BinaryRecordLosses() const {
  std::vector<std::string> lost;
  // A binary read sets the lone stave's space below to 1 (ApplyLoneDefinitionSpacing), so any
  // other value would not survive a save and reload.
  if (const CInstrumentDlg* lone = LoneDefinitionSpaced(); lone != nullptr && lone->staves.at(0)->spaceBelow != 1) {
    lost.emplace_back("the space below the staff");
  }
  size_t shortNames = 0;
  size_t hidden = 0;
  size_t beamModes = 0;
  size_t acrossLine = 0;
  for (const auto& definition : definitions.items()) {
    shortNames += definition->shortName.empty() ? 0 : 1;
    hidden += definition->visible == 0 ? 1 : 0;
    beamModes += definition->beamMode != 0 ? 1 : 0;
    acrossLine += definition->tabAcrossLine != 0 ? 1 : 0;
  }
  // One line of text per kind of definition setting that the binary record drops, given only when
  // the count is non-zero.
  const std::pair<size_t, std::pair<std::string_view, std::string_view>> counted[] = {
      {shortNames, {"the short name of an instrument", "the short names of # instruments"}},
      {hidden, {"the hiding of an instrument", "the hiding of # instruments"}},
      {beamModes, {"the beaming of an instrument", "the beaming of # instruments"}},
      {acrossLine, {"the tablature across the line of an instrument", "the tablature across the line of # instruments"}},
  };
  for (const auto& [count, forms] : counted) {
    if (count != 0) lost.push_back(CountedLoss(count, forms.first, forms.second));
  }
  if (const size_t respelled = NotesRespelledByBinaryRecord(); respelled != 0) {
    lost.push_back(CountedLoss(respelled, "the spelling of a note", "the spelling of # notes"));
  }
  return lost;
}

size_t CSystemArray::NotesRespelledByBinaryRecord() const {
  // The record keeps a note's pitch, step and spelling marks but not its name: reading it back
  // spells each line's first voice in the section's key again, as below, and leaves the notes
  // of the other voice unnamed.
  size_t respelled = 0;
  for (const auto& system : systems.items()) {
    if (system == nullptr) continue;
    for (const auto& line : system->lines.items()) {
      if (line == nullptr) continue;
      // The first voice is respelled on a copy, and the notes are compared index by index. Each
      // note whose name changes counts once.
      nChordArray spelled(line->firstVoice);
      spelled.RespellInKey(key);
      for (size_t i = 0; i < spelled.size() && i < line->firstVoice.size(); ++i) {
        const nChord* before = line->firstVoice.at(i);
        const nChord* after = spelled.at(i);
        if (before == nullptr || after == nullptr || !before->IsChord()) continue;
        for (size_t n = 0; n < before->notes.size() && n < after->notes.size(); ++n) {
          if (before->notes.at(n) != nullptr && before->notes.at(n)->name != after->notes.at(n)->name) ++respelled;
        }
      }
      for (const auto& e : line->Voice(1)) {
        if (e == nullptr || !e->IsChord()) continue;
        // The other voice loses its names altogether, so every named note in it counts.
        for (const auto& note : e->notes) respelled += note != nullptr && note->name != 0 ? 1 : 0;
      }
    }
  }
  return respelled;
}

void CSystemArray::Load(ArchiveReader& ar) {
  // Both lists are emptied first, so the lists read from the file are the only ones the section
  // holds afterwards.
  systems.clear();
  definitions.clear();
  LoadArrayOfParts(ar, systems);
  Title().Load(ar);
  key.Load(ar);
  LoadArrayOfParts(ar, definitions);
  couplets.Load(ar);
  captionPicture.Load(ar);
  if (ar.VersionAbove("6.2")) Comments().Load(ar);
  if (ar.VersionAbove("6.51")) EndText().Load(ar);
  if (ar.VersionAbove("6.55")) facsimiles.Load(ar);
  if (ar.VersionAtLeast("7.4")) Author().Load(ar);
  if (ar.VersionAbove("9.6.5.7")) rtfComments.Load(ar);

  LoadRecord(ar, *this, kRecord, ar);
  // The settings read from the record are held to the ranges kFields gives, for example a
  // numerator of 1 to CMetaEvent::kMostBeats.
  HoldFieldsInRange<Y>(kFields, *this);

  if (ar.VersionBelow("9.7.3.1")) leftOffset = 0;
  if (ar.VersionAbove("9.7.4.0") && ar.VersionAtMost("9.7.5.0") && denominator == 2 && ((tempo >> 24) & 0xFF) == 0) {
    tempo |= 0x1000;
  }
  excluded = (flags & kExcludedFromContents) ? 1 : 0;
  // A tempo below 30 becomes 120, except in an exact copy, which keeps what its original stored.
  if (tempo < 30 && !ar.ExactCopy()) tempo = 120;

  BindLinesAfterArchive(!ar.ExactCopy());
  // The staves each line lacks are added only after binding, and each added stave is charged to
  // this reader's build budget.
  definitions.LinkAll();
  for (const auto& system : systems.items()) AddDefinitionStaves(*system, &ar);
  // An exact copy takes the computed state of its original instead (CopySection): re-barring
  // here would remake bar lines and bits that the original holds as they are.
  if (ar.ExactCopy()) return;
  try {
    RecalculateSection(VoiceAlignment::kAsTheyStand);
  } catch (const BuildBudgetExceeded&) {
    throw;
  } catch (const std::exception&) {
    Prompts().ShowMessage("Error setting instruments", MessageKind::kError);
    numerator = 2;
    denominator = 2;
  }
}

// ---------------------------------------------------------------------------------------------
// XML form

tinyxml2::XMLElement* CSystemArray::WriteTextsXml(tinyxml2::XMLDocument& doc) const {
  tinyxml2::XMLElement* element = doc.NewElement("section-texts");
  SetIntAttribute(element, "count", kTextCount);
  // The reader trims the title's ends; it is written as it will be read.
  CTrackText title = Title();
  title.text = std::string(TrimBlanks(title.text));
  element->InsertEndChild(title.WriteXml(doc));
  // The texts are written in title, author, comments, end-text order, which is the order
  // ReadXmlHead reads them back by position.
  for (const size_t t : {kAuthor, kComments, kEndText}) element->InsertEndChild(texts.at(t)->WriteXml(doc));
  return element;
}

tinyxml2::XMLElement* CSystemArray::WriteSettingsXml(tinyxml2::XMLDocument& doc) const {
  tinyxml2::XMLElement* element = doc.NewElement("section-settings");
  tinyxml2::XMLElement* signature = doc.NewElement(kSignature);
  WriteGroup(signature, *this, kSignature);
  element->InsertEndChild(signature);
  tinyxml2::XMLElement* tempoElement = doc.NewElement(kTempo);
  // The movement's name is written beside its number where the OwnAttribute slot stands, so the
  // tempo element carries both.
  WriteGroup(tempoElement, *this, kTempo, [&](const char*) {
    SetTextAttribute(tempoElement, kMovementNameAttribute, MovementName(movement));
  });
  element->InsertEndChild(tempoElement);
  element->InsertEndChild(key.WriteXml(doc));
  return element;
}

tinyxml2::XMLElement* CSystemArray::WriteXml(tinyxml2::XMLDocument& doc, std::optional<int32_t> position) const {
  return BuildXmlElement(doc, [&](XmlSink& out) { WriteXml(out, position); });
}

void CSystemArray::WriteXml(XmlSink& out, std::optional<int32_t> position, SystemsWritten written) const {
  // The bar numbers edits left owed are computed state, given before they are written.
  const_cast<CSystemArray*>(this)->NumberOwedBars();
  tinyxml2::XMLDocument& doc = out.Document();
  out.Open("section");
  WriteGroup(out, *this, nullptr, [&](const char*) {
    if (position) out.Int(kIndexAttribute, *position);
  });

  out.Element(WriteTextsXml(doc));

  out.Open(kLayout);
  WriteGroup(out, *this, kLayout);
  out.Close();

  out.Open(kMidi);
  WriteGroup(out, *this, kMidi,
                [&](const char* attribute) { out.Int(attribute, repeats != 0 ? 1 : 0); });
  out.Close();

  out.Element(WriteSettingsXml(doc));
  definitions.WriteXml(out);

  out.Open("accessories");
  out.Element(couplets.WriteXml(doc, "couplets"));
  out.Element(captionPicture.WriteXml(doc));
  out.Element(Comments().WriteXml(doc));
  out.Element(EndText().WriteXml(doc));
  out.Element(facsimiles.WriteXml(doc));
  out.Element(rtfComments.WriteXml(doc, "rtf-comments"));
  out.Close();

  // The systems one at a time: a printing sink never holds more than one system's text.
  out.Open("systems");
  // "count" is written even when the systems themselves are not, so the element still says how
  // many systems the section holds.
  out.Int("count", static_cast<int32_t>(systems.size()));
  int32_t i = 0;
  if (written == SystemsWritten::kWhole) {
    for (const auto& system : systems.items()) system->WriteXml(out, i++);
  }
  out.Close();
  out.Close();
}

const tinyxml2::XMLElement* CSystemArray::ReadXml(const tinyxml2::XMLElement* element) {
  if (element == nullptr) return nullptr;
  // The head clears the systems and reads the definitions, which binding in FinishXmlRead needs,
  // and returns the "systems" element.
  const tinyxml2::XMLElement* systemsElement = ReadXmlHead(element);
  const int32_t count = ReadIntAttribute(systemsElement, "count");
  const tinyxml2::XMLElement* child = systemsElement->FirstChildElement();
  // Unlike the head's readers, this loop steps to the next sibling itself. It stops at whichever
  // runs out first, "count" or the children.
  for (int32_t i = 0; i < count && child != nullptr; ++i, child = child->NextSiblingElement()) ReadSystemXml(child);
  NoteChildrenLeftOut(systemsElement, child, "system");
  FinishXmlRead();
  return element->NextSiblingElement();
}

void CSystemArray::ReadSystemXml(const tinyxml2::XMLElement* element) {
  auto system = std::make_unique<CStaveArray>();
  system->ReadXml(element);
  systems.push_back(std::move(system));
}

void CSystemArray::FinishXmlRead() {
  // Lines are bound before the section is recalculated, because recalculation works through the
  // lines' definitions.
  BindLinesAfterXml();
  RecalculateSection(VoiceAlignment::kAsTheyStand);
}

const tinyxml2::XMLElement* CSystemArray::ReadXmlHead(const tinyxml2::XMLElement* element) {
  systems.clear();
  ReadGroup<Y>(element, *this, kFields, nullptr);

  // Each element is found as the sibling after the one before, so a missing element leaves every
  // element after it unread, up to the instruments.
  const tinyxml2::XMLElement* sectionTexts = element->FirstChildElement();
  if (sectionTexts != nullptr) {
    const tinyxml2::XMLElement* text = sectionTexts->FirstChildElement();
    for (const size_t t : {kTitle, kAuthor, kComments, kEndText}) text = texts.at(t)->ReadXml(text);
    // The title's ends are trimmed, matching what WriteTextsXml writes.
    Title().text = std::string(TrimBlanks(Title().text));
  }

  const tinyxml2::XMLElement* layout = sectionTexts != nullptr ? sectionTexts->NextSiblingElement() : nullptr;
  if (layout != nullptr) {
    ReadGroup<Y>(layout, *this, kFields, kLayout);
    // `excluded` is derived from the flags on this path as well as in the binary Load.
    excluded = (flags & kExcludedFromContents) ? 1 : 0;
  }

  const tinyxml2::XMLElement* midi = layout != nullptr ? layout->NextSiblingElement() : nullptr;
  if (midi != nullptr) {
    ReadGroup<Y>(midi, *this, kFields, kMidi);
  }

  const tinyxml2::XMLElement* settings = midi != nullptr ? midi->NextSiblingElement() : nullptr;
  if (settings != nullptr) {
    const tinyxml2::XMLElement* signature = settings->FirstChildElement();
    if (signature != nullptr) {
      ReadGroup<Y>(signature, *this, kFields, kSignature);
      if (const tinyxml2::XMLElement* tempoElement = signature->NextSiblingElement()) {
        ReadGroup<Y>(tempoElement, *this, kFields, kTempo);
        key.ReadXml(tempoElement->NextSiblingElement());
      }
    }
  }

  const tinyxml2::XMLElement* instruments = settings != nullptr ? settings->NextSiblingElement() : nullptr;
  definitions.clear();
  const tinyxml2::XMLElement* accessories = ExpectChildElement(definitions.ReadXml(instruments), "accessories");
  const tinyxml2::XMLElement* accessory = accessories->FirstChildElement();
  accessory = couplets.ReadXml(accessory);
  accessory = captionPicture.ReadXml(accessory);
  accessory = Comments().ReadXml(accessory);
  accessory = EndText().ReadXml(accessory);
  accessory = facsimiles.ReadXml(accessory);
  rtfComments.ReadXml(accessory);
  // The ranges are applied once, after every group has been read.
  HoldFieldsInRange<Y>(kFields, *this);

  return ExpectChildElement(accessories->NextSiblingElement(), "systems");
}

namespace {

// The time signature the section's music opens with: a change of time signature before the
// first chord that takes time in the first voice of the first system's first line; null where
// the music writes none there.
const CMetaEvent* OpeningTimeSignature(const CSystemArray& section) {
  // Null is returned when the section has no first system, line or event to look at.
  if (section.systems.empty() || section.systems.at(0) == nullptr || section.systems.at(0)->lines.empty()) return nullptr;
  const CInstrument* line = section.systems.at(0)->lines.at(0);
  if (line == nullptr) return nullptr;
  for (const auto& e : line->firstVoice) {
    if (e == nullptr) continue;
    if (e->IsMeterChange()) {
      const CMetaEvent* signature = e->metaEvents.Find(CMetaEvent::kTimeSignature);
      if (signature != nullptr && signature->cx > 0 && signature->cy > 0) return signature;
    }
    // The scan stops at the first chord with a mark other than kTimelessMark. For example, a meter
    // change of 3/4 before that chord is returned, while one after it is not.
    if (e->IsChord() && e->ChordMark() != nChord::kTimelessMark) break;
  }
  return nullptr;
}

}  // namespace

tinyxml2::XMLElement* CSystemArray::WriteMetadataXml(tinyxml2::XMLDocument& doc) const {
  tinyxml2::XMLElement* element = doc.NewElement("section");

  element->InsertEndChild(WriteTextsXml(doc));

  // The index names the meter as the music writes it; the section's own setting stands where
  // the music opens with none.
  tinyxml2::XMLElement* settings = WriteSettingsXml(doc);
  if (const CMetaEvent* opening = OpeningTimeSignature(*this)) {
    // Only the numerator and denominator attributes are replaced. The tempo and key written by
    // WriteSettingsXml stay as they are.
    if (tinyxml2::XMLElement* signature = settings->FirstChildElement(kSignature)) {
      SetIntAttribute(signature, "numerator", opening->cx);
      SetIntAttribute(signature, "denominator", opening->cy);
    }
  }
  element->InsertEndChild(settings);

  tinyxml2::XMLElement* instruments = doc.NewElement("instruments");
  SetIntAttribute(instruments, "count", static_cast<int32_t>(definitions.size()));
  for (const auto& definition : definitions.items()) {
    tinyxml2::XMLElement* instrument = AddTextElement(doc, "instrument", definition->nameText.text);
    SetTextAttribute(instrument, "family", CInstrumentDlg::FamilyName(definition->family));
    instruments->InsertEndChild(instrument);
  }
  element->InsertEndChild(instruments);

  element->InsertEndChild(facsimiles.WriteXml(doc));

  tinyxml2::XMLElement* midiFile = doc.NewElement("midi-file");
  // The stored path is split into its file name and its folder, each written as its own attribute.
  const SplitPath midiParts = SplitStoredPath(midiFilePath);
  SetTextAttribute(midiFile, "file-name", midiParts.name);
  SetTextAttribute(midiFile, "file-path", midiParts.folder);
  element->InsertEndChild(midiFile);
  return element;
}

// The static overload writes the same element from any set of fonts, without needing a section.
tinyxml2::XMLElement* CSystemArray::WriteSectionFontsXml(tinyxml2::XMLDocument& doc) const {
  std::array<dfLogFont, kTextCount> fonts;
  for (size_t t = 0; t < kTextCount; ++t) fonts[t] = texts.at(t)->font;
  return WriteSectionFontsXml(doc, fonts);
}

tinyxml2::XMLElement* CSystemArray::WriteSectionFontsXml(tinyxml2::XMLDocument& doc,
                                                         const std::array<dfLogFont, kTextCount>& fonts) {
  tinyxml2::XMLElement* element = doc.NewElement("section-fonts");
  SetIntAttribute(element, "count", kTextCount);
  for (size_t t = 0; t < kTextCount; ++t) {
    element->InsertEndChild(fonts[t].WriteXml(doc, "track-font", kFontDescriptors[t]));
  }
  return element;
}

uint32_t CSystemArray::TempoEventValue(uint32_t bpm) const {
  const uint32_t word = static_cast<uint32_t>(tempo);
  // The low 12 bits come from `bpm`, the top byte from the numerator's low byte, and bits 16 to 23
  // from the tempo word's top byte. For example, numerator 3, bpm 120 and a zero top byte give
  // 0x03000078.
  return ((word >> 8) & 0xFFFF0000u) | (static_cast<uint32_t>(numerator & 0xFF) << 24) | (bpm & 0xFFF);
}

}  // namespace vornel
