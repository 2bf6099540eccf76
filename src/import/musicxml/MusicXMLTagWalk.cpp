#include "import/musicxml/MusicXMLTagWalk.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "import/CourseClashes.h"
#include "import/musicxml/ImportWarnings.h"
#include "model/FloorDivision.h"
#include "model/Scaling.h"
#include "model/events/ClefChange.h"
#include "model/instrument/CClef.h"
#include "model/score/CSystemArray.h"
#include "model/voice/RhythmValues.h"
#include "musicxml/visitors/notevisitor.h"
#include "platform/text/TextConversion.h"

namespace vornel {

namespace {

// Statuses of the events the walk makes.
constexpr uint16_t kFixedBar = nChord::kFixedBarLine;
constexpr uint16_t kBeginRepeat = nChord::kRepeatStartBarLine;
constexpr uint16_t kEndRepeat = nChord::kRepeatEndBarLine;
constexpr uint16_t kDoubleBar = nChord::kDoubleBarLine;
constexpr uint16_t kClefEvent = 0x92;
constexpr uint16_t kStemBit = nChord::kStemsTurned;
constexpr uint32_t kTiedFromPrevious = 0x800;
constexpr uint8_t kCodaKind = 50;
// Line offsets (value bits 8-15, sign and magnitude) of marks under the staff: a caption's
// baseline three lines under the bottom line, a dynamic's seven lines under the top line, a
// hairpin's twelve of its half openings down from its place over the staff.
constexpr uint32_t kWordsBelow = 7u << 8;
constexpr uint32_t kDynamicBelow = (0x80u | 7u) << 8;
constexpr uint32_t kHairpinBelow = 12u << 8;
constexpr int32_t kPedalCode = 10;
constexpr int32_t kDefaultLevel = 100;  // the expression an instrument starts at
constexpr int32_t kLongSlurBend = 2;
constexpr uint32_t kEndingLines = 0x50200;  // an ending's line offsets over tablature and staff  // lines a long slur's legato mark bends

// A parameter read as a whole number as atoi would, but saturating instead of overflowing.
int IntParam(const vornelelement& e, size_t i) {
  const long long value = std::strtoll(e.param(i).c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::string TextParam(const vornelelement& e, size_t i) { return Decode8BitText(e.param(i)); }

// A slur number; a slur without one (0, or -1 at its end) is slur 1. Nothing outside 1-8.
std::optional<size_t> SlurSlotIndex(int number) {
  if (number == 0 || number == -1) number = 1;
  if (number < 1 || number > static_cast<int>(MusicXMLTagWalk::kSlurSlots)) return std::nullopt;
  return static_cast<size_t>(number - 1);
}

// cy of a dynamic: (code << 16) | level. A marking outside the table keeps code 0 (it shows its
// own letters) with the level of the nearest marking, for the level is the expression it
// plays at: 0 would silence the notes after it.
int32_t DynamicsValue(std::string_view text) {
  struct Level {
    std::string_view text;
    int32_t code;
    int32_t level;
  };
  static constexpr Level kLevels[] = {{"ppp", 0, 64}, {"pp", 1, 74},  {"p", 2, 84},   {"mp", 3, 94},
                                      {"mf", 4, 100}, {"f", 5, 110},  {"ff", 6, 118}, {"fff", 7, 128},
                                      {"fz", 8, 120}, {"sf", 9, 120}, {"pedal", 10, 116}};
  for (const Level& l : kLevels) {
    if (l.text == text) return (l.code << 16) | l.level;
  }
  static constexpr Level kOthers[] = {{"pppp", 0, 54},  {"ppppp", 0, 44}, {"pppppp", 0, 34}, {"ffff", 0, 127},
                                      {"fffff", 0, 127}, {"ffffff", 0, 127}, {"sfz", 0, 120}, {"sffz", 0, 124},
                                      {"sfp", 0, 110},  {"sfpp", 0, 110}, {"fp", 0, 110},    {"rf", 0, 110},
                                      {"rfz", 0, 120},  {"fzp", 0, 120},  {"sfzp", 0, 120},  {"pf", 0, 84},
                                      {"n", 0, 34}};
  for (const Level& l : kOthers) {
    if (l.text == text) return l.level;
  }
  return 100;
}

// The length in ticks of n/d of a whole note (768 ticks) with its dots, each adding half the
// one before; nothing for a value that is not positive. A note has at most eight dots.
TickLength NoteLength(long long n, long long d, long long dots) {
  if (n <= 0 || d <= 0) return TickLength{0, 1};
  const long long k = std::clamp<long long>(dots, 0, 8);
  return TickLength{768 * n * ((2LL << k) - 1), d << k};
}

// a + b, or a - b, reduced. Terms that grow too large for the arithmetic are rounded to whole
// ticks, and those held within 2^40.
TickLength AddLengths(TickLength a, TickLength b, bool subtract) {
  using Wide = __int128;
  constexpr int64_t kLargest = int64_t{1} << 40;
  const Wide product = static_cast<Wide>(b.numerator) * a.denominator;
  Wide n = static_cast<Wide>(a.numerator) * b.denominator + (subtract ? -product : product);
  Wide d = static_cast<Wide>(a.denominator) * b.denominator;
  if (d <= 0) return TickLength{};
  Wide x = n < 0 ? -n : n;
  Wide y = d;
  while (y != 0) x = std::exchange(y, x % y);
  if (x > 1) {
    n /= x;
    d /= x;
  }
  if (d > kLargest || n > kLargest || n < -kLargest) {
    n = (2 * n + (n < 0 ? -d : d)) / (2 * d);
    d = 1;
  }
  return TickLength{static_cast<int64_t>(std::clamp<Wide>(n, -kLargest, kLargest)), static_cast<int64_t>(d)};
}

// "7/16": a length in ticks as a fraction of a whole note.
std::string WholeNoteText(TickLength length) {
  const long long numerator = length.numerator;
  const long long denominator = length.denominator * 768;
  if (numerator <= 0) return "no length";
  const long long g = std::gcd(numerator, denominator);
  return std::to_string(numerator / g) + "/" + std::to_string(denominator / g);
}

constexpr ImportLoss kGraceNote{"grace note", "grace notes"};
constexpr ImportLoss kPitchOffItsFret{"written pitch that its string and fret do not sound",
                                      "written pitches that their string and fret do not sound"};
constexpr ImportLoss kPitchBeyondTheKeys{"note written at a pitch beyond the keys", "notes written at pitches beyond the keys"};
constexpr ImportLoss kTimelessNote{"note of no duration (taking no time)", "notes of no duration (taking no time)"};
constexpr ImportLoss kNoteOffTheCourses{"tablature note on a string the instrument has no course for",
                                        "tablature notes on strings the instrument has no course for"};
constexpr ImportLoss kRepeatBeyondCap{"repeat of more than 32 passes (played 32 times)",
                                     "repeats of more than 32 passes (played 32 times)"};
constexpr ImportLoss kRepeatUncounted{"repeat whose \"times\" is no count of passes (played twice)",
                                      "repeats whose \"times\" is no count of passes (played twice)"};
constexpr ImportLoss kVoltaEnding{"volta ending before the first bar line", "volta endings before the first bar line"};
constexpr ImportLoss kTunedLineBeyondCourses{"tuned staff line beyond the sixteen courses a tuning holds",
                                             "tuned staff lines beyond the sixteen courses a tuning holds"};
constexpr ImportLoss kUntunedStaffLine{"staff line without a tuned course (the staff drawn with a line for each course)",
                                       "staff lines without a tuned course (the staff drawn with a line for each course)"};

// The string number of a note's string word (string x 256 + fret, and whether the fret is given).
uint32_t StringOfWord(uint32_t word) { return (word >> 8) & MusicXML2::notevisitor::kMaxString; }

bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// The converters count C4 as 48; a rest has none, and a pitch byte beyond 127 makes no note.
bool IsNote(int pitch) { return pitch > 0 && pitch <= 127 - 12; }

}  // namespace

std::string_view TagName(std::string_view name) {
  while (!name.empty() && name.front() == '\\') name.remove_prefix(1);
  while (!name.empty() && name.back() == '\\') name.remove_suffix(1);
  return name;
}

std::string_view TagName(const vornelelement& element) { return TagName(element.getName()); }

namespace {

// Whether a note of `pitch` (a pitch byte) on a course tuned to `open` (capo included) stands on
// `fret`, counted from the capo or from the nut.
bool SoundsOnFret(int pitch, int open, int fret, int capo) {
  return pitch == open + fret || (fret >= capo && pitch == open - capo + fret);
}

}  // namespace

MusicXMLTagWalk::MusicXMLTagWalk(CSystemArray& section) : section_(section) {}

void MusicXMLTagWalk::GatherFrettedNotes(const std::vector<Svornelelement>& list) {
  int part = -1;
  for (const Svornelelement& element : list) {
    if (!element) continue;
    const std::string_view name = TagName(*element);
    if (name == "staff") {
      part = IntParam(*element, 4);
    } else if (name == "note" && part >= 0 && static_cast<size_t>(part) < section_.definitions.size()) {
      const int pitch = IntParam(*element, 0);
      const auto word = static_cast<uint32_t>(IntParam(*element, 5));
      if (!IsNote(pitch) || (word & MusicXML2::notevisitor::kFretGiven) == 0 || StringOfWord(word) == 0) continue;
      if (static_cast<size_t>(part) >= frettedNotes_.size()) {
        frettedNotes_.resize(static_cast<size_t>(part) + 1);
        stringOpenings_.resize(static_cast<size_t>(part) + 1, {});
      }
      const uint32_t string = StringOfWord(word);
      const int open = pitch + 12 - static_cast<int>(word & 0xFF);
      if (string <= nTuning::kMaxCourses && open > kCoursePitchOffset) {
        int& opening = stringOpenings_[static_cast<size_t>(part)][string];
        if (opening == 0) opening = open;
      }
      std::vector<FrettedNote>& notes = frettedNotes_[static_cast<size_t>(part)];
      // A sample is enough to tell how the lines are numbered.
      if (notes.size() < kFrettedSample) {
        notes.push_back({pitch + 12, static_cast<int>(StringOfWord(word)), static_cast<int>(word & 0xFF)});
      }
    }
  }
}

size_t MusicXMLTagWalk::NotesOnTheirFrets(int part, const std::vector<int>& coursePitches, int capo) const {
  if (part < 0 || static_cast<size_t>(part) >= frettedNotes_.size()) return 0;
  size_t agreeing = 0;
  for (const FrettedNote& note : frettedNotes_[static_cast<size_t>(part)]) {
    if (note.string >= 1 && static_cast<size_t>(note.string) <= coursePitches.size() &&
        SoundsOnFret(note.pitch, coursePitches[static_cast<size_t>(note.string - 1)], note.fret, capo)) {
      ++agreeing;
    }
  }
  return agreeing;
}

size_t MusicXMLTagWalk::AddCoursesForStrings(int part, std::vector<int>& courses) const {
  if (part < 0 || static_cast<size_t>(part) >= stringOpenings_.size() || courses.empty()) return 0;
  const auto& openings = stringOpenings_[static_cast<size_t>(part)];
  size_t last = courses.size();
  for (size_t string = courses.size() + 1; string < openings.size(); ++string) {
    if (openings[string] != 0) last = string;
  }
  const size_t before = courses.size();
  // A string between them that no note stands on is tuned a natural step below the one above,
  // as a lute's bass courses are.
  constexpr std::array<bool, 12> kNatural = {true, false, true, false, true, true, false, true, false, true, false, true};
  while (courses.size() < last) {
    const size_t string = courses.size() + 1;
    int pitch = openings[string];
    if (pitch == 0) {
      pitch = courses.back();
      do {
        --pitch;
      } while (pitch > kCoursePitchOffset && !kNatural[static_cast<size_t>(pitch % 12)]);
    }
    if (pitch <= kCoursePitchOffset || pitch > 127) break;
    courses.push_back(pitch);
  }
  return courses.size() - before;
}

MusicXMLTagWalk::~MusicXMLTagWalk() = default;

void MusicXMLTagWalk::Walk(const vornelelement& list) {
  currentPart_ = 0;
  const std::vector<Svornelelement>& elements = list.elements();
  GatherFrettedNotes(elements);
  for (size_t i = 0; i < elements.size(); ++i) {
    if (!elements[i]) continue;
    const vornelelement& e = *elements[i];
    const std::string_view name = TagName(e);
    if (name == "tuning") {
      i += Tuning(elements, i);
    } else if (name == "staff") {
      Staff(e);
    } else if (name == "clef") {
      Clef(e);
    } else if (name == "shownAgain") {
      ShownAgain(e);
    } else if (name == "chord") {
      inChord_ = true;
    } else if (name == "endchord") {
      inChord_ = false;
      chord_ = nullptr;
    } else if (name == "grace") {
      grace_ = true;
    } else if (name == "slurBegin") {
      SlurBegin(e);
    } else if (name == "slurEnd") {
      SlurEnd(e);
    } else if (name == "note") {
      Note(e);
    } else if (name == "fret") {
      Fret(e);
    } else if (name == "bar") {
      AppendBar(kFixedBar);
    } else if (name == "skipNumber") {
      SkipNumber();
    } else if (name == "firstBar") {
      if (!barOffsetSet_) section_.barOffset = std::clamp(IntParam(e, 0), 0, 9999);
      barOffsetSet_ = true;
    } else if (name == "repeatBegin") {
      AppendBar(kBeginRepeat);
    } else if (name == "repeatEnd") {
      RepeatEnd(e);
    } else if (name == "transpose") {
      Transpose(e);
    } else if (name == "key") {
      Key(e);
    } else if (name == "meter") {
      Meter(e);
    } else if (name == "tempo") {
      Tempo(e);
    } else if (name == "intens") {
      Dynamic(e);
    } else if (name == "crescBegin" || name == "dimBegin") {
      WedgeBegin(e, name == "crescBegin");
    } else if (name == "crescEnd" || name == "dimEnd") {
      EndSpan(wedge_);
    } else if (name == "pedal") {
      Pedal(e);
    } else if (name == "stemsDown" || name == "stemsUp") {
      FlipStem();
    } else if (name == "words") {
      // Words under the staff stand their line offset below its bottom line.
      AddPending(CMetaEvent::kCaption, TextParam(e, 0), 0, Below(e) ? kWordsBelow : 0);
    } else if (name == "lyric") {
      AddPending(CMetaEvent::kLyrics, TextParam(e, 0));
    } else if (name == "tieBegin") {
      tiePending_ = true;
    } else if (name == "tieEnd") {
      TieEnd();
    } else if (name == "volta") {
      Volta(e);
    } else if (name == "endgroup") {
      // Only the grace group's own end closes it: other groups may end inside one.
      if (TagName(e.param(0)) == "grace") grace_ = false;
      if (TagName(e.param(0)) == "volta") EndVolta();
    } else if (name == "endstaff") {
      EndStaff();
    } else if (name == "fermata") {
      AddPending(CMetaEvent::kFermata, "");
    } else if (name == "coda") {
      AddPending(kCodaKind, "");
    } else if (name == "segno") {
      AddPending(CMetaEvent::kSegno, "");
    } else if (name == "chord_name") {
      pendingChordName_ = TextParam(e, 0);
    }
  }
  rhythmWarnings_.Tell();
  pendingMarks_.clear();
  JoinGappedTies();
  ShareEndings();
  ReachEndings();
  currentVoice_ = nullptr;
  targetVoice_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Tunings and staves

size_t MusicXMLTagWalk::Tuning(const std::vector<Svornelelement>& list, size_t at) {
  // The tag's three children follow it: its staff lines, its capo and the pitches of its lines.
  static constexpr std::string_view kParts[] = {"staff_lines", "capo", "strings_tuning"};
  for (size_t k = 0; k < 3; ++k) {
    if (at + 1 + k >= list.size() || !list[at + 1 + k] || TagName(*list[at + 1 + k]) != kParts[k]) {
      ImportWarning("warning: a tuning without its staff lines, capo and string pitches is left out");
      return 0;
    }
  }
  const vornelelement& tag = *list[at];
  const vornelelement& pitches = *list[at + 3];
  const int part = IntParam(tag, 0);
  if (part < 0 || static_cast<size_t>(part) >= section_.definitions.size()) {
    ImportWarning("warning: a tuning of part " + std::to_string(part) + ", which is not there, is left out");
    return 3;
  }
  const int lines = IntParam(*list[at + 1], 0);
  const int capo = IntParam(*list[at + 2], 0);
  // Every tuned line is a course, those below the staff (a lute's bass courses) too: the
  // highest sixteen where there are more.
  const size_t tuned = pitches.parameters().size();
  const size_t first = tuned > nTuning::kMaxCourses ? tuned - nTuning::kMaxCourses : 0;
  CountImportLoss(kTunedLineBeyondCourses, first);
  std::vector<int> midi;
  for (size_t i = first; i < tuned; ++i) {
    const long long pitch = static_cast<long long>(IntParam(pitches, i)) + capo;
    if (pitch < kCoursePitchOffset || pitch > 127) {
      ImportWarning("warning: a tuning with the pitch " + std::to_string(pitch) + " is left out");
      return 3;
    }
    midi.push_back(static_cast<int>(pitch));
  }
  if (midi.empty()) {
    ImportWarning("warning: a tuning without courses is left out");
    return 3;
  }
  // MusicXML numbers the lines from the bottom, and string 1 is the top line's. Some writers
  // number the lines from the top: where more of the part's notes stand on their strings and
  // frets so, the lines are read that way. (Course pitches from the first course on: the top
  // line's first as MusicXML has it, or line 1's.)
  std::vector<int> fromFirstCourse(midi.rbegin(), midi.rend());
  if (NotesOnTheirFrets(part, midi, capo) > NotesOnTheirFrets(part, fromFirstCourse, capo)) {
    std::swap(midi, fromFirstCourse);
    ImportWarning("warning: part " + std::to_string(part + 1) +
                  ": its staff tuning numbers the lines from the top, as its notes' strings and frets show");
  }
  // Notes on strings past the tuned lines (a lute's bourdons, written on strings 7, 8 ...) are
  // played on bass courses below the staff, as the TAB import reads them.
  if (const size_t added = AddCoursesForStrings(part, fromFirstCourse); added > 0) {
    midi.assign(fromFirstCourse.rbegin(), fromFirstCourse.rend());
    ImportWarning("warning: part " + std::to_string(part + 1) + ": " + std::to_string(added) +
                  (added == 1 ? " bass course added below the staff for the notes on its string"
                              : " bass courses added below the staff for the notes on their strings"));
  }
  CTabInstrument& tab = section_.Definition(static_cast<size_t>(part))->tabInstrument;
  tab.SetImportDefaults();
  // The lowest line's pitch comes first; it becomes the last course. The courses past the
  // staff's lines are drawn below it.
  tab.tuning.SetFromPitches(static_cast<int>(midi.size()), midi.data());
  const int courses = static_cast<int>(midi.size());
  tab.tuning.lines = lines >= 1 && lines < courses ? lines : courses;
  // Lines beyond the tuned lines the part keeps (those past sixteen counted above).
  const int64_t keptOrTuned = std::max<int64_t>(courses, static_cast<int64_t>(tuned));
  if (lines > keptOrTuned) CountImportLoss(kUntunedStaffLine, static_cast<size_t>(lines - keptOrTuned));
  tab.tuningText = tab.tuning.GetTuningText();
  if (static_cast<size_t>(part) >= tunedParts_.size()) tunedParts_.resize(static_cast<size_t>(part) + 1);
  tunedParts_[static_cast<size_t>(part)] = TunedPart{true, std::clamp(capo, 0, 127)};
  return 3;
}

void MusicXMLTagWalk::ResetStaffState() {
  chord_ = nullptr;
  unfinished_ = nullptr;
  measure_ = 1;
  lastNote_ = nullptr;
  slots_.fill(SlurSlot{});
  endingSlots_.fill(SlurSlot{});
  longSlurs_.clear();
  // Open ties stay: a tie may end in another voice of the staff (Staff() lets them go when the
  // voices are not merged into one). Their notes were the working voice's.
  for (OpenTie& tie : openTies_) {
    tie.note = nullptr;
    tie.chord = nullptr;
  }
  unclaimedTieEnds_.clear();
  tiePending_ = false;
  slurPending_ = false;
  pendingMarks_.clear();
  pendingChordName_.clear();
  wedge_ = OpenSpan{};
  pedal_ = OpenSpan{};
  lastLevel_ = kDefaultLevel;
  voltaBar_ = nullptr;
  staffEndings_.clear();
  inChord_ = false;
  grace_ = false;
  clefSeen_ = false;
  meterSeen_ = false;
  keySeen_ = false;
  keyInForce_ = 0;
  transposeSemitones_ = transposeSteps_ = 0;
  ahead_ = TickLength{};
}

void MusicXMLTagWalk::Staff(const vornelelement& e) {
  // Staff numbers count staves: a far-off number only has to stay far off.
  const int staff = std::clamp(IntParam(e, 0), -1000000, 1000000);
  const int staffCount = IntParam(e, 1);
  const int voiceIndex = IntParam(e, 3);
  // Part numbers are counted and printed (part N + 1): a far-off one is kept far off, in range.
  const int part = std::clamp(IntParam(e, 4), -1000000, 1000000);
  currentPart_ = part;
  // The working voice goes: nothing may point into it any more.
  ResetStaffState();
  staffOffset_ = part == previousPart_ ? staff - 1 - previousStaffIndex_ : 0;
  working_.DeleteChords();
  currentVoice_ = &working_;
  const CInstrumentDlg* before = definition_;
  SelectDefinition(part, staffCount, voiceIndex);
  // A tie may end in another voice of the instrument: its ties wait until it is done.
  if (definition_ != before) JoinGappedTies();
  previousStaffIndex_ = staff - 1;
  previousPart_ = part;
}

void MusicXMLTagWalk::SelectDefinition(int part, int staffCount, int voiceIndex) {
  if (part < 0 || static_cast<size_t>(part) >= section_.definitions.size()) {
    definition_ = nullptr;
    targetVoice_ = nullptr;
    return;
  }
  CInstrumentDlg& definition = *section_.Definition(static_cast<size_t>(part));
  definition_ = &definition;
  // A voice on another staff of the part than the voice before it goes to the second voice.
  if (staffCount > 1 && staffOffset_ != 0) definition.voiceSelector = 1;
  if (staffCount >= 2 && voiceIndex == 0) {
    // A part of two staves: a G clef staff over an F clef staff, one voice each. The staves
    // after the first of a part of more all go into the second.
    definition.DeleteStaves();
    CClef* upper = definition.AddStave();
    CClef* lower = definition.AddStave();
    if (upper != nullptr) {
      upper->clefId = CClef::kGClef;
      upper->type = CClef::kStaff;
      upper->enabledVoices = CClef::kUpperVoice;
      upper->spaceBelow = 3;
      upper->oldStyle = 0;
    }
    if (lower != nullptr) {
      lower->clefId = CClef::kFClef;
      lower->type = CClef::kStaff;
      lower->enabledVoices = CClef::kLowerVoice;
      lower->spaceBelow = 1;
      lower->oldStyle = 0;
      // Each staff has a voice of its own, whose dynamics, pedals and words it shows.
      lower->hideMetaEvents = 0;
    }
    definition.LinkStaves();
    definition.voiceSelector = 0;
    definition.notationModePage = CClef::kStaff;
    definition.voicesShownPage = CClef::kUpperVoice;
  }
  targetVoice_ = &definition.gathered[definition.voiceSelector != 0 ? 1 : 0];
}

void MusicXMLTagWalk::TimeUntimedMeasures() {
  // The measures that bar lines close before the first time signature, by the index of their
  // first event, with their lengths in ticks (the last measure ends the music, whatever its
  // length).
  std::vector<std::pair<size_t, uint64_t>> measures;
  size_t start = 0;
  uint64_t length = 0;
  bool timed = false;
  for (size_t i = 0; i < working_.size() && !timed; ++i) {
    const nChord* e = working_.at(i);
    if (e == nullptr) continue;
    timed = e->IsSpecialEvent() && e->metaEvents.Find(CMetaEvent::kTimeSignature) != nullptr;
    if (timed || e->IsBarLine()) {
      if (length > 0) measures.emplace_back(start, length);
      start = i + 1;
      length = 0;
    } else if (e->IsChord() && e->ChordMark() != nChord::kTimelessMark) {
      length += e->GetDurationTicks();
    }
  }
  // A hidden time signature as long as the measure where its length changes and a time
  // signature can say it (a power of two to the beat, at most 64 beats).
  std::vector<std::pair<size_t, std::pair<int, int>>> changes;
  uint64_t previous = 0;
  for (const auto& [at, ticks] : measures) {
    if (ticks == previous) continue;
    const uint64_t g = std::gcd<uint64_t, uint64_t>(ticks, nChord::kWholeTicks);
    uint64_t beats = ticks / g;
    uint64_t beatType = nChord::kWholeTicks / g;
    if (beatType < 4) {
      beats *= 4 / beatType;
      beatType = 4;
    }
    if (beats > 64 || beatType > 64 || (beatType & (beatType - 1)) != 0) continue;
    previous = ticks;
    changes.push_back({at, {static_cast<int>(beats), static_cast<int>(beatType)}});
  }
  if (changes.empty()) return;
  // One pass builds the voice with them (inserting one by one would cost a pass each).
  nChordArray withTimes;
  size_t k = 0;
  size_t i = 0;
  for (const nChordArray::Handle& e : working_) {
    for (; k < changes.size() && changes[k].first == i; ++k) {
      auto event = std::make_unique<nChord>(0x12);
      event->metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kTimeSignature, "true", 0,
                                                               changes[k].second.first, changes[k].second.second));
      withTimes.push_back(std::move(event));
    }
    withTimes.push_back(e);
    ++i;
  }
  working_ = std::move(withTimes);
  if (!sectionMeterSet_) {
    section_.numerator = changes.front().second.first;
    section_.denominator = changes.front().second.second;
    sectionMeterSet_ = true;
  }
}

void MusicXMLTagWalk::EndStaff() {
  FinishChord();
  rhythmWarnings_.Tell();
  // A hairpin or pedal left open reaches the staff's last chord.
  EndSpan(wedge_);
  EndSpan(pedal_);
  EndVolta();
  // Without a time signature a measure is as long as its notes.
  TimeUntimedMeasures();
  if (targetVoice_ == nullptr) return;
  const bool empty = std::all_of(targetVoice_->begin(), targetVoice_->end(), [](const auto& e) { return e == nullptr; });
  if (!empty) {
    // The slurs of both voices as their own chords counted them.
    targetVoice_->RebarVoice(section_.numerator, section_.denominator, nChordArray::kFromBarStart);
    working_.RebarVoice(section_.numerator, section_.denominator, nChordArray::kFromBarStart);
    std::vector<SlurReach> slurs = SlurReaches(*targetVoice_);
    const std::vector<SlurReach> more = SlurReaches(working_);
    slurs.insert(slurs.end(), more.begin(), more.end());
    const std::vector<TieEndInVoice> claimed = SettleStaffTies(working_);
    const size_t approximated = targetVoice_->MergeVoice(working_, section_.numerator, section_.denominator);
    for (const TieEndInVoice& end : claimed) HoldFromBefore(end);
    RecountSlurs(*targetVoice_, slurs);
    if (approximated > 0) {
      ImportWarning("warning: part " + std::to_string(currentPart_ + 1) + ": " + std::to_string(approximated) +
                    " chords cut where another voice of the staff starts take the nearest values");
    }
  } else {
    // Into an empty voice the merge is the staff's events themselves, re-barred: they move
    // instead of being copied.
    working_.RebarVoice(section_.numerator, section_.denominator, nChordArray::kFromBarStart);
    const std::vector<SlurReach> slurs = SlurReaches(working_);
    *targetVoice_ = std::move(working_);
    working_ = nChordArray();
    targetVoice_->RebarVoice(section_.numerator, section_.denominator, nChordArray::kFromBarStart);
    for (const TieEndInVoice& end : SettleStaffTies(*targetVoice_)) HoldFromBefore(end);
    RecountSlurs(*targetVoice_, slurs);
    RecountLongSlurs(*targetVoice_);
    // The staff's endings stand on bar lines of the definition's voice now; a staff merged
    // into another keeps only that staff's bar lines.
    for (const PendingEnding& ending : staffEndings_) endings_.emplace_back(targetVoice_, ending);
  }
  longSlurs_.clear();
  staffEndings_.clear();
  // A tablature gives each note its course: where two share one, one letter would hide the
  // other. A staff of notation only finds courses for its pitches and is left as it is.
  if (definition_ != nullptr && std::any_of(definition_->staves.begin(), definition_->staves.end(), [](const auto& s) {
        return s != nullptr && s->type == CClef::kTablature;
      })) {
    lastNote_ = nullptr;
    SeparateCourses(*targetVoice_, definition_->tabInstrument, "part " + std::to_string(currentPart_ + 1));
  }
}

namespace {

// A note's slur word: its extent (chords after its own, less one) in bits 0-2, the steps to its
// end note, its direction and side; a note held by a tie keeps the tie's word instead.
bool HoldsSlur(const nNotes& note) { return note.HoldsPlainSlur(); }

// The chords of a voice that sound, in order, with their times.
std::vector<const nChord*> ChordsOf(const nChordArray& voice) {
  std::vector<const nChord*> chords;
  for (const auto& e : voice) {
    if (e != nullptr && e->IsChord()) chords.push_back(e.get());
  }
  return chords;
}

}  // namespace

std::vector<MusicXMLTagWalk::SlurReach> MusicXMLTagWalk::SlurReaches(const nChordArray& voice) {
  std::vector<SlurReach> reaches;
  const std::vector<const nChord*> chords = ChordsOf(voice);
  for (size_t c = 0; c < chords.size(); ++c) {
    for (const auto& note : chords[c]->notes) {
      if (note == nullptr || !HoldsSlur(*note)) continue;
      const size_t last = std::min(chords.size() - 1, c + 1 + (note->slur & nNotes::kSlurReachMask));
      reaches.push_back({chords[c]->time, chords[last]->time, note->pitch, note->slur});
    }
  }
  return reaches;
}

void MusicXMLTagWalk::RecountSlurs(nChordArray& voice, const std::vector<SlurReach>& reaches) {
  if (reaches.empty()) return;
  const std::vector<const nChord*> chords = ChordsOf(voice);
  std::vector<bool> done(reaches.size(), false);
  for (size_t c = 0; c < chords.size(); ++c) {
    for (const auto& note : chords[c]->notes) {
      if (note == nullptr || !HoldsSlur(*note)) continue;
      for (size_t r = 0; r < reaches.size(); ++r) {
        const SlurReach& reach = reaches[r];
        if (done[r] || reach.start != chords[c]->time || reach.pitch != note->pitch || reach.word != note->slur) continue;
        done[r] = true;
        // The chords after it up to the first one at the slur's end.
        size_t last = c + 1;
        while (last + 1 < chords.size() && chords[last]->time < reach.end) ++last;
        const uint32_t span = static_cast<uint32_t>(std::clamp<size_t>(last - c, 1, nNotes::kSlurReachMask + 1) - 1);
        note->slur = (note->slur & ~nNotes::kSlurReachMask) | span;
        break;
      }
    }
  }
}

void MusicXMLTagWalk::RecountLongSlurs(const nChordArray& voice) {
  if (longSlurs_.empty()) return;
  std::unordered_map<const nChord*, size_t> index;
  for (size_t i = 0; i < voice.size(); ++i) index.emplace(voice.at(i), i);
  for (const LongSlurMark& slur : longSlurs_) {
    const auto start = index.find(slur.start);
    const auto end = index.find(slur.end);
    if (start == index.end() || end == index.end() || end->second < start->second) continue;
    const auto span = static_cast<uint32_t>(std::min<size_t>(end->second - start->second, 255));
    slur.mark->SetReach(span);
  }
}

void MusicXMLTagWalk::Clef(const vornelelement& e) {
  if (definition_ == nullptr || currentVoice_ == nullptr) return;
  const int kind = IntParam(e, 0);
  const int line = IntParam(e, 1);
  const int octaveChange = IntParam(e, 2);
  const size_t selected = definition_->voiceSelector != 0 ? 1 : 0;
  if (!clefSeen_) {
    clefSeen_ = true;
    if (selected >= definition_->staves.size()) return;
    CClef& stave = *definition_->staves.at(selected);
    if (stave.enabledVoices == CClef::kBothVoices) return;
    switch (kind) {
      // Only a G clef an octave down has a clef of its own; one an octave up (the piccolo's)
      // is drawn as the plain G clef.
      case 0: stave.clefId = octaveChange < 0 ? CClef::kG8Clef : CClef::kGClef; break;
      case 1: stave.clefId = CClef::kFClef; break;
      case 2:
        stave.clefId = CClef::kCClef;
        stave.clefRaise = std::clamp(line, -8, 8);
        break;
      case 3:
        // A staff of unpitched percussion opens with the percussion sign, not a G clef.
        if (definition_->staves.size() == 1) definition_->family = CInstrumentDlg::kPercussionFamily;
        break;
      case 4:
        stave.type = CClef::kTablature;
        stave.clefId = CClef::kGClef;
        break;
      default: break;
    }
    return;
  }
  // A change of clef; one without a clef that staff notation draws is not marked.
  // The change keeps its line as the half-spaces its clef stands above or below the clef's usual
  // line (G on the second, F on the fourth, C on the third), the shift the notes after it take.
  int code = 0;
  int usualLine = 0;
  switch (kind) {
    case 0: code = octaveChange < 0 ? 0 : 1; usualLine = 2; break;
    case 1: code = 2; usualLine = 4; break;
    case 2: code = 3; usualLine = 3; break;
    default: return;
  }
  const int raise = line >= 1 && line <= 5 ? 2 * (line - usualLine) : 0;
  CMetaEvent& change = ChangeAtEnd();
  change.value = clef_change::kPutsClef | static_cast<uint32_t>(code);
  change.cx = raise;
}

void MusicXMLTagWalk::ShownAgain(const vornelelement& e) {
  const int part = IntParam(e, 0);
  if (part < 0 || static_cast<size_t>(part) >= section_.definitions.size()) return;
  CInstrumentDlg& definition = *section_.Definition(static_cast<size_t>(part));
  if (definition.staves.empty() || definition.staves.at(0) == nullptr) return;
  const CClef first = *definition.staves.at(0);
  CClef* stave = definition.AddStave();
  if (stave == nullptr) return;
  const bool tablature = IntParam(e, 1) != 0;
  stave->type = tablature ? CClef::kTablature : CClef::kStaff;
  // A tablature's clef id 0 is the TAB sign the export writes for it.
  stave->clefId = tablature ? 0 : first.clefId;
  stave->clefRaise = tablature ? 0 : first.clefRaise;
  stave->enabledVoices = first.enabledVoices;
  stave->spaceBelow = 3;
  stave->oldStyle = 0;
  definition.LinkStaves();
}

CMetaEvent& MusicXMLTagWalk::ChangeAtEnd() {
  FinishChord();
  // The events since the last chord stand at one place: a key and a clef changed there are one
  // change, whatever order the score gives them in and whatever time signature stands between.
  size_t first = working_.size();
  while (first > 0 && working_.at(first - 1) != nullptr && !working_.at(first - 1)->IsChord()) --first;
  nChord* carrier = nullptr;
  for (size_t i = first; i < working_.size(); ++i) {
    nChord* event = working_.at(i);
    if (event == nullptr || !(event->IsBarLine() || event->IsSpecialEvent())) continue;
    if (CMetaEvent* held = event->metaEvents.Find(CMetaEvent::kClef)) return *held;
    // The first bar line there that changes nothing yet carries the change, before a time
    // signature that follows it; it keeps its kind (a repeat stays a repeat).
    if (carrier == nullptr && event->IsBarLine() && event->BarChange() == 0 && !event->IsStaveBreak()) carrier = event;
  }
  if (carrier != nullptr) {
    if (carrier->BarVariant() == nChord::kPlainBarLine) carrier->status = kFixedBar;
    carrier->MarkForMetaEvent(CMetaEvent::kClef);
  } else {
    carrier = Append(std::make_unique<nChord>(kClefEvent));
  }
  // The change names the stave it stands on: the part's line and its staff there.
  const size_t selected = definition_ != nullptr && definition_->voiceSelector != 0 ? 1 : 0;
  if (carrier->rhythm != nChord::kSkipNumber) {
    carrier->rhythm = static_cast<uint16_t>((static_cast<uint32_t>(currentPart_) << 8) | selected);
  }
  return *carrier->metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kClef, "", 0, 0, 0));
}

