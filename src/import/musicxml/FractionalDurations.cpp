/*
 * For each part of the score, finds the most decimal places written by any of its duration and
 * divisions texts. It then rewrites every one of them, multiplied by that power of ten (capped at
 * four places), as a whole number. A ratio between a duration and its divisions is kept: divisions
 * "2" and a duration "0.25" give two places and become "200" and "25".
 */
#include "import/musicxml/FractionalDurations.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "import/musicxml/ImportWarnings.h"

namespace vornel {

namespace {

using MusicXML2::Sxmlelement;

// A part needing more places than this is scaled by ten to this power, and the rest of each
// fraction is rounded away.
constexpr int kMostPlaces = 4;

bool HoldsTime(const Sxmlelement& e) { return e->getName() == "duration" || e->getName() == "divisions"; }

// The decimal places a number's text writes after its point (trailing zeros left out); 0 for
// a whole number or a text that is no plain decimal.
int DecimalPlaces(const std::string& text) {
  const size_t point = text.find('.');
  if (point == std::string::npos) return 0;
  // Trailing blanks are skipped, so "1.250 " ends at its last zero, which the loop below then
  // drops, giving 2 places.
  size_t last = text.find_last_not_of(" \t\r\n");
  // A text such as "3." that ends at its point counts as whole.
  if (last == std::string::npos || last <= point) return 0;
  while (last > point && text[last] == '0') --last;
  for (size_t i = point + 1; i <= last; ++i) {
    // Anything but digits after the point, as in "1.5e2", makes the text count as whole.
    if (text[i] < '0' || text[i] > '9') return 0;
  }
  return static_cast<int>(last - point);
}

// Every duration and divisions element of a part (in no particular order: each is scaled alike).
std::vector<Sxmlelement> TimeElements(const Sxmlelement& part) {
  std::vector<Sxmlelement> found;
  std::vector<Sxmlelement> pending{part};
  while (!pending.empty()) {
    const Sxmlelement e = pending.back();
    pending.pop_back();
    if (!e) continue;
    // A time element's children are never searched; any other element, null ones aside, is opened
    // and its children are pushed.
    if (HoldsTime(e)) {
      found.push_back(e);
      continue;
    }
    for (const Sxmlelement& child : e->elements()) pending.push_back(child);
  }
  return found;
}

}  // namespace

void MakeDurationsWhole(const Sxmlelement& root) {
  if (!root) return;
  for (const Sxmlelement& part : root->elements()) {
    if (!part || part->getName() != "part") continue;
    const std::vector<Sxmlelement> times = TimeElements(part);
    int places = 0;
    for (const Sxmlelement& e : times) places = std::max(places, DecimalPlaces(e->getValue()));
    if (places == 0) continue;
    // Six places, for example, set the warning and scale by 10000 only.
    const bool rounded = places > kMostPlaces;
    places = std::min(places, kMostPlaces);
    const double scale = std::pow(10.0, places);
    bool clamped = false;
    for (const Sxmlelement& e : times) {
      // A text strtod cannot read gives 0 and is written as "0".
      const double value = std::strtod(e->getValue().c_str(), nullptr) * scale;
      // An infinite or NaN product leaves the element's text as it was.
      if (!std::isfinite(value)) continue;
      // The rounded value is kept within 0 to the int32 maximum; any value the clamp changes sets
      // the warning below.
      const double kept = std::clamp(std::round(value), 0.0, static_cast<double>(std::numeric_limits<int32_t>::max()));
      clamped = clamped || kept != std::round(value);
      e->setValue(std::to_string(static_cast<long long>(kept)));
    }
    const std::string id = part->getAttributeValue("id");
    if (rounded) {
      ImportWarning("warning: part " + id + ": durations finer than a ten-thousandth of a division are rounded");
    }
    if (clamped) ImportWarning("warning: part " + id + ": durations too long to count are shortened");
  }
}

}  // namespace vornel
