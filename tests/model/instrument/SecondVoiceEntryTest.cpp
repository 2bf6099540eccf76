// A chord entered in a voice past its music stands at the time of the column it is entered
// at: rests fill the voice up to it (bar by bar of the other voice, flags hidden in the second
// voice), never blank places, and the bars are numbered from the voice that holds them.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/instrument/CInstrument.h"
#include "model/instrument/DrawnColumns.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChord.h"
#include "model/ScoreText.h"

namespace vornel {
namespace {

using testing::ChordOf;
using testing::kQuarter;
using testing::VoiceText;

constexpr uint16_t kHalf = 2;
constexpr uint16_t kDottedHalf = 2 | 8;

// A section of two systems of one line whose first voice holds `bars` bars of `beats`
// quarters, each closed by a bar line, in the first system; the second voice selected.
std::unique_ptr<CSystemArray> SectionWithBars(int bars, int beats) {
  auto section = std::make_unique<CSystemArray>();
  section->systems.clear();
  section->numerator = beats;
  section->denominator = 4;
  for (int s = 0; s < 2; ++s) section->NewSystem(CSystemArray::kAppend);
  CInstrument& line = *section->System(0)->Line(0);
  for (int b = 0; b < bars; ++b) {
    for (int q = 0; q < beats; ++q) line.firstVoice.push_back(ChordOf(kQuarter, {{60, 2}}));
    line.firstVoice.push_back(std::make_unique<nChord>(nChord::kBarLine));
  }
  line.selectedVoice = 1;
  return section;
}

// Where each chord of the voice starts, in quarters: "0 4 8 12(60)" for rests and a note.
std::string Onsets(const nChordArray& voice) {
  std::string text;
  uint32_t ticks = 0;
  for (const auto& e : voice) {
    if (e == nullptr || !e->IsChord()) continue;
    if (!text.empty()) text += ' ';
    text += std::to_string(ticks / (nChord::kWholeTicks / 4));
    if (!e->notes.empty()) text += "(" + testing::Pitches(*e) + ")";
    ticks += e->GetDurationTicks();
  }
  return text;
}

// A drawing that put each column of the second voice `shift` columns left of the first
// voice's column of the same index (the first voice's bar lines take room of their own).
class ShiftedColumns : public DrawnColumns {
 public:
  explicit ShiftedColumns(int64_t shift) : shift_(shift) {}
  int64_t ColumnX(const CClef&, int32_t voiceIndex, const nChordArray&, int64_t column) const override {
    return (column - (voiceIndex == 0 ? shift_ : 0)) * 10;
  }
  int64_t ColumnAt(const CClef&, int32_t voiceIndex, const nChordArray&, int64_t x) const override {
    return x / 10 + (voiceIndex == 0 ? shift_ : 0);
  }
  Run ColumnsWithin(const CClef&, int32_t, const nChordArray&, int64_t, int64_t) const override { return {}; }

