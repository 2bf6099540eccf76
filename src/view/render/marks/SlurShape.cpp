#include "view/render/marks/SlurShape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vornel {

namespace {

// A point of ink the curve must pass: where along the chord, how far its ink reaches past the
// chord toward the bulge (with the air kept), and how far off the chord the curve's edge runs
// there for each unit of height.
struct Reach {
  double f = 0;
  double need = 0;
  double bulge = 0;
};

// Each pixel of height beyond the rule's costs 1, each pixel an end moves off its note 2 (so
// a curve over something in its middle grows rather than leaves its notes), each pixel by
// which the ends move unequally 1 more, and each pixel of height past the most wanted 4.
constexpr double kEndCost = 2.0;
constexpr double kTiltCost = 1.0;
constexpr double kTallCost = 4.0;

// How far an end must move off its note to stand outside the head, `sign` toward the bulge.
// An end keeps half the air from its own head that the curve keeps from other ink: the rule's
// ends under the heads stand that close already.
double EndOutsideHead(const std::optional<Rect>& head, Point end, int sign, int32_t gap) {
  if (!head) return 0;
  const int32_t edge = sign > 0 ? head->bottom : head->top;
  return std::max(0.0, double(sign) * (edge - end.y) + gap / 2);
}

}  // namespace

double SlurBulgeAt(double f) {
  if (f <= 0 || f >= 1) return 0;
  // The curve's points run along the chord as 3t^2 - 2t^3 of its length: t from f.
  const double t = 0.5 - std::sin(std::asin(1 - 2 * f) / 3);
  return 3 * t * (1 - t);
}

namespace {

// The places along a chord where ink can ask the curve for room: the ends and middles of the
// boxes between the curve's ends, each on a whole or half pixel across the page. Each such
// place is known by its number of half pixels from the chord's start, and what the curve asks
// of it (the fraction of the chord, the bulge there) is worked out once for every box standing
// there. The reach found at each place is kept here too.
class ChordPlaces {
 public:
  explicit ChordPlaces(const SlurCurve& rule) : x1_(rule.from.x), span_(double(rule.to.x) - rule.from.x) {
    const int64_t halves = 2 * (int64_t(rule.to.x) - rule.from.x) + 1;
    if (halves > 0 && halves <= kMostDense) dense_.resize(static_cast<size_t>(halves));
  }

  // The place of x (whole pixels) or of the middle between two of them.
  int64_t Of(int32_t x) const { return 2 * (int64_t(x) - x1_); }
  static int64_t Between(int64_t a, int64_t b) { return (a + b) / 2; }

  // The fraction of the chord's length at which a place stands.
  double Fraction(int64_t place) const { return (double(place) / 2) / span_; }

  double BulgeAt(int64_t place) {
    Place& p = At(place);
    if (p.bulge < 0) p.bulge = SlurBulgeAt(Fraction(place));
    return p.bulge;
  }

  // The reach kept at a place (-1 while none).
  int32_t& ReachAt(int64_t place) { return At(place).reach; }

 private:
  struct Place {
    double bulge = -1;
    int32_t reach = -1;
  };
  // Chords longer than this many half pixels keep their places by a hash.
  static constexpr int64_t kMostDense = int64_t{1} << 14;

  Place& At(int64_t place) {
    if (!dense_.empty() && place >= 0 && place < static_cast<int64_t>(dense_.size())) {
      return dense_[static_cast<size_t>(place)];
    }
    return sparse_[place];
  }

  int64_t x1_;
  double span_;
  std::vector<Place> dense_;
  std::unordered_map<int64_t, Place> sparse_;
};

// The reaches found so far, one for each place along the chord: where several ink boxes
// reach past the chord at the same place (the heads of a chord stand one over another), the
// one that reaches furthest counts alone, as it would among them all.
class Reaches {
 public:
  explicit Reaches(ChordPlaces& places) : places_(places) {}
  const std::vector<Reach>& All() const { return reaches_; }
  bool Empty() const { return reaches_.empty(); }
  // True when the reach asks for more than those found before.
  bool Add(int64_t place, const Reach& reach) {
    int32_t& at = places_.ReachAt(place);
    if (at < 0) {
      at = static_cast<int32_t>(reaches_.size());
      reaches_.push_back(reach);
      return true;
    }
    Reach& kept = reaches_[static_cast<size_t>(at)];
    if (!(reach.need > kept.need)) return false;
    kept.need = reach.need;
    return true;
  }

