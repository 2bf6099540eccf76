#pragma once
// One timed event of a voice: a chord (a rest when it has no notes), a bar line or a special
// event (a change of time signature or clef, which takes no time). The low two bits of the
// status tell which.

#include <tinyxml2.h>

#include <array>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/BuildBudget.h"
#include "model/events/CMetaEventArray.h"
#include "model/voice/FretDiagram.h"
#include "model/voice/nNoteArray.h"
#include "platform/archive/Persistent.h"
#include "platform/text/CompactString.h"

namespace vornel {

class XmlSink;

class CTabInstrument;

// Shared ownership lets the one stave-break bar line of a section stand in many voices.
class nChord : public Persistent {
 public:
  static constexpr std::string_view kClassName = "nChord";
  // What one costs a reading under way (see BuildBudget): the event, its shared handle and its place in a voice.
  [[no_unique_address]] BuildCharge<128> buildCharge;

  // Kinds (status bits 0-1).
  static constexpr uint16_t kChord = 0;
  static constexpr uint16_t kBarLine = 1;
  static constexpr uint16_t kSpecialEvent = 2;
  // The status a blank (null) entry of a voice is written with, truncated to 16 bits.
  static constexpr uint16_t kBlankStatus = 0xFFFF;
  // Chord marks (status bits 8-11).
  static constexpr uint16_t kGreyedMark = 1;
  // On a tablature: the flag drawn even where it repeats the last one, or never drawn (the
  // chord keeps its value; a fermata's chord has this mark).
  static constexpr uint16_t kFlagShownMark = 2;
  static constexpr uint16_t kFlagHiddenMark = 3;
  static constexpr uint16_t kRhythmMark = 4;  // rhythm only: a flag or alfabeto letter, no notes
  // The chord stands a third of a column left.
  static constexpr uint16_t kOffsetLeftMark = 7;
  static constexpr uint16_t kGhostMark = 13;
  static constexpr uint16_t kTimelessMark = 15;
  // Status bits of a rest (a chord without notes) that a reading or a merge of two voices
  // leaves for a staff that writes the merged voice out as two voices: a rest of the voice's
  // own that the score does not show (hidden, or a gap the voice skips), and, on any chord of
  // the merged voice, a rest that the voice merged into it shows there.
  static constexpr uint16_t kUnshownRestFlag = 0x1000;
  static constexpr uint16_t kMergedRestFlag = 0x2000;
  // Special-event subtypes (status bits 4-11).
  static constexpr uint16_t kTimeSignatureChange = 0x01;
  static constexpr uint16_t kClefChange = 0x09;
  static constexpr uint16_t kStaticSpace = 0x0B;
  static constexpr uint16_t kSectionOwned = 0x18;
  // Special events that carry a caption or a graphic ornament of their own (the subtype is the
  // kind of meta-event they carry).
  static constexpr uint16_t kCaptionEvent = 0x05;
  static constexpr uint16_t kGraphicOrnamentEvent = 0x07;
  // Status of a plain bar line, which bar cutting takes out and makes again where bars end, and
  // of a forced one (style "fixed"), which stands where it was put.
  static constexpr uint16_t kPlainBarLine = 1;
  static constexpr uint16_t kFixedBarLine = 0x11;
  // A bar line that only closes a bar, drawn nowhere (the line a voice made from another one
  // stands in for), and the section's stave break.
  static constexpr uint16_t kHiddenBarLine = 0x21;
  static constexpr uint16_t kStaveBreakBarLine = 0x41;
  // Bar lines of two lines without dots: a thin pair, and a thick line between thin ones.
  static constexpr uint16_t kDoubleBarLine = 0x31;
  static constexpr uint16_t kThickBetweenThinBarLine = 0x51;
  // Status bit 7 of a bar line marks a repeat sign; bits 4-6 then give its form (BarFormOf):
  // dots before a thick line (the end of a repeat), after it (its start), on both sides; a thin
  // line before a thick one (a section's end); dots alone; dots between two thin lines; a thick
  // line alone; dots on both sides of two thin lines.
  static constexpr uint16_t kRepeatBarBit = 0x80;
  static constexpr uint16_t kBarFormBits = 0x70;
  static constexpr uint16_t kRepeatEndForm = 0;
  static constexpr uint16_t kRepeatStartForm = 1;
  static constexpr uint16_t kRepeatBothForm = 2;
  static constexpr uint16_t kSectionEndForm = 3;
  static constexpr uint16_t kDotsOnlyForm = 4;
  static constexpr uint16_t kDotsBetweenThinForm = 5;
  static constexpr uint16_t kThickOnlyForm = 6;
  static constexpr uint16_t kDotsBesideThinForm = 7;
  // The status of a repeat bar line of form `form`.
  static constexpr uint16_t RepeatBarLine(uint16_t form) {
    return static_cast<uint16_t>(kRepeatBarBit | (form << 4) | kBarLine);
  }
  static constexpr uint16_t kRepeatEndBarLine = kRepeatBarBit | kRepeatEndForm << 4 | kBarLine;
  static constexpr uint16_t kRepeatStartBarLine = kRepeatBarBit | kRepeatStartForm << 4 | kBarLine;
  static constexpr uint16_t kRepeatBothBarLine = kRepeatBarBit | kRepeatBothForm << 4 | kBarLine;
  static constexpr uint16_t kSectionEndBarLine = kRepeatBarBit | kSectionEndForm << 4 | kBarLine;
  static constexpr uint16_t kThickBarLine = kRepeatBarBit | kThickOnlyForm << 4 | kBarLine;
  // Status bits 2-3 of a bar line: the change it carries (see BarChange); the other bits are
  // its variant (kind and style).
  static constexpr uint16_t kBarChangeBits = 0x0C;
  // Status bit 7 of a chord: its stems turn over to the other side from the chord on (the
  // staff's stem pass sets it where the notes' places ask for stems down).
  static constexpr uint16_t kStemsTurned = 0x80;
  // Status bits 4-6 of a chord: its style, how it stands in a beam group or the size it
  // starts (the staff's group and size marks read them).
  static constexpr uint16_t kChordStyleBits = 0x70;
  // Chord styles: a beam group starts at the chord; the chord stays in the group before it.
  static constexpr uint16_t kGroupBreakStyle = 2;
  static constexpr uint16_t kGroupTieStyle = 3;
  // Status bits 8-11 of a chord: its mark (ChordMark).
  static constexpr uint16_t kChordMarkBits = 0x0F00;
  // Status bits 4-11 of a chord: how its column looks (its style, the stems' turn, its mark).
  static constexpr uint16_t kChordLookBits = kChordStyleBits | kStemsTurned | kChordMarkBits;
  // A bar line's rhythm word has one of three meanings: kSkipNumber alone, a bar the numbering
  // skips; on a bar line that changes the clef (BarChange() 2), the flag word naming the stave;
  // else the kept-bar marks below with the carried ticks.
  // Bar-line rhythm word of a bar that the numbering skips.
  static constexpr uint16_t kSkipNumber = 128;
  // Bar-line rhythm word of a bar line an edit inside the music left where it stood: the bar
  // it closes keeps the length the edit gave it, short or long, and bar cutting cuts nothing
  // inside it. The bits under kKeptCarryMask are the ticks the next bar starts into its bar
  // (what the bar line held as the one the cutting made). With kKeptPlaced the bar line was
  // placed (a forced one, a repeat): once its bar is full again it stays as it was, where a
  // plain one goes back to the one the cutting makes. The mark never changes the bar line's
  // kind (files written before gave a plain one they kept the fixed kind, without kKeptPlaced).
  // With kKeptSpans the bar began in the system before (a voice's first bar line).
  static constexpr uint16_t kKeptSpans = 0x8000;
  static constexpr uint16_t kKeepsBar = 0x4000;
  static constexpr uint16_t kKeptPlaced = 0x2000;
  static constexpr uint16_t kKeptCarryMask = 0x1FFF;
  // Rhythm word bit of a tuplet chord that lasts one tick more than its value's whole ticks:
  // the bar cutting sets it where the exact time, rounded to ticks, passes one more tick, so
  // that every onset stands within half a tick of its exact time and a group never drifts.
  static constexpr uint16_t kTakesRemainder = 0x1000;
  // Rhythm word bit 3: the value is dotted. Bits 4-7 select the tuplet (TupletNumber); bit 7
  // alone selects the widest ones, 15 and 17.
  static constexpr uint16_t kDotted = 0x08;
  // Rhythm word bits 0-2: the value's code (0 breve ... 7 sixty-fourth), without dot or tuplet.
  static constexpr uint16_t kValueCodeBits = 0x07;
  static constexpr int ValueCodeOf(uint16_t rhythmWord) { return rhythmWord & kValueCodeBits; }
  static constexpr uint16_t kWidestTuplets = 0x80;
  // Rhythm word bits 0-7: the value, its dot and its tuplet, what SetValueWord takes.
  static constexpr uint16_t kValueBits = 0x00FF;
  // Rhythm word bits 8-11: what a chord keeps when it takes another value (SetValueWord).
  static constexpr uint16_t kRhythmKeptBits = 0x0F00;
  // A common multiple of every tuplet number: the fractions of a tick the bar cutting counts in.
  static constexpr uint32_t kTickParts = 2u * 9u * 5u * 7u * 11u * 13u * 17u;
  // A chord's effect word (dy): the effect's kind (bits 8-11), its form (bits 0-1: a strum's or
  // a mark's direction), a count (bits 2-3: tremolo strokes, or values a broken chord's notes
  // are shorter), a width (bits 4-6), the effect on the chord's right (bit 12) and hidden (bit 13).
  static constexpr uint16_t kStrumEffect = 0;
  static constexpr uint16_t kSlideEffect = 1;
  static constexpr uint16_t kTremoloEffect = 2;
  static constexpr uint16_t kBendEffect = 3;
  static constexpr uint16_t kBrokenChordEffect = 4;
  static constexpr uint16_t kAccentEffect = 5;
  static constexpr uint16_t kBreathEffect = 6;
  static constexpr uint16_t kEffectOnRight = 0x1000;
  static constexpr uint16_t kEffectHidden = 0x2000;
  static constexpr uint16_t EffectWord(uint16_t kind, uint16_t form, uint16_t count, uint16_t width, bool right) {
    return static_cast<uint16_t>((right ? kEffectOnRight : 0) | (kind & 0x0F) << 8 | (width & 7) << 4 | (count & 3) << 2 |
                                 (form & 3));
  }
  static constexpr uint16_t EffectKindOf(uint16_t effectWord) { return (effectWord >> 8) & 0x0F; }
  uint16_t EffectKind() const { return EffectKindOf(dy); }
  uint16_t EffectForm() const { return dy & 3; }
  uint16_t EffectCount() const { return (dy >> 2) & 3; }
  uint16_t EffectWidth() const { return (dy >> 4) & 7; }
  // The most passes a closing repeat plays (RepeatPasses).
  static constexpr uint16_t kMostRepeatPasses = 32;
  // Ticks of a whole note.
  static constexpr uint32_t kWholeTicks = 768;
  static constexpr uint32_t kBreveTicks = 1536;

