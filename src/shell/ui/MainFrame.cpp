/*
 * The main window. It docks the documents' notebook in the centre, a left group of seven pages,
 * and the keyboard console and output panes at the bottom. Each command goes through a route of
 * command tables rebuilt from the active tab whenever tabs or views change, and the tab and window
 * titles, the status bar's values and the zoom box are brought up to date on idle. The status bar
 * keeps fixed labels beside value slots whose texts are kept per tab. Timers drive the metronome,
 * the lock-key indicators and the recovery copies, and closing either asks to save each document
 * or keeps recovery copies.
 */
#include "shell/ui/MainFrame.h"

#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/accel.h>
#include <wx/aui/dockart.h>
#include <wx/choicdlg.h>
#include <wx/dnd.h>
#include <wx/menu.h>
#include <wx/ribbon/art.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <algorithm>
#include <exception>
#include <filesystem>

#include "document/CVornelTabDoc.h"
#include "document/DocumentFiles.h"
#include "layout/ui/dialogs/SectionTreeDialog.h"
#include "midi/ui/MidiPlaylistWindow.h"
#include "platform/UserPrompts.h"
#include "platform/commands/CommandCatalogue.h"
#include "shell/app/ApplicationLooks.h"
#include "shell/app/CVornelTabApp.h"
#include "shell/app/Profile.h"
#include "shell/app/XdgFolders.h"
#include "shell/commands/CommandRoute.h"
#include "shell/commands/DocumentLibraryCommands.h"
#include "shell/commands/ExternalPrograms.h"
#include "shell/commands/ProgramCommands.h"
#include "shell/bars/PendingCommands.h"
#include "shell/bars/RibbonTable.h"
#include "shell/bars/ToolbarTable.h"
#include "shell/bars/ZoomTable.h"
#include "shell/console/ConsoleTable.h"
#include "shell/ui/CChildFrame.h"
#include "shell/ui/FrameStatusBar.h"
#include "shell/ui/MenuCommandIds.h"
#include "shell/ui/SessionOptionsDialog.h"
#include "shell/ui/WindowTabArt.h"
#include "shell/ui/bars/FrameBars.h"
#include "shell/ui/bars/RibbonBar.h"
#include "shell/ui/bars/ToolBarEx.h"
#include "shell/ui/console/KeyboardConsole.h"
#include "shell/ui/console/OutputPane.h"
#include "shell/ui/panes/FramePaneContents.h"
#include "shell/ui/panes/PaneTools.h"
#include "view/commands/Accelerators.h"
#include "view/commands/MidiCommands.h"
#include "view/ui/ScrolledViewWindow.h"
#include "view/ui/ScoreCanvas.h"

namespace vornel {

// Queued rather than handled at once, so their handlers run after the event in progress: a tab
// activation refreshes the sections pane and properties, a layout reset updates the dock, and a
// tempo change carries the beats per minute in its int.
wxDEFINE_EVENT(EVT_CHILD_ACTIVATED, wxCommandEvent);
wxDEFINE_EVENT(EVT_LAYOUT_RESET, wxCommandEvent);
wxDEFINE_EVENT(EVT_TEMPO_CHANGED, wxCommandEvent);

namespace {

// The dock finds its panes by these names, and the saved perspective refers to them by name too.
constexpr const char* kDocumentsPane = "documents";
constexpr const char* kLeftPane = "left";
constexpr const char* kConsolePane = "console";
constexpr const char* kOutputPane = "output";
// ShowTitlePageView checks the ribbon's page count before making this page active.
constexpr size_t kTitlePageRibbonPage = 2;  // "Book Settings"

// The documents' tabs. A tab's text changes (the asterisk of a document modified by its first
// key) with the next paint of the tabs, as the key's own repaint does: the base notebook
// repaints the whole window at once for it.
class DocumentNotebook : public wxAuiNotebook {
 public:
  using wxAuiNotebook::wxAuiNotebook;
  // The caption is set both in the notebook's own page list and in the tab control that shows the
  // page, and only that tab control is refreshed. A page index out of range is ignored.
  void SetCaption(size_t page, const wxString& text) {
    if (page >= m_tabs.GetPageCount()) return;
    wxAuiNotebookPage& info = m_tabs.GetPage(page);
    info.caption = text;
    wxAuiTabCtrl* tabs = nullptr;
    int index = 0;
    // When the window is in no tab control, only the page list's caption changes.
    if (FindTab(info.window, &tabs, &index)) {
      tabs->GetPage(static_cast<size_t>(index)).caption = text;
      tabs->Refresh();
    }
  }
};

// A window a dock manages (the frame, the documents' notebook) paints the dock's borders,
// captions, sashes and tab strips between its panes. The window system asks it to paint
// wherever a pane inside it repaints (the score after each key), though the pane covers all
// of it there: such a paint is passed over, and only one that reaches the window's own parts
// goes on to the dock. The dock paints all of what it manages and takes the erase before the
// paint for nothing, so the window paints without one: the window system would otherwise
// prepare a context for each erase, asking the theme for the window's font and colours.
class CoveredPaints : public wxEvtHandler {
 public:
  // With the paint background style the window gets no erase events. The frame pushes this
  // handler, so it sees each paint before the frame does.
  explicit CoveredPaints(wxWindow& frame) : frame_(frame) {
    Bind(wxEVT_PAINT, &CoveredPaints::OnPaint, this);
    frame_.SetBackgroundStyle(wxBG_STYLE_PAINT);
  }

