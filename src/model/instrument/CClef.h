#pragma once
// One stave of an instrument: a tablature stave or a staff of notation with its clef. An
// instrument definition keeps its stave definitions as CClef objects; every instrument line
// holds its own copies of them. Besides the stored settings a stave carries its cursor. What
// its drawing works out is the view's: the frame it lays the stave out in (StavePlaces in the
// view's layout; the geometry below takes that frame) and the clef and key in force as it is
// drawn (the stave renderer's own state).

#include <tinyxml2.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/BuildBudget.h"
#include "model/instrument/CPedal.h"
#include "model/instrument/StaveFrame.h"
#include "model/instrument/StavePosition.h"
#include "model/LayoutKey.h"
#include "model/text/dfLogFont.h"
#include "platform/archive/Persistent.h"
#include "platform/draw/DrawTypes.h"

namespace vornel {

class CMetaEvent;
class CInstrumentDlg;
class CTabInstrument;

template <typename Owner>
struct Field;
template <typename Owner>
struct XmlGroup;

class CClef : public Persistent {
 public:
  static constexpr std::string_view kClassName = "CClef";
  // What one costs a reading under way (see BuildBudget).
  [[no_unique_address]] BuildCharge<288> buildCharge;
  // What reading builds for one stave, with room for its layout once drawn (see
  // ArchiveReader::BuildWeight).
  static constexpr size_t kBuildWeight = 1536;

  // `type`
  static constexpr int32_t kStaff = 0;
  static constexpr int32_t kTablature = 1;
  // `clef-id`
  enum ClefId : int32_t { kG8Clef = 0, kGClef = 1, kFClef = 2, kCClef = 3 };
  // `enabled-voices`
  enum EnabledVoices : int32_t { kUpperVoice = 0, kLowerVoice = 1, kBothVoices = 2, kBothVoicesMerged = 3 };
  // Bits of the stored flags word.
  static constexpr uint32_t kSquareNotesBit = 0x1;
  static constexpr uint32_t kOldStyleBit = 0x10;
  static constexpr uint32_t kStemDirectionBit = 0x100;
  static constexpr uint32_t kHideMetaEventsBit = 0x1000;

  // --- stored settings
  int32_t type = -1;  // 0 a staff of notation, anything else a tablature
  int32_t clefId = kG8Clef;
  int32_t lines = 5;
  uint32_t spaceBelow = 1;  // 0-14; a stored 15 stands for 1
  int32_t enabledVoices = kUpperVoice;
  SizePair maxMoves;
  int32_t oldStyle = 1;     // clef style: 0 modern, 1 baroque, 2 renaissance (stored as a switch)
  int32_t squareNotes = 0;  // notes style: 0 regular, 1 handwriting, 2 square (stored as a switch)
  int32_t stemDirection = 0;   // the bottom note sets the flag direction
  int32_t hideMetaEvents = 0;
  int32_t hideFlags = 0;
  int32_t linkedFlags = 1;

  // --- settings copied with the stored ones but kept in neither form
  int32_t clefRaise = 0;  // -8 to 8, the definition's clef line
  int32_t transposition = 0;

  // The definition the stave belongs to and its tablature instrument; not owned.
  CInstrumentDlg* definition = nullptr;
  CTabInstrument* tabInstrument = nullptr;

  // --- the cursor
  int32_t cursorColumn = 0;  // element index of the selected voice under the cursor
  int32_t cursorRow = 0;
  // The columns the cursor may reach, raised by entry past those the last drawing laid out,
  // and the drawn count they were raised from: a drawing since lays out its own (CursorColumns).
  int32_t enteredColumns = 0;
  int32_t enteredOverColumns = 0;

  CClef();
  // A new stave of a definition: the defaults, pointing back to it.
  explicit CClef(CInstrumentDlg* owner);
  // A stave made from a definition stave: the defaults, then its settings.
  CClef(const CClef& definitionStave);
  CClef& operator=(const CClef&) = delete;

  // The stored settings compare equal.
  bool operator==(const CClef& other) const;
  // Its plain settings, described once for the XML form, the record, copies and the dump.
  static std::span<const Field<CClef>> Fields();
  static std::span<const XmlGroup<CClef>> XmlGroups();

  void SetDefaults();
  // Every stored setting, the kept settings and the owner pointers.
  void CopySettingsFrom(const CClef& definitionStave);

