// Edits a player makes inside a piece change the bar they are made in and nothing else, driven
// with real keys and clicks under the virtual display: Insert and a letter, Insert alone, a
// value made shorter or longer, Ctrl+Delete and a band cut in the middle of a system, a letter
// typed into a rest with a longer value, typing at the end of a system of a 3/2 piece whose
// bars run across systems, and a band left behind by Return. Each is checked in the window,
// in the saved file read back and in the file opened again in the editor.
// With VORNEL_EDIT_SHOTS naming a folder, the score window before saving and the reopened one
// are saved there as pictures.

#include <gtest/gtest.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <ostream>
#include <algorithm>
#include <memory>
#include <iterator>
#include <fstream>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "document/CVornelTabDoc.h"
#include "document/DocumentFiles.h"
#include "model/instrument/CClef.h"
#include "model/instrument/CInstrument.h"
#include "model/instrument/CTabInstrument.h"
#include "model/instrument/nTuning.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/voice/RhythmValues.h"
#include "model/voice/nChord.h"
#include "model/voice/nNotes.h"
#include "platform/commands/CommandCatalogue.h"
#include "shell/ShellFixtures.h"
#include "shell/ui/EditorRun.h"
#include "shell/ui/PaletteInput.h"
#include "shell/ui/PatternEditor.h"
#include "shell/ui/RealInput.h"
#include "shell/ui/RibbonInput.h"
#include "support/ScriptedPrompts.h"
#include "support/Corpus.h"
#include "support/SectionBars.h"
#include "support/ui/DialogCapture.h"
#include "view/FramePanes.h"
#include "view/LongTabSection.h"
#include "view/core/CBriotabView.h"
#include "view/ui/ScoreCanvas.h"

