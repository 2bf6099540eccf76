/*
 * Reads a gzip-compressed tablature file into one document section per piece. ReadFile unpacks the
 * whole file into memory within a size bound. ReadBytes then parses the header once (author,
 * comments, end text, track count), takes the piece count and title from a marker near the file's
 * end, and reads each piece through one Reader whose position carries from piece to piece. Each
 * track's bytes become ft_chord records, bar by bar, which are then converted into the chords, bar
 * lines, time signatures and captions of a voice and re-barred. Any read past the end raises
 * OutOfRange, which the header and piece readers turn into a damaged-file warning.
 */
#include "import/ft2/Ft2Import.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "document/CBriotabDoc.h"
#include "import/text/TextImportSupport.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/events/CMetaEvent.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChordArray.h"
#include "platform/UserPrompts.h"
#include "platform/io/FileIO.h"
#include "platform/text/TextConversion.h"

namespace vornel {

namespace {

// Raised by every read past the end of the bytes.
struct OutOfRange {};

constexpr uint16_t kPlainBar = nChord::kFixedBarLine;
constexpr uint16_t kLeftRepeatBar = nChord::kRepeatEndBarLine;
constexpr uint16_t kTimeSignatureBar = 5;
constexpr uint16_t kRightStaticSpace = 0x182;
constexpr uint32_t kTimeSignatureFlags = 0xF0004;
constexpr uint32_t kTextCaption = 0x10020000;
constexpr int32_t kMultiTrackStavesPerPage = 4;
// Where the tuning lies, counted back from the end, and how many bytes it takes.
constexpr size_t kTuningFromEnd = 64;
// The tuning block of a piece: 58 bytes starting 64 bytes before the end of the file.
constexpr size_t kTuningBytes = 58;
// A track that carries its own tuning holds it in 20 bytes starting 9 bytes back from where its
// records end.
constexpr size_t kTrackTuningBytes = 20;
constexpr size_t kTrackTuningStepBack = 9;
// Bytes passed over after a track that is cut short before the bars it announced.
constexpr size_t kCutTrackSkip = 26;
// How far back from the end the piece-count marker is sought, and how far before that marker the
// title is sought.
constexpr size_t kTrailerSearch = 250;
constexpr size_t kTitleSearch = 2500;
// What a file announces past the most one import reads: counted in its warning.
constexpr ImportLoss kTracksPastTheMost{"track past the first 64 a piece may hold",
                                        "tracks past the first 64 a piece may hold"};
constexpr ImportLoss kPiecesPastTheMost{"piece past the first 999 a file may hold",
                                        "pieces past the first 999 a file may hold"};
// Ties the counts written in the two warnings to the limits they report.
static_assert(Ft2Import::kMaxTracks == 64 && Ft2Import::kMaxPieces == 999, "the warnings name the most");

// MIDI pitches of a tuning block: after at most 16 leading zero bytes, up to 16 non-zero
// bytes, each masked to seven bits. Nothing when the first 16 bytes are all zero.
std::optional<std::vector<int>> TuningOf(std::span<const uint8_t> block) {
  // Example: the block {0, 0, 40, 45, 50, 0, ...} skips two zeros and gives 40, 45, 50, stopping
  // at the next zero; a byte of 0xA8 gives 40 after the mask.
  size_t i = 0;
  while (i < block.size() && i < 16 && block[i] == 0) ++i;
  // Sixteen leading zeros, or a block of zeros only, gives no tuning.
  if (i >= 16 || i >= block.size()) return std::nullopt;
  std::vector<int> pitches;
  // Also stops at the most courses a tuning holds.
  for (; i < block.size() && pitches.size() < nTuning::kMaxCourses && block[i] != 0; ++i) {
    pitches.push_back(block[i] & 0x7F);
  }
  return pitches;
}

void ApplyTuning(CInstrumentDlg& definition, const std::vector<int>& pitches) {
  CTabInstrument& tablature = definition.tabInstrument;
  tablature.tuning.SetFromPitches(static_cast<int>(pitches.size()), pitches.data());
  // The tablature never draws more lines than there are pitches.
  tablature.tuning.lines = std::min<int32_t>(tablature.tuning.lines, static_cast<int32_t>(pitches.size()));
  tablature.tuningText = tablature.tuning.GetTuningText();
  tablature.tabStyle = CTabInstrument::kFrench;
}

// A rich text reduced to its plain words: leading "\viewkind" lines dropped, everything up to
// the first blank dropped, and the rest cut before its last "\" (else its last line end).
std::string ReduceRichText(std::string text) {
  // Example: "\viewkind4\nab cd\par" loses its first line, then "ab ", then everything from the
  // last backslash, leaving "cd".
  while (text.starts_with("\\viewkind")) {
    const size_t end = text.find('\n');
    // A "\viewkind" line with no line end leaves nothing.
    text = end == std::string::npos ? std::string() : text.substr(end + 1);
  }
  if (const size_t blank = text.find(' '); blank != std::string::npos) text.erase(0, blank + 1);
  if (const size_t slash = text.rfind('\\'); slash != std::string::npos) {
    text.erase(slash);
  } else if (const size_t end = text.rfind('\n'); end != std::string::npos) {
    text.erase(end);
  }
  return Decode8BitText(text);
}

// The fret of an entry's fret character on a course; -1 for no note.
int FretOfEntry(uint8_t c, int course) {
  if (c > '9' && c < 'a') c = static_cast<uint8_t>(c + 0x32);
  // A digit is its own fret on courses 0 to 5; from course 6 on, every digit gives fret 0.
  if (c >= '0' && c <= '9') return course >= 6 ? 0 : c - '0';
  return FretOfLetter(static_cast<char>(c));
}

// Maps an ornament value with bit 0 cleared to a decoration code, or -1 for values it does not
// list; several values share one code.
int OrnamentCode(int value) {
  switch (value) {
    case 2:
    case 4:
    case 24: return 32;
    case 6:
    case 12:
    case 14: return 33;
    case 8: return 25;
    case 10:
    case 22: return 24;
    case 16: return 26;
    case 18: return 29;
    case 20: return 19;
    case 28: return 28;
    case 30: return 27;
    case 34: return 1;
    case 36: return 2;
    case 38: return 3;
    case 40: return 4;
    default: return -1;
  }
}

void ApplyDecorations(nNotes& note, uint8_t fingering, uint8_t ornament) {
  // The low and high nibbles of the fingering byte each add at most one decoration; for example, a
  // nibble of 2 adds 15 when low and 1 when high.
  switch (fingering & 0x0F) {
    case 2: note.ToggleDecoration(15); break;
    case 4: note.ToggleDecoration(8); break;
    case 8: note.ToggleDecoration(10); break;
    case 10: note.ToggleDecoration(14); break;
    default: break;
  }
  switch (fingering >> 4) {
    case 2: note.ToggleDecoration(1); break;
    case 4: note.ToggleDecoration(2); break;
    case 8: note.ToggleDecoration(3); break;
    default: break;
  }
  // Bit 0 of the ornament is a decoration of its own, and the remaining bits pick one more through
  // OrnamentCode: 0x05 adds 4, then 32 for the value 4.
  if ((ornament & 1) != 0) note.ToggleDecoration(4);
  if (const int code = OrnamentCode(ornament & ~1); code >= 0) note.ToggleDecoration(code);
}

// Printable characters up to 'z' plus line ends; a candidate title must consist of these only.
bool IsTitleCharacter(uint8_t c) { return (c >= 0x20 && c <= 0x7A) || c == '\r' || c == '\n'; }

}  // namespace

// The bytes of the file with a read position; every read past the end raises OutOfRange.
struct Ft2Import::Reader {
  // The bytes are borrowed, so they must outlive the reader.
  std::span<const uint8_t> bytes;
  size_t pos = 0;

