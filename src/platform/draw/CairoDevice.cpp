/*
 * Draws through Cairo. CairoDevice turns fills, strokes, glyph runs, bitmaps and clips into calls
 * on the cairo_t it is handed, and it skips any item that its ClipBounds finds wholly outside.
 * ImageDevice owns its surface and context through the CairoTarget base, paints a background, and
 * can copy the result into a DeviceBitmap or write it as PNG. EncodePng writes a bitmap as PNG
 * without copying its pixels.
 */
#include "platform/draw/CairoDevice.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "platform/draw/MusicFont.h"
#include "platform/io/FileIO.h"

namespace vornel {

namespace {

// Cairo's PNG writer calls this for each chunk, so the whole file gathers in memory; it never
// reports failure.
cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// A Cairo surface over the bitmap's pixels (same layout, no copy); the caller destroys it.
cairo_surface_t* SurfaceOf(const DeviceBitmap& bitmap) {
  return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(bitmap.Data())),
                                             CAIRO_FORMAT_ARGB32, bitmap.Width(), bitmap.Height(), bitmap.Stride());
}

}  // namespace

CairoTarget::CairoTarget(CairoTarget&& other) noexcept
    : surface(other.surface), cr(other.cr) {
  // The moved-from pointers are nulled so that its destructor leaves the context and surface now
  // owned here alone.
  other.surface = nullptr;
  other.cr = nullptr;
}

CairoTarget::~CairoTarget() {
  if (cr != nullptr) cairo_destroy(cr);
  if (surface != nullptr) cairo_surface_destroy(surface);
}