 private:
  // Each painted rectangle is tested against the window's children. A rectangle wholly inside one
  // shown child, such as a score repaint inside the documents' notebook, is covered, and if all
  // are covered the paint stops here. One uncovered rectangle lets the whole paint go on to the
  // dock.
  void OnPaint(wxPaintEvent& event) {
    std::vector<wxRect> parts = view::PaintedRectangles(frame_);
    if (parts.empty()) {
      // Without rectangles from the view, the update region's own rectangles are tested.
      for (wxRegionIterator part(frame_.GetUpdateRegion()); part; ++part) parts.push_back(part.GetRect());
    }
    for (const wxRect& rect : parts) {
      const bool covered = std::any_of(frame_.GetChildren().begin(), frame_.GetChildren().end(), [&rect](const wxWindow* child) {
        return child->IsShown() && !child->IsTopLevel() && child->GetRect().Contains(rect);
      });
      if (!covered) {
        event.Skip();
        return;
      }
    }
  }
  wxWindow& frame_;
};

// Takes the view's length, so the text needs no terminating null.
wxString FromUtf8(std::string_view text) { return wxString::FromUTF8(text.data(), text.size()); }

// A document's name with the asterisk of a modified document before it.
std::string MarkedTitle(const CBriotabDoc& doc) { return (doc.IsModified() ? "*" : "") + doc.GetTitle(); }

// Splits a 0xRRGGBB value into its channels: 0x336699 gives red 0x33, green 0x66, blue 0x99.
wxColour Colour(uint32_t rgb) { return wxColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// The status bar's labels; the value slots between them are written by the view.
struct StatusSlot {
  // Value slots start empty and are filled by SetStatusText.
  const char* label;  // null: a value slot
  // A negative width, as in slot 0, makes the field stretch.
  int width;          // 0: as wide as the label
};
// Slot 0 is the message field, labels and their value slots alternate through slot 16, and slots
// 17 to 19 show the lock keys. The last slot is a narrow fixed field.
constexpr std::array<StatusSlot, CMainFrame::kStatusSlots> kStatusLayout = {{
    {nullptr, -1},  // stretches
    {"Caret position", 0}, {nullptr, 190}, {"Instrument", 0}, {nullptr, 200}, {"Section", 0}, {nullptr, 100},
    {"KEY", 0},            {nullptr, 70},  {"Tempo", 0},      {nullptr, 70},  {"ZOOM", 0},    {nullptr, 50},
    {"AUTOFWD", 0},        {nullptr, 50},  {"VALUE", 0},      {nullptr, 200}, {"CAP", 0},     {"NUM", 0},
    {"SCRL", 0},           {nullptr, 16},
}};
// CAP, NUM and SCRL sit in slots 17, 18 and 19. Their labels are not written at build time:
// OnLockKeys shows each one only while its key is on.
constexpr int kCapsSlot = 17;
// With two rows, FrameStatusBar puts the fields from this index on (KEY through the last) on the
// second row.
constexpr int kKeyLabelSlot = 7;  // the first field of the second row, when the bar has two

// Each file dropped on the frame is opened as a document, one by one. The drop is always reported
// as taken.
class DocumentDropTarget : public wxFileDropTarget {
 public:
  DocumentDropTarget(CVornelTabApp& app, DocumentWindows& windows) : app_(app), windows_(windows) {}
  // The drop position is ignored: every file goes through OpenDocumentFile, which receives the app
  // and this frame.
  bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override {
    for (const wxString& file : files) OpenDocumentFile(app_, windows_, std::string(file.utf8_str()));
    return true;
  }

 private:
  CVornelTabApp& app_;
  DocumentWindows& windows_;
};

}  // namespace

// Without a preferences editor from the caller, the frame makes and owns its own. The order of
// steps matters: the bars exist before BuildPanes, because BuildConsolePanes gives the console's
// editing bar to them, and the notebook's paint filter can only be pushed once BuildPanes has made
// the notebook.
CMainFrame::CMainFrame(CVornelTabApp& app, PreferencesEditor* preferences)
    : wxFrame(nullptr, wxID_ANY, kApplicationName, wxDefaultPosition, wxSize(1200, 800)),
      app_(app),
      preferences_(preferences),
      autoSave_(AutoSaveFolder()) {
  if (preferences_ == nullptr) {
    ownPreferences_ = std::make_unique<SessionOptionsEditor>(this, app_);
    preferences_ = ownPreferences_.get();
  }
  // The dock must manage the frame before any pane is added to it.
  dock_.SetManagedWindow(this);
  coveredPaints_ = std::make_unique<CoveredPaints>(*this);
  // Pushed on top of the frame's handlers so the covered paints are filtered before the dock sees
  // them.
  PushEventHandler(coveredPaints_.get());
  bars::AddPendingCommands(pendingCommands_);
  // The frame acts as the view list's tab strip: InsertTab and DeleteTab take the CChildFrame
  // pointers that ShowDocument and CloseDocument give to the list.
  views_.SetTabStrip(this);

  BuildStatusBar();
  bars_ = std::make_unique<FrameBars>(*this, dock_, *this, app_.Profile());
  BuildPanes();
  coveredTabPaints_ = std::make_unique<CoveredPaints>(*documents_);
  documents_->PushEventHandler(coveredTabPaints_.get());
  BuildAccelerators();
  UpdateRoute();
  paneContents_ = std::make_unique<FramePaneContents>(*this, app_);
  // The frame and application tables are filled with this frame, the app, the metronome and the
  // palette target, and group commands go to the pane contents.
  FillFrameTables(applicationCommands_, frameCommands_,
                  {*this, *this, app_, metronome_, paneContents_->PaletteCommandTarget(),
                   [this](int id) { paneContents_->RunDocumentGroupCommand(id); }});

  Bind(wxEVT_MENU, &CMainFrame::OnMenu, this);
  Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateUI, this);
  Bind(wxEVT_IDLE, &CMainFrame::OnIdle, this);
  Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
  Bind(EVT_CHILD_ACTIVATED, &CMainFrame::OnChildActivated, this);
  Bind(EVT_LAYOUT_RESET, &CMainFrame::OnLayoutReset, this);
  Bind(EVT_TEMPO_CHANGED, &CMainFrame::OnTempoChanged, this);
  documents_->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &CMainFrame::OnTabChanged, this);
  documents_->Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, &CMainFrame::OnTabClose, this);

  metronomeTimer_.SetOwner(this);
  // Each metronome tick goes to the app. Start and Stop set the period.
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { app_.MetronomeTick(); }, metronomeTimer_.GetId());
  lockKeysTimer_.SetOwner(this);
  Bind(wxEVT_TIMER, &CMainFrame::OnLockKeys, this, lockKeysTimer_.GetId());
  // The lock-key indicators are polled every half second, because the keys' states change without
  // any event reaching the frame.
  lockKeysTimer_.Start(500);
  autoSaveTimer_.SetOwner(this);
  Bind(wxEVT_TIMER, &CMainFrame::OnAutoSave, this, autoSaveTimer_.GetId());
  // A new autosave interval restarts the timer at once.
  app_.onAutoSaveIntervalChanged = [this](uint32_t) { StartAutoSave(); };

  // The frame takes the drop target and deletes it with itself.
  SetDropTarget(new DocumentDropTarget(app_, *this));
  panesScope_ = std::make_unique<view::ScopedFramePanes>(*this);
  // Applies the look stored in the app and writes it back to the profile.
  ApplyLook(app_.look);
  dock_.Update();
  // The output pane is built when it first shows.
  WhenFirstShown(output_, [this] { OutputPane(); });
}

// importWarnings_ goes first because its callbacks reach the output pane. The app's hook is
// cleared so a later interval change cannot call a destroyed frame. The pushed handlers come off
// the window stacks before their unique_ptr members delete them, and the dock is uninitialised
// before the frame it manages goes.
CMainFrame::~CMainFrame() {
  importWarnings_.reset();
  app_.onAutoSaveIntervalChanged = nullptr;
  paneContents_.reset();
  panesScope_.reset();
  RemoveEventHandler(coveredPaints_.get());
  documents_->RemoveEventHandler(coveredTabPaints_.get());
  dock_.UnInit();
}

// --------------------------------------------------------------------------------------------
// Building

