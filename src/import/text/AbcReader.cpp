// The ABC file: lines, header fields, keys, clefs and voices.

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/CBriotabDoc.h"
#include "document/InstrumentChooser.h"
#include "import/text/AbcText.h"
#include "import/text/CAbcImport.h"
#include "import/text/TextImportSupport.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChordArray.h"
#include "platform/BuildBudget.h"
#include "platform/UserPrompts.h"
#include "platform/text/AsciiCase.h"
#include "platform/text/TextConversion.h"
#include "platform/text/TextEdits.h"

namespace vornel {

namespace {

struct ClefWord {
  std::string_view word;
  int kind;
};

// Codes 0-3 are staves of notation (their clefs in the order of the stave's clef ids);
// codes with bit 0x10 are tablatures.
constexpr std::array<ClefWord, 18> kClefWords = {{
    {"treble-8", 0x00},    {"treble", 0x01},     {"bass", 0x02},        {"alto", 0x03},
    {"frenchtab", 0x10},   {"french4tab", 0x11}, {"french5tab", 0x12},  {"spanishtab", 0x13},
    {"guitartab", 0x14},   {"spanish5tab", 0x15}, {"banjo5tab", 0x16},  {"spanish4tab", 0x17},
    {"banjo4tab", 0x18},   {"ukuleletab", 0x19}, {"italiantab", 0x1A}, {"italian7tab", 0x1B},
    {"italian5tab", 0x1C}, {"italian4tab", 0x1D},
}};
constexpr int kTablatureClef = 0x10;

struct CommentField {
  char letter;
  std::string_view label;
};
constexpr std::array<CommentField, 6> kCommentFields = {{{'B', "Book: "},
                                                         {'H', "History: "},
                                                         {'N', "Notes: "},
                                                         {'O', "Origin: "},
                                                         {'S', "Source: "},
                                                         {'Z', "Transcription note: "}}};

// Modes by their first three letters and the fifths they lie from the major key of the same
// tonic.
struct ModeName {
  std::string_view name;
  int fifths;
};
constexpr std::array<ModeName, 7> kModes = {
    {{"ion", 0}, {"dor", -2}, {"phr", -4}, {"lyd", 1}, {"mix", -1}, {"aeo", -3}, {"loc", -5}}};

// Fifths of the major keys on the natural tonics C D E F G A B.
constexpr std::array<int, 7> kMajorFifths = {0, 2, 4, -1, 1, 3, 5};

std::string_view SkipBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view FirstWord(std::string_view text) {
  text = SkipBlanks(text);
  size_t end = 0;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  return text.substr(0, end);
}

std::string WithoutQuotes(std::string_view text) {
  std::string out(text);
  std::erase(out, '"');
  return out;
}

// The most octaves and semitones a key field moves the notes by.
constexpr int kMostOctaves = 4;
constexpr int kMostSemitones = 48;

// A number with an optional sign, within +-`limit`; nothing for anything else.
std::optional<int> SignedNumber(std::string_view text, int limit) {
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  size_t pos = 0;
  const int64_t n = ReadBoundedNumber(text, pos, limit);
  if (pos != text.size()) return std::nullopt;
  return static_cast<int>(negative ? -n : n);
}

// The accidentals of a key signature written after the key, one or several in a word ("^f",
// "_b", "=c", "^f^c"): each step (C = 0) and the semitones it alters the step by; nothing when
// the word is anything else.
std::optional<std::vector<std::pair<int, int>>> KeyAccidentals(std::string_view word) {
  static constexpr std::string_view kLetters = "cdefgab";
  std::vector<std::pair<int, int>> accidentals;
  for (size_t pos = 0; pos < word.size();) {
    int semitones = 0;
    const size_t start = pos;
    if (word[pos] == '=') {
      ++pos;
    } else {
      while (pos < word.size() && pos - start < 2 && (word[pos] == '^' || word[pos] == '_')) {
        semitones += word[pos++] == '^' ? 1 : -1;
      }
      if (pos == start || (pos - start == 2 && word[start] != word[start + 1])) return std::nullopt;
    }
    if (pos >= word.size() || kLetters.find(word[pos]) == std::string_view::npos) return std::nullopt;
    accidentals.emplace_back(static_cast<int>(kLetters.find(word[pos++])), semitones);
  }
  if (accidentals.empty()) return std::nullopt;
  return accidentals;
}

// The octaves a clef word with an octave mark moves its notes by ("treble-8" one down,
// "bass+8" one up, "treble-15" two down); nothing for a word without one.
std::optional<int> ClefOctaves(std::string_view word) {
  if (word.starts_with("clef=")) word.remove_prefix(5);
  static constexpr std::array<std::string_view, 4> kNames = {"treble", "bass", "alto", "tenor"};
  if (std::none_of(kNames.begin(), kNames.end(), [&](std::string_view name) { return word.starts_with(name); })) {
    return std::nullopt;
  }
  static constexpr std::array<std::pair<std::string_view, int>, 4> kMarks = {
      {{"-8", -1}, {"+8", 1}, {"-15", -2}, {"+15", 2}}};
  for (const auto& [mark, octaves] : kMarks) {
    if (word.ends_with(mark)) return octaves;
  }
  return std::nullopt;
}

// The tunes a file holds past the most one import reads: counted in its warning.
constexpr ImportLoss kTunesPastTheMost{"tune past the first 1000 one file may hold",
                                       "tunes past the first 1000 one file may hold"};
static_assert(CAbcImport::kMaxTunes == 1000, "the warning names the most");

// The tunes ("X:" fields at the start of a line, outside text blocks) from the reading position
// of `lines` to the end.
size_t TunesFrom(LineReader& lines, size_t bufferSize) {
  size_t tunes = 0;
  bool textBlock = false;
  while (const std::optional<std::string_view> read = lines.Next(bufferSize)) {
    const std::string_view line = WithoutLineEnd(*read);
    if (textBlock || line.starts_with("%%begintext")) {
      textBlock = !line.starts_with("%%endtext");
      continue;
    }
    if (line.starts_with("X:")) ++tunes;
  }
  return tunes;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The file

size_t CAbcImport::ReadAbcFile(const std::string& path) {
  const ImportReport report(path);
  SetSource(path);
  const std::optional<std::string> bytes = OpenImportFile(path, kOpenFailedMessage);
  if (!bytes) return 0;
  const std::unique_ptr<CInstrumentDlg> chosen = ProposedInstrument(doc_);
  if (!InstrumentChoosers().ChooseInstrumentDefinition(*chosen)) return 0;
  return ReadAbcText(*bytes, *chosen);
}

size_t CAbcImport::ReadAbcText(std::string_view text, const CInstrumentDlg& instrument) {
  instrument_ = instrument.Clone();
  instrument_->EnsureStave();
  tunes_ = 0;
  tuneStarted_ = false;
  sectionsAdded_ = 0;
  ResetTune();
  StartTuneSection();

  // Every line is read whole: a line cut into pieces would read what follows the cut as a line
  // of its own (a field, where an inline "[K:" field was cut after its bracket), losing music.
  LineReader lines(text);
  while (const std::optional<std::string_view> line = lines.Next(text.size() + 2)) {
    if (ReadLine(Decode8BitText(WithoutLineEnd(*line)))) continue;
    // The tune whose "X:" stopped the reading and those after it are left out, and counted.
    CountImportLoss(kTunesPastTheMost, 1 + TunesFrom(lines, text.size() + 2));
    break;
  }
  FinishTune();
  ReportCoursesAdded();
  return sectionsAdded_;
}

void CAbcImport::ResetTune() {
  // Without an "L:" field an eighth, or a sixteenth under a meter shorter than 3/4.
  unitLog2_ = 3;
  unitGiven_ = false;
  musicRead_ = false;
  bodyStarted_ = false;
  lastCode_ = unitLog2_ + 1;
  key_ = CKey();
  signature_ = {};
  clef_ = 0;
  pitching_ = {};
  tunePitching_ = {};
  voices_.clear();
  currentVoice_ = 0;
  definitionIndex_ = 0;
  voiceStates_.clear();
  brokenPending_ = 0;
  slurOpen_ = false;
  slurStart_.reset();
  slurNotes_ = 0;
  tupletLeft_ = 0;
  tupletNumber_ = 0;
  tupletTime_ = 0;
  partOrder_.clear();
  partStarts_.clear();
  lineStart_ = 0;
  versesOfLine_ = 0;
}

void CAbcImport::StartTuneSection() {
  auto section = std::make_unique<CSystemArray>();
  section->definitions.replace(0, instrument_->Clone());
  section->definitions.at(0)->EnsureStave();
  // The import lays its music out over systems of its own.
  section->DeleteAllSystems();
  doc_.AppendSection(std::move(section));
  ChargeBuilt(kAddedSectionWeight);
  ++sectionsAdded_;
  definitionIndex_ = 0;
  LookUpVoice();
}

bool CAbcImport::ReadLine(std::string_view line) {
  // "%%begintext" ... "%%endtext" hold text to print, whatever their lines look like.
  if (textBlock_) {
    if (line.starts_with("%%endtext")) textBlock_ = false;
    return true;
  }
  if (line.starts_with("%%begintext")) {
    textBlock_ = true;
    return true;
  }
  // An empty line ends the tune: what follows up to the next "X:" is free text.
  if (TrimBlanks(line).empty()) {
    inTune_ = false;
    return true;
  }
  if (line.front() == '%') return true;
  const bool field = line.size() >= 2 && line[0] >= 'A' && line[0] <= 'Z' && line[1] == ':';
  if (!inTune_) {
    if (field && line[0] == 'X') return ReadHeaderField('X', SkipBlanks(line.substr(2)));
    // The fields of the file header stand for every tune; no other text outside a tune is music.
    if (field && tunes_ == 0) fileHeader_.emplace_back(line[0], std::string(SkipBlanks(line.substr(2))));
    return true;
  }
  if (line.size() >= 2 && line[0] == 'w' && line[1] == ':') {
    if (voice_ != nullptr) SetAbcWords(*voice_, lineStart_, DecodeAbcEscapes(line.substr(2)), versesOfLine_++, lyricLines_);
    return true;
  }
  if (line.size() >= 2 && line[0] >= 'A' && line[0] <= 'Z' && line[1] == ':') {
    return ReadHeaderField(line[0], SkipBlanks(line.substr(2)));
  }
  // "[V:name]" at the start of a music line selects the voice the rest belongs to.
  if (line.starts_with("[V:")) {
    const size_t close = line.find(']');
    SelectVoice(FirstWord(line.substr(3, close == std::string_view::npos ? std::string_view::npos : close - 3)));
    if (close == std::string_view::npos) return true;
    line.remove_prefix(close + 1);
  }
  if ((clef_ & kTablatureClef) != 0) {
    ReadTablatureLine(line);
  } else {
    ReadNoteLine(line);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Header fields

bool CAbcImport::ReadHeaderField(char letter, std::string_view field) {
  const std::string decoded = DecodeAbcEscapes(TrimBlanks(field));
  const std::string_view value = decoded;
  for (const CommentField& field : kCommentFields) {
    if (field.letter == letter) {
      AppendSectionComment(field.label, value);
      return true;
    }
  }
  switch (letter) {
    case 'X': {
      Prompts().ShowStatusText("sect." + std::to_string(tunes_));
      if (tunes_ >= kMaxTunes) return false;
      ++tunes_;
      size_t pos = 0;
      const int64_t number = ReadBoundedNumber(value, pos);
      if (tuneStarted_ && number >= 1) {
        FinishTune();
        StartTuneSection();
      }
      tuneStarted_ = true;
      inTune_ = true;
      ResetTune();
      LookUpVoice();
      for (const auto& [header, text] : fileHeader_) {
        if (header == 'L' || header == 'M' || header == 'Q') ReadHeaderField(header, text);
      }
      break;
    }
    case 'T':
      AppendSectionName(value);
      break;
    case 'P':
      ReadPartField(value);
      break;
    case 'C':
      AppendSectionAuthor(value);
      break;
    case 'K':
      bodyStarted_ = true;
      ReadKeyField(value);
      if (currentVoice_ < voices_.size()) voices_[currentVoice_].clef = clef_;
      // A clef the field names ("K:C bass") shows the voice in it.
      if (FindClefKind(value)) ShowClef();
      break;
    case 'L':
      ReadUnitLength(value);
      break;
    case 'M':
      ReadMeterField(value);
      break;
    case 'Q':
      ReadTempoField(value);
      break;
    case 'V':
      ReadVoiceField(value);
      break;
    case 'W':
      if (!words_.empty()) words_ += '\n';
      words_ += value;
      break;
    default:
      break;
  }
  return true;
}

void CAbcImport::ReadTempoField(std::string_view value) {
  if (value.empty() || value.front() < '0' || value.front() > '9') {
    AppendSectionName(value);
    return;
  }
  const size_t equals = value.find('=');
  if (equals == std::string_view::npos) {
    section_->tempo = 120;
    return;
  }
  size_t pos = equals + 1;
  while (pos < value.size() && IsBlank(value[pos])) ++pos;
  const int64_t tempo = ReadBoundedNumber(value, pos);
  section_->tempo = tempo < 21 || tempo > 299 ? 100 : static_cast<int32_t>(tempo);
}

void CAbcImport::ReadMeterField(std::string_view value) {
  int64_t numerator = section_->numerator;
  int64_t denominator = section_->denominator;
  if (!value.empty() && value.front() == 'C') {
    // Common time, and "C|" cut time, whatever meter stood before: bars of a whole note, in
    // quarter beats.
    numerator = 4;
    denominator = 4;
  } else if (!value.empty() && value.front() >= '0' && value.front() <= '9') {
    size_t pos = 0;
    numerator = ReadBoundedNumber(value, pos);
    while (pos < value.size() && IsBlank(value[pos])) ++pos;
    if (pos < value.size() && value[pos] == '/') {
      ++pos;
      while (pos < value.size() && IsBlank(value[pos])) ++pos;
      denominator = ReadBoundedNumber(value, pos);
    }
  } else {
    return;
  }
  if (!IsAcceptedTimeSignature(numerator, denominator)) return;
  section_->numerator = static_cast<int32_t>(numerator);
  section_->denominator = static_cast<int32_t>(denominator);
  // The meter before the music sets the unit note length an "L:" field has not.
  if (!unitGiven_ && !musicRead_) unitLog2_ = numerator * 4 < denominator * 3 ? 4 : 3;
}

void CAbcImport::ReadUnitLength(std::string_view value) {
  const size_t slash = value.find('/');
  if (slash == std::string_view::npos) return;
  size_t pos = slash + 1;
  if (pos >= value.size() || value[pos] < '0' || value[pos] > '9') return;
  const int64_t length = ReadBoundedNumber(value, pos);
  // Unit lengths are whole notes divided by a power of two up to 64.
  if (length < 1 || length > 64 || (length & (length - 1)) != 0) return;
  unitLog2_ = FloorLog2(static_cast<uint64_t>(length));
  unitGiven_ = true;
}

std::optional<int> CAbcImport::FindClefKind(std::string_view value) {
  std::optional<int> found;
  while (!(value = SkipBlanks(value)).empty()) {
    std::string_view word = FirstWord(value);
    value.remove_prefix(word.size());
    if (word.starts_with("clef=")) word.remove_prefix(5);
    const std::string lower = AsciiLower(word);
    std::optional<int> kind;
    size_t longest = 0;
    for (const ClefWord& clef : kClefWords) {
      if (lower.starts_with(clef.word) && clef.word.size() > longest) {
        kind = clef.kind;
        longest = clef.word.size();
      }
    }
    // Tablatures of other shapes ("italian8tab", "germantab") are still tablatures.
    if (!kind && lower.size() > 3 && lower.ends_with("tab")) kind = kTablatureClef;
    if (kind) found = kind;
  }
  return found;
}

void CAbcImport::ReadKeyField(std::string_view value) {
  value = SkipBlanks(value);
  const std::string lower = AsciiLower(value);
  size_t pos = 0;
  if (lower.starts_with("none")) {
    key_.SetSignature(0, false);
    pos = 4;
  } else if (!value.empty() && value.front() >= 'A' && value.front() <= 'G') {
    static constexpr std::array<int, 7> kStepOfLetter = {5, 6, 0, 1, 2, 3, 4};  // A ... G to C = 0
    int fifths = kMajorFifths[static_cast<size_t>(kStepOfLetter[static_cast<size_t>(value.front() - 'A')])];
    // The tonic's sharp or flat follows it; after a blank a "b" begins a word ("C bass").
    pos = 1;
    if (pos < value.size() && (value[pos] == '#' || value[pos] == 'b')) {
      fifths += value[pos] == '#' ? 7 : -7;
      ++pos;
    }
    // The mode is the word after the tonic: "m" or "min" minor (a capital "M" too), "maj",
    // or a mode by its first three letters ("Dmix", "G Mixolydian").
    size_t wordStart = pos;
    while (wordStart < value.size() && IsBlank(value[wordStart])) ++wordStart;
    size_t wordEnd = wordStart;
    while (wordEnd < lower.size() && lower[wordEnd] >= 'a' && lower[wordEnd] <= 'z') ++wordEnd;
    const std::string_view word = std::string_view(lower).substr(wordStart, wordEnd - wordStart);
    const bool minor = word == "m" || word.starts_with("min");
    const auto mode = std::find_if(kModes.begin(), kModes.end(),
                                   [&](const ModeName& m) { return word.size() >= 3 && word.starts_with(m.name); });
    if (minor) {
      fifths -= 3;
    } else if (mode != kModes.end()) {
      fifths += mode->fifths;
    }
    if (minor || mode != kModes.end() || word.starts_with("maj")) pos = wordEnd;
    key_.SetSignature(std::clamp(fifths, -7, 7), minor);
  } else {
    pos = std::string_view::npos;  // no key: the signature in force stays
  }
  if (pos != std::string_view::npos) {
    for (int step = 0; step < 7; ++step) signature_[static_cast<size_t>(step)] = key_.GetStepAlteration(step);
  }
  Pitching pitching = pitching_;
  std::optional<int> octaves;
  std::string_view words = pos == std::string_view::npos ? value : value.substr(pos);
  while (!(words = SkipBlanks(words)).empty()) {
    const std::string_view word = FirstWord(words);
    words.remove_prefix(word.size());
    const std::string w = AsciiLower(word);
    if (w == "exp") {
      signature_ = {};  // only the accidentals written after it
    } else if (const auto accidentals = KeyAccidentals(w)) {
      for (const auto& [step, semitones] : *accidentals) signature_[static_cast<size_t>(step)] = semitones;
    } else if (w.starts_with("octave=")) {
      if (const std::optional<int> n = SignedNumber(std::string_view(w).substr(7), kMostOctaves)) octaves = *n;
    } else if (w.starts_with("transpose=")) {
      if (const std::optional<int> n = SignedNumber(std::string_view(w).substr(10), kMostSemitones)) pitching.semitones = *n;
    } else if (const std::optional<int> n = ClefOctaves(w)) {
      pitching.octaves = *n;
    }
  }
  if (octaves) pitching.octaves = *octaves;
  SetPitching(pitching);
  if (const std::optional<int> kind = FindClefKind(value)) clef_ = *kind;
}

void CAbcImport::SetPitching(const Pitching& pitching) {
  pitching_ = pitching;
  if (voices_.empty()) tunePitching_ = pitching;
  if (currentVoice_ < voices_.size()) voices_[currentVoice_].pitching = pitching;
  if (definition_ != nullptr && instrument_ != nullptr) {
    definition_->midi.transpose = instrument_->midi.transpose + pitching.semitones;
  }
}

void CAbcImport::ReadVoiceField(std::string_view value) {
  const std::string_view id = FirstWord(value);
  if (id.empty()) return;
  std::string_view rest = SkipBlanks(value).substr(id.size());
  const auto known = std::find_if(voices_.begin(), voices_.end(), [&](const AbcVoice& v) { return v.id == id; });
  if (known != voices_.end()) {
    SelectVoice(id);
  } else {
    AbcVoice voice;
    voice.id = std::string(id);
    if (voices_.empty()) {
      voice.definition = definitionIndex_;
    } else {
      section_->AddInstrument(instrument_->Clone());
      voice.definition = section_->definitions.size() - 1;
    }
    // A voice sounds as the tune's key field says until its own fields say otherwise.
    voice.pitching = tunePitching_;
    pitching_ = tunePitching_;
    voices_.push_back(voice);
    currentVoice_ = voices_.size() - 1;
    definitionIndex_ = voice.definition;
    LookUpVoice();
  }
  // The rest of the field reads like a key field: its tonic (if any) and its clef.
  const size_t namePos = rest.find("name=");
  ReadKeyField(rest);
  voices_[currentVoice_].clef = clef_;
  if (namePos != std::string_view::npos) {
    const std::string_view afterName = rest.substr(namePos + 5);
    std::string name;
    if (!afterName.empty() && afterName.front() == '"') {
      const size_t close = afterName.find('"', 1);
      name = std::string(afterName.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    } else {
      name = WithoutQuotes(FirstWord(afterName));
    }
    if (!name.empty()) definition_->nameText.text = name;
  }
  ShowClef();
  LookUpVoice();
}

void CAbcImport::ShowClef() {
  // A notation clef shows the voice on a staff of that clef, a tablature clef on a tablature.
  if (definition_ == nullptr || definition_->staves.empty()) return;
  CClef& stave = *definition_->staves.at(0);
  if ((clef_ & kTablatureClef) != 0) {
    stave.type = CClef::kTablature;
  } else {
    stave.type = CClef::kStaff;
    stave.clefId = clef_;
  }
}

void CAbcImport::SelectVoice(std::string_view id) {
  for (size_t v = 0; v < voices_.size(); ++v) {
    if (voices_[v].id != id) continue;
    currentVoice_ = v;
    definitionIndex_ = voices_[v].definition;
    clef_ = voices_[v].clef;
    pitching_ = voices_[v].pitching;
    // A slur, tuplet or broken rhythm does not run on into another voice.
    brokenPending_ = 0;
    slurOpen_ = false;
    slurStart_.reset();
    tupletLeft_ = 0;
    LookUpVoice();
    return;
  }
}

// ---------------------------------------------------------------------------------------------
// Parts

namespace {

// The most parts a tune's order plays: each is a copy of its music. The parts an order plays
// past them are counted in the import's warning.
constexpr size_t kMostPartsPlayed = 64;
constexpr ImportLoss kPartsPastTheMost{"part played past the first 64 a tune's order may play",
                                       "parts played past the first 64 a tune's order may play"};
static_assert(kMostPartsPlayed == 64, "the warning names the most");

// The parts a header's "P:" field plays, one letter each ("A2B" is "AAB", "(AB)2" is "ABAB";
// dots and blanks part them), the first kMostPartsPlayed of them, and how many it plays in all
// (held at kMostCounted); nothing for a field that is not an order of parts.
struct PartsPlayed {
  std::string order;
  uint64_t count = 0;
};
constexpr uint64_t kMostCounted = uint64_t{1} << 40;

std::optional<PartsPlayed> PartOrder(std::string_view text) {
  // Each group open at the place read: its parts (the first ones) and how many it plays.
  std::vector<PartsPlayed> open(1);
  PartsPlayed last;  // what a count after it repeats
  bool letters = false;
  const auto add = [](PartsPlayed& to, const PartsPlayed& parts) {
    to.order += parts.order;
    to.count = std::min(to.count + parts.count, kMostCounted);
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= 'A' && c <= 'Z') {
      last = {std::string(1, c), 1};
      add(open.back(), last);
      letters = true;
    } else if (c >= '1' && c <= '9') {
      size_t pos = i;
      const int64_t times = ReadBoundedNumber(text, pos, 99);
      i = pos - 1;
      for (int64_t k = 1; k < times && open.back().order.size() <= kMostPartsPlayed; ++k) open.back().order += last.order;
      if (times > 1) open.back().count = std::min(open.back().count + last.count * static_cast<uint64_t>(times - 1), kMostCounted);
      last = {};
    } else if (c == '(') {
      open.emplace_back();
      last = {};
    } else if (c == ')' && open.size() > 1) {
      last = std::move(open.back());
      open.pop_back();
      add(open.back(), last);
    } else if (c != '.' && !IsBlank(c)) {
      return std::nullopt;
    }
    if (open.back().order.size() > kMostPartsPlayed) open.back().order.resize(kMostPartsPlayed);
  }
  if (!letters || open.size() != 1) return std::nullopt;
  return open.front();
}

}  // namespace

void CAbcImport::ReadPartField(std::string_view value) {
  if (!bodyStarted_) {
    if (std::optional<PartsPlayed> order = PartOrder(value)) {
      partOrder_ = std::move(order->order);
      if (order->count > partOrder_.size()) CountImportLoss(kPartsPastTheMost, order->count - partOrder_.size());
    } else {
      AppendSectionName(value);
    }
    return;
  }
  // In the body a part begins where each voice has come to.
  if (value.empty() || value.front() < 'A' || value.front() > 'Z') return;
  std::map<size_t, size_t> starts;
  for (size_t d = 0; d < section_->definitions.size(); ++d) starts[d] = section_->definitions.at(d)->gathered[0].size();
  partStarts_.emplace_back(value.front(), std::move(starts));
}

void CAbcImport::ExpandParts() {
  if (partOrder_.empty() || partStarts_.empty() || section_ == nullptr) return;
  for (size_t d = 0; d < section_->definitions.size(); ++d) {
    nChordArray& voice = section_->definitions.at(d)->gathered[0];
    std::vector<nChordArray::Handle> events;
    events.reserve(voice.size());
    for (size_t i = 0; i < voice.size(); ++i) events.push_back(voice.HandleAt(i));
    // Where a part begins in this voice; a voice met after it holds none of it.
    const auto startOf = [&](size_t p) {
      const auto found = partStarts_[p].second.find(d);
      return std::min(found == partStarts_[p].second.end() ? size_t{0} : found->second, events.size());
    };
    const auto endOf = [&](size_t p) { return p + 1 < partStarts_.size() ? startOf(p + 1) : events.size(); };
    voice.DeleteChords();
    // The music before the first part comes first; then each part of the order, copied where it
    // comes again.
    for (size_t i = 0; i < startOf(0); ++i) voice.push_back(events[i]);
    std::vector<bool> placed(partStarts_.size(), false);
    for (const char part : partOrder_) {
      for (size_t p = 0; p < partStarts_.size(); ++p) {
        if (partStarts_[p].first != part) continue;
        for (size_t i = startOf(p); i < endOf(p); ++i) {
          const nChordArray::Handle& e = events[i];
          voice.push_back(placed[p] && e != nullptr ? std::make_shared<nChord>(*e) : e);
        }
        placed[p] = true;
        break;
      }
    }
  }
  partStarts_.clear();
}

void CAbcImport::FinishTune() {
  ExpandParts();
  FinishSection();
}

}  // namespace vornel
