// The layout of a stave: the columns of its voices (a column per element, the room bar lines
// and special events add, time-proportional columns, the system's shared grid), the highlight
// and where its lines end.

#include "view/render/StaffRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "model/instrument/CInstrumentDlg.h"
#include "model/instrument/CKey.h"
#include "model/instrument/CTabInstrument.h"
#include "model/score/CVoicesArray.h"
#include "model/voice/nChord.h"
#include "model/voice/nChordArray.h"
#include "platform/draw/MulDiv.h"
#include "view/render/tablature/ChordLetters.h"
#include "view/render/tablature/TabColumns.h"

namespace vornel {

void StaffRenderer::ComputeTimeLayout(const CVoicesArray& voices, Rect rect, int32_t columnWidth) {
  proportional_ = false;
  pixelsPerTick_ = 0;
  if (settings_ == nullptr || !settings_->timeProportional) return;
  const bool halfColumnBars = stave_.definition != nullptr && stave_.definition->showBarlines != 0;
  size_t bars = 0;
  uint32_t total = 0;
  int64_t room = 0;
  for (const nChordArray* voice : voices) {
    if (voice == nullptr) continue;
    size_t barLines = 0;
    uint32_t ticks = 0;
    int64_t taken = 0;
    for (size_t i = 0; i < voice->size(); ++i) {
      const nChord* e = voice->at(i);
      if (e == nullptr) continue;
      if (e->IsBarLine()) ++barLines;
      if (e->IsChord()) {
        ticks += e->GetDurationTicks();
      } else {
        // Time places the elements: a joined bar line has no column of its own to give back.
        const nChord* next = i + 1 < voice->size() ? voice->at(i + 1) : nullptr;
        taken += std::max<int64_t>(ColumnRoomAfter(*e, halfColumnBars, columnWidth, next), 0);
      }
    }
    bars = std::max(bars, barLines + 1);
    total = std::max(total, ticks);
    room = std::max(room, taken);
  }
  // One bar, or a line whose elements take no time (bar lines, empty voices), keeps equal
  // columns: there is nothing to divide the width by.
  if (bars < 2 || total == 0) return;
  const int64_t count = static_cast<int64_t>(bars);
  int64_t width = int64_t{rect.right} - rect.left;
  const uint32_t layoutWord = stave_.definition != nullptr ? static_cast<uint32_t>(stave_.definition->notationOptions)
                                                           : 0;
  if ((layoutWord & 0xFFFF) == (layoutWord >> 16)) {
    const int64_t fixed = count * MulDiv(settings_->barWidth, g_.dc.LogPixelsX(), 254);
    if (fixed * 4 <= width * 3) width = fixed;
  }
  // The time is spread over what the bar lines and special events leave of the width, less the
  // last column's own room, so that the line ends at the stave's end as with equal columns.
  const int64_t forTime = width - room - std::max(columnWidth, 0);
  if (forTime <= 0) return;
  pixelsPerTick_ = static_cast<double>(forTime) / total;
  proportional_ = true;
}

void StaffRenderer::ComputeColumnRoom(const CVoicesArray& voices, int32_t columnWidth) {
  columns_ = {columnWidth, {}};
  const CInstrumentDlg* d = stave_.definition;
  if (proportional_ || d == nullptr) return;
  // The staff of a line with a tablature lays its columns out as the tablature does.
  const bool withTablature = stave_.IsTablature() || std::any_of(d->staves.begin(), d->staves.end(), [](const auto& s) {
                               return s != nullptr && s->IsTablature();
                             });
  if (!withTablature) return;
  std::vector<const nChordArray*> shown;
  for (const nChordArray* voice : voices) {
    if (voice != nullptr) shown.push_back(voice);
  }
  columns_ = LayTabColumnRoom(g_.dc, *d, frame_.zoom, shown, columnWidth, d->showBarlines != 0,
                               page_.left, page_.right, LeadMeterBar());
}

void StaffRenderer::ComputeHighlight(const nChordArray& voice) {
  highlightFirst_ = -1;
  highlightLast_ = 0;
  const CInstrumentDlg* d = stave_.definition;
  if (d == nullptr || d->markers[0] < 0) return;
  const nChordArray& gathered = d->gathered[0];
  const auto deltaAt = [&](int32_t index) -> int32_t {
    if (index < 0 || static_cast<size_t>(index) >= gathered.size()) return -1;
    const nChord* e = gathered.at(static_cast<size_t>(index));
    return e != nullptr ? static_cast<int32_t>(e->delta) : -1;
  };
  highlightFirst_ = deltaAt(d->markers[0]);
  highlightLast_ = std::max(deltaAt(d->markers[1]), 0);
  if (highlightFirst_ < 0) return;
  for (const auto& e : voice) {
    if (e == nullptr || !e->IsChord()) continue;
    const auto first = static_cast<int64_t>(e->delta);
    if (first >= highlightFirst_ && first < highlightLast_) places_.highlightStart = frame_.area.left;
    break;
  }
}

int64_t ColumnRoomAfter(const nChord& e, bool halfColumnBars, int32_t step, const nChord* next) {
  // A whole column of a rest of several bars is added as one, since two halves of an odd
  // width fall short of it; so is the column a joined bar line gives back.
  const bool rest = e.IsMultiBarRest();
  if (JoinsNextBarLine(e, next)) return -int64_t{step};
  return int64_t{ExtraHalfColumnsAfter(e, halfColumnBars) - (rest ? 2 : 0)} * (step / 2) + (rest ? step : 0);
}

void StaffRenderer::FitShiftsIntoGridSlack() {
  // The shared places already fill what the system could give them; the room a tablature
  // makes for what it writes beside its chords takes only what the places leave before the
  // stave's end, shared out as it was, so that no chord or bar line runs past the lines.
  if (columns_.shifts.empty()) return;
  const int64_t total = *std::max_element(columns_.shifts.begin(), columns_.shifts.end());
  const int64_t slack = std::max<int64_t>(int64_t{frame_.area.right} - frame_.area.left - places_.gridEnd, 0);
  if (total <= slack) return;
  for (int32_t& shift : columns_.shifts) shift = static_cast<int32_t>(int64_t{shift} * slack / total);
}

void StaffRenderer::ComputeColumns(const nChordArray& voice, int32_t columnWidth) {
  // Columns stand closer where a tablature's bourdons needed room that the line did not have.
  const int32_t step = columns_.columnWidth > 0 ? columns_.columnWidth : columnWidth;
  const bool halfColumnBars = stave_.definition != nullptr && stave_.definition->showBarlines != 0;
  // The system's shared columns, when it laid them out for this voice.
  const std::vector<int32_t>& grid = places_.gridPlaces[static_cast<size_t>(drawing_.index & 1)];
  onGrid_ = !proportional_ && !grid.empty() && grid.size() == voice.size();
  if (onGrid_) FitShiftsIntoGridSlack();
  std::vector<uint32_t>& xs = places_.chordPositions;
  xs.clear();
  xs.reserve(voice.size() + 1);
  int64_t base = frame_.area.left;
  // A meter the system before ended with stands first, as after an opening bar line.
  if (const nChord* lead = LeadMeterBar(); lead != nullptr && !onGrid_ && !proportional_) {
    base += step + ColumnRoomAfter(*lead, halfColumnBars, step);
  }
  uint32_t tick = 0;
  bool foundStart = places_.highlightStart != 0;
  bool foundEnd = false;
  for (size_t i = 0; i < voice.size(); ++i) {
    const nChord* e = voice.at(i);
    int64_t x = 0;
    if (onGrid_) {
      x = int64_t{frame_.area.left} + grid[i] + (i < columns_.shifts.size() ? columns_.shifts[i] : 0);
    } else if (proportional_) {
      x = base + static_cast<int64_t>(std::trunc(tick * pixelsPerTick_));
    } else {
      x = base + int64_t{step} * static_cast<int64_t>(i);
      if (i < columns_.shifts.size()) x += columns_.shifts[i];
    }
    if (e == nullptr) {
      if (!onGrid_) x = base + step / 2;
    } else if (e->IsChord()) {
      const auto delta = static_cast<int32_t>(e->delta);
      if (highlightFirst_ >= 0 && delta == highlightFirst_ && !foundStart) {
        places_.highlightStart = static_cast<int32_t>(x);
        foundStart = true;
      }
      if (highlightFirst_ >= 0 && highlightLast_ != 0 && delta == highlightLast_) {
        places_.highlightEnd = static_cast<int32_t>(x);
        foundEnd = true;
      }
      tick += e->GetDurationTicks();
    } else if (!onGrid_) {
      // A rest of several bars takes its whole extra column before its own x too.
      const nChord* next = i + 1 < voice.size() ? voice.at(i + 1) : nullptr;
      const int64_t room = ColumnRoomAfter(*e, halfColumnBars, step, next);
      base += proportional_ ? std::max<int64_t>(room, 0) : room;
      if (e->IsMultiBarRest()) x += step;
    }
    xs.push_back(static_cast<uint32_t>(std::clamp<int64_t>(x, 0, INT32_MAX)));
  }
  xs.push_back(static_cast<uint32_t>(std::max(frame_.area.right, 0)));
  if (foundStart != foundEnd || (places_.highlightStart != 0 && !foundEnd)) {
    if (places_.highlightStart == 0) places_.highlightStart = frame_.area.left;
    if (places_.highlightEnd == 0) places_.highlightEnd = frame_.area.right;
  }
}

void StaffRenderer::EndLinesAtFinalBar(const nChordArray& voice, int32_t columnWidth) {
  size_t last = voice.size();
  while (last > 0 && voice.at(last - 1) == nullptr) --last;
  const auto& xs = places_.chordPositions;
  if (last == 0 || last > xs.size()) return;
  // Music that ends without a bar line ends where a bar line after its last chord would
  // stand: the system draws the final bar line there.
  const int32_t step = columns_.columnWidth > 0 ? columns_.columnWidth : columnWidth;
  int64_t at = int64_t{xs[last - 1]} - frame_.area.left + (voice.at(last - 1)->IsBarLine() ? 0 : step);
  // On the stave the caret stands on, the music keeps a column after it for the caret to type
  // on in: the final bar line stands after that column (and does not move as the caret does).
  if (OnScreen() && settings_ != nullptr && settings_->caretStave == &stave_) at += step;
  // A final bar line near the right edge is drawn at the edge, where the lines end anyway;
  // another voice of the stave may end further right.
  const int64_t width = int64_t{frame_.area.right} - frame_.area.left;
  if (at > 0 && at <= width * 6 / 7) {
    places_.linesEnd = std::max(places_.linesEnd, static_cast<int32_t>(at));
  }
}

void StaffRenderer::LayoutStave(const nChordArray& voice, int32_t columnWidth) {
  voice_ = &voice;
  heldNotes_.reset();
  places_.highlightStart = 0;
  places_.highlightEnd = 0;
  SelectStaveFont();
  // The frame decides the spacing and the stave's left edge; the columns follow it.
  frame_.area.left = page_.left;
  frame_.area.right = page_.right;
  const nChordArray& columns = columnsOf_ != nullptr ? *columnsOf_ : voice;
  ComputeHighlight(columns);
  ComputeColumns(columns, columnWidth);
  if (places_.linesAtFinalBar) EndLinesAtFinalBar(voice, columnWidth);
  Rect frame = page_;
  DrawStaffFrame(frame, columnWidth);
  MeasureNotationGlyphs();
  DrawCarriedMeter(columns);

  groupCount_ = 0;
  chordsSinceFlush_ = 0;
  tupletNumber_ = 2;
  lastRhythm_ = -1;
  marks_ = {};
  barStrokesRight_ = INT32_MIN;
  // One row for the bourdons of both voices, measured once the stave's geometry is known.
  if (IsTablature() && !bourdonDrop_ && voices_ != nullptr) bourdonDrop_ = MeasureBourdonDrop(*this, *voices_);
  previousStep_ = -1000;
  previousColumn_ = {frame_.area.left, frame_.area.top};
  transposition_ = stave_.transposition + keyTransposition_;
  tuplets_.Clear();
  // Under a tablature whose flags hang below it, brackets stand half a spacing under the flags
  // (the tracker puts them two spacings beyond the bottom it is given).
  const bool flagsUnder = IsTablature() && places_.tabMode == 2;
  const int32_t bottom =
      flagsUnder ? places_.textBaseline - 3 * Spacing() / 2 : frame_.area.top + (lineCount_ - 1) * Spacing();
  tuplets_.SetPlacement(frame_.area.top, bottom, Spacing(),
                        flagsUnder || places_.currentStemsDown != 0);
  xBase_ = frame_.area.left;
  const bool markers = OnScreen() && settings_ != nullptr && settings_->showMarkers;
  const int32_t bottomLine = frame_.area.top + (lineCount_ - 1) * Spacing();
  for (size_t i = 0; i < voice.size(); ++i) {
    elementIndex_ = i;
    const nChord* e = voice.at(i);
    const int32_t x = static_cast<int32_t>(places_.chordPositions[i]);
    if (e == nullptr) {
      if (markers && columnsOf_ == nullptr) {
        const InkSourceScope mark(g_.dc, InkSource::kScreenMark);
        const int32_t s = g_.HundredthMmToDeviceX(75);
        g_.DrawTriangle(0, 0x64FA64, x, bottomLine + 5, s, s);
      }
      // A column in which the keyboard score's voice starts nothing still shows the events of
      // the lute's chord there.
      if (eventsOf_ != nullptr && i < eventsOf_->size()) {
        if (nChord* lute = eventsOf_->at(i); lute != nullptr && lute->IsChord() && !lute->metaEvents.empty()) {
          currentChord_ = lute;
          highestY_ = INT32_MAX;
          lowestY_ = INT32_MIN;
          DrawChordMetaEvents(*lute, x);
        }
      }
      continue;
    }
    DrawElement(*e, x + MergedVoiceShift(*e, i), i);
  }
  // A group left open ends with the lines (a section's last system ends at its final bar).
  const int32_t endX = std::min(static_cast<int32_t>(places_.chordPositions.back()), LinesRight());
  if (lastDrawn_ != nullptr && ((lastDrawn_->status & 0x70) == 0x20 || lastDrawn_->GetTupletNumber() != 2)) {
    if (tuplets_.HasStart()) tuplets_.Flush(g_, endX);
  }
  if (IsTablature() && places_.tabMode == 0) {
    tuplets_.Clear();
    FlushNoteGroup();
  } else {
    FlushNoteGroup();
    tuplets_.Clear();
  }
  g_.dc.SetTextColor(0);
  frame_.columnCount = static_cast<int32_t>(voice.size()) + 1;
  places_.annotationUnit = g_.dc.GetTextMetrics().tmAveCharWidth / 4;
  RestoreFont();
}

}  // namespace vornel
