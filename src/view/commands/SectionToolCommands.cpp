// Commands on the section list and the page layout of the active section, and the
// "Remove all..." family.

#include <algorithm>

#include "model/instrument/CInstrument.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "platform/UserPrompts.h"
#include "platform/commands/CommandCatalogue.h"
#include "view/commands/ScoreCommandSupport.h"
#include "view/core/CBriotabView.h"
#include "view/core/ViewIds.h"

namespace vornel::view {

namespace {

// Upper bound for "More staves": a document default of 15 or more is used unchanged.
constexpr int32_t kMostStavesPerPage = 15;
// Upper bound of the global prompt, checked again after the prompt returns.
constexpr long kMostGlobalStaves = 24;

// Each entry is registered below with its enum value as the command id, and each runs on the
// active instrument as one undo step.
constexpr ClearCommand kRemoveAll[] = {
    ClearCommand::kFingerings,   ClearCommand::kOrnaments,    ClearCommand::kLinks,
    ClearCommand::kVoicingCues,  ClearCommand::kLyrics,       ClearCommand::kStaticSpaces,
    ClearCommand::kSectionNotes, ClearCommand::kDanglingFloatingOrnaments,
    ClearCommand::kNoteBeamFormatting, ClearCommand::kMetaEvents,
};

}  // namespace

void AddSectionToolCommands(CommandTable& t, CBriotabView& view) {
  CBriotabDoc& doc = view.Document();
  const auto hasSection = [&view] { return view.ActiveSection() != nullptr; };
  const auto hasSystems = [&view] { return view.ActiveSection() != nullptr && !view.ActiveSection()->systems.empty(); };
  const auto hasLine = [&view] { return HasActiveLine(view); };
  CPageDlg& page = doc.settings.pageSettings;

  // The prompt is 1-based and starts at the active place. With 4 sections, the first active and 3
  // entered, the section moves from index 0 to index 2 and stays active there. A cancel or an
  // out-of-range answer changes nothing.
  t.Add(cmd::kMoveSection,
        [&doc](const CommandEvent&) {
          const long count = static_cast<long>(doc.sections.size());
          const long active = doc.sections.activeSection;
          const std::optional<long> to = Prompts().PromptNumber("Move section", "Move section:", 1, count, active + 1);
          if (!to || *to < 1 || *to > count) return;
          // Snapshots name sections by place: none may come back once the places change.
          doc.undoStack.clear();
          doc.redoStack.clear();
          doc.sections.MoveSection(static_cast<size_t>(active), static_cast<size_t>(*to - 1));
          doc.sections.activeSection = static_cast<int32_t>(*to - 1);
          doc.UpdateSectionList();
          doc.UpdateAllViews(kHintRepaintAll);
        },
        hasSection);
  // Both start from the document's default, so pressing either twice gives the same value.
  t.Add(cmd::kSpaceOutStaves,
        [&doc, &page](const CommandEvent&) {
          // Takes one from the document default, not from the section's current count; a default
          // of 8 gives 7, while a default of 1 stays 1.
          const int32_t defaultCount = static_cast<int32_t>(page.systemsPerPage);
          SnapshotEdit(doc, kHintRepaintAll, [&] {
            doc.GetActiveSection()->stavesPerPage = defaultCount > 1 ? defaultCount - 1 : defaultCount;
          });
        },
        hasSection);
  t.Add(cmd::kMoreStaves,
        [&doc, &page](const CommandEvent&) {
          // A default of 8 gives 9.
          const int32_t defaultCount = static_cast<int32_t>(page.systemsPerPage);
          SnapshotEdit(doc, kHintRepaintAll, [&] {
            doc.GetActiveSection()->stavesPerPage = defaultCount < kMostStavesPerPage ? defaultCount + 1 : defaultCount;
          });
        },
        hasSection);
  t.Add(cmd::kGlobalStavesPerPage,
        [&doc](const CommandEvent&) {
          // The active section's count is the start value; a cancelled prompt returns before any
          // snapshot, so it leaves no undo step.
          const std::optional<long> count =
              Prompts().PromptNumber("Global reset staves per page", "Set number of staves per page for the document", 1,
                                     kMostGlobalStaves, doc.GetActiveSection()->stavesPerPage);
          if (!count || *count < 1 || *count > kMostGlobalStaves) return;
          // One every-section undo step covers all sections; the views are then told directly,
          // with the active system.
          doc.BeginEverySectionEdit();
          for (const auto& section : doc.sections.items()) section->stavesPerPage = static_cast<int32_t>(*count);
          doc.SetModifiedFlag(true);
          doc.UpdateAllViews(kHintRepaintAll, doc.GetActiveSystem());
        },
        hasSection);
  // Direction 1 sends the last bar on to the next system, 0 pulls the first bar back; the change
  // is one always-kept undo step.
  const auto shift = [&doc](int direction) {
    return [&doc, direction](const CommandEvent&) {
      SnapshotEdit(doc, kHintRepaintAll, [&] { doc.GetActiveSection()->ShiftSystemBars(direction); });
    };
  };
  t.Add(cmd::kShiftLastBarToNextSystem, shift(1), hasLine);
  t.Add(cmd::kShiftFirstBarToPreviousSystem, shift(0), hasLine);
  // The active line alone, its selected voice only; the first system has nothing above it.
  const auto moveBar = [&doc](int direction) {
    return [&doc, direction](const CommandEvent&) {
      SnapshotEdit(doc, kHintRepaintAll, [&] {
        CSystemArray& section = *doc.GetActiveSection();
        // The section is realigned by time only when the move reports a change; SnapshotEdit keeps
        // the undo step either way.
        if (section.MoveLineBarAcrossSystems(static_cast<size_t>(section.activeSystem), section.ActiveInstrumentIndex(),
                                             direction, true) != 0) {
          section.RecalculateSection(CSystemArray::VoiceAlignment::kAlignedByTime);
        }
      });
    };
  };
  t.Add(cmd::kShiftFirstVoiceBarToPreviousSystem, moveBar(0),
        [&view] { return HasActiveLine(view) && view.ActiveSection()->activeSystem > 0; });
  t.Add(cmd::kShiftLastVoiceBarToNextSystem, moveBar(1), hasLine);
  const auto spaceAcross = [&doc](bool rightSpace) {
    return [&doc, rightSpace](const CommandEvent&) {
      // The snapshot comes before the insertion; only a nonzero result notifies, and then with the
      // one-system hint.
      doc.SaveSnapshot();
      if (doc.GetActiveSection()->InsertSpecialEventColumnAtCursor(rightSpace) != 0) doc.NotifyChanged(kHintRepaintSystem);
    };
  };
  t.Add(cmd::kInsertSpaceAcrossSystem, spaceAcross(false), hasLine);
  t.Add(cmd::kInsertRightSpaceAcrossSystem, spaceAcross(true), hasLine);
  t.Add(cmd::kShowHiddenStaves,
        [&doc](const CommandEvent&) {
          SnapshotEdit(doc, kHintRepaintAll, [&] {
            // Clears the hidden flag of every system of the active section in one undo step.
            for (const auto& system : doc.GetActiveSection()->systems.items()) system->hidden = 0;
          });
        },
        hasSection);
  t.Add(cmd::kSpaceAtTop,
        [&doc](const CommandEvent&) {
          SnapshotEdit(doc, kHintRepaintAll, [&] {
            CSystemArray& section = *doc.GetActiveSection();
            // Making the first system active puts the insertion at the top; the new system is
            // flagged hidden.
            section.activeSystem = 0;
            if (CStaveArray* added = section.NewSystem(CSystemArray::kInsertAtActive)) added->hidden = 1;
          });
        },
        hasSection);
  t.Add(cmd::kInitialTimeSignature,
        [&doc](const CommandEvent&) {
          SnapshotEdit(doc, kHintRepaintAll, [&] { doc.GetActiveSection()->InsertInitialTimeSignature(); });
        },
        hasSystems);
  t.Add(cmd::kResetMetaEventPositions,
        [&doc](const CommandEvent&) {
          // Resets both voices of every line in every system of the active section, whichever
          // voice is selected.
          doc.SaveSnapshot();
          for (const auto& system : doc.GetActiveSection()->systems.items()) {
            for (const auto& line : system->lines.items()) {
              line->firstVoice.ResetMetaEventLocations();
              line->secondVoice.ResetMetaEventLocations();
            }
          }
          doc.SetModifiedFlag(true);
          doc.UpdateAllViews(kHintRepaintAll, doc.GetActiveSystem());
        },
        hasSystems);
  t.Add(cmd::kMetaEventsTracing,
        [&doc, &page](const CommandEvent&) {
          // A display flag kept in the page settings, toggled without a snapshot; the last
          // predicate reads the flag back.
          page.showMetaEventFrames = page.showMetaEventFrames != 0 ? 0 : 1;
          doc.NotifyChanged(kHintRepaintAll);
        },
        {}, [&page] { return page.showMetaEventFrames != 0; });
  t.Add(cmd::kProportionalSpacing,
        [&doc, &page](const CommandEvent&) {
          // The same toggle, but the views are told with UpdateAllViews instead of NotifyChanged.
          page.proportionalSpacing = page.proportionalSpacing != 0 ? 0 : 1;
          doc.UpdateAllViews(kHintRepaintAll);
        },
        {}, [&page] { return page.proportionalSpacing != 0; });

  // --- "Remove all..."
  for (const ClearCommand command : kRemoveAll) {
    t.Add(static_cast<int>(command),
          [&doc, command](const CommandEvent&) {
            SnapshotEdit(doc, kHintRepaintAll, [&] { doc.GetActiveSection()->ApplyCommandToActiveInstrument(command); });
          },
          hasLine);
  }
  t.Add(cmd::kClearForcedBarlines,
        [&doc](const CommandEvent&) {
          // One snapshot for the clearing and the reformatting that follows it.
          doc.SaveSnapshot();
          // Passing false keeps the reflow inside the snapshot above; ReformatActiveSection also
          // sets the modified flag, so only the repaint is left.
          doc.GetActiveSection()->ApplyCommandToActiveInstrument(ClearCommand::kClearForcedBarlines);
          ReformatActiveSection(doc, false);
          doc.UpdateAllViews(kHintRepaintAll);
        },
        hasLine);
}

}  // namespace vornel::view
