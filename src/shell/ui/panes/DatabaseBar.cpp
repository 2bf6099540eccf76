/*
 * Draws the pictures of the document group pane and builds its tree control and panel. Tree images
 * and tool pictures are painted at run time on a magenta square, which DrawnBitmap turns
 * transparent. CDatabaseTreeCtrl fills three levels (group, document, section), and each item
 * carries a GroupSelection of its indices. Double-clicks on leaves go to openLeaf_, and
 * context-menu choices pass through DocumentGroupPane::TreeCommand to send_. CDatabaseBar owns the
 * DocumentGroupPane core and hooks its file finder to CFileFinderDlg. It sends tool clicks to the
 * frame, and its RunCommand applies a command to the tree's selection before redrawing the tree.
 */
#include "shell/ui/panes/DatabaseBar.h"

#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "document/CVornelTabDoc.h"
#include "platform/UserPrompts.h"
#include "platform/commands/CommandCatalogue.h"
#include "shell/ui/library/FileFinderDialog.h"

namespace vornel {

namespace {

// Edge in pixels of the tree's images; the image list is created at this size.
constexpr int kTreeImageSize = 24;
// Edge in pixels of the tool bar pictures.
constexpr int kToolImageSize = 22;
// Menu items take small ids (the window system's limit); each stands for a command.
constexpr int kFirstMenuItem = 1000;

// Pairs a command id with its tool tip or menu text.
struct ToolText {
  int command;
  const char* tip;
};
// Tool ids are the command ids themselves, so a tool click's event id is the command sent to the
// frame.
constexpr ToolText kToolTexts[] = {
    {cmd::kSearchFiles, "Search for Vornel files"},    {cmd::kOpenRootFolder, "Open root folder"},
    {cmd::kResetGroupTitle, "Reset group title"},          {cmd::kReindexGroup, "Re-index group"},
    {cmd::kDeleteGroup, "Delete document group"},      {cmd::kAddToGroup, "Add document to database"},
    {cmd::kRemoveFromGroup, "Remove document from database"}, {cmd::kExportGroupHtml, "Export group to HTML page"},
};

// The context menu's entries; 0 is a separator.
constexpr ToolText kMenuTexts[] = {
    {cmd::kOpenRootFolder, "Open root folder"},
    {0, nullptr},
    {cmd::kSearchFiles, "Create group"},
    {cmd::kResetGroupTitle, "Reset group title"},
    {cmd::kReindexGroup, "Reindex group"},
    {cmd::kDeleteGroup, "Delete group"},
    {0, nullptr},
    {cmd::kAddToGroup, "Add current document to group"},
    {cmd::kRemoveFromGroup, "Remove document from group"},
    {0, nullptr},
    {cmd::kExportGroupHtml, "Export group's content to HTML page"},
};

// Attaches a GroupSelection to a tree item; the tree control owns the data and deletes it with its
// item.
class GroupItemData : public wxTreeItemData {
 public:
  explicit GroupItemData(GroupSelection selection) : selection(selection) {}
  GroupSelection selection;
};

// A page with a folded corner, the mark of a document.
void DrawPage(wxDC& dc, int x, int y, int w, int h, const wxColour& fill) {
  // The top-right corner is cut a third of the width in. For example, w 14 gives a fold of 4, and
  // the two lines draw the folded flap.
  const int fold = w / 3;
  const wxPoint outline[] = {{x, y}, {x + w - fold, y}, {x + w, y + fold}, {x + w, y + h}, {x, y + h}};
  dc.SetPen(wxPen(wxColour(60, 60, 60)));
  dc.SetBrush(wxBrush(fill));
  dc.DrawPolygon(5, outline);
  dc.DrawLine(x + w - fold, y, x + w - fold, y + fold);
  dc.DrawLine(x + w - fold, y + fold, x + w, y + fold);
}

void DrawFolder(wxDC& dc, int x, int y, int w, int h) {
  dc.SetPen(wxPen(wxColour(120, 90, 20)));
  dc.SetBrush(wxBrush(wxColour(240, 200, 90)));
  // The body sits below a tab that takes the top fifth of the height and half the width.
  dc.DrawRectangle(x, y + h / 5, w, h - h / 5);
  dc.DrawRectangle(x, y, w / 2, h / 5 + 1);
}

// A picture drawn on a transparent square.
template <typename Draw>
wxBitmap DrawnBitmap(int size, Draw draw) {
  // After drawing on a 24-bit bitmap, every pixel of exactly (255,0,255) gets alpha 0 and every
  // other pixel 255. A drawing that used that colour would turn transparent there too.
  wxBitmap bitmap(size, size, 24);
  {
    // The DC is scoped so it lets go of the bitmap before ConvertToImage reads it.
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(255, 0, 255)));
    dc.Clear();
    draw(dc);
  }
  wxImage drawn = bitmap.ConvertToImage();
  if (!drawn.HasAlpha()) drawn.InitAlpha();
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const bool background = drawn.GetRed(x, y) == 255 && drawn.GetGreen(x, y) == 0 && drawn.GetBlue(x, y) == 255;
      drawn.SetAlpha(x, y, background ? 0 : 255);
    }
  }
  return wxBitmap(drawn);
}

