#pragma once
// Another program on the desktop that takes the clipboard and then hangs: it holds the
// selection but answers no request for it. Whoever asks it for the clipboard's formats and waits
// for the answer waits for good (the toolkit gives up only after half a minute).
//
// It tells whether the editor waited on it: a heartbeat timer of the editor's event loop stops
// while the editor is stuck inside a request (or beats only inside the wait); when a request stays unanswered while the
// heartbeat has stood still for a while, the owner answers it ("no data") so that the test goes
// on, and `EditorWaited()` says so.

#include <memory>

namespace vornel::testing {

class SilentClipboardOwner {
 public:
  SilentClipboardOwner();
  ~SilentClipboardOwner();
  SilentClipboardOwner(const SilentClipboardOwner&) = delete;
  SilentClipboardOwner& operator=(const SilentClipboardOwner&) = delete;

  // It took the clipboard (the display could be reached).
  bool Holds() const;
  // Requests for the clipboard that came, answered or not.
  int Requests() const;
  // The editor's event loop stood still while a request was unanswered.
  bool EditorWaited() const;

 private:
  class Owner;
  std::unique_ptr<Owner> owner_;
};

}  // namespace vornel::testing
