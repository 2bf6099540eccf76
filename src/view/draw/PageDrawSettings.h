#pragma once
// What the drawing primitives read of the page settings being drawn. They reach them through
// the drawing context attached to the device (DrawContext.h); with none, the zoom counts as
// 100 and the options as off.

#include <cstdint>
#include <functional>
#include <string>

namespace vornel {

class CClef;
class CPageDlg;
class FontStack;
struct PageDrawSettings;

// The footnotes of one page being drawn: the number the next footnote takes and the lines of
// those drawn so far, which the page's foot shows. They belong to the drawing of the page,
// not to the document: the page drawer owns them and starts them afresh for each page.
struct PageFootnotes {
  int32_t next = 1;
  std::string text;
};

// What the page drawing reads of a document's page settings at `zoom`; colours, markers and
// event frames only `onScreen` (view/draw/DrawSettingsOf.cpp).
PageDrawSettings DrawSettingsOf(const CPageDlg& page, int32_t zoom, bool onScreen);

struct PageDrawSettings {
  int zoom = 100;
  // The resolution of the screen the editing view last drew on: text offsets are kept in its
  // pixels and printing scales them to the printer's.
  int32_t screenDpiX = 96;
  int32_t screenDpiY = 96;
  bool colourOn = false;     // colour mode: off draws every note and text black
  bool showMarkers = false;  // the screen markers of blank columns and events
  const FontStack* fonts = nullptr;  // the document font stack
  // Staves
  bool timeProportional = false;    // columns follow the time of their elements
  int32_t barWidth = 400;           // tenths of a millimetre: a bar of the time-proportional layout
  int32_t staffLineThickness = 2;   // twentieths of a millimetre
  uint32_t staffLineColour = 0;     // 0x00BBGGRR
  uint32_t barLineColour = 0;
  bool greyInactive = false;        // staves and voices other than the active one in grey
  bool barNumbers = false;          // every fifth bar number
  int32_t barNumberHeight = 0;      // 0-7: how far above the stave bar numbers stand
  bool outlineBarNumbers = false;
  // Meta-events
  bool centerLyrics = false;        // lyrics centred on their chord
  bool showMetaEventFrames = false; // screen only: each event's frame and a line to its anchor
  // The footnotes of the page being drawn; none: each footnote is numbered 1 and collected
  // nowhere.
  PageFootnotes* footnotes = nullptr;
  // A probe: a drawing made only to find where its ink would stand (MeasuringDrawing.h). It
  // records nothing for the drawings after it.
  bool probe = false;
  // Finds the file a stored picture path stands for (true and the path replaced when found);
  // without it a path is taken as it stands.
  std::function<bool(std::string&)> resolveImagePath;
  // Screen only: the stave the caret stands on. A section's music that ends on it keeps a
  // column for the caret before its final bar line.
  const CClef* caretStave = nullptr;
};

}  // namespace vornel
