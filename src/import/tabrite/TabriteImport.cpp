/*
 * Turns Tabrite records into chords of the active voice. ReadText resets the section, then reads
 * one nine-line record at a time with ReadRecord and passes each to ConvertRecord. A title record
 * names the section. A text record queues a direction or an ending in pendingDirections_ or
 * pendingEnding_ for the next chord. Any other record becomes a chord that takes frets, side texts
 * and whatever is queued. Anything still queued at the end of the file goes on the last chord or
 * is counted as lost.
 */
#include "import/tabrite/TabriteImport.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "import/ImportWarnings.h"
#include "import/text/TextImportSupport.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/events/CMetaEvent.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChordArray.h"
#include "platform/UserPrompts.h"
#include "platform/text/TextConversion.h"
#include "platform/text/TextEdits.h"

namespace vornel {

namespace {

// A record whose duration code (numbers[1]) equals this value carries text, not a chord.
constexpr int64_t kTextRecord = 999;
constexpr int32_t kStavesPerPage = 6;
constexpr int32_t kLeftOffset = -7;
// Offsets of the meta-events made from side texts.
constexpr int32_t kSideTextCx = 160;
constexpr int32_t kSideTextCy = -160;

constexpr ImportLoss kDirectionWithoutChord{"direction with no chord to stand on", "directions with no chord to stand on"};
constexpr ImportLoss kLostEnding{"ending text with no chord of its own", "ending texts with no chord of their own"};

struct Direction {
  std::string_view code;
  std::string_view text;
};
// A text record whose course-1 text equals one of these codes becomes a caption with the paired
// text; any other text is taken as an ending.
constexpr std::array<Direction, 9> kDirections = {{{"81", "D.S."},
                                                   {"82", "D.C."},
                                                   {"83", "Fine"},
                                                   {"84", "Coda"},
                                                   {"85", "D.C. al coda"},
                                                   {"86", "D.C. al fine"},
                                                   {"87", "Repeat"},
                                                   {"88", "D.S. al coda"},
                                                   {"89", "D.S. al fine"}}};

// The fields of a line: leading separators, quotation marks and blanks are passed over, and a
// field ends at its separator or at the line end.
std::vector<std::string_view> Fields(std::string_view line, char separator, size_t count) {
  // Exactly `count` fields are returned, so callers index them without checks; once the line is
  // used up the remaining fields are empty views. Only leading quotes are skipped:
  // Fields("3,\"Am\",7", ',', 3) gives "3", "Am\"" and "7", and WithoutQuotes drops the closing
  // quote.
  std::vector<std::string_view> fields;
  size_t pos = 0;
  while (fields.size() < count) {
    while (pos < line.size() && (line[pos] == separator || line[pos] == '"' || IsBlank(line[pos]))) ++pos;
    const size_t end = std::min(line.find(separator, pos), line.size());
    fields.push_back(line.substr(pos, end - pos));
    pos = end;
  }
  return fields;
}

int64_t NumberOf(std::string_view field) {
  size_t pos = 0;
  // A leading '-' is taken as the sign and the digits after it are read as the magnitude: "-5"
  // gives -5.
  const bool negative = !field.empty() && field.front() == '-';
  if (negative) pos = 1;
  const int64_t value = ReadBoundedNumber(field, pos);
  return negative ? -value : value;
}

std::string WithoutQuotes(std::string_view text) {
  std::string out(text);
  std::erase(out, '"');
  return Decode8BitText(out);
}

bool StartsWithDigit(std::string_view text) { return !text.empty() && text.front() >= '0' && text.front() <= '9'; }

}  // namespace

TabriteImport::TabriteImport(CBriotabDoc& doc) : CAbcImport(doc) {}

TabriteImport::~TabriteImport() = default;

uint16_t TabriteImport::FlagsOfDuration(int64_t code) {
  // Codes 1 to 11 index kFlags directly, and codes from 94 up are moved down by 92. So 94 reads as
  // kFlags[2] = 5 and 103 as kFlags[11] = 1, while 0, 12 to 93 and 104 up give 0.
  static constexpr std::array<uint16_t, 12> kFlags = {0, 0x15, 5, 0x14, 4, 12, 0x13, 3, 11, 2, 10, 1};
  if (code >= 94) code -= 92;
  return code >= 1 && code <= 11 ? kFlags[static_cast<size_t>(code)] : 0;
}

int TabriteImport::ReadFile(const std::string& path) {
  const std::optional<std::string> bytes = OpenImportFile(path, kOpenFailedMessage);
  // When the file cannot be opened, the section is left as it was.
  if (!bytes) return 0;
  ReadText(*bytes);
  return 1;
}

void TabriteImport::ReadText(std::string_view bytes) {
  definitionIndex_ = 0;
  LookUpVoice();
  key_ = definition_->key;
  section_->stavesPerPage = kStavesPerPage;
  SetSectionName("");
  SetSectionAuthor("");
  section_->Comments().text.clear();
  section_->leftOffset = kLeftOffset;
  // Queued texts are cleared before any record is read, so nothing left from an earlier read
  // reaches this file's first chord.
  pendingDirections_.clear();
  pendingEnding_.clear();
  LineReader lines(bytes);
  while (const std::optional<Record> record = ReadRecord(lines)) ConvertRecord(*record);
  // Directions after the last chord ("D.C." at the end of a piece) stand on the last chord.
  if (!pendingDirections_.empty()) {
    if (voice_->empty()) {
      // Each queued direction counts as one loss.
      CountImportLoss(kDirectionWithoutChord, pendingDirections_.size());
    } else {
      PlaceDirections(*voice_->back());
    }
  }
  // An ending read after the last chord has no chord to stand on.
  if (!pendingEnding_.empty()) CountImportLoss(kLostEnding);
  FinishSection();
}

std::optional<TabriteImport::Record> TabriteImport::ReadRecord(LineReader& lines) {
  // A record is 3 + kCourses = 9 lines; if the file ends inside a record, that partial record is
  // dropped and reading stops.
  std::array<std::string_view, 3 + kCourses> text;
  for (std::string_view& line : text) {
    const std::optional<std::string_view> read = lines.Next(kLineBuffer);
    if (!read) return std::nullopt;
    line = WithoutLineEnd(*read);
  }
  Record record;
  const std::vector<std::string_view> first = Fields(text[0], ',', 3);
  const std::vector<std::string_view> second = Fields(text[1], ',', 4);
  const std::vector<std::string_view> third = Fields(text[2], ',', 5);
  for (size_t i = 0; i < 3; ++i) record.numbers[i] = NumberOf(first[i]);
  for (size_t i = 0; i < 4; ++i) record.numbers[3 + i] = NumberOf(second[i]);
  record.numbers[7] = NumberOf(third[0]);
  for (size_t i = 0; i < 4; ++i) record.sideTexts[i] = WithoutQuotes(third[1 + i]);
  // With '"' as the separator, a course text runs from its first character after leading blanks
  // and quotes up to the next quote.
  for (size_t c = 0; c < kCourses; ++c) record.courseTexts[c] = Decode8BitText(Fields(text[3 + c], '"', 1)[0]);
  return record;
}

void TabriteImport::ConvertRecord(const Record& record) {
  // In a title record, side text 3 holds the title, course 0 the author and course 1 the comments.
  if (record.numbers[0] == 0) {
    SetSectionName(record.sideTexts[3]);
    SetSectionAuthor(record.courseTexts[0]);
    section_->Comments().text = record.courseTexts[1];
    return;
  }
  if (record.numbers[1] == kTextRecord) {
    const std::string& text = record.courseTexts[1];
    const auto direction =
        std::find_if(kDirections.begin(), kDirections.end(), [&](const Direction& d) { return d.code == text; });
    if (direction != kDirections.end()) {
      pendingDirections_.emplace_back(direction->text);
    } else {
      // A chord holds one ending: of two before one chord, the later stands.
      if (!pendingEnding_.empty()) CountImportLoss(kLostEnding);
      pendingEnding_ = text;
    }
    return;
  }

  auto chord = std::make_shared<nChord>();
  chord->rhythm = FlagsOfDuration(record.numbers[1]);
  std::shared_ptr<nChord> second;
  nNotes* lastNote = nullptr;
  for (size_t c = 0; c < kCourses; ++c) {
    const std::string& text = record.courseTexts[c];
    // A course whose text does not start with a digit holds no fret.
    if (!StartsWithDigit(text)) continue;
    const int course = static_cast<int>(c);
    size_t pos = 0;
    // A fret that gives no MIDI pitch adds no note.
    nNotes* note = PlaceFret(*chord, course, ReadBoundedNumber(text, pos));
    if (note == nullptr) continue;
    lastNote = note;
    // "3-5" puts fret 3 with slur 0x40 on this chord and fret 5 on the same course of a second
    // chord. Only the first tie in the record halves this chord. "3-" with nothing after it only
    // sets the slur.
    const size_t tie = text.find_first_of("-=");
    if (tie != std::string::npos) {
      note->slur = 0x40;
      const std::string_view after = std::string_view(text).substr(tie + 1);
      if (!after.empty()) {
        // The two frets share the value: the first chord is halved once, the second follows.
        if (second == nullptr) {
          chord->rhythm = ShiftRhythmCode(chord->rhythm, 1);
          second = std::make_shared<nChord>();
        }
        if (StartsWithDigit(after)) {
          size_t p = 0;
          PlaceFret(*second, course, ReadBoundedNumber(after, p));
        }
      }
    }
    // Later marks replace earlier ones: '>' wins over '^', which wins over the tie's 0x40.
    if (text.find('^') != std::string::npos) note->slur = 0x80;
    if (text.find('>') != std::string::npos) note->slur = 0x500;
  }
  // The second chord takes the halved rhythm, so the two chords together fill the record's value.
  if (second != nullptr) second->rhythm = chord->rhythm;
  // Side texts belong to this record's chord and its last note, never to an earlier one.
  for (size_t i = record.sideTexts.size(); i-- > 0;) ApplySideText(i, record.sideTexts[i], *chord, lastNote);
  // Directions go on before the ending, and both go on only after the side texts, so the duplicate
  // check in ApplySideText sees side texts alone.
  PlaceDirections(*chord);
  if (!pendingEnding_.empty()) {
    chord->metaEvents.SetMetaEvent(CMetaEvent::kEnding, pendingEnding_, kEndingValue, 0, 0);
    pendingEnding_.clear();
  }
  voice_->push_back(std::move(chord));
  // The tied chord follows the record's own chord in the voice.
  if (second != nullptr) voice_->push_back(std::move(second));
}

void TabriteImport::PlaceDirections(nChord& chord) {
  // Each direction is a caption of its own beside a side text's caption (the page stacks them).
  for (const std::string& direction : pendingDirections_) {
    chord.metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kCaption, direction, kDirectionCaption, 0, 0));
  }
  pendingDirections_.clear();
}

