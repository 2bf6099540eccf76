// The instruments and staves of a section, kept in step between the definitions and the
// lines of every system, and the edits that reach an instrument's music in every system.

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "model/score/CSystemArray.h"
#include "model/score/SectionEditor.h"
#include "platform/UserPrompts.h"

namespace vornel {

namespace {

// Space given below the last stave of an instrument when another instrument follows it, and used
// as the page spacing of definitions that are not last.
constexpr uint32_t kSpaceBetweenInstruments = 3;
constexpr uint32_t kMaxSpaceBelow = 14;
// The same run length goes to both ReflowSystems calls after bulk edits, first with true and then
// with false.
constexpr size_t kReflowRun = 20;
constexpr std::string_view kRetuneQuestion =
    "You have modified the instrument tuning. This may cause \n some data to become unavailable. Do you want to \n "
    "tranpose all tab fingerings? \n Notes:  These changes may not be reversible. \n Answer No if you have only "
    "modified the bourdons";

// True when both tunings give every course in use the same pitch.
bool SamePitches(const nTuning& a, const nTuning& b) {
  if (a.stringCount != b.stringCount) return false;
  // The count is clamped to the range 0 to kMaxCourses so the loop never reads past the courses
  // array. If both counts are 8, courses 0 to 7 are compared. With equal negative counts the loop
  // does not run and the tunings count as the same.
  for (size_t i = 0; i < static_cast<size_t>(std::clamp<int32_t>(a.stringCount, 0, nTuning::kMaxCourses)); ++i) {
    if (a.courses[i].pitch != b.courses[i].pitch) return false;
  }
  return true;
}

}  // namespace

// The new definition's staves all get the between-instrument space except its last one, which gets
// 0 because nothing is below it yet. Each system gains a line built from the definition, and the
// line above it gets that space back on its last stave. The returned pointer is the element now
// held by definitions.
CInstrumentDlg* CSystemArray::AddInstrument(std::unique_ptr<CInstrumentDlg> added) {
  CInstrumentDlg& definition = *added;
  definition.EnsureStave();
  for (const auto& stave : definition.staves.items()) stave->spaceBelow = kSpaceBetweenInstruments;
  definition.staves.back()->spaceBelow = 0;
  definition.spacingBelowPage = kSpaceBetweenInstruments;
  definition.LinkStaves();
  for (const auto& system : systems.items()) {
    system->lines.push_back(std::make_unique<CInstrument>(definition));
    if (system->lines.size() > 1) {
      CInstrument& previous = *system->lines.at(system->lines.size() - 2);
      if (!previous.staves.empty()) previous.staves.back()->spaceBelow = kSpaceBetweenInstruments;
    }
  }
  // The definition before the new one keeps the space its lines were just given; otherwise
  // its lines would lose that space when the section is next read from a file, which takes
  // the lines' staves from their definitions.
  if (!definitions.empty()) {
    CInstrumentDlg& last = *definitions.back();
    for (const auto& stave : last.staves.items()) stave->spaceBelow = kSpaceBetweenInstruments;
    last.spacingBelowPage = kSpaceBetweenInstruments;
  }
  CInstrumentDlg* result = definitions.push_back(std::move(added));
  // The only definition of the section: its lines take the spacing a reader of the file gives.
  if (ApplyLoneDefinitionSpacing()) {
    for (const auto& system : systems.items()) {
      // lines.back() is the line just pushed for the new instrument in this system.
      for (const auto& stave : system->lines.back()->staves.items()) stave->spaceBelow = 1;
    }
  }
  return result;
}

// Wraps the one definition in a list so both entry points share a single recalculation and reflow.
// Returns 1.
int CSystemArray::AddInstrumentWithVoices(std::unique_ptr<CInstrumentDlg> added) {
  std::vector<std::unique_ptr<CInstrumentDlg>> one;
  one.push_back(std::move(added));
  return AddInstrumentsWithVoices(std::move(one));
}

// Returns 0 and changes nothing when the list is empty. Otherwise it returns how many definitions
// were given; moving them out of the vector does not change its size.
int CSystemArray::AddInstrumentsWithVoices(std::vector<std::unique_ptr<CInstrumentDlg>> added) {
  if (added.empty()) return 0;
  if (!systems.empty() && !definitions.empty()) {
    const size_t active = ActiveInstrumentIndex();
    // If the active instrument has an empty line in every system, it is removed with its
    // definition before the new ones are added.
    const bool silent = std::all_of(systems.begin(), systems.end(),
                                    [active](const auto& system) { return system->Line(active)->IsEmpty(); });
    if (silent) RemoveInstrument(active, true);
  }
  for (std::unique_ptr<CInstrumentDlg>& one : added) {
    CInstrumentDlg& definition = *AddInstrument(std::move(one));
    const size_t index = definitions.size() - 1;
    // Each gathered voice of the added definition is scattered into the lines at the new last
    // index, and the gathered lists are then released.
    for (size_t v = 0; v < definition.gathered.size(); ++v) ScatterVoice(definition.gathered[v], index, v);
    definition.ReleaseGatheredVoices();
  }
  // One pass over the section for all of them: a pass per line would cost the lines times the
  // section.
  RecalculateSection(VoiceAlignment::kAlignedByTime);
  ReflowSystems(true, kReflowRun);
  ReflowSystems(false, kReflowRun);
  return static_cast<int>(added.size());
}

// Inserts each copied voice at the cursor column, clamped below at 0 and above at the voice's
// length. With cursor 5 and a voice of 3 entries, the copies go to positions 3, 4 and on, so they
// are appended in order. Returns 1.
int CSystemArray::PasteInstrumentDataAtCursor(const CInstrumentDlg& copied) {
  CInstrument& line = *ActiveLine();
  const size_t cursor = static_cast<size_t>(std::max(line.GetCurrentStave()->cursorColumn, 0));
  for (size_t v = 0; v < copied.gathered.size(); ++v) {
    nChordArray& voice = line.Voice(v);
    const nChordArray copies(copied.gathered[v]);
    size_t at = std::min(cursor, voice.size());
    for (const auto& handle : copies) voice.insert(at++, handle);
  }
  ReflowSystems(true, kReflowRun);
  ReflowSystems(false, kReflowRun);
  return 1;
}

// The editor works on a copy, so a cancel returns 0 and leaves the definition untouched. If the
// tuning pitches are unchanged, the edit is copied in and applied without touching the music.
int CSystemArray::EditActiveInstrument() {
  const size_t i = ActiveInstrumentIndex();
  CInstrumentDlg& definition = *definitions.at(i);
  CInstrumentDlg edited(definition);
  if (!SectionEditors().EditInstrument(edited)) return 0;
  if (SamePitches(definition.tabInstrument.tuning, edited.tabInstrument.tuning)) {
    definition.CopyFrom(edited);
    ApplyInstrumentDefinition(definition, i);
    return 1;
  }
  // Voices 0 and 1 are gathered before the new tuning is copied in. That way they are in hand when
  // the prompt's answer asks to respell and restring them.
  GatherVoice(0, i, 0, 0);
  GatherVoice(0, i, 1, 0);
  definition.CopyFrom(edited);
  // The question is asked only when the new tuning has more than one string. The gathered lists
  // are released whatever the answer.
  if (definition.tabInstrument.tuning.stringCount > 1 &&
      Prompts().Ask(kRetuneQuestion, Buttons::kYesNo, MessageKind::kQuestion, "Please confirm") == Answer::kYes) {
    definition.RespellAndRestringVoices(0);
  }
  definition.ReleaseGatheredVoices();
  ApplyInstrumentDefinition(definition, i);
  return 1;
}

int CSystemArray::RemoveInstrument(size_t instrument, bool deleteDefinition) {
  if (!deleteDefinition) {
    ClearInstrumentData(instrument, true);
    return 1;
  }
  const int count = static_cast<int>(definitions.at(instrument)->staves.size());
  for (const auto& system : systems.items()) {
    system->lines.erase(instrument);
    system->activeInstrument =
        std::clamp(system->activeInstrument, 0, std::max(static_cast<int32_t>(system->lines.size()) - 1, 0));
  }
  definitions.erase(instrument);
  return count;
}

// The return value is always 4, and newSystemValues is set to {4, 4} whether or not any chords
// were deleted.
int CSystemArray::ClearInstrumentData(size_t instrument, bool deleteChords) {
  for (const auto& system : systems.items()) {
    // Gathering passes hidden systems by; what it did not take stays where it is.
    if (!deleteChords && system->hidden != 0) continue;
    system->Line(instrument)->DeleteAllChords();
  }
  newSystemValues = {4, 4};
  return 4;
}

int CSystemArray::MoveActiveInstrumentDown() {
  const size_t i = ActiveInstrumentIndex();
  // Returns 0 when the active instrument is already the lowest.
  if (i + 1 >= definitions.size()) return 0;
  std::swap(definitions.items()[i], definitions.items()[i + 1]);
  for (const auto& system : systems.items()) std::swap(system->lines.items().at(i), system->lines.items().at(i + 1));
  if (!systems.empty()) {
    // After the swap, index i holds the instrument that was below. Now that another instrument
    // follows it, its last stave in the first system gets the between-instrument space.
    CInstrument& movedUp = *systems.front()->Line(i);
    if (!movedUp.staves.empty()) movedUp.staves.back()->spaceBelow = kSpaceBetweenInstruments;
  }
  CInstrumentDlg& definition = *definitions.at(i);
  for (const auto& stave : definition.staves.items()) stave->spaceBelow = kSpaceBetweenInstruments;
  definition.spacingBelowPage = kSpaceBetweenInstruments;
  // The first system's staves, including the space just set, are then copied to every other
  // system.
  if (!systems.empty()) CopyFirstSystemStaves();
  return 1;
}

// Each system's line is trimmed or extended to the definition's stave count, with new staves
// copied from the definition's stave at the same index. Settings are then pushed stave by stave,
// and the section key is copied last.
void CSystemArray::ApplyInstrumentDefinition(CInstrumentDlg& definition, size_t instrument) {
  const size_t count = definition.staves.size();
  for (const auto& system : systems.items()) {
    CInstrument& line = *system->Line(instrument);
    while (line.staves.size() > count) line.staves.erase(line.staves.size() - 1);
    for (size_t k = line.staves.size(); k < count; ++k) line.staves.push_back(std::make_unique<CClef>(*definition.staves.at(k)));
  }
  definition.LinkStaves();
  for (size_t k = 0; k < count; ++k) ApplyStaveDefinition(*definition.staves.at(k), instrument, k);
  CopySectionKeyToDefinitions();
}

// Finds the stave's index in the definition and throws out_of_range when the pointer is not one of
// its staves.
void CSystemArray::ApplyStaveDefinition(CClef& definitionStave, size_t instrument) {
  const int k = definitions.at(instrument)->staves.IndexOf(&definitionStave);
  if (k < 0) throw std::out_of_range("the stave is not one of the instrument's");
  ApplyStaveDefinition(definitionStave, instrument, static_cast<size_t>(k));
}

// Copies the source's settings into stave k of every system, skipping the source itself when it is
// one of those staves. The source then takes its spaceBelow from the last system's stave; with no
// systems it is left as it is.
void CSystemArray::ApplyStaveDefinition(CClef& source, size_t instrument, size_t k) {
  const CClef* last = nullptr;
  for (const auto& system : systems.items()) {
    CClef* stave = system->Line(instrument)->staves.at(k);
    if (stave != &source) stave->CopySettingsFrom(source);
    last = stave;
  }
  if (last != nullptr) source.spaceBelow = last->spaceBelow;
}

// Uses each stave of the first system as the source, so every other system follows the first.
// Returns the first system's line count.
size_t CSystemArray::CopyFirstSystemStaves() {
  const CStaveArray& first = *systems.at(0);
  for (size_t j = 0; j < first.lines.size(); ++j) {
    CInstrument& line = *first.Line(j);
    for (size_t k = 0; k < line.staves.size(); ++k) ApplyStaveDefinition(*line.staves.at(k), j, k);
  }
  return first.lines.size();
}

int CSystemArray::AddStaveToActiveInstrument() {
  const size_t i = ActiveInstrumentIndex();
  CClef* stave = definitions.at(i)->AddStave();
  // A null stave from AddStave means nothing was added, and the systems are left unchanged.
  if (stave == nullptr) return 0;
  for (const auto& system : systems.items()) system->Line(i)->staves.push_back(std::make_unique<CClef>(*stave));
  return 1;
}

int CSystemArray::RemoveActiveStave() {
  const size_t i = ActiveInstrumentIndex();
  CInstrument& active = *ActiveLine();
  // The only stave of an instrument cannot be removed; 0 is returned.
  if (active.staves.size() < 2) return 0;
  const size_t k = static_cast<size_t>(active.activeStave);
  active.staves.at(k);  // checked
  for (const auto& system : systems.items()) {
    CInstrument& line = *system->Line(i);
    // Lines shorter than k keep their staves. Every line's active stave goes back to 0, and the
    // stave count from before the removal is returned.
    if (k < line.staves.size()) line.staves.erase(k);
    line.activeStave = 0;
  }
  CInstrumentDlg& definition = *definitions.at(i);
  const int former = static_cast<int>(definition.staves.size());
  if (k < definition.staves.size()) definition.staves.erase(k);
  definition.currentStave = 0;
  return former;
}

int CSystemArray::ChangeActiveStaveSpaceBelow(bool increase) {
  const size_t i = ActiveInstrumentIndex();
  CInstrumentDlg& definition = *definitions.at(i);
  CClef& stave = *definition.staves.at(static_cast<size_t>(ActiveLine()->activeStave));
  // Space below is a 4-bit value; it stops at its ends rather than wrapping round.
  if (increase) {
    // With spaceBelow 14, increasing stays at 14; with 0, decreasing stays at 0.
    stave.spaceBelow = std::min(stave.spaceBelow + 1, kMaxSpaceBelow);
  } else if (stave.spaceBelow > 0) {
    --stave.spaceBelow;
  }
  // The page spacing mirrors the active stave's new value, and the change then reaches that stave
  // in every system.
  definition.spacingBelowPage = static_cast<int32_t>(stave.spaceBelow);
  ApplyStaveDefinition(stave, i);
  return 1;
}

void CSystemArray::ResetTablatureFonts(const dfLogFont& defaultFont) {
  for (const auto& definition : definitions.items()) {
    definition->tabInstrument.tabFont = defaultFont;
    definition->tabInstrument.microTuning = defaultFont.microTuning;
  }
}

void CSystemArray::CopySectionKeyToDefinitions() {
  for (const auto& definition : definitions.items()) {
    CKey& k = definition->key;
    k.keyAlterations = key.keyAlterations;
    k.transposePitch = key.transposePitch;
    // Only the bits selected by this mask are kept from the section's mode.
    k.mode = key.mode & (0xF00 | CKey::kMinorBit);
    k.keyName = key.keyName;
    k.bemol = key.bemol;
    k.alterations = key.alterations;
    key.transpose = k.transpose;
  }
}

size_t CSystemArray::GetTotalStaveCount() const {
  size_t count = 0;
  for (const auto& definition : definitions.items()) count += definition->staves.size();
  return count;
}

std::string CSystemArray::GetActiveInstrumentNameText() const { return ActiveDefinition()->nameText.text; }

// Null systems and null lines are passed over.
void CSystemArray::ApplyCommandToAllLines(ClearCommand command) {
  for (const auto& system : systems.items()) {
    if (system == nullptr) continue;
    for (const auto& line : system->lines.items()) {
      if (line != nullptr) line->Voices().ClearItems(command);
    }
  }
}

void CSystemArray::ApplyCommandToActiveInstrument(ClearCommand command) {
  const size_t instrument = ActiveInstrumentIndex();
  for (const auto& system : systems.items()) {
    CInstrument& line = *system->Line(instrument);
    // Clearing forced barlines rebars each voice against the section's meter instead of using
    // ClearItems.
    if (command != ClearCommand::kClearForcedBarlines) {
      line.Voices().ClearItems(command);
      continue;
    }
    for (nChordArray* voice : line.Voices()) voice->RebarAndFreeFixedBars(numerator, denominator);
  }
}

void CSystemArray::RecalculateStemDirections() {
  if (systems.empty()) return;
  const size_t instrument = ActiveInstrumentIndex();
  for (const auto& system : systems.items()) {
    CInstrument& line = *system->Line(instrument);
    if (line.staves.empty()) continue;
    // The active stave index is clamped into the line's staves, so -1 gives 0 and 5 with two
    // staves gives 1. Lines with no staves were skipped just above.
    const size_t active = std::min(static_cast<size_t>(std::max(line.activeStave, 0)), line.staves.size() - 1);
    const CClef& stave = *line.staves.at(active);
    line.GetSelectedVoice().SetStemDirections(stave.GetStemDividingPitch(), stave.stemDirection != 0);
  }
}

void CSystemArray::InsertInitialTimeSignature() {
  if (systems.empty()) return;
  // Only the first system's lines receive the opening time signature.
  for (const auto& line : System(0)->lines) {
    if (line != nullptr) line->InsertInitialTimeSignature(numerator, denominator);
  }
}

void CSystemArray::CheckNotationFonts(const std::function<bool(std::string_view face)>& installed) {
  static constexpr std::string_view kSubstituteFace = "VN_Quintelle";
  for (const auto& definition : definitions.items()) {
    if (definition == nullptr) continue;
    CNotationFont& font = definition->notationFont;
    // A face the callback does not report as installed is replaced by the substitute face. The
    // width is then zeroed and the height set to the negated point size for every definition.
    if (!installed(font.face)) font.SetFace(kSubstituteFace);
    font.logFont.lfWidth = 0;
    font.logFont.lfHeight = -font.pointSize.cx;
  }
}

void CSystemArray::DistributeInstrumentVoices() {
  for (size_t d = 0; d < definitions.size(); ++d) {
    CInstrumentDlg& definition = *definitions.at(d);
    for (size_t v = 0; v < definition.gathered.size(); ++v) {
      // Voice 0 is always scattered, even when empty; later voices only when they hold entries.
      if (v > 0 && definition.gathered[v].empty()) continue;
      ScatterVoice(definition.gathered[v], d, v);
      // Voice v is paired with stave v, so settings are applied only where the definition has a
      // stave at that index.
      if (v < definition.staves.size()) ApplyStaveDefinition(*definition.staves.at(v), d, v);
    }
    definition.ReleaseGatheredVoices();
  }
}

void CSystemArray::CopySettingsFrom(const CSystemArray& other) {
  if (&other == this) return;
  // Only the title, author and comments fonts are copied from the other section's texts.
  for (const size_t t : {kTitle, kAuthor, kComments}) texts.at(t)->font = other.texts.at(t)->font;
  stavesPerPage = other.stavesPerPage;
  // Definitions are copied pairwise up to the shorter count; any extra definitions here are left
  // as they are.
  const size_t count = std::min(definitions.size(), other.definitions.size());
  for (size_t d = 0; d < count; ++d) {
    definitions.at(d)->CopyFrom(*other.definitions.at(d));
    // The lines keep their own copies of the staves: they follow the new definition.
    ApplyInstrumentDefinition(*definitions.at(d), d);
  }
}

int CSystemArray::TransposeActiveInstrument(int interval) {
  // The active instrument's voices are gathered, every chord is transposed in the definition's
  // key, and strings are reassigned over each whole voice before release. Returns 1.
  CInstrumentDlg& definition = *definitions.at(GatherActiveInstrumentVoices());
  for (const nChordArray& voice : definition.gathered) {
    for (const auto& e : voice) {
      if (e != nullptr && e->IsChord()) e->notes.Transpose(interval, definition.key, false);
    }
  }
  for (nChordArray& voice : definition.gathered) voice.AssignStrings(0, voice.size(), definition.tabInstrument);
  definition.ReleaseGatheredVoices();
  return 1;
}

size_t CSystemArray::TransposeNotesBeyondLimit(int limit, bool below) {
  CInstrumentDlg& definition = *definitions.at(GatherActiveInstrumentVoices());
  size_t moved = 0;
  // Returns the total OctaveFold reports across all gathered voices.
  for (nChordArray& voice : definition.gathered) moved += voice.OctaveFold(limit, below);
  definition.ReleaseGatheredVoices();
  return moved;
}

void CSystemArray::ShiftCoursePitch(uint8_t course, int shift) {
  CInstrumentDlg& definition = *definitions.at(GatherActiveInstrumentVoices());
  for (nChordArray& voice : definition.gathered) voice.RaiseOnCourse(course, shift);
  definition.ReleaseGatheredVoices();
}

void CSystemArray::RecalculateFingerings() {
  const size_t i = ActiveInstrumentIndex();
  const CTabInstrument& tab = definitions.at(i)->tabInstrument;
  for (const auto& system : systems.items()) {
    // Strings are reassigned over the full length of every voice of the active instrument, in
    // every system.
    for (nChordArray* voice : system->Line(i)->Voices()) voice->AssignStrings(0, voice->size(), tab);
  }
}

void CSystemArray::ChangeAllFlagValues(bool halve) {
  const size_t i = ActiveInstrumentIndex();
  for (const auto& system : systems.items()) {
    for (nChordArray* voice : system->Line(i)->Voices()) voice->ScaleRhythm(0, voice->size(), halve);
  }
  // The rhythm scaling shifts tick positions, so the section is recalculated aligned by time.
  RecalculateSection(VoiceAlignment::kAlignedByTime);
}

int CSystemArray::AnalyzeVoices() {
  CInstrument& line = *ActiveLine();
  const CClef& stave = *line.GetCurrentStave();
  int split = 60;
  switch (stave.clefId) {
    case CClef::kGClef: split = 70; break;
    case CClef::kFClef: split = 49; break;
    // The split pitch for a C clef depends on its raise, masked to 8 bits. A raise of 4 gives 52,
    // and a raise of 31 gives -2, which masks to 254. Clefs not listed keep 60.
    case CClef::kCClef: split = (2 * (30 - stave.clefRaise)) & 0xFF; break;
    default: break;
  }
  int highRange = 6;
  // The editor may change both the split and highRange. A cancel returns 0 before anything is
  // changed.
  if (!SectionEditors().ParseVoices(split, highRange)) return 0;
  // The stem marks follow the beam groups as drawing works them out for each system's voice.
  const size_t voice = line.selectedVoice != 0 ? 1 : 0;
  const size_t instrument = ActiveInstrumentIndex();
  for (const auto& system : systems.items()) {
    // Systems that are null or lack a line for this instrument are passed over.
    CInstrument* held = system != nullptr && instrument < system->lines.size() ? system->Line(instrument) : nullptr;
    if (held != nullptr) held->Voice(voice).UpdateBeamGroups(numerator, denominator);
  }
  CInstrumentDlg& definition = *definitions.at(GatherActiveInstrumentVoices());
  definition.gathered[voice].SplitByPitch(denominator, split, highRange);
  definition.ReleaseGatheredVoices();
  return 1;
}

void CSystemArray::CenterRests() {
  const size_t i = ActiveInstrumentIndex();
  for (const auto& system : systems.items()) {
    for (nChordArray* voice : system->Line(i)->Voices()) {
      for (const auto& e : *voice) {
        // Chord events with no notes get their vertical offset reset to 0.
        if (e != nullptr && e->IsChord() && e->notes.empty()) e->dy = 0;
      }
    }
  }
}

}  // namespace vornel
