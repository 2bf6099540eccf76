// The chord, meta-event, clipboard and selection commands of the score view, the chord-chart
// input mode and the MIDI controller values of the active line.

#include <algorithm>
#include <cstdlib>
#include <string>

#include "document/CBriotabDoc.h"
#include "midi/play/MidiOutStream.h"
#include "model/instrument/CClef.h"
#include "model/instrument/CInstrument.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/events/CMetaEvent.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/voice/EntryForms.h"
#include "model/voice/nChord.h"
#include "platform/UserPrompts.h"
#include "platform/commands/CommandCatalogue.h"
#include "platform/text/NumberText.h"
#include "view/core/CBriotabView.h"
#include "view/entry/ChordClipboard.h"
#include "view/core/ViewIds.h"
#include "view/entry/NoteEntry.h"

namespace vornel::view {

namespace {

// Each First/Last pair bounds one AddRange block below, so which commands fall in a block follows
// the numeric order of the cmd ids, not these names.
constexpr int kAttributesFirst = cmd::kStrumUp;
constexpr int kAttributesLast = cmd::kToggleNoteBeamSlope;
constexpr int kMarkersFirst = cmd::kFermata;
constexpr int kMarkersLast = cmd::kInsertSegno;
constexpr int kChartModesFirst = cmd::kEditChord;
constexpr int kChartModesLast = cmd::kInputChart;
constexpr int kControllersFirst = cmd::kMidiTranspose;
constexpr int kControllersLast = cmd::kVibratoController;
// "Cut" wants a selection at least this wide (logical units).
constexpr int32_t kLeastCutWidth = 11;
// Shown by the delete-rests command when it runs with an empty selection.
constexpr const char* kSelectRangeFirst = "You must select a range of chords before running this tool";

// Meta-events at the cursor: id, kind.
struct KindOf {
  // The command id registered with the table.
  int id;
  // The meta-event kind that the command's handler inserts.
  uint8_t kind;
};
// Inserted on the cursor chord through InsertMetaEvent; each needs a cursor item, except the MIDI
// event, which needs an active line and stave.
constexpr KindOf kMetaEventCommands[] = {
    {cmd::kLyric, 0}, {cmd::kLegato, 6}, {cmd::kAddContinuoMarking, 8}, {cmd::kEndings, 12}, {cmd::kTempoChange, 14}, {cmd::kCrescendo, 15}, {cmd::kAddFootnote, 23},
    {cmd::kAddHyperlink, 32}, {cmd::kStaveBracket, 33}, {cmd::kDynamicsEvent, 34}, {cmd::kAddABarre, 26}, {cmd::kRasgueado, 21}, {cmd::kInsertMIDIEvent, 4},
};
// Inserted through InsertSpecialEvent and enabled only with an active line and stave; the clef and
// key signature commands pass the same kind.
constexpr KindOf kSpecialEventCommands[] = {
    {cmd::kInsertTimeSignature, 1}, {cmd::kInsertClef, 9}, {cmd::kInsertKeySignature, 9}, {cmd::kInsertStaticSpace, 11}, {cmd::kSpecialEvent, 20},
};

// The check marks of the chord attributes, read from the chord's fields.
bool AttributeChecked(const nChord& c, int id) {
  const int direction = c.EffectForm();
  const int effect = c.EffectKind();
  const int mode = c.ChordMark();
  // The style sits in the kChordStyleBits bits; shifting by four brings it down to the small
  // values compared below.
  const int style = (c.status & nChord::kChordStyleBits) >> 4;
  const int tremolo = c.EffectCount();
  switch (id) {
    case cmd::kStrumUp: return effect == nChord::kStrumEffect && direction == 2;
    // A downward strum shows checked for either of two direction values, an upward one for a
    // single value.
    case cmd::kStrumDown: return effect == nChord::kStrumEffect && (direction == 1 || direction == 3);
    // Checked for any nonzero dy, whatever the effect kind.
    case cmd::kAddAChordEffect: return c.dy != 0;
    case cmd::kSlideChord: return effect == nChord::kSlideEffect;
    case cmd::kChordBend: return effect == nChord::kBendEffect;
    case cmd::kAddAnAccent: return effect == nChord::kAccentEffect;
    case cmd::kBreathMark: return effect == nChord::kBreathEffect;
    case cmd::kChordEffect4: return effect == nChord::kBrokenChordEffect;
    case cmd::kInsertSlashChord: return mode == 4;
    case cmd::kOffsetGlyphs: return mode == 6;
    case cmd::kHideTabFlag: return mode == 3;
    case cmd::kShowTabFlag: return mode == 2;
    case cmd::kToggleFlagGroups: return mode == 12;
    case cmd::kTieTabFlag: return mode == 5;
    case cmd::kToggleSmallerFontSize: return style == 6;
    case cmd::kToggleBiggerFontSize: return style == 5;
    case cmd::kOffsetLeft: return mode == nChord::kOffsetLeftMark;
    case cmd::kOffsetRight: return mode == 8;
    case cmd::kChordBracketLeft: return mode == 9;
    case cmd::kChordBracketRight: return mode == 10;
    case cmd::kBracketChord: return mode == 11;
    case cmd::kBreakBeamGroup: return style == 2;
    case cmd::kForceGroupTie: return style == 3;
    // The two tremolo commands share one effect kind and are told apart by the effect count, 1 or
    // 2.
    case cmd::kAddTremolo: return effect == nChord::kTremoloEffect && tremolo == 1;
    case cmd::kAddTremolo2: return effect == nChord::kTremoloEffect && tremolo == 2;
    case cmd::kMuteChord: return mode == 15;
    case cmd::kToggleFlagBeamDirection: return (c.status & nChord::kStemsTurned) != 0;
    case cmd::kHideChord: return mode == 1;
    case cmd::kToggleNoteBeamSlope: return style == 4;
    // Ids in the attribute range that have no case never show a check mark.
    default: return false;
  }
}

}  // namespace

void NoteEntry::Copy() {
  // The selection rectangle is resolved against the current layout to one run of chords in a
  // single voice.
  const CBriotabDoc::ChordRun run = Doc().GetSelectedChords(view_.GetSelectionRect(), view_.Layout());
  // With no voice under the selection nothing is copied and the clipboard is left as it was.
  if (run.voice == nullptr) return;
  nChordArray copies;
  // Copies go into a new array, so the voice is not changed by copying.
  copies.CopyRange(*run.voice, run.first, run.count);
  ChordClipboards().Put(copies);
}

void NoteEntry::AddChordCommands(CommandTable& t) {
  // True only when the cursor holds a chord proper, so bar lines fail it.
  const auto plainChord = [this] {
    const nChord* c = CursorChord();
    return c != nullptr && c->IsChord();
  };
  // One handler, enabler and checker serve every id from kAttributesFirst to kAttributesLast; two
  // ids are routed specially and the rest go to the document.
  t.AddRange(
      kAttributesFirst, kAttributesLast,
      [this](const CommandEvent& e) {
        if (e.id == cmd::kCaptionText) {
          const nChord* c = CursorChord();
          // On a chord the caption becomes one of its meta-events; on a bar line, or with no
          // cursor chord, it is inserted as a special event.
          if (c != nullptr && !c->IsBarLine()) {
            Doc().InsertMetaEvent(CMetaEvent::kCaption);
          } else {
            Doc().InsertSpecialEvent(CMetaEvent::kCaption);
          }
        } else if (e.id == cmd::kGraphicOrnament) {
          Doc().InsertSpecialEvent(CMetaEvent::kGraphicOrnament);
        } else {
          Doc().OnChordAttributeCommand(e.id);
        }
        view_.UpdateCaret();
      },
      [this, plainChord](int id) {
        // Caption and ornament accept any cursor item, bar lines included; every other id needs a
        // plain chord.
        if (id == cmd::kCaptionText || id == cmd::kGraphicOrnament) return CursorChord() != nullptr;
        if (!plainChord()) return false;
        // These two are enabled only while the matching entry form is in force.
        if (id == cmd::kAddAChordEffect) return EntryFormsInForce().Has(EntryForm::kChordEffect);
        if (id == cmd::kConfigureChordCharts) return EntryFormsInForce().Has(EntryForm::kChartConfiguration);
        // Ids the dispatcher leaves alone and that have no command of their own here.
        return id != cmd::kChordEffect4 && id != cmd::kInsertAlfabeto &&
               !(id >= cmd::kEditImageCaption && id <= cmd::kRasgueado) && id != cmd::kDeleteMetaEvents;
      },
      [this](int id) {
        const nChord* c = CursorChord();
        // A check mark needs a plain chord, because AttributeChecked itself does not test for one.
        return c != nullptr && c->IsChord() && AttributeChecked(*c, id);
      });
  // The ids of the block with handlers of their own.
  AddEventCommands(t);

  t.Add(cmd::kBarNumberValue, [this](const CommandEvent&) { Doc().ToggleBarNumberValue(); },
        [this] { return CursorChord() != nullptr && CursorChord()->IsBarLine(); },
        [this] { return CursorChord() != nullptr && CursorChord()->IsBarLine() && CursorChord()->rhythm == 0x80; });
  // Each marker id in the range is passed unchanged to OnMarkerEvent and needs only a cursor item.
  t.AddRange(kMarkersFirst, kMarkersLast, [this](const CommandEvent& e) { Doc().OnMarkerEvent(e.id); },
             [this](int) { return CursorChord() != nullptr; });

  // --- the chord-chart input mode
  t.AddRange(
      kChartModesFirst, kChartModesLast,
      [this](const CommandEvent& e) {
        // Each of the three input ids sets alfabetoMode; the other ids of the range set nothing.
        if (e.id == cmd::kInputAlfabetoLetter) alfabetoMode = kAlfabetoInputSymbol;
        if (e.id == cmd::kInputChord) alfabetoMode = kAlfabetoInputChord;
        if (e.id == cmd::kInputChart) alfabetoMode = kAlfabetoInputChart;
      },
      {},
      [this](int id) {
        // No enabler is passed, and the check mark shows which one of the three modes is active.
        return (id == cmd::kInputAlfabetoLetter && alfabetoMode == kAlfabetoInputSymbol) ||
               (id == cmd::kInputChord && alfabetoMode == kAlfabetoInputChord) || (id == cmd::kInputChart && alfabetoMode == kAlfabetoInputChart);
      });

  // --- MIDI controllers of the active line, with the ribbon's value
  t.AddRange(
      kControllersFirst, kControllersLast,
      [this](const CommandEvent& e) {
        // Dereferenced without a test: the enabler below allows the command only when Line() and
        // its definition exist.
        CInstrumentDlg* definition = Line()->definition;
        MIDIControllers& m = definition->midi;
        // A numeric value sent with the command wins; otherwise the text is parsed, and atol turns
        // unreadable text into 0.
        const long value = e.value ? *e.value : std::atol(e.text.c_str());
        // Clamps to the MIDI data byte range: 200 gives 127, and -5 gives 0.
        const auto byte = [value] { return static_cast<uint8_t>(std::clamp<long>(value, 0, 127)); };
        Doc().SaveSnapshot();
        switch (e.id) {
          case cmd::kMidiTranspose:
            // Reads only the text, not the value, and allows -127 to 127.
            m.transpose = static_cast<int32_t>(std::clamp<long>(std::atol(e.text.c_str()), -127, 127));
            break;
          // Flips the sign: 5 becomes -5, -3 becomes 3, and 0 stays 0.
          case cmd::kMidiTransposeDown: m.transpose = m.transpose <= 0 ? std::abs(m.transpose) : -m.transpose; break;
          case cmd::kVolume: m.volume = byte(); break;
          case cmd::kExpression: m.expression = byte(); break;
          case cmd::kVelocity: m.velocity = byte(); break;
          case cmd::kSustain: m.brightness = byte(); break;
          case cmd::kPan: m.pan = byte(); break;
          case cmd::kAmplitude: m.dynamicAmplitude = byte(); break;
          case cmd::kPortamento: m.portamentoTime = byte(); break;
          case cmd::kReverb: m.reverb = byte(); break;
          case cmd::kChorus: m.chorus = byte(); break;
          case cmd::kCeleste: m.celeste = byte(); break;
          // The equalizer keeps a signed range of -64 to 64 rather than a byte.
          case cmd::kBalanceSlider: m.equalizer = static_cast<int32_t>(std::clamp<long>(value, -64, 64)); break;
          case cmd::kVibratoController: m.modulation = byte(); break;
          default: return;  // 33971 and 33976 set nothing
        }
        // Reached only by ids that set a field, because the default case returns first.
        Doc().SetModifiedFlag(true);
        // Passed to the player only while playing, and only for ids numbered from kVolume on.
        if (view_.IsPlaying() && view_.Player() != nullptr && e.id >= cmd::kVolume) {
          const CSystemArray& section = *Doc().GetActiveSection();
          // The player gets the active instrument's index, the value clamped to a byte and the
          // command id.
          view_.Player()->OnControllerCommand(static_cast<int>(section.ActiveInstrumentIndex()), byte(), e.id);
        }
      },
      [this](int id) {
        // Two ids of the range are always disabled; the rest need an active line with a
        // definition.
        const bool known = id != cmd::kControllerNoEffect1 && id != cmd::kControllerNoEffect2;
        return known && Line() != nullptr && Line()->definition != nullptr;
      });
}

void NoteEntry::AddEventCommands(CommandTable& t) {
  // Chord-level events need a cursor item; line-level ones need both an active line and a stave.
  const auto hasChord = [this] { return CursorChord() != nullptr; };
  const auto hasLine = [this] { return Line() != nullptr && Stave() != nullptr; };
  for (const KindOf& k : kMetaEventCommands) {
    t.Add(k.id,
          [this, kind = k.kind](const CommandEvent&) {
            Doc().InsertMetaEvent(kind);
            view_.UpdateCaret();
          },
          k.id == cmd::kInsertMIDIEvent ? std::function<bool()>(hasLine) : std::function<bool()>(hasChord));
  }
  for (const KindOf& k : kSpecialEventCommands) {
    t.Add(k.id, [this, kind = k.kind](const CommandEvent&) { Doc().InsertSpecialEvent(kind); }, hasLine);
  }
  t.Add(cmd::kNameChord,
        [this](const CommandEvent&) {
          nChord* c = CursorChord();
          // Repaints only the line; the lambda reports whether EditMetaEvent returned an event,
          // and its last argument is 1 on tablature and 0 otherwise.
          EditActiveSystem(kHintRepaintLine, [&] {
            return c->metaEvents.EditMetaEvent(CMetaEvent::kChordName, 0, Stave()->IsTablature() ? 1 : 0) != nullptr;
          });
        },
        hasChord);
  t.Add(cmd::kDynamicLegato,
        [this](const CommandEvent& e) {
          // The band arrives with the command: its width and height in logical units from the
          // caret, as the window tracked it (value: width, text: height). Without one the
          // user draws it first, and its end runs the command again with it.
          if (!e.value) {
            view_.StartLegatoBand();
            return;
          }
          nChord* c = CursorChord();
          CClef* stave = Stave();
          const int32_t width = static_cast<int32_t>(e.value.value_or(0));
          const int32_t height = e.text.empty() ? 0 : static_cast<int32_t>(std::atol(e.text.c_str()));
          // A negative width is refused with a beep, and nothing changes.
          if (width < 0) {
            Prompts().Beep(BeepKind::kExclamation);
            return;
          }
          const StaveFrame& frame = view_.Layout().FrameOf(*stave);
          // Both divisors are held to at least 1, so a zero line spacing or column width cannot
          // divide by zero.
          const int32_t spacing = std::max(frame.lineSpacing, 1);
          const int32_t half = std::max(spacing / 2, 1);
          // A height of no more than one line spacing, in either direction, counts as 0, so the
          // band then covers a single line.
          const int32_t h = std::abs(height) > spacing ? height : 0;
          // Counts whole column widths, held to 0-255 so the count fits the low byte of the value.
          const int32_t columns = std::clamp(width / std::max(frame.columnWidth, 1), 0, 255);
          const std::optional<Point> caret = view_.CursorPoint();
          // Without a caret point, the band starts at the top of the stave area.
          const int32_t top = caret ? caret->y : frame.area.top;
          // Lines are counted in half spacings from the stave top and held to 0-15, so each fits
          // in four bits.
          const int32_t first = std::clamp((top - frame.area.top) / half, 0, 15);
          const int32_t last = std::clamp(first + h / half, 0, 15);
          Edit(kHintRepaintAll, [&] {
            // An existing legato event is reused, so a second band overwrites the first one's
            // value instead of adding another event.
            CMetaEvent* legato = c->metaEvents.Find(CMetaEvent::kLegato);
            if (legato == nullptr) legato = c->metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kLegato, "", 0, 0, 0));
            if (first == last) legato->cx |= stave->IsTablature() ? 2 : 1;
            const uint32_t lines = static_cast<uint32_t>((last << 4) | first);
            legato->value = static_cast<uint32_t>(columns) | (lines << (stave->IsTablature() ? 16 : 8));
            return true;
          });
          // The whole window is invalidated as well as the document's repaint hint.
          view_.Window().Invalidate();
        },
        hasChord);
  t.Add(cmd::kDeleteMetaEvents,
        [this](const CommandEvent&) {
          nChord* c = CursorChord();
          Edit(kHintRepaintAll, [&] {
            // The result reports whether there was anything to delete.
            const bool any = !c->metaEvents.empty();
            c->metaEvents.clear();
            return any;
          });
        },
        hasChord);
  t.Add(cmd::kDeletePedals,
        [this](const CommandEvent&) {
          nChord* c = CursorChord();
          // Only pedal events are removed; the result is true when at least one was.
          EditActiveSystem(kHintRepaintLine, [&] { return c->metaEvents.RemoveKind(CMetaEvent::kPedal) != 0; });
        },
        [this] { return CursorChord() != nullptr && CursorChord()->IsChord(); });
}

