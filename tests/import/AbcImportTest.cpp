// ABC tunes into sections: keys, lengths, tempi, bars, broken rhythms, tuplets, slurs, voices,
// tablature lines, and the limits a hostile file meets.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>

#include "import/ImportWarnings.h"
#include "import/text/AbcText.h"
#include "import/text/CAbcImport.h"
#include "import/text/TextImportSupport.h"
#include "support/Bytes.h"
#include "TextImportFixtures.h"

namespace vornel::testing {
namespace {

class AbcImportTest : public ::testing::Test, public TextImportTest {
 protected:
  // Imports the text; returns the number of sections added.
  size_t Import(std::string_view text) {
    CAbcImport abc(doc);
    return abc.ReadAbcText(text, Lute());
  }
  const nChord& FirstChord() { return *Chords(Last()).at(0); }
};

TEST_F(AbcImportTest, KeysGiveTheirSignaturesAndPitches) {
  struct Case {
    std::string key;
    uint32_t alterations;
    bool flats;
    int pitchOfF;  // "F" in the key
  };
  for (const Case& c : {Case{"Ddor", 0, true, 65}, Case{"D Dorian", 0, true, 65}, Case{"Bb", 2, true, 65},
                        Case{"Em", 1, false, 66}, Case{"F#", 6, false, 66}, Case{"Amix", 2, false, 66},
                        Case{"Amaj", 3, false, 66}, Case{"C clef=bass", 0, true, 65},
                        Case{"G Mixolydian", 0, true, 65}, Case{"none", 0, true, 65}}) {
    SCOPED_TRACE(c.key);
    ASSERT_EQ(Import("X:1\nK:" + c.key + "\nF\n"), 1u);
    EXPECT_EQ(Last().key.alterations, c.alterations);
    if (c.alterations != 0) {
      EXPECT_EQ(Last().key.bemol != 0, c.flats);
    }
    ASSERT_FALSE(FirstChord().notes.empty());
    EXPECT_EQ(FirstChord().notes.front()->pitch, c.pitchOfF);
  }
}

// The systems an import makes hold no caption of their own.
TEST_F(AbcImportTest, SystemsHoldNoCaption) {
  ASSERT_EQ(Import("X:1\nK:C\n" + std::string(200, 'A') + "\n"), 1u);
  ASSERT_GT(Last().systems.size(), 1u);
  for (const auto& system : Last().systems.items()) EXPECT_EQ(system->OwnCaption(), nullptr);
}

TEST_F(AbcImportTest, LengthsGiveRhythmCodes) {
  struct Case {
    std::string unit;
    std::string note;
    uint16_t rhythm;
  };
  for (const Case& c : {Case{"1/8", "A3/2", 4 | 8}, Case{"1/8", "A2", 3}, Case{"1/8", "A/", 5}, Case{"1/8", "A", 4},
                        Case{"1/8", "A//", 6}, Case{"1/8", "A/4", 6}, Case{"1/4", "A3", 2 | 8}, Case{"1/4", "A16", 8},
                        Case{"1/4", "A0", 3}, Case{"1/64", "A/", 7},
                        // Unit lengths that are no power of two from 1 to 64 are ignored: an
                        // eighth stands without them.
                        Case{"1/0", "A", 4}, Case{"1/3", "A", 4}, Case{"1/128", "A", 4}}) {
    SCOPED_TRACE(c.unit + " " + c.note);
    ASSERT_EQ(Import("X:1\nL:" + c.unit + "\nK:C\n" + c.note + "\n"), 1u);
    EXPECT_EQ(Rhythm(FirstChord()), c.rhythm);
  }
}

TEST_F(AbcImportTest, TempoFields) {
  for (const auto& [field, tempo] : {std::pair<std::string, int32_t>{"1/4=120", 120}, {"1/4=400", 100},
                                     {"1/4=20", 100}, {"90", 120}}) {
    SCOPED_TRACE(field);
    ASSERT_EQ(Import("X:1\nQ:" + field + "\nK:C\nA\n"), 1u);
    EXPECT_EQ(Last().tempo, tempo);
  }
  // A tempo given by a word reads like a title.
  ASSERT_EQ(Import("X:1\nT:Gigue\nQ:Allegro\nK:C\nA\n"), 1u);
  EXPECT_EQ(Last().Title().text, "Gigue Allegro");
}

TEST_F(AbcImportTest, MeterFields) {
  for (const auto& [field, numerator, denominator] :
       {std::tuple<std::string, int32_t, int32_t>{"3/4", 3, 4}, {"6/8", 6, 8}, {"C", 4, 4}, {"3", 3, 4},
        // Numerators beyond 64 and denominators that are no power of two leave 4/4.
        {"3/5", 4, 4}, {"65/4", 4, 4}, {"3/0", 4, 4}, {"0/4", 4, 4}, {"none", 4, 4}}) {
    SCOPED_TRACE(field);
    ASSERT_EQ(Import("X:1\nM:" + field + "\nK:C\nA\n"), 1u);
    EXPECT_EQ(Last().numerator, numerator);
    EXPECT_EQ(Last().denominator, denominator);
  }
}

TEST_F(AbcImportTest, EveryTuneHasItsSectionAndTexts) {
  const size_t before = doc.sections.size();
  ASSERT_EQ(Import("X:1\nT:First\nC:Anon\nO:Italy\nB:\nK:C\nABc\nX:2\nT:Second\nK:G\nd\n"), 2u);
  ASSERT_EQ(doc.sections.size(), before + 2);
  EXPECT_EQ(prompts.statusTexts, (std::vector<std::string>{"sect.0", "sect.1"}));
  EXPECT_EQ(Section(before).Title().text, "First");
  EXPECT_EQ(Section(before).Author().text, "Anon");
  EXPECT_EQ(Chords(Section(before)).size(), 3u);
  EXPECT_EQ(Section(before + 1).Title().text, "Second");
  EXPECT_EQ(Chords(Section(before + 1)).size(), 1u);
  EXPECT_EQ(doc.sections.activeSection, static_cast<int32_t>(before + 1));
  // The comments went into the preface, with the title over them; an empty field adds nothing.
  EXPECT_TRUE(Section(before).Comments().text.empty());
  EXPECT_NE(Section(before).couplets.text.find("Origin: Italy"), std::string::npos);
  EXPECT_EQ(Section(before).couplets.text.find("Book:"), std::string::npos);
  // Each tune has a copy of the chosen instrument; the section the document had is untouched.
  EXPECT_EQ(Section(before).Definition(0)->nameText.text, "Lute in G");
  EXPECT_NE(Section(before).Definition(0), Section(before + 1).Definition(0));
  EXPECT_NE(Section(0).Definition(0)->nameText.text, "Lute in G");
  EXPECT_EQ(Section(0).Definition(0)->tabInstrument.tuning.CoursesInUse(), 7u);
}

// A book of 2,000 one-note tunes: the first thousand are read, the others counted in the warning;
// so are the parts an order plays past the 64 a tune plays.
TEST_F(AbcImportTest, ReadingStopsAfterAThousandTunesAndSaysSo) {
  std::string text;
  for (int i = 1; i <= 2000; ++i) text += "X:" + std::to_string(i) + "\nT:Tune " + std::to_string(i) + "\nK:C\nA\n\n";
  std::ostringstream warnings;
  const ScopedImportWarnings scoped(warnings);
  {
    const ImportReport report("book.abc");
    EXPECT_EQ(Import(text), 1000u);
  }
  EXPECT_EQ(prompts.statusTexts.back(), "sect.1000");
  EXPECT_EQ(Last().Title().text, "Tune 1000");
  EXPECT_EQ(warnings.str(), "warning: book.abc: not imported: 1000 tunes past the first 1000 one file may hold\n");

  warnings.str("");
  {
    const ImportReport report("parts.abc");
    ASSERT_EQ(Import("X:1\nP:(AB)9C\nK:C\nP:A\nA\nP:B\nB\nP:C\nc\n"), 1u);
    ASSERT_EQ(Import("X:1\nP:((A9)9B)3\nK:C\nP:A\nA\nP:B\nB\n"), 1u);
  }
  EXPECT_EQ(warnings.str(), "warning: parts.abc: not imported: 182 parts played past the first 64 a tune's order may play\n");
}

TEST_F(AbcImportTest, BarsAndEndings) {
  ASSERT_EQ(Import("X:1\nL:1/4\nM:4/4\nK:C\n|: ABcd :| ABcd :: ABcd || ABcd |1 ABcd :| [2 ABcd |]\n"), 1u);
  const std::vector<uint16_t> bars = BarStatuses(Last());
  for (const uint16_t status : {0x91, 0x81, 0xA1, 0x31, 0xB1}) {
    EXPECT_NE(std::find(bars.begin(), bars.end(), status), bars.end()) << std::hex << status;
  }
  std::vector<std::string> endings;
  for (const nChord* e : Events(Last())) {
    if (const CMetaEvent* ending = MetaOfKind(*e, CMetaEvent::kEnding)) {
      // The bar keeps its repeat: the first ending's bar is plain, the second's ends the repeat.
      EXPECT_EQ(e->status, endings.empty() ? 0x11 : 0x81);
      endings.push_back(ending->text);
    }
  }
  EXPECT_EQ(endings, (std::vector<std::string>{"1", "2"}));
}

TEST_F(AbcImportTest, EndingsReachOverTheChordsOfTheirBars) {
  // The reach counts chords up to the bar line that closes the ending: a repeat, a double or
  // final bar, or the next ending; one that nothing closes covers its first bar.
  const struct {
    const char* music;
    std::vector<uint32_t> reaches;
  } cases[] = {
      {"|: AB | cd |1 AB | cd :|2 ef | g2 |]\n", {4, 3}},
      {"|: AB |1 cd | ef :|2 g4 ||\n", {4, 1}},
      {"|: AB :|2 cd | ef | ga\n", {2}},
      {"|: AB :|2 cd ef\n", {4}},
      {"|: AB |[1 cd :| [2 ef |]\n", {2, 2}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Import(std::string("X:1\nL:1/4\nM:2/4\nK:C\n") + c.music), 1u) << c.music;
    std::vector<uint32_t> reaches;
    for (const nChord* e : Events(Last())) {
      if (const CMetaEvent* ending = MetaOfKind(*e, CMetaEvent::kEnding)) reaches.push_back(ending->value & 0xFF);
    }
    EXPECT_EQ(reaches, c.reaches) << c.music;
  }
}

// The notes the section's line strikes, each "onset:pitch" with the onset in ticks (a quarter
// is 192); a note tied over sounds on and is not struck again.
std::string Played(const CSystemArray& section, size_t line = 0) {
  std::ostringstream out;
  uint64_t parts = 0;
  for (const nChord* chord : Chords(section, line)) {
    for (const auto& note : chord->notes) {
      if (!note->IsTied()) out << static_cast<double>(parts) / nChord::kTickParts << ':' << int{note->pitch} << ' ';
    }
    const nChord::ExactTicks d = nChord::ExactDuration(chord->rhythm);
    parts += uint64_t{d.ticks} * nChord::kTickParts + d.parts;
  }
  std::string text = out.str();
  if (!text.empty()) text.pop_back();
  return text;
}

TEST_F(AbcImportTest, TunesPlayAsTheUsualPlayersPlayThem) {
  struct Case {
    std::string what;
    std::string tune;
    std::string played;
  };
  for (const Case& c : {
           // After the empty line that ends a tune, text is no music, nor are text blocks.
           Case{"the tune's end", "X:1\nL:1/4\nK:C\nC D\n\nE F G\n%%begintext\nA B\n%%endtext\n", "0:60 192:62"},
           Case{"text blocks", "X:1\nL:1/4\nK:C\n%%begintext\nA B\n%%endtext\nC\n", "0:60"},
           // The file header's fields stand for every tune; its other lines are no music.
           Case{"the file header", "L:1/4\nA B c\n\nX:1\nK:C\nC D\n", "0:60 192:62"},
           // Without "L:" a note is an eighth, or a sixteenth under a meter shorter than 3/4.
           Case{"the unit under C|", "X:1\nM:C|\nK:C\nC D\n", "0:60 96:62"},
           Case{"the unit under 2/4", "X:1\nM:2/4\nK:C\nC D\n", "0:60 48:62"},
           Case{"a unit given", "X:1\nM:2/4\nL:1/4\nK:C\nC D\n", "0:60 192:62"},
           // A clef word after the tonic is no flat; a capital "M" is minor.
           Case{"K:C bass", "X:1\nL:1/4\nK:C bass\nB, C\n", "0:59 192:60"},
           Case{"K:DM", "X:1\nL:1/4\nK:DM\nF B\n", "0:65 192:70"},
           // The intro, then the parts in the header's order.
           Case{"parts", "X:1\nL:1/4\nP:BA2\nK:C\nC|\nP:A\nE|\nP:B\nG|\n", "0:60 192:67 384:64 576:64"},
           // p notes in the time of q, for r notes.
           Case{"triplets", "X:1\nL:1/8\nK:C\n(3CDE F\n", "0:60 64:62 128:64 192:65"},
           Case{"duplets", "X:1\nL:1/8\nK:C\n(2CD E\n", "0:60 144:62 288:64"},
           Case{"quintuplets in 4/4", "X:1\nL:1/8\nM:4/4\nK:C\n(5CDEFG A\n",
                "0:60 38.4:62 76.8:64 115.2:65 153.6:67 192:69"},
           Case{"quintuplets in 6/8", "X:1\nL:1/8\nM:6/8\nK:C\n(5CDEFG A\n",
                "0:60 57.6:62 115.2:64 172.8:65 230.4:67 288:69"},
           Case{"(p:q:r", "X:1\nL:1/8\nK:C\n(3:2:4CDEF G\n", "0:60 64:62 128:64 192:65 256:67"},
           // An accidental holds to the end of its bar, in every octave; it is no step from
           // the key's.
           Case{"accidentals", "X:1\nL:1/4\nK:F\n^B B b =B B|B\n", "0:72 192:72 384:84 576:71 768:71 960:70"},
           // A tied note sounds on, across the bar line too, at its pitch.
           Case{"ties", "X:1\nL:1/4\nK:C\nC- C ^F-|F [CE]-[CE]\n", "0:60 384:66 768:64 768:60"},
           // "x" is a rest; a length no value holds is held over several.
           Case{"lengths", "X:1\nL:1/8\nK:C\nC x D5 E\n", "0:60 192:62 672:64"},
           // Every note of a chord keeps a course of its own.
           Case{"chords", "X:1\nL:1/4\nK:Dm\n[fBG]\n", "0:77 0:70 0:67"},
           // A broken rhythm reaches over an inline field.
           Case{"broken rhythms", "X:1\nL:1/8\nK:C\nD> [K:treble] d e\n", "0:62 144:74 192:76"},
           // Fields inside a music line change the music from there on, as on lines of their own.
           Case{"inline fields", "X:1\nL:1/8\nK:C\nC [L:1/4] F [K:D] F [M:3/4] c\n", "0:60 96:65 288:66 480:73"},
           // Accidentals after the key change its signature; after "exp" they are all of it.
           Case{"K:D =c ^g", "X:1\nL:1/4\nK:D =c ^g\nc g f\n", "0:72 192:80 384:78"},
           Case{"K:D exp ^f _b", "X:1\nL:1/4\nK:D exp ^f _b\nf B c\n", "0:78 192:70 384:72"},
           // ... written together, and straight after the tonic or the mode.
           Case{"K:C^f^c", "X:1\nL:1/4\nK:C^f^c\nf c g\n", "0:78 192:73 384:79"},
           Case{"K:Am ^g_b", "X:1\nL:1/4\nK:Am ^g_b\ng B\n", "0:80 192:70"},
           // A rest of whole bars lasts so many bars of the meter in force ("C" is 4/4 after any
           // other); "X" is one unseen.
           Case{"Z", "X:1\nL:1/4\nM:4/4\nK:C\nC4|Z2|D4|Z|E\n", "0:60 2304:62 3840:64"},
           Case{"Z in 3/4", "X:1\nL:1/4\nM:3/4\nK:C\nZ3|[M:C]X|C\n", "2496:60"},
           // A clef an octave down or up sounds so, and "octave=" moves the notes whatever the
           // clef says; a later key field keeps them where they are.
           Case{"treble-8", "X:1\nL:1/4\nK:G clef=treble-8\nG [K:D] F\n", "0:55 192:54"},
           Case{"bass+8", "X:1\nL:1/4\nK:C bass+8\nC\n", "0:72"},
           Case{"octave=", "X:1\nL:1/4\nK:C octave=-1\nc\n", "0:60"},
           Case{"octave= and clef", "X:1\nL:1/4\nK:C octave=1 clef=treble-8\nC\n", "0:72"},
           // Voices start from the tune's key field and keep their own.
           Case{"a voice", "X:1\nL:1/4\nK:C octave=-1\nV:1\nC\nV:2 octave=0\nC\nV:1\nD\n", "0:48 192:50"},
       }) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Import(c.tune), 1u);
    EXPECT_EQ(Played(Last()), c.played);
  }
  // The bass clef of "K:C bass".
  ASSERT_EQ(Import("X:1\nK:C bass\nC\n"), 1u);
  EXPECT_EQ(Last().System(0)->Line(0)->staves.at(0)->clefId, 2);
  // "transpose=" plays the voice's instrument so many semitones away; its notes stay as written.
  ASSERT_EQ(Import("X:1\nL:1/4\nK:C transpose=-2\nV:1\nC\nV:2 transpose=3\nC\n"), 1u);
  ASSERT_EQ(Last().definitions.size(), 2u);
  EXPECT_EQ(Last().definitions.at(0)->midi.transpose, -2);
  EXPECT_EQ(Last().definitions.at(1)->midi.transpose, 3);
  EXPECT_EQ(Played(Last()), "0:60");
}

