#pragma once
// A Guitar Pro file turned into one new section of an open document: one instrument line
// for every track, rests only or not, with the track's name, tuning and program (a drum track
// plays its keys on the percussion channel), its beats as chords with their rhythms, tuplets,
// ties, effects, fingerings, dynamics, chord names and lyrics, the bars' signatures, repeats,
// alternative endings, markers and keys, and the tempo changes of the mix tables; a bar a
// track's beats leave short ends in rests, and what a track writes past the end of its bar
// goes on into bars of its signature added after it, where the other tracks rest. The section is built
// completely before it joins the document; what the reader could not read gives the
// system's message and changes nothing.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "import/guitarpro/gp_import.h"
#include "model/voice/RhythmValues.h"

namespace vornel {

class CBriotabDoc;
class CInstrumentDlg;
class CKey;
class CMetaEvent;
class CSystemArray;
class nChord;
class nChordArray;
class nNotes;

class GuitarProDoc {
 public:
  static constexpr std::string_view kPromptTitle = "Open a GuitarPro file...";
  static constexpr std::string_view kFilePattern = "*.gp4;*.gp3;*.gp5";
  // The refusal of a file that is not of a version the reader takes; a file of such a version
  // that the reader cannot read to its end is refused with the first line alone and the fault.
  static constexpr std::string_view kCannotImport =
      "Unable to import this GuitarPro file...\nOnly GP3, GP4, GP5 formats are supported";
  static constexpr std::string_view kUnableToImport = "Unable to import this GuitarPro file...";

  CBriotabDoc* target = nullptr;  // the document that receives the section
  std::string path;
  int32_t trackCount = 0;
  int32_t barCount = 0;

  GuitarProDoc() = default;
  GuitarProDoc(const GuitarProDoc&) = delete;
  GuitarProDoc& operator=(const GuitarProDoc&) = delete;

  // Asks for a file and imports it into the target: true when a section was added; false
  // when the prompt was cancelled or the file could not be read (the message has been shown).
  bool OnNewDocument();
  // Imports the file at `filePath` into the target: its finished section is appended and made
  // active. False, after the system's message and with the document as it was, when the
  // reader refused the file.
  bool ImportInto(const std::string& filePath);
  // Reads the file at `filePath` and builds its section (not yet finished); null, after the
  // system's message, when the reader refused the file.
  std::unique_ptr<CSystemArray> ImportFile(const std::string& filePath);
  // The section of what the reader read: its texts, tempo, signature and key, and one
  // definition with its gathered voices per track that has notes. No systems yet.
  std::unique_ptr<CSystemArray> BuildSection();
  // Lays the definitions' voices out over systems: a system with a line per definition, the
  // voices handed to it, the active line re-barred, the first system's staves everywhere, the
  // notation respelled and the music reflowed into systems.
  static void FinishSection(CSystemArray& section);

  // The message of a file the reader refused: the system's text, then the file, the step and
  // the offset where reading stopped, and why ("song.gp5: readTrackDefaults at offset 381: end
  // of file").
  std::string RefusalMessage() const;

  const gp_import& reader() const { return reader_; }
  gp_import& reader() { return reader_; }

 private:
  // --- conversion steps, while BuildSection runs
  // The track's notes into the definition's gathered voices, bar by bar, each bar its beats
  // leave short ended in rests; returns the notes met.
  size_t ConvertTrack(const TabTrack& track, CInstrumentDlg& definition);
  // The level a struck chord of a voice plays at, kept until the voice is whole.
  struct BeatLevel {
    nChord* chord;
    int level;
  };
  // One beat as a chord at the end of the voice, its level noted in `levels`; returns the
  // notes met.
  size_t AppendBeat(const TabTrack& track, const TabColumn& column, const CKey& key, nChordArray& voice,
                    std::vector<BeatLevel>& levels);
  // How long each bar of the song lasts: its signature's length, so that every track's bar N
  // starts at the same time.
  std::vector<TickLength> BarLengths() const;
  // How many bars of its signature each bar of the song takes: one, or as many as the track
  // and voice that writes most in it needs, so that no beat is lost and every track keeps step.
  std::vector<size_t> BarSpans() const;
  // The beats of voice `v` of a bar over `bars` bars of `barLength`: a bar line where each
  // ends, a beat that crosses one held on over it, the rest of the last in rests; returns the
  // notes met.
  size_t AppendBarBeats(const TabTrack& track, std::span<const TabColumn> beats, TickLength barLength, size_t bars,
                        CInstrumentDlg& definition, size_t v, std::vector<BeatLevel>& levels);
  // The bar line opening bar `b` of a track: repeats (the one closing the bar before, the one
  // opening this bar), an alternative ending, a marker, a double bar, a signature and a key.
  void AppendBarEvents(const TabTrack& track, size_t b, size_t v, nChordArray& voice);
  // The passes of a repeat closed at the end of bar `closing` (nChord::RepeatPasses: 0 for
  // twice), up to the most a repeat plays; with `counted` a repeat of more is counted in the
  // warning.
  uint16_t RepeatPassesOf(const TabTrack& track, size_t closing, bool counted = true) const;
  // Gives each alternative ending of the voice the chords of its bars to stand over.
  void ReachEndings(nChordArray& voice) const;
  // The tempo changes of the mix tables that change the song's tempo, each kept once (the
  // first track's where several tracks set it together); what the score cannot hold is named.
  void FindTempoChanges();
  // A kept tempo change of the column as a tempo meta-event of the chord.
  void AddTempoChange(const TabColumn& column, nChord& chord) const;
  // One warning line naming what the score could not hold as the file has it.
  void WarnOfUnheld() const;
  // A key of bar `b`: the section's at the song's first key, a key change after it.
  void AddKeyChange(size_t b, int key, nChordArray& voice);
  void SetSongInfo();
  // Gives a tied note the pitch of the note on its string in the chord before it; false when
  // there is none.
  bool TieToPrevious(const nChordArray& voice, nNotes& note) const;
  void ApplyNoteAttributes(nChord& chord, nNotes& note, const std::map<int, int>& attributes) const;
  // A new definition set up for a track: one tablature stave, the name, program, tuning and
  // the tablature defaults of an import.
  std::unique_ptr<CInstrumentDlg> MakeDefinition(const TabTrack& track) const;

  gp_import reader_;
  CSystemArray* section_ = nullptr;  // the section being built
  std::vector<TickLength> barLengths_;  // while BuildSection runs
  std::vector<size_t> barSpans_;        // the same
  std::map<const TabColumn*, int32_t> tempoChanges_;  // the columns whose tempo change is kept
  // Bars a track overfills, named for the warning; tempo changes the score cannot hold as the
  // file has them.
  std::vector<std::string> overfullBars_;
  std::vector<std::string> unheldTempi_;
  std::map<const CMetaEvent*, size_t> endingBars_;  // how many bars each ending stands over
  bool timeSignatureSeen_ = false;
  bool keySeen_ = false;
  size_t firstKeyBar_ = 0;  // the bar of the song's first key, once seen
};

}  // namespace vornel
