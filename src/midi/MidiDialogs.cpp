/*
 * Converts MIDI settings, controller meta-events and import options to and from the plain fields
 * of dialog objects, and shows those dialogs through a replaceable MidiDialogs object. Each free
 * function fills a dialog with From, hands it to MidiEditors(), and writes it back with To or
 * Apply only when the dialog returns true. The default object reports the missing service and
 * returns false, so every edit counts as cancelled unless a ScopedMidiDialogs has installed
 * another object for its lifetime. Values coming back from a dialog are clamped into MIDI ranges
 * before they reach the settings, events or options.
 */
#include "midi/MidiDialogs.h"

#include <algorithm>
#include <cstdio>

#include "midi/CIMidiDoc.h"
#include "midi/GeneralMidiNames.h"
#include "midi/MIDIVoiceStream.h"
#include "midi/MidiInstrumentList.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/events/CMetaEvent.h"
#include "platform/ServiceSlots.h"

namespace vornel {

namespace {

constexpr const char* kServiceName = "MIDI dialog";

// The fallback object whose dialog methods, defined below, report the missing service and return
// false.
MidiDialogs g_cancelAll;
ObjectSlot<MidiDialogs> g_dialogs(kServiceName, g_cancelAll);

// The default of every dialog: nothing is installed to show it.
bool Missing() {
  ReportMissingService(kServiceName);
  return false;
}

// Clamps to the 7-bit data range, so 200 becomes 127 and -5 becomes 0. Channel clamps to 0..15 in
// the same way.
uint8_t Midi7(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 127)); }
uint8_t Channel(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 15)); }

// The controller code that MidiControllerKinds names "MIDI patch". ResetPatch finds that entry's
// index by this code.
constexpr int kProgramChangeCode = 12;

}  // namespace

std::vector<std::string> CGM_PatchDlg::Names() const {
  std::vector<std::string> names;
  const size_t count = GMNameCount(channel);
  for (size_t i = 0; i < count; ++i) names.emplace_back(GMName(channel, static_cast<int>(i)));
  return names;
}

// One copy routine serves both directions. With toPage true, settings are copied into the page's
// values unchanged. With toPage false, values are copied into settings, and only then are the
// copied fields clamped.
void MIDIControlsDlg::ExchangeSettings(MIDIControllers& settings, bool toPage) {
  MIDIControllers& from = toPage ? settings : values;
  MIDIControllers& to = toPage ? values : settings;
  // The stored form's groups: six bytes, nine integers, three bytes, the echo switch, four
  // bytes, the name, the patch, ten integers.
  to.volume = from.volume;
  to.expression = from.expression;
  to.brightness = from.brightness;
  to.modulation = from.modulation;
  to.velocity = from.velocity;
  to.pan = from.pan;
  to.softPedal = from.softPedal;
  to.portamentoOn = from.portamentoOn;
  to.mergeVoices = from.mergeVoices;
  to.holdPedal = from.holdPedal;
  to.octaveDelay = from.octaveDelay;
  to.octaveString = from.octaveString;
  to.octaveVelocity = from.octaveVelocity;
  to.monophonic = from.monophonic;
  to.mute = from.mute;
  to.portamentoTime = from.portamentoTime;
  to.octaveChannel = from.octaveChannel;
  to.echoDelay = from.echoDelay;
  to.echoOn = from.echoOn;
  to.echoChannel = from.echoChannel;
  to.echoVolume = from.echoVolume;
  to.echoOctave = from.echoOctave;
  to.echoPatch = from.echoPatch;
  to.name = from.name;
  to.patch = from.patch;
  to.transpose = from.transpose;
  to.equalizer = from.equalizer;
  to.ornamentsPlayed = from.ornamentsPlayed;
  to.attack = from.attack;
  to.dynamicAmplitude = from.dynamicAmplitude;
  to.celeste = from.celeste;
  to.chorus = from.chorus;
  to.release = from.release;
  to.reverb = from.reverb;
  to.octaveDoublingOn = from.octaveDoublingOn;
  // Loading the page keeps the stored values as they are. Only what the page hands back is
  // clamped.
  if (toPage) return;
  // These fields are unsigned bytes, so the clamp only lowers values above 127. For example, a pan
  // of 200 is stored as 127.
  for (uint8_t* b : {&to.volume, &to.expression, &to.brightness, &to.modulation, &to.velocity, &to.pan, &to.patch,
                     &to.portamentoTime}) {
    *b = Midi7(*b);
  }
  for (int32_t* i : {&to.attack, &to.celeste, &to.chorus, &to.release, &to.reverb}) *i = Midi7(*i);
  // Transpose and equalizer are signed, so they are kept within ±127. Dynamic amplitude is kept
  // between 0 and the controllers' maximum.
  to.transpose = std::clamp<int32_t>(to.transpose, -127, 127);
  to.equalizer = std::clamp<int32_t>(to.equalizer, -127, 127);
  to.dynamicAmplitude = std::clamp<int32_t>(to.dynamicAmplitude, 0, MIDIControllers::kMaxAmplitude);
}