TEST_F(AbcImportTest, EveryNoteOfALongLineOfInlineFieldsIsImportedOrCounted) {
  // 400 notes on one line, each after a key field that moves it out of the lute's range and
  // back, or changes the transposition: each note is placed, or counted as one the instrument
  // cannot play, however long the line.
  struct Case {
    std::string field;
    size_t kept;
    size_t counted;
  };
  for (const Case& c : {Case{"octave=", 133, 267}, Case{"transpose=", 400, 0}}) {
    SCOPED_TRACE(c.field);
    std::string line;
    for (int i = 0; i < 400; ++i) line += "[K:C " + c.field + std::to_string((i % 3 - 1) * 30) + "]C";
    const ImportReport report("tune.abc");
    ASSERT_EQ(Import("X:1\nL:1/8\nK:C\n" + line + "\n"), 1u);
    size_t kept = 0;
    for (const nChord* chord : Chords(Last())) kept += chord->notes.size();
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(report.Count(kUnplayableNote), c.counted);
  }
}

TEST_F(AbcImportTest, ARestOfWholeBarsMakesAThousandBarsAtMost) {
  // "Z200000" in a file of a few bytes: a thousand bars of rest, the rest counted in the warning.
  std::ostringstream warnings;
  const ScopedImportWarnings scoped(warnings);
  {
    const ImportReport report("tune.abc");
    ASSERT_EQ(Import("X:1\nM:4/4\nL:1/4\nK:C\n|:Z200000:|C\n"), 1u);
  }
  size_t rests = 0;
  for (const nChord* e : Events(Last())) rests += e->IsChord() && e->notes.empty();
  EXPECT_EQ(rests, 1000u);
  EXPECT_EQ(Played(Last()), "768000:60");
  EXPECT_EQ(warnings.str(), "warning: tune.abc: not imported: 199000 bars of rest past the 1000 one rest may hold\n");
}

