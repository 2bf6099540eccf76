#include "PeerComparison.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

namespace vornel::testing {

namespace {

using MusicXML2::Sxmlelement;
using MusicXML2::xmlelement;

// --- the score's marks

Sxmlelement Child(xmlelement& e, std::string_view name) {
  for (const Sxmlelement& c : e.elements()) {
    if (c && c->getName() == name) return c;
  }
  return nullptr;
}

// The first element named `name` below `e`, at any depth.
Sxmlelement Below(xmlelement& e, std::string_view name) {
  for (const Sxmlelement& c : e.elements()) {
    if (!c) continue;
    if (c->getName() == name) return c;
    if (Sxmlelement found = Below(*c, name)) return found;
  }
  return nullptr;
}

bool HasBelow(xmlelement& e, std::initializer_list<std::string_view> names) {
  for (const std::string_view name : names) {
    if (Below(e, name)) return true;
  }
  return false;
}

// The sounding key of a pitched note; nothing for a rest or an unpitched note.
std::optional<int> KeyOf(xmlelement& note) {
  const Sxmlelement pitch = Child(note, "pitch");
  if (!pitch) return std::nullopt;
  const Sxmlelement step = Child(*pitch, "step");
  const Sxmlelement octave = Child(*pitch, "octave");
  if (!step || !octave || step->getValue().empty()) return std::nullopt;
  static constexpr int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // A to G
  const char letter = step->getValue()[0];
  if (letter < 'A' || letter > 'G') return std::nullopt;
  const Sxmlelement alter = Child(*pitch, "alter");
  const int semitones = alter ? static_cast<int>(std::lround(alter->getFloatValue())) : 0;
  return (octave->getIntValue() + 1) * 12 + kSteps[letter - 'A'] + semitones;
}

struct NoteGroup {
  std::vector<int> keys;
  std::string voice;
  bool grace = false;
  bool cue = false;
  bool arpeggiated = false;
  bool nonArpeggiated = false;
  bool ornamented = false;
  std::string tremolo;  // "single", "start" or "stop"; empty without one
  std::vector<int> glideStarts;  // keys of its notes a glissando or slide starts from
  std::vector<int> glideStops;   // keys of its notes a glissando or slide ends on
};

// Whether a note starts or ends a glissando or slide.
bool Glides(xmlelement& note, std::string_view type) {
  for (const std::string_view name : {"glissando", "slide"}) {
    if (const Sxmlelement glide = Below(note, name); glide && glide->getAttributeValue("type") == type) return true;
  }
  return false;
}

// The notes of a measure, a chord's notes in the group of the note they follow.
std::vector<NoteGroup> GroupsOf(xmlelement& measure) {
  std::vector<NoteGroup> groups;
  for (const Sxmlelement& note : measure.elements()) {
    if (!note || note->getName() != "note") continue;
    if (groups.empty() || !Child(*note, "chord")) {
      groups.emplace_back();
      groups.back().grace = static_cast<bool>(Child(*note, "grace"));
      if (const Sxmlelement voice = Child(*note, "voice")) groups.back().voice = voice->getValue();
    }
    NoteGroup& group = groups.back();
    const std::optional<int> key = KeyOf(*note);
    if (key) group.keys.push_back(*key);
    if (key && Glides(*note, "start")) group.glideStarts.push_back(*key);
    if (key && Glides(*note, "stop")) group.glideStops.push_back(*key);
    group.cue = group.cue || Child(*note, "cue");
    group.arpeggiated = group.arpeggiated || HasBelow(*note, {"arpeggiate"});
    group.nonArpeggiated = group.nonArpeggiated || HasBelow(*note, {"non-arpeggiate"});
    group.ornamented = group.ornamented ||
                       HasBelow(*note, {"trill-mark", "turn", "inverted-turn", "delayed-turn", "delayed-inverted-turn",
                                        "vertical-turn", "mordent", "inverted-mordent", "shake", "wavy-line", "schleifer"});
    if (const Sxmlelement tremolo = Below(*note, "tremolo"); tremolo && group.tremolo.empty()) {
      const std::string type = tremolo->getAttributeValue("type");
      group.tremolo = type.empty() ? "single" : type;
    }
  }
  return groups;
}

void AddKeys(std::set<int>& to, const std::vector<int>& keys) { to.insert(keys.begin(), keys.end()); }

// The grace notes that end their voice's measure, and the keys of the notes they follow.
struct TrailingGraces {
  std::vector<int> keys;
  std::vector<int> followed;
};

// `glideStarts`: the keys glissandos start from that have not yet reached their last note (a
// glissando may cross a bar line).
TrailingGraces AddMeasureMarks(xmlelement& measure, ScoreMarks& marks, std::vector<int>& glideStarts) {
  const std::vector<NoteGroup> groups = GroupsOf(measure);
  std::vector<int> pendingGraces;
  std::map<std::string, std::vector<int>> gracesOfVoice;  // grace notes not yet followed in their voice
  std::map<std::string, const NoteGroup*> lastOfVoice;    // the last group of each voice that is no grace
  std::vector<int> tremoloStart;
  const NoteGroup* previous = nullptr;  // the last group that is no grace
  for (const NoteGroup& group : groups) {
    if (group.grace) {
      pendingGraces.insert(pendingGraces.end(), group.keys.begin(), group.keys.end());
      gracesOfVoice[group.voice].insert(gracesOfVoice[group.voice].end(), group.keys.begin(), group.keys.end());
      continue;
    }
    // The note grace notes of its voice lead to.
    if (const auto graces = gracesOfVoice.find(group.voice); graces != gracesOfVoice.end()) {
      for (const int grace : graces->second) {
        for (const int key : group.keys) marks.gracePairs.insert({grace, key});
      }
      gracesOfVoice.erase(graces);
    }
    if (!pendingGraces.empty()) {
      // Grace notes lead to the note after them, or follow the note before them.
      AddKeys(marks.graces, pendingGraces);
      AddKeys(marks.graceLeads, group.keys);
      if (previous != nullptr) AddKeys(marks.graceLeads, previous->keys);
      pendingGraces.clear();
    }
    if (group.cue) AddKeys(marks.cues, group.keys);
    for (const int to : group.glideStops) {
      for (const int from : glideStarts) {
        for (int key = std::min(from, to); key <= std::max(from, to); ++key) marks.glides[from].insert(key);
      }
    }
    if (!group.glideStops.empty()) glideStarts.clear();
    glideStarts.insert(glideStarts.end(), group.glideStarts.begin(), group.glideStarts.end());
    if (group.arpeggiated) AddKeys(marks.arpeggiated, group.keys);
    if (group.nonArpeggiated) AddKeys(marks.nonArpeggiated, group.keys);
    if (group.ornamented) AddKeys(marks.ornamented, group.keys);
    if (group.tremolo == "start") {
      tremoloStart = group.keys;
    } else if (!group.tremolo.empty()) {
      std::set<int> played(group.keys.begin(), group.keys.end());
      if (group.tremolo == "stop") played.insert(tremoloStart.begin(), tremoloStart.end());
      for (const int key : played) marks.tremolos[key].insert(played.begin(), played.end());
      tremoloStart.clear();
    }
    previous = &group;
    lastOfVoice[group.voice] = &group;
  }
  // Grace notes that end the measure follow its last note.
  if (!pendingGraces.empty()) {
    AddKeys(marks.graces, pendingGraces);
    if (previous != nullptr) AddKeys(marks.graceLeads, previous->keys);
  }
  // Those that end their voice's measure, after its last note.
  TrailingGraces trailing;
  for (const auto& [voice, keys] : gracesOfVoice) {
    trailing.keys.insert(trailing.keys.end(), keys.begin(), keys.end());
    if (const auto last = lastOfVoice.find(voice); last != lastOfVoice.end()) {
      trailing.followed.insert(trailing.followed.end(), last->second->keys.begin(), last->second->keys.end());
    }
  }
  return trailing;
}

// The semitones an octave line that starts a measure, before its first note, moves the
// written notes by (an octave line above: the notes are written an octave down); 0 without one.
int OctaveLineAtStart(xmlelement& measure) {
  for (const Sxmlelement& e : measure.elements()) {
    if (!e || e->getName() == "note") break;
    const Sxmlelement shift = e->getName() == "direction" ? Below(*e, "octave-shift") : nullptr;
    if (!shift) continue;
    const int octaves = shift->getAttributeValue("size") == "15" ? 2 : 1;
    const std::string type = shift->getAttributeValue("type");
    if (type == "down" || type == "up") return (type == "down" ? -12 : 12) * octaves;
  }
  return 0;
}

// --- the comparison

int64_t End(const PlayedNote& n) { return n.onset + n.duration; }

bool Near(int64_t a, int64_t b) { return std::llabs(a - b) <= kTolerance; }

// How much earlier than ours the peer may end a note tied into a rolled chord: the delay the
// roll gives the chord's note.
constexpr int64_t kRollTail = kUnitsPerQuarter / 4;
// How far back a note of ours is looked for that still sounds (a key held on).
constexpr int64_t kLongestHeld = 16 * kUnitsPerQuarter;

// The peer's instruments (channels) named by the tracks of ours that share most notes with
// them; a channel no track shares notes with keeps a name of its own.
void NameThePeersInstruments(std::vector<PlayedNote>& peer, const std::vector<PlayedNote>& ours) {
  std::map<std::pair<int64_t, int>, std::set<int>> ourParts;
  for (const PlayedNote& n : ours) ourParts[{n.onset, n.pitch}].insert(n.part);
  std::map<std::pair<int, int>, size_t> shared;  // channel, track -> notes
  for (const PlayedNote& n : peer) {
    const auto found = ourParts.find({n.onset, n.pitch});
    if (found == ourParts.end()) continue;
    for (const int part : found->second) ++shared[{n.part, part}];
  }
  std::vector<std::pair<size_t, std::pair<int, int>>> ranked;
  for (const auto& [pair, count] : shared) ranked.push_back({count, pair});
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  std::map<int, int> named;
  std::set<int> taken;
  for (const auto& [count, pair] : ranked) {
    if (named.contains(pair.first) || taken.contains(pair.second)) continue;
    named[pair.first] = pair.second;
    taken.insert(pair.second);
  }
  for (PlayedNote& n : peer) {
    const auto found = named.find(n.part);
    n.part = found != named.end() ? found->second : -1 - n.part;
  }
  std::sort(peer.begin(), peer.end());
}

// Where a key of ours sounds again while it sounds: instrument, key and onset.
using Restrikes = std::set<std::tuple<int, int, int64_t>>;

// Ours as the peer sounds it: a key of an instrument once at a time. `restrikes` gets the
// onsets of the notes joined into one that sounded already.
size_t SoundEachKeyOnce(std::vector<PlayedNote>& notes, Restrikes& restrikes) {
  std::vector<PlayedNote> kept;
  std::map<std::pair<int, int>, size_t> last;  // instrument and key -> its note in `kept`
  size_t merged = 0;
  for (const PlayedNote& n : notes) {
    const auto key = std::make_pair(n.part, n.pitch);
    const auto found = last.find(key);
    if (found != last.end()) {
      PlayedNote& held = kept[found->second];
      if (n.onset < End(held) || n.onset == held.onset) {
        if (n.onset > held.onset) restrikes.insert({n.part, n.pitch, n.onset});
        held.duration = std::max(End(held), End(n)) - held.onset;
        ++merged;
        continue;
      }
    }
    last[key] = kept.size();
    kept.push_back(n);
  }
  notes = std::move(kept);
  return merged;
}

class Pairing {
 public:
  Pairing(std::vector<PlayedNote> peer, std::vector<PlayedNote> ours, const ScoreMarks& marks, Restrikes restrikes)
      : peer_(std::move(peer)), ours_(std::move(ours)), marks_(marks), restrikes_(std::move(restrikes)),
        peerUsed_(peer_.size()),
        oursUsed_(ours_.size()), pairOf_(ours_.size(), kNone) {
    for (size_t i = 0; i < peer_.size(); ++i) peerOnsets_.push_back(peer_[i].onset);
    for (size_t i = 0; i < ours_.size(); ++i) oursByKey_[{ours_[i].part, ours_[i].pitch}].push_back(i);
  }

