// The explorer, templates and sections panes' actions against a fake view and application.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "document/CVornelTabDoc.h"
#include "platform/commands/CommandCatalogue.h"
#include "shell/FakePanes.h"
#include "shell/panes/PaneActions.h"
#include "support/ScriptedPrompts.h"

namespace vornel::panes {
namespace {

// kNone carries no chosen entry; kSecond is the second row with its file name, used by the calls
// that need one.
const ListSelection kNone{};
const ListSelection kSecond{1, "Baroque lute.bttx"};

// With no view in FakeServices, entries and commands of the sections, facsimiles and instruments
// lists are still reported as handled but call nothing and ask for no refill; only the templates
// list acts, because it needs no view.
TEST(PaneActions, WithoutATablatureViewOnlyTheTemplatesAct) {
  testing::ScriptedPrompts prompts;
  FakeServices services;  // the title-page view, or no document: no tablature view
  for (ListId list : {ListId::kSections, ListId::kFacsimiles, ListId::kInstruments}) {
    OpenEntry(services, list, kSecond);
  }
  const std::pair<ListId, int> viewCommands[] = {
      {ListId::kSections, cmd::kSectionSettings},
      {ListId::kSections, cmd::kAddSection},
      {ListId::kFacsimiles, cmd::kOpenSelectedImage},
      {ListId::kFacsimiles, cmd::kCloseImage},
      {ListId::kFacsimiles, cmd::kOpenImageFromDisk},
      {ListId::kInstruments, cmd::kImportInstrumentInSection},
      {ListId::kInstruments, cmd::kApplyThisInstrumentDefinition},
      {ListId::kInstruments, cmd::kOpenInstrumentDatabase},
      {ListId::kInstruments, cmd::kDeleteInstrumentFromDatabase}};
  for (const auto& [list, command] : viewCommands) {
    const ListCommandResult result = RunListCommand(services, list, command, kSecond);
    EXPECT_TRUE(result.handled) << command;
    EXPECT_FALSE(result.refill) << command;
  }
  // gtest builds the streamed message only when the check fails, so front() is not called while
  // calls is empty.
  EXPECT_TRUE(services.calls.empty()) << services.calls.front();
  EXPECT_TRUE(prompts.messages.empty());

  OpenEntry(services, ListId::kTemplates, kSecond);
  RunListCommand(services, ListId::kTemplates, cmd::kCreateANewDocumentFromThisTemplate, kSecond);
  // Opening a template entry and its create command both start a new document from that file.
  EXPECT_EQ(services.calls, (std::vector<std::string>{"new Baroque lute.bttx", "new Baroque lute.bttx"}));
}

// Opening goes to the view with the selection's index: a facsimile with none becomes -1 so the
// view adds an image, while sections and templates with no selection do nothing.
TEST(PaneActions, OpeningEntriesGoesToTheView) {
  FakeView view;
  FakeServices services;
  services.view = &view;
  OpenEntry(services, ListId::kSections, kSecond);
  OpenEntry(services, ListId::kFacsimiles, kNone);  // no image chosen: the view adds one
  OpenEntry(services, ListId::kInstruments, kSecond);
  OpenEntry(services, ListId::kSections, kNone);
  OpenEntry(services, ListId::kTemplates, kNone);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"section 1", "facsimile -1", "edit 1"}));
  EXPECT_TRUE(services.calls.empty());
}

