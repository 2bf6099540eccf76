/*
 * Carries out GDI-style drawing calls without a platform device: the calls keep a state (pen,
 * brush, font, text colours and alignment, clip, viewport origin, current position) that SaveDC
 * and RestoreDC push and pop. Each shape, text or bitmap call turns its logical coordinates into a
 * path, glyph run or rectangle in device pixels and passes it to one of the Emit methods. An Emit
 * method first reports the ink as boxes to an optional observer and then hands the drawing to the
 * backend's Do methods, so the reports and the drawing stay in step. Text is laid out by LayoutRun
 * from the lazily resolved current font, and its extents and ink boxes are cached per font and
 * text. While tracing is on, each call logs one line; calls built on other calls switch tracing
 * off around them, so they log only once.
 */
#include "platform/draw/DeviceContext.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/draw/MulDiv.h"
#include "platform/draw/MusicFont.h"
#include "platform/text/FormatText.h"
#include "platform/text/TextConversion.h"

namespace vornel {

namespace {

// Texts in the call log: printable as they are, controls and the C1 range (where many
// music codes lie) as \u{..}.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (size_t pos = 0; pos < text.size();) {
    const char32_t c = DecodeUtf8(text, pos);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "\\u{%X}", static_cast<unsigned>(c));
      out += buffer;
    } else {
      AppendUtf8(out, c);
    }
  }
  return out + "\"";
}

std::string PenText(const Pen& pen) {
  char buffer[96];
  // Style and colour are written in hex and the width in decimal; the dash lengths follow,
  // separated by commas, only when there are any.
  std::snprintf(buffer, sizeof buffer, "style=0x%X width=%d colour=0x%06X", pen.style, pen.width, pen.colour);
  std::string out = buffer;
  if (!pen.dashes.empty()) {
    out += " dashes=";
    for (size_t i = 0; i < pen.dashes.size(); ++i) {
      if (i > 0) out += ',';
      out += std::to_string(pen.dashes[i]);
    }
  }
  return out;
}

std::string BrushText(const Brush& brush) {
  char buffer[64];
  switch (brush.kind) {
    case Brush::Kind::kNull:
      return "null";
    case Brush::Kind::kPattern:
      // A pattern brush is assumed to carry its bitmap here, because the bitmap is dereferenced
      // for its size.
      std::snprintf(buffer, sizeof buffer, "pattern %dx%d", brush.pattern->Width(), brush.pattern->Height());
      return buffer;
    case Brush::Kind::kSolid:
      break;
  }
  // Reached for solid brushes, and for any kind the switch does not return from.
  std::snprintf(buffer, sizeof buffer, "solid 0x%06X", brush.colour);
  return buffer;
}

std::string PointList(std::span<const Point> points) {
  std::string list;
  char buffer[32];
  for (const Point& p : points) {
    std::snprintf(buffer, sizeof buffer, " %d,%d", p.x, p.y);
    list += buffer;
  }
  return list;
}

void Rotate(double angle, double& dx, double& dy) {
  // The angle is in radians. Zero skips the trigonometry, so unrotated text costs nothing. Worked
  // example: with angle π/2, dx=1 and dy=0 become dx=0 and dy=-1, so a step to the right turns
  // into a step up the page.
  if (angle == 0) return;
  // Counter-clockwise on the page, where y grows downward.
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double x = dx * c + dy * s;
  const double y = -dx * s + dy * c;
  dx = x;
  dy = y;
}

// Lines of a DrawText text, with the '&' prefixes resolved unless DT_NOPREFIX.
std::vector<std::string> SplitLines(std::string_view text, unsigned format) {
  // With prefixes on, a lone '&' is dropped and "&&" becomes '&'. For example, "&File && Save"
  // becomes "File & Save". A trailing '&' is dropped as well.
  std::string cleaned;
  cleaned.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!(format & DT_NOPREFIX) && c == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        cleaned += '&';
        ++i;
      }
      continue;
    }
    cleaned += c;
  }
  std::vector<std::string> lines;
  // A single line keeps all its characters but loses the breaks without putting a space in their
  // place, so "a\r\nb" becomes "ab".
  if (format & DT_SINGLELINE) {
    std::string line;
    for (char c : cleaned) {
      if (c != '\r' && c != '\n') line += c;
    }
    lines.push_back(std::move(line));
    return lines;
  }
  // A line ends at a line feed, a carriage return, or the two together.
  std::string line;
  for (size_t i = 0; i < cleaned.size(); ++i) {
    const char c = cleaned[i];
    if (c == '\r' || c == '\n') {
      // A carriage return followed by a line feed ends only one line. For example, "a\r\n\nb"
      // gives the lines "a", "" and "b".
      if (c == '\r' && i + 1 < cleaned.size() && cleaned[i + 1] == '\n') ++i;
      lines.push_back(std::move(line));
      line.clear();
    } else {
      line += c;
    }
  }
  // The last line is always pushed, so empty text still gives one empty line, and text ending in a
  // break gives a trailing empty line.
  lines.push_back(std::move(line));
  return lines;
}

}  // namespace

// All three coordinate slots of every element are shifted, whatever the element's op, so a move or
// line keeps its point in slot 0 correctly.
void PathData::Translate(double dx, double dy) {
  for (auto& e : elements) {
    for (int i = 0; i < 3; ++i) {
      e.x[i] += dx;
      e.y[i] += dy;
    }
  }
}

// A missing or non-positive resolution falls back to 96, so the divisions by dpi in
// DeviceToHimetric never see zero.
DeviceContext::DeviceContext(int32_t dpiX, int32_t dpiY, bool printing, TextEngine& engine)
    : dpiX_(dpiX > 0 ? dpiX : 96),
      dpiY_(dpiY > 0 ? dpiY : 96),
      printing_(printing),
      resolver_(engine) {
  state_.pen = Pen::Stock(StockObject::kBlackPen);
  state_.font.lfFaceName = "System";
}

void DeviceContext::Trace(const char* format, ...) {
  std::string line;
  va_list args;
  va_start(args, format);
  AppendFormatV(line, format, args);
  va_end(args);
  DoTrace(line);
}

// ---------------------------------------------------------------- device

int32_t DeviceContext::GetDeviceCaps(int index) const {
  // Only these four indices are answered; every other index gives 0. The resolution is the one
  // given at construction, and the size is whatever extent_ holds.
  switch (index) {
    case LOGPIXELSX:
      return dpiX_;
    case LOGPIXELSY:
      return dpiY_;
    case HORZRES:
      return extent_.cx;
    case VERTRES:
      return extent_.cy;
    default:
      return 0;
  }
}

void DeviceContext::HimetricToDevice(Size& size) const {
  // HIMETRIC units are hundredths of a millimetre, so there are 2540 to the inch. For example,
  // 1000 at 96 dpi gives 1000·96/2540, about 37.8 pixels.
  size.cx = MulDiv(size.cx, dpiX_, 2540);
  size.cy = MulDiv(size.cy, dpiY_, 2540);
}

void DeviceContext::DeviceToHimetric(Size& size) const {
  size.cx = MulDiv(size.cx, 2540, dpiX_);
  size.cy = MulDiv(size.cy, 2540, dpiY_);
}

// ---------------------------------------------------------------- state

int DeviceContext::SaveDC() {
  // The returned depth counts from 1, so the first SaveDC returns 1, which RestoreDC(1) takes
  // back.
  saved_.push_back(state_);
  if (tracing_) Trace("SaveDC -> %zu", saved_.size());
  return static_cast<int>(saved_.size());
}

bool DeviceContext::RestoreDC(int saved) {
  const int depth = static_cast<int>(saved_.size());
  // A negative level counts back from the top. At depth 3, -1 means level 3 and -3 means level 1.
  // Restoring level n also discards every level above it: RestoreDC(2) at depth 3 leaves one level
  // saved. An out-of-range level changes nothing.
  const int target = saved < 0 ? depth + saved + 1 : saved;
  if (tracing_) Trace("RestoreDC %d", saved);
  if (target < 1 || target > depth) return false;
  // The clips are compared before the state is overwritten, so the backend is re-clipped only when
  // the restored clip differs.
  const bool clipChanged = saved_[static_cast<size_t>(target - 1)].clip != state_.clip;
  state_ = saved_[static_cast<size_t>(target - 1)];
  saved_.resize(static_cast<size_t>(target - 1));
  if (clipChanged) DoClip(state_.clip);
  return true;
}

