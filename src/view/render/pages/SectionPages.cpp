#include "view/render/pages/SectionPages.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "document/CPageDlg.h"
#include "document/PageSequencing.h"
#include "document/PageZoom.h"
#include "layout/richtext/RtfPages.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/Scaling.h"
#include "platform/draw/MulDiv.h"
#include "platform/draw/RecordingDevice.h"
#include "platform/draw/ScaledDevice.h"
#include "view/draw/DrawContext.h"
#include "view/draw/FontDrawing.h"
#include "view/draw/StaveInkTops.h"
#include "view/render/layout/DrawnLayout.h"
#include "view/render/pages/ClefRecords.h"
#include "view/render/pages/PageFitting.h"
#include "view/render/pages/PageFrame.h"
#include "view/render/pages/PageRoom.h"
#include "view/render/pages/SectionHeadings.h"
#include "view/render/pages/SystemDrawing.h"
#include "view/render/pages/SystemMeasuring.h"

namespace vornel {

namespace {

void DrawFootnotes(DeviceContext& dc, const CPageDlg& page, const Rect& printable) {
  const PageDrawSettings* settings = PageSettingsOf(dc);
  if (settings == nullptr || settings->footnotes == nullptr || settings->footnotes->text.empty()) return;
  const std::string& text = settings->footnotes->text;
  const InkSourceScope ink(dc, InkSource::kPageText);
  dfLogFont font = page.DocumentFont(kFontFootnotes);
  const COLORREF colour = dc.SetTextColor(font.color);
  const FontSpec previous = CreateScaledFont(font, static_cast<float>(DrawZoom(page, dc)), dc);
  Rect box{printable.left, 0, printable.right, 0};
  dc.DrawText(text, box, DT_CALCRECT | DT_NOPREFIX);
  const int32_t height = box.Height();
  box = {printable.left, Sum(printable.bottom, -int64_t{height}), printable.right, printable.bottom};
  dc.DrawText(text, box, DT_NOPREFIX | DT_NOCLIP);
  dc.SelectFont(previous);
  dc.SetTextColor(colour);
}

// A system whose ink reaches further than the page holds, its headings' band and end text
// included, keeps its music near the top of the page at its normal size: the texts at offsets
// of their own stand where they fall, and the band (a third of the page at the most) and the
// end text take what room the music leaves.
void GiveWayToTheMusic(SystemReach& reach, int32_t& band, int32_t& after, int64_t height) {
  if (int64_t{band} + reach.Total() + after <= height) return;
  reach.above = reach.musicAbove;
  reach.below = reach.musicBelow;
  int64_t spare = std::max<int64_t>(height - reach.Total(), 0);
  band = static_cast<int32_t>(std::min<int64_t>({band, spare, height / 3}));
  spare -= band;
  after = static_cast<int32_t>(std::min<int64_t>(after, spare));
}

// What each slot takes: the band of its section's headings, the ink over its staves, the
// system, the ink under its staves and the end text after a section's last system.
struct Placed {
  const CStaveArray* system = nullptr;
  uint32_t placement = 0;
  bool headings = false;
  bool last = false;
  bool musicEnd = false;  // the section's music ends in it: blank systems may follow
  int32_t band = 0;
  int32_t dpi = 0;  // the resolution a system too tall for the page is drawn at
  SystemReach reach;
  StaveInkTops staves;  // where its staves begin their ink, as its measuring found
  int32_t after = 0;
  int64_t Room(int64_t gap) const { return int64_t{band} + RoomOnPage(reach, gap, after != 0) + after; }
};

// Measures what each slot takes (a system measured before with the same content and context
// is recalled, not measured again), and leaves the definitions holding the clefs the first
// system starts with.
std::vector<Placed> MeasureSlots(DeviceContext& dc, const CPageDlg& page, const Rect& printable,
                                 const std::vector<PageSlot>& slots, int32_t full, int32_t minimumGap,
                                 int64_t& content, int32_t& systems) {
  const int32_t count = static_cast<int32_t>(slots.size());
  std::vector<Placed> placed(slots.size());
  // The clefs each system starts with follow from the one measured before it in the same
  // section; they are replayed from the section's start only where that chain breaks. The
  // first system's are put back for drawing.
  std::vector<std::pair<const CSystemArray*, ReachContext>> contexts;
  RecordedClefState clefs;
  const CSystemArray* chained = nullptr;
  size_t next = 0;
  const CSystemArray* firstSection = nullptr;
  size_t firstSystem = 0;
  RecordedClefState firstClefs;
  for (int32_t position = 0; position < count; ++position) {
    const PageSlot& slot = slots[static_cast<size_t>(position)];
    Placed& p = placed[static_cast<size_t>(position)];
    p.system = slot.section != nullptr && slot.system < slot.section->systems.size()
                   ? slot.section->systems.at(slot.system)
                   : nullptr;
    if (p.system == nullptr) continue;
    const CSystemArray& section = *slot.section;
    p.headings = slot.headings && slot.system == 0;
    p.last = slot.system + 1 == section.systems.size();
    p.musicEnd = slot.system + 1 == PrintedSystemCount(section);
    p.placement = stave_position::OnPage(position, full);
    if (chained != &section || next != slot.system) {
      SyncRecordedClefs(section, slot.system, dc, page, printable);
      clefs = ReadRecordedClefs(section);
      if (firstSection == nullptr) {
        firstSection = &section;
        firstSystem = slot.system;
        firstClefs = clefs;
      }
    }
    auto context = std::find_if(contexts.begin(), contexts.end(), [&](const auto& c) { return c.first == &section; });
    if (context == contexts.end()) {
      contexts.emplace_back(&section, ReachContextOf(section, page, dc, printable));
      context = std::prev(contexts.end());
    }
    dc.SetInkGroup(position + 1);
    // The clef changes of a hidden system are not replayed for the systems after it.
    const RecordedClefState before = p.system->hidden != 0 ? clefs : RecordedClefState{};
    MeasuredReach measured = RecalledReach(section, slot.system, dc, page, p.placement, printable, context->second, clefs);
    if (p.system->hidden != 0) clefs = before;
    chained = &section;
    next = slot.system + 1;
    p.band = p.headings ? HeadingBand(section, dc, page) : 0;
    p.after = p.last ? EndTextBand(section, dc, page) : 0;
    // The headings and the end text count as far as a third of the page each: placed further
    // from the music they give way rather than make it smaller.
    const int64_t texts = std::min<int64_t>(p.band, printable.Height() / 3) + std::min<int64_t>(p.after, printable.Height() / 3);
    p.dpi = ReducedResolution(section, slot.system, dc, page, p.placement, printable, printable.Height() - texts,
                              measured);
    p.reach = measured.reach;
    p.staves = std::move(measured.staves);
    GiveWayToTheMusic(p.reach, p.band, p.after, printable.Height());
    content += p.Room(minimumGap);
    ++systems;
  }
  if (firstSection != nullptr && WriteRecordedClefs(*firstSection, firstClefs)) {
    PlacesOf(*firstSection).clefsRecordedThrough = firstSystem;
  }
  return placed;
}

// Where the systems of a page stand, from what its slots take (MeasureSlots) on a printable
// rectangle `height` tall: the top of each slot's system's area below the rectangle's top (0 for
// a blank slot).
std::vector<int64_t> PlaceSlots(const std::vector<Placed>& placed, const std::vector<PageSlot>& slots,
                                const CPageDlg& page, int64_t height, int32_t full, int64_t minimumGap,
                                int64_t content, int32_t systems) {
  const int32_t count = static_cast<int32_t>(slots.size());
  // An empty slot keeps the room of the staves before it, without their headings or end text
  // (200 before any), as the run laid it out, unless the page lacks it (below); spreading counts
  // the slots a full page would hold.
  // A system right after another shares room with it, as the pages were fitted.
  int64_t room = 200;
  std::vector<int64_t> rooms(placed.size(), 0);  // what each slot takes
  std::vector<int64_t> shared(placed.size(), 0);
  std::vector<int64_t> blanks(placed.size(), 0);  // the room of each empty slot
  for (size_t i = 0; i < placed.size(); ++i) {
    const Placed& p = placed[i];
    if (p.system != nullptr) room = RoomOnPage(p.reach, minimumGap, false);
    if (p.system == nullptr) blanks[i] = room;
    rooms[i] = p.system != nullptr ? p.Room(minimumGap) : room;
    // Only the next system of the same section, as the pages were fitted: none across a
    // section's end text or under a piece's headings.
    const bool follows = i > 0 && slots[i].section == slots[i - 1].section && slots[i].system == slots[i - 1].system + 1;
    if (follows && p.system != nullptr && placed[i - 1].system != nullptr && placed[i - 1].after == 0 && p.band == 0) {
      shared[i] = SharedRoom(placed[i - 1].reach, p.reach, minimumGap);
    }
  }
  // The slots `gap` apart, on the page as it is drawn.
  const auto filledAt = [&](int64_t gap) {
    PageRoom filled(height, gap);
    for (size_t i = 0; i < placed.size(); ++i) filled.Add(rooms[i], shared[i]);
    return filled;
  };
  // A full page's slots at their least distance, those it lacks as tall as the average of its own.
  const int64_t average = systems > 0 ? content / systems : 200;
  PageRoom fullPage = filledAt(minimumGap);
  for (int32_t i = count; i < full; ++i) fullPage.Add(average);
  int64_t gap = minimumGap;
  // Only a page that is nearly full is spread to its foot: one that could take another system,
  // or whose gaps would each grow by more than a third of a system, keeps them at the top at
  // their normal distance, unless its systems fill three quarters of it. Another system is one
  // as tall as the music of those on the page, without the headings' band over the first or the
  // end text under the last.
  const int64_t free = fullPage.Left();
  int64_t music = 0;
  for (const Placed& p : placed) {
    if (p.system != nullptr) music += RoomOnPage(p.reach, minimumGap, false);
  }
  const int64_t another = systems > 0 ? music / systems : 200;
  const bool nearlyFull = (free < another + minimumGap && 3 * free <= int64_t{full - 1} * another) ||
                          4 * (height - free) >= 3 * height;
  // A page whose pieces blank slots part is not spread: the blanks took the room it left, and
  // spreading would give it again to the gaps beside them and between the systems of a piece.
  const bool parted = std::any_of(placed.begin(), placed.begin() + count, [](const Placed& p) { return p.system == nullptr; });
  if (page.SpreadSystems() && full > 1 && nearlyFull && !parted) gap = std::max(gap, fullPage.SpreadGap());
  // Empty slots that would take the systems after them past the page's foot shrink first, as
  // far as to nothing: a blank never costs the music its room.
  PageRoom filled = filledAt(gap);
  const int64_t over = -filled.Left();
  const int64_t blankRoom = std::accumulate(blanks.begin(), blanks.end(), int64_t{0});
  if (over > 0 && blankRoom > 0) {
    const int64_t cut = std::min(over, blankRoom);
    int64_t left = cut;
    for (size_t i = 0; i < blanks.size(); ++i) {
      const int64_t share = i + 1 == blanks.size() ? left : cut * blanks[i] / blankRoom;
      const int64_t taken = std::min(share, blanks[i]);
      blanks[i] -= taken;
      left -= taken;
    }
    filled.Release(cut - left);
  }
  // Systems that would pass the page's foot at their least distance, and fit it closer, stand
  // closer: the foot and the footer under it are never theirs. (Systems that fit no page
  // together keep their distance: the page fitting never puts them on one.)
  if (count > 1 && filled.Content() <= height && filled.Left() < 0) gap = filled.SpreadGap();

  std::vector<int64_t> tops(placed.size(), 0);
  int64_t y = 0;
  for (size_t i = 0; i < placed.size(); ++i) {
    const Placed& p = placed[i];
    if (p.system == nullptr) {
      y += blanks[i] + gap;
      continue;
    }
    y += int64_t{p.band} + p.reach.above - shared[i];
    tops[i] = y;
    // The space below the staves that the ink leaves empty counts toward the gap.
    const int64_t spareInGap = int64_t{p.band} + p.reach.Total() + p.after - p.Room(minimumGap);
    y += int64_t{p.reach.height} + p.reach.below + p.after + gap - spareInGap;
  }
  return tops;
}

// A device at the layout's resolution that prints, with the drawing context of `like` (its
// settings as printed, its pictures) and footnotes of its own; while it lives, drawing writes the
// active layout's own layout at that resolution (so the places a window finds its columns and
// systems by stay those of its own device), where the page's paper is that of `like` at the
// layout's resolution.
class LayoutDevice {
 public:
  LayoutDevice(DeviceContext& like, const CPageDlg& page)
      : paper_(PlacesOf(page)),
        binding_(ActiveLayout().AtLayoutResolution()),
        device_(kPageLayoutDpi, true, like.GetTextEngine()) {
    device_.SetRecording(false);
    if (const DrawContext* outer = DrawContextOf(like)) {
      settings_ = outer->Settings();
      pictures_ = outer->Pictures();
    }
    // As printed: the screen's colours, marks, event frames and the caret's column are not the
    // page's.
    settings_.zoom = 100;
    settings_.colourOn = false;
    settings_.greyInactive = false;
    settings_.showMarkers = false;
    settings_.showMetaEventFrames = false;
    settings_.caretStave = nullptr;
    if (settings_.footnotes != nullptr) footnotes_ = *settings_.footnotes;
    settings_.footnotes = &footnotes_;
    context_.emplace(device_, settings_, pictures_);
    const int32_t zoom = DrawZoom(page, like);
    const auto scaled = [zoom](int32_t length, int32_t dpi) {
      const int64_t from = int64_t{std::max(dpi, 1)} * zoom;
      return static_cast<int32_t>((int64_t{length} * kPageLayoutDpi * 100 + from / 2) / from);
    };
    const Rect& paper = paper_.pageRect;
    const int32_t x = like.LogPixelsX();
    const int32_t y = like.LogPixelsY();
    PagePlaces& laidOut = PlacesOf(page);
    laidOut = paper_;
    laidOut.pageRect = {scaled(paper.left, x), scaled(paper.top, y), scaled(paper.right, x), scaled(paper.bottom, y)};
  }
  ~LayoutDevice() { context_.reset(); }
  LayoutDevice(const LayoutDevice&) = delete;
  LayoutDevice& operator=(const LayoutDevice&) = delete;
  DeviceContext& Device() { return device_; }

