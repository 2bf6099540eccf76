#pragma once
// What a clef change (a meta-event of kind Clef) holds: a clef and its line, a key signature,
// or both. Its value holds the clef (low four bits) with bit 16 set when the change puts one;
// its cx the clef's line as a step offset; its cy the key, when bit 8 is set: the count of
// accidentals in bits 0-2 (0 cancels the key in force with naturals) and bit 4 for sharps.
// Older changes that set a clef without bit 16 (a value other than 0, or 256, which a key
// change read from a song file holds) still put their clef.

#include <cstdint>
#include <cstdlib>
#include <optional>

#include "model/events/CMetaEvent.h"

namespace vornel::clef_change {

inline constexpr uint32_t kPutsClef = 0x10000u;
// The clef the staff reads its notes in after the change: the value's low four bits.
inline constexpr uint32_t kClefBits = 0x0Fu;
// The clef code the change draws and records for the systems after it: the value's whole low
// byte, so that a code beyond the clefs (bits 4-7 set) draws no clef and is recorded as it is.
inline constexpr uint32_t kDrawnClefBits = 0xFFu;
inline constexpr int32_t kHoldsKey = 0x100;
inline constexpr int32_t kSharps = 0x10;

struct KeyChange {
  uint32_t count = 0;  // 0-7
  bool flats = false;
  // The key as fifths: sharps up, flats down.
  int Fifths() const { return flats ? -static_cast<int>(count) : static_cast<int>(count); }
  bool operator==(const KeyChange&) const = default;
};

inline bool PutsClef(const CMetaEvent& e) {
  return (e.value & kPutsClef) != 0 || (e.value != 0 && e.value != 0x100);
}

inline int32_t ClefOf(const CMetaEvent& e) { return static_cast<int32_t>(e.value & kClefBits); }
inline int32_t DrawnClefOf(const CMetaEvent& e) { return static_cast<int32_t>(e.value & kDrawnClefBits); }

inline std::optional<KeyChange> KeyOf(const CMetaEvent& e) {
  if (e.cy == 0) return std::nullopt;
  return KeyChange{static_cast<uint32_t>(e.cy) & 7u, (e.cy & kSharps) == 0};
}

// The cy of a change to the key of `fifths` (-7 to 7; C major cancels the key in force).
inline int32_t KeyWord(int fifths) {
  return kHoldsKey | (fifths > 0 ? kSharps : 0) | (std::abs(fifths) & 7);
}

}  // namespace vornel::clef_change
