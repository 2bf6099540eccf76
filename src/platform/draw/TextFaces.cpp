/*
 * Turns face names found in documents into installed font families, and measures text with one of
 * two engines. A name is tried first against a table of well-known faces, then against
 * fontconfig's installed families, then by its pitch-and-family byte. The answers are cached for
 * the process under a mutex. The fixed engine estimates advances and ink from per-character widths
 * in em. The Pango engine keeps one layout per thread, builds descriptions and metrics on demand,
 * and shapes each face and text once into cached glyph runs with Cairo fonts, decoration lines and
 * an ink box, which Advance and Ink then read.
 */
#include "platform/draw/TextFaces.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <vector>

#include "platform/BuildBudget.h"
#include "platform/text/AsciiCase.h"
#include "platform/text/TextConversion.h"

namespace vornel {

namespace {

// Tried in order, the first installed one wins; when none is installed the first is named anyway.
constexpr const char* kSerifFamilies[] = {"Liberation Serif", "DejaVu Serif"};
constexpr const char* kSansFamilies[] = {"Liberation Sans", "DejaVu Sans"};
constexpr const char* kMonoFamilies[] = {"Liberation Mono", "DejaVu Sans Mono"};
// Plain sans ends the narrow list, so a system without narrow faces still gets a sans family.
constexpr const char* kNarrowFamilies[] = {"Liberation Sans Narrow", "DejaVu Sans Condensed", "Liberation Sans"};

enum class Generic { kSerif, kSans, kMono, kNarrow };

struct KnownFace {
  const char* name;
  Generic generic;
};

// Faces of the platform the documents were written on, by what they look like.
constexpr KnownFace kKnownFaces[] = {
    {"times new roman", Generic::kSerif},  {"times", Generic::kSerif},
    {"georgia", Generic::kSerif},          {"garamond", Generic::kSerif},
    {"book antiqua", Generic::kSerif},     {"palatino linotype", Generic::kSerif},
    {"cambria", Generic::kSerif},          {"century schoolbook", Generic::kSerif},
    {"bookman old style", Generic::kSerif}, {"ms serif", Generic::kSerif},
    {"arial", Generic::kSans},             {"helvetica", Generic::kSans},
    {"ms sans serif", Generic::kSans},     {"microsoft sans serif", Generic::kSans},
    {"tahoma", Generic::kSans},            {"verdana", Generic::kSans},
    {"segoe ui", Generic::kSans},          {"calibri", Generic::kSans},
    {"trebuchet ms", Generic::kSans},      {"lucida sans unicode", Generic::kSans},
    {"system", Generic::kSans},            {"ms shell dlg", Generic::kSans},
    {"ms shell dlg 2", Generic::kSans},    {"arial black", Generic::kSans},
    {"arial narrow", Generic::kNarrow},    {"courier new", Generic::kMono},
    {"courier", Generic::kMono},           {"consolas", Generic::kMono},
    {"lucida console", Generic::kMono},
};

// The installed family's own spelling of `family`, when fontconfig has it.
std::optional<std::string> InstalledSpelling(const std::string& family) {
  // A match may be a substituted family, so only a family name equal to the request, ignoring
  // case, counts; a request answered by some other family gives nullopt.
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::optional<std::string> found;
  if (match != nullptr) {
    FcChar8* name = nullptr;
    // A matched pattern can carry several family names, so each index is read until fontconfig
    // reports no more.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
      if (EqualsNoCase(reinterpret_cast<const char*>(name), family)) {
        found = std::string(reinterpret_cast<const char*>(name));
        break;
      }
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return found;
}

bool FamilyInstalled(const std::string& family) { return InstalledSpelling(family).has_value(); }

// Each call queries fontconfig afresh; the callers cache the result.
template <size_t N>
std::string FirstInstalled(const char* const (&families)[N]) {
  for (const char* family : families) {
    if (FamilyInstalled(family)) return family;
  }
  return families[0];
}

std::string GenericFamily(Generic generic) {
  switch (generic) {
    case Generic::kSerif:
      return FirstInstalled(kSerifFamilies);
    case Generic::kMono:
      return FirstInstalled(kMonoFamilies);
    case Generic::kNarrow:
      return FirstInstalled(kNarrowFamilies);
    case Generic::kSans:
      break;
  }
  return FirstInstalled(kSansFamilies);
}

// Character widths of the fixed engine, in em.
double FixedWidth(char32_t c) {
  // The order of the tests matters: 'M' and 'W' are caught before the uppercase range, so they get
  // 0.8, not 0.65. As an example, "Hi" measures 0.65 + 0.25 = 0.9 em.
  if (c == ' ') return 0.25;
  if (c == 'i' || c == 'l' || c == 'j' || c == '.' || c == ',' || c == '\'' || c == '!' || c == '|') return 0.25;
  if (c == 'm' || c == 'w' || c == 'M' || c == 'W') return 0.8;
  if (c >= 'A' && c <= 'Z') return 0.65;
  if (c < 0x80) return 0.5;
  return 0.6;
}

}  // namespace

// The pitch-and-family byte is part of the key because the fallback depends on it. The separator
// keeps face "x1" with 2 apart from face "x" with 12. The lock is held through the fontconfig
// queries, so lookups run one at a time.
std::string SubstituteTextFamily(std::string_view face, uint8_t pitchAndFamily) {
  // A cache of immutable resources, kept for the process: what the installed fonts give for a
  // face name does not change while the program runs, so every drawing may share it.
  static std::map<std::string, std::string> cache;
  static std::mutex mutex;
  const std::scoped_lock lock(mutex);
  const std::string lower = AsciiLower(face);
  const std::string key = lower + '\x1f' + std::to_string(pitchAndFamily);
  auto found = cache.find(key);
  if (found != cache.end()) return found->second;

  std::string family;
  // A face from the table is replaced by its generic family even when that face itself is
  // installed.
  for (const auto& known : kKnownFaces) {
    if (lower == known.name) {
      family = GenericFamily(known.generic);
      break;
    }
  }
  // The face keeps the caller's spelling here, not the installed one.
  if (family.empty() && !face.empty() && FamilyInstalled(std::string(face))) family = std::string(face);
  if (family.empty()) {
    // The high nibble picks the family kind. Any other kind falls to the low two bits, where 1
    // means fixed pitch: 0x31 and 0x01 give mono, 0x22 gives sans.
    switch (pitchAndFamily & 0xF0) {
      case 0x10:  // roman
      case 0x40:  // script
        family = GenericFamily(Generic::kSerif);
        break;
      case 0x30:  // modern (fixed pitch)
        family = GenericFamily(Generic::kMono);
        break;
      default:
        family = (pitchAndFamily & 0x03) == 1 ? GenericFamily(Generic::kMono) : GenericFamily(Generic::kSans);
        break;
    }
  }
  // Entries are never evicted, and an empty face is cached like any other.
  cache.emplace(key, family);
  return family;
}

// This is true exactly when SubstituteTextFamily takes its table branch, compared
// case-insensitively.
bool IsSubstitutedFace(std::string_view face) {
  const std::string lower = AsciiLower(face);
  for (const auto& known : kKnownFaces) {
    if (lower == known.name) return true;
  }
  return false;
}

std::optional<std::string> InstalledFaceName(std::string_view face) {
  if (face.empty()) return std::nullopt;
  // Faces of any other role come back unchanged, with no fontconfig lookup.
  if (RoleForFace(face) != FaceRole::kText) return std::string(face);
  // A cache of immutable resources, kept for the process: the installed spelling of a face.
  static std::map<std::string, std::optional<std::string>> cache;
  static std::mutex mutex;
  const std::scoped_lock lock(mutex);
  const std::string key = AsciiLower(face);
  auto found = cache.find(key);
  if (found != cache.end()) return found->second;
  auto spelling = InstalledSpelling(std::string(face));
  // A nullopt is cached too, so a missing face is asked about only once.
  cache.emplace(key, spelling);
  return spelling;
}

std::string_view GlyphTextFamily(GlyphTextFace face) {
  // Both statics are resolved on the first call only, and any value other than kSans gives serif.
  static const std::string serif = GenericFamily(Generic::kSerif);
  static const std::string sans = GenericFamily(Generic::kSans);
  return face == GlyphTextFace::kSans ? sans : serif;
}

size_t TextFaceKeyHash::operator()(const TextFaceKey& key) const {
  size_t h = std::hash<std::string>()(key.family);
  h = h * 31 + std::hash<double>()(key.em);
  h = h * 31 + static_cast<size_t>(key.weight);
  // Each decoration sets its own bit, so every combination of the three hashes differently.
  h = h * 31 + (key.italic ? 1 : 0) + (key.underline ? 2 : 0) + (key.strikeOut ? 4 : 0);
  return h;
}

// This is an estimate. The width comes from Advance, and the vertical extent is bounded per
// character in em. With em 10, "ag" gives top -7.2 (from the 'g') and bottom 2.
TextInkBox TextEngine::Ink(const TextFaceKey& key, std::string_view text) {
  TextInkBox box;
  box.right = Advance(key, text);
  bool any = false;
  // The loop has no increment of its own; it relies on DecodeUtf8 moving pos past each character,
  // which also keeps the continue below from looping forever.
  for (size_t pos = 0; pos < text.size();) {
    const char32_t c = DecodeUtf8(text, pos);
    if (c == ' ' || c == 0xA0) continue;
    double top = -0.72;
    double bottom = 0;
    // The char cast truncates, so U+0161 would look like 'a'; the c < 0x80 test rejects such
    // aliases.
    if (std::string_view("acemnorsuvwxz").find(static_cast<char>(c)) != std::string_view::npos && c < 0x80) {
      top = -0.5;
    } else if (c == '.' || c == ',' || c == '_') {
      top = -0.12;
    } else if (c == '-' || c == '~' || c == '=') {
      top = -0.35;
      bottom = -0.2;
    }
    if (c < 0x80 && std::string_view("gjpqy,;()[]{}|").find(static_cast<char>(c)) != std::string_view::npos) {
      bottom = 0.2;
    }
    box.top = any ? std::min(box.top, top * key.em) : top * key.em;
    box.bottom = any ? std::max(box.bottom, bottom * key.em) : bottom * key.em;
    any = true;
  }
  // When the text holds only spaces, nothing is inked and the box is empty, its right edge
  // included.
  if (!any) return {};
  return box;
}

FixedTextEngine& FixedTextEngine::Shared() {
  // The text engine is stateless beyond its immutable metrics: shared by every drawing.
  static FixedTextEngine engine;
  return engine;
}

FaceMetrics FixedTextEngine::Metrics(const TextFaceKey& key) {
  // All four metrics are fixed fractions of the em, so scaling the em scales them together.
  return FaceMetrics{0.8 * key.em, 0.2 * key.em, 0.5 * key.em, key.em};
}

double FixedTextEngine::Advance(const TextFaceKey& key, std::string_view text) {
  double width = 0;
  for (size_t pos = 0; pos < text.size();) width += FixedWidth(DecodeUtf8(text, pos));
  return width * key.em;
}

PangoTextEngine& PangoTextEngine::Shared() {
  // One per thread: the engine keeps only the font map and the faces loaded from it, resources
  // that never change, so every drawing on the thread may share them.
  static thread_local PangoTextEngine engine;
  return engine;
}

PangoTextEngine::PangoTextEngine() {
  fontMap_ = pango_cairo_font_map_new();
  context_ = pango_font_map_create_context(fontMap_);
  cairo_font_options_t* options = cairo_font_options_create();
  // Hinting, metric hinting and rounded glyph positions are all off, so advances scale linearly
  // with size instead of snapping to pixels.
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context_, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context_, FALSE);
  layout_ = pango_layout_new(context_);
  // Single-paragraph mode keeps newlines from splitting the text into several lines.
  pango_layout_set_single_paragraph_mode(layout_, TRUE);
}

PangoTextEngine::~PangoTextEngine() {
  for (auto& [key, description] : descriptions_) pango_font_description_free(description);
  if (layout_ != nullptr) g_object_unref(layout_);
  if (context_ != nullptr) g_object_unref(context_);
  if (fontMap_ != nullptr) g_object_unref(fontMap_);
}

namespace {

// The key without the decorations: they are drawn as attributes of a layout, and change
// neither the font nor its metrics.
TextFaceKey PlainKey(const TextFaceKey& key) {
  TextFaceKey plain = key;
  plain.underline = false;
  plain.strikeOut = false;
  return plain;
}

}  // namespace

PangoFontDescription* PangoTextEngine::Description(const TextFaceKey& key) {
  // Descriptions are cached by the plain key, so an underlined run and a plain one share a
  // description.
  const TextFaceKey plain = PlainKey(key);
  auto found = descriptions_.find(plain);
  if (found != descriptions_.end()) return found->second;
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, key.family.c_str());
  // The clamps keep the absolute size and the weight within ranges Pango takes. An em of 12
  // becomes 12 × 1024 = 12288 Pango units.
  const double em = std::clamp(key.em, 0.01, 100000.0);
  pango_font_description_set_absolute_size(description, em * PANGO_SCALE);
  pango_font_description_set_weight(description, static_cast<PangoWeight>(std::clamp(key.weight, 100, 1000)));
  pango_font_description_set_style(description, key.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  descriptions_.emplace(plain, description);
  return description;
}

void PangoTextEngine::SetUp(const TextFaceKey& key, std::string_view text) {
  pango_layout_set_font_description(layout_, Description(key));
  // The layout is shared by every call, so attributes are reset each time. Otherwise an earlier
  // underline would carry over to the next text.
  if (key.underline || key.strikeOut) {
    PangoAttrList* attributes = pango_attr_list_new();
    if (key.underline) pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (key.strikeOut) pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(layout_, attributes);
    // The layout holds its own reference to the list, so this releases only ours.
    pango_attr_list_unref(attributes);
  } else {
    pango_layout_set_attributes(layout_, nullptr);
  }
  pango_layout_set_text(layout_, text.data(), static_cast<int>(text.size()));
}

FaceMetrics PangoTextEngine::Metrics(const TextFaceKey& key) {
  const TextFaceKey plain = PlainKey(key);
  auto found = metrics_.find(plain);
  if (found != metrics_.end()) return found->second;
  PangoFontMetrics* metrics = pango_context_get_metrics(context_, Description(key), nullptr);
  FaceMetrics m;
  m.ascent = pango_font_metrics_get_ascent(metrics) / double(PANGO_SCALE);
  m.descent = pango_font_metrics_get_descent(metrics) / double(PANGO_SCALE);
  m.averageWidth = pango_font_metrics_get_approximate_char_width(metrics) / double(PANGO_SCALE);
  // Pango gives no maximum width, so this one is derived: with an average of 5.5 and an em of 12,
  // max(11, 12) gives 12.
  m.maxWidth = std::max(m.averageWidth * 2, key.em);
  pango_font_metrics_unref(metrics);
  metrics_.emplace(plain, m);
  return m;
}

ShapedText::~ShapedText() {
  // Each run holds the reference taken in ShapeText, released here.
  for (Run& run : runs) cairo_scaled_font_destroy(run.font);
}

size_t PangoTextEngine::ShapeKeyHash::operator()(const ShapeProbe& probe) const {
  // The probe holds a string_view, so a lookup doesn't have to build a string; the hash has to
  // come out the same for the owning key stored at insertion.
  return TextFaceKeyHash()(probe.face) * 31 + std::hash<std::string_view>()(probe.text);
}

void PangoTextEngine::ShapeText(const TextFaceKey& key, std::string_view text, ShapedText& shaped) {
  SetUp(key, text);
  PangoRectangle ink;
  PangoRectangle logical;
  pango_layout_get_extents(layout_, &ink, &logical);
  shaped.advance = logical.width / double(PANGO_SCALE);
  shaped.baseline = pango_layout_get_baseline(layout_) / double(PANGO_SCALE);
  // An empty ink rectangle leaves shaped.ink at its default.
  if (ink.width > 0 && ink.height > 0) {
    shaped.ink = {ink.x / double(PANGO_SCALE), ink.y / double(PANGO_SCALE) - shaped.baseline,
                  (ink.x + ink.width) / double(PANGO_SCALE), (ink.y + ink.height) / double(PANGO_SCALE) - shaped.baseline};
  }
  // Decorations are drawn by the layout's renderer, and so are the boxes of characters no
  // font has.
  shaped.drawnByLayout = key.underline || key.strikeOut || pango_layout_get_unknown_glyphs_count(layout_) > 0;
  // With boxes for unknown characters, the layout draws everything, so no runs are collected.
  if (pango_layout_get_unknown_glyphs_count(layout_) > 0) return;
  // The glyphs where the layout's renderer puts them: each run from its logical left, each
  // glyph by its offsets, on the line's baseline.
  PangoLayoutIter* iter = pango_layout_get_iter(layout_);
  do {
    PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
    // At a line's end the iterator gives no run; continue in a do-while goes on to the loop
    // condition, which moves to the next run.
    if (run == nullptr) continue;
    PangoRectangle runLogical;
    pango_layout_iter_get_run_extents(iter, nullptr, &runLogical);
    const int baseline = pango_layout_iter_get_baseline(iter);
    PangoFont* font = run->item->analysis.font;
    cairo_scaled_font_t* scaled = font != nullptr ? pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)) : nullptr;
    // A run without a Cairo font sends the whole text to the layout, so the runs already collected
    // are dropped and their font references released. The iterator is still freed after the break.
    if (scaled == nullptr) {
      shaped.drawnByLayout = true;
      shaped.decorations.clear();
      for (ShapedText::Run& made : shaped.runs) cairo_scaled_font_destroy(made.font);
      shaped.runs.clear();
      break;
    }
    if (key.underline || key.strikeOut) {
      // Where the renderer puts them: the run's logical width, at the font's distances from
      // the baseline.
      PangoFontMetrics* metrics = pango_font_get_metrics(font, nullptr);
      const auto line = [&](int position, int thickness) {
        // Pango gives positions as distances above the baseline, so they are subtracted: a
        // baseline of 12288 and an underline position of -1024 give a y of 13 pixels.
        shaped.decorations.push_back({runLogical.x / double(PANGO_SCALE), (baseline - position) / double(PANGO_SCALE),
                                      runLogical.width / double(PANGO_SCALE), thickness / double(PANGO_SCALE)});
      };
      if (key.underline) {
        line(pango_font_metrics_get_underline_position(metrics), pango_font_metrics_get_underline_thickness(metrics));
      }
      if (key.strikeOut) {
        line(pango_font_metrics_get_strikethrough_position(metrics),
             pango_font_metrics_get_strikethrough_thickness(metrics));
      }
      pango_font_metrics_unref(metrics);
    }
    ShapedText::Run glyphs;
    // The scaled font belongs to Pango's font, so the run takes its own reference.
    glyphs.font = cairo_scaled_font_reference(scaled);
    // 64 bits: a run of some hundred thousand letters passes 32 bits of Pango units.
    int64_t x = runLogical.x;
    for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
      const PangoGlyphInfo& info = run->glyphs->glyphs[i];
      // Empty glyphs are left out, but their width still moves x forward.
      if (info.glyph != PANGO_GLYPH_EMPTY) {
        glyphs.glyphs.push_back({info.glyph, (x + info.geometry.x_offset) / double(PANGO_SCALE),
                                 (baseline - run->y_offset + info.geometry.y_offset) / double(PANGO_SCALE)});
      }
      x += info.geometry.width;
    }
    shaped.runs.push_back(std::move(glyphs));
  } while (pango_layout_iter_next_run(iter));
  pango_layout_iter_free(iter);
}

