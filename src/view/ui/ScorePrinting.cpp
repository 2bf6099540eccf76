#include "view/ui/ScorePrinting.h"

#include <cairo.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcprint.h>
#include <wx/graphics.h>
#include <wx/log.h>

#include <dlfcn.h>
#include <libintl.h>
#include <wx/filename.h>

#include <charconv>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/CBriotabDoc.h"
#include "layout/export/DocumentExports.h"
#include "layout/ui/dialogs/PaperSetup.h"
#include "platform/UserPrompts.h"
#include "platform/draw/CairoDevice.h"
#include "platform/io/FileDialogFolders.h"
#include "view/core/CBriotabView.h"
#include "view/core/ViewPrinting.h"

namespace vornel::view {

std::unique_ptr<wxGraphicsContext> CairoContextOf(wxDC& dc) {
  wxGraphicsRenderer* renderer = wxGraphicsRenderer::GetCairoRenderer();
  if (renderer == nullptr) return nullptr;
  if (auto* memory = dynamic_cast<wxMemoryDC*>(&dc)) return std::unique_ptr<wxGraphicsContext>(renderer->CreateContext(*memory));
  if (auto* printer = dynamic_cast<wxPrinterDC*>(&dc)) return std::unique_ptr<wxGraphicsContext>(renderer->CreateContext(*printer));
  if (auto* window = dynamic_cast<wxWindowDC*>(&dc)) return std::unique_ptr<wxGraphicsContext>(renderer->CreateContext(*window));
  return nullptr;
}

namespace {

// The preview window: when it closes, the page it shows tells the view which section to go
// back to, and the print run ends.
class ScorePreviewFrame : public wxPreviewFrame {
 public:
  ScorePreviewFrame(wxPrintPreviewBase* preview, wxWindow* parent, std::unique_ptr<ViewPrintJob> job)
      : wxPreviewFrame(preview, parent, "Print Preview", wxDefaultPosition, wxSize(900, 1000)),
        preview_(preview),
        job_(std::move(job)) {
    Bind(wxEVT_CLOSE_WINDOW, &ScorePreviewFrame::OnClose, this);
  }
  ~ScorePreviewFrame() override {
    if (job_ != nullptr) job_->End();
  }

 private:
  void OnClose(wxCloseEvent& event) {
    if (job_ != nullptr) {
      try {
        job_->ClosePreviewOn(preview_->GetCurrentPage() - 1);
        job_->End();
      } catch (const std::exception& e) {
        Prompts().ShowMessage(e.what(), MessageKind::kError);
      }
    }
    event.Skip();
  }

