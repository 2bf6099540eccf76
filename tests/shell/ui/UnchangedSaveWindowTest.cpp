// Drawing never changes what is saved: every document of the corpus as this program writes it
// (the shared corpus's TAB, ABC, Guitar Pro and MusicXML files imported, the project's own
// documents and templates opened and saved once), opened in the editor's window, painted at
// two zooms and saved without an edit, keeps the bytes it was opened from. The window matters:
// its canvas paints through the view at the zoom the user picks, measures the pages in the
// background and lays out the names, captions and headings a first paint places.

#include <gtest/gtest.h>
#include <wx/app.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "document/CVornelTabDoc.h"
#include "document/DocumentFiles.h"
#include "platform/commands/CommandCatalogue.h"
#include "shell/ShellFixtures.h"
#include "shell/commands/ApplicationCommands.h"
#include "shell/ui/CChildFrame.h"
#include "shell/ui/EditorRun.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/RealInput.h"
#include "support/ScriptedPrompts.h"
#include "support/Corpus.h"
#include "view/LongTabSection.h"
#include "view/ui/ScoreCanvas.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The documents of one kind of source, written by this program into `folder`: their paths.
std::vector<std::string> WrittenDocuments(const std::string& kind, const fs::path& folder) {
  std::vector<fs::path> sources;
  const auto collect = [&sources](const fs::path& root, const std::vector<std::string>& extensions) {
    if (!fs::is_directory(root)) return;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      const std::string extension = entry.path().extension().string();
      if (std::find(extensions.begin(), extensions.end(), extension) != extensions.end()) sources.push_back(entry.path());
    }
  };
  const fs::path corpus = ::vornel::testing::CorpusDir();
  const fs::path project = VORNEL_SOURCE_DIR;
  if (kind == "tab") {
    collect(corpus / "tab", {".tab"});
    collect(project / "tests", {".tab"});
  } else if (kind == "abc") {
    collect(corpus / "abc", {".abc"});
  } else if (kind == "guitarpro") {
    collect(corpus / "guitarpro", {".gp3", ".gp4", ".gp5"});
  } else if (kind == "musicxml") {
    collect(corpus / "musicxml", {".xml", ".mxl"});
  } else {
    collect(project / "tests", {".btxml", ".btb"});
    collect(project / "data" / "Templates", {".bttx"});
  }
  std::sort(sources.begin(), sources.end());
  std::vector<std::string> written;
  for (size_t i = 0; i < sources.size(); ++i) {
    const fs::path& source = sources[i];
    std::unique_ptr<CVornelTabDoc> doc;
    if (kind == "project") {
      doc = std::move(OpenDocumentFile(source.string()).document);
    } else {
      doc = testing::ImportedFileDocument(source.filename().string(), FileBytes(source));
    }
    if (doc == nullptr) continue;
    // As the XML document: the editor saves a binary document in that form (after asking).
    const fs::path target = folder / (kind + "-" + std::to_string(i) + "-" + source.stem().string() + ".btxml");
    if (SaveDocumentFile(*doc, target.string())) written.push_back(target.string());
  }
  return written;
}

class UnchangedSave : public ::testing::TestWithParam<const char*> {
 protected:
  testing::TemporaryHome home;
  testing::ScriptedPrompts prompts;
};

TEST_P(UnchangedSave, OpenedPaintedAtTwoZoomsAndSavedKeepsTheBytes) {
  if (std::string_view(GetParam()) != "project") VORNEL_CORPUS_OR_SKIP(fs::path(::vornel::testing::CorpusDir()) / GetParam());
  const fs::path folder = fs::path(home.Path()) / "Documents";
  fs::create_directories(folder);
  const std::vector<std::string> documents = WrittenDocuments(GetParam(), folder);
  ASSERT_FALSE(documents.empty());
  EditorRun run(home);
  CMainFrame& frame = run.Frame();
  for (const std::string& path : documents) {
    SCOPED_TRACE(path);
    const std::string written = FileBytes(path);
    CVornelTabDoc* doc = OpenDocumentFile(run.App(), frame, path);
    ASSERT_NE(doc, nullptr);
    Settle();
    auto* canvas = dynamic_cast<view::ScoreCanvas*>(frame.ActiveChild()->Canvas());
    ASSERT_NE(canvas, nullptr);
    for (const int zoom : {cmd::kZoom150, cmd::kZoom75}) {
      EXPECT_TRUE(frame.DispatchCommand(zoom));
      canvas->Refresh();
      EXPECT_TRUE(testing::Repainted(*canvas));
      Settle();
    }
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(frame.DispatchCommand(cmd::kSave));
    EXPECT_TRUE(FileBytes(path) == written) << "the save changed the file";
    EXPECT_TRUE(frame.DispatchCommand(cmd::kClose));
    wxTheApp->ProcessIdle();
  }
  EXPECT_TRUE(prompts.questions.empty());
}

INSTANTIATE_TEST_SUITE_P(Corpus, UnchangedSave,
                         ::testing::Values("tab", "abc", "guitarpro", "musicxml", "project"));

}  // namespace
}  // namespace vornel
