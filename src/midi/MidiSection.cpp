/*
 * Turns a section's instrument lines into MIDI: a file with one track for each unmuted line (plus
 * an optional metronome track), or one merged record buffer or byte stream for playing. Both paths
 * gather every definition's voices for as long as the call runs, assign channels from what each
 * line needs, and build each line's records with MIDIVoiceStream. When the section's repeats are
 * on, one MidiRepeatPlan is made from all the lines, so every line plays the same passages in the
 * same order. The export writes each track's header events, channel setup and tempo before the
 * played records. The play path merges the lines, drops what comes before the place where the
 * start time is first played, and can collect program and controller messages to send ahead of the
 * stream.
 */
#include "midi/MidiSection.h"

#include <algorithm>

#include "midi/MidiChannels.h"
#include "midi/MidiFileTrack.h"
#include "midi/MidiRepeats.h"
#include "midi/MidiStreamEvents.h"
#include "midi/MidiTime.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/events/CMetaEvent.h"
#include "model/score/CSystemArray.h"
#include "model/events/MIDIControllers.h"
#include "platform/UserPrompts.h"

namespace vornel {

namespace {

// Clamps to the 0–127 range of a MIDI data byte: -5 gives 0 and 300 gives 127.
uint8_t Value(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 127)); }

// Every definition's gathered voices are released when the export or play is done, whatever
// happens on the way.
struct GatheredVoices {
  // Gathering starts at system `first`. Copying is deleted so that only one destructor clears the
  // gathered voices.
  explicit GatheredVoices(CSystemArray& s, size_t first) : section(s) { section.GatherAllVoices(first); }
  ~GatheredVoices() { section.ClearGatheredVoices(); }
  GatheredVoices(const GatheredVoices&) = delete;
  GatheredVoices& operator=(const GatheredVoices&) = delete;
  CSystemArray& section;
};

// Writes every event with time argument 0 on channel `ch`, using the standard controller numbers:
// program, volume (7), pan (10), expression (11), then pedals and effects. When echo is on, the
// echo channel also gets its program and volume here.
void WriteMainControllers(MidiFile& file, const MIDIControllers& m, uint8_t ch) {
  file.WriteProgramChange(0, ch, m.patch);
  if (m.echoOn != 0) {
    file.WriteProgramChange(0, m.echoChannel, m.echoPatch);
    file.WriteController(0, m.echoChannel, 7, m.echoVolume);
  }
  file.WriteController(0, ch, 7, m.volume);
  file.WriteController(0, ch, 10, m.pan);
  file.WriteController(0, ch, 11, m.expression);
  if (m.portamentoOn != 0) {
    file.WriteController(0, ch, 65, 127);
    file.WriteController(0, ch, 5, m.portamentoTime);
  }
  if (m.softPedal != 0) file.WriteController(0, ch, 67, 127);
  if (m.holdPedal != 0) {
    // Hold pedal sets sustain (64), hold 2 (69), sostenuto (66) and legato (68) all to 127.
    for (uint8_t c : {64, 69, 66, 68}) file.WriteController(0, ch, c, 127);
  }
  // Reverb, celeste, chorus and attack pass through Value, so out-of-range settings are clamped to
  // 0–127. Brightness and the other fields are written unchanged.
  file.WriteController(0, ch, 91, Value(m.reverb));
  file.WriteController(0, ch, 94, Value(m.celeste));
  file.WriteController(0, ch, 93, Value(m.chorus));
  file.WriteController(0, ch, 73, Value(m.attack));
  file.WriteController(0, ch, 74, m.brightness);
  // Selects non-registered parameter 0/0 with controllers 99 and 98, then sends data entry (6),
  // increment (96) and decrement (97) with fixed values.
  file.WriteController(0, ch, 99, 0);
  file.WriteController(0, ch, 98, 0);
  file.WriteController(0, ch, 6, 125);
  file.WriteController(0, ch, 96, 122);
  file.WriteController(0, ch, 97, 120);
}

