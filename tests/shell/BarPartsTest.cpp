// The parts of the bars that need no window: the zoom box's lines, the undo list's pointer
// rule, the MIDI sliders of the active line, the pictures of the commands and the frame's
// commands through a stand-in frame.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "document/CVornelTabDoc.h"
#include "model/instrument/CInstrument.h"
#include "model/events/MIDIControllers.h"
#include "platform/commands/CommandCatalogue.h"
#include "shell/app/CVornelTabApp.h"
#include "shell/app/Profile.h"
#include "shell/bars/CommandIcons.h"
#include "shell/bars/MidiSliders.h"
#include "shell/bars/RibbonTable.h"
#include "shell/bars/ToolbarTable.h"
#include "shell/bars/UndoList.h"
#include "shell/bars/ZoomTable.h"
#include "shell/commands/FrameCommands.h"
#include "shell/commands/Metronome.h"

namespace vornel::bars {
namespace {

// The box's lines come from kZoomPercentages through ZoomLine. kDefaultZoomIndex must point at the
// "120%" line, and ZoomIndexOf gives an index only for a percentage that has a line of its own.
TEST(ZoomBox, TwelveLinesFrom75To800With120First) {
  std::vector<std::string> lines;
  for (const int percent : kZoomPercentages) lines.push_back(ZoomLine(percent));
  EXPECT_EQ(lines, (std::vector<std::string>{"75%", "90%", "100%", "120%", "140%", "150%", "175%", "200%", "300%",
                                             "400%", "500%", "800%"}));
  EXPECT_EQ(lines[kDefaultZoomIndex], "120%");
  EXPECT_EQ(ZoomIndexOf(120), kDefaultZoomIndex);
  EXPECT_EQ(ZoomIndexOf(130), std::nullopt);
  // A typed value need not be a line of the box: "130" is read although ZoomIndexOf(130) finds
  // nothing. Blanks and the percent sign are optional, 10 and 800 are accepted, 9 and 801 are
  // refused, and a blank text, a lone sign or an exponent give no value.
  const std::pair<const char*, std::optional<int>> typed[] = {
      {"130%", 130}, {" 130 %", 130}, {"130", 130}, {"10", 10}, {"800%", 800},
      {"9", std::nullopt}, {"801", std::nullopt}, {"", std::nullopt}, {"%", std::nullopt}, {"1e3", std::nullopt},
  };
  for (const auto& [text, percent] : typed) EXPECT_EQ(ReadZoomText(text), percent) << text;
}

// HoverUndoList takes the hovered item and the list's length, and gives how many steps are
// selected and the label that counts them.
TEST(UndoList, HoverSelectsUpToThePointerAndCountsIt) {
  struct Case {
    int item;
    int selected;
    const char* label;
  };
  // Worked cases for a list of five: the pointer on item 2 selects items 0 to 2, so 3 steps. Item
  // -1, or item 5 one past the end, selects nothing and gives an empty label. One step still reads
  // "Actions".
  const Case cases[] = {{2, 3, "Undo 3 Actions"}, {0, 1, "Undo 1 Actions"}, {4, 5, "Undo 5 Actions"},
                        {-1, 0, ""},              {5, 0, ""}};
  for (const Case& c : cases) {
    const UndoHover hover = HoverUndoList(c.item, 5);
    EXPECT_EQ(hover.selected, c.selected) << c.item;
    EXPECT_EQ(hover.label, c.label) << c.item;
    // A click takes exactly the steps selected.
    EXPECT_EQ(ChosenSteps(hover), c.selected) << c.item;
  }
  // An empty list takes nothing.
  EXPECT_EQ(ChosenSteps(HoverUndoList(0, 0)), 0);
  // An action with an empty name is listed as kUnnamedAction, in its place in the list.
  EXPECT_EQ(UndoListLines({"Paste section", "", "Copy voice"}),
            (std::vector<std::string>{"Paste section", kUnnamedAction, "Copy voice"}));
}

// MidiSliderSettings maps one set of controllers to slider settings. A value beyond a slider's
// range is shown at the nearer end rather than refused.
TEST(MidiSliders, FollowTheActiveLinesDefinition) {
  MIDIControllers midi;
  midi.volume = 120;
  midi.pan = 10;
  midi.equalizer = -80;  // beyond the balance slider: shown at its end
  midi.reverb = 400;
  std::map<int, SliderSetting> byId;
  for (const SliderSetting& setting : MidiSliderSettings(midi)) byId[setting.id] = setting;
  // Twelve sliders come out, and neither no-effect controller is among them.
  EXPECT_EQ(byId.size(), 12u);
  EXPECT_EQ(byId.count(cmd::kControllerNoEffect1), 0u);
  EXPECT_EQ(byId.count(cmd::kControllerNoEffect2), 0u);
  EXPECT_EQ(byId[cmd::kVolume].value, 120);
  EXPECT_EQ(byId[cmd::kPan].value, 10);
  // Reverb was set to 400, and it is shown at the slider's top, 127.
  EXPECT_EQ(byId[cmd::kReverb].value, 127);
  // The equalizer value -80 becomes the balance slider at its lower end, -64, on a range of -64 to
  // 64.
  EXPECT_EQ(byId[cmd::kBalanceSlider], (SliderSetting{cmd::kBalanceSlider, -64, -64, 64}));
  EXPECT_EQ(byId[cmd::kVibratoController], (SliderSetting{cmd::kVibratoController, 0, 0, 127}));

  // A document that has not run OnNewDocument has no active instrument, so there are no sliders.
  // After OnNewDocument the settings follow the active instrument's definition, volume first.
  CVornelTabDoc empty;
  EXPECT_TRUE(ActiveLineSliderSettings(empty).empty());
  CVornelTabDoc doc;
  doc.OnNewDocument();
  ASSERT_NE(doc.GetActiveInstrument(), nullptr);
  doc.GetActiveInstrument()->definition->midi.volume = 33;
  const std::vector<SliderSetting> settings = ActiveLineSliderSettings(doc);
  ASSERT_EQ(settings.size(), 12u);
  EXPECT_EQ(settings.front(), (SliderSetting{cmd::kVolume, 33, 0, 127}));
}

// Every button the ribbon and the bars show: elements, group buttons, the buttons of the tab
// row and the quick-access bar, and the tool bars' buttons (a menu button as minus its menu).
std::vector<int> ButtonIds() {
  std::vector<int> ids;
  for (const RibbonCategory& page : RibbonCategories()) {
    if (page.label == "File") continue;  // the application menu: texts
    for (const RibbonPanel& panel : page.panels) {
      for (const RibbonElement& element : panel.elements) {
        if (element.kind == RibbonKind::kButtonGroup) {
          for (const RibbonItem& item : element.items) ids.push_back(item.id);
        } else if (element.kind == RibbonKind::kLargeButton || element.kind == RibbonKind::kButton) {
          ids.push_back(element.id != 0 ? element.id : -element.menu);
        }
      }
    }
  }
  for (const ToolbarDefinition& bar : ToolbarDefinitions()) {
    for (const ToolbarButton& button : bar.buttons) ids.push_back(button.id);
  }
  for (const QuickButton& button : QuickAccessButtons()) ids.push_back(button.id);
  // Separators, the zoom combo and zero ids are dropped, so IconFor is asked only about ids that
  // name a button.
  std::erase_if(ids, [](int id) { return id == kSeparator || id == cmd::kZoomCombo || id == 0; });
  return ids;
}

// A command's picture is a theme's art, a glyph, or a lettered badge. The loop requires each
// button on the ribbon, the tool bars and the quick-access bar to get art or a glyph, never a
// badge.
TEST(CommandIcons, EveryButtonHasAPictureOfTheThemeOrTheMusicFont) {
  EXPECT_EQ(IconFor(cmd::kSave).kind, IconKind::kArt);
  EXPECT_EQ(IconFor(cmd::kSave).art, "wxART_FILE_SAVE");
  EXPECT_EQ(IconFor(cmd::kToggleTablature).kind, IconKind::kGlyph);
  for (const int id : ButtonIds()) {
    const IconSource source = IconFor(id);
    EXPECT_NE(source.kind, IconKind::kBadge) << id << " " << CommandLabel(id);
    // A badge has already failed the check above, so it is not also looked up in the glyph table.
    if (source.kind == IconKind::kBadge) continue;
    // Its glyph, or the glyph that stands in for a theme's picture, is one the table draws.
    const GlyphMapEntry* entry = FindGlyph(source.role, source.code);
    ASSERT_NE(entry, nullptr) << id;
    EXPECT_EQ(entry->kind, GlyphMapEntry::Kind::kSmufl) << id;
  }
  // A badge's letters are the first letter uppercased plus the second word's first letter as
  // written. A single letter stands alone, and an empty label gives "?".
  EXPECT_EQ(BadgeLetters("Copy voice"), "Cv");
  EXPECT_EQ(BadgeLetters("Manage document's facsimiles"), "Md");
  EXPECT_EQ(BadgeLetters("x"), "X");
  EXPECT_EQ(BadgeLetters(""), "?");
}

// The share of pixels with some ink, and whether the corners are clear.
struct Ink {
  // Fraction of all pixels whose alpha is not zero, from 0 to 1.
  double covered = 0;
  bool clearCorners = false;
};
// The alpha is the top byte of each 32-bit pixel. The corners tested are the first pixel and the
// last, top left and bottom right. For example, 64 inked pixels in a 16 by 16 picture give covered
// = 0.25.
Ink InkOf(const DeviceBitmap& bitmap) {
  int64_t inked = 0;
  // The pixel count is taken in 64 bits before the multiplication.
  const int64_t count = int64_t(bitmap.Width()) * bitmap.Height();
  for (int64_t i = 0; i < count; ++i) inked += (bitmap.Data()[i] >> 24) != 0 ? 1 : 0;
  const uint32_t corner = bitmap.Data()[0] >> 24;
  const uint32_t last = bitmap.Data()[count - 1] >> 24;
  return {static_cast<double>(inked) / static_cast<double>(count), corner == 0 && last == 0};
}

// A glyph must cover between 5% and 80% of its square at each of the three sizes. A badge must
// fill more than half of it, with both corners still clear.
TEST(CommandIcons, PicturesAreDrawnAtTheirSizeOnAClearGround) {
  for (const int size : {16, 24, 32}) {
    const DeviceBitmap glyph =
        DrawIcon(IconFor(cmd::kToggleTablature), cmd::kToggleTablature, "Toggle tab/notation", size);
    ASSERT_EQ(glyph.Width(), size);
    ASSERT_EQ(glyph.Height(), size);
    const Ink glyphInk = InkOf(glyph);
    EXPECT_GT(glyphInk.covered, 0.05) << size;
    EXPECT_LT(glyphInk.covered, 0.8) << size;
    EXPECT_TRUE(glyphInk.clearCorners) << size;
    // A command no button shows: its badge.
    const DeviceBitmap badge = DrawIcon(IconFor(99), 99, "Current section settings", size);
    ASSERT_EQ(badge.Width(), size);
    const Ink badgeInk = InkOf(badge);
    EXPECT_GT(badgeInk.covered, 0.5) << size;
    EXPECT_TRUE(badgeInk.clearCorners) << size;
  }
  // A theme's icon that cannot be drawn here gives way to its glyph.
  const Ink standIn = InkOf(DrawIcon(IconFor(cmd::kSave), cmd::kSave, "Save", 16));
  EXPECT_GT(standIn.covered, 0.05);
  EXPECT_LT(standIn.covered, 0.8);
  // The frame styles: more borders, more ink.
  double previous = 0;
  for (int style = 0; style < 4; ++style) {
    const DeviceBitmap picture = DrawFrameStylePicture(style, 24);
    int64_t dark = 0;
    // A pixel counts as dark when its low byte is below 0x60.
    for (int64_t i = 0; i < 24 * 24; ++i) dark += (picture.Data()[i] & 0xFF) < 0x60 ? 1 : 0;
    // Each style must have at least one more dark pixel than the one before it. For example, if
    // style 1 has 40 dark pixels, previous becomes 41, and style 2 passes only with 41 or more,
    // since 40.5 is not greater than 41.
    EXPECT_GT(static_cast<double>(dark) + 0.5, previous) << style;
    previous = static_cast<double>(dark) + 1;
  }
}

// A main window that remembers its switches.
class FakeFrame : public FrameControls, public MetronomeTimer {
 public:
  // A switch never set reads as off; the count check keeps at() from throwing for it.
  bool IsOn(FrameSwitch which) const override { return on.count(which) != 0 && on.at(which); }
  void Switch(FrameSwitch which, bool value) override { on[which] = value; }
  size_t DocumentCount() const override { return documents; }
  void ShowWindowsDialog() override { log.push_back("windows"); }
  void ApplyLook(int id) override { log.push_back("look " + std::to_string(id)); }
  void RunPreferences() override { log.push_back("preferences"); }
  void ShowAllPanes() override { log.push_back("all panes"); }
  void SwitchPaletteTab(std::string_view title) override { log.push_back("tab " + std::string(title)); }
  void ShowPaletteMenu() override { log.push_back("palette menu"); }
  void CustomizeToolbars() override { log.push_back("customize"); }
  void FloatMidiToolbar() override { log.push_back("float midi"); }
  void ShowMidiPlaylist() override { log.push_back("play list"); }
  // The metronome's timer does nothing here, so building a Metronome starts no ticking.
  void Start(int) override {}
  void Stop() override {}

