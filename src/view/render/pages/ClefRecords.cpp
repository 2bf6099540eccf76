/*
 * Keeps the clefs recorded on a section's definition staves in step with the system about to be
 * drawn. A state is the list of (clef, step offset) pairs in definition and stave order;
 * checkpoints map a system index to such a state, and clefsRecordedThrough names the system the
 * live records stand before. SyncRecordedClefs restores the nearest state, replays the systems
 * between that hold a clef change on a measuring device, and keeps the result. The Forget
 * functions drop what an edit made stale.
 */
#include "view/render/pages/ClefRecords.h"

#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "document/CPageDlg.h"
#include "model/events/CMetaEvent.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "platform/draw/DeviceContext.h"
#include "view/draw/MeasuringDrawing.h"
#include "view/render/layout/DrawnLayout.h"
#include "view/render/pages/SystemDrawing.h"

namespace vornel {

namespace {

// Enough for a checkpoint on every page of a long section; past it they start again.
constexpr size_t kMostCheckpoints = 4096;

// Only a clef change records anything: a system without one leaves the records as they are.
bool HoldsClefChange(const CStaveArray& system) {
  // True at the first element of any voice carrying a clef meta-event.
  for (const auto& line : system.lines.items()) {
    if (line == nullptr) continue;
    for (const nChordArray* voice : line->Voices()) {
      if (voice == nullptr) continue;
      for (const auto& e : *voice) {
        if (e != nullptr && e->metaEvents.Find(CMetaEvent::kClef) != nullptr) return true;
      }
    }
  }
  return false;
}

}  // namespace

RecordedClefState ReadRecordedClefs(const CSystemArray& section) {
  const DrawnLayout& layout = ActiveLayout();
  RecordedClefState state;
  for (const auto& definition : section.definitions.items()) {
    if (definition == nullptr) continue;
    for (const auto& stave : definition->staves.items()) {
      if (stave == nullptr) continue;
      const RecordedClef recorded = layout.LastRecorded(*stave);
      state.emplace_back(recorded.clef, recorded.stepOffset);
    }
  }
  return state;
}

bool WriteRecordedClefs(const CSystemArray& section, const RecordedClefState& state) {
  // Counts by reading again; a mismatch writes nothing, and otherwise `i` walks the same order
  // Read used.
  if (ReadRecordedClefs(section).size() != state.size()) return false;
  size_t i = 0;
  for (const auto& definition : section.definitions.items()) {
    if (definition == nullptr) continue;
    for (const auto& stave : definition->staves.items()) {
      if (stave == nullptr) continue;
      RecordedClefOf(*stave) = {state[i].first, state[i].second};
      ++i;
    }
  }
  return true;
}

void ResetRecordedClefs(const CSystemArray& section) {
  DrawnLayout& layout = ActiveLayout();
  for (const auto& definition : section.definitions.items()) {
    if (definition == nullptr) continue;
    for (const auto& stave : definition->staves.items()) {
      // The clef alone: a stave's step offset stays as it was recorded.
      if (stave != nullptr && layout.LastRecorded(*stave).clef != -1) layout.Recorded(*stave).clef = -1;
    }
  }
  // Zero means the records now stand before system 0, so any sync replays from the start.
  PlacesOf(section).clefsRecordedThrough = 0;
}

void ForgetClefRecords(const CSystemArray& section) {
  ResetRecordedClefs(section);
  PlacesOf(section).clefCheckpoints.clear();
}

void ForgetClefRecordsAfter(const CSystemArray& section, size_t system) {
  auto& kept = PlacesOf(section).clefCheckpoints;
  // Checkpoints at or before `system` stay: with {0, 16, 32} and system 16, only 32 goes, since
  // the state before 16 does not depend on it.
  kept.erase(kept.upper_bound(system), kept.end());
  if (PlacesOf(section).clefsRecordedThrough > system) ResetRecordedClefs(section);
}

void KeepClefCheckpoint(const CSystemArray& section, size_t system) {
  auto& kept = PlacesOf(section).clefCheckpoints;
  // When full, a new system clears all checkpoints before it is stored; an existing key is only
  // replaced.
  if (kept.size() >= kMostCheckpoints && kept.find(system) == kept.end()) kept.clear();
  kept.insert_or_assign(system, ReadRecordedClefs(section));
}

void SyncRecordedClefs(const CSystemArray& section, size_t system, DeviceContext& dc, const CPageDlg& page, const Rect& printable) {
  SectionPlaces& records = PlacesOf(section);
  if (records.clefsRecordedThrough == system) return;
  // The nearest state known at or before the system: a checkpoint, when the staves' own
  // records are past the system or further from it.
  const auto& kept = records.clefCheckpoints;
  if (auto after = kept.upper_bound(system); after != kept.begin()) {
    const auto& [at, state] = *std::prev(after);
    const size_t through = records.clefsRecordedThrough;
    // The checkpoint wins when the records are past the system or it is closer: through 5, system
    // 20, checkpoint 16 gives through 16. With through 18 it is not used.
    if ((through > system || at > through) && WriteRecordedClefs(section, state)) records.clefsRecordedThrough = at;
  }
  // With no usable checkpoint, records past the system restart from system 0.
  if (records.clefsRecordedThrough > system) ResetRecordedClefs(section);
  if (records.clefsRecordedThrough == system) return;
  // The measuring device is made only if some system between actually needs drawing.
  std::optional<MeasuringDrawing> measuring;
  for (size_t s = records.clefsRecordedThrough; s < system; ++s) {
    const CStaveArray* earlier = section.systems.at(s);
    // Hidden systems and those without a clef change leave the records unchanged, so they are not
    // drawn.
    if (earlier == nullptr || earlier->hidden != 0 || !HoldsClefChange(*earlier)) continue;
    if (!measuring) measuring.emplace(dc, MeasuringDrawing::Kind::kLayout);
    PrepareSystemVoices(*earlier, section);
    DrawSystem(*earlier, measuring->Device(), page, 0, printable.left, printable.top, printable.right,
               printable.bottom);
  }
  // Records stand before `system` now, and that state is kept for later syncs.
  records.clefsRecordedThrough = system;
  KeepClefCheckpoint(section, system);
}

}  // namespace vornel
