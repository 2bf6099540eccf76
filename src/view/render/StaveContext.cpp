/*
 * Holds the state and helpers that a stave's element drawers share, including the StaffRenderer
 * that derives from this context. Fonts, the measuring device and the held-note table are made on
 * first use and kept for the stave. While the matching flags are set, lyrics, directions, slurs
 * and ornaments are queued with a snapshot of where they were met, to be drawn after the notes.
 * Column lookups read places_.chordPositions relative to the current elementIndex_. Bar lines get
 * their colour and repeat dots here.
 */
#include "view/render/StaveContext.h"

#include <algorithm>

#include "model/instrument/CPedal.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/ornament/COrnamentTable.h"
#include "model/score/StaveRenderer.h"
#include "model/voice/nChord.h"
#include "model/voice/nChordArray.h"
#include "platform/draw/MulDiv.h"
#include "view/draw/LineSegment.h"
#include "view/render/NotationGlyphs.h"
#include "view/render/TabFonts.h"
#include "view/render/layout/DrawnLayout.h"

namespace vornel {

namespace {

// The chord marks that move a chord's column a third of a column left or right.
constexpr uint16_t kShiftLeftMark = 7;
constexpr uint16_t kShiftRightMark = 8;

}  // namespace

// Only chords move. The shift is a third of the column width, truncated: a width of 90 gives -30
// or +30, and a width of 100 gives ±33.
int32_t ColumnShift(const nChord& e, int32_t columnWidth) {
  if (!e.IsChord()) return 0;
  if (e.ChordMark() == kShiftLeftMark) return -(columnWidth / 3);
  if (e.ChordMark() == kShiftRightMark) return columnWidth / 3;
  return 0;
}

// frame_ is copied from places_.frame, so places_ must be declared before frame_ for it to be
// initialised when read.
StaveContext::StaveContext(const CClef& stave, GraphicUtil& g)
    : stave_(stave), places_(PlacesOf(stave)), frame_(places_.frame), g_(g), settings_(PageSettingsOf(g.dc)) {}

StaveContext::~StaveContext() = default;

// The held-note table is built lazily for voice_ and rebuilt only when the voice changes, so
// repeated calls within one voice share it. Without a voice every note counts as written.
HeldNote StaveContext::HeldNoteOf(const nNotes& note) const {
  if (voice_ == nullptr) return HeldNote::kWritten;
  if (heldNotesVoice_ != voice_ || heldNotes_ == nullptr) {
    heldNotes_ = std::make_unique<HeldNotes>(*voice_);
    heldNotesVoice_ = voice_;
  }
  return heldNotes_->Of(note);
}

// ---------------------------------------------------------------------------------------------
// Fonts, glyphs and colours

int32_t StaveContext::DrawGlyph(uint32_t code, int32_t x, int32_t y) {
  // Returns the width of a space in the selected font, not the width of the glyph drawn.
  g_.dc.TextOut(x, y, GlyphText(code));
  return g_.dc.GetCharWidth(U' ');
}

// A definition's notesStyle takes precedence over the stave's squareNotes. For example, style 2
// with stems down gives base 80 + 10 = 90.
int StaveContext::GetNoteHeadBase() const {
  const int style = stave_.definition != nullptr ? stave_.definition->notesStyle : stave_.squareNotes;
  const int base = style == 1 ? 130 : style == 2 ? 80 : 100;
  return places_.currentStemsDown != 0 ? base + 10 : base;
}

COLORREF StaveContext::NoteColour() const {
  // Greying an inactive voice wins over the font colour. With neither setting in force the colour
  // is 0.
  if (settings_ != nullptr && !drawing_.fullColour && settings_->greyInactive) return 0x969696;
  if (settings_ != nullptr && settings_->colourOn && stave_.definition != nullptr) {
    return stave_.definition->notationFont.color;
  }
  return 0;
}

StaveContext::DeferredEvent StaveContext::Deferred(const CMetaEvent& event, const nChord& chord, const Rect& rect,
                                                    int32_t u) const {
  // Snapshots the extremes, stem direction, voice and indices so that DrawDeferredEvent can draw
  // the event later as it would have stood at its chord.
  return {&event, &chord, rect, u, highestY_, lowestY_, places_.currentStemsDown, voice_, elementIndex_, drawing_.index};
}

bool StaveContext::DeferLyric(const CMetaEvent& event, const nChord& chord, const Rect& rect, int32_t u) {
  // False tells the caller to draw the lyric now.
  if (!deferLyrics_) return false;
  lyrics_.push_back(Deferred(event, chord, rect, u));
  return true;
}

bool StaveContext::DeferDirection(const CMetaEvent& event, const nChord& chord, const Rect& rect, int32_t u) {
  // The directions wait with the slurs while the notes are drawn, so that they stand clear of
  // all of them: of a tablature's bends and slurs and of the white boxes of later letters too.
  if (!deferSlurs_ && !deferTabSlurs_) return false;
  directions_.push_back(Deferred(event, chord, rect, u));
  return true;
}

// Unites every ink box touching [left, right], ends inclusive. Gives none when there is no ink
// list or nothing overlaps.
std::optional<Rect> StaveContext::MusicInkBetween(int32_t left, int32_t right) const {
  if (musicInk_ == nullptr) return std::nullopt;
  std::optional<Rect> found;
  for (const StaffInk& ink : *musicInk_) {
    if (ink.box.right < left || ink.box.left > right) continue;
    found = found ? UnionRect(*found, ink.box) : ink.box;
  }
  return found;
}

bool StaveContext::DeferSlur(const DeferredSlur& slur) {
  // A tablature slur also waits when only deferTabSlurs_ is set; any other slur needs deferSlurs_.
  if (!deferSlurs_ && !(deferTabSlurs_ && slur.tablature)) return false;
  slurs_.push_back(slur);
  return true;
}

FontSpec StaveContext::SelectNotationFont(int32_t extra) {
  // The scaled font is created once, at the frame's zoom. Each call returns the font it replaced
  // so the caller can put it back.
  if (!notationFont_) {
    fontRecord_.emplace(stave_.definition != nullptr ? stave_.definition->notationFont : CNotationFont());
    notationFont_.emplace(*fontRecord_);
    notationFont_->CreateScaledFont(frame_.zoom, g_.dc);
  }
  FontSpec previous;
  notationFont_->SelectScaledFont(g_.dc, extra, frame_.zoom, &previous);
  return previous;
}

COLORREF StaveContext::GraceColour() const {
  if (settings_ == nullptr || !settings_->colourOn || stave_.definition == nullptr) return 0;
  return stave_.definition->ornaments.table.colors[COrnamentTable::kOrnaments];
}

int32_t StaveContext::LinesRight() const {
  // A negative linesEnd means the lines run to the area's right edge. Otherwise it is an offset
  // from the left, summed in 64 bits and clamped into the area: left 100, end 500, right 400 gives
  // 400.
  const int32_t end = places_.linesEnd;
  if (end < 0) return frame_.area.right;
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{frame_.area.left} + end, frame_.area.left, frame_.area.right));
}

