#pragma once
// The score view without its window: one document's active section shown a page at a time,
// as it prints. It draws the page through the page renderer and adds what belongs to the
// screen (the caret, the selection, the rubber band, a pan's mark, the tip); it keeps the
// view's state (ScoreViewState); it answers the document's update hints (as a
// DocumentObserver), the mouse, its window timers and the player's reports; it moves between
// pages, systems and sections; and it carries the view's commands in its command table.
//
// The window is reached through ViewWindow only, so everything here runs headless: tests
// feed MouseEvents, timer ticks and PlayerReports and read the document, the state, the
// recording window and the recording panes back. The canvas (view/ui/ScoreCanvas) paints by
// calling OnPrepareDC, OnDraw and DrawOverlays on a Cairo device, and hands its input here.
//
// Later commands (note entry, editing) work on the document's active path and on this view's
// state, and enter their handlers into Commands(); they end with CBriotabDoc::NotifyChanged,
// whose hint reaches OnUpdate. The dispatcher of the table reports any exception with the
// system's message and puts the active section back as it was.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/CBriotabDoc.h"
#include "midi/play/MidiOut.h"
#include "platform/draw/DeviceContext.h"
#include "view/commands/CommandTable.h"
#include "view/core/MSJSuperView.h"
#include "view/core/ScoreViewState.h"
#include "view/core/ViewWindow.h"
#include "view/render/layout/DrawnLayout.h"
#include "view/render/pages/PageFitMemory.h"

namespace vornel {

class CClef;
class CInstrument;
class CStaveArray;
class CSystemArray;
class EchoOutput;
class MidiOutStream;
class MidiPlayerOwner;
class PlayerClock;
class nChord;
struct SlotPlace;

namespace view {

class NoteEntry;

// A report of the view's player, as the window's thread receives it.
struct PlayerReport {
  enum class Kind {
    kResumed,   // the pause ended
    kEnded,     // the play ended
    kStarted,   // the play started
    kPosition,  // a bar position: the play reached bar `bar` of system `system`
    kTick,      // a metronome beat
    kNoteStep,  // the next note of the followed line sounded
  };
  Kind kind = Kind::kNoteStep;
  int32_t system = 0;
  int32_t bar = 0;
};
// The report a player's word stands for (positions looked up in the player's list).
PlayerReport PlayerReportOf(uint32_t word, const MidiOutStream& player);

// What the view is given by the editor (the canvas factory); tests give their own.
struct ViewServices {
  // The view's player: its owner (who drains its reports on the window's thread), its output
  // and, for tests, a manual clock. Without an output factory the player uses the default.
  MidiPlayerOwner* playerOwner = nullptr;
  MidiOutFactory playerOutput;
  PlayerClock* playerClock = nullptr;
  // The output that echoes a typed chord (one the editor's views share); null: no echo.
  std::shared_ptr<EchoOutput> echo;
  // Plays the metronome's tick sound of a play; empty: silent.
  std::function<void()> playTick;
  // "Play a MIDI file" (32821): a MIDI file chosen and opened with the desktop's player;
  // empty: the view asks for the file and opens it itself.
  std::function<void()> playMidiFile;
};

class CBriotabView : public MSJSuperView, private DocumentObserver {
 public:
  CBriotabView(CBriotabDoc& doc, ViewWindow& window, ViewServices services = {});
  ~CBriotabView() override;

  CBriotabDoc& Document() const { return doc_; }
  ScoreViewState& State() { return state_; }
  const ScoreViewState& State() const { return state_; }
  // The view's commands: the first target the router asks.
  CommandTable& Commands() { return commands_; }
  const CommandTable& Commands() const { return commands_; }
  MidiOutStream* Player() const { return player_.get(); }
  // Note entry: the key map and the editing commands (view/entry/).
  NoteEntry& Entry() { return *entry_; }

  // --- life
  // Creates the player, works out the page and the scroll sizes and registers with the
  // document. The document's modified flag is left as it is (an import not yet saved must
  // still ask before it closes).
  void OnInitialUpdate();
  // The view became the active one: its page again, no selection, its section in the list.
  void OnActivateView();
  void OnSetFocus();
  void OnKillFocus();
  // The window is going: the player stops, the echo closes, timers stop.
  void OnDestroy();

