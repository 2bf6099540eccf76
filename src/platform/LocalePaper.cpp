#include "platform/LocalePaper.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace vornel {

namespace {

// The territories whose paper is Letter (the others' is A4).
constexpr std::array<std::string_view, 14> kLetterTerritories = {"US", "CA", "MX", "PR", "PH", "CL", "CO",
                                                                 "CR", "GT", "NI", "PA", "SV", "VE", "BZ"};
// Letter is 279 mm high; no A-series paper is.
constexpr unsigned kLetterHeightMm = 279;

std::string PaperLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_PAPER", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

}  // namespace

int32_t PaperCodeOfLocaleName(std::string_view name) {
  // language[_TERRITORY][.codeset][@modifier]
  const size_t underscore = name.find('_');
  if (underscore == std::string_view::npos) return kA4PaperCode;
  std::string_view territory = name.substr(underscore + 1);
  territory = territory.substr(0, territory.find_first_of(".@"));
  const bool letter = std::find(kLetterTerritories.begin(), kLetterTerritories.end(), territory) != kLetterTerritories.end();
  return letter ? kLetterPaperCode : kA4PaperCode;
}

int32_t LocalePaperCode() {
  const std::string name = PaperLocaleName();
  if (locale_t locale = newlocale(LC_PAPER_MASK, name.c_str(), static_cast<locale_t>(nullptr)); locale != nullptr) {
    // The C library hands the number over in the place of the text pointer.
    const auto height = static_cast<unsigned>(reinterpret_cast<uintptr_t>(nl_langinfo_l(_NL_PAPER_HEIGHT, locale)));
    freelocale(locale);
    if (height != 0) return height == kLetterHeightMm ? kLetterPaperCode : kA4PaperCode;
  }
  return PaperCodeOfLocaleName(name);
}

}  // namespace vornel
