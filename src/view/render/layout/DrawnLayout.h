#pragma once
// The view's layout of the staves it draws: where each stave's columns and note groups stood
// at its last drawing and what one system passed on to the next. Drawing fills it; the caret, a
// click and a selection read it. The score's objects hold none of it: a stave is known by its
// layout key, and what the layout keeps for staves that are gone is dropped as it grows.
//
// Drawing writes the layout that is active on its thread: a view binds its own while it paints
// and measures, and drawing with none bound (printing, export, tests) writes one the thread
// keeps.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "model/instrument/DrawnColumns.h"
#include "view/render/layout/StavePlaces.h"

namespace vornel {

class CClef;
class nChordArray;

class DrawnLayout : public DrawnColumns {
 public:
  DrawnLayout() = default;
  DrawnLayout(const DrawnLayout&) = delete;
  DrawnLayout& operator=(const DrawnLayout&) = delete;

  // The stave's places, made empty when it has none: what drawing writes.
  StavePlaces& Places(const CClef& stave);
  // What the last drawing left; empty places for a stave never drawn. Never makes them.
  const StavePlaces& LastPlaces(const CClef& stave) const;

  // How far column `column` of `voice` stands right of its place on the grid; columns past
  // the voice's end keep the shift of its last element.
  int64_t ColumnShift(const CClef& stave, int32_t voiceIndex, const nChordArray& voice, int64_t column) const;
  // Where column `column` of `voice` was drawn (past the voice's end, counted on in column
  // widths; on the even grid when the drawing did not place `voice`).
  int64_t ColumnX(const CClef& stave, int32_t voiceIndex, const nChordArray& voice, int64_t column) const;
  int64_t ColumnAt(const CClef& stave, int32_t voiceIndex, const nChordArray& voice, int64_t x) const override;

  // Staves the layout keeps places of (those gone included until it next drops them).
  size_t Size() const { return staves_.size(); }
  void Clear() { staves_.clear(); }

 private:
  struct Entry {
    std::weak_ptr<const void> stave;
    StavePlaces places;
  };
  // The places `voice` was drawn at (one per element and the stave's right end), or null when
  // they are not of its present length.
  const std::vector<uint32_t>* VoicePlaces(const CClef& stave, int32_t voiceIndex, const nChordArray& voice) const;
  void DropGone();

  std::unordered_map<const void*, Entry> staves_;
  size_t keptAfterDrop_ = 0;
};

// The layout drawing on this thread writes: the bound one, else the thread's own.
DrawnLayout& ActiveLayout();
// The places of `stave` in the active layout, made when it has none.
inline StavePlaces& PlacesOf(const CClef& stave) { return ActiveLayout().Places(stave); }
// The places the active layout's last drawing of `stave` left; empty when never drawn.
inline const StavePlaces& LastPlacesOf(const CClef& stave) { return ActiveLayout().LastPlaces(stave); }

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