 private:
  PagePlaces paper_;  // the page's places on `like`
  LayoutBinding binding_;
  RecordingDevice device_;
  PageDrawSettings settings_;
  PageFootnotes footnotes_;
  PictureCache* pictures_ = nullptr;
  std::optional<DrawContext> context_;
};

// Page `pageIndex` laid out at the layout's resolution, on the printable rectangle of its frame
// there: where PlaceSlots puts each slot's system.
std::vector<int64_t> LayOutPageSlots(DeviceContext& like, const CPageDlg& page, int32_t pageIndex,
                                     const std::vector<PageSlot>& slots, int32_t full) {
  LayoutDevice layout(like, page);
  DeviceContext& dc = layout.Device();
  const Rect printable = ComputePageFrame(page, dc, pageIndex);
  const int32_t minimumGap = GapBetweenSystems(dc, page);
  int64_t content = 0;
  int32_t systems = 0;
  const std::vector<Placed> placed = MeasureSlots(dc, page, printable, slots, full, minimumGap, content, systems);
  return PlaceSlots(placed, slots, page, printable.Height(), full, minimumGap, content, systems);
}

}  // namespace

std::vector<SlotPlace> MeasurePageSlots(DeviceContext& dc, const CPageDlg& page, int32_t pageIndex,
                                        const std::vector<PageSlot>& slots, int32_t slotsPerPage) {
  const int32_t full = std::max(slotsPerPage, static_cast<int32_t>(slots.size()));
  const std::vector<int64_t> tops = LayOutPageSlots(dc, page, pageIndex, slots, full);
  const Rect printable = ComputePageFrame(page, dc, pageIndex);
  int64_t content = 0;
  int32_t systems = 0;
  std::vector<SlotPlace> places;
  const std::vector<Placed> placed =
      MeasureSlots(dc, page, printable, slots, full, GapBetweenSystems(dc, page), content, systems);
  for (size_t i = 0; i < placed.size(); ++i) {
    const Placed& p = placed[i];
    places.push_back({p.reach, p.band, p.after, p.dpi, tops[i]});
  }
  return places;
}

int DrawPageSlots(DeviceContext& dc, const CPageDlg& page, int32_t pageIndex, const std::vector<PageSlot>& slots,
                  int32_t slotsPerPage) {
  // The page's footnotes start again.
  if (const PageDrawSettings* settings = PageSettingsOf(dc); settings != nullptr && settings->footnotes != nullptr) {
    *settings->footnotes = {};
  }
  const int32_t count = static_cast<int32_t>(slots.size());
  // A page at a section's or the run's end is spread and placed as a full one.
  const int32_t full = std::max(slotsPerPage, count);
  // The page is laid out once, at one resolution, and drawn in proportion at the device's: what
  // a device's pixels round differently moves no system, spreads no page and breaks none.
  const std::vector<int64_t> tops = LayOutPageSlots(dc, page, pageIndex, slots, full);
  const int64_t resolution = int64_t{dc.LogPixelsY()} * DrawZoom(page, dc);
  const auto onDevice = [resolution](int64_t length) {
    return (length * resolution + int64_t{kPageLayoutDpi} * 50) / (int64_t{kPageLayoutDpi} * 100);
  };
  const Rect printable = DrawPageFrame(page, dc, pageIndex);
  int64_t content = 0;
  int32_t systems = 0;
  // Measured on the device too: where its staves begin their ink, the clefs they start with and
  // what its headings and end text take there.
  const std::vector<Placed> placed =
      MeasureSlots(dc, page, printable, slots, full, GapBetweenSystems(dc, page), content, systems);
  int drawn = 0;
  for (int32_t position = 0; position < count; ++position) {
    const PageSlot& slot = slots[static_cast<size_t>(position)];
    const Placed& p = placed[static_cast<size_t>(position)];
    if (p.system == nullptr) continue;
    const CSystemArray& section = *slot.section;
    const CStaveArray& system = *p.system;
    const int64_t y = int64_t{printable.top} + onDevice(tops[static_cast<size_t>(position)]);
    SyncRecordedClefs(section, slot.system, dc, page, printable);
    PrepareSystemVoices(system, section);
    dc.SetInkGroup(position + 1);
    std::optional<ScaledDevice> reduced;
    if (p.dpi != 0) reduced.emplace(dc, p.dpi);
    if (!dc.IsPrinting()) PlacesOf(system).reducedDpiY = p.dpi;
    StaveInkTops staves = p.staves;
    DrawSystem(system, reduced ? *reduced : dc, page, p.placement, printable.left, ScaleTruncated(y, 1, 1),
               printable.right, printable.bottom, p.musicEnd, &staves);
    reduced.reset();
    PlacesOf(section).clefsRecordedThrough = slot.system + 1;
    ++drawn;
    const int32_t systemBottom = SystemAreaOf(system).bottom;
    if (p.headings) DrawSectionHeadings(section, dc, page, p.reach.above);
    if (p.last) DrawEndText(section, system, dc, page, p.reach.below);
    Rect sectionPage = printable;
    sectionPage.bottom = systemBottom;
    PlacesOf(section).pageRect = sectionPage;
  }
  dc.SetInkGroup(0);
  DrawFootnotes(dc, page, printable);
  return drawn;
}

namespace {

// The slots of a page of `count` systems from `first`; on the screen the active stave is
// marked as such.
std::vector<PageSlot> SystemSlots(const CSystemArray& section, const DeviceContext& dc, size_t first, size_t count,
                                  bool headings) {
  if (!dc.IsPrinting()) {
    try {
      PlacesOf(*section.ActiveLine()->GetCurrentStave()).active = true;
    } catch (const std::out_of_range&) {
      // No active stave to mark.
    }
  }
  std::vector<PageSlot> slots;
  for (size_t s = first; s < section.systems.size() && s - first < count; ++s) {
    slots.push_back({&section, s, headings && s == 0});
  }
  return slots;
}

}  // namespace

int DrawSystems(const CSystemArray& section, DeviceContext& dc, const CPageDlg& page, int32_t pageIndex, size_t first,
                size_t count, bool headings) {
  if (first >= section.systems.size()) return 0;
  return DrawPageSlots(dc, page, pageIndex, SystemSlots(section, dc, first, count, headings),
                       static_cast<int32_t>(std::min<size_t>(count, INT32_MAX)));
}

std::vector<SlotPlace> MeasureSystems(const CSystemArray& section, DeviceContext& dc, const CPageDlg& page, int32_t pageIndex,
                                      size_t first, size_t count, bool headings) {
  if (first >= section.systems.size()) return {};
  return MeasurePageSlots(dc, page, pageIndex, SystemSlots(section, dc, first, count, headings),
                          static_cast<int32_t>(std::min<size_t>(count, INT32_MAX)));
}

void PlaceSectionHeadings(CSystemArray& section, DeviceContext& dc, CPageDlg& page, const std::array<int, 3>& modes) {
  // Laid out on the paper of `dc`; the paper the active layout shows stays as it was.
  const Rect shown = LastPlacesOf(page).pageRect;
  PlacesOf(page).pageRect = PaperRect(page, dc);
  const int drawn = DrawSystems(section, dc, page, 0, 0, 1, false);
  PlacesOf(page).pageRect = shown;
  if (drawn == 0) return;
  PlaceHeadingsAcross(section, dc, page, modes);
}

CStaveArray* HitTestSystem(CSystemArray& section, size_t first, size_t count, Point point, const DrawnLayout& layout) {
  if (!layout.LastPlaces(section).pageRect.Contains(point)) return nullptr;
  for (size_t s = first; s - first < count; ++s) {
    if (s >= section.systems.size()) return nullptr;
    CStaveArray* system = section.systems.at(s);
    if (system == nullptr || system->hidden != 0) continue;
    if (system->HitTestLine(point.x, point.y, layout, &layout) != 0) {
      section.activeSystem = static_cast<int32_t>(s);
      return system;
    }
  }
  return nullptr;
}

std::string SectionPrefaceText(const CSystemArray& section) {
  if (!section.rtfComments.text.empty()) return section.rtfComments.text;
  const std::string& comments = section.Comments().text;
  if (comments.empty()) return {};
  CRTFPreface plain;
  plain.TextToRtf(section.Title().text, comments);
  return plain.text;
}

size_t PrintedSystemCount(const CSystemArray& section) {
  const auto blank = [&](size_t s) { return section.systems.at(s) == nullptr || section.systems.at(s)->IsBlank(); };
  size_t count = section.systems.size();
  while (count > 0 && blank(count - 1)) --count;
  // A section of empty staves only prints them all: blank tablature paper to write on.
  return count == 0 ? section.systems.size() : count;
}

size_t PrintedPageCount(const CSystemArray& section) {
  const size_t count = PrintedSystemCount(section);
  if (count == 0) return section.PageCount();
  return std::min(section.PageCount(), section.PageOfSystem(count - 1) + 1);
}

int32_t BuildSectionPrintPages(CSystemArray& section, PageSequencing& sequence, CPageDlg& page) {
  const size_t before = sequence.size();
  const int32_t index = section.index;
  if (page.printComments != 0 && page.commentsAtEnd == 0) {
    CRTFPreface preface;
    preface.text = SectionPrefaceText(section);
    const int32_t pages = CountPages(preface, RtfPage::FromPageSettings(page));
    sequence.AddPages(PageSequencing::kSectionPreface, index, pages, 1);
  }
  // Each music page carries its first system and counts the systems of its page.
  for (size_t p = 0; p < PrintedPageCount(section); ++p) {
    const int32_t slots = static_cast<int32_t>(std::min<size_t>(SlotsOfPage(section, p), INT32_MAX));
    sequence.AddPages(PageSequencing::kMusicPage, index, 1, slots, 1,
                      static_cast<int32_t>(std::min<size_t>(section.FirstSystemOfPage(p), INT32_MAX)));
  }
  if (page.printEndTextPages != 0 && !section.EndText().text.empty()) {
    sequence.AddEntry(PageSequencing::kEndTextPage, index, 0);
  }
  if ((section.flags & CSystemArray::kBlankPageAfter) != 0) sequence.AddEntry(PageSequencing::kBlankPage, index, 0);
  return static_cast<int32_t>(sequence.size() - before);
}

}  // namespace vornel
