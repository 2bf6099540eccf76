#include "import/text/TextImportSupport.h"

#include <algorithm>
#include <array>
#include <bit>
#include <filesystem>
#include <system_error>

#include "document/CBriotabDoc.h"
#include "model/instrument/CKey.h"
#include "model/score/CSystemArray.h"
#include "model/events/CMetaEvent.h"
#include "model/events/MeterSigns.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/instrument/CTabInstrument.h"
#include "model/voice/nChord.h"
#include "model/voice/nChordArray.h"
#include "platform/UserPrompts.h"
#include "platform/io/FileIO.h"
#include "platform/text/AsciiCase.h"
#include "platform/BuildBudget.h"

namespace vornel {

std::optional<std::string> ReadImportFile(const std::string& path, std::string* error) {
  return ReadFileText(path, kMaxImportFileBytes, error);
}

std::optional<std::string> OpenImportFile(const std::string& path, std::string_view failureMessage) {
  std::string error;
  std::optional<std::string> bytes = ReadImportFile(path, &error);
  if (!bytes) Prompts().ShowMessage(std::string(failureMessage) + path + ":\n" + error, MessageKind::kWarning);
  return bytes;
}

std::optional<std::string_view> LineReader::Next(size_t bufferSize) {
  if (pos_ >= bytes_.size() || bufferSize < 2) return std::nullopt;
  const size_t limit = std::min(bytes_.size() - pos_, bufferSize - 1);
  const std::string_view window = bytes_.substr(pos_, limit);
  const size_t end = window.find_first_of(ends_ == LineEnds::kAny ? std::string_view("\r\n") : std::string_view("\n"));
  size_t length = end == std::string_view::npos ? limit : end + 1;
  // A carriage return and the line feed after it are one line end, even where the buffer would
  // part them.
  if (end != std::string_view::npos && window[end] == '\r' && pos_ + length < bytes_.size() &&
      bytes_[pos_ + length] == '\n') {
    ++length;
  }
  const std::string_view line = bytes_.substr(pos_, length);
  pos_ += length;
  return line;
}

namespace {

// The line ends that bytes [from, to) of `text` hold.
size_t LineEndsBetween(std::string_view text, size_t from, size_t to) {
  size_t ends = 0;
  for (size_t i = from; i < to; ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++ends;
  }
  return ends;
}

}  // namespace

size_t LineNumberAt(std::string_view text, size_t offset) {
  return 1 + LineEndsBetween(text, 0, std::min(offset, text.size()));
}

void LineCounter::Reset(std::string_view text) {
  text_ = text;
  offset_ = 0;
  line_ = 1;
}

size_t LineCounter::LineAt(size_t offset) {
  offset = std::min(offset, text_.size());
  if (offset >= offset_) {
    line_ += LineEndsBetween(text_, offset_, offset);
  } else {
    line_ -= LineEndsBetween(text_, offset, offset_);
  }
  offset_ = offset;
  return line_;
}

std::string_view WithoutLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

bool IsLineOf(std::string_view line, std::string_view text) {
  return HasLineEnd(line) && WithoutLineEnd(line) == text;
}

int FloorLog2(uint64_t value) { return value <= 1 ? 0 : std::bit_width(value) - 1; }

int ClampRhythmCode(int64_t code) { return static_cast<int>(std::clamp<int64_t>(code, 0, 7)); }

uint16_t ShiftRhythmCode(uint16_t flags, int steps) {
  return static_cast<uint16_t>((flags & ~7u) | static_cast<uint16_t>(ClampRhythmCode((flags & 7) + steps)));
}

bool IsAcceptedTimeSignature(int64_t numerator, int64_t denominator) {
  return numerator >= 1 && numerator <= 64 && denominator >= 1 && denominator <= 64 &&
         std::has_single_bit(static_cast<uint64_t>(denominator));
}

int FretOfLetter(char c) {
  if (c >= 'a' && c <= 'i') return c - 'a';
  if (c > 'i' && c <= 'z') return c - 'b';
  return -1;
}

bool EnsureCourses(CTabInstrument& instrument, size_t count) {
  nTuning& tuning = instrument.tuning;
  size_t have = tuning.CoursesInUse();
  if (have >= count) return true;
  if (have == 0 || count > nTuning::kMaxCourses) return false;
  // Semitones of the natural notes in an octave.
  constexpr std::array<bool, 12> kNatural = {true,  false, true,  false, true,  true,
                                             false, true,  false, true,  false, true};
  int pitch = tuning.courses[have - 1].pitch + kCoursePitchOffset;
  std::vector<int> added;
  for (; have + added.size() < count; added.push_back(pitch)) {
    do {
      --pitch;
    } while (pitch > 0 && !kNatural[static_cast<size_t>(pitch % 12)]);
    if (pitch <= kCoursePitchOffset) return false;
  }
  for (const int course : added) {
    const int index = static_cast<int>(have++);
    tuning.SetString(index, {}, course);  // adds the course
    tuning.SetCoursePitch(index, course);  // and spells it
  }
  instrument.tuningText = tuning.GetTuningText();
  return true;
}

nNotes* SetNoteOnCourse(nChord& chord, const CTabInstrument& instrument, int course, int64_t midiPitch,
                        const CKey& key) {
  if (course < 0 || static_cast<size_t>(course) >= instrument.tuning.CoursesInUse()) return nullptr;
  if (midiPitch < 1 || midiPitch > 127) return nullptr;
  uint16_t name = 0;
  char accidental = 0;
  const int step = key.SpellPitch(static_cast<int>(midiPitch), name, accidental);
  nNotes* note = chord.notes.SetNote(static_cast<uint8_t>(midiPitch), static_cast<uint8_t>(course),
                                     static_cast<uint8_t>(std::clamp(step, 0, 255)), true);
  if (note != nullptr) note->name = name;
  return note;
}

nNotes* SetFretOnCourse(nChord& chord, const CTabInstrument& instrument, int course, int64_t fret,
                        const CKey& key) {
  if (course < 0 || static_cast<size_t>(course) >= instrument.tuning.CoursesInUse() || fret < 0 || fret > 127) {
    return nullptr;
  }
  const int pitchByte = instrument.GetPitchForFret(course, static_cast<int>(fret));
  return SetNoteOnCourse(chord, instrument, course, int64_t{pitchByte} + kCoursePitchOffset, key);
}

namespace {

// A time signature that the bar cutting gives a bar of `ticks` or more: the exact one with the
// fewest beats of a quarter or less when one says it, else the nearest longer one.
std::pair<int32_t, int32_t> MeterHolding(uint64_t ticks) {
  constexpr int64_t kMostBeats = 999;  // the longest bar the cutting takes
  for (const int32_t beatType : {4, 8, 16, 32, 64, 2, 1}) {
    const uint64_t beat = nChord::kWholeTicks / static_cast<uint64_t>(beatType);
    if (ticks % beat == 0 && ticks / beat <= kMostBeats) return {static_cast<int32_t>(ticks / beat), beatType};
  }
  for (const int32_t beatType : {64, 4, 1}) {
    const uint64_t beat = nChord::kWholeTicks / static_cast<uint64_t>(beatType);
    const uint64_t beats = (ticks + beat - 1) / beat;
    if (beats <= kMostBeats) return {static_cast<int32_t>(beats), beatType};
  }
  return {static_cast<int32_t>(kMostBeats), 1};
}

// The time signature of a change of meter; nothing for other events and for a change without
// its signature.
const CMetaEvent* MeterChangeOf(const nChord& e) {
  return e.IsMeterChange() ? e.metaEvents.Find(CMetaEvent::kTimeSignature) : nullptr;
}

}  // namespace

void KeepSourceBars(nChordArray& voice, int32_t numerator, int32_t denominator) {
  CheckBuildBudget();  // a pass over the music: an import's budget is checked between passes
  using Meter = std::pair<int32_t, int32_t>;
  const auto barLength = [](Meter meter) {
    return uint64_t{nChord::kWholeTicks} / static_cast<uint64_t>(meter.second) * static_cast<uint64_t>(meter.first);
  };
  const auto isMeterChange = [](const nChord* e) {
    return e != nullptr && e->IsSpecialEvent() && e->SpecialSubtype() == nChord::kTimeSignatureChange;
  };
  const auto exactLength = [](const nChord* e) -> uint64_t {
    if (e == nullptr || !e->IsChord() || e->ChordMark() == nChord::kTimelessMark) return 0;
    const nChord::ExactTicks d = nChord::ExactDuration(e->rhythm);
    return uint64_t{d.ticks} * nChord::kTickParts + d.parts;
  };
  const auto ticksOf = [](uint64_t parts) { return (parts + nChord::kTickParts - 1) / nChord::kTickParts; };
  // Where each hidden time signature goes (before the entry of that index), found in one pass:
  // nothing is rebuilt when every bar fits its meter.
  const size_t n = voice.size();
  std::vector<std::pair<size_t, Meter>> changes;
  Meter source{numerator, denominator};
  Meter inForce = source;
  MeterSign sign{numerator, denominator};
  for (size_t i = 0; i < n;) {
    // The file's own changes of meter where the bar starts: a hidden one that keeps the bar's
    // length goes after them, so that the sign the file writes stays the one the page shows.
    for (; i < n && isMeterChange(voice.at(i)); ++i) {
      const CMetaEvent* signature = MeterChangeOf(*voice.at(i));
      if (signature == nullptr) return;  // the cutting stops at a change without its signature
      source = inForce = {signature->cx, signature->cy};
      sign = SignOf(*signature);
    }
    const size_t start = i;
    uint64_t parts = 0;
    for (; i < n && !isMeterChange(voice.at(i)) && (voice.at(i) == nullptr || !voice.at(i)->IsBarLine()); ++i) {
      parts += exactLength(voice.at(i));
    }
    const uint64_t ticks = ticksOf(parts);
    // Music that no bar line of the file closes is cut into bars of its meter; a meter line
    // just before the bar line that closes a bar leaves it closed.
    size_t end = i;
    while (end < n && isMeterChange(voice.at(end))) ++end;
    const bool closed = end < n && voice.at(end) != nullptr && voice.at(end)->IsBarLine();
    if (ticks == 0) {
      // Bar lines with nothing between them (a double one written as two) change nothing.
    } else if (closed && ticks > barLength(source)) {
      // The bar's own length, in the figures the sign shows where they say it (three minims
      // under a lone "3" are 3/2), so that a staff of it beats as the source does.
      const Meter figures = MeterHolding(ticks);
      const MeterSign over = SignOverBars(sign, figures.first, figures.second);
      const bool figure = over.look == MeterLook::kLoneFigure || over.look == MeterLook::kCommonFigure;
      const Meter held = figure ? Meter{over.beats, over.beatType} : figures;
      if (held != inForce) changes.emplace_back(start, held);
      inForce = held;
    } else if (source != inForce) {
      changes.emplace_back(start, source);
      inForce = source;
    }
    // The bar line that ends the bar, with the meter it may change to.
    if (i < n && voice.at(i) != nullptr && voice.at(i)->IsBarLine()) {
      if (const CMetaEvent* signature = MeterChangeOf(*voice.at(i))) {
        source = inForce = {signature->cx, signature->cy};
        sign = SignOf(*signature);
      }
      ++i;
    }
  }
  if (changes.empty()) return;
  std::vector<nChordArray::Handle> events;
  events.reserve(n);
  for (size_t i = 0; i < n; ++i) events.push_back(voice.HandleAt(i));
  voice.DeleteChords();
  size_t k = 0;
  for (size_t i = 0; i <= n; ++i) {
    for (; k < changes.size() && changes[k].first == i; ++k) {
      auto hidden = std::make_shared<nChord>(kHiddenMeterStatus);
      // A bar line takes the rhythm word of the change that joins it: the bar line's own is
      // kept (an uncounted bar line stays uncounted).
      const nChord* before = voice.empty() ? nullptr : voice.at(voice.size() - 1);
      if (before != nullptr && before->IsBarLine()) hidden->rhythm = before->rhythm;
      hidden->metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kTimeSignature, "true", 0,
                                                                changes[k].second.first, changes[k].second.second));
      voice.push_back(std::move(hidden));
    }
    if (i < n) voice.push_back(std::move(events[i]));
  }
}

