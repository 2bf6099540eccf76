// The per-document index, the zip package and the HTML page.

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <set>

#include "DocumentFixtures.h"
#include "ZipTestSupport.h"
#include "document/DocumentFiles.h"
#include "document/library/DocumentIndex.h"
#include "document/library/HtmlPage.h"
#include "document/library/ZipPackage.h"
#include "support/Bytes.h"
#include "support/GoldenFile.h"
#include "support/ScriptedPrompts.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedPrompts;
using testing::TempDir;

using testing::ExpectGoldenAt;
using testing::ReadText;
using testing::WriteText;

// Reads a golden file from the source tree so it can be used as input. ExpectGoldenAt is what
// compares output with golden files.
std::string Golden(const std::string& name) {
  return ReadText(std::string(VORNEL_SOURCE_DIR) + "/tests/document/golden/" + name);
}

// Opens the sample document in tests/tool and prints the opening message if it cannot be opened.
std::unique_ptr<CVornelTabDoc> Lachrimae() {
  OpenedDocument opened = OpenDocumentFile(std::string(VORNEL_SOURCE_DIR) + "/tests/tool/lachrimae.btb");
  EXPECT_NE(opened.document, nullptr) << opened.message;
  return std::move(opened.document);
}

TEST(DocumentIndexTest, MatchesTheGoldenIndex) {
  const auto doc = Lachrimae();
  // Both bundle options are set so the index holds the facsimile and MIDI elements the golden
  // index expects.
  doc->settings.bundleOptions = CDocumentSettings::kBundleFacsimiles | CDocumentSettings::kBundleMidiFiles;
  XMLWriter index;
  ASSERT_TRUE(WriteDocumentIndex(index, *doc, "/music/lute", "lachrimae.btxml"));
  ExpectGoldenAt("tests/document/golden/lachrimae-index.xml", index.ToXmlText());
}

TEST(DocumentIndexTest, OptionsPruneFacsimilesAndMidiFiles) {
  const auto doc = Lachrimae();
  // The author is cleared so each pass can also check how an empty author is written.
  doc->settings.Text(CDocumentSettings::kAuthor).text.clear();
  struct Case {
    int32_t options;
    bool facsimiles;
    bool midi;
  };
  // From these cases, option bit 1 keeps the facsimiles and bit 2 keeps the MIDI file. So 3 keeps
  // both and 0 keeps neither.
  for (const Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, false, true}, Case{3, true, true}}) {
    doc->settings.bundleOptions = c.options;
    XMLWriter index;
    WriteDocumentIndex(index, *doc, "/m", "a.btxml");
    const tinyxml2::XMLElement* section =
        index.RootElement()->FirstChildElement("sections")->FirstChildElement("section");
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->FirstChildElement("facsimiles") != nullptr, c.facsimiles) << c.options;
    EXPECT_EQ(section->FirstChildElement("midi-file") != nullptr, c.midi) << c.options;
    // No author gives an empty element, not a missing one.
    const tinyxml2::XMLElement* author = index.RootElement()->FirstChildElement("synopsis")->FirstChildElement("document-author");
    ASSERT_NE(author, nullptr);
    // GetText returns null for an element with no text, which shows the element is present but
    // empty.
    EXPECT_EQ(author->GetText(), nullptr);
  }
}

// Writes an empty file (creating its folder).
void Touch(const std::string& path) {
  // The folder is created first because an ofstream cannot open a file in a folder that does not
  // exist.
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << "x";
}

TEST(ZipPackageTest, ListsEveryReferredFileOnceUnderAUniqueName) {
  tinyxml2::XMLDocument index;
  ASSERT_EQ(index.Parse(R"(<vornel-document root-path="/d" filename="a.btxml">
  <synopsis/>
  <document-settings><identity/>
    <preliminaries><title-elements><dib-image name="p1.jpg" path="/d/img/"/></title-elements></preliminaries>
    <associations count="3">
      <association type="pdf-rendition" root-path="/d/">a.pdf</association>
      <association type="zip-bundle" root-path="/d/">a.ZIP</association>
      <association type="images-path" root-path="/elsewhere/"/>
    </associations>
  </document-settings>
  <sections count="2">
    <section><facsimiles nb-images="3"><image location="disk" path="/other/" name="p1.jpg"/>
      <image location="web" path="http://x/" name="w.jpg"/><image location="disk" path="/d/img/" name="p1.jpg"/></facsimiles>
      <midi-file file-name="a_0.mid" file-path="/d/"/></section>
    <section><midi-file file-name="" file-path=""/></section>
  </sections></vornel-document>)"),
            tinyxml2::XML_SUCCESS);
  const std::vector<PackageFile> files = ListPackageFiles(index, "/d/a.btxml");
  std::vector<std::tuple<std::string, std::string, std::string>> got;
  for (const PackageFile& f : files) got.emplace_back(f.path, f.type, f.entryName);
  // Traced from the index above, the document comes first, then the PDF association. The
  // zip-bundle and images-path associations add no entry. The title image comes next, named by its
  // path relative to /d/. Next is the facsimile from /other/. The web image is left out, and so is
  // the third facsimile, since its path and name are the title image's. Last is the first
  // section's MIDI file; the second section's empty one adds nothing.
  const std::vector<std::tuple<std::string, std::string, std::string>> expected = {
      {"/d/a.btxml", "vornel-file", "a.btxml"},
      {"/d/a.pdf", "pdf-rendition", "a.pdf"},
      {"/d/img/p1.jpg", "titlepage-image", "img/p1.jpg"},
      {"/other/p1.jpg", "facsimile-image", "p1.jpg"},
      {"/d/a_0.mid", "midi", "a_0.mid"},
  };
  EXPECT_EQ(got, expected);
}

