#pragma once
// What the drawing backends (Cairo, PDF) share: the dash pattern of a pen, and the clip's
// bounds, against which whatever lies wholly outside is left out before it costs anything.

#include <array>
#include <optional>
#include <vector>

#include "platform/draw/DeviceContext.h"

namespace vornel {

// The dash pattern of a pen style, in pixels; empty for a solid line.
std::vector<double> DashPattern(const Pen& pen);

// Where an unrotated run can leave ink, in device pixels: a music glyph or a shape a few em
// round its origin, a line of text its advance and a few em round it. None for a rotated run
// or a text of several lines.
std::optional<std::array<double, 4>> RunReach(const GlyphRun& run);

// The bounds of a device's clip in device pixels: the base a device was handed, narrowed by
// the clip it is given.
class ClipBounds {
 public:
  void SetBase(double x0, double y0, double x1, double y1);
  // Back to the base, then narrowed to `clip` when there is one.
  void Set(const std::optional<Rect>& clip);
  // True when nothing of [x0, x1] x [y0, y1] can show through the clip.
  bool Outside(double x0, double y0, double x1, double y1) const;
  bool PathOutside(const PathData& path, double margin) const;
  bool RunOutside(const GlyphRun& run) const;

 private:
  std::array<double, 4> base_{};
  std::array<double, 4> clip_{};
};

}  // namespace vornel
