#pragma once
// The note groups drawing collects on a stave (the notes of one chord that share a stem, with
// the stems and beams that join them): part of the view's layout of a stave.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/voice/nChord.h"
#include "platform/collections/OwnedArray.h"
#include "platform/draw/DrawTypes.h"

namespace vornel {

// One column of a voice group: the notes of one chord (or a rest) that share a stem.
struct CNoteGroup {
  int32_t column = 0;     // element index in the voice
  int32_t x = 0;
  int32_t y = 0;          // stem end, beam point
  uint8_t rhythm = 0;     // bits 0-2 the value code, bits 4-7 the tuplet code
  uint8_t noteCount = 0;  // 0 for a rest
  int32_t top = 0;        // highest and lowest notehead y
  int32_t bottom = 0;
  std::string text;       // fingering or label written at the stem end
  bool dotted = false;    // a dotted value: a tablature's flags show its dot

  // The value written (a tuplet's shorter than the one its word holds).
  int ValueCode() const { return nChord::ShownValueCode(rhythm); }
  bool HasNotes() const { return noteCount != 0; }
};

// The note groups of one voice of a stave, with the geometry of their stems and beams; never
// stored. The renderer fills and draws it.
class CVoiceGroup : public OwnedArray<CNoteGroup> {
 public:
  struct Segment {
    Point from;
    Point to;
    int32_t dx = 0;
    int32_t dy = 0;
  };

  bool stemsDown = false;
  int32_t noteheadWidth = 0;
  int32_t stemLength = 0;
  int32_t stemWidth = 0;     // the stave's stem thickness, eighths of which give the pen
  int32_t thickness = 0;     // beam thickness, negative for stems down
  int32_t spacing = 0;       // line spacing
  int32_t addedBeams = 0;
  int32_t tupletStyle = 0;
  int32_t flagPlacement = 0;
  int32_t minValue = 0;
  int32_t maxValue = 0;
  int32_t tabMode = 0;       // 0 staff notation, else tablature rhythm flags
  int32_t tupletNumber = 2;  // 2 means none
  COLORREF colour = 0;
  uint16_t glyphBase = 100;
  int32_t beamLevel = 0;
  int32_t beamResult = 0;
  int32_t flagLine = 0;
  bool stemsDrawn = true;
  bool slopeEnabled = false;
  float slope = 0.0f;
  int32_t beamStep = 0;
  int32_t firstNoted = 0;
  int32_t count = 0;
  bool beamedTablature = false;
  int32_t rhythmByte = 0;

  // The line from the first group's point to the last one's (beams); an empty list raises
  // std::out_of_range.
  Segment GetFirstToLastSegment() const;
  // The group at `x`, made when there is none, widened by a head at `y`. A head that does
  // not count (`counts` false) widens the group without adding to its notes.
  CNoteGroup& AddNoteHead(bool counts, uint8_t rhythm, std::string_view fingering, int32_t x, int32_t y,
                          int32_t column);
  // An entry without notes (a rest placed by the beam pass).
  CNoteGroup& AddRest(uint8_t rhythm, int32_t x, int32_t column);
  // Beam level: 0 (stems down) or 0xFFFF (stems up), then the lowest top or highest bottom
  // of the groups with notes.
  void ResetBeamLevel();
  int GetMinValue();
  int GetMaxValue();
  // Index of the first group with notes; the size when none has.
  int GetFirstNoted();
  // Beam thickness: spacing / 2.65 in notation, / 3.5 in tablature mode; negative for stems
  // down.
  void ComputeThickness();
  // Distance between beams.
  void ComputeStep();
  // Everything back to a new group's state.
  void Reset();
};

}  // namespace vornel
