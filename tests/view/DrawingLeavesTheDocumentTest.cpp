// Drawing reads the document and writes only the view's layout: every page drawn on screen,
// painted twice, the title page as its view shows it, and every page of the print run leave
// the document as it was: its dump (the stored texts with their rectangles, offsets and
// alignment, the pictures) and what editing reads of the chords (their beam groups).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PageFixtures.h"
#include "document/DocumentDump.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/text/CTrackText.h"
#include "model/voice/nChord.h"
#include "model/voice/nChordArray.h"
#include "platform/draw/RecordingDevice.h"
#include "support/ScriptedPrompts.h"
#include "view/render/DrawingStaveRenderer.h"
#include "view/render/layout/DrawnLayout.h"
#include "view/render/pages/DocumentPages.h"
#include "support/Corpus.h"

namespace vornel {
namespace {

// A value no drawing would give a chord's beam group: drawing that wrote them would show.
constexpr uint8_t kUntouched = 0xAB;

// Every chord's beam group of the document, set to `mark` when given.
std::vector<uint8_t> BeamGroups(CBriotabDoc& doc, const uint8_t* mark = nullptr) {
  std::vector<uint8_t> groups;
  for (const auto& section : doc.sections.items()) {
    for (const auto& system : section->systems.items()) {
      for (const auto& line : system->lines.items()) {
        for (nChordArray* voice : line->Voices()) {
          if (voice == nullptr) continue;
          for (size_t i = 0; i < voice->size(); ++i) {
            nChord* chord = voice->at(i);
            if (chord == nullptr) continue;
            if (mark != nullptr) chord->beamIndex = *mark;
            groups.push_back(chord->beamIndex);
          }
        }
      }
    }
  }
  return groups;
}

TEST(DrawingLeavesTheDocument, OnScreenAndOnPaper) {
  VORNEL_CORPUS_OR_SKIP(::vornel::testing::CorpusDir());
  testing::ScriptedPrompts prompts;
  testing::EditionOptions options;
  options.corpus = ::vornel::testing::CorpusDir();
  options.systemsPerSection = 5;
  const auto doc = testing::EditionDocument(options);
  // A system with all a caption holds: words, a rich text and a picture (a file that is not
  // there draws its placeholder), and a heading whose offsets a drag left in device pixels.
  CSystemArray& notated = *doc->sections.at(1);
  SystemCaption& caption = notated.systems.at(1)->EditCaption();
  caption.captionText.text = "Pavan";
  caption.rtfBox.text = "{\\rtf1\\ansi\\deff0\\pard\\qc\\i The second strain\\par}";
  caption.captionPicture.path = "missing-plate.png";
  CTrackText& author = notated.Author();
  author.text = "J. D.";
  author.flags |= CTrackText::kCentered | CTrackText::kPositionPending;
  author.dx = 96;
  author.dy = 48;
  author.alignment = CTrackText::kAlignLeft;

  DrawingStaveRenderer renderer;
  const ScopedStaveRenderer installed(renderer);
  const uint8_t mark = kUntouched;
  const std::vector<uint8_t> marked = BeamGroups(*doc, &mark);

  // On screen: each section in turn, its pages laid out first (that breaks it into pages),
  // then drawn twice, as a window paints.
  DrawnLayout window;
  const LayoutBinding bound(window);
  RecordingDevice screen(96, false);
  for (size_t k = 0; k < doc->sections.size(); ++k) {
    doc->sections.activeSection = static_cast<int32_t>(k);
    while (!ContinuePageLayout(*doc, screen, SIZE_MAX)) {
    }
    const size_t pages = doc->GetActiveSection()->PageCount();
    for (size_t p = 0; p < pages; ++p) ASSERT_TRUE(LayOutPage(*doc, screen, static_cast<int32_t>(p)));
    const std::string before = DumpDocument(*doc);
    for (int paint = 0; paint < 2; ++paint) {
      for (size_t p = 0; p < pages; ++p) DrawLaidOutPage(*doc, screen, static_cast<int32_t>(p));
    }
    DrawTitlePageView(*doc, screen);
    EXPECT_EQ(DumpDocument(*doc), before) << "section " << k;
  }
  // What the caption holds was drawn.
  EXPECT_NE(screen.Log().find("Pavan"), std::string::npos);
  EXPECT_NE(screen.Log().find("missing-plate.png"), std::string::npos);

  // On paper: the print run is built (that lays it out), then every page drawn.
  doc->sections.activeSection = 0;
  RecordingDevice paper(150, true);
  const int32_t pages = BuildPrintPages(*doc, 1);
  ASSERT_GT(pages, 5);
  const std::string before = DumpDocument(*doc);
  for (int32_t p = 0; p < pages; ++p) DrawLaidOutPage(*doc, paper, p);
  EXPECT_EQ(DumpDocument(*doc), before);
  EXPECT_NE(paper.Log().find("Pavan"), std::string::npos);
  BuildPrintPages(*doc, 0);

  EXPECT_EQ(BeamGroups(*doc), marked);
  EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front();
}

}  // namespace
}  // namespace vornel