// ---------------------------------------------------------------------------------------------
// Notes

void MusicXMLTagWalk::Note(const vornelelement& e) {
  if (currentVoice_ == nullptr) return;
  if (grace_) {
    // A dropped grace note: its tie and the tags after it are no other note's.
    if (IsNote(IntParam(e, 0)) || IntParam(e, 0) == vornelnote::kBeyondTheKeys) CountImportLoss(kGraceNote);
    tiePending_ = false;
    lastNote_ = nullptr;
    return;
  }
  // A note written beyond the keys sounds what its string and fret give, as the tablature is
  // played; without them it cannot be held.
  int pitch = IntParam(e, 0);
  bool offTheKeys = false;
  if (pitch == vornelnote::kBeyondTheKeys) {
    const std::optional<int> sounded = FrettedPitch(static_cast<uint32_t>(IntParam(e, 5)));
    offTheKeys = sounded && IsNote(*sounded - 12);
    if (offTheKeys) {
      pitch = *sounded - 12;
      CountImportLoss(kPitchOffItsFret);
    } else {
      CountImportLoss(kPitchBeyondTheKeys);
    }
  }
  if (chord_ == nullptr) {
    // The exact value when the note carries it; the packed word otherwise. The chord lasts
    // what its first note's value says, as the score's time advances by it.
    long long numerator = 0;
    long long denominator = 0;
    long long dots = 0;
    if (e.parameters().size() >= 9) {
      numerator = IntParam(e, 6);
      denominator = IntParam(e, 7);
      dots = IntParam(e, 8);
    } else {
      const uint32_t word = static_cast<uint32_t>(IntParam(e, 4));
      denominator = word & 0xFF;
      numerator = (word >> 8) & 0x0F;
      dots = (word >> 12) & 0x0F;
    }
    const TickLength length = NoteLength(numerator, denominator, dots);
    if (length.numerator == 0 && IsNote(pitch)) {
      // A note of no duration takes no time: its tie and the tags after it are no other note's.
      CountImportLoss(kTimelessNote);
      tiePending_ = false;
      lastNote_ = nullptr;
      return;
    }
    if (!inChord_ && !IsNote(pitch) && pendingMarks_.empty() && JoinShortRest(length)) return;
    chord_ = Append(std::make_unique<nChord>());
    // A rest the score hides, and the time a voice skips, show no rest where the staff writes
    // two voices out.
    if (!IsNote(pitch) && TextParam(e, 1) == kUnshownRestName) chord_->status |= nChord::kUnshownRestFlag;
    for (auto& mark : pendingMarks_) {
      for (OpenSpan* span : {&wedge_, &pedal_}) {
        if (span->mark == mark.get()) span->chord = chord_;
      }
      chord_->metaEvents.push_back(std::move(mark));
    }
    pendingMarks_.clear();
    unfinished_ = chord_;
    unfinishedLength_ = length;
    joinedRests_ = 1;
  }
  lastNote_ = nullptr;
  if (IsNote(pitch)) {
    const int pitchByte = pitch + 12;
    const CKey key = definition_ != nullptr ? definition_->key : CKey();
    auto note = std::make_unique<nNotes>();
    note->pitch = static_cast<uint8_t>(pitchByte);
    char spelled = 0;
    note->SpellInKey(key, false, spelled);
    note->string = nNotes::kNoCourse;
    bool fretted = false;
    if (definition_ != nullptr) {
      const CTabInstrument& tab = definition_->tabInstrument;
      if (const std::optional<int> course = WrittenCourse(*note, static_cast<uint32_t>(IntParam(e, 5)))) {
        note->string = static_cast<uint8_t>(*course);
        fretted = offTheKeys || note->pitch != pitchByte;
      } else if (const int found = tab.FindStringForPitch(pitchByte - kCoursePitchOffset, -1); found >= 0) {
        note->string = static_cast<uint8_t>(found);
      }
    }
    // A tablature note that no course takes would sound but stand nowhere on the page.
    if (note->string == nNotes::kNoCourse && StringOfWord(static_cast<uint32_t>(IntParam(e, 5))) != 0) {
      CountImportLoss(kNoteOffTheCourses);
    }
    if (fretted) {
      // The pitch its string and fret sound: the spelling follows the new pitch.
      note->SpellInKey(key, false, spelled);
    } else {
      KeepWrittenSpelling(*note, e.param(1), key);
    }
    nNotes* added = note.get();
    if (chord_->AddNote(std::move(note)) >= 0) lastNote_ = added;
  }
  if (lastNote_ != nullptr) {
    if (tiePending_) {
      openTies_.push_back({lastNote_->pitch, lastNote_, chord_, std::nullopt, targetVoice_});
      tiePending_ = false;
    }
    if (slurPending_) {
      SlurSlot& slot = slots_[pendingSlot_];
      slot.startIndex = static_cast<int>(currentVoice_->size()) - 1;
      slot.startInterval = lastNote_->interval;
      slot.startNote = lastNote_;
      slurPending_ = false;
    }
    if (!pendingChordName_.empty()) {
      chord_->metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kChordName, pendingChordName_, 0, 0, 0));
      pendingChordName_.clear();
    }
  }
  if (!inChord_) chord_ = nullptr;
}

