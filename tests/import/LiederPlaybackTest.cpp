// The art songs of the corpus (scores for voice and piano exported by a notation program, with
// that program's MIDI file of each) imported, played by our MIDI writer (the events the player
// sends) and compared note by note with the peer's file (PeerComparison.h: onset, pitch and
// length, with the peer's named conventions). The songs that lieder_matching.txt lists match as
// it says (strictly, or within the conventions); a change that makes one of them differ fails,
// naming it and its first differing notes.
//
// The songs are read in eight shards, each a test of its own that runs in a process of its own.
// Each writes its table (lieder_playback_N.tsv, a row per song: strict, conventions or
// differs, "differs: jump not followed" for a song whose score jumps, the notes each
// convention explains, the differences left) to the test's folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "PeerComparison.h"
#include "PeerPlayback.h"
#include "document/CBriotabDoc.h"
#include "document/CMIDIExportDlg.h"
#include "import/musicxml/ImportWarnings.h"
#include "import/musicxml/MusicXMLImport.h"
#include "import/musicxml/MxlContainer.h"
#include "midi/MidiSection.h"
#include "musicxml/MxTestSupport.h"
#include "support/Corpus.h"
#include "support/ScriptedPrompts.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;

constexpr int kShards = 8;
// What a failure names: songs in full, differences of each.
constexpr size_t kSongsNamed = 5;
constexpr size_t kDifferencesNamed = 3;

fs::path Folder() { return fs::path(testing::CorpusDir()) / "lieder"; }

std::vector<fs::path> Songs() {
  std::vector<fs::path> songs;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(Folder(), error)) {
    if (entry.path().extension() == ".mxl") songs.push_back(entry.path());
  }
  std::sort(songs.begin(), songs.end());
  return songs;
}

// The listed songs, each with how it matches: "strict" (every note pairs with no convention) or
// "conventions" (what does not pair, the peer's conventions explain).
std::map<std::string, std::string> ListedSongs() {
  std::ifstream in(std::string(VORNEL_SOURCE_DIR) + "/tests/import/lieder_matching.txt");
  std::map<std::string, std::string> listed;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    listed[line.substr(0, tab)] = tab == std::string::npos ? "conventions" : line.substr(tab + 1);
  }
  return listed;
}

std::vector<uint8_t> FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Our MIDI file of a song; empty when the import fails.
std::vector<uint8_t> OurMidi(const fs::path& song) {
  testing::ScriptedPrompts prompts;
  CBriotabDoc doc;
  MusicXMLImport import;
  import.target = &doc;
  std::ostringstream warnings;
  ScopedImportWarnings scope(warnings);
  if (!import.ImportFile(song.string())) return {};
  MidiFile file;
  WriteSectionMidi(*doc.GetActiveSection(), CMIDIExportDlg{}, MidiExportOptions{}, file);
  return file.Bytes();
}

testing::ScoreMarks MarksOf(const fs::path& song) {
  std::string score;
  std::string reason;
  if (!ExtractMxlScore(song.string(), uint64_t{64} << 20, score, reason)) return {};
  const auto read = MusicXML2::testing::Read(score);
  return read.root() ? testing::ReadScoreMarks(*read.root()) : testing::ScoreMarks{};
}

std::string ConventionsText(const testing::Comparison& c) {
  std::string text;
  for (const auto& [name, count] : c.conventions) text += (text.empty() ? "" : "; ") + name + " " + std::to_string(count);
  return text;
}

class LiederCorpusPlayback : public ::testing::TestWithParam<int> {};

