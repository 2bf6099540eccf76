/*
 * Connects a document's MIDI commands to the application's settings. DocumentPlayback is the
 * context those commands ask for the document, the output stream, the metronome and the default
 * instrument. One context is made per table and shared by every command AddMidiCommands adds.
 * Output settings take the preferences' port index and sound font, and SharedEchoOutput keeps a
 * single echo output alive for as long as any caller holds it.
 */
#include "shell/commands/PlaybackCommands.h"

#include <algorithm>
#include <memory>

#include "document/CVornelTabDoc.h"
#include "midi/MidiDialogs.h"
#include "midi/play/EchoOutput.h"
#include "midi/play/MidiOutStream.h"
#include "midi/play/MidiOutputs.h"
#include "shell/app/CVornelTabApp.h"
#include "shell/commands/ProgramCommands.h"
#include "view/FramePanes.h"
#include "view/commands/MidiCommands.h"

namespace vornel {

namespace {

class DocumentPlayback : public view::MidiCommandContext {
 public:
  DocumentPlayback(CVornelTabApp& app, CVornelTabDoc& doc, MidiOutStream* viewPlayer) : app_(app), doc_(doc) {
    // Without a view's player, the context owns a stream whose output is made from the
    // application's current settings. That lambda holds the application by reference, so the
    // application must outlive this context.
    if (viewPlayer == nullptr) {
      own_ = std::make_unique<MidiOutStream>(nullptr, [&app] { return CreateMidiOut(MidiOutputSettingsOf(app)); });
    }
    player_ = viewPlayer != nullptr ? viewPlayer : own_.get();
  }

  CBriotabDoc* ActiveDocument() override { return &doc_; }
  MidiOutStream* Player() override { return player_; }
  MidiTrackChooser& TrackChooser() override { return chooser_; }
  const CInstrumentDlg& DefaultInstrument() override {
    if (app_.options.defaultInstrument != nullptr) return *app_.options.defaultInstrument;
    // With no default instrument in the options, a member fallback with its stave ensured is
    // returned. The reference stays valid as long as the context does.
    fallback_.EnsureStave();
    return fallback_;
  }
  bool MetronomeOn() override { return app_.metronomeOn; }
  // Clamped to MIDI's channel range 0-15 and key range 0-127: a channel of 20 gives 15, and -1
  // gives 0.
  uint8_t MetronomeChannel() override { return static_cast<uint8_t>(std::clamp(app_.percussionChannel, 0, 15)); }
  uint8_t MetronomeKey() override { return static_cast<uint8_t>(std::clamp(app_.metronomeKey, 0, 127)); }
  std::string MidiToWaveCommandLine() override { return GetMidiToWavProgramPath(app_); }
  void AddToPlayList(const std::string& path) override { view::Panes().AddToMidiPlaylist(path); }

 private:
  CVornelTabApp& app_;
  CVornelTabDoc& doc_;
  std::unique_ptr<MidiOutStream> own_;
  MidiOutStream* player_ = nullptr;
  DialogTrackChooser chooser_;
  CInstrumentDlg fallback_;
};

}  // namespace

MidiOutputSettings MidiOutputSettingsOf(const CVornelTabApp& app) {
  MidiOutputSettings settings = CurrentMidiOutputSettings();
  const std::vector<std::string> ports = MidiOutputPortNames();
  // The stored port is an index into the current port list. With ports A and B, index 1 gives B
  // and index 5 gives an empty port.
  settings.port = app.options.midiPort < ports.size() ? ports[app.options.midiPort] : std::string();
  settings.soundFont = app.options.soundFont;
  return settings;
}

std::shared_ptr<EchoOutput> SharedEchoOutput(const CVornelTabApp& app) {
  // Only a weak reference is kept. While any caller holds the output, later calls get that same
  // one; once all let go, the next call builds a new one. The output captures the first caller's
  // application by reference.
  static std::weak_ptr<EchoOutput> shared;
  std::shared_ptr<EchoOutput> echo = shared.lock();
  if (echo != nullptr) return echo;
  // The settings as the preferences hold them: reading them costs nothing, unlike the port
  // list the output's own settings come from.
  auto settings = [&app] {
    // The key has one line each for the port index, the sound font and every audio driver. Port 2,
    // font f.sf2 and one driver d give "2\nf.sf2\nd".
    std::string text = std::to_string(app.options.midiPort) + '\n' + app.options.soundFont;
    for (const std::string& driver : CurrentMidiOutputSettings().audioDrivers) text += '\n' + driver;
    return text;
  };
  echo = std::make_shared<EchoOutput>([&app] { return CreateMidiOut(MidiOutputSettingsOf(app)); }, std::move(settings));
  shared = echo;
  return echo;
}

void AddPlaybackCommands(view::CommandTable& table, CVornelTabApp& app, CVornelTabDoc& doc,
                         MidiOutStream* viewPlayer) {
  view::AddMidiCommands(table, std::make_shared<DocumentPlayback>(app, doc, viewPlayer));
}

}  // namespace vornel
