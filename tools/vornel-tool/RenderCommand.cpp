// render DOC OUT.pdf|OUT.png|OUT.log [--section N] [--pages A-B] [--zoom Z] [--dpi D] [--screen]
// [--frames] [--collisions] [--systems] [--places]: typesets a document without a window: every page of its print sequence (title
// page, contents, preface, facsimiles, the music of every section), or with --section the pages
// of one section; --pages picks pages of those. PNG output is one file per page (OUT.png, or
// OUT-001.png and on for several pages), PDF one document, the log the recording device's calls
// page by page. Without --screen the pages are drawn as printed; with it as the window draws
// them (markers, highlight band, header background), and with --frames too each meta-event's
// frame and the line to its anchor, where hit testing finds it. Everything is written to temporary
// files first and renamed into place only when all of it was written, so a failure leaves
// nothing behind. With --collisions the pages are also checked for ink drawn over other ink
// (measured with the fonts the PNG and PDF use): each pair is printed under its page, with
// the count at the end; OUT may then be left out. With --systems the systems each printed page
// holds are listed (section and system, "h" where its headings stand above it, "-" for a blank
// slot between pieces), with the systems a page of music holds on average, the pieces whose
// headings and first system end a page while they go on overleaf, and whether the last page
// holds the last system alone; OUT may then be left out too. With --places each page drawn
// lists where its systems stand: the top and bottom of each system's area, in millimetres from
// the paper's top, as drawn into OUT (without OUT on an image at --dpi, as the PNG is drawn).

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "DocumentCommand.h"
#include "ToolCommand.h"
#include "document/CVornelTabDoc.h"
#include "document/CPageDlg.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/score/StaveRenderer.h"
#include "platform/draw/CairoDevice.h"
#include "platform/draw/PdfDevice.h"
#include "platform/draw/InkCollisions.h"
#include "platform/draw/MulDiv.h"
#include "platform/draw/RecordingDevice.h"
#include "platform/draw/TextFaces.h"
#include "platform/io/FileIO.h"
#include "platform/text/AsciiCase.h"
#include "platform/text/NumberText.h"
#include "view/core/DocumentPdf.h"
#include "view/core/ViewPrinting.h"
#include "view/render/DrawingStaveRenderer.h"
#include "view/render/layout/DrawnLayout.h"
#include "view/render/pages/DocumentPages.h"
#include "view/render/pages/SectionPages.h"
#include "view/render/pages/StoredRichTexts.h"

