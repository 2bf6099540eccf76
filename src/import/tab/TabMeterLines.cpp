#include "import/tab/TabMeterLines.h"

#include <algorithm>

#include "import/text/TextImportSupport.h"
#include "platform/text/NumberText.h"
#include "platform/text/TextEdits.h"

namespace vornel {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The first characters of a chord line, each the flag of its chord.
constexpr std::string_view kChordFlags = "YyWw#x012345Rt ";

// The value as the format's reader counts it.
std::optional<std::pair<int32_t, int32_t>> CountedValue(std::string_view line) {
  int64_t numerator = 4;
  int64_t denominator = 4;
  if (line.size() > 1 && IsDigit(line[1])) {
    size_t last = 1;
    numerator = line[1] - '0';
    if (line.size() > 2 && IsDigit(line[2])) {
      const int two = (line[1] - '0') * 10 + (line[2] - '0');
      if (two == 32) return std::nullopt;
      numerator = two == 34 ? 3 : two;
      last = 2;
    }
    size_t pos = last + 2;
    if (pos < line.size() && IsDigit(line[pos])) denominator = ReadBoundedNumber(line, pos);
  }
  if (!IsAcceptedTimeSignature(numerator, denominator)) return std::nullopt;
  return std::pair{static_cast<int32_t>(numerator), static_cast<int32_t>(denominator)};
}

// Where the sign ends: after "C" or "c" first, after "Sc" or "SC", after the figures of "S".
size_t SignEnd(std::string_view line, TabMeterLine::Sign& sign) {
  sign = TabMeterLine::Sign::kFigures;
  if (line.empty()) return 0;
  if (line[0] != 'S') {
    sign = TabMeterLine::Sign::kCommon;
    return 1;
  }
  if (line.size() < 2) return 1;
  if (line[1] == 'c' || line[1] == 'C') {
    sign = TabMeterLine::Sign::kCommon;
    return 2;
  }
  if (!IsDigit(line[1])) return 1;
  // "S34" writes 3 over 4 (and "S32" 3 over 2, which counts nothing); other figures written
  // together are one figure.
  if (line.size() > 2 && ((line[1] == '3' && line[2] == '4') || (line[1] == '3' && line[2] == '2'))) return 3;
  const size_t upper = line.size() > 2 && IsDigit(line[2]) ? 3 : 2;
  // A figure under it after "/" or "-" (or a blank, where nothing else follows).
  const auto figures = [&](size_t from) {
    size_t k = from;
    while (k < line.size() && IsDigit(line[k])) ++k;
    return k > from ? k : 0;
  };
  if (line.size() > upper + 1 && (line[upper] == '/' || line[upper] == '-')) {
    if (const size_t k = figures(upper + 1); k > 0) return k;
  }
  if (line.size() > upper + 1 && line[upper] == ' ') {
    if (const size_t k = figures(upper + 1); k > 0 && line.find_first_not_of(' ', k) == std::string_view::npos) return k;
  }
  sign = TabMeterLine::Sign::kLoneFigure;
  return upper;
}

// What follows the sign as a chord line: from a rhythm flag (blanks before it left out), or
// from a blank that stands for the value held; one that writes no fret letter is no chord.
std::string_view ChordAfterSign(std::string_view rest) {
  const size_t first = rest.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::string_view chord = rest;
  if (kChordFlags.find(rest[first]) != std::string_view::npos) {
    chord = rest.substr(first);
  } else if (first == 0) {
    return {};
  }
  for (const char c : chord.substr(1)) {
    if (c >= 'a' && c <= 'p') return chord;
  }
  return {};
}

}  // namespace

TabMeterLine ReadTabMeterLine(std::string_view line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  TabMeterLine meter;
  meter.value = CountedValue(line);
  const size_t end = SignEnd(line, meter.sign);
  const std::string_view rest = line.substr(std::min(end, line.size()));
  const std::string_view chord = ChordAfterSign(rest);
  if (!chord.empty()) {
    meter.chord = std::string(chord);
    return meter;
  }
  const std::string_view unshown = TrimBlanks(rest);
  meter.unshown = std::string(unshown);
  return meter;
}

std::string ShownMeterSign(const TabMeterLine& meter) {
  if (!meter.value) return {};
  const auto [numerator, denominator] = *meter.value;
  if (meter.sign == TabMeterLine::Sign::kCommon && numerator == 4 && denominator == 4) return "C";
  if (meter.sign == TabMeterLine::Sign::kLoneFigure) return FormatInt(numerator);
  return FormatInt(numerator) + "/" + FormatInt(denominator);
}

}  // namespace vornel
