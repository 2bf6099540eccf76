// The three export commands, headless: scripted prompts, a scripted options dialog and the
// typesetter that would take the TAB file, recorded. A file goes where the user says and
// nothing else opens it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "layout/ExportFixtures.h"
#include "layout/export/DocumentExports.h"
#include "support/ScriptedPrompts.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// Records what the export commands ask of their services. It counts options dialogs and answers
// each according to acceptOptions, setting forcePageBreaks to 1 when accepted. It keeps the paths
// handed to the typesetter rather than running anything, and it gives a fixed day.
class RecordedServices : public ExportServices {
 public:
  bool EditTabOptions(CTabProperties& options) override {
    ++dialogs;
    if (!acceptOptions) return false;
    options.forcePageBreaks = 1;
    return true;
  }
  void RunTabProgram(const std::string& path) override { typeset.push_back(path); }
  // The MusicXML test finds this fixed day as the file's encoding date.
  ExportDate Today() override { return {2024, 1, 2}; }

  bool acceptOptions = true;
  int dialogs = 0;
  std::vector<std::string> typeset;
};

class ExportCommands : public ::testing::Test {
 protected:
  // Members are built in declaration order, so dir, prompts and services exist before scope_
  // installs services. The MusicXML prompt proposes xmlFolder, here the temporary folder.
  ExportCommands() : scope_(services) { services.xmlFolder = dir.path(); }

  // Counts every entry directly in the temporary folder, subfolders included, so a test expecting
  // zero must create no folder there either.
  size_t FilesWritten() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()));
  }

  TempDir dir;
  ScriptedPrompts prompts;
  RecordedServices services;

 private:
  ScopedExportServices scope_;
};

// services.dialogs ends at 2 and the file prompts at 3. So only the TAB command opens the options
// dialog, and a cancelled dialog stops before the file prompt. The other three calls cancel at the
// file prompt and write nothing.
TEST_F(ExportCommands, CancellingWritesNothing) {
  auto doc = NewDocument(1);
  doc->SetPathName(dir.File("suite.btxml"));
  services.acceptOptions = false;
  OnExportTabFormat(*doc);  // the options dialog cancelled: not even a file prompt
  EXPECT_TRUE(prompts.filePrompts.empty());
  services.acceptOptions = true;
  prompts.QueueFile(std::nullopt);
  OnExportTabFormat(*doc);
  prompts.QueueFile(std::nullopt);
  OnExportSectionMusicXml(*doc);
  prompts.QueueFile(std::nullopt);
  OnExportBrailleTab(*doc);
  EXPECT_EQ(services.dialogs, 2);
  EXPECT_EQ(prompts.filePrompts.size(), 3u);
  EXPECT_EQ(FilesWritten(), 0u);
  EXPECT_TRUE(services.typeset.empty());
  EXPECT_TRUE(prompts.messages.empty());
}

// The written file is checked for the options the dialog set, and the typesetter receives the very
// path the user chose.
TEST_F(ExportCommands, TabFileGoesToTheTypesetter) {
  auto doc = NewDocument(1);
  VoiceOf(*doc, 0).push_back(ChordOf(3, {{67, 0}}));
  prompts.QueueFile(dir.File("out.tab"));
  OnExportTabFormat(*doc);
  EXPECT_EQ(prompts.filePrompts, std::vector<std::string>{"Save document in Z.U. tab format|*.tab||"});
  EXPECT_EQ(services.typeset, std::vector<std::string>{dir.File("out.tab")});
  const std::string text = ReadText(dir.File("out.tab"));
  EXPECT_NE(text.find("\r\n-P \r\n-K\r\n"), std::string::npos);  // the dialog's choice
  EXPECT_NE(text.find("1a     \r\n"), std::string::npos);

  // A file that cannot be written: the system's message, nothing typeset, the document kept.
  prompts.QueueFile(dir.File("missing/out.tab"));
  // The folder does not exist, so writing fails. typeset stays at one entry, so the typesetter
  // runs only after a successful write.
  OnExportTabFormat(*doc);
  EXPECT_EQ(prompts.messages,
            std::vector<std::string>{CannotWriteMessage(dir.File("missing/out.tab"),
                                                        "cannot create a temporary file: No such file or directory")});
  EXPECT_EQ(services.typeset.size(), 1u);
  EXPECT_EQ(doc->sections.size(), 1u);
}