TEST_F(AbcImportTest, BarsEndAtTheirBarLinesNotInsideATuplet) {
  // Bars of one tuplet each, over several beats: each bar holds its whole tuplet.
  for (const auto& [unit, tuplet, notes] : {std::tuple<std::string, std::string, size_t>{"1/8", "(15:8", 15},
                                            {"1/8", "(7:8", 7}, {"1/4", "(5:4", 5}, {"1/16", "(13:16", 13}}) {
    SCOPED_TRACE(tuplet);
    const std::string bar = tuplet + std::string(notes, 'C') + "|";
    ASSERT_EQ(Import("X:1\nM:4/4\nL:" + unit + "\nK:C\n" + bar + bar + "\n"), 1u);
    std::vector<size_t> chordsPerBar{0};
    for (const nChord* e : Events(Last())) {
      if (e->IsBarLine()) {
        chordsPerBar.push_back(0);
      } else if (e->IsChord()) {
        ++chordsPerBar.back();
      }
    }
    EXPECT_EQ(chordsPerBar, (std::vector<size_t>{notes, notes, 0}));
  }
}

TEST_F(AbcImportTest, ATupletNoValuesHoldIsSaidInOneLine) {
  // 997 notes in the time of 1009: each note taken to the nearest value, all of them counted in
  // the one warning of the import.
  std::ostringstream warnings;
  const ScopedImportWarnings scoped(warnings);
  {
    const ImportReport report("tune.abc");
    ASSERT_EQ(Import("X:1\nL:1/8\nK:C\n(997:1009" + std::string(997, 'C') + "|\n"), 1u);
  }
  EXPECT_EQ(warnings.str(),
            "warning: tune.abc: not imported: 997 note lengths no values make, taken to the nearest sixty-fourth\n");
}

