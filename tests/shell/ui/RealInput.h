#pragma once
// Real input for the window tests of the running editor: the pointer moved to a point of a
// window on the screen and clicked, keys typed, through the window system's own event queue
// (wxUIActionSimulator), with the events they cause handled before the next step.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>

namespace vornel::testing {

// Lets the window system deliver what is queued (the simulator's events arrive through the X
// server) and handles it.
inline void Pump(int rounds = 6) {
  for (int i = 0; i < rounds; ++i) {
    while (wxTheApp->Pending()) wxTheApp->Dispatch();
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
  }
}

// Lets the window system and the program's timers run until `done` holds, for at most
// `seconds`; whether it held. What a test checks after input that is handled later (a
// timer's, a thread's) is waited for, never guessed with a fixed pause.
inline bool PumpUntil(const std::function<bool()>& done, double seconds = 10.0) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Pump(1);
    wxMilliSleep(5);
  }
  return true;
}

// The window painted, so that what the pointer meets is what it shows.
inline void Expose(wxWindow& window) {
  if (wxWindow* top = wxGetTopLevelParent(&window)) top->Update();
  window.Update();
  Pump();
}

inline void MoveTo(wxWindow& window, wxPoint client) {
  Expose(window);
  wxUIActionSimulator input;
  input.MouseMove(window.ClientToScreen(client));
  Pump();
}

inline void ClickAt(wxWindow& window, wxPoint client, int button = wxMOUSE_BTN_LEFT) {
  MoveTo(window, client);
  wxUIActionSimulator input;
  input.MouseClick(button);
  Pump();
}

inline void DoubleClickAt(wxWindow& window, wxPoint client) {
  MoveTo(window, client);
  wxUIActionSimulator input;
  input.MouseDblClick();
  Pump();
}

// Presses at `from`, moves in steps to `to` and lets go there.
inline void DragFromTo(wxWindow& window, wxPoint from, wxPoint to) {
  MoveTo(window, from);
  wxUIActionSimulator input;
  input.MouseDown();
  Pump();
  constexpr int kSteps = 4;
  for (int i = 1; i <= kSteps; ++i) {
    const wxPoint at = from + (to - from) * i / kSteps;
    input.MouseMove(window.ClientToScreen(at));
    Pump();
  }
  input.MouseUp();
  Pump();
}

inline void ClickCentre(wxWindow& window) {
  const wxSize size = window.GetClientSize();
  ClickAt(window, wxPoint(size.x / 2, size.y / 2));
}

// The window painted again, waited for: a loaded machine may put a paint off past the first
// requests, and what a drawing sets (a page's layout, the fonts' zoom) must be there before a
// test compares. Whether the paint came.
inline bool Repainted(wxWindow& window) {
  class PaintWatch : public wxEventFilter {
   public:
    explicit PaintWatch(wxWindow& watched) : watched_(watched) { wxEvtHandler::AddFilter(this); }
    ~PaintWatch() override { wxEvtHandler::RemoveFilter(this); }
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;
    int FilterEvent(wxEvent& event) override {
      if (event.GetEventType() == wxEVT_PAINT && event.GetEventObject() == &watched_) painted = true;
      return Event_Skip;
    }
    bool painted = false;

   private:
    wxWindow& watched_;
  };
  const PaintWatch watch(window);
  const bool painted = PumpUntil([&] {
    if (!watch.painted) {
      window.Refresh();
      window.Update();
    }
    return watch.painted;
  });
  Pump();
  return painted;
}

// Counts the releases of keys other than modifiers that reach the program: the window system
// delivers a key's events in order, so once its release has come, what its press did has been
// handled.
class KeyReleaseWatch : public wxEventFilter {
 public:
  KeyReleaseWatch() { wxEvtHandler::AddFilter(this); }
  ~KeyReleaseWatch() override { wxEvtHandler::RemoveFilter(this); }
  KeyReleaseWatch(const KeyReleaseWatch&) = delete;
  KeyReleaseWatch& operator=(const KeyReleaseWatch&) = delete;
  size_t Released() const { return released_; }

  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() == wxEVT_KEY_UP) {
      const int code = static_cast<wxKeyEvent&>(event).GetKeyCode();
      if (code != WXK_SHIFT && code != WXK_CONTROL && code != WXK_ALT && code != WXK_RAW_CONTROL) ++released_;
    }
    return Event_Skip;
  }

 private:
  size_t released_ = 0;
};

// Keys sent by `send` handled: returns once `keys` releases have reached the program (false
// when they never came: a key taken by something other than the program's windows).
inline bool KeysHandled(size_t keys, const std::function<void(wxUIActionSimulator&)>& send) {
  const KeyReleaseWatch watch;
  wxUIActionSimulator input;
  send(input);
  const bool handled = PumpUntil([&] { return watch.Released() >= keys; }, 5.0);
  Pump();
  return handled;
}

// A key pressed (with its modifiers) and let go; whether the program has handled it.
inline bool PressKeyHandled(int key, int modifiers = wxMOD_NONE) {
  return KeysHandled(1, [&](wxUIActionSimulator& input) { input.Char(key, modifiers); });
}

// Each character of `text` typed; whether the program has handled them all.
inline bool TypeTextHandled(const std::string& text) {
  return KeysHandled(text.size(), [&](wxUIActionSimulator& input) { input.Text(text.c_str()); });
}

// A key pressed and let go, and what is queued handled, without waiting for the key to reach
// the program: for keys that something other than its windows may take (a menu, a native
// dialog); a step whose result a test checks at once waits with PressKeyHandled.
inline void PressKey(int key, int modifiers = wxMOD_NONE) {
  wxUIActionSimulator input;
  input.Char(key, modifiers);
  Pump();
}

inline void TypeText(const std::string& text) {
  wxUIActionSimulator input;
  input.Text(text.c_str());
  Pump();
}

// Works the next pop-up menu that opens: a menu shown by a click blocks until it is
// dismissed, so `action` (keys that choose an entry) runs from its loop, once it has opened.
class OnNextMenu : public wxEventFilter {
 public:
  explicit OnNextMenu(std::function<void(wxMenu& menu)> action) : action_(std::move(action)) {
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (action_ && menu_ != nullptr) std::exchange(action_, nullptr)(*menu_);
    });
    wxEvtHandler::AddFilter(this);
  }
  ~OnNextMenu() override {
    wxEvtHandler::RemoveFilter(this);
    timer_.Stop();
  }
  bool Opened() const { return opened_; }

  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() == wxEVT_MENU_OPEN && !opened_) {
      opened_ = true;
      menu_ = static_cast<wxMenuEvent&>(event).GetMenu();
      // The menu takes the keyboard once it is mapped.
      timer_.StartOnce(50);
    }
    return Event_Skip;
  }

 private:
  std::function<void(wxMenu&)> action_;
  wxTimer timer_;
  bool opened_ = false;
  wxMenu* menu_ = nullptr;
};

}  // namespace vornel::testing
