#pragma once
// The developer tool's two steps that typeset a file of another program as PDF, for the page
// benchmarks: `import` (the file read into a new document, its sections fitted to their
// systems and pages, the document saved) and `render` (the document opened, the print
// sequence built, every page drawn into the PDF and the file written).

#include <memory>
#include <string>

#include "document/CVornelTabDoc.h"
#include "document/DocumentFiles.h"
#include "import/ImportedDocument.h"
#include "import/Importer.h"
#include "model/score/CSystemArray.h"
#include "platform/draw/PdfDevice.h"
#include "view/core/DocumentPdf.h"
#include "view/render/DrawingStaveRenderer.h"
#include "view/render/pages/DocumentPages.h"

namespace vornel::bench {

// The file of another program read into a new document, as `vornel-tool import` makes it, and
// saved.
inline bool ImportToDocumentFile(const std::string& file, const std::string& saved) {
  const Importer* importer = FindImporter(file);
  if (importer == nullptr) return false;
  auto doc = std::make_unique<CVornelTabDoc>();
  doc->OnNewDocument();
  const CSystemArray* untouched = doc->sections.at(0);
  const size_t added = ImportFile(*importer, file, *doc);
  if (added == 0) return false;
  TitleImportedDocument(*doc, added, file);
  if (const int index = doc->sections.IndexOf(untouched); index >= 0) {
    doc->sections.DeleteSection(static_cast<size_t>(index));
  }
  DrawingStaveRenderer renderer;
  const ScopedStaveRenderer installed(renderer);
  FitImportedSections(*doc, {untouched});
  return SaveDocumentFile(*doc, saved).has_value();
}

// The saved document opened and set to print every section, as `vornel-tool render` does.
inline std::unique_ptr<CVornelTabDoc> OpenForPrinting(const std::string& saved) {
  std::unique_ptr<CVornelTabDoc> doc = std::move(OpenDocumentFile(saved).document);
  if (doc == nullptr) return nullptr;
  CPageDlg& page = doc->settings.pageSettings;
  page.zoom = 100;
  page.printAllSections = 1;
  page.showMetaEventFrames = 0;
  return doc;
}

// Every printed page into one PDF written to `pdf`; the number of pages, 0 on failure.
inline int32_t WritePdf(CVornelTabDoc& doc, int32_t pages, const std::string& pdf) {
  const std::unique_ptr<PdfDevice> device = DocumentPdfDevice(doc, 96);
  for (int32_t p = 0; p < pages; ++p) {
    if (p != 0) device->NextPage();
    DrawPage(doc, *device, p);
  }
  return device->Finish(pdf) ? pages : 0;
}

// The saved document opened and every page printed into a PDF, as `vornel-tool render` does;
// the number of pages, 0 on failure.
inline int32_t RenderToPdf(const std::string& saved, const std::string& pdf) {
  std::unique_ptr<CVornelTabDoc> doc = OpenForPrinting(saved);
  if (doc == nullptr) return 0;
  DrawingStaveRenderer renderer;
  const ScopedStaveRenderer installed(renderer);
  const int32_t pages = BuildPrintPages(*doc, 1);
  const int32_t written = WritePdf(*doc, pages, pdf);
  BuildPrintPages(*doc, 0);
  return written;
}

}  // namespace vornel::bench
