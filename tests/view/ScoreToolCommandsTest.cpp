// The section, voice, instrument, stave, chord and layout tools of the score view, driven
// headless through the view's command table with scripted prompts.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ViewFixtures.h"
#include "document/DocumentDump.h"
#include "layout/dialogs/SectionDialogs.h"
#include "model/events/CMetaEvent.h"
#include "model/score/SectionTools.h"
#include "model/voice/nNotes.h"
#include "platform/commands/CommandCatalogue.h"
#include "view/commands/ScoreCommandSupport.h"

namespace vornel {
namespace {

using testing::ViewDocument;
using testing::ExpectOneUndoStep;
using testing::NoFailures;
using testing::SettleAsStored;
using testing::ViewRig;

// Builds a command event from the id alone, with the optional part empty and the last part
// default, and returns whatever the command table's Execute reports; most tests ignore that result
// and judge by the document instead.
bool DispatchTool(ViewRig& rig, int id) { return rig.view.Commands().Execute(view::CommandEvent{id, std::nullopt, {}}); }
// Reads the enabled state the command table reports for the id without running the command.
bool ToolEnabled(ViewRig& rig, int id) { return rig.view.Commands().State(id).enabled; }
std::optional<bool> Checked(ViewRig& rig, int id) { return rig.view.Commands().State(id).checked; }
// Takes the first definition of the active section and dereferences it, so the section must hold
// at least one definition.
CInstrumentDlg& Definition(ViewRig& rig) { return *rig.Section().Definition(0); }
// Returns the first chord of the active line's first voice, which matches the cursor's chord only
// while tests keep cursorColumn at 0; at() throws std::out_of_range on an empty voice.
nChord& CursorChord(ViewRig& rig) { return *rig.view.ActiveLine()->firstVoice.at(0); }

// Each command that changes the active section: it dispatches, changes the document, marks
// it modified, and one Undo gives back the section's dump exactly.
TEST(ScoreToolCommands, EachEditIsUndoneByOneUndo) {
  // Pairs a command id with a setup step that runs on the fresh rig before the command, so the
  // command finds something to change.
  struct Case {
    int id;
    std::function<void(ViewRig&)> prepare;
  };
  // Setup for commands that find enough to act on in the fixture document as built.
  const auto none = [](ViewRig&) {};
  // Fingerings, ornaments, note flags and a meta-event for the "Remove all..." family to remove.
  const auto decorated = [](ViewRig& rig) {
    // Gives the first note of the first chord nonzero fingering, ornament and flag values, so each
    // "Remove all..." command has something to clear.
    nNotes& note = *CursorChord(rig).notes.at(0);
    note.fingering = 3;
    note.ornament = 2;
    note.flags = 0x3F;
    // ORs a bit into the chord's status so its other status bits are kept.
    CursorChord(rig).status |= 0x80;
    // A tempo event with empty text and zero values gives kRemoveMetaEvents an event to delete.
    CursorChord(rig).metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kTempo, "", 0, 0, 0));
  };
  // kShortSignatures is given an initial time signature to act on.
  const auto signature = [](ViewRig& rig) { rig.Section().InsertInitialTimeSignature(); };
  // Puts marker events on chords 0 and 5 of the first voice; they differ only in the third and
  // fourth constructor arguments.
  const auto markBegin = [](ViewRig& rig) {
    CursorChord(rig).metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kMarker, "", 0, 0, 0));
    // at(5) needs at least six entries in the first voice of the fixture, and throws otherwise.
    rig.view.ActiveLine()->firstVoice.at(5)->metaEvents.push_back(
        std::make_unique<CMetaEvent>(CMetaEvent::kMarker, "", 1, 1, 0));
    // Called after both markers are in place, so the marked area it derives for the section spans
    // both of them before kDeleteMarkedArea runs.
    UpdateMarkedArea(rig.Section());
  };
  const std::vector<Case> cases = {
      // "Remove all..." and the section tools
      {cmd::kRemoveFingerings, decorated},
      {cmd::kRemoveOrnaments, decorated},
      {cmd::kRemoveVoicingCues, decorated},
      {cmd::kClearForcedBarlines, none},
      {cmd::kRemoveMetaEvents, decorated},
      {cmd::kRemoveNoteValues, decorated},
      {cmd::kSpaceOutStaves, none},
      {cmd::kShowHiddenStaves, [](ViewRig& rig) { rig.Section().System(1)->hidden = 1; }},
      {cmd::kClearVoice, none},
      {cmd::kClearStaff, none},
      {cmd::kClearNotes, none},
      {cmd::kHideStave, none},
      {cmd::kDeleteVoice, none},
      {cmd::kTransferVoice, none},
      {cmd::kSplitVoices, none},
      {cmd::kMergeInstrumentVoices, none},
      {cmd::kAutoDot, none},
      {cmd::kSpaceAtTop, none},
      {cmd::kInitialTimeSignature, none},
      {cmd::kReformatSection, none},
      // options of the definition and its stave
      {cmd::kTransposeTwoAndHalfSteps, none},
      {cmd::kFlagStyleMorvet, none},
      {cmd::kLuteBeams, none},
      {cmd::kCloseSystems, none},
      {cmd::kShortSignatures, signature},
      {cmd::kShowOrnaments, none},
      {cmd::kShowBarlines, none},
      {cmd::kMute, none},
      {cmd::kToggleTablature, none},
      {cmd::kFClef, none},
      {cmd::kAddNotationStaff, none},
      {cmd::kClearInstrumentData, none},
      {cmd::kImportDefaultInstrument, none},
      {cmd::kAddSpaceBelow, none},
      // chord events and the marked area
      {cmd::kBeginMarker, none},
      {cmd::kDynamicPpp, none},
      {cmd::kStaveBracketLeft, none},
      {cmd::kRepeatEnding, none},
      {cmd::kDeleteMarkedArea, markBegin},
  };
  // Every case builds its own rig, so one command's edit never becomes the starting state of the
  // next case.
  for (const Case& c : cases) {
    ViewRig rig(ViewDocument(1, 2, 4));
    // Column 0 makes the chord-event commands act on the same chord that CursorChord returns, the
    // one the setups decorate.
    rig.Stave().cursorColumn = 0;
    // Runs before the setup, whose edits go straight into the model rather than through a command
    // and so record no undo step of their own.
    SettleAsStored(rig);
    c.prepare(rig);
    // Dispatches the id and checks the outcome that the test's heading describes.
    ExpectOneUndoStep(rig, c.id);
  }
}