 private:
  ChordPlaces& places_;
  std::vector<Reach> reaches_;
};

// A box of ink between the curve's ends that reaches past its chord toward the bulge at its
// ends or its middle: the only ink that can stand in the curve's way, whatever its height.
struct Candidate {
  std::array<int64_t, 3> place{};  // where its ends and middle stand along the chord
  int32_t far = 0;                 // its edge furthest toward the bulge
  int32_t near = 0;                // and the other
  uint8_t pastChord = 0;           // bit k: whether it reaches past the chord at place[k]
  bool taken = false;
  double nearest = 0;  // how far its near edge stands off the rule's chord where it reaches past
};

// The ink that can stand in the way of a curve over the rule's chord: the boxes between its
// ends that reach past the chord toward the bulge (with the air kept).
// `candidates` is emptied first (a buffer kept from curve to curve: a long stave's list is
// large, and taking fresh memory for each curve costs more than the search).
void CandidatesInTheWay(const SlurCurve& rule, std::span<const Rect> ink, const SlurClearance& c,
                        const ChordPlaces& places, std::vector<Candidate>& candidates) {
  const int sign = rule.height >= 0 ? 1 : -1;
  const double rise = rule.to.y - rule.from.y;
  candidates.clear();
  for (const Rect& box : ink) {
    const int32_t left = std::max(box.left, rule.from.x);
    const int32_t right = std::min(box.right, rule.to.x);
    if (left > right) continue;
    const int32_t far = sign > 0 ? box.bottom : box.top;
    const int32_t near = sign > 0 ? box.top : box.bottom;
    const std::array<int64_t, 3> place = {places.Of(left), places.Of(right),
                                          ChordPlaces::Between(places.Of(left), places.Of(right))};
    uint8_t pastChord = 0;
    double nearest = 1e300;
    for (size_t k = 0; k < 3; ++k) {
      const double chordY = rule.from.y + rise * places.Fraction(place[k]);
      if (sign * (far - chordY) + c.gap > 0) {
        pastChord |= uint8_t(1u << k);
        nearest = std::min(nearest, sign * (near - chordY));
      }
    }
    if (pastChord == 0) continue;
    // Written where it is kept: a whole candidate built aside and copied in costs more than
    // the test above.
    Candidate& candidate = candidates.emplace_back();
    candidate.place = place;
    candidate.far = far;
    candidate.near = near;
    candidate.pastChord = pastChord;
    candidate.nearest = nearest;
  }
}

// The reaches of the ink that stands in the way of `curve`: ink between its ends that reaches
// past the chord toward the bulge and into the room the curve takes (ink wholly beyond the
// curve lets it pass inside). Candidates found before stay taken. True when a reach asks for
// more than before. The curve has the rule's ends across the page (only their height moves),
// so a place along the one is the same place along the other.
bool AddInkInTheWay(const SlurCurve& curve, const SlurCurve& rule, std::vector<Candidate>& candidates,
                    const SlurClearance& c, ChordPlaces& places, Reaches& reaches) {
  const int sign = rule.height >= 0 ? 1 : -1;
  const double span = double(rule.to.x) - rule.from.x;
  const double rise = rule.to.y - rule.from.y;
  const double upright = span / std::hypot(span, rise);
  const double thickness = std::max(c.thickness, 0);
  const double room = c.gap + thickness;
  // The curve's edge lies off its chord by at most three quarters of its height: ink further
  // beyond the chord than that (with a margin for rounding) is clear of it wherever it stands.
  const double farthestBulge = std::abs(curve.height) * 0.76 * upright + 1e-6;
  // The curve's chord lies off the rule's by no more than its ends moved: ink that far and the
  // bulge and the room beyond the rule's chord (and a pixel for rounding) is clear of the curve.
  const double moved = std::max(std::abs(double(curve.from.y) - rule.from.y), std::abs(double(curve.to.y) - rule.to.y));
  const double clearBeyond = room + farthestBulge + moved + 1;
  bool more = false;
  for (Candidate& candidate : candidates) {
    if (candidate.taken || candidate.nearest >= clearBeyond) continue;
    bool inTheWay = false;
    for (size_t k = 0; k < 3 && !inTheWay; ++k) {
      if ((candidate.pastChord & (1u << k)) == 0) continue;
      const double f = places.Fraction(candidate.place[k]);
      const double curveChordY = curve.from.y + (curve.to.y - curve.from.y) * f;
      // The bulge only moves the edge toward the ink: ink within the room at the curve's chord
      // is in its way at any bulge, ink beyond the room and the bulge at none.
      const double offChord = sign * (candidate.near - curveChordY);
      if (offChord < room) {
        inTheWay = true;
      } else if (offChord - farthestBulge < room) {
        const double outer =
            curveChordY + sign * std::abs(curve.height) * places.BulgeAt(candidate.place[k]) * upright;
        inTheWay = sign * (candidate.near - outer) < room;
      }
    }
    if (!inTheWay) continue;
    candidate.taken = true;
    for (size_t k = 0; k < 2; ++k) {
      const double f = places.Fraction(candidate.place[k]);
      const double need = sign * (candidate.far - (rule.from.y + rise * f)) + c.gap;
      if (need > 0) {
        more = reaches.Add(candidate.place[k], {f, need, places.BulgeAt(candidate.place[k]) * upright}) || more;
      }
    }
  }
  return more;
}

// The least costly ends and height for the reaches (see the costs above).
struct Choice {
  double cost = 1e300;
  double d1 = 0;
  double d2 = 0;
  double height = 0;
};

// The reaches in order along the chord, in runs: for each run, the most any reach of it can
// ask for with the ends moved off by d1 and d2 is worked out from its bounds alone, so that a
// run that cannot ask for more than a height found already is passed over whole. The bound is
// made of the same steps as each reach's own height, each taken at the run's extreme, so that
// it holds for the heights as computed, not only as meant.
class ReachRuns {
 public:
  explicit ReachRuns(const std::vector<Reach>& all) : reaches_(all) {
    std::sort(reaches_.begin(), reaches_.end(), [](const Reach& a, const Reach& b) { return a.f < b.f; });
    const size_t size = std::max<size_t>(8, static_cast<size_t>(std::sqrt(double(reaches_.size()))));
    for (size_t first = 0; first < reaches_.size(); first += size) {
      Run run;
      run.first = first;
      run.last = std::min(first + size, reaches_.size());
      run.leastF = reaches_[first].f;
      run.mostF = reaches_[run.last - 1].f;
      run.mostNeed = reaches_[first].need;
      run.leastBulge = reaches_[first].bulge;
      for (size_t i = first; i < run.last; ++i) {
        run.mostNeed = std::max(run.mostNeed, reaches_[i].need);
        run.leastBulge = std::min(run.leastBulge, reaches_[i].bulge);
      }
      runs_.push_back(run);
    }
  }

