// The slur word of a note on either stave type: curves to a later note with their number,
// ties from an earlier note, slides, legato lines along a course, mark glyphs beside the head
// and the tablature's slur shapes.

#include "view/render/marks/Slurs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/instrument/CInstrumentDlg.h"
#include "model/instrument/CTabInstrument.h"
#include "model/instrument/nTuning.h"
#include "model/voice/nChord.h"
#include "model/voice/nChordArray.h"
#include "platform/text/NumberText.h"
#include "view/render/LabelDrawing.h"
#include "view/render/NotationGlyphs.h"
#include "view/render/StaveContext.h"
#include "view/render/marks/InkColumns.h"
#include "view/render/tablature/TabGeometry.h"

namespace vornel {

namespace {

constexpr uint32_t kHidden = 11;
constexpr uint32_t kTie = 8;
constexpr uint32_t kWide = 13;

bool IsSlideStroke(uint32_t type) { return type == nNotes::kSlideIntoSlurType || type == nNotes::kSlideOutSlurType; }

// The signed offset of bits 3-5 with bit 6 its sign.
int SlurOffset(uint32_t slur) {
  const int magnitude = static_cast<int>((slur >> 3) & 7);
  return (slur & 0x40) != 0 ? -magnitude : magnitude;
}

COLORREF SlurColour(const StaveContext& stave) {
  const CInstrumentDlg* d = stave.Definition();
  return stave.ColourOn() && d != nullptr ? d->GetElementColor(COrnamentTable::kSlurs + 1) : 0;
}

// The x of a voice element's column, or none past the list.
std::optional<int32_t> ColumnX(StaveContext& stave, int index) {
  const auto& xs = stave.Places().chordPositions;
  if (index < 0 || static_cast<size_t>(index) >= xs.size()) return std::nullopt;
  return static_cast<int32_t>(xs[static_cast<size_t>(index)]);
}

// The width of a head or a letter: the notation space on a staff, "a" on a tablature.
int32_t HeadWidth(StaveContext& stave) {
  DeviceContext& dc = stave.Graphics().dc;
  return stave.IsTablature() ? dc.GetTextExtent("a").cx : dc.GetCharWidth(U' ');
}

void DrawMarkGlyph(StaveContext& stave, uint32_t glyph, int32_t x, int32_t y, unsigned alignment) {
  DeviceContext& dc = stave.Graphics().dc;
  std::optional<ScopedFlagsFont> flags;
  if (stave.IsTablature()) {
    flags.emplace(stave);
    if (!*flags) return;
  }
  const unsigned old = dc.SetTextAlign(alignment);
  stave.DrawGlyph(glyph, x, y);
  dc.SetTextAlign(old);
}

// A positive lift bends the curve down, under the heads or letters; bit 7 turns it over.
// Types 1 and 2 show their number beyond the curve's middle.
void DrawSlurWithNumber(StaveContext& stave, const SlurCurve& curve, COLORREF colour, int number,
                        int32_t flag = 1) {
  GraphicUtil& g = stave.Graphics();
  const int32_t s = stave.Spacing();
  const int32_t lift = curve.height;
  g.DrawSlur(lift, flag, curve.from.x, curve.from.y, curve.to.x, curve.to.y, colour);
  if (number == 0) return;
  const int32_t beyond = lift > 0 ? lift + s : lift - s / 4;
  const Point middle{(curve.from.x + curve.to.x) / 2, (curve.from.y + curve.to.y) / 2 + beyond};
  DrawPatternLabel(g.dc, stave.Zoom(), FormatInt(number), TA_CENTER | TA_BASELINE, 0, middle, colour);
}

// The thickness GraphicUtil::DrawSlur gives a curve in its middle, which it adds to the lift
// with the slope of the chord.
int32_t SlurThickness(StaveContext& stave) { return stave.Graphics().HundredthMmToDeviceY(40); }

int32_t DrawnHeight(int32_t lift, int32_t thickness, Point from, Point to) {
  const int32_t sign = lift >= 0 ? 1 : -1;
  return lift + sign * (thickness + std::abs(to.y - from.y) / 8);
}

// The ink a stave's slurs keep clear of, and the same found by where it stands across the page.
struct SlurInk {
  SlurInk(const std::vector<StaffInk>& ink, int32_t columnWidth) : boxes(ink), columns(ink, columnWidth) {}
  // The indexes of the boxes whose extent across meets [left, right], in the list's order.
  const std::vector<size_t>& Meeting(int32_t left, int32_t right) { return columns.Meeting(left, right); }
  // The same in any order: for the ink a line or curve keeps clear of, which it weighs alike
  // whatever its order.
  const std::vector<size_t>& Between(int32_t left, int32_t right) { return columns.Meeting(left, right, false); }
  const std::vector<StaffInk>& boxes;
  InkColumns columns;
  // The boxes a slur keeps clear of, a buffer kept from slur to slur.
  std::vector<Rect> between;
};

// The head among the ink's heads that holds the point, nearest to it in y; none when no head
// does.
std::optional<size_t> HeadAt(SlurInk& slurInk, int32_t x, int32_t y, int32_t reach) {
  const std::vector<StaffInk>& ink = slurInk.boxes;
  std::optional<size_t> found;
  int32_t nearest = reach + 1;
  for (const size_t i : slurInk.Meeting(x, x)) {
    const Rect& r = ink[i].box;
    if (!ink[i].head || x < r.left || x > r.right) continue;
    const int32_t off = y < r.top ? r.top - y : (y > r.bottom ? y - r.bottom : 0);
    if (off < nearest) {
      nearest = off;
      found = i;
    }
  }
  return found;
}

// The letter of a tablature drawn centred on x with its base line at y, among the ink.
std::optional<size_t> LetterAt(SlurInk& ink, int32_t x, int32_t y, int32_t spacing) {
  return HeadAt(ink, x, y - spacing / 4, spacing / 2);
}

// The curve `curve` (its height the lift that draws it) raised or tilted as little as it takes
// to keep clear of the ink between `left` and `right` (its heads or letters left out), its ends
// moving at most `mostEndMove`; given with the lift that draws it.
SlurCurve ShapedSlur(StaveContext& stave, const SlurCurve& curve, SlurInk& slurInk, std::optional<size_t> startHead,
                     std::optional<size_t> endHead, int32_t left, int32_t right, int32_t mostEndMove) {
  const std::vector<StaffInk>& ink = slurInk.boxes;
  const int32_t s = std::max(stave.Spacing(), 1);
  const int32_t thickness = SlurThickness(stave);
  SlurCurve rule = curve;
  rule.height = DrawnHeight(curve.height, thickness, rule.from, rule.to);
  std::vector<Rect>& between = slurInk.between;
  between.clear();
  for (const size_t i : slurInk.Between(left, right)) {
    const Rect& r = ink[i].box;
    if (i == startHead || i == endHead || r.right < left || r.left > right) continue;
    between.push_back(r);
  }
  SlurClearance clearance;
  clearance.thickness = thickness;
  clearance.gap = std::max(s / 3, 1);
  clearance.step = std::max(s / 3, 1);
  clearance.mostEndMove = mostEndMove;
  clearance.mostHeight = std::min(std::max((rule.to.x - rule.from.x) / 3, 2 * s), 4 * s);
  const auto box = [&ink](std::optional<size_t> i) { return i ? std::optional<Rect>(ink[*i].box) : std::nullopt; };
  SlurCurve shaped = ClearSlur(rule, between, clearance, box(startHead), box(endHead));
  // Back to the lift that draws it.
  const int32_t sign = rule.height >= 0 ? 1 : -1;
  const int32_t lift = shaped.height - sign * (thickness + std::abs(shaped.to.y - shaped.from.y) / 8);
  shaped.height = sign * std::max(sign * lift, 1);
  return shaped;
}

// Whether the curve drawn with `curve` (its height the lift that draws it) passes through one of
// `boxes`: its edges followed along its length.
bool CurveMeets(StaveContext& stave, const SlurCurve& curve, const std::vector<Rect>& boxes) {
  const int32_t thickness = SlurThickness(stave);
  const int32_t outer = DrawnHeight(curve.height, thickness, curve.from, curve.to);
  const int32_t inner = outer - (outer >= 0 ? thickness : -thickness);
  constexpr int kSteps = 24;
  for (int k = 1; k < kSteps; ++k) {
    const double t = static_cast<double>(k) / kSteps;
    const double x = curve.from.x + t * (curve.to.x - curve.from.x);
    const double y = curve.from.y + t * (curve.to.y - curve.from.y);
    for (const int32_t height : {outer, inner}) {
      const double off = y + 3 * t * (1 - t) * height;
      for (const Rect& r : boxes) {
        if (x >= r.left && x <= r.right && off >= r.top && off <= r.bottom) return true;
      }
    }
  }
  return false;
}

void DrawShapedSlur(StaveContext& stave, const DeferredSlur& slur, SlurInk& slurInk, std::optional<size_t> startHead,
                    std::optional<size_t> endHead, int32_t left, int32_t right, int32_t mostEndMove) {
  const SlurCurve shaped = ShapedSlur(stave, slur.curve, slurInk, startHead, endHead, left, right, mostEndMove);
  DrawSlurWithNumber(stave, shaped, slur.colour, slur.number, slur.flag);
}

void DrawShapedSlur(StaveContext& stave, const DeferredSlur& slur, SlurInk& ink) {
  const int32_t s = std::max(stave.Spacing(), 1);
  const int32_t w = slur.headWidth;
  std::optional<size_t> startHead;
  std::optional<size_t> endHead;
  if (slur.anchored) {
    startHead = HeadAt(ink, slur.head.x + w / 2, slur.head.y, 0);
    endHead = HeadAt(ink, slur.curve.to.x + w / 2, slur.endHeadY, s);
  }
  DrawShapedSlur(stave, slur, ink, startHead, endHead, slur.curve.from.x, slur.curve.to.x, 8 * s);
}

// The box of a whole fret number whose figures are drawn one by one: the letter's box joined
// with the heads beside it on the same line, each pass over the heads in the list's order
// joining what is beside the box as it has grown so far.
Rect WholeNumberBox(SlurInk& slurInk, size_t letter, int32_t touching) {
  const std::vector<StaffInk>& ink = slurInk.boxes;
  Rect box = ink[letter].box;
  for (bool grown = true; grown;) {
    grown = false;
    // Only the heads beside the box can join it: they are looked for again as it grows.
    size_t next = 0;
    for (bool again = true; again;) {
      again = false;
      for (const size_t i : slurInk.Meeting(box.left - touching, box.right + touching)) {
        if (i < next) continue;
        const Rect& r = ink[i].box;
        const bool sameLine = r.top < box.bottom && r.bottom > box.top &&
                              std::abs((r.top + r.bottom) - (box.top + box.bottom)) <= touching;
        const bool beside = r.left <= box.right + touching && r.right >= box.left - touching;
        if (!ink[i].head || !sameLine || !beside || (r.left >= box.left && r.right <= box.right)) continue;
        box = {std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
               std::max(box.bottom, r.bottom)};
        grown = true;
        next = i + 1;
        again = true;
        break;
      }
    }
  }
  return box;
}

// Whether `room` above (or below) the number `box` is free of the other letters of the stave.
bool RoomOffNumber(SlurInk& slurInk, const Rect& box, bool above, int32_t room) {
  const std::vector<size_t>& near = slurInk.Between(box.left, box.right);
  return std::none_of(near.begin(), near.end(), [&](size_t i) {
    const StaffInk& other = slurInk.boxes[i];
    const Rect& r = other.box;
    if (!other.head || r.right <= box.left || r.left >= box.right) return false;
    const int32_t middle = (r.top + r.bottom) / 2;
    return above ? middle < box.top && r.bottom > box.top - room : middle > box.bottom && r.top < box.bottom + room;
  });
}

// A curve between two fret numbers (a hammer-on, a pull-off, a tie): from over the middle of
// the first to over the middle of the last, clear of both, so that it is at least as wide as
// they stand apart and reads at print size. Where a number of the next course stands in the
// way (chords hammered on neighbouring courses) it bends under its numbers instead, and where
// both sides are taken it runs from beside the one to beside the other. It is then raised or
// tilted as little as it takes to keep clear of the numbers between.
void DrawBesideTabSlur(StaveContext& stave, const DeferredSlur& slur, SlurInk& slurInk,
                       std::optional<size_t> startLetter, std::optional<size_t> endLetter) {
  const std::vector<StaffInk>& ink = slurInk.boxes;
  const int32_t s = std::max(stave.Spacing(), 1);
  const int32_t gap = std::max(s / 8, 1);
  bool over = slur.curve.height < 0;
  const int32_t thickness = SlurThickness(stave);
  // The height of a number where no letter was found: as high as a spacing is, less a fifth.
  const int32_t tall = 4 * s / 5;
  std::optional<Rect> startBox;
  std::optional<Rect> endBox;
  if (startLetter) startBox = WholeNumberBox(slurInk, *startLetter, gap);
  if (endLetter) endBox = WholeNumberBox(slurInk, *endLetter, gap);
  // The room an arc over (or under) the numbers takes: its gap, its lift and its thickness.
  const int32_t room = gap + std::max(s / 3, 1) + thickness;
  // Under the numbers of the bottom line stand the rhythm flags of a guitar's tablature.
  const int32_t lowest = stave.Top() + std::max(stave.LineCount() - 1, 0) * s;
  const auto freeSide = [&](bool above) {
    for (const std::optional<Rect>& box : {startBox, endBox}) {
      if (box && !RoomOffNumber(slurInk, *box, above, room)) return false;
      if (box && !above && box->bottom + room > lowest + s / 4) return false;
    }
    return true;
  };
  bool centred = true;
  if (!freeSide(over)) {
    if (freeSide(!over)) {
      over = !over;
    } else {
      centred = false;
    }
  }
  const auto anchor = [&](const std::optional<Rect>& box, bool open, Point head, bool start) {
    if (box) {
      const int32_t h = box->bottom - box->top;
      if (centred) return Point{(box->left + box->right) / 2, over ? box->top - gap : box->bottom + gap};
      return Point{start ? box->right + gap : box->left - gap, over ? box->top + h / 3 : box->bottom - h / 3};
    }
    const int32_t y = over ? head.y - 2 * tall / 3 : head.y - tall / 3;
    if (open) return Point{head.x, y};
    return Point{start ? head.x + slur.headWidth / 2 + gap : head.x - slur.headWidth / 2 - gap, y};
  };
  SlurCurve rule;
  rule.from = anchor(startBox, slur.openStart, slur.openStart ? slur.curve.from : slur.head, true);
  rule.to = anchor(endBox, slur.openEnd, {slur.endHeadX, slur.endHeadY}, false);
  if (rule.to.x - rule.from.x < gap) return;
  const int32_t lift = std::clamp((rule.to.x - rule.from.x) / 5, std::max(s / 4, 1), std::max(s / 3, 1));
  rule.height = DrawnHeight(over ? -lift : lift, thickness, rule.from, rule.to);
  std::vector<Rect>& between = slurInk.between;
  between.clear();
  for (const size_t i : slurInk.Between(rule.from.x, rule.to.x)) {
    const Rect& r = ink[i].box;
    // The curves of the courses beside run alongside it, a line apart.
    if (ink[i].slur || r.right <= rule.from.x || r.left >= rule.to.x) continue;
    // Centred over its numbers, the curve keeps clear of them too.
    if (!centred && (i == startLetter || i == endLetter)) continue;
    between.push_back(r);
  }
  SlurClearance clearance;
  clearance.thickness = thickness;
  clearance.gap = gap;
  clearance.step = gap;
  clearance.mostEndMove = s / 3;
  clearance.mostHeight = s;
  SlurCurve shaped = ClearSlur(rule, between, clearance);
  const int32_t sign = rule.height >= 0 ? 1 : -1;
  const int32_t drawn = shaped.height - sign * (thickness + std::abs(shaped.to.y - shaped.from.y) / 8);
  shaped.height = sign * std::max(sign * drawn, 1);
  DrawSlurWithNumber(stave, shaped, slur.colour, slur.number, slur.flag);
}

// A tablature slur between the letters it joins: a straight line from beside the one to beside
// the other, at the middle of their height, or a curve from one to the other; moved as little
// as it takes to keep clear of the letters and marks between.
void DrawShapedTabSlur(StaveContext& stave, const DeferredSlur& slur, SlurInk& slurInk) {
  const std::vector<StaffInk>& ink = slurInk.boxes;
  const int32_t s = std::max(stave.Spacing(), 1);
  const std::optional<size_t> startLetter =
      slur.openStart ? std::nullopt : LetterAt(slurInk, slur.head.x, slur.head.y, s);
  const std::optional<size_t> endLetter =
      slur.openEnd ? std::nullopt : LetterAt(slurInk, slur.endHeadX, slur.endHeadY, s);
  if (slur.beside && slur.lineWidth == 0) {
    DrawBesideTabSlur(stave, slur, slurInk, startLetter, endLetter);
    return;
  }
  if (slur.lineWidth == 0) {
    // A curve keeps clear of the letters of the chords between its own, by its letters still.
    const int32_t half = slur.headWidth / 2;
    const int32_t left = startLetter ? ink[*startLetter].box.right : slur.openStart ? slur.head.x : slur.head.x + half;
    const int32_t right = endLetter ? ink[*endLetter].box.left : slur.openEnd ? slur.endHeadX : slur.endHeadX - half;
    SlurCurve shaped = ShapedSlur(stave, slur.curve, slurInk, startLetter, endLetter, left + 1, right - 1, s / 2);
    // Where the letters of the next course leave it less than half its bow on its side, it is
    // drawn on the other side of its letters, when it keeps more of its bow there and meets
    // nothing there.
    if (slur.turned && 2 * std::abs(shaped.height) < std::abs(slur.curve.height)) {
      const SlurCurve turned = ShapedSlur(stave, *slur.turned, slurInk, startLetter, endLetter, left + 1, right - 1, s / 2);
      if (std::abs(turned.height) > std::abs(shaped.height) && !CurveMeets(stave, turned, slurInk.between)) shaped = turned;
    }
    DrawSlurWithNumber(stave, shaped, slur.colour, slur.number, slur.flag);
    return;
  }
  const int32_t gap = std::max(s / 8, 1);
  // Half a letter's height above its base line: the letters' own middle where they were found.
  int32_t middle = s / 4;
  // An end moves no further than keeps it level with its letter.
  int32_t mostEndMove = s;
  for (const std::optional<size_t>& letter : {startLetter, endLetter}) {
    if (!letter) continue;
    middle = (ink[*letter].box.bottom - ink[*letter].box.top) / 2;
    mostEndMove = std::min(mostEndMove, std::max(middle, gap));
  }
  StraightLine rule{slur.curve.from, slur.curve.to};
  if (slur.beside && startLetter && endLetter) {
    // A slide between fret numbers: from beside the one to beside the other, a quarter of a
    // number's height under its middle at the lower end and over it at the higher.
    const Rect from = WholeNumberBox(slurInk, *startLetter, gap);
    const Rect to = WholeNumberBox(slurInk, *endLetter, gap);
    const int32_t rise = slur.slant * (from.bottom - from.top) / 4;
    rule.from = {from.right + 2 * gap, (from.top + from.bottom) / 2 + rise};
    rule.to = {to.left - 2 * gap, (to.top + to.bottom) / 2 - rise};
  } else if (startLetter) {
    const Rect& box = ink[*startLetter].box;
    rule.from = {box.right + 2 * gap, (box.top + box.bottom) / 2};
  } else if (!slur.openStart) {
    rule.from = {slur.head.x + slur.headWidth, slur.head.y - middle};
  } else {
    rule.from.y -= middle;
  }
  if (slur.beside && startLetter && endLetter) {
    // Set with its start.
  } else if (endLetter) {
    const Rect& box = ink[*endLetter].box;
    rule.to = {box.left - 2 * gap, (box.top + box.bottom) / 2};
  } else if (!slur.openEnd) {
    rule.to = {slur.endHeadX - slur.headWidth, slur.endHeadY - middle};
  } else {
    rule.to.y -= middle;
  }
  if (rule.to.x <= rule.from.x) return;
  std::vector<Rect>& between = slurInk.between;
  between.clear();
  for (const size_t i : slurInk.Between(rule.from.x, rule.to.x)) {
    const Rect& r = ink[i].box;
    if (i == startLetter || i == endLetter || r.right < rule.from.x || r.left > rule.to.x) continue;
    between.push_back(r);
  }
  GraphicUtil& g = stave.Graphics();
  SlurClearance clearance;
  clearance.thickness = g.HundredthMmToDeviceY(slur.lineWidth);
  clearance.gap = gap;
  clearance.step = gap;
  clearance.mostEndMove = mostEndMove;
  const StraightLine line = ClearStraightLine(rule, between, clearance);
  // Where no line from letter to letter clears what stands between them, the line passes behind
  // it: it stops a gap before each such letter or mark and goes on after it.
  const int32_t margin = gap + clearance.thickness / 2;
  for (const StraightLine& piece : LineOutsideBoxes(line, between, margin, gap)) {
    g.DrawThinLine(slur.lineWidth, slur.colour, piece.from.x, piece.from.y, piece.to.x, piece.to.y);
  }
}

// Where a slur that goes on into the next system stops: short of the line that closes the
// staff, so that it does not seem to end on it.
int32_t OpenEndRight(const StaveContext& stave) { return stave.LinesRight() - std::max(stave.Spacing() / 2, 1); }

// The course a tablature slur ends on: its vertical offset counts courses, toward the higher
// courses when positive, as the text imports write it.
int EndCourse(int course, uint32_t slur) {
  return std::clamp(course + SlurOffset(slur), 0, static_cast<int>(nTuning::kMaxCourses) - 1);
}

// The base line a slur from one course to another passes at the fraction f of its chords.
int32_t BaselineBetween(const StaveContext& stave, int from, int to, double f) {
  const int32_t a = GetLetterBaseline(stave, from);
  const int32_t b = GetLetterBaseline(stave, to);
  return a + static_cast<int32_t>(std::lround((b - a) * std::clamp(f, 0.0, 1.0)));
}

// The rule of a tablature slur of `slur` from `start` to `end` (letters' base lines, or the
// staff's ends where it runs past one), waiting for the stave's letters.
void DeferTabSlur(StaveContext& stave, uint32_t slur, int32_t w, Point start, bool openStart, Point end,
                  bool openEnd, int slant = 0) {
  const uint32_t type = nNotes::SlurTypeOf(slur);
  const int32_t s = stave.Spacing();
  const bool flagsUnder = stave.Places().tabMode == 2;
  DeferredSlur deferred;
  deferred.tablature = true;
  deferred.openStart = openStart;
  deferred.openEnd = openEnd;
  deferred.head = start;
  deferred.endHeadX = end.x;
  deferred.endHeadY = end.y;
  deferred.headWidth = w;
  deferred.colour = SlurColour(stave);
  if (type == 7 || type == 12 || IsSlideStroke(type)) {
    deferred.lineWidth = type == 12 ? 10 : 25;
    deferred.curve = {start, end, 0};
    deferred.beside = WritesFretNumbers(stave);
    deferred.slant = slant;
    stave.DeferSlur(deferred);
    return;
  }
  // A curve: under the letters, or over them with bit 7 (turned over above the letters when
  // the flags hang below the staff).
  const bool over = ((slur & 0x80) != 0) != flagsUnder;
  const int n = static_cast<int>(slur & 7) + 1;
  const auto curveOn = [&](bool above) {
    int32_t lift = s * 5 / 8 + (n > 1 ? s / 3 : 0);
    const int32_t shift = above ? -(type == kWide ? s : s / 3) : s / 5;
    if (above) lift = -lift;
    Point from{start.x, start.y + shift};
    Point to{end.x, end.y + shift};
    if (type == kWide) {
      if (!openStart) from.x -= w / 2;
      if (!openEnd) to.x += w / 2;
    } else if (n >= 5 || above) {
      if (!openStart) from.x += w / 2;
      if (!openEnd) to.x -= w / 2;
    }
    return SlurCurve{from, to, lift};
  };
  deferred.curve = curveOn(over);
  deferred.turned = curveOn(!over);
  deferred.number = type == 1 || type == 2 ? n : 0;
  deferred.beside = WritesFretNumbers(stave);
  stave.DeferSlur(deferred);
}

// A slur word's curve or line on a tablature, to the letter it ends on: the n-th chord ahead,
// on the course its offset names; to the staff's end when the next system takes it up.
void DrawTabSlurCurve(StaveContext& stave, uint32_t slur, int32_t w, const nNotes& note, int32_t x, int32_t y) {
  const nChordArray* voice = stave.Voice();
  const int index = static_cast<int>(stave.ElementIndex());
  const int n = static_cast<int>(slur & 7) + 1;
  const int endCourse = EndCourse(note.string, slur);
  int after = index + 1;
  const nChord* target = voice != nullptr ? voice->NextNthChord(n, after) : nullptr;
  if (target != nullptr) {
    const int32_t endX = ColumnX(stave, after - 1).value_or(x + stave.Frame().columnWidth * n);
    // A slide rises or falls to the note it reaches.
    const nNotes* reached = target->notes.NoteOnCourse(static_cast<uint8_t>(endCourse));
    const int slant = reached == nullptr || reached->pitch == note.pitch ? 0 : reached->pitch > note.pitch ? 1 : -1;
    DeferTabSlur(stave, slur, w, {x, y}, false, {endX, GetLetterBaseline(stave, endCourse)}, false, slant);
    return;
  }
  // Past the line's last chord: toward where the staff ends, at the height it has reached there.
  int here = 0;
  for (size_t i = static_cast<size_t>(index) + 1; voice != nullptr && i < voice->size(); ++i) {
    if (voice->at(i) != nullptr && voice->at(i)->IsChord()) ++here;
  }
  const int32_t endX = std::min(x + stave.Frame().columnWidth * n, OpenEndRight(stave));
  const double f = stave.ReachesPastLine(n) ? (here + 0.5) / n : 1.0;
  DeferTabSlur(stave, slur, w, {x, y}, false, {std::max(endX, x), BaselineBetween(stave, note.string, endCourse, f)},
               true);
}


// A slide into a note or out of it: a stroke a spacing and a half long, rising or falling by
// half a spacing, into the letter or head from before it or out of it after it.
void DrawSlideStroke(StaveContext& stave, uint32_t slur, int32_t w, int32_t x, int32_t y) {
  const int32_t s = std::max(stave.Spacing(), 1);
  const bool into = nNotes::SlurTypeOf(slur) == nNotes::kSlideIntoSlurType;
  const int32_t fall = (slur & nNotes::kFallingSlide) != 0 ? s / 2 : -s / 2;  // from left to right
  const int32_t length = 3 * s / 2;
  if (stave.IsTablature()) {
    if (into) {
      DeferTabSlur(stave, slur, w, {x - length, y - fall}, true, {x, y}, false);
    } else {
      DeferTabSlur(stave, slur, w, {x, y}, false, {x + w + length, y + fall}, true);
    }
    return;
  }
  const int32_t from = into ? x - length - w / 2 : x + w + w / 2;
  const int32_t middle = into ? y - fall : y;
  stave.Graphics().DrawThinLine(25, SlurColour(stave), from, middle, from + length, middle + fall);
}

// The width of the fret number a note shows, in the stave's current font.
int32_t FretNumberWidth(StaveContext& stave, const nNotes& note) {
  const CTabInstrument* tab = stave.Stave().tabInstrument;
  std::string text;
  const bool shown = tab != nullptr && tab->GetFretText(note.pitch, note.string, text) && !text.empty();
  return stave.Graphics().dc.GetTextExtent(shown ? std::string_view(text) : std::string_view("0")).cx;
}

// A held note on a tablature of fret numbers: a dashed line from beside its number to beside
// the next number on its string (or as far as its span), a third of a spacing above the
// string, with a short stroke down at its end; dashed, it never reads as a line of the staff.
void DrawHeldNumberLine(StaveContext& stave, const nNotes& note, const nNotes* target, int found, int32_t x,
                        uint32_t span, COLORREF colour) {
  const int32_t s = std::max(stave.Spacing(), 1);
  const int32_t gap = std::max(s / 6, 1);
  const int32_t y = GetCourseY(stave, note.string) - s / 3;
  const int32_t from = x + FretNumberWidth(stave, note) / 2 + gap;
  // As far as its span reaches, or to the next number on its string where that comes first.
  const int index = static_cast<int>(stave.ElementIndex());
  int32_t to = x + stave.Frame().columnWidth * static_cast<int32_t>(span) - s;
  if (const std::optional<int32_t> column = ColumnX(stave, index + static_cast<int>(span))) to = *column - s / 2;
  if (target != nullptr && found <= index + static_cast<int>(span)) {
    if (const std::optional<int32_t> column = ColumnX(stave, found)) to = *column - FretNumberWidth(stave, *target) / 2 - gap;
  }
  to = std::min(to, OpenEndRight(stave));
  if (to - from < s / 2) return;
  GraphicUtil& g = stave.Graphics();
  DeviceContext& dc = g.dc;
  const auto dash = static_cast<uint32_t>(std::max(s / 3, 1));
  const auto space = static_cast<uint32_t>(std::max(s / 5, 1));
  const Pen old = dc.SelectPen(
      Pen::Extended(PS_GEOMETRIC | PS_USERSTYLE, std::max(g.HundredthMmToDeviceY(10), 1), colour, {dash, space}));
  dc.MoveTo(from, y);
  dc.LineTo(to, y);
  dc.SelectPen(old);
  g.DrawThinLine(10, colour, to, y, to, y + s / 4);
}

// How far right of a number a bend's arrow may reach: short of the next bar line, and short of
// the numbers of the next chord on its course and the courses above it, which the arrow passes.
int32_t BendRoomRight(StaveContext& stave, const nNotes& note, int32_t gap) {
  // The line's end: its closing bar line, thin and thick, stands there.
  const int32_t lineEnd = stave.LinesRight() - std::max(stave.Spacing(), 2 * gap);
  const nChordArray* voice = stave.Voice();
  const int index = static_cast<int>(stave.ElementIndex());
  if (voice == nullptr) return lineEnd;
  for (int i = index + 1; i < static_cast<int>(voice->size()); ++i) {
    const nChord* next = voice->at(static_cast<size_t>(i));
    if (next == nullptr) continue;
    const std::optional<int32_t> x = ColumnX(stave, i);
    if (!x) break;
    if (next->IsBarLine()) return *x - std::max(stave.Spacing() / 2, 2 * gap);
    if (!next->IsChord()) continue;
    int32_t widest = 0;
    for (const auto& other : next->notes) {
      if (other != nullptr && other->string <= note.string) widest = std::max(widest, FretNumberWidth(stave, *other));
    }
    if (widest == 0) continue;
    return *x - widest / 2 - gap;
  }
  return lineEnd;
}

// A bend on a tablature of fret numbers: a curve from beside the number rising to an arrow a
// spacing over the staff, its height ("full", "1/2") written over the arrow. The arrow keeps
// short of the next bar line and of the next chord's numbers, rising steeper where the
// columns are narrow; its height stands clear of the texts drawn before it (the heights of
// bends just before), a line higher where it would meet one.
void DrawBendArrow(StaveContext& stave, const nNotes& note, int32_t x, COLORREF colour) {
  const int32_t s = std::max(stave.Spacing(), 1);
  const int32_t gap = std::max(s / 6, 1);
  GraphicUtil& g = stave.Graphics();
  DeviceContext& dc = g.dc;
  const Point from{x + FretNumberWidth(stave, note) / 2 + gap, GetCourseY(stave, note.string)};
  const int32_t head = std::max(s / 2, 2);
  const int32_t room = BendRoomRight(stave, note, gap) - head / 3 - gap;
  const int32_t reach = std::clamp(room - from.x, std::min(s / 4, gap), s);
  const Point tip{from.x + reach, std::min(stave.Top() - s, from.y - s)};
  const Pen oldPen = dc.SelectPen(Pen::Create(PS_SOLID, std::max(g.HundredthMmToDeviceY(12), 1), colour));
  const Point curve[] = {from, {from.x + 3 * reach / 4, from.y}, {tip.x, from.y - s / 2}, {tip.x, tip.y + head - 1}};
  dc.PolyBezier(curve);
  const Brush oldBrush = dc.SelectBrush(Brush::Solid(colour));
  const Point arrow[] = {{tip.x, tip.y}, {tip.x - head / 3, tip.y + head}, {tip.x + head / 3, tip.y + head}};
  dc.Polygon(arrow);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
  const std::string height = nNotes::BendText(note.BendQuarters());
  if (height.empty()) return;
  const Size size = MeasurePatternLabel(dc, stave.Zoom(), height);
  Rect label{tip.x - size.cx / 2, tip.y - gap - size.cy, tip.x - size.cx / 2 + size.cx, tip.y - gap};
  std::vector<Rect>& texts = stave.Marks().texts;
  const auto meets = [&label, gap](const Rect& other) {
    return label.left - gap < other.right && other.left < label.right + gap && label.top < other.bottom &&
           other.top < label.bottom;
  };
  for (int moves = 0; moves < 4 && std::any_of(texts.begin(), texts.end(), meets); ++moves) {
    label.Offset(0, -std::max<int32_t>(size.cy, 1));
  }
  texts.push_back(label);
  const int32_t baseline = label.bottom;
  DrawPatternLabel(dc, stave.Zoom(), height, TA_CENTER | TA_BASELINE, 0, {tip.x, baseline}, colour);
}

}  // namespace

void DrawStaffSlurs(StaveContext& stave, std::vector<DeferredSlur> slurs, const std::vector<StaffInk>& ink) {
  // Shorter slurs first, so that a slur over another keeps clear of it too.
  std::stable_sort(slurs.begin(), slurs.end(), [](const DeferredSlur& a, const DeferredSlur& b) {
    return a.curve.to.x - a.curve.from.x < b.curve.to.x - b.curve.from.x;
  });
  const InkSourceScope source(stave.Graphics().dc, InkSource::kSlur);
  // Columns about two heads wide: a slur looks at the ink of the columns it passes.
  SlurInk slurInk(ink, 2 * std::max(stave.Spacing(), 1));
  for (const DeferredSlur& slur : slurs) {
    if (slur.tablature) {
      DrawShapedTabSlur(stave, slur, slurInk);
    } else {
      DrawShapedSlur(stave, slur, slurInk);
    }
  }
}

void DeferRunningTabSlur(StaveContext& stave, uint32_t slur, int course, int chords, int passed,
                         const nChordArray& voice) {
  if (chords <= 0 || passed < 0) return;
  const int n = chords + passed;
  const int endCourse = EndCourse(course, slur);
  const int32_t w = stave.Graphics().dc.GetTextExtent("a").cx;
  // A little before the letter it reaches, never from the line that opens the staff: it goes
  // on from the system before, not from the bar line.
  const int32_t s = std::max(stave.Spacing(), 1);
  const int32_t linesLeft = stave.Frame().area.left - stave.Indent();
  Point start{linesLeft + s, BaselineBetween(stave, course, endCourse, (passed + 0.5) / n)};
  int after = 0;
  const nChord* target = voice.NextNthChord(chords, after);
  const auto& xs = stave.Places().chordPositions;
  if (target != nullptr && static_cast<size_t>(after - 1) < xs.size()) {
    const Point end{static_cast<int32_t>(xs[static_cast<size_t>(after - 1)]), GetLetterBaseline(stave, endCourse)};
    start.x = std::clamp(end.x - 3 * s, start.x, std::max(start.x, end.x - s));
    DeferTabSlur(stave, slur, w, start, true, end, false);
  } else {
    DeferTabSlur(stave, slur, w, start, true, {OpenEndRight(stave), GetLetterBaseline(stave, endCourse)}, true);
  }
}

void DrawSlur(StaveContext& stave, const nNotes& note, Point head) {
  const InkSourceScope source(stave.Dc(), InkSource::kSlur);
  const uint32_t slur = note.slur;
  const uint32_t type = nNotes::SlurTypeOf(slur);
  if (type == kHidden) return;
  const bool tab = stave.IsTablature();
  const int32_t s = stave.Spacing();
  const int32_t w = HeadWidth(stave);
  const bool stemsDown = stave.Places().currentStemsDown != 0;
  const int32_t x = head.x;
  const int32_t y = head.y;
  const uint32_t shape = nNotes::SlurShapeOf(slur);
  const unsigned centred = TA_CENTER | TA_BASELINE;

  if (tab && (shape == 3 || shape == 4 || shape == 7)) DrawTabSlurShape(stave, note, static_cast<int>(shape), x, y);
  if (shape == 5) {
    if (tab) {
      DrawMarkGlyph(stave, 0xE9, x, y - s, centred);
    } else {
      DrawMarkGlyph(stave, 0xD3, x + s, stemsDown ? y - s : y + s, centred);
    }
  } else if (shape == 6) {
    if (tab) {
      DrawMarkGlyph(stave, 0xD6, x - s / 2, y - s / 2, centred);
    } else {
      DrawMarkGlyph(stave, 0xB5, x + s, stemsDown ? y - 2 * s : y + s / 3, centred);
    }
  }
  switch (type) {
    case 5:
      if (tab && WritesFretNumbers(stave)) {
        DrawBendArrow(stave, note, x, SlurColour(stave));
      } else if (tab) {
        DrawMarkGlyph(stave, kTabSlurMarkGlyphs.type5, x + w, y - w, centred);
      } else {
        DrawMarkGlyph(stave, 0x42, x + 3 * w / 2, y - w / 2, centred);
      }
      break;
    case 6:
      if (tab) {
        DrawMarkGlyph(stave, kTabSlurMarkGlyphs.type6, x, y, centred);
      } else {
        DrawMarkGlyph(stave, 0x41, x + 3 * w / 2, y + w / 2, centred);
      }
      break;
    case 9: DrawMarkGlyph(stave, tab ? 0xFE : 0x11A, x + w, y, centred); break;
    case 10: DrawMarkGlyph(stave, 0xFD, x + w, y, centred); break;
    default: break;
  }
  if (type == 3 || type == 4) {
    DrawStringLegato(stave, note, x, y);
  } else if ((slur & nNotes::kSlurWordBits) != 0) {
    DrawSlurCurve(stave, slur, w, note, x, y);
  }
}

void DrawSlurArc(StaveContext& stave, int32_t startX, bool below, int32_t endX, int32_t y) {
  const int32_t s = stave.Spacing();
  const bool tab = stave.IsTablature();
  const int32_t lift = tab ? s / 2 : s;
  // The arc runs above the heads, or below them with the flag.
  const int32_t offset = below ? s / 2 : -(tab ? s : s / 2);
  stave.Graphics().DrawSlur(below ? lift : -lift, 1, startX, y + offset, endX, y + offset, SlurColour(stave));
}

void DrawSlurCurve(StaveContext& stave, uint32_t slur, int32_t w, const nNotes& note, int32_t x, int32_t y) {
  const uint32_t type = nNotes::SlurTypeOf(slur);
  const bool tab = stave.IsTablature();
  // Under a tablature whose rhythm flags hang below it, arcs that would bend down among the
  // flags are turned over above the letters.
  const bool flagsUnder = tab && stave.Places().tabMode == 2;
  const int32_t s = stave.Spacing();
  const nChordArray* voice = stave.Voice();
  const int index = static_cast<int>(stave.ElementIndex());

  if (type == kTie) {
    // The side flag is set for stems down and turns the arc over: ties sit opposite the stems.
    bool flag = stave.Places().currentStemsDown != 0;
    if ((slur & 0x80) != 0) flag = !flag;
    if ((note.flags & 0x80) != 0) flag = !flag;
    const bool below = flag == flagsUnder;
    int start = index;
    std::optional<int32_t> startX;
    if (voice != nullptr && voice->FindPrevNearPitch(start, note.pitch)) startX = ColumnX(stave, start);
    // A tie into a head with an accidental before it ends before the accidental.
    int32_t endX = x;
    if (!tab && stave.AccidentalDrawn() && stave.AccidentalLeft() != INT32_MAX) {
      endX = std::min(endX, stave.AccidentalLeft() - std::max(s / 6, 1));
    }
    int32_t begin = startX.value_or(x - 3 * s);
    // A tie turned to its stems' side (the lower of two voices bends down, the upper up) keeps
    // clear of the stems, which stand left of heads with stems down and right of those with stems
    // up: under the heads it starts right of the first stem and ends before the second; over
    // them it starts right of the first stem and ends over the second head.
    if (!tab && below == (stave.Places().currentStemsDown != 0)) {
      const int32_t gap = std::max(s / 4, 1);
      if (below) {
        begin += w / 2;
        endX = std::min(endX, x - gap);
      } else {
        begin += w + gap;
        endX = std::min(endX + w / 2, x + w / 2);
      }
    }
    if (tab && startX && WritesFretNumbers(stave)) {
      // Between fret numbers the tie waits for them: it runs from beside the one to beside the
      // other.
      DeferredSlur tie;
      tie.tablature = true;
      tie.beside = true;
      tie.head = {begin, y};
      tie.endHeadX = x;
      tie.endHeadY = y;
      tie.headWidth = w;
      tie.colour = SlurColour(stave);
      tie.curve = {{begin, y}, {x, y}, below ? s / 2 : -s / 2};
      if (stave.DeferSlur(tie)) return;
    }
    DrawSlurArc(stave, begin, below, std::max(endX, std::min(begin + s, x)), y);
    return;
  }
  if (type == 5 || type == 6) return;
  if (IsSlideStroke(type)) {
    DrawSlideStroke(stave, slur, w, x, y);
    return;
  }
  // A tablature's straight lines are drawn whatever their low byte (a line to the next chord on
  // the same course has none).
  if (tab && (type == nNotes::kLineSlurType || type == nNotes::kThinLineSlurType || (slur & nNotes::kSlurPlaceMask) != 0)) {
    DrawTabSlurCurve(stave, slur, w, note, x, y);
    return;
  }
  if ((slur & nNotes::kSlurPlaceMask) == 0) return;

  // On a staff, bit 7 turns the curve over the notes.
  const bool over = (slur & nNotes::kSlurTurnedOver) != 0;
  const int32_t u = s / 2;
  Point from{x + w / 3, y + w / 2};
  const int n = static_cast<int>(slur & 7) + 1;
  int32_t endX = x + stave.Frame().columnWidth * n;
  const nChord* target = nullptr;
  if (voice != nullptr) {
    int after = index + 1;
    target = voice->NextNthChord(n, after);
    if (target != nullptr) {
      if (const auto column = ColumnX(stave, after - 1)) endX = *column;
    }
  }
  int32_t lift = u * 9 / 4;
  if (n > 1) lift += u / 3;
  if (over) {
    lift = -lift;
    from.y -= type == kWide ? s : s / 3;
  } else {
    from.y += s / 5;
  }
  // A slur to a chord of the next system ends where its staff ends.
  endX = std::min(endX, stave.Frame().area.right);
  Point to{endX, from.y - u * SlurOffset(slur)};
  GraphicUtil& g = stave.Graphics();
  const COLORREF colour = SlurColour(stave);

  if (type == 7 || type == 12) {
    g.DrawThinLine(type == 7 ? 25 : 10, colour, from.x + w, from.y, to.x - w, to.y);
    return;
  }
  from.x += w / 4;
  if (target != nullptr) {
    const nNotes* neighbour = target->notes.FindNeighbourNote(note.interval);
    if (neighbour != nullptr && neighbour->pitch < note.pitch) to.y += over ? -s / 2 : s / 2;
  }
  const int number = type == 1 || type == 2 ? n : 0;
  // The curve waits for the notes between its ends, which it keeps clear of.
  if (stave.DeferSlur({.curve = {from, to, lift},
                       .head = {x, y},
                       .endHeadY = y - u * SlurOffset(slur),
                       .headWidth = w,
                       .colour = colour,
                       .number = number,
                       .turned = std::nullopt})) {
    return;
  }
  DrawSlurWithNumber(stave, {from, to, lift}, colour, number);
}

void DrawStringLegato(StaveContext& stave, const nNotes& note, int32_t x, int32_t y) {
  const nChordArray* voice = stave.Voice();
  const bool tab = stave.IsTablature();
  const int32_t s = stave.Spacing();
  const int index = static_cast<int>(stave.ElementIndex());
  int found = index;
  const nNotes* target = voice != nullptr ? voice->FindNextNoteOnString(note.string, found) : nullptr;
  uint32_t span = note.slur & 0x0F;
  // A line without a span of its own reaches the next note on its string (drawing never writes
  // the span into the note).
  if (span == 0) span = target != nullptr ? static_cast<uint32_t>(std::min(found - index, 5)) : 2;
  const int32_t column = stave.Frame().columnWidth;
  Point from{x + (tab ? s : 2 * s), y};
  Point to{std::min(x + column * static_cast<int32_t>(span) - s, stave.Frame().area.right), y};
  if (!tab) {
    if (target != nullptr) {
      uint16_t name = 0;
      char accidental = 0;
      const int step = stave.Key().SpellPitch(target->pitch, name, accidental, false);
      to.y = stave.StepToY(step) - s / 4;
    }
    from.y -= s / 4;
  } else {
    const CTabInstrument* instrument = stave.Stave().tabInstrument;
    if (instrument == nullptr || instrument->betweenLines == 0) from.y -= s / 2;
    to.y = from.y;
  }
  GraphicUtil& g = stave.Graphics();
  const CInstrumentDlg* d = stave.Definition();
  const COLORREF colour = stave.ColourOn() && d != nullptr ? d->GetElementColor(COrnamentTable::kFingerings + 1) : 0;
  if (tab && nNotes::SlurTypeOf(note.slur) == 4 && WritesFretNumbers(stave)) {
    DrawHeldNumberLine(stave, note, target, found, x, span, colour);
  } else if (tab && nNotes::SlurTypeOf(note.slur) == 3) {
    g.DrawArrow(std::max(to.x - from.x, s), from.x, from.y);
  } else {
    g.DrawThinLine(6, colour, from.x, from.y, to.x, to.y);
  }
}

void DrawTabSlurShape(StaveContext& stave, const nNotes& note, int shape, int32_t x, int32_t y) {
  const InkSourceScope ink(stave.Graphics().dc, InkSource::kSlur);
  const nChord* chord = stave.CurrentChord();
  const int count = TabCourseCount(stave);
  if (chord == nullptr || count <= 0) return;
  const int32_t s = stave.Spacing();
  const bool upsideDown = TabStyle(stave) == CTabInstrument::kSpanish;
  const int neighbour = std::clamp(chord->notes.GetNeighbourString(note.string), 0, count - 1);
  GraphicUtil& g = stave.Graphics();
  if (shape == 3 || shape == 4) {
    const int32_t d = (shape == 4 ? -2 : 2) * s / 3;
    const int32_t half = s * (neighbour - note.string) / 2;
    const int32_t yy = upsideDown ? y - half : y + half;
    const int32_t third = std::abs(d / 3);
    g.DrawThinLine(2, 0, x - d - d / 3, yy - third, x + d + d / 3, yy + third - s);
    stave.SetLastDrawnString(neighbour);
    return;
  }
  if (shape != 7) return;
  // A hold line from the letter toward the neighbouring note's course.
  const bool hasNeighbour = neighbour != note.string && chord->notes.size() > 1;
  const int32_t spacings = hasNeighbour ? std::min(std::abs(neighbour - note.string) - 1, 5) : 4;
  const int32_t length = spacings * s;
  if (length <= 0) return;
  if (upsideDown) {
    const int32_t end = std::max(y - s / 2 - length, stave.Top());
    g.DrawThinLine(10, 0x646464, x, y - s / 2, x, end);
  } else {
    const int32_t direction = hasNeighbour && neighbour < note.string ? -1 : 1;
    const int32_t from = direction > 0 ? y + s / 4 : y - s;
    // The line stays on the stave's courses.
    const int32_t bottomLine = stave.Top() + (count - 1) * s;
    const int32_t to = direction > 0 ? std::min(from + length, bottomLine) : std::max(from - length, stave.Top());
    if ((to - from) * direction <= 0) return;
    LineSegment(x, from, x, to)
        .DrawStraight(g.dc, Pen::Create(PS_SOLID, std::max(1, g.HundredthMmToDeviceX(10)), 0x646464));
  }
}

}  // namespace vornel
