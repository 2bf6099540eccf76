/*
 * Implements the rich-text track text. Its own rectangle is kept in the archive and in XML beside
 * the base track-text fields, can be replaced by a default, and can be moved across to centre it.
 * Its RTF content is edited through the rich-text editor. Store and Load, and WriteXml and
 * ReadXml, handle the base part first and then the rectangle and origin, in matching order.
 */
#include "model/text/CRTFTrackText.h"

#include <algorithm>

#include "model/text/RichTextEditor.h"
#include "platform/archive/ArchiveReader.h"
#include "platform/archive/ArchiveWriter.h"
#include "platform/xml/XmlHelpers.h"

namespace vornel {

// "rich-text" becomes the descriptor, and a dotted resize tracker replaces the solid one.
CRTFTrackText::CRTFTrackText() : CTrackText("rich-text") { trackerStyle = kTrackerDottedResize; }

bool CRTFTrackText::operator==(const CRTFTrackText& o) const {
  return CTrackText::operator==(o) && storedRect == o.storedRect && handleSize == o.handleSize;
}

void CRTFTrackText::SetDefaultRect(const Rect& drawn, int32_t left, int32_t top, int32_t width, int32_t height) {
  storedRect = DefaultRect(drawn, left, top, width, height);
  x = left;
  y = top;
}

int32_t CRTFTrackText::CenterBetween(int32_t left, int32_t right, int32_t drawnZoom) {
  // The stored rectangle is where the last drawing put the text, in the drawing's own units,
  // as `left` and `right` are, and x its left edge from the origin at zoom 100. Both move
  // across alike; nothing moves up or down.
  Rect placed = storedRect;
  placed.Normalize();
  // Example: left 100, right 500 and a stored rectangle from 50 to 150 give a shift of 100 + 200 -
  // 50 - 50 = 200. That moves the rectangle to 250..350, centred on 300; at drawnZoom 200, x grows
  // by 100.
  const int64_t shift = int64_t{left} + (int64_t{right} - left) / 2 - placed.Width() / 2 - placed.left;
  const auto moved = [shift](int32_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{v} + shift, INT32_MIN, INT32_MAX));
  };
  storedRect.left = moved(storedRect.left);
  storedRect.right = moved(storedRect.right);
  const int32_t zoom = drawnZoom > 0 ? drawnZoom : 100;
  // The shift is in the drawing's units at drawnZoom, while x is at zoom 100, hence the scaling. A
  // zoom of zero or below counts as 100, and each sum is held within int32_t.
  x = static_cast<int32_t>(std::clamp<int64_t>(int64_t{x} + shift * 100 / zoom, INT32_MIN, INT32_MAX));
  return static_cast<int32_t>(std::clamp<int64_t>(shift, INT32_MIN, INT32_MAX));
}

bool CRTFTrackText::EditRtf() {
  // The editor works on a copy, so a cancelled edit leaves the text unchanged; a returned length
  // of zero clears it.
  std::string edited = text;
  int32_t length = 0;
  if (!RichTextEditors().Edit(edited, false, length)) return false;
  text = length == 0 ? std::string() : std::move(edited);
  return true;
}

void CRTFTrackText::Store(ArchiveWriter& ar) const {
  CTrackText::Store(ar);
  ar.WriteI32(storedRect.left);
  ar.WriteI32(storedRect.top);
  ar.WriteI32(storedRect.right);
  ar.WriteI32(storedRect.bottom);
  ar.WriteI32(origin.x);
  ar.WriteI32(origin.y);
}

void CRTFTrackText::Load(ArchiveReader& ar) {
  CTrackText::Load(ar);
  storedRect.left = ar.ReadI32();
  storedRect.top = ar.ReadI32();
  storedRect.right = ar.ReadI32();
  storedRect.bottom = ar.ReadI32();
  origin.x = ar.ReadI32();
  origin.y = ar.ReadI32();
}

tinyxml2::XMLElement* CRTFTrackText::WriteXml(tinyxml2::XMLDocument& doc, std::string_view name) const {
  tinyxml2::XMLElement* element = doc.NewElement("rtf-track-text");
  SetTextAttribute(element, "name", name);
  element->InsertEndChild(CTrackText::WriteXml(doc));
  tinyxml2::XMLElement* tracker = doc.NewElement("tracker");
  SetIntAttribute(tracker, "l", storedRect.left);
  SetIntAttribute(tracker, "r", storedRect.right);
  SetIntAttribute(tracker, "t", storedRect.top);
  SetIntAttribute(tracker, "b", storedRect.bottom);
  // The attribute names are spelled as the files have always spelled them.
  SetIntAttribute(tracker, "offet-cx", origin.x);
  SetIntAttribute(tracker, "offet-cy", origin.y);
  element->InsertEndChild(tracker);
  return element;
}

const tinyxml2::XMLElement* CRTFTrackText::ReadXml(const tinyxml2::XMLElement* element) {
  if (element == nullptr) return nullptr;
  // The base part reads the first child and returns its next sibling, taken as the "tracker"
  // element; without one, the rectangle and origin keep their values.
  const tinyxml2::XMLElement* tracker = CTrackText::ReadXml(element->FirstChildElement());
  if (tracker != nullptr) {
    storedRect.left = ReadIntAttribute(tracker, "l");
    storedRect.right = ReadIntAttribute(tracker, "r");
    storedRect.top = ReadIntAttribute(tracker, "t");
    storedRect.bottom = ReadIntAttribute(tracker, "b");
    origin.x = ReadIntAttribute(tracker, "offet-cx");
    origin.y = ReadIntAttribute(tracker, "offet-cy");
  }
  return element->NextSiblingElement();
}

}  // namespace vornel
