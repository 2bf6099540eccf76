/*
 * Shows the title page and lets the user move and edit what is drawn on it. Each screen drawing
 * stores where things were placed in this view's own layout, then rebuilds `elements_`, the hit
 * rectangles of the visible texts, the picture and the formatted title. A press on an element
 * starts `drag_`, mouse moves update it, and the release moves the element by the offset and
 * notifies the document. The document's repaint goes back through OnUpdate and OnDraw, which
 * collect the elements again. Clicks find nothing until a screen drawing has run. Commands centre
 * the elements, add a picture and choose the frame style.
 */
#include "view/titlepage/CTitlePageView.h"

#include <algorithm>

#include "document/CDocumentSettings.h"
#include "document/CPageDlg.h"
#include "document/CTitlePage.h"
#include "document/dialogs/TitlePageSettings.h"
#include "model/score/SectionEditor.h"
#include "platform/commands/CommandCatalogue.h"
#include "platform/draw/MulDiv.h"
#include "platform/draw/PageArithmetic.h"
#include "platform/draw/RecordingDevice.h"
#include "platform/draw/TextFaces.h"
#include "platform/text/FormatText.h"
#include "view/FramePanes.h"
#include "view/render/PictureText.h"
#include "view/render/layout/DrawnLayout.h"
#include "view/render/pages/DocumentPages.h"
#include "view/render/pages/DocumentSettingsDrawing.h"
#include "view/render/pages/StoredRichTexts.h"
#include "view/render/pages/TrackTextDrawing.h"
#include "view/settings/SettingsCommands.h"
#include "view/titlepage/TitlePageCommands.h"

