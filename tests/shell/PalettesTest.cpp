// The glyph palettes without windows: their tables, geometry, glyphs, commands and drawing.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/commands/CommandCatalogue.h"
#include "platform/draw/GlyphTable.h"
#include "platform/draw/RecordingDevice.h"
#include "shell/palettes/PaletteArt.h"
#include "shell/palettes/PaletteCommands.h"
#include "shell/palettes/PaletteTable.h"
#include "shell/palettes/ToolsPalette.h"

namespace vornel::palettes {
namespace {

// The expected table lists the twelve palettes in selector order with their button counts; the
// upper pane's list starts with Flags and the lower pane's with Phrasing, and a command id that
// selects no palette makes PaletteForCommand return nullptr.
TEST(PaletteTable, TwelvePalettesWithTheirButtonCounts) {
  const std::pair<std::string_view, size_t> expected[] = {
      {"Flags", 19},    {"Bar lines", 18},  {"Metaevents", 17}, {"Notation", 26},  {"Chords", 21},    {"Dynamics", 16},
      {"Phrasing", 29}, {"Fingerings", 27}, {"Ornaments", 35},  {"Diapasons", 11}, {"Pedals", 11},    {"Brackets", 12},
  };
  // Asserted first so the loop below, which indexes 0 to 11, cannot read past the end of the
  // table.
  ASSERT_EQ(AllPalettes().size(), 12u);
  for (size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(AllPalettes()[i].selectorName, expected[i].first);
    EXPECT_EQ(AllPalettes()[i].buttons.size(), expected[i].second) << expected[i].first;
  }
  EXPECT_EQ(PanePalettes(kUpperPane).front().command, cmd::kFlagsPalette);
  EXPECT_EQ(PanePalettes(kLowerPane).front().command, cmd::kPhrasingPalette);
  EXPECT_EQ(PaletteForCommand(cmd::kOrnamentsPalette)->resource, kOrnamentPaletteResource);
  EXPECT_EQ(PaletteForCommand(33825), nullptr);
}

// The ornament palette keeps three fixed buttons, then 32 ornament buttons whose command, figures
// face, code (command minus kOrnamentCodeOffset) and tip (OrnamentNames in the same order) all
// advance together.
TEST(PaletteTable, TheOrnamentPaletteShowsVornelFgCodesOfItsCommands) {
  const PaletteInfo& ornaments = *PaletteForCommand(cmd::kOrnamentsPalette);
  EXPECT_EQ(ornaments.buttons[0].command, cmd::kCustomizeOrnamentsTable);
  EXPECT_EQ(ornaments.buttons[1].command, cmd::kInsertGraceNote);
  EXPECT_EQ(ornaments.buttons[2].command, cmd::kFloatingOrnament);
  for (int k = 0; k < 32; ++k) {
    const PaletteButton& b = ornaments.buttons[3 + static_cast<size_t>(k)];
    EXPECT_EQ(b.command, kFirstOrnamentCommand + k);
    EXPECT_EQ(b.face, kFiguresFace);
    EXPECT_EQ(b.code, static_cast<uint32_t>(b.command - kOrnamentCodeOffset));
    EXPECT_EQ(b.tip, OrnamentNames()[static_cast<size_t>(k)]);
  }
  // Fingerings are decorations 0-23 and 56-58.
  std::vector<int> codes;
  // Each fingering button's command minus cmd::kOpenString is its decoration code; 24 codes from 0
  // to 23 plus 3 from 56 to 58 make the 27 buttons counted in the first test.
  for (const PaletteButton& b : PaletteForCommand(cmd::kFingeringsPalette)->buttons)
    codes.push_back(b.command - cmd::kOpenString);
  std::vector<int> expected;
  for (int c = 0; c <= 23; ++c) expected.push_back(c);
  for (int c = 56; c <= 58; ++c) expected.push_back(c);
  EXPECT_EQ(codes, expected);
}

// Every glyph a button shows is one the drawing can show: a row of the glyph table, a code a
// letter or figure face writes as text, or a character of a text face.
TEST(PaletteTable, EveryButtonGlyphIsMapped) {
  for (const PaletteInfo& palette : AllPalettes()) {
    for (const PaletteButton& b : palette.buttons) {
      const FaceRole role = RoleForFace(b.face);
      // The glyph table is tried first; otherwise a text face, or a role that falls back to text,
      // accepts any code from 0x20 upward, so control characters never count as mapped.
      const bool mapped = FindGlyph(role, b.code) != nullptr ||
                          ((role == FaceRole::kText || RoleFallsBackToText(role)) && b.code >= 0x20);
      EXPECT_TRUE(mapped) << palette.selectorName << " " << b.command << " " << b.face << " " << b.code;
      // Every button also needs a tooltip, whatever its glyph.
      EXPECT_FALSE(b.tip.empty()) << b.command;
    }
  }
}

TEST(PaletteGeometry, SizesRowsAndPlacement) {
  // Rows round up: 12 buttons in 5 columns fill 5 + 5 + 2, so 3 rows; 10 fill exactly 2; no
  // buttons need no rows.
  EXPECT_EQ(PaletteRows(12, 5), 3);
  EXPECT_EQ(PaletteRows(10, 5), 2);
  EXPECT_EQ(PaletteRows(0, 5), 0);
  // Width is columns times button width plus 10 (5 x 24 + 10 = 130); height is rows times button
  // height plus 60 (3 x 24 + 60 = 132, and 19 buttons in 4 columns make 5 rows, 5 x 28 + 60 =
  // 200).
  EXPECT_EQ(PaletteSize(Size{24, 24}, 5, 12), (Size{130, 132}));
  EXPECT_EQ(PaletteSize(Size{28, 28}, 4, 19), (Size{122, 200}));

  const PaletteLayout tall = LayOutPalette(Rect{0, 0, 130, 132}, Size{24, 24}, 5, 12);
  ASSERT_EQ(tall.buttons.size(), 12u);
  // Buttons fill row by row from the 5-pixel inset: index 4 is the fifth column at x = 5 + 4 x 24
  // = 101, index 5 starts the second row at y = 29, and index 11 is the second column of the third
  // row, ending at y = 77.
  EXPECT_EQ(tall.buttons[0], (Rect{5, 5, 29, 29}));
  EXPECT_EQ(tall.buttons[4], (Rect{101, 5, 125, 29}));
  EXPECT_EQ(tall.buttons[5], (Rect{5, 29, 29, 53}));
  EXPECT_EQ(tall.buttons[11], (Rect{29, 53, 53, 77}));
  // The title sits 5 pixels below the grid (77 + 5 = 82), ends 5 above the pane's bottom (132 - 5
  // = 127) and keeps the same 5-pixel side insets.
  EXPECT_EQ(tall.title, (Rect{5, 82, 125, 127}));
  EXPECT_TRUE(TitleShown(tall.title));

  // A pane just taller than the grid leaves too little room for the title.
  const PaletteLayout shallow = LayOutPalette(Rect{0, 0, 130, 97}, Size{24, 24}, 5, 12);
  // With the same insets a 97-pixel pane leaves the title 10 pixels high (82 to 92), which
  // TitleShown rejects; a 98-pixel pane leaves 11, which it accepts.
  EXPECT_FALSE(TitleShown(shallow.title));
  EXPECT_TRUE(TitleShown(LayOutPalette(Rect{0, 0, 130, 98}, Size{24, 24}, 5, 12).title));
  // The last row reaching the bottom leaves no title at all.
  EXPECT_EQ(LayOutPalette(Rect{0, 0, 130, 77}, Size{24, 24}, 5, 12).title, Rect{});
}

// From the default of 5 the count steps down to 3, wraps to 7 and steps down again, so five steps
// return to 5.
TEST(PaletteGeometry, ColumnCountCycles) {
  std::vector<int> seen;
  int columns = kDefaultColumns;
  for (int i = 0; i < 6; ++i) {
    seen.push_back(columns);
    columns = NextColumnCount(columns);
  }
  EXPECT_EQ(seen, (std::vector<int>{5, 4, 3, 7, 6, 5}));
}

// SetGlyphs overwrites only from index 3 on, so the three fixed ornament buttons keep their
// glyphs; true switches the overwritten buttons to the notation face.
TEST(ToolsPalette, SetGlyphsFillsButtonsFromTheFourth) {
  ToolsPalette palette(*PaletteForCommand(cmd::kOrnamentsPalette));
  const std::vector<PaletteButton> before = palette.Buttons();
  const std::vector<uint32_t> codes = {0xC2, 0xC3};
  palette.SetGlyphs(true, codes);
  EXPECT_TRUE(palette.NotationGlyphs());
  EXPECT_EQ(palette.Buttons()[0].code, before[0].code);
  EXPECT_EQ(palette.Buttons()[3].face, kNotationFace);
  EXPECT_EQ(palette.Buttons()[3].code, 0xC2u);
  EXPECT_EQ(palette.Buttons()[4].code, 0xC3u);
  // Fewer codes than buttons leave the rest as they were.
  EXPECT_EQ(palette.Buttons()[5].face, before[5].face);
  EXPECT_EQ(palette.Buttons()[5].code, before[5].code);
  EXPECT_EQ(palette.Buttons()[5].command, before[5].command);

  // Forty codes for a palette of 35 buttons: the button list keeps its length while GlyphCodes
  // holds all 40, and false gives the flags face.
  palette.SetGlyphs(false, std::vector<uint32_t>(40, 0xDB));
  EXPECT_EQ(palette.Buttons().back().face, kFlagsFace);
  EXPECT_EQ(palette.Buttons().size(), before.size());
  EXPECT_EQ(palette.GlyphCodes().size(), 40u);
}

// Records what the palette commands ask of their host; SelectPalette files commands from
// kPhrasingPalette upward under the lower pane (index 1) and the rest under the upper pane, and
// each pane starts on its first palette.
class FakeTarget : public PaletteTarget {
 public:
  void SelectPalette(int command) override { current[command >= cmd::kPhrasingPalette ? 1 : 0] = command; }
  int CurrentPalette(int pane) const override { return current[pane]; }
  void FloatPalette(int pane) override { floated.push_back(pane); }
  int Columns() const override { return columns; }
  void SetColumns(int c) override { columns = c; }
  void SendCommand(int id) override { sent.push_back(id); }