// Paints the tree picture for one CDatabaseTreeCtrl::Image value; both section values fall to the
// default case.
wxBitmap TreeImage(int image) {
  return DrawnBitmap(kTreeImageSize, [image](wxDC& dc) {
    const int s = kTreeImageSize;
    switch (image) {
      case CDatabaseTreeCtrl::kGroupImage:
        DrawFolder(dc, 2, 4, s - 4, s - 8);
        break;
      case CDatabaseTreeCtrl::kDocumentImage:
      case CDatabaseTreeCtrl::kDocumentSelected:
        DrawPage(dc, 5, 2, s - 10, s - 4,
                 image == CDatabaseTreeCtrl::kDocumentSelected ? wxColour(190, 215, 255) : *wxWHITE);
        break;
      default: {
        // A section: a short stave of three lines.
        const bool selected = image == CDatabaseTreeCtrl::kSectionSelected;
        dc.SetPen(wxPen(selected ? wxColour(30, 80, 200) : wxColour(60, 60, 60), 2));
        for (int line = 0; line < 3; ++line) dc.DrawLine(4, 7 + line * 5, s - 4, 7 + line * 5);
        break;
      }
    }
  });
}

}  // namespace

// Draws the tool picture of a command at size pixels. Commands without a case of their own,
// kExportGroupHtml among them, get the globe.
wxBitmap GroupToolBitmap(int command, int size) {
  return DrawnBitmap(size, [command, size](wxDC& dc) {
    const int s = size;
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    switch (command) {
      case cmd::kSearchFiles:  // a magnifying glass
        dc.SetPen(wxPen(wxColour(40, 40, 40), 2));
        dc.DrawCircle(s * 2 / 5, s * 2 / 5, s / 4);
        dc.SetPen(wxPen(wxColour(40, 40, 40), 3));
        dc.DrawLine(s * 3 / 5, s * 3 / 5, s - 3, s - 3);
        break;
      case cmd::kOpenRootFolder:
        DrawFolder(dc, 2, 4, s - 4, s - 8);
        break;
      case cmd::kResetGroupTitle:  // a "T"
        dc.SetPen(wxPen(wxColour(30, 60, 150), 3));
        dc.DrawLine(4, 5, s - 4, 5);
        dc.DrawLine(s / 2, 5, s / 2, s - 4);
        break;
      case cmd::kReindexGroup:  // two arrows round a circle
        dc.SetPen(wxPen(wxColour(20, 120, 40), 2));
        // Two half arcs between the left and right midpoints make the circle, and the short lines
        // mark the arrow heads.
        dc.DrawArc(s - 5, s / 2, 5, s / 2, s / 2, s / 2);
        dc.DrawArc(5, s / 2, s - 5, s / 2, s / 2, s / 2);
        dc.DrawLine(s - 5, s / 2, s - 8, s / 2 - 3);
        dc.DrawLine(5, s / 2, 8, s / 2 + 3);
        break;
      case cmd::kDeleteGroup:  // a red cross
        dc.SetPen(wxPen(wxColour(190, 30, 30), 3));
        dc.DrawLine(5, 5, s - 5, s - 5);
        dc.DrawLine(s - 5, 5, 5, s - 5);
        break;
      case cmd::kAddToGroup:
      case cmd::kRemoveFromGroup:  // a page with a plus or a minus
        DrawPage(dc, 3, 2, s - 9, s - 4, *wxWHITE);
        dc.SetPen(wxPen(command == cmd::kAddToGroup ? wxColour(20, 130, 40) : wxColour(190, 30, 30), 3));
        dc.DrawLine(s / 2, s * 3 / 4, s - 2, s * 3 / 4);
        if (command == cmd::kAddToGroup) dc.DrawLine(s * 3 / 4, s / 2, s * 3 / 4, s - 2);
        break;
      default:  // a page of the web: a globe
        dc.SetPen(wxPen(wxColour(30, 90, 170), 2));
        dc.DrawCircle(s / 2, s / 2, s / 2 - 3);
        dc.DrawEllipse(s / 2 - s / 6, 3, s / 3, s - 6);
        dc.DrawLine(3, s / 2, s - 3, s / 2);
        break;
    }
  });
}

