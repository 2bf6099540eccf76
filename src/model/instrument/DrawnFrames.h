#pragma once
// The frames the last drawing laid each stave out in, as the view that drew them knows them.
// The frames are the view's: the model asks through this interface, and a stave the drawing
// never laid out has the default frame.

#include "model/instrument/StaveFrame.h"

namespace vornel {

class CClef;

class DrawnFrames {
 public:
  virtual ~DrawnFrames() = default;
  // The frame of the stave's last drawing; the default frame for a stave never drawn.
  virtual const StaveFrame& FrameOf(const CClef& stave) const = 0;
};

}  // namespace vornel
