/*
 * Sizes the chord palette's grid from the pane width and builds the insert command for the
 * selected letter.
 */
#include "view/charts/ChordPaletteLayout.h"

#include <algorithm>

#include "platform/UserPrompts.h"
#include "platform/commands/CommandCatalogue.h"
#include "view/charts/ChartGrids.h"

namespace vornel {

PaletteLayout LayoutChordPalette(int width) {
  PaletteLayout layout;
  layout.columns = std::max(width / kPaletteCellWidth, 1);
  // Width 120 gives 2 columns and 25 / 2 + 1 = 13 rows; width 30 gives 1 column and 26 rows.
  layout.rows = 25 / layout.columns + 1;
  layout.chart = {0, kPaletteToolbarHeight, layout.columns * kPaletteCellWidth,
                  kPaletteToolbarHeight + layout.rows * kPaletteCellHeight};
  return layout;
}

std::optional<view::CommandEvent> PaletteInsertCommand(const ChordChartGrid& grid) {
  const char16_t letter = grid.SelectedLetter();
  if (letter == 0) {
    Prompts().Beep(BeepKind::kError);
    return std::nullopt;
  }
  view::CommandEvent event;
  event.id = cmd::kInsertAlfabeto;
  // The value is the letter's offset from A, so C sends 2.
  event.value = letter - u'A';
  return event;
}

}  // namespace vornel
