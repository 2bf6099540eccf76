#include "midi/MidiRepeats.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <map>
#include <optional>

#include "midi/MidiTime.h"

namespace vornel {

namespace {

// Repeat types of a repeat record (the bar line's bits 4-6).
constexpr uint8_t kCloses = 0;  // dots on the left: play again from the opening sign
constexpr uint8_t kOpens = 1;   // dots on the right
constexpr uint8_t kBoth = 2;

constexpr uint32_t kMaxPasses = 32;
// However a document nests its repeats, a play goes back at most this often, lasts at most
// this many times the music once through, and is cut into at most this many pieces.
constexpr uint32_t kMaxJumps = 1024;
constexpr uint64_t kMaxPlayedTimes = 32;
constexpr size_t kMaxSegments = 4096;

// At one bar line a passage closes before an ending starts, and an ending starts before a
// passage opens ("||: 2." opens a new passage in the second ending of the one before).
enum SignOrder : int { kClose = 0, kEnding = 1, kOpen = 2 };

struct Sign {
  uint32_t time;
  SignOrder order;
  // An ending's passes as its text names them, a closing sign's count of passes as written
  // (nChord::RepeatPasses); 0 for none.
  uint32_t passes;
};

struct Chain {
  std::vector<size_t> endings;  // the signs of the endings of one passage, in order
  uint32_t passes = 2;          // how many times the passage plays
  size_t lastClose = 0;         // its last closing sign, where its last ending ends
  uint32_t lastAlso = 0;        // the passes beyond their numbers the last ending plays
};

class RepeatWalk {
 public:
  struct Segment {
    uint32_t from;
    uint32_t to;
    uint64_t at;
  };

  RepeatWalk(const std::vector<Sign>& signs, uint64_t longest) : signs_(signs), longest_(longest) {
    endingsBefore_.reserve(signs.size() + 1);
    endingsBefore_.push_back(0);
    for (const Sign& s : signs) endingsBefore_.push_back(endingsBefore_.back() + (s.order == kEnding ? 1 : 0));
    openBefore_.reserve(signs.size());
    uint32_t open = kNone;
    for (const Sign& s : signs) {
      openBefore_.push_back(open);
      if (s.order == kOpen) open = s.time;
    }
  }

  std::vector<Segment> Run() {
    std::vector<Context> stack{{0, 0, 1, false}};
    size_t i = 0;
    while (i < signs_.size()) {
      const Sign& s = signs_[i];
      Context& c = stack.back();
      if (s.order == kOpen) {
        stack.push_back({i + 1, s.time, 1, false});
        ++i;
      } else if (s.order == kClose) {
        if (!c.final && c.pass < ChainOf(c).passes && JumpBack(s.time, c.time)) {
          ++c.pass;
          i = c.resume;
          continue;
        }
        // Played out. Endings of the passage still ahead are for other passes: the play goes on
        // in the one of this pass, if any, else after them all.
        if (const std::optional<size_t> next = EndingAhead(c, i)) {
          c.final = true;
          i = *next;
          continue;
        }
        // The outer passage goes on, or the next passage starts here: always where endings
        // start at this sign.
        const bool endingsFollow = i + 1 < signs_.size() && signs_[i + 1].order == kEnding && signs_[i + 1].time == s.time;
        if (stack.size() > 1 && !endingsFollow) {
          const Context opened = stack.back();
          stack.pop_back();
          // Back at the level of the music itself, before any pass of it: a closing sign ahead
          // that no opening sign of its own precedes goes back to this passage's opening sign,
          // the last one written, and plays on past its closing signs, which are behind it.
          const Context& outer = stack.back();
          if (stack.size() == 1 && outer.pass == 1 && !outer.final && !EndingBetween(outer.resume, opened.resume)) {
            stack.back() = {i + 1, opened.time, 1, false};
          }
        } else if (endingsFollow || openBefore_[i] == kNone) {
          stack.back() = {i + 1, s.time, 1, false};
        } else {
          // Played out at the level of the music: the next closing sign goes back to the last
          // opening sign written, past the closing signs behind it.
          stack.back() = {i + 1, openBefore_[i], 1, false};
        }
        ++i;
      } else {
        i = Ending(c, i);
      }
    }
    if (!segments_.empty()) segments_.push_back({from_, std::numeric_limits<uint32_t>::max(), at_});
    return std::move(segments_);
  }

