// The chord dialogs' cores: chord properties against a tuning (opening, spin steps, OK leaving
// unchanged rows alone), the grace-note code table, the rhythm pattern's fields and preview.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "layout/dialogs/ChordDialogs.h"
#include "layout/dialogs/StaffPreview.h"
#include "model/events/CMetaEvent.h"
#include "model/ornament/COrnamentProps.h"
#include "model/instrument/InstrumentTemplateTable.h"
#include "platform/draw/RecordingDevice.h"

namespace vornel {
namespace {

// A six-course guitar: E4 B3 G3 D3 A2 E2 from the first course, or `extra` bass courses more.
nTuning Guitar(int extra = 0) {
  nTuning tuning;
  // Courses past the sixth take the extra bass pitches 38 and 36, so `Guitar(2)` has eight
  // courses.
  static constexpr int kPitches[] = {64, 59, 55, 50, 45, 40, 38, 36};
  for (int i = 0; i < 6 + extra; ++i) tuning.SetCoursePitch(i, kPitches[i]);
  // `stringCount` counts every course, but `lines` stays at 6, so the extra courses are bass
  // courses beyond the staff's lines.
  tuning.stringCount = 6 + extra;
  tuning.lines = 6;
  return tuning;
}

// Puts `pitch` on `course` through `SetNote` and then overwrites its fingering word, so callers
// can set mark bits such as the barre bit 0x80 directly.
nNotes* AddNote(nChord& chord, int pitch, int course, uint16_t fingering = 0) {
  nNotes* note = chord.notes.SetNote(static_cast<uint8_t>(pitch), static_cast<uint8_t>(course), 0, true);
  note->fingering = fingering;
  return note;
}

TEST(ChordProperties, OpeningShowsCoursesNotesAndDiapasons) {
  nChord chord;
  chord.name = "D";
  AddNote(chord, 62, 1, 0x0083);  // course 2 at fret 3, barre marked, fingering 3
  CChordProperties dialog;
  dialog.Open(chord, Guitar());
  EXPECT_EQ(dialog.description, "D");
  // Rows are indexed by course: course 1 is tuned to B3 (59), so pitch 62 is shown as fret 3.
  const auto& row = dialog.rows[1];
  EXPECT_TRUE(row.Editable());
  EXPECT_EQ(row.fret, 3);
  EXPECT_EQ(row.noteText, "62 [D5]");
  EXPECT_TRUE(row.barre);
  // Courses with no note are still shown, with fret -1, and cannot be edited.
  for (int r : {0, 2, 3, 4, 5}) {
    EXPECT_TRUE(dialog.rows[size_t(r)].shown);
    EXPECT_EQ(dialog.rows[size_t(r)].fret, -1);
    EXPECT_FALSE(dialog.rows[size_t(r)].Editable());
  }
  EXPECT_FALSE(dialog.allowDiapason);

  // With only four strings and four lines, rows 4 and 5 are hidden.
  nTuning four = Guitar();
  four.stringCount = 4;
  four.lines = 4;
  dialog.Open(chord, four);
  EXPECT_FALSE(dialog.rows[4].shown);
  EXPECT_FALSE(dialog.rows[5].shown);

  // Two bass courses past the six lines enable the diapason choice, with a maximum of 2 and no
  // diapason chosen (-1).
  dialog.Open(chord, Guitar(2));
  EXPECT_TRUE(dialog.allowDiapason);
  EXPECT_EQ(dialog.diapasonMaximum, 2);
  EXPECT_EQ(dialog.diapason, -1);
}

TEST(ChordProperties, OkLeavesUnchangedRowsAloneAndChangedRowsKeepTheirMarks) {
  nChord chord;
  // Sentinel effect word: a chord that already had notes must keep it through `Apply`.
  chord.dy = 0x1234;
  nNotes* first = AddNote(chord, 64, 0, 0x3A52);  // fingering bits 4-15 set, no barre
  first->ornament = 7;
  AddNote(chord, 62, 1, 0x0082);
  AddNote(chord, 57, 2, 0x0041);
  // A grace-note event whose argument holds pitch 57, the note on course 2, in its upper 16 bits;
  // clearing that course must remove the event too.
  chord.metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kGraceNote, "", 57u << 16, 0, 0));
  const nTuning tuning = Guitar();
  CChordProperties dialog;
  dialog.Open(chord, tuning);

