// The columns the lines of a system share when it is drawn: chords of one time one above the
// other on every staff, bar lines in line, room for long syllables, and a system of tablature
// alone keeping a column to a chord.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "GoldenLog.h"
#include "document/CPageDlg.h"
#include "model/events/CMetaEvent.h"
#include "model/instrument/CInstrument.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/score/SystemSlots.h"
#include "model/voice/nChord.h"
#include "platform/draw/InkCollisions.h"
#include "platform/draw/RecordingDevice.h"
#include "view/draw/DrawContext.h"
#include "view/render/DrawingStaveRenderer.h"
#include "view/render/layout/DrawnLayout.h"
#include "view/render/pages/SystemDrawing.h"

namespace vornel {
namespace {

// A chord of one note; rhythm 2 half, 3 quarter, 4 eighth, with 8 for a dot.
std::unique_ptr<nChord> GridNote(uint16_t rhythm, uint8_t pitch = 67) {
  auto chord = std::make_unique<nChord>(nChord::kChord, rhythm);
  auto note = std::make_unique<nNotes>();
  note->pitch = pitch;
  chord->AddNote(std::move(note));
  return chord;
}

// A section of one system of two staves of notation (or of the default tablature): the first
// runs in eighths, the second holds a dotted half and a quarter, in each of `bars` bars.
std::unique_ptr<CSystemArray> ShortOverLong(int bars, bool notation = true) {
  auto section = std::make_unique<CSystemArray>();
  if (notation) {
    section->Definition(0)->ApplyNotationPreset(2);
    section->Definition(0)->staves.at(0)->oldStyle = 0;
  }
  auto second = std::make_unique<CInstrumentDlg>();
  second->CopyFrom(*section->Definition(0));
  section->AddInstrument(std::move(second));
  section->DeleteAllSystems();
  CStaveArray& system = *section->NewSystem(CSystemArray::kAppend);
  for (int b = 0; b < bars; ++b) {
    for (int k = 0; k < 8; ++k) system.Line(0)->firstVoice.push_back(GridNote(4, static_cast<uint8_t>(67 + k % 5)));
    system.Line(0)->firstVoice.push_back(std::make_unique<nChord>(nChord::kBarLine));
    system.Line(1)->firstVoice.push_back(GridNote(2 | 8, 60));
    system.Line(1)->firstVoice.push_back(GridNote(3, 62));
    system.Line(1)->firstVoice.push_back(std::make_unique<nChord>(nChord::kBarLine));
  }
  section->NumberBars(0);
  return section;
}

struct GridScope {
  PageDrawSettings settings;
  DrawingStaveRenderer renderer;
  ScopedStaveRenderer installed{renderer};
};

const std::vector<uint32_t>& GridPlaces(const CStaveArray& system, size_t line) {
  return LastPlacesOf(*system.Line(line)->staves.at(0)).voicePositions[0];
}

TEST(SystemGrid, ShortNotesOverLongOnesShareTheirColumns) {
  GridScope scope;
  CPageDlg page;
  auto section = ShortOverLong(2);
  CStaveArray& system = *section->System(0);
  RecordingDevice dc(96, true);
  const DrawContext context(dc, scope.settings);
  DrawSystem(system, dc, page, 0, 100, 100, 700, 1000);
  const std::vector<uint32_t>& eighths = GridPlaces(system, 0);
  const std::vector<uint32_t>& longer = GridPlaces(system, 1);
  // Each bar: eighths 0-7 and the bar line 8; a dotted half 0, a quarter 1 and the bar line 2.
  for (size_t bar = 0; bar < 2; ++bar) {
    EXPECT_EQ(longer[3 * bar], eighths[9 * bar]) << "bar " << bar;
    EXPECT_EQ(longer[3 * bar + 1], eighths[9 * bar + 6]) << "bar " << bar;
    EXPECT_EQ(longer[3 * bar + 2], eighths[9 * bar + 8]) << "bar " << bar;
  }
  // The eighths stand evenly (to a pixel: each place is rounded on its own), nine units of a
  // column of sixteen apart; the first chord keeps clear of the system's start.
  EXPECT_NEAR(double(eighths[1] - eighths[0]), 9 * 38 / 16.0, 1.0);
  EXPECT_NEAR(double(eighths[2] - eighths[1]), 9 * 38 / 16.0, 1.0);
  EXPECT_GT(eighths[0], 100u);
  testing::ExpectGoldenLog("system_grid", dc.Log());
}

TEST(SystemGrid, LongSyllablesPushTheirChordsApart) {
  GridScope scope;
  CPageDlg page;
  auto section = ShortOverLong(1);
  CStaveArray& system = *section->System(0);
  RecordingDevice dc(96, true);
  const DrawContext context(dc, scope.settings);
  DrawSystem(system, dc, page, 0, 100, 100, 700, 1000);
  const uint32_t plain = GridPlaces(system, 0)[1] - GridPlaces(system, 0)[0];
  system.Line(0)->firstVoice.at(0)->SetLyric("Wunderschönen");
  DrawSystem(system, dc, page, 0, 100, 100, 700, 1000);
  const uint32_t apart = GridPlaces(system, 0)[1] - GridPlaces(system, 0)[0];
  EXPECT_GT(apart, plain);
  // The other line keeps in step.
  EXPECT_EQ(GridPlaces(system, 1)[1], GridPlaces(system, 0)[6]);
}

// Where the staff lines and the bar lines end on the right.
struct RightmostInk : InkObserver {
  void OnInk(const InkItem& item) override {
    if (item.source == InkSource::kStaffLine) lines = std::max(lines, item.right);
    if (item.source == InkSource::kBarLine || item.source == InkSource::kSystemLine) bars = std::max(bars, item.right);
  }
  double lines = -1;
  double bars = -1;
};

// The section's last system ends its staves and its closing bar line just after its music when
// that takes clearly less than its width (tablature written a column to a chord at its final
// bar line); any other system, and a last system nearly full, runs them to the right edge.
TEST(SystemGrid, TheSectionsLastSystemEndsWhereItsMusicEnds) {
  struct Case {
    const char* name;
    int bars;
    bool sectionEnd;
    bool shortened;
    bool notation = true;
  };
  const Case cases[] = {
      {"a short last system", 1, true, true},
      {"a short system before the last", 1, false, false},
      {"a nearly full last system", 4, true, false},
      {"a short last system of tablature written a column to a chord", 1, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridScope scope;
    CPageDlg page;
    auto section = ShortOverLong(c.bars, c.notation);
    ASSERT_EQ(SpacedAsEngraved(*section->Definition(0)->staves.at(0)), c.notation);
    CStaveArray& system = *section->System(0);
    RecordingDevice dc(96, true);
    const DrawContext context(dc, scope.settings);
    RightmostInk ink;
    dc.SetInkObserver(&ink);
    DrawSystem(system, dc, page, 0, 100, 100, 1000, 1500, c.sectionEnd);
    dc.SetInkObserver(nullptr);
    const std::vector<uint32_t>& places = GridPlaces(system, 0);
    ASSERT_EQ(places.size(), 9u * c.bars + 1);
    const double lastChord = places[places.size() - 3];
    if (c.shortened && !c.notation) {
      // At the final bar line, a column after the last chord.
      EXPECT_GT(ink.lines, lastChord + 10);
      EXPECT_LT(ink.lines, double(places[places.size() - 2]) + 10);
    } else if (c.shortened) {
      // Just after the last chord: the room of an eighth and the bar line's.
      EXPECT_GT(ink.lines, lastChord + 10);
      EXPECT_LT(ink.lines, lastChord + 60);
    } else {
      EXPECT_NEAR(ink.lines, 1000, 2.0);
    }
    // The closing bar line stands at the end of the lines.
    EXPECT_NEAR(ink.bars, ink.lines, 3.0);
  }
}

// The ink drawn over other ink when the system is drawn 900 pixels wide, with the collision
// listing's tolerance of 0.3 mm.
std::vector<InkCollisions::Collision> DrawnCollisions(CStaveArray& system) {
  GridScope scope;
  CPageDlg page;
  RecordingDevice dc(96, true);
  dc.SetRecording(false);
  const DrawContext context(dc, scope.settings);
  InkCollisions ink;
  dc.SetInkObserver(&ink);
  DrawSystem(system, dc, page, 0, 100, 100, 1000, 1500, false);
  dc.SetInkObserver(nullptr);
  return ink.Find(0.3 * 96 / 25.4);
}

// A clef changed between chords and one changed at a bar line stand in columns of their own:
// neither meets the notes, stems or beams around it.
TEST(SystemGrid, ChangedClefsKeepClearOfTheNotesAroundThem) {
  auto section = ShortOverLong(2);
  CStaveArray& system = *section->System(0);
  nChordArray& eighths = system.Line(0)->firstVoice;
  // After the third eighth of the first bar, a bass clef; the first bar line turns back to the
  // treble clef.
  auto bass = std::make_unique<nChord>(0x92);
  bass->metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kClef, "", 0x10002u, 0, 0));
  eighths.insert(3, std::move(bass));
  nChord& bar = *eighths.at(9);
  ASSERT_TRUE(bar.IsBarLine());
  bar.status = 0x19;
  bar.metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kClef, "", 0x10001u, 0, 0));
  for (size_t i = 0; i < eighths.size(); ++i) {
    if (eighths.at(i)->IsChord()) eighths.at(i)->notes.at(0)->pitch = 55;
  }
  section->NumberBars(0);
  int clefs = 0;
  for (const InkCollisions::Collision& c : DrawnCollisions(system)) {
    if (c.first.source == InkSource::kClef || c.second.source == InkSource::kClef) ++clefs;
  }
  EXPECT_EQ(clefs, 0);
}

