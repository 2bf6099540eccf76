/*
 * Reads a part's staff details into one record per staff number. Visiting the part clears the
 * records and points the current staff at 1. Each staff-details element then picks the staff that
 * the following staff-lines, capo and staff-tuning values write into, and a later value overwrites
 * an earlier one. The accessors read the first tuned staff by number, else the lowest-numbered
 * staff, else a default record.
 */
#include "import/musicxml/staffdetails.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "import/musicxml/ImportWarnings.h"
#include "platform/text/NumberText.h"

namespace vornel {

using namespace MusicXML2;

std::optional<int32_t> TuningPitch(std::string_view step, int32_t octave, int32_t alter) {
  // Semitones above C of the letters A to G.
  static constexpr int32_t kSemitones[7] = {9, 11, 0, 2, 4, 5, 7};
  if (step.empty() || step[0] < 'A' || step[0] > 'G') return std::nullopt;
  // Computed in 64 bits so that an extreme octave or alteration cannot overflow; for example, E in
  // octave 2 gives (2 + 1) x 12 + 4 = 40.
  const int64_t pitch = (int64_t{octave} + 1) * 12 + kSemitones[step[0] - 'A'] + alter;
  // Far-off values stay far off without overflowing; the import refuses them.
  return static_cast<int32_t>(std::clamp<int64_t>(pitch, -100000, 100000));
}

const staffdetails::Staff& staffdetails::Chosen() const {
  // A static default keeps the returned reference valid when no staff has details.
  static const Staff kNone;
  if (staves_.empty()) return kNone;
  const int32_t tuned = tunedStaff();
  return tuned != 0 ? staves_.at(tuned) : staves_.begin()->second;
}

int32_t staffdetails::tunedStaff() const {
  // The map is ordered, so this finds the lowest-numbered tuned staff.
  for (const auto& [number, staff] : staves_) {
    if (!staff.tuning.empty()) return number;
  }
  return 0;
}

std::vector<int32_t> staffdetails::otherTunings() const {
  std::vector<int32_t> others;
  const int32_t tuned = tunedStaff();
  for (const auto& [number, staff] : staves_) {
    // Whole tunings are compared, so a staff differing in any line's pitch, or in its set of
    // lines, is listed.
    if (number != tuned && !staff.tuning.empty() && staff.tuning != staves_.at(tuned).tuning) others.push_back(number);
  }
  return others;
}

void staffdetails::visitStart(Spart&) {
  staves_.clear();
  staff_ = 1;
}

void staffdetails::visitStart(Sstaff_details& elt) {
  // Staff numbers count a part's staves: a far-off one only has to stay apart.
  const std::string number = elt->getAttributeValue("number");
  staff_ = number.empty() ? 1 : std::clamp(SaturatedInt(number), -1000000, 1000000);
  // Creates the entry, so a staff with empty details still counts as a staff.
  staves_[staff_];
}

void staffdetails::visitStart(Sstaff_lines& elt) { staves_[staff_].lines = SaturatedInt(elt->getValue()); }

void staffdetails::visitStart(Scapo& elt) { staves_[staff_].capo = SaturatedInt(elt->getValue()); }

void staffdetails::visitStart(Sstaff_tuning& elt) {
  const int32_t line = SaturatedInt(elt->getAttributeValue("line"));
  std::string step;
  int32_t octave = 0;
  double alter = 0;
  for (auto it = elt->begin(); it != elt->end(); ++it) {
    switch (it->getType()) {
      case ElementType("tuning-step"): step = it->getValue(); break;
      case ElementType("tuning-octave"): octave = SaturatedInt(it->getValue()); break;
      case ElementType("tuning-alter"): alter = std::atof(it->getValue().c_str()); break;
      default: break;
    }
  }
  // Alteration is rounded to whole semitones and kept within an octave; a value such as 1.5
  // becomes 2, and a non-finite one becomes 0.
  const double rounded = std::isfinite(alter) ? std::clamp(std::round(alter), -12.0, 12.0) : 0.0;
  const std::optional<int32_t> pitch = TuningPitch(step, octave, static_cast<int32_t>(rounded));
  if (!pitch) {
    ImportWarning("warning: staff-tuning of line " + std::to_string(line) + " has no step from A to G");
    return;
  }
  staves_[staff_].tuning[line] = *pitch;
}

}  // namespace vornel