void TabriteImport::ApplySideText(size_t index, const std::string& text, nChord& chord, nNotes* lastNote) {
  if (text.empty()) return;
  // A single s, p or h in either case marks the last note placed in this record with a slur; with
  // no note placed, the letter is dropped. Any other single character is taken as text.
  if (text.size() == 1) {
    uint32_t slur = 0;
    switch (text[0]) {
      case 's':
      case 'S': slur = 0x340; break;
      case 'p':
      case 'P': slur = 0x140; break;
      case 'h':
      case 'H': slur = 0x240; break;
      default: break;
    }
    if (slur != 0) {
      if (lastNote != nullptr) lastNote->slur = slur;
      return;
    }
  }
  // Side texts 0 and 3 become chord names, 1 lyrics, and 2 a caption with kSideCaption.
  uint8_t kind = CMetaEvent::kChordName;
  uint32_t value = 0;
  if (index == 1) kind = CMetaEvent::kLyrics;
  if (index == 2) {
    kind = CMetaEvent::kCaption;
    value = kSideCaption;
  }
  // Two side texts of one kind (a chord name in side texts 0 and 3) both stand; the same text
  // twice stands once.
  for (const auto& held : chord.metaEvents) {
    // "Am" written in both side texts 0 and 3 gives one chord name.
    if (held != nullptr && held->kind == kind && held->text == text) return;
  }
  auto event = std::make_unique<CMetaEvent>(kind, text, value, 0, 0);
  event->location.SetOffset(EventLocation::kTablature, kSideTextCx, kSideTextCy);
  chord.metaEvents.push_back(std::move(event));
}

}  // namespace vornel
