// The order repeated passages and their endings play in: repeats closed and opened, endings by
// their numbers or their places, nesting, the settings in force where the play goes back, and
// the bounds a document cannot push the play past.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midi/MidiRepeats.h"
#include "midi/strMidiNote.h"

namespace vornel {
namespace {

constexpr uint32_t kBar = 192;

// A repeat record at the start of a bar (bar 1 starts at 0).
struct BarSign {
  int bar;
  enum Kind { kCloses, kOpens, kBoth, kEnding } kind;
  std::string text = {};  // an ending's
};

// Bars 1..n, one quarter note each (key 60 + bar), with the signs at their bar lines.
strMidiBuffer RepeatBars(int bars, const std::vector<BarSign>& signs) {
  strMidiBuffer b;
  for (int i = 0; i < bars; ++i) b.AddNote(static_cast<uint32_t>(i) * kBar, static_cast<uint8_t>(61 + i), 80, kBar, 0);
  for (const BarSign& s : signs) {
    const uint32_t time = static_cast<uint32_t>(s.bar - 1) * kBar;
    if (s.kind == BarSign::kEnding) {
      b.AddRecord(strMidiNote::kRepeatSign, time, strMidiNote::kEndingKey, 0, 0).duration =
          static_cast<int32_t>(EndingPasses(s.text));
    } else {
      b.AddRecord(strMidiNote::kRepeatSign, time, strMidiNote::kRepeatKey, static_cast<uint8_t>(s.kind), 0);
    }
  }
  b.Sort();
  b.AddNoteOffs();
  return b;
}

// The bars in the order they sound, and whether each note starts where the one before ends.
std::vector<int> PlayedBars(const strMidiBuffer& played) {
  std::vector<int> bars;
  uint32_t next = 0;
  for (const strMidiNote& r : played) {
    if (r.kind != strMidiNote::kNoteOn) continue;
    EXPECT_EQ(r.time, next) << "bar " << r.key - 60;
    next = r.time + kBar;
    bars.push_back(r.key - 60);
  }
  return bars;
}

std::vector<int> Play(int bars, const std::vector<BarSign>& signs) {
  const strMidiBuffer b = RepeatBars(bars, signs);
  const strMidiBuffer* const lines[] = {&b};
  const strMidiBuffer played = MidiRepeatPlan::Of(lines).Play(b);
  for (const strMidiNote& r : played) EXPECT_NE(r.kind, strMidiNote::kRepeatSign);
  size_t ons = 0;
  size_t offs = 0;
  for (const strMidiNote& r : played) {
    ons += r.kind == strMidiNote::kNoteOn ? 1 : 0;
    offs += r.kind == strMidiNote::kNoteOff ? 1 : 0;
  }
  EXPECT_EQ(ons, offs);
  return PlayedBars(played);
}

TEST(MidiRepeatsTest, PassagesAndEndingsPlayInOrder) {
  using S = BarSign;
  struct Case {
    const char* name;
    int bars;
    std::vector<BarSign> signs;
    std::vector<int> order;
  };
  const Case cases[] = {
      {"no repeat", 3, {}, {1, 2, 3}},
      {"a closing sign alone goes back to the start", 3, {{3, S::kCloses}}, {1, 2, 1, 2, 3}},
      {"an opened passage", 4, {{2, S::kOpens}, {4, S::kCloses}}, {1, 2, 3, 2, 3, 4}},
      {"a passage opened where another closes", 4, {{2, S::kOpens}, {3, S::kBoth}, {4, S::kCloses}},
       {1, 2, 2, 3, 3, 4}},
      {"after a passage played out, the next goes back to its end", 4, {{2, S::kCloses}, {4, S::kCloses}},
       {1, 1, 2, 3, 2, 3, 4}},
      // "1 |: 2 :| 3 :| 4": the second closing sign, with no opening sign of its own, goes back
      // to the last one written and plays on past the passage's closing sign.
      {"after an opened passage played out, a closing sign alone goes back to its opening", 4,
       {{2, S::kOpens}, {3, S::kCloses}, {4, S::kCloses}}, {1, 2, 2, 3, 2, 3, 4}},
      {"and so does the closing sign after that", 5,
       {{2, S::kOpens}, {3, S::kCloses}, {4, S::kCloses}, {5, S::kCloses}}, {1, 2, 2, 3, 2, 3, 4, 2, 3, 4, 5}},
      {"two endings", 5, {{2, S::kOpens}, {3, S::kEnding, "1."}, {4, S::kCloses}, {4, S::kEnding, "2."}},
       {1, 2, 3, 2, 4, 5}},
      {"endings without numbers count by their places", 5,
       {{2, S::kOpens}, {3, S::kEnding, ""}, {4, S::kCloses}, {4, S::kEnding, ""}}, {1, 2, 3, 2, 4, 5}},
      {"a second ending that closes too, and a third", 6,
       {{3, S::kEnding, "1."}, {4, S::kCloses}, {4, S::kEnding, "2."}, {5, S::kCloses}, {5, S::kEnding, "3."}},
       {1, 2, 3, 1, 2, 4, 1, 2, 5, 6}},
      // The second and last ending closes as well: its sign sends the play back once more,
      // and the pass it adds takes the last ending again.
      {"a last ending that closes too", 5,
       {{2, S::kEnding, "1."}, {3, S::kCloses}, {3, S::kEnding, "2."}, {4, S::kCloses}},
       {1, 2, 1, 3, 1, 3, 4, 5}},
      {"an ending of two passes", 5,
       {{2, S::kEnding, "1, 2."}, {3, S::kCloses}, {3, S::kEnding, "3."}},
       {1, 2, 1, 2, 1, 3, 4, 5}},
      // Eight passes over four endings, as a score numbers them "1.", "2.", "3, 5, 7", "4, 6", "8".
      {"endings numbered out of order", 7,
       {{2, S::kEnding, "1."}, {3, S::kCloses}, {3, S::kEnding, "2."}, {4, S::kCloses}, {4, S::kEnding, "3, 5, 7"},
        {5, S::kCloses}, {5, S::kEnding, "4, 6"}, {6, S::kCloses}, {6, S::kEnding, "8"}},
       {1, 2, 1, 3, 1, 4, 1, 5, 1, 4, 1, 5, 1, 4, 1, 6, 7}},
      {"a passage nested in the first ending", 6,
       {{2, S::kEnding, "1."}, {3, S::kOpens}, {4, S::kCloses}, {5, S::kCloses}, {5, S::kEnding, "2."}},
       {1, 2, 3, 3, 4, 1, 5, 6}},
      // The last pass's ending closes, and the ending of another pass follows: the play goes
      // on after it, however the passage's ending was reached.
      {"an ending of the first and third passes that closes", 4,
       {{2, S::kEnding, "1, 3"}, {3, S::kCloses}, {3, S::kEnding, "2."}, {4, S::kCloses}},
       {1, 2, 1, 3, 1, 2, 4}},
      // "|: 1 :| [1 2 :| [2 3": the endings repeat a passage of their own.
      {"endings that start at the closing sign of a passage without any", 4,
       {{1, S::kOpens}, {2, S::kCloses}, {2, S::kEnding, "1."}, {3, S::kCloses}, {3, S::kEnding, "2."}},
       {1, 1, 2, 3, 4}},
      {"a first ending with no second is left out the second time", 4, {{2, S::kEnding, "1."}, {3, S::kCloses}},
       {1, 2, 1, 3, 4}},
      {"an ending of no repeat plays", 3, {{2, S::kEnding, "1."}}, {1, 2, 3}},
      {"an opening sign never closed", 3, {{2, S::kOpens}}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Play(c.bars, c.signs), c.order);
  }
}

TEST(MidiRepeatsTest, EndingNumbers) {
  const std::pair<const char*, uint32_t> cases[] = {
      {"1.", 1}, {"2", 2}, {"1, 2.", 3}, {"1.-3.", 7}, {"3, 5, 7", 0x54}, {"First ending", 0}, {"", 0},
      {"0.", 0}, {"40.", 0}, {"31-99", 0xC0000000}, {"2-1", 3},
  };
  for (const auto& [text, passes] : cases) EXPECT_EQ(EndingPasses(text), passes) << text;
}

// Every line goes the same way: the first line that closes a passage leads, a line without
// signs follows it, and so does one whose bar lines (and signs) stand elsewhere.
TEST(MidiRepeatsTest, LinesShareOnePlan) {
  const strMidiBuffer voice = RepeatBars(3, {});
  const strMidiBuffer lute = RepeatBars(3, {{3, BarSign::kCloses}});
  const strMidiBuffer bass = RepeatBars(3, {{2, BarSign::kCloses}});
  const strMidiBuffer* const lines[] = {&voice, &lute, &bass};
  const MidiRepeatPlan plan = MidiRepeatPlan::Of(lines);
  EXPECT_EQ(PlayedBars(plan.Play(voice)), (std::vector<int>{1, 2, 1, 2, 3}));
  EXPECT_EQ(PlayedBars(plan.Play(bass)), (std::vector<int>{1, 2, 1, 2, 3}));
  // Where the music of a time first plays: bar 3 after the repeat; a place of bar 2 the first time.
  EXPECT_EQ(plan.FirstPlayed(2 * kBar), 4 * kBar);
  EXPECT_EQ(plan.FirstPlayed(kBar + 10), kBar + 10);
  EXPECT_FALSE(MidiRepeatPlan().Changes());
  EXPECT_EQ(MidiRepeatPlan().FirstPlayed(77), 77u);
}

// Going back, the play takes again the tempo and controllers in force there, and a note held
// across the closing sign rings its length.
TEST(MidiRepeatsTest, SettingsInForceWhereThePlayGoesBack) {
  strMidiBuffer b = RepeatBars(3, {{2, BarSign::kOpens}, {3, BarSign::kCloses}});
  b.AddRecord(strMidiNote::kController, 0, strMidiNote::kSubTempo, 0, 0).duration = 90;
  b.AddRecord(strMidiNote::kController, kBar + 96, strMidiNote::kSubTempo, 0, 0).duration = 60;
  b.AddRecord(strMidiNote::kController, kBar + 96, strMidiNote::kSubVolume, 50, 0);
  b.AddNote(kBar + 96, 40, 80, 2 * kBar, 0);  // held past the closing sign
  b.Sort();
  const strMidiBuffer* const lines[] = {&b};
  const strMidiBuffer played = MidiRepeatPlan::Of(lines).Play(b);
  std::vector<std::pair<uint32_t, int32_t>> tempi;
  std::vector<std::pair<uint32_t, uint32_t>> held;
  for (const strMidiNote& r : played) {
    if (r.kind == strMidiNote::kController && r.key == strMidiNote::kSubTempo) tempi.emplace_back(r.time, r.duration);
    if (r.kind == strMidiNote::kNoteOn && r.key == 40) held.emplace_back(r.time, r.time + r.duration);
  }
  EXPECT_EQ(tempi, (std::vector<std::pair<uint32_t, int32_t>>{{0, 90}, {kBar + 96, 60}, {2 * kBar, 90},
                                                              {2 * kBar + 96, 60}}));
  EXPECT_EQ(held, (std::vector<std::pair<uint32_t, uint32_t>>{{kBar + 96, 3 * kBar + 96}, {2 * kBar + 96, 4 * kBar + 96}}));
  // The volume was not set before the passage: nothing to give again.
  size_t volumes = 0;
  for (const strMidiNote& r : played) volumes += r.kind == strMidiNote::kController && r.key == strMidiNote::kSubVolume;
  EXPECT_EQ(volumes, 2u);
}

// Repeats nested deep, or endings numbered up to 32, keep the play within a bound of the
// music's length; the walk always ends.
TEST(MidiRepeatsTest, NestingCannotMakeThePlayEndless) {
  std::vector<BarSign> signs;
  for (int i = 1; i <= 30; ++i) signs.push_back({i, BarSign::kOpens});
  for (int i = 31; i <= 60; ++i) signs.push_back({i, BarSign::kCloses});
  const strMidiBuffer nested = RepeatBars(60, signs);
  const strMidiBuffer* const lines[] = {&nested};
  const strMidiBuffer played = MidiRepeatPlan::Of(lines).Play(nested);
  EXPECT_GT(played.size(), nested.size());
  EXPECT_LE(played.records().back().time, 33u * 60 * kBar);

  EXPECT_EQ(Play(3, {{2, BarSign::kEnding, "1-31"}, {3, BarSign::kCloses}, {3, BarSign::kEnding, "32"}}).size(),
            31u * 2 + 2);
}

}  // namespace
}  // namespace vornel
