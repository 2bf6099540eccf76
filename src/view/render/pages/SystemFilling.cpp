#include "view/render/pages/SystemFilling.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "document/CPageDlg.h"
#include "model/instrument/CInstrument.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/score/SharedStaveBreaks.h"
#include "model/score/SystemSlots.h"
#include "platform/draw/MulDiv.h"
#include "view/render/layout/DrawnLayout.h"
#include "view/render/pages/SectionPages.h"
#include "view/render/pages/SystemMeasuring.h"
#include "view/render/pages/SystemGrid.h"
#include "view/render/tablature/TabColumns.h"

namespace vornel {

namespace {

// What a system shows besides its music that an import sets: names, tuning, indents.
struct SystemLook {
  int32_t printTuning = 0;
  int32_t nameInstruments = 0;
  int32_t leftIndents = 0;
  int32_t rightIndents = 0;
};

SystemLook LookOf(const CStaveArray& system) {
  return {system.printTuning, system.nameInstruments, system.leftIndents, system.rightIndents};
}

void ApplyLook(CStaveArray& system, const SystemLook& look) {
  system.printTuning = look.printTuning;
  system.nameInstruments = look.nameInstruments;
  system.leftIndents = look.leftIndents;
  system.rightIndents = look.rightIndents;
}

bool HasMusic(const nChordArray& voice) {
  return std::any_of(voice.begin(), voice.end(), [](const auto& e) { return e != nullptr && !e->IsStaveBreak(); });
}

bool SectionHasMusic(const CSystemArray& section) {
  for (const auto& system : section.systems.items()) {
    if (system == nullptr || system->hidden != 0) continue;
    for (const auto& line : system->lines.items()) {
      if (line != nullptr && (HasMusic(line->firstVoice) || HasMusic(line->secondVoice))) return true;
    }
  }
  return false;
}

// The width the staves of system `s` take, drawn on a page of `printable`: what is left of it
// after the names, the clef and key and the indents.
int32_t StaveWidth(CSystemArray& section, size_t s, DeviceContext& dc, CPageDlg& page, const Rect& printable) {
  MeasureSystem(section, s, dc, page, 0, printable);
  const CStaveArray& system = *section.systems.at(s);
  for (const auto& line : system.lines.items()) {
    if (!LineShown(line.get())) continue;
    for (const auto& stave : line->staves.items()) {
      if (stave != nullptr && LastFrameOf(*stave).area.Width() > 0) return LastFrameOf(*stave).area.Width();
    }
  }
  return printable.Width();
}

// Whether the section's systems end with the bar line they break at (else the bar line starts
// the next system): as its first system that has another after it does.
BreakAtBar BreakOf(const CSystemArray& section) {
  for (size_t s = 0; s + 1 < section.systems.size(); ++s) {
    const CStaveArray& system = *section.systems.at(s);
    if (system.hidden != 0 || system.lines.empty()) continue;
    return EndsWithBarLine(*system.Line(0)) ? BreakAtBar::kAfter : BreakAtBar::kBefore;
  }
  return BreakAtBar::kAfter;
}

bool WritesTablature(const CInstrument& line) {
  return std::any_of(line.staves.begin(), line.staves.end(), [](const auto& s) { return s != nullptr && s->IsTablature(); });
}

}  // namespace

int32_t LeastColumnTenths(bool engraved, int32_t pageColumnTenths) {
  if (engraved) return std::max(pageColumnTenths * kLeastEngravedSharePercent / 100, 1);
  return std::min(kLeastTabColumnTenths, std::max(pageColumnTenths, 1));
}

void FillSystemsByWidth(CSystemArray& section, DeviceContext& dc, CPageDlg& page, const Rect& printable) {
  if (section.systems.empty() || section.definitions.empty() || !SectionHasMusic(section)) return;
  const BreakAtBar where = BreakOf(section);
  const SystemLook firstLook = LookOf(*section.systems.at(0));
  std::optional<SystemLook> laterLook;
  if (section.systems.size() > 1) laterLook = LookOf(*section.systems.at(1));
  const int32_t firstWidth = StaveWidth(section, 0, dc, page, printable);
  const int32_t laterWidth = laterLook ? StaveWidth(section, 1, dc, page, printable) : firstWidth;

  // The music of all the systems in one, measured as one row of columns.
  section.ReflowSystems(true, 0);
  size_t first = 0;
  while (first + 1 < section.systems.size() && section.systems.at(first)->hidden != 0) ++first;
  const CStaveArray& joined = *section.systems.at(first);
  std::vector<SlotVoice> voices;
  std::vector<std::pair<size_t, size_t>> owners;  // the definition and voice of each
  std::vector<const CInstrument*> drawnLines;     // the line of each voice drawn, else null
  size_t drawn = 0;
  bool engraved = false;
  bool allEngraved = true;
  for (size_t j = 0; j < joined.lines.size() && j < section.definitions.size(); ++j) {
    const CInstrument* line = joined.Line(j);
    if (line == nullptr) continue;
    const bool shown = LineShown(line);
    const std::array<bool, 2> voicesDrawn = DrawnVoices(*line);
    for (const auto& stave : line->staves.items()) {
      if (!shown || stave == nullptr) continue;
      engraved = engraved || SpacedAsEngraved(*stave);
      allEngraved = allEngraved && SpacedAsEngraved(*stave);
    }
    for (size_t v = 0; v < 2; ++v) {
      const nChordArray& voice = line->Voice(v);
      if (!HasMusic(voice)) continue;
      SlotVoice slots;
      slots.events.reserve(voice.size());
      for (const auto& e : voice) slots.events.push_back(e.get());
      slots.halfColumnBars = line->definition != nullptr && line->definition->showBarlines != 0;
      voices.push_back(std::move(slots));
      owners.emplace_back(j, v);
      const bool isDrawn = shown && voicesDrawn[v];
      drawnLines.push_back(isDrawn ? line : nullptr);
      if (isDrawn) ++drawn;
    }
  }
  // As the drawing lays them out (SharesColumns): voices on shared columns, engraved where a
  // stave is; otherwise a column to a chord.
  const bool engravedGrid = engraved && SharesColumns(drawn, engraved, allEngraved);
  const int32_t pageTenths = static_cast<int32_t>(std::min<uint32_t>(page.ColumnWidth(), 100000));
  const int32_t pageColumn = std::max(MulDiv(pageTenths, dc.LogPixelsX(), 254), 1);
  // What the chords write beside their places, in pixels (a unit of the grid to a pixel).
  MeasureSlotReach(voices, drawnLines, dc, 100, SystemSlots::kUnitsPerColumn);
  int32_t column = std::max(MulDiv(LeastColumnTenths(engravedGrid, pageTenths), dc.LogPixelsX(), 254), 1);
  if (!engravedGrid) {
    // A column to a chord, as wide as the widest chord writes, no wider than the page's.
    for (SlotVoice& voice : voices) {
      for (const auto& [left, right] : voice.reach) column = std::max(column, left + right);
      voice.reach.clear();
    }
    column = std::min(column, pageColumn);
    // Ornaments and fingerings beside the letters, strokes before bourdons and signatures
    // shown take room of their own beyond the column, as the tablature's columns give it.
    for (size_t k = 0; k < voices.size(); ++k) {
      const CInstrument* line = drawnLines[k];
      if (line == nullptr || line->definition == nullptr || !WritesTablature(*line)) continue;
      const auto& [j, v] = owners[k];
      voices[k].reach = TabElementReach(dc, *line->definition, 100, joined.Line(j)->Voice(v), column);
    }
  }
  // Each system holds the columns laid out at the least column width, the chords' ink kept
  // apart, that fit its width; the drawing narrows its columns no further.
  const double unit = double(column) / SystemSlots::kUnitsPerColumn;
  const std::vector<std::vector<size_t>> places = FittingStaveBreakPlaces(
      WithReachAt(voices, column), engravedGrid ? SlotSpacing::kEngraved : SlotSpacing::kTablature, where,
      [&](size_t system, int64_t from, int64_t to) {
        return double(to - from) * unit <= double(system == 0 ? firstWidth : laterWidth);
      });
  CSystemArray::SystemBreakPlaces given(section.definitions.size());
  for (size_t k = 0; k < owners.size() && k < places.size(); ++k) given[owners[k].first][owners[k].second] = places[k];
  section.ReflowSystemsAt(given);

  ApplyLook(*section.systems.at(0), firstLook);
  if (laterLook) {
    for (size_t s = 1; s < section.systems.size(); ++s) ApplyLook(*section.systems.at(s), *laterLook);
  }
  // Finished as reading the section back finishes it, so that the first save is stable.
  section.RecalculateSection(CSystemArray::VoiceAlignment::kAsTheyStand);
}

}  // namespace vornel