  // The height the reaches ask for with the ends moved off by d1 and d2 (never less than 0): the
  // highest of them, 0 when none asks for any.
  double Asked(double d1, double d2) const {
    double inner = 0;
    for (const Run& run : runs_) {
      // No reach of the run is left more than this of its need, nor asks for more than this.
      const double left = run.mostNeed - d1 * (1 - run.mostF) - d2 * run.leastF;
      if (!(left > 0)) continue;
      if (run.leastBulge > 1e-9 && left / run.leastBulge <= inner) continue;
      for (size_t i = run.first; i < run.last; ++i) {
        const Reach& r = reaches_[i];
        // The moved ends take as much from each reach along the chord; where the curve meets its
        // chord (its ends) only moved ends clear the ink.
        const double reachLeft = r.need - d1 * (1 - r.f) - d2 * r.f;
        if (reachLeft > 0) inner = std::max(inner, r.bulge > 1e-9 ? reachLeft / r.bulge : 1e300);
      }
    }
    return inner;
  }

 private:
  struct Run {
    size_t first = 0;
    size_t last = 0;
    double leastF = 0;
    double mostF = 0;
    double mostNeed = 0;
    double leastBulge = 0;
  };
  std::vector<Reach> reaches_;
  std::vector<Run> runs_;
};

// The height the reaches ask for with the ends moved off by d1 and d2 (never less than 0), and
// what it all costs (see the costs above).
Choice Cost(const ReachRuns& reaches, double d1, double d2, double ruleHeight, double thickness, double most) {
  Choice c{kEndCost * (d1 + d2) + kTiltCost * std::abs(d1 - d2), d1, d2, ruleHeight};
  const double inner = reaches.Asked(d1, d2);
  c.height = std::max(ruleHeight, inner > 0 ? inner + thickness : 0.0);
  c.cost += c.height - ruleHeight;
  if (c.height > most) c.cost += kTallCost * (c.height - most);
  return c;
}

// The least costly ends and height for the reaches: the ends tried in steps of three times
// the clearance's step, then in its steps around the best of those.
SlurCurve BestCurve(const SlurCurve& rule, const std::vector<Reach>& reaches, const SlurClearance& c, double least1,
                    double least2) {
  const int sign = rule.height >= 0 ? 1 : -1;
  const double ruleHeight = std::abs(rule.height);
  const double thickness = std::max(c.thickness, 0);
  const double most = std::max(double(c.mostHeight), ruleHeight);
  const double fine = std::max(c.step, 1);
  const double coarse = 3 * fine;
  const double farthest = std::max(c.mostEndMove, 0);
  const ReachRuns runs(reaches);
  Choice best;
  const auto search = [&](double from1, double to1, double from2, double to2, double step) {
    for (double d1 = from1; d1 <= to1 + 1e-9; d1 += step) {
      // Moved ends alone cost more than the best found: so do all that move them further.
      if (kEndCost * (d1 + from2) >= best.cost) break;
      for (double d2 = from2; d2 <= to2 + 1e-9; d2 += step) {
        if (kEndCost * (d1 + d2) + kTiltCost * std::abs(d1 - d2) >= best.cost) break;
        const Choice choice = Cost(runs, d1, d2, ruleHeight, thickness, most);
        if (choice.cost < best.cost) best = choice;
      }
    }
  };
  search(least1, std::max(least1, farthest), least2, std::max(least2, farthest), coarse);
  const Choice first = best;
  search(std::max(least1, first.d1 - coarse + fine), first.d1 + coarse - fine, std::max(least2, first.d2 - coarse + fine),
         first.d2 + coarse - fine, fine);
  SlurCurve shaped = rule;
  shaped.from.y += static_cast<int32_t>(std::lround(sign * best.d1));
  shaped.to.y += static_cast<int32_t>(std::lround(sign * best.d2));
  shaped.height = sign * static_cast<int32_t>(std::ceil(std::min(best.height, 1e6)));
  return shaped;
}

// A curve raised for some ink may reach other ink beyond it: so many rounds look again.
constexpr int kRounds = 4;

}  // namespace

