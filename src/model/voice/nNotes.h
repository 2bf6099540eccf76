#pragma once
// One sounding note of a chord: pitch, course, staff step, marks and spelled name.

#include <tinyxml2.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/BuildBudget.h"
#include "platform/archive/Persistent.h"

namespace vornel {

class XmlSink;

class CKey;

class nNotes : public Persistent {
 public:
  static constexpr std::string_view kClassName = "nNotes";
  // What one costs a reading under way (see BuildBudget).
  [[no_unique_address]] BuildCharge<48> buildCharge;

  // Spelled-name accidentals (bits 8-11 of `name`).
  static constexpr uint16_t kFlat = 1;
  static constexpr uint16_t kDoubleFlat = 2;
  static constexpr uint16_t kSharp = 4;
  static constexpr uint16_t kDoubleSharp = 8;
  // Course of a note that has none; such notes are taken out when a note is removed.
  static constexpr uint8_t kNoCourse = 255;
  // Flag of a note that went to the lower voice in a split by pitch.
  static constexpr uint16_t kLowerVoiceFlag = 0x80;
  // Flag, beside kLowerVoiceFlag, of a note that a merge brought from another voice (a staff's
  // second voice read from a score, the line's second voice merged into the first): the staff
  // writes the notes so marked out as a voice of their own, with its own values and rests.
  static constexpr uint16_t kMergedVoiceFlag = 0x100;
  // Flags of a merged note's voice: its number's low two bits, and whether it is negative.
  static constexpr uint16_t kVoiceNumberBits = 0x03;
  static constexpr uint16_t kNegativeVoiceFlag = 0x08;
  // The flags that mark a note merged from voice `voiceNumber` (with kLowerVoiceFlag).
  static uint16_t MergedVoiceMarks(int voiceNumber) {
    return static_cast<uint16_t>(kLowerVoiceFlag | kMergedVoiceFlag | ((voiceNumber < 0 ? -voiceNumber : voiceNumber) & kVoiceNumberBits) |
                                 (voiceNumber < 0 ? kNegativeVoiceFlag : 0));
  }
  // Gives the note the marks MergedVoiceMarks made in place of the merge marks it had.
  void SetMergedVoiceMarks(uint16_t marks) {
    flags = static_cast<uint16_t>((flags & ~static_cast<uint16_t>(kMergedVoiceFlag | kVoiceNumberBits | kNegativeVoiceFlag)) | marks);
  }
  // Status bits of a note as a staff draws it: doubled in another voice (its head widens its
  // column's group without counting in it); written an octave higher under an ottava sign;
  // spelled the key's other way; a harmonic's diamond head; a small head; no accidental; its
  // string's number in a circle beside it; doubled by a small head an octave above.
  static constexpr uint32_t kDoubleVoicing = 0x01;
  static constexpr uint32_t kOttava = 0x02;
  static constexpr uint32_t kOtherSpelling = 0x04;
  static constexpr uint32_t kHarmonicHead = 0x08;
  static constexpr uint32_t kSmallHead = 0x10;
  static constexpr uint32_t kNoAccidental = 0x20;
  static constexpr uint32_t kStringNumberShown = 0x40;
  static constexpr uint32_t kOctaveDoubled = 0x80;
  // Flags of a note's own value, which its chord's rhythm word does not give: values longer
  // (bits 0-1, shorter with bit 3) and a dot (bit 2); a second dot; a rest drawn beside the
  // head; the head set a head's width left.
  static constexpr uint16_t kOwnValueSteps = 0x03;
  static constexpr uint16_t kOwnDot = 0x04;
  static constexpr uint16_t kOwnValueShorter = 0x08;
  static constexpr uint16_t kOwnValueBits = kOwnValueSteps | kOwnDot | kOwnValueShorter;
  static constexpr uint16_t kRestBeside = 0x10;
  static constexpr uint16_t kHeadSetLeft = 0x20;
  static constexpr uint16_t kSecondDot = 0x40;
  // The note's own value in values longer than its chord's (negative: shorter), and setting it
  // (its magnitude at most 3), the dots kept.
  int OwnValueChange() const {
    const int steps = flags & kOwnValueSteps;
    return (flags & kOwnValueShorter) != 0 ? -steps : steps;
  }
  void SetOwnValueChange(int change) {
    const uint16_t kept = static_cast<uint16_t>(flags & ~(kOwnValueSteps | kOwnValueShorter));
    const int steps = (change < 0 ? -change : change) & kOwnValueSteps;
    flags = static_cast<uint16_t>(kept | steps | (change < 0 ? kOwnValueShorter : 0));
  }
  // Ornament word bit 7: the ornament belongs to a floating ornament of the chord.
  static constexpr uint16_t kFloatingOrnamentLink = 0x80;
  // Status bit of a note whose interval is its writer's spelling (an imported score's step and
  // alteration): spelling it again keeps that step as long as it still gives the pitch.
  static constexpr uint32_t kWrittenSpelling = 0x100;

