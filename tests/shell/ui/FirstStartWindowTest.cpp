// The editor's first start in a home whose documents folder holds an empty "VornelFiles" folder
// (made by hand, or left by another installation), under the virtual display: the start makes
// the folders the editor needs and the templates it offers, says nothing of missing folders,
// and Ctrl+N then lists the templates to start from.

#include <gtest/gtest.h>
#include <wx/listbox.h>

#include <filesystem>
#include <string>

#include "shell/ShellFixtures.h"
#include "shell/app/CVornelTabApp.h"
#include "shell/ui/EditorRun.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/RealInput.h"
#include "shell/ui/TemplateListWindow.h"
#include "support/ScriptedPrompts.h"
#include "support/ui/ModalDialogs.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;

TEST(FirstStart, AnEmptyDataFolderIsGivenItsFoldersAndFileNewListsTheTemplates) {
  testing::TemporaryHome home;
  testing::ScriptedPrompts prompts;
  const std::string data = home.Path() + "Documents/VornelFiles/";
  fs::create_directories(data);
  EditorRun run(home);
  std::string said;
  for (const std::string& message : prompts.messages) said += message + "\n";
  EXPECT_EQ(said.find("does not exist"), std::string::npos) << said;
  EXPECT_EQ(said.find("do not exist"), std::string::npos) << said;
  for (const std::string_view sub : CVornelTabApp::kSubfolders) {
    EXPECT_TRUE(fs::is_directory(data + std::string(sub))) << sub;
  }

  size_t listed = 0;
  testing::DialogDriver driver([&](wxDialog& dialog) {
    testing::Pump();
    if (auto* list = dynamic_cast<TemplateListWindow*>(&dialog)) listed = list->entries->GetCount();
    dialog.EndModal(wxID_CANCEL);
  });
  CMainFrame& frame = run.Frame();
  frame.Raise();
  frame.SetFocus();
  testing::Pump();
  testing::PressKey('N', wxMOD_CONTROL);
  testing::Pump();
  ASSERT_FALSE(driver.opened.empty()) << "Ctrl+N opened no dialog";
  EXPECT_EQ(driver.opened.front(), "Template list");
  EXPECT_GT(listed, 5u);
}

}  // namespace
}  // namespace vornel
