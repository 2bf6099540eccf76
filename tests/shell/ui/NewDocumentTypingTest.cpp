// A new document typed into at once, with real keys and clicks under the virtual display: after
// the rhythm pattern's OK the caret stands on the pattern's first chord, on its course, and the
// letters typed go there; a new baroque guitar document writes the chords of the alfabeto of
// the Italian books for the capitals typed, shown with their letters, and a letter the chart
// lacks is said on the status bar; capitals and the cross go where letters go, in the order
// typed, over a pattern's chords too. Each checked in the window, in the saved file read back and
// in the file opened again in the window.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/CVornelTabDoc.h"
#include "document/DocumentFiles.h"
#include "model/events/CMetaEvent.h"
#include "model/events/EventLocation.h"
#include "model/instrument/CClef.h"
#include "model/instrument/CInstrument.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/instrument/ItalianAlfabeto.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChord.h"
#include "model/voice/nNotes.h"
#include "platform/commands/CommandCatalogue.h"
#include "shell/ShellFixtures.h"
#include "shell/ui/EditorRun.h"
#include "shell/ui/PatternEditor.h"
#include "shell/ui/RealInput.h"
#include "shell/ui/RibbonInput.h"
#include "support/LetteredBars.h"
#include "support/ScriptedPrompts.h"
#include "view/core/CBriotabView.h"
#include "view/ui/ScoreCanvas.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;
using testing::Pump;

struct NewDocumentTyping : testing::EditorHome {};

// The chords of the first system's first voice: for each, its notes as course and fret on the
// line's tuning, and the letter of its alfabeto event (0 without one).
struct TypedChord {
  std::vector<std::pair<int, int>> frets;
  char16_t letter = 0;
  bool operator==(const TypedChord&) const = default;
};

void PrintTo(const TypedChord& chord, std::ostream* out) {
  *out << "{" << static_cast<char>(chord.letter ? chord.letter : '-');
  for (const auto& [course, fret] : chord.frets) *out << " " << course << ":" << fret;
  *out << "}";
}

std::vector<TypedChord> FirstSystemChords(const CSystemArray& section) {
  const CInstrument& line = *section.systems.at(0)->Line(0);
  const nTuning& tuning = line.definition->tabInstrument.tuning;
  std::vector<TypedChord> chords;
  const nChordArray& voice = line.firstVoice;
  for (size_t i = 0; i < voice.size(); ++i) {
    const nChord* e = voice.at(i);
    if (e == nullptr || !e->IsChord()) continue;
    TypedChord chord;
    for (size_t n = 0; n < e->notes.size(); ++n) {
      const nNotes& note = *e->notes.at(n);
      chord.frets.emplace_back(note.string, note.pitch - tuning.courses.at(note.string).pitch - kCoursePitchOffset);
    }
    std::sort(chord.frets.begin(), chord.frets.end());
    if (const CMetaEvent* alfabeto = e->metaEvents.Find(CMetaEvent::kAlfabeto)) {
      chord.letter = static_cast<char16_t>(alfabeto->value);
    }
    chords.push_back(std::move(chord));
  }
  return chords;
}

// The chord of the chart's shape for `letter`, with the letter shown or not.
TypedChord ShapeOf(char16_t letter, bool shown) {
  TypedChord chord;
  for (const AlfabetoShape& shape : kItalianAlfabeto) {
    if (shape.letter != letter) continue;
    for (int course = 0; course < 5; ++course) chord.frets.emplace_back(course, shape.frets[static_cast<size_t>(course)]);
  }
  chord.letter = shown ? letter : 0;
  return chord;
}

