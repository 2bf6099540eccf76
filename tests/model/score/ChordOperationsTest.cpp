/*
 * Tests the note, chord and voice operations of the score model: decorations and slur words on
 * nNotes, course handling in nNoteArray, meta-events and prompts on nChord, and rhythm, bar,
 * walking and moving operations on nChordArray. Voices are built from small helpers and checked
 * through testing::VoiceText. Its text gives each entry's rhythm value then pitches in
 * parentheses, "." for a dot, "|" for a bar line, "_" for a blank entry and "r" for a rest. Tests
 * that look up chords or bars by tick call RebarVoice or UpdateTickPositions first. Edge cases
 * share one parameterised table, each returning a string to compare.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "model/score/StaveBreakPlaces.h"
#include "model/instrument/CKey.h"
#include "model/score/CVoicesArray.h"
#include "model/events/MetaEventEditor.h"
#include "model/voice/RhythmValues.h"
#include "model/voice/nChordArray.h"
#include "support/ScriptedPrompts.h"
#include "model/ScoreText.h"

namespace vornel {
namespace {

using testing::ChordOf;
using testing::NoteOn;
using testing::Pitches;
using testing::VoiceText;

using testing::kQuarter;
using testing::kEighth;

// Builds one quarter per pitch, each with its single note on course 0.
nChordArray Quarters(std::initializer_list<uint8_t> pitches) {
  nChordArray voice;
  for (uint8_t p : pitches) voice.push_back(ChordOf(kQuarter, {{p, 0}}));
  return voice;
}

// Takes factories rather than chords because initializer_list elements are const, and a unique_ptr
// cannot be moved out of them.
nChordArray VoiceOf(std::initializer_list<std::function<std::unique_ptr<nChord>()>> makers) {
  nChordArray voice;
  for (const auto& make : makers) voice.push_back(make());
  return voice;
}

std::unique_ptr<nChord> Quarter(uint8_t pitch) { return ChordOf(kQuarter, {{pitch, 0}}); }

// A note of 60, then one of 64 after `gap` ticks.
std::string TimedNotes(uint32_t gap) {
  nChordArray voice;
  // The second note arrives `gap` ticks later and fixes the first note's length. In the edge
  // cases, 192 ticks is a quarter and 1536 a breve, so 1728 = 1536 + 192 leaves a quarter rest.
  voice.AppendTimedNote(0, 60, 2, CKey(), "");
  voice.AppendTimedNote(gap, 64, 1, CKey(), "");
  return VoiceText(voice);
}
// A chord of kind 1 is printed as a plain bar line, "|".
std::unique_ptr<nChord> Bar() { return std::make_unique<nChord>(1); }

// ---------------------------------------------------------------------------------------------
// The edge cases of the note, chord and voice operations, one line each.

struct EdgeCase {
  // The test name, a builder that runs the operation and prints its result, and the text that
  // result must match.
  const char* name;
  std::function<std::string()> run;
  const char* expected;
};

class ChordOperationEdge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(ChordOperationEdge, GivesTheExpectedResult) { EXPECT_EQ(GetParam().run(), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, ChordOperationEdge,
    ::testing::Values(
        EdgeCase{"PitchZeroRemovesTheNoteOnTheCourse",
                 [] {
                   auto chord = ChordOf(kQuarter, {{67, 0}, {60, 1}});
                   // Pitch 0 on course 1 removes the note on that course and gives nullptr; the
                   // note on course 0 stays.
                   const nNotes* result = chord->notes.SetNote(0, 1, 0, true);
                   return Pitches(*chord) + (result == nullptr ? " none" : " note");
                 },
                 "67 none"},
        EdgeCase{"SettingACourseAgainChangesThePitchAndClearsTheOrnament",
                 [] {
                   auto chord = ChordOf(kQuarter, {{60, 1}});
                   chord->notes[0]->ornament = 5;
                   chord->notes[0]->fingering = 3;
                   // Setting course 1 again keeps one note: its pitch becomes 62 and its ornament
                   // 0, while fingering 3 is kept.
                   const nNotes* n = chord->notes.SetNote(62, 1, 9, true);
                   return std::to_string(chord->notes.size()) + " " + std::to_string(n->pitch) + " o" +
                          std::to_string(n->ornament) + " f" + std::to_string(n->fingering);
                 },
                 "1 62 o0 f3"},
        EdgeCase{"Code25ClearsOrnament65AndSetsItOnOrnament1",
                 [] {
                   nNotes a;
                   a.ornament = 65;
                   // Code 25 clears ornament 65, but replaces ornament 1 with 65.
                   a.ToggleDecoration(25);
                   nNotes b;
                   b.ornament = 1;
                   b.ToggleDecoration(25);
                   return std::to_string(a.ornament) + " " + std::to_string(b.ornament);
                 },
                 "0 65"},
        EdgeCase{"GhostTwiceLeavesARestWithoutTheMark",
                 [] {
                   auto chord = ChordOf(kQuarter, {{60, 1}});
                   // The ghost mark reads 13. Toggling it off leaves a rest with mark 0 and no
                   // pitches.
                   chord->ToggleGhost();
                   const uint16_t marked = chord->ChordMark();
                   chord->ToggleGhost();
                   return std::to_string(marked) + " " + std::to_string(chord->ChordMark()) + " " + Pitches(*chord);
                 },
                 "13 0 r"},
        EdgeCase{"HalvingASixtyFourthAndDoublingABreveChangeNothing",
                 [] {
                   nChordArray voice;
                   voice.push_back(ChordOf(7 | 0x10));
                   voice.push_back(ChordOf(0 | 0x0100));
                   voice.ScaleRhythm(0, 1, true);
                   voice.ScaleRhythm(1, 1, false);
                   return std::to_string(voice[0]->rhythm) + " " + std::to_string(voice[1]->rhythm);
                 },
                 "23 0"},
        EdgeCase{"DeletingAVoiceLeavesTheSharedStaveBreak",
                 [] {
                   // The stave break is shared between both voices. Deleting voice a leaves voice
                   // b holding it, so use_count is 2: the local pointer and b.
                   auto staveBreak = std::make_shared<nChord>(0x41);
                   nChordArray a;
                   nChordArray b;
                   a.push_back(Quarter(60));
                   a.push_back(staveBreak);
                   b.push_back(staveBreak);
                   a.DeleteChords();
                   return std::to_string(a.size()) + " " + VoiceText(b) + " " + std::to_string(staveBreak.use_count());
                 },
                 "0 |b 2"},
        EdgeCase{"TimedNoteWithoutAGapJoinsThePreviousChord", [] { return TimedNotes(0); }, "0(64,60)"},
        EdgeCase{"TimedNoteAfterAQuarterMakesThePreviousChordAQuarter", [] { return TimedNotes(192); }, "3(60) 0(64)"},
        EdgeCase{"TimedNoteAfterABreveGoesIntoAnAppendedBreve", [] { return TimedNotes(1536); }, "0(60) 0(64)"},
        EdgeCase{"TimedNoteAfterABreveAndAQuarterLeavesAQuarterRest",
                 [] { return TimedNotes(1728); },
                 "0(60) 3r 0(64)"},
        EdgeCase{"ChordAtTickWithoutAMatchLeavesTheCursorAtTheCount",
                 [] {
                   auto voice = VoiceOf({[] { return Quarter(60); }, Bar, [] { return Quarter(62); }});
                   // The voice holds a quarter, a bar line and a quarter. No chord starts at tick
                   // 193, so the cursor is left at 3, the entry count.
                   voice.UpdateTickPositions(4, 4);
                   const nChord* found = voice.FindChordAtTick(193);
                   return std::string(found == nullptr ? "none " : "chord ") + std::to_string(voice.cursor);
                 },
                 "none 3"},
        EdgeCase{"BarAtTickWithoutAMatchGivesTheLastEntry",
                 [] {
                   auto voice = VoiceOf({[] { return Quarter(60); }, Bar, [] { return Quarter(62); }});
                   voice.RebarVoice(4, 4, nChordArray::kFromBarStart);
                   // Tick 1000 is past the voice's end, so the last entry, the quarter of 62, is
                   // given.
                   return Pitches(*voice.FindBarAtTick(1000));
                 },
                 "62"},
        EdgeCase{"SeekingBackwardFromPastTheEndStartsAtTheLastEntry",
                 [] {
                   auto voice = VoiceOf({[] { return Quarter(60); }, [] { return Quarter(62); }, Bar});
                   int index = 50;
                   // Index 50 is clamped to the last entry, 2, which is a bar line. The backward
                   // search passes it and stops at entry 1, pitch 62.
                   const nChord* found = voice.SeekChordBackward(index);
                   return Pitches(*found) + " " + std::to_string(index);
                 },
                 "62 1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VoiceTimedNotes, SpellingTextAndLowPitches) {
  CKey twoFlats;
  twoFlats.alterations = 2;
  nChordArray voice;
  // The first note at tick 96 leaves an eighth rest, "4r", before it.
  EXPECT_TRUE(voice.AppendTimedNote(96, 70, 1, twoFlats, "Ky-"));
  // Pitch 10 is below 23, so it is raised two octaves to 34. With no gap it joins the chord of 70.
  EXPECT_TRUE(voice.AppendTimedNote(0, 10, 5, twoFlats, ""));  // below 23: two octaves up
  // Pitch 0 adds no note; only its text is set as the lyric, replacing "Ky-".
  EXPECT_TRUE(voice.AppendTimedNote(0, 0, 0, twoFlats, "ri-"));
  EXPECT_EQ(VoiceText(voice), "4r 0(70,34)");
  const nNotes* bFlat = voice[1]->notes[0];
  EXPECT_EQ(bFlat->string, 1);
  EXPECT_EQ(bFlat->GetNoteName(), "B5");  // the key gives the flat
  EXPECT_EQ(bFlat->interval, 41);
  EXPECT_EQ(voice[1]->metaEvents.Find(CMetaEvent::kLyrics)->text, "ri-");
  // A tick of 0xFFFFFFFF is refused and the voice keeps its two entries.
  EXPECT_FALSE(voice.AppendTimedNote(0xFFFFFFFFu, 60, 0, twoFlats, ""));
  EXPECT_EQ(voice.size(), 2u);
}

TEST(VoiceSpelling, AccidentalsBarByBar) {
  nChordArray voice;
  for (uint8_t p : {65, 66, 66}) voice.push_back(Quarter(p));
  voice.push_back(Bar());
  voice.push_back(Quarter(66));
  voice.push_back(Quarter(61));
  voice[5]->notes[0]->status = 4 | 0x20;  // written the other way
  nChordArray copy = voice;
  // The copy is respelt, not the voice, so the voice is still unspelt for RespellVoices.
  EXPECT_EQ(copy.RespellInKey(CKey()), 4u);  // the repeated F# is not counted
  CVoicesArray voices;
  voices.push_back(&voice);
  // CVoicesArray holds pointers, so respelling through it changes the voice itself.
  voices.RespellVoices(CKey());
  std::string marks;
  for (size_t i : {0, 1, 2, 4, 5}) marks += std::to_string(voice[i]->notes[0]->status) + " ";
  // F# after F takes the other spelling at once, and the repeated pitch keeps it; spelling the
  // voice a second time changes nothing.
  EXPECT_EQ(marks, "0 4 36 0 4 ");
  EXPECT_EQ(voice[1]->notes[0]->GetNoteName(), "G5b");
  EXPECT_EQ(voice[2]->notes[0]->GetNoteName(), "G5b");
  // A second pass over the already spelt voice must leave every status and name as they are.
  nChordArray again = voice;
  again.RespellInKey(CKey());
  for (size_t i : {0, 1, 2, 4, 5}) {
    EXPECT_EQ(again[i]->notes[0]->status, voice[i]->notes[0]->status);
    EXPECT_EQ(again[i]->notes[0]->name, voice[i]->notes[0]->name);
  }
  EXPECT_EQ(voice[5]->notes[0]->GetNoteName(), "D5b");
}

TEST(NoteTranspose, ByStepsAndBySemitones) {
  auto chord = ChordOf(kQuarter, {{71, 0}, {60, 3}});
  // Respelling first gives the notes the names and intervals that a step transposition starts
  // from.
  chord->notes.Respell(CKey());
  // With true, the notes move by scale steps: B (71) rises one step to C (72), and C (60) to D
  // (62).
  chord->notes.Transpose(1, CKey(), true);
  EXPECT_EQ(Pitches(*chord), "72,62");
  EXPECT_EQ(chord->notes[0]->interval, 42);
  // With false, the notes move by semitones, so each rises by 1.
  chord->notes.Transpose(1, CKey(), false);
  EXPECT_EQ(Pitches(*chord), "73,63");
  EXPECT_EQ(chord->notes[0]->GetNoteName(), "C6#");
}

// ---------------------------------------------------------------------------------------------
// Notes

struct DecorationCase {
  // The decoration code, then the fingering and ornament words expected after one toggle.
  int code;
  uint16_t fingering;
  uint16_t ornament;
};

class NoteDecoration : public ::testing::TestWithParam<DecorationCase> {};

TEST_P(NoteDecoration, SetsItsMarkAndTogglesItOff) {
  const DecorationCase& c = GetParam();
  nNotes note;
  // Cases whose expected fingering is 0x0300 leave the preset alone. The others replace the whole
  // word, high byte included, as the expected value 0x60 for code 0 shows.
  note.fingering = 0x0300;  // bits 8-15 go with any fingering mark
  note.ToggleDecoration(c.code);
  EXPECT_EQ(note.fingering, c.fingering);
  EXPECT_EQ(note.ornament, c.ornament);
  note.ToggleDecoration(c.code);
  EXPECT_EQ(note.ornament, 0);
  // The second toggle clears the fingering only for codes that set a fingering mark.
  if (c.fingering != 0x0300) {
    EXPECT_EQ(note.fingering, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, NoteDecoration,
                         ::testing::Values(DecorationCase{0, 0x60, 0}, DecorationCase{5, 0x50, 0},
                                           DecorationCase{22, 0xC0, 0}, DecorationCase{58, 0xA0, 0},
                                           DecorationCase{7, 0x05, 0}, DecorationCase{8, 0x01, 0},
                                           DecorationCase{21, 0x0F, 0}, DecorationCase{24, 0x0300, 1},
                                           DecorationCase{29, 0x0300, 100}, DecorationCase{55, 0x0300, 91},
                                           DecorationCase{6, 0x0300, 0}, DecorationCase{59, 0x0300, 0}));

TEST(NoteDecoration, FingeringTogglesKeepTheOtherMark) {
  nNotes note;
  note.fingering = 0x1234;
  // The low nibble 4 becomes 5 and the high nibble 3 stays, giving 0x35; the bits above the low
  // byte are dropped.
  note.ToggleFingeringLow(5);
  EXPECT_EQ(note.fingering, 0x35);
  // High mark 3 is already set, so it is toggled off, leaving 0x05.
  note.ToggleFingeringHigh(3);
  EXPECT_EQ(note.fingering, 0x05);
  note.ToggleFingeringLow(5);
  EXPECT_EQ(note.fingering, 0x00);
}

TEST(NoteSlur, TypeShapeAndOffset) {
  nNotes note;
  note.slur = 0x7ABC;
  note.SetSlurType(1);  // shape bits go, the low byte stays
  EXPECT_EQ(note.slur, 0x01BCu);
  // Setting the same type again toggles it off, giving 0x01BC → 0x00BC.
  note.SetSlurType(1);
  EXPECT_EQ(note.slur, 0x00BCu);
  note.slur = 0;
  note.SetSlurType(2);
  EXPECT_EQ(note.slur, 0x0240u);  // a plain slur also gets bit 6
  note.SetSlurShape(3);
  EXPECT_EQ(note.slur, 0x3240u);
  // Setting the same shape again clears it.
  note.SetSlurShape(3);
  EXPECT_EQ(note.slur, 0x0240u);

  // The offset sits in bits 3–5, with 0x40 as its sign: +1 is 0x08, −1 is 0x48 and +7 is 0x38.
  // Passing true steps the offset down.
  note.slur = 0x08;  // offset +1
  EXPECT_TRUE(note.StepSlurOffset(true));
  EXPECT_EQ(note.slur, 0x00u);
  EXPECT_TRUE(note.StepSlurOffset(true));
  EXPECT_EQ(note.slur, 0x48u);  // -1
  note.slur = 0x38;             // +7
  // +7 is the top, so stepping up is refused and the word is unchanged.
  EXPECT_FALSE(note.StepSlurOffset(false));
  EXPECT_EQ(note.slur, 0x38u);
}

TEST(NoteList, RemovingANoteDropsNotesWithoutCourse) {
  nChord chord;
  chord.AddNote(NoteOn(67, 0));
  chord.AddNote(NoteOn(64, nNotes::kNoCourse));
  chord.AddNote(NoteOn(60, 2));
  chord.notes[2]->interval = 35;
  // Removing the note with interval 35 also drops the note without a course, leaving only 67.
  EXPECT_TRUE(chord.notes.RemoveNote(35, false));
  EXPECT_EQ(Pitches(chord), "67");
  // This call finds nothing to remove and gives false.
  EXPECT_FALSE(chord.notes.RemoveNote(4, true));
}

TEST(NoteList, SettingByIntervalAndAFullChord) {
  nChord chord;
  ASSERT_NE(chord.notes.SetNote(60, 3, 35, false), nullptr);
  chord.notes.SetNote(64, 2, 37, false);
  // The note with interval 35 takes pitch 62 but keeps its course, 3.
  chord.notes.SetNote(62, 5, 35, false);  // the note with interval 35 takes the pitch
  EXPECT_EQ(Pitches(chord), "64,62");
  EXPECT_EQ(chord.notes[1]->string, 3);
  for (uint8_t p = 20; chord.notes.size() < nNoteArray::kMaxNotes; ++p) chord.AddNote(NoteOn(p, 7));
  // A full chord gives nullptr and keeps kMaxNotes notes.
  EXPECT_EQ(chord.notes.SetNote(90, 9, 0, true), nullptr);
  EXPECT_EQ(chord.notes.size(), nNoteArray::kMaxNotes);
}

TEST(NoteList, CoursesPitchesAndBarre) {
  nChord chord;
  chord.AddNote(NoteOn(67, 3));
  chord.AddNote(NoteOn(64, 1));
  chord.AddNote(NoteOn(60, 4));
  chord.AddNote(NoteOn(55, 5));
  chord.notes[1]->fingering = 0x80;
  chord.notes[3]->fingering = 0x81;
  // The span is the lowest and highest course in use, here 1 and 5.
  EXPECT_EQ(chord.notes.GetStringSpan(), std::make_pair(1, 5));
  EXPECT_EQ(chord.notes.GetNeighbourString(3), 4);
  EXPECT_EQ(chord.notes.GetNeighbourString(5), 4);
  // Course 2 holds no note, so it gets 0.
  EXPECT_EQ(chord.notes.GetNeighbourString(2), 0);
  EXPECT_EQ(Pitches(chord), "67,64,60,55");  // the chord keeps its order
  // The two notes with fingering bit 0x80 are counted, at indices 1 and 3.
  const auto barre = chord.notes.CountBarreNotes();
  EXPECT_EQ(barre.count, 2);
  EXPECT_EQ(barre.first, 1);
  EXPECT_EQ(barre.last, 3);
  EXPECT_EQ(chord.notes.HighestPitch(), 67);
  EXPECT_EQ(chord.notes.LowestPitch(), 55);
  EXPECT_EQ(nNoteArray().LowestPitch(), -1);
  uint8_t course = 0;
  // The first note above course 3 is 60, on course 4, and its course is written back.
  EXPECT_EQ(chord.notes.NextNoteAboveCourse(3, course), 60);
  EXPECT_EQ(course, 4);
  chord.notes.SortByCourse();
  EXPECT_EQ(Pitches(chord), "64,67,60,55");
  // Removes the notes on course 4 and above, so 60 and 55 go.
  chord.notes.DeleteNotesFromCourse(4);
  EXPECT_EQ(Pitches(chord), "64,67");
}

// ---------------------------------------------------------------------------------------------
// Chords and their meta-events

TEST(ChordLegato, OnTheNoteAboveElseAsAMetaEvent) {
  auto chord = ChordOf(kQuarter, {{64, 2}});
  chord->AddLegato(3, 0x0B, true);
  EXPECT_EQ(chord->notes[0]->slur, 0x713u);

  auto bare = ChordOf(kQuarter, {{50, 5}});
  bare->AddLegato(2, 3, false);
  const CMetaEvent* legato = bare->metaEvents.Find(CMetaEvent::kLegato);
  ASSERT_NE(legato, nullptr);
  EXPECT_EQ(legato->value, 0x240000u | 0x2400u | 3u);  // v = (2 << 4) | 4
  EXPECT_EQ(legato->cx, 2);
  // The legato went into the chord's meta-events, so the note's slur stays 0.
  EXPECT_EQ(bare->notes[0]->slur, 0u);

  // Course 257 has no course above it: the note on course 0 is not taken for one.
  auto top = ChordOf(kQuarter, {{64, 0}});
  top->AddLegato(257, 1, true);
  EXPECT_EQ(top->notes[0]->slur, 0u);
  EXPECT_NE(top->metaEvents.Find(CMetaEvent::kLegato), nullptr);
}

TEST(ChordLyric, OnlyOnChords) {
  auto chord = ChordOf(kQuarter);
  chord->SetLyric("la");
  // A second lyric replaces the first rather than adding a meta-event.
  chord->SetLyric("lu");
  ASSERT_EQ(chord->metaEvents.size(), 1u);
  EXPECT_EQ(chord->metaEvents[0]->text, "lu");
  nChord bar(1);
  // Lyrics are set only on chords, so a bar line keeps no meta-event.
  bar.SetLyric("la");
  EXPECT_TRUE(bar.metaEvents.empty());

  chord->metaEvents.SetMetaEvent(CMetaEvent::kEnding, "", 0, 0, 1);
  chord->metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kEnding, "", 0, 0, 2));
  // FindEnding matches the last argument. The ending with 2 is meta-event 2, after the lyric and
  // ending 1.
  EXPECT_EQ(chord->FindEnding(2), chord->metaEvents[2]);
  EXPECT_EQ(chord->FindEnding(3), nullptr);
}

TEST(MetaEventList, CopyKindFallsBackForCaptions) {
  CMetaEventArray source;
  source.SetMetaEvent(CMetaEvent::kTempo, "Allegro", 120, 0, 0);
  CMetaEventArray target;
  // The source holds no lyric, so nothing is copied and nullptr is given.
  EXPECT_EQ(source.CopyKindTo(CMetaEvent::kLyrics, target), nullptr);
  // A caption request falls back to the tempo event and copies its text.
  const CMetaEvent* caption = source.CopyKindTo(CMetaEvent::kCaption, target);
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text, "Allegro");
  target.CopyAllFrom(target);
  EXPECT_EQ(target.size(), 2u);
}

class ScriptedMetaEditor : public MetaEventEditor {
 public:
  // answer is what each run of the editor returns, and runs counts how often it was opened.
  bool answer = true;
  int runs = 0;
  bool RunEditor(CMetaEvent&, int) override {
    ++runs;
    return answer;
  }
};

TEST(MetaEventList, EditAddsOnlyConfirmedEventsAndTogglesFermatas) {
  ScriptedMetaEditor editor;
  // Installs the scripted editor for this scope, so EditMetaEvent opens it instead of a dialog.
  ScopedMetaEventEditor scope(editor);
  CMetaEventArray list;
  const CMetaEvent* ending = list.EditMetaEvent(CMetaEvent::kEnding, 7, 1);
  ASSERT_NE(ending, nullptr);
  EXPECT_EQ(ending->value, 0x50200u);
  editor.answer = false;
  // A declined edit adds nothing, so the list keeps its one ending.
  EXPECT_EQ(list.EditMetaEvent(CMetaEvent::kLyrics, 0, 1), nullptr);
  EXPECT_EQ(list.size(), 1u);

  list.SetMetaEvent(CMetaEvent::kFermata, "", 1, 0, 0);
  // Editing an existing fermata removes it without opening the editor, so runs stays at 2: the
  // ending and the lyric.
  EXPECT_EQ(list.EditMetaEvent(CMetaEvent::kFermata, 0, 1), nullptr);
  EXPECT_EQ(list.Find(CMetaEvent::kFermata), nullptr);
  EXPECT_EQ(editor.runs, 2);
}

// The chord name is edited in the one-line prompt, both on the chord and as a meta-event.
TEST(MetaEventList, ChordNamesAreEditedInTheTextPrompt) {
  testing::ScriptedPrompts prompts;
  nChord chord;
  chord.name = "Am";
  prompts.QueueText("Am7");
  EXPECT_TRUE(chord.PromptChordName());
  // nullopt acts as a cancelled prompt: false is given and the name keeps "Am7".
  prompts.QueueText(std::nullopt);
  EXPECT_FALSE(chord.PromptChordName());
  EXPECT_EQ(chord.name, "Am7");

  CMetaEvent event(CMetaEvent::kChordName, "G", 0, 0, 0);
  prompts.QueueText("D");
  EXPECT_TRUE(event.Edit(1));
  EXPECT_EQ(event.text, "D");
  // Each prompt is the question and the current value, joined by '|'.
  EXPECT_EQ(prompts.textPrompts,
            (std::vector<std::string>{"Enter a new chord name:|Am", "Enter a new chord name:|Am7",
                                      "Enter a new chord name:|G"}));
}

// ---------------------------------------------------------------------------------------------
// Rhythm runs

// Each pair keeps its length where the second can give the dot its length: a second of the
// same value halves, a longer one gives what the dot takes, a dot taken off gives it back; a
// sixty-fourth has nothing to give.
TEST(VoiceRhythm, DotPairsKeepEachPairsLength) {
  struct Case {
    std::vector<uint16_t> rhythms;
    const char* dotted;
  };
  // With a quarter at 192 ticks, a quarter pair of 384 becomes a dotted quarter and an eighth (288
  // + 96). Dotting a quarter before a half makes both dotted quarters (192 + 384 = 288 + 288).
  for (const Case& c : std::vector<Case>{{{kQuarter, kQuarter}, "3.(60) 4(61)"},
                                         {{kQuarter | 8, kEighth}, "3(60) 3(61)"},
                                         {{kQuarter, 2}, "3.(60) 3.(61)"},
                                         {{7, 7}, "7.(60) 7(61)"}}) {
    nChordArray voice;
    uint8_t pitch = 60;
    for (const uint16_t rhythm : c.rhythms) voice.push_back(ChordOf(rhythm, {{pitch++, 0}}));
    voice.DotPairs(0, voice.size(), false);
    EXPECT_EQ(VoiceText(voice), c.dotted);
  }
  nChordArray barred;
  barred.push_back(Quarter(60));
  barred.push_back(Bar());
  barred.push_back(ChordOf(kQuarter | 0x0180, {{62, 0}}));
  // The pairing passes over the bar line and takes the dot's length from the chord after it.
  barred.DotPairs(0, barred.size(), false);
  EXPECT_EQ(VoiceText(barred), "3.(60) | 4(62)");
  EXPECT_EQ(barred[2]->rhythm, 0x0104);
}

// A chord dotted alone takes the dot's length from the chord after it.
TEST(VoiceRhythm, AChordDottedAlonePairsWithTheChordAfterIt) {
  nChordArray voice = Quarters({60, 62, 64, 65});
  // Chord 1 is dotted and chord 2 gives the eighth. The second call takes the dot off and gives
  // the eighth back.
  voice.DotPairs(1, 1, true);
  EXPECT_EQ(VoiceText(voice), "3(60) 3.(62) 4(64) 3(65)");
  voice.DotPairs(1, 1, true);
  EXPECT_EQ(VoiceText(voice), "3(60) 3(62) 3(64) 3(65)");
}

// A chord that runs over the end of its bar ends at the bar line and is held on after it, in
// the values that make up the rest of its length: every bar of four beats adds up.
TEST(VoiceRhythm, AChordOverTheBarLineIsHeldIntoTheNextBar) {
  nChordArray voice;
  voice.push_back(ChordOf(kQuarter | 8, {{60, 0}}));
  voice.push_back(Quarter(62));
  voice.push_back(Quarter(64));
  voice.push_back(ChordOf(2, {{65, 0}}));  // a half note from beat 3½
  voice.push_back(Quarter(67));
  // 288 + 192 + 192 puts the half note at tick 672. The bar ends at 768, so 288 ticks of it run
  // over.
  voice.RebarVoice(4, 4, nChordArray::kFromBarStart);
  EXPECT_EQ(VoiceText(voice), "3.(60) 3(62) 3(64) 2(65) | 3(67)");
  EXPECT_TRUE(voice.TieOverBarLine());
  voice.RebarVoice(4, 4, nChordArray::kFromBarStart);
  // The held note is cut to an eighth (672 + 96 = 768) and held on as a dotted quarter (288),
  // keeping its 384 ticks.
  EXPECT_EQ(VoiceText(voice), "3.(60) 3(62) 3(64) 4(65) | 3.(65) 3(67)");
  EXPECT_EQ(voice[5]->notes.at(0)->slur, kHeldSlurWord);
  EXPECT_EQ(voice[3]->notes.at(0)->slur, 0u);
  // Nothing runs over any more, so there is nothing to tie.
  EXPECT_FALSE(voice.TieOverBarLine());
  // A bar line at the start of a voice cuts the last chord of the same voice before it.
  nChordArray before;
  before.push_back(ChordOf(2, {{60, 0}}));
  before.push_back(ChordOf(2 | 8, {{62, 0}}));
  before.RebarVoice(4, 4, nChordArray::kFromBarStart);
  nChordArray after = Quarters({64});
  // The voice after starts at before's position in its bar. It begins with a bar line, and the
  // last bar is cut.
  after.RebarVoice(4, 4, {.startInBar = before.BarPosition(), .lastBar = nChordArray::LastBar::kCut});
  ASSERT_EQ(VoiceText(after), "| 3(64)");
  // Before's last chord, a dotted half of 576 ticks, is cut to a half of 384. The 192 left over go
  // to the front of after as a quarter.
  EXPECT_TRUE(after.TieOverBarLine(&before));
  EXPECT_EQ(VoiceText(before), "2(60) 2(62)");
  EXPECT_EQ(VoiceText(after), "| 3(62) 3(64)");
}

TEST(VoiceRhythm, DottingWithAbsorbTakesTheRestTheDotCovers) {
  nChordArray voice;
  voice.push_back(Quarter(60));
  voice.push_back(ChordOf(kEighth));
  voice.push_back(ChordOf(kEighth));
  voice.DotPairs(0, 1, true);
  // The dot takes the 96 ticks of the first eighth rest, which becomes blank.
  EXPECT_EQ(VoiceText(voice), "3.(60) _ 4r");
}

TEST(VoiceRhythm, SetRhythmAbsorbsRestsAndGhostsWithinTheNewValue) {
  nChordArray voice;
  voice.push_back(Quarter(60));
  voice.push_back(ChordOf(kQuarter));
  auto ghost = ChordOf(kQuarter, {{62, 0}});
  ghost->ToggleGhost();
  voice.push_back(std::move(ghost));
  voice.push_back(ChordOf(kQuarter));
  voice.push_back(Quarter(64));
  voice.SetRhythm(0, 1, 1, 0);  // a whole note takes three quarters after it
  // The whole note's 768 ticks cover the three quarter entries after it: a rest, a ghost and a
  // rest. Each becomes blank, and 64 is kept.
  EXPECT_EQ(VoiceText(voice), "1(60) _ _ _ 3(64)");
  voice.SetRhythm(0, 5, -1, 1);  // triplets of each chord's own value
  // Triplets add 0x10 to each chord's own value: the whole note 1 becomes 0x11 and the quarter 3
  // becomes 0x13.
  EXPECT_EQ(voice[0]->rhythm, 0x11);
  EXPECT_EQ(voice[4]->rhythm, 0x13);
}

struct ExpandCase {
  // The ticks given to chord 1, the expected voice text and the ticks left over.
  uint32_t ticks;
  const char* voice;
  uint32_t left;
};

class VoiceExpandTicks : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(VoiceExpandTicks, TheChordTakesTheTicks) {
  nChordArray voice;
  voice.push_back(Quarter(60));
  voice.push_back(Quarter(62));
  EXPECT_EQ(voice.ExpandTicks(GetParam().ticks, 1), GetParam().left);
  EXPECT_EQ(VoiceText(voice), GetParam().voice);
}

INSTANTIATE_TEST_SUITE_P(Lengths, VoiceExpandTicks,
                         ::testing::Values(ExpandCase{192, "3(60) 3(62)", 0}, ExpandCase{288, "3(60) 3.(62)", 0},
                                           ExpandCase{1536, "3(60) 0(62)", 0},
                                           ExpandCase{1728, "3(60) 3(62) 0r", 0},
                                           ExpandCase{3072, "3(60) 0r 0(62)", 0},
                                           ExpandCase{3264, "3(60) 0r 3(62) 0r", 0},
                                           ExpandCase{200, "3(60) 3(62)", 8}));

TEST(VoiceStaveBreaks, AfterTheBarLineTheSystemEndsWithIt) {
  // Bar lines every third entry: placed before a bar line the break starts the next system
  // with it; placed after it, the system it ends closes with that bar line.
  std::vector<std::unique_ptr<nChord>> entries;
  for (int bar = 0; bar < 8; ++bar) {
    entries.push_back(Quarter(60));
    entries.push_back(Quarter(62));
    entries.push_back(Bar());
  }
  const auto at = [&entries](size_t i) { return entries[i].get(); };
  EXPECT_EQ(StaveBreakPlaces(entries.size(), 4, at), (std::vector<size_t>{5, 11}));
  const std::vector<size_t> after = StaveBreakPlaces(entries.size(), 4, at, BreakAtBar::kAfter);
  EXPECT_EQ(after, (std::vector<size_t>{6, 12}));
  // Placed after the bar line, each break follows the bar line at place − 1.
  for (size_t place : after) EXPECT_TRUE(entries[place - 1]->IsBarLine()) << place;
}

TEST(VoiceStaveBreaks, EveryLineLongerThanNGetsABreakBeforeItsBarLine) {
  auto staveBreak = std::make_shared<nChord>(0x41);
  nChordArray voice;
  for (int bar = 0; bar < 8; ++bar) {
    voice.push_back(Quarter(60));
    voice.push_back(Quarter(62));
    voice.push_back(Bar());
  }
  // The voice has bar lines at every third entry, and its breaks are inserted before them.
  EXPECT_EQ(voice.InsertStaveBreaks(4, staveBreak), 3);
  EXPECT_EQ(VoiceText(voice),
            "3(60) 3(62) | 3(60) 3(62) |b | 3(60) 3(62) | 3(60) 3(62) |b | 3(60) 3(62) | 3(60) 3(62) | "
            "3(60) 3(62) | 3(60) 3(62) |");  // none in the last ten events
  nChordArray shortVoice;
  for (int i = 0; i < 11; ++i) shortVoice.push_back(i % 2 ? Bar() : Quarter(60));
  // With a limit of 0 on this eleven-entry voice, one break is inserted.
  EXPECT_EQ(shortVoice.InsertStaveBreaks(0, staveBreak), 1);

  // A break already in the voice starts the count again; blank entries count as events.
  nChordArray withBreak;
  for (int bar = 0; bar < 8; ++bar) {
    withBreak.push_back(Quarter(60));
    withBreak.push_back(nullptr);
    if (bar == 1) withBreak.push_back(staveBreak);
    else withBreak.push_back(Bar());
  }
  EXPECT_EQ(withBreak.InsertStaveBreaks(4, staveBreak), 2);
  EXPECT_EQ(VoiceText(withBreak),
            "3(60) _ | 3(60) _ |b 3(60) _ | 3(60) _ |b | 3(60) _ | 3(60) _ | 3(60) _ | 3(60) _ |");
}

// ---------------------------------------------------------------------------------------------
// Walks

TEST(VoiceWalk, BarsAndChordsByIndex) {
  // 0 q, 1 |3, 2 _, 3 q, 4 s, 5 |4 (fixed), 6 q
  nChordArray voice;
  voice.push_back(Quarter(60));
  voice.push_back(Bar())->number = 3;
  voice.push_back(nullptr);
  voice.push_back(ChordOf(kQuarter));
  voice.push_back(std::make_unique<nChord>(0x92));
  voice.push_back(std::make_unique<nChord>(0x11))->number = 4;
  voice.push_back(Quarter(61));

  // Bar line n is found by counting bar lines. A count past the last bar line gives the entry
  // count, 7.
  EXPECT_EQ(voice.GetBarLineIndex(0), 0u);
  EXPECT_EQ(voice.GetBarLineIndex(2), 5u);
  EXPECT_EQ(voice.GetBarLineIndex(3), 7u);
  EXPECT_EQ(voice.FindBarByNumber(4), 5u);
  // No bar is numbered 2, so 0 is given; no bar is numbered 9, so the entry count is given.
  EXPECT_EQ(voice.FindBarByNumber(2), 0u);
  EXPECT_EQ(voice.FindBarByNumber(9), 7u);
  EXPECT_EQ(voice.AfterFirstBarLine(), 2u);
  EXPECT_EQ(voice.LastBarStart(), 6);  // not a plain bar line: the bar starts after it
  EXPECT_EQ(nChordArray().LastBarStart(), -1);

  int index = 0;
  // Counting chords from index 0, the second one found is the rest at 3, and index is left one
  // past it.
  EXPECT_EQ(voice.NextNthChord(2, index), voice[3]);
  EXPECT_EQ(index, 4);
  EXPECT_EQ(voice.NextNthChord(2, index), nullptr);
  EXPECT_EQ(index, 7);
  index = 4;
  // From index 4 the search goes forward to the next chord, at 6.
  EXPECT_EQ(voice.SeekChord(index), voice[6]);
  EXPECT_EQ(index, 6);
  index = 2;
  // From the blank at 2 the search goes back past the bar line to the chord at 0.
  EXPECT_EQ(voice.SeekChordBackward(index), voice[0]);
  EXPECT_EQ(index, 0);

  index = 6;
  EXPECT_TRUE(voice.FindPrevNearPitch(index, 59));
  EXPECT_EQ(index, 0);
  index = 0;
  EXPECT_FALSE(voice.FindPrevNearPitch(index, 60));
  index = 2;
  // From index 2 the walk stops at 6 and gives false; from 6 it reaches the end, 7, and gives
  // true.
  EXPECT_FALSE(voice.SkipToNextBar(index));
  EXPECT_EQ(index, 6);
  EXPECT_TRUE(voice.SkipToNextBar(index));
  EXPECT_EQ(index, 7);
  index = 5;
  EXPECT_FALSE(voice.PrevBarLine(index));
  EXPECT_EQ(index, 1);
  index = 1;
  EXPECT_TRUE(voice.PrevBarLine(index));
  // The search starts after the given index, so from 3 it finds nothing.
  EXPECT_EQ(voice.NextRestOrGhost(1), voice[3]);
  EXPECT_EQ(voice.NextRestOrGhost(3), nullptr);

  voice[4]->metaEvents.SetMetaEvent(CMetaEvent::kClef, "", 2, 1, 0x13);
  // The clef set on entry 4 is found looking back from 6, but not from 3.
  EXPECT_EQ(voice.FindPrecedingClefChange(6), voice[4]->metaEvents[0]);
  EXPECT_EQ(voice.FindPrecedingClefChange(3), nullptr);
  index = -1;
  // Starting from index −1, each call gives the next note on course 0 (entries 0, then 6), then
  // nullptr.
  EXPECT_EQ(voice.FindNextNoteOnString(0, index), voice[0]->notes[0]);
  EXPECT_EQ(voice.FindNextNoteOnString(0, index), voice[6]->notes[0]);
  EXPECT_EQ(voice.FindNextNoteOnString(0, index), nullptr);
}

TEST(VoiceWalk, RestOfBeamGroupStopsAtTheGroupEnd) {
  nChordArray voice;
  for (int i = 0; i < 4; ++i) voice.push_back(ChordOf(kEighth, {{60, 0}}));
  voice.push_back(ChordOf(kQuarter, {{62, 0}}));
  voice.RebarVoice(4, 4, nChordArray::kFromBarStart);
  voice.cursor = 0;
  // From the cursor at 0, only the second eighth is left in its beam group. The cursor stops at 2,
  // where the next group starts.
  EXPECT_EQ(voice.RestOfBeamGroup(), 96u);  // the second eighth; the third starts a group
  EXPECT_EQ(voice.cursor, 2u);
  // A note on the lower voice ends the group, so nothing is left and the cursor stops at 3.
  voice[3]->notes[0]->flags = nNotes::kLowerVoiceFlag;
  EXPECT_EQ(voice.RestOfBeamGroup(), 0u);
  EXPECT_EQ(voice.cursor, 3u);
}

// ---------------------------------------------------------------------------------------------
// Moving events and notes

TEST(VoiceMove, UntilStaveBreakAndByBars) {
  auto staveBreak = std::make_shared<nChord>(0x41);
  nChordArray voice;
  voice.push_back(Quarter(60));
  voice.push_back(Bar());
  voice.push_back(staveBreak);
  voice.push_back(Quarter(62));
  voice.push_back(Bar());
  voice.push_back(Quarter(64));
  nChordArray copy = voice;

  nChordArray line;
  // The two entries before the break are moved into line. The break itself is dropped from both
  // lists.
  EXPECT_EQ(voice.MoveUntilStaveBreak(line), 2u);
  EXPECT_EQ(VoiceText(line), "3(60) |");
  EXPECT_EQ(VoiceText(voice), "3(62) | 3(64)");

  nChordArray bars;
  bars.push_back(Quarter(70));
  // The target's own quarter of 70 does not stay, and only the moved entries are left.
  EXPECT_EQ(copy.MoveBars(2, bars), 2u);  // the stave break counts as a bar line and is dropped
  EXPECT_EQ(VoiceText(bars), "3(60) |");
  EXPECT_EQ(VoiceText(copy), "3(62) | 3(64)");

  nChordArray mixed;
  mixed.push_back(nullptr);
  mixed.push_back(Quarter(60));
  mixed.push_back(staveBreak);
  mixed.push_back(Bar());
  mixed.push_back(std::make_unique<nChord>(0x92));
  // Blank entries, plain bar lines and the 0x92 entry are dropped; the chord and the stave break
  // stay.
  mixed.KeepChordsAndStaveBreaks();
  EXPECT_EQ(VoiceText(mixed), "3(60) |b");
}

TEST(VoiceMove, OneEventIntoEachVoice) {
  nChordArray first = Quarters({60, 62});
  nChordArray second = Quarters({48});
  CVoicesArray voices;
  voices.push_back(&first);
  voices.push_back(&second);
  nChordArray column;
  column.push_back(std::make_unique<nChord>(0x92));
  column.push_back(std::make_unique<nChord>(0x12));
  column.push_back(Quarter(70));  // no third voice: stays in the list
  // Entry i goes into voice i at position 1. The third entry has no voice to go to, so it stays in
  // the column.
  column.InsertIntoVoices(voices, 1);
  EXPECT_EQ(VoiceText(first), "3(60) s 3(62)");
  EXPECT_EQ(VoiceText(second), "3(48) s");
  EXPECT_EQ(VoiceText(column), "3(70)");
  // An out-of-range position throws before anything moves, so the column is unchanged.
  EXPECT_THROW(column.InsertIntoVoices(voices, 9), std::out_of_range);
  EXPECT_EQ(VoiceText(column), "3(70)");
}

TEST(VoiceMove, OctaveFoldAndRaiseOnCourse) {
  nChordArray voice;
  voice.push_back(ChordOf(kQuarter, {{72, 0}, {60, 2}}));
  voice[0]->notes[0]->interval = 42;
  voice.push_back(ChordOf(kQuarter, {{50, 3}}));
  // Notes above 65 drop an octave: 72 becomes 60, and its interval falls by 7 (42 → 35). One note
  // changed, so 1 is given.
  EXPECT_EQ(voice.OctaveFold(65, false), 1u);
  EXPECT_EQ(VoiceText(voice), "3(60,60) 3(50)");
  EXPECT_EQ(voice[0]->notes[0]->interval, 35);
  EXPECT_EQ(voice.OctaveFold(55, true), 1u);
  // First the fold with true raises notes below 55 an octave (50 → 62). Then the note on course 2
  // is raised by 2, from 60 to 62.
  voice.RaiseOnCourse(2, 2);
  EXPECT_EQ(VoiceText(voice), "3(60,62) 3(62)");
}

TEST(VoiceMove, NoteToTheOtherVoiceAtTheSameTime) {
  nChordArray upper;
  upper.push_back(ChordOf(kQuarter, {{67, 0}, {60, 3}}));
  upper.push_back(ChordOf(kQuarter, {{69, 0}}));
  nChordArray lower;
  lower.push_back(ChordOf(kEighth));
  lower.push_back(ChordOf(kEighth, {{48, 5}}));
  lower.push_back(ChordOf(kQuarter));
  upper.RebarVoice(4, 4, nChordArray::kFromBarStart);
  lower.RebarVoice(4, 4, nChordArray::kFromBarStart);
  lower[2]->dy = 5;
  CVoicesArray voices;
  voices.push_back(&upper);
  voices.push_back(&lower);

  upper[0]->notes[1]->interval = 35;
  // Note 60 moves to the lower voice at tick 0. It fills the eighth rest there, and the upper
  // chord keeps 67.
  EXPECT_TRUE(nChordArray::MoveNoteToOtherVoice(0, voices, *upper[0], *upper[0]->notes[1]));
  EXPECT_EQ(VoiceText(upper), "3(67) 3(69)");
  EXPECT_EQ(VoiceText(lower), "4(60) 4(48) 3r");
  EXPECT_TRUE(nChordArray::MoveNoteToOtherVoice(0, voices, *upper[1], *upper[1]->notes[0]));
  // Note 69 lands on the rest at tick 192, and that chord's dy is reset to 0.
  EXPECT_EQ(lower[2]->dy, 0);
  EXPECT_FALSE(nChordArray::MoveNoteToOtherVoice(1, voices, *lower[1], *lower[1]->notes[0]));
}

TEST(VoiceEdit, CopyRangeRemoveAndGrow) {
  auto staveBreak = std::make_shared<nChord>(0x41);
  nChordArray source;
  source.push_back(Quarter(60));
  source.push_back(nullptr);
  source.push_back(staveBreak);
  source.push_back(Quarter(62));
  nChordArray copy;
  copy.push_back(Quarter(70));
  // A start of 4 is past the source's end, so nothing is copied and false is given.
  EXPECT_FALSE(copy.CopyRange(source, 4, 1));
  // The count is clipped to the entries left, and the copy's earlier quarter is replaced.
  EXPECT_TRUE(copy.CopyRange(source, 1, 10));
  EXPECT_EQ(VoiceText(copy), "_ |b 3(62)");
  // The shared stave break is taken as the same object, while the chord is a new copy.
  EXPECT_EQ(copy[1], staveBreak.get());
  EXPECT_NE(copy[2], source[3]);

  // The count runs past the end, so everything from index 1 is removed.
  EXPECT_TRUE(copy.RemoveEvents(1, 5, true));
  EXPECT_EQ(VoiceText(copy), "_");
  EXPECT_FALSE(copy.RemoveEvents(1, 1, true));
  // A blank entry asked for as a chord becomes a breve rest.
  EXPECT_EQ(copy.GetOrCreateChord(0)->Kind(), nChord::kChord);
  // Asking past the end pads the gap with blank entries, then puts a rest at index 3.
  copy.GetOrCreateChord(3);
  EXPECT_EQ(VoiceText(copy), "0r _ _ 0r");
  EXPECT_THROW(copy.GetOrCreateChord(1u << 30), std::out_of_range);
}

}  // namespace
}  // namespace vornel
