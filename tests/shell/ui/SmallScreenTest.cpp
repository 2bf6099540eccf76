// The editor on a small screen (the suite runs once more on a 1024x768 display): dialogs opened
// from the ribbon fit the screen whole, without their controls squeezed, and their OK stands on
// it and takes a click.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <string>

#include "platform/UserPrompts.h"
#include "platform/commands/CommandCatalogue.h"
#include "platform/ui/WxPrompts.h"
#include "shell/ShellFixtures.h"
#include "shell/ui/EditorRun.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/RealInput.h"
#include "shell/ui/RibbonInput.h"
#include "support/ScriptedPrompts.h"
#include "support/ui/ModalDialogs.h"
#include "view/FramePanes.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;
using testing::ClickCentre;
using testing::Pump;

struct SmallScreen : testing::EditorHome {};

// The main window opens whole on the screen, its status bar and its bottom edge on it.
TEST_F(SmallScreen, TheEditorOpensWithinTheScreen) {
  EditorRun run(home, {WriteDocument(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  Pump();
  const wxRect screen = wxDisplay(0u).GetClientArea();
  EXPECT_TRUE(screen.Contains(frame.GetScreenRect()))
      << frame.GetScreenRect().width << "x" << frame.GetScreenRect().height << " on " << screen.width << "x"
      << screen.height;
}

// The dialogs opened from the ribbon stand whole on the screen, with room for a title bar, at
// their full size; their OK is on the screen and takes a click.
TEST_F(SmallScreen, TheDialogsFitTheScreenAndTheirOkTakesAClick) {
  EditorRun run(home, {WriteDocumentWithANote(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  frame.SetSize(wxDisplay(0u).GetClientArea());
  Pump();
  const wxRect screen = wxDisplay(0u).GetClientArea();
  struct Case {
    int command;
    const char* title;
  };
  // Room for the window manager's title bar above a dialog.
  constexpr int kTitleBar = 48;
  for (const Case& each : {Case{cmd::kSectionSettings, "Section properties"},
                           Case{cmd::kInstrumentProperties, "Instrument properties"},
                           Case{cmd::kPageLayout, "Page settings"}, Case{cmd::kInstrumentDatabase, "Instrument base: DefaultInstruments.btix"},
                           Case{cmd::kPreferences, "Session options"}}) {
    bool closedByOk = false;
    testing::DialogDriver driver([&](wxDialog& dialog) {
      Pump();
      const wxRect rect = dialog.GetScreenRect();
      EXPECT_LE(rect.width, screen.width) << each.title;
      EXPECT_LE(rect.height, screen.height - kTitleBar) << each.title;
      // Shown whole: not cut down by the screen to less than its controls need.
      EXPECT_GE(rect.height, dialog.GetBestSize().y) << each.title;
      EXPECT_GE(rect.width, dialog.GetBestSize().x) << each.title;
      wxWindow* ok = dialog.FindWindow(wxID_OK);
      ASSERT_NE(ok, nullptr) << each.title;
      EXPECT_TRUE(screen.Contains(ok->GetScreenRect())) << each.title << ": OK off the screen";
      ClickCentre(*ok);
      closedByOk = !dialog.IsModal();
    });
    if (each.command == cmd::kPreferences) {
      frame.DispatchCommand(each.command);  // from the application's menu, not the ribbon
    } else {
      ClickRibbonButton(frame, each.command);
    }
    ASSERT_EQ(driver.opened.size(), 1u) << each.title;
    EXPECT_EQ(driver.opened[0], each.title);
    EXPECT_TRUE(closedByOk) << each.title;
  }
}

// At the size the editor opens at, every field of the status bar stands on it, and the longest
// texts its values take fit their fields.
TEST_F(SmallScreen, EveryFieldOfTheStatusBarStandsOnIt) {
  EditorRun run(home, {WriteDocumentWithANote(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  testing::ActiveScore(frame);
  Pump();
  wxStatusBar& bar = *frame.GetStatusBar();
  // The longest of each value's texts.
  bar.SetStatusText("12345-9600 [999] course 13", view::kCaretSlot);
  bar.SetStatusText("Renaissance lute in G", view::kInstrumentSlot);
  bar.SetStatusText("12 [p. 34]", view::kSectionSlot);
  bar.SetStatusText("Dotted hemidemisemiquaver", view::kNoteValueSlot);
  Pump();
  const wxRect whole(bar.GetClientSize());
  for (int i = 1; i < bar.GetFieldsCount(); ++i) {
    wxRect field;
    ASSERT_TRUE(bar.GetFieldRect(i, field));
    EXPECT_TRUE(whole.Contains(field)) << "field " << i << " at " << field.x << "," << field.y << " on a bar of "
                                       << whole.width << "x" << whole.height;
    EXPECT_LE(bar.GetTextExtent(bar.GetStatusText(i)).x, field.width) << "field " << i << ": " << bar.GetStatusText(i);
  }
}

// The file chooser is the desktop's own window, not one of ours: its place on the screen and
// its buttons' are read from the toolkit, looked up where it is loaded.
struct NativeDialog {
  explicit NativeDialog(wxDialog& dialog) : handle(dialog.GetHandle()) {}
  template <typename F>
  static F Call(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
  }
  wxPoint Origin() const {
    void* gdk = Call<void* (*)(void*)>("gtk_widget_get_window")(handle);
    int x = 0;
    int y = 0;
    if (gdk != nullptr) Call<int (*)(void*, int*, int*)>("gdk_window_get_origin")(gdk, &x, &y);
    return {x, y};
  }
  wxRect Rect() const {
    int width = 0;
    int height = 0;
    Call<void (*)(void*, int*, int*)>("gtk_window_get_size")(handle, &width, &height);
    return {Origin(), wxSize(width, height)};
  }
  // The button that answers `response` (GTK_RESPONSE_CANCEL is -6), on the screen; empty
  // when there is none.
  wxRect Button(int response) const {
    void* button = Call<void* (*)(void*, int)>("gtk_dialog_get_widget_for_response")(handle, response);
    if (button == nullptr) return {};
    int x = 0;
    int y = 0;
    Call<int (*)(void*, void*, int, int, int*, int*)>("gtk_widget_translate_coordinates")(button, handle, 0, 0, &x, &y);
    const auto size = Call<int (*)(void*)>;
    return {Origin() + wxPoint(x, y), wxSize(size("gtk_widget_get_allocated_width")(button),
                                             size("gtk_widget_get_allocated_height")(button))};
  }
  void* handle;
};

// The open and save choosers stand whole on the screen, their buttons on it, and Cancel takes
// a click.
TEST_F(SmallScreen, TheFileChoosersFitTheScreenAndTheirCancelTakesAClick) {
  EditorRun run(home, {WriteDocumentWithANote(home.Path() + "Suite.btxml")});
  CMainFrame& frame = run.Frame();
  Pump();
  WxPrompts chooser(&frame);
  ScopedPrompts real(chooser);
  const wxRect screen = wxDisplay(0u).GetClientArea();
  constexpr int kCancel = -6;
  const auto check = [&](const char* which) {
    bool cancelled = false;
    testing::DialogDriver driver([&](wxDialog& dialog) {
      for (int i = 0; i < 10; ++i) Pump();
      const NativeDialog native(dialog);
      const wxRect rect = native.Rect();
      EXPECT_TRUE(screen.Contains(rect)) << which << ": " << rect.x << "," << rect.y << " " << rect.width << "x"
                                         << rect.height;
      const wxRect cancel = native.Button(kCancel);
      ASSERT_FALSE(cancel.IsEmpty()) << which;
      EXPECT_TRUE(screen.Contains(cancel)) << which << ": Cancel at " << cancel.x << "," << cancel.y;
      wxUIActionSimulator input;
      input.MouseMove(cancel.GetPosition() + cancel.GetSize() / 2);
      input.MouseClick();
      testing::PumpUntil([&] { return !dialog.IsModal(); }, 5.0);
      cancelled = !dialog.IsModal();
    });
    if (std::string(which) == "Open") {
      testing::PressKey('o', wxMOD_CONTROL);
    } else {
      ClickRibbonButton(frame, cmd::kSaveAs);
    }
    EXPECT_EQ(driver.opened.size(), 1u) << which;
    EXPECT_TRUE(cancelled) << which;
  };
  check("Open");
  check("Save as");
}

}  // namespace
}  // namespace vornel