void CMainFrame::BuildStatusBar() {
  // From kKeyLabelSlot on, fields move to the second row whenever one row is too narrow.
  wxStatusBar* bar = new FrameStatusBar(this, kKeyLabelSlot);
  bar->SetFieldsCount(kStatusSlots);
  SetStatusBar(bar);
  std::array<int, kStatusSlots> widths{};
  for (int i = 0; i < kStatusSlots; ++i) {
    const StatusSlot& slot = kStatusLayout[static_cast<size_t>(i)];
    // A label's field is its text width plus 12 pixels: a label 24 pixels wide gets 36. Value
    // fields take their fixed widths, and slot 0's -1 stretches.
    widths[static_cast<size_t>(i)] = slot.width != 0 ? slot.width : bar->GetTextExtent(slot.label).x + 12;
    // Labels below kCapsSlot are written now. The lock-key names appear only from OnLockKeys, and
    // value slots stay empty.
    if (slot.label != nullptr && i < kCapsSlot) bar->SetStatusText(slot.label, i);
  }
  // Set after the labels have been measured. FrameStatusBar records the widths and decides whether
  // it needs a second row.
  bar->SetStatusWidths(kStatusSlots, widths.data());
}

void CMainFrame::BuildPanes() {
  // Only the active tab carries a close button, and its click goes to OnTabClose.
  documents_ = new DocumentNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxAUI_NB_TOP | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS |
                                        wxAUI_NB_CLOSE_ON_ACTIVE_TAB | wxAUI_NB_TAB_FIXED_WIDTH |
                                        wxAUI_NB_WINDOWLIST_BUTTON);
  documents_->SetArtProvider(new WindowTabArt);
  dock_.AddPane(documents_, wxAuiPaneInfo().Name(kDocumentsPane).CenterPane().PaneBorder(false));

  // The titles must follow the LeftPane order, because leftPages_ is indexed by that enum
  // (kSections, kProperties). Each page starts as an empty panel named after its title, and every
  // page starts shown.
  leftGroup_ = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxSize(200, 800),
                                 wxAUI_NB_TOP | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS);
  constexpr std::array<const char*, kLeftPaneCount> kTitles = {
      "File explorer", "Sections", "Templates", "Properties", "Palettes", "Vornel files group", "Chord charts"};
  for (int i = 0; i < kLeftPaneCount; ++i) {
    LeftPage& page = leftPages_[static_cast<size_t>(i)];
    page.title = kTitles[static_cast<size_t>(i)];
    page.window = new wxPanel(leftGroup_, wxID_ANY);
    page.window->SetName(page.title);
    leftGroup_->AddPage(page.window, page.title, false);
  }
  // The frame opens on the Sections page.
  leftGroup_->SetSelection(kSections);
  dock_.AddPane(leftGroup_, wxAuiPaneInfo()
                                .Name(kLeftPane)
                                .Caption("File explorer")
                                .Left()
                                .Layer(1)
                                .BestSize(200, 800)
                                .MinSize(120, 100)
                                .CloseButton(true)
                                .MaximizeButton(false));

  console_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(250, 125));
  console_->SetName("Keyboard console");
  // The console and output panes start hidden. ShowBottomPane brings them back.
  dock_.AddPane(console_, wxAuiPaneInfo().Name(kConsolePane).Caption("Keyboard console").Bottom().BestSize(250, 125).Hide());
  output_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(100, 100));
  output_->SetName("Output");
  dock_.AddPane(output_, wxAuiPaneInfo().Name(kOutputPane).Caption("Output").Bottom().BestSize(100, 100).Hide());
  // Needs bars_, which takes the console's editing bar.
  BuildConsolePanes();
}

void CMainFrame::BuildConsolePanes() {
  // Import warnings build the output pane on demand and show it.
  importWarnings_ = std::make_unique<OutputPaneWarnings>([this]() -> COutputWnd& { return *OutputPane(); },
                                                         [this] { ShowBottomPane(kOutputPane, true); });
  ConsoleTarget target;
  // Looked up at each call, so the console always follows the tab active at that moment. It gives
  // null with no tab.
  target.viewCommands = [this]() -> const view::CommandTable* {
    CChildFrame* child = ActiveChild();
    return child != nullptr ? child->ViewCommands() : nullptr;
  };
  target.inputPianoKey = [this](uint8_t pitch) {
    CChildFrame* child = ActiveChild();
    // The piano key goes only to a view that offers piano entry.
    if (child != nullptr && child->CanvasParts().inputPianoKey) child->CanvasParts().inputPianoKey(pitch);
  };
  keyboard_ = new CMyKeyboardBar(console_, *this, std::move(target));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(keyboard_, 1, wxEXPAND);
  console_->SetSizer(sizer);
  bars_->AdoptConsoleBar(
      keyboard_->EditingBar(), [this](bool show) { keyboard_->ShowEditingBar(show); },
      [this] { return keyboard_->EditingBarShown(); });
  // Applies the bar's current shown state again whenever the bar changes, so the console fits it.
  keyboard_->EditingBar()->onChanged = [this](CToolBarEx&) { keyboard_->ShowEditingBar(keyboard_->EditingBarShown()); };
}

// The output pane is built once and on first need, by its first showing or by an import warning.
// Its close action hides the pane and gives the keys back to the frame.
COutputWnd* CMainFrame::OutputPane() {
  if (outputPane_ != nullptr) return outputPane_;
  outputPane_ = new COutputWnd(output_, [this] {
    ShowBottomPane(kOutputPane, false);
    SetFocus();
  });
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(outputPane_, 1, wxEXPAND);
  output_->SetSizer(sizer);
  output_->Layout();
  return outputPane_;
}

// Each command ID is turned into a window ID for the accelerator table. Keys that cannot be parsed
// are left out, as are typed characters.
void CMainFrame::BuildAccelerators() {
  // With no menu bar the keys need a table of their own: the program's table of keys. Its
  // typed characters ('{', '}') are the score view's.
  std::vector<wxAcceleratorEntry> entries;
  for (const view::Accelerator& key : view::Accelerators()) {
    wxAcceleratorEntry entry;
    // A character key such as '{' stays out of the table, so it reaches the score view as typed
    // text.
    if (key.IsCharacter() || !entry.FromString(FromUtf8(key.keys))) continue;
    entries.emplace_back(entry.GetFlags(), entry.GetKeyCode(), Id(key.command));
  }
  // Both lists are rebuilt from scratch, so calling this again does not duplicate entries.
  keyCommands_.clear();
  keyTable_.clear();
  for (const wxAcceleratorEntry& entry : entries) {
    // keyTable_ holds the command ID (the window ID mapped back), the modifier flags and the key
    // code, so PassKeyToScore can match keys without the accelerator table.
    keyCommands_.push_back(menuIds_.ToCommand(entry.GetCommand()));
    keyTable_.push_back({entry.GetFlags(), entry.GetKeyCode(), keyCommands_.back()});
  }
  SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
}

// --------------------------------------------------------------------------------------------
// Documents

