/*
 * Creates the frame's bars as panes of a wxAuiManager and keeps them in step with the profile: a
 * quick-access bar and the ribbon sit at fixed top layers, and each toolbar definition except the
 * console bar gets a CToolBarEx in the slot of its number. The console bar is handed in later
 * through AdoptConsoleBar, along with callbacks to show it and to ask whether it is shown. While
 * building_ is set, refits skip dock_.Update, so the constructor updates the dock once at its end.
 * Right-clicking a bar opens a menu with each bar's shown state, two view commands and Customize.
 */
#include "shell/ui/bars/FrameBars.h"

#include <wx/frame.h>
#include <wx/menu.h>

#include "platform/commands/CommandCatalogue.h"
#include "shell/app/Profile.h"
#include "shell/ui/bars/BarCommands.h"
#include "shell/ui/bars/CustomizeDialog.h"
#include "shell/ui/bars/RibbonBar.h"
#include "view/commands/Accelerators.h"
#include "shell/ui/bars/ToolBarEx.h"

namespace vornel {

namespace {

wxString Text(const std::string& text) { return wxString::FromUTF8(text.data(), text.size()); }

// The bars the "toolbars" switch shows and hides.
constexpr std::array<int, 3> kSwitchedBars = {bars::kEditingOptionsBar, bars::kMidiPlayBar, bars::kZoomBar};

}  // namespace

FrameBars::FrameBars(wxFrame& frame, wxAuiManager& dock, BarCommands& commands, ProfileStore& profile)
    : frame_(frame), dock_(dock), commands_(commands), profile_(profile) {
  quick_ = new CToolBarEx(&frame_, bars::QuickAccessBar(), commands_);
  quick_->SetWindowStyleFlag(quick_->GetWindowStyleFlag() | wxAUI_TB_OVERFLOW);
  wxAuiToolBarItemArray overflow;
  for (const int id : bars::QuickAccessOverflow()) {
    wxAuiToolBarItem item;
    item.SetId(id);
    item.SetKind(wxITEM_NORMAL);
    item.SetLabel(Text(bars::ToolbarButtonLabel(id)));
    overflow.Add(item);
  }
  // The overflow button's menu lists these commands after its own entries and puts nothing before
  // them.
  quick_->SetCustomOverflowItems(wxAuiToolBarItemArray(), overflow);
  quick_->Realize();
  dock_.AddPane(quick_, wxAuiPaneInfo()
                            .Name(kQuickPane)
                            .Caption("Quick Access")
                            .ToolbarPane()
                            .Top()
                            .Layer(30)
                            .Gripper(false)
                            .Floatable(false)
                            .Movable(false)
                            .Dockable(false)
                            .CloseButton(false));

  ribbon_ = new CRibbonBar(&frame_, commands_);
  // Toggling the panels and building a deferred page can both change the ribbon's best height, so
  // the pane's fixed height is set again each time.
  ribbon_->onPanelsToggled = [this] { FitRibbonPane(); };
  ribbon_->onPageBuilt = [this] { FitRibbonPane(); };
  dock_.AddPane(ribbon_, wxAuiPaneInfo()
                             .Name(kRibbonPane)
                             .CaptionVisible(false)
                             .Top()
                             .Layer(20)
                             .PaneBorder(false)
                             .Floatable(false)
                             .Movable(false)
                             .Dockable(false)
                             .CloseButton(false)
                             .Resizable(false)
                             .DockFixed());
  FitRibbonPane();

  for (const bars::ToolbarDefinition& definition : bars::ToolbarDefinitions()) {
    // The console bar is created elsewhere; its slot stays null until AdoptConsoleBar fills it.
    if (definition.number == bars::kConsoleBar) continue;
    auto* bar = new CToolBarEx(&frame_, definition, commands_);
    bars_[static_cast<size_t>(definition.number)] = bar;
    // A bar that changes its size refits its own pane; after construction that refit also updates
    // the dock.
    bar->onChanged = [this](CToolBarEx& changed) { FitBarPane(changed); };
    bar->onContextMenu = [this](CToolBarEx& clicked, const wxPoint& at) { ShowContextMenu(clicked, at); };
  }
  AddBarPane(bars_[bars::kEditingOptionsBar], 0, 0);
  AddBarPane(bars_[bars::kMidiPlayBar], 0, 1);
  AddBarPane(bars_[bars::kZoomBar], 0, 2);
  AddBarPane(bars_[bars::kAlfabetoBar], 1, 0);
  AddBarPane(bars_[bars::kPaletteBar], 1, 1);
  // Saved states are applied while building_ is still true, so the refits they cause do not each
  // update the dock.
  RestoreStates();
  building_ = false;
  dock_.Update();
}

FrameBars::~FrameBars() = default;

std::string FrameBars::PaneName(int number) { return "toolbar" + std::to_string(number); }

CToolBarEx* FrameBars::Bar(int number) const {
  // Slot 0, negative numbers and numbers past the array give null, and callers must check for it.
  return number > 0 && number < static_cast<int>(bars_.size()) ? bars_[static_cast<size_t>(number)] : nullptr;
}

void FrameBars::AddBarPane(CToolBarEx* bar, int row, int position) {
  dock_.AddPane(bar, wxAuiPaneInfo()
                         .Name(PaneName(bar->Definition().number))
                         .Caption(Text(bar->Definition().name))
                         .ToolbarPane()
                         .Top()
                         .Row(row)
                         .Position(position)
                         .Show(bar->Definition().initiallyShown));
  FitBarPane(*bar);
}

void FrameBars::FitBarPane(CToolBarEx& bar) {
  wxAuiPaneInfo& pane = dock_.GetPane(&bar);
  if (!pane.IsOk()) return;
  pane.BestSize(bar.GetBestSize()).MinSize(bar.GetMinSize());
  // A floating pane gets 12 pixels of width and 30 of height around the bar, so a 200x24 bar
  // floats at 212x54.
  if (pane.IsFloating()) pane.FloatingSize(bar.GetBestSize() + wxSize(12, 30));
  if (!building_) dock_.Update();
}

void FrameBars::FitRibbonPane() {
  wxAuiPaneInfo& pane = dock_.GetPane(kRibbonPane);
  const wxSize best = ribbon_->GetBestSize();
  // A width of -1 leaves the width free, while the height is pinned to the best height so the dock
  // cannot stretch or squeeze the ribbon vertically.
  pane.BestSize(best).MinSize(wxSize(-1, best.y)).MaxSize(wxSize(-1, best.y));
  if (!building_) dock_.Update();
}

void FrameBars::AdoptConsoleBar(CToolBarEx* bar, std::function<void(bool)> showBar, std::function<bool()> barShown) {
  bars_[bars::kConsoleBar] = bar;
  showConsoleBar_ = std::move(showBar);
  consoleBarShown_ = std::move(barShown);
  bar->onContextMenu = [this](CToolBarEx& clicked, const wxPoint& at) { ShowContextMenu(clicked, at); };
  // RestoreStates ran before this slot was filled, so the console bar's saved state is read and
  // applied here.
  if (const std::optional<std::string> text = profile_.ReadText(bars::kToolbarStateSection, bars::ToolbarStateKey(bars::kConsoleBar))) {
    if (const std::optional<bars::ToolbarState> state = bars::ReadToolbarState(*text, bar->Definition())) bar->ApplyState(*state);
  }
}

bool FrameBars::BarShown(int number) const {
  // Before adoption the callback is empty, and the bar counts as hidden.
  if (number == bars::kConsoleBar) return consoleBarShown_ && consoleBarShown_();
  CToolBarEx* bar = Bar(number);
  // GetPane is not const, hence the cast; an unknown number counts as hidden.
  return bar != nullptr && const_cast<wxAuiManager&>(dock_).GetPane(bar).IsShown();
}

void FrameBars::ShowBar(int number, bool show) {
  if (number == bars::kConsoleBar) {
    if (showConsoleBar_) showConsoleBar_(show);
    return;
  }
  CToolBarEx* bar = Bar(number);
  if (bar == nullptr) return;
  dock_.GetPane(bar).Show(show);
  dock_.Update();
}

void FrameBars::ShowToolbars(bool show) {
  toolbarsShown_ = show;
  // Only these three bars follow the switch; the others keep their own visibility.
  for (const int number : kSwitchedBars) dock_.GetPane(Bar(number)).Show(show);
  dock_.Update();
}

bool FrameBars::RibbonPanelsShown() const { return ribbon_->ArePanelsShown(); }

void FrameBars::ShowRibbonPanels(bool show) {
  ribbon_->ShowPanels(show);
  FitRibbonPane();
}

void FrameBars::FloatMidiBar() {
  CToolBarEx* bar = Bar(bars::kMidiPlayBar);
  wxAuiPaneInfo& pane = dock_.GetPane(bar);
  // Each call flips the bar's visibility and floats it again at 100,100, with the same 12x30
  // margin used in FitBarPane.
  pane.Show(!pane.IsShown());
  pane.Float().FloatingPosition(100, 100).FloatingSize(bar->GetSize() + wxSize(12, 30));
  dock_.Update();
}

void FrameBars::Customize(int number) {
  CToolBarEx* bar = Bar(number);
  if (bar == nullptr) return;
  CCustomizeDialog dialog(&frame_, *bar);
  dialog.onStateChanged = [this](CToolBarEx& changed) { SaveState(changed); };
  dialog.ShowModal();
  // Finish runs after the modal loop ends; state changes made during the dialog are saved through
  // onStateChanged as they happen.
  dialog.Finish();
}

std::unique_ptr<wxMenu> FrameBars::BuildContextMenu() {
  auto menu = std::make_unique<wxMenu>();
  for (const bars::ToolbarDefinition& definition : bars::ToolbarDefinitions()) {
    if (Bar(definition.number) == nullptr) continue;
    // Each bar's item id is its bar number itself, and RunMenuChoice depends on that to tell bars
    // apart from commands.
    menu->AppendCheckItem(definition.number, Text(definition.name))->Check(BarShown(definition.number));
  }
  const int properties = commands_.MenuId(cmd::kPropertiesView);
  const int output = commands_.MenuId(cmd::kOutputView);
  menu->AppendCheckItem(properties, "&Properties View")
      ->Check(commands_.StateOf(cmd::kPropertiesView).checked.value_or(false));
  menu->AppendCheckItem(output, "&Output")->Check(commands_.StateOf(cmd::kOutputView).checked.value_or(false));
  menu->AppendSeparator();
  menu->Append(kCustomizeBar, "&Customize...");
  return menu;
}

void FrameBars::RunMenuChoice(int chosen, CToolBarEx& bar) {
  if (chosen == kCustomizeBar) {
    Customize(bar.Definition().number);
  } else if (chosen >= 1 && chosen < static_cast<int>(bars_.size()) && Bar(chosen) != nullptr) {
    ShowBar(chosen, !BarShown(chosen));
  } else if (chosen == commands_.MenuId(cmd::kPropertiesView)) {
    commands_.Dispatch({cmd::kPropertiesView, std::nullopt, {}});
  } else if (chosen == commands_.MenuId(cmd::kOutputView)) {
    commands_.Dispatch({cmd::kOutputView, std::nullopt, {}});
  }
}

void FrameBars::ShowContextMenu(CToolBarEx& bar, const wxPoint& screen) {
  std::unique_ptr<wxMenu> menu = BuildContextMenu();
  // A menu dismissed without a choice returns wxID_NONE, and nothing runs.
  const int chosen = frame_.GetPopupMenuSelectionFromUser(*menu, frame_.ScreenToClient(screen));
  if (chosen != wxID_NONE) RunMenuChoice(chosen, bar);
}

void FrameBars::ShowToolbarMenu(const wxPoint& client) {
  CToolBarEx* palettes = Bar(bars::kPaletteBar);
  wxMenu menu;
  // The menu follows the palette bar's current button order, including separators, as customised
  // or restored; the bar is assumed to exist.
  for (const int id : palettes->State().buttons) {
    if (id == bars::kSeparator) {
      menu.AppendSeparator();
      continue;
    }
    const view::CommandState state = commands_.StateOf(id);
    const wxString label = Text(view::WithAcceleratorKeys(id, bars::ToolbarButtonLabel(id)));
    // A command with a check mark takes a check item: the menu's updates set its mark.
    wxMenuItem* item = state.checked ? menu.AppendCheckItem(commands_.MenuId(id), label)
                                     : menu.Append(commands_.MenuId(id), label);
    // A command that no handler claims stays greyed, even if it reports itself enabled.
    item->Enable(state.handled && state.enabled);
    if (state.checked) item->Check(*state.checked);
  }
  // The choice arrives as the item's command, like any menu's.
  frame_.PopupMenu(&menu, client);
}

void FrameBars::SaveState(const CToolBarEx& bar) {
  // Each bar's state is stored under a key made from its number, the same key that RestoreStates
  // and AdoptConsoleBar read.
  profile_.WriteText(bars::kToolbarStateSection, bars::ToolbarStateKey(bar.Definition().number),
                     bars::ToolbarStateText(bar.State()));
}

void FrameBars::RestoreStates() {
  for (CToolBarEx* bar : bars_) {
    if (bar == nullptr) continue;
    const std::optional<std::string> text =
        profile_.ReadText(bars::kToolbarStateSection, bars::ToolbarStateKey(bar->Definition().number));
    // A bar with no saved text, or whose text ReadToolbarState rejects, keeps its built-in layout.
    if (!text) continue;
    if (const std::optional<bars::ToolbarState> state = bars::ReadToolbarState(*text, bar->Definition())) {
      bar->ApplyState(*state);
    }
  }
}

void FrameBars::FitPanes() {
  // A layout read from the profile may come from another build: the bars above stay in place.
  dock_.GetPane(kQuickPane).Show().Top().Layer(30);
  dock_.GetPane(kRibbonPane).Show().Top().Layer(20).CaptionVisible(false);
  for (CToolBarEx* bar : bars_) {
    if (bar != nullptr && dock_.GetPane(bar).IsOk()) {
      wxAuiPaneInfo& pane = dock_.GetPane(bar);
      // Panes are resized to the bars' current sizes, not to the sizes stored in the layout.
      pane.BestSize(bar->GetBestSize()).MinSize(bar->GetMinSize());
    }
  }
  // The editing options bar stands for the three switched bars when the switch's state is
  // recorded.
  toolbarsShown_ = dock_.GetPane(Bar(bars::kEditingOptionsBar)).IsShown();
  FitRibbonPane();
}

void FrameBars::CheckSideDocking() {
  for (CToolBarEx* bar : bars_) {
    // Only bars that have a zoom box take part; panes the dock does not know are skipped.
    if (bar == nullptr || bar->ZoomBox() == nullptr) continue;
    const wxAuiPaneInfo& pane = dock_.GetPane(bar);
    if (!pane.IsOk()) continue;
    const bool side = pane.IsDocked() &&
                      (pane.dock_direction == wxAUI_DOCK_LEFT || pane.dock_direction == wxAUI_DOCK_RIGHT);
    // A bar docked on the left or right hides its controls, and a bar that is floating or docked
    // top or bottom shows them; the setter is called only when the state changes.
    if (side != bar->ControlsHidden()) bar->SetControlsHidden(side);
  }
}

}  // namespace vornel