  uint8_t pitch = 0;      // MIDI note number, 60 = middle C
  uint8_t string = 0;     // course index, 0 = first (highest) course
  uint8_t interval = 0;   // diatonic step: octave * 7 + step (C = 0 ... B = 6)
  uint16_t ornament = 0;  // ornament code of the instrument's ornament table, 0 = none
  uint16_t fingering = 0; // two 4-bit fingering marks
  uint32_t slur = 0;      // extent/direction, type, shape
  uint16_t name = 0;      // spelled name: letter, octave, accidental; 0 = none
  uint32_t status = 0;
  uint16_t flags = 0;

  nNotes() = default;
  nNotes(const nNotes&) = default;
  nNotes& operator=(const nNotes&) = default;

  bool operator==(const nNotes& other) const;

  std::string_view ClassName() const override { return kClassName; }
  void Store(ArchiveWriter& ar) const override;
  void Load(ArchiveReader& ar) override;

  // The "note" element.
  tinyxml2::XMLElement* WriteXml(tinyxml2::XMLDocument& doc) const;
  void WriteXml(XmlSink& out) const;
  // Reads a "note" element and returns the element after it.
  const tinyxml2::XMLElement* ReadXml(const tinyxml2::XMLElement* element);

  // Notes of files written before 9.7.3.0 kept ornaments, fingerings, slurs and status bits
  // in older codings. The first step moves the ornament codes that were fingerings (files
  // before 8.2 only, `movedFingerings`) and renumbers old ornament codes; the second brings
  // the old packing of flags, status and fingering into the current layout.
  void ConvertLegacyOrnaments(bool movedFingerings);
  void ConvertLegacyLayout();

  // Interval and spelled name from the key's spelling of the pitch (the other spelling with
  // `otherSpelling`), or from the writer's spelling while the note keeps one. Returns the step
  // number; `accidental` receives the accidental the pitch needs there.
  int SpellInKey(const CKey& key, bool otherSpelling, char& accidental);
  // Gives the note the writer's spelling of diatonic step `stepNumber`, kept by spelling it
  // again; false, and nothing changed, when that step is more than two semitones from the pitch.
  bool SetWrittenSpelling(int stepNumber, const CKey& key);
  // The writer's spelling of `soundingPitch` in `key` (the step, its packed name and accidental)
  // when the note keeps one and `soundingPitch` is its own pitch; -1 otherwise.
  int WrittenSpelling(const CKey& key, int soundingPitch, uint16_t& packedName, char& accidental) const;

  // "C6#" for letter C, octave 6, sharp; empty for name 0.
  std::string GetNoteName() const;
  static std::string NameText(uint16_t nameWord);

  // --- decorations
  // Sets the low (bits 0-3) or high (bits 4-7) fingering mark to `value`, or clears it when it
  // already holds it; the other mark stays and bits 8-15 are cleared.
  void ToggleFingeringLow(uint16_t value);
  void ToggleFingeringHigh(uint16_t value);
  // Toggles a decoration by the code of the palette and the importers: codes 0-5, 22, 23 and
  // 56-58 are right-hand marks (high fingering), 7-21 left-hand marks (low fingering), 24-55
  // ornaments. Other codes do nothing.
  void ToggleDecoration(int code);

