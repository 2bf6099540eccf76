#include "view/render/tablature/TabNotes.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/instrument/CInstrumentDlg.h"
#include "model/instrument/CPedal.h"
#include "model/instrument/CTabInstrument.h"
#include "model/voice/nChord.h"
#include "model/voice/nChordArray.h"
#include "platform/draw/MulDiv.h"
#include "view/draw/MeasuredInk.h"
#include "view/render/marks/Slurs.h"
#include "view/render/NotationGlyphs.h"
#include "view/render/LabelDrawing.h"
#include "view/render/StaveContext.h"
#include "view/render/TabFonts.h"
#include "view/render/tablature/Bourdons.h"
#include "view/render/tablature/ChordLetters.h"
#include "view/render/tablature/TabFingering.h"
#include "view/render/tablature/TabGeometry.h"
#include "view/render/tablature/TabMarks.h"
#include "view/render/marks/Ornaments.h"

namespace vornel {

namespace {

constexpr uint32_t kHiddenSlur = 11;
// The notation face's cross notehead.
constexpr uint32_t kPercussionHead = 350;

const CTabInstrument* Tab(const StaveContext& stave) {
  return stave.Stave().tabInstrument;
}

uint16_t CurrentMark(const StaveContext& stave) {
  const nChord* chord = stave.CurrentChord();
  return chord != nullptr ? chord->ChordMark() : 0;
}

}  // namespace


void DrawTabNoteAt(StaveContext& stave, const nNotes& note, Point& position, uint16_t rhythm, std::string_view fingers) {
  const CTabInstrument* tab = stave.Stave().tabInstrument;
  if (tab == nullptr) return;
  DeviceContext& dc = stave.Graphics().dc;
  const InkSourceScope ink(dc, InkSource::kTabLetter);
  const unsigned oldAlign = dc.SetTextAlign(TA_CENTER | TA_BASELINE);
  const int32_t s = stave.Spacing();
  const int32_t x = position.x;
  const int32_t lineY = GetCourseY(stave, note.string);
  const uint16_t mark = CurrentMark(stave);
  const nChord* chord = stave.CurrentChord();
  int32_t y = lineY;
  Size size{};

  if (mark == nChord::kRhythmMark) {
    // A rhythm-only chord: its notes only give the chord its extent.
  } else if (TabStyle(stave) == CTabInstrument::kOwnFlags || (chord != nullptr && chord->IsGhost())) {
    // A drum's head or a dead stroke's cross is a head on its line, not a letter.
    const InkSourceScope head(dc, InkSource::kNoteHead);
    // A percussion stave has no bourdon signs: its courses past the lines take rows of their own
    // below them, a spacing apart, so that two instruments struck together stay two marks.
    if (TabStyle(stave) == CTabInstrument::kOwnFlags && note.string >= TabCourseCount(stave)) {
      y = stave.Top() + note.string * s - stave.Frame().lineThickness / 2;
    }
    if (chord != nullptr && chord->IsGhost() && WritesFretNumbers(stave)) {
      // Among fret numbers a dead note is a cross as tall as a number, in its box on the line.
      const int32_t em = 3 * s;
      const COLORREF colour = dc.IsPrinting() ? stave.NoteColour() : 0x646464;
      stave.Graphics().DrawNotationGlyphsInRect(GlyphText(kPercussionHead), 1, colour, false,
                                                {x - em / 2, y - em / 2, x + em / 2, y + em / 2});
    } else if (TabStyle(stave) == CTabInstrument::kOwnFlags) {
      // A drum's head stands two thirds of the space between the rows high, so that heads on
      // neighbouring rows of a chord stay apart: the flags face's head, sized for flags, is too
      // small to read.
      const int32_t em = 4 * s * 2 / 3;
      stave.Graphics().DrawNotationGlyphsInRect(GlyphText(kPercussionHead), 1, stave.NoteColour(), false,
                                                {x - em / 2, y - em / 2, x + em / 2, y + em / 2});
    } else if (ScopedFlagsFont flags{stave}) {
      // A dead stroke's crosses are grey on the screen, printed as the notes are.
      const bool grey = chord != nullptr && chord->IsGhost() && !dc.IsPrinting();
      const COLORREF old = dc.SetTextColor(grey ? 0x646464 : stave.NoteColour());
      stave.DrawGlyph(0x177, x, y);
      dc.SetTextColor(old);
    }
  } else {
    // What a click finds the note by: the ink of its letter and marks, not of its slur.
    std::optional<InkBoxes> drawn;
    if (!dc.IsPrinting()) drawn.emplace(dc, [](InkSource source, const Rect&) { return source != InkSource::kSlur; });
    y = GetLetterBaseline(stave, note.string);
    size = DrawFretText(stave, note, {x, y});
    // A bourdon's letter stands below its line: its fingering goes with the letter.
    const int32_t letterY = note.string >= TabCourseCount(stave) ? stave.Marks().bourdonBaseline : y;
    const int32_t w = size.cx;
    // The slur first: the marks beside the letter keep clear of it. A held note written once
    // (or as a reminder) takes no tie.
    if (note.slur != 0 && (!note.IsTied() || stave.HeldNoteOf(note) == HeldNote::kWritten)) {
      SlurInkKeeper keeper(stave);
      DrawSlur(stave, note, {x, y});
    }
    if (note.fingering != 0) DrawTabFingering(stave, note, x, letterY, w);
    if (note.ornament != 0) {
      const int32_t width = note.fingering != 0 ? w * 3 / 2 : 0;
      DrawNoteOrnament(stave, note, x, y, width);
    }
    if (drawn && !drawn->Boxes().empty()) {
      Rect box = drawn->Boxes().front();
      for (const Rect& part : drawn->Boxes()) box = UnionRect(box, part);
      stave.Places().drawnNotes.push_back({stave.DrawnVoice(), stave.ElementIndex(), note.string, box});
    }
  }
  // Beam and grid modes gather the chord's letters into the group that draws the flags.
  if (stave.Places().tabMode != 0) {
    CNoteGroup& column = stave.Places().voiceGroups[0].AddNoteHead(
        (note.status & nNotes::kDoubleVoicing) == 0, static_cast<uint8_t>(rhythm & ~nChord::kDotted), fingers, x, y - size.cy,
        static_cast<int32_t>(stave.ElementIndex()));
    column.dotted = (rhythm & nChord::kDotted) != 0;
  }
  stave.Marks().previousNote = {x, y};
  position.y = y;
  dc.SetTextAlign(oldAlign);
}

Size DrawFretText(StaveContext& stave, const nNotes& note, Point point) {
  const CTabInstrument* tab = stave.Stave().tabInstrument;
  const nChord* chord = stave.CurrentChord();
  if (tab == nullptr || chord == nullptr) return {};
  DeviceContext& dc = stave.Graphics().dc;
  const std::optional<ShownFret> shown = ShowFret(stave, *chord, note);
  if (!shown) return {};
  if (shown->course != note.string) {
    nNotes moved = note;
    moved.string = static_cast<uint8_t>(shown->course);
    moved.status &= ~uint32_t{0x2};
    const int32_t shift = GetCourseY(stave, shown->course) - GetCourseY(stave, note.string);
    return DrawFretText(stave, moved, {point.x, point.y + shift});
  }
  const std::string& text = shown->text;

  std::optional<FontSpec> smallPrevious;
  if ((note.status & nNotes::kSmallHead) != 0) smallPrevious = CreateSmallTabFont(*tab, dc, stave.Zoom());

  const bool greyed = chord->ChordMark() == nChord::kGreyedMark;
  COLORREF colour = GetTabNoteColor(stave, note);
  const bool notWritten = stave.HeldNoteOf(note) == HeldNote::kNotWritten;
  if (!dc.IsPrinting() && (greyed || note.SlurType() == kHiddenSlur || notWritten)) colour = 0xC8C8C8;
  const COLORREF oldColour = dc.SetTextColor(colour);

  const int32_t x = point.x + LetterShift(stave, chord->ChordMark(), note, dc.GetTextMetrics());
  Size size;
  if (note.string < TabCourseCount(stave)) {
    size = dc.GetTextExtent(text);
    dc.TextOut(x, point.y, text);
  } else {
    size = DrawBourdon(stave, note, x, point.y);
  }
  dc.SetTextColor(oldColour);
  if (smallPrevious) dc.SelectFont(*smallPrevious);
  return size;
}

namespace {

// The white boxes behind the letters of `chord` on the lines, its column at `x`, each with the
// line's y.
std::vector<std::pair<Rect, int32_t>> LetterBoxes(StaveContext& stave, const nChord& chord, int32_t x, int32_t a) {
  std::vector<std::pair<Rect, int32_t>> boxes;
  const int32_t margin = std::max(stave.Spacing() / 16, 1);
  for (const PlacedLetter& letter : PlaceChordLetters(stave, chord, x)) {
    if (letter.bourdon || letter.ink.IsEmpty()) continue;
    const int32_t middle = letter.at.y - stave.Frame().LetterRise();
    Rect box{letter.at.x - a / 2, middle - a / 2, letter.at.x - a / 2 + a, middle - a / 2 + a};
    Rect ink = letter.ink;
    ink.Inflate(margin, margin);
    boxes.emplace_back(UnionRect(box, ink), middle);
  }
  return boxes;
}

// The chord after the one at `index` in the voice drawn, with its column, where nothing stands
// between them.
std::optional<std::pair<const nChord*, int32_t>> NextChord(StaveContext& stave, size_t index) {
  const nChordArray* voice = stave.Voice();
  const auto& columns = stave.Places().chordPositions;
  if (voice == nullptr) return std::nullopt;
  for (size_t j = index + 1; j < voice->size() && j < columns.size(); ++j) {
    const nChord* e = voice->at(j);
    if (e == nullptr) continue;
    if (!e->IsChord()) return std::nullopt;
    return std::pair{e, static_cast<int32_t>(columns[j]) + ColumnShift(*e, stave.Frame().columnWidth)};
  }
  return std::nullopt;
}

}  // namespace

void DrawLetterBoxes(StaveContext& stave, const nChord& chord, int32_t x) {
  const InkSourceScope source(stave.Dc(), InkSource::kTabLetter);
  const CTabInstrument* tab = Tab(stave);
  if (tab == nullptr || (tab->drawOpaque & 1) == 0) return;
  DeviceContext& dc = stave.Graphics().dc;
  const int32_t a = dc.GetTextExtent("a").cx;
  std::vector<std::pair<Rect, int32_t>> boxes = LetterBoxes(stave, chord, x, a);
  if (boxes.empty()) return;
  // The bit of a course line left between the boxes of two close letters on it is drawn as a
  // line or left out: shorter than half a spacing it reads as a dot, and the box reaches the
  // next letter's. It is cleared now, before anything of this chord or the next is drawn.
  const int32_t shortest = std::max(stave.Spacing() / 2, 1);
  if (const auto next = NextChord(stave, stave.ElementIndex())) {
    for (const auto& [after, line] : LetterBoxes(stave, *next->first, next->second, a)) {
      for (auto& [box, middle] : boxes) {
        if (middle != line || after.left <= box.right || after.left - box.right >= shortest) continue;
        box.right = after.left + 1;
      }
    }
  }
  const Pen oldPen = dc.SelectPen(Pen::Create(PS_SOLID, 1, 0xFFFFFF));
  const Brush oldBrush = dc.SelectBrush(Brush::Solid(0xFFFFFF));
  for (const auto& [box, middle] : boxes) dc.Rectangle(box);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
}

}  // namespace vornel
