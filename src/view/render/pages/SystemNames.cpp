#include "view/render/pages/SystemNames.h"

#include <algorithm>
#include <memory>

#include "model/instrument/CInstrument.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/score/CStaveArray.h"
#include "model/score/StaveRenderer.h"
#include "view/render/DrawingStaveRenderer.h"
#include "view/render/pages/SystemGrid.h"
#include "view/render/pages/TrackTextDrawing.h"

namespace vornel {

NameWrapOverride::NameWrapOverride(const CStaveArray& system, DeviceContext& dc, int32_t zoom, bool shortened, int64_t width) {
  Size gap{CInstrument::kNameGapHundredths, CInstrument::kNameGapHundredths};
  dc.HimetricToDevice(gap);
  const int64_t room = width / 4 - gap.cx;
  if (room <= 0) return;
  const std::unique_ptr<DeviceContext> measuring = CreateMeasuringDevice(&dc);
  for (const auto& line : system.lines.items()) {
    if (!LineShown(line.get()) || line->definition == nullptr) continue;
    CInstrumentDlg& d = *line->definition;
    std::string* field = shortened && !d.shortName.empty() ? &d.shortName : &d.nameText.text;
    if (std::any_of(saved_.begin(), saved_.end(), [field](const auto& s) { return s.first == field; })) continue;
    CTrackText text = d.nameText;
    text.text = *field;
    if (InstrumentNameSize(*measuring, text, zoom).cx <= room) continue;
    std::string wrapped = WrapToWidth(text, *measuring, static_cast<int32_t>(room), zoom);
    if (wrapped == *field) continue;
    saved_.emplace_back(field, std::move(*field));
    *field = std::move(wrapped);
  }
}

NameWrapOverride::~NameWrapOverride() {
  for (auto& [field, text] : saved_) *field = std::move(text);
}

int32_t NamesRoom(const CStaveArray& system, DeviceContext& dc, int32_t zoom, bool shortened, int64_t width) {
  const std::unique_ptr<DeviceContext> measuring = CreateMeasuringDevice(&dc);
  int32_t widest = 0;
  for (const auto& line : system.lines.items()) {
    if (!LineShown(line.get()) || line->definition == nullptr) continue;
    const CInstrumentDlg& d = *line->definition;
    if (shortened && !d.shortName.empty()) {
      CTrackText text = d.nameText;
      text.text = d.shortName;
      widest = std::max(widest, InstrumentNameSize(*measuring, text, zoom).cx);
    } else {
      widest = std::max(widest, InstrumentNameSize(*measuring, d.nameText, zoom).cx);
    }
  }
  if (widest <= 0) return 0;
  Size gap{CInstrument::kNameGapHundredths, CInstrument::kNameGapHundredths};
  dc.HimetricToDevice(gap);
  return static_cast<int32_t>(std::min<int64_t>(int64_t{widest} + gap.cx, std::max<int64_t>(width / 4, 0)));
}


}  // namespace vornel