TEST_F(AbcImportTest, BrokenRhythmsAndTuplets) {
  ASSERT_EQ(Import("X:1\nL:1/8\nK:C\nA>B c<d (3efg a\n"), 1u);
  std::vector<uint16_t> rhythms;
  for (const nChord* chord : Chords(Last())) rhythms.push_back(Rhythm(*chord));
  EXPECT_EQ(rhythms, (std::vector<uint16_t>{4 | 8, 5, 5, 4 | 8, 0x14, 0x14, 0x14, 4}));
}

TEST_F(AbcImportTest, TheTupletCountEndsWithItsTune) {
  ASSERT_EQ(Import("X:1\nK:C\n(3A\nX:2\nK:C\nAB\n"), 2u);
  for (const nChord* chord : Chords(Last())) EXPECT_EQ(chord->rhythm & 0xF0, 0);
}

TEST_F(AbcImportTest, SlursTiesAndDecorations) {
  ASSERT_EQ(Import("X:1\nK:C\n(G,c) d- d !trill!e \"Am\"f \"Fine\"g Hg !accent!a Sb !coda!c Oc\n"), 1u);
  const std::vector<const nChord*> chords = Chords(Last());
  ASSERT_EQ(chords.size(), 12u);
  // G, lies on course 4 (fret 2), c on course 1 (fret 5): a span of three, two notes, upwards.
  const nNotes& start = *chords[0]->notes.front();
  EXPECT_EQ(start.string, 3);
  EXPECT_EQ(chords[1]->notes.front()->string, 0);
  EXPECT_EQ(start.slur & 0x7F, 3u * 8 + 0 + 0x40);
  // The note a tie reaches sounds on from the one before.
  EXPECT_EQ(chords[2]->notes.front()->slur, 0u);
  EXPECT_TRUE(chords[3]->notes.front()->IsTied());
  nNotes trill;
  trill.ToggleDecoration(38);
  EXPECT_EQ(chords[4]->notes.front()->ornament, trill.ornament);
  ASSERT_NE(MetaOfKind(*chords[5], CMetaEvent::kChordName), nullptr);
  EXPECT_EQ(MetaOfKind(*chords[5], CMetaEvent::kChordName)->text, "Am");
  ASSERT_NE(MetaOfKind(*chords[6], CMetaEvent::kCaption), nullptr);
  EXPECT_EQ(MetaOfKind(*chords[6], CMetaEvent::kCaption)->text, "Fine");
  EXPECT_NE(MetaOfKind(*chords[7], CMetaEvent::kFermata), nullptr);
  EXPECT_EQ(chords[8]->dy, 0x1542);
  // The segno and coda signs stand over the stave, as the fermata does.
  EXPECT_NE(MetaOfKind(*chords[9], CMetaEvent::kSegno), nullptr);
  EXPECT_NE(MetaOfKind(*chords[10], CMetaEvent::kCoda), nullptr);
  EXPECT_NE(MetaOfKind(*chords[11], CMetaEvent::kCoda), nullptr);
}

