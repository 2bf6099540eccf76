// Commands on the active instrument definition and its staves: transposition, flag styles and
// modes, drawing options, MIDI switches, tablature style, beams, clefs and shown voices, the
// notation mode; and the instrument and stave commands of the section (add, delete, swap,
// staves, blank systems).

#include <cstdlib>

#include "document/InstrumentChooser.h"
#include "model/instrument/CClef.h"
#include "model/instrument/CInstrument.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/score/CSystemArray.h"
#include "model/voice/EntryForms.h"
#include "model/score/SectionTools.h"
#include "platform/UserPrompts.h"
#include "platform/commands/CommandCatalogue.h"
#include "view/commands/ScoreCommandSupport.h"
#include "view/core/CBriotabView.h"

namespace vornel::view {

namespace {

// A command's offset from kTransposeFirst is the transposition size, so kTransposeFirst + 3 gives
// 3.
constexpr int kTransposeFirst = cmd::kTransposeNone;  // "0" ... "1 Octave"
constexpr int kTransposeLast = cmd::kTransposeOctave;
constexpr int kFlagStyleFirst = cmd::kFlagStyleEnglish;  // "English" ... "Tessamont"
constexpr int kFlagStyleLast = cmd::kFlagStyleTessamont;
constexpr int kFlagModeFirst = cmd::kSingleFlags;   // "Single flags" ... "English beams"
constexpr int kFlagModeLast = cmd::kEnglishBeams;
// The MIDI switch range uses the definition's own command ids. MidiSwitch reads the flag that
// belongs to each one.
constexpr int kMidiSwitchFirst = CInstrumentDlg::kMuteCommand;
constexpr int kMidiSwitchLast = CInstrumentDlg::kMergeVoicesCommand;

constexpr int kClefFirst = cmd::kG8Clef;  // G8, G, F, C
constexpr int kClefLast = cmd::kCClef;
constexpr int kVoicesFirst = cmd::kTopVoice;  // "High voice", "Low voice", "View both voices"
constexpr int kVoicesLast = cmd::kBothVoices;

constexpr const char* kDeleteInstrumentQuestion = "Delete this instrument and all attached data?";
constexpr const char* kConfirmationCaption = "Confirmation needed";

// Each tablature-style command and the style it sets.
int32_t StyleOf(int id) {
  // Any id other than French or Modern yields Italian, and that includes kItalianTablature.
  switch (id) {
    case cmd::kFrenchTablature: return CTabInstrument::kFrench;
    case cmd::kModernTablature: return CTabInstrument::kSpanish;
    default: return CTabInstrument::kItalian;
  }
}

// The default branch answers for kMergeVoicesCommand and for any id not listed above.
int32_t MidiSwitch(const CInstrumentDlg& d, int id) {
  switch (id) {
    case CInstrumentDlg::kMuteCommand: return d.midi.mute;
    case CInstrumentDlg::kMonophonicCommand: return d.midi.monophonic;
    case CInstrumentDlg::kOrnamentsCommand: return d.midi.ornamentsPlayed;
    case CInstrumentDlg::kResonateCommand: return d.midi.holdPedal;
    case CInstrumentDlg::kEchoCommand: return d.midi.echoOn;
    case CInstrumentDlg::kOctaveCommand: return d.midi.octaveDoublingOn;
    default: return d.midi.mergeVoices;
  }
}

// Adds a definition to the active section: it needs a stave; systems per page follow.
void AddDefinition(CBriotabDoc& doc, std::unique_ptr<CInstrumentDlg> definition) {
  // The stave is ensured before the snapshot starts, so only the insertion and the page recount
  // are inside the undo step.
  definition->EnsureStave();
  SnapshotEdit(doc, kHintRepaintAll, [&] {
    doc.GetActiveSection()->AddInstrument(std::move(definition));
    RecomputeSystemsPerPageOnScreen(doc);
  });
}

}  // namespace

void AddInstrumentOptionCommands(CommandTable& t, CBriotabView& view) {
  CBriotabDoc& doc = view.Document();
  const auto hasLine = [&view] { return HasActiveLine(view); };
  // These are the id-taking forms for AddRange. They ignore the id and test only the view.
  const auto lineId = [&view](int) { return HasActiveLine(view); };
  const auto tabId = [&view](int) { return InTablature(view); };
  const auto notationId = [&view](int) { return InNotation(view); };
  const auto definition = [&view]() -> CInstrumentDlg& { return *ActiveDefinitionOf(view); };
  // An option of the definition changed under a snapshot, then the common end.
  const auto edit = [&doc](int hint, std::function<void()> change) {
    return [&doc, hint, change](const CommandEvent&) { SnapshotEdit(doc, hint, change); };
  };
  // Any nonzero value becomes 0, and 0 becomes 1.
  const auto flip = [](int32_t& value) { value = value != 0 ? 0 : 1; };

  // --- transposition of the MIDI settings
  t.AddRange(kTransposeFirst, kTransposeLast,
             [&doc, definition](const CommandEvent& e) {
               SnapshotEdit(doc, kHintNothing, [&] {
                 int32_t& transpose = definition().midi.transpose;
                 const int32_t size = e.id - kTransposeFirst;
                 // The direction already set is kept. A transposition of -5 with offset 3 becomes
                 // -3, and 0 or any positive value becomes +3.
                 transpose = transpose < 0 ? -size : size;
               });
             },
             lineId, [&view](int id) {
               const CInstrumentDlg* d = ActiveDefinitionOf(view);
               // The check compares magnitudes, so +3 and -3 both tick the same item.
               return d != nullptr && std::abs(d->midi.transpose) == id - kTransposeFirst;
             });
  // "Down" (33964) is the MIDI controllers' command of note entry.

  // --- rhythm flags
  t.AddRange(kFlagStyleFirst, kFlagStyleLast,
             [&doc, definition](const CommandEvent& e) {
               // The flag style stored is the command's offset within the range.
               SnapshotEdit(doc, kHintRepaintAll, [&] { definition().tabInstrument.flagStyle = e.id - kFlagStyleFirst; });
             },
             lineId, [&view](int id) {
               const CInstrumentDlg* d = ActiveDefinitionOf(view);
               return d != nullptr && d->tabInstrument.flagStyle == id - kFlagStyleFirst;
             });
  t.AddRange(kFlagModeFirst, kFlagModeLast,
             [&doc, definition](const CommandEvent& e) {
               // SetFlagMode receives the offset, from 0 for the first mode upward.
               SnapshotEdit(doc, kHintRepaintAll, [&] { definition().tabInstrument.SetFlagMode(e.id - kFlagModeFirst); });
             },
             lineId, [&view](int id) {
               const CInstrumentDlg* d = ActiveDefinitionOf(view);
               if (d == nullptr) return false;
               const int mode = id - kFlagModeFirst;
               const int32_t group = d->tabInstrument.flagGroup;
               // Modes 0 to 3 are checked when the low two bits match and bits 4 to 6 are clear.
               // Modes 4 and up are checked when bits 4 to 6 equal mode - 3. For example, group
               // 0x02 checks mode 2, and group 0x12 checks mode 4.
               return mode < 4 ? (group & 3) == mode && (group & 0x70) == 0 : ((group >> 4) & 7) == mode - 3;
             });

  // --- drawing options
  t.Add(cmd::kCloseSystems, edit(kHintRepaintSystem, [definition, flip] { flip(definition().closeSystems); }), hasLine,
        [&view] { return HasActiveLine(view) && ActiveDefinitionOf(view)->closeSystems != 0; });
  // The handler passes true while short signatures are off, so each call switches the whole
  // section the other way.
  t.Add(cmd::kShortSignatures,
        edit(kHintRepaintSystem,
             [&doc, definition] { SetShortSignatures(*doc.GetActiveSection(), definition().shortSignatures == 0); }),
        hasLine, [&view] { return HasActiveLine(view) && ActiveDefinitionOf(view)->shortSignatures != 0; });
  // Checked while the ornaments show.
  t.Add(cmd::kShowOrnaments, edit(kHintRepaintSystem, [definition, flip] { flip(definition().hideOrnaments); }),
        hasLine, [&view] { return HasActiveLine(view) && ActiveDefinitionOf(view)->hideOrnaments == 0; });
  // Like the three options above, this one toggles a definition flag and repaints only the system.
  t.Add(cmd::kShowBarlines, edit(kHintRepaintSystem, [definition, flip] { flip(definition().showBarlines); }), hasLine,
        [&view] { return HasActiveLine(view) && ActiveDefinitionOf(view)->showBarlines != 0; });

  // --- MIDI switches of the definition
  t.AddRange(kMidiSwitchFirst, kMidiSwitchLast,
             [&doc, definition](const CommandEvent& e) {
               // The handler toggles by id, and the check mark reads the same flag back through
               // MidiSwitch.
               SnapshotEdit(doc, kHintNothing, [&] { definition().ToggleMidiOption(e.id); });
             },
             lineId, [&view](int id) {
               const CInstrumentDlg* d = ActiveDefinitionOf(view);
               return d != nullptr && MidiSwitch(*d, id) != 0;
             });
  // This command has no check rule, so it never shows a check mark.
  t.Add(cmd::kMidiDefaults, edit(kHintNothing, [definition] { definition().midi.SetDefaults(); }), hasLine);
  t.Add(cmd::kPlayRepeats,
        [&doc](const CommandEvent&) {
          // Repeats are toggled without a snapshot, so there is no undo step, but the document is
          // still marked modified.
          int32_t& repeats = doc.GetActiveSection()->repeats;
          repeats = repeats != 0 ? 0 : 1;
          doc.SetModifiedFlag(true);
        },
        [&view] { return view.ActiveSection() != nullptr; },
        [&view] { return view.ActiveSection() != nullptr && view.ActiveSection()->repeats != 0; });

  // --- notation presets (ribbon)
  t.Add(cmd::kGrandStaff,
        edit(kHintRepaintAll, [&doc] { SetActiveNotationType(*doc.GetActiveSection(), CInstrumentDlg::kGrandStaffPreset); }),
        [&view] { return InNotation(view) && view.ActiveStave()->enabledVoices == CClef::kBothVoices; });
  // Exactly one of the two presets is enabled at a time, depending on whether the active stave
  // shows both voices.
  t.Add(cmd::kMergedStaves,
        edit(kHintRepaintAll, [&doc] { SetActiveNotationType(*doc.GetActiveSection(), CInstrumentDlg::kMergedStavesPreset); }),
        [&view] { return InNotation(view) && view.ActiveStave()->enabledVoices != CClef::kBothVoices; });

  // --- the active stave
  t.Add(cmd::kToggleTablature, edit(kHintRepaintAll, [&doc] { ToggleTablatureNotationMode(*doc.GetActiveSection()); }),
        [&view] { return view.ActiveStave() != nullptr; }, [&view] { return InTablature(view); });
  // Every id from French to Italian goes through StyleOf, and Modern maps to the Spanish style.
  t.AddRange(cmd::kFrenchTablature, cmd::kItalianTablature,
             [&doc, definition](const CommandEvent& e) {
               SnapshotEdit(doc, kHintRepaintAll, [&] { definition().tabInstrument.tabStyle = StyleOf(e.id); });
             },
             tabId, [&view](int id) {
               const CInstrumentDlg* d = ActiveDefinitionOf(view);
               return d != nullptr && d->tabInstrument.tabStyle == StyleOf(id);
             });
  // beams(mode) makes a handler that sets mode when beams are off and 0 otherwise. With mode 2
  // set, the single-flag command therefore turns beams off rather than switching to mode 1.
  const auto beams = [&doc, definition](int32_t mode) {
    return [&doc, definition, mode](const CommandEvent&) {
      SnapshotEdit(doc, kHintRepaintAll, [&] {
        int32_t& beamMode = definition().beamMode;
        beamMode = beamMode == 0 ? mode : 0;
      });
    };
  };
  t.Add(cmd::kSingleFlagBeams, beams(1), [&view] { return InTablature(view); },
        [&view] { return InTablature(view) && ActiveDefinitionOf(view)->beamMode == 1; });
  t.Add(cmd::kSetGuitarBeamMode, beams(2), [&view] { return InTablature(view); },
        [&view] { return InTablature(view) && ActiveDefinitionOf(view)->beamMode == 2; });
  t.Add(cmd::kTablatureAcrossLine, edit(kHintRepaintAll, [definition, flip] { flip(definition().tabAcrossLine); }),
        [&view] { return InTablature(view); },
        [&view] { return InTablature(view) && ActiveDefinitionOf(view)->tabAcrossLine != 0; });
  t.AddRange(kClefFirst, kClefLast,
             [&doc](const CommandEvent& e) {
               // The offset is the clef index, in the order G8, G, F, C.
               SnapshotEdit(doc, kHintRepaintAll, [&] { SetActiveStaveClef(*doc.GetActiveSection(), e.id - kClefFirst); });
             },
             notationId, [&view](int id) { return InNotation(view) && view.ActiveStave()->clefId == id - kClefFirst; });
  // Which voices a stave shows is a way of looking at it, as the view buttons beside them are:
  // no undo step, and the document is not marked modified.
  t.AddRange(kVoicesFirst, kVoicesLast,
             [&doc](const CommandEvent& e) {
               // The views are updated directly, with no snapshot and no modified flag.
               SetActiveStaveEnabledVoices(*doc.GetActiveSection(), e.id - kVoicesFirst);
               doc.UpdateAllViews(kHintRepaintAll);
             },
             lineId, [&view](int id) {
               return view.ActiveStave() != nullptr && view.ActiveStave()->enabledVoices == id - kVoicesFirst;
             });

  // --- instruments and staves of the section
  t.Add(cmd::kAddInstrument,
        [&doc](const CommandEvent&) {
          auto chosen = std::make_unique<CInstrumentDlg>();
          // If the chooser is cancelled, nothing is added.
          if (!InstrumentChoosers().ChooseInstrumentDefinition(*chosen)) return;
          AddDefinition(doc, std::move(chosen));
        },
        [&view] { return view.ActiveSection() != nullptr; });
  // A default-constructed definition is added, and AddDefinition gives it a stave.
  t.Add(cmd::kImportDefaultInstrument,
        [&doc](const CommandEvent&) { AddDefinition(doc, std::make_unique<CInstrumentDlg>()); },
        [&view] { return view.ActiveSection() != nullptr; });
  t.Add(cmd::kDeleteInstrument,
        [&doc, &view](const CommandEvent&) {
          if (Prompts().Ask(kDeleteInstrumentQuestion, Buttons::kOkCancel, MessageKind::kQuestion, kConfirmationCaption) !=
              Answer::kOk) {
            return;
          }
          SnapshotEdit(doc, kHintRepaintAll, [&] {
            CSystemArray& section = *doc.GetActiveSection();
            // The only instrument stays, emptied of its music.
            const bool several = section.ActiveSystem()->lines.size() > 1;
            section.RemoveInstrument(section.ActiveInstrumentIndex(), several);
            RecomputeSystemsPerPageOnScreen(doc);
          });
          // The cursor is reset after the snapshot closes, outside the undo step.
          view.ResetCursor();
        },
        hasLine);
  // The command is enabled only while the line has more than one stave, so this command cannot
  // remove the last one.
  t.Add(cmd::kDeleteStaff,
        [&doc](const CommandEvent&) {
          SnapshotEdit(doc, kHintRepaintAll, [&] {
            // Pages are recounted only when RemoveActiveStave returns nonzero.
            // AddStaveToActiveInstrument below follows the same pattern.
            if (doc.GetActiveSection()->RemoveActiveStave() != 0) RecomputeSystemsPerPageOnScreen(doc);
          });
        },
        [&view] { return HasActiveLine(view) && view.ActiveLine()->staves.size() > 1; });
  t.Add(cmd::kAddNotationStaff,
        [&doc](const CommandEvent&) {
          SnapshotEdit(doc, kHintRepaintAll, [&] {
            if (doc.GetActiveSection()->AddStaveToActiveInstrument() != 0) RecomputeSystemsPerPageOnScreen(doc);
          });
        },
        hasLine);
  t.Add(cmd::kSwapInstrumentWithNext,
        edit(kHintRepaintAll, [&doc] { doc.GetActiveSection()->MoveActiveInstrumentDown(); }),
        [&view] {
          // The command is enabled only when a later definition exists: index + 1 must be less
          // than the count.
          return HasActiveLine(view) &&
                 view.ActiveSection()->ActiveInstrumentIndex() + 1 < view.ActiveSection()->definitions.size();
        });
  t.Add(cmd::kClearInstrumentData,
        edit(kHintRepaintAll,
             [&doc] {
               CSystemArray& section = *doc.GetActiveSection();
               section.ClearInstrumentData(section.ActiveInstrumentIndex(), true);
             }),
        hasLine);
  // The section left is barred and numbered as it will be read back from its file, so that the
  // window numbers its systems as the printed page and the file opened again do. Nothing to
  // delete leaves no undo step.
  t.Add(cmd::kDeleteBlankStaves,
        [&doc](const CommandEvent&) {
          SnapshotEditIf(doc, kHintRepaintAll, [&doc] {
            CSystemArray& section = *doc.GetActiveSection();
            if (!section.DeleteBlankSystems()) return false;
            // The systems left are recalculated with their voices as they stand, not aligned by
            // time as after a paste.
            section.RecalculateSection(CSystemArray::VoiceAlignment::kAsTheyStand);
            return true;
          });
        },
        [&view] { return view.ActiveSection() != nullptr && !view.ActiveSection()->systems.empty(); });
  t.Add(cmd::kRecalculateFingerings, edit(kHintRepaintAll, [&doc] { doc.GetActiveSection()->RecalculateFingerings(); }),
        hasLine);
  // Every note of the active instrument by the chosen half steps; none leaves no undo step.
  t.Add(cmd::kTransposeInstrument,
        [&doc](const CommandEvent&) {
          // A missing choice or zero half steps returns before any snapshot is taken.
          const std::optional<TransposeChoice> choice = EntryFormsInForce().Transpose();
          if (!choice || choice->halfSteps == 0) return;
          SnapshotEdit(doc, kHintRepaintAll,
                       [&] { doc.GetActiveSection()->TransposeActiveInstrument(choice->halfSteps); });
        },
        [&view] { return HasActiveLine(view) && EntryFormsInForce().Has(EntryForm::kTranspose); });
}

}  // namespace vornel::view