  // --- the page
  // The page rectangle (device pixels at the zoom; in linear mode as wide as the linear page
  // and as high as the window) for a screen of `dpiX` pixels per inch, kept in the state and
  // in the document's page settings with the client rectangle. Returns its size.
  Size UpdatePageMetrics();
  // The metrics, then the scroll sizes: the pages of the active section one under another,
  // 100 pixels apart, and 100 pixels beside them (one page in linear mode).
  void UpdateScrollSizes();
  // The top of the page shown in the scrolled area.
  int32_t PageOrigin() const override;
  // The window was scrolled by the user (its bar, the wheel, a pan): the page that fills the
  // middle of the window becomes the page shown, and the window stays where it was scrolled to.
  // The caret stays where the player left it, on whatever page.
  void FollowScroll();
  // Page `page` becomes the page shown, the window staying where it is scrolled to.
  void ShowPageUnderWindow(int page);
  // Draws the page of the active section (nothing without sections), then, on screen, sets
  // the status panes, refreshes the caret and brings the cursor into sight when asked to.
  void OnDraw(DeviceContext& dc);
  // What belongs to the screen, drawn after OnDraw on the same prepared device: selection,
  // rubber band, pan mark, tip and caret.
  void DrawOverlays(DeviceContext& dc);
  // The caret of the active stave moved or changed: its place, kind and the cursor panes.
  void UpdateCaret();
  void RecreateCaret();
  // Why the bar the caret stands in is marked on the screen (MarkedBars.h), on the status bar's
  // message slot; the reason goes again once the caret leaves the bar.
  void ShowMarkedBarReason();
  // The note value that typed notes take, on the status bar (only when it changed).
  void ShowNoteValue();
  // The caret's rectangle in logical pixels and its kind (kNone when hidden).
  CaretKind Caret() const { return caret_; }
  const Rect& CaretRect() const { return caretRect_; }
  // The colour the caret is drawn in: by its kind, and on a stave the voice typed into (the
  // second voice's caret is magenta).
  COLORREF CaretColour() const;

  // --- zoom and wheel
  // The zoom percentage of the document, keeping the scroll position in proportion.
  void SetZoomKeepingPosition(int32_t zoom);
  // A wheel turn: with Ctrl alone the zoom steps by 10 within 40..500; with Shift alone
  // nothing; otherwise a page and then three lines in the turn's direction.
  void OnMouseWheel(const MouseEvent& event, int delta);
  // A short text near a client point for 500 ms (800 ms in its long form); an empty text
  // shows nothing.
  void ShowTip(const std::string& text, Point client, bool longForm = false);

  // --- the document's hints (DocumentObserver)
  void OnUpdate(const CBriotabDoc& doc, int hint, const CStaveArray* system) override;
  // The clef changes the drawing recorded past what the change of this hint touched go.
  void ForgetChangedClefRecords(int hint);
  // The page fitting's memory is told what the change of this hint, given with `system`,
  // touched: the systems about it and those the edit's undo step holds, or anything.
  void NoteChangedSystems(int hint, const CStaveArray* system);
  // Measures on, about `budget` systems, the pages of the active section a drawing left
  // unmeasured, no further than page `throughPage`; true when all are measured.
  bool ContinueLayout(size_t budget, size_t throughPage = SIZE_MAX);
  void OnSectionListChanged(const std::vector<std::string>& lines, int32_t active) override;

