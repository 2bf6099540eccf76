#pragma once
// The outputs there are and the one the settings choose: the embedded synthesizer or an ALSA
// port. Players take their output from the factory here, which tests and the offline renderer
// replace.

#include <memory>
#include <string>
#include <vector>

#include "midi/play/MidiOut.h"

namespace vornel {

// The output the settings name (not yet open).
std::unique_ptr<MidiOut> CreateMidiOut(const MidiOutputSettings& settings);

// The outputs there are: the synthesizer first, then the ALSA sequencer ports.
std::vector<std::string> ListMidiOutputs();

// The factory players use when given none: CreateMidiOut on the settings in force, unless a
// ScopedMidiOutFactory (tests, the offline renderer) stands in.
MidiOutFactory DefaultMidiOutFactory();

class ScopedMidiOutFactory {
 public:
  explicit ScopedMidiOutFactory(MidiOutFactory factory);
  ~ScopedMidiOutFactory();
  ScopedMidiOutFactory(const ScopedMidiOutFactory&) = delete;
  ScopedMidiOutFactory& operator=(const ScopedMidiOutFactory&) = delete;

 private:
  MidiOutFactory previous_;
};

}  // namespace vornel
