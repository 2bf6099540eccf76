#include "layout/export/CMusicXMLChordPrinter.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string_view>
#include <utility>

#include "model/events/ClefChange.h"
#include "model/instrument/CClef.h"
#include "model/instrument/CKey.h"
#include "model/instrument/CTabInstrument.h"
#include "model/instrument/nTuning.h"
#include "model/events/CMetaEvent.h"
#include "model/voice/RhythmValues.h"
#include "model/voice/nChord.h"
#include "model/voice/nNotes.h"
#include "platform/text/FormatText.h"
#include "platform/text/NumberText.h"
#include "model/FloorDivision.h"
#include "platform/xml/XmlHelpers.h"

namespace vornel::musicxml_export {

namespace {

// The clef table: sign and line of each row. A staff of notation takes the row after its clef
// id (G8, G, F, C), a tablature the row of its id.
struct ClefRow {
  const char* sign;
  int line;
};
constexpr std::array<ClefRow, 5> kClefRows = {{{"TAB", 5}, {"G", 2}, {"G", 2}, {"F", 4}, {"C", 3}}};
constexpr size_t kTabRow = 0;
constexpr size_t kTrebleRow = 2;

// The bar style of a repeat type, for the bar line that ends a measure.
const char* RightBarStyle(std::string_view repeat) {
  if (repeat == "left" || repeat == "both" || repeat == "section-end") return "light-heavy";
  if (repeat == "bramet" || repeat == "dotted") return "dotted";
  if (repeat == "double") return "light-light";
  if (repeat == "thick" || repeat == "nodot") return "heavy";
  return "regular";
}

// The letters of the steps from C.
constexpr std::string_view kStepLetters = "CDEFGAB";

// MusicXML's note types, from the breve down, as the value codes count them.
constexpr std::array<const char*, 12> kTypes = {"breve", "whole", "half", "quarter", "eighth", "16th",
                                                "32nd",  "64th",  "128th", "256th",  "512th", "1024th"};

// How a tuplet of the model is written: `actual` values of the type the word's tuplet shift
// (nChord::TupletValueShift) makes shorter than the chord's value, in the time of `normal` of
// them.
struct TupletShape {
  uint32_t actual;
  int normal;
};
constexpr std::array<TupletShape, 9> kTupletShapes = {
    {{3, 2}, {5, 4}, {6, 4}, {7, 4}, {9, 8}, {11, 8}, {13, 8}, {15, 8}, {17, 16}}};

// The row of the clef table that staff `staff` of a definition element is written with.
const ClefRow& ClefRowOf(const tinyxml2::XMLElement* definition, int staff) {
  const tinyxml2::XMLElement* clef = ChildAt(ChildNamed(definition, "clefs"), staff);
  const int id = ReadIntAttribute(clef, "clef-id");
  const bool notation = ReadIntAttribute(clef, "type") == 0;
  const long long row = notation ? static_cast<long long>(id) + 1 : id;
  return row >= 0 && row < static_cast<long long>(kClefRows.size()) ? kClefRows[static_cast<size_t>(row)]
                                                                    : kClefRows[notation ? kTrebleRow : kTabRow];
}

// The step (from C0, seven to an octave) a pitch is spelled with in C.
int SpelledStep(int pitch) {
  uint16_t spelled = 0;
  char accidental = 0;
  return CKey().SpellPitch(pitch, spelled, accidental);
}

const TupletShape* ShapeOf(uint16_t rhythm) {
  const uint32_t n = nChord::TupletNumber(rhythm);
  for (const TupletShape& shape : kTupletShapes) {
    if (shape.actual == n) return &shape;
  }
  return nullptr;
}


}  // namespace

int64_t CMusicXMLChordPrinter::DivisionsFactor(const std::vector<uint16_t>& rhythms) {
  int64_t factor = 1;
  for (const uint16_t rhythm : rhythms) {
    // A value of n/d ticks is n/2d divisions: the part of its denominator that 96 divisions
    // to the quarter leave.
    const TickLength value = RhythmLength(rhythm);
    if (value.numerator <= 0 || value.denominator <= 0) continue;
    const int64_t halves = 2 * value.denominator;
    const int64_t needed = halves / std::gcd(value.numerator, halves);
    const int64_t widened = std::lcm(factor, needed);
    if (widened <= kMostDivisionsFactor) factor = widened;
  }
  return factor;
}

CMusicXMLChordPrinter::NoteKey CMusicXMLChordPrinter::KeyOf(int pitch, uint32_t flags, int course) {
  // A merge marks the notes it brings with the lower-voice flag and the voice's number.
  const int voice = (flags & nNotes::kLowerVoiceFlag) != 0 ? static_cast<int>(flags & 0x8Fu) : 0;
  return {pitch, voice, course};
}

CMusicXMLChordPrinter::CMusicXMLChordPrinter(std::string& out) : MusicXmlPrinterBase(out, 1) {}

void CMusicXMLChordPrinter::BeginStaff(const tinyxml2::XMLElement* sectionSettings,
                                       const tinyxml2::XMLElement* definition, int instrument, int staff,
                                       const Opening& opening) {
  sectionSettings_ = sectionSettings;
  definition_ = definition;
  instrument_ = instrument;
  staff_ = staff;
  clefStaff_ = opening.clefStaff.value_or(staff);
  firstStaff_ = instrument == 0 && staff == 0;
  system_ = 1;
  event_ = nullptr;
  tieStarts_.clear();
  chord_ = nullptr;
  rhythm_ = 0;
  duration_ = 0;
  tuplet_.reset();
  notesWritten_ = 0;
  ticks_ = TickLength{};
  divisionsFactor_ = std::clamp<int64_t>(opening.divisionsFactor, 1, kMostDivisionsFactor);
  const tinyxml2::XMLElement* signature = ChildNamed(sectionSettings, "signature");
  time_ = opening.time.value_or(Time{ReadIntAttribute(signature, "numerator"), ReadIntAttribute(signature, "denominator")});
  pendingTime_.reset();
  pendingKey_.reset();
  pendingClef_.reset();
  tablature_ = opening.tablature;
  transpose_ = ReadIntAttribute(ChildNamed(definition, "key"), "transpose");
  // The steps of the usual interval from written to sounding pitch, as the import reads one
  // without its steps.
  transposeSteps_ = -CKey::DiatonicSteps(-transpose_);
  pendingEnding_.reset();
  openEnding_.reset();
  endingChordsLeft_ = 0;
  endingOpenEnd_ = false;
  measureOpen_ = false;
  systemEnded_ = false;
  nextNumber_.reset();
  lastNumber_ = opening.firstNumber;
  implicitCount_ = 0;
  newSystemPending_ = false;
  forwardRepeatPending_ = false;
  WriteMeasureStart();
}

void CMusicXMLChordPrinter::EndStaff() {
  // An ending still open stops with the part.
  if (measureOpen_) StopEnding(nullptr, nullptr);
  CloseMeasure();
  CloseElement();  // "part"
}

void CMusicXMLChordPrinter::WriteMeasureStart() {
  OpenElement("part");
  PushAttribute("id", FormatText("P%d-%d", instrument_ + 1, staff_).c_str());
  OpenElement("measure");
  PushAttribute("number", lastNumber_);
  // A first measure numbered 0 is a pickup, which the count leaves out.
  if (lastNumber_ == 0) PushAttribute("implicit", "yes");
  measureOpen_ = true;
  measureEmpty_ = true;

  if (firstStaff_) {
    OpenElement("print");
    OpenElement("system-layout");
    WriteIntElement("top-system-distance", 300);
    CloseElement();
    CloseElement();
  }

  OpenElement("attributes");
  WriteIntElement("divisions", static_cast<int>(kDivisions * divisionsFactor_));
  const tinyxml2::XMLElement* key = ChildNamed(sectionSettings_, "key");
  // The signature's count of sharps or flats is "alterations" (more than seven: none); "bemol"
  // tells which.
  const uint32_t count = ReadUnsignedAttribute(key, "alterations");
  const int alterations = count <= 7 ? static_cast<int>(count) : 0;
  keyFifths_ = ReadBoolAttribute(key, "bemol") ? -alterations : alterations;
  WriteKey(keyFifths_, ReadBoolAttribute(key, "melodic-minor"));
  WriteTime();
  WriteClef(definition_, clefStaff_);
  CloseElement();  // "attributes"

  if (firstStaff_) {
    const tinyxml2::XMLElement* tempo = ChildNamed(sectionSettings_, "tempo");
    OpenElement("direction");
    PushAttribute("placement", "above");
    OpenElement("direction-type");
    OpenElement("words");
    PushAttribute("font-weight", "bold");
    PushAttribute("relative-x", "-40");
    PushText(ReadTextAttribute(tempo, "movement-name").c_str());
    CloseElement();
    CloseElement();
    OpenElement("sound");
    // The tempo word keeps the beat unit and flags above its beats per minute.
    PushAttribute("tempo", ReadIntAttribute(tempo, "tempo") & 0xFFF);
    PushAttribute("dynamics", 71);
    CloseElement();
    CloseElement();  // "direction"
  }
}

void CMusicXMLChordPrinter::WriteKey(int fifths, bool minor) {
  OpenElement("key");
  if (transpose_ != 0 && fifths >= -7 && fifths <= 7) {
    // A transposing instrument's key is written, moved as its notes are.
    fifths += CKey::FifthsOfInterval(transpose_, transposeSteps_);
    if (fifths > 7 || fifths < -7) fifths = FloorMod(fifths + 5, 12) - 5;
  }
  WriteTextElement("fifths", FormatText("%c%d", fifths < 0 ? '-' : '+', std::abs(fifths)));
  WriteTextElement("mode", minor ? "minor" : "major");
  CloseElement();
}

void CMusicXMLChordPrinter::TakeClefChange() {
  const CMetaEvent* change = FindMark(CMetaEvent::kClef);
  if (change == nullptr) return;
  if (const std::optional<clef_change::KeyChange> key = clef_change::KeyOf(*change); key && key->Fifths() != keyFifths_) {
    keyFifths_ = key->Fifths();
    pendingKey_ = keyFifths_;
  }
  // A clef belongs to the staff its change names, when that staff is one of notation.
  const tinyxml2::XMLElement* stave = ChildAt(ChildNamed(definition_, "clefs"), clefStaff_);
  if (clef_change::PutsClef(*change) && (event_->rhythm & 0x0F) == clefStaff_ && ReadIntAttribute(stave, "type") == 0) {
    const uint32_t id = change->value & 0x0F;
    const ClefRow& row = id + 1 < kClefRows.size() ? kClefRows[id + 1] : kClefRows[kTrebleRow];
    // The change's offset is the half-spaces its clef stands above the clef's usual line.
    const int line = std::clamp(row.line + change->cx / 2, 1, 5);
    pendingClef_ = ClefMark{row.sign, line, id == CClef::kG8Clef ? -1 : 0};
  }
  if (!pendingKey_ && !pendingClef_) return;
  // Inside a measure a change stands where it is; at a bar line it opens the next measure.
  if (measureOpen_ && !systemEnded_ && (measureEmpty_ || !event_->IsBarLine())) WriteAttributeChanges();
}

void CMusicXMLChordPrinter::WriteAttributeChanges() {
  if (!pendingKey_ && !pendingTime_ && !pendingClef_) return;
  OpenElement("attributes");
  if (pendingKey_) WriteKey(*std::exchange(pendingKey_, std::nullopt), false);
  if (pendingTime_) {
    time_ = *std::exchange(pendingTime_, std::nullopt);
    WriteTime();
  }
  if (pendingClef_) {
    const ClefMark clef = *std::exchange(pendingClef_, std::nullopt);
    OpenElement("clef");
    PushAttribute("number", 1);
    WriteTextElement("sign", clef.sign);
    WriteIntElement("line", clef.line);
    if (clef.octaveChange != 0) WriteIntElement("clef-octave-change", clef.octaveChange);
    CloseElement();
  }
  CloseElement();
}

void CMusicXMLChordPrinter::WriteClef(const tinyxml2::XMLElement* definition, int staff) {
  // Every staff of an instrument is a part of its own: one staff, its clef number 1.
  WriteIntElement("staves", 1);
  const tinyxml2::XMLElement* clefs = ChildNamed(definition, "clefs");
  const tinyxml2::XMLElement* before = clefs != nullptr ? clefs->PreviousSiblingElement() : nullptr;
  const int offset = ReadIntAttribute(before, "clef-line");
  const tinyxml2::XMLElement* clef = ChildAt(clefs, staff);
  const int id = ReadIntAttribute(clef, "clef-id");
  const bool notation = ReadIntAttribute(clef, "type") == 0;
  const ClefRow& entry = ClefRowOf(definition, staff);
  OpenElement("clef");
  PushAttribute("number", 1);
  WriteTextElement("sign", entry.sign);
  WriteIntElement("line", entry.line + offset);
  if (notation && id == CClef::kG8Clef) WriteIntElement("clef-octave-change", -1);
  CloseElement();
  if (tablature_ != nullptr) WriteStaffDetails();

  if (transpose_ != 0) {
    // Sounding less written pitch, its octaves apart.
    const int semitones = -transpose_;
    const int octaves = semitones / 12;
    OpenElement("transpose");
    WriteIntElement("diatonic", -transposeSteps_ - 7 * octaves);
    WriteIntElement("chromatic", semitones - 12 * octaves);
    if (octaves != 0) WriteIntElement("octave-change", octaves);
    CloseElement();
    return;
  }
  const int transpose = ReadIntAttribute(ChildNamed(definition, "key"), "transpose-pitch");
  if (notation && transpose != 0) {
    OpenElement("transpose");
    WriteIntElement("chromatic", transpose);
    CloseElement();
  }
}

bool CMusicXMLChordPrinter::WritesTablature(const tinyxml2::XMLElement* definition, int staff) {
  return &ClefRowOf(definition, staff) == &kClefRows[kTabRow];
}

void CMusicXMLChordPrinter::WriteStaffDetails() {
  // Line 1 is the lowest: the last course.
  const int courses = tablature_->CoursesInUse();
  OpenElement("staff-details");
  WriteIntElement("staff-lines", courses);
  for (int line = 1; line <= courses; ++line) {
    const int pitch = tablature_->OpenPitch(courses - line) + kCoursePitchOffset;
    const int step = SpelledStep(pitch);
    OpenElement("staff-tuning");
    PushAttribute("line", line);
    WriteTextElement("tuning-step", std::string(1, kStepLetters[static_cast<size_t>(FloorMod(step, 7))]));
    if (const int alter = pitch - CKey::NaturalPitch(step); alter != 0) WriteIntElement("tuning-alter", alter);
    WriteIntElement("tuning-octave", FloorDiv(step, 7) - 1);
    CloseElement();
  }
  CloseElement();
}

std::optional<std::pair<int, int>> CMusicXMLChordPrinter::CourseAndFret(const nNotes& note) const {
  const int courses = tablature_->CoursesInUse();
  const auto fretOn = [&](int course) { return note.pitch - (tablature_->OpenPitch(course) + kCoursePitchOffset); };
  int course = note.string;
  // A note entered on a staff of notation has no course of its own: the tablature's for it.
  if (course >= courses || fretOn(course) < 0) course = tablature_->FindStringForPitch(note.pitch - kCoursePitchOffset, -1);
  if (course < 0 || course >= courses || fretOn(course) < 0) return std::nullopt;
  return std::pair{course, fretOn(course)};
}

void CMusicXMLChordPrinter::WriteVoice(const nChordArray& voice, int system) {
  system_ = system;
  // A later system starts with a "print" in the first measure that gets something.
  if (system_ > 1) newSystemPending_ = true;
  for (size_t i = 0; i < voice.size(); ++i) WriteEvent(voice, i);
  event_ = nullptr;
  chord_ = nullptr;
  tieStarts_.clear();
  // A system ends before the bar line that closes its last measure: the next system starts
  // with it (or goes on with the measure), so the measure stays open for it.
  systemEnded_ = measureOpen_;
}

void CMusicXMLChordPrinter::WriteEvent(const nChordArray& voice, size_t index) {
  event_ = voice.at(index);
  // Blank entries write nothing.
  if (event_ == nullptr) return;
  // An ending reaches over its chords and stops at the first bar line after them.
  if ((openEnding_ || pendingEnding_) && event_->IsChord()) --endingChordsLeft_;
  if (event_->IsBarLine()) {
    WriteBar(*event_);
    TakeTimeSignature(voice, index);
    TakeClefChange();
  } else if (event_->IsChord()) {
    WriteChord(voice, index);
  } else {
    // Special events write nothing else.
    TakeTimeSignature(voice, index);
    TakeClefChange();
  }
}

void CMusicXMLChordPrinter::WriteChord(const nChordArray& voice, size_t index) {
  const nChord& chord = *voice.at(index);
  chord_ = &chord;
  rhythm_ = chord.rhythm;
  // Ticks are half divisions (times the part's factor). Counted exactly (a value of a tuplet
  // lasts its share of the group, without the rounding the group's playing spreads) from the
  // start of the part, the durations of a measure add up to its length.
  const TickLength value = RhythmLength(rhythm_);
  const int64_t denominator = std::lcm(ticks_.denominator, value.denominator);
  const TickLength end{ticks_.numerator * (denominator / ticks_.denominator) +
                           value.numerator * (denominator / value.denominator),
                       denominator};
  const auto divisions = [this](const TickLength& t) { return t.numerator * divisionsFactor_ / t.denominator / 2; };
  duration_ = static_cast<int>(divisions(end) - divisions(ticks_));
  const int64_t g = std::gcd(end.numerator, end.denominator);
  ticks_ = {end.numerator / g, end.denominator / g};
  notesWritten_ = 0;
  TakeTuplet(voice, index);
  const std::vector<const nNotes*> notes = chord.notes.InReadOrder();
  for (const nNotes* note : notes) WriteNote(*note);
  // A chord without notes is a rest.
  if (!notes.empty()) return;
  EnsureMeasureOpen();
  measureEmpty_ = false;
  OpenElement("note");
  WriteEmptyElement("rest");
  WriteIntElement("duration", duration_);
  WriteValue();
  WriteNotations(false, false, true);
  CloseElement();
}

void CMusicXMLChordPrinter::TakeTuplet(const nChordArray& voice, size_t index) {
  tupletStarts_ = false;
  tupletStops_ = false;
  const TupletShape* shape = ShapeOf(rhythm_);
  if (shape == nullptr) {
    tuplet_.reset();
    return;
  }
  if (!tuplet_ || tuplet_->number != shape->actual) {
    tuplet_ = TupletGroup{shape->actual, {0, 1}, 0};
    tupletStarts_ = true;
  }
  TupletGroup& group = *tuplet_;
  const TickLength value = RhythmLength(rhythm_);
  const int64_t denominator = std::lcm(group.length.denominator, value.denominator);
  group.length = {group.length.numerator * (denominator / group.length.denominator) +
                      value.numerator * (denominator / value.denominator),
                  denominator};
  const int64_t written = nChord::kBreveTicks >> nChord::ShownValueCode(rhythm_);
  group.unit = group.unit == 0 ? written : std::min(group.unit, written);
  // Filled: the length is a whole number of the times of `normal` shortest values.
  const int64_t span = shape->normal * group.unit;
  const bool filled = group.length.numerator % (span * group.length.denominator) == 0;
  // The group ends with its bar, its system's voice, or where another value follows.
  std::optional<uint16_t> next;
  for (size_t i = index + 1; i < voice.size(); ++i) {
    const nChord* e = voice.at(i);
    if (e != nullptr && e->IsChord()) next = e->rhythm;
    if (e == nullptr || !e->IsSpecialEvent()) break;
  }
  if (filled || !next || nChord::TupletNumber(*next) != group.number) {
    tupletStops_ = true;
    tuplet_.reset();
  }
}

void CMusicXMLChordPrinter::WriteNotations(bool held, bool holds, bool first, const nNotes* note) {
  const bool starts = first && tupletStarts_;
  const bool stops = first && tupletStops_;
  const std::optional<std::pair<int, int>> place =
      tablature_ != nullptr && note != nullptr ? CourseAndFret(*note) : std::nullopt;
  if (!held && !holds && !starts && !stops && !place) return;
  const auto mark = [&](const char* element, const char* type) {
    OpenElement(element);
    PushAttribute("type", type);
    CloseElement();
  };
  OpenElement("notations");
  if (held) mark("tied", "stop");
  if (holds) mark("tied", "start");
  // A group of one value starts and stops on it.
  if (starts) mark("tuplet", "start");
  if (stops) mark("tuplet", "stop");
  if (place) {
    // MusicXML counts strings from 1, the highest.
    OpenElement("technical");
    WriteIntElement("string", place->first + 1);
    WriteIntElement("fret", place->second);
    CloseElement();
  }
  CloseElement();
}

void CMusicXMLChordPrinter::WriteValue() {
  const TupletShape* shape = ShapeOf(rhythm_);
  const size_t code = static_cast<size_t>((rhythm_ & 7) + nChord::TupletValueShift(rhythm_));
  WriteTextElement("type", kTypes[std::min(code, kTypes.size() - 1)]);
  if ((rhythm_ & 8) != 0) WriteEmptyElement("dot");
  if (shape == nullptr) return;
  OpenElement("time-modification");
  WriteIntElement("actual-notes", static_cast<int>(shape->actual));
  WriteIntElement("normal-notes", shape->normal);
  CloseElement();
}

void CMusicXMLChordPrinter::WriteNote(const nNotes& note) {
  EnsureMeasureOpen();
  measureEmpty_ = false;
  const int pitch = note.pitch;
  const uint16_t name = note.name;
  const bool held = IsHeldSlur(note.slur);
  const bool holds = tieStarts_.count(&note) != 0;
  OpenElement("note");
  if (notesWritten_++ > 0) WriteEmptyElement("chord");
  WritePitch(pitch, name);
  WriteIntElement("duration", duration_);
  const auto tie = [&](const char* element, const char* type) {
    OpenElement(element);
    PushAttribute("type", type);
    CloseElement();
  };
  if (held) tie("tie", "stop");
  if (holds) tie("tie", "start");
  WriteValue();
  WriteNotations(held, holds, notesWritten_ == 1, &note);
  WriteLyrics();
  CloseElement();
}

void CMusicXMLChordPrinter::WriteLyrics() {
  if (event_ == nullptr) return;
  // A chord's syllables are its verses in order; an empty one holds the line of a verse the
  // chord leaves out.
  int verse = 0;
  for (const auto& mark : event_->metaEvents.items()) {
    if (mark == nullptr || mark->kind != CMetaEvent::kLyrics) continue;
    ++verse;
    if (mark->text.empty()) continue;
    OpenElement("lyric");
    PushAttribute("default-y", "-80");
    PushAttribute("number", verse);
    WriteTextElement("syllabic", "single");
    WriteTextElement("text", mark->StoredText());
    CloseElement();
  }
}

void CMusicXMLChordPrinter::WritePitch(int pitch, uint16_t name) {
  // The name's step (letter and octave), moved as a transposing instrument's notes are
  // written; without a name that comes near the pitch, the pitch spelled in C.
  const int written = pitch + transpose_;
  int step = name != 0 && (name & 0x0F) <= 6 ? 7 * ((name >> 4) & 0x0F) + ((name & 0x0F) + 5) % 7 + transposeSteps_ : -1;
  if (step < 0 || std::abs(written - CKey::NaturalPitch(step)) > 2) step = SpelledStep(written);
  OpenElement("pitch");
  WriteTextElement("step", std::string(1, kStepLetters[static_cast<size_t>(FloorMod(step, 7))]));
  if (const int alter = written - CKey::NaturalPitch(step); alter != 0) WriteIntElement("alter", alter);
  WriteIntElement("octave", FloorDiv(step, 7) - 1);
  CloseElement();
}

void CMusicXMLChordPrinter::WriteBar(const nChord& event) {
  if (event.IsStaveBreak()) {
    if (measureOpen_ && !systemEnded_) {
      OpenElement("print");
      PushAttribute("new-system", "yes");
      CloseElement();
    } else {
      newSystemPending_ = true;
    }
    return;
  }

  const std::string_view repeat = event.RepeatTypeName() != nullptr ? event.RepeatTypeName() : "";
  const std::string_view style = event.BarStyleName() != nullptr ? event.BarStyleName() : "";
  const bool hidden = style == "hidden";
  const bool backward = repeat == "left" || repeat == "both";
  const bool forward = repeat == "right" || repeat == "both";
  const char* rightStyle = RightBarStyle(repeat);
  const CMetaEvent* ending = FindMark(CMetaEvent::kEnding);

  if (measureOpen_ && measureEmpty_ && ticks_.numerator == 0) {
    // A bar line before any music ends no measure: the first measure starts at it.
    forwardRepeatPending_ = forward && !hidden;
    TakeEnding();
    if (forwardRepeatPending_ || pendingEnding_) WriteLeftBarline();
    return;
  }
  // The open ending stops here: where its reach ends, at a backward repeat, or before the next
  // ending.
  if (openEnding_ && (endingChordsLeft_ <= 0 || backward || ending != nullptr)) {
    EnsureMeasureOpen();
    StopEnding(hidden ? "none" : rightStyle, backward ? "backward" : nullptr);
  } else {
    // A measure that only waits for content gets this bar line when the line shows something.
    if (!measureOpen_ && !hidden && (backward || std::strcmp(rightStyle, "regular") != 0)) EnsureMeasureOpen();
    if (measureOpen_ && !hidden) WriteBarline("right", rightStyle, backward ? "backward" : nullptr);
  }
  CloseMeasure();

  // The model numbers every bar line but the one a system starts with, which goes on counting.
  const auto number = static_cast<int32_t>(event.number);
  if (event.rhythm == nChord::kSkipNumber) {
    nextNumber_.reset();
  } else {
    nextNumber_ = number > 0 ? number : lastNumber_ + 1;
  }
  forwardRepeatPending_ = forward && !hidden;
  TakeEnding();
}

const CMetaEvent* CMusicXMLChordPrinter::FindMark(int kind) const {
  if (event_ == nullptr) return nullptr;
  for (const auto& mark : event_->metaEvents.items()) {
    if (mark != nullptr && mark->kind == kind) return mark.get();
  }
  return nullptr;
}

void CMusicXMLChordPrinter::TakeEnding() {
  const CMetaEvent* mark = FindMark(CMetaEvent::kEnding);
  if (mark == nullptr) return;
  // The number is what the text numbers ("1.", "1, 2."); what it shows is the text.
  const std::string text = mark->StoredText();
  std::string number;
  for (const char c : text) {
    if ((c >= '0' && c <= '9') || c == ',' || (c == ' ' && !number.empty())) number.push_back(c);
  }
  while (!number.empty() && (number.back() == ',' || number.back() == ' ')) number.pop_back();
  if (number.empty()) number.push_back('1');
  Ending ending{number, text.empty() ? number + "." : text, "start"};
  pendingEnding_ = ending;
  endingChordsLeft_ = static_cast<int>(mark->Reach());
  endingOpenEnd_ = (mark->cx & 1) != 0;
}

bool CMusicXMLChordPrinter::StopEnding(const char* style, const char* repeat) {
  if (!openEnding_) return false;
  Ending stop = *std::exchange(openEnding_, std::nullopt);
  stop.type = endingOpenEnd_ ? "discontinue" : "stop";
  stop.text.clear();
  WriteBarline("right", style, repeat, &stop);
  return true;
}

void CMusicXMLChordPrinter::WriteLeftBarline() {
  const Ending* start = pendingEnding_ ? &*pendingEnding_ : nullptr;
  WriteBarline("left", forwardRepeatPending_ ? "heavy-light" : nullptr, forwardRepeatPending_ ? "forward" : nullptr,
               start);
  forwardRepeatPending_ = false;
  if (pendingEnding_) openEnding_ = *std::exchange(pendingEnding_, std::nullopt);
}

void CMusicXMLChordPrinter::WriteBarline(const char* location, const char* style, const char* repeat,
                                         const Ending* ending) {
  OpenElement("barline");
  PushAttribute("location", location);
  if (style != nullptr) WriteTextElement("bar-style", style);
  if (ending != nullptr) {
    OpenElement("ending");
    PushAttribute("number", ending->number.c_str());
    PushAttribute("type", ending->type);
    if (!ending->text.empty()) PushText(ending->text.c_str());
    CloseElement();
  }
  if (repeat != nullptr) {
    OpenElement("repeat");
    PushAttribute("direction", repeat);
    CloseElement();
  }
  CloseElement();
}

CMusicXMLChordPrinter::Time CMusicXMLChordPrinter::TimeOf(int32_t cx, int32_t cy, uint32_t value, const Time* held) {
  const CMetaEvent signature(CMetaEvent::kTimeSignature, "", value, cx, cy);
  MeterSign sign = SignOf(signature);
  if (held != nullptr) sign = SignOverBars(sign, held->beats, held->beatType);
  return {sign.beats, sign.beatType, (value & CMetaEvent::kTimeShown) != 0, sign.look};
}

void CMusicXMLChordPrinter::TakeTimeSignature(const nChordArray& voice, size_t index) {
  const CMetaEvent* mark = FindMark(CMetaEvent::kTimeSignature);
  if (mark == nullptr) return;
  const auto timeOf = [](const CMetaEvent& m, const Time* held) { return TimeOf(m.cx, m.cy, m.value, held); };
  // A hidden time signature is a measure's own length, written without print. One that follows
  // a shown sign before any chord gives the length of the bars under it: the sign is written
  // over that length (the "3" of three minims is 3/2), and the hidden one then changes nothing.
  std::optional<Time> held;
  if ((mark->value & CMetaEvent::kTimeShown) != 0) {
    for (size_t i = index + 1; i < voice.size(); ++i) {
      const nChord* e = voice.at(i);
      if (e == nullptr) continue;
      if (e->IsChord()) break;
      const CMetaEvent* next = e->metaEvents.Find(CMetaEvent::kTimeSignature);
      if (next == nullptr) continue;
      if ((next->value & CMetaEvent::kTimeShown) != 0) break;
      held = timeOf(*next, nullptr);
    }
  }
  const Time time = timeOf(*mark, held ? &*held : nullptr);
  if (time.beats <= 0 || time.beatType <= 0) return;
  const Time& inForce = pendingTime_ ? *pendingTime_ : time_;
  // A hidden length the time in force holds already changes nothing.
  if (!time.shown && int64_t{time.beats} * inForce.beatType == int64_t{inForce.beats} * time.beatType) return;
  pendingTime_.reset();
  if (time == time_) return;
  if (measureOpen_ && measureEmpty_ && !systemEnded_) {
    // Nothing stands in the open measure yet: it starts in the new time.
    pendingTime_ = time;
    WriteAttributeChanges();
  } else {
    pendingTime_ = time;
  }
}

void CMusicXMLChordPrinter::WriteTime() {
  OpenElement("time");
  if (!time_.shown) PushAttribute("print-object", "no");
  switch (time_.look) {
    case MeterLook::kCommon: PushAttribute("symbol", "common"); break;
    case MeterLook::kCut: PushAttribute("symbol", "cut"); break;
    case MeterLook::kLoneFigure: PushAttribute("symbol", "single-number"); break;
    case MeterLook::kFigures:
    case MeterLook::kCommonFigure: break;
  }
  WriteIntElement("beats", time_.beats);
  WriteIntElement("beat-type", time_.beatType);
  CloseElement();
}

void CMusicXMLChordPrinter::EnsureMeasureOpen() {
  if (measureOpen_) {
    // Music after a system's end goes on with the measure it ended in.
    systemEnded_ = false;
    return;
  }
  OpenElement("measure");
  if (nextNumber_) {
    lastNumber_ = *nextNumber_;
    implicitCount_ = 0;
    PushAttribute("number", lastNumber_);
  } else {
    PushAttribute("number", FormatText("%dX%d", lastNumber_, ++implicitCount_).c_str());
    PushAttribute("implicit", "yes");
  }
  nextNumber_.reset();
  measureOpen_ = true;
  measureEmpty_ = true;
  if (newSystemPending_) {
    OpenElement("print");
    PushAttribute("new-system", "yes");
    CloseElement();
    newSystemPending_ = false;
  }
  WriteAttributeChanges();
  if (forwardRepeatPending_ || pendingEnding_) WriteLeftBarline();
}

void CMusicXMLChordPrinter::CloseMeasure() {
  systemEnded_ = false;
  if (!measureOpen_) return;
  CloseElement();
  measureOpen_ = false;
}

}  // namespace vornel::musicxml_export
