#pragma once
// A click on a cell of the Palettes pane of the running editor, as a user makes it.

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>

#include <algorithm>

#include "shell/ui/MainFrame.h"
#include "shell/ui/RealInput.h"
#include "shell/ui/panes/FramePaneContents.h"
#include "shell/ui/panes/PaletteWindows.h"

namespace vornel::testing {

// Clicks the cell of `command` in the palette `palette` of the Palettes pane (in whichever of
// its two panes holds it).
inline void ClickPaletteCell(CMainFrame& frame, int palette, int command) {
  wxAuiNotebook& left = *frame.LeftGroup();
  left.SetSelection(static_cast<size_t>(left.GetPageIndex(frame.PaneHost(CMainFrame::kPalettes))));
  SplitPalettePane& palettes = *frame.PaneContents()->Palettes();
  palettes.SelectPalette(palette);
  Pump();
  PalettePane& pane = palettes.Upper()->CurrentCommand() == palette ? *palettes.Upper() : *palettes.Lower();
  ASSERT_EQ(pane.CurrentCommand(), palette);
  PalettePanel& panel = *pane.Current();
  const auto& buttons = panel.Model().Buttons();
  const auto cell = std::find_if(buttons.begin(), buttons.end(), [&](const auto& b) { return b.command == command; });
  ASSERT_NE(cell, buttons.end());
  const wxSize size = panel.GetClientSize();
  const Rect place =
      panel.Model().LayOut(Rect{0, 0, size.x, size.y}).buttons.at(static_cast<size_t>(cell - buttons.begin()));
  ClickAt(panel, wxPoint((place.left + place.right) / 2, (place.top + place.bottom) / 2));
  Pump();
}

}  // namespace vornel::testing
