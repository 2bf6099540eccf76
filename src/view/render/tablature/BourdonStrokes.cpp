#include "view/render/tablature/BourdonStrokes.h"

#include <algorithm>

#include "model/instrument/CTabInstrument.h"
#include "view/render/NotationGlyphs.h"
#include "view/render/StaveContext.h"

namespace vornel {

namespace {

// The run of a drawn stroke (kinds 2-4) below its top end, for a letter of `height`.
int32_t DrawnStrokeRise(int32_t height) { return std::max(height * 2 / 3, 2); }
int32_t DrawnStrokeRun(int32_t height) { return std::max(DrawnStrokeRise(height) / 2, 1); }

uint32_t StrokeGlyph(int kind) { return kind == 1 ? 0x59 : kind == 5 ? 0x12E : 0x5A; }

}  // namespace

Point DiapasonStrokePoint(int kind, int k, int count, int32_t height, int32_t textWidth, int32_t spacing,
                          Point letter) {
  switch (kind) {
    case 6: {  // right end of the k-th '/'
      const int32_t step = count < 3 ? height / 3 : height / 4;
      return {letter.x - textWidth / 2 - k * step, letter.y - k * step / 2};
    }
    case 2:
    case 3:
    case 4:  // top end of the k-th drawn stroke
      return {letter.x - textWidth / 2 - spacing / 7 - k * (spacing / 3), letter.y};
    default: {  // right end of the k-th stroke glyph
      const int32_t step = spacing / (kind == 1 ? 3 : 4);
      return {letter.x - height / 2 - (k + 1) * step, letter.y - (k + 1) * (height / 6)};
    }
  }
}

int32_t DiapasonStrokesReach(DeviceContext& dc, const std::optional<FontSpec>& flagsFont, int count, int kind,
                             int32_t height, int32_t textWidth, int32_t spacing) {
  if (count <= 0) return 0;
  count = std::min(count, 8);
  const Point last = DiapasonStrokePoint(kind, count - 1, count, height, textWidth, spacing, {0, 0});
  int32_t width = 0;
  if (kind == 6) {
    width = dc.GetTextExtent("/").cx;
  } else if (kind >= 2 && kind <= 4) {
    width = DrawnStrokeRun(height);
  } else if (flagsFont) {
    const FontSpec previous = dc.SelectFont(*flagsFont);
    width = dc.GetTextExtent(GlyphText(StrokeGlyph(kind))).cx;
    dc.SelectFont(previous);
  }
  return width - last.x;
}

void DrawDiapasonStrokes(StaveContext& stave, int count, int kind, int32_t height, int32_t textWidth, int32_t x,
                         int32_t y) {
  if (count <= 0) return;
  count = std::min(count, 8);
  DeviceContext& dc = stave.Graphics().dc;
  const int32_t s = stave.Spacing();
  const COLORREF colour = dc.GetTextColor();
  const auto at = [&](int k) { return DiapasonStrokePoint(kind, k, count, height, textWidth, s, {x, y}); };
  // The strokes of one run stand close together by design: the collision check reads them as one.
  const InkCallGroup run(dc);
  switch (kind) {
    case 6: {  // the letter face's own '/'
      const unsigned old = dc.SetTextAlign(TA_RIGHT | TA_BASELINE);
      for (int k = 0; k < count; ++k) dc.TextOut(at(k).x, at(k).y, "/");
      dc.SetTextAlign(old);
      return;
    }
    case 2:
    case 3:
    case 4: {  // drawn strokes, slanted like '/', before the letter
      static constexpr int32_t kWidths[] = {25, 35, 30};
      const int32_t width = kWidths[kind - 2];
      const int32_t rise = DrawnStrokeRise(height);
      const int32_t run = DrawnStrokeRun(height);
      for (int k = 0; k < count; ++k) {
        const Point p = at(k);
        stave.Graphics().DrawThinLine(width, colour, p.x - run, p.y, p.x, p.y - rise);
      }
      return;
    }
    default: {  // the flags font's stroke glyphs
      ScopedFlagsFont flags{stave};
      if (!flags) return;
      const unsigned old = dc.SetTextAlign(TA_RIGHT | TA_BASELINE);
      for (int k = 0; k < count; ++k) stave.DrawGlyph(StrokeGlyph(kind), at(k).x, at(k).y);
      dc.SetTextAlign(old);
      return;
    }
  }
}

}  // namespace vornel
