#pragma once
// Every fuzz target reads its input as the tool reads a file of that size: within the input's
// build budget (BuildBudget: 64 MB and 64 bytes for each of its bytes). A reading beyond it
// ends as the tool's refusal does, so that the fuzzer spends its time on inputs the program
// reads, not on bombs it refuses at once.

#include <cstddef>
#include <cstdint>

#include "platform/BuildBudget.h"

namespace vornel::fuzzing {

inline int RunWithinReadingBudget(int (*target)(const uint8_t* data, size_t size), const uint8_t* data, size_t size) {
  BuildBudget budget(size);
  try {
    const ScopedBuildBudget scope(budget);
    return target(data, size);
  } catch (const BuildBudgetExceeded&) {
    return 0;  // refused, as the tool refuses the file
  }
}

}  // namespace vornel::fuzzing