  // Widest fields first, so that a voice's many events pack without padding.
  uint32_t position = 0;  // bar cutting: for a bar line, the ticks counted in the bar it closes
  uint32_t delta = 0;     // start in ticks, set by the tick update
  uint32_t number = 0;    // bar line: its bar number; chord: the bar it starts in
  uint32_t time = 0;      // start in ticks as bar cutting computed it
  uint16_t status = 0;
  uint16_t rhythm = 0;
  uint16_t dy = 0;        // a chord's effects; a closing repeat's passes (RepeatPasses)
  uint8_t beamIndex = 0;  // bar cutting: index within the beam group
  uint8_t al = 0;
  CompactString name;     // chord name
  CMetaEventArray metaEvents;
  nNoteArray notes;

  nChord() = default;
  explicit nChord(uint16_t status_, uint16_t rhythm_ = 0) : status(status_), rhythm(rhythm_) {}
  // A deep copy; the beam index starts at 0.
  nChord(const nChord& other);
  nChord& operator=(const nChord& other);

  // The stored fields (status, rhythm, dy, al, name, notes and meta-events).
  bool operator==(const nChord& other) const;

  // How many times the passage a closing repeat bar line ends plays, as its source wrote it:
  // 0 where it does not say (twice, or as many times as its endings number), else 1 to
  // kMostRepeatPasses.
  uint16_t RepeatPasses() const { return IsBarLine() ? std::min(dy, kMostRepeatPasses) : 0; }
  void SetRepeatPasses(uint16_t passes) { dy = std::min(passes, kMostRepeatPasses); }
  uint16_t Kind() const { return status & 3; }
  bool IsChord() const { return Kind() == kChord; }
  bool IsBarLine() const { return Kind() == kBarLine; }
  bool IsSpecialEvent() const { return Kind() == kSpecialEvent; }
  uint16_t ChordMark() const { return (status & kChordMarkBits) >> 8; }
  void SetChordMark(uint16_t mark) {
    status = static_cast<uint16_t>((status & ~kChordMarkBits) | ((mark << 8) & kChordMarkBits));
  }
  uint16_t SpecialSubtype() const { return (status >> 4) & 0xFF; }
  // A chord's style (status bits 4-6): kGroupBreakStyle, kGroupTieStyle, or a size mark.
  uint16_t ChordStyle() const { return (status & kChordStyleBits) >> 4; }
  // Status bits 2-3 of a bar line: 1 a change of time signature, 2 a change of clef.
  uint16_t BarChange() const { return (status >> 2) & 3; }
  // A change of time signature: a special event of that kind, or a bar line that carries one.
  bool IsMeterChange() const {
    return (IsSpecialEvent() && SpecialSubtype() == kTimeSignatureChange) || (IsBarLine() && BarChange() == 1);
  }
  // A change of time signature of its own that shows nothing: it only keeps a bar as long as
  // it is, and takes no room.
  bool IsHiddenMeterChange() const;
  // A bar line standing for a rest of several bars (both class bits, style 0x240).
  bool IsMultiBarRest() const { return IsBarLine() && (status & 12) == 12 && (status & 0xFF0) == 0x240; }
  // The section's stave-break bar line.
  bool IsStaveBreak() const { return IsBarLine() && BarVariant() == kStaveBreakBarLine; }
  // The status of a bar line without its change bits: kPlainBarLine, kFixedBarLine,
  // kHiddenBarLine, kStaveBreakBarLine or a repeat's style.
  static uint16_t BarVariantOf(uint16_t statusWord) { return statusWord & static_cast<uint16_t>(~kBarChangeBits); }
  uint16_t BarVariant() const { return BarVariantOf(status); }
  // A repeat bar line (kRepeatBarBit), and the form bits 4-6 of a bar line's status.
  bool IsRepeatBarLine() const { return IsBarLine() && (status & kRepeatBarBit) != 0; }
  static constexpr uint16_t BarFormOf(uint16_t statusWord) { return (statusWord & kBarFormBits) >> 4; }
  // A bar line the numbering skips (its rhythm word kSkipNumber), and setting or clearing that.
  bool SkipsNumber() const { return IsBarLine() && rhythm == kSkipNumber; }
  void SetSkipsNumber(bool skips) { rhythm = skips ? kSkipNumber : 0; }
  // Adds the mark to the word as it stands (an imported bar line's word is 0).
  void MarkUnnumbered() { rhythm |= kSkipNumber; }
  // A bar line that keeps its bar at the length an edit left it (kKeepsBar).
  bool KeepsBar() const { return IsBarLine() && rhythm != kSkipNumber && (rhythm & kKeepsBar) != 0; }
  // Of a kept bar line: the ticks the next bar starts into its bar; whether its bar began in
  // the system before; whether it was placed (forced, a repeat) rather than made by the cutting.
  uint32_t KeptCarry() const { return KeepsBar() ? rhythm & kKeptCarryMask : 0; }
  bool KeptSpans() const { return KeepsBar() && (rhythm & kKeptSpans) != 0; }
  bool KeptPlaced() const { return KeepsBar() && (rhythm & kKeptPlaced) != 0; }
  // Makes this bar line keep the bar it closes (`spans`: a bar the system before began); the
  // ticks the next bar starts into its bar stay what they were. Nothing for a stave break, a
  // bar line the numbering skips or one that changes the clef or the meter.
  void MarkKeepsBar(bool spans = false);
  // A bar line kept by MarkKeepsBar whose bar is full again: what it was before. False when it goes
  // altogether (the cutting makes it again where the bar ends).
  bool ReleaseKeptBar();
  // A kept bar line the player has just given a kind of their own: it stays when released.
  void PlaceKeptBar();
  // A bar line the player forced (style "fixed", drawn red on screen): not a plain one an edit
  // kept, which files written before gave the fixed kind.
  bool IsForcedBarLine() const;
  // The names the stored form gives a bar line's kind, null where it has none: its repeat
  // type ("left", "right", "both", "section-end", "dotted", "bramet", "thick", "double",
  // "nodot") and its style ("fixed", "hidden").
  const char* RepeatTypeName() const;
  const char* BarStyleName() const;
  // Events that one section shares between its voices: the stave break and the special
  // events of subtype 0x18. A voice drops them without deleting them.
  bool IsShared() const { return IsStaveBreak() || (IsSpecialEvent() && SpecialSubtype() == kSectionOwned); }