void CMainFrame::ShowDocument(std::unique_ptr<CVornelTabDoc> document) {
  // The title is read before the document moves into the tab.
  const std::string title = document->GetTitle();
  // nextKey_ gives each tab a number of its own, which names its recovery copy.
  auto* child = new CChildFrame(documents_, std::move(document), app_, *this, nextKey_++);
  // The tab's score and title page take turns as the first target of the route.
  child->onViewChanged = [this, child] {
    // A view change in a background tab leaves the route alone.
    if (child != ActiveChild()) return;
    UpdateRoute();
    QueueEvent(new wxCommandEvent(EVT_CHILD_ACTIVATED));
  };
  // The view list inserts the tab selected, through InsertTab.
  views_.AddView(child, title);
  UpdateRoute();
  child->Activated();
  // Queued, so the sections pane and properties refresh after the tab is in place.
  QueueEvent(new wxCommandEvent(EVT_CHILD_ACTIVATED));
  // Keys go to the new document's score.
  CallAfter([this, child] {
    // Checked again when the call runs: another tab may have been chosen meanwhile.
    if (ActiveChild() == child && child->Canvas() != nullptr) child->Canvas()->SetFocus();
  });
}

bool CMainFrame::ActivateDocument(const std::string& path) {
  for (size_t i = 0; i < documents_->GetPageCount(); ++i) {
    // Paths are compared as exact strings, and the first tab that matches is chosen.
    if (ChildAt(i)->Document().GetPathName() == path) {
      documents_->SetSelection(i);
      UpdateRoute();
      return true;
    }
  }
  return false;
}

std::vector<CVornelTabDoc*> CMainFrame::Documents() const {
  std::vector<CVornelTabDoc*> list;
  for (size_t i = 0; i < documents_->GetPageCount(); ++i) list.push_back(&ChildAt(i)->Document());
  return list;
}

// If the user refuses the save prompt, nothing changes and false is returned. Otherwise the tab's
// recovery copy and kept status texts go before its view is removed, and the route is rebuilt
// without it.
bool CMainFrame::CloseDocument(CVornelTabDoc& document) {
  CChildFrame* child = ChildOf(document);
  if (child == nullptr) return false;
  if (!SaveModifiedBeforeClose(app_, document)) return false;
  autoSave_.RemoveCopy(child->Key());
  statusTexts_.erase(child);
  views_.RemoveView(child);
  UpdateRoute();
  // The last tab gone: the panes show no document, and the keys its score had come to the
  // frame, whose table of keys still opens and makes documents.
  if (documents_->GetPageCount() == 0) {
    // With no tab active, the pane shows no sections and no active line.
    ShowSections({}, -1);
    // The values of the document closed go with it; the labels stay.
    for (int slot = 1; slot < kCapsSlot; ++slot) {
      if (kStatusLayout[static_cast<size_t>(slot)].label == nullptr) SetStatusText(slot, std::string_view());
    }
    CallAfter([this] {
      // Skipped if a document was opened in between or the frame is closing.
      if (documents_->GetPageCount() == 0 && !closing_) SetFocus();
    });
  }
  return true;
}

void CMainFrame::SwitchPaletteTab(std::string_view title) {
  for (size_t i = 0; i < leftGroup_->GetPageCount(); ++i) {
    // Matches the tab text exactly, among shown pages only. An unknown title does nothing.
    if (leftGroup_->GetPageText(i) == FromUtf8(title)) {
      leftGroup_->SetSelection(i);
      return;
    }
  }
}

void CMainFrame::Exit() { Close(); }

CChildFrame* CMainFrame::ChildAt(size_t index) const {
  // Out of range gives null. Every page of the notebook is taken to be a CChildFrame.
  return index < documents_->GetPageCount() ? static_cast<CChildFrame*>(documents_->GetPage(index)) : nullptr;
}

CChildFrame* CMainFrame::ActiveChild() const {
  const int selected = documents_->GetSelection();
  return selected < 0 ? nullptr : ChildAt(static_cast<size_t>(selected));
}

CChildFrame* CMainFrame::ChildOf(const CVornelTabDoc& document) const {
  for (size_t i = 0; i < documents_->GetPageCount(); ++i) {
    if (&ChildAt(i)->Document() == &document) return ChildAt(i);
  }
  return nullptr;
}

void CMainFrame::InsertTab(std::string_view title, const void* view) {
  auto* child = static_cast<CChildFrame*>(const_cast<void*>(view));
  // The new tab is selected as it is added.
  documents_->AddPage(child, FromUtf8(title), true);
}

void CMainFrame::DeleteTab(const void* view) {
  auto* child = static_cast<CChildFrame*>(const_cast<void*>(view));
  const int index = documents_->GetPageIndex(child);
  if (index == wxNOT_FOUND) return;
  // A command of the tab's own document may be closing it: the page goes once that is over.
  documents_->RemovePage(static_cast<size_t>(index));
  child->Hide();
  wxTheApp->ScheduleForDestruction(child);
}

void CMainFrame::ResizeTabs() { documents_->Refresh(); }

void CMainFrame::UpdateRoute() {
  CChildFrame* child = ActiveChild();
  // The pending list comes last: a command still to come shows disabled until a target carries it.
  if (child == nullptr) {
    // With no tab, the view, document and tab-frame places of the route are empty.
    router_.SetRoute({nullptr, nullptr, nullptr, &frameCommands_, &applicationCommands_, &pendingCommands_});
    RefreshTabTexts();
    return;
  }
  // While the facsimile pane is the active view its commands (print, preview) come first.
  router_.SetRoute({child->FacsimileCommands(), child->ViewCommands(), &child->DocumentCommands(), &child->FrameCommands(), &frameCommands_,
                    &applicationCommands_, &pendingCommands_});
  // The document's name stands before the application's.
  RefreshTabTexts();
}

// --------------------------------------------------------------------------------------------
// Commands

bool CMainFrame::DispatchCommand(int id) { return DispatchCommand(view::CommandEvent{id, std::nullopt, {}}); }

bool CMainFrame::DispatchCommand(const view::CommandEvent& event) {
  bool ran = false;
  if (CChildFrame* child = ActiveChild()) {
    // The snapshots the command takes are named after it in the undo list.
    const CBriotabDoc::ActionName name(child->Document(), bars::CommandLabel(event.id));
    ran = router_.Dispatch(event);
  } else {
    ran = router_.Dispatch(event);
  }
  // Titles and the route are refreshed only after a command that ran, since it may have modified,
  // renamed or closed a document.
  if (ran) RefreshTitles();
  return ran;
}

// Forwards to DispatchCommand, so the undo naming and title refresh apply here too.
bool CMainFrame::Dispatch(const view::CommandEvent& event) { return DispatchCommand(event); }

void CMainFrame::ShowSectionTree(CBriotabDoc& doc) {
  SectionTreeDialog dialog(this, doc);
  dialog.ShowModal();
}

