/*
 * Works out the instruments' names written before a system's staves. PlaceWrappedNames breaks each
 * name wider than a quarter of the width, less the name gap, and leaves the result in the line's
 * places in the layout. NamesRoom gives the widest shown name plus that gap, capped at the same
 * quarter. Both measure text on a measuring device made from `dc`, and both convert the gap to
 * device units through HimetricToDevice.
 */
#include "view/render/pages/SystemNames.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/instrument/CInstrument.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/score/CStaveArray.h"
#include "model/score/StaveRenderer.h"
#include "view/render/DrawingStaveRenderer.h"
#include "view/render/layout/DrawnLayout.h"
#include "view/render/pages/LineDrawing.h"
#include "view/render/pages/SystemGrid.h"
#include "view/render/pages/TrackTextDrawing.h"

namespace vornel {

void PlaceWrappedNames(const CStaveArray& system, DeviceContext& dc, int32_t zoom, bool shortened, int64_t width) {
  Size gap{CInstrument::kNameGapHundredths, CInstrument::kNameGapHundredths};
  dc.HimetricToDevice(gap);
  // Example: width 2000 and a gap of 40 give room 460. When room is 0 or less, no measuring device
  // is made, so each line only has its broken name cleared.
  const int64_t room = width / 4 - gap.cx;
  const std::unique_ptr<DeviceContext> measuring = room > 0 ? CreateMeasuringDevice(&dc) : nullptr;
  // Lines of one definition write one name: it is broken once.
  std::vector<std::pair<const CInstrumentDlg*, std::optional<std::string>>> broken;
  for (const auto& line : system.lines.items()) {
    if (line == nullptr) continue;
    std::optional<std::string>& placed = PlacesOf(*line).wrappedName;
    // Cleared before any check, so that a name broken on an earlier drawing does not stay when the
    // line is now hidden or its name fits.
    placed.reset();
    if (measuring == nullptr || !LineShown(line.get()) || line->definition == nullptr) continue;
    const CInstrumentDlg& d = *line->definition;
    // A definition already handled gives its lines the same result, including "not broken".
    const auto done = std::find_if(broken.begin(), broken.end(), [&d](const auto& b) { return b.first == &d; });
    if (done != broken.end()) {
      placed = done->second;
      continue;
    }
    const std::string& field = DefinitionName(d, shortened);
    CTrackText text = d.nameText;
    text.text = field;
    if (InstrumentNameSize(*measuring, text, zoom).cx > room) {
      std::string wrapped = WrapToWidth(text, *measuring, static_cast<int32_t>(room), zoom);
      // Kept only when breaking changed the text; a name WrapToWidth hands back unchanged stays
      // unset.
      if (wrapped != field) placed = std::move(wrapped);
    }
    broken.emplace_back(&d, placed);
  }
}

int32_t NamesRoom(const CStaveArray& system, DeviceContext& dc, int32_t zoom, bool shortened, int64_t width) {
  const std::unique_ptr<DeviceContext> measuring = CreateMeasuringDevice(&dc);
  int32_t widest = 0;
  for (const auto& line : system.lines.items()) {
    if (!LineShown(line.get()) || line->definition == nullptr) continue;
    widest = std::max(widest, InstrumentNameSize(*measuring, ShownName(*line, shortened), zoom).cx);
  }
  // With no shown line that has a definition, or only names of no width, no room is asked and no
  // gap is added.
  if (widest <= 0) return 0;
  Size gap{CInstrument::kNameGapHundredths, CInstrument::kNameGapHundredths};
  dc.HimetricToDevice(gap);
  // Example: widest 300, gap 40, width 1000 gives min(340, 250) = 250; a negative width caps the
  // room at 0.
  return static_cast<int32_t>(std::min<int64_t>(int64_t{widest} + gap.cx, std::max<int64_t>(width / 4, 0)));
}


}  // namespace vornel
