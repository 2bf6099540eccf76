/*
 * Writes integers and fixed-point numbers through std::to_chars: the value is scaled to a whole
 * count of its last decimal place, and the whole and fractional parts are then written apart.
 */
#include "platform/pdf/PdfNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vornel::pdf {

namespace {

constexpr long long kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
// Far beyond any page coordinate; keeps the scaled value within 64 bits.
constexpr double kLargest = 1e9;

}  // namespace

void AppendInteger(std::string& out, long long value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

void AppendNumber(std::string& out, double value, int decimals) {
  decimals = std::clamp(decimals, 0, 6);
  if (!std::isfinite(value)) value = 0;
  value = std::clamp(value, -kLargest, kLargest);
  const long long scale = kPowers[decimals];
  // With 3 decimals, 583.375 becomes 583375: 583 is written, then the fraction 375; a value that
  // rounds to zero loses its minus sign here.
  long long scaled = std::llround(value * static_cast<double>(scale));
  if (scaled < 0) {
    out += '-';
    scaled = -scaled;
  }
  AppendInteger(out, scaled / scale);
  long long fraction = scaled % scale;
  if (fraction == 0) return;
  // Trailing zeros are dropped and leading ones restored from `width`: 0.05 scales to 50, which
  // becomes fraction 5 of width 2 and is written ".05".
  int width = decimals;
  while (fraction % 10 == 0) {
    fraction /= 10;
    --width;
  }
  out += '.';
  char digits[8];
  const auto end = std::to_chars(digits, digits + sizeof digits, fraction).ptr;
  out.append(static_cast<size_t>(width - (end - digits)), '0');
  out.append(digits, end);
}

}  // namespace vornel::pdf