// Finds the document's tab and selects it if needed. If the tab has no title-page view, it stops
// without rebuilding the route. A document in no tab does nothing.
void CMainFrame::ShowTitlePageView(CBriotabDoc& doc) {
  for (size_t i = 0; i < documents_->GetPageCount(); ++i) {
    CChildFrame* child = ChildAt(i);
    if (static_cast<CBriotabDoc*>(&child->Document()) != &doc) continue;
    if (documents_->GetSelection() != static_cast<int>(i)) documents_->SetSelection(i);
    if (!child->ShowTitlePage()) return;
    // The title page's commands now come first in the route.
    UpdateRoute();
    // The title page's commands are on the ribbon's third page.
    if (bars_->Ribbon()->GetPageCount() > kTitlePageRibbonPage) bars_->Ribbon()->SetActivePage(kTitlePageRibbonPage);
    return;
  }
}

void CMainFrame::ShowMidiPlaylist() {
  // The playlist window is made once and kept. Its callbacks read the active tab each time they
  // are called.
  if (playlistWindow_ == nullptr) {
    // The window's buttons act for the active document: its folder and its web page.
    MidiPlaylistWindow::Owner owner;
    owner.playerCommand = [this] { return GetMidiToWavProgramPath(app_); };
    owner.documentFolder = [this] {
      CChildFrame* child = ActiveChild();
      const std::string path = child != nullptr ? child->Document().GetPathName() : std::string();
      return path.empty() ? std::string() : std::filesystem::path(path).parent_path().string();
    };
    owner.htmlExport = [this]() -> std::function<bool()> {
      // Without a tab the window gets no export function.
      if (ActiveChild() == nullptr) return {};
      return [this] { return DispatchCommand(cmd::kExportToWebSite); };
    };
    playlistWindow_ = new MidiPlaylistWindow(this, playlist_, std::move(owner));
  }
  playlistWindow_->Show();
  playlistWindow_->Raise();
}

void CMainFrame::AddToMidiPlaylist(const std::string& path) {
  // Shown first so the window exists before the file is added.
  ShowMidiPlaylist();
  playlistWindow_->AddFile(path);
}

void CMainFrame::RefreshTitles() {
  // Nothing is refreshed once closing has begun, since tabs may already be going.
  if (closing_) return;
  RefreshTabTexts();
  UpdateRoute();
}

void CMainFrame::RefreshTabTexts() {
  // A document saved under another name takes it into its tab and the window's title; a
  // modified one is marked with an asterisk there until it is saved, or undone back to what
  // was saved.
  for (size_t i = 0; i < documents_->GetPageCount(); ++i) {
    CChildFrame* child = ChildAt(i);
    const CVornelTabDoc& doc = child->Document();
    std::string marked = MarkedTitle(doc);
    // shownCaption spares the string conversion and comparison when the marked title is unchanged.
    if (marked == child->shownCaption) continue;
    const wxString text = FromUtf8(marked);
    if (documents_->GetPageText(i) != text) {
      static_cast<DocumentNotebook*>(documents_)->SetCaption(i, text);
      // The view list gets the title without the asterisk.
      views_.RenameView(child, doc.GetTitle());
    }
    child->shownCaption = std::move(marked);
  }
  CChildFrame* active = ActiveChild();
  // A modified document "Suite" gives "*Suite - " followed by the application's name.
  std::string title = active == nullptr ? std::string(kApplicationName)
                                        : MarkedTitle(active->Document()) + " - " + kApplicationName;
  if (title == shownTitle_) return;
  const wxString text = FromUtf8(title);
  if (GetTitle() != text) SetTitle(text);
  shownTitle_ = std::move(title);
}

view::CommandState CMainFrame::CommandStateOf(int id) const { return router_.State(id); }

int CMainFrame::Id(int command) { return menuIds_.ToWindowId(command); }

void CMainFrame::OnMenu(wxCommandEvent& event) {
  // A command no table handles is skipped, so the event goes on to other handlers.
  if (!DispatchCommand(menuIds_.ToCommand(event.GetId()))) event.Skip();
}

void CMainFrame::OnUpdateUI(wxUpdateUIEvent& event) {
  // Only the menus' items are ours to enable here; the bars handle their own, other windows
  // keep their state.
  // Every window's own update events come up here too, after each key: the class test is
  // the window system's own, far cheaper than the language's cast across its deep classes.
  auto* menu = wxDynamicCast(event.GetEventObject(), wxMenu);
  if (menu == nullptr) {
    event.Skip();
    return;
  }
  // A submenu's own item opens it: it stays enabled, whatever its id.
  if (const wxMenuItem* item = menu->FindItem(event.GetId()); item != nullptr && item->IsSubMenu()) return;
  // An item is enabled only when some table in the route both handles the command and enables it.
  // It is checked or cleared only when the state says which.
  const view::CommandState state = router_.State(menuIds_.ToCommand(event.GetId()));
  event.Enable(state.handled && state.enabled);
  if (state.checked) event.Check(*state.checked);
}

void CMainFrame::OnIdle(wxIdleEvent& event) {
  // Skipped first, so other idle handlers still run.
  event.Skip();
  if (closing_) return;
  // Keys typed into the score change documents without a command of the frame's.
  RefreshTabTexts();
  // The idle pass also checks the bars' side docking, refreshes the ribbon's sliders and keeps
  // changed settings.
  bars_->CheckSideDocking();
  // The zoom box shows the active view's zoom, as the status bar does; nothing without one.
  if (CToolBarEx* zoom = bars_->Bar(bars::kZoomBar)) {
    CChildFrame* child = ActiveChild();
    const bool viewZoom = child != nullptr && child->CanvasParts().zoomPercent;
    zoom->ShowZoom(viewZoom ? child->CanvasParts().zoomPercent() : 0);
  }
  bars_->Ribbon()->RefreshSliders();
  app_.KeepChangedSettings();
}

void CMainFrame::ShowBottomPane(const char* name, bool show) {
  wxAuiPaneInfo& pane = dock_.GetPane(name);
  // Asking for the pane's current state does nothing, so the dock is not updated needlessly.
  if (show == pane.IsShown()) return;
  if (show) {
    // A hidden pane comes back docked where it belongs.
    pane.Dock().Bottom().Show();
  } else {
    pane.Hide();
  }
  dock_.Update();
}

bool CMainFrame::IsOn(FrameSwitch which) const {
  // The dock's GetPane is not const, hence the cast. Only the panes' shown state is read.
  auto& dock = const_cast<wxAuiManager&>(dock_);
  switch (which) {
    case FrameSwitch::kStatusBar: return GetStatusBar()->IsShown();
    case FrameSwitch::kEditMode: return editMode_;
    // The properties pane counts as on only when its page is in the group and the group itself is
    // shown.
    case FrameSwitch::kPropertiesPane: return LeftPaneShown(kProperties);
    case FrameSwitch::kOutputPane: return dock.GetPane(kOutputPane).IsShown();
    case FrameSwitch::kFullScreen: return IsFullScreen();
    case FrameSwitch::kKeyboardConsole: return dock.GetPane(kConsolePane).IsShown();
    case FrameSwitch::kToolbars: return bars_->ToolbarsShown();
    case FrameSwitch::kRibbonPanels: return bars_->RibbonPanelsShown();
  }
  return false;
}

