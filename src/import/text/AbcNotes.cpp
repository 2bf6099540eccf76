// ABC music lines read as notes: bars, chords in brackets, notes with their lengths,
// accidentals, decorations, annotations, slurs, ties and tuplets.

#include <algorithm>
#include <array>
#include <string>

#include "import/text/CAbcImport.h"
#include "import/text/TextImportSupport.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/instrument/CTabInstrument.h"
#include "model/events/CMetaEvent.h"
#include "model/score/CSystemArray.h"
#include "model/voice/RhythmValues.h"
#include "model/voice/nChordArray.h"
#include "platform/text/TextEdits.h"

namespace vornel {

namespace {

// Note letters, the rest "z" and the invisible rest "x".
constexpr std::string_view kNoteLetters = "ABCDEFGabcdefgzx";
// A note whose length no values make exactly.
constexpr ImportLoss kInexactLength{"note length no values make, taken to the nearest sixty-fourth",
                                    "note lengths no values make, taken to the nearest sixty-fourth"};
// The largest numbers a tuplet "(p:q:r" takes: a tuplet of more notes (or in the time of more)
// is taken as one of so many, its lengths then no values make (the import says so).
constexpr int64_t kMostTupletNotes = 9999;
// The longest length a note's characters give, in units.
constexpr int64_t kMostUnits = int64_t{1} << 16;
// The most bars one rest of whole bars ("Z200") makes: a few bytes of the file may not ask for a
// score of its own. The bars it asks for beyond them are counted in the import's warning.
constexpr int64_t kMostBarsOfRest = 1000;
constexpr ImportLoss kBarsOfRestPastTheMost{"bar of rest past the 1000 one rest may hold",
                                            "bars of rest past the 1000 one rest may hold"};
// What the chord effect "Accented chord" puts into a chord's dy word.
constexpr uint16_t kAccentedChord = 0x1542;
// Annotations that are not chord symbols stay with the chord as captions.
constexpr uint32_t kAnnotationCaption = 0x10020000;

// Note decorations of the one-character ABC marks.
struct DecorationMark {
  char mark;
  int code;
};
constexpr std::array<DecorationMark, 7> kDecorationMarks = {
    {{'.', 50}, {'~', 42}, {'M', 32}, {'P', 33}, {'T', 38}, {'u', 58}, {'v', 57}}};

// The same decorations by their "!name!".
struct DecorationName {
  std::string_view name;
  int code;
};
constexpr std::array<DecorationName, 10> kDecorationNames = {{{"staccato", 50},
                                                              {"roll", 42},
                                                              {"lowermordent", 32},
                                                              {"mordent", 32},
                                                              {"uppermordent", 33},
                                                              {"pralltriller", 33},
                                                              {"trill", 38},
                                                              {"upbow", 58},
                                                              {"downbow", 57},
                                                              {"tr", 38}}};

// The chord kinds the chord-symbol table builds (nChord::ChordToneTable), by their suffix.
constexpr std::array<std::string_view, 12> kChordSuffixes = {"",   "4",  "6",   "7m", "9",  "7M",
                                                             "9-", "4+6", "5+", "sus", "4s", "7"};

// Semitones of the natural steps C D E F G A B.
constexpr std::array<int, 7> kNaturalSemitones = {0, 2, 4, 5, 7, 9, 11};

bool IsLengthChar(char c) { return (c >= '0' && c <= '9') || c == '/'; }

// The divisor of a length from its first "/": every "/" doubles it, a number after them
// replaces it.
uint64_t ReadDivisor(std::string_view line, size_t& pos) {
  int64_t divisor = 1;
  while (pos < line.size() && line[pos] == '/') {
    divisor = std::min<int64_t>(divisor * 2, int64_t{1} << 20);
    ++pos;
  }
  if (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
    divisor = std::max<int64_t>(ReadBoundedNumber(line, pos), 1);
  }
  return static_cast<uint64_t>(divisor);
}

// A root A-G, an optional sharp or flat, an optional minor "m" and one of the chord kinds the
// program builds chords for: at most four characters.
bool IsChordSymbol(std::string_view text) {
  if (text.empty() || text.size() > 4 || text[0] < 'A' || text[0] > 'G') return false;
  std::string_view rest = text.substr(1);
  if (!rest.empty() && (rest[0] == '#' || rest[0] == 'b')) rest.remove_prefix(1);
  if (!rest.empty() && rest[0] == 'm') rest.remove_prefix(1);
  return std::find(kChordSuffixes.begin(), kChordSuffixes.end(), rest) != kChordSuffixes.end();
}

// An annotation's lines: a "\n" in the text starts a new line (figured bass writes its
// figures so, one above the other).
std::string AnnotationLines(std::string_view text) {
  std::string lines;
  lines.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      lines += '\n';
      ++i;
    } else {
      lines += text[i];
    }
  }
  return lines;
}

