/*
 * Implements the score event that holds a chord, a bar line, a special event or a blank entry in a
 * status word, a rhythm word, its notes and its meta-events. The rhythm word is decoded here: bits
 * 0-2 hold a value code, bit 3 a dot and bits 4-7 a tuplet selector, and lengths come out as whole
 * ticks plus parts of a tick. A bar line can be marked as kept, with the marks held in its rhythm
 * word, and the marks are later placed or released. Load reads the binary record in the order
 * Store writes it, then ConvertOldFields brings older records to the current layout.
 */
#include "model/voice/nChord.h"

#include <algorithm>

#include "platform/UserPrompts.h"
#include "platform/archive/ArchiveReader.h"
#include "platform/archive/ArchiveWriter.h"
#include "platform/xml/StoredWords.h"
#include "platform/xml/XmlHelpers.h"
#include "platform/xml/XmlSink.h"

namespace vornel {

// True only for a time-signature-change special event whose time-signature meta-event lacks
// kTimeShown; without that meta-event it is false.
bool nChord::IsHiddenMeterChange() const {
  if (!IsSpecialEvent() || SpecialSubtype() != kTimeSignatureChange) return false;
  const CMetaEvent* signature = metaEvents.Find(CMetaEvent::kTimeSignature);
  return signature != nullptr && (signature->value & CMetaEvent::kTimeShown) == 0;
}

void nChord::MarkKeepsBar(bool spans) {
  // A stave break closes no bar; a bar line the numbering skips keeps its word, and one that
  // changes the clef or the meter names its stave in it or starts a bar of its own. The mark is
  // the rhythm word's alone: the bar line's kind (forced or not) is the player's.
  if (!IsBarLine() || IsStaveBreak() || SkipsNumber() || BarChange() != 0) return;
  // A plain bar line with no meta-events carries its own rhythm under kKeepsBar, capped at
  // kKeptCarryMask, so that ReleaseKeptBar can give it back; any other bar line gets kKeptPlaced.
  // Marking an already kept bar only sets or clears kKeptSpans.
  if (!KeepsBar()) {
    rhythm = status == kPlainBarLine && metaEvents.empty()
                 ? static_cast<uint16_t>(kKeepsBar | std::min<uint16_t>(rhythm, kKeptCarryMask))
                 : static_cast<uint16_t>(kKeepsBar | kKeptPlaced);
  }
  rhythm = static_cast<uint16_t>(spans ? rhythm | kKeptSpans : rhythm & ~kKeptSpans);
}

// A placed mark leaves rhythm 0 and an unplaced one gives back the carried bits; the return value
// says which.
bool nChord::ReleaseKeptBar() {
  const bool placed = (rhythm & kKeptPlaced) != 0;
  rhythm = placed ? 0 : static_cast<uint16_t>(rhythm & kKeptCarryMask);
  // Files written before gave a plain bar line they kept the fixed kind.
  if (!placed && status == kFixedBarLine && metaEvents.empty()) status = kPlainBarLine;
  return placed;
}

// Acts only on a kept bar; after it, ReleaseKeptBar clears the rhythm instead of giving back what
// was carried.
void nChord::PlaceKeptBar() {
  if (KeepsBar()) rhythm |= kKeptPlaced;
}

// A kept bar line that is not yet placed does not count as forced.
bool nChord::IsForcedBarLine() const {
  return IsBarLine() && BarVariant() == kFixedBarLine && !(KeepsBar() && !KeptPlaced());
}

namespace {

// Tuplet selector (rhythm bits 4-7): the tuplet number; selectors 10-15 are not stored.
constexpr uint32_t kTupletNumbers[10] = {2, 3, 5, 7, 6, 9, 11, 13, 15, 17};

// Text and controller value of the dynamics codes of old files.
struct LegacyDynamic {
  const char* text;
  uint32_t value;
};
// Indexed by the dynamics code in the low four bits of dy.
constexpr LegacyDynamic kLegacyDynamics[9] = {{"", 100},  {"ppp", 50}, {"pp", 60},  {"p", 80},   {"mp", 90},
                                              {"mf", 100}, {"f", 115},  {"ff", 120}, {"fff", 120}};

// Bar-line style names of the "event" element, for readers outside this program.
constexpr const char* kRepeatTypes[7] = {"left", "right", "both", "section-end", "dotted", "bramet", "thick"};

}  // namespace

// A copy starts with beamIndex 0 instead of the source's.
nChord::nChord(const nChord& other)
    : Persistent(other),
      position(other.position),
      delta(other.delta),
      number(other.number),
      time(other.time),
      status(other.status),
      rhythm(other.rhythm),
      dy(other.dy),
      beamIndex(0),
      al(other.al),
      name(other.name),
      metaEvents(other.metaEvents),
      notes(other.notes) {}

// The whole copy is built first and then its fields are taken, so the name, meta-events and notes
// are moved out of the temporary.
nChord& nChord::operator=(const nChord& other) {
  if (this != &other) {
    nChord copy(other);
    position = copy.position;
    beamIndex = 0;
    status = copy.status;
    rhythm = copy.rhythm;
    delta = copy.delta;
    dy = copy.dy;
    al = copy.al;
    number = copy.number;
    time = copy.time;
    name = std::move(copy.name);
    metaEvents = std::move(copy.metaEvents);
    notes = std::move(copy.notes);
  }
  return *this;
}

// Position, delta, number, time and beamIndex are not compared, so the same event at two places
// compares equal.
bool nChord::operator==(const nChord& o) const {
  return status == o.status && rhythm == o.rhythm && dy == o.dy && al == o.al && name == o.name &&
         notes == o.notes && metaEvents == o.metaEvents;
}

// Bits 4-7 select the tuplet: 0x13 has selector 1, a triplet. Selectors 10-15 read as plain.
uint32_t nChord::TupletNumber(uint16_t rhythmWord) {
  const uint16_t selector = (rhythmWord >> 4) & 0x0F;
  return selector < std::size(kTupletNumbers) ? kTupletNumbers[selector] : kTupletNumbers[0];
}

int nChord::TupletValueShift(uint16_t rhythmWord) {
  switch (TupletNumber(rhythmWord)) {
    case 5:
    case 9:
    case 11:
    case 13: return 1;
    case 17: return 3;
    default: return 0;
  }
}

// The added shift is capped at 7: a code 3 in a quintuplet gives 4, and a code 7 stays 7.
int nChord::ShownValueCode(uint16_t rhythmWord) { return std::min((rhythmWord & 7) + TupletValueShift(rhythmWord), 7); }

// A quintuplet eighth (96 plain ticks) gives c = 192, so 192 / 5 = 38 ticks with remainder 2, that
// is 2 × (kTickParts / 5) parts.
nChord::ExactTicks nChord::ExactDuration(uint16_t rhythmWord) {
  const uint32_t base = PlainTicks(rhythmWord);
  const uint32_t n = TupletNumber(rhythmWord);
  if (n == 2) return {base, 0};  // no tuplet
  // The value times 2/n (4/n for 6, 7, 9, 11 and 13; 8/n for 15).
  uint32_t c = 2 * base;
  if (n == 6) c = 4 * base;
  if (n == 7 || n == 9 || n == 11 || n == 13) c *= 2;
  if (n == 15) c *= 4;
  return {c / n, c % n * (kTickParts / n)};
}

// The quintuplet eighth lasts 38 ticks, or 39 when kTakesRemainder is set.
uint32_t nChord::DurationTicks(uint16_t rhythmWord) {
  const ExactTicks exact = ExactDuration(rhythmWord);
  return exact.ticks + (exact.parts != 0 && (rhythmWord & kTakesRemainder) ? 1 : 0);
}

// With the lengths RhythmValues lists, word 0x0B is 192 + 96 = 288 ticks.
uint32_t nChord::PlainTicks(uint16_t rhythmWord) {
  const uint32_t base = kBreveTicks >> (rhythmWord & 7);
  return (rhythmWord & 8) ? base + base / 2 : base;
}

// Returns the ticks the word leaves uncovered. A multiple of kBreveTicks sets word 0 and returns
// 0, and length 0 leaves the word as it was.
uint32_t nChord::SetRhythmFromTicks(uint32_t length) {
  if (length == 0) return 0;
  const uint32_t r = length % kBreveTicks;
  if (r == 0) {
    rhythm = 0;
    return 0;
  }
  // n is the smallest shift with r << n >= kBreveTicks, so kBreveTicks >> n is the longest plain
  // value within r. Since r < kBreveTicks, n is at least 1, which keeps code - 1 below from going
  // negative.
  uint32_t n = 0;
  while ((r << n) < kBreveTicks) ++n;
  uint16_t code = static_cast<uint16_t>(std::min<uint32_t>(n, 7));
  rhythm = code;
  const uint32_t v = kBreveTicks >> n;
  uint32_t left = length - v;
  if (left == 0) return 0;
  // With a 1536-tick breve, 288 ticks gives n = 3, v = 192 and left 96 = v / 2, so the word is 3 |
  // 8.
  if (left == v / 2) {
    rhythm |= 8;
    return 0;
  }
  // 128 ticks gives n = 4, v = 96 and left 32 = v / 3, so the word becomes code 3 with selector 1.
  if (left == v / 3) {
    // A triplet of the next longer value.
    rhythm = static_cast<uint16_t>((code - 1) | (1 << 4));
    return 0;
  }
  // Any other remainder keeps the plain word and is returned, counted from the full length.
  return left;
}

// A time signature sets status bits 2-3 to 01 and a clef sets them to 10. A caption, graphic
// ornament or bar pause replaces the whole status with its kind shifted up four and 0x0D.
void nChord::MarkForMetaEvent(uint8_t kind) {
  switch (kind) {
    case CMetaEvent::kTimeSignature:
      status = static_cast<uint16_t>((status & ~0x0Cu) | 0x04u);
      break;
    case CMetaEvent::kClef:
      status = static_cast<uint16_t>((status & ~0x0Cu) | 0x08u);
      break;
    case CMetaEvent::kCaption:
    case CMetaEvent::kGraphicOrnament:
    case CMetaEvent::kBarPause:
      status = static_cast<uint16_t>((kind << 4) | 0x0D);
      break;
    default:
      break;
  }
}

int nChord::AddNote(std::unique_ptr<nNotes> note) { return notes.InsertInPitchOrder(std::move(note)); }

// Switching the ghost mark off also deletes every note.
void nChord::ToggleGhost() {
  if (ChordMark() == kGhostMark) {
    SetChordMark(0);
    notes.DeleteAll();
  } else {
    SetChordMark(kGhostMark);
  }
}

// Looks for the note on course - 1 before the one on course. When found, the note's slur takes the
// low three bits of length, plus 0x710 with flag. Always returns true.
bool nChord::AddLegato(int course, uint32_t length, bool flag) {
  // Courses stop at 255: a larger number must not wrap round onto a low course.
  nNotes* note = course >= 1 && course <= 256 ? notes.NoteOnCourse(static_cast<uint8_t>(course - 1)) : nullptr;
  if (note == nullptr && course >= 0 && course < 256) note = notes.NoteOnCourse(static_cast<uint8_t>(course));
  if (note != nullptr) {
    note->slur = (length & 7) | (flag ? 0x710u : 0u);
    return true;
  }
  // Course 3 gives v = 0x35 and the value 0x353500 | length. The offsets are 0 with flag and 2
  // without.
  const uint32_t v = (static_cast<uint32_t>(course) << 4) | static_cast<uint32_t>(course + 2);
  const int32_t offset = flag ? 0 : 2;
  metaEvents.SetMetaEvent(CMetaEvent::kLegato, "", (v << 16) | (v << 8) | length, offset, offset);
  return true;
}

void nChord::SetLyric(std::string_view text) {
  if (IsChord()) metaEvents.SetMetaEvent(CMetaEvent::kLyrics, text, 0, 0, 0);
}

// A cancelled prompt leaves the name as it was and returns false.
bool nChord::PromptChordName() {
  auto answer = Prompts().PromptText(CMetaEvent::kChordNamePrompt, name);
  if (!answer) return false;
  name = std::move(*answer);
  return true;
}

CMetaEvent* nChord::FindEnding(int32_t value) const {
  for (const auto& e : metaEvents) {
    if (e != nullptr && e->kind == CMetaEvent::kEnding && e->cy == value) return e.get();
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Binary record

void nChord::Store(ArchiveWriter& ar) const {
  // Load reads these fields in this same order. Position, delta, number, time and beamIndex are
  // not stored.
  ar.WriteU16(status);
  ar.WriteU16(rhythm);
  notes.Store(ar);
  ar.WriteObjectArray(metaEvents.items());
  ar.WriteU16(dy);
  ar.WriteText(name);
  ar.WriteU8(al);
}

void nChord::Load(ArchiveReader& ar) {
  status = ar.ReadU16();
  rhythm = ar.ReadU16();
  notes.Load(ar);
  ar.ReadOwnedObjectArray<CMetaEvent>(metaEvents.items());
  metaEvents.RemoveIf([](const auto& e) { return e == nullptr; });
  // In older records dy, name and al are absent and keep what the object held before Load.
  if (ar.VersionAbove("6.45")) dy = ar.ReadU16();
  if (ar.VersionAtLeast("7.8")) {
    name = ar.ReadText();
    al = ar.ReadU8();
  }
  ConvertOldFields(ar);
}

void nChord::ConvertOldFields(const ArchiveReader& ar) {
  // Each step is gated by the record's version. dy bits 4-7 are read as legacy dynamics before dy
  // is cut to its low four bits.
  if (ar.VersionAtMost("8.45")) {
    ConvertLegacyDynamics();
    dy &= 0x0F;
  }
  if (ar.VersionAtMost("9.16")) {
    // Chord names, fermatas, reprises and dynamic marks became meta-events.
    if (!name.empty()) {
      metaEvents.SetMetaEvent(CMetaEvent::kChordName, name, 0, 0, 0);
      name.clear();
    }
    // A status mark of 3 becomes a fermata, and 2 a reprise unless this is a bar line with bit 7
    // set. The converted mark is then cleared from the status.
    const uint16_t mark = (status >> 4) & 0x0F;
    if (mark == 3) {
      metaEvents.SetMetaEvent(CMetaEvent::kFermata, "", 1, 0, 0);
      status &= 0x0F;
    } else if (mark == 2 && !(IsBarLine() && (status & 0x80))) {
      metaEvents.SetMetaEvent(CMetaEvent::kReprise, "", 1, 0, 0);
      status &= 0x0F;
    }
    if ((al & 0x0F) != 0 && ar.VersionAtMost("9.5")) {
      metaEvents.SetMetaEvent(CMetaEvent::kDynamicChart, "", 0, 0, 0);
      al = 0;
    }
  }
  // Moves chord marks in status bits 4-7 to new bits; codes without a case stay as they are.
  if (IsChord() && ar.VersionBelow("9.5")) {
    uint16_t recoded = 0;
    switch ((status >> 4) & 0x0F) {
      case 1: recoded = 0x100; break;
      case 2: recoded = 0x200; break;
      case 4: recoded = 0x20; break;
      case 5: recoded = 0x30; break;
      case 7: recoded = 0x80; break;
      case 8: recoded = 0x300; break;
      default: break;
    }
    if (recoded != 0) status = static_cast<uint16_t>((status & 0x0F) | recoded);
  }
  // A dynamic chart draws the chord that carries it.
  if (CMetaEvent* chart = metaEvents.Find(CMetaEvent::kDynamicChart)) chart->referent = this;
  if (ar.VersionBelow("9.7.3.0")) {
    const bool movedFingerings = ar.VersionBelow("8.2");
    for (const auto& note : notes) {
      note->ConvertLegacyOrnaments(movedFingerings);
      note->ConvertLegacyLayout();
    }
    notes.SortDescending();
  }
  // Moves bit 2 to bit 7 and clears bits 8 and up: 0x05 becomes 0x81.
  if (IsBarLine() && ar.VersionBelow("9.7.2.0") && (status & 0x04)) {
    status = static_cast<uint16_t>((status & 0x7B) | 0x80);
  }
  if (ar.VersionBelow("9.7.5.0") && BarVariant() == kFixedBarLine && rhythm == 0) rhythm = kSkipNumber;
}

// Acts only for dy marks 8, 10 or 14 with a code below 9: 0x83 gives "p". The first controller
// meta-event with cx 1 takes the text and value, or a new one is appended.
void nChord::ConvertLegacyDynamics() {
  const uint16_t marks = (dy >> 4) & 0x0F;
  if (marks != 8 && marks != 10 && marks != 14) return;
  const uint16_t code = dy & 0x0F;
  if (code < std::size(kLegacyDynamics)) {
    const LegacyDynamic& d = kLegacyDynamics[code];
    CMetaEvent* existing = nullptr;
    for (const auto& e : metaEvents) {
      if (e->kind == CMetaEvent::kMidiController && e->cx == 1) {
        existing = e.get();
        break;
      }
    }
    if (existing != nullptr) {
      existing->text = d.text;
      existing->value = d.value;
    } else {
      metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kMidiController, d.text, d.value, 1, 0));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// XML

tinyxml2::XMLElement* nChord::WriteBlankXml(tinyxml2::XMLDocument& doc) {
  return BuildXmlElement(doc, [&](XmlSink& out) { WriteBlankXml(out); });
}

// ReadXml maps the type "blank" back to kBlankStatus.
void nChord::WriteBlankXml(XmlSink& out, std::optional<int32_t> position) {
  out.Open("event");
  out.Attribute("type", "blank");
  out.Int("status", -1);
  if (position) out.Int("i", *position);
  out.Close();
}

tinyxml2::XMLElement* nChord::WriteXml(tinyxml2::XMLDocument& doc) const {
  return BuildXmlElement(doc, [&](XmlSink& out) { WriteXml(out); });
}

// A repeat bar line is named by its bar form, and a form past the table gets no name. Null means
// that no repeat-type attribute is written.
const char* nChord::RepeatTypeName() const {
  if (!IsBarLine()) return nullptr;
  if (IsRepeatBarLine()) {
    const uint16_t form = BarFormOf(status);
    return form < std::size(kRepeatTypes) ? kRepeatTypes[form] : nullptr;
  }
  switch (BarVariant()) {
    case kDoubleBarLine: return "double";
    case kThickBetweenThinBarLine: return "nodot";
    default: return nullptr;
  }
}

const char* nChord::BarStyleName() const {
  if (!IsBarLine() || IsRepeatBarLine()) return nullptr;
  switch (BarVariant()) {
    case kFixedBarLine: return "fixed";
    case kHiddenBarLine: return "hidden";
    default: return nullptr;
  }
}

void nChord::WriteXml(XmlSink& out, std::optional<int32_t> position) const {
  out.Open("event");
  out.Attribute("type", IsChord() ? "chord" : IsBarLine() ? "bar" : "special-event");
  out.Int("status", status);
  out.Int("flag", rhythm);
  out.Int("dy", dy);
  out.Real("delta", static_cast<double>(delta));
  if (IsChord()) {
    out.Attribute("name", name);
    out.Int("al", al);
  } else if (IsBarLine()) {
    out.Int("number", static_cast<int32_t>(number));
    if (IsRepeatBarLine()) out.Attribute("bar-type", "repeat");
    if (const char* repeat = RepeatTypeName()) out.Attribute("repeat-type", repeat);
    if (IsStaveBreak()) out.Attribute("stave-break", "yes");
    if (const char* style = BarStyleName()) out.Attribute("style", style);
    if (rhythm == kSkipNumber) out.Attribute("skip-number", "yes");
  }
  if (position) out.Int("i", *position);
  if (IsChord()) {
    out.Open("notes");
    // The count goes before the notes; ReadXml reads at most that many.
    const std::vector<const nNotes*> written = notes.InReadOrder();
    out.Int("count", static_cast<int32_t>(written.size()));
    for (const nNotes* note : written) note->WriteXml(out);
    out.Close();
  }
  if (!metaEvents.empty()) metaEvents.WriteXml(out);
  out.Close();
}

// Returns the next sibling, so a caller can walk a list of events.
const tinyxml2::XMLElement* nChord::ReadXml(const tinyxml2::XMLElement* element) {
  element = ExpectChildElement(element, "event");
  *this = nChord();  // what the element does not hold keeps its initial value
  AttributeReader a(element);
  // A blank entry is written with the status of -1, its 16 bits all set.
  status = a.Text("type") == "blank" ? kBlankStatus : a.Number<decltype(status)>("status");
  rhythm = a.Number<decltype(rhythm)>("flag");
  dy = a.Number<decltype(dy)>("dy");
  delta = a.TruncatedReal("delta");
  if (IsChord()) {
    name = a.Text("name");
    al = a.Number<decltype(al)>("al");
  }
  // A bar number is never negative: "-1" is refused, not taken as a word of all bits.
  if (IsBarLine()) number = FieldWordOf("number", a.Find("number"), static_cast<uint32_t>(INT32_MAX), 0);
  if (const tinyxml2::XMLElement* notesElement = element->FirstChildElement("notes")) {
    notes.clear();
    const int32_t count = ReadIntAttribute(notesElement, "count");
    const tinyxml2::XMLElement* child = notesElement->FirstChildElement();
    for (int32_t i = 0; i < count && child != nullptr; ++i) {
      auto note = std::make_unique<nNotes>();
      child = note->ReadXml(child);
      notes.push_back(std::move(note));
    }
    NoteChildrenLeftOut(notesElement, child, "note");
  }
  if (const tinyxml2::XMLElement* list = element->FirstChildElement("meta-events")) metaEvents.ReadXml(list);
  // Whatever order and number of notes the file holds, they end up sorted and within the limit.
  notes.SortDescending();
  notes.LimitToMaxNotes();
  return element->NextSiblingElement();
}

}  // namespace vornel
