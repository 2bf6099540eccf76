#include "import/tab/TabImport.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "document/CBriotabDoc.h"
#include "document/SectionWizard.h"
#include "import/tab/TabMeterLines.h"
#include "import/text/TextImportSupport.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/instrument/nTuning.h"
#include "model/events/BarLengthTally.h"
#include "model/events/CMetaEvent.h"
#include "model/score/CSystemArray.h"
#include "model/voice/TabTextForm.h"
#include "model/voice/nChordArray.h"
#include "platform/BuildBudget.h"
#include "platform/UserPrompts.h"
#include "platform/text/NumberText.h"
#include "platform/text/TexAccents.h"
#include "platform/text/TextConversion.h"
#include "platform/text/TextEdits.h"

namespace vornel {

namespace {

// Bar lines the TAB lines make.
constexpr uint16_t kPlainBar = nChord::kFixedBarLine;
constexpr uint16_t kDoubleBar = nChord::kDoubleBarLine;
constexpr uint16_t kThickBar = nChord::kThickBarLine;
constexpr uint16_t kEndBar = nChord::kSectionEndBarLine;
// Lines the meter detection looks at.
constexpr int kMeterLookAhead = 40;
// The position of the line below the staff, where the bourdons are written.
constexpr int kBottomLine = 6;

// The rhythm code of a flag character; -1 for the others.
int RhythmOfFlag(char c) {
  switch (c) {
    case 'W': return 0;
    case 'w': return 1;
    default: return c >= '0' && c <= '5' ? c - '0' + 2 : -1;
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value a chord line adds to a bar in the meter detection, in 128ths of a whole note
// ("0" a half note, 64), doubled so that a dot's half stays whole; `value` carries the value of
// the line before for flags that name none ("x").
int64_t MeterValue(std::string_view line, int64_t& value) {
  size_t k = 0;
  if (line.size() > 1 && line[0] == '#') k = 1;
  const char c = line.empty() ? '\0' : line[k];
  if (c >= '0' && c <= '6') {
    value = 128 >> (c - '0');
  } else if (c == 'w' || c == 'W') {
    value = 256;
  }
  // A dot adds half the value.
  return line.size() > k + 1 && line[k + 1] == '.' ? value + value / 2 : value;
}

// The decorations of a position that are note decoration codes.
int DecorationCode(char decoration) {
  switch (decoration) {
    case '"':
    case '3': return 3;
    case '#':
    case '$':
    case 'x': return 33;
    case '%': return 9;
    case '\'': return 29;
    case '+': return 32;
    case ',': return 28;
    case '.': return 7;
    case '1': return 1;
    case '2': return 2;
    case '4': return 4;
    case ':': return 8;
    case '=': return 44;
    case '@': return 40;
    case 'Q': return 39;
    case '\\': return 22;
    case '^': return 41;
    case '|': return 12;
    default: return -1;
  }
}

constexpr std::string_view kPreviousDecorations = ".:[]|'`Q%?>@=$_^Rwu()+";
constexpr std::string_view kCurrentDecorations = "+*#x$<^";

// The text of a heading line ("{...}") with the typesetter's escapes read: a leading "\CL/"
// (centred), font changes "^" and two digits, and the TeX accents (platform/text/TexAccents.h).
// Blank for a heading that only makes room.
std::string HeadingText(std::string_view content) {
  std::string_view inner = content.empty() ? content : content.substr(1);
  const size_t close = inner.rfind('}');
  if (close != std::string_view::npos) inner = inner.substr(0, close);
  inner = TrimBlanks(inner);
  if (inner.starts_with("\\CL/")) inner.remove_prefix(4);
  std::string text;
  for (size_t i = 0; i < inner.size(); ++i) {
    const char c = inner[i];
    if (c == '^' && i + 2 < inner.size() && IsDigit(inner[i + 1]) && IsDigit(inner[i + 2])) {
      i += 2;
      continue;
    }
    size_t length = 0;
    if (const std::string accented = ReadTexAccent(inner.substr(i), length); length > 0) {
      text += accented;
      i += length - 1;
      continue;
    }
    text += c;
  }
  return text;
}

// The courses an "N" with two digits names: "N10" ... "N14", open.
constexpr int64_t kFirstNamedCourse = 10;
constexpr int64_t kLastNamedCourse = 14;

// The first characters of a chord line, each the flag of its chord.
constexpr std::string_view kChordFlags = "YyWw#x012345Rt ";

// A bar line of any kind.
bool IsBarLineText(std::string_view line) {
  return !line.empty() && (line.front() == 'b' || line.front() == 'B' || line.front() == 'A' || line.front() == '.');
}

// A chord line or a bar line.
bool IsMusicLine(std::string_view line) {
  return !line.empty() && (kChordFlags.find(line.front()) != std::string_view::npos || IsBarLineText(line));
}

// What a character right after a flag says of the flag itself, as the typesetter reads the
// second character of a line: "." "@" and "W" dot its value (a dot, a highlight with a dot, a
// tie with a dot), and so does "*" in a grid (a line that begins with "#"); "Q" (a highlight),
// "B" (a dot before the flag), "t" (a tie) and "|" in a grid (an extra bar) have no sign in the
// score. Other characters, and "*" and "|" outside a grid (marks of the first course), are no
// flag marks.
enum class FlagMark { kNone, kDot, kUnkept };

FlagMark FlagMarkOf(char c, bool grid) {
  switch (c) {
    case '.':
    case '@':
    case 'W': return FlagMark::kDot;
    case '*': return grid ? FlagMark::kDot : FlagMark::kNone;
    case 'Q':
    case 'B':
    case 't': return FlagMark::kUnkept;
    case '|': return grid ? FlagMark::kUnkept : FlagMark::kNone;
    default: return FlagMark::kNone;
  }
}

// A run of slashes from `i` followed by a fret letter: a bass course below the seventh.
bool IsBassRun(std::string_view line, size_t i) {
  while (i < line.size() && line[i] == '/') ++i;
  return i < line.size() && line[i] >= 'a' && line[i] <= 'p';
}

// The widest chord a compact line writes in its columns: the flag and every position.
constexpr size_t kWidestCompactChord = TabImport::kPositions + 1;

// A setting of the typesetter: "$" and a name, then "=" and its value ("$titlesize=12",
// "$line=b") or, at the start of the line, nothing ("$perfectum"). Blanks before it are allowed
// where an "=" follows; a chord line whose first mark is "$" has none.
bool IsSettingLine(std::string_view line) {
  const std::string_view text = TrimBlanks(line);
  if (text.size() < 3 || text.front() != '$') return false;
  size_t i = 1;
  const auto inName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-'; };
  while (i < text.size() && inName(text[i])) ++i;
  if (i < 3) return false;
  if (i < text.size() && text[i] == '=') return true;
  return i == text.size() && line.front() == '$';
}

// A directive of the typesetter for its page: a letter alone, or with figures after a blank ("p"
// a page break, "Q" the end of a piece's music, as the TAB export writes them; "i", "L 3 0").
// Nothing the score takes.
bool IsPageDirective(std::string_view line) {
  if (line.empty() || std::isalpha(static_cast<unsigned char>(line.front())) == 0) return false;
  const std::string_view rest = line.substr(1);
  return rest.empty() || ((rest.front() == ' ' || rest.front() == '\t') &&
                          rest.find_first_not_of(" \t0123456789") == std::string_view::npos);
}

// An option line that sets the tuning of the source ("-tuning" and what it sets).
constexpr std::string_view kTuningOption = "-tuning";

bool IsTuningLine(std::string_view line) {
  if (line.size() < kTuningOption.size()) return false;
  for (size_t i = 0; i < kTuningOption.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(line[i])) != kTuningOption[i]) return false;
  }
  return line.size() == kTuningOption.size() || line[kTuningOption.size()] == ' ' ||
         line[kTuningOption.size()] == '\t' || line[kTuningOption.size()] == '=';
}

// What a tuning line sets: the text after "-tuning" (and an "=").
std::string_view TuningText(std::string_view line) {
  std::string_view tuning = TrimBlanks(line.substr(std::min(line.size(), kTuningOption.size())));
  if (!tuning.empty() && tuning.front() == '=') tuning = TrimBlanks(tuning.substr(1));
  return tuning;
}

// The courses of a tuning, highest first, with the octaves a musician counts (middle C is C4):
// "G4 D4 A3 F3 C3 G2".
std::string CourseNames(const nTuning& tuning) {
  std::string names;
  for (size_t c = 0; c < tuning.CoursesInUse(); ++c) {
    const int pitch = tuning.courses[c].pitch + kCoursePitchOffset;
    if (!names.empty()) names += ' ';
    const std::string name = GetPitchName(pitch);
    for (const char ch : std::string_view(name).substr(0, 2)) {
      if (ch != ' ') names += ch;
    }
    names += FormatInt(pitch / 12 - 1);
  }
  return names;
}

// A tuning written as course names, lowest course first as these files write it
// ("g4c3f3a2d2g2", "G2 C3 F3 A3 D4 G4", "g c f a d g"): each course's letter (0 for A to 6 for
// G), the semitones its sharp or flat adds, and the octave figure written after it (-1 where none
// is); none where the text is not such a list.
struct WrittenCourse {
  int letter = 0;
  int alteration = 0;
  int figure = -1;
};

std::optional<std::vector<WrittenCourse>> WrittenTuning(std::string_view text) {
  constexpr size_t kMostCourses = 32;
  std::vector<WrittenCourse> courses;
  const auto separator = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == ';'; };
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (separator(c)) {
      ++i;
      continue;
    }
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (letter < 'A' || letter > 'G' || courses.size() >= kMostCourses) return std::nullopt;
    WrittenCourse course{letter - 'A', 0, -1};
    ++i;
    // "#" sharpens; "b" flattens where no letter follows it (else it is the next course, B).
    if (i < text.size() && text[i] == '#') {
      course.alteration = 1;
      ++i;
    } else if (i < text.size() && text[i] == 'b' && (i + 1 == text.size() || !std::isalpha(static_cast<unsigned char>(text[i + 1])))) {
      course.alteration = -1;
      ++i;
    }
    if (i < text.size() && IsDigit(text[i])) course.figure = text[i++] - '0';
    courses.push_back(course);
  }
  if (courses.empty()) return std::nullopt;
  return courses;
}