std::optional<int> MusicXMLTagWalk::WrittenCourse(nNotes& note, uint32_t stringWord) const {
  // Only a tuning of the score says which course a string number names.
  const size_t part = static_cast<size_t>(std::max(currentPart_, 0));
  if (part >= tunedParts_.size() || !tunedParts_[part].tuned) return std::nullopt;
  const CTabInstrument& tab = definition_->tabInstrument;
  const int string = static_cast<int>(StringOfWord(stringWord));
  if (string < 1 || string > tab.CoursesInUse()) return std::nullopt;
  const int course = string - 1;
  if ((stringWord & MusicXML2::notevisitor::kFretGiven) == 0) return course;
  // A fret counted from the nut or from the capo; a pitch that neither gives is the one the
  // string and fret sound, as the tablature is played.
  const int open = tab.OpenPitch(course) + kCoursePitchOffset;
  const int fret = static_cast<int>(stringWord & 0xFF);
  if (SoundsOnFret(note.pitch, open, fret, tunedParts_[part].capo)) return course;
  if (open + fret > 127) return std::nullopt;
  note.pitch = static_cast<uint8_t>(open + fret);
  CountImportLoss(kPitchOffItsFret);
  return course;
}

std::optional<int> MusicXMLTagWalk::FrettedPitch(uint32_t stringWord) const {
  const size_t part = static_cast<size_t>(std::max(currentPart_, 0));
  if (definition_ == nullptr || part >= tunedParts_.size() || !tunedParts_[part].tuned) return std::nullopt;
  if ((stringWord & MusicXML2::notevisitor::kFretGiven) == 0) return std::nullopt;
  const CTabInstrument& tab = definition_->tabInstrument;
  const int string = static_cast<int>(StringOfWord(stringWord));
  if (string < 1 || string > tab.CoursesInUse()) return std::nullopt;
  return tab.OpenPitch(string - 1) + kCoursePitchOffset + static_cast<int>(stringWord & 0xFF);
}