void CMainFrame::Switch(FrameSwitch which, bool on) {
  switch (which) {
    case FrameSwitch::kStatusBar:
      GetStatusBar()->Show(on);
      // The size event lays the frame out again so the bar's space is given back or taken.
      SendSizeEvent();
      break;
    case FrameSwitch::kEditMode:
      editMode_ = on;
      dock_.Update();
      break;
    case FrameSwitch::kPropertiesPane: ShowLeftPane(kProperties, on); break;
    case FrameSwitch::kOutputPane: ShowBottomPane(kOutputPane, on); break;
    case FrameSwitch::kFullScreen: ShowFullScreen(on); break;
    case FrameSwitch::kKeyboardConsole: ShowBottomPane(kConsolePane, on); break;
    case FrameSwitch::kToolbars: bars_->ShowToolbars(on); break;
    case FrameSwitch::kRibbonPanels: bars_->ShowRibbonPanels(on); break;
  }
}

size_t CMainFrame::DocumentCount() const { return documents_->GetPageCount(); }

void CMainFrame::ShowAllPanes() {
  // Each page is selected as it is shown, so the last one, Chord charts, ends up selected.
  for (int pane = 0; pane < kLeftPaneCount; ++pane) ShowLeftPane(static_cast<LeftPane>(pane), true);
}

void CMainFrame::CustomizeToolbars() { bars_->Customize(bars::kEditingOptionsBar); }

void CMainFrame::FloatMidiToolbar() { bars_->FloatMidiBar(); }

void CMainFrame::ShowToolbarMenu(int x, int y) { bars_->ShowToolbarMenu(wxPoint(x, y)); }

std::vector<std::string> CMainFrame::RecentFiles() const { return app_.recentFiles.Paths(); }

wxBitmap CMainFrame::Picture(int id, int size) { return pictures_.Get(id, size, bars::ToolbarButtonLabel(id)); }

std::vector<bars::SliderSetting> CMainFrame::MidiSliders() const {
  CChildFrame* child = ActiveChild();
  // Without a tab there are no sliders.
  return child != nullptr ? bars::ActiveLineSliderSettings(child->Document()) : std::vector<bars::SliderSetting>{};
}

void CMainFrame::GiveKeysToScore() {
  CChildFrame* child = ActiveChild();
  // The score gets the keys only while it is on screen. Otherwise the frame takes them, so its
  // table of keys still works.
  if (child != nullptr && child->Canvas() != nullptr && child->Canvas()->IsShownOnScreen()) {
    child->Canvas()->SetFocus();
  } else {
    SetFocus();
  }
}

void CMainFrame::PassKeyToScore(const wxKeyEvent& key) {
  GiveKeysToScore();
  // The score takes the key first, as when it had the keys; what it leaves is the shortcut of
  // the main window's table of keys, if any.
  CChildFrame* child = ActiveChild();
  if (wxWindow* canvas = child != nullptr ? child->Canvas() : nullptr; canvas != nullptr && canvas->HasFocus()) {
    // Sent again as a key-down addressed to the canvas, exactly as if the canvas had the keys.
    wxKeyEvent down(key);
    down.SetEventType(wxEVT_KEY_DOWN);
    down.SetEventObject(canvas);
    down.SetId(canvas->GetId());
    if (canvas->GetEventHandler()->ProcessEvent(down)) return;
  }
  // Modifiers must match exactly. Ctrl+S matches a Ctrl entry but not Ctrl+Shift+S. The first
  // entry that matches runs.
  const int flags = (key.ControlDown() ? wxACCEL_CTRL : 0) | (key.AltDown() ? wxACCEL_ALT : 0) |
                    (key.ShiftDown() ? wxACCEL_SHIFT : 0);
  for (const KeyCommand& entry : keyTable_) {
    if (entry.flags == flags && entry.keyCode == key.GetKeyCode()) {
      DispatchCommand(entry.command);
      return;
    }
  }
}

std::vector<std::string> CMainFrame::UndoNames(bool redo) const {
  CChildFrame* child = ActiveChild();
  // No tab gives no names.
  if (child == nullptr) return {};
  return redo ? child->Document().RedoNames() : child->Document().UndoNames();
}

bool CMainFrame::LeftPaneShown(LeftPane pane) const {
  return leftPages_[pane].shown && const_cast<wxAuiManager&>(dock_).GetPane(kLeftPane).IsShown();
}

void CMainFrame::ShowLeftPane(LeftPane pane, bool show) {
  LeftPage& page = leftPages_[pane];
  wxAuiPaneInfo& group = dock_.GetPane(kLeftPane);
  if (show) {
    if (!page.shown) {
      // The page goes back among the shown pages in enum order. With pages 0, 1 and 3 shown,
      // showing page 4 inserts it at position 3.
      size_t position = 0;
      for (int i = 0; i < pane; ++i) position += leftPages_[static_cast<size_t>(i)].shown ? 1 : 0;
      leftGroup_->InsertPage(position, page.window, page.title, false);
      page.shown = true;
    }
    leftGroup_->SetSelection(static_cast<size_t>(leftGroup_->GetPageIndex(page.window)));
    group.Show();
  } else if (page.shown) {
    // RemovePage keeps the window, which is hidden here so that ShowLeftPane can insert it again
    // later.
    leftGroup_->RemovePage(static_cast<size_t>(leftGroup_->GetPageIndex(page.window)));
    page.window->Hide();
    page.shown = false;
    // The group pane hides once its last page is gone.
    if (leftGroup_->GetPageCount() == 0) group.Hide();
  }
  dock_.Update();
}

void CMainFrame::ShowPaletteMenu() {
  wxMenu menu;
  // Item IDs start at 1, so a cancelled menu, which gives no positive ID, selects nothing.
  for (size_t i = 0; i < leftGroup_->GetPageCount(); ++i) menu.Append(static_cast<int>(i) + 1, leftGroup_->GetPageText(i));
  const int chosen = GetPopupMenuSelectionFromUser(menu, ScreenToClient(wxGetMousePosition()));
  if (chosen > 0) leftGroup_->SetSelection(static_cast<size_t>(chosen - 1));
}

void CMainFrame::ShowWindowsDialog() {
  wxArrayString titles;
  for (size_t i = 0; i < documents_->GetPageCount(); ++i) titles.Add(documents_->GetPageText(i));
  wxSingleChoiceDialog dialog(this, "Windows", "Windows", titles);
  // The dialog opens on the active tab, and OK selects the chosen one.
  if (documents_->GetSelection() >= 0) dialog.SetSelection(documents_->GetSelection());
  if (dialog.ShowModal() == wxID_OK) documents_->SetSelection(static_cast<size_t>(dialog.GetSelection()));
}

