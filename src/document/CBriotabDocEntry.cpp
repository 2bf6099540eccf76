// What the score view's note entry and editing commands ask of the document: entry at the
// cursor of the active line, chord attributes, meta-events and special events there, and the
// operations on the chords of the selection. Every operation that changes the section takes
// its undo snapshot first and ends with NotifyChanged, so nothing escapes undo or the
// question before closing.

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_set>

#include "document/CBriotabDoc.h"
#include "model/instrument/CClef.h"
#include "model/instrument/DrawnColumns.h"
#include "model/instrument/DrawnFrames.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/instrument/CInstrument.h"
#include "model/events/CMetaEvent.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/undo/CUndoSectionArray.h"
#include "model/voice/EntryForms.h"
#include "model/score/SectionTools.h"
#include "model/voice/nChord.h"
#include "platform/UserPrompts.h"
#include "platform/commands/CommandCatalogue.h"
#include "platform/text/FormatText.h"

namespace vornel {

void CBriotabDoc::ReflowSectionSystems(CSystemArray& section) const {
  if (section.systems.empty()) return;
  const size_t run = static_cast<size_t>(settings.GetCursorStepsPerPage());
  section.ReflowSystems(true, run);
  section.ReflowSystems(false, run);
}

namespace {

constexpr const char* kEmptyStaffOnly = "This tool should be run from an empty staff!";
constexpr const char* kRecalculateQuestion = "Recalculate note intervals and reset hidden alterations?";
constexpr const char* kPatternRange =
    "The pattern takes 1 to 64 bars of 1 to 32 chords each.";
// The rhythm pattern dialog's ranges.
constexpr int32_t kMostPatternBars = 64;
constexpr int kMostPatternChords = 32;
// The rhythm pattern's options word: bit 1 fills the other voice too.
constexpr uint32_t kOtherVoiceToo = 2;
// The most bar lines a typed value is held on over (a breve in 1/16).
constexpr size_t kMostBarsHeldOver = 32;


// The dispatcher's three kinds of change.
void ToggleEffect(nChord& c, uint16_t value) { c.dy = c.dy != value ? value : 0; }
// Sets the effect, or clears the chord's effect when it is of the same kind.
void ToggleEffectClass(nChord& c, uint16_t value) {
  c.dy = c.EffectKind() == nChord::EffectKindOf(value) ? 0 : value;
}
void ToggleMark(nChord& c, uint16_t mark) { c.SetChordMark(c.ChordMark() == mark ? 0 : mark); }
void ToggleStyle(nChord& c, uint16_t value) {
  const uint16_t field = c.status & nChord::kChordStyleBits;
  c.status = static_cast<uint16_t>((c.status & ~nChord::kChordStyleBits) | (field == value ? 0 : value));
}

}  // namespace

CBriotabDoc::ChordRun CBriotabDoc::GetSelectedChords(const Rect& selection, const DrawnColumns& drawn) const {
  ChordRun run;
  CInstrument* line = GetActiveInstrument();
  if (line == nullptr) return run;
  run.voice = &line->GetSelectedVoice();
  const CClef* stave = line->GetCurrentStave();
  if (!selection.IsEmpty()) {
    // The chords whose columns the drawing put inside the band: the columns that drew it.
    const int32_t voiceIndex = line->selectedVoice != 0 ? 1 : 0;
    const DrawnColumns::Run inside = drawn.ColumnsWithin(*stave, voiceIndex, *run.voice, selection.left, selection.right);
    // A band over no chord of the active line acts on nothing, never on the caret's chord.
    run.first = inside.first;
    run.count = inside.count;
    return run;
  }
  run.first = static_cast<size_t>(std::max(stave->cursorColumn, 0));
  run.count = run.first < run.voice->size() ? 1 : 0;
  return run;
}

void CBriotabDoc::ReflowActiveSystem(CSystemArray::VoiceAlignment voices) {
  CSystemArray& section = *GetActiveSection();
  if (section.systems.empty()) return;
  const size_t active = static_cast<size_t>(section.activeSystem);
  section.RebarSystem(active, voices);
  section.NumberBarsAfterEdit(active, KeepBarsAfter(active), static_cast<int>(section.ActiveInstrumentIndex()));
  if (CInstrument* line = GetActiveInstrument()) {
    line->GetCurrentStave()->cursorColumn = static_cast<int32_t>(line->GetSelectedVoice().size());
  }
  UpdateAllViews(kHintRepaintAll);
}

size_t CBriotabDoc::FormatActiveSystem() {
  CSystemArray& section = *GetActiveSection();
  if (section.systems.empty()) return 0;
  const size_t active = static_cast<size_t>(section.activeSystem);
  section.RebarSystem(active, CSystemArray::VoiceAlignment::kAsTheyStand);
  const size_t added = section.BreakSystem(active, static_cast<size_t>(settings.GetCursorStepsPerPage()));
  // Each new system starts where the bar the one before it ends leaves off.
  for (size_t s = active + 1; s <= active + added; ++s) section.RebarSystem(s, CSystemArray::VoiceAlignment::kAsTheyStand);
  section.NumberBarsAfterEdit(active, KeepBarsAfter(active + added), static_cast<int>(section.ActiveInstrumentIndex()));
  if (CInstrument* line = GetActiveInstrument()) {
    line->GetCurrentStave()->cursorColumn = static_cast<int32_t>(line->GetSelectedVoice().size());
  }
  UpdateAllViews(kHintRepaintAll);
  return added;
}

namespace {

// After the systems from the active one to `last` were cut into bars again: the systems after
// them keep their bars, and the bars after them move on by what they gained or lost. Returns
// the hint that repaints what changed: the system, or the systems after it too when their
// music or numbers moved.
int KeepBarsAfterAndNumber(CBriotabDoc& doc, size_t last) {
  CSystemArray& section = *doc.GetActiveSection();
  const size_t active = static_cast<size_t>(section.activeSystem);
  const size_t end = doc.KeepBarsAfter(last);
  const bool moved = section.NumberBarsAfterEdit(active, end, static_cast<int>(section.ActiveInstrumentIndex()));
  for (size_t s = active + 1; s < end; ++s) {
    if (!section.systems.at(s)->HasNoMusic()) return kHintRepaintFromSystem;
  }
  return moved ? kHintRepaintNumbering : kHintRepaintSystem;
}

// Re-bars the active system after an edit of it alone. Music typed past its end is cut into
// bars of the meter, the bar it ends in too (LastBarRule::kCutByMeter: typing goes on there).
int RebarActive(CBriotabDoc& doc, CSystemArray::LastBarRule lastBar) {
  CSystemArray& section = *doc.GetActiveSection();
  if (section.systems.empty()) return kHintRepaintSystem;
  const size_t active = static_cast<size_t>(section.activeSystem);
  section.RebarSystem(active, CSystemArray::VoiceAlignment::kAsTheyStand, lastBar);
  return KeepBarsAfterAndNumber(doc, active);
}

// After an edit inside the music of the active line's selected voice, of its entries
// [first, end) as they are now: the bar it was made in keeps the length the edit gave it,
// short or long, and every other bar line stands where it stood (CSystemArray::
// KeepBarOfEdit); the systems after it keep their bars. Returns the hint, as RebarActive.
int KeepBarOfEditAndAfter(CBriotabDoc& doc, size_t first, size_t end) {
  CSystemArray& section = *doc.GetActiveSection();
  CInstrument* line = doc.GetActiveInstrument();
  if (section.systems.empty() || line == nullptr) return kHintRepaintSystem;
  const size_t active = static_cast<size_t>(section.activeSystem);
  const size_t last = section.KeepBarOfEdit(active, line->GetSelectedVoice(), first, end,
                                            [&doc](size_t s) { doc.HoldSystemInUndo(s); });
  return KeepBarsAfterAndNumber(doc, last);
}

// The ticks the chords of a voice last together: what an edit of one chord's value changes.
uint64_t ChordTicks(const nChordArray& voice) {
  uint64_t ticks = 0;
  for (size_t i = 0; i < voice.size(); ++i) {
    if (const nChord* e = voice.at(i); e != nullptr && e->IsChord()) ticks += e->GetDurationTicks();
  }
  return ticks;
}

// Whether `chord` is the voice's last chord.
bool IsLastChord(const nChordArray& voice, const nChord& chord) {
  const int index = voice.IndexOf(&chord);
  if (index < 0) return false;
  for (size_t i = static_cast<size_t>(index) + 1; i < voice.size(); ++i) {
    if (voice.at(i) != nullptr && voice.at(i)->IsChord()) return false;
  }
  return true;
}

// After a chord was entered at the cursor of the active line (a note put into it, or the
// chord inserted): one made past the end of the music the voice held (`countBefore` entries)
// is cut into bars of the meter as typing there is; any other keeps the bars but its own.
int RebarAfterEntry(CBriotabDoc& doc, const nChord& chord, size_t countBefore) {
  const nChordArray& voice = doc.GetActiveInstrument()->GetSelectedVoice();
  const int at = voice.IndexOf(&chord);
  if (at < 0) return RebarActive(doc, CSystemArray::LastBarRule::kAsNextSystemKeepsIt);
  if (voice.size() > countBefore && IsLastChord(voice, chord)) return RebarActive(doc, CSystemArray::LastBarRule::kCutByMeter);
  return KeepBarOfEditAndAfter(doc, static_cast<size_t>(at), static_cast<size_t>(at) + 1);
}

}  // namespace

int CBriotabDoc::InsertChordAtCursor(std::unique_ptr<nChord> chord) {
  CInstrument* line = GetActiveInstrument();
  if (line == nullptr) return 0;
  // Only the active system changes, and the numbers of the bars after it.
  SaveActivePageSnapshot(true);
  CClef* stave = line->GetCurrentStave();
  if (stave->cursorColumn < 0) stave->cursorColumn = 0;
  nChordArray& voice = line->GetSelectedVoice();
  const size_t at = std::min(static_cast<size_t>(stave->cursorColumn), voice.size());
  if (chord == nullptr) chord = std::make_unique<nChord>();
  voice.insert(at, std::move(chord));
  // The bar it goes into holds it, long or not; the other bars stay as they are.
  NotifyChanged(KeepBarOfEditAndAfter(*this, at, at + 1));
  return 1;
}

int CBriotabDoc::InsertRest(uint8_t value, uint8_t kind) {
  if (GetActiveInstrument() == nullptr) return 0;
  // The rhythm word: value in bits 0-2, flag kind in bits 4-7.
  return InsertChordAtCursor(std::make_unique<nChord>(uint16_t{4}, static_cast<uint16_t>((kind << 4) | (value & 7))));
}

nChord* CBriotabDoc::InputFret(char key, uint16_t rhythmWord, bool clear, const DrawnFrames& frames) {
  return WriteAtCursor([&](CInstrument& line) { return line.InputKeyAtCursor(key, rhythmWord, clear, frames); });
}

nChord* CBriotabDoc::WriteAtCursor(const CursorWrite& write) {
  CInstrument* line = GetActiveInstrument();
  if (line == nullptr) return nullptr;
  SaveActivePageSnapshot(true);
  const nChordArray& voice = line->GetSelectedVoice();
  const uint64_t before = ChordTicks(voice);
  nChord* chord = write(*line);
  if (chord == nullptr) return nullptr;
  // A letter typed into a rest or over a chord with another value changes its bar alone, as
  // every edit inside the music does; otherwise a strip about the caret (the view repaints the
  // whole system when the note moved its columns).
  const int at = voice.IndexOf(chord);
  if (at >= 0 && ChordTicks(voice) != before) {
    NotifyChanged(KeepBarOfEditAndAfter(*this, static_cast<size_t>(at), static_cast<size_t>(at) + 1));
  } else {
    NotifyChanged(kHintRepaintLine);
  }
  return chord;
}

nChord* CBriotabDoc::InputFretAtEnd(char key, uint16_t rhythmWord, bool clear, const DrawnFrames& frames,
                                    const DrawnColumns* drawn) {
  return WriteAtEnd([&](CInstrument& line) { return line.InputKeyAtCursor(key, rhythmWord, clear, frames); }, frames,
                    drawn);
}

nChord* CBriotabDoc::WriteAtEnd(const CursorWrite& write, const DrawnFrames& frames, const DrawnColumns* drawn) {
  CInstrument* line = GetActiveInstrument();
  if (line == nullptr) return nullptr;
  SaveActivePageSnapshot(true);
  const size_t before = line->GetSelectedVoice().size();
  const bool rested = line->RestUpToCursor(drawn);
  nChord* chord = write(*line);
  if (chord == nullptr) {
    // The rests up to the cursor's time stay, the time the letter was typed at.
    if (rested) NotifyChanged(RebarActive(*this, CSystemArray::LastBarRule::kCutByMeter));
    return nullptr;
  }
  const size_t entered = line->GetSelectedVoice().size();
  int hint = RebarActive(*this, CSystemArray::LastBarRule::kCutByMeter);
  // No bar line came or went: the chord alone changed, as a fret typed elsewhere changes it.
  if (hint == kHintRepaintSystem && line->GetSelectedVoice().size() == entered && entered <= before + 1) {
    hint = kHintRepaintLine;
  }
  // A value longer than its bar has room for fills the bar, and the rest of it is held on into
  // the next: no bar holds more than its meter.
  nChordArray& typed = line->GetSelectedVoice();
  const CSystemArray& section = *GetActiveSection();
  // A value longer than a whole bar goes on over as many bar lines as it meets.
  const bool last = IsLastChord(typed, *chord);
  for (size_t cuts = 0; last && cuts < kMostBarsHeldOver && typed.HoldEndOverBar(section.numerator, section.denominator);
       ++cuts) {
    const int cut = RebarActive(*this, CSystemArray::LastBarRule::kCutByMeter);
    if (hint != kHintRepaintFromSystem) hint = cut;
  }
  // A bar line put in before the chord moved it on, and the line has a column more than the
  // drawing counted: the cursor can step past the chord before the next drawing.
  const nChordArray& voice = line->GetSelectedVoice();
  CClef* stave = line->GetCurrentStave();
  for (size_t i = voice.size(); i-- > 0;) {
    if (voice.at(i) == chord) {
      stave->cursorColumn = static_cast<int32_t>(i);
      break;
    }
  }
  stave->RaiseCursorColumns(frames.FrameOf(*stave), static_cast<int32_t>(std::min<size_t>(voice.size(), INT32_MAX)));
  NotifyChanged(hint);
  return chord;
}

nChord* CBriotabDoc::InputPianoNote(int pitch, uint16_t rhythmWord) {
  CInstrument* line = GetActiveInstrument();
  if (line == nullptr) return nullptr;
  SaveSnapshot();
  const size_t count = line->GetSelectedVoice().size();
  nChord* chord = line->InputPitch(pitch, rhythmWord);
  if (chord == nullptr) return nullptr;
  RebarAfterEntry(*this, *chord, count);
  NotifyChanged(kHintRepaintSystem);
  return chord;
}

nChord* CBriotabDoc::ApplyBourdon(char letter, int bourdon, uint16_t rhythmWord) {
  CInstrument* line = GetActiveInstrument();
  if (line == nullptr) return nullptr;
  SaveSnapshot();
  const size_t count = line->GetSelectedVoice().size();
  nChord* chord = line->EnterFretAtCursor(letter, bourdon, rhythmWord, false);
  if (chord == nullptr) return nullptr;
  RebarAfterEntry(*this, *chord, count);
  NotifyChanged(kHintRepaintSystem);
  return chord;
}

int CBriotabDoc::InsertAlfabetoChord(char letter, uint16_t rhythmWord, bool keepEvent) {
  CInstrument* line = GetActiveInstrument();
  if (line == nullptr) return 0;
  SaveSnapshot();
  const size_t count = line->GetSelectedVoice().size();
  nChord* chord = line->InsertAlfabetoChordAtCursor(letter, rhythmWord);
  if (chord == nullptr) return 0;
  if (!keepEvent) chord->metaEvents.RemoveKind(CMetaEvent::kAlfabeto);
  RebarAfterEntry(*this, *chord, count);
  NotifyChanged(kHintRepaintSystem);
  // The system index, at least 1 for "inserted".
  return std::max(GetActiveSection()->activeSystem, 1);
}

int CBriotabDoc::InsertForcedBarline(uint16_t code) {
  CInstrument* line = GetActiveInstrument();
  if (line == nullptr) return 0;
  // Only the active system changes, and the numbers of the bars after it.
  SaveActivePageSnapshot(true);
  nChord* chord = line->GetCursorChord();
  std::unique_ptr<nChord> made;
  if (chord == nullptr || !chord->IsBarLine()) {
    made = std::make_unique<nChord>();
    chord = made.get();
  }
  if (chord->IsBarLine() && (chord->status & 12) == 12) {
    for (const auto& m : chord->metaEvents) {
      if (m == nullptr) continue;
      if (m->kind == CMetaEvent::kGraphicOrnament) m->cx = code >> 4;
      if (m->kind == CMetaEvent::kCaption) m->cy = code >> 4;
      if (m->kind == CMetaEvent::kEnding) m->cy = code << 4;
    }
  } else {
    chord->status = static_cast<uint16_t>((chord->status & 12) | code);
  }
  // The bar line the caret is on keeps its place, the player's now; a new one cuts the bar it
  // is put in into two, each kept at what it holds, and every other bar line stays.
  nChordArray& voice = line->GetSelectedVoice();
  CClef* stave = line->GetCurrentStave();
  if (stave->cursorColumn < 0) stave->cursorColumn = 0;
  const size_t at = std::min(static_cast<size_t>(stave->cursorColumn), voice.size());
  size_t end = at + 1;
  if (made != nullptr) {
    voice.insert(at, std::move(made));
    // The bar after it ends where the bar it was put in ended.
    if (at + 1 < voice.size()) end = at + 2;
  } else {
    chord->PlaceKeptBar();
  }
  const int hint = KeepBarOfEditAndAfter(*this, at, end);
  stave->cursorColumn = static_cast<int32_t>(voice.size());
  NotifyChanged(hint);
  return 1;
}

int CBriotabDoc::CutSelection(const Rect& selection, const DrawnColumns& drawn) {
  const ChordRun run = GetSelectedChords(selection, drawn);
  if (run.voice == nullptr || run.count == 0) return 0;
  SaveSnapshot();
  run.voice->RemoveEvents(run.first, run.count, true);
  // The bar they were taken out of is short where they stood; the bar lines after it stay.
  KeepBarOfEditAndAfter(*this, run.first, run.first);
  NotifyChanged(kHintRepaintAll);
  return 1;
}

void CBriotabDoc::PasteChords(const nChordArray& clipboard) {
  CInstrument* line = GetActiveInstrument();
  if (line == nullptr) return;
  // Only the active system changes, and the numbers of the bars after it.
  SaveActivePageSnapshot(true);
  CClef* stave = line->GetCurrentStave();
  if (stave->cursorColumn < 0) stave->cursorColumn = 0;
  nChordArray& voice = line->GetSelectedVoice();
  const size_t at = std::min(static_cast<size_t>(stave->cursorColumn), voice.size());
  size_t pasted = 0;
  for (size_t i = 0; i < clipboard.size(); ++i) {
    const nChordArray::Handle& entry = clipboard.HandleAt(i);
    // The bar lines the cutting made, or kept for a bar where they were copied, cut nothing
    // here: the chords go into the bar at the caret. Those the player placed come along.
    if (entry != nullptr && entry->IsBarLine() && !entry->IsStaveBreak()) {
      nChord copy(*entry);
      if (copy.KeepsBar() && !copy.ReleaseKeptBar()) continue;
      if (copy.status == nChord::kPlainBarLine && copy.metaEvents.empty()) continue;
      voice.insert(at + pasted++, std::make_shared<nChord>(std::move(copy)));
      continue;
    }
    voice.insert(at + pasted++, nChordArray::CopyEntry(entry));
  }
  // A note held on in the clipboard sounds anew where the note before it on its course is
  // another.
  const CSystemArray& section = *GetActiveSection();
  const size_t active = static_cast<size_t>(std::max(section.activeSystem, 0));
  const nChordArray* before = nullptr;
  if (active > 0 && active - 1 < section.systems.size()) {
    const CStaveArray& previous = *section.systems.at(active - 1);
    const size_t index = section.ActiveInstrumentIndex();
    if (index < previous.lines.size()) before = &previous.Line(index)->Voice(line->selectedVoice != 0 ? 1 : 0);
  }
  voice.UntieAcrossStruckNotes(at, at + pasted, before);
  // The bar they go into holds them, long or not; the other bars stay as they are.
  const int hint = KeepBarOfEditAndAfter(*this, at, at + pasted);
  stave->cursorColumn = static_cast<int32_t>(line->GetSelectedVoice().size());
  NotifyChanged(hint);
}

void CBriotabDoc::ApplyFlagToSelection(const Rect& selection, const DrawnColumns& drawn, int value, int kind) {
  const ChordRun run = GetSelectedChords(selection, drawn);
  if (run.voice == nullptr || run.count == 0) return;
  SaveSnapshot();
  run.voice->SetRhythm(run.first, run.count, value, kind);
  // The bars the values changed in hold what they hold now; every other bar line stays.
  NotifyChanged(KeepBarOfEditAndAfter(*this, run.first, run.first + run.count));
}

void CBriotabDoc::DotSelection(const Rect& selection, const DrawnColumns& drawn) {
  const ChordRun run = GetSelectedChords(selection, drawn);
  if (run.voice == nullptr || run.count == 0) return;
  SaveSnapshot();
  run.voice->DotPairs(run.first, run.count, true);
  // A dot left without its second in the run takes its length from the chord after the run.
  size_t end = run.first + run.count;
  while (end < run.voice->size() && (run.voice->at(end) == nullptr || !run.voice->at(end)->IsChord())) ++end;
  NotifyChanged(KeepBarOfEditAndAfter(*this, run.first, std::min(end + 1, run.voice->size())));
}

void CBriotabDoc::ClearRests(const Rect& selection, const DrawnColumns& drawn) {
  const ChordRun run = GetSelectedChords(selection, drawn);
  if (run.voice == nullptr || run.count == 0) return;
  SaveSnapshot();
  run.voice->RemoveEmptyChords(run.first, run.count);
  GetActiveSection()->RecalculateSection(CSystemArray::VoiceAlignment::kAsTheyStand);
  NotifyChanged(kHintRepaintAll);
}

void CBriotabDoc::ScaleFlagValues(bool halve, const Rect& selection, const DrawnColumns& drawn) {
  if (!selection.IsEmpty()) {
    const ChordRun run = GetSelectedChords(selection, drawn);
    if (run.voice == nullptr || run.count == 0) return;
    SaveSnapshot();
    run.voice->ScaleRhythm(run.first, run.count, halve);
    KeepBarOfEditAndAfter(*this, run.first, run.first + run.count);
    NotifyChanged(kHintRepaintAll);
    return;
  }
  const std::string question = FormatText("%s all flag values for this section", halve ? "Divide " : "Double ");
  if (Prompts().Ask(question, Buttons::kOkCancel) != Answer::kOk) return;
  SaveSnapshot();
  GetActiveSection()->ChangeAllFlagValues(halve);
  NotifyChanged(kHintRepaintAll);
}

void CBriotabDoc::OnChordAttributeCommand(int id) {
  nChord* c = GetActiveChord();
  if (c == nullptr) return;
  if (id == cmd::kAddAChordEffect) {
    EditChordEffect();
    return;
  }
  if (id == cmd::kConfigureChordCharts) {
    // The chart configuration of the line's definition and then the chord effect: one
    // snapshot covers both, and none stays when neither changed anything.
    CInstrument* line = GetActiveInstrument();
    if (line == nullptr || line->definition == nullptr) return;
    std::unique_ptr<CSystemArray> before = CopySection(*GetActiveSection());
    bool changed = EntryFormsInForce().ConfigureChordChart(line->definition->tabInstrument);
    if (const std::optional<uint16_t> dy = EntryFormsInForce().ChordEffect(c->dy)) {
      c->dy = *dy;
      changed = true;
    }
    if (!changed) return;
    SettleRedoFront();
    undoStack.PushFront(std::move(before), actionName_, state_);
    NotifyChanged(kHintRepaintSystem);
    return;
  }
  if (id == cmd::kDrawDynamicChartAboveChord) {
    InsertMetaEvent(CMetaEvent::kDynamicChart);
    return;
  }
  if (id == cmd::kSplitChord || id == cmd::kSplitChordAndTieNotes) {
    SplitChordAtCursor();
    return;
  }
  SaveSnapshot();
  switch (id) {
    case cmd::kStrumUp: ToggleEffect(*c, nChord::EffectWord(nChord::kStrumEffect, 2, 1, 0, false)); break;
    case cmd::kStrumDown: ToggleEffect(*c, nChord::EffectWord(nChord::kStrumEffect, 3, 1, 0, false)); break;
    case cmd::kSlideChord: ToggleEffectClass(*c, nChord::EffectWord(nChord::kSlideEffect, 2, 1, 0, false)); break;
    case cmd::kChordBend: ToggleEffectClass(*c, nChord::EffectWord(nChord::kBendEffect, 0, 1, 1, false)); break;
    case cmd::kAddAnAccent: ToggleEffectClass(*c, nChord::EffectWord(nChord::kAccentEffect, 2, 0, 4, true)); break;
    case cmd::kBreathMark: ToggleEffectClass(*c, nChord::EffectWord(nChord::kBreathEffect, 2, 0, 1, true)); break;
    case cmd::kInsertSlashChord: ToggleMark(*c, 4); break;
    case cmd::kOffsetGlyphs: ToggleMark(*c, 6); break;
    case cmd::kHideTabFlag: ToggleMark(*c, 3); break;
    case cmd::kShowTabFlag: ToggleMark(*c, 2); break;
    case cmd::kToggleFlagGroups: ToggleMark(*c, 12); break;
    case cmd::kTieTabFlag: ToggleMark(*c, 5); break;
    case cmd::kToggleSmallerFontSize:
      c->status = static_cast<uint16_t>((c->status & ~0x70) | ((c->status & 0x70) == 0x60 ? 0 : 0x50));
      break;
    case cmd::kToggleBiggerFontSize:
      c->status = static_cast<uint16_t>((c->status & ~0x70) | ((c->status & 0x70) == 0x50 ? 0 : 0x60));
      break;
    case cmd::kOffsetLeft: ToggleMark(*c, 7); break;
    case cmd::kOffsetRight: ToggleMark(*c, 8); break;
    case cmd::kChordBracketLeft: ToggleMark(*c, 9); break;
    case cmd::kChordBracketRight: ToggleMark(*c, 10); break;
    case cmd::kBracketChord: ToggleMark(*c, 11); break;
    case cmd::kBreakBeamGroup: ToggleStyle(*c, 0x20); break;
    case cmd::kForceGroupTie: {
      // The chord's group as drawing works it out for the voice as it stands.
      const CSystemArray& section = *GetActiveSection();
      GetActiveInstrument()->GetSelectedVoice().UpdateBeamGroups(section.numerator, section.denominator);
      if (c->beamIndex == 0 && (c->rhythm & 7) >= 4) {
        ToggleStyle(*c, 0x30);
      } else {
        Prompts().Beep(BeepKind::kDefault);
      }
      break;
    }
    case cmd::kAddTremolo: c->dy = 0x204; break;
    case cmd::kAddTremolo2: c->dy = 0x208; break;
    case cmd::kToggleGhostChord: ToggleMark(*c, nChord::kGhostMark); break;
    case cmd::kMuteChord: ToggleMark(*c, nChord::kTimelessMark); break;
    case cmd::kToggleFlagBeamDirection: c->status ^= 0x80; break;
    case cmd::kHideChord: ToggleMark(*c, 1); break;
    case cmd::kToggleNoteBeamSlope: ToggleStyle(*c, 0x40); break;
    default: return;
  }
  NotifyChanged(kHintRepaintSystem);
}

int CBriotabDoc::EditChordEffect() {
  nChord* c = GetActiveChord();
  if (c == nullptr || !c->IsChord()) {
    Prompts().Beep(BeepKind::kExclamation);
    return 0;
  }
  const std::optional<uint16_t> dy = EntryFormsInForce().ChordEffect(c->dy);
  if (!dy) return 0;
  SaveSnapshot();
  c->dy = *dy;
  NotifyChanged(kHintRepaintSystem);
  return 1;
}

void CBriotabDoc::OnMarkerEvent(int id) {
  static constexpr uint8_t kKinds[] = {CMetaEvent::kFermata, 50, CMetaEvent::kDaCapo, CMetaEvent::kReprise,
                                       CMetaEvent::kSegno};
  if (id < cmd::kFermata || id > cmd::kInsertSegno) return;
  SaveSnapshot();
  nChord* c = GetActiveChord();
  if (c == nullptr) return;
  const uint8_t kind = kKinds[id - cmd::kFermata];
  if (c->metaEvents.Find(kind) != nullptr) {
    c->metaEvents.RemoveKind(kind);
  } else {
    c->metaEvents.push_back(std::make_unique<CMetaEvent>(kind, "", 0, 0, 0));
  }
  NotifyChanged(kHintRepaintAll);
}

int CBriotabDoc::InsertMetaEvent(uint8_t kind) {
  SaveSnapshot();
  nChord* c = GetActiveChord();
  if (c == nullptr) return 0;
  CInstrument* line = GetActiveInstrument();
  uint32_t value = 0;
  if (kind == CMetaEvent::kTempo) {
    const CSystemArray& section = *GetActiveSection();
    value = section.TempoEventValue(static_cast<uint32_t>(section.tempo));
  }
  const CMetaEvent* edited = c->metaEvents.EditMetaEvent(kind, value, line->GetCurrentStave()->IsTablature() ? 1 : 0);
  NotifyChanged(kHintRepaintSystem);
  return edited != nullptr ? 1 : 0;
}

int CBriotabDoc::InsertSpecialEventAtCursor(uint8_t subtype) {
  CInstrument* line = GetActiveInstrument();
  if (line == nullptr) return 0;
  CClef* stave = line->GetCurrentStave();
  if (stave->cursorColumn < 0) stave->cursorColumn = 0;
  nChordArray& voice = line->GetSelectedVoice();
  voice.insert(std::min(static_cast<size_t>(stave->cursorColumn), voice.size()),
               std::make_unique<nChord>(static_cast<uint16_t>((subtype << 4) | nChord::kSpecialEvent)));
  return stave->cursorColumn;
}

int CBriotabDoc::InsertSpecialEvent(uint8_t kind) {
  CInstrument* line = GetActiveInstrument();
  if (line == nullptr) return 0;
  SaveSnapshot();
  CSystemArray& section = *GetActiveSection();
  CStaveArray& system = *GetActiveSystem();
  nChord* c = line->GetCursorChord();
  CClef* stave = line->GetCurrentStave();
  // A clef on a bar line of a lower line goes on the first line's bar line.
  if (c != nullptr && c->IsBarLine() && kind == CMetaEvent::kClef && system.activeInstrument > 0) {
    nChord* found = system.Line(0)->firstVoice.FindBarAtTick(c->delta);
    if (found == nullptr || !found->IsBarLine()) {
      Prompts().Beep(BeepKind::kExclamation);
      return 0;
    }
    c = found;
  }
  if (kind == nChord::kStaticSpace) {
    if (nChord* before = line->GetChordBeforeCursor(); before != nullptr && before->IsBarLine()) {
      kind = 24;
      if (before->status == nChord::kBarLine) before->status = 17;
    }
  }
  if (kind == nChord::kStaticSpace || kind == 24) {
    const int32_t at = InsertSpecialEventAtCursor(kind);
    ReflowActiveSystem(CSystemArray::VoiceAlignment::kAlignedByTime);
    // The caret stays with the chord it was on, now one column on past the space, rather than
    // going past the system's last chord as after a reflow.
    CClef& cursor = *line->GetCurrentStave();
    cursor.cursorColumn = std::min(at + 1, static_cast<int32_t>(line->GetSelectedVoice().size()));
    NotifyChanged(kHintRepaintAll);
    return 1;
  }
  std::unique_ptr<nChord> made;
  nChord* e = nullptr;
  const bool placed = kind == 1 || kind == 5 || kind == 7 || kind == 9 || kind == 36;
  if (placed) {
    if (c == nullptr || c->IsChord()) {
      made = std::make_unique<nChord>(nChord::kSpecialEvent);
    } else if (kind == CMetaEvent::kBarPause && !c->IsMultiBarRest()) {
      made = std::make_unique<nChord>(nChord::kSpecialEvent);
    } else {
      e = c;
    }
  } else if (c != nullptr && c->IsSpecialEvent()) {
    e = c;
  } else {
    made = std::make_unique<nChord>(nChord::kChord);
  }
  if (made != nullptr) e = made.get();
  uint32_t value = 0;
  if (kind == CMetaEvent::kTimeSignature) {
    const CInstrumentDlg* definition = line->definition;
    const int32_t size = definition != nullptr ? definition->tabInstrument.signatureSize : 80;
    value = (static_cast<uint32_t>(size - 50) << 16) | 1u;
    if (definition != nullptr && definition->shortSignatures != 0) value += 4;
    if (e->IsBarLine()) value += 0x80;
  }
  const bool existingPause = kind == CMetaEvent::kBarPause && made == nullptr;
  if (e->metaEvents.EditMetaEvent(kind, existingPause ? 0 : value, stave->IsTablature() ? 1 : 0) == nullptr &&
      made != nullptr) {
    return 0;
  }
  if (made != nullptr) {
    const size_t at = static_cast<size_t>(std::max(stave->cursorColumn, 0));
    const size_t index = static_cast<size_t>(section.activeSystem);
    nChordArray& voice = line->GetSelectedVoice();
    // The columns go into the other lines only: the elements they put into this voice are
    // taken out again, wherever the column placed them.
    const auto columnsElsewhere = [&](bool rightSpace) {
      std::unordered_set<const nChord*> present;
      for (size_t i = 0; i < voice.size(); ++i) present.insert(voice.at(i));
      section.InsertSpecialEventColumn(index, at, rightSpace);
      for (size_t i = voice.size(); i-- > 0;) {
        if (!present.contains(voice.at(i))) voice.erase(i);
      }
    };
    if (kind == CMetaEvent::kBarPause) columnsElsewhere(true);
    if (stave->cursorColumn < 0) stave->cursorColumn = 0;
    voice.insert(std::min(at, voice.size()), std::move(made));
    if (kind == CMetaEvent::kBarPause) {
      columnsElsewhere(false);
      e->status = nChord::kBarLine;
    }
  } else if (kind == CMetaEvent::kBarPause) {
    e->status = static_cast<uint16_t>((e->status & ~3) | nChord::kBarLine);
  }
  if (e->IsSpecialEvent()) {
    e->status = static_cast<uint16_t>((kind << 4) | nChord::kSpecialEvent);
  } else {
    const uint16_t style = (e->status >> 4) & 0x0F;
    if (e->IsBarLine() && (kind == CMetaEvent::kGraphicOrnament || kind == CMetaEvent::kCaption)) {
      if (CMetaEvent* m = e->metaEvents.Find(kind)) (kind == CMetaEvent::kGraphicOrnament ? m->cx : m->cy) = style;
    }
    e->MarkForMetaEvent(kind);
  }
  if (kind == CMetaEvent::kClef) e->rhythm = static_cast<uint16_t>(stave->clefId & 0x3F0F);
  ReflowActiveSystem(CSystemArray::VoiceAlignment::kAlignedByTime);
  NotifyChanged(kHintRepaintAll);
  return 1;
}

int CBriotabDoc::SplitChordAtCursor() {
  CInstrument* line = GetActiveInstrument();
  if (line == nullptr) return 0;
  SaveSnapshot();
  if (line->SplitCursorChord(false) == 0) return 0;
  GetActiveSection()->RecalculateSection(CSystemArray::VoiceAlignment::kAsTheyStand);
  NotifyChanged(kHintRepaintAll);
  return 1;
}

int CBriotabDoc::ToggleBarNumberValue() {
  nChord* c = GetActiveChord();
  if (c == nullptr || !c->IsBarLine()) return 0;
  SaveSnapshot();
  c->SetSkipsNumber(!c->SkipsNumber());
  if (c->SkipsNumber() && c->status == nChord::kPlainBarLine) c->status = nChord::kFixedBarLine;
  CSystemArray& section = *GetActiveSection();
  section.NumberBars(static_cast<int>(section.ActiveInstrumentIndex()));
  NotifyChanged(kHintRepaintAll);
  return 1;
}

int CBriotabDoc::MoveNotesToAdjacentString(int direction, const Rect& selection, const DrawnColumns& drawn) {
  CInstrument* line = GetActiveInstrument();
  if (line == nullptr || !line->GetCurrentStave()->IsTablature() || line->definition == nullptr) return 0;
  const ChordRun run = GetSelectedChords(selection, drawn);
  if (run.count == 0) return 0;
  SaveSnapshot();
  if (run.voice->MoveNotesToAdjacentString(run.first, run.count, direction, line->definition->tabInstrument) == 0) {
    return 0;
  }
  NotifyChanged(kHintRepaintSystem);
  return 1;
}

int CBriotabDoc::TransposeSelection(bool intervals, const Rect& selection, const DrawnColumns& drawn) {
  CInstrument* line = GetActiveInstrument();
  if (line == nullptr || line->definition == nullptr) return 0;
  const ChordRun run = GetSelectedChords(selection, drawn);
  if (run.count == 0) return 0;
  const std::optional<TransposeChoice> choice = EntryFormsInForce().Transpose();
  if (!choice) return 0;
  SaveSnapshot();
  for (size_t i = run.first; i < run.first + run.count; ++i) {
    nChord* e = run.voice->at(i);
    if (e != nullptr && e->IsChord()) e->notes.Transpose(choice->halfSteps, line->definition->key, intervals);
  }
  if (choice->adjustFingerings) {
    run.voice->RespellAndRestring(run.first, run.count, line->definition->key, line->definition->tabInstrument);
  }
  NotifyChanged(kHintRepaintSystem);
  return 1;
}

int CBriotabDoc::TransformSelection(const Rect& selection, const DrawnColumns& drawn, nChordArray& clipboard) {
  CInstrument* line = GetActiveInstrument();
  if (line == nullptr || line->definition == nullptr) return 0;
  const ChordRun run = GetSelectedChords(selection, drawn);
  if (run.count == 0) return 0;
  clipboard.CopyRange(*run.voice, run.first, run.count);
  const std::optional<std::vector<ChordOperation>> stages = EntryFormsInForce().Transformations(static_cast<int>(run.count));
  if (!stages) return 0;
  nChordArray transformed(clipboard);
  if (!transformed.TransformChords(*stages, line->definition->key) || transformed.empty()) return 0;
  SaveSnapshot();
  run.voice->RemoveEvents(run.first, run.count, true);
  for (size_t i = 0; i < transformed.size(); ++i) {
    run.voice->insert(run.first + i, nChordArray::CopyEntry(transformed.HandleAt(i)));
  }
  GetActiveSection()->ReflowSystems(true, 0);
  GetActiveSection()->ReflowSystems(false, 0);
  NotifyChanged(kHintRepaintAll);
  return 1;
}

int CBriotabDoc::RecalculateIntervals() {
  CInstrument* line = GetActiveInstrument();
  if (line == nullptr || line->definition == nullptr) return 0;
  if (Prompts().Ask(kRecalculateQuestion, Buttons::kOkCancel) != Answer::kOk) return 0;
  SaveSnapshot();
  for (size_t v = 0; v < 2; ++v) line->Voice(v).RespellInKey(line->definition->key);
  NotifyChanged(kHintRepaintAll);
  return 1;
}

int CBriotabDoc::ToggleInstrumentOption() {
  CSystemArray& section = *GetActiveSection();
  CInstrumentDlg* definition = section.systems.empty() ? nullptr : section.ActiveDefinition();
  if (definition == nullptr) return 0;
  SaveSnapshot();
  definition->slantedBeams = definition->slantedBeams != 0 ? 0 : 1;
  NotifyChanged(kHintRepaintAll);
  return 1;
}

void CBriotabDoc::RemoveBeamFormatting() {
  SaveSnapshot();
  GetActiveSection()->ApplyCommandToAllLines(ClearCommand::kNoteBeamFormatting);
  NotifyChanged(kHintRepaintAll);
}

int CBriotabDoc::ApplyRhythmPattern() {
  CInstrument* line = GetActiveInstrument();
  if (line == nullptr) return 0;
  // A time signature or clef at the start does not count: the pattern takes their place.
  if (line->GetSelectedVoice().HoldsChords()) {
    Prompts().ShowMessage(kEmptyStaffOnly);
    return 0;
  }
  if (line->definition != nullptr) line->definition->voiceSelector = line->selectedVoice;
  RhythmPatternChoice initial;
  initial.pattern = line->rhythmPattern;
  initial.definition = line->definition;
  const CSystemArray& section = *GetActiveSection();
  int denominatorCode = 0;
  for (int32_t d = section.denominator; d > 1 && denominatorCode < 6; d >>= 1) ++denominatorCode;
  initial.pattern.denominatorCode = static_cast<uint16_t>(denominatorCode);
  // The dialog opens on the section's metre: a chord on each beat.
  if (section.numerator >= 1 && section.numerator <= kMostPatternChords) {
    initial.pattern.chordsPerBar = static_cast<uint16_t>(section.numerator);
    // The flag field holds the value's code less one: the beat's code is its denominator's.
    initial.pattern.flags = static_cast<uint16_t>((initial.pattern.flags & ~7u) | static_cast<uint16_t>(denominatorCode));
  }
  initial.otherVoiceToo = (initial.pattern.options & kOtherVoiceToo) != 0;
  const std::optional<RhythmPatternChoice> choice = EntryFormsInForce().RhythmPattern(initial);
  if (!choice) return 0;
  // The dialog's ranges: other counts would shift the chords per bar without bound.
  if (choice->pattern.bars < 1 || choice->pattern.bars > kMostPatternBars || choice->pattern.chordsPerBar < 1 ||
      choice->pattern.chordsPerBar > kMostPatternChords || choice->pattern.denominatorCode > 6) {
    Prompts().ShowMessage(kPatternRange, MessageKind::kWarning);
    return 0;
  }
  SaveSnapshot();
  line->rhythmPattern = choice->pattern;
  line->rhythmPattern.options = choice->otherVoiceToo ? (choice->pattern.options | kOtherVoiceToo)
                                                      : (choice->pattern.options & ~kOtherVoiceToo);
  line->GenerateRhythmPattern();
  // The row of the course the pattern was written on.
  const int32_t patternRow = line->GetCurrentStave()->cursorRow;
  // The other voice, where the stave shows both and it is empty, takes as many rests of the
  // pattern's value as the pattern wrote chords.
  const int32_t shown = line->GetCurrentStave()->enabledVoices;
  if (choice->otherVoiceToo && (shown == CClef::kBothVoices || shown == CClef::kBothVoicesMerged)) {
    const nChordArray& filled = line->GetSelectedVoice();
    int chords = 0;
    for (size_t i = 0; i < filled.size(); ++i) chords += filled.at(i) != nullptr && filled.at(i)->IsChord() ? 1 : 0;
    FillEmptyVoice(line->Voice(line->selectedVoice != 0 ? 0 : 1), chords, (choice->pattern.flags & 7) + 1,
                   GetActiveSection()->denominator);
  }
  GetActiveSection()->ApplyCommandToActiveInstrument(ClearCommand::kClearForcedBarlines);
  GetActiveSection()->RecalculateSection(CSystemArray::VoiceAlignment::kAsTheyStand);
  // The bars fill systems across the paper rather than all standing on the active one.
  ReflowSectionSystems(*GetActiveSection());
  // The caret stood after the pattern written on one system: it goes to the pattern's first
  // chord (past the meter that opens it), on the pattern's course, ready for letters.
  SetActiveSystem(0);
  if (CInstrument* first = GetActiveInstrument(); first != nullptr && first->GetCurrentStave() != nullptr) {
    const nChordArray& voice = first->GetSelectedVoice();
    size_t chord = 0;
    while (chord < voice.size() && (voice.at(chord) == nullptr || !voice.at(chord)->IsChord())) ++chord;
    first->GetCurrentStave()->cursorColumn = chord < voice.size() ? static_cast<int32_t>(chord) : 0;
    first->GetCurrentStave()->cursorRow = patternRow;
  }
  NotifyChanged(kHintRepaintAll);
  return 1;
}

int CBriotabDoc::DeleteChordAtCursor() {
  CInstrument* line = GetActiveInstrument();
  if (line == nullptr) return 0;
  nChord* c = line->GetCursorChord();
  if (c == nullptr) return 0;
  // A time signature deleted recalculates the whole section; any other chord changes only
  // the active system, and the numbers of the bars after it.
  const bool signature = c->metaEvents.Find(CMetaEvent::kTimeSignature) != nullptr;
  if (signature) {
    SaveSnapshot();
  } else {
    SaveActivePageSnapshot(true);
  }
  nChordArray& voice = line->GetSelectedVoice();
  const size_t at = static_cast<size_t>(line->GetCurrentStave()->cursorColumn);
  voice.erase(at);
  if (signature) {
    GetActiveSection()->RecalculateSection(CSystemArray::VoiceAlignment::kAsTheyStand);
    RebarActive(*this, CSystemArray::LastBarRule::kAsNextSystemKeepsIt);
    NotifyChanged(kHintRepaintSystem);
  } else {
    // The bar it was taken out of is short where it stood; the bar lines after it stay.
    NotifyChanged(KeepBarOfEditAndAfter(*this, at, at));
  }
  return 1;
}

}  // namespace vornel