 private:
  int64_t shift_;
};

TEST(SecondVoiceEntry, AChordPastTheVoicesMusicStandsAtItsColumnsTime) {
  struct Case {
    const char* what;
    int beats;
    int32_t column;       // the cursor's column in the second voice
    int64_t shift;        // how far left of the first voice's columns the drawing put them; -1: no drawing
    const char* onsets;   // of the second voice after a note entered there
    const char* values;
  };
  // The first voice: bars of quarters, each with its bar line (4/4: columns 0-3 | 5-8 | 10-13 | 15).
  const Case cases[] = {
      {"bar 4 beat 1 by index", 4, 15, -1, "0 4 8 12(67)", "1r | 1r | 1r | 3(67)"},
      {"bar 4 beat 1 where it was drawn", 4, 12, 3, "0 4 8 12(67)", "1r | 1r | 1r | 3(67)"},
      {"bar 1 beat 3", 4, 2, -1, "0 2(67)", "2r 3(67)"},
      {"a bar line's column starts the next bar", 4, 4, -1, "0 4(67)", "1r | 3(67)"},
      {"3/4: bar 3 beat 2", 3, 9, -1, "0 3 6 7(67)", "2.r | 2.r | 3r 3(67)"},
      {"right after the voice's end: no rest", 4, 0, -1, "0(67)", "3(67)"},
  };
  for (const Case& c : cases) {
    auto section = SectionWithBars(4, c.beats);
    CInstrument& line = *section->System(0)->Line(0);
    line.GetCurrentStave()->cursorColumn = c.column;
    const ShiftedColumns drawn(c.shift);
    line.RestUpToCursor(c.shift >= 0 ? &drawn : nullptr);
    nChord* chord = line.GetCursorChord(true);
    ASSERT_NE(chord, nullptr) << c.what;
    *chord = *ChordOf(kQuarter, {{67, 1}});
    section->RebarSystem(0, CSystemArray::VoiceAlignment::kAsTheyStand);
    EXPECT_EQ(Onsets(line.secondVoice), c.onsets) << c.what;
    EXPECT_EQ(VoiceText(line.secondVoice), c.values) << c.what;
    // On a tablature the first voice's flags give the rhythm: the rests show none.
    for (const auto& e : line.secondVoice) {
      if (e != nullptr && e->IsRest()) {
        EXPECT_EQ(e->ChordMark(), nChord::kFlagHiddenMark) << c.what;
      }
    }
  }
}

// Blank places an older file left before the cursor go: the rests take their place and the
// time; a cursor whose column comes before the voice's end puts the chord right after it.
TEST(SecondVoiceEntry, BlankPlacesGiveWayToRests) {
  auto section = SectionWithBars(2, 4);
  CInstrument& line = *section->System(0)->Line(0);
  line.secondVoice.push_back(ChordOf(kQuarter, {{55, 3}}));
  line.secondVoice.push_back(nullptr);
  line.secondVoice.push_back(nullptr);
  line.GetCurrentStave()->cursorColumn = 3;
  EXPECT_TRUE(line.RestUpToCursor(nullptr));
  EXPECT_EQ(VoiceText(line.secondVoice), "3(55) 2r");
  EXPECT_EQ(line.GetCurrentStave()->cursorColumn, 2);

  nChordArray& second = line.secondVoice;
  second.DeleteChords();
  second.push_back(ChordOf(kHalf, {{55, 3}}));
  second.push_back(ChordOf(kDottedHalf, {{57, 3}}));
  second.push_back(nullptr);
  line.GetCurrentStave()->cursorColumn = 3;
  EXPECT_TRUE(line.RestUpToCursor(nullptr));
  EXPECT_EQ(VoiceText(second), "2(55) 2.(57)");
  EXPECT_EQ(line.GetCurrentStave()->cursorColumn, 2);
  // At the place right after its music, or inside it, nothing changes.
  EXPECT_FALSE(line.RestUpToCursor(nullptr));
  line.GetCurrentStave()->cursorColumn = 1;
  EXPECT_FALSE(line.RestUpToCursor(nullptr));
  EXPECT_EQ(VoiceText(second), "2(55) 2.(57)");
}

// The first voice's rests keep their flags.
TEST(SecondVoiceEntry, TheFirstVoicesRestsShowTheirFlags) {
  auto section = SectionWithBars(0, 4);
  CInstrument& line = *section->System(0)->Line(0);
  for (int q = 0; q < 6; ++q) line.secondVoice.push_back(ChordOf(kQuarter, {{55, 3}}));
  line.selectedVoice = 0;
  line.GetCurrentStave()->cursorColumn = 4;
  EXPECT_TRUE(line.RestUpToCursor(nullptr));
  ASSERT_EQ(VoiceText(line.firstVoice), "1r");
  EXPECT_EQ(line.firstVoice.at(0)->ChordMark(), 0);
}

// The system after one whose second voice enters in its fourth bar starts at bar 5 whichever
// voice is selected; a voice selected with fewer bars does not number them.
TEST(SecondVoiceEntry, BarsAreNumberedFromTheVoiceThatHoldsThem) {
  auto section = SectionWithBars(6, 4);
  CInstrument& line = *section->System(0)->Line(0);
  line.GetCurrentStave()->cursorColumn = 15;
  line.RestUpToCursor(nullptr);
  *line.GetCursorChord(true) = *ChordOf(kQuarter, {{67, 1}});
  section->RebarSystem(0, CSystemArray::VoiceAlignment::kAsTheyStand);
  for (const int32_t selected : {0, 1}) {
    line.selectedVoice = selected;
    section->NumberBars(0);
    EXPECT_EQ(section->System(0)->firstBar, 1u) << selected;
    EXPECT_EQ(section->System(1)->firstBar, 7u) << selected;
  }
}

}  // namespace
}  // namespace vornel