// MidiRepeatPlan::Of takes a span of pointers, so the lines' addresses are collected. They stay
// valid only while `lines` is not resized or destroyed.
MidiRepeatPlan PlanOf(const std::vector<strMidiBuffer>& lines) {
  std::vector<const strMidiBuffer*> pointers;
  for (const strMidiBuffer& line : lines) pointers.push_back(&line);
  return MidiRepeatPlan::Of(pointers);
}

// Makes one entry per listed definition, in the order of `lines`, so AssignMidiChannels' result
// lines up index by index. The second flag is set only when voices are not merged and the second
// gathered voice holds chords.
std::vector<MidiLineNeeds> LineNeeds(const CSystemArray& section, const std::vector<size_t>& lines) {
  std::vector<MidiLineNeeds> needs;
  for (size_t d : lines) {
    const CInstrumentDlg& def = *section.Definition(d);
    needs.push_back({def.IsPercussion(), def.midi.mergeVoices == 0 && def.gathered[1].HoldsChords()});
  }
  return needs;
}

// Leaves only the meter records that change the meter in force, which starts as the section's.
void DropMetersInForce(strMidiBuffer& records, int32_t numerator, int32_t denominator) {
  // Tracks the meter in force. For a 4/4 section with records 4/4, 3/4, 3/4, 4/4, the first 4/4
  // and the second 3/4 are erased, and the other two are kept.
  int32_t beats = numerator;
  int32_t beatType = denominator;
  std::erase_if(records.records(), [&](const strMidiNote& r) {
    if (r.kind != strMidiNote::kTimeSignature) return false;
    if (r.key == beats && r.velocity == beatType) return true;
    beats = r.key;
    beatType = r.velocity;
    return false;
  });
}

}  // namespace

// Copies the definition's MIDI fields into the voice stream's settings. Numeric flags become bools
// through != 0. currentVoice starts at 0, and BuildPlay replaces it with the selected voice.
MidiVoiceSettings MidiVoiceSettingsOf(const CInstrumentDlg& d) {
  const MIDIControllers& m = d.midi;
  MidiVoiceSettings s;
  s.transpose = m.transpose;
  s.velocity = m.velocity;
  s.equalizer = m.equalizer;
  s.dynamicAmplitude = m.dynamicAmplitude;
  s.ornamentsPlayed = m.ornamentsPlayed != 0;
  s.mergeVoices = m.mergeVoices != 0;
  s.mute = m.mute != 0;
  s.percussion = d.IsPercussion();
  s.currentVoice = 0;
  s.octaveOn = m.octaveDoublingOn != 0;
  s.octaveString = m.octaveString;
  s.octaveDelay = m.octaveDelay;
  s.octaveVelocity = m.octaveVelocity;
  s.echoOn = m.echoOn != 0;
  s.echoChannel = m.echoChannel;
  s.echoDelay = m.echoDelay;
  s.echoOctave = static_cast<int8_t>(m.echoOctave);  // stored as a byte, meant signed
  s.key = d.key;
  return s;
}

void WriteMidiChannelSetup(MidiFile& file, const MIDIControllers& m, uint8_t channel, uint8_t secondChannel,
                           bool twoChannels) {
  // Resets all controllers (121) first, so the settings written after it are not undone.
  file.WriteController(0, channel, 121, 0);
  WriteMainControllers(file, m, channel);
  if (twoChannels) WriteMainControllers(file, m, secondChannel);
  // WriteMainControllers has already written to the echo channel. Here that channel is reset and
  // then given volume, program, sustain, reverb and chorus again.
  if (m.echoOn != 0) {
    const uint8_t e = m.echoChannel;
    file.WriteController(0, e, 121, 0);
    file.WriteController(0, e, 7, m.echoVolume);
    file.WriteProgramChange(0, e, m.echoPatch);
    file.WriteController(0, e, 64, 127);
    file.WriteController(0, e, 91, 100);
    file.WriteController(0, e, 93, 100);
  }
}