void MusicXMLTagWalk::KeepWrittenSpelling(nNotes& note, const std::string& writtenStep, const CKey& key) const {
  static constexpr std::string_view kSteps = "cdefgab";
  const size_t written = writtenStep.size() == 1 ? kSteps.find(writtenStep[0]) : std::string_view::npos;
  if (written == std::string_view::npos) return;
  // The score's step moved by the transposition, in the octave that comes nearest the pitch.
  const int letter = FloorMod(static_cast<int>(written) + transposeSteps_, 7);
  const int natural = CKey::NaturalPitch(letter);
  const int step = 7 * FloorDiv(note.pitch - natural + 6, 12) + letter;
  if (step == note.interval && CKey::NaturalPitch(step) == note.pitch) return;  // the key spells it so
  note.SetWrittenSpelling(step, key);
}

void MusicXMLTagWalk::Fret(const vornelelement& e) {
  const int word = IntParam(e, 0);
  if (word == 0 || lastNote_ == nullptr || definition_ == nullptr) return;
  const uint32_t string = StringOfWord(static_cast<uint32_t>(word));
  if (string >= 1 && string <= definition_->tabInstrument.tuning.CoursesInUse()) {
    lastNote_->string = static_cast<uint8_t>(string - 1);
  }
}

void MusicXMLTagWalk::TieEnd() {
  if (lastNote_ == nullptr || currentVoice_ == nullptr) return;
  // The tie this note ends is the open tie of its pitch (never its own) whose note ends where
  // this one starts: in this staff, or in one read before.
  const int pitch = lastNote_->pitch;
  const std::optional<NoteSpan> self = SpanOf(*currentVoice_, ChordHolding(*currentVoice_, lastNote_), pitch);
  const auto open = std::find_if(openTies_.begin(), openTies_.end(), [&](const OpenTie& tie) {
    if (!self || tie.pitch != pitch || tie.note == lastNote_) return false;
    if (tie.chord == nullptr) return tie.end == self->start;
    const std::optional<NoteSpan> reach = SpanOf(*currentVoice_, tie.chord, pitch);
    return reach && reach->end == self->start;
  });
  if (open == openTies_.end()) {
    // Its tie may start in a voice of the staff read later, or over a gap.
    unclaimedTieEnds_.push_back(lastNote_);
    return;
  }
  lastNote_->slur = kTiedFromPrevious;
  openTies_.erase(open);
}

