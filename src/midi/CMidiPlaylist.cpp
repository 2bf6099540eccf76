/*
 * Keeps the play list's paths in the order added, without duplicates, and carries out its actions
 * on them: opening the selected file, starting the MIDI-to-WAVE player on a zip bundle of all
 * files, zipping, exporting a page and deleting. PlayAll checks the player first, reuses
 * `bundlePath` while its file still exists and zips only otherwise. MidiToWaveCommand fills the
 * placeholders of the split command line. DeleteAll empties the list and clears `selected`.
 */
#include "midi/CMidiPlaylist.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "document/zip/ZipBundle.h"
#include "platform/UserPrompts.h"
#include "platform/io/ProgramLauncher.h"

namespace vornel {

int CMidiPlaylist::AddFile(std::string_view path) {
  // A file written again (the same export run twice) keeps its one place.
  const auto listed = std::find(files_.begin(), files_.end(), path);
  if (listed != files_.end()) return static_cast<int>(listed - files_.begin());
  files_.emplace_back(path);
  return static_cast<int>(files_.size()) - 1;
}

const std::string* CMidiPlaylist::SelectedFile() const {
  // `selected` of -1, or past the end after the list shrank, gives nullptr.
  if (selected < 0 || static_cast<size_t>(selected) >= files_.size()) return nullptr;
  return &files_[static_cast<size_t>(selected)];
}

bool CMidiPlaylist::PlayFile() const {
  const std::string* file = SelectedFile();
  return file != nullptr && Programs().OpenWithDefault(*file);
}

namespace {

bool PlayerIsSet(const std::vector<std::string>& words) {
  if (words.empty()) {
    Prompts().ShowMessage(CMidiPlaylist::kPlayerNotSet, MessageKind::kWarning);
    return false;
  }
  // The first word is the program; the rest are its arguments.
  if (FindProgram(words[0])) return true;
  Prompts().ShowMessage(std::string(CMidiPlaylist::kPlayerNotFound) + words[0] + "\n" +
                            std::string(CMidiPlaylist::kPlayerSetting),
                        MessageKind::kWarning);
  return false;
}

}  // namespace

std::optional<std::vector<std::string>> CMidiPlaylist::MidiToWaveCommand(const std::string& playerCommand,
                                                                         const std::string& file,
                                                                         const std::string& waveFile) {
  std::vector<std::string> words = SplitCommandLine(playerCommand);
  if (!PlayerIsSet(words)) return std::nullopt;
  const std::string wave =
      waveFile.empty() ? std::filesystem::path(file).replace_extension(".wav").string() : waveFile;
  bool placed = false;
  for (std::string& w : words) {
    for (const auto& [mark, value] : {std::pair<std::string_view, const std::string&>{"{in}", file}, {"{out}", wave}}) {
      // The search resumes after the inserted text, so a file name containing a mark is not
      // replaced again and the loop ends.
      for (size_t at = w.find(mark); at != std::string::npos; at = w.find(mark, at + value.size())) {
        w.replace(at, mark.size(), value);
        // Only "{in}" counts: a line with just "{out}" still gets the file appended.
        placed = placed || mark == "{in}";
      }
    }
  }
  // "player -o {out}" with "a.mid" gives player, -o, a.wav, a.mid.
  if (!placed) words.push_back(file);
  return words;
}

bool CMidiPlaylist::PlayAll(const std::string& playerCommand, const std::string& documentFolder) {
  // Checked before zipping, so no bundle is made for a player that is missing.
  if (!PlayerIsSet(SplitCommandLine(playerCommand))) return false;
  std::error_code ec;
  // With the error code no exception is thrown; a failed check counts as no bundle.
  if (bundlePath.empty() || !std::filesystem::is_regular_file(bundlePath, ec)) {
    if (!ZipBundle(documentFolder)) return false;
  }
  const auto command = MidiToWaveCommand(playerCommand, bundlePath);
  return command && Programs().Start(*command, documentFolder, {});
}

bool CMidiPlaylist::ZipBundle(const std::string& documentFolder) {
  const std::optional<std::string> zip = CreateZipFromFiles(files_, documentFolder, "zip");
  if (!zip) return false;
  bundlePath = *zip;
  return true;
}

bool CMidiPlaylist::CreateHtmlPage(const std::function<bool()>& exportPage) {
  if (!exportPage) {
    Prompts().ShowMessage(kNoDocument, MessageKind::kWarning);
    return false;
  }
  return exportPage();
}

std::vector<std::string> CMidiPlaylist::DeleteAll() {
  std::vector<std::string> failed;
  if (files_.empty()) return failed;
  if (Prompts().Ask(kDeleteAllQuestion, Buttons::kYesNo, MessageKind::kQuestion) != Answer::kYes) return failed;
  for (const std::string& f : files_) {
    std::error_code ec;
    // A file already gone raises no error, so it is not reported as failed.
    std::filesystem::remove(f, ec);
    if (ec) failed.push_back(f);
  }
  // The list is emptied even when some deletions failed.
  files_.clear();
  selected = -1;
  return failed;
}

}  // namespace vornel
