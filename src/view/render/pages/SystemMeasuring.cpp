#include "view/render/pages/SystemMeasuring.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "document/CPageDlg.h"
#include "document/PageZoom.h"
#include "platform/BuildBudget.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/Scaling.h"
#include "platform/draw/Ink.h"
#include "platform/draw/MulDiv.h"
#include "platform/draw/ScaledDevice.h"
#include "view/draw/MeasuringDrawing.h"
#include "view/draw/StaveInkTops.h"
#include "view/render/layout/DrawnLayout.h"
#include "view/render/pages/ClefRecords.h"
#include "view/render/pages/SectionHeadings.h"
#include "view/render/pages/SystemDrawing.h"

namespace vornel {

namespace {

// The least room between the ink of one system and the ink of the next.
constexpr int32_t kSystemGapTenths = 40;

std::atomic<size_t> systemsMeasured{0};

// The clef changes the definitions' staves recorded, kept while a system is measured and put
// back after, so that the system is then drawn with the clefs it starts with.
class RecordedClefs {
 public:
  explicit RecordedClefs(const CSystemArray& section) : section_(section), saved_(ReadRecordedClefs(section)) {}
  ~RecordedClefs() { WriteRecordedClefs(section_, saved_); }
  RecordedClefs(const RecordedClefs&) = delete;
  RecordedClefs& operator=(const RecordedClefs&) = delete;

 private:
  const CSystemArray& section_;
  RecordedClefState saved_;
};

// The extent of the ink of a system's music, every item passed on to `next`: what stands at
// offsets of its own (the system's caption, rich text and picture, the texts of meta-events)
// is left out.
class MusicInkExtent : public InkObserver {
 public:
  explicit MusicInkExtent(InkObserver* next) : next_(next) {}
  void OnInk(const InkItem& item) override {
    if (item.source != InkSource::kSystemText && item.source != InkSource::kMetaText) music_.OnInk(item);
    if (next_ != nullptr) next_->OnInk(item);
  }
  void OnErase(const InkItem& item) override {
    if (next_ != nullptr) next_->OnErase(item);
  }
  const InkExtent& Music() const { return music_; }

