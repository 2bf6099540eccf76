/*
 * Turns a device context's drawing calls into a PDF file held in memory. The nested Writer builds
 * each page's content stream in one string, keeps a copy of the graphics and text state the stream
 * has set so repeated operators are left out, embeds fonts through PdfFonts, and writes each
 * distinct image and tiling pattern once. Every page shares one resources object, and a pages
 * object reserved up front; both are written only at Finish, with the catalog and info. The
 * PdfDevice methods drop calls made after Finish or lying outside the clip bounds, and end any
 * open text object before writing other operators. NextPage closes one page and opens the next;
 * Finish builds the file once and keeps it, so it can be written again to other paths.
 */
#include "platform/draw/PdfDevice.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/draw/BackendSupport.h"
#include "platform/draw/DeviceBitmap.h"
#include "platform/draw/MusicFont.h"
#include "platform/draw/TextFaces.h"
#include "platform/io/FileIO.h"
#include "platform/pdf/PdfFile.h"
#include "platform/pdf/PdfFonts.h"
#include "platform/pdf/PdfNumbers.h"

namespace vornel {

namespace {

// Page contents are many and small: the fastest level costs a fraction of the default and
// makes them hardly larger. Fonts and pictures are written once and take the default.
constexpr int kContentLevel = 1;
// Used for image colour and soft-mask streams; a JPEG stream and a pattern's small drawing stream
// are passed 0 instead.
constexpr int kResourceLevel = 6;

// An affine map as PDF and Cairo write it: x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  // Composition applies `o` first, then this map. Example: this = translate by 5 (e = 5) and o =
  // scale by 2 (a = 2) give a = 2, e = 5, so x' = 2x + 5.
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d, a * o.e + c * o.f + e,
            b * o.e + d * o.f + f};
  }
  std::pair<double, double> Apply(double x, double y) const { return {a * x + c * y + e, b * x + d * y + f}; }
  // Translation is ignored: Glyph uses this to decide whether a new "Tm" is needed, or whether the
  // glyph can be reached by "Td" or by a kerning number.
  bool SameLinear(const Affine& o) const { return a == o.a && b == o.b && c == o.c && d == o.d; }
  // Glyph uses this to invert the linear part when finding a glyph's place in em. Its square root,
  // the mean scale, sets the emboldening stroke.
  double Determinant() const { return a * d - b * c; }
};

// Where a run's pieces stand: translated to its origin and turned by its angle.
Affine RunPlacement(const GlyphRun& run) {
  // The angle is negated because device y grows downward. At 90 degrees, (1, 0) maps to (0, -1),
  // so a positive angle turns the run counter-clockwise on the page.
  const double cosine = std::cos(-run.angle);
  const double sine = std::sin(-run.angle);
  return run.angle == 0 ? Affine{1, 0, 0, 1, run.x, run.y} : Affine{cosine, sine, -sine, cosine, run.x, run.y};
}

// Premultiplied 0xAARRGGBB to straight colour.
uint8_t Straight(uint32_t channel, uint32_t alpha) {
  // Rounds to nearest and caps at 255; zero alpha gives black. Example: channel 64 at alpha 128
  // gives (16320 + 64) / 128 = 128.
  return static_cast<uint8_t>(alpha == 0 ? 0 : std::min<uint32_t>(255, (channel * 255 + alpha / 2) / alpha));
}

}  // namespace

// Holds the whole PDF under construction. `content` is the current page's stream. The fields below
// it copy the state that stream has set since its last "q" or "Q".
struct PdfDevice::Writer {
  // Points per pixel come from dpi, with 96 taken for 0 or less. The pages and resources objects
  // are reserved first so each page can refer to them before they are written at Finish.
  Writer(int32_t dpi, PdfPaper paper)
      : scale(72.0 / (dpi > 0 ? dpi : 96)), widthPoints(paper.widthPoints), heightPoints(paper.heightPoints) {
    pagesObject = file.Reserve();
    resourcesObject = file.Reserve();
    BeginPage();
  }
  // The scaled font and the scratch context are made only on first use, so any of them may still
  // be null here.
  ~Writer() {
    if (music != nullptr) cairo_scaled_font_destroy(music);
    if (scratch != nullptr) cairo_destroy(scratch);
    if (scratchSurface != nullptr) cairo_surface_destroy(scratchSurface);
  }

  // ---------------------------------------------------------------- numbers and state
  void Number(double value, int decimals = 3) {
    pdf::AppendNumber(content, value, decimals);
    content += ' ';
  }
  void Op(std::string_view op) {
    content += op;
    content += '\n';
  }
  // Each 0–255 channel is written as a fraction with four decimals, as "rg" and "RG" take them.
  void Colour(COLORREF colour, const char* op) {
    Number(GetRValue(colour) / 255.0, 4);
    Number(GetGValue(colour) / 255.0, 4);
    Number(GetBValue(colour) / 255.0, 4);
    Op(op);
  }
  // An unset `fill` means the colour is unknown, so the next colour is always written. The open TJ
  // array is closed first because only strings and numbers may stand inside it.
  void Fill(COLORREF colour) {
    if (fill == colour) return;
    CloseArray();
    Colour(colour, "rg");
    fill = colour;
  }
  void Stroke(COLORREF colour) {
    if (stroke == colour) return;
    CloseArray();
    Colour(colour, "RG");
    stroke = colour;
  }
  void LineWidth(double width) {
    if (lineWidth == width) return;
    CloseArray();
    Number(width);
    Op("w");
    lineWidth = width;
  }
  // Writes "J" or "j" only when that value changes. Callers have already ended any text object.
  void LineStyle(int cap, int join) {
    if (lineCap != cap) {
      pdf::AppendInteger(content, cap);
      Op(" J");
      lineCap = cap;
    }
    if (lineJoin != join) {
      pdf::AppendInteger(content, join);
      Op(" j");
      lineJoin = join;
    }
  }
  // An empty pattern writes "[] 0 d", a solid line. The phase is always 0.
  void Dash(const std::vector<double>& pattern) {
    if (pattern == dash) return;
    content += '[';
    for (const double d : pattern) Number(d);
    Op("] 0 d");
    dash = pattern;
  }
  // Mode 2 fills and strokes glyph outlines (emboldened); mode 0 only fills them.
  void RenderMode(int mode) {
    if (renderMode == mode) return;
    CloseArray();
    pdf::AppendInteger(content, mode);
    Op(" Tr");
    renderMode = mode;
  }
  // The state a "Q" brings back: the page's defaults.
  void ForgetState() {
    fill.reset();
    stroke.reset();
    lineWidth = 1;
    lineCap = 0;
    lineJoin = 0;
    dash.clear();
    renderMode = 0;
  }

