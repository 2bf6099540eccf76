// The ink a device reports and the collision check on it: small drawings that collide and
// drawings whose items only touch as they are meant to.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/draw/InkCollisions.h"
#include "platform/draw/RecordingDevice.h"

namespace vornel {
namespace {

// Draws through a recording device (fixed text metrics) and lists what collides.
class Drawing {
 public:
  Drawing() {
    dc_.SetRecording(false);
    dc_.SetInkObserver(&ink_);
    FontSpec text;
    text.lfHeight = -16;
    text.lfFaceName = "Arial";
    dc_.SelectFont(text);
    dc_.SetTextAlign(TA_LEFT | TA_BASELINE);
    dc_.SetBkMode(TRANSPARENT);
  }

  DeviceContext& dc() { return dc_; }
  void Line(InkSource source, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t group = 1) {
    const InkSourceScope scope(dc_, source);
    dc_.SetInkGroup(group);
    dc_.MoveTo(x1, y1);
    dc_.LineTo(x2, y2);
  }
  // One drawing of straight stretches through the points, as a curve is reported.
  void Polyline(InkSource source, std::vector<Point> points, int32_t group = 1) {
    const InkSourceScope scope(dc_, source);
    dc_.SetInkGroup(group);
    dc_.Polyline(points);
  }
  void Text(InkSource source, int32_t x, int32_t y, const std::string& text, int32_t group = 1) {
    const InkSourceScope scope(dc_, source);
    dc_.SetInkGroup(group);
    dc_.TextOut(x, y, text);
  }
  std::vector<std::string> Collisions(double paperWidth = 0, double paperHeight = 0) const {
    std::vector<std::string> lines;
    for (const auto& c : ink_.Find(1.0, paperWidth, paperHeight)) lines.push_back(InkCollisions::Describe(c));
    return lines;
  }

