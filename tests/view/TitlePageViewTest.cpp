// The title-page view without a window: what it draws is what a click finds, a dragged text
// keeps its new place through a save and a reopen, a double click opens the element's editor,
// and the title page's commands centre, add a picture and set the frame.

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "ViewFixtures.h"
#include "document/CDocumentSettings.h"
#include "document/CTitlePage.h"
#include "document/CVornelTabDoc.h"
#include "document/DocumentFiles.h"
#include "model/score/SectionEditor.h"
#include "platform/commands/CommandCatalogue.h"
#include "platform/draw/CairoDevice.h"
#include "platform/draw/TextFaces.h"
#include "support/Bytes.h"
#include "support/ScriptedRichTextEditor.h"
#include "view/render/PictureText.h"
#include "view/render/pages/DocumentSettingsDrawing.h"
#include "view/settings/SettingsCommands.h"
#include "view/titlepage/CTitlePageView.h"
#include "view/titlepage/TitlePageCommands.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;
using Element = view::CTitlePageView::Element;
using ElementKind = Element::Kind;

std::unique_ptr<CVornelTabDoc> TitlePageDocument() {
  auto doc = std::make_unique<CVornelTabDoc>();
  doc->OnNewDocument();
  CDocumentSettings& settings = doc->settings;
  settings.pageSettings.paperFormat = 9;
  settings.texts.ClearTexts();
  CTrackText& author = settings.Text(CDocumentSettings::kAuthor);
  author.text = "John Dowland";
  author.x = 120;
  author.y = 420;
  CTrackText& title = settings.titlePage.Text(CTitlePage::kTitle);
  title.text = "Lachrimae";
  title.x = 150;
  title.y = 200;
  CRTFTrackText& formatted = settings.titlePage.formattedTitle;
  formatted.text = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\\pard\\qc\\i Seaven Teares\\par}";
  formatted.SetDefaultRect({}, 200, 600, 300, 120);
  return doc;
}

struct Rig {
  testing::ScriptedPrompts prompts;
  testing::RecordingFramePanes panes;
  std::unique_ptr<CVornelTabDoc> doc;
  testing::TestWindow window;
  view::CTitlePageView view;

  explicit Rig(std::unique_ptr<CVornelTabDoc> document) : doc(std::move(document)), view(*doc, window) {
    view.OnInitialUpdate();
    Draw();
    doc->SetModifiedFlag(false);
  }
  // Measured as the view measures when it centres.
  std::string Draw() {
    RecordingDevice dc(96, false, PangoTextEngine::Shared());
    dc.SetExtent(window.client);
    view.OnPrepareDC(dc);
    view.OnDraw(dc);
    view.DrawOverlays(dc);
    return dc.Log();
  }
  std::optional<Element> Find(ElementKind kind, size_t index = 0) const {
    for (const Element& element : view.Elements()) {
      if (element.kind == kind && element.index == index) return element;
    }
    return std::nullopt;
  }
  // The middle of an element, as a client point.
  Point Middle(const Element& element) const { return view.LogicalToClient(element.rect.CenterPoint()); }
  bool Drag(Point from, Point to) {
    const bool started = view.OnLButtonDown({from, view::kLeftButton, 0});
    view.OnMouseMove({to, view::kLeftButton, 0});
    return view.OnLButtonUp({to, 0, 0}) && started;
  }
};

// Each kind of text that can be dragged, found again where it was put.
struct Draggable {
  ElementKind kind;
  size_t index;
};
constexpr Draggable kDraggables[] = {
    {ElementKind::kDocumentText, CDocumentSettings::kAuthor},
    {ElementKind::kTitlePageText, CTitlePage::kTitle},
    {ElementKind::kFormattedTitle, 0},
};

TEST(TitlePageView, ADraggedTextKeepsItsPlaceAfterSaveAndReopen) {
  for (const char* extension : {".btxml", ".btb"}) {
    const std::string path = (fs::temp_directory_path() / ("title-page-drag" + std::string(extension))).string();
    std::vector<Rect> moved;
    {
      Rig rig(TitlePageDocument());
      for (const Draggable& d : kDraggables) {
        const std::optional<Element> element = rig.Find(d.kind, d.index);
        ASSERT_TRUE(element) << static_cast<int>(d.kind);
        const Point from = rig.Middle(*element);
        EXPECT_TRUE(rig.Drag(from, {from.x + 37, from.y - 23}));
        // The tracker followed the pointer; the text stands there after the next drawing.
        rig.Draw();
        Rect expected = element->rect;
        expected.Offset(37, -23);
        ASSERT_TRUE(rig.Find(d.kind, d.index));
        EXPECT_EQ(rig.Find(d.kind, d.index)->rect, expected) << static_cast<int>(d.kind) << extension;
        moved.push_back(expected);
      }
      EXPECT_TRUE(rig.doc->IsModified());
      ASSERT_TRUE(SaveDocumentFile(*rig.doc, path));
    }
    OpenedDocument reopened = OpenDocumentFile(path);
    ASSERT_NE(reopened.document, nullptr) << reopened.message;
    Rig again(std::move(reopened.document));
    for (size_t i = 0; i < std::size(kDraggables); ++i) {
      const std::optional<Element> element = again.Find(kDraggables[i].kind, kDraggables[i].index);
      ASSERT_TRUE(element);
      EXPECT_EQ(element->rect, moved[i]) << i << extension;
    }
    fs::remove(path);
  }
}

