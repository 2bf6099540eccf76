#include "platform/pdf/FontSubset.h"

#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <memory>

namespace vornel::pdf {

namespace {

struct Destroy {
  void operator()(hb_face_t* face) const { hb_face_destroy(face); }
  void operator()(hb_blob_t* blob) const { hb_blob_destroy(blob); }
  void operator()(hb_subset_input_t* input) const { hb_subset_input_destroy(input); }
  void operator()(hb_subset_plan_t* plan) const { hb_subset_plan_destroy(plan); }
};
template <typename T>
using Owned = std::unique_ptr<T, Destroy>;

// Far beyond any real table; a larger one is left out.
constexpr size_t kLargestTable = 64u << 20;

std::string BytesOf(hb_blob_t* blob) {
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob, &length);
  return data != nullptr ? std::string(data, length) : std::string();
}

}  // namespace

std::optional<uint32_t> FontSubset::GlyphOf(uint32_t fontGlyph) const {
  const auto found = std::lower_bound(byFontGlyph_.begin(), byFontGlyph_.end(), std::pair(fontGlyph, 0u));
  if (found == byFontGlyph_.end() || found->first != fontGlyph) return std::nullopt;
  return found->second;
}

SubsetSource::SubsetSource(const std::map<uint32_t, std::string>& tables) {
  // The tables become one font file, which the subsetter reads as it reads any font.
  const Owned<hb_face_t> builder(hb_face_builder_create());
  for (const auto& [tag, data] : tables) {
    if (data.empty() || data.size() > kLargestTable) continue;
    const Owned<hb_blob_t> blob(hb_blob_create(data.data(), static_cast<unsigned>(data.size()),
                                               HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr));
    hb_face_builder_add_table(builder.get(), tag, blob.get());
  }
  const Owned<hb_blob_t> file(hb_face_reference_blob(builder.get()));
  face_ = hb_face_create(file.get(), 0);
  cff_ = tables.count(Tag("CFF ")) != 0;
}

SubsetSource::~SubsetSource() { hb_face_destroy(face_); }

std::optional<FontSubset> SubsetSource::Subset(const std::vector<uint32_t>& glyphs) const {
  const unsigned count = hb_face_get_glyph_count(face_);
  if (count == 0) return std::nullopt;
  const Owned<hb_subset_input_t> input(hb_subset_input_create_or_fail());
  if (input == nullptr) return std::nullopt;
  hb_set_t* wanted = hb_subset_input_glyph_set(input.get());
  hb_set_add(wanted, 0);
  for (const uint32_t glyph : glyphs) {
    if (glyph < count) hb_set_add(wanted, glyph);
  }
  // The missing glyph keeps its outline: it draws the characters a font lacks.
  hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_NOTDEF_OUTLINE);
  const Owned<hb_subset_plan_t> plan(hb_subset_plan_create_or_fail(face_, input.get()));
  if (plan == nullptr) return std::nullopt;
  const Owned<hb_face_t> subset(hb_subset_plan_execute_or_fail(plan.get()));
  if (subset == nullptr) return std::nullopt;

  FontSubset result;
  const hb_map_t* oldOfNew = hb_subset_plan_new_to_old_glyph_mapping(plan.get());
  const unsigned kept = hb_face_get_glyph_count(subset.get());
  for (unsigned g = 0; g < kept; ++g) {
    const hb_codepoint_t old = hb_map_get(oldOfNew, g);
    if (old == HB_MAP_VALUE_INVALID) return std::nullopt;
    result.fontGlyphs.push_back(old);
    result.byFontGlyph_.emplace_back(old, g);
  }
  std::sort(result.byFontGlyph_.begin(), result.byFontGlyph_.end());
  const Owned<hb_blob_t> program(cff_ ? hb_face_reference_table(subset.get(), HB_TAG('C', 'F', 'F', ' '))
                                      : hb_face_reference_blob(subset.get()));
  result.program = BytesOf(program.get());
  if (result.program.empty()) return std::nullopt;
  return result;
}

}  // namespace vornel::pdf
