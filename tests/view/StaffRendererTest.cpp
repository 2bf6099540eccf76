// The staff renderer drawn into the recording device: golden logs of small staves, each
// checked by hand against the layout formulas once (tests/view/golden/staff_*.log; set
// VORNEL_UPDATE_GOLDEN to write them again, VORNEL_RENDER_PNG_DIR to look at them), and the
// geometry the stave keeps for hit testing and the cursor.
//
// At zoom 200 and 96 dpi the notation font's em is 45 pixels: the space glyph is 11 pixels,
// so the spacing is 10, the lines 1 pixel thick, and the top line of a stave drawn at y 100
// lies at 101.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <cstdio>
#include <functional>
#include <sstream>
#include <tuple>

#include "GoldenLog.h"
#include "StaffFixtures.h"
#include "TabFixtures.h"
#include "model/events/ClefChange.h"
#include "model/events/CMetaEvent.h"
#include "model/ornament/COrnamentProps.h"
#include "support/ScriptedPrompts.h"
#include "view/draw/GraphicUtil.h"
#include "model/score/StaveRenderer.h"
#include "view/render/GraceFragments.h"
#include "view/render/StaffRenderer.h"
#include "view/render/TabFonts.h"
#include "view/render/layout/DrawnLayout.h"
#include "view/render/pages/LineDrawing.h"

namespace vornel {
namespace {

using testing::Bar;
using testing::Chord;
using testing::Rest;
using testing::StaffLine;

constexpr int32_t kTop = 101;
constexpr int32_t kSpacing = 10;

// Several staves, each under a "# name" line, make one golden log.
struct GoldenCases {
  std::string log;
  void Add(const std::string& name, StaffLine& staff, int32_t columnWidth = 40, bool printing = true) {
    log += "# " + name + "\n" + staff.Draw(name, columnWidth, printing);
  }
};

std::unique_ptr<nChord> ClefChange(uint32_t clef, int32_t offset, int32_t keyWord) {
  auto event = std::make_unique<nChord>(static_cast<uint16_t>(nChord::kSpecialEvent | 0x90));
  event->metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kClef, "", clef, offset, keyWord));
  return event;
}

// ---------------------------------------------------------------------------------------------
// Frame, clefs and keys

TEST(StaffRenderer, ClefsInBothStylesOnAnEmptyStave) {
  GoldenCases cases;
  for (int32_t oldStyle = 0; oldStyle < 2; ++oldStyle) {
    for (int32_t clef = 0; clef < 5; ++clef) {
      StaffLine staff(clef);
      staff.Stave().oldStyle = oldStyle;
      cases.Add("clef " + std::to_string(clef) + " style " + std::to_string(oldStyle), staff);
      // An empty voice still has its frame, and its column list holds only the right edge.
      EXPECT_EQ(LastPlacesOf(staff.Stave()).chordPositions, std::vector<uint32_t>{700});
    }
  }
  testing::ExpectGoldenLog("staff_clefs", cases.log);
}

TEST(StaffRenderer, StepToYFollowsTheClefsReferenceStep) {
  StaffLine staff;
  staff.Draw("step_to_y");
  CClef& stave = staff.Stave();
  struct Case {
    int32_t clef;
    int topLineStep;
  };
  for (const Case c : {Case{0, 38}, {1, 45}, {2, 33}, {3, 39}, {4, 42}, {7, 17}}) {
    EXPECT_EQ(stave.StepToY(staff.Frame(), c.topLineStep, c.clef, 0), kTop) << c.clef;
    EXPECT_EQ(stave.StepToY(staff.Frame(), c.topLineStep - 8, c.clef, 0), kTop + 4 * kSpacing) << c.clef;  // bottom line
    EXPECT_EQ(stave.StepToY(staff.Frame(), c.topLineStep + 1, c.clef, 0), kTop - kSpacing / 2) << c.clef;
    // An offset of 2 moves the notes up a line.
    EXPECT_EQ(stave.StepToY(staff.Frame(), c.topLineStep, c.clef, 2), kTop - kSpacing) << c.clef;
  }
}

TEST(StaffRenderer, KeySignatures) {
  GoldenCases cases;
  {
    // G major a semitone up is A flat major: four flats.
    StaffLine staff;
    staff.definition.key.alterations = 1;
    staff.definition.key.bemol = 0;
    staff.definition.key.transpose = 1;
    cases.Add("one sharp transposed a semitone up", staff);
    EXPECT_EQ(KeyAsDrawn(staff.definition.key).alterations, 4u);
    EXPECT_EQ(KeyAsDrawn(staff.definition.key).bemol, 1);
    // The drawing moves its own key, not the definition's.
    EXPECT_EQ(staff.definition.key.transpose, 1);
  }
  for (const auto& [count, flats, transpose, expected, expectedFlats] :
       {std::tuple{0u, false, 1, 5u, true}, {0u, false, 6, 6u, false}, {7u, false, 0, 7u, false},
        {5u, true, 0, 5u, true}, {7u, true, 1, 0u, false}, {3u, true, -3, 0u, false}}) {
    StaffLine staff;
    staff.definition.key.alterations = count;
    staff.definition.key.bemol = flats ? 1 : 0;
    staff.definition.key.transpose = transpose;
    staff.Draw("transposed_key");
    const CKey drawn = KeyAsDrawn(staff.definition.key);
    EXPECT_EQ(drawn.alterations, expected) << count << " " << transpose;
    if (expected != 0) {
      EXPECT_EQ(drawn.bemol != 0, expectedFlats) << count << " " << transpose;
    }
  }
  {
    // A key change of count 0 after three flats cancels them with naturals at their places.
    StaffLine staff;
    staff.definition.key.alterations = 3;
    staff.definition.key.bemol = 1;
    staff.Voice(0).push_back(Chord(3, {72}));
    staff.Voice(0).push_back(ClefChange(1, 0, 8));
    staff.Voice(0).push_back(Chord(3, {74}));
    cases.Add("three flats cancelled inside the line", staff);
    // The change cancels the key in force while the line is drawn; the definition keeps its own.
    EXPECT_EQ(staff.definition.key.alterations, 3u);
  }
  {
    // Keys changed without a clef: two flats to one (a natural where the E flat stood, then the
    // B flat), then to two sharps (naturals for the flat left, then the sharps).
    StaffLine staff;
    staff.definition.key.alterations = 2;
    staff.definition.key.bemol = 1;
    staff.Voice(0).push_back(Chord(3, {72}));
    staff.Voice(0).push_back(ClefChange(0, 0, clef_change::KeyWord(-1)));
    staff.Voice(0).push_back(Chord(3, {74}));
    staff.Voice(0).push_back(ClefChange(0, 0, clef_change::KeyWord(2)));
    staff.Voice(0).push_back(Chord(3, {76}));
    cases.Add("key changes without a clef", staff);
  }
  {
    // A change before the first chord opens the line: its clef and key stand at the start, and
    // it is not drawn again where it stands.
    StaffLine staff(CClef::kGClef);
    staff.Voice(0).push_back(ClefChange(clef_change::kPutsClef | CClef::kFClef, 0, clef_change::KeyWord(3)));
    staff.Voice(0).push_back(Chord(3, {50}));
    cases.Add("a change that opens the line", staff);
    EXPECT_EQ(ActiveLayout().LastRecorded(*staff.definition.staves.at(0)).clef, CClef::kFClef);
  }
  testing::ExpectGoldenLog("staff_keys", cases.log);
}

TEST(StaffRenderer, ClefChangeInsideTheLine) {
  GoldenCases cases;
  StaffLine staff(CClef::kGClef);
  staff.Stave().oldStyle = 1;
  staff.definition.staves.at(0)->oldStyle = 1;
  staff.Voice(0).push_back(Chord(3, {67}));
  staff.Voice(0).push_back(ClefChange(2, 0, 0));  // to the F clef: old style draws 0x27
  staff.Voice(0).push_back(Chord(3, {43}));
  cases.Add("G clef to old F clef", staff);
  // The line starts in the G clef; the clef drawn after the change is recorded on the
  // definition's stave, in the layout, for the next lines, and the stave keeps its own clef.
  EXPECT_EQ(cases.log.find("TextOut 45 141 \"&\""), cases.log.find("TextOut"));
  EXPECT_EQ(ActiveLayout().LastRecorded(*staff.definition.staves.at(0)).clef, 2);
  EXPECT_EQ(staff.Stave().clefId, CClef::kGClef);
  // Half a column before the event's column (140), and per the formula
  // 101 - 7 + MulDiv(40 + 4, 10, 10) - MulDiv(1, 9, 4) = 136 with the smaller font's space of 10.
  EXPECT_NE(cases.log.find("TextOut 120 136 \"'\""), std::string::npos) << cases.log;
  testing::ExpectGoldenLog("staff_clef_change", cases.log);
}

