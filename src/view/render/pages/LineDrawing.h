#pragma once
// An instrument line laid out and drawn: its staves stacked from the top of a rectangle, each
// below the ink of those above it, through the installed stave renderer, then the tuning's
// labels, the brace joining the staves and the instrument's name. Where the line was drawn (its
// rectangle and the left of its labels) goes to the active layout's LinePlaces.

#include <cstdint>
#include <string>

#include "model/instrument/CKey.h"
#include "platform/draw/DeviceContext.h"

namespace vornel {

class CInstrument;
class CInstrumentDlg;
class CStaveArray;
class CTrackText;
class StaffPreview;

// Lays out and draws the line's staves from the top of `rect`; `rect` comes back with its top
// and bottom at the line's bottom. Returns 1. `code` is the line's position word
// (StavePosition.h); `flags` the CInstrument::kDraw... flags. The staves are drawn in `key`
// (a system's, LineKey); without one in their definition's own.
int DrawInstrumentLine(const CInstrument& line, DeviceContext& dc, Rect& rect, int32_t code, int32_t nameWidth,
                       int32_t columnWidth, uint32_t flags, const CKey* key = nullptr);

// The key a line of `system` is drawn in: the system's, with the transposition of the line's
// definition `definition`.
CKey LineKey(const CStaveArray& system, const CInstrumentDlg& definition);

// The name a definition gives its lines: the shortened one after the first system where it has
// one.
const std::string& DefinitionName(const CInstrumentDlg& definition, bool shortened);
// The name a line writes: its definition's, as its system last broke it into lines to fit the
// room for names (LinePlaces::wrappedName).
CTrackText ShownName(const CInstrument& line, bool shortened);

// Lays out every line of a visible instrument of `system` on a measuring device like `dc` (the
// screen's when null), from the top of the rectangle; the system's area ends at the total
// height, which is returned.
int32_t MeasureSystemLines(const CStaveArray& system, DeviceContext* dc, int32_t left, int32_t top, int32_t right,
                           int32_t bottom);

// The small staff of the rhythm pattern and instrument template dialogs on a client area of
// `size`: its background, then its line at full size.
void PaintStaffPreview(StaffPreview& preview, DeviceContext& dc, Size size);

}  // namespace vornel
