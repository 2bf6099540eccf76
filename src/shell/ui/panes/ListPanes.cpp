/*
 * Builds the shell's list panes: a titled single-selection list with its own command tool bar, a
 * top and bottom pair of such lists, and a file explorer with a folder tree above a file list.
 * Each list pane passes its ListId and current selection through the shared PaneServices to the
 * panes:: helpers, and every call runs inside RunGuarded. Selecting an entry calls ChooseEntry.
 * Double-click or Enter calls OpenEntry, and tool-bar clicks call RunListCommand. The explorer
 * creates its tree and list lazily, and a folder asked for before then is kept in folder_ and
 * shown once Build runs.
 */
#include "shell/ui/panes/ListPanes.h"

#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>
#include <exception>
#include <filesystem>

#include "platform/UserPrompts.h"
#include "platform/commands/CommandCatalogue.h"
#include "shell/ui/panes/PaneTools.h"

namespace vornel {

namespace {

// The explorer tool bar's commands, in the order the bar shows them.
constexpr int kExplorerTools[] = {cmd::kOpenAVornelFile, cmd::kSaveAll, cmd::kSearchForVornelFiles,
                                  cmd::kXMLRootFolder};

// Text passes between std::string and wx controls as UTF-8 in both directions, here and through
// utf8_str below.
wxString Utf8(const std::string& text) { return wxString::FromUTF8(text.c_str()); }

// Sets a splitter to keep its sash at half the height on every resize while split, but never less
// than 25 pixels down. A 300-pixel splitter gets 150, and a 40-pixel one gets 25 rather than 20.
void SplitInHalves(wxSplitterWindow* splitter) {
  splitter->SetMinimumPaneSize(25);
  splitter->SetSashGravity(0.5);
  splitter->Bind(wxEVT_SIZE, [splitter](wxSizeEvent& event) {
    if (splitter->IsSplit()) splitter->SetSashPosition(std::max(25, event.GetSize().y / 2));
    // Skip lets the splitter still run its own size handling after the sash is placed.
    event.Skip();
  });
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// One titled list

TemplateListPane::TemplateListPane(wxWindow* parent, panes::ListId list, const wxString& title,
                                   std::span<const int> tools, panes::PaneServices& services)
    : wxPanel(parent, wxID_ANY), list_(list), services_(services) {
  SetName(title);
  SetLabel(title);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  caption_ = new wxStaticText(this, wxID_ANY, title, wxDefaultPosition, wxSize(180, 25));
  sizer->Add(caption_, 0, wxEXPAND | wxLEFT, 2);
  // Tool-bar clicks go to RunCommand, which acts on whatever entry is selected at click time.
  toolBar_ = MakeCommandToolBar(this, tools, [this](int command) { RunCommand(command); });
  sizer->Add(toolBar_, 0, wxEXPAND);
  listBox_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(200, 800), 0, nullptr,
                            wxLB_SINGLE | wxLB_NEEDED_SB);
  listBox_->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  listBox_->Bind(wxEVT_KEY_DOWN, &TemplateListPane::OnKeyDown, this);
  listBox_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OpenSelected(); });
  listBox_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
    // A plain change of selection is reported with the selection read at event time, not with the
    // event's own index.
    RunGuarded([this] { panes::ChooseEntry(services_, list_, Selection()); });
  });
  sizer->Add(listBox_, 1, wxEXPAND | wxLEFT | wxRIGHT, 1);
  SetSizer(sizer);
}

// Freeze/Thaw keep the box from redrawing after each appended entry. A negative or out-of-range
// `selected` leaves nothing selected: with 3 entries, 3 selects none.
void TemplateListPane::Fill(const std::vector<std::string>& entries, int selected) {
  listBox_->Freeze();
  listBox_->Clear();
  for (const std::string& entry : entries) listBox_->Append(Utf8(entry));
  if (selected >= 0 && static_cast<size_t>(selected) < entries.size()) listBox_->SetSelection(selected);
  listBox_->Thaw();
}

// Returns an empty ListSelection when nothing is selected, otherwise the index and the row's text.
panes::ListSelection TemplateListPane::Selection() const {
  const int index = listBox_->GetSelection();
  if (index == wxNOT_FOUND) return {};
  return panes::ListSelection{index, std::string(listBox_->GetString(static_cast<unsigned>(index)).utf8_str())};
}

void TemplateListPane::OpenSelected() {
  RunGuarded([this] { panes::OpenEntry(services_, list_, Selection()); });
}

void TemplateListPane::RunCommand(int command) {
  RunGuarded([this, command] {
    // The selection is read before the command runs, so any removal below deletes the row that the
    // command acted on.
    const panes::ListSelection selection = Selection();
    const panes::ListCommandResult result = panes::RunListCommand(services_, list_, command, selection);
    // Deletes the row only when the result asks for it, a row was selected, and that index still
    // exists after the command. The refill callback runs after this, and only if one is set.
    if (result.removeSelection && selection.Selected() &&
        static_cast<unsigned>(selection.index) < listBox_->GetCount()) {
      listBox_->Delete(static_cast<unsigned>(selection.index));
    }
    if (result.refill && refill) refill();
  });
}

void TemplateListPane::OnKeyDown(wxKeyEvent& event) {
  // Enter opens the entry and goes no further (not to the view).
  if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
    OpenSelected();
    return;
  }
  // Every other key keeps the list box's own handling.
  event.Skip();
}

// ---------------------------------------------------------------------------------------------
// Two lists