namespace vornel::view {

namespace {

// Room beside and below the paper in the scrollable area.
constexpr int32_t kRoomBeside = 200;
constexpr int32_t kRoomBelow = 100;
// Number of frame gallery items SetFrameStyle accepts, indices 0 to 3.
constexpr size_t kFrameStyles = 4;

}  // namespace

// The commands are registered before the view starts observing the document; the destructor stops
// observing.
CTitlePageView::CTitlePageView(CBriotabDoc& doc, ViewWindow& window) : MSJSuperView(window), doc_(doc) {
  AddCommands();
  doc_.AddObserver(this);
}

CTitlePageView::~CTitlePageView() { doc_.RemoveObserver(this); }

void CTitlePageView::AddCommands() {
  commands_.Add(cmd::kCenterTitleElements, [this](const CommandEvent&) { CenterAllElements(); });
  commands_.Add(cmd::kAddTitlePageImage, [this](const CommandEvent&) { AddTitlePageImage(); });
  commands_.Add(cmd::kTitlePageFrame, [this](const CommandEvent& event) { SetFrameStyle(event.value); });
  // New texts are centred on the frame this view drew.
  commands_.Add(cmd::kTitlePageSettings, [this](const CommandEvent&) {
    // The frame comes from this view's last drawing. If the view never drew, it is empty and
    // EditTitlePageSettings falls back to ShownPaper.
    EditTitlePageSettings(doc_, layout_.LastPlaces(doc_.settings.pageSettings).titleFrame);
  });
  AddTitlePageTextCommands(commands_, doc_);
}

void CTitlePageView::OnInitialUpdate() {
  UpdateScrollSizes();
  Window().Invalidate();
}

void CTitlePageView::UpdateScrollSizes() {
  const CPageDlg& page = doc_.settings.pageSettings;
  const Size paper = page.PaperSizeTenths();
  const Size dpi = Window().Resolution();
  const int32_t zoom = SaneZoom(page.zoom);
  // The paper size is in tenths of a millimetre, and 254 tenths make an inch. At 96 dpi an A4
  // width of 2100 tenths is about 794 pixels, about 1191 at zoom 150, plus 200 of room beside.
  SetScrollSizes({MulDiv(MulDiv(paper.cx, dpi.cx, 254), zoom, 100) + kRoomBeside,
                  MulDiv(MulDiv(paper.cy, dpi.cx, 254), zoom, 100) + kRoomBelow});
}

void CTitlePageView::OnUpdate(const CBriotabDoc&, int hint, const CStaveArray*) {
  // Redraws for every hint except kHintNothing, so scroll sizes follow paper and zoom changes.
  if (hint == kHintNothing) return;
  UpdateScrollSizes();
  Window().Invalidate();
}

void CTitlePageView::OnDraw(DeviceContext& dc) {
  CDocumentSettings& settings = doc_.settings;
  // Where this view shows the page is its own: the score view keeps its page where it was.
  const LayoutBinding bound(layout_);
  const Size client = Window().ClientSize();
  layout_.Places(settings.pageSettings).viewClientRect = {0, 0, client.cx, client.cy};
  if (!dc.IsPrinting()) {
    const Size dpi = Window().Resolution();
    // The screen resolution is recorded only when drawing on screen, so a printer's resolution
    // never replaces it.
    RecordScreenDpi(settings.pageSettings, dpi);
  }
  // A text left out of this drawing is not there to be clicked. Its places are this view's,
  // which drawing on paper leaves.
  if (!dc.IsPrinting()) {
    // Each screen drawing clears every text's drawn rectangle first. A text that this drawing does
    // not draw keeps an empty rectangle, and CollectElements leaves it out.
    for (CTextStack* stack : {&settings.texts, &settings.titlePage.texts}) {
      for (const auto& text : stack->items()) {
        if (text != nullptr) PlacesOf(*text).drawnRect = {};
      }
    }
  }
  PicturesOf(doc_);
  lastDrawing_ = DrawTitlePageView(doc_, dc);
  // A print returns before storing or collecting, so `elements_` stays as the last screen drawing
  // left it.
  if (dc.IsPrinting()) return;
  // Where the formatted title and the page stood is kept in their stored form, as shown.
  StoreDrawnTitlePage(settings.titlePage, settings.pageSettings, layout_);
  CollectElements();
  // The status bar names the zoom the page is drawn at, as the zoom box does.
  Panes().SetStatusText(kZoomSlot, FormatText("%d%c", SaneZoom(settings.pageSettings.zoom), '%'));
}

// The order of the pushes sets hit priority, because ElementAt takes the first match: document
// texts first, then the title, author and publisher texts, then the picture, then the formatted
// title.
void CTitlePageView::CollectElements() {
  elements_.clear();
  const CDocumentSettings& settings = doc_.settings;
  const CTitlePage& titlePage = settings.titlePage;
  const DrawnLayout& layout = layout_;
  for (size_t i = 0; i < settings.texts.size(); ++i) {
    const CTrackText* text = settings.texts.at(i);
    if (text == nullptr) continue;
    const Rect drawn = layout.DrawnRect(*text);
    if (!drawn.IsEmpty()) elements_.push_back({Element::Kind::kDocumentText, i, drawn});
  }
  for (const CTitlePage::TextIndex index : {CTitlePage::kTitle, CTitlePage::kAuthor, CTitlePage::kPublisher}) {
    const Rect drawn = layout.DrawnRect(titlePage.Text(index));
    if (!drawn.IsEmpty()) elements_.push_back({Element::Kind::kTitlePageText, index, drawn});
  }
  const Rect picture = layout.DrawnRect(titlePage.picture);
  if (!picture.IsEmpty()) elements_.push_back({Element::Kind::kPicture, 0, picture});
  const CRTFTrackText& formatted = titlePage.formattedTitle;
  if (!formatted.text.empty() && (formatted.flags & CTrackText::kVisible) != 0) {
    // Unlike the other elements, the formatted title is hit-tested by its stored rectangle,
    // normalized so that a reversed rectangle is not taken as empty.
    Rect rect = formatted.storedRect;
    rect.Normalize();
    if (!rect.IsEmpty()) elements_.push_back({Element::Kind::kFormattedTitle, 0, rect});
  }
}

// The client point is converted to logical coordinates to match the rectangles. The picture is
// skipped unless `withPicture` is true, so it can be double-clicked but never dragged.
std::optional<CTitlePageView::Element> CTitlePageView::ElementAt(Point client, bool withPicture) const {
  const Point point = ClientToLogical(client);
  for (const Element& element : elements_) {
    if (element.kind == Element::Kind::kPicture && !withPicture) continue;
    if (element.rect.Contains(point)) return element;
  }
  return std::nullopt;
}

// The index is bounds-checked against the current stacks, because texts may have been removed
// since `elements_` was built; an index past the end gives null.
CTrackText* CTitlePageView::TextOf(const Element& element) {
  CDocumentSettings& settings = doc_.settings;
  switch (element.kind) {
    case Element::Kind::kDocumentText:
      return element.index < settings.texts.size() ? settings.texts.at(element.index) : nullptr;
    case Element::Kind::kTitlePageText:
      return element.index < settings.titlePage.texts.size() ? settings.titlePage.texts.at(element.index) : nullptr;
    case Element::Kind::kFormattedTitle:
      return &settings.titlePage.formattedTitle;
    case Element::Kind::kPicture:
      return &settings.titlePage.picture;
  }
  return nullptr;
}

// --------------------------------------------------------------------------------------------
// Dragging

bool CTitlePageView::OnLButtonDown(const MouseEvent& event) {
  // A second press while a drag is running is ignored.
  if (drag_) return false;
  const std::optional<Element> element = ElementAt(event.point, false);
  if (!element) return false;
  const Point at = ClientToLogical(event.point);
  // The start and current points are the same until the mouse moves.
  drag_ = Drag{*element, at, at};
  Window().CaptureMouse();
  return true;
}

void CTitlePageView::OnMouseMove(const MouseEvent& event) {
  if (drag_) drag_->now = ClientToLogical(event.point);
}

bool CTitlePageView::OnLButtonUp(const MouseEvent& event) {
  if (!drag_) return false;
  // The drag is copied and cleared, and the mouse released, before the move, so the drag is over
  // even if nothing moves.
  const Drag drag = *drag_;
  drag_.reset();
  Window().ReleaseMouse();
  const Point end = ClientToLogical(event.point);
  const Point offset{end.x - drag.start.x, end.y - drag.start.y};
  // A click without movement changes nothing and returns false.
  if (offset.x == 0 && offset.y == 0) return false;
  MoveElement(drag.element, offset);
  // The notification makes the document redraw, and the redraw recollects the element rectangles
  // at their new places.
  doc_.NotifyChanged(kHintRepaintAll);
  return true;
}

void CTitlePageView::CancelDrag() {
  if (!drag_) return;
  drag_.reset();
  Window().ReleaseMouse();
}

std::optional<Rect> CTitlePageView::TrackerRect() const {
  if (!drag_) return std::nullopt;
  Rect rect = drag_->element.rect;
  // The grabbed rectangle is moved by how far the mouse has travelled since the press and returned
  // in client coordinates.
  rect.Offset(drag_->now.x - drag_->start.x, drag_->now.y - drag_->start.y);
  return LogicalToClient(rect);
}

void CTitlePageView::DrawOverlays(DeviceContext& dc) const {
  if (!drag_) return;
  Rect rect = drag_->element.rect;
  rect.Offset(drag_->now.x - drag_->start.x, drag_->now.y - drag_->start.y);
  // Saving and restoring the context restores the pen and brush selected before.
  const int saved = dc.SaveDC();
  dc.SelectPen(Pen::Create(PS_DOT, 1, 0));
  dc.SelectStockBrush(StockObject::kNullBrush);
  dc.Rectangle(rect);
  dc.RestoreDC(saved);
}

void CTitlePageView::MoveElement(const Element& element, Point offset) {
  CTrackText* text = TextOf(element);
  if (text == nullptr) return;
  // Where the text's anchor stands now, as the last drawing put it, and there moved by the
  // offset, back at zoom 100.
  const TextPlaces* drawn = layout_.FindPlaces(*text);
  // The zoom and origin come from the last drawing of this text, with zoom 100 if it was never
  // drawn. With origin (50,40), text position (100,20) and zoom 150, the anchor is (200,70), and
  // an offset of (10,-5) moves it to (210,65).
  const int32_t zoom = SaneZoom(drawn != nullptr ? drawn->lastZoom : 100);
  text->zoom = zoom;
  if (drawn != nullptr) text->origin = drawn->origin;
  const Point anchor{text->origin.x + MulDiv(text->x, zoom, 100), text->origin.y + MulDiv(text->y, zoom, 100)};
  text->MoveTo({anchor.x + offset.x, anchor.y + offset.y});
  const Size dpi = Window().Resolution();
  text->ConvertPendingOffsets(dpi.cx, dpi.cy);
  // The drawn rectangle is shifted at once, so a click before the next drawing finds the text
  // where it was dropped.
  if (drawn != nullptr) layout_.Places(*text).drawnRect.Offset(offset.x, offset.y);
  if (element.kind == Element::Kind::kFormattedTitle) {
    // Printing places the rich text by its kept rectangle.
    doc_.settings.titlePage.formattedTitle.storedRect.Offset(offset.x, offset.y);
  }
}

// --------------------------------------------------------------------------------------------
// Double click

bool CTitlePageView::OnLButtonDblClk(const MouseEvent& event) {
  // The first click of a double click may have started a drag, which is cancelled here.
  CancelDrag();
  const std::optional<Element> element = ElementAt(event.point, true);
  if (!element) return false;
  CTitlePage& titlePage = doc_.settings.titlePage;
  bool edited = false;
  switch (element->kind) {
    case Element::Kind::kDocumentText:
    case Element::Kind::kTitlePageText:
      if (CTrackText* text = TextOf(*element)) edited = SectionEditors().EditTrackText(*text);
      break;
    case Element::Kind::kPicture:
      edited = BrowseImage(PicturesOf(doc_), titlePage.picture);
      // A browsed picture is marked as loaded.
      if (edited) titlePage.picture.mode = DIBornament::kModeLoaded;
      break;
    case Element::Kind::kFormattedTitle:
      edited = titlePage.formattedTitle.EditRtf();
      break;
  }
  if (edited) {
    doc_.NotifyChanged(kHintRepaintAll);
  } else {
    // Without an edit the view is only repainted, which removes any drag outline.
    Window().Invalidate();
  }
  return true;
}

// --------------------------------------------------------------------------------------------
// Commands

void CTitlePageView::CenterAllElements() {
  const Size dpi = Window().Resolution();
  // A device at the window's resolution with recording turned off, used only to measure the texts
  // while centring.
  RecordingDevice measuring(dpi.cx, false, PangoTextEngine::Shared());
  measuring.SetRecording(false);
  // The layout is bound so the centring measures and places in this view's layout.
  const LayoutBinding bound(layout_);
  CenterTitleTexts(doc_.settings, measuring);
  doc_.NotifyChanged(kHintRepaintAll);
}

bool CTitlePageView::AddTitlePageImage() {
  DIBornament& picture = doc_.settings.titlePage.picture;
  if (!BrowseImage(PicturesOf(doc_), picture)) return false;
  picture.mode = DIBornament::kModeLoaded;
  // Zero when this view has never drawn the frame; then the picture keeps its size.
  const int32_t frameWidth = layout_.LastPlaces(doc_.settings.pageSettings).titleFrame.Width();
  if (const std::optional<Size> pixels = PicturePixels(PicturesOf(doc_), picture); pixels && frameWidth > 0) {
    // Wider than 90 % of the frame: scaled down to that.
    if (static_cast<int64_t>(pixels->cx) * 10 > static_cast<int64_t>(frameWidth) * 9) {
      picture.sizePercent = static_cast<uint32_t>(TitlePictureScale(pixels->cx, frameWidth));
    }
  }
  // Centring also notifies the document, so no separate notification is needed.
  CenterAllElements();
  return true;
}

void CTitlePageView::SetFrameStyle(std::optional<long> galleryItem) {
  // A missing or out-of-range item keeps the last valid style, so the command without a value
  // reapplies it.
  if (galleryItem && *galleryItem >= 0 && static_cast<size_t>(*galleryItem) < kFrameStyles) {
    lastFrameItem_ = *galleryItem;
  }
  doc_.settings.titlePage.frameStyle = static_cast<int32_t>(lastFrameItem_);
  doc_.NotifyChanged(kHintRepaintAll);
}

}  // namespace vornel::view