TEST(ZipPackageTest, NamesTakenTwiceAreNumbered) {
  tinyxml2::XMLDocument index;
  ASSERT_EQ(index.Parse(R"(<vornel-document><synopsis/><document-settings/><sections count="1"><section>
    <facsimiles nb-images="2"><image location="disk" path="/x/" name="p1.jpg"/><image location="disk" path="/y/" name="P1.jpg"/>
    <image location="disk" path="/z/" name="xmlpackage.xml"/></facsimiles></section></sections></vornel-document>)"),
            tinyxml2::XML_SUCCESS);
  const std::vector<PackageFile> files = ListPackageFiles(index, "/d/a.btxml");
  // The index has three disk images and no other referred file, so the list is the document plus
  // three images.
  ASSERT_EQ(files.size(), 4u);
  EXPECT_EQ(files[1].entryName, "p1.jpg");
  // P1.jpg is numbered although it differs from p1.jpg only in case, so names are compared without
  // regard to case.
  EXPECT_EQ(files[2].entryName, "P1-2.jpg");
  // xmlpackage.xml is numbered because the package's manifest already takes that name.
  EXPECT_EQ(files[3].entryName, "xmlpackage-2.xml");
}

TEST(ZipPackageTest, PacksTheDocumentItsFilesAndTheManifest) {
  ScriptedPrompts prompts;
  ScopedPrompts scoped(prompts);
  TempDir dir;
  auto doc = Lachrimae();
  doc->settings.bundleOptions = CDocumentSettings::kBundleFacsimiles | CDocumentSettings::kBundleMidiFiles;
  // Clearing the associations leaves only the two set below, so no other file can enter the
  // package.
  doc->settings.associations.clear();
  doc->settings.associations["pdf-rendition"] = dir.File("a.pdf");
  doc->settings.associations["zip-bundle"] = dir.File("a.zip");
  doc->settings.titlePage.picture.path = dir.File("title.png");
  doc->sections.at(0)->midiFilePath = dir.File("midi/a_0.mid");
  // The second facsimile is a path that is never created, so packing meets one missing file.
  doc->sections.at(0)->facsimiles.imagePaths = {dir.File("f/p1.jpg"), "/nowhere/lost.jpg"};
  for (const char* name : {"a.pdf", "a.zip", "title.png", "midi/a_0.mid", "f/p1.jpg"}) Touch(dir.File(name));
  const std::string documentPath = dir.File("a.btxml");
  // The document is saved first so that the package can take it from documentPath.
  ASSERT_TRUE(SaveDocumentFile(*doc, documentPath));

  ASSERT_TRUE(WriteZipPackage(*doc, documentPath, dir.File("out.zip")));
  ZipHandlePtr zip = OpenZip(dir.File("out.zip"));
  ASSERT_NE(zip, nullptr);
  ZipEntry all;
  // The loop below reads all.index, filled in by this call with -1, as the number of entries.
  GetZipItem(zip.get(), -1, all);
  std::set<std::string> names;
  for (int i = 0; i < all.index; ++i) {
    ZipEntry entry;
    GetZipItem(zip.get(), i, entry);
    names.insert(entry.name);
  }
  // a.zip is not among the entries even though it exists, and the manifest xmlpackage.xml is
  // added.
  EXPECT_EQ(names, (std::set<std::string>{"a.btxml", "a.pdf", "title.png", "f/p1.jpg", "midi/a_0.mid",
                                          "xmlpackage.xml"}));
  // The lost facsimile is named in one warning.
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].find("/nowhere/lost.jpg"), std::string::npos);
}

