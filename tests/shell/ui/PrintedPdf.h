#pragma once
// The PDFs the window tests compare: the one Quick Print writes beside the document in the
// running editor, and the one the tool's "print" writes of a document file.

#include <gtest/gtest.h>
#include <wx/window.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/CVornelTabDoc.h"
#include "document/DocumentFiles.h"
#include "model/score/StaveRenderer.h"
#include "platform/commands/CommandCatalogue.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/RealInput.h"
#include "shell/ui/bars/FrameBars.h"
#include "shell/ui/bars/ToolBarEx.h"
#include "support/Bytes.h"
#include "view/core/CBriotabView.h"
#include "view/core/HeadlessViewWindow.h"
#include "view/core/ViewPrinting.h"
#include "view/render/DrawingStaveRenderer.h"
#include "view/ui/ScorePrinting.h"

namespace vornel::testing {

// The PDF the tool's "print" writes of the document at `path`, with the document's own print
// settings.
inline std::string ToolsPdf(const std::string& path, const std::string& pdf) {
  std::unique_ptr<CVornelTabDoc> doc = std::move(OpenDocumentFile(path).document);
  EXPECT_NE(doc, nullptr);
  if (doc == nullptr) return {};
  DrawingStaveRenderer renderer;
  const ScopedStaveRenderer installed(renderer);
  view::HeadlessViewWindow window;
  view::CBriotabView view(*doc, window);
  view.OnInitialUpdate();
  view::ViewPrintJob job(view, false);
  std::vector<int32_t> pages;
  for (int32_t p = 0; p < job.PageCount(); ++p) pages.push_back(p);
  EXPECT_TRUE(view::PrintPagesToPdf(job, pages, pdf));
  return ReadText(pdf);
}

// Quick Print clicked on the bar above the ribbon, with no printer but the file printer: the
// PDF it writes at `pdf` (beside the document), once written. Empty when it never came.
inline std::string QuickPrintPdf(CMainFrame& frame, const std::string& pdf) {
  std::filesystem::remove(pdf);
  CToolBarEx& quick = *frame.Bars().QuickBar();
  frame.UpdateWindowUI(wxUPDATE_UI_RECURSE);
  Pump();
  const wxRect button = quick.GetToolRect(cmd::kQuickPrint);
  EXPECT_FALSE(button.IsEmpty());
  ClickAt(quick, wxPoint(button.x + button.width / 2, button.y + button.height / 2));
  if (!PumpUntil([&] { return std::filesystem::exists(pdf); })) return {};
  Pump();
  return ReadText(pdf);
}

}  // namespace vornel::testing