  Comparison Run(size_t unisons) {
    Comparison c;
    c.peerNotes = peer_.size();
    c.ourNotes = ours_.size();
    if (unisons > 0) c.conventions["one key once"] += unisons;
    PairStrictly();
    DelayedOnsets(c);
    OrnamentsAndTremolos(c);
    OrnamentsHoldingAnotherVoicesKey(c);
    GraceNotes(c);
    GracesAfterSoundedWithTheirNote(c);
    for (size_t j = 0; j < peer_.size(); ++j) {
      if (!peerUsed_[j] && marks_.cues.contains(peer_[j].pitch)) Explain(c, j, "cue notes");
    }
    CueNotesHeldOn(c);
    TiesAcrossStavesStruckAgain(c);
    GracesMovedByOctaveLine(c);
    KeysStruckAgain(c);
    for (size_t j = 0; j < peer_.size(); ++j) {
      if (!peerUsed_[j]) c.peerOnly.push_back(peer_[j]);
    }
    for (size_t i = 0; i < ours_.size(); ++i) {
      if (!oursUsed_[i]) c.oursOnly.push_back(ours_[i]);
      if (pairOf_[i] == kNone || lengthExplained_.contains(i) || Near(peer_[pairOf_[i]].duration, ours_[i].duration)) {
        continue;
      }
      const PlayedNote& p = peer_[pairOf_[i]];
      const char* delaying = DelayingConvention(ours_[i].pitch);
      if (marks_.gappedTies.contains(ours_[i].pitch) && p.duration < ours_[i].duration) {
        ++c.conventions["tie over a gap"];
      } else if (marks_.crossStaffTies.contains(ours_[i].pitch) && p.duration < ours_[i].duration) {
        ++c.conventions["tie across staves"];
      } else if (delaying != nullptr && p.onset > ours_[i].onset && EndsWith(p, ours_[i])) {
        ++c.conventions[delaying];  // struck later by less than the tolerance, ending with ours
      } else if (RollEndsEarly(p, ours_[i])) {
        ++c.conventions["arpeggio"];
      } else if (WrittenValue(p, ours_[i])) {
        ++c.conventions["written value"];
      } else if (marks_.tiesIntoGraces.contains(ours_[i].pitch) && p.duration > ours_[i].duration &&
                 p.duration <= ours_[i].duration + kUnitsPerQuarter / 4) {
        ++c.conventions["grace notes"];  // held on into the grace note its tie ends on
      } else if (marks_.cues.contains(ours_[i].pitch) && peer_[pairOf_[i]].duration > ours_[i].duration) {
        ++c.conventions["cue notes"];  // a cue note of its pitch sounds on, as one key with it
      } else {
        c.lengths.push_back({peer_[pairOf_[i]], ours_[i]});
      }
    }
    return c;
  }

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  // The peer's notes that start in [from, to).
  std::pair<size_t, size_t> PeerStarting(int64_t from, int64_t to) const {
    return {static_cast<size_t>(std::lower_bound(peerOnsets_.begin(), peerOnsets_.end(), from) - peerOnsets_.begin()),
            static_cast<size_t>(std::lower_bound(peerOnsets_.begin(), peerOnsets_.end(), to) - peerOnsets_.begin())};
  }

