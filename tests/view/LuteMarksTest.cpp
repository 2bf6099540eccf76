// Tablature as lute books print it, on small lines of the kinds that met other ink on pages of
// lute editions: bass letters under a letter of the sixth course, dotted letters in quick runs
// (a dot inside a "c" reads as an "e"), a trill, a change of time signature in a full line, a
// slur over fingered letters. Each is drawn with the real faces and must meet no other ink,
// nor leave a mark further from its chord than the collision listing allows; the recordings
// (tests/view/golden/tab_lute_book.log) were checked by hand once.
//
// At zoom 100 and 96 dpi the lute's lines lie 11 pixels apart, the top line at 101, the sixth
// at 156.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GoldenLog.h"
#include "TabFixtures.h"
#include "model/ornament/COrnamentProps.h"
#include "platform/draw/InkCollisions.h"
#include "platform/draw/RecordingDevice.h"
#include "platform/draw/TextFaces.h"

namespace vornel {
namespace {

using testing::TabLine;

constexpr uint16_t kTrill = 4;  // the ascending trill's ornament code: "tr" over its letter

// What meets other ink when the line is drawn with the real faces, as the listing says it.
std::vector<std::string> Collisions(TabLine& tab, int32_t columnWidth) {
  RecordingDevice dc(96, true, PangoTextEngine::Shared());
  InkCollisions ink;
  dc.SetInkObserver(&ink);
  tab.DrawOn(dc, columnWidth, {100, 100, 700, 300}, 60);
  std::vector<std::string> found;
  for (const auto& c : ink.Find(0.3 * 96 / 25.4)) found.push_back(InkCollisions::Describe(c));
  return found;
}

nNotes& On(nChord& chord, int course) { return *chord.notes.NoteOnCourse(static_cast<uint8_t>(course)); }

struct LineCase {
  const char* name;
  int32_t columnWidth;
  std::function<void(TabLine&)> fill;
};

// The bourdons at the distance a document keeps by default: half a line under the line below
// the staff, the letters centred on their lines.
void AtDefaultDistances(TabLine& tab) {
  tab.Tab().flagsHeight = 0;
  tab.Rebuild();
}

const std::vector<LineCase>& Cases() {
  static const std::vector<LineCase> cases = {
      {"bass letters under the sixth course", 40,
       [](TabLine& tab) {
         AtDefaultDistances(tab);
         tab.Add(2, {{5, 4}, {6, 3}});                  // "e" over a "d" in the row below
         tab.Add(2, {{3, 2}, {5, 7}, {6, 0}, {7, 1}});  // "h" over "a" and "/b"
         tab.Add(2, {{5, 5}, {6, 1}, {8, 3}, {9, 0}});  // "f" over three bass letters
         tab.Add(2, {{6, 0}});                          // a bass letter alone keeps the row
       }},
      {"dotted letters in a quick run", 16,
       [](TabLine& tab) {
         AtDefaultDistances(tab);
         // One dot left of each "c" (low code 5), right of it (10), under it (1), three dots
         // (11), a finger letter (13) and a figure (high code 2) in columns 16 pixels apart.
         const uint16_t fingerings[] = {5, 5, 10, 1, 11, 5, 13, 0x20, 10, 5};
         for (size_t k = 0; k < std::size(fingerings); ++k) {
           nChord* chord = tab.Add(5, {{static_cast<int>(k % 3), 2}, {static_cast<int>(k % 3) + 1, 2}});
           chord->notes.at(0)->fingering = fingerings[k];
           chord->notes.at(1)->fingering = fingerings[(k + 3) % std::size(fingerings)];
         }
       }},
      {"trills on inner courses and under the flag", 40,
       [](TabLine& tab) {
         AtDefaultDistances(tab);
         On(*tab.Add(3, {{0, 2}, {1, 0}, {3, 2}}), 3).ornament = kTrill;
         On(*tab.Add(3, {{0, 0}}), 0).ornament = kTrill;  // the flag above it: under its letter
         On(*tab.Add(4, {{2, 3}, {4, 0}}), 4).ornament = kTrill;
       }},
      {"three trills in one chord, dots under letters of a full chord", 40,
       [](TabLine& tab) {
         AtDefaultDistances(tab);
         // The trills stand side by side, a gap apart, not butted into one sign.
         nChord* chord = tab.Add(3, {{0, 2}, {1, 0}, {2, 3}});
         for (int course = 0; course < 3; ++course) On(*chord, course).ornament = kTrill;
         nChord* dotted = tab.Add(4, {{0, 0}, {1, 2}, {2, 4}});
         for (int course = 0; course < 3; ++course) On(*dotted, course).fingering = 1;
         On(*tab.Add(4, {{1, 2}, {3, 0}}), 1).fingering = 1;
       }},
      {"a change of time signature in a full line", 10,
       [](TabLine& tab) {
         AtDefaultDistances(tab);
         for (int k = 0; k < 4; ++k) tab.Add(4, {{k % 2 == 0 ? 1 : 4, 2}});
         tab.Voice().AppendTimeSignature(3, 4);
         for (int k = 0; k < 4; ++k) tab.Add(4, {{k % 2 == 0 ? 2 : 5, 0}});
       }},
      {"a slur over fingered letters", 30,
       [](TabLine& tab) {
         AtDefaultDistances(tab);
         nChord* first = tab.Add(3, {{1, 2}, {2, 0}});
         On(*first, 1).slur = 0x101;  // a slur to the second chord after it, above
         On(*first, 1).fingering = 0x10;
         On(*tab.Add(3, {{1, 3}}), 1).fingering = 12;
         On(*tab.Add(3, {{1, 5}, {2, 2}}), 1).fingering = 1;
       }},
  };
  return cases;
}

TEST(LuteMarks, NothingMeetsOtherInkAndMarksStandByTheirLetters) {
  std::string log;
  for (const char* face : {"VN_Quintelle", "Arial"}) {
    for (const LineCase& c : Cases()) {
      SCOPED_TRACE(std::string(c.name) + ", " + face);
      TabLine tab;
      tab.Tab().tabFont.logFont.lfFaceName = face;
      c.fill(tab);
      EXPECT_EQ(Collisions(tab, c.columnWidth), std::vector<std::string>{});
      if (std::string(face) == "VN_Quintelle") log += "# " + std::string(c.name) + "\n" + tab.Draw(c.name, c.columnWidth);
    }
  }
  testing::ExpectGoldenLog("tab_lute_book", log);
}

// A right-hand dot reads as the sign of one letter: each dot stands much nearer its own letter
// than any other, whether under it in a full chord (not halfway down to the next course's) or
// beside it in a quick run on one course (not halfway across to the next chord's, "a·c·e"). As
// printed: at the size of the screen neighbouring letters leave a dot no room.
TEST(LuteMarks, EachDotStandsByOneLetter) {
  // The letters and dots in the order drawn: each dot follows its own letter.
  struct Items : InkObserver {
    std::vector<Rect> letters;
    std::vector<std::pair<Rect, size_t>> dots;  // a dot and the index of its letter
    void OnInk(const InkItem& item) override {
      const Rect box{static_cast<int32_t>(item.left), static_cast<int32_t>(item.top),
                     static_cast<int32_t>(item.right), static_cast<int32_t>(item.bottom)};
      if (item.source == InkSource::kTabLetter) letters.push_back(box);
      if (item.source == InkSource::kFingering && !letters.empty()) dots.emplace_back(box, letters.size() - 1);
    }
  };
  struct DotCase {
    const char* name;
    int32_t columnWidth;
    size_t dots;
    std::function<void(TabLine&)> fill;
  };
  const DotCase cases[] = {
      {"dots under the letters of a full chord, three dots left of a letter", 120, 5,
       [](TabLine& tab) {
         nChord* chord = tab.Add(4, {{0, 0}, {1, 2}, {2, 4}, {3, 1}});
         for (int course = 0; course < 4; ++course) On(*chord, course).fingering = 1;
         On(*tab.Add(4, {{1, 0}, {2, 2}}), 2).fingering = 11;
       }},
      {"dots left and right of the letters of a quick run", 40, 6,
       [](TabLine& tab) {
         const uint16_t fingerings[] = {5, 5, 10, 10, 5, 5};
         const int frets[] = {0, 2, 4, 2, 3, 2};
         for (size_t k = 0; k < std::size(fingerings); ++k) {
           On(*tab.Add(5, {{2, frets[k]}}), 2).fingering = fingerings[k];
         }
       }},
  };
  for (const char* face : {"VN_Quintelle", "Arial"}) {
    for (const DotCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", " + face);
      TabLine tab;
      tab.Tab().tabFont.logFont.lfFaceName = face;
      AtDefaultDistances(tab);
      c.fill(tab);
      RecordingDevice dc(96, true, PangoTextEngine::Shared());
      Items items;
      dc.SetInkObserver(&items);
      // As printed at 300 dpi.
      tab.DrawOn(dc, c.columnWidth, {100, 100, 900, 500}, 60, 300);
      ASSERT_EQ(items.dots.size(), c.dots);
      for (const auto& [dot, own] : items.dots) {
        const auto distance = [&](const Rect& letter) {
          const double dx = std::max({0, letter.left - dot.right, dot.left - letter.right});
          const double dy = std::max({0, letter.top - dot.bottom, dot.top - letter.bottom});
          return std::hypot(dx, dy);
        };
        double other = 1e9;
        for (size_t k = 0; k < items.letters.size(); ++k) {
          if (k != own) other = std::min(other, distance(items.letters[k]));
        }
        EXPECT_LT(2 * distance(items.letters[own]) + 1, other) << "dot " << dot.left << "," << dot.top << " of letter " << own;
      }
    }
  }
}

// The bass letters of a stave keep one row, as far under the stored one as the letters on the
// lines need; a stave whose letters leave the stored row clear keeps it.
TEST(LuteMarks, BassLettersKeepOneRowClearOfTheSixthCourse) {
  const auto rows = [](std::initializer_list<std::initializer_list<testing::CourseFret>> chords) {
    TabLine tab;
    AtDefaultDistances(tab);
    for (const auto& notes : chords) tab.Add(2, notes);
    std::vector<int> baselines;
    std::istringstream lines(tab.Draw("bass_row"));
    for (std::string line; std::getline(lines, line);) {
      int x = 0;
      int y = 0;
      std::string text;
      if (line.rfind("TextOut ", 0) != 0) continue;
      std::istringstream fields(line.substr(8));
      fields >> x >> y >> text;
      if (y > 162 && text != "\"Z\"" && text != "\"Y\"") baselines.push_back(y);
    }
    return baselines;
  };
  // Without a letter on the sixth course the row stays where it is stored: the line below the
  // staff (167), the letters' offset of a third of a spacing down (4), half a spacing up (5).
  EXPECT_EQ(rows({{{6, 0}}, {{0, 0}, {6, 3}}}), (std::vector<int>{166, 166}));
  // Under a letter of the sixth course every bass letter of the stave takes the lower row,
  // and the second of a chord stands a line under the first.
  const std::vector<int> lower = rows({{{6, 0}}, {{5, 4}, {6, 3}}, {{5, 4}, {6, 0}, {7, 1}}});
  ASSERT_EQ(lower.size(), 4u);
  EXPECT_GT(lower[0], 166);
  EXPECT_EQ(lower[1], lower[0]);
  EXPECT_EQ(lower[2], lower[0]);
  EXPECT_EQ(lower[3], lower[0] + 11);
}

// A slur joining two letters of one course, its side taken by the letters of the course below
// (as the TAB import writes the slur marks "{" and "}" of an inner course), is a curve on the
// other side of its letters, bowed clear of them: not a flat stroke squeezed between the rows.
TEST(LuteMarks, ASlurOfOneCourseBowsWhereItsSideIsFree) {
  TabLine tab;
  AtDefaultDistances(tab);
  nChord* first = tab.Add(3, {{3, 0}});
  On(*first, 3).slur = 0x42;  // to the third chord after it, on its own course
  tab.Add(3, {{3, 2}, {4, 3}});
  tab.Add(3, {{3, 3}, {4, 2}});
  tab.Add(3, {{3, 0}, {4, 3}});
  RecordingDevice dc(96, true, PangoTextEngine::Shared());
  InkCollisions ink;
  dc.SetInkObserver(&ink);
  tab.DrawOn(dc, 40, {100, 100, 700, 300}, 60);
  std::vector<std::string> found;
  for (const auto& c : ink.Find(0.3 * 96 / 25.4)) found.push_back(InkCollisions::Describe(c));
  EXPECT_EQ(found, std::vector<std::string>{});
  // The curve's pieces together.
  double top = 1e9;
  double bottom = -1e9;
  for (const auto& b : ink.Boxes()) {
    if (b.source != InkSource::kSlur) continue;
    top = std::min(top, b.top);
    bottom = std::max(bottom, b.bottom);
  }
  ASSERT_LT(top, bottom);
  // Lines 11 pixels apart: the curve bows by more than half a line, over the fourth course's
  // letters (their line at 134, their tops at 129).
  EXPECT_GE(bottom - top, 6.0);
  EXPECT_LT(bottom, 130.0);
}

}  // namespace
}  // namespace vornel
