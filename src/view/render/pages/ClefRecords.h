#pragma once
// The clef changes a section's drawing records on the staves of its definitions as its systems
// are drawn in order: a system starts with the clefs the changes before it left. The records,
// how far they reach and their checkpoints are the active layout's (RecordedClef and
// SectionPlaces in view/render/layout/DrawnLayout.h), so that each view, a print and an export
// keep their own. A drawing that starts at a system brings the records there first, from the
// nearest state known at or before it (the staves' own, or one kept as a checkpoint when a
// drawing passed that system), drawing on a measuring device only the systems between that
// hold a clef change.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/draw/DrawTypes.h"

namespace vornel {

class CPageDlg;
class CSystemArray;
class DeviceContext;

// The clef each stave of the section's definitions has recorded, and its step offset, in the
// order of the definitions and their staves.
using RecordedClefState = std::vector<std::pair<int32_t, int32_t>>;
RecordedClefState ReadRecordedClefs(const CSystemArray& section);
// Puts a state read from the same definitions back; false (nothing changed) when the
// definitions have another number of staves now.
bool WriteRecordedClefs(const CSystemArray& section, const RecordedClefState& state);
// The definitions' staves forget the clefs they recorded, and the records reach no system (the
// checkpoints stay).
void ResetRecordedClefs(const CSystemArray& section);

// How often a measuring of every system keeps the clefs a system starts with.
constexpr size_t kClefCheckpointEvery = 16;

// The records hold what was recorded before system `system` (the page's footnotes are not
// those systems'); that state is kept as a checkpoint.
void SyncRecordedClefs(const CSystemArray& section, size_t system, DeviceContext& dc, const CPageDlg& page, const Rect& printable);

// Nothing recorded: the definitions' staves forget their clefs and the checkpoints go.
void ForgetClefRecords(const CSystemArray& section);
// System `system` changed: what was recorded past it goes (the checkpoints after it, and the
// staves' own records when they reach past it).
void ForgetClefRecordsAfter(const CSystemArray& section, size_t system);

// Keeps what the staves hold now as the state before system `system`.
void KeepClefCheckpoint(const CSystemArray& section, size_t system);

}  // namespace vornel
