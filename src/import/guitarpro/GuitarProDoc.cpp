#include "import/guitarpro/GuitarProDoc.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <optional>
#include <span>
#include <stdexcept>

#include "document/CBriotabDoc.h"
#include "import/CourseClashes.h"
#include "import/ImportWarnings.h"
#include "import/ImportedSection.h"
#include "import/musicxml/MusicXMLImport.h"
#include "midi/GeneralMidiNames.h"
#include "midi/MidiImport.h"
#include "model/instrument/CInstrument.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/instrument/nTuning.h"
#include "model/score/CStaveArray.h"
#include "model/events/CMetaEvent.h"
#include "model/events/ClefChange.h"
#include "model/score/CSystemArray.h"
#include "model/voice/RhythmValues.h"
#include "model/voice/nChordArray.h"
#include "platform/UserPrompts.h"

namespace vornel {

namespace {

// Bar-line statuses.
constexpr uint16_t kFixedBar = nChord::kFixedBarLine;
constexpr uint16_t kRepeatDotsRight = nChord::kRepeatStartBarLine;
constexpr uint16_t kRepeatDotsLeft = nChord::kRepeatEndBarLine;
constexpr uint16_t kRepeatDotsBoth = nChord::kRepeatBothBarLine;
constexpr uint16_t kDoubleBar = nChord::kDoubleBarLine;
constexpr uint16_t kClefChangeBar = 0x19;
constexpr uint16_t kClefChangeEvent = 0x92;

// Decoration codes of the note effects.
constexpr int kGhostDecoration = 45;
constexpr int kHarmonicDecoration = 49;
constexpr int kStaccatoDecoration = 50;
constexpr int kMutedDecoration = 55;
constexpr int kTrillDecoration = 38;
constexpr uint32_t kLetRingSlur = 4;
constexpr uint32_t kBendSlur = 5;
// A slide: a straight line to the next note of its string, whose distance is learnt as a
// hammer-on's is.
constexpr uint32_t kSlideSlurWord = 0x700;
constexpr uint32_t kTiedSlurWord = 0x800;
// A hammer-on or pull-off as the file gives it: a curve to the next note of its string, whose
// distance in chords is learnt once the track is read.
constexpr uint32_t kLegatoSlurWord = 1;
// The sign bit of a slur's offset: set with an offset of 0 it keeps the low byte of a curve to
// the very next chord from 0 (which draws none).
constexpr uint32_t kCurveToNextChord = 0x40;
constexpr int kLongestCurve = 8;

// Notes of the file the section cannot hold.
constexpr ImportLoss kUntiedNote{"tied note without a note before it on its string",
                                 "tied notes without a note before them on their strings"};
constexpr ImportLoss kGraceNote{"grace note", "grace notes"};
constexpr ImportLoss kSecondSlide{"second slide of a note (only its first shown)",
                                  "second slides of notes (only their first shown)"};
constexpr ImportLoss kRepeatPasses{"repeat of more than 32 passes (played 32 times)",
                                   "repeats of more than 32 passes (played 32 times)"};
// An alternative ending stands where the editor puts a new one: two lines above a staff, five
// above a tablature; its reach in chords goes in the low byte.
constexpr uint32_t kEndingLines = 0x50200;
// The most tempo a tempo meta-event holds.
constexpr int32_t kMostTempo = 0xFFF;
// How many of the things a warning names it lists before it counts the rest.
constexpr size_t kNamedInWarning = 10;
// A track's line is laid out for several systems to a page: the courses of a guitar's
// tablature 3 mm apart (the letters of lute tablature take 6 mm), and no space kept under its
// stave: the lines of a system stand as far apart as their rhythm signs and texts need.
constexpr int32_t kTrackLineSpacing = 30;
constexpr uint32_t kTrackSpaceBelow = 0;

// Whether strings tuned to `pitches` (MIDI, lowest first) are tuned as their instrument
// usually is: a guitar of six or seven strings or a bass of four or five in fourths from E
// (B), the guitar's third a major third.
bool StandardTuning(std::span<const int> pitches) {
  static constexpr int kGuitar[] = {35, 40, 45, 50, 55, 59, 64};
  static constexpr int kBass[] = {23, 28, 33, 38, 43, 48};
  const auto matches = [&pitches](std::span<const int> standard, size_t first) {
    return first + pitches.size() <= standard.size() &&
           std::equal(pitches.begin(), pitches.end(), standard.begin() + static_cast<std::ptrdiff_t>(first));
  };
  switch (pitches.size()) {
    case 6: return matches(kGuitar, 1);
    case 7: return matches(kGuitar, 0);
    case 4: return matches(kBass, 1);
    case 5: return matches(kBass, 0) || matches(kBass, 1);
    default: return true;
  }
}

// Whether a definition's strings are tuned otherwise than their instrument usually is.
bool UnusualTuning(const CInstrumentDlg& definition) {
  if (definition.IsPercussion()) return false;
  const nTuning& tuning = definition.tabInstrument.tuning;
  const int count = std::clamp(static_cast<int>(tuning.stringCount), 0, static_cast<int>(nTuning::kMaxCourses));
  std::vector<int> pitches;
  for (int k = count - 1; k >= 0; --k) pitches.push_back(tuning.courses[static_cast<size_t>(k)].pitch + kCoursePitchOffset);
  return !StandardTuning(pitches);
}

// Velocities of the dynamic levels 1-8 (index 0-7 in the meta-event).
constexpr int kVelocities[8] = {64, 74, 84, 94, 100, 110, 118, 128};
// The level of a note that gives none: f.
constexpr int kDefaultDynamic = 6;

// The dynamic level of a note: the one it gives, else the default.
int DynamicOf(const TabNote& note) {
  const auto found = note.attributes.find(TabNote::kDynamic);
  return found != note.attributes.end() ? found->second : kDefaultDynamic;
}

// A note the file marks with flag 0x40 (kGhost here) is accented: the level it gives is its
// accent's, not the music's.
bool GivesTheLevel(const TabNote& note) { return (note.flags & TabNote::kGhost) == 0; }

// The dynamic level of a beat: the level most of its notes play at (the first such note's on
// a tie), so that one note marked apart does not mark the chord; nothing when every note is
// accented.
std::optional<int> DynamicOf(const TabColumn& column) {
  std::optional<int> best;
  size_t bestCount = 0;
  for (const TabNote& note : column.notes) {
    if (!GivesTheLevel(note)) continue;
    const int level = DynamicOf(note);
    const auto count = static_cast<size_t>(std::count_if(column.notes.begin(), column.notes.end(), [&](const TabNote& other) {
      return GivesTheLevel(other) && DynamicOf(other) == level;
    }));
    if (count > bestCount) {
      best = level;
      bestCount = count;
    }
  }
  return best;
}

// The quarter tones of a bend of `hundredths` of a tone, to the nearest (0 for less than an
// eighth of a tone), as many as a slur word holds.
uint32_t BendQuarters(int hundredths) {
  return static_cast<uint32_t>(std::min((std::max(hundredths, 0) + 12) / 25, static_cast<int>(nNotes::kBendQuarterBits)));
}

// The Dynamics meta-event of a level; one outside 1-8 plays at 110 and shows the first mark.
// `lines` places it (its line offsets over the stave's views).
std::unique_ptr<CMetaEvent> DynamicsEvent(int value, uint32_t lines = 0) {
  const bool known = value >= 1 && value <= 8;
  const int velocity = known ? kVelocities[value - 1] : 110;
  const int level = known ? value - 1 : 0;
  return std::make_unique<CMetaEvent>(CMetaEvent::kDynamics, "", lines, 0, (level << 16) | velocity);
}

// The line offset of a dynamic under a staff, in notation: seven units below its usual place.
constexpr uint32_t kDynamicBelow = (0x80u | 7u) << 8;

// Dynamics where a voice's level changes and holds: a level is the music's once two struck
// chords in a row play at it (or the voice's last chord does); one chord at another level
// between is an accent, as drum parts write every hit at a level of its own. The voice starts
// at the level of a note that gives none.
template <typename Levels>
void MarkDynamics(const Levels& levels, uint32_t lines = 0) {
  int running = kDefaultDynamic;
  for (size_t i = 0; i < levels.size(); ++i) {
    const int level = levels[i].level;
    const bool holds = levels.size() == 1 || (i + 1 < levels.size() && levels[i + 1].level == level);
    if (level == running || !holds) continue;
    levels[i].chord->metaEvents.push_back(DynamicsEvent(level, lines));
    running = level;
  }
}

// A voice merged from two: one dynamic to a chord (the upper voice's), and none that repeats
// the level already in force.
void KeepOneDynamicPerChange(nChordArray& voice) {
  int running = -1;
  for (size_t i = 0; i < voice.size(); ++i) {
    nChord* chord = voice.at(i);
    if (chord == nullptr) continue;
    bool kept = false;
    for (size_t k = 0; k < chord->metaEvents.size(); ++k) {
      CMetaEvent* event = chord->metaEvents.at(k);
      if (event == nullptr || event->kind != CMetaEvent::kDynamics) continue;
      const int level = static_cast<int>(event->cy >> 16);
      if (kept || level == running) {
        event->kind = CMetaEvent::kDeleteMe;
        continue;
      }
      kept = true;
      running = level;
    }
    chord->metaEvents.RemoveMarkedForDeletion();
  }
}

// The rhythm word of a beat: its value (one longer for the file's tuplets that the word's
// tuplet of the next longer value holds), dot and tuplet.
uint16_t RhythmWordOf(const TabColumn& column) {
  const int code = (column.duration & 7) - (column.tupletOfLongerValue ? 1 : 0);
  return static_cast<uint16_t>((code & 7) | ((column.flags & TabColumn::kDotted) ? 8 : 0) | ((column.tuplet & 0x0F) << 4));
}

TickLength Plus(TickLength a, TickLength b) {
  const int64_t numerator = a.numerator * b.denominator + b.numerator * a.denominator;
  const int64_t denominator = a.denominator * b.denominator;
  const int64_t g = std::gcd(numerator, denominator);
  return g == 0 ? TickLength{} : TickLength{numerator / g, denominator / g};
}

bool Shorter(TickLength a, TickLength b) { return a.numerator * b.denominator < b.numerator * a.denominator; }

// The length of a bar of the signature in force.
TickLength SignatureLength(const TabBar& bar) {
  return {static_cast<int64_t>(bar.numerator) * (nChord::kBreveTicks / 2), bar.denominator};
}

// The beats of one voice in one bar of a track; none where the file gives fewer than it says.
std::span<const TabColumn> BeatsOf(const TabTrack& track, const TabBar& bar, size_t voice) {
  const auto first = static_cast<size_t>(std::max(bar.voiceFirstColumn[voice], 0));
  const auto count = static_cast<size_t>(std::max(bar.voiceBeatCount[voice], 0));
  if (first > track.columns.size() || count > track.columns.size() - first) return {};
  return std::span<const TabColumn>(track.columns).subspan(first, count);
}

// A bar of one empty beat is a bar of rests.
bool IsBarOfRests(std::span<const TabColumn> beats) { return beats.size() == 1 && beats.front().notes.empty(); }

TickLength Minus(TickLength a, TickLength b) { return Plus(a, {-b.numerator, b.denominator}); }

// "1." for the first pass, "1, 2." for the first two.
std::string EndingText(uint8_t passes) {
  std::string text;
  for (int k = 0; k < 8; ++k) {
    if ((passes & (1u << k)) == 0) continue;
    text += (text.empty() ? "" : ", ") + std::to_string(k + 1);
  }
  return text + ".";
}

// The slur word of a slide: to the next note on its string where the note slides to one, else
// a stroke into the note or out of it.
uint32_t SlideSlurWord(const TabNote& note) {
  const auto found = note.attributes.find(TabNote::kSlides);
  const int kinds = found != note.attributes.end() ? found->second : TabNote::kShiftSlide;
  const auto stroke = [](uint32_t type, bool falling) { return type << 8 | (falling ? nNotes::kFallingSlide : 0); };
  // A note holds one slide: the first of these the note makes.
  if (std::popcount(static_cast<unsigned>(kinds)) > 1) CountImportLoss(kSecondSlide);
  if ((kinds & (TabNote::kShiftSlide | TabNote::kLegatoSlide)) != 0) return kSlideSlurWord;
  if ((kinds & TabNote::kSlideIntoFromBelow) != 0) return stroke(nNotes::kSlideIntoSlurType, false);
  if ((kinds & TabNote::kSlideIntoFromAbove) != 0) return stroke(nNotes::kSlideIntoSlurType, true);
  if ((kinds & TabNote::kSlideOutDownwards) != 0) return stroke(nNotes::kSlideOutSlurType, true);
  if ((kinds & TabNote::kSlideOutUpwards) != 0) return stroke(nNotes::kSlideOutSlurType, false);
  return kSlideSlurWord;
}

// "a, b, c and 4 more".
std::string NamedList(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size() && i < kNamedInWarning; ++i) text += (i == 0 ? "" : ", ") + names[i];
  if (names.size() > kNamedInWarning) text += " and " + std::to_string(names.size() - kNamedInWarning) + " more";
  return text;
}

// Each hammer-on, pull-off and slide reaches the next note struck on its string, past the held
// copies of a note cut at its bar's end: its curve or line spans the chords up to it (at most
// eight); one with no such note before a rest is dropped.
void ReachLegatoToNextNote(nChordArray& voice) {
  for (size_t i = 0; i < voice.size(); ++i) {
    nChord* chord = voice.at(i);
    if (chord == nullptr || !chord->IsChord()) continue;
    for (const auto& note : chord->notes) {
      const uint32_t word = note != nullptr ? note->slur & nNotes::kSlurWordBits : 0;
      if (word != kLegatoSlurWord && word != kSlideSlurWord) continue;
      note->slur &= ~nNotes::kSlurWordBits;
      int chords = 0;
      for (size_t j = i + 1; j < voice.size() && chords < kLongestCurve; ++j) {
        const nChord* next = voice.at(j);
        if (next == nullptr || !next->IsChord()) continue;
        if (next->notes.empty()) break;  // a rest between: the curve would end on nothing
        ++chords;
        // The note's own length held on (a chord cut at its bar's end) is no note to reach.
        const nNotes* reached = next->notes.NoteOnCourse(note->string);
        if (reached == nullptr || reached->IsTied()) continue;
        // A straight line is drawn whatever its low byte; a curve needs one that is not 0.
        const uint32_t reach = static_cast<uint32_t>(chords - 1);
        note->slur |= word == kSlideSlurWord ? kSlideSlurWord | reach : kCurveToNextChord | reach;
        break;
      }
    }
  }
}

// The song's tempo stands over its first chord, as a tempo mark, unless a change is there.
void MarkOpeningTempo(CSystemArray& section) {
  const uint32_t tempo = section.tempo & kMostTempo;
  if (tempo == 0 || section.definitions.empty() || section.definitions.front() == nullptr) return;
  for (const auto& e : section.definitions.front()->gathered[0]) {
    if (e == nullptr || !e->IsChord()) continue;
    if (e->metaEvents.Find(CMetaEvent::kTempo) == nullptr) {
      e->metaEvents.SetMetaEvent(CMetaEvent::kTempo, "", section.TempoEventValue(tempo), 0, 0);
    }
    return;
  }
}

// The last chord of the voice made to last `length`: its value the first of the values that
// make it, the others held on.
void CutChordTo(nChordArray& voice, TickLength length) {
  nChord* chord = voice.empty() ? nullptr : voice.back();
  if (chord == nullptr) return;
  std::vector<uint16_t> words = RhythmsForLength(length);
  if (words.empty()) words = NearestRhythms(length);
  chord->rhythm = words.front();
  const nChord& cut = *chord;
  for (size_t i = 1; i < words.size(); ++i) voice.push_back(HeldContinuation(cut, words[i]));
}

// Rests that last `length`.
std::vector<uint16_t> RestsFor(TickLength length) {
  std::vector<uint16_t> rests = RhythmsForLength(length);
  if (rests.empty()) rests = NearestRhythms(length);
  return rests;
}

void AppendRests(nChordArray& voice, std::span<const uint16_t> rests) {
  for (uint16_t word : rests) voice.push_back(std::make_shared<nChord>(nChord::kChord, word));
}

void AppendRestsFor(nChordArray& voice, TickLength length) { AppendRests(voice, RestsFor(length)); }

// The bar line between the bars one bar of the file takes.
void AppendPlainBar(nChordArray& voice) { voice.AppendBarLine(0)->status = kFixedBar; }

TickLength LengthOf(std::span<const TabColumn> beats) {
  TickLength length;
  for (const TabColumn& column : beats) length = Plus(length, RhythmLength(RhythmWordOf(column)));
  return length;
}

// How many bars of `barLength` it takes to hold `length`: at least one.
size_t BarsToHold(TickLength length, TickLength barLength) {
  if (barLength.numerator <= 0 || length.numerator <= 0) return 1;
  const int64_t numerator = length.numerator * barLength.denominator;
  const int64_t denominator = length.denominator * barLength.numerator;
  return static_cast<size_t>(std::max<int64_t>(1, (numerator + denominator - 1) / denominator));
}

// "bars 5-7", "bar 5".
std::string BarsText(size_t first, size_t count) {
  return count == 1 ? "bar " + std::to_string(first) : "bars " + std::to_string(first) + "-" + std::to_string(first + count - 1);
}
}  // namespace

