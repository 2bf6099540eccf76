// The per-element pass of a stave: chords into note heads, accidentals, ledger lines, dots,
// rests, fingerings and ornaments, gathered into note groups for the stems and beams.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "model/instrument/CInstrumentDlg.h"
#include "model/instrument/CPedal.h"
#include "model/instrument/CTabInstrument.h"
#include "model/voice/nChord.h"
#include "model/voice/nChordArray.h"
#include "platform/draw/MulDiv.h"
#include "platform/text/NumberText.h"
#include "view/draw/FontDrawing.h"
#include "view/render/DrumStaff.h"
#include "view/render/LabelDrawing.h"
#include "view/render/marks/ChordEffects.h"
#include "view/render/marks/Slurs.h"
#include "view/render/metaevents/MetaEventDispatch.h"
#include "view/render/tablature/TabFlags.h"
#include "view/render/tablature/TabNotes.h"
#include "view/render/NotationGlyphs.h"
#include "view/render/StaffRenderer.h"
#include "view/draw/MeasuredInk.h"
#include "view/render/marks/Ornaments.h"
#include "view/render/marks/StaffMarkPlacement.h"
#include "view/render/tablature/TabMarks.h"

namespace vornel {

namespace {

constexpr uint16_t kLeftBracketMark = 9;
constexpr uint16_t kRightBracketMark = 10;
constexpr uint16_t kBothBracketsMark = 11;
constexpr uint16_t kTabModeMark = 12;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Per element

void StaffRenderer::DrawElement(const nChord& element, int32_t x, size_t index) {
  currentChord_ = &element;
  accidentalDrawn_ = false;
  highestY_ = INT32_MAX;
  lowestY_ = INT32_MIN;
  // A bar line closing a bar short of its metre marks that bar; one that opens the system closes
  // the last bar of the system before, which marks it there.
  if (element.IsBarLine() && element.position != 0 && !OpensVoice(index)) DrawShortBarMark(x - frame_.columnWidth / 2);
  if (element.IsSpecialEvent()) {
    DrawSpecialEvent(element, x);
    return;
  }
  const uint16_t mark = element.ChordMark();
  if (element.IsChord()) {
    x += ColumnShift(element, frame_.columnWidth);
    if (mark == kLeftBracketMark || mark == kBothBracketsMark) DrawBracketMark(x, true);
    if (mark == kRightBracketMark || mark == kBothBracketsMark) DrawBracketMark(x, false);
  }
  if (element.IsBarLine()) {
    DrawBarLine(element, x);
    const bool plainBefore =
        lastDrawn_ != nullptr && lastDrawn_->ChordStyle() != nChord::kGroupBreakStyle && lastDrawn_->GetTupletNumber() == 2;
    if (!plainBefore && tuplets_.HasStart()) tuplets_.Flush(g_, x);
    return;
  }
  DrawChord(element, x, index);
}

void StaffRenderer::DrawSpecialEvent(const nChord& chord, int32_t x) {
  const uint16_t subtype = chord.SpecialSubtype();
  const int32_t bottomLine = Top() + std::max(lineCount_ - 1, 0) * Spacing();
  switch (subtype) {
    case nChord::kTimeSignatureChange: {
      const CMetaEvent* signature = chord.metaEvents.Find(CMetaEvent::kTimeSignature);
      // A time-signature element that lost its signature shows nothing.
      if (signature == nullptr) return;
      if (shownVoices_ == CClef::kBothVoices && drawing_.index != places_.currentVoice) return;
      const InkSourceScope ink(g_.dc, InkSource::kTimeSignature);
      DrawTimeSignature(*this, *signature, {x, Top(), x + frame_.columnWidth, bottomLine});
      if (CMetaEvent* caption = chord.metaEvents.Find(CMetaEvent::kCaption)) DrawMetaEvent(*this, *caption, chord, x);
      return;
    }
    case nChord::kCaptionEvent:
    case nChord::kGraphicOrnamentEvent:
      DrawChordMetaEvents(chord, x);
      return;
    case nChord::kClefChange:
      DrawClefChange(chord, x);
      return;
    case nChord::kStaticSpace:
    case nChord::kSectionOwned:
      if (!proportional_) g_.DrawScreenMarker(subtype == nChord::kStaticSpace ? 0x000050 : 0x0000C8, x, bottomLine + 3);
      return;
    default:
      return;
  }
}

bool StaffRenderer::StartsNoteGroup(const nChord& chord, size_t index) const {
  const uint16_t style = chord.ChordStyle();
  if (style == nChord::kGroupTieStyle) return false;
  const int code = nChord::ShownValueCode(chord.rhythm);
  return BeamIndexOf(chord, index) == 0 || (IsTablature() && places_.tabMode == 3 && code != lastRhythm_) ||
         groupCount_ - 1 > 36 || style == nChord::kGroupBreakStyle;
}

int32_t StaffRenderer::PedalAlteration(int string) const {
  for (const CPedal* pedal : pedals_) {
    if (pedal != nullptr && pedal->ActsOn(string)) return pedal->action;
  }
  return 0;
}

void StaffRenderer::DrawChord(const nChord& chord, int32_t x, size_t index) {
  size_t noteCount = 0;
  for (const auto& note : chord.notes) noteCount += note != nullptr ? 1 : 0;
  const int code = nChord::ShownValueCode(chord.rhythm);
  if (StartsNoteGroup(chord, index)) {
    FlushNoteGroup();
    groupCount_ = 1;
    chordsSinceFlush_ = 1;
    tupletNumber_ = chord.GetTupletNumber();
    if ((chord.status & nChord::kStemsTurned) != 0 && !IsTablature()) places_.currentStemsDown = places_.currentStemsDown != 0 ? 0 : 1;
    for (CVoiceGroup& group : places_.voiceGroups) group.Reset();
  } else {
    ++groupCount_;
    chordsSinceFlush_ = std::min(chordsSinceFlush_ + 1, 1000);
    tupletNumber_ = chord.GetTupletNumber();
  }
  lastRhythm_ = code;
  const CTabInstrument* tabSettings = stave_.tabInstrument;
  if (IsTablature() && (noteCount == 0 || (tabSettings != nullptr && tabSettings->showAllFlags != 0))) {
    marks_.lastFlag = -1;
  }
  marks_.diapasonCount = 0;
  marks_.chordX = x;
  marks_.surroundings.reset();
  if (IsTablature() && chord.ChordMark() == kTabModeMark && stave_.tabInstrument != nullptr) {
    places_.tabMode = places_.tabMode != 0 ? 0 : (stave_.tabInstrument->flagGroup & 3);
    for (CVoiceGroup& group : places_.voiceGroups) group.tabMode = places_.tabMode;
  }
  if (chord.ChordStyle() != 0) ApplyChordSizeMark(*this, chord);
  if (IsTablature()) marks_.letterFont = g_.dc.GetFont();

  pedals_.clear();
  if (stave_.definition != nullptr) chord.metaEvents.CollectPedals(pedals_, stave_.definition->pedals);

  const CTabInstrument* tab = stave_.tabInstrument;
  const CMetaEvent* alfabeto = chord.metaEvents.Find(CMetaEvent::kAlfabeto);
  // On a tablature that shows alfabeto the event shows the chord instead of its notes.
  const bool alfabetoShown =
      IsTablature() && alfabeto != nullptr && tab != nullptr && tab->alfabeto.showAlfabeto != 0;
  const int shiftFret = chord.al >> 4;
  int32_t shift = 0;
  if (shiftFret != 0 && tab != nullptr) {
    int lowest = 255;
    for (const auto& note : chord.notes) {
      if (note == nullptr || note->string >= nTuning::kMaxCourses) continue;
      lowest = std::min(lowest, note->pitch - (tab->tuning.courses[note->string].pitch + 23));
    }
    if (lowest != 255) shift = shiftFret - lowest;
  }
  transposition_ += shift;

  Point position{x, Top()};
  highestY_ = INT32_MAX;
  lowestY_ = INT32_MIN;
  previousStep_ = -1000;
  if (!alfabetoShown) {
    // Stems up draw from the lowest note, so that the upper head of a second moves right;
    // stems down from the highest, so that the lower one moves left.
    const bool upward = places_.currentStemsDown == 0 && !IsTablature();
    // A tablature chord's marks belong to its letters: the collision check measures them so.
    std::optional<InkAnchorScope> anchor;
    if (IsTablature()) {
      anchor.emplace(g_.dc);
      DrawLetterBoxes(*this, chord, x);
    }
    const size_t all = chord.notes.size();
    std::tie(headsLeft_, headsRight_) =
        IsTablature() ? std::pair{INT32_MAX, INT32_MIN} : HeadsMoved(chord, upward, x);
    // The voices of a merged staff over its lower voice dot their notes right of the lower
    // voice's head moved beside a unison.
    if (!merged_.empty() && voice_ != &merged_.back().voices.held) {
      const nChordArray& lower = merged_.back().voices.held;
      const nChord* under = index < lower.size() ? lower.at(index) : nullptr;
      if (const int32_t shift = under != nullptr ? MergedLowerShift(*under, index) : 0; shift > 0) {
        headsRight_ = std::max(headsRight_, x + shift + LowerHeadWidth(*under) + std::max(Spacing() / 5, 1));
      }
    }
    for (size_t k = 0; k < all; ++k) {
      const size_t i = upward ? all - 1 - k : k;
      const nNotes* note = chord.notes.at(i);
      if (note == nullptr) continue;
      position.x = x;
      if (IsTablature()) {
        DrawTabNoteAt(*this, *note, position, chord.rhythm, FingerCharacters(*note));
      } else {
        DrawNote(*note, position, chord.rhythm, i);
      }
      highestY_ = std::min(highestY_, position.y);
      lowestY_ = std::max(lowestY_, position.y);
      SetLastDrawnString(note->string);
    }
  }
  transposition_ -= shift;
  headsLeft_ = INT32_MAX;
  headsRight_ = INT32_MIN;

  if (noteCount != 0 && chord.dy != 0) DrawChordEffect(*this, chord, x);
  if (IsTablature()) {
    DrawTabChordExtras(*this, chord, x);
    if (shiftFret != 0) {
      dfLogFont font;
      if (auto page = PageFont(g_.dc, kSmallFont)) font = *page;
      Rect box{x, Top() - 2 * Spacing(), x + 2 * Spacing(), Top()};
      const InkSourceScope ink(g_.dc, InkSource::kFingering);
      DrawFontText(FormatInt(shiftFret), font, g_.dc, TA_CENTER | TA_BASELINE, frame_.zoom * 1.5f, 0, 0,
                   box.CenterPoint().x, box.bottom);
    }
  }
  previousColumn_ = {x, noteCount != 0 ? highestY_ : Top()};

  if (noteCount == 0) {
    const bool third = !merged_.empty() && voice_ == &merged_.back().third;
    if (restsUnder_ || third) {
      // The lower voice's rests stand low, the third voice's in the middle, each lowered clear
      // of the heads over it.
      DrawRest(chord.rhythm, x, RestOffsetUnderUpper(chord.rhythm, index, third ? 0 : -2 * Spacing()));
      groupCount_ = std::max(groupCount_ - 1, 0);
      chordsSinceFlush_ = std::max(chordsSinceFlush_ - 1, 0);
    } else if (index < raisedRests_.size() && raisedRests_[index]) {
      // A rest of a keyboard hand's first voice over held notes stands two spaces up, alone,
      // and further up over the notes held while it rests.
      DrawRest(chord.rhythm, x, RestOffsetOverHeld(chord.rhythm, index));
      groupCount_ = std::max(groupCount_ - 1, 0);
      chordsSinceFlush_ = std::max(chordsSinceFlush_ - 1, 0);
    } else if (code <= 3) {
      DrawRest(chord.rhythm, x, 0);
      groupCount_ = std::max(groupCount_ - 1, 0);
      chordsSinceFlush_ = std::max(chordsSinceFlush_ - 1, 0);
    } else {
      // The group reads the rest's value and tuplet, not its dot.
      const auto undotted = static_cast<uint8_t>(chord.rhythm & nChord::kValueBits & ~nChord::kDotted);
      places_.voiceGroups[0].AddRest(undotted, x, static_cast<int32_t>(index));
    }
    tuplets_.Clear();
  } else {
    DrawTupletMark(chord, x, 0);
  }
  // A rhythm-only chord shows its alfabeto letter in the other form while its events draw.
  const bool alfabetoForm = alfabetoShown && chord.ChordMark() == nChord::kRhythmMark;
  hiddenAlfabeto_ = alfabetoForm ? alfabeto : nullptr;
  DrawChordMetaEvents(EventsAt(chord, index), x);
  hiddenAlfabeto_ = nullptr;
  lastDrawn_ = &chord;
}

bool StaffRenderer::OpensVoice(size_t index) const {
  if (voice_ == nullptr) return false;
  for (size_t i = 0; i < std::min(index, voice_->size()); ++i) {
    if (const nChord* e = voice_->at(i); e != nullptr && e->IsChord()) return false;
  }
  return true;
}

void StaffRenderer::DrawShortBarMark(int32_t x) {
  if (!OnScreen() || settings_ == nullptr || !settings_->showMarkers) return;
  const InkSourceScope mark(g_.dc, InkSource::kScreenMark);
  // Just above the top line, under the rhythm signs: inside the stave's own room, never in the
  // system above.
  g_.DrawTextAt(x, Top() - Spacing() / 3, "!", 10, 0, 0x0000FF, TA_CENTER | TA_BASELINE);
}

void StaffRenderer::DrawChordMetaEvents(const nChord& chord, int32_t x) {
  // Of a keyboard pair the upper staff draws the events of the voice both draw.
  if (stave_.hideMetaEvents != 0 || hand_ == Hand::kLower) return;
  if (shownVoices_ == CClef::kBothVoices && stave_position::StaveIndex(places_.positionCode) != 0) return;
  DrawAllMetaEvents(*this, chord, x);
}

std::pair<int32_t, int32_t> StaffRenderer::HeadsExtent(const nChord& chord) {
  int32_t top = INT32_MAX;
  int32_t bottom = INT32_MIN;
  for (const auto& note : chord.notes) {
    uint16_t name = 0;
    char accidental = 0;
    int step = NoteStep(*note, note->pitch + transposition_ + PedalAlteration(note->string), name, accidental);
    if ((note->status & nNotes::kOttava) != 0) step += 7;
    top = std::min(top, StepToY(step) - Spacing() / 2);
    bottom = std::max(bottom, StepToY(step) + Spacing() / 2);
  }
  return {top, bottom};
}

int32_t StaffRenderer::RestOffsetOverHeld(uint16_t rhythm, size_t index) {
  const int32_t spacing = Spacing();
  int32_t offset = 2 * spacing;
  if (spacing <= 0) return offset;
  int32_t headsTop = INT32_MAX;
  if (keyboard_ && index < keyboard_->heldUnderRests.size()) {
    // The heads of the notes held while it rests, struck in its column or before it: their
    // ties run under the heads, on their stems' side.
    for (const size_t h : keyboard_->heldUnderRests[index]) {
      const nChord* held = h < keyboard_->held.size() ? keyboard_->held.at(h) : nullptr;
      if (held == nullptr || !held->IsChord() || held->notes.empty()) continue;
      headsTop = std::min(headsTop, HeadsExtent(*held).first);
    }
  } else if (!keyboard_ && !merged_.empty()) {
    // A merged staff's upper voice: the heads the voices under it strike in its column, and
    // the third voice's stems over them.
    for (const nChordArray* under : {&merged_.back().voices.held, &merged_.back().third}) {
      const nChord* e = index < under->size() ? under->at(index) : nullptr;
      if (e == nullptr || !e->IsChord() || e->notes.empty()) continue;
      const bool stemUp = under == &merged_.back().third && nChord::ShownValueCode(e->rhythm) >= 2;
      headsTop = std::min(headsTop, HeadsExtent(*e).first - (stemUp ? StemLength() : 0));
    }
  }
  if (headsTop == INT32_MAX) return offset;
  // Where the rest's ink ends below, drawn as DrawRestGlyph draws it, a quarter space clear of
  // the heads; raised by whole spaces.
  const int code = std::clamp(nChord::ValueCodeOf(rhythm), 0, 7);
  const Rect ink = g_.dc.GetTextInkBox(GlyphText(static_cast<uint32_t>(0x78 + code)));
  const int32_t base = code == 1 ? Top() + spacing : Top() + 2 * spacing;
  const int32_t over = base - offset + ink.bottom - (headsTop - std::max(spacing / 4, 1));
  if (over > 0) offset += (over + spacing - 1) / spacing * spacing;
  return offset;
}

int32_t StaffRenderer::RestOffsetUnderUpper(uint16_t rhythm, size_t index, int32_t from) {
  const int32_t spacing = Spacing();
  int32_t offset = from;
  if (merged_.empty() || spacing <= 0) return offset;
  // The lowest head of the voices over it in its column.
  int32_t headsBottom = INT32_MIN;
  for (const nChordArray* upper : {&merged_.back().voices.moving, &merged_.back().third}) {
    const nChord* over = index < upper->size() ? upper->at(index) : nullptr;
    if (over != nullptr && over->IsChord() && !over->notes.empty()) headsBottom = std::max(headsBottom, HeadsExtent(*over).second);
  }
  if (headsBottom == INT32_MIN) return offset;
  // Where the rest's ink begins above, a quarter space clear of the heads; lowered by whole
  // spaces.
  const int code = std::clamp(nChord::ValueCodeOf(rhythm), 0, 7);
  const Rect ink = g_.dc.GetTextInkBox(GlyphText(static_cast<uint32_t>(0x78 + code)));
  const int32_t base = code == 1 ? Top() + spacing : Top() + 2 * spacing;
  const int32_t under = headsBottom + std::max(spacing / 4, 1) - (base - offset + ink.top);
  if (under > 0) offset -= (under + spacing - 1) / spacing * spacing;
  return offset;
}

int32_t StaffRenderer::UnisonShift(const nChord& lower, const nChord* upper) const {
  if (!lower.IsChord() || lower.notes.empty() || upper == nullptr || !upper->IsChord() || upper->notes.empty()) return 0;
  // Black, hollow and whole heads, and a dot or none: one head serves both voices only where
  // both write it alike.
  const auto head = [](uint16_t rhythm) { return std::min(nChord::ShownValueCode(rhythm), 3); };
  constexpr uint16_t kDot = 8;
  const bool alike = head(lower.rhythm) == head(upper->rhythm) && (lower.rhythm & kDot) == (upper->rhythm & kDot);
  if (alike) return 0;
  for (const auto& note : lower.notes) {
    for (const auto& above : upper->notes) {
      if (note != nullptr && above != nullptr && note->pitch == above->pitch) return noteheadWidth_ + 1;
    }
  }
  return 0;
}

int32_t StaffRenderer::LowerHeadWidth(const nChord& lower) const {
  // The head glyph DrawNote draws for the value, stems down: wider than a plain black head for
  // a whole note, and for some fonts a half or a quarter too.
  const int code = std::clamp(nChord::ShownValueCode(lower.rhythm), 0, 7);
  const int base = GetNoteHeadBase() + (places_.currentStemsDown != 0 ? 0 : 10);
  return g_.dc.GetCharWidth(static_cast<uint32_t>(code < 4 ? base + code : base + 8));
}

int32_t StaffRenderer::MergedLowerShift(const nChord& lower, size_t index) const {
  int32_t shift = 0;
  for (const nChordArray* upper : {&merged_.back().voices.moving, &merged_.back().third}) {
    shift = std::max(shift, UnisonShift(lower, index < upper->size() ? upper->at(index) : nullptr));
  }
  return shift;
}

int32_t StaffRenderer::MergedVoiceShift(const nChord& chord, size_t index) const {
  if (merged_.empty()) return 0;
  if (voice_ == &merged_.back().third) {
    // Its stems up as the upper voice's: its heads share the column and the stem's line, and
    // stand a head and a gap to the right only where a head of one would touch one of the
    // other (a second, or a unison the two write differently).
    const nChordArray& upper = merged_.back().voices.moving;
    const nChord* over = index < upper.size() ? upper.at(index) : nullptr;
    if (!chord.IsChord() || over == nullptr || !over->IsChord()) return 0;
    const int32_t beside = noteheadWidth_ + std::max(Spacing() / 4, 1);
    if (UnisonShift(chord, over) > 0) return beside;
    for (const auto& note : chord.notes) {
      for (const auto& other : over->notes) {
        const int apart = note != nullptr && other != nullptr ? std::abs(note->pitch - other->pitch) : 0;
        if (apart == 1 || apart == 2) return beside;
      }
    }
    return 0;
  }
  return restsUnder_ ? MergedLowerShift(chord, index) : 0;
}

bool StaffRenderer::DrawsOwnFlag(size_t index) const {
  if (voice_ == nullptr || index >= voice_->size() || voice_->at(index) == nullptr) return false;
  // A chord's value, and whether it strikes notes that a beam would join.
  const auto beamable = [](const nChord& e) { return !e.notes.empty() && nChord::ValueCodeOf(e.rhythm) >= 4; };
  if (BeamIndexOf(*voice_->at(index), index) != 0) {
    for (size_t j = index; j-- > 0;) {
      const nChord* e = voice_->at(j);
      if (e == nullptr) continue;
      if (!e->IsChord()) break;
      if (!e->notes.empty()) {
        if (beamable(*e)) return false;
        break;
      }
      if (BeamIndexOf(*e, j) == 0) break;
    }
  }
  for (size_t j = index + 1; j < voice_->size(); ++j) {
    const nChord* e = voice_->at(j);
    if (e == nullptr) continue;
    if (!e->IsChord() || BeamIndexOf(*e, j) == 0) break;
    if (!e->notes.empty()) return !beamable(*e);
  }
  return true;
}

void StaffRenderer::DrawBracketMark(int32_t x, bool left) {
  const InkSourceScope ink(g_.dc, InkSource::kChordEffect);
  const int32_t half = frame_.columnWidth / 2;
  int32_t bx = left ? x - half : x + half;
  if (!IsTablature()) bx += 3;
  const int32_t height = lineCount_ * Spacing();
  g_.DrawVerticalLine(35, 0, bx, Top(), height, false);
  const int32_t end = std::max(Spacing() / 3, 2) * (left ? 1 : -1);
  g_.DrawThinLine(20, 0, bx, Top(), bx + end, Top());
  g_.DrawThinLine(20, 0, bx, Top() + height, bx + end, Top() + height);
}

// ---------------------------------------------------------------------------------------------
// One note of a staff

bool StaffRenderer::DrumStaff() const {
  return !IsTablature() && stave_.definition != nullptr && stave_.definition->IsPercussion();
}

int StaffRenderer::NoteStep(const nNotes& note, int pitch, uint16_t& name, char& accidental) const {
  if (DrumStaff()) {
    accidental = 0;
    return CKey().SpellPitch(DrumPlaceOf(note.pitch).pitch, name, accidental, false);
  }
  // A writer's spelling stands where the note is drawn at its own pitch.
  const int step = note.WrittenSpelling(key_, pitch, name, accidental);
  return step >= 0 ? step : key_.SpellPitch(pitch, name, accidental, (note.status & nNotes::kOtherSpelling) != 0);
}

void StaffRenderer::DrawNote(const nNotes& note, Point& position, uint16_t rhythm, size_t noteIndex) {
  DeviceContext& dc = g_.dc;
  const uint16_t mark = currentChord_ != nullptr ? currentChord_->ChordMark() : 0;
  if (mark == nChord::kGreyedMark && dc.IsPrinting()) return;
  const COLORREF colour = NoteHeadColour(note, mark);
  const COLORREF oldColour = dc.SetTextColor(colour);
  const unsigned oldAlign = dc.SetTextAlign(TA_BASELINE);

  const int32_t savedStems = places_.currentStemsDown;
  // On a staff of one hand the lower-voice mark has chosen the staff: the stem stays the staff's.
  const bool flipped = (note.flags & nNotes::kLowerVoiceFlag) != 0 && hand_ == Hand::kAll;
  if (flipped) places_.currentStemsDown = savedStems != 0 ? 0 : 1;

  int32_t x = position.x;
  std::optional<FontSpec> smallPrevious;
  if ((note.status & nNotes::kSmallHead) != 0 && notationFont_) {
    FontSpec previous;
    notationFont_->SelectScaledFont(dc, -20, frame_.zoom, &previous);
    smallPrevious = previous;
    if (places_.currentStemsDown == 0) x += Spacing() / 4;
  }

  const NoteHead head = PlaceNoteHead(note, x, rhythm, mark == nChord::kGhostMark, flipped);
  const Rect headInk = DrawNoteHead(note, head, colour);
  DrawNoteAccidental(note, head);
  DrawNoteDots(note, rhythm, head);
  previousStep_ = head.step;
  DrawNoteMarks(note, head, headInk);
  if ((note.flags & nNotes::kRestBeside) != 0) DrawRestBesideNote(note, head);
  if ((note.status & nNotes::kOctaveDoubled) != 0) DrawOctaveAbove(note, position, rhythm, noteIndex, head, colour);

  const bool counts = (note.status & nNotes::kDoubleVoicing) == 0;
  const size_t group = flipped ? 1 : 0;
  // The column's x keys the group, so that a displaced head stays on its chord's stem.
  places_.voiceGroups[group].AddNoteHead(counts, static_cast<uint8_t>(rhythm & ~nChord::kDotted), FingerCharacters(note),
                                        position.x, head.y, static_cast<int32_t>(elementIndex_));
  position.y = head.y;

  if (smallPrevious) dc.SelectFont(*smallPrevious);
  dc.SetTextAlign(oldAlign);
  dc.SetTextColor(oldColour);
  places_.currentStemsDown = savedStems;
}

COLORREF StaffRenderer::NoteHeadColour(const nNotes& note, uint16_t mark) const {
  COLORREF colour = NoteColour();
  if (settings_ != nullptr && settings_->colourOn && note.IsMelodyNote() && stave_.definition != nullptr) {
    colour = stave_.definition->ornaments.table.colors[COrnamentTable::kMelody];
  }
  if (mark == nChord::kGreyedMark) colour = 0xC8C8C8;
  if (mark == nChord::kGhostMark) colour = 0x646464;
  return colour;
}

StaffRenderer::NoteHead StaffRenderer::PlaceNoteHead(const nNotes& note, int32_t x, uint16_t rhythm, bool ghost,
                                                     bool flipped) {
  DeviceContext& dc = g_.dc;
  const int32_t spacing = Spacing();
  NoteHead head;
  head.stemsDown = places_.currentStemsDown != 0;
  head.ghost = ghost;
  const int base = GetNoteHeadBase();
  head.base = base;
  head.code = std::clamp(nChord::ShownValueCode(rhythm) - note.OwnValueChange(), 0, 7);
  // A cymbal's cross on a drum staff has no stem of its own: one is drawn beside it.
  head.cross = ghost || (DrumStaff() && DrumPlaceOf(note.pitch).cross);
  head.glyph = head.cross ? 0x15E : static_cast<uint32_t>(head.code < 4 ? base + head.code : base + 8);
  head.harmonic = (note.status & nNotes::kHarmonicHead) != 0;
  if (head.harmonic) head.glyph = head.stemsDown ? 0x50 : 0x5A;

  uint16_t name = 0;
  const int pitch = note.pitch + transposition_ + PedalAlteration(note.string);
  head.step = NoteStep(note, pitch, name, head.accidental);

  head.originalX = x;
  head.width = dc.GetCharWidth(head.glyph);
  if (head.harmonic && !head.stemsDown) x += head.width / 2;
  const uint32_t shape = note.SlurShape();
  if (shape == 1) x -= head.width;
  if (shape == 2) x += head.width;
  if ((note.flags & nNotes::kHeadSetLeft) != 0) x -= head.width;
  // A head a second from the one before stands on the stem's other side.
  if (std::abs(head.step - previousStep_) == 1) {
    const int32_t displacement = spacing / 14 + head.width;
    x += head.stemsDown ? -displacement : displacement;
    if (!flipped && head.code > 2 && !head.harmonic && !head.cross) {
      head.glyph = static_cast<uint32_t>(base + 8);
      head.width = dc.GetCharWidth(head.glyph);
    }
  }
  if (head.code == 0 || head.code == 1) x -= head.width / 4;
  head.x = x;

  if ((note.status & nNotes::kOttava) != 0) head.step += 7;
  head.y = StepToY(head.step);
  return head;
}

Rect StaffRenderer::DrawNoteHead(const nNotes& note, const NoteHead& head, COLORREF colour) {
  DeviceContext& dc = g_.dc;
  const int32_t spacing = Spacing();
  {
    const InkSourceScope ink(dc, InkSource::kNoteHead);
    DrawGlyph(head.glyph, head.x, head.y);
  }
  // The head's ink: a half or a quarter is drawn as one glyph with its stem, whose head is the
  // space round its base line.
  Rect headInk = note.fingering != 0 ? dc.GetTextInkBox(GlyphText(head.glyph)) : Rect{};
  headInk.Offset(head.x, head.y);
  headInk.top = std::max(headInk.top, head.y - spacing / 2);
  headInk.bottom = std::min(headInk.bottom, head.y + (spacing + 1) / 2);
  DrawLedgerLines(head.x, head.y, head.code <= 1 ? 1 : 0);
  if (head.cross && !head.ghost && (head.code == 2 || head.code == 3) && !head.harmonic) {
    // The stem a black head's glyph would bring, at the same side of the head.
    const int32_t headWidth = dc.GetCharWidth(static_cast<uint32_t>(head.base + 8));
    const int32_t stemX = head.stemsDown ? head.x : head.x + headWidth;
    const InkSourceScope ink(dc, InkSource::kStem);
    g_.DrawThinLine(std::max(1, spacing / 8) * 2540 / std::max(dc.LogPixelsX(), 1), colour, stemX, head.y, stemX,
                    head.stemsDown ? head.y + StemLength() : head.y - StemLength());
  }
  return headInk;
}

void StaffRenderer::DrawNoteAccidental(const nNotes& note, const NoteHead& head) {
  if ((note.status & nNotes::kNoAccidental) != 0) return;
  if (head.accidental == 0) {
    accidentalDrawn_ = false;
    return;
  }
  const InkSourceScope ink(g_.dc, InkSource::kAccidental);
  // Left of the column's heads also for a head a second moved right of the stem.
  DrawAccidental(head.accidental, std::min({head.x, head.originalX, headsLeft_}), head.y);
}

void StaffRenderer::DrawNoteDots(const nNotes& note, uint16_t rhythm, const NoteHead& head) {
  DeviceContext& dc = g_.dc;
  const int32_t spacing = Spacing();
  // Dots stand in the space above a head on a line.
  const bool dotted =
      ((rhythm & nChord::kDotted) != 0 && note.OwnValueChange() == 0) || (note.flags & nNotes::kOwnDot) != 0;
  const int32_t bottomLine = Top() + (lineCount_ - 1) * spacing;
  const bool onLine = spacing > 0 && (bottomLine - head.y) % spacing == 0;
  const int32_t dotY = onLine ? head.y + spacing / 2 : head.y;
  // The dot glyph has no space of its own before it: beside a stem on the head's right it
  // keeps a third of a spacing clear of the stem, and past a flag on that stem, clear of it.
  const int32_t besideStem = !head.stemsDown && head.code >= 2 ? std::max(spacing / 3, 1) : 0;
  // A glyph's advance can end short of its ink (a quarter's stem up at the head's right): the
  // dot goes past the ink.
  const int32_t inkRight = dotted ? dc.GetTextInkBox(GlyphText(head.glyph)).right : 0;
  int32_t dotX = std::max({head.x + head.width, head.x + inkRight, headsRight_}) + besideStem;
  // A head set a head's width left of another voice's head a second from it: its dot stands
  // past that head and the stem beside it, not on it.
  if ((note.flags & nNotes::kHeadSetLeft) != 0) {
    dotX = std::max(dotX, head.originalX + head.width + std::max(spacing / 3, 1));
  }
  if (dotted && !head.stemsDown && head.code >= 4 && DrawsOwnFlag(elementIndex_)) {
    const Rect flag = dc.GetTextInkBox(GlyphText(static_cast<uint32_t>(head.base + head.code)));
    dotX = std::max(dotX, head.originalX + flag.right + std::max(spacing / 4, 1));
  }
  const InkSourceScope ink(dc, InkSource::kDot);
  if (dotted) DrawGlyph(0x9A, dotX, dotY);
  if ((note.flags & nNotes::kSecondDot) != 0) DrawGlyph(0x10E, dotX, dotY);
}

void StaffRenderer::DrawNoteMarks(const nNotes& note, const NoteHead& head, const Rect& headInk) {
  DeviceContext& dc = g_.dc;
  const int32_t spacing = Spacing();
  if (note.ornament != 0) DrawNoteOrnament(*this, note, head.x, head.y);
  if (note.fingering != 0) DrawFingering(note, head.x, head.y, headInk);
  if (note.slur != 0) DrawSlur(*this, note, {head.x, head.y});

  if ((note.status & nNotes::kStringNumberShown) != 0 && currentChord_ != nullptr && stave_.tabInstrument != nullptr &&
      note.string < nTuning::kMaxCourses) {
    const int open = stave_.tabInstrument->tuning.courses[note.string].pitch + 23;
    const int stopped = note.pitch - open;
    const uint8_t number = static_cast<uint8_t>(stopped > 0 ? note.string + 1 : std::max(stopped, 0));
    const int32_t markY = stringMarkBelow_ ? head.y + spacing : head.y - spacing;
    stringMarkBelow_ = !stringMarkBelow_;
    const InkSourceScope ink(dc, InkSource::kFingering);
    g_.DrawCircledNumber(number, head.x + head.width / 2, markY);
  }
  if ((note.status & nNotes::kOttava) != 0) {
    const InkSourceScope ink(dc, InkSource::kOrnament);
    DrawGlyph(0xF4, head.x - 2 * head.width, head.y + head.width);
  }
}

void StaffRenderer::DrawRestBesideNote(const nNotes& note, const NoteHead& head) {
  const int32_t spacing = Spacing();
  const int restCode = std::clamp(head.code + note.OwnValueChange(), 0, 7);
  const int32_t reference = head.stemsDown ? Top() - 2 * spacing : Top();
  int32_t d = 0;
  if (head.y >= reference && head.y < Top() + 5 * spacing) {
    d = reference - head.y;
    if (d != 0) d += head.stemsDown ? 7 * spacing : -spacing;
  }
  const InkSourceScope ink(g_.dc, InkSource::kRest);
  DrawRestGlyph(restCode, head.originalX, d);
}

void StaffRenderer::DrawOctaveAbove(const nNotes& note, const Point& position, uint16_t rhythm, size_t noteIndex,
                                    const NoteHead& head, COLORREF colour) {
  nNotes partner;
  partner.pitch = static_cast<uint8_t>(std::min(note.pitch + 12, 127));
  partner.string = note.string;
  partner.status = nNotes::kSmallHead;
  Point partnerPosition{position.x, position.y};
  const int32_t savedPrevious = previousStep_;
  previousStep_ = -1000;
  DrawNote(partner, partnerPosition, rhythm, noteIndex);
  previousStep_ = savedPrevious;
  const InkSourceScope ink(g_.dc, InkSource::kStem);
  if (head.code >= 4 && head.stemsDown) g_.DrawThinLine(10, colour, head.x, partnerPosition.y, head.x, head.y);
}

void StaffRenderer::DrawLedgerLines(int32_t x, int32_t y, int widthMode) {
  const int32_t spacing = Spacing();
  if (spacing <= 0) return;
  const int32_t top = Top();
  if (!(y < top || y >= top + 5 * spacing)) return;
  const InkSourceScope ink(g_.dc, InkSource::kLedgerLine);
  const int32_t g = g_.dc.GetCharWidth(0x63);
  x -= g / 5;
  const int32_t extra = widthMode == 0 ? MulDiv(g, 3, 4) : widthMode == 1 ? MulDiv(g, 20, 100) : 0;
  const auto draw = [&](int32_t ly) {
    DrawGlyph(0x63, x, ly);
    if (extra != 0) DrawGlyph(0x63, x + extra, ly);
  };
  // Bounded by the staff steps a pitch can reach.
  for (int32_t ly = top - spacing, n = 0; ly >= y && n < 64; ly -= spacing, ++n) draw(ly);
  for (int32_t ly = top + 5 * spacing, n = 0; ly <= y && n < 64; ly += spacing, ++n) draw(ly);
}

std::pair<int32_t, int32_t> StaffRenderer::HeadsMoved(const nChord& chord, bool upward, int32_t x) {
  // The heads a second moves left (stems down) or right (stems up), as DrawNote places them.
  if (chord.notes.size() < 2) return {INT32_MAX, INT32_MIN};
  DeviceContext& dc = g_.dc;
  const int base = GetNoteHeadBase();
  int32_t left = INT32_MAX;
  int32_t right = INT32_MIN;
  int previous = -1000;
  const size_t all = chord.notes.size();
  for (size_t k = 0; k < all; ++k) {
    const nNotes* note = chord.notes.at(upward ? all - 1 - k : k);
    if (note == nullptr) continue;
    uint16_t name = 0;
    char accidental = 0;
    const int pitch = note->pitch + transposition_ + PedalAlteration(note->string);
    const int step = NoteStep(*note, pitch, name, accidental);
    const bool flipped = (note->flags & nNotes::kLowerVoiceFlag) != 0 && hand_ == Hand::kAll;
    const bool stemsDown = (places_.currentStemsDown != 0) != flipped;
    if (std::abs(step - previous) == 1) {
      const int code = std::clamp(nChord::ShownValueCode(chord.rhythm) - note->OwnValueChange(), 0, 7);
      const int32_t w = dc.GetCharWidth(static_cast<uint32_t>(code < 4 ? base + code : base + 8));
      if (stemsDown) {
        left = std::min(left, x - (Spacing() / 14 + w));
        right = std::max(right, x + w);
      } else {
        right = std::max(right, x + Spacing() / 14 + 2 * w);
      }
    }
    previous = step;
  }
  return {left, right};
}

void StaffRenderer::DrawAccidental(char accidental, int32_t x, int32_t y) {
  const uint32_t glyph = AccidentalGlyph(accidental);
  if (glyph == 0) return;
  DeviceContext& dc = g_.dc;
  const uint16_t mark = currentChord_ != nullptr ? currentChord_->ChordMark() : 0;
  if (mark == kLeftBracketMark || mark == kRightBracketMark) x -= Spacing();
  const int32_t a = dc.GetCharWidth(glyph);
  unsigned align = TA_RIGHT | TA_BASELINE;
  const size_t notes = currentChord_ != nullptr ? currentChord_->notes.size() : 1;
  const int32_t room = (notes < 2 ? 3 : 2) * a + 1;
  if (x - previousColumn_.x < room && elementIndex_ > 0) {
    // No room before the previous column: the accidental goes above or below the head.
    y += places_.currentStemsDown != 0 ? -3 * a : 2 * a;
    align = TA_LEFT | TA_BASELINE;
  } else if (accidentalDrawn_) {
    x -= a / 2;
  }
  const unsigned old = dc.SetTextAlign(align);
  DrawGlyph(glyph, x - Spacing() / 6, y);
  dc.SetTextAlign(old);
  accidentalDrawn_ = true;
  accidentalLeft_ = align == (TA_RIGHT | TA_BASELINE) ? x - Spacing() / 6 - a : INT32_MAX;
}

void StaffRenderer::DrawRestGlyph(int code, int32_t x, int32_t yOffset) {
  code = std::clamp(code, 0, 7);
  const int32_t spacing = Spacing();
  const uint32_t glyph = static_cast<uint32_t>((IsTablature() ? 0x64 : 0x78) + code);
  int32_t y = code == 1 ? Top() + spacing : Top() + 2 * spacing;
  if (code == 1 || code == 2) x -= spacing / 2;
  DrawGlyph(glyph, x, y - yOffset);
}

std::optional<int32_t> StaffRenderer::WholeBarRestCentre(int32_t x) const {
  if (voice_ == nullptr) return std::nullopt;
  const auto& xs = places_.chordPositions;
  const size_t i = elementIndex_;
  if (i >= voice_->size() || i >= xs.size()) return std::nullopt;
  const auto isBar = [this](size_t k) { return voice_->at(k) != nullptr && voice_->at(k)->IsBarLine(); };
  // Its neighbours in the voice are the bar lines round it (or the line's ends); hidden
  // entries of the voice do not count.
  size_t before = i;
  while (before > 0 && voice_->at(before - 1) == nullptr) --before;
  size_t after = i + 1;
  while (after < voice_->size() && voice_->at(after) == nullptr) ++after;
  const bool opens = before == 0 || isBar(before - 1);
  const bool closes = after >= voice_->size() || isBar(after);
  if (!opens || !closes) return std::nullopt;
  const int32_t s = Spacing();
  // The bar's room starts at its bar line, or past the time signature the bar line carries.
  int32_t left = x - s;
  if (before > 0 && before - 1 < xs.size()) {
    left = static_cast<int32_t>(xs[before - 1]);
    if (voice_->at(before - 1)->metaEvents.Find(CMetaEvent::kTimeSignature) != nullptr) {
      left += 3 * frame_.columnWidth / 2;
    }
  }
  // The last bar of a line ends where its lines end.
  const int32_t right = after < voice_->size() && after < xs.size() ? static_cast<int32_t>(xs[after]) : LinesRight();
  if (right - left < 2 * s) return std::nullopt;
  return (left + right) / 2;
}

void StaffRenderer::DrawRest(uint16_t rhythm, int32_t x, int32_t y) {
  DeviceContext& dc = g_.dc;
  const InkSourceScope ink(dc, InkSource::kRest);
  const uint16_t mark = currentChord_ != nullptr ? currentChord_->ChordMark() : 0;
  COLORREF colour = NoteColour();
  if (mark == nChord::kGreyedMark) colour = 0xC8C8C8;
  const COLORREF old = dc.SetTextColor(colour);
  const int code = nChord::ShownValueCode(rhythm);
  if (IsTablature()) {
    // A tablature draws its rhythm sign instead.
    dc.SetTextColor(old);
    return;
  }
  if (const std::optional<int32_t> centre = WholeBarRestCentre(x)) {
    // A rest that is its bar's whole content is a whole rest in the middle of the bar, in any
    // metre.
    const int32_t width = dc.GetCharWidth(0x79);
    DrawRestGlyph(1, *centre - width / 2 + Spacing() / 2, y);
    dc.SetTextColor(old);
    return;
  }
  if (proportional_ && code <= 1 && voice_ != nullptr) {
    // A long rest moves a quarter of the way toward the bar line that closes its bar.
    const auto& xs = places_.chordPositions;
    for (size_t i = elementIndex_ + 1; i < voice_->size() && i < xs.size(); ++i) {
      const nChord* e = voice_->at(i);
      if (e == nullptr || !e->IsBarLine()) continue;
      const double b = xs[i];
      x += static_cast<int32_t>(std::lround((b - x) * 0.25));
      break;
    }
  }
  DrawRestGlyph(code, x, y);
  if ((rhythm & nChord::kDotted) != 0) {
    const int32_t spacing = Spacing();
    const int32_t restY = (code == 1 ? Top() + spacing : Top() + 2 * spacing) - y;
    const int32_t bottomLine = Top() + (lineCount_ - 1) * spacing;
    const bool onLine = spacing > 0 && (bottomLine - restY) % spacing == 0;
    const int32_t glyphX = (code == 1 || code == 2) ? x - spacing / 2 : x;
    DrawGlyph(0x9A, glyphX + dc.GetCharWidth(static_cast<uint32_t>(0x78 + code)), onLine ? restY - spacing / 2 : restY);
  }
  dc.SetTextColor(old);
}

// ---------------------------------------------------------------------------------------------
// Ornaments and fingerings

void StaffRenderer::DrawFingering(const nNotes& note, int32_t x, int32_t y, const Rect& head) {
  const CInstrumentDlg* d = stave_.definition;
  if (d == nullptr || d->hideOrnaments != 0) return;
  const COLORREF colour = settings_ != nullptr && settings_->colourOn
                              ? d->ornaments.table.colors[COrnamentTable::kFingerings]
                              : 0;
  const DeferredFingering mark{note.fingering, {x, y}, head, accidentalDrawn_, places_.currentStemsDown != 0,
                               (note.status & nNotes::kSmallHead) != 0, colour};
  if (deferSlurs_) {
    fingerings_.push_back(mark);
    return;
  }
  DrawFingeringMarks(mark, {});
}

void StaffRenderer::DrawDeferredFingerings(const std::vector<StaffInk>& ink) {
  const std::vector<DeferredFingering> marks = std::move(fingerings_);
  fingerings_.clear();
  const int32_t savedStems = places_.currentStemsDown;
  for (const DeferredFingering& mark : marks) DrawFingeringMarks(mark, ink);
  places_.currentStemsDown = savedStems;
  // The finger characters at the stems' ends move on past the ends they meet.
  const std::vector<DeferredElementText> texts = std::move(elementTexts_);
  elementTexts_.clear();
  DeviceContext& dc = g_.dc;
  const InkSourceScope source(dc, InkSource::kFingering);
  const Rect noHead;
  for (const DeferredElementText& deferred : texts) {
    dfLogFont font = deferred.text.font;
    const auto draw = [&](DeviceContext& target, Point at) {
      DrawFontText(deferred.text.text, font, target, TA_CENTER | TA_BASELINE, static_cast<float>(g_.zoom), 0, 0, at.x,
                   at.y);
    };
    const Point at = deferred.text.at;
    const Rect rule = MeasuredInk(dc, [&](DeviceContext& measuring) { draw(measuring, at); });
    // A letter at a stem's end keeps a quarter of a spacing from it.
    const Point move = PlaceStaffMark(rule, {noHead, std::max(Spacing() / 4, 1), false, deferred.text.stemsDown}, ink);
    const COLORREF old = dc.SetTextColor(deferred.colour);
    draw(dc, {at.x + move.x, at.y + move.y});
    dc.SetTextColor(old);
  }
}

void StaffRenderer::DrawFingeringMarks(const DeferredFingering& mark, const std::vector<StaffInk>& ink) {
  DeviceContext& dc = g_.dc;
  const InkSourceScope source(dc, InkSource::kFingering);
  const COLORREF oldColour = dc.SetTextColor(mark.colour);
  places_.currentStemsDown = mark.stemsDown ? 1 : 0;
  const int low = mark.fingering & 0x0F;
  const int high = (mark.fingering >> 4) & 0x0F;
  if (low != 0) DrawLowFingerMark(low, mark, ink);
  if (high != 0) DrawHighFingerMark(high, mark, ink);
  dc.SetTextColor(oldColour);
}

namespace {

// The least room between a staff's fingering and other ink.
int32_t MarkGap(int32_t spacing) { return std::max(spacing / 6, 1); }


}  // namespace

void StaffRenderer::DrawLowFingerMark(int code, const DeferredFingering& mark, const std::vector<StaffInk>& ink) {
  // On a keyboard hand a lute's dots of the right hand say no more than the finger letter
  // written at the stem: alone over the staff, a colon would read as a sign of the staff's own.
  if (hand_ != Hand::kAll && StaveContext::GetFingerLetter(code, true) != 0) return;
  const int32_t spacing = Spacing();
  int32_t mx = mark.at.x - spacing - (mark.withAccidental ? spacing / 2 : 0);
  int32_t y = mark.at.y;
  uint32_t glyph = 0;
  unsigned align = TA_RIGHT | TA_BASELINE;
  switch (code) {
    case 3: glyph = 0xB7; break;
    case 6:
      glyph = 0xBA;
      align = TA_CENTER | TA_BASELINE;
      mx += spacing;
      y -= spacing * 3 / 2;
      break;
    case 7:
      glyph = 0xBA;
      align = TA_CENTER | TA_BASELINE;
      break;
    case 8: glyph = 0xA6; break;
    case 9: glyph = 0xA7; break;
    default: return;
  }
  DeviceContext& dc = g_.dc;
  // In the face its note was drawn in.
  const FontSpec previous = SelectNotationFont(mark.small ? -20 : 0);
  const unsigned old = dc.SetTextAlign(align);
  const Point move =
      PlaceStaffMark(InkAt(dc, GlyphText(glyph), {mx, y}, align), {mark.head, MarkGap(spacing), true}, ink);
  DrawGlyph(glyph, mx + move.x, y + move.y);
  dc.SetTextAlign(old);
  dc.SelectFont(previous);
}

void StaffRenderer::DrawHighFingerMark(int code, const DeferredFingering& mark, const std::vector<StaffInk>& ink) {
  const int32_t spacing = Spacing();
  DeviceContext& dc = g_.dc;
  if (code >= 1 && code <= 7) {
    // With the finger option the figure goes into the note group's text instead.
    if (FingerOption()) return;
    static constexpr char kFingers[] = {'1', '2', '3', '4', 'p', '0', '5'};
    const std::string text(1, kFingers[code - 1]);
    dfLogFont font;
    if (auto page = PageFont(dc, kBarNumberFont)) font = *page;
    const FontSpec previous = CreateScaledFont(font, static_cast<float>(frame_.zoom), dc);
    const int32_t h = dc.GetTextMetrics().tmHeight;
    dc.SelectFont(previous);
    // Half its height over the head, centred on it.
    const int32_t x = mark.head.IsEmpty() ? mark.at.x : mark.head.CenterPoint().x;
    const int32_t y = mark.at.y - (mark.withAccidental ? spacing + h : h / 2);
    const auto draw = [&](DeviceContext& target, Point at) {
      DrawFontText(text, font, target, TA_CENTER | TA_BASELINE, static_cast<float>(frame_.zoom), 0, 0, at.x, at.y);
    };
    const Rect rule = MeasuredInk(dc, [&](DeviceContext& measuring) { draw(measuring, {x, y}); });
    const Point move = PlaceStaffMark(rule, {mark.head, MarkGap(spacing), true}, ink);
    draw(dc, {x + move.x, y + move.y});
    return;
  }
  static constexpr uint32_t kStaffGlyphs[] = {0xD8, 0xAD, 0xAA, 0xAB};
  if (code < 9 || code > 12) return;
  const uint32_t glyph = kStaffGlyphs[code - 9];
  int32_t gy = mark.at.y - (mark.stemsDown ? 2 : 4) * spacing;
  gy = std::min(gy, Top() - 3 * spacing);
  const int32_t gx = mark.at.x + spacing / 2;
  const FontSpec previous = SelectNotationFont(mark.small ? -20 : 0);
  const unsigned old = dc.SetTextAlign(TA_CENTER | TA_BASELINE);
  const Point move = PlaceStaffMark(InkAt(dc, GlyphText(glyph), {gx, gy}, TA_CENTER | TA_BASELINE),
                                    {mark.head, MarkGap(spacing), false}, ink);
  DrawGlyph(glyph, gx + move.x, gy + move.y);
  dc.SetTextAlign(old);
  dc.SelectFont(previous);
}

void StaffRenderer::DrawDeferredOrnaments(const std::vector<StaffInk>& ink) {
  const std::vector<DeferredOrnament> ornaments = std::move(ornaments_);
  ornaments_.clear();
  DeviceContext& dc = g_.dc;
  const InkSourceScope source(dc, InkSource::kOrnament);
  const FontSpec previous = dc.GetFont();
  const Rect noHead;
  for (const DeferredOrnament& ornament : ornaments) {
    dc.SelectFont(ornament.font);
    const Rect rule = InkAt(dc, GlyphText(ornament.glyph), ornament.at, ornament.alignment);
    // Drawing adds each ornament to `ink`: a chord's stacked ornaments stand clear of each other.
    const Point move =
        PlaceStaffMark(rule, {noHead, MarkGap(Spacing()), false, ornament.down, ornament.side, ornament.head}, ink);
    const COLORREF oldColour = dc.SetTextColor(ornament.colour);
    const unsigned oldAlign = dc.SetTextAlign(ornament.alignment);
    DrawGlyph(ornament.glyph, ornament.at.x + move.x, ornament.at.y + move.y);
    dc.SetTextAlign(oldAlign);
    dc.SetTextColor(oldColour);
  }
  dc.SelectFont(previous);
}

// ---------------------------------------------------------------------------------------------
// Groups

void StaffRenderer::FlushNoteGroup() {
  const bool pending = !places_.voiceGroups[0].empty() || !places_.voiceGroups[1].empty();
  if (pending) {
    if (IsTablature()) {
      DrawTabFlagGroups();
    } else {
      DrawVoiceGroups(static_cast<uint16_t>(GetNoteHeadBase()), places_.currentStemsDown != 0);
    }
  }
  for (CVoiceGroup& group : places_.voiceGroups) group.Reset();
  groupCount_ = 0;
}

}  // namespace vornel
