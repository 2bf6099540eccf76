/*
 * Each dialog state here moves through the same steps on a CMetaEvent: From() reads its fields out
 * of cx, cy, value and text, Validate() returns the first range message (empty when every field
 * fits), and To() packs the fields back, so To() should only run after Validate() has passed. The
 * methods that take `lower` read and write that view's half of the event (cx rather than cy, and
 * the line byte of the view that is not notation), and leave the other view's half as it was. The
 * helpers above the dialogs pack these per-view line bytes.
 */
#include "layout/dialogs/MetaEventDialogs.h"

#include <algorithm>
#include <cstdlib>

#include "platform/text/FieldRanges.h"
#include "model/events/CMetaEvent.h"
#include "model/events/ClefChange.h"

namespace vornel {

int ReadSignedByte(uint32_t byte) { return CMetaEvent::SignedLines(byte); }

// Sign and magnitude, not two's complement: bit 7 holds the sign and the low seven bits the size,
// clamped to 127. For example, -3 gives 0x83, 200 gives 0x7F and -200 gives 0xFF.
uint8_t MakeSignedByte(int number) {
  const int magnitude = std::min(std::abs(number), 127);
  return static_cast<uint8_t>(number < 0 ? (0x80 | magnitude) : magnitude);
}

// The notation view's byte is read when `lower` is false, and the other view's byte when it is
// true.
int ReadLineByte(uint32_t value, bool lower) { return ReadSignedByte(CMetaEvent::ViewLinesByteOf(value, !lower)); }

uint32_t StoreLineByte(uint32_t value, bool lower, int number) {
  // The reach and the other view's byte stay; bits 24-31 are cleared.
  const uint8_t byte = MakeSignedByte(number);
  // Reads the other view's byte as it stands, so that it can be written back unchanged next to the
  // new one.
  const auto kept = [value](bool notation) { return static_cast<uint8_t>(CMetaEvent::ViewLinesByteOf(value, notation)); };
  return (value & CMetaEvent::kReachMask) | CMetaEvent::ViewLinesWord(lower ? kept(true) : byte, lower ? byte : kept(false));
}

namespace {

bool IsFormatText(const std::string& text) {
  // The single character U+7565 in UTF-8.
  return text == "\xE7\x95\xA5";
}

// Signed, so that a table of `size` entries gives a last index of size - 1, and an empty table
// gives -1 instead of wrapping.
long Index(std::size_t size) { return static_cast<long>(size) - 1; }

}  // namespace

void CTimeSignatureDlg::From(const CMetaEvent& e) {
  // A zero numerator or denominator is read as 4, so that a blank event opens as 4/4.
  beats = e.cx != 0 ? e.cx : 4;
  beatValue = e.cy != 0 ? e.cy : 4;
  // The symbol form is on when the kTimeSymbol bit is set or when the text is that single
  // character; To() writes only the bit and leaves the text as it is.
  format = IsFormatText(e.text) || (e.value & CMetaEvent::kTimeSymbol) != 0;
  visible = (e.value & CMetaEvent::kTimeShown) != 0;
  verticalShift = (e.value & CMetaEvent::kTimeVerticalShift) != 0;
  numeratorOnly = (e.value & CMetaEvent::kTimeNumeratorOnly) != 0;
  // The size is stored as an offset from 50, so the accepted range of 50-120 is stored as 0-70. A
  // relative size of 100 is stored as 50.
  relativeSize = static_cast<int>(e.TimeSizeBits()) + 50;
  deleteMe = false;
}

std::string CTimeSignatureDlg::Validate() const {
  return CheckFieldRanges(
      {{"Beats per bar:", beats, 1, 32}, {"Beat value:", beatValue, 1, 32}, {"Relative size:", relativeSize, 50, 120}});
}

void CTimeSignatureDlg::To(CMetaEvent& e) const {
  if (deleteMe) {
    e.kind = CMetaEvent::kDeleteMe;
    return;
  }
  e.cx = beats;
  e.cy = beatValue;
  // The value is built again from nothing: of the old bits, only kTimeAfterAnchor is kept.
  e.value = (static_cast<uint32_t>(relativeSize - 50) << CMetaEvent::kTimeSizeShift) |
            (visible ? CMetaEvent::kTimeShown : 0u) | (verticalShift ? CMetaEvent::kTimeVerticalShift : 0u) |
            (numeratorOnly ? CMetaEvent::kTimeNumeratorOnly : 0u) | (format ? CMetaEvent::kTimeSymbol : 0u) |
            (e.value & CMetaEvent::kTimeAfterAnchor);
}

void LegatoDlg::From(const CMetaEvent& e, bool lower) {
  steps = static_cast<int>(e.Reach());
  beginLine = e.LegatoBeginLine(!lower);
  endLine = e.LegatoEndLine(!lower);
  depth = lower ? e.cx : e.cy;
  wavy = e.CurveStyle(!lower) != 0;
  text = e.text;
  deleteMe = false;
  undoOffset = false;
}

std::string LegatoDlg::Validate() const {
  return CheckFieldRanges({{"Begin line:", beginLine, -7, 7},
                           {"Ending line:", endLine, -7, 7},
                           {"Number of horizontal steps:", steps, 0, 64},
                           {"Curve Depth:", depth, -36, 36}});
}

void LegatoDlg::To(CMetaEvent& e, bool lower) const {
  if (deleteMe) {
    e.kind = CMetaEvent::kDeleteMe;
    return;
  }
  if (undoOffset) e.ResetLocation();
  // The other view's byte and the curve styles stay; this view's byte and the reach are set.
  const bool notation = !lower;
  // Keeps the other view's byte in its own place and leaves this view's position at zero, so that
  // the packed lines below can be ORed into it.
  const uint32_t other = CMetaEvent::ViewLinesWord(lower ? static_cast<uint8_t>(e.ViewLinesByte(true)) : 0,
                                                   lower ? 0 : static_cast<uint8_t>(e.ViewLinesByte(false)));
  // Each line is offset by 7, so -7..7 becomes 0..14 in a nibble, with the begin line low and the
  // end line high. Begin -2 and end 3 give 0xA5, which is shifted into bits 8-15 for notation and
  // bits 16-23 for the other view.
  const uint32_t lines = (static_cast<uint32_t>(endLine + 7) << 4) | static_cast<uint32_t>(beginLine + 7);
  uint32_t v = (e.value & CMetaEvent::kCurveStyleBits) | other | (lines << (notation ? 8 : 16)) | static_cast<uint32_t>(steps);
  // A wavy curve gives this view's style 1; a plain one clears the styles of both views.
  v = wavy ? (v & ~CMetaEvent::CurveStyleWord(notation, 0x0F)) | CMetaEvent::CurveStyleWord(notation, 1)
           : v & ~CMetaEvent::kCurveStyleBits;
  e.value = v;
  (lower ? e.cx : e.cy) = depth;
  e.text = text;
}

void CContinuoDlg::From(const CMetaEvent& e, bool lower) {
  text = e.text;
  // A nonzero flag in the view's own coordinate (cx when lower, cy otherwise) puts the figures
  // above the staff.
  aboveStaff = (lower ? e.cx : e.cy) != 0;
  space = ReadLineByte(e.value, lower);
}

std::string CContinuoDlg::Validate() const {
  std::string message = CheckFieldRanges({{"Add vertical space:", space, 0, 15}});
  if (message.empty() && text.size() > kMaxText) message = "The figures take at most 24 characters.";
  return message;
}

void CContinuoDlg::To(CMetaEvent& e, bool lower) const {
  e.text = text;
  (lower ? e.cx : e.cy) = aboveStaff ? 1 : 0;
  e.value = StoreLineByte(e.value, lower, space);
}

void CEndingDlg::From(const CMetaEvent& e, bool lower) {
  top = e.cx;
  // The length of the horizontal bar is kept in the view's line byte; the top position and the
  // type are shared by both views.
  barLength = ReadLineByte(e.value, lower);
  text = e.text;
  type = e.cy;
}

std::string CEndingDlg::Validate() const {
  return CheckFieldRanges({{"Horizontal bar length:", barLength, 0, 12},
                           {"Top position:", top, 0, 96},
                           {"Type", type, 0, Index(kTypes.size())}});
}

void CEndingDlg::To(CMetaEvent& e, bool lower) const {
  e.cx = top;
  e.value = StoreLineByte(e.value, lower, barLength);
  e.text = text;
  e.cy = type;
}

void CCrescendo::From(const CMetaEvent& e, bool lower) {
  horizontal = e.cx;
  volume = e.cy;
  vertical = ReadLineByte(e.value, lower);
  rasgueado = e.kind == CMetaEvent::kRasgueado;
}

std::string CCrescendo::Validate() const {
  return CheckFieldRanges({{"Horizontal intervals:", horizontal, 0, 32},
                           {"MIDI volume:", volume, 0, 60},
                           {rasgueado ? "Speed" : "Vertical intervals:", vertical, -30, 30}});
}

void CCrescendo::To(CMetaEvent& e, bool lower) const {
  e.cx = horizontal;
  e.cy = volume;
  e.value = StoreLineByte(e.value, lower, vertical);
}

void CBarreDlg::From(const CMetaEvent& e) {
  // The fret is kept in the low byte of cx and the extent above it; in cy, bit 0 marks a half
  // barré and bit 1 the Latin form.
  fret = e.cx & 0xFF;
  extent = (e.cx >> 8) & 0xFFFFFF;
  latin = (e.cy & 0x2) != 0;
  half = (e.cy & 0x1) != 0;
}

std::string CBarreDlg::Validate() const {
  return CheckFieldRanges({{"Fret position:", fret, 0, 24}, {"Horizontal extent:", extent, 0, 96}});
}

void CBarreDlg::To(CMetaEvent& e) const {
  e.cx = (extent << 8) | fret;
  e.cy = (half ? 1 : 0) | (latin ? 2 : 0);
  // The barré keeps its reach and stands four lines over a staff, three over a tablature.
  e.value = e.Reach() | CMetaEvent::ViewLinesWord(4, 3);
}

void CMetaHyperlink::From(const CMetaEvent& e) {
  // The text is stored as "url|caption", split at the first '|'. Without one, the whole text is
  // the url and the caption is empty; a '|' after the first one stays in the caption.
  const size_t split = e.text.find('|');
  url = e.text.substr(0, split);
  caption = split == std::string::npos ? std::string() : e.text.substr(split + 1);
  section = e.cx & 0xFF;
  bar = (e.cx >> 8) & 0xFF;
  printFullUrl = (e.cx & 0x1000) != 0;
  type = e.cy;
}

std::string CMetaHyperlink::Validate() const {
  std::string message = CheckFieldRanges({{"Hyperlink Type", type, 0, Index(kTypes.size())}});
  if (message.empty() && InternalLink()) {
    // Only an internal link needs a section and a bar. The section must lie between 1 and the
    // section count (at least 1), and the bar between 1 and 250, because each is stored in a
    // single byte of cx.
    message = CheckFieldRanges({{"Section number", section, 1, std::max(sectionCount, 1)}, {"Bar number", bar, 1, 250}});
  }
  return message;
}

void CMetaHyperlink::To(CMetaEvent& e) const {
  e.text = url + "|" + caption;
  // A link that is not internal stores no section or bar. The full-url flag sits at 0x1000, above
  // both bytes.
  e.cx = InternalLink() ? ((bar & 0xFF) << 8) | (section & 0xFF) : 0;
  if (printFullUrl) e.cx |= 0x1000;
  e.cy = type;
}

void CMeta_LBracketDlg::From(const CMetaEvent& e, bool lower) {
  const uint32_t cy = static_cast<uint32_t>(e.cy);
  // The height is kept in the low byte of cy for the lower view and in bits 16-23 otherwise. To()
  // writes the other 16 bits of cy back unchanged.
  height = static_cast<int>(lower ? cy & 0xFF : (cy >> 16) & 0xFF);
  facesLeft = (e.cx & 1) != 0;
  type = (e.cx >> 1) & 7;
  thickness = (e.cx >> 8) & 0xFFFFFF;
  // A stored thickness of 0 is read as 4.
  if (thickness == 0) thickness = 4;
}

std::string CMeta_LBracketDlg::Validate() const {
  return CheckFieldRanges({{"Bracket height", height, 1, 64}, {"Thickness", thickness, 1, 10}});
}

void CMeta_LBracketDlg::To(CMetaEvent& e, bool lower) const {
  const uint32_t cy = static_cast<uint32_t>(e.cy);
  const uint32_t h = static_cast<uint32_t>(height) & 0xFFFF;
  e.cy = static_cast<int32_t>(lower ? (cy & 0xFFFF0000u) | h : (cy & 0xFFFFu) | (h << 16));
  e.cx = (thickness << 8) | (type << 1) | (facesLeft ? 1 : 0);
}

void CDynamicCtrl::From(const CMetaEvent& e) {
  // cy holds the MIDI volume in its low byte and the type in its upper 16 bits.
  volume = e.cy & 0xFF;
  type = (e.cy >> 16) & 0xFFFF;
  extent = e.cx;
}

std::string CDynamicCtrl::Validate() const {
  return CheckFieldRanges(
      {{"Type:", type, 0, Index(kTypes.size())}, {"MIDI volume:", volume, 0, 127}, {"Extent:", extent, 0, 64}});
}

void CDynamicCtrl::To(CMetaEvent& e) const {
  e.cy = (type << 16) | volume;
  // The text becomes the type's name. at() throws std::out_of_range for a type outside the table,
  // so Validate() must pass first.
  e.text = std::string(kTypes.at(static_cast<size_t>(type)));
  e.cx = extent;
}

void CDynamicCtrl::ChooseType(int index) {
  type = index;
  // The slider ends at 127: "pedal" would ask for 150.
  volume = std::min((index * 5 + 25) * 2, 127);
}

void CClefChange::From(const CMetaEvent& e) {
  // Besides the kPutsClef bit, an event whose value and cy are both zero opens with a clef
  // inserted.
  insertClef = (e.value & clef_change::kPutsClef) != 0 || (e.value == 0 && e.cy == 0);
  clef = clef_change::ClefOf(e);
  raise = e.cx;
  insertKey = e.cy != 0;
  sharp = (e.cy & 0x10) != 0;
  // In cy, the low four bits count the alterations and 0x10 makes them sharps; any nonzero cy
  // means a key is inserted.
  count = e.cy & 15;
}

std::string CClefChange::Validate() const {
  return CheckFieldRanges({{"Clef", insertClef ? clef : 0, 0, Index(kClefs.size())},
                           {"Raise clef by:", raise, -12, 12},
                           {"Clef Alterations:", count, 0, 7}});
}

void CClefChange::To(CMetaEvent& e) const {
  if (insertClef) {
    e.value = static_cast<uint32_t>(clef) | clef_change::kPutsClef;
    e.cx = raise;
  } else {
    e.value = 0;
    e.cx = 0;
  }
  // 0x100 keeps cy nonzero for an inserted key with no alterations, so From() reads that key back
  // as inserted.
  e.cy = insertKey ? (sharp ? 16 : 0) | count | 0x100 : 0;
}

void CMetaReprise::From(const CMetaEvent& e) {
  left = (e.cx & 0x1) != 0;
  shortDots = (e.cx & 0x2) != 0;
  drawLine = (e.cx & 0x4) != 0;
  bold = (e.cx & 0x20) != 0;
  italic = (e.cx & 0x40) != 0;
  // The upper 16 bits of cx hold a signed font size, and 0 is read as -1. Since To() stores -1 as
  // 0, the default survives a round trip.
  const int stored = static_cast<int16_t>(static_cast<uint32_t>(e.cx) >> 16);
  size = stored == 0 ? -1 : stored;
  glyph = e.cy;
  text = e.text;
}

std::string CMetaReprise::Validate() const {
  return CheckFieldRanges({{"Glyph", glyph, 0, Index(kGlyphs.size())}, {"Font size", size, -1, Index(kSizes.size())}});
}

void CMetaReprise::To(CMetaEvent& e) const {
  const uint32_t flags = (left ? 0x1u : 0u) | (shortDots ? 0x2u : 0u) | (drawLine ? 0x4u : 0u) | (bold ? 0x20u : 0u) |
                         (italic ? 0x40u : 0u);
  e.cx = static_cast<int32_t>(flags | (static_cast<uint32_t>(static_cast<uint16_t>(std::max(size, 0))) << 16));
  e.cy = glyph;
  e.text = text;
}

}  // namespace vornel
