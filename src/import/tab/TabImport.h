#pragma once
// The reader of TAB text files, the line format of the DOS lute-tablature typesetter (the
// form the TAB export writes): one line per chord, bar line or directive. A file may hold
// several pieces: each in an HTML "<pre>" block after an "e" line, or each under its heading
// ("{Title / Source}") in a collection; every piece after the first goes into a section that
// the add-section wizard adds, named by its heading.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/SectionWizard.h"
#include "import/ImportWarnings.h"
#include "import/text/CAbcImport.h"
#include "import/text/TextImportSupport.h"
#include "model/voice/TabTextForm.h"

namespace vornel {

class CSystemArray;
class LineReader;
class nChord;
class nNotes;

class TabImport : public CAbcImport {
 public:
  static constexpr std::string_view kOpenFailedMessage = "Unable to open tab file: ";
  static constexpr std::string_view kProcessingFailedMessage = "Error encountered while processing file";
  static constexpr std::string_view kPromptTitle = "Select a Z.U. tab format file";
  static constexpr std::string_view kFilePattern = "*.tab";
  // A line is read whole, however long, up to this many bytes: what follows them is not read,
  // and the import's warning counts the lines so cut where more than blanks followed.
  static constexpr size_t kLongestLine = 4096;
  // Positions a chord line describes.
  static constexpr size_t kPositions = 10;
  // What a chord line can hold that the import does not keep.
  static constexpr ImportLoss kUnreadableLine{"chord line with a fret no course takes",
                                              "chord lines with frets no course takes"};
  static constexpr ImportLoss kAfterATab{"part after a tab on a chord line", "parts after a tab on chord lines"};
  static constexpr ImportLoss kAfterOpenBass{"fret after an open bass course on its line",
                                             "frets after an open bass course on their lines"};
  static constexpr ImportLoss kLongSlur{"slur over more than eight chords, ended on the eighth",
                                        "slurs over more than eight chords, ended on the eighth"};
  static constexpr ImportLoss kFlagMark{"mark after a flag (a tie, a highlight) the score has no sign for",
                                        "marks after flags (ties, highlights) the score has no sign for"};
  static constexpr ImportLoss kUnreadLine{"line that cannot be read as chords", "lines that cannot be read as chords"};
  static constexpr ImportLoss kLongLine{"end of a line past its first 4096 bytes", "ends of lines past their first 4096 bytes"};
  // Lines outside a piece's music that write no letter: the filler some programs leave after
  // the music (after its "e", after its closing bar line) or under a heading without music,
  // which builds nothing.
  static constexpr ImportLoss kFillerLine{
      "filler line outside a piece's music that holds no letter (after its end or its closing bar line, or "
      "under a heading without music)",
      "filler lines outside a piece's music that hold no letter (after its end or its closing bar line, or "
      "under a heading without music)"};
  // A heading with no letter under it before the next one: no piece is made for it.
  static constexpr ImportLoss kLetterlessHeading{"heading with no letter under it (no piece is made for it)",
                                                 "headings with no letter under them (no piece is made for them)"};
  // A line that opens with no form the reader reads (a control character, a letter or a mark no
  // line begins with).
  static constexpr ImportLoss kUnknownLine{"line that opens with no form the TAB reader reads",
                                           "lines that open with no form the TAB reader reads"};
  // Words set between the systems ("[ /da capo}"): the score has no place for a line of text.
  static constexpr ImportLoss kTextLine{"line of words between the systems (\"[...\")",
                                        "lines of words between the systems (\"[...\")"};

  explicit TabImport(CBriotabDoc& doc);
  ~TabImport() override;

  // Reads the file into the active section (and, for further pieces, into sections the
  // wizard adds). 1 on success; 0 after "Unable to open tab file: " and the path, or after
  // "Error encountered while processing file" when no bar lines can be found.
  int ReadFile(const std::string& path);
  // The same from the file's bytes.
  int ReadText(std::string_view bytes, const std::string& path);
  // Sections the wizard added for further pieces.
  size_t AddedSections() const { return addedSections_.size(); }
  const std::vector<CSystemArray*>& AddedSectionList() const { return addedSections_; }
  // Whether the wizard was cancelled at a further piece: the reading ended before it.
  bool WizardCancelled() const { return wizardCancelled_; }
  // What the reading of `bytes` finds for its first piece, for the wizard to propose: its
  // heading's name and the meter its first bar measures (none where a meter line in the music
  // names it, or no bar can be measured).
  static SectionProposal ProposalFor(CBriotabDoc& doc, std::string_view bytes);
  // The section the first piece is read into was answered by the wizard: its name, author and
  // meter stand as the user left them.
  void KeepSectionChoices() { keepChoices_ = true; }

