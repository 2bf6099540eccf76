// MusicXML of small sections built here, compared with golden files checked by hand, and the
// points the golden files show spelled out.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <tinyxml2.h>

#include "layout/ExportFixtures.h"
#include "layout/export/CMusicXMLChordPrinter.h"
#include "layout/export/MusicXmlExport.h"
#include "model/events/CMetaEvent.h"
#include "model/events/ClefChange.h"
#include "model/instrument/CClef.h"
#include "platform/io/FileIO.h"

namespace vornel {
namespace {

using namespace testing;

const ExportDate kDate{2024, 3, 7};

// One instrument on a tablature: rests, chords, a lyric, accidentals, and the bar lines that
// shape measures (repeats, hidden and unnumbered bars, a stave break, a system ending on a bar).
std::unique_ptr<CVornelTabDoc> MeasuresDocument() {
  auto doc = NewDocument(2);
  doc->settings.Text(CDocumentSettings::kTitle).text = "Lachrimae";
  doc->settings.Text(CDocumentSettings::kAuthor).text = "J. Dowland";
  CSystemArray& section = *doc->sections.at(0);
  section.Title().text = "Pavan";
  section.tempo = 0x1000 | 72;  // a flag above the beats per minute
  section.key.alterations = 2;
  section.key.bemol = 0;
  section.Definition(0)->nameText.text = "Lute";
  section.Definition(0)->midi.patch = 24;

  nChordArray& first = VoiceOf(*doc, 0);
  first.push_back(ChordOf(3, {{67, 0}}));                      // a quarter spelled from its pitch
  first.push_back(ChordOf(2));                                 // a half rest
  auto triad = ChordOf(3 | 8, {{67, 0}, {62, 1}, {58, 2}});    // a dotted quarter with a lyric
  triad->notes.at(2)->name = SpelledName(1, 4, nNotes::kFlat);
  triad->metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kLyrics, "la", 0, 0, 0));
  first.push_back(std::move(triad));
  first.push_back(Bar(0x81, 2));                             // a backward repeat
  first.push_back(ChordOf(4, {{69, 0}}));
  first.push_back(Bar(0x21, 3));                             // a hidden bar
  first.push_back(ChordOf(4, {{71, 0}}));
  first.push_back(Bar(1, 0, nChord::kSkipNumber));           // a bar the numbering skips
  first.push_back(ChordOf(4, {{72, 0}}));
  first.push_back(Bar(1, 5));                                // the system ends on a bar

  nChordArray& second = VoiceOf(*doc, 1);
  second.push_back(ChordOf(4, {{67, 0}}));
  second.push_back(Bar(0x91, 6));                            // a forward repeat
  second.push_back(ChordOf(4, {{67, 0}}));
  second.push_back(Bar(0xD1, 7));                            // a dotted bar
  second.push_back(ChordOf(4, {{67, 0}}));
  second.push_back(Bar(0xA1, 8));                            // repeats both ways
  second.push_back(ChordOf(4, {{67, 0}}));
  second.push_back(Bar(0x41, 0));                            // a stave break inside the measure
  second.push_back(ChordOf(4, {{67, 0}}));
  return doc;
}

// Two instruments: a lute shown on a tablature and a G8 staff, and a bass viol on an F clef;
// every header text filled, with characters to escape.
std::unique_ptr<CVornelTabDoc> PartsDocument() {
  auto doc = NewDocument(1);
  const char* texts[] = {"Suite <1>", "Anon. & friends", "MS 31", "A. Copyist", "(c) none", "Première"};
  for (size_t i = 0; i < 6; ++i) doc->settings.texts.at(i)->text = texts[i];
  CSystemArray& section = *doc->sections.at(0);
  CInstrumentDlg& lute = *section.Definition(0);
  lute.ApplyNotationPreset(7);
  lute.nameText.text.clear();
  lute.midi.name = "Acoustic Guitar";
  lute.key.transposePitch = -12;
  CInstrumentDlg& viol = *section.AddInstrument(std::make_unique<CInstrumentDlg>());
  viol.ApplyNotationPreset(3);
  viol.nameText.text = "Bass viol";
  VoiceOf(*doc, 0, 0).push_back(ChordOf(3, {{67, 0}, {60, 2}}));
  VoiceOf(*doc, 0, 1).push_back(ChordOf(2, {{48, 4}}));
  return doc;
}

struct GoldenCase {
  const char* name;
  std::function<std::unique_ptr<CVornelTabDoc>()> build;
};