  // ---------------------------------------------------------------- paths
  // A path that is one rectangle traced as "re" traces it.
  bool Rectangle(const PathData& path, bool closed) {
    // Matches four to six elements: a move, three lines, an optional line back to the start, and
    // an optional close. The first side must be horizontal. Example: move (10,20), lines to
    // (50,20), (50,40), (10,40), then close, writes "10 20 40 20 re". A stroked path must be
    // closed, since "re" draws all four sides.
    const auto& e = path.elements;
    if (e.size() < 4 || e.size() > 6 || e[0].op != PathData::Op::kMove || e[1].op != PathData::Op::kLine ||
        e[2].op != PathData::Op::kLine || e[3].op != PathData::Op::kLine) {
      return false;
    }
    size_t next = 4;
    if (next < e.size() && e[next].op == PathData::Op::kLine && e[next].x[0] == e[0].x[0] && e[next].y[0] == e[0].y[0]) {
      ++next;
    }
    const bool hasClose = next < e.size() && e[next].op == PathData::Op::kClose;
    if (hasClose) ++next;
    if (next != e.size() || (closed && !hasClose)) return false;
    const double x0 = e[0].x[0], y0 = e[0].y[0], x2 = e[2].x[0], y2 = e[2].y[0];
    if (e[1].x[0] != x2 || e[1].y[0] != y0 || e[3].x[0] != x0 || e[3].y[0] != y2) return false;
    Number(x0);
    Number(y0);
    Number(x2 - x0);
    Number(y2 - y0);
    Op("re");
    return true;
  }
  void Path(const PathData& path, bool forStroke, const Affine* placement = nullptr) {
    // A placed path is never written as "re": its corners are mapped and may no longer be
    // axis-aligned.
    if (placement == nullptr && Rectangle(path, forStroke)) return;
    const auto point = [&](double x, double y) {
      if (placement != nullptr) std::tie(x, y) = placement->Apply(x, y);
      Number(x);
      Number(y);
    };
    for (const auto& e : path.elements) {
      switch (e.op) {
        case PathData::Op::kMove:
          point(e.x[0], e.y[0]);
          Op("m");
          break;
        case PathData::Op::kLine:
          point(e.x[0], e.y[0]);
          Op("l");
          break;
        case PathData::Op::kCurve:
          for (int k = 0; k < 3; ++k) point(e.x[k], e.y[k]);
          Op("c");
          break;
        case PathData::Op::kClose:
          Op("h");
          break;
      }
    }
  }
  // Cosmetic pens get a butt cap and a mitre join. A geometric pen maps square ends to 2 and flat
  // ends to 0, bevel joins to 2 and mitre joins to 0; any other style is round (1).
  void StrokePath(const PathData& path, const Pen& pen) {
    int cap = 0;   // butt
    int join = 0;  // mitre
    if (pen.IsGeometric()) {
      const uint32_t end = pen.style & PS_ENDCAP_MASK;
      cap = end == PS_ENDCAP_SQUARE ? 2 : end == PS_ENDCAP_FLAT ? 0 : 1;
      const uint32_t corner = pen.style & PS_JOIN_MASK;
      join = corner == PS_JOIN_BEVEL ? 2 : corner == PS_JOIN_MITER ? 0 : 1;
    }
    Stroke(pen.colour);
    LineWidth(pen.PixelWidth());
    LineStyle(cap, join);
    Dash(DashPattern(pen));
    Path(path, true);
    Op("S");
  }

  // ---------------------------------------------------------------- text
  struct TextState {
    bool open = false;
    pdf::EmbeddedFont* font = nullptr;
    std::optional<Affine> matrix;  // the glyph matrix of the line
    double lineX = 0, lineY = 0;   // the line's origin, in device pixels, as readers place it
    bool inArray = false;
    bool afterGlyph = false;
    double pen = 0;                // where the next glyph goes without adjustment, in em from the line's origin
  } text;

