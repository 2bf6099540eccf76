// A second voice typed in the window with real clicks and keys under the virtual display: the
// ribbon's voice views choose the voice typed into, which the status bar and the caret's colour
// show; a letter typed in the fourth bar stands there on the page and in the MIDI, after rests;
// the bars after it keep their numbers on screen and after the file is opened again. On a
// tablature "{" does not change the voice and says so.

#include <gtest/gtest.h>
#include <wx/statusbr.h>

#include <filesystem>
#include <optional>
#include <vector>
#include <string>

#include "document/CVornelTabDoc.h"
#include "document/DocumentFiles.h"
#include "midi/MidiSection.h"
#include "model/instrument/CClef.h"
#include "model/instrument/CInstrument.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChord.h"
#include "model/voice/nNotes.h"
#include "platform/commands/CommandCatalogue.h"
#include "shell/ShellFixtures.h"
#include "shell/ui/CChildFrame.h"
#include "shell/ui/EditorRun.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/RealInput.h"
#include "shell/ui/RibbonInput.h"
#include "support/ScriptedPrompts.h"
#include "view/FramePanes.h"
#include "view/core/CBriotabView.h"
#include "view/ui/ScoreCanvas.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;
using testing::Pump;

struct SecondVoiceWindow : testing::EditorHome {};

constexpr uint8_t kFirstCourse = 67;  // the open first course of the lute in G
constexpr size_t kBarFourStart = 15;  // the first voice's column of bar 4 beat 1

// A lute piece whose first system holds five bars of four quarters on the first course, each
// closed by its bar line, and whose second holds two more.
std::string WriteLutePiece(const std::string& path) {
  OpenedDocument opened =
      OpenDocumentFile(std::string(VORNEL_SOURCE_DIR) + "/data/Templates/Renaissance lute in G (vieil ton).bttx");
  EXPECT_NE(opened.document, nullptr) << opened.message;
  CSystemArray& section = *opened.document->GetActiveSection();
  for (size_t s = 0; s < 2; ++s) {
    nChordArray& voice = section.System(s)->Line(0)->firstVoice;
    for (int bar = 0; bar < (s == 0 ? 5 : 2); ++bar) {
      for (int q = 0; q < 4; ++q) {
        auto chord = std::make_unique<nChord>(nChord::kChord, 3);
        auto note = std::make_unique<nNotes>();
        note->pitch = static_cast<uint8_t>(kFirstCourse + q);
        note->string = 0;
        chord->AddNote(std::move(note));
        voice.push_back(std::move(chord));
      }
      voice.push_back(std::make_unique<nChord>(nChord::kBarLine));
    }
  }
  section.RecalculateSection(CSystemArray::VoiceAlignment::kAsTheyStand);
  EXPECT_TRUE(SaveDocumentFile(*opened.document, path));
  return path;
}

std::string CaretText(CMainFrame& frame) { return frame.GetStatusBar()->GetStatusText(view::kCaretSlot).utf8_string(); }

// When the notes of `key` sound in a play of the whole section, in ticks.
std::vector<uint32_t> Onsets(CSystemArray& section, uint8_t key) {
  section.activeSystem = 0;
  std::vector<uint32_t> times;
  for (const strMidiNote& r : BuildPlayRecords(section, MidiPlayOptions{})) {
    if (r.kind == strMidiNote::kNoteOn && r.key == key && r.velocity > 0) times.push_back(r.time);
  }
  return times;
}