std::unique_ptr<CSystemArray> GuitarProDoc::ImportFile(const std::string& filePath) {
  path = filePath;
  if (!reader_.read(filePath.c_str())) {
    Prompts().ShowMessage(RefusalMessage(), MessageKind::kWarning);
    return nullptr;
  }
  return BuildSection();
}

std::string GuitarProDoc::RefusalMessage() const {
  // Only a file whose signature names no version the reader takes is told of the versions.
  const bool otherFormat = reader_.failureStep() == "open" || reader_.failureStep() == "readSignature";
  std::string message = std::string(otherFormat ? kCannotImport : kUnableToImport) + "\n\n" +
                        std::filesystem::path(path).filename().string() + ": ";
  if (reader_.failureStep() == "open") return message + "the file cannot be read (or holds more than 64 MB)";
  std::string reason = reader_.failure();
  while (!reason.empty() && reason.back() == '\n') reason.pop_back();
  if (reason.ends_with("EOF")) reason = "end of file";
  return message + std::string(reader_.failureStep()) + " at offset " + std::to_string(reader_.failureOffset()) +
         ": " + reason;
}

std::unique_ptr<CSystemArray> GuitarProDoc::BuildSection() {
  trackCount = reader_.numTracks;
  barCount = reader_.numBars;
  timeSignatureSeen_ = false;
  keySeen_ = false;
  std::unique_ptr<CSystemArray> section = MakeImportSection({});  // no systems, no definitions yet
  section_ = section.get();
  SetSongInfo();
  const int32_t tempo = reader_.song.tempo;
  if (tempo >= 1 && tempo <= 999) section->tempo = (section->tempo & ~0xFFF) | tempo;

  TabSong& song = reader_.song;
  barLengths_ = BarLengths();
  barSpans_ = BarSpans();
  // Bars a track overfills add bars to every track: a file of a few kilobytes can ask for
  // millions of events. Each event charges the reading's budget as it is made, and the budget
  // measures the time taken: a song beyond its file's bound is refused as it passes it.
  overfullBars_.clear();
  unheldTempi_.clear();
  FindTempoChanges();
  for (song.currentTrack = 0; static_cast<size_t>(song.currentTrack) < song.tracks.size(); ++song.currentTrack) {
    const TabTrack& track = *song.tracks[static_cast<size_t>(song.currentTrack)];
    std::unique_ptr<CInstrumentDlg> definition = MakeDefinition(track);
    // A track of rests keeps its line: the song's parts stay the song's.
    ConvertTrack(track, *definition);
    section->definitions.push_back(std::move(definition));
  }
  MarkOpeningTempo(*section);
  WarnOfUnheld();
  tempoChanges_.clear();
  section_ = nullptr;
  return section;
}