TEST(MusicXmlExport, GoldenSections) {
  const GoldenCase cases[] = {{"measures.xml", MeasuresDocument}, {"parts.xml", PartsDocument}};
  for (const GoldenCase& c : cases) {
    auto doc = c.build();
    const std::optional<std::string> text = SectionMusicXmlText(*doc, 0, kDate);
    ASSERT_TRUE(text) << c.name;
    EXPECT_EQ(text->find('\r'), std::string::npos) << c.name;
    ExpectGoldenFile(c.name, *text);
  }
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(MusicXmlExport, MeasuresCloseWhereTheirBarLinesStand) {
  auto doc = MeasuresDocument();
  const std::string text = *SectionMusicXmlText(*doc, 0, kDate);
  EXPECT_TRUE(Contains(text, "<encoding-date>2024-03-07</encoding-date>"));
  EXPECT_TRUE(Contains(text, "<midi-program>25</midi-program>"));
  EXPECT_TRUE(Contains(text, "<fifths>+2</fifths>"));
  EXPECT_TRUE(Contains(text, "<sound tempo=\"72\" dynamics=\"71\"/>"));
  EXPECT_TRUE(Contains(text, "<duration>144</duration>"));
  EXPECT_TRUE(Contains(text, "<alter>-1</alter>"));
  // The header has no comments, so no credit of its own; the section's title makes one.
  EXPECT_EQ(text.find("<credit "), text.rfind("<credit "));
  // The backward repeat ends measure 1; the hidden bar's measure has no bar line.
  EXPECT_TRUE(Contains(text, "<bar-style>light-heavy</bar-style>\n                <repeat direction=\"backward\"/>\n"
                             "            </barline>\n        </measure>\n        <measure number=\"2\">"));
  EXPECT_TRUE(Contains(text, "<measure number=\"3\">"));
  EXPECT_TRUE(Contains(text, "<measure number=\"3X1\" implicit=\"yes\">"));
  // The first system ends on bar 5: the second system starts measure 5, with its print first.
  EXPECT_TRUE(Contains(text, "<measure number=\"5\">\n            <print new-system=\"yes\"/>"));
  EXPECT_TRUE(Contains(text, "<barline location=\"left\">\n                <bar-style>heavy-light</bar-style>\n"
                             "                <repeat direction=\"forward\"/>"));
  EXPECT_TRUE(Contains(text, "<bar-style>dotted</bar-style>"));
  EXPECT_FALSE(Contains(text, "light-dotted-light"));
  EXPECT_FALSE(Contains(text, "<measure>"));
}

TEST(MusicXmlExport, EachStaffIsAPartOfOneStaff) {
  auto doc = PartsDocument();
  const std::string text = *SectionMusicXmlText(*doc, 0, kDate);
  for (const char* id : {"P1-0", "P1-1", "P2-0"}) {
    EXPECT_TRUE(Contains(text, std::string("<part id=\"") + id + "\">")) << id;
  }
  EXPECT_FALSE(Contains(text, "<staves>2</staves>"));
  EXPECT_FALSE(Contains(text, "<clef number=\"2\">"));
  EXPECT_TRUE(Contains(text, "<sign>G</sign>\n                    <line>2</line>\n"
                             "                    <clef-octave-change>-1</clef-octave-change>"));
  EXPECT_TRUE(Contains(text, "<sign>F</sign>\n                    <line>4</line>"));
  EXPECT_TRUE(Contains(text, "<instrument-name>Acoustic Guitar</instrument-name>"));
  EXPECT_TRUE(Contains(text, "<movement-title>Suite &lt;1&gt;</movement-title>"));
  EXPECT_TRUE(Contains(text, "Première</credit-words>"));
}

// The text of each `name` element under `parent`, in order.
std::vector<std::string> TextsOf(const tinyxml2::XMLElement* parent, const char* name) {
  std::vector<std::string> texts;
  for (const auto* e = parent != nullptr ? parent->FirstChildElement(name) : nullptr; e != nullptr;
       e = e->NextSiblingElement(name)) {
    texts.push_back(e->GetText() != nullptr ? e->GetText() : "");
  }
  return texts;
}

// A tablature is written as one that readers can set: its staff details give a line and the
// tuning of each course (the last course the lowest line), and each note the course and fret it
// stands on; a note that came without a course takes the one the tablature gives its pitch. The
// instrument's staff of notation writes pitches alone.
TEST(MusicXmlExport, ATablatureWritesEachNotesCourseAndFret) {
  auto doc = NewDocument(1);
  CSystemArray& section = *doc->sections.at(0);
  section.Definition(0)->ApplyNotationPreset(7);  // a tablature over a G8 staff
  nChordArray& voice = VoiceOf(*doc, 0);
  voice.push_back(ChordOf(3, {{69, 0}, {60, 2}}));  // the first course's second fret, the third's third
  voice.push_back(ChordOf(3));                      // a rest
  voice.push_back(ChordOf(3, {{55, nNotes::kNoCourse}}));  // G3: the fourth course's second fret
  const std::string text = *SectionMusicXmlText(*doc, 0, kDate);
  tinyxml2::XMLDocument read;
  ASSERT_EQ(read.Parse(text.c_str()), tinyxml2::XML_SUCCESS);
  const tinyxml2::XMLElement* score = read.FirstChildElement("score-partwise");
  const tinyxml2::XMLElement* tab = score->FirstChildElement("part");
  const tinyxml2::XMLElement* measure = tab->FirstChildElement("measure");
  const tinyxml2::XMLElement* details = measure->FirstChildElement("attributes")->FirstChildElement("staff-details");
  ASSERT_NE(details, nullptr);
  EXPECT_EQ(TextsOf(details, "staff-lines"), std::vector<std::string>{"7"});
  std::vector<std::string> tuning;
  for (const auto* line = details->FirstChildElement("staff-tuning"); line != nullptr;
       line = line->NextSiblingElement("staff-tuning")) {
    tuning.push_back(std::string(line->Attribute("line")) + ":" + TextsOf(line, "tuning-step")[0] +
                     TextsOf(line, "tuning-octave")[0]);
  }
  EXPECT_EQ(tuning, (std::vector<std::string>{"1:F2", "2:G2", "3:C3", "4:F3", "5:A3", "6:D4", "7:G4"}));
  std::vector<std::string> places;
  for (const auto* note = measure->FirstChildElement("note"); note != nullptr; note = note->NextSiblingElement("note")) {
    const auto* technical = note->FirstChildElement("notations") != nullptr
                                ? note->FirstChildElement("notations")->FirstChildElement("technical")
                                : nullptr;
    places.push_back(technical == nullptr ? "-"
                                          : TextsOf(technical, "string")[0] + "/" + TextsOf(technical, "fret")[0]);
  }
  EXPECT_EQ(places, (std::vector<std::string>{"1/2", "3/3", "-", "4/2"}));
  const tinyxml2::XMLElement* staff = tab->NextSiblingElement("part");
  ASSERT_NE(staff, nullptr);
  EXPECT_EQ(std::string(staff->Attribute("id")), "P1-1");
  tinyxml2::XMLPrinter printed;
  staff->Accept(&printed);
  EXPECT_FALSE(Contains(printed.CStr(), "<technical>"));
  EXPECT_FALSE(Contains(printed.CStr(), "<staff-details>"));
}

// Each text of the header and of the section is a credit of its own, set where its words say.
TEST(MusicXmlExport, EachCreditHoldsOneText) {
  auto doc = NewDocument(1);
  doc->settings.Text(CDocumentSettings::kComments).text = "For the lute";
  CSystemArray& section = *doc->sections.at(0);
  section.Title().text = "Pavana prima";
  section.Author().text = "A. Newcomer";
  const std::string text = *SectionMusicXmlText(*doc, 0, kDate);
  tinyxml2::XMLDocument read;
  ASSERT_EQ(read.Parse(text.c_str()), tinyxml2::XML_SUCCESS);
  std::vector<std::string> credits;
  for (const auto* credit = read.FirstChildElement("score-partwise")->FirstChildElement("credit"); credit != nullptr;
       credit = credit->NextSiblingElement("credit")) {
    const std::vector<std::string> words = TextsOf(credit, "credit-words");
    EXPECT_EQ(words.size(), 1u);
    if (!words.empty()) credits.push_back(words[0]);
  }
  EXPECT_EQ(credits, (std::vector<std::string>{"For the lute", "Pavana prima", "A. Newcomer"}));
}

// The text between the first "<note>" holding `marker` and its "</note>".
std::string NoteWith(const std::string& text, const std::string& marker, size_t from = 0) {
  const size_t at = text.find(marker, from);
  if (at == std::string::npos) return {};
  const size_t start = text.rfind("<note>", at);
  return text.substr(start, text.find("</note>", at) - start);
}

std::string Pitch(const char* step, int alter, int octave) {
  std::string pitch = std::string("<step>") + step + "</step>\n";
  if (alter != 0) pitch += "                    <alter>" + std::to_string(alter) + "</alter>\n";
  return pitch + "                    <octave>" + std::to_string(octave) + "</octave>";
}

TEST(MusicXmlExport, PitchesSoundAsTheySoundInTheKey) {
  // Two sharps: an F spelled without an accidental sounds F sharp; B sharp and C flat take the
  // octave of their step; a name far from its pitch is spelled from the pitch.
  auto doc = NewDocument(1);
  CSystemArray& section = *doc->sections.at(0);
  section.key.alterations = 2;
  section.key.bemol = 0;
  nChordArray& voice = VoiceOf(*doc, 0);
  const struct {
    uint8_t pitch;
    uint16_t name;
  } notes[] = {{66, SpelledName(5, 5)},                    // F sharp by the key
               {72, SpelledName(1, 5, nNotes::kSharp)},    // B sharp 4
               {59, SpelledName(2, 5, nNotes::kFlat)},     // C flat 4
               {61, SpelledName(2, 5, nNotes::kSharp)},    // C sharp shown
               {72, SpelledName(1, 6, nNotes::kSharp)}};   // an old name an octave off
  for (const auto& n : notes) {
    voice.push_back(ChordOf(4, {{n.pitch, 0}}));
    voice.back()->notes.at(0)->name = n.name;
  }
  const std::string text = *SectionMusicXmlText(*doc, 0, kDate);
  const std::string expected[] = {Pitch("F", 1, 4), Pitch("B", 1, 4), Pitch("C", -1, 4), Pitch("C", 1, 4),
                                  Pitch("C", 0, 5)};
  size_t at = 0;
  for (const std::string& pitch : expected) {
    at = text.find("<step>", at);
    ASSERT_NE(at, std::string::npos) << pitch;
    EXPECT_EQ(text.substr(at, pitch.size()), pitch);
    ++at;
  }
}

// The divisions of a part are as fine as its tuplets need: triplets fit 96 to the quarter,
// quintuplets need five times as many, septuplets seven, both 35; 17-tuplets 17. Where the
// tuplets would need more than the finest divisions written, the last that would pass them is
// left rounded.
TEST(MusicXmlExport, DivisionsAsFineAsTheTupletsNeed) {
  using musicxml_export::CMusicXMLChordPrinter;
  const struct {
    std::vector<uint16_t> rhythms;
    int64_t factor;
  } cases[] = {
      {{0x14, 4, 3 | 8}, 1},
      {{0x24}, 5},
      {{0x24, 0x34, 0x14}, 35},
      {{0x94}, 17},
      {{0x24, 0x34, 0x64, 0x74, 0x94, 0x54}, 5 * 7 * 11 * 13 * 17},
  };
  for (const auto& c : cases) EXPECT_EQ(CMusicXMLChordPrinter::DivisionsFactor(c.rhythms), c.factor);
}

TEST(MusicXmlExport, ValuesTupletsHeldNotesAndTimeChanges) {
  auto doc = NewDocument(1);
  nChordArray& voice = VoiceOf(*doc, 0);
  for (int i = 0; i < 3; ++i) voice.push_back(ChordOf(0x14, {{60, 2}}));  // triplet eighths
  for (int i = 0; i < 5; ++i) voice.push_back(ChordOf(0x24, {{62, 1}}));  // quintuplet sixteenths
  voice.push_back(ChordOf(4 | 8));                                        // a dotted eighth rest
  voice.push_back(ChordOf(5, {{64, 1}}));
  auto bar = Bar(0x35, 2);
  bar->metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kTimeSignature, "true", 1, 3, 4));
  voice.push_back(bar);
  voice.push_back(ChordOf(2, {{67, 0}}));
  voice.push_back(ChordOf(3, {{67, 0}}));
  voice.back()->notes.at(0)->slur = 0x800;  // held from the half
  voice.push_back(ChordOf(3, {{67, 0}}));
  voice.RebarVoice(4, 4, nChordArray::kFromBarStart);  // as the editor has it: the first quintuplet marked to take the remainder
  const std::string text = *SectionMusicXmlText(*doc, 0, kDate);

  // The quintuplets need divisions five times as fine: 480 to the quarter.
  EXPECT_TRUE(Contains(text, "<divisions>480</divisions>"));
  const std::string triplet = NoteWith(text, "<step>C</step>");
  EXPECT_TRUE(Contains(triplet, "<duration>160</duration>"));
  EXPECT_TRUE(Contains(triplet, "<type>eighth</type>\n                <time-modification>\n"
                                "                    <actual-notes>3</actual-notes>\n"
                                "                    <normal-notes>2</normal-notes>"));
  // Five sixteenths in the time of four: 480 divisions between them, each its exact share.
  size_t at = 0;
  std::string durations;
  for (int i = 0; i < 5; ++i) {
    const std::string note = NoteWith(text, "<step>D</step>", at);
    at = text.find("<step>D</step>", at) + 1;
    EXPECT_TRUE(Contains(note, "<type>16th</type>")) << i;
    EXPECT_TRUE(Contains(note, "<actual-notes>5</actual-notes>")) << i;
    EXPECT_TRUE(Contains(note, "<normal-notes>4</normal-notes>")) << i;
    const size_t from = note.find("<duration>") + 10;
    durations += note.substr(from, note.find('<', from) - from) + " ";
  }
  EXPECT_EQ(durations, "96 96 96 96 96 ");
  EXPECT_TRUE(Contains(text, "<rest/>\n                <duration>360</duration>\n                <type>eighth</type>\n"
                             "                <dot/>"));
  // The new time opens the measure it starts.
  EXPECT_TRUE(Contains(text, "<measure number=\"2\">\n            <attributes>\n                <time>\n"
                             "                    <beats>3</beats>\n                    <beat-type>4</beat-type>"));
  const std::string half = NoteWith(text, "<type>half</type>");
  EXPECT_TRUE(Contains(half, "<tie type=\"start\"/>"));
  EXPECT_TRUE(Contains(half, "<tied type=\"start\"/>"));
  EXPECT_FALSE(Contains(half, "stop"));
  const std::string held = NoteWith(text, "<tie type=\"stop\"/>");
  EXPECT_TRUE(Contains(held, "<type>quarter</type>"));
  EXPECT_TRUE(Contains(held, "<tied type=\"stop\"/>"));
  EXPECT_FALSE(Contains(held, "start"));
}