// Printing the title page between two paints, on a printer's resolution and from its paper's
// corner, leaves where the window drew each text: a drag then moves the text from where the
// window shows it.
TEST(TitlePageView, APrintBetweenPaintsLeavesWhereADragStarts) {
  Rig rig(TitlePageDocument());
  CDocumentSettings& settings = rig.doc->settings;
  settings.titlePage.printTitlepage = 1;
  settings.pageSettings.zoom = 150;
  rig.view.UpdateScrollSizes();
  rig.Draw();
  for (const Draggable& d : kDraggables) {
    const std::optional<Element> element = rig.Find(d.kind, d.index);
    ASSERT_TRUE(element) << static_cast<int>(d.kind);
    // The print leaves the formatted title and the page's origin as the paint stored them.
    const CRTFTrackText formatted = settings.titlePage.formattedTitle;
    const Point origin = settings.titlePage.origin;
    RecordingDevice printer(300, true, PangoTextEngine::Shared());
    DrawTitlePage(settings, printer);
    ASSERT_NE(printer.Log().find("Lachrimae"), std::string::npos) << printer.Log();
    EXPECT_EQ(settings.titlePage.formattedTitle, formatted);
    EXPECT_EQ(settings.titlePage.origin, origin);
    const Point from = rig.Middle(*element);
    EXPECT_TRUE(rig.Drag(from, {from.x + 37, from.y - 23}));
    rig.Draw();
    ASSERT_TRUE(rig.Find(d.kind, d.index));
    // Kept at zoom 100, the offset comes back within a pixel at 150.
    const Rect moved = rig.Find(d.kind, d.index)->rect;
    EXPECT_NEAR(moved.left, element->rect.left + 37, 1) << static_cast<int>(d.kind);
    EXPECT_NEAR(moved.top, element->rect.top - 23, 1) << static_cast<int>(d.kind);
  }
}

// Offsets a drag left pending in device pixels (as a file may hold them) are the editing
// screen's when the document is read: printing it first, at a printer's resolution, draws the
// text where the window would and leaves the offsets as the screen gives them, in either form.
TEST(TitlePageView, PendingOffsetsReadFromAFileAreTheScreensThoughPrintedFirst) {
  testing::ScriptedPrompts prompts;
  for (const bool binary : {true, false}) {
    std::unique_ptr<CVornelTabDoc> written = TitlePageDocument();
    written->settings.titlePage.printTitlepage = 1;
    CTrackText& dragged = written->settings.titlePage.Text(CTitlePage::kTitle);
    dragged.dx = 96;  // device pixels: an inch and half an inch at the screen's 96
    dragged.dy = -48;
    dragged.flags |= CTrackText::kPositionPending;
    auto read = std::make_unique<CVornelTabDoc>();
    ASSERT_TRUE(binary ? read->LoadBinary(written->StoreBinary()) : read->ReadXmlText(written->XmlText())) << binary;
    RecordingDevice printer(300, true, PangoTextEngine::Shared());
    DrawTitlePage(read->settings, printer);
    ASSERT_NE(printer.Log().find("Lachrimae"), std::string::npos) << binary;
    const CTrackText& title = read->settings.titlePage.Text(CTitlePage::kTitle);
    EXPECT_EQ(title.dx, 254) << binary;
    EXPECT_EQ(title.dy, -127) << binary;
    EXPECT_EQ(title.flags & CTrackText::kPositionPending, 0u) << binary;
    EXPECT_EQ(title.x, 150) << binary;
  }
}

