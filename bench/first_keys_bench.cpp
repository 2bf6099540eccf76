// The first keys typed after a document is opened in the editor's window, against the keys
// typed later: the editor started as a user starts it (the main frame, its bars and panes),
// a document opened from the command line, and, once the page is shown, a click on the score
// where the caret stands (as a user clicks where the letters are to go) and keys pressed
// through the window system (wxUIActionSimulator), each timed from its press until every
// event it caused is handled and the window is idle again. The keys are 'a' and 'b' by turns,
// each a note on a staff and a letter on a tablature line: every key changes the page. The
// first of them also marks the document changed, which the frame's title, tab and tool bar
// show.
//
// "key<i>_ms": the first ten keys from the press (the way through the X server, about 20 ms
// under Xvfb, included); "paints<i>": the paints delivered meanwhile, every window counted.
// "first3_ms" is the slowest of the first three keys, "later_ms" the median of keys 11-20 and
// "ratio" their quotient; the "handled_" figures count from the key's arrival in the editor
// until the window is idle again, the "paint_" figures until the score's first repaint has
// ended (the "paint_cpu_" ones the processor time of the window's thread meanwhile, from the
// press);
// "canvas_paints_max" is the most repaints of the score one key caused.
// Goals: the key to the end of its repaint under 4 ms ("paint_later_ms"), the first keys as
// fast as the later ones (ratios at most 1.1), one repaint a key. Needs a display: run it
// under xvfb-run.
//
//   SmallDocument:     a new document of one section (eight empty systems).
//   LargeDocument:     50 sections of 8 systems of two instruments, 40,000 chords.
//   LongSection:       one section of 400 systems of two instruments, 40,000 chords.
//   LongTablature:     one section of lute tablature as a TAB import gives it, 47,000 chords.
//   ImportedTablature: a lute piece of the shared corpus through the TAB import, its caret on
//                      the first chord of the file's first piece.

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/init.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <time.h>
#include <vector>

#include "WindowSystem.h"
#include "../tests/view/LongTabSection.h"
#include "LargeDocument.h"
#include "document/DocumentFiles.h"
#include "import/Importer.h"
#include "midi/play/MidiOut.h"
#include "shell/ui/CChildFrame.h"
#include "shell/ui/ConfigProfile.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ShellApplication.h"
#include "model/instrument/CClef.h"
#include "view/core/CBriotabView.h"
#include "view/ui/ScoreCanvas.h"

namespace {

using namespace vornel;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The processor time of the window's thread, in milliseconds: on a busy machine the steadier
// measure of what a key costs the editor before its repaint.
double ProcessorMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Counts what the window system delivers: paints, and the keys that arrived. The score's own
// paints are timed: one ends when the next event of any kind is handed over.
class EventCounter : public wxEventFilter {
 public:
  explicit EventCounter(wxWindow* canvas) : canvas_(canvas) { wxEvtHandler::AddFilter(this); }
  ~EventCounter() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& event) override {
    const Clock::time_point now = Clock::now();
    if (painting_) {
      painting_ = false;
      if (firstPaintEnd == Clock::time_point()) {
        firstPaintEnd = now;
        firstPaintCpu = ProcessorMs();
      }
      lastPaintEnd = now;
    }
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_PAINT) ++paints;
    if (type == wxEVT_PAINT && event.GetEventObject() == canvas_) {
      ++canvasPaints;
      painting_ = true;
    }
    if (type == wxEVT_CHAR_HOOK && arrived == Clock::time_point()) arrived = now;
    if (type == wxEVT_KEY_DOWN) ++keysDown;
    return Event_Skip;
  }
  // Ready for the next key.
  void Reset() {
    arrived = firstPaintEnd = lastPaintEnd = {};
    canvasPaints = 0;
  }
  int paints = 0;
  int keysDown = 0;
  int canvasPaints = 0;              // of the key being timed
  Clock::time_point arrived;         // when the window system handed over the key being timed
  Clock::time_point firstPaintEnd;   // when the score's first paint after it ended
  Clock::time_point lastPaintEnd;
  double firstPaintCpu = 0;          // the window thread's processor time then, in milliseconds

 private:
  wxWindow* canvas_;
  bool painting_ = false;
};

