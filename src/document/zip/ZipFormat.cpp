/*
 * Low-level helpers shared by the zip reader and writer. They keep a last-result code for each
 * half, on each thread, and convert between Unix times and the DOS and extended-field time
 * formats. They also do positioned reads and writes that retry on EINTR, own a file descriptor,
 * and provide a temporary output. A TemporaryOutput is used in order: Create beside the target,
 * write through its descriptor, then Commit, which renames it onto the target, or Discard.
 */
#include "document/zip/ZipFormat.h"

#include "platform/io/TemporaryFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vornel {

namespace {

// Thread-local, so each thread's ZipReaderLastResult and ZipWriterLastResult report only
// operations made on that thread.
thread_local int32_t readerResult = 0;
thread_local int32_t writerResult = 0;

}  // namespace

int32_t ZipReaderLastResult() { return readerResult; }
int32_t ZipWriterLastResult() { return writerResult; }

namespace zip {

void SetReaderResult(int32_t result) { readerResult = result; }
void SetWriterResult(int32_t result) { writerResult = result; }

// The date goes in the high 16 bits (years since 1980, month 1–12, day) and the time in the low 16
// bits (hour, minute, seconds halved). Years outside 1980–2107 move to the first or last day of
// that range, keeping the time of day. For example, 2024-03-05 14:30:41 gives date 22629 and time
// 29652.
uint32_t DosDateTime(std::tm local) {
  int year = local.tm_year + 1900;
  if (year < 1980) {
    year = 1980;
    local.tm_mon = 0;
    local.tm_mday = 1;
  } else if (year > 2107) {
    year = 2107;
    local.tm_mon = 11;
    local.tm_mday = 31;
  }
  const uint32_t date = static_cast<uint32_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  // A leap second (60) is capped to 59 first, so the halved seconds stay within their five bits.
  const uint32_t time =
      static_cast<uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) | (std::min(local.tm_sec, 59) / 2));
  return (date << 16) | time;
}

// The inverse of DosDateTime, read as local time; tm_isdst -1 lets mktime decide daylight saving.
// Seconds always come back even.
int64_t UnixTimeFromDos(uint16_t date, uint16_t time) {
  std::tm local{};
  local.tm_year = (date >> 9) + 80;
  local.tm_mon = ((date >> 5) & 0x0F) - 1;
  local.tm_mday = date & 0x1F;
  local.tm_hour = time >> 11;
  local.tm_min = (time >> 5) & 0x3F;
  local.tm_sec = (time & 0x1F) * 2;
  local.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&local));
}

// Gives 0 when localtime_r fails. Times whose local year lies outside 1970–2037 move to 1 January
// 1970 or 31 December 2037, keeping the time of day, before the clamp into 32 bits.
uint32_t ExtraFieldTime(int64_t unixTime) {
  const std::time_t t = static_cast<std::time_t>(unixTime);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return 0;
  const int year = local.tm_year + 1900;
  if (year < 1970 || year > 2037) {
    local.tm_year = year < 1970 ? 70 : 137;
    local.tm_mon = year < 1970 ? 0 : 11;
    local.tm_mday = year < 1970 ? 1 : 31;
    local.tm_isdst = -1;
    unixTime = static_cast<int64_t>(std::mktime(&local));
  }
  // East of Greenwich the first hours of 1970 lie before the epoch.
  return static_cast<uint32_t>(std::clamp<int64_t>(unixTime, 0, INT32_MAX));
}

// Closes any descriptor already held before taking the new one, so ownership passes without a
// leak.
void FileDescriptor::Reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

// The descriptor is forgotten even when close fails, so it is never closed twice.
bool FileDescriptor::Close() {
  if (fd_ < 0) return true;
  const int result = ::close(fd_);
  fd_ = -1;
  return result == 0;
}

// Loops until every byte is read. A short read or end of file (0) before that gives false. pread
// leaves the descriptor's offset alone.
bool ReadAt(int fd, uint64_t offset, void* data, size_t size) {
  auto* out = static_cast<uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::pread(fd, out, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    out += n;
    offset += static_cast<uint64_t>(n);
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Unlike ReadAt, a single read: it may return fewer bytes, 0 at end of file, or -1 with errno.
ssize_t ReadSome(int fd, void* data, size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, data, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

// Writes every byte at its offset, continuing after short writes; a write of 0 or an error gives
// false.
bool WriteAt(int fd, uint64_t offset, std::span<const uint8_t> data) {
  while (!data.empty()) {
    const ssize_t n = ::pwrite(fd, data.data(), data.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data = data.subspan(static_cast<size_t>(n));
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

// Any earlier temporary is dropped first. The new file is named from a pattern beside the target,
// so Commit's rename can move it onto the target.
bool TemporaryOutput::Create(const std::string& target) {
  Discard();
  std::string name = TemporaryPatternBeside(target);
  const int fd = CreateNotedTemporary(name, O_CLOEXEC);
  if (fd < 0) return false;
  fd_.Reset(fd);
  target_ = target;
  temporary_ = std::move(name);
  return true;
}

bool TemporaryOutput::Commit(unsigned mode, bool sync) {
  if (!fd_.valid()) return false;
  // Each later step runs even when an earlier one failed (close is always attempted). Only then
  // does the rename happen.
  bool ok = ::fchmod(fd_.get(), static_cast<mode_t>(mode)) == 0;
  if (sync) ok = ::fsync(fd_.get()) == 0 && ok;
  ok = fd_.Close() && ok;
  if (ok) ok = ::rename(temporary_.c_str(), target_.c_str()) == 0;
  // On any failure the temporary is removed and the target is left as it was.
  if (!ok) {
    Discard();
    return false;
  }
  // Once renamed, the file is the target, so it is no longer tracked as a temporary.
  ForgetTemporaryFile(temporary_);
  temporary_.clear();
  return true;
}

// With no temporary held, this only resets the descriptor.
void TemporaryOutput::Discard() {
  fd_.Reset();
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    ForgetTemporaryFile(temporary_);
  }
  temporary_.clear();
}

}  // namespace zip
}  // namespace vornel