// A time signature at the start of a line of notation takes the room it draws and a little
// more, not a column and a half: the first chord stands less than a column after it, clear of it.
TEST(SystemGrid, ATimeSignatureTakesTheRoomItDraws) {
  auto section = ShortOverLong(1);
  CStaveArray& system = *section->System(0);
  for (size_t line = 0; line < 2; ++line) {
    auto signature = std::make_unique<nChord>(0x12);
    signature->metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kTimeSignature, "", 9u, 4, 4));
    system.Line(line)->firstVoice.insert(0, std::move(signature));
  }
  section->NumberBars(0);
  const std::vector<InkCollisions::Collision> collisions = DrawnCollisions(system);
  const std::vector<uint32_t>& places = GridPlaces(system, 0);
  const StaveFrame& frame = LastFrameOf(*system.Line(0)->staves.at(0));
  EXPECT_LT(int64_t{places[1]} - places[0], frame.columnWidth);
  EXPECT_GT(int64_t{places[1]} - places[0], 3 * frame.lineSpacing);
  for (const InkCollisions::Collision& c : collisions) {
    EXPECT_NE(c.first.source, InkSource::kTimeSignature);
    EXPECT_NE(c.second.source, InkSource::kTimeSignature);
  }
}

// A tablature over a grand staff ("Tablature + grand staff") over a staff of notation, its
// chords with bourdons (each after its stroke) and long syllables, which spread the shared
// columns over the whole width: the room the tablature makes for the strokes takes only what
// the columns leave, and no letter, head or bar line runs past the end of the lines.
TEST(SystemGrid, ATablaturesRoomForItsBourdonsStaysInsideTheLines) {
  for (const int bars : {1, 2, 3}) {
    SCOPED_TRACE(bars);
    auto section = ShortOverLong(bars);
    CInstrumentDlg& lute = *section->Definition(0);
    lute.ApplyNotationPreset(6);
    for (const auto& stave : lute.staves) stave->oldStyle = 0;
    section->ApplyInstrumentDefinition(lute, 0);
    CStaveArray& system = *section->System(0);
    for (const auto& e : system.Line(0)->firstVoice) {
      if (e == nullptr || !e->IsChord()) continue;
      auto bourdon = std::make_unique<nNotes>();
      bourdon->pitch = 41;
      bourdon->string = 7;
      e->AddNote(std::move(bourdon));
      e->SetLyric("Wunderschönen");
    }
    for (size_t line = 0; line < 2; ++line) {
      auto signature = std::make_unique<nChord>(0x12);
      signature->metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kTimeSignature, "", 9u, 4, 4));
      system.Line(line)->firstVoice.insert(0, std::move(signature));
    }
    section->NumberBars(0);
    GridScope scope;
    CPageDlg page;
    page.cursorWidth = 40;  // narrow columns: the tablature's own would leave room to spare
    RecordingDevice dc(96, true);
    dc.SetRecording(false);
    const DrawContext context(dc, scope.settings);
    struct Rightmost : InkObserver {
      void OnInk(const InkItem& item) override {
        if (item.source == InkSource::kStaffLine) lines = std::max(lines, item.right);
        const InkSource placed[] = {InkSource::kBarLine, InkSource::kTabLetter, InkSource::kBourdon, InkSource::kNoteHead};
        if (std::find(std::begin(placed), std::end(placed), item.source) != std::end(placed)) music = std::max(music, item.right);
      }
      double lines = -1;
      double music = -1;
    } ink;
    dc.SetInkObserver(&ink);
    DrawSystem(system, dc, page, 0, 100, 100, 1300, 1500, false);
    dc.SetInkObserver(nullptr);
    EXPECT_NEAR(ink.lines, 1300, 2.0);
    EXPECT_LE(ink.music, ink.lines + 1);
  }
}

}  // namespace
}  // namespace vornel
