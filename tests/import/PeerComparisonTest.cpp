// The comparison of our playback with the peer's, on a few notes: what a convention explains
// only where the score gives its reason, and the differences it leaves otherwise.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PeerComparison.h"
#include "musicxml/MxTestSupport.h"

namespace vornel::testing {
namespace {

constexpr int64_t kQuarter = kUnitsPerQuarter;

PlayedNote Note(int64_t onset, int pitch, int64_t duration) { return {onset, pitch, duration, 0}; }

TEST(PeerComparison, ExplainsWhatTheScoreGivesReasonForAndNothingElse) {
  struct Case {
    const char* label;
    std::vector<PlayedNote> peer;
    std::vector<PlayedNote> ours;
    ScoreMarks marks;
    const char* convention;  // what explains the difference; nothing: it stays a difference
  };
  ScoreMarks arpeggiated;
  arpeggiated.arpeggiated = {60};
  ScoreMarks unrolled;
  unrolled.nonArpeggiated = {60};
  ScoreMarks crossing;
  crossing.crossStaffTies = {60};
  ScoreMarks grace;
  grace.graces = {62};
  grace.graceLeads = {60};
  grace.graceTimes = {{0, 62}};
  ScoreMarks graceElsewhere = grace;
  graceElsewhere.graceTimes = {{8 * kQuarter, 62}};
  ScoreMarks cue;
  cue.cues = {60};
  ScoreMarks gracesAround;  // a grace note before the note, another written at its end
  gracesAround.graces = {62, 64};
  gracesAround.graceLeads = {60};
  gracesAround.graceTimes = {{0, 62}, {2 * kQuarter, 64}};
  ScoreMarks graceBeforeOnly = gracesAround;
  graceBeforeOnly.graceTimes = {{0, 62}};
  ScoreMarks graceInTie;  // a grace note before the note a tie from the first one reaches
  graceInTie.graces = {62};
  graceInTie.graceLeads = {60};
  graceInTie.graceTimes = {{kQuarter, 62}};
  ScoreMarks graceAfter;  // a grace note written after a quarter note
  graceAfter.graces = {55};
  graceAfter.graceLeads = {62};
  graceAfter.graceTimes = {{kQuarter, 55}};
  ScoreMarks graceAfterAnother = graceAfter;
  graceAfterAnother.graceTimes = {{3 * kQuarter, 55}};
  ScoreMarks trill;
  trill.ornamented = {60};
  ScoreMarks rounded;  // measures of 16/3 quarters, the first played as 43/8
  rounded.roundedMeasures = {{16 * kQuarter / 3, kQuarter / 24}};
  const Case cases[] = {
      {"a rolled chord's note struck later by the tolerance, ending with ours",
       {Note(kTolerance, 60, kQuarter - kTolerance - 2)}, {Note(0, 60, kQuarter)}, arpeggiated, "arpeggio"},
      {"the same without an arpeggio", {Note(kTolerance, 60, kQuarter - kTolerance - 2)}, {Note(0, 60, kQuarter)}, {},
       nullptr},
      {"a rolled chord's note struck later, ending earlier than ours",
       {Note(kTolerance, 60, kQuarter / 2)}, {Note(0, 60, kQuarter)}, arpeggiated, nullptr},
      {"a chord marked not to be rolled that the peer rolls", {Note(kQuarter / 8, 60, kQuarter * 7 / 8)},
       {Note(0, 60, kQuarter)}, unrolled, "non-arpeggiate"},
      {"a tie into the other staff, its end struck again by the peer",
       {Note(0, 60, kQuarter - 2), Note(kQuarter, 60, kQuarter - 2)}, {Note(0, 60, 2 * kQuarter)}, crossing,
       "tie across staves"},
      {"the same without such a tie", {Note(0, 60, kQuarter - 2), Note(kQuarter, 60, kQuarter - 2)},
       {Note(0, 60, 2 * kQuarter)}, {}, nullptr},
      {"a short grace note the peer sounds on the beat of its note, not delaying it",
       {Note(0, 62, kQuarter / 16), Note(0, 60, kQuarter)}, {Note(0, 60, kQuarter)}, grace, "grace notes"},
      {"the same where the score writes that grace note elsewhere",
       {Note(0, 62, kQuarter / 16), Note(0, 60, kQuarter)}, {Note(0, 60, kQuarter)}, graceElsewhere, nullptr},
      {"a note delayed by the grace note before it and cut by the one after it",
       {Note(0, 62, kQuarter / 4), Note(kQuarter / 4, 60, kQuarter * 5 / 4 - 2), Note(kQuarter * 3 / 2, 64, kQuarter / 2)},
       {Note(0, 60, 2 * kQuarter)}, gracesAround, "grace notes"},
      {"the same where the score writes no grace note after it",
       {Note(0, 62, kQuarter / 4), Note(kQuarter / 4, 60, kQuarter * 5 / 4 - 2), Note(kQuarter * 3 / 2, 64, kQuarter / 2)},
       {Note(0, 60, 2 * kQuarter)}, graceBeforeOnly, nullptr},
      {"a grace note written after a note, sounded with it",
       {Note(0, 62, kQuarter - 2), Note(0, 55, kQuarter / 4 - 2)}, {Note(0, 62, kQuarter)}, graceAfter, "grace notes"},
      {"the same where the score writes the grace note after another note",
       {Note(0, 62, kQuarter - 2), Note(0, 55, kQuarter / 4 - 2)}, {Note(0, 62, kQuarter)}, graceAfterAnother, nullptr},
      {"a tied note that a grace note sounding on the tie's second beat shortens by its time",
       {Note(0, 60, 2 * kQuarter - kQuarter / 8 - 2), Note(kQuarter, 62, kQuarter / 8 - 2)},
       {Note(0, 60, 2 * kQuarter)}, graceInTie, "grace notes"},
      {"the same, the tied note shorter by more than the grace note's time",
       {Note(0, 60, 3 * kQuarter / 2), Note(kQuarter, 62, kQuarter / 8 - 2)}, {Note(0, 60, 2 * kQuarter)}, graceInTie,
       nullptr},
      {"another voice's note on a key the trill sounds, held on by the peer's trill",
       {Note(0, 60, kQuarter / 2 - 2), Note(kQuarter / 2, 62, kQuarter * 3 / 2 - 2)},
       {Note(0, 60, 2 * kQuarter), Note(kQuarter, 62, kQuarter)}, trill, "ornament"},
      {"the same without the trill", {Note(0, 60, 2 * kQuarter - 2), Note(kQuarter / 2, 62, kQuarter * 3 / 2 - 2)},
       {Note(0, 60, 2 * kQuarter), Note(kQuarter, 62, kQuarter)}, {}, nullptr},
      {"a key held by a tie struck by another voice, which the peer sounds anew",
       {Note(0, 60, kQuarter - 2), Note(kQuarter, 60, kQuarter - 2)},
       {Note(0, 60, kQuarter * 3 / 2), Note(kQuarter, 60, kQuarter)}, {}, "one key once"},
      {"the same, the peer's second note not lasting to ours' end",
       {Note(0, 60, kQuarter - 2), Note(kQuarter, 60, kQuarter / 2)},
       {Note(0, 60, kQuarter * 3 / 2), Note(kQuarter, 60, kQuarter)}, {}, nullptr},
      {"the notes after a measure the peer rounds to 32nd notes, later by what it adds",
       {Note(0, 60, 16 * kQuarter / 3 + kQuarter / 24 - 2), Note(16 * kQuarter / 3 + kQuarter / 24, 62, kQuarter - 2)},
       {Note(0, 60, 16 * kQuarter / 3), Note(16 * kQuarter / 3, 62, kQuarter)}, rounded, "measure rounded"},
      {"the same in a measure the score does not round",
       {Note(0, 60, 16 * kQuarter / 3 + kQuarter / 24 - 2), Note(16 * kQuarter / 3 + kQuarter / 24, 62, kQuarter - 2)},
       {Note(0, 60, 16 * kQuarter / 3), Note(16 * kQuarter / 3, 62, kQuarter)}, {}, nullptr},
      {"a note struck while a cue note of its pitch sounds on in the peer's key",
       {Note(0, 60, 2 * kQuarter)}, {Note(0, 60, kQuarter), Note(kQuarter, 60, kQuarter)}, cue, "cue notes"},
      {"the same without the cue note", {Note(0, 60, 2 * kQuarter)},
       {Note(0, 60, kQuarter), Note(kQuarter, 60, kQuarter)}, {}, nullptr},
      {"a note of a cue note's pitch that outlasts the peer's key",
       {Note(0, 60, kQuarter)}, {Note(kQuarter / 2, 60, kQuarter)}, cue, nullptr},
  };
  // A note both play alike tells which of the peer's instruments is ours.
  const PlayedNote alike = Note(4 * kQuarter, 64, kQuarter);
  for (Case c : cases) {
    c.peer.push_back(alike);
    c.ours.push_back(alike);
    const Comparison result = Compare(c.peer, c.ours, c.marks);
    EXPECT_EQ(result.Matches(), c.convention != nullptr) << c.label << "\n" << result.FirstDifferences(3);
    if (c.convention != nullptr) {
      EXPECT_TRUE(result.conventions.contains(c.convention)) << c.label;
    }
  }
}

TEST(PeerComparison, MeasuresOfNoWholeNumberOf32ndsAreRoundedWhereNothingRepeats) {
  // Three measures of one part, in thirds of a quarter: 13/3 quarters (rounded up to 35/8), 3,
  // then 17/6 (rounded up to 23/8, ending 3/24 later than written in all).
  const std::string measures =
      "<measure number=\"1\"><attributes><divisions>6</divisions></attributes>"
      "<note><pitch><step>C</step><octave>4</octave></pitch><duration>24</duration></note>"
      "<note><rest/><duration>2</duration></note></measure>"
      "<measure number=\"2\"><note><pitch><step>D</step><octave>4</octave></pitch><duration>18</duration></note>"
      "</measure>"
      "<measure number=\"3\"><note><pitch><step>E</step><octave>4</octave></pitch><duration>17</duration></note>"
      "%BAR%</measure>";
  const auto marks = [&](const std::string& bar) {
    std::string body = measures;
    body.replace(body.find("%BAR%"), 5, bar);
    const auto read = MusicXML2::testing::Read(MusicXML2::testing::Document(
        "<score-partwise><part-list><score-part id=\"P1\"/></part-list><part id=\"P1\">" + body +
        "</part></score-partwise>"));
    return read.root() ? ReadScoreMarks(*read.root()) : ScoreMarks{};
  };
  const std::vector<std::pair<int64_t, int64_t>> expected = {{13 * kQuarter / 3, kQuarter / 24},
                                                             {13 * kQuarter / 3 + 3 * kQuarter + 17 * kQuarter / 6,
                                                              kQuarter / 24}};
  EXPECT_EQ(marks("").roundedMeasures, expected);
  // Ours plays a repeated measure again: its times are not the score's, and nothing is rounded.
  EXPECT_TRUE(marks("<barline location=\"right\"><repeat direction=\"backward\"/></barline>").roundedMeasures.empty());
}

}  // namespace
}  // namespace vornel::testing
