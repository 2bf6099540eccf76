#pragma once
// The corpus: public files written by other programs, read by tests in place. A developer's
// checkout without it skips the tests that read it; a run that sets VORNEL_REQUIRE_CORPUS (CI
// does) fails them instead, so that a test counted as passed has run.
//
//   VORNEL_CORPUS_OR_SKIP(path);  // at the top of a test body, before the file is read
//
// Every path into the corpus starts at CorpusDir().

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace vornel::testing {

// The corpus folder: the one the environment's VORNEL_CORPUS_DIR names when the tests run, else
// the one configuring found. A run can so point the tests at another folder, or at none.
inline std::string CorpusDir() {
  const char* value = std::getenv("VORNEL_CORPUS_DIR");
  return value != nullptr && *value != 0 ? std::string(value) : std::string(VORNEL_CORPUS_DIR);
}

// Whether this run asks for the corpus: VORNEL_REQUIRE_CORPUS set to anything but "" or "0".
inline bool CorpusRequired() {
  const char* value = std::getenv("VORNEL_REQUIRE_CORPUS");
  return value != nullptr && std::string_view(value) != "" && std::string_view(value) != "0";
}

}  // namespace vornel::testing

// Skips the test when `where` (a corpus file or folder) is missing, or fails it where the run
// requires the corpus.
#define VORNEL_CORPUS_OR_SKIP(where)                                                                         \
  do {                                                                                                      \
    const std::filesystem::path vornelCorpusPath_(where);                                                    \
    if (!std::filesystem::exists(vornelCorpusPath_)) {                                                      \
      if (::vornel::testing::CorpusRequired()) {                                                            \
        GTEST_FAIL() << "the corpus is missing: no " << vornelCorpusPath_.string() << " (VORNEL_REQUIRE_CORPUS)"; \
      }                                                                                                     \
      GTEST_SKIP() << "no corpus at " << vornelCorpusPath_.string();                                        \
    }                                                                                                       \
  } while (false)