  void Explain(Comparison& c, size_t peerNote, const char* convention) {
    peerUsed_[peerNote] = true;
    ++c.conventions[convention];
    if (convention == std::string_view("grace notes")) graceNotes_.insert(peerNote);
  }

  // Each peer note with the unpaired note of ours of its instrument and pitch whose onset is
  // nearest (the nearer length among equals), within the tolerance.
  void PairStrictly() {
    for (size_t j = 0; j < peer_.size(); ++j) {
      const PlayedNote& p = peer_[j];
      const auto found = oursByKey_.find({p.part, p.pitch});
      if (found == oursByKey_.end()) continue;
      size_t best = kNone;
      std::pair<int64_t, int64_t> bestDistance;
      for (const size_t i : found->second) {
        if (oursUsed_[i] || !Near(ours_[i].onset, p.onset)) continue;
        const std::pair<int64_t, int64_t> distance{std::llabs(ours_[i].onset - p.onset),
                                                   std::llabs(ours_[i].duration - p.duration)};
        if (best == kNone || distance < bestDistance) {
          best = i;
          bestDistance = distance;
        }
      }
      if (best == kNone) continue;
      oursUsed_[best] = peerUsed_[j] = true;
      pairOf_[best] = j;
    }
  }

  // A note of the peer's that ends early as a rolled chord's note a tie runs into: the roll
  // struck that note late, the tie still counts from the first note.
  bool RollEndsEarly(const PlayedNote& p, const PlayedNote& o) const {
    return marks_.rolledTieEnds.contains(o.pitch) && End(p) < End(o) && End(p) + kRollTail >= End(o);
  }

  // A note of the peer's that sounds as long as the score writes a note of its key shorter than
  // the time the score gives it, ours sounding that time.
  bool WrittenValue(const PlayedNote& p, const PlayedNote& o) const {
    const auto written = marks_.writtenShorter.find(o.pitch);
    if (written == marks_.writtenShorter.end() || p.duration >= o.duration) return false;
    return std::any_of(written->second.begin(), written->second.end(),
                       [&](int64_t length) { return Near(length, p.duration); });
  }

