// The score view's life, its page, its drawing and overlays, the caret, the zoom, the wheel,
// the tip and the document's hints.

#include "view/core/CBriotabView.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "document/CPageDlg.h"
#include "midi/play/MidiOutStream.h"
#include "model/instrument/CClef.h"
#include "model/instrument/CInstrument.h"
#include "model/Scaling.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/undo/CUndoSectionArray.h"
#include "model/undo/SystemsSnapshot.h"
#include "model/events/MetaEventEditor.h"
#include "model/voice/nChord.h"
#include "platform/UserPrompts.h"
#include "platform/draw/MulDiv.h"
#include "platform/draw/PageArithmetic.h"
#include "platform/draw/RecordingDevice.h"
#include "platform/draw/TextFaces.h"
#include "platform/text/FormatText.h"
#include "view/FramePanes.h"
#include "view/commands/ScoreCommandSupport.h"
#include "view/core/MarkedBars.h"
#include "view/core/ViewIds.h"
#include "view/entry/NoteEntry.h"
#include "view/draw/FontDrawing.h"
#include "view/render/metaevents/MetaEventDispatch.h"
#include "view/render/pages/ClefRecords.h"
#include "view/render/pages/DocumentPages.h"
#include "view/render/pages/PageFitting.h"
#include "view/render/pages/StoredRichTexts.h"
#include "view/render/pages/TrackTextDrawing.h"

namespace vornel::view {

namespace {

// The message of a command that met an index outside its list.
constexpr const char* kImproperArgument = "Encountered an improper argument.";
// Room around the page for scrolling.
constexpr int32_t kScrollMargin = 100;
// The caret of the second voice, told apart from the first voice's blue and green.
constexpr COLORREF kSecondVoiceCaretColour = RGB(200, 0, 160);
// How much a hint's area grows around its system: left, up, right, down.
constexpr int32_t kHintGrowLeft = 50;
constexpr int32_t kHintGrowUp = 170;
constexpr int32_t kHintGrowRight = 100;
constexpr int32_t kHintGrowDown = 150;
// The zoom steps of Ctrl + wheel.
constexpr int32_t kWheelZoomStep = 10;
constexpr int32_t kWheelZoomMin = 40;
constexpr int32_t kWheelZoomMax = 500;
constexpr int kWheelLines = 3;
// The document font of tips.
constexpr size_t kTipFont = 14;

Rect Intersection(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.IsEmpty()) return {};
  return r;
}

dfLogFont TipFont(const CPageDlg& page) {
  // A font list too short for the tip's entry gives the default font.
  if (page.fonts.size() > kTipFont) return page.DocumentFont(kTipFont);
  return dfLogFont{};
}

}  // namespace

namespace {
// The view that follows the hyperlinks the model activates: the one activated last.
const CBriotabView* g_linkFollower = nullptr;
}  // namespace

CBriotabView::CBriotabView(CBriotabDoc& doc, ViewWindow& window, ViewServices services)
    : MSJSuperView(window), doc_(doc), services_(std::move(services)), entry_(std::make_unique<NoteEntry>(*this)) {
  AddCommands();
  entry_->AddCommands(commands_);
  // Whatever a command throws is reported by the table; the active section is put back as it
  // was before the command.
  commands_.SetGuard([this](const CommandEvent&, const std::function<void()>& run) {
    const int32_t section = doc_.sections.activeSection;
    try {
      run();
    } catch (...) {
      if (doc_.sections.activeSection != section) {
        doc_.sections.activeSection = section;
        Window().Invalidate();
      }
      try {
        throw;
      } catch (const std::out_of_range&) {
        throw std::runtime_error(kImproperArgument);
      } catch (const std::invalid_argument&) {
        throw std::runtime_error(kImproperArgument);
      }
    }
  });
}

CBriotabView::~CBriotabView() {
  // The links the model activates no longer come here.
  if (g_linkFollower == this) {
    SetHyperlinkFollower({});
    g_linkFollower = nullptr;
  }
  OnDestroy();
  if (observing_) doc_.RemoveObserver(this);
}

// ---------------------------------------------------------------------------------------------
// Life

void CBriotabView::OnInitialUpdate() {
  FollowLinks();
  if (player_ == nullptr) {
    player_ = std::make_unique<MidiOutStream>(services_.playerOwner, services_.playerOutput, services_.playerClock);
  }
  UpdateScrollSizes();
  if (!observing_) {
    doc_.AddObserver(this);
    observing_ = true;
  }
  state_.scrollToCursorPending = true;
  state_.caretStaveKind = 0;
}

void CBriotabView::OnActivateView() {
  FollowLinks();
  UpdatePageMetrics();
  ClearSelection();
  sectionsListed_ = false;
  if (!doc_.sections.empty()) doc_.UpdateSectionList();
}

void CBriotabView::FollowLinks() {
  SetHyperlinkFollower([this](const CMetaEvent& event) { RunGuarded([&] { FollowHyperlink(*this, event); }); });
  g_linkFollower = this;
}

void CBriotabView::OnSetFocus() {
  state_.caretShown = true;
  state_.caretStaveKind = 1;
  UpdateCaret();
}