TEST_F(AbcImportTest, AnnotationLinesAreStacked) {
  // Figured bass writes its figures one above the other with "\n"; a backslash before
  // anything else stays as it stands.
  ASSERT_EQ(Import("X:1\nK:C\n\"6\\n4\\n2\"d \"a\\b\\\"e \"x\\n\"f\n"), 1u);
  const std::vector<const nChord*> chords = Chords(Last());
  ASSERT_EQ(chords.size(), 3u);
  const std::string expected[] = {"6\n4\n2", "a\\b\\", "x\n"};
  for (size_t i = 0; i < 3; ++i) {
    const CMetaEvent* caption = MetaOfKind(*chords[i], CMetaEvent::kCaption);
    ASSERT_NE(caption, nullptr) << i;
    EXPECT_EQ(caption->text, expected[i]) << i;
  }
}

TEST_F(AbcImportTest, SlurSpansKeepToTheirThreeBits) {
  // A slur from the first course to the tenth: the span is cut to three bits instead of
  // reaching the direction bit.
  CAbcImport abc(doc);
  ASSERT_EQ(abc.ReadAbcText("X:1\nK:C\n(g A,,,)\n", Theorbo()), 1u);
  const std::vector<const nChord*> chords = Chords(Last());
  ASSERT_EQ(chords.size(), 2u);
  ASSERT_EQ(chords[0]->notes.front()->string, 0);
  ASSERT_EQ(chords[1]->notes.front()->string, 9);
  EXPECT_EQ(chords[0]->notes.front()->slur & 0x7F, (9u & 7) * 8);
}

