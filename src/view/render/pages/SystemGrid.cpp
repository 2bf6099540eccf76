#include "view/render/pages/SystemGrid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "document/CPageDlg.h"
#include "model/events/CMetaEvent.h"
#include "model/instrument/CInstrument.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/instrument/CTabInstrument.h"
#include "model/score/CStaveArray.h"
#include "model/score/StaveRenderer.h"
#include "model/text/CNotationFont.h"
#include "platform/BuildBudget.h"
#include "platform/draw/MulDiv.h"
#include "view/draw/DrawContext.h"
#include "view/draw/FontDrawing.h"
#include "view/render/LabelDrawing.h"
#include "view/render/TabFonts.h"
#include "view/render/layout/DrawnLayout.h"

namespace vornel {

namespace {

// The least room between the ink of two neighbouring chords.
constexpr int32_t kInkGapTenths = 10;

// Measures what chords write beside their place, on a device of its own (the drawing device
// keeps its state and records nothing), in units of the grid.
class ChordInk {
 public:
  ChordInk(DeviceContext& dc, int32_t zoom, int32_t columnWidth)
      : measuring_(CreateMeasuringDevice(&dc)), zoom_(zoom),
        unit_(std::max(double(columnWidth) / SystemSlots::kUnitsPerColumn, 0.01)),
        gap_(MulDiv(kInkGapTenths, dc.LogPixelsX(), 254)) {
    const PageDrawSettings* settings = PageSettingsOf(dc);
    centredLyrics_ = settings != nullptr && settings->centerLyrics;
    lyricFont_ = PageFontOrDefault(dc, kFontLyrics);
  }

  // `space` is the staff space of the line's staff of notation, 0 when it has none;
  // `accidental` whether the chord shows one before its heads there.
  std::pair<int32_t, int32_t> Of(const nChord& chord, const CTabInstrument* tablature, int32_t space,
                                 bool accidental) {
    int32_t left = 0;
    int32_t right = 0;
    if (space > 0) {
      // Note heads (or a rest) about the place, a little apart from the next chord's; an
      // accidental stands before its head when the chord before leaves it three accidentals'
      // room (else it is moved above or below the head), three spaces from the chord before.
      left = HalfHead(space) + (accidental ? Units(space * 3 / 2) : 0);
      right = HalfHead(space);
      // A dotted value's dot stands right of its head, past the flag of a value that has one.
      if ((chord.rhythm & 8) != 0 && !chord.notes.empty()) {
        right = Units(space * 3 / 4 + ((chord.rhythm & 7) >= 4 ? 2 * space : space));
      }
    }
    if (tablature != nullptr && !chord.notes.empty()) {
      const int32_t w = WidestFret(chord, *tablature);
      if (w > 0) {
        left = std::max(left, Units(w / 2 + gap_ / 2));
        right = std::max(right, Units(w - w / 2 + gap_ / 2));
      }
    }
    for (const auto& event : chord.metaEvents) {
      if (event == nullptr || event->kind != CMetaEvent::kLyrics || event->text.empty()) continue;
      const int32_t w = TextWidth(event->text);
      left = std::max(left, centredLyrics_ ? Units(w / 2 + gap_ / 2) : 0);
      right = std::max(right, Units(centredLyrics_ ? w - w / 2 + gap_ / 2 : w + gap_));
    }
    return {left, right};
  }

  // Half a note head and half the room between two heads, in units, for a staff `space`.
  int32_t HalfHead(int32_t space) const { return Units(space * 3 / 4); }

  // The staff space of the line's staves of notation (its notation font's space).
  int32_t StaffSpace(const CInstrument& line) { return NotationCharWidth(line, U' '); }