// Tuplet values are grouped as another reader needs them to count the time: a group starts
// and stops on the first note of its first and last chords, fills the time of the tuplet's
// normal notes of its shortest type, and ends where another value or a bar line follows.
TEST(MusicXmlExport, TupletGroupsStartAndStop) {
  auto doc = NewDocument(1);
  nChordArray& voice = VoiceOf(*doc, 0);
  for (int i = 0; i < 6; ++i) voice.push_back(ChordOf(0x14, {{60, 2}}));  // two groups of triplet eighths
  voice.push_back(ChordOf(0x13, {{62, 1}, {67, 0}}));                     // a triplet quarter, a chord
  voice.push_back(ChordOf(0x14));                                        // and a triplet eighth rest
  for (int i = 0; i < 5; ++i) voice.push_back(ChordOf(0x25, {{64, 1}}));  // quintuplet sixteenths
  voice.push_back(ChordOf(4, {{65, 1}}));                                 // a plain eighth
  voice.push_back(ChordOf(0x14, {{60, 2}}));                              // a triplet cut by its bar
  voice.push_back(ChordOf(0x14, {{60, 2}}));
  voice.push_back(Bar(1, 2));
  voice.push_back(ChordOf(0x14, {{60, 2}}));
  const std::string text = *SectionMusicXmlText(*doc, 0, kDate);
  std::string marks;
  for (size_t at = text.find("<note>"); at != std::string::npos; at = text.find("<note>", at + 1)) {
    const std::string note = text.substr(at, text.find("</note>", at) - at);
    const bool starts = Contains(note, "<tuplet type=\"start\"/>");
    const bool stops = Contains(note, "<tuplet type=\"stop\"/>");
    marks += starts && stops ? "[]" : starts ? "[" : stops ? "]" : Contains(note, "<chord/>") ? "+" : ".";
  }
  EXPECT_EQ(marks, "[.][.]" "[+]" "[...]" "." "[]" "[]");
}

