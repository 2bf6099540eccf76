#pragma once
// Writes the "part" of one staff of one instrument: its measures, the attributes of the
// first one, notes and rests with their lyrics, and bar lines. It is given the voice of the
// instrument in each system in turn (chords, bar lines and special events), read as the
// document's XML holds them.
//
// A measure is opened only when something goes into it, so a system that ends with a bar
// line adds no empty measure, and one that ends before its last bar line leaves the measure
// open for the bar line (or the music) the next system starts with; the "print" that starts a
// new system stands at the head of the next measure. A bar line's style and backward repeat end the measure it closes; a forward
// repeat is a left bar line at the head of the next. A measure without a bar number of its
// own takes the last number with "X" and a count, and is marked implicit. A change of time
// signature stands in the attributes of the measure it starts.
//
// Measures are numbered from the section's first bar number on, as the bar lines number
// them; the first measure's time signature is the one the part's music opens with (a hidden
// one, where the score gave none, written without print), else the section's. A bar line with
// a volta ending starts the ending in the measure it opens; the ending stops at the bar line
// its reach ends on, at a backward repeat or before the next ending.
//
// A note's pitch is its step and octave from its spelled name and the alteration that makes
// its pitch; a transposing instrument (its key's transposition) is written at written pitch
// with its "transpose". Each note and rest carries its value ("type", "dot", and
// "time-modification" in a tuplet, whose groups are marked by "tuplet" start and stop), and a
// note held from the chord before it ends a tie that the held note starts (of a unison, the
// note of the held note's voice). Durations are the values' exact lengths counted from the
// start of the part, so that the rounding of tuplets never adds up within a measure.
//
// A group of a tuplet is a run of chords of that tuplet within a measure, cut where the values
// fill the time of the tuplet's normal notes of the shortest type written in it (three
// triplet eighths, or a triplet quarter and a triplet eighth).

#include <tinyxml2.h>

#include <cstdint>
#include <optional>
#include <string>
#include <set>
#include <utility>
#include <vector>

#include "layout/export/MusicXmlPrinterBase.h"
#include "model/events/MeterSigns.h"
#include "model/voice/RhythmValues.h"
#include "model/voice/nChordArray.h"

namespace vornel {
class CTabInstrument;
}

namespace vornel::musicxml_export {

class CMusicXMLChordPrinter : public MusicXmlPrinterBase {
 public:
  // Durations are written in 96 divisions to the quarter note, times the factor a part's
  // tuplets need to last their exact share (5 for quintuplets, 7 for septuplets ...), at most
  // kMostDivisionsFactor.
  static constexpr int kDivisions = 96;
  static constexpr int64_t kMostDivisionsFactor = 3 * 5 * 7 * 9 * 11 * 13;
  // The factor of the divisions that writes every value of `rhythms` exactly, as far as
  // kMostDivisionsFactor allows.
  static int64_t DivisionsFactor(const std::vector<uint16_t>& rhythms);

  explicit CMusicXMLChordPrinter(std::string& out);

  // A time signature: beats, beat type, whether it shows, and how (figures, the common or cut
  // sign, a lone figure).
  struct Time {
    int beats = 0;
    int beatType = 0;
    bool shown = true;
    MeterLook look = MeterLook::kFigures;
    bool operator==(const Time&) const = default;
  };
  // The time written for a time signature with the given fields, over bars held by `held` (the
  // hidden signature after it, when there is one).
  static Time TimeOf(int32_t cx, int32_t cy, uint32_t value, const Time* held = nullptr);
  // How a part opens: the number of its first measure and the time signature its music starts
  // with, when it starts with one.
  struct Opening {
    int32_t firstNumber = 1;
    std::optional<Time> time;
    int64_t divisionsFactor = 1;  // see DivisionsFactor
    // The instrument's courses, for a staff of tablature: its staff details give their
    // tuning, and each note the course and fret it stands on.
    const CTabInstrument* tablature = nullptr;
  };
  // Whether staff `staff` of an instrument definition element is written as a tablature
  // ("TAB" its clef's sign).
  static bool WritesTablature(const tinyxml2::XMLElement* definition, int staff);

  // Opens the part of staff `staff` of instrument `instrument` and its first measure with the
  // section's key, tempo, the opening's time (else the section's) and the staff's clef.
  void BeginStaff(const tinyxml2::XMLElement* sectionSettings, const tinyxml2::XMLElement* definition,
                  int instrument, int staff, const Opening& opening);
  // A note held from the chord before it: slur type 8 in bits 8-11 of its slur word.
  static bool IsHeldSlur(uint32_t slur) { return ((slur >> 8) & 0x0F) == 8; }

  // A note of a chord by its pitch, the voice a merge brought it from (0 for the voice's own
  // notes) and its course: unisons of merged voices are told apart by the last two.
  struct NoteKey {
    int pitch = 0;
    int voice = 0;
    int course = 0;
    auto operator<=>(const NoteKey&) const = default;
  };
  static NoteKey KeyOf(int pitch, uint32_t flags, int course);
  // The note `note` of the chord `chord` of the voice written next starts a tie: a later
  // chord holds it on.
  void StartTie(const nChord& chord, const NoteKey& note) { tieStarts_.insert({&chord, note}); }
  // Writes the voice of system `system` (from 1), then forgets the ties started in it.
  void WriteVoice(const nChordArray& voice, int system);
  // Closes the open measure and the part.
  void EndStaff();

