/*
 * Implements the layout's lookups and the mapping between chord columns and drawn positions. Each
 * Places/LastPlaces pair goes to the table of its kind by the object's layout key: Places makes
 * the entry, while LastPlaces, Find and the fallbacks only read, so the read side never grows the
 * tables. The column queries use the x positions drawing left for a voice when they still match
 * its length, and the even column grid otherwise. LayoutBinding sets which layout ActiveLayout
 * hands to drawing on the current thread.
 */
#include "view/render/layout/DrawnLayout.h"

#include <algorithm>

#include "document/CPageDlg.h"
#include "model/events/CMetaEvent.h"
#include "model/instrument/CClef.h"
#include "model/instrument/CInstrument.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/text/CTrackText.h"
#include "model/voice/nChordArray.h"

namespace vornel {

namespace {

// Set only by LayoutBinding; while it is null, ActiveLayout returns the thread's own layout.
thread_local DrawnLayout* boundLayout = nullptr;

// Widens [low, high] by 5 on each side when it is narrower than 5.
void Widen(int32_t& low, int32_t& high) {
  // The difference is taken in 64 bits so that a span wider than the int32 range is not misread as
  // narrow; e.g. low 10, high 12 is narrower than 5 and becomes 5..17.
  if (static_cast<int64_t>(high) - low < 5) {
    // The shift goes through uint32_t so that a value near the int32 limits wraps instead of
    // overflowing a signed int.
    low = static_cast<int32_t>(static_cast<uint32_t>(low) - 5u);
    high = static_cast<int32_t>(static_cast<uint32_t>(high) + 5u);
  }
}

// E.g. area left 100, column width 30, column 2 gives 160; computed in 64 bits so that a column
// far past the end stays representable.
int64_t GridX(const StaveFrame& frame, int64_t column) { return int64_t{frame.area.left} + column * frame.columnWidth; }

}  // namespace

StavePlaces& DrawnLayout::Places(const CClef& stave) { return staves_.Make(stave.layoutKey); }

const StavePlaces& DrawnLayout::LastPlaces(const CClef& stave) const { return staves_.Last(stave.layoutKey); }

SystemPlaces& DrawnLayout::Places(const CStaveArray& system) { return systems_.Make(system.layoutKey); }

const SystemPlaces& DrawnLayout::LastPlaces(const CStaveArray& system) const { return systems_.Last(system.layoutKey); }

LinePlaces& DrawnLayout::Places(const CInstrument& line) { return lines_.Make(line.layoutKey); }

const LinePlaces& DrawnLayout::LastPlaces(const CInstrument& line) const { return lines_.Last(line.layoutKey); }

PagePlaces& DrawnLayout::Places(const CPageDlg& page) { return pages_.Make(page.layoutKey); }

const PagePlaces& DrawnLayout::LastPlaces(const CPageDlg& page) const { return pages_.Last(page.layoutKey); }

RecordedClef& DrawnLayout::Recorded(const CClef& definitionStave) { return clefs_.Make(definitionStave.layoutKey); }

RecordedClef DrawnLayout::LastRecorded(const CClef& definitionStave) const {
  return clefs_.Last(definitionStave.layoutKey);
}

SectionPlaces& DrawnLayout::Places(const CSystemArray& section) { return sections_.Make(section.layoutKey); }

const SectionPlaces& DrawnLayout::LastPlaces(const CSystemArray& section) const { return sections_.Last(section.layoutKey); }

Rect DrawnLayout::SystemArea(const CStaveArray& system) const {
  const SystemPlaces* places = systems_.Find(system.layoutKey);
  // Falls back to the stored area both for a system never drawn here and for one whose drawing
  // left no area.
  return places != nullptr && places->area ? *places->area : system.storedArea;
}

void DrawnLayout::PlaceEvent(const CMetaEvent& event, int view, const Rect& covered) {
  // The corners are sorted first, so Widen always sees low <= high; any view other than kNotation
  // is kept as the tablature rectangle.
  EventRect r{std::min(covered.left, covered.right), std::min(covered.top, covered.bottom),
              std::max(covered.left, covered.right), std::max(covered.top, covered.bottom)};
  Widen(r.top, r.bottom);
  Widen(r.left, r.right);
  EventPlaces& places = events_.Make(event.layoutKey);
  (view == EventLocation::kNotation ? places.notation : places.tablature) = r;
}

EventRect DrawnLayout::DrawnRect(const CMetaEvent& event, int view) const {
  if (const EventPlaces* places = events_.Find(event.layoutKey)) {
    const std::optional<EventRect>& drawn = view == EventLocation::kNotation ? places->notation : places->tablature;
    if (drawn.has_value()) return *drawn;
  }
  return event.location.Stored(view);
}

TextPlaces& DrawnLayout::Places(const CTrackText& text) { return texts_.Make(text.layoutKey); }

const TextPlaces* DrawnLayout::FindPlaces(const CTrackText& text) const { return texts_.Find(text.layoutKey); }

Rect DrawnLayout::DrawnRect(const CTrackText& text) const {
  const TextPlaces* places = FindPlaces(text);
  return places != nullptr ? places->drawnRect : text.UndrawnRect();
}

int32_t DrawnLayout::LastZoom(const CTrackText& text) const {
  const TextPlaces* places = FindPlaces(text);
  // 100 is the zoom assumed for a text never drawn on screen.
  return places != nullptr ? places->lastZoom : 100;
}

const std::vector<uint32_t>* DrawnLayout::VoicePlaces(const CClef& stave, int32_t voiceIndex,
                                                      const nChordArray& voice) const {
  const StavePlaces& places = LastPlaces(stave);
  // A non-positive column width is rejected here, so every caller that gets positions back may
  // divide by the width.
  if (places.frame.columnWidth <= 0 || voice.empty() || voiceIndex < 0 ||
      static_cast<size_t>(voiceIndex) >= places.voicePositions.size()) {
    return nullptr;
  }
  const std::vector<uint32_t>& xs = places.voicePositions[static_cast<size_t>(voiceIndex)];
  // One place per element plus the stave's right end; a vector left by a drawing of a different
  // length is ignored, so callers fall back to the grid.
  return xs.size() == voice.size() + 1 ? &xs : nullptr;
}

int64_t DrawnLayout::ColumnShift(const CClef& stave, int32_t voiceIndex, const nChordArray& voice,
                                 int64_t column) const {
  const std::vector<uint32_t>* xs = VoicePlaces(stave, voiceIndex, voice);
  if (xs == nullptr) return 0;
  // Columns outside the voice take the shift of the nearest element; e.g. a 3-element voice asked
  // for column 5 uses element 2.
  const int64_t at = std::clamp<int64_t>(column, 0, static_cast<int64_t>(voice.size()) - 1);
  return int64_t{(*xs)[static_cast<size_t>(at)]} - GridX(FrameOf(stave), at);
}

int64_t DrawnLayout::ColumnX(const CClef& stave, int32_t voiceIndex, const nChordArray& voice, int64_t column) const {
  return GridX(FrameOf(stave), column) + ColumnShift(stave, voiceIndex, voice, column);
}

int64_t DrawnLayout::ColumnAt(const CClef& stave, int32_t voiceIndex, const nChordArray& voice, int64_t x) const {
  const std::vector<uint32_t>* drawn = VoicePlaces(stave, voiceIndex, voice);
  if (drawn == nullptr) return -1;
  const std::vector<uint32_t>& xs = *drawn;
  // VoicePlaces returned positions, so the voice is not empty and `last` cannot wrap.
  const size_t last = voice.size() - 1;
  // A column's letters stand centred on its place: a column takes the points nearer its place
  // than its neighbours', so that a click on either half of a letter is on the letter's column.
  const int64_t width = FrameOf(stave).columnWidth;
  // Left of the first place, half the gap to the second place still belongs to column 0; a
  // one-element voice uses half a column width instead.
  const int64_t firstGap = last > 0 ? int64_t{xs[1]} - int64_t{xs[0]} : width;
  if (x < int64_t{xs[0]} - std::max<int64_t>(firstGap, 0) / 2) return -1;
  size_t column = 0;
  for (size_t i = 1; i <= last; ++i) {
    // Places 100, 140, 200 (the right end 260 is never compared) have midpoints 120 and 170, so x
    // = 125 gives column 1.
    if ((int64_t{xs[i - 1]} + int64_t{xs[i]}) / 2 <= x) column = i;
  }
  if (column < last) return static_cast<int64_t>(column);
  // Past the last element, whole column widths are counted on, starting half a width before its
  // place; e.g. last place 200, width 40, x 250 gives past 70, so column last + 1.
  const int64_t past = x - int64_t{xs[last]} + width / 2;
  return static_cast<int64_t>(last) + std::max<int64_t>(past, 0) / width;
}

DrawnColumns::Run DrawnLayout::ColumnsWithin(const CClef& stave, int32_t voiceIndex, const nChordArray& voice,
                                              int64_t left, int64_t right) const {
  Run run;
  // An empty run (count 0) comes back for an unlaid stave or an inverted range.
  if (FrameOf(stave).columnWidth <= 0 || right < left) return run;
  // Every place is asked: the run reaches from the first column inside to the last.
  for (size_t c = 0; c < voice.size(); ++c) {
    const int64_t x = ColumnX(stave, voiceIndex, voice, static_cast<int64_t>(c));
    if (x < left || x > right) continue;
    if (run.count == 0) run.first = c;
    // The count spans from the first column inside to the latest one inside, including any columns
    // between them that fell outside.
    run.count = c - run.first + 1;
  }
  return run;
}

DrawnLayout& DrawnLayout::AtLayoutResolution() {
  // Made on first use and owned by this layout; Clear clears it too.
  if (atLayoutResolution_ == nullptr) atLayoutResolution_ = std::make_unique<DrawnLayout>();
  return *atLayoutResolution_;
}

DrawnLayout& ActiveLayout() {
  thread_local DrawnLayout own;
  return boundLayout != nullptr ? *boundLayout : own;
}

// The previous binding is saved so that nested bindings restore in reverse order.
LayoutBinding::LayoutBinding(DrawnLayout& layout) : previous_(boundLayout) { boundLayout = &layout; }

LayoutBinding::~LayoutBinding() { boundLayout = previous_; }

}  // namespace vornel