TEST_F(AbcImportTest, VoicesBecomeInstruments) {
  ASSERT_EQ(Import("X:1\nK:C\nV:S clef=treble name=Canto\nV:L clef=frenchtab name=Liuto\n"
                   "[V:S] c d e\n[V:L] [a,,c1] ,,d/ ,a\n[V:S] f\n"),
            1u);
  ASSERT_EQ(Last().definitions.size(), 2u);
  EXPECT_EQ(Last().Definition(0)->nameText.text, "Canto");
  EXPECT_EQ(Last().Definition(0)->staves.at(0)->type, CClef::kStaff);
  EXPECT_EQ(Last().Definition(0)->staves.at(0)->clefId, CClef::kGClef);
  EXPECT_EQ(Last().Definition(1)->nameText.text, "Liuto");
  EXPECT_EQ(Last().Definition(1)->staves.at(0)->type, CClef::kTablature);
  EXPECT_EQ(Chords(Last(), 0).size(), 4u);
  EXPECT_EQ(Chords(Last(), 1).size(), 3u);
}

TEST_F(AbcImportTest, TablatureLines) {
  ASSERT_EQ(Import("X:1\nL:1/4\nK:C frenchtab\n[a,,c1] ,,d/ U,b \"Fine\"c |(3aba {7 {,, {99 {9 z2\n"), 1u);
  const std::vector<const nChord*> chords = Chords(Last());
  ASSERT_EQ(chords.size(), 12u);
  // A letter takes the course and moves on; commas move on.
  EXPECT_EQ(CoursesAndPitches(*chords[0]), (std::vector<std::pair<int, int>>{{0, 67}, {3, 55}}));
  EXPECT_EQ(Rhythm(*chords[0]), 3);
  EXPECT_EQ(CoursesAndPitches(*chords[1]), (std::vector<std::pair<int, int>>{{2, 60}}));
  EXPECT_EQ(Rhythm(*chords[1]), 4);
  // The decoration comes to the note after it; the length stays.
  nNotes marked;
  marked.ToggleDecoration(0x12);
  ASSERT_EQ(CoursesAndPitches(*chords[2]), (std::vector<std::pair<int, int>>{{1, 63}}));
  EXPECT_EQ(chords[2]->notes.front()->fingering, marked.fingering);
  EXPECT_EQ(Rhythm(*chords[2]), 4);
  ASSERT_NE(MetaOfKind(*chords[3], CMetaEvent::kLyrics), nullptr);
  EXPECT_EQ(MetaOfKind(*chords[3], CMetaEvent::kLyrics)->text, "Fine");
  // A "|" before a chord marks it; a triplet is marked as on note lines.
  EXPECT_EQ(chords[4]->status & 0x1000, 0x1000);
  for (size_t i = 4; i < 7; ++i) EXPECT_EQ(Rhythm(*chords[i]), 0x14) << i;
  // Bourdons: the six-course lute is given "{7" and the ninth course "{,," names (each a
  // natural step below the course above); no instrument has "{99".
  EXPECT_EQ(CoursesAndPitches(*chords[7]), (std::vector<std::pair<int, int>>{{6, 41}}));
  EXPECT_EQ(CoursesAndPitches(*chords[8]), (std::vector<std::pair<int, int>>{{8, 38}}));
  EXPECT_TRUE(chords[9]->notes.empty());
  EXPECT_EQ(CoursesAndPitches(*chords[10]), (std::vector<std::pair<int, int>>{{8, 38}}));
  EXPECT_EQ(Rhythm(*chords[11]), 2);
  EXPECT_TRUE(chords[11]->notes.empty());
}

// The bar lines of tablature lines stand where the file puts them, as on note lines: one
// written at the end of a line (before the "\\" that continues it, too) or doubled, and in a
// tune without meter, whose bars would else run together into one bar as wide as its lines.
// An unmetered bar of more chords than a system takes goes on in the next system at a chord,
// no bar line added; a metered tune's bars are left to the re-barring.
TEST_F(AbcImportTest, TablatureLinesRepeatAsNoteLinesDo) {
  ASSERT_EQ(Import("X:1\nL:1/4\nM:2/4\nK:frenchtab\n|: a b :: c d :| e f |]\n"), 1u);
  EXPECT_EQ(BarStatuses(Last()), (std::vector<uint16_t>{0x91, 0xA1, 0x81, 0xB1}));
}

