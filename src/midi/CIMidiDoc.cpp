/*
 * Imports a Standard MIDI File into per-track records. OnOpenDocument reads the bytes under a size
 * cap. Parse checks the header and walks the chunks, ReadTrack decodes each track's events with
 * running status, and ReadMeta handles the meta-events. Faults in the header refuse the file, with
 * the reason in failure. Faults inside tracks keep every event read before them and add a line to
 * damage, which DamageWarning turns into a message. One record budget of kMaxRecords is shared by
 * the notes, the meta records and the texts, and reading stops when it is spent.
 */
#include "midi/CIMidiDoc.h"

#include <algorithm>
#include <filesystem>

#include "platform/UserPrompts.h"
#include "platform/io/FileIO.h"
#include "platform/text/TextConversion.h"

namespace vornel {

namespace {

// Reads n bytes most significant first: 00 00 00 06 gives 6. It does not check bounds, so callers
// first make sure at + n fits.
uint32_t BigEndian(std::span<const uint8_t> b, size_t at, size_t n) {
  uint32_t v = 0;
  for (size_t i = 0; i < n; ++i) v = (v << 8) | b[at + i];
  return v;
}

// Reads bytes of one track, never past its end.
class TrackCursor {
 public:
  TrackCursor(std::span<const uint8_t> data) : data_(data) {}
  bool AtEnd() const { return pos_ >= data_.size(); }
  size_t Position() const { return pos_; }
  size_t Remaining() const { return data_.size() - pos_; }
  bool Byte(uint8_t& b) {
    if (AtEnd()) return false;
    b = data_[pos_++];
    return true;
  }
  // A variable-length quantity of at most four bytes.
  bool VarLen(uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t b = 0;
      if (!Byte(b)) return false;
      value = (value << 7) | (b & 0x7F);
      if ((b & 0x80) == 0) return true;
    }
    return false;
  }
  // A request longer than what remains fails and leaves the position unchanged.
  bool Take(size_t n, std::span<const uint8_t>& out) {
    if (n > Remaining()) return false;
    out = data_.subspan(pos_, n);
    pos_ += n;
    return true;
  }

 private:
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
};

// Data bytes of the system messages that do not belong in a file but occur in some.
int SystemDataBytes(uint8_t status) {
  // In the MIDI standard, F1 (time-code quarter frame) and F3 (song select) carry one data byte
  // and F2 (song position) carries two; the others reaching this function carry none.
  switch (status) {
    case 0xF1:
    case 0xF3:
      return 1;
    case 0xF2:
      return 2;
    default:
      return 0;
  }
}

// Takes one record from the budget shared by everything a file makes the reader keep; false
// when it is spent.
bool TakeRecord(size_t& budget) {
  if (budget == 0) return false;
  --budget;
  return true;
}

std::string TextOf(std::span<const uint8_t> data) {
  std::string raw;
  raw.reserve(data.size());
  for (uint8_t c : data) {
    // NUL bytes are dropped before the 8-bit text is decoded.
    if (c != 0) raw += static_cast<char>(c);
  }
  return Decode8BitText(raw);
}

std::string Hex(uint8_t b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // The high nibble and the low nibble each pick one digit: 0x9C gives "0x9C".
  return std::string("0x") + kDigits[b >> 4] + kDigits[b & 0xF];
}

}  // namespace

bool CIMidiDoc::OnOpenDocument(const std::string& path) {
  const auto bytes = ReadFileBytes(path, kMaxFileBytes);
  if (!bytes) {
    std::error_code ec;
    // When a regular file cannot be read, the failure is reported as the size cap; kMaxFileBytes
    // >> 20 gives the cap in whole megabytes, rounded down.
    if (std::filesystem::is_regular_file(path, ec)) {
      Prompts().ShowMessage(std::string(kCannotRead) + "\n" + path + ": the file is larger than " +
                                std::to_string(kMaxFileBytes >> 20) + " MB",
                            MessageKind::kError);
    } else {
      const char* why = std::filesystem::is_directory(path, ec) ? "a folder, not a file"
                        : std::filesystem::exists(path, ec)     ? "the file cannot be read"
                                                                : "there is no such file";
      Prompts().ShowMessage(std::string(kCannotOpen) + "\n" + path + ": " + why, MessageKind::kError);
    }
    return false;
  }
  // The title is set from the file name before parsing, so it stays set even when parsing fails.
  title = std::filesystem::path(path).stem().string();
  if (!Parse(*bytes)) {
    Prompts().ShowMessage(std::string(kCannotRead) + "\n" + path + ", " + failure, MessageKind::kError);
    return false;
  }
  return true;
}