Point DeviceContext::SetViewportOrg(int32_t x, int32_t y) {
  if (tracing_) Trace("SetViewportOrg %d %d", x, y);
  const Point old = state_.viewport;
  // The origin is added to every logical coordinate drawn and clipped from here on; the old origin
  // is returned so the caller can put it back.
  state_.viewport = {x, y};
  return old;
}

void DeviceContext::IntersectClipRect(const Rect& rect) {
  if (tracing_) Trace("IntersectClipRect %d %d %d %d", rect.left, rect.top, rect.right, rect.bottom);
  NarrowClip(rect);
}

void DeviceContext::NarrowClip(const Rect& rect) {
  // The rectangle is moved into device coordinates and then intersected with any clip already set.
  // The clip is always stored in device coordinates, so later viewport changes do not move it.
  Rect r = rect;
  r.Offset(state_.viewport.x, state_.viewport.y);
  if (state_.clip) {
    r.left = std::max(r.left, state_.clip->left);
    r.top = std::max(r.top, state_.clip->top);
    r.right = std::min(r.right, state_.clip->right);
    r.bottom = std::min(r.bottom, state_.clip->bottom);
  }
  // No overlap collapses the clip to an empty box instead of an inverted one. For example, a clip
  // of 0,0,100,100 narrowed by 150,0,200,50 becomes 150,0,150,50, which admits nothing.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  state_.clip = r;
  DoClip(state_.clip);
}

void DeviceContext::SelectClipRect(const Rect* rect) {
  if (tracing_) {
    if (rect != nullptr) {
      Trace("SelectClipRect %d %d %d %d", rect->left, rect->top, rect->right, rect->bottom);
    } else {
      Trace("SelectClipRect none");
    }
  }
  // Unlike IntersectClipRect, this call replaces the clip, and a null rectangle removes it
  // entirely.
  if (rect == nullptr) {
    state_.clip.reset();
  } else {
    Rect r = *rect;
    r.Offset(state_.viewport.x, state_.viewport.y);
    state_.clip = r;
  }
  DoClip(state_.clip);
}

std::optional<Rect> DeviceContext::GetClipBox() const {
  if (!state_.clip) return std::nullopt;
  Rect r = *state_.clip;
  // The box is handed back in logical coordinates by undoing the viewport offset; with no clip the
  // result is nullopt.
  r.Offset(-state_.viewport.x, -state_.viewport.y);
  return r;
}

Pen DeviceContext::SelectPen(const Pen& pen) {
  // Like the other Select and Set calls, this one logs only when the value changes, and it returns
  // the previous value so the caller can restore it.
  if (tracing_ && !(pen == state_.pen)) Trace("SelectPen %s", PenText(pen).c_str());
  Pen old = state_.pen;
  state_.pen = pen;
  return old;
}

Brush DeviceContext::SelectBrush(const Brush& brush) {
  if (tracing_ && !(brush == state_.brush)) Trace("SelectBrush %s", BrushText(brush).c_str());
  Brush old = state_.brush;
  state_.brush = brush;
  return old;
}

FontSpec DeviceContext::SelectFont(const FontSpec& font) {
  if (tracing_ && !(font == state_.font)) {
    Trace("SelectFont \"%s\" height=%d weight=%d italic=%d underline=%d escapement=%d", font.lfFaceName.c_str(),
          font.lfHeight, font.lfWeight, font.lfItalic, font.lfUnderline, font.lfEscapement);
  }
  FontSpec old = state_.font;
  // The resolved font is dropped only when the spec really changes, so reselecting the same font
  // keeps the cached resolution.
  if (!(font == state_.font)) {
    state_.font = font;
    state_.resolved = nullptr;
  }
  return old;
}

COLORREF DeviceContext::SetTextColor(COLORREF colour) {
  if (tracing_ && colour != state_.textColour) Trace("SetTextColor 0x%06X", colour);
  return std::exchange(state_.textColour, colour);
}

COLORREF DeviceContext::SetBkColor(COLORREF colour) {
  if (tracing_ && colour != state_.bkColour) Trace("SetBkColor 0x%06X", colour);
  return std::exchange(state_.bkColour, colour);
}

int DeviceContext::SetBkMode(int mode) {
  if (tracing_ && mode != state_.bkMode) Trace("SetBkMode %s", mode == TRANSPARENT ? "transparent" : "opaque");
  const int old = state_.bkMode;
  // An unknown mode leaves the state alone but still returns the current mode.
  if (mode == TRANSPARENT || mode == OPAQUE) state_.bkMode = mode;
  return old;
}

unsigned DeviceContext::SetTextAlign(unsigned align) {
  if (tracing_ && align != state_.textAlign) Trace("SetTextAlign 0x%X", align);
  return std::exchange(state_.textAlign, align);
}

int DeviceContext::SetPolyFillMode(int mode) {
  if (tracing_ && mode != state_.fillMode) Trace("SetPolyFillMode %s", mode == WINDING ? "winding" : "alternate");
  const int old = state_.fillMode;
  // Only ALTERNATE and WINDING are stored; ALTERNATE later becomes even-odd filling.
  if (mode == ALTERNATE || mode == WINDING) state_.fillMode = mode;
  return old;
}

// ---------------------------------------------------------------- lines and shapes

void DeviceContext::Stroke(PathData& path) {
  // Null pens and empty paths draw nothing and report no ink.
  const Pen& pen = state_.pen;
  if (pen.IsNull() || path.Empty()) return;
  if (pen.PixelWidth() == 1) {
    // A one-pixel line covers its first pixel and stops before its last one: run it from
    // half a pixel before the start to half a pixel before the end.
    auto& el = path.elements;
    // Each subpath runs from one element up to the next move.
    size_t start = 0;
    while (start < el.size()) {
      size_t end = start + 1;
      while (end < el.size() && el[end].op != PathData::Op::kMove) ++end;
      // A subpath is shortened only when it is open, begins with a move followed by a line, and
      // ends with a line; curves in between are allowed. A zero-length end stretch is left
      // unchanged.
      const bool closed = el[end - 1].op == PathData::Op::kClose;
      if (!closed && end - start >= 2 && el[start].op == PathData::Op::kMove &&
          el[start + 1].op == PathData::Op::kLine && el[end - 1].op == PathData::Op::kLine) {
        auto shift = [](double& x0, double& y0, double x1, double y1, double& tx, double& ty) {
          const double dx = x1 - x0;
          const double dy = y1 - y0;
          const double length = std::hypot(dx, dy);
          if (length == 0) return;
          tx -= 0.5 * dx / length;
          ty -= 0.5 * dy / length;
        };
        auto& s0 = el[start];
        auto& s1 = el[start + 1];
        // The start point moves half a pixel against the direction of the first stretch. The end
        // point moves half a pixel back along the last stretch, measured from the previous point,
        // which may already have been moved. For example, a line from (10,5) to (20,5) becomes
        // (9.5,5) to (19.5,5).
        shift(s0.x[0], s0.y[0], s1.x[0], s1.y[0], s0.x[0], s0.y[0]);
        auto& e1 = el[end - 1];
        auto& e0 = el[end - 2];
        // When the element before the last line is a curve, the last line starts at the curve's
        // end point, held in slot 2.
        double px = e0.op == PathData::Op::kCurve ? e0.x[2] : e0.x[0];
        double py = e0.op == PathData::Op::kCurve ? e0.y[2] : e0.y[0];
        shift(px, py, e1.x[0], e1.y[0], e1.x[0], e1.y[0]);
      }
      start = end;
    }
  }
  // The caller's path has been changed in place, which is why Stroke takes it by non-const
  // reference.
  EmitStroke(path, pen);
}

