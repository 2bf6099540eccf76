/*
 * Runs the two tuning commands on the active instrument. "Instrument tuning" edits a copy of the
 * active definition's tuning and writes it back only on OK. "Change course tuning" retunes one
 * course and shifts the notes on it, in the active section or in every section. The command
 * lambdas, registered against `doc`, get the user's choice from the installed settings dialogs and
 * pass it on.
 */
#include "view/settings/TuningCommands.h"

#include "document/CBriotabDoc.h"
#include "model/score/CSystemArray.h"
#include "model/dialogs/TuningDialogs.h"
#include "platform/UserPrompts.h"
#include "platform/commands/CommandCatalogue.h"
#include "view/settings/SettingsCommands.h"

namespace vornel::view {

namespace {

// Passed to NotifyChanged after every change made here.
constexpr int kRedrawHint = 0;

// The definition the section's active instrument index points at.
CInstrumentDlg& ActiveDefinition(CSystemArray& section) {
  return *section.definitions.at(section.ActiveInstrumentIndex());
}

// The course takes the new pitch and the notes on it move by the same step.
void RetuneCourse(CSystemArray& section, int course, int newPitch) {
  nTuning& tuning = ActiveDefinition(section).tabInstrument.tuning;
  if (course < 0 || course >= static_cast<int>(tuning.CoursesInUse())) return;
  // The old pitch is read before SetCoursePitch overwrites it. With an old pitch of 60 and a new
  // one of 62, the notes shift by +2.
  const int oldPitch = tuning.courses[static_cast<size_t>(course)].pitch + kCoursePitchOffset;
  tuning.SetCoursePitch(course, newPitch);
  ActiveDefinition(section).tabInstrument.tuningText = tuning.GetTuningText();
  section.ShiftCoursePitch(static_cast<uint8_t>(course), newPitch - oldPitch);
}

}  // namespace

// The dialog works on a copy, so a cancel (false) leaves the definition untouched and begins no
// section edit.
bool EditActiveTuning(CBriotabDoc& doc) {
  CSystemArray& section = *doc.GetActiveSection();
  const size_t index = section.ActiveInstrumentIndex();
  CInstrumentDlg& definition = *section.definitions.at(index);
  nTuning tuning;
  tuning.CopyFrom(definition.tabInstrument.tuning);
  if (!tuning.EditTuning()) return false;
  doc.BeginSectionEdit();
  definition.tabInstrument.tuning.CopyFrom(tuning);
  definition.tabInstrument.tuningText = tuning.GetTuningText();
  section.ApplyInstrumentDefinition(definition, index);
  doc.NotifyChanged(kRedrawHint);
  return true;
}

bool ChangeCourseTuning(CBriotabDoc& doc, const CBourdonTuningDlg& choice) {
  CSystemArray& active = *doc.GetActiveSection();
  const nTuning& tuning = ActiveDefinition(active).tabInstrument.tuning;
  // The course and the unchanged-pitch check use only the active section's tuning; an unchanged
  // pitch shows the no-changes message instead of starting an edit.
  if (choice.courseIndex < 0 || choice.courseIndex >= static_cast<int>(tuning.CoursesInUse()) ||
      tuning.courses[static_cast<size_t>(choice.courseIndex)].pitch + kCoursePitchOffset == choice.newPitch) {
    Prompts().ShowMessage(kNoChangesMessage);
    return false;
  }
  if (choice.applyToAll) {
    doc.BeginEverySectionEdit();
  } else {
    doc.BeginSectionEdit();
  }
  if (!choice.applyToAll) {
    RetuneCourse(active, choice.courseIndex, choice.newPitch);
  } else {
    // Each section is retuned through its own active definition and shifted by its own old-to-new
    // difference. A section where the course is out of range is skipped inside RetuneCourse.
    for (size_t s = 0; s < doc.sections.size(); ++s) {
      CSystemArray& section = *doc.sections.at(s);
      if (section.definitions.empty() || section.systems.empty()) continue;
      RetuneCourse(section, choice.courseIndex, choice.newPitch);
    }
  }
  doc.NotifyChanged(kRedrawHint);
  return true;
}

void RegisterTuningCommands(CommandTable& table, CBriotabDoc& doc) {
  table.Add(cmd::kInstrumentTuning, [&doc](const CommandEvent&) { EditActiveTuning(doc); });
  table.Add(cmd::kChangeCourseTuning, [&doc](const CommandEvent&) {
    const nTuning& tuning = ActiveDefinition(*doc.GetActiveSection()).tabInstrument.tuning;
    CBourdonTuningDlg choice;
    choice.Load(tuning);
    // The course is changed only when the dialog returns true.
    if (CurrentSettingsDialogs().ChangeCourseTuning(tuning, choice)) ChangeCourseTuning(doc, choice);
  });
}

}  // namespace vornel::view
