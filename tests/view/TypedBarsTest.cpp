// What the score view shows of bars typed into is what the saved file reads back: a short bar
// typed at the end of a system in the middle of a section keeps its bar line (and the systems
// after it keep theirs), a value longer than its bar has room for is held on into the next
// bar, and undoing gives back every system the typing touched. Driven headless by keys.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ViewFixtures.h"
#include "document/CVornelTabDoc.h"
#include "document/DocumentDump.h"
#include "document/DocumentFiles.h"
#include "model/voice/EntryForms.h"
#include "model/voice/RhythmValues.h"
#include "platform/commands/CommandCatalogue.h"
#include "support/Bytes.h"
#include "support/SectionBars.h"
#include "view/entry/KeyScript.h"

namespace vornel::testing {
namespace {

// The rhythm pattern's dialog answered with `bars` bars of the section's metre.
struct PatternBars : EntryForms {
  explicit PatternBars(int count) : bars(count) {}
  bool Has(EntryForm) const override { return true; }
  std::optional<RhythmPatternChoice> RhythmPattern(const RhythmPatternChoice& initial) override {
    RhythmPatternChoice choice = initial;
    choice.pattern.bars = bars;
    return choice;
  }
  int bars;
};

// A document of a shipped template in `numerator`/`denominator` given `bars` bars of a rhythm
// pattern, in a view.
struct PatternRig {
  PatternRig(const std::string& name, int32_t numerator, int32_t denominator, int bars) : forms(bars) {
    OpenedDocument opened = OpenDocumentFile(std::string(VORNEL_SOURCE_DIR) + "/data/Templates/" + name);
    EXPECT_NE(opened.document, nullptr) << opened.message;
    document = opened.document.get();
    document->GetActiveSection()->numerator = numerator;
    document->GetActiveSection()->denominator = denominator;
    rig = std::make_unique<ViewRig>(std::move(opened.document));
    rig->view.OnSetFocus();
    Run("cmd " + std::to_string(cmd::kAddRhythmPattern) + "\n");
  }
  void Run(const std::string& script) { ASSERT_TRUE(view::ReplayKeyScript(rig->view, script)) << script; }
  CSystemArray& Section() { return rig->Section(); }
  // Saved and opened again: the bars the file holds, system by system.
  std::vector<std::vector<BarRecord>> Reopened() {
    const std::string path = temp.File("typed.btxml");
    EXPECT_TRUE(SaveDocumentFile(*document, path));
    const OpenedDocument again = OpenDocumentFile(path);
    EXPECT_NE(again.document, nullptr) << again.message;
    return again.document != nullptr ? SystemBars(*again.document->GetActiveSection()) : std::vector<std::vector<BarRecord>>{};
  }

