#pragma once
// A marking attached to one event of a voice that is not a note: lyrics, time signature,
// caption, tempo, legato, ending, fermata, hyperlink, marker ... Its kind says what value, cx,
// cy and the text mean.

#include <tinyxml2.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/BuildBudget.h"
#include "model/events/EventLocation.h"
#include "model/LayoutKey.h"
#include "platform/archive/Persistent.h"

namespace vornel {

class XmlSink;

class CMetaEvent : public Persistent {
 public:
  static constexpr std::string_view kClassName = "CMetaEvent";
  // What one costs a reading under way (see BuildBudget).
  [[no_unique_address]] BuildCharge<144> buildCharge;
  static constexpr std::string_view kChordNamePrompt = "Enter a new chord name:";

  // Kinds that the model itself acts on.
  static constexpr uint8_t kLyrics = 0;
  static constexpr uint8_t kTimeSignature = 1;
  static constexpr uint8_t kAlfabeto = 2;
  static constexpr uint8_t kChordChart = 3;
  static constexpr uint8_t kMidiController = 4;
  static constexpr uint8_t kCaption = 5;
  static constexpr uint8_t kLegato = 6;
  static constexpr uint8_t kGraphicOrnament = 7;
  static constexpr uint8_t kContinuo = 8;
  static constexpr uint8_t kClef = 9;
  static constexpr uint8_t kPedal = 10;
  static constexpr uint8_t kEnding = 12;
  static constexpr uint8_t kTempo = 14;
  static constexpr uint8_t kCrescendo = 15;
  static constexpr uint8_t kChordName = 16;
  static constexpr uint8_t kReprise = 17;
  static constexpr uint8_t kFermata = 18;
  static constexpr uint8_t kDynamicChart = 19;
  static constexpr uint8_t kRasgueado = 21;
  static constexpr uint8_t kFootnote = 23;
  static constexpr uint8_t kFloatingOrnament = 25;
  static constexpr uint8_t kBarre = 26;
  static constexpr uint8_t kHyperlink = 32;
  static constexpr uint8_t kStaveBracket = 33;
  static constexpr uint8_t kDynamics = 34;
  static constexpr uint8_t kBarPause = 36;
  static constexpr uint8_t kGraceNote = 38;
  static constexpr uint8_t kDaCapo = 39;
  static constexpr uint8_t kSegno = 40;
  static constexpr uint8_t kMarker = 48;
  static constexpr uint8_t kEndMarker = 49;
  static constexpr uint8_t kCoda = 50;
  // Set by an editor to ask for the event's removal; the chord's list deletes it.
  static constexpr uint8_t kDeleteMe = 255;

  // A time signature's value: bit 0 shows it, bit 2 writes its numerator alone (a proportional
  // sign, "3"), bit 3 draws 4/4 and 2/2 as their signs (C and the struck C); both bits draw the
  // common-time sign followed by the numerator, a proportion ("C3").
  static constexpr uint32_t kTimeShown = 1;
  static constexpr uint32_t kTimeNumeratorOnly = 4;
  static constexpr uint32_t kTimeSymbol = 8;
  static constexpr uint32_t kTimeCommonFigure = kTimeSymbol | kTimeNumeratorOnly;
  // On a tablature: bit 1 lets the sign take the user's vertical offset, bit 7 sets it after
  // its anchor (a bar line) instead of about it. Bits 16-31 hold its size there less 50, in
  // percent of the lines' height (0: the instrument's size); the drawing reads their low byte.
  static constexpr uint32_t kTimeVerticalShift = 2;
  static constexpr uint32_t kTimeAfterAnchor = 0x80;
  static constexpr uint32_t kTimeSizeShift = 16;
  uint32_t TimeSizeBits() const { return (value >> kTimeSizeShift) & 0xFFFF; }
  // The figures a stored time signature (and a section's meter) may hold: the beats (cx) and the
  // beat's value (cy). A number beyond them is held at their nearer end.
  static constexpr int32_t kMostBeats = 999;
  static constexpr int32_t kMostBeatType = 64;

  EventLocation location;
  // What a view's layout knows the event by (where the drawing put it is the view's).
  LayoutKey layoutKey;
  // A link the program keeps while running and never stores: the chord of a dynamic chart,
  // the note of a floating ornament, the chord of a marker.
  const Persistent* referent = nullptr;
  uint8_t kind = 0;
  std::string text;
  uint32_t value = 0;
  int32_t cx = 0;
  int32_t cy = 0;