CDatabaseTreeCtrl::CDatabaseTreeCtrl(wxWindow* parent, std::function<void(int)> send,
                                     std::function<void(const GroupSelection&)> openLeaf)
    : wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_FULL_ROW_HIGHLIGHT | wxTR_SINGLE),
      send_(std::move(send)),
      openLeaf_(std::move(openLeaf)) {
  // Images are added in enum order from kSectionSelected to kSectionImage, so each Image value is
  // its index in the list. AssignImageList hands the list to the tree.
  auto* images = new wxImageList(kTreeImageSize, kTreeImageSize, true, 5);
  for (int image = kSectionSelected; image <= kSectionImage; ++image) images->Add(TreeImage(image));
  AssignImageList(images);
  SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  Bind(wxEVT_TREE_ITEM_ACTIVATED, &CDatabaseTreeCtrl::OnActivated, this);
  Bind(wxEVT_CONTEXT_MENU, &CDatabaseTreeCtrl::OnContextMenu, this);
  // Right clicks are turned into context-menu events, so mouse and keyboard menus both go through
  // OnContextMenu.
  Bind(wxEVT_RIGHT_DOWN, &CDatabaseTreeCtrl::OnRightDown, this);
}

void CDatabaseTreeCtrl::Fill(const std::vector<GroupTreeGroup>& groups) {
  // Freeze avoids a repaint per item. Deleting all items drops the expansion state and the
  // selection.
  Freeze();
  DeleteAllItems();
  // The root is hidden, so groups show as the top items.
  const wxTreeItemId root = AddRoot("Groups");
  for (const GroupTreeGroup& group : groups) AppendGroup(root, group);
  Thaw();
}

void CDatabaseTreeCtrl::AppendGroup(const wxTreeItemId& root, const GroupTreeGroup& group) {
  // A group item carries document and section -1, and a document item carries section -1;
  // OnActivated treats document < 0 as a group.
  const wxTreeItemId groupItem = AppendItem(root, wxString::FromUTF8(group.title.c_str()), kGroupImage, kGroupImage,
                                            new GroupItemData({group.index, -1, -1}));
  for (const GroupTreeDocument& document : group.documents) {
    const wxTreeItemId documentItem =
        AppendItem(groupItem, wxString::FromUTF8(document.text.c_str()), kDocumentImage, kDocumentSelected,
                   new GroupItemData({group.index, document.index, -1}));
    for (const GroupTreeSection& section : document.sections) {
      AppendItem(documentItem, wxString::FromUTF8(section.text.c_str()), kSectionImage, kSectionSelected,
                 new GroupItemData({group.index, document.index, section.index}));
    }
  }
}

