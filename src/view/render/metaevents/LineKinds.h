#pragma once
// The meta-events drawn as lines and texts: legato lines, continuo figures, footnotes, chord
// names, hyperlinks, pedals, endings, dynamics and hairpins, rasgueados, stave brackets and
// bar pauses.

namespace vornel {

struct EventDrawing;

void DrawLegato(EventDrawing& d);
void DrawContinuo(EventDrawing& d);
void DrawFootnote(EventDrawing& d);
void DrawChordName(EventDrawing& d);
void DrawHyperlink(EventDrawing& d);
void DrawPedal(EventDrawing& d);
void DrawEnding(EventDrawing& d);
void DrawCrescendo(EventDrawing& d);
void DrawRasgueado(EventDrawing& d);
void DrawStaveBracket(EventDrawing& d);
void DrawBarPause(EventDrawing& d);

}  // namespace vornel
