// play DOC [--section N] [--mode 1|2|3] [--from TICK] [--metronome] [--wav OUT.wav | --log OUT.log | --port NAME]:
// plays a section of a document as the editor's play commands do: live through the built-in
// synthesizer or an ALSA port, into a WAVE file rendered offline (no sound card needed), or
// into the log of the recording output.
// ports: the MIDI outputs there are.

#include <charconv>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "DocumentCommand.h"
#include "ToolCommand.h"
#include "midi/MidiSection.h"
#include "midi/play/MidiOutStream.h"
#include "midi/play/MidiOutputs.h"
#include "midi/play/OfflineRender.h"
#include "midi/play/RecordingMidiOut.h"
#include "platform/io/FileIO.h"

namespace vornel::tool {

namespace {

// Accepts only text that is wholly a base-ten integer inside [minimum, maximum]: "12x", "", "+5",
// an overflowing number or a value out of range all give nullopt, which every caller turns into
// the usage.
std::optional<long> Number(const std::string& text, long minimum, long maximum) {
  long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < minimum || value > maximum) return std::nullopt;
  return value;
}

int Play(const CommandArguments& args) {
  std::optional<long> sectionNumber;
  MidiPlayOptions options;
  std::string document;
  std::string wav;
  std::string log;
  std::optional<std::string> port;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option that needs a value but comes last has none, so it falls through to the later
    // branches; "play a.vtd --wav" ends in the usage because "--wav" starts with "--".
    const bool hasValue = i + 1 < args.size();
    if (a == "--section" && hasValue) {
      // Section numbers start at 1 and are capped at 1 << 20, that is 1048576.
      sectionNumber = Number(args[++i], 1, 1 << 20);
      if (!sectionNumber) return PrintUsage("play");
    } else if (a == "--mode" && hasValue) {
      const auto mode = Number(args[++i], 1, 3);
      if (!mode) return PrintUsage("play");
      options.mode = static_cast<int>(*mode);
    } else if (a == "--from" && hasValue) {
      // The cap fits well inside uint32_t, so the cast below keeps the value.
      const auto tick = Number(args[++i], 0, 0x0FFFFFFF);
      if (!tick) return PrintUsage("play");
      options.startTick = static_cast<uint32_t>(*tick);
    } else if (a == "--metronome") {
      options.metronome = true;
    } else if (a == "--wav" && hasValue) {
      wav = args[++i];
    } else if (a == "--log" && hasValue) {
      log = args[++i];
    } else if (a == "--port" && hasValue) {
      port = args[++i];
    } else if (document.empty() && !a.starts_with("--")) {
      document = a;
    } else {
      return PrintUsage("play");
    }
  }
  // The three flags add as 0 or 1 each, so giving both --wav and --log sums to 2 and prints the
  // usage; giving none of them plays live.
  if (document.empty() || (!wav.empty() + !log.empty() + port.has_value()) > 1) return PrintUsage("play");

  PrintedPrompts prompts;
  ScopedPrompts scoped(prompts);
  const std::unique_ptr<CVornelTabDoc> doc = OpenDocument(document);
  // A null section, including when the document could not be opened, ends the command with 1.
  CSystemArray* section = ChooseSection(doc.get(), sectionNumber, document);
  if (section == nullptr) return 1;
  if (section->systems.empty()) {
    std::fprintf(stderr, "%s: the section has no systems, so it has nothing to play\n", document.c_str());
    return 1;
  }
  const MidiPlayTiming timing = PlayTiming(*section);
  const MidiPlayProgram program = BuildPlayProgram(*section, options);
  if (program.stream.empty()) {
    std::fprintf(stderr, "%s: the section has nothing to play\n", document.c_str());
    return 1;
  }

  if (!wav.empty()) {
    WaveRenderOptions render;
    render.timing = timing;
    render.settings = CurrentMidiOutputSettings();
    return RenderProgramToWave(program, wav, render) ? 0 : 1;
  }
  if (!log.empty()) {
    // The recording is constructed with a count taken from the program: 120 setup entries and a
    // stream of 1200 give 120 + 1200 / 12 + 64 = 284.
    MidiRecording recording(program.setup.size() + program.stream.size() / 12 + 64);
    ManualPlayerClock clock;
    // The output made by this factory records into the same recording and reads the same manual
    // clock that RunManualPlay then advances, so the log needs no real time or device.
    MidiOutStream player(nullptr, [&] { return std::make_unique<RecordingMidiOut>(recording, clock); }, &clock);
    // Tempo and time division must be set before PlayProgram, since the program starts from them.
    player.tempo = timing.tempo;
    player.timeDivision = timing.timeDivision;
    if (!player.PlayProgram(program)) return 1;
    RunManualPlay(player, clock);
    std::string error;
    if (!WriteFileAtomically(log, recording.Log(player.StartTime()), &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  MidiOutputSettings settings = CurrentMidiOutputSettings();
  if (port) settings.port = *port;
  MidiOutStream player(nullptr, [&] { return CreateMidiOut(settings); });
  player.tempo = timing.tempo;
  player.timeDivision = timing.timeDivision;
  if (!player.PlayProgram(program)) return 1;
  while (player.IsPlaying()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  player.DrainReports([](uint32_t) {});  // shows a failure of the output during the play
  // Any message shown to the prompts during the play or by the drain turns the exit code into 1.
  return prompts.shown == 0 ? 0 : 1;
}

int Ports(const CommandArguments& args) {
  // Takes no arguments; each output name is printed on its own line.
  if (!args.empty()) return PrintUsage("ports");
  for (const std::string& name : ListMidiOutputs()) std::printf("%s\n", name.c_str());
  return 0;
}

const ToolCommand playRegistration(
    "play", "play DOC [--section N] [--mode 1|2|3] [--from TICK] [--metronome] [--wav OUT.wav | --log OUT.log | --port NAME]",
    "play a section live, into a WAVE file or into a log of MIDI messages", Play);
const ToolCommand portsRegistration("ports", "ports", "list the MIDI outputs", Ports);

}  // namespace

}  // namespace vornel::tool
