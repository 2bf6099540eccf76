#pragma once
// Draws one stave of an instrument line: lays its voices out in columns, draws its frame, clef
// and key, and walks each voice element by element, dispatching each element to its drawing
// (the notes, rests, stems, beams and bar lines of a staff here; a tablature's letters and
// flags, the meta-events, slurs, ornaments and grace fragments in the element files of
// tablature/, marks/ and metaevents/, each given the StaveContext this class fills); then
// what waited for the end of the stave. Every element of a voice owns one column, whose x is
// the tablature's, so that notation and tablature of one voice line up. What later drawing and
// hit testing read back (area, spacing, column x list, cursor rows) is left in the CClef.

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/instrument/CClef.h"
#include "model/score/SystemSlots.h"
#include "platform/draw/DeviceContext.h"
#include "view/draw/DrawContext.h"
#include "view/draw/GraphicUtil.h"
#include "view/draw/ScaledNotationFont.h"
#include "view/render/KeyboardTranscription.h"
#include "view/render/MergedVoices.h"
#include "view/render/StaveContext.h"
#include "view/render/TupletTracker.h"
#include "view/render/VoiceGroupPainter.h"
#include "view/render/tablature/TabColumns.h"

namespace vornel {

class CInstrumentDlg;
class CKey;
class CMetaEvent;
class CPedal;
class CTabInstrument;
class CVoicesArray;
class nChord;
class nChordArray;
class nNotes;

// The key as a staff draws it: moved by its transposition, which it then no longer holds.
CKey KeyAsDrawn(CKey key);

// Whether a bar line's status closes a repeated passage (repeat dots on its left).
bool ClosesRepeat(uint16_t status);

// The room a bar line or special event adds after itself to the columns that follow it (see
// ExtraHalfColumnsAfter; `next` is the entry after it).
int64_t ColumnRoomAfter(const nChord& e, bool halfColumnBars, int32_t step, const nChord* next = nullptr);

// The message of a stave that failed to draw.
inline constexpr const char* kStaffDrawingError = "Error drawing staff...";


class StaffRenderer : public StaveContext {
 public:
  StaffRenderer(const CClef& stave, GraphicUtil& g);
  ~StaffRenderer() override;

  // ---- Entry and layout
  // Draws the stave at the top of `rect` (whose bottom comes back as the stave's) with room
  // `indent` left of it for the clef and key. Fewer than two voices raise
  // std::invalid_argument before anything is drawn; any failure while a voice is drawn is
  // reported once and leaves a marker, and the stave's groups as they were. The clef and key
  // in force start as the stave's clef and `key` (the line's) and follow its clef changes.
  void Draw(int32_t zoom, const CVoicesArray& voices, Rect& rect, int32_t indent, const CKey* key,
            int32_t columnWidth);
  void LayoutStave(const nChordArray& voice, int32_t columnWidth);
  void DrawStaffFrame(Rect& rect, int32_t columnWidth);
  void SetColumnMetrics(int32_t columnWidth);
  void DrawClefAndKey();
  // Draws the key's accidentals from the `from`th on (naturals while a key is cancelled);
  // returns the x after them.
  int32_t DrawKeySignature(int32_t x, bool afterClef, uint32_t from = 0);
  void DrawClefChange(const nChord& chord, int32_t x);
  // Whether a clef or key change names this stave.
  bool ChangesThisStave(const nChord& chord) const;
  int32_t ComputeTextBaseline() const;
  void DrawHeaderBackground(Rect rect);
  // The middle of the bar of the rest drawn at x when that rest is all its voice holds in the
  // bar; none otherwise.
  std::optional<int32_t> WholeBarRestCentre(int32_t x) const;
  // A staff of a drum kit: its heads stand where drum notation puts each drum.
  bool DrumStaff() const;
  // The staff step a note of `pitch` takes and its spelled name and accidental: its writer's
  // spelling, the key's, or its drum's place on a drum staff (no accidental).
  int NoteStep(const nNotes& note, int pitch, uint16_t& name, char& accidental) const;