void CBriotabView::OnKillFocus() {
  TakeDownTip();
  state_.caretShown = false;
  if (caret_ != CaretKind::kNone) {
    InvalidateLogical(caretRect_, 2);
    caret_ = CaretKind::kNone;
  }
}

void CBriotabView::OnDestroy() {
  if (player_ != nullptr) {
    player_->DetachOwner();
    if (player_->IsPlaying()) player_->Stop();
  }
  state_.playing = false;
  CloseEcho();
  Window().StopTimer(kEchoTimer);
  Window().StopTimer(kTipTimer);
  Window().StopTimer(kPanTimer);
}

// ---------------------------------------------------------------------------------------------
// The page

Size CBriotabView::UpdatePageMetrics() {
  CPageDlg& page = doc_.settings.pageSettings;
  const Size client = Window().ClientSize();
  const Size dpi = Window().Resolution();
  layout_.Places(page).viewClientRect = {0, 0, client.cx, client.cy};
  const int32_t zoom = SaneZoom(page.zoom);
  const Size paper = page.PaperSizeTenths();
  int32_t width = MulDiv(MulDiv(paper.cx, zoom, 100), dpi.cx, 254);
  int32_t height = MulDiv(MulDiv(paper.cy, zoom, 100), dpi.cx, 254);
  if (doc_.settings.linearMode != 0 && !doc_.sections.empty()) {
    width = MulDiv(MulDiv(doc_.GetLinearPageWidth(), zoom, 100), dpi.cx, 254);
    height = client.cy;
  }
  RecordScreenDpi(page, dpi);
  FollowZoomWithSelection(zoom);
  state_.pageRect = {0, 0, width, height};
  layout_.Places(page).pageRect = state_.pageRect;
  return {width, height};
}

// The selection is kept in pixels of the page as drawn: at another zoom it is taken as the
// columns of the active line it covers, and once the page is laid out at that zoom it is put
// on those columns again.
void CBriotabView::FollowZoomWithSelection(int32_t zoom) {
  if (selectionZoom_ != 0 && zoom != selectionZoom_ && !state_.selection.IsEmpty() && !selectionColumns_) {
    const CClef* stave = ActiveStave();
    if (stave != nullptr && layout_.FrameOf(*stave).columnWidth > 0) {
      selectionColumns_ = {ColumnOfX(state_.selection.left), ColumnOfX(state_.selection.right)};
    } else {
      ClearSelection();
    }
  }
  selectionZoom_ = zoom;
}

void CBriotabView::RefitSelection() {
  if (!selectionColumns_) return;
  const auto [first, last] = *std::exchange(selectionColumns_, std::nullopt);
  const CClef* stave = ActiveStave();
  if (stave == nullptr || state_.selection.IsEmpty()) return;
  const Rect line = LineRect();
  state_.selection = {XOfColumn(first), line.top, XOfColumn(last), line.bottom};
  state_.selection = GetSelectionRect();
}

void CBriotabView::UpdateScrollSizes() {
  // Where the window stands on the page shown: it stays there when the pages change size.
  const Point shown = ClientToLogical(Point{0, 0});
  const int32_t origin = PageOrigin();
  const Size page = UpdatePageMetrics();
  // The pages stand one under another, the gap between them as wide as the margin beside them,
  // so that the scroll bar reaches every page the section has, whatever made them.
  const int64_t stride = int64_t{page.cy} + kScrollMargin;
  scrollStride_ = static_cast<int32_t>(std::min<int64_t>(stride, INT32_MAX / 2));
  const int64_t pages = scrollPages_ = ScrollPages();
  SetScrollSizes({page.cx + kScrollMargin, static_cast<int32_t>(std::min<int64_t>(stride * pages, INT32_MAX / 2))},
                 Size{page.cx + kScrollMargin, page.cy + kScrollMargin});
  if (PageOrigin() != origin) ScrollTo(shown);
}

int32_t CBriotabView::ScrollPages() const {
  return doc_.settings.linearMode != 0 ? 1 : std::max(LastPageIndex(), state_.pageIndex) + 1;
}

int32_t CBriotabView::PageOrigin() const {
  if (doc_.settings.linearMode != 0 || state_.pageIndex <= 0) return 0;
  return static_cast<int32_t>(std::min<int64_t>(int64_t{scrollStride_} * state_.pageIndex, INT32_MAX / 2));
}

void CBriotabView::FollowScroll() {
  const CSystemArray* section = ActiveSection();
  if (section == nullptr || section->systems.empty() || doc_.settings.linearMode != 0 || IsPlaying()) return;
  const int64_t stride = std::max<int64_t>(scrollStride_, 1);
  const int64_t middle = int64_t{Window().ScrollPosition().y} + Window().ClientSize().cy / 2;
  ShowPageUnderWindow(static_cast<int>(std::clamp<int64_t>(middle / stride, 0, std::max(LastPageIndex(), 0))));
}

void CBriotabView::ShowPageUnderWindow(int page) {
  if (page == state_.pageIndex) return;
  // The page changes under the window, which stays where it was scrolled to: the logical
  // pixels are the new page's from now on. The caret stays where the player left it.
  ClearSelection();
  state_.pageIndex = page;
  UpdateScrollSizes();
  Window().Invalidate();
  UpdateCaret();
  ComputePlaybackRect();
}

