#include "PeerPlayback.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <string>
#include <tuple>

#include "midi/CIMidiDoc.h"

namespace vornel::testing {

bool PlayedNote::operator<(const PlayedNote& b) const {
  return std::tie(onset, part, pitch, duration) < std::tie(b.onset, b.part, b.pitch, b.duration);
}

std::vector<PlayedNote> PlayedNotes(std::span<const uint8_t> bytes, bool partByChannel) {
  std::vector<PlayedNote> notes;
  CIMidiDoc file;
  if (!file.Parse(bytes) || file.division == 0) return notes;
  const auto units = [&](uint64_t ticks) { return static_cast<int64_t>(ticks * kUnitsPerQuarter / file.division); };
  for (size_t t = 0; t < file.tracks.size(); ++t) {
    std::map<std::pair<int, int>, std::vector<uint64_t>> sounding;  // channel and key -> onsets
    for (const strMidiNote& r : file.tracks.at(t)->notes) {
      const auto key = std::make_pair(int{r.channel}, int{r.key});
      if (r.kind == strMidiNote::kImportNoteOn && r.velocity > 0) {
        sounding[key].push_back(r.time);
      } else if (r.kind == strMidiNote::kImportNoteOff || r.kind == strMidiNote::kImportNoteOn) {
        std::vector<uint64_t>& onsets = sounding[key];
        if (onsets.empty()) continue;
        const uint64_t start = onsets.front();
        onsets.erase(onsets.begin());
        notes.push_back({units(start), r.key, units(r.time) - units(start), partByChannel ? int{r.channel} : int(t)});
      }
    }
  }
  std::sort(notes.begin(), notes.end());
  return notes;
}

std::string Quarters(int64_t units) {
  const int64_t whole = units / kUnitsPerQuarter;
  int64_t part = units % kUnitsPerQuarter;
  if (part == 0) return std::to_string(whole);
  int64_t denominator = kUnitsPerQuarter;
  const int64_t divisor = std::gcd(part, denominator);
  part /= divisor;
  denominator /= divisor;
  return (whole != 0 ? std::to_string(whole) + " " : "") + std::to_string(part) + "/" + std::to_string(denominator);
}

std::string PitchName(int pitch) {
  static constexpr const char* kNames[] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "G#", "A", "Bb", "B"};
  return kNames[pitch % 12] + std::to_string(pitch / 12 - 1);
}

std::string Describe(const PlayedNote& note) {
  return PitchName(note.pitch) + "@" + Quarters(note.onset) + "+" + Quarters(note.duration);
}

}  // namespace vornel::testing