  // The state is reset, font included, so the first glyph of a text object always writes its font
  // and matrix.
  void BeginText() {
    if (text.open) return;
    Op("BT");
    text = {};
    text.open = true;
  }
  // Fill, Stroke, LineWidth and RenderMode call this before writing, since an operator cannot
  // stand inside a TJ array.
  void CloseArray() {
    if (!text.inArray) return;
    Op("]TJ");
    text.inArray = false;
    text.afterGlyph = false;
  }
  void EndText() {
    if (!text.open) return;
    CloseArray();
    Op("ET");
    text.open = false;
  }
  // One glyph of `font` drawn by `matrix` (em units, y up, to device pixels) at (x, y).
  void Glyph(pdf::FontChoice choice, const Affine& matrix, double x, double y, uint32_t glyph, char32_t character,
             COLORREF colour) {
    Fill(colour);
    if (choice.emboldened) {
      // As the program emboldens an outline: wider by a twenty-fourth of the em.
      Stroke(colour);
      // For a 12-pixel em (det 144), the stroke is 12 / 24 = 0.5 pixels wide, half of it on each
      // side of the outline.
      LineWidth(std::sqrt(std::abs(matrix.Determinant())) / 24);
    }
    BeginText();
    RenderMode(choice.emboldened ? 2 : 0);
    pdf::EmbeddedFont& font = *choice.font;
    // The size is 1 because the text matrix carries the glyph's scale. Fonts are named by their
    // index, as "/F3".
    if (text.font != &font) {
      CloseArray();
      content += "/F";
      pdf::AppendInteger(content, font.Index());
      Op(" 1 Tf");
      text.font = &font;
    }
    // A changed linear part needs a fresh "Tm", with the glyph's place as its translation; that
    // place becomes the line's origin.
    if (!text.matrix || !text.matrix->SameLinear(matrix)) {
      CloseArray();
      for (const double v : {matrix.a, matrix.b, matrix.c, matrix.d}) Number(v, 5);
      Number(x);
      Number(y);
      Op("Tm");
      text.matrix = matrix;
      text.lineX = x;
      text.lineY = y;
      text.pen = 0;
    } else {
      // The glyph's place from the line's origin, in em.
      const double det = matrix.Determinant();
      const double dx = x - text.lineX;
      const double dy = y - text.lineY;
      // Solves matrix · (u, v) = (dx, dy). Example: matrix {12, 0, 0, -12}, dx = 24, dy = 0 give
      // det = -144, u = 2, v = 0: two em along the line.
      const double u = (matrix.d * dx - matrix.c * dy) / det;
      const double v = (-matrix.b * dx + matrix.a * dy) / det;
      // On the same baseline, inside an open array, the gap becomes a TJ number in thousandths of
      // an em; negative numbers move right. Example: pen 0.6, u 0.65 gives adjust -50, and pen
      // becomes 0.65. A number ends the string, so the next glyph opens a new one.
      if (text.inArray && std::abs(v) < 1e-5) {
        const long long adjust = std::llround((text.pen - u) * 1000);
        if (adjust != 0) {
          pdf::AppendInteger(content, adjust);
          text.pen -= adjust / 1000.0;
          text.afterGlyph = false;
        }
      } else {
        CloseArray();
        // A new line, placed as readers will place it from the numbers written.
        std::string moved;
        pdf::AppendNumber(moved, u, 4);
        const double ru = std::strtod(moved.c_str(), nullptr);
        moved.clear();
        pdf::AppendNumber(moved, v, 4);
        const double rv = std::strtod(moved.c_str(), nullptr);
        Number(ru, 4);
        Number(rv, 4);
        Op("Td");
        // Td moves in text space; the linear part turns that move into device pixels.
        text.lineX += matrix.a * ru + matrix.c * rv;
        text.lineY += matrix.b * ru + matrix.d * rv;
        text.pen = 0;
      }
    }
    if (!text.inArray) {
      content += '[';
      text.inArray = true;
      text.afterGlyph = false;
    }
    // The font hands out a 16-bit code for the glyph, written as four hex digits. For example,
    // 0x01A3 is written "01A3".
    const uint16_t code = font.Use(glyph, character);
    static constexpr char kHex[] = "0123456789ABCDEF";
    const char digits[4] = {kHex[code >> 12], kHex[(code >> 8) & 0xF], kHex[(code >> 4) & 0xF], kHex[code & 0xF]};
    if (text.afterGlyph) {
      // "<0001>" followed by code 2 becomes "<00010002>".
      content.pop_back();  // the glyph goes into the string before it
    } else {
      content += '<';
    }
    content.append(digits, 4);
    content += '>';
    text.afterGlyph = true;
    // Advance is read in thousandths of an em, so dividing by 1000 keeps `pen` in em, in step with
    // what a reader adds.
    text.pen += font.Advance(glyph) / 1000.0;
  }

  // Glyphs of a font that cannot be embedded, filled as outlines (`fontMatrix` as Cairo's).
  void GlyphOutlines(cairo_font_face_t* face, const cairo_matrix_t& fontMatrix, const std::vector<cairo_glyph_t>& glyphs,
                     const Affine& placement, COLORREF colour) {
    // A font that cannot be embedded is drawn as filled paths: Cairo builds the glyph outlines on
    // the scratch context, and FillScratchPath writes them out.
    cairo_t* cr = Scratch();
    cairo_new_path(cr);
    cairo_set_font_face(cr, face);
    cairo_set_font_matrix(cr, &fontMatrix);
    cairo_glyph_path(cr, glyphs.data(), static_cast<int>(glyphs.size()));
    FillScratchPath(placement, colour);
  }
  void FillScratchPath(const Affine& placement, COLORREF colour) {
    cairo_path_t* path = cairo_copy_path(scratch);
    PathData data;
    // Cairo path records vary in length; each header gives the step to the next. A path in error
    // yields no elements.
    for (int i = 0; path->status == CAIRO_STATUS_SUCCESS && i < path->num_data; i += path->data[i].header.length) {
      const cairo_path_data_t* d = &path->data[i];
      switch (d->header.type) {
        case CAIRO_PATH_MOVE_TO:
          data.MoveTo(d[1].point.x, d[1].point.y);
          break;
        case CAIRO_PATH_LINE_TO:
          data.LineTo(d[1].point.x, d[1].point.y);
          break;
        case CAIRO_PATH_CURVE_TO:
          data.CurveTo(d[1].point.x, d[1].point.y, d[2].point.x, d[2].point.y, d[3].point.x, d[3].point.y);
          break;
        case CAIRO_PATH_CLOSE_PATH:
          data.Close();
          break;
      }
    }
    cairo_path_destroy(path);
    // Clears the scratch path so the next outline does not add to this one. An empty result writes
    // nothing.
    cairo_new_path(scratch);
    if (data.Empty()) return;
    EndText();
    Fill(colour);
    Path(data, false, &placement);
    Op("f");
  }
  cairo_t* Scratch() {
    if (scratch == nullptr) {
      // The 1×1 surface is only there to build paths on. Hinting is off so outlines keep the
      // font's own shapes instead of being fitted to pixels.
      scratchSurface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
      scratch = cairo_create(scratchSurface);
      cairo_font_options_t* options = cairo_font_options_create();
      cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
      cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
      cairo_set_font_options(scratch, options);
      cairo_font_options_destroy(options);
    }
    return scratch;
  }
  // The music font at one em, to embed it from.
  cairo_scaled_font_t* MusicFontProgram() {
    // Built once, and only if the shared music face exists; otherwise it stays null.
    if (music == nullptr && MusicFont::Shared().Face() != nullptr) {
      cairo_matrix_t identity;
      cairo_matrix_init_identity(&identity);
      cairo_font_options_t* options = cairo_font_options_create();
      music = cairo_scaled_font_create(MusicFont::Shared().Face(), &identity, &identity, options);
      cairo_font_options_destroy(options);
    }
    return music;
  }

