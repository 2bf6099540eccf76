/*
 * Implements the positioned track text: creation by class name, field-wise copying and comparison,
 * text appending, and the arithmetic that turns a device rectangle or a dragged corner into a
 * stored position. That position is held at zoom 100 relative to the origin, with an offset in
 * tenths of a millimetre. A drag leaves raw device offsets in dx and dy under kPositionPending
 * until ConvertPendingOffsets scales them. Store and Load must keep the same field order, and
 * values read back are held within kMaxStoredLength.
 */
#include "model/text/CTrackText.h"

#include "model/text/CRTFTrackText.h"
#include "model/text/DIBornament.h"
#include "model/Scaling.h"
#include "platform/archive/ArchiveReader.h"
#include "platform/archive/ArchiveWriter.h"
#include "platform/draw/MulDiv.h"
#include "platform/text/TextConversion.h"
#include "platform/text/TextEdits.h"
#include "platform/xml/StoredWords.h"
#include "platform/xml/XmlHelpers.h"

namespace vornel {

namespace {

// The zoom is a divisor of the position arithmetic, so zero or below counts as 100.
int32_t ZoomOrFull(int32_t zoomPercent) { return zoomPercent > 0 ? zoomPercent : 100; }

// The flags a stored text may hold (up to kPositionPending): a word past them (a "-1" among
// them) is refused, the text keeping its flags.
constexpr uint32_t kMostTextFlags = 0x1FFF;

}  // namespace

CTrackText::CTrackText() { font.logFont.lfWeight = 400; }

CTrackText::CTrackText(std::string_view descriptorName) : CTrackText() { descriptor = std::string(descriptorName); }

// An unknown name gives null, which the caller must check.
std::unique_ptr<CTrackText> CTrackText::CreateByClassName(std::string_view name) {
  if (name == CTrackText::kClassName) return std::make_unique<CTrackText>();
  if (name == CRTFTrackText::kClassName) return std::make_unique<CRTFTrackText>();
  if (name == DIBornament::kClassName) return std::make_unique<DIBornament>();
  return nullptr;
}

bool CTrackText::operator==(const CTrackText& o) const {
  return alignment == o.alignment && font == o.font && text == o.text && span == o.span &&
         descriptor == o.descriptor && zoom == o.zoom && flags == o.flags && dx == o.dx && dy == o.dy &&
         origin == o.origin && x == o.x && y == o.y && trackerStyle == o.trackerStyle;
}

void CTrackText::SetFlags(uint32_t newFlags) {
  flags = newFlags;
  alignment = AlignmentOf(newFlags);
}

// The descriptor, tracker style and layout key stay as they are.
void CTrackText::CopyFrom(const CTrackText& other) {
  text = other.text;
  font = other.font;
  alignment = other.alignment;
  flags = other.flags;
  dx = other.dx;
  dy = other.dy;
  span = other.span;
  origin = other.origin;
  x = other.x;
  y = other.y;
  zoom = other.zoom;
}

void CTrackText::AppendText(std::string_view addition) {
  // The check against the current text comes before the leading blanks are trimmed. Example: text
  // "A" and addition "  B" give "A -- B".
  if (addition == text) return;
  size_t start = 0;
  while (start < addition.size() && IsBlank(addition[start])) ++start;
  addition.remove_prefix(start);
  if (addition.empty()) return;
  if (!text.empty()) text += " -- ";
  text += addition;
}

void CTrackText::SetPlacement(const Rect& deviceRect, int32_t pixelsPerInchX, int32_t pixelsPerInchY) {
  // Example: device left 300, origin x 100, zoom 200 and 96 pixels per inch give an offset of 200.
  // That makes x = 100, and dx = 200 × 254 / 96 tenths of a millimetre (254 per inch), about 529.
  // A resolution of zero or below leaves that offset unchanged.
  const int64_t offsetX = static_cast<int64_t>(deviceRect.left) - origin.x;
  const int64_t offsetY = static_cast<int64_t>(deviceRect.top) - origin.y;
  const int32_t z = ZoomOrFull(zoom);
  x = ScaleTruncated(offsetX, 100, z);
  y = ScaleTruncated(offsetY, 100, z);
  if (pixelsPerInchX > 0) dx = ScaleTruncated(offsetX, 254, pixelsPerInchX);
  if (pixelsPerInchY > 0) dy = ScaleTruncated(offsetY, 254, pixelsPerInchY);
}

void CTrackText::PlaceInBox(Rect box, int mode, std::optional<int32_t> top, SizePair measured,
                            Point anchor, int32_t zoomPercent, int32_t pixelsPerInchX,
                            int32_t pixelsPerInchY) {
  box.Normalize();
  // A picture is never measured as text: it is placed as having no extent.
  const SizePair size = IsPicture() ? SizePair{} : measured;
  span = {box.right, box.bottom};
  // Example: a box from 0 to 400 and a measured width of 100 put x at 150 when centred, 300 when
  // right-aligned and 0 otherwise.
  switch (mode) {
    case kPlaceRight:
      x = box.right - size.cx;
      break;
    case kPlaceCenter:
      x = box.left + box.Width() / 2 - size.cx / 2;
      break;
    default:
      x = box.left;
      break;
  }
  if (top) y = *top;
  // An empty text keeps its anchor, zoom and offsets; only its span, x and any given top change.
  if (text.empty()) return;
  origin = anchor;
  zoom = zoomPercent;
  SetPlacement({x, y, x + size.cx, y + size.cy}, pixelsPerInchX, pixelsPerInchY);
}

void CTrackText::MoveTo(Point corner) {
  const int64_t offsetX = static_cast<int64_t>(corner.x) - origin.x;
  const int64_t offsetY = static_cast<int64_t>(corner.y) - origin.y;
  const int32_t z = ZoomOrFull(zoom);
  x = ScaleTruncated(offsetX, 100, z);
  y = ScaleTruncated(offsetY, 100, z);
  // Scaling by 1/1 only narrows the 64-bit offsets into dx and dy, which hold device units until
  // converted.
  dx = ScaleTruncated(offsetX, 1, 1);
  dy = ScaleTruncated(offsetY, 1, 1);
  flags |= kPositionPending;
}

void CTrackText::ConvertPendingOffsets(int32_t pixelsPerInchX, int32_t pixelsPerInchY) {
  if ((flags & kPositionPending) == 0) return;
  // Kept within what a document reads back, so that a converted text saves as it reads.
  if (pixelsPerInchX > 0) dx = SaneStoredLength(ScaleTruncated(dx, 254, pixelsPerInchX));
  if (pixelsPerInchY > 0) dy = SaneStoredLength(ScaleTruncated(dy, 254, pixelsPerInchY));
  // Masking with 0xFFF clears kPositionPending and every higher bit. This happens even when a
  // resolution of zero or below left that offset unconverted.
  flags &= 0xFFFu;
}

void CTrackText::Store(ArchiveWriter& ar) const {
  font.Store(ar);
  ar.WriteText(text);
  ar.WriteI32(x);
  ar.WriteI32(y);
  ar.WriteU32(alignment);
  ar.WriteI32(dx);
  ar.WriteI32(dy);
  ar.WriteU32(flags);
}

void CTrackText::Load(ArchiveReader& ar) {
  font.Load(ar);
  text = ar.ReadText();
  // Places on the page, kept within what drawing arithmetic can add to them.
  x = HeldInRange<int32_t>("x", ar.ReadI32(), -kMaxStoredLength, kMaxStoredLength);
  y = HeldInRange<int32_t>("y", ar.ReadI32(), -kMaxStoredLength, kMaxStoredLength);
  alignment = ar.ReadU32();
  dx = HeldInRange<int32_t>("dx", ar.ReadI32(), -kMaxStoredLength, kMaxStoredLength);
  dy = HeldInRange<int32_t>("dy", ar.ReadI32(), -kMaxStoredLength, kMaxStoredLength);
  // Texts of older files carry no flags and are shown.
  flags = ar.VersionAtLeast("7.4") ? KeptUnlessWithin<uint32_t>("visibility", ar.ReadU32(), 0, kMostTextFlags, kVisible)
                                   : kVisible;
}

tinyxml2::XMLElement* CTrackText::WriteXml(tinyxml2::XMLDocument& doc) const {
  tinyxml2::XMLElement* element = AddTextElement(doc, "track-text", text);
  SetTextAttribute(element, "descriptor", descriptor);
  SetIntAttribute(element, "x", x);
  SetIntAttribute(element, "y", y);
  SetUnsignedAttribute(element, "alignment", alignment);
  SetIntAttribute(element, "visibility", static_cast<int32_t>(flags));
  SetIntAttribute(element, "dx", dx);
  SetIntAttribute(element, "dy", dy);
  return element;
}

const tinyxml2::XMLElement* CTrackText::ReadXml(const tinyxml2::XMLElement* element) {
  if (element == nullptr) return nullptr;
  descriptor = ReadTextAttribute(element, "descriptor");
  x = static_cast<int32_t>(ReadRangedAttribute(element, "x", -kMaxStoredLength, kMaxStoredLength));
  y = static_cast<int32_t>(ReadRangedAttribute(element, "y", -kMaxStoredLength, kMaxStoredLength));
  alignment = ReadUnsignedAttribute(element, "alignment");
  // The flags held before reading are passed along as the value kept when the visibility word is
  // refused.
  flags = ReadWordAttribute(element, "visibility", kMostTextFlags, flags);
  dx = static_cast<int32_t>(ReadRangedAttribute(element, "dx", -kMaxStoredLength, kMaxStoredLength));
  dy = static_cast<int32_t>(ReadRangedAttribute(element, "dy", -kMaxStoredLength, kMaxStoredLength));
  text = Decode8BitText(ElementText(element));
  return element->NextSiblingElement();
}

// Example: "a,b ,c" split at ',' appends "c", "b" and "a", and "a," appends an empty piece, then
// "a". Pieces already in the vector stay, and the returned size counts them too.
size_t SplitStringAtChar(std::string_view text, char separator, std::vector<std::string>& pieces) {
  while (!text.empty()) {
    const size_t pos = text.rfind(separator);
    if (pos == std::string_view::npos) {
      pieces.emplace_back(text);
      break;
    }
    std::string_view last = text.substr(pos + 1);
    while (!last.empty() && IsBlank(last.back())) last.remove_suffix(1);
    pieces.emplace_back(last);
    text = text.substr(0, pos);
  }
  return pieces.size();
}

}  // namespace vornel
