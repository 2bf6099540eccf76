// Meter changes inside a lute piece, drawn with the real faces as a lutenist reads the page: a
// change after a bar line, one between two chords and one on the bar line that ends a system
// each stand in room of their own, clear of every letter and flag, and on the paper: a change on
// a system's last bar line is shown at the start of the next system, before its first letter.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LongTabSection.h"
#include "document/CVornelTabDoc.h"
#include "model/events/CMetaEvent.h"
#include "model/instrument/CInstrument.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChord.h"
#include "platform/draw/InkCollisions.h"
#include "platform/draw/RecordingDevice.h"
#include "platform/draw/TextFaces.h"
#include "view/render/DrawingStaveRenderer.h"
#include "view/render/pages/DocumentPages.h"
#include "view/render/pages/PageFrame.h"

namespace vornel {
// The helpers' own namespace: the test files are compiled together.
namespace lute_book_meter_changes {
namespace {

struct Page : InkObserver {
  void OnInk(const InkItem& item) override {
    items.push_back(item);
    items.back().text = {};
    listing.OnInk(item);
  }
  void OnErase(const InkItem& item) override { listing.OnErase(item); }
  std::vector<InkItem> items;
  InkCollisions listing;
};

// Bars of four crotchets in common time and of three in triple time, the meter changing at
// every bar line but a few, and once between two chords of a bar; each bar's chords on other
// courses, so that no system is all alike.
std::string ChangingPiece() {
  std::string text = "{Changes}\n\nC\nb\n";
  for (int bar = 0; bar < 28; ++bar) {
    const bool triple = bar % 2 == 1;
    const int chords = triple ? 3 : 4;
    for (int c = 0; c < chords; ++c) {
      text += c == 0 ? "1" : "x";
      text += std::string(static_cast<size_t>((bar + c) % 5), ' ') + static_cast<char>('a' + (bar + 2 * c) % 5) + "\n";
      if (bar == 10 && c == 1) text += "S3\n";
    }
    text += "b\n";
    if (bar % 7 != 6) text += triple ? "C\n" : "S3\n";
  }
  return text + "e\n";
}

// The printed pages of `doc`, each checked as the collision listing checks them: no time
// signature meets other ink. Returns what was drawn, each item's group its system in the
// section, from 1.
std::vector<InkItem> DrawnClearOfSigns(CVornelTabDoc& doc, int32_t& systems) {
  doc.settings.pageSettings.printAllSections = 1;
  const int32_t pages = BuildPrintPages(doc, 1);
  EXPECT_GE(pages, 1);
  constexpr int32_t kDpi = 150;
  RecordingDevice like(kDpi, true);
  const Rect paper = PaperRect(doc.settings.pageSettings, like);
  std::vector<InkItem> drawn;  // each item's group: its system in the section, from 1
  int32_t systemsBefore = 0;
  for (int32_t p = 0; p < pages; ++p) {
    RecordingDevice dc(kDpi, true, PangoTextEngine::Shared());
    dc.SetRecording(false);
    dc.SetExtent({paper.Width(), paper.Height()});
    Page ink;
    dc.SetInkObserver(&ink);
    DrawPage(doc, dc, p);
    dc.SetInkObserver(nullptr);
    for (const auto& c : ink.listing.Find(0.3 * kDpi / 25.4, paper.Width(), paper.Height())) {
      const std::string line = InkCollisions::Describe(c, kDpi);
      EXPECT_EQ(line.find("time signature"), std::string::npos) << "page " << p + 1 << ": " << line;
    }
    int32_t most = 0;
    for (InkItem item : ink.items) {
      most = std::max(most, item.group);
      if (item.group > 0) item.group += systemsBefore;
      drawn.push_back(item);
    }
    systemsBefore += most;
  }
  BuildPrintPages(doc, 0);
  systems = systemsBefore;
  return drawn;
}

TEST(LuteBookMeterChanges, EachStandsInRoomOfItsOwnOnThePaper) {
  DrawingStaveRenderer renderer;
  ScopedStaveRenderer installed{renderer};
  const std::unique_ptr<CVornelTabDoc> doc = testing::TabTextDocument(ChangingPiece());
  ASSERT_NE(doc, nullptr);
  // Cut into systems that hold what fits them, as the import command leaves it.
  FitImportedSections(*doc, {});
  const CSystemArray& section = *doc->sections.at(0);
  ASSERT_GT(section.systems.size(), 2u);
  int32_t systemsBefore = 0;
  const std::vector<InkItem> drawn = DrawnClearOfSigns(*doc, systemsBefore);
  ASSERT_EQ(systemsBefore, static_cast<int32_t>(section.systems.size()));
  const auto of = [&drawn](InkSource source, int32_t group) {
    std::vector<InkItem> found;
    for (const InkItem& item : drawn) {
      if (item.source == source && item.group == group) found.push_back(item);
    }
    std::sort(found.begin(), found.end(), [](const InkItem& a, const InkItem& b) { return a.left < b.left; });
    return found;
  };

  // Every system after one that ends with a change opens with its sign, before its first
  // letter; the system that ends with it shows no sign after its last letter.
  size_t carried = 0;
  for (size_t s = 0; s + 1 < section.systems.size(); ++s) {
    const nChordArray& voice = section.System(s)->Line(0)->firstVoice;
    const nChord* last = voice.empty() ? nullptr : voice.at(voice.size() - 1);
    ASSERT_NE(last, nullptr);
    if (!last->IsBarLine() || last->metaEvents.Find(CMetaEvent::kTimeSignature) == nullptr) continue;
    ++carried;
    const int32_t here = static_cast<int32_t>(s) + 1;
    const std::vector<InkItem> letters = of(InkSource::kTabLetter, here);
    const std::vector<InkItem> signs = of(InkSource::kTimeSignature, here);
    ASSERT_FALSE(letters.empty());
    if (!signs.empty()) {
      EXPECT_LT(signs.back().left, letters.back().right);
    }
    const std::vector<InkItem> next = of(InkSource::kTimeSignature, here + 1);
    const std::vector<InkItem> nextLetters = of(InkSource::kTabLetter, here + 1);
    ASSERT_FALSE(next.empty()) << "system " << s + 2;
    ASSERT_FALSE(nextLetters.empty());
    EXPECT_LT(next.front().right, nextLetters.front().left);
  }
  EXPECT_GT(carried, 0u);
}

// Changes as sources write them, each followed by bars that hold more than the sign counts
// (three minims under a lone "3"), so that a hidden change keeps them as long: the next chord,
// its letters on its flag line, still keeps clear of the sign, in systems filled to their end.
TEST(LuteBookMeterChanges, ASignKeepsClearOfTheChordAfterTheBarsItHolds) {
  DrawingStaveRenderer renderer;
  ScopedStaveRenderer installed{renderer};
  struct Form {
    const char* bar;
    const char* sign;
    const char* chord;
  };
  std::string text = "{Forms}\n\nC\nb\n";
  const Form forms[] = {{"bb", "S3", "0aabc"}, {"bX", "S3", "0  d a"}, {"b", "S3", "0#cdda"}, {"bQ", "S3", "0# ea c"},
                        {"b", "S3", "0.#ab"}, {"b", "Sc3", "0ab"}, {"b", "S3", "x a"}, {"b", "S3", "Ya"}};
  for (int round = 0; round < 3; ++round) {
    for (const Form& form : forms) {
      text += "1a\nxc\nxd\nxa\n";
      text += std::string(form.bar) + "\n" + form.sign + "\n" + form.chord + "\n";
      text += std::string(form.chord).starts_with("0.") ? "1c\n0d\n" : "0c\n0d\n";
      text += "b\n0a\n0c\n0d\nb\nC\n";
    }
  }
  const std::unique_ptr<CVornelTabDoc> doc = testing::TabTextDocument(text + "1a\nxc\nxd\nxa\nb\ne\n");
  ASSERT_NE(doc, nullptr);
  FitImportedSections(*doc, {});
  ASSERT_GT(doc->sections.at(0)->systems.size(), 4u);
  int32_t systems = 0;
  DrawnClearOfSigns(*doc, systems);
}

}  // namespace
}  // namespace lute_book_meter_changes
}  // namespace vornel
