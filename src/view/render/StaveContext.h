#pragma once
// What the drawing of one element of a stave (a letter, a flag, a meta-event, a slur, an
// ornament, a grace fragment …) works with: the device, the stave's geometry (its spacing,
// lines and the columns its elements stand in), its fonts, the element being drawn and the
// state the marks keep from one element to the next, and the marks that wait for the end of
// the stave (slurs, lyrics, directions, ornaments). StaffRenderer lays the stave out, runs
// its passes and hands each element's drawing this context; the element files include only
// this header.
//
// All lengths are device pixels of the device being drawn on; "spacing" is the distance of
// two staff lines.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/instrument/CClef.h"
#include "model/instrument/CKey.h"
#include "platform/draw/DeviceContext.h"
#include "view/draw/DrawContext.h"
#include "view/draw/GraphicUtil.h"
#include "view/draw/ScaledNotationFont.h"
#include "view/render/layout/StavePlaces.h"
#include "view/render/marks/SlurShape.h"
#include "view/render/tablature/HeldNotes.h"

namespace vornel {

class CInstrumentDlg;
class CMetaEvent;
class CPedal;
class CVoicesArray;
class nChord;
class nChordArray;
class nNotes;

// A syllable as drawn: its text's left and right and its baseline.
struct PlacedSyllable {
  int32_t left = 0;
  int32_t right = 0;
  int32_t baseline = 0;
};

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
  bool rest = false;
};

// A slur of a staff as its rule places it, waiting until the stave's notes of both voices
// are drawn, so that it can keep clear of them (marks/Slurs.h, DrawStaffSlurs).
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
  // On a tablature: the same curve turned over to the other side of its letters, drawn instead
  // where the letters of the neighbouring course leave the curve no room on its own side.
  std::optional<SlurCurve> turned;
};

// An ornament of a staff's note as its row's placement puts it, in the face and colour it is
// drawn in, waiting for the stave's stems and beams, which it keeps clear of.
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

class StaveContext {
 public:
  StaveContext(const CClef& stave, GraphicUtil& g);
  virtual ~StaveContext();
  StaveContext(const StaveContext&) = delete;
  StaveContext& operator=(const StaveContext&) = delete;

  // ---- The device and the page
  GraphicUtil& Graphics() { return g_; }
  DeviceContext& Dc() { return g_.dc; }
  bool OnScreen() const { return !g_.dc.IsPrinting(); }
  const PageDrawSettings* Settings() const { return settings_; }
  // Colour mode of the page: off draws notes and marks black.
  bool ColourOn() const { return settings_ != nullptr && settings_->colourOn; }

  // ---- The stave, and its places in the view's layout (the frame it is laid out in, where its
  // columns and note groups stand), which later drawing, the caret and hit testing read back
  const CClef& Stave() const { return stave_; }
  StavePlaces& Places() { return places_; }
  const StavePlaces& Places() const { return places_; }
  const StaveFrame& Frame() const { return places_.frame; }
  const CInstrumentDlg* Definition() const { return stave_.definition; }
  int32_t Zoom() const { return frame_.zoom; }
  int32_t Spacing() const { return frame_.lineSpacing; }
  int32_t Top() const { return frame_.area.top; }
  int32_t LineCount() const { return lineCount_; }
  bool IsTablature() const { return drawType_ != 0; }
  // Half a staff step: half a spacing on a tablature, a spacing on a staff.
  int32_t GetHalfStep() const;
  // Where the staff lines end: the stave's right edge, or where the system ends them just after
  // its music.
  int32_t LinesRight() const;
  // The room left of the columns for the clef and key.
  int32_t Indent() const { return indent_; }
  bool Proportional() const { return proportional_; }
  bool OnGrid() const { return onGrid_; }
  // A tablature whose rhythm the staves under it write out as a keyboard score draws no rhythm
  // signs of its own.
  bool RhythmOnStaves() const { return rhythmOnStaves_; }

