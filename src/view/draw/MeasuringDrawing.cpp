/*
 * Builds a throwaway drawing context on a measuring device and runs a drawing there with an ink
 * observer attached, so callers learn where ink would fall without changing the page.
 */
#include "view/draw/MeasuringDrawing.h"

#include "model/score/StaveRenderer.h"
#include "platform/draw/Ink.h"

namespace vornel {

MeasuringDrawing::MeasuringDrawing(DeviceContext& like, Kind kind) : device_(CreateMeasuringDevice(&like)) {
  const DrawContext* outer = DrawContextOf(like);
  if (outer == nullptr) return;
  settings_ = outer->Settings();
  settings_.probe = settings_.probe || kind == Kind::kProbe;
  if (settings_.footnotes != nullptr) footnotes_ = *settings_.footnotes;
  // The copy carries on the page's numbering, and pointing the settings at it keeps this drawing's
  // footnotes out of the page's.
  settings_.footnotes = &footnotes_;
  context_.emplace(*device_, settings_, outer->Pictures());
  context_->lastString = outer->lastString;
  context_->staveInkTops = outer->staveInkTops;
}

std::optional<double> ProbedInkTop(DeviceContext& dc, const std::function<void(DeviceContext&)>& draw) {
  MeasuringDrawing probe(dc, MeasuringDrawing::Kind::kProbe);
  DeviceContext& device = probe.Device();
  InkExtent ink;
  device.SetInkObserver(&ink);
  draw(device);
  device.SetInkObserver(nullptr);
  if (ink.Empty()) return std::nullopt;
  return ink.Top() - device.GetViewportOrg().y;
}

}  // namespace vornel
