#pragma once
// What the program's work on the sections an import adds costs after the reading: they are
// fitted to their pages (every system measured, the headings broken into lines), drawn and
// saved. The reading's budget charges that work with each object it builds (BuildBudget's
// layout weights), its time at 64 MB a second, so that a file the budget lets through is also
// imported within its time; the import-bounds benchmark measures the whole import as the tool
// runs it.

#include <cstdint>
#include <vector>

#include "platform/BuildBudget.h"

namespace vornel {

class CSystemArray;

// Each about half as much again as the import-bounds benchmark measures on a quiet machine: a
// busier one keeps the bound too, and a tune book of some hundreds of tunes (a section each),
// which imports well within it, is not refused.
inline constexpr LayoutWeights kImportLayoutWeights{
    .event = 480,       // an event of a voice, read, measured, drawn and saved: about 5 microseconds
    .note = 288,        // a note of a chord, placed and drawn as its letter: about 3 microseconds
    .mark = 480,        // a mark of a chord (words, a fermata, an ending), shaped and placed
    .line = 768,        // an instrument's line in a system
    .system = 1536,     // a system: its start, its staves and its place on a page
    .section = 12288};  // a section: its pages, headings and the save of its settings
// A byte of a heading's text (the title, the author, the comments, the end text): the pages
// break it into lines by measuring the words of each line again with every word added, about
// 10 microseconds a byte.
inline constexpr uint64_t kShapedTextByteWeight = 640;

// Charges the reading's budget for the heading texts of `sections`, which the pages will shape.
void ChargeHeadingTexts(const std::vector<CSystemArray*>& sections);

}  // namespace vornel
