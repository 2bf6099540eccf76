/*
 * Builds the chord-related dialogs (chord effect, chord properties, grace notes, ornament swap) on
 * top of StructDialog, which edits `working_`, a copy of the caller's struct, and copies it back
 * on OK. Each constructor registers its controls through `controls_`, binding them to members of
 * `working_`, and calls FinishLayout last. The chord properties and grace notes dialogs also react
 * to spin changes as they happen: the handler writes into `working_`, then UpdateControls
 * refreshes the controls that depend on it. The WxChordDialogs entry points run each dialog
 * modally and report whether OK was taken.
 */
#include "layout/ui/dialogs/ChordDialogWindows.h"

namespace vornel {

ChordEffectDialog::ChordEffectDialog(wxWindow* parent, CChordEffectDlg& fields)
    : StructDialog(parent, "Chord effect", fields) {
  // The controls bind to members of `working_`. This stays valid because TransferDataToWindow
  // assigns into that same object rather than replacing it, and Cancel leaves the caller's struct
  // untouched.
  CChordEffectDlg& w = working_;
  controls_.Choice(kType, "Type:", CChordEffectDlg::kTypes, w.type);
  controls_.Check(kUp, "Up", w.up);
  controls_.Choice(kDivision, "Flag division:", CChordEffectDlg::kDivisions, w.division);
  // The word keeps three bits of steps.
  controls_.Number(kSteps, "Steps:", 0, 7, w.steps);
  // Entry order sets what the alignment choice offers: Left first, then Right.
  static constexpr std::array<std::string_view, 2> kAlignments = {"Left", "Right"};
  controls_.Choice(kAlignment, "Alignment:", kAlignments, w.alignment);
  controls_.Check(kVisible, "Visible", w.visible);
  // Runs after every control is added. It puts OK and Cancel under the grid and counts the grid's
  // cells to decide whether label and field pairs may be placed side by side.
  FinishLayout();
}

ChordPropertiesDialog::ChordPropertiesDialog(wxWindow* parent, CChordProperties& fields)
    : StructDialog(parent, "Chord Properties", fields) {
  // Each course row spans the grid's two columns: the label, then fret, note and barre.
  for (int r = 0; r < CChordProperties::kRows; ++r) {
    // Each course row has its own window ids for its fret, note and barre controls.
    const RowIds& ids = kRowIds[static_cast<size_t>(r)];
    RowControls& row = rows_[static_cast<size_t>(r)];
    const std::string_view name = CChordProperties::kRowNames[static_cast<size_t>(r)];
    row.label = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(name.data(), name.size()));
    auto* cells = new wxBoxSizer(wxHORIZONTAL);
    // The fret spin runs from kNoNote to kMaxFret and starts at kNoNote, so its lowest value is
    // the one named kNoNote.
    row.fret = new wxSpinCtrl(this, ids.fret, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                              CChordProperties::kNoNote, CChordProperties::kMaxFret, CChordProperties::kNoNote);
    // The note text gets a fixed 80-pixel width because its label is filled in later from the
    // row's noteText.
    row.note = new wxStaticText(this, ids.note, wxEmptyString, wxDefaultPosition, wxSize(80, -1));
    row.barre = new wxCheckBox(this, ids.barre, "Barre");
    // Cell order within a row is fret spin, "MIDI" caption, note text, barre box.
    cells->Add(row.fret, 0, wxRIGHT, 6);
    row.midi = new wxStaticText(this, wxID_ANY, "MIDI");
    cells->Add(row.midi, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    cells->Add(row.note, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    cells->Add(row.barre, 0, wxALIGN_CENTER_VERTICAL);
    // Exactly two grid cells per row, the label and the sizer of cells, keep the grid's item count
    // even so that FinishLayout may still rearrange the pairs.
    grid_->Add(row.label, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    grid_->Add(cells, 0, wxALL, 3);
    // The new spin position goes through StepSpin rather than straight into the row.
    // UpdateControls then writes each row's fret back to its spin, so the spin shows whatever
    // StepSpin stored.
    row.fret->Bind(wxEVT_SPINCTRL, [this, r](wxSpinEvent& event) {
      working_.StepSpin(r, event.GetPosition());
      UpdateControls();
    });
    // The first function fills this row's controls from `working_`; the second reads them back
    // when the dialog is accepted.
    controls_.Exchange(
        [this, r] {
          const CChordProperties::Row& data = working_.rows[static_cast<size_t>(r)];
          RowControls& c = rows_[static_cast<size_t>(r)];
          c.fret->SetValue(data.fret);
          c.note->SetLabel(wxString::FromUTF8(data.noteText));
          c.barre->SetValue(data.barre);
        },
        [this, r] {
          CChordProperties::Row& data = working_.rows[static_cast<size_t>(r)];
          const RowControls& c = rows_[static_cast<size_t>(r)];
          // Hidden rows keep their stored fret and barre; whatever their hidden controls hold is
          // ignored.
          if (!data.shown) return;
          data.fret = c.fret->GetValue();
          data.barre = c.barre->GetValue();
        });
  }
  CChordProperties& w = working_;
  controls_.Text(kDescription, "Chord description:", w.description);
  controls_.Check(kAllowDiapason, "Allow diapason", w.allowDiapason);
  // The diapason spin is kept so that UpdateControls can change its range and enable it.
  diapason_ = controls_.Number(kDiapason, "Diapason:", -1, 16, w.diapason);
  controls_.Check(kAsterixed, "Asterixed", w.asterixed);
  // The spacer fills the label column, so the empty text sits in the field column and the row
  // still counts as a pair.
  grid_->AddSpacer(1);
  grid_->Add(new wxStaticText(this, kFurtherText, wxEmptyString), 0, wxALL, 3);
  FinishLayout();
}

// Shows or hides all five controls of each row together according to `shown`, rewrites the fret
// spin, and enables the barre box only when the row is Editable. Then it re-ranges the diapason
// spin.
void ChordPropertiesDialog::UpdateControls() {
  for (int r = 0; r < CChordProperties::kRows; ++r) {
    const CChordProperties::Row& data = working_.rows[static_cast<size_t>(r)];
    RowControls& c = rows_[static_cast<size_t>(r)];
    for (wxWindow* control : {static_cast<wxWindow*>(c.label), static_cast<wxWindow*>(c.fret),
                              static_cast<wxWindow*>(c.midi), static_cast<wxWindow*>(c.note),
                              static_cast<wxWindow*>(c.barre)}) {
      control->Show(data.shown);
    }
    c.fret->SetValue(data.fret);
    c.barre->Enable(data.Editable());
  }
  // The upper bound is never below -1. For example, a diapasonMaximum of -5 gives the range -1 to
  // -1, and 7 gives -1 to 7.
  diapason_->SetRange(-1, std::max(working_.diapasonMaximum, -1));
  // The spin is enabled only for a positive maximum; at 0 its range is -1 to 0 but it stays
  // disabled.
  diapason_->Enable(working_.diapasonMaximum > 0);
  // Rows were shown or hidden, so the sizers must place the controls again.
  Layout();
}

GraceNotesDialog::GraceNotesDialog(wxWindow* parent, CGraceNotesDlg& fields)
    : StructDialog(parent, "Grace notes group", fields) {
  CGraceNotesDlg& w = working_;
  controls_.Choice(kType, "Ornament type:", CGraceNotesDlg::kTypes, w.type);
  controls_.Check(kDescending, "Descending", w.descending);
  controls_.Check(kDrawLigature, "Draw ligature", w.drawLigature);
  controls_.Check(kLigatureAbove, "Ligature above notes", w.ligatureAbove);
  controls_.Check(kStraightLigature, "Straight ligature", w.straightLigature);
  controls_.Check(kTernaryGroup, "Ternary group", w.ternaryGroup);
  controls_.Check(kDownwardStem, "Downward stem", w.downwardStem);
  controls_.Check(kShowTablatureFlag, "Show tablature flag", w.showTablatureFlag);
  controls_.Check(kDeleteMe, "Delete me", w.deleteMe);
  controls_.Choice(kFlagValue, "Flag value:", CGraceNotesDlg::kFlagValues, w.flagValue);
  // The rotations spin is kept so that its handler can read the new value.
  wxSpinCtrl* rotations = controls_.Number(kRotations, "Key rotations:", -7, 7, w.rotations);
  grid_->AddSpacer(1);
  // A read-only text in the field column, after a spacer in the label column, shows the rotation
  // text produced by `working_`.
  rotationText_ = new wxTextCtrl(this, kRotationText, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
  grid_->Add(rotationText_, 0, wxEXPAND | wxALL, 3);
  controls_.Number(kStartOffset, "Start position offset:", -7, 7, w.startOffset);
  // Stores the rotation count as soon as it changes, so the text follows before OK is pressed.
  rotations->Bind(wxEVT_SPINCTRL, [this, rotations](wxSpinEvent&) {
    working_.rotations = rotations->GetValue();
    UpdateControls();
  });
  FinishLayout();
}

// ChangeValue sets the text without sending a text-change event.
void GraceNotesDialog::UpdateControls() { rotationText_->ChangeValue(wxString::FromUTF8(working_.RotationText())); }

SwapOrnamentDialog::SwapOrnamentDialog(wxWindow* parent, CSwapOrnamentDlg& fields)
    : StructDialog(parent, "Swap ornament", fields) {
  // Both choices offer the same ornament list.
  controls_.Choice(kSelect, "Select ornament:", CSwapOrnamentDlg::kOrnaments, working_.select);
  controls_.Choice(kReplaceWith, "Replace with:", CSwapOrnamentDlg::kOrnaments, working_.replaceWith);
  FinishLayout();
}

// True only on OK, which StructDialog accepts only after Validate returned an empty message and
// the struct was replaced.
bool WxChordDialogs::EditChordProperties(CChordProperties& dialog) {
  return ShowStructDialog<ChordPropertiesDialog>(parent_, dialog);
}

bool WxChordDialogs::EditGraceNotes(CGraceNotesDlg& dialog) { return ShowStructDialog<GraceNotesDialog>(parent_, dialog); }

bool WxChordDialogs::SwapOrnament(CSwapOrnamentDlg& dialog) { return ShowStructDialog<SwapOrnamentDialog>(parent_, dialog); }

}  // namespace vornel
