#pragma once
// Where the ink of each stave of a system begins, and of each of its instrument lines, found
// once and kept: a stave after the first of a line stands below the ink of the staves above
// it, and a line after the first below the ink of the lines above it, so each needs where its
// own ink would begin before it is drawn. The measuring of a system finds those by probing
// (MeasuringDrawing.h) and keeps them here; its drawing then takes them instead of probing
// again, so that every stave is laid out and drawn once. A place is found by the position
// code of the stave within its system (model/instrument/StavePosition.h; a line's
// stave_position::WholeLine for the whole line); what is kept is the ink's top less the top
// the stave or line was drawn at.

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/draw/DeviceContext.h"

namespace vornel {

class StaveInkTops {
 public:
  // What is kept for the place: found, the ink's top less the top drawn at (nothing for a
  // stave that draws no ink).
  std::optional<std::optional<double>> Find(uint32_t place) const;
  void Keep(uint32_t place, std::optional<double> inkOffset);
  bool Empty() const { return kept_.empty(); }
  bool operator==(const StaveInkTops&) const = default;

 private:
  std::vector<std::pair<uint32_t, std::optional<double>>> kept_;
};

// Where the ink of what `draw` draws at `top` begins (`draw` draws the stave or line at the
// place `place` of the system being drawn on `dc`): as kept for the drawing on `dc` (see
// DrawContext::staveInkTops) when it is, else probed and kept there.
std::optional<double> InkTopAt(DeviceContext& dc, uint32_t place, int32_t top,
                               const std::function<void(DeviceContext&)>& draw);

}  // namespace vornel
