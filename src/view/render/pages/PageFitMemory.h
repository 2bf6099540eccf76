#pragma once
// What a window's page fitting measured of its sections, kept between fits, so that after an
// edit the fitting measures the systems from the edited page on only until it meets one that
// stands as it was measured, with nothing after it changed: from there on it takes the room
// each system took then and cuts the pages by it. A key then costs the systems it changes,
// not those after them.
//
// The view tells the memory what each edit changed (the systems its hint and its undo step
// name, or anything). Of the systems it was not told of, the fitting checks that they stand in
// the order they stood, with the bar numbers and key they were measured with, and that the
// first of them opens with the clefs it opened with then; their music is taken as the view's
// hints have it. Fitting without a memory (printing, exporting, the tool) measures every
// system.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "view/render/pages/SystemReachCache.h"

namespace vornel {

class CSystemArray;

// What a section's pages are cut by besides its systems.
struct PageFitSettings {
  ReachContext context;
  size_t most = 0;  // systems a page holds at the most
  int64_t height = 0;
  int64_t gap = 0;
  bool operator==(const PageFitSettings&) const = default;
};

// What fitting a system found: the room it takes on a page and what it covers.
struct FittedSystem {
  int64_t room = 0;
  SystemReach reach;
};

class PageFitMemory {
 public:
  PageFitMemory();
  ~PageFitMemory();
  PageFitMemory(const PageFitMemory&) = delete;
  PageFitMemory& operator=(const PageFitMemory&) = delete;

  // Systems [first, end) of `section`, as it stands now, changed.
  void SystemsChanged(const CSystemArray& section, size_t first, size_t end);
  // Anything of any section may have changed: every system is measured again.
  void Forget();

  // --- the fitting's side (PageFitting.cpp)
  // A fitting of `section` begins at system `first`, the start of the first page it measures,
  // or goes on from there.
  void BeginFit(const CSystemArray& section, size_t first, const PageFitSettings& settings);
  // True when system `s`, the definitions' clefs before it hashing to `clefs`, and every
  // system after it stand as the last complete fitting measured them: the fitting then takes
  // what Recalled gives for them.
  bool Recall(const CSystemArray& section, size_t s, uint64_t clefs);
  // What the last complete fitting found for system `s`, once Recall said so for a system
  // before it in this fitting.
  const FittedSystem& Recalled(const CSystemArray& section, size_t s) const;
  // System `s` was measured, the clefs before it hashing to `clefs`.
  void Measured(const CSystemArray& section, size_t s, uint64_t clefs, const FittedSystem& fitted);
  // The fitting reached the section's end (its part ended otherwise: the next part begins
  // with BeginFit).
  void Completed(const CSystemArray& section);

 private:
  struct Entry;
  struct SectionFit;
  SectionFit& Of(const CSystemArray& section);
  std::unordered_map<const void*, std::unique_ptr<SectionFit>> sections_;
  // The section of the fitting under way.
  SectionFit* current_ = nullptr;
};

// A hash of the clefs the definitions recorded.
uint64_t ClefStateHash(const std::vector<std::pair<int32_t, int32_t>>& clefs);

}  // namespace vornel