bool StaveContext::DeferOrnament(const DeferredOrnament& ornament) {
  // Unlike slurs and directions, ornaments wait only under deferSlurs_.
  if (!deferSlurs_) return false;
  ornaments_.push_back(ornament);
  return true;
}

const nChord* StaveContext::PreviousElement() const {
  // There is none at the first element, nor when the index lies past the voice.
  if (voice_ == nullptr || elementIndex_ == 0 || elementIndex_ > voice_->size()) return nullptr;
  return voice_->at(elementIndex_ - 1);
}

uint8_t StaveContext::BeamIndexOf(const nChord& chord, size_t index) const {
  // An override beam list applies only when the voice holds this very chord at `index`; otherwise
  // the chord's own beamIndex is used.
  if (beamGroups_ != nullptr && voice_ != nullptr && index < beamGroups_->size() && index < voice_->size() &&
      voice_->at(index) == &chord) {
    return (*beamGroups_)[index];
  }
  return chord.beamIndex;
}

std::string StaveContext::FingerCharacters(const nNotes& note) const {
  // The high nibble, 1 to 7 and only with the option on, indexes the table; the low nibble adds a
  // letter on a staff. For example, fingering 0x23 gives '2' and then code 3 → 15 → 'a', so "2a".
  static constexpr char kFingers[] = {'1', '2', '3', '4', 'p', '0', '5'};
  std::string text;
  const int high = (note.fingering >> 4) & 0x0F;
  if (FingerOption() && high >= 1 && high <= 7) text += kFingers[high - 1];
  if (!IsTablature()) {
    if (const char letter = GetFingerLetter(note.fingering & 0x0F, true)) text += letter;
  }
  return text;
}

bool StaveContext::FingerOption() const {
  // Bit 0 of the definition's notation options turns fingering numbers on.
  return stave_.definition != nullptr && (stave_.definition->notationOptions & 1) != 0;
}