// How the octave figures of a written tuning count. Figures that rise as the courses rise are
// octaves as musicians count them (middle C is C4); figures that fall count octaves down from
// the treble, each from A to the G above it ("g4c3f3a2d2g2" is G c f a d' g', the usual
// Renaissance tuning).
enum class OctaveFigures { kRising, kFalling };

// The MIDI pitch of a course written with its octave figure.
int WrittenPitch(const WrittenCourse& course, OctaveFigures figures) {
  constexpr std::array<int, 7> kSteps = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  const int step = kSteps[static_cast<size_t>(course.letter)];
  // A and B stand an octave under the C their falling figure counts from.
  const int octave = figures == OctaveFigures::kRising ? course.figure : (course.letter < 2 ? 5 : 6) - course.figure;
  return (octave + 1) * 12 + step + course.alteration;
}

// Whether a tuning written lowest course first names the pitches of the highest courses of
// `tuning`, course by course: by pitch where octave figures are written (read as they run), by
// pitch class where they are not.
bool SameTuning(const std::vector<WrittenCourse>& written, const nTuning& tuning) {
  const size_t n = written.size();
  if (n > tuning.CoursesInUse()) return false;
  bool rising = true;
  bool falling = true;
  int last = -1;
  for (const WrittenCourse& course : written) {
    if (course.figure < 0) continue;
    if (last >= 0) {
      rising = rising && course.figure >= last;
      falling = falling && course.figure <= last;
    }
    last = course.figure;
  }
  const auto matches = [&](OctaveFigures figures) {
    for (size_t c = 0; c < n; ++c) {
      const WrittenCourse& course = written[n - 1 - c];
      const int pitch = tuning.courses[c].pitch + kCoursePitchOffset;
      const int heard = WrittenPitch(course, figures);
      if (course.figure >= 0 ? heard != pitch : (heard % 12 + 12) % 12 != pitch % 12) return false;
    }
    return true;
  };
  return (rising && matches(OctaveFigures::kRising)) || (falling && matches(OctaveFigures::kFalling));
}

}  // namespace

TabImport::TabImport(CBriotabDoc& doc) : CAbcImport(doc) {}

TabImport::~TabImport() = default;

int TabImport::ReadFile(const std::string& path) {
  const std::optional<std::string> bytes = OpenImportFile(path, kOpenFailedMessage);
  return bytes ? ReadText(*bytes, path) : 0;
}

int TabImport::ReadText(std::string_view bytes, const std::string& path) {
  SetSource(path);
  chordLines_ = 0;
  tupletChords_ = 0;
  guessedMeters_ = 0;
  skippedLines_ = 0;
  skippedSettings_ = 0;
  namedMeterLines_ = 0;
  tuningLines_ = 0;
  namedTuningLines_.clear();
  firstSkippedText_.clear();
  rhythm_ = kTabStartRhythm;
  keptRhythm_ = kTabStartRhythm;
  noMusicToTheEnd_ = false;
  afterEnd_ = false;
  musicClosed_ = false;
  lettersRead_ = 0;
  unknownLines_ = 0;
  barLetters_ = {};
  headingLetters_ = {};
  laterLetters_ = {};
  openingMeterAt_ = kNoOffset;
  wizardCancelled_ = false;
  ClearPendingSlur();
  failure_.clear();
  barScan_ = {};
  definitionIndex_ = 0;
  StartVoice();
  section_->Comments().text = Decode8BitText(path);
  // Course n of a line is position n - 1 whatever the instrument's tablature style: the
  // model's courses never depend on how a style draws them.
  LineReader lines(bytes, LineEnds::kAny);
  lines_ = &lines;
  text_ = bytes;
  lineCounter_.Reset(bytes);
  cutCheckedTo_ = 0;
  cutLines_ = 0;
  failure_.clear();
  const bool read = ReadAllPieces();
  if (cutLines_ > 0) CountImportLoss(kLongLine, cutLines_);
  ReportSkippedSettings();
  ReportTuningLines();
  lines_ = nullptr;
  text_ = {};
  ClearPendingSlur();
  if (!read) {
    Prompts().ShowMessage(std::string(kProcessingFailedMessage) + "\n\n" + source_ + ", " + failure_,
                          MessageKind::kWarning);
    return 0;
  }
  // A cancelled wizard came after the last piece read had been finished.
  if (!wizardCancelled_) FinishSection();
  ReportCoursesAdded();
  return 1;
}

std::optional<std::string_view> TabImport::NextLine() {
  const size_t offset = lines_->Tell();
  const std::optional<std::string_view> line = lines_->Next(std::string_view::npos);
  if (!line || line->size() <= kLongestLine) return line;
  if (offset >= cutCheckedTo_) {
    cutCheckedTo_ = lines_->Tell();
    if (WithoutLineEnd(line->substr(kLongestLine)).find_first_not_of(" \t") != std::string_view::npos) ++cutLines_;
  }
  return line->substr(0, kLongestLine);
}

void TabImport::StartVoice() {
  LookUpVoice();
  // The text is a lute book's: its letters are printed as the lute's.
  definition_->tabInstrument.UseLuteLetters();
  // The notes are spelled in the key of the instrument line they go to.
  key_ = definition_->key;
  meterGuess_.clear();
  ClearPieceTexts();
  openingBars_ = 0;
}

void TabImport::ClearPieceTexts() {
  if (!keepChoices_) {
    SetSectionName("");
    SetSectionAuthor("");
  }
  pieceHasMusic_ = false;
  pieceBegun_ = false;
  pieceNamed_ = false;
  pieceHeaded_ = false;
  pieceEnded_ = false;
  pieceHasLetters_ = false;
  afterEnd_ = false;
  musicClosed_ = false;
}

void TabImport::DropLetterlessPiece() {
  voice_->DeleteChords();
  StartVoice();
}