  void MusicGlyphs(const GlyphRun& run, const Affine& placement, size_t first, size_t end) {
    const RunPiece& lead = run.pieces[first];
    // Em space has y up and device space y down, so the glyph's size is applied with y negated
    // before the run's placement.
    const Affine glyphMatrix = placement * Affine{lead.size, 0, 0, -lead.size, 0, 0};
    const pdf::FontChoice choice = fonts.Of(MusicFontProgram());
    if (choice.font == nullptr) {
      // With no embeddable font and no face at all, nothing is drawn for these pieces.
      if (MusicFont::Shared().Face() == nullptr) return;
      std::vector<cairo_glyph_t> glyphs;
      for (size_t j = first; j < end; ++j) glyphs.push_back({run.pieces[j].glyphIndex, run.pieces[j].x, run.pieces[j].y});
      cairo_matrix_t size;
      cairo_matrix_init_scale(&size, lead.size, lead.size);
      GlyphOutlines(MusicFont::Shared().Face(), size, glyphs, placement, run.colour);
      return;
    }
    for (size_t j = first; j < end; ++j) {
      const RunPiece& piece = run.pieces[j];
      const auto [x, y] = placement.Apply(piece.x, piece.y);
      Glyph(choice, glyphMatrix, x, y, piece.glyphIndex, piece.codePoint, run.colour);
    }
  }

  void TextPiece(const GlyphRun& run, const Affine& placement, const RunPiece& piece) {
    PangoTextEngine& engine = PangoTextEngine::Shared();
    const ShapedText& shaped = engine.Shape(piece.face, piece.text);
    // Shaped glyph offsets count from the top of the text, while `piece.y` is its baseline.
    const double top = piece.y - shaped.baseline;
    // With no glyph runs, the layout draws the text itself (boxes for missing characters). Its
    // outline is taken from Pango at the layout's top.
    if (shaped.drawnByLayout && shaped.runs.empty()) {
      // The boxes of missing characters: the layout's own outlines.
      double baseline = 0;
      PangoLayout* layout = engine.Layout(piece.face, piece.text, &baseline);
      cairo_t* cr = Scratch();
      cairo_new_path(cr);
      cairo_move_to(cr, piece.x, piece.y - baseline);
      pango_cairo_layout_path(cr, layout);
      FillScratchPath(placement, run.colour);
      return;
    }
    for (const ShapedText::Run& glyphs : shaped.runs) {
      if (glyphs.glyphs.empty()) continue;
      cairo_matrix_t fontMatrix;
      cairo_scaled_font_get_font_matrix(glyphs.font, &fontMatrix);
      const pdf::FontChoice choice = fonts.Of(glyphs.font);
      if (choice.font == nullptr) {
        std::vector<cairo_glyph_t> placed = glyphs.glyphs;
        for (cairo_glyph_t& g : placed) {
          g.x += piece.x;
          g.y += top;
        }
        GlyphOutlines(cairo_scaled_font_get_font_face(glyphs.font), fontMatrix, placed, placement, run.colour);
        continue;
      }
      const Affine glyphMatrix =
          placement * Affine{fontMatrix.xx, fontMatrix.yx, fontMatrix.xy, fontMatrix.yy, 0, 0} * Affine{1, 0, 0, -1, 0, 0};
      for (const cairo_glyph_t& g : glyphs.glyphs) {
        const auto [x, y] = placement.Apply(piece.x + g.x, top + g.y);
        Glyph(choice, glyphMatrix, x, y, static_cast<uint32_t>(g.index), 0, run.colour);
      }
    }
    // Underlines and similar lines become filled rectangles, written after the glyphs and through
    // the same placement.
    if (shaped.decorations.empty()) return;
    PathData lines;
    for (const ShapedText::Decoration& d : shaped.decorations) {
      lines.MoveTo(piece.x + d.x, top + d.y);
      lines.LineTo(piece.x + d.x + d.width, top + d.y);
      lines.LineTo(piece.x + d.x + d.width, top + d.y + d.height);
      lines.LineTo(piece.x + d.x, top + d.y + d.height);
      lines.Close();
    }
    EndText();
    Fill(run.colour);
    Path(lines, false, &placement);
    Op("f");
  }

