/*
 * Reads one font file into a HarfBuzz face once, then cuts it down on request. The constructor
 * records whether the outlines are CFF, whether the metric and outline tables are present, and
 * which tables to drop. Subset asks HarfBuzz for glyph 0 plus the requested glyphs and runs a
 * plan. It then builds a FontSubset from the plan's new-to-old glyph mapping, sorting the pairs so
 * that GlyphOf can binary search them. The face belongs to SubsetSource and is released in its
 * destructor.
 */
#include "platform/pdf/FontSubset.h"

#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace vornel::pdf {

namespace {

// Lets Owned free each HarfBuzz object with its matching destroy call, so every early return in
// Subset releases what it made.
struct Destroy {
  void operator()(hb_blob_t* blob) const { hb_blob_destroy(blob); }
  void operator()(hb_face_t* face) const { hb_face_destroy(face); }
  void operator()(hb_subset_input_t* input) const { hb_subset_input_destroy(input); }
  void operator()(hb_subset_plan_t* plan) const { hb_subset_plan_destroy(plan); }
};
template <typename T>
using Owned = std::unique_ptr<T, Destroy>;

// What a PDF reader draws the glyphs with: their metrics and outlines, with the hinting of
// TrueType outlines, which readers may use at small sizes.
constexpr uint32_t kMetrics[] = {Tag("head"), Tag("hhea"), Tag("maxp"), Tag("hmtx")};
// Any table of the font not listed here goes into dropped_. CFF and TrueType outline tables both
// appear, so one list serves either kind of font.
constexpr uint32_t kKept[] = {Tag("head"), Tag("hhea"), Tag("maxp"), Tag("hmtx"), Tag("post"), Tag("CFF "),
                              Tag("loca"), Tag("glyf"), Tag("cvt "), Tag("fpgm"), Tag("prep")};

}  // namespace

std::optional<uint32_t> FontSubset::GlyphOf(uint32_t fontGlyph) const {
  // The pairs are sorted with the font glyph first, and subset numbers are never below 0, so
  // (fontGlyph, 0) lands on that glyph's pair if it exists. For example, with {(3,1),(9,2)},
  // asking for 9 finds (9,2), and asking for 5 stops at (9,2) and gives nullopt.
  const auto found = std::lower_bound(byFontGlyph_.begin(), byFontGlyph_.end(), std::pair(fontGlyph, 0u));
  if (found == byFontGlyph_.end() || found->first != fontGlyph) return std::nullopt;
  return found->second;
}

// If the blob cannot be made, face_ is HarfBuzz's empty face and complete_ stays false, so every
// Subset call returns nullopt.
SubsetSource::SubsetSource(std::string file, unsigned index) {
  // The blob owns the bytes from here on (and frees them should it fail).
  auto* bytes = new std::string(std::move(file));
  const Owned<hb_blob_t> blob(hb_blob_create_or_fail(bytes->data(), static_cast<unsigned>(bytes->size()),
                                                     HB_MEMORY_MODE_READONLY, bytes,
                                                     [](void* owned) { delete static_cast<std::string*>(owned); }));
  if (blob == nullptr) {
    face_ = hb_face_get_empty();
    return;
  }
  // The face takes its own reference to the blob, so the font bytes live as long as face_ even
  // after the local blob handle is released.
  face_ = hb_face_create(blob.get(), index);
  const auto has = [this](uint32_t tag) {
    // A missing table comes back as an empty blob, so a length of 0 means the table is absent.
    const Owned<hb_blob_t> table(hb_face_reference_table(face_, tag));
    return hb_blob_get_length(table.get()) != 0;
  };
  cff_ = has(Tag("CFF "));
  // A TrueType font needs head, hhea, maxp and hmtx plus both glyf and loca. A CFF font needs the
  // four metric tables only.
  complete_ = std::all_of(std::begin(kMetrics), std::end(kMetrics), has) &&
              (cff_ || (has(Tag("glyf")) && has(Tag("loca"))));
  // The first call only counts the tables; the second fills the vector, and the loop is bounded by
  // both counts.
  unsigned count = hb_face_get_table_tags(face_, 0, nullptr, nullptr);
  std::vector<hb_tag_t> tags(count);
  hb_face_get_table_tags(face_, 0, &count, tags.data());
  for (unsigned k = 0; k < count && k < tags.size(); ++k) {
    if (std::find(std::begin(kKept), std::end(kKept), tags[k]) == std::end(kKept)) dropped_.push_back(tags[k]);
  }
  // A CFF font's glyf and loca (there should be none) are not its outlines.
  if (cff_) dropped_.insert(dropped_.end(), {Tag("glyf"), Tag("loca")});
}

SubsetSource::~SubsetSource() { hb_face_destroy(face_); }

std::optional<FontSubset> SubsetSource::Subset(const std::vector<uint32_t>& glyphs) const {
  const unsigned count = hb_face_get_glyph_count(face_);
  // A face with no glyphs, such as the empty face, has nothing to cut.
  if (!complete_ || count == 0) return std::nullopt;
  const Owned<hb_subset_input_t> input(hb_subset_input_create_or_fail());
  if (input == nullptr) return std::nullopt;
  hb_set_t* wanted = hb_subset_input_glyph_set(input.get());
  // Glyph 0 is always kept. Requested glyphs at or beyond the font's count are skipped without
  // error.
  hb_set_add(wanted, 0);
  for (const uint32_t glyph : glyphs) {
    if (glyph < count) hb_set_add(wanted, glyph);
  }
  hb_set_t* dropped = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (const uint32_t tag : dropped_) hb_set_add(dropped, tag);
  // The missing glyph keeps its outline: it draws the characters a font lacks.
  hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_NOTDEF_OUTLINE);
  const Owned<hb_subset_plan_t> plan(hb_subset_plan_create_or_fail(face_, input.get()));
  if (plan == nullptr) return std::nullopt;
  const Owned<hb_face_t> subset(hb_subset_plan_execute_or_fail(plan.get()));
  if (subset == nullptr) return std::nullopt;

  FontSubset result;
  // Subset glyph g maps back to the font glyph it came from. If any glyph lacks a mapping, the
  // whole subset is refused.
  const hb_map_t* fontGlyphOf = hb_subset_plan_new_to_old_glyph_mapping(plan.get());
  const unsigned kept = hb_face_get_glyph_count(subset.get());
  for (unsigned g = 0; g < kept; ++g) {
    const hb_codepoint_t fontGlyph = hb_map_get(fontGlyphOf, g);
    if (fontGlyph == HB_MAP_VALUE_INVALID) return std::nullopt;
    result.fontGlyphs.push_back(fontGlyph);
    result.byFontGlyph_.emplace_back(fontGlyph, g);
  }
  // Sorted by font glyph, as GlyphOf's binary search requires.
  std::sort(result.byFontGlyph_.begin(), result.byFontGlyph_.end());
  // A CFF font yields only its CFF table, a bare program. A TrueType font yields the whole subset
  // file.
  const Owned<hb_blob_t> program(cff_ ? hb_face_reference_table(subset.get(), HB_TAG('C', 'F', 'F', ' '))
                                      : hb_face_reference_blob(subset.get()));
  unsigned length = 0;
  const char* data = hb_blob_get_data(program.get(), &length);
  // An empty program is treated as failure, so a FontSubset never carries empty bytes.
  if (data == nullptr || length == 0) return std::nullopt;
  result.program.assign(data, length);
  return result;
}

}  // namespace vornel::pdf
