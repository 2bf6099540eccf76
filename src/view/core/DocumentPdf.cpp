/*
 * Builds the PDF device a document prints to, and the information stored in its file. The paper
 * goes to the device twice: as a pixel rectangle at the requested dpi, measured on a recording
 * device made with the same dpi, and as an exact size in points from the page settings. The title
 * falls back to the document's own title when the settings leave it empty.
 */
#include "view/core/DocumentPdf.h"

#include "document/CBriotabDoc.h"
#include "document/CPageDlg.h"
#include "platform/draw/RecordingDevice.h"
#include "view/render/pages/DocumentPages.h"
#include "view/render/pages/PrintDate.h"

namespace vornel {

PdfPaper PaperPoints(const CPageDlg& page) {
  const Size tenths = page.PaperSizeTenths();
  // 254 tenths of a millimetre make one inch, or 72 points; a paper 2100 tenths wide is 2100 × 72
  // / 254 ≈ 595.3 points.
  return {tenths.cx * 72.0 / 254.0, tenths.cy * 72.0 / 254.0};
}

PdfInfo DocumentPdfInfo(const CBriotabDoc& doc) {
  PdfInfo info;
  info.title = doc.settings.Text(CDocumentSettings::kTitle).text;
  if (info.title.empty()) info.title = doc.GetTitle();
  info.author = doc.settings.Text(CDocumentSettings::kAuthor).text;
  info.created = static_cast<int64_t>(PrintTime());
  return info;
}

std::unique_ptr<PdfDevice> DocumentPdfDevice(const CBriotabDoc& doc, int32_t dpi) {
  const CPageDlg& page = doc.settings.pageSettings;
  RecordingDevice like(dpi, true);
  // The recording device has the PDF device's dpi, so the pixel size PaperRect gives is the size
  // the pages are laid out in.
  const Rect paper = PaperRect(page, like);
  auto device = std::make_unique<PdfDevice>(paper.Width(), paper.Height(), dpi, true, PaperPoints(page));
  device->SetInfo(DocumentPdfInfo(doc));
  return device;
}

}  // namespace vornel