  wxPrintPreviewBase* preview_;
  std::unique_ptr<ViewPrintJob> job_;
};

}  // namespace

ScorePrintout::ScorePrintout(ViewPrintJob& job, const wxString& title) : wxPrintout(title), job_(job) {}

bool ScorePrintout::HasPage(int page) { return page >= 1 && page <= job_.PageCount(); }

void ScorePrintout::GetPageInfo(int* minPage, int* maxPage, int* selectionFrom, int* selectionTo) {
  *minPage = 1;
  *maxPage = std::max(job_.PageCount(), 1);
  *selectionFrom = 1;
  *selectionTo = *maxPage;
}

bool DrawPrintedPage(wxPrintout& printout, const std::function<void(DeviceContext&, Size, Size)>& draw) {
  wxDC* dc = printout.GetDC();
  if (dc == nullptr) return false;
  int pageWidth = 0;
  int pageHeight = 0;
  printout.GetPageSizePixels(&pageWidth, &pageHeight);
  int dcWidth = 0;
  int dcHeight = 0;
  dc->GetSize(&dcWidth, &dcHeight);
  int ppiX = 0;
  int ppiY = 0;
  printout.GetPPIPrinter(&ppiX, &ppiY);
  if (pageWidth <= 0 || pageHeight <= 0 || ppiX <= 0 || ppiY <= 0) return false;
  std::unique_ptr<wxGraphicsContext> gc = CairoContextOf(*dc);
  auto* cr = gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
  if (cr == nullptr) return false;
  // The page is drawn in the printer's pixels; a preview's smaller bitmap scales it down.
  cairo_save(cr);
  cairo_scale(cr, static_cast<double>(dcWidth) / pageWidth, static_cast<double>(dcHeight) / pageHeight);
  try {
    CairoDevice device(cr, ppiX, ppiY, true);
    device.SetExtent({pageWidth, pageHeight});
    draw(device, {pageWidth, pageHeight}, {ppiX, ppiY});
  } catch (const std::exception& e) {
    wxLogDebug("printing failed: %s", e.what());
  }
  cairo_restore(cr);
  return true;
}

bool ScorePrintout::OnPrintPage(int page) {
  return DrawPrintedPage(*this, [&](DeviceContext& device, Size, Size) { job_.PrintPage(device, page - 1); });
}

namespace {

// Printing to a file writes `path` unless the user names another file: the print dialog of
// this platform takes it from its settings, which the toolkit's print data do not pass on.
void ProposeOutputFile(wxPrintData& data, const std::string& path) {
#if wxUSE_GTKPRINT
  data.ConvertToNative();
  auto* native = dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData());
  GtkPrintSettings* settings = native != nullptr ? native->GetPrintConfig() : nullptr;
  // The toolkit is loaded with the window system; its settings are set through its own call.
  using SetSetting = void (*)(GtkPrintSettings*, const char*, const char*);
  static const auto set = reinterpret_cast<SetSetting>(dlsym(RTLD_DEFAULT, "gtk_print_settings_set"));
  if (settings == nullptr || set == nullptr) return;
  set(settings, "output-uri", wxFileName::FileNameToURL(wxFileName(wxString::FromUTF8(path))).utf8_str());
  set(settings, "output-file-format", "pdf");
#else
  (void)data;
  (void)path;
#endif
}

// The printer the last print run of this session went to; empty before the first.
std::string& LastPrinter() {
  static std::string name;
  return name;
}

// The window system's printer that writes a file, by the name it shows (in its own language).
std::string FilePrinterName() { return dgettext("gtk30", "Print to File"); }

// Whether the window system lists a printer that is not a file: asked once in a session, as
// its print dialog asks (with no printing system running, at once).
bool PrinterListed() {
#if wxUSE_GTKPRINT
  static const bool listed = [] {
    using Visit = int (*)(void* printer, void* data);
    using Enumerate = void (*)(Visit visit, void* data, void (*destroy)(void*), int wait);
    using IsVirtual = int (*)(void* printer);
    // The toolkit is loaded with the window system; its calls are reached through it.
    const auto enumerate = reinterpret_cast<Enumerate>(dlsym(RTLD_DEFAULT, "gtk_enumerate_printers"));
    static IsVirtual isVirtual = nullptr;
    isVirtual = reinterpret_cast<IsVirtual>(dlsym(RTLD_DEFAULT, "gtk_printer_is_virtual"));
    if (enumerate == nullptr || isVirtual == nullptr) return true;
    bool found = false;
    enumerate(
        [](void* printer, void* data) {
          if (isVirtual(printer) != 0) return 0;
          *static_cast<bool*>(data) = true;
          return 1;
        },
        &found, nullptr, 1);
    return found;
  }();
  return listed;
#else
  return true;
#endif
}

#if wxUSE_GTKPRINT
// The window system's calls that read a print run's settings and cancel it; the toolkit is
// loaded with the window system, its calls are reached through it.
struct PageRange {
  int start;
  int end;
};
struct GtkPrintCalls {
  const char* (*get)(GtkPrintSettings*, const char*);
  PageRange* (*ranges)(GtkPrintSettings*, int*);
  void (*cancel)(GtkPrintOperation*);
  void (*free)(void*);
  void (*getProperty)(void*, const char*, ...);
  bool Ok() const { return get != nullptr && ranges != nullptr && cancel != nullptr && free != nullptr && getProperty != nullptr; }
};

const GtkPrintCalls& Gtk() {
  static const GtkPrintCalls calls = {
      reinterpret_cast<decltype(GtkPrintCalls::get)>(dlsym(RTLD_DEFAULT, "gtk_print_settings_get")),
      reinterpret_cast<decltype(GtkPrintCalls::ranges)>(dlsym(RTLD_DEFAULT, "gtk_print_settings_get_page_ranges")),
      reinterpret_cast<decltype(GtkPrintCalls::cancel)>(dlsym(RTLD_DEFAULT, "gtk_print_operation_cancel")),
      reinterpret_cast<decltype(GtkPrintCalls::free)>(dlsym(RTLD_DEFAULT, "g_free")),
      reinterpret_cast<decltype(GtkPrintCalls::getProperty)>(dlsym(RTLD_DEFAULT, "g_object_get")),
  };
  return calls;
}

template <typename T>
T NumberOr(const std::string& text, T otherwise) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : otherwise;
}