 private:
  struct Context {
    size_t resume;  // the first sign after the opening sign
    uint32_t time;  // where the passage starts
    uint32_t pass;
    bool final;  // in the ending of its last pass: a closing sign ends it
  };

  // The endings of the passage a context plays: those before its first closing sign and those
  // that start where one of its closing signs stands; passages nested in it keep theirs.
  const Chain& ChainOf(const Context& c) {
    const auto cached = chains_.find(c.resume);
    if (cached != chains_.end()) return cached->second;
    Chain chain;
    int depth = 0;
    bool closed = false;
    bool endingAtClose = false;  // an ending starts at the last closing sign
    uint32_t lastClose = 0;
    uint32_t written = 0;  // the passes the first closing sign counts, where it counts them
    uint32_t closes = 0;
    for (size_t j = c.resume; j < signs_.size(); ++j) {
      const Sign& s = signs_[j];
      if (s.order == kOpen) {
        if (depth == 0 && closed) break;
        ++depth;
      } else if (s.order == kClose) {
        if (depth > 0) {
          --depth;
        } else {
          // A closing sign no ending led to closes a passage around this one.
          if (closed && !endingAtClose) break;
          if (!closed) written = s.passes;
          closed = true;
          ++closes;
          endingAtClose = false;
          lastClose = s.time;
          chain.lastClose = j;
        }
      } else if (depth == 0) {
        // After a closing sign only a further ending of the passage's own goes on with them:
        // endings that start at the sign of a passage with none begin a passage of their own.
        if (closed && (s.time != lastClose || chain.endings.empty())) break;
        endingAtClose = closed;
        chain.endings.push_back(j);
      }
    }
    uint32_t all = 0;
    for (size_t k = 0; k < chain.endings.size(); ++k) all |= PassesOf(chain, k);
    const auto numbered = static_cast<uint32_t>(std::bit_width(all));
    chain.passes = written != 0 ? std::max(written, numbered) : std::max<uint32_t>(2, numbered);
    // A later ending that closes with a repeat sign of its own sends the play back once more:
    // the pass its sign adds, and any its numbers do not name, take it again.
    if (closes >= 2 && chain.endings.back() < chain.lastClose && closes + 1 > chain.passes) {
      chain.passes = std::min(closes + 1, kMaxPasses);
      for (uint32_t pass = numbered; pass < chain.passes; ++pass) chain.lastAlso |= uint32_t{1} << pass;
    }
    return chains_.emplace(c.resume, std::move(chain)).first->second;
  }

  // An ending that names no pass plays in the pass of its place among the passage's endings.
  uint32_t PassesOf(const Chain& chain, size_t k) const {
    const uint32_t named = signs_[chain.endings[k]].passes;
    const uint32_t also = k + 1 == chain.endings.size() ? chain.lastAlso : 0;
    return (named != 0 ? named : uint32_t{1} << std::min<size_t>(k, kMaxPasses - 1)) | also;
  }

  // At a closing sign `i` that ends the passage's play: where the play goes on when endings of
  // the passage follow it (the sign after the ending of the current pass, or the passage's
  // last closing sign), nothing when none does.
  std::optional<size_t> EndingAhead(Context& c, size_t i) {
    const Chain& chain = ChainOf(c);
    if (chain.endings.empty() || chain.endings.back() < i) return std::nullopt;
    const uint32_t bit = uint32_t{1} << std::min(c.pass - 1, kMaxPasses - 1);
    for (size_t k = 0; k < chain.endings.size() && !c.final; ++k) {
      const size_t e = chain.endings[k];
      if (e < i || (PassesOf(chain, k) & bit) == 0) continue;
      if (!JumpAhead(signs_[i].time, signs_[e].time)) return std::nullopt;
      return e + 1;
    }
    if (chain.lastClose <= i || !JumpAhead(signs_[i].time, signs_[chain.lastClose].time)) return std::nullopt;
    return chain.lastClose;
  }

