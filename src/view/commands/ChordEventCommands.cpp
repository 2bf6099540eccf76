// The marked area of the active instrument (markers, copy, paste, delete) and the meta-events
// set on the chord at the cursor: dynamics, stave brackets, endings and reset positions.

#include <algorithm>
#include <array>

#include "model/instrument/CClef.h"
#include "model/instrument/CInstrument.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/events/CMetaEvent.h"
#include "model/score/CSystemArray.h"
#include "model/events/MetaEventEditor.h"
#include "model/score/SectionTools.h"
#include "model/voice/nChord.h"
#include "model/voice/nNotes.h"
#include "platform/commands/CommandCatalogue.h"
#include "view/commands/ScoreCommandSupport.h"
#include "view/core/CBriotabView.h"

namespace vornel::view {

namespace {

// AddRange binds every id from first to last to one handler, which derives the dynamics mark or
// bracket step from the id's offset.
constexpr int kDynamicsFirst = cmd::kDynamicPpp;  // "ppp" ... "pedal"
constexpr int kDynamicsLast = cmd::kDynamicPedal;
constexpr int kBracketFirst = cmd::kStaveBracketLeft;   // six shapes, endings, flip, lengthen, shorten, delete, edit
constexpr int kBracketLast = cmd::kEditBracket;
constexpr uint16_t kBarPauseBar = 0x24D;   // a bar event that stands for a whole bar's rest
constexpr uint8_t kRightStaticSpace = 24;
constexpr uint8_t kSpace = 11;
constexpr uint8_t kStaveBracket = 33;  // the meta-event kind of a stave bracket

// One velocity per dynamics command, indexed by id - kDynamicsFirst; it fills the low 16 bits of
// cy.
constexpr std::array<uint32_t, 11> kDynamicsVelocity = {64, 74, 84, 94, 100, 110, 118, 128, 120, 128, 120};
// Shape codes for the first six bracket steps; step 0 also zeroes the extent and depth.
constexpr std::array<int, 6> kBracketShapes = {0, 7, 6, 1, 2, 3};
constexpr int kDefaultBracketDepth = 4;
constexpr uint32_t kLongestBracket = 64;

// A marked area needs both a begin (markers[0] not -1) and an end (markers[1] not 0); a null
// definition has none.
bool HasMarkedArea(const CInstrumentDlg* d) { return d != nullptr && d->markers[0] != -1 && d->markers[1] != 0; }

// A stave bracket's flags word: (depth << 7 | shape) << 1 | orientation.
struct Bracket {
  int depth = kDefaultBracketDepth;
  int shape = 0;
  int orientation = 0;
  // Half of the event's value: the high 16 bits in tablature and the low 16 bits in notation.
  uint32_t extent = 0;
};

// Unpacks cx with orientation in bit 0, shape in bits 1-7 and depth in bits 8-15, so cx 0x40F
// reads as depth 4, shape 7, orientation 1.
Bracket ReadBracket(const CMetaEvent& e, bool tablature) {
  const uint32_t flags = static_cast<uint32_t>(e.cx);
  return {static_cast<int>((flags >> 8) & 0xFF), static_cast<int>((flags >> 1) & 0x7F), static_cast<int>(flags & 1),
          tablature ? e.value >> 16 : e.value & 0xFFFF};
}

void WriteBracket(CMetaEvent& e, const Bracket& b, bool tablature) {
  e.cx = static_cast<int32_t>((((b.depth << 7) | b.shape) << 1) | b.orientation);
  // Rewrites only this view's half of value, keeping the other staff's extent. Depth 4, shape 7
  // and orientation 1 pack as (4 << 7 | 7) << 1 | 1 = 1039.
  e.value = tablature ? (e.value & 0xFFFFu) | (b.extent << 16) : (e.value & 0xFFFF0000u) | (b.extent & 0xFFFF);
}

}  // namespace

// Registers the marker, marked-area, meta-event, bar-rest and grace-note commands, each with a
// predicate that enables it only when its target exists. Handlers rely on that predicate having
// held, since they dereference the cursor chord or active line directly.
void AddChordEventCommands(CommandTable& t, CBriotabView& view) {
  CBriotabDoc& doc = view.Document();
  const auto onChord = [&view] {
    const nChord* chord = CursorChordOf(view);
    return chord != nullptr && chord->IsChord();
  };

  // --- markers and the marked area
  const auto marker = [&doc, &view](bool end) {
    return [&doc, &view, end](const CommandEvent&) {
      // Empties the gathered voices kept for pasting and applies this marker kind's clearing
      // command to the active instrument before toggling.
      SnapshotEdit(doc, kHintRepaintAll, [&] {
        CSystemArray& section = *doc.GetActiveSection();
        nChord& chord = *CursorChordOf(view);
        for (auto& voice : doc.currentInstrument.gathered) voice = nChordArray();
        section.ApplyCommandToActiveInstrument(end ? ClearCommand::kEndMarkers : ClearCommand::kMarkers);
        CInstrumentDlg& definition = *section.ActiveDefinition();
        // A chord that already carries a marker loses it, whichever command was chosen. Its cx
        // tells whether it was the end, and that end of the definition's markers goes back to its
        // no-marker value.
        if (const CMetaEvent* existing = chord.metaEvents.Find(CMetaEvent::kMarker)) {
          const bool wasEnd = existing->cx != 0;
          chord.metaEvents.RemoveKind(CMetaEvent::kMarker);
          if (wasEnd) {
            definition.markers[1] = 0;
          } else {
            definition.markers[0] = -1;
          }
        } else {
          // A new end marker gets 1 in both numeric slots and a begin marker gets 0; the cx read
          // above tells them apart.
          chord.metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kMarker, "", end ? 1 : 0, end ? 1 : 0, 0));
        }
        UpdateMarkedArea(section);
      });
    };
  };
  t.Add(cmd::kBeginMarker, marker(false), onChord);
  t.Add(cmd::kEndMarker, marker(true), onChord);
  const auto marked = [&view] { return HasMarkedArea(ActiveDefinitionOf(view)); };
  t.Add(cmd::kCopyMarkedArea,
        [&doc](const CommandEvent&) {
          CSystemArray& section = *doc.GetActiveSection();
          // Gathers the active instrument's voices into its definition, then copies the definition
          // and its marked chords into doc.currentInstrument for pasting. Finally it releases the
          // gathered voices.
          const size_t i = section.GatherActiveInstrumentVoices();
          CInstrumentDlg& definition = *section.Definition(i);
          doc.currentInstrument.CopyFrom(definition);
          definition.CopyMarkedArea(doc.currentInstrument);
          definition.ReleaseGatheredVoices();
        },
        marked);
  t.Add(cmd::kPasteMarkedArea,
        [&doc, &view](const CommandEvent&) {
          SnapshotEdit(doc, kHintRepaintAll, [&] {
            CSystemArray& section = *doc.GetActiveSection();
            section.ApplyCommandToActiveInstrument(ClearCommand::kMarkers);
            CInstrument& line = *view.ActiveLine();
            // A negative cursor column counts as 0, and each voice's insertion point is clamped to
            // its length, so a cursor at 5 in a 3-chord voice appends.
            const size_t cursor = static_cast<size_t>(std::max(view.ActiveStave()->cursorColumn, 0));
            size_t longest = 0;
            for (size_t v = 0; v < 2; ++v) {
              // Each gathered chord is copied as it is inserted, so the same area can be pasted
              // again.
              const nChordArray copies(doc.currentInstrument.gathered[v]);
              if (copies.empty()) continue;
              nChordArray& voice = line.Voice(v);
              size_t at = std::min(cursor, voice.size());
              for (const auto& handle : copies) voice.insert(at++, nChordArray::CopyEntry(handle));
              longest = std::max(longest, voice.size());
            }
            UpdateMarkedArea(section);
            const size_t steps = static_cast<size_t>(doc.settings.GetCursorStepsPerPage());
            // Systems are reflowed, in both passes, only when some voice now holds more chords
            // than a page's cursor steps.
            if (steps < longest) {
              section.ReflowSystems(true, steps);
              section.ReflowSystems(false, steps);
            }
            section.RecalculateSection(CSystemArray::VoiceAlignment::kAlignedByTime);
          });
        },
        [&view, &doc] { return HasActiveLine(view) && !doc.currentInstrument.gathered[0].empty(); });
  t.Add(cmd::kDeleteMarkedArea,
        [&doc](const CommandEvent&) { SnapshotEdit(doc, kHintRepaintAll, [&] { DeleteMarkedArea(*doc.GetActiveSection()); }); },
        marked);
  t.Add(cmd::kMarkedZone,
        [&doc](const CommandEvent&) {
          SnapshotEdit(doc, kHintRepaintAll, [&] {
            CSystemArray& section = *doc.GetActiveSection();
            section.ApplyCommandToActiveInstrument(ClearCommand::kMarkers);
            for (auto& voice : doc.currentInstrument.gathered) voice.DeleteChords();
            // {-1, 0} is what HasMarkedArea reads as no area, so this command then disables
            // itself.
            section.ActiveDefinition()->markers = {-1, 0};
          });
        },
        marked);

  // --- meta-events of the chord at the cursor
  t.Add(cmd::kResetMetaEventPosition,
        [&doc, &view](const CommandEvent&) {
          SnapshotEdit(doc, kHintRepaintSystem, [&] {
            for (const auto& e : CursorChordOf(view)->metaEvents) {
              if (e == nullptr) continue;
              // Every event's location is reset; reprise, fermata, da capo and segno then get
              // fixed offsets for both notation and tablature.
              e->location = EventLocation();
              switch (e->kind) {
                case CMetaEvent::kReprise:
                case CMetaEvent::kFermata:
                case CMetaEvent::kDaCapo:
                case CMetaEvent::kSegno:
                  e->location.notationCx = -100;
                  e->location.notationCy = -300;
                  e->location.tablatureCx = -200;
                  e->location.tablatureCy = -750;
                  break;
                default:
                  break;
              }
            }
          });
        },
        [&view] {
          const nChord* chord = CursorChordOf(view);
          return chord != nullptr && !chord->metaEvents.empty();
        });
  t.Add(cmd::kRepeatEnding,
        [&doc, &view](const CommandEvent&) {
          SnapshotEdit(doc, kHintRepaintStrip, [&] {
            nChord& chord = *CursorChordOf(view);
            // Moves bits 4-7 of the chord's status into bits 8-11 of the ending's value: status
            // 0x35 gives 0x300.
            const uint32_t value = static_cast<uint32_t>((chord.status >> 4) & 0xF) << 8;
            chord.metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kEnding, "", value, 0, 0));
            if (chord.IsBarLine()) chord.status = 0xCD;
          });
        },
        [&view] { return CursorChordOf(view) != nullptr; });
  // Dynamics keep the mark's index over its velocity in cy, as the drawing and the player read it.
  t.AddRange(kDynamicsFirst, kDynamicsLast,
             [&doc, &view](const CommandEvent& e) {
               SnapshotEdit(doc, kHintRepaintStrip, [&] {
                 nChord& chord = *CursorChordOf(view);
                 const size_t index = static_cast<size_t>(e.id - kDynamicsFirst);
                 // Index over velocity: the third mark (index 2) gives 2 << 16 | 84 = 0x20054.
                 const int32_t cy = static_cast<int32_t>((index << 16) | kDynamicsVelocity[index]);
                 // A chord keeps one dynamics event; a second mark only replaces the first one's
                 // cy.
                 if (CMetaEvent* existing = chord.metaEvents.Find(CMetaEvent::kDynamics)) {
                   existing->cy = cy;
                 } else {
                   chord.metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kDynamics, "", 0, 0, cy));
                 }
               });
             },
             [&view](int) { return CursorChordOf(view) != nullptr; });
  t.AddRange(kBracketFirst, kBracketLast,
             [&doc, &view](const CommandEvent& e) {
               nChord& chord = *CursorChordOf(view);
               const bool tablature = InTablature(view);
               const int step = e.id - kBracketFirst;
               // Steps by offset from kBracketFirst: 0-5 set shapes, 6 adds an ending and flips, 7
               // flips, 8 lengthens, 9 shortens, 10 deletes and 11 edits.
               if (step == 11) {
                 // The editor works on a copy: a cancelled edit changes nothing.
                 CMetaEvent* existing = chord.metaEvents.Find(kStaveBracket);
                 if (existing == nullptr) return;
                 CMetaEvent edited(*existing);
                 if (!MetaEventEditors().RunEditor(edited, tablature ? 1 : 0)) return;
                 // The copy replaces the event inside its own snapshot, so an undo step is taken
                 // only after the editor accepts.
                 SnapshotEdit(doc, kHintRepaintStrip, [&] { *chord.metaEvents.Find(kStaveBracket) = edited; });
                 return;
               }
               SnapshotEdit(doc, kHintRepaintStrip, [&] {
                 if (step == 10) {
                   chord.metaEvents.RemoveKind(kStaveBracket);
                   return;
                 }
                 CMetaEvent* bracket = chord.metaEvents.Find(kStaveBracket);
                 // A new bracket starts from Bracket's defaults (depth 4, shape 0, orientation 0,
                 // extent 0), not from its zero cx.
                 Bracket b;
                 if (bracket != nullptr) {
                   b = ReadBracket(*bracket, tablature);
                 } else {
                   bracket = chord.metaEvents.push_back(std::make_unique<CMetaEvent>(kStaveBracket, "", 0, 0, 0));
                 }
                 if (step < 6) {
                   b.shape = kBracketShapes[static_cast<size_t>(step)];
                   if (step == 0) {
                     b.extent = 0;
                     b.depth = 0;
                   }
                 } else if (step == 6 || step == 7) {
                   if (step == 6) chord.metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kEnding, "", 0, 0, 0));
                   b.orientation ^= 1;
                 } else if (step == 8) {
                   // Extent grows by one up to 64 and shrinks by one down to 0; at either limit,
                   // the flags are still rewritten unchanged.
                   b.extent = std::min(b.extent + 1, kLongestBracket);
                 } else if (step == 9 && b.extent > 0) {
                   --b.extent;
                 }
                 WriteBracket(*bracket, b, tablature);
               });
             },
             [&view](int id) {
               const nChord* chord = CursorChordOf(view);
               if (chord == nullptr) return false;
               // Ids before kFlipBracketOrientation are enabled on any chord and create a bracket
               // when needed; later ones need a bracket already present.
               return id < cmd::kFlipBracketOrientation || chord->metaEvents.Find(kStaveBracket) != nullptr;
             });

  // --- rests of a whole bar and grace notes
  const auto hasLine = [&view] { return HasActiveLine(view); };
  t.Add(cmd::kInsertFullBarPause,
        [&doc](const CommandEvent&) {
          // Comparing the stack's size keeps a step from being dropped when the insertion took no
          // snapshot.
          const size_t steps = doc.undoStack.size();
          // The insertion takes its own snapshot; a cancelled editor leaves that step unused.
          if (doc.InsertSpecialEvent(CMetaEvent::kBarPause) == 0 && doc.undoStack.size() > steps) doc.undoStack.PopFront();
        },
        hasLine);
  t.Add(cmd::kFullBarRest,
        [&doc, &view](const CommandEvent&) {
          SnapshotEdit(doc, kHintRepaintAll, [&] {
            auto bar = std::make_unique<nChord>(kBarPauseBar);
            bar->metaEvents.SetMetaEvent(CMetaEvent::kBarPause, "", 0, 1, 0);
            CInstrument& line = *view.ActiveLine();
            CClef& stave = *line.GetCurrentStave();
            // A negative cursor column is written back to the stave as 0 before use.
            if (stave.cursorColumn < 0) stave.cursorColumn = 0;
            nChordArray& voice = line.GetSelectedVoice();
            size_t at = std::min(static_cast<size_t>(stave.cursorColumn), voice.size());
            // Inserts three chords at the cursor in order: a right static space, the bar standing
            // for the rest, then a space. Each special chord's status is its kind shifted left 4
            // and or-ed with kSpecialEvent.
            voice.insert(at++, std::make_unique<nChord>(static_cast<uint16_t>((kRightStaticSpace << 4) | nChord::kSpecialEvent)));
            voice.insert(at++, std::move(bar));
            voice.insert(at, std::make_unique<nChord>(static_cast<uint16_t>((kSpace << 4) | nChord::kSpecialEvent)));
            doc.ReflowActiveSystem(CSystemArray::VoiceAlignment::kAlignedByTime);
          });
        },
        hasLine);
  const auto cursorNote = [&view]() -> nNotes* {
    CInstrument* line = view.ActiveLine();
    // Null unless a line is active and the cursor is on a chord; the grace-note command is enabled
    // only then.
    return line != nullptr && CursorChordOf(view) != nullptr ? line->GetCursorNote() : nullptr;
  };
  t.Add(cmd::kInsertGraceNote,
        [&doc, &view, cursorNote](const CommandEvent&) {
          SnapshotEdit(doc, kHintRepaintSystem, [&] {
            const nNotes& note = *cursorNote();
            // Packs pitch shifted 16, string shifted 8 and interval below them: pitch 60, string 2
            // and interval 0 give 0x3C0200.
            const uint32_t value = (uint32_t{note.pitch} << 16) | (uint32_t{note.string} << 8) | note.interval;
            nChord& chord = *CursorChordOf(view);
            chord.metaEvents.SetMetaEvent(CMetaEvent::kGraceNote, "", value, 0, 0);
            chord.MarkForMetaEvent(CMetaEvent::kGraceNote);
          });
        },
        [cursorNote] { return cursorNote() != nullptr; },
        [&view] {
          const nChord* chord = CursorChordOf(view);
          return chord != nullptr && chord->metaEvents.Find(CMetaEvent::kGraceNote) != nullptr;
        });
}

}  // namespace vornel::view