  // The peer's note ends where ours does, or as early as a roll the tie ends in makes it.
  bool EndsWith(const PlayedNote& p, const PlayedNote& o) const {
    return Near(End(p), End(o)) || RollEndsEarly(p, o);
  }

  // What may make the peer strike a note of this pitch later than ours: grace notes before it,
  // an arpeggio, the start of an ornament or a bracket that says not to roll the chord; nothing
  // when the score gives no reason.
  const char* DelayingConvention(int pitch) const {
    return marks_.graceLeads.contains(pitch)    ? "grace notes"
           : marks_.arpeggiated.contains(pitch) ? "arpeggio"
           : marks_.ornamented.contains(pitch)  ? "ornament"
           : marks_.nonArpeggiated.contains(pitch) ? "non-arpeggiate"
                                                : nullptr;
  }

  // A note of ours the peer strikes later and ends with it: delayed by the grace notes before
  // it, an arpeggio or the start of an ornament.
  void DelayedOnsets(Comparison& c) {
    for (size_t i = 0; i < ours_.size(); ++i) {
      const PlayedNote& o = ours_[i];
      // A grace note of the note's own pitch took its place on the beat: the note itself comes
      // after it.
      const bool graceOfItsPitch = pairOf_[i] != kNone && marks_.graceLeads.contains(o.pitch) &&
                                   marks_.graces.contains(o.pitch) && peer_[pairOf_[i]].duration + kTolerance < o.duration;
      if (oursUsed_[i] && !graceOfItsPitch) continue;
      const char* convention = DelayingConvention(o.pitch);
      if (convention == nullptr) continue;
      // After a grace note of its own pitch the note may come later by less than the tolerance
      // (a short note's grace takes a short time).
      const int64_t after = graceOfItsPitch ? o.onset + 1 : o.onset + kTolerance + 1;
      const auto [from, to] = PeerStarting(after, End(o) - kTolerance / 2 + 1);
      for (size_t j = from; j < to; ++j) {
        const PlayedNote& p = peer_[j];
        if (peerUsed_[j] || p.part != o.part || p.pitch != o.pitch) continue;
        // It ends with ours, or (grace notes written after it too) where the peer's grace
        // notes after it start.
        const bool graces = convention == std::string_view("grace notes");
        const bool cut = graces && !EndsWith(p, o) && End(p) < End(o) && GraceStarts(o.part, End(p), End(o));
        if (!EndsWith(p, o) && !cut) continue;
        if (graceOfItsPitch) {
          ++c.conventions[convention];  // the grace note it paired with
          lengthExplained_.insert(i);
        }
        oursUsed_[i] = true;
        Explain(c, j, convention);
        if (graces) graceWindows_.push_back({o.part, o.onset, p.onset});
        if (cut) graceWindows_.push_back({o.part, End(p), End(o)});
        break;
      }
    }
  }

  // The peer's notes around an ornamented, tremolo or glissando note of ours, over its time.
  void OrnamentsAndTremolos(Comparison& c) {
    static const std::set<int> kNoTremolo;
    for (size_t i = 0; i < ours_.size(); ++i) {
      const PlayedNote& o = ours_[i];
      const bool ornamented = marks_.ornamented.contains(o.pitch);
      const auto tremolo = marks_.tremolos.find(o.pitch);
      const auto glide = marks_.glides.find(o.pitch);
      const bool glides = !ornamented && tremolo == marks_.tremolos.end() && glide != marks_.glides.end();
      if (!ornamented && tremolo == marks_.tremolos.end() && !glides) continue;
      const std::set<int>& turns = glides                              ? glide->second
                                   : tremolo != marks_.tremolos.end() ? tremolo->second
                                                                      : kNoTremolo;
      const char* convention = ornamented ? "ornament" : glides ? "glissando" : "tremolo";
      const auto [from, to] = PeerStarting(o.onset - kTolerance, End(o) - kTolerance);
      size_t found = 0;
      for (size_t j = from; j < to; ++j) {
        const PlayedNote& p = peer_[j];
        if (peerUsed_[j] || p.part != o.part) continue;
        if (glides ? !turns.contains(p.pitch) : std::abs(p.pitch - o.pitch) > 3 && !turns.contains(p.pitch)) continue;
        Explain(c, j, convention);
        ++found;
      }
      if (found == 0 && !oursUsed_[i] && !turns.empty() && !glides) {
        // The peer's turns over a two-note tremolo struck this note earlier than ours.
        const auto [before, upTo] = PeerStarting(o.onset - 4 * kUnitsPerQuarter, End(o));
        for (size_t j = before; j < upTo && found == 0; ++j) {
          if (peer_[j].part == o.part && turns.contains(peer_[j].pitch)) ++found;
        }
      }
      // The peer's first note of them pairs with ours, shorter (another note's turns may have
      // taken the rest).
      if (pairOf_[i] != kNone && peer_[pairOf_[i]].duration < o.duration) lengthExplained_.insert(i);
      if (found == 0) continue;
      if (!oursUsed_[i]) {
        oursUsed_[i] = true;
        ++c.conventions[convention];
      }
      lengthExplained_.insert(i);
    }
  }

  // A note of ours on a key that an ornament of ours sounds by turns meanwhile (a trill's
  // upper note struck by another voice): the peer's ornament holds the key on through it, as
  // one key, to its end.
  void OrnamentsHoldingAnotherVoicesKey(Comparison& c) {
    for (size_t i = 0; i < ours_.size(); ++i) {
      const PlayedNote& o = ours_[i];
      if (oursUsed_[i]) continue;
      const auto ornament = std::find_if(ours_.begin(), ours_.end(), [&](const PlayedNote& q) {
        return q.part == o.part && q.onset <= o.onset && o.onset < End(q) && q.pitch != o.pitch &&
               std::abs(q.pitch - o.pitch) <= 3 && marks_.ornamented.contains(q.pitch);
      });
      if (ornament != ours_.end()) HeldOnByThePeer(c, i, ornament->onset - kTolerance, true, "ornament");
    }
  }