// The voices a stave shows change the view, not the document: no undo step, nothing marked
// modified; the stave shows them at once, and the choice is checked.
TEST(ScoreToolCommands, TheVoicesShownAreAViewChoice) {
  // One rig serves all three ids, so each dispatch starts from the previous voice choice.
  ViewRig rig(ViewDocument(1, 2, 4));
  SettleAsStored(rig);
  // The order lower, both, top ends back on the top voice.
  for (const int id : {cmd::kLowerVoice, cmd::kBothVoices, cmd::kTopVoice}) {
    EXPECT_TRUE(DispatchTool(rig, id));
    // enabledVoices is read as the id's distance from kTopVoice, so kTopVoice gives 0 and the
    // other two ids must follow it in the catalogue.
    EXPECT_EQ(rig.view.ActiveStave()->enabledVoices, id - cmd::kTopVoice);
    EXPECT_EQ(Checked(rig, id), std::optional<bool>(true));
    EXPECT_FALSE(rig.doc->IsModified()) << id;
    EXPECT_TRUE(rig.doc->undoStack.empty()) << id;
  }
}

// Every command on a section without systems, on a document without sections, on systems
// without lines, on lines without music and with the cursor beyond the voice: nothing is
// thrown out of a command and nothing changes but what acts on the systems themselves.
TEST(ScoreToolCommands, NothingToActOnChangesNothing) {
  // One list is reused for every empty context below; kDeleteInstrument needs a queued answer in
  // the context that still has instruments.
  const std::vector<int> ids = {cmd::kRemoveFingerings,
                                cmd::kClearForcedBarlines,
                                cmd::kRemoveNoteValues,
                                cmd::kClearVoice,
                                cmd::kClearStaff,
                                cmd::kGhostsToRests,
                                cmd::kClearNotes,
                                cmd::kCopySystem,
                                cmd::kPasteSystem,
                                cmd::kHideStave,
                                cmd::kDeleteVoice,
                                cmd::kTransferVoice,
                                cmd::kRecalculateNotation,
                                cmd::kSplitVoices,
                                cmd::kMergeInstrumentVoices,
                                cmd::kAutoDot,
                                cmd::kShiftLastBarToNextSystem,
                                cmd::kInsertSpaceAcrossSystem,
                                cmd::kInitialTimeSignature,
                                cmd::kResetMetaEventPositions,
                                cmd::kTransposeNone,
                                cmd::kMidiTransposeDown,
                                cmd::kFlagStyleEnglish,
                                cmd::kSingleFlags,
                                cmd::kCloseSystems,
                                cmd::kShortSignatures,
                                cmd::kShowOrnaments,
                                cmd::kMute,
                                cmd::kMidiDefaults,
                                cmd::kToggleTablature,
                                cmd::kFrenchTablature,
                                cmd::kSingleFlagBeams,
                                cmd::kSetGuitarBeamMode,
                                cmd::kG8Clef,
                                cmd::kTopVoice,
                                cmd::kGrandStaff,
                                cmd::kDeleteInstrument,
                                cmd::kDeleteStaff,
                                cmd::kAddNotationStaff,
                                cmd::kSwapInstrumentWithNext,
                                cmd::kClearInstrumentData,
                                cmd::kDeleteBlankStaves,
                                cmd::kBeginMarker,
                                cmd::kCopyMarkedArea,
                                cmd::kPasteMarkedArea,
                                cmd::kDeleteMarkedArea,
                                cmd::kMarkedZone,
                                cmd::kResetMetaEventPosition,
                                cmd::kRepeatEnding,
                                cmd::kDynamicPpp,
                                cmd::kStaveBracketLeft,
                                cmd::kShortenBracket,
                                cmd::kEditBracket,
                                cmd::kReformatSection,
                                cmd::kReformatAllStaves,
                                cmd::kAddSpaceBelow,
                                cmd::kMergeSystemAbove,
                                cmd::kChangeActiveVoice};
  // `changing`: the commands that may still act (on the systems themselves).
  const auto check = [&ids](ViewRig& rig, const char* what, const std::set<int>& changing = {}) {
    // Each id is dispatched in turn on the same rig, so a command that does change something
    // changes the "before" of the ids after it.
    for (const int id : ids) {
      const std::string before = DumpDocument(*rig.doc);
      // The return value is ignored, because a disabled command may return false, and that is an
      // accepted outcome here.
      DispatchTool(rig, id);
      // Every id must leave the scripted prompts free of failures, including the ids exempted from
      // the unchanged check.
      NoFailures(rig.prompts, id);
      // Ids in `changing` skip only the dump comparison.
      if (changing.count(id) == 0) {
        EXPECT_TRUE(DumpDocument(*rig.doc) == before) << what << " " << id;
      }
    }
  };
  {
    auto doc = ViewDocument(1, 2, 4);
    // Deleting every system before the rig is built means the view starts with no system to show.
    doc->GetActiveSection()->DeleteAllSystems();
    ViewRig rig(std::move(doc));
    check(rig, "no systems");
  }
  {
    // A default-constructed document, with no sections.
    ViewRig rig(std::make_unique<CBriotabDoc>());
    check(rig, "no sections");
  }
  {
    // Systems without lines: no active line.
    auto doc = ViewDocument(1, 2, 4);
    CSystemArray& section = *doc->GetActiveSection();
    // Empties the lines of every system but keeps the systems themselves, so there are systems yet
    // no active line.
    for (const auto& system : section.systems.items()) system->lines.clear();
    // Drops the instrument definitions too, so nothing is left for the definition options to act
    // on.
    section.definitions.clear();
    ViewRig rig(std::move(doc));
    // The copied system is pasted, blank systems go, the systems are reflowed.
    check(rig, "no active line", {cmd::kPasteSystem, cmd::kDeleteBlankStaves, cmd::kReformatSection});
  }
  {
    // Systems whose lines hold no music, and no marked area: every command runs without a
    // failure; those that work on the music or the marked area change nothing. The options of
    // the definition, its staves and its systems still change.
    auto doc = ViewDocument(1, 2, 4);
    // Deletes the chords in every voice of every line of the active section; the voices, lines and
    // definitions stay.
    for (const auto& system : doc->GetActiveSection()->systems.items()) {
      for (const auto& line : system->lines.items()) {
        for (nChordArray* voice : line->Voices()) voice->DeleteChords();
      }
    }
    ViewRig rig(std::move(doc));
    // Unlike `changing` above, this set lists the ids that must leave the document unchanged;
    // every other id may still alter options.
    const std::set<int> music = {cmd::kRemoveFingerings,
                                 cmd::kRemoveNoteValues,
                                 cmd::kClearVoice,
                                 cmd::kClearStaff,
                                 cmd::kGhostsToRests,
                                 cmd::kClearNotes,
                                 cmd::kSplitVoices,
                                 cmd::kMergeInstrumentVoices,
                                 cmd::kAutoDot,
                                 cmd::kBeginMarker,
                                 cmd::kCopyMarkedArea,
                                 cmd::kPasteMarkedArea,
                                 cmd::kDeleteMarkedArea,
                                 cmd::kMarkedZone,
                                 cmd::kResetMetaEventPosition,
                                 cmd::kRepeatEnding,
                                 cmd::kDynamicPpp,
                                 cmd::kStaveBracketLeft,
                                 cmd::kShortenBracket,
                                 cmd::kEditBracket};
    for (const int id : ids) {
      const std::string before = DumpDocument(*rig.doc);
      // kDeleteInstrument asks for confirmation during the dispatch, so the Cancel answer must be
      // queued beforehand; it keeps the instrument for the ids that follow.
      if (id == cmd::kDeleteInstrument) rig.prompts.QueueAnswer(Answer::kCancel);
      DispatchTool(rig, id);
      NoFailures(rig.prompts, id);
      if (music.count(id) != 0) {
        EXPECT_TRUE(DumpDocument(*rig.doc) == before) << "empty section " << id;
      }
    }
  }
  {
    ViewRig rig(ViewDocument(1, 2, 4));
    // Column 500 lies beyond the end of the fixture's voice.
    rig.Stave().cursorColumn = 500;
    // These commands are only asked for their enabled state, not dispatched, and each must report
    // disabled while the cursor has no chord.
    for (const int id : {cmd::kBeginMarker, cmd::kDynamicPpp, cmd::kStaveBracketLeft, cmd::kResetMetaEventPosition,
                         cmd::kRepeatEnding})
      EXPECT_FALSE(ToolEnabled(rig, id)) << id;
  }
}