void DeviceContext::FillAndStroke(const PathData& fill, PathData& outline) {
  // The fill goes first, so the outline is drawn over it. A null brush leaves only the outline.
  if (!state_.brush.IsNull()) EmitFill(fill, state_.brush, state_.fillMode == ALTERNATE);
  Stroke(outline);
}

void DeviceContext::AddFigureToPath(std::span<const Point> points, bool close) {
  // The caller must pass at least one point: Polyline and Polygon check for two, and Rectangle
  // passes four. Points go into the path in logical coordinates.
  path_.MoveTo(points[0].x, points[0].y);
  for (const Point& p : points.subspan(1)) path_.LineTo(p.x, p.y);
  if (close) path_.Close();
}

Point DeviceContext::MoveTo(int32_t x, int32_t y) {
  if (tracing_) Trace("MoveTo %d %d", x, y);
  const Point old = state_.position;
  state_.position = {x, y};
  // Inside a path, a move also starts a new figure; outside, only the current position changes.
  if (inPath_) path_.MoveTo(x, y);
  return old;
}

void DeviceContext::LineTo(int32_t x, int32_t y) {
  if (tracing_) Trace("LineTo %d %d", x, y);
  const Point from = state_.position;
  state_.position = {x, y};
  if (inPath_) {
    // A path that has no elements yet starts at the current position, as it stood before this
    // call.
    if (path_.Empty()) path_.MoveTo(from.x, from.y);
    path_.LineTo(x, y);
    return;
  }
  PathData path;
  // Outside a path, the line is stroked at once in stroke coordinates, and the position still
  // moves to its end.
  path.MoveTo(StrokeX(from.x), StrokeY(from.y));
  path.LineTo(StrokeX(x), StrokeY(y));
  Stroke(path);
}

void DeviceContext::Polyline(std::span<const Point> points) {
  if (tracing_) {
    const std::string list = PointList(points);
    Trace("Polyline%s", list.c_str());
  }
  // Fewer than two points draw nothing, although the call has already been logged.
  if (points.size() < 2) return;
  if (inPath_) {
    AddFigureToPath(points, false);
    return;
  }
  PathData path;
  path.MoveTo(StrokeX(points[0].x), StrokeY(points[0].y));
  for (size_t i = 1; i < points.size(); ++i) path.LineTo(StrokeX(points[i].x), StrokeY(points[i].y));
  Stroke(path);
}

void DeviceContext::PolyBezier(std::span<const Point> points) {
  if (points.empty()) return;
  const Point saved = state_.position;
  const bool wasTracing = tracing_;
  if (tracing_) {
    const std::string list = PointList(points);
    Trace("PolyBezier%s", list.c_str());
  }
  // Tracing is switched off so that the inner MoveTo and PolyBezierTo do not log the same call
  // again.
  tracing_ = false;
  if (inPath_) {
    MoveTo(points[0].x, points[0].y);
    PolyBezierTo(points.subspan(1));
  } else {
    state_.position = points[0];
    PolyBezierTo(points.subspan(1));
    // Inside a path the position stays at the last point, because MoveTo and PolyBezierTo moved it
    // there.
    state_.position = saved;  // PolyBezier leaves the current position alone
  }
  tracing_ = wasTracing;
}

void DeviceContext::PolyBezierTo(std::span<const Point> points) {
  if (tracing_) {
    const std::string list = PointList(points);
    Trace("PolyBezierTo%s", list.c_str());
  }
  // Points are taken three at a time, and one or two left over are ignored. For example, seven
  // points give two segments; the position lands on point 5, and point 6 goes unused.
  const size_t segments = points.size() / 3;
  if (segments == 0) return;
  const Point from = state_.position;
  state_.position = points[segments * 3 - 1];
  if (inPath_) {
    if (path_.Empty()) path_.MoveTo(from.x, from.y);
    for (size_t i = 0; i < segments; ++i) {
      const Point* p = &points[i * 3];
      path_.CurveTo(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
    }
    return;
  }
  PathData path;
  path.MoveTo(StrokeX(from.x), StrokeY(from.y));
  for (size_t i = 0; i < segments; ++i) {
    const Point* p = &points[i * 3];
    path.CurveTo(StrokeX(p[0].x), StrokeY(p[0].y), StrokeX(p[1].x), StrokeY(p[1].y), StrokeX(p[2].x),
                 StrokeY(p[2].y));
  }
  Stroke(path);
}

void DeviceContext::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (tracing_) Trace("Rectangle %d %d %d %d", left, top, right, bottom);
  // Corners given in either order are normalised first, so the pixel arithmetic below can assume
  // left ≤ right and top ≤ bottom.
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (inPath_) {
    const Point corners[] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    AddFigureToPath(corners, true);
    return;
  }
  // With a pen the outline takes the outer pixels; without one the filled area is a pixel
  // smaller both ways. Either way the right column and bottom row stay outside.
  const bool outlined = !state_.pen.IsNull();
  // Worked example for Rectangle(0,0,10,10): with a pen, the fill spans 0..10 and the outline runs
  // along columns and rows 0 and 9. Without a pen, the fill spans 0..9.
  PathData fill;
  const double r = DevX(outlined ? right : right - 1);
  const double b = DevY(outlined ? bottom : bottom - 1);
  fill.MoveTo(DevX(left), DevY(top));
  fill.LineTo(r, DevY(top));
  fill.LineTo(r, b);
  fill.LineTo(DevX(left), b);
  fill.Close();
  PathData outline;
  if (outlined) {
    outline.MoveTo(StrokeX(left), StrokeY(top));
    outline.LineTo(StrokeX(right - 1), StrokeY(top));
    outline.LineTo(StrokeX(right - 1), StrokeY(bottom - 1));
    outline.LineTo(StrokeX(left), StrokeY(bottom - 1));
    outline.Close();
  }
  FillAndStroke(fill, outline);
}

namespace {

// A closed ellipse of four Bézier quarters.
void AddEllipse(PathData& path, double cx, double cy, double rx, double ry) {
  // This is the standard cubic Bézier constant for a quarter circle, 4(√2−1)/3. It keeps each
  // quarter within about 0.03% of the true radius.
  constexpr double k = 0.5522847498307936;
  path.MoveTo(cx + rx, cy);
  path.CurveTo(cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry);
  path.CurveTo(cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy);
  path.CurveTo(cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry);
  path.CurveTo(cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy);
  path.Close();
}

}  // namespace

void DeviceContext::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (tracing_) Trace("Ellipse %d %d %d %d", left, top, right, bottom);
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // The centre is in device coordinates, while the radii come straight from the logical sizes. For
  // example, Ellipse(0,0,10,6) gives radii 5 and 3.
  const double cx = (DevX(left) + DevX(right)) / 2;
  const double cy = (DevY(top) + DevY(bottom)) / 2;
  const double rx = (right - left) / 2.0;
  const double ry = (bottom - top) / 2.0;
  PathData fill;
  AddEllipse(fill, cx, cy, rx, ry);
  PathData outline;
  // The outline is drawn half a pixel inside the fill, so a one-pixel stroke, centred on its path,
  // stays within the bounding box. Radii below half a pixel clamp to zero.
  if (!state_.pen.IsNull()) AddEllipse(outline, cx, cy, std::max(0.0, rx - 0.5), std::max(0.0, ry - 0.5));
  FillAndStroke(fill, outline);
}

void DeviceContext::Polygon(std::span<const Point> points) {
  if (tracing_) {
    const std::string list = PointList(points);
    Trace("Polygon%s", list.c_str());
  }
  if (points.size() < 2) return;
  if (inPath_) {
    AddFigureToPath(points, true);
    return;
  }
  // The fill and the outline get the same points in different coordinates: device coordinates for
  // the fill, stroke coordinates for the outline.
  PathData fill;
  PathData outline;
  fill.MoveTo(DevX(points[0].x), DevY(points[0].y));
  outline.MoveTo(StrokeX(points[0].x), StrokeY(points[0].y));
  for (size_t i = 1; i < points.size(); ++i) {
    fill.LineTo(DevX(points[i].x), DevY(points[i].y));
    outline.LineTo(StrokeX(points[i].x), StrokeY(points[i].y));
  }
  fill.Close();
  outline.Close();
  FillAndStroke(fill, outline);
}

