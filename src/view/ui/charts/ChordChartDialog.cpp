/*
 * A modal dialog for managing an instrument's alfabeto charts, driven by a CChordChartDlg core
 * that holds the charts and settings. Two chart controls draw the core's alfabeto and source
 * charts, and the side buttons call core actions and then repaint both. The chord type, skip-third
 * box and insert-mode radios are copied into the core before any auto fill, so it uses what the
 * user has chosen. ShowChordChartDlg creates the dialog inside ConfigureChordChart's callback, so
 * the core lives for the whole modal run.
 */
#include "view/ui/charts/ChordChartDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "model/voice/TabChordHelpers.h"
#include "platform/commands/CommandCatalogue.h"
#include "view/FramePanes.h"
#include "view/draw/FontChooser.h"
#include "view/ui/charts/ChartControls.h"

namespace vornel {

namespace {

const wxSize kChartSize(450, 225);

}  // namespace

ChordChartDialog::ChordChartDialog(wxWindow* parent, CChordChartDlg& core)
    : TexturedDialog(parent, wxID_ANY, "Manage alfabeto charts"), core_(core) {
  // Each chart control is given a pointer into the core, so whatever the core changes shows on the
  // next Refresh.
  alfabeto_ = new CStaticChordChart(this, kAlfabetoChart, kChartSize, &core_.alfabeto);
  source_ = new CStaticChordChart(this, kSourceChart, kChartSize, &core_.source);

  auto* buttons = new wxGridSizer(2, 3, 3);
  // Adds each button to the two-column grid, so the order of these calls sets the grid's order.
  const auto button = [this, buttons](int id, const char* label, auto handler) {
    auto* b = new wxButton(this, id, label);
    buttons->Add(b, 0, wxEXPAND);
    b->Bind(wxEVT_BUTTON, handler);
  };
  // Reads the controls first so the fill uses the current type and skip-third, then shows the
  // source chart if it was hidden.
  button(kAutoFill, "Auto fill", [this](wxCommandEvent&) {
    TransferDataFromWindow();
    core_.AutoFill();
    if (!SourceShown()) ToggleSource();
    RefreshCharts();
  });
  button(kShowSource, "+/-", [this](wxCommandEvent&) { ToggleSource(); });
  // Only with an instrument and a chosen font; reloading the alfabeto chart from the instrument
  // makes it draw with the new letter font.
  button(kFont, "Font", [this](wxCommandEvent&) {
    if (core_.instrument != nullptr && ChooseFont(core_.instrument->alfabeto.letterFont)) {
      core_.alfabeto.LoadInstrument(core_.instrument);
      RefreshCharts();
    }
  });
  button(kRename, "Rename chord", [this](wxCommandEvent&) { Run(&CChordChartDlg::RenameChord); });
  button(kDelete, "Delete chord", [this](wxCommandEvent&) { Run(&CChordChartDlg::DeleteChord); });
  button(kClearAll, "Clear all", [this](wxCommandEvent&) { Run(&CChordChartDlg::ClearAll); });
  button(kCommonChords, "Load common chords", [this](wxCommandEvent&) { Run(&CChordChartDlg::LoadCommonChords); });
  button(kAsterisk, "Asterisk alfabeto", [this](wxCommandEvent&) { Run(&CChordChartDlg::ToggleAsterisk); });
  button(kEditChord, "Edit chord", [this](wxCommandEvent&) { Run(&CChordChartDlg::EditChord); });

  type_ = new wxChoice(this, kChordType);
  for (std::string_view name : kChordTypeNames) type_->Append(wxString::FromUTF8(name.data(), name.size()));
  skipThird_ = new wxCheckBox(this, kSkipThird, "skip a third");
  // Changing the type or the skip-third box refills the charts at once, again after reading the
  // controls.
  const auto refill = [this](wxCommandEvent&) {
    TransferDataFromWindow();
    core_.AutoFill();
    RefreshCharts();
  };
  type_->Bind(wxEVT_CHOICE, refill);
  skipThird_->Bind(wxEVT_CHECKBOX, refill);

  auto* modes = new wxBoxSizer(wxVERTICAL);
  modes->Add(new wxStaticText(this, wxID_ANY, "Doucle click to insert:"), 0, wxBOTTOM, 3);
  const char* labels[3] = {"a chord", "a chart", "an alfabeto symbol"};
  for (int i = 0; i < 3; ++i) {
    // The radio ids run from kInsertChord, so button i maps to insertMode kInsertChord + i; the
    // first one starts the group.
    modes_[i] = new wxRadioButton(this, kInsertChord + i, labels[i], wxDefaultPosition, wxDefaultSize,
                                  i == 0 ? wxRB_GROUP : 0);
    modes->Add(modes_[i], 0, wxBOTTOM, 2);
  }

  auto* side = new wxBoxSizer(wxVERTICAL);
  side->Add(buttons, 0, wxEXPAND | wxBOTTOM, 6);
  auto* typeRow = new wxBoxSizer(wxHORIZONTAL);
  typeRow->Add(new wxStaticText(this, wxID_ANY, "Chord type:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  typeRow->Add(type_, 1);
  side->Add(typeRow, 0, wxEXPAND | wxBOTTOM, 3);
  side->Add(skipThird_, 0, wxBOTTOM, 6);
  side->Add(modes, 0, wxBOTTOM, 6);

  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(alfabeto_, 0, wxALL, 10);
  top->Add(side, 0, wxALL, 6);
  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(top);
  all->Add(source_, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
  all->Add(CreateStdDialogButtonSizer(wxOK), 0, wxEXPAND | wxALL, 6);
  // Hidden before SetSizerAndFit, so the dialog first fits without the source chart.
  source_->Hide();
  SetSizerAndFit(all);

  Bind(EVT_CHART_DOUBLE_CLICK, &ChordChartDialog::OnChartDoubleClick, this);
}

bool ChordChartDialog::TransferDataToWindow() {
  type_->SetSelection(core_.chordType);
  skipThird_->SetValue(core_.skipThird);
  for (int i = 0; i < 3; ++i) modes_[i]->SetValue(core_.insertMode == kInsertChord + i);
  RefreshCharts();
  return true;
}

bool ChordChartDialog::TransferDataFromWindow() {
  // GetSelection gives -1 when nothing is selected; that is clamped to type 0.
  core_.chordType = std::max(type_->GetSelection(), 0);
  core_.skipThird = skipThird_->GetValue();
  // If no radio is set, insertMode keeps its previous value.
  for (int i = 0; i < 3; ++i)
    if (modes_[i]->GetValue()) core_.insertMode = kInsertChord + i;
  return true;
}

bool ChordChartDialog::SourceShown() const { return source_->IsShown(); }

void ChordChartDialog::ToggleSource() {
  source_->Show(!source_->IsShown());
  // Refitting grows or shrinks the dialog with the source chart.
  GetSizer()->Fit(this);
  Layout();
}

void ChordChartDialog::RefreshCharts() {
  alfabeto_->Refresh();
  source_->Refresh();
}

// The action's bool result is not used; both charts repaint either way.
void ChordChartDialog::Run(bool (CChordChartDlg::*action)()) {
  (core_.*action)();
  RefreshCharts();
}

void ChordChartDialog::OnChartDoubleClick(wxCommandEvent& event) {
  // A double click on an empty cell sends the insert-alfabeto command instead of assigning from
  // the source.
  if (event.GetInt() == kChartEmptyCellDoubleClick) {
    view::Panes().DispatchCommand(cmd::kInsertAlfabeto);
    return;
  }
  core_.AssignFromSource();
  RefreshCharts();
}

// Returns ConfigureChordChart's result; the dialog's ShowModal result is not passed on.
bool ShowChordChartDlg(wxWindow* parent, CTabInstrument& instrument) {
  return ConfigureChordChart(instrument, [parent](CChordChartDlg& core) {
    ChordChartDialog dialog(parent, core);
    dialog.ShowModal();
  });
}

}  // namespace vornel
