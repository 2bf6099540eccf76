#pragma once
// The view's layout of what it draws: where each stave's columns and note groups stood at its
// last drawing, what one system passed on to the next, the clefs its clef changes recorded for
// the systems after them, where each meta-event was drawn and where each text stood on screen.
// Drawing fills it; the caret, a click, a selection and a drag read it. The score's objects
// hold none of it: each is known by its layout key, and what the layout keeps for objects that
// are gone is dropped as it grows.
//
// Drawing writes the layout that is active on its thread: a view binds its own while it paints
// and measures, and drawing with none bound (printing, export, tests) writes one the thread
// keeps.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/LayoutKey.h"
#include "model/events/DrawnEvents.h"
#include "model/instrument/DrawnColumns.h"
#include "model/SizePair.h"
#include "model/score/DrawnLines.h"
#include "model/text/DrawnTexts.h"
#include "view/render/layout/StavePlaces.h"

namespace vornel {

class CClef;
class CInstrument;
class CMetaEvent;
class CPageDlg;
class CStaveArray;
class CSystemArray;
class CTrackText;
class nChordArray;

// What a layout keeps of one kind of object, by the objects' layout keys. It holds a weak
// reference to each key's token, so that a key's address stays its own while the table knows
// it, and drops the entries of objects that are gone when it has doubled since it last did:
// its size stays within twice the objects alive, the work of dropping within a constant an
// entry added.
template <typename Places>
class LayoutTable {
 public:
  Places& Make(const LayoutKey& key) {
    auto found = entries_.find(key.Address());
    if (found != entries_.end()) return found->second.places;
    if (entries_.size() >= std::max(kFew, 2 * keptAfterDrop_)) {
      std::erase_if(entries_, [](const auto& item) { return item.second.owner.expired(); });
      keptAfterDrop_ = entries_.size();
    }
    Entry& entry = entries_[key.Address()];
    entry.owner = key.Watch();
    return entry.places;
  }
  const Places* Find(const LayoutKey& key) const {
    const auto found = entries_.find(key.Address());
    return found != entries_.end() ? &found->second.places : nullptr;
  }
  // The key's places, or empty places for an object the layout never drew.
  const Places& Last(const LayoutKey& key) const {
    static const Places kNeverDrawn;
    const Places* places = Find(key);
    return places != nullptr ? *places : kNeverDrawn;
  }
  size_t Size() const { return entries_.size(); }
  void Clear() {
    entries_.clear();
    keptAfterDrop_ = 0;
  }

