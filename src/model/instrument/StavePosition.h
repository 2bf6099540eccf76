#pragma once
// Where a stave stands, packed into one word: within its instrument line, the line within its
// system, and the system on its page. Drawing hands the word to each stave (in its places in
// the view's layout); a clef change names the stave it belongs to by the same bits, and the ink
// kept for a system's measuring is found by them.
//
//   bits  0-3   the stave's index in its line        bits  4-7   the line's staves - 1
//   bits  8-13  the line's index in its system       bits 14-19  the system's lines - 1
//   bits 20-25  the system's place on its page       bits 26-31  the page's systems - 1

#include <cstdint>

namespace vornel::stave_position {

// The bits that say where in its system a stave stands (its line, the line's stave count and
// the stave's index); the rest say where the system is on its page.
inline constexpr uint32_t kInSystemBits = 0x000FFFFFu;
// The bits that say where a system stands on its page.
inline constexpr uint32_t kPageBits = 0xFFF00000u;
// The bits of the stave within its line: its index and the line's stave count.
inline constexpr uint32_t kStaveBits = 0xFFu;
// The stave's index and its line's index: what a clef change names its stave by.
inline constexpr uint32_t kStaveAndLineBits = 0x3F0Fu;

// The place of the system at `position` of the `systems` a page holds (at most 64 counted).
constexpr uint32_t OnPage(int32_t position, int32_t systems) {
  const int32_t counted = systems < 64 ? systems : 64;
  return (static_cast<uint32_t>(counted - 1) << 26) | (static_cast<uint32_t>(position) << 20);
}

// Line `line` of a system of `lines`, in the system placed at `onPage`.
constexpr uint32_t OfLine(int32_t line, int32_t lines, uint32_t onPage) {
  return ((static_cast<uint32_t>((lines - 1) * 64) | static_cast<uint32_t>(line)) << 8) | (onPage & kPageBits);
}

// Stave `stave` of a line of `staves`, in the line whose word is `lineCode`.
constexpr uint32_t OfStave(uint32_t lineCode, int32_t stave, int32_t staves) {
  return (lineCode & ~kStaveBits) | (static_cast<uint32_t>((staves - 1) * 16 + stave) & kStaveBits);
}

// The place that stands for a whole line: its word with every stave bit set.
constexpr uint32_t WholeLine(uint32_t lineCode) { return (lineCode & kInSystemBits) | kStaveBits; }

// The stave's index in its line.
constexpr uint32_t StaveIndex(uint32_t code) { return code & 0x0Fu; }
// The first stave of the first line of its system.
constexpr bool FirstOfSystem(uint32_t code) { return (code & kStaveAndLineBits) == 0; }
// The stave's system holds more than one line.
constexpr bool InSeveralLines(uint32_t code) { return ((code >> 8) & ~0x3Fu & 0xFFFu) != 0; }

}  // namespace vornel::stave_position
