#pragma once
// One description of a record's plain settings, walked by its XML form, its binary record, its
// copy and the document dump, so that a setting is named once. An entry holds the member, the
// name the dump lists it under and where the XML form keeps it. The binary record keeps the
// settings in an order of its own, with the versions (or format markers) that brought them: a
// record lists its members in that order as RecordParts and stores and loads them with
// StoreRecord and LoadRecord. Settings that take a conversion on their way in or out (a word of
// switches, a face name cut to size) stay written by hand beside the walks.
//
// The XML form writes the attributes of an element in table order, unless the record gives that
// element an XmlGroup: its attributes in the XML form's order, each a member of a field kept on
// the element or an attribute the record writes itself (an index, a name beside its number). An
// owner gives its schema as Fields() and XmlGroups(); the writers take it from there, and one
// walk (WalkXmlGroup) serves them all, onto a tree element or through a sink, and the readers.

#include <tinyxml2.h>

#include <algorithm>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "model/SizePair.h"
#include "platform/draw/DrawTypes.h"
#include "platform/OutOfRangeNumbers.h"
#include "platform/archive/ArchiveReader.h"
#include "platform/archive/ArchiveWriter.h"
#include "platform/xml/XmlHelpers.h"
#include "platform/xml/StoredWords.h"
#include "platform/xml/XmlSink.h"

namespace vornel {

// The member holding a setting; one half of a size pair is named by `half`, one coordinate of a
// point by `coordinate`, one side of a rectangle by `side`.
template <typename Owner>
struct Slot {
  using Member = std::variant<int32_t Owner::*, uint32_t Owner::*, uint16_t Owner::*, uint8_t Owner::*, float Owner::*,
                              std::string Owner::*, SizePair Owner::*, Point Owner::*, Rect Owner::*>;
  Member member;
  int32_t SizePair::*half = nullptr;
  int32_t Point::*coordinate = nullptr;
  int32_t Rect::*side = nullptr;

  constexpr Slot(int32_t Owner::*m) : member(m) {}
  constexpr Slot(uint32_t Owner::*m) : member(m) {}
  constexpr Slot(uint16_t Owner::*m) : member(m) {}
  constexpr Slot(uint8_t Owner::*m) : member(m) {}
  constexpr Slot(float Owner::*m) : member(m) {}
  constexpr Slot(std::string Owner::*m) : member(m) {}
  constexpr Slot(SizePair Owner::*m, int32_t SizePair::*h) : member(m), half(h) {}
  constexpr Slot(Point Owner::*m, int32_t Point::*c) : member(m), coordinate(c) {}
  constexpr Slot(Rect Owner::*m, int32_t Rect::*s) : member(m), side(s) {}

  // Whether both name the same value.
  constexpr bool operator==(const Slot& other) const {
    return member == other.member && half == other.half && coordinate == other.coordinate && side == other.side;
  }