namespace {

// The part of the segment within `box` grown by `margin`, as fractions of its length (Liang-
// Barsky); none when it passes outside.
std::optional<std::pair<double, double>> SegmentInBox(Point from, Point to, const Rect& box, int32_t margin) {
  const double left = double(box.left) - margin;
  const double right = double(box.right) + margin;
  const double top = double(box.top) - margin;
  const double bottom = double(box.bottom) + margin;
  const double dx = double(to.x) - from.x;
  const double dy = double(to.y) - from.y;
  double t0 = 0;
  double t1 = 1;
  const auto clip = [&](double p, double q) {
    if (std::abs(p) < 1e-12) return q >= 0;
    const double t = q / p;
    if (p < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
    return true;
  };
  if (clip(-dx, from.x - left) && clip(dx, right - from.x) && clip(-dy, from.y - top) && clip(dy, bottom - from.y) &&
      t0 <= t1) {
    return std::pair(t0, t1);
  }
  return std::nullopt;
}

}  // namespace

bool SegmentMeetsBox(Point from, Point to, const Rect& box, int32_t margin) {
  return SegmentInBox(from, to, box, margin).has_value();
}

std::vector<StraightLine> LineOutsideBoxes(const StraightLine& line, std::span<const Rect> ink, int32_t margin,
                                           int32_t shortest) {
  std::vector<std::pair<double, double>> hidden;
  for (const Rect& box : ink) {
    if (const auto part = SegmentInBox(line.from, line.to, box, margin)) hidden.push_back(*part);
  }
  std::sort(hidden.begin(), hidden.end());
  const double length = std::hypot(double(line.to.x) - line.from.x, double(line.to.y) - line.from.y);
  const auto at = [&](double t) {
    return Point{static_cast<int32_t>(std::lround(line.from.x + t * (line.to.x - line.from.x))),
                 static_cast<int32_t>(std::lround(line.from.y + t * (line.to.y - line.from.y)))};
  };
  std::vector<StraightLine> pieces;
  double start = 0;
  const auto keep = [&](double end) {
    if ((end - start) * length >= shortest) pieces.push_back({at(start), at(end)});
  };
  for (const auto& [a, b] : hidden) {
    if (a > start) keep(a);
    start = std::max(start, b);
  }
  if (start < 1) keep(1);
  return pieces;
}

StraightLine ClearStraightLine(const StraightLine& rule, std::span<const Rect> ink, const SlurClearance& c) {
  const int32_t margin = std::max(c.gap, 0) + std::max(c.thickness, 0) / 2 + 1;
  const int32_t step = std::max(c.step, 1);
  const int32_t most = std::max(c.mostEndMove, 0);
  const auto hits = [&](Point from, Point to) {
    size_t count = 0;
    for (const Rect& box : ink) count += SegmentMeetsBox(from, to, box, margin) ? 1 : 0;
    return count;
  };
  StraightLine best = rule;
  size_t fewest = hits(rule.from, rule.to);
  if (fewest == 0) return rule;
  double bestCost = 1e300;
  // Ends moved alike cost what they move; ends moved unequally cost as much again for the
  // difference, so that the line keeps its slope where it can.
  for (int32_t d1 = -most; d1 <= most; d1 += step) {
    for (int32_t d2 = -most; d2 <= most; d2 += step) {
      const Point from{rule.from.x, rule.from.y + d1};
      const Point to{rule.to.x, rule.to.y + d2};
      const size_t count = hits(from, to);
      const double cost = std::abs(d1) + std::abs(d2) + std::abs(d1 - d2);
      if (count < fewest || (count == fewest && cost < bestCost)) {
        fewest = count;
        bestCost = cost;
        best = {from, to};
      }
    }
  }
  return best;
}

SlurCurve ClearSlur(const SlurCurve& rule, std::span<const Rect> ink, const SlurClearance& c,
                    const std::optional<Rect>& startHead, const std::optional<Rect>& endHead) {
  const int sign = rule.height >= 0 ? 1 : -1;
  if (rule.to.x - rule.from.x < 2) return rule;
  const double least1 = EndOutsideHead(startHead, rule.from, sign, c.gap);
  const double least2 = EndOutsideHead(endHead, rule.to, sign, c.gap);
  ChordPlaces places(rule);
  thread_local std::vector<Candidate> candidates;
  CandidatesInTheWay(rule, ink, c, places, candidates);
  Reaches reaches(places);
  SlurCurve shaped = rule;
  for (int round = 0; round < kRounds; ++round) {
    // A round that finds nothing asking for more gives the curve it starts from.
    if (!AddInkInTheWay(shaped, rule, candidates, c, places, reaches) && round > 0) break;
    if (reaches.Empty() && least1 == 0 && least2 == 0) return rule;
    shaped = BestCurve(rule, reaches.All(), c, least1, least2);
  }
  return shaped;
}

}  // namespace vornel
