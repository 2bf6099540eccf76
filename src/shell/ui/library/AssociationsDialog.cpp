/*
 * A dialog that edits a document's image, PDF and HTML paths and three export check boxes.
 * TransferDataToWindow copies the fields into the controls; TransferDataFromWindow writes them
 * back into the DocumentAssociationFields the dialog refers to. Each path row has browse, preview
 * and clear buttons, each running through RunGuarded. An image preview goes to a process-wide
 * previewer when one is set, and to the default program otherwise. WxAssociationsEditor::Edit
 * shows the dialog modally and reports whether OK closed it.
 */
#include "shell/ui/library/AssociationsDialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/UserPrompts.h"
#include "platform/io/ProgramLauncher.h"
#include "shell/files/FileHelpers.h"

namespace vornel {

namespace {

struct FieldLook {
  const char* label;
  const char* title;
  const char* pattern;
  const char* previewTip;
  const char* clearTip;
};
// Indexed by Field, so the rows must stay in the order kImage, kPdf, kHtml. Patterns are separated
// by semicolons.
constexpr FieldLook kFields[] = {
    {"Image:", "Image", "*.png;*.jpg;*.gif;*.jpeg;*.tif;*.bmp", "Image preview", "Clear image path"},
    {"PDF File:", "PDF files", "*.pdf", "PDF preview", "Clear PDF path"},
    {"HTML Page:", "HTML files", "*.html", "HTML preview", "Clear HTML path"},
};

std::function<void(const std::string&)>& ImagePreviewer() {
  // One previewer shared by every dialog in the process; it is empty until SetImagePreviewer is
  // called.
  static std::function<void(const std::string&)> previewer;
  return previewer;
}

wxString FromUtf8(const std::string& text) { return wxString::FromUTF8(text.c_str()); }
std::string ToUtf8(const wxString& text) { return std::string(text.utf8_str()); }

}  // namespace

CAssociationsDlg::CAssociationsDlg(wxWindow* parent, DocumentAssociationFields& fields, std::string documentFolder)
    : wxDialog(parent, wxID_ANY, "Document associations"), fields_(fields), documentFolder_(std::move(documentFolder)) {
  // Five columns (label, edit, browse, preview, clear), and only the edit column grows.
  auto* grid = new wxFlexGridSizer(5, wxSize(4, 4));
  grid->AddGrowableCol(1);
  // Relies on kImage through kHtml being consecutive values.
  for (int f = kImage; f <= kHtml; ++f) {
    const FieldLook& look = kFields[f];
    grid->Add(new wxStaticText(this, wxID_ANY, look.label), 0, wxALIGN_CENTER_VERTICAL);
    edits[f] = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(320, -1));
    grid->Add(edits[f], 1, wxEXPAND);
    browseButtons[f] = new wxButton(this, wxID_ANY, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    previewButtons[f] = new wxButton(this, wxID_ANY, "Preview");
    clearButtons[f] = new wxButton(this, wxID_ANY, "Clear");
    previewButtons[f]->SetToolTip(look.previewTip);
    clearButtons[f]->SetToolTip(look.clearTip);
    for (wxButton* button : {browseButtons[f], previewButtons[f], clearButtons[f]}) grid->Add(button);
    const Field field = static_cast<Field>(f);
    browseButtons[f]->Bind(wxEVT_BUTTON, [this, field](wxCommandEvent&) { RunGuarded([&] { Browse(field); }); });
    previewButtons[f]->Bind(wxEVT_BUTTON, [this, field](wxCommandEvent&) { RunGuarded([&] { Preview(field); }); });
    clearButtons[f]->Bind(wxEVT_BUTTON, [this, field](wxCommandEvent&) { RunGuarded([&] { Clear(field); }); });
  }
  includeFacsimiles = new wxCheckBox(this, wxID_ANY, "Include document facsimile");
  autoGenerateMidi = new wxCheckBox(this, wxID_ANY, "Auto Generate MIDI files");
  includeMidiFiles = new wxCheckBox(this, wxID_ANY, "Include MIDI files");
  includeMidiFiles->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { RunGuarded([&] { OnIncludeMidi(); }); });

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(grid, 0, wxEXPAND | wxALL, 8);
  for (wxCheckBox* box : {includeFacsimiles, autoGenerateMidi, includeMidiFiles}) sizer->Add(box, 0, wxLEFT | wxBOTTOM, 8);
  sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(sizer);
}

