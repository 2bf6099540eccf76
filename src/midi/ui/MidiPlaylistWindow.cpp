/*
 * Builds the play-list window and forwards each button to the CMidiPlaylist it refers to. The
 * owner's command line, folder and export are fetched at each click. Actions that change the list
 * are followed by TransferDataToWindow, which rebuilds the list box from the list's files.
 */
#include "midi/ui/MidiPlaylistWindow.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include "midi/ui/DialogFields.h"

namespace vornel {

namespace {

// An unset callback gives an empty string instead of calling an empty std::function, which would
// throw std::bad_function_call.
std::string Call(const std::function<std::string()>& f) { return f ? f() : std::string(); }

}  // namespace

MidiPlaylistWindow::MidiPlaylistWindow(wxWindow* parent, CMidiPlaylist& list, Owner owner)
    : wxDialog(parent, wxID_ANY, "MIDI Play list", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      list_(list),
      owner_(std::move(owner)) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* body = new wxBoxSizer(wxHORIZONTAL);
  listBox_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(360, 240));
  body->Add(listBox_, 1, wxEXPAND | wxALL, 6);
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  // Each button also gets its label as its window name. When clicked, it runs its member action
  // through RunGuarded.
  const auto add = [&](const wxString& label, void (MidiPlaylistWindow::*action)()) {
    auto* button = new wxButton(this, wxID_ANY, label);
    button->SetName(label);
    button->Bind(wxEVT_BUTTON, [this, action](wxCommandEvent&) { RunGuarded([&] { (this->*action)(); }); });
    buttons->Add(button, 0, wxEXPAND | wxALL, 3);
  };
  add("PLAY FILE", &MidiPlaylistWindow::PlayFile);
  add("PLAY ALL", &MidiPlaylistWindow::PlayAll);
  add("Zip Bundle", &MidiPlaylistWindow::ZipBundle);
  add("Create HTML Page", &MidiPlaylistWindow::CreateHtmlPage);
  // Deleting the files from the disk stands apart, at the foot of the column, away from the
  // button that closes the window.
  buttons->AddStretchSpacer();
  buttons->Add(new wxStaticLine(this), 0, wxEXPAND | wxTOP | wxBOTTOM, 12);
  add("Delete all", &MidiPlaylistWindow::DeleteAll);
  body->Add(buttons, 0, wxEXPAND | wxALL, 3);
  top->Add(body, 1, wxEXPAND);
  // One button closes (hides) the window; Escape does the same.
  auto* close = new wxButton(this, wxID_CLOSE);
  close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Hide(); });
  SetEscapeId(wxID_CLOSE);
  auto* foot = new wxBoxSizer(wxHORIZONTAL);
  foot->AddStretchSpacer();
  foot->Add(close, 0, wxALL, 6);
  top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
  top->Add(foot, 0, wxEXPAND);
  SetSizerAndFit(top);
  // Closing the window hides it: the frame keeps it for the next time.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
    if (e.CanVeto()) {
      e.Veto();
      Hide();
    } else {
      e.Skip();
    }
  });
  // A click stores only the row number as the list's selection. The rows are appended in the order
  // of list_.Files(), so the number picks that file.
  listBox_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) { list_.selected = e.GetSelection(); });
}

void MidiPlaylistWindow::AddFile(const std::string& path) {
  list_.AddFile(path);
  TransferDataToWindow();
}

bool MidiPlaylistWindow::TransferDataToWindow() {
  listBox_->Clear();
  for (const std::string& file : list_.Files()) listBox_->Append(wxString::FromUTF8(file.c_str()));
  // The selection is set only when the list reports a selected file, so an index that points at no
  // row is not applied to the rebuilt rows.
  if (list_.SelectedFile() != nullptr) listBox_->SetSelection(list_.selected);
  return true;
}

void MidiPlaylistWindow::PlayFile() { list_.PlayFile(); }

void MidiPlaylistWindow::PlayAll() { list_.PlayAll(Call(owner_.playerCommand), Call(owner_.documentFolder)); }

void MidiPlaylistWindow::ZipBundle() { list_.ZipBundle(Call(owner_.documentFolder)); }

void MidiPlaylistWindow::CreateHtmlPage() {
  // With no export callback, or one that returns an empty function, CreateHtmlPage receives an
  // empty std::function.
  CMidiPlaylist::CreateHtmlPage(owner_.htmlExport ? owner_.htmlExport() : std::function<bool()>());
}

void MidiPlaylistWindow::DeleteAll() {
  list_.DeleteAll();
  TransferDataToWindow();
}

}  // namespace vornel
