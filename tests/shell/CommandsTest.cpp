// The application's and documents' commands headless, through their command tables with
// scripted prompts: opening into tabs, closing with the save question, saving all, the
// metronome, the help pages, the external programs, the recovery copies and the play list of
// the exported MIDI files.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/CVornelTabDoc.h"
#include "document/DocumentFiles.h"
#include "document/SectionWizard.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/score/CSystemArray.h"
#include "platform/commands/CommandCatalogue.h"
#include "shell/app/RecentFileList.h"
#include "shell/commands/ApplicationCommands.h"
#include "shell/app/AutoSave.h"
#include "shell/app/CVornelTabApp.h"
#include "shell/commands/ExternalPrograms.h"
#include "shell/commands/HelpPages.h"
#include "shell/commands/Metronome.h"
#include "shell/commands/PlaybackCommands.h"
#include "shell/app/Profile.h"
#include "shell/commands/ProgramCommands.h"
#include "view/commands/MidiCommands.h"
#include "support/Bytes.h"
#include "support/RecordingFramePanes.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedPrompts.h"
#include "FakeDocumentWindows.h"
#include "ShellFixtures.h"
#include "support/Corpus.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedPrompts;

using testing::FakeWindows;

// A file the launcher may start.
std::string Executable(const std::string& path) {
  testing::WriteText(path, "#!/bin/sh\n");
  // Only the owner's read, write and execute bits are set, so the stub can be started by the user
  // running the tests; the launcher gets this path back as the program to start.
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

// A fresh document saved as it is after OnNewDocument; a failed save is reported here but the path
// is still returned, so the test that uses it fails at its own open as well.
std::string WriteDocument(const std::string& path) {
  CVornelTabDoc doc;
  doc.OnNewDocument();
  EXPECT_TRUE(SaveDocumentFile(doc, path));
  return path;
}

// The members are built in the order they are declared: the profile before the application that
// takes it, and the application before the fake windows that take it, so this order must not
// change.
struct CommandsFixture : ::testing::Test {
  ScriptedPrompts prompts;
  testing::TempDir dir;
  MemoryProfile profile;
  CVornelTabApp app{profile};
  FakeWindows windows{app};
  view::CommandTable table;
  CommandsFixture() {
    // Both folders are the test's temporary folder with a trailing slash, so every file a command
    // writes or suggests lands there and is removed with it.
    app.dataFolder = dir.path() + "/";
    app.tempFolder = dir.path() + "/";
    AddApplicationCommands(table, app, windows);
  }
};

TEST_F(CommandsFixture, OpenShowsATabOnceAndListsTheFile) {
  const std::string path = WriteDocument(dir.File("Suite.btxml"));
  prompts.QueueFile(path);
  EXPECT_TRUE(table.Execute({cmd::kOpen, {}, {}}));
  ASSERT_EQ(windows.documents.size(), 1u);
  EXPECT_EQ(windows.documents[0]->GetTitle(), "Suite.btxml");
  // The fake windows record each pane they switch to; opening the first document switches once, to
  // "Sections".
  EXPECT_EQ(windows.switched, std::vector<std::string>{"Sections"});
  EXPECT_EQ(app.recentFiles.Paths(), std::vector<std::string>{path});
  // Opened again, the tab that has it is activated.
  EXPECT_EQ(OpenDocumentFile(app, windows, path), windows.documents[0].get());
  EXPECT_EQ(windows.documents.size(), 1u);
  // A recent entry whose file is gone is dropped from the list.
  EXPECT_TRUE(table.State(RecentFileList::kFirstCommand).enabled);
  EXPECT_FALSE(table.State(RecentFileList::kFirstCommand + 1).enabled);
  windows.documents.clear();
  fs::remove(path);
  // The tab is closed and the file deleted first, so the recent entry has to open a missing file:
  // the command still counts as handled, drops the entry and shows one message.
  EXPECT_TRUE(table.Execute({RecentFileList::kFirstCommand, {}, {}}));
  EXPECT_TRUE(app.recentFiles.Paths().empty());
  EXPECT_EQ(prompts.messages.size(), 1u);
}

// A file of another program given to open (the command line, a drop, Open) is imported into
// a new document of its own: the import's sections alone, titled after the file and not yet
// saved. A file nothing reads is refused with the reason, and no tab opens.
TEST_F(CommandsFixture, OpeningAFileOfAnotherProgramImportsItIntoANewDocument) {
  VORNEL_CORPUS_OR_SKIP(::vornel::testing::CorpusDir());
  CInstrumentDlg lute;
  lute.EnsureStave();
  FixedSectionWizard wizard(lute);
  ScopedSectionWizard scopedWizard(wizard);
  const std::string corpus = ::vornel::testing::CorpusDir();
  struct Case {
    std::string path;
    std::string title;
  };
  // Each import's title is the file name without folder or extension.
  for (const Case& c : {Case{corpus + "/tab/sample.tab", "sample"}, Case{corpus + "/guitarpro/Chords.gp4", "Chords"},
                        Case{corpus + "/musicxml/01a-Pitches-Pitches.xml", "01a-Pitches-Pitches"}}) {
    SCOPED_TRACE(c.path);
    // Documents are cleared on each pass so that the count of one checks this file's import alone.
    windows.documents.clear();
    CVornelTabDoc* doc = OpenDocumentFile(app, windows, c.path);
    ASSERT_NE(doc, nullptr) << (prompts.messages.empty() ? "" : prompts.messages.back());
    ASSERT_EQ(windows.documents.size(), 1u);
    EXPECT_EQ(doc->GetTitle(), c.title);
    // An empty path and a set modified flag mean the imported document has not been saved anywhere
    // yet.
    EXPECT_TRUE(doc->GetPathName().empty());
    EXPECT_TRUE(doc->IsModified());
    ASSERT_FALSE(doc->sections.empty());
    for (const auto& section : doc->sections.items()) {
      // No section keeps the default title of a new section, so only the import's own sections are
      // in the document.
      EXPECT_NE(section->Title().text, CSystemArray::kNewTitle);
      EXPECT_FALSE(section->systems.empty());
    }
  }
  // Imported files are not added to the recent list, unlike documents opened by kOpen.
  EXPECT_TRUE(app.recentFiles.Paths().empty());

  windows.documents.clear();
  prompts.messages.clear();
  // A plain text file that none of the readers takes must be refused with one message and no new
  // tab.
  testing::WriteText(dir.File("notes.txt"), "some words\n");
  EXPECT_EQ(OpenDocumentFile(app, windows, dir.File("notes.txt")), nullptr);
  EXPECT_TRUE(windows.documents.empty());
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].find("not a document of this program"), std::string::npos) << prompts.messages[0];
}

