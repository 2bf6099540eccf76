/*
 * Builds a tool bar from its definition and current state, then routes its clicks, drop-downs and
 * update-UI events. Each change of options or button list goes through Rebuild, which clears the
 * bar and adds every tool again from state_.buttons. Pictures are made lazily, so a bar that is
 * never shown draws none, and onChanged is called at the end. A click goes to sendCommand when one
 * is set, otherwise through BarCommands::Dispatch. Enabled states and check marks come back in
 * OnUpdateUI, from checkState or from BarCommands::StateOf.
 */
#include "shell/ui/bars/ToolBarEx.h"

#include <wx/aui/auibar.h>
#include <wx/bmpbndl.h>
#include <wx/combobox.h>
#include <wx/menu.h>

#include <map>
#include <utility>

#include "platform/commands/CommandCatalogue.h"
#include "shell/bars/RibbonTable.h"
#include "shell/bars/ZoomTable.h"
#include "shell/ui/bars/BarCommands.h"
#include "shell/ui/bars/BarMenus.h"
#include "shell/ui/bars/UndoDropDown.h"

namespace vornel {

namespace {

// Converts the UTF-8 bytes, using the string's explicit length.
wxString Text(const std::string& text) { return wxString::FromUTF8(text.data(), text.size()); }

// These two are the only buttons made as plain tools with a drop-down list; every other command
// button is a check tool.
bool IsUndoButton(int id) { return id == cmd::kUndo || id == cmd::kRedo; }

// A button's picture drawn the first time the bar paints it: a bar that stays hidden, as the
// palette and alfabeto bars do at first, draws none. Its size is known without drawing.
class LazyPicture : public wxBitmapBundleImpl {
 public:
  // side is the logical picture size in pixels that is asked of BarCommands; the bundle reports it
  // as its default size.
  LazyPicture(BarCommands& commands, int id, int side) : commands_(commands), id_(id), side_(side) {}
  wxSize GetDefaultSize() const override { return wxSize(side_, side_); }
  // Computed without drawing: with a side of 16, a scale of 1.5 gives 24 by 24.
  wxSize GetPreferredBitmapSizeAtScale(double scale) const override {
    const int side = wxRound(side_ * scale);
    return wxSize(side, side);
  }
  // The picture is drawn once, at side_, and kept. Other sizes get a rescaled copy, so a 32 by 32
  // request with side 16 leaves picture_ at 16. If drawing fails, the invalid bitmap is returned
  // and the next call tries again.
  wxBitmap GetBitmap(const wxSize& size) override {
    if (!picture_.IsOk()) picture_ = commands_.Picture(id_, side_);
    if (!picture_.IsOk() || size == picture_.GetSize()) return picture_;
    wxBitmap scaled = picture_;
    wxBitmap::Rescale(scaled, size);
    return scaled;
  }

 private:
  BarCommands& commands_;
  int id_;
  int side_;
  wxBitmap picture_;
};

// The bar's look, measuring a button by its picture's size alone: the stock look asks for the
// picture itself, which would draw every button of a bar that is not shown.
class SizedToolArt : public wxAuiDefaultToolBarArt {
 public:
  wxAuiToolBarArt* Clone() override { return new SizedToolArt; }
  // Bundles that are not valid get the stock measure. Otherwise a copy of the item carries a blank
  // bitmap of the preferred size, so the stock code sees the right size without
  // LazyPicture::GetBitmap running.
  wxSize GetToolSize(wxDC& dc, wxWindow* wnd, const wxAuiToolBarItem& item) override {
    if (!item.GetBitmapBundle().IsOk()) return wxAuiDefaultToolBarArt::GetToolSize(dc, wnd, item);
    const wxSize size = item.GetBitmapBundle().GetPreferredBitmapSizeFor(wnd);
    // One blank bitmap per distinct size, reused by every tool of that size.
    wxBitmap& blank = blanks_[{size.x, size.y}];
    if (!blank.IsOk()) blank = wxBitmap(size);
    wxAuiToolBarItem sized(item);
    sized.SetBitmap(blank);
    return wxAuiDefaultToolBarArt::GetToolSize(dc, wnd, sized);
  }

