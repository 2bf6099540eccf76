/*
 * Reads and writes the attributes and elements of stored XML documents. Each reader takes an
 * attribute's text, which is null when the element or attribute is missing, and parses it as an
 * integer or real. HeldInFormsOf or TruncatedOf then fits the number to the target type, and any
 * number that changes is noted through NoteOutOfRange; a missing text gives 0, false or empty
 * without a note. AttributeReader looks names up with a cursor that follows the attributes' stored
 * order. The other helpers check element names, copy subtrees between documents and note list
 * children past a stored count.
 */
#include "platform/xml/XmlHelpers.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/OutOfRangeNumbers.h"
#include "platform/UserPrompts.h"
#include "platform/xml/StoredWords.h"
#include "platform/text/NumberText.h"
#include "platform/text/TextConversion.h"

namespace vornel {

namespace {

// A name's position here is the index FindElementName gives for a list filled by
// LoadElementNameList, so reordering the entries changes those indices.
constexpr std::array<const char*, 50> kElementNames = {
    "DocumentGroup", "synopsis", "document-title", "document-author", "documents", "document",
    "metadata", "track-texts", "track-text", "sections", "section", "section-texts",
    "section-settings", "signature", "tempo", "key", "instruments", "instrument", "midi-file",
    "associations", "association", "vornel-document", "document-settings", "identity",
    "preliminaries", "title-elements", "rtf-track-text", "preface", "dib-image", "rtf-text",
    "facsimiles", "image", "div", "font", "b", "i", "p", "ulayout", "margins", "print-setup",
    "pagination", "section-options", "format", "font-stack", "track-font", "mlf", "contents",
    "titlepage-fonts", "braille-settings", "metadata-fonts"};

// A null text gives 0.
double RealOf(const char* text) {
  double value = 0;
  if (text != nullptr) ScanReal(text, value);
  return value;
}

// Casts a real toward zero, then holds the result in uint32_t. For example, "3.9" gives 3, "-0.5"
// gives 0 silently, and "-2.7" becomes -2, which is held at 0 and noted. The 9.2e18 bounds lie
// just inside the int64_t range, so the cast below stays defined.
uint32_t TruncatedOf(double value, const char* name, const char* text) {
  // NaN fails both comparisons.
  if (!(value > -9.2e18 && value < 9.2e18)) {
    // An overflowing magnitude goes through the int64_t extreme of its sign and ends at 0 or
    // 4294967295, noted.
    if (!std::isnan(value)) return HeldInFormsOf<uint32_t>(value < 0 ? INT64_MIN : INT64_MAX, name, text);
    NoteOutOfRange(name, text != nullptr ? text : "", "held at 0");
    return 0;
  }
  return HeldInFormsOf<uint32_t>(static_cast<int64_t>(value), name, text);
}

// Valid UTF-8 is kept and other bytes are read as Windows-1252; a null text gives an empty string.
std::string TextOf(const char* text) { return text != nullptr ? Decode8BitText(text) : std::string(); }

}  // namespace

// A found "tempo" where "key" is expected gives "Mismatch error on tag: <tempo> should be <key>".
std::string TagMismatchMessage(std::string_view found, std::string_view expected) {
  return "Mismatch error on tag: <" + std::string(found) + "> should be <" + std::string(expected) + ">";
}

// A missing element throws without showing anything. A wrong name is first shown to the user as an
// error message, then thrown.
void ExpectElementName(std::optional<std::string_view> name, std::string_view expected) {
  if (!name) throw XmlTagMismatch("The element <" + std::string(expected) + "> is missing.");
  if (expected != *name) {
    const std::string message = TagMismatchMessage(*name, expected);
    Prompts().ShowMessage(message, MessageKind::kError);
    throw XmlTagMismatch(message, true);
  }
}

// A node that is not an element counts as missing. Any element returned has the expected name,
// since every other case throws.
const tinyxml2::XMLElement* ExpectChildElement(const tinyxml2::XMLNode* node, std::string_view expected) {
  const tinyxml2::XMLElement* element = node != nullptr ? node->ToElement() : nullptr;
  ExpectElementName(element != nullptr ? std::optional<std::string_view>(element->Name()) : std::nullopt, expected);
  return element;
}

// The element returned is the node passed in, which the caller already holds non-const.
tinyxml2::XMLElement* ExpectChildElement(tinyxml2::XMLNode* node, std::string_view expected) {
  return const_cast<tinyxml2::XMLElement*>(
      ExpectChildElement(static_cast<const tinyxml2::XMLNode*>(node), expected));
}

// The element is created in the document but not linked into the tree; the caller must insert it.
// An empty text leaves it without a text child.
tinyxml2::XMLElement* AddTextElement(tinyxml2::XMLDocument& doc, const char* name, std::string_view text) {
  tinyxml2::XMLElement* element = doc.NewElement(name);
  if (!text.empty()) element->SetText(std::string(text).c_str());
  return element;
}

// `node` must not be null. The returned copy belongs to `target` but is attached nowhere.
tinyxml2::XMLNode* DeepCopyXmlNode(const tinyxml2::XMLNode* node, tinyxml2::XMLDocument& target) {
  // Iterative, so that a deep tree cannot exhaust the stack.
  struct Pending {
    const tinyxml2::XMLNode* source;
    tinyxml2::XMLNode* copyParent;
  };
  tinyxml2::XMLNode* root = node->ShallowClone(&target);
  std::vector<Pending> pending;
  // Children are pushed last to first so that popping from the back yields them first to last.
  // Each copy is therefore appended after its earlier siblings: for children A, B and C, A's whole
  // subtree is copied before B is appended.
  for (const tinyxml2::XMLNode* child = node->LastChild(); child; child = child->PreviousSibling()) {
    pending.push_back({child, root});
  }
  while (!pending.empty()) {
    const Pending item = pending.back();
    pending.pop_back();
    tinyxml2::XMLNode* copy = item.source->ShallowClone(&target);
    item.copyParent->InsertEndChild(copy);
    for (const tinyxml2::XMLNode* child = item.source->LastChild(); child; child = child->PreviousSibling()) {
      pending.push_back({child, copy});
    }
  }
  return root;
}

// Appends without clearing. A second call repeats the names, and FindElementName still returns the
// first copy's index.
void LoadElementNameList(std::vector<std::string>& names) {
  for (const char* name : kElementNames) names.emplace_back(name);
}

// The match is exact and case-sensitive, and the search is linear; -1 when the name is absent.
int FindElementName(const std::vector<std::string>& names, std::string_view name) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

// tinyxml2's GetText reads only a text that is the element's first child; a null element or no
// such text gives an empty string.
std::string ElementText(const tinyxml2::XMLElement* element) {
  const char* text = element != nullptr ? element->GetText() : nullptr;
  return text != nullptr ? std::string(text) : std::string();
}

void SetIntAttribute(tinyxml2::XMLElement* element, const char* name, int32_t value) {
  NumberBuffer buffer;
  element->SetAttribute(name, FormatInt(value, buffer));
}

void SetUnsignedAttribute(tinyxml2::XMLElement* element, const char* name, uint32_t value) {
  NumberBuffer buffer;
  element->SetAttribute(name, FormatUnsigned(value, buffer));
}

void SetRealAttribute(tinyxml2::XMLElement* element, const char* name, double value) {
  NumberBuffer buffer;
  element->SetAttribute(name, FormatReal(value, buffer));
}

// The copy supplies a terminator, so a NUL inside `text` ends the stored value there.
void SetTextAttribute(tinyxml2::XMLElement* element, const char* name, std::string_view text) {
  element->SetAttribute(name, std::string(text).c_str());
}

// A null text or one without an integer gives nothing.
std::optional<int64_t> WholeNumberOf(const char* text) {
  int64_t value = 0;
  if (text == nullptr || !ScanInteger(text, value)) return std::nullopt;
  return value;
}

// The cast through uint64_t keeps the low bits of T's width. A value InFormsOf rejects goes to T's
// minimum when negative, else its maximum: for uint8_t that is 0 or 255, noted "held at 255".
// to_string prints the 8-bit types as numbers, since they promote to int.
template <typename T>
T HeldInFormsOf(int64_t value, const char* name, const char* text) {
  if (InFormsOf<T>(value)) return static_cast<T>(static_cast<uint64_t>(value));
  const T held = value < 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
  NoteOutOfRange(name, text != nullptr ? std::string_view(text) : std::string_view(),
                 "held at " + std::to_string(held));
  return held;
}

// A missing or unreadable text gives 0 without a note.
template <typename T>
T FieldNumberOf(const char* name, const char* text) {
  const std::optional<int64_t> value = WholeNumberOf(text);
  return value ? HeldInFormsOf<T>(*value, name, text) : T{0};
}

// Nothing is noted when no child is left. With list "sections", count name "count", count "3",
// left 2 and child "section", the note is filed under "sections count" with text "3" as "2
// sections left out".
void NoteChildrenLeftOut(std::string_view list, std::string_view countName, std::string_view count, size_t left,
                         std::string_view child) {
  if (left == 0) return;
  NoteOutOfRange(std::string(list) + " " + std::string(countName), count,
                 std::to_string(left) + " " + std::string(child) + (left == 1 ? "" : "s") + " left out");
}

// Counts `next` and its following sibling elements named `child`, skipping other names. The count
// attribute is read from `counted`, or from `list` when that is null, and a missing attribute is
// noted as an empty text.
void NoteChildrenLeftOut(const tinyxml2::XMLElement* list, const tinyxml2::XMLElement* next, const char* child,
                         const char* countName, const tinyxml2::XMLElement* counted) {
  if (list == nullptr) return;
  size_t left = 0;
  for (const tinyxml2::XMLElement* e = next; e != nullptr; e = e->NextSiblingElement()) {
    if (std::strcmp(e->Name(), child) == 0) ++left;
  }
  if (counted == nullptr) counted = list;
  const char* count = counted->Attribute(countName);
  NoteChildrenLeftOut(counted->Name(), countName, count != nullptr ? count : "", left, child);
}

// These instantiations give callers in other files the six integer types' versions of both
// templates, defined in this file.
template uint8_t HeldInFormsOf<uint8_t>(int64_t, const char*, const char*);
template uint16_t HeldInFormsOf<uint16_t>(int64_t, const char*, const char*);
template uint32_t HeldInFormsOf<uint32_t>(int64_t, const char*, const char*);
template int8_t HeldInFormsOf<int8_t>(int64_t, const char*, const char*);
template int16_t HeldInFormsOf<int16_t>(int64_t, const char*, const char*);
template int32_t HeldInFormsOf<int32_t>(int64_t, const char*, const char*);
template uint8_t FieldNumberOf<uint8_t>(const char*, const char*);
template uint16_t FieldNumberOf<uint16_t>(const char*, const char*);
template uint32_t FieldNumberOf<uint32_t>(const char*, const char*);
template int8_t FieldNumberOf<int8_t>(const char*, const char*);
template int16_t FieldNumberOf<int16_t>(const char*, const char*);
template int32_t FieldNumberOf<int32_t>(const char*, const char*);

uint32_t ReadUnsignedAttribute(const tinyxml2::XMLElement* element, const char* name) {
  return ReadNumberAttribute<uint32_t>(element, name);
}

int32_t ReadIntAttribute(const tinyxml2::XMLElement* element, const char* name) {
  return ReadNumberAttribute<int32_t>(element, name);
}

// The int32_t result is taken as its 32-bit pattern, so a result of -1 comes out as 4294967295.
uint32_t ReadWordAttribute(const tinyxml2::XMLElement* element, const char* name) {
  return static_cast<uint32_t>(ReadNumberAttribute<int32_t>(element, name));
}

double ReadRealAttribute(const tinyxml2::XMLElement* element, const char* name) {
  return RealOf(element != nullptr ? element->Attribute(name) : nullptr);
}


// "12.75" gives 12, and "-3" is held at 0 with a note.
uint32_t ReadTruncatedRealAttribute(const tinyxml2::XMLElement* element, const char* name) {
  const char* text = element != nullptr ? element->Attribute(name) : nullptr;
  return TruncatedOf(RealOf(text), name, text);
}

std::string ReadTextAttribute(const tinyxml2::XMLElement* element, const char* name) {
  return TextOf(element != nullptr ? element->Attribute(name) : nullptr);
}

// The search starts after the last attribute found and wraps to the first, so reading attributes
// in stored order finds each one at the first look. For attributes a, b and c, Find("b") leaves
// the cursor at c, and Find("a") then wraps around to a. If a name appears twice, the copy found
// is the first one from the cursor onward. A full circle without a match gives null.
const char* AttributeReader::Find(const char* name) {
  if (first_ == nullptr) return nullptr;
  const tinyxml2::XMLAttribute* start = next_ != nullptr ? next_ : first_;
  const tinyxml2::XMLAttribute* attribute = start;
  do {
    const tinyxml2::XMLAttribute* following = attribute->Next();
    if (std::strcmp(attribute->Name(), name) == 0) {
      next_ = following;
      return attribute->Value();
    }
    // Past the last attribute the search wraps to the first; it ends on returning to where it
    // started.
    attribute = following != nullptr ? following : first_;
  } while (attribute != start);
  return nullptr;
}

// Reads the same way as ReadTruncatedRealAttribute, but finds the text through the cursor.
uint32_t AttributeReader::TruncatedReal(const char* name) {
  const char* text = Find(name);
  return TruncatedOf(RealOf(text), name, text);
}

std::string AttributeReader::Text(const char* name) { return TextOf(Find(name)); }

// A missing attribute is false. Among numbers, 0 is false and 1 or -1 are true silently; any other
// number, such as "2", is true and noted "held at 1". Among words, only "true", "True" and "TRUE"
// are true, while "yes" or "false" give false without a note.
bool ReadBoolAttribute(const tinyxml2::XMLElement* element, const char* name) {
  const char* text = element != nullptr ? element->Attribute(name) : nullptr;
  if (text == nullptr) return false;
  if (const std::optional<int64_t> value = WholeNumberOf(text)) {
    if (*value == kSwitchOff) return false;
    if (*value != kSwitchOn && *value != kSwitchOnAsAllBits) NoteOutOfRange(name, text, "held at 1");
    return true;
  }
  const std::string_view word(text);
  return word == "true" || word == "True" || word == "TRUE";
}

}  // namespace vornel