 private:
  InkObserver* next_;
  InkExtent music_;
};

// Draws a system on `measuring` and gives what it covers; `staves` takes where its staves and
// lines begin their ink.
SystemReach MeasureOn(DeviceContext& measuring, const CStaveArray& system, const CPageDlg& page, uint32_t placement,
                      const Rect& printable, StaveInkTops& staves) {
  // Measuring draws the system where it may never stand: the layout keeps the place and the
  // name width the system was last drawn with.
  const SystemPlaces placed = PlacesOf(system);
  InkExtent ink;
  MusicInkExtent music(&ink);
  InkObserver* previous = measuring.SetInkObserver(&music);
  DrawSystem(system, measuring, page, placement, printable.left, printable.top, printable.right, printable.bottom,
             false, &staves);
  measuring.SetInkObserver(previous);
  SystemReach reach;
  const Rect area = SystemAreaOf(system);
  reach.height = area.Height();
  const auto above = [&](const InkExtent& e) {
    return e.Empty() ? 0 : std::max<int32_t>(0, area.top - static_cast<int32_t>(std::floor(e.Top())));
  };
  const auto below = [&](const InkExtent& e) {
    return e.Empty() ? 0 : std::max<int32_t>(0, static_cast<int32_t>(std::ceil(e.Bottom())) - area.bottom);
  };
  reach.above = above(ink);
  reach.below = below(ink);
  reach.musicAbove = above(music.Music());
  reach.musicBelow = below(music.Music());
  if (!ink.Empty()) reach.spare = std::max<int32_t>(0, area.bottom - static_cast<int32_t>(std::ceil(ink.Bottom())));
  PlacesOf(system) = placed;
  return reach;
}

// Measures the system as MeasureSystem does, on a measuring drawing of its own (whose
// footnotes are not the page's); the measurement takes the clefs the definitions recorded
// through the system and where its staves begin their ink.
MeasuredReach MeasureRecordingClefs(const CSystemArray& section, const CStaveArray& system, DeviceContext& dc,
                                    const CPageDlg& page,
                                    uint32_t placement, const Rect& printable) {
  systemsMeasured.fetch_add(1, std::memory_order_relaxed);
  const RecordedClefs clefs(section);
  MeasuringDrawing measuring(dc, MeasuringDrawing::Kind::kLayout);
  PrepareSystemVoices(system, section);
  MeasuredReach measured;
  measured.reach = MeasureOn(measuring.Device(), system, page, placement, printable, measured.staves);
  measured.clefsAfter = ReadRecordedClefs(section);
  return measured;
}

}  // namespace

size_t SystemsMeasured() { return systemsMeasured.load(std::memory_order_relaxed); }

int32_t GapBetweenSystems(const DeviceContext& dc, const CPageDlg& page) {
  return MulDiv(MulDiv(kSystemGapTenths, dc.LogPixelsY(), 254), DrawZoom(page, dc), 100);
}

MeasuredReach RecalledReach(const CSystemArray& section, size_t s, DeviceContext& dc, const CPageDlg& page, uint32_t placement,
                          const Rect& printable, const ReachContext& context, RecordedClefState& clefs) {
  const CStaveArray& system = *section.systems.at(s);
  if (WriteRecordedClefs(section, clefs)) {
    PlacesOf(section).clefsRecordedThrough = s;
  } else {
    SyncRecordedClefs(section, s, dc, page, printable);
    clefs = ReadRecordedClefs(section);
  }
  // Where on its page a system stands (the high bits of its placement) changes nothing it
  // draws: the measurement fitting the pages made serves the page's drawing.
  const ReachKey key{SystemFingerprint(section, system), placement & ~stave_position::kPageBits, context, clefs};
  if (std::optional<MeasuredReach> kept = FindMeasuredReach(key)) {
    clefs = kept->clefsAfter;
    return std::move(*kept);
  }
  MeasuredReach measured = MeasureRecordingClefs(section, system, dc, page, placement, printable);
  KeepMeasuredReach(key, measured);
  clefs = measured.clefsAfter;
  return measured;
}

int32_t ReducedResolution(const CSystemArray& section, size_t s, DeviceContext& dc, const CPageDlg& page, uint32_t placement,
                          const Rect& printable, int64_t room, MeasuredReach& measured) {
  if (measured.reach.MusicTotal() <= room) return 0;
  // Each resolution tried is measured once: the device's resolution is part of the key the
  // measurements are kept by, so later drawings find them.
  const RecordedClefState before = ReadRecordedClefs(section);
  const auto measureAt = [&](int64_t dpi) {
    ScaledDevice reduced(dc, static_cast<int32_t>(dpi));
    RecordedClefState clefs = before;
    return RecalledReach(section, s, reduced, page, placement, printable,
                         ReachContextOf(section, page, reduced, printable), clefs);
  };
  // Sizes are rounded to whole pixels, so the system does not shrink quite in proportion: the
  // proportional guess is refined by halving between a resolution that fits and one too high.
  int64_t tooHigh = dc.LogPixelsY();
  int64_t fits = std::max(tooHigh / 10, int64_t{1});
  const int64_t guess = tooHigh * std::max<int64_t>(room, 0) / std::max<int64_t>(measured.reach.MusicTotal(), 1);
  int64_t next = std::clamp(guess, fits, tooHigh - 1);
  MeasuredReach best = measureAt(fits);
  for (int attempt = 0; attempt < 8 && tooHigh - fits > 1; ++attempt) {
    MeasuredReach at = measureAt(next);
    if (at.reach.MusicTotal() <= room) {
      fits = next;
      best = std::move(at);
    } else {
      tooHigh = next;
    }
    next = fits + (tooHigh - fits) / 2;
  }
  measured = std::move(best);
  return static_cast<int32_t>(fits);
}

SystemReach MeasureSystem(const CSystemArray& section, size_t s, DeviceContext& dc, const CPageDlg& page, uint32_t placement,
                          const Rect& printable) {
  const CStaveArray* system = s < section.systems.size() ? section.systems.at(s) : nullptr;
  if (system == nullptr) return {};
  return MeasureRecordingClefs(section, *system, dc, page, placement, printable).reach;
}

int64_t RoomOnPage(const SystemReach& reach, int64_t gap, bool endText) {
  return reach.Total() - (endText ? 0 : std::clamp<int64_t>(reach.spare, 0, gap));
}

int64_t SharedRoom(const SystemReach& before, const SystemReach& after, int64_t gap) {
  return std::clamp<int64_t>(int64_t{before.spare} - gap, 0, std::max<int64_t>(after.above, 0));
}

int64_t MeasureSystemRoom(const CSystemArray& section, size_t s, DeviceContext& dc, const CPageDlg& page, const Rect& printable,
                          const ReachContext& context, RecordedClefState& clefs, SystemReach* measured) {
  const int32_t endText = s + 1 == section.systems.size() ? EndTextBand(section, dc, page) : 0;
  int64_t room = endText;
  if (measured != nullptr) *measured = {};
  if (section.systems.at(s) != nullptr) {
    const SystemReach reach = RecalledReach(section, s, dc, page, 0, printable, context, clefs).reach;
    room += RoomOnPage(reach, GapBetweenSystems(dc, page), endText != 0);
    if (measured != nullptr) *measured = reach;
  }
  if (s == 0) room += HeadingBand(section, dc, page);
  return room;
}

std::vector<int64_t> MeasureSystemRooms(const CSystemArray& section, DeviceContext& dc, const CPageDlg& page,
                                        const Rect& printable, std::vector<int64_t>* shared) {
  std::vector<int64_t> rooms;
  if (shared != nullptr) shared->clear();
  const int64_t gap = GapBetweenSystems(dc, page);
  SystemReach before;
  // Drawn one after the other from the first, so that each starts with the clefs the one
  // before it left; the staves then forget them, as before any drawing.
  ForgetClefRecords(section);
  const ReachContext context = ReachContextOf(section, page, dc, printable);
  RecordedClefState clefs = ReadRecordedClefs(section);
  for (size_t s = 0; s < section.systems.size(); ++s) {
    CheckBuildBudget();  // an import's sections are measured under its budget
    // Every so many systems the clefs they start with are kept, for drawings that start there.
    if (s % kClefCheckpointEvery == 0) PlacesOf(section).clefCheckpoints.insert_or_assign(s, clefs);
    SystemReach reach;
    rooms.push_back(MeasureSystemRoom(section, s, dc, page, printable, context, clefs, &reach));
    // The first system has the headings over it; only the last one an end text under it.
    if (shared != nullptr) shared->push_back(s == 0 ? 0 : SharedRoom(before, reach, gap));
    before = reach;
  }
  ResetRecordedClefs(section);
  return rooms;
}

}  // namespace vornel
