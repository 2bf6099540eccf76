#pragma once
// Draws one stave of an instrument line: a five-line staff with its clef, key, notes of both
// voices, stems, beams, rests, bar lines and grace fragments, or the shared frame of a
// tablature stave (its notes and marks come from the tablature renderer, through the seams
// in MarkSeams.h). Every element of a voice owns one column, whose x is the tablature's, so
// that notation and tablature of one voice line up. What later drawing and hit testing read
// back (area, spacing, column x list, cursor rows) is left in the CClef.
//
// All lengths are device pixels of the device being drawn on; "spacing" is the distance of
// two staff lines.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/instrument/CClef.h"
#include "model/score/SystemSlots.h"
#include "platform/draw/DeviceContext.h"
#include "view/draw/DrawContext.h"
#include "view/draw/GraphicUtil.h"
#include "view/draw/ScaledNotationFont.h"
#include "view/render/KeyboardTranscription.h"
#include "view/render/TupletTracker.h"
#include "view/render/VoiceGroupPainter.h"
#include "view/render/marks/SlurShape.h"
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

// A syllable as drawn: its text's left and right and its baseline.
struct PlacedSyllable {
  int32_t left = 0;
  int32_t right = 0;
  int32_t baseline = 0;
};

// The room a bar line or special event adds after itself to the columns that follow it (see
// ExtraHalfColumnsAfter; `next` is the entry after it).
int64_t ColumnRoomAfter(const nChord& e, bool halfColumnBars, int32_t step, const nChord* next = nullptr);

// The message of a stave that failed to draw.
inline constexpr const char* kStaffDrawingError = "Error drawing staff...";

// How far a chord's column moves for its chord mark (shifted left or right by a third).
int32_t ColumnShift(const nChord& e, int32_t columnWidth);

struct MarkSurroundings;

// What the tablature notes and the marks keep from one element to the next while a voice is
// drawn; cleared at the start of every voice pass.
struct MarkState {
  int lastFlag = -1;            // rhythm code of the last tablature flag drawn; -1 none
  int diapasonCount = 0;        // bourdons drawn in the current chord
  int32_t bourdonBaseline = 0;  // where the last bourdon was drawn
  Point previousNote;           // where the previous note was drawn
  bool sizeRun = false;         // a run of larger or smaller notes is open
  int32_t sizeChange = 0;       // its extra font size (tenths of a millimetre)
  bool alternateVoice = false;  // toggled by size mark 4
  int shiftSign = 1;            // chord mark 6 alternates the letters' shift
  std::vector<Rect> texts;      // the texts of events drawn so far, which later texts keep clear of
  // The chord being drawn: its column, the face of its letters and what its marks keep clear
  // of (see tablature/TabMarks.h); the marks beside letters and the slurs drawn so far.
  int32_t chordX = 0;
  std::optional<FontSpec> letterFont;  // the face its letters are drawn in
  std::vector<Rect> chordMarks;
  std::shared_ptr<const MarkSurroundings> surroundings;
  std::vector<Rect> slurs;
  // The bar of elements [from, to) of the voice, and whether none of its chords has a note;
  // kept so that the rests of a bar look it up once.
  struct BarOfRests {
    size_t from = 0;
    size_t to = 0;
    bool silent = false;
  };
  mutable BarOfRests barOfRests;
};

// A box of the ink of a staff's music, in drawing coordinates; `head` for a note head.
struct StaffInk {
  Rect box;
  bool head = false;
  bool slur = false;  // a slur drawn before
};

