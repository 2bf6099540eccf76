#pragma once
// Rich texts keep in their stored form where the window last showed them: a system's rich text
// and the formatted title their rectangle, the formatted title the anchor it was drawn from
// (and its first position, when it had none), the title page the corner of its frame. Drawing
// reads the texts only and leaves what it works out on screen in the layout; the score view,
// the title page view and the tool's screen rendering write it into the texts after they have
// drawn (printing and exporting never do), and it is forgotten there.

#include "layout/richtext/RtfTrackTextDrawing.h"

namespace vornel {

class CBriotabDoc;
class CPageDlg;
class CTitlePage;
class DrawnLayout;

// Where a rich text stands for the active layout's drawing: what a drawing on screen there
// worked out and is not yet written into the text, else the text's own.
RichTextKept KeptInLayout(const CRTFTrackText& text);

// Writes what `layout`'s drawings on screen worked out for the title page (drawn with the page
// settings `page`) into it, and forgets it there.
void StoreDrawnTitlePage(CTitlePage& titlePage, const CPageDlg& page, DrawnLayout& layout);
// The same for the rich texts a page on screen shows: the title page's and those of the systems
// of the active section.
void StoreDrawnRichTexts(CBriotabDoc& doc, DrawnLayout& layout);

}  // namespace vornel