bool TabImport::ReadAllPieces() {
  const size_t start = lines_->Tell();
  const int32_t numerator = section_->numerator;
  const int32_t denominator = section_->denominator;
  // The first piece's meter is that of the first piece that writes letters.
  lines_->Seek(FirstPieceWithLetters());
  if (!DetectMeter()) return false;
  // A section the wizard answered keeps the meter the user left or chose.
  if (keepChoices_) {
    section_->numerator = numerator;
    section_->denominator = denominator;
  }
  lines_->Seek(start);
  while (DispatchLine()) {
  }
  if (!failure_.empty()) return false;
  // A file most of whose chord lines no form reads is not TAB text.
  if (skippedLines_ > chordLines_) {
    failure_ = "line " + std::to_string(firstSkipped_) + ": \"" + firstSkippedText_ + "\" and " +
               std::to_string(skippedLines_ - 1) + " more of its " + std::to_string(skippedLines_ + chordLines_) +
               " chord lines cannot be read as chords: this is not TAB text";
    return false;
  }
  // A file without a letter holds no music: no section is made for it.
  if (lettersRead_ == 0 && !wizardCancelled_) {
    failure_ = "no chord line in it writes a letter: there is no music to import";
    return false;
  }
  if (!wizardCancelled_) ClosePiece();
  return true;
}

void TabImport::ClosePiece() {
  ClearPendingSlur();
  if (pieceHasMusic_ && !meterGuess_.empty() && guessedMeters_++ < kNamedWarnings) {
    ImportWarning("warning: " + source_ + ": " + meterGuess_ + ": the piece is read in 4/4");
  }
  meterGuess_.clear();
  for (size_t i = voice_->size(); i-- > 0;) {
    const nChord* e = voice_->at(i);
    if (e == nullptr || e->IsSpecialEvent()) continue;
    // The final bar line closes the music: a meter line after the last chord stands after it,
    // as a meter line before a closing bar line does.
    if (e->IsChord()) voice_->insert(i + 1, std::make_shared<nChord>(kEndBar));
    return;
  }
}

bool TabImport::DispatchLine() {
  size_t offset = lines_->Tell();
  std::optional<std::string_view> line = NextLine();
  if (!line) return false;
  if (line->front() == 'e') {
    ClearPendingSlur();
    pieceBegun_ = true;
    afterEnd_ = true;
    lettersResume_ = LettersBeforePieceEnd(false);
    offset = lines_->Tell();
    line = NextLine();
    if (!line) return false;
    if (IsLineOf(*line, "</pre>")) {
      offset = lines_->Tell();
      line = NextLine();
      if (!line) return false;
    }
    if (IsLineOf(*line, "<pre>")) {
      const size_t resume = lines_->Tell();
      // A piece that wrote no letter makes no section: the next is read into its own.
      if (!pieceHasLetters_) {
        DropLetterlessPiece();
        return true;
      }
      // A block without letters is filler; a later one with letters begins the next piece.
      lettersResume_ = false;
      if (!LettersBeforePieceEnd(true)) return true;
      ClosePiece();
      FinishSection();
      if (!StartNextPiece()) return false;
      lines_->Seek(resume);
      return true;
    }
  }
  const std::string_view content = WithoutLineEnd(*line);
  if (afterEnd_ && PassFiller(content)) return true;
  // After the closing bar line of a piece's music, the first letterless chord line begins the
  // filler, as an "e" would.
  if (musicClosed_ && !afterEnd_ &&
      (IsLetterlessChordLine(content) || (!content.empty() && content.find_first_not_of(" \t") == std::string_view::npos))) {
    afterEnd_ = true;
    lettersResume_ = false;
    CountImportLoss(kFillerLine);
    return true;
  }
  if (!DispatchFromMeter(*line, offset)) return false;
  if (!afterEnd_) NoteMusicClosing(content);
  return true;
}

void TabImport::NoteMusicClosing(std::string_view content) {
  if (musicClosed_ || !pieceHasLetters_ || (!content.empty() && !IsBarLineText(content))) return;
  musicClosed_ = !LettersBeforePieceEnd(false);
}

bool TabImport::PassFiller(std::string_view content) {
  const bool blank = content.find_first_not_of(" \t") == std::string_view::npos;
  if (!blank && (content.front() == 'S' || content.front() == 'C' || content.front() == 'c')) {
    // A meter line stands where letters follow it; before none it is filler too.
    if (lettersResume_ || WritesLetters(content)) {
      afterEnd_ = false;
      return false;
    }
    CountImportLoss(kFillerLine);
    return true;
  }
  // A line of blanks would be a chord without notes; an empty line builds nothing anyway.
  const bool filler = (blank && !content.empty()) || (!blank && IsLetterlessChordLine(content)) ||
                      (!lettersResume_ && IsBarLineText(content) && !IsSettingLine(content));
  if (filler) {
    CountImportLoss(kFillerLine);
    return true;
  }
  // A line with letters takes the music up again; headings end the filler where they begin a
  // piece (ReadHeading).
  if (!blank && kChordFlags.find(content.front()) != std::string_view::npos) afterEnd_ = false;
  return false;
}

bool TabImport::IsLetterlessChordLine(std::string_view content) const {
  if (content.empty() || kChordFlags.find(content.front()) == std::string_view::npos) return false;
  const std::optional<ChordText> read = ReadChordText(content, rhythm_);
  if (!read || read->chord == nullptr || read->chord->metaEvents.Find(CMetaEvent::kLyrics) != nullptr) return false;
  return std::all_of(read->positions.begin(), read->positions.end(), [](const Position& p) { return p.fret == 0; });
}

bool TabImport::WritesLetters(std::string_view content) const {
  if (content.empty()) return false;
  const char first = content.front();
  if (first == 'S' || first == 'C' || first == 'c') {
    const TabMeterLine meter = ReadTabMeterLine(content);
    return !meter.chord.empty() && !IsLetterlessChordLine(meter.chord);
  }
  return kChordFlags.find(first) != std::string_view::npos && !IsLetterlessChordLine(content);
}

bool TabImport::LettersBeforePieceEnd(bool underHeading) {
  LetterScan& scan = underHeading ? headingLetters_ : barLetters_;
  const size_t start = lines_->Tell();
  // Asked again from within the lines the last scan passed, the answer is the same.
  if (scan.from != kNoOffset && scan.from <= start && start <= scan.to) return scan.letters;
  // Headings in a row head one piece: under a heading, another ends the piece only after music.
  bool music = !underHeading;
  bool letters = false;
  size_t at = start;
  while (const std::optional<std::string_view> read = NextLine()) {
    const std::string_view content = WithoutLineEnd(*read);
    if (!content.empty()) {
      const std::string_view trimmed = TrimBlanks(content);
      if (content.front() == 'e' || trimmed == "{/}" || trimmed == "{/ }") break;
      if (content.front() == '{') {
        // A blank heading only makes room.
        const Heading heading = HeadingOf(content);
        if (music && !(heading.name.empty() && heading.source.empty())) break;
      } else if (WritesLetters(content)) {
        letters = true;
        break;
      } else if (IsMusicLine(content)) {
        music = true;
      }
    }
    at = lines_->Tell();
  }
  scan = {start, at, letters};
  lines_->Seek(start);
  return letters;
}

bool TabImport::LettersLater() {
  LetterScan& scan = laterLetters_;
  const size_t start = lines_->Tell();
  if (scan.from != kNoOffset && scan.from <= start && start <= scan.to) return scan.letters;
  bool letters = false;
  size_t at = start;
  while (const std::optional<std::string_view> read = NextLine()) {
    if (WritesLetters(WithoutLineEnd(*read))) {
      letters = true;
      break;
    }
    at = lines_->Tell();
  }
  scan = {start, at, letters};
  lines_->Seek(start);
  return letters;
}

size_t TabImport::FirstPieceWithLetters() {
  const size_t start = lines_->Tell();
  size_t at = start;
  // Each piece is scanned once: a file of many pieces without letters costs its length.
  for (;;) {
    lines_->Seek(at);
    if (LettersBeforePieceEnd(true) || !LettersLater()) break;
    // The piece from `at` writes no letter: the next begins at the heading that ends it, or
    // after its "e" or "{/}".
    size_t next = headingLetters_.to;
    lines_->Seek(next);
    const std::optional<std::string_view> end = NextLine();
    if (!end) break;
    const std::string_view trimmed = TrimBlanks(WithoutLineEnd(*end));
    if (end->front() != '{' || trimmed == "{/}" || trimmed == "{/ }") next = lines_->Tell();
    if (next <= at) break;
    at = next;
  }
  lines_->Seek(start);
  return at;
}

