#pragma once
// Where a mark of a note on a staff (an ornament, a fingering figure or sign) stands: where its rule puts it
// when that keeps clear of the stave's music (heads, stems, beams, flags, dots, accidentals,
// ledger lines, rests and the marks placed before it); otherwise beside its head, on the left
// (clear of an accidental) then on the right, at the head's height, where a reader takes it for
// that note's; otherwise above the ink over the head, or under the ink below it, whichever is
// nearer. A mark over the staff (a right-hand sign) only moves up, the text at the end of a stem
// only on past its end, an ornament up, or down when it stands under its head. Lengths are
// device pixels.

#include <cstdint>
#include <vector>

#include "platform/draw/DrawTypes.h"

namespace vornel {

struct StaffInk;

struct StaffMarkPlace {
  const Rect& head;  // the ink of the note's head
  int32_t gap;       // the least room between the mark and any other ink
  bool beside;       // the mark may stand beside the head; else it only moves on away from it,
  bool down = false;  // down (the text at the end of a stem pointing down), or up
  // A mark beside its head (an ornament left or right of it, -1 or 1) first moves on further
  // that way at its own height, within two of its widths, past any ink but another note's head
  // or a rest (its own head is the one that holds `headAt`), before it moves up or down.
  int side = 0;
  Point headAt{};
};

// How far the mark whose ink at its rule's place is `rule` moves (0, 0 where that is clear, or
// where nothing is).
Point PlaceStaffMark(const Rect& rule, const StaffMarkPlace& place, const std::vector<StaffInk>& ink);

}  // namespace vornel
