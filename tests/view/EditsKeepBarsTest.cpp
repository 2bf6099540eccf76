// Edits inside the music change the bar they are made in and nothing else, driven headless
// through the score view: Insert, a letter typed into a rest or over a chord with another
// value, a value changed, a chord deleted or a band cut. Every other bar line stays; the edited
// bar may come out short or long, marked with its reason; the file saved and read back holds
// the same bars. Typing on at a system's end keeps the bars of the systems after it, also where
// bars run across systems. A band belongs to the system it was drawn on.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ViewFixtures.h"
#include "document/CVornelTabDoc.h"
#include "document/DocumentFiles.h"
#include "model/instrument/CTabInstrument.h"
#include "model/undo/CUndoSectionArray.h"
#include "model/voice/RhythmValues.h"
#include "model/voice/nNotes.h"
#include "platform/commands/CommandCatalogue.h"
#include "platform/io/TemporaryFiles.h"
#include "support/SectionBars.h"
#include "view/core/MarkedBars.h"
#include "view/entry/KeyScript.h"

namespace vornel::testing {
namespace {

// A lute section whose systems hold `chords[s]` chords of the meter's beat each, one note on
// the first course, read as a file is read: cut into bars of `numerator`/`denominator` (bars
// run on across systems where a system's chords do not end one).
std::unique_ptr<CVornelTabDoc> BeatsDocument(const std::vector<size_t>& chords, int32_t numerator, int32_t denominator) {
  auto doc = std::make_unique<CVornelTabDoc>();
  auto section = std::make_unique<CSystemArray>();
  section->numerator = numerator;
  section->denominator = denominator;
  const uint8_t open = static_cast<uint8_t>(section->Definition(0)->tabInstrument.tuning.courses[0].pitch + kCoursePitchOffset);
  uint16_t code = 1;
  for (int32_t d = denominator; d > 1; d >>= 1) ++code;
  section->DeleteAllSystems();
  while (section->systems.size() < chords.size()) section->NewSystem(CSystemArray::kAppend);
  for (size_t s = 0; s < chords.size(); ++s) {
    nChordArray& voice = section->systems.at(s)->Line(0)->firstVoice;
    for (size_t c = 0; c < chords[s]; ++c) {
      auto chord = std::make_unique<nChord>(nChord::kChord, code);
      auto note = std::make_unique<nNotes>();
      note->string = 0;
      note->pitch = static_cast<uint8_t>(open + c % 3);
      chord->notes.push_back(std::move(note));
      voice.push_back(std::move(chord));
    }
  }
  section->RecalculateSection(CSystemArray::VoiceAlignment::kAsTheyStand);
  doc->AppendSection(std::move(section));
  doc->settings.pageSettings.paperFormat = 9;
  doc->sections.activeSection = 0;
  doc->GetActiveSection()->activeSystem = 0;
  return doc;
}

// The caret's chord copied, and pasted where the caret is.
const std::string kCopyPaste =
    "cmd " + std::to_string(cmd::kCopy) + "\ncmd " + std::to_string(cmd::kPaste) + "\n";

struct EditRig : ViewRig {
  explicit EditRig(std::unique_ptr<CVornelTabDoc> document) : ViewRig(std::move(document)) {
    view.OnSetFocus();
    view.State().autoAdvance = false;
  }
  // The caret on the `n`-th chord of system `system`, on the first course.
  void CaretOn(size_t system, size_t n) {
    view.GoToSystem(static_cast<int>(system));
    Draw();
    Stave().cursorColumn = static_cast<int32_t>(ChordIndex(Section(), system, n));
    Stave().cursorRow = 0;
    view.UpdateCaret();
  }
  void Run(const std::string& script) {
    std::string error;
    ASSERT_TRUE(view::ReplayKeyScript(view, script, &error)) << error;
    Draw();
  }
  bool Command(int id) { return view.Commands().Execute(view::CommandEvent{id, std::nullopt, {}}); }
  // What the status bar says of the bar the caret stands in.
  std::string Reason() {
    const CSystemArray& section = Section();
    return view::MarkedBarReasonAt(section, static_cast<size_t>(section.activeSystem), 0, 0,
                                   static_cast<size_t>(std::max(Stave().cursorColumn, 0)));
  }
  // What it says of the bar of the `n`-th chord of system `system`.
  std::string ReasonAt(size_t system, size_t n) {
    return view::MarkedBarReasonAt(Section(), system, 0, 0, static_cast<size_t>(ChordIndex(Section(), system, n)));
  }
  // The section as the file saved from the document and opened again holds it.
  std::vector<std::vector<BarRecord>> Reopened() {
    const std::string folder = MakeTemporaryFolder();
    const std::string path = (std::filesystem::path(folder) / "Edited.btxml").string();
    EXPECT_TRUE(SaveDocumentFile(static_cast<CVornelTabDoc&>(*doc), path).has_value());
    const OpenedDocument opened = OpenDocumentFile(path);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    EXPECT_NE(opened.document, nullptr) << opened.message;
    return opened.document != nullptr ? SystemBars(*opened.document->GetActiveSection())
                                      : std::vector<std::vector<BarRecord>>{};
  }
};

// Each edit inside a full bar of the middle of a piece: only that bar's length changes, every
// other bar (and so every bar line) stays, the status bar says what the bar holds, no bar line
// is forced, the file read back holds the bars the view holds (their marks too), and undoing
// gives the bars back.
TEST(EditsKeepBarsTest, AnEditInsideTheMusicChangesItsBarAlone) {
  struct Case {
    const char* name;
    int32_t numerator;
    int32_t denominator;
    size_t chord;  // the chord the caret is put on, counted in the second system
    std::string script;
    int command;  // run after the script, 0 for none
    uint32_t bar;  // the edited bar's length in ticks
    const char* reason;
  };
  const Case cases[] = {
      {"Insert and a letter", 4, 4, 5, "key Insert\nchar d\n", 0, 960, "Bar too long (!): 5 crotchets of 4/4's 4 crotchets."},
      {"Insert alone", 4, 4, 5, "key Insert\n", 0, 960, "Bar too long (!): 5 crotchets of 4/4's 4 crotchets."},
      {"a value made shorter and a letter", 4, 4, 5, "char >\nchar d\n", 0, 672, "Short bar (!): 7 quavers of 4/4's 4 crotchets."},
      {"a value made longer", 6, 8, 7, "char <\n", 0, 672, "Bar too long (!): 7 quavers of 6/8's 6 quavers."},
      {"a minim chosen on the last chord of a bar of 3/4 and a letter", 3, 4, 5, "", cmd::kBreve + 2, 768,
       "Bar too long (!): 4 crotchets of 3/4's 3 crotchets."},
      {"Ctrl+Delete", 4, 4, 5, "key Ctrl+Delete\n", 0, 576, "Short bar (!): 3 crotchets of 4/4's 4 crotchets."},
      {"a chord copied and pasted", 4, 4, 5, kCopyPaste, 0, 960, "Bar too long (!): 5 crotchets of 4/4's 4 crotchets."},
      {"a chord pasted on a bar's first chord", 3, 4, 3, kCopyPaste, 0, 768,
       "Bar too long (!): 4 crotchets of 3/4's 3 crotchets."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t perSystem = static_cast<size_t>(c.numerator) * 3;
    EditRig rig(BeatsDocument({perSystem, perSystem, perSystem, perSystem}, c.numerator, c.denominator));
    const std::vector<uint32_t> before = PieceBars(rig.Section());
    ASSERT_EQ(before.size(), 12u) << BarLengthsText(before);
    rig.CaretOn(1, c.chord);
    const size_t edited = 3 + c.chord / static_cast<size_t>(c.numerator);
    rig.Run(c.script);
    if (c.command != 0) {
      ASSERT_TRUE(rig.Command(c.command));
      rig.Run("char d\n");
    }
    const std::vector<uint32_t> after = PieceBars(rig.Section());
    SCOPED_TRACE("bars before:" + BarLengthsText(before) + "\nbars after: " + BarLengthsText(after));
    ASSERT_EQ(after.size(), before.size());
    for (size_t b = 0; b < after.size(); ++b) {
      if (b != edited) {
        EXPECT_EQ(after[b], before[b]) << "bar " << b + 1;
      }
    }
    EXPECT_EQ(after[edited], c.bar);
    const size_t numerator = static_cast<size_t>(c.numerator);
    EXPECT_EQ(rig.ReasonAt(1, c.chord / numerator * numerator), c.reason);
    const std::vector<std::vector<BarRecord>> shown = SystemBars(rig.Section());
    for (const std::vector<BarRecord>& system : shown) {
      for (const BarRecord& bar : system) EXPECT_FALSE(bar.forced) << "a bar line the player did not force is forced";
    }
    EXPECT_EQ(rig.Reopened(), shown);
    // Undone, the bars are what they were.
    while (rig.doc->CanUndo()) rig.doc->OnEditUndo();
    EXPECT_EQ(PieceBars(rig.Section()), before);
  }
}

// A forced bar line put in before the caret's chord: the bar it stands in is cut into two, each
// marked where it is short, every other bar line stays; in a bar running across systems too,
// and at a system's end, where the bar is full. The file read back holds what the view holds.
TEST(EditsKeepBarsTest, AForcedBarLineCutsItsBarInTwoAlone) {
  struct Case {
    const char* name;
    std::vector<size_t> systems;  // the chords (of the meter's beat) each system holds
    int32_t numerator;
    int32_t denominator;
    size_t system;  // the caret's system
    size_t chord;  // the chord the caret is put on, past the last for the system's end
    size_t bar;  // the bar cut, from 0 in the piece
    std::vector<uint32_t> cut;  // what the bar becomes; empty when it stays whole
    std::pair<size_t, size_t> beforeAt;  // a chord (system, chord) of the bar before the new line
    const char* before;  // what the status bar says of that bar
    std::pair<size_t, size_t> afterAt;  // a chord of the bar after it
    const char* after;  // what it says of that bar
  };
  const Case cases[] = {
      {"in the middle of a system", {12, 12, 12, 12}, 4, 4, 1, 5, 4, {192, 576},
       {1, 4}, "Short bar (!): 1 crotchet of 4/4's 4 crotchets. Forced bar line (red).",
       {1, 5}, "Short bar (!): 3 crotchets of 4/4's 4 crotchets."},
      {"in a bar that goes on in the next system", {14, 10, 12}, 4, 4, 0, 13, 3, {192, 576},
       {0, 12}, "Short bar (!): 1 crotchet of 4/4's 4 crotchets. Forced bar line (red).",
       {1, 0}, "Short bar (!): 3 crotchets of 4/4's 4 crotchets."},
      {"on the first chord of a system that goes on with a bar", {14, 10, 12}, 4, 4, 1, 0, 3, {384, 384},
       {0, 13}, "Short bar (!): 2 crotchets of 4/4's 4 crotchets. Forced bar line (red).",
       {1, 0}, "Short bar (!): 2 crotchets of 4/4's 4 crotchets."},
      {"in 3/2, in the bar a system goes on with", {16, 20, 16}, 3, 2, 1, 1, 5, {768, 384},
       {1, 0}, "Short bar (!): 2 minims of 3/2's 3 minims. Forced bar line (red).",
       {1, 1}, "Short bar (!): 1 minim of 3/2's 3 minims."},
      {"at the end of a system", {12, 12, 12}, 4, 4, 1, 12, 5, {},
       {1, 11}, "Forced bar line (red): it stands where it was put.", {2, 0}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditRig rig(BeatsDocument(c.systems, c.numerator, c.denominator));
    const std::vector<uint32_t> before = PieceBars(rig.Section());
    std::vector<uint32_t> expected = before;
    if (!c.cut.empty()) {
      expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(c.bar));
      expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(c.bar), c.cut.begin(), c.cut.end());
    }
    if (c.chord < c.systems[c.system]) {
      rig.CaretOn(c.system, c.chord);
    } else {
      rig.CaretOn(c.system, c.chord - 1);
      rig.Run("key End\n");
    }
    ASSERT_TRUE(rig.Command(cmd::kForcedBarline));
    rig.Draw();
    const std::vector<uint32_t> after = PieceBars(rig.Section());
    SCOPED_TRACE("bars before:" + BarLengthsText(before) + "\nbars after: " + BarLengthsText(after));
    EXPECT_EQ(after, expected);
    // The status bar, the caret on the chords either side of the new bar line.
    EXPECT_EQ(rig.ReasonAt(c.beforeAt.first, c.beforeAt.second), c.before);
    EXPECT_EQ(rig.ReasonAt(c.afterAt.first, c.afterAt.second), c.after);
    size_t forced = 0;
    const std::vector<std::vector<BarRecord>> shown = SystemBars(rig.Section());
    for (const std::vector<BarRecord>& system : shown) {
      for (const BarRecord& bar : system) forced += bar.forced ? 1 : 0;
    }
    EXPECT_EQ(forced, 1u);
    EXPECT_EQ(rig.Reopened(), shown);
    while (rig.doc->CanUndo()) rig.doc->OnEditUndo();
    EXPECT_EQ(PieceBars(rig.Section()), before);
  }
}

// A bass held as a minim under the first course, in the bar after the one a forced bar line
// cuts: the minim still starts and ends in its bar, one chord, not held on over a bar line.
TEST(EditsKeepBarsTest, AForcedBarLineSplitsNoHeldBass) {
  auto document = BeatsDocument({12, 12, 12}, 4, 4);
  CSystemArray& section = *document->GetActiveSection();
  nChordArray& voice = section.systems.at(1)->Line(0)->firstVoice;
  // The third bar of the second system: a minim with a bass note on the fifth course, then two
  // crotchets.
  nChord& minim = *voice.at(static_cast<size_t>(ChordIndex(section, 1, 8)));
  minim.rhythm = 2;
  auto bass = std::make_unique<nNotes>();
  bass->string = 4;
  bass->pitch = static_cast<uint8_t>(section.Definition(0)->tabInstrument.tuning.courses[4].pitch + kCoursePitchOffset);
  minim.AddNote(std::move(bass));
  voice.erase(static_cast<size_t>(ChordIndex(section, 1, 9)));
  section.RecalculateSection(CSystemArray::VoiceAlignment::kAsTheyStand);
  EditRig rig(std::move(document));
  const std::vector<uint32_t> before = PieceBars(rig.Section());
  ASSERT_EQ(before, std::vector<uint32_t>(9, 768));
  rig.CaretOn(1, 5);
  ASSERT_TRUE(rig.Command(cmd::kForcedBarline));
  std::vector<uint32_t> expected = before;
  expected[4] = 192;
  expected.insert(expected.begin() + 5, 576);
  EXPECT_EQ(PieceBars(rig.Section()), expected);
  const std::vector<std::vector<BarRecord>> shown = SystemBars(rig.Section());
  ASSERT_EQ(shown[1].size(), 4u);
  const BarRecord& held = shown[1][3];
  ASSERT_EQ(held.size(), 3u);
  EXPECT_EQ(held[0].ticks, 384u);
  EXPECT_EQ(held[0].notes.size(), 2u);
  for (const BarRecord& bar : shown[1]) {
    for (const ChordRecord& chord : bar) EXPECT_FALSE(chord.held) << "a chord holds notes on over a bar line";
  }
  EXPECT_EQ(rig.Reopened(), shown);
}

// A bar of 4/4 on a guitar's fifth course and first: a held A (struck, then held on under a
// note of the first course), a B struck on the fifth, then the first course alone; a second
// bar on the first course.
std::unique_ptr<CVornelTabDoc> HeldBassDocument() {
  auto doc = BeatsDocument({8}, 4, 4);
  CSystemArray& section = *doc->GetActiveSection();
  nChordArray& voice = section.systems.at(0)->Line(0)->firstVoice;
  const uint8_t fifth = static_cast<uint8_t>(section.Definition(0)->tabInstrument.tuning.courses[4].pitch + kCoursePitchOffset);
  const auto bass = [&](size_t n, uint8_t pitch, bool held) {
    auto note = std::make_unique<nNotes>();
    note->string = 4;
    note->pitch = pitch;
    if (held) note->slur = kHeldSlurWord;
    voice.at(static_cast<size_t>(ChordIndex(section, 0, n)))->AddNote(std::move(note));
  };
  bass(0, fifth, false);
  bass(1, fifth, true);
  bass(2, static_cast<uint8_t>(fifth + 2), false);
  section.RecalculateSection(CSystemArray::VoiceAlignment::kAsTheyStand);
  return doc;
}

// Whether the `n`-th chord of the first system holds a note on the fifth course, and it is
// held on (tied).
std::optional<bool> FifthCourseTied(const CSystemArray& section, size_t n) {
  const nChord& chord = *section.systems.at(0)->Line(0)->firstVoice.at(static_cast<size_t>(ChordIndex(section, 0, n)));
  const nNotes* note = chord.notes.NoteOnCourse(4);
  if (note == nullptr) return std::nullopt;
  return note->IsTied();
}

// Chords copied and pasted among others: a note held on in what was copied stays held only
// where the note before it on its course is its own; a note pasted in before one held on
// strikes that one anew. The bar pasted into is the one marked; the file keeps it.
TEST(EditsKeepBarsTest, APasteTiesNoNoteAcrossAnotherStruckOnItsCourse) {
  struct Case {
    const char* name;
    size_t copied;  // the chord copied
    size_t at;  // the chord the caret is on when pasting
    std::vector<std::optional<bool>> fifth;  // the first bar's chords after: a fifth-course note tied
  };
  const Case cases[] = {
      {"the held A pasted after the B", 1, 3, {false, true, false, false, {}}},
      {"the held A pasted after the A", 1, 1, {false, true, true, false, {}}},
      {"the B pasted between the A and the A held", 2, 1, {false, false, false, false, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditRig rig(HeldBassDocument());
    ASSERT_EQ(FifthCourseTied(rig.Section(), 1), true);
    rig.CaretOn(0, c.copied);
    ASSERT_TRUE(rig.Command(cmd::kCopy));
    rig.CaretOn(0, c.at);
    ASSERT_TRUE(rig.Command(cmd::kPaste));
    rig.Draw();
    std::vector<std::optional<bool>> fifth;
    for (size_t n = 0; n < c.fifth.size(); ++n) fifth.push_back(FifthCourseTied(rig.Section(), n));
    EXPECT_EQ(fifth, c.fifth);
    EXPECT_EQ(PieceBars(rig.Section()), (std::vector<uint32_t>{960, 768}));
    EXPECT_EQ(rig.ReasonAt(0, 0), "Bar too long (!): 5 crotchets of 4/4's 4 crotchets.");
    EXPECT_EQ(rig.ReasonAt(0, 5), "");
    EXPECT_EQ(rig.Reopened(), SystemBars(rig.Section()));
  }
}

// Insert puts in a chord of the value VALUE shows: a quaver chosen (the caret's crotchet made
// one), a quaver inserted before it, and the bar is full again.
TEST(EditsKeepBarsTest, InsertPutsInTheValueShown) {
  EditRig rig(BeatsDocument({12, 12}, 4, 4));
  rig.CaretOn(0, 5);
  ASSERT_TRUE(rig.Command(cmd::kBreve + 4));
  EXPECT_EQ(PieceBars(rig.Section())[1], 672u);
  rig.Run("key Insert\n");
  const nChord& inserted = *rig.Section().systems.at(0)->Line(0)->firstVoice.at(static_cast<size_t>(rig.Stave().cursorColumn));
  EXPECT_TRUE(inserted.IsChord());
  EXPECT_TRUE(inserted.notes.empty());
  EXPECT_EQ(inserted.rhythm & 7, 4) << "the inserted chord is no quaver";
  EXPECT_EQ(PieceBars(rig.Section())[1], 768u);
  EXPECT_EQ(rig.Reason(), "");
}

// A band cut out of the middle of a system: the short bar stands where the chords were taken
// out, every later bar line of the system and of the piece where it stood.
TEST(EditsKeepBarsTest, ACutLeavesTheShortBarWhereTheChordsWere) {
  EditRig rig(BeatsDocument({12, 12, 12}, 4, 4));
  rig.CaretOn(1, 4);
  const std::vector<uint32_t> before = PieceBars(rig.Section());
  const nChordArray& voice = rig.Section().systems.at(1)->Line(0)->firstVoice;
  const CClef& stave = rig.Stave();
  const int32_t w = rig.Frame().columnWidth;
  const auto x = [&](size_t n) {
    return static_cast<int32_t>(rig.view.Layout().ColumnX(stave, 0, voice, ChordIndex(rig.Section(), 1, n)));
  };
  const Rect line = rig.view.LineRect();
  rig.view.State().selection = {x(5) - w / 4, line.top, x(6) + w / 3, line.bottom};
  ASSERT_EQ(rig.doc->GetSelectedChords(rig.view.GetSelectionRect(), rig.view.Layout()).count, 2u);
  ASSERT_TRUE(rig.Command(cmd::kCut));
  const std::vector<uint32_t> after = PieceBars(rig.Section());
  SCOPED_TRACE("bars before:" + BarLengthsText(before) + "\nbars after: " + BarLengthsText(after));
  ASSERT_EQ(after.size(), before.size());
  for (size_t b = 0; b < after.size(); ++b) EXPECT_EQ(after[b], b == 4 ? 384u : before[b]) << "bar " << b + 1;
  EXPECT_EQ(rig.Reopened(), SystemBars(rig.Section()));
}

// A 3/2 piece whose bars run across systems: the end of a system typed on with six crotchets,
// the automatic advance on to the next system. The bar it ended in is completed and the next
// bar goes down; the system after keeps its bar lines, and the file holds what the view holds.
TEST(EditsKeepBarsTest, TypingAtASystemsEndKeepsTheBarsRunningAcrossSystems) {
  // Bars of six crotchets: systems of 16, 20 and 16 chords cut 6 6 4 | 2 6 6 6 | 6 6 4.
  EditRig rig(BeatsDocument({16, 20, 16}, 3, 2));
  rig.view.State().autoAdvance = true;
  rig.view.State().autoAdvanceToNextSystem = true;
  const std::vector<std::vector<BarRecord>> before = SystemBars(rig.Section());
  ASSERT_EQ(before.size(), 3u);
  rig.CaretOn(0, 15);
  rig.Run("key End\nchar a\nchar c\nchar a\nchar c\nchar a\nchar c\n");
  const std::vector<std::vector<BarRecord>> after = SystemBars(rig.Section());
  std::ostringstream shown;
  for (const auto& system : after) {
    shown << "|";
    for (const BarRecord& bar : system) shown << " " << BarTicks(bar);
    shown << "\n";
  }
  SCOPED_TRACE(shown.str());
  // The system that followed keeps its bars, now after the system the last bar went down to.
  ASSERT_GE(after.size(), before.size());
  EXPECT_EQ(after[after.size() - 2], before[1]);
  EXPECT_EQ(after.back(), before[2]);
  EXPECT_EQ(rig.Reopened(), after);
}

// A band dragged over a system, then Return: the caret goes to the next system and the band
// goes with it; Cut is no longer offered and no command acts on the system the band was on.
TEST(EditsKeepBarsTest, ABandGoesWhenTheCaretLeavesItsSystem) {
  EditRig rig(BeatsDocument({12, 12, 12}, 4, 4));
  rig.CaretOn(0, 4);
  const CClef& stave = rig.Stave();
  const nChordArray& voice = rig.Section().systems.at(0)->Line(0)->firstVoice;
  const int32_t w = rig.Frame().columnWidth;
  const Rect line = rig.view.LineRect();
  const auto x = [&](size_t n) {
    return static_cast<int32_t>(rig.view.Layout().ColumnX(stave, 0, voice, ChordIndex(rig.Section(), 0, n)));
  };
  rig.view.State().selection = {x(4) - w / 4, line.top, x(6) + w / 3, line.bottom};
  ASSERT_EQ(rig.view.GetSelectionRect().IsEmpty(), false);
  const std::vector<std::vector<BarRecord>> before = SystemBars(rig.Section());
  rig.Run("key Enter\n");
  ASSERT_EQ(rig.Section().activeSystem, 1);
  EXPECT_TRUE(rig.view.State().selection.IsEmpty());
  EXPECT_FALSE(rig.view.Commands().State(cmd::kCut).enabled);
  rig.Command(cmd::kQuaver8thNote);
  EXPECT_EQ(SystemBars(rig.Section())[0], before[0]);
  // A band over no chord of the caret's line selects nothing rather than the caret's chord.
  EXPECT_EQ(rig.doc->GetSelectedChords(Rect{-40, -40, -20, -20}, rig.view.Layout()).count, 0u);
}

// Letters typed past the end of the first system of a section of many pages, with the
// automatic advance to the next system off and on, then Page Down: the bar numbers the systems
// of each page shown carry are those the section numbered afresh (as the file and the print
// number it) gives.
TEST(EditsKeepBarsTest, BarNumbersShownAfterTypingPastASystemsEndAreTheFilesNumbers) {
  for (const bool nextSystem : {false, true}) {
    SCOPED_TRACE(nextSystem ? "advancing to the next system" : "staying on the system");
    EditRig rig(BeatsDocument(std::vector<size_t>(40, 12), 4, 4));
    rig.view.State().autoAdvance = true;
    rig.view.State().autoAdvanceToNextSystem = nextSystem;
    CSystemArray& section = rig.Section();
    rig.CaretOn(0, 11);
    rig.Run("key End\n");
    for (int letter = 0; letter < 24; ++letter) rig.Run(letter % 2 == 0 ? "char a\n" : "char c\n");
    // The first system of each page shown and the numbers its systems carry.
    std::vector<std::pair<size_t, std::vector<uint32_t>>> shown;
    const auto pageShown = [&] {
      const size_t page = static_cast<size_t>(std::max(rig.view.State().pageIndex, 0));
      const size_t first = section.FirstSystemOfPage(page);
      std::vector<uint32_t> numbers;
      for (size_t s = first; s < std::min(section.FirstSystemOfPage(page + 1), section.systems.size()); ++s) {
        numbers.push_back(section.systems.at(s)->firstBar);
      }
      shown.emplace_back(first, std::move(numbers));
    };
    pageShown();
    ASSERT_TRUE(rig.Command(cmd::kPageDown));
    rig.Draw();
    pageShown();
    ASSERT_NE(shown.front().first, shown.back().first) << "Page Down showed the same page";
    // Copied (writing gives what numbering is owed), the copy numbered afresh.
    std::unique_ptr<CSystemArray> fresh = CopySection(section);
    fresh->NumberBars(0);
    for (const auto& [first, numbers] : shown) {
      std::vector<uint32_t> numbered;
      for (size_t s = first; s < first + numbers.size(); ++s) numbered.push_back(fresh->systems.at(s)->firstBar);
      EXPECT_EQ(numbers, numbered) << "the page from system " << first + 1;
    }
  }
}

}  // namespace
}  // namespace vornel::testing