TEST_F(CommandsFixture, ClosingAModifiedDocumentAsksYesNoCancel) {
  WriteDocument(dir.File("Suite.btxml"));
  CVornelTabDoc* doc = OpenDocumentFile(app, windows, dir.File("Suite.btxml"));
  ASSERT_NE(doc, nullptr);
  view::CommandTable docTable;
  AddDocumentCommands(docTable, app, windows, *doc);
  doc->SetModifiedFlag(true);

  // Cancel keeps the document open; the question names the document by its title.
  prompts.QueueAnswer(Answer::kCancel);
  docTable.Execute({cmd::kClose, {}, {}});
  EXPECT_EQ(windows.documents.size(), 1u);
  EXPECT_EQ(prompts.questions.back(), "Save changes to Suite.btxml?");

  // Yes, but the save fails (the folder is gone): the document stays.
  doc->SetPathName(dir.File("gone/Suite.btxml"));
  prompts.QueueAnswer(Answer::kYes);
  EXPECT_FALSE(windows.CloseDocument(*doc));
  EXPECT_EQ(windows.documents.size(), 1u);
  EXPECT_TRUE(doc->IsModified());

  // With No the changes are dropped without saving and the tab closes.
  doc->SetPathName(dir.File("Suite.btxml"));
  prompts.QueueAnswer(Answer::kNo);
  docTable.Execute({cmd::kClose, {}, {}});
  EXPECT_TRUE(windows.documents.empty());
}

TEST_F(CommandsFixture, SaveAllSavesOnlyModifiedDocuments) {
  WriteDocument(dir.File("A.btxml"));
  WriteDocument(dir.File("B.btxml"));
  CVornelTabDoc* a = OpenDocumentFile(app, windows, dir.File("A.btxml"));
  CVornelTabDoc* b = OpenDocumentFile(app, windows, dir.File("B.btxml"));
  ASSERT_TRUE(a && b);
  // A's write time is kept to show that Save All does not touch an unmodified document.
  const auto before = fs::last_write_time(dir.File("A.btxml"));
  // B's file is deleted so that its reappearance proves Save All wrote it.
  fs::remove(dir.File("B.btxml"));
  b->SetModifiedFlag(true);
  EXPECT_TRUE(table.Execute({cmd::kSaveAll, {}, {}}));
  EXPECT_TRUE(fs::exists(dir.File("B.btxml")));
  EXPECT_FALSE(b->IsModified());
  EXPECT_EQ(fs::last_write_time(dir.File("A.btxml")), before);
  // A document without a name asks for one.
  auto untitled = std::make_unique<CVornelTabDoc>();
  untitled->OnNewDocument();
  untitled->SetTitle("VornelTab1");
  untitled->SetModifiedFlag(true);
  windows.ShowDocument(std::move(untitled));
  prompts.QueueFile(dir.File("Named"));
  table.Execute({cmd::kSaveAll, {}, {}});
  // The name given without an extension is saved with ".btz" added.
  EXPECT_TRUE(fs::exists(dir.File("Named.btz")));
  // The recorded file prompt joins its caption, filter, suggested name and folder with bars; the
  // folder is the one set on the application in the fixture.
  EXPECT_EQ(prompts.filePrompts.back(), "Save As|*.btz;*.btxml|VornelTab1|" + dir.path() + "/");
}

