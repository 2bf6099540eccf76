// Folders and the profile at start-up, in a temporary home: the data folder found, adopted or
// made; folders of the profile that are gone; the option file of the config folder; the
// preferences' keys; the jingle and the metronome sounds.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/app/CVornelTabApp.h"
#include "shell/app/Profile.h"
#include "shell/app/XdgFolders.h"
#include "support/ScriptedPrompts.h"
#include "ShellFixtures.h"

namespace vornel {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedPrompts;
using testing::TemporaryHome;

// TemporaryHome gives an empty home, so with no user-dirs.dirs file the documents folder is the
// plain Documents subfolder, and every folder returned ends in a slash.
TEST(XdgFolders, FollowTheEnvironmentAndTheUserDirsFile) {
  TemporaryHome home;
  EXPECT_EQ(XdgConfigHome(), home.Path() + ".config/");
  EXPECT_EQ(XdgDocumentsFolder(), home.Path() + "Documents/");
  EXPECT_EQ(AutoSaveFolder(), home.Path() + ".local/state/vornel/autosave/");
  fs::create_directories(home.Path() + ".config");
  // The file's $HOME is replaced by the temporary home, and only the XDG_DOCUMENTS_DIR line sets
  // the documents folder; the comment line and the desktop line leave the result alone.
  testing::WriteText(home.Path() + ".config/user-dirs.dirs",
                     "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                     "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  EXPECT_EQ(XdgDocumentsFolder(), home.Path() + "Dokumente/");
  ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  // A relative XDG_CONFIG_HOME is not taken, so the profile folder falls back to .config under the
  // home, with vornel appended.
  EXPECT_EQ(ProfileFolder(), home.Path() + ".config/vornel/");
  ::setenv("XDG_CONFIG_HOME", (home.Path() + "cfg").c_str(), 1);
  // An absolute XDG_CONFIG_HOME is used as it stands, and the profile folder is its vornel
  // subfolder.
  EXPECT_EQ(ProfileFolder(), home.Path() + "cfg/vornel/");
}

// An empty "VornelFiles" folder is adopted without a word and given what a first start makes:
// its subfolders and the shipped templates. Templates the user took away later stay away.
TEST(DataFolder, AnExistingVornelFilesFolderIsAdoptedSilentlyAndCompleted) {
  TemporaryHome home;
  ScriptedPrompts prompts;
  // shipped holds the templates that ResolveDataFolder copies into a data folder it adopts or
  // makes.
  testing::TempDir shipped;
  fs::create_directories(shipped.File("Templates"));
  testing::WriteText(shipped.File("Templates/Lute.bttx"), "<template/>");
  testing::WriteText(shipped.File("Templates/Guitar.bttx"), "<template/>");
  const std::string data = home.Path() + "Documents/VornelFiles/";
  fs::create_directories(data);
  // The one MemoryProfile outlives both app objects, so the second start reads what the first one
  // wrote.
  MemoryProfile profile;
  {
    CVornelTabApp app(profile);
    app.shippedDataFolder = shipped.path() + "/";
    EXPECT_TRUE(app.ResolveDataFolder());
    EXPECT_EQ(app.dataFolder, data);
    // The adopted folder is written back under ApplicationDataPath, and it is the value the next
    // start finds.
    EXPECT_EQ(profile.GetText(kSessionProfile, "ApplicationDataPath"), app.dataFolder);
    for (const std::string_view sub : CVornelTabApp::kSubfolders) {
      EXPECT_TRUE(fs::is_directory(data + std::string(sub))) << sub;
    }
    EXPECT_TRUE(fs::is_regular_file(data + "Templates/Lute.bttx"));
    app.LoadSessionProfile();
    // gtest evaluates the streamed message only when the check fails, so front() is called only
    // when the list is not empty.
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front();
    app.CleanUp();
  }
  // One shipped template is taken out of the data folder; the second ResolveDataFolder, run with
  // the same profile, must leave it out.
  fs::remove(data + "Templates/Guitar.bttx");
  CVornelTabApp app(profile);
  app.shippedDataFolder = shipped.path() + "/";
  EXPECT_TRUE(app.ResolveDataFolder());
  EXPECT_FALSE(fs::exists(data + "Templates/Guitar.bttx"));
}

// Templates that cannot be copied into the data folder are said, not passed over: here the
// shipped templates folder cannot be read.
TEST(DataFolder, TemplatesThatCannotBeCopiedAreSaid) {
  TemporaryHome home;
  ScriptedPrompts prompts;
  testing::TempDir shipped;
  // A plain file named Templates takes the place of the shipped templates folder, so nothing under
  // it can be read for copying.
  testing::WriteText(shipped.File("Templates"), "not a folder");
  const std::string data = home.Path() + "Documents/VornelFiles/";
  fs::create_directories(data);
  MemoryProfile profile;
  CVornelTabApp app(profile);
  app.shippedDataFolder = shipped.path() + "/";
  // Resolving still succeeds: a failed copy is reported in a message and does not stop the start.
  EXPECT_TRUE(app.ResolveDataFolder());
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].find("Some templates could not be copied to " + data + "Templates"),
            std::string::npos)
      << prompts.messages[0];
  // The message names both the target Templates folder and the source path that could not be read.
  EXPECT_NE(prompts.messages[0].find(shipped.File("Templates")), std::string::npos) << prompts.messages[0];
}