// Returns the channel each definition's track was written on. Muted definitions, and those past
// the track limit, get -1. `settings` is taken by value, so overwriting its meter and tempo leaves
// the caller's copy alone.
std::vector<int> WriteSectionMidi(CSystemArray& section, CMIDIExportDlg settings, const MidiExportOptions& options,
                                  MidiFile& file) {
  settings.numerator = section.numerator;
  settings.denominator = section.denominator;
  settings.tempo = section.tempo;
  // The section's "MIDI repeats" decides whether its repeats play.
  settings.expandRepeats = section.repeats != 0 ? 1 : 0;
  // Gathers every definition's voices from system 0 for the whole export.
  GatheredVoices gathered(section, 0);

  std::vector<size_t> exported;
  for (size_t d = 0; d < section.definitions.size(); ++d) {
    if (section.Definition(d)->midi.mute == 0) exported.push_back(d);
  }
  // channels[i] belongs to exported[i], and lineRecords[i] below follows the same indexing.
  const std::vector<MidiLineChannels> channels = AssignMidiChannels(LineNeeds(section, exported));
  std::vector<int> result(section.definitions.size(), -1);

  // Caps the header's track count at 0xFFFE. `written` then keeps the number of line tracks within
  // that count.
  const uint16_t tracks = static_cast<uint16_t>(std::min<size_t>(exported.size() + (options.metronome ? 1 : 0), 0xFFFE));
  MidiFileTrack::WriteHeaderAndTitle(file, tracks, options.title.empty() ? section.Title().text : options.title,
                                     options.author.empty() ? section.Author().text : options.author);
  // Every line first: the repeats of all of them make the one order in which they play.
  const size_t written = std::min<size_t>(exported.size(), tracks);
  // Every line is built before any track is written, because PlanOf reads the repeat records of
  // all lines.
  std::vector<strMidiBuffer> lineRecords(written);
  for (size_t i = 0; i < written; ++i) {
    CInstrumentDlg& def = *section.Definition(exported[i]);
    MIDIVoiceStream stream;
    stream.Init(MidiVoiceSettingsOf(def), channels[i].first, channels[i].second, section.numerator,
                section.denominator, 0, false);
    lineRecords[i] = stream.BuildInstrument(&def.gathered[0], &def.gathered[1], MIDIVoiceStream::kModeAll);
  }
  // Without expandRepeats, the default plan plays everything once, in order.
  const MidiRepeatPlan plan = settings.expandRepeats != 0 ? PlanOf(lineRecords) : MidiRepeatPlan();

  uint64_t longest = 0;
  uint64_t events = 0;
  for (size_t i = 0; i < written; ++i) {
    CInstrumentDlg& def = *section.Definition(exported[i]);
    const MidiLineChannels ch = channels[i];
    result[exported[i]] = ch.first;
    file.BeginTrack(ch.first);
    const uint8_t sequence[2] = {0, 0};
    file.WriteMeta(0, MidiFile::kSequenceNumber, sequence);
    file.WriteTimeSignature(0, settings.numerator, settings.denominator);
    // The key signature's sharps are clamped to 0–7 and negated for flats: 3 alterations with
    // bemol set give -3.
    const int sf = std::clamp<int>(static_cast<int>(def.key.alterations), 0, 7);
    file.WriteKeySignature(0, static_cast<int8_t>(def.key.bemol != 0 ? -sf : sf), (def.key.mode & CKey::kMinorBit) != 0);
    file.WriteText(0, MidiFile::kTextEvent, def.nameText.text);
    WriteMidiChannelSetup(file, def.midi, ch.first, ch.second, ch.second != ch.first);
    file.WriteTempo(0, static_cast<uint32_t>(settings.tempo));

    // Under the default plan, Play copies the records unchanged. Otherwise it reorders them and
    // times them from the start of the play.
    strMidiBuffer records = plan.Play(lineRecords[i]);
    // A repeated passage can bring back a meter record equal to the meter already in force.
    // DropMetersInForce removes those records.
    DropMetersInForce(records, settings.numerator, settings.denominator);
    const MidiEcho echo{def.midi.echoOn != 0, static_cast<uint8_t>(def.midi.echoChannel & 0x0F)};
    // `longest` is the largest value WriteEvents returns over all tracks and sets the metronome's
    // length. `events` sums the records of every track.
    longest = std::max(longest, MidiFileTrack::WriteEvents(file, records, echo, false));
    events += records.size();
    // Closes the track with all notes off (0x7B) and reset all controllers (0x79).
    file.WriteController(0, ch.first, 0x7B, 0);
    file.WriteController(0, ch.first, 0x79, 0);
    file.EndTrack();
  }
  if (options.metronome) {
    // Passes the top byte of section.tempo to MidiBeatTicks.
    MidiFileTrack::WriteMetronome(file, longest, MidiBeatTicks(static_cast<uint32_t>(section.tempo) >> 24),
                                  options.metronomeChannel, options.metronomeKey, events);
  }
  return result;
}