bool TabImport::DispatchFromMeter(std::string_view line, size_t offset) {
  const char first = line.front();
  // A thick bar line, also where a meter line before it reads it first.
  if (first == 'A') {
    AppendBarLine(kThickBar);
    return true;
  }
  if (first == 'S' || first == 'C' || first == 'c') {
    // A meter line between a bar's music and the bar line that closes it stands for the bars
    // after it: that bar line is read first, so that the bar it closes stays one bar.
    if (LastChord() != nullptr) {
      const size_t next = lines_->Tell();
      const std::optional<std::string_view> bar = NextLine();
      if (bar && IsBarLineText(*bar)) {
        DispatchFromMeter(*bar, next);
      } else {
        lines_->Seek(next);
      }
    }
    ReadMeterLine(line, offset);
    return true;
  }
  const std::string_view content = WithoutLineEnd(line);
  if (IsSettingLine(content)) {
    SkipSetting(content, offset);
    return true;
  }
  if (IsTuningLine(content)) {
    NameTuningLine(content, offset);
    return true;
  }
  if (first == '{') {
    const std::string_view heading = TrimBlanks(content);
    // "{/}" ends a piece: a heading after it begins the next, music or not.
    if (heading == "{/}" || heading == "{/ }") {
      if (pieceHasMusic_ || pieceHeaded_) pieceEnded_ = true;
      return true;
    }
    // The document's heading of a file the TAB export wrote stands above the tuning line.
    if (IsDocumentHeading(offset)) return true;
    const Heading parts = HeadingOf(content);
    // Blank headings ("{ }") make room; after a piece's end one begins the next, untitled.
    if (parts.name.empty() && parts.source.empty() && !pieceEnded_) {
      pieceHeaded_ = true;
      return true;
    }
    // A heading with no letter under it, where letters come later, heads no piece: it and the
    // lines under it build nothing.
    if (!LettersBeforePieceEnd(true) && LettersLater()) {
      CountImportLoss(kLetterlessHeading);
      afterEnd_ = true;
      lettersResume_ = false;
      return true;
    }
    return ReadHeading(parts);
  }
  if (first == '[') {
    // Words between the systems ("[ /da capo}"); a line that only makes room says nothing.
    if (content.find_first_not_of(" \t/}]", 1) != std::string_view::npos) CountImportLoss(kTextLine);
    return true;
  }
  if (content == "bb") {
    AppendBarLine(kDoubleBar);
    return true;
  }
  if (content == "B" || content == "B!") {
    AppendBarLine(kEndBar);
    return true;
  }
  if (first == 'b') {
    // "bX" and "bL" are bar lines the numbering passes over. One the TAB export marks as the
    // meter's is left to the cutting, which makes it again where its bar fills.
    const bool uncounted = content.size() > 1 && (content[1] == 'X' || content[1] == 'L');
    const size_t next = lines_->Tell();
    const std::optional<std::string_view> mark = NextLine();
    if (mark && WithoutLineEnd(*mark) == kTabMadeBarComment) return true;
    lines_->Seek(next);
    AppendBarLine(kPlainBar, uncounted ? nChord::kSkipNumber : 0);
  }
  if (line.starts_with(".bb.") || line.starts_with("b.b")) {
    AppendBarLine(kThickBar);
    return true;
  }
  if (first == '.') {
    AppendBarLine(kDoubleBar);
    return true;
  }
  if (first == 'b') return true;
  if (kChordFlags.find(first) != std::string_view::npos) {
    ReadChordLine(content, offset);
    return true;
  }
  // Comments, option lines, markup and the typesetter's directives for its page are read as
  // what they are; a line of blanks makes room.
  const bool known = first == '%' || first == '-' || first == '<' || IsPageDirective(content) ||
                     content.find_first_not_of(" \t") == std::string_view::npos;
  if (!known) SkipUnknownLine(content, offset);
  return true;
}

bool TabImport::IsDocumentHeading(size_t offset) {
  const size_t resume = lines_->Tell();
  lines_->Seek(offset);
  NextLine();
  const std::optional<std::string_view> next = NextLine();
  lines_->Seek(resume);
  return next && next->starts_with(kTabTuningComment);
}

bool TabImport::ReadHeading(const Heading& heading) {
  // Headings in a row head one piece; so do headings after lines that are no piece of their
  // own (bar lines before the first heading). A piece whose heading music lines followed is
  // a piece, with notes or without.
  if (!pieceHasMusic_ && !pieceEnded_ && !(pieceHeaded_ && pieceBegun_)) {
    ApplyHeading(heading);
    return true;
  }
  const size_t resume = lines_->Tell();
  const bool next = pieceEnded_ || MusicFollows();
  lines_->Seek(resume);
  if (!next) {
    // A heading after the last music of the file: its words stay with the piece.
    AppendSource(heading.name);
    AppendSource(heading.source);
    return true;
  }
  ClosePiece();
  FinishSection();
  if (!StartNextPiece(heading.name)) return false;
  lines_->Seek(resume);
  ApplyHeading(heading);
  return true;
}

bool TabImport::MusicFollows() {
  // Once no music follows, none follows any later heading either.
  if (noMusicToTheEnd_) return false;
  while (const std::optional<std::string_view> read = NextLine()) {
    const std::string_view line = WithoutLineEnd(*read);
    if (line.empty()) continue;
    // After a piece's end only letters are music: bar lines and bare flags are its filler.
    if (afterEnd_ && (IsBarLineText(line) || IsLetterlessChordLine(line))) continue;
    if (line.front() == 'b' || line.front() == 'e' ||
        (line.front() != ' ' && kChordFlags.find(line.front()) != std::string_view::npos)) {
      return true;
    }
  }
  noMusicToTheEnd_ = true;
  return false;
}

void TabImport::ApplyHeading(const Heading& heading) {
  pieceHeaded_ = true;
  // The piece's music follows its heading.
  afterEnd_ = false;
  musicClosed_ = false;
  // The first name names the piece; the names after it and every source are its author text,
  // which the section heading prints beside the title.
  if (!pieceNamed_ && !heading.name.empty()) {
    if (!keepChoices_) SetSectionName(heading.name);
    pieceNamed_ = true;
  } else {
    AppendSource(heading.name);
  }
  AppendSource(heading.source);
}

void TabImport::AppendSource(std::string_view text) {
  if (text.empty()) return;
  std::string& author = section_->Author().text;
  if (!author.empty()) author += "; ";
  author += text;
}

bool TabImport::StartNextPiece(std::string_view name) {
  ClearPendingSlur();
  // The wizard proposes what the next piece's reading finds: its name, and the meter its first
  // bar measures. A piece that no two bar lines measure is read all the same, in 4/4; its music
  // and what follows are kept.
  SectionProposal proposal;
  proposal.name = name.empty() ? NextHeadingName() : std::string(name);
  const FoundMeter meter = FindMeter();
  proposal.numerator = meter.found ? meter.numerator : 4;
  proposal.denominator = meter.found ? meter.denominator : 4;
  CSystemArray* added = AddSectionWithWizard(doc_, &proposal);
  if (added == nullptr) {
    // The pieces read so far stand; the import ends here.
    wizardCancelled_ = true;
    return false;
  }
  addedSections_.push_back(added);
  ChargeBuilt(kAddedSectionWeight);
  definitionIndex_ = 0;
  // The section's name and meter are the wizard's answer: the texts of the piece are read anew.
  keepChoices_ = false;
  StartVoice();
  // The warning of a meter not found waits for the piece's end: a piece without notes has no
  // meter to miss.
  if (!meter.found) meterGuess_ = meter.failure;
  return true;
}

TabImport::Heading TabImport::HeadingOf(std::string_view content) {
  const std::string text = HeadingText(Decode8BitText(content));
  const size_t slash = text.find('/');
  return {std::string(TrimBlanks(std::string_view(text).substr(0, slash))),
          slash == std::string::npos ? std::string() : std::string(TrimBlanks(std::string_view(text).substr(slash + 1)))};
}

