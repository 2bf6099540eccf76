#include "view/render/pages/SystemClosing.h"

#include <algorithm>
#include <cstdint>

#include "document/CPageDlg.h"
#include "model/instrument/CInstrument.h"
#include "model/score/CStaveArray.h"
#include "model/Scaling.h"
#include "platform/draw/Ink.h"
#include "platform/draw/MulDiv.h"
#include "platform/draw/PageArithmetic.h"
#include "view/draw/GraphicUtil.h"
#include "view/render/layout/DrawnLayout.h"
#include "view/render/pages/SystemGrid.h"

namespace vornel {

namespace {

// The bracket joining lines of one stave, sized to their staves: its bar about a third of a
// staff space thick and its hooks two spaces long, so that they curl over the start of the
// top and bottom staves without reaching the clefs; its bar stands a quarter of a space left of
// the system's line at `lineX`.
void DrawLinesBracket(GraphicUtil& g, int32_t lineX, int32_t top, int32_t bottom, int32_t spacing) {
  const int32_t dpi = std::max(g.dc.LogPixelsY(), 1);
  const int64_t spacingHundredths = int64_t{std::max(spacing, 1)} * 2540 / dpi;
  // The bracket's unit is 0.08 mm times its thickness: a fifth of a staff space.
  const int32_t thickness = static_cast<int32_t>(std::clamp<int64_t>((spacingHundredths + 20) / 40, 1, 10));
  const int32_t unit = std::max(g.HundredthMmToDeviceY(8 * thickness), 1);
  const int32_t x = Sum(int64_t{lineX} - std::max(spacing / 4, 1), -int64_t{unit} / 2);
  g.DrawThickBracket(3, thickness, 0, x, top, bottom - top);
}

// The final bar line of music that ends without one: a thin stroke and a thick one, the thick
// one ending at `x`, from `top` to `bottom`.
void DrawFinalBarLine(DeviceContext& dc, int32_t x, int32_t top, int32_t bottom) {
  const InkSourceScope ink(dc, InkSource::kBarLine);
  const int32_t thin = std::max(1, MulDiv(2, dc.LogPixelsX(), 254));
  const int32_t thick = std::max(2, MulDiv(6, dc.LogPixelsX(), 254));
  const int32_t apart = std::max(thin + 1, MulDiv(5, dc.LogPixelsX(), 254));
  dc.FillSolidRect({Sum(x, -int64_t{thick}), top, x, bottom}, 0);
  const int32_t thinRight = Sum(x, -(int64_t{thick} + apart));
  dc.FillSolidRect({Sum(thinRight, -int64_t{thin}), top, thinRight, bottom}, 0);
}

}  // namespace

int32_t StavesLinesRight(const CStaveArray& system, int32_t right) {
  int64_t farthest = INT64_MIN;
  for (const auto& line : system.lines.items()) {
    if (!LineShown(line.get())) continue;
    for (const auto& stave : line->staves.items()) {
      if (stave == nullptr) continue;
      const int32_t end = LastPlacesOf(*stave).linesEnd;
      if (end < 0) return right;
      farthest = std::max(farthest, int64_t{LastFrameOf(*stave).area.left} + end);
    }
  }
  return farthest == INT64_MIN ? right : static_cast<int32_t>(std::min<int64_t>(farthest, right));
}

void DrawClosingLines(const CStaveArray& system, GraphicUtil& g, const CPageDlg& page, int32_t startWidth, int32_t left,
                      int32_t right, const std::vector<DrawnLine>& lines, bool sectionEnd) {
  if (lines.empty()) return;
  DeviceContext& dc = g.dc;
  const int32_t top = lines.front().top;
  const int32_t bottom = lines.back().bottom;
  const bool several = lines.size() > 1;
  const bool open = std::any_of(lines.begin(), lines.end(), [](const DrawnLine& l) { return !l.closed; });
  if (!several && !open) return;
  const int32_t gap = MulDiv(system.printTuning != 0 ? 12 : 8, dc.LogPixelsX(), 254);
  int32_t x = Sum(int64_t{left} - PlacesOf(system).nameWidth - gap, startWidth);
  // Left of the tuning's labels, which it would strike through.
  for (const DrawnLine& l : lines) {
    if (l.labelsLeft != INT32_MAX) x = std::min(x, Sum(l.labelsLeft, -int64_t{gap}));
  }
  const Pen old = dc.SelectPen(Pen::Create(PS_SOLID, std::max(1, MulDiv(2, dc.LogPixelsX(), 254)), 0));
  if (several) {
    dc.MoveTo(x, top);
    dc.LineTo(x, bottom);
  }
  const bool goesOn = std::any_of(lines.begin(), lines.end(), [](const DrawnLine& l) { return l.barGoesOn; });
  if (open && sectionEnd && !goesOn) {
    DrawFinalBarLine(dc, Sum(right, MulDiv(1, dc.LogPixelsX(), 254)), top, Sum(bottom, 1));
  } else {
    if (goesOn) {
      dc.SelectPen(Pen::Extended(PS_GEOMETRIC | PS_DOT | PS_ENDCAP_FLAT, std::max(1, MulDiv(2, dc.LogPixelsX(), 254)), 0));
    }
    dc.MoveTo(right, top);
    dc.LineTo(right, bottom);
  }
  dc.SelectPen(old);
  if (!several || !page.BracketSystems() || (system.nameInstruments & 2) != 0) return;
  for (size_t first = 0; first < lines.size();) {
    size_t end = first;
    while (end < lines.size() && lines[end].staves == 1) ++end;
    if (end - first >= 2) DrawLinesBracket(g, x, lines[first].top, lines[end - 1].bottom, lines[first].spacing);
    first = std::max(end, first + 1);
  }
}

}  // namespace vornel
