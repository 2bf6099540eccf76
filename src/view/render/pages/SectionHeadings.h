#pragma once
// A section's headings and end text on its pages. The title, the comments and the author stand
// in a band above the first system: the band is as tall as the texts at their offsets need,
// the texts are placed from its top left and each is broken into lines within the printable
// width, below any heading before it that it would meet. The end text stands after the last
// system, below what that system draws under its staves. A text never placed goes where its
// kind goes (worked out at each drawing: drawing never places a text for good).

#include <array>
#include <cstdint>

#include "platform/draw/DeviceContext.h"

namespace vornel {

class CPageDlg;
class CStaveArray;
class CSystemArray;

// The height of the band the section's headings take above its first system.
int32_t HeadingBand(const CSystemArray& section, DeviceContext& dc, const CPageDlg& page);
// Draws the title, the comments and the author at their offsets from the top left of the band
// above the first system (as last drawn). A section without systems has no headings.
// `above` is the ink the first system draws over its staves: the band stands above it.
void DrawSectionHeadings(const CSystemArray& section, DeviceContext& dc, const CPageDlg& page, int32_t above = 0);
// Places the title, the author and the comments across the printable width of the section's
// first page, each by its mode (CTrackText::PlaceMode: left, right, centre), measured on `dc`,
// on which the first system was laid out last. Their heights are kept; a text never placed
// takes its first height. Texts without content or hidden are left alone.
void PlaceHeadingsAcross(CSystemArray& section, DeviceContext& dc, CPageDlg& page, const std::array<int, 3>& modes);

// The room the end text takes under the last system (none when it has a page of its own).
int32_t EndTextBand(const CSystemArray& section, DeviceContext& dc, const CPageDlg& page);
// The end text under `last`, the section's last system, `below` under its staves.
void DrawEndText(const CSystemArray& section, const CStaveArray& last, DeviceContext& dc, const CPageDlg& page,
                 int32_t below);

}  // namespace vornel