// Shows a warning and returns false when saving fails. The channel list from WriteSectionMidi is
// not used.
bool WriteSectionMidiFile(CSystemArray& section, const CMIDIExportDlg& settings, const MidiExportOptions& options,
                          const std::string& path) {
  MidiFile file;
  WriteSectionMidi(section, settings, options, file);
  std::string error;
  if (!file.Save(path, &error)) {
    Prompts().ShowMessage("Cannot open file for writing\n" + path + ":\n" + error, MessageKind::kWarning);
    return false;
  }
  return true;
}

// Masks the data bytes to 7 bits so no value above 127 can read as a status byte. The count gives
// the message length: 2 for a program change, 3 for a controller.
MidiShortMessage MidiMessage(uint8_t status, uint8_t a) { return MidiShortMessage{{status, static_cast<uint8_t>(a & 0x7F), 0}, 2}; }

MidiShortMessage MidiMessage(uint8_t status, uint8_t a, uint8_t b) {
  return MidiShortMessage{{status, static_cast<uint8_t>(a & 0x7F), static_cast<uint8_t>(b & 0x7F)}, 3};
}

void AddInstrumentSetup(const MIDIControllers& m, uint8_t channel, std::vector<MidiShortMessage>& out) {
  const uint8_t cc = static_cast<uint8_t>(0xB0 | (channel & 0x0F));
  // Starts with controller 127 (poly mode on). Pan controller 10 is fixed at 100, and m.pan goes
  // to controller 8.
  out.push_back(MidiMessage(cc, 127, 127));
  out.push_back(MidiMessage(cc, 7, m.volume));
  out.push_back(MidiMessage(cc, 10, 100));
  out.push_back(MidiMessage(cc, 1, m.modulation));
  out.push_back(MidiMessage(cc, 8, m.pan));
  out.push_back(MidiMessage(cc, 11, m.expression));
  out.push_back(MidiMessage(cc, 4, m.brightness));
  if (m.holdPedal != 0) out.push_back(MidiMessage(cc, 69, 127));
  if (m.portamentoOn != 0) out.push_back(MidiMessage(cc, 65, 127));
}