  size_t Remaining() const { return bytes.size() - pos; }
  void Need(size_t n) const {
    // Checked before any byte is touched, so a failed read leaves pos where it was.
    if (n > Remaining()) throw OutOfRange{};
  }
  uint8_t U8() {
    Need(1);
    return bytes[pos++];
  }
  uint16_t U16() {
    Need(2);
    // Little-endian: the bytes 0x34 0x12 give 0x1234.
    const uint16_t value = static_cast<uint16_t>(bytes[pos] | (bytes[pos + 1] << 8));
    pos += 2;
    return value;
  }
  // The span points into the file's bytes; nothing is copied.
  std::span<const uint8_t> Take(size_t n) {
    Need(n);
    const std::span<const uint8_t> taken = bytes.subspan(pos, n);
    pos += n;
    return taken;
  }
  void Skip(size_t n) { Take(n); }
  std::string Text(size_t n) {
    const std::span<const uint8_t> taken = Take(n);
    return std::string(taken.begin(), taken.end());
  }
  // A string with a length byte; 0xFF announces a length word.
  std::string Ft2ReadString() {
    // Example: a length byte of 5 reads 5 bytes, while 0xFF followed by 0x2C 0x01 reads 300.
    size_t length = U8();
    if (length == 0xFF) length = U16();
    return Text(length);
  }
  // A string with a length word.
  std::string Ft2ReadShortString() { return Text(U16()); }
};

Ft2Import::Ft2Import(CBriotabDoc& doc) : doc_(doc) {}

Ft2Import::~Ft2Import() = default;

std::optional<std::vector<uint8_t>> ReadGzipFile(const std::string& path, size_t limit) {
  std::FILE* file = OpenFileForReading(path);
  if (file == nullptr) return std::nullopt;
  // gzdopen takes over the descriptor it is given, so a duplicate is handed over and the FILE is
  // closed; gzclose later closes the duplicate.
  const int fd = ::dup(::fileno(file));
  std::fclose(file);
  if (fd < 0) return std::nullopt;
  gzFile gz = gzdopen(fd, "rb");
  if (gz == nullptr) {
    ::close(fd);
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  std::array<uint8_t, 1 << 16> buffer;
  bool failed = false;
  for (;;) {
    const int n = gzread(gz, buffer.data(), static_cast<unsigned>(buffer.size()));
    // A read error, or a chunk that would push the total past the limit, fails the whole read. The
    // subtraction cannot wrap because bytes never grows past limit.
    if (n < 0 || static_cast<size_t>(n) > limit - bytes.size()) {
      failed = true;
      break;
    }
    // gzread returns 0 at the end of the data.
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + n);
  }
  gzclose(gz);
  if (failed) return std::nullopt;
  return bytes;
}

size_t Ft2Import::ReadFile(const std::string& path) {
  const std::optional<std::vector<uint8_t>> bytes = ReadGzipFile(path, kMaxFileBytes);
  if (!bytes) {
    // Completed stays false, so ImportFt2Files stops at this file.
    completed_ = false;
    Prompts().ShowMessage(kUnzipFailedMessage, MessageKind::kWarning);
    return 0;
  }
  return ReadBytes(*bytes, path);
}

size_t Ft2Import::ReadBytes(std::span<const uint8_t> bytes, std::string_view name) {
  // Every call starts afresh: the returned count covers only this call's sections.
  name_ = std::string(name);
  added_ = 0;
  completed_ = true;
  Reader in{bytes};
  try {
    if (!ReadHeader(in)) {
      completed_ = false;
      return 0;
    }
  } catch (const OutOfRange&) {
    // A header that is cut short is reported as a damaged file; a bad version has already shown
    // its own message inside ReadHeader.
    Prompts().ShowMessage(std::string(kDamagedMessage) + name_, MessageKind::kWarning);
    completed_ = false;
    return 0;
  }
  const int more = Ft2ReadTrailerText(bytes);
  // Example: a stored count of 3 comes back as 2, giving 3 pieces; no marker (-1) still reads one
  // piece.
  const size_t announced = more < 0 ? 1 : static_cast<size_t>(more) + 1;
  const size_t pieces = std::min(announced, kMaxPieces);
  if (announced > pieces) CountImportLoss(kPiecesPastTheMost, announced - pieces);
  // Pieces follow one another in the reader, so a failed piece leaves no position from which to
  // read the next one.
  for (size_t p = 0; p < pieces; ++p) {
    if (Ft2ImportPiece(in) < 0) {
      completed_ = false;
      break;
    }
  }
  // Counts the sections appended, including one left partly read.
  return added_;
}

bool Ft2Import::ReadHeader(Reader& in) {
  version_ = in.U16();
  // Only versions 20 to 22 are read.
  if (version_ < 20 || version_ > 22) {
    Prompts().ShowMessage(std::string(kVersionMessage) + std::to_string(version_), MessageKind::kWarning);
    return false;
  }
  in.Skip(17 * 2);
  in.Skip(294);
  // Version 22 has four more bytes here.
  in.Skip(version_ == 22 ? 38 : 34);
  in.Ft2ReadString();
  author_ = Decode8BitText(in.Ft2ReadString());
  in.Skip(22);
  in.Skip(2 * 2);
  in.Ft2ReadShortString();
  in.Skip(4 * 2);
  std::array<std::string, 6> strings;
  for (std::string& s : strings) s = in.Ft2ReadString();
  // Only the first and third of the six strings are kept.
  comments_ = ReduceRichText(strings[0]);
  endText_ = ReduceRichText(strings[2]);
  in.Skip(2);
  const size_t count = in.U16();
  // The per-track blocks are sized by the track count just read: 4 bytes per track, 12 bytes, one
  // string per track, then 11 bytes per track.
  in.Skip(count * 4);
  in.Skip(12);
  for (size_t t = 0; t < count; ++t) in.Ft2ReadString();
  in.Skip(count * 11);
  in.Skip(20);
  // Example: 70 tracks give 64, with 6 counted as lost; 0 tracks still read one.
  tracks_ = std::clamp<size_t>(count, 1, kMaxTracks);
  if (count > tracks_) CountImportLoss(kTracksPastTheMost, count - tracks_);
  // Words are skipped up to and including a 0xFFFF word; without one, the read runs off the end
  // and raises OutOfRange.
  while (in.U16() != 0xFFFF) {
  }
  in.Skip(2);
  in.Ft2ReadShortString();
  return true;
}

int Ft2Import::Ft2ReadTrailerText(std::span<const uint8_t> bytes) {
  // The title stays the default unless a readable string is found before the marker.
  title_ = std::string(kNoTitle);
  // The marker: 0x03 or 0x01 followed by 0x80 among the last bytes, the last one first.
  const size_t from = bytes.size() > kTrailerSearch ? bytes.size() - kTrailerSearch : 0;
  std::optional<size_t> marker;
  // i stops at from + 1 so that bytes[i - 1] stays inside the searched window.
  for (size_t i = bytes.size(); i-- > from + 1;) {
    if (bytes[i] == 0x80 && (bytes[i - 1] == 0x03 || bytes[i - 1] == 0x01)) {
      marker = i - 1;
      break;
    }
  }
  // A marker before byte 2 leaves no room for the count word in front of it.
  if (!marker || *marker < 2) return -1;
  // A little-endian word in the two bytes before the marker.
  const int pieces = bytes[*marker - 2] | (bytes[*marker - 1] << 8);

  // The title: the longer of the first two readable strings of the block before the marker.
  const size_t blockStart = *marker > kTitleSearch ? *marker - kTitleSearch : 0;
  std::vector<std::string> found;
  // Scans length-prefixed strings. A byte is taken as a length only when it is over 4, the string
  // fits before the marker and every byte is a title character; otherwise the scan moves on by one
  // byte.
  for (size_t i = blockStart; i < *marker && found.size() < 2;) {
    const size_t length = bytes[i];
    if (length > 4 && length <= *marker - i - 1 &&
        std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(i + 1),
                    bytes.begin() + static_cast<std::ptrdiff_t>(i + 1 + length), IsTitleCharacter)) {
      found.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(i + 1),
                         bytes.begin() + static_cast<std::ptrdiff_t>(i + 1 + length));
      i += 1 + length;
    } else {
      ++i;
    }
  }
  if (!found.empty()) {
    // On equal lengths the first string is kept.
    title_ = found.size() > 1 && found[1].size() > found[0].size() ? found[1] : found[0];
  }
  // The number of pieces after the first; a stored count of 0 gives -1, the same as no marker.
  return pieces - 1;
}