std::vector<TieEndInVoice> MusicXMLTagWalk::SettleStaffTies(const nChordArray& voice) {
  for (OpenTie& tie : openTies_) {
    if (tie.chord == nullptr) continue;
    if (const std::optional<NoteSpan> span = SpanOf(voice, tie.chord, tie.pitch)) tie.end = span->end;
  }
  std::vector<TieEndInVoice> claimed;
  for (auto tie = openTies_.begin(); tie != openTies_.end();) {
    const auto reached = std::find_if(waitingTieEnds_.begin(), waitingTieEnds_.end(), [&](const TieEndInVoice& w) {
      return tie->chord != nullptr && tie->end == w.time && w.pitch == tie->pitch;
    });
    if (reached == waitingTieEnds_.end()) {
      ++tie;
      continue;
    }
    claimed.push_back(*reached);
    waitingTieEnds_.erase(reached);
    tie = openTies_.erase(tie);
  }
  for (const nNotes* note : unclaimedTieEnds_) {
    if (const std::optional<NoteSpan> span = SpanOf(voice, ChordHolding(voice, note), note->pitch)) {
      waitingTieEnds_.push_back({targetVoice_, span->start, note->pitch});
    }
  }
  unclaimedTieEnds_.clear();
  return claimed;
}

void MusicXMLTagWalk::JoinGappedTies() {
  for (const TieEndInVoice& waiting : waitingTieEnds_) {
    auto before = openTies_.end();
    for (auto tie = openTies_.begin(); tie != openTies_.end(); ++tie) {
      if (tie->pitch != waiting.pitch || !tie->end || *tie->end >= waiting.time) continue;
      if (before == openTies_.end() || *tie->end > *before->end) before = tie;
    }
    if (before == openTies_.end()) continue;
    HoldFromBefore(waiting);
    openTies_.erase(before);
  }
  openTies_.clear();
  waitingTieEnds_.clear();
}