  // ---- The clef and key in force at the element being drawn: the stave's clef and the line's
  // key at its start, then what its clef changes leave
  int32_t ClefInForce() const { return clef_; }
  // Half-spaces the notes move by (a clef change's line).
  int32_t StepOffset() const { return stepOffset_; }
  const CKey& Key() const { return key_; }
  // The y of a diatonic step (octave * 7 + letter, C = 0) under the clef in force.
  int32_t StepToY(int step) const { return stave_.StepToY(frame_, step, clef_, stepOffset_); }

  // ---- Fonts and glyphs
  // One glyph of the stave's font at (x, y); returns the width of a space in that font.
  int32_t DrawGlyph(uint32_t code, int32_t x, int32_t y);
  int GetNoteHeadBase() const;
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
  // The note colour of the voice being drawn (black in print without colours).
  COLORREF NoteColour() const;
  // Grace notes: the definition's ornament colour with colours shown, else black.
  COLORREF GraceColour() const;

  // ---- The columns of the voice being drawn
  int32_t GetPrevColumnX() const;
  int32_t GetNextColumnX() const;
  int32_t GetColumnXAfter(int n) const;
  // The x of the column just past the n-th chord from the current element, the current one
  // counted when it is a chord: a span from a bar line over the chords of its bars ends on the
  // bar line that closes them, past the empty columns where only other staves have music.
  int32_t GetColumnXPast(int n) const;
  // The x of the element at `index` on this line: the left edge before it, the right past it.
  int32_t ColumnXAt(int64_t index) const;
  // Fewer than n chords follow the current element on this line, and the next system takes
  // up the line: a span of n runs on.
  bool ReachesPastLine(int n) const;
  // The x of the element n columns after the one being drawn; the staff's right edge past the
  // line's last.
  int32_t ElementColumnX(int n) const;

  // ---- Bar lines
  // The colour of a bar line: the page's, a fixed bar's on screen.
  COLORREF BarColour(const nChord& bar) const;
  // The repeat dots of a bar line at x (left of it with `side` -1, right with 1, between the
  // lines with 0; `innerOnly` only the two middle spaces of a staff), with a line through the
  // staff `withBracket`.
  void DrawRepeatDots(int32_t x, int side, bool innerOnly, bool withBracket);

  // ---- The element being drawn
  // The voice being drawn, the element being drawn and the chord being drawn.
  const nChordArray* Voice() const { return voice_; }
  size_t ElementIndex() const { return elementIndex_; }
  // The voice being drawn: 0 the line's first, 1 its second.
  int DrawnVoice() const { return drawing_.index; }
  const nChord* CurrentChord() const { return currentChord_; }
  const nChord* LastDrawn() const { return lastDrawn_; }
  // The alfabeto event whose letter is left out while the chord's events draw: a rhythm-only
  // chord on a tablature that shows alfabeto shows the chord in its place.
  const CMetaEvent* HiddenAlfabeto() const { return hiddenAlfabeto_; }
  // How the tablature writes a note of the voice being drawn that its line holds on
  // (tablature/HeldNotes.h).
  HeldNote HeldNoteOf(const nNotes& note) const;
  // The element before the current one in the voice, or null.
  const nChord* PreviousElement() const;
  // The beam index of `chord`, the element at `index` of the voice being drawn (0: it starts a
  // group): what the system worked out for a voice of the line, else what the chord holds (a
  // voice the stave writes out itself, or a line drawn outside a system).
  uint8_t BeamIndexOf(const nChord& chord, size_t index) const;
  // The highest and lowest y the chord's notes reached (INT32_MAX and INT32_MIN without).
  int32_t ChordTop() const { return highestY_; }
  int32_t ChordBottom() const { return lowestY_; }
  // The length of the stems of the voice being drawn, and whether they point down.
  int32_t StemLength() const { return stemLength_; }
  bool StemsDown() const { return places_.currentStemsDown != 0; }
  // An accidental was drawn for the chord's notes so far.
  bool AccidentalDrawn() const { return accidentalDrawn_; }
  // The left edge of the last accidental drawn beside its head (INT32_MAX when the last one
  // stood above or below its head instead).
  int32_t AccidentalLeft() const { return accidentalLeft_; }
  // The span being drawn is the rest of one the system before left running: it starts at the
  // staff's first column.
  bool ResumingSpan() const { return resumingSpan_; }
  // The pedal in force on a course at the chord being drawn, or null.
  const CPedal* PedalOn(int string) const;
  bool PedalsInForce() const { return !pedals_.empty(); }
  // How far the stave's bourdons stand beyond their stored row (see ChordLetters.h).
  int32_t BourdonDrop() const { return bourdonDrop_.value_or(0); }
  // The finger characters of a note that go into its note group: with the definition's
  // finger option on the high fingering code as '1'-'4', 'p', '0' or '5'; on a staff the
  // finger letter of the low code after it.
  std::string FingerCharacters(const nNotes& note) const;
  // The definition's option that writes the right-hand fingering into the note group.
  bool FingerOption() const;
  static char GetFingerLetter(int code, bool staff);
  // Keeps the string of the last note drawn in the drawing context, for the meta-event drawing.
  void SetLastDrawnString(int string);