// The step (C = 0) of a note letter.
int StepOfLetter(char letter) {
  static constexpr std::string_view kLetters = "CDEFGAB";
  return static_cast<int>(kLetters.find(static_cast<char>(letter >= 'a' ? letter - 'a' + 'A' : letter)));
}

// The course, free in `chord`, that plays `pitchByte` at the lowest fret; -1 when none does:
// the notes of a chord each keep a course of their own.
int FreeCourseFor(const CTabInstrument& instrument, const nChord& chord, int pitchByte) {
  const int first = instrument.FindStringForPitch(pitchByte, -1);
  if (first < 0) return -1;
  int best = -1;
  int bestFret = 0;
  for (int course = 0; course < instrument.CoursesInUse(); ++course) {
    const int fret = pitchByte - instrument.OpenPitch(course);
    if (fret < 0 || (best >= 0 && fret >= bestFret)) continue;
    if (chord.notes.NoteOnCourse(static_cast<uint8_t>(course)) != nullptr) continue;
    best = course;
    bestFret = fret;
  }
  return best;
}

TickLength Times(TickLength length, int64_t numerator, int64_t denominator) {
  return {length.numerator * numerator, length.denominator * denominator};
}

// The notes a tuplet "(p" puts in the time of how many, where "(p:q" does not say: 3 of 2, 2
// and 4 and 8 of 3, 6 of 2, and the odd numbers of 3 in a compound meter, else of 2.
int TupletTime(int notes, bool compound) {
  switch (notes) {
    case 2:
    case 4:
    case 8: return 3;
    case 3:
    case 6: return 2;
    default: return compound ? 3 : 2;
  }
}

}  // namespace

CAbcImport::VoiceState& CAbcImport::State() {
  const size_t v = voices_.empty() ? 0 : currentVoice_;
  if (voiceStates_.size() <= v) voiceStates_.resize(v + 1);
  return voiceStates_[v];
}

void CAbcImport::ReadNoteLine(std::string_view line) {
  LookUpVoice();
  if (line.empty() || line.front() == '#') return;
  lineStart_ = voice_->size();
  versesOfLine_ = 0;
  size_t pos = 0;
  while (pos < line.size()) {
    const char c = line[pos];
    const char next = pos + 1 < line.size() ? line[pos + 1] : '\0';
    if (c == 'y') {
      pos += 2;
      while (pos < line.size() && IsBlank(line[pos])) ++pos;
    } else if (IsBlank(c) || c == '\\' || c == ']' || (c == ':' && next != ':' && next != '|')) {
      ++pos;
    } else if (c == '[' && next >= 'A' && next <= 'Z' && pos + 2 < line.size() && line[pos + 2] == ':') {
      // An inline field: a voice change, and the fields that change the music as they do on a
      // line of their own (key, unit length, meter, tempo, part); the others are passed over.
      const size_t close = line.find(']', pos);
      const size_t end = close == std::string_view::npos ? line.size() : close;
      const std::string_view value = TrimBlanks(line.substr(pos + 3, end - pos - 3));
      if (next == 'V') SelectVoice(value);
      if (std::string_view("KLMPQ").find(next) != std::string_view::npos) ReadHeaderField(next, value);
      pos = close == std::string_view::npos ? line.size() : close + 1;
    } else if (c == '|' || c == ':' || (c == '[' && (next == ':' || next == ']' || next == '|')) ||
               (c == '[' && next >= '0' && next <= '9')) {
      ReadBar(line, pos);
    } else if (c == '[') {
      ReadBracketChord(line, pos);
    } else {
      const size_t before = pos;
      ReadNoteToken(line, pos, nullptr);
      if (pos == before) ++pos;
    }
  }
}

