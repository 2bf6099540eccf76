/*
 * Holds the launcher in force in a service slot that starts out with one that starts nothing.
 * Helpers build argument lists: finding a program on PATH, splitting a command line into words,
 * and quoting a path as one word. ScopedPrograms swaps a launcher into the slot for its lifetime
 * and puts back the one it replaced when destroyed, so nested scopes must end in reverse order.
 */
#include "platform/io/ProgramLauncher.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/ServiceSlots.h"

namespace vornel {

namespace {

NoProgramLauncher g_noLauncher;
ObjectSlot<ProgramLauncher> g_launcher("program launcher", g_noLauncher);

}  // namespace

bool FindProgram(const std::string& program) {
  if (program.empty()) return false;
  if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  // With PATH unset the search falls back to /usr/bin:/bin; a PATH set to an empty string searches
  // nothing.
  std::string_view folders = path != nullptr ? path : "/usr/bin:/bin";
  while (!folders.empty()) {
    const size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
    // An empty entry stands for the current folder.
    const std::filesystem::path candidate = std::filesystem::path(folder.empty() ? "." : folder) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  char quote = 0;  // the quote open, as a shell reads it: '…' literal, "…" with \" and \\ escaped
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    const char next = i + 1 < line.size() ? line[i + 1] : 0;
    if (quote == 0 && (c == ' ' || c == '\t')) {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    // Opening or closing a quote adds nothing to the word but still marks it begun, so a pair of
    // empty quotes yields an empty word.
    if (c == quote) {
      quote = 0;
    } else if (quote == 0 && (c == '"' || c == '\'')) {
      quote = c;
    } else if (c == '\\' && quote != '\'' &&
               (next == '"' || next == '\\' || (quote == 0 && (next == ' ' || next == '\t' || next == '\'')))) {
      // A backslash before anything else stays, so that a path written with backslashes keeps them.
      word += next;
      ++i;
    } else {
      word += c;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

std::string CommandWord(std::string_view path) {
  // A path without blanks is returned as it is; my file.txt becomes "my file.txt", which
  // SplitCommandLine reads back as one word.
  if (path.find_first_of(" \t") == std::string_view::npos) return std::string(path);
  std::string word;
  word.reserve(path.size() + 2);
  word.push_back('"');
  word.append(path);
  word.push_back('"');
  return word;
}

ProgramLauncher& Programs() { return g_launcher.Get(); }

// Exchange installs the new launcher and hands back the one it replaced, which the destructor
// restores.
ScopedPrograms::ScopedPrograms(ProgramLauncher& launcher) : previous_(g_launcher.Exchange(&launcher)) {}

ScopedPrograms::~ScopedPrograms() { g_launcher.Exchange(previous_); }

}  // namespace vornel
