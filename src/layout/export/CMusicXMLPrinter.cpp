#include "layout/export/CMusicXMLPrinter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/events/CMetaEvent.h"
#include "model/events/MeterSigns.h"
#include "model/instrument/CInstrument.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChord.h"
#include "model/voice/nNotes.h"
#include "platform/text/FormatText.h"
#include "platform/xml/XmlHelpers.h"
#include "platform/xml/XmlSink.h"

namespace vornel::musicxml_export {

namespace {

bool Named(const tinyxml2::XMLElement& element, const char* name) { return std::strcmp(element.Name(), name) == 0; }

// The voice at `index` (0 the first, 1 the second) of line `instrument` in `system`: an empty
// voice for a line never filled, null where the system has no such line or voice.
const nChordArray* VoiceOf(const CStaveArray* system, int instrument, int index) {
  static const nChordArray kEmpty;
  if (system == nullptr || instrument < 0 || static_cast<size_t>(instrument) >= system->lines.size()) return nullptr;
  if (index < 0 || index > 1) return nullptr;
  const CInstrument* line = system->lines.at(static_cast<size_t>(instrument));
  if (line == nullptr) return &kEmpty;
  return index == 0 ? &line->firstVoice : &line->secondVoice;
}

bool HoldsNotes(const nChordArray& voice) {
  for (size_t i = 0; i < voice.size(); ++i) {
    const nChord* event = voice.at(i);
    if (event != nullptr && event->IsChord() && !event->notes.InReadOrder().empty()) return true;
  }
  return false;
}

// The places in the instrument's line of the voices that hold notes in some system.
std::vector<int> VoicesWithNotes(const CSystemArray& section, int instrument) {
  std::vector<int> voices;
  for (const auto& system : section.systems.items()) {
    for (int index = 0; index < 2; ++index) {
      const nChordArray* v = VoiceOf(system.get(), instrument, index);
      if (v != nullptr && std::find(voices.begin(), voices.end(), index) == voices.end() && HoldsNotes(*v)) {
        voices.push_back(index);
      }
    }
  }
  std::sort(voices.begin(), voices.end());
  return voices;
}

// The voice each part of an instrument walks, one part per staff: staves that show the same
// music (a tablature and its notation) walk the first voice; staves of notation as many as the
// voices with notes (a keyboard part) walk one voice each. A second voice with notes that no
// staff walks (a drum kit's feet under its hands) is a part of its own after them.
std::vector<int> PartVoices(const CSystemArray& section, int instrument, const tinyxml2::XMLElement* clefs) {
  const int staves = ReadIntAttribute(clefs, "count");
  const std::vector<int> voices = VoicesWithNotes(section, instrument);
  bool ownVoices = staves > 1 && static_cast<int>(voices.size()) == staves;
  for (int j = 0; ownVoices && j < staves; ++j) ownVoices = ReadIntAttribute(ChildAt(clefs, j), "type") == 0;
  std::vector<int> walked;
  for (int j = 0; j < staves; ++j) walked.push_back(ownVoices ? voices[static_cast<size_t>(j)] : 0);
  if (staves > 0 && !ownVoices && std::find(voices.begin(), voices.end(), 1) != voices.end()) walked.push_back(1);
  return walked;
}

}  // namespace

CMusicXMLPrinter::CMusicXMLPrinter(std::string& out, int section, const CSystemArray& sectionModel,
                                   const ExportDate& date)
    : MusicXmlPrinterBase(out, 0), section_(section), sectionModel_(sectionModel), date_(date), out_(out) {
  // The declaration comes first, at the start of the file.
  ClearBuffer(true);
}

bool CMusicXMLPrinter::Visit(const tinyxml2::XMLDeclaration& declaration) {
  PushDeclaration(declaration.Value());
  PushUnknown(kDocumentType);
  OpenElement("score-partwise");
  PushAttribute("version", "2.0");
  return true;
}

bool CMusicXMLPrinter::VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute*) {
  if (Named(element, "document-settings")) return WriteHeader(element);
  if (Named(element, "section")) {
    if (ReadIntAttribute(&element, "index") == section_ && !sectionWritten_) WriteSection(element);
    return false;
  }
  return true;
}

bool CMusicXMLPrinter::VisitExit(const tinyxml2::XMLElement&) { return true; }