namespace vornel::tool {

namespace {

enum class Output { kPdf, kPng, kLog };

struct RenderOptions {
  std::string document;
  std::string out;
  Output kind = Output::kPdf;
  int32_t section = 0;  // from 1; 0 the active section
  int32_t firstPage = 0;  // from 1; 0 all pages
  int32_t lastPage = 0;
  int32_t zoom = 100;
  int32_t dpi = 0;  // 0: a printed PDF's own resolution, 96 for anything else
  bool screen = false;
  bool frames = false;
  bool collisions = false;
  bool systems = false;
  bool places = false;
};

bool ScanPages(const std::string& text, RenderOptions& o) { return ScanPageRange(text, o.firstPage, o.lastPage); }

// False for a command line the usage line must answer.
bool ParseOptions(const CommandArguments& args, RenderOptions& o) {
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--section") {
      if (!hasValue || !ScanNumber(args[++i], 1, 100000, o.section)) return false;
    } else if (a == "--pages") {
      if (!hasValue || !ScanPages(args[++i], o)) return false;
    } else if (a == "--zoom") {
      if (!hasValue || !ScanNumber(args[++i], 10, 800, o.zoom)) return false;
    } else if (a == "--dpi") {
      if (!hasValue || !ScanNumber(args[++i], 24, 1200, o.dpi)) return false;
    } else if (a == "--screen") {
      o.screen = true;
    } else if (a == "--frames") {
      o.frames = true;
    } else if (a == "--collisions") {
      o.collisions = true;
    } else if (a == "--systems") {
      o.systems = true;
    } else if (a == "--places") {
      o.places = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return false;
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() == 1 && (o.collisions || o.systems || o.places)) {
    o.document = positional[0];
    return true;
  }
  if (positional.size() != 2) return false;
  o.document = positional[0];
  o.out = positional[1];
  if (EndsWithNoCase(o.out, ".pdf")) {
    o.kind = Output::kPdf;
  } else if (EndsWithNoCase(o.out, ".png")) {
    o.kind = Output::kPng;
  } else if (EndsWithNoCase(o.out, ".log")) {
    o.kind = Output::kLog;
  } else {
    return false;
  }
  return true;
}

// "OUT.png" for one page, "OUT-001.png" ... for several.
std::string PngName(const std::string& out, size_t page, size_t pages) {
  if (pages == 1) return out;
  char number[16];
  std::snprintf(number, sizeof number, "-%03zu", page + 1);
  return out.substr(0, out.size() - 4) + number + out.substr(out.size() - 4);
}

// Temporary files beside their targets, renamed into place together or removed together.
class PendingFiles {
 public:
  ~PendingFiles() {
    std::error_code ignored;
    for (const auto& [temporary, target] : files_) std::filesystem::remove(temporary, ignored);
  }
  std::string Add(const std::string& target) {
    std::string temporary = target + ".part-" + std::to_string(::getpid());
    files_.push_back({temporary, target});
    return temporary;
  }
  bool Commit(std::string& failed) {
    std::vector<std::string> done;
    for (const auto& [temporary, target] : files_) {
      std::error_code error;
      std::filesystem::rename(temporary, target, error);
      if (error) {
        failed = target;
        std::error_code ignored;
        for (const std::string& d : done) std::filesystem::remove(d, ignored);
        return false;
      }
      done.push_back(target);
    }
    files_.clear();
    return true;
  }

