#pragma once
// A click on a tab of a notebook of the running editor (the documents' tabs, the pane
// groups'), as a user makes it.

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>

#include "shell/ui/RealInput.h"

namespace vornel::testing {

// Clicks the tab of `page` in `tabs`, first scrolling the strip as far as it shows the tab.
inline void ClickTab(wxAuiNotebook& tabs, wxWindow* page) {
  wxAuiTabCtrl* strip = nullptr;
  int index = -1;
  ASSERT_TRUE(tabs.FindTab(page, &strip, &index));
  const int y = strip->GetClientSize().y / 2;
  for (int scrolls = 0; scrolls <= static_cast<int>(tabs.GetPageCount()); ++scrolls) {
    for (int x = 0; x < strip->GetClientSize().x; ++x) {
      wxWindow* hit = nullptr;
      if (strip->TabHitTest(x, y, &hit) && hit == page) {
        ClickAt(*strip, wxPoint(x + 8, y));
        Pump();
        return;
      }
    }
    // The tab lies past the strip's end: its right arrow scrolls one tab on.
    bool scrolled = false;
    for (int x = strip->GetClientSize().x - 1; x >= 0 && !scrolled; --x) {
      wxAuiTabContainerButton* button = nullptr;
      if (strip->ButtonHitTest(x, y, &button) && button->id == wxAUI_BUTTON_RIGHT) {
        ClickAt(*strip, wxPoint(x, y));
        Pump();
        scrolled = true;
      }
    }
    ASSERT_TRUE(scrolled) << "no tab and no arrow to reach it";
  }
  FAIL() << "the tab never came into the strip";
}

}  // namespace vornel::testing