#endif

}  // namespace

#if wxUSE_GTKPRINT
std::optional<std::pair<std::string, FilePrintRequest>> PdfFileRequestOf(GtkPrintSettings* settings) {
  const GtkPrintCalls& gtk = Gtk();
  if (settings == nullptr || !gtk.Ok()) return std::nullopt;
  const auto get = [&](const char* key) {
    const char* value = gtk.get(settings, key);
    return std::string(value != nullptr ? value : "");
  };
  const std::string format = get("output-file-format");
  const std::string uri = get("output-uri");
  if (get("printer") != FilePrinterName() || (!format.empty() && format != "pdf") || !uri.starts_with("file://")) {
    return std::nullopt;
  }
  FilePrintRequest request;
  const std::string pages = get("print-pages");
  if (pages == "current") {
    request.pages = FilePrintRequest::Pages::kCurrent;
  } else if (pages == "ranges") {
    request.pages = FilePrintRequest::Pages::kRanges;
    int count = 0;
    PageRange* ranges = gtk.ranges(settings, &count);
    for (int i = 0; ranges != nullptr && i < count; ++i) request.ranges.emplace_back(ranges[i].start, ranges[i].end);
    gtk.free(ranges);
  }
  const std::string set = get("page-set");
  request.pageSet = set == "even"  ? FilePrintRequest::PageSet::kEven
                    : set == "odd" ? FilePrintRequest::PageSet::kOdd
                                   : FilePrintRequest::PageSet::kAll;
  request.reverse = get("reverse") == "true";
  request.copies = NumberOr(get("n-copies"), 1);
  request.collate = get("collate") == "true";
  request.numberUp = NumberOr(get("number-up"), 1);
  request.scale = NumberOr(get("scale"), 100.0);
  const std::string path = wxFileName::URLToFileName(wxString::FromUTF8(uri)).GetFullPath().utf8_string();
  if (path.empty()) return std::nullopt;
  return std::make_pair(path, request);
}
#endif

void ScorePrintout::OnBeginPrinting() {
  wxPrintout::OnBeginPrinting();
#if wxUSE_GTKPRINT
  // The printer's settings as the print dialog left them, and its print job.
  auto* native = printer_ != nullptr
                     ? dynamic_cast<wxGtkPrintNativeData*>(printer_->GetPrintDialogData().GetPrintData().GetNativeData())
                     : nullptr;
  if (IsPreview() || native == nullptr || native->GetPrintConfig() == nullptr || native->GetPrintJob() == nullptr ||
      !Gtk().Ok()) {
    return;
  }
  const auto request = PdfFileRequestOf(native->GetPrintConfig());
  if (!request) return;
  int current = -1;
  Gtk().getProperty(native->GetPrintJob(), "current-page", &current, nullptr);
  const auto pages = PagesToPrint(request->second, job_.PageCount(), current >= 0 ? current : job_.FirstPage());
  if (!pages) return;
  file_ = request->first;
  try {
    if (!PrintPagesToPdf(job_, *pages, file_, &fileError_) && fileError_.empty()) fileError_ = "cannot write";
  } catch (const std::exception& e) {
    fileError_ = e.what();
  }
  // The file is written (or cannot be): the window system draws nothing more.
  Gtk().cancel(native->GetPrintJob());
#endif
}

