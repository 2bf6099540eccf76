// The instrument records on hostile bytes. The first byte picks the record and the reading
// version (or the XML form), the rest is the record. Whatever is read is then used: written
// back, and asked for frets, spellings, ornaments and pedals.

#include <tinyxml2.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

#include "RecordInput.h"
#include "SilentPrompts.h"
#include "model/instrument/CKey.h"
#include "model/text/CNotationFont.h"
#include "model/ornament/COrnamentTable.h"
#include "model/instrument/CPedal.h"
#include "model/instrument/CTabInstrument.h"
#include "model/text/FontStack.h"
#include "platform/UserPrompts.h"
#include "platform/archive/ArchiveReader.h"
#include "platform/archive/ArchiveWriter.h"
#include "platform/xml/XmlHelpers.h"

namespace {

using namespace vornel;

// Reading versions handed to SplitRecordInput together with the number of record kinds; a null
// version in its result selects the XML forms.
constexpr const char* kVersions[] = {"9.8.1.0", "9.6.8.0", "9.53.2", "9.53.1", "9.53", "8.46",
                                     "8.45",    "8.05",    "6.35",   "6.3",    "6.2",  ""};
// Eight binary record kinds; the XML switch covers six and sends both kinds 6 and 7 to the
// notation font.
constexpr int kRecordKinds = 8;

void Use(CTabInstrument& instrument) {
  std::string text;
  // The string runs from -1 to 17 and the pitch from -2 to 137 in steps of 3, so values below zero
  // and far above a tuning are asked for too.
  for (int string = -1; string <= 17; ++string) {
    for (int pitch = -2; pitch < 140; pitch += 3) {
      instrument.GetFretText(pitch, string, text);
      instrument.FindStringForPitch(pitch, string);
    }
    // The fret is three times the string number, for example fret 15 on string 5 and fret -3 on
    // string -1.
    instrument.GetPitchForFret(string, string * 3, true);
    instrument.GetDisplayLine(string);
    instrument.GetStringNoteName(string);
  }
  // The bass string of a pitch class (0 to 11, counted from A), as every caller asks for one.
  instrument.FindBassString(std::clamp(instrument.flagStyle, 0, 11));
  instrument.GetFlagGlyph(instrument.flagGroup);
  instrument.alfabeto.ProposeLetter();
  instrument.tuning.GetTuningText();
  instrument.tuning.FormatStringWithPitch(instrument.tuning.stringCount - 1);
  // The remainder keeps the transposition within -12 to 12, whatever value was stored.
  instrument.TransposeTuning(instrument.scaleType % 13);
}

void Use(CKey& key) {
  // Pitches run from -13 to 137 in steps of 5; odd pitches pass true as the last argument.
  for (int pitch = -13; pitch < 140; pitch += 5) {
    uint16_t name = 0;
    char accidental = 0;
    key.SpellPitch(pitch, name, accidental, (pitch & 1) != 0);
    key.NeedsRespelling(pitch, 0, '#');
  }
  key.GetKeyDescription();
  key.GetKeySignatureText();
}

void Use(COrnamentTable& table) {
  // Twelve codes (0, 7, … 77) each get a second argument of code % 3 and a third that is true for
  // odd codes.
  for (uint32_t code = 0; code < 80; code += 7) {
    table.GetOrnament(code, static_cast<int>(code % 3), (code & 1) != 0);
    table.GetFlagValue(code);
  }
  table.ResetGroup(1);
}

void Use(CPedalArray& pedals) {
  // String indices from -1 to 33, including ones below zero.
  for (int string = -1; string < 34; ++string) pedals.FindPedalForString(string);
}

void Use(nTuning& tuning) { tuning.GetTuningText(); }
void Use(CAlfabeto& chart) { chart.ProposeLetter(); }
// CopyFrom receives a separate copy, so its source and target are distinct objects.
void Use(FontStack& fonts) { fonts.CopyFrom(FontStack(fonts)); }
void Use(CNotationFont& font) { font.GetDescription(); }

template <typename Record>
void ReadBinary(std::span<const uint8_t> data, const char* version) {
  ArchiveReader reader(data, version);
  Record record;
  try {
    // A refused read throws ArchiveError; the record is then dropped without being used.
    record.Load(reader);
  } catch (const ArchiveError&) {
    return;  // refusing is the expected outcome for most inputs
  }
  Use(record);
  // Stored with a default writer, not at the version it was read with.
  ArchiveWriter writer;
  record.Store(writer);
}

void WriteBack(tinyxml2::XMLDocument& out, const FontStack& record) {
  // A font stack's WriteXml needs its target, so this non-template overload is chosen for it over
  // the template.
  out.InsertEndChild(record.WriteXml(out, record.target));
}
template <typename Record>
void WriteBack(tinyxml2::XMLDocument& out, const Record& record) {
  out.InsertEndChild(record.WriteXml(out));
}

template <typename Record>
void ReadXml(const tinyxml2::XMLElement* element) {
  Record record;
  // A font stack reads into the fonts it holds.
  if constexpr (std::is_same_v<Record, FontStack>) {
    // Four empty fonts for the stack to read into.
    for (int i = 0; i < 4; ++i) record.push_back(std::make_unique<dfLogFont>());
  }
  try {
    record.ReadXml(element);
  } catch (const XmlTagMismatch&) {
    return;
  }
  Use(record);
  tinyxml2::XMLDocument out;
  WriteBack(out, record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Both are static, so the prompts are installed on the first input and stay in place for every
  // later one.
  static vornel::fuzzing::SilentPrompts prompts;
  static const ScopedPrompts installed(prompts);
  const auto input = vornel::fuzzing::SplitRecordInput(data, size, kRecordKinds, kVersions);
  // An input that cannot be split into kind, version and record is ignored.
  if (!input) return 0;

  if (input->version == nullptr) {
    // The XML forms: the same records from an element tree.
    tinyxml2::XMLDocument doc;
    const tinyxml2::XMLElement* root = vornel::fuzzing::ParseRoot(doc, input->rest);
    // Bytes that do not parse to a root element are ignored.
    if (root == nullptr) return 0;
    switch (input->kind) {
      case 0: ReadXml<CTabInstrument>(root); break;
      case 1: ReadXml<nTuning>(root); break;
      case 2: ReadXml<CKey>(root); break;
      case 3: ReadXml<COrnamentTable>(root); break;
      case 4: ReadXml<CAlfabeto>(root); break;
      case 5: ReadXml<FontStack>(root); break;
      // Kinds 6 and 7 both land here.
      default: ReadXml<CNotationFont>(root); break;
    }
    return 0;
  }

  const std::span<const uint8_t> rest = input->rest;
  const char* version = input->version;
  switch (input->kind) {
    case 0: ReadBinary<CTabInstrument>(rest, version); break;
    case 1: ReadBinary<nTuning>(rest, version); break;
    case 2: ReadBinary<CKey>(rest, version); break;
    case 3: ReadBinary<COrnamentTable>(rest, version); break;
    case 4: ReadBinary<CAlfabeto>(rest, version); break;
    case 5: ReadBinary<FontStack>(rest, version); break;
    case 6: ReadBinary<CNotationFont>(rest, version); break;
    // Kind 7, the pedal array, is read only in its binary form.
    default: ReadBinary<CPedalArray>(rest, version); break;
  }
  return 0;
}