std::unique_ptr<CInstrumentDlg> GuitarProDoc::MakeDefinition(const TabTrack& track) const {
  auto definition = std::make_unique<CInstrumentDlg>();
  definition->DeleteStaves();
  CClef* stave = definition->AddStave();
  // A drum track is written on a staff of drum notation, every other track as tablature.
  stave->type = track.percussion ? CClef::kStaff : CClef::kTablature;
  if (track.percussion) {
    stave->clefId = CClef::kGClef;
    stave->oldStyle = 0;
  }
  stave->enabledVoices = CClef::kUpperVoice;
  for (const auto& s : definition->staves) s->spaceBelow = kTrackSpaceBelow;
  definition->currentStave = 0;
  definition->LoadStaveSettings();  // the definition's own copies: tablature, upper voice, its space
  definition->LinkStaves();

  definition->nameText.text = track.name;
  definition->midi.patch = track.program;
  definition->midi.name = std::string(GMProgramName(track.program));
  definition->ornaments.ResetToDefaults();

  CTabInstrument& tab = definition->tabInstrument;
  const int pitches[7] = {track.tuning[0], track.tuning[1], track.tuning[2], track.tuning[3],
                          track.tuning[4], track.tuning[5], track.tuning[6]};
  tab.tuning.SetFromPitches(track.stringCount, pitches);
  tab.tuning.lines = track.stringCount;
  tab.tuningText = tab.tuning.GetTuningText();
  tab.SetImportDefaults();
  tab.tabFont.staveAdjust = {kTrackLineSpacing, kTrackLineSpacing / 2};
  if (track.percussion) definition->MakePercussion();
  return definition;
}

