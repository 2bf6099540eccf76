#include "platform/BuildBudget.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>


namespace vornel {

namespace {

thread_local BuildBudget* installed = nullptr;
thread_local BudgetMeters meters = SystemBudgetMeters();
// When the meters were read last (steady nanoseconds), and the charges until the clock is
// looked at again.
thread_local uint64_t lastReading = 0;
thread_local unsigned chargesUntilClock = 0;

constexpr uint64_t kReadingInterval = 1'000'000;  // a millisecond
constexpr unsigned kChargesBetweenClocks = 64;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif
// The sanitizers' checks take about ten times the time of the program as shipped (the joined
// lute collections: 0.35 s shipped, 3.6 s checked): their work is counted at a tenth, so that
// what the program imports they import too, on a loaded machine as well.
constexpr uint64_t kSanitizedWorkShare = kSanitized ? 10 : 1;

uint64_t ResidentBytes() {
  // One descriptor for the process, read again from its start: the second number is the
  // resident size in pages.
  static const int statm = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  static const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  char text[96];
  const ssize_t n = statm < 0 ? -1 : pread(statm, text, sizeof(text) - 1, 0);
  if (n <= 0) return 0;
  text[n] = 0;
  const char* p = std::strchr(text, ' ');
  return p == nullptr ? 0 : std::strtoull(p + 1, nullptr, 10) * page;
}

uint64_t ThreadProcessorNanos() {
  timespec t{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0;
  return (static_cast<uint64_t>(t.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(t.tv_nsec)) / kSanitizedWorkShare;
}

uint64_t SteadyNanos() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

std::string MegabytesText(uint64_t bytes) { return std::to_string((bytes + (uint64_t(1) << 20) - 1) >> 20) + " MB"; }

std::string SecondsText(uint64_t workBytes) {
  // Tenths of a second, rounded up.
  const uint64_t tenths = (workBytes * 10 + BuildBudget::kWorkBytesPerSecond - 1) / BuildBudget::kWorkBytesPerSecond;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " seconds";
}

std::string OverBudgetText(uint64_t storedBytes, uint64_t limitBytes, bool time) {
  if (time) {
    return std::string(kOverBudgetText) + ": it would take more than " + SecondsText(limitBytes) +
           ", the most a file of " + std::to_string(storedBytes) +
           " bytes may take (a second and a second for each MB of it).";
  }
  return std::string(kOverBudgetText) + ": it would take more than " + MegabytesText(limitBytes) +
         " of memory, the most a file of " + std::to_string(storedBytes) +
         " bytes may take (64 MB and 64 bytes for each of its bytes).";
}

}  // namespace

BudgetMeters SystemBudgetMeters() { return {kSanitized ? nullptr : &ResidentBytes, &ThreadProcessorNanos}; }

BuildBudgetExceeded::BuildBudgetExceeded(uint64_t storedBytes, uint64_t limitBytes, Taken taken)
    : std::runtime_error(OverBudgetText(storedBytes, limitBytes, taken == kTime)),
      storedBytes_(storedBytes),
      limitBytes_(limitBytes) {}

BuildBudget::BuildBudget(uint64_t storedBytes)
    : BuildBudget(storedBytes, kBaseBytes + kBytesPerStoredByte * std::min<uint64_t>(storedBytes, uint64_t(1) << 48)) {}

BuildBudget::BuildBudget(uint64_t storedBytes, uint64_t limitBytes) : storedBytes_(storedBytes), limitBytes_(limitBytes) {}

BuildBudget BuildBudget::OfFile(const std::string& path) {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(path, error);
  return BuildBudget(error ? 0 : size);
}

void BuildBudget::Charge(uint64_t bytes) {
  if (!Fits(bytes)) Refuse(std::max(held_, measured_) + bytes);
  Add(bytes);
}

void BuildBudget::Refuse(uint64_t asked) {
  refusedAt_ = std::max(refusedAt_, asked);
  throw BuildBudgetExceeded(storedBytes_, limitBytes_);
}

void BuildBudget::Add(uint64_t memory) {
  held_ += memory;
  peak_ = std::max(peak_, held_);
}

void BuildBudget::Credit(uint64_t bytes) { held_ -= std::min(held_, bytes); }

void BuildBudget::CountWork() {
  countsWork_ = meters.processorNanos != nullptr;
  nanosAtStart_ = countsWork_ ? meters.processorNanos() : 0;
  work_ = 0;
}

void BuildBudget::Measure(uint64_t residentBytes, uint64_t processorNanos) {
  if (meters.residentBytes != nullptr) {
    measured_ = residentBytes > residentAtStart_ ? residentBytes - residentAtStart_ : 0;
    measuredPeak_ = std::max(measuredPeak_, measured_);
  }
  if (countsWork_) {
    const uint64_t nanos = processorNanos > nanosAtStart_ ? processorNanos - nanosAtStart_ : 0;
    work_ = static_cast<uint64_t>(static_cast<unsigned __int128>(nanos) * kWorkBytesPerSecond / 1'000'000'000u);
  }
  if (measured_ > limitBytes_) Refuse(measured_);
  if (work_ > limitBytes_) {
    refusedAt_ = std::max(refusedAt_, work_);
    throw BuildBudgetExceeded(storedBytes_, limitBytes_, BuildBudgetExceeded::kTime);
  }
}

ScopedBuildBudget::ScopedBuildBudget(BuildBudget& budget) : previous_(installed) {
  budget.outer_ = previous_;
  budget.residentAtStart_ = meters.residentBytes != nullptr ? meters.residentBytes() : 0;
  installed = &budget;
}

ScopedBuildBudget::~ScopedBuildBudget() {
  installed->outer_ = nullptr;
  installed = previous_;
}

ScopedBudgetMeters::ScopedBudgetMeters(BudgetMeters replacement) : previous_(meters) {
  meters = replacement;
  lastReading = 0;
}

ScopedBudgetMeters::~ScopedBudgetMeters() {
  meters = previous_;
  lastReading = 0;
}

void ReadBudgetMeters(bool now) {
  if (installed == nullptr) return;
  const uint64_t at = SteadyNanos();
  if (!now && at - lastReading < kReadingInterval) return;
  lastReading = at;
  const uint64_t resident = meters.residentBytes != nullptr ? meters.residentBytes() : 0;
  const uint64_t nanos = meters.processorNanos != nullptr ? meters.processorNanos() : 0;
  for (BuildBudget* b = installed; b != nullptr; b = b->outer_) b->Measure(resident, nanos);
}

void CheckBuildBudget() { ReadBudgetMeters(false); }

void ChargeBuilt(uint64_t bytes) {
  if (installed == nullptr) return;
  // The meters first: a refusal comes before anything is charged, so that an object refused as
  // it is made leaves no charge behind.
  if (chargesUntilClock-- == 0) {
    chargesUntilClock = kChargesBetweenClocks;
    ReadBudgetMeters(false);
  }
  // Every budget around the reading must have room before any is charged.
  for (BuildBudget* b = installed; b != nullptr; b = b->outer_) {
    if (!b->Fits(bytes)) b->Refuse(std::max(b->held_, b->measured_) + bytes);
  }
  for (BuildBudget* b = installed; b != nullptr; b = b->outer_) b->Add(bytes);
}

void CreditBuilt(uint64_t bytes) {
  for (BuildBudget* b = installed; b != nullptr; b = b->outer_) b->Credit(bytes);
}

void RequireRoom(uint64_t memory) {
  for (BuildBudget* b = installed; b != nullptr; b = b->outer_) {
    if (!b->Fits(memory)) b->Refuse(std::max(b->held_, b->measured_) + memory);
  }
}

bool BuildBudgetInstalled() { return installed != nullptr; }

XmlMarkupCount CountXmlMarkup(const char* text, size_t size) {
  // memchr finds the markup many bytes at a time: a document is mostly text between it. A tag
  // runs from its '<' to the next '>'; a '<' inside it begins another element.
  XmlMarkupCount count;
  const char* end = text + size;
  const auto find = [end](const char* from, char c) {
    const void* at = std::memchr(from, c, static_cast<size_t>(end - from));
    return at != nullptr ? static_cast<const char*>(at) : end;
  };
  for (const char* p = text; p < end;) {
    const char* open = find(p, '<');
    const auto run = static_cast<uint64_t>(open - p);  // text outside the tags
    count.textBytes += run;
    count.longestText = std::max(count.longestText, run);
    if (open == end) break;
    const char* close = find(open + 1, '>');
    for (const char* lt = open; lt < close; lt = find(lt + 1, '<')) count.elements += lt + 1 == end || lt[1] != '/';
    p = close == end ? end : close + 1;
  }
  for (const char* p = text; (p = static_cast<const char*>(std::memchr(p, '=', static_cast<size_t>(end - p)))) != nullptr;
       ++p) {
    ++count.attributes;
  }
  return count;
}

uint64_t ParsedXmlWeight(const char* text, size_t size) {
  // tinyxml2 keeps a copy of the text, 120 bytes for an element and 80 for an attribute.
  constexpr uint64_t kElement = 120;
  constexpr uint64_t kAttribute = 80;
  const XmlMarkupCount count = CountXmlMarkup(text, size);
  return size + 1 + kElement * count.elements + kAttribute * count.attributes;
}

}  // namespace vornel
