// The editor as a player uses it every day, driven with real input under the virtual display:
// a file chooser's own error message never stops the editor, what is added to a document marks
// it modified, menus and keys answer with or without a document, the keys go back to the score
// after a cancelled dialog.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "document/CVornelTabDoc.h"
#include "document/DocumentFiles.h"
#include "model/events/CMetaEvent.h"
#include "model/instrument/CClef.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChord.h"
#include "midi/GeneralMidiNames.h"
#include "midi/MidiChannels.h"
#include "midi/ui/MidiSettingsDialogs.h"
#include "platform/commands/CommandCatalogue.h"
#include "platform/ui/WxPrompts.h"
#include "shell/ShellFixtures.h"
#include "shell/bars/ToolbarTable.h"
#include "shell/ui/CChildFrame.h"
#include "shell/ui/EditorRun.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/bars/RibbonBar.h"
#include "shell/ui/bars/ToolBarEx.h"
#include "shell/ui/RealInput.h"
#include "shell/ui/console/OutputPane.h"
#include "shell/ui/panes/FramePaneContents.h"
#include "shell/ui/panes/PaletteWindows.h"
#include "shell/ui/RibbonInput.h"
#include "shell/ui/SilentClipboardOwner.h"
#include "support/Bytes.h"
#include "support/ScriptedPrompts.h"
#include "support/ui/ModalDialogs.h"
#include "view/FramePanes.h"
#include "view/core/CBriotabView.h"
#include "view/ui/ScoreCanvas.h"
#include "view/ui/facsimile/ImageView.h"
#include "view/ui/instrument/InstrumentSheetWindows.h"
#include "support/Corpus.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;
using testing::ClickAt;
using testing::ClickCentre;
using testing::PressKey;
using testing::Pump;
using testing::TypeText;

struct EverydayWindow : testing::EditorHome {

  static view::ScoreCanvas& Score(CMainFrame& frame) { return testing::ActiveScore(frame); }
};

// Presses Escape every few tenths of a second while it lives: it answers a message box that a
// toolkit's own dialog runs by itself, beyond the reach of the test's dialog driver.
class EscapeWhileAlive {
 public:
  EscapeWhileAlive() {
    timer_.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
      wxUIActionSimulator input;
      input.Char(WXK_ESCAPE);
    });
    timer_.Start(400);
  }
  ~EscapeWhileAlive() { timer_.Stop(); }

 private:
  wxTimer timer_;
};