std::vector<TickLength> GuitarProDoc::BarLengths() const {
  std::vector<TickLength> lengths;
  for (const TabBar& bar : reader_.songBars) lengths.push_back(SignatureLength(bar));
  return lengths;
}

std::vector<size_t> GuitarProDoc::BarSpans() const {
  std::vector<size_t> spans(barLengths_.size(), 1);
  for (const auto& track : reader_.song.tracks) {
    for (size_t b = 0; b < track->bars.size() && b < spans.size(); ++b) {
      const TabBar& bar = track->bars[b];
      for (size_t v = 0; v < track->voices && v < bar.voiceBeatCount.size(); ++v) {
        const std::span<const TabColumn> beats = BeatsOf(*track, bar, v);
        if (IsBarOfRests(beats)) continue;
        spans[b] = std::max(spans[b], BarsToHold(LengthOf(beats), barLengths_[b]));
      }
    }
  }
  return spans;
}

void GuitarProDoc::FindTempoChanges() {
  tempoChanges_.clear();
  struct Change {
    TickLength time;
    const TabColumn* column;
    size_t bar;
  };
  std::vector<Change> changes;
  for (const auto& track : reader_.song.tracks) {
    TickLength barStart;
    for (size_t b = 0; b < track->bars.size(); ++b) {
      const TabBar& bar = track->bars[b];
      const TickLength barLength = b < barLengths_.size() ? barLengths_[b] : SignatureLength(bar);
      const size_t span = b < barSpans_.size() ? barSpans_[b] : 1;
      const TickLength spanLength{barLength.numerator * static_cast<int64_t>(span), barLength.denominator};
      for (size_t v = 0; v < track->voices && v < bar.voiceBeatCount.size(); ++v) {
        TickLength offset;
        for (const TabColumn& column : BeatsOf(*track, bar, v)) {
          if (column.tempo > 0) {
            if (Shorter(offset, spanLength)) {
              changes.push_back({Plus(barStart, offset), &column, b});
            } else {
              unheldTempi_.push_back("bar " + std::to_string(b + 1) + " to " + std::to_string(column.tempo) +
                                     " (past the bar's end, left out)");
            }
          }
          offset = Plus(offset, RhythmLength(RhythmWordOf(column)));
        }
      }
      barStart = Plus(barStart, spanLength);
    }
  }
  std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return Shorter(a.time, b.time); });
  // Where several tracks change the tempo together, the first track's change counts.
  int32_t running = static_cast<int32_t>(section_->tempo & kMostTempo);
  const Change* previous = nullptr;
  for (const Change& c : changes) {
    if (previous != nullptr && !Shorter(previous->time, c.time)) continue;
    previous = &c;
    const int32_t tempo = c.column->tempo;
    if (tempo == running) continue;
    const std::string where = "bar " + std::to_string(c.bar + 1) + " to " + std::to_string(tempo);
    if (tempo > kMostTempo) {
      unheldTempi_.push_back(where + " (beyond " + std::to_string(kMostTempo) + ", left out)");
      continue;
    }
    tempoChanges_[c.column] = tempo;
    running = tempo;
    if (c.column->tempoTransition > 0) {
      unheldTempi_.push_back(where + " over " + std::to_string(c.column->tempoTransition) + " beats (played at once)");
    }
  }
}