namespace {

// A hidden time signature that no bar line took in holds the rhythm word of the bar line just
// before it (none without one), as it would have had joining it. Set on the bars as they finally
// stand, it is the same however the file wrote its meter lines and uncounted bar lines, so that
// a TAB text written from the import reads back to the same words.
void SettleHiddenMeterRhythms(CSystemArray& section) {
  for (size_t s = 0; s < section.systems.size(); ++s) {
    for (const auto& line : section.System(s)->lines) {
      if (line == nullptr) continue;
      for (nChordArray* voice : {&line->firstVoice, &line->secondVoice}) {
        const nChord* before = nullptr;
        for (size_t i = 0; i < voice->size(); before = voice->at(i), ++i) {
          nChord* e = voice->at(i);
          if (e == nullptr || e->status != kHiddenMeterStatus) continue;
          // A change the file wrote is shown, and keeps the word its reader gave it.
          const CMetaEvent* signature = e->metaEvents.Find(CMetaEvent::kTimeSignature);
          if (signature == nullptr || (signature->value & CMetaEvent::kTimeShown) != 0) continue;
          e->rhythm = before != nullptr && before->IsBarLine() ? before->rhythm : 0;
        }
      }
    }
  }
}

}  // namespace

void FinishTextImportSection(CSystemArray& section, size_t current, const CKey& key) {
  constexpr size_t kRunLength = kImportSystemRun;
  section.couplets.TextToRtf(section.Title().text, section.Comments().text);
  section.Comments().text.clear();
  if (current < section.definitions.size()) section.definitions.at(current)->key = key;
  section.key = key;

  // The file's bar lines are data: they stay where the file put them, each closing a bar of
  // whatever length it holds (by a hidden time signature where the meter would cut it), and the
  // numbers count them. None is freed to be cut again.
  for (const auto& definition : section.definitions.items()) {
    for (nChordArray& voice : definition->gathered) KeepSourceBars(voice, section.numerator, section.denominator);
  }
  section.DistributeInstrumentVoices();
  // A section without music still gets a system to show its instruments on.
  if (section.systems.empty()) section.NewSystem(CSystemArray::kAppend);
  for (size_t s = 0; s < section.systems.size(); ++s) section.RebarSystem(s, CSystemArray::VoiceAlignment::kAsTheyStand);
  section.NumberBars(0);
  section.RecalculateNotation();
  section.CopyFirstSystemStaves();
  // A system ends with the bar line it breaks at.
  section.ReflowSystems(false, kRunLength, BreakAtBar::kAfter);
  section.RecalculateStemDirections();
  section.ReflowSystems(true, kRunLength);
  section.ReflowSystems(false, kRunLength, BreakAtBar::kAfter);
  // A stem that the rule leaves free keeps the direction of the one before it in its system:
  // the directions follow the systems as they now stand, not as the first flow had them.
  section.RecalculateStemDirections();
  // Finished as reading a document finishes a section, so that the first save is stable.
  section.RecalculateSection(CSystemArray::VoiceAlignment::kAsTheyStand);
  SettleHiddenMeterRhythms(section);
}