bool CMusicXMLPrinter::WriteHeader(const tinyxml2::XMLElement& settings) {
  // The metadata texts in the document's order: title, author, source, transcriber,
  // copyright, comments.
  std::array<std::string, 6> texts;
  const tinyxml2::XMLElement* text = ChildAt(ChildAt(&settings, 0), 0);
  text = text != nullptr ? text->FirstChildElement() : nullptr;
  for (std::string& t : texts) {
    t = ElementText(text);
    if (text != nullptr) text = text->NextSiblingElement();
  }
  const auto& [title, author, source, transcriber, copyright, comments] = texts;

  WriteTextElement("movement-title", title);
  OpenElement("identification");
  WriteCreator("composer", author);
  WriteTextElement("rights", copyright);
  OpenElement("encoding");
  WriteTextElement("software", kSoftware);
  WriteTextElement("encoder", transcriber);
  for (const char* attribute : {"new-system", "new-page"}) {
    OpenElement("supports");
    PushAttribute("attribute", attribute);
    PushAttribute("element", "print");
    PushAttribute("type", "yes");
    PushAttribute("value", "yes");
    CloseElement();
  }
  WriteTextElement("encoding-date", date_.Text());
  CloseElement();  // "encoding"
  WriteTextElement("source", source);
  CloseElement();  // "identification"

  // The defaults are fixed: nothing of the document's page settings enters them.
  OpenElement("defaults");
  OpenElement("scaling");
  WriteTextElement("millimeters", "7.2319");
  WriteIntElement("tenths", 40);
  CloseElement();
  OpenElement("page-layout");
  WriteIntElement("page-height", 1545);
  WriteIntElement("page-width", 1194);
  OpenElement("page-margins");
  PushAttribute("type", "both");
  WriteIntElement("left-margin", 140);
  WriteIntElement("right-margin", 70);
  WriteIntElement("top-margin", 70);
  WriteIntElement("bottom-margin", 70);
  CloseElement();
  CloseElement();  // "page-layout"
  OpenElement("system-layout");
  OpenElement("system-margins");
  WriteIntElement("left-margin", 0);
  WriteIntElement("right-margin", 0);
  CloseElement();
  WriteIntElement("system-distance", 127);
  WriteIntElement("top-system-distance", 127);
  CloseElement();
  OpenElement("word-font");
  PushAttribute("font-family", "Times New Roman");
  PushAttribute("font-size", "8.25");
  CloseElement();
  OpenElement("lyric-font");
  PushAttribute("font-family", "Times New Roman");
  PushAttribute("font-size", "10");
  PushAttribute("name", "verse");
  CloseElement();
  CloseElement();  // "defaults"

  const CreditWords words = {comments, "1124", "1393", "12", "right", "center"};
  WriteCredit(&words, 1);
  return false;
}

void CMusicXMLPrinter::WriteCredit(const CreditWords* words, size_t count) {
  // Each text is a "credit" of its own, so that readers set each where its words say, not one
  // run on after another; one without words is left out.
  for (size_t i = 0; i < count; ++i) {
    const CreditWords& w = words[i];
    if (w.text.empty()) continue;
    OpenElement("credit");
    PushAttribute("page", "1");
    OpenElement("credit-words");
    PushAttribute("default-x", w.x);
    PushAttribute("default-y", w.y);
    PushAttribute("font-size", w.size);
    PushAttribute("font-weight", "bold");
    PushAttribute("halign", w.halign);
    PushAttribute("justify", w.justify);
    PushAttribute("valign", "top");
    PushText(w.text.c_str());
    CloseElement();
    CloseElement();  // "credit"
  }
}

void CMusicXMLPrinter::WriteCredits(const tinyxml2::XMLElement* firstText) {
  std::array<CreditWords, 3> words = {{{"", "624", "1500", "14", "center", "center"},
                                       {"", "124", "1450", "12", "left", "left"},
                                       {"", "1124", "1450", "12", "right", "center"}}};
  const tinyxml2::XMLElement* text = firstText;
  for (CreditWords& w : words) {
    w.text = ElementText(text);
    if (text != nullptr) text = text->NextSiblingElement();
  }
  WriteCredit(words.data(), words.size());
}