// ---------------------------------------------------------------------------------------------
// Notes

TEST(StaffRenderer, NoteValuesStemsDotsAndLedgerLines) {
  GoldenCases cases;
  for (int32_t stemsDown = 0; stemsDown < 2; ++stemsDown) {
    StaffLine staff;
    staff.Stave().stemDirection = stemsDown;
    staff.Stave().enabledVoices = CClef::kLowerVoice;  // the second voice takes the stave's direction
    for (int code = 0; code < 8; ++code) staff.Voice(1).push_back(Chord(code, {72}));
    cases.Add(stemsDown != 0 ? "values 0-7 stems down" : "values 0-7 stems up", staff);
  }
  StaffLine dots;
  dots.Voice(0).push_back(Chord(2, {71}, 0, 0x8));  // B4 on the middle line
  dots.Voice(0).push_back(Chord(2, {72}, 0, 0x8));  // C5 in the third space
  cases.Add("dotted halves on a line and in a space", dots);
  StaffLine ledgers;
  ledgers.Voice(0).push_back(Chord(3, {84}));  // C6: two ledger lines above
  ledgers.Voice(0).push_back(Chord(3, {81}));  // A5: one above
  ledgers.Voice(0).push_back(Chord(3, {60}));  // C4: one below
  ledgers.Voice(0).push_back(Chord(3, {57}));  // A3: two below
  ledgers.Voice(0).push_back(Chord(3, {64}));  // E4: none
  cases.Add("ledger lines above and below", ledgers);
  testing::ExpectGoldenLog("staff_notes", cases.log);
}

TEST(StaffRenderer, AccidentalsCollisionsAndSeconds) {
  GoldenCases cases;
  StaffLine staff;
  staff.Voice(0).push_back(Chord(3, {66}));          // F sharp
  staff.Voice(0).push_back(Chord(3, {70, 63}));      // two flats in one chord
  staff.Voice(0).push_back(Chord(3, {72, 71}));      // a second: the upper head moves right
  staff.Voice(0).push_back(Chord(3, {73}));          // C sharp
  cases.Add("accidentals and a second", staff, 40);
  StaffLine tight;
  tight.Voice(0).push_back(Chord(3, {67}));
  tight.Voice(0).push_back(Chord(3, {68}));  // no room before the previous column: moved down
  cases.Add("an accidental without room", tight, 12);
  StaffLine down;
  down.Stave().stemDirection = 1;
  down.Stave().enabledVoices = CClef::kLowerVoice;
  down.Voice(1).push_back(Chord(3, {72, 71}));  // stems down: the lower head moves left
  cases.Add("a second with stems down", down);
  // Stems down, the lower head of a second moves left: the accidentals of the chord's other
  // notes stand left of it, not over it.
  StaffLine seconds;
  seconds.Stave().stemDirection = 1;
  seconds.Stave().enabledVoices = CClef::kLowerVoice;
  seconds.Voice(1).push_back(Chord(3, {73, 71}));      // C sharp over B
  seconds.Voice(1).push_back(Chord(3, {78, 76, 73}));  // F sharp, E, C sharp
  cases.Add("accidentals beside a head moved left", seconds);
  // Stems up, the upper head moves right: its accidental stands left of the column's heads.
  StaffLine up;
  up.Voice(0).push_back(Chord(3, {73, 71}));  // C sharp over B
  up.Voice(0).push_back(Chord(3, {78, 76}));  // F sharp over E
  cases.Add("accidentals of a head moved right", up);
  for (StaffLine* line : {&seconds, &up}) {
    for (const InkCollisions::Collision& c : line->Collisions(40, 600, 200)) {
      ADD_FAILURE() << "accidentals of a second: " << InkCollisions::Describe(c);
    }
  }
  testing::ExpectGoldenLog("staff_accidentals", cases.log);
}

TEST(StaffRenderer, EveryRestCode) {
  GoldenCases cases;
  StaffLine staff;
  for (int code = 0; code < 8; ++code) staff.Voice(0).push_back(Rest(code));
  staff.Voice(0).push_back(Chord(3, {}, 0, 0x8));  // a dotted quarter rest
  cases.Add("rests 0-7", staff);
  testing::ExpectGoldenLog("staff_rests", cases.log);
}

// A rest that is all its bar holds is a whole rest in the middle of the bar, whatever its
// value (a dotted half in 3/4, a half in 2/4); a rest beside a note keeps its value and place.
TEST(StaffRenderer, AWholeBarRestStandsInTheMiddleOfItsBar) {
  struct Rests : InkObserver {
    std::vector<InkItem> items;
    void OnInk(const InkItem& item) override {
      if (item.source == InkSource::kRest || item.source == InkSource::kBarLine) items.push_back(item);
    }
  };
  StaffLine staff;
  staff.Voice(0).push_back(Bar());
  staff.Voice(0).push_back(Chord(2, {}, 0, 0x8));  // a dotted half rest alone in its bar
  staff.Voice(0).push_back(Bar());
  staff.Voice(0).push_back(Chord(3, {72}));
  staff.Voice(0).push_back(Rest(2));  // a half rest after a note
  staff.Voice(0).push_back(Bar());
  staff.Voice(0).push_back(Rest(2));  // a half rest alone
  staff.Voice(0).push_back(Bar());
  GoldenCases cases;
  cases.Add("whole-bar rests and a rest beside a note", staff);
  testing::ExpectGoldenLog("staff_whole_bar_rests", cases.log);

  Rests ink;
  RecordingDevice dc(96, true);
  dc.SetInkObserver(&ink);
  staff.DrawOn(dc, 40, {100, 100, 700, 300}, 60);
  std::vector<double> bars;
  std::vector<InkItem> rests;
  for (const InkItem& i : ink.items) (i.source == InkSource::kBarLine ? bars.push_back((i.left + i.right) / 2) : rests.push_back(i));
  ASSERT_EQ(rests.size(), 3u);
  std::sort(bars.begin(), bars.end());
  bars.erase(std::unique(bars.begin(), bars.end(), [](double a, double b) { return std::abs(a - b) < 2; }), bars.end());
  // The line's opening bar line is not drawn: the three that close the bars are.
  ASSERT_EQ(bars.size(), 3u);
  // The lone half rest stands in the middle of its bar (within two pixels), as wide as the
  // whole rest of the first bar; the rest beside a note stays in its own bar's half.
  EXPECT_NEAR((rests[2].left + rests[2].right) / 2, (bars[1] + bars[2]) / 2, 2.0);
  EXPECT_NEAR(rests[0].right - rests[0].left, rests[2].right - rests[2].left, 0.5);
  EXPECT_LT(rests[0].right, bars[0]);
  EXPECT_GT((rests[1].left + rests[1].right) / 2, (bars[0] + bars[1]) / 2);
}

// ---------------------------------------------------------------------------------------------
// Beams

TEST(StaffRenderer, BeamsStubsAndRestsInGroups) {
  GoldenCases cases;
  StaffLine eighths;
  eighths.Voice(0).push_back(Chord(4, {72}, 0));
  eighths.Voice(0).push_back(Chord(4, {72}, 1));  // slope 0: both stem ends on one line
  eighths.Voice(0).push_back(Bar());
  eighths.Voice(0).push_back(Chord(5, {72}, 0));
  eighths.Voice(0).push_back(Chord(5, {76}, 1));
  eighths.Voice(0).push_back(Bar());
  eighths.Voice(0).push_back(Chord(5, {72}, 0));
  eighths.Voice(0).push_back(Chord(4, {72}, 1));  // the sixteenth gets a stub to its right
  eighths.Voice(0).push_back(Chord(5, {72}, 2));  // and this one to its left
  cases.Add("two eighths, two sixteenths, stubs", eighths);

  StaffLine rests;
  rests.Voice(0).push_back(Chord(4, {72}, 0));
  rests.Voice(0).push_back(Rest(5, 1));           // placed by the beam pass, with a stub
  rests.Voice(0).push_back(Chord(5, {74}, 2));
  rests.Voice(0).push_back(Chord(4, {72}, 3));
  rests.Voice(0).push_back(Rest(4, 4));           // the group ends in rests
  rests.Voice(0).push_back(Rest(4, 5));
  cases.Add("rests inside and at the end of a group", rests);

  StaffLine stems;
  stems.Voice(0).push_back(Chord(4, {72}, 0));
  stems.Voice(0).push_back(Chord(4, {72}, 1));
  stems.Voice(0).push_back(Chord(7, {72}, 0));
  stems.Voice(0).push_back(Chord(7, {72}, 1));
  cases.Add("code-7 stems reach further than code 4", stems);

  StaffLine sloped;
  sloped.definition.slantedBeams = 1;
  sloped.Stave();
  sloped.line = std::make_unique<CInstrument>(sloped.definition);
  sloped.Voice(0).push_back(Chord(4, {67}, 0));
  sloped.Voice(0).push_back(Chord(4, {79}, 1));  // a rising beam, flattened to fit
  cases.Add("a sloped beam", sloped);
  testing::ExpectGoldenLog("staff_beams", cases.log);
}