void NoteEntry::AddSelectionCommands(CommandTable& t) {
  const auto hasLine = [this] { return Line() != nullptr && Stave() != nullptr; };
  const auto hasSelection = [this, hasLine] { return hasLine() && !State().selection.IsEmpty(); };
  t.Add(cmd::kCopy, [this](const CommandEvent&) { Copy(); }, hasLine);
  t.Add(cmd::kCut,
        [this](const CommandEvent&) {
          // The chords reach the clipboard before the cut removes them from the voice.
          Copy();
          Doc().CutSelection(view_.GetSelectionRect(), view_.Layout());
        },
        [this, hasLine] { return hasLine() && State().selection.Width() >= kLeastCutWidth; });
  // Enabled only while the clipboard holds at least one entry.
  t.Add(cmd::kPaste, [this](const CommandEvent&) { Doc().PasteChords(ChordClipboards().Get()); },
        [hasLine] { return hasLine() && ChordClipboards().Count() > 0; });
  t.Add(
      cmd::kMoveNotesUp, [this](const CommandEvent&) { Doc().MoveNotesToAdjacentString(-1, view_.GetSelectionRect(), view_.Layout()); },
      hasLine);
  t.Add(
      cmd::kMoveNotesDown,
      [this](const CommandEvent&) { Doc().MoveNotesToAdjacentString(1, view_.GetSelectionRect(), view_.Layout()); }, hasLine);
  // Both transpose commands need the transpose entry form; true selects intervals and false
  // selects half steps.
  const auto canTranspose = [hasLine] { return hasLine() && EntryFormsInForce().Has(EntryForm::kTranspose); };
  t.Add(
      cmd::kTransposeSelectionIntervals,
      [this](const CommandEvent&) { Doc().TransposeSelection(true, view_.GetSelectionRect(), view_.Layout()); }, canTranspose);
  t.Add(
      cmd::kTransposeSelectionHalfSteps,
      [this](const CommandEvent&) { Doc().TransposeSelection(false, view_.GetSelectionRect(), view_.Layout()); }, canTranspose);
  t.Add(cmd::kCloneSelection,
        [this](const CommandEvent&) {
          // Copies and then pastes the same chords at once, so the clipboard still holds the
          // selection afterwards.
          Copy();
          Doc().PasteChords(ChordClipboards().Get());
          Doc().NotifyChanged(kHintRepaintSystem);
        },
        hasLine);
  t.Add(cmd::kTransformSelection,
        [this](const CommandEvent&) {
          // The clipboard array is passed to the transformation and put back afterwards, so any
          // change the transformation makes to it becomes the new clipboard.
          nChordArray clipboard = ChordClipboards().Get();
          Doc().TransformSelection(view_.GetSelectionRect(), view_.Layout(), clipboard);
          ChordClipboards().Put(clipboard);
        },
        [hasSelection] { return hasSelection() && EntryFormsInForce().Has(EntryForm::kTransformations); });
  t.Add(cmd::kDeleteRests,
        [this](const CommandEvent&) {
          // The enabler asks only for a line, so an empty selection is caught here and a message
          // is shown.
          if (State().selection.IsEmpty()) {
            Prompts().ShowMessage(kSelectRangeFirst);
            return;
          }
          Doc().ClearRests(view_.GetSelectionRect(), view_.Layout());
        },
        hasLine);
  t.Add(cmd::kCopyRhythm,
        [this](const CommandEvent&) {
          // Takes the selection as Copy does, then deletes every note of each copy, which leaves
          // note-less chords on the clipboard.
          Copy();
          nChordArray rhythm = ChordClipboards().Get();
          for (size_t i = 0; i < rhythm.size(); ++i) {
            if (nChord* c = rhythm.at(i)) c->notes.DeleteAll();
          }
          ChordClipboards().Put(rhythm);
        },
        hasSelection);
  t.Add(cmd::kAddRhythmPattern, [this](const CommandEvent&) { Doc().ApplyRhythmPattern(); },
        [this, hasLine] {
          // Enabled only when the selected voice holds no chords and the rhythm pattern form is in
          // force.
          return hasLine() && !Line()->GetSelectedVoice().HoldsChords() && EntryFormsInForce().Has(EntryForm::kRhythmPattern);
        });
}

// AddChordCommands also registers the event commands, through AddEventCommands, so every
// chord-level id is in the table before the alfabeto insert and selection commands are added.
void NoteEntry::AddCommands(CommandTable& table) {
  AddNoteCommands(table);
  AddSlurCommands(table);
  AddChordCommands(table);
  // After the chord attributes, whose range passes over this id.
  AddAlfabetoInsertCommand(table);
  AddSelectionCommands(table);
}

}  // namespace vornel::view
