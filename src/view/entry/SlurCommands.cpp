// The slur and note-attribute commands on the note at the cursor.

#include <cstdlib>

#include "document/CBriotabDoc.h"
#include "model/instrument/CClef.h"
#include "model/instrument/CInstrument.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/score/CSystemArray.h"
#include "model/voice/EntryForms.h"
#include "model/voice/nChord.h"
#include "model/voice/nNotes.h"
#include "platform/UserPrompts.h"
#include "platform/commands/CommandCatalogue.h"
#include "view/core/CBriotabView.h"
#include "view/entry/NoteEntry.h"

namespace vornel::view {

namespace {

// The slur commands are registered as one id range from kDeleteSlur to kMelodyNote, and the enable
// and check callbacks below also compare ids by order (kIncreaseSlurHorizontalStep to
// kToggleStraightCurvedLineStyle, and below kWideLigature). The catalogue's numbering order of
// these commands therefore matters.
constexpr int kSlurFirst = cmd::kDeleteSlur;
constexpr int kSlurLast = cmd::kMelodyNote;
// The note commands form a second range, from kRaiseNoteByAHalfStep to kFormatFlagBeams, with its
// own handler, enabler and checker.
constexpr int kNoteFirst = cmd::kRaiseNoteByAHalfStep;
constexpr int kNoteLast = cmd::kFormatFlagBeams;
// Slur word fields as the slur commands and the slur control name them: the chords reached,
// the link above the notes, the end one step lower.
constexpr uint32_t kStepMask = nNotes::kSlurReachMask;
constexpr uint32_t kLinkAbove = nNotes::kSlurTurnedOver;
constexpr uint32_t kOneStep = nNotes::kSlurEndsLower;
// Shape and melody: the slur control does not show them.
constexpr uint32_t kKeptByDialog = nNotes::kSlurShapeMask | nNotes::kMelodyNote;
// A tie, and one whose curve stands above the notes.
constexpr uint32_t kTieWord = nNotes::kTieSlurType << nNotes::kSlurTypeShift;
// The check marks of the tie commands compare the whole slur word with these values. A tie that
// also carries another bit, such as the melody bit, shows as unchecked.
constexpr uint32_t kTieAboveWord = kTieWord | kLinkAbove;


// The shapes and types of the simple slur commands: type (0: none) or shape.
struct SlurSetting {
  // Type 0 leaves the slur type as it is, and shape 0 leaves the shape as it is. sortFirst sorts
  // the chord's notes by pitch before the setting is applied.
  uint32_t type = 0;
  uint32_t shape = 0;
  bool sortFirst = false;
};
// Ids not listed return all zeros, so the default branch of the slur handler changes nothing for
// them and reports no change.
SlurSetting SettingOf(int id) {
  switch (id) {
    case cmd::kWideLigature: return {13, 0, false};
    case cmd::kHammer: return {2, 0, false};
    case cmd::kPullOff: return {1, 0, false};
    case cmd::kSlide: return {3, 0, false};
    case cmd::kTenuto: return {4, 0, false};
    case cmd::kDistortion: return {5, 0, false};
    case cmd::kBendDown: return {6, 0, false};
    case cmd::kOffsetNoteLeft: return {0, 1, false};
    case cmd::kOffsetNoteRight: return {0, 2, false};
    case cmd::kDetachedNotes: return {0, 3, true};
    case cmd::kReverseSlash: return {0, 4, true};
    case cmd::kHorizontalDashBelow: return {0, 5, false};
    // The check mark for this shape tests shape >= 7 rather than equality, so higher shapes also
    // show it as checked.
    case cmd::kLongVerticalDash: return {0, 7, false};
    case cmd::kStaccatto: return {0, 6, false};
    case cmd::kSquareEditorialBrackets: return {9, 0, false};
    case cmd::kCurlyEditorialBrackets: return {10, 0, false};
    case cmd::kTransparentNote: return {11, 0, false};
    default: return {};
  }
}

// The note-attribute toggles: status or flags bits.
struct NoteBits {
  // When statusWord is true the mask toggles the note's status word, and when it is false it
  // toggles the 16-bit flags word.
  bool statusWord = false;
  uint32_t mask = 0;
};
// A zero mask marks an id that is not an attribute toggle. The handler then reports no change and
// the checker shows it unchecked.
NoteBits BitsOf(int id) {
  switch (id) {
    case cmd::kReverseNoteStemDirection: return {false, nNotes::kLowerVoiceFlag};
    case cmd::kHideAlteration: return {true, nNotes::kNoAccidental};
    case cmd::kSwitchAlteration: return {true, nNotes::kOtherSpelling};
    case cmd::kShowStringNumber: return {true, nNotes::kStringNumberShown};
    case cmd::kHarmonicNote: return {true, nNotes::kHarmonicHead};
    case cmd::kOctavedNote: return {true, nNotes::kOctaveDoubled};
    case cmd::kOctavaNote: return {true, nNotes::kOttava};
    case cmd::kSmallNote: return {true, nNotes::kSmallHead};
    case cmd::kShowRest: return {false, nNotes::kRestBeside};
    case cmd::kOffsetNotesInChord: return {false, nNotes::kHeadSetLeft};
    case cmd::kDoubleVoicing: return {true, nNotes::kDoubleVoicing};
    default: return {};
  }
}

}  // namespace

void NoteEntry::AddSlurCommands(CommandTable& t) {
  // Each command needs the note at the cursor; without one it beeps and changes nothing.
  const auto onNote = [this](int hint, const std::function<bool(nNotes&, nChord&)>& change) {
    nNotes* note = GetCursorNote();
    if (note == nullptr) {
      Prompts().Beep(BeepKind::kExclamation);
      return;
    }
    // The chord is passed so that settings with sortFirst can reorder its notes.
    nChord* chord = CursorChord();
    Edit(hint, [&] { return change(*note, *chord); });
    view_.UpdateCaret();
    view_.Window().TakeFocus();
  };

  t.AddRange(
      kSlurFirst, kSlurLast,
      [this, onNote](const CommandEvent& e) {
        // Decodes the current slur word into the slur control's fields, and re-encodes the
        // control's answer in the same layout.
        if (e.id == cmd::kConfigureSlur) {
          nNotes* note = GetCursorNote();
          if (note == nullptr) {
            Prompts().Beep(BeepKind::kExclamation);
            return;
          }
          const uint32_t word = note->slur;
          const uint32_t magnitude = (word >> nNotes::kSlurApartShift) & 7;
          // Steps are shown one-based, so reach 0 appears as 1. Vertical is centred on 7: a
          // magnitude of 2 reads 9 with kOneStep clear and 5 with it set.
          SlurChoice initial{static_cast<int>((word & kStepMask) + 1),
                             static_cast<int>((word & kOneStep) == 0 ? 7 + magnitude : 7 - magnitude),
                             (word & kLinkAbove) != 0, static_cast<int>(nNotes::SlurTypeOf(word))};
          // An empty result means the control was dismissed, and the note stays untouched.
          const std::optional<SlurChoice> c = EntryFormsInForce().SlurControl(initial);
          if (!c) return;
          onNote(kHintRepaintLine, [&](nNotes& n, nChord&) {
            // A type the form does not list (an imported slide) comes back unchosen: it stays.
            const uint32_t type = c->type >= 0 ? static_cast<uint32_t>(c->type & 0x0F) : nNotes::SlurTypeOf(word);
            uint32_t rebuilt = type << nNotes::kSlurTypeShift;
            rebuilt |= static_cast<uint32_t>(std::abs(c->vertical - 7) & 7) << nNotes::kSlurApartShift;
            if (c->linkAbove) rebuilt |= kLinkAbove;
            // The reach field sits in the low bits, so steps 1 stores 0.
            rebuilt |= static_cast<uint32_t>(c->steps - 1) & kStepMask;
            if (c->vertical < 7) rebuilt |= kOneStep;
            // A slide's falling bit is the offset's sign bit: a slide left level keeps it.
            const bool slide = type == nNotes::kSlideIntoSlurType || type == nNotes::kSlideOutSlurType;
            // A slide left level takes its previous falling bit. Otherwise the word holds only the
            // bits rebuilt from the control.
            if (slide && c->vertical == 7) rebuilt |= n.slur & nNotes::kFallingSlide;
            // The shape and the melody bit are not in the dialog: they stay.
            const uint32_t before = n.slur;
            // Everything the control edits is replaced, while the shape and melody bits are
            // carried over from the old word.
            n.slur = rebuilt | (n.slur & kKeptByDialog);
            return n.slur != before;
          });
          return;
        }
        onNote(kHintRepaintLine, [&](nNotes& n, nChord& chord) {
          const uint32_t before = n.slur;
          switch (e.id) {
            case cmd::kDeleteSlur: n.slur = 0; break;
            // Keeps only the kind bits and sets kOneStep, so reach, link position and offset
            // magnitude are cleared.
            case cmd::kOneStepSlur: n.slur = (n.slur & nNotes::kSlurKindMask) | kOneStep; break;
            // Because reach occupies the lowest bits, incrementing the whole word raises reach
            // directly. The guard stops it at 7 so the increment never carries into the next
            // field.
            case cmd::kIncreaseSlurHorizontalStep: if ((n.slur & kStepMask) <= 6) ++n.slur; break;
            case cmd::kOneStepDownSlur: n.StepSlurOffset(true); break;
            case cmd::kOneStepUpSlur: n.StepSlurOffset(false); break;
            case cmd::kToggleLinkPosition: n.slur ^= kLinkAbove; break;
            // Stops at 0 so the decrement never borrows from the fields above reach.
            case cmd::kDecreaseSlurHorizontalStep: if ((n.slur & kStepMask) > 0) --n.slur; break;
            case cmd::kToggleStraightCurvedLineStyle:
              if (nNotes::SlurTypeOf(n.slur) != 0) {
                n.SetSlurType(nNotes::SlurTypeOf(n.slur));
              } else {
                // A note without a slur type is given type 7.
                n.SetSlurType(7);
              }
              break;
            // Keeps the kind bits and puts the link above, dropping reach and offset.
            case cmd::kHorizontalSlurAboveNote: n.slur = (n.slur & nNotes::kSlurKindMask) | kLinkAbove; break;
            case cmd::kMelodyNote: n.slur ^= nNotes::kMelodyNote; break;
            default: {
              const SlurSetting s = SettingOf(e.id);
              // Sorting comes first so that the shape is then set on the same note object, now at
              // its sorted place.
              if (s.sortFirst) chord.notes.SortByPitch(true);
              if (s.type != 0) n.SetSlurType(s.type);
              if (s.shape != 0) n.SetSlurShape(s.shape);
            }
          }
          // Commands that sort always count as a change, because the chord's note order may have
          // moved even when the slur word did not.
          return n.slur != before || SettingOf(e.id).sortFirst;
        });
      },
      [this](int id) {
        const nNotes* note = GetCursorNote();
        if (note == nullptr) return false;
        // Stepping and line-style commands need a slur already placed or typed on the note.
        if (id >= cmd::kIncreaseSlurHorizontalStep && id <= cmd::kToggleStraightCurvedLineStyle)
          return (note->slur & (nNotes::kSlurPlaceMask | nNotes::kSlurTypeMask)) != 0;
        if (id == cmd::kConfigureSlur) return EntryFormsInForce().Has(EntryForm::kSlurControl);
        return true;
      },
      [this](int id) {
        const nNotes* note = GetCursorNote();
        // Ids before kWideLigature never show a check mark.
        if (note == nullptr || id < cmd::kWideLigature) return false;
        const uint32_t type = nNotes::SlurTypeOf(note->slur);
        const uint32_t shape = note->SlurShape();
        if (id == cmd::kMelodyNote) return note->IsMelodyNote();
        // A note with neither slur type nor shape checks none of the type or shape commands, apart
        // from the melody bit tested above.
        if (type == 0 && shape == 0) return false;
        if (id == cmd::kLongVerticalDash) return shape >= 7;
        const SlurSetting s = SettingOf(id);
        if (s.type != 0) return type == s.type;
        if (s.shape != 0) return shape == s.shape;
        return false;
      });

  t.AddRange(
      kNoteFirst, kNoteLast,
      [this, onNote](const CommandEvent& e) {
        // These commands act on the document or section rather than on the cursor note, and return
        // before onNote.
        switch (e.id) {
          case cmd::kRemoveNoteBeamFormatting:
            Doc().RemoveBeamFormatting();
            return;
          case cmd::kUseSlantedBeams:
            Doc().ToggleInstrumentOption();
            return;
          case cmd::kRecalculateNotationIntervals:
            Doc().RecalculateIntervals();
            return;
          case cmd::kSlurNoEffect:
            return;
          case cmd::kFormatFlagBeams:
            // Runs outside Edit, so it takes its own snapshot and always repaints everything, even
            // when no stem changed.
            Doc().SaveSnapshot();
            Doc().GetActiveSection()->RecalculateStemDirections();
            Doc().NotifyChanged(kHintRepaintAll);
            return;
          case cmd::kExtendNoteDuration: {
            // Without a chord value to lengthen against it does nothing, silently.
            nChord* chord = CursorChord();
            nNotes* note = GetCursorNote();
            // A chord whose low three rhythm bits are zero has no value to lengthen against.
            if (chord == nullptr || (chord->rhythm & 7) == 0 || note == nullptr) return;
            // The note's own value change cycles 0, 1, 2, 3 and back to 0 (3 + 1 = 4 resets). The
            // snapshot covers only the active system's page.
            const int v = note->OwnValueChange() + 1;
            EditActiveSystem(kHintRepaintLine, [&] {
              note->SetOwnValueChange(v >= 4 ? 0 : v);
              return true;
            });
            return;
          }
          case cmd::kTieNote:
          case cmd::kTiedNoteAbove:
            if (GetCursorNote() == nullptr) {
              // With no cursor note, kTieNote feeds 'a' through the character path as if typed.
              // Both tie commands then beep.
              if (e.id == cmd::kTieNote) OnChar(U'a');
              Prompts().Beep(BeepKind::kExclamation);
              return;
            }
            break;
          default:
            break;
        }
        onNote(kHintRepaintLine, [&](nNotes& n, nChord& chord) {
          switch (e.id) {
            case cmd::kRaiseNoteByAHalfStep:
            case cmd::kLowerNoteByAHalfStep: {
              // A raise from 127 or a lower from 0 beeps and reports no change, so Edit commits
              // nothing.
              const int pitch = n.pitch + (e.id == cmd::kRaiseNoteByAHalfStep ? 1 : -1);
              // The pitch stops at the ends of the MIDI range.
              if (pitch < 0 || pitch > 127) {
                Prompts().Beep(BeepKind::kExclamation);
                return false;
              }
              n.pitch = static_cast<uint8_t>(pitch);
              return true;
            }
            // The whole slur word is replaced by the tie word or cleared, so any other slur on the
            // note is lost.
            case cmd::kTieNote: n.slur = n.IsTied() ? 0 : kTieWord; return true;
            case cmd::kTiedNoteAbove: n.slur = n.IsTied() ? 0 : kTieAboveWord; return true;
            case cmd::kDecreaseNoteDuration: {
              const int v = n.OwnValueChange() - 1;
              // Stays at v only while v is between rhythm-7 and rhythm, otherwise it resets to 0
              // through unsigned wrap. With rhythm 3: own 0 gives v -1 and distance 4, so -1 is
              // kept; own -4 gives v -5 and distance 8, so 0 is stored.
              const unsigned distance = static_cast<unsigned>((chord.rhythm & 7) - v);
              n.SetOwnValueChange(distance > 7 ? 0 : v);
              return true;
            }
            case cmd::kExtendNoteDurationByHalf:
              // Toggles the single dot and always clears the second one.
              n.flags = static_cast<uint16_t>((n.flags ^ nNotes::kOwnDot) & ~nNotes::kSecondDot);
              return true;
            case cmd::kDoubleDotNote:
              n.flags ^= nNotes::kSecondDot;
              // Setting the second dot clears the single dot, so the two dot bits are never both
              // set after either command.
              if ((n.flags & nNotes::kSecondDot) != 0) n.flags &= static_cast<uint16_t>(~nNotes::kOwnDot);
              return true;
            default: {
              const NoteBits bits = BitsOf(e.id);
              if (bits.mask == 0) return false;
              if (bits.statusWord) {
                n.status ^= bits.mask;
              } else {
                n.flags = static_cast<uint16_t>(n.flags ^ bits.mask);
              }
              return true;
            }
          }
        });
      },
      [this](int id) {
        if (id == cmd::kRemoveNoteBeamFormatting || id == cmd::kFormatFlagBeams)
          return Doc().GetActiveSection() != nullptr && Stave() != nullptr;
        if (id == cmd::kUseSlantedBeams || id == cmd::kRecalculateNotationIntervals)
          return Line() != nullptr && Line()->definition != nullptr;
        if (id == cmd::kSlurNoEffect) return false;
        // Tie and extend need only a stave: the tie handler sends a missing note down the
        // typed-character path, and the extend handler ignores it.
        if (id == cmd::kTieNote || id == cmd::kExtendNoteDuration) return Stave() != nullptr;
        return GetCursorNote() != nullptr;
      },
      [this](int id) {
        const nNotes* note = GetCursorNote();
        if (id == cmd::kUseSlantedBeams)
          return Line() != nullptr && Line()->definition != nullptr && Line()->definition->slantedBeams != 0;
        if (note == nullptr) return false;
        switch (id) {
          case cmd::kTieNote:
            // The check mark needs an exact match with the tie word, not just IsTied().
            return note->slur == kTieWord;
          case cmd::kTiedNoteAbove:
            return note->slur == kTieAboveWord;
          case cmd::kExtendNoteDuration:
            return note->OwnValueChange() > 0;
          case cmd::kDecreaseNoteDuration:
            return note->OwnValueChange() < 0;
          case cmd::kExtendNoteDurationByHalf:
            return (note->flags & nNotes::kOwnDot) != 0;
          case cmd::kDoubleDotNote:
            return (note->flags & nNotes::kSecondDot) != 0;
          default: {
            const NoteBits bits = BitsOf(id);
            if (bits.mask == 0) return false;
            return ((bits.statusWord ? note->status : note->flags) & bits.mask) != 0;
          }
        }
      });
}

}  // namespace vornel::view