// A run hung below the staff (a clarinet's low notes) has its beam between the staff and its
// notes: the stems reach the middle line, not a beam among the ledger lines; a run high over
// the staff, stems down, reaches it from above.
TEST(StaffRenderer, ABeamStandsBetweenTheStaffAndItsNotes) {
  GoldenCases cases;
  for (const auto& [name, pitches] : {std::pair{"a run below the staff", std::vector<int>{52, 53, 55, 57}},
                                      std::pair{"a run over the staff", std::vector<int>{91, 89, 88, 86}}}) {
    StaffLine staff;
    for (size_t i = 0; i < pitches.size(); ++i) {
      staff.Voice(0).push_back(Chord(4, {pitches[i]}, static_cast<uint8_t>(i)));
    }
    // The high run's stems point down (the group's first chord turns them).
    if (pitches.front() > 60) staff.Voice(0).at(0)->status |= 0x80;
    cases.Add(name, staff);
    struct Beams : InkObserver {
      double top = 1e300;
      double bottom = -1e300;
      void OnInk(const InkItem& item) override {
        if (item.source != InkSource::kBeam) return;
        top = std::min(top, item.top);
        bottom = std::max(bottom, item.bottom);
      }
    } ink;
    RecordingDevice dc(96, true);
    dc.SetInkObserver(&ink);
    staff.DrawOn(dc, 40, {100, 100, 700, 300}, 60);
    ASSERT_LT(ink.top, ink.bottom) << name;
    // The middle line stands two spacings under the top line (at 101 for the fixture, 10 apart).
    const double middle = staff.Frame().area.top + 2.0 * staff.Frame().lineSpacing;
    // The beam's edge toward the notes stands at the middle line or beyond it (a pixel's
    // rounding either way).
    if (pitches.front() < 60) {
      EXPECT_LE(ink.top, middle + 1) << name;
    } else {
      EXPECT_GE(ink.bottom, middle - 1) << name;
    }
  }
  testing::ExpectGoldenLog("staff_beams_to_the_staff", cases.log);
}

// A rest grouped with a single quarter has no stem end: it stands on the staff like the rests
// of a beamed group, not at the top of the page.
TEST(StaffRenderer, ARestBesideAQuarterInAGroupStandsOnTheStaff) {
  StaffLine staff;
  staff.Voice(0).push_back(Chord(3, {72}, 0));
  staff.Voice(0).push_back(Rest(4, 1));
  const std::string log = staff.Draw("rest beside a quarter");
  std::istringstream lines(log);
  int texts = 0;
  for (std::string line; std::getline(lines, line);) {
    int x = 0;
    int y = 0;
    if (std::sscanf(line.c_str(), "TextOut %d %d", &x, &y) != 2) continue;
    ++texts;
    EXPECT_GT(y, kTop - 4 * kSpacing) << line;
    EXPECT_LT(y, kTop + 8 * kSpacing) << line;
  }
  EXPECT_GE(texts, 2);
}

TEST(StaffRenderer, ALongRunStartsANewGroupAtThe39thChordAndABarEndsIt) {
  StaffLine staff;
  for (int i = 0; i < 40; ++i) staff.Voice(0).push_back(Chord(4, {72}, static_cast<uint8_t>(i == 0 ? 0 : 1)));
  staff.Voice(0).push_back(Bar());
  staff.Voice(0).push_back(Chord(4, {72}, 1));  // joins nothing across the bar
  const std::string log = staff.Draw("long_run", 12, true, 600);
  testing::ExpectGoldenLog("staff_long_run", log);
  // Two beamed groups (38 and 2 chords) and the lone eighth after the bar.
  size_t beams = 0;
  for (size_t at = log.find("Polygon"); at != std::string::npos; at = log.find("Polygon", at + 1)) ++beams;
  EXPECT_EQ(beams, 2u);
  // After the bar line (580, moving the columns on by half a column) the eighth stands alone
  // at 106 + 41 × 12, with its flag.
  EXPECT_NE(log.find("TextOut 598 116 \"h\""), std::string::npos);
}

TEST(StaffRenderer, TupletsAsABracketAndAsANumberOnTheBeam) {
  GoldenCases cases;
  StaffLine quarters;
  for (int i = 0; i < 3; ++i) quarters.Voice(0).push_back(Chord(3 | 0x10, {72}, 0));
  quarters.Voice(0).push_back(Chord(3, {72}));
  cases.Add("quarter triplet: a bracket", quarters);
  StaffLine eighths;
  for (int i = 0; i < 3; ++i) eighths.Voice(0).push_back(Chord(4 | 0x10, {72}, static_cast<uint8_t>(i)));
  cases.Add("eighth triplet: a number on the beam", eighths);
  // A quintuplet is held as five of the next longer value in the time of two: five halves
  // are written as quarter heads, five quarters as beamed eighths.
  StaffLine quintupletQuarters;
  for (int i = 0; i < 5; ++i) quintupletQuarters.Voice(0).push_back(Chord(2 | 0x20, {72}, 0));
  cases.Add("quintuplet quarters: quarter heads under a bracket", quintupletQuarters);
  StaffLine quintupletEighths;
  for (int i = 0; i < 5; ++i) quintupletEighths.Voice(0).push_back(Chord(3 | 0x20, {72}, static_cast<uint8_t>(i)));
  cases.Add("quintuplet eighths: beamed", quintupletEighths);
  testing::ExpectGoldenLog("staff_tuplets", cases.log);
}

TEST(StaffRenderer, ATupletWhoseValuesRoundApartStillClosesAtItsLastValue) {
  // Five quintuplet values spread the remainder of the group's length: 154, 153, 154, 153 and
  // 154 ticks. The group is full at its fifth value and its bracket ends there, not at the end
  // of the lines.
  const auto draw = [](bool spread) {
    StaffLine staff;
    for (int i = 0; i < 5; ++i) {
      const uint16_t remainder = spread && i % 2 == 0 ? nChord::kTakesRemainder : 0;
      staff.Voice(0).push_back(Chord(2, {72}, 0, static_cast<uint16_t>(0x20 | remainder)));
    }
    staff.Voice(0).push_back(Chord(1, {74}));
    return staff.Draw("quintuplet");
  };
  const std::string even = draw(false);
  const std::string spread = draw(true);
  EXPECT_EQ(spread, even);
}

// ---------------------------------------------------------------------------------------------
// Voices

// A staff of two voices. In the window the view mode's voice is drawn in full and the other
// greyed.
TEST(StaffRenderer, TwoVoicesWithStemsUpAndDown) {
  GoldenCases cases;
  for (const int32_t shown : {CClef::kBothVoices, CClef::kBothVoicesMerged}) {
    StaffLine staff;
    staff.Stave().enabledVoices = shown;
    staff.Stave().stemDirection = 1;
    staff.line->selectedVoice = 0;
    staff.Voice(0).push_back(Chord(4, {76}, 0));
    staff.Voice(0).push_back(Chord(4, {77}, 1));
    staff.Voice(1).push_back(Chord(3, {64}));
    PageDrawSettings settings;
    settings.greyInactive = true;
    const testing::FixturePage active(settings);
    const bool greyed = shown == CClef::kBothVoices;
    cases.Add(greyed ? "both voices, the second greyed on screen" : "both voices in full", staff, 40, !greyed);
  }
  testing::ExpectGoldenLog("staff_two_voices", cases.log);
}