 private:
  static constexpr size_t kFew = 256;
  struct Entry {
    std::weak_ptr<const void> owner;
    Places places;
  };
  std::unordered_map<const void*, Entry> entries_;
  size_t keptAfterDrop_ = 0;
};

// What the drawing of a system leaves beside its staves.
struct SystemPlaces {
  std::optional<Rect> area;  // where its staves stand, from the left of their columns
  int32_t nameWidth = 0;  // room before the staves for names and leading signs
  Rect optionsArea;       // where a double click opens a hidden system's options (screen only)
  // The vertical resolution the system was last drawn at on screen when it had to be drawn
  // smaller to fit its page; 0 when drawn at the screen's own. Offsets dragged on it are
  // measured at this resolution, as they are drawn.
  int32_t reducedDpiY = 0;
  // The drawing had to narrow the columns to fit the chords in: the system is full.
  bool columnsNarrowed = false;
};

// What the drawing of an instrument line leaves.
struct LinePlaces {
  int32_t columnCount = 1;  // the chord columns of its system, handed to its staves
  Rect rect;  // from the top of its first stave to the bottom of its last, from the columns' left
  // Where the tuning's labels beside its lines begin, left of them; INT32_MAX without labels.
  int32_t tuningLabelsLeft = INT32_MAX;
  // The instrument's name broken into lines that fit the room its system gives names; none:
  // written as its definition has it.
  std::optional<std::string> wrappedName;
};

// Where a view shows the page of a page settings and what drawing a page worked out of its
// margins, in device units of the last drawing. The view gives its client area and the paper
// it shows; printing and measuring give the paper of their device; each page drawn sets the
// rest.
struct PagePlaces {
  Rect viewClientRect;  // the window's client area, set by the view
  Rect pageRect;        // the paper, as the drawing last measured it
  Rect pageFrameRect;   // the paper's frame: inset on paper, moved to where the page stands on screen
  Rect printableRect;   // inside the margins
  Point screenOffset;   // where the page stands on screen
  // The title page's frame as its last drawing here placed it, or the paper as the printed
  // sequence last counted the preliminary pages; empty when neither happened in this layout.
  Rect titleFrame;
  // The frame's corner when the title page was drawn on screen, held until the view stores it
  // as the title page's origin (view/render/pages/StoredRichTexts.h).
  std::optional<Point> unstoredTitleOrigin;
};

// The clef a clef change records on its definition's stave, which the same stave of the systems
// after it starts with: the clef and its step offset; clef -1 when none is recorded.
struct RecordedClef {
  int32_t clef = -1;
  int32_t stepOffset = 0;
};

// What the drawing of a section's pages leaves, and how far the clefs recorded on its
// definitions reach (view/render/pages/ClefRecords.h).
struct SectionPlaces {
  // The printable rectangle of the page drawn last, down to the staves of its last system
  // drawn: a point outside it is on none of the section's systems.
  Rect pageRect;
  // Where the printed sequence built last puts the section: its first page among the music
  // pages and its first slot.
  int32_t firstPrintPage = 0;
  int32_t firstPrintSlot = 0;
  // The first system whose clef changes the records do not hold yet (those before it are
  // replayed first by a drawing that starts there).
  size_t clefsRecordedThrough = 0;
  // What the definitions' staves had recorded (each one's clef and step offset, in the order of
  // the definitions and their staves) before some systems, by the system's index, so that a
  // drawing going back to one of them replays nothing before it.
  std::map<size_t, std::vector<std::pair<int32_t, int32_t>>> clefCheckpoints;
};

// Where a meta-event was drawn in each view (none: not drawn there).
struct EventPlaces {
  std::optional<EventRect> notation;
  std::optional<EventRect> tablature;
};

// What drawing a rich text on screen worked out that the text's stored form keeps, held until
// the view writes it there after its paint (view/render/pages/StoredRichTexts.h): the
// rectangle it stood in, in the drawing's own units; on the title page the anchor its position
// counts from and the position a formatted title never placed was given.
struct UnstoredRichText {
  std::optional<Rect> rect;
  std::optional<Point> origin;
  std::optional<Point> position;
};

// Where a text was last drawn on screen (drawing on paper leaves it): what a click, a drag and
// the tracker find it by.
struct TextPlaces {
  Rect drawnRect;          // on the device; empty: not drawn
  SizePair size;           // the drawn width and height
  Point origin;            // where the anchor its position counts from stood
  int32_t lastZoom = 100;  // the zoom it was drawn at
  UnstoredRichText unstored;
};

class DrawnLayout : public DrawnColumns, public DrawnEvents, public DrawnLines, public DrawnTexts {
 public:
  DrawnLayout() = default;
  DrawnLayout(const DrawnLayout&) = delete;
  DrawnLayout& operator=(const DrawnLayout&) = delete;

  // The stave's places, made empty when it has none: what drawing writes.
  StavePlaces& Places(const CClef& stave);
  // What the last drawing left; empty places for a stave never drawn. Never makes them.
  const StavePlaces& LastPlaces(const CClef& stave) const;
  const StaveFrame& FrameOf(const CClef& stave) const override { return LastPlaces(stave).frame; }

  // How far column `column` of `voice` stands right of its place on the grid; columns past
  // the voice's end keep the shift of its last element.
  int64_t ColumnShift(const CClef& stave, int32_t voiceIndex, const nChordArray& voice, int64_t column) const;
  // Where column `column` of `voice` was drawn (past the voice's end, counted on in column
  // widths; on the even grid when the drawing did not place `voice`).
  int64_t ColumnX(const CClef& stave, int32_t voiceIndex, const nChordArray& voice, int64_t column) const override;
  int64_t ColumnAt(const CClef& stave, int32_t voiceIndex, const nChordArray& voice, int64_t x) const override;
  Run ColumnsWithin(const CClef& stave, int32_t voiceIndex, const nChordArray& voice, int64_t left,
                    int64_t right) const override;

  // The system's places, made empty when it has none; what its last drawing left.
  SystemPlaces& Places(const CStaveArray& system);
  const SystemPlaces& LastPlaces(const CStaveArray& system) const;
  // Where the system's staves were last drawn; where its stored form says, for a system this
  // layout never drew.
  Rect SystemArea(const CStaveArray& system) const override;

  // The line's places, made empty when it has none; what its last drawing left.
  LinePlaces& Places(const CInstrument& line);
  const LinePlaces& LastPlaces(const CInstrument& line) const;
  Rect LineRect(const CInstrument& line) const override { return LastPlaces(line).rect; }

  // The places of a page settings' page and of a section, made empty when they have none;
  // what the last drawing left.
  PagePlaces& Places(const CPageDlg& page);
  const PagePlaces& LastPlaces(const CPageDlg& page) const;
  SectionPlaces& Places(const CSystemArray& section);
  const SectionPlaces& LastPlaces(const CSystemArray& section) const;
  // The clef recorded on a definition's stave, made when it has none; what it last recorded
  // (none for a stave that never recorded one).
  RecordedClef& Recorded(const CClef& definitionStave);
  RecordedClef LastRecorded(const CClef& definitionStave) const;

