/*
 * Writes a zip archive entry by entry into a temporary output that replaces the destination only
 * when finishing succeeds. WriterState buffers bytes in memory and writes them at explicit file
 * offsets. Add writes a local header with provisional sizes, streams the source through a plain
 * copy or raw deflate while computing the CRC-32, then rewrites that header in place and keeps a
 * CentralRecord. Finish writes one central entry per record and the end record, then commits with
 * the old file's permissions. The exported functions check the handle, run the state's step and
 * record each code as the writer's last result through Done; CloseZip drops the state, so later
 * calls report the archive finished.
 */
#include "document/zip/ZipWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <vector>

#include "document/zip/ZipFormat.h"
#include "platform/io/FileIO.h"
#include "platform/text/AsciiCase.h"
#include "platform/text/TextConversion.h"

namespace vornel {

namespace {

using namespace zip;

constexpr uint16_t kVersionMadeBy = 0x0B17;
// Version 2.0 of the format, the level that deflated entries require; it is written in both the
// local and the central headers.
constexpr uint16_t kVersionNeeded = 20;
// How hard deflate looks for matches. Our documents are XML of long repeated runs (the
// definitions of each section, deep indentation): zlib's level 6 search with every match
// weighed against the next one (lazy evaluation up to the longest match) and a chain of 96
// keeps the entries within about 4 % of level 8's size at half its time (level 6 alone: 8 %).
constexpr int kDeflateLevel = 6;
// The fields are in the order deflateTune takes them, so WriteData passes them through in this
// order.
struct DeflateTuning {
  int goodLength, maxLazy, niceLength, maxChain;
};
constexpr DeflateTuning kDeflateTuning{8, 258, 258, 96};
// This is the largest value the 32-bit size and offset fields hold, and no ZIP64 records are
// written. A source, compressed data or offset past it makes the add fail.
constexpr uint64_t kMaxOffset = 0xFFFFFFFF;
// The end record counts entries in 16 bits. Add refuses any entry that would push the count past
// this, so Finish's 16-bit count stays whole.
constexpr size_t kMaxEntries = 0xFFFF;
// These are Unix mode bits, which FactsOf places in the upper half of the external attributes.
constexpr uint32_t kUnixFile = 0x8000, kUnixOwnerRead = 0x0100, kUnixOwnerWrite = 0x0080;
constexpr uint32_t kNotADiskFile = 0x80000000;

// Holds what one entry needs for both its local header and its central entry. The CRC and sizes
// are provisional until WriteData fills them, and localHeader is the offset where the local header
// starts.
struct CentralRecord {
  uint16_t flags = 0;
  uint16_t method = 0;
  uint32_t dosDateTime = 0;
  uint32_t crc = 0;
  uint32_t compressedSize = 0;
  uint32_t uncompressedSize = 0;
  uint32_t external = 0;
  uint32_t localHeader = 0;
  uint32_t modificationTime = 0;  // for the central "UT" field
  std::string name;
};

// Attributes and times of the file being added.
struct SourceFacts {
  int64_t size = -1;  // -1 when unknown (a pipe or a device)
  uint32_t external = kNotADiskFile;
  int64_t modificationTime = 0;
  int64_t accessTime = 0;
  int64_t creationTime = 0;
};

// A regular file gives its size, a Unix mode and its times; anything else gets an unknown size,
// kNotADiskFile and the current time for all three. Example: an owner-writable file gives mode
// 0x8000|0x0100|0x0080 = 0x8180 and external 0x81800000. Without the write bit it gives 0x81000000
// plus the read-only attribute.
SourceFacts FactsOf(int fd, const struct stat& info) {
  SourceFacts facts;
  if (!S_ISREG(info.st_mode)) {
    facts.modificationTime = facts.accessTime = facts.creationTime = std::time(nullptr);
    return facts;
  }
  facts.size = info.st_size;
  const bool readOnly = (info.st_mode & S_IWUSR) == 0;
  const uint32_t mode = kUnixFile | kUnixOwnerRead | (readOnly ? 0 : kUnixOwnerWrite);
  facts.external = (mode << 16) | (readOnly ? kZipAttrReadOnly : 0);
  facts.modificationTime = info.st_mtim.tv_sec;
  facts.accessTime = info.st_atim.tv_sec;
  // The modification time stands in for the creation time unless statx on the open descriptor
  // reports a birth time. The mask check confirms that the filesystem actually supplied one.
  facts.creationTime = info.st_mtim.tv_sec;
  struct statx extended {};
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &extended) == 0 && (extended.stx_mask & STATX_BTIME) != 0) {
    facts.creationTime = extended.stx_btime.tv_sec;
  }
  return facts;
}