 private:
  std::map<std::pair<int, int>, wxBitmap> blanks_;
};

}  // namespace

// Only the zoom bar gets the combo box, and it is made before Rebuild so that Rebuild can place it
// where state_.buttons lists cmd::kZoomCombo.
CToolBarEx::CToolBarEx(wxWindow* parent, const bars::ToolbarDefinition& definition, BarCommands& commands)
    : wxAuiToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_TB_GRIPPER),
      definition_(definition),
      commands_(commands),
      state_(bars::InitialToolbarState(definition)) {
  SetName(Text(definition.name));
  SetArtProvider(new SizedToolArt);
  if (definition.kind == bars::BarKind::kZoom) {
    wxArrayString lines;
    for (const int percent : bars::kZoomPercentages) lines.Add(Text(bars::ZoomLine(percent)));
    zoomBox_ = new wxComboBox(this, cmd::kZoomCombo, lines[bars::kDefaultZoomIndex], wxDefaultPosition,
                              wxSize(90, -1), lines, wxCB_DROPDOWN | wxTE_PROCESS_ENTER);
    zoomBox_->SetSelection(static_cast<int>(bars::kDefaultZoomIndex));
    zoomBox_->SetToolTip("Zoom");
    // Picking from the list dispatches the chosen index with no text.
    zoomBox_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
      commands_.Dispatch({cmd::kZoomCombo, static_cast<long>(event.GetSelection()), {}});
    });
    // A user edit forgets the shown percentage, so the next ShowZoom writes the box again even for
    // the same value. Skip lets the box handle the event.
    zoomBox_->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
      shownZoom_.reset();
      event.Skip();
    });
    // Enter dispatches the typed text with no index.
    zoomBox_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent& event) {
      commands_.Dispatch({cmd::kZoomCombo, std::nullopt, std::string(event.GetString().utf8_str())});
    });
  }
  Bind(wxEVT_MENU, &CToolBarEx::OnTool, this);
  Bind(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, &CToolBarEx::OnDropDown, this);
  Bind(wxEVT_UPDATE_UI, &CToolBarEx::OnUpdateUI, this);
  // The click point is in the bar's client coordinates; it is converted to screen coordinates, the
  // kind the context-menu event's position uses.
  Bind(wxEVT_AUITOOLBAR_RIGHT_CLICK, [this](wxAuiToolBarEvent& event) {
    if (onContextMenu) onContextMenu(*this, ClientToScreen(event.GetClickPoint()));
  });
  Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
    if (onContextMenu) onContextMenu(*this, event.GetPosition());
  });
  // Needs zoomBox_ already set, which is why it comes last.
  Rebuild();
}

int CToolBarEx::IconSide() const {
  // A positive fixed size in the definition overrides the icon option in the state.
  if (definition_.fixedIconSize > 0) return definition_.fixedIconSize;
  return bars::IconSizeOf(state_.icons).width;
}

// Each of these setters replaces all or part of state_ and rebuilds the whole bar.
void CToolBarEx::ApplyState(const bars::ToolbarState& state) {
  state_ = state;
  Rebuild();
}

void CToolBarEx::SetTextOptions(bars::TextOption option) {
  state_.text = option;
  Rebuild();
}

void CToolBarEx::SetIconOptions(bars::IconOption option) {
  state_.icons = option;
  Rebuild();
}

void CToolBarEx::SetButtons(const std::vector<int>& buttons) {
  state_.buttons = buttons;
  Rebuild();
}

void CToolBarEx::Rebuild() {
  // Both text bits are cleared first so switching options leaves none of the old ones. Text
  // options other than these two add neither bit.
  long style = GetWindowStyleFlag() & ~(wxAUI_TB_TEXT | wxAUI_TB_HORZ_LAYOUT);
  if (state_.text == bars::TextOption::kShowTextLabels) style |= wxAUI_TB_TEXT;
  if (state_.text == bars::TextOption::kSelectiveTextOnRight) style |= wxAUI_TB_HORZ_TEXT;
  SetWindowStyleFlag(style);
  const int side = IconSide();
  const bars::IconSize size = definition_.fixedIconSize > 0 ? bars::IconSize{side, side} : bars::IconSizeOf(state_.icons);
  SetToolBitmapSize(wxSize(size.width, size.height));

  // Old tools go, and with them the menu-button window ids that were mapped to them.
  Clear();
  menuButtons_.clear();
  for (const int id : state_.buttons) {
    if (id == bars::kSeparator) {
      AddSeparator();
      continue;
    }
    // The box is placed only where the state lists it, and not at all while controls are hidden.
    if (id == cmd::kZoomCombo && zoomBox_ != nullptr) {
      if (!controlsHidden_) AddControl(zoomBox_, "Zoom");
      continue;
    }
    const std::string label = bars::ToolbarButtonLabel(id);
    const wxBitmapBundle picture = wxBitmapBundle::FromImpl(new LazyPicture(commands_, id, side));
    // A menu-only button gets a fresh window id on every rebuild, mapped to its menu; its clicks
    // reach OnTool with that id.
    if (bars::IsMenuButton(id)) {
      const int windowId = wxWindow::NewControlId();
      menuButtons_[windowId] = bars::MenuOfButton(id);
      AddTool(windowId, Text(label), picture, Text(label), wxITEM_NORMAL);
      SetToolDropDown(windowId, true);
      continue;
    }
    AddTool(id, Text(label), picture, Text(bars::ToolTipOf(id, label, true)),
            IsUndoButton(id) ? wxITEM_NORMAL : wxITEM_CHECK);
    if (IsUndoButton(id)) SetToolDropDown(id, true);
  }
  // The box is hidden when it was not added, so it does not linger on the bar.
  if (zoomBox_ != nullptr) zoomBox_->Show(!controlsHidden_ && GetToolIndex(cmd::kZoomCombo) != wxNOT_FOUND);
  Realize();
  if (onChanged) onChanged(*this);
}

