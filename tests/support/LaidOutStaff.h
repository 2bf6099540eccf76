#pragma once
// A staff of notation laid out as drawing would lay it: columns of 40 from x = 100, lines 10
// apart from y = 200, two spaces below.

#include "model/instrument/CClef.h"

namespace vornel::testing {

inline CClef LaidOutStaff() {
  CClef stave;
  stave.type = CClef::kStaff;
  stave.clefId = CClef::kGClef;
  stave.spaceBelow = 2;
  stave.SetFrameGeometry({100, 200, 500, 800}, 10, 1, 40, 254, 100);
  return stave;
}

}  // namespace vornel::testing