// ChangeValue fills the edits without sending text events.
bool CAssociationsDlg::TransferDataToWindow() {
  edits[kImage]->ChangeValue(FromUtf8(fields_.imagePath));
  edits[kPdf]->ChangeValue(FromUtf8(fields_.pdfPath));
  edits[kHtml]->ChangeValue(FromUtf8(fields_.htmlPath));
  includeFacsimiles->SetValue(fields_.includeFacsimiles);
  autoGenerateMidi->SetValue(fields_.autoGenerateMidi);
  includeMidiFiles->SetValue(fields_.includeMidiFiles);
  // The HTML page is the HTML export's to set.
  for (wxWindow* control : {static_cast<wxWindow*>(edits[kHtml]), static_cast<wxWindow*>(previewButtons[kHtml]),
                            static_cast<wxWindow*>(browseButtons[kHtml])}) {
    control->Enable(!fields_.lockHtmlField);
  }
  return true;
}

// Writes back all six values.
bool CAssociationsDlg::TransferDataFromWindow() {
  fields_.imagePath = ToUtf8(edits[kImage]->GetValue());
  fields_.pdfPath = ToUtf8(edits[kPdf]->GetValue());
  fields_.htmlPath = ToUtf8(edits[kHtml]->GetValue());
  fields_.includeFacsimiles = includeFacsimiles->GetValue();
  fields_.autoGenerateMidi = autoGenerateMidi->GetValue();
  fields_.includeMidiFiles = includeMidiFiles->GetValue();
  return true;
}

void CAssociationsDlg::Preview(Field field) {
  const std::string path = ToUtf8(edits[field]->GetValue());
  // An empty path beeps and opens nothing.
  if (path.empty()) {
    Prompts().Beep(BeepKind::kExclamation);
    return;
  }
  // PDF, HTML, and images with no previewer set all open in the default program.
  if (field == kImage && ImagePreviewer()) {
    ImagePreviewer()(path);
  } else {
    Programs().OpenWithDefault(path);
  }
}

void CAssociationsDlg::Clear(Field field) { edits[field]->ChangeValue(""); }

void CAssociationsDlg::TakeChosenFile(Field field, std::string path) {
  // Copying is offered only when the document has a folder.
  if (!documentFolder_.empty()) OfferCopyImageToDocumentFolder(path, documentFolder_);
  edits[field]->ChangeValue(FromUtf8(path));
}

void CAssociationsDlg::Browse(Field field) {
  const FieldLook& look = kFields[field];
  // The file prompt starts in the document folder; if nothing is chosen, the edit is left as it
  // was.
  if (const auto chosen = Prompts().PromptOpenFile(look.title, look.pattern, documentFolder_)) {
    TakeChosenFile(field, *chosen);
  }
}

// Auto Generate follows Include MIDI both ways: ticking it ticks Auto Generate, and unticking it
// unticks Auto Generate.
void CAssociationsDlg::OnIncludeMidi() { autoGenerateMidi->SetValue(includeMidiFiles->GetValue()); }

void CAssociationsDlg::SetImagePreviewer(std::function<void(const std::string& path)> previewer) {
  // Replaces the previewer for every dialog, including ones already open.
  ImagePreviewer() = std::move(previewer);
}

bool WxAssociationsEditor::Edit(DocumentAssociationFields& fields, const std::string& documentFolder) {
  // With no application object, the dialog has no parent. The fields are written only when OK
  // closes it, through TransferDataFromWindow.
  CAssociationsDlg dialog(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr, fields, documentFolder);
  return dialog.ShowModal() == wxID_OK;
}

}  // namespace vornel
