/*
 * Holds the stave renderer in force and supplies a measuring renderer that lays out stave frames
 * without drawing. A function-local static slot starts out holding the measuring renderer.
 * ScopedStaveRenderer swaps another renderer in and puts the previous one back when it is
 * destroyed, and StaveRenderers returns whichever is installed. The measuring renderer derives
 * line spacing from the font or the tablature, then passes it to CClef::SetFrameGeometry.
 */
#include "model/score/StaveRenderer.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "model/instrument/CClef.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/Scaling.h"
#include "platform/ServiceSlots.h"
#include "platform/draw/Ink.h"
#include "platform/draw/MulDiv.h"
#include "platform/draw/PageArithmetic.h"
#include "platform/draw/RecordingDevice.h"

namespace vornel {

namespace {

constexpr int32_t kMaxSpacing = 100000;  // pixels; beyond it a stored size is no size
constexpr int32_t kScreenDpi = 96;

// Until a drawing renderer is installed, staves are laid out without drawing.
ObjectSlot<StaveRenderer>& Installed() {
  static MeasuringStaveRenderer measuring;
  static ObjectSlot<StaveRenderer> slot("stave renderer", measuring);
  return slot;
}
// Touching the slot at static initialisation creates it and its measuring renderer before any
// caller asks for the renderer.
const bool g_listed = (Installed(), true);

}  // namespace

int32_t MeasureStaffSpacing(DeviceContext& dc, const CNotationFont& font, int32_t zoom) {
  FontSpec spec;
  spec.lfHeight = font.ScaledHeight(dc.LogPixelsY(), SaneZoom(zoom));
  spec.lfWeight = font.logFont.lfWeight;
  spec.lfCharSet = font.logFont.lfCharSet;
  spec.lfFaceName = font.face;
  // The caller's font is put back afterwards, so later drawing on `dc` is unaffected by the
  // measurement.
  const FontSpec previous = dc.SelectFont(spec);
  int32_t spacing = dc.GetCharWidth(U' ');
  dc.SelectFont(previous);
  // Odd widths drop by one, so a 13-pixel space gives a spacing of 12.
  if (spacing % 2 != 0) --spacing;
  return spacing;
}

int32_t MeasureTablatureSpacing(const DeviceContext& dc, const CTabInstrument& tab, int32_t zoom) {
  const int32_t device = tab.ComputeDeviceSpacing(dc.LogPixelsX(), dc.LogPixelsY())[0];
  return MulDiv(device, SaneZoom(zoom), 100);
}

void MeasuringStaveRenderer::DrawStave(DeviceContext& dc, const CClef& stave, StaveFrame& frame, int32_t zoom,
                                       const CVoicesArray&, const Rect& rect, int32_t nameWidth, const CKey*,
                                       int32_t columnWidth) {
  zoom = SaneZoom(zoom);
  int32_t spacing = 0;
  int32_t thickness = 1;
  if (stave.IsTablature()) {
    if (stave.tabInstrument != nullptr) spacing = MeasureTablatureSpacing(dc, *stave.tabInstrument, zoom);
  } else {
    spacing = MeasureStaffSpacing(dc, stave.definition != nullptr ? stave.definition->notationFont : CNotationFont(),
                                  zoom);
    // With a spacing of 12 the lines are 1 pixel thick; any spacing under 8 gives 0.
    thickness = spacing / 8;
  }
  // A negative or absurdly large measured spacing is treated as 0 or capped at kMaxSpacing.
  spacing = std::clamp(spacing, 0, kMaxSpacing);
  frame.leftMargin = nameWidth;
  stave.SetFrameGeometry(frame, rect, spacing, thickness, columnWidth, dc.LogPixelsY(), zoom);
}

StaveRenderer& StaveRenderers() { return Installed().Get(); }

// Nested scopes restore correctly only when they are destroyed in reverse order of creation.
ScopedStaveRenderer::ScopedStaveRenderer(StaveRenderer& renderer) : previous_(Installed().Exchange(&renderer)) {}

ScopedStaveRenderer::~ScopedStaveRenderer() { Installed().Exchange(previous_); }

std::unique_ptr<DeviceContext> CreateMeasuringDevice(DeviceContext* dc) {
  std::unique_ptr<RecordingDevice> device;
  if (dc != nullptr) {
    device = std::make_unique<RecordingDevice>(dc->LogPixelsY(), dc->IsPrinting(),
                                               dc->GetTextEngine());
    device->SetAttachment(dc->GetAttachment());
  } else {
    device = std::make_unique<RecordingDevice>(kScreenDpi, false);
  }
  // Recording is switched off, so layout calls on this device leave nothing recorded.
  device->SetRecording(false);
  return device;
}

}  // namespace vornel