void StaveContext::SetLastDrawnString(int string) {
  // Recorded only when the device carries a DrawContext.
  if (DrawContext* context = DrawContextOf(g_.dc)) context->lastString = string;
}

const CPedal* StaveContext::PedalOn(int string) const {
  // The first pedal in list order that acts on the string wins.
  for (const CPedal* pedal : pedals_) {
    if (pedal != nullptr && pedal->ActsOn(string)) return pedal;
  }
  return nullptr;
}

char StaveContext::GetFingerLetter(int code, bool staff) {
  // On a staff, codes 1 to 11 fold onto 12 to 15 first. Code 10 gives 'i' on a staff but no letter
  // (0) elsewhere; unlisted codes also give 0.
  if (staff) {
    switch (code) {
      case 1: case 5: case 10: code = 13; break;
      case 2: case 6: case 7: code = 14; break;
      case 3: case 11: code = 15; break;
      case 4: code = 12; break;
      default: break;
    }
  }
  switch (code) {
    case 12: return 'p';
    case 13: return 'i';
    case 14: return 'm';
    case 15: return 'a';
    default: return 0;
  }
}

std::optional<FontSpec> StaveContext::SelectFlagsFont() {
  // Without a tablature instrument nothing is selected. Otherwise the previous font comes back for
  // restoring.
  if (!FlagsFont()) return std::nullopt;
  return g_.dc.SelectFont(*flagsFont_);
}

const std::optional<FontSpec>& StaveContext::FlagsFont() {
  // Made once when a tablature instrument exists. It stays empty, and is tried again on each call,
  // when there is none.
  if (!flagsFont_ && stave_.tabInstrument != nullptr) {
    flagsFont_ = CreateFlagsFont(*stave_.tabInstrument, g_.dc, frame_.zoom);
  }
  return flagsFont_;
}

DeviceContext& StaveContext::MeasuringDevice() {
  // Created on first use and kept for the context's lifetime.
  if (measuring_ == nullptr) measuring_ = CreateMeasuringDevice(&g_.dc);
  return *measuring_;
}

int32_t StaveContext::GetPrevColumnX() const {
  // At the first element or with no columns this is the area's left edge. The index is clamped to
  // the last column.
  const auto& xs = places_.chordPositions;
  if (elementIndex_ == 0 || xs.empty()) return frame_.area.left;
  return static_cast<int32_t>(xs[std::min(elementIndex_ - 1, xs.size() - 1)]);
}

int32_t StaveContext::GetNextColumnX() const {
  // Clamped, so at the last element this returns the last column itself.
  const auto& xs = places_.chordPositions;
  if (xs.empty()) return frame_.area.right;
  return static_cast<int32_t>(xs[std::min(elementIndex_ + 1, xs.size() - 1)]);
}

int32_t StaveContext::GetColumnXAfter(int n) const {
  // The n-th chord ahead, counting chords only.
  int64_t index = static_cast<int64_t>(elementIndex_);
  // Skips bar lines and other non-chords. If fewer than n chords remain, i stops at the voice's
  // size and ColumnXAt answers with LinesRight.
  if (voice_ != nullptr && n > 0) {
    int found = 0;
    size_t i = elementIndex_;
    while (found < n && ++i < voice_->size()) {
      const nChord* e = voice_->at(i);
      if (e != nullptr && e->IsChord()) ++found;
    }
    index = static_cast<int64_t>(i);
  } else {
    index += n;
  }
  return ColumnXAt(index);
}

int32_t StaveContext::GetColumnXPast(int n) const {
  // Without a voice, or for n ≤ 0, the index simply moves by n, never backwards.
  if (voice_ == nullptr || n <= 0) return ColumnXAt(static_cast<int64_t>(elementIndex_) + std::max(n, 0));
  int index = static_cast<int>(elementIndex_);
  voice_->NextNthChord(n, index);
  const nChord* from = voice_->at(elementIndex_);
  // Counting from a bar line, empty entries after the found index are passed over.
  if (from != nullptr && from->IsBarLine()) {
    while (index < static_cast<int>(voice_->size()) && voice_->at(static_cast<size_t>(index)) == nullptr) ++index;
  }
  return ColumnXAt(index);
}

