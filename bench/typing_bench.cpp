// Typing on a dense page (two instruments of staff notation in two voices, eight systems) as
// the window hands a key over: key down, the character, key up, then the paint of the strip
// the view invalidated, on a Cairo context of the window's size clipped to that strip. With the echo on, each note
// sounds through the output the MIDI settings name (the built-in synthesizer by default): run
// where there is no sound device to see what typing costs without one (the counter "sound" is
// 0 then). The echo's timer runs out before each key, as when notes are typed a second apart;
// the note is undone between keys, so every key types into the same page.
// Goals: a keystroke and its repaint under 4 ms, echo on or off; the strip's repaint alone
// ("StripRepaint") under 2 ms. A repaint keeps the measurements of the systems it did not
// change; "StripRepaintOfANewNote" is the repaint that measures the typed system anew.
// "TwentyNotes" is the processor time (every thread) of typing 20 notes that way.
// "KeystrokeInALongSection" types into the middle of one section of a TAB import of 1,000 and
// of 47,000 chords, one key after the other with the undo stack full: goal under 8 ms a key
// with its repaint, and the long section within 1.2 times the short one.
// "KeystrokePastASystemEnd" types on past the end of a system at the top, the middle and the
// end of such a section, the automatic advance on, each key followed by what the window runs
// after it: the paint, then the layout timer's ticks until the pages are fitted again: goal
// under 4 ms of processor time a key, the long section within 1.2 times the short one.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>

#include "DensePage.h"
#include "../tests/view/LongTabSection.h"
#include "StripWindow.h"
#include "midi/play/EchoOutput.h"
#include "midi/play/MidiOutputs.h"
#include "model/instrument/CClef.h"
#include "model/score/StaveRenderer.h"
#include "platform/commands/CommandCatalogue.h"
#include "platform/draw/CairoDevice.h"
#include "view/commands/CommandTable.h"
#include "view/core/CBriotabView.h"
#include "view/core/ViewIds.h"
#include "view/entry/KeyInput.h"
#include "view/entry/NoteEntry.h"
#include "view/render/DrawingStaveRenderer.h"
#include "view/render/pages/SystemReachCache.h"

namespace {

using namespace vornel;

struct TypingRig {
  explicit TypingRig(bool echo, std::unique_ptr<CBriotabDoc> document = bench::DensePage())
      : doc(std::move(document)), view(*doc, window, Services(echo)) {
    view.OnInitialUpdate();
    view.OnSetFocus();
    view.State().echoOnUpdate = echo;
    Paint(nullptr);
  }
  static view::ViewServices Services(bool echo) {
    view::ViewServices services;
    if (echo) services.echo = std::make_shared<EchoOutput>([] { return CreateMidiOut(CurrentMidiOutputSettings()); });
    return services;
  }
  ~TypingRig() { cairo_surface_destroy(surface); }
  // As a window paints: its surface is there already, and the context handed over is clipped
  // to what was invalidated (nothing when the whole window is).
  void Paint(const Rect* clip) {
    cairo_t* cr = cairo_create(surface);
    if (clip != nullptr) {
      cairo_rectangle(cr, clip->left, clip->top, clip->Width(), clip->Height());
      cairo_clip(cr);
    }
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_paint(cr);
    bench::PaintView(view, window, cr);
    cairo_destroy(cr);
  }
  bool Ready() {
    CClef* stave = view.ActiveStave();
    if (stave == nullptr) return false;
    stave->cursorColumn = 3;
    return true;
  }
  // One key as the window hands it over, and the paint of what it invalidated.
  void Type(char32_t letter) {
    Key(letter);
    Paint(&window.last);
  }
  void Key(char32_t letter) {
    const view::KeyEvent key = view::KeyTyping(letter);
    view.Entry().PressKey(key, letter);
    view.Entry().OnKeyUp(key);
  }
  // The layout timer the paint started, run tick by tick as the window runs it until it stops:
  // the pages after an edit fitted again.
  void RunLayoutTimer() {
    while (window.timers.count(view::kLayoutTimer) != 0) view.OnTimer(view::kLayoutTimer);
  }
  // A key, its paint and the layout timer after it. Never inlined, so that an instruction
  // count can be taken of it alone (valgrind --tool=callgrind --toggle-collect=*TypeAndLayOut*).
  [[gnu::noinline]] void TypeAndLayOut(char32_t letter) {
    Type(letter);
    RunLayoutTimer();
  }
  // What happens between two keys a second apart: the echo's timer runs out; and the note
  // goes again, so that the next key types into the same page.
  void Between() {
    if (window.timers.count(view::kEchoTimer) != 0) view.OnTimer(view::kEchoTimer);
    doc->OnEditUndo();
    Ready();
  }

