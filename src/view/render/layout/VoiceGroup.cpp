/*
 * Builds and measures one voice's note groups for drawing. The renderer adds heads and rests one
 * at a time, with heads merged by their x. It then asks for the value range, the first group with
 * notes, the beam level, the beam thickness and the beam step. The thickness must be computed
 * before the step, because the step reads it.
 */
#include "view/render/layout/VoiceGroup.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace vornel {

// An empty list throws. A null first or last entry leaves that end at a default Point, and dx and
// dy are always `to` minus `from`.
CVoiceGroup::Segment CVoiceGroup::GetFirstToLastSegment() const {
  if (empty()) throw std::out_of_range("a voice group without note groups has no segment");
  const CNoteGroup* first = front();
  const CNoteGroup* last = back();
  Segment s;
  if (first != nullptr) s.from = {first->x, first->y};
  if (last != nullptr) s.to = {last->x, last->y};
  s.dx = s.to.x - s.from.x;
  s.dy = s.to.y - s.from.y;
  return s;
}

// Linear search for the first group whose x equals the head's. y, column and rhythm are set only
// when the group is made, so a later head at that x changes only the group's extent, count and
// text.
CNoteGroup& CVoiceGroup::AddNoteHead(bool counts, uint8_t rhythm, std::string_view fingering, int32_t x, int32_t y,
                                     int32_t column) {
  CNoteGroup* group = nullptr;
  for (const auto& item : items()) {
    if (item != nullptr && item->x == x) {
      group = item.get();
      break;
    }
  }
  if (group == nullptr) {
    auto made = std::make_unique<CNoteGroup>();
    made->x = x;
    made->y = y;
    made->top = y;
    made->bottom = y;
    made->column = column;
    made->rhythm = rhythm;
    group = push_back(std::move(made));
  } else if (group->noteCount == 0) {
    group->top = y;
    group->bottom = y;
  } else {
    group->top = std::min(group->top, y);
    group->bottom = std::max(group->bottom, y);
  }
  // The count stops at 255, the top of uint8_t.
  if (counts && group->noteCount < 255) ++group->noteCount;
  if (!fingering.empty()) group->text.append(fingering);
  return *group;
}

// Always appends, even when a group already stands at x. Its extent and note count stay 0, so
// HasNotes is false.
CNoteGroup& CVoiceGroup::AddRest(uint8_t rhythm, int32_t x, int32_t column) {
  auto made = std::make_unique<CNoteGroup>();
  made->x = x;
  made->column = column;
  made->rhythm = rhythm;
  return *push_back(std::move(made));
}

// Starts from a bound that any head passes. Example: stems up with tops 40 and 25 gives 25. With
// no noted group the level stays 0 or 0xFFFF.
void CVoiceGroup::ResetBeamLevel() {
  beamLevel = stemsDown ? 0 : 0xFFFF;
  for (const auto& g : items()) {
    if (g == nullptr || !g->HasNotes()) continue;
    beamLevel = stemsDown ? std::max(beamLevel, g->bottom) : std::min(beamLevel, g->top);
  }
}

// Rests count too. An empty list leaves 255 here and 0 in GetMaxValue, and both results are also
// stored in their fields.
int CVoiceGroup::GetMinValue() {
  minValue = 255;
  for (const auto& g : items()) {
    if (g != nullptr) minValue = std::min(minValue, g->ValueCode());
  }
  return minValue;
}

int CVoiceGroup::GetMaxValue() {
  maxValue = 0;
  for (const auto& g : items()) {
    if (g != nullptr) maxValue = std::max(maxValue, g->ValueCode());
  }
  return maxValue;
}

int CVoiceGroup::GetFirstNoted() {
  firstNoted = static_cast<int>(size());
  for (size_t i = 0; i < size(); ++i) {
    if (at(i) != nullptr && at(i)->HasNotes()) {
      firstNoted = static_cast<int>(i);
      break;
    }
  }
  return firstNoted;
}

// Example: spacing 53 in notation gives lround(20.0) = 20, so the thickness is 20 for stems up or
// -20 for stems down.
void CVoiceGroup::ComputeThickness() {
  const double t = std::lround(spacing / (tabMode == 0 ? 2.65 : 3.5));
  thickness = static_cast<int32_t>(stemsDown ? -t : t);
}

// Example: thickness 20 in notation gives lround(20 + 13.33) = 33 and a step of 34; thickness -20
// gives -33 and a step of -34.
void CVoiceGroup::ComputeStep() {
  const double t = thickness;
  const int32_t p = static_cast<int32_t>(std::lround(t + t * (tabMode == 0 ? 4.0 : 10.0) / 6.0));
  beamStep = stemsDown ? p - 1 : p + 1;
}

// Stem direction, spacing, widths, colour and the other geometry fields keep their values.
void CVoiceGroup::Reset() {
  clear();
  count = 0;
  firstNoted = 0;
  tupletNumber = 2;
  slope = 0.0f;
  addedBeams = 0;
}

}  // namespace vornel
