/*
 * Holds a meta-event's offsets for each view, converts them to device pixels for drawing, grows
 * them by a drag, and stores them with the two rectangles. Offsets are in hundredths of a
 * millimetre. Conversion uses 2540 of those to the inch. The binary form is the two rectangles,
 * then the four offsets, each a 32-bit integer. The XML form gives each view one child holding its
 * rectangle and offset.
 */
#include "model/events/EventLocation.h"

#include <algorithm>

#include "platform/archive/ArchiveReader.h"
#include "platform/archive/ArchiveWriter.h"
#include "platform/draw/MulDiv.h"
#include "platform/draw/PageArithmetic.h"
#include "platform/xml/XmlHelpers.h"
#include "platform/xml/XmlSink.h"

namespace vornel {

namespace {

void StoreRect(ArchiveWriter& ar, const EventRect& r) {
  ar.WriteI32(r.left);
  ar.WriteI32(r.top);
  ar.WriteI32(r.right);
  ar.WriteI32(r.bottom);
}

EventRect LoadRect(ArchiveReader& ar) {
  EventRect r;
  r.left = ar.ReadI32();
  r.top = ar.ReadI32();
  r.right = ar.ReadI32();
  r.bottom = ar.ReadI32();
  return r;
}

// The XML order l, r, t, b differs from the binary order; ReadPart reads by name, so that order
// does not matter to reading.
void WritePart(XmlSink& out, const char* name, const EventRect& r, int32_t cx, int32_t cy) {
  out.Open(name);
  out.Int("l", r.left);
  out.Int("r", r.right);
  out.Int("t", r.top);
  out.Int("b", r.bottom);
  out.Int("cx", cx);
  out.Int("cy", cy);
  out.Close();
}

void ReadPart(const tinyxml2::XMLElement* e, EventRect& r, int32_t& cx, int32_t& cy) {
  AttributeReader a(e);
  r.left = a.Int("l");
  r.right = a.Int("r");
  r.top = a.Int("t");
  r.bottom = a.Int("b");
  cx = a.Int("cx");
  cy = a.Int("cy");
}

// Hundredths of a millimetre to pixels of a device of `dpi` and back.
int32_t HimetricToPixels(int32_t v, int32_t dpi) { return MulDiv(v, dpi, 2540); }
// A dpi of zero or below gives 0 instead of a division by it.
int32_t PixelsToHimetric(int32_t v, int32_t dpi) { return dpi > 0 ? MulDiv(v, 2540, dpi) : 0; }

}  // namespace

Point EventLocation::DeviceOffset(int view, int32_t dpiX, int32_t dpiY, int32_t zoom) const {
  const bool notationView = view == kNotation;
  const int32_t z = SaneZoom(zoom);
  // At 96 dpi and zoom 150, an offset of 2540 that SaneStoredLength leaves as it is becomes 96
  // pixels, then 144.
  return {MulDiv(HimetricToPixels(SaneStoredLength(notationView ? notationCx : tablatureCx), dpiX), z, 100),
          MulDiv(HimetricToPixels(SaneStoredLength(notationView ? notationCy : tablatureCy), dpiY), z, 100)};
}

bool EventLocation::Move(int view, const EventRect& drawn, Point drop, int32_t dpiX, int32_t dpiY, int32_t zoom) {
  // A left edge of 0 means the view never drew the event.
  if (drawn.left == 0) return false;
  const bool notationView = view == kNotation;
  const int32_t z = SaneZoom(zoom);
  // The current offset in pixels grows by the screen distance with the zoom divided out: at 96 dpi
  // and zoom 200, from 0 and dragged 20 pixels right, x is 10 pixels, stored as about 265
  // hundredths.
  const int32_t x = HimetricToPixels(notationView ? notationCx : tablatureCx, dpiX) +
                    MulDiv(drop.x - drawn.left, 100, z);
  const int32_t y = HimetricToPixels(notationView ? notationCy : tablatureCy, dpiY) +
                    MulDiv(drop.y - drawn.top, 100, z);
  SetOffset(view, PixelsToHimetric(x, dpiX), PixelsToHimetric(y, dpiY));
  return true;
}

void EventLocation::SetOffset(int view, int32_t cx, int32_t cy) {
  if (view == kNotation) {
    notationCx = cx;
    notationCy = cy;
  } else {
    tablatureCx = cx;
    tablatureCy = cy;
  }
}

// Load reads the same fields in this same order; the two must change together.
void EventLocation::Store(ArchiveWriter& ar) const {
  StoreRect(ar, storedNotation);
  StoreRect(ar, storedTablature);
  ar.WriteI32(notationCx);
  ar.WriteI32(notationCy);
  ar.WriteI32(tablatureCx);
  ar.WriteI32(tablatureCy);
}

void EventLocation::Load(ArchiveReader& ar) {
  storedNotation = LoadRect(ar);
  storedTablature = LoadRect(ar);
  notationCx = ar.ReadI32();
  notationCy = ar.ReadI32();
  tablatureCx = ar.ReadI32();
  tablatureCy = ar.ReadI32();
}

tinyxml2::XMLElement* EventLocation::WriteXml(tinyxml2::XMLDocument& doc) const {
  return BuildXmlElement(doc, [&](XmlSink& out) { WriteXml(out); });
}

void EventLocation::WriteXml(XmlSink& out) const {
  out.Open("location");
  WritePart(out, "notation", storedNotation, notationCx, notationCy);
  WritePart(out, "tablature", storedTablature, tablatureCx, tablatureCy);
  out.Close();
}

const tinyxml2::XMLElement* EventLocation::ReadXml(const tinyxml2::XMLElement* element) {
  // The parts are taken by position, not by name; with no first child, the tablature part is null
  // as well.
  const tinyxml2::XMLElement* notationPart = element->FirstChildElement();
  const tinyxml2::XMLElement* tablaturePart = notationPart != nullptr ? notationPart->NextSiblingElement() : nullptr;
  ReadPart(notationPart, storedNotation, notationCx, notationCy);
  ReadPart(tablaturePart, storedTablature, tablatureCx, tablatureCy);
  return element->NextSiblingElement();
}

}  // namespace vornel
