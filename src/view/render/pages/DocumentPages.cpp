#include "view/render/pages/DocumentPages.h"

#include "view/facsimile/FacsimileCommands.h"

#include <algorithm>
#include <map>
#include <exception>
#include <memory>
#include <stdexcept>

#include "document/CBriotabDoc.h"
#include "layout/richtext/RtfPages.h"
#include "model/instrument/CInstrument.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/score/CSystemArray.h"
#include "model/score/StaveRenderer.h"
#include "platform/UserPrompts.h"
#include "platform/draw/MulDiv.h"
#include "platform/draw/RecordingDevice.h"
#include "platform/draw/TextFaces.h"
#include "platform/text/TextEdits.h"
#include "view/draw/DrawContext.h"
#include "view/facsimile/FacsimileCommands.h"
#include "view/render/PictureText.h"
#include "view/render/layout/DrawnLayout.h"
#include "view/render/pages/ClefRecords.h"
#include "view/render/pages/DocumentSettingsDrawing.h"
#include "view/render/pages/PageFitting.h"
#include "view/render/pages/PageFrame.h"
#include "view/render/pages/RunOnPages.h"
#include "view/render/pages/SystemFilling.h"
#include "view/render/pages/SectionHeadings.h"
#include "view/render/pages/SectionPages.h"
#include "view/render/pages/SystemMeasuring.h"
#include "view/render/pages/TitlePagePrinting.h"
#include "view/render/pages/TrackTextDrawing.h"

namespace vornel {

namespace {

int32_t ScreenZoom(const CPageDlg& page) { return page.zoom > 0 ? std::min(page.zoom, 100000) : 100; }

// Web pictures are drawn from the cache of downloaded images (fetched once when missing).
FacsimileResolver ResolverOf(const CBriotabDoc& doc) {
  return [&doc](std::string& path) { return view::ResolvePageImage(doc, path); };
}

// The clef changes the definitions recorded belong to an earlier drawing.
void ForgetClefRecords(CBriotabDoc& doc) {
  for (const auto& section : doc.sections.items()) {
    if (section != nullptr) vornel::ForgetClefRecords(*section);
  }
}

// A music page of the sections that run on: the slots of the page as the run laid them out.
std::vector<PageSlot> RunOnSlots(const CBriotabDoc& doc, int32_t musicPage, bool headings) {
  std::vector<PageSlot> slots;
  const std::vector<size_t>& starts = doc.printPageStarts;
  if (musicPage < 0 || static_cast<size_t>(musicPage) >= starts.size()) return slots;
  const size_t first = starts[static_cast<size_t>(musicPage)];
  const size_t end = static_cast<size_t>(musicPage) + 1 < starts.size() ? starts[static_cast<size_t>(musicPage) + 1]
                                                                        : doc.printSystems.size();
  for (size_t i = first; i < end && i < doc.printSystems.size(); ++i) {
    const CBriotabDoc::PrintSlot& slot = doc.printSystems[i];
    if (slot.section < 0 || static_cast<size_t>(slot.section) >= doc.sections.size()) {
      slots.push_back({});
      continue;
    }
    slots.push_back({doc.sections.at(static_cast<size_t>(slot.section)), static_cast<size_t>(slot.system),
                     headings && slot.system == 0});
  }
  return slots;
}

// A music page of a section on pages of its own.
std::vector<PageSlot> SectionSlots(const CSystemArray& section, int32_t first, int32_t count, bool headings) {
  std::vector<PageSlot> slots;
  for (int64_t s = std::max(first, 0); s < int64_t{first} + count && s < static_cast<int64_t>(section.systems.size());
       ++s) {
    slots.push_back({&section, static_cast<size_t>(s), headings && s == 0});
  }
  return slots;
}

// A device that measures the document's pages as they are printed, with the page's drawing
// context, while it lives; the paper is the page settings' own meanwhile.
class PrintMeasuring {
 public:
  explicit PrintMeasuring(CBriotabDoc& doc)
      : page_(doc.settings.pageSettings), measuring_(kPageLayoutDpi, true, PangoTextEngine::Shared()),
        settings_(Settings(doc, &footnotes_)), context_(measuring_, settings_, &PicturesOf(doc)),
        savedPaper_(LastPlacesOf(page_).pageRect) {
    measuring_.SetRecording(false);
    PlacesOf(page_).pageRect = PaperRect(page_, measuring_);
    printable_ = ComputePageFrame(page_, measuring_, 0);
  }
  ~PrintMeasuring() { PlacesOf(page_).pageRect = savedPaper_; }
  PrintMeasuring(const PrintMeasuring&) = delete;
  PrintMeasuring& operator=(const PrintMeasuring&) = delete;
  DeviceContext& Device() { return measuring_; }
  const Rect& Printable() const { return printable_; }

