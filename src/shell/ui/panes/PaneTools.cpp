/*
 * Gives the pane tool bars their look and wiring. A table maps each known command to a desktop art
 * image and a tip. MakeCommandToolBar builds a 16×16 tool bar from a list of command ids and
 * routes every click, by id, to one callback. ToWxBitmap copies a rectangle of a DeviceBitmap
 * pixel by pixel into a toolkit bitmap. WhenFirstShown runs a build step at once when the host is
 * already visible, or else on its first show event.
 */
#include "shell/ui/panes/PaneTools.h"

#include <wx/artprov.h>
#include <wx/image.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <string_view>

#include "platform/UserPrompts.h"
#include "platform/commands/CommandCatalogue.h"

namespace vornel {

namespace {

// One tool's look: the command id it answers to, an art provider id for its image, and the tip
// text used both as its label and as its tool tip.
struct ToolLook {
  int command;
  const char* art;
  const char* tip;
};

// The tool tips are the tools' texts; the images come from the desktop's theme.
constexpr ToolLook kLooks[] = {
    // Sections and facsimiles lists.
    {cmd::kSectionSettings, wxART_HELP_SETTINGS, "Current section settings"},
    {cmd::kAddSection, wxART_PLUS, "Add a new section"},
    {cmd::kDeleteSection, wxART_DELETE, "Delete this section"},
    {cmd::kCopySection, wxART_COPY, "Copy section"},
    {cmd::kPasteSection, wxART_PASTE, "Paste section"},
    {cmd::kPaneManageFacsimiles, wxART_LIST_VIEW, "Manage facsimiles"},
    {cmd::kOpenSelectedImage, wxART_FILE_OPEN, "Open selected image"},
    {cmd::kCloseImage, wxART_MINUS, "Close image"},
    {cmd::kOpenImageFromDisk, wxART_HARDDISK, "Open image froim disk"},
    {cmd::kFacsimileUrl, wxART_GO_FORWARD, "Add a facsimile URL"},
    {cmd::kPaneCloseImage, wxART_CLOSE, "Close image"},
    // Templates and instruments lists.
    {cmd::kCreateANewDocumentFromThisTemplate, wxART_NEW, "Create a new document from this template"},
    {cmd::kApplyThisTemplateToDocument, wxART_REDO, "Apply this template to document"},
    {cmd::kDeleteTemplate, wxART_DELETE, "Delete template"},
    {cmd::kSaveAsATemplate, wxART_FILE_SAVE_AS, "Save as a template"},
    {cmd::kOpenTemplatesRootDirectory, wxART_FOLDER_OPEN, "Open templates root directory"},
    {cmd::kImportAnotherInstrumentBank, wxART_FOLDER, "Import another instrument bank"},
    {cmd::kOpenInstrumentDatabase, wxART_FILE_OPEN, "Open instrument databse"},
    {cmd::kEditInstrument, wxART_EDIT, "Edit instrument"},
    {cmd::kImportInstrumentInSection, wxART_PLUS, "Import instrument in section"},
    {cmd::kImportActiveInstrumentToDatabase, wxART_GO_UP, "Import active instrument to database"},
    {cmd::kApplyThisInstrumentDefinition, wxART_TICK_MARK, "Apply this instrument definition"},
    {cmd::kDeleteInstrumentFromDatabase, wxART_DELETE, "Delete instrument from database"},
    // The file explorer.
    {cmd::kOpenAVornelFile, wxART_FILE_OPEN, "Open a Vornel file"},
    {cmd::kSaveAll, wxART_FILE_SAVE, "Save all open files"},
    {cmd::kSearchForVornelFiles, wxART_FIND, "Search for Vornel files"},
    {cmd::kXMLRootFolder, wxART_GO_HOME, "XML root folder"},
    // The palettes pane.
    {cmd::kInstrumentDefinition, wxART_EXECUTABLE_FILE, "Instrument definition"},
    {cmd::kCustomizeOrnaments, wxART_HELP_SETTINGS, "Customize ornaments"},
    {cmd::kInsertGraceNote, wxART_PLUS, "Insert grace notes"},
    {cmd::kFloatUpperPalette, wxART_GO_UP, "Float the upper palette"},
    {cmd::kFloatLowerPalette, wxART_GO_DOWN, "Float the lower palette"},
    {cmd::kToolbarColumns, wxART_LIST_VIEW, "Set toolbar columns"},
    {cmd::kSwapOrnaments, wxART_REDO, "Swap ornaments"},
    // The properties window.
    {cmd::kDocumentProperties, wxART_REPORT_VIEW, "Document properties"},
    {cmd::kPageLayout, wxART_PRINT, "View page layout options"},
    {cmd::kReformatAllSections, wxART_UNDO, "Reset title alignments"},
    {cmd::kViewSectionFacsimiles, wxART_LIST_VIEW, "Facsimile images"},
    {cmd::kSortProperties, wxART_GOTO_LAST, "Sort"},
    {cmd::kExpandAllProperties, wxART_PLUS, "Expand all"},
};

// Linear search of kLooks that returns the first entry with the command, or null for a command not
// in the table; the caller then falls back to a question-mark image and the bare number.
const ToolLook* LookOf(int command) {
  for (const ToolLook& look : kLooks) {
    if (look.command == command) return &look;
  }
  return nullptr;
}

}  // namespace

// The cell is a rectangle in bitmap coordinates, right and bottom exclusive. An empty cell, or one
// reaching past the bitmap's right or bottom edge, gives an empty wxBitmap. Example: cell {16, 0,
// 32, 16} copies the 16×16 pixels whose x runs from 16 to 31.
wxBitmap ToWxBitmap(const DeviceBitmap& bitmap, const Rect& cell) {
  const int width = std::max(0, cell.right - cell.left);
  const int height = std::max(0, cell.bottom - cell.top);
  if (width == 0 || height == 0 || cell.right > bitmap.Width() || cell.bottom > bitmap.Height()) return wxBitmap();
  wxImage image(width, height);
  unsigned char* rgb = image.GetData();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const COLORREF c = bitmap.GetPixel(cell.left + x, cell.top + y);
      // wxImage data is packed RGB with 3 bytes a pixel and no row padding, so pixel (x, y) starts
      // at 3 * (y * width + x); with width 16, pixel (2, 1) starts at byte 54. The size_t cast
      // keeps the product from overflowing int on large images.
      unsigned char* p = rgb + 3 * (static_cast<size_t>(y) * width + x);
      p[0] = GetRValue(c);
      p[1] = GetGValue(c);
      p[2] = GetBValue(c);
    }
  }
  return wxBitmap(image);
}