std::string CIMidiDoc::DamageWarning(const std::string& path) const {
  if (damage.empty()) return {};
  std::string text = path + ": the file is damaged; every complete event before the fault was imported.";
  for (const std::string& line : damage) text += "\n" + line;
  return text;
}

bool CIMidiDoc::Parse(std::span<const uint8_t> bytes) {
  // Every output is reset, so a second parse keeps nothing from the first.
  texts.clear();
  tracks.clear();
  failure.clear();
  damage.clear();
  format = trackCount = division = 0;
  auto refuse = [&](size_t at, std::string reason) {
    failure = "at byte " + std::to_string(at) + ": " + std::move(reason);
    return false;
  };
  if (bytes.empty()) return refuse(0, "the file is empty");
  if (bytes.size() < 4 || bytes[0] != 'M' || bytes[1] != 'T' || bytes[2] != 'h' || bytes[3] != 'd') {
    return refuse(0, "it does not begin with a MIDI header (\"MThd\")");
  }
  // The header takes 14 bytes: the 4-byte tag, a 4-byte length and 6 bytes of format, track count
  // and division.
  if (bytes.size() < 14) return refuse(bytes.size(), "the file ends inside its header");
  if (const uint32_t length = BigEndian(bytes, 4, 4); length != 6) {
    return refuse(4, "a header of " + std::to_string(length) + " bytes (6 expected)");
  }
  const uint32_t fmt = BigEndian(bytes, 8, 2);
  const uint32_t div = BigEndian(bytes, 12, 2);
  if (fmt > 2) return refuse(8, "format " + std::to_string(fmt) + " (0, 1 or 2 expected)");
  // Time in frames (SMPTE, top bit set) or a division of 0 gives no musical time.
  if (div == 0) return refuse(12, "a division of 0 ticks per quarter note");
  // A division such as 0xE728 has its top bit set, so it is refused.
  if ((div & 0x8000) != 0) return refuse(12, "time in SMPTE frames, not in beats");
  format = static_cast<uint16_t>(fmt);
  trackCount = static_cast<uint16_t>(BigEndian(bytes, 10, 2));
  division = static_cast<uint16_t>(div);

  size_t pos = 14;
  size_t recordBudget = kMaxRecords;
  uint32_t i = 0;
  while (i < trackCount) {
    // Fewer than 8 bytes cannot hold a chunk header. Ending exactly at a chunk boundary is not
    // damage; that case is handled after the loop.
    if (bytes.size() - pos < 8) {
      if (bytes.size() > pos) damage.push_back("byte " + std::to_string(pos) + ": the file ends inside a chunk header");
      break;
    }
    const size_t length = BigEndian(bytes, pos + 4, 4);
    const size_t start = pos + 8;
    const size_t available = bytes.size() - start;
    if (bytes[pos] != 'M' || bytes[pos + 1] != 'T' || bytes[pos + 2] != 'r' || bytes[pos + 3] != 'k') {
      // A chunk of another kind, named by four letters, is passed over as the format asks;
      // anything else ends the tracks.
      const bool named = std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                                     bytes.begin() + static_cast<std::ptrdiff_t>(pos + 4),
                                     [](uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
      if (!named) {
        damage.push_back("byte " + std::to_string(pos) + ": no chunk where track " + std::to_string(i + 1) +
                         " should begin");
        break;
      }
      // Once the header is read, the loop keeps going until trackCount tracks have been read, so
      // foreign chunks never count toward it.
      if (length > available) break;  // an unknown chunk cut short holds nothing of ours
      pos = start + length;
      continue;
    }
    ++i;
    // A track that runs past the end of the file keeps the events that are there.
    const bool cut = length > available;
    auto track = std::make_unique<TrackInfo>();
    track->dataStart = start;
    track->dataLength = cut ? available : length;
    // The absolute start is passed so that fault messages give offsets within the file.
    ReadTrack(bytes.subspan(start, track->dataLength), start, i, cut, *track, recordBudget);
    if (cut) {
      damage.push_back("track " + std::to_string(i) + ": it announces " + std::to_string(length) +
                       " bytes, the file holds " + std::to_string(available));
    }
    tracks.push_back(std::move(track));
    // A cut track reaches the end of the file, and a spent budget allows no more records; either
    // one ends the walk.
    if (recordBudget == 0 || cut) break;
    pos = start + length;
  }
  // Reported only when nothing else went wrong and every byte was used: a header that announces 3
  // tracks over a file with 2 complete ones gives "announces 3, holds 2".
  if (i < trackCount && damage.empty() && pos >= bytes.size()) {
    // The header announced more tracks than the file holds: nothing is cut, but tracks are
    // missing.
    damage.push_back("the header announces " + std::to_string(trackCount) + " tracks, the file holds " +
                     std::to_string(i));
  }
  return true;
}

void CIMidiDoc::ReadTrack(std::span<const uint8_t> data, size_t offset, size_t number, bool cut, TrackInfo& track,
                          size_t& recordBudget) {
  TrackCursor in(data);
  // Set by meta-event 0x11 and stamped on every later channel event of this track.
  uint8_t string = 0;
  size_t eventStart = 0;
  auto fault = [&](const std::string& reason) {
    damage.push_back("track " + std::to_string(number) + ", byte " + std::to_string(offset + eventStart) + ": " +
                     (!in.AtEnd() ? reason : cut ? "the file ends inside an event" : "the track ends inside an event"));
  };
  const std::string budgetSpent = "more events than an import keeps (" + std::to_string(kMaxRecords) + ")";
  while (!track.ended && !in.AtEnd()) {
    eventStart = in.Position();
    uint32_t delta = 0;
    uint8_t status = 0;
    if (!in.VarLen(delta)) {
      fault("a delta time longer than four bytes");
      break;
    }
    if (!in.Byte(status)) {
      fault({});
      break;
    }
    // Deltas add up, and the sum is clamped to 32 bits only when it is stored in a record.
    track.runningTime += delta;
    uint8_t first = 0;
    bool haveFirst = false;
    // Running status: after 90 3C 40, the bytes 3E 40 are read as a second 0x90 event, with 0x3E
    // as its first data byte.
    if (status < 0x80) {
      // A data byte where a status belongs: the running status, when there is one.
      if (track.runningStatus == 0) {
        fault("a data byte (" + Hex(status) + ") where an event begins, and no running status");
        break;
      }
      first = status;
      haveFirst = true;
      status = track.runningStatus;
    }
    // Meta, system-exclusive and system events end in continue, before the running status is
    // updated, so they leave it unchanged.
    if (status == 0xFF) {
      uint8_t type = 0;
      uint32_t length = 0;
      std::span<const uint8_t> payload;
      if (!in.Byte(type) || !in.VarLen(length) || !in.Take(length, payload)) {
        fault("a meta-event longer than its track");
        break;
      }
      if (!ReadMeta(type, payload, track, string, recordBudget)) {
        fault(budgetSpent);
        break;
      }
      continue;
    }
    if (status == 0xF0 || status == 0xF7) {
      uint32_t length = 0;
      std::span<const uint8_t> payload;
      if (!in.VarLen(length) || !in.Take(length, payload)) {
        fault("a system-exclusive message longer than its track");
        break;
      }
      continue;
    }
    if (status >= 0xF1) {
      std::span<const uint8_t> payload;
      if (!in.Take(static_cast<size_t>(SystemDataBytes(status)), payload)) {
        fault({});
        break;
      }
      continue;
    }
    track.runningStatus = status;
    const uint8_t kind = status >> 4;
    // Program change (C) and channel pressure (D) have one data byte; the other channel messages
    // have two.
    const bool twoBytes = kind != 0xC && kind != 0xD;
    uint8_t second = 0;
    if ((!haveFirst && !in.Byte(first)) || (twoBytes && !in.Byte(second))) {
      fault({});
      break;
    }
    // A status byte where data belongs: the event was cut off.
    if (first >= 0x80 || second >= 0x80) {
      fault("a status byte (" + Hex(first >= 0x80 ? first : second) + ") inside an event of " + Hex(status));
      break;
    }
    if (!TakeRecord(recordBudget)) {
      fault(budgetSpent);
      break;
    }
    // Only the track's first program change is kept as its program.
    if (kind == 0xC && track.program < 0) track.program = first;
    strMidiNote& r = track.notes.records().emplace_back();
    // A note-on with velocity 0 is stored as a note-off, as the MIDI standard reads it.
    r.kind = (kind == strMidiNote::kImportNoteOn && second == 0) ? strMidiNote::kImportNoteOff : kind;
    r.channel = status & 0x0F;
    r.key = first;
    r.velocity = second;
    r.time = static_cast<uint32_t>(std::min<uint64_t>(track.runningTime, UINT32_MAX));
    r.string = string;
  }

  // Counts are taken before controller records are removed, so a channel that carries only
  // controllers still counts toward multiChannel.
  for (const strMidiNote& r : track.notes) {
    ++track.channelCounts[r.channel];
    if (r.kind == strMidiNote::kImportNoteOn) ++track.noteCount;
  }
  track.multiChannel = std::count_if(track.channelCounts.begin(), track.channelCounts.end(),
                                     [](int32_t c) { return c > 0; }) > 1;
  auto& records = track.notes.records();
  // Control-change records (kind 0xB) are dropped after counting and are absent from notes.
  records.erase(std::remove_if(records.begin(), records.end(), [](const strMidiNote& r) { return r.kind == 0xB; }),
                records.end());
}

bool CIMidiDoc::ReadMeta(uint8_t type, std::span<const uint8_t> data, TrackInfo& track, uint8_t& string,
                         size_t& recordBudget) {
  // The time is clamped the same way as note times.
  const uint32_t time = static_cast<uint32_t>(std::min<uint64_t>(track.runningTime, UINT32_MAX));
  switch (type) {
    case 0x01:
    case 0x02:
      if (!TakeRecord(recordBudget)) return false;
      texts.push_back(TextOf(data));
      return true;
    case 0x03:
      track.name = TextOf(data);
      return true;
    case 0x04:
      track.instrumentText = TextOf(data);
      return true;
    case 0x05:
      track.thirdText = TextOf(data);
      return true;
    case 0x10:
      track.values.assign(data.begin(), data.end());
      return true;
    case 0x11:
      // The first byte sets the string for the events that follow in this track; an empty payload
      // changes nothing.
      if (!data.empty()) string = data[0];
      return true;
    case 0x2F:
      // Marks the track as ended, which stops ReadTrack's loop even when bytes remain.
      track.ended = true;
      return true;
    case 0x51: {
      if (data.size() != 3) return true;
      const uint32_t us = BigEndian(data, 0, 3);
      if (us == 0) return true;  // no tempo; never divided by
      // Rounded: 666,667 microseconds a beat is 90 beats per minute, not 89.
      const int32_t bpm = static_cast<int32_t>(std::max<uint32_t>((60000000u + us / 2) / us, 1));
      // The first tempo becomes the track's tempo, and every tempo is also recorded.
      if (track.tempo == 0) track.tempo = bpm;
      if (!TakeRecord(recordBudget)) return false;
      track.metaRecords.push_back({MidiMetaRecord::kTempo, time, bpm, 0});
      return true;
    }
    case 0x58: {
      // Numerator and 2^dd; a numerator of 0 or a beat shorter than 1/64 is no signature.
      if (data.size() != 4 || data[0] == 0 || data[1] > 6) return true;
      const int32_t num = data[0];
      // The denominator is a power of two: data[1] = 3 gives 8.
      const int32_t den = 1 << data[1];
      // The first signature goes only into the track's fields, and later ones only into records.
      if (track.numerator < 0) {
        track.numerator = num;
        track.denominator = den;
      } else {
        if (!TakeRecord(recordBudget)) return false;
        track.metaRecords.push_back({MidiMetaRecord::kTimeSignature, time, num, den});
      }
      return true;
    }
    case 0x59: {
      if (data.size() != 2) return true;
      // The byte is signed, so 0xFD reads as -3, three flats.
      const int32_t sf = static_cast<int8_t>(data[0]);
      if (sf < -7 || sf > 7 || data[1] > 1) return true;
      // Unlike a time signature, the first key is both kept in the track's fields and recorded.
      if (!track.hasKey) {
        track.hasKey = true;
        track.keyAccidentals = sf;
        track.keyMinor = data[1];
      }
      if (!TakeRecord(recordBudget)) return false;
      track.metaRecords.push_back({MidiMetaRecord::kKeySignature, time, sf, data[1]});
      return true;
    }
    default:
      return true;  // other meta-events are passed over by their length
  }
}

size_t CIMidiDoc::RecordCount() const {
  size_t count = 0;
  // The total covers note records left after controllers were removed, plus meta records; the
  // document texts are not counted.
  for (const auto& t : tracks) count += t->notes.size() + t->metaRecords.size();
  return count;
}

bool CIMidiDoc::CheckTracksSelected() const {
  for (const auto& t : tracks) {
    // True as soon as one track marked for import has notes; otherwise the user is warned that
    // there is nothing to import.
    if (t != nullptr && t->mark == TrackInfo::kImport && t->HasNotes()) return true;
  }
  Prompts().ShowMessage(kNoData, MessageKind::kWarning, kNoDataCaption);
  return false;
}

}  // namespace vornel
