// The title-page view takes the keys back after a click on the ribbon, as the score does, and
// "Center all titlepage elements" centres what it shows, each where it stands on the paper.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/CDocumentSettings.h"
#include "document/CTitlePage.h"
#include "document/CVornelTabDoc.h"
#include "document/DocumentFiles.h"
#include "platform/commands/CommandCatalogue.h"
#include "shell/ShellFixtures.h"
#include "shell/ui/CChildFrame.h"
#include "shell/ui/EditorRun.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/RealInput.h"
#include "shell/ui/RibbonInput.h"
#include "support/Bytes.h"
#include "support/ScriptedPrompts.h"
#include "view/render/layout/DrawnLayout.h"
#include "view/titlepage/CTitlePageView.h"
#include "view/ui/titlepage/TitlePageCanvas.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;

struct TitlePageKeys : testing::EditorHome {};

// A letter typed in the score, the title page shown from the ribbon and one of its buttons
// clicked: Ctrl+S saves at once, without a click into the page first.
TEST_F(TitlePageKeys, CtrlSSavesAfterARibbonButton) {
  const std::string path = WriteDocument(home.Path() + "Suite.btxml");
  EditorRun run(home, {path});
  CMainFrame& frame = run.Frame();
  testing::ActiveScore(frame);
  ASSERT_TRUE(testing::PressKeyHandled('a'));
  CVornelTabDoc& doc = frame.ActiveChild()->Document();
  ASSERT_TRUE(doc.IsModified());
  const std::string before = testing::ReadText(path);

  ClickRibbonButton(frame, cmd::kEditTitlePage);
  ASSERT_TRUE(frame.ActiveChild()->TitlePageView());
  ClickRibbonButton(frame, cmd::kCenterTitleElements);
  testing::Pump();
  EXPECT_EQ(wxWindow::FindFocus(), frame.ActiveChild()->Canvas());
  EXPECT_TRUE(testing::PressKeyHandled('s', wxMOD_CONTROL));
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(testing::ReadText(path) != before) << "the file was not written";
}

// The title page of a book titled and authored, centred with the ribbon's button: every text stands in the
// middle of the page's width, at the height it stood at, on the paper and clear of the others.
// The title and author stand there once, as the title page's own.
TEST_F(TitlePageKeys, CenterAllKeepsEveryElementOnThePaperAndApart) {
  EditorRun run(home, {WriteTitledBook(home.Path() + "Book.btxml", {"Lute Book", "Anon."})});
  CMainFrame& frame = run.Frame();
  testing::ActiveScore(frame);
  ClickRibbonButton(frame, cmd::kEditTitlePage);
  ASSERT_TRUE(frame.ActiveChild()->TitlePageView());
  wxWindow& canvas = *frame.ActiveChild()->Canvas();
  ASSERT_TRUE(testing::Repainted(canvas));
  CDocumentSettings& settings = frame.ActiveChild()->Document().settings;
  CTitlePage& titlePage = settings.titlePage;
  const std::vector<CTrackText*> texts = {&titlePage.Text(CTitlePage::kTitle), &titlePage.Text(CTitlePage::kAuthor)};
  // The title page view keeps where it drew in its own layout.
  auto* titleCanvas = dynamic_cast<view::TitlePageCanvas*>(&canvas);
  ASSERT_NE(titleCanvas, nullptr);
  const DrawnLayout& layout = titleCanvas->View().Layout();
  EXPECT_TRUE(layout.DrawnRect(settings.Text(CDocumentSettings::kTitle)).IsEmpty());
  EXPECT_TRUE(layout.DrawnRect(settings.Text(CDocumentSettings::kAuthor)).IsEmpty());
  std::vector<int32_t> heights;
  for (const CTrackText* text : texts) {
    ASSERT_FALSE(layout.DrawnRect(*text).IsEmpty()) << text->text;
    heights.push_back(layout.DrawnRect(*text).top);
  }

  ClickRibbonButton(frame, cmd::kCenterTitleElements);
  ASSERT_TRUE(testing::Repainted(canvas));
  const Rect paper = layout.LastPlaces(settings.pageSettings).titleFrame;
  const int32_t middle = (paper.left + paper.right) / 2;
  for (size_t i = 0; i < texts.size(); ++i) {
    const Rect drawn = layout.DrawnRect(*texts[i]);
    SCOPED_TRACE(texts[i]->text);
    EXPECT_NEAR((drawn.left + drawn.right) / 2, middle, 2);
    EXPECT_NEAR(drawn.top, heights[i], 1);
    EXPECT_GE(drawn.top, paper.top);
    EXPECT_LE(drawn.bottom, paper.bottom);
    for (size_t j = 0; j < i; ++j) {
      const Rect other = layout.DrawnRect(*texts[j]);
      EXPECT_FALSE(drawn.left < other.right && other.left < drawn.right && drawn.top < other.bottom &&
                   other.top < drawn.bottom)
          << "over " << texts[j]->text;
    }
  }
}

}  // namespace
}  // namespace vornel
