// A voice that holds a second voice merged into it, written out for a staff as its two voices:
// which notes and rests each holds, for how long, tied and beamed where; and the bars without
// merged notes, which keep the voice's own entries.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StaffFixtures.h"
#include "model/voice/RhythmValues.h"
#include "view/render/MergedVoices.h"

namespace vornel {
namespace {

using testing::Chord;
using testing::Rest;

// Each entry, one a column: "-" blank, "|" a bar line, "r" and the value for a rest, the
// pitches joined by "+" and the value for a chord ("60+64:h."), "v" after a pitch whose note
// keeps a lower-voice mark; "~" before a chord tied to the one before, "=" before one that
// shares the beam of the one before.
std::string Written(const nChordArray& voice, const std::vector<uint8_t>& beams = {}) {
  static constexpr const char* kValues[] = {"b", "w", "h", "q", "e", "s", "t", "x"};
  std::string out;
  for (size_t i = 0; i < voice.size(); ++i) {
    if (!out.empty()) out += ' ';
    const nChord* e = voice.at(i);
    if (e == nullptr || !e->IsChord()) {
      out += e == nullptr ? "-" : "|";
      continue;
    }
    if ((beams.empty() ? e->beamIndex : beams[i]) != 0) out += '=';
    if (!e->notes.empty() && e->notes.at(0)->IsTied()) out += '~';
    if (e->notes.empty()) out += 'r';
    for (size_t n = 0; n < e->notes.size(); ++n) {
      const nNotes& note = *e->notes.at(n);
      out += (n > 0 ? "+" : "") + std::to_string(note.pitch) + ((note.flags & nNotes::kLowerVoiceFlag) != 0 ? "v" : "");
    }
    out += std::string(":") + kValues[e->rhythm & 7] + ((e->rhythm & 8) != 0 ? "." : "");
  }
  return out;
}

struct Event {
  int code;  // 0 breve ... 7, | 8 dotted
  std::vector<int> pitches;
  bool tied = false;  // held from the note before, as a tie of the voice itself
};

nChordArray VoiceOf(const std::vector<Event>& events) {
  nChordArray voice;
  for (const Event& e : events) {
    auto chord = e.pitches.empty() ? Rest(e.code & 7) : Chord(e.code & 7, {});
    chord->rhythm = static_cast<uint16_t>(e.code);
    for (const int pitch : e.pitches) {
      auto note = std::make_unique<nNotes>();
      note->pitch = static_cast<uint8_t>(pitch);
      if (e.tied) note->slur = kHeldSlurWord;
      chord->AddNote(std::move(note));
    }
    voice.push_back(std::move(chord));
  }
  return voice;
}

constexpr int kWhole = 1;
constexpr int kHalf = 2;
constexpr int kQuarter = 3;
constexpr int kEighth = 4;
constexpr int kDot = 8;

struct Case {
  const char* name;
  std::vector<Event> upper;
  std::vector<Event> lower;
  const char* merged;  // what the merge keeps, one voice
  const char* upperWritten;
  const char* lowerWritten;
};

TEST(MergedVoices, EachVoiceOfAStaffKeepsItsOwnValuesAndRests) {
  const std::vector<Case> cases = {
      // Quarters over eighths: the merge holds each quarter on over the second eighth under it;
      // the staff writes the quarters once, the eighths in pairs under them.
      {"quarters over eighths",
       {{kQuarter, {72}}, {kQuarter, {74}}, {kHalf, {76}}},
       {{kEighth, {64}}, {kEighth, {65}}, {kEighth, {67}}, {kEighth, {69}}, {kHalf, {60}}},
       "64v+72:e 65v+72:e 67v+74:e 69v+74:e 60v+76:h", "72:q - 74:q - 76:h", "64:e =65:e 67:e =69:e 60:h"},
      // A held half over quarters; each voice rests where it is silent.
      {"a half over quarters, rests in both voices",
       {{kHalf, {79}}, {kQuarter, {81}}, {kQuarter, {}}},
       {{kQuarter, {64}}, {kQuarter, {}}, {kHalf, {60}}},
       "64v+79:q 79:q 60v+81:q 60v:q", "79:h - 81:q r:q", "64:q r:q 60:h -"},
      // A tie the upper voice writes itself inside the bar: the lower voice's half is held over
      // it as over a strike; where one value holds the tied note, it is written so too.
      {"a tie of the voice itself",
       {{kQuarter, {76}}, {kQuarter, {76}, true}, {kHalf, {77}}},
       {{kHalf, {60}}, {kHalf, {62}}},
       "60v+76:q 60v+76:q 62v+77:h", "76:h - 77:h", "60:h - 62:h"},
      // Five eighths that no single value holds: a half, then an eighth tied to it.
      {"a length tied over from a half",
       {{kHalf, {72}}, {kEighth, {72}, true}, {kQuarter | kDot, {74}}},
       {{kEighth, {60}}, {kEighth, {62}}, {kEighth, {64}}, {kEighth, {65}}, {kHalf, {67}}},
       "60v+72:e 62v+72:e 64v+72:e 65v+72:e 67v+72:e 67v+74:q.", "72:h - - - ~72:e 74:q.",
       "60:e =62:e 64:e =65:e 67:h -"},
      // A rest of three eighths after an eighth crosses the beat: an eighth rest to the beat,
      // then a quarter rest on it, never a dotted quarter rest off the beat.
      {"a rest keeps to the beat",
       {{kQuarter, {72}}, {kQuarter, {74}}, {kHalf, {76}}},
       {{kEighth, {64}}, {kQuarter | kDot, {}}, {kHalf, {60}}},
       "64v+72:e 72:e 74:q 60v+76:h", "72:q - 74:q 76:h", "64:e r:e r:q 60:h"},
      // A half rest from the second beat of 4/4 would reach over the middle of the bar: two
      // quarter rests.
      {"a rest does not reach over the middle of the bar",
       {{kQuarter, {72}}, {kQuarter, {74}}, {kQuarter, {76}}, {kQuarter, {77}}},
       {{kQuarter, {64}}, {kHalf, {}}, {kQuarter, {60}}},
       "64v+72:q 74:q 76:q 60v+77:q", "72:q 74:q 76:q 77:q", "64:q r:q r:q 60:q"},
  };
  for (const Case& c : cases) {
    nChordArray voice = VoiceOf(c.upper);
    nChordArray other = VoiceOf(c.lower);
    voice.MergeVoice(other, 4, 4);
    // The merged voice as the merge holds it (held notes are not told apart here).
    std::string merged = Written(voice);
    merged.erase(std::remove(merged.begin(), merged.end(), '='), merged.end());
    merged.erase(std::remove(merged.begin(), merged.end(), '~'), merged.end());
    EXPECT_EQ(merged, c.merged) << c.name;
    const std::vector<uint8_t> groups = voice.BeamGroups(4, 4);
    const MergedStaffVoices written = SeparateMergedVoices(voice, groups);
    EXPECT_EQ(Written(written.voices.moving, written.upperBeams), c.upperWritten) << c.name;
    EXPECT_EQ(Written(written.voices.held), c.lowerWritten) << c.name;
  }
}

// Voices merged one after another into the first: where their notes sound over one another (a
// voice strikes while another holds on), the higher is written as a third voice of its own, each
// with its own values, on the merged voice's columns.
TEST(MergedVoices, AThirdVoiceIsWrittenAsAVoiceOfItsOwn) {
  struct ThreeVoices {
    const char* name;
    std::vector<Event> upper;
    std::vector<std::vector<Event>> others;
    const char* upperWritten;
    const char* lowerWritten;
    const char* thirdWritten;
  };
  const std::vector<ThreeVoices> cases = {
      {"a whole note under two moving voices",
       {{kQuarter, {72}}, {kQuarter, {74}}, {kQuarter, {76}}, {kQuarter, {77}}},
       {{{kWhole, {60}}}, {{kHalf, {64}}, {kHalf, {65}}}},
       "72:q 74:q 76:q 77:q", "60:w - - -", "64:h - 65:h -"},
      {"a third voice that strikes while another holds",
       {{kHalf, {76}}, {kHalf, {79}}},
       {{{kWhole, {48}}}, {{kQuarter, {64}}, {kHalf, {65}}, {kQuarter, {67}}}},
       "76:h - 79:h -", "48:w - - -", "64:q 65:h - 67:q"},
      // The voice merged first holds the higher notes: it is the one written stems up.
      {"a held chord over a moving bass",
       {{kQuarter, {79}}, {kQuarter, {81}}, {kHalf, {83}}},
       {{{kHalf | kDot, {67, 71}}, {kQuarter, {69}}}, {{kEighth, {48}}, {kEighth, {50}}, {kQuarter, {52}}, {kHalf, {53}}}},
       "79:q - 81:q 83:h -", "48:e =50:e 52:q 53:h -", "71+67:h. - - - 69:q"},
  };
  for (const ThreeVoices& c : cases) {
    nChordArray voice = VoiceOf(c.upper);
    for (const std::vector<Event>& other : c.others) {
      nChordArray more = VoiceOf(other);
      voice.MergeVoice(more, 4, 4);
    }
    const MergedStaffVoices written = SeparateMergedVoices(voice, voice.BeamGroups(4, 4));
    EXPECT_EQ(Written(written.voices.moving, written.upperBeams), c.upperWritten) << c.name;
    EXPECT_EQ(Written(written.voices.held), c.lowerWritten) << c.name;
    EXPECT_EQ(Written(written.third), c.thirdWritten) << c.name;
  }
}

// Where a bar cannot be written as voices that each keep their own values, it stays as the voice
// writes it (the merged drawing), as a bar without merged notes does: a fourth voice sounding
// with two others under the first, and a rest that only a value across a beat could write on
// the voice's columns.
TEST(MergedVoices, ABarTheVoicesCannotWriteStaysMerged) {
  struct FallBack {
    const char* name;
    std::vector<Event> upper;
    std::vector<std::vector<Event>> others;
  };
  const std::vector<FallBack> cases = {
      {"a fourth voice",
       {{kQuarter, {72}}, {kQuarter, {74}}, {kQuarter, {76}}, {kQuarter, {77}}},
       {{{kWhole, {48}}}, {{kHalf, {60}}, {kHalf, {62}}}, {{kQuarter | kDot, {64}}, {kEighth, {65}}, {kHalf, {67}}}}},
      {"a rest over the beat on one column",
       {{kHalf, {72}}, {kHalf, {74}}},
       {{{kEighth, {64}}, {kQuarter | kDot, {}}, {kHalf, {60}}}}},
  };
  for (const FallBack& c : cases) {
    nChordArray voice = VoiceOf(c.upper);
    for (const std::vector<Event>& other : c.others) {
      nChordArray more = VoiceOf(other);
      voice.MergeVoice(more, 4, 4);
    }
    ASSERT_TRUE(HoldsMergedVoice(voice)) << c.name;
    const MergedStaffVoices written = SeparateMergedVoices(voice, voice.BeamGroups(4, 4));
    EXPECT_TRUE(written.third.empty()) << c.name;
    for (size_t i = 0; i < voice.size(); ++i) {
      EXPECT_EQ(written.voices.moving.at(i), voice.at(i)) << c.name << " " << i;
      EXPECT_EQ(written.voices.held.at(i), nullptr) << c.name << " " << i;
    }
  }
}

// A rest shows only where the score shows one: the upper voice's rest that the score hides, and
// the time the lower voice skips (both read as rests the score does not show), leave the
// voice's entries blank.
TEST(MergedVoices, RestsTheScoreDoesNotShowAreNotWritten) {
  nChordArray voice = VoiceOf({{kEighth, {}}, {kEighth, {76}}, {kQuarter, {79}}, {kQuarter, {84}}, {kQuarter, {83}}});
  voice.at(0)->status |= nChord::kUnshownRestFlag;
  nChordArray other = VoiceOf({{kHalf, {60}}, {kQuarter, {}}, {kQuarter, {}}});
  other.at(1)->status |= nChord::kUnshownRestFlag;
  voice.MergeVoice(other, 4, 4);
  const MergedStaffVoices written = SeparateMergedVoices(voice, voice.BeamGroups(4, 4));
  EXPECT_EQ(Written(written.voices.moving, written.upperBeams), "- 76:e 79:q 84:q 83:q");
  EXPECT_EQ(Written(written.voices.held), "60:h - - - r:q");
}

// In a compound meter a rest keeps to its beats of three: in 6/8 a rest of three eighths after
// an eighth reaches the beat with a quarter rest and goes on with an eighth, where a beat of
// one eighth would let it stand whole.
TEST(MergedVoices, ARestOfACompoundMeterKeepsToItsBeatOfThree) {
  nChordArray voice = VoiceOf({{kQuarter | kDot, {72}}, {kQuarter | kDot, {74}}});
  nChordArray other = VoiceOf({{kEighth, {64}}, {kQuarter | kDot, {}}, {kQuarter, {62}}});
  voice.MergeVoice(other, 6, 8);
  const CMetaEvent sixEight(CMetaEvent::kTimeSignature, "true", CMetaEvent::kTimeShown, 6, 8);
  voice.SetCurrentTimeSignature(&sixEight);
  const MergedStaffVoices written = SeparateMergedVoices(voice, voice.BeamGroups(6, 8));
  EXPECT_EQ(Written(written.voices.held), "64:e r:q r:e 62:q");
}

TEST(MergedVoices, ABarWithoutMergedNotesKeepsTheVoicesOwnEntries) {
  nChordArray voice = VoiceOf({{kHalf, {72}}, {kHalf, {74}}, {kEighth, {76}}, {kEighth, {77}}, {kHalf | kDot, {79}}});
  nChordArray other = VoiceOf({{kWhole, {60}}});
  voice.MergeVoice(other, 4, 4);
  ASSERT_TRUE(HoldsMergedVoice(voice));
  const MergedStaffVoices written = SeparateMergedVoices(voice, voice.BeamGroups(4, 4));
  EXPECT_EQ(Written(written.voices.moving, written.upperBeams), "72:h 74:h | 76:e =77:e 79:h.");
  EXPECT_EQ(Written(written.voices.held), "60:w - | - - -");
  // The second bar's entries are the voice's own chords, bar line included; the first bar's
  // are new.
  for (size_t i = 3; i < voice.size(); ++i) EXPECT_EQ(written.voices.moving.at(i), voice.at(i)) << i;
  EXPECT_NE(written.voices.moving.at(0), voice.at(0));
  // A voice without merged notes (a note whose stem alone is turned) holds none.
  nChordArray flipped = VoiceOf({{kQuarter, {60, 64}}});
  flipped.at(0)->notes.at(0)->flags |= nNotes::kLowerVoiceFlag;
  EXPECT_FALSE(HoldsMergedVoice(flipped));
}

}  // namespace
}  // namespace vornel