namespace vornel::edits_keep_bars {
namespace {

namespace fs = std::filesystem;
using testing::BarRecord;
using testing::BarLengthsText;
using testing::ChordIndex;
using testing::PieceBars;
using testing::PatternEditor;
using testing::PressKeyHandled;
using testing::SystemBars;
using testing::TypeTextHandled;

struct EditsKeepBars : testing::EditorHome {};

// The editor started on the document at `path`, its score painted.
struct DocumentEditor {
  DocumentEditor(const testing::TemporaryHome& home, const std::string& path)
      : run(home, {path}), frame(run.Frame()), canvas(testing::ActiveScore(frame)), view(canvas.View()),
        section(*view.ActiveSection()) {
    EXPECT_TRUE(testing::Repainted(canvas));
  }
  // The ribbon's automatic advance to the next system switched on.
  void AdvanceToNextSystem() {
    ClickRibbonButton(frame, cmd::kAutoAdvanceToNextSystem);
    ASSERT_TRUE(view.State().autoAdvanceToNextSystem);
  }
  EditorRun run;
  CMainFrame& frame;
  view::ScoreCanvas& canvas;
  view::CBriotabView& view;
  CSystemArray& section;
};

// The caret taken to system `system` with Enter and Shift+Enter, then a click on its `n`-th
// chord.
void ClickChord(view::ScoreCanvas& canvas, size_t system, size_t n, int course = 1) {
  const CSystemArray& section = *canvas.View().ActiveSection();
  for (int steps = 0; steps < 64 && static_cast<size_t>(section.activeSystem) != system; ++steps) {
    ASSERT_TRUE(PressKeyHandled(WXK_RETURN, static_cast<size_t>(section.activeSystem) < system ? wxMOD_NONE : wxMOD_SHIFT));
  }
  ASSERT_TRUE(testing::Repainted(canvas));
  testing::ClickAt(canvas, testing::ColumnPoint(canvas, system, ChordIndex(section, system, n), course));
  ASSERT_EQ(static_cast<size_t>(section.activeSystem), system);
  ASSERT_EQ(canvas.View().ActiveStave()->cursorColumn, ChordIndex(section, system, n));
}

// Shift pressed and let go alone: the automatic advance switched.
void SwitchAdvance(view::CBriotabView& view) {
  const bool was = view.State().autoAdvance;
  wxUIActionSimulator input;
  input.KeyDown(WXK_SHIFT);
  input.KeyUp(WXK_SHIFT);
  ASSERT_TRUE(testing::PumpUntil([&] { return view.State().autoAdvance != was; }));
}

std::string StatusMessage(CMainFrame& frame) {
  return frame.GetStatusBar()->GetStatusText(view::kMessageSlot).utf8_string();
}

// The score window as a picture in the folder VORNEL_EDIT_SHOTS names, when it names one.
void SaveShot(view::ScoreCanvas& canvas, const std::string& name) {
  const char* shots = std::getenv("VORNEL_EDIT_SHOTS");
  if (shots == nullptr) return;
  testing::Repainted(canvas);
  CaptureWindow(canvas, std::string(shots) + "/" + name);
}

// The document as it stands, saved as `name`.btxml beside the pictures, when they are taken:
// what the edits start from, to be set beside the file they are saved in.
void KeepDocument(CVornelTabDoc& doc, const std::string& name) {
  const char* shots = std::getenv("VORNEL_EDIT_SHOTS");
  if (shots == nullptr) return;
  EXPECT_TRUE(SaveDocumentFile(doc, std::string(shots) + "/" + name + ".btxml").has_value());
}

// The file saved at `path`, copied beside the pictures as `name`.btxml when they are taken.
void KeepSavedFile(const std::string& path, const std::string& name) {
  const char* shots = std::getenv("VORNEL_EDIT_SHOTS");
  if (shots == nullptr) return;
  std::error_code ignored;
  fs::copy_file(path, std::string(shots) + "/" + name + ".btxml", fs::copy_options::overwrite_existing, ignored);
}

// Saved with Ctrl+S: the file read back holds the bars the window holds. Returns those bars.
std::vector<std::vector<BarRecord>> ExpectSavedAsShown(view::ScoreCanvas& canvas, const std::string& path,
                                                       const std::string& shot) {
  const std::vector<std::vector<BarRecord>> shown = SystemBars(*canvas.View().ActiveSection());
  SaveShot(canvas, shot + "-window");
  EXPECT_TRUE(PressKeyHandled('S', wxMOD_CONTROL));
  KeepSavedFile(path, shot + "-after");
  const OpenedDocument saved = OpenDocumentFile(path);
  EXPECT_NE(saved.document, nullptr) << saved.message;
  if (saved.document != nullptr) {
    EXPECT_EQ(SystemBars(*saved.document->GetActiveSection()), shown);
  }
  return shown;
}

// The file opened again in the editor, on system `system` (pictured beside the window before
// saving), holds `shown`.
void ExpectReopenedAsShown(const testing::TemporaryHome& home, const std::string& path, int system,
                           const std::vector<std::vector<BarRecord>>& shown, const std::string& shot) {
  EditorRun again(home, {path});
  ASSERT_NE(again.Frame().ActiveChild(), nullptr);
  view::ScoreCanvas& reopened = testing::ActiveScore(again.Frame());
  reopened.View().GoToSystem(system);
  SaveShot(reopened, shot + "-reopened");
  EXPECT_EQ(SystemBars(*reopened.View().ActiveSection()), shown);
}

// In the forty bars of the lute pattern, one edit after the other in the middles of systems 2
// to 8: each changes its own bar alone (too long, short, marked with its reason), every other
// bar line stays and none is forced, and the file saved and opened again holds what the window
// holds.
TEST_F(EditsKeepBars, EditsInTheMiddleOfThePieceChangeTheirBarsAlone) {
  std::vector<std::vector<BarRecord>> shown;
  std::string path;
  int system = 0;
  {
  PatternEditor editor(home);
  view::ScoreCanvas& canvas = editor.canvas;
  view::CBriotabView& view = editor.view;
  CSystemArray& section = *editor.section;
  ASSERT_TRUE(testing::Repainted(canvas));
  ASSERT_GE(section.systems.size(), 8u);
  struct Step {
    const char* name;
    size_t system;
    size_t chord;  // the second chord of the system's second bar
    std::function<void()> edit;
    uint32_t bar;
    const char* reason;
  };
  const auto keys = [](std::string text, int key = 0, int modifiers = wxMOD_NONE) {
    return [text, key, modifiers] {
      if (key != 0) {
        ASSERT_TRUE(PressKeyHandled(key, modifiers));
      }
      if (!text.empty()) {
        ASSERT_TRUE(TypeTextHandled(text));
      }
    };
  };
  const Step steps[] = {
      {"Insert and a letter", 1, 5, keys("d", WXK_INSERT), 960, "Bar too long (!): 5 crotchets of 4/4's 4 crotchets."},
      {"Insert alone", 2, 5, keys("", WXK_INSERT), 960, "Bar too long (!): 5 crotchets of 4/4's 4 crotchets."},
      {"a value made shorter and a letter", 3, 5, keys(">d"), 672, "Short bar (!): 7 quavers of 4/4's 4 crotchets."},
      {"a value made longer", 4, 7, keys("<"), 960, "Bar too long (!): 5 crotchets of 4/4's 4 crotchets."},
      {"Ctrl+Delete", 5, 5, keys("", WXK_DELETE, wxMOD_CONTROL), 576, "Short bar (!): 3 crotchets of 4/4's 4 crotchets."},
      {"a band of two chords cut",
       6,
       5,
       [&] {
         const wxPoint from = testing::ColumnPoint(canvas, 6, ChordIndex(section, 6, 5));
         const wxPoint to = testing::ColumnPoint(canvas, 6, ChordIndex(section, 6, 6), 6);
         const int32_t third = view.Layout().FrameOf(*view.ActiveStave()).columnWidth / 3;
         testing::DragFromTo(canvas, from - wxPoint(third, 8), to + wxPoint(third, 8));
         ASSERT_FALSE(view.State().selection.IsEmpty());
         ASSERT_TRUE(PressKeyHandled('X', wxMOD_CONTROL));
       },
       384, "Short bar (!): 2 crotchets of 4/4's 4 crotchets."},
      {"a chord copied and pasted",
       7,
       5,
       [] {
         ASSERT_TRUE(PressKeyHandled('C', wxMOD_CONTROL));
         ASSERT_TRUE(PressKeyHandled('V', wxMOD_CONTROL));
       },
       960, "Bar too long (!): 5 crotchets of 4/4's 4 crotchets."},
  };
  KeepDocument(editor.frame.ActiveChild()->Document(), "pattern-edits-before");
  SwitchAdvance(view);
  ASSERT_FALSE(view.State().autoAdvance);
  std::vector<uint32_t> before = PieceBars(section);
  ASSERT_EQ(before.size(), 40u) << BarLengthsText(before);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ClickChord(canvas, step.system, step.chord);
    // The bar the chord stands in: the bars of the systems before it, and the second of its own.
    size_t edited = 0;
    const std::vector<std::vector<BarRecord>> systems = SystemBars(section);
    for (size_t s = 0; s < step.system; ++s) edited += systems[s].size();
    edited += 1;
    step.edit();
    ASSERT_TRUE(testing::Repainted(canvas));
    const std::vector<uint32_t> after = PieceBars(section);
    SCOPED_TRACE("bars before:" + BarLengthsText(before) + "\nbars after: " + BarLengthsText(after));
    ASSERT_EQ(after.size(), before.size());
    for (size_t b = 0; b < after.size(); ++b) {
      if (b != edited) {
        EXPECT_EQ(after[b], before[b]) << "bar " << b + 1;
      }
    }
    EXPECT_EQ(after[edited], step.bar);
    for (const std::vector<BarRecord>& bars : SystemBars(section)) {
      for (const BarRecord& bar : bars) EXPECT_FALSE(bar.forced) << "a bar line the player did not force is forced";
    }
    // The caret in the edited bar: the status bar says why it is marked.
    testing::ClickAt(canvas, testing::ColumnPoint(canvas, step.system, ChordIndex(section, step.system, 4)));
    EXPECT_EQ(StatusMessage(editor.frame), step.reason);
    before = after;
    KeepDocument(editor.frame.ActiveChild()->Document(), "pattern-edits-" + std::to_string(&step - steps + 1));
  }
  path = editor.path;
  system = section.activeSystem;
  shown = ExpectSavedAsShown(canvas, path, "pattern-edits");
  }
  ExpectReopenedAsShown(home, path, system, shown, "pattern-edits");
}

// A 3/4 pattern: a click on the last chord of bar 2, the advance off, VALUE made a minim with
// "<" and a letter. The bar holds four crotchets, marked too long and saying so; the bars
// after it stand as they were; the file keeps it.
TEST_F(EditsKeepBars, ALetterOfALongerValueTypedIntoARestMakesItsBarTooLong) {
  std::vector<std::vector<BarRecord>> shown;
  std::string path;
  {
  PatternEditor editor(home, 12, testing::kLuteTemplate, 3, 4);
  view::ScoreCanvas& canvas = editor.canvas;
  CSystemArray& section = *editor.section;
  ASSERT_TRUE(testing::Repainted(canvas));
  KeepDocument(editor.frame.ActiveChild()->Document(), "rest-minim-before");
  const std::vector<uint32_t> before = PieceBars(section);
  SwitchAdvance(editor.view);
  // The bar's last chord made a rest: its note deleted on its course.
  const nChordArray& voice = section.systems.at(0)->Line(0)->firstVoice;
  const nChord& last = *voice.at(static_cast<size_t>(ChordIndex(section, 0, 5)));
  ASSERT_EQ(last.notes.size(), 1u);
  ClickChord(canvas, 0, 5, last.notes.at(0)->string + 1);
  ASSERT_TRUE(PressKeyHandled(WXK_DELETE));
  ASSERT_TRUE(last.notes.empty());
  // VALUE one longer: a minim.
  ASSERT_TRUE(TypeTextHandled("<"));
  EXPECT_EQ(editor.frame.GetStatusBar()->GetStatusText(view::kNoteValueSlot), "Minim");
  ASSERT_TRUE(TypeTextHandled("a"));
  ASSERT_TRUE(testing::Repainted(canvas));
  const std::vector<uint32_t> after = PieceBars(section);
  SCOPED_TRACE("bars before:" + BarLengthsText(before) + "\nbars after: " + BarLengthsText(after));
  ASSERT_EQ(after.size(), before.size());
  for (size_t b = 0; b < after.size(); ++b) EXPECT_EQ(after[b], b == 1 ? 768u : before[b]) << "bar " << b + 1;
  EXPECT_EQ(StatusMessage(editor.frame), "Bar too long (!): 4 crotchets of 3/4's 3 crotchets.");
  path = editor.path;
  shown = ExpectSavedAsShown(canvas, path, "rest-minim");
  }
  ExpectReopenedAsShown(home, path, 0, shown, "rest-minim");
}

// A piece of the shipped template `name` in `numerator`/`denominator` whose systems hold
// `chords[s]` crotchets each on its first course, saved where the editor opens it. `bass`
// gives a chord a note on the fifth course: its fret, and whether it is held on from the chord
// before.
struct BassNote {
  size_t chord;
  int fret;
  bool held;
};
std::string WriteCrotchetsDocument(const std::string& path, const std::vector<size_t>& chords, int32_t numerator,
                                   int32_t denominator, const std::string& name = testing::kLuteTemplate,
                                   const std::vector<BassNote>& bass = {}) {
  OpenedDocument opened = OpenDocumentFile(std::string(VORNEL_SOURCE_DIR) + "/data/Templates/" + name);
  EXPECT_NE(opened.document, nullptr) << opened.message;
  if (opened.document == nullptr) return path;
  CSystemArray& section = *opened.document->GetActiveSection();
  section.numerator = numerator;
  section.denominator = denominator;
  const CInstrument& first = *section.systems.at(0)->Line(0);
  const nTuning& tuning = first.definition->tabInstrument.tuning;
  const uint8_t open = static_cast<uint8_t>(tuning.courses[0].pitch + kCoursePitchOffset);
  section.DeleteAllSystems();
  while (section.systems.size() < chords.size()) section.NewSystem(CSystemArray::kAppend);
  for (size_t s = 0; s < chords.size(); ++s) {
    nChordArray& voice = section.systems.at(s)->Line(0)->Voice(0);
    for (size_t c = 0; c < chords[s]; ++c) {
      auto chord = std::make_unique<nChord>(nChord::kChord, 3);
      auto note = std::make_unique<nNotes>();
      note->string = 0;
      note->pitch = static_cast<uint8_t>(open + c % 3);
      chord->notes.push_back(std::move(note));
      for (const BassNote& b : bass) {
        if (s != 0 || b.chord != c) continue;
        auto low = std::make_unique<nNotes>();
        low->string = 4;
        low->pitch = static_cast<uint8_t>(tuning.courses[4].pitch + kCoursePitchOffset + b.fret);
        if (b.held) low->slur = kHeldSlurWord;
        chord->AddNote(std::move(low));
      }
      voice.push_back(std::move(chord));
    }
  }
  section.RecalculateSection(CSystemArray::VoiceAlignment::kAsTheyStand);
  EXPECT_TRUE(SaveDocumentFile(*opened.document, path));
  return path;
}

// A lute piece in 3/2 whose bars run across systems (systems of 16, 20 and 16 crotchets: bars
// of 6 6 4 | 2 6 6 6 | 6 6 4), saved where the editor opens it.
std::string WriteAcrossSystemsDocument(const std::string& path) { return WriteCrotchetsDocument(path, {16, 20, 16}, 3, 2); }

// End and eighteen letters at the end of the first system, the advance on to the next system:
// the bar the system ended in is completed, bars are typed on and go down into a system of
// their own; the system that followed keeps every bar line it had (its two crotchets complete
// the last bar typed), and the file saved and opened again holds what the window holds.
TEST_F(EditsKeepBars, TypingAtASystemsEndKeepsTheBarsOfTheNextSystem) {
  const std::string path = WriteAcrossSystemsDocument(home.Path() + "Across.btxml");
  KeepSavedFile(path, "across-before");
  std::vector<std::vector<BarRecord>> shown;
  {
    DocumentEditor editor(home, path);
    view::ScoreCanvas& canvas = editor.canvas;
    CSystemArray& section = editor.section;
    editor.AdvanceToNextSystem();
    const std::vector<std::vector<BarRecord>> before = SystemBars(section);
    ASSERT_EQ(before.size(), 3u);
    ASSERT_EQ(before[1].size(), 4u);
    canvas.SetFocus();
    testing::ClickSystemCourse(canvas, 0, 1);
    ASSERT_EQ(section.activeSystem, 0);
    ASSERT_TRUE(PressKeyHandled(WXK_END));
    ASSERT_TRUE(TypeTextHandled("cacacacacacacacaca"));
    ASSERT_TRUE(testing::Repainted(canvas));
    const std::vector<std::vector<BarRecord>> after = SystemBars(section);
    // The system filled: the bar typed into went down into a system of its own.
    ASSERT_GT(after.size(), 3u);
    EXPECT_EQ(after[after.size() - 2], before[1]) << "the system after the typing was cut again";
    EXPECT_EQ(after.back(), before[2]);
    const std::vector<uint32_t> bars = PieceBars(section);
    for (size_t b = 0; b + 1 < bars.size(); ++b) EXPECT_EQ(bars[b], 1152u) << "bar " << b + 1 << ":" << BarLengthsText(bars);
    shown = ExpectSavedAsShown(canvas, path, "across");
  }
  ExpectReopenedAsShown(home, path, 0, shown, "across");
}

// A band dragged over chords of system 2, then Return: the caret is on system 3 and the band is
// gone; Ctrl+X then changes nothing of either system.
TEST_F(EditsKeepBars, ABandLeftBehindByReturnIsGone) {
  PatternEditor editor(home, 16);
  view::ScoreCanvas& canvas = editor.canvas;
  view::CBriotabView& view = editor.view;
  CSystemArray& section = *editor.section;
  ASSERT_TRUE(testing::Repainted(canvas));
  ClickChord(canvas, 1, 2);
  const int32_t third = view.Layout().FrameOf(*view.ActiveStave()).columnWidth / 3;
  testing::DragFromTo(canvas, testing::ColumnPoint(canvas, 1, ChordIndex(section, 1, 2)) - wxPoint(third, 8),
                      testing::ColumnPoint(canvas, 1, ChordIndex(section, 1, 4), 6) + wxPoint(third, 8));
  ASSERT_FALSE(view.State().selection.IsEmpty());
  const std::vector<std::vector<BarRecord>> before = SystemBars(section);
  ASSERT_TRUE(PressKeyHandled(WXK_RETURN));
  ASSERT_EQ(section.activeSystem, 2);
  ASSERT_TRUE(testing::Repainted(canvas));
  EXPECT_TRUE(view.State().selection.IsEmpty()) << "the band stayed on the system the caret left";
  testing::PressKey('X', wxMOD_CONTROL);
  ASSERT_TRUE(testing::Repainted(canvas));
  EXPECT_EQ(SystemBars(section), before);
}


// In the forty bars of the lute pattern, a click on the second chord of a bar in the middle of
// the second system and the palette's forced bar line: the bar is cut into a crotchet and three,
// both marked "!" at once (the status bar saying why), every other bar line stays, and the file
// saved and opened again holds what the window holds.
TEST_F(EditsKeepBars, AForcedBarLineCutsItsBarInTwoAlone) {
  std::vector<std::vector<BarRecord>> shown;
  std::string path;
  {
    PatternEditor editor(home);
    view::ScoreCanvas& canvas = editor.canvas;
    CSystemArray& section = *editor.section;
    ASSERT_TRUE(testing::Repainted(canvas));
    KeepDocument(editor.frame.ActiveChild()->Document(), "forced-before");
    SaveShot(canvas, "forced-before-window");
    const std::vector<uint32_t> before = PieceBars(section);
    ASSERT_EQ(before.size(), 40u) << BarLengthsText(before);
    ClickChord(canvas, 1, 5);
    size_t cut = SystemBars(section)[0].size() + 1;
    testing::ClickPaletteCell(editor.frame, cmd::kBarLinesPalette, cmd::kForcedBarline);
    ASSERT_TRUE(testing::Repainted(canvas));
    std::vector<uint32_t> expected = before;
    expected[cut] = 192;
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(cut) + 1, 576);
    const std::vector<uint32_t> after = PieceBars(section);
    EXPECT_EQ(after, expected) << "bars before:" << BarLengthsText(before) << "\nbars after: " << BarLengthsText(after);
    // Both bars marked where the window draws its marks.
    const std::vector<BarRecord>& bars = SystemBars(section)[1];
    ASSERT_GE(bars.size(), 3u);
    EXPECT_EQ(bars[1].marked, 192u);
    EXPECT_TRUE(bars[1].forced);
    EXPECT_EQ(bars[2].marked, 576u);
    EXPECT_FALSE(bars[2].forced);
    testing::ClickAt(canvas, testing::ColumnPoint(canvas, 1, ChordIndex(section, 1, 4)));
    EXPECT_EQ(StatusMessage(editor.frame), "Short bar (!): 1 crotchet of 4/4's 4 crotchets. Forced bar line (red).");
    testing::ClickAt(canvas, testing::ColumnPoint(canvas, 1, ChordIndex(section, 1, 6)));
    EXPECT_EQ(StatusMessage(editor.frame), "Short bar (!): 3 crotchets of 4/4's 4 crotchets.");
    path = editor.path;
    shown = ExpectSavedAsShown(canvas, path, "forced");
  }
  ExpectReopenedAsShown(home, path, 1, shown, "forced");
}

