// Note entry by keys and the editing commands of the score view, driven headless.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "ViewFixtures.h"
#include "document/DocumentDump.h"
#include "layout/dialogs/ChordDialogs.h"
#include "model/events/CMetaEvent.h"
#include "model/instrument/CTabInstrument.h"
#include "model/voice/EntryForms.h"
#include "model/events/MetaEventEditor.h"
#include "model/voice/TabChordHelpers.h"
#include "model/voice/nNotes.h"
#include "model/score/StaveBreakPlaces.h"
#include "platform/commands/CommandCatalogue.h"
#include "platform/draw/Ink.h"
#include "platform/draw/RecordingDevice.h"
#include "platform/draw/TextFaces.h"
#include "support/Bytes.h"
#include "view/charts/ChordChartDlg.h"
#include "view/draw/DrawContext.h"
#include "view/draw/FontChooser.h"
#include "view/draw/PageDrawSettings.h"
#include "view/entry/ChordClipboard.h"
#include "view/entry/KeyScript.h"
#include "view/entry/NoteEntry.h"
#include "view/render/pages/SystemDrawing.h"

namespace vornel::testing {
namespace {

// The first voice of a system's line, one event a line: status, rhythm, and each note's
// pitch/string/interval.
std::string VoiceText(const CBriotabDoc& doc, size_t system = 0) {
  std::ostringstream out;
  const nChordArray& voice = doc.GetActiveSection()->System(system)->Line(0)->firstVoice;
  for (size_t i = 0; i < voice.size(); ++i) {
    const nChord* e = voice.at(i);
    if (e == nullptr) {
      out << "null\n";
      continue;
    }
    out << "status " << e->status << " rhythm " << (e->rhythm & 0xFF);
    for (const auto& n : e->notes) out << " " << int(n->pitch) << "/" << int(n->string) << "/" << int(n->interval);
    out << "\n";
  }
  return out.str();
}

struct EntryRig : ViewRig {
  explicit EntryRig(bool staff) : ViewRig(testing::EmptyDocument(staff)) { view.OnSetFocus(); }
  void Run(const std::string& script) { ASSERT_TRUE(view::ReplayKeyScript(view, script)); }
  CInstrument& Line() { return *view.ActiveLine(); }
  nChordArray& Voice() { return Line().firstVoice; }
  view::CommandState State(int id) { return view.Commands().State(id); }
  bool Run(int id, std::optional<long> value = std::nullopt) {
    return view.Commands().Execute(view::CommandEvent{id, value, {}});
  }
};

TEST(NoteEntryTest, TypingOnAFrenchLuteTablature) {
  EntryRig rig(false);
  // Letters on the first course, fingerings by digits, Space over a chord, "<" and ">" for the
  // value, Tab to the next bar (none: the next system).
  rig.Run(
      "char a\n"
      "char c\n"
      "key Down\n"
      "char d\n"
      "key Left\n"
      "char 3\n"
      "char <\n"
      "char e\n"
      "char >\n"
      "char >\n"
      "char f\n"
      "key Tab\n"
      "char h\n");
  // Typed past the last chord, the chords make bars of the meter: the quaver after the full
  // bar opens the next.
  EXPECT_EQ(VoiceText(*rig.doc, 0),
            "status 8 rhythm 3 67/0/39\n"
            "status 8 rhythm 3 69/0/40\n"
            "status 8 rhythm 2 66/1/38\n"
            "status 1 rhythm 0\n"
            "status 0 rhythm 4 67/1/39\n");
  EXPECT_EQ(VoiceText(*rig.doc, 1), "status 8 rhythm 4 50/5/29\n");
  EXPECT_EQ(rig.doc->GetActiveSection()->activeSystem, 1);
}

// Where a course's letters stand is worked out in one place: the letters on the page, the caret
// on their row and a click on them agree, with letters on the lines and between them. A click
// anywhere on a typed letter puts the cursor on its course and column (its upper half is not
// the course above, its left half not the column before), and the caret then stands at the
// letter's middle.
TEST(NoteEntryTest, PageCaretAndClicksAgreeWhereLettersStand) {
  struct LetterInk : InkObserver {
    std::vector<std::pair<char, Rect>> letters;
    void OnInk(const InkItem& item) override {
      if (item.source != InkSource::kTabLetter || item.text.size() != 1) return;
      letters.emplace_back(item.text[0], Rect{static_cast<int32_t>(std::ceil(item.left)),
                                              static_cast<int32_t>(std::ceil(item.top)),
                                              static_cast<int32_t>(std::floor(item.right)),
                                              static_cast<int32_t>(std::floor(item.bottom))});
    }
  };
  for (const bool betweenLines : {false, true}) {
    SCOPED_TRACE(betweenLines ? "letters between the lines" : "letters on the lines");
    EntryRig rig(false);
    rig.Stave().tabInstrument->betweenLines = betweenLines ? 1 : 0;
    // "a" on the first course in the first column, "b" on the second in the second ...
    rig.Run("char a\nkey Down\nchar b\nkey Down\nchar c\nkey Down\nchar d\nkey Down\nchar e\n");
    // The columns of the five chords (a bar line stands before the fifth).
    std::vector<int32_t> columns;
    for (size_t i = 0; i < rig.Voice().size(); ++i) {
      if (rig.Voice().at(i)->IsChord()) columns.push_back(static_cast<int32_t>(i));
    }
    ASSERT_EQ(columns.size(), 5u);
    RecordingDevice dc(96, false, PangoTextEngine::Shared());
    dc.SetExtent(rig.window.client);
    LetterInk ink;
    dc.SetInkObserver(&ink);
    rig.view.OnPrepareDC(dc);
    rig.view.OnDraw(dc);
    const int32_t s = rig.Frame().lineSpacing;
    ASSERT_GT(s, 8);
    ASSERT_EQ(ink.letters.size(), 5u);
    for (const auto& [letter, box] : ink.letters) {
      ASSERT_GE(letter, 'a');
      ASSERT_LE(letter, 'e');
      const int course = letter - 'a';
      const Point middle = box.CenterPoint();
      const Point points[] = {middle,
                              {box.left, box.top},
                              {box.right, box.top},
                              {box.left, box.bottom},
                              {box.right, box.bottom}};
      for (const Point& at : points) {
        rig.Stave().cursorRow = 5 - course;
        rig.Stave().cursorColumn = 9;
        rig.view.OnLButtonDown({at, view::kLeftButton, 0});
        rig.view.OnLButtonUp({at, view::kLeftButton, 0});
        EXPECT_EQ(rig.Stave().cursorRow, course) << letter << " at " << at.x - middle.x << "," << at.y - middle.y;
        EXPECT_EQ(rig.Stave().cursorColumn, columns[static_cast<size_t>(course)])
            << letter << " at " << at.x - middle.x << "," << at.y - middle.y;
        // The caret stands beside the letter, its middle within a quarter of a line of the
        // letter's.
        const Rect caret = rig.view.CaretRect();
        EXPECT_LE(std::abs(caret.CenterPoint().y - middle.y), s / 4) << letter;
        EXPECT_LE(caret.top, box.top + 1) << letter;
        EXPECT_GE(caret.bottom, box.bottom - 1) << letter;
      }
    }
  }
}

TEST(NoteEntryTest, TypingOnAGClefStaff) {
  EntryRig rig(true);
  rig.Stave().cursorRow = 4;  // the top line's next space down: D
  rig.Run(
      "char r\n"      // a quarter on the cursor's step
      "key Up\n"
      "char s\n"      // a sharp one step up
      "char t\n"      // an eighth: value row, then the step
      "key Down\n"
      "key Down\n"
      "char b\n"      // a flat two steps down
      "char p\n"      // a rest
      "key Enter\n"
      "char w\n");
  EXPECT_EQ(VoiceText(*rig.doc, 0),
            "status 8 rhythm 3 71/0/41\n"
            "status 8 rhythm 3 73/0/42\n"
            "status 0 rhythm 4 72/0/42\n"
            "status 8 rhythm 4 68/0/40\n"
            "status 4 rhythm 4\n");
  // The next system goes on with the bar the first leaves a quaver short: the semibreve fills
  // it and is held on over the bar line in a dotted minim and a quaver.
  EXPECT_EQ(VoiceText(*rig.doc, 1),
            "status 8 rhythm 4 67/0/39\n"
            "status 1 rhythm 0\n"
            "status 0 rhythm 10 67/0/39\n"
            "status 0 rhythm 4 67/0/39\n");
}

TEST(NoteEntryTest, UndoGivesBackEveryKeystroke) {
  EntryRig rig(false);
  const std::string before = DumpDocument(*rig.doc);
  rig.Run("char a\nchar b\nchar c\nkey Ctrl+3\n");
  ASSERT_NE(DumpDocument(*rig.doc), before);
  // Each step named after its key, the newest first.
  EXPECT_EQ(rig.doc->UndoNames(), (std::vector<std::string>{"Type fret 13", "Type c", "Type b", "Type a"}));
  for (int i = 0; i < 4; ++i) rig.doc->OnEditUndo();
  EXPECT_EQ(FirstDifference(DumpDocument(*rig.doc), before), "");
  // Back where it started: not modified.
  EXPECT_FALSE(rig.doc->IsModified());
}

// With proportional spacing in force a typed character only takes it out of force, as an edit
// of its own: marked, named and undone like any other, the character typing nothing.
TEST(NoteEntryTest, ATypedCharacterSwitchesProportionalSpacingOffAsAnEdit) {
  EntryRig rig(false);
  rig.doc->settings.pageSettings.proportionalSpacing = 2;
  rig.doc->SetModifiedFlag(false);
  const std::string before = DumpDocument(*rig.doc);
  rig.Run("char a\n");
  EXPECT_EQ(rig.doc->settings.pageSettings.proportionalSpacing, 0);
  EXPECT_EQ(VoiceText(*rig.doc, 0), "");
  EXPECT_TRUE(rig.doc->IsModified());
  EXPECT_EQ(rig.doc->UndoNames(), std::vector<std::string>{"Proportional spacing off"});
  rig.doc->OnEditUndo();
  EXPECT_EQ(FirstDifference(DumpDocument(*rig.doc), before), "");
  EXPECT_FALSE(rig.doc->IsModified());
  rig.doc->OnEditRedo();
  EXPECT_EQ(rig.doc->settings.pageSettings.proportionalSpacing, 0);
  // Out of force, the next character types.
  rig.Run("char a\n");
  EXPECT_NE(VoiceText(*rig.doc, 0), "");
}

// Keys reach the view as the window hands them over: the key goes down and, when the view does
// not take it, types its character; a key the view takes, or one held with Ctrl, types none.
TEST(NoteEntryTest, AKeyTypesItsCharacterUnlessTheViewTakesIt) {
  struct Case {
    std::string keys;
    std::string typed;  // the characters that make the same document
  };
  const Case cases[] = {
      {"key A\nkey C\nkey Shift+Backslash\nkey D\n", "char a\nchar c\nchar |\nchar d\n"},
      {"key Down\nkey 3\nkey F\n", "key Down\nchar 3\nchar f\n"},
      {"key Ctrl+A\nkey Numpad3\nkey Add\nkey Subtract\n", ""},
  };
  for (const Case& c : cases) {
    EntryRig keys(false);
    EntryRig typed(false);
    keys.Run(c.keys);
    typed.Run(c.typed);
    EXPECT_EQ(VoiceText(*keys.doc), VoiceText(*typed.doc)) << c.keys;
    EXPECT_EQ(c.typed.empty(), keys.Voice().size() == 0) << c.keys;
  }
  // Without a line a typed key beeps once.
  EntryRig rig(false);
  rig.doc->GetActiveSection()->DeleteAllSystems();
  rig.Run("key A\nkey Shift\n");
  EXPECT_EQ(rig.prompts.beeps.size(), 1u);
}

TEST(NoteEntryTest, FretLettersAndDigitsByTablatureStyle) {
  // 'j' counts as 'i'; digit styles type the digit's own fret; letter styles take the digit as
  // a letter 'k'.. and on the French style 0-5 are fingerings.
  struct Case {
    int32_t style;
    const char* script;
    int pitch;  // of the note on course 0; -1 none
  } cases[] = {
      {CTabInstrument::kFrench, "char i\n", 67 + 8},
      {CTabInstrument::kFrench, "char j\n", 67 + 8},
      {CTabInstrument::kFrench, "char k\n", 67 + 9},
      {CTabInstrument::kFrench, "char 3\n", -1},
      {CTabInstrument::kItalian, "char 3\n", 67 + 3},
      {CTabInstrument::kMixedFrench, "char 3\n", 67 + 12},
      {CTabInstrument::kItalian, "key Ctrl+3\n", 67 + 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EntryRig rig(false);
    rig.Line().definition->tabInstrument.tabStyle = c.style;
    rig.view.State().autoAdvance = false;
    rig.Run(c.script);
    nChord* chord = rig.Voice().empty() ? nullptr : rig.Voice().at(0);
    const nNotes* note = chord != nullptr ? chord->notes.NoteOnCourse(0) : nullptr;
    EXPECT_EQ(note != nullptr ? note->pitch : -1, c.pitch);
  }
}

TEST(NoteEntryTest, SpanishStyleRowZeroIsTheLastCourse) {
  EntryRig rig(false);
  rig.Line().definition->tabInstrument.tabStyle = CTabInstrument::kSpanish;
  rig.Stave().cursorRow = 0;
  EXPECT_EQ(rig.Line().RowToString(0), rig.Line().definition->tabInstrument.tuning.lines - 1);
  rig.Run("char a\n");
  ASSERT_EQ(rig.Voice().size(), 1u);
  EXPECT_NE(rig.Voice().at(0)->notes.NoteOnCourse(static_cast<uint8_t>(rig.Line().RowToString(0))), nullptr);
}

TEST(NoteEntryTest, TypingOnBarLinesAndBeforeTheStart) {
  EntryRig rig(false);
  rig.view.State().autoAdvance = false;
  // A plain bar line: the entry goes to the element after it, which was a plain bar line too
  // and becomes a chord.
  rig.Voice().push_back(std::make_unique<nChord>(nChord::kBarLine));
  rig.Voice().push_back(std::make_unique<nChord>(nChord::kBarLine));
  const nChord* second = rig.Voice().at(1);
  rig.Stave().cursorColumn = 0;
  rig.Run("char c\n");
  // The bars are cut by the meter after it: the stray bar line before it goes.
  EXPECT_EQ(rig.Line().GetCursorChord(), second);
  EXPECT_TRUE(second->IsChord());
  EXPECT_EQ(second->notes.size(), 1u);
  // A cursor before the start enters at the start, without an exception.
  rig.Stave().cursorColumn = -1;
  EXPECT_EQ(rig.Line().GetCursorChord(), nullptr);
  rig.Run("char a\n");
  EXPECT_GE(rig.Stave().cursorColumn, 0);
  EXPECT_TRUE(rig.prompts.messages.empty());
}

// With no line to type on a character and an entry key beep and change nothing.
TEST(NoteEntryTest, TypingWithoutALineBeeps) {
  EntryRig rig(false);
  rig.doc->GetActiveSection()->DeleteAllSystems();
  const std::string before = DumpDocument(*rig.doc);
  rig.Run("char a\nchar 3\n");
  EXPECT_EQ(rig.prompts.beeps.size(), 2u);
  EXPECT_EQ(DumpDocument(*rig.doc), before);
}

TEST(NoteEntryTest, PitchesOfTheSpecialEventsAreRefused) {
  EntryRig rig(false);
  rig.Voice().push_back(std::make_unique<nChord>(static_cast<uint16_t>((nChord::kStaticSpace << 4) | nChord::kSpecialEvent)));
  rig.Stave().cursorColumn = 0;
  EXPECT_EQ(rig.Line().InputPitch(60, 3), nullptr);
  EXPECT_TRUE(rig.Voice().at(0)->notes.empty());
}

TEST(NoteEntryTest, SplittingQuarters) {
  struct Case {
    uint16_t rhythm;
    uint16_t first;
    uint16_t second;
  } cases[] = {{3 | 8, 3, 4}, {3, 4, 4}};
  for (const Case& c : cases) {
    EntryRig rig(false);
    rig.Voice().push_back(std::make_unique<nChord>(nChord::kChord, c.rhythm));
    rig.Stave().cursorColumn = 0;
    ASSERT_EQ(rig.Line().SplitCursorChord(true), 1);
    ASSERT_EQ(rig.Voice().size(), 2u);
    EXPECT_EQ(rig.Voice().at(0)->rhythm, c.first);
    EXPECT_EQ(rig.Voice().at(1)->rhythm, c.second);
  }
}

// One chord, one bar line and nothing at the cursor: the three places every command meets.
enum class Place { kChord, kBarLine, kEmpty };

void Prepare(EntryRig& rig, Place place) {
  if (place == Place::kEmpty) return;
  auto e = std::make_unique<nChord>(place == Place::kChord ? nChord::kChord : nChord::kBarLine, uint16_t{3});
  if (place == Place::kChord) {
    auto n = std::make_unique<nNotes>();
    n->pitch = 67;
    n->interval = 39;
    e->notes.push_back(std::move(n));
    e->metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kAlfabeto, "", 0, 0, 0));
  }
  // A bar line closes a bar of a whole note.
  if (place == Place::kBarLine) rig.Voice().push_back(std::make_unique<nChord>(nChord::kChord, uint16_t{1}));
  rig.Voice().push_back(std::move(e));
  rig.Stave().cursorColumn = place == Place::kBarLine ? 1 : 0;
  rig.Stave().cursorRow = 0;
}

// Forms that answer every question and form with a cancel.
class CancellingPrompts : public ConsolePrompts {
 public:
  void ShowMessage(std::string_view, MessageKind, std::string_view) override {}
  Answer Ask(std::string_view, Buttons, MessageKind, std::string_view) override { return Answer::kCancel; }
  void Beep(BeepKind) override {}
  std::optional<long> PromptNumber(std::string_view, std::string_view, long, long, long) override { return 3; }
};

// The editors of meta-events and chords and the font dialog, each cancelled.
struct CancellingEditors : MetaEventEditor, ChordDialogs, FontChooser {
  std::optional<FontChoice> Choose(const FontChoice&, bool) override { return std::nullopt; }
  bool RunEditor(CMetaEvent&, int) override { return false; }
  bool EditChordProperties(CChordProperties&) override { return false; }
  bool EditGraceNotes(CGraceNotesDlg&) override { return false; }
  bool SwapOrnament(CSwapOrnamentDlg&) override { return false; }
};

TEST(NoteEntryTest, EveryCommandDispatchesAndOneUndoGivesBackTheSection) {
  const std::vector<std::pair<int, int>> ranges = {
      {cmd::kDot, cmd::kDot},
      {cmd::kBreve, cmd::kBarNumberValue},
      {cmd::kDeleteSlur, cmd::kMelodyNote},
      {cmd::kOpenString, cmd::kSecondFretOnBourdon},
      {cmd::kHalveFlags, cmd::kDoubleFlags},
      {cmd::kDeleteRests, cmd::kDeleteRests},
      {cmd::kRest, cmd::kRest},
      {cmd::kInsertStaticSpace, cmd::kInsertStaticSpace},
      {cmd::kRaiseNoteByAHalfStep, cmd::kFormatFlagBeams},
      {cmd::kPedal1, cmd::kDeletePedals},
      {cmd::kInsertClef, cmd::kInsertClef},
      {cmd::kMoveNotesUp, cmd::kTransposeSelectionHalfSteps},
      {cmd::kInsertTimeSignature, cmd::kSpecialEvent},
      {cmd::kCloneSelection, cmd::kTransformSelection},
      {cmd::kTransposeSelectionIntervals, cmd::kTransposeSelectionIntervals},
      {cmd::kAlfabeto, cmd::kToggleNoteBeamSlope},
      {cmd::kFermata, cmd::kInputChart},
      {cmd::kDynamicsEvent, cmd::kCrescendo},
      {cmd::kInsertKeySignature, cmd::kInsertKeySignature},
      {cmd::kMidiTranspose, cmd::kVibratoController},
      {cmd::kApplyFlagKind, cmd::kFlagKindsLast},
      {cmd::kAddRhythmPattern, cmd::kAddRhythmPattern},
      {cmd::kCopy, cmd::kPaste}};
  for (const Place place : {Place::kChord, Place::kBarLine, Place::kEmpty}) {
    for (const auto& [first, last] : ranges) {
      for (int id = first; id <= last; ++id) {
        SCOPED_TRACE("command " + std::to_string(id) + " place " + std::to_string(static_cast<int>(place)));
        EntryRig rig(false);
        CancellingPrompts cancel;
        ScopedPrompts scoped(cancel);
        CancellingEditors editors;
        ScopedMetaEventEditor scopedEditor(editors);
        ScopedChordDialogs scopedChordDialogs(editors);
        ScopedFontChooser scopedFonts(editors);
        Prepare(rig, place);
        const view::CommandState state = rig.State(id);
        // Rules that hold at each place.
        if (id >= cmd::kStrumUp && id <= cmd::kBracketChord && id != cmd::kAddAChordEffect &&
            id != cmd::kConfigureChordCharts && id != cmd::kChordEffect4 && id != cmd::kInsertAlfabeto) {
          EXPECT_EQ(state.enabled, place == Place::kChord);
        }
        if (id == cmd::kBarNumberValue) {
          EXPECT_EQ(state.enabled, place == Place::kBarLine);
        }
        if (id >= cmd::kOpenString && id < cmd::kFloatingOrnament) {
          EXPECT_EQ(state.enabled, place == Place::kChord);
        }
        if (id == cmd::kCut) {
          EXPECT_FALSE(state.enabled);  // no selection: narrower than 11 units
        }
        if (!state.enabled) continue;
        const std::string before = DumpDocument(*rig.doc);
        const size_t snapshots = rig.doc->undoStack.size();
        rig.Run(id, 64);
        if (DumpDocument(*rig.doc) == before) continue;
        EXPECT_GT(rig.doc->undoStack.size(), snapshots);
        EXPECT_TRUE(rig.doc->IsModified());
        rig.doc->OnEditUndo();
        // A rest takes two snapshots: the second Undo changes nothing.
        if (id == cmd::kRest) rig.doc->OnEditUndo();
        EXPECT_EQ(FirstDifference(DumpDocument(*rig.doc), before), "");
      }
    }
  }
}

TEST(NoteEntryTest, ChordAttributeToggles) {
  struct Case {
    std::vector<int> ids;
    uint16_t status;
    uint16_t dy;
  } cases[] = {
      {{cmd::kStrumUp, cmd::kStrumUp}, 0, 0},
      {{cmd::kStrumUp, cmd::kStrumDown}, 0, 7},
      {{cmd::kToggleGhostChord, cmd::kHideChord}, 0x100, 0},  // hidden replaces ghost: one field
      {{cmd::kToggleSmallerFontSize, cmd::kToggleSmallerFontSize}, 0x50, 0},
      {{cmd::kToggleSmallerFontSize, cmd::kToggleBiggerFontSize}, 0, 0},  // bigger on the smaller size: the normal size
  };
  for (const Case& c : cases) {
    EntryRig rig(false);
    Prepare(rig, Place::kChord);
    for (const int id : c.ids) rig.Run(id);
    // Bar cutting keeps its own marks in bits 2-3 of a chord.
    EXPECT_EQ(rig.Voice().at(0)->status & ~0x0C, c.status);
    EXPECT_EQ(rig.Voice().at(0)->dy, c.dy);
  }
}

TEST(NoteEntryTest, ForceGroupTieOnAQuarterBeeps) {
  EntryRig rig(false);
  Prepare(rig, Place::kChord);
  rig.Run(cmd::kForceGroupTie);
  EXPECT_EQ(rig.Voice().at(0)->status & 0x70, 0);
  EXPECT_FALSE(rig.prompts.beeps.empty());
}

// Force group tie takes the chord's beam group from its voice as the last edit left it, whether
// or not the voice was drawn since: once the first of four eighths is muted, the second starts
// a group, and the command ties that group rather than beep.
TEST(NoteEntryTest, ForceGroupTieReadsTheGroupsOfTheEditedVoice) {
  for (const bool drawn : {false, true}) {
    SCOPED_TRACE(drawn ? "drawn before the command" : "no drawing since the edit");
    ScriptedPrompts prompts;
    auto doc = EmptyDocument(false);
    CSystemArray& section = *doc->GetActiveSection();
    CInstrument& line = *doc->GetActiveInstrument();
    for (int i = 0; i < 4; ++i) {
      auto chord = std::make_unique<nChord>(nChord::kChord, uint16_t{4});
      auto note = std::make_unique<nNotes>();
      note->pitch = static_cast<uint8_t>(67 + i);
      chord->notes.push_back(std::move(note));
      line.firstVoice.push_back(std::move(chord));
    }
    line.firstVoice.RebarVoice(section.numerator, section.denominator, nChordArray::kFromBarStart);
    ASSERT_EQ(line.firstVoice.at(1)->beamIndex, 1);
    CClef& stave = *line.GetCurrentStave();
    stave.cursorColumn = 0;
    doc->OnChordAttributeCommand(cmd::kMuteChord);
    if (drawn) {
      DrawingStaveRenderer renderer;
      const ScopedStaveRenderer installed(renderer);
      const PageDrawSettings settings;
      RecordingDevice dc(96, true);
      const DrawContext context(dc, settings);
      CPageDlg page;
      PrepareSystemVoices(*section.System(0), section);
      DrawSystem(*section.System(0), dc, page, 0, 100, 100, 700, 1000);
    }
    stave.cursorColumn = 1;
    doc->OnChordAttributeCommand(cmd::kForceGroupTie);
    EXPECT_EQ(line.firstVoice.at(1)->status & 0x70, 0x30);
    EXPECT_TRUE(prompts.beeps.empty());
  }
}

TEST(NoteEntryTest, SlurWordsOfTheNoteCommands) {
  struct Case {
    std::vector<int> ids;
    uint32_t start;
    uint32_t slur;
  } cases[] = {
      {{cmd::kHammer}, 0, 0x240},           // Hammer on a bare word
      {{cmd::kHammer}, 0x200, 0},           // Hammer again clears the type
      {{cmd::kIncreaseSlurHorizontalStep}, 7, 7},               // the step stops at 7
      {{cmd::kDecreaseSlurHorizontalStep}, 0, 0},               // and at 0
      {{cmd::kToggleStraightCurvedLineStyle}, 0x300, 0},           // straight/curved clears a slide
      {{cmd::kTieNote}, 0, 0x800},
      {{cmd::kTieNote}, 0x800, 0},
  };
  for (const Case& c : cases) {
    EntryRig rig(false);
    Prepare(rig, Place::kChord);
    nNotes* note = rig.Voice().at(0)->notes.at(0);
    note->string = 0;
    note->slur = c.start;
    for (const int id : c.ids) rig.Run(id);
    EXPECT_EQ(note->slur & ~0x40u, c.slur & ~0x40u) << c.ids.front();
  }
}

TEST(NoteEntryTest, DurationAndPitchLimits) {
  EntryRig rig(false);
  Prepare(rig, Place::kChord);
  nChord& chord = *rig.Voice().at(0);
  nNotes* note = chord.notes.at(0);
  note->string = 0;
  chord.rhythm = 7;
  rig.Run(cmd::kDecreaseNoteDuration);  // 7 - (-1) = 8: the offset is reset
  EXPECT_EQ(note->flags & 0x0B, 0);
  note->pitch = 127;
  rig.Run(cmd::kRaiseNoteByAHalfStep);  // stops at 127 with a beep
  EXPECT_EQ(note->pitch, 127);
  EXPECT_FALSE(rig.prompts.beeps.empty());
}

TEST(NoteEntryTest, BourdonFretToggles) {
  EntryRig rig(false);
  view::NoteEntry& entry = rig.view.Entry();
  rig.Run(cmd::kFirstFretOnBourdon);
  rig.Run(cmd::kFirstFretOnBourdon);
  EXPECT_EQ(entry.bourdonFret, 0);
  rig.Run(cmd::kFirstFretOnBourdon);
  rig.Run(cmd::kSecondFretOnBourdon);
  EXPECT_EQ(entry.bourdonFret, 0);
}

TEST(NoteEntryTest, RaiseAlfabetoPosition) {
  EntryRig rig(false);
  Prepare(rig, Place::kChord);
  rig.Voice().at(0)->al = 0x25;
  rig.prompts.QueueNumber(3);
  rig.Run(cmd::kRaiseAlfabetoPosition);
  EXPECT_EQ(rig.Voice().at(0)->al, 0x30);
}

// The chord palette names its letter with the insert command; a letter the chart lacks beeps,
// says so and inserts nothing.
TEST(NoteEntryTest, PaletteLetterInsertsItsChord) {
  EntryRig rig(false);
  Prepare(rig, Place::kChord);
  CTabInstrument& tab = rig.Line().definition->tabInstrument;
  const auto chord = MakeChord(LowestCoursePitch(tab) + 5, 0, false, false, tab);
  ASSERT_NE(chord, nullptr);
  tab.alfabeto.description = chord->name;
  tab.alfabeto.AssignChord(u'B', *chord);
  const std::string before = VoiceText(*rig.doc, 0);
  EXPECT_TRUE(rig.Run(cmd::kInsertAlfabeto, 2));
  EXPECT_EQ(VoiceText(*rig.doc, 0), before);
  ASSERT_EQ(rig.prompts.beeps.size(), 1u);
  ASSERT_EQ(rig.prompts.statusTexts.size(), 1u);
  EXPECT_EQ(rig.prompts.statusTexts.back(), "The alfabeto chart has no chord for the letter C");
  EXPECT_TRUE(rig.Run(cmd::kInsertAlfabeto, 1));
  EXPECT_NE(VoiceText(*rig.doc, 0), before);
  EXPECT_EQ(rig.prompts.beeps.size(), 1u);
}

TEST(NoteEntryTest, CopyRhythmThenPaste) {
  view::ChordClipboard clipboard;
  view::ScopedChordClipboard scoped(clipboard);
  EntryRig rig(false);
  Prepare(rig, Place::kChord);
  rig.view.State().selection = {0, 0, 1, 1};
  rig.Run(cmd::kCopy);  // an empty selection copies the cursor chord
  ASSERT_EQ(clipboard.Count(), 1u);
  nChordArray rhythm = clipboard.Get();
  for (size_t i = 0; i < rhythm.size(); ++i) rhythm.at(i)->notes.DeleteAll();
  clipboard.Put(rhythm);
  rig.Stave().cursorColumn = 1;
  rig.Run(cmd::kPaste);
  ASSERT_EQ(rig.Voice().size(), 2u);
  EXPECT_TRUE(rig.Voice().at(1)->notes.empty());
  EXPECT_EQ(rig.Voice().at(1)->rhythm & 7, 3);
  EXPECT_EQ(rig.Stave().cursorColumn, static_cast<int32_t>(rig.Voice().size()));
}

TEST(NoteEntryTest, ClipboardTextReadsBackAndRefusesForeignText) {
  nChordArray chords;
  chords.push_back(std::make_unique<nChord>(nChord::kChord, uint16_t{4}));
  nChordArray read;
  ASSERT_TRUE(view::ChordsFromClipboardText(view::ChordsToClipboardText(chords), read));
  EXPECT_EQ(read, chords);
  for (const char* foreign : {"", "hello", "<staff/>", "<vornel-chords><staff><event status=\"x\"/></staff>"}) {
    nChordArray untouched;
    EXPECT_FALSE(view::ChordsFromClipboardText(foreign, untouched)) << foreign;
    EXPECT_TRUE(untouched.empty());
  }
}

TEST(NoteEntryTest, RhythmPatternChordsPerBar) {
  struct Case {
    uint16_t flags;
    uint16_t denominatorCode;
    size_t chords;
  } cases[] = {{2, 1, 2}, {3, 1, 1}, {2, 3, 8}};
  for (const Case& c : cases) {
    EntryRig rig(false);
    CInstrument& line = rig.Line();
    line.rhythmPattern = {1, 4, c.denominatorCode, c.flags, 0};
    ASSERT_NE(line.GenerateRhythmPattern(), nullptr);
    size_t chords = 0;
    for (size_t i = 0; i < rig.Voice().size(); ++i) chords += rig.Voice().at(i)->IsChord() ? 1 : 0;
    EXPECT_EQ(chords, c.chords);
  }
}

TEST(NoteEntryTest, RhythmPatternOutOfRangeIsRefused) {
  struct Forms : EntryForms {
    bool Has(EntryForm) const override { return true; }
    std::optional<RhythmPatternChoice> RhythmPattern(const RhythmPatternChoice& initial) override {
      RhythmPatternChoice c = initial;
      c.pattern.bars = 1;
      c.pattern.chordsPerBar = 40000;
      return c;
    }
  } forms;
  ScopedEntryForms scoped(forms);
  EntryRig rig(false);
  rig.Run(cmd::kAddRhythmPattern);
  EXPECT_TRUE(rig.Voice().empty());
  EXPECT_EQ(rig.prompts.messages.size(), 1u);
}

// Cut and Clear rests over a selection of two chords and a rest: each is one undo step and
// marks the document modified; Cut needs a selection at least 11 units wide.
TEST(NoteEntryTest, SelectionEditsAreOneUndoStep) {
  for (const int id : {cmd::kCut, cmd::kDeleteRests}) {
    SCOPED_TRACE("command " + std::to_string(id));
    view::ChordClipboard clipboard;
    view::ScopedChordClipboard scoped(clipboard);
    EntryRig rig(false);
    rig.Run("char a\nchar c\n");
    rig.Voice().insert(1, std::make_unique<nChord>(nChord::kChord, uint16_t{3}));
    rig.doc->SetModifiedFlag(false);
    const Rect line = rig.view.LineRect();
    const int32_t w = rig.Frame().columnWidth;
    ASSERT_GT(w, 11);
    rig.view.State().selection = {line.left, line.top, line.left + 10, line.bottom};
    EXPECT_EQ(rig.State(cmd::kCut).enabled, false);
    rig.view.State().selection = {line.left, line.top, line.left + 3 * w, line.bottom};
    ASSERT_TRUE(rig.State(id).enabled);
    const std::string before = DumpDocument(*rig.doc);
    const size_t steps = rig.doc->undoStack.size();
    rig.Run(id);
    EXPECT_NE(DumpDocument(*rig.doc), before);
    EXPECT_EQ(rig.doc->undoStack.size(), steps + 1);
    EXPECT_TRUE(rig.doc->IsModified());
    rig.doc->OnEditUndo();
    EXPECT_EQ(FirstDifference(DumpDocument(*rig.doc), before), "");
  }
}

// A band far larger than the staff stops at the fields of the legato word: 255 columns, line
// 15 at most.
TEST(NoteEntryTest, DynamicLegatoClampsItsBand) {
  EntryRig rig(false);
  Prepare(rig, Place::kChord);
  ASSERT_TRUE(rig.view.Commands().Execute(view::CommandEvent{cmd::kDynamicLegato, 1000000, "1000000"}));
  const CMetaEvent* legato = rig.Voice().at(0)->metaEvents.Find(CMetaEvent::kLegato);
  ASSERT_NE(legato, nullptr);
  EXPECT_EQ(legato->value & 0xFF, 255u);
  const uint32_t lines = (legato->value >> 16) & 0xFF;  // on a tablature
  EXPECT_EQ(lines >> 4, 15u);
  EXPECT_LE(lines & 0x0F, 15u);
  EXPECT_EQ(legato->value >> 24, 0u);
}

// "Dynamic legato" as the palette and the menus send it, with no band: the pointer goes to the
// caret and the band the user draws from there (a press on the way moves nothing) gives the
// legato its columns and lines when the button is let go. A band drawn leftwards is refused
// with a beep; Escape drops the band.
TEST(NoteEntryTest, DynamicLegatoWithoutABandTakesTheOneDrawnFromTheCaret) {
  enum class End { kRelease, kEscape };
  struct Case {
    const char* name;
    int columns;      // the band's width from the caret, in column widths (and a third)
    int halfSpacings;  // its height, in half line spacings
    End end;
    bool placed;
  };
  const Case cases[] = {
      {"three columns down two lines", 3, 4, End::kRelease, true},
      {"one column, level", 1, 0, End::kRelease, true},
      {"leftwards", -2, 2, End::kRelease, false},
      {"escaped", 3, 4, End::kEscape, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntryRig rig(false);
    Prepare(rig, Place::kChord);
    rig.Draw();
    const Point caret = *rig.view.CursorPoint();
    const Point caretClient = rig.view.LogicalToClient(caret);
    const int32_t w = rig.Frame().columnWidth;
    const int32_t half = rig.Frame().lineSpacing / 2;
    const int32_t column = rig.Stave().cursorColumn;
    rig.window.log.clear();

    ASSERT_TRUE(rig.Run(cmd::kDynamicLegato));
    EXPECT_TRUE(rig.view.LegatoBandPending());
    EXPECT_EQ(rig.window.log, (std::vector<std::string>{
                                  "focus", "pointer " + std::to_string(caretClient.x) + "," + std::to_string(caretClient.y),
                                  "capture"}));
    EXPECT_EQ(rig.Voice().at(0)->metaEvents.Find(CMetaEvent::kLegato), nullptr);

    const Point end{caretClient.x + c.columns * w + w / 3, caretClient.y + c.halfSpacings * half};
    rig.view.OnMouseMove(view::MouseEvent{{caretClient.x + w, caretClient.y}, 0, 0});
    rig.view.OnLButtonDown(view::MouseEvent{{caretClient.x + w, caretClient.y}, view::kLeftButton, 0});
    rig.view.OnMouseMove(view::MouseEvent{end, view::kLeftButton, 0});
    ASSERT_TRUE(rig.view.Band().has_value());
    EXPECT_EQ(rig.view.Band()->top, caret.y);
    EXPECT_EQ(rig.Stave().cursorColumn, column);  // the press moved nothing
    const size_t steps = rig.doc->undoStack.size();
    if (c.end == End::kEscape) {
      EXPECT_TRUE(rig.view.CancelLegatoBand());
    } else {
      rig.view.OnLButtonUp(view::MouseEvent{end, 0, 0});
    }
    EXPECT_FALSE(rig.view.LegatoBandPending());
    EXPECT_FALSE(rig.view.Band().has_value());
    EXPECT_NE(std::find(rig.window.log.begin(), rig.window.log.end(), "release"), rig.window.log.end());
    const CMetaEvent* legato = rig.Voice().at(0)->metaEvents.Find(CMetaEvent::kLegato);
    EXPECT_EQ(rig.prompts.beeps.size(), c.columns < 0 ? 1u : 0u);
    if (!c.placed) {
      EXPECT_EQ(legato, nullptr);
      EXPECT_EQ(rig.doc->undoStack.size(), steps);
      continue;
    }
    ASSERT_NE(legato, nullptr);
    EXPECT_EQ(rig.doc->undoStack.size(), steps + 1);
    EXPECT_EQ(legato->value & 0xFF, static_cast<uint32_t>(c.columns));
    const uint32_t lines = (legato->value >> 16) & 0xFF;  // on a tablature
    const uint32_t first = static_cast<uint32_t>((caret.y - rig.Frame().area.top) / half);
    EXPECT_EQ(lines & 0x0F, first);
    // A band no higher than a line spacing is level: one line, flagged as such.
    const uint32_t last = first + (c.halfSpacings > 2 ? static_cast<uint32_t>(c.halfSpacings) : 0);
    EXPECT_EQ(lines >> 4, last);
    EXPECT_EQ((legato->cx & 2) != 0, first == last);
  }
}

// Forms that answer every form the commands open, counting what they were asked.
struct AnsweringForms : EntryForms {
  std::vector<EntryForm> asked;
  bool Has(EntryForm) const override { return true; }
  std::optional<uint16_t> ChordEffect(uint16_t) override {
    asked.push_back(EntryForm::kChordEffect);
    return uint16_t{5};
  }
  std::optional<RhythmPatternChoice> RhythmPattern(const RhythmPatternChoice& initial) override {
    asked.push_back(EntryForm::kRhythmPattern);
    RhythmPatternChoice c = initial;
    c.pattern.bars = 1;
    c.otherVoiceToo = true;
    return c;
  }
  std::optional<SlurChoice> SlurControl(const SlurChoice&) override {
    asked.push_back(EntryForm::kSlurControl);
    return SlurChoice{3, 9, true, 2};
  }
  std::optional<TransposeChoice> Transpose() override {
    asked.push_back(EntryForm::kTranspose);
    return TransposeChoice{2, false};
  }
  std::optional<std::vector<ChordOperation>> Transformations(int) override {
    asked.push_back(EntryForm::kTransformations);
    return std::vector<ChordOperation>{{ChordOperation::kTransposeSemitones, 2}};
  }
  std::optional<int32_t> ChooseSymbol(int32_t, bool) override {
    asked.push_back(EntryForm::kSymbolChooser);
    return 65;
  }
  std::optional<AlfabetoLetterChoice> AlfabetoLetter(const AlfabetoLetterChoice&) override {
    asked.push_back(EntryForm::kAlfabetoLetter);
    return AlfabetoLetterChoice{u'C', "chart"};
  }
  bool ConfigureChordChart(CTabInstrument& instrument) override {
    asked.push_back(EntryForm::kChartConfiguration);
    instrument.alfabeto.showAlfabeto = 0;
    return true;
  }
};

// "Configure slur" rebuilds the slur word from its form but keeps the shape and melody bits
// (12-15), which the form does not show.
TEST(NoteEntryTest, ConfigureSlurKeepsShapeAndMelody) {
  AnsweringForms forms;
  ScopedEntryForms installed(forms);
  EntryRig rig(false);
  Prepare(rig, Place::kChord);
  nNotes* note = rig.Voice().at(0)->notes.at(0);
  note->string = 0;
  note->slur = 0xB000;
  rig.Run(cmd::kConfigureSlur);
  EXPECT_EQ(note->slur & 0xF000, 0xB000u);
  EXPECT_NE(note->slur & 0x0FFF, 0u);
}

// A slide keeps its type and falling bit through the form when they are left as they were,
// whether the form gives the type back or (not listing it) leaves it unchosen.
TEST(NoteEntryTest, ConfigureSlurKeepsAnUnlistedSlide) {
  struct Returning : AnsweringForms {
    int type = 0;
    std::optional<SlurChoice> SlurControl(const SlurChoice& initial) override {
      SlurChoice c = initial;
      c.type = type;
      return c;
    }
  };
  const uint32_t slides[] = {(nNotes::kSlideIntoSlurType << 8) | nNotes::kFallingSlide,
                             nNotes::kSlideOutSlurType << 8};
  for (const uint32_t slide : slides) {
    for (const int answered : {-1, static_cast<int>(slide >> 8)}) {
      Returning forms;
      forms.type = answered;
      ScopedEntryForms installed(forms);
      EntryRig rig(false);
      Prepare(rig, Place::kChord);
      nNotes* note = rig.Voice().at(0)->notes.at(0);
      note->slur = slide;
      rig.Run(cmd::kConfigureSlur);
      EXPECT_EQ(note->slur, slide) << std::hex << slide << " answered " << answered;
    }
  }
}

// Each command that opens a form is shown disabled while no form is installed; with scripted
// forms it asks its form, changes the section and one Undo gives the section back.
TEST(NoteEntryTest, CommandsAskTheirFormsAndUndoInOneStep) {
  struct Case {
    int id;
    Place place;
    std::vector<EntryForm> forms;
  } cases[] = {
      {cmd::kAddAChordEffect, Place::kChord, {EntryForm::kChordEffect}},
      {cmd::kConfigureChordCharts, Place::kChord, {EntryForm::kChartConfiguration, EntryForm::kChordEffect}},
      {cmd::kAddRhythmPattern, Place::kEmpty, {EntryForm::kRhythmPattern}},
      {cmd::kConfigureSlur, Place::kChord, {EntryForm::kSlurControl}},
      {cmd::kTransposeSelectionIntervals, Place::kChord, {EntryForm::kTranspose}},
      {cmd::kTransposeSelectionHalfSteps, Place::kChord, {EntryForm::kTranspose}},
      {cmd::kTransformSelection, Place::kChord, {EntryForm::kTransformations}},
      {cmd::kOpenString + 61, Place::kChord, {EntryForm::kSymbolChooser}},
      {cmd::kAlfabeto, Place::kChord, {EntryForm::kAlfabetoLetter}},
      {cmd::kEditAlfabetoLetter, Place::kChord, {EntryForm::kAlfabetoLetter}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("command " + std::to_string(c.id));
    EntryRig rig(false);
    Prepare(rig, c.place);
    rig.view.State().selection = {0, 0, 1, 1};
    nChord* chord = c.place == Place::kChord ? rig.Voice().at(0) : nullptr;
    // "Add chord to alfabeto" wants a chord without a letter; the others keep theirs.
    if (c.id == cmd::kAlfabeto) chord->metaEvents.RemoveKind(CMetaEvent::kAlfabeto);
    EXPECT_FALSE(rig.State(c.id).enabled);

    AnsweringForms forms;
    ScopedEntryForms installed(forms);
    ASSERT_TRUE(rig.State(c.id).enabled);
    const std::string before = DumpDocument(*rig.doc);
    rig.Run(c.id);
    EXPECT_EQ(forms.asked, c.forms);
    EXPECT_NE(DumpDocument(*rig.doc), before);
    EXPECT_TRUE(rig.doc->IsModified());
    rig.doc->OnEditUndo();
    EXPECT_EQ(FirstDifference(DumpDocument(*rig.doc), before), "");
  }
}

// The symbol chooser opens on the cursor note's symbol of the stave shown (cx on a tablature);
// the chosen glyph marks the note, and a space takes the symbol away with its event. Each
// choice that changes the note is one undo step.
TEST(NoteEntryTest, FloatingSymbolOfTheCursorNote) {
  constexpr int kChooseSymbol = cmd::kOpenString + 61;
  struct Chooser : EntryForms {
    bool Has(EntryForm form) const override { return form == EntryForm::kSymbolChooser; }
    std::optional<int32_t> ChooseSymbol(int32_t current, bool tablature) override {
      seen.emplace_back(current, tablature);
      return answer;
    }
    std::vector<std::pair<int32_t, bool>> seen;
    std::optional<int32_t> answer;
  } chooser;
  ScopedEntryForms installed(chooser);
  EntryRig rig(false);
  Prepare(rig, Place::kChord);
  const nChord& chord = *rig.Voice().at(0);
  const std::string before = DumpDocument(*rig.doc);

  // A cancel leaves no undo step and no modified mark.
  const size_t steps = rig.doc->undoStack.size();
  rig.Run(kChooseSymbol);
  EXPECT_EQ(DumpDocument(*rig.doc), before);
  EXPECT_EQ(rig.doc->undoStack.size(), steps);
  EXPECT_FALSE(rig.doc->IsModified());

  chooser.answer = 0x41;
  ASSERT_TRUE(rig.Run(kChooseSymbol));
  const CMetaEvent* event = chord.metaEvents.Find(CMetaEvent::kFloatingOrnament);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->cx, 0x41);
  EXPECT_EQ(event->cy, 0);
  EXPECT_NE(chord.notes.front()->ornament & 0x80, 0);
  const std::string chosen = DumpDocument(*rig.doc);
  // The symbol the note already has changes nothing and adds no step.
  ASSERT_TRUE(rig.Run(kChooseSymbol));
  EXPECT_EQ(rig.doc->undoStack.size(), steps + 1);

  chooser.answer = ' ';
  ASSERT_TRUE(rig.Run(kChooseSymbol));
  EXPECT_EQ(rig.Voice().at(0)->metaEvents.Find(CMetaEvent::kFloatingOrnament), nullptr);
  const std::vector<std::pair<int32_t, bool>> seen = {{0, true}, {0, true}, {0x41, true}, {0x41, true}};
  EXPECT_EQ(chooser.seen, seen);

  rig.doc->OnEditUndo();
  EXPECT_EQ(FirstDifference(DumpDocument(*rig.doc), chosen), "");
  rig.doc->OnEditUndo();
  EXPECT_EQ(FirstDifference(DumpDocument(*rig.doc), before), "");
}

// "Configure chord charts" opens the alfabeto chart dialog on the line's definition, starting
// from the view's double-click insert mode and handing a new one back; the chart's new chords
// are one undo step, and a dialog that changed nothing leaves none.
TEST(NoteEntryTest, ChordChartConfigurationEditsTheLinesAlfabeto) {
  struct ChartForms : EntryForms {
    bool Has(EntryForm) const override { return true; }
    bool ConfigureChordChart(CTabInstrument& instrument) override {
      return vornel::ConfigureChordChart(instrument, [this](CChordChartDlg& core) {
        startMode = core.insertMode;
        if (!loadChords) return;
        core.LoadCommonChords();
        core.insertMode = 1522;
      });
    }
    bool loadChords = false;
    int startMode = 0;
  } forms;
  ScopedEntryForms installed(forms);
  EntryRig rig(false);
  // The main window's routing: the score view carries the insert modes.
  struct ToTheView : view::NoFramePanes {
    explicit ToTheView(view::CBriotabView& v) : target(v), scope(*this) {}
    bool DispatchCommand(int id) override { return target.Commands().Execute(view::CommandEvent{id, std::nullopt, {}}); }
    view::CommandState CommandStateOf(int id) const override { return target.Commands().State(id); }
    view::CBriotabView& target;
    view::ScopedFramePanes scope;
  } routing(rig.view);
  Prepare(rig, Place::kChord);
  ASSERT_TRUE(rig.Run(cmd::kInputChord));  // "Input chord on double-click"
  const std::string before = DumpDocument(*rig.doc);

  ASSERT_TRUE(rig.Run(cmd::kConfigureChordCharts));
  EXPECT_EQ(forms.startMode, 1521);
  EXPECT_FALSE(rig.doc->CanUndo());
  EXPECT_FALSE(rig.doc->IsModified());

  forms.loadChords = true;
  ASSERT_TRUE(rig.Run(cmd::kConfigureChordCharts));
  EXPECT_FALSE(rig.Line().definition->tabInstrument.alfabeto.chart.empty());
  EXPECT_TRUE(rig.doc->IsModified());
  EXPECT_EQ(rig.State(cmd::kInputChart).checked, true) << "the chart mode came back to the view";
  rig.doc->OnEditUndo();
  EXPECT_EQ(FirstDifference(DumpDocument(*rig.doc), before), "");
}

TEST(NoteEntryTest, AlfabetoFontIsChosenAndUndone) {
  struct Chooser : FontChooser {
    std::optional<FontChoice> Choose(const FontChoice& initial, bool) override {
      FontChoice c = initial;
      c.face = "Garamond";
      return c;
    }
  } chooser;
  ScopedFontChooser scoped(chooser);
  EntryRig rig(false);
  const std::string before = DumpDocument(*rig.doc);
  ASSERT_TRUE(rig.State(cmd::kAlfabetoFont).enabled);
  rig.Run(cmd::kAlfabetoFont);
  EXPECT_EQ(rig.Line().definition->tabInstrument.alfabeto.letterFont.logFont.lfFaceName, "Garamond");
  rig.doc->OnEditUndo();
  EXPECT_EQ(FirstDifference(DumpDocument(*rig.doc), before), "");
}

TEST(NoteEntryTest, RhythmPatternFillsTheOtherVoiceWithRests) {
  AnsweringForms forms;
  ScopedEntryForms installed(forms);
  EntryRig rig(false);
  rig.Stave().enabledVoices = CClef::kBothVoices;
  rig.Run(cmd::kAddRhythmPattern);
  // The pattern's bars fill systems across the paper: both voices are counted over all.
  size_t chords = 0;
  size_t rests = 0;
  const CSystemArray& section = rig.Section();
  for (size_t s = 0; s < section.systems.size(); ++s) {
    const CInstrument& line = *section.System(s)->Line(0);
    for (size_t i = 0; i < line.firstVoice.size(); ++i) {
      chords += line.firstVoice.at(i) != nullptr && line.firstVoice.at(i)->IsChord() ? 1 : 0;
    }
    for (size_t i = 0; i < line.secondVoice.size(); ++i) {
      const nChord* e = line.secondVoice.at(i);
      if (e == nullptr || !e->IsChord()) continue;
      ++rests;
      EXPECT_TRUE(e->notes.empty());
      EXPECT_EQ(e->rhythm & 7, rig.Line().rhythmPattern.flags % 8 + 1);
    }
  }
  EXPECT_GT(chords, 0u);
  EXPECT_EQ(rests, chords);
  EXPECT_NE(rig.Line().rhythmPattern.options & 2, 0u);
}

TEST(NoteEntryTest, SpecialEventsAtTheCursor) {
  // A full-bar pause at a plain chord: a bar line 0x24D; a static space after a plain bar
  // line makes it 17 and inserts a right static space.
  struct Editor : MetaEventEditor {
    bool RunEditor(CMetaEvent&, int) override { return true; }
  } editor;
  ScopedMetaEventEditor scoped(editor);
  {
    EntryRig rig(false);
    Prepare(rig, Place::kChord);
    rig.doc->InsertSpecialEvent(CMetaEvent::kBarPause);
    EXPECT_EQ(rig.Voice().at(0)->status, 0x24D);
  }
  {
    EntryRig rig(false);
    Prepare(rig, Place::kBarLine);
    rig.Stave().cursorColumn = 2;
    rig.Run(cmd::kInsertStaticSpace);
    ASSERT_EQ(rig.Voice().size(), 3u);
    EXPECT_EQ(rig.Voice().at(1)->status, 17);
    EXPECT_EQ(rig.Voice().at(2)->status, (24 << 4) | 2);
  }
}

// A full-bar pause in a system of two lines puts its special-event columns into the other
// line only: the active line keeps every chord, around the pause. Given again on that pause it
// edits the pause's event and inserts nothing; two Undos give the section back.
TEST(NoteEntryTest, FullBarPauseTakesColumnsInTheOtherLine) {
  struct Editor : MetaEventEditor {
    bool RunEditor(CMetaEvent&, int) override {
      ++runs;
      return true;
    }
    int runs = 0;
  } editor;
  ScopedMetaEventEditor scoped(editor);
  auto doc = testing::EmptyDocument(false);
  CSystemArray& section = *doc->GetActiveSection();
  auto second = std::make_unique<CInstrumentDlg>();
  second->CopyFrom(*section.Definition(0));
  section.AddInstrument(std::move(second));
  section.DeleteAllSystems();
  section.NewSystem(CSystemArray::kAppend);
  section.activeSystem = 0;
  for (size_t l = 0; l < 2; ++l) {
    nChordArray& voice = section.System(0)->Line(l)->firstVoice;
    for (int c = 0; c < 2; ++c) {
      auto chord = std::make_unique<nChord>(nChord::kChord, uint16_t{3});
      auto note = std::make_unique<nNotes>();
      note->pitch = static_cast<uint8_t>(67 + c + 5 * l);
      note->string = 0;
      chord->notes.push_back(std::move(note));
      voice.push_back(std::move(chord));
    }
  }
  ViewRig rig(std::move(doc));
  // Each line's elements: 'q' a chord with its pitch, 'P' the pause, 's' a space, 'r' a right
  // static space, '.' an empty slot.
  const auto shape = [&](size_t l) {
    std::string out;
    const nChordArray& voice = rig.doc->GetActiveSection()->System(0)->Line(l)->firstVoice;
    for (size_t i = 0; i < voice.size(); ++i) {
      const nChord* e = voice.at(i);
      if (e == nullptr) out += ". ";
      else if (e->status == 0x24D) out += "P ";
      else if (e->status == 178) out += "s ";
      else if (e->status == 386) out += "r ";
      else if (e->IsChord() && !e->notes.empty()) out += "q" + std::to_string(e->notes.at(0)->pitch) + " ";
      else out += "? ";
    }
    return out;
  };
  CInstrument& line = *rig.doc->GetActiveSection()->System(0)->Line(0);
  line.GetCurrentStave()->cursorColumn = 1;
  const std::string before = DumpDocument(*rig.doc);

  ASSERT_TRUE(rig.view.Commands().Execute(view::CommandEvent{cmd::kInsertFullBarPause, std::nullopt, {}}));
  const std::string first = shape(0);
  EXPECT_NE(first.find("q67 P "), std::string::npos) << first;
  EXPECT_NE(first.find("q68"), std::string::npos) << first;
  EXPECT_EQ(first.find('s'), std::string::npos) << first;
  const std::string other = shape(1);
  EXPECT_NE(other.find('s'), std::string::npos) << other;
  EXPECT_NE(other.find('r'), std::string::npos) << other;

  line.GetCurrentStave()->cursorColumn = 1;
  ASSERT_TRUE(rig.view.Commands().Execute(view::CommandEvent{cmd::kInsertFullBarPause, std::nullopt, {}}));
  EXPECT_EQ(editor.runs, 2);
  EXPECT_EQ(shape(0), first);
  EXPECT_EQ(shape(1), other);

  rig.doc->OnEditUndo();
  rig.doc->OnEditUndo();
  EXPECT_EQ(FirstDifference(DumpDocument(*rig.doc), before), "");
}

// Ctrl+K puts a static space before the chord under the caret, and the caret stays with that
// chord; at the end of the voice it goes on past the space, as after a typed note.
TEST(NoteEntryTest, AStaticSpaceKeepsTheCaretOnItsChord) {
  struct Case {
    const char* moves;  // from the end of three typed chords
    int column;         // the caret's column after Ctrl+K
  };
  for (const Case& c : {Case{"", 4}, Case{"key Left\nkey Left\n", 2}}) {
    EntryRig rig(false);
    rig.Run("char a\nchar c\nchar d\n");
    rig.Run(c.moves);
    const int before = rig.Line().GetCurrentStave()->cursorColumn;
    const nChord* under = rig.Line().GetCursorChord();
    rig.Run("cmd 33116\n");
    EXPECT_EQ(rig.Voice().size(), 4u) << c.moves;
    EXPECT_EQ(rig.Line().GetCurrentStave()->cursorColumn, c.column) << c.moves;
    if (under != nullptr) {
      EXPECT_EQ(rig.Line().GetCursorChord(), under) << c.moves;
      ASSERT_NE(rig.Voice().at(static_cast<size_t>(before)), nullptr);
      EXPECT_TRUE(rig.Voice().at(static_cast<size_t>(before))->IsSpecialEvent()) << c.moves;
    }
  }
}

}  // namespace
// Typing on at the end of a system with "Automatic advance to next system": the chords make
// bars of the meter, and the letter that starts a bar the system no longer holds takes that bar
// down into the next system, the caret after it on the same course; the letter and the move are
// one undo step. Without the option the system takes every letter.
TEST(NoteEntryTest, TypingPastAFullSystemTakesItsLastBarDown) {
  for (const bool option : {false, true}) {
    SCOPED_TRACE(option ? "with the option" : "without");
    EntryRig rig(false);
    rig.view.State().autoAdvanceToNextSystem = option;
    const size_t systems = rig.Section().systems.size();
    rig.Run("key Down\nkey Down\n");
    size_t typed = 0;
    while (rig.Section().activeSystem == 0 && typed < 80) {
      rig.Run("char c\n");
      ++typed;
    }
    if (!option) {
      EXPECT_EQ(rig.Section().activeSystem, 0);
      continue;
    }
    ASSERT_EQ(rig.Section().activeSystem, 1);
    EXPECT_EQ(rig.Section().systems.size(), systems);  // the next system was empty: it took the bar
    // The first system holds full bars; the second the bar of the last letter, the caret after it.
    uint32_t bar = 0;
    size_t chords = 0;
    const nChordArray& first = rig.Section().System(0)->Line(0)->firstVoice;
    for (size_t i = 0; i < first.size(); ++i) {
      if (first.at(i)->IsBarLine()) {
        if (bar != 0) {
          EXPECT_EQ(bar, nChord::kWholeTicks) << "bar ending at " << i;
        }
        bar = 0;
      } else if (first.at(i)->IsChord()) {
        bar += first.at(i)->GetDurationTicks();
        ++chords;
      }
    }
    EXPECT_EQ(bar, nChord::kWholeTicks);
    EXPECT_EQ(chords, typed - 1);
    const nChordArray& next = rig.Section().System(1)->Line(0)->firstVoice;
    ASSERT_FALSE(next.empty());
    EXPECT_TRUE(next.at(next.size() - 1)->IsChord());
    EXPECT_EQ(next.at(next.size() - 1)->notes.at(0)->string, 2);
    EXPECT_EQ(rig.Stave().cursorRow, 2);
    EXPECT_EQ(rig.Stave().cursorColumn, static_cast<int32_t>(next.size()) - (rig.view.State().autoAdvance ? 0 : 1));
    // One undo takes the letter and the move back.
    rig.doc->OnEditUndo();
    EXPECT_TRUE(rig.Section().System(1)->Line(0)->firstVoice.empty());
    const nChordArray& undone = rig.Section().System(0)->Line(0)->firstVoice;
    size_t left = 0;
    for (size_t i = 0; i < undone.size(); ++i) left += undone.at(i)->IsChord() ? 1 : 0;
    EXPECT_EQ(left, typed - 1);
  }
}
// Typing on at the end of a bar wider than a system holds (the section's meter cuts no bar of
// it, as in an unmeasured prelude) goes on in a new system after it, from the next chord.
TEST(NoteEntryTest, TypingOnAtTheEndOfAWideBarGoesOnInTheNextSystem) {
  EntryRig rig(false);
  rig.Section().numerator = 64;
  rig.Section().denominator = 1;
  const size_t systems = rig.Section().systems.size();
  const size_t holds =
      std::max(static_cast<size_t>(rig.doc->settings.GetCursorStepsPerPage()), static_cast<size_t>(kLeastSystemRun));
  for (size_t i = 0; i + 1 < holds; ++i) rig.Run("char a\n");
  EXPECT_EQ(rig.Section().activeSystem, 0);
  EXPECT_EQ(rig.Section().systems.size(), systems);
  rig.Run("char c\n");
  EXPECT_EQ(rig.Section().systems.size(), systems + 1);
  EXPECT_EQ(rig.Section().activeSystem, 1);
  EXPECT_EQ(rig.Section().System(0)->Line(0)->firstVoice.size(), holds);
  rig.Run("char d\n");
  const nChordArray& next = rig.Section().System(1)->Line(0)->firstVoice;
  ASSERT_FALSE(next.empty());
  EXPECT_EQ(next.at(0)->notes.size(), 1u);
  EXPECT_EQ(rig.Section().System(0)->Line(0)->firstVoice.size(), holds);
}
}  // namespace vornel::testing