void CBriotabView::OnDraw(DeviceContext& dc) {
  if (doc_.sections.empty()) return;
  // A print draws into a layout of its own: the window's page, its frame and what it hit-tests
  // stay as its last paint left them.
  const LayoutBinding bound(dc.IsPrinting() ? printLayout_ : layout_);
  if (!dc.IsPrinting() && std::exchange(followActiveSystem_, false)) ResetPageIndexToActiveSystem();
  if (!dc.IsPrinting()) DrawNeighbourPages(dc);
  DrawPage(doc_, dc, state_.pageIndex, dc.IsPrinting() ? nullptr : &fitMemory_);
  if (dc.IsPrinting()) return;
  // The page shows first; the pages after it are measured a part at a time, between the
  // user's own events. A drawing that found the section another count of pages has the scroll
  // range follow it then too, outside the paint.
  if (!PagesLaidOut(*ActiveSection()) || ScrollPages() != scrollPages_) Window().StartTimer(kLayoutTimer, kLayoutPeriodMs);
  RefitSelection();
  InvalidateIfSystemsMoved();
  InvalidateIfColumnsMoved();
  drawnPlaces_ = MeasureShownPage();
  SetPanes();
  if (state_.caretShown) UpdateCaret();
  if (state_.scrollToCursorPending) EnsureCursorVisible();
  if (!sectionsListed_) {
    sectionsListed_ = true;
    doc_.UpdateSectionList();
  }
  // The rich texts keep where this paint put them in their stored form.
  StoreDrawnRichTexts(doc_, layout_);
}

// The pages above and below the page shown that reach into the window, drawn where they stand
// in the scrolled area, before the page shown (whose drawing the caret and the hit tests go by).
void CBriotabView::DrawNeighbourPages(DeviceContext& dc) {
  if (doc_.settings.linearMode != 0) return;
  const int64_t stride = scrollStride_;
  const Rect client = LogicalClientRect();
  const Point origin = dc.GetViewportOrg();
  const int last = std::max(LastPageIndex(), 0);
  for (int k = std::max(state_.pageIndex - 2, 0); k <= std::min(state_.pageIndex + 2, last); ++k) {
    if (k == state_.pageIndex) continue;
    const int64_t top = (int64_t{k} - state_.pageIndex) * stride;
    if (top >= client.bottom || top + state_.pageRect.Height() <= client.top) continue;
    dc.SaveDC();
    dc.SetViewportOrg(origin.x, static_cast<int32_t>(std::clamp<int64_t>(origin.y + top, INT32_MIN / 2, INT32_MAX / 2)));
    DrawPage(doc_, dc, k, &fitMemory_);
    dc.RestoreDC();
  }
}

// Every drawing lays the whole page out, but a repaint after a typed note shows only a strip
// of it: when the edit moved systems (a taller system pushes the ones after it down, or the
// page takes one system fewer), the rest of the window still shows them where they were.
void CBriotabView::InvalidateIfSystemsMoved() {
  // The window shows one page of the active section: only its systems can be seen to move,
  // and comparing those alone keeps a key's repaint independent of the section's length.
  std::vector<Rect> placed;
  const CSystemArray* section = ActiveSection();
  const DrawnPage page{doc_.sections.activeSection, state_.pageIndex};
  if (section != nullptr) {
    const size_t count = section->systems.size();
    const size_t first = std::min(section->FirstSystemOfPage(static_cast<size_t>(std::max(page.page, 0))), count);
    const size_t end = std::min(first + section->SystemsOnPage(static_cast<size_t>(std::max(page.page, 0))), count);
    placed.reserve(end - first);
    for (size_t s = first; s < end; ++s) {
      const CStaveArray* system = section->systems.at(s);
      placed.push_back(system != nullptr ? layout_.SystemArea(*system) : Rect{});
    }
  }
  if (placed == drawnSystems_ && page == drawnPage_) return;
  const bool known = drawnPage_.section >= 0;
  drawnSystems_ = std::move(placed);
  drawnPage_ = page;
  if (known) Window().Invalidate();
}

void CBriotabView::LendPage() const {
  const CPageDlg& page = doc_.settings.pageSettings;
  const PagePlaces& own = layout_.LastPlaces(page);
  PagePlaces& active = PlacesOf(page);
  active.viewClientRect = own.viewClientRect;
  active.pageRect = own.pageRect;
}

void CBriotabView::LayOutShownPage() {
  if (doc_.sections.empty()) return;
  const LayoutBinding bound(layout_);
  RecordingDevice like(Window().Resolution().cy, false, PangoTextEngine::Shared());
  like.SetRecording(false);
  like.SetExtent(Window().ClientSize());
  OnPrepareDC(like);
  LendPage();
  DrawPage(doc_, like, state_.pageIndex, &fitMemory_);
}

void CBriotabView::LayOutBeforeInput() {
  const CClef* stave = ActiveStave();
  if (stave == nullptr || layout_.FrameOf(*stave).columnWidth > 0) return;
  // What the paint does first: an edit may have left the active system on another page.
  if (std::exchange(followActiveSystem_, false)) ResetPageIndexToActiveSystem();
  LayOutShownPage();
}