 private:
  static PageDrawSettings Settings(CBriotabDoc& doc, PageFootnotes* footnotes) {
    PageDrawSettings settings = DrawSettingsOf(doc.settings.pageSettings, 100, false);
    settings.resolveImagePath = ResolverOf(doc);
    settings.footnotes = footnotes;
    return settings;
  }

  CPageDlg& page_;
  RecordingDevice measuring_;
  PageFootnotes footnotes_;
  PageDrawSettings settings_;
  DrawContext context_;
  Rect savedPaper_;
  Rect printable_;
};

// The printed sections measured as printed: a section on pages of its own is laid out on them;
// of the sections that run on, the room each printed system takes.
struct PrintedRun {
  std::vector<RunOnSection> sections;  // by the document's section index
  int64_t height = 0;
  int64_t gap = 0;
};

PrintedRun FitPrintedSections(CBriotabDoc& doc) {
  CPageDlg& page = doc.settings.pageSettings;
  PrintMeasuring measure(doc);
  DeviceContext& measuring = measure.Device();
  const Rect printable = measure.Printable();
  PrintedRun run;
  run.height = printable.Height();
  run.gap = GapBetweenSystems(measuring, page);
  run.sections.resize(doc.sections.size());
  for (size_t k = 0; k < doc.sections.size(); ++k) {
    CSystemArray* section = doc.sections.at(k);
    if (section == nullptr) continue;
    if (page.printAllSections == 0) {
      if (section == doc.GetActiveSection()) FitSystemsOfSection(*section, measuring, page, printable);
    } else if (page.newPageOnSection != 0) {
      FitSystemsOfSection(*section, measuring, page, printable);
    } else {
      std::vector<int64_t> shared;
      std::vector<int64_t> rooms = MeasureSystemRooms(*section, measuring, page, printable, &shared);
      rooms.resize(std::min(rooms.size(), PrintedSystemCount(*section)));
      shared.resize(rooms.size());
      // A blank slot after the section is as tall as its last printed system's staves: the
      // headings or end text that system carries stand once, not again in the blank.
      int64_t blankRoom = rooms.empty() ? 0 : rooms.back();
      if (rooms.size() == 1) blankRoom -= HeadingBand(*section, measuring, page);
      if (!rooms.empty() && rooms.size() == section->systems.size()) blankRoom -= EndTextBand(*section, measuring, page);
      run.sections[k] = {std::move(rooms), section->flags, std::max<int64_t>(blankRoom, 0), std::move(shared)};
    }
  }
  return run;
}

// The name a collection's page goes by when the document has no title of its own: that of
// the piece the page begins with. A title that only repeats the name of one of several pieces
// (as an import gives an untitled document) is that piece's, not the document's.
const std::string* PieceNamedOnPage(const CBriotabDoc& doc, const std::vector<PageSlot>& slots) {
  if (doc.sections.size() < 2) return nullptr;
  const std::string& title = doc.settings.Text(CDocumentSettings::kTitle).text;
  const auto& sections = doc.sections.items();
  const bool borrowed = TrimBlanks(title).empty() || std::any_of(sections.begin(), sections.end(), [&](const auto& s) {
                          return s != nullptr && s->Title().text == title;
                        });
  if (!borrowed) return nullptr;
  for (const PageSlot& slot : slots) {
    if (slot.section != nullptr) return &slot.section->Title().text;
  }
  return nullptr;
}

// The slots of a music page of the sequence and the systems of a full page it is placed as: a
// music page of a section on pages of its own counts the systems of a full page; one of the
// run holds what the run put on it.
std::vector<PageSlot> MusicPageSlots(const CBriotabDoc& doc, const PageSequencing::stPageSequence& entry, int32_t& perPage) {
  const CPageDlg& page = doc.settings.pageSettings;
  const bool headings = page.skipTitles == 0;
  std::vector<PageSlot> slots;
  perPage = std::max(entry.pages, 1);
  if (page.newPageOnSection == 0) {
    slots = RunOnSlots(doc, entry.index, headings);
    perPage = static_cast<int32_t>(std::min<size_t>(slots.size(), INT32_MAX));
  } else if (entry.block >= 0 && static_cast<size_t>(entry.block) < doc.sections.size()) {
    slots = SectionSlots(*doc.sections.at(static_cast<size_t>(entry.block)), entry.index, perPage,
                         headings);
  }
  return slots;
}

void DrawMusicPage(const CBriotabDoc& doc, DeviceContext& dc, int32_t pageIndex,
                   const PageSequencing::stPageSequence& entry) {
  const CPageDlg& page = doc.settings.pageSettings;
  int32_t perPage = 1;
  const std::vector<PageSlot> slots = MusicPageSlots(doc, entry, perPage);
  DrawPageSlots(dc, page, pageIndex, slots, perPage);
  const std::string* piece = PieceNamedOnPage(doc, slots);
  DrawPageHeader(doc.settings, dc, entry.position - page.pageSequence.base, LastPlacesOf(page).printableRect, piece);
}

void DrawSequencePage(const CBriotabDoc& doc, DeviceContext& dc, int32_t pageIndex) {
  const CPageDlg& page = doc.settings.pageSettings;
  const PageSequencing::stPageSequence& entry = page.pageSequence.at(static_cast<size_t>(pageIndex + doc.sequenceOffset));
  const auto section = [&doc, &entry]() -> const CSystemArray& { return *doc.sections.at(static_cast<size_t>(entry.block)); };
  const RtfPage paper = RtfPage::FromPageSettings(page);
  switch (entry.kind) {
    case PageSequencing::kBlankPage:
      break;
    case PageSequencing::kTitlePage:
      DrawTitlePage(doc.settings, dc);
      break;
    case PageSequencing::kContentsPage:
    case PageSequencing::kDocumentPreface:
    case PageSequencing::kFacsimilePage:
      DrawPrintStatement(doc.settings, dc, entry, ContentsEntries(doc), ResolverOf(doc));
      break;
    case PageSequencing::kCommentsPage:
      PrintPage(page.preface, dc, paper, entry.index + 1);
      break;
    case PageSequencing::kSectionPreface: {
      const CSystemArray& s = section();
      CRTFPreface plain;
      const CRTFPreface& block = s.rtfComments.text.empty() ? plain : s.rtfComments;
      if (&block == &plain) plain.text = SectionPrefaceText(s);
      PrintPage(block, dc, paper, entry.index + 1);
      break;
    }
    case PageSequencing::kEndTextPage: {
      const Rect printable = DrawPageFrame(page, dc, pageIndex);
      DrawAt(section().EndText(), dc, 100, printable.left, printable.top);
      break;
    }
    default:
      DrawMusicPage(doc, dc, pageIndex, entry);
      break;
  }
}

// The most systems a page may hold by the document's setting (the page settings offer 1 to 15).
constexpr uint32_t kMostSystemsPerPage = 15;

// An imported section filled and fitted to pages measured on `dc`. The document's systems per
// page, the most a page of sections that run on holds, rises to what fits a page of the
// section: an import fixes no small count.
void FillAndFit(CSystemArray& section, DeviceContext& dc, CPageDlg& page, const Rect& printable) {
  FillSystemsByWidth(section, dc, page, printable);
  if (section.systems.empty()) return;
  ComputeSystemsPerPage(section, dc, page, printable);
  const uint32_t fits = static_cast<uint32_t>(std::clamp<int32_t>(section.stavesPerPage, 1, kMostSystemsPerPage));
  page.systemsPerPage = std::max(page.systemsPerPage, fits);
}

}  // namespace

std::vector<std::string> ContentsEntries(const CBriotabDoc& doc) {
  std::vector<std::string> entries;
  for (size_t i = 0; i < doc.sections.size(); ++i) {
    entries.push_back(doc.sections.at(i) != nullptr ? doc.sections.GetSectionLabel(i) : std::string());
  }
  return entries;
}

int32_t BuildPrintPages(CBriotabDoc& doc, int printing) {
  CPageDlg& page = doc.settings.pageSettings;
  PageSequencing& sequence = page.pageSequence;
  doc.pageTable.clear();
  doc.sectionPageCounts.clear();
  sequence.RemoveAll();
  doc.printSystems.clear();
  doc.printPageStarts.clear();
  doc.sequenceOffset = 0;
  ForgetClefRecords(doc);
  // Pages laid out for the screen or for the paper are laid out again for the other.
  for (const auto& section : doc.sections.items()) {
    if (section != nullptr) section->pageStarts.clear();
  }
  if (printing == 0 || doc.sections.empty()) return 0;

  const PrintedRun run = FitPrintedSections(doc);
  if (page.printAllSections == 0) {
    // The active section alone, laid out as printed; its pages are drawn as on screen.
    CSystemArray& section = *doc.GetActiveSection();
    for (size_t p = 0; p < PrintedPageCount(section); ++p) {
      sequence.AddPages(PageSequencing::kMusicPage, section.index, 1,
                        static_cast<int32_t>(std::min<size_t>(SlotsOfPage(section, p), INT32_MAX)), 1,
                        static_cast<int32_t>(std::min<size_t>(p, INT32_MAX)));
    }
    return static_cast<int32_t>(sequence.size());
  }

  const std::vector<std::string> entries = ContentsEntries(doc);
  CountPreliminaryPages(doc.settings, sequence, entries, doc.sections);
  sequence.base = static_cast<int32_t>(sequence.size());
  if (page.newPageOnSection != 0) {
    int32_t pagesSoFar = 0;
    for (size_t k = 0; k < doc.sections.size(); ++k) {
      CSystemArray* section = doc.sections.at(k);
      if (section == nullptr) continue;
      PlacesOf(*section).firstPrintPage = pagesSoFar;
      PlacesOf(*section).firstPrintSlot = 0;
      const int32_t perPage = section->SystemsOnAPage();
      for (size_t s = 0; s < section->systems.size(); ++s) {
        doc.printSystems.push_back({static_cast<int32_t>(k), static_cast<int32_t>(s)});
      }
      const int64_t n = static_cast<int64_t>(section->systems.size());
      const int64_t free = (perPage - n % perPage) % perPage;
      doc.printSystems.insert(doc.printSystems.end(), static_cast<size_t>(free), CBriotabDoc::PrintSlot{});
      doc.sectionPageCounts.emplace_back(perPage,
                                         static_cast<int32_t>(std::min<size_t>(PrintedPageCount(*section), INT32_MAX)));
      doc.pageTable.push_back(pagesSoFar);
      pagesSoFar += BuildSectionPrintPages(*section, sequence, page);
    }
  } else {
    // The sections run on: each page holds the systems that fit it, the document's systems
    // per page at the most.
    const int32_t most = static_cast<int32_t>(std::max<uint32_t>(page.systemsPerPage, 1));
    const RunOnLayout layout =
        LayOutRunOn(run.sections, run.height, run.gap, most, std::max(page.blanksBetweenSections, 0));
    for (const RunOnLayout::Slot& slot : layout.slots) doc.printSystems.push_back({slot.section, slot.system});
    doc.printPageStarts = layout.pageStarts;
    for (size_t k = 0; k < doc.sections.size() && k < layout.firstPages.size(); ++k) {
      CSystemArray* section = doc.sections.at(k);
      if (section == nullptr) continue;
      PlacesOf(*section).firstPrintPage = layout.firstPages[k];
      PlacesOf(*section).firstPrintSlot = layout.firstSlots[k];
      doc.pageTable.push_back(layout.firstPages[k]);
    }
    const int32_t pages = static_cast<int32_t>(std::min<size_t>(layout.PageCount(), INT32_MAX));
    sequence.AddPages(PageSequencing::kMusicPage, 0, pages, most);
    sequence.MapContentsPages(doc.pageTable);
  }
  // The contents now know the page of every section.
  CTitlePage& titlePage = doc.settings.titlePage;
  if (titlePage.printTitlepage != 0 && titlePage.printContents != 0 && titlePage.useRtf != 0) {
    BuildContentsRtf(titlePage, entries, sequence, page);
  }
  return static_cast<int32_t>(sequence.size());
}

std::vector<PageSlot> PrintedPageSlots(const CBriotabDoc& doc, int32_t pageIndex) {
  const PageSequencing& sequence = doc.settings.pageSettings.pageSequence;
  const size_t at = static_cast<size_t>(std::max(pageIndex, 0)) + static_cast<size_t>(std::max(doc.sequenceOffset, 0));
  if (pageIndex < 0 || at >= sequence.size()) return {};
  const PageSequencing::stPageSequence& entry = sequence.at(at);
  if (entry.kind != PageSequencing::kMusicPage) return {};
  int32_t perPage = 1;
  return MusicPageSlots(doc, entry, perPage);
}

namespace {

// What drawing a page of `doc` on `dc` hands the renderers, for as long as it lives.
class PageDrawing {
 public:
  PageDrawing(const CBriotabDoc& doc, DeviceContext& dc)
      : settings_(Settings(doc, dc, &footnotes_)), context_(dc, settings_, MadePicturesOf(doc)) {
    const CPageDlg& page = doc.settings.pageSettings;
    if (dc.IsPrinting() || LastPlacesOf(page).pageRect.IsEmpty()) PlacesOf(page).pageRect = PaperRect(page, dc);
  }

