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
#include "model/voice/EntryForms.h"
#include "platform/commands/CommandCatalogue.h"
#include "support/LetteredBars.h"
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
