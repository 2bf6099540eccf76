/*
 * Implements the tablature instrument definition: defaults, copies, the fret arithmetic between
 * pitch bytes and tablature text, flag glyph choice, course helpers, and the archived and XML
 * forms. The field table kFields drives style copying and the XML groups, and kNewerSettings holds
 * the trailing settings of the archived record. Every method that changes `tuning` rebuilds
 * `tuningText` from it afterwards, so the text always follows the courses. Store and Load must
 * keep the same field order, and Load decides from the record's format marker which parts were
 * written and how to mend older values.
 */
#include "model/instrument/CTabInstrument.h"

#include <algorithm>
#include <array>

#include "model/FieldTable.h"
#include "model/FloorDivision.h"
#include "platform/UserPrompts.h"
#include "platform/archive/ArchiveReader.h"
#include "platform/archive/ArchiveWriter.h"
#include "platform/draw/MulDiv.h"
#include "platform/text/NumberText.h"
#include "platform/text/TextConversion.h"
#include "platform/text/TextEdits.h"
#include "platform/xml/XmlHelpers.h"
#include "platform/xml/XmlSink.h"

namespace vornel {

namespace {

constexpr std::string_view kDefaultTuning = "GDAFCGF";
constexpr SizePair kDefaultStaveAdjust = {50, 25};
// Frets beyond this have no tablature text.
constexpr int kMaxFret = 50;
// Semitones of the diatonic frets within an octave.
constexpr std::array<int, 7> kDiatonicSteps = {0, 2, 4, 5, 7, 9, 10};
constexpr std::array<int, 9> kDiatonicFretTable = {0, 2, 4, 5, 7, 9, 10, 12, 14};
// Only the first characters of the flags face are compared: variants of the face keep it.
constexpr size_t kFlagsFacePrefix = 8;


// A positional child that must be there, whatever its name.
const tinyxml2::XMLElement* Present(const tinyxml2::XMLElement* element, std::string_view what) {
  // Only null is rejected; the element's own name is never compared with `what`, which feeds the
  // message alone.
  if (element == nullptr) throw XmlTagMismatch("The element <" + std::string(what) + "> is missing.");
  return element;
}

using T = CTabInstrument;

// Shared by the field table and the fallback check in ReadXml, so both look for the same
// attribute.
constexpr const char* kRestsOnTabAttribute = "rests-on-tab-ligatures";

// The plain settings: the name, the switches of the tablature drawing in the order of the XML
// form's groups, and the two that the XML form keeps elsewhere or not at all.
constexpr Field<T> kFields[] = {
    {"name", &T::name},
    {"tabStyle", &T::tabStyle, "style", "tab-style"},
    {"flagGroup", &T::flagGroup, "style", "flag-group"},
    {"flagStyle", &T::flagStyle, "style", "flag-style"},
    {"scaleType", &T::scaleType, "style", "scale-type"},
    {"showFirstFlag", &T::showFirstFlag, "style", "show-first-flag"},
    {"showAllFlags", &T::showAllFlags, "style", "show-all-flags"},
    {"drawOpaque", &T::drawOpaque, "style", "draw-opaque"},
    {"ornamentStyle", &T::ornamentStyle, "ornaments", "style"},
    {"colored", &T::colored, "ornaments", "colored"},
    {"diapasonStyle", &T::diapasonStyle, "ornaments", "diapason-style"},
    {"betweenLines", &T::betweenLines, "positions", "between-lines"},
    {"lowerBourdons", &T::lowerBourdons, "positions", "lower-bourdons"},
    {"flagsHeight", &T::flagsHeight, "positions", "flags-height"},
    {"restsOnTab", &T::restsOnTab, "positions", kRestsOnTabAttribute},
    {"rotateFlags", &T::rotateFlags, "options", "rotate-flags"},
    {"baroqueStrumming", &T::baroqueStrumming, "options", "baroque-strumming"},
    {"printTuning", &T::printTuning, "options", "print-tuning"},
    {"signatureSize", &T::signatureSize, "options", "signature-size"},
    {"shortSignature", &T::shortSignature, "options", "short-signature"},
    {"coloredFlags", &T::coloredFlags, "options", "colored-flags", XmlRead::kSwitch},
    {"microTuning", &T::microTuning},  // written on the tablature font's element
    {"binaryOnlySetting", &T::binaryOnlySetting},
};

// The settings at the end of the record, each run with the format marker that brought it.
const RecordPart<T, HeldFromMarker> kNewerSettings[] = {
    {{-13}, {&T::rotateFlags}},
    {{-14}, {&T::colored}},
    {{-15}, {&T::baroqueStrumming}},
    {{-16}, {&T::shortSignature}},
    {{-18}, {&T::diapasonStyle, &T::lowerBourdons}},
    {{-19}, {&T::printTuning}},
    {{-20}, {&T::flagsHeight}},
    {{-21}, {&T::microTuning}},
    {{-22}, {&T::signatureSize}},
};

}  // namespace

FieldTable<CTabInstrument> CTabInstrument::Fields() { return kFields; }

// There is no separate group table: the XML groups come from the group names in kFields.
XmlGroupTable<CTabInstrument> CTabInstrument::XmlGroups() { return {}; }

CTabInstrument::CTabInstrument() { SetDefaults(); }

void CTabInstrument::SetDefaults() {
  tuning.SetTuning(kDefaultTuning);
  // The text is the tuning's own rendering of the courses, not a copy of kDefaultTuning.
  tuningText = tuning.GetTuningText();
  tabFont.staveAdjust = kDefaultStaveAdjust;
  // Load puts this face back whenever a file's flags face does not share its first characters.
  flagsFont.SetFace(kFlagsFace);
}

int CTabInstrument::CoursesInUse() const { return static_cast<int>(tuning.CoursesInUse()); }

void CTabInstrument::CopyStyleFrom(const CTabInstrument& o) {
  // Copies every kFields entry, including name, microTuning and binaryOnlySetting; the tuning and
  // the alfabeto chart are left alone.
  CopyFields<T>(kFields, *this, o);
  tabFont = o.tabFont;
  flagsFont = o.flagsFont;
}

void CTabInstrument::CopyFrom(const CTabInstrument& other) {
  // Returns at once on a self-copy.
  if (this == &other) return;
  CopyStyleFrom(other);
  tuning.CopyFrom(other.tuning);
  alfabeto.CopyFrom(other.alfabeto);
  // Rebuilt from the copied tuning rather than taken from other.tuningText.
  tuningText = tuning.GetTuningText();
}

// ---------------------------------------------------------------------------------------------
// Fret arithmetic

int CTabInstrument::FindStringForPitch(int pitch, int after) const {
  const int count = CoursesInUse();
  // 127 is only a starting bound for the minimum over the courses in use.
  int lowest = 127;
  for (int i = 0; i < count; ++i) lowest = std::min(lowest, OpenPitch(i));
  // The range check covers all courses, whatever `after` says. With course 0 open at 41, pitch 66
  // is refused because it exceeds 41 + 24.
  if (pitch < lowest || pitch > OpenPitch(0) + 24) return -1;
  int best = -1;
  int bestFret = 255;
  // With `after` 2 the search starts at course 3; the strict < below keeps the first course on a
  // tie.
  for (int i = after < 0 ? 0 : std::min(after, count) + 1; i < count; ++i) {
    const int fret = pitch - OpenPitch(i);
    if (fret == 0) return i;
    if (fret > 0 && fret < bestFret) {
      bestFret = fret;
      best = i;
    }
  }
  return best;
}

int CTabInstrument::FindBassString(int c) const {
  // Only courses in use: an empty record has no pitch class.
  for (int i = std::clamp(tuning.lines, 0, CoursesInUse()) - 1; i >= 1; --i) {
    // With an open pitch of 20, s is 10; for c 0, (0 - 10) mod 12 is 2, below 5, so that course
    // matches. Course 0 is never tested and is only the fallback.
    const int s = FloorMod(OpenPitch(i) - 10, 12);
    if (FloorMod(c - s, 12) < 5) return i;
  }
  return 0;
}

int CTabInstrument::GetPitchForFret(int string, int fret, bool halfStep) const {
  if (string < 0 || string >= CoursesInUse()) return 255;
  if (scaleType == 0) return OpenPitch(string) + fret;
  // Seven frets make an octave. Fret 9 gives 12 + kDiatonicSteps[2] = 16 semitones above the open
  // course; FloorMod keeps the index in 0-6, so fret -1 gives -12 + 10 = -2.
  return OpenPitch(string) + 12 * FloorDiv(fret, 7) + kDiatonicSteps[static_cast<size_t>(FloorMod(fret, 7))] +
         (halfStep ? 1 : 0);
}

bool CTabInstrument::FormatDiatonicFret(int semitones, std::string& text) {
  text.clear();
  if (semitones < 0) return false;
  const int octave = semitones / 12;
  const int r = semitones % 12;
  int step = -1;
  for (size_t k = 0; k < kDiatonicFretTable.size(); ++k) {
    // Takes the last table entry not above r. For 8 semitones that is index 4 (7), so the text is
    // "4+".
    if (kDiatonicFretTable[k] <= r) step = static_cast<int>(k);
  }
  if (step < 0) return false;
  text = FormatInt(octave * 7 + step);
  // The '+' marks a remainder that falls between two diatonic frets.
  if (std::find(kDiatonicFretTable.begin(), kDiatonicFretTable.end(), r) == kDiatonicFretTable.end()) text += '+';
  return true;
}

bool CTabInstrument::GetFretText(int pitch, int string, std::string& text) const {
  text.clear();
  if (string < 0 || string >= CoursesInUse()) return false;
  const int fret = pitch - OpenPitch(string);
  if (fret < 0 || fret > kMaxFret) return false;

  // Courses up to and including index `lines` are written as frets; higher ones count as bourdons
  // below the lines.
  if (string <= tuning.lines) {
    if (tabStyle == kFrench || tabStyle == kMixedFrench) {
      // Letters from 'a'; 'j' is never used.
      char32_t letter = U'a' + static_cast<char32_t>(fret);
      // Fret 9 would give 'j', so it shows as 'k', and every later fret moves up one letter.
      if (letter >= U'j') ++letter;
      AppendUtf8(text, letter);
    } else if (scaleType == 0) {
      static constexpr std::array<const char*, 3> kSpanishHighFrets = {"x", "x1", "i2"};
      // In Spanish style, frets 10, 11 and 12 take the special signs; every other fret is written
      // as a number.
      text = (tabStyle == kSpanish && fret >= 10 && fret <= 12) ? kSpanishHighFrets[static_cast<size_t>(fret - 10)]
                                                                : FormatInt(fret);
    } else if (!FormatDiatonicFret(fret, text)) {
      // The error is shown to the user, and the caller gets false with empty text.
      Prompts().ShowMessage("Invalid fret value", MessageKind::kError);
      return false;
    }
    return true;
  }

  // A bourdon below the lines.
  if (tabStyle == kFrench) {
    // The same skip of 'j' as on the lines.
    const int raised = fret >= 9 ? fret + 1 : fret;
    if (string <= 9) {
      AppendUtf8(text, U'a' + static_cast<char32_t>(raised));
    } else {
      // Course 10 shows "4", course 11 shows "5".
      text = FormatInt(string - 6);  // the course-number signs 4, 5, 6 ...
    }
  } else {
    text = FormatInt(string + 1);
  }
  return true;
}

int CTabInstrument::GetDisplayLine(int string) const {
  if (tabStyle == kSpanish && string >= 0 && string < tuning.lines) return tuning.lines - 1 - string;
  return string;
}

std::array<int32_t, 2> CTabInstrument::ComputeDeviceSpacing(int32_t dpiX, int32_t dpiY) const {
  // MulDiv scales by dpi / 254: a cx of 50 at 300 dpi gives 15000 / 254, that is 59.
  return {MulDiv(tabFont.staveAdjust.cx, dpiY, 254), MulDiv(tabFont.staveAdjust.cy, dpiX, 254)};
}

uint32_t CTabInstrument::GetFlagGlyph(int v) const {
  const uint32_t value = static_cast<uint32_t>(v);
  // The checks run in order and the first match wins: own flags, then flag group 2, then the
  // numbered styles.
  if ((tabStyle & 7) == kOwnFlags) return value + 368;
  if ((flagGroup & 3) == 2) return value + 288;
  if (flagStyle < 11) {
    // Flag style 2 with value 3 gives 13 * 10 + 3 = 133; style 9 with value 0 gives 200 + 120 =
    // 320.
    uint32_t glyph = (static_cast<uint32_t>(flagStyle + 11) * 10 + value) & 0xFFFF;
    if (flagStyle == 9 || flagStyle == 10) glyph += 120;
    return glyph;
  }
  return value + 384;
}

int CTabInstrument::LetterFineOffset() const {
  const int shift = (tabStyle & 7) == kFrench ? 8 : 12;
  // With flagsHeight 0x5600, as Load sets it, French style reads nibble 6 and gives 1; other
  // styles read nibble 5 and give 0.
  return ((flagsHeight >> shift) & 0x0F) - 5;
}

int32_t CTabInstrument::LetterBaselineDrop(int32_t spacing) const {
  // For spacing 30 and offset 1: -MulDiv(30, 1, 15) = -2, plus 15 with letters between lines,
  // giving 13.
  return -MulDiv(spacing, LetterFineOffset(), 15) + (betweenLines != 0 ? spacing / 2 : 0);
}

void CTabInstrument::SetFlagMode(int mode) {
  // Bits 2-3 are cleared from other modes; modes 4, 5 and 6 become 0x10, 0x20 and 0x31.
  int bits = mode & 0xF3;
  if (mode == 4) bits = 0x10;
  if (mode == 5) bits = 0x20;
  if (mode == 6) bits = 0x31;
  flagGroup = (flagGroup & 0x80) | bits;
}

// ---------------------------------------------------------------------------------------------
// Course helpers

std::string CTabInstrument::GetStringNoteName(int string) const {
  // Bounded by the maximum number of courses, not by the courses in use.
  if (string < 0 || string >= static_cast<int>(nTuning::kMaxCourses)) return {};
  return GetPitchName(OpenPitch(string) + kCoursePitchOffset);
}

std::string CTabInstrument::GetStringPitchText(int string) const {
  if (string < 0 || string >= static_cast<int>(nTuning::kMaxCourses)) return {};
  return FormatInt(OpenPitch(string) + kCoursePitchOffset);
}

void CTabInstrument::TransposeTuning(int halfSteps) {
  // SetCoursePitch takes a MIDI pitch, so the offset is added back to the stored byte before the
  // shift.
  for (int i = 0; i < CoursesInUse(); ++i) tuning.SetCoursePitch(i, OpenPitch(i) + kCoursePitchOffset + halfSteps);
  tuningText = tuning.GetTuningText();
}

bool CTabInstrument::SetTuningFromPitches(int count, const int* midiPitches) {
  // Validation runs before anything changes, so a false result leaves the tuning as it was. The
  // first two entries are never read.
  for (int i = 2; i < count; ++i) {
    if (midiPitches[i] < 0 || midiPitches[i] >= 128) return false;
  }
  tuning.courses.fill(CourseRecord{});
  // A count of 8 gives courses 0-5 from entries 2-7; a count of 2 or less leaves an empty tuning
  // and still returns true.
  const int courses = std::clamp(count - 2, 0, static_cast<int>(nTuning::kMaxCourses));
  for (int k = 0; k < courses; ++k) tuning.SetCoursePitch(k, midiPitches[k + 2]);
  tuning.stringCount = courses;
  tuningText = tuning.GetTuningText();
  return true;
}

void CTabInstrument::ApplyPreset(const TabPreset& preset) {
  name = preset.name;
  // The lines are set before the tuning text is parsed; settings outside the preset keep their
  // values.
  tuning.lines = preset.lines;
  tuning.SetTuning(preset.tuningText);
  tuningText = tuning.GetTuningText();
  tabStyle = preset.tabStyle;
  flagStyle = preset.flagStyle;
  flagGroup = preset.flagGroup;
}

void CTabInstrument::SetImportDefaults() {
  flagStyle = 2;
  flagGroup = 2;
  tabStyle = kItalian;
  tabFont.SetDefaults();
  tabFont.logFont.lfFaceName = "Vornelfg";
  tabFont.logFont.lfCharSet = 0;
  tabFont.pointSize.cx = 110;
  tabFont.color = 0;
  tabFont.microTuning = 0;
  tabFont.staveAdjust = {60, 30};
  // Set together with the font's value so the two stay equal.
  microTuning = 0;
}

void CTabInstrument::UseLuteLetters() {
  if (WritesLetters()) tabFont.logFont.lfFaceName = std::string(kLuteLetterFace);
}

// ---------------------------------------------------------------------------------------------
// Archive form

void CTabInstrument::Store(ArchiveWriter& ar) const {
  ar.WriteText(name);
  ar.WriteI32(tuning.lines);
  // A placeholder word that Load reads and discards.
  ar.WriteI32(0);
  ar.WriteI32(tabStyle);
  ar.WriteText(tuningText);
  ar.WriteI32(betweenLines);
  // The opaque switch in bit 0 and the rests-on-tablature switch in bit 4, where loading
  // looks for it.
  ar.WriteU16(static_cast<uint16_t>((drawOpaque & 1) | (restsOnTab != 0 ? 0x10 : 0)));
  ar.WriteI32(showFirstFlag);
  // Load compares this marker with the thresholds below to decide what follows it.
  ar.WriteI32(kFormatMarker);
  ar.WriteI32(binaryOnlySetting);
  ar.WriteI32(scaleType);
  tabFont.Store(ar);
  ar.WriteI32(flagGroup);
  ar.WriteI32(flagStyle);
  ar.WriteI32(ornamentStyle);
  ar.WriteI32(showAllFlags);
  tuning.Store(ar);
  alfabeto.Store(ar);
  flagsFont.Store(ar);
  // The trailing settings come last, after the flags font, where LoadRecord expects them.
  StoreRecord(ar, *this, kNewerSettings);
}

void CTabInstrument::Load(ArchiveReader& ar) {
  // In records older than marker -17 drawOpaque is never read, so the current value stays, with
  // bit 4 set when restsOnTab is already on.
  if (restsOnTab != 0) drawOpaque |= 0x10;
  name = ar.ReadText();
  tuning.lines = ar.ReadI32();
  ar.ReadI32();
  tabStyle = ar.ReadI32();
  tuningText = ar.ReadText();
  betweenLines = ar.ReadI32();
  const uint16_t opaqueWord = ar.ReadU16();
  showFirstFlag = ar.ReadI32();
  const int32_t marker = ar.ReadI32();
  binaryOnlySetting = ar.ReadI32();
  scaleType = ar.ReadI32();
  // Set before tabFont.Load so that the font's reading sees the version.
  if (marker <= -12 && ar.Version().empty()) ar.SetVersion("6.35");
  tabFont.Load(ar);
  flagGroup = ar.ReadI32();
  flagStyle = ar.ReadI32();
  ornamentStyle = ar.ReadI32();
  if (marker <= -12) {
    showAllFlags = ar.ReadI32();
  } else {
    // Older records have no showAllFlags, and the flag group just read is reset to 0.
    flagGroup = 0;
  }
  tuning.Load(ar);
  alfabeto.Load(ar);
  if (marker <= -10) flagsFont.Load(ar);
  // Only the first kFlagsFacePrefix characters are compared, so variants of the face are kept.
  if (!SameFaceName(flagsFont.face.substr(0, kFlagsFacePrefix), kFlagsFace.substr(0, kFlagsFacePrefix))) {
    flagsFont.SetFace(kFlagsFace);
  }
  // Markers above -11 mark older records, which always show the first flag.
  if (marker > -11) showFirstFlag = 1;
  // Reads only the trailing parts that the record's marker brought.
  LoadRecord(ar, *this, kNewerSettings, marker);
  if (marker <= -17) {
    // From marker -17 on, the opaque word holds both switches: bit 0 and bit 4.
    drawOpaque = opaqueWord & 1;
    restsOnTab = (opaqueWord >> 4) & 1;
  }
  if (marker <= -21) tabFont.microTuning = microTuning;
  // Records older than the current marker rebuild flagsHeight. With lowerBourdons on and a
  // non-zero stored height, it becomes 0x5644.
  if (marker > -23) flagsHeight = 0x5600 + (lowerBourdons != 0 ? 0x40 : 0) + (flagsHeight != 0 ? 4 : 0);
  if (baroqueStrumming < 0) baroqueStrumming = 0;
  ReplaceAll(tabFont.logFont.lfFaceName, "QX_", "VN_");
  // A face with "QX " and a blank is renamed to "VN_" as well.
  ReplaceAll(tabFont.logFont.lfFaceName, "QX ", "VN_");
  // A zero vertical adjustment is replaced by 28.
  if (tabFont.staveAdjust.cy == 0) tabFont.staveAdjust.cy = 28;
}

// ---------------------------------------------------------------------------------------------
// XML form

tinyxml2::XMLElement* CTabInstrument::WriteXml(tinyxml2::XMLDocument& doc) const {
  return BuildXmlElement(doc, [&](XmlSink& out) { WriteXml(out); });
}

void CTabInstrument::WriteXml(XmlSink& out) const {
  out.Open("tablature-definition");
  out.Int("version", -24);
  // Writes the fields that belong to no group.
  WriteGroup(out, *this, nullptr);

  out.Open("fonts");
  // The font's own "micro-tuning" attribute carries the instrument's.
  tinyxml2::XMLElement* letters = tabFont.WriteXml(out.Document(), "track-font", kTablatureFontDescriptor);
  // Written after the font so that the instrument's value is the one stored.
  SetIntAttribute(letters, "micro-tuning", microTuning);
  out.Element(letters);
  out.Element(flagsFont.WriteXml(out.Document()));
  out.Close();

  tuning.WriteXml(out, [&](XmlSink& element) {
    // 10 courses in use on 6 lines give 4.
    element.Int("virtual-strings",
                static_cast<int32_t>(static_cast<uint32_t>(CoursesInUse()) - static_cast<uint32_t>(tuning.lines)));
    element.Attribute("tuning-string", tuningText);
  });

  // The fields kept on child elements, each element in table order.
  ForEachXmlElement(Fields(), [&](const char* child) {
    // Fields with no group element are skipped here.
    if (child == nullptr) return;
    out.Open(child);
    WriteGroup(out, *this, child);
    out.Close();
  });
  // Written after the "options" group, where ReadXml looks for it.
  out.Element(alfabeto.WriteXml(out.Document()));
  out.Close();
}

const tinyxml2::XMLElement* CTabInstrument::ReadXml(const tinyxml2::XMLElement* element) {
  element = ExpectChildElement(element, "tablature-definition");
  const tinyxml2::XMLElement* fonts = Present(element->FirstChildElement(), "fonts");
  // Written as a "track-font" with its descriptor; our earlier files name the element after it.
  const tinyxml2::XMLElement* flags = tabFont.ReadXml(Present(fonts->FirstChildElement(), "tablature-font"));
  flagsFont.ReadXml(Present(flags, "notation-font"));
  microTuning = tabFont.microTuning;

  // The element after "fonts" is the tuning; its reader returns the element after it, the first
  // group.
  const tinyxml2::XMLElement* group = tuning.ReadXml(fonts->NextSiblingElement());
  tuningText = tuning.GetTuningText();

  // The groups are taken by position, whatever their names; only the last must be "options".
  ForEachXmlElement<T>(kFields, [&](const char* name) {
    const bool last = std::string_view(name) == "options";
    group = last ? ExpectChildElement(group, name) : Present(group, name);
    ReadGroup<T>(group, *this, kFields, name);
    // Written under the longer name; files that use the shorter one are read as well.
    if (std::string_view(name) == "positions" && group->Attribute(kRestsOnTabAttribute) == nullptr) {
      restsOnTab = ReadIntAttribute(group, "rests-on-tab");
    }
    // The cursor stays on "options" after the last group, so the alfabeto chart is read from its
    // sibling.
    if (!last) group = group->NextSiblingElement();
  });

  alfabeto.ReadXml(group->NextSiblingElement());
  // The sibling after the whole definition is returned, for the caller to read next.
  return element->NextSiblingElement();
}

}  // namespace vornel