std::string TabImport::NextHeadingName() {
  const size_t start = lines_->Tell();
  std::string name;
  for (int i = 0; i < kMeterLookAhead && name.empty(); ++i) {
    const size_t offset = lines_->Tell();
    const std::optional<std::string_view> line = NextLine();
    if (!line || IsMusicLine(*line)) break;
    const std::string_view content = WithoutLineEnd(*line);
    if (content.empty() || content.front() != '{' || IsDocumentHeading(offset)) continue;
    name = HeadingOf(content).name;
  }
  lines_->Seek(start);
  return name;
}

TabImport::FoundMeter TabImport::FindMeter() {
  const size_t start = lines_->Tell();
  const int32_t numerator = section_->numerator;
  const int32_t denominator = section_->denominator;
  const std::string failure = std::exchange(failure_, {});
  section_->numerator = 0;
  section_->denominator = 0;
  FoundMeter meter;
  meter.found = DetectMeter();
  meter.numerator = section_->numerator;
  meter.denominator = section_->denominator;
  meter.failure = std::exchange(failure_, failure);
  section_->numerator = numerator;
  section_->denominator = denominator;
  lines_->Seek(start);
  return meter;
}

SectionProposal TabImport::ProposalFor(CBriotabDoc& doc, std::string_view bytes) {
  // A reading of its own, on a section of its own: the document is not touched.
  TabImport tab(doc);
  CSystemArray scratch;
  tab.section_ = &scratch;
  LineReader lines(bytes, LineEnds::kAny);
  tab.lines_ = &lines;
  tab.text_ = bytes;
  tab.lineCounter_.Reset(bytes);
  tab.rhythm_ = kTabStartRhythm;
  SectionProposal proposal;
  lines.Seek(tab.FirstPieceWithLetters());
  proposal.name = tab.NextHeadingName();
  const FoundMeter meter = tab.FindMeter();
  if (meter.found) {
    proposal.numerator = meter.numerator;
    proposal.denominator = meter.denominator;
  }
  tab.lines_ = nullptr;
  tab.section_ = nullptr;
  return proposal;
}

size_t TabImport::LineAt(size_t offset) const { return lineCounter_.LineAt(offset); }

bool TabImport::ReadExportedMeter() {
  const size_t start = lines_->Tell();
  bool found = false;
  for (int i = 0; i < kMeterLookAhead && !found; ++i) {
    const std::optional<std::string_view> line = NextLine();
    if (!line || IsMusicLine(*line)) break;
    found = ReadMeterComment(WithoutLineEnd(*line));
  }
  lines_->Seek(start);
  return found;
}

bool TabImport::ReadOpeningMeter(bool exported) {
  const size_t start = lines_->Tell();
  std::optional<TabMeterLine> meter;
  size_t at = start;
  for (int i = 0; i < kMeterLookAhead && !meter; ++i) {
    at = lines_->Tell();
    const std::optional<std::string_view> line = NextLine();
    if (!line) break;
    const std::string_view content = WithoutLineEnd(*line);
    if (content.empty()) continue;
    const char first = content.front();
    // The piece's first chord, or its end, comes first: no meter line opens it.
    if (first == 'e' || kChordFlags.find(first) != std::string_view::npos) break;
    if (first == 'S' || first == 'C' || first == 'c') meter = ReadTabMeterLine(content);
  }
  const size_t after = lines_->Tell();
  lines_->Seek(start);
  if (!meter || !meter->value) return false;
  auto [numerator, denominator] = *meter->value;
  // A figure written alone counts the value its bars hold: 3 quavers a bar under "S3" are 3/8,
  // 3 minims 3/2 (a meter the TAB export names for the piece says which). Bars that hold no
  // such value leave it counting crotchets.
  if (meter->upperFigureAlone && exported) {
    if (section_->numerator == numerator) denominator = section_->denominator;
  } else if (meter->upperFigureAlone) {
    const int64_t held = MeasureBars(after);
    lines_->Seek(start);
    constexpr int64_t kWholeNote = 256;  // MeterValue's units
    if (held > 0 && (numerator * kWholeNote) % held == 0) {
      const int64_t unit = numerator * kWholeNote / held;
      if (unit >= 2 && unit <= 16 && (unit & (unit - 1)) == 0) denominator = static_cast<int32_t>(unit);
    }
  }
  openingMeterAt_ = at;
  openingNumerator_ = numerator;
  openingDenominator_ = denominator;
  if (!exported) {
    section_->numerator = numerator;
    section_->denominator = denominator;
  }
  return true;
}

bool TabImport::DetectMeter() {
  openingMeterAt_ = kNoOffset;
  // The meter a TAB export names under the piece's heading, before its music, is the piece's;
  // so is the meter of the line that opens the piece, which stands in the voice where the file
  // puts it, after any bar line before it, as every meter line does.
  const bool exported = ReadExportedMeter();
  if (ReadOpeningMeter(exported) || exported) return true;
  const size_t start = lines_->Tell();
  // Otherwise the first bar is measured: the lines between the first two bar lines. Pieces
  // without bar lines of their own measure a bar further on; the scans are remembered, so that
  // no line is scanned again for a later piece and a file of many such pieces is read once.
  if (barScan_.from == kNoOffset || start < barScan_.from || start > barScan_.barLine) {
    barScan_ = {start, kNoOffset, 0};
    lines_->Seek(start);
    size_t at = start;
    while (const std::optional<std::string_view> line = NextLine()) {
      if (line->front() == 'b') {
        barScan_.barLine = at;
        barScan_.sum = MeasureBars(lines_->Tell());
        break;
      }
      at = lines_->Tell();
    }
  }
  if (barScan_.barLine == kNoOffset) {
    failure_ = "line " + std::to_string(LineAt(start)) +
               ": no bar line (a line beginning with \"b\") from there to the end of the file";
    return false;
  }
  const int64_t sum = barScan_.sum;
  if (sum < 0) {
    failure_ = "line " + std::to_string(LineAt(barScan_.barLine)) +
               ": the file ends before a second bar line closes the first bar";
    return false;
  }
  // In 128ths of a whole note, doubled (MeterValue).
  switch (sum) {
    case 96: section_->numerator = 3, section_->denominator = 8; break;
    case 192: section_->numerator = 3, section_->denominator = 4; break;
    case 384: section_->numerator = 3, section_->denominator = 2; break;
    case 512: section_->numerator = 4, section_->denominator = 2; break;
    default: section_->numerator = 4, section_->denominator = 4; break;
  }
  lines_->Seek(start);
  return true;
}

int64_t TabImport::MeasureBars(size_t from) {
  // Bars measured at most: enough to outvote an upbeat and a few odd bars.
  constexpr size_t kMostBars = 64;
  lines_->Seek(from);
  BarLengthTally<int64_t> held;
  int64_t sum = 0;
  int64_t value = 0;
  bool first = true;
  size_t bars = 0;
  const auto close = [&] {
    ++bars;
    held.Add(sum);
    sum = 0;
    first = false;
  };
  while (bars < kMostBars) {
    const std::optional<std::string_view> line = NextLine();
    if (!line) {
      if (first) return -1;
      break;
    }
    const std::string_view content = WithoutLineEnd(*line);
    if (first ? line->front() == 'b' : IsBarLineText(content)) {
      close();
      continue;
    }
    // The piece ends, or its meter changes: the bars so far are its own.
    if (!first && !content.empty() &&
        (content.front() == 'e' || content.front() == '{' || content.front() == 'S' || content.front() == 'C' ||
         content.front() == 'c')) {
      break;
    }
    // Only chord lines take time: a comment, a heading or another line adds nothing.
    if (content.empty() || kChordFlags.find(content.front()) == std::string_view::npos) continue;
    // A line of several chords adds the value of each.
    std::vector<ChordText> chords;
    const size_t width = ReadChordText(content, rhythm_) ? 0 : ReadCompactLine(content, chords);
    if (width == 0) {
      sum += MeterValue(content, value);
      continue;
    }
    for (size_t at = 0; at < content.size(); at += width) sum += MeterValue(content.substr(at, width), value);
  }
  return held.Most();
}