  // The box's bottom is `y` and its top is `y - h`. Each stroke is drawn within the box's
  // fractions.
  void ShapePiece(const GlyphRun& run, const Affine& placement, const RunPiece& piece) {
    const double x = piece.x;
    const double y = piece.y;
    const double w = piece.width;
    const double h = piece.height;
    PathData path;
    switch (piece.shape) {
      case GlyphShape::kSlantedStroke:
        path.MoveTo(x + 0.15 * w, y);
        path.LineTo(x + 0.85 * w, y - h);
        break;
      case GlyphShape::kCurvedStroke:
        path.MoveTo(x + 0.1 * w, y);
        path.CurveTo(x + 0.15 * w, y - 0.6 * h, x + 0.5 * w, y - h, x + 0.9 * w, y - h);
        break;
      case GlyphShape::kWavyStroke:
        path.MoveTo(x, y - 0.1 * h);
        path.CurveTo(x + 0.3 * w, y - 0.9 * h, x + 0.3 * w, y + 0.2 * h, x + 0.5 * w, y - 0.5 * h);
        path.CurveTo(x + 0.7 * w, y - 1.2 * h, x + 0.7 * w, y - 0.1 * h, x + w, y - 0.9 * h);
        break;
      case GlyphShape::kRaisedDash:
        path.MoveTo(x, y - h);
        path.LineTo(x + w, y - h);
        break;
      case GlyphShape::kCrossStroke:
        path.MoveTo(x + 0.1 * w, y - 0.1 * h);
        path.LineTo(x + 0.9 * w, y - 1.1 * h);
        break;
      case GlyphShape::kNone:
        return;
    }
    EndText();
    Stroke(run.colour);
    // At least one pixel, otherwise 12% of the height. A 20-pixel piece gets 2.4.
    LineWidth(std::max(1.0, h * 0.12));
    // Only the cap is set to round; the current join is kept.
    LineStyle(1, lineJoin);
    Dash({});
    Path(path, true, &placement);
    Op("S");
  }

  void Placeholder(const GlyphRun& run, const Affine& placement, const RunPiece& piece) {
    // A box with a cross: a code the glyph table does not know.
    PathData path;
    // Inset by half a pixel so the 1-pixel outline stays inside the piece. Example: x 10, width 8,
    // y 30, height 12 give a box from (10.5, 18.5) to (17.5, 29.5), with the diagonal ending at
    // that corner.
    const double left = piece.x + 0.5;
    const double top = piece.y - piece.height + 0.5;
    path.MoveTo(left, top);
    path.LineTo(left + piece.width - 1, top);
    path.LineTo(left + piece.width - 1, top + piece.height - 1);
    path.LineTo(left, top + piece.height - 1);
    path.Close();
    path.MoveTo(left, top);
    path.LineTo(piece.x + piece.width - 0.5, piece.y - 0.5);
    EndText();
    Stroke(run.colour);
    LineWidth(1);
    LineStyle(0, lineJoin);
    Dash({});
    Path(path, true, &placement);
    Op("S");
  }

  // ---------------------------------------------------------------- pictures
  struct Picture {
    std::string colour;  // RGB
    std::string alpha;   // empty when every pixel is opaque
    int32_t width = 0;
    int32_t height = 0;
  };

  // The pixels of `src` (those outside the bitmap transparent), the key colour left out.
  static Picture Pixels(const DeviceBitmap& bitmap, const Rect& src, std::optional<COLORREF> key) {
    // `src` must already have a positive size (callers normalise it). Pixels outside the bitmap,
    // and any pixel equal to the key colour, become fully transparent.
    Picture picture;
    picture.width = src.Width();
    picture.height = src.Height();
    const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    picture.colour.resize(3 * count);
    std::string alpha(count, '\xFF');
    bool opaque = true;
    const uint32_t keyPixel = key ? PixelFromColour(*key) : 0;
    size_t i = 0;
    for (int32_t y = src.top; y < src.bottom; ++y) {
      for (int32_t x = src.left; x < src.right; ++x, ++i) {
        uint32_t p = 0;
        if (x >= 0 && y >= 0 && x < bitmap.Width() && y < bitmap.Height()) {
          p = bitmap.Data()[static_cast<size_t>(y) * static_cast<size_t>(bitmap.Width()) + static_cast<size_t>(x)];
        }
        if (key && p == keyPixel) p = 0;
        const uint32_t a = p >> 24;
        picture.colour[3 * i] = static_cast<char>(Straight((p >> 16) & 0xFF, a));
        picture.colour[3 * i + 1] = static_cast<char>(Straight((p >> 8) & 0xFF, a));
        picture.colour[3 * i + 2] = static_cast<char>(Straight(p & 0xFF, a));
        alpha[i] = static_cast<char>(a);
        opaque = opaque && a == 0xFF;
      }
    }
    // The alpha channel is kept only when some pixel is not opaque, so an opaque picture gets no
    // soft mask.
    if (!opaque) picture.alpha = std::move(alpha);
    return picture;
  }

  // The image XObject of the picture, written once however often it is drawn.
  int Image(Picture picture, bool interpolate) {
    // Pictures are matched by size, smoothing, and the hashes of their colour and alpha bytes.
    const auto key = std::make_tuple(picture.width, picture.height, interpolate,
                                     std::hash<std::string>{}(picture.colour), std::hash<std::string>{}(picture.alpha));
    if (const auto found = images.find(key); found != images.end()) return found->second;
    std::string dictionary = "/Type /XObject /Subtype /Image /Width ";
    pdf::AppendInteger(dictionary, picture.width);
    dictionary += " /Height ";
    pdf::AppendInteger(dictionary, picture.height);
    // Takes "/Width w /Height h" so the mask repeats the picture's size.
    const std::string size = dictionary.substr(dictionary.find("/Width"));
    dictionary += " /ColorSpace /DeviceRGB /BitsPerComponent 8";
    dictionary += interpolate ? " /Interpolate true" : "";
    if (!picture.alpha.empty()) {
      // Transparency goes in a separate grey image that the colour image refers to as its /SMask.
      const int mask = file.Reserve();
      file.Stream(mask, "/Type /XObject /Subtype /Image " + size + " /ColorSpace /DeviceGray /BitsPerComponent 8" +
                            (interpolate ? " /Interpolate true" : ""),
                  picture.alpha, kResourceLevel);
      dictionary += " /SMask ";
      pdf::AppendInteger(dictionary, mask);
      dictionary += " 0 R";
    }
    const int object = file.Reserve();
    file.Stream(object, dictionary, picture.colour, kResourceLevel);
    // The index names the image "/Im<index>" in the shared resources that Finish writes.
    const int index = static_cast<int>(imageObjects.size());
    imageObjects.push_back(object);
    images.emplace(key, index);
    return index;
  }