  // Rhythm arithmetic. Tuplet selectors beyond the table read as the plain value.
  static uint32_t TupletNumber(uint16_t rhythmWord);
  // The whole ticks of the value (the extra tick of kTakesRemainder left out) and what it
  // lasts beyond them, in kTickParts of a tick.
  struct ExactTicks {
    uint32_t ticks = 0;
    uint32_t parts = 0;
  };
  static ExactTicks ExactDuration(uint16_t rhythmWord);
  static uint32_t DurationTicks(uint16_t rhythmWord);
  uint32_t GetTupletNumber() const { return TupletNumber(rhythm); }
  // How many values shorter a tuplet's values are written than the value the word holds: the
  // word's 5, 9, 11 and 13 stand in the time of 2 or 4 of its value, 17 in the time of 2, while
  // the page writes 5 in the time of 4, 9 to 13 in the time of 8 and 17 in the time of 16 of a
  // shorter value (a quintuplet of quarters is held as halves). 0 for the other tuplets.
  static int TupletValueShift(uint16_t rhythmWord);
  // The value code (0 breve ... 7 sixty-fourth) a word is written with: its own, shorter by
  // the tuplet's shift, at most a sixty-fourth. What a chord lasts is the word's own value.
  static int ShownValueCode(uint16_t rhythmWord);
  uint32_t GetDurationTicks() const { return DurationTicks(rhythm); }
  // Length of the value and its dot, without the tuplet.
  static uint32_t PlainTicks(uint16_t rhythmWord);
  // Takes the value, dot and tuplet of `word`, keeping kRhythmKeptBits.
  void SetValueWord(uint16_t word) { rhythm = static_cast<uint16_t>((rhythm & kRhythmKeptBits) | word); }
  // Sets the rhythm word for a length; returns the ticks the word could not take.
  uint32_t SetRhythmFromTicks(uint32_t length);