bool TabImport::ReadMeterComment(std::string_view line) {
  if (!line.starts_with(kTabMeterComment)) return false;
  size_t i = kTabMeterComment.size();
  const int64_t numerator = ReadBoundedNumber(line, i);
  if (i >= line.size() || line[i] != '/') return false;
  ++i;
  const int64_t denominator = ReadBoundedNumber(line, i);
  if (i != line.size() || !IsAcceptedTimeSignature(numerator, denominator)) return false;
  section_->numerator = static_cast<int32_t>(numerator);
  section_->denominator = static_cast<int32_t>(denominator);
  return true;
}

void TabImport::ReadMeterLine(std::string_view line, size_t offset) {
  const std::string_view text = WithoutLineEnd(line);
  TabMeterLine meter = ReadTabMeterLine(text);
  // The line that opens the piece gives it the meter its detection found: one meter at its start.
  if (offset == openingMeterAt_ && meter.value) meter.value = std::pair{openingNumerator_, openingDenominator_};
  if (!meter.value) {
    NameMeterLine(text, offset, "is passed over: it counts no meter");
  } else {
    const auto [numerator, denominator] = *meter.value;
    const nChord* before = voice_->empty() ? nullptr : voice_->at(voice_->size() - 1);
    nChord* change = voice_->AppendTimeSignature(numerator, denominator);
    // The page shows the sign the line writes: "C", "c", "Sc" and "SC" the common-time sign over
    // the 4/4 they count; "S" with one figure that figure alone, a proportional sign, over the
    // value the line counts; C with a figure ("Sc3") both, over the value of its figure.
    CMetaEvent* signature = change->metaEvents.Find(CMetaEvent::kTimeSignature);
    if (meter.sign == TabMeterLine::Sign::kCommon || meter.sign == TabMeterLine::Sign::kCommonFigure) {
      signature->value |= CMetaEvent::kTimeSymbol;
    }
    if (meter.sign == TabMeterLine::Sign::kLoneFigure || meter.sign == TabMeterLine::Sign::kCommonFigure) {
      signature->value |= CMetaEvent::kTimeNumeratorOnly;
    }
    // A bar line takes the rhythm word of the change that joins it: the bar line's own is kept
    // (an uncounted bar line stays uncounted).
    if (before != nullptr && before->IsBarLine()) change->rhythm = before->rhythm;
    // What the line writes between the sign and its chord that the page does not show is named,
    // so that nothing of it is dropped unsaid.
    if (!meter.unshown.empty()) {
      std::string what = "is shown as " + ShownMeterSign(meter) + " and counted as " + FormatInt(numerator) + "/";
      what += FormatInt(denominator);
      what += ": \"";
      what += Decode8BitText(meter.unshown);
      what += "\" after the sign is not shown";
      NameMeterLine(text, offset, what);
    }
  }
  // A chord written after the sign is read as the chord line it is.
  if (!meter.chord.empty()) ReadChordLine(meter.chord, offset);
}

void TabImport::NameTuningLine(std::string_view line, size_t offset) {
  // Every line is counted; the first few are kept to be named.
  if (tuningLines_++ < kNamedWarnings) namedTuningLines_.emplace_back(LineAt(offset), std::string(line));
}

void TabImport::ReportTuningLines() {
  // Named once the music is read: the courses its bourdons added are part of the tuning it is
  // read in. A tuning written as course names is compared with it; one that is the same is
  // named as that tuning, not as another.
  const nTuning& read = definition_->tabInstrument.tuning;
  const std::string readNames = CourseNames(read);
  for (const auto& [number, line] : namedTuningLines_) {
    const std::string_view tuning = TuningText(line);
    const std::optional<std::vector<WrittenCourse>> written = WrittenTuning(tuning);
    std::string text = "warning: " + source_ + ": line " + std::to_string(number) + ": \"";
    text += Decode8BitText(line);
    text += "\" sets the source's tuning";
    if (!tuning.empty()) {
      text += " (";
      text += Decode8BitText(tuning);
      text += ")";
    }
    if (written && SameTuning(*written, read)) {
      text += ", the tuning the music is read in, " + readNames;
    } else if (written) {
      text += ", which differs from the tuning the music is read in, the tuning of its instrument, " + readNames +
              ": the music sounds as that tuning gives it";
    } else {
      text += ", which is not read: the music is read in the tuning of its instrument, " + readNames +
              ", and sounds as that tuning gives it";
    }
    ImportWarning(text);
  }
  namedTuningLines_.clear();
  if (tuningLines_ > kNamedWarnings) {
    const size_t more = tuningLines_ - kNamedWarnings;
    ImportWarning("warning: " + source_ + ": " + std::to_string(more) + " more \"-tuning\" " +
                  (more == 1 ? "line sets" : "lines set") + " the source's tuning, which is not read: the music is read in " +
                  readNames);
  }
  tuningLines_ = 0;
}

void TabImport::NameMeterLine(std::string_view line, size_t offset, const std::string& what) {
  if (namedMeterLines_++ >= kNamedWarnings) return;
  ImportWarning("warning: " + source_ + ": line " + std::to_string(LineAt(offset)) + ": the meter line \"" +
                Decode8BitText(line) + "\" " + what);
}

// ---------------------------------------------------------------------------------------------
// Chord lines

void TabImport::ReadChordLine(std::string_view line, size_t offset) {
  if (std::optional<ChordText> one = ReadChordText(line, rhythm_)) {
    AddChord(std::move(*one));
    return;
  }
  std::vector<ChordText> several;
  if (ReadCompactLine(line, several) == 0) {
    SkipLine(line, offset);
    return;
  }
  for (ChordText& text : several) AddChord(std::move(text));
}

std::optional<TabImport::ChordText> TabImport::ReadChordText(std::string_view line, uint32_t held) const {
  ChordText read;
  read.rhythm = held;
  // Shared from the start: a slur that begins on one of its notes keeps it.
  auto chord = std::make_shared<nChord>();
  const size_t n = line.size();
  size_t i = 0;
  const bool grid = i < n && line[i] == '#';
  if (grid) ++i;
  if (i < n && line[i] == 'R') ++i;
  // A line that writes no flag ("x", a blank where the flag stands, or a line that ends before
  // it, as "#" alone does) holds the value the reader holds and prints none.
  read.holdsValue = true;
  if (i < n) {
    const char flag = line[i];
    read.holdsValue = RhythmOfFlag(flag) < 0 && flag != 'Y' && flag != 'y' && flag != 't';
    if (const int code = RhythmOfFlag(flag); code >= 0) {
      read.rhythm = static_cast<uint32_t>(code);
      // A flag the line writes is printed, even where it repeats the one before.
      chord->status = static_cast<uint16_t>(chord->status | (nChord::kFlagShownMark << 8));
    } else if (flag == 'Y' || flag == 'y') {
      chord->metaEvents.SetMetaEvent(CMetaEvent::kFermata, "", 1, 0, 0);
      chord->status = static_cast<uint16_t>(chord->status + 0x300);
    } else if (flag == 't') {
      read.rhythm |= kTripletFlag;
      read.tuplet = true;
      ++i;
    }
    ++i;
  }
  chord->rhythm = static_cast<uint16_t>(read.rhythm);
  if (i < n && line[i] == '!') {
    if (i + 1 == n) {
      read.chord = nullptr;  // an empty place
      return read;
    }
    // The flag keeps its value but is not printed.
    chord->status = static_cast<uint16_t>((chord->status & ~0x0F00u) | (nChord::kFlagHiddenMark << 8));
    ++i;
  }
  // Marks of the flag, three at most, before the courses.
  for (size_t marks = 0; i < n && marks < 3; ++marks, ++i) {
    const FlagMark mark = FlagMarkOf(line[i], grid);
    if (mark == FlagMark::kNone) break;
    if (mark == FlagMark::kDot) {
      chord->rhythm |= kDottedFlag;
    } else {
      ++read.flagMarks;
    }
  }
  if (i < n && (line[i] == '-' || line[i] == '#')) ++i;
  if (i < n && !ReadPositions(line, i, *chord, read.positions, read.cutAtTab)) return std::nullopt;
  read.chord = std::move(chord);
  return read;
}

