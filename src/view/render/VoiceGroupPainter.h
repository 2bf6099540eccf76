#pragma once
// Turns a voice group into ink: lone notes and rests as whole glyphs, two or more stemmed
// notes as stems ending on a (possibly sloped) beam line with primary and secondary beams,
// stubs, rests placed inside the beam and the tuplet number; above a tablature, the rhythm
// flags as beams or as grouped flag glyphs.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/instrument/CClef.h"
#include "model/text/dfLogFont.h"
#include "view/draw/GraphicUtil.h"
#include "view/render/layout/VoiceGroup.h"

namespace vornel {

class CTabInstrument;

class VoiceGroupPainter {
 public:
  VoiceGroupPainter(CVoiceGroup& group, GraphicUtil& g) : group_(group), g_(g) {}

  // Where the text of an element (its finger characters) would be drawn at the end of its stem,
  // with the font it is drawn in, handed on instead of drawn: a staff places it once its stems
  // and beams are all drawn.
  struct ElementText {
    std::string text;
    dfLogFont font;
    Point at;  // its base line's centre
    bool stemsDown = false;
  };
  void DeferElementTexts(std::function<void(const ElementText&)> sink) { textSink_ = std::move(sink); }

  // The whole drawing of the group; `noteheadWidth` is w.
  void Draw(int32_t noteheadWidth);
  void DrawSingle(size_t index, uint16_t glyphBase);
  void DrawElementText(size_t index, int32_t x, int32_t y);
  // Sets every stem end on the beam line and draws the stems; returns the beam level at the
  // first stem.
  int32_t ComputeBeamLine();
  void DrawBeams();
  void DrawSecondaryBeams(size_t index);
  void DrawTupletNumber();
  void ComputeSlope();
  // A rest of the group; inside the beam it stands on the previous note.
  void DrawRest(size_t index, bool insideBeam);
  // Tablature rhythm flags of the group, u being the flag unit.
  void DrawTabFlags(const CTabInstrument& tab, int32_t tupletNumber, int32_t unit);
  void DrawGroupedTabFlags(const CTabInstrument& tab, int32_t unit);
  // The dot of a dotted value in the flags font (selected), its left at x.
  void DrawTabDot(int32_t x, int32_t baseline);

 private:
  CNoteGroup& At(size_t i) const { return *group_.at(i); }
  // `count` stubs of length w at element i, toward the right or the left, in the outermost
  // beam levels of its value (or of `valueCode`).
  void DrawStubs(size_t index, int count, bool toRight, int valueCode = -1);
  void DrawBeamBand(Point from, Point to) const;
  // The tuplet's curve and number from the height `from`, bulging down or up.
  void DrawTupletCurve(int32_t from, bool downward);
  int32_t StemEnd(const CNoteGroup& e) const;

  CVoiceGroup& group_;
  GraphicUtil& g_;
  // Where the stems of tablature flags end, once they are drawn.
  std::optional<int32_t> tabStemEnds_;
  std::function<void(const ElementText&)> textSink_;
  std::vector<size_t> textsDrawn_;  // each element's text is drawn once
};

}  // namespace vornel
