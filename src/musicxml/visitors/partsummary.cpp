/*
 * Counts a part's notes by voice, and by staff and voice. visitStart of the part resets the
 * counts, and each note's end adds one using the staff and voice that notevisitor gathered for
 * that note. The queries read these maps, whose keys come out ascending.
 */
#include "musicxml/visitors/partsummary.h"

namespace vornel::MusicXML2 {

void partsummary::visitStart(Spart&) {
  stavesCount = 1;
  voiceNotes.clear();
  staffVoiceNotes.clear();
}

void partsummary::visitStart(Sstaves& elt) { stavesCount = elt->getIntValue(); }

// A note naming no staff counts under staff 0, and one naming no voice counts under kUnnamedVoice.
void partsummary::visitEnd(Snote&) {
  ++voiceNotes[voice];
  ++staffVoiceNotes[staff][voice];
}

SMARTP<smartlist<int>> partsummary::getVoices() const {
  SMARTP<smartlist<int>> list = smartlist<int>::create();
  for (const auto& [voiceNumber, notes] : voiceNotes) list->push_back(voiceNumber);
  return list;
}

SMARTP<smartlist<int>> partsummary::getStaves(int32_t voiceNumber) const {
  SMARTP<smartlist<int>> list = smartlist<int>::create();
  for (const auto& [staffNumber, voices] : staffVoiceNotes) {
    if (voices.contains(voiceNumber)) list->push_back(staffNumber);
  }
  return list;
}

int32_t partsummary::getMainStaff(int32_t voiceNumber) const {
  int32_t best = 0;
  int32_t main = 0;
  const SMARTP<smartlist<int>> staves = getStaves(voiceNumber);
  for (const int staffNumber : *staves) {
    const auto& voices = staffVoiceNotes.at(staffNumber);
    const auto found = voices.find(voiceNumber);
    const int32_t count = found == voices.end() ? 0 : found->second;
    // Strictly greater keeps the lowest staff on equal counts: 3 notes on staff 1 and 3 on staff 2
    // give 1.
    if (count > best) {
      best = count;
      main = staffNumber;
    }
  }
  return main;
}

bool partsummary::oneStaff() const {
  if (stavesCount > 1) return false;
  size_t named = 0;
  for (const auto& [staffNumber, voices] : staffVoiceNotes) {
    // Staff 0, the notes that name none, is not counted, so notes on staves 0 and 1 still make one
    // staff.
    if (staffNumber != 0) ++named;
  }
  return named <= 1;
}

}  // namespace vornel::MusicXML2
