#include "midi/MidiImport.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>

#include "midi/GeneralMidiNames.h"
#include "midi/MidiChannels.h"
#include "midi/MIDIVoiceStream.h"
#include "midi/MidiTime.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/score/CSystemArray.h"
#include "platform/BuildBudget.h"
#include "platform/UserPrompts.h"

namespace vornel {

namespace {

constexpr std::string_view kNothingImported = "No data was imported";
constexpr uint16_t kTimeSignatureEvent = 0x12;  // special event of subtype 1

bool HasNoteOn(const strMidiBuffer& b) {
  return std::any_of(b.begin(), b.end(), [](const strMidiNote& r) { return r.IsNoteOn(); });
}

// What becomes one instrument line.
struct ImportUnit {
  strMidiBuffer notes;
  std::string name;
  int32_t program = -1;
  int32_t choice = -1;
  std::vector<uint16_t> coursePitches;
  bool percussion = false;  // the notes of the percussion channel: a drum kit's line
  std::vector<MidiMetaRecord> programChanges;
};

constexpr uint8_t kProgramChange = 0xC;
// The code of a MIDI-controller meta-event that changes the program.
constexpr int kProgramControllerCode = 12;
// A note's slur word for a tie to the note of its key before it.
constexpr uint32_t kTiedSlurWord = nNotes::kTieSlurType << 8;

// A track's records parted into those of the pitched channels and those of the percussion
// channel, each in time order.
std::array<strMidiBuffer, 2> SplitPercussion(strMidiBuffer&& records) {
  std::array<strMidiBuffer, 2> parts;
  for (strMidiNote& r : records) parts[r.channel == kMidiPercussionChannel ? 1 : 0].push_back(std::move(r));
  records.clear();
  return parts;
}

// The first program change of the records, else `fallback`.
int32_t FirstProgram(const strMidiBuffer& records, int32_t fallback) {
  const auto found = std::find_if(records.begin(), records.end(),
                                  [](const strMidiNote& r) { return r.kind == kProgramChange; });
  return found != records.end() ? found->key : fallback;
}

// The tempo changes of the file after its start (which the section's tempo holds), each where
// the tempo in force from `start` beats per minute changes.
std::vector<MidiMetaRecord> TempoChanges(const std::vector<MidiMetaRecord>& metas, int32_t start) {
  std::vector<MidiMetaRecord> changes;
  int32_t inForce = start;
  for (const MidiMetaRecord& m : metas) {
    if (m.type != MidiMetaRecord::kTempo || m.time == 0 || m.a == inForce) continue;
    changes.push_back(m);
    inForce = m.a;
  }
  return changes;
}

// The program changes of a line's records after its first, each where the program in force
// changes, in the import's time.
std::vector<MidiMetaRecord> ProgramChanges(const strMidiBuffer& records, uint32_t division) {
  std::vector<MidiMetaRecord> changes;
  int32_t inForce = -1;
  for (const strMidiNote& r : records) {
    if (r.kind != kProgramChange) continue;
    if (inForce >= 0 && r.key != inForce) changes.push_back({0, r.time, r.key, 0});
    inForce = r.key;
  }
  RescaleMidiMetaRecords(changes, division);
  return changes;
}

// Each change as a meta-event of `kind` on the first chord (or rest) that starts at or after
// it, with the value `value` gives it. Times are the voice's ticks.
template <typename Value>
void PlaceChanges(nChordArray& voice, const std::vector<MidiMetaRecord>& changes, uint8_t kind, Value&& value) {
  voice.UpdateTickPositions(4, 4);
  size_t i = 0;
  for (const MidiMetaRecord& m : changes) {
    while (i < voice.size() && (voice.at(i) == nullptr || !voice.at(i)->IsChord() || voice.at(i)->delta < m.time)) ++i;
    if (i >= voice.size()) break;
    voice.at(i)->metaEvents.SetMetaEvent(kind, "", value(m), 0, 0);
  }
}

// The empty events between `chord` and `end` (the pieces its length was cut into) take tied
// copies of its notes, so that the notes sound through them.
void TieContinuations(nChordArray& voice, size_t chord, size_t end) {
  const nChord* held = voice.at(chord);
  if (held == nullptr || !held->IsChord() || held->notes.empty()) return;
  for (size_t i = chord + 1; i < end && i < voice.size(); ++i) {
    nChord* piece = voice.at(i);
    if (piece == nullptr || !piece->IsChord() || !piece->notes.empty()) continue;
    for (const auto& note : held->notes) {
      if (note == nullptr) continue;
      auto tied = std::make_unique<nNotes>();
      tied->pitch = note->pitch;
      tied->string = note->string;
      tied->interval = note->interval;
      tied->name = note->name;
      tied->slur = kTiedSlurWord;
      piece->notes.push_back(std::move(tied));
    }
  }
}

}  // namespace

// The row of a drum's mark on a percussion stave, top down: cymbals and hi-hats, then the snare
// drums and high toms, then the bass drums and low toms on the lowest line; the kit's other
// instruments below the lines.
namespace {

uint8_t DrumRow(int key) {
  switch (key) {
    case 42: case 44: case 46: case 49: case 51: case 52: case 53: case 55: case 57: case 59:
      return 0;
    case 37: case 38: case 39: case 40: case 48: case 50:
      return 1;
    case 35: case 36: case 41: case 43: case 45: case 47:
      return 2;
    default:
      return 3;
  }
}

}  // namespace

void PlaceDrumNotes(nChordArray& voice) {
  for (size_t i = 0; i < voice.size(); ++i) {
    nChord* chord = voice.at(i);
    if (chord == nullptr || !chord->IsChord()) continue;
    uint32_t taken = 0;  // rows of this chord, as bits
    for (size_t n = 0; n < chord->notes.size(); ++n) {
      nNotes* note = chord->notes.at(n);
      if (note == nullptr) continue;
      uint8_t row = DrumRow(note->pitch);
      while (row < 31 && (taken & (1u << row)) != 0) ++row;
      taken |= 1u << row;
      note->string = row;
    }
  }
}

bool AllTracksChooser::Choose(CIMidiDoc& doc, MidiImportOptions&) {
  for (const auto& t : doc.tracks) {
    t->mark = t->HasNotes() ? TrackInfo::kImport : TrackInfo::kSkip;
    t->choice = -1;
  }
  return true;
}

void ConvertMidiTrackToVoice(const strMidiBuffer& records, const std::vector<MidiMetaRecord>& metas,
                             const std::vector<uint16_t>& coursePitches, CInstrumentDlg& definition) {
  if (coursePitches.size() > 2) {
    // The course pitches this program writes into its files; refused when one is not a key.
    const std::vector<int> pitches(coursePitches.begin(), coursePitches.end());
    definition.tabInstrument.SetTuningFromPitches(static_cast<int>(pitches.size()), pitches.data());
  }
  nChordArray& voice = definition.gathered[0];
  voice = nChordArray();
  const CTabInstrument& tab = definition.tabInstrument;
  // Gives the last event `ticks` and starts the next; a chord longer than one rhythm value
  // goes on in tied copies of itself.
  const auto append = [&voice, &definition](uint32_t ticks, int pitch, uint8_t course) {
    const size_t last = voice.size();
    if (!voice.AppendTimedNote(ticks, pitch, course, definition.key, "")) return false;
    if (ticks > 0 && last > 0) TieContinuations(voice, last - 1, voice.size() - 1);
    return true;
  };
  uint32_t gap = 0;
  int32_t lastLength = 0;  // the longest note of the last chord
  for (const strMidiNote& r : records) {
    gap += r.time;
    if (gap > 0 && lastLength > 0 && static_cast<uint32_t>(lastLength) < gap) {
      // The last chord's notes end before the next time: it lasts as long as they do, and a
      // rest takes the rest of the time. (Notes held past the next time end there: a chord of
      // tablature lasts until the next.)
      if (!append(static_cast<uint32_t>(lastLength), 0, nNotes::kNoCourse)) break;
      gap -= static_cast<uint32_t>(lastLength);
      lastLength = 0;
    }
    // The empty record of a bar line that the last chord's notes outlast: they go on past it
    // in a tied chord.
    const bool heldOver = !r.IsNoteOn() && gap > 0 && lastLength > 0 && static_cast<uint32_t>(lastLength) > gap;
    const size_t held = voice.size() - 1;
    if (gap > 0 && !heldOver) lastLength = 0;
    int pitch = 0;
    uint8_t course = nNotes::kNoCourse;
    if (r.IsNoteOn()) {
      pitch = r.key;
      const int found = tab.FindStringForPitch(pitch - kCoursePitchOffset, -1);
      if (found >= 0) course = static_cast<uint8_t>(found);
      lastLength = std::max(lastLength, r.duration);
    }
    if (!append(gap, pitch, course)) break;
    if (heldOver) {
      TieContinuations(voice, held, voice.size());
      lastLength -= static_cast<int32_t>(gap);
    }
    gap = 0;
  }
  if (voice.empty()) return;
  // The last chord lasts as long as its longest note (a quarter when none says).
  const size_t last = voice.size() - 1;
  voice.ExpandTicks(lastLength > 0 ? static_cast<uint32_t>(lastLength) : kMidiTicksPerQuarter, last);
  TieContinuations(voice, last, voice.size());
  voice.RespellAndRestring(0, voice.size(), definition.key, tab);

  // Later signatures go in front of the chord that starts at or after them.
  voice.UpdateTickPositions(4, 4);
  std::vector<std::pair<size_t, const MidiMetaRecord*>> places;
  size_t i = 0;
  for (const MidiMetaRecord& m : metas) {
    if (m.type != MidiMetaRecord::kTimeSignature) continue;
    while (i < voice.size() && (voice.at(i) == nullptr || !voice.at(i)->IsChord() || voice.at(i)->delta < m.time)) ++i;
    if (i >= voice.size()) break;
    places.emplace_back(i, &m);
  }
  for (auto it = places.rbegin(); it != places.rend(); ++it) {
    auto event = std::make_unique<nChord>(kTimeSignatureEvent);
    event->metaEvents.push_back(
        std::make_unique<CMetaEvent>(CMetaEvent::kTimeSignature, "true", 1, it->second->a, it->second->b));
    voice.insert(it->first, std::move(event));
  }
}

size_t ImportMidiTracks(CIMidiDoc& doc, const MidiImportOptions& options, const CInstrumentArray* base,
                        const CInstrumentDlg& defaultDefinition, CSystemArray& section) {
  const MidiMeter meter = MidiMeter::From(options.numerator, options.denominator);
  section.numerator = static_cast<int32_t>(meter.numerator);
  section.denominator = static_cast<int32_t>(meter.denominator);
  section.tempo = (section.tempo & ~0xFFF) | std::clamp(options.tempo, 1, 0xFFF);
  section.key.SetSignature(options.keyAccidentals, options.keyMinor != 0);

  // Signature changes of every track, in the import's time.
  std::vector<MidiMetaRecord> metas;
  for (const auto& t : doc.tracks) metas.insert(metas.end(), t->metaRecords.begin(), t->metaRecords.end());
  std::stable_sort(metas.begin(), metas.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  RescaleMidiMetaRecords(metas, doc.division);

  // A track's notes on the percussion channel make a line of their own, played there again; in
  // a merge, the pitched notes of every track make one line and the drums another.
  std::vector<ImportUnit> units;
  std::array<size_t, 2> mergedInto = {SIZE_MAX, SIZE_MAX};
  for (const auto& t : doc.tracks) {
    if (t->mark != TrackInfo::kImport || !t->HasNotes()) continue;
    t->notes.Sort();
    std::array<strMidiBuffer, 2> parts = SplitPercussion(std::move(t->notes));
    for (size_t p = 0; p < parts.size(); ++p) {
      if (!HasNoteOn(parts[p])) continue;
      if (options.mergeTracks && mergedInto[p] != SIZE_MAX) {
        units[mergedInto[p]].notes.Merge(std::move(parts[p]));
        continue;
      }
      if (options.mergeTracks) mergedInto[p] = units.size();
      ImportUnit& u = units.emplace_back();
      u.notes = std::move(parts[p]);
      u.name = t->name;
      u.program = FirstProgram(u.notes, p == 1 ? 0 : -1);
      u.choice = options.mergeTracks ? -1 : t->choice;
      u.percussion = p == 1;
      // A drum kit's keys are not course pitches.
      if (!u.percussion) u.coursePitches = t->values;
    }
  }

  // The tempo is the file's, for every line: its changes go with the first line.
  const std::vector<MidiMetaRecord> tempoChanges = TempoChanges(metas, options.tempo);
  std::vector<std::unique_ptr<CInstrumentDlg>> lines;
  for (ImportUnit& u : units) {
    u.programChanges = ProgramChanges(u.notes, doc.division);
    doc.notesLeftOut += PrepareImportedMidiNotes(u.notes, doc.division, options.quantizeLevel, meter.barTicks);
    if (!HasNoteOn(u.notes)) continue;
    const bool chosen = base != nullptr && u.choice >= 0 && static_cast<size_t>(u.choice) < base->size();
    auto definition = std::make_unique<CInstrumentDlg>(chosen ? *base->at(static_cast<size_t>(u.choice)) : defaultDefinition);
    if (!u.name.empty()) {
      std::string& text = definition->nameText.text;
      text += (text.empty() ? "" : " ") + u.name;
    }
    if (options.retainPatches && u.program >= 0 && u.program <= 127) {
      definition->midi.patch = static_cast<uint8_t>(u.program);
      definition->midi.name = std::string(GMProgramName(u.program));
    }
    const int32_t transposition = definition->key.transpose;
    definition->key = section.key;
    definition->key.transpose = transposition;
    ConvertMidiTrackToVoice(u.notes, metas, u.coursePitches, *definition);
    if (u.percussion) {
      definition->MakePercussion();
      PlaceDrumNotes(definition->gathered[0]);
    }
    nChordArray& voice = definition->gathered[0];
    if (lines.empty()) {
      PlaceChanges(voice, tempoChanges, CMetaEvent::kTempo, [&section](const MidiMetaRecord& m) {
        return section.TempoEventValue(static_cast<uint32_t>(std::clamp(m.a, 1, 0xFFF)));
      });
    }
    // A line's later programs play where they change (in a merge, the first track's holds).
    if (!options.mergeTracks && options.retainPatches) {
      PlaceChanges(voice, u.programChanges, CMetaEvent::kMidiController,
                   [](const MidiMetaRecord& m) { return CMetaEvent::ControllerWord(kProgramControllerCode, m.a); });
    }
    lines.push_back(std::move(definition));
    // What the unit held is done with: a file of many tracks holds no more than one at once.
    u = ImportUnit();
  }
  return static_cast<size_t>(section.AddInstrumentsWithVoices(std::move(lines)));
}

std::unique_ptr<CSystemArray> ImportMidiFile(const std::string& path, MidiTrackChooser& chooser,
                                             const CInstrumentArray* base, const CInstrumentDlg& defaultDefinition) {
  MidiImportPlace place = MidiImportPlace::kNewSection;
  return ImportMidiFile(path, chooser, base, defaultDefinition, nullptr, place);
}

namespace {

// The notes an import left out past its last time, as a line naming the file; empty for none.
std::string LeftOutWarning(const std::string& path, size_t notes) {
  if (notes == 0) return {};
  return path + ": " + std::to_string(notes) + (notes == 1 ? " note was left out: it starts" : " notes were left out: they start") +
         " more than " + std::to_string(kMidiMaxImportTicks / kMidiTicksPerQuarter) +
         " quarter notes into the music, further than an import reaches.";
}

std::string Lines(std::initializer_list<std::string> parts) {
  std::string text;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    text += (text.empty() ? "" : "\n") + part;
  }
  return text;
}

}  // namespace

std::unique_ptr<CSystemArray> ImportMidiFile(const std::string& path, MidiTrackChooser& chooser,
                                             const CInstrumentArray* base, const CInstrumentDlg& defaultDefinition,
                                             CSystemArray* current, MidiImportPlace& place) {
  place = MidiImportPlace::kNewSection;
  CIMidiDoc doc;
  if (!doc.OnOpenDocument(path)) return nullptr;
  const std::string damage = doc.DamageWarning(path);
  if (std::none_of(doc.tracks.begin(), doc.tracks.end(), [](const auto& t) { return t->HasNotes(); })) {
    // Nothing to choose from: the file says why, before any question.
    std::string text = std::string(CIMidiDoc::kNoData) + "\n" + path + ": no track of the file holds a note (" +
                       std::to_string(doc.tracks.size()) + (doc.tracks.size() == 1 ? " track read)" : " tracks read)");
    if (!damage.empty()) text += "\n" + damage;
    Prompts().ShowMessage(text, MessageKind::kWarning, CIMidiDoc::kNoDataCaption);
    return nullptr;
  }
  MidiImportOptions options;
  doc.tracks.GetTimeSignature(options.numerator, options.denominator);
  options.tempo = doc.tracks.GetTempo();
  doc.tracks.GetKeySignature(options.keyAccidentals, options.keyMinor);
  if (!chooser.Choose(doc, options)) return nullptr;
  if (!doc.CheckTracksSelected()) return nullptr;

  // What the records and the section take is held to what the file's size allows; the
  // question above is asked outside it.
  BuildBudget budget = BuildBudget::OfFile(path);
  const bool joining = !options.newSection && current != nullptr;
  std::unique_ptr<CSystemArray> section;
  try {
    const ScopedBuildBudget scope(budget);
    const HeldBuild records(doc.RecordCount() * sizeof(strMidiNote));
    if (!joining) {
      section = std::make_unique<CSystemArray>();
      const std::string fileName = std::filesystem::path(path).filename().string();
      section->Title().text = fileName;
      section->Comments().text = "MIDI FILE: " + fileName;
    }
    if (ImportMidiTracks(doc, options, base, defaultDefinition, joining ? *current : *section) == 0) {
      Prompts().ShowMessage(Lines({std::string(kNothingImported), LeftOutWarning(path, doc.notesLeftOut)}),
                            MessageKind::kWarning);
      return nullptr;
    }
    if (!joining) {
      section->DeleteBlankSystems();
      // Laid out as a reader of its file lays it out, so the section saves as it will read back.
      section->RecalculateSection(CSystemArray::VoiceAlignment::kAsTheyStand);
    }
  } catch (const BuildBudgetExceeded& exceeded) {
    if (joining) place = MidiImportPlace::kRefusedWhileJoining;
    Prompts().ShowMessage(path + ":\n" + exceeded.what(), MessageKind::kError);
    return nullptr;
  }
  const std::string warning = Lines({damage, LeftOutWarning(path, doc.notesLeftOut)});
  if (!warning.empty()) Prompts().ShowMessage(warning, MessageKind::kWarning);
  if (joining) place = MidiImportPlace::kJoined;
  return section;
}

}  // namespace vornel
