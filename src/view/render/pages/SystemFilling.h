#pragma once
// A section's music cut into systems by the width its bars take: each system holds the bars
// that fit the printable width at the narrowest spacing that keeps their ink apart, rather than
// a fixed count of events. Systems are narrowed to that spacing at most when they are drawn.

#include "platform/draw/DeviceContext.h"

namespace vornel {

class CPageDlg;
class CSystemArray;

// The narrowest column a system is filled at, in tenths of a millimetre: engraved columns (whose
// widths follow the durations) at kLeastEngravedSharePercent of the page's column width, each
// chord still keeping its ink clear of the one before; a column to a chord, as tablature is
// written, 5 mm (or the page's column width when narrower), wider where the widest chord's
// letters, figures or syllable need it.
int32_t LeastColumnTenths(bool engraved, int32_t pageColumnTenths);

// Cuts the section's music again into systems that hold what fits them on a page whose
// printable rectangle is `printable`, measured on `dc` (a printing device with the page's
// drawing context). The breaks keep the section's own way of standing at a bar line (the bar
// line ending its system or starting the next), each system keeps the look its place had (the
// first system's names and tuning, the others' as the second had them), and the bars are
// numbered as reading the section back numbers them. A section without music is left alone.
void FillSystemsByWidth(CSystemArray& section, DeviceContext& dc, CPageDlg& page, const Rect& printable);

}  // namespace vornel