TEST(PaneActions, ListCommandsWithAView) {
  testing::ScriptedPrompts prompts;
  FakeView view;
  FakeServices services;
  services.view = &view;
  struct Case {
    ListId list;
    int command;
    std::vector<std::string> calls;
    bool refill;
  };
  // Commands the pane cannot carry out itself are sent to the view by id; refill is true for the
  // instruments and template commands that change what the list shows.
  const Case cases[] = {
      {ListId::kSections, cmd::kDeleteSection, {"send 33299"}, false},
      {ListId::kSections, cmd::kPasteSection, {"send 33302"}, false},
      {ListId::kFacsimiles, cmd::kCloseImage, {"remove 1"}, false},
      {ListId::kFacsimiles, cmd::kOpenImageFromDisk, {"send 33023"}, false},
      {ListId::kFacsimiles, cmd::kPaneManageFacsimiles, {"send 34120"}, false},
      {ListId::kFacsimiles, cmd::kPaneCloseImage, {"send 33024"}, false},
      {ListId::kFacsimiles, cmd::kFacsimileUrl, {"send 33838"}, false},
      {ListId::kInstruments, cmd::kImportInstrumentInSection, {"add 1"}, true},
      {ListId::kInstruments, cmd::kImportActiveInstrumentToDatabase, {"send 34159"}, true},
      {ListId::kInstruments, cmd::kOpenInstrumentDatabase, {"send 33010"}, true},
      {ListId::kInstruments, cmd::kImportAnotherInstrumentBank, {"instrument base"}, true},
      {ListId::kTemplates, cmd::kApplyThisTemplateToDocument, {"apply Baroque lute.bttx"}, false},
      {ListId::kTemplates, cmd::kSaveAsATemplate, {"send 33282"}, true},
      {ListId::kTemplates, cmd::kOpenTemplatesRootDirectory, {"templates folder"}, true},
  };
  for (const Case& c : cases) {
    services.calls.clear();
    const ListCommandResult result = RunListCommand(services, c.list, c.command, kSecond);
    EXPECT_TRUE(result.handled) << c.command;
    EXPECT_EQ(result.refill, c.refill) << c.command;
    EXPECT_EQ(services.calls, c.calls) << c.command;
  }
  // A command outside the list's own set is not handled.
  EXPECT_FALSE(RunListCommand(services, ListId::kSections, cmd::kImportInstrumentInSection, kSecond).handled);
  services.calls.clear();
  // Applying an instrument definition goes to the view rather than the services.
  RunListCommand(services, ListId::kInstruments, cmd::kApplyThisInstrumentDefinition, kSecond);
  EXPECT_EQ(view.calls.back(), "replace 1");
}

// Without a selection neither delete asks a question or calls anything.
TEST(PaneActions, DeletingAskFirstAndNothingWithoutASelection) {
  testing::ScriptedPrompts prompts;
  FakeView view;
  FakeServices services;
  services.view = &view;
  RunListCommand(services, ListId::kTemplates, cmd::kDeleteTemplate, kNone);
  RunListCommand(services, ListId::kInstruments, cmd::kDeleteInstrumentFromDatabase, kNone);
  EXPECT_TRUE(prompts.questions.empty());
  EXPECT_TRUE(services.calls.empty());

  // A No answer keeps the file and the row; a Yes removes the row only when the delete succeeds,
  // and each outcome shows its own message.
  prompts.QueueAnswer(Answer::kNo);
  EXPECT_FALSE(RunListCommand(services, ListId::kTemplates, cmd::kDeleteTemplate, kSecond).removeSelection);
  EXPECT_TRUE(services.calls.empty());
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_EQ(prompts.questions[0],
            "This operation will completely delete the template file Baroque lute.bttx from your system.\nOK to "
            "proceed?");

  prompts.QueueAnswer(Answer::kYes);
  EXPECT_TRUE(RunListCommand(services, ListId::kTemplates, cmd::kDeleteTemplate, kSecond).removeSelection);
  EXPECT_EQ(prompts.messages.back(), kTemplateDeletedMessage);

  services.deleteWorks = false;
  prompts.QueueAnswer(Answer::kYes);
  EXPECT_FALSE(RunListCommand(services, ListId::kTemplates, cmd::kDeleteTemplate, kSecond).removeSelection);
  EXPECT_EQ(prompts.messages.back(), kTemplateNotDeletedMessage);

  services.calls.clear();
  // An instrument is deleted on Ok and left on Cancel; the call carries the selection's index.
  prompts.QueueAnswer(Answer::kCancel);
  RunListCommand(services, ListId::kInstruments, cmd::kDeleteInstrumentFromDatabase, kSecond);
  EXPECT_TRUE(services.calls.empty());
  prompts.QueueAnswer(Answer::kOk);
  RunListCommand(services, ListId::kInstruments, cmd::kDeleteInstrumentFromDatabase, kSecond);
  EXPECT_EQ(services.calls, std::vector<std::string>{"delete instrument 1"});
  EXPECT_EQ(prompts.questions.back(), kDeleteInstrumentQuestion);
}

// Four explorer commands are handled, three sent on by id and the XML folder one called directly,
// in the order run; a list command is refused.
TEST(PaneActions, ExplorerCommands) {
  FakeServices services;
  for (int command : {cmd::kOpenAVornelFile, cmd::kSaveAll, cmd::kXMLRootFolder, cmd::kSearchForVornelFiles})
    EXPECT_TRUE(RunExplorerCommand(services, command));
  EXPECT_FALSE(RunExplorerCommand(services, cmd::kImportInstrumentInSection));
  EXPECT_EQ(services.calls, (std::vector<std::string>{"send 57601", "send 34101", "xml folder", "send 33070"}));
}

}  // namespace
}  // namespace vornel::panes