TEST_P(LiederCorpusPlayback, ListedSongsPlayAsThePeerPlaysThem) {
  VORNEL_CORPUS_OR_SKIP(Folder() / "ms3-midi");
  const std::vector<fs::path> songs = Songs();
  ASSERT_FALSE(songs.empty()) << "no song in " << Folder();
  const std::map<std::string, std::string> listed = ListedSongs();
  std::ofstream table("lieder_playback_" + std::to_string(GetParam() + 1) + ".tsv");
  table << "song\tresult\tpeer notes\tour notes\tconventions\tpeer only\tours only\tlengths\tfirst difference\n";
  std::string failures;
  size_t failed = 0;
  std::vector<std::string> unlisted;  // matching, not listed
  for (size_t s = static_cast<size_t>(GetParam()); s < songs.size(); s += kShards) {
    const std::string name = songs[s].stem().string();
    const std::vector<uint8_t> ours = OurMidi(songs[s]);
    const std::vector<uint8_t> peer = FileBytes(Folder() / "ms3-midi" / (name + ".mid"));
    const testing::ScoreMarks marks = MarksOf(songs[s]);
    const testing::Comparison c =
        testing::Compare(testing::PlayedNotes(peer, true), testing::PlayedNotes(ours, false), marks);
    const bool compared = !ours.empty() && c.peerNotes > 0;
    const bool matches = compared && c.Matches();
    // The first difference, or with LIEDER_ALL set the first three, on the song's row.
    std::string first = c.FirstDifferences(std::getenv("LIEDER_ALL") ? 3 : 1);
    if (!first.empty()) first.pop_back();
    for (size_t at = first.find('\n'); at != std::string::npos; at = first.find('\n', at)) first.replace(at, 1, " | ");
    const char* result = !compared       ? "not compared"
                         : c.Strict()      ? "strict"
                         : matches         ? "conventions"
                         : marks.jumps     ? "differs: jump not followed"
                                           : "differs";
    table << name << '\t' << result
          << '\t' << c.peerNotes << '\t' << c.ourNotes << '\t' << ConventionsText(c) << '\t' << c.peerOnly.size()
          << '\t' << c.oursOnly.size() << '\t' << c.lengths.size() << '\t' << first
          << '\n';
    const auto entry = listed.find(name);
    if (matches && entry == listed.end()) unlisted.push_back(name);
    if (entry == listed.end() || (matches && (entry->second != "strict" || c.Strict()))) continue;
    if (++failed <= kSongsNamed) {
      failures += name + (!compared ? ": not compared (the import or one of the MIDI files failed)\n"
                          : matches ? ": listed as strict, now matches only by " + ConventionsText(c) + "\n"
                                    : ":\n" + c.FirstDifferences(kDifferencesNamed));
    }
  }
  if (failed > kSongsNamed) failures += "and " + std::to_string(failed - kSongsNamed) + " more listed songs\n";
  EXPECT_EQ(failed, 0u) << "listed songs that no longer play as the peer plays them:\n" << failures;
  if (!unlisted.empty()) {
    std::cout << unlisted.size() << " songs match and are not listed (lieder_matching.txt), the first: " << unlisted.front()
              << "\n";
  }
}

INSTANTIATE_TEST_SUITE_P(Shard1, LiederCorpusPlayback, ::testing::Values(0));
INSTANTIATE_TEST_SUITE_P(Shard2, LiederCorpusPlayback, ::testing::Values(1));
INSTANTIATE_TEST_SUITE_P(Shard3, LiederCorpusPlayback, ::testing::Values(2));
INSTANTIATE_TEST_SUITE_P(Shard4, LiederCorpusPlayback, ::testing::Values(3));
INSTANTIATE_TEST_SUITE_P(Shard5, LiederCorpusPlayback, ::testing::Values(4));
INSTANTIATE_TEST_SUITE_P(Shard6, LiederCorpusPlayback, ::testing::Values(5));
INSTANTIATE_TEST_SUITE_P(Shard7, LiederCorpusPlayback, ::testing::Values(6));
INSTANTIATE_TEST_SUITE_P(Shard8, LiederCorpusPlayback, ::testing::Values(7));

TEST(LiederCorpusList, NamesSongsOfTheFolderWithTheirKind) {
  VORNEL_CORPUS_OR_SKIP(Folder() / "ms3-midi");
  const std::map<std::string, std::string> listed = ListedSongs();
  ASSERT_FALSE(listed.empty()) << "lieder_matching.txt lists no song";
  std::set<std::string> present;
  for (const fs::path& song : Songs()) present.insert(song.stem().string());
  std::string missing;
  size_t count = 0;
  for (const auto& [name, kind] : listed) {
    if (kind != "strict" && kind != "conventions") {
      missing += name + " (kind \"" + kind + "\")\n";
      ++count;
      continue;
    }
    if (present.contains(name)) continue;
    if (++count <= kSongsNamed) missing += name + "\n";
  }
  EXPECT_EQ(count, 0u) << "listed songs the folder does not hold, or of no kind:\n" << missing;
}

}  // namespace
}  // namespace vornel