// A formatted title never placed and printed before the window shows it stays unplaced. Shown,
// it stands below the plain texts, and its stored form keeps where the window drew it, from
// the page's corner: saved, reopened and shown again, the document saves the same bytes.
TEST(TitlePageView, AFormattedTitleShownThenSavedKeepsItsBytes) {
  testing::TempDir dir;
  auto doc = TitlePageDocument();
  doc->settings.titlePage.printTitlepage = 1;
  CRTFTrackText& formatted = doc->settings.titlePage.formattedTitle;
  formatted.storedRect = {};
  formatted.x = 0;
  formatted.y = 0;
  const CRTFTrackText unplaced = formatted;
  RecordingDevice printer(300, true, PangoTextEngine::Shared());
  DrawTitlePage(doc->settings, printer);
  EXPECT_EQ(formatted, unplaced);

  Rig rig(std::move(doc));
  const TextPlaces* places = rig.view.Layout().FindPlaces(formatted);
  ASSERT_NE(places, nullptr);
  EXPECT_GT(formatted.y, 420);  // below the author
  EXPECT_EQ(formatted.storedRect, places->drawnRect);
  EXPECT_EQ(formatted.origin, places->origin);
  EXPECT_EQ(rig.doc->settings.titlePage.origin, places->origin);
  for (const char* extension : {".btxml", ".btb"}) {
    const std::string first = dir.File(std::string("first") + extension);
    const std::string second = dir.File(std::string("second") + extension);
    ASSERT_TRUE(SaveDocumentFile(*rig.doc, first));
    OpenedDocument reopened = OpenDocumentFile(first);
    ASSERT_NE(reopened.document, nullptr) << reopened.message;
    Rig again(std::move(reopened.document));
    ASSERT_TRUE(SaveDocumentFile(*again.doc, second));
    EXPECT_EQ(testing::ReadText(second), testing::ReadText(first)) << extension;
  }
}

TEST(TitlePageView, WhatADragDoesNotMove) {
  auto doc = TitlePageDocument();
  doc->settings.titlePage.picture.path = "no-such-picture.png";
  doc->settings.titlePage.Text(CTitlePage::kPublisher).text = "hidden";
  doc->settings.titlePage.Text(CTitlePage::kPublisher).flags = 0;
  Rig rig(std::move(doc));
  // A hidden text is not there to be hit; the picture is there but is not dragged.
  EXPECT_FALSE(rig.Find(ElementKind::kTitlePageText, CTitlePage::kPublisher));
  const std::optional<Element> picture = rig.Find(ElementKind::kPicture);
  ASSERT_TRUE(picture);
  EXPECT_FALSE(rig.view.OnLButtonDown({rig.Middle(*picture), view::kLeftButton, 0}));
  EXPECT_FALSE(rig.view.OnLButtonDown({{2, 2}, view::kLeftButton, 0}));
  EXPECT_FALSE(rig.view.Dragging());

  const Element title = *rig.Find(ElementKind::kTitlePageText, CTitlePage::kTitle);
  const CTrackText before = rig.doc->settings.titlePage.Text(CTitlePage::kTitle);
  // Let go where it was taken.
  EXPECT_FALSE(rig.Drag(rig.Middle(title), rig.Middle(title)));
  // Let go of by the window (capture lost, Escape).
  ASSERT_TRUE(rig.view.OnLButtonDown({rig.Middle(title), view::kLeftButton, 0}));
  rig.view.OnMouseMove({{rig.Middle(title).x + 50, 10}, view::kLeftButton, 0});
  ASSERT_TRUE(rig.view.TrackerRect());
  rig.view.CancelDrag();
  EXPECT_FALSE(rig.view.TrackerRect());
  EXPECT_FALSE(rig.view.OnLButtonUp({{rig.Middle(title).x + 50, 10}, 0, 0}));
  EXPECT_EQ(rig.window.log, (std::vector<std::string>{"capture", "release", "capture", "release"}));
  EXPECT_EQ(rig.doc->settings.titlePage.Text(CTitlePage::kTitle).x, before.x);
  EXPECT_EQ(rig.doc->settings.titlePage.Text(CTitlePage::kTitle).y, before.y);
  EXPECT_FALSE(rig.doc->IsModified());

  // Scrolled, the same text is found at the client point its logical place gives.
  rig.window.scroll = {40, 90};
  rig.Draw();
  const Element scrolled = *rig.Find(ElementKind::kTitlePageText, CTitlePage::kTitle);
  EXPECT_EQ(rig.view.ElementAt({scrolled.rect.left + 2 - 40, scrolled.rect.top + 2 - 90}, false), scrolled);

  // The metadata left off the title page cannot be hit where it was drawn before.
  const Element author = *rig.Find(ElementKind::kDocumentText, CDocumentSettings::kAuthor);
  rig.doc->settings.titlePage.printTitlepage |= CTitlePage::kExcludeMetadataBit;
  rig.Draw();
  EXPECT_FALSE(rig.Find(ElementKind::kDocumentText, CDocumentSettings::kAuthor));
  EXPECT_FALSE(rig.view.OnLButtonDown({rig.Middle(author), view::kLeftButton, 0}));
}