// Folders the profile names elsewhere that are gone are said in one message, together.
TEST(DataFolder, GoneFoldersAreSaidOnce) {
  TemporaryHome home;
  ScriptedPrompts prompts;
  MemoryProfile profile;
  fs::create_directories(home.Path() + "Documents/VornelFiles");
  // Two profile keys point at folders that were never made, one under TemplatesPath and one under
  // MIDI.
  profile.WriteText(kSessionProfile, "TemplatesPath", home.Path() + "gone");
  profile.WriteText(kSessionProfile, "MIDI", home.Path() + "away");
  CVornelTabApp app(profile);
  // InitFolders is used here in place of ResolveDataFolder, and the prompts are checked only after
  // LoadSessionProfile has also run.
  app.InitFolders();
  app.LoadSessionProfile();
  ASSERT_EQ(prompts.messages.size(), 1u);
  // Both paths come in a single sentence, joined by a comma and a space, with the plural wording.
  EXPECT_NE(prompts.messages[0].find("The directories " + home.Path() + "gone, " + home.Path() + "away do not exist!"),
            std::string::npos)
      << prompts.messages[0];
  app.CleanUp();
}

// No VornelFiles folder exists, so ResolveDataFolder has to make it, its subfolders and the copied
// templates, and then show the welcome.
TEST(DataFolder, AMissingFolderIsMadeOnceWithTheShippedTemplates) {
  TemporaryHome home;
  ScriptedPrompts prompts;
  testing::TempDir shipped;
  fs::create_directories(shipped.File("Templates"));
  testing::WriteText(shipped.File("Templates/Lute.bttx"), "<template/>");
  MemoryProfile profile;
  {
    CVornelTabApp app(profile);
    app.shippedDataFolder = shipped.path() + "/";
    EXPECT_TRUE(app.ResolveDataFolder());
    const std::string data = home.Path() + "Documents/VornelFiles/";
    EXPECT_EQ(app.dataFolder, data);
    for (const std::string_view sub : CVornelTabApp::kSubfolders) {
      EXPECT_TRUE(fs::is_directory(data + std::string(sub))) << sub;
    }
    EXPECT_TRUE(fs::is_regular_file(data + "Templates/Lute.bttx"));
    // The first start writes the option file into the config folder, and the profile records its
    // path under OptionsFilePath.
    EXPECT_TRUE(fs::is_regular_file(home.Path() + ".config/vornel/BrioTabProfile.ini"));
    EXPECT_EQ(profile.GetText(kSessionProfile, "OptionsFilePath"), home.Path() + ".config/vornel/BrioTabProfile.ini");
    EXPECT_EQ(profile.GetText(kSessionProfile, "InstrumentDatabasePath"), data + "Templates/DefaultInstruments.btix");
    // The display settings written with the first options are the profile's defaults.
    EXPECT_EQ(profile.GetInt(kSessionProfile, "ScreenBkColor", 0), 0xF5F5F5);
    EXPECT_EQ(profile.GetInt(kSessionProfile, "PageBkColor", 0), 0xFFFFFF);
    EXPECT_EQ(profile.GetInt(kSessionProfile, "DefaultZoom", 0), 100);
    // The welcome is the only prompt on a first start, shown with its own caption.
    EXPECT_EQ(prompts.messages, std::vector<std::string>{std::string(CVornelTabApp::kWelcomeMessage)});
    EXPECT_EQ(prompts.captions, std::vector<std::string>{"Welcome to Vornel!"});
  }
  // The next start finds everything and says nothing.
  ScriptedPrompts second;
  CVornelTabApp app(profile);
  // No shippedDataFolder is set this time; that is fine, because the folder made at the first
  // start is found.
  EXPECT_TRUE(app.ResolveDataFolder());
  // LoadSessionProfile returns true now because the option file written at the first start exists.
  EXPECT_TRUE(app.LoadSessionProfile());
  EXPECT_TRUE(second.messages.empty());
  // The default instrument read back has exactly one staff.
  ASSERT_NE(app.options.defaultInstrument, nullptr);
  EXPECT_EQ(app.options.defaultInstrument->staves.size(), 1u);
  app.CleanUp();
}