  // Ours `i` explained as `convention` where the peer's key, struck from `from` on and before
  // it, sounds on through it: to its end (`endsWithIt`) or past it.
  void HeldOnByThePeer(Comparison& c, size_t i, int64_t from, bool endsWithIt, const char* convention) {
    const PlayedNote& o = ours_[i];
    const auto [first, last] = PeerStarting(from, o.onset - kTolerance);
    for (size_t j = first; j < last; ++j) {
      const PlayedNote& p = peer_[j];
      if (p.part != o.part || p.pitch != o.pitch) continue;
      if (endsWithIt ? !Near(End(p), End(o)) : End(p) + kTolerance < End(o)) continue;
      oursUsed_[i] = true;
      ++c.conventions[convention];
      return;
    }
  }

  // A key of ours struck again while it sounds (another voice's note on a key a tie holds):
  // the peer ends the sounding note there and strikes the key again, each note to the next
  // strike or the end of ours.
  void KeysStruckAgain(Comparison& c) {
    for (size_t i = 0; i < ours_.size(); ++i) {
      const PlayedNote& o = ours_[i];
      std::vector<int64_t> bounds;
      for (auto at = restrikes_.lower_bound({o.part, o.pitch, o.onset + 1});
           at != restrikes_.end() && std::get<0>(*at) == o.part && std::get<1>(*at) == o.pitch && std::get<2>(*at) < End(o);
           ++at) {
        bounds.push_back(std::get<2>(*at));
      }
      if (bounds.empty()) continue;
      if (pairOf_[i] != kNone && Near(End(peer_[pairOf_[i]]), bounds.front())) lengthExplained_.insert(i);
      bounds.push_back(End(o));
      for (size_t k = 0; k + 1 < bounds.size(); ++k) {
        const auto [from, to] = PeerStarting(bounds[k] - kTolerance, bounds[k] + kTolerance + 1);
        for (size_t j = from; j < to; ++j) {
          const PlayedNote& p = peer_[j];
          if (peerUsed_[j] || p.part != o.part || p.pitch != o.pitch || !Near(End(p), bounds[k + 1])) continue;
          Explain(c, j, "one key once");
          break;
        }
      }
    }
  }

  // A note of ours struck while a cue note of its pitch sounds on in the peer's key (one key
  // of the instrument, held from before the note to its end).
  void CueNotesHeldOn(Comparison& c) {
    for (size_t i = 0; i < ours_.size(); ++i) {
      const PlayedNote& o = ours_[i];
      if (oursUsed_[i] || !marks_.cues.contains(o.pitch)) continue;
      HeldOnByThePeer(c, i, o.onset - kLongestHeld, false, "cue notes");
    }
  }

  // The peer's note of a tie's end on the other staff than its start, struck again inside the
  // note of ours the tie holds on, and ending with it.
  void TiesAcrossStavesStruckAgain(Comparison& c) {
    for (size_t j = 0; j < peer_.size(); ++j) {
      const PlayedNote& p = peer_[j];
      if (peerUsed_[j] || !marks_.crossStaffTies.contains(p.pitch)) continue;
      const auto held = oursByKey_.find({p.part, p.pitch});
      if (held == oursByKey_.end()) continue;
      for (const size_t i : held->second) {
        const PlayedNote& o = ours_[i];
        if (o.onset + kTolerance < p.onset && End(p) <= End(o) + kTolerance && End(p) + kTolerance >= End(o)) {
          Explain(c, j, "tie across staves");
          break;
        }
      }
    }
  }

  // A short note of the peer's an octave line away from grace notes that end a measure before
  // the line starts, while ours sounds the note they follow.
  void GracesMovedByOctaveLine(Comparison& c) {
    for (size_t j = 0; j < peer_.size(); ++j) {
      const PlayedNote& p = peer_[j];
      const auto moved = marks_.gracesMovedByOctaveLine.find(p.pitch);
      if (peerUsed_[j] || p.duration > kUnitsPerQuarter / 4 || moved == marks_.gracesMovedByOctaveLine.end()) continue;
      const bool followed = AnyOfOursSounding(p, p.onset + kTolerance, [&](const PlayedNote& o) {
        return moved->second.contains(o.pitch);
      });
      if (followed) Explain(c, j, "octave line before its start");
    }
  }

  // Whether a note of ours of the peer's note's instrument, struck by `upTo` and sounding after
  // the peer's note starts, is `wanted`.
  template <typename Wanted>
  bool AnyOfOursSounding(const PlayedNote& p, int64_t upTo, Wanted wanted) const {
    const auto from = std::lower_bound(ours_.begin(), ours_.end(), p.onset - kLongestHeld,
                                       [](const PlayedNote& o, int64_t onset) { return o.onset < onset; });
    for (auto o = from; o != ours_.end() && o->onset <= upTo; ++o) {
      if (o->part == p.part && End(*o) > p.onset && wanted(*o)) return true;
    }
    return false;
  }

  // Whether the score writes a grace note of `pitch` at `time`.
  bool GraceWrittenAt(int pitch, int64_t time) const {
    const auto from = marks_.graceTimes.lower_bound({time - kTolerance, pitch});
    const auto to = marks_.graceTimes.upper_bound({time + kTolerance, pitch});
    return std::any_of(from, to, [&](const std::pair<int64_t, int>& grace) { return grace.second == pitch; });
  }

  // Whether a note of the peer's starts at `at` (before `end`) of a grace note the score writes
  // at `end`, after a note.
  bool GraceStarts(int part, int64_t at, int64_t end) const {
    const auto [first, last] = PeerStarting(at - kTolerance, std::min(at + kTolerance + 1, end));
    for (size_t j = first; j < last; ++j) {
      if (peer_[j].part == part && GraceWrittenAt(peer_[j].pitch, end)) return true;
    }
    return false;
  }

