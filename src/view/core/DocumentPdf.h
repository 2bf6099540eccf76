#pragma once
// The PDF of a document's printed pages, one writer for every PDF the program makes (the
// editor's print to a file, the tool's "render" and "print"): the paper exact in points, the
// pages laid out in the device's whole pixels on it, and the document's title, author and
// the time of printing in the file's information.
//
//   std::unique_ptr<PdfDevice> pdf = DocumentPdfDevice(doc, 96);
//   for (int32_t p = 0; p < pages; ++p) { if (p != 0) pdf->NextPage(); DrawPage(doc, *pdf, p); }
//   pdf->Finish(path, &error);

#include <cstdint>
#include <memory>

#include "platform/draw/PdfDevice.h"

namespace vornel {

class CBriotabDoc;
class CPageDlg;

// The paper of the page settings in points, from its size in tenths of a millimetre.
PdfPaper PaperPoints(const CPageDlg& page);

// The title (the document's file title where its metadata names none), the author and the
// time of printing (PrintTime).
PdfInfo DocumentPdfInfo(const CBriotabDoc& doc);

// A printing PDF device at `dpi` on the document's paper, with its information.
std::unique_ptr<PdfDevice> DocumentPdfDevice(const CBriotabDoc& doc, int32_t dpi);

}  // namespace vornel
