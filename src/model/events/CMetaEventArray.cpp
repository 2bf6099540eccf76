/*
 * Keeps a chord's meta-events as an owned list that may hold null slots; every loop here passes
 * over them. Lookup by kind takes the first match, so SetMetaEvent, EditMetaEvent and CopyKindTo
 * act on that one event and append only when the kind is absent. EditMetaEvent appends a new event
 * only after its editor is confirmed. Reading XML clears the list and builds one event per child.
 */
#include "model/events/CMetaEventArray.h"

#include <algorithm>

#include "model/instrument/CPedal.h"
#include "model/voice/nNotes.h"
#include "platform/xml/XmlHelpers.h"
#include "platform/xml/XmlSink.h"

namespace vornel {

bool CMetaEventArray::operator==(const CMetaEventArray& other) const { return ElementsEqual(*this, other); }

// A linear scan in list order: with two events of one kind, the later one is never found here.
CMetaEvent* CMetaEventArray::Find(uint8_t kind) const {
  for (const auto& event : items()) {
    if (event != nullptr && event->kind == kind) return event.get();
  }
  return nullptr;
}

CMetaEvent* CMetaEventArray::SetMetaEvent(uint8_t kind, std::string_view text, uint32_t value, int32_t cx,
                                          int32_t cy) {
  // Only text, value, cx and cy are replaced; the existing event keeps its user offsets and its
  // referent.
  if (CMetaEvent* existing = Find(kind)) {
    existing->text = text;
    existing->value = value;
    existing->cx = cx;
    existing->cy = cy;
    return existing;
  }
  return push_back(std::make_unique<CMetaEvent>(kind, text, value, cx, cy));
}

CMetaEvent* CMetaEventArray::AddPedalEvent(uint32_t pedalIndex) {
  // The value is the index that CollectPedals later looks up in the instrument's pedal array.
  return push_back(std::make_unique<CMetaEvent>(CMetaEvent::kPedal, "", pedalIndex, 0, 0));
}

size_t CMetaEventArray::RemoveKind(uint8_t kind) {
  return RemoveIf([kind](const auto& e) { return e != nullptr && e->kind == kind; });
}

void CMetaEventArray::RemoveNoteEvents(const nNotes& note) {
  RemoveIf([&note](const auto& e) {
    if (e == nullptr) return false;
    // A floating ornament belongs to the note by its running referent, a grace note by the pitch
    // in value bits 16 and up: a value of 0x3C0000 matches pitch 60, and every grace note of that
    // pitch in the chord goes.
    if (e->kind == CMetaEvent::kFloatingOrnament) return e->referent == &note;
    return e->kind == CMetaEvent::kGraceNote && (e->value >> 16) == note.pitch;
  });
}

size_t CMetaEventArray::RemoveMarkedForDeletion() { return RemoveKind(CMetaEvent::kDeleteMe); }

bool CMetaEventArray::Drawable(const CMetaEvent& event) {
  return event.kind != CMetaEvent::kDeleteMe && !(CMetaEvent::IsTextKind(event.kind) && event.text.empty());
}

const CMetaEvent* CMetaEventArray::DrawAll(const std::function<void(const CMetaEvent&)>& draw) const {
  const CMetaEvent* last = nullptr;
  // By index: a drawing may not add or remove events.
  for (size_t i = 0; i < size(); ++i) {
    const CMetaEvent* event = at(i);
    if (event == nullptr || !Drawable(*event)) continue;
    draw(*event);
    last = event;
  }
  return last;
}

CMetaEvent* CMetaEventArray::CopyKindTo(uint8_t kind, CMetaEventArray& target) const {
  const CMetaEvent* source = Find(kind);
  // With no caption, the first non-null event is copied whatever its kind, and the copy keeps that
  // kind.
  if (source == nullptr && kind == CMetaEvent::kCaption) {
    const auto first = std::find_if(begin(), end(), [](const auto& e) { return e != nullptr; });
    if (first != end()) source = first->get();
  }
  if (source == nullptr) return nullptr;
  return target.push_back(std::make_unique<CMetaEvent>(*source));
}

void CMetaEventArray::CopyAllFrom(const CMetaEventArray& other) {
  // Appending to the list while iterating it would also visit the appended copies, so a self-copy
  // first takes a temporary.
  if (this == &other) {
    CopyAllFrom(CMetaEventArray(other));
    return;
  }
  for (const auto& e : other) {
    if (e != nullptr) push_back(std::make_unique<CMetaEvent>(*e));
  }
}

void CMetaEventArray::CollectPedals(std::vector<const CPedal*>& out, const CPedalArray& pedals) const {
  // Persistent pedals come first; the persistent test and the find then keep a pedal out of `out`
  // twice. With three pedals, an event value of 3 or more is passed over.
  pedals.CollectPersistent(out);
  for (const auto& e : *this) {
    if (e == nullptr || e->kind != CMetaEvent::kPedal || e->value >= pedals.size()) continue;
    const CPedal* pedal = pedals[e->value];
    if (pedal != nullptr && pedal->persistent == 0 && std::find(out.begin(), out.end(), pedal) == out.end()) {
      out.push_back(pedal);
    }
  }
}

CMetaEvent* CMetaEventArray::EditMetaEvent(uint8_t kind, uint32_t value, int view) {
  CMetaEvent* existing = Find(kind);
  if (existing != nullptr && (kind == CMetaEvent::kFermata || kind == CMetaEvent::kDynamicChart)) {
    RemoveKind(kind);
    return nullptr;
  }
  if (existing != nullptr) {
    // Only a hyperlink takes the caller's value onto an existing event; other kinds keep their
    // stored value.
    if (kind == CMetaEvent::kHyperlink) existing->value = value;
    return existing->Edit(view) ? existing : nullptr;
  }
  // A new ending ignores `value` and starts from a fixed word. Until its editor confirms, the
  // event is owned by `created` alone, so a cancel frees it and leaves the list unchanged.
  auto created = std::make_unique<CMetaEvent>(kind, "", kind == CMetaEvent::kEnding ? 0x50200u : value, 0, 0);
  if (!created->Edit(view)) return nullptr;
  return push_back(std::move(created));
}

tinyxml2::XMLElement* CMetaEventArray::WriteXml(tinyxml2::XMLDocument& doc) const {
  return BuildXmlElement(doc, [&](XmlSink& out) { WriteXml(out); });
}

void CMetaEventArray::WriteXml(XmlSink& out) const {
  out.Open("meta-events");
  // Null slots are written as nothing, so "count" matches the children that follow.
  const auto written = std::count_if(begin(), end(), [](const auto& event) { return event != nullptr; });
  out.Int("count", static_cast<int32_t>(written));
  for (const auto& event : items()) {
    if (event != nullptr) event->WriteXml(out);
  }
  out.Close();
}

const tinyxml2::XMLElement* CMetaEventArray::ReadXml(const tinyxml2::XMLElement* element) {
  clear();
  const int32_t count = ReadIntAttribute(element, "count");
  const tinyxml2::XMLElement* child = element->FirstChildElement();
  // Each event's ReadXml returns the sibling after its element, which drives the walk; a "count"
  // above the children stops at the last one.
  for (int32_t i = 0; i < count && child != nullptr; ++i) {
    auto event = std::make_unique<CMetaEvent>();
    child = event->ReadXml(child);
    push_back(std::move(event));
  }
  NoteChildrenLeftOut(element, child, "meta-event");
  return element->NextSiblingElement();
}

}  // namespace vornel