  // --- mouse
  void OnLButtonDown(const MouseEvent& event);
  void OnMouseMove(const MouseEvent& event);
  void OnLButtonUp(const MouseEvent& event);
  void OnLButtonDblClk(const MouseEvent& event);
  // The right button (client point): the selection menu inside the selection, the score
  // menu inside the active system, the staff menu (PopupMenuAtStaff) on a stave of another
  // system of the page, else none.
  void OnContextMenu(Point client);
  // The staff menu: the system becomes active when its index is below the system count, then
  // the line when below the system's line count, then the stave when below the line's stave
  // count (each only when the one before was taken); the palette tool bar's menu then opens at
  // the point (logical).
  void PopupMenuAtStaff(Point logical, int system, int line, int stave);
  // The selection snapped to the active line's chord columns (logical); empty (and the
  // selection cleared) when the line has no columns or the selection is narrower than half
  // a column.
  Rect GetSelectionRect();
  // A key queued behind a repaint is handled as if the repaint had come: when the active stave
  // has no place in the layout yet (an undo or redo put new staves in), the page shown is laid
  // out first, so that the caret moves over the columns the repaint will show.
  void LayOutBeforeInput();
  // Where this view's drawing put the staves' columns and note groups: the caret, a click and a
  // selection go by it.
  const DrawnLayout& Layout() const { return layout_; }
  // Repaints the selection; with `recompute` it is snapped first. Not while playing.
  void DrawSelection(bool recompute);
  // The rubber band being dragged (logical), if any.
  std::optional<Rect> Band() const;
  // "Dynamic legato" asked for without its band: the pointer goes to the caret and a band
  // follows it from there, with or without a button held; the release of the left button
  // gives the legato at the cursor that band ("Dynamic legato" runs only with a chord there).
  // False without a caret.
  bool StartLegatoBand();
  bool LegatoBandPending() const { return legatoBand_; }
  // Escape or a lost capture: the band goes and nothing is placed. False when none was pending.
  bool CancelLegatoBand();
  // The meta-event of the active line under the pointer, framed while the pointer rests on it
  // (logical); nothing when there is none.
  std::optional<Rect> HoveredMetaEvent() const;
  // Where the meta-event the left button drags would be dropped (logical), if one is dragged.
  std::optional<Rect> DraggedMetaEvent() const;
  // The context menus' items.
  static const std::vector<MenuItem>& ContextMenu(int menuId);

  // --- timers: the pan, the end of an echo, the end of a tip
  void OnTimer(int id);

  // --- navigation
  // Makes the system active and turns to its page; the page index.
  int GoToSystem(int index);
  // Turns to the caret's page and scrolls so that the active stave stands in the window; a
  // stave not laid out yet is brought into sight once the next paint has placed it.
  void EnsureCursorVisible();
  // Turns to the caret's page and scrolls so that the cursor's point stands in the window.
  void ScrollCursorIntoView();
  // System 0, page 0, the cursor at the first column, scrolled to the top.
  void ResetCursor();
  void PageUp();
  void PageDown();
  int LastPageIndex() const;
  bool CanPageUp() const;
  bool CanPageDown() const;
  // Previous or next section (stops a play first).
  void PreviousSection();
  void NextSection();
  // The sections list's choice (-1: nothing chosen) becomes the active section.
  void OnSectionListDoubleClick(int index);
  // "Find bar number:", between the lowest and the highest number the section's bars show: the
  // caret on the first chord of the bar of that number. The page index after the search
  // (unchanged when cancelled).
  int FindBar();
  // Jumps to the first chord of bar `bar` (as numbered) of a section (numbered from 1); the
  // page index.
  int GoToBar(int bar, int sectionNumber);
  void ToggleLinearMode();

  // --- playback
  // A report of the view's player; false when it came from another player or was the start
  // report (which wants no answer).
  bool OnPlayerNotify(const MidiOutStream* sender, const PlayerReport& report);
  void TogglePause();
  // "Tempo": 1..500 beats per minute, in force at once while playing.
  void ChangeTempo();
  // Sounds a typed chord for a second on the echo output (when echo on update is set).
  void EchoChord(const nChord& chord);
  // Opens the echo's output ahead of the first typed note, when notes are echoed.
  void PrepareEcho();
  bool IsPlaying() const;

  // --- printing and preview: the print job (ViewPrinting.h) calls these
  // Before the dialog: zoom 100 and the top left, both kept.
  void OnPreparePrinting();
  // The page sequence is built and the frame disabled; the stored proportional spacing is
  // put in force. Returns the pages; `firstPage` the page a preview opens on.
  int32_t OnBeginPrinting(bool preview, int32_t& firstPage);
  // Draws page `page` (from 0) of the sequence on a printing device.
  void OnPrint(DeviceContext& dc, int32_t page);
  // The preview closed on page `page` of the sequence: that page's section becomes active.
  void OnEndPrintPreview(int32_t page);
  // Everything is put back: zoom, scroll, proportional spacing, the frame, the page index.
  void OnEndPrinting();
  bool Printing() const { return printing_; }