TEST_F(AbcImportTest, TablatureBarLinesStandWhereTheFilePutsThem) {
  struct Case {
    std::string meter;
    std::string music;
    std::string layout;  // "c" a chord, "|" a bar line, "/" a system break
  };
  const auto letters = [](size_t n, std::string_view letter) {
    std::string music;
    for (size_t i = 0; i < n; ++i) music += std::string(letter) + " ";
    return music;
  };
  const auto chords = [](size_t n) { return std::string(n, 'c'); };
  for (const Case& c : {Case{"none", "a b |\\\n\tc d || e :|\n", "cc|cc|c|"},
                        Case{"none", "|" + letters(24, "a") + "|" + letters(25, "b") + "|\n",
                             "|" + chords(24) + "|/" + chords(25) + "|"},
                        Case{"none", letters(70, "[a,c]") + "|\n",
                             chords(23) + "/" + chords(23) + "/" + chords(24) + "|"},
                        Case{"4/4", "a b c | d e f g |\nab |\n", "ccc|cccc|cc|"}}) {
    SCOPED_TRACE(c.music);
    ASSERT_EQ(Import("X:1\nM:" + c.meter + "\nL:1/4\nK:frenchtab\n" + c.music), 1u);
    std::string layout;
    for (const auto& system : Last().systems.items()) {
      if (!layout.empty()) layout += '/';
      for (const auto& e : system->Line(0)->firstVoice) {
        if (e == nullptr) continue;
        // A bar longer than its meter keeps its length by a hidden time signature.
        const CMetaEvent* meter = e->metaEvents.Find(CMetaEvent::kTimeSignature);
        if (e->IsSpecialEvent() && meter != nullptr && (meter->value & 1) == 0) continue;
        layout += e->IsChord() ? 'c' : e->IsBarLine() ? '|' : '?';
      }
    }
    EXPECT_EQ(layout, c.layout);
  }
}

TEST_F(AbcImportTest, BourdonsOnAnInstrumentThatHasThem) {
  CAbcImport abc(doc);
  ASSERT_EQ(abc.ReadAbcText("X:1\nK:frenchtab\n{7 {, {,,,,\n", Theorbo()), 1u);
  const std::vector<const nChord*> chords = Chords(Last());
  ASSERT_EQ(chords.size(), 3u);
  EXPECT_EQ(CoursesAndPitches(*chords[0]), (std::vector<std::pair<int, int>>{{6, 38}}));
  EXPECT_EQ(CoursesAndPitches(*chords[1]), (std::vector<std::pair<int, int>>{{7, 36}}));
  EXPECT_EQ(CoursesAndPitches(*chords[2]), (std::vector<std::pair<int, int>>{{10, 31}}));
}

// The steps of a "w:" line written out: a syllable as itself, "*" a note without one, "|" the
// rest of the bar without one.
std::string Steps(std::string_view words) {
  std::string out;
  for (const AbcSyllable& step : SplitAbcWords(words)) {
    if (!out.empty()) out += ' ';
    out += step.kind == AbcSyllable::Kind::kText       ? "[" + step.text + "]"
           : step.kind == AbcSyllable::Kind::kSkipNote ? std::string("*")
                                                       : std::string("|");
  }
  return out;
}