std::vector<SlotPlace> CBriotabView::MeasureShownPage() {
  // A device like the window's: the systems the drawing measured are recalled, not measured
  // again.
  RecordingDevice like(Window().Resolution().cy, false, PangoTextEngine::Shared());
  like.SetRecording(false);
  LendPage();
  return MeasureScreenPage(doc_, like, state_.pageIndex);
}

// A typed note repaints a strip about the caret. When the edit moved the columns of the
// active system (a chord grew wider, the line was spaced anew), the rest of it still shows
// them where they were: the whole system is repainted then.
void CBriotabView::InvalidateIfColumnsMoved() {
  const CSystemArray* section = ActiveSection();
  const CStaveArray* system = nullptr;
  if (section != nullptr && section->activeSystem >= 0 && static_cast<size_t>(section->activeSystem) < section->systems.size()) {
    system = section->systems.at(static_cast<size_t>(section->activeSystem));
  }
  uint64_t digest = 1469598103934665603ull;
  const auto mix = [&digest](uint64_t value) {
    digest ^= value;
    digest *= 1099511628211ull;
  };
  if (system != nullptr) {
    for (const auto& line : system->lines.items()) {
      if (line == nullptr) continue;
      for (const auto& stave : line->staves.items()) {
        if (stave == nullptr) continue;
        const StavePlaces& drawn = layout_.LastPlaces(*stave);
        for (const auto& positions : drawn.voicePositions) {
          mix(positions.size());
          for (const uint32_t x : positions) mix(x);
        }
        for (const auto& places : drawn.gridPlaces) {
          mix(places.size());
          for (const int32_t x : places) mix(static_cast<uint32_t>(x));
        }
        mix(static_cast<uint32_t>(drawn.linesEnd));
      }
    }
  }
  const bool moved = system != nullptr && system == drawnColumnsSystem_ && digest != drawnColumns_;
  drawnColumnsSystem_ = system;
  drawnColumns_ = digest;
  if (moved) InvalidateLogical(layout_.SystemArea(*system), kHintGrowDown);
}

void CBriotabView::SetPanes() {
  const CSystemArray* section = ActiveSection();
  if (section == nullptr) return;
  FramePanes& panes = Panes();
  try {
    panes.SetStatusText(kInstrumentSlot, section->GetActiveInstrumentNameText());
  } catch (const std::out_of_range&) {
    // No active instrument to name.
  }
  panes.SetStatusText(kKeySlot, section->key.GetKeyLabel());
  panes.SetStatusText(kSectionSlot, FormatText("%d [p. %d]", section->index + 1, state_.pageIndex + 1));
  panes.SetStatusText(kTempoSlot, FormatText("%d", section->tempo & 0xFFF));
  panes.SetStatusText(kZoomSlot, FormatText("%d%c", SaneZoom(doc_.settings.pageSettings.zoom), '%'));
  panes.SetStatusText(kAutoForwardSlot, FormatText("%s ", state_.autoAdvance ? "ON" : "OFF"));
  shownNoteValue_ = -1;
  ShowNoteValue();
}

void CBriotabView::ShowNoteValue() {
  static constexpr std::array<const char*, 8> kNames = {"Breve",  "Semibreve",  "Minim",          "Crotchet",
                                                        "Quaver", "Semiquaver", "Demisemiquaver", "Hemidemisemiquaver"};
  // The dot of the chord at the caret, which a note typed there keeps, is named with it.
  const bool dotted = state_.dotState != 0;
  const int value = (state_.noteValue & 7) | (dotted ? 8 : 0);
  if (value == shownNoteValue_) return;
  shownNoteValue_ = value;
  const std::string name = kNames[static_cast<size_t>(value & 7)];
  if (!dotted) {
    Panes().SetStatusText(kNoteValueSlot, name);
    return;
  }
  std::string lower = name;
  lower[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[0])));
  Panes().SetStatusText(kNoteValueSlot, "Dotted " + lower);
}

