#pragma once
// The walk of the flat tag list: builds the voices of a section's instrument definitions (one
// per part, made first) from the list's staves, notes, chords, bars, clefs, meters, ties,
// slurs and marks, and sets the section's key, time signature and tempo.
//
// Each "staff" collects its events in a working voice, which "endstaff" merges into the
// definition's gathered voice (first or second, as its stave says). Two modes run side by
// side: inside or outside a chord ("chord" ... "endchord"), inside or outside a grace group
// ("grace" ... its "endgroup", whose notes are dropped). Ties, slurs, marks and chord names
// wait for the next note that is made.
//
// A chord (or rest) lasts what its first note's value says, exactly: a length that one value
// of the model does not hold is written, when the chord is done, as several values that add
// up to it, the later ones holding the notes; a length that no values make takes the nearest,
// but for a rest, which first takes in the rests after it. Each kind of these is reported to
// the import's warnings once a staff, with its count (RhythmWarnings).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/musicxml/RhythmWarnings.h"
#include "import/musicxml/TiesAcrossVoices.h"
#include "import/musicxml/vornelelement.h"
#include "model/instrument/nTuning.h"
#include "model/voice/RhythmValues.h"
#include "model/voice/nChordArray.h"

namespace vornel {

class CInstrumentDlg;
class CMetaEvent;
class CSystemArray;
class nChord;
class nNotes;

class MusicXMLTagWalk {
 public:
  static constexpr size_t kSlurSlots = 8;

  explicit MusicXMLTagWalk(CSystemArray& section);
  ~MusicXMLTagWalk();
  MusicXMLTagWalk(const MusicXMLTagWalk&) = delete;
  MusicXMLTagWalk& operator=(const MusicXMLTagWalk&) = delete;

  // Walks the children of `list` (the flat list's "Score" element) in order.
  void Walk(const vornelelement& list);

 private:
  // Where a slur's placement puts it: given above or below, or left to the notes.
  enum class SlurSide { kAbove, kBelow, kNotGiven };
  struct SlurSlot {
    int startIndex = 0;
    int startInterval = 0;
    int endIndex = 0;
    int endInterval = 0;
    bool active = false;
    SlurSide side = SlurSide::kNotGiven;
    nNotes* startNote = nullptr;
    nNotes* endNote = nullptr;
  };

