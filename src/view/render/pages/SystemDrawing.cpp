#include "view/render/pages/SystemDrawing.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "document/CPageDlg.h"
#include "layout/richtext/RtfTrackTextDrawing.h"
#include "model/instrument/CInstrument.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/Scaling.h"
#include "model/score/StaveRenderer.h"
#include "platform/UserPrompts.h"
#include "platform/draw/MulDiv.h"
#include "platform/draw/PageArithmetic.h"
#include "view/draw/DrawContext.h"
#include "view/draw/GraphicUtil.h"
#include "view/draw/MeasuredInk.h"
#include "view/draw/StaveInkTops.h"
#include "view/render/LabelDrawing.h"
#include "view/render/PictureText.h"
#include "view/render/StaffRenderer.h"
#include "view/render/layout/DrawnLayout.h"
#include "view/render/pages/CarriedMeters.h"
#include "view/render/pages/LineDrawing.h"
#include "view/render/pages/RunningSpans.h"
#include "view/render/pages/StoredRichTexts.h"
#include "view/render/pages/SystemClosing.h"
#include "view/render/pages/SystemGrid.h"
#include "view/render/pages/SystemNames.h"
#include "view/render/pages/TrackTextDrawing.h"

namespace vornel {

namespace {

// The least room between the ink of one line of a system and the ink of the next.
constexpr int32_t kLineGapTenths = 20;
// How far right of a system's start its first bar number looks for ink to keep clear of.
constexpr int32_t kBarNumberReachTenths = 100;
int32_t Tenths(const DeviceContext& dc, int32_t tenths) { return MulDiv(tenths, dc.LogPixelsX(), 254); }

// The half columns a meter change carried from the system before takes at the line's start:
// those of an opening bar line that shows it.
int64_t LeadMeterHalves(const CInstrument& line, bool halfColumnBars) {
  for (const auto& stave : line.staves.items()) {
    if (stave == nullptr) continue;
    for (const auto& bar : PlacesOf(*stave).carriedMeters) {
      if (bar != nullptr) return 2 + ExtraHalfColumnsAfter(*bar, halfColumnBars);
    }
  }
  return 0;
}

// The width the staves' layout gives the system's chords, in half columns: a column per chord
// of its longest voice and the room the staff layout adds after bar lines and special events.
int64_t HalfColumns(const CStaveArray& system) {
  int64_t most = 0;
  for (const auto& line : system.lines.items()) {
    if (!LineShown(line.get())) continue;
    const bool halfColumnBars = line->definition != nullptr && line->definition->showBarlines != 0;
    for (const nChordArray* voice : line->Voices()) {
      if (voice == nullptr) continue;
      size_t count = voice->size();
      if (count > 0 && (voice->back() == nullptr || !voice->back()->IsChord())) --count;
      int64_t halves = 2 * static_cast<int64_t>(count) + LeadMeterHalves(*line, halfColumnBars);
      for (size_t i = 0; i < count; ++i) {
        const nChord* e = voice->at(i);
        const nChord* next = i + 1 < voice->size() ? voice->at(i + 1) : nullptr;
        if (e != nullptr) halves += ExtraHalfColumnsAfter(*e, halfColumnBars, next);
      }
      most = std::max(most, halves);
    }
  }
  return most;
}

// Where a system's lines stand once its names and indents have taken their room: the staves
// from `left` to `right` down from `top`, their lines ending at `linesRight`, the chords in
// columns of `columnWidth`.
struct SystemRoom {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t linesRight = 0;
  int32_t columnWidth = 1;
  bool sharedColumns = false;  // the lines' voices stand on the columns the system lays out
};

// Ends the system's drawn area at `bottom`.
void EndSystemAreaAt(const CStaveArray& system, int32_t bottom) {
  Rect area = SystemAreaOf(system);
  area.bottom = bottom;
  PlacesOf(system).area = area;
}

// A hidden system is only measured; on screen it shows the frame of its options.
void MeasureHiddenSystem(const CStaveArray& system, DeviceContext& dc, const Rect& room, int32_t pageZoom) {
  MeasureSystemLines(system, &dc, room.left, room.top, room.right, room.bottom);
  if (dc.IsPrinting() && dc.AttributeLogPixelsY() != dc.LogPixelsY()) {
    const Rect area = SystemAreaOf(system);
    EndSystemAreaAt(system, Sum(area.top, MulDiv(area.Height(), dc.AttributeLogPixelsY(), dc.LogPixelsY())));
  }
  if (dc.IsPrinting()) return;
  PlacesOf(system).optionsArea = SystemAreaOf(system);
  PlacesOf(system).optionsArea.left = Sum(PlacesOf(system).optionsArea.left, -int64_t{PlacesOf(system).nameWidth});
  PlacesOf(system).optionsArea.bottom = Sum(PlacesOf(system).optionsArea.bottom, -30);
  const InkSourceScope ink(dc, InkSource::kScreenMark);
  if (StaveRenderers().HighlightingOn()) GraphicUtil(dc, pageZoom).DrawRectOutline(PlacesOf(system).optionsArea, 0xF0F0F0);
}

// The columns the voices of the lines stand in. They share the system's columns (SystemGrid.h)
// unless the layout is time-proportional; columns are narrowed when the chords would run past
// the right edge, and a system of shared columns that nearly fills its width is spread to fill
// it. The section's last system, when its music takes clearly less than its width, ends its
// lines just after it (engraved music) or at its final bar line (tablature written a column
// to a chord) rather than leaving its notes at the left of empty staves.
void LayOutColumns(const CStaveArray& system, DeviceContext& dc, int32_t appZoom, bool sectionEnd, SystemRoom& room) {
  const int32_t left = room.left;
  const int32_t right = room.right;
  int32_t& columnWidth = room.columnWidth;
  const PageDrawSettings* drawSettings = PageSettingsOf(dc);
  const bool proportional = drawSettings != nullptr && drawSettings->timeProportional;
  const std::optional<SystemGrid> grid =
      proportional ? std::nullopt
                   : LayOutSystemGrid(system, dc, dc.IsPrinting() ? 100 : appZoom, columnWidth, int64_t{right} - left);
  room.sharedColumns = grid.has_value();
  room.linesRight = right;
  if (grid) {
    const double width = std::max<double>(int64_t{right} - left, 1);
    const double end = static_cast<double>(grid->slots.end);
    double unit = double(grid->columnWidth) / SystemSlots::kUnitsPerColumn;
    int32_t linesEnd = -1;
    const std::optional<int64_t> finalBar = sectionEnd ? FinalBarPlace(*grid) : std::nullopt;
    PlacesOf(system).columnsNarrowed = grid->columnWidth < columnWidth || end * unit > width;
    if (end * unit > width || 4 * end * unit >= 3 * width) {
      unit = width / end;
    } else if (sectionEnd && grid->engraved) {
      linesEnd = static_cast<int32_t>(std::lround(end * unit));
    } else if (finalBar) {
      // Tablature written a column to a chord ends the lines of a section's last system at
      // its final bar line.
      linesEnd = static_cast<int32_t>(std::lround(static_cast<double>(*finalBar) * unit));
    } else if (sectionEnd) {
      // Music that ends without a bar line ends with its last column, where the final bar
      // line is drawn.
      linesEnd = static_cast<int32_t>(std::lround(end * unit));
    }
    if (linesEnd >= 0) room.linesRight = Sum(left, linesEnd);
    columnWidth = std::max<int32_t>(1, static_cast<int32_t>(std::lround(unit * SystemSlots::kUnitsPerColumn)));
    PlaceGrid(system, &*grid, unit, linesEnd);
  } else {
    PlaceGrid(system, nullptr, 0, -1, sectionEnd);
    const int64_t halves = HalfColumns(system);
    const bool narrowed = halves > 0 && 2 * (int64_t{right} - left) / columnWidth < halves;
    PlacesOf(system).columnsNarrowed = narrowed;
    if (narrowed) {
      columnWidth = std::max<int32_t>(1, static_cast<int32_t>(2 * (int64_t{right} - left) / halves));
    }
  }
}

// The system's picture at its area, with its own offsets, and its rich text over it from the
// left of the names. Only a system's own block holds them; drawing keeps where it drew them.
void DrawPictureAndRichText(const CStaveArray& system, DeviceContext& dc, int32_t pageZoom) {
  const SystemCaption* const caption = system.OwnCaption();
  if (caption == nullptr) return;
  const InkSourceScope texts(dc, InkSource::kSystemText);
  if (!caption->captionPicture.path.empty()) {
    DrawPictureAtPosition(dc, caption->captionPicture, pageZoom, SystemAreaOf(system).TopLeft(), {});
  }
  if (!caption->rtfBox.text.empty()) {
    RichTextPlacement placementOfText;
    const Rect area = SystemAreaOf(system);
    placementOfText.origin = {Sum(area.left, -int64_t{PlacesOf(system).nameWidth}), area.top};
    placementOfText.zoom = pageZoom;
    const Size screen = RecordedScreenDpi(dc);
    placementOfText.screenDpiX = screen.cx;
    placementOfText.screenDpiY = screen.cy;
    placementOfText.selected = StaveRenderers().HighlightingOn() && !dc.IsPrinting();
    // The text is only read; the rectangle its stored form keeps waits in the layout for the
    // view to store it.
    const CRTFTrackText& box = caption->rtfBox;
    if (const std::optional<DrawnRichText> drawn =
            DrawScaled(box, dc, placementOfText, DrawnRectOf(box), KeptInLayout(box))) {
      TextPlaces& places = PlacesOf(box);
      places.drawnRect = drawn->device;
      places.size = {drawn->device.Width(), drawn->device.Height()};
      places.origin = placementOfText.origin;
      places.lastZoom = pageZoom;
      places.unstored.rect = drawn->rect;
    }
  }
}

// Where line `line` stands once drawn: its first stave's top, its last stave's last line, its
// staves, and whether it closes with a bar line of its own or its last bar goes on.
DrawnLine PlacedLine(const CInstrument& line) {
  DrawnLine placed;
  placed.closed = EndsWithBarLine(line);
  placed.labelsLeft = LastPlacesOf(line).tuningLabelsLeft;
  for (const auto& stave : line.staves.items()) {
    if (stave == nullptr) continue;
    if (placed.staves++ == 0) {
      placed.top = LastPlacesOf(line).rect.top;
      placed.spacing = LastFrameOf(*stave).lineSpacing;
    }
    const StaveFrame& frame = LastFrameOf(*stave);
    placed.bottom = Sum(frame.area.top, int64_t{std::max(stave->DrawnLineCount() - 1, 0)} * frame.lineSpacing);
    placed.barGoesOn = placed.barGoesOn || LastPlacesOf(*stave).barGoesOn;
    // Its staves close it with the repeat whose bar line opens the next system.
    placed.closed = placed.closed || LastPlacesOf(*stave).closesRepeat;
  }
  return placed;
}

// The shown instrument lines one below the other from the room's top: each stands below the ink
// of the lines above it (flags, letters of the bass courses, lyrics and texts of one line never
// reach into the next). Returns where each stands; the system's area ends under the last.
std::vector<DrawnLine> DrawLines(const CStaveArray& system, DeviceContext& dc, const SystemRoom& room, uint32_t placement,
                                 uint32_t flags, int32_t pageZoom) {
  const int32_t count = static_cast<int32_t>(system.lines.size());
  const size_t columns = system.GetMaxChordCount();
  Rect rect{room.left, room.top, room.right, room.bottom};
  std::vector<DrawnLine> drawnLines;
  InkObserver* const outer = dc.GetInkObserver();
  const int32_t lineGap = MulDiv(MulDiv(kLineGapTenths, dc.LogPixelsY(), 254), pageZoom, 100);
  double lowestInk = -1e300;
  bool drawn = false;
  for (int32_t i = 0; i < count; ++i) {
    const CInstrument* line = system.lines.at(static_cast<size_t>(i));
    if (!LineShown(line)) continue;
    const int32_t code = static_cast<int32_t>(stave_position::OfLine(i, count, placement));
    PlacesOf(*line).columnCount = static_cast<int32_t>(columns);
    // The line's staves are drawn in the system's key; its definition keeps its own.
    std::optional<CKey> key;
    if (line->definition != nullptr) key = LineKey(system, *line->definition);
    rect.bottom = room.bottom;
    if (drawn) {
      // Where the line's ink would begin drawn at the top of `rect` (laying out moves a copy).
      const std::optional<double> inkTop =
          InkTopAt(dc, stave_position::WholeLine(static_cast<uint32_t>(code)), rect.top, [&](DeviceContext& probe) {
            Rect measured = rect;
            DrawInstrumentLine(*line, probe, measured, code, PlacesOf(system).nameWidth, room.columnWidth, flags,
                               key ? &*key : nullptr);
          });
      const double gap = inkTop.value_or(rect.top) - (lowestInk + lineGap);
      if (gap < 0) rect.top = Sum(rect.top, static_cast<int64_t>(std::ceil(-gap)));
    }
    InkExtent lineInk(outer);
    dc.SetInkObserver(&lineInk);
    DrawInstrumentLine(*line, dc, rect, code, PlacesOf(system).nameWidth, room.columnWidth, flags,
                       key ? &*key : nullptr);
    dc.SetInkObserver(outer);
    // Ink is reported in device pixels: a scrolled window's viewport moves it.
    if (!lineInk.Empty()) lowestInk = std::max(lowestInk, lineInk.Bottom() - dc.GetViewportOrg().y);
    drawn = true;
    const DrawnLine placed = PlacedLine(*line);
    if (placed.staves > 0) drawnLines.push_back(placed);
  }
  EndSystemAreaAt(system, rect.top);
  return drawnLines;
}

// The first stave of the system's first shown line; null without one.
const CClef* FirstShownStave(const CStaveArray& system) {
  for (const auto& line : system.lines.items()) {
    if (!LineShown(line.get())) continue;
    for (const auto& stave : line->staves.items()) {
      if (stave != nullptr) return stave.get();
    }
  }
  return nullptr;
}

// The number of the system's first bar above the start of its first stave's lines (every fifth
// with the page's bar number filter), where the clef and signature stand, not over the first
// chord: below the band of the rhythm flags, it takes no height of its own. It moves up past
// the signs it would meet there (`nearStart`: the ink drawn near the system's start).
void DrawFirstBarNumber(const CStaveArray& system, DeviceContext& dc, const CClef& firstStave, int32_t linesLeft,
                        const std::vector<Rect>& nearStart) {
  const PageDrawSettings* settings = PageSettingsOf(dc);
  const bool filter = settings != nullptr && settings->barNumbers;
  if (system.barSequenceRestart != 0 || system.firstBar <= 1 || (filter && system.firstBar % 5 != 0)) return;
  const InkSourceScope ink(dc, InkSource::kBarNumber);
  int32_t left = linesLeft;
  const StaveFrame& frame = LastFrameOf(firstStave);
  const auto draw = [&](DeviceContext& target, int32_t y) {
    DrawBarNumber(target, frame.zoom, frame.lineSpacing, system.firstBar, left, y);
  };
  int32_t y = frame.area.top;
  Rect number = MeasuredInk(dc, [&](DeviceContext& measuring) { draw(measuring, y); });
  // The number is drawn centred on its place: it starts where the lines start.
  if (!number.IsEmpty()) {
    const int32_t shift = linesLeft - number.left;
    left = Sum(left, shift);
    number.Offset(shift, 0);
  }
  const int32_t gap = std::max(frame.lineSpacing / 8, 1);
  for (size_t pass = 0; pass < nearStart.size() && !number.IsEmpty(); ++pass) {
    const auto hit = std::find_if(nearStart.begin(), nearStart.end(), [&](const Rect& box) {
      return box.left < number.right + gap && number.left < box.right + gap && box.top < number.bottom + gap &&
             number.top < box.bottom + gap;
    });
    if (hit == nearStart.end()) break;
    const int32_t up = number.bottom - (hit->top - gap);
    y -= up;
    number.Offset(0, -up);
  }
  draw(dc, y);
}

// The caption at its offset from the system's top left; one never placed stands left of the
// system, a third of the way down it.
void DrawSystemCaption(const CStaveArray& system, DeviceContext& dc, int32_t appZoom, int32_t pageZoom) {
  const SystemCaption* const caption = system.OwnCaption();
  if (caption == nullptr || caption->captionText.text.empty()) return;
  const CTrackText& text = caption->captionText;
  const InkSourceScope ink(dc, InkSource::kSystemText);
  Point offsets{text.x, text.y};
  const Rect area = SystemAreaOf(system);
  if (offsets.x == 0 && offsets.y == 0) offsets = {-40, MulDiv(area.Height() / 3, 100, pageZoom)};
  DrawTextAtOffsets(text, dc, appZoom, area.TopLeft(), offsets);
}

void DrawSystemContent(const CStaveArray& system, DeviceContext& dc, const CPageDlg& page, uint32_t placement, int32_t left,
                       int32_t top, int32_t right, int32_t bottom, bool sectionEnd) {
  const bool onScreen = !dc.IsPrinting();
  const int32_t appZoom = SaneZoom(StaveRenderers().ApplicationZoom(dc).value_or(100));
  const int32_t pageZoom = onScreen ? SaneZoom(page.zoom) : 100;

  const int32_t startWidth = SystemStartWidth(dc, system, pageZoom);
  PlacesOf(system).nameWidth = Sum(startWidth, MulDiv(Tenths(dc, page.namesIndent * 10), appZoom, 100));
  // The instruments' names stand before the staves, in full on the section's first system and
  // shortened after it.
  const bool names = (system.nameInstruments & 1) != 0;
  const bool shortNames = (system.positionWord & 0xFFFF) != 0;
  if (names && system.hidden == 0) {
    const int32_t nameZoom = dc.IsPrinting() ? 100 : appZoom;
    PlaceWrappedNames(system, dc, nameZoom, shortNames, int64_t{right} - left);
    left = Sum(left, NamesRoom(system, dc, nameZoom, shortNames, int64_t{right} - left));
  }
  const int32_t leftEdge = left;
  left = Sum(left, PlacesOf(system).nameWidth);

  if (system.hidden != 0) {
    MeasureHiddenSystem(system, dc, {left, top, right, bottom}, pageZoom);
    return;
  }
  PlacesOf(system).area = Rect{left, top, right, bottom};
  PlacesOf(system).optionsArea = {};

  const int32_t step = MulDiv(Tenths(dc, 50), pageZoom, 100);
  SystemRoom room;
  room.left = Sum(left, int64_t{system.leftIndents} * step);
  room.right = Sum(right, -int64_t{system.rightIndents} * step);
  room.top = top;
  room.bottom = bottom;
  room.columnWidth = std::max(
      1, MulDiv(Tenths(dc, static_cast<int32_t>(std::min<uint32_t>(page.ColumnWidth(), 100000))), pageZoom, 100));
  LayOutColumns(system, dc, appZoom, sectionEnd, room);
  DrawPictureAndRichText(system, dc, pageZoom);

  const uint32_t flags = (names ? CInstrument::kDrawName : 0u) | (system.printTuning != 0 ? CInstrument::kDrawTuning : 0u) |
                         (shortNames ? CInstrument::kShortName : 0u);
  // What the lines and the lines closing them draw near the system's start, which its first bar
  // number keeps clear of.
  const int64_t numberReach =
      Sum(room.left, MulDiv(MulDiv(kBarNumberReachTenths, dc.LogPixelsX(), 254), pageZoom, 100));
  InkBoxes nearStart(dc, [numberReach](InkSource source, const Rect& box) {
    return box.left < numberReach && source != InkSource::kStaffLine && source != InkSource::kBarLine;
  });
  const std::vector<DrawnLine> drawnLines = DrawLines(system, dc, room, placement, flags, pageZoom);
  // Staves that laid out their own columns end their lines where their music ends in a
  // section's last system; the lines that close the system stand there with them.
  const int32_t linesRight = !room.sharedColumns && sectionEnd ? StavesLinesRight(system, room.right) : room.linesRight;
  {
    GraphicUtil g(dc, pageZoom);
    const InkSourceScope ink(dc, InkSource::kSystemLine);
    DrawClosingLines(system, g, page, startWidth, leftEdge, linesRight, drawnLines, sectionEnd);
  }
  if (const CClef* firstStave = FirstShownStave(system)) {
    DrawFirstBarNumber(system, dc, *firstStave, Sum(room.left, -int64_t{PlacesOf(system).nameWidth}), nearStart.Boxes());
  }
  DrawSystemCaption(system, dc, appZoom, pageZoom);
}

}  // namespace

int32_t SystemStartWidth(DeviceContext& dc, const CStaveArray& system, int32_t zoom) {
  const CNotationFont fallback;
  const CNotationFont* font = &fallback;
  for (const auto& line : system.lines.items()) {
    if (line != nullptr && line->definition != nullptr) {
      font = &line->definition->notationFont;
      break;
    }
  }
  FontSpec spec;
  spec.lfHeight = font->ScaledHeight(dc.LogPixelsY(), SaneZoom(zoom));
  if (spec.lfHeight == 0 || font->face.empty()) return 0;
  spec.lfWeight = font->logFont.lfWeight;
  spec.lfCharSet = font->logFont.lfCharSet;
  spec.lfFaceName = font->face;
  const FontSpec previous = dc.SelectFont(spec);
  const int64_t clef = dc.GetCharWidth(33);
  const int64_t space = dc.GetCharWidth(32);
  dc.SelectFont(previous);
  // The signature as the staves draw it: a transposing instrument's moved by its transposition.
  uint32_t drawn = system.key.alterations;
  for (const auto& line : system.lines.items()) {
    if (line == nullptr || line->definition == nullptr) continue;
    drawn = std::max(drawn, KeyAsDrawn(LineKey(system, *line->definition)).alterations);
  }
  const int64_t alterations = std::min<uint32_t>(drawn, 7);
  return ScaleTruncated(2 * clef + (alterations + 1) * space, 1, 1);
}

void DrawSystem(const CStaveArray& system, DeviceContext& dc, const CPageDlg& page, uint32_t placement, int32_t left,
                int32_t top, int32_t right, int32_t bottom, bool sectionEnd, StaveInkTops* staves) {
  if (right < 0) return;
  const InkSourceScope ink(dc, InkSource::kOther);
  DrawContext* context = DrawContextOf(dc);
  StaveInkTops* const outer = context != nullptr ? std::exchange(context->staveInkTops, staves) : nullptr;
  const int saved = dc.SaveDC();
  try {
    DrawSystemContent(system, dc, page, placement, left, top, right, bottom, sectionEnd);
  } catch (const std::exception&) {
    Prompts().ShowMessage(kSystemDrawingError, MessageKind::kError);
  }
  dc.RestoreDC(saved);
  if (context != nullptr) context->staveInkTops = outer;
}

void PrepareSystemVoices(const CStaveArray& system, const CSystemArray& section) {
  CarryRunningSpans(system, section);
  CarryMeterChanges(system, section);
  for (const auto& line : system.lines.items()) {
    if (line == nullptr) continue;
    // Every stave of the line draws the line's voices.
    for (size_t v = 0; v < 2; ++v) {
      std::vector<uint8_t> groups = line->Voice(v).BeamGroups(section.numerator, section.denominator);
      for (const auto& stave : line->staves.items()) {
        if (stave != nullptr) PlacesOf(*stave).beamGroups[v] = groups;
      }
    }
  }
}

}  // namespace vornel