SplitListPane::SplitListPane(wxWindow* parent, const wxString& name, ListSpec top, ListSpec bottom,
                             panes::PaneServices& services)
    : wxPanel(parent, wxID_ANY) {
  SetName(name);
  splitter_ = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE | wxSP_3DSASH);
  SplitInHalves(splitter_);
  // Both lists share one PaneServices and differ only in id, title and tools. SplitHorizontally
  // puts `top` above `bottom`.
  top_ = new TemplateListPane(splitter_, top.id, top.title, top.tools, services);
  bottom_ = new TemplateListPane(splitter_, bottom.id, bottom.title, bottom.tools, services);
  splitter_->SplitHorizontally(top_, bottom_);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(splitter_, 1, wxEXPAND);
  SetSizer(sizer);
}

// ---------------------------------------------------------------------------------------------
// The file explorer

FileExplorerPane::FileExplorerPane(wxWindow* parent, panes::PaneServices& services,
                                   std::function<void(const std::string&)> open)
    : wxPanel(parent, wxID_ANY), services_(services), open_(std::move(open)) {
  SetName("File explorer");
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  toolBar_ = MakeCommandToolBar(this, kExplorerTools, [this](int command) {
    RunGuarded([this, command] { panes::RunExplorerCommand(services_, command); });
  });
  sizer->Add(toolBar_, 0, wxEXPAND);
  SetSizer(sizer);
  // The folder tree and the file list are made when the pane first shows: reading the folders
  // and the file types costs the start of the editor otherwise.
  Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
    event.Skip();
    // Skip first so the paint still happens. buildQueued_ keeps repeated paints from queuing more
    // than one Build, and CallAfter moves the creation out of the paint handler.
    if (splitter_ == nullptr && !buildQueued_) {
      buildQueued_ = true;
      CallAfter([this] { Build(); });
    }
  });
}

void FileExplorerPane::Build() {
  // Returns early once built, so the queued call, Folders() and Files() can each call Build in any
  // order.
  if (splitter_ != nullptr) return;
  splitter_ = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE | wxSP_3DSASH);
  SplitInHalves(splitter_);
  folders_ = new wxGenericDirCtrl(splitter_, wxID_ANY, wxDirDialogDefaultFolderStr, wxDefaultPosition, wxSize(200, 100),
                                  wxDIRCTRL_DIR_ONLY | wxDIRCTRL_EDIT_LABELS);
  files_ = new wxListCtrl(splitter_, wxID_ANY, wxDefaultPosition, wxSize(200, 100), wxLC_REPORT | wxLC_SINGLE_SEL);
  files_->AppendColumn("Name", wxLIST_FORMAT_LEFT, 160);
  files_->AppendColumn("Size", wxLIST_FORMAT_RIGHT, 70);
  splitter_->SplitHorizontally(folders_, files_);
  // The splitter goes below the tool bar in the constructor's sizer. Layout is needed because it
  // is added after the panel was first laid out.
  GetSizer()->Add(splitter_, 1, wxEXPAND);
  Layout();

  // Picking a folder in the tree makes it the current folder and refills the file list.
  folders_->Bind(wxEVT_DIRCTRL_SELECTIONCHANGED, [this](wxTreeEvent& event) {
    folder_ = std::string(folders_->GetPath().utf8_str());
    FillFiles();
    event.Skip();
  });
  files_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& event) { OpenFile(event.GetIndex()); });
  // Shows a folder that ShowFolder recorded before the pane was built.
  if (!folder_.empty()) ShowFolder(folder_);
}

wxGenericDirCtrl* FileExplorerPane::Folders() {
  Build();
  return folders_;
}

wxListCtrl* FileExplorerPane::Files() {
  Build();
  return files_;
}

void FileExplorerPane::ShowFolder(const std::string& folder) {
  folder_ = folder;
  // Before Build only folder_ is set, and Build shows it later.
  if (folders_ == nullptr) return;  // shown when the pane is built
  folders_->ExpandPath(Utf8(folder));
  folders_->SetPath(Utf8(folder));
  FillFiles();
}

// Lists only the regular files directly in folder_, sorted by file name. Errors are reported
// through `error` rather than thrown, so a folder that cannot be read gives an empty list.
void FileExplorerPane::FillFiles() {
  if (files_ == nullptr) return;
  files_->DeleteAllItems();
  std::error_code error;
  std::vector<std::filesystem::directory_entry> entries;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(folder_), error)) {
    if (entry.is_regular_file(error)) entries.push_back(entry);
  }
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  for (const auto& entry : entries) {
    // Each row is appended at the current end, so the rows keep the sorted order.
    const long item = files_->InsertItem(files_->GetItemCount(), wxString::FromUTF8(entry.path().filename().string().c_str()));
    const auto size = entry.file_size(error);
    // The size column stays empty for a file whose size cannot be read.
    files_->SetItem(item, 1, error ? wxString() : wxString::Format("%llu", static_cast<unsigned long long>(size)));
  }
}

void FileExplorerPane::OpenFile(long item) {
  // Ignores the call when the list is not built, the row index is out of range, or no open
  // callback was given.
  if (files_ == nullptr || item < 0 || item >= files_->GetItemCount() || !open_) return;
  const std::string name(files_->GetItemText(item).utf8_str());
  // The path is the current folder joined with the row's name text.
  RunGuarded([&] { open_((std::filesystem::path(folder_) / name).string()); });
}

}  // namespace vornel