  // The image XObject of a JPEG stream, written as it is, once however often and at whatever
  // size it is drawn (smoothed when stretched, as the pixels of a scan are).
  int JpegImage(const std::shared_ptr<const PictureStream>& stream) {
    // Streams are grouped by the hash of their bytes. Within a group they match by pointer or by
    // equal bytes, so a hash collision alone never shares an image.
    auto& same = jpegImages[std::hash<std::string>{}(stream->bytes)];
    for (const auto& [held, index] : same) {
      if (held == stream || held->bytes == stream->bytes) return index;
    }
    std::string dictionary = "/Type /XObject /Subtype /Image /Width ";
    pdf::AppendInteger(dictionary, stream->width);
    dictionary += " /Height ";
    pdf::AppendInteger(dictionary, stream->height);
    dictionary += stream->components == 1 ? " /ColorSpace /DeviceGray" : " /ColorSpace /DeviceRGB";
    dictionary += " /BitsPerComponent 8 /Filter /DCTDecode";
    // Marks the JPEG's three channels as plain RGB, so the reader does not convert them from
    // YCbCr.
    if (stream->plainRgb) dictionary += " /DecodeParms << /ColorTransform 0 >>";
    dictionary += " /Interpolate true";
    const int object = file.Reserve();
    file.Stream(object, dictionary, stream->bytes, 0);
    const int index = static_cast<int>(imageObjects.size());
    imageObjects.push_back(object);
    same.emplace_back(stream, index);
    return index;
  }

  // A pattern that tiles the bitmap from the device's origin.
  int Pattern(const DeviceBitmap& bitmap) {
    // The whole bitmap, with no key colour and no smoothing, is the tile.
    const int image = Image(Pixels(bitmap, {0, 0, bitmap.Width(), bitmap.Height()}, std::nullopt), false);
    if (const auto found = patterns.find(image); found != patterns.end()) return found->second;
    std::string dictionary = "/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 ";
    std::string cell;
    pdf::AppendInteger(cell, bitmap.Width());
    cell += ' ';
    pdf::AppendInteger(cell, bitmap.Height());
    dictionary += cell + "] /XStep ";
    pdf::AppendInteger(dictionary, bitmap.Width());
    dictionary += " /YStep ";
    pdf::AppendInteger(dictionary, bitmap.Height());
    dictionary += " /Matrix [";
    // A pattern's matrix maps to the page's default space, not through the content's "cm". It
    // therefore repeats the pixel-to-point map, so tiles line up with the device's origin.
    for (const double v : {scale, 0.0, 0.0, -scale, 0.0, heightPoints}) {
      dictionary += ' ';
      pdf::AppendNumber(dictionary, v, 6);
    }
    dictionary += " ] /Resources << /XObject << /Im";
    pdf::AppendInteger(dictionary, image);
    dictionary += ' ';
    pdf::AppendInteger(dictionary, imageObjects[static_cast<size_t>(image)]);
    dictionary += " 0 R >> >>";
    // Maps the image's unit square onto the w × h cell with y flipped ("w 0 0 -h 0 h cm"), putting
    // the first row at the top.
    std::string draw = "q ";
    pdf::AppendInteger(draw, bitmap.Width());
    draw += " 0 0 ";
    pdf::AppendInteger(draw, -bitmap.Height());
    draw += " 0 ";
    pdf::AppendInteger(draw, bitmap.Height());
    draw += " cm /Im";
    pdf::AppendInteger(draw, image);
    draw += " Do Q";
    const int object = file.Reserve();
    file.Stream(object, dictionary, draw, 0);
    const int index = static_cast<int>(patternObjects.size());
    patternObjects.push_back(object);
    patterns.emplace(image, index);
    return index;
  }