 private:
  std::vector<std::pair<std::string, std::string>> files_;
};

// The systems of each printed page from `first` to `last`, and what they add up to.
void ListPageSystems(CVornelTabDoc& doc, int32_t first, int32_t last) {
  size_t musicPages = 0;
  size_t systems = 0;
  size_t openings = 0;
  size_t lastPageSystems = 0;
  for (int32_t p = first; p <= last; ++p) {
    const std::vector<PageSlot> slots = PrintedPageSlots(doc, p);
    if (slots.empty()) {
      std::printf("page %d: no music\n", p + 1);
      continue;
    }
    ++musicPages;
    size_t here = 0;
    std::string list;
    const CSystemArray* listed = nullptr;
    for (const PageSlot& slot : slots) {
      if (slot.section == nullptr) {
        list += " -";
        continue;
      }
      ++here;
      if (slot.section != listed) list.append(" ").append(std::to_string(slot.section->index + 1)).append(":");
      listed = slot.section;
      list.append(" ").append(std::to_string(slot.system + 1)).append(slot.headings ? "h" : "");
    }
    // A piece that opens with the page's last system and goes on overleaf.
    const auto lastSystem = std::find_if(slots.rbegin(), slots.rend(), [](const PageSlot& s) { return s.section != nullptr; });
    if (lastSystem != slots.rend() && lastSystem->system == 0 && PrintedSystemCount(*lastSystem->section) > 1) {
      ++openings;
      list += "  (opens at the foot)";
    }
    systems += here;
    lastPageSystems = here;
    std::printf("page %d: %zu system%s:%s\n", p + 1, here, here == 1 ? "" : "s", list.c_str());
  }
  std::printf("%d pages, %zu of music, %zu systems, %.2f systems a page of music\n", last - first + 1, musicPages,
              systems, musicPages > 0 ? double(systems) / double(musicPages) : 0.0);
  std::printf("pieces whose headings and first system end a page: %zu\n", openings);
  std::printf("last page holds the last system alone: %s\n", lastPageSystems == 1 && systems > 1 ? "yes" : "no");
}

// Where the systems of printed page `p`, just drawn on a device of `dpi`, stand: "page N:
// S:s TOP-BOTTOM ..." in millimetres from the paper's top.
void ListSystemPlaces(const CVornelTabDoc& doc, int32_t p, int32_t dpi) {
  std::string list;
  for (const PageSlot& slot : PrintedPageSlots(doc, p)) {
    if (slot.section == nullptr || slot.system >= slot.section->systems.size()) continue;
    const CStaveArray* system = slot.section->systems.at(slot.system);
    if (system == nullptr) continue;
    const Rect area = SystemAreaOf(*system);
    char place[96];
    std::snprintf(place, sizeof place, " %d:%zu %.1f-%.1f", slot.section->index + 1, slot.system + 1,
                  area.top * 25.4 / dpi, area.bottom * 25.4 / dpi);
    list += place;
  }
  std::printf("page %d places:%s\n", p + 1, list.empty() ? " no music" : list.c_str());
}

int Render(const CommandArguments& args) {
  RenderOptions o;
  if (!ParseOptions(args, o)) return PrintUsage("render");
  if (o.dpi == 0) o.dpi = o.kind == Output::kPdf && !o.out.empty() && !o.screen ? view::kPdfPrintDpi : 96;

  if (!std::filesystem::exists(o.document)) {
    std::fprintf(stderr, "vornel-tool render: %s does not exist\n", o.document.c_str());
    return 1;
  }
  std::unique_ptr<CVornelTabDoc> doc = OpenDocument(o.document);
  if (doc == nullptr) {
    std::fprintf(stderr, "vornel-tool render: %s cannot be read\n", o.document.c_str());
    return 1;
  }
  const int32_t sectionCount = static_cast<int32_t>(doc->sections.size());
  const int32_t sectionIndex = o.section != 0 ? o.section - 1 : std::max(doc->sections.activeSection, 0);
  if (sectionIndex >= sectionCount || doc->sections.at(static_cast<size_t>(sectionIndex)) == nullptr) {
    std::fprintf(stderr, "vornel-tool render: %s has no section %d (it has %d)\n", o.document.c_str(),
                 sectionIndex + 1, sectionCount);
    return 1;
  }
  doc->sections.activeSection = sectionIndex;

  // Printed pages are drawn at zoom 100: the zoom then enlarges the resolution instead. A
  // section alone is printed as the window shows it; without one, the whole document.
  const bool printing = !o.screen;
  const int32_t dpi = printing ? MulDiv(o.dpi, o.zoom, 100) : o.dpi;
  CPageDlg& page = doc->settings.pageSettings;
  page.zoom = printing ? 100 : o.zoom;
  page.printAllSections = printing && o.section == 0 ? 1 : 0;
  page.showMetaEventFrames = o.screen && o.frames ? 1 : 0;
  DrawingStaveRenderer renderer;
  ScopedStaveRenderer installed(renderer);

  // On screen the page stands in the view with a margin around it.
  RecordingDevice like(dpi, printing);
  Size size;
  if (printing) {
    const Rect paper = PaperRect(page, like);
    size = {paper.Width(), paper.Height()};
  } else {
    PlacesOf(page).pageRect = PaperRect(page, like);
    const int32_t margin = MulDiv(100, dpi, 254);
    size = {PlacesOf(page).pageRect.Width() + 2 * margin, PlacesOf(page).pageRect.Height() + 3 * margin};
    PlacesOf(page).viewClientRect = {0, 0, size.cx, size.cy};
  }

  // On screen the page is drawn as the window paints it: its rich texts then keep where they
  // were drawn, as the window's do.
  const auto drawPage = [&doc, printing](DeviceContext& device, int32_t p) {
    DrawPage(*doc, device, p);
    if (!printing) StoreDrawnRichTexts(*doc, ActiveLayout());
  };

  const int32_t pageCount = BuildPrintPages(*doc, 1);
  struct PrintEnd {
    CVornelTabDoc& doc;
    ~PrintEnd() { BuildPrintPages(doc, 0); }
  } printEnd{*doc};
  int32_t first = 0;
  int32_t last = pageCount - 1;
  if (o.firstPage != 0) {
    if (o.lastPage > pageCount) {
      std::fprintf(stderr, "vornel-tool render: %s has no page %d (it has %d)\n", o.document.c_str(), o.lastPage,
                   pageCount);
      return 1;
    }
    first = o.firstPage - 1;
    last = o.lastPage - 1;
  }
  const size_t count = static_cast<size_t>(last - first + 1);

  if (o.systems) {
    ListPageSystems(*doc, first, last);
    if (o.out.empty() && !o.collisions && !o.places) return 0;
  }
  // Without OUT the places are those of the pages drawn as the PNG draws them.
  if (o.places && o.out.empty()) {
    for (int32_t p = first; p <= last; ++p) {
      ImageDevice device(size.cx, size.cy, dpi, 0xFFFFFF, printing);
      drawPage(device, p);
      ListSystemPlaces(*doc, p, dpi);
    }
    if (!o.collisions) return 0;
  }
  if (o.collisions) {
    // Measured with the real fonts, as the PNG and PDF draw them; 0.3 mm is the tolerance.
    RecordingDevice device(dpi, printing, PangoTextEngine::Shared());
    device.SetRecording(false);
    device.SetExtent(size);
    InkCollisions ink;
    device.SetInkObserver(&ink);
    const double tolerance = 0.3 * dpi / 25.4;
    size_t total = 0;
    for (int32_t p = first; p <= last; ++p) {
      ink.Clear();
      drawPage(device, p);
      const auto found = ink.Find(tolerance, size.cx, size.cy);
      if (found.empty()) continue;
      std::printf("page %d\n", p + 1);
      for (const auto& collision : found) std::printf("  %s\n", InkCollisions::Describe(collision, dpi).c_str());
      total += found.size();
    }
    std::printf("%zu collision%s\n", total, total == 1 ? "" : "s");
    if (o.out.empty()) return 0;
  }
  // Where the pages drawn into OUT place their systems.
  const auto listPlaces = [&](int32_t p) {
    if (o.places) ListSystemPlaces(*doc, p, dpi);
  };

  PendingFiles pending;
  std::string error;
  bool written = true;
  std::string failedTarget = o.out;
  switch (o.kind) {
    case Output::kLog: {
      RecordingDevice device(dpi, printing);
      device.SetExtent(size);
      std::string log;
      for (int32_t p = first; p <= last; ++p) {
        device.ClearLog();
        drawPage(device, p);
        listPlaces(p);
        log += "page " + std::to_string(p + 1) + "\n" + device.Log();
      }
      written = WriteFileAtomically(pending.Add(o.out), log, &error);
      break;
    }
    case Output::kPdf: {
      // Printed pages on the paper, exact; the screen's page with its margin in pixels.
      std::unique_ptr<PdfDevice> device =
          printing ? DocumentPdfDevice(*doc, dpi) : std::make_unique<PdfDevice>(size.cx, size.cy, dpi, false);
      if (!printing) device->SetInfo(DocumentPdfInfo(*doc));
      for (int32_t p = first; p <= last; ++p) {
        if (p != first) device->NextPage();
        drawPage(*device, p);
        listPlaces(p);
      }
      written = device->Finish(pending.Add(o.out), &error);
      break;
    }
    case Output::kPng: {
      for (int32_t p = first; p <= last && written; ++p) {
        ImageDevice device(size.cx, size.cy, dpi, 0xFFFFFF, printing);
        drawPage(device, p);
        listPlaces(p);
        failedTarget = PngName(o.out, static_cast<size_t>(p - first), count);
        written = device.WritePng(pending.Add(failedTarget), &error);
      }
      break;
    }
  }
  if (written) written = pending.Commit(failedTarget);
  if (!written) {
    std::fprintf(stderr, "vornel-tool render: %s cannot be written%s%s\n", failedTarget.c_str(),
                 error.empty() ? "" : ": ", error.c_str());
    return 1;
  }
  return 0;
}

const ToolCommand registration(
    "render",
    "render DOC OUT.pdf|OUT.png|OUT.log [--section N] [--pages A-B] [--zoom Z] [--dpi D] [--screen] [--frames] "
    "[--collisions] [--systems] [--places]",
    "typeset a document (or one section with --section) as pages", Render);

}  // namespace

}  // namespace vornel::tool
