/*
 * Keeps recovery copies of open documents in a folder named after the current process number under
 * a base folder, and finds or removes the folders that earlier runs left behind once their process
 * is gone. SaveCopy writes a two-line note (document path, then title) and then the XML copy, both
 * under the same numeric stem. Leftovers pairs each note with its copy and skips any pair that is
 * incomplete. The file also starts the temporary-file journal in the XDG state folder and clears
 * what ended runs left there and in the system temporary folder.
 */
#include "shell/app/AutoSave.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "document/CVornelTabDoc.h"
#include "platform/io/FileIO.h"
#include "platform/io/TemporaryFiles.h"
#include "shell/app/XdgFolders.h"
#include "shell/files/PathHelpers.h"

namespace vornel {

namespace fs = std::filesystem;

namespace {

// The process number a run folder is named after; 0 when the name is not one.
pid_t RunOfFolder(const std::string& name) {
  long value = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
  // The whole name must parse and be positive: "4711" gives 4711, while "4711.old", "abc" and "0"
  // all give 0.
  if (error != std::errc() || end != name.data() + name.size() || value <= 0) return 0;
  return static_cast<pid_t>(value);
}

// The runs whose folders are left and whose process is gone.
std::vector<fs::path> EndedRuns(const std::string& base) {
  std::vector<fs::path> runs;
  std::error_code ec;
  // Iteration errors end the loop quietly, so an unreadable or absent base folder yields no runs.
  for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_directory(typeError)) continue;
    const pid_t pid = RunOfFolder(it->path().filename().string());
    // This process's own folder is never counted as ended, even though its number parses.
    if (pid != 0 && pid != ::getpid() && !ProcessAlive(pid)) runs.push_back(it->path());
  }
  // Sorting compares paths as text, so run "100" comes before run "99"; the order is fixed, not by
  // age.
  std::sort(runs.begin(), runs.end());
  return runs;
}

}  // namespace

AutoSaveStore::AutoSaveStore(std::string baseFolder)
    : baseFolder_(WithTrailingSeparator(baseFolder)),
      runFolder_(baseFolder_ + std::to_string(::getpid()) + "/") {}

bool AutoSaveStore::SaveCopy(CVornelTabDoc& doc, int key) {
  std::error_code ec;
  // Errors are ignored here; a folder that could not be made shows up as a failed write below.
  fs::create_directories(runFolder_, ec);
  const std::string stem = runFolder_ + std::to_string(key);
  // The note first: a copy is only ever found beside the note that says where it belongs.
  const std::string note = doc.GetPathName() + "\n" + doc.GetTitle() + "\n";
  // The && stops at a failed note, so no copy is ever written without its note.
  return WriteFileAtomically(stem + ".path", note) && doc.SaveXmlText(stem + ".btxml");
}

void AutoSaveStore::RemoveCopy(int key) {
  const std::string stem = runFolder_ + std::to_string(key);
  ::unlink((stem + ".btxml").c_str());
  ::unlink((stem + ".path").c_str());
}

void AutoSaveStore::RemoveAll() {
  std::error_code ec;
  fs::remove_all(runFolder_, ec);
}

std::vector<RecoveryCopy> AutoSaveStore::Leftovers() const {
  std::vector<RecoveryCopy> copies;
  for (const fs::path& run : EndedRuns(baseFolder_)) {
    std::error_code ec;
    std::vector<fs::path> notes;
    for (fs::directory_iterator it(run, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->path().extension() == ".path") notes.push_back(it->path());
    }
    // Notes are sorted as text, so key "10" is read before key "2".
    std::sort(notes.begin(), notes.end());
    for (const fs::path& notePath : notes) {
      const fs::path copy = fs::path(notePath).replace_extension(".btxml");
      const auto note = ReadFileBytes(notePath.string(), 64 * 1024);
      // A note whose XML copy is missing (for example, a run killed between the two writes) is
      // skipped.
      if (!note || !fs::is_regular_file(copy, ec)) continue;
      const std::string text(note->begin(), note->end());
      const size_t first = text.find('\n');
      const size_t second = first == std::string::npos ? std::string::npos : text.find('\n', first + 1);
      if (second == std::string::npos) continue;
      // For the note "/home/a.btx\nSong\n", first is 11 and second is 16, giving path
      // "/home/a.btx" and title "Song"; a never-saved document gives "\nUntitled\n" and an empty
      // path.
      copies.push_back({copy.string(), text.substr(0, first), text.substr(first + 1, second - first - 1)});
    }
  }
  return copies;
}

void AutoSaveStore::DiscardLeftovers() const {
  for (const fs::path& run : EndedRuns(baseFolder_)) {
    std::error_code ec;
    // Each ended run's whole folder goes, notes and copies alike; errors are ignored.
    fs::remove_all(run, ec);
  }
}

namespace {

std::string JournalFolder() { return XdgStateHome() + "vornel/temporary/"; }

}  // namespace

size_t RemoveLeftoversOfEndedRuns() {
  std::error_code error;
  // If the temporary folder cannot be found, the error is dropped and an empty path is passed.
  return RemoveLeftoverTemporaries(JournalFolder(), fs::temp_directory_path(error).string());
}

size_t StartTemporaryJournal(bool removeLeftovers) {
  // The leftovers are removed before this run's journal is set, so the removal does not see this
  // run's own entries.
  const size_t removed = removeLeftovers ? RemoveLeftoversOfEndedRuns() : 0;
  SetTemporaryJournal(JournalFolder());
  return removed;
}

}  // namespace vornel