// Names that show their files are compressed already are stored as they are.
bool IsCompressedName(std::string_view name) {
  static constexpr std::array<std::string_view, 8> kSuffixes = {".z",   ".zip", ".zoo", ".arc",
                                                                ".lzh", ".arj", ".gz",  ".tgz"};
  // Only the last suffix counts, and it is lowered first. "a.tar.GZ" gives ".gz" and is stored,
  // ".Z" matches ".z", and "notes" has no dot and is deflated.
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string suffix = AsciiLower(name.substr(dot));
  return std::find(kSuffixes.begin(), kSuffixes.end(), suffix) != kSuffixes.end();
}

// Decides whether the name needs the UTF-8 flag: any byte of 0x80 or above means it does.
bool IsPlainAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Output is appended to pending_ and written in chunks at flushed_, the file offset of pending_'s
// first byte. Written() is therefore the logical end of the archive even while bytes sit in
// memory.
class WriterState : public ZipState {
 public:
  bool Create(const std::string& path) {
    // An archive saved through a symbolic link replaces the file the link names; the link stays.
    path_ = FinalLinkTarget(path);
    struct stat info {};
    // A directory at the destination cannot be replaced by the output, so creation fails before
    // anything is made.
    if (::stat(path_.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return false;
    return output_.Create(path_);
  }
  ZipResult Add(std::string_view name, const std::string& sourcePath, const ZipEntryTimes* times);
  ZipResult Finish();

 private:
  bool Write(std::span<const uint8_t> bytes) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    // Flushes once the buffer reaches kChunkSize. Below that size the bytes only sit in memory and
    // the call cannot fail.
    return pending_.size() < kChunkSize || Flush();
  }
  bool Flush() {
    const bool ok = WriteAt(output_.fd(), flushed_, pending_);
    // flushed_ advances even when the write failed. Callers treat a false result as the end of the
    // entry and truncate back.
    flushed_ += pending_.size();
    pending_.clear();
    return ok;
  }
  uint64_t Written() const { return flushed_ + pending_.size(); }
  // Drops everything from `offset` on: a failed entry leaves nothing behind. When even that
  // fails the archive cannot be trusted and takes nothing more.
  void TruncateTo(uint64_t offset) {
    pending_.clear();
    // Success clears broken_ and failure sets it. Add and Finish refuse to go on with a broken
    // archive.
    broken_ = ::ftruncate(output_.fd(), static_cast<off_t>(offset)) != 0;
    flushed_ = offset;
  }
  bool WriteData(int source, uint16_t method, CentralRecord& record);
  RecordBuilder LocalHeader(const CentralRecord& record, uint32_t accessTime, uint32_t creationTime) const;

  TemporaryOutput output_;
  std::string path_;
  uint64_t flushed_ = 0;
  std::vector<uint8_t> pending_;
  std::vector<CentralRecord> records_;
  bool broken_ = false;
};

// The extra length of 17 is the 4-byte tag and size plus a 13-byte body: flag byte 7
// (modification, access and creation present) and three 4-byte times. The header's length depends
// only on the name, so the rewrite after the data is exactly as long as the provisional header.
RecordBuilder WriterState::LocalHeader(const CentralRecord& r, uint32_t accessTime, uint32_t creationTime) const {
  RecordBuilder header;
  header.U32(kLocalSignature).U16(kVersionNeeded).U16(r.flags).U16(r.method).U32(r.dosDateTime);
  header.U32(r.crc).U32(r.compressedSize).U32(r.uncompressedSize).U16(static_cast<uint32_t>(r.name.size())).U16(17);
  header.Text(r.name);
  header.U16(kExtendedTimeTag).U16(13).U8(7).U32(r.modificationTime).U32(accessTime).U32(creationTime);
  return header;
}

// Copies or deflates the source into the archive; fills in the CRC-32 and both sizes.
bool WriterState::WriteData(int source, uint16_t method, CentralRecord& record) {
  // The CRC starts from crc32's initial value. bytesRead counts source bytes, and produced counts
  // the bytes written for the entry.
  std::vector<uint8_t> input(kChunkSize);
  uLong crc = crc32(0, nullptr, 0);
  uint64_t bytesRead = 0;
  uint64_t produced = 0;

  if (method == kMethodStored) {
    for (;;) {
      const ssize_t n = ReadSome(source, input.data(), input.size());
      if (n < 0) return false;
      if (n == 0) break;
      crc = crc32(crc, input.data(), static_cast<uInt>(n));
      bytesRead += static_cast<uint64_t>(n);
      // The limit is checked after adding n, so a source over 4 GiB stops the entry instead of
      // wrapping the 32-bit size.
      if (bytesRead > kMaxOffset || !Write(std::span(input.data(), static_cast<size_t>(n)))) return false;
    }
    produced = bytesRead;
  } else {
    z_stream stream{};
    // Negative window bits give raw deflate with no zlib header or trailer, which is what zip
    // entries hold; memory level 8 is zlib's default.
    if (deflateInit2(&stream, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    // Ends the stream on every return below, whether it fails or not, so zlib's state is always
    // released.
    struct End {
      z_stream* s;
      ~End() { deflateEnd(s); }
    } end{&stream};
    const DeflateTuning& t = kDeflateTuning;
    if (deflateTune(&stream, t.goodLength, t.maxLazy, t.niceLength, t.maxChain) != Z_OK) return false;
    std::vector<uint8_t> output(kChunkSize);
    for (;;) {
      const ssize_t n = ReadSome(source, input.data(), input.size());
      if (n < 0) return false;
      // crc32 with a length of 0 leaves the CRC unchanged, so the final empty read does no harm.
      crc = crc32(crc, input.data(), static_cast<uInt>(n));
      bytesRead += static_cast<uint64_t>(n);
      if (bytesRead > kMaxOffset) return false;
      // The end of input is the read that returns 0, and only then is Z_FINISH passed.
      const int flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
      stream.next_in = input.data();
      stream.avail_in = static_cast<uInt>(n);
      int status;
      do {
        stream.next_out = output.data();
        stream.avail_out = static_cast<uInt>(output.size());
        status = deflate(&stream, flush);
        if (status == Z_STREAM_ERROR) return false;
        const size_t have = output.size() - stream.avail_out;
        produced += have;
        if (produced > kMaxOffset || !Write(std::span(output.data(), have))) return false;
      } while (stream.avail_out == 0);
      if (flush == Z_FINISH) {
        // After Z_FINISH, any status other than Z_STREAM_END means the stream is incomplete, and
        // the entry fails.
        if (status != Z_STREAM_END) return false;
        break;
      }
    }
  }
  record.crc = static_cast<uint32_t>(crc);
  record.uncompressedSize = static_cast<uint32_t>(bytesRead);
  record.compressedSize = static_cast<uint32_t>(produced);
  return true;
}

ZipResult WriterState::Add(std::string_view name, const std::string& sourcePath, const ZipEntryTimes* times) {
  if (name.empty() || name.size() > kZipMaxNameBytes) return kZipBadArguments;
  // At most kMaxEntries entries are kept, which matches the 16-bit counts in the end record.
  if (broken_ || records_.size() >= kMaxEntries) return kZipCopyFailed;
  CentralRecord record;
  record.name = std::string(name);
  // Backslashes become slashes before the method is chosen, so "dir\a.gz" and "dir/a.gz" behave
  // alike.
  std::replace(record.name.begin(), record.name.end(), '\\', '/');
  record.method = IsCompressedName(record.name) ? kMethodStored : kMethodDeflated;

  FileDescriptor source(::open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (!source.valid() || ::fstat(source.get(), &info) != 0 || S_ISDIR(info.st_mode)) return kZipNotOpened;
  const SourceFacts facts = FactsOf(source.get(), info);
  // The current end of the archive is where this entry's local header starts, and it must fit the
  // 32-bit offset field.
  const uint64_t localHeader = Written();
  if (facts.size > static_cast<int64_t>(kMaxOffset) || localHeader > kMaxOffset) return kZipCopyFailed;

  record.flags = kFlagDataDescriptor | (IsPlainAscii(record.name) ? 0 : kFlagUtf8Name);
  // Given times replace all three of the source's times. Otherwise the DOS stamp comes from the
  // modification time, taken in local time.
  const ZipEntryTimes stamp = times != nullptr ? *times : ZipEntryTimesAt(facts.modificationTime);
  record.dosDateTime = stamp.dosDateTime;
  record.modificationTime = ExtraFieldTime(stamp.unixTime);
  const uint32_t accessTime = ExtraFieldTime(times != nullptr ? times->unixTime : facts.accessTime);
  const uint32_t creationTime = ExtraFieldTime(times != nullptr ? times->unixTime : facts.creationTime);
  // An unknown size goes in as 0. A deflated entry's compressed size stays 0 until WriteData
  // reports it, while a stored entry's equals its size.
  const uint32_t announced = facts.size < 0 ? 0 : static_cast<uint32_t>(facts.size);
  record.compressedSize = record.method == kMethodStored ? announced : 0;
  record.uncompressedSize = announced;
  record.external = facts.external;
  record.localHeader = static_cast<uint32_t>(localHeader);

  // The header goes out first with provisional values and is rewritten once the data is in.
  bool ok =
      Write(LocalHeader(record, accessTime, creationTime).Bytes()) && WriteData(source.get(), record.method, record);
  // The final header and the central entry both go out without the data descriptor flag. No
  // descriptor follows the data, and the sizes are in the headers.
  record.flags &= static_cast<uint16_t>(~kFlagDataDescriptor);
  // The flush comes first so the header overwrite goes straight to the file. The end of the entry
  // must then still fit a 32-bit offset.
  ok = ok && Flush() && Written() <= kMaxOffset &&
       WriteAt(output_.fd(), localHeader, LocalHeader(record, accessTime, creationTime).Bytes());
  if (!ok) {
    // Cutting back to the header's offset drops the partial entry. records_ is untouched, so the
    // archive stays whole up to the previous entry.
    TruncateTo(localHeader);
    return kZipCopyFailed;
  }
  records_.push_back(std::move(record));
  return kZipOk;
}

ZipResult WriterState::Finish() {
  // Every entry ended at or below kMaxOffset, so the directory offset fits the 32-bit field.
  const uint64_t directoryStart = Written();
  bool ok = !broken_;
  for (const auto& r : records_) {
    RecordBuilder header;
    header.U32(kCentralSignature).U16(kVersionMadeBy).U16(kVersionNeeded).U16(r.flags).U16(r.method);
    header.U32(r.dosDateTime).U32(r.crc).U32(r.compressedSize).U32(r.uncompressedSize);
    // The extra length of 9 is the 4-byte tag and size plus 5 bytes: the same flag byte 7 as the
    // local header, but only the modification time, as the central UT field carries. The comment
    // length, start disk and internal attributes are 0.
    header.U16(static_cast<uint32_t>(r.name.size())).U16(9).U16(0).U16(0).U16(0).U32(r.external).U32(r.localHeader);
    header.Text(r.name).U16(kExtendedTimeTag).U16(5).U8(7).U32(r.modificationTime);
    ok = ok && Write(header.Bytes());
  }
  const uint32_t entries = static_cast<uint32_t>(records_.size());
  RecordBuilder end;
  // The archive has a single disk: both disk numbers are 0 and the entry count is written twice,
  // for this disk and in total. The trailing 0 is the comment length.
  end.U32(kEndSignature).U16(0).U16(0).U16(entries).U16(entries);
  end.U32(static_cast<uint32_t>(Written() - directoryStart)).U32(static_cast<uint32_t>(directoryStart)).U16(0);
  ok = ok && Write(end.Bytes()) && Flush();
  // Keep the permissions of an archive being replaced, or the usual ones for a new file.
  struct stat old {};
  // path_ is the link target chosen in Create, so the mode is the replaced file's, not the link's.
  // 07777 keeps the permission, setuid, setgid and sticky bits.
  const unsigned mode = ::stat(path_.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  // Skipped when anything failed, which leaves the destination as it was.
  ok = ok && output_.Commit(mode, true);
  return ok ? kZipOk : kZipCopyFailed;
}

// Records the code as the writer's last result and passes it on, so each exported call can return
// through it.
ZipResult Done(ZipResult code) {
  SetWriterResult(static_cast<int32_t>(code));
  return code;
}

}  // namespace

ZipHandlePtr CreateZip(const std::string& path) {
  auto state = std::make_unique<WriterState>();
  if (!state->Create(path)) {
    Done(kZipNotOpened);
    return nullptr;
  }
  Done(kZipOk);
  return std::make_unique<ZipHandle>(ZipKind::kWriter, std::move(state));
}

ZipEntryTimes ZipEntryTimesAt(int64_t unixTime) {
  const std::time_t moment = static_cast<std::time_t>(unixTime);
  std::tm local{};
  // localtime_r converts in the local time zone and is reentrant.
  localtime_r(&moment, &local);
  return {DosDateTime(local), unixTime};
}

ZipResult ZipAdd(ZipHandle* handle, std::string_view name, const std::string& sourcePath, const ZipEntryTimes* times) {
  if (handle == nullptr) return Done(kZipBadArguments);
  if (handle->kind != ZipKind::kWriter) return Done(kZipWrongKind);
  // A name that is not UTF-8 returns directly, leaving the last result as it was.
  if (!IsValidUtf8(name)) return kZipBadArguments;
  // A null state marks a handle that CloseZip has already finished.
  if (handle->state == nullptr) return Done(kZipFinished);
  return Done(static_cast<WriterState*>(handle->state.get())->Add(name, sourcePath, times));
}

ZipResult CloseZip(ZipHandle* handle) {
  if (handle == nullptr) return Done(kZipBadArguments);
  if (handle->kind != ZipKind::kWriter) return Done(kZipWrongKind);
  if (handle->state == nullptr) return Done(kZipFinished);
  const ZipResult result = static_cast<WriterState*>(handle->state.get())->Finish();
  // The state is dropped whatever Finish returned, so a failed close cannot be retried and later
  // calls get kZipFinished.
  handle->state.reset();
  return Done(result);
}

}  // namespace vornel