// On paper the view mode chooses nothing: a staff or a tablature of two voices prints both in
// full whichever voices the window shows, as a keyboard score's staff of one voice prints it
// alone beside the staff of the other.
TEST(StaffRenderer, PaperPrintsEveryVoiceWhateverTheViewMode) {
  for (const int32_t type : {CClef::kStaff, CClef::kTablature}) {
    const auto draw = [type](int32_t shown, bool printing) {
      StaffLine staff;
      staff.Stave().type = type;
      staff.Stave().enabledVoices = shown;
      staff.line->selectedVoice = shown == CClef::kLowerVoice ? 1 : 0;
      staff.Voice(0).push_back(Chord(4, {76}, 0));
      staff.Voice(0).push_back(Chord(4, {77}, 1));
      staff.Voice(1).push_back(Chord(3, {64}));
      return staff.Draw("voices", 40, printing);
    };
    const std::string full = draw(CClef::kBothVoicesMerged, true);
    for (const int32_t shown : {CClef::kUpperVoice, CClef::kLowerVoice, CClef::kBothVoices}) {
      EXPECT_EQ(draw(shown, true), full) << type << " " << shown;
      if (shown != CClef::kBothVoices) {
        EXPECT_NE(draw(shown, false), draw(CClef::kBothVoicesMerged, false)) << type;
      }
    }
  }
  CInstrumentDlg keyboard;
  keyboard.ApplyNotationPreset(CInstrumentDlg::kGrandStaffPreset);
  ASSERT_EQ(keyboard.staves.size(), 2u);
  const CClef& upper = *keyboard.staves.at(0);
  const CClef& lower = *keyboard.staves.at(1);
  ASSERT_EQ(upper.enabledVoices, CClef::kUpperVoice);
  ASSERT_EQ(lower.enabledVoices, CClef::kLowerVoice);
  EXPECT_EQ(upper.ShownVoices(true), CClef::kUpperVoice);
  EXPECT_EQ(lower.ShownVoices(true), CClef::kLowerVoice);
}

// A voice that holds a second voice merged into it, as reading two voices of one staff leaves
// it (which notes each voice holds: MergedVoicesTest): the staff draws each with its own values,
// the upper voice's stems up, the lower's down. A quarter over two eighths is one head with its
// stem, not two tied eighths; a half over quarters one half; each voice rests where it is
// silent, the upper voice's rests high, the lower's low; a bar without merged notes stays as the
// voice writes it.
TEST(StaffRenderer, AVoiceHoldingAMergedVoiceIsDrawnAsItsTwoVoices) {
  nChordArray voice;
  nChordArray other;
  for (const int pitch : {72, 74}) voice.push_back(Chord(3, {pitch}));
  voice.push_back(Chord(2, {76}));
  for (const int pitch : {64, 65, 67, 69}) other.push_back(Chord(4, {pitch}));
  other.push_back(Chord(2, {60}));
  voice.push_back(Chord(2, {79}));
  voice.push_back(Chord(3, {81}));
  voice.push_back(Rest(3));
  other.push_back(Chord(3, {64}));
  other.push_back(Rest(3));
  other.push_back(Chord(2, {60}));
  voice.push_back(Chord(4, {76}));
  voice.push_back(Chord(4, {74}));
  voice.push_back(Chord(2 | 8, {72}));
  voice.MergeVoice(other, 4, 4);
  StaffLine staff;
  staff.Voice(0) = std::move(voice);
  testing::ExpectGoldenLog("staff_merged_voices", staff.Draw("merged voices", 40, true, 900));
}

// A staff holding a merged voice opens its system with the clef and key in force at its first
// bar, as the same staff without the merged notes does: a change in a later bar of the line (two
// flats; a bass clef) is drawn where it stands, and the upper voice, drawn after the lower, is
// placed in the clef and key of each bar, not in those the lower voice left. A unison of two
// values draws both heads, the lower voice's a head to the right; a rest the score does not
// show (a forward, a hidden rest) is not drawn.
TEST(StaffRenderer, AMergedVoiceKeepsTheClefAndKeyOfEachBar) {
  GoldenCases cases;
  const auto line = [](nChordArray& voice, bool clef) {
    voice.push_back(Chord(2, {72}));
    voice.push_back(Chord(2, {74}));
    voice.push_back(Bar());
    voice.push_back(Chord(2, {76}));
    voice.push_back(Chord(2, {77}));
    // The change stands on the bar line, as a reading puts it.
    auto bar = Bar();
    const std::unique_ptr<nChord> change =
        clef ? ClefChange(clef_change::kPutsClef | CClef::kFClef, 0, 0) : ClefChange(0, 0, clef_change::KeyWord(-2));
    bar->metaEvents.push_back(std::make_unique<CMetaEvent>(*change->metaEvents.Find(CMetaEvent::kClef)));
    bar->MarkForMetaEvent(CMetaEvent::kClef);
    voice.push_back(std::move(bar));
    voice.push_back(Chord(2, {clef ? 50 : 70}));
    voice.push_back(Chord(2, {clef ? 52 : 72}));
    voice.push_back(Bar());
    voice.push_back(Chord(2, {clef ? 53 : 74}));
    voice.push_back(Chord(2, {clef ? 55 : 75}));
  };
  for (const bool clef : {false, true}) {
    for (const bool merged : {false, true}) {
      StaffLine staff;
      nChordArray voice;
      line(voice, clef);
      if (merged) {
        nChordArray other;
        for (int bar = 0; bar < 3; ++bar) {
          other.push_back(Rest(1));
          other.push_back(Bar());
        }
        other.push_back(Chord(2, {clef ? 43 : 62}));
        voice.MergeVoice(other, 4, 4);
      }
      staff.Voice(0) = std::move(voice);
      const std::string name = std::string(clef ? "a bass clef" : "two flats") + " from bar 3" +
                               (merged ? ", a half note of a merged voice in bar 4" : "");
      const std::string log = staff.Draw(name, 40, true, 900);
      cases.log += "# " + name + "\n" + log;
      // The clef the system leaves for the next is the line's.
      EXPECT_EQ(ActiveLayout().LastRecorded(*staff.definition.staves.at(0)).clef,
                clef ? CClef::kFClef : -1)
          << name;
    }
  }
  {
    // A quarter D over a dotted half D, a quarter C over a half C, two quarters in unison.
    StaffLine staff(CClef::kFClef);
    nChordArray voice;
    nChordArray other;
    voice.push_back(Chord(3, {50}));
    voice.push_back(Chord(3, {53}));
    voice.push_back(Chord(3, {55}));
    voice.push_back(Chord(3, {57}));
    other.push_back(Chord(2 | 8, {50}));
    other.push_back(Chord(3, {45}));
    voice.push_back(Bar());
    voice.push_back(Chord(3, {48}));
    voice.push_back(Chord(3, {52}));
    voice.push_back(Chord(3, {55}));
    voice.push_back(Chord(3, {53}));
    other.push_back(Bar());
    other.push_back(Chord(2, {48}));
    other.push_back(Chord(3, {43}));
    other.push_back(Chord(3, {53}));
    // A dotted quarter over a half: the dot stands right of the half's head, moved beside it.
    voice.push_back(Bar());
    voice.push_back(Chord(3 | 8, {48}));
    voice.push_back(Chord(4, {50}));
    voice.push_back(Chord(2, {52}));
    other.push_back(Bar());
    other.push_back(Chord(2, {48}));
    other.push_back(Chord(2, {43}));
    // A dotted eighth and a sixteenth over a quarter, the upper voice's stems turned down: its
    // dot stands clear of the quarter's head moved beside it, whatever that head's glyph.
    voice.push_back(Bar());
    auto turned = Chord(4 | 8, {53});
    turned->status |= 0x80;
    voice.push_back(std::move(turned));
    voice.push_back(Chord(5, {53}));
    voice.push_back(Chord(3, {57}));
    voice.push_back(Chord(2, {55}));
    other.push_back(Bar());
    other.push_back(Chord(3, {53}));
    other.push_back(Chord(3, {48}));
    other.push_back(Chord(2, {43}));
    voice.MergeVoice(other, 4, 4);
    staff.Voice(0) = std::move(voice);
    cases.log += "# unisons of two values\n" + staff.Draw("unisons", 40, true, 1400);
  }
  {
    // The upper voice's hidden rest and the time the lower voice skips show no rest; the
    // lower voice's own rest shows.
    StaffLine staff;
    nChordArray voice;
    nChordArray other;
    auto hidden = Rest(4);
    hidden->status |= nChord::kUnshownRestFlag;
    voice.push_back(std::move(hidden));
    voice.push_back(Chord(4, {76}));
    voice.push_back(Chord(3, {79}));
    voice.push_back(Chord(3, {84}));
    voice.push_back(Chord(3, {83}));
    other.push_back(Chord(2, {60}));
    auto skipped = Rest(3);
    skipped->status |= nChord::kUnshownRestFlag;
    other.push_back(std::move(skipped));
    other.push_back(Rest(3));
    voice.MergeVoice(other, 4, 4);
    staff.Voice(0) = std::move(voice);
    cases.log += "# rests shown and not\n" + staff.Draw("rests", 40, true, 900);
  }
  testing::ExpectGoldenLog("staff_merged_voice_signs", cases.log);
}