// A guitar bar of a bass A struck, held on under the next crotchet, then a B struck on the same
// course: the chord of the held A copied with Ctrl+C and pasted with Ctrl+V after the B. The
// pasted A is struck, not tied over the B; the bar it went into holds five crotchets and is the
// one marked; the file saved and opened again holds what the window holds.
TEST_F(EditsKeepBars, APasteTiesNoNoteAcrossAnotherStruckOnItsCourse) {
  const std::string path = WriteCrotchetsDocument(home.Path() + "Study.btxml", {12, 12}, 4, 4, "Guitar.bttx",
                                                  {{0, 0, false}, {1, 0, true}, {2, 2, false}});
  KeepSavedFile(path, "study-paste-before");
  std::vector<std::vector<BarRecord>> shown;
  {
    DocumentEditor editor(home, path);
    view::ScoreCanvas& canvas = editor.canvas;
    CSystemArray& section = editor.section;
    SaveShot(canvas, "study-paste-before-window");
    const std::vector<uint32_t> before = PieceBars(section);
    canvas.SetFocus();
    ClickChord(canvas, 0, 1, 5);
    ASSERT_TRUE(PressKeyHandled('C', wxMOD_CONTROL));
    ClickChord(canvas, 0, 3, 5);
    ASSERT_TRUE(PressKeyHandled('V', wxMOD_CONTROL));
    ASSERT_TRUE(testing::Repainted(canvas));
    const nChordArray& voice = section.systems.at(0)->Line(0)->Voice(0);
    const nNotes* pasted = voice.at(static_cast<size_t>(ChordIndex(section, 0, 3)))->notes.NoteOnCourse(4);
    ASSERT_NE(pasted, nullptr);
    EXPECT_FALSE(pasted->IsTied()) << "the pasted A is tied over the B";
    const nNotes* held = voice.at(static_cast<size_t>(ChordIndex(section, 0, 1)))->notes.NoteOnCourse(4);
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held->IsTied());
    std::vector<uint32_t> expected = before;
    expected[0] = 960;
    EXPECT_EQ(PieceBars(section), expected);
    testing::ClickAt(canvas, testing::ColumnPoint(canvas, 0, ChordIndex(section, 0, 0)));
    EXPECT_EQ(StatusMessage(editor.frame), "Bar too long (!): 5 crotchets of 4/4's 4 crotchets.");
    testing::ClickAt(canvas, testing::ColumnPoint(canvas, 0, ChordIndex(section, 0, 6)));
    EXPECT_EQ(StatusMessage(editor.frame), "");
    shown = ExpectSavedAsShown(canvas, path, "study-paste");
  }
  ExpectReopenedAsShown(home, path, 0, shown, "study-paste");
}