  // Calls `f` with the value the slot names in `object` (const or not).
  template <typename Object, typename F>
  void With(Object& object, F&& f) const {
    std::visit(
        [&](auto m) {
          if constexpr (std::is_same_v<decltype(m), SizePair Owner::*>) {
            f(object.*m.*half);
          } else if constexpr (std::is_same_v<decltype(m), Point Owner::*>) {
            f(object.*m.*coordinate);
          } else if constexpr (std::is_same_v<decltype(m), Rect Owner::*>) {
            f(object.*m.*side);
          } else {
            f(object.*m);
          }
        },
        member);
  }
};

// How the XML form reads an attribute back.
enum class XmlRead : uint8_t {
  kValue,           // as written; a missing attribute reads as 0 or an empty text
  kSwitch,          // any value other than 0 (or "true") reads as 1
  kKeptWhenAbsent,  // older files lack it: a missing attribute keeps the value
  kByRecord,        // the record reads it itself (it takes a conversion on the way in)
};

// What sets a field apart from the others, as a mask.
enum FieldTrait : uint8_t {
  kUnsignedInXml = 1,    // a signed setting that the XML form writes as an unsigned word
  kNotCopied = 2,        // CopyFields leaves it
  kWrittenByRecord = 4,  // the XML form writes it in a form of the record's own: WriteGroup
                         // hands it to the record in its place
  kWrittenWhenSet = 8,   // the XML form writes it only when it is not 0 (or empty)
};

// The values a stored number may take. A file may hold any number in its place: a value read
// beyond the range is brought to its nearer end (HoldFieldsInRange), so that no use of the
// setting meets a number it was not made for, and is noted for the reading's warning
// (NoteOutOfRange). The full range of the type by default.
struct FieldRange {
  int64_t min = INT64_MIN;
  int64_t max = INT64_MAX;
  constexpr bool Bounded() const { return min != INT64_MIN || max != INT64_MAX; }
};

template <typename Owner>
struct Field {
  std::string_view name;  // as the dump lists it
  Slot<Owner> slot;
  const char* element = nullptr;    // the child element of the XML form; null: the record's own
  const char* attribute = nullptr;  // null: the XML form keeps it elsewhere or not at all
  XmlRead read = XmlRead::kValue;
  uint8_t traits = 0;               // FieldTrait bits
  FieldRange range{};
};

template <typename Owner>
using FieldTable = std::span<const Field<Owner>>;

// Brings every number of `object` that the table gives a range into it: what a record calls
// once after reading, whatever form it was read from. A value within its range is left as it
// is, so a document within range saves the bytes it was read from.
template <typename Owner>
void HoldFieldsInRange(FieldTable<Owner> fields, Owner& object) {
  for (const Field<Owner>& field : fields) {
    if (!field.range.Bounded()) continue;
    field.slot.With(object, [&](auto& value) {
      using T = std::decay_t<decltype(value)>;
      if constexpr (std::is_integral_v<T>) {
        const auto stored = static_cast<int64_t>(value);
        const int64_t held = std::clamp<int64_t>(stored, field.range.min, field.range.max);
        if (held == stored) return;
        value = static_cast<T>(held);
        NoteOutOfRange(field.attribute != nullptr ? field.attribute : field.name, stored,
                       "held at " + std::to_string(held));
      }
    });
  }
}

// Every field of `from` into `to`, but those marked kNotCopied.
template <typename Owner>
void CopyFields(FieldTable<Owner> fields, Owner& to, const Owner& from) {
  for (const Field<Owner>& field : fields) {
    if ((field.traits & kNotCopied) != 0) continue;
    field.slot.With(to, [&](auto& target) {
      field.slot.With(from, [&](const auto& source) {
        if constexpr (std::is_same_v<std::decay_t<decltype(target)>, std::decay_t<decltype(source)>>) target = source;
      });
    });
  }
}

// Whether every field of `a` equals that of `b`.
template <typename Owner>
bool FieldsEqual(FieldTable<Owner> fields, const Owner& a, const Owner& b) {
  bool equal = true;
  for (const Field<Owner>& field : fields) {
    field.slot.With(a, [&](const auto& x) {
      field.slot.With(b, [&](const auto& y) {
        if constexpr (std::is_same_v<decltype(x), decltype(y)>) equal = equal && x == y;
      });
    });
  }
  return equal;
}

// Calls `f(name, value)` for every field, in table order.
template <typename Owner, typename F>
void VisitFields(FieldTable<Owner> fields, const Owner& object, F&& f) {
  for (const Field<Owner>& field : fields) field.slot.With(object, [&](const auto& value) { f(field.name, value); });
}

template <typename Owner>
void StoreSlot(ArchiveWriter& ar, const Owner& object, const Slot<Owner>& slot) {
  slot.With(object, [&](const auto& value) {
    using T = std::decay_t<decltype(value)>;
    if constexpr (std::is_same_v<T, std::string>) {
      ar.WriteText(value);
    } else if constexpr (std::is_same_v<T, float>) {
      ar.WriteU32(std::bit_cast<uint32_t>(value));
    } else if constexpr (std::is_same_v<T, uint8_t>) {
      ar.WriteU8(value);
    } else if constexpr (std::is_same_v<T, uint16_t>) {
      ar.WriteU16(value);
    } else if constexpr (std::is_same_v<T, uint32_t>) {
      ar.WriteU32(value);
    } else {
      ar.WriteI32(value);
    }
  });
}

template <typename Owner>
void LoadSlot(ArchiveReader& ar, Owner& object, const Slot<Owner>& slot) {
  slot.With(object, [&](auto& value) {
    using T = std::decay_t<decltype(value)>;
    if constexpr (std::is_same_v<T, std::string>) {
      value = ar.ReadText();
    } else if constexpr (std::is_same_v<T, float>) {
      value = std::bit_cast<float>(ar.ReadU32());
    } else if constexpr (std::is_same_v<T, uint8_t>) {
      value = ar.ReadU8();
    } else if constexpr (std::is_same_v<T, uint16_t>) {
      value = ar.ReadU16();
    } else if constexpr (std::is_same_v<T, uint32_t>) {
      value = ar.ReadU32();
    } else {
      value = ar.ReadI32();
    }
  });
}

// The files that hold a part of a binary record: every file (no version), those of `version` on,
// or those above it (`{version, kOnlyAbove}`).
inline constexpr bool kOnlyAbove = true;
struct Held {
  std::string_view version;
  bool onlyAbove = false;
  bool By(const ArchiveReader& ar) const {
    return version.empty() || (onlyAbove ? ar.VersionAbove(version) : ar.VersionAtLeast(version));
  }
};

// The files that hold a part of the tablature record: those whose format marker is `marker` or
// below (the record's format counts down, one a step).
struct HeldFromMarker {
  int32_t marker;
  bool By(int32_t fileMarker) const { return fileMarker <= marker; }
};

// A run of a binary record: its slots in stored order, the files that hold it (a version
// `Held`, or a format marker `HeldFromMarker`) and, where the record stores a word of its own
// packing before the slots, that word's number (0: none).
template <typename Owner, typename When = Held>
struct RecordPart {
  When held;
  std::initializer_list<Slot<Owner>> slots;
  uint8_t packedWord = 0;
};

template <typename Owner>
void StoreSlots(ArchiveWriter& ar, const Owner& object, std::span<const Slot<Owner>> slots) {
  for (const Slot<Owner>& slot : slots) StoreSlot(ar, object, slot);
}

template <typename Owner>
void LoadSlots(ArchiveReader& ar, Owner& object, std::span<const Slot<Owner>> slots) {
  for (const Slot<Owner>& slot : slots) LoadSlot(ar, object, slot);
}

struct NoPackedWord {
  void operator()(uint8_t) const {}
};

// Stores every part of a record; `packed(word)` stores a part's packed word before its slots.
template <typename Owner, typename When, size_t N, typename Packed = NoPackedWord>
void StoreRecord(ArchiveWriter& ar, const Owner& object, const RecordPart<Owner, When> (&parts)[N],
                 Packed&& packed = {}) {
  for (const RecordPart<Owner, When>& part : parts) {
    if (part.packedWord != 0) packed(part.packedWord);
    for (const Slot<Owner>& slot : part.slots) StoreSlot(ar, object, slot);
  }
}

// Loads the parts that `file` (the reader, or the record's format marker) holds; `packed(word)`
// reads a part's packed word before its slots.
template <typename Owner, typename When, size_t N, typename File, typename Packed = NoPackedWord>
void LoadRecord(ArchiveReader& ar, Owner& object, const RecordPart<Owner, When> (&parts)[N], const File& file,
                Packed&& packed = {}) {
  for (const RecordPart<Owner, When>& part : parts) {
    if (!part.held.By(file)) continue;
    if (part.packedWord != 0) packed(part.packedWord);
    for (const Slot<Owner>& slot : part.slots) LoadSlot(ar, object, slot);
  }
}

// An attribute in the files' number forms, on an element or through a sink.
class AttributeTarget {
 public:
  AttributeTarget(tinyxml2::XMLElement* element) : element_(element) {}
  AttributeTarget(XmlSink& sink) : sink_(&sink) {}

