/*
 * Tests the section model (CSystemArray) and the list of sections (CSectionArray) by storing and
 * reloading them through the binary archive and through XML, and by checking what loading does to
 * records written by older versions. The helpers at the top turn a section into bytes or compact
 * XML text and back, so a round trip can be checked by comparing the second output with the first.
 * RichSection builds one section that reaches most fields and event kinds, and returns it as
 * reloaded from its own record, so later comparisons start from the shape loading gives. Other
 * tests build old-format records with testing::OldSection, or edit written XML elements, to reach
 * defaults, clamped indexes and refused input.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/score/CSectionArray.h"
#include "model/score/CSystemArray.h"
#include "model/OldRecords.h"
#include "model/ScoreText.h"
#include "model/XmlTestText.h"
#include "platform/archive/ArchiveReader.h"
#include "platform/archive/ArchiveWriter.h"
#include "support/Bytes.h"
#include "support/ScriptedPrompts.h"
#include "support/XmlText.h"

namespace vornel {
namespace {

// Reads a section from bytes tagged with the given version string. The AtEnd expectation records a
// failure without stopping the test when Load leaves bytes unread, and streams the version so
// loops over versions show which one failed.
std::unique_ptr<CSystemArray> LoadSection(const std::vector<uint8_t>& bytes, const std::string& version) {
  ArchiveReader r(bytes, version);
  auto section = std::make_unique<CSystemArray>();
  section->Load(r);
  EXPECT_TRUE(r.AtEnd()) << version;
  return section;
}

// The writer is local and TakeBytes moves its bytes out, so each call starts from an empty
// archive.
std::vector<uint8_t> StoreSection(const CSystemArray& section) {
  ArchiveWriter w;
  section.Store(w);
  return w.TakeBytes();
}

// Gives the whole section as one XML string, so two sections can be compared with a plain string
// equality.
std::string SectionXml(const CSystemArray& section) {
  tinyxml2::XMLDocument doc;
  return testing::CompactXml(doc, section.WriteXml(doc));
}

// A parse failure is only recorded: reading still goes ahead on whatever FirstChildElement
// returns, so later expectations in the test also fail.
std::unique_ptr<CSystemArray> SectionFromXml(const std::string& xml) {
  tinyxml2::XMLDocument doc;
  EXPECT_EQ(doc.Parse(xml.c_str()), tinyxml2::XML_SUCCESS);
  auto section = std::make_unique<CSystemArray>();
  section->ReadXml(doc.FirstChildElement());
  return section;
}

// Appends one meta-event built from the arguments and hands the same event back, so a chord can be
// wrapped inline inside push_back.
std::unique_ptr<nChord> WithMeta(std::unique_ptr<nChord> event, uint8_t kind, std::string_view text, uint32_t value,
                                 int32_t cx, int32_t cy) {
  event->metaEvents.push_back(std::make_unique<CMetaEvent>(kind, text, value, cx, cy));
  return event;
}

// A section with two instruments, four systems (one of them hidden) and every kind of event:
// chords with notes and meta-events, rests, ghost chords, bar lines of several styles, changes
// of time signature and clef, spaces, empty entries and the shared system break.
std::unique_ptr<CSystemArray> RichSection() {
  auto section = std::make_unique<CSystemArray>();
  auto guitar = std::make_unique<CInstrumentDlg>();
  // The grand staff preset gives this instrument two staves; the tests check for them as
  // staves.size() == 2 on its line.
  guitar->ApplyNotationPreset(CInstrumentDlg::kGrandStaffPreset);
  guitar->nameText.text = "Guitar";
  guitar->family = 4;
  // Adding an instrument gives each system a second line. The loop after it erases from the end
  // until four of the default eight systems remain.
  section->AddInstrument(std::move(guitar));
  while (section->systems.size() > 4) section->systems.erase(section->systems.size() - 1);

  CSystemArray& s = *section;
  s.Title().text = "Pavan";
  s.Author().text = "J. Dowland";
  s.Comments().text = "From a manuscript";
  s.EndText().text = "Finis";
  s.numerator = 3;
  s.denominator = 4;
  // With bit 24 set the tempo word is kept as stored on loading; TempoWordsOnLoading shows (1 <<
  // 24) | 20 loading unchanged while a plain 20 becomes 120.
  s.tempo = (1 << 24) | 72;
  s.movement = 5;
  s.barOffset = 3;
  // The excluded field is set together with the flag; the reloading tests check both of them.
  s.flags = CSystemArray::kExcludedFromContents | CSystemArray::kPageBreakAfter;
  s.excluded = 1;
  s.stavesPerPage = 6;
  s.leftOffset = 7;
  s.horizontalCursor = 33;
  s.captionPosition = 2;
  s.repeats = 0;
  s.midiFilePath = "C:\\midi\\pavan.mid";
  s.activeSystem = 1;
  s.key.alterations = 2;
  s.key.bemol = 0;
  s.couplets.text = "{\\rtf1 couplets}";
  s.rtfComments.text = "{\\rtf1 comments}";
  s.captionPicture.path = "images/title.png";
  s.facsimiles.AddImage("http://www.example.org/f1.jpg");
  s.facsimiles.AddImage("f2.png");
  s.facsimiles.captions[1] = "{\\rtf1 second}";

  nChordArray& lute = s.System(0)->Line(0)->firstVoice;
  lute.push_back(testing::MarkedChord(3, {67, 62}));
  lute.push_back(WithMeta(testing::MarkedChord(4, {60}), CMetaEvent::kLyrics, "la", 0, 1, 2));
  lute.push_back(WithMeta(testing::MarkedChord(4, {}), CMetaEvent::kFermata, "", 0, 0, 0));  // a rest
  // A null entry stays in the voice: BreaksAreTheSectionsOwn skips it, and the XML round trip
  // compares this whole voice, null included, with the one read back.
  lute.push_back(nullptr);
  lute.push_back(WithMeta(std::make_unique<nChord>(0x12), CMetaEvent::kTimeSignature, "true", 1, 2, 4));
  lute.push_back(testing::MarkedChord(2, {55}));
  lute.push_back(WithMeta(std::make_unique<nChord>(0x92), CMetaEvent::kClef, "", 2, 0, 0));
  lute.push_back(testing::MarkedChord(3 | 0x8, {57}));
  lute.push_back(std::make_unique<nChord>(0x91));  // a left repeat
  // push_back returns the stored pointer, so the ghost mark can be ORed into the second byte of
  // the status after the chord is already in the voice.
  nChord* ghost = lute.push_back(testing::MarkedChord(3, {}));
  ghost->status |= nChord::kGhostMark << 8;
  lute.push_back(std::make_unique<nChord>(0xB2));  // a space
  // The voice holds the section's own break object, not a new one; this and the break in system 1
  // are the two that BreaksAreTheSectionsOwn expects.
  lute.push_back(section->SystemBreak());
  s.System(0)->Line(0)->secondVoice.push_back(testing::MarkedChord(1, {43}));

  nChordArray& bass = s.System(0)->Line(1)->secondVoice;
  bass.push_back(testing::MarkedChord(2, {40}));
  bass.push_back(WithMeta(std::make_unique<nChord>(0x21), CMetaEvent::kEnding, "1.", 0x50200, 0, 0));
  bass.push_back(testing::MarkedChord(2 | 0x10, {41}));
  s.System(1)->Line(1)->firstVoice.push_back(testing::MarkedChord(1, {72, 76, 79}));
  s.System(1)->Line(0)->firstVoice.push_back(testing::MarkedChord(1, {64}));
  s.System(1)->Line(0)->firstVoice.push_back(section->SystemBreak());
  // The caption string and the caption text are set separately; the XML test reads back only the
  // string.
  s.System(1)->EditCaption().captionString = "Second strain";
  s.System(1)->EditCaption().captionText.text = "Second strain";
  s.System(1)->barSequenceRestart = 1;
  s.System(1)->activeInstrument = 1;
  // A hidden system still carries music, so reading and writing must keep its events as well as
  // its hidden flag.
  s.System(2)->hidden = 1;
  s.System(2)->Line(0)->firstVoice.push_back(testing::MarkedChord(0, {50}));
  s.System(3)->EditCaption().rtfBox.text = "{\\rtf1 box}";
  s.System(3)->printTuning = 1;
  s.System(3)->nameInstruments = 1;
  s.System(3)->leftIndents = 20;
  s.System(3)->Line(0)->firstVoice.push_back(testing::MarkedChord(3, {62}));
  // Reading re-bars the music, numbers the bars and gives the ornament tables their stored
  // shape: the section is what a record of it reads back as.
  const auto bytes = StoreSection(s);
  // Returns the reloaded section rather than s, so every test that starts here sees music already
  // re-barred and renumbered.
  return LoadSection(bytes, "9.8.1.0");
}

// Walks every voice of every line in every system. A stave break that is not the very object
// returned by SystemBreak() fails at once, since pointers are compared and not contents; otherwise
// the count must match, for example 2 for RichSection.
bool BreaksAreTheSectionsOwn(const CSystemArray& section, size_t expected) {
  size_t found = 0;
  for (const auto& system : section.systems.items()) {
    for (const auto& line : system->lines.items()) {
      for (const nChordArray* voice : line->Voices()) {
        for (const auto& e : *voice) {
          if (e != nullptr && e->IsStaveBreak()) {
            if (e != section.SystemBreak()) return false;
            ++found;
          }
        }
      }
    }
  }
  return found == expected;
}

// ---------------------------------------------------------------------------------------------

TEST(Section, NewSectionDefaults) {
  // A section built with no arguments; the values below are what loading later falls back to for
  // fields an old record lacks.
  const CSystemArray section;
  EXPECT_EQ(section.Title().text, "New section");
  EXPECT_EQ(section.Title().descriptor, "section-name");
  EXPECT_EQ(section.EndText().descriptor, "end-text");
  EXPECT_EQ(section.numerator, 4);
  EXPECT_EQ(section.denominator, 4);
  EXPECT_EQ(section.tempo, 100);
  EXPECT_EQ(CSystemArray::MovementName(section.movement), "Andante");
  EXPECT_EQ(section.stavesPerPage, 8);
  EXPECT_EQ(section.barOffset, 1);
  EXPECT_EQ(section.repeats, 1);
  EXPECT_EQ(section.SystemBreak()->status, 65);
  ASSERT_EQ(section.definitions.size(), 1u);
  // Eight systems, each with one line tied to the single definition through a pointer.
  ASSERT_EQ(section.systems.size(), 8u);
  for (const auto& system : section.systems.items()) {
    ASSERT_EQ(system->lines.size(), 1u);
    EXPECT_EQ(system->Line(0)->definition, section.Definition(0));
    EXPECT_EQ(system->Line(0)->staves.size(), 1u);
    EXPECT_EQ(system->layoutWords, (std::array<uint32_t, 2>{4, 4}));
  }
}

// Identical text from writing the reread section only shows reader and writer agree; the later
// checks make sure definitions, the two staves of the second line and the shared breaks also
// survive.
TEST(Section, WholeSectionRoundTripsThroughXml) {
  const auto section = RichSection();
  ASSERT_TRUE(BreaksAreTheSectionsOwn(*section, 2));
  const std::string xml = SectionXml(*section);
  const auto read = SectionFromXml(xml);
  EXPECT_EQ(SectionXml(*read), xml);
  EXPECT_TRUE(BreaksAreTheSectionsOwn(*read, 2));
  EXPECT_EQ(read->definitions.size(), 2u);
  EXPECT_EQ(read->System(0)->Line(1)->staves.size(), 2u);
  // The line must point at the definition owned by the reread section, not at one from the source
  // section.
  EXPECT_EQ(read->System(0)->Line(1)->definition, read->Definition(1));
  EXPECT_EQ(read->System(0)->Line(0)->firstVoice, section->System(0)->Line(0)->firstVoice);
  EXPECT_EQ(read->System(2)->hidden, 1);
  EXPECT_EQ(read->excluded, 1);
  EXPECT_EQ(read->System(1)->Caption().captionString, "Second strain");
}

// The second store must give the same bytes, and the XML of both sections must match, so nothing
// is lost or added by one more load.
TEST(Section, WholeSectionRoundTripsThroughItsRecord) {
  const auto section = RichSection();
  const auto bytes = StoreSection(*section);
  const auto read = LoadSection(bytes, "9.8.1.0");
  EXPECT_TRUE(StoreSection(*read) == bytes);
  EXPECT_TRUE(BreaksAreTheSectionsOwn(*read, 2));
  EXPECT_EQ(SectionXml(*read), SectionXml(*section));
  // Staves are relinked on loading to the definitions of the section being read.
  EXPECT_EQ(read->System(0)->Line(1)->staves.at(0)->definition, read->Definition(1));
}

// Values the old record carries (3/2, tempo 90, movement 5, cursor 40, the texts and images) come
// through, while fields the record lacks take the new-section defaults, such as eight staves per
// page and bar offset 1.
TEST(Section, RecordOfSevenTwoKeepsTheNewerDefaults) {
  testing::OldSection record("7.2");
  record.definitions.push_back(std::make_unique<testing::OldDefinition>("7.2", "Lute"));
  record.definitions.at(0)->stave.spaceBelow = 5;
  record.AddSystemWithMusic();
  record.images = {"c:\\f\\a.png"};
  const auto section = LoadSection(record.Bytes(), "7.2");
  EXPECT_EQ(section->numerator, 3);
  EXPECT_EQ(section->denominator, 2);
  EXPECT_EQ(section->tempo, 90);
  EXPECT_EQ(section->movement, 5);
  EXPECT_EQ(section->horizontalCursor, 40);
  EXPECT_EQ(section->Comments().text, "Old comments");
  EXPECT_EQ(section->EndText().text, "Fine");
  EXPECT_EQ(section->Author().text, "");  // from 7.4
  EXPECT_EQ(section->facsimiles.imagePaths, std::vector<std::string>{"c:\\f\\a.png"});
  EXPECT_EQ(section->stavesPerPage, 8);
  EXPECT_EQ(section->barOffset, 1);
  EXPECT_EQ(section->activeSystem, 0);
  EXPECT_EQ(section->repeats, 1);
  EXPECT_EQ(section->midiFilePath, "");
  EXPECT_EQ(section->flags, 0);
  // A lone instrument of one stave showing one voice gets the narrow spacing.
  const CInstrumentDlg& lute = *section->Definition(0);
  // The stored spaceBelow of 5 is replaced by 1 on the definition's stave and on the line's stave.
  EXPECT_EQ(lute.spacingBelowPage, 1);
  EXPECT_EQ(lute.staves.at(0)->spaceBelow, 1u);
  EXPECT_EQ(section->System(0)->Line(0)->staves.at(0)->spaceBelow, 1u);
  EXPECT_EQ(section->System(0)->Line(0)->definition, &lute);
}

// Each field of Case gives the version range in which the record carries that value or the
// conversion applies; every version is loaded from the same kind of record.
TEST(Section, RecordConversionsByVersion) {
  struct Case {
    const char* version;
    int32_t leftOffset;   // 0 below 9.7.3.1
    bool tempoFlag;       // 9.7.4.0 < version <= 9.7.5.0 in 2/x with a quarter beat
    bool late;            // rtf comments and flags above 9.6.5.7
    bool midiPath;        // above 9.22
  };
  const Case cases[] = {{"9.7.3.0", 0, false, true, true},  {"9.7.3.1", 12, false, true, true},
                        {"9.7.4.0", 12, false, true, true}, {"9.7.5.0", 12, true, true, true},
                        {"9.7.5.1", 12, false, true, true}, {"9.16", 0, false, false, false},
                        {"9.23", 0, false, false, true}};
  for (const Case& c : cases) {
    testing::OldSection record(c.version);
    record.definitions.push_back(std::make_unique<testing::OldDefinition>(c.version, "Lute"));
    record.AddSystemWithMusic();
    record.rtfComments.text = "{\\rtf1 late}";
    const auto section = LoadSection(record.Bytes(), c.version);
    EXPECT_EQ(section->leftOffset, c.leftOffset) << c.version;
    // Only the flagged version gets 0x1000 ORed into the tempo, giving 90 | 0x1000 = 4186 instead
    // of 90.
    EXPECT_EQ(section->tempo, c.tempoFlag ? 90 | 0x1000 : 90) << c.version;
    EXPECT_EQ(section->flags, c.late ? 0x110 : 0) << c.version;
    EXPECT_EQ(section->excluded, c.late ? 1 : 0) << c.version;
    EXPECT_EQ(section->rtfComments.text, c.late ? "{\\rtf1 late}" : "") << c.version;
    EXPECT_EQ(section->midiFilePath, c.midiPath ? "C:\\music\\piece.mid" : "") << c.version;
    EXPECT_EQ(section->barOffset, 5) << c.version;
    // Every version, whatever it converts, must still give a first voice of two entries.
    EXPECT_EQ(section->System(0)->Line(0)->firstVoice.size(), 2u) << c.version;
  }
}

// A line whose staves were cleared before storing gets one stave on loading, linked to the
// section's first definition.
TEST(Section, LinesStoredWithoutStavesTakeTheirDefinitions) {
  testing::OldSection record("9.8.1.0");
  record.definitions.push_back(std::make_unique<testing::OldDefinition>("9.8.1.0", "Lute"));
  record.AddSystemWithMusic();
  record.systems.at(0)->lines.at(0)->staves.clear();
  const auto section = LoadSection(record.Bytes(), "9.8.1.0");
  ASSERT_EQ(section->System(0)->Line(0)->staves.size(), 1u);
  EXPECT_EQ(section->System(0)->Line(0)->staves.at(0)->definition, section->Definition(0));
  EXPECT_EQ(section->GetPlaybackStartTick(), 0);
}

// Worked cases: stored 20 and 29 both load as 120, 30 stays 30, and (1 << 24) | 20 stays as stored
// although its low part is 20.
TEST(Section, TempoWordsOnLoading) {
  for (const auto& [stored, loaded] : std::vector<std::pair<int32_t, int32_t>>{
           {20, 120}, {29, 120}, {30, 30}, {(1 << 24) | 20, (1 << 24) | 20}}) {
    testing::OldSection record("9.8.1.0");
    record.tempo = stored;
    record.denominator = 4;
    const auto section = LoadSection(record.Bytes(), "9.8.1.0");
    EXPECT_EQ(section->tempo, loaded) << stored;
  }
}

// A system with fewer lines than the section has definitions is refused with std::out_of_range,
// both from the record and from XML.
TEST(Section, LinesMustMatchTheDefinitions) {
  testing::OldSection record("9.8.1.0");
  record.definitions.push_back(std::make_unique<testing::OldDefinition>("9.8.1.0", "Lute"));
  record.definitions.push_back(std::make_unique<testing::OldDefinition>("9.8.1.0", "Viol"));
  record.AddSystemWithMusic();
  record.systems.at(0)->lines.erase(1);
  const auto bytes = record.Bytes();
  // This reader is built without a version string, unlike the ones LoadSection builds.
  ArchiveReader r(bytes);
  CSystemArray section;
  EXPECT_THROW(section.Load(r), std::out_of_range);

  // The same in XML: a system of one line in a section of two instruments.
  const auto rich = RichSection();
  tinyxml2::XMLDocument doc;
  tinyxml2::XMLElement* element = rich->WriteXml(doc);
  doc.InsertEndChild(element);
  tinyxml2::XMLElement* instruments =
      element->FirstChildElement("systems")->FirstChildElement("system")->FirstChildElement("instruments");
  // Removes the last instrument element of the first system, leaving one line against two
  // definitions.
  instruments->DeleteChild(instruments->LastChildElement());
  CSystemArray fromXml;
  EXPECT_THROW(fromXml.ReadXml(element), std::out_of_range);
}

// A stored section is cut into bars again when it is read, as every voice is cut: the deltas
// come from the rhythm, a plain bar line where no bar ends goes, and a bar that holds more than
// its meter is cut where it fills, before the double bar line that closes it. Saved, it then
// opens and saves unchanged.
TEST(Section, ReadingCutsTheStoredBarsAgain) {
  // Quarters here have duration code 3 and, by the expected deltas, each takes 192 ticks, so a 3/4
  // bar fills at 576.
  CSystemArray stored;
  stored.numerator = 3;
  stored.denominator = 4;
  stored.DeleteAllSystems();
  stored.NewSystem(CSystemArray::kAppend);
  nChordArray& voice = stored.System(0)->Line(0)->firstVoice;
  const auto quarter = [](uint8_t pitch) {
    auto chord = std::make_unique<nChord>(nChord::kChord, 3);
    auto note = std::make_unique<nNotes>();
    note->pitch = pitch;
    chord->AddNote(std::move(note));
    return chord;
  };
  voice.push_back(quarter(60));
  voice.push_back(std::make_unique<nChord>(1));  // a plain bar line after one quarter of three
  for (const uint8_t pitch : {62, 64, 65}) voice.push_back(quarter(pitch));
  voice.push_back(std::make_unique<nChord>(0x31));  // closes four quarters in 3/4
  for (const uint8_t pitch : {67, 69, 71}) voice.push_back(quarter(pitch));
  const std::string written = SectionXml(stored);
  // Writing stores no rhythm: the reader must rebuild every delta, since no written delta may
  // start with the digit 1.
  ASSERT_EQ(written.find("delta=\"1"), std::string::npos);  // every delta is stored as 0

  const std::unique_ptr<CSystemArray> read = SectionFromXml(written);
  std::vector<std::string> events;
  for (const auto& e : read->System(0)->Line(0)->firstVoice) {
    ASSERT_NE(e, nullptr);
    events.push_back(e->IsBarLine() ? "bar " + std::to_string(e->status) + " @" + std::to_string(e->delta)
                                    : std::to_string(e->notes.front()->pitch) + " @" + std::to_string(e->delta));
  }
  // Traced: the stored bar after 60 is dropped, a plain bar (status 1) goes in at 576 where three
  // quarters fill, 65 spills past it, and the stored 0x31 bar (status 49) closes at 768; the last
  // three notes follow with no closing bar.
  EXPECT_EQ(events, (std::vector<std::string>{"60 @0", "62 @192", "64 @384", "bar 1 @576", "65 @576", "bar 49 @768",
                                              "67 @768", "69 @960", "71 @1152"}));
  // The re-barred section must be stable: a second read of its XML writes the same text.
  const std::string saved = SectionXml(*read);
  EXPECT_EQ(SectionXml(*SectionFromXml(saved)), saved);
}

// Movement 9 is written with an empty movement name, yet the number itself is read back unchanged.
TEST(Section, XmlReaderLimitsAndChecks) {
  CSystemArray section;
  section.movement = 9;
  tinyxml2::XMLDocument doc;
  tinyxml2::XMLElement* element = section.WriteXml(doc);
  doc.InsertEndChild(element);
  tinyxml2::XMLElement* tempo = element->FirstChildElement("section-settings")->FirstChildElement("tempo");
  EXPECT_STREQ(tempo->Attribute("movement-name"), "");
  // With staves-per-page missing, reading sets 1 rather than the default 8, and the title loses
  // its leading and trailing spaces and tab.
  element->FirstChildElement("section-layout")->DeleteAttribute("staves-per-page");
  element->FirstChildElement("section-texts")->FirstChildElement()->SetText("  Gigue \t");
  // Active indexes beyond what they index would fail every later command: they are kept within.
  element->SetAttribute("active-system", 99);
  tinyxml2::XMLElement* system = element->FirstChildElement("systems")->FirstChildElement();
  system->SetAttribute("active-instrument", 5);
  system->FirstChildElement("instruments")->FirstChildElement()->SetAttribute("active", -3);
  CSystemArray read;
  read.ReadXml(element);
  EXPECT_EQ(read.activeSystem, 7);
  EXPECT_EQ(read.System(0)->activeInstrument, 0);
  EXPECT_EQ(read.System(0)->Line(0)->activeStave, 0);
  EXPECT_EQ(read.stavesPerPage, 1);  // it divides the systems into pages
  EXPECT_EQ(read.Title().text, "Gigue");
  EXPECT_EQ(read.movement, 9);

  // Renaming a required element makes ReadXml throw XmlTagMismatch; ScriptedPrompts collects the
  // message shown, naming both the found and the expected tag.
  element->FirstChildElement("accessories")->SetName("extras");
  testing::ScriptedPrompts prompts;
  CSystemArray refused;
  EXPECT_THROW(refused.ReadXml(element), XmlTagMismatch);
  EXPECT_EQ(prompts.messages, std::vector<std::string>{"Mismatch error on tag: <extras> should be <accessories>"});
}

// An empty entry where a whole section, system, definition, line or stave belongs is a
// damaged file: it is refused, never filled with a default part many times its size.
TEST(Section, EmptyEntriesInListsOfPartsAreRefused) {
  // The same four bytes serve as the empty entry in every list below.
  const auto emptyEntry = testing::HexBytes("01 00 00 00");
  // The zero system count and a default title and key bring the reader to the definitions list,
  // where the empty entry sits.
  ArchiveWriter sectionHead;  // no systems, then the title and the key before the definitions
  sectionHead.WriteCount(0);
  CTrackText().Store(sectionHead);
  CKey().Store(sectionHead);
  sectionHead.WriteBytes(emptyEntry);
  // A default name and tablature instrument bring the reader to the definition's stave list.
  ArchiveWriter definitionHead;  // the name and the tablature instrument before the staves
  CTrackText().Store(definitionHead);
  CTabInstrument().Store(definitionHead);
  definitionHead.WriteBytes(emptyEntry);

  struct Case {
    const char* list;
    std::vector<uint8_t> bytes;
    std::function<void(ArchiveReader&)> load;
  };
  const std::vector<Case> cases = {
      {"sections", testing::HexBytes("01 00 00 00 00 00 00 00"), [](ArchiveReader& r) { CSectionArray().Load(r); }},
      {"systems", emptyEntry, [](ArchiveReader& r) { CSystemArray().Load(r); }},
      {"definitions", sectionHead.TakeBytes(), [](ArchiveReader& r) { CSystemArray().Load(r); }},
      {"lines", emptyEntry, [](ArchiveReader& r) { CStaveArray().Load(r); }},
      {"staves of a line", emptyEntry, [](ArchiveReader& r) { CInstrument().Load(r); }},
      {"staves of a definition", definitionHead.TakeBytes(), [](ArchiveReader& r) { CInstrumentDlg().Load(r); }},
  };
  // Each loader must throw ArchiveError with kBadData; returning normally adds a failure, and any
  // other exception escapes the try and fails the test.
  for (const Case& c : cases) {
    ArchiveReader r(c.bytes);
    try {
      c.load(r);
      ADD_FAILURE() << c.list << " with an empty entry were read";
    } catch (const ArchiveError& e) {
      EXPECT_EQ(e.Code(), ArchiveErrorCode::kBadData) << c.list;
    }
  }
}

// The written list must end with the third section carrying index 2, taken from its position.
TEST(SectionList, XmlCountActiveSectionAndLabels) {
  CSectionArray list;
  for (int i = 0; i < 3; ++i) list.push_back(std::make_unique<CSystemArray>());
  list.at(1)->Title().text = "Almain";
  list.at(1)->flags = CSystemArray::kExcludedFromContents;
  list.at(1)->excluded = 1;
  list.activeSection = 2;
  tinyxml2::XMLDocument doc;
  tinyxml2::XMLElement* element = list.WriteXml(doc);
  doc.InsertEndChild(element);
  EXPECT_STREQ(element->LastChildElement()->Attribute("index"), "2");

  // With count lowered to 2 only two sections are read, active-section 7 is clamped to 1, the last
  // of them, and each section gets its position as index.
  element->SetAttribute("count", 2);
  element->SetAttribute("active-section", 7);
  CSectionArray read;
  read.ReadXml(element);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read.activeSection, 1);  // kept within the list
  EXPECT_EQ(read.at(1)->index, 1);
  // An excluded section's label gets the "[x] " prefix; a label past the end throws
  // std::out_of_range.
  EXPECT_EQ(read.GetSectionLabel(1), "[x] Almain");
  EXPECT_EQ(read.GetSectionLabel(0), "New section");
  EXPECT_THROW(read.GetSectionLabel(2), std::out_of_range);

  // Reading again with a negative active-section clamps it to 0.
  element->SetAttribute("active-section", -4);
  read.ReadXml(element);
  EXPECT_EQ(read.activeSection, 0);
}

TEST(SectionList, RecordDeleteAndMove) {
  CSectionArray list;
  for (const char* title : {"A", "B", "C"}) {
    list.push_back(std::make_unique<CSystemArray>());
    list.back()->Title().text = title;
  }
  list.activeSection = 2;
  ArchiveWriter w;
  list.Store(w);
  ArchiveReader r(w.Bytes());
  CSectionArray read;
  read.Load(r);
  EXPECT_TRUE(r.AtEnd());
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read.activeSection, 2);
  EXPECT_EQ(read.at(2)->index, 2);

  // Moving A from 0 to 2 gives B, C, A with indexes renumbered; deleting A returns 1 and moves the
  // active section from 2 to 1, deleting B leaves C, and deleting C returns 0.
  read.MoveSection(0, 2);
  EXPECT_EQ(read.GetSectionLabel(2), "A");
  EXPECT_EQ(read.at(2)->index, 2);
  EXPECT_EQ(read.DeleteSection(2), 1);
  EXPECT_EQ(read.activeSection, 1);
  EXPECT_EQ(read.DeleteSection(0), 1);
  EXPECT_EQ(read.DeleteSection(0), 0);  // the only section stays
  EXPECT_EQ(read.size(), 1u);
  EXPECT_EQ(read.at(0)->index, 0);
  // After a reset no section is active: the index is -1.
  read.ResetSections();
  EXPECT_EQ(read.activeSection, -1);
}

TEST(Section, MetadataAndFonts) {
  const auto section = RichSection();
  // A name that starts with "http" but has no scheme separator is still listed as a file on disk.
  section->facsimiles.AddImage("httpfile.png");
  tinyxml2::XMLDocument doc;
  const std::string xml = testing::CompactXml(doc, section->WriteMetadataXml(doc));
  // Web images are split into folder and name with location "web"; disk images keep an empty path,
  // and a caption becomes the image's text.
  EXPECT_NE(xml.find("<instruments count=\"2\"><instrument family=\"Renaissance lute\">7-course Lute in G</instrument>"
                     "<instrument family=\"Guitar\">Guitar</instrument></instruments>"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<facsimiles nb-images=\"3\"><image path=\"http://www.example.org/\" name=\"f1.jpg\" "
                     "location=\"web\"/><image path=\"\" name=\"f2.png\" location=\"disk\">{\\rtf1 second}</image>"
                     "<image path=\"\" name=\"httpfile.png\" location=\"disk\"/></facsimiles>"),
            std::string::npos)
      << xml;
  // The MIDI path is split into a file name and a folder that keeps its trailing backslash.
  EXPECT_NE(xml.find("<midi-file file-name=\"pavan.mid\" file-path=\"C:\\midi\\\"/>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<section-settings><signature numerator=\"3\" denominator=\"4\"/>"), std::string::npos);

  // A changed face name must appear in the font list, which holds four track fonts and starts with
  // the section titles.
  section->Author().font.logFont.lfFaceName = "Georgia";
  tinyxml2::XMLDocument fonts;
  const std::string fontXml = testing::CompactXml(fonts, section->WriteSectionFontsXml(fonts));
  EXPECT_TRUE(fontXml.starts_with("<section-fonts count=\"4\"><track-font descriptor=\"section-titles\""))
      << fontXml;
  EXPECT_NE(fontXml.find("descriptor=\"section-authors\""), std::string::npos);
  EXPECT_NE(fontXml.find("typeface=\"Georgia\""), std::string::npos);
}

}  // namespace
}  // namespace vornel
