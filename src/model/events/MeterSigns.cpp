#include "model/events/MeterSigns.h"

#include "model/events/CMetaEvent.h"
#include "model/voice/nChord.h"
#include "model/voice/nChordArray.h"

namespace vornel {

namespace {

// The length of a bar of beats/beatType, in whole notes times 2^16 (exact for the beat types
// the model holds); 0 for a signature that measures nothing.
uint64_t LengthOf(int32_t beats, int32_t beatType) {
  if (beats <= 0 || beatType <= 0 || beatType > 1024) return 0;
  return (uint64_t{static_cast<uint32_t>(beats)} << 16) / static_cast<uint32_t>(beatType);
}

}  // namespace

MeterSign SignOf(const CMetaEvent& signature) {
  MeterSign sign{signature.cx, signature.cy, MeterLook::kFigures};
  if ((signature.value & CMetaEvent::kTimeSymbol) != 0 && sign.beats == sign.beatType &&
      (sign.beatType == 4 || sign.beatType == 2)) {
    sign.look = sign.beatType == 4 ? MeterLook::kCommon : MeterLook::kCut;
  } else if ((signature.value & CMetaEvent::kTimeNumeratorOnly) != 0) {
    sign.look = MeterLook::kLoneFigure;
  }
  return sign;
}

MeterSign SignOverBars(const MeterSign& sign, int32_t heldBeats, int32_t heldBeatType) {
  const uint64_t held = LengthOf(heldBeats, heldBeatType);
  if (held == 0 || held == LengthOf(sign.beats, sign.beatType)) return sign;
  if (sign.look == MeterLook::kLoneFigure && sign.beats > 0) {
    // The figure's beats fill the bar: each lasts held / beats, a plain note value.
    for (int32_t beatType = 1; beatType <= 64; beatType *= 2) {
      if (LengthOf(sign.beats, beatType) == held) return {sign.beats, beatType, MeterLook::kLoneFigure};
    }
  }
  return {heldBeats, heldBeatType, MeterLook::kFigures};
}

const CMetaEvent* MeterHeldAfter(const nChordArray& voice, size_t index) {
  const CMetaEvent* held = nullptr;
  for (size_t i = index + 1; i < voice.size(); ++i) {
    const nChord* e = voice.at(i);
    if (e == nullptr) continue;
    if (e->IsChord() && e->ChordMark() != nChord::kTimelessMark) break;
    if (!e->IsMeterChange()) continue;
    const CMetaEvent* signature = e->metaEvents.Find(CMetaEvent::kTimeSignature);
    if (signature == nullptr || (signature->value & CMetaEvent::kTimeShown) != 0) break;
    held = signature;
  }
  return held;
}

MeterSign StaffSignAt(const nChordArray& voice, size_t index, const CMetaEvent& signature) {
  const MeterSign sign = SignOf(signature);
  const CMetaEvent* held = MeterHeldAfter(voice, index);
  return held != nullptr ? SignOverBars(sign, held->cx, held->cy) : sign;
}

}  // namespace vornel
