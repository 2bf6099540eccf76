/*
 * Turns the MIDI controller values of an instrument definition into slider settings for the MIDI
 * page, clamping each value into its slider's range.
 */
#include "shell/bars/MidiSliders.h"

#include <algorithm>
#include <stdexcept>

#include "document/CBriotabDoc.h"
#include "model/instrument/CInstrument.h"
#include "model/events/MIDIControllers.h"
#include "platform/commands/CommandCatalogue.h"

namespace vornel::bars {

namespace {

// Clamps into low..high: a value of 200 shows as 127, and -80 on the balance slider shows as -64.
SliderSetting Setting(int id, int value, int low = 0, int high = 127) {
  return {id, std::clamp(value, low, high), low, high};
}

}  // namespace

// The kSustain slider takes `brightness`, matching the "Brightness" label the ribbon puts beside
// it.
std::vector<SliderSetting> MidiSliderSettings(const MIDIControllers& midi) {
  return {
      Setting(cmd::kVolume, midi.volume),           Setting(cmd::kExpression, midi.expression),
      Setting(cmd::kVelocity, midi.velocity),         Setting(cmd::kSustain, midi.brightness),
      Setting(cmd::kPan, midi.pan),              Setting(cmd::kAmplitude, midi.dynamicAmplitude),
      Setting(cmd::kPortamento, midi.portamentoTime),   Setting(cmd::kReverb, midi.reverb),
      Setting(cmd::kChorus, midi.chorus),           Setting(cmd::kCeleste, midi.celeste),
      Setting(cmd::kBalanceSlider, midi.equalizer, -64, 64), Setting(cmd::kVibratoController, midi.modulation),
  };
}

std::vector<SliderSetting> ActiveLineSliderSettings(const CBriotabDoc& doc) {
  try {
    const CInstrument* line = doc.GetActiveInstrument();
    // No line, or a line without a definition, also gives the empty list.
    if (line == nullptr || line->definition == nullptr) return {};
    return MidiSliderSettings(line->definition->midi);
  } catch (const std::out_of_range&) {
    // A document without an active section has no active line.
    return {};
  }
}

}  // namespace vornel::bars
