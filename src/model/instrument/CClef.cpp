/*
 * Turns one stave's settings and cursor into pixel positions inside a StaveFrame, and reads and
 * writes those settings. kFields describes the stored settings once and drives equality, copying
 * and the XML form, while the record packs the style switches into one flags word.
 * SetFrameGeometry fills the frame first; StepToY, GetCursorPoint and the course and letter
 * positions then read it. The cursor is bounded by CursorLineCount rows and by CursorColumns,
 * which lets entry raise the column limit until the frame is laid out with another column count.
 * Both load paths clamp the line count and the space below.
 */
#include "model/instrument/CClef.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "model/instrument/CInstrumentDlg.h"
#include "model/FieldTable.h"
#include "model/instrument/CTabInstrument.h"
#include "model/Scaling.h"
#include "platform/draw/MulDiv.h"
#include "platform/archive/ArchiveReader.h"
#include "platform/archive/ArchiveWriter.h"
#include "platform/xml/XmlHelpers.h"

namespace vornel {

namespace {

// Space below is a 4-bit value in which 15 stands for 1: a number past it is held at the most
// space it gives (14), and noted.
uint32_t NormalSpaceBelow(uint32_t value) {
  // For example, 15 reads as 1, 7 stays 7, and 20 becomes 14 with a note.
  constexpr uint32_t kMostSpace = 14;
  if (value > 15) {
    NoteOutOfRange("space-below", value, "held at " + std::to_string(kMostSpace));
    return kMostSpace;
  }
  return value == 15 ? 1 : value;
}

// Staff lines as read: no staff has more than a few dozen, and the drawing multiplies them. A
// count outside is held at the nearer end, and noted.
int32_t SaneLineCount(int32_t value) { return HeldInRange<int32_t>("lines", value, 0, 64); }

}  // namespace

namespace {

using C = CClef;

constexpr XmlRead kSwitch = XmlRead::kSwitch;

// The stored settings in the order of the XML form. The styles and options are switches.
constexpr Field<C> kFields[] = {
    {"type", &C::type, nullptr, "type"},
    {"clefId", &C::clefId, nullptr, "clef-id"},
    {"lines", &C::lines, nullptr, "lines"},
    {"spaceBelow", &C::spaceBelow, nullptr, "space-below"},
    {"enabledVoices", &C::enabledVoices, nullptr, "enabled-voices"},
    {"maxMoves.cx", {&C::maxMoves, &SizePair::cx}, "max-moves", "cx"},
    {"maxMoves.cy", {&C::maxMoves, &SizePair::cy}, "max-moves", "cy"},
    {"oldStyle", &C::oldStyle, "styles", "old-style", kSwitch},
    {"squareNotes", &C::squareNotes, "styles", "square-notes", kSwitch},
    {"stemDirection", &C::stemDirection, "options", "stem-direction", kSwitch},
    {"hideMetaEvents", &C::hideMetaEvents, "options", "hide-metaevents", kSwitch},
    {"hideFlags", &C::hideFlags, "options", "hide-flags", kSwitch},
    {"linkedFlags", &C::linkedFlags, "options", "linked-flags", kSwitch},
};

}  // namespace

FieldTable<CClef> CClef::Fields() { return kFields; }

XmlGroupTable<CClef> CClef::XmlGroups() { return {}; }

CClef::CClef() { SetDefaults(); }

CClef::CClef(CInstrumentDlg* owner) : CClef() { definition = owner; }

// Only the settings are taken: the cursor keeps its initial values, the drawing state is cleared
// and layoutKey is built fresh.
CClef::CClef(const CClef& definitionStave) : Persistent(definitionStave) {
  SetDefaults();
  CopySettingsFrom(definitionStave);
}

// Only the fields in kFields count; the clef raise, transposition, owner pointers and cursor are
// ignored.
bool CClef::operator==(const CClef& o) const { return FieldsEqual<C>(kFields, *this, o); }

// The owner pointers, the cursor and layoutKey are left untouched.
void CClef::SetDefaults() {
  type = -1;
  clefId = kG8Clef;
  lines = 5;
  spaceBelow = 1;
  enabledVoices = kUpperVoice;
  maxMoves = {};
  oldStyle = 1;
  squareNotes = 0;
  stemDirection = 0;
  hideMetaEvents = 0;
  hideFlags = 0;
  linkedFlags = 1;
  clefRaise = 0;
  transposition = 0;
  ClearDrawingState();
}

void CClef::ClearDrawingState() {
  enteredColumns = 0;
  enteredOverColumns = 0;
}

int CClef::ReferenceStep(int32_t clef) {
  static constexpr int kSteps[] = {21, 28, 16, 22, 25};
  return clef >= 0 && clef < 5 ? kSteps[clef] : 0;
}

int CClef::GetPositionPitch() const {
  // The reference step raised by 9 (30 for clef 0), spelt in the definition's key, or in a default
  // CKey when the stave has no definition.
  const int step = (ReferenceStep(clefId) + 9) & 0xFF;
  return definition != nullptr ? definition->key.StepToPitch(step) : CKey().StepToPitch(step);
}

int CClef::GetStemDividingPitch() const {
  const int position = GetPositionPitch() & 0xFF;
  if (clefId >= kG8Clef && clefId <= kFClef) return position + 6;
  if (clefId == kCClef) return position + 7;
  return position;
}

void CClef::CopySettingsFrom(const CClef& s) {
  CopyFields<C>(kFields, *this, s);
  clefRaise = s.clefRaise;
  transposition = s.transposition;
  definition = s.definition;
  tabInstrument = s.tabInstrument;
}

int32_t CClef::Height(const StaveFrame& frame) {
  return ScaleTruncated(static_cast<int64_t>(frame.area.bottom) - frame.area.top, 1, 1);
}

int CClef::KeySignatureShift(int32_t clef) {
  static constexpr int kShifts[] = {0, 0, -2, -1, 3};
  return clef >= 0 && clef < 5 ? kShifts[clef] : 0;
}

int32_t CClef::DrawnLineCount() const {
  if (!IsTablature()) return 5;
  // The tablature instrument's tuning wins over the stave's own line count; either is held to
  // 0-16.
  return std::clamp(tabInstrument != nullptr ? tabInstrument->tuning.lines : lines, 0, 16);
}

// A tablature keeps at least one cursor row even with no lines.
int32_t CClef::CursorLineCount() const { return IsTablature() ? std::max(DrawnLineCount(), 1) : 17; }

Size CClef::GetStaffSize(const StaveFrame& frame, int32_t dpiY) const {
  // spaceBelow is capped at 15 units here, whatever it holds.
  const int64_t below = std::min<uint32_t>(spaceBelow, 15);
  const int64_t height = int64_t{DrawnLineCount()} * frame.lineSpacing +
                         below * MulDiv(MulDiv(40, dpiY, 254), frame.zoom, 100);
  return {ScaleTruncated(int64_t{frame.area.right} - frame.area.left, 1, 1), ScaleTruncated(height, 1, 1)};
}

void CClef::SetFrameGeometry(StaveFrame& frame, const Rect& rect, int32_t spacing, int32_t thickness,
                             int32_t columnWidthIn, int32_t dpiY, int32_t zoomPercent) const {
  // The zoom, spacing and area sides go into the frame before GetStaffSize, which reads them to
  // work out the height.
  frame.zoom = zoomPercent;
  frame.lineSpacing = spacing;
  frame.lineThickness = thickness;
  frame.columnWidth = columnWidthIn;
  frame.tablatureLayout = IsTablature();
  frame.area.left = rect.left;
  frame.area.right = rect.right;
  frame.area.top = ScaleTruncated(int64_t{rect.top} + thickness, 1, 1);
  const int32_t staffHeight = GetStaffSize(frame, dpiY).cy;
  // With the top at 100, a height of 65 and spacing 10, the lines stand at 100-140 and the bottom
  // at 155: the last line plus one unit of space.
  frame.area.bottom = ScaleTruncated(int64_t{frame.area.top} + staffHeight - spacing, 1, 1);
  // A zero column width (a tiny zoom, a missing font) counts as one pixel.
  frame.columnCount = ScaleTruncated((int64_t{rect.right} - rect.left) / std::max(columnWidthIn, 1) + 1, 1, 1);
  frame.rowCount = CursorLineCount();
}

int32_t CClef::StepToY(const StaveFrame& frame, int step, int32_t clef, int32_t offset) const {
  const int64_t r = ReferenceStep(clef);
  // The step just above the reference lies eight spacings below the top at offset 0, and each step
  // higher rises half a spacing; clef 0, step 24 and spacing 10 give top + 80 - 10 = top + 70.
  const int64_t value = int64_t{frame.area.top} + 8 * int64_t{frame.lineSpacing} -
                        ((int64_t{offset} - r - 1 + step) * frame.lineSpacing) / 2;
  return ScaleTruncated(value, 1, 1);
}

int CClef::GetCursorStep() const { return GetCursorStepAt(clefId, 0); }

int CClef::GetCursorStepAt(int32_t clef, int32_t offset) const {
  // Row 0 is 17 steps above the reference less the offset, and each row down is one step lower:
  // under clef 0, row 0 gives 38 and row 16 gives 22.
  return ReferenceStep(clef) - cursorRow - offset + 17;
}

CClef::StepRange CClef::GetStepRange() const {
  StepRange range;
  range.low = ReferenceStep(clefId);
  // A staff under clef 0 gives 21 to 21 + 17 + 12 = 50.
  range.high = range.low + CursorLineCount() + 12;
  return range;
}

Point CClef::GetCursorPoint(const StaveFrame& frame) const {
  Point p;
  p.x = ScaleTruncated(int64_t{cursorColumn} * frame.columnWidth + frame.area.left, 1, 1);
  if (IsTablature()) {
    // Beside the letters of its row, at their middle; the bass courses are all written in the
    // row under a tablature's last line.
    p.x -= 4;
    p.y = RowLetterMiddle(frame, std::min(cursorRow, DrawnLineCount()));
    return p;
  }
  // Staff rows are half a spacing apart with the half truncated, so a spacing of 11 steps 5 pixels
  // per row.
  p.y = ScaleTruncated(int64_t{cursorRow} * (frame.lineSpacing / 2) + frame.area.top, 1, 1);
  return p;
}

int CClef::CourseCount() const {
  return tabInstrument != nullptr ? std::clamp(tabInstrument->tuning.lines, 0, static_cast<int32_t>(nTuning::kMaxCourses))
                                  : 0;
}

int32_t CClef::CourseLineY(const StaveFrame& frame, int course) const {
  const int count = CourseCount();
  // The low three bits of tabStyle pick the style; only the Spanish one turns the lines upside
  // down.
  const bool upsideDown = tabInstrument != nullptr && (tabInstrument->tabStyle & 7) == CTabInstrument::kSpanish;
  if (course >= 0 && course < count) {
    const int line = upsideDown ? count - course - 1 : course;
    return ScaleTruncated(int64_t{frame.area.top} + int64_t{line} * frame.lineSpacing - frame.lineThickness / 2, 1, 1);
  }
  return ScaleTruncated(upsideDown ? int64_t{frame.area.top} - frame.lineSpacing / 3
                                   : int64_t{frame.area.top} + int64_t{count} * frame.lineSpacing,
                        1, 1);
}

int32_t CClef::LetterBaselineDrop(const StaveFrame& frame) const {
  // Without a tablature instrument, as a new definition's letters: a third of a spacing low.
  return tabInstrument != nullptr ? tabInstrument->LetterBaselineDrop(frame.lineSpacing)
                                  : MulDiv(frame.lineSpacing, 5, 15);
}

int32_t CClef::LetterBaseline(const StaveFrame& frame, int course) const {
  return ScaleTruncated(int64_t{CourseLineY(frame, course)} + LetterBaselineDrop(frame), 1, 1);
}

int32_t CClef::RowLetterBaseline(const StaveFrame& frame, int row) const {
  return ScaleTruncated(int64_t{frame.area.top} + int64_t{row} * frame.lineSpacing - frame.lineThickness / 2 +
                            LetterBaselineDrop(frame),
                        1, 1);
}

int32_t CClef::RowLetterMiddle(const StaveFrame& frame, int row) const {
  return ScaleTruncated(int64_t{RowLetterBaseline(frame, row)} - frame.LetterRise(), 1, 1);
}

int CClef::RowAtY(const StaveFrame& frame, int32_t y) const {
  // Spacing is held to at least 1, so the division below is defined.
  const int64_t spacing = std::max(frame.lineSpacing, 1);
  // Adding half a spacing makes truncation pick the nearest row: with spacing 10, y from 5 above
  // row 0's middle to 4 below gives 0, 5 below gives 1, and 6 above gives -1.
  const int64_t offset = int64_t{y} - RowLetterMiddle(frame, 0) + spacing / 2;
  return offset >= 0 ? static_cast<int>(std::min<int64_t>(offset / spacing, INT32_MAX)) : -1;
}

int32_t CClef::CursorColumns(const StaveFrame& frame) const {
  // The raised count holds only while the frame keeps the column count it was raised over: raised
  // to 30 over 21, a frame of 21 gives 30, and one relaid at 25 gives 25.
  return enteredOverColumns == frame.columnCount ? std::max(frame.columnCount, enteredColumns) : frame.columnCount;
}

void CClef::RaiseCursorColumns(const StaveFrame& frame, int32_t columns) {
  // Taking CursorColumns first means a raise never lowers the reach below what it already is for
  // this layout.
  enteredColumns = std::max(CursorColumns(frame), columns);
  enteredOverColumns = frame.columnCount;
}

int32_t CClef::ShownVoices(bool onPaper) const {
  const int32_t stored = enabledVoices >= kUpperVoice && enabledVoices <= kBothVoicesMerged ? enabledVoices : kUpperVoice;
  if (!onPaper || stored == kBothVoicesMerged) return stored;
  if (IsTablature() || stored == kBothVoices || definition == nullptr) return kBothVoicesMerged;
  // A staff of one voice prints it alone where its instrument has a staff for each voice (the
  // two staves of a keyboard score); else the view mode left a voice out, and it prints.
  bool upper = false;
  bool lower = false;
  // Only notation staves count; the stored single voice stands only if some staff shows the upper
  // voice alone and some other staff the lower voice alone.
  for (const auto& stave : definition->staves.items()) {
    if (stave == nullptr || stave->IsTablature()) continue;
    upper = upper || stave->enabledVoices == kUpperVoice;
    lower = lower || stave->enabledVoices == kLowerVoice;
  }
  return upper && lower ? stored : kBothVoicesMerged;
}

int CClef::MoveCursor(int code, int lowestLine, int32_t columns) {
  // Columns run from 0 up to `columns` itself, and rows from `lowestLine` to one below
  // CursorLineCount. At a bound, or for an unknown code, nothing moves and 0 is returned.
  switch (code) {
    case 0:
    case 7:
      if (cursorColumn + 1 > columns) return 0;
      ++cursorColumn;
      return 1;
    case 3:
      cursorColumn = columns;
      return 1;
    case 4:
      cursorColumn = 0;
      return 1;
    case 5:
      if (cursorColumn - 1 < 0) return 0;
      --cursorColumn;
      return 1;
    case 6:
      if (cursorRow - 1 < lowestLine) return 0;
      --cursorRow;
      return 1;
    case 8:
      if (cursorRow + 1 >= CursorLineCount()) return 0;
      ++cursorRow;
      return 1;
    default:
      return 0;
  }
}

// The four style switches go into one flags word, so a style of 2 comes back as 1; the hide flags
// and linked flags settings stay words of their own.
void CClef::Store(ArchiveWriter& ar) const {
  uint32_t flags = 0;
  if (squareNotes != 0) flags |= kSquareNotesBit;
  if (oldStyle != 0) flags |= kOldStyleBit;
  if (stemDirection != 0) flags |= kStemDirectionBit;
  if (hideMetaEvents != 0) flags |= kHideMetaEventsBit;
  ar.WriteI32(type);
  ar.WriteI32(lines);
  ar.WriteI32(maxMoves.cx);
  ar.WriteI32(maxMoves.cy);
  ar.WriteU32(spaceBelow == 15 ? 1 : spaceBelow);
  ar.WriteI32(clefId);
  ar.WriteI32(hideFlags);
  ar.WriteI32(linkedFlags);
  ar.WriteU32(flags);
  // A word that Load reads and drops, keeping the record's layout.
  ar.WriteI32(0);
  ar.WriteI32(enabledVoices);
}

void CClef::Load(ArchiveReader& ar) {
  // Every word is read in Store's order before any setting changes.
  const int32_t newType = ar.ReadI32();
  const int32_t newLines = ar.ReadI32();
  SizePair moves;
  moves.cx = ar.ReadI32();
  moves.cy = ar.ReadI32();
  const uint32_t space = ar.ReadU32();
  const int32_t clef = ar.ReadI32();
  const int32_t newHideFlags = ar.ReadI32();
  const int32_t newLinkedFlags = ar.ReadI32();
  const uint32_t flags = ar.ReadU32();
  ar.ReadI32();  // always 0
  const int32_t voices = ar.ReadI32();

  type = newType;
  lines = SaneLineCount(newLines);
  maxMoves = moves;
  spaceBelow = NormalSpaceBelow(space);
  clefId = clef;
  hideFlags = newHideFlags;
  linkedFlags = newLinkedFlags;
  squareNotes = (flags & kSquareNotesBit) ? 1 : 0;
  oldStyle = (flags & kOldStyleBit) ? 1 : 0;
  stemDirection = (flags & kStemDirectionBit) ? 1 : 0;
  hideMetaEvents = (flags & kHideMetaEventsBit) ? 1 : 0;
  enabledVoices = voices;
}

tinyxml2::XMLElement* CClef::WriteXml(tinyxml2::XMLDocument& doc) const {
  tinyxml2::XMLElement* element = doc.NewElement("clef");
  WriteXmlFields(doc, element, *this);
  return element;
}

const tinyxml2::XMLElement* CClef::ReadXml(const tinyxml2::XMLElement* element) {
  element = ExpectChildElement(element, "clef");
  // The children are taken by position; from a missing one on, their settings stay as they were.
  const tinyxml2::XMLElement* child = nullptr;
  bool missing = false;
  // Each call with a group name steps to the next child, so groups match children by position, not
  // by tag; a null name reads the fields kept on "clef" itself.
  ForEachXmlElement<C>(kFields, [&](const char* name) {
    if (name != nullptr && !missing) {
      child = child == nullptr ? element->FirstChildElement() : child->NextSiblingElement();
      missing = child == nullptr;
    }
    if (name == nullptr || !missing) ReadGroup<C>(name != nullptr ? child : element, *this, kFields, name);
  });
  // The XML path writes the fields unchecked, so the same clamps as Load follow.
  lines = SaneLineCount(lines);
  spaceBelow = NormalSpaceBelow(spaceBelow);
  return element->NextSiblingElement();
}

}  // namespace vornel