  PatternBars forms;
  ScopedEntryForms installed{forms};
  TempDir temp;
  CVornelTabDoc* document = nullptr;
  std::unique_ptr<ViewRig> rig;
};

// The keys that put the caret on the third course at the end of the second system.
std::string EndOfSecondSystem() { return "cmd " + std::to_string(cmd::kNextSystem) + "\nkey Down\nkey Down\nkey End\n"; }

std::string Letters(const std::string& letters) {
  std::string script;
  for (const char c : letters) script += std::string("char ") + c + "\n";
  return script;
}

// The first entry of the first voice of system `s` that is not null.
const nChord* FirstEntry(CSystemArray& section, size_t s) {
  const nChordArray& voice = section.systems.at(s)->Line(0)->Voice(0);
  for (size_t i = 0; i < voice.size(); ++i) {
    if (voice.at(i) != nullptr) return voice.at(i);
  }
  return nullptr;
}

// Letters typed at the end of the second system of a pattern, in three metres, on a lute
// and a guitar, with the automatic advance to the next system off and on: the systems after
// the typing keep the bars they had, the short bar typed is closed by a bar line at the start
// of the next system that keeps it (not a forced one: the player forced none), and the file
// saved reads back the bars the window shows.
TEST(TypedBars, AShortBarTypedInTheMiddleOfAPatternIsKeptThroughSaving) {
  struct Case {
    const char* name;
    int32_t numerator;
    int32_t denominator;
    bool nextSystem;
    const char* letters;  // a bar and part of another, of the pattern's value
  };
  const Case cases[] = {{"Renaissance lute in G (vieil ton).bttx", 4, 4, false, "acacac"},
                        {"Renaissance lute in G (vieil ton).bttx", 4, 4, true, "acacac"},
                        {"Renaissance lute in G (vieil ton).bttx", 3, 4, false, "acaca"},
                        {"Guitar.bttx", 4, 4, true, "acacac"},
                        {"Baroque guitar.bttx", 6, 8, false, "acacaca"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.numerator) + "/" + std::to_string(c.denominator) +
                 (c.nextSystem ? " advancing to the next system" : ""));
    PatternRig pattern(c.name, c.numerator, c.denominator, 30);
    const std::vector<std::vector<BarRecord>> before = SystemBars(pattern.Section());
    ASSERT_GT(before.size(), 3u);
    if (c.nextSystem) pattern.Run("cmd " + std::to_string(cmd::kAutoAdvanceToNextSystem) + "\n");
    pattern.Run(EndOfSecondSystem() + Letters(c.letters));
    const std::vector<std::vector<BarRecord>> after = SystemBars(pattern.Section());
    ASSERT_GE(after.size(), before.size());
    // The systems after those typed into hold what they held.
    const size_t added = after.size() - before.size();
    for (size_t s = 2; s < before.size(); ++s) EXPECT_EQ(after[s + added], before[s]) << "system " << s + 1;
    const nChord* closing = FirstEntry(pattern.Section(), 2 + added);
    ASSERT_NE(closing, nullptr);
    EXPECT_TRUE(closing->KeepsBar());
    EXPECT_EQ(closing->status, nChord::kPlainBarLine) << "the bar line that keeps the short bar was forced";
    EXPECT_NE(closing->position, 0u) << "the short bar is not marked";
    EXPECT_EQ(pattern.Reopened(), after);
  }
}

// The short bar typed, then filled: its closing bar line keeps it no longer, and the file
// still reads back what the window shows.
TEST(TypedBars, AShortBarFilledLetsItsBarLineGo) {
  PatternRig pattern("Renaissance lute in G (vieil ton).bttx", 4, 4, 30);
  pattern.Run(EndOfSecondSystem() + Letters("ac"));
  ASSERT_TRUE(FirstEntry(pattern.Section(), 2)->KeepsBar());
  pattern.Run(Letters("ac"));
  const nChord* first = FirstEntry(pattern.Section(), 2);
  EXPECT_FALSE(first->KeepsBar());
  EXPECT_NE(first->status, nChord::kFixedBarLine);
  EXPECT_EQ(pattern.Reopened(), SystemBars(pattern.Section()));
}

// A crotchet and then minims typed past the last chord of a pattern in 4/4, 3/4 and 6/8: no bar
// holds more than its metre, a minim that meets a bar line fills its bar and is held on over
// it, and the caret keeps the minim for the next letter. The file reads back the same bars.
TEST(TypedBars, ValuesCrossingABarLineAreHeldIntoTheNextBar) {
  const std::pair<int32_t, int32_t> metres[] = {{4, 4}, {3, 4}, {6, 8}};
  for (const auto& [numerator, denominator] : metres) {
    SCOPED_TRACE(std::to_string(numerator) + "/" + std::to_string(denominator));
    PatternRig pattern("Renaissance lute in G (vieil ton).bttx", numerator, denominator, 4);
    CSystemArray& section = pattern.Section();
    pattern.rig->doc->SetActiveSystem(static_cast<int>(section.systems.size()) - 1);
    pattern.Run("key Down\nkey Down\nkey End\ncmd " + std::to_string(cmd::kCrotchetQuarterNote) + "\nchar a\ncmd " +
                std::to_string(cmd::kMinimHalfNote) + "\n" + Letters("cacac"));
    EXPECT_EQ(pattern.rig->view.State().noteValue, 2) << "the caret's value changed";
    const uint32_t barTicks = static_cast<uint32_t>(numerator) * nChord::kWholeTicks / static_cast<uint32_t>(denominator);
    std::vector<BarRecord> bars;
    for (const std::vector<BarRecord>& system : SystemBars(section)) bars.insert(bars.end(), system.begin(), system.end());
    ASSERT_GT(bars.size(), 5u);
    size_t held = 0;
    for (size_t b = 0; b < bars.size(); ++b) {
      if (b + 1 < bars.size()) {
        EXPECT_EQ(BarTicks(bars[b]), barTicks) << "bar " << b + 1;
      } else {
        EXPECT_LE(BarTicks(bars[b]), barTicks) << "the last bar";
      }
      for (size_t k = 0; k < bars[b].size(); ++k) {
        if (!bars[b][k].held) continue;
        ++held;
        // It holds the notes of the chord before it, across the bar line.
        const ChordRecord& before = k > 0 ? bars[b][k - 1] : bars[b - 1].back();
        EXPECT_EQ(bars[b][k].notes, before.notes) << "bar " << b + 1;
      }
    }
    EXPECT_GT(held, 0u) << "no minim met a bar line";
    EXPECT_EQ(pattern.Reopened(), SystemBars(section));
  }
}

// Letters typed at the end of the last system of the first page close their short bar at the
// start of the first system of the second page; one undo a letter gives back the document as it
// was, the system of the next page too.
TEST(TypedBars, UndoGivesBackTheSystemOfTheNextPage) {
  PatternRig pattern("Renaissance lute in G (vieil ton).bttx", 4, 4, 40);
  CSystemArray& section = pattern.Section();
  ASSERT_GT(section.PageCount(), 1u);
  const size_t next = section.FirstSystemOfPage(1);
  ASSERT_GT(next, 0u);
  pattern.rig->doc->SetActiveSystem(static_cast<int>(next) - 1);
  pattern.Run("key End\n");
  const std::string before = DumpDocument(*pattern.rig->doc);
  pattern.Run(Letters("ac"));
  ASSERT_TRUE(FirstEntry(section, next)->KeepsBar());
  pattern.rig->doc->OnEditUndo();
  pattern.rig->doc->OnEditUndo();
  EXPECT_EQ(FirstDifference(DumpDocument(*pattern.rig->doc), before), "");
}

}  // namespace
}  // namespace vornel::testing