  // ---------------------------------------------------------------- pages
  void BeginPage() {
    content.clear();
    // x points = scale · x, y points = heightPoints − scale · y. At 96 dpi, pixel (100, 0) lands
    // at (75, heightPoints), on the top edge.
    for (const double v : {scale, 0.0, 0.0, -scale, 0.0, heightPoints}) Number(v, 6);
    Op("cm");
    // This "q" is what DoClip's "Q q" returns to, so a clip can be widened as well as narrowed.
    Op("q");
    ForgetState();
    text = {};
    ApplyClip();
  }
  void ApplyClip() {
    if (!clip) return;
    Number(clip->left);
    Number(clip->top);
    // A negative width or height is written as 0, which clips everything.
    Number(std::max(0, clip->Width()));
    Number(std::max(0, clip->Height()));
    Op("re W n");
  }
  void EndPage() {
    EndText();
    // Matches the page's opening "q". The "cm" before it needs no undoing, since it ends with the
    // stream.
    Op("Q");
    const int stream = file.Reserve();
    file.Stream(stream, "", content, kContentLevel);
    const int page = file.Reserve();
    std::string body = "<< /Type /Page /Parent ";
    pdf::AppendInteger(body, pagesObject);
    body += " 0 R /MediaBox [0 0 ";
    pdf::AppendNumber(body, widthPoints, 3);
    body += ' ';
    pdf::AppendNumber(body, heightPoints, 3);
    body += "] /Contents ";
    pdf::AppendInteger(body, stream);
    body += " 0 R /Resources ";
    pdf::AppendInteger(body, resourcesObject);
    body += " 0 R >>";
    // Every page names the one resources object, which Finish fills only once all fonts, images
    // and patterns are known.
    file.Object(page, body);
    pageObjects.push_back(page);
  }
  std::string Finish() {
    EndPage();
    // fonts.Write writes the embedded fonts and returns their dictionary entries.
    std::string resources = "<< /Font <<" + fonts.Write(file) + " >> /XObject <<";
    // Names follow each object's place in its list ("/Im0", "/P0"), as the content streams used
    // them.
    const auto list = [&resources](const char* prefix, const std::vector<int>& objects) {
      for (size_t i = 0; i < objects.size(); ++i) {
        resources += prefix;
        pdf::AppendInteger(resources, static_cast<long long>(i));
        resources += ' ';
        pdf::AppendInteger(resources, objects[i]);
        resources += " 0 R";
      }
    };
    list(" /Im", imageObjects);
    resources += " >> /Pattern <<";
    list(" /P", patternObjects);
    resources += " >> >>";
    file.Object(resourcesObject, resources);
    std::string pages = "<< /Type /Pages /Kids [";
    for (const int page : pageObjects) {
      pdf::AppendInteger(pages, page);
      pages += " 0 R ";
    }
    pages += "] /Count ";
    pdf::AppendInteger(pages, static_cast<long long>(pageObjects.size()));
    pages += " >>";
    file.Object(pagesObject, pages);
    const int catalog = file.Reserve();
    std::string root = "<< /Type /Catalog /Pages ";
    pdf::AppendInteger(root, pagesObject);
    root += " 0 R >>";
    file.Object(catalog, root);
    const int infoObject = file.Reserve();
    // Title and author are written only when not empty, and the creation date only when set.
    std::string entries = "<< /Producer " + pdf::TextString("Vornel Tablature Composer");
    if (!info.title.empty()) entries += " /Title " + pdf::TextString(info.title);
    if (!info.author.empty()) entries += " /Author " + pdf::TextString(info.author);
    if (info.created) entries += " /CreationDate " + pdf::DateString(*info.created);
    file.Object(infoObject, entries + " >>");
    return file.Finish(catalog, infoObject);
  }

  PdfInfo info;
  const double scale;  // points per device pixel
  const double widthPoints;
  const double heightPoints;
  pdf::PdfFile file;
  pdf::PdfFonts fonts;
  int pagesObject = 0;
  int resourcesObject = 0;
  std::vector<int> pageObjects;
  std::vector<int> imageObjects;
  std::vector<int> patternObjects;
  // Keyed as in Image; the value is the image's index in imageObjects.
  std::map<std::tuple<int32_t, int32_t, bool, size_t, size_t>, int> images;
  std::map<size_t, std::vector<std::pair<std::shared_ptr<const PictureStream>, int>>> jpegImages;  // by hash
  std::map<int, int> patterns;  // by the image tiled
  std::string content;
  std::optional<Rect> clip;
  // Lets the Do methods skip drawing that lies wholly outside the current clip or the device.
  ClipBounds bounds;

  std::optional<COLORREF> fill;
  std::optional<COLORREF> stroke;
  double lineWidth = 1;
  int lineCap = 0;
  int lineJoin = 0;
  std::vector<double> dash;
  int renderMode = 0;

  cairo_scaled_font_t* music = nullptr;
  cairo_surface_t* scratchSurface = nullptr;
  cairo_t* scratch = nullptr;
  // The finished file, kept so Finish can write it to more than one path.
  std::string result;
  bool finished = false;
};

PdfDevice::PdfDevice(int32_t widthPixels, int32_t heightPixels, int32_t dpi, bool printing)
    : PdfDevice(widthPixels, heightPixels, dpi, printing,
                PdfPaper{widthPixels * 72.0 / (dpi > 0 ? dpi : 96), heightPixels * 72.0 / (dpi > 0 ? dpi : 96)}) {}

PdfDevice::PdfDevice(int32_t widthPixels, int32_t heightPixels, int32_t dpi, bool printing, PdfPaper paper)
    : DeviceContext(dpi, dpi, printing, PangoTextEngine::Shared()) {
  // A size DeviceBitmap rejects becomes a 1×1 device.
  if (!DeviceBitmap::ValidSize(widthPixels, heightPixels)) widthPixels = heightPixels = 1;
  // A paper of no size, or of none a reader takes (a side of 1 to 14,400 points), is the pixels'.
  const double pixel = 72.0 / (dpi > 0 ? dpi : 96);
  // Each side as the page box writes it (to a thousandth of a point), so that the drawing,
  // placed from the top of the box, lands on the device pixels it lands on without a paper.
  const auto side = [](double points, double otherwise) {
    // Example: 595.2756 points becomes 595.276. A NaN, 0, or 20,000 falls back to the pixels'
    // size.
    return std::round(1000 * (std::isfinite(points) && points >= 1 && points <= 14400 ? points : otherwise)) / 1000;
  };
  paper = {side(paper.widthPoints, widthPixels * pixel), side(paper.heightPoints, heightPixels * pixel)};
  writer_ = std::make_unique<Writer>(dpi, paper);
  writer_->bounds.SetBase(0, 0, widthPixels, heightPixels);
  SetExtent({widthPixels, heightPixels});
}

PdfDevice::~PdfDevice() = default;

void PdfDevice::SetInfo(PdfInfo info) { writer_->info = std::move(info); }