// Whether the window drew every alfabeto letter of the first system's chords.
bool LettersDrawn(const view::CBriotabView& view) {
  const nChordArray& voice = view.ActiveSection()->systems.at(0)->Line(0)->firstVoice;
  bool any = false;
  for (size_t i = 0; i < voice.size(); ++i) {
    const nChord* e = voice.at(i);
    const CMetaEvent* alfabeto = e != nullptr ? e->metaEvents.Find(CMetaEvent::kAlfabeto) : nullptr;
    if (alfabeto == nullptr) continue;
    any = true;
    if (view.Layout().DrawnRect(*alfabeto, EventLocation::kTablature).IsEmpty()) return false;
  }
  return any;
}

TEST_F(NewDocumentTyping, AfterARhythmPatternTheLettersGoToItsFirstChord) {
  testing::PatternEditor editor(home, 4);
  view::CBriotabView& view = editor.view;
  const CSystemArray& section = *editor.section;
  const nChordArray& voice = section.systems.at(0)->Line(0)->firstVoice;
  // The caret stands on the first chord, past the meter, on the course the pattern wrote on.
  ASSERT_EQ(section.activeSystem, 0);
  const CClef& stave = *view.ActiveStave();
  ASSERT_GE(stave.cursorColumn, 0);
  const nChord* first = voice.at(static_cast<size_t>(stave.cursorColumn));
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(first->IsChord());
  for (int32_t c = 0; c < stave.cursorColumn; ++c) EXPECT_FALSE(voice.at(static_cast<size_t>(c))->IsChord()) << c;
  ASSERT_EQ(first->notes.size(), 1u);
  const int course = first->notes.at(0)->string;
  EXPECT_EQ(stave.cursorRow, course);
  ASSERT_NE(view.Caret(), view::CaretKind::kNone);
  EXPECT_TRUE(testing::CaretInSight(editor.canvas));

  // Letters go to the first chords at once, on that course.
  const std::vector<TypedChord> pattern = FirstSystemChords(section);
  ASSERT_TRUE(testing::TypeTextHandled("cd"));
  ASSERT_TRUE(testing::Repainted(editor.canvas));
  std::vector<TypedChord> typed = pattern;
  typed[0].frets = {{course, 2}};
  typed[1].frets = {{course, 3}};
  EXPECT_EQ(FirstSystemChords(section), typed);
  editor.ExpectSavedAsShown();
  const OpenedDocument saved = OpenDocumentFile(editor.path);
  ASSERT_NE(saved.document, nullptr);
  EXPECT_EQ(FirstSystemChords(*saved.document->GetActiveSection()), typed);
  editor.run.Close();
  EditorRun again(home, {editor.path});
  view::ScoreCanvas& reopened = testing::ActiveScore(again.Frame());
  EXPECT_EQ(FirstSystemChords(*reopened.View().ActiveSection()), typed);
}

// A ribbon panel that opened as a pop-up, closed again.
void CloseExpandedPanel(wxRibbonPanel* popUp) {
  if (popUp != nullptr && popUp->GetExpandedDummy() != nullptr) popUp->GetExpandedDummy()->HideExpanded();
  Pump();
}

