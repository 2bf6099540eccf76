/*
 * Exercises the voice utilities of nChordArray and CVoicesArray: chord-by-chord transformations,
 * the "remove all" clear commands, rests, ghosts and lyrics, merging a second voice into one,
 * copying and deleting by tick range, marker ranges, stems, slurs, ornaments and signatures. Each
 * test builds a small voice with ChordOf or by constructing nChord directly. It then runs one
 * utility and checks either the VoiceText rendering or raw status, flag and slur fields. Value
 * codes print as VoiceText's digits: 1 whole, 2 half, 3 quarter and 4 eighth, with 8 adding a dot
 * and a value shifted left by 4 marking a tuplet. The tick checks follow a quarter of 192 ticks.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "model/instrument/CKey.h"
#include "model/score/CVoicesArray.h"
#include "model/voice/RhythmValues.h"
#include "model/voice/nChordArray.h"
#include "model/ScoreText.h"

namespace vornel {
namespace {

using testing::ChordOf;
using testing::NoteOn;
using testing::VoiceText;

// Value codes as VoiceText prints them; kQuarter and kEighth come from the shared helpers and
// print as 3 and 4.
constexpr uint16_t kWhole = 1;
constexpr uint16_t kHalf = 2;
using testing::kQuarter;
using testing::kEighth;

// Quarter chords of one note each.
nChordArray QuarterChords(std::initializer_list<uint8_t> pitches) {
  nChordArray voice;
  // Each pitch becomes its own chord in the order given, with the note's second field 0; an empty
  // list gives an empty voice.
  for (uint8_t p : pitches) voice.push_back(ChordOf(kQuarter, {{p, 0}}));
  return voice;
}

// ---------------------------------------------------------------------------------------------
// Chord transformations

struct TransformCase {
  const char* name;
  std::vector<uint8_t> chords;  // one note each; 0 adds the chord C-E-G
  std::vector<ChordOperation> stages;
  const char* expected;
  bool ok = true;
};

class ChordTransformation : public ::testing::TestWithParam<TransformCase> {};

TEST_P(ChordTransformation, ReplacesTheSelection) {
  const TransformCase& c = GetParam();
  nChordArray selection;
  for (uint8_t p : c.chords) {
    // Pitch 0 stands for the three-note chord 60-64-67, whose notes carry 3, 2 and 1 in their
    // second field; every chord is then respelled against a default CKey before the transformation
    // runs.
    selection.push_back(p == 0 ? ChordOf(kQuarter, {{60, 3}, {64, 2}, {67, 1}}) : ChordOf(kQuarter, {{p, 0}}));
    selection.back()->notes.Respell(CKey());
  }
  // TransformChords reports success as a bool; only RotateFlagsPastTheShortest expects false, and
  // there the chords must also stay unchanged.
  EXPECT_EQ(selection.TransformChords(c.stages, CKey()), c.ok);
  EXPECT_EQ(VoiceText(selection), c.expected);
}

using Op = ChordOperation;

// Worked cases: rotating by 1 moves the last chord to the front, by -1 the first to the back, and
// by the chord count leaves the order as it was; a shift of 2 keeps the first two of four chords
// and -2 the last two; clone 2 appends two copies of the whole selection; arpeggiating splits
// C-E-G into single-note quarters while a one-note chord passes through; rotating flags by 2 turns
// code 3 into 5, but 3 plus 5 passes 7, so that case fails and changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Stages, ChordTransformation,
    ::testing::Values(
        TransformCase{"RotateOne", {60, 62, 64}, {{Op::kRotate, 1}}, "3(64) 3(60) 3(62)"},
        TransformCase{"RotateMinusOne", {60, 62, 64}, {{Op::kRotate, -1}}, "3(62) 3(64) 3(60)"},
        TransformCase{"RotateThree", {60, 62, 64}, {{Op::kRotate, 3}}, "3(60) 3(62) 3(64)"},
        TransformCase{"ShiftTwo", {60, 62, 64, 65}, {{Op::kShift, 2}}, "3(60) 3(62)"},
        TransformCase{"ShiftMinusTwo", {60, 62, 64, 65}, {{Op::kShift, -2}}, "3(64) 3(65)"},
        TransformCase{"RotateAndShiftOfNothing", {}, {{Op::kRotate, 2}, {Op::kShift, -1}}, ""},
        TransformCase{"CloneTwo", {60, 62}, {{Op::kClone, 2}}, "3(60) 3(62) 3(60) 3(62) 3(60) 3(62)"},
        TransformCase{"RepeatThenMirror", {60, 62}, {{Op::kRepeat, 0}, {Op::kMirror, 0}}, "3(62) 3(60) 3(62) 3(60)"},
        TransformCase{"ArpeggiateUpAndDown", {0}, {{Op::kArpeggiateUpDown, 1}}, "3(60) 3(64) 3(67) 3(64)"},
        TransformCase{"ArpeggiateDownAndUpTwice",
                      {0},
                      {{Op::kArpeggiateDownUp, 2}},
                      "3(67) 3(64) 3(60) 3(64) 3(67) 3(64) 3(60) 3(64)"},
        TransformCase{"ArpeggiateDown", {0, 62}, {{Op::kArpeggiateDown, 1}}, "3(67) 3(64) 3(60) 3(62)"},
        TransformCase{"TremoloizeTwo", {60}, {{Op::kTremoloize, 2}}, "5(60) 5(60) 5(60)"},
        TransformCase{"TremoloizeOutOfRange", {60}, {{Op::kTremoloize, 7}}, "3(60)"},
        TransformCase{"RotateFlags", {60, 62}, {{Op::kRotateFlags, 2}}, "5(60) 5(62)"},
        TransformCase{"RotateFlagsPastTheShortest", {60, 62}, {{Op::kRotateFlags, 5}}, "3(60) 3(62)", false},
        TransformCase{"DotFlags", {60, 62, 64}, {{Op::kDotFlags, 0}}, "3.(60) 4(62) 3.(64)"},
        TransformCase{"TransposeTwoStepsInC", {0, 71}, {{Op::kTransposeScale, 2}}, "3(71,67,64) 3(74)"},
        TransformCase{"TransposeOneSemitone", {0}, {{Op::kTransposeSemitones, -1}}, "3(66,63,59)"},
        TransformCase{"NothingFlipCascadeAmplify",
                      {60, 62},
                      {{Op::kNothing, 3}, {Op::kFlip, 1}, {Op::kCascade, 1}, {Op::kAmplify, 1}},
                      "3(60) 3(62)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The dotted quarter becomes a plain 5, but code 6 plus 2 passes 7, so the call fails there; the
// first chord keeps its change and the half after the failing chord is not touched.
TEST(ChordTransformation, RotateFlagsStopsAtTheFirstChordThatCannotMove) {
  nChordArray selection;
  selection.push_back(ChordOf(kQuarter | 8, {{60, 0}}));
  selection.push_back(ChordOf(6, {{62, 0}}));
  selection.push_back(ChordOf(kHalf, {{64, 0}}));
  EXPECT_FALSE(selection.TransformChords({{Op::kRotateFlags, 2}}, CKey()));
  EXPECT_EQ(VoiceText(selection), "5(60) 6(62) 2(64)");
}

// A chord whose only note entry is null stays as one chord with that one entry, and the call still
// reports success.
TEST(ChordTransformation, AChordOfEmptyNoteEntriesIsKeptLikeARest) {
  nChordArray selection;
  selection.push_back(std::make_unique<nChord>(nChord::kChord, kQuarter));
  selection.back()->notes.push_back(nullptr);
  EXPECT_TRUE(selection.TransformChords({{Op::kArpeggiateUpDown, 1}}, CKey()));
  ASSERT_EQ(selection.size(), 1u);
  EXPECT_EQ(selection[0]->notes.size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// "Remove all..."

std::string Describe(const nChord& chord) {
  // Reads the first note, so the chord must hold at least one; fields print in hex so they match
  // the literals set in the test, and meta-event kinds follow in stored order, each with a
  // trailing comma.
  const nNotes& n = *chord.notes[0];
  char text[128];
  std::snprintf(text, sizeof text, "st=%X fi=%X or=%X sl=%X ns=%X fl=%X meta=", chord.status, n.fingering, n.ornament,
                n.slur, n.status, n.flags);
  std::string out = text;
  for (const auto& e : chord.metaEvents) {
    out += std::to_string(e->kind);
    out += ',';
  }
  return out;
}

struct ClearCase {
  ClearCommand command;
  const char* expected;
};

class RemoveAll : public ::testing::TestWithParam<ClearCase> {};

TEST_P(RemoveAll, ChangesChordsAndNotes) {
  auto chord = ChordOf(kQuarter, {{60, 0}});
  // Every field gets its own nonzero value, so the field a command changes stands out in the
  // expected string; the three meta events print as kinds 0, 48 and 14, in the order they are set.
  chord->status = 0x0C90;
  nNotes& n = *chord->notes[0];
  n.fingering = 0x21;
  n.ornament = 0x41;
  n.slur = 0x01F5;
  n.status = 0x26;
  n.flags = 0x80FF;
  chord->metaEvents.SetMetaEvent(CMetaEvent::kLyrics, "la", 0, 0, 0);
  chord->metaEvents.SetMetaEvent(CMetaEvent::kMarker, "", 0, 1, 0);  // an end marker
  chord->metaEvents.SetMetaEvent(CMetaEvent::kTempo, "", 0, 0, 0);
  nChordArray voice;
  voice.push_back(std::move(chord));
  // A second entry, which VoiceText shows as a bar line in other tests, follows the chord; only
  // voice[0] is checked.
  voice.push_back(std::make_unique<nChord>(1));
  CVoicesArray voices;
  // The array holds the voice's address, so the voice must outlive the ClearItems call, and the
  // results are read back from the voice itself.
  voices.push_back(&voice);
  voices.ClearItems(GetParam().command);
  EXPECT_EQ(Describe(*voice[0]), GetParam().expected);
}

// Worked readings: kVoicingCues clears the status low byte (0xC90 to 0xC00) and leaves the flags
// at 0xE; kSectionNotes clears note status bit 0x04 (0x26 to 0x22); kNoteFlag6 clears flag bit
// 0x40 (0x80FF to 0x80BF); kNoteValues leaves the flags at 0xF0; both marker commands drop kind
// 48, because the only marker set is an end marker.
INSTANTIATE_TEST_SUITE_P(
    Commands, RemoveAll,
    ::testing::Values(ClearCase{ClearCommand::kFingerings, "st=C90 fi=0 or=41 sl=1F5 ns=26 fl=80FF meta=0,48,14,"},
                      ClearCase{ClearCommand::kOrnaments, "st=C90 fi=21 or=0 sl=1F5 ns=26 fl=80FF meta=0,48,14,"},
                      ClearCase{ClearCommand::kLinks, "st=C90 fi=21 or=41 sl=0 ns=26 fl=80FF meta=0,48,14,"},
                      ClearCase{ClearCommand::kVoicingCues, "st=C00 fi=21 or=41 sl=1F5 ns=26 fl=E meta=0,48,14,"},
                      ClearCase{ClearCommand::kLyrics, "st=C90 fi=21 or=41 sl=1F5 ns=26 fl=80FF meta=48,14,"},
                      ClearCase{ClearCommand::kSectionNotes, "st=C90 fi=21 or=41 sl=1F5 ns=22 fl=80FF meta=0,48,14,"},
                      ClearCase{ClearCommand::kNoteFlag6, "st=C90 fi=21 or=41 sl=1F5 ns=26 fl=80BF meta=0,48,14,"},
                      // slur bits 3-8 packed down by one place: 0x1F5 -> 0x7D
                      ClearCase{ClearCommand::kPackSlurs, "st=C90 fi=21 or=41 sl=7D ns=26 fl=80FF meta=0,48,14,"},
                      ClearCase{ClearCommand::kNoteBeamFormatting, "st=C00 fi=21 or=41 sl=1F5 ns=26 fl=0 meta=0,48,14,"},
                      ClearCase{ClearCommand::kMetaEvents, "st=C90 fi=21 or=41 sl=1F5 ns=26 fl=80FF meta="},
                      ClearCase{ClearCommand::kNoteValues, "st=C90 fi=21 or=41 sl=1F5 ns=26 fl=F0 meta=0,48,14,"},
                      ClearCase{ClearCommand::kMarkers, "st=C90 fi=21 or=41 sl=1F5 ns=26 fl=80FF meta=0,14,"},
                      ClearCase{ClearCommand::kEndMarkers, "st=C90 fi=21 or=41 sl=1F5 ns=26 fl=80FF meta=0,14,"}));

TEST(RemoveAll, DanglingFloatingOrnamentsLoseTheirMark) {
  nChordArray voice;
  // Chord 0 is built without a floating-ornament meta event and chord 1 with one; both start with
  // ornament 0x0C1 on note 0 and 0 on note 1.
  for (const bool floating : {false, true}) {
    auto chord = ChordOf(kQuarter, {{60, 0}, {64, 1}});
    chord->notes[0]->ornament = 0x0C1;
    chord->notes[1]->ornament = 0;
    if (floating) chord->metaEvents.SetMetaEvent(CMetaEvent::kFloatingOrnament, "", 0, 0, 0);
    voice.push_back(std::move(chord));
  }
  CVoicesArray voices;
  voices.push_back(&voice);
  voices.ClearItems(ClearCommand::kDanglingFloatingOrnaments);
  EXPECT_EQ(voice[0]->notes[0]->ornament, 0x041);  // no floating ornament left on the chord
  EXPECT_EQ(voice[0]->notes[1]->ornament, 0);
  EXPECT_EQ(voice[1]->notes[0]->ornament, 0x0C1);  // its floating ornament is still there
}

TEST(RemoveAll, StaticSpacesLeaveEmptySlots) {
  // Held through a shared_ptr so that use_count can show the voice released its reference when
  // cleared.
  auto shared = std::make_shared<nChord>(0x182);
  nChordArray voice;
  voice.push_back(std::make_unique<nChord>(0x0B2));
  voice.push_back(shared);
  voice.push_back(std::make_unique<nChord>(0x092));
  // The first two entries become empty slots, shown as _, and the third stays, so the voice still
  // has three entries.
  voice.ClearItems(ClearCommand::kStaticSpaces);
  EXPECT_EQ(VoiceText(voice), "_ _ s");
  EXPECT_EQ(shared.use_count(), 1);

  nChordArray markers;
  // push_back returns the added chord, so the marker goes straight onto it; a fourth argument of 0
  // makes a begin marker, just as 1 makes an end marker above.
  markers.push_back(ChordOf(kQuarter))->metaEvents.SetMetaEvent(CMetaEvent::kMarker, "", 0, 0, 0);
  markers.ClearItems(ClearCommand::kEndMarkers);  // a begin marker stays
  EXPECT_EQ(markers[0]->metaEvents.size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Rests, lyrics and ghosts

TEST(VoiceRests, AppendByNoteValue) {
  nChordArray voice;
  EXPECT_EQ(voice.AppendRests(3, 0), 0u);  // no value, no rests
  // The printed code is log2 of the value plus one: value 1 gives code 1, a whole rest, and value
  // 4 gives code 3, a quarter.
  EXPECT_EQ(voice.AppendRests(1, 1), 1u);
  EXPECT_EQ(voice.AppendRests(2, 4), 2u);
  EXPECT_EQ(voice.AppendRests(1, 6), 1u);    // log2 rounds down: a quarter
  EXPECT_EQ(voice.AppendRests(1, 512), 1u);  // at most a sixty-fourth
  // A count of 2^30 adds nothing and leaves the voice as it was.
  EXPECT_EQ(voice.AppendRests(1u << 30, 4), 0u);
  EXPECT_EQ(VoiceText(voice), "1r 3r 3r 3r 7r");
}

TEST(VoiceRests, ClearRestsAndGhosts) {
  nChordArray voice = QuarterChords({60, 62});
  // Builds 60, rest, bar line, 62, rest; ToggleGhost then marks chord 62, at index 3, as a ghost.
  voice.insert(1, ChordOf(kQuarter));
  voice.insert(2, std::make_unique<nChord>(1));
  voice.push_back(ChordOf(kQuarter));
  voice[3]->ToggleGhost();
  EXPECT_EQ(voice.RemoveEmptyChords(0, 4), 1u);  // the bar line stays; the last rest lies outside
  EXPECT_EQ(VoiceText(voice), "3(60) | 3(62) 3r");
  // The ghosted 62 becomes a rest, and its chord mark reads 0 afterwards.
  voice.GhostsToRests();
  EXPECT_EQ(VoiceText(voice), "3(60) | 3r 3r");
  EXPECT_EQ(voice[2]->ChordMark(), 0);
}

TEST(VoiceLyrics, WordsGoToTheChordsWithNotes) {
  nChordArray voice = QuarterChords({60, 62, 64, 65});
  voice.insert(2, ChordOf(kQuarter));
  // Words split on spaces and on the CR/LF pair, leading blanks skipped, and are handed out from
  // chord 1; the rest inserted at index 2 has no notes and is passed over, so "le" lands on chord
  // 3.
  voice.DistributeLyrics("  Al-  le\r\nlu", 1);
  const auto lyric = [&](size_t i) {
    const CMetaEvent* e = voice[i]->metaEvents.Find(CMetaEvent::kLyrics);
    return e != nullptr ? e->text : std::string("-");
  };
  EXPECT_EQ(lyric(0), "-");
  EXPECT_EQ(lyric(1), "Al-");
  EXPECT_EQ(lyric(2), "-");
  EXPECT_EQ(lyric(3), "le");
  EXPECT_EQ(lyric(4), "lu");

  nChordArray two = QuarterChords({60, 62});
  // A double space yields no empty word, so "b" lands on the second chord.
  two.DistributeLyrics("a  b", 0);
  EXPECT_EQ(two[1]->metaEvents.Find(CMetaEvent::kLyrics)->text, "b");
}

// ---------------------------------------------------------------------------------------------
// Merging and tick ranges

TEST(VoiceMerge, JoinsByStartSplittingWhereNeeded) {
  nChordArray voice = QuarterChords({67, 69});
  nChordArray other;
  other.push_back(ChordOf(kEighth));
  other.push_back(ChordOf(kEighth, {{55, 4}}));
  other.push_back(ChordOf(kQuarter, {{57, 4}}));
  other.push_back(ChordOf(kHalf));
  other.push_back(ChordOf(kQuarter, {{50, 5}}));
  // Trace: the other voice's eighth rest and eighth 55 cut the first quarter 67 into two eighths,
  // 55 joins the second piece and 57 joins 69; the half rest and 50 carry on past this voice's
  // end, with a bar line after 768 ticks.
  EXPECT_EQ(voice.MergeVoice(other, 4, 4, -2), 0u);
  EXPECT_EQ(VoiceText(voice), "4(67) 4(55,67) 3(57,69) 2r | 3(50)");
  EXPECT_EQ(voice[1]->notes[0]->flags, 0x18A);  // lower voice, merged, voice 2, negative
  EXPECT_EQ(voice[1]->notes[1]->flags, 0);
  // The split quarter's note is held on, the joined one struck.
  EXPECT_EQ(voice[1]->notes[0]->slur, 0u);
  EXPECT_EQ(voice[1]->notes[1]->slur, kHeldSlurWord);
  EXPECT_EQ(voice[0]->notes[0]->slur, 0u);

  nChordArray empty;
  // A voice holding only a null entry takes the other voice's chords as they are; the null entry
  // leaves nothing in the text, and without the last argument the joined note's flags stay 0.
  empty.push_back(nullptr);
  empty.MergeVoice(other, 4, 4);
  EXPECT_EQ(VoiceText(empty), "4r 4(55) 3(57) 2r | 3(50)");
  EXPECT_EQ(empty[1]->notes[0]->flags, 0);
}

TEST(VoiceMerge, ASplitChordKeepsOnlyItsOwnNotesAndMarksComeAlong) {
  // A whole rest cut by three quarters of the other voice: each piece takes one chord's notes
  // and value, not those joined to the pieces before it; the rest goes on after them.
  nChordArray voice;
  voice.push_back(ChordOf(kWhole));
  nChordArray other;
  other.push_back(ChordOf(kQuarter, {{60, 4}}));
  other.push_back(ChordOf(kQuarter, {{62, 4}}));
  other.push_back(ChordOf(kQuarter, {{64, 4}}));
  other[1]->metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kLyrics, "la", 0, 0, 0));
  other[2]->metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kLyrics, "le", 0, 0, 0));
  // Both chords that start at tick 0 carry the same caption, which the merged chord keeps once.
  voice[0]->metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kCaption, "dolce", 0, 0, 0));
  other[0]->metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kCaption, "dolce", 0, 0, 0));
  voice.MergeVoice(other, 4, 4);
  EXPECT_EQ(VoiceText(voice), "3(60) 3(62) 3(64) 3r");
  // The joined chords' marks come along, a mark the chord holds already only once.
  const auto marks = [&](size_t i) {
    std::string text;
    for (const auto& m : voice[i]->metaEvents) text += m->text + ";";
    return text;
  };
  EXPECT_EQ(marks(0), "dolce;");
  EXPECT_EQ(marks(1), "la;");
  EXPECT_EQ(marks(2), "le;");
}

TEST(VoiceMerge, SplitPartsKeepTheirLengthsInHeldValues) {
  // A whole note cut after five eighths: a half and an eighth, then a dotted quarter, all
  // holding the note; the bar stays after the fourth quarter.
  nChordArray voice;
  voice.push_back(ChordOf(kWhole, {{60, 2}}));
  voice.push_back(ChordOf(kQuarter, {{62, 2}}));
  nChordArray other;
  other.push_back(ChordOf(kHalf));
  other.push_back(ChordOf(kEighth));
  other.push_back(ChordOf(kQuarter | 8, {{67, 0}}));
  EXPECT_EQ(voice.MergeVoice(other, 4, 4), 0u);
  EXPECT_EQ(VoiceText(voice), "2(60) 4(60) 3.(60,67) | 3(62)");
  const auto slur = [&](size_t chord, size_t note) { return voice[chord]->notes[note]->slur; };
  EXPECT_EQ(slur(0, 0), 0u);
  EXPECT_EQ(slur(1, 0), kHeldSlurWord);
  EXPECT_EQ(slur(2, 0), kHeldSlurWord);
  EXPECT_EQ(slur(2, 1), 0u);  // the joined note
  // Index 4 is the quarter after the bar line, at 768 ticks, the length of a 4/4 bar.
  EXPECT_EQ(voice[4]->time, 768u);
}

// A voice as VoiceText writes it, a note held from the chord before marked "~".
std::string HeldText(const nChordArray& voice) {
  std::string text;
  for (const auto& e : voice) {
    // Null entries are skipped and leave no token.
    if (e == nullptr) continue;
    if (!text.empty()) text += ' ';
    if (!e->IsChord()) {
      // Entries that are not chords print as | for a bar line and s for anything else.
      text += e->IsBarLine() ? "|" : "s";
      continue;
    }
    // The low three bits give the value code and bit 8 the dot.
    text += std::to_string(e->rhythm & 7) + ((e->rhythm & 8) != 0 ? "." : "");
    if (e->notes.empty()) {
      text += 'r';
      continue;
    }
    text += '(';
    for (size_t n = 0; n < e->notes.size(); ++n) {
      if (n > 0) text += ',';
      // A note whose slur word equals kHeldSlurWord is marked ~, as held from the chord before.
      text += std::to_string(e->notes[n]->pitch) + (e->notes[n]->slur == kHeldSlurWord ? "~" : "");
    }
    text += ')';
  }
  return text;
}

TEST(VoiceMerge, EveryNoteOfBothVoicesSoundsItsWholeLength) {
  struct Case {
    const char* label;
    std::vector<std::pair<uint16_t, uint8_t>> voice;  // value and pitch; 0 a rest
    std::vector<std::pair<uint16_t, uint8_t>> other;
    const char* merged;
  };
  // Each pair is a value code and a pitch, with pitch 0 building a rest; in the fourth case the
  // dotted quarter 67 (288 ticks) is cut at tick 96, where 60 begins, and the half 60 is cut at
  // each later chord start.
  const Case cases[] = {
      {"a whole note under quarters is held under each", {{kQuarter, 67}, {kQuarter, 69}, {kQuarter, 71}, {kQuarter, 72}},
       {{kWhole, 60}}, "3(60,67) 3(60~,69) 3(60~,71) 3(60~,72)"},
      {"a half note of this voice over a quarter goes on alone", {{kHalf, 67}, {kHalf, 0}}, {{kQuarter, 60}},
       "3(60,67) 3(67~) 2r"},
      {"a half note under a quarter and a rest goes on under the rest", {{kQuarter, 67}, {kQuarter, 0}, {kHalf, 0}},
       {{kHalf, 60}}, "3(60,67) 3(60~) 2r"},
      {"overlapping lengths cut both ways", {{kQuarter | 8, 67}, {kEighth, 69}, {kHalf, 0}}, {{kEighth, 0}, {kHalf, 60}},
       "4(67) 3(60,67~) 4(60~,69) 4(60~) 3.r"},
      {"the other voice goes on past this one's end", {{kHalf, 67}}, {{kQuarter, 0}, {kHalf, 60}},
       "3(67) 3(60,67~) 3(60~)"},
  };
  for (const Case& c : cases) {
    const auto build = [](const std::vector<std::pair<uint16_t, uint8_t>>& chords) {
      nChordArray voice;
      for (const auto& [value, pitch] : chords) {
        voice.push_back(pitch == 0 ? ChordOf(value) : ChordOf(value, {{pitch, 0}}));
      }
      return voice;
    };
    nChordArray voice = build(c.voice);
    nChordArray other = build(c.other);
    // Each case must return 0, and its label is streamed into any failure message.
    EXPECT_EQ(voice.MergeVoice(other, 4, 4), 0u) << c.label;
    EXPECT_EQ(HeldText(voice), c.merged) << c.label;
  }
}

TEST(VoiceMerge, PiecesCutAtTupletNotesTakeTheTupletsValues) {
  // A half note over a quarter rest and five quintuplet eighths (a quarter's time): its second
  // quarter is cut at each of them, pieces of 38 2/5 ticks that take the quintuplet's value,
  // so that the bar after them starts on its tick.
  constexpr uint16_t kQuintupletEighth = kEighth | (2 << 4);
  nChordArray voice;
  voice.push_back(ChordOf(kHalf, {{74, 0}}));
  voice.push_back(ChordOf(kHalf, {{77, 0}}));
  nChordArray other;
  other.push_back(ChordOf(kQuarter));
  for (const uint8_t pitch : {62, 64, 62, 61, 62}) other.push_back(ChordOf(kQuintupletEighth, {{pitch, 0}}));
  // Two-four time, so the bar line after the first half note falls at 384 ticks, which voice[7]
  // checks.
  EXPECT_EQ(voice.MergeVoice(other, 2, 4), 0u);
  EXPECT_EQ(HeldText(voice), "3(74) 4(62,74~) 4(64,74~) 4(62,74~) 4(61,74~) 4(62,74~) | 2(77)");
  for (size_t k = 1; k <= 5; ++k) EXPECT_EQ(voice[k]->GetTupletNumber(), 5u) << k;
  EXPECT_EQ(voice[7]->time, 384u);
}

TEST(VoiceMerge, AChordNeverPassesThirtyTwoNotes) {
  nChordArray voice;
  voice.push_back(ChordOf(kQuarter));
  nChordArray other;
  other.push_back(ChordOf(kQuarter));
  // Both chords get 20 notes, so joining them would give 40 against the kMaxNotes limit.
  for (uint8_t p = 0; p < 20; ++p) {
    voice[0]->AddNote(NoteOn(static_cast<uint8_t>(40 + p), 0));
    other[0]->AddNote(NoteOn(static_cast<uint8_t>(70 + p), 1));
  }
  voice.MergeVoice(other, 4, 4);
  EXPECT_EQ(voice[0]->notes.size(), nNoteArray::kMaxNotes);
}

TEST(VoiceTickRange, CopyAndDeleteBetweenChords) {
  // An nChord of 0x41 prints as |b; it is held through a shared_ptr so use_count can show who
  // still keeps it after the delete.
  auto staveBreak = std::make_shared<nChord>(0x41);
  nChordArray voice = QuarterChords({60, 62});
  voice.push_back(staveBreak);
  voice.push_back(ChordOf(kQuarter, {{64, 0}}));
  voice.push_back(ChordOf(kQuarter, {{65, 0}}));
  // The quarters sit at 0, 192, 384 and 576 ticks, and the break shares 384 with the chord after
  // it.
  voice.UpdateTickPositions(4, 4);

  nChordArray copy;
  // Both a start after the end and the range 0 to 1000, which reaches past the last chord at 576,
  // return false; the range 100 to 384 takes every entry from 192 up to and including 384.
  EXPECT_FALSE(voice.CopyRangeBetweenTicks(copy, 384, 192));
  EXPECT_FALSE(voice.CopyRangeBetweenTicks(copy, 0, 1000));
  EXPECT_TRUE(voice.CopyRangeBetweenTicks(copy, 100, 384));
  EXPECT_EQ(VoiceText(copy), "3(62) |b 3(64)");
  // The copied chord is a different object from voice[1], while the break entry ends up shared, as
  // use_count shows below.
  EXPECT_NE(copy[0], voice[1]);

  // Deleting 0 to 384 removes the chords and the break up to 384, leaving only the chord at 576.
  EXPECT_TRUE(voice.DeleteRangeBetweenTicks(0, 384));
  EXPECT_EQ(VoiceText(voice), "3(65)");
  EXPECT_EQ(staveBreak.use_count(), 2);  // still held by the copy
}

TEST(VoiceMarkers, RangeOfTheFirstBeginAndTheEndAfterIt) {
  nChordArray voice = QuarterChords({60, 62, 64, 65});
  voice.UpdateTickPositions(4, 4);
  // With chords but no begin marker the start reads 0, while an empty voice gives -1.
  EXPECT_EQ(voice.FindMarkedRange().start, 0);
  voice[1]->metaEvents.SetMetaEvent(CMetaEvent::kMarker, "", 0, 1, 0);  // an end before any begin
  voice[2]->metaEvents.SetMetaEvent(CMetaEvent::kMarker, "", 0, 0, 0);
  voice[3]->metaEvents.SetMetaEvent(CMetaEvent::kMarker, "", 0, 1, 0);
  // The end marker on chord 1 comes before any begin and is ignored; the begin on chord 2 (384)
  // pairs with the end after it (576), and the begin's event gets chord 2 as its referent.
  const auto range = voice.FindMarkedRange();
  EXPECT_EQ(range.start, 384);
  EXPECT_EQ(range.end, 576);
  EXPECT_EQ(voice[2]->metaEvents[0]->referent, voice[2]);
  EXPECT_EQ(nChordArray().FindMarkedRange().start, -1);
}

// ---------------------------------------------------------------------------------------------
// Stems, slurs, ornaments and signatures

TEST(VoiceStems, TheFarthestNoteDecidesAndTiesKeepTheDirection) {
  nChordArray voice;
  voice.push_back(ChordOf(kQuarter, {{60, 0}}));
  voice.push_back(ChordOf(kQuarter, {{80, 0}}));
  voice.push_back(ChordOf(kQuarter));
  voice.push_back(ChordOf(kQuarter, {{77, 0}, {65, 1}}));
  voice.push_back(ChordOf(kQuarter, {{62, 0}}));
  voice[3]->notes[0]->slur = 0x0101;
  voice[4]->notes[0]->slur = 0x0181;
  voice[0]->status = 0x80;
  // Against 71: 60 lies below and its preset bit 0x80 is cleared, 80 lies above and sets it, and
  // 77 and 65 lie 6 either side, which sets it as well.
  voice.SetStemDirections(71, false);
  EXPECT_EQ(voice[0]->status & 0x80, 0);
  EXPECT_EQ(voice[1]->status & 0x80, 0x80);
  EXPECT_EQ(voice[3]->status & 0x80, 0x80);  // as far above as below: still down
  // Bit 0x80 of the tied notes' slur words follows the chords: it is set on chord 3 and cleared on
  // chord 4, whose 62 lies below 71.
  EXPECT_EQ(voice[3]->notes[0]->slur, 0x0181u);
  EXPECT_EQ(voice[4]->notes[0]->slur, 0x0101u);
}

TEST(VoiceMarks, SlurWidthOrnamentsSignaturesAndOffbeats) {
  nChordArray voice = QuarterChords({60, 62, 64, 65});
  voice.push_back(ChordOf(kQuarter, {{67, 0}, {60, 2}}));
  voice.push_back(ChordOf(kQuarter, {{69, 0}}));
  voice[0]->notes[0]->slur = 0x0003;
  voice[1]->notes[0]->slur = 0x1000;  // no slur in the low 12 bits
  voice[2]->notes[0]->ornament = 0x24;
  // With true, 0x0D00 is added to a word that has slur bits in its low 12 (0x0003 becomes 0x0D03);
  // false takes it off again.
  voice.SetSlurWidth(true);
  EXPECT_EQ(voice[0]->notes[0]->slur, 0x0D03u);
  EXPECT_EQ(voice[1]->notes[0]->slur, 0x1000u);
  voice.SetSlurWidth(false);
  EXPECT_EQ(voice[0]->notes[0]->slur, 0x0003u);
  // Returns how many ornaments it replaced: the one 0x24 on chord 2.
  EXPECT_EQ(voice.ReplaceOrnament(0x24, 0x02), 1u);
  EXPECT_EQ(voice[2]->notes[0]->ornament, 0x02);

  // The inserted signature chord moves the original chords up by one index; its time-signature
  // value goes from 1 to 5 in the short form and back.
  voice.insert(0, std::make_unique<nChord>(0x12))->metaEvents.SetMetaEvent(CMetaEvent::kTimeSignature, "", 1, 3, 4);
  voice.SetTimeSignatureShort(true);
  EXPECT_EQ(voice[0]->metaEvents[0]->value, 5u);
  voice.SetTimeSignatureShort(false);
  EXPECT_EQ(voice[0]->metaEvents[0]->value, 1u);

  // Off the beat of a half bar of 4/4 (384 ticks): the second and fourth quarters; the
  // chord of two notes is left alone.
  voice[4]->notes[0]->fingering = 0x01;  // already marked
  voice.MarkOffbeatNotes(2);
  std::string marks;
  // Index 0, the signature chord, is skipped; the rest are 60, 62, 64, 65, the two-note chord and
  // 69.
  for (size_t i = 1; i < voice.size(); ++i) {
    marks += std::to_string(voice[i]->notes[0]->fingering);
    marks += ' ';
  }
  EXPECT_EQ(marks, "0 1 0 1 0 1 ");

  int table[12] = {};
  // Counts by pitch modulo 12 over the notes: class 0 gets 60 on the first chord and the 60 in the
  // two-note chord, and class 9 only gets 69.
  voice.CountPitchClasses(table);
  EXPECT_EQ(table[0], 2);
  EXPECT_EQ(table[9], 1);
}

}  // namespace
}  // namespace vornel