  void Int(const char* name, int32_t value) const {
    element_ != nullptr ? SetIntAttribute(element_, name, value) : sink_->Int(name, value);
  }
  void Unsigned(const char* name, uint32_t value) const {
    element_ != nullptr ? SetUnsignedAttribute(element_, name, value) : sink_->Unsigned(name, value);
  }
  void Real(const char* name, double value) const {
    element_ != nullptr ? SetRealAttribute(element_, name, value) : sink_->Real(name, value);
  }
  void Text(const char* name, std::string_view text) const {
    element_ != nullptr ? SetTextAttribute(element_, name, text) : sink_->Attribute(name, text);
  }

 private:
  tinyxml2::XMLElement* element_ = nullptr;
  XmlSink* sink_ = nullptr;
};

// The attribute of one field; the field must have one. Unsigned words (and fields marked
// kUnsignedInXml) are written unsigned, every other number as a signed integer.
template <typename Owner>
void WriteAttribute(AttributeTarget target, const Owner& object, const Field<Owner>& field) {
  field.slot.With(object, [&](const auto& value) {
    using T = std::decay_t<decltype(value)>;
    if ((field.traits & kWrittenWhenSet) != 0 && value == T{}) return;
    if constexpr (std::is_same_v<T, std::string>) {
      target.Text(field.attribute, value);
    } else if constexpr (std::is_same_v<T, uint32_t>) {
      target.Unsigned(field.attribute, value);
    } else if constexpr (std::is_same_v<T, float>) {
      target.Real(field.attribute, value);
    } else if ((field.traits & kUnsignedInXml) != 0) {
      target.Unsigned(field.attribute, static_cast<uint32_t>(value));
    } else {
      target.Int(field.attribute, value);
    }
  });
}

// Reads the attribute of one field from `element`, which may be null (a missing child).
template <typename Owner>
void ReadAttribute(const tinyxml2::XMLElement* element, Owner& object, const Field<Owner>& field) {
  if (field.read == XmlRead::kByRecord) return;
  const bool absent = element == nullptr || element->Attribute(field.attribute) == nullptr;
  if (absent && field.read == XmlRead::kKeptWhenAbsent) return;
  field.slot.With(object, [&](auto& value) {
    using T = std::decay_t<decltype(value)>;
    if constexpr (std::is_same_v<T, std::string>) {
      value = ReadTextAttribute(element, field.attribute);
    } else if constexpr (std::is_same_v<T, float>) {
      value = static_cast<float>(ReadRealAttribute(element, field.attribute));
    } else if (field.read == XmlRead::kSwitch) {
      value = static_cast<T>(ReadBoolAttribute(element, field.attribute) ? 1 : 0);
    } else {
      // A number beyond what the field's width holds in either form is refused: the setting
      // keeps the value it has, and the refusal is noted.
      const char* text = element != nullptr ? element->Attribute(field.attribute) : nullptr;
      const std::optional<int64_t> number = WholeNumberOf(text);
      if (!number) {
        value = T{0};
      } else if (!InFormsOf<T>(*number)) {
        NoteOutOfRange(field.attribute, text, "kept " + std::to_string(value));
      } else if (field.range.Bounded() && !(field.traits & kUnsignedInXml)) {
        // A field narrower than its type holds the number as written, or notes what it holds:
        // never its 32-bit form, which another number than the one written would name.
        value = static_cast<T>(*RangedNumberOf(field.attribute, text, field.range.min, field.range.max));
      } else {
        value = static_cast<T>(static_cast<uint64_t>(*number));
      }
    }
  });
}

// Whether both name the same element of the XML form (null: the record's own).
constexpr bool SameElement(const char* a, const char* b) {
  return std::string_view(a != nullptr ? a : "") == std::string_view(b != nullptr ? b : "");
}

// Whether the XML form keeps `field` on the element `group` (null: the record's own).
template <typename Owner>
constexpr bool KeptOn(const Field<Owner>& field, const char* group) {
  return field.attribute != nullptr && SameElement(field.element, group);
}

// The elements of the XML form in table order: `f(element)` for each, null for the record's
// own. The fields of an element stand together in the table (fields without an attribute may
// stand among them: they are no part of the XML form).
template <typename Owner, typename F>
void ForEachXmlElement(FieldTable<Owner> fields, F&& f) {
  bool first = true;
  const char* last = nullptr;
  for (const Field<Owner>& field : fields) {
    if (field.attribute == nullptr || (!first && KeptOn(field, last))) continue;
    first = false;
    last = field.element;
    f(last);
  }
}

// An attribute that is no field of the table: the record writes it itself, in its place.
struct OwnAttribute {
  const char* name;
};

// One attribute of an XmlGroup: the member of a field kept on the group's element, or an
// attribute of the record's own.
template <typename Owner>
struct XmlAttribute {
  std::variant<Slot<Owner>, OwnAttribute> item;

