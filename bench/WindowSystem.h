#pragma once
// Starts wxWidgets once for a benchmark of windows, with the shipped fonts registered: false
// without a display (run such benchmarks under xvfb-run).

#include <wx/app.h>
#include <wx/init.h>

#include <cstdlib>

#include "platform/fonts/FontRegistration.h"

namespace vornel::bench {

inline bool StartWindowSystem() {
  static const bool started = [] {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') return false;
    RegisterShippedFonts();
    wxApp::SetInstance(new wxApp);
    int argc = 1;
    char name[] = "bench";
    char* argv[] = {name, nullptr};
    return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
  }();
  return started;
}

}  // namespace vornel::bench