void GuitarProDoc::AddTempoChange(const TabColumn& column, nChord& chord) const {
  const auto kept = tempoChanges_.find(&column);
  if (kept == tempoChanges_.end()) return;
  chord.metaEvents.SetMetaEvent(CMetaEvent::kTempo, "", section_->TempoEventValue(static_cast<uint32_t>(kept->second)), 0,
                                0);
}

void GuitarProDoc::WarnOfUnheld() const {
  const std::string file = path.empty() ? std::string("import") : std::filesystem::path(path).filename().string();
  if (!overfullBars_.empty()) {
    ImportWarning("warning: " + file +
                  ": bars overfilled, what runs past their end carried on into bars of their signature added after "
                  "them, where the other tracks rest: " +
                  NamedList(overfullBars_));
  }
  if (!unheldTempi_.empty()) {
    ImportWarning("warning: " + file + ": tempo changes the score does not hold as the file has them: " +
                  NamedList(unheldTempi_));
  }
}

size_t GuitarProDoc::ConvertTrack(const TabTrack& track, CInstrumentDlg& definition) {
  if (definition.gathered.size() < track.voices) throw std::invalid_argument("the definition lacks a voice");
  endingBars_.clear();
  size_t notesMet = 0;
  // The level each struck chord of each voice plays at: its dynamics are written once the
  // voice is whole.
  std::vector<BeatLevel> levels[2];
  size_t firstBar = 1;  // the section's number of the bar that opens bar b of the song
  for (size_t b = 0; b < track.bars.size(); ++b) {
    const TabBar& bar = track.bars[b];
    const TickLength barLength = b < barLengths_.size() ? barLengths_[b] : SignatureLength(bar);
    const size_t span = b < barSpans_.size() ? barSpans_[b] : 1;
    bool overfull = false;
    for (size_t v = 0; v < track.voices && v < bar.voiceBeatCount.size(); ++v) {
      nChordArray& voice = definition.gathered[v];
      AppendBarEvents(track, b, v, voice);
      const size_t first = voice.size();
      const std::span<const TabColumn> beats = BeatsOf(track, bar, v);
      if (IsBarOfRests(beats)) {
        // A rest as long as the bar, which the page draws as the bar's whole rest.
        for (size_t k = 0; k < span; ++k) {
          if (k > 0) AppendPlainBar(voice);
          AppendRestsFor(voice, barLength);
        }
        if (first < voice.size() && voice.at(first) != nullptr) AddTempoChange(beats.front(), *voice.at(first));
      } else {
        overfull = overfull || Shorter(barLength, LengthOf(beats));
        notesMet += AppendBarBeats(track, beats, barLength, span, definition, v, levels[v]);
      }
      // A marker's name stands once over the system, over the first track's first chord of its
      // bar: the bar lines of every line are the same.
      if ((bar.flags & TabBar::kMarker) && !bar.markerName.empty() && v == 0 && reader_.song.currentTrack == 0) {
        for (size_t i = first; i < voice.size(); ++i) {
          if (voice.at(i) == nullptr || !voice.at(i)->IsChord()) continue;
          voice.at(i)->metaEvents.SetMetaEvent(CMetaEvent::kCaption, bar.markerName, 0, 0, 0);
          break;
        }
      }
    }
    if (overfull) {
      overfullBars_.push_back("track " + std::to_string(reader_.song.currentTrack + 1) + " bar " + std::to_string(b + 1) +
                              " (now " + BarsText(firstBar, span) + ")");
    }
    firstBar += span;
  }
  // The last bar's closing repeat stands after it.
  if (!track.bars.empty() && (track.bars.back().flags & TabBar::kEndRepeat)) {
    const uint16_t passes = RepeatPassesOf(track, track.bars.size() - 1);
    for (size_t v = 0; v < track.voices && v < definition.gathered.size(); ++v) {
      nChord* closing = definition.gathered[v].AppendBarLine(0);
      closing->status = kRepeatDotsLeft;
      closing->SetRepeatPasses(passes);
    }
  }

  // A drum part's voices stay apart on its staff, the upper with its stems up (cymbals,
  // snare), the lower with its stems down (the kick) and its dynamics under the staff.
  const bool drumVoices = track.percussion && track.voices == 2 && !levels[1].empty();
  MarkDynamics(levels[0]);
  if (track.voices == 2) MarkDynamics(levels[1], drumVoices ? kDynamicBelow : 0);
  if (track.voices == 2) {
    if (definition.gathered.size() < 2) throw std::invalid_argument("the definition lacks a second voice");
    if (drumVoices) {
      PlaceDrumNotes(definition.gathered[1]);
      for (const auto& stave : definition.staves) {
        stave->enabledVoices = CClef::kBothVoices;
        stave->stemDirection = 1;
      }
      definition.voicesShownPage = CClef::kBothVoices;
    } else {
      definition.gathered[0].MergeVoice(definition.gathered[1], section_->numerator, section_->denominator);
      // The second voice's notes now stand in the first, marked as lower-voice notes; kept in
      // the second as well they would sound twice.
      definition.gathered[1].DeleteChords();
      KeepOneDynamicPerChange(definition.gathered[0]);
    }
  }
  ReachLegatoToNextNote(definition.gathered[0]);
  ReachEndings(definition.gathered[0]);
  endingBars_.clear();
  if (track.percussion) {
    // A drum's string of the file says nothing of the drum: its key puts it on its row.
    PlaceDrumNotes(definition.gathered[0]);
  } else {
    SeparateCourses(definition.gathered[0], definition.tabInstrument,
                    "track " + std::to_string(reader_.song.currentTrack + 1));
  }
  return notesMet;
}

