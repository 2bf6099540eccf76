// The part converter's notes and notations: chords and ties, grace notes, articulations and
// stems, beams and slurs, wedges, dynamics and metronome marks, durations; and notes whose
// values no note can have.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PartConverterSupport.h"

namespace vornel {
namespace {

using Case = testing::TagCase;
using testing::CheckTagCases;
using testing::PitchedNote;
using testing::Rest;

// The chord tag, passed as PitchedNote's fifth argument, makes a note sound with the note written
// before it.
const std::string kChord = "<chord/>";
// Tied, slur, fermata and articulation tags are written inside this wrapper, as each case's note
// content.
std::string Notations(const std::string& inside) { return "<notations>" + inside + "</notations>"; }
// The direction gets no placement attribute, so its expected output carries none; placed() in the
// wedge test writes one.
std::string Direction(const std::string& type) {
  return "<direction><direction-type>" + type + "</direction-type></direction>";
}

// A chord is expected as one chord group whatever lies between its notes, and a chord tag on a
// measure's first note drops that note: only C4 is expected in the last case.
TEST(PartConverterNotes, ChordsAndTies) {
  // Backing up by one quarter puts voice 2's A3 at C4's onset, so G4, after it, still joins C4's
  // chord in staff 1.
  const std::string backup = "<backup><duration>1</duration></backup>";
  // Each case gives a name, one string per measure, the expected output and, where given, the
  // expected warnings; a case with two measure strings expects a \bar between them.
  CheckTagCases({
      {"C-E-G, time moved by C alone",
       {PitchedNote("C4", 1) + PitchedNote("E4", 1, 1, "", kChord) + PitchedNote("G4", 1, 1, "", kChord) +
        PitchedNote("C5", 1)},
       R"(chord
note 48 c 4 "" 260 0 1 4 0
note 52 e 4 "" 260 0 1 4 0
note 55 g 4 "" 260 0 1 4 0
endchord chord
note 60 c 5 "" 260 0 1 4 0
)"},
      {"a tie inside a chord",
       {PitchedNote("C4", 1) +
            PitchedNote("E4", 1, 1, Notations("<tied type=\"start\" number=\"2\" placement=\"below\"/>"), kChord),
        PitchedNote("E4", 1, 1, Notations("<tied type=\"stop\" number=\"2\"/><tied type=\"stop\"/>"))},
       R"(chord
note 48 c 4 "" 260 0 1 4 0
\tieBegin 2 1
note 52 e 4 "" 260 0 1 4 0
endchord chord
\bar 1
note 52 e 4 "" 260 0 1 4 0
\tieEnd 2
)"},
      {"notes of other voices between the notes of a chord",
       {PitchedNote("C4", 1) + backup + PitchedNote("A3", 1, 2) + PitchedNote("G4", 1, 1, "", kChord)},
       R"(staff 1 1 2 0 0
chord
note 48 c 4 "" 260 0 1 4 0
note 55 g 4 "" 260 0 1 4 0
endchord chord
endstaff staff
staff 1 1 2 1 0
note 45 a 3 "" 260 0 1 4 0
endstaff staff
)"},
      {"a chord note that comes first in its measure",
       {PitchedNote("E4", 1, 1, "", kChord) + PitchedNote("C4", 1)},
       R"(note 48 c 4 "" 260 0 1 4 0
)"},
  });
}

TEST(PartConverterNotes, GraceNotesArticulationsAndStems) {
  const std::string grace = "<grace/>";
  // A grace note has no duration, so it is written by hand: the pitch's first character is the
  // step and the rest is the octave, e.g. "D5" gives step D, octave 5.
  const auto graceNote = [&](const std::string& pitch) {
    return "<note><grace/><pitch><step>" + pitch.substr(0, 1) + "</step><octave>" + pitch.substr(1) +
           "</octave></pitch><voice>1</voice><type>16th</type></note>";
  };
  // An empty direction writes no stem element, which is expected to give \stemsAuto.
  const auto stem = [](const std::string& pitch, const std::string& direction) {
    return PitchedNote(pitch, 1, 1, direction.empty() ? "" : "<stem>" + direction + "</stem>");
  };
  // A stem command is written only when the direction changes: three up stems give one \stemsUp,
  // the rest's stem and the "double" stem give none, and "none" gives \stemsOff.
  CheckTagCases({
      {"two grace notes before a quarter", {graceNote("D5") + graceNote("E5") + PitchedNote("C5", 1)}, R"(\grace
note 62 d 5 "" 272 0 1 16 0
note 64 e 5 "" 272 0 1 16 0
endgroup \grace
note 60 c 5 "" 260 0 1 4 0
)"},
      {"a grace group ends with its measure",
       {PitchedNote("C5", 3) + graceNote("D5"), PitchedNote("C5", 1)},
       R"(note 60 c 5 "" 772 0 3 4 0
\grace
note 62 d 5 "" 272 0 1 16 0
endgroup \grace
\bar 1
note 60 c 5 "" 260 0 1 4 0
)"},
      {"accent around staccato, fermata and breath",
       {PitchedNote("C5", 1, 1,
                    Notations("<fermata/><articulations><staccato/><accent/><breath-mark/></articulations>")) +
        PitchedNote("D5", 1, 1, Notations("<articulations><strong-accent/><tenuto/></articulations>"))},
       R"(\fermata
\accent
\stacc
note 60 c 5 "" 260 0 1 4 0
endgroup \stacc
endgroup \accent
endgroup \fermata
\breathMark
\marcato
\ten
note 62 d 5 "" 260 0 1 4 0
endgroup \ten
endgroup \marcato
)"},
      {"stems",
       {stem("C5", "up") + stem("D5", "up") + stem("E5", "up") + stem("F5", "") + Rest(1, 1, "<stem>down</stem>") +
        stem("G5", "double") + stem("A5", "down") + stem("B5", "none")},
       R"(\stemsUp
note 60 c 5 "" 260 0 1 4 0
note 62 d 5 "" 260 0 1 4 0
note 64 e 5 "" 260 0 1 4 0
\stemsAuto
note 65 f 5 "" 260 0 1 4 0
note -1 _ 0 "" 260 0 1 4 0
note 67 g 5 "" 260 0 1 4 0
\stemsDown
note 69 a 5 "" 260 0 1 4 0
\stemsOff
note 71 b 5 "" 260 0 1 4 0
)"},
  });
}

// Only the first beam level opens and closes a \beam group; the second level and the forward hook
// add nothing. A slur begin comes before its note and an end after it, and an unnumbered stop is
// expected as -1 while an unnumbered start is 0.
TEST(PartConverterNotes, BeamsAndSlurs) {
  // Every beamed note is an eighth with duration 1 and no divisions, so the converter reads the
  // scale from the type, as the expected warning says.
  const auto beamed = [](const std::string& pitch, const std::string& beams) {
    return PitchedNote(pitch, 1, 1, "<type>eighth</type>" + beams);
  };
  CheckTagCases({
      {"a beam of three, its second level and hooks add nothing",
       {beamed("C5", "<beam number=\"1\">begin</beam><beam number=\"2\">begin</beam>") +
        beamed("D5", "<beam>continue</beam><beam number=\"2\">end</beam>") + beamed("E5", "<beam>end</beam>") +
        beamed("F5", "<beam>forward hook</beam>")},
       R"(\beam
note 60 c 5 "" 264 0 1 8 0
note 62 d 5 "" 264 0 1 8 0
note 64 e 5 "" 264 0 1 8 0
endgroup \beam
note 65 f 5 "" 264 0 1 8 0
)",
       "warning: part 1 writes no divisions; its notes' types give 2 a quarter\n"},
      // The placement: 0 above, 1 below, 2 not given.
      {"slurs without numbers",
       {PitchedNote("C5", 1, 1, Notations("<slur type=\"start\" placement=\"below\"/>")) +
        PitchedNote("D5", 1, 1, Notations("<slur type=\"stop\"/><slur type=\"start\" number=\"3\"/>")) +
        PitchedNote("E5", 1, 1, Notations("<slur type=\"stop\" number=\"3\"/>")) +
        PitchedNote("F5", 1, 1, Notations("<slur type=\"start\" placement=\"above\"/>"))},
       R"(\slurBegin 0 1
note 60 c 5 "" 260 0 1 4 0
\slurBegin 3 2
note 62 d 5 "" 260 0 1 4 0
\slurEnd -1
note 64 e 5 "" 260 0 1 4 0
\slurEnd 3
\slurBegin 0 0
note 65 f 5 "" 260 0 1 4 0
)"},
  });
}

// A wedge stop with no open wedge is still expected as \dimEnd, and a pedal "continue" writes
// nothing.
TEST(PartConverterNotes, WedgesDynamicsAndMetronomeMarks) {
  const auto wedge = [](const std::string& type) { return Direction("<wedge type=\"" + type + "\"/>"); };
  // Every mark here is at 80 per minute, so only the beat unit changes the expected text.
  const auto metronome = [](const std::string& inside) {
    return Direction("<metronome>" + inside + "<per-minute>80</per-minute></metronome>");
  };
  // The placement is set on the direction itself, and the converter is expected to append it to
  // each command the direction holds.
  const auto placed = [](const std::string& placement, const std::string& type) {
    return "<direction placement=\"" + placement + "\"><direction-type>" + type + "</direction-type></direction>";
  };
  // One quarter C4 is reused between the directions, so each command is expected just before or
  // just after it.
  const std::string q = PitchedNote("C4", 1);
  // In the dynamics case other-dynamics writes nothing. For metronome marks, a dotted quarter is
  // expected as [3/8], two beat units write no tempo at all, and a breve as [0/1].
  CheckTagCases({
      {"wedges",
       {wedge("stop") + q + wedge("crescendo") + q + wedge("stop") + wedge("diminuendo") + q + wedge("stop")},
       R"(\dimEnd
note 48 c 4 "" 260 0 1 4 0
\crescBegin
note 48 c 4 "" 260 0 1 4 0
\crescEnd
\dimBegin
note 48 c 4 "" 260 0 1 4 0
\dimEnd
)"},
      {"dynamics", {Direction("<dynamics><p/><sfz/><other-dynamics>pf</other-dynamics></dynamics>") + q}, R"(\intens p
\intens sfz
note 48 c 4 "" 260 0 1 4 0
)"},
      // A direction's placement follows the tag of what it holds; a pedal goes down, changes and
      // goes up.
      {"placements and pedals",
       {placed("below", "<dynamics><mf/></dynamics><words>dolce</words><wedge type=\"crescendo\"/>") +
        placed("above", "<pedal type=\"start\"/>") + q + Direction("<pedal type=\"change\"/>") +
        Direction("<pedal type=\"continue\"/>") + q + placed("below", "<pedal type=\"stop\"/>")},
       R"(\intens mf below
\words dolce below
\crescBegin below
\pedal start above
note 48 c 4 "" 260 0 1 4 0
\pedal change
note 48 c 4 "" 260 0 1 4 0
\pedal stop below
)"},
      {"metronome marks",
       {metronome("<beat-unit>quarter</beat-unit><beat-unit-dot/>") + q +
        metronome("<beat-unit>quarter</beat-unit><beat-unit>half</beat-unit>") + q +
        metronome("<beat-unit>breve</beat-unit>")},
       R"(\tempo "tempo=\"[3/8] = 80\""
note 48 c 4 "" 260 0 1 4 0
note 48 c 4 "" 260 0 1 4 0
\tempo "tempo=\"[0/1] = 80\""
)"},
  });
}

// At divisions 6 the same 9 is expected as "1 4" with a final 1 when the note has a quarter type
// and a dot, but as "3 8" with no dot when it has no type and the duration alone carries the
// value.
TEST(PartConverterNotes, Durations) {
  // For example, (3, 2) writes three notes in the time of two, the triplet of the first case.
  const auto timeModification = [](int actual, int normal) {
    return "<time-modification><actual-notes>" + std::to_string(actual) + "</actual-notes><normal-notes>" +
           std::to_string(normal) + "</normal-notes></time-modification>";
  };
  // The rest of 4 with 3:2 and no type is expected as "1 6", and the plain rest of 9 as "3 8".
  CheckTagCases({
      {"a triplet eighth, a dotted quarter, a 3:2 rest",
       {"<attributes><divisions>6</divisions></attributes>" +
        PitchedNote("C4", 2, 1, "<type>eighth</type>" + timeModification(3, 2)) +
        PitchedNote("D4", 9, 1, "<type>quarter</type><dot/>") + Rest(4, 1, timeModification(3, 2)) + Rest(9)},
       R"(note 48 c 4 "" 268 0 1 12 0
note 50 d 4 "" 4356 0 1 4 1
note -1 _ 0 "" 262 0 1 6 0
note -1 _ 0 "" 776 0 3 8 0
)"},
      {"without a type, the duration holds dots and tuplets",
       {"<attributes><divisions>6</divisions></attributes>" + PitchedNote("C4", 9, 1, "<dot/>") +
        PitchedNote("D4", 2, 1, timeModification(3, 2))},
       R"(note 48 c 4 "" 776 0 3 8 0
note 50 d 4 "" 268 0 1 12 0
)"},
      {"a breve of 8 at divisions 1", {PitchedNote("C4", 8, 1, "<type>breve</type>")}, R"(note 48 c 4 "" 513 0 2 1 0
)"},
  });
}

// Values no note can have are still kept as one note each, marked by a key of -2 where no key can
// be given.
TEST(PartConverterNotes, ValuesNoNoteCanHave) {
  // The alter text is parsed as it stands, so text such as "nan" and "-inf" reaches the converter
  // unchanged.
  const auto altered = [](const std::string& alter) {
    return "<note><pitch><step>C</step><alter>" + alter +
           "</alter><octave>4</octave></pitch><duration>1</duration>"
           "<voice>1</voice></note>";
  };
  // With no step, the expected line has an empty name and the converter warns of an empty note
  // name.
  const std::string noStep = "<note><pitch><octave>4</octave></pitch><duration>1</duration><voice>1</voice></note>";
  // 2147483647 is the largest 32-bit int; it is expected to print as octave 100 with key -2.
  const std::string farOctave =
      "<note><pitch><step>C</step><octave>2147483647</octave></pitch><duration>1</duration><voice>1</voice></note>";
  // Alterations far out of range are expected to show three sharps or three flats, while 1.5 gives
  // key 49 with one sharp and -0.5 gives key 47 with no accidental.
  CheckTagCases({
      // A pitch no key has is -2, apart from the -1 of a rest.
      {"alterations held to three semitones, no pitch for what is no number",
       {altered("1e30") + altered("-inf") + altered("nan") + altered("1.5") + altered("-0.5")},
       R"(note -2 c 4 ### 260 0 1 4 0
note -2 c 4 &&& 260 0 1 4 0
note -2 c 4 "" 260 0 1 4 0
note 49 c 4 # 260 0 1 4 0
note 47 c 4 "" 260 0 1 4 0
)"},
      {"an octave beyond any pitch, a pitch without a step",
       {farOctave + noStep},
       R"(note -2 c 100 "" 260 0 1 4 0
note -2 "" 4 "" 260 0 1 4 0
)",
       "warning: empty note name\n"},
  });
}