size_t TabImport::ReadCompactLine(std::string_view line, std::vector<ChordText>& chords) const {
  // Blanks at the end say nothing.
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  for (size_t width = 2; width <= kWidestCompactChord && width < line.size(); ++width) {
    bool flagsRepeat = true;
    for (size_t at = 0; at < line.size() && flagsRepeat; at += width) {
      flagsRepeat = line[at] != ' ' && kChordFlags.find(line[at]) != std::string_view::npos;
    }
    if (!flagsRepeat) continue;
    chords.clear();
    uint32_t held = rhythm_;
    for (size_t at = 0; at < line.size(); at += width) {
      std::optional<ChordText> one = ReadChordText(line.substr(at, width), held);
      if (!one || one->chord == nullptr) break;
      held = one->rhythm;
      chords.push_back(std::move(*one));
    }
    if (chords.size() == (line.size() + width - 1) / width) return width;
  }
  chords.clear();
  return 0;
}

void TabImport::AddChord(ChordText&& text) {
  ++chordLines_;
  pieceHasMusic_ = true;
  pieceBegun_ = true;
  rhythm_ = text.rhythm;
  if (text.tuplet) ++tupletChords_;
  if (text.flagMarks > 0) CountImportLoss(kFlagMark, text.flagMarks);
  if (text.chord == nullptr) {
    voice_->push_back(nullptr);
    return;
  }
  // What follows a tab is another part of the line (a staff's note, words), not courses.
  if (text.cutAtTab) CountImportLoss(kAfterATab);
  positions_ = text.positions;
  if (!ConvertPositions(text.chord)) return;
  // A chord that writes no flag prints none. Where the value it holds is not the last chord's
  // (an empty place "2!" or a line left out changed it), its flag is kept hidden: drawn, the
  // flag would show a change the file does not print, and the TAB export writes it back as a
  // flag that prints nothing ("2!b"), not as one the file wrote.
  constexpr uint32_t kValueBits = 0xF7;  // the value and the tuplet, not the dot
  nChord& chord = *text.chord;
  if (text.holdsValue && chord.ChordMark() == 0 && (text.rhythm & kValueBits) != keptRhythm_) {
    chord.status = static_cast<uint16_t>((chord.status & ~0x0F00u) | (nChord::kFlagHiddenMark << 8));
  }
  keptRhythm_ = text.rhythm & kValueBits;
  if (!chord.notes.empty()) {
    pieceHasLetters_ = true;
    ++lettersRead_;
  }
  if (slurChord_ != nullptr && text.chord != slurChord_) ++slurChords_;
  voice_->push_back(std::move(text.chord));
}

void TabImport::AppendBarLine(uint16_t status, uint16_t rhythm) {
  pieceBegun_ = true;
  // The bar lines before a piece's first chord are its opening bar line, such as a heavy line
  // and a plain one: the heavy "B" stands as the thick line it is (a final bar only after
  // music), and each after the first closes no music, so the numbering passes over it.
  if (!pieceHasMusic_) {
    if (status == kEndBar) status = kThickBar;
    if (openingBars_++ > 0) rhythm = nChord::kSkipNumber;
  }
  voice_->push_back(std::make_shared<nChord>(status, rhythm));
}

void TabImport::SkipLine(std::string_view line, size_t offset) {
  // Each skipped line is named up to a few; the summary counts them all.
  constexpr size_t kNamedSkips = 10;
  constexpr size_t kShown = 40;
  const std::string shown = Decode8BitText(line.substr(0, kShown)) + (line.size() > kShown ? "..." : "");
  if (skippedLines_ == 0) {
    firstSkipped_ = LineAt(offset);
    firstSkippedText_ = shown;
  }
  CountImportLoss(kUnreadLine);
  if (skippedLines_++ >= kNamedSkips) return;
  ImportWarning("warning: " + source_ + ": line " + std::to_string(LineAt(offset)) + ": \"" + shown +
                "\" cannot be read as chords (its frets run past the " + std::to_string(kPositions) +
                " positions of a chord line): skipped");
}

namespace {

// The first characters of a line as a warning may show them: its controls written as escapes
// (ImportWarning), and a no-break space too, which would show as a blank.
std::string ShownLineStart(std::string_view line) {
  constexpr size_t kShown = 20;
  std::string shown = Decode8BitText(line.substr(0, kShown));
  for (size_t at = shown.find("\xC2\xA0"); at != std::string::npos; at = shown.find("\xC2\xA0", at)) {
    shown.replace(at, 2, "\\u00A0");
  }
  return line.size() > kShown ? shown + "..." : shown;
}

}  // namespace

void TabImport::SkipUnknownLine(std::string_view content, size_t offset) {
  CountImportLoss(kUnknownLine);
  if (unknownLines_++ >= kNamedWarnings) return;
  ImportWarning("warning: " + source_ + ": line " + std::to_string(LineAt(offset)) + ": \"" + ShownLineStart(content) +
                "\" opens with no form the TAB reader reads: skipped");
}

void TabImport::SkipSetting(std::string_view line, size_t offset) {
  if (skippedSettings_++ >= kNamedWarnings) return;
  ImportWarning("warning: " + source_ + ": line " + std::to_string(LineAt(offset)) + ": the typesetter's setting \"" +
                Decode8BitText(TrimBlanks(line)) + "\" is not read: the document's own settings hold");
}

void TabImport::ReportSkippedSettings() {
  if (skippedSettings_ > kNamedWarnings) {
    const size_t more = skippedSettings_ - kNamedWarnings;
    ImportWarning("warning: " + source_ + ": " + std::to_string(more) + " more of the typesetter's settings " +
                  (more == 1 ? "is" : "are") + " not read");
  }
  if (namedMeterLines_ > kNamedWarnings) {
    const size_t more = namedMeterLines_ - kNamedWarnings;
    ImportWarning("warning: " + source_ + ": " + std::to_string(more) + " more meter " + (more == 1 ? "line writes" : "lines write") +
                  " what the page does not show");
  }
  if (guessedMeters_ > kNamedWarnings) {
    const size_t more = guessedMeters_ - kNamedWarnings;
    ImportWarning("warning: " + source_ + ": " + std::to_string(more) + " more " + (more == 1 ? "piece" : "pieces") +
                  " without two bar lines to measure a bar " + (more == 1 ? "is" : "are") + " read in 4/4");
  }
}

