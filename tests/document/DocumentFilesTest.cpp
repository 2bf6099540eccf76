/*
 * Tests the editor document CVornelTabDoc and the DocumentFiles functions across the file forms:
 * XML documents, zip bundles holding one XML entry named after the bundle, binary files and
 * templates. Each test works in a TempDir and answers the document's questions and file prompts
 * from ScriptedPrompts queues. It then checks the recorded messages, the files on disk, and the
 * document's path and modified flag. The cases cover bundle entries and their time stamps, lookup
 * of missing or renamed files, refusals, conversion from the binary form, failed saves, symbolic
 * links, read-only files, default and data folders, shipped templates and ApplyTemplate.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/CVornelTabDoc.h"
#include "document/DocumentDump.h"
#include "document/DocumentEnvironment.h"
#include "document/DocumentFiles.h"
#include "document/DocumentFixtures.h"
#include "document/OldDocumentRecords.h"
#include "document/SaveTarget.h"
#include "document/instruments/ShippedInstrumentData.h"
#include "document/zip/ZipReader.h"
#include "document/zip/ZipWriter.h"
#include "platform/io/FileIO.h"
#include "support/Bytes.h"
#include "support/ScopedEnvironment.h"
#include "support/ScriptedPrompts.h"

namespace vornel {
namespace {

using testing::ReadText;
using testing::ScriptedPrompts;
using testing::TempDir;

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// The rich document as an XML document of the editor.
std::unique_ptr<CVornelTabDoc> RichEditorDocument() {
  // ThroughBinary gives the rich document as it comes back from the binary form. Its XML text then
  // fills a fresh editor document, and a failed read fails the calling test.
  auto rich = testing::ThroughBinary(*testing::RichDocument());
  auto doc = std::make_unique<CVornelTabDoc>();
  EXPECT_TRUE(doc->ReadXmlText(rich->XmlText()));
  return doc;
}

// Returns the names of a zip's entries in order, or nothing when the archive will not open.
// Listing stops at the first index for which GetZipItem does not return kZipOk.
std::vector<std::string> EntriesOf(const std::string& archive) {
  std::vector<std::string> names;
  const ZipHandlePtr zip = OpenZip(archive);
  ZipEntry entry;
  for (int i = 0; zip != nullptr && GetZipItem(zip.get(), i, entry) == kZipOk; ++i) names.push_back(entry.name);
  return names;
}

// A bundle holds one entry named after the bundle's own stem. Saving it also makes the document
// remember that it came from a bundle.
TEST(DocumentFiles, ABundleHoldsTheDocumentAndGivesItBackWhole) {
  ScriptedPrompts prompts;
  TempDir dir;
  auto doc = RichEditorDocument();
  testing::WriteText(dir.File("Song.btxml"), "another document");
  ASSERT_TRUE(doc->OnSaveDocument(dir.File("Song.btz")));
  EXPECT_EQ(doc->GetPathName(), dir.File("Song.btz"));
  EXPECT_TRUE(doc->OpenedFromBundle());
  EXPECT_EQ(EntriesOf(dir.File("Song.btz")), std::vector<std::string>{"Song.btxml"});
  // Neither the save nor the open touched the file of the same name beside the bundle.
  CVornelTabDoc reopened;
  ASSERT_TRUE(reopened.OnOpenDocument(dir.File("Song.btz")));
  EXPECT_EQ(ReadText(dir.File("Song.btxml")), "another document");
  EXPECT_TRUE(DumpDocument(reopened) == DumpDocument(*doc));
  EXPECT_EQ(reopened.GetPathName(), dir.File("Song.btz"));
  EXPECT_EQ(reopened.GetTitle(), "Song.btz");
  EXPECT_TRUE(reopened.OpenedFromBundle());
  EXPECT_TRUE(prompts.messages.empty());
}

// The bundle's document entry is stamped with the time its contents were saved, not with the
// moment of the save: an unedited document saved again (by either save path) gives the same
// bytes, and an edited one takes the present time.
TEST(DocumentFiles, ABundleSavedAgainUneditedKeepsItsBytes) {
  ScriptedPrompts prompts;
  TempDir dir;
  auto doc = RichEditorDocument();
  const std::string path = dir.File("Song.btz");
  ASSERT_TRUE(doc->OnSaveDocument(path));
  // The same contents stamped long ago, as a bundle saved on another day.
  constexpr int64_t kLongAgo = 978307200;  // 2001-01-01
  // The first save recorded a stamp. It is backdated here so the next save, of unchanged contents,
  // reuses it instead of taking the present time.
  ASSERT_TRUE(doc->bundleStamp.has_value());
  doc->bundleStamp->times = ZipEntryTimesAt(kLongAgo);
  ASSERT_TRUE(doc->OnSaveDocument(path));
  const std::string saved = ReadText(path);

  // Reads the metadata of the first entry, which is the bundle's only entry.
  const auto entryOf = [](const std::string& archive) {
    const ZipHandlePtr zip = OpenZip(archive);
    ZipEntry entry;
    EXPECT_EQ(GetZipItem(zip.get(), 0, entry), kZipOk);
    return entry;
  };
  EXPECT_EQ(entryOf(path).modificationTime, kLongAgo);
  // One pass goes through the document's own save and one through SaveDocumentFile. Both reopened
  // copies must write the file back unchanged.
  for (const bool throughDocumentFiles : {false, true}) {
    CVornelTabDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    ASSERT_TRUE(throughDocumentFiles ? SaveDocumentFile(reopened, path).has_value() : reopened.OnSaveDocument(path));
    EXPECT_EQ(ReadText(path), saved) << throughDocumentFiles;
  }

  CVornelTabDoc edited;
  ASSERT_TRUE(edited.OnOpenDocument(path));
  edited.settings.Text(CDocumentSettings::kTitle).SetText("Another title");
  // This time is taken before the save, so a stamp of the present time can only be equal to it or
  // later.
  const int64_t before = std::time(nullptr);
  ASSERT_TRUE(edited.OnSaveDocument(path));
  EXPECT_GE(entryOf(path).modificationTime, before);
  EXPECT_TRUE(prompts.messages.empty());
}

// Opening the .btxml name finds the bundle of the same stem and takes the bundle's path. When
// neither form exists, each attempt shows its own does-not-exist message and leaves the document
// without sections.
TEST(DocumentFiles, AMissingXmlDocumentIsLookedForAsItsBundle) {
  ScriptedPrompts prompts;
  TempDir dir;
  auto doc = RichEditorDocument();
  ASSERT_TRUE(doc->OnSaveDocument(dir.File("Pavan.btz")));
  CVornelTabDoc reopened;
  ASSERT_TRUE(reopened.OnOpenDocument(dir.File("Pavan.btxml")));
  EXPECT_EQ(reopened.GetPathName(), dir.File("Pavan.btz"));
  EXPECT_TRUE(DumpDocument(reopened) == DumpDocument(*doc));

  CVornelTabDoc missing;
  EXPECT_FALSE(missing.OnOpenDocument(dir.File("Galliard.btxml")));
  EXPECT_FALSE(missing.OnOpenDocument(dir.File("Galliard.btz")));
  EXPECT_EQ(prompts.messages, (std::vector<std::string>{dir.File("Galliard.btxml") + ":\nThis file does not exist.",
                                                        dir.File("Galliard.btz") + ":\nThis file does not exist."}));
  EXPECT_TRUE(missing.sections.empty());
}

// A bundle its user renamed opens as it was saved, and is saved under its new name.
TEST(DocumentFiles, ARenamedBundleOpens) {
  ScriptedPrompts prompts;
  TempDir dir;
  auto doc = RichEditorDocument();
  ASSERT_TRUE(doc->OnSaveDocument(dir.File("song.btz")));
  // The copy still holds the entry song.btxml, yet it opens under its new name. Saving with an
  // empty path writes back to that name and renames the entry to match.
  std::filesystem::copy_file(dir.File("song.btz"), dir.File("song (1).btz"));
  CVornelTabDoc renamed;
  ASSERT_TRUE(renamed.OnOpenDocument(dir.File("song (1).btz")));
  EXPECT_TRUE(DumpDocument(renamed) == DumpDocument(*doc));
  ASSERT_TRUE(renamed.OnSaveDocument({}));
  EXPECT_EQ(EntriesOf(dir.File("song (1).btz")), std::vector<std::string>{"song (1).btxml"});
  EXPECT_TRUE(prompts.messages.empty()) << ::testing::PrintToString(prompts.messages);
}

// Three refusals: a zip with no entry for its stem, a file that is no zip at all, and an unknown
// extension. Each gives exactly one message headed by the path.
TEST(DocumentFiles, BundlesThatDoNotHoldTheirDocumentAreRefused) {
  TempDir dir;
  testing::WriteText(dir.File("inner.txt"), "<x/>");
  const ZipHandlePtr zip = CreateZip(dir.File("Other.btz"));
  ASSERT_EQ(ZipAdd(zip.get(), "inner.txt", dir.File("inner.txt")), kZipOk);
  ASSERT_EQ(CloseZip(zip.get()), kZipOk);
  testing::WriteText(dir.File("Text.btz"), "not an archive");
  for (const auto& [name, message] :
       {std::pair<std::string, std::string>{"Other.btz", "Fatal error: btxml file not included in compressed btz file!"},
        {"Text.btz", "Fatal error: Unable to unzip this file\nThe file is not a zip archive, or its directory is damaged."},
        {"Notes.txt", "Not a recognized Vornel file type"}}) {
    ScriptedPrompts prompts;
    CVornelTabDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(dir.File(name))) << name;
    EXPECT_EQ(prompts.messages, std::vector<std::string>{dir.File(name) + ":\n" + message});
    EXPECT_TRUE(doc.sections.empty());
  }
}

// Settings without sections fail the document's check. The open leaves the earlier content in
// place and sets no path.
TEST(DocumentFiles, AnXmlDocumentThatFailsItsCheckOpensNothing) {
  ScriptedPrompts prompts;
  TempDir dir;
  testing::WriteText(dir.File("bad.btxml"), "<VornelTabXML version=\"1.0\"><document-settings/></VornelTabXML>");
  auto doc = RichEditorDocument();
  const std::string before = DumpDocument(*doc);
  EXPECT_FALSE(doc->OnOpenDocument(dir.File("bad.btxml")));
  EXPECT_EQ(DumpDocument(*doc), before);
  EXPECT_EQ(doc->GetPathName(), "");
}

// A .btt name is written as .bttx, and that path is returned. Only the active section, the third,
// goes into the template, while the source keeps all three.
TEST(DocumentFiles, ATemplateKeepsTheActiveSectionOnly) {
  ScriptedPrompts prompts;
  TempDir dir;
  auto doc = RichEditorDocument();
  doc->sections.push_back(std::make_unique<CSystemArray>());
  doc->sections.push_back(std::make_unique<CSystemArray>());
  doc->sections.at(2)->Title().text = "Third";
  doc->sections.activeSection = 2;
  const auto written = doc->WriteXmlTemplate(dir.File("Consort.btt"));
  ASSERT_TRUE(written.has_value());
  EXPECT_EQ(*written, dir.File("Consort.bttx"));
  EXPECT_FALSE(Exists(dir.File("Consort.btt")));
  EXPECT_EQ(doc->sections.size(), 3u);

  CVornelTabDoc opened;
  ASSERT_TRUE(opened.OnOpenDocument(*written));
  ASSERT_EQ(opened.sections.size(), 1u);
  EXPECT_EQ(opened.sections.at(0)->Title().text, "Third");
  EXPECT_EQ(opened.xmlMajor, 6);  // so that reading it back changes no note

  // SaveAsXmlTemplate asks for a file. A cancelled prompt saves nothing and returns no path; a
  // chosen file's path is returned.
  prompts.QueueFile(std::nullopt);
  EXPECT_FALSE(doc->SaveAsXmlTemplate().has_value());
  prompts.QueueFile(dir.File("Chosen.bttx"));
  EXPECT_EQ(doc->SaveAsXmlTemplate(), dir.File("Chosen.bttx"));
}

// Saving a binary document asks first. Cancel writes nothing and keeps the .btb path.
TEST(DocumentFiles, ABinaryDocumentIsConvertedOnlyWhenTheUserAgrees) {
  TempDir dir;
  const std::vector<uint8_t> bytes = testing::SampleDocument("9.8.1.0").Bytes();
  const std::string original(bytes.begin(), bytes.end());
  testing::WriteText(dir.File("old.btb"), original);
  ScriptedPrompts prompts;
  CVornelTabDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(dir.File("old.btb")));
  EXPECT_EQ(doc.xmlFlag, 0);

  prompts.QueueAnswer(Answer::kCancel);
  EXPECT_FALSE(doc.OnSaveDocument());
  EXPECT_EQ(prompts.questions, std::vector<std::string>{std::string(CVornelTabDoc::kConversionQuestion)});
  EXPECT_EQ(ReadText(dir.File("old.btb")), original);
  EXPECT_FALSE(Exists(dir.File("old.btxml")));
  EXPECT_EQ(doc.GetPathName(), dir.File("old.btb"));

  // Agreed, the document goes into the bundle of its name; the binary file stays.
  prompts.QueueAnswer(Answer::kOk);
  ASSERT_TRUE(doc.OnSaveDocument());
  EXPECT_EQ(doc.GetPathName(), dir.File("old.btz"));
  EXPECT_TRUE(doc.OpenedFromBundle());
  EXPECT_EQ(doc.xmlFlag, 1);
  EXPECT_EQ(ReadText(dir.File("old.btb")), original);
  EXPECT_FALSE(Exists(dir.File("old.btxml")));
  CVornelTabDoc converted;
  ASSERT_TRUE(converted.OnOpenDocument(dir.File("old.btz")));
  EXPECT_TRUE(DumpDocument(converted) == DumpDocument(doc));

  // The batch conversion asks nothing; the extension is told apart without regard to case.
  std::filesystem::remove(dir.File("old.btz"));
  EXPECT_TRUE(ConvertBinaryToXml(dir.File("old.btb")));
  EXPECT_TRUE(Exists(dir.File("old.btz")));
  testing::WriteText(dir.File("LOUD.BTB"), original);
  CVornelTabDoc loud;
  ASSERT_TRUE(loud.OnOpenDocument(dir.File("LOUD.BTB")));
  prompts.QueueAnswer(Answer::kCancel);
  EXPECT_FALSE(loud.OnSaveDocument());
  // The first document asked twice and LOUD.BTB once, so the upper-case name is still treated as
  // binary and asked about.
  EXPECT_EQ(prompts.questions.size(), 3u);
}

// Both targets sit in a folder that does not exist, one target for each form.
TEST(DocumentFiles, SavesThatFailSaySoAndKeepTheDocumentsState) {
  ScriptedPrompts prompts;
  TempDir dir;
  auto doc = RichEditorDocument();
  doc->SetPathName(dir.File("kept.btz"));
  doc->SetModifiedFlag(true);
  EXPECT_FALSE(doc->OnSaveDocument(dir.File("missing/song.btz")));
  EXPECT_FALSE(doc->OnSaveDocument(dir.File("missing/song.btxml")));
  // Each says once which file, what it is (a bundle is no btxml file), and why: the packing
  // step that failed in its own words, or the system's reason.
  EXPECT_EQ(prompts.messages,
            (std::vector<std::string>{"Unable to save this btz bundle..\n" + dir.File("missing/song.btz") +
                                          ":\nZip file creation failed: No such file or directory",
                                      "Unable to save this btxml file..\n" + dir.File("missing/song.btxml") +
                                          ":\ncannot create a temporary file: No such file or directory"}));
  // The failed saves leave the path and the modified flag as they were, and kept.btz is still not
  // created.
  EXPECT_EQ(doc->GetPathName(), dir.File("kept.btz"));
  EXPECT_TRUE(doc->IsModified());
  EXPECT_FALSE(Exists(dir.File("kept.btz")));
}

// Saving through a symbolic link, in each form, writes the document the link names: the link
// stays a link, and opening it again gives what was saved.
TEST(DocumentFiles, SavingThroughALinkWritesItsTarget) {
  namespace fs = std::filesystem;
  ScriptedPrompts prompts;
  TempDir dir;
  fs::create_directory(dir.File("real"));
  auto doc = RichEditorDocument();
  // For each form, a real file with old content sits in real/ and a link to it sits in the top
  // folder.
  for (const char* extension : {".btxml", ".btz", ".btb"}) {
    SCOPED_TRACE(extension);
    const std::string real = dir.File(std::string("real/song") + extension);
    const std::string link = dir.File(std::string("song") + extension);
    testing::WriteText(real, "old content");
    fs::create_symlink(real, link);
    ASSERT_TRUE(SaveDocumentFile(*doc, link).has_value());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_NE(ReadText(real), "old content");
    // The link opens to the document just saved, whatever its form.
    OpenedDocument opened = OpenDocumentFile(link);
    ASSERT_NE(opened.document, nullptr) << opened.message;
    EXPECT_EQ(opened.document->settings.Text(CDocumentSettings::kTitle).text, "Lachrimae");
  }
  // The editor's save of a document opened through a link.
  CVornelTabDoc linked;
  ASSERT_TRUE(linked.OnOpenDocument(dir.File("song.btxml")));
  linked.settings.Text(CDocumentSettings::kTitle).text = "Flow my tears";
  // An empty path saves to the document's own path, which is the link.
  ASSERT_TRUE(linked.OnSaveDocument({}));
  EXPECT_TRUE(fs::is_symlink(dir.File("song.btxml")));
  EXPECT_NE(ReadText(dir.File("real/song.btxml")).find("Flow my tears"), std::string::npos);
  EXPECT_TRUE(prompts.messages.empty()) << ::testing::PrintToString(prompts.messages);
}

// A read-only document is replaced only when the user says so; No saves it under another name,
// Cancel saves nothing and keeps the document's state.
TEST(DocumentFiles, AReadOnlyDocumentAsksBeforeItIsReplaced) {
  ScriptedPrompts prompts;
  TempDir dir;
  for (const std::string extension : {".btxml", ".btz", ".btb", ".bttx"}) {
    SCOPED_TRACE(extension);
    const std::string path = dir.File("kept" + extension);
    const std::string elsewhere = dir.File("copy" + extension);
    testing::WriteText(path, "old content");
    // 0444 removes write permission for everyone, which makes each save ask before replacing the
    // file.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    auto doc = RichEditorDocument();
    doc->SetPathName(path);
    doc->SetModifiedFlag(true);
    // The binary form and templates are written beside the document, which keeps its name.
    const bool beside = extension == ".btb" || extension == ".bttx";
    // Each form has its own save call: SaveBinary and SaveXmlTemplate take the path, while the XML
    // forms save to the document's path.
    const auto save = [&] {
      if (extension == ".btb") return doc->SaveBinary(path);
      if (extension == ".bttx") return doc->SaveXmlTemplate(path).has_value();
      return doc->OnSaveDocument({});
    };

    // The queued answers run in order: Cancel, then No with a new file, then No again through
    // SaveDocumentFile, then Yes. These are the four questions counted below.
    prompts.QueueAnswer(Answer::kCancel);
    EXPECT_FALSE(save());
    EXPECT_EQ(ReadText(path), "old content");
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_TRUE(doc->IsModified());

    prompts.QueueAnswer(Answer::kNo);
    prompts.QueueFile(elsewhere);
    EXPECT_TRUE(save());
    EXPECT_EQ(ReadText(path), "old content");
    EXPECT_TRUE(OpenDocumentFile(elsewhere).document != nullptr);
    // Only the XML forms move the document to the new file. The path is set back so the next round
    // asks about the read-only file again.
    if (!beside) {
      // Saved elsewhere, the document is that file from now on.
      EXPECT_EQ(doc->GetPathName(), elsewhere);
      doc->SetPathName(path);
    }

    // Saving by the file's form gives back the file the user chose.
    const std::string other = dir.File("other" + extension);
    prompts.QueueAnswer(Answer::kNo);
    prompts.QueueFile(other);
    EXPECT_EQ(SaveDocumentFile(*doc, path), other);
    EXPECT_EQ(ReadText(path), "old content");

    prompts.QueueAnswer(Answer::kYes);
    EXPECT_TRUE(save());
    EXPECT_NE(ReadText(path), "old content");
    EXPECT_TRUE(IsReadOnlyFile(path));  // replaced, with the permissions it had

    ASSERT_EQ(prompts.questions.size(), 4u);
    for (const std::string& question : prompts.questions) {
      EXPECT_EQ(question, std::string(kReadOnlyQuestion) + "\n" + path + "\n\n" + std::string(kReadOnlyChoices));
    }
    // The last file prompt, from the SaveDocumentFile round, offers the document's own name and
    // folder with a filter for its extension.
    EXPECT_EQ(prompts.filePrompts.back(), "Save as|*" + extension + "|kept" + extension + "|" +
                                              dir.path());
    // Cleared so that each extension's round counts only its own four questions.
    prompts.questions.clear();
    prompts.messages.clear();
  }
}

// With no path given, the save names the new document unnamed.btz in the default folder.
TEST(DocumentFiles, ANewDocumentIsSavedAsUnnamedInTheDefaultFolder) {
  ScriptedPrompts prompts;
  TempDir dir;
  Environment().defaultFolder = dir.path();
  CVornelTabDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  ASSERT_EQ(doc.sections.size(), 1u);
  EXPECT_EQ(doc.sections.activeSection, 0);
  EXPECT_EQ(doc.GetActiveSection()->Title().text, "New section");
  ASSERT_TRUE(doc.OnSaveDocument());
  // Environment() is shared, so the folder is cleared straight after the save to keep it out of
  // later tests.
  Environment().defaultFolder.clear();
  EXPECT_EQ(doc.GetPathName(), dir.File("unnamed.btz"));
  EXPECT_TRUE(Exists(dir.File("unnamed.btz")));
}

// A bare name is looked up in the data folder, and the opened document takes no path of its own.
TEST(DocumentFiles, FilesOfTheDataFolderOpenWithoutTheirName) {
  ScriptedPrompts prompts;
  TempDir dir;
  Environment().dataFolder = dir.path();
  auto doc = RichEditorDocument();
  ASSERT_TRUE(doc->WriteXmlTemplate(dir.File("Lute.bttx")).has_value());
  CVornelTabDoc opened;
  ASSERT_TRUE(opened.OpenDocumentInFolder("Lute.bttx"));
  Environment().dataFolder.clear();
  EXPECT_EQ(opened.GetPathName(), "");
  EXPECT_EQ(opened.sections.size(), 1u);
}

// The shipped templates leave the paper to the locale: each opens and is written again byte
// for byte with it so, and a new document made from one prints on the locale's paper.
TEST(DocumentFiles, ShippedTemplatesLeaveThePaperToTheLocale) {
  ScriptedPrompts prompts;
  TempDir dir;
  testing::ScopedEnvironment environment;
  // LC_ALL would take precedence over LC_PAPER, so it is unset and the paper comes from LC_PAPER
  // alone.
  environment.Set("LC_ALL", std::nullopt).Set("LC_PAPER", "en_US.UTF-8");
  size_t templates = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(VORNEL_SOURCE_DIR) + "/data/Templates")) {
    if (entry.path().extension() != ".bttx") continue;
    ++templates;
    const std::string path = entry.path().string();
    const OpenedDocument opened = OpenDocumentFile(path);
    ASSERT_NE(opened.document, nullptr) << path << opened.message;
    // Each shipped template stores the locale marker rather than a paper size.
    EXPECT_EQ(opened.document->settings.pageSettings.paperFormat, CPageDlg::kPaperOfLocale) << path;
    const std::string again = dir.File("again.bttx");
    ASSERT_TRUE(SaveDocumentFile(*opened.document, again).has_value()) << path;
    EXPECT_EQ(ReadText(again), ReadText(path)) << path;
    const std::unique_ptr<CVornelTabDoc> made = OpenTemplateUntitled(path);
    ASSERT_NE(made, nullptr) << path;
    // A document made from the template resolves the marker from the locale; under en_US it
    // becomes paper format 1.
    EXPECT_EQ(made->settings.pageSettings.paperFormat, 1) << path;
  }
  // More than 10 templates must be found, so an empty or moved folder cannot pass.
  EXPECT_GT(templates, 10u);
}

// The new document's section and the added one both take the template section's staves per page
// and first instrument name. The document takes the template's margin.
TEST(DocumentFiles, ATemplateGivesItsSettingsToEverySection) {
  ScriptedPrompts prompts;
  TempDir dir;
  auto source = RichEditorDocument();
  source->settings.pageSettings.topMargin = 333;
  CSystemArray& model = *source->GetActiveSection();
  model.stavesPerPage = 3;
  model.Definition(0)->nameText.text = "Theorbo";
  ASSERT_TRUE(source->WriteXmlTemplate(dir.File("Theorbo.bttx")).has_value());

  CVornelTabDoc doc;
  doc.OnNewDocument();
  doc.sections.push_back(std::make_unique<CSystemArray>());
  ASSERT_TRUE(doc.ApplyTemplate(dir.File("Theorbo.bttx")));
  EXPECT_EQ(doc.settings.pageSettings.topMargin, 333u);
  for (const auto& section : doc.sections.items()) {
    EXPECT_EQ(section->stavesPerPage, 3);
    EXPECT_EQ(section->Definition(0)->nameText.text, "Theorbo");
  }
  // Applying a template counts as an edit.
  EXPECT_TRUE(doc.IsModified());

  // A missing template returns false with a message of its own.
  EXPECT_FALSE(doc.ApplyTemplate(dir.File("None.bttx")));
  EXPECT_EQ(prompts.messages.back(), "Unable to open this template");
}

// OpenDocumentFile returns its message instead of showing it, so no prompt is recorded for the
// missing file.
TEST(DocumentFiles, ToolsOpenAnyFormAndHearItsMessages) {
  TempDir dir;
  ScriptedPrompts prompts;
  const OpenedDocument missing = OpenDocumentFile(dir.File("none.btz"));
  EXPECT_EQ(missing.document, nullptr);
  EXPECT_EQ(missing.message, dir.File("none.btz") + ":\nThis file does not exist.");
  EXPECT_TRUE(prompts.messages.empty());

  auto doc = RichEditorDocument();
  // Each of the four forms saves and reopens to the same dump.
  for (const char* name : {"a.btb", "a.btxml", "a.btz", "a.bttx"}) {
    ASSERT_TRUE(SaveDocumentFile(*doc, dir.File(name)).has_value()) << name;
    const OpenedDocument opened = OpenDocumentFile(dir.File(name));
    ASSERT_NE(opened.document, nullptr) << name;
    EXPECT_TRUE(DumpDocument(*opened.document) == DumpDocument(*doc)) << name;
  }
  // A .btt name is written as .bttx. An unknown extension saves nothing and, unlike the open
  // above, shows its message.
  EXPECT_EQ(SaveDocumentFile(*doc, dir.File("b.btt")), dir.File("b.bttx"));
  EXPECT_FALSE(SaveDocumentFile(*doc, dir.File("b.txt")).has_value());
  EXPECT_EQ(prompts.messages, std::vector<std::string>{dir.File("b.txt") + ":\nNot a recognized Vornel file type: a "
                                                                          "document is saved as .btxml, .btz, .btb, .bttx or .btt"});
}

}  // namespace
}  // namespace vornel
