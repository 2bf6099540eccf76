#pragma once
// The meta-events of a stave's chords and bars: what the stave's drawing calls at its places.
// A chord's events stand in its column over the stave's lines; each is drawn by its kind
// (metaevents/GlyphKinds.h, LineKinds.h) with its colour and, on screen, its anchor.

#include <cstdint>

#include "platform/draw/DrawTypes.h"

namespace vornel {

class CMetaEvent;
class DeviceContext;
class DrawnEvents;
class StaveContext;
struct EventDrawing;
struct PlacedSyllable;
class nChord;
class nChordArray;
class nNotes;

// One event at the caller's rectangle: its colour, its kind's drawing and its anchor.
void DrawMetaEventKind(EventDrawing& d);
// All meta-events of a chord at its column x; lyrics and directions wait for the end of the
// stave while it draws that way.
void DrawAllMetaEvents(StaveContext& stave, const nChord& chord, int32_t x);
// A lyric the stave kept for its end, in the rectangle of its chord's column.
void DrawLyricEvent(StaveContext& stave, const CMetaEvent& event, const nChord& chord, const Rect& rect, int32_t u);
// The hyphen after `syllable` (placed at `from`): in the middle of the gap to the next syllable
// of its verse placed at `to` when they share a line (none where the gap cannot hold it), else
// right after `from`.
void DrawLyricHyphen(StaveContext& stave, const CMetaEvent& syllable, const PlacedSyllable& from,
                     const PlacedSyllable* to);
// One meta-event at x (the ending of a bar line, the caption of a time-signature element);
// returns the rectangle it covered (an ending on a staff is drawn with the directions later).
Rect DrawMetaEvent(StaveContext& stave, const CMetaEvent& event, const nChord& chord, int32_t x);
// The figures of a time signature fitted into `box`.
Rect DrawTimeSignature(StaveContext& stave, const CMetaEvent& event, const Rect& box);
// The meta-event markers of a special bar line (screen only), but for its ending, which the bar
// line draws, and for its time signature when `signature` is false (one the next system shows).
void DrawMetaEventMarkers(StaveContext& stave, const nChord& bar, int32_t x, bool signature = true);
// The time signature a bar carries, after the bar line, as DrawMetaEventMarkers draws it.
void DrawTimeSignatureOfBar(StaveContext& stave, const nChord& bar, int32_t x);
// The floating symbol of a note (ornament bit 7) in a box one spacing wide.
void DrawSymbolEvent(StaveContext& stave, const nChord& chord, const nNotes& note, const Rect& box);

// While the pointer is at `point`: each chord's first event whose rectangle for the view
// holds it is framed on the device. Returns how many were.
int HighlightMetaEventAt(DeviceContext& dc, const nChordArray& voice, bool tablature, Point point,
                         const DrawnEvents& drawn);

}  // namespace vornel