void MusicXMLTagWalk::SkipNumber() {
  // Back past the measure's own events to the bar lines that opened it (a repeat's end and
  // the next one's start), up to the chord before them.
  size_t i = working_.size();
  while (i > 0 && (working_.at(i - 1) == nullptr || !working_.at(i - 1)->IsBarLine())) --i;
  for (; i > 0; --i) {
    nChord* event = working_.at(i - 1);
    if (event == nullptr) continue;
    if (event->IsChord()) break;
    if (event->IsBarLine()) event->rhythm = nChord::kSkipNumber;
  }
}

// ---------------------------------------------------------------------------------------------
// Volta endings

void MusicXMLTagWalk::Volta(const vornelelement& e) {
  EndVolta();
  if (currentVoice_ == nullptr) return;
  // The ending stands on the bar line that opens its measure; before the first bar there is
  // none to carry it.
  for (size_t i = working_.size(); i-- > 0;) {
    nChord* event = working_.at(i);
    if (event == nullptr) continue;
    if (event->IsChord()) break;
    if (!event->IsBarLine()) continue;
    voltaBar_ = event;
    voltaStart_ = i;
    voltaText_ = TextParam(e, 1);
    voltaOpen_ = e.parameters().size() > 2;  // "discontinue": no hook at its end
    return;
  }
  CountImportLoss(kVoltaEnding);
}

void MusicXMLTagWalk::EndVolta() {
  nChord* bar = std::exchange(voltaBar_, nullptr);
  if (bar == nullptr) return;
  FinishChord();  // the last chord's length counts
  // Its length in ticks: its reach in chords is counted once the voices are merged.
  uint64_t ticks = 0;
  for (size_t i = voltaStart_ + 1; i < working_.size(); ++i) {
    const nChord* e = working_.at(i);
    if (e != nullptr && e->IsChord() && e->ChordMark() != nChord::kTimelessMark) ticks += e->GetDurationTicks();
  }
  // Over the staff where the editor puts a new ending: two lines above a staff, five above a
  // tablature; its reach goes in the low byte.
  bar->metaEvents.push_back(
      std::make_unique<CMetaEvent>(CMetaEvent::kEnding, voltaText_, kEndingLines | 1, voltaOpen_ ? 1 : 0, 0));
  staffEndings_.push_back({bar->metaEvents.back(), ticks});
}

namespace {

// The time (in ticks from the voice's start) of each ending mark on the voice's bar lines.
void TimeEndings(const nChordArray& voice, std::unordered_map<const CMetaEvent*, uint64_t>& times) {
  uint64_t time = 0;
  for (const auto& e : voice) {
    if (e == nullptr) continue;
    if (e->IsBarLine()) {
      for (const auto& m : e->metaEvents) {
        if (m != nullptr && m->kind == CMetaEvent::kEnding) times.emplace(m.get(), time);
      }
    }
    if (e->IsChord() && e->ChordMark() != nChord::kTimelessMark) time += e->GetDurationTicks();
  }
}

}  // namespace

void MusicXMLTagWalk::ShareEndings() {
  // The staves of a system all take the first voice's bar lines, endings included: an ending
  // a score writes over another part only (over the piano, not the voice) goes on the first
  // voice's bar line of its time as well, or it would be lost, on the page and in playback.
  if (endings_.empty() || section_.definitions.empty() || section_.Definition(0) == nullptr) return;
  nChordArray& first = section_.Definition(0)->gathered[0];
  // Where the first voice writes endings of its own, they are the score's.
  if (std::any_of(endings_.begin(), endings_.end(), [&](const auto& ending) { return ending.first == &first; })) return;
  std::unordered_map<const CMetaEvent*, uint64_t> times;
  std::vector<const nChordArray*> timed;
  for (const auto& [voice, ending] : endings_) {
    if (std::find(timed.begin(), timed.end(), voice) != timed.end()) continue;
    timed.push_back(voice);
    TimeEndings(*voice, times);
  }
  // The first voice's bar line at each time: the last of them, which opens the measure there.
  std::map<uint64_t, nChord*> firstBars;
  uint64_t time = 0;
  for (const auto& e : first) {
    if (e == nullptr) continue;
    if (e->IsBarLine()) firstBars[time] = e.get();
    if (e->IsChord() && e->ChordMark() != nChord::kTimelessMark) time += e->GetDurationTicks();
  }
  const size_t written = endings_.size();
  for (size_t k = 0; k < written; ++k) {
    const PendingEnding ending = endings_[k].second;
    const auto at = times.find(ending.mark);
    const auto bar = at != times.end() ? firstBars.find(at->second) : firstBars.end();
    if (bar == firstBars.end() || bar->second->metaEvents.Find(CMetaEvent::kEnding) != nullptr) continue;
    bar->second->metaEvents.push_back(std::make_unique<CMetaEvent>(*ending.mark));
    endings_.emplace_back(&first, PendingEnding{bar->second->metaEvents.back(), ending.ticks});
  }
}

