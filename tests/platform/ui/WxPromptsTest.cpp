// The editor's prompts write the status line into the first field of their frame's status bar.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>

#include "platform/ui/WxPrompts.h"

namespace vornel {
namespace {

TEST(WxPrompts, TheStatusLineIsTheFramesFirstField) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Status", wxDefaultPosition, wxSize(400, 200));
  frame->CreateStatusBar(2);
  auto* button = new wxButton(frame, wxID_ANY, "Child");
  frame->Show();
  // A child window as the parent reaches its frame the same way.
  WxPrompts prompts(button);
  prompts.ShowStatusText("3 pieces imported");
  wxTheApp->ProcessPendingEvents();
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "3 pieces imported");
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText(1), "");
  // Without a frame nothing is written and nothing fails.
  WxPrompts(nullptr).ShowStatusText("nowhere");
  frame->Destroy();
  wxTheApp->ProcessIdle();
}

}  // namespace
}  // namespace vornel
