/*
 * Chooses and builds MIDI outputs. The synthesizer is used when the settings name no port or name
 * it, and an ALSA port otherwise. Players get a factory that a ScopedMidiOutFactory can replace.
 */
#include "midi/play/MidiOutputs.h"

#include "midi/play/AlsaPortOut.h"
#include "midi/play/FluidSynthOut.h"

namespace vornel {

namespace {

// A function-local static, so it exists on first use; an empty factory means no override is in
// force.
MidiOutFactory& FactoryOverride() {
  static MidiOutFactory factory;
  return factory;
}

}  // namespace

std::unique_ptr<MidiOut> CreateMidiOut(const MidiOutputSettings& settings) {
  if (settings.port.empty() || settings.port == kSynthesizerName) return std::make_unique<FluidSynthOut>(settings);
  return std::make_unique<AlsaPortOut>(settings.port);
}

std::vector<std::string> ListMidiOutputs() {
  std::vector<std::string> names{std::string(kSynthesizerName)};
  for (std::string& port : ListAlsaPorts()) names.push_back(std::move(port));
  return names;
}

MidiOutFactory DefaultMidiOutFactory() {
  if (FactoryOverride()) return FactoryOverride();
  // The settings are read each time the returned factory is called, not when it is made.
  return [] { return CreateMidiOut(CurrentMidiOutputSettings()); };
}

// Saves the override in force and installs the new one; the destructor puts the saved one back, so
// nested scopes unwind in order.
ScopedMidiOutFactory::ScopedMidiOutFactory(MidiOutFactory factory) : previous_(std::move(FactoryOverride())) {
  FactoryOverride() = std::move(factory);
}

ScopedMidiOutFactory::~ScopedMidiOutFactory() { FactoryOverride() = std::move(previous_); }

}  // namespace vornel
