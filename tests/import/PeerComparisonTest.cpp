// The comparison of our playback with the peer's, on a few notes: what a convention explains
// only where the score gives its reason, and the differences it leaves otherwise.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "PeerComparison.h"
#include "musicxml/MxTestSupport.h"

namespace vornel::testing {
namespace {

constexpr int64_t kQuarter = kUnitsPerQuarter;

// The fourth field is 0 for every note built here, so each side's notes share one value of it;
// onset and duration are in units.
PlayedNote Note(int64_t onset, int pitch, int64_t duration) { return {onset, pitch, duration, 0}; }

// Each case has a difference that a convention explains only with the right mark and timing,
// followed by variants where the mark or the timing changes and the difference must stay. Compare
// must match exactly where a convention is named, and must count that convention.
TEST(PeerComparison, ExplainsWhatTheScoreGivesReasonForAndNothingElse) {
  // One case: the peer's notes and ours, before the shared note is appended, and the marks the
  // score would give.
  struct Case {
    const char* label;
    std::vector<PlayedNote> peer;
    std::vector<PlayedNote> ours;
    ScoreMarks marks;
    const char* convention;  // what explains the difference; nothing: it stays a difference
  };
  // Marks are keyed by sounding pitch, so only a C4 (60) can be explained as rolled.
  ScoreMarks arpeggiated;
  arpeggiated.arpeggiated = {60};
  ScoreMarks unrolled;
  unrolled.nonArpeggiated = {60};
  ScoreMarks crossing;
  crossing.crossStaffTies = {60};
  // A D4 (62) grace note written at time 0 before a C4 (60): its key and time must both agree with
  // the peer's grace note for the convention to apply.
  ScoreMarks grace;
  grace.graces = {62};
  grace.graceLeads = {60};
  grace.graceTimes = {{0, 62}};
  // The same grace note written eight quarters later, far from where the peer sounds it, so
  // nothing in the score explains the peer's D4 at 0.
  ScoreMarks graceElsewhere = grace;
  graceElsewhere.graceTimes = {{8 * kQuarter, 62}};
  // Two grace notes, D4 and E4, both written at time 0, which the peer sounds one after another.
  ScoreMarks graceRun = grace;
  graceRun.graces = {62, 64};
  graceRun.graceTimes = {{0, 62}, {0, 64}};
  // The grace note written on the second beat of a C4 that lasts two quarters.
  ScoreMarks graceOnHeldKey = grace;
  graceOnHeldKey.graceTimes = {{kQuarter, 62}};
  ScoreMarks graceRepeated = graceElsewhere;  // a repeat moved the score's times
  // With the times moved, the pair of grace key and lead key can explain a D4 sounded on the beat
  // of a C4. The case where the D4 comes a beat after the C4's onset shows this holds only on that
  // beat.
  graceRepeated.gracePairs = {{62, 60}};
  ScoreMarks graceRunRepeated = graceRun;
  graceRunRepeated.graceTimes = {{8 * kQuarter, 62}, {8 * kQuarter, 64}};
  graceRunRepeated.gracePairs = {{62, 60}, {64, 60}};
  // The grace note leads to a B3 (59), so a C4 of the peer's gives it no reason.
  ScoreMarks graceRepeatedOtherLead = graceElsewhere;
  graceRepeatedOtherLead.gracePairs = {{62, 59}};
  ScoreMarks writtenQuarter;  // a note written as a quarter and given more time
  // C4 is written as a quarter; ours sounds the three halves of a quarter the score gives it,
  // while the peer sounds the quarter.
  writtenQuarter.writtenShorter = {{60, {kQuarter}}};
  ScoreMarks tiedIntoGrace;
  tiedIntoGrace.tiesIntoGraces = {60};
  ScoreMarks octaveLine;  // a grace note (B4) that ends a measure before an octave line, after C5
  // Keyed by B3 (59), the key the line moves the B4 grace note to, and mapped to C5 (72). A peer
  // note at the written B4 (71) therefore finds no entry.
  octaveLine.gracesMovedByOctaveLine = {{59, {72}}};
  ScoreMarks cue;
  cue.cues = {60};
  ScoreMarks rolledEnd;
  rolledEnd.rolledTieEnds = {60};
  ScoreMarks rolledBothEnds = rolledEnd;
  rolledBothEnds.arpeggiated = {60};
  ScoreMarks gracesAround;  // a grace note before the note, another written at its end
  gracesAround.graces = {62, 64};
  gracesAround.graceLeads = {60};
  // The second grace note is written at two quarters, the end of ours' C4, which the peer cuts
  // there.
  gracesAround.graceTimes = {{0, 62}, {2 * kQuarter, 64}};
  ScoreMarks graceBeforeOnly = gracesAround;
  // Only the grace note before remains, so the peer's E4 at three halves of a quarter, and the cut
  // C4, have no reason.
  graceBeforeOnly.graceTimes = {{0, 62}};
  ScoreMarks graceInTie;  // a grace note before the note a tie from the first one reaches
  graceInTie.graces = {62};
  graceInTie.graceLeads = {60};
  // The grace note sits one quarter in, where the tie reaches the second note of a C4 held for two
  // quarters.
  graceInTie.graceTimes = {{kQuarter, 62}};
  ScoreMarks graceAfter;  // a grace note written after a quarter note
  graceAfter.graces = {55};
  graceAfter.graceLeads = {62};
  // A G3 (55) grace note at one quarter, the end of ours' D4 quarter; the peer sounds it over the
  // D4's last quarter of a quarter.
  graceAfter.graceTimes = {{kQuarter, 55}};
  ScoreMarks graceAfterAnother = graceAfter;
  // Written at three quarters, where ours has no note ending, so nothing explains the peer's G3.
  graceAfterAnother.graceTimes = {{3 * kQuarter, 55}};
  ScoreMarks trill;
  trill.ornamented = {60};
  ScoreMarks rounded;  // measures of 16/3 quarters, the first played as 43/8
  // Ours' measure ends at 16/3 quarters (128/24). The nearest whole number of 32nds is 43 (129/24,
  // or 43/8), so the peer adds 1/24 of a quarter and every later note shifts by it.
  rounded.roundedMeasures = {{16 * kQuarter / 3, kQuarter / 24}};
  // Many of the peer's lengths are 2 units short of ours. The expectations show such notes still
  // pair, so those cases turn only on the difference the label names.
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
      {"a run of short grace notes the peer sounds one after another from the beat of their note",
       {Note(0, 62, kQuarter / 8), Note(kQuarter / 8, 64, kQuarter / 8), Note(0, 60, kQuarter)},
       {Note(0, 60, kQuarter)}, graceRun, "grace notes"},
      {"a short grace note before a note ours holds on as one key with an earlier one",
       {Note(0, 60, 2 * kQuarter), Note(kQuarter, 62, kQuarter / 16)}, {Note(0, 60, 2 * kQuarter)}, graceOnHeldKey,
       "grace notes"},
      {"a short grace note where a repeat moved the score's times, written before a note of its lead's pitch",
       {Note(0, 62, kQuarter / 16), Note(0, 60, kQuarter)}, {Note(0, 60, kQuarter)}, graceRepeated, "grace notes"},
      {"a run of them where a repeat moved the score's times",
       {Note(0, 62, kQuarter / 8), Note(kQuarter / 8, 64, kQuarter / 8), Note(0, 60, kQuarter)},
       {Note(0, 60, kQuarter)}, graceRunRepeated, "grace notes"},
      {"a short grace note where a repeat moved the score's times, its note struck a beat before",
       {Note(kQuarter, 62, kQuarter / 16), Note(0, 60, 2 * kQuarter)}, {Note(0, 60, 2 * kQuarter)}, graceRepeated,
       nullptr},
      {"the same where the grace note is written before a note of another pitch",
       {Note(0, 62, kQuarter / 16), Note(0, 60, kQuarter)}, {Note(0, 60, kQuarter)}, graceRepeatedOtherLead, nullptr},
      {"a note given more time than its value writes, sounded for its value",
       {Note(0, 60, kQuarter - 2)}, {Note(0, 60, kQuarter * 3 / 2)}, writtenQuarter, "written value"},
      {"the same sounded shorter than its value", {Note(0, 60, kQuarter / 2)}, {Note(0, 60, kQuarter * 3 / 2)},
       writtenQuarter, nullptr},
      {"the same where the score gives no note more time than it writes", {Note(0, 60, kQuarter - 2)},
       {Note(0, 60, kQuarter * 3 / 2)}, {}, nullptr},
      {"a note tied into a grace note, held on for the grace note's time",
       {Note(0, 60, 2 * kQuarter + kQuarter / 8)}, {Note(0, 60, 2 * kQuarter)}, tiedIntoGrace, "grace notes"},
      {"the same held on longer than a grace note takes", {Note(0, 60, 2 * kQuarter + kQuarter / 2)},
       {Note(0, 60, 2 * kQuarter)}, tiedIntoGrace, nullptr},
      {"the same without the tie into a grace note", {Note(0, 60, 2 * kQuarter + kQuarter / 8)},
       {Note(0, 60, 2 * kQuarter)}, {}, nullptr},
      {"a grace note before an octave line that the peer plays under it, while its note sounds",
       {Note(0, 72, 2 * kQuarter), Note(kQuarter, 59, kQuarter / 8)}, {Note(0, 72, 2 * kQuarter)}, octaveLine,
       "octave line before its start"},
      {"the same after its note has ended", {Note(0, 72, 2 * kQuarter), Note(3 * kQuarter, 59, kQuarter / 8)},
       {Note(0, 72, 2 * kQuarter)}, octaveLine, nullptr},
      {"the same at the pitch the score writes, which is no octave line's doing",
       {Note(0, 72, 2 * kQuarter), Note(kQuarter, 71, kQuarter / 8)}, {Note(0, 72, 2 * kQuarter)}, octaveLine, nullptr},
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
      {"a note tied into a rolled chord, ended early by the roll",
       {Note(0, 60, 2 * kQuarter - kQuarter / 16)}, {Note(0, 60, 2 * kQuarter)}, rolledEnd, "arpeggio"},
      {"the same without a roll at the tie's end", {Note(0, 60, 2 * kQuarter - kQuarter / 16)},
       {Note(0, 60, 2 * kQuarter)}, {}, nullptr},
      {"a note tied into a rolled chord, ended earlier than a roll makes it",
       {Note(0, 60, 2 * kQuarter - kQuarter / 2)}, {Note(0, 60, 2 * kQuarter)}, rolledEnd, nullptr},
      {"a rolled chord's note tied into another rolled chord: struck late, ended early",
       {Note(kQuarter / 16, 60, 2 * kQuarter - kQuarter / 8)}, {Note(0, 60, 2 * kQuarter)}, rolledBothEnds,
       "arpeggio"},
  };
  // A note both play alike tells which of the peer's instruments is ours.
  const PlayedNote alike = Note(4 * kQuarter, 64, kQuarter);
  // Each case is taken by value, so appending the shared E4 at four quarters to both sides leaves
  // the table itself unchanged.
  for (Case c : cases) {
    c.peer.push_back(alike);
    c.ours.push_back(alike);
    // The notes are copied into Compare, and the marks are passed by reference.
    const Comparison result = Compare(c.peer, c.ours, c.marks);
    // On failure, the label and up to three differences in time order are printed.
    EXPECT_EQ(result.Matches(), c.convention != nullptr) << c.label << "\n" << result.FirstDifferences(3);
    if (c.convention != nullptr) {
      // The check is only that the named convention is among those counted, so other conventions
      // may be counted as well.
      EXPECT_TRUE(result.conventions.contains(c.convention)) << c.label;
    }
  }
}

// What the score says the peer plays its own way: the grace notes a note of their own voice
// follows (a grace note that ends its voice's measure leads to no note of another voice), the
// notes of a rolled chord that end a tie, grace notes that end a measure before an octave line,
// and notes given more time than they write.
TEST(PeerComparison, ReadsGraceLeadsByVoiceAndTiesIntoRolledChords) {
  // Builds one MusicXML note, with `inside` placed before its pitch. Grace notes get no duration;
  // every other note gets one division, a quarter here, since divisions is 1.
  const auto note = [](const char* step, int octave, const char* voice, const char* inside) {
    // A note counts as grace when its inner markup contains a grace element, with or without
    // attributes.
    const bool grace = std::string_view(inside).find("<grace") != std::string_view::npos;
    return std::string("<note>") + inside + "<pitch><step>" + step + "</step><octave>" + std::to_string(octave) +
           "</octave></pitch>" + (grace ? "" : "<duration>1</duration>") + "<voice>" + voice + "</voice></note>";
  };
  // Measure 1: a C4 tied into a B3 grace note, after a D4 grace note in voice 1, then a voice-2 E4
  // after a backup. Measure 2: a rolled C4+E4 chord whose C4 ends a tie, an F4 grace note before
  // G4, and an A4 grace note ending the measure. Measure 3 starts an octave shift, then holds
  // notes typed shorter than their one-division duration.
  const std::string score =
      "<score-partwise><part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions></attributes>" +
      note("C", 4, "1", "<tie type=\"start\"/>") + note("D", 4, "1", "<grace/>") +
      note("B", 3, "1", "<grace/><tie type=\"stop\"/>") +
      "<backup><duration>1</duration></backup>" + note("E", 4, "2", "") + "</measure><measure number=\"2\">" +
      note("C", 4, "1", "<tie type=\"stop\"/><notations><arpeggiate/></notations>") +
      note("E", 4, "1", "<chord/><notations><arpeggiate/></notations>") + note("F", 4, "1", "<grace/>") +
      note("G", 4, "1", "") + note("A", 4, "1", "<grace/>") + "</measure><measure number=\"3\">" +
      "<direction><direction-type><octave-shift type=\"down\" size=\"8\"/></direction-type></direction>" +
      note("C", 5, "1", "") + note("A", 4, "1", "<type>eighth</type>") +
      note("B", 4, "1", "<type>quarter</type><time-modification><actual-notes>3</actual-notes>"
                        "<normal-notes>2</normal-notes></time-modification>") +
      note("D", 5, "1", "<type>quarter</type>") + "</measure></part></score-partwise>";
  // The parsed document must have a root; ASSERT stops the test before the root is dereferenced.
  const auto read = MusicXML2::testing::Read(score);
  ASSERT_TRUE(read.root());
  const ScoreMarks marks = ReadScoreMarks(*read.root());
  // Only F4 (65) leading to G4 (67) pairs. The grace notes that end measure 1 in voice 1 pair with
  // nothing, although voice 2's E4 follows them in the measure.
  EXPECT_EQ(marks.gracePairs, (std::set<std::pair<int, int>>{{65, 67}}));
  // C4, which ends the tie from measure 1 inside the rolled chord, is the only rolled tie end.
  EXPECT_EQ(marks.rolledTieEnds, (std::set<int>{60}));
  EXPECT_EQ(marks.arpeggiated, (std::set<int>{60, 64}));
  // The B3 grace note ends the tie that starts at measure 1's C4.
  EXPECT_EQ(marks.tiesIntoGraces, (std::set<int>{59}));
  // Given a quarter's time: an eighth, a triplet quarter; a quarter takes the time it writes.
  EXPECT_EQ(marks.writtenShorter,
            (std::map<int, std::set<int64_t>>{{69, {kQuarter / 2}}, {71, {kQuarter * 2 / 3}}}));
  // The A4 grace note ending measure 2 is keyed an octave lower (69 to 57), under the octave shift
  // that starts measure 3, and maps to the G4 it follows.
  EXPECT_EQ(marks.gracesMovedByOctaveLine, (std::map<int, std::set<int>>{{57, {67}}}));
}

// Only measures whose length is not a whole number of 32nds get an entry, and only while nothing
// repeats.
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
  // Puts the given barline markup where the five-character placeholder stands at measure 3's end.
  const auto marks = [&](const std::string& bar) {
    std::string body = measures;
    body.replace(body.find("%BAR%"), 5, bar);
    const auto read = MusicXML2::testing::Read(MusicXML2::testing::Document(
        "<score-partwise><part-list><score-part id=\"P1\"/></part-list><part id=\"P1\">" + body +
        "</part></score-partwise>"));
    // An unreadable document yields empty marks, so the expectations fail instead of dereferencing
    // nothing.
    return read.root() ? ReadScoreMarks(*read.root()) : ScoreMarks{};
  };
  // Measure 1 has 26 sixths of a quarter, 104/24; 104/3 is about 34.7 32nds, so it rounds to 35
  // (105/24) and adds 1/24. Measure 2, three quarters, needs nothing. Measure 3 is 68/24, rounding
  // to 23 32nds (69/24) and adding 1/24. Each end is ours, with no earlier addition in it.
  const std::vector<std::pair<int64_t, int64_t>> expected = {{13 * kQuarter / 3, kQuarter / 24},
                                                             {13 * kQuarter / 3 + 3 * kQuarter + 17 * kQuarter / 6,
                                                              kQuarter / 24}};
  // With no barline, both odd measures are rounded; a backward repeat at the end leaves no
  // entries.
  EXPECT_EQ(marks("").roundedMeasures, expected);
  // Ours plays a repeated measure again: its times are not the score's, and nothing is rounded.
  EXPECT_TRUE(marks("<barline location=\"right\"><repeat direction=\"backward\"/></barline>").roundedMeasures.empty());
}

}  // namespace
}  // namespace vornel::testing
