#include "platform/draw/InkCollisions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

namespace vornel {

namespace {

using S = InkSource;

// The lines a system's music stands on.
bool IsGrid(InkSource s) {
  return s == S::kStaffLine || s == S::kLedgerLine || s == S::kBarLine || s == S::kSystemLine;
}

// Ink that belongs off the lines: it collides with the lines of its own system too.
bool BelongsOffTheLines(InkSource s) {
  return s == S::kRhythmFlag || s == S::kBarNumber || s == S::kHeading || s == S::kPageText || s == S::kLyric ||
         s == S::kInstrumentName || s == S::kSystemText || s == S::kMetaText;
}

// Kinds whose items must keep clear of each other too.
bool CollidesWithItsKind(InkSource s) {
  return s == S::kLyric || s == S::kMetaText || s == S::kHeading || s == S::kBarNumber || s == S::kPageText ||
         s == S::kInstrumentName || s == S::kSystemText || s == S::kTabLetter || s == S::kBourdon;
}

bool IsLetter(InkSource s) { return s == S::kTabLetter || s == S::kBourdon; }

bool IsMark(InkSource s) { return s == S::kOrnament || s == S::kFingering; }

// Lines across the staff: a letter they pass through reads as another sign.
bool CrossesTheStaff(InkSource s) { return s == S::kBarLine || s == S::kSystemLine; }

// What `grid` (one of the system's lines) collides with in its own system.
bool GridCollidesWith(InkSource grid, InkSource other) {
  return BelongsOffTheLines(other) || (CrossesTheStaff(grid) && IsLetter(other));
}

bool IsStaffLine(const InkCollisions::Box& b) { return b.source == S::kStaffLine && b.shape == InkShape::kLine; }

bool IsSlurOrHold(InkSource s) { return s == S::kSlur; }

// Grows `into` to hold `box` too.
void Join(InkCollisions::Box& into, const InkCollisions::Box& box) {
  into.left = std::min(into.left, box.left);
  into.top = std::min(into.top, box.top);
  into.right = std::max(into.right, box.right);
  into.bottom = std::max(into.bottom, box.bottom);
}

// Signs and texts a reader must see whole: a white box drawn over part of one hides it.
bool MustBeSeen(InkSource s) {
  return BelongsOffTheLines(s) || s == S::kSlur || s == S::kMetaGlyph || s == S::kOrnament || s == S::kFingering ||
         s == S::kChordEffect || s == S::kTuplet;
}

// What is drawn beside the lines of the music and must not follow a bar line: slurs, bends,
// slides, and the lines and glyphs of meta-events.
bool KeepsOffBarLines(InkSource s) { return s == S::kSlur || s == S::kMetaGlyph; }

// A bar line or a system's line standing up across the staff.
bool IsUprightLine(const InkCollisions::Box& b) {
  return CrossesTheStaff(b.source) && (b.shape == InkShape::kLine || b.shape == InkShape::kFill) &&
         b.bottom - b.top > 3 * (b.right - b.left);
}

// Repeat dots and the like: what a bar line's ink draws that is not one of its lines.
bool IsBarSign(const InkCollisions::Box& b) {
  return b.source == S::kBarLine && b.shape != InkShape::kLine && !IsUprightLine(b);
}

// Two marks closer than this read as one sign.
double TouchingGap(double tolerance) { return tolerance / 2; }

// The length of [from, to] left uncovered by the white boxes drawn after `line` that cover
// its whole thickness.
double UncoveredLength(const InkCollisions::Box& line, double from, double to,
                       const std::vector<InkCollisions::Box>& erased) {
  std::vector<std::pair<double, double>> covered;
  for (const InkCollisions::Box& e : erased) {
    if (e.order < line.order || e.top > line.top + 0.5 || e.bottom < line.bottom - 0.5) continue;
    if (e.right <= from || e.left >= to) continue;
    covered.emplace_back(std::max(e.left, from), std::min(e.right, to));
  }
  std::sort(covered.begin(), covered.end());
  double left = 0;
  double at = from;
  for (const auto& [a, b] : covered) {
    if (a > at) left += a - at;
    at = std::max(at, b);
  }
  return left + std::max(0.0, to - at);
}

// A staff line through a letter: it runs inside the letter's ink, not along its top or its
// foot, over more than `tolerance` that no white box drawn after it hides.
bool StruckThrough(const InkCollisions::Box& line, const InkCollisions::Box& letter, double tolerance,
                   const std::vector<InkCollisions::Box>& erased) {
  if (line.group != letter.group) return false;
  const double margin = std::min(tolerance, (letter.bottom - letter.top) / 4);
  if (line.top >= letter.bottom - margin || line.bottom <= letter.top + margin) return false;
  const double from = std::max(line.left, letter.left);
  const double to = std::min(line.right, letter.right);
  return to - from > tolerance && UncoveredLength(line, from, to, erased) > tolerance;
}

// A slur or hold line through a letter that is not at one of its ends: its ends are where the
// whole drawing (`reach`) begins and stops, along its longer side.
bool SlurThroughLetter(const InkCollisions::Box& reach, const InkCollisions::Box& letter, double tolerance) {
  if (reach.group != letter.group) return false;
  if (reach.right - reach.left >= reach.bottom - reach.top) {
    return letter.left > reach.left + tolerance && letter.right < reach.right - tolerance;
  }
  return letter.top > reach.top + tolerance && letter.bottom < reach.bottom - tolerance;
}

// A drawn piece of a slur inside the middle third of a letter's height, over more than a
// quarter of its width: an end that runs into its letter (a stroke through a fret number, a tie from the
// middle of one) rather than stopping beside it, under it or over it.
bool SlurIntoLetter(const InkCollisions::Box& piece, const InkCollisions::Box& letter, double tolerance) {
  // Drawn lines and curves: a mark glyph of the slur word stands by its letter by its own rule.
  if (piece.group != letter.group || (piece.shape != InkShape::kLine && piece.shape != InkShape::kCurve)) return false;
  const double third = (letter.bottom - letter.top) / 3;
  if (piece.bottom <= letter.top + third + tolerance || piece.top >= letter.bottom - third - tolerance) return false;
  const double across = std::min(piece.right, letter.right) - std::max(piece.left, letter.left);
  return across > std::max(tolerance, (letter.right - letter.left) / 4);
}

// Whether the part of `ink` over `letter` is hidden by a white box drawn after it.
bool HiddenOver(const InkCollisions::Box& ink, const InkCollisions::Box& letter, double tolerance,
                const std::vector<InkCollisions::Box>& erased) {
  const double left = std::max(ink.left, letter.left) + tolerance;
  const double right = std::min(ink.right, letter.right) - tolerance;
  const double top = std::max(ink.top, letter.top) + tolerance;
  const double bottom = std::min(ink.bottom, letter.bottom) - tolerance;
  return std::any_of(erased.begin(), erased.end(), [&](const InkCollisions::Box& e) {
    return e.order > ink.order && e.left <= left && e.right >= right && e.top <= top && e.bottom >= bottom;
  });
}

// Two items of different staves of one system: whatever of one stave meets the other's reads
// as belonging to it.
bool AcrossStaves(const InkCollisions::Box& a, const InkCollisions::Box& b) {
  return a.group == b.group && a.stave != 0 && b.stave != 0 && a.stave != b.stave;
}

bool Collides(const InkCollisions::Box& a, const InkCollisions::Box& b) {
  if (a.call == b.call) return false;
  const bool gridA = IsGrid(a.source);
  const bool gridB = IsGrid(b.source);
  if (a.group != b.group && (gridA || gridB)) return true;
  // The lines of two staves meet where a bar line goes on to the next stave.
  if (gridA && gridB) return false;
  if (AcrossStaves(a, b)) return true;
  if (gridA) return GridCollidesWith(a.source, b.source);
  if (gridB) return GridCollidesWith(b.source, a.source);
  if (a.source == b.source) return CollidesWithItsKind(a.source);
  return !InkMeantToTouch(a.source, b.source);
}

bool Overlap(const InkCollisions::Box& a, const InkCollisions::Box& b, double tolerance) {
  const double ix = std::min(a.right, b.right) - std::max(a.left, b.left);
  const double iy = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  const double tx = std::min(tolerance, 0.5 * std::min(a.right - a.left, b.right - b.left));
  const double ty = std::min(tolerance, 0.5 * std::min(a.bottom - a.top, b.bottom - b.top));
  return ix > tx && iy > ty;
}

// How far apart two boxes stand (0 when they meet).
double Distance(const InkCollisions::Box& a, const InkCollisions::Box& b) {
  const double dx = std::max({0.0, b.left - a.right, a.left - b.right});
  const double dy = std::max({0.0, b.top - a.bottom, a.top - b.bottom});
  return std::hypot(dx, dy);
}

std::string BoxText(const InkCollisions::Box& box) {
  std::string out(InkSourceName(box.source));
  if (!box.text.empty()) {
    out += " \"";
    for (const char c : box.text) {
      if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\') {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
        out += escaped;
      } else {
        out += c;
      }
    }
    out += '"';
  }
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, " [%.0f,%.0f,%.0f,%.0f]", box.left, box.top, box.right, box.bottom);
  return out + buffer;
}

}  // namespace