void CBriotabView::DrawOverlays(DeviceContext& dc) {
  if (dc.IsPrinting()) return;
  // The selection: a solid frame with its handles inside.
  if (!state_.selection.IsEmpty() && !state_.playing) {
    const Rect& s = state_.selection;
    const Pen oldPen = dc.SelectPen(Pen::Create(PS_SOLID, 1, RGB(0, 0, 0)));
    const Brush oldBrush = dc.SelectBrush(Brush::Null());
    dc.Rectangle(s);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
    const int32_t h = 5;
    const int32_t midX = (s.left + s.right) / 2 - h / 2;
    const int32_t midY = (s.top + s.bottom) / 2 - h / 2;
    for (const Point p : {Point{s.left, s.top}, Point{midX, s.top}, Point{s.right - h, s.top}, Point{s.left, midY},
                          Point{s.right - h, midY}, Point{s.left, s.bottom - h}, Point{midX, s.bottom - h},
                          Point{s.right - h, s.bottom - h}}) {
      dc.FillSolidRect({p.x, p.y, p.x + h, p.y + h}, RGB(0, 0, 0));
    }
  }
  // The rubber band being dragged, or the outline of the meta-event being moved.
  for (const std::optional<Rect>& outline : {Band(), DraggedMetaEvent()}) {
    if (!outline) continue;
    const Pen oldPen = dc.SelectPen(Pen::Create(PS_DOT, 1, RGB(0, 0, 0)));
    const Brush oldBrush = dc.SelectBrush(Brush::Null());
    dc.Rectangle(*outline);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
  }
  // The meta-event under the pointer.
  if (hovered_ && !state_.playing) {
    if (CInstrument* line = ActiveLine()) {
      HighlightMetaEventAt(dc, line->GetSelectedVoice(), hovered_->view != EventLocation::kNotation, hoverPoint_,
                           layout_);
    }
  }
  DrawPanMark(dc);
  if (state_.tipShown) {
    dfLogFont font = TipFont(doc_.settings.pageSettings);
    DrawLabelBox(font, state_.tipText, tipPoint_.x, tipPoint_.y, dc);
  }
  // The caret.
  if (caret_ != CaretKind::kNone && state_.caretShown) {
    const Rect& r = caretRect_;
    const COLORREF colour = CaretColour();
    const Pen oldPen = dc.SelectPen(Pen::Create(PS_SOLID, 2, colour));
    const Brush oldBrush = dc.SelectBrush(Brush::Null());
    if (caret_ == CaretKind::kPlayback) {
      dc.FillSolidRect({r.left, r.top, r.left + 3, r.bottom}, colour);
    } else if (caret_ == CaretKind::kStaff || caret_ == CaretKind::kStaffAdvancing) {
      dc.Ellipse(r);
    } else {
      dc.Rectangle(r);
    }
    if (caret_ == CaretKind::kProportionalSpacing) {
      dc.MoveTo(r.left, r.bottom);
      dc.LineTo(r.right, r.top);
    }
    if (caret_ == CaretKind::kTablatureAdvancing || caret_ == CaretKind::kStaffAdvancing) {
      // An arrow on the right: the cursor moves on after a note.
      const int32_t mid = (r.top + r.bottom) / 2;
      const int32_t a = std::max(3, r.Height() / 4);
      dc.SelectBrush(Brush::Solid(colour));
      const Point arrow[] = {{r.right + 1, mid - a}, {r.right + 1 + a, mid}, {r.right + 1, mid + a}};
      dc.Polygon(arrow);
    }
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
  }
}

COLORREF CBriotabView::CaretColour() const {
  switch (caret_) {
    case CaretKind::kProportionalSpacing: return RGB(220, 120, 0);
    case CaretKind::kPlayback: return RGB(210, 0, 0);
    default: break;
  }
  if (caretVoice_ != 0) return kSecondVoiceCaretColour;
  return caret_ == CaretKind::kStaff || caret_ == CaretKind::kStaffAdvancing ? RGB(0, 130, 0) : RGB(0, 0, 200);
}

void CBriotabView::RecreateCaret() {
  CaretKind kind = CaretKind::kNone;
  if (state_.playing) {
    kind = CaretKind::kPlayback;
  } else if (doc_.settings.pageSettings.proportionalSpacing != 0) {
    kind = CaretKind::kProportionalSpacing;
  } else if (state_.caretStaveKind == 1) {
    kind = state_.autoAdvance ? CaretKind::kTablatureAdvancing : CaretKind::kTablature;
  } else {
    kind = state_.autoAdvance ? CaretKind::kStaffAdvancing : CaretKind::kStaff;
  }
  if (kind != caret_) {
    caret_ = kind;
    InvalidateLogical(caretRect_, 8);
  }
}

namespace {

int32_t CaretWidth(const StaveFrame& frame) { return std::max(6, frame.columnWidth * 3 / 5); }

// The caret stands at its column as drawn, which need not be on the grid of column widths, and
// inside its stave: the columns past a voice that reaches the stave's right end (a closing bar
// line drawn there) are counted on from it, and the caret stops at the end.
Point CaretPoint(const DrawnLayout& layout, const CInstrument& line, const CClef& stave) {
  const StaveFrame& frame = layout.FrameOf(stave);
  const int32_t width = CaretWidth(frame);
  Point p = stave.GetCursorPoint(frame);
  const int32_t index = line.selectedVoice != 0 ? 1 : 0;
  const nChordArray& voice = index != 0 ? line.secondVoice : line.firstVoice;
  p.x = ScaleTruncated(int64_t{p.x} + layout.ColumnShift(stave, index, voice, stave.cursorColumn), 1, 1);
  if (frame.area.right - width > frame.area.left) p.x = std::min(p.x, frame.area.right - width);
  return p;
}

}  // namespace

