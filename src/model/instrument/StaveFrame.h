#pragma once
// The frame drawing lays a stave out in: its area, line spacing and columns, in device pixels
// of the drawing. The view's layout keeps one for each stave it drew; the cursor, the caret and
// hit testing read it back. A stave never drawn has the default frame (all zero, zoom 100).

#include <cstdint>

#include "platform/draw/DrawTypes.h"

namespace vornel {

struct StaveFrame {
  Rect area;                 // left, top, right and bottom of the stave
  int32_t leftMargin = 0;    // the header left of the columns
  int32_t lineSpacing = 0;
  int32_t columnWidth = 0;
  int32_t columnCount = 0;   // columns laid out: those of the frame, then those of the voice drawn
  int32_t rowCount = 0;      // rows the cursor may take
  bool tablatureLayout = false;
  int32_t zoom = 100;
  int32_t lineThickness = 0;
  int32_t letterRise = 0;    // a tablature letter's middle above its base line; 0 unmeasured

  // How far above its base line a letter's middle stands (as measured, else a third of a
  // spacing).
  int32_t LetterRise() const { return letterRise > 0 ? letterRise : lineSpacing / 3; }
};

}  // namespace vornel