// A slur of a staff as its rule places it, waiting until the stave's notes of both voices
// are drawn, so that it can keep clear of them (DrawDeferredSlurs).
struct DeferredSlur {
  SlurCurve curve;       // its height the lift GraphicUtil::DrawSlur takes
  Point head;            // where the head of its first note was drawn
  int32_t endHeadY = 0;  // where the head of its last note stands, as its rule has it
  int32_t headWidth = 0;
  bool anchored = true;  // its ends belong to the heads at `head` and `endHeadY`
  COLORREF colour = 0;
  int number = 0;        // the number it shows at its middle; 0 none
  int32_t flag = 1;      // GraphicUtil::DrawSlur's flag: 0 pulls the control points out
  // On a tablature: its ends belong to letters (the end's at endHeadX, endHeadY; none where
  // it runs on past the system's end, or comes from the system before), and a straight line
  // of `lineWidth` hundredths of a millimetre stands for a curve when it is not 0.
  bool tablature = false;
  bool openStart = false;
  bool openEnd = false;
  int32_t endHeadX = 0;
  int32_t lineWidth = 0;
  // On a tablature of fret numbers: the curve runs from beside its first letter to beside its
  // last, over the line between them, never into a number.
  bool beside = false;
  // A slide's straight line between fret numbers rises (1) or falls (-1) with the pitch.
  int slant = 0;
};

class StaffRenderer {
 public:
  StaffRenderer(CClef& stave, GraphicUtil& g);
  ~StaffRenderer();
  StaffRenderer(const StaffRenderer&) = delete;
  StaffRenderer& operator=(const StaffRenderer&) = delete;

  // ---- Entry and layout
  // Draws the stave at the top of `rect` (whose bottom comes back as the stave's) with room
  // `indent` left of it for the clef and key. Fewer than two voices raise
  // std::invalid_argument before anything is drawn; any failure while a voice is drawn is
  // reported once and leaves a marker, and the stave's clef, offset and groups as they were.
  void Draw(int32_t zoom, const CVoicesArray& voices, Rect& rect, int32_t indent, const CKey* key,
            int32_t columnWidth);
  void LayoutStave(const nChordArray& voice, int32_t columnWidth);
  // A tablature whose rhythm the staves under it write out as a keyboard score draws no rhythm
  // signs of its own.
  bool RhythmOnStaves() const { return rhythmOnStaves_; }
  void DrawStaffFrame(Rect& rect, int32_t columnWidth);
  void SetColumnMetrics(int32_t columnWidth);
  void DrawClefAndKey();
  void DrawKeySignature(int32_t x, bool afterClef);
  void DrawClefChange(const nChord& chord, int32_t x);
  int32_t ComputeTextBaseline() const;
  void DrawHeaderBackground(Rect rect);
  // One glyph of the stave's font at (x, y); returns the width of a space in that font.
  int32_t DrawGlyph(uint32_t code, int32_t x, int32_t y);
  int GetNoteHeadBase() const;
  // The middle of the bar of the rest drawn at x when that rest is all its voice holds in the
  // bar; none otherwise.
  std::optional<int32_t> WholeBarRestCentre(int32_t x) const;
  // A staff of a drum kit: its heads stand where drum notation puts each drum.
  bool DrumStaff() const;
  // The staff step a note of `pitch` takes and its spelled name and accidental: its writer's
  // spelling, the key's, or its drum's place on a drum staff (no accidental).
  int NoteStep(const nNotes& note, int pitch, uint16_t& name, char& accidental) const;