// A section of forty systems of three bars: twenty-four letters typed past the end of its first
// system, the advance on to the next system. The bar numbers the window shows on the page of
// the caret, on the next page after Page Down and "Page down", and after Ctrl+S are those of the
// file saved.
TEST_F(EditsKeepBars, BarNumbersShownAfterTypingPastASystemsEndAreTheFilesNumbers) {
  const std::string path = WriteCrotchetsDocument(home.Path() + "Long.btxml", std::vector<size_t>(40, 12), 4, 4);
  DocumentEditor editor(home, path);
  view::ScoreCanvas& canvas = editor.canvas;
  CSystemArray& section = editor.section;
  editor.AdvanceToNextSystem();
  canvas.SetFocus();
  testing::ClickSystemCourse(canvas, 0, 1);
  ASSERT_TRUE(PressKeyHandled(WXK_END));
  for (int letter = 0; letter < 24; ++letter) {
    ASSERT_TRUE(TypeTextHandled(letter % 2 == 0 ? "a" : "c"));
    ASSERT_TRUE(testing::Repainted(canvas));
  }
  // The first system of the page shown, and the numbers its systems show.
  const auto pageShown = [&] {
    const size_t page = static_cast<size_t>(std::max(editor.view.State().pageIndex, 0));
    std::pair<size_t, std::vector<uint32_t>> numbers{section.FirstSystemOfPage(page), {}};
    for (size_t s = numbers.first; s < std::min(section.FirstSystemOfPage(page + 1), section.systems.size()); ++s) {
      numbers.second.push_back(section.systems.at(s)->firstBar);
    }
    return numbers;
  };
  std::vector<std::pair<size_t, std::vector<uint32_t>>> shown{pageShown()};
  // Page Down scrolls the page; the ribbon's "Page down" shows the next.
  ASSERT_TRUE(PressKeyHandled(WXK_PAGEDOWN));
  ClickRibbonButton(editor.frame, cmd::kNavigatePageDown);
  ASSERT_TRUE(testing::Repainted(canvas));
  shown.push_back(pageShown());
  ASSERT_NE(shown[0].first, shown[1].first) << "Page down showed the same page";
  ASSERT_TRUE(PressKeyHandled('S', wxMOD_CONTROL));
  ASSERT_TRUE(testing::Repainted(canvas));
  shown.push_back(pageShown());
  const OpenedDocument saved = OpenDocumentFile(path);
  ASSERT_NE(saved.document, nullptr) << saved.message;
  const CSystemArray& file = *saved.document->GetActiveSection();
  for (const auto& [first, numbers] : shown) {
    std::vector<uint32_t> numbered;
    for (size_t s = first; s < first + numbers.size() && s < file.systems.size(); ++s) numbered.push_back(file.systems.at(s)->firstBar);
    EXPECT_EQ(numbers, numbered) << "the page from system " << first + 1;
  }
}