  // Marks the status for a meta-event placed on the event: a time signature or a clef on a
  // bar line, or the bar-line kinds of captions, graphic ornaments and bar pauses.
  void MarkForMetaEvent(uint8_t kind);

  // Inserts a note before the first note of lower pitch; returns its index, or -1 (and the
  // note is dropped) when the chord already holds its most notes.
  int AddNote(std::unique_ptr<nNotes> note);

  // A chord without notes is a rest.
  bool IsRest() const { return IsChord() && notes.empty(); }
  bool IsGhost() const { return IsChord() && ChordMark() == kGhostMark; }
  // A ghost chord loses the mark and its notes; any other chord gets the mark.
  void ToggleGhost();
  // A legato from course `course`: on the note of the course above it (else of the course
  // itself) as its slur word, else as the chord's legato meta-event.
  bool AddLegato(int course, uint32_t length, bool flag);
  // The lyric of a chord (kind 0); other events take none.
  void SetLyric(std::string_view text);
  // Asks for a new chord name, prefilled with the chord's; true when the user answered.
  bool PromptChordName();
  // The first ending meta-event whose cy is `value`, or null.
  CMetaEvent* FindEnding(int32_t value) const;

  // --- chords from chord symbols
  // Semitones above the bass of the tones placed on the courses above it: third, fifth and
  // octave in two octaves and a last third, changed by the chord kind (0 none, 1 "4", 2 "6",
  // 3 "7m", 4 "9", 5 "7M", 6 "9-", 7 "4+6", 8 "5+", 9 "sus", 10 "4s").
  static std::array<int, 7> ChordToneTable(bool minor, int kind);
  // Builds the chord on the instrument: the bass of pitch class `bassClass` (from A = 0) on
  // the instrument's bass course for it, the tones of the table from `startIndex` on the
  // courses above. False, with a message, when the instrument has no course for the bass.
  bool PlaceOnInstrument(int bassClass, const CTabInstrument& instrument, bool minor, int kind, int startIndex);
  // The chord as a fret diagram in the box (left, top, width, height) for a device of the
  // given dots per inch. Nothing (an empty rectangle) for a rest or fewer than three lines.
  FretDiagram LayoutFretDiagram(const CTabInstrument& instrument, int32_t left, int32_t top, int32_t width,
                                int32_t height, int32_t dpiX, int32_t dpiY) const;

  // The chord as one line of TAB text (rhythm sign or "x", the courses' frets with their
  // ornament marks, the bourdon), ending in a line feed.
  std::string GetTabLine(const CTabInstrument& instrument, bool withRhythm) const;

  std::string_view ClassName() const override { return kClassName; }
  void Store(ArchiveWriter& ar) const override;
  void Load(ArchiveReader& ar) override;

  // The "event" element; a voice adds the event's place in it, "i", after the other attributes.
  tinyxml2::XMLElement* WriteXml(tinyxml2::XMLDocument& doc) const;
  void WriteXml(XmlSink& out, std::optional<int32_t> position = std::nullopt) const;
  // The "event" element of a null entry of a voice.
  static tinyxml2::XMLElement* WriteBlankXml(tinyxml2::XMLDocument& doc);
  static void WriteBlankXml(XmlSink& out, std::optional<int32_t> position = std::nullopt);
  // Reads an "event" element and returns the element after it.
  const tinyxml2::XMLElement* ReadXml(const tinyxml2::XMLElement* element);

 private:
  void ConvertLegacyDynamics();
  void ConvertOldFields(const ArchiveReader& ar);
};

}  // namespace vornel