std::string ProposedPrinter() {
  if (!LastPrinter().empty()) return LastPrinter();
  return PrinterListed() ? std::string() : FilePrinterName();
}

void RememberPrinter(const wxPrintData& used) {
  wxPrintData read(used);
  read.ConvertFromNative();
  LastPrinter() = read.GetPrinterName().utf8_string();
}

namespace {

std::string OutputFileOf(const CBriotabDoc& doc) {
  return ProposedPdfPath(doc.GetPathName(), doc.GetTitle(), FileDialogFolders::Shared().DocumentsFolder());
}

}  // namespace

wxPrintData PrintDataFor(const CBriotabDoc& doc) {
  wxPrintData data = PrintDataForPage(doc.settings.pageSettings);
  ProposeOutputFile(data, OutputFileOf(doc));
  if (const std::string printer = ProposedPrinter(); !printer.empty()) data.SetPrinterName(wxString::FromUTF8(printer));
  return data;
}

void RunScorePrint(wxWindow* parent, CBriotabView& view, bool preview, bool showDialog) {
  const wxString title = wxString::FromUTF8(view.Document().GetTitle());
  wxPrintData data = PrintDataFor(view.Document());
  if (preview) {
#if wxUSE_GTKPRINT
    auto job = std::make_unique<ViewPrintJob>(view, true);
    if (job->PageCount() <= 0) return;
    ViewPrintJob& run = *job;
    auto* shown = new ScorePrintout(run, title);
    auto* printing = new ScorePrintout(run, title);
    auto* previewed = new ScorePrintPreview(shown, printing, &data);
    if (!previewed->IsOk()) {
      delete previewed;
      return;
    }
    auto* frame = new ScorePreviewFrame(previewed, parent, std::move(job));
    frame->Initialize();
    previewed->SetCurrentPage(run.FirstPage() + 1);
    frame->Show();
#endif
    return;
  }
  ViewPrintJob job(view, false);
  if (job.PageCount() <= 0) return;
  if (!showDialog && ProposedPrinter() == FilePrinterName()) {
    // Without its dialog the window system looks for the printer by name among those that are
    // not virtual, and waits for ever for the file printer: the file is written here, every
    // page, where the dialog proposes it.
    const std::string path = OutputFileOf(view.Document());
    std::vector<int32_t> pages;
    for (int32_t p = 0; p < job.PageCount(); ++p) pages.push_back(p);
    std::string error;
    if (PrintPagesToPdf(job, pages, path, &error)) {
      Prompts().ShowStatusText("Printed to " + path);
    } else {
      Prompts().ShowMessage(CannotWriteMessage(path, error), MessageKind::kError);
    }
    return;
  }
  wxPrintDialogData dialogData(data);
  dialogData.SetMinPage(1);
  dialogData.SetMaxPage(job.PageCount());
  wxPrinter printer(&dialogData);
  ScorePrintout printout(job, title);
  printout.PrintOn(printer);
  const bool printed = printer.Print(parent, &printout, showDialog);
  if (!printout.WrittenFile().empty()) {
    if (!printout.FileError().empty()) {
      Prompts().ShowMessage(CannotWriteMessage(printout.WrittenFile(), printout.FileError()), MessageKind::kError);
      return;
    }
    Prompts().ShowStatusText("Printed to " + printout.WrittenFile());
    LastPrinter() = FilePrinterName();
    return;
  }
  // The printer chosen is where the next print of the session starts.
  if (printed) RememberPrinter(printer.GetPrintDialogData().GetPrintData());
}

}  // namespace vornel::view