TEST(ScoreToolCommands, SectionFlagsBeatsAndKeys) {
  // The function flips the 0x100 bit and keeps the low bits: 0x101 becomes 0x001, and 0 becomes
  // 0x100.
  EXPECT_EQ(TogglePageBreak(0x101), 0x001);
  EXPECT_EQ(TogglePageBreak(0), 0x100);
  // Codes 0 and 8 both map to 192 ticks, 1 to 384 and 6 to 144.
  for (const auto& [code, ticks] : std::vector<std::pair<int, uint32_t>>{{0, 192}, {8, 192}, {1, 384}, {6, 144}}) {
    EXPECT_EQ(GetBeatTicks(code), ticks) << code;
  }
  struct KeyCase {
    std::vector<int> pitches;
    int fifths;
  };
  const std::vector<KeyCase> keys = {
      {{66, 61, 68, 64}, 3},           // F sharp, C sharp, G sharp, no D sharp
      {{70, 70, 63, 64, 71}, -2},      // B flat more often than B: two flats
      {{70, 63, 64, 71, 71, 71}, 0},   // B more often: no flats
  };
  for (const KeyCase& k : keys) {
    int counts[12] = {};
    // Builds a pitch-class histogram; for example, 66 % 12 = 6 and 61 % 12 = 1. Pitches must be
    // non-negative for the index to stay in 0..11.
    for (int p : k.pitches) ++counts[p % 12];
    // Only the first member of the returned pair, the count of fifths, is checked.
    EXPECT_EQ(AnalyzeKeyCounts(counts).first, k.fifths);
  }
}

