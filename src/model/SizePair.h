#pragma once

#include <cstdint>

namespace vornel {

// Width and height pair of the stored records (cx, cy).
struct SizePair {
  int32_t cx = 0;
  int32_t cy = 0;
  bool operator==(const SizePair&) const = default;
};

}  // namespace vornel
