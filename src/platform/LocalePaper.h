#pragma once
// The paper of the user's locale, for page settings that leave their paper to it: the
// locale's own paper where the machine has the locale (its LC_PAPER category), else the paper
// of the territory the locale's name gives, A4 where neither says otherwise.

#include <cstdint>
#include <string_view>

namespace vornel {

// The printer's paper size codes of the two papers a locale prints on.
inline constexpr int32_t kLetterPaperCode = 1;
inline constexpr int32_t kA4PaperCode = 9;

// The paper of the locale in force for paper (LC_ALL, else LC_PAPER, else LANG).
int32_t LocalePaperCode();

// The paper of a locale by its name ("en_US.UTF-8", "es_MX@euro"): Letter for the
// territories that print on it, A4 for every other name ("C", "de_DE", "").
int32_t PaperCodeOfLocaleName(std::string_view name);

}  // namespace vornel