void CMainFrame::RunPreferences() {
  // Nothing is repainted when the preferences are not accepted.
  if (!app_.ShowPreferences(*preferences_)) return;
  Refresh();
  if (CChildFrame* child = ActiveChild(); child != nullptr && child->Canvas() != nullptr) child->Canvas()->Refresh();
}

// --------------------------------------------------------------------------------------------
// Panes and private requests

namespace {

// The slots that show a document's values (and the message slot), not a label or a key's state.
bool IsValueSlot(int slot) {
  // Slots 0, 2, 4 and so on up to 16: the message slot and every unlabelled slot below the lock
  // keys.
  return slot >= 0 && slot < kCapsSlot && kStatusLayout[static_cast<size_t>(slot)].label == nullptr;
}

}  // namespace

// Each tab keeps its own texts, keyed by its CChildFrame pointer. With no tab active, nothing is
// kept.
void CMainFrame::KeepStatusText(int slot, const wxString& text) {
  if (!IsValueSlot(slot)) return;
  if (const CChildFrame* child = ActiveChild()) statusTexts_[child][static_cast<size_t>(slot)] = text;
}

// Shows the active tab's kept values, or empty slots for a tab with none kept. Only fields whose
// text differs are set.
void CMainFrame::ShowDocumentStatus() {
  const CChildFrame* child = ActiveChild();
  const auto kept = child != nullptr ? statusTexts_.find(child) : statusTexts_.end();
  for (int slot = 0; slot < kStatusSlots; ++slot) {
    if (!IsValueSlot(slot)) continue;
    const wxString text = kept != statusTexts_.end() ? kept->second[static_cast<size_t>(slot)] : wxString();
    if (GetStatusBar()->GetStatusText(slot) != text) GetStatusBar()->SetStatusText(text, slot);
  }
}

// Texts set through the frame's own interface are kept for the active tab as well.
void CMainFrame::SetStatusText(const wxString& text, int number) {
  KeepStatusText(number, text);
  wxFrame::SetStatusText(text, number);
}

// Out-of-range slots are ignored. The text is kept before the comparison, so a tab's stored value
// stays current even when the bar already shows it.
void CMainFrame::SetStatusText(int slot, std::string_view text) {
  if (slot < 0 || slot >= kStatusSlots) return;
  const wxString value = FromUtf8(text);
  KeepStatusText(slot, value);
  if (GetStatusBar()->GetStatusText(slot) == value) return;
  // The status bar repaints at once when its text changes; the score sets its panes while it
  // paints, and a paint nested in that paint crashes the toolkit: the text waits until after.
  if (view::ScoreCanvas::AnyPainting()) {
    CallAfter([this, slot, value] { GetStatusBar()->SetStatusText(value, slot); });
    return;
  }
  GetStatusBar()->SetStatusText(value, slot);
}

void CMainFrame::RefreshProperties() {
  // The pane contents are made late in the constructor, and some calls come before that.
  if (paneContents_ != nullptr) paneContents_->RefreshProperties();
}

void CMainFrame::ShowSections(const std::vector<std::string>& lines, int active) {
  // The lines are kept even before the pane contents exist.
  sectionLines_ = lines;
  if (paneContents_ != nullptr) paneContents_->ShowSections(lines, active);
}

void CMainFrame::ShowFacsimiles(const std::vector<std::string>& names) {
  facsimileNames_ = names;
  if (paneContents_ != nullptr) paneContents_->ShowFacsimiles(names);
}

void CMainFrame::TempoChanged(int beatsPerMinute) {
  auto* event = new wxCommandEvent(EVT_TEMPO_CHANGED);
  // The tempo is at least 1 beat per minute: 0 becomes 1. It reaches the metronome through the
  // queue, in OnTempoChanged.
  event->SetInt(std::max(1, beatsPerMinute));
  QueueEvent(event);
}

void CMainFrame::RequestLayoutReset() { QueueEvent(new wxCommandEvent(EVT_LAYOUT_RESET)); }

// A new active tab gets its route and kept status values, and Activated makes its document refill
// the sections list.
void CMainFrame::OnTabChanged(wxAuiNotebookEvent& event) {
  UpdateRoute();
  ShowDocumentStatus();
  if (CChildFrame* child = ActiveChild()) {
    child->Activated();
    // Keys go to the document whose tab was chosen, once the tab strip has had its click.
    CallAfter([this, child] {
      // Checked again when it runs, in case another tab has been chosen since.
      if (ActiveChild() == child && child->Canvas() != nullptr) child->Canvas()->SetFocus();
    });
  }
  QueueEvent(new wxCommandEvent(EVT_CHILD_ACTIVATED));
  event.Skip();
}

void CMainFrame::OnTabClose(wxAuiNotebookEvent& event) {
  // The tab goes through the document's own close, which asks to save it.
  event.Veto();
  if (CChildFrame* child = ChildAt(static_cast<size_t>(event.GetSelection()))) CloseDocument(child->Document());
}

void CMainFrame::OnChildActivated(wxCommandEvent&) {
  PaneHost(kSections)->Refresh();
  RefreshProperties();
}

// The menu event goes through OnMenu to the route, so the active view formats its system.
void CMainFrame::OnLayoutReset(wxCommandEvent&) {
  dock_.Update();
  Refresh();
  // The active view formats its section for the new space.
  QueueEvent(new wxCommandEvent(wxEVT_MENU, Id(cmd::kFormatSystem)));
}

void CMainFrame::OnTempoChanged(wxCommandEvent& event) { metronome_.TempoChanged(event.GetInt()); }

void CMainFrame::Start(int periodMs) { metronomeTimer_.Start(periodMs); }

void CMainFrame::Stop() { metronomeTimer_.Stop(); }

void CMainFrame::OnLockKeys(wxTimerEvent&) {
  wxStatusBar* bar = GetStatusBar();
  // A hidden bar is not polled.
  if (bar == nullptr || !bar->IsShown()) return;
  const std::array<std::pair<wxKeyCode, const char*>, 3> keys = {
      {{WXK_CAPITAL, "CAP"}, {WXK_NUMLOCK, "NUM"}, {WXK_SCROLL, "SCRL"}}};
  for (size_t i = 0; i < keys.size(); ++i) {
    const wxString text = wxGetKeyState(keys[i].first) ? keys[i].second : "";
    const int slot = kCapsSlot + static_cast<int>(i);
    // Each indicator is set only when its text changes, so the half-second poll does not repaint
    // the bar needlessly.
    if (bar->GetStatusText(slot) != text) bar->SetStatusText(text, slot);
  }
}

// --------------------------------------------------------------------------------------------
// Looks, layout, autosave, close