// Each system's voice is written on its own: a note held across the system break still ends
// the tie of the chord before the break, and a tie is started only where a held note follows.
TEST(MusicXmlExport, TiesReachAcrossSystems) {
  auto doc = NewDocument(2);
  VoiceOf(*doc, 0).push_back(ChordOf(2, {{60, 1}}));
  nChordArray& second = VoiceOf(*doc, 1);
  for (const uint32_t slur : {0x800u, 0u, 0x800u}) {
    second.push_back(ChordOf(3, {{60, 1}}));
    second.back()->notes.at(0)->slur = slur;
  }
  const std::string text = *SectionMusicXmlText(*doc, 0, kDate);
  const char* const expected[] = {"start", "stop", "start", "stop"};
  size_t at = 0;
  for (size_t i = 0; i < std::size(expected); ++i) {
    const std::string note = NoteWith(text, "<step>C</step>", at);
    at = text.find("<step>C</step>", at) + 1;
    EXPECT_TRUE(Contains(note, std::string("<tie type=\"") + expected[i] + "\"/>")) << i;
    EXPECT_FALSE(Contains(note, std::string("<tie type=\"") + expected[1 - i % 2] + "\"/>")) << i;
  }
  EXPECT_EQ(text.find("<step>C</step>", at), std::string::npos);
}