TEST(ScoreToolCommands, KeyAnalysisAnswers) {
  ViewRig rig(ViewDocument(2, 2, 4));
  const std::string before = DumpDocument(*rig.doc);
  // Cancel must leave the dump identical and record no undo step.
  rig.prompts.QueueAnswer(Answer::kCancel);
  DispatchTool(rig, cmd::kKeyAnalysis);
  EXPECT_EQ(DumpDocument(*rig.doc), before);
  EXPECT_TRUE(rig.doc->undoStack.empty());
  // Yes records exactly one step, however many sections the document has.
  rig.prompts.QueueAnswer(Answer::kYes);
  DispatchTool(rig, cmd::kKeyAnalysis);
  EXPECT_EQ(rig.doc->undoStack.size(), 1u);  // every section: one step
  // No is not a cancel: it still records a second undo step.
  rig.prompts.QueueAnswer(Answer::kNo);
  DispatchTool(rig, cmd::kKeyAnalysis);
  EXPECT_EQ(rig.doc->undoStack.size(), 2u);
}

TEST(ScoreToolCommands, VoiceFillingAndAutoDot) {
  // FillEmptyVoice with these arguments returns 1 and adds four chords, the first two with rhythms
  // 1 and 2.
  nChordArray pairs;
  EXPECT_EQ(FillEmptyVoice(pairs, 2, 6, 8), 1);
  ASSERT_EQ(pairs.size(), 4u);
  EXPECT_EQ(pairs[0]->rhythm, 1);
  EXPECT_EQ(pairs[1]->rhythm, 2);
  nChordArray singles;
  // With 3 as the third argument, it adds two chords instead, the first with rhythm 3.
  FillEmptyVoice(singles, 2, 3, 8);
  ASSERT_EQ(singles.size(), 2u);
  EXPECT_EQ(singles[0]->rhythm, 3);
  // A second call on the now non-empty voice adds nothing and returns 0.
  EXPECT_EQ(FillEmptyVoice(singles, 2, 3, 8), 0);

  nChordArray voice;
  // Three single-note chords with delta 0, 384 and 768.
  for (uint32_t tick : {0u, 384u, 768u}) {
    auto chord = std::make_unique<nChord>(nChord::kChord, uint16_t{2});
    chord->AddNote(std::make_unique<nNotes>());
    chord->delta = tick;
    voice.push_back(std::move(chord));
  }
  // The range runs from index 0 up to, but not including, size().
  AutoDotRange(voice, 0, voice.size());
  // Only the low four bits of the fingering are checked; any higher bits are left to the command.
  EXPECT_EQ(voice[1]->notes.at(0)->fingering & 0xF, 1u);  // 384 is not a multiple of 768
  // The chord at 768 gets 0 in those bits.
  EXPECT_EQ(voice[2]->notes.at(0)->fingering & 0xF, 0u);
}

TEST(ScoreToolCommands, TranspositionSizeKeepsItsSign) {
  ViewRig rig(ViewDocument(1, 2, 4));
  // A negative transposition of -3 semitones to start from.
  Definition(rig).midi.transpose = -3;
  // Choosing a size keeps the current sign: -3 becomes -12.
  DispatchTool(rig, cmd::kTransposeOctave);  // "1 Octave"
  EXPECT_EQ(Definition(rig).midi.transpose, -12);
  // Down on a negative value gives +12, so Down is checked here only by its result on a value that
  // is already negative.
  DispatchTool(rig, cmd::kMidiTransposeDown);
  EXPECT_EQ(Definition(rig).midi.transpose, 12);
  // The octave choice stays checked after the sign flips, because the check reads only the size.
  EXPECT_EQ(Checked(rig, cmd::kTransposeOctave), true);
  DispatchTool(rig, cmd::kTransposeNone);
  // With the size at 0, Down leaves 0, since there is no sign to keep.
  DispatchTool(rig, cmd::kMidiTransposeDown);
  EXPECT_EQ(Definition(rig).midi.transpose, 0);
}