int Ft2Import::Ft2ImportPiece(Reader& in) {
  const std::span<const uint8_t> bytes = in.bytes;
  // The tuning block needs at least 64 bytes of file.
  if (bytes.size() < kTuningFromEnd) {
    Prompts().ShowMessage(std::string(kDamagedMessage) + name_, MessageKind::kWarning);
    return -1;
  }
  // The tuning is always taken from the file's end, so every piece starts from the same tuning.
  const std::optional<std::vector<int>> tuning = TuningOf(bytes.subspan(bytes.size() - kTuningFromEnd, kTuningBytes));
  if (!tuning) {
    Prompts().ShowMessage(kCorruptTuningMessage, MessageKind::kError, kCorruptTuningCaption);
    return -1;
  }

  auto made = std::make_unique<CSystemArray>();
  made->DeleteAllSystems();
  ApplyTuning(*made->definitions.at(0), *tuning);
  // Appended before its tracks are read, so a piece that fails later still leaves its section in
  // the document and in the count.
  section_ = doc_.AppendSection(std::move(made));
  ++added_;
  // Each piece starts in the default key, which FinishPiece passes to the section.
  key_ = CKey();
  section_->Title().text = title_;
  section_->Author().text = author_;
  section_->Comments().text = comments_;
  section_->EndText().text = endText_;
  if (tracks_ > 1) section_->stavesPerPage = kMultiTrackStavesPerPage;

  bool read = true;
  try {
    for (size_t t = 0; t < tracks_ && read; ++t) {
      read = ReadTrackEvents(in, *section_->definitions.at(t));
      // Each further track gets a copy of the first definition, which ReadTrackEvents retunes only
      // when that track carries a tuning of its own.
      if (read && t + 1 < tracks_) section_->AddInstrument(section_->definitions.at(0)->Clone());
    }
  } catch (const OutOfRange&) {
    read = false;
  }
  // Runs on failure too, so a partial section is still finished and its pending text cleared.
  FinishPiece();
  if (!read) {
    Prompts().ShowMessage(std::string(kDamagedMessage) + name_, MessageKind::kWarning);
    return -1;
  }
  return 1;
}

