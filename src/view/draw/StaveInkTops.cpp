/*
 * Keeps the probed ink top for each in-system place as an offset from the top it was drawn at, so
 * that InkTopAt can reuse it instead of probing again.
 */
#include "view/draw/StaveInkTops.h"

#include <algorithm>

#include "view/draw/DrawContext.h"
#include "view/draw/MeasuringDrawing.h"
#include "model/instrument/StavePosition.h"

namespace vornel {

std::optional<std::optional<double>> StaveInkTops::Find(uint32_t place) const {
  const auto found = std::find_if(kept_.begin(), kept_.end(), [place](const auto& k) { return k.first == place; });
  // Outer nothing means the place was never kept; an inner nothing means it was kept as drawing no
  // ink.
  if (found == kept_.end()) return std::nullopt;
  return found->second;
}

void StaveInkTops::Keep(uint32_t place, std::optional<double> inkOffset) {
  const auto found = std::find_if(kept_.begin(), kept_.end(), [place](const auto& k) { return k.first == place; });
  if (found != kept_.end()) {
    found->second = inkOffset;
  } else {
    kept_.emplace_back(place, inkOffset);
  }
}

std::optional<double> InkTopAt(DeviceContext& dc, uint32_t place, int32_t top,
                               const std::function<void(DeviceContext&)>& draw) {
  const DrawContext* context = DrawContextOf(dc);
  StaveInkTops* kept = context != nullptr ? context->staveInkTops : nullptr;
  place &= stave_position::kInSystemBits;
  if (kept != nullptr) {
    if (const std::optional<std::optional<double>> found = kept->Find(place)) {
      if (!*found) return std::nullopt;
      return top + **found;
    }
  }
  const std::optional<double> inkTop = ProbedInkTop(dc, draw);
  // Kept as an offset so it holds wherever the stave lands: probed at top 200 with ink at 185, -15
  // is kept, and a later call at top 340 returns 325.
  if (kept != nullptr) kept->Keep(place, inkTop ? std::optional<double>(*inkTop - top) : std::nullopt);
  return inkTop;
}

}  // namespace vornel