  int current[2] = {cmd::kFlagsPalette, cmd::kPhrasingPalette};
  int columns = 5;
  std::vector<int> floated;
  std::vector<int> sent;
};

// Each button command is registered as handled but disabled, so the palette table claims it
// without acting on it.
TEST(PaletteCommands, EveryButtonCommandIsInTheTableAndWaitsForItsHandler) {
  FakeTarget target;
  view::CommandTable table;
  AddPaletteCommands(table, target);
  for (const PaletteInfo& palette : AllPalettes()) {
    for (const PaletteButton& b : palette.buttons) {
      const view::CommandState state = table.State(b.command);
      EXPECT_TRUE(state.handled) << b.command;
      EXPECT_FALSE(state.enabled) << b.command;
    }
  }
  // A handler the view adds later is what runs.
  view::CommandTable viewTable;
  int ran = 0;
  viewTable.Add(cmd::kAscAppogiatura, [&](const view::CommandEvent&) { ++ran; });
  view::CommandRouter router;
  // The view's table comes first in the route, so its handler for kAscAppogiatura runs;
  // kDescAppogiatura reaches only the palette table's disabled entry, and Dispatch reports false.
  router.SetRoute({&viewTable, &table});
  EXPECT_TRUE(router.Dispatch(cmd::kAscAppogiatura));
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(router.Dispatch(cmd::kDescAppogiatura));
}

TEST(PaletteCommands, SelectorsFloatsColumnsAndForwards) {
  FakeTarget target;
  view::CommandTable table;
  AddPaletteCommands(table, target);
  // The check mark follows the pane's current palette: Flags before the selection, Notation after
  // it.
  EXPECT_TRUE(*table.State(cmd::kFlagsPalette).checked);
  EXPECT_TRUE(table.Execute({cmd::kNotationPalette, std::nullopt, {}}));
  EXPECT_EQ(target.current[0], cmd::kNotationPalette);
  EXPECT_FALSE(*table.State(cmd::kFlagsPalette).checked);
  EXPECT_TRUE(*table.State(cmd::kNotationPalette).checked);
  // Selecting the same palette again leaves it shown.
  table.Execute({cmd::kNotationPalette, std::nullopt, {}});
  EXPECT_EQ(target.current[0], cmd::kNotationPalette);

  table.Execute({cmd::kFloatLowerPalette, std::nullopt, {}});
  EXPECT_EQ(target.floated, std::vector<int>{kLowerPane});
  std::vector<int> columns;
  // Each press advances the target's column count through NextColumnCount's cycle, so five presses
  // from 5 end on 5 again.
  for (int i = 0; i < 5; ++i) {
    table.Execute({cmd::kToolbarColumns, std::nullopt, {}});
    columns.push_back(target.columns);
  }
  EXPECT_EQ(columns, (std::vector<int>{4, 3, 7, 6, 5}));
  // Both commands are forwarded to the target under other ids, in the order they were run.
  table.Execute({cmd::kInstrumentDefinition, std::nullopt, {}});
  table.Execute({cmd::kCustomizeOrnaments, std::nullopt, {}});
  EXPECT_EQ(target.sent, (std::vector<int>{cmd::kInstrumentProperties, cmd::kCustomizeOrnamentsTable}));
}

TEST(PaletteArt, GlyphButtonsDrawTheirFaceAndCode) {
  RecordingDevice dc;
  dc.SetLogRuns(true);
  // Index 3 + 14 is the fifteenth ornament button, whose code the glyph table maps to the code
  // point checked below.
  const PaletteButton& trill = PaletteForCommand(cmd::kOrnamentsPalette)->buttons[3 + 14];
  DrawGlyphButton(dc, Rect{0, 0, 24, 24}, trill, ButtonState{true, true, false});
  const std::string log = dc.Log();
  EXPECT_NE(log.find("VornelFg"), std::string::npos) << log;
  EXPECT_NE(log.find("U+E566"), std::string::npos) << log;  // the trill the table maps code 78 to
  // Checked buttons take the red frame.
  dc.ClearLog();
  // The two states differ only in their second field, and the recorded drawing must change with
  // it.
  DrawGlyphButton(dc, Rect{0, 0, 24, 24}, trill, ButtonState{true, false, false});
  const std::string plain = dc.Log();
  EXPECT_NE(log, plain);
}

TEST(PaletteArt, MenuItemSizes) {
  // Both line styles give items 114 wide; a 3-pixel line leaves the item 20 high, while a 24-pixel
  // line makes it 28, four more than the line.
  EXPECT_EQ(LineStyleItemSize(16, 3, 16), (Size{114, 20}));
  EXPECT_EQ(LineStyleItemSize(16, 24, 16), (Size{114, 28}));
  EXPECT_EQ(ToolMenuItemSize(Size{16, 15}), (Size{134, 19}));
}

}  // namespace
}  // namespace vornel::palettes