  template <typename... A>
    requires std::constructible_from<Slot<Owner>, A...>
  constexpr XmlAttribute(A... a) : item(std::in_place_index<0>, a...) {}
  constexpr XmlAttribute(OwnAttribute own) : item(own) {}
};

// The attributes of an element of the XML form in the order it writes them, where that order is
// not the table's.
template <typename Owner>
struct XmlGroup {
  const char* element;  // null: the record's own
  std::initializer_list<XmlAttribute<Owner>> order;
};

template <typename Owner>
using XmlGroupTable = std::span<const XmlGroup<Owner>>;

// The field of `fields` kept on `element` that `slot` names; null when there is none.
template <typename Owner>
constexpr const Field<Owner>* FieldOf(FieldTable<Owner> fields, const char* element, const Slot<Owner>& slot) {
  for (const Field<Owner>& field : fields) {
    if (KeptOn(field, element) && field.slot == slot) return &field;
  }
  return nullptr;
}

// The group that gives `element` its order; null when the XML form writes it in table order.
template <typename Owner>
constexpr const XmlGroup<Owner>* GroupOf(XmlGroupTable<Owner> groups, const char* element) {
  for (const XmlGroup<Owner>& group : groups) {
    if (SameElement(group.element, element)) return &group;
  }
  return nullptr;
}

// The attributes of `element` in the order the XML form writes them: `field(f)` for a field,
// `own(name)` for an attribute of the record's own. A member of a group that names no field of
// the element is passed over (the record schema test finds it).
template <typename Owner, typename OnField, typename OnOwn>
void WalkXmlGroup(FieldTable<Owner> fields, XmlGroupTable<Owner> groups, const char* element, OnField&& field,
                  OnOwn&& own) {
  const XmlGroup<Owner>* group = GroupOf(groups, element);
  if (group == nullptr) {
    for (const Field<Owner>& f : fields) {
      if (KeptOn(f, element)) field(f);
    }
    return;
  }
  for (const XmlAttribute<Owner>& attribute : group->order) {
    if (const OwnAttribute* name = std::get_if<OwnAttribute>(&attribute.item)) {
      own(name->name);
    } else if (const Field<Owner>* f = FieldOf(fields, element, std::get<Slot<Owner>>(attribute.item))) {
      field(*f);
    }
  }
}

// Writes the attributes of `element` onto `target` in the order of the owner's schema (its
// Fields() and XmlGroups(), which the record schema test checks). An attribute of the record's
// own, and a field marked kWrittenByRecord, goes to `byRecord(name)`, which writes it in its
// place.
template <typename Owner, typename ByRecord>
void WriteGroup(AttributeTarget target, const Owner& object, const char* element, ByRecord&& byRecord) {
  WalkXmlGroup(
      Owner::Fields(), Owner::XmlGroups(), element,
      [&](const Field<Owner>& field) {
        if ((field.traits & kWrittenByRecord) != 0) {
          byRecord(field.attribute);
        } else {
          WriteAttribute(target, object, field);
        }
      },
      byRecord);
}

// The same for an element whose every attribute is written from its fields.
template <typename Owner>
void WriteGroup(AttributeTarget target, const Owner& object, const char* element) {
  WriteGroup(target, object, element, [](const char*) {});
}

// Writes every element in table order: the record's own attributes on `element`, each child
// element as a new child appended to it.
template <typename Owner>
void WriteXmlFields(tinyxml2::XMLDocument& doc, tinyxml2::XMLElement* element, const Owner& object) {
  ForEachXmlElement(Owner::Fields(), [&](const char* child) {
    tinyxml2::XMLElement* target = child != nullptr ? doc.NewElement(child) : element;
    WriteGroup(target, object, child);
    if (target != element) element->InsertEndChild(target);
  });
}

// Reads every field kept on `group` from `element`, which may be null (a missing element).
template <typename Owner>
void ReadGroup(const tinyxml2::XMLElement* element, Owner& object, FieldTable<Owner> fields, const char* group) {
  WalkXmlGroup(
      fields, {}, group, [&](const Field<Owner>& field) { ReadAttribute(element, object, field); },
      [](const char*) {});
}

// Stores the slot of every field, in table order, for a record that keeps them so.
template <typename Owner>
void StoreFields(ArchiveWriter& ar, const Owner& object, FieldTable<Owner> fields) {
  for (const Field<Owner>& field : fields) StoreSlot(ar, object, field.slot);
}

template <typename Owner>
void LoadFields(ArchiveReader& ar, Owner& object, FieldTable<Owner> fields) {
  for (const Field<Owner>& field : fields) LoadSlot(ar, object, field.slot);
}

}  // namespace vornel