  // ---- The marks' state
  MarkState& Marks() { return marks_; }
  const MarkState& Marks() const { return marks_; }
  // The sign of the alternating letter shift of chord mark 6.
  int ShiftSign() const { return marks_.shiftSign; }

  // ---- What waits for the end of the stave
  // Lyrics are drawn once the stave's notes of both voices are, so that their line stands
  // under the lowest ink of the stave's music. Keeps the lyric of the chord being drawn and
  // returns true while the stave is drawn that way.
  bool DeferLyric(const CMetaEvent& event, const nChord& chord, const Rect& rect, int32_t u);
  // The lowest y of the stave's music that lyrics keep under (INT32_MIN until it is known).
  int32_t LyricFloor() const { return lyricFloor_; }
  // True while a syllable is drawn whose hyphen stands apart, between it and the next
  // syllable of its verse on the stave: the syllable is drawn without it.
  bool LyricHyphenApart() const { return lyricHyphenApart_; }
  // The verse of the syllable being drawn (0 the first): its line under the music.
  size_t LyricVerse() const { return lyricVerse_; }
  // Where the syllable just drawn stands, for the hyphen before or after it.
  void SetPlacedSyllable(const PlacedSyllable& placed) { placedSyllable_ = placed; }
  // Slurs of a staff are drawn once the stave's notes of both voices are. Keeps the slur and
  // returns true while the stave is drawn that way.
  bool DeferSlur(const DeferredSlur& slur);
  // Directions (words, dynamics, hairpins) on a staff are drawn once the stave's notes and
  // slurs are, so that they stand clear of all of them over their width. Keeps the event and
  // returns true while the stave is drawn that way.
  bool DeferDirection(const CMetaEvent& event, const nChord& chord, const Rect& rect, int32_t u);
  // While the stave is drawn a staff's ornament waits for the stave's stems and beams, which it
  // keeps clear of: keeps it and returns true; else false (draw it now).
  bool DeferOrnament(const DeferredOrnament& ornament);
  // The box of the stave's music (notes, their marks and slurs) between two x, once it is
  // known (while waiting events are drawn); nothing where there is none.
  std::optional<Rect> MusicInkBetween(int32_t left, int32_t right) const;

 protected:
  struct VoiceDrawing {
    int index = 0;
    bool fullColour = true;
  };
  // An event waiting for the end of the stave, with what its placement reads of its chord and
  // of the voice being drawn.
  struct DeferredEvent {
    const CMetaEvent* event;
    const nChord* chord;
    Rect rect;
    int32_t u;
    int32_t chordTop;
    int32_t chordBottom;
    int32_t stemsDown;
    const nChordArray* voice;
    size_t element;
    int voiceIndex;
  };
  DeferredEvent Deferred(const CMetaEvent& event, const nChord& chord, const Rect& rect, int32_t u) const;