void DeviceContext::FillRect(const Rect& rect, const Brush& brush) {
  if (tracing_) Trace("FillRect %d %d %d %d %s", rect.left, rect.top, rect.right, rect.bottom, BrushText(brush).c_str());
  // Empty rectangles and null brushes are skipped after logging. The right and bottom edges are
  // exclusive pixel edges, and the fill is always even-odd.
  if (rect.IsEmpty() || brush.IsNull()) return;
  PathData path;
  path.MoveTo(DevX(rect.left), DevY(rect.top));
  path.LineTo(DevX(rect.right), DevY(rect.top));
  path.LineTo(DevX(rect.right), DevY(rect.bottom));
  path.LineTo(DevX(rect.left), DevY(rect.bottom));
  path.Close();
  EmitFill(path, brush, true);
}

void DeviceContext::FillSolidRect(const Rect& rect, COLORREF colour) {
  const bool wasTracing = tracing_;
  if (tracing_) Trace("FillSolidRect %d %d %d %d 0x%06X", rect.left, rect.top, rect.right, rect.bottom, colour);
  // The nested FillRect would log a second line for the same call, so tracing is switched off
  // around it.
  tracing_ = false;
  FillRect(rect, Brush::Solid(colour));
  tracing_ = wasTracing;
}

void DeviceContext::FrameRect(const Rect& rect, const Brush& brush) {
  const bool wasTracing = tracing_;
  if (tracing_) Trace("FrameRect %d %d %d %d %s", rect.left, rect.top, rect.right, rect.bottom, BrushText(brush).c_str());
  tracing_ = false;
  if (!rect.IsEmpty()) {
    // The frame is drawn as four one-pixel strips. The sides run only between top+1 and bottom-1,
    // so no corner pixel is painted twice. For a 4×3 rectangle, each side covers just row 1.
    FillRect({rect.left, rect.top, rect.right, rect.top + 1}, brush);
    FillRect({rect.left, rect.bottom - 1, rect.right, rect.bottom}, brush);
    FillRect({rect.left, rect.top + 1, rect.left + 1, rect.bottom - 1}, brush);
    FillRect({rect.right - 1, rect.top + 1, rect.right, rect.bottom - 1}, brush);
  }
  tracing_ = wasTracing;
}

void DeviceContext::Draw3dRect(const Rect& rect, COLORREF topLeft, COLORREF bottomRight) {
  const bool wasTracing = tracing_;
  if (tracing_) {
    Trace("Draw3dRect %d %d %d %d 0x%06X 0x%06X", rect.left, rect.top, rect.right, rect.bottom, topLeft, bottomRight);
  }
  tracing_ = false;
  const int32_t w = rect.Width();
  const int32_t h = rect.Height();
  if (w > 0 && h > 0) {
    // The top and left strips stop one pixel short of the right and bottom edges. As a result, the
    // top-right and bottom-left corner pixels take the bottomRight colour.
    FillRect({rect.left, rect.top, rect.left + w - 1, rect.top + 1}, Brush::Solid(topLeft));
    FillRect({rect.left, rect.top, rect.left + 1, rect.top + h - 1}, Brush::Solid(topLeft));
    FillRect({rect.right - 1, rect.top, rect.right, rect.bottom}, Brush::Solid(bottomRight));
    FillRect({rect.left, rect.bottom - 1, rect.right, rect.bottom}, Brush::Solid(bottomRight));
  }
  tracing_ = wasTracing;
}

// ---------------------------------------------------------------- paths

void DeviceContext::BeginPath() {
  if (tracing_) Trace("BeginPath");
  // Any earlier path is discarded, including an ended one that was never filled or stroked.
  path_.elements.clear();
  inPath_ = true;
  pathEnded_ = false;
}

void DeviceContext::EndPath() {
  if (tracing_) Trace("EndPath");
  // EndPath without an open path is ignored. Setting pathEnded_ is what lets FillPath and
  // StrokePath use the path.
  if (!inPath_) return;
  inPath_ = false;
  pathEnded_ = true;
}

void DeviceContext::AbortPath() {
  if (tracing_) Trace("AbortPath");
  inPath_ = false;
  pathEnded_ = false;
  path_.elements.clear();
}

void DeviceContext::CloseFigure() {
  if (tracing_) Trace("CloseFigure");
  if (inPath_ && !path_.Empty()) path_.Close();
}

void DeviceContext::FillPath() {
  if (tracing_) Trace("FillPath");
  if (!pathEnded_) return;
  // The path is stored in logical coordinates and moved by the viewport only when it is used.
  // Filling consumes the path either way.
  PathData fill = path_;
  fill.Translate(state_.viewport.x, state_.viewport.y);
  if (!state_.brush.IsNull() && !fill.Empty()) EmitFill(fill, state_.brush, state_.fillMode == ALTERNATE);
  path_.elements.clear();
  pathEnded_ = false;
}

void DeviceContext::StrokePath() {
  if (tracing_) Trace("StrokePath");
  if (!pathEnded_) return;
  PathData outline = path_;
  const double offset = StrokeOffset();
  // The outline is moved by StrokeOffset in addition to the viewport, whereas FillPath moves by
  // the viewport only.
  outline.Translate(state_.viewport.x + offset, state_.viewport.y + offset);
  Stroke(outline);
  path_.elements.clear();
  pathEnded_ = false;
}

void DeviceContext::StrokeAndFillPath() {
  if (tracing_) Trace("StrokeAndFillPath");
  if (!pathEnded_) return;
  // FillPath clears the path, so a copy is put back and pathEnded_ is set again for StrokePath.
  // The fill comes first, so the outline lies on top of it.
  const auto elements = path_;
  const bool wasTracing = tracing_;
  tracing_ = false;
  FillPath();
  path_ = elements;
  pathEnded_ = true;
  StrokePath();
  tracing_ = wasTracing;
}

// ---------------------------------------------------------------- text

const ResolvedFont& DeviceContext::CurrentFont() {
  // The font is resolved on first use after each change of font spec, and the pointer is kept in
  // state_. A pointer saved by SaveDC therefore comes back with RestoreDC.
  if (state_.resolved == nullptr) state_.resolved = &resolver_.Resolve(state_.font, dpiY_);
  return *state_.resolved;
}