GroupSelection CDatabaseTreeCtrl::SelectionOf(const wxTreeItemId& item) const {
  // Invalid items and items without GroupItemData, such as the hidden root, give a default
  // GroupSelection.
  if (!item.IsOk()) return {};
  const auto* data = dynamic_cast<const GroupItemData*>(GetItemData(item));
  return data != nullptr ? data->selection : GroupSelection{};
}

GroupSelection CDatabaseTreeCtrl::CurrentSelection() const { return SelectionOf(GetSelection()); }

// A menu id is kFirstMenuItem plus the entry's index in kMenuTexts. Separators take no id but
// still use up an index.
std::unique_ptr<wxMenu> CDatabaseTreeCtrl::BuildContextMenu() {
  auto menu = std::make_unique<wxMenu>();
  for (size_t i = 0; i < std::size(kMenuTexts); ++i) {
    if (kMenuTexts[i].command == 0) {
      menu->AppendSeparator();
    } else {
      menu->Append(kFirstMenuItem + static_cast<int>(i), wxString::FromUTF8(kMenuTexts[i].tip));
    }
  }
  return menu;
}

// Reverses BuildContextMenu's ids: 1004 gives index 4, which is kReindexGroup. Ids outside the
// table, such as wxID_NONE (-1) when the menu is dismissed, give 0, and so does a separator's
// index.
int CDatabaseTreeCtrl::CommandOfMenuItem(int id) {
  const int index = id - kFirstMenuItem;
  return index >= 0 && index < static_cast<int>(std::size(kMenuTexts)) ? kMenuTexts[index].command : 0;
}

void CDatabaseTreeCtrl::OnActivated(wxTreeEvent& event) {
  const wxTreeItemId item = event.GetItem();
  const GroupSelection selection = SelectionOf(item);
  // Groups and documents with sections expand and collapse as usual.
  if (!item.IsOk() || ItemHasChildren(item) || selection.document < 0) {
    event.Skip();
    return;
  }
  // The leaf's indices are kept before it opens; a document without sections leaves lastSection at
  // -1.
  lastSection = selection.section;
  lastDocument = selection.document;
  RunGuarded([&] { openLeaf_(selection); });
}

void CDatabaseTreeCtrl::OnRightDown(wxMouseEvent& event) {
  // The click point is turned into screen coordinates because context-menu events carry screen
  // positions, which OnContextMenu converts back.
  wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, GetId(), ClientToScreen(event.GetPosition()));
  menu.SetEventObject(this);
  ProcessWindowEvent(menu);
}

void CDatabaseTreeCtrl::OnContextMenu(wxContextMenuEvent& event) {
  // A menu raised by keyboard has wxDefaultPosition, so the mouse position is used instead.
  wxPoint point = event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
  point = ScreenToClient(point);
  int flags = 0;
  const wxTreeItemId item = HitTest(point, flags);
  // No menu appears over empty space.
  if (!item.IsOk()) return;
  // The clicked item is selected first, so the command acts on it, since RunCommand reads
  // CurrentSelection.
  SelectItem(item);
  const std::unique_ptr<wxMenu> menu = BuildContextMenu();
  const int chosen = CommandOfMenuItem(GetPopupMenuSelectionFromUser(*menu, point));
  if (chosen == 0) return;
  RunGuarded([&] {
    // TreeCommand maps the menu command to the one sent on; a result of 0 sends nothing.
    if (const int command = DocumentGroupPane::TreeCommand(chosen); command != 0) send_(command);
  });
}