bool InkMeantToTouch(InkSource a, InkSource b) {
  if (a > b) std::swap(a, b);
  static const std::set<std::pair<InkSource, InkSource>> kTouching = [] {
    const std::pair<InkSource, InkSource> pairs[] = {
        {S::kNoteHead, S::kStem},    {S::kStem, S::kFlag},         {S::kStem, S::kBeam},
        {S::kNoteHead, S::kFlag},
        {S::kStem, S::kRhythmFlag},  {S::kStem, S::kTuplet},       {S::kBeam, S::kFlag},
        {S::kBeam, S::kRhythmFlag},  {S::kBeam, S::kTuplet},       {S::kRhythmFlag, S::kTuplet},
        {S::kDot, S::kRhythmFlag},   {S::kNoteHead, S::kSlur},
        {S::kTabLetter, S::kSlur},   {S::kBourdon, S::kSlur},      {S::kStem, S::kSlur},
    };
    std::set<std::pair<InkSource, InkSource>> set;
    for (auto [x, y] : pairs) set.insert(x < y ? std::pair(x, y) : std::pair(y, x));
    return set;
  }();
  return kTouching.count({a, b}) != 0;
}

namespace {

// The part of an item that is seen, as a box drawn `order`-th; nothing when the clip hides it.
std::optional<InkCollisions::Box> SeenBox(const InkItem& reported, uint32_t order) {
  InkItem item = reported;
  if (!VisiblePart(item)) return std::nullopt;
  InkCollisions::Box box;
  box.left = item.left;
  box.top = item.top;
  box.right = item.right;
  box.bottom = item.bottom;
  box.shape = item.shape;
  box.source = item.source;
  box.group = item.group;
  box.call = item.call;
  box.anchor = item.anchor;
  box.stave = item.stave;
  box.order = order;
  box.text = std::string(item.text.substr(0, 40));
  return box;
}

}  // namespace