  // How far right of a bar line's place the clef it changes to reaches, with room for the note
  // head after it: the clef stands a millimetre after the line, a little smaller than the
  // staff's own clef, which this measures.
  int32_t ClefChange(const nChord& bar, const CInstrument& line) {
    if (!bar.IsBarLine() || bar.BarChange() != 2) return 0;
    const CMetaEvent* clef = bar.metaEvents.Find(CMetaEvent::kClef);
    if (clef == nullptr || (clef->value & 0xFF) > 4) return 0;
    const int32_t width = NotationCharWidth(line, 0x21 + (clef->value & 0xFF));
    return width > 0 ? Units(MulDiv(100, measuring_->LogPixelsX(), 2540) + width + 2 * gap_) : 0;
  }

  // The room a time signature of its own takes on staves of notation: it is drawn about its
  // place, two staff spaces either side, and the next chord keeps three spaces clear of its
  // place (room for an accidental before its head). Nothing (the column's own width) for other
  // special events and on lines with a tablature, whose signatures are drawn otherwise.
  int32_t TimeSignature(const nChord& event, const CInstrument& line) {
    if (!event.IsSpecialEvent() || (event.status & 0xFF0) != 0x10 ||
        event.metaEvents.Find(CMetaEvent::kTimeSignature) == nullptr) {
      return 0;
    }
    for (const auto& stave : line.staves.items()) {
      if (stave != nullptr && stave->IsTablature()) return 0;
    }
    const int32_t space = NotationCharWidth(line, U' ');
    return space > 0 ? Units(5 * space) : 0;
  }

 private:
  int32_t Units(int32_t pixels) const { return static_cast<int32_t>(std::ceil(pixels / unit_)); }

  int32_t TextWidth(const std::string& text) {
    const FontSpec previous = CreateScaledFont(lyricFont_, static_cast<float>(zoom_), *measuring_);
    Rect size;
    measuring_->DrawText(text, size, DT_CALCRECT | DT_NOPREFIX);
    measuring_->SelectFont(previous);
    return size.Width();
  }

  // The widest fret text of the chord's notes on the tablature's lines (bourdons are written
  // under them and keep their own room).
  int32_t WidestFret(const nChord& chord, const CTabInstrument& tab) {
    const int courses = std::clamp(tab.tuning.lines, 0, static_cast<int32_t>(nTuning::kMaxCourses));
    int32_t widest = 0;
    for (const auto& note : chord.notes) {
      if (note == nullptr || note->string >= courses) continue;
      std::string text;
      if (!tab.GetFretText(note->pitch - 23, note->string, text) || text.empty()) continue;
      auto& widths = fretWidths_[&tab];
      auto found = widths.find(text);
      if (found == widths.end()) {
        const FontSpec previous = SelectTabFont(tab, *measuring_, true, zoom_);
        found = widths.emplace(text, measuring_->GetTextExtent(text).cx).first;
        measuring_->SelectFont(previous);
      }
      widest = std::max(widest, found->second);
    }
    return widest;
  }

  int32_t NotationCharWidth(const CInstrument& line, char32_t code) {
    return vornel::NotationCharWidth(*measuring_, line, zoom_, code);
  }

  std::unique_ptr<DeviceContext> measuring_;
  int32_t zoom_;
  double unit_;
  int32_t gap_;
  bool centredLyrics_ = false;
  dfLogFont lyricFont_;
  std::map<const CTabInstrument*, std::map<std::string, int32_t>> fretWidths_;
};

// Which chords of a voice show an accidental on a staff of notation: a note whose step the bar
// (or else the key) has left at another alteration.
class BarAccidentals {
 public:
  explicit BarAccidentals(const CKey& key) : key_(key) {}
  void NewBar() { shown_.clear(); }
  bool Shows(const nChord& chord) {
    bool shows = false;
    for (const auto& note : chord.notes) {
      if (note == nullptr || note->name == 0) continue;
      const int step = note->interval;
      const int alteration = note->pitch - CKey::NaturalPitch(step);
      const auto found = shown_.find(step);
      const int current = found != shown_.end() ? found->second : key_.GetStepAlteration(step % 7);
      shows = shows || alteration != current;
      shown_[step] = alteration;
    }
    return shows;
  }

