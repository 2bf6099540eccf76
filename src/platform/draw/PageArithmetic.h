#pragma once
// Arithmetic the page drawing shares: the zoom it draws at, and sums of places on the page held
// within 32 bits.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vornel {

// A zoom percentage as drawing takes it: 100 for none (0 or less, as a document never shown
// holds), at most 100000, so that no length scaled by it leaves 32 bits.
inline constexpr int32_t kMaxDrawZoom = 100000;
constexpr int32_t SaneZoom(int32_t zoom) { return zoom > 0 ? std::min(zoom, kMaxDrawZoom) : 100; }

// a + b clamped to 32 bits: a place on the page moved by a stored or measured length.
constexpr int32_t Sum(int64_t a, int64_t b) {
  return static_cast<int32_t>(std::clamp<int64_t>(a + b, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace vornel
