#pragma once
// A staff of notation laid out as drawing would lay it: columns of 40 from x = 100, lines 10
// apart from y = 200, two spaces below.

#include "model/instrument/CClef.h"
#include "model/instrument/StaveFrame.h"

namespace vornel::testing {

struct LaidOutStaff {
  CClef stave;
  StaveFrame frame;

  LaidOutStaff() {
    stave.type = CClef::kStaff;
    stave.clefId = CClef::kGClef;
    stave.spaceBelow = 2;
    stave.SetFrameGeometry(frame, {100, 200, 500, 800}, 10, 1, 40, 254, 100);
  }
};

}  // namespace vornel::testing