TEST(AbcWordsTest, SyllablesHoldsAndSkips) {
  const struct {
    std::string_view words;
    std::string_view steps;
  } cases[] = {
      {"la-la li", "[la-] [la] [li]"},
      {"  Do-mi-num.  ", "[Do-] [mi-] [num.]"},
      // A hyphen after a blank or another hyphen is a note of its own, and the word before goes on.
      {"Ma-gni - - fi-cat", "[Ma-] [gni-] * * [fi-] [cat]"},
      {"lied*** a", "[lied] * * * [a]"},
      // After "*" a hyphen only ends the skipped note.
      {"me**- * a", "[me] * * * [a]"},
      {"Do*** -*** *-* mi-", "[Do-] * * * * * * * * * [mi-]"},
      {"Kyr_ _ie", "[Kyr] * * [ie]"},
      {"one | two", "[one] | [two]"},
      {"1.~~Nun bin", "[1.  Nun] [bin]"},
      {"well\\-known", "[well-known]"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Steps(c.words), c.steps) << c.words;
}

TEST(AbcWordsTest, AccentedLetters) {
  const struct {
    std::string_view text;
    std::string_view decoded;
  } cases[] = {
      {"Tom\\'as", "Tom\xC3\xA1s"},
      {"l\\'e-ge-re re-\\cce-vour O\\`u", "l\xC3\xA9-ge-re re-\xC3\xA7" "e-vour O\xC3\xB9"},
      {"hin-f\\\"ur Stra\\sse \\AEther \\~n", "hin-f\xC3\xBCr Stra\xC3\x9F" "e \xC3\x86ther \xC3\xB1"},
      // Escapes it does not know stay for the readers that know them; so does a closing backslash.
      {"a\\-b \\\\'e \\q end\\", "a\\-b \\\\'e \\q end\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeAbcEscapes(c.text), c.decoded) << c.text;
}

TEST_F(AbcImportTest, WordsGoUnderTheNotesOfTheLineBefore) {
  ASSERT_EQ(Import("X:1\nT:Tom\\'as\nK:C\nAB z c | d e f |\nw:la-la li | do*\nw:2.~Ver-se\\-two\n"
                   "w:three _ _ e\n"),
            1u);
  EXPECT_EQ(Last().Title().text, "Tom\xC3\xA1s");
  std::vector<std::string> words;
  for (const nChord* chord : Chords(Last())) {
    if (chord->notes.empty()) continue;
    const CMetaEvent* lyric = MetaOfKind(*chord, CMetaEvent::kLyrics);
    words.push_back(lyric != nullptr ? lyric->text : "-");
  }
  // Rests and bars get nothing; each verse is a further line; "|" skips to the next bar.
  EXPECT_EQ(words, (std::vector<std::string>{"la-\r2. Ver-\rthree", "la\rse-two", "li", "do\r\re", "-", "-"}));
}

// A line of text longer than a line's buffer (a syllable of 300 KB, a title, a comment) is
// read whole as what it is: none of it becomes notes.
TEST_F(AbcImportTest, ALongLineOfTextStaysText) {
  const std::string syllable(300000, 'a');
  const std::string title(20000, 'T');
  ASSERT_EQ(Import("X:1\nT:" + title + "\n%" + std::string(20000, 'c') + "\nK:C\nCDEF|GABc|\nw:" + syllable +
                   " la la\nw:" + std::string(9000, 'e') + "\n"),
            1u);
  const std::vector<const nChord*> chords = Chords(Last());
  size_t notes = 0;
  for (const nChord* chord : chords) notes += chord->notes.size();
  EXPECT_EQ(notes, 8u);
  EXPECT_EQ(Last().Title().text, title);
  const CMetaEvent* first = MetaOfKind(*chords.at(0), CMetaEvent::kLyrics);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->text, syllable + "\r" + std::string(9000, 'e'));
  EXPECT_EQ(MetaOfKind(*chords.at(2), CMetaEvent::kLyrics)->text, "la");
}

TEST_F(AbcImportTest, TextsInWindows1252AreReadAsSuch) {
  ASSERT_EQ(Import("X:1\nT:Pavane d\xE9" "di\xE9" "e\nK:C\nA\n"), 1u);
  EXPECT_EQ(Last().Title().text, "Pavane d\xC3\xA9" "di\xC3\xA9" "e");
  ASSERT_EQ(Import("X:1\nT:Caf\xC3\xA9\nK:C\nA\n"), 1u);
  EXPECT_EQ(Last().Title().text, "Caf\xC3\xA9");
}

TEST_F(AbcImportTest, AFileThatCannotBeOpenedAddsNothing) {
  TempDir dir;
  const size_t before = doc.sections.size();
  CAbcImport abc(doc);
  EXPECT_EQ(abc.ReadAbcFile(dir.File("missing.abc")), 0u);
  EXPECT_EQ(doc.sections.size(), before);
  EXPECT_EQ(prompts.messages,
            (std::vector<std::string>{"Unable to open abc file: " + dir.File("missing.abc") + ":\nNo such file or directory"}));
  // A file past the size an import reads says so, with the limit (a sparse file: no disk used).
  std::ofstream(dir.File("large.abc")) << "X:1\n";
  std::filesystem::resize_file(dir.File("large.abc"), kMaxImportFileBytes + 1);
  EXPECT_EQ(abc.ReadAbcFile(dir.File("large.abc")), 0u);
  EXPECT_EQ(prompts.messages.back(), "Unable to open abc file: " + dir.File("large.abc") +
                                         ":\nFile too large: 67108865 bytes, more than the 67108864 bytes it may have");
  EXPECT_EQ(doc.sections.size(), before);
}

TEST_F(AbcImportTest, HostileTexts) {
  std::string sparse;
  for (int i = 0; i < 1024; ++i) sparse += std::string(1023, ' ') + "A";
  for (const std::string& text : std::vector<std::string>{
           "X:1\nK:C\n" + sparse, "X:1\nK:C\n" + std::string(1 << 20, '!'), "X:1\nK:C\n" + std::string(1 << 20, '"'),
           "X:1\nK:C frenchtab\n" + std::string(1 << 20, ',') + "a", "X:1\nL:1/0\nK:C\nA,,,,,,,,,,,,,,,,,,,,,,,,,,A''",
           std::string("X:1\nK:C frenchtab\n{99 {,,,,,,,,,,,,,,,,,,,,,,,,, (99999999 aaaaa"),
           std::string("X:1\nK:C\n(((((((((()))))))))) [[[[ ]]]] |1,2,3 \"unclosed\n!never"),
           std::string("X:1\nK:C\nA99999999999999999999/99999999999999999 B///////////////////////////////// [V:"),
           std::string("X:1\nK:C\n(9999999 A B C\nV:\nV:1\nV:2\nV:1 clef=bass\n[V:2] A"),
           std::string("\0\xFF\x80\n\x01X:\n", 7), std::string("K:\xC3\nM:/\nL:/\nQ:=\nX:\n")}) {
    EXPECT_GE(Import(text), 1u);
  }
}

}  // namespace
}  // namespace vornel::testing