TEST(DataFolder, AGoneTemplatesFolderWarnsAndFallsBackToTheDataFolder) {
  TemporaryHome home;
  ScriptedPrompts prompts;
  MemoryProfile profile;
  const std::string data = home.Path() + "Documents/VornelFiles/";
  // All subfolders exist, so the gone TemplatesPath is the only thing left to report.
  for (const std::string_view sub : CVornelTabApp::kSubfolders) fs::create_directories(data + std::string(sub));
  profile.WriteText(kSessionProfile, "TemplatesPath", home.Path() + "gone");
  CVornelTabApp app(profile);
  app.InitFolders();
  EXPECT_FALSE(app.LoadSessionProfile());  // no option file yet
  // A single gone folder gets the singular wording and a reinstall hint, unlike the joined plural
  // message.
  EXPECT_EQ(prompts.messages,
            std::vector<std::string>{"WARNING: The directory " + home.Path() +
                                     "gone does not exist!\nThis can affect negatively the performance of the "
                                     "program.\nPlease consider reinstalling VornelTab."});
  // The templates folder falls back to the data folder itself, while the instrument database path
  // still points into its Templates subfolder.
  EXPECT_EQ(app.options.templatesFolder, data);
  EXPECT_EQ(app.xmlFolder, data + "XML/");
  EXPECT_EQ(app.instrumentDatabasePath, data + "Templates/DefaultInstruments.btix");
  // Even without an option file a default instrument with one staff is made.
  ASSERT_NE(app.options.defaultInstrument, nullptr);
  EXPECT_EQ(app.options.defaultInstrument->staves.size(), 1u);
  app.CleanUp();
}

TEST(DataFolder, TheOptionFileLivesInTheConfigFolder) {
  TemporaryHome home;
  ScriptedPrompts prompts;
  MemoryProfile profile;
  fs::create_directories(home.Path() + "Documents/VornelFiles");
  CVornelTabApp app(profile);
  app.ResolveDataFolder();
  app.options.ResetDefaultInstrument();
  app.options.maximumUndo = 40;
  // ASSERT is used because the second app can only read what this save has written.
  ASSERT_TRUE(app.SaveSessionOptions());
  CVornelTabApp next(profile);
  next.ResolveDataFolder();
  EXPECT_TRUE(next.LoadSessionProfile());
  // The saved options value comes back in the app's own maximumUndo field, not only in options.
  EXPECT_EQ(next.maximumUndo, 40);
  EXPECT_EQ(next.optionsFilePath, home.Path() + ".config/vornel/BrioTabProfile.ini");
  next.CleanUp();
}

TEST(ProfileSettings, AutosaveMinutesAndValuesOutOfRange) {
  TemporaryHome home;
  ScriptedPrompts prompts;
  MemoryProfile profile;
  fs::create_directories(home.Path() + "Documents/VornelFiles");
  // A channel of 64 is out of range and must be clamped on load; the zoom of 1000 is clamped the
  // same way.
  profile.WriteInt(kSessionProfile, "PercussionChannel", 64);
  profile.WriteInt(kSessionProfile, "DefaultZoom", 1000);
  CVornelTabApp app(profile);
  app.ResolveDataFolder();
  app.LoadSessionProfile();
  // No AutoSaveTimer key is stored, so the minutes default to 15.
  EXPECT_EQ(app.autoSaveMinutes, 15);
  app.SetAutoSaveMinutes(app.autoSaveMinutes);
  // 15 minutes times 60000 ms gives 900000 ms.
  EXPECT_EQ(app.autoSaveIntervalMs, 900000u);
  app.SetAutoSaveMinutes(0);
  EXPECT_EQ(app.autoSaveIntervalMs, 0u);  // off, never a timer of 0 ms
  // The stored 64 comes back as 15, and the stored zoom of 1000 comes back as 150.
  EXPECT_EQ(app.percussionChannel, 15);
  EXPECT_EQ(app.options.defaultZoom, 150);
  app.CleanUp();
}

