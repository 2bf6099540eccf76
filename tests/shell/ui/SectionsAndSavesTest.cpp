// What the window acts on and what it saves, driven with real keys and clicks under the virtual
// display: a single click on an entry of the sections list makes that section the one shown, the
// one commands and exports act on; the editor's save writes the fields the tool's resave of its
// file writes (no stale times or names after typing, Insert and a bourdon changed), and a
// second save writes the same bytes.

#include <gtest/gtest.h>
#include <wx/listbox.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/CVornelTabDoc.h"
#include "document/DocumentFiles.h"
#include "document/SectionWizard.h"
#include "model/instrument/CInstrument.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChord.h"
#include "model/voice/nNotes.h"
#include "platform/commands/CommandCatalogue.h"
#include "shell/ShellFixtures.h"
#include "shell/ui/EditorRun.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/PaletteInput.h"
#include "shell/ui/PatternEditor.h"
#include "shell/ui/RealInput.h"
#include "shell/ui/RibbonInput.h"
#include "shell/ui/TabInput.h"
#include "shell/ui/panes/FramePaneContents.h"
#include "shell/ui/panes/ListPanes.h"
#include "support/Bytes.h"
#include "support/ScriptedPrompts.h"
#include "view/core/CBriotabView.h"
#include "view/ui/ScoreCanvas.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;
using testing::Pump;

struct SectionsAndSaves : testing::EditorHome {};

// A document of two sections of a lute, "Pavan" with its notes on the first course and
// "Galliard" with its notes on the third, the first active.
std::string WritePavanAndGalliard(const std::string& path) {
  OpenedDocument opened =
      OpenDocumentFile(std::string(VORNEL_SOURCE_DIR) + "/data/Templates/" + testing::kLuteTemplate);
  EXPECT_NE(opened.document, nullptr) << opened.message;
  if (opened.document == nullptr) return path;
  CVornelTabDoc& doc = *opened.document;
  doc.AppendSection(SectionWith(*doc.GetActiveSection()->Definition(0)));
  const std::vector<std::pair<const char*, uint8_t>> pieces = {{"Pavan", 67}, {"Galliard", 60}};
  for (size_t k = 0; k < pieces.size(); ++k) {
    CSystemArray& section = *doc.sections.at(k);
    section.Title().text = pieces[k].first;
    nChordArray& voice = section.System(0)->Line(0)->firstVoice;
    for (int q = 0; q < 4; ++q) {
      auto chord = std::make_unique<nChord>(nChord::kChord, 3);
      auto note = std::make_unique<nNotes>();
      note->pitch = pieces[k].second;
      note->string = static_cast<uint8_t>(2 * k);
      chord->AddNote(std::move(note));
      voice.push_back(std::move(chord));
    }
    section.RecalculateSection(CSystemArray::VoiceAlignment::kAsTheyStand);
  }
  doc.sections.activeSection = 0;
  EXPECT_TRUE(SaveDocumentFile(doc, path));
  return path;
}

// Clicks entry `index` of the list, found where the list's own hit test puts it.
void ClickListEntry(wxListBox& list, int index) {
  testing::Expose(list);
  for (int y = 1; y < list.GetClientSize().y; ++y) {
    if (list.HitTest(wxPoint(10, y)) == index) {
      testing::ClickAt(list, wxPoint(10, y + 3));
      return;
    }
  }
  FAIL() << "no entry " << index << " in the list";
}