  std::unique_ptr<CBriotabDoc> doc;
  bench::StripWindow window;
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, window.ClientSize().cx, window.ClientSize().cy);
  DrawingStaveRenderer renderer;
  ScopedStaveRenderer installed{renderer};
  view::CBriotabView view;
};

constexpr char32_t kLetters[] = {U'a', U'c', U'd', U'b'};

void KeystrokeAndRepaint(benchmark::State& state) {
  TypingRig rig(state.range(0) != 0);
  if (!rig.Ready()) {
    state.SkipWithError("no stave to type into");
    return;
  }
  size_t typed = 0;
  for (auto _ : state) {
    rig.Type(kLetters[typed++ % 4]);
    state.PauseTiming();
    rig.Between();
    state.ResumeTiming();
  }
}
BENCHMARK(KeystrokeAndRepaint)->ArgName("echo")->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The repaint alone of the strip a typed note invalidated.
void StripRepaint(benchmark::State& state) {
  TypingRig rig(false);
  if (!rig.Ready()) {
    state.SkipWithError("no stave to type into");
    return;
  }
  size_t typed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    rig.Key(kLetters[typed++ % 4]);
    state.ResumeTiming();
    rig.Paint(&rig.window.last);
    state.PauseTiming();
    rig.Between();
    state.ResumeTiming();
  }
}
BENCHMARK(StripRepaint)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The strip's repaint as in typing without the undo between keys: the page was drawn whole
// before the key with nothing measured yet (so its systems are laid out and their
// measurements kept, and no refit is due), and the paint after the key measures the typed
// system again.
void StripRepaintOfANewNote(benchmark::State& state) {
  TypingRig rig(false);
  if (!rig.Ready()) {
    state.SkipWithError("no stave to type into");
    return;
  }
  size_t typed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ForgetMeasuredReaches();
    rig.Paint(nullptr);
    rig.Key(kLetters[typed++ % 4]);
    state.ResumeTiming();
    rig.Paint(&rig.window.last);
    state.PauseTiming();
    rig.Between();
    state.ResumeTiming();
  }
}
BENCHMARK(StripRepaintOfANewNote)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void TwentyNotes(benchmark::State& state) {
  TypingRig rig(state.range(0) != 0);
  if (!rig.Ready()) {
    state.SkipWithError("no stave to type into");
    return;
  }
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i) {
      rig.Type(kLetters[i % 4]);
      rig.Between();
    }
  }
}
BENCHMARK(TwentyNotes)->ArgName("echo")->Arg(0)->Arg(1)->Iterations(3)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The rig on the middle system of one long section of `state.range(0)` chords, the cursor
// staying where a key leaves it; null, the benchmark skipped, when there is nothing to type in.
std::unique_ptr<TypingRig> LongSectionRig(benchmark::State& state) {
  std::unique_ptr<CVornelTabDoc> doc = testing::LongSectionDocument(static_cast<size_t>(state.range(0)));
  if (doc == nullptr) {
    state.SkipWithError("the import gave no section");
    return nullptr;
  }
  const int middle = static_cast<int>(doc->sections.at(0)->systems.size() / 2);
  auto rig = std::make_unique<TypingRig>(false, std::move(doc));
  rig->view.GoToSystem(middle);
  rig->Paint(nullptr);
  if (!rig->Ready()) {
    state.SkipWithError("no stave to type into");
    return nullptr;
  }
  rig->view.State().autoAdvance = false;
  return rig;
}

