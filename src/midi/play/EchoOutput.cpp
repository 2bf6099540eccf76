/*
 * Sounds a typed chord on a MIDI output that a worker thread opens, so that Sound never blocks on
 * the opening. Sound and Prepare move the state from closed to opening and start Open on opener_;
 * Open stores the output and sends a chord that arrived in the meantime. The mutex guards all
 * state, and SendChord and SilenceHeld expect it held. A changed settings text closes the output
 * and opens the one the text names; a failure stays in force until then, and TakeFailure hands out
 * its text once.
 */
#include "midi/play/EchoOutput.h"

namespace vornel {

namespace {

constexpr uint8_t kVelocity = 64;
constexpr uint8_t kAllNotesOff = 123;

}  // namespace

EchoOutput::EchoOutput(MidiOutFactory factory, std::function<std::string()> settings)
    : factory_(std::move(factory)), settings_(std::move(settings)) {}

EchoOutput::~EchoOutput() {
  // Joined before the lock is taken: Open locks the mutex at its end, so holding it here while the
  // opener still runs would block both threads.
  WaitForOpening();
  std::lock_guard lock(mutex_);
  if (out_ != nullptr) {
    SilenceHeld();
    out_->Close();
  }
}

void EchoOutput::WaitForOpening() {
  if (opener_.joinable()) opener_.join();
}

bool EchoOutput::Sound(uint8_t channel, uint8_t program, std::span<const uint8_t> pitches) {
  if (!factory_) return false;
  const std::string settings = settings_ ? settings_() : std::string();
  Chord chord{channel, program, std::vector<uint8_t>(pitches.begin(), pitches.end())};
  std::unique_lock lock(mutex_);
  // A chord typed during an opening replaces any chord already waiting, so only the latest sounds
  // when Open finishes.
  if (state_ == State::kOpening) {
    waiting_ = std::move(chord);
    chordWaiting_ = true;
    return false;
  }
  // kOpening was handled above, so a changed text resets kOpen and kFailed alike to kClosed.
  if (settings != openedWith_ && state_ != State::kClosed) {
    // Other settings: the output they name is opened instead, and may fail again.
    if (out_ != nullptr) {
      SilenceHeld();
      out_->Close();
      out_.reset();
    }
    state_ = State::kClosed;
  }
  switch (state_) {
    case State::kFailed: return false;
    case State::kOpen:
      // The previous chord is ended on all channels before the new one starts.
      SilenceHeld();
      SendChord(chord);
      return true;
    case State::kOpening: return false;
    case State::kClosed: break;
  }
  state_ = State::kOpening;
  openedWith_ = settings;
  waiting_ = std::move(chord);
  chordWaiting_ = true;
  // The lock is released before the join for the same reason as in the destructor: the old
  // opener's Open takes the mutex.
  lock.unlock();
  // The last opening is over (the state said so): its thread has only to end.
  WaitForOpening();
  // The thread captures this; the destructor joins it before the members go away.
  opener_ = std::thread([this] { Open(); });
  return false;
}

void EchoOutput::Prepare() {
  if (!factory_) return;
  const std::string settings = settings_ ? settings_() : std::string();
  std::unique_lock lock(mutex_);
  if (state_ != State::kClosed) return;
  state_ = State::kOpening;
  openedWith_ = settings;
  // Prepare brings no chord, so a chord still marked as waiting is dropped.
  chordWaiting_ = false;
  lock.unlock();
  WaitForOpening();
  opener_ = std::thread([this] { Open(); });
}

void EchoOutput::Open() {
  // Runs on the opener thread; the factory and Open run without the mutex, so Sound and Silence
  // are not held up by a slow opening.
  std::unique_ptr<MidiOut> out = factory_();
  const bool opened = out != nullptr && out->Open();
  std::lock_guard lock(mutex_);
  if (!opened) {
    // The output's own error text wins; the fixed text covers a null output or an empty error.
    // Resetting failureTaken_ lets TakeFailure report this failure once.
    failure_ = out != nullptr && !out->Error().empty() ? out->Error() : "The MIDI output cannot be opened.";
    failureTaken_ = false;
    chordWaiting_ = false;
    state_ = State::kFailed;
    return;
  }
  out_ = std::move(out);
  state_ = State::kOpen;
  if (chordWaiting_) SendChord(waiting_);
  chordWaiting_ = false;
}

void EchoOutput::SendChord(const Chord& chord) {
  // The masks keep the channel in 0..15 and the program and pitches in 0..127; channel 18, for
  // example, becomes 2 (status 0xC2).
  const uint8_t program[2] = {static_cast<uint8_t>(0xC0 | (chord.channel & 0x0F)), static_cast<uint8_t>(chord.program & 0x7F)};
  out_->Send(program, 2);
  for (const uint8_t pitch : chord.pitches) {
    const uint8_t on[3] = {static_cast<uint8_t>(0x90 | (chord.channel & 0x0F)), static_cast<uint8_t>(pitch & 0x7F), kVelocity};
    out_->Send(on, 3);
  }
  // sounding_ lets SilenceHeld skip its 16 all-notes-off messages when nothing has been sent since
  // the last silence.
  sounding_ = true;
}

void EchoOutput::SilenceHeld() {
  // Clearing this also cancels a chord waiting for an opening, so Silence during an opening keeps
  // that chord from sounding.
  chordWaiting_ = false;
  if (out_ == nullptr || !sounding_) return;
  for (uint8_t channel = 0; channel < 16; ++channel) {
    const uint8_t off[3] = {static_cast<uint8_t>(0xB0 | channel), kAllNotesOff, 0};
    out_->Send(off, 3);
  }
  sounding_ = false;
}

void EchoOutput::Silence() {
  std::lock_guard lock(mutex_);
  SilenceHeld();
}

std::string EchoOutput::TakeFailure() {
  std::lock_guard lock(mutex_);
  // Empty while no failure is in force, or once its text has been taken; a new failure resets
  // failureTaken_ in Open.
  if (state_ != State::kFailed || failureTaken_) return {};
  failureTaken_ = true;
  return failure_;
}

}  // namespace vornel
