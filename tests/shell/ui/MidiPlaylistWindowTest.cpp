// "Export all sections to MIDI" from the ribbon of the running editor: the files written show in
// the play list, whose buttons are its actions, "Delete all" apart from them, and one "Close".
// Clicked, "Delete all" asks first and keeps the files on No; "Close" hides the window.

#include <gtest/gtest.h>
#include <wx/button.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "midi/ui/MidiPlaylistWindow.h"
#include "platform/commands/CommandCatalogue.h"
#include "shell/ShellFixtures.h"
#include "shell/ui/EditorRun.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/RealInput.h"
#include "shell/ui/RibbonInput.h"
#include "support/ScriptedPrompts.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;
using testing::ClickCentre;
using testing::Pump;

struct MidiPlaylistWindowTest : testing::EditorHome {};

std::vector<wxButton*> Buttons(wxWindow& window) {
  std::vector<wxButton*> buttons;
  for (wxWindow* child : window.GetChildren()) {
    if (auto* button = dynamic_cast<wxButton*>(child)) buttons.push_back(button);
  }
  return buttons;
}

TEST_F(MidiPlaylistWindowTest, TheFilesShowWithTheirActionsDeleteAllApartAndOneClose) {
  EditorRun run(home, {WriteDocumentWithANote(home.Path() + "Air.btxml")});
  CMainFrame& frame = run.Frame();
  const std::string folder = home.Path() + "midi";
  fs::create_directories(folder);
  prompts.QueueFolder(folder);
  ClickRibbonButton(frame, cmd::kExportAllSectionsMidi);
  Pump();
  MidiPlaylistWindow* window = frame.MidiPlaylist();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->IsShown());
  ASSERT_EQ(window->List()->GetCount(), 1u);
  const std::string file = window->List()->GetString(0).utf8_string();
  ASSERT_TRUE(fs::exists(file)) << file;

  std::vector<std::string> labels;
  wxButton* deleteAll = nullptr;
  wxButton* close = nullptr;
  for (wxButton* button : Buttons(*window)) {
    labels.push_back(button->GetLabelText().utf8_string());
    if (button->GetLabel() == "Delete all") deleteAll = button;
    if (button->GetId() == wxID_CLOSE) close = button;
  }
  std::sort(labels.begin(), labels.end());
  EXPECT_EQ(labels, (std::vector<std::string>{"Close", "Create HTML Page", "Delete all", "PLAY ALL", "PLAY FILE",
                                              "Zip Bundle"}));
  ASSERT_NE(deleteAll, nullptr);
  ASSERT_NE(close, nullptr);
  // Not beside the button that closes the window: a row apart, with room between.
  const wxRect apart = deleteAll->GetScreenRect();
  const wxRect closing = close->GetScreenRect();
  EXPECT_GE(closing.GetTop() - apart.GetBottom(), 10) << "Delete all stands against Close";

  // Asked first: No keeps the files and the list.
  prompts.QueueAnswer(Answer::kNo);
  ClickCentre(*deleteAll);
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(window->List()->GetCount(), 1u);

  ClickCentre(*close);
  EXPECT_FALSE(window->IsShown());
}

}  // namespace
}  // namespace vornel