TEST_F(NewDocumentTyping, ABaroqueGuitarWritesTheChordsOfItsAlfabeto) {
  const std::string path = testing::WriteTemplateDocument(home.Path() + "Guitar.btxml", "Baroque guitar.bttx");
  std::vector<TypedChord> typed;
  {
    EditorRun run(home, {path});
    CMainFrame& frame = run.Frame();
    view::ScoreCanvas& canvas = testing::ActiveScore(frame);
    view::CBriotabView& view = canvas.View();
    const CSystemArray& section = *view.ActiveSection();
    // "Input alfabeto letter": the chords typed show their letters.
    CloseExpandedPanel(ClickRibbonCheckBox(frame, "Input alfabeto letter"));
    canvas.SetFocus();
    Pump();
    ASSERT_TRUE(testing::TypeTextHandled("ABCD"));
    // "Input chord": the chord alone.
    CloseExpandedPanel(ClickRibbonCheckBox(frame, "Input chord"));
    canvas.SetFocus();
    Pump();
    ASSERT_TRUE(testing::TypeTextHandled("E"));
    // A letter the chart lacks: said, nothing written.
    prompts.statusTexts.clear();
    ASSERT_TRUE(testing::TypeTextHandled("J"));
    ASSERT_FALSE(prompts.statusTexts.empty());
    EXPECT_EQ(prompts.statusTexts.back(), "The alfabeto chart has no chord for the letter J");
    ASSERT_TRUE(testing::Repainted(canvas));
    typed = {ShapeOf(u'A', true), ShapeOf(u'B', true), ShapeOf(u'C', true), ShapeOf(u'D', true), ShapeOf(u'E', false)};
    EXPECT_EQ(FirstSystemChords(section), typed);
    EXPECT_TRUE(LettersDrawn(view));
    ASSERT_TRUE(testing::PressKeyHandled('S', wxMOD_CONTROL));
  }
  const OpenedDocument saved = OpenDocumentFile(path);
  ASSERT_NE(saved.document, nullptr);
  EXPECT_EQ(FirstSystemChords(*saved.document->GetActiveSection()), typed);
  EditorRun again(home, {path});
  view::ScoreCanvas& reopened = testing::ActiveScore(again.Frame());
  EXPECT_EQ(FirstSystemChords(*reopened.View().ActiveSection()), typed);
  EXPECT_TRUE(LettersDrawn(reopened.View()));
}

// Capitals typed on a new baroque guitar document, the chart's cross among them, go where
// letters go, one after the other: the fifth chord opens the second bar and the next ones follow
// it. A capital the chart lacks is named on the status bar. Over a rhythm pattern the capitals
// write over its chords, each bar keeping its four. The files saved hold what the window shows.
TEST_F(NewDocumentTyping, AlfabetoCapitalsGoWhereLettersGoInTheOrderTyped) {
  struct Case {
    const char* name;
    int patternBars;  // 0: none
    std::string typed;
    std::vector<std::string> bars;
  };
  const Case cases[] = {
      {"new", 0, "AIDEABGA+", {"AIDE", "ABGA", "+"}},
      {"pattern", 2, "ABCDI", {"ABCD", "Ippp"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path =
        testing::WriteTemplateDocument(home.Path() + c.name + ".btxml", "Baroque guitar.bttx");
    {
      EditorRun run(home, {path});
      CMainFrame& frame = run.Frame();
      view::ScoreCanvas& canvas = testing::ActiveScore(frame);
      const CSystemArray& section = *canvas.View().ActiveSection();
      if (c.patternBars > 0) {
        testing::AddRhythmPattern(frame, c.patternBars);
        ASSERT_TRUE(testing::Repainted(canvas));
        canvas.SetFocus();
        Pump();
      }
      ASSERT_TRUE(testing::TypeTextHandled(c.typed));
      prompts.statusTexts.clear();
      ASSERT_TRUE(testing::TypeTextHandled("J"));
      ASSERT_FALSE(prompts.statusTexts.empty());
      EXPECT_EQ(prompts.statusTexts.back(), "The alfabeto chart has no chord for the letter J");
      ASSERT_TRUE(testing::Repainted(canvas));
      EXPECT_EQ(testing::LetteredBars(section), c.bars);
      testing::ShotOfScore(canvas, std::string("alfabeto-") + c.name);
      ASSERT_TRUE(testing::PressKeyHandled('S', wxMOD_CONTROL));
    }
    const OpenedDocument saved = OpenDocumentFile(path);
    ASSERT_NE(saved.document, nullptr);
    EXPECT_EQ(testing::LetteredBars(*saved.document->GetActiveSection()), c.bars);
    EditorRun again(home, {path});
    EXPECT_EQ(testing::LetteredBars(*testing::ActiveScore(again.Frame()).View().ActiveSection()), c.bars);
  }
}

}  // namespace
}  // namespace vornel
