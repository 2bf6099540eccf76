#pragma once
// Locale-independent number texts in the forms the XML files use: "%d", "%u", "%.17g" when
// writing, and a C-style scan when reading.

#include <cstdint>
#include <string>
#include <string_view>

namespace vornel {

std::string FormatInt(int32_t value);       // "%d"
std::string FormatUnsigned(uint32_t value);  // "%u"
std::string FormatReal(double value);        // "%.17g"

// The same forms written into a buffer of the caller, ended by a NUL, without allocating: for
// writers that put out one number after another.
struct NumberBuffer {
  char text[64];
};
const char* FormatInt(int32_t value, NumberBuffer& buffer);
const char* FormatUnsigned(uint32_t value, NumberBuffer& buffer);
const char* FormatReal(double value, NumberBuffer& buffer);

// Scans an integer the way "%d" and "%u" did: leading white space, an optional sign, then
// decimal digits up to the first other character ("3.9" gives 3). A number beyond the 64-bit
// range is held at its nearer end. Returns false when no digit was found (the caller keeps its
// zero).
bool ScanInteger(std::string_view text, int64_t& value);

// The same in the 32-bit forms the files write, "%d" and "%u": a number from -2^31 to 2^32 - 1
// gives its low 32 bits ("4294967295" and "-1" both give 0xFFFFFFFF); one beyond is never
// wrapped: it is held at the nearer end of those forms (0x80000000 below, 0xFFFFFFFF above) and
// `held`, when given, is set.
bool ScanInt(std::string_view text, uint32_t& value, bool* held = nullptr);

// The whole number at the start of `text` as atoi reads it (0 when there is none), but held at
// the nearer end of the 32-bit signed range instead of overflowing.
int32_t SaturatedInt(std::string_view text);

// Whether `value` is written in a 32-bit form ("%d" or "%u"), and the low 32 bits it stands for.
inline constexpr int64_t kLeast32BitForm = INT32_MIN;
inline constexpr int64_t kMost32BitForm = UINT32_MAX;
constexpr bool In32BitForms(int64_t value) { return value >= kLeast32BitForm && value <= kMost32BitForm; }

// Scans a real number the way "%lf" did (leading white space, longest valid prefix).
bool ScanReal(std::string_view text, double& value);

}  // namespace vornel
