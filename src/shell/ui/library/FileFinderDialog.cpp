/*
 * Shows a FileFinder's found-file list in a dialog where the user edits the search options,
 * searches again, drops entries from the list and starts batch jobs on it: building a group,
 * writing an HTML page, converting, compressing and making a zip backup. Options move between the
 * controls and finder_ through TransferDataToWindow and TransferDataFromWindow. ShowList rebuilds
 * the list box from finder_.files in order, so row i names file i after each change the dialog
 * makes. The dialog passes itself to the finder's jobs. Start, Step and Finish then drive the
 * gauge and status line, and running_ and cancelled_ let the Close button cancel a run between
 * files.
 */
#include "shell/ui/library/FileFinderDialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <filesystem>

#include "platform/UserPrompts.h"
#include "platform/io/ProgramLauncher.h"
#include "shell/files/FileHelpers.h"
#include "shell/library/CVornelDatabase.h"

namespace vornel {

namespace {

// Converts UTF-8 std::string text to wxString; every path and label taken from finder_ passes
// through here.
wxString FromUtf8(const std::string& text) { return wxString::FromUTF8(text.c_str()); }

// Creates a full-width button in the right column whose click runs `run` through RunGuarded, and
// returns it so the dialog can enable or disable it later.
wxButton* AddButton(wxWindow* parent, wxSizer* sizer, const char* label, std::function<void()> run) {
  auto* button = new wxButton(parent, wxID_ANY, label);
  button->Bind(wxEVT_BUTTON, [run = std::move(run)](wxCommandEvent&) { RunGuarded(run); });
  sizer->Add(button, 0, wxEXPAND | wxBOTTOM, 4);
  return button;
}

}  // namespace

CFileFinderDlg::CFileFinderDlg(wxWindow* parent, FileFinder& finder, FileFinderDialogContext context)
    : wxDialog(parent, wxID_ANY, "Vornel files search dialog", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      finder_(finder),
      context_(std::move(context)) {
  SetBackgroundColour(wxColour(0xF0, 0xF5, 0xFA));
  auto* left = new wxBoxSizer(wxVERTICAL);
  auto* rootRow = new wxBoxSizer(wxHORIZONTAL);
  setRootButton = new wxButton(this, wxID_ANY, "Set Root Path");
  setRootButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunGuarded([&] { SetRootPath(); }); });
  rootPath = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxSize(360, -1), wxST_ELLIPSIZE_START);
  rootRow->Add(setRootButton, 0, wxRIGHT, 6);
  rootRow->Add(rootPath, 1, wxALIGN_CENTER_VERTICAL);
  left->Add(rootRow, 0, wxEXPAND | wxBOTTOM, 6);

  auto* options = new wxBoxSizer(wxHORIZONTAL);
  fileType = new wxChoice(this, wxID_ANY);
  // Choice entries follow FinderFileTypes() order, so a choice index is the fileType value the
  // Transfer methods read and write.
  for (const FinderFileType& type : FinderFileTypes()) fileType->Append(FromUtf8(std::string(type.text)));
  // Changing the type or the recursion runs the search again at once, while the sort box only
  // reorders the current list.
  fileType->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { RunGuarded([&] { SearchAgain(); }); });
  recurse = new wxCheckBox(this, wxID_ANY, "Recurse folders");
  recurse->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { RunGuarded([&] { SearchAgain(); }); });
  sortByFileName = new wxCheckBox(this, wxID_ANY, "Sort by file name");
  sortByFileName->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { RunGuarded([&] { SortList(); }); });
  options->Add(fileType, 0, wxRIGHT, 6);
  options->Add(recurse, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  options->Add(sortByFileName, 0, wxALIGN_CENTER_VERTICAL);
  left->Add(options, 0, wxBOTTOM, 6);

  list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(460, 280), 0, nullptr, wxLB_SINGLE | wxLB_HSCROLL);
  // Exclude is usable only while a row is selected.
  list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { excludeButton->Enable(list->GetSelection() != wxNOT_FOUND); });
  list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
    RunGuarded([&] {
      const int at = list->GetSelection();
      // The row index is the position in finder_.files. The bound check covers a stale row, and
      // the test on context_.open covers a context with no opener.
      if (at != wxNOT_FOUND && context_.open && static_cast<size_t>(at) < finder_.files.size()) {
        context_.open(finder_.files[static_cast<size_t>(at)]);
      }
    });
  });
  left->Add(list, 1, wxEXPAND | wxBOTTOM, 6);
  countText = new wxStaticText(this, wxID_ANY, "");
  left->Add(countText, 0, wxBOTTOM, 4);
  // The range is 1 and the gauge stays disabled until Start sets the real range.
  progress = new wxGauge(this, wxID_ANY, 1);
  progress->Disable();
  left->Add(progress, 0, wxEXPAND | wxBOTTOM, 4);
  status = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxSize(460, -1), wxST_ELLIPSIZE_START);
  left->Add(status, 0, wxEXPAND);

  auto* right = new wxBoxSizer(wxVERTICAL);
  auto* maximumRow = new wxBoxSizer(wxHORIZONTAL);
  maximumRow->Add(new wxStaticText(this, wxID_ANY, "Maximum files to process:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  // The limit runs from 0 to 1000000 and starts at kDefaultMaxFilesToProcess until
  // TransferDataToWindow copies finder_.maxFilesToProcess in.
  maximumFiles = new wxSpinCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 1000000,
                                kDefaultMaxFilesToProcess);
  maximumRow->Add(maximumFiles);
  right->Add(maximumRow, 0, wxBOTTOM, 8);
  excludeButton = AddButton(this, right, "Exclude this file ", [this] { ExcludeSelected(); });
  groupButton = AddButton(this, right, "Build document group", [this] { BuildDocumentGroup(); });
  htmlButton = AddButton(this, right, "Create HTML page", [this] { CreateHtmlPage(); });
  convertButton = AddButton(this, right, "Convert to btz format", [this] { ConvertToBtz(); });
  compressButton = AddButton(this, right, "Compress btxml files", [this] { CompressFiles(); });
  zipButton = AddButton(this, right, "ZIP Backup", [this] { ZipBackup(); });
  right->AddStretchSpacer();
  // With wxID_OK, a skipped click gets the dialog's standard affirmative handling, which ends a
  // modal run with wxID_OK.
  closeButton = new wxButton(this, wxID_OK, "Close");
  closeButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
    // During a run the button cancels it, between files.
    if (running_) {
      cancelled_ = true;
      return;
    }
    // Outside a run the click is passed on so the dialog closes normally.
    event.Skip();
  });
  right->Add(closeButton, 0, wxEXPAND);

  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  sizer->Add(left, 1, wxEXPAND | wxALL, 8);
  sizer->Add(right, 0, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, 8);
  SetSizerAndFit(sizer);
}