  // ---- Notes
  void DrawElement(nChord& element, int32_t x, size_t index);
  void DrawNote(nNotes& note, Point& position, uint16_t rhythm, size_t noteIndex);
  void DrawLedgerLines(int32_t x, int32_t y, int widthMode);
  void DrawAccidental(char accidental, int32_t x, int32_t y);
  int32_t HeadsMovedLeft(const nChord& chord, bool upward, int32_t x);
  void DrawRestGlyph(int code, int32_t x, int32_t yOffset);
  void DrawRest(uint16_t rhythm, int32_t x, int32_t y);
  // The note's ornament at its head or letter; `width` (0: a reference text's) is the width
  // the placement measures from.
  void DrawOrnament(const nNotes& note, int32_t x, int32_t y, int32_t width = 0);
  // An ornament of a staff's note as its row's placement puts it, in the face and colour it is
  // drawn in.
  struct DeferredOrnament {
    uint32_t glyph = 0;
    Point at;
    unsigned alignment = 0;
    COLORREF colour = 0;
    FontSpec font;
    bool down = false;  // it stands under its head: out of the way it moves down, else up
    int side = 0;       // it stands left (-1) or right (1) of its head: it moves on that way first
    Point head;         // a point of its head's ink
  };
  // While the stave is drawn a staff's ornament waits for the stave's stems and beams, which it
  // keeps clear of (DrawDeferredOrnaments): keeps it and returns true; else false (draw it now).
  bool DeferOrnament(const DeferredOrnament& ornament);
  // Fingering beside a head on a staff (a tablature's: tablature/TabMarks.h), whose ink is
  // `head`, drawn at (x, y). While the stave is drawn it waits for the stave's stems and beams,
  // which it keeps clear of (DrawDeferredFingerings).
  void DrawFingering(const nNotes& note, int32_t x, int32_t y, const Rect& head);
  void DrawBracketMark(int32_t x, bool left);
  void DrawChordMetaEvents(nChord& chord, int32_t x);
  // Lyrics are drawn once the stave's notes of both voices are, so that their line stands
  // under the lowest ink of the stave's music. Keeps the lyric of the chord being drawn and
  // returns true while the stave is drawn that way.
  bool DeferLyric(CMetaEvent& event, nChord& chord, const Rect& rect, int32_t u);
  // The lowest y of the stave's music that lyrics keep under (INT32_MIN until it is known).
  int32_t LyricFloor() const { return lyricFloor_; }
  // True while a syllable is drawn whose hyphen stands apart, between it and the next
  // syllable of its verse on the stave: the syllable is drawn without it.
  bool LyricHyphenApart() const { return lyricHyphenApart_; }
  // Where the syllable just drawn stands, for the hyphen before or after it.
  void SetPlacedSyllable(const PlacedSyllable& placed) { placedSyllable_ = placed; }
  // Slurs of a staff are drawn once the stave's notes of both voices are. Keeps the slur and
  // returns true while the stave is drawn that way.
  bool DeferSlur(const DeferredSlur& slur);
  // Directions (words, dynamics, hairpins) on a staff are drawn once the stave's notes and
  // slurs are, so that they stand clear of all of them over their width. Keeps the event and
  // returns true while the stave is drawn that way.
  bool DeferDirection(CMetaEvent& event, nChord& chord, const Rect& rect, int32_t u);
  // The box of the stave's music (notes, their marks and slurs) between two x, once it is
  // known (while waiting events are drawn); nothing where there is none.
  std::optional<Rect> MusicInkBetween(int32_t left, int32_t right) const;
  static char GetFingerLetter(int code, bool staff);
  // Hands the pending note group to the stem and beam pass (or the tablature flags).
  void FlushNoteGroup();

  // ---- Bar lines
  // The bar's meta-events are drawn with it and keep where they were drawn (their location,
  // for hit testing): the bar is changed.
  void DrawBarLine(nChord& barToLocate, int32_t x);
  void DrawRepeatDots(int32_t x, int side, bool innerOnly, bool withBracket);
  int32_t GetPrevColumnX() const;
  int32_t GetNextColumnX() const;
  int32_t GetColumnXAfter(int n) const;
  // The x of the column just past the n-th chord from the current element, the current one
  // counted when it is a chord: a span from a bar line over the chords of its bars ends on the
  // bar line that closes them.
  int32_t GetColumnXPast(int n) const;
  // The x of the element at `index` on this line: the left edge before it, the right past it.
  int32_t ColumnXAt(int64_t index) const;
  // Fewer than n chords follow the current element on this line, and the next system takes
  // up the line: a span of n runs on.
  bool ReachesPastLine(int n) const;
  // The x of the element n columns after the one being drawn; the staff's right edge past the
  // line's last.
  int32_t ElementColumnX(int n) const;
  int32_t GetHalfStep() const;

