// The chord diagram and glyph grids (hit tests, selection, painting), the music helpers that
// build and read tablature chords, and the alfabeto chart dialog's actions on a re-entrant
// baroque guitar.

#include <gtest/gtest.h>

#include <algorithm>

#include "GoldenLog.h"
#include "layout/dialogs/ChordDialogs.h"
#include "TabFixtures.h"
#include "model/events/CMetaEvent.h"
#include "model/ornament/COrnamentProps.h"
#include "model/voice/TabChordHelpers.h"
#include "platform/commands/CommandCatalogue.h"
#include "platform/draw/TextFaces.h"
#include "platform/draw/RecordingDevice.h"
#include "support/ScriptedPrompts.h"
#include "view/FramePanes.h"
#include "view/charts/ChartGrids.h"
#include "view/charts/ChordChartDlg.h"
#include "view/charts/ChordPaletteLayout.h"
#include "view/charts/OrnamentGlyphChooser.h"
#include "view/charts/SymbolChooser.h"

namespace vornel {
namespace {

// E4 B3 G3 D4 A3: the fourth and fifth courses tuned an octave up.
void SetReentrantGuitar(CTabInstrument& tab) {
  // The five letters match `lines` = 5. Courses from index 5 on are outside the tuning, which the
  // fret-sign test below relies on.
  tab.tuning.SetTuning("EBGD+1A+1");
  tab.tuning.lines = 5;
  tab.tabStyle = CTabInstrument::kItalian;
}

// Letter and name of each chord of the chart, "A=G B=Ab ...".
std::string ChartText(const CTabInstrument& tab) {
  std::string text;
  // The loop runs from 'A' through '[', the letter one past 'Z'. Letters with no chord are
  // skipped, so the text lists only the assigned letters, in letter order.
  for (char16_t letter = u'A'; letter <= u'['; ++letter) {
    const nChord* chord = tab.alfabeto.FindChordByLetter(letter);
    if (chord == nullptr) continue;
    if (!text.empty()) text += ' ';
    text += static_cast<char>(letter);
    text += '=';
    text += chord->name.view();
  }
  return text;
}

TEST(MusicHelpers, PitchNamesAndFretSigns) {
  // Octaves are numbered from 0 at MIDI 0, so 127 falls in octave 10.
  EXPECT_EQ(GetPitchName(0), "C 0");
  EXPECT_EQ(GetPitchName(127), "G 10");
  CTabInstrument tab;
  SetReentrantGuitar(tab);
  const int open = 64;  // course 1, E4
  struct Case {
    char sign;
    int pitch;
  };
  // 'i' and 'j' read as the same fret 8, so 'k' is 9 and 'z' reaches 24. Digits are frets too. 'A'
  // and '+' are not fret signs and give -1.
  for (const Case c : {Case{'a', open}, Case{'i', open + 8}, Case{'j', open + 8}, Case{'k', open + 9},
                       Case{'z', open + 24}, Case{'0', open}, Case{'7', open + 7}, Case{'A', -1}, Case{'+', -1}}) {
    EXPECT_EQ(TabCharToPitch(c.sign, tab, 0), c.pitch) << c.sign;
  }
  // Course 3 is D4, MIDI 62, an octave up, so 'c', fret 2, gives 64.
  EXPECT_EQ(TabCharToPitch('c', tab, 3), 62 + 2);
  // Course 5 lies past the five tuned courses, and course -1 is below them; both give -1.
  EXPECT_EQ(TabCharToPitch('c', tab, 5), -1) << "a course not in use";
  EXPECT_EQ(TabCharToPitch('c', tab, -1), -1);
}

TEST(MusicHelpers, LowestFretOfAChord) {
  CTabInstrument tab;
  SetReentrantGuitar(tab);
  // A chord with no notes has no fret, and the lowest fret comes back as 255.
  EXPECT_EQ(GetLowestFret(nChord(nChord::kChord), tab), 255);
  const auto chord = testing::TabChord(tab, 3, {{0, 3}, {1, 5}, {4, 2}});
  EXPECT_EQ(GetLowestFret(*chord, tab), 2);
}

TEST(MusicHelpers, ChordNamesAndPlacing) {
  struct Case {
    int root;
    int kind;
    bool minor;
    const char* name;
  };
  // Pitch byte 34 is A3 (MIDI 57), 32 G3.
  for (const Case c : {Case{34, 0, false, "A"}, Case{32, 0, true, "Gm"}, Case{35, 3, false, "Bb7m"},
                       Case{36, 10, true, "Bm4s"}, Case{37, -4, false, "C"}, Case{41, 11, false, "E"}}) {
    EXPECT_EQ(ChordSymbolName(c.root, c.kind, c.minor), c.name) << c.root << " " << c.kind;
  }
  CTabInstrument tab;
  SetReentrantGuitar(tab);
  // Byte 37 is MIDI 60, C major. Every note built must then have the pitch class C, E or G (0, 4
  // or 7).
  const auto chord = MakeChord(32 + 5, 0, false, false, tab);  // C
  ASSERT_NE(chord, nullptr);
  EXPECT_EQ(chord->name, "C");
  EXPECT_FALSE(chord->notes.empty());
  for (const auto& note : chord->notes)
    EXPECT_TRUE(note->pitch % 12 == 0 || note->pitch % 12 == 4 || note->pitch % 12 == 7) << int(note->pitch);
  CTabInstrument empty;
  // With no courses there is nowhere to place a note, so no chord is made.
  empty.tuning.SetTuning("");
  EXPECT_EQ(MakeChord(34, 0, false, false, empty), nullptr);
}

TEST(ChordChartDialog, AutoFillAndCommonChordsOnAReentrantGuitar) {
  testing::ScriptedPrompts prompts;
  CTabInstrument guitar;
  SetReentrantGuitar(guitar);
  // The lowest course is G3, MIDI 55, given in the byte form of the names above: 55 - 23 = 32.
  EXPECT_EQ(LowestCoursePitch(guitar), 55 - 23);

  CChordChartDlg dialog(&guitar);
  // Auto fill starts at the lowest course's pitch, G. It lays twelve major chords on A to L, then
  // the twelve minors on M to X.
  dialog.AutoFill();
  EXPECT_EQ(ChartText(dialog.source.Instrument()),
            "A=G B=Ab C=A D=Bb E=B F=C G=C# H=D I=Eb J=E K=F L=F# M=Gm N=Abm O=Am P=Bbm Q=Bm R=Cm S=C#m T=Dm "
            "U=Ebm V=Em W=Fm X=F#m");
  // Auto fill writes only the dialog's source chart; the instrument's own alfabeto stays empty.
  EXPECT_TRUE(guitar.alfabeto.chart.empty()) << "auto fill writes the source chart only";
  dialog.chordType = 3;
  // Kind 3 gives the "7m" suffix seen above, so the first minor on M becomes "Gm7m".
  dialog.AutoFill();
  EXPECT_EQ(dialog.source.Instrument().alfabeto.FindChordByLetter(u'M')->name, "Gm7m");

  // An empty alfabeto is filled without a question.
  ASSERT_TRUE(dialog.LoadCommonChords());
  EXPECT_TRUE(prompts.questions.empty());
  // The common chords fill 16 letters, A to P.
  EXPECT_EQ(ChartText(guitar), "A=A B=B C=C D=D E=E F=F G=G H=Bb I=Am J=Bm K=Cm L=Dm M=Em N=Fm O=Gm P=Bbm");
  // The alfabeto grid is reloaded from the instrument, so it shows the same chart.
  EXPECT_EQ(ChartText(dialog.alfabeto.Instrument()), ChartText(guitar));

  // A second load asks first; No keeps the chart.
  guitar.alfabeto.FindChordByLetter(u'A')->name = "kept";
  prompts.QueueAnswer(Answer::kNo);
  EXPECT_FALSE(dialog.LoadCommonChords());
  // Only one caption exists because the first load asked nothing.
  ASSERT_EQ(prompts.captions.size(), 1u);
  EXPECT_EQ(prompts.captions[0], CChordChartDlg::kReplaceCaption);
  EXPECT_EQ(guitar.alfabeto.FindChordByLetter(u'A')->name, "kept");
}

TEST(ChordChartDialog, AutoFillWithoutCoursesMakesNothing) {
  testing::ScriptedPrompts prompts;
  CTabInstrument none;
  none.tuning.SetTuning("");
  // With no courses the lowest pitch comes back as 127, and auto fill then writes nothing and
  // shows no message.
  EXPECT_EQ(LowestCoursePitch(none), 127);
  AutoFillChart(none, 0, false);
  EXPECT_TRUE(none.alfabeto.chart.empty());
  EXPECT_TRUE(prompts.messages.empty());
}

TEST(ChordChartDialog, LetterActionsAskAndBeep) {
  testing::ScriptedPrompts prompts;
  CTabInstrument guitar;
  SetReentrantGuitar(guitar);
  FillCommonChords(guitar);
  CChordChartDlg dialog(&guitar);
  // The clicks below assume cells 50 pixels wide, so x = 110 falls in the third cell.
  dialog.alfabeto.SetClientSize(450, 225);

  // Nothing selected: every letter action beeps.
  EXPECT_FALSE(dialog.DeleteChord());
  EXPECT_FALSE(dialog.ToggleAsterisk());
  EXPECT_FALSE(dialog.RenameChord());
  // Each of the three actions beeps once, and none of them asks a question.
  EXPECT_EQ(prompts.beeps.size(), 3u);

  // The third cell is 'C'.
  ASSERT_TRUE(dialog.alfabeto.OnLeftUp({2 * 50 + 10, 10}));
  EXPECT_EQ(dialog.alfabeto.SelectedLetter(), u'C');
  ASSERT_TRUE(dialog.ToggleAsterisk());
  // The asterisk is kept as the cy of the letter's alfabeto meta event, 1 when set.
  EXPECT_EQ(guitar.alfabeto.FindChordByLetter(u'C')->metaEvents.Find(CMetaEvent::kAlfabeto)->cy, 1);
  EXPECT_EQ(dialog.alfabeto.Selected(), ChordChartGrid::kNoCell) << "reloading clears the selection";

  // The toggle reloaded the grid and cleared the selection, so the letter must be clicked again
  // before the next action.
  dialog.alfabeto.OnLeftUp({2 * 50 + 10, 10});
  prompts.QueueAnswer(Answer::kNo);
  EXPECT_FALSE(dialog.DeleteChord());
  prompts.QueueAnswer(Answer::kYes);
  // Only the Yes answer deletes; after No the chord is still there for this second attempt.
  EXPECT_TRUE(dialog.DeleteChord());
  EXPECT_EQ(guitar.alfabeto.FindChordByLetter(u'C'), nullptr);
  EXPECT_EQ(prompts.captions.back(), CChordChartDlg::kDeleteCaption);

  prompts.QueueAnswer(Answer::kNo);
  EXPECT_FALSE(dialog.ClearAll());
  // The 16 common chords less the deleted C leave 15.
  EXPECT_EQ(guitar.alfabeto.chart.size(), 15u);
  prompts.QueueAnswer(Answer::kYes);
  EXPECT_TRUE(dialog.ClearAll());
  EXPECT_TRUE(guitar.alfabeto.chart.empty());
}

// "Edit chord" shows the selected letter's chord with its asterisk; OK stores the frets, the
// asterisk and the name, Cancel or a fret out of range nothing.
TEST(ChordChartDialog, EditChordOpensChordPropertiesOnTheSelectedLetter) {
  // Stands in for the chord properties dialog. It keeps a copy of what it was shown, lets the test
  // change the fields, and answers OK or Cancel through `ok`.
  struct Answers : ChordDialogs {
    bool ok = true;
    CChordProperties shown;
    std::function<void(CChordProperties&)> change;
    bool EditChordProperties(CChordProperties& d) override {
      shown = d;
      if (change) change(d);
      return ok;
    }
  } answers;
  ScopedChordDialogs scoped(answers);
  testing::ScriptedPrompts prompts;
  CTabInstrument guitar;
  SetReentrantGuitar(guitar);
  FillCommonChords(guitar);
  CChordChartDlg dialog(&guitar);
  dialog.alfabeto.SetClientSize(450, 225);

  EXPECT_FALSE(dialog.EditChord());
  EXPECT_EQ(prompts.beeps.size(), 1u);
  // With no instrument there is nothing to edit, so it beeps as well, the second beep.
  EXPECT_FALSE(EditAlfabetoChord(nullptr, u'C'));
  EXPECT_EQ(prompts.beeps.size(), 2u);

  nChord& c = *guitar.alfabeto.FindChordByLetter(u'C');
  // Setting the asterisk first lets the test see it shown in the dialog and then cleared by the
  // edit.
  c.metaEvents.Find(CMetaEvent::kAlfabeto)->cy = 1;
  const std::string name = c.name.str();
  // Reads the first row's fret the same way the dialog opens the chord, so the later pitch change
  // can be predicted.
  const int fret = [&] {
    CChordProperties opened;
    opened.Open(c, guitar.tuning);
    return opened.rows[0].fret;
  }();
  ASSERT_GE(fret, 0);
  const int pitch = c.notes.NoteOnCourse(0)->pitch;

  // Cancel, then a fret out of range: nothing stored.
  const auto select = [&] {
    dialog.alfabeto.OnLeftUp({2 * 50 + 10, 10});
    ASSERT_EQ(dialog.alfabeto.SelectedLetter(), u'C');
  };
  answers.change = [](CChordProperties& d) {
    d.description = "changed";
    d.asterixed = false;
  };
  // On Cancel the changes made inside the dialog are dropped.
  answers.ok = false;
  select();
  EXPECT_FALSE(dialog.EditChord());
  answers.ok = true;
  answers.change = [](CChordProperties& d) {
    d.description = "changed";
    // Fret 30 is out of range: the dialog answers OK but nothing is stored, as the three checks
    // below show.
    d.rows[0].fret = 30;
  };
  select();
  EXPECT_FALSE(dialog.EditChord());
  EXPECT_EQ(c.name, name);
  EXPECT_EQ(c.notes.NoteOnCourse(0)->pitch, pitch);
  EXPECT_EQ(c.metaEvents.Find(CMetaEvent::kAlfabeto)->cy, 1);

  answers.change = [](CChordProperties& d) {
    d.description = "C sus";
    d.asterixed = false;
    // One fret higher on course 0 raises that note by one semitone, hence pitch + 1.
    d.rows[0].fret += 1;
  };
  select();
  ASSERT_TRUE(dialog.EditChord());
  // The dialog opened with the asterisk set earlier and with the chord's name as its description.
  EXPECT_TRUE(answers.shown.asterixed);
  EXPECT_EQ(answers.shown.description, name);
  EXPECT_EQ(c.name, "C sus");
  EXPECT_EQ(c.notes.NoteOnCourse(0)->pitch, pitch + 1);
  EXPECT_EQ(c.metaEvents.Find(CMetaEvent::kAlfabeto)->cy, 0);
  EXPECT_EQ(dialog.alfabeto.Selected(), ChordChartGrid::kNoCell) << "the chart is reloaded";
}

TEST(ChordChartDialog, SourceChordGoesToTheSelectedLetter) {
  testing::ScriptedPrompts prompts;
  CTabInstrument guitar;
  SetReentrantGuitar(guitar);
  CChordChartDlg dialog(&guitar);
  dialog.source.SetClientSize(450, 225);
  dialog.alfabeto.SetClientSize(450, 225);
  EXPECT_EQ(dialog.source.DoubleClickNotification(), kChartCellDoubleClick);
  EXPECT_EQ(dialog.alfabeto.DoubleClickNotification(), kChartEmptyCellDoubleClick);
  // The source grid is empty until auto fill, so there is no chord to assign.
  EXPECT_FALSE(dialog.AssignFromSource());
  EXPECT_EQ(prompts.beeps.size(), 1u) << "no source chord";

  dialog.AutoFill();
  // x = 251 is the sixth cell, letter F, which auto fill set to C major.
  dialog.source.OnLeftUp({5 * 50 + 1, 1});  // F: C major
  ASSERT_TRUE(dialog.AssignFromSource());
  EXPECT_EQ(ChartText(guitar), "A=C") << "the first free letter when none is chosen";
  // Selecting A, which is now taken, makes the next assign ask first. The Ok answer lets D replace
  // C on A.
  dialog.alfabeto.OnLeftUp({1, 1});
  dialog.source.OnLeftUp({7 * 50 + 1, 1});  // H: D major
  prompts.QueueAnswer(Answer::kOk);
  ASSERT_TRUE(dialog.AssignFromSource());
  EXPECT_EQ(prompts.captions.back(), "Letter is already assigned");
  EXPECT_EQ(ChartText(guitar), "A=D");
}

// Cells, hit tests and the selection: a click on the selected cell changes nothing.
TEST(ChartGrids, HitTestAndSelection) {
  GlyphChartGrid grid;
  // The grid is four columns by two rows, with three codes for its eight cells.
  grid.SetupGrid(4, 2, "VAVADURURA", 30, {0x41, 0x42, 0x43}, 20, 1);
  grid.SetClientSize(203, 101);  // cells 50 by 50, a pixel left over
  struct Case {
    Point at;
    int cell;
  };
  // (199, 99) is column 3, row 1, so cell 4 + 3 = 7. Points left of, right of or below the client
  // area give -1.
  for (const Case c : {Case{{0, 0}, 0}, Case{{49, 49}, 0}, Case{{50, 0}, 1}, Case{{199, 99}, 7},
                       Case{{-1, 0}, -1}, Case{{203, 0}, -1}, Case{{0, 101}, -1}}) {
    EXPECT_EQ(grid.HitTest(c.at, false), c.cell) << c.at.x << "," << c.at.y;
  }
  EXPECT_TRUE(grid.OnLeftUp({60, 10}));
  EXPECT_EQ(grid.SelectedCode(), 0x42u);
  EXPECT_FALSE(grid.OnLeftUp({70, 20})) << "the same cell tells nothing";
  // Cell 7 lies past the three codes, so it is selected but has no code.
  EXPECT_TRUE(grid.OnLeftUp({160, 60}));
  EXPECT_EQ(grid.SelectedCode(), std::nullopt) << "a cell without a code";
  EXPECT_FALSE(grid.OnLeftUp({300, 10}));

  grid.SetGlyphs({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  // Ten glyphs are cut to the eight cells of the four-by-two grid.
  EXPECT_EQ(grid.Codes().size(), 8u);

  ChordChartGrid chart;
  chart.SetClientSize(450, 225);
  chart.SetScrollOffset({50, 0});
  // With the second argument true, the scroll offset of 50 is added, so x = 0 lands in the second
  // cell; without it, in the first.
  EXPECT_EQ(chart.HitTest({0, 0}, true), 1);
  EXPECT_EQ(chart.HitTest({0, 0}, false), 0);
}

TEST(ChartGrids, GoldenChordChartAndGlyphGrid) {
  testing::ScriptedPrompts prompts;
  CTabInstrument guitar;
  SetReentrantGuitar(guitar);
  // Letters A and C: C takes the second cell.
  for (const auto& [letter, root] : {std::pair{u'A', 37}, std::pair{u'C', 39}}) {
    // Bytes 37 and 39 are C and D (MIDI 60 and 62).
    const auto chord = MakeChord(root, 0, false, true, guitar);
    guitar.alfabeto.description = chord->name;
    guitar.alfabeto.AssignChord(letter, *chord);
  }
  ChordChartGrid chart;
  chart.SetLayout(3, 2);
  chart.SetClientSize(151, 150);
  chart.LoadInstrument(&guitar);
  // The cells are 151 / 3, about 50 pixels wide, so x = 60 hits the second cell, which holds C.
  chart.OnLeftUp({60, 10});
  EXPECT_EQ(chart.SelectedLetter(), u'C');
  RecordingDevice dc(96, false);
  chart.Paint(dc);
  std::string log = "# chord chart of A and C, C selected\n" + dc.Log();

  GlyphChartGrid glyphs;
  glyphs.SetupGrid(3, 2, "VAVADURURA", 24, {0x10041, 0x42, 0x43, 0x44}, 25, 0);
  glyphs.SetClientSize(120, 80);
  glyphs.OnLeftUp({45, 10});
  dc.ClearLog();
  glyphs.Paint(dc);
  log += "# glyph grid, cell 1 selected\n" + dc.Log();
  // The painted drawing calls of both grids are compared with the stored golden log.
  testing::ExpectGoldenLog("chart_grids", log);
}

// Glyphs wider or taller than their cells (the notation catalogue at its size, in cells of
// 40 pixels) are drawn smaller: the ink of every one stays inside its own cell.
TEST(ChartGrids, EveryGlyphStaysInsideItsCell) {
  // Type 1 is the notation catalogue and type 0 the tablature flags, as the font heights tested
  // below show.
  for (const int type : {0, 1}) {
    GlyphChartGrid grid;
    SetupCatalogueGrid(grid, type);
    grid.SetClientSize(grid.Columns() * 40, grid.Rows() * 40);
    struct Boxes : InkObserver {
      void OnInk(const InkItem& item) override {
        if (item.shape == InkShape::kGlyph) boxes.push_back(item);
      }
      std::vector<InkItem> boxes;
    } glyphs;
    RecordingDevice dc(96, false, PangoTextEngine::Shared());
    dc.SetInkObserver(&glyphs);
    grid.Paint(dc);
    ASSERT_FALSE(glyphs.boxes.empty()) << "type " << type;
    for (const InkItem& ink : glyphs.boxes) {
      // A glyph's cell is found from the centre of its ink. For example, a centre at x = 95 gives
      // column 2, and then both edges must lie within 80 to 120.
      const int column = static_cast<int>((ink.left + ink.right) / 2) / 40;
      const int row = static_cast<int>((ink.top + ink.bottom) / 2) / 40;
      EXPECT_GE(ink.left, column * 40) << "type " << type << " glyph " << ink.text;
      EXPECT_LE(ink.right, column * 40 + 40) << "type " << type << " glyph " << ink.text;
      EXPECT_GE(ink.top, row * 40) << "type " << type << " glyph " << ink.text;
      EXPECT_LE(ink.bottom, row * 40 + 40) << "type " << type << " glyph " << ink.text;
    }
  }
}

// The palette's grid follows the pane's width; a double-click inserts the letter drawn in the
// cell, and with no letter selected beeps and inserts nothing.
TEST(ChordPalette, LayoutAndInsert) {
  struct Case {
    int width;
    int columns;
    int rows;
  };
  // The widths fit columns of 50 pixels, with at least one column, and rows enough for 26 letters.
  // For example, 460 gives 9 columns and ceil(26 / 9) = 3 rows.
  for (const Case c : {Case{10, 1, 26}, Case{50, 1, 26}, Case{400, 8, 4}, Case{460, 9, 3}, Case{1400, 28, 1}}) {
    const PaletteLayout layout = LayoutChordPalette(c.width);
    EXPECT_EQ(layout.columns, c.columns) << c.width;
    EXPECT_EQ(layout.rows, c.rows) << c.width;
    EXPECT_EQ(layout.chart.top, kPaletteToolbarHeight);
    EXPECT_EQ(layout.chart.Height(), c.rows * kPaletteCellHeight);
  }

  testing::ScriptedPrompts prompts;
  CTabInstrument guitar;
  SetReentrantGuitar(guitar);
  FillCommonChords(guitar);
  // Loads the common chords without A, so the letters run from B to P.
  guitar.alfabeto.chart.erase(0);  // no 'A': the first cell is 'B'
  ChordChartGrid grid;
  grid.SetLayout(8, 4);
  grid.SetClientSize(400, 300);
  grid.LoadInstrument(&guitar);
  // Nothing selected: no command, and one beep.
  EXPECT_EQ(PaletteInsertCommand(grid), std::nullopt);
  ASSERT_EQ(prompts.beeps.size(), 1u);
  // (390, 290) is column 7, row 3, the last of 32 cells, well past the 15 letters loaded.
  grid.OnLeftUp({390, 290});  // a cell past the last letter
  EXPECT_EQ(PaletteInsertCommand(grid), std::nullopt);
  EXPECT_EQ(prompts.beeps.size(), 2u);
  grid.OnLeftUp({5, 5});
  const auto insert = PaletteInsertCommand(grid);
  ASSERT_TRUE(insert.has_value());
  EXPECT_EQ(insert->id, cmd::kInsertAlfabeto);
  // The value is the letter counted from 'A', so 'B' gives 1.
  EXPECT_EQ(insert->value, 1) << "'B'";
}

// A graphic ornament opens with its glyph selected in the chooser's grid and is written back
// as glyph, alignment, zoom and font.
TEST(OrnamentGlyphChooser, EventRoundTrip) {
  struct Case {
    uint32_t value;
    int32_t cy;
    const char* text;
    int cell;
    int zoom;
    const char* font;
  };
  // The grid starts at code 32: 0x41 selects cell 0x41 - 32, and 0x19F is placed by its low byte
  // 0x9F. A code below 32 selects cell 0. A cy of 0 opens at zoom 100; other cy values become the
  // zoom.
  for (const Case c : {Case{0x41, 0, "", 0x41 - 32, 100, "VAVadurura"},
                       Case{0x19F, 150, "VornelNotation", 0x9F - 32, 150, "VornelNotation"},
                       Case{0x10, 80, "", 0, 80, "VAVADURURA"}}) {
    COrnamentDlg chooser;
    chooser.FromEvent(CMetaEvent(CMetaEvent::kGraphicOrnament, c.text, c.value, 3, c.cy));
    EXPECT_EQ(chooser.grid.Selected(), c.cell) << c.value;
    EXPECT_EQ(chooser.zoom, c.zoom);
    EXPECT_EQ(chooser.fontName, c.font);
    EXPECT_EQ(chooser.alignment, 3);
  }
  COrnamentDlg chooser;
  EXPECT_EQ(chooser.grid.Codes().size(), 129u);
  chooser.FromEvent(CMetaEvent(CMetaEvent::kGraphicOrnament, "", 0x41, 0, 0));
  // The text shows the code in hex with its character.
  EXPECT_EQ(chooser.text, "41 [A]");
  chooser.grid.SetClientSize(8 * 40, 12 * 40);
  // In 8 columns of 40, (45, 45) is column 1, row 1, cell 9. 32 + 9 = 41 is 0x29, ')', hence "29
  // [)]".
  ASSERT_TRUE(chooser.grid.OnLeftUp({45, 45}));  // cell 9: code 41
  ASSERT_TRUE(chooser.TakeSelection());
  EXPECT_EQ(chooser.text, "29 [)]");
  chooser.zoom = 201;
  // Zoom 201 fails validation and 120 passes.
  EXPECT_FALSE(chooser.Validate().empty());
  chooser.zoom = 120;
  CMetaEvent back(CMetaEvent::kGraphicOrnament, "", 0, 0, 0);
  chooser.ToEvent(back);
  // The value written back is the code taken from the grid, 41.
  EXPECT_EQ(back.value, 41u);
  EXPECT_EQ(back.cy, 120);
  EXPECT_EQ(back.text, "VAVadurura");
  EXPECT_EQ(COrnamentDlg::AlignmentEntry(9), "(Above staff)Extra high");
}

// The chooser of an ornament definition shows the catalogue of its type; a glyph chosen brings
// its catalogue alignment.
TEST(OrnamentGlyphChooser, CatalogueOfADefinition) {
  const uint32_t third = COrnamentProps::CatalogueGlyph(1, 3);
  COrnamentDlg chooser = COrnamentDlg::ForCatalogue(1, third, 5);
  EXPECT_EQ(chooser.grid.Codes().size(), 150u);
  EXPECT_EQ(chooser.grid.Columns(), 15);
  EXPECT_EQ(chooser.fontName, "VornelNotation");
  // The notation glyphs at 72, the tablature flags at 48.
  EXPECT_EQ(chooser.grid.FontHeight(), 72);
  EXPECT_EQ(COrnamentDlg::ForCatalogue(0, COrnamentProps::CatalogueGlyph(0, 3), 0).grid.FontHeight(), 48);
  EXPECT_EQ(chooser.grid.Selected(), COrnamentProps::FindCatalogueRow(1, third));
  EXPECT_EQ(chooser.alignment, 5) << "opening keeps the definition's alignment";
  chooser.grid.SetClientSize(15 * 40, 10 * 40);
  // In 15 columns of 40, (283, 43) is column 7, row 1, so row 15 + 7 = 22.
  ASSERT_TRUE(chooser.grid.OnLeftUp({7 * 40 + 3, 40 + 3}));  // row 22
  ASSERT_TRUE(chooser.TakeSelection());
  EXPECT_EQ(chooser.glyph, COrnamentProps::CatalogueGlyph(1, 22));
  EXPECT_EQ(chooser.alignment, COrnamentProps::CatalogueAlignment(1, 22));
  // A glyph the catalogue lacks opens on cell 0, not on no cell.
  EXPECT_EQ(COrnamentDlg::ForCatalogue(0, 0xFFFF, 0).grid.Selected(), 0) << "a glyph outside the catalogue";
}

// The symbol chooser shows the catalogue of the stave's face and opens on the current symbol:
// its cell when the catalogue has it, no cell for a file's own code, none for 0, a space or a
// code no symbol can have.
TEST(SymbolChooser, OpensOnTheCurrentSymbol) {
  const uint32_t fifth = COrnamentProps::CatalogueGlyph(0, 5);
  SymbolChooser probe(true, 0);
  // Finds the first code from 33 up that the tablature catalogue lacks, to act as a file's own
  // symbol.
  uint32_t foreign = 33;
  while (std::find(probe.grid.Codes().begin(), probe.grid.Codes().end(), foreign) != probe.grid.Codes().end()) ++foreign;
  struct Case {
    bool tablature;
    int32_t current;
    int32_t symbol;
    int cell;
  };
  for (const Case c : {Case{true, static_cast<int32_t>(fifth), static_cast<int32_t>(fifth), 5},
                       Case{true, static_cast<int32_t>(foreign), static_cast<int32_t>(foreign), ChartGrid::kNoCell},
                       Case{false, 0, ' ', ChartGrid::kNoCell}, Case{false, ' ', ' ', ChartGrid::kNoCell},
                       Case{true, -7, ' ', ChartGrid::kNoCell}, Case{true, 0x10041, ' ', ChartGrid::kNoCell}}) {
    SCOPED_TRACE(c.current);
    const SymbolChooser chooser(c.tablature, c.current);
    EXPECT_EQ(chooser.symbol, c.symbol);
    EXPECT_EQ(chooser.grid.Selected(), c.cell);
    EXPECT_EQ(chooser.grid.Face(), c.tablature ? "VornelTabFlags" : "VornelNotation");
    EXPECT_EQ(chooser.grid.Codes().size(), static_cast<size_t>(COrnamentProps::kCatalogueSize));
    EXPECT_EQ(chooser.Validate(), "");
  }
}

TEST(SymbolChooser, ChoosingAndNone) {
  SymbolChooser chooser(false, 0);
  // kNone is shown as "None".
  EXPECT_EQ(chooser.Shown(), "None");
  EXPECT_FALSE(chooser.TakeSelection()) << "no cell selected";
  chooser.grid.SetClientSize(15 * 40, 10 * 40);
  // (125, 45) is column 3, row 1, catalogue row 15 + 3 = 18.
  ASSERT_TRUE(chooser.grid.OnLeftUp({3 * 40 + 5, 40 + 5}));  // row 18
  ASSERT_TRUE(chooser.TakeSelection());
  const uint32_t chosen = COrnamentProps::CatalogueGlyph(1, 18);
  EXPECT_EQ(chooser.symbol, static_cast<int32_t>(chosen));
  EXPECT_EQ(chooser.Shown(), GlyphCodeText(chosen));
  EXPECT_EQ(GlyphCodeText(0x141), "141 [A]");
  // A code above 0x7E is shown in hex only, with no character in brackets.
  EXPECT_EQ(GlyphCodeText(0xE0A9), "e0a9") << "no lone byte above 0x7E in a label";
  chooser.ChooseNone();
  EXPECT_EQ(chooser.symbol, SymbolChooser::kNone);
  EXPECT_EQ(chooser.grid.Selected(), ChartGrid::kNoCell);
  EXPECT_EQ(chooser.Validate(), "");
  // Codes below 32 and from 0x10000 up are rejected, and so is 0 once chosen directly rather than
  // through ChooseNone.
  for (const int32_t bad : {0, 31, 0x10000}) {
    chooser.symbol = bad;
    EXPECT_EQ(chooser.Validate(), SymbolChooser::kNothingChosen) << bad;
  }
}

// The chart configuration on a definition's tablature: the view's checked insert mode is where
// the dialog starts, a mode changed in it is sent back as the view's command, and the result
// says whether the alfabeto changed.
TEST(ChordChartDialog, ConfigurationKeepsTheViewsInsertMode) {
  // Stands in for the frame. It reports the alfabeto-letter insert command as checked and records
  // every command dispatched.
  struct Panes : view::NoFramePanes {
    bool DispatchCommand(int id) override {
      sent.push_back(id);
      return true;
    }
    view::CommandState CommandStateOf(int id) const override {
      view::CommandState state;
      state.checked = id == cmd::kInputAlfabetoLetter;
      return state;
    }
    std::vector<int> sent;
  } panes;
  view::ScopedFramePanes installed(panes);
  testing::ScriptedPrompts prompts;
  CTabInstrument guitar;
  SetReentrantGuitar(guitar);

  int opened = 0;
  // The dialog opens on the mode that the checked command maps to. Neither the mode nor the chart
  // changed, so the result is false and nothing is sent.
  EXPECT_FALSE(ConfigureChordChart(guitar, [&](CChordChartDlg& core) { opened = core.insertMode; }));
  EXPECT_EQ(opened, 1523);
  EXPECT_TRUE(panes.sent.empty());

  // Loading the common chords changes the alfabeto, so the result is true. The new mode 1522 is
  // sent back as its command.
  EXPECT_TRUE(ConfigureChordChart(guitar, [](CChordChartDlg& core) {
    core.LoadCommonChords();
    core.insertMode = 1522;
  }));
  EXPECT_EQ(ChartText(guitar).substr(0, 3), "A=A");
  EXPECT_EQ(panes.sent, std::vector<int>{cmd::kInputChart});
  EXPECT_EQ(InsertModeCommand(1521), cmd::kInputChord);
  // A mode number with no command maps to 0.
  EXPECT_EQ(InsertModeCommand(7), 0);
}

}  // namespace
}  // namespace vornel
