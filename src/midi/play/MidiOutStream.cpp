/*
 * Plays a stream of 12-byte events on a MidiOut in real time, either on its own thread or, with a
 * manual clock, whenever Pump is called. PlayProgram opens the output, sends the set-up messages
 * and starts timing; the thread or Pump then dispatches each event when its tick falls due. Ticks
 * become clock nanoseconds through a base time, a base tick and a nanoseconds-per-tick rate, which
 * tempo changes and pauses rebase. Reports (the start, positions, the close) go into a ring that
 * the owner drains after ReportsPending. mutex_ guards all playback state.
 */
#include "midi/play/MidiOutStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <pthread.h>
#include <sched.h>

#include "midi/MidiStreamEvents.h"
#include "midi/play/MidiOutputs.h"
#include "midi/strMidiNote.h"
#include "model/score/CSystemArray.h"
#include "platform/UserPrompts.h"
#include "platform/commands/CommandCatalogue.h"
#include "platform/io/ByteOrder.h"

namespace vornel {

namespace {

constexpr uint32_t kCallbackBit = 0x40000000;
constexpr uint32_t kTypeShortMessage = 0;
constexpr uint32_t kTypeTempo = 1;
// Room kept in the report ring: position words leave two places, for the end of this play and
// the start of the next; the end leaves one.
constexpr size_t kKeepForPositions = 2;
constexpr size_t kKeepForClosed = 1;
// After the last event the notes ring out this long before a live output closes.
constexpr int64_t kLiveTailNs = 750'000'000;
constexpr uint8_t kAllNotesOff = 123;

// Masks the value to 16 bits and raises slow tempi to kMinTempo; 120 bpm, for example, gives
// 500000 microseconds per beat.
uint32_t MicrosecondsPerBeat(int bpm) {
  int b = bpm & 0xFFFF;
  if (b < MidiOutStream::kMinTempo) b = MidiOutStream::kMinTempo;
  return 60'000'000u / static_cast<uint32_t>(b);
}

// Program change and channel pressure carry one data byte, the other channel messages two.
size_t MessageSize(uint8_t status) { return (status & 0xE0) == 0xC0 ? 2 : 3; }

}  // namespace

// Only the delta at offset 0 and the word at offset 8 of each event are read, little-endian; a
// trailing partial event is ignored.
std::vector<MidiStreamEvent> ReadStreamEvents(const std::vector<uint8_t>& stream) {
  std::vector<MidiStreamEvent> events(stream.size() / kMidiStreamEventBytes);
  for (size_t i = 0; i < events.size(); ++i) {
    events[i].delta = ReadLE32(stream.data() + i * kMidiStreamEventBytes);
    events[i].word = ReadLE32(stream.data() + i * kMidiStreamEventBytes + 8);
  }
  return events;
}

int MidiOutStream::ControllerOfCommand(int command) {
  switch (command) {
    case cmd::kVolume: return 7;   // "Volume"
    case cmd::kExpression: return 11;  // "Expression"
    case cmd::kSustain: return 74;  // "Sustain"
    case cmd::kPan: return 10;  // "Pan"
    case cmd::kPortamento: return 84;  // "Portamento"
    case cmd::kReverb: return 91;  // "Reverb"
    case cmd::kChorus: return 93;  // "Chorus"
    case cmd::kCeleste: return 94;
    case cmd::kVibratoController: return 1;   // "Vibrato"
    default: return -1;
  }
}

// Without a manual clock the steady clock is used and playback runs on a thread; with one, the
// caller drives time through Pump and NextDueTime.
MidiOutStream::MidiOutStream(MidiPlayerOwner* owner, MidiOutFactory factory, PlayerClock* manualClock)
    : owner_(owner),
      factory_(std::move(factory)),
      clock_(manualClock != nullptr ? manualClock : &steady_),
      threaded_(manualClock == nullptr) {}

// The owner is detached first, so the close report that Stop produces does not reach it.
MidiOutStream::~MidiOutStream() {
  DetachOwner();
  Stop();
  JoinThread();
}

void MidiOutStream::DetachOwner() {
  std::lock_guard lock(mutex_);
  owner_ = nullptr;
}

bool MidiOutStream::Play(CSystemArray& section, int mode) {
  MidiPlayOptions options;
  options.mode = mode;
  return Play(section, options);
}

bool MidiOutStream::Play(CSystemArray& section, const MidiPlayOptions& options) {
  Stop();
  JoinThread();
  // Before anything opens: a section without its active system or line cannot play.
  (void)section.ActiveLine();
  return PlayProgram(BuildPlayProgram(section, options));
}

bool MidiOutStream::PlayProgram(const MidiPlayProgram& program) {
  Stop();
  JoinThread();
  std::vector<MidiStreamEvent> events = ReadStreamEvents(program.stream);
  if (events.empty()) return false;
  positions_ = program.positions;
  // An empty factory member falls back to the default; if that is empty too, the case is reported
  // like a null output.
  const MidiOutFactory& factory = factory_ ? factory_ : DefaultMidiOutFactory();
  std::unique_ptr<MidiOut> out = factory ? factory() : nullptr;
  if (out == nullptr) {
    ShowError("No MIDI output is available.");
    return false;
  }
  if (!out->Open()) {
    ShowError(out->Error());
    return false;
  }
  {
    Lock lock(mutex_);
    out_ = std::move(out);
    events_ = std::move(events);
    index_ = 0;
    // nextTick_ is absolute: it starts at the first delta, and PumpLocked adds each later delta as
    // events are consumed.
    nextTick_ = events_[0].delta;
    usedChannels_ = 0;
    paused_ = false;
    stopRequested_ = false;
    // Set-up messages go out before timing starts, so they take none of the first event's time.
    // When one fails, the output is closed and the error is shown after the lock is released.
    for (const MidiShortMessage& m : program.setup) {
      if (!SendLocked(m.bytes.data(), m.size)) {
        const std::string text = out_->Error();
        out_->Close();
        out_.reset();
        lock.unlock();
        ShowError(text);
        return false;
      }
    }
    const int64_t now = clock_->Now();
    startTime_ = baseTime_ = now;
    baseTick_ = 0;
    // With tempo 120 and division 480, for example: 500000 × 1000 / 480 ≈ 1041667 ns per tick.
    division_ = timeDivision > 0 ? timeDivision : kDefaultTimeDivision;
    nsPerTick_ = MicrosecondsPerBeat(tempo) * 1000.0 / division_;
    ending_ = false;
    started_ = true;
    Report(kReportStarted, 0);
  }
  if (threaded_) {
    // If the thread cannot be created, the play closes as a plain stop rather than a failure, and
    // the exception text is shown.
    try {
      thread_ = std::thread(&MidiOutStream::ThreadMain, this);
    } catch (const std::exception& e) {
      Lock lock(mutex_);
      FinishLocked(false);
      lock.unlock();
      ShowError(e.what());
      return false;
    }
  }
  return true;
}

bool MidiOutStream::Stop() {
  {
    Lock lock(mutex_);
    // There is nothing to stop without a play, or once a stop is already requested. With no
    // request pending, a finished thread may still need joining; with one pending, the other
    // caller is doing the join.
    if (!started_ || stopRequested_) {
      const bool joinable = !stopRequested_;
      lock.unlock();
      if (joinable) JoinThread();
      return false;
    }
    // With a manual clock no thread runs, so the play closes right here under the lock.
    if (!threaded_) {
      FinishLocked(false);
      return true;
    }
    // Once woken, the thread sees the flag, leaves its loop and finishes the play itself; Stop
    // then joins it.
    stopRequested_ = true;
  }
  wake_.notify_all();
  JoinThread();
  return true;
}

void MidiOutStream::JoinThread() {
  // Joining from the player thread itself would throw, so that join is skipped. The flag is
  // cleared only after the join, so a new play starts with it false.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
  std::lock_guard lock(mutex_);
  stopRequested_ = false;
}

bool MidiOutStream::Pause() {
  {
    Lock lock(mutex_);
    // No pause during the tail: the notes are already released and the output is about to close.
    if (!started_ || paused_ || ending_) return false;
    paused_ = true;
    pausedAt_ = clock_->Now();
    SilenceLocked();
  }
  wake_.notify_all();
  return true;
}

bool MidiOutStream::Resume() {
  {
    Lock lock(mutex_);
    if (!started_ || !paused_) return false;
    // Shifting the base by the paused span keeps due times relative to the resume; a pause from
    // 2.0 s to 5.0 s, for example, moves an event due at 2.5 s to 5.5 s.
    baseTime_ += clock_->Now() - pausedAt_;
    paused_ = false;
  }
  wake_.notify_all();
  return true;
}

bool MidiOutStream::IsPlaying() const {
  std::lock_guard lock(mutex_);
  return started_;
}

bool MidiOutStream::IsPaused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}