void CMainFrame::ApplyLook(int id) {
  wxBusyCursor busy;
  // ValidLook turns the ID into a usable look, and that look is stored in the app and written to
  // the profile at the end.
  app_.look = ValidLook(id);
  const ApplicationLook& look = LookFor(app_.look);
  wxAuiDockArt* art = dock_.GetArtProvider();
  art->SetColour(wxAUI_DOCKART_BACKGROUND_COLOUR, Colour(look.tertiary));
  art->SetColour(wxAUI_DOCKART_SASH_COLOUR, Colour(look.secondary));
  art->SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_COLOUR, Colour(look.primary));
  art->SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_GRADIENT_COLOUR, Colour(look.secondary));
  art->SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_COLOUR, Colour(look.secondary));
  art->SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_GRADIENT_COLOUR, Colour(look.tertiary));
  // Both notebooks take the look's colours for their tabs.
  for (wxAuiNotebook* book : {documents_, leftGroup_}) {
    book->GetArtProvider()->SetColour(Colour(look.secondary));
    book->GetArtProvider()->SetActiveColour(Colour(look.tertiary));
    book->Refresh();
  }
  bars_->Ribbon()->GetArtProvider()->SetColourScheme(Colour(look.primary), Colour(look.secondary),
                                                     Colour(look.tertiary));
  bars_->Ribbon()->Refresh();
  dock_.Update();
  Refresh();
  app_.Profile().WriteInt(kWorkspaceSection, kLookKey, app_.look);
}

void CMainFrame::SaveLayout() {
  ProfileStore& profile = app_.Profile();
  profile.WriteText(kWorkspaceSection, "Perspective", std::string(dock_.SavePerspective().utf8_str()));
  std::string shown;
  // One character per left page in enum order, '1' for shown: "1101111" has the Sections page
  // hidden.
  for (const LeftPage& page : leftPages_) shown += page.shown ? '1' : '0';
  profile.WriteText(kWorkspaceSection, "LeftPanes", shown);
  const int selected = leftGroup_->GetSelection();
  // The selected page is stored by its title, or as empty when none is selected.
  profile.WriteText(kWorkspaceSection, "LeftActive",
                    selected >= 0 ? std::string(leftGroup_->GetPageText(static_cast<size_t>(selected)).utf8_str())
                                  : std::string());
  profile.WriteInt(kWorkspaceSection, "StatusBar", GetStatusBar()->IsShown() ? 1 : 0);
  profile.WriteInt(kWorkspaceSection, kLookKey, app_.look);
}

void CMainFrame::RestoreLayout() {
  const ProfileStore& profile = app_.Profile();
  const std::string shown = profile.GetText(kWorkspaceSection, "LeftPanes");
  // A stored string of the wrong length is ignored. Only '0' hides a page, so pages the profile
  // does not hide stay shown.
  if (shown.size() == kLeftPaneCount) {
    for (int pane = 0; pane < kLeftPaneCount; ++pane) {
      if (shown[static_cast<size_t>(pane)] == '0') ShowLeftPane(static_cast<LeftPane>(pane), false);
    }
  }
  const std::string perspective = profile.GetText(kWorkspaceSection, "Perspective");
  // Loaded without an update. The single Update at the end applies everything at once.
  if (!perspective.empty()) dock_.LoadPerspective(FromUtf8(perspective), false);
  // The panes keep the captions and kinds of this build whatever the profile says.
  dock_.GetPane(kDocumentsPane).CenterPane();
  bars_->FitPanes();
  const std::string active = profile.GetText(kWorkspaceSection, "LeftActive");
  if (!active.empty()) SwitchPaletteTab(active);
  if (profile.GetInt(kWorkspaceSection, "StatusBar", 1) == 0) GetStatusBar()->Hide();
  dock_.Update();
}

void CMainFrame::StartAutoSave() {
  // Stopped first, so an interval of 0 leaves autosave off.
  autoSaveTimer_.Stop();
  if (app_.autoSaveIntervalMs > 0) autoSaveTimer_.Start(static_cast<int>(app_.autoSaveIntervalMs));
}

void CMainFrame::OnAutoSave(wxTimerEvent&) {
  for (size_t i = 0; i < documents_->GetPageCount(); ++i) {
    CChildFrame* child = ChildAt(i);
    // Modified documents get a fresh copy, and unmodified ones lose theirs.
    if (child->Document().IsModified()) {
      autoSave_.SaveCopy(child->Document(), child->Key());
    } else {
      autoSave_.RemoveCopy(child->Key());
    }
  }
}

void CMainFrame::OfferRecoveryCopies() {
  const std::vector<RecoveryCopy> copies = autoSave_.Leftovers();
  // All leftover copies share one question.
  if (copies.empty()) return;
  if (Prompts().Ask(AutoSaveStore::kRecoverQuestion, Buttons::kYesNo) == Answer::kYes) {
    for (const RecoveryCopy& copy : copies) {
      OpenedDocument opened = vornel::OpenDocumentFile(copy.copyPath);
      // A copy that fails to open is reported and skipped, and the others still open.
      if (!opened.document) {
        Prompts().ShowMessage(opened.message, MessageKind::kError);
        continue;
      }
      if (copy.originalPath.empty()) {
        opened.document->ClearPathName();
      } else {
        opened.document->SetPathName(copy.originalPath);
      }
      opened.document->SetTitle(copy.title);
      // Marked modified, so closing the recovered document asks to save it.
      opened.document->SetModifiedFlag(true);
      ShowDocument(std::move(opened.document));
    }
  }
  // Leftovers are discarded whether the user answered yes or no.
  autoSave_.DiscardLeftovers();
}

void CMainFrame::OnClose(wxCloseEvent& event) {
  bool keepCopies = false;
  // Each document is asked in turn. The first refusal vetoes the close, and documents saved before
  // it stay saved.
  if (event.CanVeto()) {
    for (CVornelTabDoc* document : Documents()) {
      if (!SaveModifiedBeforeClose(app_, *document)) {
        event.Veto();
        return;
      }
    }
  } else {
    // A close that cannot wait for answers keeps what was not saved as recovery copies.
    for (size_t i = 0; i < documents_->GetPageCount(); ++i) {
      CChildFrame* child = ChildAt(i);
      // SaveCopy comes first in the expression, so every modified document is copied. keepCopies
      // ends true if any copy was saved.
      if (child->Document().IsModified()) keepCopies = autoSave_.SaveCopy(child->Document(), child->Key()) || keepCopies;
    }
  }
  // From here idle refreshes and title updates stop. The timers stop, the layout is saved, and the
  // recovery copies are removed unless some were just kept.
  closing_ = true;
  metronome_.Stop();
  lockKeysTimer_.Stop();
  autoSaveTimer_.Stop();
  SaveLayout();
  if (!keepCopies) autoSave_.RemoveAll();
  views_.SetClosing(true);
  app_.CleanUp();
  Destroy();
}

}  // namespace vornel