void Ft2Import::FinishPiece() {
  FinishTextImportSection(*section_, 0, key_);
  // A caption still pending when the piece ends is dropped, not carried into the next piece.
  pendingText_.clear();
}

bool Ft2Import::ReadTrackEvents(Reader& in, CInstrumentDlg& definition) {
  const std::span<const uint8_t> header = in.Take(7);
  // The first two bytes hold the bar count the track announces (little-endian); a non-zero byte 4
  // sets the section's tempo.
  const size_t announced = header[0] | (header[1] << 8);
  if (header[4] != 0) section_->tempo = header[4];
  // The running signature is reset for each track, so ReadBarHeader records a change only against
  // 4/4.
  numerator_ = 4;
  denominator_ = 4;
  std::vector<ft_chord> records;
  size_t bars = 1;
  ReadBarHeader(in, records, true);
  bool cut = false;
  for (;;) {
    ft_chord record;
    const int result = ReadRecord(in, record);
    // ReadRecord returns 0 at a record whose count is 0, which ends the track, and -1 when the
    // bytes run out.
    if (result == 0) break;
    if (result < 0) {
      cut = true;
      break;
    }
    const bool barFollows = record.barHeaderFollows;
    records.push_back(std::move(record));
    if (!barFollows) continue;
    // A bar header that is cut short marks the track as cut, just as a short record does.
    try {
      ReadBarHeader(in, records, false);
      ++bars;
    } catch (const OutOfRange&) {
      cut = true;
      break;
    }
  }
  // A track cut before its announced bars skips up to 26 bytes, never past the end.
  if (cut && bars < announced) in.Skip(std::min(kCutTrackSkip, in.Remaining()));
  if (!cut && bars > announced && in.pos >= kTrackTuningStepBack) {
    // A track with more bars than it announced carries its own tuning here.
    in.pos -= kTrackTuningStepBack;
    if (in.Remaining() >= kTrackTuningBytes) {
      if (const std::optional<std::vector<int>> tuning = TuningOf(in.Take(kTrackTuningBytes))) {
        ApplyTuning(definition, *tuning);
      }
    } else {
      in.pos += kTrackTuningStepBack;
    }
  }

  nChordArray& voice = definition.gathered[0];
  for (const ft_chord& record : records) ConvertRecord(record, voice, definition);
  // The voice is closed with a kLeftRepeatBar bar line before it is re-barred to the section's
  // signature.
  voice.push_back(std::make_unique<nChord>(kLeftRepeatBar));
  voice.RebarAndFreeFixedBars(section_->numerator, section_->denominator);
  // A cut track reports failure only after its records have been converted.
  return !cut;
}

