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

// The value figures count, written as a line "S" and its figures ("S3-2", "S34").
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

// Where the figures from `from` end: one figure, or two written together ("12"), then a figure
// under it after "/" or "-" (or after a blank where nothing else follows). `lone` tells whether
// only the upper figure was written. `from` itself where no figure stands there.
size_t FiguresEnd(std::string_view line, size_t from, bool& lone) {
  lone = false;
  if (from >= line.size() || !IsDigit(line[from])) return from;
  // "34" writes 3 over 4 (and "32" 3 over 2, which counts nothing); other figures written
  // together are one figure.
  if (line.size() > from + 1 && line[from] == '3' && (line[from + 1] == '4' || line[from + 1] == '2')) return from + 2;
  const size_t upper = line.size() > from + 1 && IsDigit(line[from + 1]) ? from + 2 : from + 1;
  const auto figures = [&](size_t at) {
    size_t k = at;
    while (k < line.size() && IsDigit(line[k])) ++k;
    return k > at ? k : 0;
  };
  if (line.size() > upper + 1 && (line[upper] == '/' || line[upper] == '-')) {
    if (const size_t k = figures(upper + 1); k > 0) return k;
  }
  if (line.size() > upper + 1 && line[upper] == ' ') {
    if (const size_t k = figures(upper + 1); k > 0 && line.find_first_not_of(' ', k) == std::string_view::npos) return k;
  }
  lone = true;
  return upper;
}

// Where a chord begins in `line` from `from` on: a chord line right after the sign (blanks before
// its flag left out), else after the letters of a variant sign; npos for none. A chord line is a
// rhythm flag (a blank standing for the value held) with a fret letter after it.
size_t ChordStart(std::string_view line, size_t from) {
  size_t lastLetter = std::string_view::npos;
  for (size_t k = line.size(); k-- > from && lastLetter == std::string_view::npos;) {
    if (line[k] >= 'a' && line[k] <= 'p') lastLetter = k;
  }
  if (lastLetter == std::string_view::npos) return lastLetter;
  const auto chordAt = [&](size_t at) {
    return at < lastLetter && kChordFlags.find(line[at]) != std::string_view::npos;
  };
  const size_t first = line.find_first_not_of(' ', from);
  // A blank right after the sign is the flag of a chord that holds the value ("S3 a").
  if (first != std::string_view::npos && first > from && chordAt(from)) return from;
  for (size_t at = first; at < lastLetter; ++at) {
    if (line[at] != ' ' && chordAt(at)) return at;
  }
  // Otherwise a blank after the variant letters is the flag of a chord that holds the value
  // ("S3Q a").
  const size_t blank = first == std::string_view::npos ? first : line.find(' ', first);
  return blank < lastLetter ? blank : std::string_view::npos;
}

}  // namespace

TabMeterLine ReadTabMeterLine(std::string_view line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  TabMeterLine meter;
  if (line.empty()) return meter;
  // The sign's head: "C" or "c"; "Sc" or "SC"; "S" and its figures.
  const bool common = line[0] != 'S' || (line.size() > 1 && (line[1] == 'c' || line[1] == 'C'));
  const size_t head = line[0] != 'S' ? 1 : common ? 2 : 1;
  size_t end = head;
  if (common) {
    // A figure after the common-time sign belongs to it unless a chord begins there.
    meter.sign = TabMeterLine::Sign::kCommon;
    meter.value = std::pair{4, 4};
    bool lone = false;
    const size_t figures = FiguresEnd(line, head, lone);
    if (figures > head && ChordStart(line, head) != head) {
      end = figures;
      meter.sign = TabMeterLine::Sign::kCommonFigure;
      meter.upperFigureAlone = lone;
      std::string figureLine = "S";
      figureLine += line.substr(head, figures - head);
      meter.value = CountedValue(figureLine);
    }
  } else {
    bool lone = false;
    end = FiguresEnd(line, head, lone);
    meter.sign = lone ? TabMeterLine::Sign::kLoneFigure : TabMeterLine::Sign::kFigures;
    meter.upperFigureAlone = lone;
    meter.value = CountedValue(line.substr(0, end));
  }
  const size_t chord = ChordStart(line, end);
  if (chord != std::string_view::npos) meter.chord = std::string(line.substr(chord));
  meter.unshown = std::string(TrimBlanks(line.substr(end, std::min(chord, line.size()) - end)));
  return meter;
}

std::string ShownMeterSign(const TabMeterLine& meter) {
  if (!meter.value) return {};
  const auto [numerator, denominator] = *meter.value;
  switch (meter.sign) {
    case TabMeterLine::Sign::kCommon: return "C";
    case TabMeterLine::Sign::kCommonFigure: {
      std::string sign = "C";
      sign += FormatInt(numerator);
      return sign;
    }
    case TabMeterLine::Sign::kLoneFigure: return FormatInt(numerator);
    case TabMeterLine::Sign::kFigures: break;
  }
  return FormatInt(numerator) + "/" + FormatInt(denominator);
}

}  // namespace vornel