  // Short grace notes of the peer's inside the time of a note of ours it plays shorter by as
  // much: grace notes written before a note this one is tied to, which the peer sounds on
  // that note's beat, taking their time from the tied note.
  bool GracesInsideATie(Comparison& c, const PlayedNote& o, const PlayedNote& p) {
    std::vector<size_t> inside;
    int64_t time = 0;
    const auto [first, last] = PeerStarting(o.onset + kTolerance + 1, End(o));
    for (size_t j = first; j < last; ++j) {
      const PlayedNote& g = peer_[j];
      if (g.part != o.part || !marks_.graces.contains(g.pitch) || g.duration > kUnitsPerQuarter / 2) continue;
      if (peerUsed_[j] && !graceNotes_.contains(j)) continue;
      inside.push_back(j);
      time += g.duration;
    }
    if (inside.empty() || std::llabs(o.duration - p.duration - time) > kTolerance) return false;
    for (const size_t j : inside) {
      if (!peerUsed_[j]) Explain(c, j, "grace notes");
    }
    return true;
  }

  // The grace notes the peer plays before a note it delays, and those after a note it
  // shortens by their time.
  void GraceNotes(Comparison& c) {
    for (const auto& [part, from, to] : graceWindows_) {
      const auto [first, last] = PeerStarting(from - kTolerance, to);
      for (size_t j = first; j < last; ++j) {
        if (!peerUsed_[j] && peer_[j].part == part && marks_.graces.contains(peer_[j].pitch)) {
          Explain(c, j, "grace notes");
        }
      }
    }
    for (size_t i = 0; i < ours_.size(); ++i) {
      if (pairOf_[i] == kNone) continue;
      const PlayedNote& o = ours_[i];
      const PlayedNote& p = peer_[pairOf_[i]];
      if (p.duration + kTolerance >= o.duration) continue;
      // A note whose length another convention explains (an ornament's first note) ends
      // early for it: only grace notes the score writes at its end sound in its time.
      const bool explained = lengthExplained_.contains(i);
      const auto [first, last] = PeerStarting(o.onset + p.duration - kTolerance, End(o));
      bool graces = false;
      for (size_t j = first; j < last; ++j) {
        if (peer_[j].part != o.part || !marks_.graces.contains(peer_[j].pitch)) continue;
        if (explained && !GraceWrittenAt(peer_[j].pitch, End(o))) continue;
        // Grace notes after a chord shorten each of its notes.
        if (!peerUsed_[j]) Explain(c, j, "grace notes");
        graces = graces || graceNotes_.contains(j);
      }
      if (!explained && (graces || GracesInsideATie(c, o, p))) lengthExplained_.insert(i);
    }
    // Short grace notes the peer sounds on the beat of the note they lead to, or just before
    // it, without delaying it: where the score writes a grace note of the pitch then, before a
    // note ours sounds with it (struck then, the note a run of grace notes leads to, or one
    // ours holds on as one key with an earlier note); where a repeat leaves the score's times
    // behind, a grace note of the pitch written before a note of the pitch ours strikes then
    // (or a run of grace notes before).
    for (size_t j = 0; j < peer_.size(); ++j) {
      const PlayedNote& p = peer_[j];
      if (peerUsed_[j] || p.duration > kUnitsPerQuarter / 4) continue;
      const auto written = marks_.graceTimes.lower_bound({p.onset - kUnitsPerQuarter / 4, p.pitch});
      const bool graceHere = std::any_of(written, marks_.graceTimes.upper_bound({End(p) + kTolerance, p.pitch}),
                                         [&](const std::pair<int64_t, int>& grace) { return grace.second == p.pitch; });
      const bool led = AnyOfOursSounding(p, End(p) + kTolerance, [&](const PlayedNote& o) {
        // Struck with the grace note, just after it, or a run of grace notes before it.
        const bool struck = o.onset + kUnitsPerQuarter / 4 + kTolerance >= p.onset;
        return graceHere ? marks_.graceLeads.contains(o.pitch)
                         : struck && marks_.gracePairs.contains({p.pitch, o.pitch});
      });
      if (led) Explain(c, j, "grace notes");
    }
  }

  // A short grace note the score writes after a note, which the peer sounds with that note.
  void GracesAfterSoundedWithTheirNote(Comparison& c) {
    for (size_t j = 0; j < peer_.size(); ++j) {
      const PlayedNote& p = peer_[j];
      if (peerUsed_[j] || p.duration > kUnitsPerQuarter / 4) continue;
      const auto lead = std::lower_bound(ours_.begin(), ours_.end(), p.onset - kTolerance,
                                         [](const PlayedNote& o, int64_t onset) { return o.onset < onset; });
      for (auto o = lead; o != ours_.end() && o->onset <= p.onset + kTolerance; ++o) {
        if (o->part != p.part || !marks_.graceLeads.contains(o->pitch) || !GraceWrittenAt(p.pitch, End(*o))) continue;
        Explain(c, j, "grace notes");
        break;
      }
    }
  }