void MusicXMLTagWalk::ReachEndings() {
  // Per voice, each ending reaches over the chords up to the first bar line at or after its
  // length (at most 255): the page closes its line just past the last of them, on that bar line.
  std::vector<nChordArray*> voices;
  std::unordered_map<const CMetaEvent*, uint64_t> lengths;
  for (const auto& [voice, ending] : endings_) {
    if (std::find(voices.begin(), voices.end(), voice) == voices.end()) voices.push_back(voice);
    lengths[ending.mark] = ending.ticks;
  }
  for (nChordArray* voice : voices) {
    struct Reaching {
      CMetaEvent* mark;
      uint64_t ticksLeft;
      uint32_t chords;
    };
    std::vector<Reaching> open;
    for (const auto& e : *voice) {
      if (e == nullptr) continue;
      for (Reaching& r : open) {
        if (e->IsChord()) {
          ++r.chords;
          if (e->ChordMark() != nChord::kTimelessMark) r.ticksLeft -= std::min<uint64_t>(r.ticksLeft, e->GetDurationTicks());
        }
        if ((e->IsBarLine() && r.ticksLeft == 0) || r.chords == 255) {
          r.mark->SetReach(r.chords);
          r.mark = nullptr;
        }
      }
      std::erase_if(open, [](const Reaching& r) { return r.mark == nullptr; });
      if (!e->IsBarLine()) continue;
      for (const auto& mark : e->metaEvents) {
        const auto length = lengths.find(mark.get());
        if (length != lengths.end()) open.push_back({mark.get(), length->second, 0});
      }
    }
    // An ending that runs to the end of the voice reaches over all of it.
    for (Reaching& r : open) r.mark->SetReach(std::max<uint32_t>(r.chords, 1));
  }
  endings_.clear();
}

// ---------------------------------------------------------------------------------------------
// Slurs

void MusicXMLTagWalk::SlurBegin(const vornelelement& e) {
  const std::optional<size_t> index = SlurSlotIndex(IntParam(e, 0));
  if (!index) return;
  SlurSlot& slot = slots_[*index];
  // A slur of the same number still open ends at the note this one starts on, whose end tag
  // follows the note.
  endingSlots_[*index] = slot.active && slot.startNote != nullptr ? slot : SlurSlot{};
  slot = SlurSlot{};
  slot.active = true;
  const int placement = IntParam(e, 1);
  slot.side = placement == 0 ? SlurSide::kAbove : placement == 1 ? SlurSide::kBelow : SlurSide::kNotGiven;
  pendingSlot_ = *index;
  slurPending_ = true;
}

void MusicXMLTagWalk::SlurEnd(const vornelelement& e) {
  const std::optional<size_t> index = SlurSlotIndex(IntParam(e, 0));
  if (!index || lastNote_ == nullptr || currentVoice_ == nullptr) return;
  SlurSlot& ending = endingSlots_[*index];
  const bool endsTheOlder = ending.active && slots_[*index].startNote == lastNote_;
  SlurSlot& slot = endsTheOlder ? ending : slots_[*index];
  if (!endsTheOlder) ending = SlurSlot{};
  // The end of a slur whose start was never given (a chord note's, which is not converted)
  // makes nothing.
  if (!slot.active) return;
  slot.endIndex = static_cast<int>(currentVoice_->size()) - 1;
  slot.endNote = lastNote_;
  slot.endInterval = lastNote_->interval;
  FinishSlur(slot);
}

bool MusicXMLTagWalk::SlurAbove(const SlurSlot& slot) const {
  if (slot.side != SlurSide::kNotGiven) return slot.side == SlurSide::kAbove;
  if (slot.startNote == nullptr || slot.endNote == nullptr) return false;
  const size_t selected = definition_ != nullptr && definition_->voiceSelector != 0 ? 1 : 0;
  if (definition_ == nullptr || selected >= definition_->staves.size()) return false;
  const int middle = definition_->staves.at(selected)->GetStemDividingPitch();
  return slot.startNote->pitch + slot.endNote->pitch >= 2 * middle;
}

void MusicXMLTagWalk::FinishSlur(SlurSlot& slot) {
  const int s = slot.startIndex;
  const int e = slot.endIndex;
  const int a = slot.startInterval;
  const int b = slot.endInterval;
  const bool above = SlurAbove(slot);
  int chords = 0;
  if (slot.startNote != nullptr && e > s && s >= 0) {
    // The indexes were taken on the way; a hostile list may have cut the events since.
    const int last = static_cast<int>(std::min<size_t>(static_cast<size_t>(e), working_.size()));
    for (int i = s; i < last && chords <= 8; ++i) {
      const nChord* event = working_.at(static_cast<size_t>(i));
      if (event != nullptr && event->IsChord()) ++chords;
    }
  }
  // A note held by a tie keeps its tie word: its slur becomes a legato mark.
  const bool held = slot.startNote != nullptr && slot.startNote->slur == kTiedFromPrevious;
  if (chords >= 1 && chords <= 8 && !held) {
    // The word spans the chords from its note to the last one's; its end stands as many steps
    // off as the notes are apart, at most seven.
    uint32_t word = (static_cast<uint32_t>(std::min(std::abs(b - a), 7)) << 3) | static_cast<uint32_t>(chords - 1);
    if (b < a) word |= 0x40;
    if (above) word |= 0x80;
    slot.startNote->slur = word;
  } else if (chords >= 1 && s >= 0 && static_cast<size_t>(s) < working_.size() &&
             working_.at(static_cast<size_t>(s)) != nullptr) {
    // Too long for a slur word, or its note holds a tie: a legato mark on the event where it
    // starts, from the height of its first note to that of its last, a line beyond them.
    nChord* start = working_.at(static_cast<size_t>(s));
    CMetaEvent* mark = start->metaEvents.push_back(LongSlur(slot, above));
    if (e >= 0 && static_cast<size_t>(e) < working_.size()) longSlurs_.push_back({start, working_.at(static_cast<size_t>(e)), mark});
  }
  slot = SlurSlot{};
}

std::unique_ptr<CMetaEvent> MusicXMLTagWalk::LongSlur(const SlurSlot& slot, bool above) const {
  const size_t selected = definition_ != nullptr && definition_->voiceSelector != 0 ? 1 : 0;
  const int clef = definition_ != nullptr && selected < definition_->staves.size()
                       ? definition_->staves.at(selected)->clefId
                       : CClef::kGClef;
  // A note's place on the staff in lines from the mark's base line, the second from the
  // bottom, down positive; held within what the mark's four bits keep.
  const auto line = [clef, above](int interval) {
    const double halfLines = 17 + CClef::ReferenceStep(clef) - interval - 6;
    const double lines = above ? std::floor(halfLines / 2) - 1 : std::ceil(halfLines / 2) + 1;
    return static_cast<uint32_t>(std::clamp(static_cast<int>(lines) + 7, 0, 15));
  };
  const uint32_t heights = line(slot.startInterval) | (line(slot.endInterval) << 4);
  const uint32_t span = static_cast<uint32_t>(std::clamp(slot.endIndex - slot.startIndex, 0, 255));
  const int32_t bend = above ? -kLongSlurBend : kLongSlurBend;
  // The same heights serve the tablature, the curve bending the same way.
  return std::make_unique<CMetaEvent>(CMetaEvent::kLegato, "", span | (heights << 8) | (0x77u << 16), bend, bend);
}

// ---------------------------------------------------------------------------------------------
// Bars, signatures, tempo and marks

void MusicXMLTagWalk::RepeatEnd(const vornelelement& e) {
  nChord* bar = AppendBar(kEndRepeat);
  if (bar == nullptr || e.parameters().empty()) return;
  // The passes as written, up to the most a repeat plays; one that is no count plays twice.
  const std::string& written = e.param(0);
  char* end = nullptr;
  // A count past what 64 bits hold reads as the most they hold: past the cap all the same.
  const long long times = std::strtoll(written.c_str(), &end, 10);
  const bool number = end != written.c_str() && *end == 0;
  if (!number || times < 1) {
    CountImportLoss(kRepeatUncounted);
  } else if (times > nChord::kMostRepeatPasses) {
    bar->SetRepeatPasses(nChord::kMostRepeatPasses);
    CountImportLoss(kRepeatBeyondCap);
  } else if (times != 2) {
    bar->SetRepeatPasses(static_cast<uint16_t>(times));
  }
}

nChord* MusicXMLTagWalk::AppendBar(uint16_t status) {
  if (currentVoice_ == nullptr) return nullptr;
  FinishChord();
  // Bar lines one after another (a repeat's end and the next one's start) close one measure.
  const nChord* last = currentVoice_->empty() ? nullptr : currentVoice_->back();
  if (last == nullptr || !last->IsBarLine()) ++measure_;
  nChord* bar = Append(std::make_unique<nChord>(status));
  chord_ = nullptr;
  return bar;
}

nChord* MusicXMLTagWalk::Append(std::unique_ptr<nChord> event) {
  FinishChord();
  return currentVoice_->push_back(std::move(event));
}

bool MusicXMLTagWalk::JoinShortRest(TickLength length) {
  // A rest that no values hold (one shorter than the shortest value) is joined by the rests
  // after it, and such a rest joins the rest before it, so that together they keep the time
  // (the hidden rests that fill a tuplet's time, down to a tick, end on its last tick).
  const nChord* rest = unfinished_;
  if (rest == nullptr || !rest->notes.empty() || !rest->metaEvents.empty() || length.numerator <= 0 ||
      (!RhythmsForLength(unfinishedLength_).empty() && !RhythmsForLength(length).empty())) {
    return false;
  }
  unfinishedLength_ = AddLengths(unfinishedLength_, length, false);
  ++joinedRests_;
  return true;
}