  // A mark that reaches over chords (an ending, a slur or line, a hairpin) holds how many in
  // the value's low byte; SetReach sets them, at most 255, and keeps the rest of the value.
  static constexpr uint32_t kReachMask = 0xFF;
  void SetReach(uint64_t chords) {
    value = (value & ~kReachMask) | static_cast<uint32_t>(chords < kReachMask ? chords : kReachMask);
  }
  uint32_t Reach() const { return value & kReachMask; }
  // A line or curve drawn on both views (a legato, a rasgueado) keeps one byte of its lines for
  // each: bits 8-15 for the staff, 16-23 for the tablature.
  static constexpr uint32_t ViewLinesByteOf(uint32_t word, bool notation) { return (word >> (notation ? 8 : 16)) & 0xFF; }
  uint32_t ViewLinesByte(bool notation) const { return ViewLinesByteOf(value, notation); }
  // A mark of one line (a lyric, a barré, a continuo figure, a rasgueado) is moved by its byte
  // as a signed count: bit 7 the sign, bits 0-6 how many.
  static constexpr int SignedLines(uint32_t byte) {
    const int count = static_cast<int>(byte & 0x7F);
    return (byte & 0x80) != 0 ? -count : count;
  }
  int ViewLines(bool notation) const { return SignedLines(ViewLinesByte(notation)); }
  // A legato's byte holds where its curve begins (bits 0-3) and ends (bits 4-7), as lines
  // around 7, its base line. Bits 24-27 hold its curve's style on the tablature, 28-31 on the
  // staff (0 a plain curve; the legato dialog's wavy one is 1).
  int LegatoBeginLine(bool notation) const { return static_cast<int>(ViewLinesByte(notation) & 0x0F) - 7; }
  int LegatoEndLine(bool notation) const { return static_cast<int>(ViewLinesByte(notation) >> 4) - 7; }
  static constexpr uint32_t kCurveStyleBits = 0xFF000000;
  static constexpr uint32_t CurveStyleWord(bool notation, uint32_t style) { return (style & 0x0F) << (notation ? 28 : 24); }
  uint32_t CurveStyle(bool notation) const { return (value >> (notation ? 28 : 24)) & 0x0F; }
  // The two bytes of lines as a value word holds them (no reach, nothing above bit 23).
  static constexpr uint32_t ViewLinesWord(uint8_t notation, uint8_t tablature) {
    return static_cast<uint32_t>(notation) << 8 | static_cast<uint32_t>(tablature) << 16;
  }
  // A tempo's beats a minute: the value's low twelve bits.
  static constexpr uint32_t kTempoBits = 0xFFF;
  uint32_t Tempo() const { return value & kTempoBits; }
  // A MIDI controller's code (value bits 16-23) and signed value (its low 16 bits), and the
  // value word that holds them.
  int ControllerCode() const { return static_cast<int>((value >> 16) & 0xFF); }
  int ControllerValue() const { return static_cast<int16_t>(value & 0xFFFF); }
  static uint32_t ControllerWord(int code, int controllerValue) {
    return (static_cast<uint32_t>(code & 0xFF) << 16) | static_cast<uint16_t>(static_cast<int16_t>(controllerValue));
  }

  CMetaEvent() = default;
  CMetaEvent(uint8_t kind, std::string_view text, uint32_t value, int32_t cx, int32_t cy);
  // A copy takes the kind, text, value, cx, cy and the user's offsets; the drawn rectangles
  // start empty and the running link is not copied.
  CMetaEvent(const CMetaEvent& other);
  CMetaEvent& operator=(const CMetaEvent& other);

  // Kinds whose empty text makes the event worthless: lyrics, captions, continuo figures,
  // chord names and footnotes.
  static bool IsTextKind(uint8_t kind);

  // Every stored field, rectangles included.
  bool operator==(const CMetaEvent& other) const;

  // The text as the stored form holds it: each carriage return as two line feeds.
  std::string StoredText() const;

  // "Lyrics", "Time signature" ...; empty for codes without a name.
  static std::string_view KindName(uint8_t kind);

  std::string_view ClassName() const override { return kClassName; }
  void Store(ArchiveWriter& ar) const override;
  void Load(ArchiveReader& ar) override;
  // Brings an event of a file older than 8.6 to the current meanings of legato, ending and
  // caption values.
  void ConvertFromOldVersion();

  // The "meta-event" element.
  tinyxml2::XMLElement* WriteXml(tinyxml2::XMLDocument& doc) const;
  void WriteXml(XmlSink& out) const;
  // Reads a "meta-event" element and returns the element after it.
  const tinyxml2::XMLElement* ReadXml(const tinyxml2::XMLElement* element);

  // Opens the editor of the event's kind for `view` (0 staff notation, else tablature).
  // Returns true when the event was edited or needs no editor, false when cancelled or when
  // the kind has no editor.
  bool Edit(int view);
  // Puts the user's offsets back: fermatas, reprises and signs to their default places
  // (their drawn rectangles kept), every other kind to no offset and no drawn rectangle.
  // With a model of the same kind its four offsets are copied instead; a model of another
  // kind changes nothing.
  void ResetLocation(const CMetaEvent* model = nullptr);
};

}  // namespace vornel