TEST(MusicXmlExport, KeyboardStavesWalkOneVoiceEach) {
  auto doc = NewDocument(1);
  CSystemArray& section = *doc->sections.at(0);
  section.Definition(0)->ApplyNotationPreset(5);  // a G and an F clef
  VoiceOf(*doc, 0).push_back(ChordOf(3, {{72, 0}}));
  doc->sections.at(0)->System(0)->Line(0)->secondVoice.push_back(ChordOf(3, {{48, 5}}));
  std::string text = *SectionMusicXmlText(*doc, 0, kDate);
  const size_t lower = text.find("<part id=\"P1-1\">");
  ASSERT_NE(lower, std::string::npos);
  EXPECT_TRUE(Contains(text.substr(0, lower), "<octave>5</octave>"));
  EXPECT_FALSE(Contains(text.substr(0, lower), "<octave>3</octave>"));
  EXPECT_TRUE(Contains(text.substr(lower), "<octave>3</octave>"));
  EXPECT_FALSE(Contains(text.substr(lower), "<octave>5</octave>"));

  // A tablature and its notation show the same music: both walk the first voice. The second
  // voice, which neither shows, is a part of its own after them.
  section.Definition(0)->ApplyNotationPreset(7);
  text = *SectionMusicXmlText(*doc, 0, kDate);
  const size_t second = text.find("<part id=\"P1-1\">");
  const size_t third = text.find("<part id=\"P1-2\">");
  ASSERT_NE(second, std::string::npos);
  ASSERT_NE(third, std::string::npos);
  EXPECT_TRUE(Contains(text.substr(second, third - second), "<octave>5</octave>"));
  EXPECT_FALSE(Contains(text.substr(0, third), "<octave>3</octave>"));
  EXPECT_TRUE(Contains(text.substr(third), "<octave>3</octave>"));
}