void CBriotabView::UpdateCaret() {
  // The caret left the system a band was drawn on: the band goes.
  DropBandLeftBehind();
  CInstrument* line = ActiveLine();
  CClef* stave = ActiveStave();
  if (line == nullptr || stave == nullptr) return;
  // The line's selected voice follows the stave: its own choice when both voices are shown.
  if (stave->enabledVoices == CClef::kUpperVoice || stave->enabledVoices == CClef::kLowerVoice) {
    line->selectedVoice = stave->enabledVoices & 1;
  }
  Point p = CaretPoint(layout_, *line, *stave);
  p.y += CaretPageShift();
  const int32_t width = CaretWidth(layout_.FrameOf(*stave));
  const int32_t height = std::max(6, layout_.FrameOf(*stave).lineSpacing);
  const Rect rect{p.x, p.y - height / 2, p.x + width, p.y + height / 2};

  if (!state_.playing) {
    // The caret's chord names its bar: the numbers an edit owes that system are given first.
    if (CSystemArray* section = ActiveSection(); section != nullptr && section->activeSystem >= 0) {
      section->NumberOwedBars(static_cast<size_t>(section->activeSystem));
    }
    const nChordArray& voice = line->GetSelectedVoice();
    const nChord* chord = nullptr;
    if (stave->cursorColumn >= 0 && static_cast<size_t>(stave->cursorColumn) < voice.size()) {
      chord = voice.at(static_cast<size_t>(stave->cursorColumn));
    }
    const bool ordinary = chord != nullptr && chord->IsChord() && chord->rhythm != 0;
    if (ordinary) {
      state_.noteValue = static_cast<uint8_t>(nChord::ValueCodeOf(chord->rhythm));
      state_.flagKind = static_cast<uint8_t>(nChord::TupletSelectorOf(chord->rhythm));
    }
    state_.dotState = ordinary && (chord->rhythm & nChord::kDotted) != 0 ? 1 : 0;
    std::string caret = FormatText("%u-%u [%ld]", chord != nullptr ? chord->number : 0u,
                                   chord != nullptr ? chord->position : 0u, static_cast<long>(stave->cursorColumn));
    // On a tablature, the course the caret stands on (counted from the first, the highest).
    if (stave->IsTablature()) caret += FormatText(" course %d", line->RowToString(stave->cursorRow) + 1);
    // The voice a letter typed now goes into.
    caret += FormatText(", voice %d", line->selectedVoice != 0 ? 2 : 1);
    Panes().SetStatusText(kCaretSlot, caret);
    ShowMarkedBarReason();
    Panes().SetStatusText(kAutoForwardSlot, FormatText("%s ", state_.autoAdvance ? "ON" : "OFF"));
    ShowNoteValue();
  }
  state_.caretStaveKind = stave->IsTablature() ? 1 : 0;
  const CaretKind before = caret_;
  const int32_t voiceBefore = std::exchange(caretVoice_, line->selectedVoice != 0 ? 1 : 0);
  RecreateCaret();
  if (rect != caretRect_ || before != caret_ || voiceBefore != caretVoice_) {
    InvalidateLogical(caretRect_, 8);
    caretRect_ = rect;
    InvalidateLogical(caretRect_, 8);
  }
}

void CBriotabView::ShowMarkedBarReason() {
  const CSystemArray* section = ActiveSection();
  const CInstrument* line = ActiveLine();
  const CClef* stave = ActiveStave();
  std::string reason;
  if (section != nullptr && line != nullptr && stave != nullptr && section->activeSystem >= 0 && stave->cursorColumn >= 0) {
    const CStaveArray* system = section->ActiveSystem();
    reason = MarkedBarReasonAt(*section, static_cast<size_t>(section->activeSystem),
                               static_cast<size_t>(std::max(system->activeInstrument, 0)), line->selectedVoice != 0 ? 1 : 0,
                               static_cast<size_t>(stave->cursorColumn));
  }
  // The message slot is shared: only a reason shown here is taken away again.
  if (reason.empty() && !markedBarShown_) return;
  Panes().SetStatusText(kMessageSlot, reason);
  markedBarShown_ = !reason.empty();
}

bool CBriotabView::ContinueLayout(size_t budget, size_t throughPage) {
  RecordingDevice like(Window().Resolution().cy, false, PangoTextEngine::Shared());
  like.SetRecording(false);
  const size_t lastPage = static_cast<size_t>(std::max(LastPageIndex(), 0));
  LendPage();
  const bool done = ContinuePageLayout(doc_, like, budget, throughPage, &fitMemory_);
  // The last page may be another now: the page count the window shows, and the scroll range,
  // follow.
  if (static_cast<size_t>(std::max(LastPageIndex(), 0)) != lastPage) SetPanes();
  if (ScrollPages() != scrollPages_) UpdateScrollSizes();
  return done;
}

void CBriotabView::ForgetChangedClefRecords(int hint) {
  const auto forget = [&] {
    // An edit at the cursor changed the active system alone; anything else may have changed
    // any system.
    if (hint == kHintRepaintSystem || hint == kHintRepaintLine || hint == kHintRepaintStrip ||
        hint == kHintRepaintNumbering || hint == kHintRepaintFromSystem) {
      if (CSystemArray* section = ActiveSection(); section != nullptr && section->activeSystem >= 0) {
        ForgetClefRecordsAfter(*section, static_cast<size_t>(section->activeSystem));
        return;
      }
    }
    for (const auto& section : doc_.sections.items()) {
      if (section != nullptr) ForgetClefRecords(*section);
    }
  };
  // What the window's paints recorded, in its layout, what its measuring between paints (the
  // pages laid out on, a system that may overflow) recorded, in the layout of the thread, and
  // what printing and exporting recorded, in theirs.
  forget();
  {
    const LayoutBinding bound(layout_);
    forget();
  }
  const LayoutBinding bound(printLayout_);
  forget();
}

// ---------------------------------------------------------------------------------------------
// Zoom, wheel and tip

