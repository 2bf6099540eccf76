// Tuning commands of the score view: the tuning dialog on the active definition, one course
// retuned (in the active section or in every section), the whole tuning raised or lowered
// with the sounding notes, and the notes beyond a limit moved by an octave.

#include <string>

#include "layout/dialogs/SmallDialogs.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/score/CSectionArray.h"
#include "model/score/CSystemArray.h"
#include "model/score/SectionTools.h"
#include "model/instrument/nTuning.h"
#include "platform/UserPrompts.h"
#include "platform/commands/CommandCatalogue.h"
#include "view/commands/ScoreCommandSupport.h"
#include "view/commands/ScoreDialogs.h"
#include "view/core/CBriotabView.h"

namespace vornel::view {

namespace {

// Shown when a choice leaves nothing to do: a negative course pitch, a shift of 0 or past the
// limit, or an octave move that moved no note.
constexpr const char* kNoChanges = "No changes ...";
constexpr const char* kAlterTuningQuestion =
    "This will raise or lower the instrument tuning by the amount selected,\nwithout altering the tablature "
    "fingerings. Do you want to proceed?";
// The global shift must lie in -12..12 and differ from 0; a dialog value of 13 or 0 shows
// kNoChanges.
constexpr int kMostTuningShift = 12;

}  // namespace

void AddTuningCommands(CommandTable& t, CBriotabView& view) {
  CBriotabDoc& doc = view.Document();
  const auto hasLine = [&view] { return HasActiveLine(view); };
  const auto section = [&doc]() -> CSystemArray& { return *doc.GetActiveSection(); };

  t.Add(cmd::kInstrumentTuning,
        [&doc, section](const CommandEvent&) {
          // The index is fixed before the dialog, which works on a copy of the definition, so a
          // cancel leaves the definition untouched and takes no snapshot.
          const size_t i = section().ActiveInstrumentIndex();
          CInstrumentDlg edited(*section().Definition(i));
          if (!ScoreCommandDialogs().EditTuning(edited)) return;
          SnapshotEdit(doc, kHintRepaintAll, [&] {
            // Only the tuning and its text are copied back; the definition is then reapplied to
            // instrument i.
            CInstrumentDlg& definition = *section().Definition(i);
            definition.tabInstrument.tuning.CopyFrom(edited.tabInstrument.tuning);
            definition.tabInstrument.tuningText = edited.tabInstrument.tuningText;
            section().ApplyInstrumentDefinition(definition, i);
          });
        },
        hasLine);
  t.Add(cmd::kChangeCourseTuning,
        [&doc, &view, section](const CommandEvent&) {
          CourseTuningChoice choice;
          if (!ScoreCommandDialogs().ChooseCourseTuning(*ActiveDefinitionOf(view), choice)) return;
          // A negative pitch from the dialog means no change was chosen.
          if (choice.pitch < 0) {
            Prompts().ShowMessage(kNoChanges, MessageKind::kInformation);
            return;
          }
          if (!choice.allSections) {
            SnapshotEdit(doc, kHintRepaintAll, [&] {
              ChangeCourseTuning(section(), section().ActiveInstrumentIndex(), choice.course, choice.pitch);
            });
            return;
          }
          // Every section's first definition; one undo gives them all back.
          doc.BeginEverySectionEdit();
          std::string skipped;
          // Sections without a definition, or whose first definition has too few courses, are
          // skipped and their titles listed one per line. Courses count from 0, so course 6
          // against 6 courses in use is skipped.
          for (const auto& each : doc.sections.items()) {
            if (each->definitions.empty()) {
              skipped += "\n" + each->Title().text;
              continue;
            }
            if (choice.course >= each->Definition(0)->tabInstrument.CoursesInUse()) {
              skipped += "\n" + each->Title().text;
              continue;
            }
            ChangeCourseTuning(*each, 0, choice.course, choice.pitch);
          }
          doc.NotifyChanged(kHintRepaintAll);
          // The list of skipped sections is shown after the repaint.
          if (!skipped.empty()) {
            Prompts().ShowMessage("These sections have no instrument with that course and were left as they were:" +
                                      skipped,
                                  MessageKind::kInformation);
          }
        },
        hasLine);
  t.Add(cmd::kAlterInstrumentTuning,
        [&doc, section](const CommandEvent&) {
          int shift = 0;
          if (!ScoreCommandDialogs().ChooseGlobalTuningShift(shift)) return;
          if (shift < -kMostTuningShift || shift > kMostTuningShift || shift == 0) {
            Prompts().ShowMessage(kNoChanges, MessageKind::kInformation);
            return;
          }
          // Asked only once the shift is valid; any answer but OK returns before the snapshot.
          if (Prompts().Ask(kAlterTuningQuestion, Buttons::kOkCancel, MessageKind::kQuestion, {}) != Answer::kOk) return;
          SnapshotEdit(doc, kHintRepaintAll, [&] {
            CSystemArray& active = section();
            CTabInstrument& tab = active.ActiveDefinition()->tabInstrument;
            // The tuning moves by shift, and every course in use has its pitches moved by the same
            // amount. The fingerings stay while the sound changes, and the staff notation is then
            // recalculated.
            tab.TransposeTuning(shift);
            for (int course = 0; course < tab.CoursesInUse(); ++course) {
              active.ShiftCoursePitch(static_cast<uint8_t>(course), shift);
            }
            active.RecalculateNotation();
          });
        },
        hasLine);
  t.Add(cmd::kTransposeNoteRange,
        [&doc, section](const CommandEvent&) {
          COctaveDlg dialog;
          if (!ScoreCommandDialogs().ChooseOctaveLimit(dialog)) return;
          // Nothing moved: no undo step either.
          if (!SnapshotEditIf(doc, kHintRepaintAll, [&] {
                // A nonzero dialog direction is passed as true; a zero count of moved notes drops
                // the undo step and shows kNoChanges.
                return section().TransposeNotesBeyondLimit(dialog.limitPitch, dialog.direction != 0) != 0;
              })) {
            Prompts().ShowMessage(kNoChanges, MessageKind::kInformation);
          }
        },
        hasLine);
}

}  // namespace vornel::view