const ShapedText& PangoTextEngine::Shape(const TextFaceKey& key, std::string_view text) {
  if (auto found = shapes_.find(ShapeProbe{key, text}); found != shapes_.end()) return *found->second;
  // Enough for the letters, numbers and words of many pages; past it they are shaped again.
  if (shapes_.size() >= 16384) shapes_.clear();
  // Shaping is the work of laying pages out and drawing them: an import's budget counts it.
  CheckBuildBudget();
  auto shaped = std::make_unique<ShapedText>();
  ShapeText(key, text, *shaped);
  // The stored key owns a copy of the text, and the reference returned points to the object held
  // in the map.
  return *shapes_.emplace(ShapeKey{key, std::string(text)}, std::move(shaped)).first->second;
}

double PangoTextEngine::Advance(const TextFaceKey& key, std::string_view text) {
  // Empty text is neither shaped nor cached, and it never reaches the budget check.
  if (text.empty()) return 0;
  return Shape(key, text).advance;
}

TextInkBox PangoTextEngine::Ink(const TextFaceKey& key, std::string_view text) {
  if (text.empty()) return {};
  return Shape(key, text).ink;
}

PangoLayout* PangoTextEngine::Layout(const TextFaceKey& key, std::string_view text, double* baseline) {
  // The one shared layout is returned already set up. The next SetUp, Shape or Layout call on this
  // engine replaces its text and font.
  SetUp(key, text);
  if (baseline != nullptr) *baseline = pango_layout_get_baseline(layout_) / double(PANGO_SCALE);
  return layout_;
}

}  // namespace vornel