  // At the ending at sign `i`: played on this pass, or left out for the next ending of the
  // passage that is, else for what follows the passage's next closing sign. Gives the sign
  // the walk goes on from.
  size_t Ending(Context& c, size_t i) {
    const Chain& chain = ChainOf(c);
    const auto place = std::find(chain.endings.begin(), chain.endings.end(), i);
    if (place == chain.endings.end()) return i + 1;  // an ending of no repeated passage
    const uint32_t bit = uint32_t{1} << std::min(c.pass - 1, kMaxPasses - 1);
    const auto enter = [&] { c.final = c.final || c.pass >= chain.passes; };
    if ((PassesOf(chain, static_cast<size_t>(place - chain.endings.begin())) & bit) != 0) {
      enter();
      return i + 1;
    }
    for (auto next = place + 1; next != chain.endings.end(); ++next) {
      if ((PassesOf(chain, static_cast<size_t>(next - chain.endings.begin())) & bit) == 0) continue;
      if (!JumpAhead(signs_[i].time, signs_[*next].time)) break;
      enter();
      return *next + 1;
    }
    int depth = 0;
    for (size_t j = i + 1; j < signs_.size(); ++j) {
      if (signs_[j].order == kOpen) ++depth;
      if (signs_[j].order != kClose) continue;
      if (depth-- > 0) continue;
      return JumpAhead(signs_[i].time, signs_[j].time) ? j : i + 1;
    }
    enter();
    return i + 1;
  }

  // Whether an ending starts among the signs [from, to).
  bool EndingBetween(size_t from, size_t to) const {
    to = std::min(to, signs_.size());
    return from < to && endingsBefore_[to] > endingsBefore_[from];
  }

  bool JumpBack(uint32_t leave, uint32_t to) {
    if (jumps_ >= kMaxJumps || at_ + (leave - from_) > longest_) return false;
    ++jumps_;
    return Jump(leave, to);
  }

  bool JumpAhead(uint32_t leave, uint32_t to) { return Jump(leave, to); }

  bool Jump(uint32_t leave, uint32_t to) {
    if (segments_.size() + 1 >= kMaxSegments) return false;
    segments_.push_back({from_, leave, at_});
    at_ += leave - from_;
    from_ = to;
    return true;
  }

  const std::vector<Sign>& signs_;
  const uint64_t longest_;
  static constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
  std::vector<size_t> endingsBefore_;  // the endings among the signs before each
  std::vector<uint32_t> openBefore_;   // the time of the last opening sign before each, or kNone
  std::map<size_t, Chain> chains_;
  std::vector<Segment> segments_;
  uint32_t from_ = 0;
  uint64_t at_ = 0;
  uint32_t jumps_ = 0;
};

uint32_t Clamped(uint64_t t) { return static_cast<uint32_t>(std::min<uint64_t>(t, kMidiMaxTicks)); }

// The settings a record makes that stay in force after it: controllers, programs and tempi
// by channel and kind, dynamics by channel.
bool IsSetting(const strMidiNote& r) { return r.kind == strMidiNote::kController || r.kind == strMidiNote::kDynamics; }
uint32_t SettingKey(const strMidiNote& r) {
  return (uint32_t{r.kind} << 16) | (uint32_t{r.key} << 8) | r.channel;
}

// The last setting of each kind before `time`.
std::map<uint32_t, const strMidiNote*> SettingsBefore(const std::vector<const strMidiNote*>& settings, uint32_t time) {
  std::map<uint32_t, const strMidiNote*> inForce;
  for (const strMidiNote* r : settings) {
    if (r->time >= time) break;
    inForce[SettingKey(*r)] = r;
  }
  return inForce;
}

}  // namespace

bool IsClosingRepeat(uint16_t barStatus) {
  constexpr uint16_t kTimeless = 0x0F00;
  const int type = (barStatus >> 4) & 7;
  return (barStatus & 0x80) != 0 && (barStatus & kTimeless) != kTimeless && (type == kCloses || type == kBoth);
}

uint32_t EndingPasses(std::string_view text) {
  uint32_t passes = 0;
  uint32_t previous = 0;  // the number before a dash
  bool range = false;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      uint32_t n = 0;
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        n = std::min<uint32_t>(n * 10 + static_cast<uint32_t>(text[i] - '0'), 1000);
        ++i;
      }
      const uint32_t first = range && previous != 0 && previous < n ? previous + 1 : n;
      for (uint32_t k = std::max<uint32_t>(first, 1); k <= std::min(n, kMaxPasses); ++k) passes |= uint32_t{1} << (k - 1);
      previous = n;
      range = false;
      continue;
    }
    if (c == '-') range = true;
    ++i;
  }
  return passes;
}

