// The stave's side of stems, beams, tablature flag groups and tuplet brackets: measuring the
// notation glyphs, setting the voice groups up and handing them to the painter.

#include <algorithm>
#include <cmath>

#include "model/instrument/CInstrumentDlg.h"
#include "model/instrument/CTabInstrument.h"
#include "model/score/StaveRenderer.h"
#include "model/voice/nChord.h"
#include "model/voice/nChordArray.h"
#include "platform/draw/MulDiv.h"
#include "platform/UserPrompts.h"
#include "view/render/NotationGlyphs.h"
#include "view/render/StaffRenderer.h"
#include "view/render/TabFonts.h"
#include "view/render/VoiceGroupPainter.h"
#include "view/render/tablature/ChordLetters.h"
#include "view/render/tablature/TabNotes.h"

namespace vornel {

namespace {

constexpr int kHighestMeasuredFret = 24;

// How far below their base line the letters of the bottom course reach, in the letter font.
int32_t LetterInkDepth(const CTabInstrument& tab, DeviceContext& dc, int32_t zoom) {
  // Selecting the letter font also sets its alignment: both are put back.
  const unsigned alignment = dc.GetTextAlign();
  const FontSpec previous = SelectTabFont(tab, dc, true, zoom);
  int32_t depth = 0;
  const int course = tab.tuning.lines - 1;
  if (tab.scaleType == 0 && course >= 0) {
    std::string letters;
    std::string one;
    for (int fret = 0; fret <= kHighestMeasuredFret; ++fret) {
      if (tab.GetFretText(tab.OpenPitch(course) + fret, course, one)) letters += one;
    }
    if (!letters.empty()) depth = std::max(dc.GetTextInkBox(letters).bottom, 0);
  } else {
    // Diatonic fret texts vary: the font's own descent bounds them.
    depth = dc.GetTextMetrics().tmDescent;
  }
  dc.SelectFont(previous);
  dc.SetTextAlign(alignment);
  return depth;
}

// How far above the flag line the flag glyphs of the voice's chords reach (flags font selected).
int32_t FlagGlyphRise(const CTabInstrument& tab, DeviceContext& dc, const nChordArray* voice) {
  if (voice == nullptr) return 0;
  uint32_t codes = 0;
  for (size_t i = 0; i < voice->size(); ++i) {
    const nChord* chord = voice->at(i);
    if (chord != nullptr && chord->IsChord()) codes |= 1u << nChord::ShownValueCode(chord->rhythm);
  }
  std::string glyphs;
  for (int code = 0; code < 8; ++code) {
    if ((codes & (1u << code)) == 0) continue;
    glyphs += GlyphText(tab.RhythmSignGlyph(code));
  }
  return glyphs.empty() ? 0 : std::max(-dc.GetTextInkBox(glyphs).top, 0);
}

// How low the ink of the bourdons the voice writes under the lines reaches; `below` when it
// writes none lower.
int32_t LowestBourdonInk(StaffRenderer& stave, const CTabInstrument& tab, const nChordArray* voice, int32_t below) {
  const int lines = tab.tuning.lines;
  const auto hasBourdon = [lines](const auto& e) {
    return e != nullptr && e->IsChord() &&
           std::any_of(e->notes.begin(), e->notes.end(), [lines](const auto& n) { return n != nullptr && n->string >= lines; });
  };
  if (voice == nullptr || std::none_of(voice->begin(), voice->end(), hasBourdon)) return below;
  DeviceContext& dc = stave.Graphics().dc;
  const unsigned alignment = dc.GetTextAlign();
  const FontSpec previous = SelectTabFont(tab, dc, true, stave.Zoom());
  int32_t lowest = below;
  for (size_t i = 0; i < voice->size(); ++i) {
    const nChord* chord = voice->at(i);
    if (chord == nullptr || !chord->IsChord()) continue;
    for (const PlacedLetter& letter : PlaceChordLetters(stave, *chord, 0)) {
      if (letter.bourdon && !letter.ink.IsEmpty()) lowest = std::max(lowest, letter.ink.bottom);
    }
  }
  dc.SelectFont(previous);
  dc.SetTextAlign(alignment);
  return lowest;
}

}  // namespace

void StaffRenderer::MeasureNotationGlyphs() {
  DeviceContext& dc = g_.dc;
  const CTabInstrument* tab = stave_.tabInstrument;
  if (!IsTablature()) {
    noteheadWidth_ = dc.GetCharWidth(U' ');
    stemLength_ = noteheadWidth_ * 10 / 4;
  } else if (tab != nullptr) {
    // Without its flags font the stave measures with the font it has.
    flagsFont_ = CreateFlagsFont(*stave_.tabInstrument, dc, frame_.zoom);
    const auto& flags = flagsFont_;
    if (!flags) Prompts().ShowMessage(kNotationFontError, MessageKind::kError);
    const FontSpec previous = flags ? dc.SelectFont(*flags) : dc.GetFont();
    noteheadWidth_ = dc.GetCharWidth(0x8A);
    stemLength_ = noteheadWidth_ * (tab->flagStyle == 1 ? 4 : 3);
    dc.SelectFont(previous);
  }
  if (stave_.definition != nullptr && stave_.definition->longStems != 0) stemLength_ += noteheadWidth_;
  if (IsTablature() && tab != nullptr && places_.tabMode == 2) LowerFlagsUnderLetters();
  noteheadWidth_ = std::max(noteheadWidth_ - 1, 0);
  for (CVoiceGroup& group : places_.voiceGroups) group.Reset();
  SetupVoiceGroups();
}

// Flags hanging under the stave start a small gap below the ink of the bottom course's letters
// and of the bourdons written under the lines: with courses close together the letters reach
// further down than the flag line allows for. The beams come down first on shorter stems (down
// to two thirds of their length), so the stave grows no deeper than it must; what is still
// missing lowers the flag line.
void StaffRenderer::LowerFlagsUnderLetters() {
  const CTabInstrument& tab = *stave_.tabInstrument;
  DeviceContext& dc = g_.dc;
  const int32_t s = Spacing();
  const int32_t lines = std::clamp(tab.tuning.lines, 1, static_cast<int32_t>(nTuning::kMaxCourses));
  const int32_t letterBase = stave_.RowLetterBaseline(frame_, lines - 1);
  const int32_t letters = LowestBourdonInk(*this, tab, voice_, letterBase + LetterInkDepth(tab, dc, frame_.zoom));
  const int32_t clear = letters + std::max(s / 4, 1);
  const int32_t beamTop = places_.textBaseline - stemLength_ - s / 4;
  if (beamTop < clear) stemLength_ = std::max(stemLength_ - (clear - beamTop), stemLength_ * 2 / 3);
  int32_t rise = stemLength_ + s / 4;
  if (ScopedFlagsFont flags{*this}) rise = std::max(rise, FlagGlyphRise(tab, dc, voice_));
  const int32_t lowest = clear + rise;
  if (places_.textBaseline >= lowest) return;
  places_.annotationTop += lowest - places_.textBaseline;
  places_.textBaseline = lowest;
}

void StaffRenderer::SetupVoiceGroups() {
  const CTabInstrument* tab = stave_.tabInstrument;
  const int32_t flagGroup = tab != nullptr ? tab->flagGroup : 0;
  for (CVoiceGroup& group : places_.voiceGroups) {
    group.flagPlacement = (flagGroup >> 4) & 7;
    group.tabMode = IsTablature() ? places_.tabMode : 0;
    group.beamedTablature = tab != nullptr && places_.tabMode == 1 &&
                            (tab->flagStyle == 0 || tab->flagStyle == 5 || tab->flagStyle == 7);
    group.noteheadWidth = noteheadWidth_;
    group.stemLength = stemLength_;
    group.spacing = Spacing();
    group.stemWidth = Spacing();
    group.stemsDown = IsTablature() ? (group.flagPlacement & 3) == 2 : places_.currentStemsDown != 0;
    group.flagLine = IsTablature() ? places_.textBaseline : Top() + 2 * Spacing();
    group.ComputeThickness();
  }
}

void StaffRenderer::DrawVoiceGroups(uint16_t glyphBase, bool stemsDown) {
  DeviceContext& dc = g_.dc;
  const uint32_t measured = glyphBase + 8u == 138u ? 118u : glyphBase + 8u;
  const int32_t w = dc.GetCharWidth(measured);
  const int32_t pen = static_cast<int32_t>(std::lround(Spacing() * 0.125));
  COLORREF colour = dc.IsPrinting() ? 0 : NoteColour();
  if (dc.IsPrinting() && settings_ != nullptr && settings_->colourOn) colour = NoteColour();
  const Pen oldPen = dc.SelectPen(Pen::Create(PS_SOLID, std::max(pen, 1), colour));
  const bool slanted = stave_.definition != nullptr && stave_.definition->slantedBeams != 0;
  for (size_t k = 0; k < places_.voiceGroups.size(); ++k) {
    CVoiceGroup& group = places_.voiceGroups[k];
    if (k == 1 && group.empty()) continue;
    group.stemsDown = k == 0 ? stemsDown : !stemsDown;
    uint16_t base = glyphBase;
    if (k == 1) base = static_cast<uint16_t>(group.stemsDown ? glyphBase + 10 : glyphBase - 10);
    group.glyphBase = base;
    group.colour = colour;
    group.tupletNumber = static_cast<int32_t>(tupletNumber_);
    group.slopeEnabled = slanted;
    group.stemsDrawn = true;
    group.stemLength = stemLength_;
    group.tabMode = 0;
    group.ResetBeamLevel();
    group.ComputeThickness();
    VoiceGroupPainter painter(group, g_);
    // The finger characters at the stems' ends wait with the fingering for every stem and beam.
    if (deferSlurs_) {
      painter.DeferElementTexts([this](const VoiceGroupPainter::ElementText& text) {
        elementTexts_.push_back({text, g_.dc.GetTextColor()});
      });
    }
    painter.Draw(w);
  }
  dc.SelectPen(oldPen);
}

void StaffRenderer::DrawTabFlagGroups() {
  CVoiceGroup& group = places_.voiceGroups[0];
  const CTabInstrument* tab = stave_.tabInstrument;
  // With individual flags every chord draws its own and mode 3 hides them all; only the beam
  // modes group them.
  if (tab == nullptr || rhythmOnStaves_ || places_.tabMode == 0 || places_.tabMode == 3 || group.size() <= 1 ||
      group.at(0)->ValueCode() <= 3) {
    return;
  }
  DeviceContext& dc = g_.dc;
  const auto selected = SelectFlagsFont();
  if (!selected) {
    Prompts().ShowMessage(kNotationFontError, MessageKind::kError);
    return;
  }
  const FontSpec previousFont = *selected;
  const int32_t width = std::max(1, g_.HundredthMmToDeviceX(20));
  const Pen previousPen = dc.SelectPen(Pen::Create(PS_SOLID, width, NoteColour()));
  group.colour = NoteColour();
  VoiceGroupPainter(group, g_).DrawTabFlags(*tab, static_cast<int32_t>(tupletNumber_), Spacing());
  dc.SelectPen(previousPen);
  dc.SelectFont(previousFont);
  tuplets_.Clear();
}

void StaffRenderer::DrawTupletMark(const nChord& chord, int32_t x, int marker) {
  if (marker == 2) {
    tuplets_.Flush(g_, x);
    return;
  }
  // What the chord drew: its heads, and its stem on the side it points to.
  const bool stem = nChord::ShownValueCode(chord.rhythm) >= 2;
  int32_t inkTop = ChordTop();
  int32_t inkBottom = ChordBottom();
  if (stem && !StemsDown() && inkTop != INT32_MAX) inkTop -= StemLength();
  if (stem && StemsDown() && inkBottom != INT32_MIN) inkBottom += StemLength();
  tuplets_.Add(g_, chord, x, inkTop, inkBottom);
}

}  // namespace vornel