void CAbcImport::ReadBar(std::string_view line, size_t& pos) {
  // An accidental holds to the end of its bar.
  State().barAccidentals.clear();
  uint16_t status = nChord::kFixedBarLine;
  nChord* bar = nullptr;
  if (line[pos] == '[' && pos + 1 < line.size() && line[pos + 1] >= '0' && line[pos + 1] <= '9') {
    // "[2": a numbered ending, on the bar just read (":| [2") or on a plain bar of its own.
    ++pos;
    for (size_t i = voice_->size(); i-- > 0 && bar == nullptr;) {
      nChord* e = voice_->at(i);
      if (e == nullptr) continue;
      if (e->IsBarLine() && e->metaEvents.Find(CMetaEvent::kEnding) == nullptr) bar = e;
      break;
    }
  } else {
    const size_t start = pos;
    ++pos;
    while (pos < line.size() && (line[pos] == '|' || line[pos] == ':' || (line[pos] == ']' && line[pos - 1] == '|'))) {
      ++pos;
    }
    const std::string_view token = line.substr(start, pos - start);
    const char first = token[0];
    const char second = token.size() > 1 ? token[1] : '\0';
    if (token.size() >= 2 && first == ':' && token.back() == ':') {
      status = nChord::kRepeatBothBarLine;
    } else if (first == ':') {
      status = nChord::kRepeatEndBarLine;
    } else if (token.size() >= 2 && token.back() == ':') {
      status = nChord::kRepeatStartBarLine;
    } else if (first == '|' && second == '|') {
      status = nChord::kDoubleBarLine;
    } else if (first == '|' && second == ']') {
      status = nChord::kSectionEndBarLine;
    }
    // A numbered ending may follow as "[2" right after the bar.
    if (pos + 1 < line.size() && line[pos] == '[' && line[pos + 1] >= '0' && line[pos + 1] <= '9') ++pos;
  }
  if (bar == nullptr) bar = voice_->push_back(std::make_shared<nChord>(status));
  if (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
    const size_t start = pos;
    ReadBoundedNumber(line, pos);
    if (pos + 1 < line.size() && (line[pos] == ',' || line[pos] == '-') && line[pos + 1] >= '0' &&
        line[pos + 1] <= '9') {
      ++pos;
      ReadBoundedNumber(line, pos);
    }
    // The bar keeps its own line and repeat; the ending stands over the staff where a new
    // ending goes (two lines above a staff, five above a tablature), its reach counted when
    // the voice is complete.
    constexpr uint32_t kEndingLines = 0x50200;
    bar->metaEvents.SetMetaEvent(CMetaEvent::kEnding, line.substr(start, pos - start), kEndingLines, 0, 0);
  }
}

void CAbcImport::ReadBracketChord(std::string_view line, size_t& pos) {
  const size_t close = line.find(']', pos);
  const size_t end = close == std::string_view::npos ? line.size() : close;
  // The chord's share of a broken rhythm written before it.
  nChord* previous = LastChord();
  const int broken = brokenPending_;
  brokenPending_ = 0;
  if (previous != nullptr && broken > 0) previous->rhythm |= kDottedFlag;
  if (previous != nullptr && broken < 0) previous->rhythm = ShiftRhythmCode(previous->rhythm, 1);
  const size_t index = voice_->size();
  nChord& chord = *voice_->push_back(std::make_shared<nChord>());
  const std::string_view inside = line.substr(0, end);
  // The chord lasts as long as its first note, times a length after the bracket.
  bracketLength_.reset();
  for (size_t inner = pos + 1; inner < end;) {
    const size_t before = inner;
    ReadNoteToken(inside, inner, &chord);
    if (inner == before) ++inner;
  }
  pos = close == std::string_view::npos ? line.size() : close + 1;
  TickLength length = bracketLength_ ? *bracketLength_ : TickLength{nChord::kWholeTicks >> unitLog2_, 1};
  if (pos < line.size() && IsLengthChar(line[pos])) {
    const TickLength times = ReadNoteLength(line, pos);
    length = Times(length, times.numerator, times.denominator * (nChord::kWholeTicks >> unitLog2_));
  }
  bracketLength_.reset();
  if (broken != 0) length = Times(length, broken > 0 ? 1 : 3, 2);
  if (pos < line.size() && line[pos] == '-') {
    ++pos;
    for (const auto& note : chord.notes) {
      if (note != nullptr) State().tying.push_back({-1, 0, note->pitch});
    }
  }
  musicRead_ = true;
  SetChordLength(chord, InTuplet(length));
  if (slurOpen_) {
    if (!slurStart_) slurStart_ = index;
    ++slurNotes_;
  }
  EndChord();
}