void MidiOutStream::SetTempo(int bpm) {
  {
    Lock lock(mutex_);
    tempo = bpm;
    if (!started_) return;
    // While paused, the rebase happens at the pause moment, so Resume still shifts the base by the
    // whole pause.
    SetTempoLocked(MicrosecondsPerBeat(bpm), paused_ ? pausedAt_ : clock_->Now());
  }
  wake_.notify_all();
}

void MidiOutStream::SetTempoLocked(uint32_t microsecondsPerBeat, int64_t now) {
  // The time already played stays where it is; what remains runs at the new speed.
  baseTick_ = TickAtLocked(now);
  baseTime_ = now;
  nsPerTick_ = microsecondsPerBeat * 1000.0 / division_;
}

void MidiOutStream::OnControllerCommand(int channel, int value, int command) {
  const int controller = ControllerOfCommand(command);
  if (controller < 0) return;
  // This command always goes to channel 0, whatever channel was given.
  if (command == cmd::kCeleste) channel = 0;
  SendController(channel, controller, value);
}

bool MidiOutStream::SendProgramChange(int channel, int program) {
  const uint8_t bytes[2] = {static_cast<uint8_t>(0xC0 | (channel & 0x0F)), static_cast<uint8_t>(program & 0x7F)};
  return SendNow(bytes, 2);
}

