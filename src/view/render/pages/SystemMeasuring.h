#pragma once
// What a system covers on its page, measured as it would be drawn at the top of the printable
// rectangle, on a measuring drawing of its own (its footnotes are not the page's): its area's
// height and the ink over and under it. Each system starts with the clefs the systems before
// it left (ClefRecords.h); what measuring finds is kept (SystemReachCache.h), so that a
// system of the same content in the same context is measured once.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/draw/DeviceContext.h"
#include "view/render/pages/SystemReachCache.h"

namespace vornel {

class CPageDlg;
class CSystemArray;

// How many systems the process has measured (one found kept is not measured again): what
// building and drawing pages cost, read by the benchmarks.
size_t SystemsMeasured();

// The least room between the ink of one system and the ink of the next: 4 mm.
int32_t GapBetweenSystems(const DeviceContext& dc, const CPageDlg& page);

// The room a system takes on a page whose systems stand `gap` apart: its ink and its area, less
// the space below its staves that its ink leaves empty, as far as `gap`: that space is what the
// section asks between its systems, not room on top of the gap. A system an end text follows
// keeps it all.
int64_t RoomOnPage(const SystemReach& reach, int64_t gap, bool endText);
// The room two systems that follow each other on a page share: the space below the first one's
// staves that its ink leaves empty past the gap holds the second one's ink over its staves (its
// high notes and beams), so that their areas stay apart and their ink the gap apart. Nothing
// where a band of headings or an end text stands between them.
int64_t SharedRoom(const SystemReach& before, const SystemReach& after, int64_t gap);

// System `s` of the section measured as it would be drawn at the top of `printable`, with the
// clefs of the page left as they were.
SystemReach MeasureSystem(const CSystemArray& section, size_t s, DeviceContext& dc, const CPageDlg& page, uint32_t placement,
                          const Rect& printable);

// System `s` as measured by an earlier drawing with the same content, context and clefs, or
// measured now. `clefs` holds what the definitions recorded before the system and is left
// holding what they recorded after it; the definitions are left holding the clefs before it.
MeasuredReach RecalledReach(const CSystemArray& section, size_t s, DeviceContext& dc, const CPageDlg& page, uint32_t placement,
                            const Rect& printable, const ReachContext& context, RecordedClefState& clefs);

// A system whose music would not fit in `room`, however alone on its page, is drawn at a lower
// resolution: the whole of it smaller, letters and staves in proportion, still across the
// printable width. Gives the resolution it takes (0: the device's own), the highest at which
// its music fits, and leaves in `measured` what the system covers at it. Never below a tenth
// of the device's own.
int32_t ReducedResolution(const CSystemArray& section, size_t s, DeviceContext& dc, const CPageDlg& page, uint32_t placement,
                          const Rect& printable, int64_t room, MeasuredReach& measured);

// The room system `s` takes on a page, as MeasureSystemRooms measures it (the first system
// with the band of the headings, the last with its end text); `clefs` holds what the
// definitions recorded before the system and is left holding what they recorded after it.
// `measured`, when given, receives what the system covers.
int64_t MeasureSystemRoom(const CSystemArray& section, size_t s, DeviceContext& dc, const CPageDlg& page, const Rect& printable,
                          const ReachContext& context, RecordedClefState& clefs, SystemReach* measured = nullptr);
// The room each system of the section takes on a page (the first with the headings' band, the
// last with its end text), measured on a device like `dc`; `shared`, when given, receives the
// room each system shares with the one before it where both stand on a page (SharedRoom).
std::vector<int64_t> MeasureSystemRooms(const CSystemArray& section, DeviceContext& dc, const CPageDlg& page,
                                        const Rect& printable, std::vector<int64_t>* shared = nullptr);

}  // namespace vornel