MidiMeter PlayMeter(const CSystemArray& section) {
  // Clamps the active system into [0, systems - 1]; a negative activeSystem gives 0.
  const size_t active = std::min<size_t>(static_cast<size_t>(std::max(section.activeSystem, 0)),
                                         section.systems.empty() ? 0 : section.systems.size() - 1);
  const size_t line = section.ActiveInstrumentIndex();
  const CMetaEvent* inForce = nullptr;
  for (size_t s = 0; s <= active && s < section.systems.size(); ++s) {
    const CStaveArray* system = section.System(s);
    if (system == nullptr || line >= system->lines.size() || system->lines[line] == nullptr) continue;
    const nChordArray& voice = system->lines[line]->Voice(0);
    const CMetaEvent* first = nullptr;
    const CMetaEvent* last = nullptr;
    for (const auto& e : voice) {
      if (e == nullptr) continue;
      if (const CMetaEvent* signature = e->metaEvents.Find(CMetaEvent::kTimeSignature)) {
        if (first == nullptr) first = signature;
        last = signature;
      }
    }
    // A system before the active one contributes its last time signature, and the active system
    // contributes its first. With 3/4 in system 0 and 6/8 in system 2, active system 2 gives 6/8
    // and active system 1 gives 3/4.
    if (s < active && last != nullptr) inForce = last;
    if (s == active && first != nullptr) inForce = first;
  }
  if (inForce != nullptr) {
    const MidiMeter meter = MidiMeter::From(inForce->cx & 0xFF, inForce->cy & 0xFF);
    // The record is used only when MidiMeter::From keeps its numerator; otherwise the section's
    // meter is used.
    if (meter.numerator == static_cast<uint32_t>(inForce->cx & 0xFF)) return meter;
  }
  return MidiMeter::From(section.numerator, section.denominator);
}

namespace {

// The definitions a play sounds: the active line alone below mode 3, else every line that is
// not muted.
std::vector<size_t> PlayedLines(const CSystemArray& section, int mode, size_t active) {
  std::vector<size_t> lines;
  if (mode < MIDIVoiceStream::kModeAll) {
    lines.push_back(active);
    return lines;
  }
  for (size_t d = 0; d < section.definitions.size(); ++d) {
    if (section.Definition(d)->midi.mute == 0) lines.push_back(d);
  }
  return lines;
}

// Whether a section plays any passage again: "MIDI repeats" on and a closing repeat sign in it.
bool PlaysRepeats(const CSystemArray& section) {
  // Searches only the first voice of each line for bar lines.
  if (section.repeats == 0) return false;
  for (const auto& system : section.systems) {
    if (system == nullptr) continue;
    for (const auto& line : system->lines) {
      if (line == nullptr) continue;
      for (const auto& e : line->Voice(0)) {
        if (e != nullptr && e->IsBarLine() && IsClosingRepeat(e->status)) return true;
      }
    }
  }
  return false;
}

strMidiBuffer BuildPlay(CSystemArray& section, const MidiPlayOptions& options, std::vector<MidiShortMessage>* setup) {
  // A section read without systems or instruments has nothing to play (and no active line).
  if (section.systems.empty() || section.definitions.empty()) return {};
  const size_t active = section.ActiveInstrumentIndex();
  // Reduces the selected voice to 0 or 1.
  const int selectedVoice = section.ActiveLine()->selectedVoice != 0 ? 1 : 0;
  const size_t first = static_cast<size_t>(std::max(section.activeSystem, 0));
  const MidiMeter meter = PlayMeter(section);
  // Repeats are played from the start of the section, where the passages before the cursor
  // open, and the play starts where the cursor's place is first played.
  const bool repeats = PlaysRepeats(section);
  // With repeats, the whole section is gathered so that opening signs before the cursor are seen;
  // otherwise gathering starts at the active system.
  const size_t gatheredFrom = repeats ? 0 : first;
  GatheredVoices gathered(section, gatheredFrom);

  const std::vector<size_t> lines = PlayedLines(section, options.mode, active);
  const std::vector<MidiLineChannels> channels = AssignMidiChannels(LineNeeds(section, lines));
  std::vector<strMidiBuffer> lineRecords(lines.size());
  uint32_t start = options.startTick;
  for (size_t i = 0; i < lines.size(); ++i) {
    CInstrumentDlg& def = *section.Definition(lines[i]);
    MidiVoiceSettings s = MidiVoiceSettingsOf(def);
    s.currentVoice = selectedVoice;
    MIDIVoiceStream stream;
    stream.Init(s, channels[i].first, channels[i].second, static_cast<int32_t>(meter.numerator),
                static_cast<int32_t>(meter.denominator), static_cast<int32_t>(gatheredFrom), lines[i] == active);
    lineRecords[i] = stream.BuildInstrument(&def.gathered[0], &def.gathered[1], options.mode);
    // The start moves only when gathering began before the cursor's system. If that system starts
    // at tick 7680 and startTick is 96, start becomes 7776, capped at kMidiMaxTicks.
    if (lines[i] == active && first > gatheredFrom) {
      start = static_cast<uint32_t>(std::min<uint64_t>(
          uint64_t{stream.SystemStart(static_cast<int32_t>(first))} + options.startTick, kMidiMaxTicks));
    }
    if (setup != nullptr) {
      // The builder puts a percussion line on the drum channel whatever it was given.
      const uint8_t ch1 = s.percussion ? kMidiPercussionChannel : channels[i].first;
      const uint8_t ch2 = s.percussion ? kMidiPercussionChannel : (s.mergeVoices ? ch1 : channels[i].second);
      setup->push_back(MidiMessage(static_cast<uint8_t>(0xC0 | ch1), def.midi.patch));
      AddInstrumentSetup(def.midi, ch1, *setup);
      if (ch2 != ch1) {
        setup->push_back(MidiMessage(static_cast<uint8_t>(0xC0 | ch2), def.midi.patch));
        AddInstrumentSetup(def.midi, ch2, *setup);
      }
    }
  }
  strMidiBuffer all;
  const MidiRepeatPlan plan = repeats ? PlanOf(lineRecords) : MidiRepeatPlan();
  // When the plan changes nothing, each line's records are moved, not copied.
  for (strMidiBuffer& records : lineRecords) all.Merge(plan.Changes() ? plan.Play(records) : std::move(records));
  if (setup != nullptr && options.mode < MIDIVoiceStream::kModeAll) {
    // Single-line modes also send a program change on channel 0 (status 0xC0) with the active
    // line's patch.
    setup->push_back(MidiMessage(0xC0, section.Definition(active)->midi.patch));
  }
  // Without repeats, FirstPlayed returns `start` unchanged. With repeats, it maps start to its
  // first time in the play.
  all.DropBefore(plan.FirstPlayed(start));
  if (options.metronome) {
    AddMetronomeBeats(all, meter.beatTicks, options.metronomeKey, options.metronomeChannel);
  }
  return all;
}

}  // namespace