bool MidiOutStream::SendController(int channel, int controller, int value) {
  const uint8_t bytes[3] = {static_cast<uint8_t>(0xB0 | (channel & 0x0F)), static_cast<uint8_t>(controller & 0x7F),
                            static_cast<uint8_t>(std::clamp(value, 0, 127))};
  return SendNow(bytes, 3);
}

bool MidiOutStream::SendNow(const uint8_t* bytes, size_t size) {
  Lock lock(mutex_);
  if (!started_ || out_ == nullptr) return false;
  if (SendLocked(bytes, size)) return true;
  // As a failure during the play: the output closes and its text is shown, here at once.
  const std::string text = out_->Error();
  FinishLocked(false);
  lock.unlock();
  wake_.notify_all();
  ShowError(text);
  return false;
}

bool MidiOutStream::Pump() {
  std::lock_guard lock(mutex_);
  if (!started_) return false;
  PumpLocked(clock_->Now());
  // Pump has no thread to wait out the tail, so reaching the end closes the output at once.
  if (started_ && ending_) FinishLocked(false);
  return started_;
}

std::optional<int64_t> MidiOutStream::NextDueTime() const {
  std::lock_guard lock(mutex_);
  if (!started_ || paused_ || index_ >= events_.size()) return std::nullopt;
  return DueLocked(nextTick_);
}

int64_t MidiOutStream::StartTime() const {
  std::lock_guard lock(mutex_);
  return startTime_;
}

