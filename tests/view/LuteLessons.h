#pragma once
// The collection of lute lessons of tests/tool/lute-collection.tab imported as the editor's TAB
// import reads it: the fourth lesson's systems stand half a column further apart after each bar
// line and before the first chord, so that their columns are not evenly spaced.

#include <memory>
#include <string>

#include "LongTabSection.h"
#include "support/Bytes.h"

namespace vornel::testing {

// The fourth lesson, the section whose first system the tests of selections drag over.
inline constexpr int32_t kUnevenLesson = 3;

// The imported lessons, the fourth active on its first system.
inline std::unique_ptr<CVornelTabDoc> LuteLessonsDocument() {
  std::unique_ptr<CVornelTabDoc> doc = ImportedFileDocument(
      "lessons.tab", ReadText(std::string(VORNEL_SOURCE_DIR) + "/tests/tool/lute-collection.tab"));
  if (doc == nullptr) return nullptr;
  doc->sections.activeSection = kUnevenLesson;
  doc->GetActiveSection()->activeSystem = 0;
  return doc;
}

}  // namespace vornel::testing