// Does nothing if there is no box, the percentage is the one already shown, or the user has focus
// in the box. A percentage of 0 clears the text. ChangeValue sends no text event, so shownZoom_
// survives this write.
void CToolBarEx::ShowZoom(int percent) {
  if (zoomBox_ == nullptr || shownZoom_ == percent || zoomBox_->HasFocus()) return;
  const wxString line = percent > 0 ? Text(bars::ZoomLine(percent)) : wxString();
  if (zoomBox_->GetValue() != line) zoomBox_->ChangeValue(line);
  shownZoom_ = percent;
}

void CToolBarEx::SetControlsHidden(bool hidden) {
  // Rebuilds only when the value actually changes.
  if (hidden == controlsHidden_) return;
  controlsHidden_ = hidden;
  Rebuild();
}

// Routes are tried in order: menu buttons, then sendCommand, then BarCommands.
void CToolBarEx::OnTool(wxCommandEvent& event) {
  const int id = event.GetId();
  if (const auto menu = menuButtons_.find(id); menu != menuButtons_.end()) {
    const bars::RibbonMenu* items = bars::FindRibbonMenu(menu->second);
    if (items != nullptr) {
      // If the button's menu is not found, nothing opens and the event is not skipped. The menu
      // lives until PopupMenu returns.
      std::unique_ptr<wxMenu> popup = BuildCommandMenu(items->items, commands_);
      PopupMenu(popup.get());
    }
    return;
  }
  if (sendCommand) {
    sendCommand(id);
    // A check mark the view does not give back stays as it was before the click.
    if (FindTool(id) != nullptr && FindTool(id)->GetKind() == wxITEM_CHECK) {
      // The mark is restored after the tool's own toggle: if checkState answers nothing and no
      // mark was stored, marks_[id] becomes false and the tool shows unchecked.
      const std::optional<bool> checked = checkState ? checkState(id) : std::nullopt;
      const bool mark = checked.value_or(marks_[id]);
      marks_[id] = mark;
      ToggleTool(id, mark);
      Refresh();
    }
    return;
  }
  // The route carries it; an id it does not know goes on to the frame.
  if (!commands_.Dispatch({id, std::nullopt, {}})) event.Skip();
}

void CToolBarEx::OnDropDown(wxAuiToolBarEvent& event) {
  const int id = event.GetId();
  // Events from other tools are skipped unless the arrow was clicked; a menu button's event is
  // handled whichever part was hit.
  if (!event.IsDropDownClicked() && menuButtons_.count(id) == 0) {
    event.Skip();
    return;
  }
  if (IsUndoButton(id)) {
    ShowUndoList(id);
    return;
  }
  // Only menu buttons reach this point, so OnTool opens their menu.
  wxCommandEvent click(wxEVT_MENU, id);
  OnTool(click);
}

void CToolBarEx::ShowUndoList(int id) {
  // Nothing opens while the button is disabled.
  const view::CommandState state = commands_.StateOf(id);
  // Also nothing opens when no handler takes the command.
  if (!state.handled || !state.enabled) return;
  // Choosing a number of steps dispatches the command that many times, stopping at the first
  // dispatch that is refused; 3 steps means up to three undos.
  auto* list = new CUndoMenu(this, commands_.UndoNames(id == cmd::kRedo), [this, id](int steps) {
    for (int i = 0; i < steps; ++i) {
      if (!commands_.Dispatch({id, std::nullopt, {}})) break;
    }
  });
  // The weak reference turns null when the list window is destroyed, which is what OpenUndoList
  // reports.
  undoList_ = list;
  const wxRect rect = GetToolRect(id);
  // Placed at the tool's bottom-left corner, in screen coordinates.
  list->Position(ClientToScreen(rect.GetBottomLeft()), wxSize(0, 0));
  list->Popup();
}

CUndoMenu* CToolBarEx::OpenUndoList() const { return undoList_.get(); }

void CToolBarEx::OnUpdateUI(wxUpdateUIEvent& event) {
  const int id = event.GetId();
  // Only the bar's tools follow the route: the bar itself and its controls (the zoom box)
  // stay usable.
  wxAuiToolBarItem* tool = FindTool(id);
  if (tool == nullptr || tool->GetWindow() != nullptr) {
    event.Skip();
    return;
  }
  // Menu-button ids are window ids, not commands, so there is no state to ask; these buttons stay
  // enabled.
  if (menuButtons_.count(id) != 0) return;
  if (sendCommand) {
    // The console's buttons stay usable; only their check marks follow the view.
    if (checkState) {
      // No answer leaves both the stored mark and the shown mark untouched.
      if (const std::optional<bool> checked = checkState(id)) {
        marks_[id] = *checked;
        event.Check(*checked);
      }
    }
    return;
  }
  const view::CommandState state = commands_.StateOf(id);
  // A command that nobody handles is shown disabled. Undo and Redo are plain tools, so they are
  // never given a check.
  event.Enable(state.handled && state.enabled);
  if (!IsUndoButton(id)) event.Check(state.checked.value_or(false));
}

}  // namespace vornel
