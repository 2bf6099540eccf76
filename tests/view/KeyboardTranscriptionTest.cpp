// A lute's voice written out for the staves of a keyboard score: which notes each staff's two
// voices hold, for how long, tied where, beamed and stemmed how; and when a line's staves
// write its music out at all.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TabFixtures.h"
#include "model/instrument/CKey.h"
#include "model/score/CVoicesArray.h"
#include "view/render/KeyboardTranscription.h"

namespace vornel {
namespace {

using testing::CourseFret;

// Each entry of a written-out voice, one a column: "-" blank, "|" a bar line, "r" and the value
// for a rest, the pitches joined by "+" and the value for a chord ("48+55:h."); "~" before a
// chord tied to the one before, "=" before one that shares the beam of the one before, "^"
// after one whose group turns the stems over, "<" after one whose heads stand a head's width
// left, "<<" after one whose column stands a third of a column left.
std::string Describe(const nChordArray& voice) {
  static constexpr const char* kValues[] = {"b", "w", "h", "q", "e", "s", "t", "x"};
  std::string out;
  for (size_t i = 0; i < voice.size(); ++i) {
    if (!out.empty()) out += ' ';
    const nChord* e = voice.at(i);
    if (e == nullptr) {
      out += '-';
      continue;
    }
    if (!e->IsChord()) {
      out += e->IsBarLine() ? "|" : "*";
      continue;
    }
    if (e->beamIndex != 0) out += '=';
    if (!e->notes.empty() && e->notes.at(0)->IsTied()) out += '~';
    if (e->notes.empty()) out += 'r';
    for (size_t n = e->notes.size(); n-- > 0;) {
      out += std::to_string(e->notes.at(n)->pitch);
      if (n > 0) out += '+';
    }
    out += std::string(":") + kValues[e->rhythm & 7] + ((e->rhythm & 8) != 0 ? "." : "");
    if ((e->status & 0x80) != 0) out += '^';
    if (!e->notes.empty() && (e->notes.at(0)->flags & 0x20) != 0) out += '<';
    if (e->ChordMark() == 7) out += "<<";
  }
  return out;
}

// A lute voice: chords of a value and (course, fret) notes on the ten-course lute in G (G4 D4
// A3 F3 C3 G2 on the lines), each with the beam index the beat grouping gives it (which the
// keyboard score leaves for its own beats). Code kMeter + n/d puts in a time signature: shown as
// a lone figure n over the quarters it counts, then a hidden one of n/d that keeps the bars.
struct Strike {
  int code;
  std::vector<CourseFret> notes;
  uint8_t beam = 0;
};
constexpr int kBar = -1;
constexpr int kMeter = -100;

nChordArray LuteVoice(const std::vector<Strike>& strikes) {
  CTabInstrument lute;
  lute.tuning.SetTuning(testing::kTenCourseLute);
  nChordArray voice;
  for (const Strike& s : strikes) {
    if (s.code == kBar) {
      voice.push_back(std::make_unique<nChord>(nChord::kBarLine));
      continue;
    }
    if (s.code <= kMeter) {
      const int beats = kMeter - s.code;
      const int beatType = s.notes.empty() ? 4 : s.notes.front().fret;
      voice.AppendTimeSignature(beats, 4)->metaEvents.Find(CMetaEvent::kTimeSignature)->value |=
          CMetaEvent::kTimeNumeratorOnly;
      voice.AppendTimeSignature(beats, beatType)->metaEvents.Find(CMetaEvent::kTimeSignature)->value = 0;
      continue;
    }
    auto chord = std::make_unique<nChord>(nChord::kChord, static_cast<uint16_t>(s.code));
    for (const CourseFret n : s.notes) {
      auto note = std::make_unique<nNotes>();
      note->pitch = static_cast<uint8_t>(testing::PitchOf(lute, n));
      note->string = static_cast<uint8_t>(n.course);
      chord->AddNote(std::move(note));
    }
    chord->beamIndex = s.beam;
    voice.push_back(std::move(chord));
  }
  return voice;
}

constexpr int kTreble = 71;  // B4 on the G clef's middle line
constexpr int kBass = 50;    // D3 on the F clef's

struct HandCase {
  const char* name;
  std::vector<Strike> lute;
  bool lowerHand;
  const char* moving;
  const char* held;
};

TEST(KeyboardTranscription, EachStaffHoldsItsNotesUntilTheirCourseIsStruckAgain) {
  const std::vector<HandCase> cases = {
      // G2 rings under a tune of quarters: the bass staff holds it in its second voice, the
      // notes over it move on in the first, whose stems stay up; the first voice rests over G2
      // until it moves, which shows whose the whole note is.
      {"a held bass under moving notes",
       {{3, {{0, 0}, {5, 0}}}, {3, {{1, 3}, {4, 2}}}, {3, {{1, 2}, {4, 0}}}, {3, {{1, 0}, {4, 2}}}, {kBar, {}}},
       true, "r:q 50:q 48:q 50:q |", "43:w - - - |"},
      // On the treble staff the same tune: each note rings on into the next, lower one and is
      // written to it; the stems of notes below the middle line stand up.
      {"a tune over the held bass",
       {{3, {{0, 0}, {5, 0}}}, {3, {{1, 3}, {4, 2}}}, {3, {{1, 2}, {4, 0}}}, {3, {{1, 0}, {4, 2}}}, {kBar, {}}},
       false, "67:q 65:q 64:q 62:q |", "- - - - |"},
      // C4 rings under a rising run: held under it, while its first column is the run's.
      {"an inner note held under a rising run",
       {{4, {{2, 3}}}, {4, {{1, 0}}, 1}, {4, {{1, 2}}}, {4, {{1, 3}}, 1}, {2, {{0, 0}}}, {kBar, {}}},
       false, "r:e 62:e 64:e =65:e 67:h |", "60:w - - - - |"},
      // A note struck over a held one that still sounds is not held too: it moves on to the
      // staff's next chord.
      {"one held part at a time",
       {{3, {{5, 0}}}, {3, {{4, 0}}}, {3, {{3, 0}}}, {3, {{4, 2}}}, {kBar, {}}},
       true, "r:q 48:q 53:q 50:q |", "43:w - - - |"},
      // Whatever rings at the bar line ends there.
      {"never past the bar",
       {{2, {{4, 0}}}, {2, {{5, 0}}}, {kBar, {}}, {1, {{3, 2}}}, {kBar, {}}},
       true, "48:h 43:h | 55:w^ |", "- - | - |"},
      // G2 lasts five eighths, until its course is struck again: a half tied to an eighth at
      // the tablature's column, the notes over it beamed by the beat.
      {"a length no single value writes, tied",
       {{4, {{5, 0}, {0, 0}}}, {4, {{0, 2}}, 1}, {4, {{0, 4}}}, {4, {{0, 5}}, 1}, {4, {{0, 3}}}, {4, {{5, 1}}, 1},
        {3, {{0, 0}}}, {kBar, {}}},
       true, "43:h - - - ~43:e 44:q. - |", "- - - - - - - |"},
      // C4's course is struck by the bass's B3: the treble is silent until E4 and rests there.
      {"a rest where the staff is silent",
       {{3, {{2, 3}}}, {3, {{2, 2}}}, {2, {{1, 2}}}, {kBar, {}}},
       false, "60:q r:q 64:h |", "- - - |"},
      // C4 and G4 struck together; C4's course is struck again by the bass's B3 on the third
      // beat, G4's only on the fourth: C4 ends there, held in the second voice under G4.
      {"a note ends when its course is struck again while the others ring on",
       {{3, {{0, 0}, {2, 3}}}, {3, {{4, 0}}}, {3, {{2, 2}}}, {3, {{0, 2}}}, {kBar, {}}},
       false, "67:h. - - 69:q |", "60:h - - - |"},
      // Eighths beamed by the beat: high groups turn their stems down, a low one up again.
      {"stems by the notes' place",
       {{4, {{0, 9}}}, {4, {{0, 7}}, 1}, {4, {{0, 5}}}, {4, {{0, 4}}, 1}, {2, {{0, 0}}}, {kBar, {}}},
       false, "76:e^ =74:e 72:e =71:e 67:h^ |", "- - - - - |"},
  };
  for (const HandCase& c : cases) {
    SCOPED_TRACE(c.name);
    const nChordArray lute = LuteVoice(c.lute);
    const KeyboardStaff staff = TranscribeHand(lute, c.lowerHand, c.lowerHand ? kBass : kTreble, CKey());
    EXPECT_EQ(Describe(staff.moving), c.moving);
    EXPECT_EQ(Describe(staff.held), c.held);
  }
}

TEST(KeyboardTranscription, EighthsShareABeamWithinABeatOfTheMeterTheStaffWrites) {
  // Eight eighths and a half: in 4/4 (no meter in the voice) beamed by quarters; under a lone
  // "3" over bars of three minims (3/2) by halves; in 6/8 by dotted quarters.
  const std::vector<Strike> run = {{4, {{0, 0}}}, {4, {{0, 2}}}, {4, {{0, 3}}}, {4, {{0, 5}}}, {4, {{0, 7}}},
                                   {4, {{0, 5}}}, {4, {{0, 3}}}, {4, {{0, 2}}}, {2, {{0, 0}}}, {kBar, {}}};
  struct Case {
    const char* name;
    std::vector<Strike> meter;
    const char* moving;
  };
  const std::vector<Case> cases = {
      {"quarters", {}, "67:e =69:e 70:e^ =72:e 74:e =72:e 70:e^ =69:e 67:h |"},
      {"halves", {{kMeter - 3, {{0, 2}}}}, "* * 67:e =69:e =70:e =72:e 74:e^ =72:e =70:e =69:e 67:h^ |"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Strike> strikes = c.meter;
    strikes.insert(strikes.end(), run.begin(), run.end());
    EXPECT_EQ(Describe(TranscribeHand(LuteVoice(strikes), false, kTreble, CKey()).moving), c.moving);
  }
}

// How long a written-out chord lasts.
uint32_t Ticks(const nChord& e) { return e.IsChord() ? e.GetDurationTicks() : 0; }

TEST(KeyboardTranscription, NoVoiceOfABarHoldsMoreThanTheBar) {
  // Basses struck while others still ring, in bars of six quarters under "3" and in 4/4: each
  // voice of each staff fills its bar at most, the first voice exactly (its rests included).
  const std::vector<std::vector<Strike>> lutes = {
      // G2 rings through the bar; C3 and F3 struck over it, each ringing on.
      {{kMeter - 3, {{0, 2}}}, {2, {{5, 0}, {0, 0}}}, {2, {{4, 0}, {0, 2}}}, {2, {{3, 0}, {1, 0}}}, {kBar, {}},
       {1, {{5, 0}, {0, 0}}, 0}, {1, {{4, 2}}}, {2, {{3, 0}}}, {4, {{0, 3}}}, {4, {{0, 2}}, 1}, {2, {{4, 0}}}, {kBar, {}}},
      // A dotted half and a quarter over a bass held for the bar, a whole struck at its middle.
      {{kMeter - 3, {{0, 2}}}, {2 | 8, {{5, 0}, {0, 0}, {2, 2}}}, {3, {{1, 3}}}, {2, {{4, 0}, {0, 3}}}, {kBar, {}}},
      // 4/4: held notes in both hands, eighths, a tie over columns.
      {{3, {{5, 0}, {2, 3}}}, {4, {{1, 0}}}, {4, {{1, 2}}, 1}, {3, {{4, 0}, {1, 3}}}, {4, {{0, 0}}}, {4, {{3, 2}}, 1},
       {kBar, {}}},
  };
  for (size_t l = 0; l < lutes.size(); ++l) {
    SCOPED_TRACE(l);
    const nChordArray lute = LuteVoice(lutes[l]);
    std::vector<uint32_t> bars;  // the length of each of the lute's bars
    uint32_t time = 0;
    for (const auto& e : lute) {
      if (e->IsBarLine()) {
        bars.push_back(time);
        time = 0;
      }
      time += Ticks(*e);
    }
    for (const bool lower : {false, true}) {
      const KeyboardStaff staff = TranscribeHand(lute, lower, lower ? kBass : kTreble, CKey());
      for (const nChordArray* voice : {&staff.moving, &staff.held}) {
        SCOPED_TRACE(std::string(lower ? "bass " : "treble ") + (voice == &staff.moving ? "moving: " : "held: ") +
                     Describe(*voice));
        size_t bar = 0;
        uint32_t held = 0;
        for (size_t i = 0; i < voice->size() && bar < bars.size(); ++i) {
          const nChord* e = voice->at(i);
          if (e != nullptr && e->IsBarLine()) {
            if (voice == &staff.moving) {
              EXPECT_EQ(held, bars[bar]) << "bar " << bar;
            }
            EXPECT_LE(held, bars[bar]) << "bar " << bar;
            ++bar;
            held = 0;
          } else if (e != nullptr) {
            held += Ticks(*e);
          }
        }
      }
    }
  }
}

TEST(KeyboardTranscription, AHeldNoteASecondUnderAStruckOneStandsLeftOfIt) {
  // C4 rings under D4 struck with it: a half whose glyph moves left; an eighth under a
  // sixteenth moves with its column.
  const nChordArray half = LuteVoice({{3, {{1, 0}, {2, 3}}}, {3, {{1, 2}}}, {kBar, {}}});
  EXPECT_EQ(Describe(TranscribeHand(half, false, kTreble, CKey()).held), "60:h< - |");
  const nChordArray eighth = LuteVoice({{5, {{1, 0}, {2, 3}}}, {5, {{1, 2}}, 1}, {4, {{2, 3}}, 2}, {kBar, {}}});
  EXPECT_EQ(Describe(TranscribeHand(eighth, false, kTreble, CKey()).held), "60:e<< - - |");
  // A third apart the heads do not meet.
  const nChordArray third = LuteVoice({{3, {{1, 2}, {2, 3}}}, {3, {{1, 3}}}, {kBar, {}}});
  EXPECT_EQ(Describe(TranscribeHand(third, false, kTreble, CKey()).held), "60:h - |");
}

TEST(KeyboardTranscription, TheVoiceAnalysisMarksChooseTheHands) {
  // D4 is marked for the lower voice: it goes to the bass staff although it lies above middle C,
  // and rings there to the bar's end.
  nChordArray lute = LuteVoice({{2, {{1, 0}, {4, 0}}}, {2, {{0, 0}}}, {kBar, {}}});
  lute.at(0)->notes.at(0)->flags |= nNotes::kLowerVoiceFlag;  // D4, the chord's highest
  lute.at(0)->notes.at(1)->flags |= nNotes::kLowerVoiceFlag;
  EXPECT_EQ(Describe(TranscribeHand(lute, true, kBass, CKey()).moving), "48+62:w^ - |");
  EXPECT_EQ(Describe(TranscribeHand(lute, false, kTreble, CKey()).moving), "r:h 67:h |");
}

TEST(KeyboardTranscription, TheLutesBarLinesAndEventsStayItsOwn) {
  nChordArray lute = LuteVoice({{2, {{0, 0}}}, {2, {{5, 0}}}, {kBar, {}}});
  const KeyboardStaff staff = TranscribeHand(lute, false, kTreble, CKey());
  // The moving voice draws the lute's own bar line; its chords are new ones.
  EXPECT_EQ(staff.moving.HandleAt(2), lute.HandleAt(2));
  EXPECT_NE(staff.moving.at(0), lute.at(0));
  EXPECT_EQ(staff.held.at(2)->status, 0x21);  // a hidden bar line
  // The lute's voice is left as it was.
  EXPECT_EQ(Describe(lute), "67:h 43:h |");
}

TEST(KeyboardTranscription, AKeyboardScoreNeedsATablatureAStaffForEachHandAndOneVoice) {
  struct Case {
    int preset;
    bool secondVoice;
    bool writes;
  };
  for (const Case c : {Case{6, false, true}, Case{6, true, false}, Case{5, false, false}, Case{7, false, false}}) {
    SCOPED_TRACE(c.preset);
    CInstrumentDlg definition;
    definition.ApplyNotationPreset(c.preset);
    nChordArray first = LuteVoice({{2, {{0, 0}}}});
    nChordArray second = c.secondVoice ? LuteVoice({{2, {{5, 0}}}}) : nChordArray();
    CVoicesArray voices;
    voices.push_back(&first);
    voices.push_back(&second);
    EXPECT_EQ(WritesKeyboardScore(definition, voices), c.writes);
  }
}

}  // namespace
}  // namespace vornel

namespace vornel {
namespace {

// A bar of an eighth over G2, six pairs of thirty-seconds passing between `a` and `b`, and two
// eighths.
std::vector<Strike> RunBetween(CourseFret a, CourseFret b) {
  std::vector<Strike> run = {{4, {{5, 0}, {0, 0}}}};
  for (int k = 0; k < 6; ++k) {
    run.push_back({6, {a}});
    run.push_back({6, {b}});
  }
  run.insert(run.end(), {{4, {{0, 0}}}, {4, {{1, 0}}}, {kBar, {}}});
  return run;
}

// A run of thirty-seconds passing between C4 and B3 on one course, over a held G2: each hand's
// note is cut by the other's strike, and is written on to its staff's next note, not as a
// thirty-second and a rest.
TEST(KeyboardTranscription, FastDivisionsBetweenTheHandsAreNotChoppedIntoRests) {
  const nChordArray lute = LuteVoice(RunBetween({2, 3}, {2, 2}));
  EXPECT_EQ(Describe(TranscribeHand(lute, false, kTreble, CKey()).moving),
            "67:e =60:s - =60:s - 60:s - =60:s - =60:s - =60:s - 67:e =62:e |");
  EXPECT_EQ(Describe(TranscribeHand(lute, true, kBass, CKey()).moving),
            "r:e r:t 59:s - 59:s - 59:s - =59:s - =59:s - =59:t ~59:q - |");
}

// A run of thirty-seconds that passes between two courses of the upper hand: the lute holds
// each note until its course is struck again, so the upper voice keeps its notes on to its next
// one while the lower notes ring in the held voice, rather than a thirty-second and a rest each.
TEST(KeyboardTranscription, ARunBetweenTwoCoursesOfOneHandIsNotChoppedIntoRests) {
  const KeyboardStaff staff = TranscribeHand(LuteVoice(RunBetween({0, 5}, {1, 9})), false, kTreble, CKey());
  EXPECT_EQ(Describe(staff.moving), "67:e =72:s - =72:s - 72:s - =72:s - =72:s - =72:t =71:t 67:e =62:e |");
  EXPECT_EQ(Describe(staff.held), "- - 71:s - 71:s - 71:s - =71:s - =71:s - - - - |");
}

}  // namespace
}  // namespace vornel
