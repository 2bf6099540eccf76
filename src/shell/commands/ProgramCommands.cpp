/*
 * Runs and locates the external programs the editor hands files to: a tablature typesetter, an ABC
 * program and a MIDI-to-WAV converter. Each program's path lives in a field of the application.
 * When the user picks a program through ChooseProgram, the path is also written to the session
 * profile under that program's key. Runs go through RunAndOpenOutput with the temporary folder and
 * a fixed output file name.
 */
#include "shell/commands/ProgramCommands.h"

#include "platform/UserPrompts.h"
#include "platform/io/ProgramLauncher.h"
#include "shell/app/CVornelTabApp.h"
#include "shell/commands/ExternalPrograms.h"
#include "shell/app/Profile.h"

namespace vornel {

namespace {

// Asks for a program and keeps it in `path` and under the profile key; true when chosen.
bool ChooseProgram(CVornelTabApp& app, std::string_view title, std::string& path, std::string_view key) {
  const std::optional<std::string> program = Prompts().PromptOpenFile(title, "*");
  // A cancelled dialog or an empty choice leaves both the path and the profile unchanged.
  if (!program || program->empty()) return false;
  path = *program;
  app.Profile().WriteText(kSessionProfile, key, path);
  return true;
}

}  // namespace

void RunTabProgram(CVornelTabApp& app, const std::string& path) {
  // "./" counts as unset, as does an empty path. The user may choose the program now; declining
  // either question runs nothing.
  if (app.tabProgramPath == "./" || app.tabProgramPath.empty()) {
    if (Prompts().Ask("Tab program path not found: \nDo you want to search for it now?", Buttons::kYesNo,
                      MessageKind::kQuestion, "Program not found") != Answer::kYes) {
      return;
    }
    if (!ChooseTabProgram(app)) return;
  }
  RunAndOpenOutput({app.tabProgramPath, "-P", path}, app.tempFolder, "out.ps", "TabDosPath");
}

bool ChooseTabProgram(CVornelTabApp& app) {
  return ChooseProgram(app, "Locate the TAB typesetter program", app.tabProgramPath, "TabDosPath");
}

void RunAbcSoftware(CVornelTabApp& app) {
  const std::optional<std::string> file = Prompts().PromptOpenFile("Open an abc format file", "*.abc");
  if (!file || file->empty()) return;
  // Without an ABC program, the chosen file opens with the desktop's default application instead.
  if (app.abcProgramPath.empty()) {
    Programs().OpenWithDefault(*file);
    return;
  }
  RunAndOpenOutput({app.abcProgramPath, *file}, app.tempFolder, "Out.ps", "AbcProgram");
}

bool ChooseMidiToWavProgram(CVornelTabApp& app) {
  // The setting is a command line: a chosen path with blanks stays one word of it.
  if (!ChooseProgram(app, "MIDI to WAV executable program", app.midiToWavePath, "TimidityPath")) return false;
  // The profile already holds the raw path written by ChooseProgram; it is rewritten here with the
  // path made into one command word.
  app.midiToWavePath = CommandWord(app.midiToWavePath);
  app.Profile().WriteText(kSessionProfile, "TimidityPath", app.midiToWavePath);
  return true;
}

std::string GetMidiToWavProgramPath(CVornelTabApp& app) {
  // Asks only while the path is empty. If the user cancels either step the path stays empty, and
  // callers get that empty string.
  if (app.midiToWavePath.empty() &&
      Prompts().Ask("The path to your MIDI to WAV player has not been set yet. Would you like to go find it?",
                    Buttons::kOkCancel) == Answer::kOk) {
    ChooseMidiToWavProgram(app);
  }
  return app.midiToWavePath;
}

void OpenMidiFileInPlayer() {
  const std::optional<std::string> file = Prompts().PromptOpenFile("Open a midi file", "*.mid");
  if (file && !file->empty()) Programs().OpenWithDefault(*file);
}

}  // namespace vornel
