/*
 * Keeps a key signature (how many sharps or flats and on which side, the tonic letter and its
 * alteration, a mode word and two transpositions) and spells pitches in it. SetSignature fills the
 * fields from a count of fifths. SpellPitch shifts the pitch class by ChromaticCorrection, picks a
 * diatonic step from a threshold table, gets the accidental from GetAccidentalChar (which measures
 * the pitch against StepToPitch) and packs the result with PackedName. Labels and the XML text
 * come from the same fields. Store and Load carry them in the binary record, WriteXml and ReadXml
 * in XML, and both readers end in HoldInRange.
 */
#include "model/instrument/CKey.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "model/FloorDivision.h"
#include "model/Scaling.h"
#include "platform/archive/ArchiveReader.h"
#include "platform/archive/ArchiveWriter.h"
#include "platform/text/NumberText.h"
#include "platform/OutOfRangeNumbers.h"
#include "platform/xml/StoredWords.h"
#include "platform/xml/XmlHelpers.h"

namespace vornel {

namespace {

constexpr int kStepC = 0;
constexpr int kStepF = 3;
constexpr std::array<int, 7> kNaturalSemitones = {0, 2, 4, 5, 7, 9, 11};
// Steps raised by sharps (F C G D A E B) and lowered by flats (B E A D G C F), in order.
constexpr std::array<int, 7> kSharpOrder = {3, 0, 4, 1, 5, 2, 6};
constexpr std::array<int, 7> kFlatOrder = {6, 2, 5, 1, 4, 0, 3};
// Tonic pitch class of a signature with 0-7 flats or sharps.
constexpr std::array<int, 8> kFlatTonics = {0, 5, 10, 3, 8, 1, 6, 11};
// Seven sharps give 13 rather than 1; ChromaticCorrection reduces the difference modulo 12, so
// this still means pitch class 1.
constexpr std::array<int, 8> kSharpTonics = {0, 7, 2, 9, 4, 11, 6, 13};
// Chromatic correction by degree above the tonic: plain major, and every other mode word.
constexpr std::array<int, 12> kMajorCorrection = {0, 1, 0, -1, 0, 0, 1, 0, 1, 0, -1, 0};
constexpr std::array<int, 12> kModalCorrection = {0, 1, 0, 1, 0, 0, 1, 0, 1, 0, -1, 0};
// The step of a corrected semitone is the first index whose threshold is not below it.
constexpr std::array<int, 8> kSharpThresholds = {1, 3, 4, 6, 8, 10, 12, 13};
// Example, a major key with no flats: pitch 63 is degree 3, correction -1, so r = 4. The sharp
// thresholds stop at index 2 (E), and GetAccidentalChar compares it with E (64), giving 'b'.
constexpr std::array<int, 8> kFlatThresholds = {0, 2, 4, 5, 7, 9, 11, 13};
constexpr std::array<const char*, 7> kModeNames = {"Ionian",     "Dorian",  "Phrygian", "Lydian",
                                                   "Mixolydian", "Aeolian", "Locrian"};
constexpr std::string_view kTonicLetters = "CDEFGAB";


uint16_t AccidentalBits(char accidental) {
  switch (accidental) {
    case 'b': return 1;
    case 'z': return 2;
    case '#': return 4;
    case 'x': return 8;
    default: return 0;
  }
}

}  // namespace

bool CKey::operator==(const CKey& o) const {
  return keyAlterations == o.keyAlterations && transposePitch == o.transposePitch && transpose == o.transpose &&
         mode == o.mode && keyName == o.keyName && bemol == o.bemol && alterations == o.alterations;
}

// A stored count above seven counts as an empty signature.
int CKey::AlterationCount() const { return alterations <= 7 ? static_cast<int>(alterations) : 0; }

int CKey::TonicPitchClass() const {
  const size_t n = static_cast<size_t>(AlterationCount());
  return bemol != 0 ? kFlatTonics[n] : kSharpTonics[n];
}

int CKey::ChromaticCorrection(int pitch) const {
  const size_t degree = static_cast<size_t>(FloorMod(pitch - TonicPitchClass(), 12));
  return mode == 0 ? kMajorCorrection[degree] : kModalCorrection[degree];
}

void CKey::SetSignature(int32_t fifths, bool minor) {
  // A count of zero lands on the flat side (bemol 1).
  const int sf = std::clamp(fifths, -7, 7);
  alterations = static_cast<uint32_t>(std::abs(sf));
  bemol = sf <= 0 ? 1 : 0;
  // The tonic is a fifth (four steps) further per sharp.
  keyName = (((minor ? 4 * sf + 5 : 4 * sf) % 7) + 7) % 7;
  const bool sharpTonic = minor ? sf >= 3 : sf >= 6;
  const bool flatTonic = minor ? sf <= -5 : sf <= -2;
  // 2 marks a sharp tonic and 1 a flat one, e.g. six sharps in major gives F#.
  keyAlterations = sharpTonic ? 2 : (flatTonic ? 1 : 0);
  // Minor stores mode index 5 (Aeolian, in kModeNames) with the minor bit.
  mode = minor ? ((5 << 8) | kMinorBit) : 0;
}

int CKey::GetStepAlteration(int step) const {
  step = FloorMod(step, 7);
  const int n = AlterationCount();
  const auto& order = bemol != 0 ? kFlatOrder : kSharpOrder;
  for (int i = 0; i < n; ++i) {
    // Only the first n entries of the order apply. Example: two sharps raise F and C, so step 0
    // returns +1.
    if (order[static_cast<size_t>(i)] == step) return bemol != 0 ? -1 : 1;
  }
  return 0;
}

int CKey::StepToPitch(int stepNumber) const {
  const int step = FloorMod(stepNumber, 7);
  // Example: step 10 is octave 1, F, so 12 + 5 = 17, plus 1 when F is sharp in the key.
  return 12 * FloorDiv(stepNumber, 7) + kNaturalSemitones[static_cast<size_t>(step)] + GetStepAlteration(step);
}

char CKey::GetAccidentalChar(int stepNumber, int pitch) const {
  const int inKey = StepToPitch(stepNumber);
  if (inKey == pitch) return 0;
  // The sum equals pitch minus the step's natural pitch. So 'n' marks a pitch that is natural
  // where the key alters that step.
  switch (GetStepAlteration(stepNumber) + pitch - inKey) {
    case -2: return 'z';
    case -1: return 'b';
    case 0: return 'n';
    case 1: return '#';
    case 2: return 'x';
    default: return 0;
  }
}

int CKey::SpellPitch(int pitch, uint16_t& packedName, char& accidental, bool respell) const {
  const int octave = FloorDiv(pitch, 12);
  const int r = pitch - 12 * octave - ChromaticCorrection(pitch);
  auto thresholds = bemol != 0 ? kFlatThresholds : kSharpThresholds;
  // With six or seven flats, a corrected 4 maps to step F (spelled F flat) instead of E.
  if (bemol != 0 && AlterationCount() > 5) thresholds[2] = 3;
  size_t k = 0;
  while (k + 1 < thresholds.size() && thresholds[k] < r) ++k;
  int stepNumber = octave * 7 + static_cast<int>(k);
  char ch = GetAccidentalChar(stepNumber, pitch);

  // Respelling swaps to the enharmonic on the neighbouring step. C# becomes Db, E# becomes F
  // natural, Db becomes C#, Fb becomes E natural, and C natural becomes B#. A note that matches
  // the key gets the key's accidental written out.
  if (respell) {
    const int step = FloorMod(stepNumber, 7);
    const bool fromCorF = step == kStepC || step == kStepF;
    switch (ch) {
      case 0: {
        const int keyAlteration = GetStepAlteration(step);
        ch = keyAlteration > 0 ? '#' : (keyAlteration < 0 ? 'b' : 'n');
        break;
      }
      case '#':
      case 'x': {
        ++stepNumber;
        const int above = FloorMod(stepNumber, 7);
        const bool toCorF = above == kStepC || above == kStepF;
        // Between E-F and B-C there is only a semitone, so a sharp there becomes a natural above
        // and a double sharp becomes a sharp.
        ch = ch == '#' ? (toCorF ? 'n' : 'b') : (toCorF ? '#' : 'n');
        break;
      }
      case 'b':
        --stepNumber;
        ch = fromCorF ? 'n' : '#';
        break;
      case 'z':
        --stepNumber;
        ch = fromCorF ? 'b' : 'n';
        break;
      case 'n':
        if (step == kStepC) {
          --stepNumber;
          ch = '#';
        }
        break;
      default: break;
    }
  }

  packedName = PackedName(stepNumber, ch);
  accidental = ch;
  return stepNumber;
}

uint16_t CKey::PackedName(int stepNumber, char accidental) {
  // Example: C (step 0) gives 2 and A (step 5) gives 0.
  const int letter = (FloorMod(stepNumber, 7) + 9) % 7;  // counted from A
  // The octave is the step's: B sharp and C flat lie across the octave line from their pitch.
  return static_cast<uint16_t>(letter | ((FloorDiv(stepNumber, 7) & 0x0F) << 4) | (AccidentalBits(accidental) << 8));
}

int CKey::DiatonicSteps(int semitones) {
  static constexpr std::array<int, 12> kSteps = {0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6};
  // Example: 7 semitones gives 4 steps, and -1 gives 6 - 7 = -1.
  return kSteps[static_cast<size_t>(FloorMod(semitones, 12))] + 7 * FloorDiv(semitones, 12);
}

int CKey::NaturalPitch(int stepNumber) {
  return 12 * FloorDiv(stepNumber, 7) + kNaturalSemitones[static_cast<size_t>(FloorMod(stepNumber, 7))];
}

int CKey::NeedsRespelling(int pitch, int /*step*/, char requested) const {
  const int correction = ChromaticCorrection(pitch);
  // Returns 1 when a requested sharp falls where the key's correction lowers the pitch, or a
  // requested '&' where it raises it. The step argument plays no part.
  return (correction == -1 && requested == '#') || (correction == 1 && requested == '&') ? 1 : 0;
}

std::string CKey::GetModeName() const {
  const size_t index = static_cast<size_t>((mode >> 8) & 0x0F);
  // Indexes 7-15 of the four bits have no name and give an empty string.
  return index < kModeNames.size() ? kModeNames[index] : std::string();
}

std::string CKey::GetKeyLabel() const {
  std::string label;
  label += kTonicLetters[static_cast<size_t>(FloorMod(keyName, 7))];
  if (keyAlterations == 1) label += 'b';
  if (keyAlterations == 2) label += '#';
  label += (mode & kMinorBit) ? 'm' : 'M';
  // Always shows the count and side. Example: D major with two sharps reads "DM[2#]".
  label.append("[").append(FormatInt(static_cast<int32_t>(alterations))).append(bemol > 0 ? "b]" : "#]");
  return label;
}

std::string CKey::GetKeyDescription() const { return GetKeyLabel() + " " + GetModeName(); }

std::string CKey::GetKeySignatureText() const {
  std::string text;
  text += kTonicLetters[static_cast<size_t>(FloorMod(keyName, 7))];
  if (keyAlterations == 1) text += 'b';
  if (keyAlterations == 2) text += '#';
  if (mode & kMinorBit) text += 'm';
  // Leaves out 'M' for major and the count when there is none: "D [2#]", or plain "Am" for A
  // minor.
  if (const int n = AlterationCount(); n != 0) text.append(" [").append(FormatInt(n)).append(bemol != 0 ? "b]" : "#]");
  return text;
}

void CKey::Store(ArchiveWriter& ar) const {
  ar.WriteU32(alterations);
  ar.WriteI32(bemol);
  ar.WriteI32(keyName);
  ar.WriteI32(mode);
  ar.WriteI32(transpose);
  ar.WriteI32(transposePitch);
  // Load reads this field under the same version test, so the record stays aligned for both.
  if (ar.VersionAbove("6.2")) ar.WriteI32(keyAlterations);  // the gate acts on storing too
}

void CKey::Load(ArchiveReader& ar) {
  // Fields are read into a copy and assigned all together after the last read. If a read throws,
  // the key keeps its earlier values.
  CKey read = *this;
  read.alterations = ar.ReadU32();
  read.bemol = ar.ReadI32();
  read.keyName = ar.ReadI32();
  read.mode = ar.ReadI32();
  read.transpose = HeldInRange("transpose", ar.ReadI32(), -kMaxTransposition, kMaxTransposition);
  read.transposePitch = HeldInRange("transpose-pitch", ar.ReadI32(), -kMaxTransposition, kMaxTransposition);
  // The mode word holds the mode's index (bits 8-11) and the minor bit: other bits are none of
  // its own.
  if ((read.mode & ~kModeBits) != 0) {
    const int32_t kept = read.mode & kModeBits;
    NoteOutOfRange("mode", read.mode, "kept " + std::to_string(kept));
    read.mode = kept;
  }
  if (ar.VersionAbove("6.2")) read.keyAlterations = ar.ReadI32();
  *this = read;
  HoldInRange();
}

void CKey::HoldInRange() {
  // Counts past seven mean no signature (older files store 255); beyond a byte they are no
  // count at all.
  alterations = HeldInRange("alterations", alterations, 0u, 255u);
}

tinyxml2::XMLElement* CKey::WriteXml(tinyxml2::XMLDocument& doc) const {
  tinyxml2::XMLElement* element = AddTextElement(doc, "key", GetKeyDescription());
  SetUnsignedAttribute(element, "alterations", alterations);
  SetIntAttribute(element, "melodic-minor", mode & kMinorBit);
  SetIntAttribute(element, "mode", (mode >> 8) & 0x0F);
  SetIntAttribute(element, "transpose", transpose);
  SetIntAttribute(element, "transpose-pitch", transposePitch);
  SetIntAttribute(element, "key-alterations", keyAlterations);
  SetIntAttribute(element, "bemol", bemol);
  SetIntAttribute(element, "key-name", keyName);
  return element;
}

const tinyxml2::XMLElement* CKey::ReadXml(const tinyxml2::XMLElement* element) {
  element = ExpectChildElement(element, "key");
  alterations = ReadUnsignedAttribute(element, "alterations");
  // Each part of the mode word within its bits: the minor bit, the mode's index.
  const int64_t minor = ReadRangedAttribute(element, "melodic-minor", 0, kMinorBit);
  const int64_t modeIndex = ReadRangedAttribute(element, "mode", 0, kModeBits >> 8);
  // Rebuilds the mode word in the layout Load accepts: index times 256, plus the minor value
  // written by WriteXml.
  mode = static_cast<int32_t>(modeIndex * 256 + minor);
  transpose = static_cast<int32_t>(ReadRangedAttribute(element, "transpose", -kMaxTransposition, kMaxTransposition));
  transposePitch =
      static_cast<int32_t>(ReadRangedAttribute(element, "transpose-pitch", -kMaxTransposition, kMaxTransposition));
  keyAlterations = ReadIntAttribute(element, "key-alterations");
  bemol = ReadIntAttribute(element, "bemol");
  keyName = ReadIntAttribute(element, "key-name");
  HoldInRange();
  return element->NextSiblingElement();
}

}  // namespace vornel
