#include "view/render/pages/LineDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "layout/dialogs/StaffPreview.h"
#include "model/Scaling.h"
#include "model/instrument/CClef.h"
#include "model/instrument/CInstrument.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/instrument/StavePosition.h"
#include "model/score/CStaveArray.h"
#include "model/score/StaveRenderer.h"
#include "model/text/CTrackText.h"
#include "platform/draw/Ink.h"
#include "platform/draw/MulDiv.h"
#include "view/render/KeyboardTranscription.h"
#include "view/render/layout/DrawnLayout.h"

namespace vornel {

namespace {

// Sums and products of laid-out lengths stay within 32 bits whatever a renderer reports.
int32_t AddLengths(int64_t a, int64_t b) { return ScaleTruncated(a + b, 1, 1); }
int32_t MultiplyLength(int64_t a, int64_t b) { return ScaleTruncated(a, b, 1); }

// The least room between the ink of one stave of a line and the ink of the next.
constexpr int32_t kStaveGapTenths = 10;

}  // namespace

int DrawInstrumentLine(const CInstrument& line, DeviceContext& dc, Rect& rect, int32_t code, int32_t nameWidth,
                       int32_t columnWidth, uint32_t flags, const CKey* key) {
  StaveRenderer& renderer = StaveRenderers();
  Rect lineRect = rect;
  int32_t tuningLabelsLeft = INT32_MAX;
  const bool fullSize = (flags & CInstrument::kFullSize) != 0;
  const std::optional<int32_t> applicationZoom = renderer.ApplicationZoom(dc);
  const int32_t zoom = applicationZoom && !dc.IsPrinting() && !fullSize ? *applicationZoom : 100;
  if (key == nullptr && line.definition != nullptr) key = &line.definition->key;

  const int32_t count = static_cast<int32_t>(line.staves.size());
  int32_t labelWidth = 0;
  const CClef* last = nullptr;
  const StaveFrame* lastFrame = nullptr;
  // Each stave stands below the ink of the staves above it: the bourdons under a tablature,
  // the low notes of a staff and the texts under them never reach into the next stave.
  const int32_t staveGap = MulDiv(MulDiv(kStaveGapTenths, dc.LogPixelsY(), 254), zoom, 100);
  std::optional<double> lowestInk;
  // A keyboard score's line holds its music in its first voice, which all its staves show:
  // that voice is the one shown in full (with its time signatures) whichever voice the line has
  // selected, as a click on the lower hand's staff selects the second.
  const bool keyboardScore = line.definition != nullptr && WritesKeyboardScore(*line.definition, line.Voices());
  const int32_t currentVoice = line.selectedVoice != 0 && !keyboardScore ? 1 : 0;
  for (int32_t i = 0; i < count; ++i) {
    const CClef* stave = line.staves.at(static_cast<size_t>(i));
    if (stave == nullptr) continue;
    StavePlaces& placed = PlacesOf(*stave);
    placed.positionCode = stave_position::OfStave(static_cast<uint32_t>(code), i, count);
    placed.currentVoice = currentVoice;
    placed.frame.columnCount = LastPlacesOf(line).columnCount;
    if (lowestInk) {
      // Where the stave's ink would begin drawn at the top of `rect`.
      const std::optional<double> inkTop =
          renderer.StaveInkTop(dc, *stave, zoom, line.Voices(), rect, nameWidth, key, columnWidth);
      const double room = inkTop ? *inkTop - (*lowestInk + staveGap) : 0;
      if (room < 0) rect.top = AddLengths(rect.top, static_cast<int64_t>(std::ceil(-room)));
    }
    InkExtent staveInk(dc.GetInkObserver());
    InkObserver* const outer = dc.SetInkObserver(&staveInk);
    {
      const InkStaveScope inkStave(dc);
      renderer.DrawStave(dc, *stave, placed.frame, zoom, line.Voices(), rect, nameWidth, key, columnWidth);
    }
    dc.SetInkObserver(outer);
    // Ink is reported in device pixels: a scrolled window's viewport moves it.
    if (!staveInk.Empty()) {
      const double bottom = staveInk.Bottom() - dc.GetViewportOrg().y;
      lowestInk = lowestInk ? std::max(*lowestInk, bottom) : bottom;
    }
    if ((flags & CInstrument::kDrawTuning) != 0 && stave->IsTablature() && line.definition != nullptr) {
      // Centred on the lines the stave draws (a bass of four strings draws four).
      const int32_t tabHeight = MultiplyLength(placed.frame.lineSpacing, std::max(stave->DrawnLineCount() - 1, 0));
      const int32_t labelsRight = AddLengths(rect.left, -int64_t{nameWidth});
      labelWidth = renderer.DrawTuningLabels(dc, line.definition->tabInstrument, labelsRight,
                                             AddLengths(placed.frame.area.top, tabHeight / 2));
      tuningLabelsLeft = std::min(tuningLabelsLeft, AddLengths(labelsRight, -int64_t{labelWidth}));
    }
    rect.top = AddLengths(rect.top, CClef::Height(placed.frame));
    last = stave;
    lastFrame = &placed.frame;
  }
  const int32_t bottom = last != nullptr ? AddLengths(lastFrame->area.top, CClef::Height(*lastFrame)) : rect.top;
  rect.bottom = bottom;
  lineRect.bottom = bottom;
  LinePlaces& places = PlacesOf(line);
  places.rect = lineRect;
  places.tuningLabelsLeft = tuningLabelsLeft;
  const int32_t lastLine =
      last != nullptr ? AddLengths(lastFrame->area.top, MultiplyLength(std::max(last->lines - 1, 0), lastFrame->lineSpacing))
                      : lineRect.top;

  // Where what the name keeps clear of starts: the staves' lines, or the brace joining them.
  int64_t joinLeft = AddLengths(lineRect.left, -int64_t{nameWidth});
  if (count > 1) {
    Size millimetre{100, 100};
    dc.HimetricToDevice(millimetre);
    int32_t gap = AddLengths(millimetre.cx, labelWidth);
    if ((flags & CInstrument::kDrawTuning) != 0) gap = MultiplyLength(gap, 2);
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
    Size joinRoom{CInstrument::kSystemJoinRoomHundredths, CInstrument::kSystemJoinRoomHundredths};
    dc.HimetricToDevice(joinRoom);
    joinLeft = std::min<int64_t>(joinLeft, int64_t{tuningLabelsLeft} - joinRoom.cx);
  }
  if ((flags & CInstrument::kDrawName) != 0 && line.definition != nullptr) {
    // The name ends left of the staves' lines, clear of what joins them, centred on them.
    Size gap{CInstrument::kNameGapHundredths, CInstrument::kNameGapHundredths};
    dc.HimetricToDevice(gap);
    const int32_t x = static_cast<int32_t>(
        std::clamp<int64_t>(std::min<int64_t>(AddLengths(lineRect.left, -(int64_t{nameWidth} + gap.cx)),
                                               joinLeft - gap.cx / 4),
                            INT32_MIN, INT32_MAX));
    const int32_t y = static_cast<int32_t>((int64_t{lineRect.top} + lastLine) / 2);
    renderer.DrawName(dc, ShownName(line, (flags & CInstrument::kShortName) != 0), zoom, x, y);
  }
  return 1;
}

const std::string& DefinitionName(const CInstrumentDlg& definition, bool shortened) {
  return shortened && !definition.shortName.empty() ? definition.shortName : definition.nameText.text;
}

CTrackText ShownName(const CInstrument& line, bool shortened) {
  const CInstrumentDlg* d = line.definition;
  if (d == nullptr) return {};
  CTrackText text = d->nameText;
  const std::optional<std::string>& wrapped = LastPlacesOf(line).wrappedName;
  text.text = wrapped ? *wrapped : DefinitionName(*d, shortened);
  return text;
}

CKey LineKey(const CStaveArray& system, const CInstrumentDlg& definition) {
  CKey key = system.key;
  key.transpose = definition.key.transpose;
  key.transposePitch = definition.key.transposePitch;
  return key;
}

int32_t MeasureSystemLines(const CStaveArray& system, DeviceContext* dc, int32_t left, int32_t top, int32_t right,
                           int32_t bottom) {
  Rect area{left, top, right, bottom};
  const std::unique_ptr<DeviceContext> measuring = CreateMeasuringDevice(dc);
  int32_t total = 0;
  for (const auto& line : system.lines.items()) {
    if (line == nullptr) continue;
    if (line->definition != nullptr && line->definition->visible == 0) continue;
    Rect rect{left, ScaleTruncated(int64_t{top} + total, 1, 1), right, bottom};
    DrawInstrumentLine(*line, *measuring, rect, 0, 0, 0, 0);
    const Rect& drawn = LastPlacesOf(*line).rect;
    total = ScaleTruncated(int64_t{total} + drawn.bottom - drawn.top, 1, 1);
  }
  area.bottom = ScaleTruncated(int64_t{top} + total, 1, 1);
  PlacesOf(system).area = area;
  return total;
}

void PaintStaffPreview(StaffPreview& preview, DeviceContext& dc, Size size) {
  const Rect client{0, 0, size.cx, size.cy};
  dc.SelectClipRect(&client);
  Rect rect = preview.PaintBackground(dc, size);
  // A column for each element of the pattern.
  PlacesOf(preview.Line()).columnCount = static_cast<int32_t>(std::min<size_t>(preview.ElementCount(), INT32_MAX));
  DrawInstrumentLine(preview.Line(), dc, rect, 0, StaffPreview::kNameWidth, preview.ColumnWidth(),
                     CInstrument::kFullSize);
  dc.SelectClipRect(nullptr);
}

}  // namespace vornel
