/*
 * Draws alfabeto letters, fret diagrams and chord charts on a device context. The model's
 * LayoutFretDiagram turns a chord into a FretDiagram of lines, glyph marks and texts already
 * placed in device pixels, and DrawFretDiagram only paints that result. DrawAlfabetoChord and
 * DrawAlfabetoChart size the diagram's box, select the flags font for its marks before painting
 * and select the earlier font again afterwards.
 */
#include "view/render/metaevents/AlfabetoDrawing.h"

#include <algorithm>
#include <string>

#include "model/instrument/CAlfabeto.h"
#include "model/instrument/CTabInstrument.h"
#include "model/voice/nChord.h"
#include "platform/UserPrompts.h"
#include "platform/draw/MulDiv.h"
#include "view/draw/FontDrawing.h"
#include "view/draw/GraphicUtil.h"
#include "view/render/NotationGlyphs.h"
#include "view/render/TabFonts.h"

namespace vornel {

namespace {

// Text of fret diagrams: 8 points at natural size; the letters of a chart: 10 points.
constexpr int32_t kDiagramTextSize = 8;
constexpr int32_t kChartLetterTextSize = 10;

// The glyph marks of diagrams are drawn in the chart's flags font at the size of a diagram
// cell.
std::optional<FontSpec> SelectDiagramFont(DeviceContext& dc, const CTabInstrument& instrument, int32_t zoom) {
  // With no flags font it returns nothing and leaves the caller's font selected; otherwise it
  // returns the font it replaced, which callers select again when done.
  const auto font = CreateFlagsFont(instrument, dc, zoom);
  if (!font) return std::nullopt;
  return dc.SelectFont(*font);
}

}  // namespace

Rect DrawLetter(GraphicUtil& g, const CAlfabeto& alfabeto, std::string_view letter, bool star, const Rect& rect,
                COLORREF colour) {
  std::string text = letter == "[" ? std::string("+") : std::string(letter);
  if (star) text += '*';
  Rect r = rect;
  r.Normalize();
  // The rectangle is normalized first, so the square starts at its smaller corner: {40,50,10,20}
  // gives {10,20,40,50}.
  if (alfabeto.showAlfabeto == 0) return {r.left, r.top, r.left + r.Height(), r.top + r.Height()};
  return g.DrawGlyphsInRect(alfabeto.letterFont.logFont.lfFaceName, text, -1, colour, false, r);
}

void DrawFretDiagram(GraphicUtil& g, const FretDiagram& diagram) {
  // An empty covered box means the layout produced nothing, so no pen or alignment is touched.
  if (diagram.covered.IsEmpty()) return;
  DeviceContext& dc = g.dc;
  const Pen oldPen = dc.SelectPen(Pen::Create(PS_SOLID, diagram.gridPen, 0));
  for (const FretDiagram::Line& line : diagram.courses) {
    dc.MoveTo(line.from.x, line.from.y);
    dc.LineTo(line.to.x, line.to.y);
  }
  for (const FretDiagram::Line& line : diagram.frets) {
    dc.MoveTo(line.from.x, line.from.y);
    dc.LineTo(line.to.x, line.to.y);
  }
  if (diagram.nut) dc.FillSolidRect(*diagram.nut, 0);
  // Marks are centred on their point at the glyph's baseline; the caller's alignment comes back
  // right after.
  const unsigned oldAlign = dc.SetTextAlign(TA_CENTER | TA_BASELINE);
  for (const FretDiagram::Mark& mark : diagram.marks) dc.TextOut(mark.at.x, mark.at.y, GlyphText(mark.glyph));
  dc.SetTextAlign(oldAlign);
  if (diagram.barre) {
    // The barré replaces the grid pen; the caller's pen is selected again just below, before the
    // texts are drawn.
    dc.SelectPen(Pen::Create(PS_SOLID, diagram.barrePen, 0));
    dc.MoveTo(diagram.barre->from.x, diagram.barre->from.y);
    dc.LineTo(diagram.barre->to.x, diagram.barre->to.y);
  }
  dc.SelectPen(oldPen);
  if (diagram.firstFret) {
    g.DrawTextAt(diagram.firstFret->at.x, diagram.firstFret->at.y, diagram.firstFret->text, kDiagramTextSize, 0, 0,
                 TA_RIGHT | TA_BASELINE);
  }
  if (!diagram.name.text.empty()) {
    g.DrawTextAt(diagram.name.at.x, diagram.name.at.y, diagram.name.text, kDiagramTextSize, 0, 0,
                 TA_LEFT | TA_TOP);
  }
}

Rect DrawAlfabetoChord(GraphicUtil& g, const CTabInstrument& instrument, const nChord& chord, Point at, int32_t zoom) {
  DeviceContext& dc = g.dc;
  // Tenths of a millimetre to pixels at 254 tenths per inch: at zoom 100 and 96 dpi, 65*96/254
  // gives 25 pixels wide and 60 gives 23 high.
  const int32_t width = MulDiv(MulDiv(65, zoom, 100), dc.LogPixelsX(), 254);
  const int32_t height = MulDiv(MulDiv(60, zoom, 100), dc.LogPixelsY(), 254);
  const FretDiagram diagram =
      chord.LayoutFretDiagram(instrument, at.x, at.y, width, height, dc.LogPixelsX(), dc.LogPixelsY());
  // Returns before any font is selected when there is no diagram.
  if (diagram.covered.IsEmpty()) return {};
  const auto previous = SelectDiagramFont(dc, instrument, zoom);
  DrawFretDiagram(g, diagram);
  if (previous) dc.SelectFont(*previous);
  return diagram.covered;
}

bool DrawAlfabetoChart(GraphicUtil& g, const CTabInstrument& instrument, int32_t columns, int32_t cellWidth,
                       int32_t cellHeight) {
  DeviceContext& dc = g.dc;
  // A copy, so the zoom scale of 80 changes the chart's font without altering the caller's
  // instrument.
  CTabInstrument chartInstrument;
  chartInstrument.CopyFrom(instrument);
  chartInstrument.tabFont.zoomScale.cy = 80;
  const auto previous = SelectDiagramFont(dc, chartInstrument, g.zoom);
  if (!previous) {
    Prompts().ShowMessage(kNotationFontError, MessageKind::kError);
    return false;
  }
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  const unsigned oldAlign = dc.SetTextAlign(TA_CENTER | TA_BASELINE);
  // At least one column keeps the modulo and division below from dividing by zero.
  columns = std::max(columns, 1);
  // Each cell in three bands, top to bottom: the diagram, the chord's name, the letter; each
  // text band as high as its text, so that no name runs into a letter.
  const auto textBand = [&](int32_t points) { return MulDiv(MulDiv(points, g.zoom, 100), dc.LogPixelsY(), 72) + 2; };
  const int32_t letterBand = textBand(kChartLetterTextSize);
  const int32_t nameBand = textBand(kDiagramTextSize);
  // The diagram's course lines reach this far past its box, above and below.
  const int32_t reach = 6 * dc.LogPixelsY() / 254;
  int cell = 0;
  // '[' follows 'Z' in the character codes; letters with no chord are skipped and take no cell, so
  // cells stay packed.
  for (char16_t letter = u'A'; letter <= u'['; ++letter) {
    const nChord* chord = chartInstrument.alfabeto.FindChordByLetter(letter);
    if (chord == nullptr) continue;
    const int32_t left = (cell % columns) * cellWidth;
    const int32_t top = (cell / columns) * cellHeight;
    const int32_t letterTop = top + cellHeight - letterBand;
    const int32_t nameTop = letterTop - nameBand;
    // For a cell of 100 by 120 with bands 15 and 13 and reach 2, the box is 35 wide at left 32,
    // top 20, and 92 - 2 - 20 = 70 high.
    const int32_t boxWidth = cellWidth * 35 / 100;
    const int32_t boxLeft = left + (cellWidth - boxWidth) / 2;
    const int32_t boxTop = top + cellHeight / 6;
    const int32_t boxHeight = std::max(nameTop - reach - boxTop, 1);
    FretDiagram diagram = chord->LayoutFretDiagram(chartInstrument, boxLeft, boxTop, boxWidth, boxHeight,
                                                   dc.LogPixelsX(), dc.LogPixelsY());
    // The name is taken out so the diagram does not draw it at its own corner; it is centred in
    // the name band instead.
    const std::string name = std::move(diagram.name.text);
    diagram.name.text.clear();
    DrawFretDiagram(g, diagram);
    if (!diagram.covered.IsEmpty() && !name.empty()) {
      g.DrawTextAt(left + cellWidth / 2, nameTop + 1, name, kDiagramTextSize, 0, 0, TA_CENTER | TA_TOP, kTextKeepLeft);
    }
    const std::string symbol = letter == u'[' ? std::string("+") : std::string(1, static_cast<char>(letter));
    g.DrawTextAt(left + cellWidth / 2, letterTop + 1, symbol, kChartLetterTextSize, 0, 0, TA_CENTER | TA_TOP,
                 kTextKeepLeft);
    ++cell;
  }
  dc.SetTextAlign(oldAlign);
  dc.SetBkMode(oldMode);
  // The font the chart replaced is selected again.
  dc.SelectFont(*previous);
  return true;
}

}  // namespace vornel