  bool IsTablature() const { return type != kStaff; }
  // The voices the stave shows (a stored value outside the four choices shows the first). On
  // paper the window's view mode does not count: every voice prints in full, a staff of one
  // voice printing it alone only where its instrument has a staff for each voice.
  int32_t ShownVoices(bool onPaper) const;
  // The diatonic step of the clef's reference line (21, 28, 16, 22, 25 for clefs 0-4, else 0).
  static int ReferenceStep(int32_t clef);
  // The pitch of the stave's bottom line: the step of its clef spelt in the definition's key.
  int GetPositionPitch() const;
  // The pitch that divides stems up from stems down: the position pitch (low 8 bits) plus 6
  // for clefs 0-2 and plus 7 for clef 3.
  int GetStemDividingPitch() const;
  // The stave's height in `frame`.
  static int32_t Height(const StaveFrame& frame);

  // --- geometry of the stave in the frame of a layout (its device pixels)
  // Steps the key signature of a clef is drawn higher (0, 0, -2, -1, +3 for clefs 0-4).
  static int KeySignatureShift(int32_t clef);
  // Lines drawn: 5 on a staff, the tablature's lines otherwise.
  int32_t DrawnLineCount() const;
  // The rows the cursor may take: 17 on a staff, the courses on a tablature.
  int32_t CursorLineCount() const;
  // Lays `frame` out at the top of `rect`: the top moves down by the line thickness, the
  // bottom is the last line plus the space below; the columns and cursor rows follow.
  void SetFrameGeometry(StaveFrame& frame, const Rect& rect, int32_t spacing, int32_t thickness,
                        int32_t columnWidthIn, int32_t dpiY, int32_t zoomPercent) const;
  // Width and height: the lines and 4 mm for each unit of space below.
  Size GetStaffSize(const StaveFrame& frame, int32_t dpiY) const;
  // The y of a diatonic step (octave * 7 + letter, C = 0) under clef `clef` with its notes moved
  // `offset` half-spaces (a clef change's line).
  int32_t StepToY(const StaveFrame& frame, int step, int32_t clef, int32_t offset) const;
  // The step under the cursor's row, under the stave's clef or under `clef` at `offset`.
  int GetCursorStep() const;
  int GetCursorStepAt(int32_t clef, int32_t offset) const;
  // The steps the cursor's note may move between under the stave's clef.
  struct StepRange {
    int low = 0;
    int high = 0;
  };
  StepRange GetStepRange() const;
  Point GetCursorPoint(const StaveFrame& frame) const;

  // --- where a tablature's letters stand (device pixels of the frame's layout). Rows are the
  // lines counted from the top; a course's row is its line, the first course on the bottom
  // line in the Spanish style. The page, the marks, the caret and clicks all ask here.
  // The courses on the lines.
  int CourseCount() const;
  // The y of a course's line; courses past the lines stand one line below them (a third of a
  // spacing above the top in the Spanish style).
  int32_t CourseLineY(const StaveFrame& frame, int course) const;
  // How far below its line a letter's base line stands (CTabInstrument::LetterBaselineDrop).
  int32_t LetterBaselineDrop(const StaveFrame& frame) const;
  // The base line of a course's letters: its line moved by the letters' offsets.
  int32_t LetterBaseline(const StaveFrame& frame, int course) const;
  // The base line of the letters of a row.
  int32_t RowLetterBaseline(const StaveFrame& frame, int row) const;
  // The middle of the letters of a row: where the caret stands, and what a click nearest it
  // finds.
  int32_t RowLetterMiddle(const StaveFrame& frame, int row) const;
  // The row whose letters' middle is nearest `y` (rows a spacing apart, the first from half a
  // spacing above its middle); -1 above it.
  int RowAtY(const StaveFrame& frame, int32_t y) const;
  // The columns the cursor may reach: those `frame` laid out, or more where entry went past
  // them since.
  int32_t CursorColumns(const StaveFrame& frame) const;
  // Lets the cursor reach at least `columns` until the stave is next laid out in other columns
  // than `frame`'s.
  void RaiseCursorColumns(const StaveFrame& frame, int32_t columns);
  // Moves the cursor by a direction code (0/7 next column, 3 last, 4 first, 5 previous,
  // 6 up, 8 down) within `columns` (see CursorColumns); 1 when it moved.
  int MoveCursor(int code, int lowestLine, int32_t columns);

  std::string_view ClassName() const override { return kClassName; }
  void Store(ArchiveWriter& ar) const override;
  void Load(ArchiveReader& ar) override;

  // "clef" with its attributes and the "max-moves", "styles" and "options" children.
  tinyxml2::XMLElement* WriteXml(tinyxml2::XMLDocument& doc) const;
  // Requires "clef"; its three children are taken by position, and a missing child leaves
  // the settings it would carry as they were. Returns the element after "clef".
  const tinyxml2::XMLElement* ReadXml(const tinyxml2::XMLElement* element);

  // What a view's layout knows the stave by: where drawing put its columns and note groups is
  // the view's, never the stave's.
  LayoutKey layoutKey;

 private:
  void ClearDrawingState();
};

}  // namespace vornel
