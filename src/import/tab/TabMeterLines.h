#pragma once
// A meter line of TAB text ("C", "Sc", "S3", "S3-2", and the forms sources also write: "S3Q",
// "Sc2", "SC3-2", "S3c1", a chord after the sign, "Sc2ha g a"): the value it counts, read as the
// reader of the format always has, and the sign it writes, read apart from what follows it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vornel {

struct TabMeterLine {
  enum class Sign {
    kCommon,      // "C", "c", "Sc", "SC": the common-time sign
    kLoneFigure,  // "S3": that figure alone, a proportional sign
    kFigures,     // "S3-2", "S34", "S": the figures one over the other
  };
  // The value counted (numerator over denominator); none where the line counts nothing (the
  // figures 3 and 2 written together, or a value no bar can hold).
  std::optional<std::pair<int32_t, int32_t>> value;
  Sign sign = Sign::kFigures;
  // What follows the sign that no sign of the score shows ("Q", "X", "2" of "C2", "3-2" of
  // "C3-2", "c1" of "3c1"), blanks trimmed.
  std::string unshown;
  // A chord line written after the sign ("2ha g a" of "Sc2ha g a"); empty for none.
  std::string chord;
};

// Reads a meter line, without its line end. The value: the numerator is 4, or the digit after
// the first character (the two digits when two follow, 34 meaning 3 and 32 counting nothing);
// the denominator is 4, or the number that begins two characters after the numerator's last
// digit. The sign is the first character's ("C", "c") or the one after "S" ("c", "C", the
// figures); what follows it is a chord where it begins with a rhythm flag (or blanks) and
// writes a fret letter, otherwise it is left unshown.
TabMeterLine ReadTabMeterLine(std::string_view line);

// The sign as the page shows it for the value counted: "C", "3", "3/2".
std::string ShownMeterSign(const TabMeterLine& meter);

}  // namespace vornel
