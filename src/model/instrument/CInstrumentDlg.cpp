/*
 * Holds one instrument definition's settings and staves, and moves them between the edit sheet's
 * working fields, the binary archive and an XML form. A table of fields drives copying, range
 * holding and both stored forms. The XML group table fixes the attribute order, and a versioned
 * record decides which options each binary version holds. Staves live in an owned array, and
 * LinkStaves must run after any change to it. Two gathered voices hold chord arrays that the
 * marker-based copy and delete work on by tick. CInstrumentArray writes and reads a list of
 * definitions and gives each one at least one stave.
 */
#include "model/instrument/CInstrumentDlg.h"

#include <algorithm>
#include <string_view>

#include "model/FieldTable.h"
#include "model/instrument/CInstrument.h"
#include "model/OwnedArrayRecords.h"
#include "platform/archive/ArchiveReader.h"
#include "platform/archive/ArchiveWriter.h"
#include "platform/xml/XmlHelpers.h"

namespace vornel {

namespace {

constexpr int32_t kBoldWeight = 700;
constexpr int32_t kNotationPointSize = 80;

// Indexed by the tablature's tabStyle; GetNotationName accepts only 0 to 3 and answers "Unknown"
// otherwise.
constexpr std::array<std::string_view, 4> kTabStyleNames = {"French tablature", "Italian tablature",
                                                             "Spanish/Modern tablature", "Mixed French tablature"};
// Indexed by the first stave's clefId, so clefId 2 gives "F clef".
constexpr std::array<std::string_view, 4> kClefNames = {"G8 clef", "G clef", "F clef", "C clef"};

// Any nonzero value becomes 0 and zero becomes 1, and the new value is stored and returned, so a
// switch holding 5 turns off rather than becoming 4.
int32_t Flip(int32_t& value) {
  value = value == 0 ? 1 : 0;
  return value;
}

using D = CInstrumentDlg;

constexpr const char* kOptions = "options";
// Serves both as the instrument element's visibility attribute and as hideOrnaments' name on the
// options element; the two never meet because they sit on different elements.
constexpr const char* kHiddenAttribute = "hidden";
constexpr XmlRead kSwitch = XmlRead::kSwitch;

// The stored settings: the family, visibility and short name on the XML form's own element, then
// the options. The XML form writes the visibility as "hidden" (1 for a hidden instrument), names
// the family's category beside it, and writes the short name, the beams and the tablature across
// the line only when they are set; the binary record keeps neither the visibility, the short
// name, the beams nor the tablature across the line.
constexpr Field<D> kFields[] = {
    {"family", &D::family, nullptr, "family"},
    {"visible", &D::visible, nullptr, kHiddenAttribute, XmlRead::kByRecord, kWrittenByRecord},
    {"shortName", &D::shortName, nullptr, "short-name", XmlRead::kValue, kWrittenWhenSet},
    {"showBarlines", &D::showBarlines, kOptions, "show-barlines", kSwitch},
    {"hideOrnaments", &D::hideOrnaments, kOptions, "hidden", kSwitch},
    {"closeSystems", &D::closeSystems, kOptions, "close-systems", kSwitch},
    {"slantedBeams", &D::slantedBeams, kOptions, "slanted-beams", kSwitch},
    {"longStems", &D::longStems, kOptions, "long-stems", kSwitch},
    {"notationOptions", &D::notationOptions, kOptions, "notation-options", kSwitch},
    {"beamMode", &D::beamMode, kOptions, "beam-mode", XmlRead::kValue, kWrittenWhenSet, {0, 2}},
    {"tabAcrossLine", &D::tabAcrossLine, kOptions, "tab-across-line", kSwitch, kWrittenWhenSet},
    {"notesStyle", &D::notesStyle, kOptions, "square-notes", kSwitch},
    {"clefLine", &D::clefLine, kOptions, "clef-line", XmlRead::kValue, 0, {-8, 8}},  // the sheet's range
};

// The attributes of the XML form's elements in the order it writes them; the family's category
// stands beside it.
const XmlGroup<D> kXmlGroups[] = {
    {nullptr, {&D::family, OwnAttribute{"category"}, &D::visible, &D::shortName}},
    {kOptions,
     {&D::showBarlines, &D::notesStyle, &D::hideOrnaments, &D::closeSystems, &D::slantedBeams, &D::longStems,
      &D::clefLine, &D::notationOptions, &D::beamMode, &D::tabAcrossLine}},
};

// The binary record keeps the family, a text that older files held the MIDI name in, then the
// options in runs, each with the first version that holds it.
const RecordPart<D> kOptionsRecord[] = {
    {{}, {&D::showBarlines, &D::notesStyle, &D::hideOrnaments, &D::notationOptions, &D::clefLine}},
    {{"7.4"}, {&D::closeSystems}},
    {{"8.4"}, {&D::slantedBeams}},
    {{"9.5"}, {&D::longStems}},
};

}  // namespace

FieldTable<CInstrumentDlg> CInstrumentDlg::Fields() { return kFields; }

XmlGroupTable<CInstrumentDlg> CInstrumentDlg::XmlGroups() { return kXmlGroups; }

// The name is set bold, and the notation font gets the default face and size.
CInstrumentDlg::CInstrumentDlg() {
  nameText.font.logFont.lfWeight = kBoldWeight;
  notationFont.SetFace(CNotationFont::kDefaultFace);
  notationFont.pointSize.cx = kNotationPointSize;
  // gatheredList holds raw pointers into this object's own gathered array, so each object has to
  // build its own list.
  ListGatheredVoices();
}

// The pointer list is built here rather than copied, because the other object's list points into
// its own storage; CopyFrom then copies settings and staves but not the gathered voices.
CInstrumentDlg::CInstrumentDlg(const CInstrumentDlg& other) : Persistent(other), editContext(other.editContext) {
  ListGatheredVoices();
  CopyFrom(other);
}

CInstrumentDlg::~CInstrumentDlg() = default;

void CInstrumentDlg::ListGatheredVoices() {
  // Starting from an empty list keeps a second call from adding the two pointers again.
  gatheredList = CVoicesArray();
  gatheredList.push_back(&gathered[0]);
  gatheredList.push_back(&gathered[1]);
}

// An index outside the table falls back to family 0, so kFamilyCount itself yields the name of
// family 0.
std::string_view CInstrumentDlg::FamilyName(uint32_t index) { return kFamilyNames[index < kFamilyCount ? index : 0]; }

// Unlike FamilyName, this also repairs the stored family by setting it to 0 when it is out of
// range.
std::string_view CInstrumentDlg::GetFamilyName() {
  if (family >= kFamilyCount) family = 0;
  return FamilyName(family);
}

// Sets the percussion family, the own-flags tablature style and a three-line tuning.
void CInstrumentDlg::MakePercussion() {
  family = kPercussionFamily;
  tabInstrument.tabStyle = CTabInstrument::kOwnFlags;
  tabInstrument.tuning.lines = 3;
  // The stave's clef is a glyph of the tablature face.
  tabInstrument.tabFont.logFont.lfFaceName = "Vornelfg";
}

// ---------------------------------------------------------------------------------------------
// Staves

void CInstrumentDlg::EnsureStave() {
  // Adds a default stave only when there are none; the relink still runs over any staves that
  // already exist.
  if (staves.empty()) staves.push_back(std::make_unique<CClef>(this));
  stavesCreated_ = true;
  LinkStaves();
}

// Refuses past kMaxStaves with nullptr; LinkStaves is not called, so the new stave's clefRaise
// keeps its own value until the next relink.
CClef* CInstrumentDlg::AddStave() {
  if (staves.size() >= CInstrument::kMaxStaves) return nullptr;
  CClef* stave = staves.push_back(std::make_unique<CClef>(this));
  stave->tabInstrument = &tabInstrument;
  stavesCreated_ = true;
  return stave;
}

void CInstrumentDlg::DeleteStaves() {
  staves.clear();
  currentStave = 0;
  // An emptied list still counts as created.
  stavesCreated_ = true;
}

// Builds deep copies in a separate array before moving them in; a null source entry becomes a
// fresh default stave.
void CInstrumentDlg::CopyStavesFrom(const CInstrumentDlg& other) {
  if (&other == this) return;
  OwnedArray<CClef> copies;
  for (const auto& stave : other.staves.items()) {
    copies.push_back(stave != nullptr ? std::make_unique<CClef>(*stave) : std::make_unique<CClef>(this));
  }
  staves = std::move(copies);
  // A current index that the new list cannot hold falls back to 0: with three staves and current
  // 2, copying one stave gives 0.
  if (currentStave >= staves.size()) currentStave = 0;
  // Counts as created when the source was, or when any stave was copied.
  stavesCreated_ = other.stavesCreated_ || !staves.empty();
  LinkStaves();
}

// Fills null slots, then points every stave back at this definition and its tablature settings,
// and pushes the one definition-wide clefLine into each clefRaise. Copy, load and preset all end
// here, so no stave keeps the pointers or clef raise its copy or load left in those fields.
void CInstrumentDlg::LinkStaves() {
  for (auto& stave : staves.items()) {
    if (stave == nullptr) stave = std::make_unique<CClef>(this);
    stave->definition = this;
    stave->tabInstrument = &tabInstrument;
    stave->clefRaise = clefLine;
  }
}

// Writes the sheet's page values into the current stave; LoadStaveSettings reverses it.
void CInstrumentDlg::StoreStaveSettings() {
  CClef* stave = GetCurrentStave();
  stave->clefId = clefPage;
  stave->spaceBelow = static_cast<uint32_t>(spacingBelowPage);
  stave->type = notationModePage;
  stave->squareNotes = notesStyle;
  stave->oldStyle = clefStylePage;
  stave->clefRaise = clefLine;
  stave->enabledVoices = voicesShownPage;
  stave->stemDirection = stemDirectionPage;
  stave->hideMetaEvents = hideMetaEventsPage;
}

void CInstrumentDlg::LoadStaveSettings() {
  const CClef* stave = GetCurrentStave();
  clefPage = stave->clefId;
  spacingBelowPage = static_cast<int32_t>(stave->spaceBelow);
  // Any type other than kStaff shows as tablature, since the sheet offers only those two modes.
  notationModePage = stave->type != CClef::kStaff ? CClef::kTablature : CClef::kStaff;
  notesStyle = stave->squareNotes;
  clefStylePage = stave->oldStyle;
  clefLine = stave->clefRaise;
  voicesShownPage = stave->enabledVoices;
  stemDirectionPage = stave->stemDirection;
  hideMetaEventsPage = stave->hideMetaEvents;
}

// Rebuilds the staves from a numbered preset. The first stave always starts with spaceBelow 1, and
// an unknown index leaves just that stave, while presetIndex still records the index.
void CInstrumentDlg::ApplyNotationPreset(int index) {
  DeleteStaves();
  CClef* first = AddStave();
  first->spaceBelow = 1;
  currentStave = 0;
  presetIndex = index;

  // The staff helper sets type, clef and voices; the tablature helper leaves clefId untouched.
  const auto staff = [](CClef* s, int32_t clef, int32_t voices) {
    s->type = CClef::kStaff;
    s->clefId = clef;
    s->enabledVoices = voices;
  };
  const auto tablature = [](CClef* s, int32_t voices) {
    s->type = CClef::kTablature;
    s->enabledVoices = voices;
  };
  switch (index) {
    case 0:
      tablature(first, CClef::kUpperVoice);
      break;
    case 1:
      staff(first, CClef::kG8Clef, CClef::kBothVoices);
      first->stemDirection = 1;
      break;
    case 2:
      staff(first, CClef::kGClef, CClef::kUpperVoice);
      break;
    case 3:
      staff(first, CClef::kFClef, CClef::kLowerVoice);
      break;
    case 4:
      staff(first, CClef::kCClef, CClef::kUpperVoice);
      break;
    // Treble over bass: the upper stave gets spacing 3, and the bass stave hides meta events.
    case 5: {
      staff(first, CClef::kGClef, CClef::kUpperVoice);
      first->spaceBelow = 3;
      CClef* bass = AddStave();
      staff(bass, CClef::kFClef, CClef::kLowerVoice);
      bass->spaceBelow = 1;
      bass->hideMetaEvents = 1;
      break;
    }
    // Tablature with a grand staff of treble and bass below it.
    case 6: {
      tablature(first, CClef::kBothVoices);
      CClef* upper = AddStave();
      staff(upper, CClef::kGClef, CClef::kUpperVoice);
      upper->spaceBelow = 3;
      // A grand staff's lower stave carries the bass clef, as the grand staff alone does.
      CClef* lower = AddStave();
      staff(lower, CClef::kFClef, CClef::kLowerVoice);
      lower->spaceBelow = 1;
      break;
    }
    // Tablature over a G8 staff that shows both voices merged.
    case 7: {
      tablature(first, CClef::kBothVoices);
      CClef* guitar = AddStave();
      staff(guitar, CClef::kG8Clef, CClef::kBothVoicesMerged);
      guitar->spaceBelow = 1;
      break;
    }
    case 8: {
      staff(first, CClef::kG8Clef, CClef::kUpperVoice);
      first->spaceBelow = 3;
      CClef* bass = AddStave();
      staff(bass, CClef::kFClef, CClef::kLowerVoice);
      bass->spaceBelow = 2;
      break;
    }
    // Treble stave with transposition 2.
    case 9:
      staff(first, CClef::kGClef, CClef::kUpperVoice);
      first->transposition = 2;
      break;
    case 10:
      staff(first, CClef::kFClef, CClef::kUpperVoice);
      break;
    default:
      break;
  }
  // Relinks so that the preset's staves also take the definition's clefLine and pointers.
  LinkStaves();
}

// ---------------------------------------------------------------------------------------------
// Copies

void CInstrumentDlg::CopyFrom(const CInstrumentDlg& o) {
  if (&o == this) return;
  // Copies every field in the table, then the parts that the table does not cover.
  CopyFields<D>(kFields, *this, o);
  nameText = o.nameText;
  tabInstrument.CopyFrom(o.tabInstrument);
  midi = o.midi;
  key = o.key;
  notationFont = o.notationFont;
  ornaments = o.ornaments;
  pedals.CopyFrom(o.pedals);
  // The sheet's values, which no form stores.
  shortSignatures = o.shortSignatures;
  familyPage = o.familyPage;
  clefPage = o.clefPage;
  spacingBelowPage = o.spacingBelowPage;
  notationModePage = o.notationModePage;
  clefStylePage = o.clefStylePage;
  transposePage = o.transposePage;
  voicesShownPage = o.voicesShownPage;
  stemDirectionPage = o.stemDirectionPage;
  hideMetaEventsPage = o.hideMetaEventsPage;
  presetIndex = o.presetIndex;
  voiceSelector = o.voiceSelector;
  workingText = o.workingText;
  CopyStavesFrom(o);
  // CopyStavesFrom clamped against this object's old index; here the source's index is taken,
  // again falling back to 0 when out of range.
  currentStave = o.currentStave < staves.size() ? o.currentStave : 0;
}

// A partial copy of chosen style settings and the staves. Visibility, the other options, the key
// apart from its transposition, and the pedals stay as they were.
void CInstrumentDlg::ApplySettingsFrom(const CInstrumentDlg& o) {
  if (&o == this) return;
  closeSystems = o.closeSystems;
  longStems = o.longStems;
  shortSignatures = o.shortSignatures;
  familyPage = o.familyPage;
  workingText = o.workingText;
  nameText.text = o.nameText.text;
  nameText.font = o.nameText.font;
  shortName = o.shortName;
  notationFont = o.notationFont;
  notesStyle = o.notesStyle;
  tabInstrument.CopyStyleFrom(o.tabInstrument);
  midi = o.midi;
  key.transpose = o.key.transpose;
  CopyStavesFrom(o);
  ornaments = o.ornaments;
}

// ---------------------------------------------------------------------------------------------
// Names and colours

std::string CInstrumentDlg::GetNotationName() const {
  // Names the first stave's notation: the tablature style name, otherwise the clef name, with
  // "Notation" when there is no first stave or the clef is outside 0 to 3.
  if (staves.empty() || staves.front() == nullptr) return "Notation";
  const CClef& first = *staves.front();
  if (first.IsTablature()) {
    const int32_t style = tabInstrument.tabStyle;
    return std::string(style >= 0 && style < 4 ? kTabStyleNames[static_cast<size_t>(style)] : "Unknown");
  }
  if (first.clefId >= 0 && first.clefId < 4) return std::string(kClefNames[static_cast<size_t>(first.clefId)]);
  return "Notation";
}

// For a staff, oldStyle chooses square or round flags; for tablature, the style indexes the
// flag-style names with a bounds check.
std::string CInstrumentDlg::GetFlagStyleName() const {
  if (staves.empty() || staves.front() == nullptr) return "Unknown";
  const CClef& first = *staves.front();
  if (!first.IsTablature()) return first.oldStyle != 0 ? "Square flags" : "Round flags";
  const int32_t style = tabInstrument.flagStyle;
  const auto& names = CTabInstrument::kFlagStyleNames;
  return std::string(style >= 0 && static_cast<size_t>(style) < names.size() ? names[static_cast<size_t>(style)]
                                                                             : "Unknown");
}

// Toggles one MIDI switch and returns its new state, 0 or 1. An unknown command changes nothing
// and also returns 0, the same as a switch turned off.
int CInstrumentDlg::ToggleMidiOption(int command) {
  switch (command) {
    case kMuteCommand: return Flip(midi.mute);
    case kMonophonicCommand: return Flip(midi.monophonic);
    case kOrnamentsCommand: return Flip(midi.ornamentsPlayed);
    case kResonateCommand: return Flip(midi.holdPedal);
    case kEchoCommand: return Flip(midi.echoOn);
    case kOctaveCommand: return Flip(midi.octaveDoublingOn);
    case kMergeVoicesCommand: return Flip(midi.mergeVoices);
    default: return 0;
  }
}

// Codes 1 to N take the ornament table's colours first (code 1 gives colors[0]), so the named
// colour codes are reached only outside that range; any other code gives 0.
uint32_t CInstrumentDlg::GetElementColor(int code) const {
  const COrnamentTable& table = ornaments.table;
  if (code >= 1 && code <= static_cast<int>(table.colors.size())) return table.colors[static_cast<size_t>(code - 1)];
  switch (code) {
    case kTabFontColor: return tabInstrument.tabFont.color;
    case kFlagsFontColor: return tabInstrument.flagsFont.color;
    case kAlfabetoColor: return tabInstrument.alfabeto.letterFont.color;
    case kNotationColor: return notationFont.color;
    default: return 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Gathered voices

void CInstrumentDlg::ReleaseGatheredVoices() {
  // Empties both voices and resets their break counts and start indexes; the markers are left
  // alone.
  for (nChordArray& voice : gathered) voice = nChordArray();
  staveBreakCounts = {0, 0};
  startIndexes = {0, 0};
}

// Respells only chord elements in both voices to the current key, skipping nulls.
void CInstrumentDlg::RespellVoicesInKey() {
  for (const nChordArray& voice : gathered) {
    for (const auto& e : voice) {
      if (e != nullptr && e->IsChord()) e->notes.Respell(key);
    }
  }
}

// Works from start to each voice's end, so with 10 elements and start 4 it touches 6. A voice no
// longer than start is skipped.
void CInstrumentDlg::RespellAndRestringVoices(size_t start) {
  for (nChordArray& voice : gathered) {
    if (start < voice.size()) voice.RespellAndRestring(start, voice.size() - start, key, tabInstrument);
  }
}

// Only staves showing the upper voice alone or the lower voice alone set stem directions, on
// gathered[0] or gathered[1]; staves showing both voices are skipped. When two staves show the
// same voice, the later one wins.
void CInstrumentDlg::SetVoiceStemDirections() {
  for (const auto& stave : staves) {
    if (stave == nullptr) continue;
    size_t voice = 0;
    if (stave->enabledVoices == CClef::kLowerVoice) {
      voice = 1;
    } else if (stave->enabledVoices != CClef::kUpperVoice) {
      continue;
    }
    gathered[voice].SetStemDirections(stave->GetStemDividingPitch(), stave->stemDirection != 0);
  }
}

// Marker indexes select elements of the first voice, and their deltas form the tick span. The end
// is clamped to 0..size-1: markers {2, 50} over 10 elements give elements 2 and 9. A begin at or
// past the end fails, which also covers a begin beyond the array.
std::optional<CInstrumentDlg::TickSpan> CInstrumentDlg::MarkedTicks() const {
  const nChordArray& first = gathered[0];
  if (markers[0] < 0 || first.empty()) return std::nullopt;
  const auto begin = static_cast<size_t>(markers[0]);
  const size_t end = std::min(static_cast<size_t>(std::max(markers[1], 0)), first.size() - 1);
  if (begin >= end || first[begin] == nullptr || first[end] == nullptr) return std::nullopt;
  return TickSpan{first[begin]->delta, first[end]->delta};
}

// Clears each buffer voice, then copies the ticks between the span's ends from the matching voice;
// copying into itself is refused.
bool CInstrumentDlg::CopyMarkedArea(CInstrumentDlg& buffer) const {
  const auto span = MarkedTicks();
  if (!span || &buffer == this) return false;
  for (size_t v = 0; v < gathered.size(); ++v) {
    buffer.gathered[v] = nChordArray();
    gathered[v].CopyRangeBetweenTicks(buffer.gathered[v], span->first, span->last);
  }
  return true;
}

bool CInstrumentDlg::DeleteMarkedArea() {
  const auto span = MarkedTicks();
  // The second voice is trimmed only when the first voice reports a deletion, and its own result
  // is ignored.
  if (!span || !gathered[0].DeleteRangeBetweenTicks(span->first, span->last)) return false;
  gathered[1].DeleteRangeBetweenTicks(span->first, span->last);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Stored forms

void CInstrumentDlg::FillNameFromTuning() {
  // Copies the tuning's name into an empty instrument name.
  if (nameText.text.empty() && !tabInstrument.name.empty()) nameText.text = tabInstrument.name;
}

// The write order must match Load exactly. The notation font is written only above 8.47, the
// ornaments from 6.595 and the pedals from 8.00.
void CInstrumentDlg::Store(ArchiveWriter& ar) const {
  const std::string& version = ar.Version();
  // An empty name takes the tuning's name in both directions: it is written as it will be
  // read, so that a record written again after reading keeps its bytes.
  if (nameText.text.empty() && !tabInstrument.name.empty() && !ar.ExactCopy()) {
    CTrackText named = nameText;
    named.text = tabInstrument.name;
    named.Store(ar);
  } else {
    nameText.Store(ar);
  }
  tabInstrument.Store(ar);
  ar.WriteObjectArray(staves.items());
  midi.Store(ar);
  key.Store(ar);
  if (VersionAbove(version, "8.47")) notationFont.Store(ar);
  if (VersionAtLeast(version, "6.595")) ornaments.Store(ar);
  if (VersionAtLeast(version, "8.00")) pedals.Store(ar);
  StoreSlot<D>(ar, *this, &D::family);
  // The empty text keeps the slot that older files used for the MIDI name, which Load reads back.
  ar.WriteText("");
  StoreRecord(ar, *this, kOptionsRecord);
}

void CInstrumentDlg::Load(ArchiveReader& ar) {
  nameText.Load(ar);
  tabInstrument.Load(ar);
  // An exact copy keeps an empty name as read; otherwise it takes the tuning's name, just as Store
  // writes it.
  if (!ar.ExactCopy()) FillNameFromTuning();
  LoadArrayOfParts(ar, staves, CInstrument::kMaxStaves);
  midi.Load(ar);
  key.Load(ar);
  if (ar.VersionAbove("8.47")) notationFont.Load(ar);
  if (ar.VersionAtLeast("6.595")) {
    ornaments.Load(ar);
  } else {
    ornaments.ResetToDefaults();
  }
  if (ar.VersionAtLeast("8.00")) pedals.Load(ar);

  LoadSlot<D>(ar, *this, &D::family);
  // Read for every version, but used only for files below 6.51, where it becomes the MIDI name
  // together with the family.
  std::string oldName = ar.ReadText();
  LoadRecord(ar, *this, kOptionsRecord, ar);
  if (ar.VersionBelow("6.51")) {
    midi.name = std::move(oldName);
    midi.family = family;
  }
  // Files below 6.53 get clefLine 0, whatever the record held.
  if (ar.VersionBelow("6.53")) clefLine = 0;
  // Files below 7.99 shift families above 5 down by two, so 8 becomes 6 while 4 stays 4.
  if (ar.VersionBelow("7.99") && family > 5) family = static_cast<uint8_t>(family - 2);
  // Holds the fields in range only after the version fix-ups, so it also covers values that the
  // fix-ups produced.
  HoldFieldsInRange<D>(kFields, *this);
  currentStave = 0;
  stavesCreated_ = !staves.empty();
  // Loaded staves are linked to this definition, and the current stave restarts at 0.
  LinkStaves();
}

tinyxml2::XMLElement* CInstrumentDlg::WriteXml(tinyxml2::XMLDocument& doc) const {
  return BuildXmlElement(doc, [&](XmlSink& out) { WriteXml(out); });
}

// Writes the instrument's own attributes, an optional index, and then the child elements in the
// fixed order that ReadXml reads them back.
void CInstrumentDlg::WriteXml(XmlSink& out, std::optional<int32_t> index) const {
  out.Open("instrument");
  WriteGroup(out, *this, nullptr, [&](std::string_view attribute) {
    if (attribute == kHiddenAttribute) {
      // Inverts visible, so an instrument with visible 0 is written as hidden 1.
      out.Int(kHiddenAttribute, visible == 0 ? 1 : 0);
    } else {
      // The callback's only other attribute is the category, written as the family's name.
      out.Attribute("category", FamilyName(family));
    }
  });
  if (index.has_value()) out.Int("index", *index);
  tinyxml2::XMLDocument& doc = out.Document();
  out.Element(nameText.WriteXml(doc));
  out.Element(nameText.font.WriteXml(doc, "track-font", kNameFontDescriptor));
  tabInstrument.WriteXml(out);
  out.Element(midi.WriteXml(doc));
  out.Element(key.WriteXml(doc));
  out.Element(notationFont.WriteXml(doc));
  ornaments.WriteXml(out);

  out.Open(kOptions);
  WriteGroup(out, *this, kOptions);
  out.Close();

  out.Open("clefs");
  // The count includes null staves, which write no element; the reader stops at whichever comes
  // first, the count or the last child.
  out.Int("count", static_cast<int32_t>(staves.size()));
  for (const auto& stave : staves.items()) {
    if (stave != nullptr) out.Element(stave->WriteXml(doc));
  }
  out.Close();
  out.Close();
}

const tinyxml2::XMLElement* CInstrumentDlg::ReadXml(const tinyxml2::XMLElement* element) {
  if (element == nullptr) return nullptr;
  // Old staves are dropped first, so a failed read leaves none.
  staves.clear();
  currentStave = 0;
  ReadGroup<D>(element, *this, kFields, nullptr);
  visible = ReadBoolAttribute(element, kHiddenAttribute) ? 0 : 1;

  // Each part's ReadXml consumes its own element and returns the next one, so this order must
  // match WriteXml's.
  const tinyxml2::XMLElement* child = element->FirstChildElement();
  child = nameText.ReadXml(child);
  child = nameText.font.ReadXml(child);  // "track-font", or "name-font" in our earlier files
  child = tabInstrument.ReadXml(child);
  child = midi.ReadXml(child);
  child = key.ReadXml(child);
  child = notationFont.ReadXml(child);
  child = ornaments.ReadXml(child);
  const tinyxml2::XMLElement* options = ExpectChildElement(child, kOptions);
  ReadGroup<D>(options, *this, kFields, kOptions);
  HoldFieldsInRange<D>(kFields, *this);

  // The clefs element is taken as the one after options. Its count is capped at kMaxStaves, and
  // clefs beyond what was read are reported as left out.
  if (const tinyxml2::XMLElement* clefs = options->NextSiblingElement()) {
    const int32_t count =
        std::min(ReadIntAttribute(clefs, "count"), static_cast<int32_t>(CInstrument::kMaxStaves));
    const tinyxml2::XMLElement* clef = clefs->FirstChildElement();
    for (int32_t i = 0; i < count && clef != nullptr; ++i) {
      auto stave = std::make_unique<CClef>(this);
      clef = stave->ReadXml(clef);
      staves.push_back(std::move(stave));
    }
    NoteChildrenLeftOut(clefs, clef, "clef");
  }
  stavesCreated_ = !staves.empty();
  LinkStaves();
  // Returns the next sibling, so the caller can go on reading.
  return element->NextSiblingElement();
}

// ---------------------------------------------------------------------------------------------
// The list of definitions

tinyxml2::XMLElement* CInstrumentArray::WriteXml(tinyxml2::XMLDocument& doc) const {
  return BuildXmlElement(doc, [&](XmlSink& out) { WriteXml(out); });
}

// Indexes follow position; a null entry is written as a default definition, so the count and the
// indexes stay in step.
void CInstrumentArray::WriteXml(XmlSink& out) const {
  out.Open("instruments");
  out.Int("count", static_cast<int32_t>(size()));
  int32_t index = 0;
  for (const auto& definition : items()) {
    if (definition != nullptr) {
      definition->WriteXml(out, index++);
    } else {
      CInstrumentDlg().WriteXml(out, index++);
    }
  }
  out.Close();
}

const tinyxml2::XMLElement* CInstrumentArray::ReadXml(const tinyxml2::XMLElement* element) {
  if (element == nullptr) return nullptr;
  const int32_t count = ReadIntAttribute(element, "count");
  const tinyxml2::XMLElement* child = element->FirstChildElement();
  // Reads at most count instrument elements and stops early when children run out; any left over
  // are reported.
  for (int32_t i = 0; i < count && child != nullptr; ++i) {
    auto definition = std::make_unique<CInstrumentDlg>();
    child = definition->ReadXml(child);
    push_back(std::move(definition));
  }
  NoteChildrenLeftOut(element, child, "instrument");
  // Every read definition is given at least one stave.
  LinkAll();
  return element->NextSiblingElement();
}

void CInstrumentArray::LinkAll() {
  for (auto& definition : items()) {
    // Null entries become default definitions before their staves are ensured.
    if (definition == nullptr) definition = std::make_unique<CInstrumentDlg>();
    definition->EnsureStave();
  }
}

// Counts the non-null definitions whose visible flag is set.
size_t CInstrumentArray::GetVisibleCount() const {
  size_t count = 0;
  for (const auto& definition : items()) {
    if (definition != nullptr && definition->visible != 0) ++count;
  }
  return count;
}

}  // namespace vornel