TEST_F(SectionsAndSaves, ASingleClickInTheSectionsListChoosesTheSectionExportsActOn) {
  EditorRun run(home, {WritePavanAndGalliard(home.Path() + "Dances.btxml")});
  CMainFrame& frame = run.Frame();
  view::ScoreCanvas& canvas = testing::ActiveScore(frame);
  CVornelTabDoc& doc = frame.ActiveChild()->Document();
  ASSERT_EQ(doc.sections.activeSection, 0);
  wxAuiNotebook& left = *frame.LeftGroup();
  testing::ClickTab(left, frame.PaneHost(CMainFrame::kSections));
  Pump();
  wxListBox& list = *frame.PaneContents()->Sections()->Top()->List();
  ASSERT_EQ(list.GetCount(), 2u);

  // One click on "Galliard": it is chosen, shown and acted on.
  ClickListEntry(list, 1);
  ASSERT_TRUE(testing::Repainted(canvas));
  EXPECT_EQ(list.GetSelection(), 1);
  EXPECT_EQ(doc.sections.activeSection, 1);
  EXPECT_EQ(canvas.View().ActiveSection()->Title().text, "Galliard");
  const std::string exported = home.Path() + "Dance.xml";
  prompts.QueueFile(exported);
  ASSERT_TRUE(ChooseRibbonMenuEntry(frame, "File", 1, "Export section to Music XML..."));
  ASSERT_TRUE(testing::PumpUntil([&] { return fs::exists(exported); }));
  const std::string xml = testing::ReadText(exported);
  EXPECT_NE(xml.find("Galliard"), std::string::npos);
  EXPECT_EQ(xml.find("Pavan"), std::string::npos);

  // And back to "Pavan" with one click.
  ClickListEntry(list, 0);
  EXPECT_EQ(list.GetSelection(), 0);
  EXPECT_EQ(doc.sections.activeSection, 0);
}

// Letters typed over chords, a chord inserted with Insert and a letter, and a bourdon put on a
// chord and changed from a to c; Ctrl+S: the file is byte for byte what the tool's resave of it
// writes, every note named; Ctrl+S again writes the same bytes.
TEST_F(SectionsAndSaves, TheEditorSavesWhatTheToolsResaveWrites) {
  testing::PatternEditor editor(home, 8);
  CMainFrame& frame = editor.frame;
  view::ScoreCanvas& canvas = editor.canvas;
  const CSystemArray& section = *editor.section;
  testing::ClickColumn(canvas, 0, testing::ChordIndex(section, 0, 1), 1);
  ASSERT_TRUE(testing::TypeTextHandled("d"));
  testing::ClickColumn(canvas, 0, testing::ChordIndex(section, 0, 5), 2);
  ASSERT_TRUE(testing::PressKeyHandled(WXK_INSERT));
  ASSERT_TRUE(testing::TypeTextHandled("c"));
  // The bourdon: open, then stopped at the second fret.
  const int64_t column = testing::ChordIndex(section, 0, 2);
  testing::ClickColumn(canvas, 0, column, 3);
  testing::ClickPaletteCell(frame, cmd::kDiapasonsPalette, cmd::kBourdons);
  const nChord& chord = *section.systems.at(0)->Line(0)->Voice(0).at(static_cast<size_t>(column));
  const auto bourdon = [&]() -> const nNotes* {
    for (size_t n = 0; n < chord.notes.size(); ++n) {
      if (chord.notes.at(n)->string == 6) return chord.notes.at(n);
    }
    return nullptr;
  };
  ASSERT_NE(bourdon(), nullptr);
  const int open = bourdon()->pitch;
  testing::ClickPaletteCell(frame, cmd::kDiapasonsPalette, cmd::kSecondFretOnBourdon);
  testing::ClickPaletteCell(frame, cmd::kDiapasonsPalette, cmd::kBourdons);
  ASSERT_NE(bourdon(), nullptr);
  ASSERT_EQ(bourdon()->pitch, open + 2);

  canvas.SetFocus();
  Pump();
  ASSERT_TRUE(testing::PressKeyHandled('S', wxMOD_CONTROL));
  const std::string saved = testing::ReadText(editor.path);
  EXPECT_EQ(saved.find("word=\"\""), std::string::npos);
  EXPECT_EQ(saved.find(" name=\"0\"/>"), std::string::npos);
  {
    const OpenedDocument opened = OpenDocumentFile(editor.path);
    ASSERT_NE(opened.document, nullptr);
    ASSERT_TRUE(SaveDocumentFile(*opened.document, home.Path() + "Resaved.btxml"));
  }
  EXPECT_TRUE(testing::ReadText(home.Path() + "Resaved.btxml") == saved) << "the tool's resave differs";
  ASSERT_TRUE(testing::PressKeyHandled('S', wxMOD_CONTROL));
  EXPECT_TRUE(testing::ReadText(editor.path) == saved) << "the second save differs";
}

}  // namespace
}  // namespace vornel
