/*
 * Describes each MIDI setting of a voice once and drives defaults, storing and reading from those
 * tables. kFields maps each member to its XML child and attribute, with a range or handling for an
 * absent attribute where given. kRecord lists the binary record's members in stored order, grouped
 * by the file version that holds them. Load and ReadXml both read into a copy, fix values of older
 * versions, hold numbers to range, and then assign the copy back.
 */
#include "model/events/MIDIControllers.h"


#include "model/FieldTable.h"
#include "model/Scaling.h"
#include "platform/archive/ArchiveReader.h"
#include "platform/archive/ArchiveWriter.h"
#include "platform/xml/XmlHelpers.h"

namespace vornel {

namespace {

using M = MIDIControllers;

// An absent attribute leaves such a member as it was instead of reading 0; monophonic and the
// dynamic amplitude use it, since older files lack them.
constexpr XmlRead kKept = XmlRead::kKeptWhenAbsent;

// Every setting in the order of the XML form: those of the element itself, then those of each
// child element. Monophonic and the dynamic amplitude are newer than the form: older files
// lack them.
constexpr Field<M> kFields[] = {
    {"name", &M::name, nullptr, "name"},
    {"mergeVoices", &M::mergeVoices, nullptr, "merge-voices"},
    {"mute", &M::mute, nullptr, "mute"},
    {"transpose", &M::transpose, nullptr, "transpose", XmlRead::kValue, 0, {-kMaxTransposition, kMaxTransposition}},
    {"monophonic", &M::monophonic, nullptr, "monophonic", kKept},
    {"ornamentsPlayed", &M::ornamentsPlayed, "options", "ornament-enabled"},
    {"echoOn", &M::echoOn, "options", "echo-enabled"},
    {"octaveDoublingOn", &M::octaveDoublingOn, "options", "octave-enabled"},
    {"portamentoOn", &M::portamentoOn, "options", "portamento-enabled"},
    {"patch", &M::patch, "main-channel", "patch"},
    {"volume", &M::volume, "main-channel", "volume"},
    {"expression", &M::expression, "main-channel", "expression"},
    {"pan", &M::pan, "main-channel", "pan"},
    {"velocity", &M::velocity, "main-channel", "velocity"},
    {"holdPedal", &M::holdPedal, "main-channel", "resonate"},
    {"equalizer", &M::equalizer, "main-channel", "equalizer"},
    {"dynamicAmplitude", &M::dynamicAmplitude, "main-channel", "dynamic-amplitude", kKept},
    {"brightness", &M::brightness, "controllers", "brightness"},
    {"modulation", &M::modulation, "controllers", "modwheel"},
    {"softPedal", &M::softPedal, "controllers", "legato"},
    {"portamentoTime", &M::portamentoTime, "controllers", "portamento"},
    {"attack", &M::attack, "controllers", "attack"},
    {"celeste", &M::celeste, "controllers", "celeste"},
    {"chorus", &M::chorus, "controllers", "chorus"},
    {"release", &M::release, "controllers", "release"},
    {"reverb", &M::reverb, "controllers", "reverb"},
    {"octaveChannel", &M::octaveChannel, "octave", "channel"},
    {"octaveDelay", &M::octaveDelay, "octave", "delay"},
    {"octaveString", &M::octaveString, "octave", "string"},
    {"octaveVelocity", &M::octaveVelocity, "octave", "velocity"},
    {"echoChannel", &M::echoChannel, "echo", "channel"},
    {"echoVolume", &M::echoVolume, "echo", "volume"},
    {"echoOctave", &M::echoOctave, "echo", "octave"},
    {"echoPatch", &M::echoPatch, "echo", "patch"},
    {"echoDelay", &M::echoDelay, "echo", "velocity"},
};

// The record: its parts in stored order, each with the versions that hold it.
const RecordPart<M> kRecord[] = {
    {{},
     {&M::volume, &M::expression, &M::brightness, &M::modulation, &M::velocity, &M::pan, &M::softPedal,
      &M::portamentoOn, &M::mergeVoices, &M::holdPedal}},
    {{"6.42", kOnlyAbove},
     {&M::octaveDelay, &M::octaveString, &M::octaveVelocity, &M::monophonic, &M::mute, &M::portamentoTime}},
    {{"6.45"},
     {&M::octaveChannel, &M::echoDelay, &M::echoOn, &M::echoChannel, &M::echoVolume, &M::echoOctave, &M::echoPatch}},
    {{"6.51"}, {&M::name, &M::patch, &M::transpose}},
    {{"6.54"}, {&M::equalizer, &M::ornamentsPlayed}},
    {{"7.0"},
     {&M::attack, &M::dynamicAmplitude, &M::celeste, &M::chorus, &M::release, &M::reverb, &M::octaveDoublingOn}},
};

}  // namespace

FieldTable<MIDIControllers> MIDIControllers::Fields() { return kFields; }

// No further groups: ReadXml finds its child elements from the names in kFields.
XmlGroupTable<MIDIControllers> MIDIControllers::XmlGroups() { return {}; }

void MIDIControllers::SetDefaults() {
  name = std::string(kDefaultPatchName);
  patch = 24;
  transpose = 0;
  mute = 0;
  mergeVoices = 0;
  monophonic = 0;
  ornamentsPlayed = 1;
  echoOn = 0;
  octaveDoublingOn = 0;
  portamentoOn = 0;
  volume = 120;
  expression = 100;
  pan = 64;
  velocity = 64;
  holdPedal = 0;
  brightness = 8;
  modulation = 0;
  softPedal = 0;
  portamentoTime = 0;
  attack = 0;
  celeste = 0;
  chorus = 0;
  release = 0;
  reverb = 40;
  dynamicAmplitude = 10;
  octaveChannel = 0;
  octaveDelay = 0;
  octaveString = 0;
  octaveVelocity = 0;
  echoChannel = 10;
  echoVolume = 0;
  echoPatch = 0;
  echoDelay = 0;
}

namespace {

// The numbers of either form's reading that their settings cannot hold, noted: an amplitude
// past the most gives way to the usual one, a transposition is held to its range.
void HoldReadInRange(MIDIControllers& r) {
  if (r.dynamicAmplitude > MIDIControllers::kMaxAmplitude) {
    NoteOutOfRange("dynamic-amplitude", r.dynamicAmplitude, "kept " + std::to_string(MIDIControllers::kFallbackAmplitude));
    r.dynamicAmplitude = MIDIControllers::kFallbackAmplitude;
  }
  // Runs after the amplitude check, so the generic pass sees the fallback, then holds each ranged
  // field such as transpose to its bounds.
  HoldFieldsInRange<M>(kFields, r);
}

}  // namespace

void MIDIControllers::Store(ArchiveWriter& ar) const {
  StoreRecord(ar, *this, kRecord);
}

void MIDIControllers::Load(ArchiveReader& ar) {
  // The copy starts from the current settings, so a member the record does not fill keeps its
  // present value.
  MIDIControllers r = *this;
  LoadRecord(ar, r, kRecord, ar);
  // These fixes override what was read and run before HoldReadInRange, so the values they set are
  // range-checked as well.
  if (ar.VersionAtMost("6.58")) r.brightness = 80;
  if (ar.VersionBelow("6.59")) r.echoDelay = 0;
  // Before 7.96 octave doubling was implied by a string: an octaveString of 3 gives 1, of 0 gives
  // 0.
  if (ar.VersionBelow("7.96")) r.octaveDoublingOn = r.octaveString != 0 ? 1 : 0;
  HoldReadInRange(r);
  *this = r;
}

tinyxml2::XMLElement* MIDIControllers::WriteXml(tinyxml2::XMLDocument& doc) const {
  // ReadXml expects this same element name.
  tinyxml2::XMLElement* element = doc.NewElement("midi-controllers");
  WriteXmlFields(doc, element, *this);
  return element;
}

const tinyxml2::XMLElement* MIDIControllers::ReadXml(const tinyxml2::XMLElement* element) {
  element = ExpectChildElement(element, "midi-controllers");
  MIDIControllers r = *this;
  // A missing child reads its attributes as 0 (or as they were, for the kept ones).
  ForEachXmlElement<M>(kFields, [&](const char* child) {
    ReadGroup<M>(child != nullptr ? element->FirstChildElement(child) : element, r, kFields, child);
  });
  HoldReadInRange(r);
  *this = r;
  // The sibling of the element ExpectChildElement returned, so that the caller can go on reading.
  return element->NextSiblingElement();
}

}  // namespace vornel
