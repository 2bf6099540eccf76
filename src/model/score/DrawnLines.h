#pragma once
// Where the last drawing put a system and its lines, as the view that drew it knows them. The
// system's hit test asks here which line a point falls on, and its staves' frames (DrawnFrames)
// where on a stave; the places are the view's.

#include "model/instrument/DrawnFrames.h"
#include "platform/draw/DrawTypes.h"

namespace vornel {

class CInstrument;
class CStaveArray;

class DrawnLines : public DrawnFrames {
 public:
  virtual ~DrawnLines() = default;
  // Where the system's staves were drawn; where its stored form says, for one never drawn.
  virtual Rect SystemArea(const CStaveArray& system) const = 0;
  // Where the line was drawn, from the top of its first stave to the bottom of its last; empty
  // for a line never drawn.
  virtual Rect LineRect(const CInstrument& line) const = 0;
};

}  // namespace vornel
