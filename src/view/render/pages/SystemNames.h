#pragma once
// The instruments' names before a system's staves: the room they take, and the names wider
// than that room broken into lines that fit it while the system is drawn.

#include <cstdint>

#include "platform/draw/DeviceContext.h"

namespace vornel {

class CStaveArray;

// Before a system is drawn, the instruments' names wider than the room the names may take (a
// quarter of the system's width, less the gap before the staves) are broken at spaces into
// lines that fit it: written whole they would run past the page's left edge. Each shown line
// keeps its name as broken in its places in the active layout (LinePlaces::wrappedName).
void PlaceWrappedNames(const CStaveArray& system, DeviceContext& dc, int32_t zoom, bool shortened, int64_t width);

// The room the instruments' names take before the staves: the widest name the system writes
// and the gap between the names and the staves, at most a quarter of the system's width.
int32_t NamesRoom(const CStaveArray& system, DeviceContext& dc, int32_t zoom, bool shortened, int64_t width);

}  // namespace vornel