namespace vornel::testing {
namespace {

// The lengths of the bars of the first system's voice, in ticks, the last bar included.
std::vector<uint32_t> BarLengths(const nChordArray& voice) {
  std::vector<uint32_t> bars(1, 0);
  for (size_t i = 0; i < voice.size(); ++i) {
    const nChord* e = voice.at(i);
    if (e == nullptr) continue;
    if (e->IsBarLine()) {
      if (bars.back() != 0) bars.push_back(0);
      continue;
    }
    if (e->IsChord()) bars.back() += e->GetDurationTicks();
  }
  return bars;
}

// Every rhythm command of the flags palette on a selection of a voice of quarters in 4/4: the
// bars the selection reaches into hold what the command left them (short or long), every other
// bar keeps its four beats and its bar lines, and the command is one undo step.
TEST(NoteEntryTest, RhythmCommandsOnASelectionChangeTheirBarsAlone) {
  struct Case {
    const char* name;
    int command;
    size_t first;  // the selected chords, counted among the chords
    size_t last;
  };
  const Case cases[] = {
      {"dot a pair", cmd::kDot, 0, 1},
      {"dot one chord", cmd::kDot, 1, 1},
      {"dot three", cmd::kDot, 1, 3},
      {"dot at the bar's end", cmd::kDot, 3, 3},
      {"half note", cmd::kMinimHalfNote, 3, 3},
      {"whole note", cmd::kSemiBreveRoundNote, 1, 1},
      {"eighths", cmd::kQuaver8thNote, 0, 1},
      {"sixteenth", cmd::kSemiQuaver16thNote, 2, 2},
      {"augment", cmd::kDoubleFlags, 2, 3},
      {"divide", cmd::kHalveFlags, 1, 2},
      {"rest", cmd::kRest, 2, 2},
      {"triplets", cmd::kSetTripletFlags, 0, 2},
      {"quintuplets", cmd::kQuintupleGroup, 1, 2},
      {"binary", cmd::kFlagKinds, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntryRig rig(false);
    rig.Run("char a\nchar c\nchar d\nchar f\nchar a\nchar c\nchar d\nchar f\nchar a\nchar c\nchar d\nchar f\n");
    ASSERT_TRUE(rig.Run(cmd::kFormatSystem));  // F12: the typed chords cut into bars
    rig.Draw();
    const nChordArray& voice = rig.Voice();
    ASSERT_EQ(BarLengths(voice), (std::vector<uint32_t>{768, 768, 768}));
    std::vector<size_t> chords;
    for (size_t i = 0; i < voice.size(); ++i) {
      if (voice.at(i) != nullptr && voice.at(i)->IsChord()) chords.push_back(i);
    }
    const CClef& stave = rig.Stave();
    const int32_t w = rig.Frame().columnWidth;
    const auto x = [&](size_t chord) { return static_cast<int32_t>(rig.view.Layout().ColumnX(stave, 0, voice, static_cast<int64_t>(chords[chord]))); };
    const Rect line = rig.view.LineRect();
    rig.view.State().selection = {x(c.first) - w / 4, line.top, x(c.last) + w / 2, line.bottom};
    rig.Stave().cursorColumn = static_cast<int32_t>(chords[c.first]);
    const CBriotabDoc::ChordRun run = rig.doc->GetSelectedChords(rig.view.GetSelectionRect(), rig.view.Layout());
    ASSERT_EQ(run.first, chords[c.first]);
    ASSERT_EQ(run.count, chords[c.last] - chords[c.first] + 1);
    const size_t steps = rig.doc->undoStack.size();
    ASSERT_TRUE(rig.Run(c.command));
    EXPECT_GT(rig.doc->undoStack.size(), steps);
    const std::vector<uint32_t> bars = BarLengths(voice);
    ASSERT_EQ(bars.size(), 3u);
    // A dot takes the length it adds from the chord after the selection.
    const size_t reach = c.command == cmd::kDot ? c.last + 1 : c.last;
    for (size_t b = 0; b < bars.size(); ++b) {
      if (b < c.first / 4 || b > reach / 4) {
        EXPECT_EQ(bars[b], 768u) << "bar " << b + 1;
      }
    }

  }
}

// On a lute of seven courses (one bourdon), "First bourdon" enters the open bass course at the
// cursor; "Second bourdon", which the instrument lacks, changes nothing, leaves no undo step
// and says why on the status bar.
TEST(NoteEntryTest, ABourdonTheInstrumentLacksSaysSo) {
  EntryRig rig(false);
  CTabInstrument& tab = rig.Line().definition->tabInstrument;
  tab.tuning.SetTuning("GDAFCGF");
  tab.tuning.lines = 6;
  ASSERT_EQ(tab.tuning.CoursesInUse(), 7u);
  ASSERT_TRUE(rig.Run(cmd::kBourdons));
  ASSERT_EQ(rig.Voice().size(), 1u);
  ASSERT_EQ(rig.Voice().at(0)->notes.size(), 1u);
  EXPECT_EQ(rig.Voice().at(0)->notes.at(0)->string, 6);
  const size_t steps = rig.doc->undoStack.size();
  const std::string before = DumpDocument(*rig.doc);
  rig.panes.log.clear();

  ASSERT_TRUE(rig.Run(cmd::kBourdons + 1));
  EXPECT_EQ(DumpDocument(*rig.doc), before);
  EXPECT_EQ(rig.doc->undoStack.size(), steps);
  EXPECT_EQ(rig.panes.log, std::vector<std::string>{"status 0 No second bourdon: the instrument has 7 courses, 1 bourdon"});
  EXPECT_EQ(rig.prompts.beeps.size(), 1u);
}

}  // namespace
}  // namespace vornel::testing
