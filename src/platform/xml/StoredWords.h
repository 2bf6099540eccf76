#pragma once
// Stored numbers whose field holds fewer values than their written form: words of the bits a
// field uses, flags. None is wrapped into its field: a number outside it is refused (the
// setting keeps its value) or held, and noted (OutOfRangeNumbers).

#include <tinyxml2.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/OutOfRangeNumbers.h"

namespace vornel {

// A number of a field whose values lie in [0, most] (a word of the bits its field uses, a bar
// number): one outside, negative or past it in either 32-bit form ("-1" is no word of all bits
// here), is refused: the setting keeps `kept`, noted under `name`. A missing or unreadable
// attribute gives 0.
uint32_t FieldWordOf(const char* name, const char* text, uint32_t most, uint32_t kept);
uint32_t ReadWordAttribute(const tinyxml2::XMLElement* element, const char* name, uint32_t most, uint32_t kept);

// The number `text` of a field that holds [least, most] (a length, a transposition, the bits of
// a word): as written where it lies within, else held at the nearer end and noted under
// `name`, the text as written beside the value held. Nothing when `text` is null or holds no
// number. The readers of stored documents read every ranged number through here (the binary
// records through HeldInRange), once, so that no number changes unsaid and a note names what
// the field keeps: never a number held first to its type's range and then to the field's.
std::optional<int64_t> RangedNumberOf(const char* name, const char* text, int64_t least, int64_t most);
// The same read from the element's attribute; a missing or unreadable one gives 0, brought
// into the range unsaid.
int64_t ReadRangedAttribute(const tinyxml2::XMLElement* element, const char* name, int64_t least, int64_t most);

// `value` where it lies in [least, most]; otherwise `kept` (the setting as it was: the number
// refused), noted under `setting`. For the binary records, whose fields are wider than what
// they hold.
template <typename T>
T KeptUnlessWithin(std::string_view setting, T value, T least, T most, T kept) {
  if (!(value < least) && !(most < value)) return value;
  NoteOutOfRange(setting, static_cast<int64_t>(value), "kept " + std::to_string(kept));
  return kept;
}

// The numbers a flag (ReadBoolAttribute) holds without a note: off, on, and on as the 32-bit
// word of all bits set, which stored files write for "on" and which reads as on. Any other
// number reads as on, noted as held at 1.
inline constexpr int64_t kSwitchOff = 0;
inline constexpr int64_t kSwitchOn = 1;
inline constexpr int64_t kSwitchOnAsAllBits = -1;

}  // namespace vornel