  // ---- Stems, beams and tuplets
  void MeasureNotationGlyphs();
  void LowerFlagsUnderLetters();
  void SetupVoiceGroups();
  void DrawVoiceGroups(uint16_t glyphBase, bool stemsDown);
  void DrawTabFlagGroups();
  void DrawTupletMark(const nChord& chord, int32_t x, int marker);

  // Selects the stave's notation font `extra` tenths of a millimetre larger (0: the stave's
  // own size, -40 grace notes); returns the font selected before.
  FontSpec SelectNotationFont(int32_t extra);
  // Selects the tablature's rhythm-flag font (the face of the tablature marks); returns the
  // font selected before, or nothing (and nothing selected) when the face cannot be drawn.
  std::optional<FontSpec> SelectFlagsFont();
  // The flags face (made once per voice pass), or nothing when it cannot be drawn.
  const std::optional<FontSpec>& FlagsFont();
  // A device made like the drawing device to measure on: what is selected and measured there
  // leaves the drawing device's state and log as they were.
  DeviceContext& MeasuringDevice();
  // Grace notes: the definition's ornament colour with colours shown, else black.
  COLORREF GraceColour() const;
  int32_t Zoom() const { return stave_.zoom; }

  CClef& Stave() { return stave_; }
  const CClef& Stave() const { return stave_; }
  GraphicUtil& Graphics() { return g_; }
  // Keeps the string of the last note drawn in the drawing context, for the meta-event drawing.
  void SetLastDrawnString(int string);
  int32_t Spacing() const { return stave_.lineSpacing; }
  int32_t Top() const { return stave_.area.top; }
  // Where the staff lines end: the stave's right edge, or where the system ends them just after
  // its music.
  int32_t LinesRight() const;
  int32_t LineCount() const { return lineCount_; }
  bool IsTablature() const { return drawType_ != 0; }
  bool OnScreen() const { return !g_.dc.IsPrinting(); }
  // The note colour of the voice being drawn (black in print without colours).
  COLORREF NoteColour() const;
  // The pedal in force on a course at the chord being drawn, or null.
  const CPedal* PedalOn(int string) const;
  bool PedalsInForce() const { return !pedals_.empty(); }
  // The highest and lowest y the chord's notes reached (INT32_MAX and INT32_MIN without).
  int32_t ChordTop() const { return highestY_; }
  int32_t ChordBottom() const { return lowestY_; }
  // The span being drawn is the rest of one the system before left running: it starts at the
  // staff's first column.
  bool ResumingSpan() const { return resumingSpan_; }
  // The length of the stems of the voice being drawn, and whether they point down.
  int32_t StemLength() const { return stemLength_; }
  bool StemsDown() const { return stave_.currentStemsDown != 0; }
  // An accidental was drawn for the chord's notes so far.
  bool AccidentalDrawn() const { return accidentalDrawn_; }
  // The left edge of the last accidental drawn beside its head (INT32_MAX when the last one
  // stood above or below its head instead).
  int32_t AccidentalLeft() const { return accidentalLeft_; }
  const CInstrumentDlg* Definition() const { return stave_.definition; }
  const PageDrawSettings* Settings() const { return settings_; }
  // Colour mode of the page: off draws notes and marks black.
  bool ColourOn() const { return settings_ != nullptr && settings_->colourOn; }
  int32_t Indent() const { return indent_; }
  bool Proportional() const { return proportional_; }
  bool OnGrid() const { return onGrid_; }
  // The voice being drawn, the element being drawn and the chord being drawn.
  const nChordArray* Voice() const { return voice_; }
  size_t ElementIndex() const { return elementIndex_; }
  nChord* CurrentChord() const { return currentChord_; }
  const nChord* LastDrawn() const { return lastDrawn_; }
  MarkState& Marks() { return marks_; }
  const MarkState& Marks() const { return marks_; }
  // The sign of the alternating letter shift of chord mark 6.
  int ShiftSign() const { return marks_.shiftSign; }
  // How far the stave's bourdons stand beyond their stored row (see ChordLetters.h).
  int32_t BourdonDrop() const { return bourdonDrop_.value_or(0); }
  // The element before the current one in the voice, or null.
  const nChord* PreviousElement() const;
  // The finger characters of a note that go into its note group: with the definition's
  // finger option on the high fingering code as '1'-'4', 'p', '0' or '5'; on a staff the
  // finger letter of the low code after it.
  std::string FingerCharacters(const nNotes& note) const;
  // The definition's option that writes the right-hand fingering into the note group.
  bool FingerOption() const;

