#pragma once
// MIDI settings with a value other than its default in every stored field, for the tests that
// pin the stored forms.

#include "model/events/MIDIControllers.h"

namespace vornel::testing {

inline MIDIControllers UnusualMidi() {
  MIDIControllers m;
  m.name = "41. Violin";
  m.patch = 40;
  m.transpose = -3;
  m.mute = 1;
  m.mergeVoices = 1;
  m.monophonic = 1;
  m.ornamentsPlayed = 0;
  m.echoOn = 1;
  m.octaveDoublingOn = 1;
  m.portamentoOn = 1;
  m.volume = 90;
  m.expression = 80;
  m.pan = 10;
  m.velocity = 70;
  m.holdPedal = 1;
  m.equalizer = 5;
  m.brightness = 33;
  m.modulation = 2;
  m.softPedal = 1;
  m.portamentoTime = 9;
  m.attack = 11;
  m.celeste = 12;
  m.chorus = 13;
  m.release = 14;
  m.reverb = 15;
  m.dynamicAmplitude = 55;
  m.octaveChannel = 7;
  m.octaveDelay = 16;
  m.octaveString = 3;
  m.octaveVelocity = 17;
  m.echoChannel = 9;
  m.echoVolume = 18;
  m.echoOctave = 255;
  m.echoPatch = 19;
  m.echoDelay = 20;
  return m;
}

}  // namespace vornel::testing
