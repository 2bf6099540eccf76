#include "shell/ui/SilentClipboardOwner.h"

#include <poll.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

// Last: the window system's names are macros.
#include <X11/Xlib.h>

namespace vornel::testing {

class SilentClipboardOwner::Owner {
 public:
  Owner() {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display_, XInternAtom(display_, "CLIPBOARD", False), window_, CurrentTime);
    XSync(display_, False);
    // A beat from inside a wait that lets only some events through (the toolkit's wait for the
    // clipboard) is no beat: the editor is not taking input there.
    heartbeat_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
      if (loop == nullptr || !loop->IsYielding()) ++beats_;
    });
    heartbeat_.Start(50);
    // From here on only the thread uses the connection.
    thread_ = std::thread([this] { Serve(); });
  }
  ~Owner() {
    heartbeat_.Stop();
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (display_ != nullptr) {
      XDestroyWindow(display_, window_);
      XCloseDisplay(display_);
    }
  }

  bool Holds() const { return display_ != nullptr; }
  int Requests() const { return requests_; }
  bool Waited() const { return waited_; }

 private:
  using Clock = std::chrono::steady_clock;
  // How long the heartbeat may stand still with a request unanswered before the editor counts
  // as stuck on it: far above any pause of a working event loop.
  static constexpr std::chrono::seconds kStuck{3};

  void Serve() {
    std::vector<XSelectionRequestEvent> pending;
    int lastBeats = beats_;
    Clock::time_point beatSeen = Clock::now();
    while (!stop_) {
      pollfd wait{ConnectionNumber(display_), POLLIN, 0};
      poll(&wait, 1, 100);
      while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != SelectionRequest) continue;
        ++requests_;
        pending.push_back(event.xselectionrequest);
      }
      if (beats_ != lastBeats) {
        lastBeats = beats_;
        beatSeen = Clock::now();
      }
      if (pending.empty() || Clock::now() - beatSeen < kStuck) continue;
      waited_ = true;
      for (const XSelectionRequestEvent& request : pending) Refuse(request);
      pending.clear();
      XFlush(display_);
    }
  }

  void Refuse(const XSelectionRequestEvent& request) {
    XEvent answer{};
    answer.xselection.type = SelectionNotify;
    answer.xselection.requestor = request.requestor;
    answer.xselection.selection = request.selection;
    answer.xselection.target = request.target;
    answer.xselection.property = None;
    answer.xselection.time = request.time;
    XSendEvent(display_, request.requestor, False, NoEventMask, &answer);
  }

  Display* display_ = nullptr;
  Window window_ = 0;
  wxTimer heartbeat_;
  std::thread thread_;
  std::atomic<int> beats_{0};
  std::atomic<int> requests_{0};
  std::atomic<bool> waited_{false};
  std::atomic<bool> stop_{false};
};

SilentClipboardOwner::SilentClipboardOwner() : owner_(std::make_unique<Owner>()) {}
SilentClipboardOwner::~SilentClipboardOwner() = default;
bool SilentClipboardOwner::Holds() const { return owner_->Holds(); }
int SilentClipboardOwner::Requests() const { return owner_->Requests(); }
bool SilentClipboardOwner::EditorWaited() const { return owner_->Waited(); }

}  // namespace vornel::testing
