/*
 * Holds the process-wide output settings and the log sink as function-local statics, and routes
 * log text to the sink or to stderr.
 */
#include "midi/play/MidiOut.h"

#include <cstdio>
#include <mutex>

namespace vornel {

namespace {

std::mutex g_logMutex;
MidiLogSink& LogSink() {
  static MidiLogSink sink;
  return sink;
}

}  // namespace

MidiOutputSettings& CurrentMidiOutputSettings() {
  static MidiOutputSettings settings;
  return settings;
}

void SetMidiLogSink(MidiLogSink sink) {
  std::lock_guard lock(g_logMutex);
  LogSink() = std::move(sink);
}

// The mutex also serializes calls into the sink, so a sink that calls MidiLog would block on it.
void MidiLog(MidiLogLevel level, std::string_view text) {
  std::lock_guard lock(g_logMutex);
  if (LogSink()) {
    LogSink()(level, text);
  } else if (level != MidiLogLevel::kInformation) {
    std::fprintf(stderr, "midi: %.*s\n", static_cast<int>(text.size()), text.data());
  }
}

}  // namespace vornel
