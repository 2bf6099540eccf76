#pragma once
// The alfabeto of the Italian printed books for the five-course guitar: the cross ("+", stored
// as '[' like every chart letter typed as "+") and the letters A to Z without J, U and W, each a
// chord shape given as the fret stopped on each of the five courses.

#include <array>
#include <cstdint>
#include <string_view>

namespace vornel {

struct AlfabetoShape {
  char16_t letter;
  std::string_view name;         // the chord as we name it today
  std::array<uint8_t, 5> frets;  // first course (the highest) to fifth
};

// The shapes in the order the books print them, for the courses tuned e' b g d' a (the fourth
// and fifth re-entrant).
extern const std::array<AlfabetoShape, 24> kItalianAlfabeto;

}  // namespace vornel