void DeviceContext::LayoutRun(const ResolvedFont& font, std::string_view text, GlyphRun& run) {
  run.font = &font;
  run.pieces.clear();
  run.advance = 0;
  // A plain text face becomes one text piece at x=0, and its advance is kept unrounded.
  if (font.role == FaceRole::kText) {
    RunPiece piece;
    piece.kind = RunPiece::Kind::kText;
    if (IsValidUtf8(text)) {
      piece.text = std::string(text);
    } else {
      // Text from a file may be damaged: what cannot be decoded is shown as U+FFFD.
      for (size_t pos = 0; pos < text.size();) AppendUtf8(piece.text, DecodeUtf8(text, pos));
    }
    // From here on, text views the piece's own string, which is valid until the move below.
    text = piece.text;
    piece.face = font.textFace;
    run.advance = Engine().Advance(font.textFace, text);
    run.pieces.push_back(std::move(piece));
    return;
  }

  // A face of the glyph table: each character code is looked up; runs of characters the
  // table leaves to text are measured and drawn together.
  const double S = font.staffSpace;
  // Music roles get text at half their em, presumably because their em is a music size; other
  // glyph-table roles use the full em.
  const bool music = font.IsMusicRole();
  const double textEm = music ? font.em * 0.5 : font.em;
  MusicFont& musicFont = MusicFont::Shared();
  double pen = 0;
  double lastAdvance = 0;
  std::string pendingText;
  // Consecutive fallback characters are collected and measured as one string. Every advance is
  // rounded, so pen stays on whole pixels.
  auto flushText = [&]() {
    if (pendingText.empty()) return;
    RunPiece piece;
    piece.kind = RunPiece::Kind::kText;
    piece.face = font.textFace;
    piece.face.em = font.em;
    piece.x = pen;
    piece.text = std::move(pendingText);
    pendingText.clear();
    lastAdvance = RoundHalfAway(Engine().Advance(piece.face, piece.text));
    pen += lastAdvance;
    run.pieces.push_back(std::move(piece));
  };
  // A placeholder is never narrower than 2 pixels or lower than 3. Its advance adds a gap of at
  // least one pixel: with S=8 and width 8, the advance is round(8+2)=10.
  auto placeholder = [&](double width) {
    RunPiece piece;
    piece.kind = RunPiece::Kind::kPlaceholder;
    piece.x = pen;
    piece.width = std::max(2.0, width);
    piece.height = std::max(3.0, music ? 2 * S : font.ascent * 0.7);
    lastAdvance = RoundHalfAway(piece.width + std::max(1.0, S / 4));
    pen += lastAdvance;
    run.pieces.push_back(std::move(piece));
  };

  for (size_t pos = 0; pos < text.size();) {
    const char32_t code = DecodeUtf8(text, pos);
    // A code the table lacks either joins the pending text, for roles that fall back to text, or
    // becomes a placeholder.
    const GlyphMapEntry* entry = FindGlyph(font.role, code);
    if (entry == nullptr) {
      if (RoleFallsBackToText(font.role)) {
        AppendUtf8(pendingText, code);
      } else {
        placeholder(music ? S : font.em * 0.5);
      }
      continue;
    }
    // Pending text is flushed before any table entry, so the pieces keep the order of the
    // characters.
    flushText();
    switch (entry->kind) {
      case GlyphMapEntry::Kind::kSmufl: {
        const MusicFont::GlyphMetrics& m = musicFont.Metrics(entry->codePoint);
        // Glyph index 0 means the music font lacks the glyph, so a placeholder takes its place.
        if (m.glyphIndex == 0) {
          placeholder(music ? S : font.em * 0.5);
          break;
        }
        const double size = font.em * entry->scale;
        RunPiece piece;
        piece.kind = RunPiece::Kind::kMusic;
        piece.size = size;
        piece.codePoint = entry->codePoint;
        piece.glyphIndex = m.glyphIndex;
        // The offsets are in staff spaces, and y grows downward, so dy lifts the glyph. With
        // sitOnBaseline, the glyph is raised by its ink bottom: with inkBottom 0.1 and size 40, y
        // drops by 4 more.
        piece.x = pen + entry->dx * S;
        piece.y = -entry->dy * S;
        if (entry->sitOnBaseline) piece.y -= m.inkBottom * size;
        // A negative advance in the table means the font's own advance is used, scaled by the
        // glyph size.
        const double advance = entry->advance >= 0 ? entry->advance * S : m.advance * size;
        run.pieces.push_back(piece);
        // A second glyph is stacked on the first and shares its advance. It is added only when the
        // music font has it.
        if (entry->secondCodePoint != 0) {
          const MusicFont::GlyphMetrics& m2 = musicFont.Metrics(entry->secondCodePoint);
          RunPiece second = piece;
          second.codePoint = entry->secondCodePoint;
          second.glyphIndex = m2.glyphIndex;
          second.x = pen + (entry->dx + entry->secondDx) * S;
          second.y = piece.y - entry->secondDy * S;
          if (m2.glyphIndex != 0) run.pieces.push_back(second);
        }
        lastAdvance = RoundHalfAway(advance);
        pen += lastAdvance;
        break;
      }
      case GlyphMapEntry::Kind::kText: {
        RunPiece piece;
        piece.kind = RunPiece::Kind::kText;
        piece.face = font.textFace;
        piece.face.family = std::string(GlyphTextFamily(entry->textFace));
        piece.face.em = textEm * entry->scale;
        if (entry->textFace == GlyphTextFace::kSerifItalic) piece.face.italic = true;
        piece.text = entry->text;
        piece.x = pen;
        lastAdvance = RoundHalfAway(Engine().Advance(piece.face, piece.text));
        pen += lastAdvance;
        run.pieces.push_back(std::move(piece));
        break;
      }
      case GlyphMapEntry::Kind::kDraw: {
        RunPiece piece;
        piece.kind = RunPiece::Kind::kShape;
        piece.shape = entry->shape;
        const double advance = entry->advance * S;
        // A cross stroke is drawn across the previous piece: it starts lastAdvance back and spans
        // that advance.
        piece.x = entry->shape == GlyphShape::kCrossStroke ? pen - lastAdvance : pen;
        // Other shapes are at least one staff space wide, but the pen moves on by the table's
        // advance only.
        piece.width = entry->shape == GlyphShape::kCrossStroke ? lastAdvance : std::max(advance, S);
        piece.height = music ? S * 1.2 : font.ascent * 0.7;
        run.pieces.push_back(piece);
        lastAdvance = RoundHalfAway(advance);
        pen += lastAdvance;
        break;
      }
      case GlyphMapEntry::Kind::kNone:
        // An entry of kind kNone draws nothing and only moves the pen.
        lastAdvance = RoundHalfAway(entry->advance * S);
        pen += lastAdvance;
        break;
    }
  }
  flushText();
  // The run's advance is the sum of the rounded advances, so it is already a whole number here.
  run.advance = pen;
}

int32_t DeviceContext::RunExtent(const ResolvedFont&, const GlyphRun& run) const {
  // The extent is the run's advance rounded half away from zero.
  return RoundHalfAway(run.advance);
}

void DeviceContext::OutputText(int32_t x, int32_t y, std::string_view text) {
  const ResolvedFont& font = CurrentFont();
  GlyphRun& run = scratchRun_;
  LayoutRun(font, text, run);
  const int32_t width = RunExtent(font, run);
  const unsigned align = state_.textAlign;
  // With TA_UPDATECP, the given point is ignored and the text starts at the current position.
  if (align & TA_UPDATECP) {
    x = state_.position.x;
    y = state_.position.y;
  }
  double ox = 0;
  // TA_CENTER's bits include TA_RIGHT's, so masking with it extracts the whole horizontal field:
  // left, right or centre.
  switch (align & TA_CENTER) {
    case TA_RIGHT:
      ox = -width;
      break;
    case TA_CENTER:
      // Integer halving is used: a 7-pixel run shifts 3 to the left.
      ox = -(width / 2);
      break;
    default:
      break;
  }
  double oy = 0;
  switch (align & TA_BASELINE) {
    case TA_BASELINE:
      break;
    case TA_BOTTOM:
      oy = -font.metrics.tmDescent;
      break;
    default:
      // Top alignment, the default, puts the baseline ascent pixels below y, because runs are
      // placed by their baseline.
      oy = font.metrics.tmAscent;
      break;
  }
  if (align & TA_UPDATECP) {
    // The position moves along the baseline by the width: forward for left alignment, back for
    // right, and not at all for centred text. The move turns with the font's angle.
    double ax = (align & TA_CENTER) == TA_RIGHT ? -width : width;
    double ay = 0;
    if ((align & TA_CENTER) == TA_CENTER) ax = 0;
    Rotate(font.angle, ax, ay);
    state_.position = {x + RoundHalfAway(ax), y + RoundHalfAway(ay)};
  }
  // The alignment offset turns with the text, so a rotated run is still aligned along its own
  // baseline.
  Rotate(font.angle, ox, oy);
  run.x = DevX(x) + ox;
  run.y = DevY(y) + oy;
  run.angle = font.angle;
  run.colour = state_.textColour;

  // The opaque background covers the text cell, from ascent above the baseline to descent below
  // it. It is drawn before the glyphs, so the glyphs lie on top.
  if (state_.bkMode == OPAQUE && width > 0) {
    // The text cell behind the text in the background colour.
    double corners[4][2] = {{0, -double(font.metrics.tmAscent)},
                            {double(width), -double(font.metrics.tmAscent)},
                            {double(width), double(font.metrics.tmDescent)},
                            {0, double(font.metrics.tmDescent)}};
    PathData cell;
    for (int i = 0; i < 4; ++i) {
      double cx = corners[i][0];
      double cy = corners[i][1];
      Rotate(font.angle, cx, cy);
      if (i == 0) {
        cell.MoveTo(run.x + cx, run.y + cy);
      } else {
        cell.LineTo(run.x + cx, run.y + cy);
      }
    }
    cell.Close();
    EmitFill(cell, Brush::Solid(state_.bkColour), true);
  }
  // A layout with no pieces draws nothing beyond the background cell.
  if (!run.pieces.empty()) EmitGlyphs(run, text);
}