void MidiOutStream::ThreadMain() {
  // Wake-ups on time matter more than throughput here: a real-time priority where the system
  // grants one (the thread sleeps between events), the normal one otherwise.
  sched_param priority{};
  // Ten above the lowest FIFO priority, and at least 1.
  priority.sched_priority = std::max(1, sched_get_priority_min(SCHED_FIFO) + 10);
  pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);
  Lock lock(mutex_);
  while (started_ && !stopRequested_) {
    if (paused_) {
      // Waits without a deadline until Resume, Stop or a tempo change notifies.
      wake_.wait(lock);
      continue;
    }
    // During the tail the deadline is endAt_, otherwise the next event's due time. Any notify ends
    // the wait early and the loop recomputes, so a tempo change or a stop takes effect at once.
    const int64_t due = ending_ ? endAt_ : DueLocked(nextTick_);
    const int64_t now = clock_->Now();
    if (due > now) {
      wake_.wait_until(lock, SteadyPlayerClock::TimePoint(due));
      continue;
    }
    if (ending_) break;
    PumpLocked(now);
    if (ending_) endAt_ = now + kLiveTailNs;
  }
  // started_ is already false when a send failure or SendNow has finished the play.
  if (started_) FinishLocked(false);
}

bool MidiOutStream::SendLocked(const uint8_t* bytes, size_t size) {
  if (!out_->Send(bytes, size)) return false;
  // Only channel messages set their channel's bit in the 16-bit mask, so SilenceLocked sends
  // all-notes-off only where notes may sound.
  if (bytes[0] >= 0x80 && bytes[0] < 0xF0) usedChannels_ = static_cast<uint16_t>(usedChannels_ | 1u << (bytes[0] & 0x0F));
  return true;
}

int64_t MidiOutStream::DueLocked(double tick) const {
  // At 120 bpm with 480 ticks per beat, for example, tick 480 falls due 500 ms after the base
  // time.
  return baseTime_ + static_cast<int64_t>(std::llround((tick - baseTick_) * nsPerTick_));
}

double MidiOutStream::TickAtLocked(int64_t now) const {
  return baseTick_ + static_cast<double>(now - baseTime_) / nsPerTick_;
}

void MidiOutStream::PumpLocked(int64_t now) {
  // Dispatches every event already due, in order; a tempo event rebases the later events before
  // their due times are checked.
  while (started_ && !paused_ && !ending_ && index_ < events_.size()) {
    if (DueLocked(nextTick_) > now) return;
    const uint32_t word = events_[index_].word;
    const double tick = nextTick_;
    ++index_;
    // The next tick is advanced before dispatch, while the tempo event rebases at its own tick.
    if (index_ < events_.size()) nextTick_ += events_[index_].delta;
    DispatchLocked(word, tick);
  }
  if (started_ && !ending_ && index_ >= events_.size()) {
    // The notes are released now; the output closes when they have rung out.
    SilenceLocked();
    ending_ = true;
  }
}

void MidiOutStream::DispatchLocked(uint32_t word, double tick) {
  // Bits 24–29 give the type and bit 30 asks for a report; a short message holds status, data1 and
  // data2 in its low three bytes, and each data byte is masked to 7 bits.
  const uint32_t type = (word >> 24) & 0x3F;
  if (type == kTypeShortMessage) {
    const uint8_t status = static_cast<uint8_t>(word & 0xFF);
    // Status bytes outside the channel-message range are not sent, though the event can still be
    // reported.
    if (status >= 0x80 && status < 0xF0) {
      const uint8_t bytes[3] = {status, static_cast<uint8_t>((word >> 8) & 0x7F), static_cast<uint8_t>((word >> 16) & 0x7F)};
      if (!SendLocked(bytes, MessageSize(status))) {
        // The text is truncated to the fixed buffer and terminated; DrainReports shows it later on
        // the owner's thread.
        const std::string& text = out_->Error();
        const size_t n = std::min(text.size(), errorText_.size() - 1);
        std::memcpy(errorText_.data(), text.data(), n);
        errorText_[n] = '\0';
        FinishLocked(true);
        return;
      }
    }
  } else if (type == kTypeTempo) {
    const uint32_t microseconds = word & 0xFFFFFF;
    // The 24-bit value is microseconds per beat, and zero is ignored. The rebase uses the event's
    // own due time, not the pump time, so a late wake-up does not shift the rest.
    if (microseconds != 0) SetTempoLocked(microseconds, DueLocked(tick));
  }
  // Positions leave two ring slots free, so the close of this play and the start of the next still
  // fit.
  if ((word & kCallbackBit) != 0) Report(word, kKeepForPositions);
}