  // Keeps where `event` was drawn in `view` (EventLocation::kNotation or kTablature), corners
  // in any order; a thin extent is widened by 5 on each side so that the event can still be hit.
  void PlaceEvent(const CMetaEvent& event, int view, const Rect& covered);
  EventRect DrawnRect(const CMetaEvent& event, int view) const override;

  // The text's places, made when it has none: what drawing it on screen writes.
  TextPlaces& Places(const CTrackText& text);
  // What its last drawing on screen left; null for a text never drawn there.
  const TextPlaces* FindPlaces(const CTrackText& text) const;
  Rect DrawnRect(const CTrackText& text) const override;
  int32_t LastZoom(const CTrackText& text) const override;

  // The layout that laying a page out at the one resolution of every page writes: kept apart,
  // so that what it places there never stands for where this layout's device drew.
  DrawnLayout& AtLayoutResolution();

  // Staves the layout keeps places of (those gone included until it next drops them).
  size_t Size() const { return staves_.Size(); }
  void Clear() {
    staves_.Clear();
    systems_.Clear();
    lines_.Clear();
    events_.Clear();
    pages_.Clear();
    sections_.Clear();
    texts_.Clear();
    clefs_.Clear();
    if (atLayoutResolution_ != nullptr) atLayoutResolution_->Clear();
  }

 private:
  // The places `voice` was drawn at (one per element and the stave's right end), or null when
  // they are not of its present length.
  const std::vector<uint32_t>* VoicePlaces(const CClef& stave, int32_t voiceIndex, const nChordArray& voice) const;

  LayoutTable<StavePlaces> staves_;
  LayoutTable<SystemPlaces> systems_;
  LayoutTable<LinePlaces> lines_;
  LayoutTable<EventPlaces> events_;
  LayoutTable<PagePlaces> pages_;
  LayoutTable<SectionPlaces> sections_;
  LayoutTable<TextPlaces> texts_;
  LayoutTable<RecordedClef> clefs_;
  std::unique_ptr<DrawnLayout> atLayoutResolution_;
};

// The layout drawing on this thread writes: the bound one, else the thread's own.
DrawnLayout& ActiveLayout();
// The places of `stave` in the active layout, made when it has none.
inline StavePlaces& PlacesOf(const CClef& stave) { return ActiveLayout().Places(stave); }
// The places the active layout's last drawing of `stave` left; empty when never drawn.
inline const StavePlaces& LastPlacesOf(const CClef& stave) { return ActiveLayout().LastPlaces(stave); }
// The frame the active layout's last drawing of `stave` laid it out in; the default when never
// drawn.
inline const StaveFrame& LastFrameOf(const CClef& stave) { return ActiveLayout().FrameOf(stave); }
inline SystemPlaces& PlacesOf(const CStaveArray& system) { return ActiveLayout().Places(system); }
inline const SystemPlaces& LastPlacesOf(const CStaveArray& system) { return ActiveLayout().LastPlaces(system); }
inline Rect SystemAreaOf(const CStaveArray& system) { return ActiveLayout().SystemArea(system); }
inline LinePlaces& PlacesOf(const CInstrument& line) { return ActiveLayout().Places(line); }
inline const LinePlaces& LastPlacesOf(const CInstrument& line) { return ActiveLayout().LastPlaces(line); }
inline PagePlaces& PlacesOf(const CPageDlg& page) { return ActiveLayout().Places(page); }
inline const PagePlaces& LastPlacesOf(const CPageDlg& page) { return ActiveLayout().LastPlaces(page); }
inline SectionPlaces& PlacesOf(const CSystemArray& section) { return ActiveLayout().Places(section); }
inline const SectionPlaces& LastPlacesOf(const CSystemArray& section) { return ActiveLayout().LastPlaces(section); }
// The clef the active layout's drawing recorded on a definition's stave, made when none was.
inline RecordedClef& RecordedClefOf(const CClef& definitionStave) { return ActiveLayout().Recorded(definitionStave); }
// Where the active layout's drawing put `event` in `view`.
inline EventRect DrawnRectOf(const CMetaEvent& event, int view) { return ActiveLayout().DrawnRect(event, view); }

inline TextPlaces& PlacesOf(const CTrackText& text) { return ActiveLayout().Places(text); }
// Where the active layout's drawing put `text` (see DrawnTexts::DrawnRect).
inline Rect DrawnRectOf(const CTrackText& text) { return ActiveLayout().DrawnRect(text); }

// Makes `layout` the active one on this thread while it lives, then the one before again.
class LayoutBinding {
 public:
  explicit LayoutBinding(DrawnLayout& layout);
  ~LayoutBinding();
  LayoutBinding(const LayoutBinding&) = delete;
  LayoutBinding& operator=(const LayoutBinding&) = delete;

 private:
  DrawnLayout* previous_;
};

}  // namespace vornel