TEST(ScoreToolCommands, FlagStylesTablatureStylesAndBeams) {
  ViewRig rig(ViewDocument(1, 2, 4));
  DispatchTool(rig, cmd::kFlagStyleBaroque);
  // Baroque is stored as flag style 9.
  EXPECT_EQ(Definition(rig).tabInstrument.flagStyle, 9);
  EXPECT_EQ(Checked(rig, cmd::kFlagStyleBaroque), true);
  // "Show ornaments" is checked while they show.
  EXPECT_EQ(Checked(rig, cmd::kShowOrnaments), true);
  // The field and the check are inverted: hideOrnaments becomes 1 while the check turns off.
  DispatchTool(rig, cmd::kShowOrnaments);
  EXPECT_EQ(Definition(rig).hideOrnaments, 1);
  EXPECT_EQ(Checked(rig, cmd::kShowOrnaments), false);

  // The tablature styles are disabled until the stave is a tablature.
  EXPECT_FALSE(ToolEnabled(rig, cmd::kItalianTablature));  // tablature styles want a tablature
  DispatchTool(rig, cmd::kToggleTablature);
  ASSERT_TRUE(rig.Stave().IsTablature());
  // The style numbers do not follow the order of the ids: French is 0, Italian 1 and Modern 2.
  const std::pair<int, int32_t> styles[] = {
      {cmd::kFrenchTablature, 0}, {cmd::kModernTablature, 2}, {cmd::kItalianTablature, 1}};
  for (const auto& [id, style] : styles) {
    DispatchTool(rig, id);
    EXPECT_EQ(Definition(rig).tabInstrument.tabStyle, style) << id;
    // Works like radio buttons: after each choice only the chosen id reports checked.
    for (const auto& [other, unused] : styles) EXPECT_EQ(Checked(rig, other), other == id) << id;
  }
  // From 1 the command goes to 0, and from 0 it goes to 2, so it does not simply toggle between
  // two values.
  Definition(rig).beamMode = 1;
  DispatchTool(rig, cmd::kSetGuitarBeamMode);
  EXPECT_EQ(Definition(rig).beamMode, 0);
  DispatchTool(rig, cmd::kSetGuitarBeamMode);
  EXPECT_EQ(Definition(rig).beamMode, 2);
}

TEST(ScoreToolCommands, MarkersDynamicsBracketsAndPositions) {
  ViewRig rig(ViewDocument(1, 2, 4));
  rig.Stave().cursorColumn = 0;
  // This reference is held across every command below, which all act on the same chord at column
  // 0.
  nChord& chord = CursorChord(rig);
  DispatchTool(rig, cmd::kBeginMarker);
  // The definition records the column of the begin marker, 0 here.
  EXPECT_EQ(Definition(rig).markers[0], 0);
  // An end marker on the begin marker removes it and adds none.
  DispatchTool(rig, cmd::kEndMarker);
  EXPECT_EQ(chord.metaEvents.Find(CMetaEvent::kMarker), nullptr);
  // -1 stands for "no begin marker" in markers[0].
  EXPECT_EQ(Definition(rig).markers[0], -1);

  DispatchTool(rig, cmd::kDynamicMf);  // "mf"
  DispatchTool(rig, cmd::kDynamicPpp);  // "ppp" replaces it in place
  ASSERT_EQ(chord.metaEvents.size(), 1u);
  // The single dynamics event now holds the ppp value in cy, 64.
  EXPECT_EQ(chord.metaEvents.Find(CMetaEvent::kDynamics)->cy, 64);

  EXPECT_FALSE(ToolEnabled(rig, cmd::kLengthenBracket));  // nothing to lengthen yet
  DispatchTool(rig, cmd::kStaveLBracketLeft);                // "Stave L bracket left"
  // Seventy steps, yet the length stops at 64, so lengthening is capped.
  for (int k = 0; k < 70; ++k) DispatchTool(rig, cmd::kLengthenBracket);  // "Lengthen bracket"
  // The bracket is looked up by the raw event kind the bracket command created.
  const CMetaEvent* bracket = chord.metaEvents.Find(33);
  ASSERT_NE(bracket, nullptr);
  EXPECT_EQ(bracket->value & 0xFFFF, 64u);
  // Seventy shortenings bring the length down to 0 and no lower.
  for (int k = 0; k < 70; ++k) DispatchTool(rig, cmd::kShortenBracket);
  EXPECT_EQ(bracket->value & 0xFFFF, 0u);
  DispatchTool(rig, cmd::kDeleteBracket);
  // Deleting the bracket removes the event itself, not just its length.
  EXPECT_EQ(chord.metaEvents.Find(33), nullptr);

  chord.metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kFermata, "", 0, 0, 0));
  chord.metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kTempo, "", 0, 0, 0));
  // Only the tempo event is moved away from its stored position.
  chord.metaEvents.Find(CMetaEvent::kTempo)->location.notationCx = 33;
  // Reset gives the fermata its own default offsets and returns the tempo to a default-constructed
  // location.
  DispatchTool(rig, cmd::kResetMetaEventPosition);
  // The reference is taken after the reset, so it reads the reset values.
  const EventLocation& fermata = chord.metaEvents.Find(CMetaEvent::kFermata)->location;
  EXPECT_EQ(fermata.notationCx, -100);
  EXPECT_EQ(fermata.notationCy, -300);
  EXPECT_EQ(fermata.tablatureCx, -200);
  EXPECT_EQ(fermata.tablatureCy, -750);
  EXPECT_EQ(chord.metaEvents.Find(CMetaEvent::kTempo)->location, EventLocation());
}

