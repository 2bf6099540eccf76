/*
 * Writes and reads a stack of track texts and their fonts as XML, and lays out, clears or copies
 * formatting across the texts it holds. Reading never creates texts. XML children are matched by
 * position to the texts already in the stack, and a null slot skips its child.
 */
#include "model/text/CTextStack.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/xml/XmlHelpers.h"

namespace vornel {

tinyxml2::XMLElement* CTextStack::WriteXml(tinyxml2::XMLDocument& doc) const {
  tinyxml2::XMLElement* element = doc.NewElement("track-texts");
  SetIntAttribute(element, "count", static_cast<int32_t>(size()));
  for (const auto& text : items()) {
    if (text) element->InsertEndChild(text->WriteXml(doc));
  }
  return element;
}

const tinyxml2::XMLElement* CTextStack::ReadXml(const tinyxml2::XMLElement* element) {
  element = ExpectChildElement(element, "track-texts");
  const int32_t count = ReadIntAttribute(element, "count");
  // A count larger than the number of texts held is refused with an exception; a zero or negative
  // count reads nothing.
  if (count > 0 && static_cast<size_t>(count) > size()) {
    throw std::out_of_range("track-texts count " + std::to_string(count) + " beyond the " +
                            std::to_string(size()) + " texts held");
  }
  const tinyxml2::XMLElement* child = element->FirstChildElement();
  for (int32_t i = 0; i < count && child != nullptr; ++i) {
    CTrackText* text = at(static_cast<size_t>(i));
    child = text != nullptr ? text->ReadXml(child) : child->NextSiblingElement();
  }
  // Children left after the ones read are reported.
  NoteChildrenLeftOut(element, child, "track-text");
  return element->NextSiblingElement();
}

tinyxml2::XMLElement* CTextStack::WriteFontsXml(tinyxml2::XMLDocument& doc, const char* name) const {
  tinyxml2::XMLElement* element = doc.NewElement(name);
  SetIntAttribute(element, "count", static_cast<int32_t>(size()));
  for (const auto& text : items()) {
    if (text) element->InsertEndChild(text->font.WriteXml(doc, "track-font", text->descriptor));
  }
  return element;
}

const tinyxml2::XMLElement* CTextStack::ReadFontsXml(const tinyxml2::XMLElement* element) {
  if (element == nullptr) return nullptr;
  const int32_t count = ReadIntAttribute(element, "count");
  // Unlike ReadXml, a count beyond the texts held is cut to their number rather than refused.
  const size_t readable = count > 0 ? std::min(static_cast<size_t>(count), size()) : 0;
  const tinyxml2::XMLElement* child = element->FirstChildElement();
  for (size_t i = 0; i < readable && child != nullptr; ++i) {
    CTrackText* text = at(i);
    child = text != nullptr ? text->font.ReadXml(child) : child->NextSiblingElement();
  }
  NoteChildrenLeftOut(element, child, "track-font");
  return element->NextSiblingElement();
}

void CTextStack::CalcTextRects(int32_t left, int32_t top, int32_t right, int32_t bottom, const Measure& measure) {
  for (const auto& text : items()) {
    // Null, hidden (flags 0) and picture texts are skipped. Example: left 0, right 600 and a
    // measured width of 200 put x at 200.
    if (!text || text->flags == 0 || text->IsPicture()) continue;
    const SizePair size = measure(*text);
    text->span = {std::max(left, right), std::max(top, bottom)};
    text->x = left + (right - left) / 2 - size.cx / 2;
  }
}

void CTextStack::ClearTexts() {
  for (const auto& text : items()) {
    // Only the content is cleared; fonts, flags and positions stay.
    if (text) text->text.clear();
  }
}

void CTextStack::CopyFormatFrom(const CTextStack& other) {
  const size_t count = std::min(size(), other.size());
  for (size_t i = 0; i < count; ++i) {
    // Only the slots both stacks have are touched, fonts copied pairwise by index.
    if (at(i) != nullptr && other.at(i) != nullptr) at(i)->font = other.at(i)->font;
  }
}

}  // namespace vornel
