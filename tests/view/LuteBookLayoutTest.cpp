// Pieces of TAB text as a lutenist reads their pages: the opening heavy and plain bar line
// stands as one, bars are numbered by the music they hold, hold lines end on the letters the
// file closes them on, clear of the letters between and on into the next system, and a bar
// longer than a system goes on in the next one with every sign on the paper.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LongTabSection.h"
#include "document/CPageDlg.h"
#include "model/instrument/CInstrument.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChord.h"
#include "platform/draw/Ink.h"
#include "platform/draw/RecordingDevice.h"
#include "view/draw/DrawContext.h"
#include "view/render/DrawingStaveRenderer.h"
#include "view/render/layout/DrawnLayout.h"
#include "view/render/pages/SectionPages.h"

namespace vornel {
namespace {

struct LuteBook {
  PageDrawSettings settings;
  DrawingStaveRenderer renderer;
  ScopedStaveRenderer installed{renderer};
  std::unique_ptr<CVornelTabDoc> doc;
  explicit LuteBook(const std::string& text) : doc(testing::TabTextDocument(text)) {}
  CSystemArray& Section() { return *doc->sections.at(0); }
};

// What a drawing put on the page, item by item.
struct LutePageInk : InkObserver {
  void OnInk(const InkItem& item) override {
    items.push_back(item);
    items.back().text = {};
  }
  std::vector<InkItem> Of(InkSource source, int32_t group = 0) const {
    std::vector<InkItem> found;
    for (const InkItem& item : items) {
      if (item.source == source && (group == 0 || item.group == group)) found.push_back(item);
    }
    std::sort(found.begin(), found.end(), [](const InkItem& a, const InkItem& b) { return a.left < b.left; });
    return found;
  }
  std::vector<InkItem> items;
};

// Every system of the book's section on one tall page; each system's ink is its own group.
LutePageInk DrawLuteBook(LuteBook& book, CPageDlg& page) {
  RecordingDevice dc(96, true);
  const DrawContext context(dc, book.settings);
  page.topMargin = 0;
  page.bottomMargin = 0;
  PlacesOf(page).pageRect = {0, 0, 794, 100000};
  LutePageInk ink;
  dc.SetInkObserver(&ink);
  CSystemArray& section = book.Section();
  DrawSystems(section, dc, page, 0, 0, section.systems.size(), false);
  dc.SetInkObserver(nullptr);
  return ink;
}

bool InkOverlaps(const InkItem& a, const InkItem& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST(LuteBookLayout, AnOpeningHeavyAndPlainBarLineStandAsOne) {
  const std::string music = "S3\n1 a\nx  c\nx c\nb\n1 d\nx a\nx b\nb\n1 a\nb\ne\n";
  LuteBook pair("{Pair}\n\nB\nb\n" + music);
  LuteBook single("{Single}\n\nb\n" + music);
  // The bar after the first holds bar 2: the opening pair closes no bar.
  std::vector<uint32_t> numbers;
  for (const auto& e : pair.Section().System(0)->Line(0)->firstVoice) {
    if (e != nullptr && e->IsBarLine() && e->rhythm != nChord::kSkipNumber) numbers.push_back(e->number);
  }
  ASSERT_GE(numbers.size(), 3u);
  EXPECT_EQ(numbers[1], 2u);
  EXPECT_EQ(numbers[2], 3u);

  CPageDlg page;
  const LutePageInk paired = DrawLuteBook(pair, page);
  const LutePageInk alone = DrawLuteBook(single, page);
  const std::vector<InkItem> bars = paired.Of(InkSource::kBarLine);
  ASSERT_GE(bars.size(), 2u);
  // The heavy line and the plain one side by side at the staff's start, 1 mm apart or so.
  const InkItem& heavy = bars.front();
  const auto plain = std::find_if(bars.begin(), bars.end(), [&](const InkItem& b) { return b.left > heavy.right; });
  ASSERT_NE(plain, bars.end());
  EXPECT_EQ(heavy.shape, InkShape::kFill);
  EXPECT_LT(plain->left - heavy.right, 96 * 1.5 / 25.4);
  // No empty bar: the signature and the music stand where they do after a single bar line.
  const std::vector<InkItem> letters = paired.Of(InkSource::kTabLetter);
  const std::vector<InkItem> singleLetters = alone.Of(InkSource::kTabLetter);
  ASSERT_FALSE(letters.empty());
  ASSERT_FALSE(singleLetters.empty());
  EXPECT_NEAR(letters.front().left, singleLetters.front().left, 1.0);
  const std::vector<InkItem> signature = paired.Of(InkSource::kTimeSignature);
  ASSERT_FALSE(signature.empty());
  EXPECT_GT(signature.front().left, plain->right);
  EXPECT_LT(signature.back().right, letters.front().left);
}

TEST(LuteBookLayout, HoldLinesEndOnTheirLettersClearOfTheLettersBetween) {
  // A line from "a" on the first course over "b" to "c" on the third; then, across a system
  // break, one from the last chord of the first system to the second chord of the next.
  std::string text = "{Holds}\n\nb\n2a{\nx b\nx  c}\nx d\nb\n";
  for (int bar = 1; bar < 8; ++bar) {
    for (int c = 0; c < 4; ++c) {
      if (bar == 4 && c == 3) {
        text += "x d{\n";
      } else if (bar == 5 && c == 1) {
        text += "x   b}\n";
      } else {
        text += "x" + std::string(1, static_cast<char>('a' + c)) + "\n";
      }
    }
    text += "b\n";
  }
  LuteBook book(text + "e\n");
  ASSERT_EQ(book.Section().systems.size(), 2u);
  CPageDlg page;
  const LutePageInk ink = DrawLuteBook(book, page);
  const std::vector<InkItem> letters = ink.Of(InkSource::kTabLetter);
  const std::vector<InkItem> lines = ink.Of(InkSource::kSlur);
  ASSERT_FALSE(lines.empty());
  for (const InkItem& piece : lines) {
    for (const InkItem& letter : letters) EXPECT_FALSE(InkOverlaps(piece, letter)) << piece.left << "," << piece.top;
  }
  // The first line ends beside the "c" two chords on, at its height.
  const std::vector<InkItem> first = ink.Of(InkSource::kTabLetter, 1);
  ASSERT_GE(first.size(), 3u);
  const InkItem& c = first[2];
  double end = 0;
  double endY = 0;
  for (const InkItem& piece : ink.Of(InkSource::kSlur, 1)) {
    if (piece.right < c.left && piece.right > end) {
      end = piece.right;
      endY = piece.bottom;
    }
  }
  EXPECT_GT(end, first[1].right);
  EXPECT_LT(c.left - end, 96 * 2 / 25.4);
  EXPECT_GT(endY, c.top - 96 * 2 / 25.4);
  // The line across the break runs to the end of the first system and on from the start of
  // the second, before its first letter.
  const std::vector<InkItem> second = ink.Of(InkSource::kSlur, 2);
  ASSERT_FALSE(second.empty());
  const std::vector<InkItem> secondLetters = ink.Of(InkSource::kTabLetter, 2);
  ASSERT_FALSE(secondLetters.empty());
  EXPECT_LT(second.front().left, secondLetters.front().left);
}

TEST(LuteBookLayout, ABarLongerThanASystemGoesOnInTheNext) {
  // An unmeasured prelude: 120 sixteenths between two bar lines, each with its rhythm sign.
  std::string text = "{Prelude}\n\nb\n";
  for (int c = 0; c < 120; ++c) text += "3" + std::string(static_cast<size_t>(c % 6), ' ') + "c\n";
  LuteBook book(text + "b\ne\n");
  CSystemArray& section = book.Section();
  ASSERT_GT(section.systems.size(), 3u);
  // No bar line is made inside the bar; it is numbered once.
  size_t barLines = 0;
  for (const auto& system : section.systems.items()) {
    for (const auto& e : system->Line(0)->firstVoice) barLines += e != nullptr && e->IsBarLine() ? 1 : 0;
  }
  EXPECT_EQ(barLines, 2u);
  EXPECT_EQ(section.systems.items().back()->firstBar, section.System(0)->firstBar);
  CPageDlg page;
  const LutePageInk ink = DrawLuteBook(book, page);
  ASSERT_EQ(ink.Of(InkSource::kTabLetter).size(), 120u);
  for (const InkSource source : {InkSource::kTabLetter, InkSource::kRhythmFlag}) {
    for (const InkItem& item : ink.Of(source)) {
      EXPECT_GE(item.left, PlacesOf(page).printableRect.left);
      EXPECT_LE(item.right, PlacesOf(page).printableRect.right);
    }
  }
  // Letters of one system never stand on each other.
  const std::vector<InkItem> letters = ink.Of(InkSource::kTabLetter);
  for (size_t i = 1; i < letters.size(); ++i) {
    if (letters[i].group == letters[i - 1].group) {
      EXPECT_FALSE(InkOverlaps(letters[i], letters[i - 1])) << i;
    }
  }
}

}  // namespace
}  // namespace vornel
