#include "view/render/DrumStaff.h"

#include <array>

namespace vornel {

namespace {

constexpr int kD4 = 62, kF4 = 65, kG4 = 67, kA4 = 69, kB4 = 71, kC5 = 72, kD5 = 74, kE5 = 76, kF5 = 77, kG5 = 79,
              kA5 = 81, kB5 = 83;

struct KeyPlace {
  int key;
  DrumPlace place;
};

constexpr std::array<KeyPlace, 24> kKit = {{
    {35, {kF4, false}},  // acoustic bass drum
    {36, {kF4, false}},  // bass drum
    {37, {kC5, true}},   // side stick
    {38, {kC5, false}},  // acoustic snare
    {39, {kC5, true}},   // hand clap
    {40, {kC5, false}},  // electric snare
    {41, {kG4, false}},  // low floor tom
    {42, {kG5, true}},   // closed hi-hat
    {43, {kA4, false}},  // high floor tom
    {44, {kD4, true}},   // pedal hi-hat
    {45, {kB4, false}},  // low tom
    {46, {kG5, true}},   // open hi-hat
    {47, {kD5, false}},  // low-mid tom
    {48, {kE5, false}},  // hi-mid tom
    {49, {kA5, true}},   // crash cymbal
    {50, {kE5, false}},  // high tom
    {51, {kF5, true}},   // ride cymbal
    {52, {kB5, true}},   // Chinese cymbal
    {53, {kF5, true}},   // ride bell
    {54, {kE5, true}},   // tambourine
    {55, {kA5, true}},   // splash cymbal
    {56, {kE5, true}},   // cowbell
    {57, {kA5, true}},   // crash cymbal 2
    {59, {kF5, true}},   // ride cymbal 2
}};

}  // namespace

DrumPlace DrumPlaceOf(int key) {
  for (const KeyPlace& k : kKit) {
    if (k.key == key) return k.place;
  }
  return {};
}

}  // namespace vornel