// The percussion family uses the drum channel; every other family uses channel 0.
int PatchChooserChannel(int family) { return family == CInstrumentDlg::kPercussionFamily ? kMidiPercussionChannel : 0; }

uint8_t ActiveLinePlayChannel(CSystemArray& section, int mode) {
  const size_t active = section.ActiveInstrumentIndex();
  if (section.Definition(active)->IsPercussion()) return kMidiPercussionChannel;
  if (mode < MIDIVoiceStream::kModeAll) return 0;
  // Gathers from the active system and assigns channels as BuildPlay does without repeats, so the
  // active line's first channel can be looked up.
  GatheredVoices gathered(section, static_cast<size_t>(std::max(section.activeSystem, 0)));
  const std::vector<size_t> lines = PlayedLines(section, mode, active);
  const std::vector<MidiLineChannels> channels = AssignMidiChannels(LineNeeds(section, lines));
  const auto it = std::find(lines.begin(), lines.end(), active);
  // Returns 0 when the active line is not played, for example when it is muted.
  return it == lines.end() ? 0 : channels[static_cast<size_t>(it - lines.begin())].first;
}

strMidiBuffer BuildPlayRecords(CSystemArray& section, const MidiPlayOptions& options) {
  return BuildPlay(section, options, nullptr);
}

std::vector<uint8_t> BuildPlayStream(CSystemArray& section, const MidiPlayOptions& options) {
  return WriteStreamEvents(BuildPlayRecords(section, options));
}

MidiPlayProgram BuildPlayProgram(CSystemArray& section, const MidiPlayOptions& options) {
  MidiPlayProgram program;
  // WriteStreamEvents also fills program.positions, while BuildPlay fills program.setup with each
  // channel's program and controller messages.
  program.stream = WriteStreamEvents(BuildPlay(section, options, &program.setup), &program.positions);
  return program;
}

}  // namespace vornel