CairoDevice::CairoDevice(cairo_t* cr, int32_t dpiX, int32_t dpiY, bool printing)
    : DeviceContext(dpiX, dpiY, printing, PangoTextEngine::Shared()), cr_(cr) {
  // Saved once here: DoClip restores to this state for each new clip, and the destructor's restore
  // balances this save.
  cairo_save(cr_);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // The clip of the context as it was handed over becomes the base that every later clip narrows.
  cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
  clip_.SetBase(x0, y0, x1, y1);
  // Unhinted glyphs, so that the screen, PNG and PDF place them alike.
  fontOptions_ = cairo_font_options_create();
  cairo_font_options_set_hint_style(fontOptions_, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(fontOptions_, CAIRO_HINT_METRICS_OFF);
}

CairoDevice::~CairoDevice() {
  cairo_restore(cr_);
  cairo_font_options_destroy(fontOptions_);
}

void CairoDevice::SetColour(COLORREF colour) {
  cairo_set_source_rgb(cr_, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0, GetBValue(colour) / 255.0);
}

void CairoDevice::BuildPath(const PathData& path) {
  cairo_new_path(cr_);
  for (const auto& e : path.elements) {
    switch (e.op) {
      case PathData::Op::kMove:
        cairo_move_to(cr_, e.x[0], e.y[0]);
        break;
      case PathData::Op::kLine:
        cairo_line_to(cr_, e.x[0], e.y[0]);
        break;
      case PathData::Op::kCurve:
        cairo_curve_to(cr_, e.x[0], e.y[0], e.x[1], e.y[1], e.x[2], e.y[2]);
        break;
      case PathData::Op::kClose:
        cairo_close_path(cr_);
        break;
    }
  }
}

void CairoDevice::DoFill(const PathData& path, const Brush& brush, bool evenOdd) {
  // A null brush draws nothing; the path's box is widened by 2 pixels before the outside test.
  if (brush.IsNull() || clip_.PathOutside(path, 2)) return;
  BuildPath(path);
  cairo_set_fill_rule(cr_, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  if (brush.kind == Brush::Kind::kPattern) {
    cairo_surface_t* image = SurfaceOf(*brush.pattern);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_set_source(cr_, pattern);
    cairo_fill(cr_);
    // Both are released only after cairo_fill has used them.
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(image);
    return;
  }
  SetColour(brush.colour);
  cairo_fill(cr_);
}

void CairoDevice::DoStroke(const PathData& path, const Pen& pen) {
  // A mitre reaches up to five line widths past its corner (Cairo's mitre limit of 10).
  if (clip_.PathOutside(path, 5 * pen.PixelWidth() + 2)) return;
  BuildPath(path);
  SetColour(pen.colour);
  cairo_set_line_width(cr_, pen.PixelWidth());
  if (pen.IsGeometric()) {
    // Only geometric pens read the cap and join bits; round is taken when neither named bit is
    // set.
    switch (pen.style & PS_ENDCAP_MASK) {
      case PS_ENDCAP_SQUARE:
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
        break;
      case PS_ENDCAP_FLAT:
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
        break;
      default:
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
        break;
    }
    switch (pen.style & PS_JOIN_MASK) {
      case PS_JOIN_BEVEL:
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_BEVEL);
        break;
      case PS_JOIN_MITER:
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
        break;
      default:
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        break;
    }
  } else {
    // Other pens get butt ends and mitred joins, whatever their style bits.
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
  }
  const std::vector<double> dashes = DashPattern(pen);
  // An empty pattern turns dashing off; an offset of 0 starts each stroke at the pattern's
  // beginning.
  cairo_set_dash(cr_, dashes.data(), static_cast<int>(dashes.size()), 0);
  cairo_stroke(cr_);
  // Cleared after the stroke, so that it does not carry into a later stroke on this context, the
  // shapes of DoGlyphs included.
  cairo_set_dash(cr_, nullptr, 0, 0);
}

void CairoDevice::DoGlyphs(const GlyphRun& run) {
  // Skipped only when its reach is known and lies outside; rotated and multi-line runs are never
  // skipped here.
  if (clip_.RunOutside(run)) return;
  cairo_save(cr_);
  cairo_translate(cr_, run.x, run.y);
  // The pieces are then placed relative to the run's origin, turned by the negated angle.
  if (run.angle != 0) cairo_rotate(cr_, -run.angle);
  SetColour(run.colour);
  MusicFont& musicFont = MusicFont::Shared();
  const auto& pieces = run.pieces;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const RunPiece& piece = pieces[i];
    switch (piece.kind) {
      case RunPiece::Kind::kMusic: {
        // Consecutive glyphs of one size go out in one call.
        std::vector<cairo_glyph_t> glyphs;
        size_t j = i;
        for (; j < pieces.size() && pieces[j].kind == RunPiece::Kind::kMusic && pieces[j].size == piece.size; ++j) {
          glyphs.push_back({pieces[j].glyphIndex, pieces[j].x, pieces[j].y});
        }
        // i moves to the last glyph of the group so that the loop's ++i steps past it: 3 glyphs of
        // one size starting at i = 2 stop at j = 5, leaving i = 4.
        i = j - 1;
        // Without a music face the group is still consumed, only not drawn.
        if (musicFont.Face() == nullptr) break;
        cairo_set_font_face(cr_, musicFont.Face());
        cairo_set_font_options(cr_, fontOptions_);
        cairo_set_font_size(cr_, piece.size);
        cairo_show_glyphs(cr_, glyphs.data(), static_cast<int>(glyphs.size()));
        break;
      }
      case RunPiece::Kind::kText: {
        PangoTextEngine& engine = PangoTextEngine::Shared();
        const ShapedText& shaped = engine.Shape(piece.face, piece.text);
        // piece.y is a baseline; subtracting the shaped baseline gives the top the glyphs were
        // shaped from.
        const double top = piece.y - shaped.baseline;
        if (shaped.drawnByLayout) {
          double baseline = 0;
          PangoLayout* layout = engine.Layout(piece.face, piece.text, &baseline);
          cairo_move_to(cr_, piece.x, piece.y - baseline);
          pango_cairo_show_layout(cr_, layout);
          // The move_to above left a current point; clearing the path keeps the next piece's path
          // from joining it.
          cairo_new_path(cr_);
          break;
        }
        // The glyphs the text was shaped into once, as the layout's renderer shows them.
        cairo_save(cr_);
        cairo_translate(cr_, piece.x, top);
        for (const ShapedText::Run& glyphs : shaped.runs) {
          if (glyphs.glyphs.empty()) continue;
          cairo_set_scaled_font(cr_, glyphs.font);
          cairo_show_glyphs(cr_, glyphs.glyphs.data(), static_cast<int>(glyphs.glyphs.size()));
        }
        cairo_restore(cr_);
        break;
      }
      case RunPiece::Kind::kShape: {
        const double x = piece.x;
        const double y = piece.y;
        const double w = piece.width;
        const double h = piece.height;
        // The stroke is 12% of the piece's height and never under one pixel: a height of 20 gives
        // 2.4.
        cairo_set_line_width(cr_, std::max(1.0, h * 0.12));
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
        cairo_new_path(cr_);
        switch (piece.shape) {
          case GlyphShape::kSlantedStroke:
            cairo_move_to(cr_, x + 0.15 * w, y);
            cairo_line_to(cr_, x + 0.85 * w, y - h);
            break;
          case GlyphShape::kCurvedStroke:
            cairo_move_to(cr_, x + 0.1 * w, y);
            cairo_curve_to(cr_, x + 0.15 * w, y - 0.6 * h, x + 0.5 * w, y - h, x + 0.9 * w, y - h);
            break;
          case GlyphShape::kWavyStroke:
            cairo_move_to(cr_, x, y - 0.1 * h);
            cairo_curve_to(cr_, x + 0.3 * w, y - 0.9 * h, x + 0.3 * w, y + 0.2 * h, x + 0.5 * w, y - 0.5 * h);
            cairo_curve_to(cr_, x + 0.7 * w, y - 1.2 * h, x + 0.7 * w, y - 0.1 * h, x + w, y - 0.9 * h);
            break;
          case GlyphShape::kRaisedDash:
            cairo_move_to(cr_, x, y - h);
            cairo_line_to(cr_, x + w, y - h);
            break;
          case GlyphShape::kCrossStroke:
            cairo_move_to(cr_, x + 0.1 * w, y - 0.1 * h);
            cairo_line_to(cr_, x + 0.9 * w, y - 1.1 * h);
            break;
          case GlyphShape::kNone:
            break;
        }
        // kNone arrives here with an empty path, so this stroke draws nothing.
        cairo_stroke(cr_);
        break;
      }
      case RunPiece::Kind::kPlaceholder: {
        // A box with a cross: a code the glyph table does not know.
        cairo_set_line_width(cr_, 1);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
        // The half-pixel offsets centre the 1-pixel lines on pixel rows, and the box shrinks by
        // one so that it stays within the piece; the diagonal runs from top left to bottom right.
        cairo_rectangle(cr_, piece.x + 0.5, piece.y - piece.height + 0.5, piece.width - 1, piece.height - 1);
        cairo_move_to(cr_, piece.x + 0.5, piece.y - piece.height + 0.5);
        cairo_line_to(cr_, piece.x + piece.width - 0.5, piece.y - 0.5);
        cairo_stroke(cr_);
        break;
      }
    }
  }
  cairo_restore(cr_);
}

