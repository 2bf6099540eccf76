/*
 * Writes records to a MIDI file: a first track holding the title and author, event tracks
 * converted from record lists, and a metronome track. Record times are absolute; WriteEvents turns
 * them into delta times measured from the last event actually written. It can run the records
 * through a repeat plan first. WriteRecord maps each record kind and controller sub-kind to
 * standard MIDI events, and repeats controller changes on the echo channel when echo is on.
 */
#include "midi/MidiFileTrack.h"

#include <algorithm>
#include <string>

#include "midi/MidiRepeats.h"

namespace vornel {

namespace {

// The change goes on the record's channel. With echo on, it is repeated at delta 0 on the echo
// channel, so both channels change at the same tick.
void WriteController(MidiFile& file, uint32_t delta, const strMidiNote& r, uint8_t controller, uint8_t value,
                     const MidiEcho& echo) {
  file.WriteController(delta, r.channel, controller, value);
  if (echo.on) file.WriteController(0, echo.channel, controller, value);
}

// Writes one record; false when the record has no event in a file (its delta then goes to
// the next one).
bool WriteRecord(MidiFile& file, uint32_t delta, const strMidiNote& r, const MidiEcho& echo) {
  switch (r.kind) {
    case strMidiNote::kNoteOn:
      file.WriteNoteOn(delta, r.channel, r.key, r.velocity);
      return true;
    case strMidiNote::kNoteOff:
      file.WriteNoteOff(delta, r.channel, r.key);
      return true;
    case strMidiNote::kText:
      if (r.text.empty()) return false;
      file.WriteText(delta, MidiFile::kTextEvent, r.text);
      return true;
    case strMidiNote::kDynamics:
      // Dynamics records set controller 11 (expression).
      WriteController(file, delta, r, 11, r.velocity, echo);
      return true;
    case strMidiNote::kTimeSignature:
      // The key field holds the numerator and the velocity field the denominator. If either is
      // zero, nothing is written.
      if (r.key == 0 || r.velocity == 0) return false;
      file.WriteTimeSignature(delta, r.key, r.velocity);
      return true;
    case strMidiNote::kController:
      // Each sub-kind maps to a standard MIDI controller number. For example, sub-kind 1 maps to 7
      // (channel volume), 8 maps to 10 (pan), and 17 maps to 123 (all notes off).
      switch (r.key) {
        case 1: WriteController(file, delta, r, 7, r.velocity, echo); return true;
        case 3: WriteController(file, delta, r, 11, r.velocity, echo); return true;
        case 4: WriteController(file, delta, r, 4, r.velocity, echo); return true;
        case 5:
          // Sub-kind 5 writes two events: sustain fully on, then the foot controller at the same
          // tick.
          WriteController(file, delta, r, 64, 127, echo);
          WriteController(file, 0, r, 4, r.velocity, echo);
          return true;
        case 6: WriteController(file, delta, r, 68, r.velocity, echo); return true;
        case 7:
        case 66: WriteController(file, delta, r, 1, r.velocity, echo); return true;
        case 8: WriteController(file, delta, r, 10, r.velocity, echo); return true;
        case 9: WriteController(file, delta, r, 65, r.velocity, echo); return true;
        case 10: WriteController(file, delta, r, 37, r.velocity, echo); return true;
        case 11: WriteController(file, delta, r, 67, r.velocity, echo); return true;
        case strMidiNote::kSubProgram: file.WriteProgramChange(delta, r.channel, r.velocity); return true;
        // The tempo value is carried in the record's duration field.
        case strMidiNote::kSubTempo: file.WriteTempo(delta, static_cast<uint32_t>(r.duration)); return true;
        case 17: WriteController(file, delta, r, 123, 0, echo); return true;
        default: return false;
      }
    default:
      return false;
  }
}

}  // namespace

void MidiFileTrack::WriteHeaderAndTitle(MidiFile& file, uint16_t tracks, std::string_view title,
                                        std::string_view author) {
  // A format 1 header counts one more track than requested, for the title track written here.
  file.WriteHeader(1, static_cast<uint16_t>(tracks + 1));
  file.BeginTrack();
  file.WriteText(0, MidiFile::kTextEvent, "Title = " + std::string(title));
  file.WriteText(0, MidiFile::kTextEvent, "Author = " + std::string(author));
  file.EndTrack();
}

strMidiBuffer MidiFileTrack::ExpandRepeats(const strMidiBuffer& records) {
  // The repeat plan is built from this single list and played over it.
  const strMidiBuffer* const lines[] = {&records};
  return MidiRepeatPlan::Of(lines).Play(records);
}

uint64_t MidiFileTrack::WriteEvents(MidiFile& file, const strMidiBuffer& records, const MidiEcho& echo,
                                    bool expandRepeats) {
  const strMidiBuffer expanded = expandRepeats ? ExpandRepeats(records) : strMidiBuffer();
  const strMidiBuffer& list = expandRepeats ? expanded : records;
  const uint64_t before = file.TotalTicks();
  uint32_t previous = 0;
  for (const strMidiNote& r : list) {
    // Repeat signs and bar markers have no file event, and they do not move the time reference.
    if (r.kind == strMidiNote::kRepeatSign || r.kind == strMidiNote::kBarMarker) continue;
    // A record earlier than the last written event gets delta 0. For example, with previous at
    // 480, a record at 470 is written at tick 480.
    const uint32_t delta = r.time >= previous ? r.time - previous : 0;
    // Only records that are actually written advance previous, so a skipped record's time is
    // folded into the next delta. If a note is written at 100, a text record at 200 is skipped and
    // the next note is at 300, that note gets delta 200.
    if (WriteRecord(file, delta, r, echo)) previous = std::max(previous, r.time);
  }
  // Returns the number of ticks this call added to the file.
  return file.TotalTicks() - before;
}

// Writes clicks evenly spaced from tick 0. Their count is bounded by the total length, the largest
// tick range, and MaxMetronomeClicks(events). Each click lasts a quarter of the spacing, so a
// 192-tick spacing gives 48-tick notes. With beatTicks at 0, the track holds only its name and
// volume.
void MidiFileTrack::WriteMetronome(MidiFile& file, uint64_t totalTicks, uint32_t beatTicks, uint8_t channel,
                                   uint8_t key, uint64_t events) {
  file.BeginTrack(channel);
  file.WriteText(0, MidiFile::kTrackName, "metronome");
  file.WriteController(0, channel, 7, kMetronomeVolume);
  if (beatTicks > 0) {
    strMidiBuffer clicks;
    const uint32_t clickTicks = MetronomeClickTicks(beatTicks);
    const uint64_t count = std::min({totalTicks / clickTicks, uint64_t{kMidiMaxTicks} / clickTicks,
                                     MaxMetronomeClicks(events)});
    clicks.reserve(static_cast<size_t>(count) * 2);
    for (uint64_t k = 0; k < count; ++k) {
      clicks.AddNote(static_cast<uint32_t>(k * clickTicks), key, kMetronomeVelocity,
                     static_cast<int32_t>(clickTicks / 4), channel);
    }
    // Note-offs are added to the click notes before they are written, without echo or repeats.
    clicks.AddNoteOffs();
    WriteEvents(file, clicks, MidiEcho{}, false);
  }
  file.EndTrack();
}

}  // namespace vornel
