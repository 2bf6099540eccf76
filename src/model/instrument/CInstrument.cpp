#include "model/instrument/CInstrument.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "model/instrument/CInstrumentDlg.h"
#include "model/instrument/DrawnColumns.h"
#include "model/instrument/StavePosition.h"
#include "model/events/CMetaEvent.h"
#include "model/voice/nChord.h"
#include "model/voice/nNotes.h"
#include "model/OwnedArrayRecords.h"
#include "model/Scaling.h"
#include "model/score/StaveRenderer.h"
#include "platform/archive/ArchiveReader.h"
#include "platform/archive/ArchiveWriter.h"
#include "platform/draw/DeviceContext.h"
#include "platform/draw/Ink.h"
#include "platform/draw/MulDiv.h"
#include "platform/xml/XmlHelpers.h"
#include "platform/xml/XmlSink.h"

namespace vornel {

namespace {

// Sums and products of laid-out lengths stay within 32 bits whatever a renderer reports.
int32_t AddLengths(int64_t a, int64_t b) { return ScaleTruncated(a + b, 1, 1); }
int32_t MultiplyLength(int64_t a, int64_t b) { return ScaleTruncated(a, b, 1); }

// The least room between the ink of one stave of a line and the ink of the next.
constexpr int32_t kStaveGapTenths = 10;

}  // namespace

CInstrument::CInstrument() {
  voices_.push_back(&firstVoice);
  voices_.push_back(&secondVoice);
}

CInstrument::CInstrument(CInstrumentDlg& d) : CInstrument() {
  definition = &d;
  for (const auto& definitionStave : d.staves.items()) {
    if (definitionStave == nullptr) continue;
    definitionStave->definition = &d;
    definitionStave->tabInstrument = &d.tabInstrument;
    staves.push_back(std::make_unique<CClef>(*definitionStave));
    lineRect.bottom = AddLengths(lineRect.bottom, definitionStave->Height());
  }
  selectedVoice = d.voiceSelector;
}

CInstrument::~CInstrument() { DeleteAllChords(); }

void CInstrument::DeleteAllChords() { voices_.DeleteAllChords(); }

int32_t CInstrument::GetHeight() const { return AddLengths(lineRect.bottom, -static_cast<int64_t>(lineRect.top)); }

void CInstrument::AttachDefinition(CInstrumentDlg& d) {
  definition = &d;
  for (const auto& definitionStave : d.staves.items()) {
    if (definitionStave == nullptr) continue;
    CClef* stave = staves.push_back(std::make_unique<CClef>(*definitionStave));
    stave->definition = &d;
    stave->tabInstrument = &d.tabInstrument;
    stave->clefRaise = d.clefLine;
  }
}

// ---------------------------------------------------------------------------------------------
// Hit testing and layout

int CInstrument::StaveAt(int32_t x, int32_t y) const {
  const Point point{x, y};
  for (size_t i = staves.size(); i-- > 0;) {
    const CClef* stave = staves.at(i);
    if (stave == nullptr) continue;
    const int32_t top = AddLengths(stave->area.top, -static_cast<int64_t>(stave->lineSpacing));
    // A tablature with bass courses writes them in the row under its last line.
    const int64_t bassRow = HasBassCourses(*stave) ? MultiplyLength(3, stave->lineSpacing) / 2 : 0;
    const Rect widened{AddLengths(stave->area.left, -static_cast<int64_t>(stave->leftMargin)), top, stave->area.right,
                       AddLengths(top, MultiplyLength(6, stave->lineSpacing) + bassRow)};
    if (widened.Contains(point)) return static_cast<int>(i);
  }
  return -1;
}

int CInstrument::HitTestStave(int32_t x, int32_t y, const DrawnColumns* drawn) {
  if (const int hit = StaveAt(x, y); hit >= 0) activeStave = hit;
  if (activeStave < 0 || static_cast<size_t>(activeStave) >= staves.size()) return 1;
  CClef* stave = GetCurrentStave();
  if (stave == nullptr) return 1;
  // A stave that was never laid out has no columns to divide by.
  if (stave->columnWidth > 0) {
    int64_t column = drawn != nullptr ? drawn->ColumnAt(*stave, selectedVoice != 0 ? 1 : 0, GetSelectedVoice(), x) : -1;
    if (column < 0) {
      // The grid's columns, each centred on its place as the letters are.
      const int64_t offset = static_cast<int64_t>(x) - stave->area.left + stave->columnWidth / 2;
      if (offset >= 0) column = offset / stave->columnWidth;
    }
    if (column >= 0 && column < stave->columnCount) stave->cursorColumn = static_cast<int32_t>(column);
  }
  // The row nearest the click: on a tablature the row whose letters' middle is nearest (as the
  // letters are drawn), on a staff the nearest step, note heads standing centred on theirs.
  int64_t row = -1;
  if (stave->tablatureLayout) {
    row = stave->RowAtY(y);
  } else {
    const int64_t step = std::max<int64_t>(stave->lineSpacing / 2, 1);
    const int64_t offset = static_cast<int64_t>(y) - stave->area.top + step / 2;
    row = offset >= 0 ? offset / step : -1;
  }
  if (row >= 0 && row < stave->rowCount) {
    stave->cursorRow = static_cast<int32_t>(row);
  } else if (row >= stave->rowCount && HasBassCourses(*stave)) {
    // Under the lines: the bass course whose letter the chord there has, else the first.
    stave->cursorRow = BassCourseAtCursor();
  }
  return 1;
}

bool CInstrument::HasBassCourses(const CClef& stave) const {
  const CTabInstrument* tab = definition != nullptr ? &definition->tabInstrument : nullptr;
  return stave.IsTablature() && tab != nullptr && static_cast<int>(tab->tuning.CoursesInUse()) > stave.DrawnLineCount();
}

int32_t CInstrument::BassCourseAtCursor() {
  const CClef* stave = GetCurrentStave();
  const int32_t first = stave != nullptr ? stave->DrawnLineCount() : 0;
  if (const nChord* chord = GetCursorChord(); chord != nullptr && chord->IsChord()) {
    for (size_t i = 0; i < chord->notes.size(); ++i) {
      const nNotes* note = chord->notes.at(i);
      if (note != nullptr && note->string != nNotes::kNoCourse && note->string >= first) return note->string;
    }
  }
  return first;
}

bool CInstrument::MoveCursorToNextNote() {
  if (activeStave < 0 || static_cast<size_t>(activeStave) >= staves.size()) return false;
  CClef* stave = GetCurrentStave();
  if (stave == nullptr) return false;
  const nChordArray& voice = GetSelectedVoice();
  while (true) {
    if (stave->cursorColumn < 0 || static_cast<size_t>(stave->cursorColumn) >= voice.size()) return false;
    if (stave->MoveCursor(7, 0) == 0) return false;
    const size_t column = static_cast<size_t>(stave->cursorColumn);
    const nChord* e = column < voice.size() ? voice.at(column) : nullptr;
    if (e != nullptr && e->IsChord() && !e->notes.empty()) return true;
  }
}

int CInstrument::LayoutAndDraw(DeviceContext& dc, Rect& rect, int32_t code, int32_t nameWidthIn, int32_t columnWidthIn,
                               uint32_t flags) {
  StaveRenderer& renderer = StaveRenderers();
  nameWidth = nameWidthIn;
  columnWidth = columnWidthIn;
  lineRect = rect;
  tuningLabelsLeft = INT32_MAX;
  const bool fullSize = (flags & kFullSize) != 0;
  const std::optional<int32_t> applicationZoom = renderer.ApplicationZoom(dc);
  const int32_t zoom = applicationZoom && !dc.IsPrinting() && !fullSize ? *applicationZoom : 100;
  const bool highlight = renderer.HighlightingOn() && !dc.IsPrinting() && !fullSize;
  const CKey* key = definition != nullptr ? &definition->key : nullptr;

  const int32_t count = static_cast<int32_t>(staves.size());
  int32_t labelWidth = 0;
  CClef* last = nullptr;
  // Each stave stands below the ink of the staves above it: the bourdons under a tablature,
  // the low notes of a staff and the texts under them never reach into the next stave.
  const int32_t staveGap = MulDiv(MulDiv(kStaveGapTenths, dc.LogPixelsY(), 254), zoom, 100);
  std::optional<double> lowestInk;
  for (int32_t i = 0; i < count; ++i) {
    CClef* stave = staves.at(static_cast<size_t>(i));
    if (stave == nullptr) continue;
    stave->highlighted = highlight;
    stave->positionCode = static_cast<int32_t>(stave_position::OfStave(static_cast<uint32_t>(code), i, count));
    stave->columnCount = columnCount;
    stave->currentVoice = selectedVoice != 0 ? 1 : 0;
    if (lowestInk) {
      // Where the stave's ink would begin drawn at the top of `rect`.
      const std::optional<double> inkTop =
          renderer.StaveInkTop(dc, *stave, zoom, voices_, rect, nameWidth, key, columnWidth);
      const double room = inkTop ? *inkTop - (*lowestInk + staveGap) : 0;
      if (room < 0) rect.top = AddLengths(rect.top, static_cast<int64_t>(std::ceil(-room)));
    }
    InkExtent staveInk(dc.GetInkObserver());
    InkObserver* const outer = dc.SetInkObserver(&staveInk);
    {
      const InkStaveScope inkStave(dc);
      renderer.DrawStave(dc, *stave, zoom, voices_, rect, nameWidth, key, columnWidth);
    }
    dc.SetInkObserver(outer);
    // Ink is reported in device pixels: a scrolled window's viewport moves it.
    if (!staveInk.Empty()) {
      const double bottom = staveInk.Bottom() - dc.GetViewportOrg().y;
      lowestInk = lowestInk ? std::max(*lowestInk, bottom) : bottom;
    }
    if ((flags & kDrawTuning) != 0 && stave->IsTablature() && definition != nullptr) {
      // Centred on the lines the stave draws (a bass of four strings draws four).
      const int32_t tabHeight = MultiplyLength(stave->lineSpacing, std::max(stave->DrawnLineCount() - 1, 0));
      const int32_t labelsRight = AddLengths(rect.left, -int64_t{nameWidth});
      labelWidth = renderer.DrawTuningLabels(dc, definition->tabInstrument, labelsRight,
                                             AddLengths(stave->area.top, tabHeight / 2));
      tuningLabelsLeft = std::min(tuningLabelsLeft, AddLengths(labelsRight, -int64_t{labelWidth}));
    }
    rect.top = AddLengths(rect.top, stave->Height());
    last = stave;
  }
  const int32_t bottom = last != nullptr ? AddLengths(last->area.top, last->Height()) : rect.top;
  rect.bottom = bottom;
  lineRect.bottom = bottom;
  const int32_t lastLine =
      last != nullptr ? AddLengths(last->area.top, MultiplyLength(std::max(last->lines - 1, 0), last->lineSpacing))
                      : lineRect.top;

  // Where what the name keeps clear of starts: the staves' lines, or the brace joining them.
  int64_t joinLeft = AddLengths(lineRect.left, -int64_t{nameWidth});
  if (count > 1) {
    Size millimetre{100, 100};
    dc.HimetricToDevice(millimetre);
    int32_t gap = AddLengths(millimetre.cx, labelWidth);
    if ((flags & kDrawTuning) != 0) gap = MultiplyLength(gap, 2);
    // At the start of the staves' lines, left of the room for their clefs and signatures.
    const int32_t joinX = AddLengths(lineRect.left, -(int64_t{gap} + nameWidth));
    renderer.DrawStaveJoin(dc, joinX, lineRect.top, lastLine, millimetre.cx * 3 / 2);
    // The brace reaches twice its width left of the line.
    joinLeft = std::min<int64_t>(joinLeft, int64_t{joinX} - int64_t{millimetre.cx} * 3);
  }
  // In a system of several lines, the line and bracket joining them stand left of the tuning's
  // labels (DrawClosingLines), and the name left of those.
  const bool severalLines = stave_position::InSeveralLines(static_cast<uint32_t>(code));
  if (severalLines && tuningLabelsLeft != INT32_MAX) {
    Size joinRoom{kSystemJoinRoomHundredths, kSystemJoinRoomHundredths};
    dc.HimetricToDevice(joinRoom);
    joinLeft = std::min<int64_t>(joinLeft, int64_t{tuningLabelsLeft} - joinRoom.cx);
  }
  if ((flags & kDrawName) != 0 && definition != nullptr) {
    // The name ends left of the staves' lines, clear of what joins them, centred on them.
    Size gap{kNameGapHundredths, kNameGapHundredths};
    dc.HimetricToDevice(gap);
    const int32_t x = static_cast<int32_t>(
        std::clamp<int64_t>(std::min<int64_t>(AddLengths(lineRect.left, -(int64_t{nameWidth} + gap.cx)),
                                               joinLeft - gap.cx / 4),
                            INT32_MIN, INT32_MAX));
    const int32_t y = static_cast<int32_t>((int64_t{lineRect.top} + lastLine) / 2);
    if ((flags & kShortName) != 0 && !definition->shortName.empty()) {
      CTrackText shortened = definition->nameText;
      shortened.text = definition->shortName;
      renderer.DrawName(dc, shortened, zoom, x, y);
    } else {
      renderer.DrawName(dc, definition->nameText, zoom, x, y);
    }
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Stored forms

void CInstrument::Store(ArchiveWriter& ar) const {
  ar.WriteObjectArray(staves.items());
  ar.WriteI32(activeStave);
  firstVoice.Store(ar);
  secondVoice.Store(ar);
}

void CInstrument::Load(ArchiveReader& ar) {
  LoadArrayOfParts(ar, staves, kMaxStaves);
  activeStave = ar.ReadI32();
  firstVoice.Load(ar);
  if (ar.VersionAbove("6.1")) secondVoice.Load(ar);
}

tinyxml2::XMLElement* CInstrument::WriteXml(tinyxml2::XMLDocument& doc) const {
  return BuildXmlElement(doc, [&](XmlSink& out) { WriteXml(out); });
}

void CInstrument::WriteXml(XmlSink& out) const {
  out.Open("instrument");
  out.Int("active", activeStave);
  firstVoice.WriteXml(out);
  secondVoice.WriteXml(out);
  out.Close();
}

const tinyxml2::XMLElement* CInstrument::ReadXml(const tinyxml2::XMLElement* element) {
  element = ExpectChildElement(element, "instrument");
  activeStave = ReadIntAttribute(element, "active");
  const tinyxml2::XMLElement* next = firstVoice.ReadXml(element->FirstChildElement());
  secondVoice.ReadXml(next);
  lastEnteredNote = nullptr;
  return element->NextSiblingElement();
}

nChord* CInstrument::InsertInitialTimeSignature(int32_t numerator, int32_t denominator) {
  constexpr uint16_t kSignatureEvent = 18;  // a special event of subtype 1
  uint32_t value = 1;
  if (definition != nullptr) {
    value |= static_cast<uint32_t>(definition->tabInstrument.signatureSize - 50) << 16;
    if (definition->shortSignatures != 0) value |= 4;
  }
  auto event = std::make_unique<nChord>(kSignatureEvent);
  event->metaEvents.push_back(
      std::make_unique<CMetaEvent>(CMetaEvent::kTimeSignature, "true", value, numerator & 0xFF, denominator & 0xFF));
  return firstVoice.insert(0, std::move(event));
}

}  // namespace vornel
