/*
 * Section-wide edits to the active instrument of a CSystemArray: page breaks, key guessing,
 * filling and dotting voices, splitting and merging its two voices, notation made from tablature,
 * course tuning, bar ranges, the marked area and stave settings. Most operations gather the
 * instrument's music from every system into the definition's gathered lists, work on those, then
 * call ReleaseGatheredVoices. Those that rewrite the music first copy the gathered lists, empty
 * the shown lines, release, scatter the copies back and recalculate the section, in that order.
 * Helpers in the unnamed namespaces serve only these operations.
 */
#include "model/score/SectionTools.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "model/instrument/CInstrument.h"
#include "model/score/CSectionArray.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChordArray.h"
#include "model/voice/nNotes.h"
#include "model/instrument/nTuning.h"

namespace vornel {

namespace {

// For example, code 3 gives 3072 >> 3 = 384 ticks; AutoDotRange masks the code to 0-7, so the
// shortest is 24.
constexpr uint32_t kWholeNoteUnit = 3072;  // a rhythm code's duration is this shifted right by the code
// The decoration AutoDotRange toggles on a lone note whose chord is off its own beat.
constexpr int kDotDecoration = 8;

// Every line of the active instrument's index, one per system.
template <typename Fn>
void ForEachActiveLine(CSystemArray& section, Fn&& fn) {
  // The index is read once, so every system is asked for the same line, hidden systems included.
  const size_t i = section.ActiveInstrumentIndex();
  for (const auto& system : section.systems.items()) fn(*system->Line(i));
}

// Moves definition and lines `from` to index `to` (to <= from), one neighbour at a time.
void MoveInstrumentUp(CSystemArray& section, size_t from, size_t to) {
  // From 4 to 2 swaps 4 with 3, then 3 with 2, and the entries in between each move down by one.
  // With to >= from nothing moves.
  for (size_t k = from; k > to; --k) {
    std::swap(section.definitions.items().at(k), section.definitions.items().at(k - 1));
    for (const auto& system : section.systems.items()) std::swap(system->lines.items().at(k), system->lines.items().at(k - 1));
  }
}

// A definition like `source` whose only stave is a staff of notation showing one voice.
std::unique_ptr<CInstrumentDlg> SingleStaffCopy(const CInstrumentDlg& source, const CClef* settings) {
  // The clone's gathered voices are released so the copy starts with none. The settings are copied
  // before type and enabledVoices are set, so those two always win over what `settings` holds.
  auto copy = source.Clone();
  copy->ReleaseGatheredVoices();
  copy->DeleteStaves();
  CClef* stave = copy->AddStave();
  if (settings != nullptr) stave->CopySettingsFrom(*settings);
  stave->type = CClef::kStaff;
  stave->enabledVoices = CClef::kUpperVoice;
  copy->currentStave = 0;
  copy->LinkStaves();
  return copy;
}

// True also for a section with no systems, since all_of holds on an empty range.
bool VoiceEmptyEverywhere(CSystemArray& section, size_t voice) {
  const size_t i = section.ActiveInstrumentIndex();
  return std::all_of(section.systems.begin(), section.systems.end(),
                     [&](const auto& system) { return system->Line(i)->Voice(voice).empty(); });
}

// Line `i` of every shown system without its music (the gathered lists still hold it).
void EmptyShownLines(CSystemArray& section, size_t i) {
  // Hidden systems keep their lines untouched.
  for (const auto& system : section.systems.items()) {
    if (system->hidden != 0) continue;
    system->Line(i)->firstVoice = nChordArray();
    system->Line(i)->secondVoice = nChordArray();
  }
}

}  // namespace

// XOR flips only the page-break bit, so applying it twice restores the flags.
int32_t TogglePageBreak(int32_t flags) { return flags ^ CSystemArray::kPageBreakAfter; }

void TogglePageBreaks(CSectionArray& sections) {
  // Each section flips on its own, so a mix of sections with and without the break stays mixed,
  // inverted.
  for (const auto& section : sections.items()) section->flags = TogglePageBreak(section->flags);
}

// Codes 1 to 7 have their own tick counts; 0, negative and any other code give 192.
uint32_t GetBeatTicks(int code) {
  switch (code) {
    case 1: return 384;
    case 2: return 96;
    case 3: return 768;
    case 4: return 288;
    case 5: return 576;
    case 6: return 144;
    case 7: return 1152;
    default: return 192;
  }
}

// `c` counts notes per pitch class, C = 0. Accidentals are counted along the order of sharps or
// flats up to the first pitch class with no notes, at most seven. Example: F# and C# present, G#
// absent, no Bb or Eb: sharps, count 2, fifths 2, tonic (14 % 12) = D.
std::pair<int, bool> AnalyzeKeyCounts(const int (&c)[12]) {
  enum { C = 0, Db = 1, D = 2, Eb = 3, E = 4, F = 5, Gb = 6, G = 7, Ab = 8, A = 9, Bb = 10, B = 11 };
  bool flats = c[B] < c[Bb] || (c[B] == c[Bb] && c[Eb] > 0);
  if (c[Bb] > 0 && c[Eb] > 0 && c[E] == 0) flats = true;
  static constexpr int kSharpOrder[] = {Gb, Db, Ab, Eb, Bb, F, C};
  static constexpr int kFlatOrder[] = {Bb, Eb, Ab, Db, Gb, B, E};
  int count = 0;
  for (int pc : flats ? kFlatOrder : kSharpOrder) {
    if (c[pc] == 0) break;
    ++count;
  }
  // No sharp found and F more common than C: one flat instead. All-zero counts stay at fifths 0,
  // and come out minor because 0 >= 0.
  if (!flats && count == 0 && c[C] < c[F]) {
    flats = true;
    count = 1;
  }
  const int fifths = flats ? -count : count;
  // The double modulo keeps negatives in range: fifths -3 gives -21 % 12 = -9, then 3, Eb.
  const int tonic = ((fifths * 7) % 12 + 12) % 12;
  const int relativeMinor = (tonic + 9) % 12;
  const int dominant = (tonic + 7) % 12;
  // Minor when the relative minor's tonic is at least as common as the major tonic, or the
  // dominant is less than half as common.
  const bool minor = c[relativeMinor] >= c[tonic] || 2 * c[dominant] < c[tonic];
  return {fifths, minor};
}

void AnalyzeKey(CSystemArray& section) {
  int counts[12] = {};
  bool found = false;
  // `found` is checked only by the two outer loops, so the counts come from the first definition
  // and voice holding any note, taken whole over all shown systems.
  for (size_t d = 0; d < section.definitions.size() && !found; ++d) {
    for (size_t v = 0; v < 2 && !found; ++v) {
      for (const auto& system : section.systems.items()) {
        if (system->hidden != 0) continue;
        for (const auto& e : system->Line(d)->Voice(v)) {
          if (e == nullptr || !e->IsChord()) continue;
          for (const auto& note : e->notes) {
            if (note == nullptr) continue;
            ++counts[note->pitch % 12];
            found = true;
          }
        }
      }
    }
  }
  const auto [fifths, minor] = AnalyzeKeyCounts(counts);
  section.key.SetSignature(fifths, minor);
  section.CopySectionKeyToDefinitions();
  section.RecalculateNotation();
}

// Acts only on an empty voice; returns 1 after filling it, even when count <= 0 adds nothing. With
// denominator above 3 and a code that is a multiple of 3 other than 3, e.g. 6, the code becomes 2
// and each step appends rhythms 1 then 2. Rhythms are clamped to 0-7.
int FillEmptyVoice(nChordArray& voice, int count, int code, int32_t denominator) {
  if (!voice.empty()) return 0;
  const bool pairs = denominator > 3 && code % 3 == 0 && code != 3;
  if (pairs) code /= 3;
  const auto append = [&voice](int c) {
    auto chord = std::make_unique<nChord>();
    chord->rhythm = static_cast<uint16_t>(std::clamp(c, 0, 7));
    voice.push_back(std::move(chord));
  };
  for (int k = 0; k < count; ++k) {
    if (pairs) append(code - 1);
    append(code);
  }
  return 1;
}

// The end is clamped to the voice's size. Leading non-chords are skipped, and so is the first
// chord when it has no notes. The return is the clamped end, or `start` when that is already past
// it.
size_t AutoDotRange(nChordArray& voice, size_t start, size_t end) {
  end = std::min(end, voice.size());
  size_t i = start;
  while (i < end && (voice[i] == nullptr || !voice[i]->IsChord())) ++i;
  if (i < end && voice[i]->notes.empty()) ++i;
  for (; i < end; ++i) {
    nChord* chord = voice[i];
    if (chord == nullptr || !chord->IsChord() || chord->notes.size() != 1) continue;
    const uint32_t duration = kWholeNoteUnit >> (chord->rhythm & 7);
    // Example: rhythm 3 lasts 384 ticks; a delta of 576 leaves 192, so the note's dot is toggled.
    // A second run toggles it back.
    if (duration == 0 || chord->delta % duration == 0) continue;
    if (nNotes* note = chord->notes.at(0)) note->ToggleDecoration(kDotDecoration);
  }
  return i;
}

void AutoDotActiveVoice(CSystemArray& section) {
  // Only the first gathered voice is dotted; the second is gathered and released unchanged.
  const size_t i = section.GatherActiveInstrumentVoices();
  CInstrumentDlg& definition = *section.Definition(i);
  AutoDotRange(definition.gathered[0], 0, definition.gathered[0].size());
  definition.ReleaseGatheredVoices();
}

int SplitInstrumentVoices(CSystemArray& section) {
  // Nothing to split when there are no systems or the second voice is empty in every system.
  if (section.systems.empty() || VoiceEmptyEverywhere(section, 1)) return 0;
  const size_t i = section.ActiveInstrumentIndex();
  CInstrumentDlg& source = *section.Definition(i);
  // Takes the settings of the source's second stave when it has two or more, otherwise its first,
  // otherwise none.
  const CClef* settings = source.staves.size() > 1 ? source.staves.at(1) : source.staves.empty() ? nullptr : source.staves.at(0);
  section.AddInstrument(SingleStaffCopy(source, settings));
  const size_t added = section.definitions.size() - 1;
  for (const auto& system : section.systems.items()) {
    nChordArray& from = system->Line(i)->secondVoice;
    nChordArray& to = system->Line(added)->firstVoice;
    // Each system's second voice becomes the new line's first voice there; the source keeps only
    // its first voice.
    for (const auto& handle : from) to.push_back(handle);
    from = nChordArray();
  }
  // The new instrument is appended last, then brought up to sit just below its source.
  MoveInstrumentUp(section, added, i + 1);
  section.RecalculateSection(CSystemArray::VoiceAlignment::kAlignedByTime);
  return 1;
}

int MergeInstrumentVoices(CSystemArray& section) {
  if (section.systems.empty() || VoiceEmptyEverywhere(section, 1)) return 0;
  const size_t i = section.GatherActiveInstrumentVoices();
  CInstrumentDlg& definition = *section.Definition(i);
  // The gathered lists are copied before EmptyShownLines and the release, which would otherwise
  // leave the merge nothing to scatter.
  nChordArray first = definition.gathered[0];
  nChordArray second = definition.gathered[1];
  first.MergeVoice(second, section.numerator, section.denominator);
  EmptyShownLines(section, i);
  definition.ReleaseGatheredVoices();
  // The merged music goes back into voice 0; the second voice of every shown line stays empty.
  section.ScatterVoice(first, i, 0);
  section.RecalculateSection(CSystemArray::VoiceAlignment::kAlignedByTime);
  return 1;
}

namespace {

constexpr uint16_t kStemBit = 0x80;
constexpr int kGrandStaffPreset = 5;
constexpr int kGuitarStaffPreset = 1;

// True when any chord carries at least one note.
bool HoldsNotes(const nChordArray& voice) {
  return std::any_of(voice.begin(), voice.end(),
                     [](const auto& e) { return e != nullptr && e->IsChord() && !e->notes.empty(); });
}

// Ticks of a notation voice worked out again; chords with the stem bit lose status bits 4-7
// and have their notes respelled in `key`; with `restShift` set, rests take that shift.
void FinishNotationVoice(nChordArray& voice, const CSystemArray& section, const CKey& key,
                         std::optional<uint16_t> restShift) {
  // Ticks are worked out before the chords are changed. Shared chords are skipped entirely, rest
  // shift included.
  voice.UpdateTickPositions(section.numerator, section.denominator);
  for (const auto& e : voice) {
    if (e == nullptr || !e->IsChord() || e->IsShared()) continue;
    if ((e->status & kStemBit) != 0) {
      e->status &= static_cast<uint16_t>(~0xF0);
      e->notes.RespellKeepingMarks(key);
    }
    if (restShift && e->notes.empty()) e->dy = *restShift;
  }
}

}  // namespace

// A shift by any multiple of 12, zero included, returns the key unchanged.
CKey TransposedKey(const CKey& key, int semitones) {
  CKey moved(key);
  if (semitones % 12 == 0) return moved;
  const bool minor = (key.mode & CKey::kMinorBit) != 0;
  // The major key of the signature moved, by sharps, or by flats when the key was written
  // with flats or the sharps would pass seven; a minor key stays the relative minor.
  const int major = ((key.TonicPitchClass() + semitones) % 12 + 12) % 12;
  // (major * 7) % 12 puts the tonic on the circle of fifths. Example: C up 2 gives D, 14 % 12 = 2
  // sharps. C up 1 gives 7 sharps, or -5 when the key uses flats. Values 8 to 11 always become -4
  // to -1.
  const int sharps = (major * 7) % 12;
  const bool flats = key.bemol != 0 && key.alterations != 0;
  const int fifths = sharps == 0 ? 0 : (flats && sharps - 12 >= -7) || sharps > 7 ? sharps - 12 : sharps;
  moved.SetSignature(fifths, minor);
  return moved;
}

int FormatAlterations(CSystemArray& section) {
  if (section.systems.empty()) return 0;
  const size_t i = section.GatherActiveInstrumentVoices();
  CInstrumentDlg& definition = *section.Definition(i);
  // The gathered music is respelled in the definition's key moved by its own transpose amount.
  definition.gatheredList.RespellVoices(TransposedKey(definition.key, definition.key.transpose));
  definition.ReleaseGatheredVoices();
  // Returns 0 whether or not anything was respelled.
  return 0;
}

int CreateNotationFromTablature(CSystemArray& section, bool grandStaff) {
  if (section.systems.empty()) return 0;
  const size_t i = section.GatherActiveInstrumentVoices();
  CInstrumentDlg& active = *section.Definition(i);
  // Without a note in the first gathered voice, the gathered lists are released and nothing
  // changes.
  if (!HoldsNotes(active.gathered[0])) {
    active.ReleaseGatheredVoices();
    return 0;
  }
  active.EnsureStave();
  active.staves.at(0)->spaceBelow = 3;
  CTabInstrument& tab = active.tabInstrument;
  tab.tabFont.staveAdjust.cy = 21;
  tab.tabFont.pointSize.cx = 100;
  tab.flagsHeight = 0x5600;

  // The clone is made after the tablature layout values above are set on the active definition.
  auto added = active.Clone();
  added->ApplyNotationPreset(grandStaff ? kGrandStaffPreset : kGuitarStaffPreset);
  active.gathered[0].SplitIntoNotationVoices(added->gatheredList, section.numerator, section.denominator);
  // For a guitar staff the rests of the two voices take shifts 4 and -4, the latter wrapping to
  // 65532 in uint16_t. For a grand staff the shift is 0, not nullopt, so rests there are set to 0.
  const uint16_t shifts[2] = {grandStaff ? uint16_t{0} : uint16_t{4}, grandStaff ? uint16_t{0} : static_cast<uint16_t>(-4)};
  for (size_t v = 0; v < 2; ++v) FinishNotationVoice(added->gathered[v], section, added->key, shifts[v]);
  for (size_t v = 0; v < 2; ++v) FinishNotationVoice(active.gathered[v], section, active.key, std::nullopt);
  // Chords of the new instrument's second voice lose all their meta events; its first voice keeps
  // them.
  for (const auto& e : added->gathered[1]) {
    if (e != nullptr && e->IsChord() && !e->IsShared()) e->metaEvents.clear();
  }
  if (grandStaff) added->SetVoiceStemDirections();

  // The new instrument is added with its gathered voices before the active one releases its own.
  section.AddInstrumentWithVoices(std::move(added));
  active.ReleaseGatheredVoices();
  // The active instrument's lines take its first stave, with the space below set above.
  section.ApplyStaveDefinition(*active.staves.at(0), i, 0);
  return 1;
}

int ChangeCourseTuning(CSystemArray& section, size_t instrument, int course, int midiPitch) {
  CTabInstrument& tab = section.Definition(instrument)->tabInstrument;
  // Throws std::out_of_range before anything changes for a course outside the courses in use, or a
  // pitch below kCoursePitchOffset or above 127.
  if (course < 0 || course >= tab.CoursesInUse()) throw std::out_of_range("the instrument has no such course");
  if (midiPitch < kCoursePitchOffset || midiPitch > 127) throw std::out_of_range("the pitch is out of range");
  // The shift is taken against the old open pitch, so it must be computed before SetCoursePitch
  // replaces it.
  const int shift = midiPitch - (tab.OpenPitch(course) + kCoursePitchOffset);
  tab.tuning.SetCoursePitch(course, midiPitch);
  // The tuning text is rebuilt even when the pitch did not change; only then does the function
  // return 0 early.
  tab.tuningText = tab.tuning.GetTuningText();
  if (shift == 0) return 0;
  // Every system, hidden ones too: the tuning is the line's everywhere.
  for (const auto& system : section.systems.items()) {
    for (nChordArray* voice : system->Line(instrument)->Voices()) voice->RaiseOnCourse(static_cast<uint8_t>(course), shift);
  }
  return shift;
}

namespace {

// The chords of the bars of a voice, in order; system breaks and bar lines end a bar, the
// system breaks themselves belong to no bar.
std::vector<std::vector<size_t>> BarsOf(const nChordArray& voice) {
  // Example: chord, chord, bar line, chord, system break, chord gives {0, 1, 2}, {3}, {5}. A bar
  // line belongs to the bar it ends; a break after a bar line adds no empty bar. An empty voice
  // gives no bars.
  std::vector<std::vector<size_t>> bars(1);
  for (size_t k = 0; k < voice.size(); ++k) {
    const nChord* e = voice[k];
    if (e == nullptr) continue;
    if (e->IsStaveBreak()) {
      if (!bars.back().empty()) bars.emplace_back();
      continue;
    }
    bars.back().push_back(k);
    if (e->IsBarLine()) bars.emplace_back();
  }
  if (bars.back().empty()) bars.pop_back();
  return bars;
}

const nChordArray& BarRangeVoice(const CInstrumentDlg& definition) {
  // When the first gathered voice is empty, the bars are read from the second.
  return definition.gathered[0].empty() ? definition.gathered[1] : definition.gathered[0];
}

}  // namespace

int CountActiveInstrumentBars(CSystemArray& section) {
  if (section.systems.empty()) return 0;
  CInstrumentDlg& definition = *section.Definition(section.GatherActiveInstrumentVoices());
  const int count = static_cast<int>(BarsOf(BarRangeVoice(definition)).size());
  definition.ReleaseGatheredVoices();
  return count;
}

// Bars are numbered from 1, both ends included, and clamped to the bars there are. An empty range
// returns 0 and leaves `destination` as it was.
size_t CopyBarRange(CSystemArray& section, nChordArray& destination, int firstBar, int lastBar) {
  if (section.systems.empty()) return 0;
  CInstrumentDlg& definition = *section.Definition(section.GatherActiveInstrumentVoices());
  const nChordArray& voice = BarRangeVoice(definition);
  const auto bars = BarsOf(voice);
  const int first = std::max(firstBar, 1);
  const int last = std::min(lastBar, static_cast<int>(bars.size()));
  nChordArray copies;
  for (int b = first; b <= last; ++b) {
    for (const size_t k : bars[static_cast<size_t>(b - 1)]) copies.push_back(nChordArray::CopyEntry(voice.HandleAt(k)));
  }
  definition.ReleaseGatheredVoices();
  if (copies.empty()) return 0;
  destination = std::move(copies);
  return destination.size();
}

void DeleteActiveVoice(CSystemArray& section) {
  // The voice emptied is whichever GetSelectedVoice gives after the stave is removed.
  section.RemoveActiveStave();
  ForEachActiveLine(section, [](CInstrument& line) { line.GetSelectedVoice() = nChordArray(); });
}

int TransferVoiceToNewInstrument(CSystemArray& section) {
  const size_t i = section.ActiveInstrumentIndex();
  CInstrument& active = *section.ActiveLine();
  // Copied before the stave is removed, so the new instrument gets the settings the removed stave
  // had.
  const CClef settings(*active.GetCurrentStave());
  section.RemoveActiveStave();
  // Unlike SplitInstrumentVoices, the new instrument stays last.
  section.AddInstrument(SingleStaffCopy(*section.Definition(i), &settings));
  const size_t added = section.definitions.size() - 1;
  for (const auto& system : section.systems.items()) {
    CInstrument& old = *system->Line(i);
    // The new line gets a copy of the old second voice, then the old line's selected voice is
    // emptied.
    system->Line(added)->firstVoice = nChordArray(old.secondVoice);
    old.GetSelectedVoice() = nChordArray();
  }
  return 1;
}

void ClearVoice(CSystemArray& section) {
  ForEachActiveLine(section, [](CInstrument& line) { line.GetSelectedVoice() = nChordArray(); });
}

void ClearAllNotes(CSystemArray& section) {
  ForEachActiveLine(section, [](CInstrument& line) {
    for (size_t v = 0; v < 2; ++v) {
      for (const auto& e : line.Voice(v)) {
        // Only chords whose ChordMark() is 0 lose their notes; the chords themselves stay in the
        // voice.
        if (e != nullptr && e->IsChord() && e->ChordMark() == 0) e->notes.clear();
      }
    }
  });
}

// Scans the first gathered voice for marker meta events. The first with cx 0 begins the area; the
// first later one with cx other than 0 ends it. Example: cx 0 at 3 and cx 5 at 9 give {3, 9}. With
// no end marker the area runs to the last index; with no begin it is {-1, 0}.
std::pair<int32_t, int32_t> UpdateMarkedArea(CSystemArray& section) {
  const size_t i = section.ActiveInstrumentIndex();
  CInstrumentDlg& definition = section.GatherVoice(0, i, 0, 0);
  const nChordArray& voice = definition.gathered[0];
  int32_t begin = -1;
  int32_t end = -1;
  for (size_t k = 0; k < voice.size(); ++k) {
    const nChord* e = voice[k];
    if (e == nullptr) continue;
    const CMetaEvent* marker = e->metaEvents.Find(CMetaEvent::kMarker);
    if (marker == nullptr) continue;
    if (marker->cx == 0 && begin < 0) begin = static_cast<int32_t>(k);
    if (marker->cx != 0 && begin >= 0 && end < 0) end = static_cast<int32_t>(k);
  }
  if (begin >= 0 && end < 0) end = voice.empty() ? 0 : static_cast<int32_t>(voice.size() - 1);
  if (begin < 0) end = 0;
  definition.markers = {begin, end};
  definition.ReleaseGatheredVoices();
  return {begin, end};
}

int DeleteMarkedArea(CSystemArray& section) {
  const size_t i = section.ActiveInstrumentIndex();
  // UpdateMarkedArea releases its gathered voice, so the markers are saved and put back after
  // gathering again.
  UpdateMarkedArea(section);
  CInstrumentDlg& definition = *section.Definition(i);
  if (definition.markers[0] < 0) return 0;
  const auto kept = definition.markers;
  section.GatherActiveInstrumentVoices();
  definition.markers = kept;
  definition.DeleteMarkedArea();
  definition.markers = {-1, 0};
  // Both voices are copied before the lines are emptied and released, then scattered back into
  // voices 0 and 1.
  const nChordArray first = definition.gathered[0];
  const nChordArray second = definition.gathered[1];
  EmptyShownLines(section, i);
  definition.ReleaseGatheredVoices();
  section.ScatterVoice(first, i, 0);
  section.ScatterVoice(second, i, 1);
  section.RecalculateSection(CSystemArray::VoiceAlignment::kAlignedByTime);
  section.ApplyCommandToActiveInstrument(ClearCommand::kMarkers);
  return 1;
}

namespace {

// The active line's current stave in the definition; the index is checked.
CClef& ActiveDefinitionStave(CSystemArray& section) {
  CInstrument& line = *section.ActiveLine();
  return *section.ActiveDefinition()->staves.at(static_cast<size_t>(line.activeStave));
}

}  // namespace

void ToggleTablatureNotationMode(CSystemArray& section) {
  CClef& stave = ActiveDefinitionStave(section);
  // A tablature stave becomes a staff; any other type becomes tablature.
  stave.type = stave.IsTablature() ? CClef::kStaff : CClef::kTablature;
  section.ApplyStaveDefinition(stave, section.ActiveInstrumentIndex());
}

void SetActiveStaveClef(CSystemArray& section, int32_t clef) {
  CClef& stave = ActiveDefinitionStave(section);
  stave.clefId = clef;
  section.ApplyStaveDefinition(stave, section.ActiveInstrumentIndex());
}

void SetActiveStaveEnabledVoices(CSystemArray& section, int32_t value) {
  CClef& stave = ActiveDefinitionStave(section);
  stave.enabledVoices = value;
  section.ApplyStaveDefinition(stave, section.ActiveInstrumentIndex());
}

void SetShortSignatures(CSystemArray& section, bool shortForm) {
  CInstrumentDlg& definition = *section.ActiveDefinition();
  definition.shortSignatures = shortForm ? 1 : 0;
  // Every system's line is updated, hidden ones too, since ForEachActiveLine skips none.
  ForEachActiveLine(section, [shortForm](CInstrument& line) {
    line.firstVoice.SetTimeSignatureShort(shortForm);
    line.secondVoice.SetTimeSignatureShort(shortForm);
  });
}

void SetActiveNotationType(CSystemArray& section, int preset) {
  const size_t i = section.ActiveInstrumentIndex();
  CInstrumentDlg& definition = *section.Definition(i);
  definition.ApplyNotationPreset(preset);
  section.ApplyInstrumentDefinition(definition, i);
  // After the preset, each line's active stave goes back to the first.
  for (const auto& system : section.systems.items()) system->Line(i)->activeStave = 0;
}

}  // namespace vornel
