#pragma once
// The strokes before a bourdon's letter that say how far below the lines its course lies, in
// the diapason style of the instrument: where they stand, how far left they reach and their
// drawing.

#include <cstdint>
#include <optional>

#include "platform/draw/DeviceContext.h"
#include "platform/draw/DrawTypes.h"

namespace vornel {

class StaveContext;

// `count` strokes of a diapason style left of a bourdon letter of height `height` at (x, y).
void DrawDiapasonStrokes(StaveContext& stave, int count, int kind, int32_t height, int32_t textWidth, int32_t x,
                         int32_t y);
// Where the k-th of `count` strokes stands before a letter at `letter` on a tablature of
// `spacing`: the right end of a stroke glyph or '/', the top end of a drawn stroke.
Point DiapasonStrokePoint(int kind, int k, int count, int32_t height, int32_t textWidth, int32_t spacing,
                          Point letter);
// How far left of the letter's x the ink of `count` strokes reaches; the letter's font is
// selected, `flagsFont` is the tablature's flags face (for the stroke glyphs).
int32_t DiapasonStrokesReach(DeviceContext& dc, const std::optional<FontSpec>& flagsFont, int count, int kind,
                             int32_t height, int32_t textWidth, int32_t spacing);

}  // namespace vornel