 private:
  struct Position {
    char fret = 0;
    char decoration = 0;
    char slur = 0;
    int8_t course = -1;  // the course an "N" names, else the position's own
  };
  using Positions = std::array<Position, kPositions>;

  // One chord of a chord line as read, before it joins the voice.
  struct ChordText {
    std::shared_ptr<nChord> chord;  // null for an empty place ("1!")
    Positions positions{};
    uint32_t rhythm = 0;  // the current rhythm after it
    bool tuplet = false;
    bool cutAtTab = false;
    // The line writes no flag ("x", or a blank where the flag stands): the chord holds the value
    // the reader holds and prints none.
    bool holdsValue = false;
    size_t flagMarks = 0;  // marks after the flag that have no sign in the score
  };

  // A heading line's text: the name before "/", the source after it.
  struct Heading {
    std::string name;
    std::string source;
  };

  void StartVoice();
  // The next line from the read position, whole but for what lies past kLongestLine (without
  // its line end then); nothing at the end of the text. A line cut so is counted once, by
  // whichever reading meets it first.
  std::optional<std::string_view> NextLine();
  bool ReadAllPieces();
  // False at the end of the file, when a new piece cannot begin or when a line cannot be read.
  bool DispatchLine();
  bool DispatchFromMeter(std::string_view line, size_t offset);
  // Outside a piece's music (after its "e", after its closing bar line, under a heading without
  // music): true when the line is filler (a chord line without letters; a bar line or a meter
  // line where no letters come before the next heading), which is counted and builds nothing.
  // A line with letters, a meter line before letters or a heading that begins a piece ends the
  // filler.
  bool PassFiller(std::string_view content);
  // After a piece's last letter: a bar line or an empty line closes its music where no letter
  // comes before the piece's end (MusicClosed); the letterless chord lines after that are
  // filler, and so is all that follows them up to the piece's end.
  void NoteMusicClosing(std::string_view content);
  // Whether a line with letters comes after the read position before the piece's end: a heading
  // (`underHeading`: one after a bar line or a chord line), "{/}", an "e" or the end of the file.
  // The read position is left as it was; a question asked again from within the lines a scan
  // passed is answered from it, so that the file is scanned once however often it is asked.
  bool LettersBeforePieceEnd(bool underHeading);
  // Whether a line with letters comes anywhere after the read position (left as it was).
  bool LettersLater();
  // From the read position on, past the headings that head no letter and the lines under them:
  // where the first piece that writes letters begins (the read position left as it was).
  size_t FirstPieceWithLetters();
  // A chord line that writes no letter (a flag alone, "x", a blank).
  bool IsLetterlessChordLine(std::string_view content) const;
  // A line that writes a letter: a chord line with a fret, or a meter line with a chord after
  // its sign.
  bool WritesLetters(std::string_view content) const;
  // A line that opens with no form the reader reads: named (its number and first characters) and
  // counted.
  void SkipUnknownLine(std::string_view content, size_t offset);
  // The heading line at `offset` is the one a TAB export writes for the document, above its
  // tuning line: it heads no piece.
  bool IsDocumentHeading(size_t offset);
  // A heading after music, or after the bar lines of a headed piece without notes, begins the
  // next piece when music follows it (the piece without notes stays, an empty section);
  // otherwise its text joins the current piece's.
  bool ReadHeading(const Heading& heading);
  // True when a bar line, a chord line or a piece's end ("e") comes before the end of the file
  // (headings between belong to the piece they head).
  bool MusicFollows();
  void ApplyHeading(const Heading& heading);
  // Adds to the author text, after a "; ".
  void AppendSource(std::string_view text);
  // Closes the current piece: a final bar line where its music does not end with one.
  void ClosePiece();
  // A new section for the next piece, named `name` (else by the heading that comes next), the
  // wizard offered what its reading finds; false when the wizard was cancelled.
  bool StartNextPiece(std::string_view name = {});
  // The heading of a "{...}" line: the name before "/", the source after it.
  static Heading HeadingOf(std::string_view content);
  // The name of the first heading from the read position up to the music (the read position
  // left as it was).
  std::string NextHeadingName();
  // The meter the piece that starts at the read position measures (DetectMeter), the section's
  // own meter and the read position left as they were. 0/0 where a meter line names it; not
  // found, with the reason, where no bar can be measured.
  struct FoundMeter {
    bool found = false;
    int32_t numerator = 0;
    int32_t denominator = 0;
    std::string failure;
  };
  FoundMeter FindMeter();
  // The name and the author text of a new piece, emptied.
  void ClearPieceTexts();
  // The piece read so far writes no letter: what it built goes, and the next piece is read into
  // its section in its place.
  void DropLetterlessPiece();
  // The meter line that opens the piece at the read position, before its first chord, as the
  // piece's meter (a figure written alone over the value its bars hold, or over the meter the
  // export named: `exported`, which then stays the section's); false where there is none. The
  // read position is left as it was.
  bool ReadOpeningMeter(bool exported);
  // False, with the line and the reason in failure_, when the first bar cannot be measured.
  bool DetectMeter();
  // The line (from 1) at byte `offset` of the text read.
  size_t LineAt(size_t offset) const;
  // The meter a TAB export names under the piece's heading ("%Meter = 3/4", before any chord
  // or bar line), taken by the section; false where there is none.
  bool ReadExportedMeter();
  bool ReadMeterComment(std::string_view line);
  // The value most bars from `from` (just after a bar line) hold in the meter detection, up to
  // the piece's end or its first meter change (MeterValue's units); -1 when no bar line closes
  // the first bar.
  int64_t MeasureBars(size_t from);
  // A meter line at `offset`: its time signature, then the chord written after its sign. What
  // the line writes that the page cannot show is named (NameMeterLine).
  void ReadMeterLine(std::string_view line, size_t offset);
  // Names a meter line in a warning, the first few one by one; ReportSkippedSettings counts the
  // others.
  void NameMeterLine(std::string_view line, size_t offset, const std::string& what);
  // An option line that sets the source's tuning ("-tuning ..."): the tuning is not read, and
  // once the music is read a warning names the one it writes and the one the music is read in
  // (ReportTuningLines).
  void NameTuningLine(std::string_view line, size_t offset);
  void ReportTuningLines();
  // The chords of a chord line; a line no form reads is skipped.
  void ReadChordLine(std::string_view line, size_t offset);
  // The chord a text gives when the rhythm held before it is `held`: nothing when its frets
  // run past the last position a chord line describes.
  std::optional<ChordText> ReadChordText(std::string_view text, uint32_t held) const;
  // The chords of a line that writes several, each in the same number of columns from its flag
  // ("2c d   xa     xd c"), into `chords`; returns that number of columns, 0 (and no chords)
  // when the line is not of that form.
  size_t ReadCompactLine(std::string_view line, std::vector<ChordText>& chords) const;
  // False when a fret stands past the last position a chord line describes.
  static bool ReadPositions(std::string_view line, size_t i, nChord& chord, Positions& positions, bool& cutAtTab);
  // Appends a chord line's chord, counting it for the pending slur.
  void AddChord(ChordText&& text);
  // A line no form reads: skipped, with a warning that names it.
  void SkipLine(std::string_view line, size_t offset);
  // A setting line of the typesetter ("$titlesize=12"): the document keeps settings of its own.
  // The first few are named each in a warning; ReportSkippedSettings counts the others, and the
  // pieces read in 4/4 beyond the first few named.
  void SkipSetting(std::string_view line, size_t offset);
  void ReportSkippedSettings();
  // False when a position holds a fret character no course takes: the line is dropped.
  bool ConvertPositions(const std::shared_ptr<nChord>& handle);
  void ApplyDecoration(char decoration, const std::shared_ptr<nChord>& chord, nNotes& note, int position);
  void StartSlur(const std::shared_ptr<nChord>& chord, nNotes& note);
  // Ends the pending slur on the chord being read, `courses` from its start (toward the higher
  // courses when positive).
  // `marked`: closed by a slur mark ("}"), not by the end of a held bass's line ("X").
  void CloseSlur(int courses, bool marked);
  // Appends a bar line of a bar-line line.
  void AppendBarLine(uint16_t status, uint16_t rhythm = 0);
  nNotes* PendingSlurNote() const;
  void ClearPendingSlur();