TEST(ScoreToolCommands, InstrumentsAndStavesPerPage) {
  ViewRig rig(ViewDocument(2, 2, 4));
  // OK confirms the deletion prompt.
  rig.prompts.QueueAnswer(Answer::kOk);
  DispatchTool(rig, cmd::kDeleteInstrument);  // the only instrument stays, emptied
  // The definitions keep a count of 1, and the line's first voice is left with no chords.
  EXPECT_EQ(rig.Section().definitions.size(), 1u);
  EXPECT_TRUE(rig.view.ActiveLine()->firstVoice.empty());

  // With 6 systems per page, two dispatches of kSpaceOutStaves end with stavesPerPage at 5.
  rig.doc->settings.pageSettings.systemsPerPage = 6;
  DispatchTool(rig, cmd::kSpaceOutStaves);
  DispatchTool(rig, cmd::kSpaceOutStaves);
  EXPECT_EQ(rig.Section().stavesPerPage, 5);
  // kMoreStaves then takes the page setting of 15 directly.
  rig.doc->settings.pageSettings.systemsPerPage = 15;
  DispatchTool(rig, cmd::kMoreStaves);
  EXPECT_EQ(rig.Section().stavesPerPage, 15);

  // Pushes an undo entry, so an empty stack afterwards shows that kMoveSection cleared it.
  rig.doc->SaveSnapshot();
  // Answers the number prompt of the move with 2.
  rig.prompts.QueueNumber(2);
  DispatchTool(rig, cmd::kMoveSection);  // moving a section empties undo
  EXPECT_TRUE(rig.doc->undoStack.empty());
  // The active section index follows the moved section to 1, and its title shows which section it
  // is.
  EXPECT_EQ(rig.doc->GetActiveSection()->Title().text, "Section 1");
  EXPECT_EQ(rig.doc->sections.activeSection, 1);
}

// "Page formatting" answered by a script: what it opened with, then its choice.
struct PageFormatting : SectionDialogs {
  // The value returned from ReformatPage; false acts as the user's Cancel.
  bool ok = true;
  // Edits the dialog data in place, standing in for the user's choices before the dialog returns.
  std::function<void(CReformatPageDlg&)> answer;
  // The dialog is copied before `answer` runs, so this holds the values it opened with.
  CReformatPageDlg shown;
  // Counts every opening, including cancelled ones.
  int opened = 0;
  bool ReformatPage(CReformatPageDlg& d) override {
    ++opened;
    shown = d;
    if (answer) answer(d);
    return ok;
  }
};