TEST(ZipPackageTest, AManifestThatCannotBeWrittenFailsAndKeepsTheOldPackage) {
  ScriptedPrompts prompts;
  ScopedPrompts scoped(prompts);
  TempDir dir;
  auto doc = Lachrimae();
  const std::string documentPath = dir.File("a.btxml");
  ASSERT_TRUE(SaveDocumentFile(*doc, documentPath));
  const std::string zipPath = dir.File("out.zip");
  WriteText(zipPath, "old package");

  // The manifest is written in a temporary folder; with no usable one it cannot be written.
  const char* saved = std::getenv("TMPDIR");
  const std::string savedTmp = saved ? saved : "";
  ::setenv("TMPDIR", dir.File("no-such-folder").c_str(), 1);
  const bool written = WriteZipPackage(*doc, documentPath, zipPath);
  if (saved) ::setenv("TMPDIR", savedTmp.c_str(), 1); else ::unsetenv("TMPDIR");

  EXPECT_FALSE(written);
  ASSERT_FALSE(prompts.messages.empty());
  EXPECT_NE(prompts.messages.back().find("xmlpackage.xml"), std::string::npos);
  // The old package is left as it was, so the failure happens before anything replaces the file at
  // zipPath.
  EXPECT_EQ(ReadText(zipPath), "old package");
}

TEST(HtmlPageTest, DocumentPageMatchesTheGoldenPage) {
  tinyxml2::XMLDocument index;
  ASSERT_EQ(index.Parse(Golden("page-index.xml").c_str()), tinyxml2::XML_SUCCESS);
  TempDir dir;
  // The last argument is the base address the page is written with; the whole page must match the
  // golden one.
  ASSERT_TRUE(SaveDocumentHtmlPage(index, dir.File("page.html"), "http://example.org/lute"));
  ExpectGoldenAt("tests/document/golden/page.html", ReadText(dir.File("page.html")));
}

TEST(HtmlPageTest, GroupPageMatchesTheGoldenPage) {
  tinyxml2::XMLDocument group;
  ASSERT_EQ(group.Parse(Golden("group-tree.xml").c_str()), tinyxml2::XML_SUCCESS);
  TempDir dir;
  ASSERT_TRUE(SaveGroupHtmlPage(group, dir.File("group.html"), "file:///music"));
  ExpectGoldenAt("tests/document/golden/group.html", ReadText(dir.File("group.html")));
}

// The page names each section's meter as its music writes it: the time signature the music
// opens with, else the section's own setting (4/4 here, as an import leaves it); a change after
// the first chord does not open the music.
TEST(HtmlPageTest, NamesEachSectionsMeterAsItsMusicWritesIt) {
  auto doc = std::make_unique<CVornelTabDoc>();
  // Opening 0 puts 3/4 before the first chord, so its page shows 3/4. Opening 1 puts 3/2 only
  // after the chord, and opening 2 has no time signature, so both of those show the section's 4/4.
  for (const int opening : {0, 1, 2}) {
    doc->sections.push_back(std::make_unique<CSystemArray>());
    CSystemArray& section = *doc->sections.at(doc->sections.size() - 1);
    section.numerator = 4;
    section.denominator = 4;
    nChordArray& voice = section.System(0)->Line(0)->firstVoice;
    if (opening == 0) voice.AppendTimeSignature(3, 4);
    voice.push_back(testing::MarkedChord(3, {67}));
    if (opening == 1) voice.AppendTimeSignature(3, 2);
  }
  XMLWriter index;
  ASSERT_TRUE(WriteDocumentIndex(index, *doc, "/m", "corants.btxml"));
  TempDir dir;
  ASSERT_TRUE(SaveDocumentHtmlPage(index, dir.File("page.html"), "http://example.org/lute"));
  const std::string page = ReadText(dir.File("page.html"));
  std::vector<std::string> meters;
  const std::string mark = "class=\"signature\">";
  // Each meter is the text between the mark and the next '<', which is where the element holding
  // the meter closes.
  for (size_t at = page.find(mark); at != std::string::npos; at = page.find(mark, at + 1)) {
    meters.push_back(page.substr(at + mark.size(), page.find('<', at) - at - mark.size()));
  }
  EXPECT_EQ(meters, (std::vector<std::string>{"3/4", "4/4", "4/4"}));
  // The section's setting is the document's own, unchanged.
  EXPECT_EQ(doc->sections.at(0)->numerator, 4);
}

TEST(HtmlPageTest, UnwritablePageIsRefused) {
  tinyxml2::XMLDocument group;
  group.Parse("<DocumentGroup/>");
  // The page is refused because its folder does not exist, and SaveGroupHtmlPage reports this as
  // false.
  EXPECT_FALSE(SaveGroupHtmlPage(group, "/nonexistent-folder/x.html", "file:///"));
}

TEST(HtmlPageTest, JavaScriptStringsCannotEndTheScript) {
  const std::pair<std::string, std::string> cases[] = {
      {"/music/lute", "\"/music/lute\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"x</script><b>&", "\"x\\u003C/script\\u003E\\u003Cb\\u003E\\u0026\""},
      {"line\nend", "\"line\\nend\""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(JavaScriptString(text), expected);
}

}  // namespace
}  // namespace vornel