size_t GuitarProDoc::AppendBarBeats(const TabTrack& track, std::span<const TabColumn> beats, TickLength barLength,
                                    size_t bars, CInstrumentDlg& definition, size_t v,
                                    std::vector<BeatLevel>& levels) {
  nChordArray& voice = definition.gathered[v];
  size_t notesMet = 0;
  size_t bar = 0;   // which of the bars the beats have reached
  TickLength filled;  // of that bar
  const auto nextBar = [&] {
    AppendPlainBar(voice);
    ++bar;
    filled = {};
  };
  for (const TabColumn& column : beats) {
    if (!Shorter(filled, barLength)) nextBar();
    notesMet += AppendBeat(track, column, definition.key, voice, levels);
    TickLength end = Plus(filled, RhythmLength(RhythmWordOf(column)));
    if (!Shorter(barLength, end)) {
      filled = end;
      continue;
    }
    // A beat that crosses the bar's end sounds on over the bar line, held.
    while (Shorter(barLength, end)) {
      CutChordTo(voice, Minus(barLength, filled));
      std::shared_ptr<nChord> held = HeldContinuation(*voice.back(), 0);
      nextBar();
      voice.push_back(std::move(held));
      end = Minus(end, barLength);
    }
    CutChordTo(voice, end);
    filled = end;
  }
  // A bar its beats do not fill ends in rests, so that every track's next bar starts with
  // the song's.
  if (Shorter(filled, barLength)) AppendRestsFor(voice, Minus(barLength, filled));
  // The bars added after an overfull one: a bar's rests each, worked out once.
  const std::vector<uint16_t> barRests = bar + 1 < bars ? RestsFor(barLength) : std::vector<uint16_t>{};
  while (bar + 1 < bars) {
    nextBar();
    AppendRests(voice, barRests);
  }
  return notesMet;
}

void GuitarProDoc::ReachEndings(nChordArray& voice) const {
  for (size_t i = 0; i < voice.size(); ++i) {
    nChord* bar = voice.at(i);
    CMetaEvent* ending = bar != nullptr && bar->IsBarLine() ? bar->metaEvents.Find(CMetaEvent::kEnding) : nullptr;
    const auto bars = ending != nullptr ? endingBars_.find(ending) : endingBars_.end();
    if (bars == endingBars_.end()) continue;
    uint32_t chords = 0;
    size_t barsLeft = bars->second;
    for (size_t j = i + 1; j < voice.size() && barsLeft > 0; ++j) {
      const nChord* e = voice.at(j);
      if (e == nullptr) continue;
      if (e->IsChord()) ++chords;
      if (e->IsBarLine()) --barsLeft;
    }
    ending->SetReach(chords);
  }
}