TEST_F(CommandsFixture, ImportVornelXmlTakesTheTitleFromTheFileName) {
  WriteDocument(dir.File("Export.btxml"));
  // A saved document under an ".xml" name is what this import reads; the broken file stops inside
  // its first tag.
  fs::rename(dir.File("Export.btxml"), dir.File("Export.xml"));
  testing::WriteText(dir.File("Broken.xml"), "<VornelTabXML");
  prompts.QueueFile(dir.File("Export.xml"));
  prompts.QueueFile(dir.File("Broken.xml"));
  // Each run takes the next queued file: first the good export, then the broken one.
  table.Execute({cmd::kImportVornelXml, {}, {}});
  table.Execute({cmd::kImportVornelXml, {}, {}});
  ASSERT_EQ(windows.documents.size(), 1u);
  EXPECT_EQ(windows.documents[0]->GetTitle(), "Export");
  EXPECT_TRUE(windows.documents[0]->GetPathName().empty());
  // The broken file gives two messages, the parser's error and then the failure to create a
  // document, and no second tab opens.
  EXPECT_EQ(prompts.messages,
            (std::vector<std::string>{"Unable to parse this XML file!\n" + dir.File("Broken.xml") +
                                          ":\nError=XML_ERROR_PARSING_ELEMENT ErrorID=6 (0x6) "
                                          "Line number=1: XMLElement name=VornelTabXML",
                                      "Failed to create empty document."}));
}

TEST_F(CommandsFixture, MetronomeOnIsACheckedSwitchAndExitClosesTheWindow) {
  EXPECT_EQ(table.State(cmd::kMetronomeOn).checked, false);
  table.Execute({cmd::kMetronomeOn, {}, {}});
  EXPECT_EQ(table.State(cmd::kMetronomeOn).checked, true);
  // Printing belongs to the score view: the application does not claim its set-up.
  EXPECT_FALSE(table.State(cmd::kPrintSetup).handled);
  table.Execute({cmd::kExit, {}, {}});
  EXPECT_TRUE(windows.exited);
}

// Records each start and stop so the test can check exactly when the metronome touches its timer.
class FakeTimer : public MetronomeTimer {
 public:
  void Start(int periodMs) override { log.push_back("start " + std::to_string(periodMs)); }
  void Stop() override { log.push_back("stop"); }
  std::vector<std::string> log;
};

TEST(Metronome, FirstPeriodThenTheTempo) {
  FakeTimer timer;
  Metronome metronome(timer);
  // A tempo given while the metronome is off neither starts the timer nor is kept: the first
  // period after Toggle is 750, not the 500 that 120 would give.
  metronome.TempoChanged(120);  // off stays off
  EXPECT_FALSE(metronome.Running());
  EXPECT_TRUE(timer.log.empty());
  metronome.Toggle();
  EXPECT_EQ(metronome.PeriodMs(), 750);
  metronome.TempoChanged(120);
  // Once running, the period is 60000 ms divided by the tempo: 60000 / 120 = 500.
  EXPECT_EQ(metronome.PeriodMs(), 500);
  metronome.TempoChanged(7);
  // 60000 / 7 is 8571.43, truncated to 8571.
  EXPECT_EQ(metronome.PeriodMs(), 8571);
  metronome.TempoChanged(0);
  // A tempo of 0 gives 60000, the period of a tempo of 1, rather than dividing by zero.
  EXPECT_EQ(metronome.PeriodMs(), 60000);
  metronome.Toggle();
  EXPECT_FALSE(metronome.Running());
  metronome.TempoChanged(90);
  // Each tempo change while running stops the timer and restarts it with the new period; the
  // change to 90 after the second Toggle adds nothing.
  EXPECT_EQ(timer.log, (std::vector<std::string>{"start 750", "stop", "start 500", "stop", "start 8571", "stop",
                                                 "start 60000", "stop"}));
}