// Copies finder_'s options into the controls when the dialog is initialised, then sets the button
// states and fills the list.
bool CFileFinderDlg::TransferDataToWindow() {
  rootPath->SetLabel(FromUtf8(finder_.rootPath));
  fileType->SetSelection(finder_.fileType);
  recurse->SetValue(finder_.recurse);
  sortByFileName->SetValue(finder_.sortByFileName);
  maximumFiles->SetValue(finder_.maxFilesToProcess);
  EnableForType();
  ShowList();
  return true;
}

bool CFileFinderDlg::TransferDataFromWindow() {
  // GetSelection gives wxNOT_FOUND (-1) when nothing is chosen, and the clamp turns that into type
  // 0. rootPath is not read here because SetRootPath writes it directly.
  finder_.fileType = std::max(fileType->GetSelection(), 0);
  finder_.recurse = recurse->GetValue();
  finder_.sortByFileName = sortByFileName->GetValue();
  finder_.maxFilesToProcess = maximumFiles->GetValue();
  return true;
}

void CFileFinderDlg::ShowList() {
  wxArrayString lines;
  for (const std::string& file : finder_.files) lines.Add(FromUtf8(file));
  list->Set(lines);
  countText->SetLabel(FromUtf8(finder_.CountText()));
  excludeButton->Enable(list->GetSelection() != wxNOT_FOUND);
}

void CFileFinderDlg::EnableForType() {
  const int type = finder_.fileType;
  // Buttons follow the chosen type index: convert for 2 or 4, compress for 1, and zip for any type
  // but 0.
  convertButton->Enable(type == 2 || type == 4);
  compressButton->Enable(type == 1);
  zipButton->Enable(type != 0);
}

void CFileFinderDlg::SearchAgain() {
  // The controls are read first so the search uses the options just changed. Exclude is disabled
  // afterwards because the refilled list has no selection.
  TransferDataFromWindow();
  EnableForType();
  finder_.Search();
  ShowList();
  excludeButton->Disable();
}

void CFileFinderDlg::SetRootPath() {
  const auto folder = Prompts().PromptFolder("Set Vornel files search root path", finder_.rootPath);
  // A cancelled or empty folder choice keeps the current root.
  if (!folder || folder->empty()) return;
  finder_.rootPath = *folder;
  rootPath->SetLabel(FromUtf8(finder_.rootPath));
  // A new root starts unsorted and recursive; SearchAgain reads these values back through
  // TransferDataFromWindow.
  sortByFileName->SetValue(false);
  recurse->SetValue(true);
  SearchAgain();
}