void DeviceContext::TextOut(int32_t x, int32_t y, std::string_view text) {
  if (tracing_) Trace("TextOut %d %d %s", x, y, Quoted(text).c_str());
  // Empty text is logged but draws nothing and leaves the position alone.
  if (text.empty()) return;
  OutputText(x, y, text);
}

int32_t DeviceContext::DrawText(std::string_view text, Rect& rect, unsigned format) {
  const ResolvedFont& font = CurrentFont();
  // Lines are spaced by the font height plus its external leading.
  const int32_t lineHeight = font.metrics.tmHeight + font.metrics.tmExternalLeading;
  std::vector<std::string> lines = SplitLines(text, format);
  if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
    // Greedy wrapping at spaces to the rectangle's width.
    const int32_t limit = rect.Width();
    // A word wider than the rectangle still gets a line to itself. An empty line gives one empty
    // word, so blank lines survive the wrapping.
    std::vector<std::string> wrapped;
    for (const std::string& line : lines) {
      std::string current;
      size_t start = 0;
      while (start <= line.size()) {
        size_t space = line.find(' ', start);
        if (space == std::string::npos) space = line.size();
        const std::string word = line.substr(start, space - start);
        const std::string candidate = current.empty() ? word : current + " " + word;
        // The first word on a line is always accepted, so wrapping never produces an empty line
        // from a long word.
        if (!current.empty() && GetTextExtent(candidate).cx > limit) {
          wrapped.push_back(current);
          current = word;
        } else {
          current = candidate;
        }
        start = space + 1;
      }
      wrapped.push_back(current);
    }
    lines = std::move(wrapped);
  }

  std::vector<int32_t> widths;
  int32_t maxWidth = 0;
  for (const std::string& line : lines) {
    widths.push_back(GetTextExtent(line).cx);
    maxWidth = std::max(maxWidth, widths.back());
  }
  const int32_t totalHeight = lineHeight * static_cast<int32_t>(lines.size());
  const bool single = (format & DT_SINGLELINE) != 0;
  int32_t firstY = rect.top;
  // Vertical placement applies only to single lines. With a 20-pixel rectangle and a 14-pixel
  // line, the line starts 3 pixels down and the result is 17.
  if (single && (format & DT_VCENTER)) firstY = rect.top + (rect.Height() - lineHeight) / 2;
  if (single && (format & DT_BOTTOM)) firstY = rect.bottom - lineHeight;
  // The result is the height used, counted from the rectangle's top.
  const int32_t result = (single && (format & (DT_VCENTER | DT_BOTTOM))) ? firstY - rect.top + lineHeight
                                                                         : totalHeight;

  if (format & DT_CALCRECT) {
    if (tracing_) {
      Trace("DrawText %s %d %d %d %d 0x%X -> %d %d %d %d", Quoted(text).c_str(), rect.left, rect.top, rect.right,
            rect.bottom, format, rect.left, rect.top, rect.left + maxWidth, rect.top + totalHeight);
    }
    // DT_CALCRECT only measures: the rectangle keeps its top-left corner, takes the widest line
    // and the total height, and nothing is drawn.
    rect.right = rect.left + maxWidth;
    rect.bottom = rect.top + totalHeight;
    return result;
  }
  if (tracing_) {
    Trace("DrawText %s %d %d %d %d 0x%X", Quoted(text).c_str(), rect.left, rect.top, rect.right, rect.bottom, format);
  }

  const std::optional<Rect> savedClip = state_.clip;
  // The clip is narrowed to the rectangle for the lines, and the saved clip is put back
  // afterwards.
  if (!(format & DT_NOCLIP)) NarrowClip(rect);
  // Each line starts where the format puts it; the line is then written as TextOut writes,
  // so the device's alignment flags still apply to it.
  const Point savedPosition = state_.position;
  const unsigned savedAlign = state_.textAlign;
  // TA_UPDATECP is cleared so that each line starts at its computed x instead of the current
  // position.
  state_.textAlign &= ~TA_UPDATECP;
  for (size_t i = 0; i < lines.size(); ++i) {
    // An empty line draws nothing but still takes its slot, because y is worked out from the
    // line's index.
    if (lines[i].empty()) continue;
    int32_t x = rect.left;
    if (format & DT_CENTER) {
      // For example, a 30-pixel line in a 100-pixel rectangle starts 35 pixels in. DT_CENTER takes
      // precedence over DT_RIGHT.
      x = rect.left + (rect.Width() - widths[i]) / 2;
    } else if (format & DT_RIGHT) {
      x = rect.right - widths[i];
    }
    const int32_t y = firstY + lineHeight * static_cast<int32_t>(i);
    OutputText(x, y, lines[i]);
  }
  state_.textAlign = savedAlign;
  state_.position = savedPosition;
  if (!(format & DT_NOCLIP)) {
    state_.clip = savedClip;
    DoClip(state_.clip);
  }
  return result;
}

DeviceContext::Measured& DeviceContext::MeasuredOf(const ResolvedFont& font, std::string_view text) {
  const ResolvedFont* const address = &font;
  // The key is the resolved font's address followed by the text, so the same text in two fonts is
  // cached separately. measuredKey_ is reused to save an allocation per lookup.
  measuredKey_.assign(reinterpret_cast<const char*>(&address), sizeof address);
  measuredKey_.append(text);
  if (const auto found = measured_.find(std::string_view(measuredKey_)); found != measured_.end()) return found->second;
  // Enough for the letters, numbers and words of many pages; past it they are measured again.
  if (measured_.size() >= 4096) measured_.clear();
  // The whole cache is cleared once it holds 4096 entries. A reference from an earlier call may
  // therefore dangle after a new lookup, so each caller uses its reference immediately.
  return measured_[measuredKey_];
}

Size DeviceContext::GetTextExtent(std::string_view text) {
  const ResolvedFont& font = CurrentFont();
  // Empty text skips the cache and the layout: it has width 0 and the font's height.
  if (text.empty()) return {0, font.metrics.tmHeight};
  Measured& measured = MeasuredOf(font, text);
  // The layout runs only the first time a font and text are met; later calls read the cached
  // width.
  if (!measured.extent) {
    GlyphRun run;
    LayoutRun(font, text, run);
    measured.extent = RunExtent(font, run);
  }
  return {*measured.extent, font.metrics.tmHeight};
}

TextMetrics DeviceContext::GetTextMetrics() { return CurrentFont().metrics; }

int32_t DeviceContext::GetCharWidth(char32_t code) {
  std::string text;
  AppendUtf8(text, code);
  // Going through GetTextExtent means a single character is mapped by the glyph table and cached
  // like any other text.
  return GetTextExtent(text).cx;
}

Rect DeviceContext::GetTextInkBox(std::string_view text) {
  const ResolvedFont& font = CurrentFont();
  Measured& measured = MeasuredOf(font, text);
  // The ink box is cached alongside the extent, so a text measured both ways costs one cache
  // entry.
  if (!measured.ink) measured.ink = MeasureInkBox(font, text);
  return *measured.ink;
}

