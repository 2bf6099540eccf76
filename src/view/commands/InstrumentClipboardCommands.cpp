// Instrument commands of the score view that reach beyond the active section: the
// application's instrument clipboard (copy an instrument or a voice, paste it as a new
// instrument, into the line or into the voice, copy a range of bars), the instrument base
// (replace the active definition by a library entry, edit an entry), the templates dialog,
// and the settings and tablature font passed to every section.

#include <memory>
#include <string>

#include "layout/dialogs/SmallDialogs.h"
#include "model/instrument/CClef.h"
#include "model/instrument/CInstrument.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/score/CSectionArray.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/score/SectionEditor.h"
#include "model/score/SectionTools.h"
#include "platform/UserPrompts.h"
#include "platform/commands/CommandCatalogue.h"
#include "view/commands/ScoreCommandSupport.h"
#include "view/commands/ScoreDialogs.h"
#include "view/core/CBriotabView.h"
#include "view/draw/FontChooser.h"
#include "view/entry/ChordClipboard.h"

namespace vornel::view {

namespace {

// A pasted voice longer than this is laid out again, this many bars to a system.
constexpr size_t kLongPastedVoice = 50;
// Both ReflowSystems passes of the voice paste use this count of bars per system.
constexpr size_t kPastedVoiceBarsPerSystem = 20;

constexpr const char* kEmptyClipboard = "The instrument clipboard is empty: copy an instrument or a voice first.";
constexpr const char* kNoBars = "The active instrument has no bars to copy.";

// A copy of the active definition holding copies of both voices of its line in every system.
std::unique_ptr<CInstrumentDlg> CopyActiveInstrument(CSystemArray& section) {
  // GatherActiveInstrumentVoices fills the active definition's gathered voices and returns its
  // index. The copy then gets freshly built arrays from them before the definition releases its
  // own.
  CInstrumentDlg& active = *section.Definition(section.GatherActiveInstrumentVoices());
  auto copy = active.Clone();
  for (size_t v = 0; v < copy->gathered.size(); ++v) copy->gathered[v] = nChordArray(active.gathered[v]);
  active.ReleaseGatheredVoices();
  return copy;
}

}  // namespace

// A function-local static gives the whole application one clipboard, created on first use. It
// holds at most one definition, and assigning to it replaces the previous one.
std::unique_ptr<CInstrumentDlg>& InstrumentClipboard() {
  static std::unique_ptr<CInstrumentDlg> held;
  return held;
}

void AddInstrumentClipboardCommands(CommandTable& t, CBriotabView& view) {
  CBriotabDoc& doc = view.Document();
  const auto hasLine = [&view] { return HasActiveLine(view); };
  // The paste commands that read the clipboard are enabled only when there is an active line and
  // the clipboard is not empty.
  const auto holding = [&view] { return HasActiveLine(view) && InstrumentClipboard() != nullptr; };
  // The active section is looked up each time a handler runs, not when the command is registered,
  // so it is always the section active at that moment.
  const auto section = [&doc]() -> CSystemArray& { return *doc.GetActiveSection(); };

  t.Add(
      cmd::kCopyInstrument, [section](const CommandEvent&) { InstrumentClipboard() = CopyActiveInstrument(section()); },
      hasLine);
  t.Add(cmd::kCopyVoice,
        [&view, section](const CommandEvent&) {
          CInstrument& line = *view.ActiveLine();
          auto copy = CopyActiveInstrument(section());
          // kept is the index of the selected voice. With selectedVoice 0, voice 1 of the copy is
          // emptied; with any nonzero value, voice 0 is emptied.
          const size_t kept = line.selectedVoice != 0 ? 1 : 0;
          copy->gathered[1 - kept] = nChordArray();
          // The copy's staves are replaced by a single stave that takes the settings of the line's
          // current stave, and it becomes stave 0.
          copy->DeleteStaves();
          copy->AddStave()->CopySettingsFrom(*line.GetCurrentStave());
          copy->currentStave = 0;
          copy->LinkStaves();
          InstrumentClipboard() = std::move(copy);
        },
        hasLine);
  t.Add(cmd::kCopyBarRange,
        [section](const CommandEvent&) {
          CBarRangeDlg dialog;
          // A line with no bars gets an information message and the dialog never opens.
          dialog.barCount = CountActiveInstrumentBars(section());
          if (dialog.barCount < 1) {
            Prompts().ShowMessage(kNoBars, MessageKind::kInformation);
            return;
          }
          dialog.Open();
          // A false result means the dialog was cancelled, and nothing is copied.
          if (!ScoreCommandDialogs().ChooseBarRange(dialog)) return;
          nChordArray chords;
          // Bar ranges go to the chord clipboard, not the instrument clipboard, and only when
          // CopyBarRange reports at least one chord.
          if (CopyBarRange(section(), chords, dialog.begin, dialog.end) > 0) ChordClipboards().Put(chords);
        },
        hasLine);
  t.Add(cmd::kPasteInstrumentAsNew,
        [&doc, section](const CommandEvent&) {
          // The enable rule of this command does not test the clipboard, so the handler checks it
          // and explains instead of failing.
          if (InstrumentClipboard() == nullptr) {
            Prompts().ShowMessage(kEmptyClipboard, MessageKind::kInformation);
            return;
          }
          SnapshotEdit(doc, kHintRepaintAll, [&] {
            section().AddInstrumentWithVoices(std::move(InstrumentClipboard()));
            RecomputeSystemsPerPageOnScreen(doc);
          });
        },
        [&view] { return view.ActiveSection() != nullptr && !view.ActiveSection()->systems.empty(); });
  t.Add(cmd::kPasteInstrumentData,
        [&doc, section](const CommandEvent&) {
          SnapshotEdit(doc, kHintRepaintAll, [&] {
            // Moving into a local empties the clipboard, and the definition is destroyed when the
            // edit ends. This paste is disabled until the next copy.
            const std::unique_ptr<CInstrumentDlg> copied = std::move(InstrumentClipboard());
            section().PasteInstrumentDataAtCursor(*copied);
          });
        },
        holding);
  t.Add(cmd::kPasteVoice,
        [&doc, &view, section](const CommandEvent&) {
          SnapshotEdit(doc, kHintRepaintAll, [&] {
            CInstrument& line = *view.ActiveLine();
            nChordArray& voice = line.GetSelectedVoice();
            // The source is the clipboard voice with the same index as the line's selected voice.
            nChordArray& from = InstrumentClipboard()->gathered[line.selectedVoice != 0 ? 1 : 0];
            const size_t before = voice.size();
            // The insertion point is the cursor column clamped to 0..size. For example, column -1
            // gives 0, and column 80 in a voice of 30 chords gives 30.
            size_t at = std::min(static_cast<size_t>(std::max(line.GetCurrentStave()->cursorColumn, 0)), voice.size());
            // The chords now belong to the score; the system breaks of the copy stay behind.
            for (const auto& handle : from) {
              // at++ keeps the pasted chords in their order. Null handles and stave breaks are
              // left out.
              if (handle != nullptr && !handle->IsStaveBreak()) voice.insert(at++, handle);
            }
            // Only this voice of the clipboard is emptied; the definition stays. The paste stays
            // enabled, but pasting the same voice again inserts nothing.
            from = nChordArray();
            // The voices are realigned by time after the insertion.
            section().RecalculateSection(CSystemArray::VoiceAlignment::kAlignedByTime);
            // before is the voice's chord count taken before the insertion. The two passes lay the
            // systems out again at 20 bars each.
            if (before > kLongPastedVoice) {
              section().ReflowSystems(true, kPastedVoiceBarsPerSystem);
              section().ReflowSystems(false, kPastedVoiceBarsPerSystem);
            }
          });
        },
        holding);

  t.Add(cmd::kInstrumentDatabase,
        [&doc, &view, section](const CommandEvent&) {
          // A null result means no template was chosen, and no snapshot is taken.
          std::unique_ptr<CInstrumentDlg> chosen = ScoreCommandDialogs().ChooseFromTemplates(*ActiveDefinitionOf(view));
          if (chosen == nullptr) return;
          SnapshotEdit(doc, kHintRepaintAll, [&] {
            // The index is read inside the snapshot so that the edit applies to the definition
            // active when it runs.
            const size_t i = section().ActiveInstrumentIndex();
            CInstrumentDlg& definition = *section().Definition(i);
            definition.CopyFrom(*chosen);
            section().ApplyInstrumentDefinition(definition, i);
          });
        },
        hasLine);
  t.Add(cmd::kResetAllTablatureFonts,
        [&doc, &view](const CommandEvent&) {
          // The font dialog starts from the active definition's tablature font. Cancelling returns
          // before any section is touched.
          dfLogFont font = ActiveDefinitionOf(view)->tabInstrument.tabFont;
          if (!ChooseFont(font)) return;
          EverySectionEdit(doc, kHintRepaintAll, [&] {
            for (const auto& each : doc.sections.items()) each->ResetTablatureFonts(font);
          });
        },
        hasLine);
  t.Add(cmd::kApplySettingsToAllSections,
        [&doc, section](const CommandEvent&) {
          // Other sections are matched by position: each one's definition at this same index j
          // receives the settings.
          const size_t j = section().ActiveInstrumentIndex();
          const CInstrumentDlg& source = *section().Definition(j);
          // Only the other sections change; one undo gives them back.
          EverySectionEdit(doc, kHintRepaintAll, [&] {
            for (const auto& other : doc.sections.items()) {
              // The active section is skipped, and so is any section with no definition at j. For
              // example, with j = 2 a section with two definitions is skipped.
              if (other.get() == &section() || other->definitions.size() <= j) continue;
              CInstrumentDlg& target = *other->Definition(j);
              target.ApplySettingsFrom(source);
              // Short signatures are switched on in each target section exactly when the source
              // definition has its flag set.
              SetShortSignatures(*other, source.tabInstrument.shortSignature != 0);
              other->ApplyInstrumentDefinition(target, j);
            }
          });
        },
        hasLine);
}

// --- the instrument base

namespace {
constexpr const char* kInvalidSelection = "Invalid instrument selection";
constexpr const char* kReplaceQuestion = "Replace current instrument definition?";
constexpr const char* kBaseNotSaved = "The instrument base could not be saved: the changes to the instrument are kept until the program closes.";

// Returns null when there is no base or the index is out of range. With four entries, index 4
// gives null.
const CInstrumentDlg* LibraryEntry(int index) {
  const CInstrumentArray* base = ScoreCommandDialogs().InstrumentBase();
  if (base == nullptr || index < 0 || static_cast<size_t>(index) >= base->size()) return nullptr;
  return base->at(static_cast<size_t>(index));
}
}  // namespace

bool ReplaceInstrumentFromLibrary(CBriotabView& view, int index) {
  // A negative index returns quietly, while an index past the end or a missing line shows a
  // warning first.
  if (index < 0) return false;
  const CInstrumentDlg* entry = LibraryEntry(index);
  if (entry == nullptr || view.ActiveLine() == nullptr) {
    Prompts().ShowMessage(kInvalidSelection, MessageKind::kWarning);
    return false;
  }
  // Any answer but Yes cancels before a snapshot is taken.
  if (Prompts().Ask(kReplaceQuestion, Buttons::kYesNo, MessageKind::kQuestion, {}) != Answer::kYes) return false;
  CBriotabDoc& doc = view.Document();
  SnapshotEdit(doc, kHintRepaintAll, [&] {
    CSystemArray& section = *doc.GetActiveSection();
    const size_t i = section.ActiveInstrumentIndex();
    CInstrumentDlg& definition = *section.Definition(i);
    definition.CopyFrom(*entry);
    section.ApplyInstrumentDefinition(definition, i);
  });
  return true;
}

bool EditLibraryInstrument(int index) {
  CInstrumentArray* base = ScoreCommandDialogs().InstrumentBase();
  if (base == nullptr || index < 0 || static_cast<size_t>(index) >= base->size()) return false;
  CInstrumentDlg* entry = base->at(static_cast<size_t>(index));
  if (entry == nullptr) return false;
  // The dialog edits a copy, so cancelling leaves the library entry untouched.
  CInstrumentDlg edited(*entry);
  if (!SectionEditors().EditInstrument(edited)) return false;
  entry->CopyFrom(edited);
  // A failed save still returns true: the entry keeps its change in memory and the user is warned.
  if (!ScoreCommandDialogs().SaveInstrumentBase()) Prompts().ShowMessage(kBaseNotSaved, MessageKind::kWarning);
  return true;
}

}  // namespace vornel::view