  // ---- Notes of a staff
  void DrawElement(const nChord& element, int32_t x, size_t index);
  // Whether no chord of the voice drawn comes before element `index`.
  bool OpensVoice(size_t index) const;
  // On screen with the markers shown: the "!" of a bar short of its metre, over the bar at `x`.
  void DrawShortBarMark(int32_t x);
  void DrawNote(const nNotes& note, Point& position, uint16_t rhythm, size_t noteIndex);
  void DrawLedgerLines(int32_t x, int32_t y, int widthMode);
  void DrawAccidental(char accidental, int32_t x, int32_t y);
  // Where the heads a second moves stand, as DrawNote places them, before any is drawn: the
  // leftmost head's left edge (INT32_MAX: none moved left) and the rightmost head's right edge
  // (INT32_MIN: no second in the chord).
  std::pair<int32_t, int32_t> HeadsMoved(const nChord& chord, bool upward, int32_t x);
  void DrawRestGlyph(int code, int32_t x, int32_t yOffset);
  void DrawRest(uint16_t rhythm, int32_t x, int32_t y);
  // Fingering beside a head on a staff (a tablature's: tablature/TabMarks.h), whose ink is
  // `head`, drawn at (x, y). While the stave is drawn it waits for the stave's stems and beams,
  // which it keeps clear of (DrawDeferredFingerings).
  void DrawFingering(const nNotes& note, int32_t x, int32_t y, const Rect& head);
  void DrawBracketMark(int32_t x, bool left);
  // Whether the chord at `index` of the voice drawn stands alone in its beam group: a value
  // with a flag draws it on its own stem.
  bool DrawsOwnFlag(size_t index) const;
  // How far up a keyboard hand's rest stands over the held voice: two spaces, and as many more
  // as keep it clear of the heads of the notes held while it rests; so too a merged staff's
  // upper voice's rest, clear of the heads its lower and third voices strike in its column.
  int32_t RestOffsetOverHeld(uint16_t rhythm, size_t index);
  // How far down a rest of a merged voice's lower or third voice stands under the voices over
  // it: `from` (two spaces down for the lower voice, none for the third), and as many spaces more
  // as keep it clear of the heads they strike in its column (a negative offset).
  int32_t RestOffsetUnderUpper(uint16_t rhythm, size_t index, int32_t from);
  // How far right a chord of a merged voice's lower voice stands from its column: a head wide
  // where it shares a pitch with the upper voice's chord `upper` there and the two write that head
  // differently (a quarter and a half, a dotted value and a plain one), so that both show.
  int32_t UnisonShift(const nChord& lower, const nChord* upper) const;
  // The same for the lower voice's chord `lower` at `index` beside the voices over it there
  // (the upper and the third).
  int32_t MergedLowerShift(const nChord& lower, size_t index) const;
  // The width of the head the lower voice's chord `lower` is drawn with (stems down).
  int32_t LowerHeadWidth(const nChord& lower) const;
  // How far right the chord at `index` of the voice being drawn stands from its column: the
  // lower voice's as MergedLowerShift says, the third voice's a head and a gap where the upper
  // voice strikes in its column too (both stems up); 0 for any other voice.
  int32_t MergedVoiceShift(const nChord& chord, size_t index) const;
  void DrawChordMetaEvents(const nChord& chord, int32_t x);
  // Hands the pending note group to the stem and beam pass (or the tablature flags).
  void FlushNoteGroup();

  // ---- Bar lines
  // The bar's meta-events are drawn with it and keep where they were drawn (their location,
  // for hit testing): the bar is changed.
  void DrawBarLine(const nChord& barToLocate, int32_t x);

  // ---- Stems, beams and tuplets
  void MeasureNotationGlyphs();
  void LowerFlagsUnderLetters();
  void SetupVoiceGroups();
  void DrawVoiceGroups(uint16_t glyphBase, bool stemsDown);
  void DrawTabFlagGroups();
  void DrawTupletMark(const nChord& chord, int32_t x, int marker);

