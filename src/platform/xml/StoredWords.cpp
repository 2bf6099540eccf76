#include "platform/xml/StoredWords.h"

#include "platform/text/NumberText.h"

namespace vornel {

uint32_t FieldWordOf(const char* name, const char* text, uint32_t most, uint32_t kept) {
  int64_t value = 0;
  if (text == nullptr || !ScanInteger(text, value)) return 0;
  if (value >= 0 && value <= most) return static_cast<uint32_t>(value);
  NoteOutOfRange(name, text, "kept " + std::to_string(kept));
  return kept;
}

uint32_t ReadWordAttribute(const tinyxml2::XMLElement* element, const char* name, uint32_t most, uint32_t kept) {
  return FieldWordOf(name, element != nullptr ? element->Attribute(name) : nullptr, most, kept);
}

}  // namespace vornel