TEST(MusicXmlExport, KeyAndClefChangesStandWhereTheyAre) {
  // Two flats, then one flat and a C clef on the fourth line on a bar line, then a key of
  // three sharps inside the next measure; the lower staff's own clef change is not the
  // upper's.
  auto doc = NewDocument(1);
  CSystemArray& section = *doc->sections.at(0);
  section.key.SetSignature(-2, false);
  section.Definition(0)->ApplyNotationPreset(5);
  nChordArray& upper = VoiceOf(*doc, 0);
  upper.push_back(ChordOf(1, {{70, 0}}));
  nChord* bar = upper.push_back(Bar(0x19, 1));
  bar->metaEvents.SetMetaEvent(CMetaEvent::kClef, "", clef_change::kPutsClef | CClef::kCClef, 2, clef_change::KeyWord(-1));
  upper.push_back(ChordOf(3, {{65, 0}}));
  upper.push_back(std::make_unique<nChord>(0x92));
  upper.back()->metaEvents.SetMetaEvent(CMetaEvent::kClef, "", 0, 0, clef_change::KeyWord(3));
  upper.push_back(ChordOf(3, {{69, 0}}));
  upper.push_back(ChordOf(2, {{73, 0}}));
  nChord* lower = upper.push_back(std::make_unique<nChord>(0x92, 0x01));
  lower->metaEvents.SetMetaEvent(CMetaEvent::kClef, "", clef_change::kPutsClef | CClef::kGClef, 0, 0);
  const std::string text = *SectionMusicXmlText(*doc, 0, kDate);
  const std::string first = text.substr(0, text.find("<part id=\"P1-1\">"));
  const std::string second = first.substr(first.find("<measure", first.find("<measure") + 1));
  EXPECT_TRUE(Contains(first, "<fifths>-2</fifths>"));
  EXPECT_TRUE(Contains(second, "<attributes>\n                <key>\n                    <fifths>-1</fifths>"));
  EXPECT_TRUE(Contains(second, "<sign>C</sign>\n                    <line>4</line>"));
  // Inside the measure, after its first note.
  EXPECT_LT(second.find("<step>F</step>"), second.find("<fifths>+3</fifths>"));
  // The first measure's clef and the change: the lower staff's change stays in its own part.
  EXPECT_EQ(first.find("<clef", first.find("<clef", first.find("<clef") + 1) + 1), std::string::npos);
}

TEST(MusicXmlExport, ASecondVoiceNoStaffWalksIsAPartOfItsOwn) {
  // One staff, two voices with notes (a drum kit's hands and feet): both are written, the
  // second voice as a part after the staff's, in the staff's clef.
  auto doc = NewDocument(1);
  doc->sections.at(0)->Definition(0)->ApplyNotationPreset(2);
  VoiceOf(*doc, 0).push_back(ChordOf(3, {{72, 0}}));
  doc->sections.at(0)->System(0)->Line(0)->secondVoice.push_back(ChordOf(3, {{48, 5}}));
  const std::string text = *SectionMusicXmlText(*doc, 0, kDate);
  const size_t second = text.find("<part id=\"P1-1\">");
  ASSERT_NE(second, std::string::npos) << text;
  EXPECT_TRUE(Contains(text, "<score-part id=\"P1-1\">"));
  EXPECT_TRUE(Contains(text.substr(0, second), "<octave>5</octave>"));
  EXPECT_TRUE(Contains(text.substr(second), "<octave>3</octave>"));
  EXPECT_TRUE(Contains(text.substr(second), "<sign>G</sign>"));
  // Without notes in the second voice the staff is the instrument's one part.
  doc->sections.at(0)->System(0)->Line(0)->secondVoice.DeleteChords();
  EXPECT_FALSE(Contains(*SectionMusicXmlText(*doc, 0, kDate), "P1-1"));
}

TEST(MusicXmlExport, ASecondVoiceOfATablatureIsATablaturePart) {
  // The part of a tablature's second voice takes the tablature's clef, its strings' tuning and
  // each note's string and fret, as the staff's own part does.
  auto doc = NewDocument(1);
  VoiceOf(*doc, 0).push_back(ChordOf(3, {{72, 0}}));
  doc->sections.at(0)->System(0)->Line(0)->secondVoice.push_back(ChordOf(3, {{55, 2}}));
  const std::string text = *SectionMusicXmlText(*doc, 0, kDate);
  const size_t second = text.find("<part id=\"P1-1\">");
  ASSERT_NE(second, std::string::npos) << text;
  for (const std::string& part : {text.substr(0, second), text.substr(second)}) {
    EXPECT_TRUE(Contains(part, "<sign>TAB</sign>")) << part;
    EXPECT_TRUE(Contains(part, "<staff-details>")) << part;
    EXPECT_TRUE(Contains(part, "<fret>")) << part;
  }
}

TEST(MusicXmlExport, ATransposingInstrumentIsWrittenAtWrittenPitch) {
  struct Case {
    const char* label;
    int transpose;         // the key's: written less sounding pitch
    uint8_t pitch;         // sounding
    int step;              // its spelling's step (octave x 7 + step from C)
    const char* fifths;    // the written key of C major
    const char* moved;     // the "transpose" element's children
    std::string written;
  };
  const Case cases[] = {
      {"a clarinet in A", 3, 69, 40, "-3", "<diatonic>-2</diatonic>\n                    <chromatic>-3</chromatic>",
       Pitch("C", 0, 5)},
      {"its C sharp, a written E", 3, 73, 42, "-3", "<diatonic>-2</diatonic>", Pitch("E", 0, 5)},
      {"a bass clarinet in B flat, an octave and a step below", 14, 58, 34, "+2",
       "<diatonic>-1</diatonic>\n                    <chromatic>-2</chromatic>\n"
       "                    <octave-change>-1</octave-change>",
       Pitch("C", 0, 5)},
  };
  for (const Case& c : cases) {
    auto doc = NewDocument(1);
    CSystemArray& section = *doc->sections.at(0);
    section.Definition(0)->ApplyNotationPreset(3);
    section.Definition(0)->key.transpose = c.transpose;
    VoiceOf(*doc, 0).push_back(ChordOf(3, {{c.pitch, 0}}));
    ASSERT_TRUE(VoiceOf(*doc, 0).back()->notes.at(0)->SetWrittenSpelling(c.step, section.key)) << c.label;
    const std::string text = *SectionMusicXmlText(*doc, 0, kDate);
    EXPECT_TRUE(Contains(text, std::string("<fifths>") + c.fifths + "</fifths>")) << c.label;
    EXPECT_TRUE(Contains(text, std::string("<transpose>\n                    ") + c.moved)) << c.label;
    EXPECT_TRUE(Contains(text, c.written)) << c.label << "\n" << text;
  }
}