TEST(ScoreToolCommands, PageFormattingReformatsAndPlacesHeadings) {
  ViewRig rig(ViewDocument(2, 4, 4));
  PageFormatting dialogs;
  // Installs the script for this scope only; `dialogs` is declared first, so it outlives the scope
  // object.
  ScopedSectionDialogs installed(dialogs);
  // A reference, so the values the command writes back show up here.
  CPageDlg& page = rig.doc->settings.pageSettings;
  // 30 lies outside the dialog's range, and it opens as 12.
  page.systemsPerPage = 30;
  page.cursorWidth = 100;
  // Every section gets author and comments text, so each heading has something to place.
  for (const auto& section : rig.doc->sections.items()) {
    section->Author().text = "John Dowland";
    section->Comments().text = "Lachrimae";
  }
  CSystemArray& first = *rig.doc->sections.at(0);
  CSystemArray& second = *rig.doc->sections.at(1);

  // Cancel changes nothing; the sliders open from the page settings, kept in their ranges.
  dialogs.ok = false;
  std::string before = DumpDocument(*rig.doc);
  DispatchTool(rig, cmd::kReformatAllSections);
  // 30 from the page settings opens as 12, while spacing 100 is in range and opens unchanged.
  EXPECT_EQ(dialogs.shown.stavesPerPage, 12);
  EXPECT_EQ(dialogs.shown.spacing, 100);
  // The dialog is handed the document's own page settings, not a copy.
  EXPECT_EQ(dialogs.shown.pageSettings, &page);
  EXPECT_TRUE(DumpDocument(*rig.doc) == before);
  EXPECT_TRUE(rig.doc->undoStack.empty());

  // The active section alone, one undo step; the headings by their alignments everywhere, at
  // the active section's heights.
  dialogs.ok = true;
  // Moves the first section's title; its y of 25 is what every section ends up with.
  first.Title().x = 5;
  first.Title().y = 25;
  dialogs.answer = [](CReformatPageDlg& d) {
    d.reformatStaves = true;
    d.stavesPerPage = 3;
    d.spacing = 150;
    d.titleAlignment = 2;     // Center
    d.authorAlignment = 1;    // Right
    d.commentsAlignment = 0;  // Left
  };
  // kResetTitlesPosition opens the same dialog as kReformatAllSections.
  DispatchTool(rig, cmd::kResetTitlesPosition);
  // The dialog's staves per page and spacing are written back into the page settings.
  EXPECT_EQ(page.systemsPerPage, 3u);
  EXPECT_EQ(page.cursorWidth, 150u);
  // Without reformatAllSections, only the active section takes 3; the second keeps 4.
  EXPECT_EQ(first.stavesPerPage, 3);
  EXPECT_EQ(second.stavesPerPage, 4);
  EXPECT_EQ(rig.doc->undoStack.size(), 1u);
  // The alignments order the headings left to right as comments, title, author, in both sections,
  // at the heights the active section set.
  for (const CSystemArray* section : {&first, &second}) {
    EXPECT_LT(section->Comments().x, section->Title().x);
    EXPECT_LT(section->Title().x, section->Author().x);
    EXPECT_EQ(section->Title().y, 25);
    EXPECT_EQ(section->Author().y, first.Author().y);
  }
  EXPECT_NE(first.Author().y, 0);
  EXPECT_TRUE(rig.doc->IsModified());

  // Every section: each takes the staves per page, one undo step giving back the whole
  // document. Headings moved to the left.
  dialogs.answer = [](CReformatPageDlg& d) {
    d.reformatStaves = true;
    d.reformatAllSections = true;
    d.stavesPerPage = 5;
    d.titleAlignment = d.authorAlignment = d.commentsAlignment = 0;
  };
  DispatchTool(rig, cmd::kReformatAllSections);
  EXPECT_EQ(first.stavesPerPage, 5);
  EXPECT_EQ(second.stavesPerPage, 5);
  EXPECT_EQ(rig.doc->undoStack.size(), 2u);
  // With every alignment at 0, title and author share the same x.
  EXPECT_EQ(second.Title().x, second.Author().x);
  // One count for each of the three dispatches, including the cancelled first one.
  EXPECT_EQ(dialogs.opened, 3);
}

TEST(ScoreToolCommands, CopiedSystemOutlivesItsSystem) {
  ViewRig rig(ViewDocument(1, 3, 4));
  // The first system's first voice is taken before the commands run, to compare with what is
  // pasted.
  const nChordArray first = rig.Section().System(0)->Line(0)->firstVoice;
  DispatchTool(rig, cmd::kCopySystem);
  // The copied system is deleted, so the paste must not depend on the system it was copied from.
  DispatchTool(rig, cmd::kDeleteSystem);  // "Delete system"
  const size_t systems = rig.Section().systems.size();
  ASSERT_TRUE(DispatchTool(rig, cmd::kPasteSystem));
  ASSERT_EQ(rig.Section().systems.size(), systems + 1);
  // The paste appends, so the pasted system is the last one.
  EXPECT_EQ(rig.Section().systems.back()->Line(0)->firstVoice, first);
}

TEST(ScoreToolCommands, DeprecatedAndEmptyCommands) {
  ViewRig rig(ViewDocument(1, 2, 4));
  // Reports one message through the prompts instead of acting.
  DispatchTool(rig, cmd::kVoiceSplitLocation);
  ASSERT_EQ(rig.prompts.messages.size(), 1u);
  EXPECT_EQ(rig.prompts.messages[0], "Deprecated function");
  const std::string before = DumpDocument(*rig.doc);
  // Each of these reports the command as handled and leaves the document unchanged.
  for (const int id :
       {cmd::kFloatInstrumentOptions, cmd::kViewSlurBar, cmd::kFloatBarsLast, cmd::kSelectToolbarElements})
    EXPECT_TRUE(DispatchTool(rig, id)) << id;
  EXPECT_EQ(DumpDocument(*rig.doc), before);
}

