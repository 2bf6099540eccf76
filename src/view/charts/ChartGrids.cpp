/*
 * Lays out and paints grids of equal cells. ChartGrid derives cell sizes from the client rectangle
 * and the column and row counts, so SetClientSize must come before hit tests or painting. It maps
 * points to row-major cell indexes and keeps one selected cell as a byte, where kNoCell means
 * none. Painting draws the background and grid lines, then the subclass's PaintCells, then the
 * selection frame on top. ChordChartGrid draws an alfabeto chart whose cells follow the letters
 * that have chords, and GlyphChartGrid draws one font code a cell, shrinking any glyph whose ink
 * would cross its cell.
 */
#include "view/charts/ChartGrids.h"

#include <algorithm>

#include "platform/draw/DeviceContext.h"
#include "view/draw/GraphicUtil.h"
#include "view/render/NotationGlyphs.h"
#include "view/render/metaevents/AlfabetoDrawing.h"

namespace vornel {

namespace {

constexpr COLORREF kSelectionColour = 0x808080;

}  // namespace

// Counts below 1 become 1.
void ChartGrid::SetLayout(int columns, int rows) {
  columns_ = std::max(columns, 1);
  rows_ = std::max(rows, 1);
}

// Example: a client 275 pixels wide with 9 columns gives cells 30 wide and leaves 5 pixels unused
// at the right. The width is never below 1.
int32_t ChartGrid::CellWidth() const { return std::max(client_.Width() / std::max(columns_, 1), 1); }
int32_t ChartGrid::CellHeight() const { return std::max(client_.Height() / std::max(rows_, 1), 1); }

int ChartGrid::HitTest(Point point, bool withScroll) const {
  if (withScroll) {
    point.x += scroll_.x;
    point.y += scroll_.y;
  }
  if (point.x < client_.left || point.x >= client_.right || point.y < client_.top || point.y >= client_.bottom)
    return -1;
  // Row-major index: with 30×40 cells and 9 columns, point (65, 90) is column 2, row 2, so cell
  // 20.
  const int column = point.x / CellWidth();
  const int row = point.y / CellHeight();
  return column + row * columns_;
}

bool ChartGrid::Select(int cell) {
  // A negative cell (a miss from HitTest) is refused, as is any cell at or above kNoCell, since
  // selected_ is one byte. Choosing the selected cell again returns false, so callers do not
  // notify twice.
  if (cell < 0 || cell >= kNoCell || cell == selected_) return false;
  selected_ = static_cast<uint8_t>(cell);
  return true;
}

Rect ChartGrid::SelectionFrame() const {
  if (selected_ == kNoCell) return {};
  // Example: 9 columns of 30×40 cells with cell 10 selected gives column 1, row 1, and a frame
  // from (31, 41) to (60, 80).
  const int32_t left = (selected_ % columns_) * CellWidth() + 1;
  const int32_t top = (selected_ / columns_) * CellHeight() + 1;
  return {left, top, left + CellWidth() - 1, top + CellHeight() - 1};
}

void ChartGrid::Paint(DeviceContext& dc) {
  dc.FillSolidRect(client_, kBackground);
  // The grid covers whole cells only.
  const int32_t width = CellWidth() * columns_;
  const int32_t height = CellHeight() * rows_;
  // The previous pen is kept and put back after the lines.
  const Pen previous = dc.SelectPen(Pen::Create(PS_SOLID, 1, kGridLines));
  for (int column = 0; column <= columns_; ++column) {
    dc.MoveTo(column * CellWidth(), 0);
    dc.LineTo(column * CellWidth(), height);
  }
  for (int row = 0; row <= rows_; ++row) {
    dc.MoveTo(0, row * CellHeight());
    dc.LineTo(width, row * CellHeight());
  }
  dc.SelectPen(previous);
  PaintCells(dc);
  // The frame is painted last, so it lies over the cell content.
  if (selected_ == kNoCell) return;
  // A frame 3 pixels wide at the sides and 2 at top and bottom.
  const Rect f = SelectionFrame();
  dc.FillSolidRect({f.left, f.top, f.left + 3, f.bottom}, kSelectionColour);
  dc.FillSolidRect({f.right - 3, f.top, f.right, f.bottom}, kSelectionColour);
  dc.FillSolidRect({f.left, f.top, f.right, f.top + 2}, kSelectionColour);
  dc.FillSolidRect({f.left, f.bottom - 2, f.right, f.bottom}, kSelectionColour);
}

void ChordChartGrid::LoadInstrument(const CTabInstrument* instrument) {
  if (instrument != nullptr) instrument_.CopyFrom(*instrument);
  else instrument_.alfabeto.RemoveAllChords();
  // The selection is cleared because cells map to letters, and the new chart may have a different
  // set of letters.
  ClearSelection();
}

char16_t ChordChartGrid::LetterAt(int cell) const {
  // A negative cell, such as a HitTest miss, has no letter.
  if (cell < 0) return 0;
  int seen = 0;
  // Only letters that have a chord take a cell: with chords for A, C and D only, cell 1 is 'C' and
  // cell 3 gives 0.
  for (char16_t letter = u'A'; letter <= u'['; ++letter) {
    if (instrument_.alfabeto.FindChordByLetter(letter) == nullptr) continue;
    if (seen++ == cell) return letter;
  }
  return 0;
}

void ChordChartGrid::PaintCells(DeviceContext& dc) {
  GraphicUtil g(dc, 100);
  DrawAlfabetoChart(g, instrument_, Columns(), CellWidth(), CellHeight());
}

void GlyphChartGrid::SetupGrid(int columns, int rows, std::string face, int fontHeight, std::vector<uint32_t> codes,
                               int baselinePercent, int type) {
  // Replaces every setting at once; the selection is left as it was.
  SetLayout(columns, rows);
  face_ = std::move(face);
  fontHeight_ = fontHeight;
  codes_ = std::move(codes);
  baselinePercent_ = baselinePercent;
  type_ = type;
}

void GlyphChartGrid::SetGlyphs(const std::vector<uint32_t>& codes) {
  const size_t cells = static_cast<size_t>(Columns()) * static_cast<size_t>(Rows());
  // Codes past the grid's cells are dropped: a 9×9 grid keeps the first 81 of 100 codes.
  codes_.assign(codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(std::min(cells, codes.size())));
}

std::optional<uint32_t> GlyphChartGrid::SelectedCode() const {
  // A selected cell past the end of the codes gives nothing.
  if (Selected() == kNoCell || Selected() >= codes_.size()) return std::nullopt;
  return codes_[Selected()];
}

void GlyphChartGrid::PaintCells(DeviceContext& dc) {
  FontSpec font;
  font.lfHeight = fontHeight_;
  font.lfWeight = 400;
  font.lfFaceName = face_;
  const FontSpec previousFont = dc.SelectFont(font);
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  // With baseline alignment, the y given to TextOut is the glyph's base line.
  const unsigned oldAlign = dc.SetTextAlign(TA_LEFT | TA_BASELINE);
  const size_t cells = static_cast<size_t>(Columns()) * static_cast<size_t>(Rows());
  for (size_t i = 0; i < std::min(cells, codes_.size()); ++i) {
    const int column = static_cast<int>(i) % Columns();
    const int row = static_cast<int>(i) / Columns();
    const Rect cell{column * CellWidth(), row * CellHeight(), (column + 1) * CellWidth(), (row + 1) * CellHeight()};
    // Only the low 16 bits of each code are drawn.
    PaintGlyphInCell(dc, font, GlyphText(codes_[i] & 0xFFFF), cell);
  }
  dc.SetTextAlign(oldAlign);
  dc.SetBkMode(oldMode);
  dc.SelectFont(previousFont);
}

void GlyphChartGrid::PaintGlyphInCell(DeviceContext& dc, const FontSpec& font, const std::string& text,
                                      const Rect& cell) {
  // Centred across the cell on the grid's base line, as long as its ink stays inside the cell
  // (clear of the lines); a glyph wider or taller than that is made smaller to fit, and
  // centred in the cell.
  constexpr int32_t kMargin = 2;
  // The room keeps ink 2 pixels clear of the cell's edges and grid lines.
  const Rect room{cell.left + kMargin, cell.top + kMargin, cell.right - kMargin, cell.bottom - kMargin};
  // With cell height 40 and baselinePercent 25, the base line is 30 pixels below the cell's top;
  // with 0 it lies on the cell's bottom.
  const int32_t baseline = cell.top + CellHeight() * (100 - baselinePercent_) / 100;
  Rect ink = dc.GetTextInkBox(text);
  // The advance width, not the ink, is centred for the first try.
  int32_t x = (cell.left + cell.right) / 2 - dc.GetTextExtent(text).cx / 2;
  const auto inside = [&](int32_t atX, int32_t atY) {
    // An empty ink box, as for a blank glyph, always counts as fitting.
    return ink.IsEmpty() || (ink.left + atX >= room.left && ink.right + atX <= room.right && ink.top + atY >= room.top &&
                             ink.bottom + atY <= room.bottom);
  };
  // A room that is empty, with cells of 4 pixels or less, is drawn as is without shrinking.
  if (inside(x, baseline) || room.IsEmpty()) {
    dc.TextOut(x, baseline, text);
    return;
  }
  // Example: a 26×36 room and a 52×30 ink box give scale min(1, 0.5, 1.2) = 0.5, so a height of 36
  // becomes 18.
  const double scale = std::min({1.0, static_cast<double>(room.Width()) / std::max(ink.Width(), 1),
                                 static_cast<double>(room.Height()) / std::max(ink.Height(), 1)});
  FontSpec smaller = font;
  smaller.lfHeight = std::max(1, static_cast<int32_t>(font.lfHeight * scale));
  const FontSpec previous = dc.SelectFont(smaller);
  ink = dc.GetTextInkBox(text);
  // After shrinking, the centre of the ink box is placed on the centre of the room rather than on
  // the grid's base line.
  x = (room.left + room.right) / 2 - (ink.left + ink.right) / 2;
  const int32_t y = (room.top + room.bottom) / 2 - (ink.top + ink.bottom) / 2;
  dc.TextOut(x, y, text);
  // The font chosen by PaintCells is restored for the next cell.
  dc.SelectFont(previous);
}

}  // namespace vornel
