#pragma once
// The day an export writes as its "encoding-date".

#include <string>

namespace vornel {

// Given by the caller so that the output is stable.
struct ExportDate {
  int year = 2000;
  int month = 1;
  int day = 1;
  // "yyyy-mm-dd".
  std::string Text() const;
  // Today's date on the local clock.
  static ExportDate Today();
};

}  // namespace vornel