// The editing ids that the keyboard console and the ribbon send act as their keys do.
TEST(ScoreToolCommands, EditingIdsActAsTheirKeys) {
  ViewRig rig(ViewDocument(1, 2, 4));
  // A reference, so the cursor moves made by the commands can be read through it.
  CClef& stave = rig.Stave();
  nChordArray& voice = rig.view.ActiveLine()->firstVoice;
  stave.cursorColumn = 0;
  DispatchTool(rig, cmd::kCursorStepRight);  // "Cursor step right"
  EXPECT_EQ(stave.cursorColumn, 1);
  DispatchTool(rig, cmd::kCursorStepBack);  // "Cursor step back"
  EXPECT_EQ(stave.cursorColumn, 0);
  DispatchTool(rig, cmd::kEndOfPiece);  // "End of piece"
  // End of piece puts the cursor at the column count that CursorColumns reports for the frame.
  EXPECT_EQ(stave.cursorColumn, stave.CursorColumns(rig.Frame()));

  // Longer and shorter note values; the shorter one steps on when the cursor auto-advances.
  view::ScoreViewState& state = rig.view.State();
  state.noteValue = 3;
  state.autoAdvance = false;
  stave.cursorColumn = 0;
  // Increase lowers the stored number, from 3 to 2; decrease raises it again.
  DispatchTool(rig, cmd::kIncreaseFlagValue);
  EXPECT_EQ(state.noteValue, 2);
  DispatchTool(rig, cmd::kDecreaseFlagValue);
  EXPECT_EQ(state.noteValue, 3);
  // Without auto-advance the cursor stays put.
  EXPECT_EQ(stave.cursorColumn, 0);
  state.autoAdvance = true;
  DispatchTool(rig, cmd::kDecreaseFlagValue);
  // With auto-advance, decreasing the value also steps the cursor one column.
  EXPECT_EQ(stave.cursorColumn, 1);
  state.noteValue = 0;
  // 0 is the lower bound, so increase leaves it at 0.
  DispatchTool(rig, cmd::kIncreaseFlagValue);
  EXPECT_EQ(state.noteValue, 0);
  state.noteValue = 7;
  state.autoAdvance = false;
  // 7 is the upper bound, so decrease leaves it at 7; auto-advance is off, so the cursor is not
  // checked here.
  DispatchTool(rig, cmd::kDecreaseFlagValue);
  EXPECT_EQ(state.noteValue, 7);

  // "Insert dynamic space" and "Delete chord" at the cursor; "Format system" is one undo step.
  stave.cursorColumn = 1;
  // Kept to show that the insertion pushes this chord along and the deletion brings it back to
  // index 1.
  const nChord* second = voice.at(1);
  DispatchTool(rig, cmd::kInsertDynamicSpace);
  ASSERT_NE(voice.at(1), second);
  // The inserted entry at index 1 holds no notes.
  EXPECT_TRUE(voice.at(1)->notes.empty());
  // The cursor is set back to 1 so the deletion removes the inserted entry.
  stave.cursorColumn = 1;
  DispatchTool(rig, cmd::kDeleteChord);
  EXPECT_EQ(voice.at(1), second);
  // Clearing the undo stack and the modified flag isolates what kFormatSystem itself records.
  rig.doc->undoStack.clear();
  rig.doc->SetModifiedFlag(false);
  DispatchTool(rig, cmd::kFormatSystem);
  EXPECT_EQ(rig.doc->undoStack.size(), 1u);
  EXPECT_TRUE(rig.doc->IsModified());

  // Without a line they are disabled.
  ViewRig empty(std::make_unique<CBriotabDoc>());
  // A document with no sections gives the view no line, and each of these ids reports disabled.
  for (const int id : {cmd::kEndOfPiece, cmd::kFormatSystem, cmd::kDeleteChord, cmd::kInsertDynamicSpace,
                       cmd::kCursorStepRight, cmd::kCursorStepBack, cmd::kIncreaseFlagValue, cmd::kDecreaseFlagValue})
    EXPECT_FALSE(ToolEnabled(empty, id)) << id;
}

// The section's system commands that end by updating the views mark the document modified,
// and one Undo gives the section back.
TEST(ScoreToolCommands, SystemCommandsMarkTheDocumentModified) {
  for (const int id : {cmd::kAddNewPage, cmd::kInsertSystemAfter, cmd::kInsertSystemBefore, cmd::kDeleteSystem,
                       cmd::kResetBarsPerStave}) {
    ViewRig rig(ViewDocument(1, 3, 4));
    // Emptying system 1's first line before settling makes the empty line part of the starting
    // state.
    rig.Section().System(1)->Line(0)->firstVoice.DeleteChords();
    SettleAsStored(rig);
    // kResetBarsPerStave asks for a number; 2 is queued before the dispatch.
    if (id == cmd::kResetBarsPerStave) rig.prompts.QueueNumber(2);
    ExpectOneUndoStep(rig, id);
  }
}

TEST(ScoreToolCommands, HyperlinkTargets) {
  // Link targets are resolved against this folder, so a relative path that climbs out of it is
  // refused.
  const std::string folder = ::testing::TempDir();
  struct Case {
    std::string text;
    bool opens;
  };
  // Text before "|" is the target, and without "|" the whole text is the target; an empty target,
  // a script scheme or a path leaving the folder gives no target.
  const Case cases[] = {{"https://example.org|Example", true},
                        {"https://example.org", true},  // no "|": the whole text
                        {"mailto:a@b.c|mail", true},
                        {"javascript:alert(1)|x", false},
                        {"../outside.pdf|x", false},
                        {"|empty", false}};
  for (const Case& c : cases) {
    CMetaEvent link(CMetaEvent::kHyperlink, c.text, 0, 0, 0);
    // Only whether a target exists is checked, not what it is.
    EXPECT_EQ(view::HyperlinkTarget(link, folder).has_value(), c.opens) << c.text;
  }
}

}  // namespace
}  // namespace vornel
