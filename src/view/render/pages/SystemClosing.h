#pragma once
// The lines that close a system once its instrument lines are drawn: the line left of the
// staves joining its lines, the line at the right end of lines that do not end with a bar
// line of their own (dotted where the bar goes on in the next system, a final bar line where
// the section's music ends) and the brackets joining lines of one stave.

#include <cstddef>
#include <climits>
#include <cstdint>
#include <vector>

namespace vornel {

class CPageDlg;
class CStaveArray;
class GraphicUtil;

// Where a drawn line stands: the top of its first stave, the last line of its last stave, how
// many staves it has and whether it ends with a bar line of its own.
struct DrawnLine {
  int32_t top = 0;
  int32_t bottom = 0;
  size_t staves = 0;
  int32_t spacing = 0;  // the line spacing of its first stave
  bool closed = false;
  bool barGoesOn = false;  // its last bar goes on in the next system
  int32_t labelsLeft = INT32_MAX;  // where the tuning's labels beside its lines begin; INT32_MAX none
};

// Where the shown staves of a system end their lines: the farthest, `right` when one runs to
// the system's end.
int32_t StavesLinesRight(const CStaveArray& system, int32_t right);

// The lines that close a system: left of the staves of a system of several lines (`left` is the
// edge the system was given) and at the right end of every system whose lines do not end with
// a bar line of their own; dotted where their bar goes on in the next system, as a lute book
// marks a line that ends inside a bar, and a final bar line where the section's music ends
// (`sectionEnd`). The bracket joins each run of two or more lines of one stave; a line of
// several staves has its own brace.
void DrawClosingLines(const CStaveArray& system, GraphicUtil& g, const CPageDlg& page, int32_t startWidth, int32_t left,
                      int32_t right, const std::vector<DrawnLine>& lines, bool sectionEnd);

}  // namespace vornel