  // --- the active path as the view reads it
  CSystemArray* ActiveSection() const;
  CInstrument* ActiveLine() const;
  CClef* ActiveStave() const;
  // The active line's rectangle (its active stave's lines, logical).
  Rect LineRect() const;
  // The cursor's point on the active stave (logical, from the page shown: the caret's own page
  // may stand above or below it).
  std::optional<Point> CursorPoint() const;
  // Whether the active system stands on the page shown.
  bool ActiveSystemShown() const;

 private:
  friend class NoteEntry;
  // When a command of the score view can run: the conditions most of them share.
  struct CommandConditions {
    std::function<bool()> hasSection;  // a section is active
    std::function<bool()> hasSystems;  // ... and holds a system
    std::function<bool()> idle;        // a section is active and nothing plays
    std::function<bool()> hasLine;     // an instrument line takes the caret
  };
  void AddCommands();
  void AddPrintCommands(const CommandConditions& when);
  void AddPageCommands(const CommandConditions& when);
  void AddEditingCommands(const CommandConditions& when);
  void AddNavigationCommands(const CommandConditions& when);
  void AddSystemCommands(const CommandConditions& when);
  void AddSectionCommands(const CommandConditions& when);
  void AddEntryModeCommands();
  void AddPlaybackCommands(const CommandConditions& when);
  // Makes this view the one that follows the hyperlinks the model activates.
  void FollowLinks();
  void SetPanes();
  void InvalidateIfSystemsMoved();
  void InvalidateIfColumnsMoved();
  // What the systems of the page shown take, measured as its drawing measures them (see
  // drawnPlaces_).
  std::vector<SlotPlace> MeasureShownPage();
  // Lays the page shown out as the window's paint will, on a device like the window's, without
  // painting: the staves of a page the window has not painted yet get their places at once,
  // for the caret, the status bar and the scrolling that follow a jump there.
  void LayOutShownPage();
  // Gives the active layout the window and the paper this view shows, so that what is
  // measured for it outside its paint, on a device like the window's, stands on its page.
  void LendPage() const;
  void FollowZoomWithSelection(int32_t zoom);
  void RefitSelection();
  // A place on the active line as a column of its selected voice (a fraction of the way to the
  // next column added), where the drawing put the columns, and back.
  double ColumnOfX(int32_t x) const;
  int32_t XOfColumn(double column) const;
  void InvalidateLogical(const Rect& logical, int grow = 0);
  void ClearSelection();
  // The system the caret stands on (null when none): a selection band belongs to the one it
  // was drawn on, and goes once the caret leaves it (DropBandLeftBehind).
  const CStaveArray* CaretSystem() const;
  void DropBandLeftBehind();
  // The caret on the first chord of the bar numbered `number` (ShownBars.h), its system active.
  void GoToShownBar(CSystemArray& section, uint32_t number);
  void FinishBand(bool drawn);
  void ComputePlaybackRect();
  void StopPlaying();
  // Ends the echo's notes (the shared output stays open).
  void CloseEcho();
  // Shows, once, why the echo's output could not be opened.
  void ReportEchoFailure();
  void TakeDownTip();
  void SwitchSection(int index);
  void StartBandAt(Point logical);
  // The pages of the active section measured at least through `system`, so that the page
  // it is drawn on is known.
  void MeasurePagesThrough(size_t system);
  // Whether system `system` holds more than fits it: more events than F12 and the reflows lay
  // into a system (the columns that fit across the paper), or chords whose columns its page,
  // drawn as the screen draws it now (measured, not painted), narrows below those systems are
  // filled at. With `relaid` the systems changed since the pages were laid out, and they are
  // laid out again first.
  bool SystemOverflows(size_t system, bool relaid);
  // Bars go down from each of the systems [first, last] into the one after it, until each holds
  // its chords at their width (a system of one bar keeps it); past `last` they go into a system
  // made for them, so that no other system changes. Nothing is cut into bars again. The last
  // system the music reaches.
  size_t CarryBarsUntilSystemsFit(size_t first, size_t last);
  // An edit may leave the active system on another page than the one shown (bars carried
  // down into a system past the page's foot, a system grown taller): the window turns to it.
  void ResetPageIndexToActiveSystem();
  // How far down the page the caret stands on is from the page shown, in logical pixels (0 in
  // linear mode): the layout keeps each page's places from its own top.
  int32_t CaretPageShift() const;

