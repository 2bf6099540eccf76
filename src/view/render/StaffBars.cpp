// Bar lines of a stave in their styles, with repeat dots, bar numbers, the line-start and
// line-end variants and the special bars that carry clef changes and meta-events.

#include <algorithm>
#include <optional>
#include <utility>

#include "model/instrument/CInstrumentDlg.h"
#include "model/instrument/CTabInstrument.h"
#include "model/voice/nChord.h"
#include "model/voice/nChordArray.h"
#include "platform/draw/MulDiv.h"
#include "view/render/LabelDrawing.h"
#include "view/render/metaevents/MetaEventDispatch.h"
#include "view/render/StaffRenderer.h"

namespace vornel {

namespace {

constexpr uint16_t kInlineEventBar = 0x240;

// The status a bar line is drawn with. One that opens a system whose system before closed its
// passage at its end (StaffRenderer::DrawSystemEndRepeat) shows only what it opens: the
// opening repeat of a bar line with dots on both sides, else the plain line that opens a staff.
uint16_t StatusAsDrawn(uint16_t status, bool closedBefore) {
  if (!closedBefore) return status;
  const uint16_t variant = nChord::BarVariantOf(status);
  if (variant == nChord::kRepeatEndBarLine) {
    return static_cast<uint16_t>((status & nChord::kBarChangeBits) | nChord::kFixedBarLine);
  }
  if (variant == nChord::kRepeatBothBarLine) {
    return static_cast<uint16_t>((status & nChord::kBarChangeBits) | nChord::kRepeatStartBarLine);
  }
  return status;
}

}  // namespace

bool ClosesRepeat(uint16_t status) {
  const uint16_t variant = nChord::BarVariantOf(status);
  return variant == nChord::kRepeatEndBarLine || variant == nChord::kRepeatBothBarLine;
}

void StaffRenderer::DrawSystemEndRepeat() {
  if (!places_.closesRepeat) return;
  const InkSourceScope ink(g_.dc, InkSource::kBarLine);
  const nChord* const savedCurrent = std::exchange(currentChord_, nullptr);
  const int32_t w = g_.HundredthMmToDeviceX(50);
  // The voices are drawn and their font is put back: a staff's dots are glyphs of its music
  // font (a tablature's select their flags face themselves).
  const bool staff = drawType_ == 0;
  if (staff) SelectStaveFont();
  // Where DrawBarLine puts a closing repeat that ends a line.
  DrawStyledBar(nChord::kRepeatEndBarLine, LinesRight() - w / 2 + w, false, true);
  if (staff) RestoreFont();
  currentChord_ = savedCurrent;
}

int32_t StaffRenderer::ThinBarWidth() const {
  return settings_ != nullptr ? 5 * settings_->staffLineThickness + 10 : 20;
}

int32_t StaffRenderer::ThickBarWidth() const { return g_.HundredthMmToDeviceX(3 * ThinBarWidth()) + 1; }

void StaffRenderer::DrawThinBar(int32_t x, bool alignRight) {
  const nChord* bar = currentChord_;
  COLORREF colour = bar != nullptr ? BarColour(*bar) : 0;
  int32_t width = ThinBarWidth();
  if (bar != nullptr && bar->IsForcedBarLine() && OnScreen()) {
    colour = 250;
    width = width * 6 / 5;
  }
  const int32_t top = Top();
  const int32_t height = std::max(lineCount_ - 1, 0) * Spacing();
  g_.DrawVerticalLine(width, colour, x, top, height, alignRight);
  const int32_t drawn = std::max(g_.HundredthMmToDeviceY(width), 1);
  barStrokesRight_ = std::max(barStrokesRight_, alignRight ? x + drawn : x);
}

void StaffRenderer::DrawThickBar(int32_t x) {
  const COLORREF colour = currentChord_ != nullptr ? BarColour(*currentChord_) : 0;
  const int32_t height = std::max(lineCount_ - 1, 0) * Spacing();
  const Rect drawn = g_.DrawFilledRect(colour, ThickBarWidth(), 1, x, Top(), height);
  barStrokesRight_ = std::max(barStrokesRight_, drawn.right);
}

void StaffRenderer::DrawBarLine(const nChord& barToLocate, int32_t x) {
  const nChord& bar = barToLocate;
  // A tablature that repeats the first flag of each bar shows it again after every bar.
  if (IsTablature() && stave_.tabInstrument != nullptr && stave_.tabInstrument->showFirstFlag != 0) {
    marks_.lastFlag = -1;
  }
  const bool lineStart = elementIndex_ == 0;
  const uint16_t status = StatusAsDrawn(bar.status, lineStart && places_.repeatClosedBefore);
  const uint16_t variant = nChord::BarVariantOf(status);
  if (variant == nChord::kHiddenBarLine) return;
  const InkSourceScope ink(g_.dc, InkSource::kBarLine);
  const nChord* const savedCurrent = currentChord_;
  currentChord_ = &barToLocate;
  const int32_t w = g_.HundredthMmToDeviceX(50);
  // A bar line that follows another at once shares its column (unless other voices hold music
  // between them): its strokes stand after the other's, as one bar line (an opening heavy line
  // and a plain one).
  const nChord* before = voice_ != nullptr && elementIndex_ > 0 && elementIndex_ <= voice_->size()
                             ? voice_->at(elementIndex_ - 1)
                             : nullptr;
  const auto& columns = places_.chordPositions;
  const bool sameColumn =
      elementIndex_ > 0 && elementIndex_ < columns.size() && columns[elementIndex_ - 1] == columns[elementIndex_];
  const bool joined =
      before != nullptr && sameColumn && JoinsNextBarLine(*before, &bar) && barStrokesRight_ != INT32_MIN;
  if (joined) x = barStrokesRight_ + w + g_.HundredthMmToDeviceX(ThinBarWidth());
  barStrokesRight_ = INT32_MIN;
  // A bar ends every beam group.
  FlushNoteGroup();

  const bool styled = (status & nChord::kRepeatBarBit) != 0;
  const uint16_t form = nChord::BarFormOf(status);
  const uint16_t special = status & nChord::kBarChangeBits;
  const bool last = voice_ != nullptr && elementIndex_ + 1 == voice_->size();
  const int32_t linesRight = LinesRight();
  const int32_t width = linesRight - frame_.area.left;
  bool final = false;
  if (last && special == 0 && x > frame_.area.left + width * 6 / 7) {
    final = true;
    if (OnScreen() && settings_ != nullptr && settings_->showMarkers) {
      const InkSourceScope mark(g_.dc, InkSource::kScreenMark);
      const int32_t s = g_.HundredthMmToDeviceX(75);
      g_.DrawTriangle(0, 0x005A00, x, Top() + (lineCount_ - 1) * Spacing() + 2, s, s);
    }
    x = linesRight - w / 2;
    if (variant == nChord::kThickBetweenThinBarLine) {
      x += 2 * w;
    } else if (styled) {
      if (form == nChord::kDotsBetweenThinForm || form == nChord::kDotsOnlyForm) x -= 2 * w;
      if (form == nChord::kSectionEndForm || form == nChord::kRepeatEndForm || form == nChord::kThickOnlyForm) x += w;
      if (form == nChord::kDotsBesideThinForm) x -= w;
    }
  }

  // Every fifth bar number above the first stave of an instrument.
  if (!last && stave_position::FirstOfSystem(places_.positionCode) && settings_ != nullptr && settings_->barNumbers &&
      bar.number != 0 && bar.number % 5 == 0 && special != 0x0C) {
    const InkSourceScope number(g_.dc, InkSource::kBarNumber);
    DrawBarNumber(g_.dc, frame_.zoom, Spacing(), bar.number, x, Top());
  }

  if (lineStart && IsTablature()) {
    x = frame_.area.left - indent_;
    // A percussion stave opens with its sign: what its first bar line shows comes after it.
    if (stave_.tabInstrument != nullptr && stave_.tabInstrument->tabStyle == CTabInstrument::kOwnFlags) {
      x += 2 * Spacing();
    }
  }

  if (special != 0) {
    const bool shownInFull = shownVoices_ != CClef::kBothVoices || drawing_.index == places_.currentVoice;
    if (shownInFull) {
      if (special == 0x04) {
        // A change on the bar line that ends the system shows at the next system's start.
        const nChordArray* columns = columnsOf_ != nullptr ? columnsOf_ : voice_;
        DrawMetaEventMarkers(*this, barToLocate, x, columns == nullptr || !MeterShownNext(*columns, elementIndex_));
      }
      if (special == 0x08) {
        DrawClefChange(bar, x + (form == nChord::kRepeatBothForm ? 3 * w : 2 * w));
        // A bar that changes the key and the time signature together marks only the key
        // change; a tablature shows no key, so the signature stands there alone.
        if (IsTablature()) DrawTimeSignatureOfBar(*this, barToLocate, x);
      }
      if (special == 0x0C) {
        if ((bar.status & 0xFF0) == kInlineEventBar) {
          DrawAllMetaEvents(*this, barToLocate, x);
        } else if (!bar.metaEvents.empty() && bar.metaEvents.front() != nullptr) {
          const CMetaEvent& event = *bar.metaEvents.front();
          int32_t barStyle = event.cx;
          if (event.kind == CMetaEvent::kCaption) barStyle = event.cy;
          if (event.kind == CMetaEvent::kEnding) barStyle = (event.cy >> 8) & 0xFFFF;
          nChord stand(nChord::BarVariantOf(static_cast<uint16_t>((barStyle << 4) | 1)));
          if (stand.BarChange() == 0) DrawBarLine(stand, x);
        }
        currentChord_ = savedCurrent;
        return;
      }
    } else if (special == 0x0C) {
      currentChord_ = savedCurrent;
      return;
    }
  }

  const bool halfColumnBars = stave_.definition != nullptr && stave_.definition->showBarlines != 0;
  if (status == nChord::kPlainBarLine && !halfColumnBars) {
    currentChord_ = savedCurrent;
    return;
  }

  if (styled && (form == nChord::kDotsOnlyForm || form == nChord::kDotsBetweenThinForm ||
                 form == nChord::kDotsBesideThinForm)) {
    if (CMetaEvent* ending = bar.metaEvents.Find(CMetaEvent::kEnding)) DrawMetaEvent(*this, *ending, barToLocate, x);
    if (form == nChord::kDotsBesideThinForm) {
      DrawRepeatDots(x - 3 * w, -1, false, false);
      DrawRepeatDots(x + 3 * w, 1, false, false);
      DrawThinBar(x - w);
      DrawThinBar(x + w);
    } else {
      DrawRepeatDots(lineStart ? x + 2 * w : x, 0, false, false);
      if (form == nChord::kDotsBetweenThinForm) {
        DrawThinBar(x - 2 * w, true);
        DrawThinBar(x + 2 * w, false);
      }
    }
    currentChord_ = savedCurrent;
    return;
  }

  if (variant == nChord::kDoubleBarLine) {
    if (lineStart) x += w;
    DrawThinBar(x - w);
    x = final ? linesRight : x + w / 2;
  }
  if (CMetaEvent* ending = bar.metaEvents.Find(CMetaEvent::kEnding)) {
    DrawMetaEvent(*this, *ending, barToLocate, x);
  }
  if (!styled && variant != nChord::kThickBetweenThinBarLine) {
    // A plain bar line that opens a staff's line closes the line before it: the staff starts
    // with its clef, not with a bar line (a tablature's opening line stands at its left edge).
    if (!(lineStart && !IsTablature() && variant != nChord::kDoubleBarLine)) DrawThinBar(x);
    currentChord_ = savedCurrent;
    return;
  }
  DrawStyledBar(status, x, lineStart, final);
  currentChord_ = savedCurrent;
}

void StaffRenderer::DrawStyledBar(uint16_t status, int32_t x, bool lineStart, bool final) {
  const int32_t w = g_.HundredthMmToDeviceX(50);
  const uint16_t variant = nChord::BarVariantOf(status);
  const bool between = variant == nChord::kThickBetweenThinBarLine;
  // A thick line between thin ones has no repeat form.
  const int form = between ? -1 : nChord::BarFormOf(status);
  if (!final) {
    if (form == nChord::kRepeatEndForm) x += lineStart ? 4 * w : w;
    if (form == nChord::kRepeatStartForm) x += lineStart ? w : -2 * w;
    if (lineStart) {
      if (form == nChord::kRepeatBothForm) x += 4 * w;
      if (between) x += 2 * w;
      if (form == nChord::kSectionEndForm) x += 2 * w;
      if (form == nChord::kThickOnlyForm) x += w / 2;
    }
  } else {
    x -= w;
    if (form == nChord::kRepeatBothForm || form == nChord::kRepeatStartForm) x -= 4 * w;
    if (between) x -= 3 * w;
  }
  DrawThickBar(x);
  const int32_t thin = g_.HundredthMmToDeviceX(ThinBarWidth());
  switch (form) {
    case nChord::kRepeatEndForm:
      DrawThinBar(x - 2 * w, true);
      DrawRepeatDots(x - 2 * w - w, -1, false, false);
      break;
    case nChord::kRepeatStartForm:
      DrawThinBar(x + 2 * w, false);
      DrawRepeatDots(x + 2 * (w + thin), 1, false, false);
      break;
    case nChord::kRepeatBothForm:
      DrawThinBar(x - 2 * w, true);
      DrawThinBar(x + 2 * w, false);
      DrawRepeatDots(x - 3 * w, -1, false, false);
      DrawRepeatDots(x + 3 * w, 1, false, false);
      break;
    case nChord::kSectionEndForm:
      DrawThinBar(x - 2 * w, true);
      break;
    case nChord::kThickOnlyForm:
      break;
    default:
      if (between) {
        DrawThinBar(x - 2 * w, true);
        DrawThinBar(x + 2 * w, false);
      }
      break;
  }
}

}  // namespace vornel
