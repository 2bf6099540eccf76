#pragma once
// Where the last drawing put a stave's columns, as the view that drew it knows them. The drawn
// layout moves columns off the even grid of the stave's column width (bars lined up across the
// lines of a system, half columns after bar lines, room for the strokes before bass letters,
// time-proportional spacing); a click and a selection follow the drawing. The places are the
// view's: the model asks through this interface and falls back on the grid without one.

#include <cstddef>
#include <cstdint>

namespace vornel {

class CClef;
class nChordArray;

class DrawnColumns {
 public:
  virtual ~DrawnColumns() = default;
  // The column of `voice` (the line's voice `voiceIndex`) whose drawn place is the nearest to
  // `x` (past the voice's end, counted on in column widths), or -1 when the drawing did not
  // place `voice` or `x` is left of its first column by more than half a column.
  virtual int64_t ColumnAt(const CClef& stave, int32_t voiceIndex, const nChordArray& voice, int64_t x) const = 0;

  // A run of a voice's columns: the first and how many.
  struct Run {
    size_t first = 0;
    size_t count = 0;
  };
  // The columns of `voice` whose drawn places lie within [left, right] (on the even grid when
  // the drawing did not place `voice`): what a band drawn over them encloses. None when no
  // place lies there or the stave was never drawn.
  virtual Run ColumnsWithin(const CClef& stave, int32_t voiceIndex, const nChordArray& voice, int64_t left,
                            int64_t right) const = 0;
  // Where column `column` of `voice` was drawn (past the voice's end, counted on in column
  // widths; on the grid of column widths where the drawing did not place `voice`).
  virtual int64_t ColumnX(const CClef& stave, int32_t voiceIndex, const nChordArray& voice, int64_t column) const = 0;
};

}  // namespace vornel