void CFileFinderDlg::SortList() {
  TransferDataFromWindow();
  // Sorts finder_.files in place and redraws, so rows stay aligned with files.
  SortFoundFiles(finder_.files, finder_.sortByFileName);
  ShowList();
}

void CFileFinderDlg::ExcludeSelected() {
  const int at = list->GetSelection();
  if (at == wxNOT_FOUND || static_cast<size_t>(at) >= finder_.files.size()) return;
  // Only the in-memory list loses the entry; the vector erase touches no file.
  finder_.files.erase(finder_.files.begin() + at);
  ShowList();
}

void CFileFinderDlg::RunBatch(const std::function<void()>& run) {
  // Each batch reads the options first, so the type and maxFilesToProcess are current, and it
  // redraws the list and count afterwards.
  TransferDataFromWindow();
  run();
  ShowList();
}

void CFileFinderDlg::BuildDocumentGroup() {
  RunBatch([&] {
    const auto name = PromptDatabaseFileName(context_.groupFolder);
    if (!name) return;
    // The group file goes into the context's group folder, joined with the platform separator.
    const std::string path = (std::filesystem::path(context_.groupFolder) / *name).string();
    // A cancelled title leaves the group untitled; the build goes on.
    std::string title;
    CVornelDatabase::AskGroupTitle(title);
    // The dialog serves as the progress sink, and success is reported only when BuildGroup returns
    // true.
    if (finder_.BuildGroup(path, title, *this)) {
      Prompts().ShowMessage("Indexing successful", MessageKind::kInformation, "Congratulations");
    }
  });
}

void CFileFinderDlg::CreateHtmlPage() {
  RunBatch([&] {
    const auto page =
        Prompts().PromptSaveFile("Select an HTML file name for this group", "*.html", "", finder_.rootPath);
    if (!page || page->empty()) return;
    // The page opens in the default program only after a successful write.
    if (finder_.WriteHtmlPage(*page, context_.rootUrl, *this)) Programs().OpenWithDefault(*page);
  });
}

void CFileFinderDlg::ConvertToBtz() {
  RunBatch([&] { finder_.ConvertToXml(*this); });
}

void CFileFinderDlg::CompressFiles() {
  RunBatch([&] { finder_.Compress(*this); });
}

void CFileFinderDlg::ZipBackup() {
  RunBatch([&] {
    auto archive = Prompts().PromptSaveFile("Select an zip archive file name for this operation", "*.zip", "",
                                            finder_.rootPath);
    if (!archive || archive->empty()) return;
    // Appends .zip when the extension is anything else: "backup" becomes "backup.zip" and
    // "notes.txt" becomes "notes.txt.zip".
    if (std::filesystem::path(*archive).extension() != ".zip") *archive += ".zip";
    if (!finder_.ZipBackup(*archive)) return;
    if (Prompts().Ask("Operation succeeded\nWould you like to review the archive's content?", Buttons::kYesNo) ==
        Answer::kYes) {
      Programs().OpenWithDefault(*archive);
    }
  });
}

void CFileFinderDlg::Start(int total, const std::string&) {
  // Clears any earlier cancellation and turns Close into Cancel. The range is at least 1, so a
  // total of 0 still gives a valid gauge.
  running_ = true;
  cancelled_ = false;
  closeButton->SetLabel("Cancel");
  progress->Enable();
  progress->SetRange(std::max(total, 1));
  progress->SetValue(0);
}

bool CFileFinderDlg::Step(int number, const std::string& text) {
  // number is 1-based. With a total of 10, number 3 sets the gauge to 2, and the value is clamped
  // to 0..range.
  progress->SetValue(std::min(std::max(number - 1, 0), progress->GetRange()));
  status->SetLabel(FromUtf8(text));
  const int entry = number - 1;
  // Highlights row number-1 when the list has it, marking the file being worked on.
  if (entry >= 0 && static_cast<unsigned>(entry) < list->GetCount()) list->SetSelection(entry);
  // Repaints the status line at once instead of waiting for the event loop.
  status->Update();
  // Lets a click on Cancel in; the run stops before the next file.
  if (IsShown()) wxYieldIfNeeded();
  return !cancelled_;
}

void CFileFinderDlg::Finish() {
  // Gives the Close button back its closing role and idles the gauge.
  running_ = false;
  closeButton->SetLabel("Close");
  progress->SetValue(0);
  progress->Disable();
}

}  // namespace vornel