// However long a note, forward or backup, each is expected as one event, not split into many.
TEST(PartConverterNotes, AbsurdLengthsMakeOneEventEach) {
  // The largest 32-bit int as text, used as the duration of the forward and of both backups.
  const std::string most = "2147483647";
  // The forward is expected as one "empty" event of the whole length. The two backups together
  // step back past the measure's start, which gives the checkVoiceTime warning. In the gap case,
  // voice 1's filler is expected as a single empty event of 1073741823.
  CheckTagCases({
      {"a note, a forward and a backup",
       {PitchedNote("C4", 2147483647) + "<forward><duration>" + most + "</duration><voice>1</voice></forward>" +
        "<backup><duration>" + most + "</duration></backup><backup><duration>" + most + "</duration></backup>" +
        PitchedNote("D4", 1)},
       R"(note 48 c 4 "" 3844 0 2147483647 4 0
note 0 empty 3 "" 3844 0 2147483647 4 0
note 50 d 4 "" 260 0 1 4 0
)",
       "warning! checkVoiceTime: measure time behind voice time -1073741823/1\n"},
      {"a gap",
       {PitchedNote("C4", 1) + "<backup><duration>1</duration></backup>" + PitchedNote("C3", 2147483647, 2)},
       R"(staff 1 1 2 0 0
note 48 c 4 "" 260 0 1 4 0
note 0 empty 3 "" 3842 0 1073741823 2 0
endstaff staff
staff 1 1 2 1 0
note 36 c 3 "" 3844 0 2147483647 4 0
endstaff staff
)"},
  });
}

}  // namespace
}  // namespace vornel