size_t GuitarProDoc::AppendBeat(const TabTrack& track, const TabColumn& column, const CKey& key, nChordArray& voice,
                               std::vector<BeatLevel>& levels) {
  size_t notesMet = 0;
  // Made with its handle's count in one block: the section's many passes over its chords then
  // touch one block a chord, not two.
  auto chord = std::make_shared<nChord>();
  chord->rhythm = RhythmWordOf(column);
  if (!column.chordName.empty()) chord->metaEvents.SetMetaEvent(CMetaEvent::kChordName, column.chordName, 0, 0, 0);
  if (!column.lyric.empty()) chord->SetLyric(column.lyric);
  for (const TabNote& source : column.notes) {
    ++notesMet;
    auto note = std::make_unique<nNotes>();
    // The track's own tuning: a course record cannot hold the low "tunings" of drum tracks.
    const int pitch = track.tuning[static_cast<size_t>(track.stringCount - 1 - source.string)] + source.fret;
    note->pitch = static_cast<uint8_t>(pitch);
    note->string = source.string;
    char accidental = 0;
    note->SpellInKey(key, false, accidental);
    if ((source.flags & TabNote::kTie) && !TieToPrevious(voice, *note)) {
      CountImportLoss(kUntiedNote);
      continue;
    }
    if (source.attributes.contains(TabNote::kGraceNote)) CountImportLoss(kGraceNote);

    if (source.flags & TabNote::kGhost) note->ToggleDecoration(kGhostDecoration);
    if (source.flags & TabNote::kLegato) note->slur |= kLegatoSlurWord;
    if (source.flags & TabNote::kLetRing) note->SetSlurType(kLetRingSlur);
    if (source.flags & TabNote::kStaccato) note->ToggleDecoration(kStaccatoDecoration);
    if (source.flags & TabNote::kDeadNote) note->ToggleDecoration(kMutedDecoration);
    if (source.flags & TabNote::kPalmMute) note->ToggleDecoration(kMutedDecoration);
    if (source.flags & TabNote::kSlide) note->slur = SlideSlurWord(source);
    if (source.flags & TabNote::kHarmonic) note->ToggleDecoration(kHarmonicDecoration);
    if (!source.attributes.empty()) ApplyNoteAttributes(*chord, *note, source.attributes);
    chord->notes.push_back(std::move(note));
    chord->notes.SortByPitch(true);
  }
  // A beat of dead notes is a dead stroke: the tablature shows a cross on each string, which
  // stands for the mark a dead note among sounding ones takes.
  if (!chord->notes.empty() && std::all_of(column.notes.begin(), column.notes.end(), [](const TabNote& n) {
        return (n.flags & TabNote::kDeadNote) != 0;
      })) {
    chord->status = static_cast<uint16_t>((chord->status & ~0x0F00u) | (nChord::kGhostMark << 8));
    for (const auto& note : chord->notes) {
      if (note != nullptr) note->ToggleDecoration(kMutedDecoration);
    }
  }
  if (const std::optional<int> level = DynamicOf(column); level && !chord->notes.empty()) {
    levels.push_back({chord.get(), *level});
  }
  AddTempoChange(column, *chord);
  voice.push_back(std::move(chord));
  return notesMet;
}

void GuitarProDoc::AppendBarEvents(const TabTrack& track, size_t b, size_t v, nChordArray& voice) {
  const TabBar& bar = track.bars[b];
  const TabBar* previous = b > 0 ? &track.bars[b - 1] : nullptr;
  nChord* barLine = voice.AppendBarLine(0);
  barLine->status = kFixedBar;
  if (bar.flags & (TabBar::kNumerator | TabBar::kDenominator)) {
    // The signature in force: a bar that changes only one of its terms keeps the other.
    voice.AppendTimeSignature(bar.numerator, bar.denominator);
    if (!timeSignatureSeen_) {
      section_->numerator = bar.numerator;
      section_->denominator = bar.denominator;
      timeSignatureSeen_ = true;
    }
  }
  // A marker starts a part of the song after a double bar (its name stands over the first
  // chord); the file's double bar and closing repeat stand at the end of the bar that has
  // them, so on this bar line for the bar before.
  if (bar.flags & TabBar::kMarker) barLine->status = kDoubleBar;
  if (previous != nullptr && (previous->flags & TabBar::kDoubleBar)) barLine->status = kDoubleBar;
  const bool closes = previous != nullptr && (previous->flags & TabBar::kEndRepeat);
  const bool opens = (bar.flags & TabBar::kBeginRepeat) != 0;
  if (opens || closes) barLine->status = opens && closes ? kRepeatDotsBoth : opens ? kRepeatDotsRight : kRepeatDotsLeft;
  if (closes) barLine->SetRepeatPasses(RepeatPassesOf(track, b - 1, v == 0));
  // An alternative ending over its bar and the bars after it that the same passes play.
  if (v == 0 && bar.alternatives != 0 &&
      (previous == nullptr || previous->alternatives != bar.alternatives || opens)) {
    CMetaEvent* ending = barLine->metaEvents.SetMetaEvent(CMetaEvent::kEnding, EndingText(bar.alternatives),
                                                          kEndingLines, 0, 0);
    size_t bars = 1;
    while (b + bars < track.bars.size() && track.bars[b + bars].alternatives == bar.alternatives &&
           (track.bars[b + bars].flags & TabBar::kBeginRepeat) == 0) {
      ++bars;
    }
    // Counted in the section's bars: an overfull bar of the file takes several.
    size_t sectionBars = 0;
    for (size_t k = b; k < b + bars; ++k) sectionBars += k < barSpans_.size() ? barSpans_[k] : 1;
    endingBars_[ending] = sectionBars;
  }
  // The key change last, so that a bar line that already shows a repeat, a marker or a
  // double bar keeps it.
  if (bar.flags & TabBar::kKeyChange) AddKeyChange(b, bar.key, voice);
}

uint16_t GuitarProDoc::RepeatPassesOf(const TabTrack& track, size_t closing, bool counted) const {
  // Version 5 gives the passes, earlier versions the times the passage is played again.
  const TabBar& bar = track.bars[closing];
  const int passes = reader_.versionMajor == 5 ? bar.repeatCount : bar.repeatCount + 1;
  if (passes <= 2) return 0;
  if (passes > nChord::kMostRepeatPasses && counted) CountImportLoss(kRepeatPasses);
  return static_cast<uint16_t>(std::min<int>(passes, nChord::kMostRepeatPasses));
}

