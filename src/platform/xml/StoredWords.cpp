/*
 * Turns stored integer texts into numbers for fields of limited range. Each text is parsed into 64
 * bits. A number outside the field is then either refused, leaving the field's kept value, or
 * clamped to the nearer end, and either change is noted through NoteOutOfRange.
 */
#include "platform/xml/StoredWords.h"

#include <algorithm>

#include "platform/text/NumberText.h"

namespace vornel {

uint32_t FieldWordOf(const char* name, const char* text, uint32_t most, uint32_t kept) {
  int64_t value = 0;
  if (text == nullptr || !ScanInteger(text, value)) return 0;
  // The uint32_t bound widens to int64_t for the comparison. With most 65535, the text "-1" fails
  // the test and the result is kept, noted as "kept" plus that value.
  if (value >= 0 && value <= most) return static_cast<uint32_t>(value);
  NoteOutOfRange(name, text, "kept " + std::to_string(kept));
  return kept;
}

std::optional<int64_t> RangedNumberOf(const char* name, const char* text, int64_t least, int64_t most) {
  int64_t value = 0;
  if (text == nullptr || !ScanInteger(text, value)) return std::nullopt;
  // With least 0 and most 127, the text "200" gives 127, noted "held at 127".
  const int64_t held = std::clamp(value, least, most);
  if (held != value) NoteOutOfRange(name, text, "held at " + std::to_string(held));
  return held;
}

int64_t ReadRangedAttribute(const tinyxml2::XMLElement* element, const char* name, int64_t least, int64_t most) {
  const std::optional<int64_t> value = RangedNumberOf(name, element != nullptr ? element->Attribute(name) : nullptr, least, most);
  return value ? *value : std::clamp<int64_t>(0, least, most);
}

uint32_t ReadWordAttribute(const tinyxml2::XMLElement* element, const char* name, uint32_t most, uint32_t kept) {
  return FieldWordOf(name, element != nullptr ? element->Attribute(name) : nullptr, most, kept);
}

}  // namespace vornel