// Three voices of one staff merged into one (as a reading leaves them) are drawn as three, each
// keeping its own values: a whole note under two moving voices, a third voice striking while
// another holds, a held dotted half over a moving bass, and a third voice a second under the
// first. The voice of the two under the first that sounds higher has its stems up, on the
// first voice's stem line, its heads a head to the right only where they would touch the first
// voice's (the second in the fourth bar), its rest under the first voice's head, the first
// voice's rest over its heads; the lower one has its stems down; no note is cut and tied.
TEST(StaffRenderer, AThirdVoiceIsDrawnAsAVoiceOfItsOwn) {
  nChordArray voice;
  nChordArray second;
  nChordArray third;
  for (const int pitch : {72, 74, 76, 77}) voice.push_back(Chord(3, {pitch}));
  second.push_back(Chord(1, {60}));
  third.push_back(Chord(2, {64}));
  third.push_back(Chord(2, {65}));
  for (nChordArray* v : {&voice, &second, &third}) v->push_back(Bar());
  voice.push_back(Chord(2, {76}));
  voice.push_back(Chord(2, {79}));
  second.push_back(Chord(1, {55}));
  third.push_back(Chord(3, {60}));
  third.push_back(Chord(2, {62}));
  third.push_back(Chord(3, {64}));
  for (nChordArray* v : {&voice, &second, &third}) v->push_back(Bar());
  voice.push_back(Chord(3, {79}));
  voice.push_back(Chord(3, {81}));
  voice.push_back(Chord(2, {83}));
  second.push_back(Chord(2 | 8, {67}));
  second.push_back(Chord(3, {71}));
  third.push_back(Chord(4, {60}));
  third.push_back(Chord(4, {62}));
  third.push_back(Chord(3, {64}));
  third.push_back(Chord(2, {65}));
  for (nChordArray* v : {&voice, &second, &third}) v->push_back(Bar());
  voice.push_back(Chord(2, {67}));
  voice.push_back(Chord(2, {72}));
  second.push_back(Chord(1, {48}));
  third.push_back(Chord(2, {65}));
  third.push_back(Chord(2, {64}));
  // A rest of the third voice stands clear of the first voice's head over it.
  for (nChordArray* v : {&voice, &second, &third}) v->push_back(Bar());
  for (const int pitch : {72, 74, 76, 77}) voice.push_back(Chord(3, {pitch}));
  second.push_back(Chord(1, {55}));
  third.push_back(Chord(3, {64}));
  third.push_back(Rest(3));
  third.push_back(Chord(2, {65}));
  // The first voice's rest stands clear of the high notes under it.
  for (nChordArray* v : {&voice, &second, &third}) v->push_back(Bar());
  voice.push_back(Rest(3));
  voice.push_back(Chord(3, {79}));
  voice.push_back(Chord(2, {81}));
  second.push_back(Chord(1, {55}));
  third.push_back(Chord(3, {76}));
  third.push_back(Chord(3, {74}));
  third.push_back(Chord(2, {72}));
  voice.MergeVoice(second, 4, 4);
  voice.MergeVoice(third, 4, 4);
  StaffLine staff;
  staff.Voice(0) = std::move(voice);
  testing::ExpectGoldenLog("staff_merged_third_voice", staff.Draw("third voice", 40, true, 1700));
}

// "Tablature + grand staff" over a lute line that holds its music in one voice: the line drawn
// whole, the tablature with no rhythm signs of its own, the staves under it writing the lute's
// music out as a keyboard score (which notes, how long, which voice: KeyboardTranscriptionTest).
// Each note has its stem (a half or quarter's is part of its glyph), each group its beams and
// hooks at their levels; a held note's stem points down, the notes over it up.
TEST(StaffRenderer, AGrandStaffUnderATablatureWritesTheLuteOutAsAKeyboardScore) {
  DrawingStaveRenderer drawing;
  const ScopedStaveRenderer installed(drawing);
  struct Case {
    const char* name;
    std::function<void(testing::TabLine&)> fill;
  };
  const std::vector<Case> cases = {
      // G2 rings through the bar under the tune; C4 rings under the run of the second bar.
      {"a held bass under moving treble notes",
       [](testing::TabLine& t) {
         t.Add(3, {{0, 0}, {5, 0}});
         t.Add(3, {{1, 3}, {4, 2}});
         t.Add(3, {{1, 2}, {4, 0}});
         t.Add(3, {{1, 0}, {4, 2}});
         t.Add(Bar());
         t.Add(4, {{2, 3}, {4, 0}});
         t.Add(4, {{1, 0}})->beamIndex = 1;
         t.Add(4, {{1, 2}, {3, 0}});
         t.Add(4, {{1, 3}})->beamIndex = 1;
         t.Add(2, {{0, 0}, {5, 0}});
         t.Add(Bar());
       }},
      // Dotted sixteenths and thirty-seconds, low (stems up, the hook under the beams) and high
      // (stems down, the hook over them), over a held bass.
      {"a 32nd beam",
       [](testing::TabLine& t) {
         t.Add(5, {{1, 0}, {5, 0}}, 8);
         t.Add(6, {{1, 2}})->beamIndex = 1;
         t.Add(6, {{1, 3}});
         t.Add(5, {{0, 0}}, 8)->beamIndex = 1;
         t.Add(5, {{0, 5}}, 8);
         t.Add(6, {{0, 3}})->beamIndex = 1;
         t.Add(6, {{0, 7}});
         t.Add(5, {{0, 8}}, 8)->beamIndex = 1;
         t.Add(2, {{0, 0}, {4, 0}});
         t.Add(Bar());
       }},
      // Every value with a stem, alone and beamed, chords split between the staves inside a
      // beamed group, a lone thirty-second.
      {"the stems of every note",
       [](testing::TabLine& t) {
         t.Add(2, {{0, 0}, {3, 0}});
         t.Add(3, {{1, 0}, {4, 0}});
         t.Add(4, {{0, 2}, {5, 0}});
         t.Add(4, {{1, 3}, {3, 2}})->beamIndex = 1;
         t.Add(Bar());
         t.Add(5, {{0, 3}, {4, 3}});
         t.Add(5, {{0, 2}})->beamIndex = 1;
         t.Add(5, {{0, 0}, {3, 0}})->beamIndex = 2;
         t.Add(5, {{1, 3}})->beamIndex = 3;
         t.Add(6, {{1, 2}, {5, 0}});
         t.Add(4, {{1, 0}})->beamIndex = 1;
         t.Add(6, {{2, 3}})->beamIndex = 2;
         t.Add(6, {{1, 2}, {4, 2}});
         t.Add(3, {{0, 0}, {2, 0}});
         t.Add(4, {{2, 2}, {5, 0}});
         t.Add(4, {{1, 0}})->beamIndex = 1;
         t.Add(Bar());
       }},
  };
  std::string log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TabLine tab;
    tab.definition.ApplyNotationPreset(6);
    for (const auto& stave : tab.definition.staves) stave->oldStyle = 0;
    testing::SetFrenchLute(tab.Tab());
    tab.Rebuild();
    c.fill(tab);
    const auto draw = [&](DeviceContext& dc) {
      Rect rect{100, 100, 900, 700};
      DrawInstrumentLine(*tab.line, dc, rect, 0, 60, 40, 0);
    };
    RecordingDevice dc(96, true);
    InkCollisions ink;
    dc.SetInkObserver(&ink);
    draw(dc);
    dc.SetInkObserver(nullptr);
    if (const char* dir = std::getenv("VORNEL_RENDER_PNG_DIR")) {
      ImageDevice image(1000, 500, 96, 0xFFFFFF, true);
      draw(image);
      image.WritePng(std::string(dir) + "/staff_keyboard_score_" + std::to_string(&c - cases.data()) + ".png");
    }
    // The staves carry the rhythm: the tablature draws none.
    EXPECT_TRUE(std::none_of(ink.Boxes().begin(), ink.Boxes().end(),
                             [](const InkCollisions::Box& box) { return box.source == InkSource::kRhythmFlag; }));
    log += std::string("# ") + c.name + "\n" + dc.Log();
  }
  testing::ExpectGoldenLog("staff_keyboard_score", log);
}