 private:
  void DrawVoice(const nChordArray& voice, int index, int32_t stemsDown, bool fullColour, int32_t columnWidth);
  // A voice of the line: as it is, or on a staff, where a second voice is merged into it, as
  // the two voices it holds (MergedVoices.h) on its columns.
  void DrawLineVoice(const nChordArray& voice, int index, int32_t stemsDown, bool fullColour, int32_t columnWidth);
  // Whether the voice being drawn is one written out under the one drawn last on the same
  // columns (a keyboard hand's held voice, a merged voice's lower or third voice).
  bool DrawsVoiceUnder() const;
  // The clef and key in force while a voice is drawn, which its changes move on.
  struct StaveState {
    int32_t clef = 0;
    int32_t stepOffset = 0;
    CKey key;
    int32_t keyTransposition = 0;
  };
  StaveState SaveStaveState() const;
  void RestoreStaveState(const StaveState& state);
  // The top and bottom of the heads of `chord` as the staff places them (INT32_MAX, INT32_MIN
  // for none).
  std::pair<int32_t, int32_t> HeadsExtent(const nChord& chord);
  // The clef or key change of this stave that stands before the voice's first chord: the
  // system opens with its clef and key, and it is not drawn again where it stands.
  const nChord* OpeningChange(const nChordArray& voice) const;
  void TakeOpeningChange();
  void RecordClef(int32_t clef, int32_t stepOffset);
  // What a staff shows: its voices as they are; or, on a grand staff under a tablature whose
  // line holds its music in its first voice, one hand of the keyboard score written out from
  // it (KeyboardTranscription.h).
  enum class Hand { kAll, kUpper, kLower };
  Hand KeyboardHand(const CVoicesArray& voices, int shown) const;
  // Draws the stave's hand of the keyboard score on the columns of the line's first voice.
  void DrawKeyboardHand(const nChordArray& lute, int32_t columnWidth);
  static std::vector<bool> BarsWithHeldNotes(const nChordArray& held);
  // The pitch on the middle line of the staff's clef.
  int MiddleLinePitch() const;
  // The element whose events are drawn in column `index`: the lute's chord there while the
  // keyboard score's moving voice is drawn, else the element drawn.
  const nChord& EventsAt(const nChord& drawn, size_t index) const;
  void ComputeTimeLayout(const CVoicesArray& voices, Rect rect, int32_t columnWidth);
  void ComputeColumnRoom(const CVoicesArray& voices, int32_t columnWidth);
  void FitShiftsIntoGridSlack();
  void ComputeColumns(const nChordArray& voice, int32_t columnWidth);
  // A meter change on the bar line that ends the system before shows at this stave's start
  // (view/render/pages/CarriedMeters.h): the opening bar line that carries it for the stave's
  // columns to make room after, null for none; whether the bar line at `index` of the line's
  // voice `columns` ends it with a change the next system shows; and the sign at the start.
  const nChord* LeadMeterBar() const;
  bool MeterShownNext(const nChordArray& columns, size_t index) const;
  void DrawCarriedMeter(const nChordArray& columns);
  void ComputeHighlight(const nChordArray& voice);
  void ReportFailure(const Rect& rect);
  void DrawChord(const nChord& chord, int32_t x, size_t index);
  void DrawSpecialEvent(const nChord& chord, int32_t x);
  bool StartsNoteGroup(const nChord& chord, size_t index) const;
  int32_t PedalAlteration(int string) const;
  int32_t ThinBarWidth() const;
  int32_t ThickBarWidth() const;
  void DrawThinBar(int32_t x, bool alignRight = false);
  void DrawThickBar(int32_t x);
  void DrawStyledBar(uint16_t status, int32_t x, bool lineStart, bool final);
  // The closing repeat of a passage whose closing bar line opens the next system, at the end of
  // this one's lines.
  void DrawSystemEndRepeat();
  // A section's last system: the lines end at the bar line the voice ends with, or a column
  // after its last chord where it ends without one.
  void EndLinesAtFinalBar(const nChordArray& voice, int32_t columnWidth);
  void SelectStaveFont();
  void RestoreFont();
  void DrawDeferredLyrics(int32_t floor);
  void DrawDeferredSlurs(const std::vector<StaffInk>& ink);
  // The fingering of a staff's note, drawn where its rule puts it unless that meets `ink` (see
  // marks/StaffMarkPlacement.h).
  struct DeferredFingering {
    uint16_t fingering = 0;
    Point at;   // where the head was drawn
    Rect head;  // its ink
    bool withAccidental = false;
    bool stemsDown = false;
    bool small = false;
    COLORREF colour = 0;
  };
  void DrawFingeringMarks(const DeferredFingering& mark, const std::vector<StaffInk>& ink);
  // A note's head as DrawNote places it: the value it shows (0 breve ... 7 sixty-fourth), its
  // glyph and the glyphs' base, where it stands (the column's x before a head is moved), its
  // step and the accidental it needs.
  struct NoteHead {
    int code = 0;
    uint32_t glyph = 0;
    int base = 0;
    int32_t x = 0;
    int32_t originalX = 0;
    int32_t y = 0;
    int32_t width = 0;
    int step = 0;
    char accidental = 0;
    bool stemsDown = false;
    bool ghost = false;
    bool cross = false;     // a cross head (a ghost chord's, a cymbal's)
    bool harmonic = false;  // a harmonic's diamond head
  };
  // The steps of DrawNote, in the order it takes them.
  COLORREF NoteHeadColour(const nNotes& note, uint16_t mark) const;
  NoteHead PlaceNoteHead(const nNotes& note, int32_t x, uint16_t rhythm, bool ghost, bool flipped);
  // Draws the head, its ledger lines and a cross head's stem; returns the head's ink.
  Rect DrawNoteHead(const nNotes& note, const NoteHead& head, COLORREF colour);
  void DrawNoteAccidental(const nNotes& note, const NoteHead& head);
  void DrawNoteDots(const nNotes& note, uint16_t rhythm, const NoteHead& head);
  // Ornament, fingering, slur, the circled string number and the ottava sign.
  void DrawNoteMarks(const nNotes& note, const NoteHead& head, const Rect& headInk);
  void DrawRestBesideNote(const nNotes& note, const NoteHead& head);
  // The small head an octave above that doubles the note, joined to it by a stem.
  void DrawOctaveAbove(const nNotes& note, const Point& position, uint16_t rhythm, size_t noteIndex,
                       const NoteHead& head, COLORREF colour);
  void DrawLowFingerMark(int code, const DeferredFingering& mark, const std::vector<StaffInk>& ink);
  void DrawHighFingerMark(int code, const DeferredFingering& mark, const std::vector<StaffInk>& ink);
  // The waiting ornaments where their placement puts them unless that meets `ink`: then on past
  // the ink in the way, up over the head or down under it; each keeps clear of those before it.
  void DrawDeferredOrnaments(const std::vector<StaffInk>& ink);
  // The waiting fingering and finger characters, each where its rule puts it unless that meets
  // `ink`.
  void DrawDeferredFingerings(const std::vector<StaffInk>& ink);
  void DrawDeferredDirections(const std::vector<StaffInk>& ink);
  // The hairpins and pedal lines the system before left running, from the first column on.
  void DrawRunningSpans(const std::vector<StaffInk>& ink, int shown);
  // The slurs the system before left running on a tablature wait, from the staff's start, with
  // the stave's own.
  void DeferRunningSlurs(int shown);
  // Draws an event as it would have been drawn at its chord.
  void DrawDeferredEvent(const DeferredEvent& deferred);