TEST(MusicXmlExport, MeasuresAreNumberedFromTheFirstBarAndOpenInTheirTime) {
  // A pickup numbered 0 in a time that does not show, then bars over a system break.
  auto doc = NewDocument(2);
  CSystemArray& section = *doc->sections.at(0);
  section.barOffset = 0;
  nChordArray& first = VoiceOf(*doc, 0);
  first.AppendTimeSignature(1, 4)->metaEvents.at(0)->value = 0;
  first.push_back(ChordOf(3, {{60, 2}}));
  first.push_back(Bar(0x11, 1));
  first.AppendTimeSignature(4, 4);
  first.push_back(ChordOf(1, {{62, 1}}));
  nChordArray& second = VoiceOf(*doc, 1);
  second.push_back(Bar(1, 0));  // the bar a system starts with is not numbered
  second.push_back(ChordOf(1, {{64, 1}}));
  second.push_back(Bar(1, 3));
  second.push_back(ChordOf(1, {{65, 1}}));
  const std::string text = *SectionMusicXmlText(*doc, 0, kDate);
  EXPECT_TRUE(Contains(text, "<measure number=\"0\" implicit=\"yes\">"));
  EXPECT_TRUE(Contains(text, "<time print-object=\"no\">\n                    <beats>1</beats>"));
  EXPECT_TRUE(Contains(text, "<measure number=\"1\">\n            <attributes>\n                <time>\n"
                             "                    <beats>4</beats>"));
  EXPECT_TRUE(Contains(text, "<measure number=\"2\">\n            <print new-system=\"yes\"/>"));
  EXPECT_TRUE(Contains(text, "<measure number=\"3\">"));
  EXPECT_EQ(text.find("<beats>4</beats>"), text.rfind("<beats>4</beats>"));  // no invented 4/4 before
}