// The two staves of "Tablature + grand staff" drawn as one log (a PNG of each named `name`
// when VORNEL_RENDER_PNG_DIR is set); fails on any ink of `marks` that meets other ink.
std::string DrawGrandStaffClearOf(testing::LineFixture& fixture, const std::string& name, InkSource marks) {
  std::string log;
  for (const size_t staff : {size_t(1), size_t(2)}) {
    const auto draw = [&](DeviceContext& dc) {
      DrawingStaveRenderer renderer;
      Rect rect{100, 100, 700, 300};
      CClef& stave = *fixture.line->staves.at(staff);
      renderer.DrawStave(dc, stave, PlacesOf(stave).frame, 200, fixture.line->Voices(), rect, 60,
                         &fixture.definition.key, 40);
    };
    RecordingDevice dc(96, true);
    InkCollisions ink;
    dc.SetInkObserver(&ink);
    draw(dc);
    dc.SetInkObserver(nullptr);
    if (const char* dir = std::getenv("VORNEL_RENDER_PNG_DIR")) {
      ImageDevice image(800, 300, 96, 0xFFFFFF, true);
      draw(image);
      image.WritePng(std::string(dir) + "/" + name + "_" + std::to_string(staff) + ".png");
    }
    for (const auto& c : ink.Find(0.3 * 96 / 25.4)) {
      if (c.first.source == marks || c.second.source == marks) {
        ADD_FAILURE() << "staff " << staff << ": " << InkCollisions::Describe(c);
      }
    }
    log += (staff == 1 ? "# G clef staff\n" : "# F clef staff\n") + dc.Log();
  }
  return log;
}

// The fingering a lute's notes carry, on the grand staff of "Tablature + grand staff": the open
// string's and the fingers' figures, the signs beside a head and the right hand's sign over the
// staff stand clear of every head, stem, beam, flag and accidental of both staves, over a head
// where that is clear, else beside it. A run of eighths high and low (short stems, a beam over
// the figures), quarters with their stem up and down, a chord fingered on two notes, a sharp,
// finger letters at the ends of stems up and down and of a lone eighth's flag.
TEST(StaffRenderer, FingeringUnderATablatureKeepsClearOfHeadsStemsAndBeams) {
  testing::LineFixture fixture;
  fixture.definition.ApplyNotationPreset(6);
  for (const auto& stave : fixture.definition.staves) stave->oldStyle = 0;
  fixture.line = std::make_unique<CInstrument>(fixture.definition);
  nChordArray& voice = fixture.line->Voice(0);
  // A chord of the notes' pitches and fingering words, highest first.
  const auto add = [&](int code, uint8_t beam, std::initializer_list<int> pitches,
                       std::initializer_list<uint16_t> fingering) {
    voice.push_back(Chord(code, pitches, beam));
    size_t k = 0;
    for (const uint16_t word : fingering) voice.back()->notes.at(k++)->fingering = word;
  };
  add(4, 0, {67, 48}, {0x60, 0x60});
  add(4, 1, {69}, {0x60});
  add(4, 0, {76}, {0x60});
  add(4, 1, {77}, {0x10});
  add(3, 0, {67}, {0x60});
  add(3, 0, {74}, {0x20});
  add(3, 0, {72, 64}, {0x60, 0x30});
  add(3, 0, {66}, {0x40});
  add(3, 0, {62, 55}, {3, 7});
  add(3, 0, {71}, {0x90});
  add(4, 0, {52}, {0x60});
  add(4, 1, {50}, {0x60});
  // The right hand's dot and a finger's sign write finger letters at the stems' ends: a stem
  // turned down (chord status bit 7 turns the stems until it turns them back), a lone eighth's
  // flag.
  add(3, 0, {79}, {1});
  voice.back()->status |= 0x80;
  add(4, 0, {77}, {2});
  add(3, 0, {74}, {});
  voice.back()->status |= 0x80;
  testing::ExpectGoldenLog("staff_fingering", DrawGrandStaffClearOf(fixture, "staff_fingering", InkSource::kFingering));
}

// The time of a lute piece on the grand staff of "Tablature + grand staff": the tablature's lone
// "3" over bars of three minims is 3/2 on both staves, its common-time sign over bars of two
// crotchets 2/4: the staves write the time the bars hold, kept by a hidden signature or not.
TEST(StaffRenderer, AGrandStaffWritesTheTimeItsBarsHold) {
  struct Case {
    int32_t beats;
    uint32_t look;
    int32_t heldBeatType;  // the hidden signature's, 0 for none
    int code;              // the value of the bar's chords
    int chords;
    const char* upper;
    const char* lower;
  };
  for (const Case& c : {Case{3, CMetaEvent::kTimeNumeratorOnly, 2, 2, 3, "\"3\"", "\"2\""},
                        Case{3, CMetaEvent::kTimeNumeratorOnly, 0, 3, 3, "\"3\"", "\"4\""},
                        Case{4, CMetaEvent::kTimeSymbol, 0, 3, 2, "\"2\"", "\"4\""}}) {
    SCOPED_TRACE(c.upper + std::string("/") + c.lower);
    testing::LineFixture fixture;
    fixture.definition.ApplyNotationPreset(6);
    fixture.line = std::make_unique<CInstrument>(fixture.definition);
    nChordArray& voice = fixture.line->Voice(0);
    voice.AppendTimeSignature(c.beats, 4)->metaEvents.at(0)->value |= c.look;
    if (c.heldBeatType != 0) voice.AppendTimeSignature(3, c.heldBeatType)->metaEvents.at(0)->value = 0;
    for (int k = 0; k < c.chords; ++k) voice.push_back(Chord(c.code, {67, 48}, 0));
    voice.push_back(Bar(0x11));
    const std::string log = DrawGrandStaffClearOf(fixture, "staff_time", InkSource::kTimeSignature);
    // Each staff writes the figures one above the other, the upper first.
    for (const char* staff : {"# G clef staff", "# F clef staff"}) {
      const size_t at = log.find(staff);
      ASSERT_NE(at, std::string::npos);
      const size_t upper = log.find(std::string(" ") + c.upper, at);
      const size_t lower = log.find(std::string(" ") + c.lower, upper);
      EXPECT_NE(upper, std::string::npos) << staff << "\n" << log;
      EXPECT_NE(lower, std::string::npos) << staff << "\n" << log;
    }
  }
}

// Ornaments a lute's notes carry, on the grand staff of "Tablature + grand staff": mordents over
// a beamed run of eighths (their line crosses the beam) and over a chord of two notes (stacked
// at one height), the signs beside and under the heads of a chord whose stems are turned down.
// Each stands where its row puts it when that is clear, else on past the ink in its way: over it
// for a mark over the head, under it for one under; the two of a chord clear of each other.
TEST(StaffRenderer, OrnamentsUnderATablatureKeepClearOfStemsBeamsAndEachOther) {
  testing::LineFixture fixture;
  fixture.definition.ApplyNotationPreset(6);
  for (const auto& stave : fixture.definition.staves) stave->oldStyle = 0;
  fixture.line = std::make_unique<CInstrument>(fixture.definition);
  nChordArray& voice = fixture.line->Voice(0);
  // The rows of the default table by kind: 9 a mordent four spacings over the head (five under
  // with the stem down), 14 a sign on the line over the staff, 5 one left and half a spacing
  // up, 23 one a head's height over or under, 4 one two spacings lower and left.
  const auto add = [&](int code, uint8_t beam, std::initializer_list<int> pitches, std::initializer_list<int> kinds) {
    voice.push_back(Chord(code, pitches, beam));
    size_t k = 0;
    for (const int kind : kinds) voice.back()->notes.at(k++)->ornament = COrnamentProps::KindCode(kind);
  };
  add(4, 0, {67, 48}, {9, 9});
  add(4, 1, {72, 52}, {9, 8});
  add(4, 1, {69, 50}, {9, 9});
  add(4, 1, {74, 55}, {9, 9});
  add(3, 0, {76, 71}, {14, 14});
  add(3, 0, {64, 45}, {9, 23});
  voice.back()->status |= 0x80;
  add(3, 0, {72, 67, 48}, {5, 23, 4});
  add(3, 0, {62, 43}, {9, 9});
  voice.back()->status |= 0x80;
  testing::ExpectGoldenLog("staff_ornaments",
                           DrawGrandStaffClearOf(fixture, "staff_ornaments", InkSource::kOrnament));
}

