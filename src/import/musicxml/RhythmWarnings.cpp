/*
 * Gathers the staff's rhythm warnings and reports each kind once. Add folds a warning into a
 * record keyed by part, kind, joined-rest count and length, widening its measure range, counting
 * it, and tallying the values text it became. Tell turns each record into a line, in the order
 * first met, hands it to ImportWarning and empties both the records and their index, so the next
 * staff starts with none.
 */
#include "import/musicxml/RhythmWarnings.h"

#include <algorithm>

#include "import/ImportWarnings.h"

namespace vornel {

void RhythmWarnings::Add(int part, int measure, Kind kind, const std::string& length, int joinedRests,
                         std::string values) {
  // The measure is left out of the key, so the same kind in every measure merges into one record
  // and one line.
  const std::string key = std::to_string(part) + ' ' + std::to_string(static_cast<int>(kind)) + ' ' +
                          std::to_string(joinedRests) + ' ' + length;
  // A new key is given met_.size() before the push below, which is exactly the place the new
  // record takes.
  const auto [found, added] = index_.try_emplace(key, met_.size());
  // Count starts at 0 and is raised just below, so a new record holds a count of 1.
  if (added) met_.push_back(Met{part, measure, measure, kind, length, joinedRests, 0, {}, 0});
  Met& met = met_[found->second];
  ++met.count;
  met.firstMeasure = std::min(met.firstMeasure, measure);
  met.lastMeasure = std::max(met.lastMeasure, measure);
  const auto same = std::find_if(met.values.begin(), met.values.end(),
                                 [&values](const auto& named) { return named.first == values; });
  // The first four different values texts are named with their own counts; a fifth or later one
  // only raises otherValues.
  if (same != met.values.end()) {
    ++same->second;
  } else if (met.values.size() < kNamedValues) {
    met.values.emplace_back(std::move(values), 1);
  } else {
    ++met.otherValues;
  }
}

void RhythmWarnings::Tell() {
  for (const Met& met : met_) ImportWarning(Line(met));
  // index_ holds places in met_, so both must be cleared together or stale places would point past
  // the vector.
  met_.clear();
  index_.clear();
}

std::string RhythmWarnings::Line(const Met& met) {
  // Parts are counted from 0 here and shown from 1.
  std::string line = "warning: part " + std::to_string(met.part + 1);
  line += met.firstMeasure == met.lastMeasure
              ? ", measure " + std::to_string(met.firstMeasure)
              : ", measures " + std::to_string(met.firstMeasure) + " to " + std::to_string(met.lastMeasure);
  line += ": ";
  const bool one = met.count == 1;
  const std::string count = std::to_string(met.count);
  switch (met.kind) {
    case Kind::kNoteHeld:
      line += one ? "a note of " + met.length + " is held as " : count + " notes of " + met.length + " are held as ";
      break;
    case Kind::kNotePlayed:
      line +=
          one ? "a note of " + met.length + " is played as " : count + " notes of " + met.length + " are played as ";
      break;
    case Kind::kRest:
      line +=
          one ? "a rest of " + met.length + " is written as " : count + " rests of " + met.length + " are written as ";
      break;
    case Kind::kJoinedRests:
      line += std::to_string(met.joinedRests) + " rests adding up to " + met.length + " are written as ";
      break;
  }
  // One kind written as one set of values says it; several name each with its count.
  if (met.values.size() == 1 && met.otherValues == 0) {
    line += met.values.front().first;
  } else {
    for (size_t i = 0; i < met.values.size(); ++i) {
      // The last name is joined with "or" only when no other values follow; for example, three
      // named values give "a (2), b (1) or c (5)".
      if (i > 0) line += i + 1 == met.values.size() && met.otherValues == 0 ? " or " : ", ";
      line += met.values[i].first + " (" + std::to_string(met.values[i].second) + ")";
    }
    if (met.otherValues > 0) line += " or other values (" + std::to_string(met.otherValues) + ")";
  }
  // The joined-rests phrase has no plural form, so a repeat count is appended as "(3 times)".
  if (met.kind == Kind::kJoinedRests && !one) line += " (" + count + " times)";
  return line;
}

}  // namespace vornel