struct RecordingTextEditor : SectionEditor {
  bool ok = true;
  std::vector<std::string> edited;
  bool EditTrackText(CTrackText& text) override {
    edited.push_back(text.text);
    if (ok) text.text += "!";
    return ok;
  }
};

TEST(TitlePageView, ADoubleClickOpensTheEditorOfWhatItLandsOn) {
  auto doc = TitlePageDocument();
  doc->settings.titlePage.picture.path = "no-such-picture.png";
  Rig rig(std::move(doc));
  RecordingTextEditor texts;
  ScopedSectionEditor scopedTexts(texts);
  testing::ScriptedRichTextEditor rich;
  rich.answer = "{\\rtf1 Teares}";
  const auto doubleClick = [&rig](ElementKind kind, size_t index) {
    return rig.view.OnLButtonDblClk({rig.Middle(*rig.Find(kind, index)), view::kLeftButton, 0});
  };

  EXPECT_TRUE(doubleClick(ElementKind::kDocumentText, CDocumentSettings::kAuthor));
  EXPECT_TRUE(doubleClick(ElementKind::kTitlePageText, CTitlePage::kTitle));
  EXPECT_EQ(texts.edited, (std::vector<std::string>{"John Dowland", "Lachrimae"}));
  EXPECT_EQ(rig.doc->settings.titlePage.Text(CTitlePage::kTitle).text, "Lachrimae!");
  EXPECT_TRUE(rig.doc->IsModified());

  // Cancel changes nothing.
  rig.doc->SetModifiedFlag(false);
  texts.ok = false;
  EXPECT_TRUE(doubleClick(ElementKind::kTitlePageText, CTitlePage::kTitle));
  EXPECT_FALSE(rig.doc->IsModified());

  EXPECT_TRUE(doubleClick(ElementKind::kFormattedTitle, 0));
  EXPECT_EQ(rich.seen.size(), 1u);
  EXPECT_EQ(rig.doc->settings.titlePage.formattedTitle.text, "{\\rtf1 Teares}");

  // The picture asks for a new file; a cancelled prompt keeps the old one.
  rig.prompts.QueueFile(std::nullopt);
  EXPECT_TRUE(doubleClick(ElementKind::kPicture, 0));
  EXPECT_EQ(rig.doc->settings.titlePage.picture.path, "no-such-picture.png");
  rig.prompts.QueueFile("other.png");
  EXPECT_TRUE(doubleClick(ElementKind::kPicture, 0));
  EXPECT_EQ(rig.doc->settings.titlePage.picture.path, "other.png");
  EXPECT_EQ(rig.prompts.filePrompts.size(), 2u);

  // Nowhere: nothing opens.
  EXPECT_FALSE(rig.view.OnLButtonDblClk({{1, 1}, view::kLeftButton, 0}));
}

std::string WritePicture(const std::string& name, int32_t width) {
  const std::string path = (fs::temp_directory_path() / name).string();
  ImageDevice image(width, 20, 96, 0x336699);
  EXPECT_TRUE(image.WritePng(path));
  return path;
}

int32_t CentreOffset(const Rig& rig, const Rect& drawn) {
  const int32_t left = rig.doc->settings.titlePage.origin.x;
  return (drawn.left + drawn.right) / 2 - left - rig.view.LastDrawing().Width() / 2;
}

