/*
 * Keeps an alfabeto chart: chords each tagged by a kAlfabeto meta event whose value is their
 * letter, together with the letter font and a show switch. Letters are found by scanning the chart
 * for that tag. Assigning copies a chord in and retags it; once the user agrees, it first drops
 * the chord that held the letter. The record stores font, chart and switch in that order, and the
 * XML form nests the font and a counted "chord-definitions" element in "alfabeto".
 */
#include "model/instrument/CAlfabeto.h"

#include <memory>

#include "model/events/CMetaEvent.h"
#include "platform/UserPrompts.h"
#include "platform/archive/ArchiveReader.h"
#include "platform/archive/ArchiveWriter.h"
#include "platform/xml/XmlHelpers.h"

namespace vornel {

CAlfabeto::CAlfabeto(const CAlfabeto& other) { CopyFrom(other); }

CAlfabeto& CAlfabeto::operator=(const CAlfabeto& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

void CAlfabeto::CopyFrom(const CAlfabeto& other) {
  letterFont = other.letterFont;
  showAlfabeto = other.showAlfabeto;
  chart = other.chart;
}

void CAlfabeto::RemoveAllChords() { chart.DeleteChords(); }

// Scans in chart order and returns the first non-null chord whose tag, cut to 16 bits, equals the
// code; `index` is written only on a match.
nChord* CAlfabeto::FindChordByLetter(char16_t letterCode, size_t* index) const {
  for (size_t i = 0; i < chart.size(); ++i) {
    nChord* chord = chart[i];
    if (chord == nullptr) continue;
    const CMetaEvent* event = chord->metaEvents.Find(CMetaEvent::kAlfabeto);
    if (event != nullptr && static_cast<char16_t>(event->value) == letterCode) {
      if (index != nullptr) *index = i;
      return chord;
    }
  }
  return nullptr;
}

// The first of A to Z that no chord holds, tried in alphabetical order; kLetterAfterZ once all 26
// are taken.
char16_t CAlfabeto::ProposeLetter() const {
  for (char16_t candidate = u'A'; candidate <= u'Z'; ++candidate) {
    if (FindChordByLetter(candidate) == nullptr) return candidate;
  }
  return kLetterAfterZ;
}

// Maps typed keys onto the codes a chart uses: '+' gives '[', 'b' gives 'B', '\\' stays, and '1'
// gives 0, meaning no letter.
char16_t CAlfabeto::NormalizeLetter(char16_t typed) {
  if (typed == u'+') return u'[';
  if (typed >= u'a' && typed <= u'z') typed = static_cast<char16_t>(typed - u'a' + u'A');
  return typed >= u'A' && typed <= u'\\' ? typed : 0;
}

// A letter already held needs the user's OK. On Cancel nothing changes and null is returned;
// otherwise the old chord is erased first, so this path keeps one chord per letter.
nChord* CAlfabeto::AssignChord(char16_t letterCode, const nChord& chord) {
  size_t existing = 0;
  if (FindChordByLetter(letterCode, &existing) != nullptr) {
    if (Prompts().Ask("Do you want to replace the existing chord chart?", Buttons::kOkCancel, MessageKind::kQuestion,
                      "Letter is already assigned") != Answer::kOk) {
      return nullptr;
    }
    chart.erase(existing);
  }
  auto copy = std::make_unique<nChord>(chord);
  // An existing tag is rewritten rather than a second one added.
  if (CMetaEvent* event = copy->metaEvents.Find(CMetaEvent::kAlfabeto)) {
    event->value = letterCode;
  } else {
    copy->metaEvents.SetMetaEvent(CMetaEvent::kAlfabeto, description, letterCode, 0, 0);
  }
  copy->name = description;
  copy->status = nChord::kChord;
  return chart.push_back(std::move(copy));
}

void CAlfabeto::Store(ArchiveWriter& ar) const {
  letterFont.Store(ar);
  chart.Store(ar);
  ar.WriteU32(static_cast<uint32_t>(showAlfabeto));
}

void CAlfabeto::Load(ArchiveReader& ar) {
  letterFont.Load(ar);
  chart.Load(ar);
  showAlfabeto = ar.ReadI32();
}

tinyxml2::XMLElement* CAlfabeto::WriteXml(tinyxml2::XMLDocument& doc) const {
  tinyxml2::XMLElement* element = doc.NewElement("alfabeto");
  SetIntAttribute(element, "show-alfabeto", showAlfabeto);
  element->InsertEndChild(letterFont.WriteXml(doc));
  tinyxml2::XMLElement* definitions = doc.NewElement("chord-definitions");
  int32_t count = 0;
  for (const auto& chord : chart) {
    if (chord == nullptr) continue;
    definitions->InsertEndChild(chord->WriteXml(doc));
    ++count;
  }
  SetIntAttribute(definitions, "count", count);
  element->InsertEndChild(definitions);
  return element;
}

const tinyxml2::XMLElement* CAlfabeto::ReadXml(const tinyxml2::XMLElement* element) {
  element = ExpectChildElement(element, "alfabeto");
  // The chart is emptied before reading, so an "alfabeto" without children leaves it empty and the
  // font as it was.
  RemoveAllChords();
  showAlfabeto = ReadIntAttribute(element, "show-alfabeto");
  const tinyxml2::XMLElement* font = element->FirstChildElement();
  if (font == nullptr) return element->NextSiblingElement();
  const tinyxml2::XMLElement* definitions = letterFont.ReadXml(font);
  const uint32_t count = ReadUnsignedAttribute(definitions, "count");
  const tinyxml2::XMLElement* event = definitions != nullptr ? definitions->FirstChildElement() : nullptr;
  // The count never reads beyond the elements that are there.
  for (uint32_t i = 0; i < count && event != nullptr; ++i) {
    auto chord = std::make_unique<nChord>();
    event = chord->ReadXml(event);
    chart.push_back(std::move(chord));
  }
  // Elements past the count are handed to NoteChildrenLeftOut under the name "event".
  NoteChildrenLeftOut(definitions, event, "event");
  return element->NextSiblingElement();
}

}  // namespace vornel