// Chords copied, then another program takes the clipboard and hangs, answering no request for
// it. A path typed into the file chooser in a folder that does not exist: the chooser says so in
// a message box of its own while the editor's tool bars refresh their enable states, Paste's
// among them. The message box takes its answer, the chooser is cancelled, and the editor goes on
// taking keys: at no point did it wait on the hung program.
TEST_F(EverydayWindow, AFileChooserGivenAMissingFolderAnswersAndTheEditorGoesOn) {
  EditorRun run(home, {WriteDocumentWithANote(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  view::ScoreCanvas& score = Score(frame);
  PressKey('c', wxMOD_CONTROL);  // the chord at the caret copied
  testing::SilentClipboardOwner hung;
  ASSERT_TRUE(hung.Holds());
  Pump();
  // Idle refreshes with the hung program holding the clipboard.
  for (int i = 0; i < 3; ++i) {
    frame.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    wxTheApp->ProcessIdle();
    Pump();
  }
  WxPrompts chooser(&frame);
  ScopedPrompts real(chooser);
  bool choosing = false;
  testing::DialogDriver driver([&](wxDialog& dialog) {
    choosing = dialog.IsModal();
    Pump();
    TypeText("/no-such-folder-here/nor-this/Suite.btxml");
    {
      EscapeWhileAlive answer;
      wxUIActionSimulator input;
      input.Char(WXK_RETURN);
      for (int i = 0; i < 10; ++i) Pump();
    }
    if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
  });
  PressKey('o', wxMOD_CONTROL);
  EXPECT_TRUE(choosing);
  ASSERT_EQ(driver.opened.size(), 1u);
  // The editor answers: the score takes a note.
  CVornelTabDoc& doc = frame.ActiveChild()->Document();
  score.SetFocus();
  Pump();
  const size_t chords = doc.GetActiveSection()->ActiveLine()->Voice(0).size();
  PressKey(WXK_END);
  PressKey('d');
  EXPECT_GT(doc.GetActiveSection()->ActiveLine()->Voice(0).size(), chords);
  EXPECT_GT(hung.Requests(), 0);  // the editor learnt of the new owner
  EXPECT_FALSE(hung.EditorWaited());
}

// An image shown in the tab's viewer and added to the score from the viewer's menu: the
// document is modified, so closing it asks first.
TEST_F(EverydayWindow, AFacsimileAddedMarksTheDocumentModified) {
  VORNEL_CORPUS_OR_SKIP(::vornel::testing::CorpusDir());
  const std::string scan = ::vornel::testing::CorpusDir() + "/images/various/hopper.jpg";
  EditorRun run(home, {WriteDocument(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  CChildFrame& child = *frame.ActiveChild();
  CVornelTabDoc& doc = child.Document();
  prompts.QueueFile(scan);
  ASSERT_TRUE(frame.DispatchCommand(cmd::kOpenFacsimileImage));
  Pump();
  ASSERT_TRUE(child.FacsimilePaneShown());
  auto& viewer = *dynamic_cast<view::ImageView*>(child.FacsimilePane());
  ASSERT_TRUE(viewer.Document().HasImage());
  ASSERT_FALSE(doc.IsModified());
  testing::OnNextMenu add([&](wxMenu& menu) {
    const int id = view::ImageView::MenuIdOf(view::kAddImageToListCommand);
    ASSERT_NE(menu.FindItem(id), nullptr);
    // The entry's place in the menu, reached with the arrow keys.
    int steps = 0;
    for (wxMenuItem* item : menu.GetMenuItems()) {
      if (item->GetId() == id) break;
      if (!item->IsSeparator()) ++steps;
    }
    for (int i = 0; i <= steps; ++i) PressKey(WXK_DOWN);
    PressKey(WXK_RETURN);
  });
  ClickCentre(viewer);
  ClickAt(viewer, wxPoint(20, 20), wxMOUSE_BTN_RIGHT);
  Pump();
  ASSERT_TRUE(add.Opened());
  ASSERT_EQ(doc.GetActiveSection()->facsimiles.size(), 1u);
  EXPECT_EQ(doc.GetActiveSection()->facsimiles.GetImagePath(0), scan);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(frame.DocumentTabs()->GetPageText(0), "*Suite.btxml");
  // Closing asks, and Cancel keeps the document.
  prompts.QueueAnswer(Answer::kCancel);
  EXPECT_FALSE(frame.CloseDocument(doc));
  EXPECT_EQ(prompts.questions.size(), 1u);
}

// With no document open, Ctrl+N opens a new one and Ctrl+O the file prompt.
TEST_F(EverydayWindow, CtrlNAndCtrlOAnswerWithNoDocumentOpen) {
  // The last document closed with its key: the keys that had its score go to the frame.
  EditorRun run(home, {WriteDocument(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  Score(frame);
  PressKey('w', wxMOD_CONTROL);
  ASSERT_EQ(frame.DocumentTabs()->GetPageCount(), 0u);
  prompts.QueueFile(std::nullopt);
  PressKey('o', wxMOD_CONTROL);
  EXPECT_EQ(prompts.filePrompts.size(), 1u);
  // A new document starts with its choice of template or its wizard.
  testing::DialogDriver cancel([](wxDialog& dialog) { dialog.EndModal(wxID_CANCEL); });
  PressKey('n', wxMOD_CONTROL);
  EXPECT_EQ(cancel.opened.size(), 1u);
}

// The print dialog cancelled with its key: the score takes the next keys without a click.
TEST_F(EverydayWindow, AfterACancelledPrintTheScoreTakesTheKeys) {
  EditorRun run(home, {WriteDocumentWithANote(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  view::ScoreCanvas& score = Score(frame);
  CVornelTabDoc& doc = frame.ActiveChild()->Document();
  const size_t chords = doc.GetActiveSection()->ActiveLine()->Voice(0).size();
  testing::DialogDriver cancel([](wxDialog& dialog) {
    Pump();
    PressKey(WXK_ESCAPE);
    for (int i = 0; i < 5 && dialog.IsModal(); ++i) Pump();
  });
  PressKey('p', wxMOD_CONTROL);
  ASSERT_EQ(cancel.opened.size(), 1u);
  Pump();
  EXPECT_EQ(wxWindow::FindFocus(), &score);
  PressKey(WXK_END);
  PressKey('d');
  EXPECT_GT(doc.GetActiveSection()->ActiveLine()->Voice(0).size(), chords);
}

// Bars 1-4 typed into the first system and bars 5-8 into the third, a blank system between:
// "Delete blank staves" from the ribbon removes the blank systems and keeps every typed chord.
TEST_F(EverydayWindow, DeleteBlankStavesKeepsTypedMusic) {
  EditorRun run(home, {WriteDocument(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  CVornelTabDoc& doc = frame.ActiveChild()->Document();
  CSystemArray& section = *doc.GetActiveSection();
  ASSERT_GT(section.systems.size(), 3u);
  const auto typed = [&] {
    size_t chords = 0;
    for (size_t s = 0; s < section.systems.size(); ++s) chords += section.System(s)->Line(0)->firstVoice.size();
    return chords;
  };
  Score(frame);
  for (int bar = 0; bar < 8; ++bar) {
    TypeText("acdf");
    ASSERT_TRUE(frame.DispatchCommand(cmd::kForcedBarline));  // the palette's bar line
    Pump();
    if (bar == 3) {
      PressKey(WXK_RETURN);
      PressKey(WXK_RETURN);
    }
  }
  ASSERT_GE(typed(), 32u);
  ASSERT_TRUE(section.System(1)->Line(0)->firstVoice.empty());
  ASSERT_FALSE(section.System(2)->Line(0)->firstVoice.empty());
  const size_t chords = typed();
  ClickRibbonButton(frame, cmd::kDeleteBlankStaves);
  Pump();
  EXPECT_EQ(section.systems.size(), 2u);
  EXPECT_EQ(typed(), chords);
  EXPECT_FALSE(section.System(1)->Line(0)->firstVoice.empty());
}

// Chords typed into the first system and, past a blank one, into the third, without a bar line:
// after "Delete blank staves" the systems start at the bars they start at in the file saved
// and opened again, as the printed page numbers them.
TEST_F(EverydayWindow, DeleteBlankStavesNumbersTheSystemsAsTheFileDoes) {
  EditorRun run(home, {WriteDocument(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  CVornelTabDoc& doc = frame.ActiveChild()->Document();
  Score(frame);
  TypeText("acdfacdfac");
  PressKey(WXK_RETURN);
  PressKey(WXK_RETURN);
  TypeText("acdfacdf");
  ClickRibbonButton(frame, cmd::kDeleteBlankStaves);
  Pump();
  const auto firstBars = [](const CSystemArray& section) {
    std::vector<uint32_t> bars;
    for (size_t s = 0; s < section.systems.size(); ++s) bars.push_back(section.systems.at(s)->firstBar);
    return bars;
  };
  const std::vector<uint32_t> shown = firstBars(*doc.GetActiveSection());
  ASSERT_EQ(shown.size(), 2u);
  const std::string path = home.Path() + "Again.btxml";
  ASSERT_TRUE(SaveDocumentFile(doc, path));
  CVornelTabDoc again;
  ASSERT_TRUE(again.OnOpenDocument(path));
  EXPECT_EQ(shown, firstBars(*again.GetActiveSection()));
}

// "Dynamic legato" from the meta-events palette puts the pointer on the caret; the band the
// user then draws with the mouse gives the legato on the chord at the cursor its columns.
TEST_F(EverydayWindow, TheDynamicLegatoOfThePaletteTakesTheBandDrawnFromTheCaret) {
  EditorRun run(home, {WriteDocument(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  CVornelTabDoc& doc = frame.ActiveChild()->Document();
  view::ScoreCanvas& canvas = Score(frame);
  TypeText("acdf");
  for (int i = 0; i < 4; ++i) PressKey(WXK_LEFT);
  view::CBriotabView& view = canvas.View();
  const CClef& stave = *view.ActiveStave();
  ASSERT_EQ(stave.cursorColumn, 0);
  nChord& chord = *doc.GetActiveSection()->ActiveLine()->firstVoice.at(0);

  wxAuiNotebook& left = *frame.LeftGroup();
  left.SetSelection(static_cast<size_t>(left.GetPageIndex(frame.PaneHost(CMainFrame::kPalettes))));
  SplitPalettePane& palettes = *frame.PaneContents()->Palettes();
  palettes.SelectPalette(cmd::kMetaeventsPalette);  // the meta-events
  Pump();
  PalettePanel& panel = *palettes.Upper()->Current();
  const auto& buttons = panel.Model().Buttons();
  const auto legatoButton =
      std::find_if(buttons.begin(), buttons.end(), [](const auto& b) { return b.command == cmd::kDynamicLegato; });
  ASSERT_NE(legatoButton, buttons.end());
  const wxSize size = panel.GetClientSize();
  const Rect place = panel.Model().LayOut(Rect{0, 0, size.x, size.y}).buttons.at(static_cast<size_t>(legatoButton - buttons.begin()));
  ClickAt(panel, wxPoint((place.left + place.right) / 2, (place.top + place.bottom) / 2));
  ASSERT_TRUE(view.LegatoBandPending());
  const Point caret = view.LogicalToClient(*view.CursorPoint());
  EXPECT_EQ(canvas.ScreenToClient(wxGetMousePosition()), wxPoint(caret.x, caret.y));
  EXPECT_EQ(chord.metaEvents.Find(CMetaEvent::kLegato), nullptr);

  const int32_t w = view.Layout().FrameOf(stave).columnWidth;
  wxUIActionSimulator input;
  for (int step = 1; step <= 3; ++step) {
    input.MouseMove(canvas.ClientToScreen(wxPoint(caret.x + step * w + w / 3, caret.y)));
    Pump();
  }
  input.MouseDown();
  Pump();
  input.MouseUp();
  Pump();
  EXPECT_FALSE(view.LegatoBandPending());
  const CMetaEvent* legato = chord.metaEvents.Find(CMetaEvent::kLegato);
  ASSERT_NE(legato, nullptr);
  EXPECT_EQ(legato->value & 0xFF, 3u);
  EXPECT_EQ(stave.cursorColumn, 0);
  EXPECT_TRUE(doc.IsModified());
}

// Every box of the "Print elements" panel toggles the print option it names, also from the
// panel's pop-up when the panel is collapsed: the pop-up stays open for the next box, and the
// document is marked modified.
TEST_F(EverydayWindow, ThePrintElementsBoxesToggleWhatTheyName) {
  EditorRun run(home, {WriteDocument(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  CVornelTabDoc& doc = frame.ActiveChild()->Document();
  CPageDlg& page = doc.settings.pageSettings;
  CTitlePage& title = doc.settings.titlePage;
  const std::vector<std::pair<const char*, int32_t*>> boxes = {
      {"Print all sections", &page.printAllSections}, {"Print title page", &title.printTitlepage},
      {"Print preface", &title.printPreface},          {"Print facsimiles", &page.printFacsimiles},
      {"Print table of contents", &title.printContents}, {"Print RTF contents", &title.useRtf},
      {"Use columns", &title.columns},                 {"Include section index", &title.sectionPosition},
      {"Include page numbers", &title.pageNumbers}};
  bool collapsed = false;
  for (const auto& [label, option] : boxes) {
    const int32_t before = *option;
    if (collapsed) {
      ASSERT_NE(ClickRibbonCheckBox(frame, label), nullptr) << label << ": the pop-up closed";
    } else {
      collapsed = ClickRibbonCheckBox(frame, label) != nullptr;
    }
    Pump();
    EXPECT_EQ(*option, before != 0 ? 0 : 1) << label;
  }
  EXPECT_TRUE(doc.IsModified());
}

// A right click on a list of the output pane opens its menu (no complaint of the window
// system about its ids); "Hide" chosen with the keys hides the pane.
TEST_F(EverydayWindow, TheOutputPanesMenuOpensAndHides) {
  EditorRun run(home, {WriteDocument(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  const std::unique_ptr<wxMenu> barMenu = frame.Bars().BuildContextMenu();
  frame.Bars().RunMenuChoice(barMenu->FindItem("Output"), *frame.Bars().Bar(bars::kEditingOptionsBar));
  Pump();
  ASSERT_TRUE(frame.DockManager().GetPane("output").IsShown());
  COutputList& list = *frame.OutputPane()->List(0);
  ASSERT_TRUE(list.IsShownOnScreen());
  std::vector<std::string> entries;
  testing::OnNextMenu hide([&](wxMenu& menu) {
    for (const wxMenuItem* item : menu.GetMenuItems()) {
      if (!item->IsSeparator()) entries.push_back(item->GetItemLabelText().utf8_string());
    }
    PressKey(WXK_UP);  // the last entry
    PressKey(WXK_RETURN);
  });
  ClickAt(list, wxPoint(20, 10), wxMOUSE_BTN_RIGHT);
  Pump();
  ASSERT_TRUE(hide.Opened());
  EXPECT_EQ(entries, (std::vector<std::string>{"Copy", "Clear", "Hide"}));
  EXPECT_FALSE(frame.DockManager().GetPane("output").IsShown());
}

// With no document open the ribbon's "Import..." menu offers its imports: a MusicXML file
// chosen there comes in as a new document of its sections alone; a cancelled import leaves no
// empty tab behind.
TEST_F(EverydayWindow, ImportWithNoDocumentOpenMakesANewDocument) {
  VORNEL_CORPUS_OR_SKIP(::vornel::testing::CorpusDir());
  EditorRun run(home);
  CMainFrame& frame = run.Frame();
  const auto choose = [&](const std::string& file) {
    std::string entry;
    bool enabled = false;
    testing::OnNextMenu pick([&](wxMenu& menu) {
      int steps = 0;
      for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator()) continue;
        ++steps;
        if (item->GetItemLabelText() == "Import a MusicXML file...") {
          entry = item->GetItemLabelText().utf8_string();
          enabled = item->IsEnabled();
          break;
        }
      }
      for (int i = 0; i < steps; ++i) PressKey(WXK_DOWN);
      PressKey(WXK_RETURN);
    });
    prompts.QueueFile(file.empty() ? std::nullopt : std::optional<std::string>(file));
    // "Import...", after "Export...".
    ClickRibbonMenuButton(frame, "File", 2);
    Pump();
    EXPECT_TRUE(pick.Opened());
    EXPECT_EQ(entry, "Import a MusicXML file...");
    EXPECT_TRUE(enabled);
  };
  choose({});
  EXPECT_EQ(frame.DocumentTabs()->GetPageCount(), 0u);
  choose(::vornel::testing::CorpusDir() + "/musicxml/01a-Pitches-Pitches.xml");
  ASSERT_EQ(frame.DocumentTabs()->GetPageCount(), 1u);
  CVornelTabDoc& doc = frame.ActiveChild()->Document();
  EXPECT_TRUE(doc.IsModified());
  size_t chords = 0;
  for (const auto& section : doc.sections.items()) {
    for (size_t s = 0; section != nullptr && s < section->systems.size(); ++s) {
      chords += section->System(s)->Line(0)->firstVoice.size();
    }
  }
  EXPECT_GT(chords, 10u);
  // The new document holds the imported section alone, without an empty one before it.
  ASSERT_EQ(doc.sections.size(), 1u);
  EXPECT_EQ(doc.sections.activeSection, 0);
}

// The status bar shows the note value the next typed note takes, and follows "<" and ">".
TEST_F(EverydayWindow, TheStatusBarShowsTheNoteValueInForce) {
  EditorRun run(home, {WriteDocument(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  Score(frame);
  wxStatusBar& bar = *frame.GetStatusBar();
  EXPECT_EQ(bar.GetStatusText(view::kNoteValueSlot - 1), "VALUE");
  const wxString first = bar.GetStatusText(view::kNoteValueSlot);
  EXPECT_FALSE(first.empty());
  TypeText(">");
  const wxString shorter = bar.GetStatusText(view::kNoteValueSlot);
  EXPECT_NE(shorter, first);
  TypeText("<<");
  const wxString longer = bar.GetStatusText(view::kNoteValueSlot);
  EXPECT_NE(longer, first);
  EXPECT_NE(longer, shorter);
  TypeText(">");
  EXPECT_EQ(bar.GetStatusText(view::kNoteValueSlot), first);
  // A typed note takes it.
  TypeText("a");
  CVornelTabDoc& doc = frame.ActiveChild()->Document();
  const nChord* typed = doc.GetActiveSection()->ActiveLine()->Voice(0).at(0);
  ASSERT_NE(typed, nullptr);
  constexpr const char* kNames[] = {"Breve",  "Semibreve",  "Minim",          "Crotchet",
                                    "Quaver", "Semiquaver", "Demisemiquaver", "Hemidemisemiquaver"};
  EXPECT_EQ(first, kNames[typed->rhythm & 7]);
}

// The instrument sheet: the family changed to percussion on its first page, the MIDI page's
// "..." (its label shown whole) opens the chooser of the percussion keys, not of the patches.
TEST_F(EverydayWindow, TheMidiPagesPatchChooserFollowsTheFamilyChosenInTheSheet) {
  EditorRun run(home, {WriteDocument(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  std::vector<std::string> listed;
  wxSize button;
  wxSize needed;
  testing::DialogDriver driver([&](wxDialog& dialog) {
    Pump();
    if (auto* patches = dynamic_cast<GMPatchDialog*>(&dialog)) {
      for (unsigned i = 0; i < 3 && i < patches->List()->GetCount(); ++i) {
        listed.push_back(patches->List()->GetString(i).utf8_string());
      }
      ClickCentre(*dialog.FindWindow(wxID_CANCEL));
      return;
    }
    auto& sheet = dynamic_cast<InstrumentSheetDialog&>(dialog);
    // The family box opened with a click, its last entry ("Percussions") chosen with the keys.
    std::vector<wxChoice*> choices;
    FindAll(sheet.NamePage(), choices);
    wxChoice* family = nullptr;
    for (wxChoice* choice : choices) {
      if (choice->GetCount() > 0 && choice->GetString(choice->GetCount() - 1) == "Percussions") family = choice;
    }
    ASSERT_NE(family, nullptr);
    ClickCentre(*family);
    for (int i = family->GetSelection(); i < static_cast<int>(family->GetCount()) - 1; ++i) PressKey(WXK_DOWN);
    PressKey(WXK_RETURN);
    ASSERT_EQ(family->GetStringSelection(), "Percussions");
    // To the MIDI page with the keys.
    while (sheet.GetBookCtrl()->GetCurrentPage() != sheet.MidiPage() && sheet.GetBookCtrl()->GetSelection() < 6) {
      const int before = sheet.GetBookCtrl()->GetSelection();
      PressKey(WXK_PAGEDOWN, wxMOD_CONTROL);
      ASSERT_NE(sheet.GetBookCtrl()->GetSelection(), before);
    }
    wxButton* choose = nullptr;
    std::vector<wxButton*> buttons;
    FindAll(sheet.MidiPage(), buttons);
    for (wxButton* each : buttons) {
      if (each->GetLabel() == "...") choose = each;
    }
    ASSERT_NE(choose, nullptr);
    button = choose->GetSize();
    needed = choose->GetBestSize();
    ClickCentre(*choose);
    ClickCentre(*dialog.FindWindow(wxID_CANCEL));
  });
  ClickRibbonButton(frame, cmd::kInstrumentProperties);
  ASSERT_EQ(driver.opened.size(), 2u);
  EXPECT_EQ(driver.opened[1], "General MIDI instruments");
  EXPECT_GE(button.x, needed.x);
  EXPECT_GE(button.y, needed.y);
  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(listed[0], GMName(kMidiPercussionChannel, 0));
  EXPECT_NE(listed[0], GMName(0, 0));
}

// A document opened goes into the recent files on the disk at once, not only at exit: a run
// that ends without closing keeps it.
TEST_F(EverydayWindow, RecentFilesAreWrittenWhenTheyChange) {
  const std::string path = WriteDocument(home.Path() + "Suite.btxml");
  EditorRun run(home);
  CMainFrame& frame = run.Frame();
  frame.Raise();
  Pump();
  prompts.QueueFile(path);
  PressKey('o', wxMOD_CONTROL);
  ASSERT_EQ(frame.DocumentTabs()->GetPageCount(), 1u);
  Pump();
  EXPECT_NE(testing::ReadText(home.Path() + "vornel.ini").find("Suite.btxml"), std::string::npos);
}

// A score imported through the ribbon's Import menu (MusicXML, MIDI): note names typed at its end go in
// and mark the document modified, Ctrl+Z takes them away and Ctrl+Y brings them back, Ctrl+S
// asks where to save, closing after a further change asks to save, and the file opened again
// through Ctrl+O holds everything typed.
struct ImportedFile {
  const char* entry;
  const char* file;
};

struct ImportedWalk : EverydayWindow, ::testing::WithParamInterface<ImportedFile> {};

TEST_P(ImportedWalk, TakesNotesUndoSaveCloseAndReopen) {
  VORNEL_CORPUS_OR_SKIP(::vornel::testing::CorpusDir());
  EditorRun run(home);
  CMainFrame& frame = run.Frame();
  testing::OnNextMenu pick([&](wxMenu& menu) {
    int steps = 0;
    for (const wxMenuItem* item : menu.GetMenuItems()) {
      if (item->IsSeparator()) continue;
      ++steps;
      if (item->GetItemLabelText() == GetParam().entry) break;
    }
    for (int i = 0; i < steps; ++i) PressKey(WXK_DOWN);
    PressKey(WXK_RETURN);
  });
  // A MIDI file's tracks are taken as the list offers them, with a click on its OK.
  testing::DialogDriver tracks([](wxDialog& dialog) {
    if (wxWindow* ok = dialog.FindWindow(wxID_OK)) ClickCentre(*ok);
  });
  prompts.QueueFile(::vornel::testing::CorpusDir() + GetParam().file);
  ClickRibbonMenuButton(frame, "File", 2);
  Pump();
  ASSERT_TRUE(pick.Opened());
  ASSERT_EQ(frame.DocumentTabs()->GetPageCount(), 1u);
  const auto notes = [&frame] {
    size_t count = 0;
    const CSystemArray& section = *frame.ActiveChild()->Document().GetActiveSection();
    for (size_t s = 0; s < section.systems.size(); ++s) {
      const nChordArray& voice = section.System(s)->Line(0)->firstVoice;
      for (size_t i = 0; i < voice.size(); ++i) {
        if (voice[i] != nullptr) count += voice[i]->notes.size();
      }
    }
    return count;
  };
  const size_t imported = notes();
  ASSERT_GE(imported, 8u);
  frame.ActiveChild()->Document().SetModifiedFlag(false);
  Score(frame);
  PressKey(WXK_END, wxMOD_CONTROL);
  TypeText("c d e");
  const size_t typed = notes();
  EXPECT_GE(typed, imported + 3);
  EXPECT_TRUE(frame.ActiveChild()->Document().IsModified());
  PressKey('z', wxMOD_CONTROL);
  EXPECT_LT(notes(), typed);
  for (int step = 0; step < 8 && notes() > imported; ++step) PressKey('z', wxMOD_CONTROL);
  EXPECT_EQ(notes(), imported);
  for (int step = 0; step < 8 && notes() < typed; ++step) PressKey('y', wxMOD_CONTROL);
  EXPECT_EQ(notes(), typed);

  const std::string saved = home.Path() + "Documents/VornelFiles/Walk.btxml";
  prompts.QueueFile(saved);
  PressKey('s', wxMOD_CONTROL);
  ASSERT_TRUE(fs::exists(saved));
  EXPECT_FALSE(frame.ActiveChild()->Document().IsModified());
  TypeText("f");
  EXPECT_TRUE(frame.ActiveChild()->Document().IsModified());
  prompts.QueueAnswer(Answer::kNo);
  EXPECT_TRUE(frame.DispatchCommand(cmd::kClose));
  wxTheApp->ProcessIdle();
  EXPECT_EQ(prompts.questions, std::vector<std::string>{"Save changes to Walk.btxml?"});
  ASSERT_EQ(frame.DocumentTabs()->GetPageCount(), 0u);

  prompts.QueueFile(saved);
  PressKey('o', wxMOD_CONTROL);
  ASSERT_EQ(frame.DocumentTabs()->GetPageCount(), 1u);
  EXPECT_EQ(notes(), typed);
  EXPECT_FALSE(frame.ActiveChild()->Document().IsModified());
}

INSTANTIATE_TEST_SUITE_P(Files, ImportedWalk,
                         ::testing::Values(ImportedFile{"Import a MusicXML file...", "/musicxml/01a-Pitches-Pitches.xml"},
                                           ImportedFile{"Import a MIDI file...", "/midi/test-c-major-scale.mid"}));

}  // namespace
}  // namespace vornel