void GuitarProDoc::AddKeyChange(size_t b, int key, nChordArray& voice) {
  if (key < -7 || key > 7) return;  // no signature has more than seven accidentals
  const uint32_t count = static_cast<uint32_t>(std::abs(key));
  // The song's first key is the section's, in every track: no change there.
  if (!keySeen_ || b == firstKeyBar_) {
    section_->key.alterations = count;
    section_->key.bemol = key <= 0 ? 1 : 0;
    keySeen_ = true;
    firstKeyBar_ = b;
    return;
  }
  // A key without a clef: bit 4 of the key word marks sharps, as the staff draws it.
  auto event = std::make_unique<CMetaEvent>(CMetaEvent::kClef, "", 256, 0, clef_change::KeyWord(key));
  nChord* last = voice.empty() ? nullptr : voice.back();
  if (last != nullptr && last->IsBarLine() && last->status == kFixedBar) {
    last->status = kClefChangeBar;
    last->metaEvents.push_back(std::move(event));
  } else {
    nChord* special = voice.push_back(std::make_unique<nChord>(kClefChangeEvent));
    special->metaEvents.push_back(std::move(event));
  }
}

void GuitarProDoc::SetSongInfo() {
  const TabSong& song = reader_.song;
  std::string title = song.Info("TITLE");
  if (!song.Info("SUBTITLE").empty()) title += "\r" + song.Info("SUBTITLE");
  std::string author = song.Info("COMPOSER");
  // The artist, the copyright and the transcriber each start a line of their own (the first
  // line when nothing comes before them), never run on the line before.
  const auto addLine = [&author](const std::string& line) { author += (author.empty() ? "" : "\r") + line; };
  if (!song.Info("ARTIST").empty()) addLine("Interpret: " + song.Info("ARTIST"));
  if (!song.Info("ALBUM").empty()) author += " -- in: " + song.Info("ALBUM");
  if (!song.Info("COPYRIGHT").empty()) addLine("Copyright: " + song.Info("COPYRIGHT"));
  if (!song.Info("TRANSCRIBER").empty()) addLine("Transcribed by: " + song.Info("TRANSCRIBER"));
  section_->Title().text = title;
  section_->Author().text = author;
  section_->Comments().text = song.Info("INSTRUCTIONS");
}

bool GuitarProDoc::TieToPrevious(const nChordArray& voice, nNotes& note) const {
  if (voice.empty()) return false;
  int index = static_cast<int>(voice.size()) - 1;
  const nChord* previous = voice.SeekChordBackward(index);
  if (previous == nullptr) return false;
  const nNotes* tied = previous->notes.NoteOnCourse(note.string);
  if (tied == nullptr) return false;
  note.pitch = tied->pitch;
  note.interval = tied->interval;
  note.slur = kTiedSlurWord;
  return true;
}

void GuitarProDoc::ApplyNoteAttributes(nChord& chord, nNotes& note, const std::map<int, int>& attributes) const {
  for (const auto& [key, value] : attributes) {
    switch (key) {
      case TabNote::kDuration: {
        if (chord.notes.size() < 2) break;
        if (value & 0x100) note.flags |= 0x4;
        // A note without a length of its own (only the accent bit) changes nothing more.
        const int noteCode = (value >> 4) & 0x0F;
        if (noteCode == 0) break;
        const int difference = (chord.rhythm & 7) - noteCode;
        note.flags = static_cast<uint16_t>((note.flags & ~0xBu) | (std::abs(difference) & 3) | (difference < 0 ? 8 : 0));
        break;
      }
      case TabNote::kLeftFingering: note.ToggleFingeringHigh(static_cast<uint16_t>(value & 0x0F)); break;
      case TabNote::kRightFingering: note.ToggleFingeringLow(static_cast<uint16_t>(value & 0x0F)); break;
      case TabNote::kTrill: note.ToggleDecoration(kTrillDecoration); break;
      case TabNote::kBend: {
        // The bend's height goes with it, written beside its arrow ("full", "1/2").
        note.SetSlurType(kBendSlur);
        if ((note.slur >> 8 & 0x0F) == kBendSlur) note.slur = (note.slur & ~nNotes::kBendQuarterBits) | BendQuarters(value);
        break;
      }
      default: break;  // grace notes are not converted, slides are taken with the flags
    }
  }
}

bool GuitarProDoc::OnNewDocument() {
  path.clear();
  const std::optional<std::string> chosen = Prompts().PromptOpenFile(kPromptTitle, kFilePattern);
  return chosen && ImportInto(*chosen);
}

bool GuitarProDoc::ImportInto(const std::string& filePath) {
  if (target == nullptr) throw std::invalid_argument("no document to import into");
  const ImportReport report(filePath);
  std::unique_ptr<CSystemArray> section = ImportFile(filePath);
  if (section == nullptr) return false;
  // Finished before it joins the document, so that a failure leaves the document as it was.
  FinishSection(*section);
  target->AppendSection(std::move(section));
  return true;
}

void GuitarProDoc::FinishSection(CSystemArray& section) {
  // A song whose tracks all lack notes gives a section of one empty system.
  if (section.definitions.empty()) {
    section.NewSystem(CSystemArray::kAppend);
    return;
  }
  FinishImportedSection(section, MusicXMLImport::kEventsPerSystem, ImportedVoices::kInDefinitions);
  ShowPartNames(section);
  // A song whose strings are tuned otherwise than usual names their tuning beside the lines of
  // its first system.
  const bool unusual = std::any_of(section.definitions.begin(), section.definitions.end(),
                                   [](const auto& d) { return d != nullptr && UnusualTuning(*d); });
  if (unusual && !section.systems.empty() && section.systems.at(0) != nullptr) section.systems.at(0)->printTuning = 1;
}

}  // namespace vornel