void MusicXMLTagWalk::FinishChord() {
  nChord* chord = std::exchange(unfinished_, nullptr);
  if (chord == nullptr || currentVoice_ == nullptr) return;
  // After values that ran past the score's time the chord is shorter by what they took (at
  // least the shortest value), so that the notes after it start where the score puts them.
  const TickLength wanted = ahead_.numerator == 0 ? unfinishedLength_ : AddLengths(unfinishedLength_, ahead_, true);
  std::vector<uint16_t> words;
  if (wanted.numerator > 0) words = RhythmsForLength(wanted);
  const bool exact = !words.empty() && ahead_.numerator == 0;
  if (words.empty()) words = NearestRhythms(wanted);
  for (const uint16_t word : words) ahead_ = AddLengths(ahead_, RhythmLength(word), false);
  ahead_ = AddLengths(ahead_, unfinishedLength_, true);
  chord->rhythm = words.front();
  // The values after the first hold the chord's notes on.
  for (size_t k = 1; k < words.size(); ++k) currentVoice_->push_back(HeldContinuation(*chord, words[k]));
  if (exact && words.size() == 1 && joinedRests_ == 1) return;
  using Kind = RhythmWarnings::Kind;
  const Kind kind = joinedRests_ > 1          ? Kind::kJoinedRests
                    : chord->notes.empty()    ? Kind::kRest
                    : exact                   ? Kind::kNoteHeld
                                              : Kind::kNotePlayed;
  rhythmWarnings_.Add(currentPart_, measure_, kind, WholeNoteText(unfinishedLength_), joinedRests_,
                      RhythmsText(words));
}

void MusicXMLTagWalk::Transpose(const vornelelement& e) {
  transposeSemitones_ = std::clamp(IntParam(e, 0), -127, 127);
  transposeSteps_ = std::clamp(IntParam(e, 1), -80, 80);
  // The definition keeps the part's first transposition: its staff shows written pitches.
  if (definition_ == nullptr || currentPart_ < 0) return;
  const size_t part = static_cast<size_t>(currentPart_);
  if (part >= transposedParts_.size()) transposedParts_.resize(part + 1, false);
  if (transposedParts_[part]) return;
  transposedParts_[part] = true;
  definition_->key.transpose = ClampTransposition(-transposeSemitones_);
}

void MusicXMLTagWalk::Key(const vornelelement& e) {
  // The score gives the written key; the notes sound in the key moved by the transposition,
  // an enharmonic key of fewer accidentals taken where it would pass seven.
  int fifths = IntParam(e, 0);
  if (fifths >= -7 && fifths <= 7) {
    fifths += CKey::FifthsOfInterval(transposeSemitones_, transposeSteps_);
    if (fifths > 7 || fifths < -7) fifths = FloorMod(fifths + 5, 12) - 5;
  }
  if (fifths < -7 || fifths > 7) {
    ImportWarning("warning: a key of " + std::to_string(fifths) + " fifths is left out");
    return;
  }
  if (keySeen_) {
    // A later key is a change where it stands; one that repeats the key in force is none.
    if (fifths == keyInForce_ || currentVoice_ == nullptr) return;
    keyInForce_ = fifths;
    ChangeAtEnd().cy = clef_change::KeyWord(fifths);
    return;
  }
  keySeen_ = true;
  keyInForce_ = fifths;
  // The first key of the import is the section's.
  if (!sectionKeySet_) section_.key.SetSignature(fifths, false);
  sectionKeySet_ = true;
  // The part's own notes are spelled in its key too.
  if (definition_ != nullptr) {
    const int32_t transpose = definition_->key.transpose;
    definition_->key.SetSignature(fifths, false);
    definition_->key.transpose = transpose;
  }
}

void MusicXMLTagWalk::Meter(const vornelelement& e) {
  const int beats = IntParam(e, 1);
  const int beatType = IntParam(e, 2);
  if (beats < 1 || beats > 64 || !IsPowerOfTwo(beatType) || beatType > 64) {
    ImportWarning("warning: a time signature of " + std::to_string(beats) + "/" + std::to_string(beatType) +
                  " is left out");
    return;
  }
  if (currentVoice_ == nullptr) return;
  if (!sectionMeterSet_) {
    section_.numerator = beats;
    section_.denominator = beatType;
    sectionMeterSet_ = true;
  }
  FinishChord();
  // A change inside the music stands after a bar line: the measure's own where it has one.
  const nChord* last = currentVoice_->empty() ? nullptr : currentVoice_->back();
  if (meterSeen_ && (last == nullptr || !last->IsBarLine())) Append(std::make_unique<nChord>(kDoubleBar));
  nChord* signature = currentVoice_->AppendTimeSignature(beats, beatType);
  // Common and cut time keep their symbol (C, a struck C) where the time allows it.
  const std::string symbol = e.param(0);
  if ((symbol == "C" || symbol == "C/") && signature != nullptr) {
    if (CMetaEvent* event = signature->metaEvents.Find(CMetaEvent::kTimeSignature)) event->value |= CMetaEvent::kTimeSymbol;
  }
  meterSeen_ = true;
}

void MusicXMLTagWalk::Tempo(const vornelelement& e) {
  const std::string text = e.param(0);
  double perMinute = 0;
  // A metronome mark: tempo="[n/d] = N", N beats of n/d per minute, counted in quarters.
  if (const size_t open = text.find('['); open != std::string::npos) {
    char* end = nullptr;
    const double n = std::strtod(text.c_str() + open + 1, &end);
    const double d = *end == '/' ? std::strtod(end + 1, &end) : 0;
    const size_t equals = text.find('=', open);
    const double beats = equals == std::string::npos ? 0 : std::strtod(text.c_str() + equals + 1, nullptr);
    if (d > 0) perMinute = beats * 4 * n / d;
  } else {
    perMinute = std::strtod(text.c_str(), nullptr);
  }
  if (!std::isfinite(perMinute) || perMinute < 0.5) return;
  const int32_t bpm = static_cast<int32_t>(std::min(std::round(perMinute), 4095.0));
  section_.tempo = (section_.tempo & ~0xFFF) | std::max(bpm, 1);
}

void MusicXMLTagWalk::FlipStem() {
  if (currentVoice_ == nullptr || currentVoice_->empty()) return;
  nChord* last = currentVoice_->back();
  if (last != nullptr && last->IsChord()) last->status ^= kStemBit;
}

CMetaEvent* MusicXMLTagWalk::AddPending(uint8_t kind, const std::string& text, int32_t cy, uint32_t value) {
  return pendingMarks_.emplace_back(std::make_unique<CMetaEvent>(kind, text, value, 0, cy)).get();
}

bool MusicXMLTagWalk::Below(const vornelelement& e, size_t first) {
  for (size_t i = first; i < e.parameters().size(); ++i) {
    if (e.param(i) == "below") return true;
  }
  return false;
}

void MusicXMLTagWalk::Dynamic(const vornelelement& e) {
  const std::string text = TextParam(e, 0);
  const int32_t cy = DynamicsValue(text);
  lastLevel_ = cy & 0xFFFF;
  AddPending(CMetaEvent::kDynamics, text, cy, Below(e) ? kDynamicBelow : 0);
}

void MusicXMLTagWalk::WedgeBegin(const vornelelement& e, bool crescendo) {
  // A crescendo opens from its chord (cy 1), a diminuendo closes at its end (cy 0).
  EndSpan(wedge_);
  wedge_.mark = AddPending(CMetaEvent::kCrescendo, "", crescendo ? 1 : 0, Below(e, 0) ? kHairpinBelow : 0);
}

void MusicXMLTagWalk::Pedal(const vornelelement& e) {
  const std::string type = e.param(0);
  EndSpan(pedal_);
  if (type == "stop") return;
  // "Ped." and its line to where the pedal goes up, under the staff unless placed over it. A
  // pedal changes no loudness: it keeps the expression of the last dynamic.
  bool above = false;
  for (size_t i = 1; i < e.parameters().size(); ++i) above = above || e.param(i) == "above";
  pedal_.mark = AddPending(CMetaEvent::kDynamics, "pedal", (kPedalCode << 16) | lastLevel_, above ? 0 : kDynamicBelow);
}

void MusicXMLTagWalk::EndSpan(OpenSpan& span) {
  if (span.mark != nullptr && span.chord != nullptr && currentVoice_ != nullptr) {
    // The mark reaches the column of the chord after the last one made: the stop stands
    // before the note it ends at, or after the measure's last note.
    size_t chords = 1;
    bool after = false;
    for (const auto& event : *currentVoice_) {
      if (event.get() == span.chord) {
        after = true;
      } else if (after && event != nullptr && event->IsChord()) {
        ++chords;
      }
    }
    span.mark->SetReach(chords);
  }
  span = OpenSpan{};
}

}  // namespace vornel