 private:
  RecordingDevice dc_;
  InkCollisions ink_;
};

TEST(InkCollisions, ItemsMeantToTouchAreNotCollisions) {
  Drawing d;
  // Five course lines with letters on them, each cleared by a white box drawn after the lines;
  // a letter standing on a line; a rhythm flag over the top line on its stem.
  for (int k = 0; k < 5; ++k) d.Line(InkSource::kStaffLine, 10, 100 + 20 * k, 400, 100 + 20 * k);
  d.dc().FillSolidRect({48, 95, 60, 107}, 0xFFFFFF);
  d.Text(InkSource::kTabLetter, 50, 105, "a");
  d.dc().FillSolidRect({48, 135, 60, 147}, 0xFFFFFF);
  d.Text(InkSource::kTabLetter, 50, 145, "d");
  d.Text(InkSource::kTabLetter, 100, 160, "c");
  d.Line(InkSource::kBarLine, 200, 100, 200, 180);
  d.Line(InkSource::kRhythmFlag, 50, 60, 50, 90);
  d.Line(InkSource::kRhythmFlag, 50, 60, 60, 66);
  // A note head on a ledger line and on its stem; a slur that ends at a letter.
  d.Line(InkSource::kLedgerLine, 290, 200, 310, 200);
  d.Text(InkSource::kNoteHead, 294, 204, "o");
  d.Line(InkSource::kStem, 302, 170, 302, 200);
  d.Line(InkSource::kSlur, 40, 112, 60, 108);
  EXPECT_TRUE(d.Collisions(800, 1000).empty());
}

TEST(InkCollisions, InkOverOtherInkIsListedOncePerPairOfDrawings) {
  Drawing d;
  d.Line(InkSource::kStaffLine, 10, 100, 400, 100);
  // A heading over a flag just above the lines; a bar number on the lines of the system above.
  d.Text(InkSource::kRhythmFlag, 60, 95, "q");
  d.Text(InkSource::kHeading, 40, 97, "Fantasia");
  d.Text(InkSource::kBarNumber, 200, 104, "12", 2);
  // Two lyrics that overprint each other.
  d.Text(InkSource::kLyric, 100, 300, "Flow");
  d.Text(InkSource::kLyric, 120, 300, "tears");
  const std::vector<std::string> expected = {
      "rhythm flag \"q\" [60,83,68,98] / heading \"Fantasia\" [40,85,102,97]",
      "staff line [10,100,400,101] / bar number \"12\" [200,92,216,104]",
      "lyric \"Flow\" [100,288,135,300] / lyric \"tears\" [120,288,160,300]",
  };
  EXPECT_EQ(d.Collisions(), expected);
}

TEST(InkCollisions, InkPastThePaperAndScreenMarks) {
  Drawing d;
  d.Text(InkSource::kHeading, 700, 50, "printed by Attaignant");
  {
    // What only the screen shows is never ink on paper.
    const InkSourceScope mark(d.dc(), InkSource::kScreenMark);
    d.dc().TextOut(710, 50, "!");
  }
  // White erases: the box behind a letter is no ink.
  d.dc().FillSolidRect({700, 30, 760, 60}, 0xFFFFFF);
  const std::vector<std::string> expected = {
      "heading \"printed by Attaignant\" [700,38,854,53] runs off the paper"};
  EXPECT_EQ(d.Collisions(800, 1000), expected);
}

// Ink the listing missed: a letter struck through by a bar line or a system's line, a page
// number on a staff line, and marks of a chord further from its letters than the nearest
// letter is tall (a letter of another chord does not count as theirs).
TEST(InkCollisions, LettersThroughLinesAndMarksFarFromTheirChord) {
  Drawing d;
  d.Line(InkSource::kStaffLine, 10, 100, 400, 100);
  d.Text(InkSource::kTabLetter, 50, 105, "a");
  d.Line(InkSource::kBarLine, 55, 90, 55, 130);
  d.Line(InkSource::kSystemLine, 10, 90, 10, 130);
  d.Text(InkSource::kTabLetter, 8, 125, "c");
  d.Text(InkSource::kPageText, 300, 106, "p. 3", 0);
  const auto chord = [&](int32_t x, int32_t markY, InkSource mark) {
    const InkAnchorScope anchor(d.dc());
    d.Text(InkSource::kTabLetter, x, 165, "e");
    d.Text(mark, x + 2, markY, ".");
  };
  chord(100, 175, InkSource::kFingering);  // just under its letter
  chord(150, 130, InkSource::kOrnament);   // 30 pixels over it
  {
    // A mark over a letter of another chord is still far from its own.
    const InkAnchorScope anchor(d.dc());
    d.Text(InkSource::kTabLetter, 200, 210, "a");
    d.Text(InkSource::kFingering, 200, 165, ".");
  }
  d.Text(InkSource::kTabLetter, 208, 165, "a");
  const std::vector<std::string> expected = {
      "system line [10,90,11,130] / tablature letter \"c\" [8,117,16,125]",
      "tablature letter \"a\" [50,97,58,105] / bar line [55,90,56,130]",
      "staff line [10,100,400,101] / tablature letter \"a\" [50,97,58,105] (through the letter)",
      "staff line [10,100,400,101] / page text \"p. 3\" [300,94,324,109]",
      "ornament \".\" [152,128,156,130] stands 7.1 mm from its chord",
      "fingering \".\" [200,163,204,165] stands 9.8 mm from its chord",
  };
  EXPECT_EQ(d.Collisions(), expected);
}

// What a reader misreads though the ink only touches: a line through a letter that no white
// box drawn after it clears (a box drawn before the line, or narrower than the letter, does
// not), a slur or a hold line through a letter between its ends, and two marks that touch.
TEST(InkCollisions, LinesThroughLettersAndTouchingMarks) {
  Drawing d;
  d.dc().FillSolidRect({28, 95, 40, 107}, 0xFFFFFF);  // before the line: hides nothing
  d.Line(InkSource::kStaffLine, 10, 100, 400, 100);
  d.Text(InkSource::kTabLetter, 30, 105, "a");
  d.dc().FillSolidRect({61, 95, 65, 107}, 0xFFFFFF);  // a box narrower than its letter
  d.Text(InkSource::kTabLetter, 60, 105, "m");
  d.dc().FillSolidRect({88, 95, 100, 107}, 0xFFFFFF);
  d.Text(InkSource::kTabLetter, 90, 105, "a");
  // A flat stroke from inside the letter at 120 to inside the one at 180 through the letter at
  // 150, which reads as a line through all three; a hold line from the letter on the first
  // line down through the one on the second to the third.
  for (const int32_t x : {120, 150, 180}) d.Text(InkSource::kTabLetter, x, 150, "e");
  d.Line(InkSource::kSlur, 122, 146, 184, 146);
  d.Text(InkSource::kTabLetter, 250, 130, "b");
  d.Text(InkSource::kTabLetter, 250, 150, "c");
  d.Text(InkSource::kTabLetter, 250, 170, "d");
  d.Line(InkSource::kSlur, 254, 128, 254, 166);
  // Two ornaments butted together, and two with room between them.
  d.Text(InkSource::kOrnament, 300, 200, "t");
  d.Text(InkSource::kOrnament, 308, 200, "r");
  d.Text(InkSource::kOrnament, 340, 200, "t");
  d.Text(InkSource::kOrnament, 352, 200, "r");
  const std::vector<std::string> expected = {
      "staff line [10,100,400,101] / tablature letter \"a\" [30,97,38,105] (through the letter)",
      "staff line [10,100,400,101] / tablature letter \"m\" [60,97,73,105] (through the letter)",
      "tablature letter \"e\" [120,142,128,150] / slur [122,146,184,147] (through the letter)",
      "tablature letter \"e\" [150,142,158,150] / slur [122,146,184,147] (through the letter)",
      "tablature letter \"e\" [180,142,188,150] / slur [122,146,184,147] (through the letter)",
      "tablature letter \"c\" [250,142,258,150] / slur [254,128,255,166] (through the letter)",
      "ornament \"t\" [300,188,308,200] / ornament \"r\" [308,192,316,200] (touching)",
  };
  EXPECT_EQ(d.Collisions(), expected);
}

TEST(InkCollisions, AFingeringDotOnACourseLine) {
  // A dot (an "o" of the recording's metrics) on the line beside its letter is listed; one in the space under the letter is not, nor
  // one boxed like a letter (a white box drawn after the line), nor one on a staff's line (no
  // letters stand on that stave).
  Drawing d;
  d.Line(InkSource::kStaffLine, 10, 300, 400, 300);
  d.Line(InkSource::kStaffLine, 10, 320, 400, 320);
  d.dc().FillSolidRect({28, 295, 40, 307}, 0xFFFFFF);
  d.Text(InkSource::kTabLetter, 30, 305, "a");
  d.Text(InkSource::kFingering, 20, 305, "o");
  d.Text(InkSource::kFingering, 32, 313, "o");
  d.dc().FillSolidRect({58, 295, 70, 307}, 0xFFFFFF);
  d.Text(InkSource::kFingering, 60, 305, "o");
  d.Line(InkSource::kStaffLine, 10, 500, 400, 500, 2);
  d.Text(InkSource::kFingering, 30, 505, "o", 2);
  std::vector<std::string> onLine;
  for (const std::string& c : d.Collisions()) {
    if (c.ends_with("(on a line)")) onLine.push_back(c);
  }
  EXPECT_EQ(onLine.size(), 1u) << ::testing::PrintToString(d.Collisions());
  ASSERT_FALSE(onLine.empty());
  EXPECT_TRUE(onLine.front().starts_with("staff line [10,300,400,301] / fingering \"o\" [20,")) << onLine.front();
}

// Ink of one stave of a system over ink of another: a bourdon under a tablature on the top line
// of the staff below it, a stem coming up from that staff through a letter and a line of the
// tablature. The staves' own lines
// meet where a bar line goes on to the next stave, and what joins the staves (no stave of its
// own) is no stave's.
TEST(InkCollisions, InkOfOneStaveOverAnotherStave) {
  Drawing d;
  {
    const InkStaveScope tablature(d.dc());
    d.Line(InkSource::kStaffLine, 10, 100, 400, 100);
    d.Line(InkSource::kBarLine, 200, 100, 200, 141);
    d.Text(InkSource::kBourdon, 50, 142, "a");
    d.Text(InkSource::kTabLetter, 100, 98, "c");
  }
  {
    const InkStaveScope staff(d.dc());
    d.Line(InkSource::kStaffLine, 10, 140, 400, 140);
    d.Line(InkSource::kBarLine, 200, 140, 200, 180);
    d.Line(InkSource::kStem, 104, 95, 104, 150);
    d.Text(InkSource::kNoteHead, 100, 154, "o");  // the stem's head, on the staff's line
    // Its own head on its own line is its own business.
    d.Text(InkSource::kNoteHead, 300, 144, "o");
  }
  d.Line(InkSource::kSystemLine, 10, 100, 10, 180);
  const std::vector<std::string> expected = {
      "tablature letter \"c\" [100,90,108,98] / stem [104,94,105,150] (between staves)",
      "staff line [10,100,400,101] / stem [104,94,105,150] (between staves)",
      "bourdon \"a\" [50,134,58,142] / staff line [10,140,400,141] (between staves)",
  };
  EXPECT_EQ(d.Collisions(), expected);
}

// What a reader sees on guitar tablature and drum staves, one drawing per kind: each lists what
// it must (the first words of each line), or nothing.
TEST(InkCollisions, WhatAReaderSeesOfGuitarAndDrumSigns) {
  struct Case {
    const char* name;
    void (*draw)(Drawing&);
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {"drum heads on their lines and in their spaces",
       [](Drawing& d) {
         for (int k = 0; k < 5; ++k) d.Line(InkSource::kStaffLine, 10, 100 + 20 * k, 400, 100 + 20 * k);
         d.Text(InkSource::kNoteHead, 50, 104, "x");
         d.Text(InkSource::kNoteHead, 80, 114, "o");
       },
       {}},
      {"a hold line hidden under a letter's white box",
       [](Drawing& d) {
         d.Line(InkSource::kSlur, 40, 101, 200, 101);
         d.dc().FillSolidRect({98, 93, 110, 107}, 0xFFFFFF);
         d.Text(InkSource::kTabLetter, 100, 105, "c");
       },
       {}},
      {"a tie from beside one number to beside the next",
       [](Drawing& d) {
         d.Text(InkSource::kTabLetter, 50, 105, "0");
         d.Text(InkSource::kTabLetter, 90, 105, "0");
         d.Line(InkSource::kSlur, 60, 99, 74, 95);
         d.Line(InkSource::kSlur, 74, 95, 88, 99);
       },
       {}},
      {"a stem joined to its head",
       [](Drawing& d) {
         d.Text(InkSource::kNoteHead, 50, 104, "o");
         d.Line(InkSource::kStem, 57, 70, 57, 100);
       },
       {}},
      {"a flat stroke through two numbers",
       [](Drawing& d) {
         d.Text(InkSource::kTabLetter, 50, 105, "5");
         d.Text(InkSource::kTabLetter, 90, 105, "7");
         d.Line(InkSource::kSlur, 54, 100, 94, 100);
       },
       {"tablature letter \"5\"", "tablature letter \"7\""}},
      {"a tie from the middle of a number",
       [](Drawing& d) {
         d.Text(InkSource::kTabLetter, 50, 105, "4");
         d.Text(InkSource::kTabLetter, 90, 105, "4");
         d.Line(InkSource::kSlur, 54, 99, 72, 95);
         d.Line(InkSource::kSlur, 72, 95, 88, 98);
       },
       {"tablature letter \"4\""}},
      {"a stem apart from its heads",
       [](Drawing& d) {
         d.Text(InkSource::kNoteHead, 50, 104, "o");
         d.Line(InkSource::kStem, 57, 40, 57, 80);
       },
       {"stem"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drawing d;
    c.draw(d);
    const std::vector<std::string> found = d.Collisions();
    ASSERT_EQ(found.size(), c.listed.size()) << (found.empty() ? "" : found.front());
    for (size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i].rfind(c.listed[i], 0), 0u) << found[i];
  }
}

// What a reader loses or misreads beside the lines of a tablature: a marker or a curve's end
// under the white box of a number drawn after it, a bend's arrow up a bar line, a stroke that
// starts on the system's opening line, repeat dots in the margin.
TEST(InkCollisions, WhatAReaderLosesBesideTheLines) {
  const auto lines = [](Drawing& d) {
    for (int k = 0; k < 5; ++k) d.Line(InkSource::kStaffLine, 40, 100 + 20 * k, 400, 100 + 20 * k);
    d.Line(InkSource::kBarLine, 40, 100, 40, 180);
    d.Line(InkSource::kBarLine, 200, 100, 200, 180);
  };
  const auto number = [](Drawing& d, int32_t x, const std::string& text) {
    const InkSourceScope scope(d.dc(), InkSource::kTabLetter);
    d.dc().SetInkGroup(1);
    d.dc().FillSolidRect({x - 2, 92, x + 12, 108}, 0xFFFFFF);
    d.dc().TextOut(x, 105, text);
  };
  struct Case {
    const char* name;
    std::function<void(Drawing&)> draw;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {"a marker drawn after the number under it",
       [&](Drawing& d) {
         number(d, 100, "12");
         d.Text(InkSource::kMetaText, 80, 99, "Chorus");
       },
       {"tablature letter \"12\" [100,93,116,105] / meta-event text \"Chorus\" [80,87,130,99]"}},
      {"a marker under the box of a number drawn after it",
       [&](Drawing& d) {
         d.Text(InkSource::kMetaText, 80, 99, "Chorus");
         number(d, 100, "12");
       },
       {"meta-event text \"Chorus\" [80,87,130,99] / tablature letter [98,92,112,108] (under a white box)",
        "meta-event text \"Chorus\" [80,87,130,99] / tablature letter \"12\" [100,93,116,105]"}},
      {"a curve whose end the box of the number it ends at hides",
       [&](Drawing& d) {
         lines(d);
         d.Polyline(InkSource::kSlur, {{70, 96}, {85, 92}, {104, 96}});
         number(d, 100, "7");
       },
       {"slur [85,92,105,97] / tablature letter [98,92,112,108] (under a white box)"}},
      {"a line that passes behind a number",
       [&](Drawing& d) {
         lines(d);
         d.Line(InkSource::kSlur, 60, 101, 180, 101);
         number(d, 100, "7");
       },
       {}},
      {"a bend's arrow up a bar line",
       [&](Drawing& d) {
         lines(d);
         d.Polyline(InkSource::kSlur, {{170, 140}, {199, 130}, {200, 90}});
       },
       {"slur [199,90,201,131] / bar line [200,100,201,180] (along the line)"}},
      {"a tie across a bar line",
       [&](Drawing& d) {
         lines(d);
         d.Polyline(InkSource::kSlur, {{180, 136}, {200, 132}, {220, 136}});
       },
       {}},
      {"a stroke from the opening line",
       [&](Drawing& d) {
         lines(d);
         d.Line(InkSource::kSlur, 40, 140, 70, 136);
       },
       {"slur [40,136,71,141] / bar line [40,100,41,180] (ends on the line)"}},
      {"repeat dots outside the staff's lines and inside them",
       [&](Drawing& d) {
         lines(d);
         d.Text(InkSource::kBarLine, 30, 125, ".");
         d.Text(InkSource::kBarLine, 190, 125, ".");
       },
       {"bar line \".\" [30,123,34,125] stands outside the lines of its staff"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drawing d;
    c.draw(d);
    EXPECT_EQ(d.Collisions(), c.listed);
  }
}

TEST(InkExtent, UnionOfWhatWasDrawnWithoutScreenMarks) {
  RecordingDevice dc;
  InkCollisions all;
  InkExtent extent(&all);
  dc.SetInkObserver(&extent);
  dc.MoveTo(10, 20);
  dc.LineTo(10, 80);
  {
    const InkSourceScope mark(dc, InkSource::kScreenMark);
    dc.MoveTo(0, 0);
    dc.LineTo(500, 500);
  }
  ASSERT_FALSE(extent.Empty());
  EXPECT_DOUBLE_EQ(extent.Top(), 19.5);
  EXPECT_DOUBLE_EQ(extent.Bottom(), 80.5);
  // Every item still reaches the observer behind it.
  EXPECT_EQ(all.Boxes().size(), 1u);
}

}  // namespace
}  // namespace vornel