TEST(TitlePageView, AddedPicturesFitTheFrameAndEverythingIsCentred) {
  Rig rig(TitlePageDocument());
  const view::CommandTable& commands = rig.view.Commands();
  const CTitlePage& titlePage = rig.doc->settings.titlePage;
  // A4 at 96 pixels to the inch.
  ASSERT_EQ(rig.view.Layout().LastPlaces(rig.doc->settings.pageSettings).titleFrame.Width(), 794);
  EXPECT_GT(std::abs(CentreOffset(rig, rig.Find(ElementKind::kTitlePageText, CTitlePage::kTitle)->rect)), 1);

  // No file chosen: nothing happens.
  rig.prompts.QueueFile(std::nullopt);
  EXPECT_FALSE(rig.view.AddTitlePageImage());
  EXPECT_TRUE(titlePage.picture.path.empty());

  // A picture that fits keeps its scale; one wider than 90 % of the frame is brought to it
  // (794 * 9 / 10 = 714 pixels: 71 % of 1000).
  const struct {
    int32_t width;
    uint32_t scale;
  } cases[] = {{200, 100}, {1000, 71}};
  for (const auto& c : cases) {
    rig.prompts.QueueFile(WritePicture("title-page-" + std::to_string(c.width) + ".png", c.width));
    EXPECT_TRUE(commands.Execute({cmd::kAddTitlePageImage, std::nullopt, {}}));
    EXPECT_EQ(titlePage.picture.sizePercent, c.scale) << c.width;
    rig.Draw();
    const std::optional<Element> picture = rig.Find(ElementKind::kPicture);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->rect.Width(), c.width * static_cast<int32_t>(c.scale) / 100);
    EXPECT_LE(std::abs(CentreOffset(rig, picture->rect)), 1) << c.width;
  }

  // Adding a picture centred the texts as well; so does centring after a drag.
  for (const Draggable& d : kDraggables) {
    EXPECT_LE(std::abs(CentreOffset(rig, rig.Find(d.kind, d.index)->rect)), 1) << static_cast<int>(d.kind);
  }
  const Point title = rig.Middle(*rig.Find(ElementKind::kTitlePageText, CTitlePage::kTitle));
  ASSERT_TRUE(rig.Drag(title, {title.x + 60, title.y}));
  rig.Draw();
  EXPECT_EQ(CentreOffset(rig, rig.Find(ElementKind::kTitlePageText, CTitlePage::kTitle)->rect), 60);
  // A text drawn centred on its position is centred as well as one drawn from its left.
  rig.doc->settings.Text(CDocumentSettings::kAuthor).flags |= CTrackText::kCentered;
  rig.doc->SetModifiedFlag(false);
  EXPECT_TRUE(commands.Execute({cmd::kCenterTitleElements, std::nullopt, {}}));
  EXPECT_TRUE(rig.doc->IsModified());
  rig.Draw();
  for (const Draggable& d : kDraggables) {
    EXPECT_LE(std::abs(CentreOffset(rig, rig.Find(d.kind, d.index)->rect)), 1) << static_cast<int>(d.kind);
  }
}

TEST(TitlePageView, TheFrameIsTheGalleryItemChosenLast) {
  Rig rig(TitlePageDocument());
  const struct {
    std::optional<long> item;
    int32_t style;
  } cases[] = {{2, 2}, {std::nullopt, 2}, {7, 2}, {-1, 2}, {3, 3}, {0, 0}};
  for (const auto& c : cases) {
    EXPECT_TRUE(rig.view.Commands().Execute({cmd::kTitlePageFrame, c.item, {}}));
    EXPECT_EQ(rig.doc->settings.titlePage.frameStyle, c.style) << (c.item ? *c.item : -100);
  }
}

struct NoDialogs : SettingsDialogs {
  int titlePage = 0;
  bool EditTitlePage(CTitlePage& page, const Rect&) override {
    ++titlePage;
    page.frameStyle = 1;
    return true;
  }
};

TEST(TitlePageView, EditTitlePageOpensTheViewAndTheDocumentsCommandsRedrawIt) {
  Rig rig(TitlePageDocument());
  view::CommandTable document;
  view::RegisterTitlePageCommands(document, *rig.doc);
  view::RegisterSettingsCommands(document, *rig.doc);
  rig.doc->settings.pageSettings.zoom = 150;
  EXPECT_TRUE(document.Execute({cmd::kEditTitlePage, std::nullopt, {}}));
  EXPECT_EQ(rig.doc->settings.pageSettings.zoom, 100);
  // The view shows, drawn at the zoom the status bar names.
  EXPECT_NE(std::find(rig.panes.log.begin(), rig.panes.log.end(), "title page view"), rig.panes.log.end());
  EXPECT_NE(std::find(rig.panes.log.begin(), rig.panes.log.end(), "status 12 100%"), rig.panes.log.end());
  // Opening the view changes nothing the document keeps: closing it asks nothing.
  EXPECT_FALSE(rig.doc->IsModified());

  // The view first, the document after it: the title page settings reach the document's
  // table and the view redraws.
  NoDialogs dialogs;
  ScopedSettingsDialogs scoped(dialogs);
  view::CommandRouter router;
  router.SetRoute({&rig.view.Commands(), &document});
  rig.window.Forget();
  EXPECT_TRUE(router.Dispatch(cmd::kTitlePageSettings));
  EXPECT_EQ(dialogs.titlePage, 1);
  EXPECT_TRUE(rig.window.WholeInvalidated());
  EXPECT_TRUE(router.State(cmd::kCenterTitleElements).enabled);
}

}  // namespace
}  // namespace vornel
