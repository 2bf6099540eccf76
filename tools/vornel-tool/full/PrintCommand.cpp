// print DOC OUT.pdf [--pages A-B] [--all-sections]: prints a document to PDF through the score
// view's own printing run and the PDF writer, as the editor's print to a file does (zoom 100 and
// the top left while it runs, the print sequence built, one page after another, everything put
// back at the end), with the document's own print settings: the same pages, page numbers and
// headers as the editor prints. "--all-sections" prints the whole document as "Print all
// sections" does. The PDF is written to a temporary file first and renamed into place, so a
// failure leaves nothing behind.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DocumentCommand.h"
#include "ToolCommand.h"
#include "document/CVornelTabDoc.h"
#include "model/score/StaveRenderer.h"
#include "platform/text/AsciiCase.h"
#include "view/core/CBriotabView.h"
#include "view/core/HeadlessViewWindow.h"
#include "view/core/ViewPrinting.h"
#include "view/render/DrawingStaveRenderer.h"

namespace vornel::tool {

namespace {

int Print(const CommandArguments& args) {
  std::vector<std::string> positional;
  int32_t first = 0;
  int32_t last = 0;
  bool allSections = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--all-sections") {
      allSections = true;
    } else if (args[i] == "--pages") {
      if (i + 1 >= args.size() || !ScanPageRange(args[++i], first, last)) return PrintUsage("print");
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      return PrintUsage("print");
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 2 || !EndsWithNoCase(positional[1], ".pdf")) return PrintUsage("print");
  const std::string& path = positional[0];
  const std::string& out = positional[1];

  if (!std::filesystem::exists(path)) {
    std::fprintf(stderr, "vornel-tool print: %s does not exist\n", path.c_str());
    return 1;
  }
  std::unique_ptr<CVornelTabDoc> doc = OpenDocument(path);
  if (doc == nullptr || doc->sections.empty()) {
    std::fprintf(stderr, "vornel-tool print: %s cannot be read\n", path.c_str());
    return 1;
  }
  if (allSections) doc->settings.pageSettings.printAllSections = 1;
  DrawingStaveRenderer renderer;
  ScopedStaveRenderer installed(renderer);
  view::HeadlessViewWindow window;
  view::CBriotabView view(*doc, window);
  view.OnInitialUpdate();

  view::ViewPrintJob job(view, false);
  const int32_t pages = job.PageCount();
  if (first == 0) {
    first = 1;
    last = pages;
  } else if (last > pages) {
    std::fprintf(stderr, "vornel-tool print: %s has no page %d (it has %d)\n", path.c_str(), last, pages);
    return 1;
  }
  std::vector<int32_t> printed;
  for (int32_t p = first; p <= last; ++p) printed.push_back(p - 1);
  std::string error;
  const bool written = view::PrintPagesToPdf(job, printed, out, &error);
  job.End();
  if (!written) {
    std::fprintf(stderr, "vornel-tool print: %s cannot be written%s%s\n", out.c_str(), error.empty() ? "" : ": ",
                 error.c_str());
    return 1;
  }
  return 0;
}

const ToolCommand registration("print", "print DOC OUT.pdf [--pages A-B] [--all-sections]",
                               "print a document to PDF through the score view's printing run, with its own print "
                               "settings (--all-sections: every section)",
                               Print);

}  // namespace

}  // namespace vornel::tool