 private:
  struct VoiceDrawing {
    int index = 0;
    bool fullColour = true;
  };
  void DrawVoice(const nChordArray& voice, int index, int32_t stemsDown, bool fullColour, int32_t columnWidth);
  // What a staff shows: its voices as they are; or, on a grand staff under a tablature whose
  // line holds its music in its first voice, one hand of the keyboard score written out from
  // it (KeyboardTranscription.h).
  enum class Hand { kAll, kUpper, kLower };
  Hand KeyboardHand(const CVoicesArray& voices, int shown) const;
  // Draws the stave's hand of the keyboard score on the columns of the line's first voice.
  void DrawKeyboardHand(const nChordArray& lute, int32_t columnWidth);
  // The pitch on the middle line of the staff's clef.
  int MiddleLinePitch() const;
  // The element whose events are drawn in column `index`: the lute's chord there while the
  // keyboard score's moving voice is drawn, else the element drawn.
  nChord& EventsAt(nChord& drawn, size_t index) const;
  void ComputeTimeLayout(const CVoicesArray& voices, Rect rect, int32_t columnWidth);
  void ComputeColumnRoom(const CVoicesArray& voices, int32_t columnWidth);
  void FitShiftsIntoGridSlack();
  void ComputeColumns(const nChordArray& voice, int32_t columnWidth);
  void ComputeHighlight(const nChordArray& voice);
  void ReportFailure(const Rect& rect);
  void DrawChord(nChord& chord, int32_t x, size_t index);
  void DrawSpecialEvent(nChord& chord, int32_t x);
  bool StartsNoteGroup(const nChord& chord) const;
  int32_t PedalAlteration(int string) const;
  int32_t ThinBarWidth() const;
  int32_t ThickBarWidth() const;
  COLORREF BarColour(const nChord& bar) const;
  void DrawThinBar(int32_t x, bool alignRight = false);
  void DrawThickBar(int32_t x);
  void DrawStyledBar(const nChord& bar, int32_t x, bool lineStart, bool final);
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