void CMusicXMLPrinter::WriteSection(const tinyxml2::XMLElement& section) {
  WriteCredits(ChildAt(ChildAt(&section, 0), 0));

  const tinyxml2::XMLElement* instruments = ChildNamed(&section, "instruments");
  const int count = ReadIntAttribute(instruments, "count");
  OpenElement("part-list");
  if (count > 1) {
    OpenElement("part-group");
    PushAttribute("number", "1");
    PushAttribute("type", "start");
    WriteTextElement("group-barline", "yes");
    CloseElement();
  }
  const tinyxml2::XMLElement* definition = instruments != nullptr ? instruments->FirstChildElement() : nullptr;
  for (int i = 0; i < count && definition != nullptr; ++i) definition = WriteScorePart(*definition, i);
  if (count > 1) {
    OpenElement("part-group");
    PushAttribute("number", "1");
    PushAttribute("type", "stop");
    CloseElement();
  }
  CloseElement();  // "part-list"

  const tinyxml2::XMLElement* settings = ChildNamed(&section, "section-settings");
  for (int i = 0; i < count; ++i) {
    const tinyxml2::XMLElement* d = ChildAt(instruments, i);
    if (d == nullptr) break;
    const tinyxml2::XMLElement* clefs = ChildNamed(d, "clefs");
    const int staves = ReadIntAttribute(clefs, "count");
    const std::vector<int> walked = PartVoices(sectionModel_, i, clefs);
    for (size_t j = 0; j < walked.size(); ++j) {
      // The part of a voice no staff walks takes the first staff's clef.
      const int staff = static_cast<int>(j);
      WritePart(settings, d, i, staff, walked[j], staff < staves ? std::nullopt : std::optional<int>(0));
    }
  }
  CloseElement();  // "score-partwise"
  sectionWritten_ = true;
}

const tinyxml2::XMLElement* CMusicXMLPrinter::WriteScorePart(const tinyxml2::XMLElement& definition, int instrument) {
  const int staves = static_cast<int>(PartVoices(sectionModel_, instrument, ChildNamed(&definition, "clefs")).size());
  const std::string name = ElementText(definition.FirstChildElement());
  const tinyxml2::XMLElement* midi = ChildNamed(&definition, "midi-controllers");
  const std::string fallback = ReadTextAttribute(midi, "name");
  const int patch = ReadIntAttribute(ChildNamed(midi, "main-channel"), "patch");
  for (int j = 0; j < staves; ++j) {
    const std::string instrumentId = FormatText("P%d-I%d-%d", instrument + 1, j + 1, j);
    OpenElement("score-part");
    PushAttribute("id", FormatText("P%d-%d", instrument + 1, j).c_str());
    OpenElement("part-name");
    PushAttribute("print-object", "no");
    PushText(FormatText("Part %d - %s", j + 1, name.c_str()).c_str());
    CloseElement();
    OpenElement("score-instrument");
    PushAttribute("id", instrumentId.c_str());
    WriteTextElement("instrument-name", name.empty() ? fallback : name);
    CloseElement();
    OpenElement("midi-instrument");
    PushAttribute("id", instrumentId.c_str());
    WriteIntElement("midi-channel", j + 1);
    // MusicXML counts programs from 1; the stored patch from 0.
    WriteIntElement("midi-program", patch + 1);
    CloseElement();
    CloseElement();  // "score-part"
  }
  return definition.NextSiblingElement();
}