// Typing one key after the other into the middle system of a long section: each key changes
// the fret of the cursor's chord, the cursor stays, and the undo stack is full (its oldest
// entry goes with every key).
void KeystrokeInALongSection(benchmark::State& state) {
  const std::unique_ptr<TypingRig> held = LongSectionRig(state);
  if (held == nullptr) return;
  TypingRig& rig = *held;
  size_t typed = 0;
  const auto key = [&] {
    rig.Type(kLetters[typed++ % 4]);
    rig.Ready();
  };
  for (int32_t i = 0; i <= rig.doc->undoStack.limit; ++i) key();
  for (auto _ : state) key();
  state.counters["systems"] = static_cast<double>(rig.doc->sections.at(0)->systems.size());
}
BENCHMARK(KeystrokeInALongSection)->ArgName("chords")->Arg(1000)->Arg(47000)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// Typing on past the end of a system of one long section of `state.range(0)` chords, as a
// player goes on from where the music of a system stops: End, then one letter after the other
// with the automatic advance on, and on to the next system, so that as the system fills its
// last bar goes down into a system of its own and the caret with it, the systems after it
// keeping their bars. `state.range(1)` is where: 0 the first system, 1 the middle one, 2 the
// last. Each key with the paint of what it invalidated and the layout timer's ticks after it,
// the undo stack full. Goal: a key of the long section within 1.2 times one of the short at
// each place: nothing a key does walks the systems after the caret.
void KeystrokePastASystemEnd(benchmark::State& state) {
  std::unique_ptr<CVornelTabDoc> doc = testing::LongSectionDocument(static_cast<size_t>(state.range(0)));
  if (doc == nullptr) {
    state.SkipWithError("the import gave no section");
    return;
  }
  const int systems = static_cast<int>(doc->sections.at(0)->systems.size());
  const int system = state.range(1) == 0 ? 0 : state.range(1) == 1 ? systems / 2 : systems - 1;
  TypingRig rig(false, std::move(doc));
  rig.view.GoToSystem(system);
  rig.Paint(nullptr);
  if (rig.view.ActiveStave() == nullptr) {
    state.SkipWithError("no stave to type into");
    return;
  }
  rig.view.State().autoAdvance = true;
  rig.view.State().autoAdvanceToNextSystem = true;
  view::KeyEvent end;
  end.key = view::keys::kEnd;
  rig.view.Entry().PressKey(end, 0);
  rig.view.Entry().OnKeyUp(end);
  rig.Paint(nullptr);
  rig.RunLayoutTimer();
  size_t typed = 0;
  for (int32_t i = 0; i <= rig.doc->undoStack.limit; ++i) rig.TypeAndLayOut(kLetters[typed++ % 4]);
  for (auto _ : state) rig.TypeAndLayOut(kLetters[typed++ % 4]);
  const CSystemArray& section = *rig.doc->sections.at(0);
  state.counters["systems"] = static_cast<double>(section.systems.size());
  state.counters["systems_after_caret"] = static_cast<double>(section.systems.size() - 1 - static_cast<size_t>(section.activeSystem));
}
BENCHMARK(KeystrokePastASystemEnd)
    ->ArgNames({"chords", "place"})
    ->ArgsProduct({{1000, 47000}, {0, 1, 2}})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// The other keys in the middle of a long section, each with the paint of what it invalidated:
// the cursor moved right and back ("keys" 0), or a chord inserted and deleted again (Insert,
// Ctrl+Delete: "keys" 1, the undo stack full), or a plain bar line typed and deleted again
// ("keys" 2). Goal: the long section within 1.2 times the short one.
void EditingKeysInALongSection(benchmark::State& state) {
  const std::unique_ptr<TypingRig> held = LongSectionRig(state);
  if (held == nullptr) return;
  TypingRig& rig = *held;
  const auto press = [&](int code, bool ctrl) {
    view::KeyEvent key;
    key.key = code;
    key.ctrl = ctrl;
    rig.view.Entry().PressKey(key, 0);
    rig.view.Entry().OnKeyUp(key);
    rig.Paint(&rig.window.last);
  };
  const int64_t keys = state.range(1);
  const bool editing = keys != 0;
  const auto pair = [&] {
    if (keys == 2) {
      rig.view.Commands().Execute(view::CommandEvent{cmd::kForcedBarline, std::nullopt, {}});
      rig.Paint(&rig.window.last);
      rig.Ready();
    } else {
      press(editing ? view::keys::kInsert : view::keys::kRight, false);
    }
    press(editing ? view::keys::kDelete : view::keys::kLeft, editing);
    rig.Ready();
  };
  for (int32_t i = 0; editing && i <= rig.doc->undoStack.limit; ++i) pair();
  for (auto _ : state) pair();
  state.counters["systems"] = static_cast<double>(rig.doc->sections.at(0)->systems.size());
}
BENCHMARK(EditingKeysInALongSection)
    ->ArgNames({"chords", "keys"})
    ->ArgsProduct({{1000, 47000}, {0, 1, 2}})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