  // A note that names its string and fret: its pitch byte, string (from 1) and fret.
  struct FrettedNote {
    int pitch;
    int string;
    int fret;
  };
  static constexpr size_t kFrettedSample = 4096;
  // Collects, per part, the first fretted notes of the list, which tell how a part's tuning
  // numbers its lines.
  void GatherFrettedNotes(const std::vector<Svornelelement>& list);
  // How many of a part's fretted notes their course pitches (the first course's first, capo
  // included) sound on their frets.
  size_t NotesOnTheirFrets(int part, const std::vector<int>& coursePitches, int capo) const;
  // Adds to `courses` (open pitches, the first course's first) a course for each string past
  // them that the part's notes stand on; returns how many it added.
  size_t AddCoursesForStrings(int part, std::vector<int>& courses) const;
  // Each takes the element and returns how many of the elements after it it took as well.
  size_t Tuning(const std::vector<Svornelelement>& list, size_t at);
  void Staff(const vornelelement& e);
  void SelectDefinition(int part, int staffCount, int voiceIndex);
  void EndStaff();
  // Counts the columns of the long slurs' marks again in the staff's voice.
  void RecountLongSlurs(const nChordArray& voice);
  // Where each slur of a voice's notes begins and ends: the times of its chords (the voice
  // re-barred), its note's pitch and its word. Re-barring and merging cut chords apart; the
  // slurs are counted again over the chords that then stand between their ends.
  struct SlurReach {
    uint32_t start = 0;
    uint32_t end = 0;
    uint8_t pitch = 0;
    uint32_t word = 0;
  };
  static std::vector<SlurReach> SlurReaches(const nChordArray& voice);
  static void RecountSlurs(nChordArray& voice, const std::vector<SlurReach>& reaches);
  // Gives the measures before the staff's first time signature hidden time signatures of
  // their own lengths, where these change.
  void TimeUntimedMeasures();
  void Clef(const vornelelement& e);
  // A staff of the part that showed its voices again (a tablature under its notation, or a
  // notation over it): the definition draws them on a stave of that kind under its own.
  void ShownAgain(const vornelelement& e);
  // The clef change at the end of the working voice, made there (on its last bar line, or as a
  // special event) when it holds none.
  CMetaEvent& ChangeAtEnd();
  void Note(const vornelelement& e);
  void Fret(const vornelelement& e);
  // The course a note's string word (string x 256 + fret, see notevisitor) puts it on, in a part
  // the score tunes; a pitch its string and fret do not sound becomes the one they do, counted.
  // Nothing without a tuning or a string the tuning has.
  std::optional<int> WrittenCourse(nNotes& note, uint32_t stringWord) const;
  // The pitch byte the string and fret of a string word sound on the part's tuning; nothing
  // where the part has no tuning or the word no fret.
  std::optional<int> FrettedPitch(uint32_t stringWord) const;
  void SlurBegin(const vornelelement& e);
  void SlurEnd(const vornelelement& e);
  void FinishSlur(SlurSlot& slot);
  // Whether a slur between two notes goes above them: as its placement says, else above notes
  // that stand on or over the middle of the staff.
  bool SlurAbove(const SlurSlot& slot) const;
  // The legato mark of a slur longer than a slur word holds.
  std::unique_ptr<CMetaEvent> LongSlur(const SlurSlot& slot, bool above) const;
  void TieEnd();
  // A volta ending: an ending mark on the bar line that opens its measure (text "1.", value
  // the chords it reaches over to the bar line after them, cx 1 for an ending left open), made
  // when the ending closes; its reach is counted at the end of the walk (ReachEndings).
  void Volta(const vornelelement& e);
  void EndVolta();
  void ShareEndings();
  void ReachEndings();
  nChord* AppendBar(uint16_t status);
  // A closing repeat, with the passes its "times" writes (up to nChord::kMostRepeatPasses;
  // the warning counts one beyond them, and one that is no count, which plays twice).
  void RepeatEnd(const vornelelement& e);
  // The bar lines that opened the measure just read are left out of the numbering.
  void SkipNumber();
  void Transpose(const vornelelement& e);
  void Key(const vornelelement& e);
  // Gives `note` the spelling of the score's step (`writtenStep`, "c" to "b"), moved by the
  // part's transposition, where the key would spell it otherwise or the score alters it.
  void KeepWrittenSpelling(nNotes& note, const std::string& writtenStep, const CKey& key) const;
  void Meter(const vornelelement& e);
  void Tempo(const vornelelement& e);
  void FlipStem();
  CMetaEvent* AddPending(uint8_t kind, const std::string& text, int32_t cy = 0, uint32_t value = 0);
  // Whether a direction's tag was placed under the staff: a parameter "below" from `first` on
  // (after the text of words and dynamics).
  static bool Below(const vornelelement& e, size_t first = 1);
  void Dynamic(const vornelelement& e);
  // A mark over a span of chords (a hairpin, a pedal), open from its tag to its stop.
  struct OpenSpan {
    CMetaEvent* mark = nullptr;
    const nChord* chord = nullptr;  // the chord it went to, once one took it
  };
  void WedgeBegin(const vornelelement& e, bool crescendo);
  void Pedal(const vornelelement& e);
  // Ends an open mark: its span in chords reaches the chord after the last one made.
  void EndSpan(OpenSpan& span);
  // Appends an event to the current voice after finishing the chord before it.
  nChord* Append(std::unique_ptr<nChord> event);
  // Gives the last chord its values (see above).
  void FinishChord();
  // Adds `length` to the last chord when it is a rest that no values hold; false otherwise.
  bool JoinShortRest(TickLength length);
  // What a staff starts without: the chord, the last note, slurs, a waiting tie and marks. The
  // ties still open are kept for the next voice that goes into the same definition's voice.
  void ResetStaffState();