// ---------------------------------------------------------------------------------------------
// Bar lines

TEST(StaffRenderer, EveryBarStyleInsideAtTheStartAndAtTheEnd) {
  GoldenCases cases;
  for (const uint16_t status : {0x01, 0x11, 0x21, 0x31, 0x51, 0x81, 0x91, 0xA1, 0xB1, 0xC1, 0xD1, 0xE1, 0xF1}) {
    StaffLine staff;
    staff.Voice(0).push_back(Bar(status));  // at the start of the line
    staff.Voice(0).push_back(Chord(3, {72}));
    staff.Voice(0).push_back(Bar(status));  // inside
    staff.Voice(0).push_back(Chord(3, {72}));
    staff.Voice(0).push_back(Bar(status));  // the last element, its column past 6/7: the end
    char name[32];
    std::snprintf(name, sizeof name, "bar 0x%02X", status);
    cases.Add(name, staff, 130, false);
  }
  StaffLine early;
  early.Voice(0).push_back(Chord(3, {72}));
  early.Voice(0).push_back(Bar(0xB1));  // before 6/7 of the width: at its own column
  cases.Add("a last bar at its own column", early);
  testing::ExpectGoldenLog("staff_bars", cases.log);
}

TEST(StaffRenderer, ARepeatClosedInTheNextSystemEndsTheLinesWithDotsOfTheMusicFont) {
  StaffLine staff;
  staff.Voice(0).push_back(Chord(3, {72}));
  PlacesOf(staff.Stave()).closesRepeat = true;
  const std::string log = staff.Draw("closed in the next system");
  // The dots are drawn after the voices, in the font of the staff, never in the face the
  // voices put back.
  const size_t dot = log.rfind("\u00b9") != std::string::npos ? log.rfind("\u00b9") : log.rfind("\xc2\xb9");
  ASSERT_NE(dot, std::string::npos) << log;
  const size_t font = log.rfind("SelectFont", dot);
  ASSERT_NE(font, std::string::npos);
  EXPECT_EQ(log.compare(font, 27, "SelectFont \"VornelNotation\""), 0) << log.substr(font, 80);
}

TEST(StaffRenderer, BarNumbersEveryFifthBarOnTheFirstStaveOnly) {
  PageDrawSettings settings;
  settings.barNumbers = true;
  const testing::FixturePage active(settings);
  GoldenCases cases;
  for (const int32_t stave : {0, 1}) {
    StaffLine staff;
    staff.definition.AddStave();  // two staves: this is the first or the second
    staff.line = std::make_unique<CInstrument>(staff.definition);
    PlacesOf(staff.Stave()).positionCode = 16 + stave;
    for (const uint32_t number : {10u, 12u}) {
      staff.Voice(0).push_back(Chord(3, {72}));
      staff.Voice(0).push_back(Bar(1, number));
    }
    staff.Voice(0).push_back(Chord(3, {72}));
    cases.Add(stave == 0 ? "first stave" : "second stave", staff);
  }
  const size_t second = cases.log.find("# second stave");
  EXPECT_NE(cases.log.find("\"10\""), std::string::npos);
  EXPECT_LT(cases.log.find("\"10\""), second);
  EXPECT_EQ(cases.log.find("\"10\"", second), std::string::npos);
  EXPECT_EQ(cases.log.find("\"12\""), std::string::npos);
  testing::ExpectGoldenLog("staff_bar_numbers", cases.log);
}

// ---------------------------------------------------------------------------------------------
// Grace notes

TEST(StaffRenderer, GraceFragments) {
  struct Case {
    const char* name;
    int pattern;
    int pitch;
    uint32_t value;
  };
  constexpr uint32_t kEighths = 2u << 16;  // value code 2 + 2
  const Case cases[] = {
      {"one step with a sharp (seven sharps more)", 1, 72, 7u << 24},
      {"a beamed pattern, stems up, slur below", 8, 72, grace::kSlur | kEighths},
      {"a beamed pattern, stems down, slur above", 7, 72, grace::kStemsDown | grace::kSlur | grace::kSlurAbove | kEighths},
      {"flat slur and the mark", 2, 72, grace::kSlur | grace::kFlatSlur | grace::kMark},
      {"ledger line on a line position below", 1, 59, 0},   // A3 on its ledger line
      {"no ledger line in a space below", 1, 57, 0},         // G3 under the ledger line
      {"descending low steps", 103, 40, 0},                  // steps below zero octave
  };
  std::string log;
  for (const Case& c : cases) {
    StaffLine staff;
    staff.Draw("grace_frame");
    nNotes note;
    note.pitch = static_cast<uint8_t>(c.pitch);
    const nChord chord(0, 3);
    RecordingDevice dc(96, true);
    GraphicUtil g(dc, 200);
    StaffRenderer renderer(staff.Stave(), g);
    const Rect r = DrawMiniStaff(renderer, c.pattern, chord, note, c.value, 400, 0);
    log += std::string("# ") + c.name + "\n" + dc.Log();
    EXPECT_FALSE(r.IsEmpty()) << c.name;
    if (const char* dir = std::getenv("VORNEL_RENDER_PNG_DIR")) {
      ImageDevice image(800, 260, 96, 0xFFFFFF, true);
      staff.DrawOn(image, 40, {100, 100, 700, 300}, 60, 200);
      GraphicUtil ig(image, 200);
      StaffRenderer imageRenderer(staff.Stave(), ig);
      DrawMiniStaff(imageRenderer, c.pattern, chord, note, c.value, 400, 0);
      image.WritePng(std::string(dir) + "/grace " + c.name + ".png");
    }
  }
  StaffLine staff;
  staff.Draw("grace_frame");
  RecordingDevice dc(96, true);
  GraphicUtil g(dc, 200);
  StaffRenderer renderer(staff.Stave(), g);
  const nChord chord(0, 3);
  EXPECT_TRUE(DrawMiniStaff(renderer, 104, chord, nNotes(), 0, 400, 0).IsEmpty());
  EXPECT_TRUE(DrawMiniStaff(renderer, 3, chord, nNotes(), 0, 400, 0).IsEmpty());  // no pattern
  EXPECT_TRUE(dc.Log().empty());
  testing::ExpectGoldenLog("staff_grace", log);
}

// ---------------------------------------------------------------------------------------------
// Time-proportional layout

