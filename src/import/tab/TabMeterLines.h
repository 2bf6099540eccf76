#pragma once
// A meter line of TAB text ("C", "Sc", "S3", "S3-2", and the forms sources also write: "S3Q",
// "Sc3", "SC3-2", "S3c1 cd", "Sc2ha g a"): the sign it writes, the value that sign counts, and
// the chord line written after the sign.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vornel {

struct TabMeterLine {
  enum class Sign {
    kCommon,        // "C", "c", "Sc", "SC": the common-time sign
    kCommonFigure,  // "Sc3", "SC3-2", "C3": a proportion, C followed by its figure
    kLoneFigure,    // "S3": that figure alone, a proportional sign
    kFigures,       // "S3-2", "S34", "S": the figures one over the other
  };
  // The value counted (numerator over denominator); none where the line counts nothing (the
  // figures 3 and 2 written together, or a value no bar can hold).
  std::optional<std::pair<int32_t, int32_t>> value;
  Sign sign = Sign::kFigures;
  // Only the upper figure was written ("S3", "Sc3"): the value counts crotchets, the piece's bars
  // may count others.
  bool upperFigureAlone = false;
  // What stands between the sign and the chord (or the line's end) that no sign of the score
  // shows ("Q" of "S3Q", "c" of "S3c1 cd", "X" of "ScX"), blanks trimmed.
  std::string unshown;
  // A chord line written after the sign ("2ha g a" of "Sc2ha g a", "1 cd" of "S3c1 cd"); empty
  // for none.
  std::string chord;
};

// Reads a meter line, without its line end. The sign is "C" or "c", "Sc" or "SC" (each followed
// by a figure or not), or "S" with its figures; what follows it is a chord from the first place
// where the rest reads as a chord line that writes a fret letter, wherever the sign's variant
// letters stop. The value is the sign's: 4/4 for the common-time sign; for figures the numerator
// is the first figure (the two digits "34" meaning 3 and "32" counting nothing), the
// denominator 4, or the number that begins two characters after the numerator's last digit.
TabMeterLine ReadTabMeterLine(std::string_view line);

// The sign as the page shows it for the value counted: "C", "C3", "3", "3/2".
std::string ShownMeterSign(const TabMeterLine& meter);

}  // namespace vornel