 private:
  void WriteMeasureStart();
  void WriteClef(const tinyxml2::XMLElement* definition, int staff);
  // The event at `index` of `voice`: a chord, a bar line, a special event, or none.
  void WriteEvent(const nChordArray& voice, size_t index);
  void WriteChord(const nChordArray& voice, size_t index);
  void WriteNote(const nNotes& note);
  // "type", "dot" and "time-modification" of the chord's value.
  void WriteValue();
  // Whether the chord at `index` of `voice`, of value `rhythm_`, starts or ends a group of
  // its tuplet.
  void TakeTuplet(const nChordArray& voice, size_t index);
  // The "notations" of a note or rest: its ties, the tuplet group it starts or ends (on the
  // first note of a chord only), and on a tablature the course and fret of `note`.
  void WriteNotations(bool held, bool holds, bool first, const nNotes* note = nullptr);
  // The "staff-details" of a tablature: its lines, one for each course, and their tuning.
  void WriteStaffDetails();
  // The course (from 0, the first) and fret of a note on the tablature, where one holds it.
  std::optional<std::pair<int, int>> CourseAndFret(const nNotes& note) const;
  // A time signature among the event's meta-events becomes the next measure's when it
  // differs from the one in force.
  void TakeTimeSignature(const nChordArray& voice, size_t index);
  void WriteTime();
  // Closes the open ending in the measure that ends here, in a bar line of `style` with
  // `repeat`; true when there was one.
  bool StopEnding(const char* style, const char* repeat);
  const CMetaEvent* FindLyric() const;
  void WriteBar(const nChord& event);
  // The pitch, step and octave written for a note of `pitch` spelled by `name`.
  void WritePitch(int pitch, uint16_t name);
  // The first meta-event of `kind` of the current event, or null.
  const CMetaEvent* FindMark(int kind) const;
  // A volta ending on the current bar line, started in the measure it opens.
  void TakeEnding();
  // The left bar line of the measure opened: a forward repeat, an ending's start.
  void WriteLeftBarline();
  // Opens the measure that waits for content, with the system break and left bar line
  // that wait for it.
  void EnsureMeasureOpen();
  void CloseMeasure();
  // A bar line; an ending in it goes before the repeat, as MusicXML orders them.
  struct Ending {
    std::string number;  // "1", "1, 2"
    std::string text;    // what it shows, "1."
    const char* type;    // "start", "stop" or "discontinue"
  };
  // A bar line; its style is left out where `style` is null.
  void WriteBarline(const char* location, const char* style, const char* repeat, const Ending* ending = nullptr);

  const tinyxml2::XMLElement* sectionSettings_ = nullptr;
  const tinyxml2::XMLElement* definition_ = nullptr;
  const CTabInstrument* tablature_ = nullptr;
  int instrument_ = 0;
  int staff_ = 0;
  bool firstStaff_ = false;
  int system_ = 1;
  // The event being written, and the chord whose notes are.
  const nChord* event_ = nullptr;
  std::set<std::pair<const nChord*, NoteKey>> tieStarts_;
  const nChord* chord_ = nullptr;
  uint16_t rhythm_ = 0;
  int duration_ = 0;
  int notesWritten_ = 0;
  TickLength ticks_;  // where the next chord starts, from the start of the part
  // The group of tuplet values the chords are in: their tuplet number, their length so far and
  // the plain length of the shortest type written in it (in ticks).
  struct TupletGroup {
    uint32_t number = 0;
    TickLength length;
    int64_t unit = 0;
  };
  std::optional<TupletGroup> tuplet_;
  bool tupletStarts_ = false;  // the current chord starts a group, ends it
  bool tupletStops_ = false;
  int64_t divisionsFactor_ = 1;
  // The time signature written last, and one waiting for the next measure.
  Time time_;
  std::optional<Time> pendingTime_;
  // Written less sounding pitch of the instrument, and the diatonic steps of that interval.
  int transpose_ = 0;
  int transposeSteps_ = 0;
  // The ending waiting for its measure, and the one open with the chords left to its end.
  std::optional<Ending> pendingEnding_;
  std::optional<Ending> openEnding_;
  int endingChordsLeft_ = 0;
  bool endingOpenEnd_ = false;  // it stops without a hook ("discontinue")

  bool measureOpen_ = false;
  bool measureEmpty_ = true;  // nothing written in the open measure after its attributes
  // A system ended in the open measure: the bar line the next system starts with closes it.
  bool systemEnded_ = false;
  // The bar number of the measure to open next; none for a measure the bars do not number.
  std::optional<int32_t> nextNumber_;
  int32_t lastNumber_ = 0;
  int implicitCount_ = 0;
  bool newSystemPending_ = false;
  bool forwardRepeatPending_ = false;
};

}  // namespace vornel::musicxml_export
