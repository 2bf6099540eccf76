// Alfabeto capitals typed on a baroque guitar, headless through the score view: a capital
// writes its chord where a letter would write (over the chord at the caret, past the music a
// new one), in the order typed, the chord that opens a new bar included; "+" types the cross;
// a capital the chart lacks is named on the status line and writes nothing.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewFixtures.h"
#include "document/CVornelTabDoc.h"
#include "document/DocumentFiles.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/instrument/ItalianAlfabeto.h"
#include "model/voice/EntryForms.h"
#include "model/voice/nNotes.h"
#include "platform/commands/CommandCatalogue.h"
#include "view/entry/KeyScript.h"

namespace vornel::testing {
namespace {

// The shipped baroque guitar template in 4/4.
std::unique_ptr<CBriotabDoc> BaroqueGuitarDocument() {
  OpenedDocument opened = OpenDocumentFile(std::string(VORNEL_SOURCE_DIR) + "/data/Templates/Baroque guitar.bttx");
  EXPECT_NE(opened.document, nullptr) << opened.message;
  if (opened.document == nullptr) return std::make_unique<CBriotabDoc>();
  opened.document->GetActiveSection()->numerator = 4;
  opened.document->GetActiveSection()->denominator = 4;
  return std::move(opened.document);
}

// The chart letter of a chord's shape ('+' for the cross), 'p' for a chord of other notes.
char ShapeLetter(const nChord& chord, const nTuning& tuning) {
  for (const AlfabetoShape& shape : kItalianAlfabeto) {
    if (chord.notes.size() != shape.frets.size()) continue;
    bool same = true;
    for (size_t n = 0; n < chord.notes.size() && same; ++n) {
      const nNotes& note = *chord.notes.at(n);
      const int fret = note.pitch - tuning.courses.at(note.string).pitch - kCoursePitchOffset;
      same = note.string < shape.frets.size() && fret == shape.frets[note.string];
    }
    if (same) return shape.letter == u'[' ? '+' : static_cast<char>(shape.letter);
  }
  return 'p';
}

// The bars of the piece as the first voice holds them, each written as the letters of its
// chords' shapes.
std::vector<std::string> LetteredBars(const CSystemArray& section) {
  std::vector<std::string> bars(1);
  for (size_t s = 0; s < section.systems.size(); ++s) {
    const CInstrument& line = *section.systems.at(s)->Line(0);
    for (size_t i = 0; i < line.firstVoice.size(); ++i) {
      const nChord* e = line.firstVoice.at(i);
      if (e == nullptr) continue;
      if (e->IsBarLine() && !bars.back().empty()) bars.emplace_back();
      if (e->IsChord()) bars.back().push_back(ShapeLetter(*e, line.definition->tabInstrument.tuning));
    }
  }
  if (bars.back().empty()) bars.pop_back();
  return bars;
}

// The rhythm pattern's form answered with two bars of its crotchets.
struct TwoBarPattern : EntryForms {
  bool Has(EntryForm) const override { return true; }
  std::optional<RhythmPatternChoice> RhythmPattern(const RhythmPatternChoice& initial) override {
    RhythmPatternChoice choice = initial;
    choice.pattern.bars = 2;
    return choice;
  }
};

TEST(AlfabetoTyping, CapitalsWriteWhereLettersWriteInTheOrderTyped) {
  struct Case {
    const char* name;
    bool pattern;
    std::string typed;
    std::vector<std::string> bars;
  };
  const Case cases[] = {
      // Past the music: a new chord each, the fifth opening the second bar and the next
      // following it.
      {"on an empty staff", false, "AIDEABGA", {"AIDE", "ABGA"}},
      {"the cross among them", false, "A+B", {"A+B"}},
      // Over the pattern's chords: each capital writes over the chord at the caret.
      {"over a rhythm pattern", true, "ABCDI", {"ABCD", "Ippp"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoBarPattern forms;
    const ScopedEntryForms installed(forms);
    ViewRig rig(BaroqueGuitarDocument());
    rig.view.OnSetFocus();
    if (c.pattern) {
      ASSERT_TRUE(rig.view.Commands().Execute(view::CommandEvent{cmd::kAddRhythmPattern, std::nullopt, {}}));
    }
    std::string script;
    for (const char letter : c.typed) script += std::string("char ") + letter + "\n";
    std::string error;
    ASSERT_TRUE(view::ReplayKeyScript(rig.view, script, &error)) << error;
    EXPECT_EQ(LetteredBars(rig.Section()), c.bars);
    EXPECT_TRUE(rig.prompts.statusTexts.empty());
  }
}

// A capital the chart lacks is named, and nothing is written.
TEST(AlfabetoTyping, ACapitalTheChartLacksIsNamed) {
  ViewRig rig(BaroqueGuitarDocument());
  rig.view.OnSetFocus();
  std::string error;
  ASSERT_TRUE(view::ReplayKeyScript(rig.view, "char A\nchar J\nchar B\n", &error)) << error;
  EXPECT_EQ(LetteredBars(rig.Section()), (std::vector<std::string>{"AB"}));
  EXPECT_EQ(rig.prompts.statusTexts, (std::vector<std::string>{"The alfabeto chart has no chord for the letter J"}));
}

}  // namespace
}  // namespace vornel::testing