CDatabaseBar::CDatabaseBar(wxWindow* parent, std::string groupFolder, std::string documentRoot, std::string rootUrl,
                           std::function<void(int)> sendToFrame, DocumentGroupPane::DocumentOpener open)
    : wxPanel(parent), core_(std::move(groupFolder), std::move(documentRoot), std::move(rootUrl)), open_(std::move(open)) {
  // The core reports long operations through progress_, a member that lives as long as the panel.
  core_.SetProgress(&progress_);
  // "Search and build group": the file finder over the document root folder.
  core_.runFileFinder = [this] {
    // Each run uses a fresh finder rooted at the group's document root and searched before the
    // dialog shows, so the list is full when it opens. The hook returns true only when the dialog
    // ends with wxID_OK.
    FileFinder finder;
    finder.documentRoot = core_.Group().documentRoot();
    finder.rootPath = finder.documentRoot;
    finder.Search();
    CFileFinderDlg dialog(this, finder,
                          {core_.GroupFolder(), core_.RootUrl(), [this](const std::string& path) { open_(path); }});
    return dialog.ShowModal() == wxID_OK;
  };
  toolBar_ = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER);
  toolBar_->SetToolBitmapSize(wxSize(kToolImageSize, kToolImageSize));
  for (const ToolText& tool : kToolTexts) {
    const wxString tip = wxString::FromUTF8(tool.tip);
    toolBar_->AddTool(tool.command, tip, GroupToolBitmap(tool.command, kToolImageSize), tip);
  }
  toolBar_->Realize();
  // The tool's event id is the command id, so it goes straight to the frame.
  toolBar_->Bind(wxEVT_TOOL, [sendToFrame](wxCommandEvent& event) { RunGuarded([&] { sendToFrame(event.GetId()); }); });

  tree_ = new CDatabaseTreeCtrl(this, sendToFrame, [this](const GroupSelection& selection) { OpenLeaf(selection); });
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(toolBar_, 0, wxEXPAND);
  sizer->Add(tree_, 1, wxEXPAND);
  SetSizer(sizer);
  // Groups are listed once at construction.
  RefreshGroups();
}

// Redraws from the core's current groups without listing them again; RefreshGroups lists them
// first.
void CDatabaseBar::ShowTree() { tree_->Fill(core_.Groups()); }

void CDatabaseBar::RefreshGroups() {
  core_.RefreshGroups();
  ShowTree();
}

void CDatabaseBar::OpenLeaf(const GroupSelection& selection) { core_.OpenAtSection(selection, open_); }

bool CDatabaseBar::RunCommand(int id, CVornelTabDoc* active) {
  // Read before the switch, so each group command acts on the item selected now.
  const GroupSelection selection = tree_->CurrentSelection();
  switch (id) {
    case cmd::kSearchFiles:
      core_.SearchAndBuildGroup();
      break;
    case cmd::kReindexGroup: core_.ReindexGroup(selection); break;
    case cmd::kResetGroupTitle: core_.SetGroupTitle(selection); break;
    case cmd::kRemoveFromGroup: core_.RemoveDocumentFromGroup(selection); break;
    case cmd::kAddToGroup:
      // Without an active document, adding beeps and still counts as handled.
      if (active == nullptr) {
        Prompts().Beep(BeepKind::kExclamation);
        return true;
      }
      core_.AddDocumentToGroup(selection, *active);
      break;
    // Commands that leave the groups unchanged return without redrawing the tree.
    case cmd::kOpenRootFolder: core_.OpenRootFolder(selection); return true;
    case cmd::kExportGroupHtml:
    case cmd::kExportHtmlPage: core_.ExportGroupToHtml(selection); return true;
    case cmd::kDeleteGroup: core_.DeleteGroup(selection); break;
    default: return false;
  }
  // The other commands redraw, which rebuilds the tree and collapses it.
  ShowTree();
  return true;
}

}  // namespace vornel
