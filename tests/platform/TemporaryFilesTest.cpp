#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/io/FileIO.h"
#include "platform/io/TemporaryFiles.h"
#include "support/Bytes.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A save or a bundle open killed midway leaves its temporary file beside the document and its
// private folder in the temporary folder. The next run removes both once their process is
// gone, and nothing of a process that still runs, nor anything that only looks like ours.
TEST(TemporaryFiles, WhatAProcessThatIsGoneLeftIsRemoved) {
  TempDir dir;
  const std::string journal = dir.File("journal");
  const std::string temporary = dir.File("tmp");
  fs::create_directories(dir.File("documents"));
  fs::create_directories(temporary);
  const pid_t child = fork();
  if (child == 0) {
    ::setenv("TMPDIR", temporary.c_str(), 1);
    SetTemporaryJournal(journal);
    AtomicFile file;
    const bool opened = file.Open(dir.File("documents/Song.btxml"));
    const bool folder = !MakeTemporaryFolder().empty();
    _exit(opened && folder ? 0 : 1);  // killed midway: nothing is cleaned up
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  const std::string owner = "vornel-" + std::to_string(child) + "-";
  ASSERT_EQ(Names(dir.File("documents")).size(), 1u);
  EXPECT_TRUE(Names(dir.File("documents"))[0].starts_with("Song.btxml." + owner));
  ASSERT_EQ(Names(temporary).size(), 1u);
  EXPECT_TRUE(Names(temporary)[0].starts_with(owner));

  // What this process has, and a file named like ours that no note names, stay.
  SetTemporaryJournal(journal);
  AtomicFile mine;
  ASSERT_TRUE(mine.Open(dir.File("documents/Mine.btxml")));
  testing::WriteText(dir.File("documents/Other.btxml." + owner + "abcdef"), "not noted");
  fs::create_directories(temporary + "/vornel-" + std::to_string(::getpid()) + "-abcdef");

  EXPECT_EQ(RemoveLeftoverTemporaries(journal, temporary), 2u);
  const std::vector<std::string> documents = Names(dir.File("documents"));
  ASSERT_EQ(documents.size(), 2u);
  EXPECT_TRUE(documents[0].starts_with("Mine.btxml.vornel-" + std::to_string(::getpid()) + "-"));
  EXPECT_EQ(documents[1], "Other.btxml." + owner + "abcdef");
  EXPECT_EQ(Names(temporary), std::vector<std::string>{"vornel-" + std::to_string(::getpid()) + "-abcdef"});
  EXPECT_EQ(Names(journal).size(), 1u);  // the note of this process's file

  ASSERT_TRUE(mine.Write(std::string_view("text")));
  ASSERT_TRUE(mine.Commit());
  EXPECT_TRUE(Names(journal).empty());  // a file put in place is forgotten
  SetTemporaryJournal({});
}

// A save killed midway in a run started from the document's folder, named relative to it: a
// start from any other folder removes what it left. A note whose file stays (a name that is
// not absolute and not found from here, a folder that may not be written) is kept for a
// later start.
TEST(TemporaryFiles, LeftoversAreFoundFromAnyFolderAndNotesOfWhatStaysAreKept) {
  TempDir dir;
  const std::string journal = dir.File("journal");
  fs::create_directories(dir.File("documents"));
  fs::create_directories(dir.File("locked"));
  const pid_t child = fork();
  if (child == 0) {
    SetTemporaryJournal(journal);
    AtomicFile relative;
    AtomicFile locked;
    const bool opened = ::chdir(dir.File("documents").c_str()) == 0 && relative.Open("Song.btxml") &&
                        locked.Open(dir.File("locked/Piece.btxml"));
    _exit(opened ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ASSERT_EQ(Names(dir.File("documents")).size(), 1u);
  ASSERT_EQ(Names(journal).size(), 2u);
  // An older note that named its file relative to a folder of its own.
  const std::string owner = "vornel-" + std::to_string(child) + "-";
  testing::WriteText(journal + "/" + std::to_string(child) + "-99", "elsewhere/Old.btxml." + owner + "abcdef");
  const bool asRoot = ::geteuid() == 0;  // the superuser writes into any folder
  if (!asRoot) fs::permissions(dir.File("locked"), fs::perms::owner_write, fs::perm_options::remove);

  EXPECT_EQ(RemoveLeftoverTemporaries(journal, dir.File("no-temporaries")), asRoot ? 2u : 1u);
  fs::permissions(dir.File("locked"), fs::perms::owner_all, fs::perm_options::add);
  EXPECT_TRUE(Names(dir.File("documents")).empty());
  EXPECT_EQ(Names(dir.File("locked")).size(), asRoot ? 0u : 1u);
  EXPECT_EQ(Names(journal).size(), asRoot ? 1u : 2u);  // the notes of the files that stay

  // Once the folder may be written again, the next start removes the file and its note.
  EXPECT_EQ(RemoveLeftoverTemporaries(journal, dir.File("no-temporaries")), asRoot ? 0u : 1u);
  EXPECT_TRUE(Names(dir.File("locked")).empty());
  EXPECT_EQ(Names(journal), std::vector<std::string>{std::to_string(child) + "-99"});
}

// A save killed at any of its writes: the file-size limit kills the process (SIGXFSZ) at the
// write that would make some file pass `limit` bytes, the journal's note of the temporary file
// first, then the temporary file itself. Whatever the limit, the document stays as it was, and
// the next start leaves nothing beside it and no note.
TEST(TemporaryFiles, ASaveKilledAtAnyWriteLeavesNothingAfterTheNextStart) {
  const std::string saved(20000, 'n');
  for (const rlim_t limit : {rlim_t{0}, rlim_t{1}, rlim_t{8}, rlim_t{40}, rlim_t{4096}, rlim_t{19999}}) {
    SCOPED_TRACE(limit);
    TempDir dir;
    const std::string journal = dir.File("journal");
    fs::create_directories(dir.File("documents"));
    const std::string document = dir.File("documents/Song.btxml");
    testing::WriteText(document, "the original");
    const pid_t child = fork();
    if (child == 0) {
      SetTemporaryJournal(journal);
      ::signal(SIGXFSZ, SIG_DFL);
      const rlimit none{0, 0};
      const rlimit cut{limit, limit};
      ::setrlimit(RLIMIT_CORE, &none);
      ::setrlimit(RLIMIT_FSIZE, &cut);
      _exit(WriteFileAtomically(document, saved) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(testing::ReadText(document), "the original");
    RemoveLeftoverTemporaries(journal, dir.File("no-temporaries"));
    EXPECT_EQ(Names(dir.File("documents")), std::vector<std::string>{"Song.btxml"});
    EXPECT_TRUE(!fs::exists(journal) || Names(journal).empty());
  }
}

}  // namespace
}  // namespace vornel
