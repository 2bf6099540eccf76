// The ribbon's table against the golden list of its pages, panels, elements and menus; the
// places of the commands that stand more than once; labels and tool tips; and the coverage of
// every command the windows send: carried by a target, or explained by the pending list.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/commands/CommandCatalogue.h"
#include "platform/io/FileIO.h"
#include "shell/bars/PendingCommands.h"
#include "shell/bars/RibbonTable.h"
#include "shell/bars/ToolbarTable.h"
#include "shell/commands/CommandRoute.h"
#include "shell/commands/HeadlessCommandTargets.h"
#include "view/commands/CommandTable.h"

namespace vornel::bars {
namespace {

std::string Golden(const std::string& name) {
  const auto bytes = ReadFileBytes(std::string(VORNEL_SOURCE_DIR) + "/tests/shell/golden/" + name, 1 << 20);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

TEST(RibbonTable, TheDumpIsTheGoldenList) {
  const std::string golden = Golden("ribbon.txt");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(RibbonDump(), golden);
}

// Where each command stands: "page/panel" of every element, sub-item or group button.
std::map<int, std::vector<std::string>> Places() {
  std::map<int, std::vector<std::string>> places;
  for (const RibbonCategory& page : RibbonCategories()) {
    for (const RibbonPanel& panel : page.panels) {
      const std::string where = DisplayLabel(page.label) + "/" + DisplayLabel(panel.label);
      for (const RibbonElement& element : panel.elements) {
        if (element.id != 0) places[element.id].push_back(where);
        for (const RibbonItem& item : element.items) places[item.id].push_back(where);
      }
    }
  }
  return places;
}

TEST(RibbonTable, SharedCommandsStandInEachOfTheirPlaces) {
  const auto places = Places();
  using Where = std::vector<std::string>;
  EXPECT_EQ(places.at(cmd::kNew), (Where{"File/(application menu)", "Document/Actions"}));
  EXPECT_EQ(places.at(cmd::kCreatePolyphony),
            (Where{"Instruments/Voicing operations", "Transformations/Voicing operations"}));
  EXPECT_EQ(places.at(cmd::kPrintAllSections), (Where{"Document/Printing", "Book Settings/Print elements"}));
  EXPECT_EQ(places.at(cmd::kReformatSection), (Where{"Document/Format", "Sections/Instruments", "Editing/Format"}));
  // "Parse voices" has the same sub-items on both pages.
  std::vector<std::vector<int>> subItems;
  for (const RibbonCategory& page : RibbonCategories()) {
    for (const RibbonPanel& panel : page.panels) {
      for (const RibbonElement& element : panel.elements) {
        if (element.id != cmd::kCreatePolyphony) continue;
        std::vector<int> ids;
        for (const RibbonItem& item : element.items) ids.push_back(item.id);
        subItems.push_back(ids);
      }
    }
  }
  EXPECT_EQ(subItems, (std::vector<std::vector<int>>{{cmd::kRemoveNoteBeamFormatting, cmd::kRemoveVoicingCues},
                                                     {cmd::kRemoveNoteBeamFormatting, cmd::kRemoveVoicingCues}}));
  // Elements without a command only open their items or menus.
  for (const RibbonCategory& page : RibbonCategories()) {
    for (const RibbonPanel& panel : page.panels) {
      for (const RibbonElement& element : panel.elements) {
        if (element.id != 0 || element.kind == RibbonKind::kButtonGroup || element.kind == RibbonKind::kLabel ||
            element.kind == RibbonKind::kRecentFiles) {
          continue;
        }
        EXPECT_TRUE(!element.items.empty() || FindRibbonMenu(element.menu) != nullptr) << element.label;
      }
    }
  }
}

TEST(RibbonTable, LabelsShowWithoutMnemonicsAndTheirTipsAfterTheBreak) {
  struct Case {
    const char* label;
    int id;
    bool iconOnly;
    const char* shown;
    const char* tip;
  };
  const Case cases[] = {
      {"&New", cmd::kNew, false, "New", "New (Ctrl+N)"},
      {"Save &As...", cmd::kSaveAs, false, "Save As...", "Save As... (Ctrl+Shift+S)"},
      // Key tip letters are no tips; the command's keys are.
      {"New document\nv", cmd::kNew, false, "New document", "New document (Ctrl+N)"},
      {"Linear mode\nx", cmd::kLinearMode, true, "Linear mode", "Linear mode"},
      {"Copy\nc", cmd::kCopy, true, "Copy", "Copy (Ctrl+C)"},
      {"Enable echo\nil", cmd::kEcho, false, "Enable echo", "Enable echo"},
      {"Reformat pages\nRedraw", cmd::kReformatSection, true, "Reformat pages", "Reformat pages\nRedraw"},
      {"Copy voice", cmd::kCopyVoice, true, "Copy voice", "Copy voice"},
      {"Merged staves\n", cmd::kMergedStaves, false, "Merged staves", "Merged staves"},
      {"Copy & Paste", 0, false, "Copy & Paste", "Copy & Paste"},
      {"R&&D", 0, false, "R&D", "R&D"},
      {"\na", cmd::kAbout, false, "", ""},
      // The marked-area buttons all read "Transpose Instrument": their tips say what they do.
      {"Transpose Instrument\nzc", cmd::kCopyMarkedArea, true, "Transpose Instrument", "Copy marked area"},
      {"Transpose Instrument\nzc", cmd::kMarkedZone, true, "Transpose Instrument", "Remove selected zone"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DisplayLabel(c.label), c.shown) << c.label;
    EXPECT_EQ(ToolTipOf(c.id, c.label, c.iconOnly), c.tip) << c.label;
  }
  EXPECT_EQ(CommandLabel(cmd::kNew), "New");
  EXPECT_EQ(CommandLabel(cmd::kColorSyntax), "Coloured syntax");
  EXPECT_EQ(CommandLabel(cmd::kBeginMarker), "Begin new marked area");
  EXPECT_EQ(CommandLabel(cmd::kZoom120), "120%");
  EXPECT_EQ(CommandLabel(12345), "");
}

// The route the editor builds reaches a handler for every id of the windows but the title
// page's, which wait for their view.
TEST(CommandCoverage, EveryCommandOfTheWindowsReachesAHandlerOrIsExplained) {
  const HeadlessCommandTargets targets;
  const std::vector<const view::CommandTable*> route = targets.Route();
  const std::vector<int> ids = WindowCommandIds();
  std::vector<int> unreached;
  for (const UnreachedCommand& command : UnreachedCommands(route, ids)) {
    unreached.push_back(command.id);
    EXPECT_EQ(command.reach, Reach::kPlaceholder) << command.id;
    ASSERT_NE(FindPendingCommand(command.id), nullptr) << command.id;
    EXPECT_EQ(FindPendingCommand(command.id)->availability, Availability::kOtherView) << command.id;
  }
  EXPECT_EQ(unreached, (std::vector<int>{cmd::kCenterTitleElements, cmd::kAddTitlePageImage, cmd::kTitlePageFrame}));
  // The windows send what the table, the bars and the context menus hold.
  for (const int id : {cmd::kNew, cmd::kTitlePageFrame, cmd::kBalanceSlider, cmd::kZoom75, cmd::kLineThicknessThick,
                       cmd::kFormatSystem, cmd::kFlagsPalette, cmd::kZoomCombo, cmd::kPropertiesView, cmd::kCustomize,
                       cmd::kDeleteMetaEvents}) {
    EXPECT_TRUE(std::binary_search(ids.begin(), ids.end(), id)) << id;
  }
}

TEST(CommandCoverage, AWaitingCommandShowsDisabledUntilATargetCarriesIt) {
  view::CommandTable pending;
  AddPendingCommands(pending);
  view::CommandTable later;
  view::CommandRouter router;
  router.SetRoute({&later, &pending});
  EXPECT_TRUE(router.State(cmd::kAddTitlePageImage).handled);
  EXPECT_FALSE(router.State(cmd::kAddTitlePageImage).enabled);
  EXPECT_FALSE(router.Dispatch(cmd::kAddTitlePageImage));
  ASSERT_NE(FindPendingCommand(cmd::kAddTitlePageImage), nullptr);
  EXPECT_EQ(FindPendingCommand(cmd::kAddTitlePageImage)->reason, "carried by the title-page view");
  // A handler registered (the title-page view's) takes the id: nothing else is edited.
  int ran = 0;
  later.Add(cmd::kAddTitlePageImage, [&](const view::CommandEvent&) { ++ran; });
  EXPECT_TRUE(router.State(cmd::kAddTitlePageImage).enabled);
  EXPECT_TRUE(router.Dispatch(cmd::kAddTitlePageImage));
  EXPECT_EQ(ran, 1);
  const std::vector<const view::CommandTable*> route = {&later, &pending};
  EXPECT_EQ(ReachOf(route, cmd::kAddTitlePageImage), Reach::kHandled);
  // A target that carries an id without a handler only shows it.
  view::CommandTable shown;
  shown.Add(cmd::kAddTitlePageImage, {});
  const std::vector<const view::CommandTable*> shadowed = {&shown, &later, &pending};
  EXPECT_EQ(ReachOf(shadowed, cmd::kAddTitlePageImage), Reach::kPlaceholder);
  EXPECT_EQ(ReachOf(shadowed, 12345), Reach::kNotCarried);
}

}  // namespace
}  // namespace vornel::bars