// The chooser opens at the current patch for this page's channel. On cancel, values stay
// unchanged; on accept, the program and its name are both replaced.
bool MIDIControlsDlg::ChoosePatch() {
  int program = values.patch;
  std::string name;
  if (!ChooseGMPatch(program, name, nullptr, channel)) return false;
  values.patch = static_cast<uint8_t>(program);
  values.name = name;
  return true;
}

// Edits values in place. EditControllers writes only when its dialog is accepted.
bool MIDIControlsDlg::EditEchoAndDiapasons() { return EditControllers(values); }

void CMoreMidiControlsDlg::From(const MIDIControllers& m) {
  echoOn = m.echoOn != 0;
  echoChannel = m.echoChannel;
  echoDelay = m.echoDelay;
  echoPatch = m.echoPatch;
  echoVolume = m.echoVolume;
  // The stored byte is read as a signed byte and clamped: byte 255 gives -1, and byte 2 gives 2,
  // which is clamped to 1.
  echoOctave = std::clamp<int>(static_cast<int8_t>(m.echoOctave), -1, 1);  // stored as a byte, meant signed
  octaveOn = m.octaveDoublingOn != 0;
  octaveString = m.octaveString;
  octaveVelocity = m.octaveVelocity;
  octaveDelay = m.octaveDelay;
  octaveChannel = m.octaveChannel;
}

void CMoreMidiControlsDlg::To(MIDIControllers& m) const {
  m.echoOn = echoOn ? 1 : 0;
  m.echoChannel = Channel(echoChannel);
  m.echoDelay = Midi7(echoDelay);
  m.echoPatch = Midi7(echoPatch);
  m.echoVolume = Midi7(echoVolume);
  // The reverse of From: -1 becomes byte 255 through the signed cast.
  m.echoOctave = static_cast<uint8_t>(static_cast<int8_t>(std::clamp(echoOctave, -1, 1)));
  m.octaveDoublingOn = octaveOn ? 1 : 0;
  m.octaveString = std::clamp(octaveString, 0, 24);
  m.octaveVelocity = Midi7(octaveVelocity);
  m.octaveDelay = Midi7(octaveDelay);
  m.octaveChannel = Channel(octaveChannel);
}

// A dialog's kind is an index into this list, while the event stores the entry's code. Indices
// 0..10 carry codes 0..10, index 11 carries code 12, index 12 carries 13, and index 13 carries 65.
const std::vector<MidiControllerKind>& MidiControllerKinds() {
  // The codes the event builder plays, named after what they change.
  static const std::vector<MidiControllerKind> kinds = {
      {0, "Volume"},     {1, "Velocity"},   {2, "Expression"}, {3, "Foot controller"}, {4, "Sustain"},
      {5, "Legato"},     {6, "Vibrato"},    {7, "Balance"},    {8, "Portamento"},      {9, "Soft pedal and balance"},
      {10, "Soft pedal"}, {kProgramChangeCode, "MIDI patch"}, {13, "Tempo"},         {65, "Portamento time"}};
  return kinds;
}