// The proposed name drops the title's extension, both extensions for "a.btb.btxml", and numbers
// section index 0 as "_1".
TEST_F(ExportCommands, MusicXmlNames) {
  const struct {
    const char* title;
    const char* proposed;
  } cases[] = {{"suite.btz", "suite-section_1.xml"},
               {"suite.btxml", "suite-section_1.xml"},
               {"a.btb.btxml", "a-section_1.xml"}};
  for (const auto& c : cases) {
    auto doc = NewDocument(1);
    doc->SetTitle(c.title);
    EXPECT_EQ(ProposedMusicXmlName(*doc, 0), c.proposed);
  }
  auto doc = NewDocument(1);
  doc->SetPathName(dir.File("suite.btz"));
  prompts.QueueFile(std::nullopt);
  OnExportSectionMusicXml(*doc);
  // A prompt reads title, filter, proposed name and folder, joined by "|". Here the folder is
  // xmlFolder.
  EXPECT_EQ(prompts.filePrompts,
            std::vector<std::string>{"Create an XML file|*.xml|suite-section_1.xml|" + dir.path()});
}

// The document has no path and unsaved edits, yet the export still carries the new chord. Its
// rhythm 3|8 is expected as duration 144.
TEST_F(ExportCommands, UntitledDocumentWithUnsavedEditsExportsFromMemory) {
  auto doc = NewDocument(1);
  ASSERT_TRUE(doc->GetPathName().empty());
  VoiceOf(*doc, 0).push_back(ChordOf(3 | 8, {{67, 0}}));
  doc->SetModifiedFlag();
  prompts.QueueFile(dir.File("edited.xml"));
  OnExportSectionMusicXml(*doc);
  EXPECT_TRUE(prompts.messages.empty());
  const std::string text = ReadText(dir.File("edited.xml"));
  EXPECT_NE(text.find("<duration>144</duration>"), std::string::npos);
  EXPECT_NE(text.find("<encoding-date>2024-01-02</encoding-date>"), std::string::npos);

  // Nothing written: the system's message.
  prompts.QueueFile(dir.File("missing/edited.xml"));
  OnExportSectionMusicXml(*doc);
  EXPECT_EQ(prompts.messages, std::vector<std::string>{"Cannot open file\n" + dir.File("missing/edited.xml") +
                                                       ":\ncannot create a temporary file: No such file or directory"});
}

// The Braille file's name is proposed in the document's folder (none for an untitled one) and
// the file written where the user says.
TEST_F(ExportCommands, BrailleFileWhereTheUserSays) {
  auto doc = NewDocument(1);
  // Two empty sections are added, so activeSection 2 is the third of three. The Braille name uses
  // the index as it stands ("_2"), unlike MusicXML's "_1" for index 0.
  for (int i = 0; i < 2; ++i) doc->sections.push_back(std::make_unique<CSystemArray>());
  doc->SetPathName(dir.File("suite"));
  doc->sections.activeSection = 2;
  fs::create_directories(dir.File("chosen"));
  prompts.QueueFile(dir.File("chosen/suite_2.txt"));
  OnExportBrailleTab(*doc);
  EXPECT_EQ(prompts.filePrompts, std::vector<std::string>{"Export to Braille tab format|*.txt|suite_2.txt|" + dir.path()});
  EXPECT_FALSE(fs::exists(dir.File("suite_2.txt")));
  const std::string text = ReadText(dir.File("chosen/suite_2.txt"));
  // The header names the document "suite.btb" even though its path has no extension.
  EXPECT_EQ(text.rfind("Vornel file: suite.btb [V:9.8.1.0]\r\n[begin section]\r\n", 0), 0u);

  // Without a path the name is still proposed, but with an empty folder field.
  doc->ClearPathName();
  prompts.QueueFile(dir.File("chosen.txt"));
  OnExportBrailleTab(*doc);
  EXPECT_EQ(prompts.filePrompts.back(), "Export to Braille tab format|*.txt|suite_2.txt|");
  EXPECT_TRUE(fs::exists(dir.File("chosen.txt")));
}

TEST_F(ExportCommands, IndexOutsideTheListIsReportedAndWritesNothing) {
  auto doc = NewDocument(2);
  // Each of the three commands meets one index outside its list: an active system here, then an
  // active section. Each reports one message and writes no file, so the count reaches 3.
  doc->sections.at(0)->activeSystem = 7;  // the TAB body's active system is not in the section
  prompts.QueueFile(dir.File("bad.tab"));
  OnExportTabFormat(*doc);
  ASSERT_EQ(prompts.messages.size(), 1u);
  doc->sections.at(0)->activeSystem = 0;
  doc->sections.activeSection = 4;
  OnExportBrailleTab(*doc);
  prompts.QueueFile(dir.File("bad.xml"));
  OnExportSectionMusicXml(*doc);
  EXPECT_EQ(prompts.messages.size(), 3u);
  EXPECT_EQ(FilesWritten(), 0u);
  EXPECT_TRUE(services.typeset.empty());
}

}  // namespace
}  // namespace vornel