bool CAbcImport::ReadNotePrefix(std::string_view line, size_t& pos, NotePrefix& prefix) {
  while (pos < line.size()) {
    const char c = line[pos];
    if (c == '"') {
      const size_t close = line.find('"', pos + 1);
      const size_t end = close == std::string_view::npos ? line.size() : close;
      prefix.annotation = std::string(line.substr(pos + 1, end - pos - 1));
      pos = close == std::string_view::npos ? line.size() : close + 1;
    } else if (c == '!' || c == '+') {
      const size_t close = line.find(c, pos + 1);
      if (close == std::string_view::npos) {
        pos = line.size();
        break;
      }
      const std::string_view name = line.substr(pos + 1, close - pos - 1);
      pos = close + 1;
      if (name == "fermata") {
        prefix.fermata = true;
      } else if (name == "accent" || name == "emphasis" || name == ">") {
        prefix.accent = true;
      } else if (name == "segno") {
        prefix.segno = true;
      } else if (name == "coda") {
        prefix.coda = true;
      } else {
        for (const DecorationName& decoration : kDecorationNames) {
          if (decoration.name == name) prefix.decoration = decoration.code;
        }
      }
    } else if (c == '{') {
      const size_t close = line.find('}', pos + 1);
      pos = close == std::string_view::npos ? line.size() : close + 1;
    } else if (c == 'H') {
      prefix.fermata = true;
      ++pos;
    } else if (c == 'S' || c == 'O') {
      (c == 'S' ? prefix.segno : prefix.coda) = true;
      ++pos;
    } else if (c == '^' || c == '_') {
      prefix.accidental += c == '^' ? 1 : -1;
      prefix.accidental = std::clamp(prefix.accidental, -2, 2);
      ++pos;
    } else if (c == '=') {
      prefix.natural = true;
      ++pos;
    } else if (c == '(') {
      ++pos;
      if (pos < line.size() && line[pos] >= '1' && line[pos] <= '9') {
        // "(p:q:r": p notes in the time of q, for the next r notes (q and r may be left out).
        tupletNumber_ = static_cast<int>(ReadBoundedNumber(line, pos, kMostTupletNotes));
        const bool compound = section_->numerator % 3 == 0 && section_->numerator >= 6;
        tupletTime_ = TupletTime(tupletNumber_, compound);
        tupletLeft_ = tupletNumber_;
        for (int* field : {&tupletTime_, &tupletLeft_}) {
          if (pos >= line.size() || line[pos] != ':') break;
          ++pos;
          if (pos < line.size() && line[pos] >= '1' && line[pos] <= '9') *field = static_cast<int>(ReadBoundedNumber(line, pos, kMostTupletNotes));
        }
      } else {
        slurOpen_ = true;
        slurStart_.reset();
        slurNotes_ = 0;
      }
    } else if (c == ')') {
      CloseSlur();
      ++pos;
    } else if (c == '>') {
      prefix.dotPrevious = true;
      ++pos;
    } else if (c == '<') {
      prefix.halvePrevious = true;
      ++pos;
    } else if (c == '|' || c == ':' || c == '[' || c == ']') {
      return false;  // a bar or a chord: the note token ends before it
    } else if (kNoteLetters.find(c) != std::string_view::npos || c == 'Z' || c == 'X') {
      return true;
    } else {
      for (const DecorationMark& mark : kDecorationMarks) {
        if (mark.mark == c) prefix.decoration = mark.code;
      }
      ++pos;
    }
  }
  return false;
}