 private:
  static PageDrawSettings Settings(const CBriotabDoc& doc, const DeviceContext& dc, PageFootnotes* footnotes) {
    const CPageDlg& page = doc.settings.pageSettings;
    PageDrawSettings settings = DrawSettingsOf(page, dc.IsPrinting() ? 100 : ScreenZoom(page), !dc.IsPrinting());
    settings.resolveImagePath = ResolverOf(doc);
    settings.footnotes = footnotes;
    if (!dc.IsPrinting()) {
      try {
        if (CInstrument* line = doc.GetActiveInstrument()) settings.caretStave = line->GetCurrentStave();
      } catch (const std::out_of_range&) {
        // No active line: no caret.
      }
    }
    return settings;
  }

  // The footnotes of the page drawn (before settings_, which points to them).
  PageFootnotes footnotes_;
  PageDrawSettings settings_;
  DrawContext context_;
};

// Measures the active section's systems as they are printed, on a device of its own (the page
// drawn leaves no trace of the measuring), until page `pageIndex` is known or `budget` systems
// were measured: the window's pages are the print's at every zoom, not cut again by what the
// screen's pixels round.
void FitActiveSection(CBriotabDoc& doc, int32_t pageIndex, size_t budget, PageFitMemory* memory) {
  const CSystemArray& section = *doc.GetActiveSection();
  // The measuring's places are the paper's: they go into a layout of their own, so that the
  // window's staves keep where its last paint put them. The clefs recorded on the way, which
  // do not depend on the device, come back.
  std::map<size_t, std::vector<std::pair<int32_t, int32_t>>>& checkpoints = PlacesOf(section).clefCheckpoints;
  DrawnLayout paper;
  const LayoutBinding bound(paper);
  PlacesOf(section).clefCheckpoints = checkpoints;
  PrintMeasuring measure(doc);
  FitSystemsThroughPage(*doc.GetActiveSection(), measure.Device(), doc.settings.pageSettings, measure.Printable(),
                        static_cast<size_t>(std::max(pageIndex, 0)), budget, memory);
  checkpoints = std::move(PlacesOf(section).clefCheckpoints);
}

}  // namespace

bool ContinuePageLayout(CBriotabDoc& doc, DeviceContext& dc, size_t budget, size_t throughPage, PageFitMemory* memory) {
  if (doc.sections.empty() || dc.IsPrinting()) return true;
  const PageDrawing drawing(doc, dc);
  try {
    if (PagesLaidOut(*doc.GetActiveSection())) return true;
    FitActiveSection(doc, static_cast<int32_t>(std::min<size_t>(throughPage, INT32_MAX)), budget, memory);
    return PagesLaidOut(*doc.GetActiveSection());
  } catch (const std::exception&) {
    return true;
  }
}

std::vector<SlotPlace> MeasureScreenPage(const CBriotabDoc& doc, DeviceContext& dc, int32_t pageIndex) {
  if (doc.sections.empty() || dc.IsPrinting()) return {};
  const PageDrawing drawing(doc, dc);
  try {
    const CSystemArray& section = *doc.GetActiveSection();
    if (!PagesLaidOut(section)) return {};
    const size_t at = static_cast<size_t>(std::max(pageIndex, 0));
    return MeasureSystems(section, dc, doc.settings.pageSettings, pageIndex, section.FirstSystemOfPage(at),
                          SlotsOfPage(section, at), pageIndex == 0);
  } catch (const std::exception&) {
    return {};
  }
}

bool LayOutPage(CBriotabDoc& doc, DeviceContext& dc, int32_t pageIndex, PageFitMemory* memory) {
  PicturesOf(doc);
  if (doc.sections.empty()) return true;
  // The bar numbers edits left owed, up to the systems of the next page: what a page draws.
  if (dc.IsPrinting() && doc.settings.pageSettings.printAllSections != 0) {
    for (const auto& section : doc.sections.items()) {
      if (section != nullptr) section->NumberOwedBars();
    }
    return true;
  }
  CSystemArray& active = *doc.GetActiveSection();
  active.NumberOwedBars(active.FirstSystemOfPage(static_cast<size_t>(std::max(pageIndex, 0)) + 2));
  try {
    if (PagesLaidOut(*doc.GetActiveSection())) return true;
    // The systems up to the page are measured first; those after it may wait.
    const PageDrawing drawing(doc, dc);
    FitActiveSection(doc, pageIndex, SIZE_MAX, memory);
    return true;
  } catch (const std::exception&) {
    Prompts().ShowMessage(kPrintingError, MessageKind::kError);
    return false;
  }
}

void DrawLaidOutPage(const CBriotabDoc& doc, DeviceContext& dc, int32_t pageIndex) {
  const CPageDlg& page = doc.settings.pageSettings;
  const bool printing = dc.IsPrinting();
  const PageDrawing drawing(doc, dc);
  const InkSourceScope ink(dc, InkSource::kPageText);
  try {
    if (!printing || page.printAllSections == 0) {
      const CSystemArray& section = *doc.GetActiveSection();
      const size_t at = static_cast<size_t>(std::max(pageIndex, 0));
      DrawSystems(section, dc, page, pageIndex, section.FirstSystemOfPage(at), SlotsOfPage(section, at), pageIndex == 0);
      DrawPageNumber(page, dc, pageIndex + 1);
      DrawPageText(page, dc, LastPlacesOf(section).pageRect);
      return;
    }
    DrawSequencePage(doc, dc, pageIndex);
  } catch (const std::exception&) {
    Prompts().ShowMessage(kPrintingError, MessageKind::kError);
  }
}

void DrawPage(CBriotabDoc& doc, DeviceContext& dc, int32_t pageIndex, PageFitMemory* memory) {
  if (LayOutPage(doc, dc, pageIndex, memory)) DrawLaidOutPage(doc, dc, pageIndex);
}

Rect DrawTitlePageView(const CBriotabDoc& doc, DeviceContext& dc) {
  const CPageDlg& page = doc.settings.pageSettings;
  const bool printing = dc.IsPrinting();
  PageDrawSettings settings = DrawSettingsOf(page, printing ? 100 : ScreenZoom(page), !printing);
  settings.resolveImagePath = ResolverOf(doc);
  const DrawContext context(dc, settings, MadePicturesOf(doc));
  PlacesOf(page).pageRect = PaperRect(page, dc);
  return DrawTitlePage(doc.settings, dc);
}

void FitImportedSection(CBriotabDoc& doc, CSystemArray& section) {
  PrintMeasuring measure(doc);
  CPageDlg& page = doc.settings.pageSettings;
  FillAndFit(section, measure.Device(), page, measure.Printable());
}

void FitImportedSections(CBriotabDoc& doc, const std::vector<const CSystemArray*>& existing) {
  PrintMeasuring measure(doc);
  CPageDlg& page = doc.settings.pageSettings;
  for (const auto& section : doc.sections.items()) {
    if (section == nullptr || std::find(existing.begin(), existing.end(), section.get()) != existing.end()) continue;
    FillAndFit(*section, measure.Device(), page, measure.Printable());
  }
}

std::vector<const CSystemArray*> SectionsOf(const CBriotabDoc& doc) {
  std::vector<const CSystemArray*> sections;
  for (const auto& section : doc.sections.items()) sections.push_back(section.get());
  return sections;
}

void RecomputeSystemsPerPage(CBriotabDoc& doc, DeviceContext& dc) {
  CPageDlg& page = doc.settings.pageSettings;
  const Rect saved = LastPlacesOf(page).pageRect;
  PlacesOf(page).pageRect = PaperRect(page, dc);
  const Rect printable = ComputePageFrame(page, dc, 0);
  PlacesOf(page).pageRect = saved;
  ComputeSystemsPerPage(*doc.GetActiveSection(), dc, page, printable);
}

}  // namespace vornel
