/*
 * Reads and writes whole files through POSIX descriptors. Every open for reading starts in
 * OpenWithoutWaiting, so a named pipe cannot stall the caller; OpenRegular then checks the file's
 * type and size limit before ReadWhole fills a byte vector or string, or before the descriptor is
 * made blocking again and wrapped in a FILE. Writing goes through AtomicFile: Open creates a noted
 * temporary for the final link target, Write appends to it, and Commit syncs, closes and renames
 * it over the target, so the target holds either its old or its new contents. Failures after the
 * temporary exists remove it and report through the optional error string.
 */
#include "platform/io/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/io/TemporaryFiles.h"

namespace vornel {

namespace {

// Without O_NONBLOCK, opening a named pipe would wait for a writer that may never come; the
// flag changes nothing for the regular files that are read. The descriptor with its status, or
// -1 when the file cannot be opened.
int OpenWithoutWaiting(const std::string& path, struct stat& info) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  // fstat on the open descriptor, not stat on the path, so the status describes the very file that
  // was opened even if the path changes meanwhile.
  if (::fstat(fd, &info) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// A regular file of at most `maxBytes` opened for reading, or -1 with `error` (when given)
// saying why not.
int OpenRegular(const std::string& path, size_t maxBytes, struct stat& info, std::string* error) {
  const auto refuse = [&](std::string why) {
    if (error != nullptr) *error = std::move(why);
    return -1;
  };
  const int fd = OpenWithoutWaiting(path, info);
  if (fd < 0) return refuse(std::strerror(errno));
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return refuse(S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "Not a regular file");
  }
  // A 2048-byte file with maxBytes 1024 is refused, and the message names both numbers.
  if (static_cast<size_t>(info.st_size) > maxBytes) {
    ::close(fd);
    return refuse(std::string(std::strerror(EFBIG)) + ": " + std::to_string(info.st_size) + " bytes, more than the " +
                  std::to_string(maxBytes) + " bytes it may have");
  }
  return fd;
}

}  // namespace

namespace {

// The whole of a regular file of at most `maxBytes` into a container of bytes or characters.
template <typename Container>
std::optional<Container> ReadWhole(const std::string& path, size_t maxBytes, std::string* error) {
  struct stat info {};
  const int fd = OpenRegular(path, maxBytes, info, error);
  if (fd < 0) return std::nullopt;
  // The buffer is sized from fstat up front. A file that shrinks before the read ends at n == 0
  // and is cut back to what arrived; bytes added after fstat are not read.
  Container bytes(static_cast<size_t>(info.st_size), 0);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted read is simply retried.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int failure = errno;
      ::close(fd);
      if (error != nullptr) *error = std::strerror(failure);
      return std::nullopt;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  bytes.resize(done);
  return bytes;
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path, size_t maxBytes, std::string* error) {
  return ReadWhole<std::vector<uint8_t>>(path, maxBytes, error);
}

std::optional<std::string> ReadFileText(const std::string& path, size_t maxBytes, std::string* error) {
  return ReadWhole<std::string>(path, maxBytes, error);
}

std::FILE* OpenRegularFileForReading(const std::string& path, size_t maxBytes, std::string* error) {
  struct stat info {};
  const int fd = OpenRegular(path, maxBytes, info, error);
  if (fd < 0) return nullptr;
  // Clearing the status flags drops O_NONBLOCK so stdio reads block normally; O_CLOEXEC is a
  // descriptor flag and is not touched. On failure errno comes from fcntl or fdopen.
  std::FILE* file = ::fcntl(fd, F_SETFL, 0) == 0 ? ::fdopen(fd, "rb") : nullptr;
  if (file == nullptr) {
    if (error != nullptr) *error = std::strerror(errno);
    ::close(fd);
  }
  return file;
}

std::FILE* OpenFileForReading(const std::string& path) {
  struct stat info {};
  const int fd = OpenWithoutWaiting(path, info);
  if (fd < 0) return nullptr;
  // Reads block as usual once the file is known not to be a pipe or a device.
  if ((!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) || ::fcntl(fd, F_SETFL, 0) != 0) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) ::close(fd);
  return file;
}

namespace {

// Always returns false, so callers can return it directly; it reads errno at the moment of the
// call.
bool Fail(std::string* error, const char* what) {
  if (error != nullptr) *error = std::string(what) + ": " + std::strerror(errno);
  return false;
}

}  // namespace

std::string FinalLinkTarget(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path current(path);
  // At most 40 links are followed, so a loop of links ends; past that the path as given is
  // returned. A relative target resolves against the link's folder: /a/l pointing to ../b becomes
  // /a/../b.
  for (int step = 0; step < 40; ++step) {
    std::error_code error;
    // A path that is not a link, or that cannot be examined, is its own end.
    if (!fs::is_symlink(fs::symlink_status(current, error)) || error) return current.string();
    const fs::path target = fs::read_symlink(current, error);
    if (error) return current.string();
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  return path;
}

bool IsReadOnlyFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // True when nobody has a write bit, or when this process may not write. A missing path or a
  // directory counts as not read-only.
  return (info.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Discard() {
  if (fd_ >= 0) {
    // errno is kept across the close and unlink, so after a failed call it still names the first
    // failure.
    const int saved = errno;
    ::close(fd_);
    ::unlink(temp_.c_str());
    ForgetTemporaryFile(temp_);
    errno = saved;
  }
  fd_ = -1;
}

bool AtomicFile::Open(const std::string& path, std::string* error) {
  // Drops any temporary left from an earlier Open, so one AtomicFile can be opened again.
  Discard();
  // Resolving links first makes the rename replace the file a link points to rather than the link
  // itself; the temporary is then patterned on that target.
  path_ = FinalLinkTarget(path);
  temp_ = TemporaryPatternBeside(path_);
  fd_ = CreateNotedTemporary(temp_);
  if (fd_ < 0) return Fail(error, "cannot create a temporary file");
  return true;
}

bool AtomicFile::Write(std::span<const uint8_t> bytes, std::string* error) {
  if (fd_ < 0) {
    errno = EBADF;
    return Fail(error, "cannot write");
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as a failure too, so the loop cannot spin. The partial
    // temporary is removed, and the object must be opened again.
    if (n <= 0) {
      const bool failed = Fail(error, "cannot write");
      Discard();
      return failed;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool AtomicFile::Write(std::string_view text, std::string* error) {
  return Write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}

bool AtomicFile::Commit(std::string* error) {
  if (fd_ < 0) {
    errno = EBADF;
    return Fail(error, "cannot write");
  }
  // Keep the permissions of the file being replaced, or the usual ones for a new file.
  struct stat old {};
  // The permission bits, setuid, setgid and sticky included, come from the file being replaced; a
  // new file gets 0644.
  const mode_t mode = ::stat(path_.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  ::fchmod(fd_, mode);
  const int fd = fd_;
  // fd_ is cleared before the sync and close, so neither Discard nor the destructor closes the
  // descriptor a second time, whatever follows.
  fd_ = -1;
  const bool synced = ::fsync(fd) == 0;
  // The sync's errno is saved because close may overwrite it; when the sync failed, that is the
  // error reported.
  const int syncError = errno;
  const bool closed = ::close(fd) == 0;
  if (!synced || !closed) {
    if (!synced) errno = syncError;
    const bool failed = Fail(error, "cannot write");
    ::unlink(temp_.c_str());
    ForgetTemporaryFile(temp_);
    return failed;
  }
  if (::rename(temp_.c_str(), path_.c_str()) != 0) {
    const bool failed = Fail(error, "cannot replace the file");
    ::unlink(temp_.c_str());
    ForgetTemporaryFile(temp_);
    return failed;
  }
  // After the rename the temporary's name no longer exists, so it is only forgotten.
  ForgetTemporaryFile(temp_);
  return true;
}

bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes, std::string* error) {
  AtomicFile file;
  // Stops at the first failure; the AtomicFile destructor discards any temporary still left.
  return file.Open(path, error) && file.Write(bytes, error) && file.Commit(error);
}

bool WriteFileAtomically(const std::string& path, std::string_view text, std::string* error) {
  return WriteFileAtomically(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}

}  // namespace vornel