void CAbcImport::ReadNoteToken(std::string_view line, size_t& pos, nChord* chord) {
  NotePrefix prefix;
  const bool note = ReadNotePrefix(line, pos, prefix);
  // A broken rhythm goes on to the note after an inline field or a chord in brackets.
  if (brokenPending_ != 0 && !prefix.dotPrevious && !prefix.halvePrevious) {
    (brokenPending_ > 0 ? prefix.dotPrevious : prefix.halvePrevious) = true;
  }
  brokenPending_ = 0;
  if (!note) {
    brokenPending_ = prefix.dotPrevious ? 1 : prefix.halvePrevious ? -1 : 0;
    return;
  }
  const char letter = line[pos++];
  if (letter == 'Z' || letter == 'X') {
    ReadMultiMeasureRest(line, pos, chord);
    return;
  }

  int octave = letter >= 'a' ? 5 : 4;
  bool closesSlur = false;
  while (pos < line.size() && (line[pos] == ',' || line[pos] == '\'' || line[pos] == ')')) {
    if (line[pos] == ',') octave = std::max(octave - 1, -2);
    if (line[pos] == '\'') octave = std::min(octave + 1, 12);
    if (line[pos] == ')') closesSlur = true;
    ++pos;
  }
  TickLength length = ReadNoteLength(line, pos);
  const bool ties = pos < line.size() && line[pos] == '-';
  if (ties) ++pos;
  while (pos < line.size() && IsBlank(line[pos])) ++pos;

  // The previous chord's share of a broken rhythm.
  nChord* previous = chord == nullptr ? LastChord() : nullptr;
  if (prefix.dotPrevious) {
    if (previous != nullptr) previous->rhythm |= kDottedFlag;
    length = Times(length, 1, 2);
  } else if (prefix.halvePrevious) {
    if (previous != nullptr) previous->rhythm = ShiftRhythmCode(previous->rhythm, 1);
    length = Times(length, 3, 2);
  }
  musicRead_ = true;

  const size_t index = voice_->size();
  nChord* target = chord != nullptr ? chord : voice_->push_back(std::make_shared<nChord>());
  if (chord != nullptr && !bracketLength_) bracketLength_ = length;
  ApplyPrefixToChord(prefix, *target);
  if (letter != 'z' && letter != 'x') PlaceNote(*target, letter, octave, prefix, chord != nullptr, ties);
  if (chord == nullptr) {
    SetChordLength(*target, InTuplet(length));
    if (slurOpen_) {
      if (!slurStart_) slurStart_ = index;
      ++slurNotes_;
    }
    EndChord();
  }
  // A ")" after the note ends the slur on it.
  if (closesSlur) CloseSlur();
}

