/*
 * Joins the window layer's export services to the application. The XML folder and Braille page
 * size are copied from the application at construction and again on each TakeSettings, and TAB
 * programs start through the application.
 */
#include "shell/ui/ShellExportServices.h"

#include "shell/app/CVornelTabApp.h"
#include "shell/commands/ExternalPrograms.h"
#include "shell/commands/ProgramCommands.h"

namespace vornel {

ShellExportServices::ShellExportServices(CVornelTabApp& app, wxWindow* parent) : WxExportServices(parent), app_(app) {
  TakeSettings();
}

void ShellExportServices::TakeSettings() {
  // These are copies: later changes in the application show here only after TakeSettings runs
  // again.
  xmlFolder = app_.xmlFolder;
  brailleLines = app_.brailleLines;
  brailleColumns = app_.brailleColumns;
}

// Qualified with the namespace so the call reaches the free function of the same name rather than
// this member.
void ShellExportServices::RunTabProgram(const std::string& path) { vornel::RunTabProgram(app_, path); }

}  // namespace vornel