  CSystemArray& section_;
  nChordArray working_;                 // the events of the staff being read
  nChordArray* currentVoice_ = nullptr;  // the working voice once a staff started
  CInstrumentDlg* definition_ = nullptr;
  nChordArray* targetVoice_ = nullptr;  // the definition's voice that the staff goes into
  std::array<SlurSlot, kSlurSlots> slots_{};
  // A slur whose number a new slur took at the note where the new one starts: the end given
  // after that note is this one's.
  std::array<SlurSlot, kSlurSlots> endingSlots_{};
  // The legato marks of long slurs with the events they join: the staff's bar lines come in
  // between once it ends, and the marks' spans in columns are counted again then.
  struct LongSlurMark {
    const nChord* start;
    const nChord* end;
    CMetaEvent* mark;
  };
  std::vector<LongSlurMark> longSlurs_;
  int staffOffset_ = 0;
  int previousStaffIndex_ = 0;
  int previousPart_ = 0;
  int currentPart_ = 0;
  bool clefSeen_ = false;
  bool meterSeen_ = false;         // in this staff
  bool keySeen_ = false;           // in this staff: a later key is a change
  int keyInForce_ = 0;             // the staff's key in fifths, as the staff's changes left it
  bool sectionKeySet_ = false;     // the first key of the import sets the section's
  bool barOffsetSet_ = false;      // the first part's first measure numbered the section's bars
  bool sectionMeterSet_ = false;   // the first meter of the import sets the section's
  nChord* chord_ = nullptr;
  // The chord whose values wait until it is done, and its length.
  nChord* unfinished_ = nullptr;
  TickLength unfinishedLength_;
  int joinedRests_ = 1;  // the rests of the source the unfinished rest stands for
  // How far the values written so far run past the score's time (before it where negative):
  // a note that no value holds takes the nearest, and the chords after it give the time back.
  TickLength ahead_;
  int measure_ = 1;  // of the staff, counted by its bar lines, for the warnings
  // The values written otherwise than the score, told once for each kind when the staff ends.
  RhythmWarnings rhythmWarnings_;
  nNotes* lastNote_ = nullptr;
  bool inChord_ = false;
  bool grace_ = false;
  bool tiePending_ = false;
  bool slurPending_ = false;
  size_t pendingSlot_ = 0;
  std::vector<std::unique_ptr<CMetaEvent>> pendingMarks_;
  OpenSpan wedge_;
  OpenSpan pedal_;
  int32_t lastLevel_ = 100;  // the expression of the staff's last dynamic
  // The ties that wait for their end (TiesAcrossVoices.h): their pitches; while the staff that
  // opened them is read, their notes and chords (null after); once it is read, where their notes
  // end in the definition's voice.
  struct OpenTie {
    int pitch = 0;
    const nNotes* note = nullptr;
    const nChord* chord = nullptr;
    std::optional<uint64_t> end;
    const nChordArray* voice = nullptr;  // the definition's voice it was merged into
  };
  std::vector<OpenTie> openTies_;
  // Tie ends that found no tie: the notes of the staff being read, and the ends in the
  // definition's voices of the staves read before, which wait for a later staff's tie.
  std::vector<const nNotes*> unclaimedTieEnds_;
  std::vector<TieEndInVoice> waitingTieEnds_;
  // At a staff's end, `voice` being the staff's voice re-barred: the open ties of the staff
  // learn where they end, those that reach a waiting tie end are taken off with it and
  // returned (to be held once the staff is merged), and the staff's own unclaimed ends wait.
  std::vector<TieEndInVoice> SettleStaffTies(const nChordArray& voice);
  // When the definition is done: an end still waiting takes the open tie of its pitch that
  // ends last before it in its voice (a tie over a gap), and the open and waiting ties go.
  void JoinGappedTies();
  std::string pendingChordName_;
  nChord* voltaBar_ = nullptr;  // the bar line of the ending being read
  size_t voltaStart_ = 0;        // its place in the working voice
  std::string voltaText_;
  bool voltaOpen_ = false;
  struct PendingEnding {
    CMetaEvent* mark;
    uint64_t ticks;  // the ending's length
  };
  std::vector<PendingEnding> staffEndings_;                       // of the staff being read
  std::vector<std::pair<nChordArray*, PendingEnding>> endings_;  // in the definitions' voices
  // The transposition in force in the staff: sounding less written pitch, in semitones and in
  // diatonic steps; and the parts whose definitions took theirs (the first each part gives).
  int transposeSemitones_ = 0;
  int transposeSteps_ = 0;
  std::vector<bool> transposedParts_;
  // The parts the score tunes, with their capos.
  struct TunedPart {
    bool tuned = false;
    int capo = 0;
  };
  std::vector<TunedPart> tunedParts_;
  std::vector<std::vector<FrettedNote>> frettedNotes_;  // by part
  // By part, the open pitch of each string (from 1) that a note of the part stands on: the
  // first such note's pitch less its fret; 0 where none stands. Strings past the staff's tuned
  // lines (a lute's bass courses) become courses tuned so.
  std::vector<std::array<int, nTuning::kMaxCourses + 1>> stringOpenings_;
};

// The name of a flat-list element with its leading and trailing "\" taken off.
std::string_view TagName(std::string_view name);
std::string_view TagName(const vornelelement& element);

}  // namespace vornel