int32_t StaveContext::ColumnXAt(int64_t index) const {
  const auto& xs = places_.chordPositions;
  // The last entry and anything past it give LinesRight. With 5 positions, index 4 already returns
  // LinesRight.
  if (index <= 0) return frame_.area.left;
  // Past the last element: where the lines end (at the final bar of a section's last system).
  if (xs.empty() || index >= static_cast<int64_t>(xs.size()) - 1) return LinesRight();
  // The columns where the elements were drawn, bars' room and shifts included.
  return static_cast<int32_t>(xs[static_cast<size_t>(index)]);
}

bool StaveContext::ReachesPastLine(int n) const {
  // True only when the line goes on to another system and fewer than n chords follow the current
  // element.
  if (voice_ == nullptr || n <= 0 || !places_.goesOn) return false;
  int found = 0;
  for (size_t i = elementIndex_ + 1; i < voice_->size() && found < n; ++i) {
    const nChord* e = voice_->at(i);
    if (e != nullptr && e->IsChord()) ++found;
  }
  return found < n;
}

int32_t StaveContext::ElementColumnX(int n) const {
  // Counts entries, not chords. Past the end the answer is the area's right edge, not LinesRight,
  // and any column is capped there.
  const auto& xs = places_.chordPositions;
  const int64_t index = static_cast<int64_t>(elementIndex_) + std::max(n, 0);
  if (index >= static_cast<int64_t>(xs.size())) return frame_.area.right;
  return std::min(static_cast<int32_t>(xs[static_cast<size_t>(index)]), frame_.area.right);
}

// A tablature's step is half a spacing; a staff's step is a whole spacing.
int32_t StaveContext::GetHalfStep() const { return IsTablature() ? Spacing() / 2 : Spacing(); }

// ---------------------------------------------------------------------------------------------
// Bar lines

COLORREF StaveContext::BarColour(const nChord& bar) const {
  // On screen, a bar with the skip-number rhythm gets its own colour. Otherwise the settings' bar
  // colour is used, or 0 without settings.
  if (OnScreen() && bar.rhythm == nChord::kSkipNumber) return 0x323278;
  return settings_ != nullptr ? settings_->barLineColour : 0;
}

void StaveContext::DrawRepeatDots(int32_t x, int side, bool innerOnly, bool withBracket) {
  DeviceContext& dc = g_.dc;
  const int32_t spacing = Spacing();
  const unsigned oldAlign = dc.SetTextAlign(TA_CENTER | TA_BASELINE);
  const COLORREF oldColour = dc.SetTextColor(currentChord_ != nullptr ? BarColour(*currentChord_) : 0);
  // The offset is twice the pixels of 2/254 inch per unit of side: at 600 dpi, MulDiv gives 5, so
  // the offset is 10.
  if (side != 0) x += side * 2 * MulDiv(2, dc.LogPixelsX(), 254);
  const uint32_t glyph = IsTablature() ? 0xF5 : 0xB9;
  // The tablature's dot is a mark of its flags face, like its other marks.
  std::optional<FontSpec> letters;
  if (IsTablature()) letters = SelectFlagsFont();
  const int32_t top = Top();
  // A tablature, or a centred mark, puts a dot in every space, starting half a space below the top
  // line. On a 5-line staff innerOnly drops the outer two, leaving dots at 1.5 and 2.5 spaces.
  if (IsTablature() || side == 0) {
    int32_t count = std::max(lineCount_ - 1, 0);
    int32_t y = top + spacing / 2;
    if (innerOnly && !IsTablature()) {
      count = std::max(count - 2, 0);
      y += spacing;
    }
    for (int32_t k = 0; k < count; ++k) DrawGlyph(glyph, x, y + k * spacing);
  } else {
    DrawGlyph(glyph, x, top + spacing * 3 / 2);
    DrawGlyph(glyph, x, top + spacing * 5 / 2);
  }
  // Puts back the font replaced for the tablature's dots before the bracket is drawn.
  if (letters) dc.SelectFont(*letters);
  if (withBracket) {
    const int32_t bottom = top + std::max(lineCount_ - 1, 0) * spacing;
    // The bracket runs from the top line down to the bottom line at the dots' x.
    g_.DrawBlackLine(30, LineSegment(x, top, x, bottom));
  }
  dc.SetTextColor(oldColour);
  dc.SetTextAlign(oldAlign);
}

// The destructor reselects the replaced font. It does nothing when no flags font was selected.
ScopedFlagsFont::ScopedFlagsFont(StaveContext& stave) : stave_(stave), previous_(stave.SelectFlagsFont()) {}

ScopedFlagsFont::~ScopedFlagsFont() {
  if (previous_) stave_.Graphics().dc.SelectFont(*previous_);
}

}  // namespace vornel