  CClef& stave_;
  GraphicUtil& g_;
  const PageDrawSettings* settings_ = nullptr;
  std::optional<CNotationFont> fontRecord_;
  std::optional<ScaledNotationFont> notationFont_;
  std::optional<FontSpec> previousFont_;
  std::optional<FontSpec> flagsFont_;  // made once per voice pass
  std::unique_ptr<DeviceContext> measuring_;
  int drawType_ = 0;
  int32_t lineCount_ = 5;
  int32_t indent_ = 0;
  Rect page_;
  // Time-proportional layout
  bool proportional_ = false;
  // The voice being drawn stands on the columns its system shares among its lines.
  bool onGrid_ = false;
  // The columns as what reaches beyond a tablature's letters needs them (see TabColumns.h);
  // the same for every stave of the line.
  TabColumnRoom columns_;
  double pixelsPerTick_ = 0;
  // The voice being drawn
  const nChordArray* voice_ = nullptr;
  VoiceDrawing drawing_;
  size_t elementIndex_ = 0;
  int32_t xBase_ = 0;
  int32_t highlightFirst_ = -1;
  int32_t highlightLast_ = 0;
  // Where the strokes of the last bar line drawn end on the right: a bar line joined to it
  // stands after them.
  int32_t barStrokesRight_ = INT32_MIN;
  // Notes
  nChord* currentChord_ = nullptr;
  const nChord* lastDrawn_ = nullptr;
  bool accidentalDrawn_ = false;
  int32_t accidentalLeft_ = INT32_MAX;
  int previousStep_ = -1000;
  // Where the leftmost head of the chord being drawn stands when a second moved it left of the
  // others; INT32_MAX: none. Every accidental of the chord stands left of it.
  int32_t headsLeft_ = INT32_MAX;
  Point previousColumn_;
  int32_t groupCount_ = 0;
  int32_t chordsSinceFlush_ = 0;
  uint32_t tupletNumber_ = 2;
  int lastRhythm_ = -1;
  Hand hand_ = Hand::kAll;
  bool rhythmOnStaves_ = false;
  // While a hand of the keyboard score is drawn: the voice whose columns it stands on, and the
  // one whose chords' events it draws (none while its held voice is drawn).
  const nChordArray* columnsOf_ = nullptr;
  const nChordArray* eventsOf_ = nullptr;
  std::optional<KeyboardStaff> keyboard_;
  int32_t highestY_ = INT32_MAX;  // of the element being drawn
  int32_t lowestY_ = INT32_MIN;
  bool stringMarkBelow_ = false;
  int32_t transposition_ = 0;
  int32_t keyTransposition_ = 0;  // the instrument's: the staff shows written pitches
  int32_t noteheadWidth_ = 0;
  int32_t stemLength_ = 0;
  bool cancelKey_ = false;     // the signature is drawn as naturals
  bool noteFlipped_ = false;   // the note being drawn flipped its stem
  std::vector<const CPedal*> pedals_;
  TupletTracker tuplets_;
  MarkState marks_;
  // The voices of the stave being drawn, and the drop of its bourdons once measured.
  const CVoicesArray* voices_ = nullptr;
  std::optional<int32_t> bourdonDrop_;
  // Events waiting for the end of the stave, with what their placement reads of their chord
  // and of the voice being drawn.
  struct DeferredEvent {
    CMetaEvent* event;
    nChord* chord;
    Rect rect;
    int32_t u;
    int32_t chordTop;
    int32_t chordBottom;
    int32_t stemsDown;
    const nChordArray* voice;
    size_t element;
    int voiceIndex;
  };
  DeferredEvent Deferred(CMetaEvent& event, nChord& chord, const Rect& rect, int32_t u) const;
  // Draws an event as it would have been drawn at its chord.
  void DrawDeferredEvent(const DeferredEvent& deferred);
  std::vector<DeferredEvent> lyrics_;
  bool deferLyrics_ = false;
  std::vector<DeferredSlur> slurs_;
  bool deferSlurs_ = false;
  std::vector<DeferredFingering> fingerings_;  // waiting while deferSlurs_ is set
  std::vector<DeferredOrnament> ornaments_;    // waiting while deferSlurs_ is set
  struct DeferredElementText {
    VoiceGroupPainter::ElementText text;
    COLORREF colour = 0;
  };
  std::vector<DeferredElementText> elementTexts_;  // the same, of the stems' ends
  // A tablature's slurs wait for its letters too (its directions do not wait).
  bool deferTabSlurs_ = false;
  std::vector<DeferredEvent> directions_;
  // The ink of the stave's music while the events that wait for it are drawn.
  const std::vector<StaffInk>* musicInk_ = nullptr;
  bool resumingSpan_ = false;
  int32_t lyricFloor_ = INT32_MIN;
  bool lyricHyphenApart_ = false;
  std::optional<PlacedSyllable> placedSyllable_;
};

}  // namespace vornel