bool TabImport::ReadPositions(std::string_view line, size_t i, nChord& chord, Positions& positions, bool& cutAtTab) {
  const size_t n = line.size();
  int cursor = 0;
  int unknown = 0;
  bool beyond = false;
  // Positions from the tenth on hold no fret, nor marks before the first.
  const auto at = [&positions](int position) -> Position* {
    return position >= 0 && static_cast<size_t>(position) < kPositions ? &positions[static_cast<size_t>(position)]
                                                                        : nullptr;
  };
  // A bass written one column right of the last position, with nothing on the positions from
  // the bottom line on, stands on the last one.
  const auto oneColumnRight = [&positions](int position) {
    if (position != static_cast<int>(kPositions)) return false;
    for (size_t p = kBottomLine; p < kPositions; ++p) {
      if (positions[p].fret != 0) return false;
    }
    return true;
  };
  const auto setFret = [&](int position, char c) {
    if (Position* p = at(position)) {
      p->fret = c;
    } else if (oneColumnRight(position)) {
      positions[kPositions - 1].fret = c;
    } else if (position >= 0) {
      beyond = true;
    }
  };
  const auto setDecoration = [&](int position, char c) {
    if (Position* p = at(position)) p->decoration = c;
  };
  while (i < n) {
    const char c = line[i];
    bool counted = false;
    if (c == '\t') {
      cutAtTab = true;
      return !beyond;
    }
    // A named ornament ("<!tilde>", "<!2mordent>"), also after the prefix and postfix
    // operators: its name is no fret.
    const size_t named = (c == '&' || c == '"' || c == '!') ? i + 1 : i;
    if (line.substr(named).starts_with("<!")) {
      const size_t close = line.find('>', named + 2);
      i = close == std::string_view::npos ? n : close + 1;
      continue;
    }
    if (c == ' ' || c == '-') {
      ++cursor;
      ++i;
    } else if ((c >= 'a' && c <= 'p') || IsDigit(c)) {
      setFret(cursor++, c);
      ++i;
    } else if (c >= 'E' && c <= 'I') {
      setFret(cursor++, static_cast<char>(c - 'A' + 'a'));
      ++i;
    } else if (c == 'N') {
      // Two digits: "N10" to "N14" name an open bass course; any other number gives the fret
      // character by its code.
      if (i + 2 < n) {
        const std::string_view digits = line.substr(i + 1, 2);
        size_t k = 0;
        const int64_t code = ReadBoundedNumber(digits, k, 255);
        if (k == 2 && code >= kFirstNamedCourse && code <= kLastNamedCourse) {
          setFret(cursor, 'a');
          if (Position* p = at(cursor)) p->course = static_cast<int8_t>(code - 1);
        } else {
          setFret(cursor, k == 2 ? static_cast<char>(code) : '\0');
        }
      }
      ++cursor;
      i = std::min(n, i + 3);
    } else if (c == '!') {
      const char next = i + 1 < n ? line[i + 1] : '\0';
      if (next == 'x') {
        setFret(cursor++, 'l');
        i += 2;
      } else if (next == '^') {
        setDecoration(++cursor, '^');
        i += 2;
      } else {
        ++i;
      }
    } else if (c == '#') {
      setDecoration(cursor, '#');
      ++i;
    } else if (c == 'X') {
      ++cursor;
      ++i;
    } else if (c == '{' || c == '}') {
      if (Position* p = at(cursor - 1)) p->slur = c;
      ++i;
    } else if (c == 'U') {
      setDecoration(cursor - 1, 'U');
      ++i;
    } else if ((c == '"' || c == '&') && i + 1 < n) {
      setDecoration(cursor - 1, line[i + 1]);
      i += 2;
    } else if (c == '\\' && i + 1 < n) {
      setDecoration(cursor, line[i + 1]);
      i += 2;
    } else if (kPreviousDecorations.find(c) != std::string_view::npos && cursor > 0) {
      setDecoration(cursor - 1, c);
      ++i;
    } else if (kCurrentDecorations.find(c) != std::string_view::npos) {
      setDecoration(cursor, c);
      ++i;
    } else if (c == '/') {
      // Slashes before a letter below the bottom line count the bourdons from the eighth
      // course on ("///a" is the tenth); written one column right, after a blank bottom line,
      // they count from that line all the same.
      const bool runStarts = i == 0 || line[i - 1] != '/';
      if (runStarts && cursor == kBottomLine + 1 && positions[kBottomLine].fret == 0 && IsBassRun(line, i)) {
        cursor = kBottomLine;
      }
      ++cursor;
      ++i;
      counted = true;
    } else if (c == 'T') {
      // The rest of the line is the chord's words; a "T" without any gives none.
      if (chord.IsChord() && i + 1 < n) chord.SetLyric(Decode8BitText(line.substr(i + 1)));
      return !beyond;
    } else {
      ++i;
      counted = true;
    }
    if (counted) {
      ++unknown;
      if (i >= n || line[i] == 'w' || line[i] == 'W' || line[i] == '&' || unknown > 9) return !beyond;
    }
  }
  return !beyond;
}

bool TabImport::ConvertPositions(const std::shared_ptr<nChord>& handle) {
  nChord& chord = *handle;
  // The whole line is checked before any note is made, so that a dropped line leaves no note
  // behind (a slur could start on one).
  size_t last = kPositions;
  for (size_t p = 0; p < kPositions; ++p) {
    const char fret = positions_[p].fret;
    if (fret == 0 || fret == ' ') continue;
    if (!IsDigit(fret) && !(fret >= 'a' && fret <= 'r')) {
      CountImportLoss(kUnreadableLine);
      return false;
    }
    if (p == 6 && fret >= '4' && fret <= '8' && positions_[p].course < 0) {
      last = p + 1;
      break;
    }
  }
  // An open bass course on the seventh position ends what the line gives.
  for (size_t p = last; p < kPositions; ++p) {
    if (positions_[p].fret != 0 && positions_[p].fret != ' ') CountImportLoss(kAfterOpenBass);
  }
  for (size_t p = 0; p < last; ++p) {
    const Position& position = positions_[p];
    const int here = static_cast<int>(p);
    if (position.slur == '}' && slurChord_ != nullptr) CloseSlur(here - slurCourse_, true);
    if (position.fret == 0 || position.fret == ' ') continue;
    int course = position.course >= 0 ? position.course : here;
    int fret = 0;
    if (p == 6 && position.fret >= '4' && position.fret <= '8' && position.course < 0) {
      // An open bass course: "4" is the eleventh course ... "8" the fifteenth.
      course = position.fret - '4' + 10;
    } else {
      fret = IsDigit(position.fret) ? position.fret - '0' : FretOfLetter(position.fret);
    }
    // A course the instrument lacks is added to it.
    nNotes* note = PlaceFret(chord, course, fret);
    if (note == nullptr) continue;
    ApplyDecoration(position.decoration, handle, *note, here);
    if (position.slur == '{') {
      note->slur &= 0x80FFu;
      if (((note->slur >> 8) & 0xF) != 4) note->SetSlurType(4);
      StartSlur(handle, *note);
    }
  }
  return true;
}

void TabImport::ApplyDecoration(char decoration, const std::shared_ptr<nChord>& chord, nNotes& note, int position) {
  if (decoration == 0) return;
  if (const int code = DecorationCode(decoration); code >= 0) {
    note.ToggleDecoration(code);
    return;
  }
  switch (decoration) {
    case '-': note.SetSlurShape(7); break;
    case 'u':
    case 'w': note.SetSlurShape(5); break;
    case '_': note.slur = 0x40; break;
    case 'U':
    case '{':
      note.SetSlurType(4);
      StartSlur(chord, note);
      break;
    case 'X':
      // The end of a held bass note's line, level with its start.
      if (slurChord_ != nullptr) CloseSlur(0, false);
      break;
    case '}':
      if (slurChord_ != nullptr) CloseSlur(position - slurCourse_, true);
      break;
    default: break;
  }
}

void TabImport::StartSlur(const std::shared_ptr<nChord>& chord, nNotes& note) {
  // The chord is kept alive with the slur, whatever happens to the voice meanwhile.
  slurChord_ = chord;
  slurCourse_ = note.string;
  slurChords_ = 0;
}

nNotes* TabImport::PendingSlurNote() const {
  if (slurChord_ == nullptr || slurCourse_ < 0) return nullptr;
  return slurChord_->notes.NoteOnCourse(static_cast<uint8_t>(slurCourse_));
}

void TabImport::CloseSlur(int courses, bool marked) {
  // A straight line (slur type 7) from the letter that opened it to the letter of the chord
  // being read: the chords it spans in bits 0-2, the courses between its letters in bits 3-5
  // with bit 6 set when it ends on a lower one. The chord being read follows the ones
  // counted; a slur the word cannot reach ends on the eighth chord. Slur marks ("{", "}")
  // that join two letters of one course are a slur, which a line would draw along the course
  // line: a curve to that chord (the sign bit of its offset set with an offset of 0 keeps the
  // word of a curve to the very next chord from 0, which draws none).
  if (nNotes* start = PendingSlurNote()) {
    constexpr int kMostChords = 8;
    const int chords = slurChords_ + 1;
    if (chords > kMostChords) CountImportLoss(kLongSlur);
    const auto reach = static_cast<uint32_t>(std::clamp(chords, 1, kMostChords) - 1);
    const auto apart = static_cast<uint32_t>(std::min(std::abs(courses), 7));
    if (marked && courses == 0) {
      start->slur = nNotes::SlurWord(0, 0, reach, true);
    } else {
      start->slur = nNotes::SlurWord(nNotes::kLineSlurType, apart, reach, courses < 0);
    }
  }
  ClearPendingSlur();
}

void TabImport::ClearPendingSlur() {
  slurChord_.reset();
  slurCourse_ = -1;
  slurChords_ = 0;
}

}  // namespace vornel