void CairoDevice::DoBitmap(const DeviceBitmap& bitmap, const Rect& src, const Rect& dst,
                           std::optional<COLORREF> key) {
  // Lives through the whole call, since the surface below borrows its pixels.
  DeviceBitmap keyed;
  const DeviceBitmap* source = &bitmap;
  if (key) {
    // Pixels of the key colour become fully transparent.
    keyed = bitmap;
    const uint32_t keyPixel = PixelFromColour(*key);
    uint32_t* p = keyed.Data();
    const size_t n = static_cast<size_t>(keyed.Width()) * static_cast<size_t>(keyed.Height());
    for (size_t i = 0; i < n; ++i) {
      // Zeroing the whole pixel gives transparent black, which is the only clear pixel that
      // premultiplied ARGB32 has.
      if (p[i] == keyPixel) p[i] = 0;
    }
    source = &keyed;
  }
  cairo_surface_t* image = SurfaceOf(*source);
  cairo_save(cr_);
  Rect clip = dst;
  // dst may be flipped; the clip uses its normalised box while the scale below keeps the sign, so
  // a flipped dst mirrors the image.
  clip.Normalize();
  cairo_rectangle(cr_, clip.left, clip.top, clip.Width(), clip.Height());
  cairo_clip(cr_);
  cairo_translate(cr_, dst.left, dst.top);
  // Maps source pixels onto destination pixels: 16 source pixels drawn into 32 give sx = 2.
  const double sx = static_cast<double>(dst.Width()) / src.Width();
  const double sy = static_cast<double>(dst.Height()) / src.Height();
  cairo_scale(cr_, sx, sy);
  cairo_set_source_surface(cr_, image, -src.left, -src.top);
  const bool sameSize = std::abs(sx) == 1.0 && std::abs(sy) == 1.0;
  // An unscaled copy is sampled nearest so that its pixels stay exact; a scaled one is smoothed.
  cairo_pattern_set_filter(cairo_get_source(cr_), sameSize ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  cairo_paint(cr_);
  cairo_restore(cr_);
  cairo_surface_destroy(image);
}

void CairoDevice::DoClip(const std::optional<Rect>& clip) {
  // Back to the base state the device was handed, then the new clip on top of it.
  cairo_restore(cr_);
  // Saved again at once, so that the next DoClip or the destructor has this state to restore.
  cairo_save(cr_);
  clip_.Set(clip);
  if (clip) {
    // Negative sizes clamp to 0, which gives an empty clip that hides everything.
    cairo_rectangle(cr_, clip->left, clip->top, std::max(0, clip->Width()), std::max(0, clip->Height()));
    cairo_clip(cr_);
  }
}

// ---------------------------------------------------------------- image

CairoTarget ImageDevice::MakeTarget(int32_t width, int32_t height) {
  CairoTarget target;
  // An invalid size falls back to a surface of 1 by 1.
  if (!DeviceBitmap::ValidSize(width, height)) width = height = 1;
  target.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  target.cr = cairo_create(target.surface);
  return target;
}

// CairoTarget is the base listed first, so its context exists before CairoDevice receives it;
// width_ and height_ are read from the surface, so a refused size shows up as 1 by 1.
ImageDevice::ImageDevice(int32_t width, int32_t height, int32_t dpi, COLORREF background, bool printing)
    : CairoTarget(MakeTarget(width, height)),
      CairoDevice(CairoTarget::cr, dpi, dpi, printing),
      width_(cairo_image_surface_get_width(CairoTarget::surface)),
      height_(cairo_image_surface_get_height(CairoTarget::surface)) {
  SetExtent({width_, height_});
  cairo_t* c = CairoTarget::cr;
  cairo_save(c);
  cairo_set_source_rgb(c, GetRValue(background) / 255.0, GetGValue(background) / 255.0, GetBValue(background) / 255.0);
  cairo_paint(c);
  cairo_restore(c);
}

DeviceBitmap ImageDevice::ToBitmap() {
  cairo_surface_flush(CairoTarget::surface);
  DeviceBitmap bitmap(width_, height_);
  const unsigned char* data = cairo_image_surface_get_data(CairoTarget::surface);
  const int stride = cairo_image_surface_get_stride(CairoTarget::surface);
  // Copied row by row, because the surface's stride can exceed the width, while the bitmap's rows
  // are packed at width_ pixels.
  for (int32_t y = 0; y < height_; ++y) {
    std::copy_n(reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * static_cast<size_t>(stride)),
                width_, bitmap.Data() + static_cast<size_t>(y) * static_cast<size_t>(width_));
  }
  return bitmap;
}