wxAuiToolBar* MakeCommandToolBar(wxWindow* parent, std::span<const int> commands, std::function<void(int)> run) {
  auto* bar = new wxAuiToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_TB_HORIZONTAL);
  // The bitmap size is set before any tool is added, so every tool is laid out for the 16×16 art
  // fetched below.
  bar->SetToolBitmapSize(wxSize(16, 16));
  for (int command : commands) {
    const ToolLook* look = LookOf(command);
    // A command without an entry shows its own number as the tip, for example "4021", beside the
    // question-mark image.
    const wxString tip = look != nullptr ? wxString::FromUTF8(look->tip) : wxString::Format("%d", command);
    const wxBitmap image =
        wxArtProvider::GetBitmap(look != nullptr ? look->art : wxART_QUESTION, wxART_TOOLBAR, wxSize(16, 16));
    bar->AddTool(command, tip, image, tip);
  }
  // Realize lays out the added tools; tools added after this would not show until it is called
  // again.
  bar->Realize();
  // A single handler serves every tool. AddTool used the command itself as the tool id, so the
  // event id is the command that is handed to run, and the call goes through RunGuarded.
  bar->Bind(wxEVT_TOOL, [run = std::move(run)](wxCommandEvent& event) { RunGuarded([&] { run(event.GetId()); }); });
  return bar;
}

// The pending build is held in a shared_ptr so that the copyable lambda bound below can own it and
// empty it after its single run.
void WhenFirstShown(wxWindow* host, std::function<void()> build) {
  if (host->IsShown()) {
    build();
    return;
  }
  auto pending = std::make_shared<std::function<void()>>(std::move(build));
  host->Bind(wxEVT_SHOW, [pending](wxShowEvent& event) {
    // Skip lets other show handlers of the host still receive the event.
    event.Skip();
    // Hide events are ignored, and so are all later shows once the build has run: the handler
    // stays bound but finds an empty function.
    if (!event.IsShown() || !*pending) return;
    // The function is moved out and the slot is emptied before the call, so a show event raised
    // while it builds cannot start the build a second time.
    const std::function<void()> run = std::move(*pending);
    *pending = nullptr;
    run();
  });
}

}  // namespace vornel