// A piece of a file another program wrote, imported, and the bars of its first system where a
// chord is copied from, pasted into and a forced bar line put in (bar, chord: from 0).
struct ImportedPiece {
  const char* file;  // in the shared corpus
  size_t section;
  std::pair<size_t, size_t> copied;
  std::pair<size_t, size_t> pasted;
  std::pair<size_t, size_t> cut;
};

void PrintTo(const ImportedPiece& piece, std::ostream* out) { *out << piece.file; }

class EditsOfAnImport : public ::testing::TestWithParam<ImportedPiece> {
 protected:
  testing::TemporaryHome home;
  testing::ScriptedPrompts prompts;
  EditsOfAnImport() { fs::create_directories(home.Path() + "Documents/VornelFiles"); }
};

// The piece imported, opened in the editor on its section: a chord copied with Ctrl+C and
// pasted with Ctrl+V into another bar, then the palette's forced bar line put in before a chord
// in the middle of a third. The bar pasted into alone grows by the chord, a note held on in it
// ties over no note struck on its course, the bar cut alone is cut in two, and the file saved
// and opened again holds what the window held (bar lines of the forced kind and "!" too).
TEST_P(EditsOfAnImport, PasteAndAForcedBarLineChangeTheirBarsAlone) {
  const ImportedPiece& piece = GetParam();
  const fs::path source = fs::path(VORNEL_CORPUS_DIR) / piece.file;
  VORNEL_CORPUS_OR_SKIP(source);
  std::ifstream in(source, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::unique_ptr<CVornelTabDoc> imported = testing::ImportedFileDocument(source.filename().string(), bytes);
  ASSERT_NE(imported, nullptr);
  ASSERT_LT(piece.section, imported->sections.size());
  imported->sections.activeSection = static_cast<int>(piece.section);
  const std::string shot = "import-" + source.stem().string();
  const std::string path = home.Path() + "Imported.btxml";
  ASSERT_TRUE(SaveDocumentFile(*imported, path));
  KeepSavedFile(path, shot + "-before");
  std::vector<std::vector<BarRecord>> shown;
  {
    DocumentEditor editor(home, path);
    CSystemArray& section = editor.section;
    ASSERT_EQ(&section, editor.frame.ActiveChild()->Document().GetActiveSection());
    SaveShot(editor.canvas, shot + "-before-window");
    // The chord (from 0) of the system's first voice that is chord `at.second` of bar `at.first`.
    const auto chordOf = [&](std::pair<size_t, size_t> at) {
      const std::vector<BarRecord> bars = SystemBars(section)[0];
      size_t n = at.second;
      for (size_t b = 0; b < at.first; ++b) n += bars.at(b).size();
      return n;
    };
    const std::vector<BarRecord> first = SystemBars(section)[0];
    ASSERT_GT(first.size(), std::max({piece.copied.first, piece.pasted.first, piece.cut.first}));
    std::vector<uint32_t> expected = PieceBars(section);
    const uint32_t copiedTicks = first[piece.copied.first].at(piece.copied.second).ticks;
    expected[piece.pasted.first] += copiedTicks;
    const BarRecord& cutBar = first[piece.cut.first];
    uint32_t before = 0;
    for (size_t k = 0; k < piece.cut.second; ++k) before += cutBar.at(k).ticks;
    expected[piece.cut.first] = before;
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(piece.cut.first) + 1, BarTicks(cutBar) - before);

    editor.canvas.SetFocus();
    ClickChord(editor.canvas, 0, chordOf(piece.copied));
    ASSERT_TRUE(PressKeyHandled('C', wxMOD_CONTROL));
    const size_t pastedAt = chordOf(piece.pasted);
    ClickChord(editor.canvas, 0, pastedAt);
    ASSERT_TRUE(PressKeyHandled('V', wxMOD_CONTROL));
    ASSERT_TRUE(testing::Repainted(editor.canvas));
    // A note of the pasted chord held on over a note struck on its course before it is struck.
    const nChordArray& voice = section.systems.at(0)->Line(0)->Voice(0);
    const nChord& chord = *voice.at(static_cast<size_t>(ChordIndex(section, 0, pastedAt)));
    for (size_t n = 0; n < chord.notes.size(); ++n) {
      const nNotes& note = *chord.notes.at(n);
      if (!note.IsTied()) continue;
      const nNotes* held = nullptr;
      for (size_t k = pastedAt; k-- > 0 && held == nullptr;) {
        held = voice.at(static_cast<size_t>(ChordIndex(section, 0, k)))->notes.NoteOnCourse(note.string);
      }
      EXPECT_TRUE(held != nullptr && held->pitch == note.pitch) << "a pasted note is tied over another on course " << int{note.string};
    }
    ClickChord(editor.canvas, 0, chordOf(piece.cut));
    testing::ClickPaletteCell(editor.frame, cmd::kBarLinesPalette, cmd::kForcedBarline);
    ASSERT_TRUE(testing::Repainted(editor.canvas));
    const std::vector<uint32_t> after = PieceBars(section);
    EXPECT_EQ(after, expected) << "bars after:" << BarLengthsText(after);
    shown = ExpectSavedAsShown(editor.canvas, path, shot);
  }
  ExpectReopenedAsShown(home, path, 0, shown, shot);
}

// The Fuenllana piece of the TAB program's sample page in 4/2, and a guitar study's bar of a
// bass held under quavers (Guitar Pro): its held quaver pasted after a note struck on its
// course.
INSTANTIATE_TEST_SUITE_P(Corpus, EditsOfAnImport,
                         ::testing::Values(ImportedPiece{"tab/sample.tab", 1, {0, 1}, {1, 1}, {2, 1}},
                                           ImportedPiece{"guitarpro/Voices.gp5", 0, {0, 2}, {0, 4}, {2, 2}}));

}  // namespace
}  // namespace vornel::edits_keep_bars