bool ImageDevice::WritePng(const std::string& path, std::string* error) {
  cairo_surface_flush(CairoTarget::surface);
  std::string bytes;
  if (cairo_surface_write_to_png_stream(CairoTarget::surface, AppendToString, &bytes) != CAIRO_STATUS_SUCCESS) {
    if (error != nullptr) *error = "The image could not be encoded as PNG";
    return false;
  }
  // The whole PNG is built in memory before the file is written, so a failed encode leaves the
  // file as it was.
  return WriteFileAtomically(path, std::string_view(bytes), error);
}

bool EncodePng(const DeviceBitmap& bitmap, std::string& png) {
  png.clear();
  if (bitmap.IsEmpty()) return false;
  // Cairo's ARGB32 is the devices' own pixel layout; the surface only borrows the pixels.
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, bitmap.Width());
  // The surface borrows the pixels with the bitmap's own stride, so a bitmap whose stride differs
  // from Cairo's is refused rather than copied.
  if (stride != bitmap.Stride()) return false;
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(bitmap.Data())), CAIRO_FORMAT_ARGB32, bitmap.Width(),
      bitmap.Height(), stride);
  const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
                  cairo_surface_write_to_png_stream(surface, AppendToString, &png) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  // Partial output is cleared, so png is empty whenever false is returned.
  if (!ok) png.clear();
  return ok;
}

}  // namespace vornel