void Ft2Import::ReadBarHeader(Reader& in, std::vector<ft_chord>& records, bool first) {
  // Each bar header takes 23 bytes: 8 read and 15 skipped.
  const std::span<const uint8_t> header = in.Take(8);
  in.Skip(15);
  const int code = header[1] & 0x0F;
  int numerator = header[2] & 0x0F;
  // Example: code 3 gives a denominator of 8; codes above 6 give 0, which IsAcceptedTimeSignature
  // then judges.
  int denominator = code <= 6 ? 1 << code : 0;
  // A first bar that gives no signature at all counts as 4/4.
  if (first && code == 0 && numerator == 0) {
    numerator = 4;
    denominator = 4;
  }
  // A signature that is not accepted is dropped: no record is made, and on the first bar the
  // section keeps its own.
  if (!IsAcceptedTimeSignature(numerator, denominator)) return;
  if (first) {
    section_->numerator = numerator;
    section_->denominator = denominator;
  }
  // A bar that repeats the running signature records nothing, and so does a first bar in 4/4.
  if (numerator == numerator_ && denominator == denominator_) return;
  ft_chord change;
  change.kind = ft_chord::kTimeSignature;
  change.numerator = numerator;
  change.denominator = denominator;
  // Only a change after the first bar gets a bar line of its own in ConvertRecord.
  change.afterFirstBar = !first;
  change.position = in.pos;
  records.push_back(std::move(change));
  numerator_ = numerator;
  denominator_ = denominator;
}

