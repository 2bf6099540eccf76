#pragma once
// The events of a section's first line as an edit finds and leaves them, for the tests of the
// commands that act on a selection: which events an edit took out or changed, and which it put
// in, known by the events themselves, not by their places (bars are cut again after an edit).

#include <algorithm>
#include <string>
#include <vector>

#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChord.h"
#include "model/voice/nNotes.h"

namespace vornel::testing {

// The text of an event: what it is, its rhythm and its notes (not the end of a beat group,
// which cutting the bars marks again).
inline std::string EventText(const nChord* e) {
  if (e == nullptr) return "null";
  std::string text = "status " + std::to_string(e->status & ~8) + " rhythm " + std::to_string(e->rhythm & 0xFF);
  for (const auto& n : e->notes) text += " " + std::to_string(n->pitch) + "/" + std::to_string(n->string);
  return text;
}

// The events of the first voice of the section's first line, system after system, bar lines
// left out (bars are cut again after an edit that changes lengths), as they are now.
struct Event {
  const nChord* chord;  // only compared, never followed: it may be gone
  std::string text;
};
inline std::vector<Event> SectionEvents(const CSystemArray& section) {
  std::vector<Event> events;
  for (size_t s = 0; s < section.systems.size(); ++s) {
    const nChordArray& voice = section.systems.at(s)->Line(0)->firstVoice;
    for (size_t i = 0; i < voice.size(); ++i) {
      if (voice.at(i) == nullptr || !voice.at(i)->IsBarLine()) events.push_back({voice.at(i), EventText(voice.at(i))});
    }
  }
  return events;
}

// What an edit did to the events: the texts of those it took out or changed (as they were)
// and of those it put in.
struct Change {
  std::vector<std::string> touched;
  std::vector<std::string> added;
};
inline Change Changed(const std::vector<Event>& before, const std::vector<Event>& after) {
  Change change;
  for (const Event& e : before) {
    const auto kept = std::find_if(after.begin(), after.end(), [&](const Event& a) { return a.chord == e.chord; });
    if (kept == after.end() || kept->text != e.text) change.touched.push_back(e.text);
  }
  for (const Event& a : after) {
    if (std::none_of(before.begin(), before.end(), [&](const Event& e) { return e.chord == a.chord; })) {
      change.added.push_back(a.text);
    }
  }
  return change;
}

}  // namespace vornel::testing
