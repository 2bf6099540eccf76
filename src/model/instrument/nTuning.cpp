/*
 * Turns a tuning text into up to sixteen courses and moves those courses to and from the archive,
 * XML and display strings. A tuning is built in a set order: ParseTuningText fills packedNotes
 * together with each course's letter and accidental, and ComputePitches then reads packedNotes to
 * work out each course's pitch byte and octave. SetTuning clears the courses and runs both steps
 * in that order. The other setters (SetString, SetCoursePitch, SetFromPitches, CopyFrom, Load,
 * ReadXml) write the course records directly and leave packedNotes as it was, so only SetTuning
 * keeps the two in step.
 */
#include "model/instrument/nTuning.h"

#include <algorithm>

#include "model/FloorDivision.h"
#include "model/instrument/PitchNames.h"
#include "model/score/SectionEditor.h"
#include "platform/UserPrompts.h"
#include "platform/archive/ArchiveReader.h"
#include "platform/archive/ArchiveWriter.h"
#include "platform/text/NumberText.h"
#include "platform/OutOfRangeNumbers.h"
#include "platform/xml/XmlHelpers.h"
#include "platform/xml/XmlSink.h"

namespace vornel {

namespace {

// Reference letter (a = 0 ... h = 7) and pitch byte of each course position: a course sounds
// at the first note of its letter at or above the reference.
constexpr std::array<uint8_t, 16> kReferenceLetters = {2, 6, 4, 1, 5, 2, 0, 6, 5, 4, 4, 3, 3, 2, 2, 2};
constexpr std::array<int, 16> kReferencePitches = {37, 32, 29, 24, 18, 13, 10, 8, 6, 5, 5, 3, 3, 1, 1, 1};
// Semitones of the letters a-h counted from a.
constexpr std::array<int, 8> kLetterSemitones = {0, 2, 3, 5, 7, 8, 10, 12};

constexpr uint16_t kPackedLetterMask = 0x07;
constexpr uint16_t kPackedSharp = 0x08;
constexpr uint16_t kPackedFlat = 0x10;
constexpr uint16_t kPackedDown = 0x80;
constexpr int kMaxOctaveMark = 3;
constexpr int kHighestPitchByte = 128;


uint8_t PitchByte(int midiPitch) {
  return static_cast<uint8_t>(std::clamp(midiPitch - kCoursePitchOffset, 0, 255));
}

}  // namespace

std::string GetPitchName(int midiPitch) {
  // Two characters before the octave: a natural is padded with a space.
  std::string name(PitchClassName(midiPitch));
  name.resize(2, ' ');
  // FloorDiv keeps the octave right below zero, and resize also cuts a longer class name to two
  // characters; for 60 this gives "C " + "5" = "C 5".
  return name + FormatInt(FloorDiv(midiPitch, 12));
}

CourseRecord CourseFromPitch(int midiPitch) {
  const std::string_view name = PitchClassName(midiPitch);
  CourseRecord course;
  course.letter = name[0];
  // A one-character class name is a natural, stored as 'n'.
  course.accidental = name.size() > 1 ? name[1] : 'n';
  course.octave = static_cast<uint8_t>(std::clamp(FloorDiv(midiPitch, 12), 0, 255));
  // Pitches below 23 clamp to byte 0.
  course.pitch = PitchByte(midiPitch);
  return course;
}

bool nTuning::operator==(const nTuning& o) const {
  return courses == o.courses && lines == o.lines && stringCount == o.stringCount;
}

size_t nTuning::CoursesInUse() const {
  // A negative stringCount counts as 0 and one above 16 as 16, so loops over courses stay inside
  // the array.
  return static_cast<size_t>(std::clamp<int32_t>(stringCount, 0, static_cast<int32_t>(kMaxCourses)));
}

void nTuning::SetTuning(std::string_view text) {
  courses.fill(CourseRecord{});
  stringCount = ParseTuningText(text);
  ComputePitches();
  // The lines may drop to the new course count here but are never raised.
  if (lines > stringCount) lines = stringCount;
}

int nTuning::ParseTuningText(std::string_view text) {
  packedNotes.fill(0);
  // Only the first 21 characters are read, and a newline ends the text earlier.
  text = text.substr(0, std::min(text.size(), kMaxTuningTextLength));
  const auto following = [&](size_t i) { return i + 1 < text.size() ? text[i + 1] : '\0'; };
  int count = 0;
  for (size_t i = 0; i < text.size() && text[i] != '\n'; ++i) {
    const char lower = (text[i] >= 'A' && text[i] <= 'Z') ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (lower < 'a' || lower > 'h') continue;  // anything else is skipped
    uint16_t packed = static_cast<uint16_t>(lower - 'a');
    char accidental = 'n';
    if (following(i) == '#') {
      packed |= kPackedSharp;
      accidental = '#';
      ++i;
    }
    // A lowercase 'b' right after a letter, or after its '#', is always read as a flat and never
    // as a course, so "eb" is one E-flat course; a capital 'B' stands as its own course.
    if (following(i) == 'b') {
      packed |= kPackedFlat;
      accidental = 'b';
      ++i;
    }
    const char mark = following(i);
    if (mark == '+' || mark == '-') {
      const char digit = i + 2 < text.size() ? text[i + 2] : '\0';
      // An octave mark counts 0-3 octaves; the digit itself is then skipped as a step of its own.
      if (digit >= '0' && digit <= '0' + kMaxOctaveMark) {
        // The count goes in bits 5-6, so "A-1" packs letter 0, 32 and kPackedDown.
        packed |= static_cast<uint16_t>((digit - '0') * 32);
        if (mark == '-') packed |= kPackedDown;
        ++i;
      }
    }
    // Checked after the note is read, so a seventeenth letter ends parsing without being stored.
    if (count == static_cast<int>(kMaxCourses)) break;
    packedNotes[static_cast<size_t>(count)] = packed;
    courses[static_cast<size_t>(count)].letter = static_cast<char>(lower - 'a' + 'A');
    courses[static_cast<size_t>(count)].accidental = accidental;
    ++count;
  }
  return count;
}

void nTuning::ComputePitches() {
  for (CourseRecord& course : courses) course.pitch = 0;
  for (size_t i = 0; i < CoursesInUse(); ++i) {
    uint16_t& packed = packedNotes[i];
    const int letter = packed & kPackedLetterMask;
    const int reference = kReferenceLetters[i];
    // The pitch is the reference pitch moved by the letter distance. For "GDAFCGF", course 0 has
    // letter g (6) against reference 2, so 37 + 10 - 3 = 44, which is MIDI 67. Course 1 has d (3)
    // against reference 6, giving 32 + 5 - 10 = 27.
    int pitch = kReferencePitches[i] + kLetterSemitones[static_cast<size_t>(letter)] -
                kLetterSemitones[reference];
    // A letter below its reference goes up an octave, so each course sounds at or above the
    // reference; course 1's 27 becomes 39, which is MIDI 62.
    if (letter < reference) pitch += 12;
    if (packed & kPackedSharp) pitch += 1;
    if (packed & kPackedFlat) pitch -= 1;
    // Octave marks are applied last: "A-1" on course 0 gives 37 - 12 = 25.
    const int octaves = (packed >> 5) & 0x3;
    pitch += (packed & kPackedDown) ? -12 * octaves : 12 * octaves;
    if (pitch > kHighestPitchByte || pitch < 0) {
      // Outside what a pitch byte holds: say so, keep the course usable.
      Prompts().ShowMessage("Error processing tuning", MessageKind::kError);
      packed &= 0x7F;
      pitch = std::clamp(pitch, 0, 255);
    }
    courses[i].pitch = static_cast<uint8_t>(pitch);
    // The octave of the spelled note, C to B as everywhere else (MIDI 60 is C5, 59 is B4): the
    // octave of the pitch, less a sharp (B# belongs below C) or plus a flat (Cb above B).
    const int spelled = pitch + kCoursePitchOffset - ((packed & kPackedSharp) ? 1 : 0) + ((packed & kPackedFlat) ? 1 : 0);
    // For pitch byte 44: spelled is 67, and FloorDiv(67, 12) = 5, so the course is G5.
    courses[i].octave = static_cast<uint8_t>(std::clamp(FloorDiv(spelled, 12), 0, 255));
  }
}

int nTuning::CountStrings() const {
  for (size_t i = 0; i < kMaxCourses; ++i) {
    // Courses after the first one without a letter are not counted, even if they hold letters.
    if (courses[i].letter == 0) return static_cast<int>(i);
  }
  return static_cast<int>(kMaxCourses);
}

bool nTuning::SetString(int index, std::string_view noteText, int midiPitch) {
  // An index equal to stringCount appends a course, which keeps the courses packed from 0.
  if (index < 0 || index > stringCount || index >= static_cast<int>(kMaxCourses)) return false;
  CourseRecord& course = courses[static_cast<size_t>(index)];
  course.letter = noteText.size() > 0 ? noteText[0] : 0;
  // The second character is read as a single octave digit, so "G5n" gives octave 5.
  course.octave = static_cast<uint8_t>(noteText.size() > 1 ? noteText[1] - '0' : 0);
  course.accidental = noteText.size() > 2 && noteText[2] != ' ' ? noteText[2] : 'n';
  course.pitch = PitchByte(midiPitch);
  if (index == stringCount) ++stringCount;
  return true;
}

std::string nTuning::FormatStringWithPitch(int index) const {
  if (index < 0 || index >= static_cast<int>(CoursesInUse())) return {};
  const CourseRecord& course = courses[static_cast<size_t>(index)];
  std::string text;
  // For course 0 of "GDAFCGF" this gives "G5(67)"; a natural adds nothing.
  if (course.letter != 0 && course.letter != ' ') text += course.letter;
  text += FormatInt(course.octave);
  if (course.accidental != 'n' && course.accidental != ' ' && course.accidental != 0) text += course.accidental;
  return text + "(" + FormatInt(course.pitch + kCoursePitchOffset) + ")";
}

std::string nTuning::GetTuningText() const {
  std::string text;
  for (size_t i = 0; i < CoursesInUse(); ++i) {
    if (courses[i].letter != 0) text += courses[i].letter;
    // Only letters and accidentals are written; the octave marks of a parsed text are not kept in
    // the courses, so they do not appear.
    if (courses[i].accidental != 'n' && courses[i].accidental != 0) text += courses[i].accidental;
  }
  return text;
}

void nTuning::CopyFrom(const nTuning& other) {
  lines = other.lines;
  stringCount = other.stringCount;
  // packedNotes stays this tuning's own, so running ComputePitches after a copy would use the old
  // notes rather than the copied pitches.
  courses = other.courses;
}

bool nTuning::EditTuning() {
  if (!SectionEditors().EditTuning(*this)) return false;
  // The dialog may add or clear courses, so the count is taken again from the first course without
  // a letter.
  stringCount = CountStrings();
  return true;
}

void nTuning::SetCoursePitch(int course, int midiPitch) {
  if (course < 0 || course >= static_cast<int>(kMaxCourses)) return;
  courses[static_cast<size_t>(course)] = CourseFromPitch(midiPitch);
}

void nTuning::SetFromPitches(int count, const int* midiPitches) {
  courses.fill(CourseRecord{});
  count = std::max(count, 0);
  const int kept = std::min(count, static_cast<int>(kMaxCourses));
  // The list runs from the lowest course up; more than sixteen keeps the highest sixteen.
  for (int course = 0; course < kept; ++course) courses[static_cast<size_t>(course)] = CourseFromPitch(midiPitches[count - 1 - course]);
  stringCount = kept;
}

std::string nTuning::GetStringLabel(int index) const {
  if (index < 0 || index >= static_cast<int>(kMaxCourses)) return {};
  std::string name = GetPitchName(courses[static_cast<size_t>(index)].pitch + kCoursePitchOffset);
  // Takes out GetPitchName's padding, so "C 5" becomes "C5".
  std::erase(name, ' ');
  return name;
}

void nTuning::Store(ArchiveWriter& ar) const {
  // The layout is the count, then the lines, then four bytes for each course in the order letter,
  // octave, accidental, pitch; Load reads them back in the same order.
  ar.WriteI32(static_cast<int32_t>(CoursesInUse()));
  ar.WriteI32(lines);
  for (size_t i = 0; i < CoursesInUse(); ++i) {
    ar.WriteU8(static_cast<uint8_t>(courses[i].letter));
    ar.WriteU8(courses[i].octave);
    ar.WriteU8(static_cast<uint8_t>(courses[i].accidental));
    ar.WriteU8(courses[i].pitch);
  }
}

void nTuning::Load(ArchiveReader& ar) {
  const int32_t storedCount = ar.ReadI32();
  const int32_t storedLines = ar.ReadI32();
  const size_t count = static_cast<size_t>(std::max(storedCount, 0));
  // Each course takes four bytes, so a count larger than the remaining bytes divided by four
  // cannot be real data.
  if (count > ar.Remaining() / 4) ar.Fail(ArchiveErrorCode::kBadCount, "course count beyond the data");
  std::array<CourseRecord, kMaxCourses> read{};
  for (size_t i = 0; i < count; ++i) {
    CourseRecord course;
    course.letter = static_cast<char>(ar.ReadU8());
    course.octave = ar.ReadU8();
    course.accidental = static_cast<char>(ar.ReadU8());
    course.pitch = ar.ReadU8();
    if (course.accidental == ' ') course.accidental = 'n';
    if (i < kMaxCourses) read[i] = course;  // courses beyond sixteen are read past, not kept
  }
  // Courses beyond the stored count are left zeroed, so CountStrings stops at the count.
  courses = read;
  // Counts over sixteen are held at sixteen, matching the courses kept in the loop above.
  stringCount = static_cast<int32_t>(HeldInRange<size_t>("course count", count, 0, kMaxCourses));
  lines = storedLines;
  HoldInRange();
}

void nTuning::HoldInRange() {
  // The tablature has at most a line for each course a tuning keeps: its exports and drawings
  // count positions from the lines.
  lines = HeldInRange<int32_t>("lines", lines, 0, static_cast<int32_t>(kMaxCourses));
}

tinyxml2::XMLElement* nTuning::WriteXml(tinyxml2::XMLDocument& doc) const {
  return BuildXmlElement(doc, [&](XmlSink& out) { WriteXml(out); });
}

void nTuning::WriteXml(XmlSink& out, const std::function<void(XmlSink&)>& more) const {
  out.Open("tuning");
  out.Int("nb-strings", static_cast<int32_t>(CoursesInUse()));
  out.Int("lines", lines);
  if (more) more(out);
  out.Open("strings");
  out.Int("count", static_cast<int32_t>(CoursesInUse()));
  std::string name;
  for (size_t i = 0; i < CoursesInUse(); ++i) {
    const CourseRecord& course = courses[i];
    out.Open("string");
    out.Int("index", static_cast<int32_t>(i));
    name.clear();
    if (course.letter != 0) name += course.letter;
    name += FormatInt(course.octave);
    if (course.accidental != 0) name += course.accidental;
    // Any accidental other than 0 is added, so a natural G5 is named "G5n".
    out.Attribute("name", name);
    // Letter, octave and accidental are written as character codes, which ReadXml reads back as
    // bytes.
    out.Int("note", static_cast<uint8_t>(course.letter));
    out.Int("octave", course.octave);
    out.Int("alteration", static_cast<uint8_t>(course.accidental));
    out.Int("midi-pitch", course.pitch);
    out.Close();
  }
  out.Close();
  out.Close();
}

const tinyxml2::XMLElement* nTuning::ReadXml(const tinyxml2::XMLElement* element) {
  element = ExpectChildElement(element, "tuning");
  stringCount = static_cast<int32_t>(
      HeldInRange<uint32_t>("nb-strings", ReadUnsignedAttribute(element, "nb-strings"), 0, kMaxCourses));
  lines = ReadIntAttribute(element, "lines");
  courses.fill(CourseRecord{});
  const tinyxml2::XMLElement* strings = element->FirstChildElement();
  // At most sixteen courses are read, and fewer when there are fewer "string" children than
  // "count" says.
  const size_t count = std::min<size_t>(ReadUnsignedAttribute(strings, "count"), kMaxCourses);
  const tinyxml2::XMLElement* string = strings != nullptr ? strings->FirstChildElement() : nullptr;
  for (size_t i = 0; i < count && string != nullptr; ++i, string = string->NextSiblingElement()) {
    courses[i].letter = static_cast<char>(ReadNumberAttribute<uint8_t>(string, "note"));
    courses[i].octave = ReadNumberAttribute<uint8_t>(string, "octave");
    courses[i].accidental = static_cast<char>(ReadNumberAttribute<uint8_t>(string, "alteration"));
    courses[i].pitch = ReadNumberAttribute<uint8_t>(string, "midi-pitch");
  }
  NoteChildrenLeftOut(strings, string, "string");
  // Lines are held only within 0-16 here; unlike SetTuning, they are not capped at the course
  // count.
  HoldInRange();
  return element->NextSiblingElement();
}

}  // namespace vornel
