// The customisable tool bars without windows: what each bar offers, the stored state and its
// checked reading, and the customisation's operations and reset.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/commands/CommandCatalogue.h"
#include "shell/bars/ToolbarTable.h"

namespace vornel::bars {
namespace {

const ToolbarDefinition& Editing() { return *FindToolbar(kEditingOptionsBar); }

std::vector<int> Ids(const ToolbarDefinition& bar) {
  std::vector<int> ids;
  for (const ToolbarButton& button : bar.buttons) ids.push_back(button.id);
  return ids;
}

TEST(Toolbars, EachBarHoldsItsPanelsButtons) {
  // "Clipboard" and "Editing modes" of the editing page, groups apart; "Remove all..." opens
  // its menu.
  EXPECT_EQ(Ids(Editing()), (std::vector<int>{cmd::kCopy,
                                              cmd::kCut,
                                              cmd::kPaste,
                                              0,
                                              cmd::kCopyVoice,
                                              cmd::kCopyBarRange,
                                              0,
                                              cmd::kUndo,
                                              cmd::kRedo,
                                              0,
                                              -1067,
                                              0,
                                              cmd::kLinearMode,
                                              cmd::kProportionalSpacing,
                                              cmd::kColorSyntax,
                                              0,
                                              cmd::kCursorAutoAdvance,
                                              cmd::kEchoOnUpdate,
                                              cmd::kSystemTrackers,
                                              cmd::kAutoAdvanceToNextSystem}));
  EXPECT_EQ(Ids(*FindToolbar(kMidiPlayBar)),
            (std::vector<int>{cmd::kMidiToWave, cmd::kPlayInstrumentMenu, cmd::kPlaySingleVoice, cmd::kPlayTuttiMenu,
                              cmd::kPause, cmd::kMute, cmd::kTempo, cmd::kRunMetronome, cmd::kMetronomePatch}));
  EXPECT_EQ(Ids(*FindToolbar(kAlfabetoBar)),
            (std::vector<int>{cmd::kChordChart, cmd::kAlfabetoFont, cmd::kShowAlfabeto, 0, cmd::kAlfabeto,
                              cmd::kEditAlfabetoLetter, cmd::kRaiseAlfabetoPosition, cmd::kRemoveAlfabeto}));
  EXPECT_EQ(
      Ids(*FindToolbar(kPaletteBar)),
      (std::vector<int>{cmd::kFlagsPalette, cmd::kBarLinesPalette, cmd::kMetaeventsPalette, cmd::kNotationPalette,
                        cmd::kChordsPalette, cmd::kDynamicsPalette, 0, cmd::kPhrasingPalette, cmd::kFingeringsPalette,
                        cmd::kOrnamentsPalette, cmd::kDiapasonsPalette, cmd::kPedalsPalette, cmd::kBracketsPalette}));
  EXPECT_EQ(FindToolbar(kPaletteBar)->fixedIconSize, 28);
  EXPECT_EQ(Ids(*FindToolbar(kZoomBar)), std::vector<int>{cmd::kZoomCombo});
  EXPECT_EQ(Ids(*FindToolbar(kConsoleBar)),
            (std::vector<int>{cmd::kCursorAutoAdvance, cmd::kOverwriteMode, cmd::kPreviousSystem, cmd::kNextSystem,
                              cmd::kCursorStepBack, cmd::kCursorStepRight, cmd::kInsertDynamicSpace,
                              cmd::kInsertSpaceAcrossSystem, cmd::kDeleteChord, cmd::kIncreaseFlagValue,
                              cmd::kDecreaseFlagValue, cmd::kDot, cmd::kChordChart, cmd::kFormatSystem}));
  EXPECT_EQ(ToolbarStateKey(3), "ToolBarEx3");
  EXPECT_EQ(ToolbarButtonLabel(-1067), "Remove all...");
  EXPECT_EQ(ToolbarButtonLabel(cmd::kOrnamentsPalette), "Ornaments");
  EXPECT_EQ(ToolbarButtonLabel(cmd::kDot), "Dotted note or group of notes");
  EXPECT_EQ(IconSizeOf(IconOption::kSmallIcons).height, 15);
  EXPECT_EQ(IconSizeOf(IconOption::kLargeIcons).width, 24);
  // The bar above the ribbon: the tab-row buttons but the ribbon's own two, then the shown
  // quick-access commands; the hidden ones wait in its overflow.
  EXPECT_EQ(Ids(QuickAccessBar()),
            (std::vector<int>{-213, cmd::kPreferences, cmd::kViewAllPanes, -1070, 0, cmd::kSave, cmd::kQuickPrint}));
  EXPECT_EQ(QuickAccessOverflow(), (std::vector<int>{cmd::kNew, cmd::kOpen, cmd::kPrintPreview}));
}

TEST(Toolbars, AStateIsKeptAndReadBackWithItsOptions) {
  ToolbarState state;
  state.icons = IconOption::kLargeIcons;
  state.text = TextOption::kNoTextLabels;
  state.buttons = {cmd::kUndo, 0, -1067, cmd::kCopy};
  const std::string text = ToolbarStateText(state);
  EXPECT_EQ(text, "icons=1 text=2 buttons=57643,0,-1067,57634");
  EXPECT_EQ(ReadToolbarState(text, Editing()), state);
}

TEST(Toolbars, AStoredStateIsCheckedAgainstTheBar) {
  struct Case {
    const char* text;
    std::optional<std::vector<int>> buttons;  // nothing: the default layout stays
  };
  const Case cases[] = {
      {"icons=0 text=1 buttons=", std::vector<int>{}},
      {"icons=0 text=2 buttons=57634,99999,57635", std::vector<int>{cmd::kCopy, cmd::kCut}},  // unknown id dropped
      {"icons=0 text=2 buttons=57634,57634,0,0,57635", std::vector<int>{cmd::kCopy, 0, cmd::kCut}},  // repeats dropped
      {"icons=0 text=2 buttons=0,57634", std::vector<int>{cmd::kCopy}},
      {"icons=0 text=2 buttons=-213,-1067", std::vector<int>{-1067}},  // a menu the bar does not offer
      {"icons=2 text=2 buttons=57634", std::nullopt},                  // no such icon option
      {"icons=0 text=-1 buttons=57634", std::nullopt},
      {"icons=0 text=2 buttons=57634,abc", std::nullopt},
      {"text=2 icons=0 buttons=57634", std::nullopt},
      {"", std::nullopt},
      {"\xff\xfe garbage", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<ToolbarState> state = ReadToolbarState(c.text, Editing());
    ASSERT_EQ(state.has_value(), c.buttons.has_value()) << c.text;
    if (state) {
      EXPECT_EQ(state->buttons, *c.buttons) << c.text;
    }
  }
  // However long the stored list, a bar keeps no more than twice what it offers.
  std::string many = "icons=0 text=2 buttons=57634";
  for (int i = 0; i < 100000; ++i) many += ",0,57635";
  const std::optional<ToolbarState> state = ReadToolbarState(many, Editing());
  ASSERT_TRUE(state);
  EXPECT_LE(state->buttons.size(), Editing().buttons.size() * 2);
}

TEST(Toolbars, CustomisationAddsRemovesMovesAndResets) {
  ToolbarState start = InitialToolbarState(Editing());
  start.text = TextOption::kShowTextLabels;
  start.icons = IconOption::kLargeIcons;
  start.buttons = {cmd::kCopy, cmd::kCut};
  ToolbarCustomizer customizer(Editing(), start);
  // What can be added: every button not on the bar, in the bar's order, then a separator.
  const std::vector<int> available = customizer.Available();
  EXPECT_EQ(available.front(), cmd::kPaste);
  EXPECT_EQ(available.back(), kSeparator);
  EXPECT_TRUE(customizer.Add(cmd::kUndo, 0));
  EXPECT_FALSE(customizer.Add(cmd::kUndo, 0));  // already there
  EXPECT_FALSE(customizer.Add(cmd::kSectionSettings, 0));  // not offered by this bar
  EXPECT_TRUE(customizer.Add(kSeparator, 99));
  EXPECT_EQ(customizer.State().buttons, (std::vector<int>{cmd::kUndo, cmd::kCopy, cmd::kCut, 0}));
  EXPECT_TRUE(customizer.Move(0, 1));
  EXPECT_FALSE(customizer.Move(0, -1));
  EXPECT_FALSE(customizer.Move(3, 1));
  EXPECT_TRUE(customizer.Remove(3));
  EXPECT_FALSE(customizer.Remove(3));
  EXPECT_EQ(customizer.State().buttons, (std::vector<int>{cmd::kCopy, cmd::kUndo, cmd::kCut}));
  customizer.Reset();
  EXPECT_EQ(customizer.State().text, TextOption::kNoTextLabels);
  EXPECT_EQ(customizer.State().icons, IconOption::kSmallIcons);
  EXPECT_EQ(customizer.State().buttons, DefaultToolbarState(Editing()).buttons);
  // The console's bar starts with its large buttons; a reset makes them small like any other.
  EXPECT_EQ(InitialToolbarState(*FindToolbar(kConsoleBar)).icons, IconOption::kLargeIcons);
  EXPECT_EQ(DefaultToolbarState(*FindToolbar(kConsoleBar)).icons, IconOption::kSmallIcons);
}

}  // namespace
}  // namespace vornel::bars
