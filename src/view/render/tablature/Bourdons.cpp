/*
 * Draws a bourdon's fret text below a tablature's lines. GetDiapasonOffset adds the stave's
 * bourdon drop to the stored offset for the course and the count of bourdons drawn so far; the
 * drop goes upward for the Spanish style and downward otherwise. DrawBourdon prefers the row that
 * chord letter placement gives the note, draws French strokes before it, and advances the stave's
 * marks.
 */
#include "view/render/tablature/Bourdons.h"

#include <string>

#include "model/instrument/CTabInstrument.h"
#include "model/voice/nChord.h"
#include "view/render/StaveContext.h"
#include "view/render/tablature/BourdonStrokes.h"
#include "view/render/tablature/ChordLetters.h"
#include "view/render/tablature/TabGeometry.h"

namespace vornel {

int32_t GetDiapasonOffset(StaveContext& stave, int course) {
  const int32_t drop = stave.BourdonDrop();
  return StoredBourdonOffset(stave, course, stave.Marks().diapasonCount) +
         (TabStyle(stave) == CTabInstrument::kSpanish ? -drop : drop);
}

Size DrawBourdon(StaveContext& stave, const nNotes& note, int32_t x, int32_t y) {
  const CTabInstrument* tab = stave.Stave().tabInstrument;
  if (tab == nullptr) return {};
  DeviceContext& dc = stave.Graphics().dc;
  const InkSourceScope ink(dc, InkSource::kBourdon);
  std::string text;
  if (!tab->GetFretText(note.pitch - 23, note.string, text) || text.empty()) return {};
  const int style = TabStyle(stave);
  std::optional<COLORREF> oldColour;
  // Spanish tablatures with colour turned on draw the bourdon in a fixed colour; the old colour is
  // restored after the text.
  if (style == CTabInstrument::kSpanish && tab->colored != 0) oldColour = dc.SetTextColor(0x96);
  const Size size = dc.GetTextExtent(text);
  int32_t by = y + GetDiapasonOffset(stave, note.string);
  // The row the chord's letters give it: clear of the letters on the lines and of the
  // bourdons before it.
  if (const nChord* chord = stave.CurrentChord()) {
    for (const PlacedLetter& placed : PlaceChordLetters(stave, *chord, x)) {
      // Only the placed entry for this very note that is flagged as a bourdon moves the row; a
      // later match wins.
      if (placed.note == &note && placed.bourdon) by = placed.at.y;
    }
  }
  int32_t bx = x;
  const int past = note.string - TabCourseCount(stave);
  // Only French style with fewer than four courses past the lines gets strokes, one per course
  // past. A "d" shifts left by half its width first.
  if (style == CTabInstrument::kFrench && past < 4) {
    if (text == "d") bx -= size.cx / 2;
    DrawDiapasonStrokes(stave, past, tab->diapasonStyle, size.cy, size.cx, bx, by);
  }
  dc.TextOut(bx, by, text);
  if (oldColour) dc.SetTextColor(*oldColour);
  // The count rises after drawing, so the next bourdon's offset includes this one.
  ++stave.Marks().diapasonCount;
  stave.Marks().bourdonBaseline = by;
  return size;
}

}  // namespace vornel