Rect DeviceContext::MeasureInkBox(const ResolvedFont& font, std::string_view text) {
  GlyphRun run;
  LayoutRun(font, text, run);
  // The box is in run coordinates, with the origin at the start of the baseline, and is not
  // rotated.
  double left = 1e300;
  double top = 1e300;
  double right = -1e300;
  double bottom = -1e300;
  auto add = [&](double l, double t, double r, double b) {
    left = std::min(left, l);
    top = std::min(top, t);
    right = std::max(right, r);
    bottom = std::max(bottom, b);
  };
  for (const RunPiece& piece : run.pieces) {
    switch (piece.kind) {
      case RunPiece::Kind::kMusic: {
        const auto& m = MusicFont::Shared().Metrics(piece.codePoint);
        add(piece.x + m.inkLeft * piece.size, piece.y + m.inkTop * piece.size, piece.x + m.inkRight * piece.size,
            piece.y + m.inkBottom * piece.size);
        break;
      }
      case RunPiece::Kind::kText: {
        const TextInkBox ink = Engine().Ink(piece.face, piece.text);
        if (ink.right > ink.left) add(piece.x + ink.left, piece.y + ink.top, piece.x + ink.right, piece.y + ink.bottom);
        break;
      }
      case RunPiece::Kind::kShape:
      case RunPiece::Kind::kPlaceholder:
        add(piece.x, piece.y - piece.height, piece.x + piece.width, piece.y);
        break;
    }
  }
  // A run with no ink gives an empty rectangle. Otherwise the box is rounded outward: left 1.2 and
  // right 9.6 become 1 and 10.
  if (left > right) return {};
  return {static_cast<int32_t>(std::floor(left)), static_cast<int32_t>(std::floor(top)),
          static_cast<int32_t>(std::ceil(right)), static_cast<int32_t>(std::ceil(bottom))};
}

// ---------------------------------------------------------------- bitmaps

void DeviceContext::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const DeviceBitmap& bitmap,
                           int32_t srcX, int32_t srcY) {
  if (tracing_) Trace("BitBlt %d %d %d %d %dx%d %d %d", x, y, width, height, bitmap.Width(), bitmap.Height(), srcX, srcY);
  if (width <= 0 || height <= 0 || bitmap.IsEmpty()) return;
  // The source is as large as the destination, so nothing is scaled. Only the destination is moved
  // by the viewport.
  Rect dst{x, y, x + width, y + height};
  dst.Offset(state_.viewport.x, state_.viewport.y);
  EmitBitmap(bitmap, {srcX, srcY, srcX + width, srcY + height}, dst, std::nullopt);
}

void DeviceContext::StretchBlt(const Rect& dst, const DeviceBitmap& bitmap, const Rect& src) {
  if (tracing_) {
    Trace("StretchBlt %d %d %d %d %dx%d %d %d %d %d", dst.left, dst.top, dst.right, dst.bottom, bitmap.Width(),
          bitmap.Height(), src.left, src.top, src.right, src.bottom);
  }
  // Only zero sizes are refused here, so a mirrored destination with negative width passes
  // through. The source, in bitmap pixels, must not be empty.
  if (dst.Width() == 0 || dst.Height() == 0 || src.IsEmpty() || bitmap.IsEmpty()) return;
  Rect d = dst;
  d.Offset(state_.viewport.x, state_.viewport.y);
  EmitBitmap(bitmap, src, d, std::nullopt);
}

void DeviceContext::TransparentBlt(const Rect& dst, const DeviceBitmap& bitmap, const Rect& src, COLORREF key) {
  if (tracing_) {
    Trace("TransparentBlt %d %d %d %d %dx%d %d %d %d %d 0x%06X", dst.left, dst.top, dst.right, dst.bottom,
          bitmap.Width(), bitmap.Height(), src.left, src.top, src.right, src.bottom, key);
  }
  if (dst.Width() == 0 || dst.Height() == 0 || src.IsEmpty() || bitmap.IsEmpty()) return;
  Rect d = dst;
  d.Offset(state_.viewport.x, state_.viewport.y);
  // Same as StretchBlt, but the key colour is passed on to the backend.
  EmitBitmap(bitmap, src, d, key);
}

// ---------------------------------------------------------------- ink

namespace {

// Lines wider and taller than this are told in pieces, so that each piece's box stays close
// to its ink.
constexpr double kInkPiece = 6.0;
// Each Bézier is cut into this many straight stretches, which are used only for the ink reports.
constexpr int kCurvePieces = 12;

// White is treated as erasing: any colour whose low 24 bits are all set counts, whatever the top
// byte holds.
bool Erases(COLORREF colour) { return (colour & 0xFFFFFF) == 0xFFFFFF; }

}  // namespace

void DeviceContext::NextInkCall() {
  // While a hold is active, only the first emit after it began takes a new number. For example,
  // three fills made under one hold share one call number. A nested hold does not start a new
  // number.
  if (inkCallsHeld_ == 0 || !inkCallHeldStarted_) ++inkCall_;
  if (inkCallsHeld_ != 0) inkCallHeldStarted_ = true;
}

void DeviceContext::HoldInkCall(bool hold) {
  if (hold) {
    // Only the outermost hold resets the flag. A release at zero depth is ignored.
    if (inkCallsHeld_++ == 0) inkCallHeldStarted_ = false;
  } else if (inkCallsHeld_ > 0) {
    --inkCallsHeld_;
  }
}

void DeviceContext::ReportInk(InkItem item, bool erases) {
  // Inverted boxes are dropped. This includes a fill whose path has no points, whose box is still
  // 1e300 to -1e300.
  if (item.right < item.left || item.bottom < item.top) return;
  // The clip is recorded in device coordinates, the same space as the box.
  if (state_.clip) {
    const Rect& c = *state_.clip;
    item.clipped = true;
    item.clipLeft = c.left;
    item.clipTop = c.top;
    item.clipRight = c.right;
    item.clipBottom = c.bottom;
  }
  // Every item carries the tags current at the moment of drawing. Callers check inkObserver_
  // before calling here, because it is dereferenced without a check.
  item.source = inkSource_;
  item.group = inkGroup_;
  item.call = inkCall_;
  item.anchor = inkAnchor_;
  item.stave = inkStave_;
  if (erases) {
    inkObserver_->OnErase(item);
  } else {
    inkObserver_->OnInk(item);
  }
}

namespace {

// The outline of a path as straight stretches, its curves cut into equal steps of their
// parameter.
struct Stretch {
  // One straight piece of an outline; curved marks a piece cut from a Bézier.
  double x0, y0, x1, y1;
  bool curved;
};

std::vector<Stretch> Outline(const PathData& path) {
  std::vector<Stretch> out;
  // A path that does not start with a move is taken to start from 0,0.
  double cx = 0;
  double cy = 0;
  double startX = 0;
  double startY = 0;
  for (const PathData::Element& e : path.elements) {
    switch (e.op) {
      case PathData::Op::kMove:
        cx = startX = e.x[0];
        cy = startY = e.y[0];
        break;
      case PathData::Op::kLine:
        out.push_back({cx, cy, e.x[0], e.y[0], false});
        cx = e.x[0];
        cy = e.y[0];
        break;
      case PathData::Op::kCurve: {
        double px = cx;
        double py = cy;
        for (int i = 1; i <= kCurvePieces; ++i) {
          const double t = static_cast<double>(i) / kCurvePieces;
          const double u = 1 - t;
          // The cubic Bézier is evaluated at t = i/12, from the current point through the three
          // control points.
          const double x = u * u * u * cx + 3 * u * u * t * e.x[0] + 3 * u * t * t * e.x[1] + t * t * t * e.x[2];
          const double y = u * u * u * cy + 3 * u * u * t * e.y[0] + 3 * u * t * t * e.y[1] + t * t * t * e.y[2];
          out.push_back({px, py, x, y, true});
          px = x;
          py = y;
        }
        cx = e.x[2];
        cy = e.y[2];
        break;
      }
      case PathData::Op::kClose:
        // Closing adds the stretch back to the start of the figure, and the figure starts again
        // from that point.
        out.push_back({cx, cy, startX, startY, false});
        cx = startX;
        cy = startY;
        break;
    }
  }
  return out;
}

}  // namespace

