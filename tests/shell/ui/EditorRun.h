#pragma once
// One start of the editor in a temporary home for the shell's window tests, with the helpers
// they share: saved documents, undo steps to list and letting pending events run.

#include <gtest/gtest.h>
#include <wx/app.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/CPageDlg.h"
#include "document/CVornelTabDoc.h"
#include "document/DocumentFiles.h"
#include "document/dialogs/DocumentInformation.h"
#include "model/events/CMetaEvent.h"
#include "model/instrument/CClef.h"
#include "model/instrument/CInstrument.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChord.h"
#include "model/voice/nNotes.h"
#include "shell/ShellFixtures.h"
#include "shell/ui/CChildFrame.h"
#include "shell/ui/ConfigProfile.h"
#include "shell/ui/EditorServices.h"
#include "shell/ui/CChildFrame.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/RealInput.h"
#include "shell/ui/ShellApplication.h"
#include "platform/draw/MulDiv.h"
#include "view/core/CBriotabView.h"
#include "view/render/pages/SystemFilling.h"
#include "view/ui/ScoreCanvas.h"
#include "support/ScriptedPrompts.h"

namespace vornel {

namespace testing {

// A window test of the editor: a home of its own holding an empty documents folder (so that a
// start finds its data folder and says nothing), and scripted answers for what the editor asks.
struct EditorHome : ::testing::Test {
  TemporaryHome home;
  ScriptedPrompts prompts;
  EditorHome() { std::filesystem::create_directories(home.Path() + "Documents/VornelFiles"); }
};

}  // namespace testing

inline std::string WriteDocument(const std::string& path) {
  CVornelTabDoc doc;
  doc.OnNewDocument();
  EXPECT_TRUE(SaveDocumentFile(doc, path));
  return path;
}

// A document whose active section's first chord holds one note (middle C), with a caption
// meta-event on it when `caption` is not empty.
inline std::string WriteDocumentWithANote(const std::string& path, const std::string& caption = {}) {
  CVornelTabDoc doc;
  doc.OnNewDocument();
  auto chord = std::make_unique<nChord>(0, 3);
  auto note = std::make_unique<nNotes>();
  note->pitch = 60;
  chord->notes.push_back(std::move(note));
  if (!caption.empty()) chord->metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kCaption, caption, 0, 0, 0));
  doc.GetActiveSection()->ActiveLine()->Voice(0).push_back(std::move(chord));
  EXPECT_TRUE(SaveDocumentFile(doc, path));
  return path;
}

// A new document whose texts are entered as the "Document information" dialog stores them, in
// its order (title, author, source, transcriber, copyright, comments), its title page set up as
// a new document's: it takes the title and author as its own, large, never placed.
inline std::string WriteTitledBook(const std::string& path, const std::vector<std::string>& texts) {
  CVornelTabDoc doc;
  doc.OnNewDocument();
  doc.settings.SetUpNewTitlePage();
  DocumentInformationFields fields;
  fields.Load(doc.settings);
  for (size_t i = 0; i < texts.size() && i < fields.texts.size(); ++i) fields.texts[i] = texts[i];
  fields.Store(doc.settings);
  EXPECT_TRUE(SaveDocumentFile(doc, path));
  return path;
}

// Four named undo steps, the newest last: "Add a new section" … "Paste section".
inline void SaveFourNamedSteps(CVornelTabDoc& doc) {
  for (const char* name : {"Add a new section", "Copy voice", "Split chord", "Paste section"}) {
    const CBriotabDoc::ActionName action(doc, name);
    doc.SaveSnapshot();
  }
}

inline void Settle() {
  for (int i = 0; i < 3; ++i) {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
  }
}

namespace testing {

// The pointer over the score of the active tab, which takes the keys as after a click, once
// the page has been drawn.
inline view::ScoreCanvas& ActiveScore(CMainFrame& frame) {
  auto* canvas = dynamic_cast<view::ScoreCanvas*>(frame.ActiveChild()->Canvas());
  EXPECT_NE(canvas, nullptr);
  frame.Raise();
  MoveTo(*canvas, wxPoint(40, 40));
  canvas->SetFocus();
  EXPECT_TRUE(Repainted(*canvas));
  return *canvas;
}

// The width of the columns the first stave of system `system` was drawn with, in pixels: as the
// window drew it, else as laying out the pages measured it.
inline int32_t ColumnWidth(const view::CBriotabView& view, const CSystemArray& section, size_t system) {
  const CClef& stave = *section.systems.at(system)->Line(0)->GetCurrentStave();
  const int32_t drawn = view.Layout().FrameOf(stave).columnWidth;
  return drawn > 0 ? drawn : LastFrameOf(stave).columnWidth;
}

// The narrowest column the editor fills a system of tablature at, in pixels of the window:
// a system drawn with narrower columns squeezes its chords.
inline int32_t LeastColumnPixels(view::CBriotabView& view) {
  const CPageDlg& page = view.Document().settings.pageSettings;
  const int32_t tenths = LeastColumnTenths(false, static_cast<int32_t>(page.ColumnWidth()));
  return MulDiv(MulDiv(tenths, view.Window().Resolution().cx, 254), page.zoom, 100);
}

}  // namespace testing

// One start of the editor in the temporary home; closing it ends the run as a user would.
class EditorRun {
 public:
  explicit EditorRun(const testing::TemporaryHome& home, std::vector<std::string> paths = {})
      : profile_(home.Path() + "vornel.ini"), shell_(profile_) {
    CommandLine line;
    line.showSplash = false;
    line.paths = std::move(paths);
    frame_ = shell_.Start(line);
    Settle();
    shell_.OpenPendingDocuments();
    Settle();
  }
  ~EditorRun() { Close(); }

  CMainFrame& Frame() { return *frame_; }
  CVornelTabApp& App() { return shell_.App(); }
  const EditorServices& Services() const { return *shell_.Services(); }
  ProfileStore& Profile() { return profile_; }
  bool Close(bool force = true) {
    if (frame_ == nullptr) return true;
    const bool closed = frame_->Close(force);
    wxTheApp->ProcessIdle();  // deletes the closed frame and tabs
    if (closed && wxTopLevelWindows.empty()) frame_ = nullptr;
    return frame_ == nullptr;
  }

 private:
  ConfigProfile profile_;
  ShellApplication shell_;
  CMainFrame* frame_ = nullptr;
};

}  // namespace vornel
