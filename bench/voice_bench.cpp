// Bar cutting, numbering, alignment and the stored forms of long voices.

#include <benchmark/benchmark.h>

#include "model/score/CVoicesArray.h"
#include "model/voice/nChordArray.h"
#include "platform/archive/ArchiveReader.h"
#include "platform/archive/ArchiveWriter.h"

namespace {

using namespace vornel;

// Number of chords in each benchmark voice; every benchmark reports its items per chord.
constexpr int kChords = 10000;

// Quarters, eighths and triplets with a few meta-events and notes, like a lute part.
nChordArray Voice(int chords, uint16_t firstRhythm) {
  nChordArray voice;
  // Eight rhythm codes repeat by index (i % 8), but chord 0 takes firstRhythm instead, so two
  // voices can start differently.
  static constexpr uint16_t kRhythms[] = {3, 4, 4, 0x14, 0x14, 0x14, 3, 2};
  for (int i = 0; i < chords; ++i) {
    auto chord = std::make_unique<nChord>(0, i == 0 ? firstRhythm : kRhythms[i % std::size(kRhythms)]);
    for (uint8_t n = 0; n < 3; ++n) {
      auto note = std::make_unique<nNotes>();
      // Three notes per chord on strings 0 to 2; for example chord 7, note 2 gets 48 + 14 + 2 =
      // 64.
      note->pitch = static_cast<uint8_t>(48 + 7 * n + i % 5);
      note->string = n;
      chord->AddNote(std::move(note));
    }
    // Chords 0, 16, 32 and so on carry a lyric, which is 625 of the 10000 chords.
    if (i % 16 == 0) chord->metaEvents.SetMetaEvent(CMetaEvent::kLyrics, "la", 0, 0, 0);
    voice.push_back(std::move(chord));
  }
  return voice;
}

void RebarVoice(benchmark::State& state) {
  nChordArray voice = Voice(kChords, 3);
  // The voice is built once and never reset, so every iteration after the first rebars what the
  // previous one left.
  for (auto _ : state) benchmark::DoNotOptimize(voice.RebarVoice(3, 4, nChordArray::kFromBarStart));
  state.SetItemsProcessed(state.iterations() * kChords);
}
BENCHMARK(RebarVoice);

void NumberBars(benchmark::State& state) {
  nChordArray voice = Voice(kChords, 3);
  // Rebarred once outside the loop, so NumberBars always runs on a barred voice.
  voice.RebarVoice(3, 4, nChordArray::kFromBarStart);
  for (auto _ : state) {
    // A fresh bar list each iteration, so bars do not pile up across iterations.
    CBarArray bars;
    benchmark::DoNotOptimize(voice.NumberBars(1, bars));
  }
  state.SetItemsProcessed(state.iterations() * kChords);
}
BENCHMARK(NumberBars);

void AlignTwoVoices(benchmark::State& state) {
  const nChordArray first = Voice(kChords, 3);
  // Half as long and with a different first rhythm, so the two voices differ.
  const nChordArray second = Voice(kChords / 2, 2);
  for (auto _ : state) {
    // The copies and the rebar are untimed; only AlignVoices is measured.
    state.PauseTiming();
    nChordArray a(first);
    nChordArray b(second);
    CVoicesArray voices;
    // The list holds a and b by address, and they are declared before it, so they outlive it.
    voices.push_back(&a);
    voices.push_back(&b);
    voices.SetTimeSignatureAndRebar(nullptr, 4, 4);
    state.ResumeTiming();
    voices.AlignVoices(voices.barLength);
  }
  // Both voices' chords count: 15000 per iteration.
  state.SetItemsProcessed(state.iterations() * (kChords + kChords / 2));
}
BENCHMARK(AlignTwoVoices);

void VoiceRecordRoundTrip(benchmark::State& state) {
  const nChordArray voice = Voice(kChords, 3);
  for (auto _ : state) {
    ArchiveWriter writer;
    // Writer construction, storing and reading back are all timed together.
    voice.Store(writer);
    ArchiveReader reader(writer.Bytes());
    nChordArray read;
    read.Load(reader);
    benchmark::DoNotOptimize(read.size());
  }
  state.SetItemsProcessed(state.iterations() * kChords);
}
BENCHMARK(VoiceRecordRoundTrip);

void VoiceXmlRoundTrip(benchmark::State& state) {
  const nChordArray voice = Voice(kChords, 3);
  for (auto _ : state) {
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* staff = voice.WriteXml(doc);
    // The staff element is linked into the document tree before it is read back.
    doc.InsertEndChild(staff);
    nChordArray read;
    read.ReadXml(staff);
    benchmark::DoNotOptimize(read.size());
  }
  state.SetItemsProcessed(state.iterations() * kChords);
}
BENCHMARK(VoiceXmlRoundTrip);

}  // namespace
