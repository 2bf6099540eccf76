// The import commands of text and tablature files reach their handlers through the document's
// command table, ask for their file or folder and refresh the section list.

#include <gtest/gtest.h>

#include "document/CVornelTabDoc.h"
#include "import/text/TextImportCommands.h"
#include "platform/commands/CommandCatalogue.h"
#include "support/Bytes.h"
#include "support/ScriptedPrompts.h"
#include "view/commands/TextImportCommands.h"

namespace vornel::view {
namespace {

// Keeps only the most recent section-list lines and ignores ordinary updates.
class SectionListWatcher : public DocumentObserver {
 public:
  void OnUpdate(const CBriotabDoc&, int, const CStaveArray*) override {}
  void OnSectionListChanged(const std::vector<std::string>& lines, int32_t) override { last = lines; }
  std::vector<std::string> last;
};

TEST(TextImportCommandTable, CommandsAskImportAndRefresh) {
  CVornelTabDoc doc;
  doc.OnNewDocument();
  SectionListWatcher watcher;
  doc.AddObserver(&watcher);
  CommandTable table;
  RegisterTextImportCommands(table, doc);
  // The ids come back in the order RegisterTextImportCommands adds them, and that order must match
  // this list.
  EXPECT_EQ(table.Ids(), (std::vector<int>{cmd::kImportFt2Folder, cmd::kImportAbcFile, cmd::kImportTabFile,
                                           cmd::kImportTabrite, cmd::kImportTabFolder}));
  for (const int id : table.Ids()) EXPECT_TRUE(table.State(id).enabled) << id;
  CommandRouter router;
  router.SetRoute({&table});

  testing::ScriptedPrompts prompts;
  testing::TempDir dir;
  // The files exist before any command runs. Each Dispatch takes the next queued answer, in order.
  testing::WriteText(dir.File("tune.abc"), "X:1\nT:Bransle\nK:C\nABc\n");
  testing::WriteText(dir.File("piece.tab"), "{Galliard}\nb\n1a\nb\n");
  testing::WriteText(dir.File("song.bjo"), "1,7,0\n0,0,0,0\n0\n\"0\"\n\"\"\n\"\"\n\"\"\n\"\"\n\"\"\n");
  prompts.QueueFile(dir.File("tune.abc"));
  prompts.QueueFile(dir.File("piece.tab"));
  prompts.QueueFile(dir.File("song.bjo"));
  // The empty answer is given to the fourth dispatch, which then behaves as a cancelled dialog.
  prompts.QueueFile(std::nullopt);
  EXPECT_TRUE(router.Dispatch(cmd::kImportAbcFile));
  EXPECT_TRUE(router.Dispatch(cmd::kImportTabFile));
  EXPECT_TRUE(router.Dispatch(cmd::kImportTabrite));
  EXPECT_TRUE(router.Dispatch(cmd::kImportTabFile));  // cancelled
  // Each command shows its own title and filter. The cancelled import still prompted, so four
  // prompts are logged.
  EXPECT_EQ(prompts.filePrompts, (std::vector<std::string>{"Import abc file|*.abc||",
                                                           "Select a Z.U. tab format file|*.tab||",
                                                           "Select a tabrite file|*.bjo||",
                                                           "Select a Z.U. tab format file|*.tab||"}));
  // The new document already holds one section, since index 0 comes before the first import. The
  // three imports add three more, and the cancelled one adds none.
  ASSERT_EQ(doc.sections.size(), 4u);
  EXPECT_EQ(watcher.last.size(), 4u);
  EXPECT_EQ(doc.sections.at(1)->Title().text, "Bransle");
  EXPECT_EQ(doc.sections.at(2)->Title().text, "Galliard");
  EXPECT_TRUE(doc.IsModified());

  prompts.QueueFolder(dir.path());
  prompts.QueueFolder(dir.path());
  EXPECT_TRUE(router.Dispatch(cmd::kImportTabFolder));
  // The folder holds one .tab file, so one section is added.
  EXPECT_EQ(doc.sections.size(), 5u);
  EXPECT_TRUE(router.Dispatch(cmd::kImportFt2Folder));
  // With no .ft2 file in the folder, the command shows a message and leaves the sections
  // unchanged.
  EXPECT_EQ(prompts.messages, (std::vector<std::string>{"No files found to import\n" + dir.path() + ": it holds no .ft2 file"}));
  EXPECT_EQ(doc.sections.size(), 5u);
  // The watcher is declared after the document, so it is destroyed first. Removing it here leaves
  // the document holding no pointer to it.
  doc.RemoveObserver(&watcher);
}

}  // namespace
}  // namespace vornel::view
