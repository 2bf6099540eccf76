#pragma once
// The meta-events drawn as glyphs and signs: tempo, reprise signs, fermatas and segni,
// markers, graphic ornaments, time signatures, alfabeto letters and chord charts, grace notes,
// and the floating symbols of notes.

#include <cstdint>

#include "platform/draw/DrawTypes.h"

namespace vornel {

class CMetaEvent;
class StaveContext;
class nChord;
struct EventDrawing;

void DrawTempo(EventDrawing& d);
void DrawReprise(EventDrawing& d);
void DrawFermataOrSign(EventDrawing& d);
void DrawMarker(EventDrawing& d);
void DrawGraphicOrnament(EventDrawing& d);
void DrawAlfabeto(EventDrawing& d);
void DrawChordChart(EventDrawing& d);
void DrawGraceNote(EventDrawing& d);
// The time signature of a time-signature element fitted into `box` (its left is the
// column's x); returns what it covered.
Rect DrawTimeSignatureIn(StaveContext& stave, const CMetaEvent& event, const nChord& chord, const Rect& box);
// A glyph of `face` (the flags face in tablature, the notation face on a staff) whose em is
// `size`, with its top-left corner at `at`; the rectangle covered is stored and returned.
Rect DrawSymbolGlyph(EventDrawing& d, uint32_t code, int32_t size, Point at);

}  // namespace vornel