std::unique_ptr<CInstrumentDlg> ProposedInstrument(const CBriotabDoc& doc) {
  const CSystemArray* active = ActiveSectionOf(doc);
  if (active != nullptr && !active->definitions.empty()) return active->definitions.at(0)->Clone();
  auto definition = std::make_unique<CInstrumentDlg>();
  definition->EnsureStave();
  return definition;
}

const CSystemArray* ActiveSectionOf(const CBriotabDoc& doc) {
  const int32_t active = doc.sections.activeSection;
  return active >= 0 && static_cast<size_t>(active) < doc.sections.size() ? doc.sections.at(static_cast<size_t>(active))
                                                                          : nullptr;
}

void RemoveSections(CBriotabDoc& doc, const std::vector<CSystemArray*>& sections, const CSystemArray* activeBefore) {
  for (const CSystemArray* section : sections) {
    const int index = doc.sections.IndexOf(section);
    if (index >= 0) doc.sections.erase(static_cast<size_t>(index));
  }
  doc.sections.Renumber();
  const int back = activeBefore != nullptr ? doc.sections.IndexOf(activeBefore) : -1;
  doc.sections.activeSection = back >= 0 ? back : static_cast<int32_t>(doc.sections.size()) - 1;
  doc.sections.ClampActiveSection();
}

int64_t ReadBoundedNumber(std::string_view text, size_t& pos, int64_t limit) {
  int64_t value = 0;
  for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
    value = std::min(value * 10 + (text[pos] - '0'), limit);
  }
  return value;
}

std::vector<std::string> ListFolderFiles(const std::string& folder, std::string_view extension) {
  std::vector<std::string> files;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    const std::string name = it->path().filename().string();
    if (EndsWithNoCase(name, extension) && name.size() > extension.size()) files.push_back(it->path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace vornel
