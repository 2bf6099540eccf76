#pragma once
// A drawing made only to measure what it covers, on a device made like the drawing device
// (its resolution, text engine, pictures and page settings), that leaves the page being drawn
// as it was: the footnotes it draws are numbered on from the page's number and collected
// apart, never into the page's. A probe, made to find where something would stand before it
// is drawn, records nothing for the drawings after it either (the clefs its staves pass).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/draw/DeviceContext.h"
#include "view/draw/DrawContext.h"
#include "view/draw/PageDrawSettings.h"

namespace vornel {

class MeasuringDrawing {
 public:
  enum class Kind { kLayout, kProbe };
  MeasuringDrawing(DeviceContext& like, Kind kind);
  MeasuringDrawing(const MeasuringDrawing&) = delete;
  MeasuringDrawing& operator=(const MeasuringDrawing&) = delete;

  DeviceContext& Device() { return *device_; }

 private:
  std::unique_ptr<DeviceContext> device_;
  PageDrawSettings settings_;
  PageFootnotes footnotes_;
  std::optional<DrawContext> context_;
};

// Where the ink of `draw` begins when it draws as a probe on a device like `dc`, in the
// drawing's own coordinates; nothing when it draws nothing.
std::optional<double> ProbedInkTop(DeviceContext& dc, const std::function<void(DeviceContext&)>& draw);

}  // namespace vornel
