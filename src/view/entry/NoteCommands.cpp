// The note and rhythm commands of the score view: note values and flag kinds, dots, rests,
// bar lines, note decorations, bourdons, pedals, the alfabeto family, slurs and the note
// attributes.

#include <algorithm>
#include <array>
#include <string>

#include "document/CBriotabDoc.h"
#include "model/instrument/CClef.h"
#include "model/instrument/CInstrument.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/events/CMetaEvent.h"
#include "model/ornament/COrnamentProps.h"
#include "model/score/CSystemArray.h"
#include "model/voice/EntryForms.h"
#include "model/voice/nChord.h"
#include "model/voice/nNotes.h"
#include "platform/UserPrompts.h"
#include "platform/commands/CommandCatalogue.h"
#include "view/FramePanes.h"
#include "view/core/CBriotabView.h"
#include "view/draw/FontChooser.h"
#include "view/entry/NoteEntry.h"

namespace vornel::view {

namespace {

// The bounds of the command ranges handled below.
constexpr int kNoteValuesFirst = cmd::kBreve;
// The twelve bar-line commands starting here are mapped by their offset from this id into
// kBarLineCodes.
constexpr int kBarLinesFirst = cmd::kForcedBarline;
// Decoration commands pass their offset from this id as the code given to ModifyCursorNote and
// ToggleDecoration.
constexpr int kDecorationsFirst = cmd::kOpenString;
constexpr int kDecorationsLast = cmd::kFloatingOrnament;
constexpr int kPedalsFirst = cmd::kPedal1;
// This is compared against the offset from kDecorationsFirst, not against a command id.
constexpr int kChooseSymbol = 61;  // the note code of "choose symbol"
// The same text serves as both the prompt's title and its question when the root fret is raised.
constexpr const char* kRaiseRootLabel = "Number of frets to raise root fret position:";

// Entry i is the code written for command kBarLinesFirst + i. The range registered for the
// bar-line commands covers offsets 0 to 11, so the array must keep twelve entries in that order.
constexpr std::array<uint16_t, 12> kBarLineCodes = {17, 129, 145, 161, 49, 193, 209, 33, 225, 81, 241, 177};

// The ornament code that checks an ornament command: 32887-32918 stand for the kinds 0-31.
uint16_t OrnamentCode(int id) { return COrnamentProps::KindCode(id - cmd::kAscAppogiatura); }

// Whether the note holds the decoration that `code` toggles: the field a bare note would get.
bool HoldsDecoration(const nNotes& note, int code) {
  // The check works by toggling the decoration on a default note and seeing which field the toggle
  // changed.
  nNotes bare;
  bare.ToggleDecoration(code);
  if (bare.fingering != 0) {
    // Fingering holds two byte-sized halves, and only the half the toggle touched is compared. For
    // example, if the bare note gets 0x0300, the mask is 0xFF00, and a note holding 0x0305
    // matches.
    const uint16_t mask = (bare.fingering & 0x00FF) != 0 ? 0x00FF : 0xFF00;
    return (note.fingering & mask) == bare.fingering;
  }
  // An ornament is compared as a whole value, since a note holds one ornament.
  if (bare.ornament != 0) return note.ornament == bare.ornament;
  // A code that changes neither field is never reported as held.
  return false;
}

// Why a bourdon command entered nothing, for the status bar: the instrument has no such course,
// or the cursor stands on an event that takes no notes.
std::string BourdonRefusal(const CInstrument& line, int bourdon, const nChord* atCursor) {
  // Indexed by the 0-based bourdon number, which is clamped to 0..7 before use.
  static constexpr std::array<const char*, 8> kOrdinals = {"first", "second", "third",   "fourth",
                                                           "fifth", "sixth",  "seventh", "eighth"};
  // A non-chord event at the cursor is reported ahead of any instrument check.
  if (atCursor != nullptr && !atCursor->IsChord()) return "Cannot input notes in special event";
  // A line without a definition has no tablature data to count courses from.
  const CTabInstrument* tab = line.definition != nullptr ? &line.definition->tabInstrument : nullptr;
  if (tab == nullptr) return "No bourdons: the line has no tablature";
  const int courses = static_cast<int>(tab->tuning.CoursesInUse());
  // Bourdons are the courses beyond the staff lines. For example, 10 courses on 6 lines gives 4,
  // and std::max keeps the result from going negative when there are fewer courses than lines.
  const int bourdons = std::max(courses - tab->tuning.lines, 0);
  // The bourdon index is 0-based. With 4 bourdons, index 4 is refused as "No fifth bourdon: the
  // instrument has 10 courses, 4 bourdons".
  if (bourdon >= bourdons) {
    return std::string("No ") + kOrdinals[static_cast<size_t>(std::clamp(bourdon, 0, 7))] +
           " bourdon: the instrument has " + std::to_string(courses) + " courses, " + std::to_string(bourdons) +
           (bourdons == 1 ? " bourdon" : " bourdons");
  }
  // The course exists and the event takes notes, so the fret is the only cause left.
  return "The fret is too high on that bourdon";
}

}  // namespace

// Registers the note commands. By their use here, the lambdas after each handler are the enable
// test and the checked test.
void NoteEntry::AddNoteCommands(CommandTable& t) {
  // Takes an id so it can serve as a range predicate. Single commands wrap it as hasLine(0).
  const auto hasLine = [this](int) { return Line() != nullptr && Stave() != nullptr; };

  // --- note values, flag kinds, dots, flag scaling
  t.AddRange(
      kNoteValuesFirst, kNoteValuesFirst + 7,
      [this](const CommandEvent& e) {
        // The offset follows the order breve to hemidemisemiquaver. For example, kBreve + 3 stores
        // 3, the crotchet.
        State().noteValue = static_cast<uint8_t>(e.id - kNoteValuesFirst);
        view_.ShowNoteValue();
        // Applies both the new value and the current flag kind to the chords in the selection.
        Doc().ApplyFlagToSelection(view_.GetSelectionRect(), view_.Layout(), State().noteValue, State().flagKind);
        view_.Window().TakeFocus();
      },
      hasLine, [this](int id) { return id - kNoteValuesFirst == State().noteValue; });
  t.Add(cmd::kDoubleFlags, [this](const CommandEvent&) { Doc().ScaleFlagValues(false, view_.GetSelectionRect(), view_.Layout()); },
        [hasLine] { return hasLine(0); });
  t.Add(cmd::kHalveFlags, [this](const CommandEvent&) { Doc().ScaleFlagValues(true, view_.GetSelectionRect(), view_.Layout()); },
        [hasLine] { return hasLine(0); });
  t.Add(cmd::kDot, [this](const CommandEvent&) { Doc().DotSelection(view_.GetSelectionRect(), view_.Layout()); },
        [hasLine] { return hasLine(0); }, [this] { return State().dotState != 0; });
  t.AddRange(
      cmd::kFlagKinds, cmd::kFlagKindsLast,
      [this](const CommandEvent& e) {
        // Only the flag kind comes from the command. The value argument is -1, whereas the
        // note-value commands pass State().noteValue.
        State().flagKind = static_cast<uint8_t>(e.id - cmd::kFlagKinds);
        Doc().ApplyFlagToSelection(view_.GetSelectionRect(), view_.Layout(), -1, State().flagKind);
      },
      hasLine, [this](int id) {
        // The chord under the cursor shows its value and group.
        const nChord* c = CursorChord();
        // The checked test has a side effect: whenever it runs, the value and tuplet group of the
        // chord under the cursor are copied into State. A non-chord or a rhythm of 0 leaves State
        // unchanged.
        if (c != nullptr && c->IsChord() && c->rhythm != 0) {
          State().noteValue = static_cast<uint8_t>(nChord::ValueCodeOf(c->rhythm));
          State().flagKind = static_cast<uint8_t>(nChord::TupletSelectorOf(c->rhythm));
        }
        return id - cmd::kFlagKinds == State().flagKind;
      });
  t.Add(cmd::kApplyFlagKind, [this](const CommandEvent&) {
    Doc().ApplyFlagToSelection(view_.GetSelectionRect(), view_.Layout(), -1, State().flagKind);
  }, [hasLine] { return hasLine(0); });
  t.Add(cmd::kRest,
        [this](const CommandEvent&) {
          // The rest takes the current value and flag kind. Auto-advance then steps the cursor
          // past it.
          Doc().InsertRest(State().noteValue, State().flagKind);
          if (State().autoAdvance) StepCursorOn();
        },
        [hasLine] { return hasLine(0); });
  t.AddRange(
      kBarLinesFirst, kBarLinesFirst + 11,
      [this](const CommandEvent& e) {
        // The offset (0..11) selects the bar-line code.
        Doc().InsertForcedBarline(kBarLineCodes[static_cast<size_t>(e.id - kBarLinesFirst)]);
      },
      hasLine);

  // --- decorations of the note at the cursor
  t.AddRange(
      kDecorationsFirst, kDecorationsLast,
      [this](const CommandEvent& e) {
        // The cursor-note path below dereferences line without a check, relying on the enable
        // test, which needs a cursor note and therefore a line.
        CInstrument* line = Line();
        // The right-hand index over a non-empty selection runs as a batch over the selected chords
        // instead of the cursor note.
        if (e.id == cmd::kRightHandIndex && !view_.State().selection.IsEmpty()) {
          const Rect selection = view_.GetSelectionRect();
          const CBriotabDoc::ChordRun run = Doc().GetSelectedChords(selection, view_.Layout());
          if (run.count > 0) {
            // A single snapshot is taken before the loop, so the whole batch undoes as one step.
            Doc().SaveSnapshot();
            // Single notes off their own beat get the right-hand dot.
            for (size_t i = run.first; i < run.first + run.count; ++i) {
              nChord* c = run.voice->at(i);
              if (c == nullptr || !c->IsChord() || c->notes.size() != 1 || c->notes.at(0) == nullptr) continue;
              // A chord counts as off its beat when its delta is not a multiple of its own length.
              // For example, a length of 48 at delta 72 leaves 24 and gets the dot, while delta 96
              // does not. A length of 0 is skipped, which avoids a modulo by zero.
              const uint32_t length = c->GetDurationTicks();
              if (length != 0 && c->delta % length != 0 &&
                  !HoldsDecoration(*c->notes.at(0), e.id - kDecorationsFirst)) {
                c->notes.at(0)->ToggleDecoration(e.id - kDecorationsFirst);
              }
            }
            Doc().NotifyChanged(kHintRepaintSystem);
            // Returns without taking focus. An empty run falls through to the cursor-note path.
            return;
          }
        }
        const int code = e.id - kDecorationsFirst;
        if (code == kChooseSymbol) {
          // The chooser edits only the cursor chord: a cancel, or the symbol the note already
          // had, leaves no undo step and no modified mark.
          const nChord* chord = line->GetCursorChord();
          if (chord == nullptr) return;
          // The chord is copied and the undo depth counted first, so a cancel or an unchanged
          // symbol can be detected after the edit.
          const nChord before(*chord);
          const size_t steps = Doc().undoStack.size();
          Doc().SaveSnapshot();
          if (line->ModifyCursorNote(code) != 0 && !(*line->GetCursorChord() == before)) {
            Doc().NotifyChanged(kHintRepaintLine);
          } else if (Doc().undoStack.size() > steps) {
            // Removes the step SaveSnapshot pushed, but only when the stack actually grew.
            Doc().undoStack.PopFront();
          }
        } else {
          // Other decorations snapshot only the active system, and they notify only when
          // ModifyCursorNote reports a change.
          EditActiveSystem(kHintRepaintLine, [&] { return line->ModifyCursorNote(code) != 0; });
        }
        view_.Window().TakeFocus();
      },
      [this](int id) {
        if (GetCursorNote() == nullptr) return false;
        const int code = id - kDecorationsFirst;
        // The symbol chooser is enabled only when the entry forms in force provide it.
        if (code == kChooseSymbol) return EntryFormsInForce().Has(EntryForm::kSymbolChooser);
        return true;
      },
      [this](int id) {
        const nNotes* note = GetCursorNote();
        if (note == nullptr) return false;
        // Ornament commands show a check only when the note's ornament is exactly that command's
        // kind code.
        if (id >= cmd::kAscAppogiatura && id <= cmd::kGhostNote) return note->ornament == OrnamentCode(id);
        const int code = id - kDecorationsFirst;
        // Offset 6 and the chooser never show a check.
        if (code == 6 || code == kChooseSymbol) return false;
        return HoldsDecoration(*note, code);
      });

  // --- bourdons
  t.AddRange(
      cmd::kBourdons, cmd::kBourdons + 8,
      [this](const CommandEvent& e) {
        // A refused bourdon leaves no undo step, and the status bar says why it was refused.
        const CBriotabDoc::UnchangedStepCheck check(Doc());
        // The 0-based bourdon number is the offset from the first bourdon command.
        const int bourdon = e.id - cmd::kBourdons;
        // Taken before ApplyBourdon, so a refusal reports the event that stood at the cursor.
        const nChord* atCursor = CursorChord();
        // The stopping fret is sent as a letter: 0 gives 'a' (open), 1 gives 'b', 2 gives 'c'.
        nChord* chord = Doc().ApplyBourdon(static_cast<char>('a' + bourdonFret), bourdon, State().RhythmByte());
        if (chord != nullptr) {
          view_.EchoChord(*chord);
        } else if (const CInstrument* line = Line()) {
          Panes().SetStatusText(kMessageSlot, BourdonRefusal(*line, bourdon, atCursor));
          Prompts().Beep(BeepKind::kExclamation);
        }
        view_.Window().TakeFocus();
      },
      hasLine);
  // Pressing either fret command while any fret is set clears it. For example, with bourdonFret at
  // 2, "First fret" sets 0, not 1.
  t.Add(cmd::kFirstFretOnBourdon, [this](const CommandEvent&) { bourdonFret = bourdonFret == 0 ? 1 : 0; }, {},
        [this] { return bourdonFret == 1; });
  t.Add(cmd::kSecondFretOnBourdon, [this](const CommandEvent&) { bourdonFret = bourdonFret == 0 ? 2 : 0; }, {},
        [this] { return bourdonFret == 2; });

  // --- pedals
  t.AddRange(
      kPedalsFirst, kPedalsFirst + 9,
      [this](const CommandEvent& e) {
        // The enable test guarantees a cursor chord, and the lambda dereferences it.
        nChord* chord = CursorChord();
        EditActiveSystem(kHintRepaintSystem, [&] {
          // The pedal event's number is the command's offset, 0..9.
          return chord->metaEvents.AddPedalEvent(static_cast<uint32_t>(e.id - kPedalsFirst)) != nullptr;
        });
      },
      [this](int) { return CursorChord() != nullptr; },
      [this](int id) {
        const CInstrument* line = Line();
        if (line == nullptr || line->definition == nullptr) return false;
        const size_t index = static_cast<size_t>(id - kPedalsFirst);
        // A pedal shows checked only when the instrument defines a pedal at that index.
        return index < line->definition->pedals.size() && line->definition->pedals.at(index) != nullptr;
      });

  // --- the alfabeto family
  const auto onTablature = [this] { return Stave() != nullptr && Stave()->IsTablature(); };
  const auto hasAlfabeto = [this] {
    const nChord* c = CursorChord();
    return c != nullptr && c->metaEvents.Find(CMetaEvent::kAlfabeto) != nullptr;
  };
  t.AddRange(
      cmd::kAlfabeto, cmd::kAlfabeto + 9,
      [this, hasAlfabeto](const CommandEvent& e) {
        CInstrument* line = Line();
        CInstrumentDlg* definition = line->definition;
        nChord* chord = CursorChord();
        // Each case is the command's offset from kAlfabeto. Cases that return early skip the
        // invalidation at the end.
        switch (e.id - cmd::kAlfabeto) {
          case 0: {  // "Add chord to alfabeto"
            // A cancelled letter choice returns before Edit, so no snapshot is taken. The
            // whole-document snapshot covers the chart, which belongs to the instrument
            // definition.
            if (chord == nullptr || definition == nullptr) return;
            CAlfabeto& chart = definition->tabInstrument.alfabeto;
            AlfabetoLetterChoice proposed{chart.ProposeLetter(), chord->name.str()};
            const std::optional<AlfabetoLetterChoice> choice = EntryFormsInForce().AlfabetoLetter(proposed);
            if (!choice) return;
            Edit(kHintRepaintAll, [&] {
              chart.description = choice->description;
              return chart.AssignChord(choice->letter, *chord) != nullptr;
            });
            break;
          }
          case 1:
          case 2:  // raise or lower the barre position
            EditActiveSystem(kHintRepaintSystem, [&] {
              bool changed = false;
              for (const auto& n : chord->notes) {
                if (n == nullptr) continue;
                // Each note moves up (case 1) or down (case 2) one step.
                const int pitch = n->pitch + (e.id - cmd::kAlfabeto == 1 ? 1 : -1);
                // A note that would leave 0..127 beeps and stays put while the others still move.
                // If none moved, changed stays false and nothing is notified.
                if (pitch < 0 || pitch > 127) {
                  Prompts().Beep(BeepKind::kExclamation);
                  continue;
                }
                n->pitch = static_cast<uint8_t>(pitch);
                changed = true;
              }
              return changed;
            });
            break;
          case 3: {  // "Raise alfabeto position"
            const std::optional<long> frets =
                Prompts().PromptNumber(kRaiseRootLabel, kRaiseRootLabel, 0, 15, (chord->al >> 4) & 0x0F);
            if (!frets || *frets < 0 || *frets > 15) return;
            EditActiveSystem(kHintRepaintSystem, [&] {
              // The frets go into the high four bits and the low four bits end up zero: 3 gives
              // 0x30.
              chord->al = static_cast<uint8_t>(*frets << 4);
              return true;
            });
            break;
          }
          case 4: {  // "Edit alfabeto letter"
            CMetaEvent* event = chord->metaEvents.Find(CMetaEvent::kAlfabeto);
            if (event == nullptr || definition == nullptr) return;
            // The low five bits of the event value are the letter's offset from 'A'. For example,
            // 2 proposes 'C'.
            AlfabetoLetterChoice proposed{static_cast<char16_t>(u'A' + (event->value & 0x1F)), event->text};
            const std::optional<AlfabetoLetterChoice> choice = EntryFormsInForce().AlfabetoLetter(proposed);
            if (!choice || choice->letter < u'A' || choice->letter > u'Z') return;
            EditActiveSystem(kHintRepaintSystem, [&] {
              // Only the low five bits are replaced. The other bits of the value are kept.
              event->value = (event->value & ~0x1Fu) | static_cast<uint32_t>(choice->letter - u'A');
              return true;
            });
            break;
          }
          case 5:  // "Toggle alfabeto symbol"
            EditActiveSystem(kHintRepaintSystem, [&] {
              CMetaEvent* event = chord->metaEvents.Find(CMetaEvent::kAlfabeto);
              if (event == nullptr) return false;
              // Flips bit 0 of cx. A chord without an alfabeto event reports no change.
              event->cx ^= 1;
              return true;
            });
            break;
          case 6:  // "Baroque strumming"
            Edit(kHintRepaintAll, [&] {
              definition->tabInstrument.baroqueStrumming = definition->tabInstrument.baroqueStrumming != 0 ? 0 : 1;
              return true;
            });
            break;
          case 7: {  // "Reset alfabeto font": the letters' font, chosen afresh
            // The font is edited on a copy. A cancelled chooser returns before any snapshot.
            dfLogFont font = definition->tabInstrument.alfabeto.letterFont;
            if (!ChooseFont(font)) return;
            Edit(kHintRepaintAll, [&] {
              definition->tabInstrument.alfabeto.letterFont = font;
              return true;
            });
            break;
          }
          case 8:  // "Show alfabeto chords"
            Edit(kHintRepaintAll, [&] {
              CAlfabeto& chart = definition->tabInstrument.alfabeto;
              chart.showAlfabeto = chart.showAlfabeto != 0 ? 0 : 1;
              return true;
            });
            break;
          case 9:  // "Remove alfabeto value"
            EditActiveSystem(kHintRepaintSystem, [&] {
              // Both kinds are removed, and the sum of the two counts decides whether anything
              // changed.
              const size_t removed = chord->metaEvents.RemoveKind(CMetaEvent::kAlfabeto) + chord->metaEvents.RemoveKind(3);
              return removed != 0;
            });
            break;
          default:
            return;
        }
        (void)hasAlfabeto;
        view_.Window().Invalidate();
      },
      [this, onTablature, hasAlfabeto](int id) {
        // Every alfabeto command is disabled off a tablature.
        if (!onTablature()) return false;
        const nChord* c = CursorChord();
        const CInstrument* line = Line();
        switch (id - cmd::kAlfabeto) {
          // A chord can be added to the chart only while it has no alfabeto event.
          case 0: return c != nullptr && !hasAlfabeto() && EntryFormsInForce().Has(EntryForm::kAlfabetoLetter);
          case 1:
          case 2: return c != nullptr;
          case 3:
          case 5:
          case 9: return c != nullptr && hasAlfabeto();
          case 4: return c != nullptr && hasAlfabeto() && EntryFormsInForce().Has(EntryForm::kAlfabetoLetter);
          case 6:
          case 7:
          case 8: return line != nullptr && line->definition != nullptr;
          default: return false;
        }
      },
      [this](int id) {
        const CInstrument* line = Line();
        if (line == nullptr || line->definition == nullptr) return false;
        // Only the two toggles show a check.
        if (id == cmd::kAlfabeto + 6) return line->definition->tabInstrument.baroqueStrumming != 0;
        if (id == cmd::kAlfabeto + 8) return line->definition->tabInstrument.alfabeto.showAlfabeto != 0;
        return false;
      });
}

// Registers the insert-alfabeto command, which is enabled only on a tablature stave.
void NoteEntry::AddAlfabetoInsertCommand(CommandTable& t) {
  t.Add(cmd::kInsertAlfabeto,
        [this](const CommandEvent& e) {
          // The chord palette sends the letter it double-clicked; else the chart window's.
          const long letter = e.value ? *e.value : chartLetter;
          // Only 0..25 (A to Z) is accepted. For example, -1 beeps.
          if (letter < 0 || letter > 25) {
            // No letter chosen in the chart window.
            Prompts().Beep(BeepKind::kExclamation);
            return;
          }
          // The letter is passed as 'A' + offset. For example, 2 gives 'C'. An input that
          // AlfabetoInput refuses gives an error beep.
          if (!AlfabetoInput(alfabetoMode, static_cast<char>('A' + letter))) Prompts().Beep(BeepKind::kError);
        },
        [this] { return Stave() != nullptr && Stave()->IsTablature(); });
}

}  // namespace vornel::view