void InkCollisions::OnInk(const InkItem& item) {
  // What only the screen shows is never printed; what the clip hides is not seen.
  if (item.source == InkSource::kScreenMark) return;
  if (std::optional<Box> box = SeenBox(item, order_)) {
    ++order_;
    boxes_.push_back(std::move(*box));
  }
}

void InkCollisions::OnErase(const InkItem& item) {
  if (std::optional<Box> box = SeenBox(item, order_)) {
    ++order_;
    erased_.push_back(std::move(*box));
  }
}

std::vector<InkCollisions::Collision> InkCollisions::Find(double tolerance, double paperWidth,
                                                          double paperHeight) const {
  std::vector<Collision> found;
  std::set<std::pair<uint32_t, uint32_t>> reported;
  std::vector<const Box*> sorted;
  sorted.reserve(boxes_.size());
  for (const Box& box : boxes_) sorted.push_back(&box);
  std::sort(sorted.begin(), sorted.end(), [](const Box* a, const Box* b) { return a->left < b->left; });
  // What each slur and hold line covers as a whole: its ends are the ends of that.
  std::map<uint32_t, Box> slurs;
  for (const Box& box : boxes_) {
    if (!IsSlurOrHold(box.source)) continue;
    auto [it, added] = slurs.try_emplace(box.call, box);
    if (!added) Join(it->second, box);
  }
  const double touching = TouchingGap(tolerance);
  // The staves that hold letters: their lines are the courses of a tablature.
  std::set<std::pair<int32_t, uint32_t>> tablatures;
  for (const Box& box : boxes_) {
    if (box.source == S::kTabLetter) tablatures.emplace(box.group, box.stave);
  }
  const auto crossing = [&](const Box& a, const Box& b) {
    if (IsStaffLine(a) && b.source == S::kFingering && a.group == b.group &&
        tablatures.count({b.group, b.stave}) != 0 && Distance(a, b) < touching &&
        UncoveredLength(a, std::max(a.left, b.left), std::min(a.right, b.right), erased_) > 0) {
      return Crossing::kOnLine;
    }
    if (IsStaffLine(a) && IsLetter(b.source)) {
      return StruckThrough(a, b, tolerance, erased_) ? Crossing::kThroughLetter : Crossing::kNone;
    }
    if (IsSlurOrHold(a.source) && IsLetter(b.source) && Overlap(a, b, tolerance)) {
      const bool through = SlurThroughLetter(slurs.at(a.call), b, tolerance) || SlurIntoLetter(a, b, tolerance);
      return through && !HiddenOver(a, b, tolerance, erased_) ? Crossing::kThroughLetter : Crossing::kNone;
    }
    if (IsMark(a.source) && IsMark(b.source) && Distance(a, b) < touching) return Crossing::kTouching;
    return Crossing::kNone;
  };
  for (size_t i = 0; i < sorted.size(); ++i) {
    const Box& a = *sorted[i];
    for (size_t j = i + 1; j < sorted.size() && sorted[j]->left < a.right + touching; ++j) {
      const Box& b = *sorted[j];
      if (a.call == b.call) continue;
      Crossing kind = crossing(a, b);
      if (kind == Crossing::kNone) kind = crossing(b, a);
      if (kind != Crossing::kTouching && AcrossStaves(a, b) && Overlap(a, b, tolerance) && Collides(a, b)) {
        kind = Crossing::kAcrossStaves;
      }
      if (kind == Crossing::kNone && (!Overlap(a, b, tolerance) || !Collides(a, b))) continue;
      const auto key = std::minmax(a.call, b.call);
      if (!reported.insert(key).second) continue;
      const bool inOrder = a.call < b.call;
      Collision c{inOrder ? a : b, inOrder ? b : a, false};
      c.crossing = kind;
      found.push_back(std::move(c));
    }
  }
  // A mark further from every letter of its chord than twice the height of the nearest: one
  // line per mark.
  std::map<std::pair<int32_t, uint32_t>, std::vector<const Box*>> letters;
  for (const Box& box : boxes_) {
    if (box.anchor != 0 && IsLetter(box.source)) letters[{box.group, box.anchor}].push_back(&box);
  }
  std::set<uint32_t> far;
  for (const Box& mark : boxes_) {
    if (mark.anchor == 0 || !IsMark(mark.source)) continue;
    const auto chord = letters.find({mark.group, mark.anchor});
    if (chord == letters.end()) continue;
    const Box* nearest = nullptr;
    double distance = 0;
    for (const Box* letter : chord->second) {
      const double d = Distance(mark, *letter);
      if (nearest == nullptr || d < distance) {
        nearest = letter;
        distance = d;
      }
    }
    if (distance <= 2 * (nearest->bottom - nearest->top) + tolerance || !far.insert(mark.call).second) continue;
    Collision c{mark, *nearest, false, true, distance};
    found.push_back(std::move(c));
  }
  // A stem that meets no note head of its stave stands apart from the notes it belongs to.
  std::map<std::pair<int32_t, uint32_t>, std::vector<const Box*>> heads;
  for (const Box& box : boxes_) {
    if (box.source == S::kNoteHead) heads[{box.group, box.stave}].push_back(&box);
  }
  std::set<uint32_t> detached;
  for (const Box& stem : boxes_) {
    if (stem.source != S::kStem) continue;
    const auto staveHeads = heads.find({stem.group, stem.stave});
    const bool joined = staveHeads != heads.end() &&
                        std::any_of(staveHeads->second.begin(), staveHeads->second.end(),
                                    [&](const Box* head) { return Distance(stem, *head) <= tolerance; });
    if (joined || !detached.insert(stem.call).second) continue;
    Collision c{stem, stem, false};
    c.detached = true;
    found.push_back(std::move(c));
  }
  // A sign or text that the white box of a letter drawn after it hides in part (a marker
  // under a fret number's box, a hammer-on's curve under the box of the number it ends at):
  // one line per item. A line that passes behind a letter on its way is meant to be cut there.
  std::set<uint32_t> hidden;
  for (const Box& item : boxes_) {
    if (!MustBeSeen(item.source) || hidden.count(item.call) != 0) continue;
    const auto reach = slurs.find(item.call);
    for (const Box& white : erased_) {
      if (!IsLetter(white.source) || white.order < item.order || white.group != item.group ||
          white.call == item.call || !Overlap(item, white, tolerance)) {
        continue;
      }
      const auto covers = [&white, tolerance](double x) {
        return x >= white.left - tolerance && x <= white.right + tolerance;
      };
      if (reach != slurs.end() && !covers(reach->second.left) && !covers(reach->second.right)) continue;
      hidden.insert(item.call);
      Collision c{item, white, false};
      c.crossing = Crossing::kUnderWhiteBox;
      found.push_back(std::move(c));
      break;
    }
  }
  // Slurs and signs beside a bar line or a system's line: along it over more than a few
  // tolerances (a bend's arrow up a bar line), or ending on it (a slide or a curve that seems
  // to come from the bar line). A tie or a hairpin crossing it passes.
  std::vector<const Box*> uprights;
  for (const Box& box : boxes_) {
    if (IsUprightLine(box)) uprights.push_back(&box);
  }
  if (!uprights.empty()) {
    std::map<uint32_t, Box> reaches;  // each slur's or sign's drawing as a whole
    for (const Box& box : boxes_) {
      if (!KeepsOffBarLines(box.source)) continue;
      auto [it, added] = reaches.try_emplace(box.call, box);
      if (!added) Join(it->second, box);
    }
    std::map<std::pair<uint32_t, uint32_t>, double> along;  // (line, item) -> the length they share
    std::set<uint32_t> listed;
    for (const Box& item : boxes_) {
      if (!KeepsOffBarLines(item.source)) continue;
      const Box& reach = reaches.at(item.call);
      for (const Box* line : uprights) {
        if (line->group != item.group) continue;
        const double near = tolerance + 0.5 * (line->right - line->left);
        const double middle = 0.5 * (line->left + line->right);
        if (item.right < middle - near || item.left > middle + near) continue;
        // Only a steep piece follows the line; a flat one (a tie's, a hairpin's) crosses it.
        const bool steep = item.bottom - item.top >= 2 * (item.right - item.left);
        const double shared = std::min(item.bottom, line->bottom) - std::max(item.top, line->top);
        if (shared <= 0) continue;
        double& length = along[{line->call, item.call}];
        if (steep) length += shared;
        const bool runsAlong = length > 4 * tolerance;
        // An end of the drawing on the line: the piece that begins or ends it there, with the
        // rest of the drawing off to one side.
        const bool endsOn = item.shape != InkShape::kText && item.shape != InkShape::kGlyph &&
                            ((item.left == reach.left && std::abs(item.left - middle) <= near &&
                              reach.right > middle + near) ||
                             (item.right == reach.right && std::abs(item.right - middle) <= near &&
                              reach.left < middle - near));
        if ((!runsAlong && !endsOn) || !listed.insert(item.call).second) continue;
        Collision c{item, *line, false};
        c.crossing = runsAlong ? Crossing::kAlongLine : Crossing::kEndsOnLine;
        found.push_back(std::move(c));
        break;
      }
    }
  }
  // Repeat dots outside the lines of their staff (in the margin of the next system).
  std::map<std::pair<int32_t, uint32_t>, Box> staffLines;
  for (const Box& box : boxes_) {
    if (!IsStaffLine(box)) continue;
    for (const uint32_t stave : {box.stave, 0u}) {
      auto [it, added] = staffLines.try_emplace({box.group, stave}, box);
      if (!added) Join(it->second, box);
    }
  }
  std::set<uint32_t> outside;
  for (const Box& sign : boxes_) {
    if (!IsBarSign(sign)) continue;
    const auto lines = staffLines.find({sign.group, sign.stave});
    if (lines == staffLines.end()) continue;
    const Box& l = lines->second;
    const bool inside = sign.left >= l.left - tolerance && sign.right <= l.right + tolerance &&
                        sign.top >= l.top - tolerance && sign.bottom <= l.bottom + tolerance;
    if (inside || !outside.insert(sign.call).second) continue;
    Collision c{sign, l, false};
    c.outsideStaff = true;
    found.push_back(std::move(c));
  }
  if (paperWidth > 0 && paperHeight > 0) {
    std::set<uint32_t> off;
    for (const Box& box : boxes_) {
      if (box.left >= -tolerance && box.top >= -tolerance && box.right <= paperWidth + tolerance &&
          box.bottom <= paperHeight + tolerance) {
        continue;
      }
      if (!off.insert(box.call).second) continue;
      Box paper;
      paper.right = paperWidth;
      paper.bottom = paperHeight;
      found.push_back({box, paper, true});
    }
  }
  std::sort(found.begin(), found.end(), [](const Collision& x, const Collision& y) {
    return std::tuple(x.first.top, x.first.left, x.first.call, x.second.call) <
           std::tuple(y.first.top, y.first.left, y.first.call, y.second.call);
  });
  return found;
}

std::string InkCollisions::Describe(const Collision& collision, double dpi) {
  if (collision.offPaper) return BoxText(collision.first) + " runs off the paper";
  if (collision.detached) return BoxText(collision.first) + " meets no note head";
  if (collision.outsideStaff) return BoxText(collision.first) + " stands outside the lines of its staff";
  if (collision.farFromChord) {
    char mm[48];
    std::snprintf(mm, sizeof mm, " stands %.1f mm from its chord", collision.distance * 25.4 / std::max(dpi, 1.0));
    return BoxText(collision.first) + mm;
  }
  std::string text = BoxText(collision.first) + " / " + BoxText(collision.second);
  if (collision.crossing == Crossing::kThroughLetter) text += " (through the letter)";
  if (collision.crossing == Crossing::kTouching) text += " (touching)";
  if (collision.crossing == Crossing::kAcrossStaves) text += " (between staves)";
  if (collision.crossing == Crossing::kOnLine) text += " (on a line)";
  if (collision.crossing == Crossing::kUnderWhiteBox) text += " (under a white box)";
  if (collision.crossing == Crossing::kAlongLine) text += " (along the line)";
  if (collision.crossing == Crossing::kEndsOnLine) text += " (ends on the line)";
  return text;
}

}  // namespace vornel
