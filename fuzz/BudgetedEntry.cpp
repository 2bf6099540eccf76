// The entry point of a libFuzzer target: the target's own entry (renamed FuzzTarget when its
// file is compiled) run within the input's reading budget.

#include <cstddef>
#include <cstdint>

#include "ReadingBudget.h"

extern "C" int FuzzTarget(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return vornel::fuzzing::RunWithinReadingBudget(&FuzzTarget, data, size);
}
