#include "view/render/pages/PrintDate.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace vornel {

namespace {

PrintClock& Clock() {
  // A test hook, not drawing state: empty in the editor (the system clock), set only for the
  // lifetime of a `ScopedPrintClock` so that printed dates are reproducible.
  static PrintClock clock;
  return clock;
}

}  // namespace

std::time_t PrintTime() {
  if (Clock()) return Clock()();
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != '\0') {
    int64_t seconds = 0;
    const char* end = epoch + std::strlen(epoch);
    const auto [stop, error] = std::from_chars(epoch, end, seconds);
    if (error == std::errc() && stop == end && seconds >= 0 && seconds <= int64_t{253402300799}) {
      return static_cast<std::time_t>(seconds);
    }
  }
  return std::time(nullptr);
}

std::string PrintDateText() {
  const std::time_t now = PrintTime();
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return {};
  char text[128];
  const size_t length = std::strftime(text, sizeof text, "%A, %B %d, %Y", &local);
  return std::string(text, length);
}

ScopedPrintClock::ScopedPrintClock(PrintClock clock) : previous_(std::move(Clock())) { Clock() = std::move(clock); }

ScopedPrintClock::~ScopedPrintClock() { Clock() = std::move(previous_); }

}  // namespace vornel