// A PreferencesEditor that records the HTML root it was shown, edits the root and the autosave
// minutes as a user would, and answers OK or Cancel according to ok_.
class AcceptingEditor : public PreferencesEditor {
 public:
  explicit AcceptingEditor(bool ok) : ok_(ok) {}
  bool Edit(CSessionOptionsDlg& options) override {
    shownRoot = options.htmlRoot;
    options.htmlRoot = "http://example.org/tabs";
    options.autoSaveMinutes = 5;
    // It returns ok_ only after editing, so the cancel case checks that edits made in the dialog
    // are thrown away.
    return ok_;
  }
  std::string shownRoot;

 private:
  bool ok_;
};

TEST(Preferences, OkWritesTheKeysInOrderWithoutTheWebScheme) {
  TemporaryHome home;
  ScriptedPrompts prompts;
  MemoryProfile profile;
  fs::create_directories(home.Path() + "Documents/VornelFiles");
  CVornelTabApp app(profile);
  app.InitFolders();
  app.LoadSessionProfile();
  // changedTo starts at 1, a value the callback would not report, so a missing call shows up in
  // the check.
  uint32_t changedTo = 1;
  app.onAutoSaveIntervalChanged = [&](uint32_t ms) { changedTo = ms; };

  AcceptingEditor cancel(false);
  // Clearing the log first means only the writes that ShowPreferences makes are counted.
  profile.writes.clear();
  // On Cancel nothing is written, even though the editor changed the dialog's fields.
  EXPECT_FALSE(app.ShowPreferences(cancel));
  EXPECT_EQ(cancel.shownRoot, "http://");  // an empty root shows the scheme
  EXPECT_TRUE(profile.writes.empty());

  AcceptingEditor ok(true);
  EXPECT_TRUE(app.ShowPreferences(ok));
  std::vector<std::string> keys;
  // Each write is logged as "Section/Key=value"; only the part before '=' is kept for the order
  // check.
  for (const std::string& write : profile.writes) keys.push_back(write.substr(0, write.find('=')));
  // Only the first nine keys are checked for order; more keys may follow them.
  ASSERT_GE(keys.size(), 9u);
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 9),
            (std::vector<std::string>{"SessionProfile/XMLPath", "SessionProfile/TemplatesPath",
                                      "SessionProfile/TabDosPath", "SessionProfile/OptionsFilePath",
                                      "SessionProfile/ApplicationDataPath", "SessionProfile/TimidityPath",
                                      "SessionProfile/HTMLRootPath", "SessionProfile/AutoSaveTimer",
                                      "SessionProfile/PlayJingle"}));
  EXPECT_EQ(profile.GetText(kSessionProfile, "HTMLRootPath"), "example.org/tabs");
  EXPECT_EQ(app.htmlRoot, "example.org/tabs");
  // The editor's 5 minutes reach the callback as 5 times 60000, which is 300000 ms.
  EXPECT_EQ(changedTo, 300000u);
  EXPECT_EQ(app.autoSaveMinutes, 15);  // the profile's minutes count from the next start
  app.CleanUp();
}

// Without a PlayJingle key nothing is loaded and no sound call is made; a metronome tick then
// stays silent too.
TEST(Jingle, WithoutPlayJingleNothingIsLoaded) {
  TemporaryHome home;
  ScriptedPrompts prompts;
  // RecordingSounds logs each open, file and play call as a line of text.
  testing::RecordingSounds sounds;
  MemoryProfile profile;
  CVornelTabApp app(profile);
  app.PlayJingle();
  EXPECT_FALSE(app.waveResourcesLoaded);
  EXPECT_TRUE(sounds.log.empty());
  app.MetronomeTick();
  EXPECT_TRUE(sounds.log.empty());
}

