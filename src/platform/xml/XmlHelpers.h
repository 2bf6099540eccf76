#pragma once
// Shared helpers of every XML reader and writer: the strict element check, text elements,
// node copies, the element-name list and attributes in the number forms the files use.

#include <tinyxml2.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vornel {

// Raised when an element is missing or misplaced. Ends the read in progress; the document
// check and the document readers turn it into a refusal.
class XmlTagMismatch : public std::runtime_error {
 public:
  explicit XmlTagMismatch(const std::string& what, bool shown = false) : std::runtime_error(what), shown_(shown) {}
  static constexpr int kCode = -5;
  int Code() const { return kCode; }
  // Whether the user has seen the mismatch message already.
  bool Shown() const { return shown_; }

 private:
  bool shown_;
};

std::string TagMismatchMessage(std::string_view found, std::string_view expected);

// Returns `node` as an element when it is an element named `expected` (case-sensitive).
// A null node or a node that is not an element raises XmlTagMismatch without a message; an
// element of another name shows the mismatch message first.
const tinyxml2::XMLElement* ExpectChildElement(const tinyxml2::XMLNode* node, std::string_view expected);
tinyxml2::XMLElement* ExpectChildElement(tinyxml2::XMLNode* node, std::string_view expected);
// The same check for a reader that walks the text: `name` is the node's element name, or
// nothing when the node is absent or not an element.
void ExpectElementName(std::optional<std::string_view> name, std::string_view expected);

// A new, unattached element whose text is `text` (no text node when empty).
tinyxml2::XMLElement* AddTextElement(tinyxml2::XMLDocument& doc, const char* name, std::string_view text);

// A copy of `node` and all its descendants, made in `target` and returned unattached.
tinyxml2::XMLNode* DeepCopyXmlNode(const tinyxml2::XMLNode* node, tinyxml2::XMLDocument& target);

// The fixed list of element names the HTML printers choose by.
void LoadElementNameList(std::vector<std::string>& names);
int FindElementName(const std::vector<std::string>& names, std::string_view name);

// The text of an element's first text child, or empty.
std::string ElementText(const tinyxml2::XMLElement* element);

// Attributes in the files' number forms: integers "%d" (the value as a signed 32-bit number),
// unsigned "%u", reals "%.17g"; texts are UTF-8.
void SetIntAttribute(tinyxml2::XMLElement* element, const char* name, int32_t value);
void SetUnsignedAttribute(tinyxml2::XMLElement* element, const char* name, uint32_t value);
void SetRealAttribute(tinyxml2::XMLElement* element, const char* name, double value);
void SetTextAttribute(tinyxml2::XMLElement* element, const char* name, std::string_view text);

// Reading scans into a zero: a missing or unreadable attribute gives 0. A signed number is
// taken in either 32-bit form ("-1" and "4294967295" both give -1, "3.9" gives 3), an unsigned
// one as written: no writer writes it negative. A number beyond its forms is never wrapped: it
// is held at the nearer end of the type's range and noted (NoteOutOfRange).
int32_t ReadIntAttribute(const tinyxml2::XMLElement* element, const char* name);
uint32_t ReadUnsignedAttribute(const tinyxml2::XMLElement* element, const char* name);
// A word of bits written as a signed integer ("%d" of its 32 bits): either 32-bit form.
uint32_t ReadWordAttribute(const tinyxml2::XMLElement* element, const char* name);
double ReadRealAttribute(const tinyxml2::XMLElement* element, const char* name);
// A real attribute truncated toward zero, then taken in the 32-bit forms as above (the form of
// unsigned fields written with "%.17g"); NaN gives 0, noted as well.
uint32_t ReadTruncatedRealAttribute(const tinyxml2::XMLElement* element, const char* name);

// The value of the integer `text` (null: 0) for a field of type `T`: a number in T's forms (for
// a signed T either form of its width, from the least signed value to the most unsigned one,
// giving its low bits; for an unsigned T its own range) is taken; one beyond them is held at
// the nearer end of T's range and noted under `name`.
template <typename T>
T FieldNumberOf(const char* name, const char* text);
// The same read from the element's attribute.
template <typename T>
T ReadNumberAttribute(const tinyxml2::XMLElement* element, const char* name) {
  return FieldNumberOf<T>(name, element != nullptr ? element->Attribute(name) : nullptr);
}
// The 64-bit value of the integer `text`, or nothing when it holds no number.
std::optional<int64_t> WholeNumberOf(const char* text);
// Whether `value` is written in one of T's forms: a signed setting may be written in the
// unsigned form of its width (the format's "%u" words), an unsigned one is never negative.
template <typename T>
constexpr bool InFormsOf(int64_t value) {
  static_assert(sizeof(T) <= 4);
  constexpr int64_t least = std::is_signed_v<T> ? -(int64_t(1) << (8 * sizeof(T) - 1)) : 0;
  constexpr int64_t most = (int64_t(1) << (8 * sizeof(T))) - 1;
  return value >= least && value <= most;
}
// T's low bits of a value in its forms; a value beyond them held at the nearer end of T's range
// and noted under `name` (`text` as written).
template <typename T>
T HeldInFormsOf(int64_t value, const char* name, const char* text);

// The children named `child` that a reading of a counted list left unread because the list's
// count (its attribute `countName`, written `count`) asked for fewer than it holds: `left` of
// them, named in the reading's warning ('staff count="5" (1 event left out)'). Nothing when
// none is left.
void NoteChildrenLeftOut(std::string_view list, std::string_view countName, std::string_view count, size_t left,
                         std::string_view child);
// The same for a list read from its tree: `list`'s children named `child` from `next` (the
// first the reading did not take; null when it took them all) on, named by the element that
// holds the count (`counted`, the list itself when null).
void NoteChildrenLeftOut(const tinyxml2::XMLElement* list, const tinyxml2::XMLElement* next, const char* child,
                         const char* countName = "count", const tinyxml2::XMLElement* counted = nullptr);

// 8-bit attribute text: kept when valid UTF-8, otherwise read as Windows-1252.
std::string ReadTextAttribute(const tinyxml2::XMLElement* element, const char* name);
// A flag written as an integer or as "true"/"false": an integer reads as non-zero, "true"
// (also "True", "TRUE") as true, anything else or a missing attribute as false.
bool ReadBoolAttribute(const tinyxml2::XMLElement* element, const char* name);

// Reads the attributes of one element in the forms above, for readers that take many of them:
// each lookup starts after the attribute found last, so attributes read in the order they are
// written cost one comparison each (any order still finds them).
class AttributeReader {
 public:
  explicit AttributeReader(const tinyxml2::XMLElement* element)
      : first_(element != nullptr ? element->FirstAttribute() : nullptr), next_(first_) {}

  // The value of `name`, or null when the element has none.
  const char* Find(const char* name);
  int32_t Int(const char* name) { return Number<int32_t>(name); }
  uint32_t Unsigned(const char* name) { return Number<uint32_t>(name); }
  // A word of bits written signed, as ReadWordAttribute reads it.
  uint32_t Word(const char* name) { return static_cast<uint32_t>(Number<int32_t>(name)); }
  // A number of a field of type `T` (ReadNumberAttribute).
  template <typename T>
  T Number(const char* name) {
    return FieldNumberOf<T>(name, Find(name));
  }
  uint32_t TruncatedReal(const char* name);
  std::string Text(const char* name);

 private:
  const tinyxml2::XMLAttribute* first_;
  const tinyxml2::XMLAttribute* next_;
};

}  // namespace vornel