// Handles everything queued; true when something was.
bool HandlePending() {
  bool any = false;
  while (wxTheApp->Pending()) {
    wxTheApp->Dispatch();
    any = true;
  }
  any = wxTheApp->ProcessIdle() || any;
  wxTheApp->ProcessPendingEvents();
  return any;
}

// Lets the window system deliver and the editor handle until nothing more comes for `quiet`;
// when the last event was done with.
Clock::time_point Settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(30)) {
  auto last = Clock::now();
  while (Clock::now() - last < quiet) {
    wxTheApp->Yield(true);
    if (HandlePending()) {
      last = Clock::now();
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  return last;
}

// The editor in a home of its own, with `path` opened as from the command line.
class Editor {
 public:
  explicit Editor(const std::string& home, const std::string& path)
      : profile_(home + "vornel.ini"), shell_(profile_) {
    CommandLine line;
    line.showSplash = false;
    line.paths = {path};
    frame_ = shell_.Start(line);
    Settle();
    shell_.OpenPendingDocuments();
  }
  ~Editor() {
    if (frame_ != nullptr) frame_->Close(true);
    Settle();
  }
  CMainFrame& Frame() { return *frame_; }

 private:
  ConfigProfile profile_;
  ShellApplication shell_;
  CMainFrame* frame_ = nullptr;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

void FirstKeys(benchmark::State& state, const std::function<std::unique_ptr<CVornelTabDoc>()>& make) {
  if (!bench::StartWindowSystem()) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  const fs::path home = fs::temp_directory_path() / ("first-keys-" + std::to_string(::getpid()));
  fs::create_directories(home / "Documents" / "VornelFiles");
  ::setenv("HOME", home.c_str(), 1);
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("XDG_STATE_HOME");
  // No echo through whatever sound the machine has: typing is measured, not the synthesizer.
  CurrentMidiOutputSettings().audioDrivers = {"no-such-driver"};
  const std::string path = (home / "Piece.btz").string();
  {
    const std::unique_ptr<CVornelTabDoc> doc = make();
    SaveDocumentFile(*doc, path);
  }
  constexpr int kKeys = 20;
  std::vector<double> keyMs(kKeys, 0);
  std::vector<double> handledMs(kKeys, 0);
  std::vector<double> paintMs(kKeys, 0);
  std::vector<double> paintCpuMs(kKeys, 0);
  std::vector<int> keyPaints(kKeys, 0);
  std::vector<int> canvasPaints(kKeys, 0);
  bool clicked = false;
  for (auto _ : state) {
    Editor editor(home.string() + "/", path);
    wxWindow* canvas = editor.Frame().ActiveChild()->Canvas();
    wxUIActionSimulator input;
    editor.Frame().Raise();
    input.MouseMove(canvas->GetScreenRect().GetPosition() + wxPoint(60, 60));
    canvas->SetFocus();
    // A key the editor takes no note of (Shift alone) sets up the simulator's own way to the
    // X server; once the document is shown the timed keys follow, as a user types as soon as
    // the page is there.
    input.KeyDown(WXK_SHIFT);
    input.KeyUp(WXK_SHIFT);
    Settle();
    // The click on the staff where the caret stands, once the page has placed it.
    auto& score = dynamic_cast<view::ScoreCanvas&>(*canvas);
    if (const CClef* stave = score.View().ActiveStave(); stave != nullptr) {
      for (int i = 0; i < 100 && score.View().Layout().FrameOf(*stave).lineSpacing == 0; ++i) {
        canvas->Refresh();
        Settle();
      }
      const StaveFrame& frame = score.View().Layout().FrameOf(*stave);
      if (const std::optional<Point> caret = score.View().CursorPoint(); caret && frame.lineSpacing > 0) {
        const Point at = score.View().LogicalToClient(Point{caret->x, frame.area.top + 2 * frame.lineSpacing});
        input.MouseMove(canvas->ClientToScreen(wxPoint(at.x, at.y)));
        input.MouseClick();
        clicked = true;
      }
    }
    Settle();
    EventCounter counter(canvas);
    for (int k = 0; k < kKeys; ++k) {
      const int paintsBefore = counter.paints;
      const int keysBefore = counter.keysDown;
      const auto pressed = Clock::now();
      const double pressedCpu = ProcessorMs();
      counter.Reset();
      input.Char(k % 2 == 0 ? 'a' : 'b');
      // Until the key has come and everything it caused is handled.
      while (counter.keysDown == keysBefore && Clock::now() - pressed < std::chrono::seconds(5)) {
        wxTheApp->Yield(true);
        HandlePending();
      }
      const Clock::time_point done = Settle();
      const Clock::time_point arrived = counter.arrived != Clock::time_point() ? counter.arrived : pressed;
      keyMs[size_t(k)] = std::chrono::duration<double, std::milli>(done - pressed).count();
      handledMs[size_t(k)] = std::chrono::duration<double, std::milli>(done - arrived).count();
      keyPaints[size_t(k)] = counter.paints - paintsBefore;
      canvasPaints[size_t(k)] = counter.canvasPaints;
      if (counter.firstPaintEnd != Clock::time_point()) {
        paintMs[size_t(k)] = std::chrono::duration<double, std::milli>(counter.firstPaintEnd - arrived).count();
        paintCpuMs[size_t(k)] = counter.firstPaintCpu - pressedCpu;
      }
    }
    editor.Frame().ActiveChild()->Document().SetModifiedFlag(false);
  }
  for (int k = 0; k < 10; ++k) {
    state.counters["key" + std::to_string(k + 1) + "_ms"] = keyMs[size_t(k)];
    state.counters["paints" + std::to_string(k + 1)] = keyPaints[size_t(k)];
  }
  const auto report = [&state](const std::string& name, const std::vector<double>& ms) {
    const double first = *std::max_element(ms.begin(), ms.begin() + 3);
    const double later = Median(std::vector<double>(ms.begin() + 10, ms.end()));
    state.counters[name + "first3_ms"] = first;
    state.counters[name + "later_ms"] = later;
    state.counters[name + "ratio"] = later > 0 ? first / later : 0;
  };
  report("", keyMs);
  report("handled_", handledMs);
  report("paint_", paintMs);
  report("paint_cpu_", paintCpuMs);
  state.counters["canvas_paints_max"] = *std::max_element(canvasPaints.begin(), canvasPaints.end());
  // A case whose keys change nothing measures nothing: the least repaints a key caused, and
  // whether the click found the caret.
  state.counters["canvas_paints_min"] = *std::min_element(canvasPaints.begin(), canvasPaints.end());
  state.counters["clicked"] = clicked ? 1 : 0;
  fs::remove_all(home);
}

void SmallDocument(benchmark::State& state) {
  FirstKeys(state, [] {
    auto doc = std::make_unique<CVornelTabDoc>();
    doc->OnNewDocument();
    return doc;
  });
}
BENCHMARK(SmallDocument)->Iterations(1)->Unit(benchmark::kMillisecond);

void LargeDocument(benchmark::State& state) { FirstKeys(state, [] { return bench::LargeDocument(); }); }
BENCHMARK(LargeDocument)->Iterations(1)->Unit(benchmark::kMillisecond);

// One long section: 400 systems of two instruments, 40,000 chords.
void LongSection(benchmark::State& state) { FirstKeys(state, [] { return bench::OneSectionDocument(40000); }); }
BENCHMARK(LongSection)->Iterations(1)->Unit(benchmark::kMillisecond);

// One long section of lute tablature as a TAB import gives it: 47,000 chords.
void LongTablature(benchmark::State& state) { FirstKeys(state, [] { return testing::LongSectionDocument(47000); }); }
BENCHMARK(LongTablature)->Iterations(1)->Unit(benchmark::kMillisecond);

// A lute piece as the TAB import brings it in, from the shared corpus.
void ImportedTablature(benchmark::State& state) {
  const std::string source = std::string(VORNEL_CORPUS_DIR) + "/tab/demo.tab";
  if (!fs::exists(source)) {
    state.SkipWithError("no corpus");
    return;
  }
  FirstKeys(state, [&source] {
    auto doc = std::make_unique<CVornelTabDoc>();
    doc->OnNewDocument();
    FindImporter(source)->Import(source, *doc);
    // The import leaves its last piece active; the file's first piece starts with a chord.
    doc->SetActiveSection(0);
    return doc;
  });
}
BENCHMARK(ImportedTablature)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