  // Course 1 is tuned to 59, so fret 5 gives pitch 64.
  dialog.rows[1].fret = 5;         // changed fret: the pitch follows, the barre mark stays
  dialog.rows[2].barre = true;     // changed barre only
  dialog.StepSpin(2, -1);          // ... and then the course is cleared: its note and events go
  // Course 4 is tuned to D3 (50); the new note comes out at 52, which is fret 2.
  dialog.StepSpin(3, 2);           // a new note on course 4
  dialog.rows[3].barre = true;
  ASSERT_EQ(dialog.Validate(), "");
  dialog.Apply(chord, tuning, CKey());

  // Row 0 was never touched, so its note keeps every fingering bit and its ornament exactly as
  // stored.
  const nNotes* kept = chord.notes.NoteOnCourse(0);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->fingering, 0x3A52);
  EXPECT_EQ(kept->ornament, 7);
  EXPECT_EQ(chord.notes.NoteOnCourse(1)->pitch, 64);
  EXPECT_EQ(chord.notes.NoteOnCourse(1)->fingering, 0x0082);
  EXPECT_NE(chord.notes.NoteOnCourse(1)->name, 0);
  EXPECT_EQ(chord.notes.NoteOnCourse(2), nullptr);
  EXPECT_EQ(chord.metaEvents.size(), 0u);
  EXPECT_EQ(chord.notes.NoteOnCourse(3)->pitch, 52);
  // A new note carries only the barre bit 0x80 from its checked box.
  EXPECT_EQ(chord.notes.NoteOnCourse(3)->fingering, 0x0080);
  EXPECT_EQ(chord.dy, 0x1234);

  // Unchecking a barre clears only that mark.
  dialog.Open(chord, tuning);
  dialog.rows[1].barre = false;
  dialog.Apply(chord, tuning, CKey());
  EXPECT_EQ(chord.notes.NoteOnCourse(1)->fingering, 0x0002);
}

// The user cancels every dialog.
struct CancellingChordDialogs : ChordDialogs {
  // Both hooks answer as if the user pressed Cancel.
  bool EditChordProperties(CChordProperties&) override { return false; }
  bool EditGraceNotes(CGraceNotesDlg&) override { return false; }
};

TEST(ChordProperties, RangesEmptyChordAndCancel) {
  nChord chord;
  chord.dy = 0x55;
  CChordProperties dialog;
  dialog.Open(chord, Guitar());
  // 25 is out of range for a fret, and the message names the row as the first string.
  dialog.rows[0].fret = 25;
  EXPECT_NE(dialog.Validate().find("1st string"), std::string::npos);
  dialog.rows[0].fret = 0;
  // Fret 0 on course 0 puts the open E4 (64) on the empty chord.
  dialog.Apply(chord, Guitar(), CKey());
  EXPECT_EQ(chord.notes.size(), 1u);
  EXPECT_EQ(chord.dy, 0);  // a chord that had no notes starts a fresh effect word

  // Cancel: the chord is as it was.
  CancellingChordDialogs cancelling;
  // Installs the cancelling dialogs for this scope, so the entry point below returns false and
  // writes nothing back.
  ScopedChordDialogs scoped(cancelling);
  chord.dy = 0x55;
  EXPECT_FALSE(EditChordProperties(chord, Guitar(), CKey()));
  EXPECT_EQ(chord.notes.NoteOnCourse(0)->pitch, 64);
  EXPECT_EQ(chord.dy, 0x55);
}

// Answers OK after changing the fields as the test asks.
struct ScriptedChordDialogs : ChordDialogs {
  // Each callback edits the dialog in place before the hook answers OK.
  std::function<void(CChordProperties&)> properties;
  std::function<void(CGraceNotesDlg&)> grace;
  bool EditChordProperties(CChordProperties& dialog) override {
    properties(dialog);
    return true;
  }
  bool EditGraceNotes(CGraceNotesDlg& dialog) override {
    grace(dialog);
    return true;
  }
};

TEST(ChordDialogEntryPoints, OkAppliesAndOutOfRangeChangesNothing) {
  ScriptedChordDialogs dialogs;
  ScopedChordDialogs scoped(dialogs);
  nChord chord;
  chord.name = "E";
  AddNote(chord, 64, 0);
  dialogs.properties = [](CChordProperties& d) {
    d.rows[0].fret = 2;
    d.description = "F#";
  };
  CChordProperties result;
  // `result` receives the dialog's final state, including the edited description.
  ASSERT_TRUE(EditChordProperties(chord, Guitar(), CKey(), &result));
  // The first course is tuned to 64, and fret 2 gives 66.
  EXPECT_EQ(chord.notes.NoteOnCourse(0)->pitch, 66);
  EXPECT_EQ(result.description, "F#");
  // Fret 30 fails validation, so the entry point reports failure even though the dialog answered
  // OK, and the chord keeps 66.
  dialogs.properties = [](CChordProperties& d) { d.rows[0].fret = 30; };
  EXPECT_FALSE(EditChordProperties(chord, Guitar(), CKey()));
  EXPECT_EQ(chord.notes.NoteOnCourse(0)->pitch, 66);

  // Code 70 opens as type 4, descending; switching to ascending and pressing OK writes back code
  // 6.
  int code = 70;
  dialogs.grace = [](CGraceNotesDlg& d) {
    EXPECT_EQ(d.type, 4);
    d.descending = false;
  };
  ASSERT_TRUE(EditGraceNotes(code));
  EXPECT_EQ(code, 6);
}