void CMidiMetaControl::From(const CMetaEvent& event) {
  const auto& kinds = MidiControllerKinds();
  const int code = event.ControllerCode();
  const auto it = std::find_if(kinds.begin(), kinds.end(), [code](const auto& k) { return k.code == code; });
  // A code missing from the list selects index 0 (Volume). Code 12 selects index 11.
  kind = it == kinds.end() ? 0 : static_cast<int>(it - kinds.begin());
  value = std::clamp(event.ControllerValue(), 0, 127);
  caption = event.text;
}

void CMidiMetaControl::To(CMetaEvent& event) const {
  const auto& kinds = MidiControllerKinds();
  // The kind is clamped to the list's index range before indexing. For example, a kind of 20 uses
  // index 13, which is code 65.
  const size_t k = static_cast<size_t>(std::clamp<int>(kind, 0, static_cast<int>(kinds.size()) - 1));
  event.text = caption;
  event.value = CMetaEvent::ControllerWord(kinds[k].code, std::clamp(value, 0, 127));
}

// Opens the patch chooser at the current value. On accept, it switches the kind to the
// program-change entry and sets the value to the chosen program.
bool CMidiMetaControl::ResetPatch() {
  int program = std::clamp(value, 0, 127);
  std::string name;
  if (!ChooseGMPatch(program, name)) return false;
  const auto& kinds = MidiControllerKinds();
  kind = static_cast<int>(std::find_if(kinds.begin(), kinds.end(),
                                       [](const auto& k) { return k.code == kProgramChangeCode; }) -
                          kinds.begin());
  value = program;
  return true;
}

// The instrument list puts "Default" at index 0, ahead of the base instruments. A track's choice
// of -1 therefore shows as the default, and choice 2 shows as row 3. A choice past the end shows
// as the last row.
void CMidiTrackList::From(const CIMidiDoc& doc, const MidiImportOptions& options, const CInstrumentArray* base) {
  char line[96];
  std::snprintf(line, sizeof line, "MIDI Format: %d. Time division: %d. Tracks: %d", doc.format, doc.division,
                static_cast<int>(doc.tracks.size()));
  header = line;
  instruments = {"Default"};
  if (base != nullptr) {
    for (std::string& name : InstrumentNames(*base)) instruments.push_back(std::move(name));
  }
  rows.clear();
  for (const auto& t : doc.tracks) {
    MidiTrackRow row;
    row.import = t->mark == TrackInfo::kImport;
    row.instrument = std::clamp<int>(t->choice + 1, 0, static_cast<int>(instruments.size()) - 1);
    // Tracks without notes show "Text" whatever their instrument choice.
    row.chosen = !t->HasNotes() ? "Text" : (row.instrument == 0 ? "Default instrument" : instruments[row.instrument]);
    row.name = t->name;
    // A negative numerator or denominator means the track has none, so the cell is left empty.
    row.numerator = t->numerator < 0 ? "" : std::to_string(t->numerator);
    row.denominator = t->denominator < 0 ? "" : std::to_string(t->denominator);
    if (t->hasKey) row.key = std::to_string(t->keyAccidentals) + " " + (t->keyMinor != 0 ? "minor" : "Major");
    row.program = t->program >= 0 ? std::string(GMProgramName(t->program)) : std::string();
    row.instrumentText = t->instrumentText;
    rows.push_back(std::move(row));
  }
  minorMode = options.keyMinor != 0;
  mergeTracks = options.mergeTracks;
  retainPatches = options.retainPatches;
  createNewSection = options.newSection;
  numerator = options.numerator;
  denominator = options.denominator;
  quantization = options.quantizeLevel;
  tempo = options.tempo;
  alterations = options.keyAccidentals;
}