TEST(HelpPages, TheTwoMessagesAndThePagesOfTheMenu) {
  ScriptedPrompts prompts;
  testing::TempDir dir;
  // Without the folder there is no page and a message names the missing folder.
  EXPECT_EQ(FindHelpPage(cmd::kHelpDocument, dir.File("Documentation")), std::nullopt);
  fs::create_directory(dir.File("Documentation"));
  testing::WriteText(dir.File("Documentation/software.html"), "<html/>");
  // The folder exists but not the page this command needs, so a second message names that file.
  EXPECT_EQ(FindHelpPage(cmd::kHelpDocument, dir.File("Documentation")), std::nullopt);
  EXPECT_EQ(prompts.messages,
            (std::vector<std::string>{"Cannot find documentation directory: " + dir.File("Documentation/"),
                                      "Missing file: " + dir.File("Documentation/documents.html")}));
  EXPECT_EQ(FindHelpPage(cmd::kHelpVornelTab, dir.File("Documentation")), dir.File("Documentation/software.html"));
  // These ids give no page and add no message, as the count of two messages below shows.
  for (int silent : {34356, cmd::kHelpMidiImport, cmd::kHelpTabImport})
    EXPECT_EQ(FindHelpPage(silent, dir.File("Documentation")), std::nullopt);
  EXPECT_EQ(prompts.messages.size(), 2u);
  EXPECT_EQ(HelpPageName(cmd::kHelpAccelerators), "accelerators.html");
  EXPECT_EQ(HelpPageName(cmd::kHelpEditing), "editing.html");
}

using FakeLauncher = testing::RecordingLauncher;

TEST_F(CommandsFixture, TabTypesetterRunsInAFolderOfItsOwn) {
  FakeLauncher launcher;
  // Unset, and the answer No: nothing starts.
  prompts.QueueAnswer(Answer::kNo);
  // With no program set, the test answers No to the question captioned "Program not found", and
  // nothing starts.
  RunTabProgram(app, dir.File("piece.tab"));
  EXPECT_TRUE(launcher.started.empty());
  EXPECT_EQ(prompts.captions.back(), "Program not found");

  // A typesetter that is not there names its setting.
  app.tabProgramPath = dir.File("missing-tab");
  // A path to nothing gives the same message as a launcher that refuses to start, naming the
  // setting to check.
  RunTabProgram(app, dir.File("piece.tab"));
  EXPECT_EQ(prompts.messages.back(), "Cannot start " + app.tabProgramPath + ".\nCheck the setting \"TabDosPath\".");
  EXPECT_TRUE(launcher.started.empty());

  app.tabProgramPath = Executable(dir.File("tab"));
  RunTabProgram(app, dir.File("piece.tab"));
  RunTabProgram(app, dir.File("piece.tab"));
  ASSERT_EQ(launcher.started.size(), 2u);
  EXPECT_EQ(launcher.started[0], (std::vector<std::string>{app.tabProgramPath, "-P", dir.File("piece.tab")}));
  // Each run gets a folder of its own, so two runs of the same file cannot mix their output.
  EXPECT_NE(launcher.folders[0], launcher.folders[1]);
  // The first run wrote its output; the second wrote none and failed.
  testing::WriteText(launcher.folders[0] + "out.ps", "%!PS");
  // The runs end out of order: the second's code 3 is reported by message, and the first's exit
  // opens the output written in its own folder, showing each exit is matched to its own run.
  launcher.exits[1](3);
  launcher.exits[0](0);
  EXPECT_EQ(launcher.opened, std::vector<std::string>{launcher.folders[0] + "out.ps"});
  EXPECT_EQ(prompts.messages.back(), app.tabProgramPath + " ended with exit code 3.");

  // The launcher now refuses to start anything, which is reported like a missing program.
  launcher.starts = false;
  RunTabProgram(app, dir.File("piece.tab"));
  EXPECT_EQ(prompts.messages.back(), "Cannot start " + app.tabProgramPath + ".\nCheck the setting \"TabDosPath\".");
}

