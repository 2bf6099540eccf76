#pragma once
// The temporary files and folders of this system carry the number of the process that made
// them, so that a later run can tell what a process killed midway left behind from what a
// running one is still writing. A temporary file made beside its target (a document being
// saved, in any folder) is also noted in the journal of its process while it exists, so that
// it can be found again.

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace vornel {

// The mkstemp pattern of a temporary file beside `target`: "<target>.vornel-<pid>-XXXXXX".
std::string TemporaryPatternBeside(const std::string& target);

// Makes a new private folder "vornel-<pid>-XXXXXX" in the system's temporary folder; its path,
// or empty when it cannot be made (`error`, when given, says why).
std::string MakeTemporaryFolder(std::string* error = nullptr);

// The folder of the journal (a note per temporary file, named "<pid>-<n>", holding the file's
// absolute path); the editor and the tool set it at start-up. Without one nothing is noted.
void SetTemporaryJournal(const std::string& folder);
// Notes the temporary file at `path`, about to be made; forgets it once it is renamed or
// removed.
void NoteTemporaryFile(const std::string& path);
void ForgetTemporaryFile(const std::string& path);

// Makes a new file of a mkstemp pattern (`pattern`'s last six characters "XXXXXX" are replaced
// by its name) with the flags `flags` added to O_RDWR | O_CREAT | O_EXCL, noted in the journal
// before it exists: a process killed at any point, the note's own writing included, leaves
// either no file or a note that names it. Returns the open descriptor, or -1 (with errno) when
// no file could be made, and then nothing stays noted.
int CreateNotedTemporary(std::string& pattern, int flags = 0);

// Whether a process of that number runs (one of another user counts as running).
bool ProcessAlive(pid_t pid);

// Removes what processes that are gone left behind: the temporary files their notes in
// `journalFolder` name (each only when its name says that process made it) and the folders
// "vornel-<pid>-*" in `temporaryFolder`. The note of a file that could not be removed is kept
// for a later start. Returns how many files and folders were removed.
size_t RemoveLeftoverTemporaries(const std::string& journalFolder, const std::string& temporaryFolder);

}  // namespace vornel