TEST(GraceNotes, CodesOpenAsTypeAndDirectionAndComeBack) {
  struct Case {
    int code;
    int type;
    bool descending;
    int back;
  };
  // Each case gives a code, the type and direction it opens as, and the code `Code()` gives back.
  // Most codes come back unchanged, but 50 opens as type 9 ascending and comes back as 39.
  const Case cases[] = {{1, 0, false, 1},  {70, 4, true, 70}, {36, 2, false, 36}, {97, 7, true, 97},
                        {38, 5, false, 38}, {9, 11, false, 9}, {103, 9, true, 103}, {50, 9, false, 39}};
  for (const Case& c : cases) {
    CGraceNotesDlg dialog;
    dialog.code = c.code;
    dialog.Open();
    EXPECT_EQ(dialog.type, c.type) << c.code;
    EXPECT_EQ(dialog.descending, c.descending) << c.code;
    EXPECT_EQ(dialog.Code(), c.back) << c.code;
  }
  // Codes outside 1 to 103 leave the type as it was set before `Open`.
  for (int outside : {0, 104, -3}) {
    CGraceNotesDlg dialog;
    dialog.type = 5;
    dialog.code = outside;
    dialog.Open();
    EXPECT_EQ(dialog.type, 5);
  }
  CGraceNotesDlg dialog;
  // Zero and negative rotations read as flats and positive ones as sharps, by their magnitude.
  EXPECT_EQ(dialog.RotationText(), "0 flats");
  dialog.rotations = 3;
  EXPECT_EQ(dialog.RotationText(), "3 sharps");
  dialog.rotations = -2;
  EXPECT_EQ(dialog.RotationText(), "2 flats");
  dialog.rotations = 8;
  // Eight rotations is out of range, and the message names the field.
  EXPECT_NE(dialog.Validate().find("Key rotations"), std::string::npos);
  CancellingChordDialogs cancelling;
  ScopedChordDialogs scoped(cancelling);
  int code = 70;
  EXPECT_FALSE(EditGraceNotes(code));
  EXPECT_EQ(code, 70);
}

TEST(RhythmPattern, FieldsAndPreviewOfThreeBars) {
  CInstrument::RhythmPattern stored;
  stored.bars = 40;
  stored.chordsPerBar = 4;
  stored.denominatorCode = 2;
  stored.flags = 3 | 8;
  stored.options = 1;
  CRhythmPattern fields;
  // The stored 40 bars are read as 12. Flags 3|8 split into flag 3 with the dotted bit 8, and
  // options 1 sets `printSignature`.
  fields.From(stored);
  EXPECT_EQ(fields.bars, 12);
  EXPECT_EQ(fields.flag, 3);
  EXPECT_TRUE(fields.dotted);
  EXPECT_TRUE(fields.printSignature);
  fields.dotted = false;
  fields.triplets = true;
  // With triplets in place of dotted, the flag word is flag 3 plus bit 16, which is 19.
  EXPECT_EQ(fields.FlagWord(), 3 + 16);
  const CInstrument::RhythmPattern pattern = fields.Pattern(fields.bars);
  EXPECT_EQ(pattern.bars, 12);
  EXPECT_EQ(pattern.flags, 19);
  EXPECT_EQ(pattern.options, 1u);

  // 33 chords per bar is refused.
  fields.chordsPerBar = 33;
  EXPECT_NE(fields.Validate().find("Chords per bar"), std::string::npos);
  fields.chordsPerBar = 2;
  fields.flag = 2;
  fields.triplets = false;
  fields.printSignature = false;

  // With no parent window, `Rebuild` lays out three bars of `chordsPerBar` chords: 2 × 3 gives 6
  // chords and 3 bar lines.
  StaffPreview preview(nullptr);
  preview.Rebuild(fields);
  int barLines = 0, chords = 0;
  for (size_t i = 0; i < preview.Line().firstVoice.size(); ++i) {
    const nChord* e = preview.Line().firstVoice.at(i);
    if (e == nullptr) continue;
    barLines += e->IsBarLine();
    chords += e->IsChord();
  }
  EXPECT_EQ(barLines, 3);
  EXPECT_EQ(chords, 6);
  EXPECT_EQ(preview.Line().GetCurrentStave()->type, 0);
  RecordingDevice dc;
  preview.PaintBackground(dc, {400, 150});
  // The painted width less 60 is split over one more column than there are elements; for example,
  // 10 elements give 340 / 11 = 30.
  EXPECT_EQ(preview.ColumnWidth(), (400 - 60) / int(preview.ElementCount() + 1));
}