void CMusicXMLPrinter::WritePart(const tinyxml2::XMLElement* sectionSettings, const tinyxml2::XMLElement* definition,
                                 int instrument, int staff, int voice, std::optional<int> clefStaff) {
  PushComment("Writing staff data");
  // The voice of the instrument in each system, with the system's number from 1.
  std::vector<std::pair<int, const nChordArray*>> walked;
  int number = 0;
  for (const auto& system : sectionModel_.systems.items()) {
    ++number;
    if (const nChordArray* v = VoiceOf(system.get(), instrument, voice)) walked.emplace_back(number, v);
  }
  // A held note's tie starts at a note of the chord before it with its pitch, voice and course
  // that no other held note of its chord continues (where two merged voices hold one pitch at
  // once, each goes on); else at the last note before it of its pitch: of its voice and course
  // where there is one, else of its voice, else any. For each walked voice, the notes that
  // start one.
  using NoteKey = CMusicXMLChordPrinter::NoteKey;
  std::vector<std::vector<const nNotes*>> ties(walked.size());
  struct Struck {
    size_t walked;
    const nNotes* note;
    NoteKey key;
  };
  std::map<NoteKey, Struck> lastOfCourse;
  std::map<std::pair<int, int>, Struck> lastOfVoice;
  std::unordered_map<int, Struck> lastOfPitch;
  std::vector<Struck> previousChord;  // the notes of the last chord that takes time
  std::vector<Struck> thisChord;
  std::vector<const nNotes*> continued;  // notes of previousChord a held note of this chord goes on from
  std::vector<uint16_t> rhythms;  // each value the part writes, once
  for (size_t w = 0; w < walked.size(); ++w) {
    const nChordArray& v = *walked[w].second;
    for (size_t e = 0; e < v.size(); ++e) {
      const nChord* event = v.at(e);
      if (event == nullptr || !event->IsChord()) continue;
      if (std::find(rhythms.begin(), rhythms.end(), event->rhythm) == rhythms.end()) rhythms.push_back(event->rhythm);
      thisChord.clear();
      continued.clear();
      for (const nNotes* n : event->notes.InReadOrder()) {
        const NoteKey key = CMusicXMLChordPrinter::KeyOf(n->pitch, n->flags, n->string);
        if (CMusicXMLChordPrinter::IsHeldSlur(n->slur)) {
          const Struck* before = nullptr;
          for (auto p = previousChord.rbegin(); p != previousChord.rend() && before == nullptr; ++p) {
            if (p->key == key && std::find(continued.begin(), continued.end(), p->note) == continued.end()) before = &*p;
          }
          if (before != nullptr) {
            continued.push_back(before->note);
          } else if (const auto c = lastOfCourse.find(key); c != lastOfCourse.end()) {
            before = &c->second;
          } else if (const auto o = lastOfVoice.find({key.pitch, key.voice}); o != lastOfVoice.end()) {
            before = &o->second;
          } else if (const auto p = lastOfPitch.find(key.pitch); p != lastOfPitch.end()) {
            before = &p->second;
          }
          if (before != nullptr) ties[before->walked].push_back(before->note);
        }
        const Struck struck{w, n, key};
        lastOfCourse[key] = struck;
        lastOfVoice[{key.pitch, key.voice}] = struck;
        lastOfPitch[key.pitch] = struck;
        thisChord.push_back(struck);
      }
      if (event->ChordMark() != nChord::kTimelessMark) std::swap(previousChord, thisChord);
    }
  }
  // The part opens with the section's first bar number and the time signature its music
  // starts with, if any.
  CMusicXMLChordPrinter::Opening opening;
  opening.firstNumber = sectionModel_.barOffset;
  if (CMusicXMLChordPrinter::WritesTablature(definition, clefStaff.value_or(staff)) && instrument >= 0 &&
      static_cast<size_t>(instrument) < sectionModel_.definitions.size()) {
    opening.tablature = &sectionModel_.definitions.at(static_cast<size_t>(instrument))->tabInstrument;
  }
  opening.divisionsFactor = CMusicXMLChordPrinter::DivisionsFactor(rhythms);
  opening.clefStaff = clefStaff;
  if (!walked.empty()) {
    for (size_t e = 0; e < walked.front().second->size(); ++e) {
      const nChord* event = walked.front().second->at(e);
      if (event == nullptr) continue;
      if (event->IsChord()) break;
      const CMetaEvent* time = event->metaEvents.Find(CMetaEvent::kTimeSignature);
      if (time == nullptr || time->cx <= 0 || time->cy <= 0) continue;
      // A shown sign is written over the length of the bars that a hidden one after it keeps;
      // that hidden one then changes nothing.
      if ((time->value & CMetaEvent::kTimeShown) != 0) {
        const MeterSign sign = StaffSignAt(*walked.front().second, e, *time);
        opening.time = CMusicXMLChordPrinter::Time{sign.beats, sign.beatType, true, sign.look};
      } else if (!opening.time || !opening.time->shown) {
        opening.time = CMusicXMLChordPrinter::Time{time->cx, time->cy, false};
      }
    }
  }
  CMusicXMLChordPrinter staffPrinter(out_);
  staffPrinter.FlushTo(FlushedTo());
  staffPrinter.BeginStaff(sectionSettings, definition, instrument, staff, opening);
  for (size_t w = 0; w < walked.size(); ++w) {
    const nChordArray& voice = *walked[w].second;
    for (const nNotes* note : ties[w]) staffPrinter.StartTie(*note);
    staffPrinter.WriteVoice(voice, walked[w].first);
  }
  staffPrinter.EndStaff();
}

}  // namespace vornel::musicxml_export