TEST_F(SecondVoiceWindow, ALetterTypedInTheFourthBarOfTheSecondVoiceStandsThere) {
  const std::string path = WriteLutePiece(home.Path() + "Pavan.btxml");
  {
    EditorRun run(home, {path});
    CMainFrame& frame = run.Frame();
    view::ScoreCanvas& canvas = testing::ActiveScore(frame);
    view::CBriotabView& view = canvas.View();
    CSystemArray& section = *view.ActiveSection();
    CInstrument& line = *section.System(0)->Line(0);
    const CClef& stave = *view.ActiveStave();
    EXPECT_NE(CaretText(frame).find("voice 1"), std::string::npos) << CaretText(frame);
    const COLORREF firstVoiceCaret = view.CaretColour();

    // "{" on the tablature leaves the voice and says how to change it.
    canvas.SetFocus();
    testing::TypeText("{");
    EXPECT_EQ(line.selectedVoice, 0);
    EXPECT_NE(frame.GetStatusBar()->GetStatusText(view::kMessageSlot).Find("Lower voice"), wxNOT_FOUND);

    // The lower voice alone, then both: the second voice stays the one typed into.
    ClickRibbonButton(frame, cmd::kLowerVoice);
    ClickRibbonButton(frame, cmd::kBothVoices);
    ASSERT_TRUE(testing::Repainted(canvas));
    EXPECT_EQ(line.selectedVoice, 1);
    EXPECT_NE(CaretText(frame).find("voice 2"), std::string::npos) << CaretText(frame);
    EXPECT_NE(view.CaretColour(), firstVoiceCaret);

    // A click on the fifth course under the first chord of bar 4, and a letter.
    const StaveFrame& placed = view.Layout().FrameOf(stave);
    const int64_t barFourX = view.Layout().ColumnX(stave, 0, line.firstVoice, kBarFourStart);
    const Point at = view.LogicalToClient(
        Point{static_cast<int32_t>(barFourX), placed.area.top + 4 * placed.lineSpacing});
    testing::ClickAt(canvas, wxPoint(at.x, at.y));
    testing::TypeText("c");
    ASSERT_TRUE(testing::Repainted(canvas));

    // Rests, bar by bar, then the letter; no blank places.
    const nChordArray& second = line.secondVoice;
    const nChord* typed = nullptr;
    size_t typedAt = 0;
    uint32_t ticks = 0;
    uint32_t typedTicks = 0;
    for (size_t i = 0; i < second.size(); ++i) {
      const nChord* e = second.at(i);
      ASSERT_NE(e, nullptr) << "a blank place at " << i;
      if (e->IsChord() && !e->notes.empty() && typed == nullptr) {
        typed = e;
        typedAt = i;
        typedTicks = ticks;
      }
      if (e->IsChord()) ticks += e->GetDurationTicks();
    }
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typedTicks, 3 * nChord::kWholeTicks);
    ASSERT_EQ(typed->notes.size(), 1u);
    EXPECT_EQ(typed->notes.at(0)->string, 4);
    const uint8_t typedKey = typed->notes.at(0)->pitch;

    // On the page it stands above the first voice's first chord of bar 4.
    EXPECT_NEAR(static_cast<double>(view.Layout().ColumnX(stave, 1, second, static_cast<int64_t>(typedAt))),
                static_cast<double>(view.Layout().ColumnX(stave, 0, line.firstVoice, kBarFourStart)), 1.0);
    // In the MIDI it sounds with it.
    // In the MIDI it sounds with that chord, the fourth struck on the open first course.
    const std::vector<uint32_t> typedOnsets = Onsets(section, typedKey);
    const std::vector<uint32_t> firstCourse = Onsets(section, kFirstCourse);
    ASSERT_FALSE(typedOnsets.empty());
    ASSERT_GE(firstCourse.size(), 4u);
    EXPECT_EQ(typedOnsets.front(), firstCourse[3]);
    // The second system goes on from bar 6, whichever voice is typed into.
    EXPECT_EQ(section.System(1)->firstBar, 6u);
    ASSERT_TRUE(SaveDocumentFile(frame.ActiveChild()->Document(), path));
  }
  EditorRun again(home, {path});
  view::ScoreCanvas& canvas = testing::ActiveScore(again.Frame());
  const CSystemArray& reopened = *canvas.View().ActiveSection();
  EXPECT_EQ(reopened.System(1)->firstBar, 6u);
  const nChordArray& second = reopened.System(0)->Line(0)->secondVoice;
  for (size_t i = 0; i < second.size(); ++i) EXPECT_NE(second.at(i), nullptr) << i;
}

}  // namespace
}  // namespace vornel
