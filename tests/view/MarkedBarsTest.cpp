// Why the screen marks a bar, as the status bar says it: a forced bar line (red), a bar that
// holds less than its time signature counts ("!"), both, or neither; and which bar the caret
// stands in, the last bar of a system ending at the bar line that opens the next.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/CBriotabDoc.h"
#include "model/events/CMetaEvent.h"
#include "model/instrument/CInstrument.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChord.h"
#include "platform/draw/Ink.h"
#include "platform/draw/RecordingDevice.h"
#include "platform/draw/TextFaces.h"
#include "view/ViewFixtures.h"
#include "view/core/MarkedBars.h"

namespace vornel::testing {
namespace {

constexpr uint32_t kCrotchet = nChord::kWholeTicks / 4;

nChord BarLine(uint16_t status, uint32_t position) {
  nChord bar(status);
  bar.position = position;
  return bar;
}

TEST(MarkedBarsTest, TheReasonNamesTheForcedBarLineAndWhatTheBarLacks) {
  struct Case {
    const char* name;
    uint16_t status;
    uint32_t position;
    int numerator;
    int denominator;
    std::string reason;
  };
  const Case cases[] = {
      {"full bar, plain bar line", nChord::kBarLine, 0, 4, 4, ""},
      {"full bar, double bar line", 0x31, 0, 4, 4, ""},
      {"forced, full", 0x11, 0, 4, 4, "Forced bar line (red): it stands where it was put."},
      {"three crotchets of four", 0x31, 3 * kCrotchet, 4, 4, "Short bar (!): 3 crotchets of 4/4's 4 crotchets."},
      {"three quavers of six", 0x31, 3 * kCrotchet / 2, 6, 8, "Short bar (!): 3 quavers of 6/8's 6 quavers."},
      {"a quaver in 3/4", 0x31, kCrotchet / 2, 3, 4, "Short bar (!): 1 quaver of 3/4's 3 crotchets."},
      {"forced and short", 0x11, 2 * kCrotchet, 4, 4, "Short bar (!): 2 crotchets of 4/4's 4 crotchets. Forced bar line (red)."},
      {"a triplet's share", 0x31, nChord::kWholeTicks / 3, 4, 4, "Short bar (!): less than 4/4 counts."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(view::MarkedBarReason(BarLine(c.status, c.position), c.numerator, c.denominator), c.reason) << c.name;
  }
  // A chord marks nothing.
  EXPECT_EQ(view::MarkedBarReason(nChord(nChord::kChord, 3), 4, 4), "");
}

// Two systems in 3/4 (the change at the start of the first): two crotchets on the first,
// closed by the forced bar line that opens the second, after which four crotchets stand. The
// caret's bar is the one the first bar line at or after it ends, on this system or the next.
TEST(MarkedBarsTest, TheCaretsBarEndsAtTheNextBarLineOnItsSystemOrTheNext) {
  std::unique_ptr<CBriotabDoc> doc = EmptyDocument(false);
  CSystemArray& section = *doc->GetActiveSection();
  nChordArray& first = section.systems.at(0)->Line(0)->Voice(0);
  first.AppendTimeSignature(3, 4);
  for (int i = 0; i < 2; ++i) first.push_back(std::make_unique<nChord>(nChord::kChord, 3));
  nChordArray& second = section.systems.at(1)->Line(0)->Voice(0);
  auto forced = std::make_unique<nChord>(uint16_t{0x11});
  forced->position = 2 * kCrotchet;
  second.push_back(std::move(forced));
  for (int i = 0; i < 4; ++i) second.push_back(std::make_unique<nChord>(nChord::kChord, 3));
  // Cut as reading cuts it: each system's voices start in the meter the one before ended in.
  section.RecalculateSection(CSystemArray::VoiceAlignment::kAsTheyStand);
  const std::string reason = view::MarkedBarReasonAt(section, 0, 0, 0, 1);
  EXPECT_NE(reason.find("Forced bar line"), std::string::npos) << reason;
  EXPECT_NE(reason.find("2 crotchets of 3/4's 3 crotchets"), std::string::npos) << reason;
  // On the bar line itself the caret is in the bar it ends; after it, in a bar no bar line ends.
  EXPECT_EQ(view::MarkedBarReasonAt(section, 1, 0, 0, 0), view::MarkedBarReason(*second.at(0), 3, 4));
  EXPECT_EQ(view::MarkedBarReasonAt(section, 1, 0, 0, 2), "");
  EXPECT_EQ(view::MarkedBarReasonAt(section, 1, 0, 0, second.size()), "");
  // The first system past its chords: no bar of its own there.
  EXPECT_EQ(view::MarkedBarReasonAt(section, 0, 0, 0, first.size()), "");
}

// On the screen with the markers shown, the "!" of a short bar stands over that bar, just above
// its own stave's lines: inside the bar its bar line closes, and for a system's last bar, closed
// by the bar line that opens the next system, at the end of that system.
TEST(MarkedBarsTest, TheMarkStandsOverItsOwnBar) {
  ViewRig rig(EmptyDocument(false));
  rig.doc->settings.pageSettings.screenMarkers = 1;
  CSystemArray& section = rig.Section();
  nChordArray& first = section.systems.at(0)->Line(0)->Voice(0);
  // Two bars of four crotchets, the second cut short after two by a forced bar line.
  for (int i = 0; i < 6; ++i) first.push_back(std::make_unique<nChord>(nChord::kChord, 3));
  first.insert(4, std::make_unique<nChord>(nChord::kBarLine));
  first.push_back(std::make_unique<nChord>(nChord::kFixedBarLine));
  for (int i = 0; i < 2; ++i) first.push_back(std::make_unique<nChord>(nChord::kChord, 3));
  // The next system closes the first one's last bar of two crotchets.
  nChordArray& second = section.systems.at(1)->Line(0)->Voice(0);
  second.push_back(std::make_unique<nChord>(nChord::kFixedBarLine));
  for (int i = 0; i < 4; ++i) second.push_back(std::make_unique<nChord>(nChord::kChord, 3));
  for (size_t s = 0; s < 2; ++s) section.RebarSystem(s, CSystemArray::VoiceAlignment::kAsTheyStand);
  ASSERT_NE(first.at(7)->position, 0u);
  ASSERT_NE(second.at(0)->position, 0u);
  rig.Draw();

  struct Marks : InkObserver {
    std::vector<Rect> marks;
    void OnInk(const InkItem& item) override {
      if (item.source == InkSource::kScreenMark && item.text == "!") {
        marks.push_back({static_cast<int32_t>(item.left), static_cast<int32_t>(item.top), static_cast<int32_t>(item.right),
                         static_cast<int32_t>(item.bottom)});
      }
    }
  } ink;
  RecordingDevice dc(96, false, PangoTextEngine::Shared());
  dc.SetExtent(rig.window.client);
  dc.SetInkObserver(&ink);
  rig.view.OnPrepareDC(dc);
  rig.view.OnDraw(dc);
  const Point origin = dc.GetViewportOrg();
  ASSERT_EQ(ink.marks.size(), 2u);
  const CClef& stave = *section.systems.at(0)->Line(0)->GetCurrentStave();
  const StaveFrame& frame = rig.view.Layout().FrameOf(stave);
  const auto x = [&](size_t column) { return rig.view.Layout().ColumnX(stave, 0, first, static_cast<int64_t>(column)); };
  Rect middle = ink.marks[0];
  Rect end = ink.marks[1];
  middle.Offset(-origin.x, -origin.y);
  end.Offset(-origin.x, -origin.y);
  // Over the bar of two crotchets in the middle, above the lines: after the bar line before it,
  // before its own.
  EXPECT_LE(middle.bottom, frame.area.top);
  EXPECT_GE(middle.top, frame.area.top - 2 * frame.lineSpacing);
  EXPECT_GT(middle.CenterPoint().x, x(4));
  EXPECT_LT(middle.CenterPoint().x, x(7));
  // Over the last bar of the first system, above its lines, not over the second system.
  EXPECT_GT(end.CenterPoint().x, x(7));
  EXPECT_LE(end.bottom, frame.area.top);
  EXPECT_GE(end.top, frame.area.top - 2 * frame.lineSpacing);
}

}  // namespace
}  // namespace vornel::testing
