/*
 * Computes what the drawing backends use to skip work: a pen's dash lengths scaled by its width,
 * and a generous box that a glyph run can ink. ClipBounds holds the device's base clip and a
 * current copy narrowed from it, which each Outside test checks against. SetBase comes first,
 * since Set starts from base_ and the tests read clip_.
 */
#include "platform/draw/BackendSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace vornel {

std::vector<double> DashPattern(const Pen& pen) {
  const double w = pen.PixelWidth();
  switch (pen.BaseStyle()) {
    case PS_DASH:
      // The lengths scale with the pen width: a width of 2 gives 36 on and 12 off.
      return {18 * w, 6 * w};
    case PS_DOT:
      return {3 * w, 3 * w};
    case PS_DASHDOT:
      return {9 * w, 6 * w, 3 * w, 6 * w};
    case PS_DASHDOTDOT:
      return {9 * w, 3 * w, 3 * w, 3 * w, 3 * w, 3 * w};
    case PS_ALTERNATE:
      // One pixel on and one off, whatever the width.
      return {1, 1};
    case PS_USERSTYLE: {
      std::vector<double> dashes;
      for (uint32_t d : pen.dashes) dashes.push_back(std::min<double>(d, 100000));
      // An odd count is padded with the last length so that on and off keep alternating: {4, 2, 6}
      // becomes {4, 2, 6, 6}.
      if (dashes.size() % 2 == 1) dashes.push_back(dashes.back());
      bool any = false;
      for (double d : dashes) any = any || d > 0;
      // Dashes that are all zero give an empty pattern, which means a solid line.
      if (!any) dashes.clear();
      return dashes;
    }
    default:
      return {};
  }
}

std::optional<std::array<double, 4>> RunReach(const GlyphRun& run) {
  if (run.angle != 0 || run.pieces.empty()) return std::nullopt;
  std::array<double, 4> box = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
  for (const RunPiece& piece : run.pieces) {
    const bool text = piece.kind == RunPiece::Kind::kText;
    if (text && piece.text.find('\n') != std::string::npos) return std::nullopt;
    // Three times the largest of size, em, width and height, and never below 3; a text piece also
    // reaches its whole advance to the right.
    const double reach = 3 * std::max({piece.size, piece.face.em, piece.width, piece.height, 1.0});
    box[0] = std::min(box[0], run.x + piece.x - reach);
    box[1] = std::min(box[1], run.y + piece.y - reach);
    box[2] = std::max(box[2], run.x + piece.x + reach + (text ? std::abs(run.advance) : 0));
    box[3] = std::max(box[3], run.y + piece.y + reach);
  }
  return box;
}

void ClipBounds::SetBase(double x0, double y0, double x1, double y1) {
  base_ = {x0, y0, x1, y1};
  clip_ = base_;
}

void ClipBounds::Set(const std::optional<Rect>& clip) {
  clip_ = base_;
  if (!clip) return;
  clip_[0] = std::max(clip_[0], static_cast<double>(std::min(clip->left, clip->right)));
  clip_[1] = std::max(clip_[1], static_cast<double>(std::min(clip->top, clip->bottom)));
  clip_[2] = std::min(clip_[2], static_cast<double>(std::max(clip->left, clip->right)));
  clip_[3] = std::min(clip_[3], static_cast<double>(std::max(clip->top, clip->bottom)));
}

bool ClipBounds::Outside(double x0, double y0, double x1, double y1) const {
  return x1 < clip_[0] || x0 > clip_[2] || y1 < clip_[1] || y0 > clip_[3];
}

bool ClipBounds::PathOutside(const PathData& path, double margin) const {
  if (path.elements.empty()) return false;
  double x0 = std::numeric_limits<double>::max();
  double y0 = x0;
  double x1 = std::numeric_limits<double>::lowest();
  double y1 = x1;
  for (const auto& e : path.elements) {
    const int points = e.op == PathData::Op::kCurve ? 3 : e.op == PathData::Op::kClose ? 0 : 1;
    for (int k = 0; k < points; ++k) {
      x0 = std::min(x0, e.x[k]);
      x1 = std::max(x1, e.x[k]);
      y0 = std::min(y0, e.y[k]);
      y1 = std::max(y1, e.y[k]);
    }
  }
  // x0 <= x1 fails only when no element had points (closes alone), and such a path is not reported
  // as outside.
  return x0 <= x1 && Outside(x0 - margin, y0 - margin, x1 + margin, y1 + margin);
}

bool ClipBounds::RunOutside(const GlyphRun& run) const {
  const std::optional<std::array<double, 4>> reach = RunReach(run);
  return reach && Outside((*reach)[0], (*reach)[1], (*reach)[2], (*reach)[3]);
}

}  // namespace vornel
