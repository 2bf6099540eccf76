// The frame of a stave: its lines, the room for its clef and key, the clef, the key signature
// and clef changes.

#include "view/render/StaffRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "model/events/ClefChange.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/instrument/CKey.h"
#include "model/instrument/CTabInstrument.h"
#include "model/score/CVoicesArray.h"
#include "model/score/StaveRenderer.h"
#include "model/voice/nChord.h"
#include "model/voice/nChordArray.h"
#include "platform/draw/MulDiv.h"
#include "view/render/NotationGlyphs.h"
#include "view/render/TabFonts.h"
#include "view/render/TuningLabels.h"
#include "view/render/layout/DrawnLayout.h"

namespace vornel {

namespace {

// Pitch class of the tonic of a signature: sharps follow the circle of fifths upward, flats
// downward.
int KeyPitchClass(uint32_t count, bool flats) {
  static constexpr int kSharpKeys[] = {0, 7, 2, 9, 4, 11, 6, 1};
  static constexpr int kFlatKeys[] = {0, 5, 10, 3, 8, 1, 6, 11};
  const uint32_t n = std::min<uint32_t>(count, 7);
  return flats ? kFlatKeys[n] : kSharpKeys[n];
}

struct Signature {
  uint32_t count;
  bool flats;
};

// The signature of the major key on each pitch class (D flat and F sharp for 1 and 6).
Signature SignatureOfPitchClass(int pitchClass) {
  static constexpr Signature kKeys[12] = {{0, false}, {5, true}, {2, false}, {3, true}, {4, false}, {1, true},
                                          {6, false}, {1, false}, {4, true}, {3, false}, {2, true}, {5, false}};
  return kKeys[((pitchClass % 12) + 12) % 12];
}

}  // namespace

CKey KeyAsDrawn(CKey key) {
  if (key.transpose == 0) return key;
  const Signature s = SignatureOfPitchClass(KeyPitchClass(key.alterations, key.bemol != 0) + key.transpose);
  key.alterations = s.count;
  key.bemol = s.flats ? 1 : 0;
  key.transpose = 0;
  return key;
}

// ---------------------------------------------------------------------------------------------
// Staff frame

void StaffRenderer::SetColumnMetrics(int32_t columnWidth) {
  int32_t spacing = 0;
  int32_t thickness = 1;
  if (drawType_ == 0) {
    const int32_t space = g_.dc.GetCharWidth(U' ');
    spacing = space % 2 != 0 ? space - 1 : space;
    thickness = space / 8;
  } else if (stave_.tabInstrument != nullptr) {
    spacing = MeasureTablatureSpacing(g_.dc, *stave_.tabInstrument, frame_.zoom);
    thickness = settings_ != nullptr ? g_.HundredthMmToDeviceY(5 * settings_->staffLineThickness) : 1;
    // Where the letters' middle stands: the caret and clicks find the rows there.
    frame_.letterRise = MeasureLetterRise(*stave_.tabInstrument, MeasuringDevice(), frame_.zoom);
  }
  spacing = std::clamp(spacing, 0, 100000);
  stave_.SetFrameGeometry(frame_, page_, spacing, thickness, columnWidth, g_.dc.LogPixelsY(), frame_.zoom);
}

int32_t StaffRenderer::ComputeTextBaseline() const {
  const CTabInstrument* tab = stave_.tabInstrument;
  const int32_t s = Spacing();
  // The letter offset and the between-lines flag move annotations with the tablature letters.
  const int32_t n = tab != nullptr ? (tab->flagsHeight & 0x0F) : 0;
  const bool between = tab != nullptr && tab->betweenLines != 0;
  int32_t y = 0;
  if (places_.tabMode == 2) {
    const int32_t courses = tab != nullptr ? tab->tuning.lines : lineCount_;
    y = Top() + s * courses + MulDiv(n, s, 6) + s / 2;
  } else {
    y = Top() - (n * s / 6 + s * (between ? 2 : 3) / 2);
  }
  if (drawType_ == 0) y += 2 * s;
  return y;
}

void StaffRenderer::DrawHeaderBackground(Rect rect) {
  if (!places_.markHeader || !OnScreen()) return;
  g_.dc.FillSolidRect(rect, places_.active ? 0xF5F5FF : 0xF4F4F4);
  places_.headerRect = rect;
}

void StaffRenderer::DrawStaffFrame(Rect& rect, int32_t columnWidth) {
  DeviceContext& dc = g_.dc;
  dc.SetTextAlign(TA_BASELINE);
  dc.SetBkMode(TRANSPARENT);

  // The system's key, moved by its transposition, as the notes are.
  if (key_.transpose != 0) {
    keyTransposition_ = key_.transpose;
    key_ = KeyAsDrawn(key_);
  }

  lineCount_ = stave_.DrawnLineCount();
  SetColumnMetrics(columnWidth);
  const int32_t spacing = Spacing();
  const int32_t thickness = frame_.lineThickness;
  const COLORREF lineColour = settings_ != nullptr ? settings_->staffLineColour : 0;
  places_.textBaseline = ComputeTextBaseline();

  const int32_t top = Top();
  const int32_t left = frame_.area.left;
  const int32_t right = LinesRight();
  if (lineCount_ > 0) {
    const InkSourceScope lines(dc, InkSource::kStaffLine);
    if (places_.highlightStart != 0 || places_.highlightEnd != 0) {
      const InkSourceScope band(dc, InkSource::kScreenMark);
      const int32_t bandTop = top - spacing;
      g_.dc.FillSolidRect({places_.highlightStart, bandTop, places_.highlightEnd, bandTop + (lineCount_ + 1) * spacing},
                          0xF0F0F0);
    }
    if (OnScreen()) {
      const InkSourceScope header(dc, InkSource::kScreenMark);
      DrawHeaderBackground({left - indent_, top, left - spacing, top + (lineCount_ - 1) * spacing});
    }
    const Pen old = dc.SelectPen(Pen::Create(PS_SOLID, thickness, lineColour));
    for (int32_t k = 0; k < lineCount_; ++k) {
      const int32_t y = top + thickness / 2 + k * spacing;
      dc.MoveTo(left - indent_, y);
      dc.LineTo(right - thickness / 2, y);
    }
    dc.SelectPen(old);
  }
  rect.bottom = frame_.area.bottom;

  const int32_t bottomLine = top + std::max(lineCount_ - 1, 0) * spacing;
  if (stave_.definition != nullptr && stave_.definition->closeSystems != 0 && lineCount_ > 0) {
    const InkSourceScope bars(dc, InkSource::kBarLine);
    const int32_t w = thickness + 1;
    const int32_t from = top + thickness / 2;
    // Where the bar goes on in the next system the system closes it with a dotted line.
    if (!places_.barGoesOn) g_.DrawFilledRect(lineColour, w, 0, right - w, from, bottomLine - from);
    g_.DrawFilledRect(lineColour, w, 0, left - indent_, from, bottomLine - from);
  }
  const CTabInstrument* tab = stave_.tabInstrument;
  if (IsTablature() && tab != nullptr) {
    const InkSourceScope header(dc, InkSource::kClef);
    if (tab->printTuning != 0) DrawTuningLabelColumn(g_, *tab, left - spacing - indent_, top + spacing / 2, spacing);
    if (tab->tabStyle == CTabInstrument::kOwnFlags) {
      const int32_t middle = top + (lineCount_ - 1) * spacing / 2 - (lineCount_ % 2 == 0 ? spacing / 2 : 0);
      DrawGlyph(0x16F, left - indent_ + spacing, middle);
    }
  }
  DrawClefAndKey();

  const int32_t h = MulDiv(dc.GetTextMetrics().tmAscent, 5, 4);
  int fifths = 0;
  switch (tab != nullptr ? tab->flagStyle : 0) {
    case 0: case 2: case 9: case 10: fifths = 1; break;
    case 1: fifths = 3; break;
    case 3: case 4: case 5: case 7: case 11: fifths = 2; break;
    default: fifths = 0; break;
  }
  places_.annotationTop = places_.textBaseline - (h + fifths * (h / 5));
}

// ---------------------------------------------------------------------------------------------
// Clef and key

void StaffRenderer::DrawClefAndKey() {
  if (drawType_ != 0) return;
  const CInstrumentDlg* d = stave_.definition;
  if (d != nullptr) {
    const size_t index = static_cast<size_t>(stave_position::StaveIndex(places_.positionCode));
    // A stave past the definition's list raises std::out_of_range: no clef is drawn.
    const CClef* own = d->staves.at(index);
    // The clef a change in a system before left on the definition's stave, as this drawing's
    // layout recorded it.
    const RecordedClef recorded = own != nullptr ? ActiveLayout().LastRecorded(*own) : RecordedClef{};
    if (recorded.clef >= 0) {
      clef_ = recorded.clef;
      stepOffset_ = recorded.stepOffset;
    }
  }
  TakeOpeningChange();
  const int32_t spacing = Spacing();
  const int32_t clef = clef_;
  const uint32_t glyph = 0x21 + static_cast<uint32_t>(clef) + 4 * (stave_.oldStyle != 0 ? 1 : 0);
  const int32_t x = frame_.area.left - indent_ + spacing / 2;
  int32_t y = Top() + (lineCount_ - 1) * spacing - stepOffset_ * spacing / 2;
  if (OnScreen() && g_.dc.GetCharWidth(U' ') != spacing) {
    if (clef == 2) y += 3;
    if (clef == 3) y += 2;
  }
  if (DrumStaff()) {
    // A drum staff opens with the percussion sign across its middle, and has no key.
    const InkSourceScope ink(g_.dc, InkSource::kClef);
    const int32_t middle = Top() + (lineCount_ - 1) * spacing / 2;
    // The sign is a glyph of the fingering face the kit's tablature font names.
    g_.DrawGlyphsFittedInRect("Vornelfg", GlyphText(0x16F), NoteColour(),
                              {x, middle - spacing, x + 2 * spacing, middle + spacing}, true);
    return;
  }
  if (clef >= 0 && clef <= 4) {
    const InkSourceScope ink(g_.dc, InkSource::kClef);
    DrawGlyph(glyph, x, y);
  }
  DrawKeySignature(x, true);
}

int32_t StaffRenderer::DrawKeySignature(int32_t x, bool afterClef, uint32_t from) {
  if (drawType_ != 0 || DrumStaff()) return x;
  static constexpr int kSharpSteps[] = {10, 7, 11, 8, 5, 9, 6};
  static constexpr int kFlatSteps[] = {6, 9, 5, 8, 4, 7, 3};
  const CKey& key = key_;
  const uint32_t count = std::min<uint32_t>(key.alterations, 7);
  if (afterClef) x += g_.dc.GetCharWidth(0x21) * 3 / 2;
  if (count <= from) return x;
  const bool flats = key.bemol != 0;
  const InkSourceScope ink(g_.dc, InkSource::kKeySignature);
  const uint32_t glyph = cancelKey_ ? 0x98 : flats ? 0x97 : 0x96;
  const int* steps = flats ? kFlatSteps : kSharpSteps;
  const int shift = CClef::KeySignatureShift(clef_);
  const int32_t spacing = Spacing();
  for (uint32_t k = from; k < count; ++k) {
    const int32_t y = Top() - (stepOffset_ + steps[k] + shift) * spacing / 2 + 5 * spacing;
    DrawGlyph(glyph, x, y);
    x += g_.dc.GetCharWidth(glyph);
  }
  return x;
}

bool StaffRenderer::ChangesThisStave(const nChord& chord) const {
  return (chord.rhythm & stave_position::kStaveAndLineBits) == (places_.positionCode & stave_position::kStaveAndLineBits);
}

const nChord* StaffRenderer::OpeningChange(const nChordArray& voice) const {
  // The changes before the first chord of the voice: the last of them for this stave.
  const nChord* found = nullptr;
  for (const auto& e : voice) {
    if (e == nullptr) continue;
    if (e->IsChord()) break;
    if (e->metaEvents.Find(CMetaEvent::kClef) != nullptr && ChangesThisStave(*e)) found = e.get();
  }
  return found;
}

void StaffRenderer::TakeOpeningChange() {
  if (openingChange_ == nullptr) return;
  const CMetaEvent* event = openingChange_->metaEvents.Find(CMetaEvent::kClef);
  if (event == nullptr) return;
  if (clef_change::PutsClef(*event)) {
    clef_ = clef_change::ClefOf(*event);
    stepOffset_ = std::clamp(event->cx, -100, 100);
    RecordClef(clef_change::DrawnClefOf(*event), event->cx);
  }
  if (const auto key = clef_change::KeyOf(*event)) {
    key_.alterations = key->count;
    key_.bemol = key->flats ? 1 : 0;
  }
}

void StaffRenderer::RecordClef(int32_t clef, int32_t stepOffset) {
  // The clef a change leaves is recorded on the definition's stave, in the layout, for the
  // systems after this one; a probe records nothing.
  const CInstrumentDlg* d = stave_.definition;
  if (d != nullptr && recordClefs_ && (settings_ == nullptr || !settings_->probe)) {
    const uint32_t index = stave_position::StaveIndex(places_.positionCode);
    if (const CClef* own = d->staves.at(index)) RecordedClefOf(*own) = {clef, stepOffset};
  }
}

void StaffRenderer::DrawClefChange(const nChord& chord, int32_t x) {
  if (drawType_ != 0) return;
  const CMetaEvent* event = chord.metaEvents.Find(CMetaEvent::kClef);
  if (event == nullptr) return;
  // A change that opens the system is drawn as the system's own clef and key.
  if (&chord == openingChange_) return;
  const int32_t spacing = Spacing();
  const int32_t column = frame_.columnWidth;
  x += chord.IsSpecialEvent() ? -(column / 2) : spacing / 2;
  x += MulDiv(SaneStoredLength(event->location.notationCx), settings_ != nullptr ? settings_->zoom : 100, 100);
  const std::optional<clef_change::KeyChange> key = clef_change::KeyOf(*event);
  if (event->value == 0 && !key) return;
  if (!ChangesThisStave(chord)) return;

  bool clefDrawn = false;
  if (clef_change::PutsClef(*event)) {
    const int32_t clef = clef_change::DrawnClefOf(*event);
    clef_ = clef;
    // The clef's line as stored: a step offset, kept within reach of the staff.
    const int32_t step = std::clamp(event->cx, -100, 100);
    stepOffset_ = step;
    if (notationFont_) {
      notationFont_->SelectScaledFont(g_.dc, -20, frame_.zoom);
      const int32_t eighth = static_cast<int32_t>(std::lround(spacing * 0.125));
      const int32_t spaceWidth = g_.dc.GetCharWidth(U' ');
      int32_t y = Top();
      if (clef == 2) y -= spacing * 3 / 4;
      y += MulDiv(static_cast<int32_t>(std::lround(spacing * (lineCount_ - step + 3) * 0.5)) + 4 * eighth,
                  spaceWidth, std::max(spacing, 1));
      if (clef == 2) y -= MulDiv(eighth, 9, 4);
      if (clef == 0 || clef == 1) y += eighth;
      if (clef >= 0 && clef <= 4) {
        const InkSourceScope ink(g_.dc, InkSource::kClef);
        DrawGlyph(0x21 + static_cast<uint32_t>(clef) + 4 * (stave_.oldStyle != 0 ? 1 : 0), x, y);
        clefDrawn = true;
      }
      notationFont_->SelectScaledFont(g_.dc, 0, frame_.zoom);
    }
    RecordClef(clef, event->cx);
    clef_ = clef_change::ClefOf(*event);
  }
  ActiveLayout().PlaceEvent(*event, EventLocation::kNotation, {x, Top(), x + 4 * spacing, Top() + 4 * spacing});

  if (key) {
    // The accidentals the new key no longer holds are cancelled with naturals at their own
    // places, then the new key's are drawn.
    int32_t keyX = clefDrawn ? x - spacing : x + spacing / 2;
    const bool sameKind = key->count > 0 && (key_.bemol != 0) == key->flats;
    cancelKey_ = true;
    keyX = DrawKeySignature(keyX, clefDrawn, sameKind ? key->count : 0);
    cancelKey_ = false;
    key_.alterations = key->count;
    key_.bemol = key->flats ? 1 : 0;
    DrawKeySignature(keyX, false);
  }
}

}  // namespace vornel