void DeviceContext::EmitFill(const PathData& path, const Brush& brush, bool evenOdd) {
  NextInkCall();
  // Only solid fills are reported. Pattern fills and fills of empty paths draw without any report.
  if (inkObserver_ != nullptr && brush.kind == Brush::Kind::kSolid && !path.Empty()) {
    InkItem item;
    item.shape = InkShape::kFill;
    item.left = item.top = 1e300;
    item.right = item.bottom = -1e300;
    bool curved = false;
    for (const PathData::Element& e : path.elements) {
      // The box is taken over all control points. Each Bézier lies within its control points, so
      // the box always contains the curve.
      const int points = e.op == PathData::Op::kCurve ? 3 : (e.op == PathData::Op::kClose ? 0 : 1);
      curved = curved || e.op == PathData::Op::kCurve;
      for (int i = 0; i < points; ++i) {
        item.left = std::min(item.left, e.x[i]);
        item.right = std::max(item.right, e.x[i]);
        item.top = std::min(item.top, e.y[i]);
        item.bottom = std::max(item.bottom, e.y[i]);
      }
    }
    // A curved shape wider than a piece (a slur, a tie, a bracket) is told in upright strips,
    // each as high as the outline reaches within it, so that the space a thin curve arches over
    // is not taken for ink. A white fill is told whole, as what it hides.
    const double width = item.right - item.left;
    // A white fill is reported whole, as the area it hides.
    if (Erases(brush.colour)) {
      ReportInk(item, true);
    } else if (!curved || width <= kInkPiece || !std::isfinite(width)) {
      // Straight shapes, narrow ones and boxes whose width is not finite are reported as one item.
      ReportInk(item);
    } else {
      const std::vector<Stretch> outline = Outline(path);
      // Half pieces: near its ends a curve rises steeply across a strip.
      const int strips = std::clamp(static_cast<int>(std::ceil(2 * width / kInkPiece)), 1, 1024);
      const double stripWidth = width / strips;
      std::vector<std::pair<double, double>> reach(static_cast<size_t>(strips), {1e300, -1e300});
      for (const auto& [x0, y0, x1, y1, curved] : outline) {
        const double lo = std::min(x0, x1);
        const double hi = std::max(x0, x1);
        // The strip indices are clamped, so the rightmost x, which would fall just past the last
        // strip, lands in it.
        const int first = std::clamp(static_cast<int>((lo - item.left) / stripWidth), 0, strips - 1);
        const int last = std::clamp(static_cast<int>((hi - item.left) / stripWidth), 0, strips - 1);
        for (int k = first; k <= last; ++k) {
          // The stretch's y where it enters and leaves the strip.
          const double a = std::max(lo, item.left + stripWidth * k);
          const double b = std::min(hi, item.left + stripWidth * (k + 1));
          auto& [top, bottom] = reach[static_cast<size_t>(k)];
          // A vertical stretch has no slope to interpolate, so its two ends are taken directly.
          if (x1 == x0) {
            top = std::min({top, y0, y1});
            bottom = std::max({bottom, y0, y1});
            continue;
          }
          // A straight stretch reaches its extremes within a strip where it enters and leaves it,
          // so the two ends of its span in the strip are enough.
          for (const double x : {a, b}) {
            const double y = y0 + (y1 - y0) * (x - x0) / (x1 - x0);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
          }
        }
      }
      for (int k = 0; k < strips; ++k) {
        const auto& [top, bottom] = reach[static_cast<size_t>(k)];
        // A strip that no stretch reached is skipped instead of being reported inverted.
        if (top > bottom) continue;
        InkItem strip = item;
        strip.left = item.left + stripWidth * k;
        strip.right = item.left + stripWidth * (k + 1);
        strip.top = top;
        strip.bottom = bottom;
        ReportInk(strip);
      }
    }
  }
  // The backend draws the same path whether or not ink was reported.
  DoFill(path, brush, evenOdd);
}

void DeviceContext::EmitStroke(const PathData& path, const Pen& pen) {
  NextInkCall();
  if (inkObserver_ != nullptr && !Erases(pen.colour)) {
    // Each reported box is padded by half the pen width on every side. White strokes are not
    // reported at all.
    const double half = pen.PixelWidth() / 2.0;
    auto piece = [&](double x0, double y0, double x1, double y1, InkShape shape) {
      const double dx = x1 - x0;
      const double dy = y1 - y0;
      // An axis-parallel stretch is one item; a slanted one is cut into short pieces.
      int pieces = 1;
      if (std::abs(dx) > 1 && std::abs(dy) > 1) {
        // For example, a stretch with dx=30 and dy=12 gives ceil(12/6) = 2 pieces of 15 by 6
        // before padding. At most 256 pieces are used.
        pieces = static_cast<int>(std::ceil(std::min(std::abs(dx), std::abs(dy)) / kInkPiece));
        pieces = std::clamp(pieces, 1, 256);
      }
      for (int i = 0; i < pieces; ++i) {
        const double ax = x0 + dx * i / pieces;
        const double ay = y0 + dy * i / pieces;
        const double bx = x0 + dx * (i + 1) / pieces;
        const double by = y0 + dy * (i + 1) / pieces;
        InkItem item;
        item.shape = shape;
        item.left = std::min(ax, bx) - half;
        item.right = std::max(ax, bx) + half;
        item.top = std::min(ay, by) - half;
        item.bottom = std::max(ay, by) + half;
        ReportInk(item);
      }
    };
    // Curves arrive here already cut into twelve stretches, each reported with the curve shape.
    for (const Stretch& stretch : Outline(path)) {
      piece(stretch.x0, stretch.y0, stretch.x1, stretch.y1, stretch.curved ? InkShape::kCurve : InkShape::kLine);
    }
  }
  DoStroke(path, pen);
}

void DeviceContext::EmitGlyphs(const GlyphRun& run, std::string_view text) {
  NextInkCall();
  // White text is drawn but not reported.
  if (inkObserver_ != nullptr && !Erases(run.colour)) {
    for (const RunPiece& piece : run.pieces) {
      double l = 0;
      double t = 0;
      double r = 0;
      double b = 0;
      InkShape shape = InkShape::kGlyph;
      switch (piece.kind) {
        case RunPiece::Kind::kMusic: {
          const auto& m = MusicFont::Shared().Metrics(piece.codePoint);
          l = piece.x + m.inkLeft * piece.size;
          t = piece.y + m.inkTop * piece.size;
          r = piece.x + m.inkRight * piece.size;
          b = piece.y + m.inkBottom * piece.size;
          break;
        }
        case RunPiece::Kind::kText: {
          const TextInkBox ink = Engine().Ink(piece.face, piece.text);
          // A text piece without ink, such as spaces only, is skipped.
          if (ink.right <= ink.left) continue;
          l = piece.x + ink.left;
          t = piece.y + ink.top;
          r = piece.x + ink.right;
          b = piece.y + ink.bottom;
          shape = InkShape::kText;
          break;
        }
        case RunPiece::Kind::kShape:
        case RunPiece::Kind::kPlaceholder:
          l = piece.x;
          t = piece.y - piece.height;
          r = piece.x + piece.width;
          b = piece.y;
          break;
      }
      // The corners turned with the run, then placed at its origin.
      double xs[4] = {l, r, r, l};
      double ys[4] = {t, t, b, b};
      // The box is the axis-aligned bound of the four corners after they are turned about the
      // run's origin.
      InkItem item;
      item.shape = shape;
      // Every piece carries the whole text of the call, not just its own part.
      item.text = text;
      item.left = item.top = 1e300;
      item.right = item.bottom = -1e300;
      for (int i = 0; i < 4; ++i) {
        Rotate(run.angle, xs[i], ys[i]);
        item.left = std::min(item.left, run.x + xs[i]);
        item.right = std::max(item.right, run.x + xs[i]);
        item.top = std::min(item.top, run.y + ys[i]);
        item.bottom = std::max(item.bottom, run.y + ys[i]);
      }
      ReportInk(item);
    }
  }
  DoGlyphs(run);
}

void DeviceContext::EmitBitmap(const DeviceBitmap& bitmap, const Rect& src, const Rect& dst,
                               std::optional<COLORREF> key) {
  NextInkCall();
  if (inkObserver_ != nullptr) {
    InkItem item;
    item.shape = InkShape::kPicture;
    // Corners are normalised, so a mirrored destination is reported the right way round. The whole
    // destination counts as ink, including any keyed-out pixels.
    item.left = std::min(dst.left, dst.right);
    item.right = std::max(dst.left, dst.right);
    item.top = std::min(dst.top, dst.bottom);
    item.bottom = std::max(dst.top, dst.bottom);
    ReportInk(item);
  }
  DoBitmap(bitmap, src, dst, key);
}

}  // namespace vornel
