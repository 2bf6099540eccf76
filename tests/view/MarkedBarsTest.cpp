// Why the screen marks a bar, as the status bar says it: a forced bar line (red), a bar that
// holds less than its time signature counts ("!"), both, or neither; and which bar the caret
// stands in, the last bar of a system ending at the bar line that opens the next.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/CBriotabDoc.h"
#include "model/events/CMetaEvent.h"
#include "model/instrument/CInstrument.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChord.h"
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
  const std::string forced =
      "This bar ends at a forced bar line (drawn red): it stands where it was put, whatever the time signature counts.";
  const Case cases[] = {
      {"full bar, plain bar line", nChord::kBarLine, 0, 4, 4, ""},
      {"full bar, double bar line", 0x31, 0, 4, 4, ""},
      {"forced, full", 0x11, 0, 4, 4, forced},
      {"three crotchets of four", 0x31, 3 * kCrotchet, 4, 4,
       "This bar holds 3 crotchets where its time signature 4/4 counts 4 crotchets (marked !)."},
      {"three quavers of six", 0x31, 3 * kCrotchet / 2, 6, 8,
       "This bar holds 3 quavers where its time signature 6/8 counts 6 quavers (marked !)."},
      {"a quaver in 3/4", 0x31, kCrotchet / 2, 3, 4,
       "This bar holds 1 quaver where its time signature 3/4 counts 3 crotchets (marked !)."},
      {"forced and short", 0x11, 2 * kCrotchet, 4, 4,
       forced + " This bar holds 2 crotchets where its time signature 4/4 counts 4 crotchets (marked !)."},
      {"a triplet's share", 0x31, nChord::kWholeTicks / 3, 4, 4,
       "This bar holds less than its time signature 4/4 counts (marked !)."},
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
  const std::string reason = view::MarkedBarReasonAt(section, 0, 0, 0, 1);
  EXPECT_NE(reason.find("forced bar line"), std::string::npos) << reason;
  EXPECT_NE(reason.find("holds 2 crotchets where its time signature 3/4 counts 3 crotchets"), std::string::npos)
      << reason;
  // On the bar line itself the caret is in the bar it ends; after it, in a bar no bar line ends.
  EXPECT_EQ(view::MarkedBarReasonAt(section, 1, 0, 0, 0), view::MarkedBarReason(*second.at(0), 3, 4));
  EXPECT_EQ(view::MarkedBarReasonAt(section, 1, 0, 0, 2), "");
  EXPECT_EQ(view::MarkedBarReasonAt(section, 1, 0, 0, second.size()), "");
  // The first system past its chords: no bar of its own there.
  EXPECT_EQ(view::MarkedBarReasonAt(section, 0, 0, 0, first.size()), "");
}

}  // namespace
}  // namespace vornel::testing