void CBriotabView::SetZoomKeepingPosition(int32_t zoom) {
  CPageDlg& page = doc_.settings.pageSettings;
  const int32_t old = SaneZoom(page.zoom);
  zoom = SaneZoom(zoom);
  const Point scroll = ClientToLogical(Point{0, 0});
  // The page's top left is the origin: the position keeps its place on the page.
  const Point position{MulDiv(scroll.x, zoom, old), MulDiv(scroll.y, zoom, old)};
  page.zoom = zoom;
  UpdateScrollSizes();
  Window().Invalidate();
  UpdateCaret();
  SetPanes();
  ScrollTo(position);
}

void CBriotabView::OnMouseWheel(const MouseEvent& event, int delta) {
  const uint32_t modifiers = event.modifiers & (kShiftKey | kControlKey | kAltKey);
  if (modifiers == kControlKey) {
    const int32_t zoom = SaneZoom(doc_.settings.pageSettings.zoom);
    const int32_t next = std::clamp(zoom + (delta > 0 ? kWheelZoomStep : -kWheelZoomStep), kWheelZoomMin, kWheelZoomMax);
    if (next != zoom) SetZoomKeepingPosition(next);
    return;
  }
  if (modifiers == kShiftKey || delta == 0) return;
  const int direction = delta < 0 ? kDown : kUp;
  ScrollBy(direction, PageStep().cy);
  ScrollBy(direction, kWheelLines * LineStep().cy);
  FollowScroll();
}

void CBriotabView::ShowTip(const std::string& text, Point client, bool longForm) {
  if (text.empty()) return;
  TakeDownTip();
  Point p = ClientToLogical(client);
  p.x += longForm ? -10 : -5;
  p.y += longForm ? 5 : 2;
  dfLogFont font = TipFont(doc_.settings.pageSettings);
  RecordingDevice measuring(Window().Resolution().cy, false, PangoTextEngine::Shared());
  measuring.SetRecording(false);
  const Rect box = DrawLabelBox(font, text, p.x, p.y, measuring);
  state_.tipText = text;
  state_.tipRect = box;
  tipPoint_ = p;
  state_.tipShown = true;
  InvalidateLogical(state_.tipRect, 2);
  Window().StartTimer(kTipTimer, longForm ? 800 : 500);
}

void CBriotabView::TakeDownTip() {
  if (!state_.tipShown) return;
  Window().StopTimer(kTipTimer);
  InvalidateLogical(state_.tipRect, 2);
  state_.tipRect = {};
  state_.tipShown = false;
}

// ---------------------------------------------------------------------------------------------
// The document's hints

void CBriotabView::NoteChangedSystems(int hint, const CStaveArray* system) {
  const CUndoSectionArray& undo = doc_.undoStack;
  const CSystemArray* front = undo.empty() ? nullptr : undo.front();
  // A snapshot of the whole section taken since the last hint: the edit may have changed any
  // system of it.
  const bool wholeTaken = front != nullptr && front->systemsOnly == nullptr &&
                          (undo.pushes != undoPushesSeen_ || front != undoFrontSeen_);
  undoPushesSeen_ = undo.pushes;
  undoFrontSeen_ = front;
  // An edit at the caret changed the system the hint gives, and what it shares with the
  // systems on either side of it; one of systems alone changed those its undo step holds.
  const bool local = hint == kHintRepaintSystem || hint == kHintRepaintLine || hint == kHintRepaintStrip ||
                     hint == kHintRepaintNumbering || hint == kHintRepaintFromSystem;
  const CSystemArray* section = ActiveSection();
  const int at = section != nullptr && system != nullptr ? section->systems.IndexOf(system) : -1;
  if (!local || at < 0 || wholeTaken) {
    fitMemory_.Forget();
    return;
  }
  const size_t edited = static_cast<size_t>(at);
  size_t first = edited > 0 ? edited - 1 : 0;
  size_t end = edited + 2;
  if (front != nullptr && front->systemsOnly != nullptr) {
    const SystemsSnapshot& held = *front->systemsOnly;
    first = std::min(first, held.first);
    end = std::max(end, held.first + held.standing);
  } else if (hint == kHintRepaintFromSystem) {
    // The systems after the one given changed, and no undo step says which.
    fitMemory_.Forget();
    return;
  }
  fitMemory_.SystemsChanged(*section, first, end);
}