int Ft2Import::ReadRecord(Reader& in, ft_chord& record) {
  try {
    record.position = in.pos;
    const uint8_t first = in.U8();
    // A record starting with 0x90 carries text: 7 bytes, a counted block plus 2 bytes, the text
    // behind its length byte, then 3 bytes.
    if (first == 0x90) {
      in.Skip(7);
      in.Skip(size_t{in.U8()} + 2);
      record.text = in.Text(in.U8());
      in.Skip(2 + 1);
      record.kind = ft_chord::kText;
      return 1;
    }
    size_t count = first;
    // A first byte with a high nibble of 0xF, or a first byte of 0, is followed by one skipped
    // byte and then the real count.
    if ((first & 0xF0) == 0xF0 || first == 0) {
      in.Skip(1);
      count = in.U8();
    }
    if (count == 0) return 0;
    record.count = static_cast<uint8_t>(count);
    // Five bytes per entry; entry 0 carries the rhythm and the rest carry notes.
    const std::span<const uint8_t> entries = in.Take(5 * count);
    record.bytes.assign(entries.begin(), entries.end());
    // A plain chord, unless byte 1 or byte 4 of the first entry has either of its top two bits
    // set.
    if ((record.bytes[1] & 0xC0) == 0 && (record.bytes[4] & 0xC0) == 0) return 1;

    // An extended record: a bar, perhaps with a legato, then the next bar header.
    record.kind = ft_chord::kBar;
    record.barHeaderFollows = true;
    const std::span<const uint8_t> extra = in.Take(9);
    const size_t groups = extra[3];
    if (groups != 0) {
      // The legato goes in bytes 5 to 8 under an 's' mark; a one-entry record is grown to ten
      // bytes to hold it.
      if (record.bytes.size() < 10) record.bytes.resize(10, 0);
      record.bytes[5] = 's';
      record.bytes[6] = extra[0];
      record.bytes[7] = extra[1];
      record.bytes[8] = static_cast<uint8_t>(extra[2] - 2);
      // The groups themselves, nine bytes each, are passed over.
      in.Skip(groups * 9);
    }
    in.Skip(2);
    // Read as signed: a positive word announces a text behind a length byte, followed by 4 bytes.
    const auto hasText = static_cast<int16_t>(in.U16());
    if (hasText > 0) {
      record.text = in.Text(in.U8());
      in.Skip(2 * 2);
    }
    return 1;
  } catch (const OutOfRange&) {
    // Any short read turns this record into a cut, which ReadTrackEvents reports.
    return -1;
  }
}