MidiRepeatPlan MidiRepeatPlan::Of(std::span<const strMidiBuffer* const> lines) {
  std::vector<Sign> signs;
  uint64_t end = 0;
  for (const strMidiBuffer* line : lines) {
    if (line == nullptr) continue;
    for (const strMidiNote& r : *line) end = std::max<uint64_t>(end, r.time);
    // The first line that closes a passage leads: lines whose bars disagree must still play
    // together, and a union of their signs would repeat neither's passages.
    if (!signs.empty()) continue;
    for (const strMidiNote& r : *line) {
      if (r.kind != strMidiNote::kRepeatSign) continue;
      if (r.key == strMidiNote::kRepeatKey) {
        if (r.velocity == kCloses || r.velocity == kBoth) {
          signs.push_back({r.time, kClose, std::min(static_cast<uint32_t>(std::max(r.duration, 0)), kMaxPasses)});
        }
        if (r.velocity == kOpens || r.velocity == kBoth) signs.push_back({r.time, kOpen, 0});
      } else if (r.key == strMidiNote::kEndingKey) {
        signs.push_back({r.time, kEnding, static_cast<uint32_t>(r.duration)});
      }
    }
    if (std::none_of(signs.begin(), signs.end(), [](const Sign& s) { return s.order == kClose; })) signs.clear();
  }
  const auto before = [](const Sign& a, const Sign& b) { return a.time != b.time ? a.time < b.time : a.order < b.order; };
  std::stable_sort(signs.begin(), signs.end(), before);
  MidiRepeatPlan plan;
  if (signs.empty()) return plan;
  const uint64_t longest = std::min<uint64_t>((end + 1) * kMaxPlayedTimes, kMidiMaxTicks);
  for (const RepeatWalk::Segment& s : RepeatWalk(signs, longest).Run()) plan.segments_.push_back({s.from, s.to, s.at});
  return plan;
}

strMidiBuffer MidiRepeatPlan::Play(const strMidiBuffer& records) const {
  if (!Changes()) {
    strMidiBuffer once;
    once.channel = records.channel;
    records.CopyRange(0, records.size(), once.records());
    return once;
  }
  std::vector<const strMidiNote*> settings;
  for (const strMidiNote& r : records) {
    if (IsSetting(r)) settings.push_back(&r);
  }
  strMidiBuffer out;
  out.channel = records.channel;
  for (size_t s = 0; s < segments_.size(); ++s) {
    const Segment& segment = segments_[s];
    if (s > 0) {
      // Gone back (or ahead): what was in force where the play left may not be what is in
      // force where it goes on.
      const auto left = SettingsBefore(settings, segments_[s - 1].to);
      for (const auto& [key, r] : SettingsBefore(settings, segment.from)) {
        const auto was = left.find(key);
        if (was != left.end() && was->second->velocity == r->velocity && was->second->duration == r->duration) continue;
        out.push_back(*r);
        out.records().back().time = Clamped(segment.at);
      }
    }
    auto it = std::lower_bound(records.begin(), records.end(), segment.from,
                               [](const strMidiNote& r, uint32_t t) { return r.time < t; });
    for (; it != records.end() && it->time < segment.to; ++it) {
      if (it->kind == strMidiNote::kRepeatSign || it->kind == strMidiNote::kNoteOff) continue;
      out.push_back(*it);
      out.records().back().time = Clamped(segment.at + (it->time - segment.from));
    }
  }
  out.Sort();
  out.AddNoteOffs();
  return out;
}

uint32_t MidiRepeatPlan::FirstPlayed(uint32_t time) const {
  if (!Changes()) return time;
  for (const Segment& s : segments_) {
    if (s.from <= time && time < s.to) return Clamped(s.at + (time - s.from));
  }
  for (const Segment& s : segments_) {
    if (s.from > time) return Clamped(s.at);
  }
  return Clamped(segments_.back().at);
}

}  // namespace vornel