  Rect page_;
  const nChord* openingChange_ = nullptr;
  // The columns as what reaches beyond a tablature's letters needs them (see TabColumns.h);
  // the same for every stave of the line.
  TabColumnRoom columns_;
  double pixelsPerTick_ = 0;
  int32_t xBase_ = 0;
  int32_t highlightFirst_ = -1;
  int32_t highlightLast_ = 0;
  // Where the strokes of the last bar line drawn end on the right: a bar line joined to it
  // stands after them.
  int32_t barStrokesRight_ = INT32_MIN;
  int previousStep_ = -1000;
  // Where the leftmost head of the chord being drawn stands when a second moved it left of the
  // others; INT32_MAX: none. Every accidental of the chord stands left of it.
  int32_t headsLeft_ = INT32_MAX;
  // Where the rightmost head of the chord being drawn ends when a second stands in it;
  // INT32_MIN: none. Every dot of the chord stands right of it, never between two heads.
  int32_t headsRight_ = INT32_MIN;
  Point previousColumn_;
  int32_t groupCount_ = 0;
  int32_t chordsSinceFlush_ = 0;
  uint32_t tupletNumber_ = 2;
  int lastRhythm_ = -1;
  Hand hand_ = Hand::kAll;
  // The voices the stave being drawn shows (CClef::ShownVoices): on paper every voice in full.
  int32_t shownVoices_ = CClef::kUpperVoice;
  // While a hand of the keyboard score is drawn: the voice whose columns it stands on, and the
  // one whose chords' events it draws (none while its held voice is drawn).
  const nChordArray* columnsOf_ = nullptr;
  const nChordArray* eventsOf_ = nullptr;
  std::optional<KeyboardStaff> keyboard_;
  // The voices written out of the line's voices that hold a merged voice, alive until the
  // stave's waiting marks are drawn; while one is drawn, the beam groups of its upper voice,
  // and whether its lower voice's rests stand under the upper voice.
  std::list<MergedStaffVoices> merged_;
  const std::vector<uint8_t>* writtenBeams_ = nullptr;
  bool restsUnder_ = false;
  // Whether the clef changes drawn are recorded for the systems after this one (not while a
  // merged voice's lower voice draws the changes its upper voice draws again).
  bool recordClefs_ = true;
  // While the first voice of a keyboard hand is drawn: for each of its entries, whether the
  // held voice sounds in its bar, where its rests stand high, clear of the held notes.
  std::vector<bool> raisedRests_;
  bool stringMarkBelow_ = false;
  int32_t transposition_ = 0;
  int32_t keyTransposition_ = 0;  // the instrument's: the staff shows written pitches
  int32_t noteheadWidth_ = 0;
  bool cancelKey_ = false;     // the signature is drawn as naturals
  bool noteFlipped_ = false;   // the note being drawn flipped its stem
  TupletTracker tuplets_;
  std::vector<DeferredFingering> fingerings_;  // waiting while deferSlurs_ is set
  struct DeferredElementText {
    VoiceGroupPainter::ElementText text;
    COLORREF colour = 0;
  };
  std::vector<DeferredElementText> elementTexts_;  // the same, of the stems' ends
};

}  // namespace vornel