void Ft2Import::ConvertRecord(const ft_chord& record, nChordArray& voice, CInstrumentDlg& definition) {
  switch (record.kind) {
    case ft_chord::kTimeSignature: {
      nChord* event = voice.AppendTimeSignature(record.numerator, record.denominator);
      // The time-signature meta-event is given fixed flags.
      event->metaEvents.front()->value = kTimeSignatureFlags;
      if (record.afterFirstBar) {
        // A change after the first bar becomes a bar line of its own, followed by a static space.
        event->status = kTimeSignatureBar;
        voice.push_back(std::make_unique<nChord>(kRightStaticSpace));
      }
      break;
    }
    case ft_chord::kBar: {
      if (record.bytes.size() >= 10 && record.bytes[5] == 's') {
        // The legato belongs to a chord counted back from the end of the voice.
        const size_t back = record.bytes[6];
        if (back < voice.size()) {
          // Example: with 10 events and back 2, the backward seek for a chord starts at index 7.
          int index = static_cast<int>(voice.size() - 1 - back);
          if (nChord* chord = voice.SeekChordBackward(index)) chord->AddLegato(record.bytes[7], record.bytes[8], true);
        }
      }
      voice.push_back(std::make_unique<nChord>(kPlainBar));
      // Re-barring takes plain bar lines away: the bar's text goes to the chord after it.
      if (!record.text.empty()) pendingText_ = Decode8BitText(record.text);
      break;
    }
    case ft_chord::kText:
      pendingText_ = Decode8BitText(record.text);
      break;
    default:
      ConvertChord(record, voice, definition);
      break;
  }
}

void Ft2Import::ConvertChord(const ft_chord& record, nChordArray& voice, CInstrumentDlg& definition) {
  auto chord = std::make_unique<nChord>();
  // The rhythm comes from the low three bits of byte 1, dotted when byte 2 is 0x10.
  chord->rhythm = static_cast<uint16_t>((record.bytes[1] & 7) | (record.bytes[2] == 0x10 ? kDottedFlag : 0));
  // Entries beyond the bytes actually held are not read.
  for (size_t e = 1; e < record.count && 5 * e + 4 < record.bytes.size(); ++e) {
    const uint8_t* entry = &record.bytes[5 * e];
    // A blank fret character means no note.
    if (entry[1] == ' ') continue;
    // Course numbers in the file start at 2.
    const int course = int{entry[0]} - 2;
    const int fret = FretOfEntry(entry[1], course);
    if (fret < 0) continue;
    // A course the track's tuning lacks takes no note.
    nNotes* note = SetFretOnCourse(*chord, definition.tabInstrument, course, fret, key_);
    if (note != nullptr) {
      ApplyDecorations(*note, entry[2], entry[3]);
    } else {
      CountImportLoss(kUnplayableNote);
    }
  }
  // The chord's own text comes first. Otherwise a text left pending by a text record or a bar goes
  // here, and the pending text is cleared either way.
  std::string text = record.text.empty() ? std::string() : Decode8BitText(record.text);
  if (text.empty()) text = std::move(pendingText_);
  pendingText_.clear();
  if (!text.empty()) chord->metaEvents.SetMetaEvent(CMetaEvent::kCaption, text, kTextCaption, 0, 0);
  voice.push_back(std::move(chord));
}

}  // namespace vornel
