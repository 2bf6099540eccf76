// Signs of a lute book, each on a small line drawn with the real faces: the common-time sign, the
// dots of dotted values in beamed rhythm signs above the staff and hanging under it over
// bourdons, a hold line past a letter between its own, marks standing on course lines and two
// ornaments of one chord. Nothing may meet other ink as the collision listing sees it; the
// recordings (tests/view/golden/lute_book_signs.log) were checked by hand once.
//
// At zoom 100 and 96 dpi the lute's lines lie 11 pixels apart, the top line at 101, the sixth
// at 156; columns stand 40 pixels apart from x 100.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "GoldenLog.h"
#include "TabFixtures.h"
#include "model/events/CMetaEvent.h"
#include "platform/draw/InkCollisions.h"
#include "platform/draw/RecordingDevice.h"
#include "platform/draw/TextFaces.h"

namespace vornel {
// The helpers' own namespace: the test files are compiled together.
namespace lute_book_signs {
namespace {

using testing::TabLine;

// What a drawing with the real faces inks and clears, item by item, and what the collision
// listing says of it.
struct DrawnInk : InkObserver {
  void OnInk(const InkItem& item) override {
    items.push_back(item);
    items.back().text = {};
    listing.OnInk(item);
  }
  void OnErase(const InkItem& item) override {
    erased.push_back(item);
    erased.back().text = {};
    listing.OnErase(item);
  }
  std::vector<InkItem> Of(InkSource source) const {
    std::vector<InkItem> found;
    for (const InkItem& item : items) {
      if (item.source == source) found.push_back(item);
    }
    std::sort(found.begin(), found.end(), [](const InkItem& a, const InkItem& b) { return a.left < b.left; });
    return found;
  }
  std::vector<std::string> Collisions() const {
    std::vector<std::string> found;
    for (const auto& c : listing.Find(0.3 * 96 / 25.4)) found.push_back(InkCollisions::Describe(c));
    return found;
  }
  std::vector<InkItem> items;
  std::vector<InkItem> erased;
  InkCollisions listing;
};

DrawnInk DrawWithFaces(TabLine& tab) {
  RecordingDevice dc(96, true, PangoTextEngine::Shared());
  dc.SetRecording(false);
  DrawnInk ink;
  dc.SetInkObserver(&ink);
  tab.DrawOn(dc, 40, {100, 100, 700, 300}, 60);
  dc.SetInkObserver(nullptr);
  return ink;
}

bool Meet(const InkItem& a, const InkItem& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

nNotes& On(nChord& chord, int course) { return *chord.notes.NoteOnCourse(static_cast<uint8_t>(course)); }

void CommonTime(TabLine& tab) {
  tab.Voice().AppendTimeSignature(4, 4)->metaEvents.Find(CMetaEvent::kTimeSignature)->value |=
      CMetaEvent::kTimeSymbol;
  tab.Add(3, {{0, 0}, {2, 2}});
  tab.Add(3, {{1, 3}});
}

// A dotted sixteenth, a thirty-second and an eighth beamed as a galliard's bar opens; in
// `flagGroup` 2 the signs hang under the staff and the chord sounds a bourdon under it.
void DottedGroup(TabLine& tab, int32_t flagGroup) {
  tab.Tab().flagGroup = flagGroup;
  tab.Rebuild();
  const std::vector<testing::CourseFret> opening =
      flagGroup == 2 ? std::vector<testing::CourseFret>{{0, 0}, {6, 0}} : std::vector<testing::CourseFret>{{0, 0}};
  auto first = testing::TabChord(tab.Tab(), 5, {}, 0x8);
  for (const testing::CourseFret n : opening) {
    auto note = std::make_unique<nNotes>();
    note->pitch = static_cast<uint8_t>(testing::PitchOf(tab.Tab(), n));
    note->string = static_cast<uint8_t>(n.course);
    first->AddNote(std::move(note));
  }
  tab.Add(std::move(first));
  tab.Add(6, {{0, 2}})->beamIndex = 1;
  tab.Add(4, {{0, 3}})->beamIndex = 2;
  tab.Add(3, {{1, 0}});
}

struct SignCase {
  const char* name;
  std::function<void(TabLine&)> fill;
};

// The letters at the distance a document keeps by default: centred on their lines.
void OnTheLines(TabLine& tab) {
  tab.Tab().flagsHeight = 0;
  tab.Rebuild();
}

const std::vector<SignCase>& Cases() {
  static const std::vector<SignCase> cases = {
      {"common time, lute letters", CommonTime},
      {"common time, a text face",
       [](TabLine& tab) {
         tab.Tab().tabFont.logFont.lfFaceName = "Arial";
         CommonTime(tab);
       }},
      {"dotted sixteenth in a beam over the staff", [](TabLine& tab) { DottedGroup(tab, 1); }},
      {"dotted sixteenth in a beam under the staff over a bourdon", [](TabLine& tab) { DottedGroup(tab, 2); }},
      {"hold line past a letter between its own",
       [](TabLine& tab) {
         OnTheLines(tab);
         // From "a" on the first course over "b" on the second to "c" on the third, two chords on.
         On(*tab.Add(3, {{0, 0}}), 0).slur = 0x700 | (2 << 3) | 1;
         tab.Add(3, {{1, 1}});
         tab.Add(3, {{2, 2}});
         tab.Add(3, {{3, 0}});
       }},
      {"marks on course lines",
       [](TabLine& tab) {
         // A dot left of a letter (low code 5), right of it (10), three dots (11), and signs
         // of the flags face beside letters on their lines.
         OnTheLines(tab);
         On(*tab.Add(3, {{1, 2}}), 1).fingering = 5;
         On(*tab.Add(3, {{2, 3}}), 2).fingering = 10;
         On(*tab.Add(3, {{3, 2}}), 3).fingering = 11;
         On(*tab.Add(3, {{1, 0}}), 1).ornament = 33;
         On(*tab.Add(3, {{2, 0}}), 2).ornament = 32;
       }},
      {"two ornaments of one chord",
       [](TabLine& tab) {
         OnTheLines(tab);
         nChord* chord = tab.Add(3, {{1, 2}, {2, 0}});
         On(*chord, 1).ornament = 33;
         On(*chord, 2).ornament = 32;
         nChord* next = tab.Add(3, {{0, 0}, {1, 3}});
         On(*next, 0).ornament = 4;
         On(*next, 1).ornament = 4;
       }},
  };
  return cases;
}

TEST(LuteBookSigns, NothingMeetsOtherInk) {
  std::string log;
  for (const SignCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    TabLine tab;
    c.fill(tab);
    EXPECT_EQ(DrawWithFaces(tab).Collisions(), std::vector<std::string>{});
    log += "# " + std::string(c.name) + "\n" + tab.Draw(c.name);
  }
  testing::ExpectGoldenLog("lute_book_signs", log);
}

// The face the common-time sign is written in: the letter face maps it to the music font's
// sign; a text face has no such sign and the notation face writes it.
TEST(LuteBookSigns, CommonTimeIsTheSignInAFaceThatHasIt) {
  for (const auto& [face, expected] : {std::pair{"VN_Quintelle", "VN_Quintelle"}, std::pair{"Arial", "VornelNotation"}}) {
    SCOPED_TRACE(face);
    TabLine tab;
    tab.Tab().tabFont.logFont.lfFaceName = face;
    CommonTime(tab);
    std::istringstream lines(tab.Draw("common"));
    std::string selected;
    std::string signFace;
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("SelectFont \"")) selected = line.substr(12, line.find('"', 12) - 12);
      const bool drawsSign = line.starts_with("TextOut") || line.starts_with("DrawText");
      if (drawsSign && line.find("\"L\"") != std::string::npos) signFace = selected;
    }
    EXPECT_EQ(signFace, expected);
  }
}

// Each dotted value of a beamed group shows its dot right of its stem, over the staff and under
// it; under it the signs hang below the bourdon the chord sounds there.
TEST(LuteBookSigns, ADottedValueInABeamKeepsItsDot) {
  for (const int32_t flagGroup : {1, 2}) {
    SCOPED_TRACE(flagGroup);
    TabLine tab;
    DottedGroup(tab, flagGroup);
    const DrawnInk ink = DrawWithFaces(tab);
    const std::vector<InkItem> dots = ink.Of(InkSource::kDot);
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_GT(dots[0].left, 100);
    EXPECT_LT(dots[0].right, 140);
    if (flagGroup == 2) {
      const std::vector<InkItem> bourdons = ink.Of(InkSource::kBourdon);
      ASSERT_EQ(bourdons.size(), 1u);
      for (const InkItem& flag : ink.Of(InkSource::kRhythmFlag)) EXPECT_GT(flag.top, bourdons[0].bottom);
    }
  }
}

// The hold line starts beside its first letter and ends beside its last; the letter between
// them it passes behind, broken a gap before it and going on after it.
TEST(LuteBookSigns, AHoldLineEndsAtItsLettersAndPassesBehindTheOneBetween) {
  TabLine tab;
  Cases()[4].fill(tab);
  const DrawnInk ink = DrawWithFaces(tab);
  const std::vector<InkItem> letters = ink.Of(InkSource::kTabLetter);
  // The pieces of the line, each drawn by one call.
  std::vector<InkItem> pieces;
  for (const InkItem& item : ink.Of(InkSource::kSlur)) {
    auto same = std::find_if(pieces.begin(), pieces.end(), [&](const InkItem& p) { return p.call == item.call; });
    if (same == pieces.end()) {
      pieces.push_back(item);
      continue;
    }
    same->left = std::min(same->left, item.left);
    same->top = std::min(same->top, item.top);
    same->right = std::max(same->right, item.right);
    same->bottom = std::max(same->bottom, item.bottom);
  }
  ASSERT_GE(letters.size(), 3u);
  ASSERT_EQ(pieces.size(), 2u);
  for (const InkItem& piece : pieces) {
    for (const InkItem& letter : letters) EXPECT_FALSE(Meet(piece, letter));
  }
  const double spacing = 11;
  EXPECT_LT(pieces.front().left - letters[0].right, spacing / 2);
  EXPECT_GT(pieces.front().top, letters[0].top - spacing / 2);
  EXPECT_LT(letters[2].left - pieces.back().right, spacing / 2);
  EXPECT_LT(pieces.back().bottom, letters[2].bottom + spacing / 2);
  EXPECT_LT(pieces.front().right, letters[1].left);
  EXPECT_GT(pieces.back().left, letters[1].right);
}

// A mark that stands on a course line has the line cleared behind it, as a letter has; the
// right hand's dots stand in the space under their letters, on no line.
TEST(LuteBookSigns, AMarkOnACourseLineIsBoxed) {
  TabLine tab;
  Cases()[5].fill(tab);
  const DrawnInk ink = DrawWithFaces(tab);
  size_t onLines = 0;
  for (const InkSource source : {InkSource::kFingering, InkSource::kOrnament}) {
    for (const InkItem& mark : ink.Of(source)) {
      bool onLine = false;
      for (int k = 0; k < 6; ++k) onLine = onLine || (mark.top < 102 + 11 * k && mark.bottom > 101 + 11 * k);
      if (!onLine) continue;
      EXPECT_NE(source, InkSource::kFingering) << mark.left << "," << mark.top;
      ++onLines;
      const bool boxed = std::any_of(ink.erased.begin(), ink.erased.end(), [&](const InkItem& box) {
        return box.left <= mark.left && box.right >= mark.right && box.top <= mark.top && box.bottom >= mark.bottom;
      });
      EXPECT_TRUE(boxed) << mark.left << "," << mark.top;
    }
  }
  EXPECT_GE(onLines, 1u);
}

}  // namespace
}  // namespace lute_book_signs
}  // namespace vornel