  std::vector<PlayedNote> peer_;
  std::vector<PlayedNote> ours_;
  const ScoreMarks& marks_;
  const Restrikes restrikes_;
  std::vector<int64_t> peerOnsets_;
  std::map<std::pair<int, int>, std::vector<size_t>> oursByKey_;
  std::vector<bool> peerUsed_;
  std::vector<bool> oursUsed_;
  std::vector<size_t> pairOf_;  // ours -> the peer's note it pairs with strictly
  std::set<size_t> lengthExplained_;
  std::set<size_t> graceNotes_;  // the peer's notes explained as grace notes
  std::vector<std::tuple<int, int64_t, int64_t>> graceWindows_;  // instrument, from, to
};

bool HasTie(xmlelement& note, std::string_view type) {
  for (const Sxmlelement& c : note.elements()) {
    if (c && c->getName() == "tie" && c->getAttributeValue("type") == type) return true;
    if (c && c->getName() == "notations") {
      for (const Sxmlelement& n : c->elements()) {
        if (n && n->getName() == "tied" && n->getAttributeValue("type") == type) return true;
      }
    }
  }
  return false;
}

struct TiedNote {
  size_t measure;  // its measure's index in the part
  int64_t start;   // from its measure's start
  int64_t end;
  int key;
  bool stops;
  bool starts;
  std::string staff;
};

// A part's tied notes and grace notes, timed in their measures, and how far each measure
// reaches.
struct PartTies {
  std::vector<TiedNote> tied;
  std::set<int> rolledEnds;  // keys of arpeggiated notes that end a tie
  std::set<int> tiedIntoGraces;  // keys of grace notes that end a tie
  std::map<int, std::set<int64_t>> writtenShorter;  // see ScoreMarks
  std::vector<std::tuple<size_t, int64_t, int>> graces;  // measure, time in it, key
  std::vector<int64_t> lengths;
};

// The length a note's type, dots and tuplet write, in units; nothing without a known type.
std::optional<int64_t> WrittenLength(xmlelement& note) {
  static const std::map<std::string, std::pair<int64_t, int64_t>> kTypes = {
      {"breve", {8, 1}}, {"whole", {4, 1}}, {"half", {2, 1}}, {"quarter", {1, 1}}, {"eighth", {1, 2}},
      {"16th", {1, 4}},  {"32nd", {1, 8}},  {"64th", {1, 16}}, {"128th", {1, 32}}};
  const Sxmlelement type = Child(note, "type");
  const auto found = type ? kTypes.find(type->getValue()) : kTypes.end();
  if (found == kTypes.end()) return std::nullopt;
  int64_t length = kUnitsPerQuarter * found->second.first / found->second.second;
  int64_t dot = length;
  for (const Sxmlelement& c : note.elements()) {
    if (c && c->getName() == "dot") length += dot /= 2;
  }
  if (const Sxmlelement tuplet = Child(note, "time-modification")) {
    const Sxmlelement actual = Child(*tuplet, "actual-notes");
    const Sxmlelement normal = Child(*tuplet, "normal-notes");
    if (actual && normal && actual->getIntValue() > 0 && normal->getIntValue() > 0) {
      length = length * normal->getIntValue() / actual->getIntValue();
    }
  }
  return length;
}

PartTies TiesOf(xmlelement& part) {
  constexpr int64_t kUnitsPerWhole = 4 * kUnitsPerQuarter;
  PartTies ties;
  int64_t divisions = 1;
  for (const Sxmlelement& measure : part.elements()) {
    if (!measure || measure->getName() != "measure") continue;
    int64_t at = 0;
    int64_t furthest = 0;
    int64_t onset = 0;
    for (const Sxmlelement& e : measure->elements()) {
      if (!e) continue;
      const std::string& name = e->getName();
      if (name == "attributes") {
        if (const Sxmlelement d = Child(*e, "divisions"); d && d->getIntValue() > 0) divisions = d->getIntValue();
        continue;
      }
      const Sxmlelement given = Child(*e, "duration");
      const int64_t duration = given ? std::max<int64_t>(given->getIntValue(), 0) * kUnitsPerWhole / 4 / divisions : 0;
      if (name == "backup") at -= duration;
      if (name == "forward") at += duration;
      furthest = std::max(furthest, at);
      if (name == "note" && Child(*e, "grace")) {
        if (const std::optional<int> key = KeyOf(*e)) {
          ties.graces.emplace_back(ties.lengths.size(), at, *key);
          if (HasTie(*e, "stop")) ties.tiedIntoGraces.insert(*key);
        }
        continue;
      }
      if (name != "note") continue;
      if (!Child(*e, "chord")) {
        onset = at;
        at += duration;
        furthest = std::max(furthest, at);
      }
      const std::optional<int> key = KeyOf(*e);
      const bool stops = HasTie(*e, "stop");
      const bool starts = HasTie(*e, "start");
      const Sxmlelement staff = Child(*e, "staff");
      if (key && stops && HasBelow(*e, {"arpeggiate"})) ties.rolledEnds.insert(*key);
      if (const std::optional<int64_t> written = WrittenLength(*e);
          key && written && !stops && !starts && duration > *written + kTolerance) {
        ties.writtenShorter[*key].insert(*written);
      }
      if (key && (stops || starts)) {
        ties.tied.push_back({ties.lengths.size(), onset, onset + duration, *key, stops, starts,
                             staff ? staff->getValue() : std::string()});
      }
    }
    ties.lengths.push_back(furthest);
  }
  return ties;
}

// The ties of a part whose end note starts after the note they start has ended, and those
// from one staff to the other; `starts` are where the score's measures start, each as long as
// the longest part's (as the peer and ours play them).
void AddTieMarks(PartTies ties, const std::vector<int64_t>& starts, ScoreMarks& marks) {
  for (const auto& [measure, at, key] : ties.graces) marks.graceTimes.insert({starts[measure] + at, key});
  marks.rolledTieEnds.insert(ties.rolledEnds.begin(), ties.rolledEnds.end());
  marks.tiesIntoGraces.insert(ties.tiedIntoGraces.begin(), ties.tiedIntoGraces.end());
  for (const auto& [key, lengths] : ties.writtenShorter) {
    marks.writtenShorter[key].insert(lengths.begin(), lengths.end());
  }
  std::vector<TiedNote>& tied = ties.tied;
  for (TiedNote& n : tied) {
    n.start += starts[n.measure];
    n.end += starts[n.measure];
  }
  std::stable_sort(tied.begin(), tied.end(), [](const TiedNote& a, const TiedNote& b) { return a.start < b.start; });
  // key -> the ends of the notes that start a tie, with their staves
  std::map<int, std::vector<std::pair<int64_t, std::string>>> openEnds;
  for (const TiedNote& n : tied) {
    if (n.stops) {
      // The tie it ends: the latest one of its pitch that ended no later than it starts.
      std::vector<std::pair<int64_t, std::string>>& ends = openEnds[n.key];
      auto reached = ends.end();
      for (auto end = ends.begin(); end != ends.end(); ++end) {
        if (end->first <= n.start + kTolerance && (reached == ends.end() || end->first > reached->first)) reached = end;
      }
      if (reached != ends.end()) {
        if (reached->first + kTolerance < n.start) marks.gappedTies.insert(n.key);
        if (reached->second != n.staff) marks.crossStaffTies.insert(n.key);
        ends.erase(reached);
      }
    }
    if (n.starts) openEnds[n.key].push_back({n.end, n.staff});
  }
}

// Whether a `<sound>` below `e` jumps: da capo, dal segno or to coda.
bool Jumps(xmlelement& e) {
  for (const Sxmlelement& c : e.elements()) {
    if (!c) continue;
    if (c->getName() == "sound") {
      for (const char* jump : {"dacapo", "dalsegno", "tocoda"}) {
        if (!c->getAttributeValue(jump).empty()) return true;
      }
    }
    if (Jumps(*c)) return true;
  }
  return false;
}

// Whether the score repeats a passage or has endings: then ours plays measures more than once
// and their times are no longer the score's.
bool Repeats(xmlelement& e) {
  for (const Sxmlelement& c : e.elements()) {
    if (!c) continue;
    if (c->getName() == "repeat" || c->getName() == "ending" || Repeats(*c)) return true;
  }
  return false;
}

// Ours as the peer times it where it rounds measures: every note after a rounded measure later
// by what the rounding added, a note sounding over its end longer by as much. How many moved.
size_t RoundMeasures(std::vector<PlayedNote>& notes, const std::vector<std::pair<int64_t, int64_t>>& rounded) {
  if (rounded.empty()) return 0;
  const auto addedBy = [&](int64_t time) {
    int64_t added = 0;
    for (const auto& [end, more] : rounded) {
      if (end <= time + kTolerance) added += more;
    }
    return added;
  };
  size_t moved = 0;
  for (PlayedNote& n : notes) {
    const int64_t onset = addedBy(n.onset);
    const int64_t end = addedBy(End(n));
    if (onset == 0 && end == 0) continue;
    n.onset += onset;
    n.duration += end - onset;
    ++moved;
  }
  return moved;
}

}  // namespace

ScoreMarks ReadScoreMarks(xmlelement& score) {
  ScoreMarks marks;
  marks.jumps = Jumps(score);
  std::vector<PartTies> ties;
  for (const Sxmlelement& part : score.elements()) {
    if (!part || part->getName() != "part") continue;
    std::vector<int> glideStarts;
    TrailingGraces trailing;
    for (const Sxmlelement& measure : part->elements()) {
      if (!measure || measure->getName() != "measure") continue;
      // The peer moves grace notes that end a measure by the octave line that starts the next.
      if (const int shift = OctaveLineAtStart(*measure); shift != 0) {
        for (const int key : trailing.keys) {
          marks.gracesMovedByOctaveLine[key + shift].insert(trailing.followed.begin(), trailing.followed.end());
        }
      }
      trailing = AddMeasureMarks(*measure, marks, glideStarts);
    }
    ties.push_back(TiesOf(*part));
  }
  // Each measure lasts as long as the longest part's.
  std::vector<int64_t> starts{0};
  for (size_t m = 0;; ++m) {
    int64_t longest = -1;
    for (const PartTies& part : ties) {
      if (m < part.lengths.size()) longest = std::max(longest, part.lengths[m]);
    }
    if (longest < 0) break;
    starts.push_back(starts.back() + longest);
  }
  for (PartTies& part : ties) AddTieMarks(std::move(part), starts, marks);
  if (!Repeats(score)) {
    constexpr int64_t kThirtySecond = kUnitsPerQuarter / 8;
    for (size_t m = 1; m < starts.size(); ++m) {
      const int64_t length = starts[m] - starts[m - 1];
      const int64_t rounded = (length + kThirtySecond / 2) / kThirtySecond * kThirtySecond;
      if (rounded != length) marks.roundedMeasures.push_back({starts[m], rounded - length});
    }
  }
  return marks;
}

std::string Comparison::FirstDifferences(size_t count) const {
  std::vector<std::pair<int64_t, std::string>> lines;
  for (const PlayedNote& n : peerOnly) lines.push_back({n.onset, "the peer only: " + Describe(n)});
  for (const PlayedNote& n : oursOnly) lines.push_back({n.onset, "ours only: " + Describe(n)});
  for (const auto& [p, o] : lengths) {
    lines.push_back({o.onset, "lengths: the peer's " + Describe(p) + ", ours +" + Quarters(o.duration)});
  }
  std::sort(lines.begin(), lines.end());
  std::string text;
  for (size_t k = 0; k < lines.size() && k < count; ++k) text += lines[k].second + "\n";
  return text;
}

Comparison Compare(std::vector<PlayedNote> peer, std::vector<PlayedNote> ours, const ScoreMarks& marks) {
  const size_t moved = RoundMeasures(ours, marks.roundedMeasures);
  std::sort(ours.begin(), ours.end());
  Restrikes restrikes;
  const size_t unisons = SoundEachKeyOnce(ours, restrikes);
  NameThePeersInstruments(peer, ours);
  Comparison c = Pairing(std::move(peer), std::move(ours), marks, std::move(restrikes)).Run(unisons);
  if (moved > 0) c.conventions["measure rounded"] += moved;
  return c;
}

}  // namespace vornel::testing
