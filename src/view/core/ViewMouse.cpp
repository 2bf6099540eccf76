// The score view's mouse: a click places the cursor (and makes the system under it active),
// a drag draws a rubber band that becomes the selection, or moves the meta-event it starts on
// (one undo step), Shift + click extends the selection from the cursor, a double click edits
// what lies under it, the right button opens the selection menu or the score menu, and the
// meta-event under the pointer is framed.

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

#include "document/CPageDlg.h"
#include "model/instrument/CClef.h"
#include "model/instrument/CInstrument.h"
#include "model/events/CMetaEvent.h"
#include "model/voice/nChord.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "platform/commands/CommandCatalogue.h"
#include "platform/draw/MulDiv.h"
#include "view/FramePanes.h"
#include "view/core/CBriotabView.h"
#include "view/entry/NoteEntry.h"
#include "view/core/PageEditing.h"
#include "view/core/ViewIds.h"
#include "view/render/pages/SectionPages.h"

namespace vornel::view {

namespace {

struct StaffSpot {
  int system;
  int line;
  int stave;
};

// The selection reaches this far above and below the active line.
constexpr int32_t kSelectionMargin = 12;

bool Intersects(const Rect& a, const Rect& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

Rect Normalized(Point a, Point b) {
  Rect r{a.x, a.y, b.x, b.y};
  r.Normalize();
  return r;
}

// The resolution the section's active system was last drawn at when drawn smaller to fit its
// page; 0 when drawn at the screen's own.
int32_t ReducedDpiOfActiveSystem(const DrawnLayout& layout, const CSystemArray* section) {
  if (section == nullptr || section->activeSystem < 0 ||
      static_cast<size_t>(section->activeSystem) >= section->systems.size()) {
    return 0;
  }
  const CStaveArray* system = section->systems.at(static_cast<size_t>(section->activeSystem));
  return system != nullptr ? layout.LastPlaces(*system).reducedDpiY : 0;
}

// The system, line and stave under a point (logical) of a page, without changing what is active;
// nothing when no stave of the page's systems is there.
std::optional<StaffSpot> StaffAt(const CSystemArray& section, int pageIndex, Point point, const DrawnLayout& layout) {
  if (!layout.LastPlaces(section).pageRect.Contains(point)) return std::nullopt;
  const size_t page = static_cast<size_t>(std::max(pageIndex, 0));
  const size_t first = section.FirstSystemOfPage(page);
  const size_t count = section.SystemsOnPage(page);
  for (size_t s = first; s < section.systems.size() && s - first < count; ++s) {
    const CStaveArray* system = section.systems.at(s);
    if (system == nullptr || system->hidden != 0) continue;
    const int line = system->LineAt(point.x, point.y, layout);
    if (line < 0) continue;
    const int stave = system->lines.at(static_cast<size_t>(line))->StaveAt(point.x, point.y, layout);
    if (stave < 0) return std::nullopt;
    return StaffSpot{static_cast<int>(s), line, stave};
  }
  return std::nullopt;
}

}  // namespace

void CBriotabView::OnLButtonDown(const MouseEvent& event) {
  // The press while a legato's band is drawn neither moves the cursor nor starts a selection:
  // the band ends where the button is let go.
  if (legatoBand_) return;
  if ((event.modifiers & kShiftKey) != 0) entry_->ShiftUsed();
  doc_.SwitchOffProportionalSpacing();
  CSystemArray* section = ActiveSection();
  if (section == nullptr) return;
  const Point point = ClientToLogical(event.point);
  try {
    Panes().SetStatusText(kInstrumentSlot, section->GetActiveInstrumentNameText());
  } catch (const std::out_of_range&) {
    // No active instrument to name.
  }
  const std::optional<Point> cursorBefore = CursorPoint();

  if (!IsPlaying()) {
    const size_t page = static_cast<size_t>(std::max(state_.pageIndex, 0));
    HitTestSystem(*section, section->FirstSystemOfPage(page), section->SystemsOnPage(page), point, layout_);
    UpdateCaret();
  }
  if (!state_.selection.IsEmpty()) {
    InvalidateLogical(state_.selection, 4);
    state_.selection = {};
  }
  // A caret left on a page the window has scrolled away from stays there unless a stave of the
  // page shown was hit.
  if (ActiveSystemShown() && PlaceCursorAtPoint(*section, state_.pageIndex, point, layout_)) Window().Invalidate();

  state_.shiftOnButtonDown = (event.modifiers & kShiftKey) != 0;
  if (state_.shiftOnButtonDown && cursorBefore) {
    state_.selection = Normalized(*cursorBefore, point);
    bandSystem_ = CaretSystem();
    DrawSelection(true);
  }
  if (state_.doubleClicked) {
    DrawSelection(false);
    state_.doubleClicked = false;
    return;
  }
  // On a meta-event of the line the press drags the event instead of a band.
  if (!state_.shiftOnButtonDown && !IsPlaying()) {
    if (const std::optional<MetaEventSpot> spot = MetaEventAt(point)) {
      dragged_ = spot;
      dragStart_ = point;
      dragEnd_ = point;
      Window().CaptureMouse();
      return;
    }
  }
  StartBandAt(point);
}

std::optional<CBriotabView::MetaEventSpot> CBriotabView::MetaEventAt(Point logical) const {
  CInstrument* line = ActiveLine();
  const CClef* stave = ActiveStave();
  if (line == nullptr) return std::nullopt;
  const int view = stave == nullptr || stave->IsTablature() ? EventLocation::kTablature : EventLocation::kNotation;
  const nChordArray& voice = line->GetSelectedVoice();
  for (size_t c = 0; c < voice.size(); ++c) {
    const nChord* chord = voice.at(c);
    if (chord == nullptr) continue;
    for (size_t m = 0; m < chord->metaEvents.size(); ++m) {
      const CMetaEvent* event = chord->metaEvents[m];
      if (event == nullptr) continue;
      Rect rect = layout_.DrawnRect(*event, view);
      rect.Normalize();
      if (!rect.IsEmpty() && rect.Contains(logical)) return MetaEventSpot{c, m, view, rect};
    }
  }
  return std::nullopt;
}

std::optional<Rect> CBriotabView::HoveredMetaEvent() const {
  if (!hovered_) return std::nullopt;
  return hovered_->rect;
}

std::optional<Rect> CBriotabView::DraggedMetaEvent() const {
  if (!dragged_) return std::nullopt;
  Rect moved = dragged_->rect;
  moved.Offset(dragEnd_.x - dragStart_.x, dragEnd_.y - dragStart_.y);
  return moved;
}

void CBriotabView::HoverAt(Point logical) {
  std::optional<MetaEventSpot> spot = banding_ || dragged_ || IsPlaying() ? std::nullopt : MetaEventAt(logical);
  hoverPoint_ = logical;
  if (spot == hovered_) return;
  if (hovered_) InvalidateLogical(hovered_->rect, 3);
  hovered_ = spot;
  if (hovered_) InvalidateLogical(hovered_->rect, 3);
}

void CBriotabView::FinishEventDrag(Point logical) {
  const MetaEventSpot spot = *dragged_;
  if (const std::optional<Rect> outline = DraggedMetaEvent()) InvalidateLogical(*outline, 2);
  dragged_.reset();
  const Point drop{spot.rect.left + logical.x - dragStart_.x, spot.rect.top + logical.y - dragStart_.y};
  if (logical == dragStart_) return;
  CInstrument* line = ActiveLine();
  if (line == nullptr) return;
  nChordArray& voice = line->GetSelectedVoice();
  if (spot.chord >= voice.size() || voice.at(spot.chord) == nullptr) return;
  nChord& chord = *voice.at(spot.chord);
  if (spot.event >= chord.metaEvents.size() || chord.metaEvents[spot.event] == nullptr) return;
  CMetaEvent& event = *chord.metaEvents[spot.event];
  // The offset grows by the distance moved at the page's zoom, measured at the resolution the
  // system is drawn at (lower for a system drawn smaller to fit its page); one undo step puts
  // it back.
  Size dpi = Window().Resolution();
  if (const int32_t reduced = ReducedDpiOfActiveSystem(layout_, ActiveSection()); reduced > 0 && dpi.cy > 0) {
    dpi = {std::max(MulDiv(dpi.cx, reduced, dpi.cy), 1), reduced};
  }
  doc_.SaveSnapshot();
  if (!event.location.Move(spot.view, layout_.DrawnRect(event, spot.view), drop, dpi.cx, dpi.cy,
                           doc_.settings.pageSettings.zoom)) {
    doc_.undoStack.PopFront();
    return;
  }
  hovered_.reset();
  doc_.NotifyChanged(kHintRepaintAll);
}

void CBriotabView::StartBandAt(Point logical) {
  banding_ = true;
  bandStart_ = logical;
  bandEnd_ = logical;
  Window().CaptureMouse();
}

void CBriotabView::OnMouseMove(const MouseEvent& event) {
  OnPointerMoved(event.point);
  if (dragged_) {
    if (const std::optional<Rect> before = DraggedMetaEvent()) InvalidateLogical(*before, 2);
    dragEnd_ = ClientToLogical(event.point);
    if (const std::optional<Rect> after = DraggedMetaEvent()) InvalidateLogical(*after, 2);
    return;
  }
  HoverAt(ClientToLogical(event.point));
  if (!banding_) return;
  const std::optional<Rect> before = Band();
  bandEnd_ = ClientToLogical(event.point);
  if (before) InvalidateLogical(*before, 2);
  if (const std::optional<Rect> after = Band()) InvalidateLogical(*after, 2);
}

void CBriotabView::OnLButtonUp(const MouseEvent& event) {
  Window().ReleaseMouse();
  if (legatoBand_) {
    bandEnd_ = ClientToLogical(event.point);
    if (const std::optional<Rect> band = Band()) InvalidateLogical(*band, 2);
    banding_ = false;
    legatoBand_ = false;
    // The band as drawn from the caret, not normalised: leftwards it is refused with a beep.
    const CBriotabDoc::ActionName name(doc_, "Dynamic legato");
    commands_.Execute(
        CommandEvent{cmd::kDynamicLegato, bandEnd_.x - bandStart_.x, std::to_string(bandEnd_.y - bandStart_.y)});
    return;
  }
  if (dragged_) FinishEventDrag(ClientToLogical(event.point));
  if (banding_) {
    bandEnd_ = ClientToLogical(event.point);
    FinishBand(!state_.doubleClicked && !(bandEnd_ == bandStart_));
  }
  // The release that ends a double click: the next press starts a band again.
  state_.doubleClicked = false;
}

void CBriotabView::FinishBand(bool drawn) {
  if (const std::optional<Rect> band = Band()) InvalidateLogical(*band, 2);
  banding_ = false;
  if (drawn) {
    const Rect band = Normalized(bandStart_, bandEnd_);
    if (Intersects(band, LineRect())) {
      InvalidateLogical(state_.selection, 4);
      state_.selection = band;
      bandSystem_ = CaretSystem();
      DrawSelection(true);
    }
    return;
  }
  DrawSelection(false);
  state_.doubleClicked = false;
}

bool CBriotabView::StartLegatoBand() {
  const std::optional<Point> caret = CursorPoint();
  if (!caret) return false;
  CancelLegatoBand();
  dragged_.reset();
  Window().TakeFocus();
  Window().MovePointer(LogicalToClient(*caret));
  StartBandAt(*caret);
  legatoBand_ = true;
  return true;
}

bool CBriotabView::CancelLegatoBand() {
  if (!legatoBand_) return false;
  if (const std::optional<Rect> band = Band()) InvalidateLogical(*band, 2);
  banding_ = false;
  legatoBand_ = false;
  Window().ReleaseMouse();
  return true;
}

std::optional<Rect> CBriotabView::Band() const {
  if (!banding_) return std::nullopt;
  return Normalized(bandStart_, bandEnd_);
}

void CBriotabView::OnLButtonDblClk(const MouseEvent& event) {
  state_.doubleClicked = true;
  // The press before the double click started a band or took a meta-event: it goes.
  if (banding_) {
    if (const std::optional<Rect> band = Band()) InvalidateLogical(*band, 2);
    banding_ = false;
  }
  if (dragged_) {
    if (const std::optional<Rect> outline = DraggedMetaEvent()) InvalidateLogical(*outline, 2);
    dragged_.reset();
  }
  if (ActiveSection() == nullptr) return;
  const Point point = ClientToLogical(event.point);
  if (!EditObjectAt(doc_, state_.pageIndex, point, layout_) && !EditTrackTextAt(doc_, point, layout_)) {
    const Size client = Window().ClientSize();
    ScrollTo({point.x - client.cx / 2, point.y - client.cy / 2});
  }
  Window().Invalidate();
}

void CBriotabView::OnContextMenu(Point client) {
  const Point point = ClientToLogical(client);
  int menu = 0;
  CSystemArray* section = ActiveSection();
  if (!state_.selection.IsEmpty() && state_.selection.Contains(point)) {
    menu = kSelectionMenu;
  } else if (section != nullptr && section->activeSystem >= 0 &&
             static_cast<size_t>(section->activeSystem) < section->systems.size()) {
    const CStaveArray* system = section->systems.at(static_cast<size_t>(section->activeSystem));
    if (system != nullptr && layout_.SystemArea(*system).Contains(point)) menu = kScoreMenu;
  }
  if (menu != 0) {
    Window().ShowContextMenu(menu, ContextMenu(menu), client);
    return;
  }
  if (section == nullptr || IsPlaying()) return;
  if (const std::optional<StaffSpot> spot = StaffAt(*section, state_.pageIndex, point, layout_)) {
    PopupMenuAtStaff(point, spot->system, spot->line, spot->stave);
  }
}

void CBriotabView::PopupMenuAtStaff(Point logical, int system, int line, int stave) {
  CSystemArray* section = ActiveSection();
  if (section == nullptr) return;
  if (system >= 0 && static_cast<size_t>(system) < section->systems.size()) {
    section->activeSystem = system;
    CStaveArray& activeSystem = *section->systems.at(static_cast<size_t>(system));
    if (line >= 0 && static_cast<size_t>(line) < activeSystem.lines.size()) {
      activeSystem.activeInstrument = line;
      CInstrument& activeLine = *activeSystem.lines.at(static_cast<size_t>(line));
      if (stave >= 0 && static_cast<size_t>(stave) < activeLine.staves.size()) activeLine.activeStave = stave;
    }
    UpdateCaret();
    Window().Invalidate();
  }
  Window().ShowToolbarMenu(LogicalToClient(logical));
}

namespace {

// The column whose drawn place is the last at or left of `x` (the even grid for a line the
// drawing did not place): a selection's edges and a column's fraction count from there.
int64_t ColumnAtOrLeftOf(const DrawnLayout& layout, const CClef& stave, int32_t voiceIndex, const nChordArray& voice,
                         int64_t x) {
  const int64_t nearest = layout.ColumnAt(stave, voiceIndex, voice, x);
  const StaveFrame& frame = layout.FrameOf(stave);
  if (nearest < 0) return voice.empty() || frame.columnWidth <= 0 ? 0 : (x - frame.area.left) / frame.columnWidth;
  return nearest > 0 && layout.ColumnX(stave, voiceIndex, voice, nearest) > x ? nearest - 1 : nearest;
}

}  // namespace

Rect CBriotabView::GetSelectionRect() {
  // A band left on another system than the caret's selects nothing there.
  DropBandLeftBehind();
  const Rect line = LineRect();
  const CClef* stave = ActiveStave();
  const int64_t w = stave != nullptr ? layout_.FrameOf(*stave).columnWidth : 0;
  const Rect& selection = state_.selection;
  // A band this view snapped on the active line stands as it was drawn, over the columns it
  // was drawn over; cut at the line's end it may be narrower than half a column.
  if (w > 0 && !selection.IsEmpty() && selection == snappedSelection_ &&
      selection.top == line.top - kSelectionMargin && selection.bottom == line.bottom + kSelectionMargin) {
    return selection;
  }
  if (w <= 0 || selection.Width() < w / 2) {
    state_.selection = {};
    return {};
  }
  // The column boundary nearest the left edge (halves going right) less a third of a
  // column; the start of the column holding the right edge plus a third. Columns stand where
  // the drawing put them (the even grid for a line never drawn); an edge stops short of half
  // way to the next column out, so that the band encloses the places of its columns alone.
  CInstrument* active = ActiveLine();
  const int32_t voiceIndex = active->selectedVoice != 0 ? 1 : 0;
  const nChordArray& voice = active->GetSelectedVoice();
  const auto columnX = [&](int64_t column) { return layout_.ColumnX(*stave, voiceIndex, voice, column); };
  const auto columnAt = [&](int64_t x) { return ColumnAtOrLeftOf(layout_, *stave, voiceIndex, voice, x); };
  int64_t first = columnAt(selection.left);
  if (2 * (selection.left - columnX(first)) >= columnX(first + 1) - columnX(first)) ++first;
  const int64_t last = columnAt(selection.right);
  const int64_t before = first > 0 ? (columnX(first) - columnX(first - 1)) / 2 : w / 3;
  const int64_t after = (columnX(last + 1) - columnX(last) - 1) / 2;
  const int64_t left = columnX(first) - std::clamp<int64_t>(before, 0, w / 3);
  const int64_t right = columnX(last) + std::clamp<int64_t>(after, 0, w / 3);
  const int32_t l = static_cast<int32_t>(std::clamp<int64_t>(std::max<int64_t>(left, line.left), INT32_MIN, INT32_MAX));
  const int32_t r = static_cast<int32_t>(std::clamp<int64_t>(std::min<int64_t>(right, line.right), INT32_MIN, INT32_MAX));
  if (r <= l || !Intersects({l, selection.top, r, selection.bottom}, line)) return {};
  snappedSelection_ = {l, line.top - kSelectionMargin, r, line.bottom + kSelectionMargin};
  return snappedSelection_;
}

double CBriotabView::ColumnOfX(int32_t x) const {
  const CClef* stave = ActiveStave();
  CInstrument* active = ActiveLine();
  if (stave == nullptr || active == nullptr || layout_.FrameOf(*stave).columnWidth <= 0) return 0;
  const int32_t voiceIndex = active->selectedVoice != 0 ? 1 : 0;
  const nChordArray& voice = active->GetSelectedVoice();
  const int64_t column = ColumnAtOrLeftOf(layout_, *stave, voiceIndex, voice, x);
  const int64_t from = layout_.ColumnX(*stave, voiceIndex, voice, column);
  const int64_t width = layout_.ColumnX(*stave, voiceIndex, voice, column + 1) - from;
  return static_cast<double>(column) + (width > 0 ? static_cast<double>(x - from) / static_cast<double>(width) : 0.0);
}

int32_t CBriotabView::XOfColumn(double column) const {
  const CClef* stave = ActiveStave();
  CInstrument* active = ActiveLine();
  if (stave == nullptr || active == nullptr || !std::isfinite(column)) return LineRect().left;
  const int32_t voiceIndex = active->selectedVoice != 0 ? 1 : 0;
  const nChordArray& voice = active->GetSelectedVoice();
  const double whole = std::clamp(std::floor(column), 0.0, double{INT32_MAX});
  const auto c = static_cast<int64_t>(whole);
  const int64_t from = layout_.ColumnX(*stave, voiceIndex, voice, c);
  const int64_t to = layout_.ColumnX(*stave, voiceIndex, voice, c + 1);
  const double x = static_cast<double>(from) + (column - whole) * static_cast<double>(to - from);
  return static_cast<int32_t>(std::clamp<double>(std::round(x), INT32_MIN, INT32_MAX));
}

void CBriotabView::DrawSelection(bool recompute) {
  if (state_.playing || printing_) return;
  InvalidateLogical(state_.selection, 4);
  if (recompute) {
    state_.selection = GetSelectionRect();
    InvalidateLogical(state_.selection, 4);
  }
}

void CBriotabView::ClearSelection() {
  InvalidateLogical(state_.selection, 4);
  state_.selection = {};
  bandSystem_ = nullptr;
}

const CStaveArray* CBriotabView::CaretSystem() const {
  const CSystemArray* section = ActiveSection();
  if (section == nullptr || section->activeSystem < 0 || static_cast<size_t>(section->activeSystem) >= section->systems.size()) {
    return nullptr;
  }
  return section->systems.at(static_cast<size_t>(section->activeSystem));
}

void CBriotabView::DropBandLeftBehind() {
  if (state_.selection.IsEmpty()) {
    bandSystem_ = nullptr;
    return;
  }
  // A band put there without being drawn (a command's) is the caret's system's.
  const CStaveArray* caret = CaretSystem();
  if (bandSystem_ == nullptr) {
    bandSystem_ = caret;
  } else if (bandSystem_ != caret) {
    ClearSelection();
  }
}

}  // namespace vornel::view
