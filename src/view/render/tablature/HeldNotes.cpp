#include "view/render/tablature/HeldNotes.h"

#include <algorithm>

#include "model/voice/nChord.h"
#include "model/voice/nChordArray.h"

namespace vornel {

namespace {

bool Lower(const nNotes& note) { return (note.flags & nNotes::kLowerVoiceFlag) != 0; }

// Whether the chords of [from, to) hold notes of both voices of a merge.
bool HoldsTwoVoices(const nChordArray& voice, size_t from, size_t to) {
  bool upper = false;
  bool lower = false;
  for (size_t i = from; i < to; ++i) {
    const nChord* e = voice.at(i);
    if (e == nullptr || !e->IsChord()) continue;
    for (const auto& note : e->notes) {
      if (note == nullptr) continue;
      (Lower(*note) ? lower : upper) = true;
    }
  }
  return upper && lower;
}

// Whether `chord` holds `note`'s sound on its course: the same pitch on the same course, of the
// same voice.
bool Continues(const nChord& chord, const nNotes& note) {
  return std::any_of(chord.notes.begin(), chord.notes.end(), [&note](const auto& other) {
    return other != nullptr && other->string == note.string && other->pitch == note.pitch &&
           Lower(*other) == Lower(note);
  });
}

}  // namespace

HeldNotes::HeldNotes(const nChordArray& voice) {
  size_t barStart = 0;
  while (barStart < voice.size()) {
    size_t barEnd = barStart;
    while (barEnd < voice.size() && (voice.at(barEnd) == nullptr || !voice.at(barEnd)->IsBarLine())) ++barEnd;
    if (HoldsTwoVoices(voice, barStart, barEnd)) {
      const nChord* previous = nullptr;  // the chord before, in this bar
      for (size_t i = barStart; i < barEnd; ++i) {
        const nChord* chord = voice.at(i);
        if (chord == nullptr || !chord->IsChord()) continue;
        for (const auto& note : chord->notes) {
          if (note == nullptr || !note->IsTied()) continue;
          if (previous == nullptr) {
            marks_[note.get()] = HeldNote::kReminder;
          } else if (Continues(*previous, *note)) {
            marks_[note.get()] = HeldNote::kNotWritten;
          }
        }
        previous = chord;
      }
    }
    barStart = barEnd + 1;
  }
}

HeldNote HeldNotes::Of(const nNotes& note) const {
  const auto found = marks_.find(&note);
  return found != marks_.end() ? found->second : HeldNote::kWritten;
}

}  // namespace vornel