// Marks each track for import or skip. It then passes one choice per imported track, in track
// order; defaultInstrument makes every choice 0. Marks and options are written before the check,
// so a false result still leaves them applied.
bool CMidiTrackList::Apply(CIMidiDoc& doc, MidiImportOptions& options) const {
  std::vector<int32_t> choices;
  // Stops at the shorter of the track list and the row list.
  for (size_t i = 0; i < doc.tracks.size() && i < rows.size(); ++i) {
    TrackInfo& track = *doc.tracks.at(i);
    track.mark = rows[i].import ? TrackInfo::kImport : TrackInfo::kSkip;
    if (rows[i].import) choices.push_back(defaultInstrument ? 0 : rows[i].instrument);
  }
  doc.tracks.ApplyTrackChoices(choices);
  options.keyMinor = minorMode ? 1 : 0;
  options.mergeTracks = mergeTracks;
  options.retainPatches = retainPatches;
  options.newSection = createNewSection;
  options.numerator = std::clamp(numerator, 1, 99);
  options.denominator = std::clamp(denominator, 1, 64);
  options.quantizeLevel = std::clamp(quantization, 0, kMidiMaxQuantizeLevel);
  // The tempo is kept within 1..0xFFF.
  options.tempo = std::clamp(tempo, 1, 0xFFF);
  options.keyAccidentals = std::clamp(alterations, -7, 7);
  return doc.CheckTracksSelected();
}

// Each default reports the missing service and returns false, which every caller treats as a
// cancel.
bool MidiDialogs::ChooseGMPatch(CGM_PatchDlg&, MidiOutStream*) { return Missing(); }
bool MidiDialogs::EditMoreControllers(CMoreMidiControlsDlg&) { return Missing(); }
bool MidiDialogs::EditControllerEvent(CMidiMetaControl&) { return Missing(); }
bool MidiDialogs::ChooseTracks(CMidiTrackList&) { return Missing(); }

MidiDialogs& MidiEditors() { return g_dialogs.Get(); }

// Installs the given dialogs and remembers the ones they replace; the destructor puts those back.
// Nested scopes therefore restore in reverse order.
ScopedMidiDialogs::ScopedMidiDialogs(MidiDialogs& dialogs) : previous_(g_dialogs.Exchange(&dialogs)) {}
ScopedMidiDialogs::~ScopedMidiDialogs() { g_dialogs.Exchange(previous_); }

// The starting program is clamped to the channel's name list. On cancel, program and name stay
// untouched. On accept, the selection is clamped again and its name is looked up.
bool ChooseGMPatch(int& program, std::string& name, MidiOutStream* player, int channel) {
  CGM_PatchDlg dialog;
  dialog.channel = channel;
  const int last = static_cast<int>(GMNameCount(channel)) - 1;
  dialog.selected = std::clamp(program, 0, last);
  if (!MidiEditors().ChooseGMPatch(dialog, player)) return false;
  program = std::clamp(dialog.selected, 0, last);
  name = std::string(GMName(channel, program));
  return true;
}

bool EditControllers(MIDIControllers& settings) {
  CMoreMidiControlsDlg dialog;
  dialog.From(settings);
  if (!MidiEditors().EditMoreControllers(dialog)) return false;
  // The dialog writes into a copy, and settings are then replaced as a whole.
  MIDIControllers copy = settings;
  dialog.To(copy);
  settings = copy;
  return true;
}

bool EditMidiController(CMetaEvent& event) {
  CMidiMetaControl dialog;
  dialog.From(event);
  if (!MidiEditors().EditControllerEvent(dialog)) return false;
  dialog.To(event);
  return true;
}

bool DialogTrackChooser::Choose(CIMidiDoc& doc, MidiImportOptions& options) {
  CMidiTrackList dialog;
  dialog.From(doc, options, base_);
  // An accepted dialog is applied. If no track ends up selected, the same dialog shows again with
  // the user's rows kept. A cancel ends the loop with false.
  while (MidiEditors().ChooseTracks(dialog)) {
    if (dialog.Apply(doc, options)) return true;
  }
  return false;
}

}  // namespace vornel
