// The TAB text reader on hostile bytes: line ends of every kind, the title scan, the meter
// detection, chord lines of every form (marks after the flag, basses one column right, several
// chords to a line) and their slurs, setting lines, lines skipped, pieces (each further one
// through the add-section wizard), then the finishing with the bars it keeps.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "SilentPrompts.h"
#include "document/CVornelTabDoc.h"
#include "import/tab/TabImport.h"
#include "platform/UserPrompts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static vornel::fuzzing::SilentPrompts prompts;
  static vornel::ScopedPrompts scope(prompts);
  vornel::CVornelTabDoc doc;
  doc.OnNewDocument();
  vornel::TabImport tab(doc);
  tab.ReadText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.tab");
  return 0;
}