  // The state of each switch, written only by Switch.
  std::map<FrameSwitch, bool> on;
  // What DocumentCount reports; the test raises it to enable the windows dialog.
  size_t documents = 0;
  // Each action that would open or change a window appends a line here, so the test can check the
  // order of the calls.
  std::vector<std::string> log;
};

TEST(FrameCommands, SwitchesToggleAndShowTheirMarks) {
  MemoryProfile profile;
  CVornelTabApp app(profile);
  FakeFrame frame;
  Metronome metronome(frame);
  view::CommandTable table;
  AddFrameCommands(table, frame, app, metronome);
  const std::pair<int, FrameSwitch> switches[] = {
      {cmd::kStatusBar, FrameSwitch::kStatusBar},          {cmd::kEditMode, FrameSwitch::kEditMode},
      {cmd::kPropertiesView, FrameSwitch::kPropertiesPane}, {cmd::kOutputView, FrameSwitch::kOutputPane},
      {cmd::kFullScreen, FrameSwitch::kFullScreen},         {cmd::kKeyboardConsole, FrameSwitch::kKeyboardConsole},
      {cmd::kToggleToolbars, FrameSwitch::kToolbars},       {cmd::kToggleRibbon, FrameSwitch::kRibbonPanels},
  };
  // Each switch starts unchecked. The first Execute turns it on and the table's checked mark reads
  // it back through the frame; the second Execute turns it off again.
  for (const auto& [id, which] : switches) {
    EXPECT_EQ(table.State(id).checked, false) << id;
    EXPECT_TRUE(table.Execute({id, std::nullopt, {}})) << id;
    EXPECT_TRUE(frame.IsOn(which)) << id;
    EXPECT_EQ(table.State(id).checked, true) << id;
    EXPECT_TRUE(table.Execute({id, std::nullopt, {}})) << id;
    EXPECT_FALSE(frame.IsOn(which)) << id;
  }
  // The windows dialog is enabled only while the frame reports at least one document.
  EXPECT_FALSE(table.State(cmd::kWindowsDialog).enabled);
  frame.documents = 1;
  EXPECT_TRUE(table.State(cmd::kWindowsDialog).enabled);
  for (const int id : {cmd::kCustomize, cmd::kFloatMidiToolbar, cmd::kLookBlack, cmd::kSwitchPaletteTab,
                       cmd::kMidiPlaylist}) {
    table.Execute({id, std::nullopt, {}});
  }
  // The log keeps the order in which the five commands ran, each with the argument the frame
  // received.
  EXPECT_EQ(frame.log, (std::vector<std::string>{"customize", "float midi", "look 216", "tab Sections", "play list"}));
}

}  // namespace
}  // namespace vornel::bars