TEST(StaffRenderer, TimeProportionalLayout) {
  PageDrawSettings settings;
  settings.timeProportional = true;
  const testing::FixturePage active(settings);
  {
    // One bar keeps equal columns.
    StaffLine staff;
    staff.Voice(0).push_back(Chord(2, {72}));
    staff.Voice(0).push_back(Chord(4, {72}));
    staff.Voice(0).push_back(Chord(4, {72}));
    staff.Draw("proportional_one_bar");
    EXPECT_EQ(LastPlacesOf(staff.Stave()).chordPositions, (std::vector<uint32_t>{100, 140, 180, 700}));
  }
  {
    // Bars of a half and two quarters, and a quarter and a half: 1344 ticks over a fixed bar
    // width of 2 × 40 mm (302 pixels, within 3/4 of 600); bar lines take half a column each.
    StaffLine staff;
    nChordArray& v = staff.Voice(0);
    v.push_back(Chord(2, {72}));
    v.push_back(Chord(3, {72}));
    v.push_back(Chord(3, {72}));
    v.push_back(Bar());
    v.push_back(Chord(3, {72}));
    v.push_back(Chord(2, {72}));
    const std::string log = staff.Draw("proportional_two_bars");
    // W = 302 less the bar line's half column (20) and the last column (40): pixels per tick
    // 242 / 1344. x(i) = base + trunc(ticks × ppt), base moving by 20 after the bar line:
    // 100, 100 + 69, 100 + 103, 100 + 138, 120 + 138, 120 + 172.
    EXPECT_EQ(LastPlacesOf(staff.Stave()).chordPositions, (std::vector<uint32_t>{100, 169, 203, 238, 258, 292, 700}));
    testing::ExpectGoldenLog("staff_proportional", log);
  }
  {
    // Four full bars of quavers take the stave's whole width (four fixed bar widths are more
    // than 3/4 of it): every column, bar lines too, stands within the stave, the last one a
    // column short of its end, as with equal columns.
    StaffLine staff;
    nChordArray& v = staff.Voice(0);
    for (int bar = 0; bar < 4; ++bar) {
      for (int i = 0; i < 8; ++i) v.push_back(Chord(4, {72}));
      if (bar < 3) v.push_back(Bar());
    }
    staff.Draw("proportional_full_width");
    const std::vector<uint32_t>& xs = LastPlacesOf(staff.Stave()).chordPositions;
    ASSERT_EQ(xs.size(), v.size() + 1);
    EXPECT_EQ(xs.front(), 100u);
    EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
    // 600 less three half columns of bar lines and the last column: 500 over 35 quavers.
    EXPECT_EQ(xs[v.size() - 1], 160u + 500u * 31u / 32u);
    EXPECT_EQ(xs.back(), 700u);
  }
  {
    // A line of bar lines only has no time to spread: columns, no division by zero; bar lines
    // with nothing between them share one.
    StaffLine staff;
    staff.Voice(0).push_back(Bar());
    staff.Voice(0).push_back(Bar());
    staff.Voice(0).push_back(Bar());
    staff.Draw("proportional_bars_only");
    EXPECT_EQ(LastPlacesOf(staff.Stave()).chordPositions, (std::vector<uint32_t>{100, 100, 100, 700}));
  }
}

// ---------------------------------------------------------------------------------------------
// Failures and degenerate sizes

TEST(StaffRenderer, AFailingStaveIsReportedOnceAndRestored) {
  testing::ScriptedPrompts prompts;
  ScopedPrompts installed(prompts);
  StaffLine staff;
  PlacesOf(staff.Stave()).positionCode = 5;  // past the definition's one stave
  staff.Stave().clefId = CClef::kFClef;
  staff.Voice(0).push_back(Chord(4, {72}));
  staff.Draw("failing");
  staff.Draw("failing");
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0], kStaffDrawingError);
  EXPECT_EQ(staff.Stave().clefId, CClef::kFClef);
  EXPECT_TRUE(LastPlacesOf(staff.Stave()).voiceGroups[0].empty());
  // What was shown is kept by the stave, not by the process: another failing stave still
  // reports its own failure.
  StaffLine other;
  PlacesOf(other.Stave()).positionCode = 5;
  other.Voice(0).push_back(Chord(4, {72}));
  other.Draw("failing");
  EXPECT_EQ(prompts.messages.size(), 2u);
}

TEST(StaffRenderer, FewerThanTwoVoicesIsAnInvalidArgument) {
  StaffLine staff;
  CVoicesArray one;
  one.push_back(&staff.Voice(0));
  RecordingDevice dc;
  DrawingStaveRenderer renderer;
  EXPECT_THROW(renderer.DrawStave(dc, staff.Stave(), PlacesOf(staff.Stave()).frame, 100, one, {0, 0, 100, 100}, 10,
                                  nullptr, 10),
               std::invalid_argument);
  EXPECT_TRUE(dc.Log().empty());
}

TEST(StaffRenderer, AnUnknownVoiceChoiceShowsTheFirstVoice) {
  StaffLine staff;
  staff.Stave().enabledVoices = 9;
  staff.Voice(0).push_back(Chord(3, {72}));
  const std::string log = staff.Draw("unknown_voices");
  EXPECT_NE(log.find("TextOut 100 116 \"g\""), std::string::npos) << log;
  // The last line and 4 mm below, at zoom 200: 101 + 4 × 10 + 30.
  EXPECT_EQ(staff.Frame().area, (Rect{100, 101, 700, 101 + 40 + 30}));
}

TEST(StaffRenderer, ZeroColumnWidthAndTinyZoomStayFinite) {
  StaffLine staff;
  for (int i = 0; i < 5; ++i) staff.Voice(0).push_back(Chord(4, {84}, static_cast<uint8_t>(i)));
  staff.Draw("zero_columns", 0, true, 600, 1);
  EXPECT_GE(staff.Frame().columnCount, 1);
  RecordingDevice dc(1);
  staff.DrawOn(dc, 0, {0, 0, 10, 10}, 0, 1);
  EXPECT_EQ(staff.Frame().lineSpacing, 0);
}

}  // namespace
}  // namespace vornel

namespace vornel {
namespace {

// For one system the drawing renderer and the model's measuring renderer leave the same
// areas, spacings and column widths.
TEST(StaffRenderer, DrawingAndMeasuringRenderersAgreeOnGeometry) {
  CInstrumentDlg definition;
  definition.ApplyNotationPreset(5);  // grand staff
  definition.staves.at(0)->spaceBelow = 2;
  CStaveArray system(definition);
  system.Line(0)->firstVoice.push_back(testing::Chord(3, {72}));
  std::vector<std::tuple<Rect, int32_t, int32_t, int32_t>> measured;
  std::vector<std::tuple<Rect, int32_t, int32_t, int32_t>> drawn;
  const auto collect = [&](std::vector<std::tuple<Rect, int32_t, int32_t, int32_t>>& out) {
    for (const auto& stave : system.Line(0)->staves.items()) {
      const StaveFrame& frame = LastFrameOf(*stave);
      out.emplace_back(frame.area, frame.lineSpacing, frame.columnWidth, frame.rowCount);
    }
  };
  for (const int32_t dpi : {96, 300}) {
    measured.clear();
    drawn.clear();
    RecordingDevice dc(dpi);
    MeasureSystemLines(system, &dc, 100, 50, 900, 2000);
    collect(measured);
    DrawingStaveRenderer renderer;
    ScopedStaveRenderer installed(renderer);
    MeasureSystemLines(system, &dc, 100, 50, 900, 2000);
    collect(drawn);
    EXPECT_EQ(measured, drawn) << dpi;
  }
}

}  // namespace
}  // namespace vornel

namespace vornel {
namespace {

// A tablature stave gets its frame here: one line per course of the tuning, the spacing of
// its font's stave adjustment, the tuning labels when asked and the own-flags mark.
TEST(StaffRenderer, TablatureFrame) {
  StaffLine staff;
  CClef& definitionStave = *staff.definition.staves.at(0);
  definitionStave.type = CClef::kTablature;
  staff.definition.tabInstrument.tabFont.staveAdjust = {30, 30};  // 3 mm between lines
  staff.definition.tabInstrument.printTuning = 1;
  staff.definition.tabInstrument.tuning.SetTuning("GDAFCG");
  staff.line = std::make_unique<CInstrument>(staff.definition);
  const std::string log = staff.Draw("tablature_frame", 40, true, 600, 100);
  testing::ExpectGoldenLog("staff_tablature_frame", log);
  // 30 tenths of a millimetre at 96 dpi: 11 pixels; lines from the top moved down by 1.
  EXPECT_EQ(staff.Frame().lineSpacing, 11);
  EXPECT_EQ(staff.Frame().rowCount, staff.definition.tabInstrument.tuning.lines);
  EXPECT_EQ(staff.Frame().area.top, 101);
}

TEST(TabFonts, FlagsFontAndDeviceSpacing) {
  CTabInstrument tab;
  tab.tabFont.staveAdjust = {50, 40};
  RecordingDevice dc(254);
  EXPECT_EQ(tab.ComputeDeviceSpacing(dc.LogPixelsX(), dc.LogPixelsY()), (std::array<int32_t, 2>{50, 40}));
  const auto flags = CreateFlagsFont(tab, dc, 150);
  ASSERT_TRUE(flags.has_value());
  EXPECT_EQ(flags->lfFaceName, "VornelTabFlags");
  EXPECT_EQ(flags->lfHeight, -120);  // 2 × 40 at zoom 150
  tab.flagsFont.face = "NoSuchFlagsFace";
  tab.flagsFont.logFont.lfFaceName = "NoSuchFlagsFace";
  EXPECT_FALSE(CreateFlagsFont(tab, dc, 100).has_value());
}

}  // namespace
}  // namespace vornel