TEST(MusicXmlExport, ATablaturesSignIsWrittenOverTheTimeItsBarsHold) {
  // A lone "3" counting 3/4 over bars of three minims (a hidden 3/2 keeps them) is the single
  // number 3 over halves, once: no hidden change follows. The common-time sign is "common", and
  // a hidden length the time in force holds already writes nothing.
  struct Case {
    const char* name;
    std::function<void(nChordArray&)> fill;
    const char* time;  // the attributes' time
    int times;         // how many <time> the part writes
  };
  const auto shown = [](nChordArray& voice, int32_t beats, int32_t beatType, uint32_t look) {
    voice.AppendTimeSignature(beats, beatType)->metaEvents.at(0)->value |= look;
  };
  const auto hidden = [](nChordArray& voice, int32_t beats, int32_t beatType) {
    voice.AppendTimeSignature(beats, beatType)->metaEvents.at(0)->value = 0;
  };
  const std::vector<Case> cases = {
      {"three minims under a lone figure",
       [&](nChordArray& v) {
         shown(v, 3, 4, CMetaEvent::kTimeNumeratorOnly);
         hidden(v, 3, 2);
         for (int bar = 1; bar <= 2; ++bar) {
           for (int k = 0; k < 3; ++k) v.push_back(ChordOf(2, {{67, 0}}));
           v.push_back(Bar(0x11, bar));
         }
       },
       "<time symbol=\"single-number\">\n                    <beats>3</beats>\n                    <beat-type>2</beat-type>",
       1},
      {"three quarters under a lone figure",
       [&](nChordArray& v) {
         shown(v, 3, 4, CMetaEvent::kTimeNumeratorOnly);
         for (int k = 0; k < 3; ++k) v.push_back(ChordOf(3, {{67, 0}}));
         v.push_back(Bar(0x11, 1));
       },
       "<time symbol=\"single-number\">\n                    <beats>3</beats>\n                    <beat-type>4</beat-type>",
       1},
      {"common time, a hidden 2/2 in it",
       [&](nChordArray& v) {
         shown(v, 4, 4, CMetaEvent::kTimeSymbol);
         v.push_back(ChordOf(1, {{67, 0}}));
         v.push_back(Bar(0x11, 1));
         hidden(v, 2, 2);
         v.push_back(ChordOf(1, {{67, 0}}));
         v.push_back(Bar(0x11, 2));
       },
       "<time symbol=\"common\">\n                    <beats>4</beats>\n                    <beat-type>4</beat-type>", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = NewDocument(1);
    c.fill(VoiceOf(*doc, 0));
    const std::string text = *SectionMusicXmlText(*doc, 0, kDate);
    EXPECT_TRUE(Contains(text, c.time)) << text;
    int times = 0;
    for (size_t at = text.find("<time"); at != std::string::npos; at = text.find("<time", at + 1)) ++times;
    EXPECT_EQ(times, c.times) << text;
  }
}

TEST(MusicXmlExport, VoltaEndingsOpenTheirMeasuresAndStopWhereTheyReach) {
  auto doc = NewDocument(1);
  nChordArray& voice = VoiceOf(*doc, 0);
  const auto ending = [](uint16_t status, uint32_t number, const char* text, uint32_t reach, int open) {
    auto bar = Bar(status, number);
    bar->metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kEnding, text, reach, open, 0));
    return bar;
  };
  // Two endings of two measures each: the reach counts chords, the bar lines between them not.
  voice.push_back(ChordOf(1, {{60, 2}}));
  voice.push_back(ending(0x11, 2, "1.", 2, 0));
  voice.push_back(ChordOf(1, {{62, 1}}));
  voice.push_back(Bar(0x11, 3));
  voice.push_back(ChordOf(1, {{63, 1}}));
  voice.push_back(ending(0x81, 4, "2.", 3, 1));  // a backward repeat ends the first ending
  voice.push_back(ChordOf(1, {{64, 1}}));
  voice.push_back(Bar(1, 5));
  voice.push_back(ChordOf(2, {{65, 1}}));
  voice.push_back(ChordOf(2, {{67, 1}}));
  voice.push_back(Bar(1, 6));
  voice.push_back(ChordOf(1, {{69, 1}}));
  const std::string text = *SectionMusicXmlText(*doc, 0, kDate);
  EXPECT_TRUE(Contains(text, "<measure number=\"2\">\n            <barline location=\"left\">\n"
                             "                <ending number=\"1\" type=\"start\">1.</ending>"));
  EXPECT_EQ(text.find("<ending number=\"1\" type=\"stop\"/>"), text.rfind("<ending number=\"1\" type=\"stop\"/>"));
  EXPECT_TRUE(Contains(text, "<bar-style>light-heavy</bar-style>\n                <ending number=\"1\" type=\"stop\"/>\n"
                             "                <repeat direction=\"backward\"/>\n            </barline>\n        </measure>\n"
                             "        <measure number=\"4\">"));
  EXPECT_TRUE(Contains(text, "<ending number=\"2\" type=\"start\">2.</ending>"));
  EXPECT_TRUE(Contains(text, "<bar-style>regular</bar-style>\n                <ending number=\"2\" type=\"discontinue\"/>"
                             "\n            </barline>\n        </measure>\n        <measure number=\"6\">"));
}

TEST(MusicXmlExport, MissingSectionWritesNothing) {
  auto doc = MeasuresDocument();
  EXPECT_FALSE(SectionMusicXmlText(*doc, 1, kDate));
  TempDir dir;
  EXPECT_EQ(WriteSectionMusicXml(*doc, dir.File("out.xml"), 3, kDate), 0);
  EXPECT_EQ(WriteSectionMusicXml(*doc, dir.File("out.xml"), -1, kDate), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.xml")));
  EXPECT_EQ(WriteSectionMusicXml(*doc, dir.File("out.xml"), 0, kDate), 1);
  EXPECT_TRUE(std::filesystem::exists(dir.File("out.xml")));
  EXPECT_EQ(WriteSectionMusicXml(*doc, dir.File("no/such/folder/out.xml"), 0, kDate), 0);
}

// The file is written a piece at a time as the printer goes: a section of several pieces, with
// escaped lyrics among its notes, gives the file the very bytes of the whole text.
TEST(MusicXmlExport, ALongSectionIsWrittenInPiecesAsOneText) {
  auto doc = NewDocument(300);
  for (size_t system = 0; system < 300; ++system) {
    nChordArray& voice = VoiceOf(*doc, system);
    for (int bar = 0; bar < 2; ++bar) {
      for (int c = 0; c < 4; ++c) {
        auto chord = ChordOf(4, {{60 + c, 0}, {55 - c, 2}});
        if (c == 1) chord->metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kLyrics, "a & b", 0, 0, 0));
        voice.push_back(std::move(chord));
      }
      voice.push_back(Bar(1, static_cast<int>(system * 2 + bar + 2)));
    }
  }
  const std::string text = *SectionMusicXmlText(*doc, 0, kDate);
  ASSERT_GT(text.size(), 4 * musicxml_export::MusicXmlPrinterBase::kFlushBytes);
  TempDir dir;
  ASSERT_EQ(WriteSectionMusicXml(*doc, dir.File("long.xml"), 0, kDate), 1);
  EXPECT_TRUE(testing::SameText(ReadFileText(dir.File("long.xml")).value_or(""), text));
}

TEST(MusicXmlExport, DateText) {
  EXPECT_EQ((ExportDate{987, 12, 31}.Text()), "0987-12-31");
  const ExportDate today = ExportDate::Today();
  EXPECT_GE(today.year, 2024);
  EXPECT_EQ(today.Text().size(), 10u);
}

}  // namespace
}  // namespace vornel