// Calls after Finish are ignored; the file is already complete.
void PdfDevice::NextPage() {
  if (writer_->finished) return;
  writer_->EndPage();
  writer_->BeginPage();
}

bool PdfDevice::Finish(const std::string& path, std::string* error) {
  // The file is built only once. Each call writes the same bytes, replacing the target file whole.
  if (!writer_->finished) {
    writer_->result = writer_->Finish();
    writer_->finished = true;
  }
  return WriteFileAtomically(path, std::string_view(writer_->result), error);
}

void PdfDevice::DoFill(const PathData& path, const Brush& brush, bool evenOdd) {
  Writer& w = *writer_;
  // A path that lies wholly outside the bounds, allowing 2 pixels, writes nothing.
  if (w.finished || brush.IsNull() || path.Empty() || w.bounds.PathOutside(path, 2)) return;
  w.EndText();
  if (brush.kind == Brush::Kind::kPattern && brush.pattern != nullptr) {
    const int pattern = w.Pattern(*brush.pattern);
    // The pattern becomes the fill colour. The cached fill is cleared so the next solid fill
    // writes "rg" again.
    w.content += "/Pattern cs /P";
    pdf::AppendInteger(w.content, pattern);
    w.Op(" scn");
    w.fill.reset();
  } else {
    w.Fill(brush.colour);
  }
  w.Path(path, false);
  w.Op(evenOdd ? "f*" : "f");
}

void PdfDevice::DoStroke(const PathData& path, const Pen& pen) {
  Writer& w = *writer_;
  // A mitre reaches up to five line widths past its corner (a mitre limit of 10).
  if (w.finished || path.Empty() || w.bounds.PathOutside(path, 5 * pen.PixelWidth() + 2)) return;
  w.EndText();
  w.StrokePath(path, pen);
}

void PdfDevice::DoGlyphs(const GlyphRun& run) {
  Writer& w = *writer_;
  if (w.finished || w.bounds.RunOutside(run)) return;
  const Affine placement = RunPlacement(run);
  const auto& pieces = run.pieces;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const RunPiece& piece = pieces[i];
    switch (piece.kind) {
      case RunPiece::Kind::kMusic: {
        // Consecutive glyphs of one size go out together.
        size_t end = i;
        while (end < pieces.size() && pieces[end].kind == RunPiece::Kind::kMusic && pieces[end].size == piece.size) ++end;
        w.MusicGlyphs(run, placement, i, end);
        i = end - 1;
        break;
      }
      case RunPiece::Kind::kText:
        w.TextPiece(run, placement, piece);
        break;
      case RunPiece::Kind::kShape:
        w.ShapePiece(run, placement, piece);
        break;
      case RunPiece::Kind::kPlaceholder:
        w.Placeholder(run, placement, piece);
        break;
    }
  }
}

void PdfDevice::DoBitmap(const DeviceBitmap& bitmap, const Rect& src, const Rect& dst, std::optional<COLORREF> key) {
  Writer& w = *writer_;
  // A source given right to left (or bottom to top) mirrors the picture.
  Rect source = src;
  // `width` and `height` keep their signs from `dst`, and the normalised copies serve the tests.
  const bool flipX = source.Width() < 0;
  const bool flipY = source.Height() < 0;
  source.Normalize();
  const double width = dst.Width();
  const double height = dst.Height();
  Rect area = dst;
  area.Normalize();
  if (w.finished || source.Width() == 0 || source.Height() == 0 || area.Width() == 0 || area.Height() == 0 ||
      w.bounds.Outside(area.left, area.top, area.right, area.bottom) ||
      !DeviceBitmap::ValidSize(source.Width(), source.Height())) {
    return;
  }
  // The JPEG stream of a picture drawn whole and without a key colour, unless it is larger
  // than the pixels drawn would be uncompressed (a large scan read reduced).
  const std::shared_ptr<const PictureStream>& stream = bitmap.Stream();
  const bool whole = source.left == 0 && source.top == 0 && source.Width() == bitmap.Width() &&
                     source.Height() == bitmap.Height();
  // Example: a 1000 × 800 bitmap keeps its JPEG only if it is at most 2,400,000 bytes.
  const bool asStream = stream != nullptr && whole && !key &&
                        stream->bytes.size() <= 3 * static_cast<size_t>(bitmap.Width()) * static_cast<size_t>(bitmap.Height());
  // A picture drawn at its own pixel size is not smoothed; a stretched or shrunk one is.
  const bool sameSize = std::abs(width) == source.Width() && std::abs(height) == source.Height();
  const int image = asStream ? w.JpegImage(stream) : w.Image(Writer::Pixels(bitmap, source, key), !sameSize);
  w.EndText();
  // The "q … Q" keeps this clip and "cm" from reaching later drawing.
  w.Op("q");
  w.Number(area.left);
  w.Number(area.top);
  w.Number(area.Width());
  w.Number(area.Height());
  w.Op("re W n");
  // The picture's first row at the top of its place (at the bottom when mirrored).
  w.Number(flipX ? -width : width);
  w.content += "0 0 ";
  w.Number(flipY ? height : -height);
  w.Number(dst.left + (flipX ? width : 0));
  w.Number(dst.top + (flipY ? 0 : height));
  w.content += "cm /Im";
  pdf::AppendInteger(w.content, image);
  w.Op(" Do Q");
}

void PdfDevice::DoClip(const std::optional<Rect>& clip) {
  Writer& w = *writer_;
  if (w.finished) return;
  w.EndText();
  // A PDF clip can only shrink, so "Q" returns to the page's unclipped state and "q" saves it
  // again. The cached state is cleared to match what "Q" restored.
  w.Op("Q q");
  w.ForgetState();
  w.clip = clip;
  w.ApplyClip();
  w.bounds.Set(clip);
}

}  // namespace vornel