  LineReader* lines_ = nullptr;
  // Where the lines checked for a cut end, and the lines cut that had more than blanks cut off.
  size_t cutCheckedTo_ = 0;
  size_t cutLines_ = 0;
  bool keepChoices_ = false;
  std::string_view text_;
  mutable LineCounter lineCounter_;  // the lines of text_ that warnings name
  // Where and why the reading failed: "line 3: ...".
  std::string failure_;
  uint32_t rhythm_ = 2;
  // The value and tuplet of the last chord kept in a voice (from piece to piece, as the reader
  // holds its rhythm).
  uint32_t keptRhythm_ = 2;
  // The current piece has chords; a chord line, a bar line or an "e" has come after its head;
  // its heading has named it; a heading line (a blank one too) stands at its head; a "{/}"
  // line has ended it.
  bool pieceHasMusic_ = false;
  bool pieceBegun_ = false;
  bool pieceNamed_ = false;
  bool pieceHeaded_ = false;
  bool pieceEnded_ = false;
  // The current piece has a chord with letters.
  bool pieceHasLetters_ = false;
  // An "e" has ended the piece, or its music was closed and filler has come since, or a heading
  // without music stands over what is read: only filler has come since; whether letters come
  // again before the next heading (bar lines then stand).
  bool afterEnd_ = false;
  bool lettersResume_ = false;
  // A bar line or an empty line after the piece's last letter closed its music: no letter comes
  // before the piece's end. Bar lines still stand; a letterless chord line is filler.
  bool musicClosed_ = false;
  // Chords with letters read, in the whole file.
  size_t lettersRead_ = 0;
  // Lines that open with no form the reader reads.
  size_t unknownLines_ = 0;
  // The last scans for letters before a piece's end: from where, to the line that decided
  // (a letter or the piece's end; the end of the text when none), and what it found. One for
  // the scans from a bar line, one for those from a heading.
  struct LetterScan {
    size_t from = static_cast<size_t>(-1);
    size_t to = 0;
    bool letters = false;
  };
  LetterScan barLetters_;
  LetterScan headingLetters_;
  // Where the last scan for letters anywhere later found one (the end of the text for none).
  LetterScan laterLetters_;
  // The meter line that opens the current piece, before its first chord (its offset; kNoOffset
  // for none), and the meter it gives the piece: a figure written alone counts the value its
  // bars hold ("S3" over bars of three quavers is 3/8).
  size_t openingMeterAt_ = static_cast<size_t>(-1);
  int32_t openingNumerator_ = 0;
  int32_t openingDenominator_ = 0;
  // No bar line or chord line is left in the file.
  bool noMusicToTheEnd_ = false;
  // The wizard was cancelled at a further piece.
  bool wizardCancelled_ = false;
  std::array<Position, kPositions> positions_{};
  // The pending slur: the chord and course of the note where it began.
  std::shared_ptr<nChord> slurChord_;
  int slurCourse_ = -1;
  // The chords appended after the pending slur's own.
  int slurChords_ = 0;
  // The bar lines that open the current piece before its first chord.
  size_t openingBars_ = 0;
  size_t chordLines_ = 0;
  size_t tupletChords_ = 0;
  // Lines skipped as unreadable, and the first of them.
  size_t skippedLines_ = 0;
  size_t skippedSettings_ = 0;
  size_t namedMeterLines_ = 0;
  // The tuning lines met, and the first few of them (their line numbers and texts).
  size_t tuningLines_ = 0;
  std::vector<std::pair<size_t, std::string>> namedTuningLines_;
  // Warnings of one kind named one by one before the rest are counted in one line.
  static constexpr size_t kNamedWarnings = 10;
  // Why the current piece's meter was not found ("line 7: ..."), and the pieces read in 4/4 so.
  std::string meterGuess_;
  size_t guessedMeters_ = 0;
  size_t firstSkipped_ = 0;
  std::string firstSkippedText_;
  std::vector<CSystemArray*> addedSections_;
  // The last scan of the meter detection for a first bar line: from where it scanned, where it
  // found that bar line (kNoOffset for none to the end of the file), and the value of the bar
  // that follows it (-1 when no bar line closes that bar).
  static constexpr size_t kNoOffset = static_cast<size_t>(-1);
  struct BarScan {
    size_t from = kNoOffset;
    size_t barLine = kNoOffset;
    int64_t sum = 0;
  };
  BarScan barScan_;
};

}  // namespace vornel