  // A meta-event of the active line's selected voice: its chord, its place in the chord and
  // the view (staff notation or tablature) its rectangle was drawn for.
  struct MetaEventSpot {
    size_t chord = 0;
    size_t event = 0;
    int view = 0;
    Rect rect;
    bool operator==(const MetaEventSpot&) const = default;
  };
  std::optional<MetaEventSpot> MetaEventAt(Point logical) const;
  void HoverAt(Point logical);
  void FinishEventDrag(Point logical);

  CBriotabDoc& doc_;
  ViewServices services_;
  ScoreViewState state_;
  CommandTable commands_;
  std::unique_ptr<MidiOutStream> player_;
  std::unique_ptr<NoteEntry> entry_;
  bool observing_ = false;
  bool sectionsListed_ = false;
  // An edit was made since the last drawing: the page shown follows the active system.
  bool followActiveSystem_ = false;
  void DrawNeighbourPages(DeviceContext& dc);
  // The status bar's message slot shows why the caret's bar is marked.
  bool markedBarShown_ = false;
  // The pages the scroll range was set for, and the pages it is to reach now.
  int32_t scrollPages_ = 0;
  // How far one page's top stands below the one before in the scrolled area, as last set.
  int32_t scrollStride_ = 0;
  int32_t ScrollPages() const;
  // Where the systems of the page shown stood after the last drawing, and which page that
  // was (see OnDraw); none drawn yet while the section is -1.
  struct DrawnPage {
    int32_t section = -1;
    int32_t page = 0;
    friend bool operator==(const DrawnPage&, const DrawnPage&) = default;
  };
  DrawnLayout layout_;
  DrawnLayout printLayout_;  // what printing and exporting through this view draw
  // What the window's page fitting found, so that an edit measures again only the pages it
  // changes; and the undo entries seen at the last hint (an edit's own snapshot names the
  // systems it may have changed).
  PageFitMemory fitMemory_;
  uint64_t undoPushesSeen_ = 0;
  const CSystemArray* undoFrontSeen_ = nullptr;
  std::vector<Rect> drawnSystems_;
  DrawnPage drawnPage_;
  // What the systems of the page shown took at the last drawing: an edit that changes it
  // moves systems, and repaints the whole window at once rather than a strip and then the rest.
  std::vector<SlotPlace> drawnPlaces_;
  // Where the columns of the active system stood after the last drawing (a digest of their
  // places), and which system that was.
  const CStaveArray* drawnColumnsSystem_ = nullptr;
  uint64_t drawnColumns_ = 0;
  // The caret as last placed.
  CaretKind caret_ = CaretKind::kNone;
  Rect caretRect_;
  int32_t caretVoice_ = 0;  // the voice the caret types into, 0 the first
  int shownNoteValue_ = -1;  // the note value on the status bar, -1 before the first
  // The zoom the selection's pixels are of, and the columns of the active line (from its left
  // edge, in column widths) it waits to be put on once the page is laid out at a new zoom.
  int32_t selectionZoom_ = 0;
  std::optional<std::pair<double, double>> selectionColumns_;
  // The selection as GetSelectionRect last snapped it: a band already snapped is not snapped
  // again.
  Rect snappedSelection_;
  const CStaveArray* bandSystem_ = nullptr;
  // The rubber band while the left button drags, or while a legato's band is drawn.
  bool banding_ = false;
  bool legatoBand_ = false;
  Point bandStart_;
  Point bandEnd_;
  // The meta-event the left button drags, from where it was taken to where it is now.
  std::optional<MetaEventSpot> dragged_;
  Point dragStart_;
  Point dragEnd_;
  // The meta-event under the pointer and where the pointer is (logical).
  std::optional<MetaEventSpot> hovered_;
  Point hoverPoint_;
  Point tipPoint_;  // where the tip's text starts (logical)
  // Printing: what the job puts back.
  bool printing_ = false;
  int32_t savedProportional_ = 0;
};

}  // namespace view
}  // namespace vornel
