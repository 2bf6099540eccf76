// What waits for the end of a stave: the directions and lyrics kept while its notes were
// drawn, the slurs of a staff, and the hairpins, pedal lines and slurs the system before left
// running.

#include "view/render/StaffRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <stdexcept>
#include <utility>

#include "model/instrument/CInstrumentDlg.h"
#include "model/instrument/CKey.h"
#include "model/instrument/CTabInstrument.h"
#include "model/score/CVoicesArray.h"
#include "model/voice/nChord.h"
#include "model/voice/nChordArray.h"
#include "platform/draw/MulDiv.h"
#include "view/render/metaevents/MetaEventDispatch.h"
#include "view/render/marks/Slurs.h"

namespace vornel {

void StaffRenderer::DrawDeferredEvent(const DeferredEvent& deferred) {
  highestY_ = deferred.chordTop;
  lowestY_ = deferred.chordBottom;
  places_.currentStemsDown = deferred.stemsDown;
  voice_ = deferred.voice;
  elementIndex_ = deferred.element;
  // The columns are those of the event's voice.
  auto& drawn = places_;
  const size_t index = deferred.voiceIndex == 1 ? 1 : 0;
  const bool otherVoice = drawn.voicePositions[index] != drawn.chordPositions && !drawn.voicePositions[index].empty();
  if (otherVoice) std::swap(drawn.chordPositions, drawn.voicePositions[index]);
  DrawLyricEvent(*this, *deferred.event, *deferred.chord, deferred.rect, deferred.u);
  if (otherVoice) std::swap(drawn.chordPositions, drawn.voicePositions[index]);
}

void StaffRenderer::DrawDeferredDirections(const std::vector<StaffInk>& ink) {
  if (directions_.empty()) return;
  const int32_t savedStems = places_.currentStemsDown;
  const nChordArray* savedVoice = voice_;
  const size_t savedElement = elementIndex_;
  musicInk_ = &ink;
  const std::vector<DeferredEvent> directions = std::move(directions_);
  directions_.clear();
  for (const DeferredEvent& direction : directions) DrawDeferredEvent(direction);
  musicInk_ = nullptr;
  places_.currentStemsDown = savedStems;
  voice_ = savedVoice;
  elementIndex_ = savedElement;
  highestY_ = INT32_MAX;
  lowestY_ = INT32_MIN;
}

void StaffRenderer::DrawRunningSpans(const std::vector<StaffInk>& ink, int shown) {
  const std::vector<StavePlaces::RunningSpan> spans = places_.runningSpans;
  if (spans.empty() || voices_ == nullptr) return;
  const nChordArray* savedVoice = voice_;
  const size_t savedElement = elementIndex_;
  musicInk_ = &ink;
  static const nChord kNoChord;
  for (const auto& span : spans) {
    const bool voiceShown = span.voice == 0 ? shown != 1 : shown != 0;
    if (span.event == nullptr || span.voice >= voices_->size() || !voiceShown) continue;
    const nChordArray* voice = voices_->at(span.voice);
    if (voice == nullptr || voice->empty()) continue;
    // From the first element, the span's last chord is its n-th chord ahead, the first
    // element itself counted when it is a chord.
    CMetaEvent event(*span.event);
    const bool firstIsChord = voice->at(0) != nullptr && voice->at(0)->IsChord();
    const int32_t ahead = std::max(span.chords - (firstIsChord ? 1 : 0), 0);
    event.SetReach(static_cast<uint32_t>(ahead));
    voice_ = voice;
    elementIndex_ = 0;
    highestY_ = INT32_MAX;
    lowestY_ = INT32_MIN;
    const auto& xs = places_.chordPositions;
    const int32_t x = xs.empty() ? frame_.area.left : static_cast<int32_t>(xs.front()) - Spacing();
    resumingSpan_ = true;
    DrawLyricEvent(*this, event, kNoChord, {x, Top(), x + frame_.columnWidth, Top() + (LineCount() - 1) * Spacing()},
                   Spacing());
    resumingSpan_ = false;
  }
  musicInk_ = nullptr;
  voice_ = savedVoice;
  elementIndex_ = savedElement;
}

void StaffRenderer::DeferRunningSlurs(int shown) {
  if (voices_ == nullptr) return;
  const auto& drawn = places_;
  const std::vector<StavePlaces::RunningSlur> slurs = drawn.runningSlurs;
  for (const auto& slur : slurs) {
    const bool voiceShown = slur.voice == 0 ? shown != 1 : shown != 0;
    if (slur.voice >= voices_->size() || voices_->at(slur.voice) == nullptr || !voiceShown) continue;
    // The columns are those of the slur's voice.
    auto& places = places_;
    const size_t index = slur.voice == 1 ? 1 : 0;
    const bool otherVoice = places.voicePositions[index] != places.chordPositions && !places.voicePositions[index].empty();
    if (otherVoice) std::swap(places.chordPositions, places.voicePositions[index]);
    DeferRunningTabSlur(*this, slur.slur, slur.course, slur.chords, slur.passed, *voices_->at(slur.voice));
    if (otherVoice) std::swap(places.chordPositions, places.voicePositions[index]);
  }
}

void StaffRenderer::DrawDeferredSlurs(const std::vector<StaffInk>& ink) {
  if (slurs_.empty()) return;
  DrawStaffSlurs(*this, std::move(slurs_), ink);
  slurs_.clear();
}

void StaffRenderer::DrawDeferredLyrics(int32_t floor) {
  lyricFloor_ = floor;
  const int32_t savedStems = places_.currentStemsDown;
  // A syllable's verse is its place among its chord's syllables, the empty ones that hold the
  // line of a verse the chord leaves out counted. The hyphen of a syllable that goes on stands
  // between it and the next syllable of its verse and voice on the stave.
  const size_t count = lyrics_.size();
  std::vector<size_t> verse(count, 0);
  for (size_t i = 0; i < count; ++i) {
    size_t place = 0;
    for (const auto& mark : lyrics_[i].chord->metaEvents) {
      if (mark.get() == lyrics_[i].event) break;
      if (mark != nullptr && mark->kind == CMetaEvent::kLyrics) ++place;
    }
    verse[i] = place;
  }
  std::vector<size_t> next(count, count);
  std::map<std::pair<const nChordArray*, size_t>, size_t> later;
  for (size_t i = count; i-- > 0;) {
    auto [it, added] = later.try_emplace({lyrics_[i].voice, verse[i]}, i);
    if (!added) next[i] = std::exchange(it->second, i);
  }
  // The syllable whose hyphen comes before each syllable, as it was placed.
  std::vector<std::optional<std::pair<size_t, PlacedSyllable>>> hyphenBefore(count);
  for (size_t i = 0; i < count; ++i) {
    const DeferredEvent& lyric = lyrics_[i];
    highestY_ = lyric.chordTop;
    lowestY_ = lyric.chordBottom;
    places_.currentStemsDown = lyric.stemsDown;
    const std::string& text = lyric.event->text;
    lyricHyphenApart_ = next[i] < count && text.size() > 1 && text.back() == '-';
    lyricVerse_ = verse[i];
    placedSyllable_.reset();
    DrawLyricEvent(*this, *lyric.event, *lyric.chord, lyric.rect, lyric.u);
    if (hyphenBefore[i]) {
      const auto& [from, placed] = *hyphenBefore[i];
      DrawLyricHyphen(*this, *lyrics_[from].event, placed, placedSyllable_ ? &*placedSyllable_ : nullptr);
    }
    if (lyricHyphenApart_ && placedSyllable_) hyphenBefore[next[i]] = std::make_pair(i, *placedSyllable_);
    lyricHyphenApart_ = false;
  }
  lyricVerse_ = 0;
  placedSyllable_.reset();
  places_.currentStemsDown = savedStems;
  highestY_ = INT32_MAX;
  lowestY_ = INT32_MIN;
}

}  // namespace vornel