// The templates dialog's staff: the definition's own line with sample chords, shown as
// notation or tablature whatever its first stave is; the definition itself is not touched.
TEST(StaffPreview, ShowsADefinitionAsNotationOrTablature) {
  CInstrumentDlg guitar;
  // Template 6 of the early-music set is the baroque guitar; `EnsureStave` makes sure
  // `staves.at(0)` exists.
  guitar.SetFromTemplate(InstrumentTemplateSet(kEarlyMusicSet)[6]);
  guitar.EnsureStave();
  // Remembered so the end of the test can show that previewing never changes the definition's own
  // stave.
  const int32_t ownType = guitar.staves.at(0)->type;
  StaffPreview preview(nullptr);
  // Switching to tablature and back checks that each call rebuilds from the definition and not
  // from the previous preview.
  for (const bool notation : {true, false, true}) {
    preview.ShowDefinition(guitar, notation);
    const CClef& stave = *preview.Line().GetCurrentStave();
    EXPECT_EQ(stave.IsTablature(), !notation);
    if (notation) {
      EXPECT_EQ(stave.lines, 5);
    }
    EXPECT_EQ(preview.Line().definition->nameText.text, "Baroque guitar");
    int chords = 0;
    for (size_t i = 0; i < preview.Line().firstVoice.size(); ++i) {
      const nChord* e = preview.Line().firstVoice.at(i);
      chords += e != nullptr && e->IsChord() && !e->notes.empty();
    }
    // Only chords that hold notes are counted: four sample chords per bar.
    EXPECT_EQ(chords, StaffPreview::kSampleBars * 4) << notation;
    RecordingDevice dc;
    preview.PaintBackground(dc, {400, 150});
  }
  EXPECT_EQ(guitar.staves.at(0)->type, ownType);
}

TEST(SwapOrnament, BothChoicesInRange) {
  CSwapOrnamentDlg dialog;
  // Entry 31 is the last valid entry in each list.
  dialog.replaceWith = 31;
  EXPECT_EQ(dialog.Validate(), "");
  dialog.select = 32;
  EXPECT_NE(dialog.Validate().find("Select ornament"), std::string::npos);
}

TEST(SwapOrnament, EntriesAreTheOrnamentKindsInKindOrder) {
  // The lists name the kinds of the ornament table; only entry 28 is worded otherwise.
  for (int kind = 0; kind < COrnamentProps::kKindCount; ++kind) {
    // Entry 28 is worded differently from the kind's own name.
    if (kind == 28) continue;
    EXPECT_EQ(CSwapOrnamentDlg::kOrnaments[static_cast<size_t>(kind)], COrnamentProps::KindName(kind)) << kind;
  }
  struct Case {
    int entry;
    uint8_t code;
  };
  // Each entry maps to an ornament code; entries 32 and -1, outside the list, map to code 0.
  for (const Case& c : std::vector<Case>{{0, 1}, {1, 65}, {2, 5}, {3, 69}, {4, 36}, {13, 102}, {16, 33}, {19, 98},
                                         {20, 22}, {28, 81}, {29, 28}, {30, 92}, {31, 91}, {32, 0}, {-1, 0}}) {
    CSwapOrnamentDlg dialog;
    dialog.select = c.entry;
    dialog.replaceWith = c.entry;
    EXPECT_EQ(dialog.SelectedCode(), c.code) << c.entry;
    EXPECT_EQ(dialog.ReplacementCode(), c.code) << c.entry;
  }
  // Each descending form is its ascending one plus 64.
  for (int kind = 0; kind < 20; kind += 2) {
    CSwapOrnamentDlg dialog;
    dialog.select = kind;
    dialog.replaceWith = kind + 1;
    EXPECT_EQ(dialog.ReplacementCode(), dialog.SelectedCode() + 64) << kind;
  }
}

}  // namespace
}  // namespace vornel