  const CClef& stave_;
  StavePlaces& places_;
  StaveFrame& frame_;  // the frame in places_
  GraphicUtil& g_;
  const PageDrawSettings* settings_ = nullptr;
  // Fonts
  std::optional<CNotationFont> fontRecord_;
  std::optional<ScaledNotationFont> notationFont_;
  std::optional<FontSpec> previousFont_;
  std::optional<FontSpec> flagsFont_;  // made once per voice pass
  std::unique_ptr<DeviceContext> measuring_;
  // The stave
  int drawType_ = 0;
  int32_t lineCount_ = 5;
  int32_t indent_ = 0;
  bool proportional_ = false;  // time-proportional layout
  // The voice being drawn stands on the columns its system shares among its lines.
  bool onGrid_ = false;
  bool rhythmOnStaves_ = false;
  // The clef in force (the stave's own until a drawing moves it on), its step offset and the
  // key in force
  int32_t clef_ = stave_.clefId;
  int32_t stepOffset_ = 0;
  CKey key_;
  // The voice and the element being drawn
  const nChordArray* voice_ = nullptr;
  // The beam groups the system worked out for the voice being drawn; null: its chords' own.
  const std::vector<uint8_t>* beamGroups_ = nullptr;
  VoiceDrawing drawing_;
  size_t elementIndex_ = 0;
  const nChord* currentChord_ = nullptr;
  const nChord* lastDrawn_ = nullptr;
  const CMetaEvent* hiddenAlfabeto_ = nullptr;
  bool accidentalDrawn_ = false;
  int32_t accidentalLeft_ = INT32_MAX;
  int32_t highestY_ = INT32_MAX;  // of the element being drawn
  int32_t lowestY_ = INT32_MIN;
  int32_t stemLength_ = 0;
  std::vector<const CPedal*> pedals_;
  MarkState marks_;
  // The voices of the stave being drawn, and the drop of its bourdons once measured.
  const CVoicesArray* voices_ = nullptr;
  std::optional<int32_t> bourdonDrop_;
  // What waits for the end of the stave
  std::vector<DeferredEvent> lyrics_;
  bool deferLyrics_ = false;
  std::vector<DeferredSlur> slurs_;
  bool deferSlurs_ = false;
  std::vector<DeferredOrnament> ornaments_;  // waiting while deferSlurs_ is set
  // A tablature's slurs wait for its letters too (its directions do not wait).
  bool deferTabSlurs_ = false;
  std::vector<DeferredEvent> directions_;
  // The ink of the stave's music while the events that wait for it are drawn.
  const std::vector<StaffInk>* musicInk_ = nullptr;
  bool resumingSpan_ = false;
  int32_t lyricFloor_ = INT32_MIN;
  bool lyricHyphenApart_ = false;
  size_t lyricVerse_ = 0;
  std::optional<PlacedSyllable> placedSyllable_;
  // The held notes of the voice they were found in, found when first asked for.
  mutable const nChordArray* heldNotesVoice_ = nullptr;
  mutable std::unique_ptr<HeldNotes> heldNotes_;
};

// The stave's flags font selected for its lifetime (nothing is drawn by the marks that need
// it when the face cannot be made).
class ScopedFlagsFont {
 public:
  explicit ScopedFlagsFont(StaveContext& stave);
  ~ScopedFlagsFont();
  ScopedFlagsFont(const ScopedFlagsFont&) = delete;
  ScopedFlagsFont& operator=(const ScopedFlagsFont&) = delete;
  explicit operator bool() const { return previous_.has_value(); }

 private:
  StaveContext& stave_;
  std::optional<FontSpec> previous_;
};

}  // namespace vornel
