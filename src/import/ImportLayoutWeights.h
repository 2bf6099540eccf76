#pragma once
// What the program's work on the sections an import adds costs after the reading: they are
// fitted to their pages (every system measured, the headings broken into lines), drawn and
// saved. The reading's budget charges that work with each object it builds (BuildBudget's
// layout weights), its time at 64 MB a second, so that a file the budget lets through is also
// imported within its time; the import-bounds benchmark measures the whole import as the tool
// runs it and sets the estimate beside it.
//
// The weights are measured per format, a tenth over what the work takes on a quiet machine
// (counted in instructions, which a busy machine does not change): what an object costs
// depends on what the format builds around it. An ABC event is weighed a quarter more again:
// twenty voices of whole-bar rests run at fewer instructions a second than the rest of the
// work, and a file of them near its bound is refused rather than imported past its time. A Guitar
// Pro song's instrument line in a system weighs five events of its own: a song of a hundred
// tracks lays out systems of a hundred lines, whose time grows faster than their instructions
// (measured against the processor time of songs of 10 to 128 tracks). A Tabrite mark weighs
// what a file of chords with texts took beyond the same chords without them. A TAB
// piece is tablature alone; an ABC tune has its staff of notation and voices of whole-bar
// rests; a Guitar Pro song's tracks rest through the bars others fill; a Tabrite file's chords
// are many notes with texts.

#include <cstdint>
#include <vector>

#include "platform/BuildBudget.h"

namespace vornel {

class CSystemArray;

struct ImportWeights {
  LayoutWeights layout;
  // A byte of a heading's text (the title, the author, the comments, the end text): the pages
  // break it into lines by measuring the words of each line again with every word added.
  uint64_t headingTextByte = 0;
  // A byte of a mark's text (verses, words), shaped and drawn over its chord.
  uint64_t markTextByte = 0;
  // A byte of the file, scanned line by line whatever it builds (a line of blanks, a setting).
  uint64_t fileByte = 0;
};

inline constexpr ImportWeights kTabImportWeights{
    {.event = 340, .note = 352, .mark = 480, .line = 1536, .system = 1536, .section = 22528}, 320, 48, 2};
inline constexpr ImportWeights kAbcImportWeights{
    {.event = 540, .note = 256, .mark = 1920, .line = 1536, .system = 0, .section = 40960}, 640, 48, 2};
inline constexpr ImportWeights kGuitarProImportWeights{
    {.event = 420, .note = 352, .mark = 240, .line = 2048, .system = 0, .section = 12288}, 640, 48};
inline constexpr ImportWeights kTabriteImportWeights{
    {.event = 540, .note = 352, .mark = 512, .line = 768, .system = 1536, .section = 12288}, 640, 48, 2};
// MusicXML, .ft2 files and any other format.
inline constexpr ImportWeights kImportWeights{
    {.event = 480, .note = 288, .mark = 480, .line = 768, .system = 1536, .section = 12288}, 640, 48};

// Charges the reading's budget for the texts of `sections` the pages will shape: their headings
// and the texts of their marks.
void ChargeShapedTexts(const std::vector<CSystemArray*>& sections, const ImportWeights& weights);

}  // namespace vornel