void CBriotabView::OnUpdate(const CBriotabDoc&, int hint, const CStaveArray* system) {
  ForgetChangedClefRecords(hint);
  NoteChangedSystems(hint, system);
  if (hint == kHintSectionChanged && system == nullptr) {
    StopPlaying();
    state_.pageIndex = 0;
    ClearSelection();
    ScrollTo({0, 0});
    Window().Invalidate();
  }
  if (hint == kHintNothing) return;
  followActiveSystem_ = true;
  // The room systems take may have changed: the next drawing works out again how many fit,
  // from the page of the first system changed when the hint gives it.
  if (hint == kHintRepaintFromSystem) {
    if (CSystemArray* section = ActiveSection(); section != nullptr) {
      const int at = system != nullptr ? section->systems.IndexOf(system) : -1;
      ForgetPagesFrom(*section, at >= 0 ? static_cast<size_t>(at) : 0);
    }
    hint = kHintRepaintAll;
  } else if (hint <= kHintRepaintAll || hint == kHintSectionChanged) {
    for (const auto& section : doc_.sections.items()) {
      if (section != nullptr) section->pageStarts.clear();
    }
  }
  UpdateScrollSizes();
  if (hint == kHintRepaintNumbering) {
    Window().Invalidate();
    return;
  }
  if (hint <= kHintRepaintAll) {
    Window().Invalidate();
    Window().TakeFocus();
    OnSetFocus();
    return;
  }
  if (system == nullptr) return;
  // An edit that changes what a system of the page takes moves the systems after it (or the
  // page holds another number of them): the whole window is repainted in one paint, measured
  // now as the drawing will measure it.
  if (!drawnPlaces_.empty()) {
    const std::vector<SlotPlace> now = MeasureShownPage();
    if (!now.empty() && now != drawnPlaces_) {
      Window().Invalidate();
      return;
    }
  }
  const CPageDlg& page = doc_.settings.pageSettings;
  const int32_t dpi = std::max(Window().Resolution().cx, 1);
  const int32_t spacing = static_cast<int32_t>(std::min<uint32_t>(page.cursorWidth, 100000));
  const int32_t pad = MulDiv(7 * MulDiv(spacing / 7, 254, dpi), SaneZoom(page.zoom), 100);
  Rect area = layout_.SystemArea(*system);
  if (hint == kHintRepaintLine || hint == kHintRepaintStrip) {
    const Rect line = LineRect();
    const std::optional<Point> cursor = CursorPoint();
    const int32_t x = cursor ? cursor->x : line.left;
    area = {x - pad, line.top, x + pad, line.bottom};
  }
  area = LogicalToClient(area);
  area.left -= kHintGrowLeft;
  area.top -= kHintGrowUp;
  area.right += kHintGrowRight;
  area.bottom += kHintGrowDown;
  const Size client = Window().ClientSize();
  area = Intersection(area, {0, 0, client.cx, client.cy});
  if (area.IsEmpty()) return;
  area.left -= pad / 2;
  area.right += pad / 2;
  Window().InvalidateRect(area);
}

void CBriotabView::OnSectionListChanged(const std::vector<std::string>&, int32_t) { sectionsListed_ = true; }

// ---------------------------------------------------------------------------------------------
// The active path

CSystemArray* CBriotabView::ActiveSection() const {
  const int32_t active = doc_.sections.activeSection;
  if (active < 0 || static_cast<size_t>(active) >= doc_.sections.size()) return nullptr;
  return doc_.sections.at(static_cast<size_t>(active));
}

CInstrument* CBriotabView::ActiveLine() const {
  CSystemArray* section = ActiveSection();
  if (section == nullptr || section->activeSystem < 0 ||
      static_cast<size_t>(section->activeSystem) >= section->systems.size()) {
    return nullptr;
  }
  const CStaveArray* system = section->systems.at(static_cast<size_t>(section->activeSystem));
  if (system == nullptr || system->activeInstrument < 0 ||
      static_cast<size_t>(system->activeInstrument) >= system->lines.size()) {
    return nullptr;
  }
  return system->lines.at(static_cast<size_t>(system->activeInstrument));
}

CClef* CBriotabView::ActiveStave() const {
  CInstrument* line = ActiveLine();
  if (line == nullptr || line->activeStave < 0 || static_cast<size_t>(line->activeStave) >= line->staves.size()) {
    return nullptr;
  }
  return line->GetCurrentStave();
}

Rect CBriotabView::LineRect() const {
  const CClef* stave = ActiveStave();
  if (stave == nullptr) return {};
  const int32_t lines = std::max(stave->DrawnLineCount(), 1);
  const StaveFrame& frame = layout_.FrameOf(*stave);
  return {frame.area.left, frame.area.top, frame.area.right, frame.area.top + (lines - 1) * frame.lineSpacing};
}

std::optional<Point> CBriotabView::CursorPoint() const {
  const CInstrument* line = ActiveLine();
  const CClef* stave = ActiveStave();
  if (line == nullptr || stave == nullptr) return std::nullopt;
  Point p = CaretPoint(layout_, *line, *stave);
  p.y += CaretPageShift();
  return p;
}

bool CBriotabView::ActiveSystemShown() const { return CaretPageShift() == 0; }

int32_t CBriotabView::CaretPageShift() const {
  const CSystemArray* section = ActiveSection();
  if (section == nullptr || doc_.settings.linearMode != 0 || section->activeSystem < 0 || section->systems.empty()) return 0;
  const size_t active = std::min(static_cast<size_t>(section->activeSystem), section->systems.size() - 1);
  const int64_t pages = static_cast<int64_t>(section->PageOfSystem(active)) - state_.pageIndex;
  return static_cast<int32_t>(std::clamp<int64_t>(pages * scrollStride_, INT32_MIN / 2, INT32_MAX / 2));
}

void CBriotabView::InvalidateLogical(const Rect& logical, int grow) {
  if (logical.IsEmpty()) return;
  Rect r = LogicalToClient(logical);
  r.Inflate(grow, grow);
  Window().InvalidateRect(r);
}

bool CBriotabView::IsPlaying() const { return state_.playing || (player_ != nullptr && player_->IsPlaying()); }

}  // namespace vornel::view
