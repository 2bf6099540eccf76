// Tools that rework the voices of the active section: key analysis, voice split, merge,
// transfer and deletion, clearing, ghosts, rests, notation recalculation, auto-dot, the
// voice analysis, and the copy and paste of a system.

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "model/instrument/CClef.h"
#include "model/instrument/CInstrument.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/score/CSectionArray.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/score/SectionTools.h"
#include "platform/UserPrompts.h"
#include "platform/commands/CommandCatalogue.h"
#include "view/commands/ScoreCommandSupport.h"
#include "view/core/CBriotabView.h"

namespace vornel::view {

namespace {

// Asked before either notation command; any answer but OK returns before a snapshot.
constexpr const char* kNotationQuestion =
    "If you have not run the voice analysis tool first, one staff might be empty.\nDo you want to proceed?";
// Shown when CreateNotationFromTablature returns 0, after its undo step was dropped.
constexpr const char* kNoTablatureNotes = "The active instrument holds no notes to write in staff notation.";
// The voicing gallery's items, in order.
constexpr int kGalleryCommands[] = {cmd::kGuitarNotation, cmd::kGrandStaffNotation, cmd::kRecalculateNotation,
                                    cmd::kKeyAnalysis,    cmd::kCreatePolyphony,    cmd::kRemoveVoicingCues};

// Yes processes every section that has systems, No only the active one, and Cancel nothing.
constexpr const char* kKeyAnalysisQuestion =
    "This tool will analyse the key signature. It is not full proof and it will override manual settings if they "
    "exist.\nClick OK to process all sections or No to process only the current section.";
// Shown instead of running split or merge when the active instrument's second voice is empty in
// every system.
constexpr const char* kNoSecondVoice = "The active instrument has no second voice.";

// A system as "Copy system" keeps it: for each line its selected-voice flag and copies of both
// voices, so that deleting the system later leaves the copy whole.
struct CopiedSystem {
  struct Line {
    int32_t selectedVoice = 0;
    nChordArray first;
    nChordArray second;
  };
  std::vector<Line> lines;
};

// Also true for a section without systems; the instrument index is read once and used for each
// system's line.
bool SecondVoiceEmpty(CSystemArray& section) {
  const size_t i = section.ActiveInstrumentIndex();
  for (const auto& system : section.systems.items()) {
    if (!system->Line(i)->secondVoice.empty()) return false;
  }
  return true;
}

}  // namespace

void AddVoiceToolCommands(CommandTable& t, CBriotabView& view) {
  CBriotabDoc& doc = view.Document();
  const auto hasLine = [&view] { return HasActiveLine(view); };
  // Wraps a change as a command that runs it as one always-kept undo step; the change is held by
  // value in the returned command, so it outlives this function.
  const auto edit = [&doc](int hint, std::function<void()> change) {
    return [&doc, hint, change](const CommandEvent&) { SnapshotEdit(doc, hint, change); };
  };
  // Reads the active section at each call, so a command acts on the section active when it runs,
  // not when it was registered.
  const auto section = [&doc]() -> CSystemArray& { return *doc.GetActiveSection(); };

  t.Add(cmd::kKeyAnalysis,
        [&doc](const CommandEvent&) {
          const Answer answer = Prompts().Ask(kKeyAnalysisQuestion, Buttons::kYesNoCancel, MessageKind::kQuestion, {});
          if (answer == Answer::kCancel) return;
          if (answer == Answer::kYes) {
            // Yes gives one every-section undo step and skips sections without systems; No takes
            // an ordinary snapshot of the active section only.
            doc.BeginEverySectionEdit();
            for (const auto& each : doc.sections.items()) {
              if (!each->systems.empty()) AnalyzeKey(*each);
            }
          } else {
            doc.SaveSnapshot();
            AnalyzeKey(*doc.GetActiveSection());
          }
          doc.NotifyChanged(kHintRepaintAll);
        },
        hasLine);
  // The check comes before the snapshot, so the message leaves no undo step. The tool's int result
  // is ignored and the step is always kept. With recompute, systems per page are recomputed inside
  // the step and the section list is updated after it.
  const auto needsSecondVoice = [&doc](int (*tool)(CSystemArray&), bool recompute) {
    return [&doc, tool, recompute](const CommandEvent&) {
      CSystemArray& active = *doc.GetActiveSection();
      if (SecondVoiceEmpty(active)) {
        Prompts().ShowMessage(kNoSecondVoice, MessageKind::kInformation);
        return;
      }
      SnapshotEdit(doc, kHintRepaintAll, [&] {
        tool(active);
        if (recompute) RecomputeSystemsPerPageOnScreen(doc);
      });
      if (recompute) doc.UpdateSectionList();
    };
  };
  t.Add(cmd::kSplitVoices, needsSecondVoice(&SplitInstrumentVoices, true), hasLine);
  t.Add(cmd::kMergeInstrumentVoices, needsSecondVoice(&MergeInstrumentVoices, false), hasLine);
  t.Add(cmd::kRemoveNoteValues,
        edit(kHintRepaintAll, [section] { section().ApplyCommandToActiveInstrument(ClearCommand::kNoteValues); }),
        hasLine);
  t.Add(cmd::kCenterRests, edit(kHintRepaintAll, [section] { section().CenterRests(); }), hasLine);
  t.Add(cmd::kClearVoice, edit(kHintRepaintAll, [section] { ClearVoice(section()); }), hasLine);
  // Deletes the chords of the active line's selected voice only.
  t.Add(cmd::kClearStaff, edit(kHintRepaintAll, [&view] { view.ActiveLine()->GetSelectedVoice().DeleteChords(); }),
        hasLine);
  t.Add(cmd::kGhostsToRests, edit(kHintRepaintAll, [&view] { view.ActiveLine()->GetSelectedVoice().GhostsToRests(); }),
        hasLine);
  t.Add(cmd::kClearNotes, edit(kHintRepaintAll, [section] { ClearAllNotes(section()); }), hasLine);
  // Flags the active system hidden; kShowHiddenStaves clears the flag again.
  t.Add(cmd::kHideStave, edit(kHintRepaintAll, [section] { section().ActiveSystem()->hidden = 1; }), hasLine);
  t.Add(cmd::kDeleteVoice,
        edit(kHintRepaintAll,
             [&doc, section] {
               DeleteActiveVoice(section());
               // Systems per page are recomputed inside the same undo step as the deletion.
               RecomputeSystemsPerPageOnScreen(doc);
             }),
        hasLine);
  t.Add(cmd::kTransferVoice, edit(kHintRepaintAll, [section] { TransferVoiceToNewInstrument(section()); }), hasLine);
  t.Add(cmd::kRecalculateNotation, edit(kHintRepaintAll, [section] { section().RecalculateNotation(); }), hasLine);
  // One command shared by two ids: kGlobalFingerings runs exactly the auto-dot tool.
  const auto autoDot = edit(kHintRepaintAll, [section] { AutoDotActiveVoice(section()); });
  t.Add(cmd::kAutoDot, autoDot, hasLine);
  t.Add(cmd::kGlobalFingerings, autoDot, hasLine);
  // The voice analysis runs its dialog; a cancelled dialog leaves an unchanged section.
  const auto analyzeVoices = [&doc](bool colourVoices) {
    return [&doc, colourVoices](const CommandEvent&) {
      SnapshotEditIf(doc, kHintRepaintAll, [&] {
        if (doc.GetActiveSection()->AnalyzeVoices() == 0) return false;
        // The coloured-voices page setting is switched on only when the analysis reports a change,
        // and never switched off here.
        if (colourVoices) doc.settings.pageSettings.coloredVoices = 1;
        return true;
      });
    };
  };
  t.Add(cmd::kCreatePolyphony, analyzeVoices(true), hasLine);
  t.Add(cmd::kRecalculateSplitPoint, analyzeVoices(false), hasLine);
  t.Add(cmd::kChangeActiveVoice,
        [&view](const CommandEvent&) {
          CInstrument& line = *view.ActiveLine();
          const CClef& stave = *view.ActiveStave();
          // The drawing that follows hands the selected voice to the stave.
          if (stave.enabledVoices == CClef::kBothVoices) line.selectedVoice = line.selectedVoice != 0 ? 0 : 1;
          view.Window().Invalidate();
        },
        [&view] { return InNotation(view); },
        [&view] { return InNotation(view) && view.ActiveLine()->selectedVoice != 0; });
  t.Add(cmd::kSwitchNoteToOtherVoice,
        [&doc, &view](const CommandEvent&) {
          // Uses the one-system hint; a zero result drops the undo step.
          SnapshotEditIf(doc, kHintRepaintSystem,
                         [&view] { return view.ActiveLine()->SwitchCursorNoteToOtherVoice() != 0; });
        },
        hasLine);

  // --- staff notation from the tablature line
  const auto notation = [&doc](bool grandStaff) {
    return [&doc, grandStaff](const CommandEvent&) {
      if (Prompts().Ask(kNotationQuestion, Buttons::kOkCancel, MessageKind::kQuestion, {}) != Answer::kOk) return;
      const bool made = SnapshotEditIf(doc, kHintRepaintAll, [&] {
        if (CreateNotationFromTablature(*doc.GetActiveSection(), grandStaff) == 0) return false;
        RecomputeSystemsPerPageOnScreen(doc);
        // The reflow joins the notation's undo step, so one undo removes both the notation and its
        // layout.
        ReformatActiveSection(doc, false);
        return true;
      });
      if (!made) Prompts().ShowMessage(kNoTablatureNotes, MessageKind::kInformation);
    };
  };
  // Enabled only while the active stave is tablature.
  t.Add(cmd::kGuitarNotation, notation(false), [&view] { return InTablature(view); });
  t.Add(cmd::kGrandStaffNotation, notation(true), [&view] { return InTablature(view); });
  // The gallery sends the item chosen last as the event's value.
  t.Add(cmd::kVoicingGallery,
        [&t](const CommandEvent& event) {
          // A missing value becomes -1 and is ignored, as is any index past the six gallery items.
          // Value 2 runs kRecalculateNotation and then shows "Change Style 2".
          const long item = event.value.value_or(-1);
          if (item < 0 || item >= static_cast<long>(std::size(kGalleryCommands))) return;
          // Runs through the table, so the chosen command does its own undo handling.
          t.Execute(CommandEvent{kGalleryCommands[item], std::nullopt, {}});
          Prompts().ShowMessage("Change Style " + std::to_string(item), MessageKind::kInformation);
        },
        hasLine);
  t.Add(cmd::kFormatAlterations, edit(kHintRepaintAll, [section] { FormatAlterations(section()); }), hasLine);

  // --- copy and paste of a system
  auto copied = std::make_shared<std::unique_ptr<CopiedSystem>>();
  t.Add(cmd::kCopySystem,
        [&doc, copied](const CommandEvent&) {
          CSystemArray& active = *doc.GetActiveSection();
          // Copying in a section without systems empties the holder, which disables paste.
          if (active.systems.empty()) {
            copied->reset();
            return;
          }
          auto copy = std::make_unique<CopiedSystem>();
          for (const auto& line : active.ActiveSystem()->lines.items()) {
            // Both voices are copied by value, so later edits to the system leave the copy
            // unchanged.
            copy->lines.push_back({line->selectedVoice, line->firstVoice, line->secondVoice});
          }
          *copied = std::move(copy);
        },
        [&view] { return view.ActiveSection() != nullptr; });
  t.Add(cmd::kPasteSystem,
        [&doc, copied](const CommandEvent&) {
          // The holder is only read, never moved from, so the same system can be pasted again.
          SnapshotEdit(doc, kHintRepaintAll, [&] {
            CSystemArray& active = *doc.GetActiveSection();
            CStaveArray& system = *active.NewSystem(CSystemArray::kAppend);
            const size_t lines = std::min(system.lines.size(), (*copied)->lines.size());
            for (size_t k = 0; k < lines; ++k) {
              const CopiedSystem::Line& from = (*copied)->lines[k];
              CInstrument& to = *system.Line(k);
              to.selectedVoice = from.selectedVoice;
              to.firstVoice = from.first;
              to.secondVoice = from.second;
            }
          });
        },
        [&view, copied] { return view.ActiveSection() != nullptr && *copied != nullptr; });
}

}  // namespace vornel::view
