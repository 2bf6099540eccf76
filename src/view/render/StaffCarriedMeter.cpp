// A meter change that the system before ended with, shown at the stave's start, and the one
// this stave ends with left to the next system (view/render/pages/CarriedMeters.h).

#include "view/render/StaffRenderer.h"

#include "model/instrument/CTabInstrument.h"
#include "model/score/CVoicesArray.h"
#include "model/voice/nChord.h"
#include "model/voice/nChordArray.h"
#include "view/render/metaevents/MetaEventDispatch.h"

namespace vornel {

namespace {

// Which of the line's voices `voice` is, or -1 (a voice the stave writes out itself).
int LineVoiceIndex(const CVoicesArray* voices, const nChordArray& voice) {
  if (voices == nullptr) return -1;
  for (size_t v = 0; v < 2 && v < voices->size(); ++v) {
    if (voices->at(v) == &voice) return static_cast<int>(v);
  }
  return -1;
}

}  // namespace

const nChord* StaffRenderer::LeadMeterBar() const {
  for (const auto& bar : places_.carriedMeters) {
    if (bar != nullptr) return bar.get();
  }
  return nullptr;
}

bool StaffRenderer::MeterShownNext(const nChordArray& columns, size_t index) const {
  const int v = LineVoiceIndex(voices_, columns);
  if (v < 0 || !places_.meterShownNext[static_cast<size_t>(v)]) return false;
  for (size_t i = index + 1; i < columns.size(); ++i) {
    if (columns.at(i) != nullptr) return false;
  }
  return true;
}

void StaffRenderer::DrawCarriedMeter(const nChordArray& columns) {
  const int v = LineVoiceIndex(voices_, columns);
  if (v < 0) return;
  // A staff written out in two voices (a keyboard hand, a merged voice) shows it with its upper
  // voice, which draws the bar lines.
  if (DrawsVoiceUnder()) return;
  const nChord* bar = places_.carriedMeters[static_cast<size_t>(v)].get();
  if (bar == nullptr) return;
  if (shownVoices_ == CClef::kBothVoices && drawing_.index != places_.currentVoice) return;
  // Where the opening bar line of a line stands, as the first system's shows its meter: on a
  // tablature at the start of its lines, on a staff in its first column, after the clef.
  int32_t x = frame_.area.left;
  if (IsTablature()) {
    x -= indent_;
    if (stave_.tabInstrument != nullptr && stave_.tabInstrument->tabStyle == CTabInstrument::kOwnFlags) {
      x += 2 * Spacing();
    }
  }
  const nChord* const saved = currentChord_;
  currentChord_ = bar;
  DrawTimeSignatureOfBar(*this, *bar, x);
  currentChord_ = saved;
}

}  // namespace vornel