 private:
  CKey key_;
  std::map<int, int> shown_;
};

// The tablature whose fret digits a line writes, or null (staff notation, percussion).
const CTabInstrument* FretTablature(const CInstrument& line) {
  for (const auto& stave : line.staves.items()) {
    if (stave == nullptr || !stave->IsTablature() || stave->tabInstrument == nullptr) continue;
    if (stave->tabInstrument->tabStyle == CTabInstrument::kOwnFlags) continue;
    return stave->tabInstrument;
  }
  return nullptr;
}

// A meter change the system before ended with stands at the start of the lines that take it up
// (view/render/pages/CarriedMeters.h): every voice then opens with a bar line, which carries
// the change where its line takes one up, so that the voices' first chords still stand
// together after it. True when the voices were given one.
bool LeadWithCarriedMeters(const SystemGrid& grid, std::vector<SlotVoice>& voices) {
  static const nChord kOpeningBar(0x01);
  std::vector<const nChord*> leads;
  bool any = false;
  for (const auto& [line, v] : grid.voices) {
    const nChord* lead = nullptr;
    for (const auto& stave : line->staves.items()) {
      if (stave != nullptr && lead == nullptr) lead = PlacesOf(*stave).carriedMeters[v].get();
    }
    any = any || lead != nullptr;
    leads.push_back(lead != nullptr ? lead : &kOpeningBar);
  }
  if (!any) return false;
  for (size_t k = 0; k < voices.size() && k < leads.size(); ++k) {
    voices[k].events.insert(voices[k].events.begin(), leads[k]);
  }
  return true;
}

// The places of the voices' own elements, without the opening bar lines given to them.
void DropLead(SystemGrid& grid, bool lead) {
  if (!lead) return;
  for (std::vector<int64_t>& places : grid.slots.places) {
    if (!places.empty()) places.erase(places.begin());
  }
}

}  // namespace

int32_t NotationCharWidth(DeviceContext& dc, const CInstrument& line, int32_t zoom, char32_t code) {
  if (line.definition == nullptr) return 0;
  const CNotationFont& font = line.definition->notationFont;
  FontSpec spec;
  spec.lfHeight = font.ScaledHeight(dc.LogPixelsY(), zoom);
  if (spec.lfHeight == 0 || font.face.empty()) return 0;
  spec.lfWeight = font.logFont.lfWeight;
  spec.lfCharSet = font.logFont.lfCharSet;
  spec.lfFaceName = font.face;
  const FontSpec previous = dc.SelectFont(spec);
  const int32_t width = dc.GetCharWidth(code);
  dc.SelectFont(previous);
  return width;
}

std::array<bool, 2> DrawnVoices(const CInstrument& line) {
  std::array<bool, 2> drawn = {false, false};
  for (const auto& stave : line.staves.items()) {
    if (stave == nullptr) continue;
    // The columns are laid out for the voices printed, whatever the window's view mode shows:
    // the window's pages are the print's.
    const int32_t shown = stave->ShownVoices(true);
    if (shown != 1) drawn[0] = true;
    if (shown != 0) drawn[1] = true;
  }
  return drawn;
}

void MeasureSlotReach(std::vector<SlotVoice>& voices, const std::vector<const CInstrument*>& lines, DeviceContext& dc,
                      int32_t zoom, int32_t columnWidth) {
  ChordInk ink(dc, zoom, columnWidth);
  for (size_t k = 0; k < voices.size() && k < lines.size(); ++k) {
    if (lines[k] == nullptr) continue;
    const CInstrument& line = *lines[k];
    const CTabInstrument* tablature = FretTablature(line);
    const bool notation = std::any_of(line.staves.begin(), line.staves.end(),
                                      [](const auto& stave) { return stave != nullptr && !stave->IsTablature(); });
    const int32_t space = notation ? ink.StaffSpace(line) : 0;
    SlotVoice& voice = voices[k];
    voice.reach.assign(voice.events.size(), {0, 0});
    BarAccidentals accidentals(line.definition != nullptr ? line.definition->key : CKey());
    for (size_t i = 0; i < voice.events.size(); ++i) {
      const nChord* e = voice.events[i];
      if (e == nullptr) continue;
      CheckBuildBudget();  // an import's sections are measured under its budget
      if (e->IsBarLine()) accidentals.NewBar();
      if (e->IsChord()) voice.reach[i] = ink.Of(*e, tablature, space, space > 0 && accidentals.Shows(*e));
      // A bar line on a staff of notation keeps the room of a head after it.
      if (e->IsBarLine()) voice.reach[i] = {0, std::max(ink.ClefChange(*e, line), space > 0 ? ink.HalfHead(space) : 0)};
      if (e->IsSpecialEvent()) voice.reach[i] = {0, ink.TimeSignature(*e, line)};
    }
  }
}

bool LineShown(const CInstrument* line) {
  return line != nullptr && (line->definition == nullptr || line->definition->visible != 0);
}

bool EndsWithBarLine(const CInstrument& line) {
  const std::array<bool, 2> drawn = DrawnVoices(line);
  for (size_t v = 0; v < 2; ++v) {
    if (!drawn[v]) continue;
    const nChordArray& voice = line.Voice(v);
    for (size_t i = voice.size(); i-- > 0;) {
      const nChord* e = voice.at(i);
      if (e == nullptr) continue;
      if (e->IsBarLine()) return true;
      break;
    }
  }
  return false;
}

bool SharesColumns(size_t drawnVoices, bool engraved, bool allEngraved) {
  return drawnVoices >= 2 || (drawnVoices == 1 && engraved && allEngraved);
}

std::optional<SystemGrid> LayOutSystemGrid(const CStaveArray& system, DeviceContext& dc, int32_t zoom,
                                           int32_t columnWidth, int64_t width) {
  SystemGrid grid;
  std::vector<SlotVoice> voices;
  bool engraved = false;
  bool allEngraved = true;
  for (const auto& line : system.lines.items()) {
    if (!LineShown(line.get())) continue;
    const std::array<bool, 2> drawn = DrawnVoices(*line);
    for (const auto& stave : line->staves.items()) {
      if (stave == nullptr) continue;
      engraved = engraved || SpacedAsEngraved(*stave);
      allEngraved = allEngraved && SpacedAsEngraved(*stave);
    }
    for (size_t v = 0; v < 2; ++v) {
      const nChordArray& voice = line->Voice(v);
      if (!drawn[v] || std::none_of(voice.begin(), voice.end(), [](const auto& e) { return e != nullptr; })) continue;
      SlotVoice slots;
      slots.events.reserve(voice.size());
      for (const auto& e : voice) slots.events.push_back(e.get());
      slots.halfColumnBars = line->definition != nullptr && line->definition->showBarlines != 0;
      voices.push_back(std::move(slots));
      grid.voices.emplace_back(line.get(), v);
    }
  }
  if (!SharesColumns(voices.size(), engraved, allEngraved)) return std::nullopt;
  grid.engraved = engraved;
  grid.columnWidth = std::max(columnWidth, 1);
  const bool lead = LeadWithCarriedMeters(grid, voices);
  if (!engraved) {
    // Tablature written as tablature keeps its columns as they are.
    grid.slots = LaySystemSlots(voices, SlotSpacing::kTablature);
    DropLead(grid, lead);
    if (grid.slots.end <= 0) return std::nullopt;
    return grid;
  }
  // Engraved music makes room for what its chords write, measured once in pixels.
  std::vector<const CInstrument*> lines;
  for (const auto& owner : grid.voices) lines.push_back(owner.first);
  MeasureSlotReach(voices, lines, dc, zoom, SystemSlots::kUnitsPerColumn);
  const auto layAt = [&](int32_t column) { return LaySystemSlots(WithReachAt(voices, column), SlotSpacing::kEngraved); };
  const auto widthAt = [](const SystemSlots& slots, int32_t column) {
    return slots.end * column / SystemSlots::kUnitsPerColumn;
  };
  grid.slots = layAt(grid.columnWidth);
  if (width > 0 && widthAt(grid.slots, grid.columnWidth) > width) {
    // Too wide: narrower columns, each chord still keeping its ink clear of the one before, down
    // to the least share of the column width; the drawing narrows evenly what is left over.
    int32_t fits = std::max(grid.columnWidth * kLeastEngravedSharePercent / 100, 1);
    SystemSlots narrowest = layAt(fits);
    if (widthAt(narrowest, fits) <= width) {
      int32_t tooWide = grid.columnWidth;
      while (tooWide - fits > 1) {
        const int32_t column = fits + (tooWide - fits) / 2;
        SystemSlots slots = layAt(column);
        if (widthAt(slots, column) <= width) {
          fits = column;
          narrowest = std::move(slots);
        } else {
          tooWide = column;
        }
      }
    }
    grid.slots = std::move(narrowest);
    grid.columnWidth = fits;
  }
  DropLead(grid, lead);
  if (grid.slots.end <= 0) return std::nullopt;
  return grid;
}

std::vector<SlotVoice> WithReachAt(const std::vector<SlotVoice>& pixels, int32_t columnWidth) {
  std::vector<SlotVoice> voices = pixels;
  const int64_t column = std::max(columnWidth, 1);
  const auto units = [column](int32_t px) {
    return static_cast<int32_t>((int64_t{px} * SystemSlots::kUnitsPerColumn + column - 1) / column);
  };
  for (SlotVoice& voice : voices) {
    for (auto& [left, right] : voice.reach) {
      left = units(left);
      right = units(right);
    }
  }
  return voices;
}

std::optional<int64_t> FinalBarPlace(const SystemGrid& grid) {
  std::optional<int64_t> place;
  for (size_t k = 0; k < grid.voices.size() && k < grid.slots.places.size(); ++k) {
    const nChordArray& voice = grid.voices[k].first->Voice(grid.voices[k].second);
    size_t last = voice.size();
    while (last > 0 && voice.at(last - 1) == nullptr) --last;
    if (last == 0 || !voice.at(last - 1)->IsBarLine() || last > grid.slots.places[k].size()) return std::nullopt;
    place = std::max(place.value_or(0), grid.slots.places[k][last - 1]);
  }
  return place;
}

void PlaceGrid(const CStaveArray& system, const SystemGrid* grid, double unit, int32_t linesEnd, bool atFinalBar) {
  for (const auto& line : system.lines.items()) {
    if (line == nullptr) continue;
    for (const auto& stave : line->staves.items()) {
      if (stave == nullptr) continue;
      PlacesOf(*stave).gridPlaces = {};
      PlacesOf(*stave).gridEnd = grid != nullptr ? static_cast<int32_t>(std::clamp<double>(std::round(double(grid->slots.end) * unit), 0, INT32_MAX)) : 0;
      PlacesOf(*stave).linesEnd = grid != nullptr ? linesEnd : -1;
      PlacesOf(*stave).linesAtFinalBar = grid == nullptr && atFinalBar;
    }
  }
  if (grid == nullptr) return;
  for (size_t k = 0; k < grid->voices.size(); ++k) {
    const auto& [line, v] = grid->voices[k];
    std::vector<int32_t> places;
    places.reserve(grid->slots.places[k].size());
    for (const int64_t p : grid->slots.places[k]) {
      places.push_back(static_cast<int32_t>(std::clamp<double>(std::round(double(p) * unit), 0, INT32_MAX)));
    }
    for (const auto& stave : line->staves.items()) {
      if (stave != nullptr) PlacesOf(*stave).gridPlaces[v] = places;
    }
  }
}

}  // namespace vornel