void CAbcImport::ReadMultiMeasureRest(std::string_view line, size_t& pos, nChord* chord) {
  int64_t bars = 1;
  if (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') bars = ReadBoundedNumber(line, pos);
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  // A rest of whole bars has no place in a chord in brackets.
  if (chord != nullptr) return;
  if (bars > kMostBarsOfRest) {
    CountImportLoss(kBarsOfRestPastTheMost, static_cast<size_t>(bars - kMostBarsOfRest));
    bars = kMostBarsOfRest;
  }
  musicRead_ = true;
  const TickLength bar{int64_t{nChord::kWholeTicks} * section_->numerator, section_->denominator};
  for (int64_t i = 0; i < bars; ++i) {
    // The bar lines between the bars of rest; the file's own bar line closes the last.
    if (i > 0) {
      State().barAccidentals.clear();
      voice_->push_back(std::make_shared<nChord>(uint16_t{0x11}));
    }
    SetChordLength(*voice_->push_back(std::make_shared<nChord>()), bar);
    EndChord();
  }
}

void CAbcImport::PlaceNote(nChord& chord, char letter, int octave, const NotePrefix& prefix, bool inBrackets,
                           bool ties) {
  VoiceState& state = State();
  const int step = StepOfLetter(letter);
  // An accidental holds for the notes of its letter, in every octave, to the end of the bar
  // (as the usual ABC players have it); a note tied over from the chord before keeps its pitch.
  const int slot = step;
  const bool written = prefix.accidental != 0 || prefix.natural;
  if (written) state.barAccidentals[slot] = prefix.accidental;
  const auto tiedFrom = std::find_if(state.tied.begin(), state.tied.end(), [&](const TiedNote& t) {
    return t.step == step && t.octave == octave;
  });
  int pitch = 12 * (octave + 1 + pitching_.octaves) + kNaturalSemitones[static_cast<size_t>(step)];
  if (written) {
    pitch += prefix.accidental;
  } else if (tiedFrom != state.tied.end()) {
    pitch = tiedFrom->pitch;
  } else if (const auto held = state.barAccidentals.find(slot); held != state.barAccidentals.end()) {
    pitch += held->second;
  } else {
    pitch += signature_[static_cast<size_t>(step)];
  }
  const int course = inBrackets ? FreeCourseFor(*tablature_, chord, pitch - kCoursePitchOffset)
                                : tablature_->FindStringForPitch(pitch - kCoursePitchOffset, -1);
  nNotes* note = course >= 0 ? SetNoteOnCourse(chord, *tablature_, course, pitch, key_) : nullptr;
  if (note == nullptr) {
    CountImportLoss(kUnplayableNote);
    return;
  }
  // Tied over, the note sounds on from the one before, not struck again.
  const bool tiedOver = std::any_of(state.tied.begin(), state.tied.end(), [&](const TiedNote& t) {
    return t.step < 0 ? t.pitch == pitch : t.step == step && t.octave == octave && t.pitch == pitch;
  });
  if (tiedOver) note->slur = (note->slur & ~0xF00u) | kHeldSlurWord;
  if (ties) state.tying.push_back({step, octave, pitch});
  if (prefix.decoration >= 0) {
    if (nNotes* highest = chord.notes.GetHighestNote()) highest->ToggleDecoration(prefix.decoration);
  }
}

TickLength CAbcImport::ReadNoteLength(std::string_view line, size_t& pos) const {
  const int64_t unit = nChord::kWholeTicks >> unitLog2_;
  int64_t units = 1;
  if (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
    units = std::max<int64_t>(ReadBoundedNumber(line, pos, kMostUnits), 1);
  }
  const int64_t divisor = pos < line.size() && line[pos] == '/' ? static_cast<int64_t>(ReadDivisor(line, pos)) : 1;
  return {unit * units, divisor};
}

TickLength CAbcImport::InTuplet(TickLength length) {
  if (tupletLeft_ <= 0 || tupletNumber_ <= 0) return length;
  --tupletLeft_;
  return Times(length, tupletTime_, tupletNumber_);
}

void CAbcImport::SetChordLength(nChord& chord, TickLength length) {
  std::vector<uint16_t> words = RhythmsForLength(length);
  if (words.empty()) {
    words = NearestRhythms(length);
    CountImportLoss(kInexactLength);
  }
  chord.rhythm = words.front();
  lastCode_ = chord.rhythm & 7;
  // The rest of a length no single value holds is held on by the chords after it.
  for (size_t i = 1; i < words.size(); ++i) voice_->push_back(HeldContinuation(chord, words[i]));
}

void CAbcImport::EndChord() {
  VoiceState& state = State();
  state.tied = std::move(state.tying);
  state.tying.clear();
}

void CAbcImport::ApplyPrefixToChord(const NotePrefix& prefix, nChord& chord) {
  if (!prefix.annotation.empty()) {
    if (IsChordSymbol(prefix.annotation)) {
      chord.metaEvents.SetMetaEvent(CMetaEvent::kChordName, prefix.annotation, 0, 0, 0);
    } else {
      chord.metaEvents.SetMetaEvent(CMetaEvent::kCaption, AnnotationLines(prefix.annotation), kAnnotationCaption, 0,
                                    0);
    }
  }
  if (prefix.accent) chord.dy = kAccentedChord;
  if (prefix.fermata) chord.metaEvents.SetMetaEvent(CMetaEvent::kFermata, "", 1, 0, 0);
  // The signs stand over the stave, as the fermata does.
  if (prefix.segno) chord.metaEvents.SetMetaEvent(CMetaEvent::kSegno, "", 0, 0, 0);
  if (prefix.coda) chord.metaEvents.SetMetaEvent(CMetaEvent::kCoda, "", 0, 0, 0);
}

void CAbcImport::CloseSlur() {
  if (slurOpen_ && slurStart_ && *slurStart_ < voice_->size()) {
    nChord* start = voice_->at(*slurStart_);
    nChord* end = LastChord();
    nNotes* startNote = start != nullptr ? start->notes.GetHighestNote() : nullptr;
    nNotes* endNote = end != nullptr ? end->notes.GetHighestNote() : nullptr;
    if (startNote != nullptr && endNote != nullptr) {
      const int span = std::abs(int{startNote->string} - int{endNote->string});
      // The span has three bits: more would run into the direction bit.
      // A note tied over keeps sounding on.
      startNote->slur = (startNote->slur & kHeldSlurWord) | static_cast<uint32_t>((span & 7) * 8 + ((slurNotes_ - 2) & 7)) |
                        (startNote->string > endNote->string ? 0x40u : 0u);
    }
  }
  slurOpen_ = false;
  slurStart_.reset();
  slurNotes_ = 0;
}

int CAbcImport::ReadLength(std::string_view line, size_t& pos, bool& dotted) const {
  dotted = false;
  if (pos >= line.size() || !IsLengthChar(line[pos])) return ClampRhythmCode(unitLog2_ + 1);
  if (line[pos] == '/') return ClampRhythmCode(FloorLog2(ReadDivisor(line, pos)) + unitLog2_ + 1);
  const int64_t n = std::max<int64_t>(ReadBoundedNumber(line, pos), 1);
  const int64_t d = pos < line.size() && line[pos] == '/' ? ReadDivisor(line, pos) : 1;
  dotted = n % 3 == 0;
  return ClampRhythmCode(int64_t{unitLog2_} + 1 + FloorLog2(static_cast<uint64_t>(d)) -
                         FloorLog2(static_cast<uint64_t>(n)));
}

}  // namespace vornel