TEST(Jingle, LoadsBothClicksPlaysTheJingleAndTicksInTurn) {
  TemporaryHome home;
  ScriptedPrompts prompts;
  testing::RecordingSounds sounds;
  MemoryProfile profile;
  profile.WriteInt(kSessionProfile, "PlayJingle", 1);
  CVornelTabApp app(profile);
  // The jingle file is looked for in dataFolder.
  app.dataFolder = home.Path();
  testing::WriteText(home.Path() + "jingle.wav", "RIFF");
  profile.writes.clear();
  app.PlayJingle();
  EXPECT_TRUE(app.waveResourcesLoaded);
  // PlayJingle writes the key as 0 and then writes it back to 1.
  EXPECT_EQ(profile.writes, (std::vector<std::string>{"SessionProfile/PlayJingle=0", "SessionProfile/PlayJingle=1"}));
  app.MetronomeTick();
  app.MetronomeTick();
  app.MetronomeTick();
  // Both clicks are opened before the jingle file plays, and then the ticks alternate between the
  // two clicks: first, second, first.
  EXPECT_EQ(sounds.log, (std::vector<std::string>{"open 1110", "open 1104", "file " + home.Path() + "jingle.wav",
                                                  "play 1110", "play 1104", "play 1110"}));
  EXPECT_TRUE(prompts.messages.empty());
}

TEST(Jingle, ClicksThatDoNotLoadDisableTheMetronome) {
  TemporaryHome home;
  ScriptedPrompts prompts;
  // Built with false, the recorder makes the clicks fail to open.
  testing::RecordingSounds sounds(false);
  MemoryProfile profile;
  profile.WriteInt(kSessionProfile, "PlayJingle", 1);
  CVornelTabApp app(profile);
  app.PlayJingle();
  EXPECT_FALSE(app.waveResourcesLoaded);
  // The failure shows one message and leaves waveResourcesLoaded false, so the metronome stays
  // off.
  EXPECT_EQ(prompts.messages, std::vector<std::string>{std::string(CVornelTabApp::kWaveFailedMessage)});
}

TEST(PaperTexture, AChosenBitmapIsLoaded) {
  ScriptedPrompts prompts;
  testing::TempDir dir;
  MemoryProfile profile;
  CVornelTabApp app(profile);
  app.backgroundsFolder = dir.path() + "/";
  // A 1 x 1 bitmap of 24 bits: file header, information header, one padded row.
  const auto bmp = testing::HexBytes(
      "42 4D 3A 00 00 00 00 00 00 00 36 00 00 00"
      " 28 00 00 00 01 00 00 00 01 00 00 00 01 00 18 00 00 00 00 00 04 00 00 00"
      " 13 0B 00 00 13 0B 00 00 00 00 00 00 00 00 00 00"
      " 30 20 10 00");
  testing::WriteText(dir.File("paper.bmp"), std::string(bmp.begin(), bmp.end()));
  // QueueFile supplies the answer that the next file dialog returns.
  prompts.QueueFile(dir.File("paper.bmp"));
  EXPECT_TRUE(app.ChooseTextureBitmap());
  EXPECT_EQ(app.options.textureFile, dir.File("paper.bmp"));
  EXPECT_EQ(app.backgroundTexture.Width(), 1);
  // The pages show it only while "Use texture" is on.
  EXPECT_EQ(app.PaperTexture(), nullptr);
  app.options.useTexture = 1;
  EXPECT_EQ(app.PaperTexture(), &app.backgroundTexture);
  // The file prompt is logged as the filter text followed by the backgrounds folder it opens in.
  EXPECT_EQ(prompts.filePrompts.back(), "Chose a texture|*.bmp||" + dir.path() + "/");
  // A nullopt answer is a cancelled dialog: ChooseTextureBitmap returns false and the earlier
  // texture file is kept.
  prompts.QueueFile(std::nullopt);
  EXPECT_FALSE(app.ChooseTextureBitmap());
  EXPECT_EQ(app.options.textureFile, dir.File("paper.bmp"));
}

TEST(MetronomePatch, TheChosenEntryPlus35IsKept) {
  ScriptedPrompts prompts;
  MemoryProfile profile;
  CVornelTabApp app(profile);
  int shownEntry = -1;
  // The chooser is given the entry to preselect and returns the picked entry, or nullopt.
  app.choosePercussionKey = [&](int entry) {
    shownEntry = entry;
    return std::optional<int>(0);
  };
  app.ChooseMetronomePatch();
  // With no MetronomePatch key stored, the preselected entry is 81 - 35, which is 46.
  EXPECT_EQ(shownEntry, 81 - 35);
  // The picked entry 0 plus 35 gives 35, kept both in metronomeKey and in the profile.
  EXPECT_EQ(app.metronomeKey, 35);
  EXPECT_EQ(profile.GetInt(kSessionProfile, "MetronomePatch", 0), 35);
}

}  // namespace
}  // namespace vornel