std::optional<MidiPlayPosition> MidiOutStream::ReportedPosition(uint32_t report) const {
  if ((report & 0xFF000000u) != kMidiStreamPosition) return std::nullopt;
  // Without a table, the system is in bits 16–23 and the bar in bits 0–7; with one, the low 24
  // bits index it, and an index past its end yields nothing.
  if (positions_.empty()) return MidiPlayPosition{static_cast<int32_t>((report >> 16) & 0xFF), static_cast<int32_t>(report & 0xFF)};
  const size_t index = report & 0xFFFFFFu;
  if (index >= positions_.size()) return std::nullopt;
  return positions_[index];
}

void MidiOutStream::SilenceLocked() {
  if (out_ == nullptr) return;
  for (uint8_t channel = 0; channel < 16; ++channel) {
    if ((usedChannels_ & (1u << channel)) == 0) continue;
    const uint8_t bytes[3] = {static_cast<uint8_t>(0xB0 | channel), kAllNotesOff, 0};
    out_->Send(bytes, 3);  // silencing goes on whatever one channel answers
  }
}

void MidiOutStream::FinishLocked(bool failed) {
  // At a normal end PumpLocked has already silenced the notes; after a failure no further messages
  // are sent.
  if (!ending_ && !failed) SilenceLocked();
  if (out_ != nullptr) out_->Close();
  out_.reset();
  started_ = false;
  paused_ = false;
  ending_ = false;
  // The flag is set before the close is pushed, so the drain that sees the close also finds the
  // error.
  if (failed) errorPending_.store(true, std::memory_order_release);
  Report(kReportClosed, kKeepForClosed);
}

void MidiOutStream::Report(uint32_t word, size_t keepFree) {
  if (!reports_.Push(word, keepFree)) {
    if (word != kReportClosed) return;  // a position the window had no room for
    // A close that found the ring full is kept in a flag, so the drain still delivers it.
    closedLost_.store(true, std::memory_order_release);
  }
  // wakePosted_ lets only the first report since the last drain call ReportsPending.
  if (owner_ != nullptr && !wakePosted_.exchange(true)) owner_->ReportsPending();
}

void MidiOutStream::DrainReports(const std::function<void(uint32_t report)>& deliver) {
  // Cleared before popping, so a report pushed during the drain posts a new wake-up.
  wakePosted_.store(false);
  const auto closed = [&] {
    if (errorPending_.exchange(false)) ShowError(errorText_.data());
    deliver(kReportClosed);
  };
  uint32_t word = 0;
  while (reports_.Pop(word)) {
    if (word == kReportClosed) {
      closed();
    } else {
      deliver(word);
    }
  }
  // A lost close is delivered after everything still in the ring.
  if (closedLost_.exchange(false)) closed();
}

void MidiOutStream::ShowError(std::string_view text) {
  Prompts().ShowMessage(text, MessageKind::kError, kErrorCaption);
}

MidiOutStream& SharedPreviewPlayer() {
  // One player serves all previews, so each preview starts by stopping the last one.
  static MidiOutStream player;
  return player;
}

bool PlayMidiPreview(int tempo, int program, const strMidiBuffer& notes) {
  MidiOutStream& player = SharedPreviewPlayer();
  player.Stop();
  strMidiBuffer records = notes;
  // Sorted and given note-offs before conversion; the set-up message sets the program on channel
  // 0.
  records.Sort();
  records.AddNoteOffs();
  MidiPlayProgram preview;
  preview.setup.push_back(MidiMessage(0xC0, static_cast<uint8_t>(program & 0x7F)));
  preview.stream = WriteStreamEvents(records);
  // PlayProgram reads these public members when it starts timing.
  player.tempo = tempo;
  player.timeDivision = MidiOutStream::kDefaultTimeDivision;
  return player.PlayProgram(preview);
}

}  // namespace vornel
