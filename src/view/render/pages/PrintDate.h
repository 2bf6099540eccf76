#pragma once
// The time of printing, from a clock tests can set: the day printed on generated pages
// ("Monday, March 02, 2026") and the creation date of a PDF.

#include <ctime>
#include <functional>
#include <string>

namespace vornel {

using PrintClock = std::function<std::time_t()>;

// The time of printing: the clock in force; without one, the time SOURCE_DATE_EPOCH names
// (seconds since 1970, so that a build of pages is reproducible), else now.
std::time_t PrintTime();

// The day of printing as "%A, %B %d, %Y", in local time.
std::string PrintDateText();

// Makes `clock` the clock of printed dates for its lifetime.
class ScopedPrintClock {
 public:
  explicit ScopedPrintClock(PrintClock clock);
  ~ScopedPrintClock();
  ScopedPrintClock(const ScopedPrintClock&) = delete;
  ScopedPrintClock& operator=(const ScopedPrintClock&) = delete;

 private:
  PrintClock previous_;
};

}  // namespace vornel