TEST_F(CommandsFixture, AbcFilesGoToTheConverterOrTheDesktop) {
  FakeLauncher launcher;
  prompts.QueueFile(dir.File("tune.abc"));
  // With no converter set, the chosen file is handed to the desktop to open and nothing is
  // started.
  table.Execute({cmd::kRunAbcSoftware, {}, {}});
  EXPECT_EQ(launcher.opened, std::vector<std::string>{dir.File("tune.abc")});
  EXPECT_TRUE(launcher.started.empty());
  app.abcProgramPath = Executable(dir.File("abc2ps"));
  prompts.QueueFile(dir.File("tune.abc"));
  table.Execute({cmd::kRunAbcSoftware, {}, {}});
  ASSERT_EQ(launcher.started.size(), 1u);
  EXPECT_EQ(launcher.started[0], (std::vector<std::string>{app.abcProgramPath, dir.File("tune.abc")}));
  // The converter ends with 0 but wrote no Out.ps, which is reported by name.
  launcher.exits[0](0);
  EXPECT_EQ(prompts.messages.back(), app.abcProgramPath + " wrote no Out.ps.");
}

TEST_F(CommandsFixture, TheMidiToWavePlayerIsLookedForOnceWhenUnset) {
  prompts.QueueAnswer(Answer::kOk);
  prompts.QueueFile("/usr/bin/timidity");
  EXPECT_EQ(GetMidiToWavProgramPath(app), "/usr/bin/timidity");
  // The chosen path is stored in the session profile under "TimidityPath", which is why the second
  // call below does not ask.
  EXPECT_EQ(profile.GetText(kSessionProfile, "TimidityPath"), "/usr/bin/timidity");
  EXPECT_EQ(GetMidiToWavProgramPath(app), "/usr/bin/timidity");  // no second question
  EXPECT_EQ(prompts.questions,
            std::vector<std::string>{
                "The path to your MIDI to WAV player has not been set yet. Would you like to go find it?"});
}

TEST_F(CommandsFixture, ExportedSectionMidiFilesJoinTheMainWindowsPlayList) {
  testing::RecordingFramePanes panes;
  CVornelTabDoc doc;
  doc.OnNewDocument();
  // OnNewDocument gives one section and one more is appended, so two MIDI files are expected,
  // numbered from 0 after the document's name.
  doc.AppendNewSection();
  doc.SetPathName(dir.File("Suite.btxml"));
  doc.SetTitle("Suite.btxml");
  view::CommandTable documentTable;
  AddPlaybackCommands(documentTable, app, doc);
  prompts.QueueFolder(dir.path());
  ASSERT_TRUE(documentTable.Execute({cmd::kExportAllSectionsMidi, {}, {}}));
  std::vector<std::string> listed;
  for (const std::string& entry : panes.log) {
    // Only the pane log's "playlist " lines count; substr(9) drops that nine-character prefix to
    // leave the path.
    if (entry.rfind("playlist ", 0) == 0) listed.push_back(entry.substr(9));
  }
  EXPECT_EQ(listed, (std::vector<std::string>{dir.File("Suite_0.mid"), dir.File("Suite_1.mid")}));
  for (const std::string& path : listed) EXPECT_TRUE(fs::is_regular_file(path)) << path;
}

TEST(AutoSave, CopiesOfEndedRunsAreOfferedAndACleanCloseLeavesNone) {
  ScriptedPrompts prompts;
  testing::TempDir base;
  CVornelTabDoc doc;
  doc.OnNewDocument();
  doc.SetPathName("/music/Suite.btz");
  AutoSaveStore store(base.path());
  // The copy is numbered 3 and written into this run's folder as "3.btxml" with a "3.path" beside
  // it.
  ASSERT_TRUE(store.SaveCopy(doc, 3));
  EXPECT_TRUE(fs::exists(store.RunFolder() + "3.btxml"));
  EXPECT_TRUE(store.Leftovers().empty());  // this run is alive

  // A run that ended without closing: its folder is named after a process that is gone.
  fs::create_directories(base.File("999999999"));
  fs::copy_file(store.RunFolder() + "3.btxml", base.File("999999999/1.btxml"));
  fs::copy_file(store.RunFolder() + "3.path", base.File("999999999/1.path"));
  const std::vector<RecoveryCopy> copies = store.Leftovers();
  ASSERT_EQ(copies.size(), 1u);
  // The original path is read back from the ".path" file, and the title is that path's file name.
  EXPECT_EQ(copies[0].originalPath, "/music/Suite.btz");
  EXPECT_EQ(copies[0].title, "Suite.btz");
  EXPECT_TRUE(OpenDocumentFile(copies[0].copyPath).document);
  // Discarding removes the dead run's whole folder, not only its copies.
  store.DiscardLeftovers();
  EXPECT_FALSE(fs::exists(base.File("999999999")));

  store.RemoveCopy(3);
  EXPECT_FALSE(fs::exists(store.RunFolder() + "3.btxml"));
  store.RemoveAll();
  // RemoveAll deletes this run's folder as well, as a clean close would.
  EXPECT_FALSE(fs::exists(store.RunFolder()));
}

}  // namespace
}  // namespace vornel
