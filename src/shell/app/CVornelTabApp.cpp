/*
 * Resolves the application's folders at start, reads and writes the settings kept in the profile
 * and the options file, owns this run's two temporary files, and drives the preferences round trip
 * and the metronome clicks. The start-up order is InitFolders, which finds, completes or first
 * creates the data folder, then LoadSessionProfile. That call reads the profile keys, resolves
 * each subfolder against the data folder, makes the temporary files and loads the options file.
 * ShowPreferences chains PreparePreferences, the editor, ApplyPreferences, SaveSessionOptions and
 * ApplyDocumentEnvironment. CleanUp and the destructor both remove the temporary files; the second
 * removal finds the entries cleared.
 */
#include "shell/app/CVornelTabApp.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
#include <system_error>

#include "document/DocumentEnvironment.h"
#include "platform/UserPrompts.h"
#include "platform/io/DataPaths.h"
#include "platform/io/FileIO.h"
#include "platform/io/TemporaryFiles.h"
#include "shell/files/PathHelpers.h"
#include "shell/app/Profile.h"
#include "shell/app/XdgFolders.h"
#include "view/draw/GraphicUtil.h"

namespace vornel {

namespace fs = std::filesystem;

namespace {

// Packs red into the low byte: Rgb(1, 2, 3) is 0x030201, and Rgb(245, 245, 245) is 0xF5F5F5.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

// The instrument base of the data folder: a file, unlike the other profile paths.
constexpr std::string_view kInstrumentBaseFile = "Templates/DefaultInstruments.btix";

// The folder keys of the profile with their subfolders of the data folder, in reading order.
struct FolderKey {
  std::string_view key;
  std::string_view subfolder;
};
// LoadSessionProfile pairs these entries by index with its array of member pointers, so the two
// must be reordered together.
constexpr std::array<FolderKey, 6> kFolderKeys = {{{"XMLPath", "XML"},
                                                    {"TemplatesPath", "Templates"},
                                                    {"Backgrounds", "Backgrounds"},
                                                    {"Images", "Images"},
                                                    {"Collections", "Collections"},
                                                    {"MIDI", "MIDI"}}};

std::string TemporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  // Only an absolute TMPDIR is used; an empty or relative value falls back to "/tmp".
  return WithTrailingSeparator(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp");
}

// A new empty file "<folder><prefix>XXXXXX"; empty when it cannot be made.
// The file carries this process's number and is noted in the journal, so that a run killed
// before its clean-up leaves nothing a later start does not remove.
std::string MakeTemporaryFile(const std::string& folder, std::string_view prefix) {
  std::string pattern = TemporaryPatternBeside(folder + std::string(prefix));
  const int fd = CreateNotedTemporary(pattern);
  // The descriptor is closed at once; only the file's name is kept.
  if (fd < 0) return {};
  ::close(fd);
  return pattern;
}

void RemoveTemporaryFiles(std::array<std::string, 2>& files) {
  for (std::string& file : files) {
    // An empty entry is a file that could not be made; clearing each name lets a second call do
    // nothing.
    if (file.empty()) continue;
    ::unlink(file.c_str());
    ForgetTemporaryFile(file);
    file.clear();
  }
}

// Copies the files of `from` into `to`, leaving files that are there already. Says once what
// could not be copied (or that `from` could not be read), so that a first start on a full disk
// or a damaged installation does not leave File > New empty without a word.
void CopyMissingFiles(const std::string& from, const std::string& to) {
  std::error_code ec;
  std::string notCopied;
  for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fileError;
    if (!it->is_regular_file(fileError)) continue;
    // skip_existing leaves a template the user already has, even if it was edited, and copies only
    // what is absent.
    fs::copy_file(it->path(), fs::path(to) / it->path().filename(), fs::copy_options::skip_existing, fileError);
    if (fileError) notCopied.append("\n").append(it->path().filename().string()).append(": ").append(fileError.message());
  }
  // ec here is the iteration error, which reports a source folder that could not be read at all.
  if (ec) notCopied.append("\n").append(from).append(": ").append(ec.message());
  if (notCopied.empty()) return;
  Prompts().ShowMessage("WARNING: Some templates could not be copied to " + to + ":" + notCopied,
                        MessageKind::kWarning);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> DescribeFolders(const ProfileStore& profile) {
  std::string data = profile.GetText(kSessionProfile, "ApplicationDataPath");
  // Mirrors ResolveDataFolder's lookup but makes nothing: without a profile folder it reports the
  // documents-folder candidate, whether or not it exists.
  if (!FileExists(data)) data = XdgDocumentsFolder() + std::string(CVornelTabApp::kDataFolderName) + "/";
  data = WithTrailingSeparator(data);
  std::vector<std::pair<std::string, std::string>> folders = {
      {"config", ProfileFolder()},
      {"autosave", AutoSaveFolder()},
      {"documents", XdgDocumentsFolder()},
      {"shipped data", WithTrailingSeparator(ShippedDataDirectory())},
      {"data", data},
      {"options file", ProfileFolder() + std::string(CSessionOptionsDlg::kOptionsFileName)},
      {"instrument base",
       profile.GetText(kSessionProfile, "InstrumentDatabasePath", data + std::string(kInstrumentBaseFile))},
  };
  for (const FolderKey& folder : kFolderKeys) {
    // Each key falls back to the data folder's own subfolder, as ResolveDataSubfolder does at
    // start.
    folders.emplace_back(folder.key, WithTrailingSeparator(profile.GetText(kSessionProfile, folder.key,
                                                                           data + std::string(folder.subfolder))));
  }
  return folders;
}

CVornelTabApp::CVornelTabApp(ProfileStore& profile) : profile_(profile) {}

CVornelTabApp::~CVornelTabApp() { RemoveTemporaryFiles(tempFiles); }

void CVornelTabApp::InitFolders() {
  programFolder = WithTrailingSeparator(ProgramDirectory());
  // A shipped folder already set by the caller is kept.
  if (shippedDataFolder.empty()) shippedDataFolder = WithTrailingSeparator(ShippedDataDirectory());
  bool resolved = false;
  try {
    // An exception from the profile or file system counts as no data folder, so start-up still
    // goes on with the program folder.
    resolved = ResolveDataFolder();
  } catch (const std::exception&) {
    resolved = false;
  }
  if (!resolved) dataFolder = programFolder;
}

bool CVornelTabApp::ResolveDataFolder() {
  dataFolder = profile_.GetText(kSessionProfile, "ApplicationDataPath");
  // A profile folder that exists is used as it stands; the profile is not rewritten.
  if (FileExists(dataFolder)) {
    dataFolder = WithTrailingSeparator(dataFolder);
    CompleteDataFolder();
    return true;
  }
  const std::string candidate = XdgDocumentsFolder() + std::string(kDataFolderName) + "/";
  if (FolderExists(candidate)) {
    dataFolder = candidate;
    // Written to the profile so that the next start takes the first branch.
    profile_.WriteText(kSessionProfile, "ApplicationDataPath", dataFolder);
    CompleteDataFolder();
    return true;
  }
  // Neither folder exists, so this is treated as a first run.
  return FirstRunSetup(candidate);
}

void CVornelTabApp::CompleteDataFolder() {
  // A folder found empty (made by hand, or left by another installation) is given what a first
  // start makes, quietly: the folders, and the templates File > New lists.
  // Templates the user took away stay away: only a templates folder without any is filled.
  std::error_code ec;
  // Errors are ignored; a subfolder that is still missing is reported later by
  // ResolveDataSubfolder.
  for (const std::string_view sub : kSubfolders) fs::create_directories(dataFolder + std::string(sub), ec);
  const std::string templates = dataFolder + "Templates";
  bool any = false;
  // The loop stops at the first ".bttx"; an unreadable templates folder counts as having none, so
  // a copy is attempted.
  for (fs::directory_iterator it(templates, ec), end; !ec && it != end && !any; it.increment(ec)) {
    any = it->path().extension() == ".bttx";
  }
  if (!any && !shippedDataFolder.empty()) CopyMissingFiles(shippedDataFolder + "Templates", templates);
}

bool CVornelTabApp::FirstRunSetup(const std::string& folder) {
  const std::string root = WithTrailingSeparator(folder);
  std::error_code ec;
  fs::create_directories(root, ec);
  for (const std::string_view sub : kSubfolders) fs::create_directories(root + std::string(sub), ec);
  // Errors from the creates are ignored; whether the folder now exists is the only check.
  if (!FolderExists(root)) {
    Prompts().ShowMessage("Unable to create the folder " + root + " for your Vornel documents.", MessageKind::kError);
    return false;
  }
  dataFolder = root;
  profile_.WriteText(kSessionProfile, "ApplicationDataPath", dataFolder);
  // The display settings saved below start from the profile's defaults.
  ReadProfileSettings();
  if (!shippedDataFolder.empty()) CopyMissingFiles(shippedDataFolder + "Templates", dataFolder + "Templates");

  optionsFilePath = ProfileFolder() + std::string(CSessionOptionsDlg::kOptionsFileName);
  profile_.WriteText(kSessionProfile, "OptionsFilePath", optionsFilePath);
  // These paths are fixed to the new folder, whatever the profile held, and then written to it.
  options.templatesFolder = dataFolder + "Templates/";
  instrumentDatabasePath = dataFolder + std::string(kInstrumentBaseFile);
  xmlFolder = dataFolder + "XML/";
  profile_.WriteText(kSessionProfile, "XMLPath", xmlFolder);
  profile_.WriteText(kSessionProfile, "TemplatesPath", options.templatesFolder);
  profile_.WriteText(kSessionProfile, "InstrumentDatabasePath", instrumentDatabasePath);
  // The default instrument is reset before the first options file is written.
  options.ResetDefaultInstrument();
  SaveSessionOptions();
  Prompts().ShowMessage(kWelcomeMessage, MessageKind::kInformation, kWelcomeCaption);
  return true;
}

std::string CVornelTabApp::ResolveDataSubfolder(std::string_view key, std::string_view subfolder,
                                                std::vector<std::string>& missing) {
  const std::string own = dataFolder + std::string(subfolder);
  // With no profile key, the data folder's own subfolder is used.
  std::string folder = profile_.GetText(kSessionProfile, key, own);
  // The data folder's own subfolder is made where it is missing; a folder the profile names
  // elsewhere is the user's, and is only reported.
  if (!FileExists(folder) && WithTrailingSeparator(folder) == WithTrailingSeparator(own)) {
    std::error_code ec;
    fs::create_directories(own, ec);
  }
  if (!FileExists(folder)) {
    missing.push_back(folder);
    // A missing folder is replaced by the data folder, so later file dialogs still open somewhere
    // that exists.
    folder = dataFolder;
  }
  return WithTrailingSeparator(folder);
}

void CVornelTabApp::ReadProfileSettings() {
  const auto text = [&](std::string_view key, std::string_view fallback) {
    return profile_.GetText(kSessionProfile, key, fallback);
  };
  const auto number = [&](std::string_view key, int32_t fallback) {
    return profile_.GetInt(kSessionProfile, key, fallback);
  };
  allowBitmaps = number("AllowBitmaps", 0);
  tabProgramPath = text("TabDosPath", "./");
  // Colours are stored as signed ints; the casts round-trip the packed value.
  options.screenColor = static_cast<uint32_t>(number("ScreenBkColor", static_cast<int32_t>(Rgb(245, 245, 245))));
  options.pageColor = static_cast<uint32_t>(number("PageBkColor", static_cast<int32_t>(Rgb(255, 255, 255))));
  options.defaultZoom = number("DefaultZoom", 100);
  options.smallFont = text("SmallFont", "Calibri");
  brailleLines = number("BrailleLines", brailleLines);
  brailleColumns = number("BrailleColumns", brailleColumns);
  options.viewTrackers = number("ViewTrackers", 1);
  alfabetoInputMode = number("AlfabetoInputMode", 1521);
  htmlRoot = text("HTMLRootPath", "");
  // Out-of-range profile values are clamped, not rejected: for example, a metronome key of 90
  // becomes 81.
  percussionChannel = std::clamp(number("PercussionChannel", 9), 0, CSessionOptionsDlg::kLastPercussionChannel);
  metronomeKey = std::clamp(number("MetronomePatch", 81), 35, 81);
  autoSaveMinutes = std::clamp(number("AutoSaveTimer", 15), 0, CSessionOptionsDlg::kAutoSaveLimit);
  midiToWavePath = text("TimidityPath", "");
  abcProgramPath = text("AbcProgram", "");
  options.soundFont = text("SoundFont", "");
  // The channel is copied into the options before ClampValues, so both hold the same value.
  options.percussionChannel = percussionChannel;
  options.ClampValues();
}

bool CVornelTabApp::LoadSessionProfile() {
  // Needed when dataFolder came from the program-folder fallback, which may lack the final
  // separator.
  dataFolder = WithTrailingSeparator(dataFolder);
  ReadProfileSettings();
  optionsFilePath = ProfileFolder() + std::string(CSessionOptionsDlg::kOptionsFileName);

  // Pointer i receives the folder for kFolderKeys[i]: XML, templates, backgrounds, images,
  // collections, MIDI.
  std::array<std::string*, kFolderKeys.size()> folders = {&xmlFolder,    &options.templatesFolder,
                                                          &backgroundsFolder, &imagesFolder,
                                                          &collectionsFolder, &midiFolder};
  std::vector<std::string> missing;
  for (size_t i = 0; i < kFolderKeys.size(); ++i) {
    *folders[i] = ResolveDataSubfolder(kFolderKeys[i].key, kFolderKeys[i].subfolder, missing);
    // The instrument base names a file, read after the XML folder.
    if (i == 0) {
      // Its default is built from dataFolder, a file path rather than a folder, so
      // ResolveDataSubfolder is not used.
      instrumentDatabasePath = profile_.GetText(kSessionProfile, "InstrumentDatabasePath",
                                                dataFolder + std::string(kInstrumentBaseFile));
    }
  }

  // What is missing is said once, all of it.
  if (!missing.empty()) {
    std::string named;
    // Joins with ", ": for example, "/d/XML, /d/MIDI".
    for (const std::string& folder : missing) named += (named.empty() ? "" : ", ") + folder;
    Prompts().ShowMessage((missing.size() == 1 ? "WARNING: The directory " + named + " does not exist!"
                                               : "WARNING: The directories " + named + " do not exist!") +
                              "\nThis can affect negatively the performance of the program.\n"
                              "Please consider reinstalling VornelTab.",
                          MessageKind::kWarning);
  }

  tempFolder = TemporaryFolder();
  // Either name may be empty when the file could not be made; RemoveTemporaryFiles skips such
  // entries.
  tempFiles = {MakeTemporaryFile(tempFolder, "btbt"), MakeTemporaryFile(tempFolder, "btbs")};

  options.defaultInstrument.reset();
  // A size limit of 16 MiB is passed for the options file.
  const std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(optionsFilePath, size_t(16) << 20);
  if (!bytes) {
    options.ResetDefaultInstrument();
    // The profile and paths stay as read above; only the options file is missing.
    return false;
  }
  options.Load(*bytes);
  // The profile keeps the options path only after the file was actually read.
  profile_.WriteText(kSessionProfile, "OptionsFilePath", optionsFilePath);
  LoadBackgroundTexture();
  // The undo depth comes from the loaded options file, not from the profile.
  maximumUndo = static_cast<int32_t>(options.maximumUndo);
  return true;
}

bool CVornelTabApp::SaveSessionOptions() {
  const std::string path =
      profile_.GetText(kSessionProfile, "OptionsFilePath", ProfileFolder() + std::string(CSessionOptionsDlg::kOptionsFileName));
  std::error_code ec;
  // The parent folder is made first, so a fresh profile folder does not make the write fail.
  fs::create_directories(GetPathFolder(path), ec);
  const bool written = options.WriteOptionsFile(path);
  if (written) profile_.WriteText(kSessionProfile, "OptionsFilePath", path);
  // The display settings reach the profile even when the options file failed.
  allowBitmaps = options.dialogBitmaps;
  profile_.WriteInt(kSessionProfile, "AllowBitmaps", allowBitmaps);
  profile_.WriteInt(kSessionProfile, "ScreenBkColor", static_cast<int32_t>(options.screenColor));
  profile_.WriteInt(kSessionProfile, "PageBkColor", static_cast<int32_t>(options.pageColor));
  profile_.WriteInt(kSessionProfile, "DefaultZoom", options.defaultZoom);
  profile_.WriteInt(kSessionProfile, "ViewTrackers", options.viewTrackers);
  return written;
}

void CVornelTabApp::LoadBackgroundTexture() {
  backgroundTexture = DeviceBitmap();
  // No bitmap is loaded when no texture file is set; the previous bitmap is cleared first in
  // either case.
  hasBackgroundTexture = !options.textureFile.empty() && LoadBitmapFromFile(options.textureFile, backgroundTexture);
}

bool CVornelTabApp::ChooseTextureBitmap() {
  const std::optional<std::string> path = Prompts().PromptOpenFile("Chose a texture", "*.bmp", backgroundsFolder);
  // A cancelled dialog and an empty choice both leave the current texture alone.
  if (!path || path->empty()) return false;
  options.textureFile = *path;
  LoadBackgroundTexture();
  return hasBackgroundTexture;
}

const DeviceBitmap* CVornelTabApp::PaperTexture() const {
  // The "Use texture" option, a loaded file and a non-empty bitmap are all needed; otherwise the
  // pages draw without a texture.
  return options.useTexture != 0 && hasBackgroundTexture && !backgroundTexture.IsEmpty() ? &backgroundTexture : nullptr;
}

void CVornelTabApp::ApplyDocumentEnvironment() const {
  DocumentEnvironment& environment = Environment();
  environment.undoDepth = maximumUndo;
  environment.dataFolder = dataFolder;
  environment.defaultFolder = dataFolder;
  environment.instrumentBasePath = instrumentDatabasePath;
  environment.imageListPrefix = ImageListPrefixOf(htmlRoot);
}

void CVornelTabApp::SetAutoSaveMinutes(int32_t minutes) {
  // For example, 15 minutes gives 900000 ms, and 0 or a negative number gives 0, which switches
  // autosave off.
  autoSaveIntervalMs = minutes > 0 ? static_cast<uint32_t>(minutes) * 60000u : 0u;
}

void CVornelTabApp::PlayJingle() {
  waveResourcesLoaded = false;
  // The key is set to 0 before the players are loaded and back to 1 only after, so a run that ends
  // in between starts next time without the jingle.
  if (profile_.GetInt(kSessionProfile, "PlayJingle", 0) == 0) return;
  profile_.WriteInt(kSessionProfile, "PlayJingle", 0);
  for (auto& player : wavePlayers) player = Sounds().CreateWavePlayer();
  // Short-circuits, so a player that could not be made is never opened, and both clicks must load.
  waveResourcesLoaded = wavePlayers[0] && wavePlayers[0]->Open(kFirstClickResource) && wavePlayers[1] &&
                        wavePlayers[1]->Open(kSecondClickResource);
  if (!waveResourcesLoaded) Prompts().ShowMessage(kWaveFailedMessage, MessageKind::kWarning);
  const std::string jingle = dataFolder + "jingle.wav";
  if (FileExists(jingle)) Sounds().PlayFileAsync(jingle);
  profile_.WriteInt(kSessionProfile, "PlayJingle", 1);
}

void CVornelTabApp::PreparePreferences() {
  options.instrumentDatabase = instrumentDatabasePath;
  options.dataFolder = dataFolder;
  options.midiToWaveProgram = midiToWavePath;
  options.xmlFolder = xmlFolder;
  options.autoSaveMinutes = autoSaveMinutes;
  options.tabProgram = tabProgramPath;
  options.dialogBitmaps = allowBitmaps;
  options.playJingle = profile_.GetInt(kSessionProfile, "PlayJingle", 0);
  options.percussionChannel = percussionChannel;
  const std::string root = StripHttpScheme(htmlRoot);
  options.htmlRoot = root.empty() ? "http://" : root;
  options.ClampValues();
}

void CVornelTabApp::ApplyPreferences() {
  options.ClampValues();
  instrumentDatabasePath = options.instrumentDatabase;
  // An empty data folder from the dialog keeps the current one.
  dataFolder = options.dataFolder.empty() ? dataFolder : WithTrailingSeparator(options.dataFolder);
  midiToWavePath = options.midiToWaveProgram;
  xmlFolder = options.xmlFolder;
  options.htmlRoot = StripHttpScheme(options.htmlRoot);
  htmlRoot = options.htmlRoot;
  percussionChannel = options.percussionChannel;
  if (options.autoSaveMinutes != autoSaveMinutes) {
    // The minutes of the profile take effect at the next start; the interval at once.
    SetAutoSaveMinutes(options.autoSaveMinutes);
    // The callback is optional; the caller installs it to restart its autosave timer.
    if (onAutoSaveIntervalChanged) onAutoSaveIntervalChanged(autoSaveIntervalMs);
  }
  profile_.WriteText(kSessionProfile, "XMLPath", xmlFolder);
  profile_.WriteText(kSessionProfile, "TemplatesPath", options.templatesFolder);
  profile_.WriteText(kSessionProfile, "TabDosPath", options.tabProgram);
  profile_.WriteText(kSessionProfile, "OptionsFilePath", optionsFilePath);
  profile_.WriteText(kSessionProfile, "ApplicationDataPath", dataFolder);
  profile_.WriteText(kSessionProfile, "TimidityPath", midiToWavePath);
  profile_.WriteText(kSessionProfile, "HTMLRootPath", htmlRoot);
  profile_.WriteInt(kSessionProfile, "AutoSaveTimer", options.autoSaveMinutes);
  profile_.WriteInt(kSessionProfile, "PlayJingle", options.playJingle);
  profile_.WriteText(kSessionProfile, "SoundFont", options.soundFont);
  profile_.WriteInt(kSessionProfile, "PercussionChannel", percussionChannel);
  tabProgramPath = options.tabProgram;
}

bool CVornelTabApp::ShowPreferences(PreferencesEditor& editor) {
  PreparePreferences();
  // A cancelled dialog changes nothing in the application or the profile.
  if (!editor.Edit(options)) return false;
  ApplyPreferences();
  SaveSessionOptions();
  LoadBackgroundTexture();
  ApplyDocumentEnvironment();
  return true;
}

void CVornelTabApp::MetronomeTick() {
  if (!waveResourcesLoaded) return;
  // tickToggle starts true, so the first tick plays sound 0 and later ticks alternate.
  WavePlayer* player = wavePlayers[tickToggle ? 0 : 1].get();
  if (player != nullptr) player->Play();
  tickToggle = !tickToggle;
}

void CVornelTabApp::ChooseMetronomePatch() {
  std::optional<int> entry;
  if (choosePercussionKey) {
    // Entries are keys less 35: the default key 81 opens on entry 46.
    entry = choosePercussionKey(metronomeKey - 35);
  } else {
    const std::optional<long> key =
        Prompts().PromptNumber("Metronome patch", "General MIDI percussion key (35-81):", 35, 81, metronomeKey);
    if (key) entry = static_cast<int>(*key) - 35;
  }
  // Only entries 0 to 46 are taken, which are keys 35 to 81; anything else, or no choice, keeps
  // the current key.
  if (!entry || *entry < 0 || *entry > 46) return;
  metronomeKey = *entry + 35;
  profile_.WriteInt(kSessionProfile, "MetronomePatch", metronomeKey);
}

void CVornelTabApp::KeepChangedSettings() {
  // The list is saved only when it differs from the last list saved, which keeps idle calls cheap.
  if (recentFiles.Paths() != keptRecentFiles_) {
    recentFiles.Save(profile_);
    keptRecentFiles_ = recentFiles.Paths();
  }
  // Flush runs on every call, which is how changed keys reach disk before the run ends.
  profile_.Flush();
}

void CVornelTabApp::CleanUp() {
  // Any exception stops the rest of the steps and is reported once with a message.
  try {
    profile_.WriteInt(kSessionProfile, "AlfabetoInputMode", alfabetoInputMode);
    recentFiles.Save(profile_);
    RemoveTemporaryFiles(tempFiles);
    Environment().sectionBuffer.clear();
    profile_.Flush();
  } catch (const std::exception&) {
    Prompts().ShowMessage("Error on clean up", MessageKind::kError);
  }
}

}  // namespace vornel
