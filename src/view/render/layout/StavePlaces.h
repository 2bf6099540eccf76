#pragma once
// The frame drawing laid a stave out in, where it put its columns and note groups, and what the
// system passes from one stave to the same line of the next (spans and slurs running on, bar
// lines shared): the view's layout of a stave, filled by drawing it and read by the caret, a
// click and the next system.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/instrument/StaveFrame.h"
#include "platform/draw/DrawTypes.h"
#include "view/render/layout/VoiceGroup.h"

namespace vornel {

class CMetaEvent;
class nChord;

struct StavePlaces {
  // The stave's area, line spacing and columns as drawing laid it out; the cursor, the caret
  // and hit testing read them back.
  StaveFrame frame;
  // Handed down by the line before the stave is drawn: where it stands in its line, system and
  // page (stave_position), and the line's selected voice (0 or 1).
  uint32_t positionCode = 0;
  int32_t currentVoice = 0;
  std::array<std::vector<uint32_t>, 2> voicePositions;  // each voice's column x at its last pass
  // Where the system puts each voice's events, from the stave's left, so that what sounds
  // together stands one above the other on all its lines; empty: the stave's own columns.
  std::array<std::vector<int32_t>, 2> gridPlaces;
  // Where those places end, the last column's room included, from the stave's left.
  int32_t gridEnd = 0;
  // Where the system ends the stave's lines, from its left, when the music ends well short
  // of the system's width; negative: at the stave's right edge.
  int32_t linesEnd = -1;
  // Without shared places: the lines end at the bar line the voice ends with, if it does (a
  // section's last system).
  bool linesAtFinalBar = false;
  std::vector<uint32_t> chordPositions;
  // The beam index of each element of each of the line's voices (0: it starts a group), as
  // the system worked them out from the section's time signature before it was drawn. A voice
  // whose groups are not of its length is drawn with those its chords hold.
  std::array<std::vector<uint8_t>, 2> beamGroups;
  std::array<CVoiceGroup, 2> voiceGroups;
  // Where the annotations above the stave stand (or, in one mode, below it): their base line
  // and top, and a quarter of the stave font's average character width.
  int32_t textBaseline = 0;
  int32_t annotationTop = 0;
  int32_t annotationUnit = 0;
  // The x range of the chords between the markers, shaded on screen; both 0 for none.
  int32_t highlightStart = 0;
  int32_t highlightEnd = 0;
  // A failure to draw the stave was shown: it is not shown again.
  bool drawingErrorReported = false;
  // The view asks for the clef zone to be shaded on screen, in its own colour for the stave
  // being edited (`active`, set for one drawing of the page and cleared by it).
  bool markHeader = false;
  bool active = false;
  Rect headerRect;  // the clef zone, as shaded
  // While a voice is drawn: its stems' direction and how its rhythm is written (0 on a staff;
  // on a tablature the mode of its flags).
  int32_t currentStemsDown = 0;
  int32_t tabMode = 0;
  // A hairpin or pedal line that a voice of the system before leaves running: a copy of its
  // event and the chords of this system it still reaches over. Set before each drawing.
  struct RunningSpan {
    std::shared_ptr<const CMetaEvent> event;
    int32_t chords = 0;
    size_t voice = 0;
  };
  std::vector<RunningSpan> runningSpans;
  // A slur of a voice of the system before that ends in this one: its slur word and the
  // course it starts on, the chords of this system it still reaches over and those it passed
  // before.
  struct RunningSlur {
    uint32_t slur = 0;
    int32_t course = 0;
    int32_t chords = 0;
    int32_t passed = 0;
    size_t voice = 0;
  };
  std::vector<RunningSlur> runningSlurs;
  // The same line of the next system takes up what runs past this one's end.
  bool goesOn = false;
  // The bar the line ends in goes on in the next system (neither has a bar line between).
  bool barGoesOn = false;
  // The next system opens with the bar line that closes a repeated passage of this line: its
  // closing repeat stands at this line's end.
  bool closesRepeat = false;
  // The system before closed at its end the repeat that this line's opening bar line closes:
  // that bar line shows here only what it opens.
  bool repeatClosedBefore = false;
  // Meter changes at a system's end (CarriedMeters.h), for each voice: the time signature of
  // the bar line this line's voice ends with shows at the next system's start, not past this
  // one's end; and the one the same line of the system before ended with, which this line
  // shows at its start, as an opening bar line carrying a copy of it (null for none). Set
  // before each drawing.
  std::array<bool, 2> meterShownNext{};
  std::array<std::shared_ptr<const nChord>, 2> carriedMeters;
};

}  // namespace vornel