  // --- slurs
  // The slur word's low byte places a slur: the chords it reaches after its own, less one
  // (bits 0-2), the courses or steps apart its end note stands (bits 3-5), that it ends lower
  // (bit 6) and, on a staff, that its curve is turned over to the other side of the notes (bit 7). Above it stand the type
  // (bits 8-11) and the shape (bits 12-14).
  static constexpr uint32_t kSlurReachMask = 0x07;
  static constexpr uint32_t kSlurApartShift = 3;
  static constexpr uint32_t kSlurEndsLower = 0x40;
  static constexpr uint32_t kSlurTurnedOver = 0x80;
  static constexpr uint32_t kSlurPlaceMask = 0xFF;
  static constexpr uint32_t kSlurTypeShift = 8;
  // A straight line along the course to its end note (drawn thick), and a thin one.
  static constexpr uint32_t kLineSlurType = 7;
  static constexpr uint32_t kThinLineSlurType = 12;
  uint32_t SlurType() const { return (slur >> kSlurTypeShift) & 0x0F; }
  // The slur word's shape (bits 12-14; shapes 1 and 2 also set the note's head a head's width
  // left or right) and bit 15, a note of the melody, drawn in the melody's colour.
  // kSlurKindMask holds the word's bits above the place: type, shape and melody.
  static constexpr uint32_t kSlurShapeShift = 12;
  static constexpr uint32_t kSlurShapeMask = 0x7000;
  static constexpr uint32_t kMelodyNote = 0x8000;
  static constexpr uint32_t kSlurKindMask = 0xFF00;
  // Every bit a slur word holds: its place and its kind.
  static constexpr uint32_t kSlurWordBits = kSlurPlaceMask | kSlurKindMask;
  static constexpr uint32_t SlurTypeOf(uint32_t word) { return (word & kSlurTypeMask) >> kSlurTypeShift; }
  static constexpr uint32_t SlurShapeOf(uint32_t word) { return (word & kSlurShapeMask) >> kSlurShapeShift; }
  uint32_t SlurShape() const { return SlurShapeOf(slur); }
  bool IsMelodyNote() const { return (slur & kMelodyNote) != 0; }
  // Whether the word places a slur (its low byte), and a word that does only that: no type, no shape.
  bool HasSlurPlace() const { return (slur & kSlurPlaceMask) != 0; }
  bool HoldsPlainSlur() const { return slur != 0 && (slur & ~kSlurPlaceMask) == 0; }
  // A word of type `type` reaching `reach` chords past the next one, ending `apart` courses
  // (at most 7) away, lower with `endsLower`.
  static uint32_t SlurWord(uint32_t type, uint32_t apart, uint32_t reach, bool endsLower) {
    return (type << kSlurTypeShift) | (apart << kSlurApartShift) | reach | (endsLower ? kSlurEndsLower : 0u);
  }
  // Turns the slur's curve over to the other side of the notes, or back.
  void SetSlurTurnedOver(bool over) { slur = over ? (slur | kSlurTurnedOver) : (slur & ~kSlurTurnedOver); }
  // The slur type of a tie to the note of the same key before it: the note is not struck again.
  static constexpr uint32_t kTieSlurType = 8;
  bool IsTied() const { return ((slur >> 8) & 0x0F) == kTieSlurType; }
  // The slur word's bits of its type.
  static constexpr uint32_t kSlurTypeMask = 0x0F00;
  // A bend up (slur type 5) may carry its height in quarter tones in bits 0-5 (0: not given).
  static constexpr uint32_t kBendSlurType = 5;
  static constexpr uint32_t kBendQuarterBits = 0x3F;
  int BendQuarters() const {
    return ((slur >> 8) & 0x0F) == kBendSlurType ? static_cast<int>(slur & kBendQuarterBits) : 0;
  }
  // A slide into the note (slur type 14) or out of it (type 15), which reaches no other note:
  // a short stroke before or after it, falling with kFallingSlide (into it from above, out of it
  // downwards), rising without.
  static constexpr uint32_t kSlideIntoSlurType = 14;
  static constexpr uint32_t kSlideOutSlurType = 15;
  static constexpr uint32_t kFallingSlide = 0x40;
  // How a bend of `quarters` quarter tones is written: "full" for a whole tone, quarters as
  // fractions ("1/4", "1/2", "3/4", "1 1/2"), whole tones as their number; empty for none.
  static std::string BendText(int quarters);
  // Sets the slur type (bits 8-11), or clears it when it already holds it; the shape bits
  // 12-14 are cleared.
  void SetSlurType(uint32_t type);
  // Steps the slur's signed offset (magnitude bits 3-5, sign bit 6) one unit up, or down with
  // `down`; false, and nothing changed, when the magnitude would pass 7.
  bool StepSlurOffset(bool down);
  // Sets the slur shape (bits 12-14), or clears it when it already holds it.
  void SetSlurShape(uint32_t shape);

 private:
  void LoadLegacy(ArchiveReader& ar);
};

}  // namespace vornel
