// An instrument line laid out and drawn through the installed stave renderer: each stave's
// place, the tuning's labels, the brace and the name; a system's lines measured.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/instrument/CInstrument.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/score/CStaveArray.h"
#include "model/score/StaveRenderer.h"
#include "model/text/CTrackText.h"
#include "platform/draw/RecordingDevice.h"
#include "view/render/pages/LineDrawing.h"
#include "view/render/layout/DrawnLayout.h"

namespace vornel {
namespace {

// Draws nothing and records what the line asked for; every stave is 40 high.
class FakeRenderer : public StaveRenderer {
 public:
  std::vector<std::string> calls;
  std::optional<int32_t> ApplicationZoom(const DeviceContext&) const override { return 150; }
  bool HighlightingOn() const override { return true; }
  void DrawStave(DeviceContext&, const CClef& stave, StaveFrame& frame, int32_t zoom, const CVoicesArray& voices,
                 const Rect& rect, int32_t nameWidth, const CKey* key, int32_t columnWidth) override {
    frame.area = {rect.left, rect.top, rect.right, rect.top + 40};
    frame.lineSpacing = 6;
    calls.push_back("stave " + std::to_string(rect.top) + " zoom " + std::to_string(zoom) + " code " +
                    std::to_string(LastPlacesOf(stave).positionCode) + " columns " +
                    std::to_string(frame.columnCount) + " voices " + std::to_string(voices.size()) + " name " +
                    std::to_string(nameWidth) + " width " + std::to_string(columnWidth) + (key ? " key" : ""));
  }
  int32_t DrawTuningLabels(DeviceContext&, const CTabInstrument&, int32_t x, int32_t y) override {
    calls.push_back("labels " + std::to_string(x) + "," + std::to_string(y));
    return 7;
  }
  void DrawStaveJoin(DeviceContext&, int32_t x, int32_t top, int32_t bottom, int32_t width) override {
    calls.push_back("join " + std::to_string(x) + " " + std::to_string(top) + "-" + std::to_string(bottom) + " " +
                    std::to_string(width));
  }
  void DrawName(DeviceContext&, const CTrackText& name, int32_t zoom, int32_t x, int32_t y) override {
    calls.push_back("name " + name.text + " " + std::to_string(zoom) + " " + std::to_string(x) + "," +
                    std::to_string(y));
  }
};

TEST(InstrumentLine, LayoutHandsEachStaveItsPlace) {
  CInstrumentDlg definition;
  definition.ApplyNotationPreset(7);  // tablature and a staff
  definition.nameText.text = "Lute";
  CInstrument line(definition);
  PlacesOf(line).columnCount = 12;
  FakeRenderer renderer;
  ScopedStaveRenderer installed(renderer);
  RecordingDevice dc(254);  // 100 device units to a millimetre... of a tenth: 1 mm is 10 units
  Rect rect{200, 1000, 900, 5000};
  EXPECT_EQ(DrawInstrumentLine(line, dc, rect, 0x1200, 50, 20, CInstrument::kDrawName | CInstrument::kDrawTuning), 1);
  EXPECT_EQ(rect.top, 1080);
  EXPECT_EQ(rect.bottom, 1080);
  EXPECT_EQ(LastPlacesOf(line).rect, (Rect{200, 1000, 900, 1080}));
  const std::vector<std::string> expected = {
      "stave 1000 zoom 150 code 4624 columns 12 voices 2 name 50 width 20 key",
      // Centred on the lines the tablature draws.
      "labels 150,1015",
      "stave 1040 zoom 150 code 4625 columns 12 voices 2 name 50 width 20 key",
      // At the start of the staff lines (left less the name width), left of the tuning labels.
      "join 116 1000-1064 15",
      // The name ends 4 mm left of the start of the staff lines, or a mm left of the brace
      // (twice 15 wide) when that is further: 116 - 30 - 10.
      "name Lute 150 76,1032",
  };
  EXPECT_EQ(renderer.calls, expected);
  EXPECT_EQ(definition.nameText.x, 0);  // drawing places a name without storing the place

  // Printing, or full size, draws at zoom 100 without highlighting.
  renderer.calls.clear();
  Rect again{200, 1000, 900, 5000};
  DrawInstrumentLine(line, dc, again, 0, 0, 0, CInstrument::kFullSize);
  EXPECT_EQ(renderer.calls.front(), "stave 1000 zoom 100 code 16 columns 12 voices 2 name 0 width 0 key");
  EXPECT_EQ(renderer.calls.back(), "join 190 1000-1064 15");
}

TEST(System, MeasuringSkipsHiddenInstrumentsAndHitTestingFindsTheLine) {
  CInstrumentDlg lute;
  lute.EnsureStave();
  CInstrumentDlg hidden;
  hidden.ApplyNotationPreset(5);
  hidden.visible = 0;
  CInstrumentDlg guitar;
  guitar.ApplyNotationPreset(2);
  CStaveArray system;
  system.RebuildLines({&lute, &hidden, &guitar});

  FakeRenderer renderer;
  ScopedStaveRenderer installed(renderer);
  // Until a layout draws the system, its area is where the stored form says it was drawn.
  system.storedArea = {1, 2, 3, 4};
  EXPECT_EQ(SystemAreaOf(system), (Rect{1, 2, 3, 4}));
  EXPECT_EQ(MeasureSystemLines(system, nullptr, 100, 500, 900, 2000), 80);
  EXPECT_EQ(SystemAreaOf(system), (Rect{100, 500, 900, 580}));
  EXPECT_EQ(system.storedArea, (Rect{1, 2, 3, 4}));
  EXPECT_EQ(renderer.calls.size(), 2u);
  EXPECT_EQ(LastPlacesOf(*system.Line(2)).rect.top, 540);
  {
    // Another view's drawing (a print, an export) leaves this layout's places alone.
    DrawnLayout other;
    const LayoutBinding bound(other);
    MeasureSystemLines(system, nullptr, 0, 0, 400, 2000);
    EXPECT_EQ(other.SystemArea(system), (Rect{0, 0, 400, 80}));
    EXPECT_EQ(other.LineRect(*system.Line(2)).top, 40);
  }
  EXPECT_EQ(SystemAreaOf(system), (Rect{100, 500, 900, 580}));
  EXPECT_EQ(LastPlacesOf(*system.Line(2)).rect.top, 540);

  system.activeInstrument = 0;
  EXPECT_EQ(system.HitTestLine(150, 511, ActiveLayout()), 1);  // 29 units above the third line's top
  EXPECT_EQ(system.activeInstrument, 2);
  EXPECT_EQ(system.HitTestLine(150, 469, ActiveLayout()), 0);  // outside the system and its top line's grip
  EXPECT_EQ(system.activeInstrument, 2);
  EXPECT_EQ(system.HitTestLine(150, 505, ActiveLayout()), 1);
  EXPECT_EQ(system.activeInstrument, 0);
}

TEST(System, MeasuringRendererLaysOutFrames) {
  CInstrumentDlg lute;
  lute.EnsureStave();  // a tablature: 50 tenths of a millimetre between lines
  lute.staves.at(0)->lines = 6;
  lute.staves.at(0)->spaceBelow = 2;
  CStaveArray system(lute);
  MeasuringStaveRenderer measuring;
  ScopedStaveRenderer installed(measuring);
  RecordingDevice dc(254);
  // From the top line (one line thickness down) over 5 spaces of 50 units to the last line,
  // and 2 × 4 mm below.
  EXPECT_EQ(MeasureSystemLines(system, &dc, 0, 0, 1000, 1000), 1 + 5 * 50 + 2 * 40);
  const StaveFrame& frame = LastFrameOf(*system.Line(0)->staves.at(0));
  EXPECT_TRUE(frame.tablatureLayout);
  EXPECT_EQ(frame.lineSpacing, 50);
  EXPECT_EQ(frame.rowCount, 6);
  EXPECT_TRUE(dc.Log().empty());  // measuring draws nothing on the device
}

}  // namespace
}  // namespace vornel
