/*
 * Formats numbers with std::to_chars and scans them by hand or with std::from_chars, so neither
 * depends on the C locale. The std::string forms wrap the buffer forms, and ScanInt and
 * SaturatedInt narrow what ScanInteger reads.
 */
#include "platform/text/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vornel {

namespace {

template <typename T, typename... Args>
const char* ToChars(NumberBuffer& buffer, T value, Args... args) {
  // One byte is kept back for the NUL written after the digits.
  const auto result = std::to_chars(buffer.text, buffer.text + sizeof buffer.text - 1, value, args...);
  *result.ptr = '\0';
  return buffer.text;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

const char* FormatInt(int32_t value, NumberBuffer& buffer) { return ToChars(buffer, value); }

const char* FormatUnsigned(uint32_t value, NumberBuffer& buffer) { return ToChars(buffer, value); }

const char* FormatReal(double value, NumberBuffer& buffer) {
  // These return string literals, not `buffer`, which is left as it was.
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  return ToChars(buffer, value, std::chars_format::general, 17);
}

std::string FormatInt(int32_t value) {
  NumberBuffer buffer;
  return FormatInt(value, buffer);
}

std::string FormatUnsigned(uint32_t value) {
  NumberBuffer buffer;
  return FormatUnsigned(value, buffer);
}

std::string FormatReal(double value) {
  NumberBuffer buffer;
  return FormatReal(value, buffer);
}

bool ScanInteger(std::string_view text, int64_t& value) {
  size_t pos = 0;
  while (pos < text.size() && IsSpace(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  // The magnitude, held at 2^63 (the most either sign needs) once past it.
  constexpr uint64_t kMost = uint64_t(1) << 63;
  uint64_t magnitude = 0;
  bool anyDigit = false;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    const auto digit = static_cast<uint64_t>(text[pos] - '0');
    // Multiplying would pass 2^63 exactly when magnitude exceeds (2^63 - digit) / 10; from then on
    // the value stays at 2^63, so any number of further digits cannot wrap it.
    magnitude = magnitude > (kMost - digit) / 10 ? kMost : magnitude * 10 + digit;
    anyDigit = true;
    ++pos;
  }
  // `value` is left untouched, so "  -" or "x" keep the caller's number.
  if (!anyDigit) return false;
  if (negative) {
    // 2^63 is reachable only as a negative: "-9223372036854775808" gives INT64_MIN, while the same
    // digits without the sign give INT64_MAX.
    value = magnitude == kMost ? INT64_MIN : -static_cast<int64_t>(magnitude);
  } else {
    value = magnitude >= kMost ? INT64_MAX : static_cast<int64_t>(magnitude);
  }
  return true;
}

int32_t SaturatedInt(std::string_view text) {
  int64_t value = 0;
  // The result is ignored: with no digits `value` stays 0, as atoi gives.
  ScanInteger(text, value);
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

bool ScanInt(std::string_view text, uint32_t& value, bool* held) {
  int64_t scanned = 0;
  if (!ScanInteger(text, scanned)) return false;
  // "-1" is kept and cast to 0xFFFFFFFF; "-3000000000" is held at INT32_MIN, which casts to
  // 0x80000000, and `held` is set.
  const int64_t kept = std::clamp(scanned, kLeast32BitForm, kMost32BitForm);
  if (held != nullptr) *held = kept != scanned;
  value = static_cast<uint32_t>(kept);
  return true;
}

bool ScanReal(std::string_view text, double& value) {
  size_t pos = 0;
  while (pos < text.size() && IsSpace(text[pos])) ++pos;
  if (pos < text.size() && text[pos] == '+') ++pos;  // from_chars refuses a leading '+'
  double parsed = 0;
  const auto result = std::from_chars(text.data() + pos, text.data() + text.size(), parsed);
  if (result.ec == std::errc::invalid_argument) return false;
  // from_chars leaves `parsed` unchanged on this error, so the result is rebuilt: an exponent with
  // a minus sign, as in "1e-400", means underflow to zero; anything else, as "-1e400", is infinity
  // with the text's sign.
  if (result.ec == std::errc::result_out_of_range) {
    // Like strtod: overflow gives infinity, underflow zero, with the sign of the text.
    const bool negative = pos < text.size() && text[pos] == '-';
    const std::string_view rest = text.substr(pos + (negative ? 1 : 0));
    const size_t e = rest.find_first_of("eE");
    const bool tiny = e != std::string_view::npos && e + 1 < rest.size() && rest[e + 1] == '-';
    parsed = tiny ? 0.0 : HUGE_VAL;
    if (negative) parsed = -parsed;
  }
  value = parsed;
  return true;
}

}  // namespace vornel
