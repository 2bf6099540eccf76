// Printing to a file from the running editor under the virtual display, reached with real
// input: Quick Print, clicked on the bar above the ribbon, goes to the printer the print starts
// on, which with no printer but the window system's file printer is "Print to File" writing the
// document's PDF beside it. The program's own PDF writer writes it: the same bytes as the tool's
// print of the same document. (The print dialog, where "Print to File" is chosen by hand, is
// modal and never shown here; its run reaches the same writer. No real printer is driven.)

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/CVornelTabDoc.h"
#include "document/DocumentFiles.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChord.h"
#include "model/voice/nNotes.h"
#include "platform/commands/CommandCatalogue.h"
#include "shell/ShellFixtures.h"
#include "shell/ui/EditorRun.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/PrintedPdf.h"
#include "shell/ui/RealInput.h"
#include "support/ScriptedPrompts.h"
#include "view/render/pages/PrintDate.h"
#include "view/ui/ScorePrinting.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;

struct PrintToFile : testing::EditorHome {};

// A document with a title, an author and a note, printing every section or the active one.
std::string WritePavans(const std::string& path, bool allSections) {
  CVornelTabDoc doc;
  doc.OnNewDocument();
  doc.settings.Text(CDocumentSettings::kTitle).text = "Lachrimae Pavans";
  doc.settings.Text(CDocumentSettings::kAuthor).text = "John Dowland";
  doc.settings.pageSettings.printAllSections = allSections ? 1 : 0;
  auto chord = std::make_unique<nChord>(0, 3);
  auto note = std::make_unique<nNotes>();
  note->pitch = 60;
  chord->notes.push_back(std::move(note));
  doc.GetActiveSection()->ActiveLine()->Voice(0).push_back(std::move(chord));
  EXPECT_TRUE(SaveDocumentFile(doc, path));
  return path;
}

// Quick Print of a document printing every section, and of one printing its active section
// alone: the same PDF as the tool's print, page footers and all ("Title : p. 1" and "1").
TEST_F(PrintToFile, QuickPrintWritesTheToolsPdfBesideTheDocument) {
  for (const bool allSections : {true, false}) {
    SCOPED_TRACE(allSections ? "every section" : "the active section");
    const ScopedPrintClock clock([] { return std::time_t{1767268800}; });
    const std::string name = allSections ? "Pavans" : "Pavan";
    const std::string path = WritePavans(home.Path() + "Documents/VornelFiles/" + name + ".btxml", allSections);
    const std::string pdf = home.Path() + "Documents/VornelFiles/" + name + ".pdf";
    EditorRun run(home, {path});
    if (view::ProposedPrinter() != "Print to File") GTEST_SKIP() << "a printer is listed here";
    prompts.messages.clear();  // what the start said of the temporary home's folders
    const std::string printed = testing::QuickPrintPdf(run.Frame(), pdf);
    ASSERT_FALSE(printed.empty());
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front();
    ASSERT_FALSE(prompts.statusTexts.empty());
    EXPECT_EQ(prompts.statusTexts.back(), "Printed to " + pdf);
    EXPECT_TRUE(printed.starts_with("%PDF-1.5"));
    EXPECT_NE(printed.find("/Title (Lachrimae Pavans) /Author (John Dowland)"), std::string::npos);
    EXPECT_EQ(printed, testing::ToolsPdf(path, home.Path() + "tool.pdf"));
    // The next print of the session starts on the file printer again.
    EXPECT_EQ(view::ProposedPrinter(), "Print to File");
  }
}

}  // namespace
}  // namespace vornel
