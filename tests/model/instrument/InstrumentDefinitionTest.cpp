/*
 * Tests for the storage and editing of an instrument definition. The definition is a
 * CInstrumentDlg that owns its staves (CClef), its MIDI settings (MIDIControllers), its tablature
 * settings, its ornaments and its pedals. Each part is written to the binary archive and read back
 * at several file versions, to see which fields each version holds and which keep their defaults.
 * Each part is also written as XML and parsed again. The tests also cover notation presets,
 * built-in templates, the limit on staves, and editing of the chords gathered in each voice.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/instrument/CClef.h"
#include "model/instrument/CInstrument.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/instrument/InstrumentTemplateTable.h"
#include "model/events/MIDIControllers.h"
#include "model/OldRecords.h"
#include "model/ScoreText.h"
#include "model/UnusualMidi.h"
#include "model/XmlTestText.h"
#include "platform/archive/ArchiveReader.h"
#include "platform/archive/ArchiveWriter.h"
#include "platform/archive/VersionText.h"
#include "platform/commands/CommandCatalogue.h"
#include "support/Bytes.h"
#include "support/XmlText.h"

namespace vornel {
namespace {

using testing::HexBytes;
using testing::ToHex;

// Writes the record into a fresh document and returns its compact text, so a test can compare the
// whole XML form with one string.
template <typename Record>
std::string Xml(const Record& record) {
  tinyxml2::XMLDocument doc;
  return testing::CompactXml(doc, record.WriteXml(doc));
}

// Parses the text and reads the record from the document's first element. If parsing fails, the
// ASSERT stops only this helper, and the calling test then goes on with an unread record.
template <typename Record>
void ReadXmlText(Record& record, const std::string& xml) {
  tinyxml2::XMLDocument doc;
  ASSERT_EQ(doc.Parse(xml.c_str()), tinyxml2::XML_SUCCESS) << xml;
  record.ReadXml(doc.FirstChildElement());
}

// ---------------------------------------------------------------------------------------------
// MIDI settings

MIDIControllers Unusual() { return testing::UnusualMidi(); }

// The record written by Store must match, byte for byte, the one the test helper writes at the
// current format version. It must then read back to an equal value with no bytes left over.
TEST(MidiSettings, RecordRoundTripsAndOldVersionsKeepDefaults) {
  const MIDIControllers m = Unusual();
  ArchiveWriter current;
  m.Store(current);
  ArchiveWriter expected;
  testing::WriteMidiAt(expected, m, kCurrentFormatVersion);
  EXPECT_EQ(ToHex(current.Bytes()), ToHex(expected.Bytes()));
  {
    ArchiveReader r(current.Bytes());
    MIDIControllers read;
    read.Load(r);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(read, m);
  }
  // Version 6.40 holds the first ten fields; the rest keep the constructor's values, and
  // brightness and the echo delay take the conversions of old files.
  ArchiveWriter old;
  // Pins the length of the 6.40 record, so any field added to that version's layout shows up as a
  // size change.
  testing::WriteMidiAt(old, m, "6.40");
  EXPECT_EQ(old.Bytes().size(), 6u + 4 * 4);
  // The reader is given the version, so Load must stop after the fields that version holds. AtEnd
  // below checks that it took all of them and no more.
  ArchiveReader r(old.Bytes(), "6.40");
  MIDIControllers read;
  read.Load(r);
  EXPECT_TRUE(r.AtEnd());
  MIDIControllers expect;
  expect.volume = m.volume;
  expect.expression = m.expression;
  expect.modulation = m.modulation;
  expect.velocity = m.velocity;
  expect.pan = m.pan;
  expect.softPedal = m.softPedal;
  expect.portamentoOn = m.portamentoOn;
  expect.mergeVoices = m.mergeVoices;
  expect.holdPedal = m.holdPedal;
  expect.brightness = 80;
  expect.echoDelay = 0;
  expect.octaveDoublingOn = 0;
  EXPECT_EQ(read, expect);
}

TEST(MidiSettings, VersionGatesAndConversions) {
  struct Case {
    const char* version;
    bool monophonic;  // above 6.42
    bool echo;        // from 6.45
    bool name;        // from 6.51
    bool ornaments;   // from 6.54
    bool attack;      // from 7.0
  };
  // Each case sits at the first version of one gate, except 6.42, which sits just below the
  // monophonic gate. A field should switch from the fresh value to the stored value exactly at its
  // case.
  const Case cases[] = {{"6.42", false, false, false, false, false}, {"6.43", true, false, false, false, false},
                        {"6.45", true, true, false, false, false},   {"6.51", true, true, true, false, false},
                        {"6.54", true, true, true, true, false},     {"7.0", true, true, true, true, true}};
  const MIDIControllers m = Unusual();
  // A default-constructed record gives the value each gated field keeps when the version is too
  // old to hold it.
  const MIDIControllers fresh;
  for (const Case& c : cases) {
    ArchiveWriter w;
    testing::WriteMidiAt(w, m, c.version);
    ArchiveReader r(w.Bytes(), c.version);
    MIDIControllers read;
    read.Load(r);
    EXPECT_TRUE(r.AtEnd()) << c.version;
    EXPECT_EQ(read.monophonic, c.monophonic ? m.monophonic : fresh.monophonic) << c.version;
    EXPECT_EQ(read.echoPatch, c.echo ? m.echoPatch : fresh.echoPatch) << c.version;
    EXPECT_EQ(read.name, c.name ? m.name : fresh.name) << c.version;
    EXPECT_EQ(read.ornamentsPlayed, c.ornaments ? m.ornamentsPlayed : fresh.ornamentsPlayed) << c.version;
    EXPECT_EQ(read.attack, c.attack ? m.attack : fresh.attack) << c.version;
    // Up to 6.58 the brightness is 80; before 6.59 there is no echo delay; before 7.96 the
    // octave doubling follows the octave string.
    EXPECT_EQ(read.brightness, c.attack ? m.brightness : 80) << c.version;
    EXPECT_EQ(read.echoDelay, c.attack ? m.echoDelay : 0) << c.version;
    // In these cases the octave doubling read back is on exactly from the version where monophonic
    // is stored.
    EXPECT_EQ(read.octaveDoublingOn, c.monophonic ? 1 : 0) << c.version;
  }

  // Stores at the current version with a dynamic amplitude of 150. The reader is expected to
  // return 20 for it while brightness and echo delay come back unchanged.
  MIDIControllers loud = m;
  loud.dynamicAmplitude = 150;
  ArchiveWriter w;
  loud.Store(w);
  ArchiveReader r(w.Bytes());
  MIDIControllers read;
  read.Load(r);
  EXPECT_EQ(read.dynamicAmplitude, 20);
  EXPECT_EQ(read.brightness, m.brightness);
  EXPECT_EQ(read.echoDelay, m.echoDelay);
}

TEST(MidiSettings, XmlKeepsEveryFieldAndOlderFilesKeepTheTwoNewOnes) {
  const MIDIControllers m = Unusual();
  // The expected text fixes the element order and every attribute name. The reader depends on the
  // same layout, as the round trip just below shows.
  const std::string xml = Xml(m);
  EXPECT_EQ(xml,
            "<midi-controllers name=\"41. Violin\" merge-voices=\"1\" mute=\"1\" transpose=\"-3\" monophonic=\"1\">"
            "<options ornament-enabled=\"0\" echo-enabled=\"1\" octave-enabled=\"1\" portamento-enabled=\"1\"/>"
            "<main-channel patch=\"40\" volume=\"90\" expression=\"80\" pan=\"10\" velocity=\"70\" resonate=\"1\" "
            "equalizer=\"5\" dynamic-amplitude=\"55\"/>"
            "<controllers brightness=\"33\" modwheel=\"2\" legato=\"1\" portamento=\"9\" attack=\"11\" celeste=\"12\" "
            "chorus=\"13\" release=\"14\" reverb=\"15\"/>"
            "<octave channel=\"7\" delay=\"16\" string=\"3\" velocity=\"17\"/>"
            "<echo channel=\"9\" volume=\"18\" octave=\"255\" patch=\"19\" velocity=\"20\"/></midi-controllers>");
  MIDIControllers read;
  ReadXmlText(read, xml);
  EXPECT_EQ(read, m);

  // Files written before the two attributes existed keep the values the settings had.
  MIDIControllers older;
  // Only name, an empty options element and one main-channel attribute are present. Every other
  // value therefore comes from the constructor or reads as 0.
  ReadXmlText(older, "<midi-controllers name=\"x\"><options/><main-channel volume=\"3\"/></midi-controllers>");
  EXPECT_EQ(older.monophonic, 0);
  EXPECT_EQ(older.dynamicAmplitude, 10);
  EXPECT_EQ(older.volume, 3);
  EXPECT_EQ(older.chorus, 0);  // other missing attributes read as 0
  // A transposition beyond the keyboard is kept to ±127 half steps: notes moved by it are
  // then simply not played, where the sum would have overflowed.
  MIDIControllers far;
  ReadXmlText(far, "<midi-controllers transpose=\"2147483647\"/>");
  EXPECT_EQ(far.transpose, 127);
  // An element with the wrong tag name is refused, and this message is reported.
  testing::ExpectXmlReadRefused<MIDIControllers>("<midi-control/>",
                                                 "Mismatch error on tag: <midi-control> should be <midi-controllers>");
}

// The defaults command resets the patch, volume, reverb, echo channel and octave velocity. It
// leaves the equalizer and echo octave as they were, which is why the unusual values are used as
// the starting point.
TEST(MidiSettings, DefaultsCommand) {
  MIDIControllers m = Unusual();
  m.SetDefaults();
  EXPECT_EQ(m.name, "25. Acoustic Guitar (nylon)");
  EXPECT_EQ(m.patch, 24);
  EXPECT_EQ(m.volume, 120);
  EXPECT_EQ(m.reverb, 40);
  EXPECT_EQ(m.echoChannel, 10);
  EXPECT_EQ(m.equalizer, 5);     // unchanged
  EXPECT_EQ(m.echoOctave, 255);  // unchanged
  EXPECT_EQ(m.octaveVelocity, 0);
}

// ---------------------------------------------------------------------------------------------
// Stave object

TEST(StaveObject, RecordFormAndItsNormalisations) {
  // Non-boolean values such as squareNotes 5 and oldStyle 2 are set on purpose. The read-back
  // checks then show them coming back as 1.
  CClef stave;
  stave.type = 0;
  stave.lines = 5;
  stave.maxMoves = {2, -3};
  stave.spaceBelow = 15;
  stave.clefId = CClef::kFClef;
  stave.squareNotes = 5;
  stave.oldStyle = 2;
  stave.hideMetaEvents = 1;
  stave.enabledVoices = 3;
  ArchiveWriter w;
  stave.Store(w);
  // The exact bytes of the stored record. The second record, read below, differs from this one in
  // the space-below field and the flags.
  EXPECT_EQ(ToHex(w.Bytes()),
            "00 00 00 00 05 00 00 00 02 00 00 00 FD FF FF FF 01 00 00 00 02 00 00 00 00 00 00 00 "
            "01 00 00 00 11 10 00 00 00 00 00 00 03 00 00 00");
  ArchiveReader r(w.Bytes());
  CClef read;
  read.Load(r);
  EXPECT_TRUE(r.AtEnd());
  // A stored space of 15 is read as 1, as the comment further down explains.
  EXPECT_EQ(read.spaceBelow, 1u);
  EXPECT_EQ(read.squareNotes, 1);
  EXPECT_EQ(read.oldStyle, 1);
  EXPECT_EQ(read.stemDirection, 0);
  EXPECT_EQ(read.hideMetaEvents, 1);
  EXPECT_EQ(read.maxMoves, (SizePair{2, -3}));
  EXPECT_EQ(read.enabledVoices, 3);

  // A stored 0x1F is past the four bits of the field: it is held at the most space the field
  // gives, 14 (15 stands for 1), not masked to its low bits.
  const auto bytes = HexBytes(
      "01 00 00 00 06 00 00 00 00 00 00 00 00 00 00 00 1F 00 00 00 00 00 00 00 00 00 00 00 "
      "01 00 00 00 00 01 00 00 00 00 00 00 00 00 00 00");
  // The same reader object is loaded again. This shows that Load replaces the fields from the new
  // bytes and keeps nothing from the first read.
  ArchiveReader r2(bytes);
  read.Load(r2);
  EXPECT_EQ(read.spaceBelow, 14u);
  EXPECT_EQ(read.stemDirection, 1);
  EXPECT_EQ(read.oldStyle, 0);
}

TEST(StaveObject, XmlFormAndMissingChildren) {
  CClef stave;
  stave.type = 1;
  stave.lines = 6;
  stave.spaceBelow = 3;
  stave.stemDirection = 1;
  // A stave written with the XML writer must read back equal to the original.
  const std::string xml = Xml(stave);
  EXPECT_EQ(xml,
            "<clef type=\"1\" clef-id=\"0\" lines=\"6\" space-below=\"3\" enabled-voices=\"0\">"
            "<max-moves cx=\"0\" cy=\"0\"/><styles old-style=\"1\" square-notes=\"0\"/>"
            "<options stem-direction=\"1\" hide-metaevents=\"0\" hide-flags=\"0\" linked-flags=\"1\"/></clef>");
  CClef read;
  ReadXmlText(read, xml);
  EXPECT_EQ(read, stave);

  // Children are taken by position; a missing one leaves its settings as they were.
  CClef partial;
  // The child elements are named a and b here, yet they are still read as max-moves and styles,
  // because the reader goes by position. The options child is missing, so linkedFlags keeps its
  // default of 1.
  ReadXmlText(partial, "<clef type=\"0\" space-below=\"31\"><a cx=\"4\"/><b old-style=\"0\" square-notes=\"2\"/></clef>");
  EXPECT_EQ(partial.maxMoves.cx, 4);
  EXPECT_EQ(partial.oldStyle, 0);
  EXPECT_EQ(partial.squareNotes, 1);
  EXPECT_EQ(partial.linkedFlags, 1);
  EXPECT_EQ(partial.spaceBelow, 14u);  // 31 is held at the most space, never masked
  EXPECT_EQ(partial.lines, 0);
  // A root element that is not clef is refused with a tag-mismatch message.
  testing::ExpectXmlReadRefused<CClef>("<staff/>", "Mismatch error on tag: <staff> should be <clef>");
}

TEST(StaveObject, CopyTakesTheSettingsNotTheDrawingState) {
  CInstrumentDlg owner;
  // A stave built with an owner starts with type -1 and space 1, and keeps a pointer to the
  // definition that owns it.
  CClef definition(&owner);
  EXPECT_EQ(definition.type, -1);
  EXPECT_EQ(definition.spaceBelow, 1u);
  definition.clefId = 2;
  definition.clefRaise = -2;
  const StaveFrame neverDrawn;
  // Gives the stave some cursor state through a frame that was never drawn. The copy must compare
  // equal and keep clefRaise and the owner, but report 0 cursor columns.
  definition.RaiseCursorColumns(neverDrawn, 12);
  const CClef copy(definition);
  EXPECT_EQ(copy, definition);
  EXPECT_EQ(copy.clefRaise, -2);
  EXPECT_EQ(copy.definition, &owner);
  EXPECT_EQ(copy.CursorColumns(neverDrawn), 0);
}

// The bottom line's pitch of each clef, spelt in the definition's key, and the pitch that
// divides stems up from down.
TEST(StaveObject, PositionAndStemDividingPitches) {
  struct Case {
    int32_t clef;
    uint32_t flats;
    int position;
    int dividing;
  };
  // Each case gives a clef id, the number of flats in the key, the expected bottom-line pitch and
  // the expected dividing pitch. For example, clef 1 in C gives 64 and 70, but with two flats it
  // gives 63 and 69, because the key lowers the spelt pitch by one half step.
  const Case cases[] = {
      {0, 0, 52, 58}, {1, 0, 64, 70}, {2, 0, 43, 49}, {3, 0, 53, 60},
      {4, 0, 59, 59}, {7, 0, 16, 16}, {1, 2, 63, 69},
  };
  for (const Case& c : cases) {
    CInstrumentDlg owner;
    owner.key.alterations = c.flats;
    CClef stave(&owner);
    stave.clefId = c.clef;
    EXPECT_EQ(stave.GetPositionPitch(), c.position) << c.clef << "/" << c.flats;
    EXPECT_EQ(stave.GetStemDividingPitch(), c.dividing) << c.clef << "/" << c.flats;
  }
}

// ---------------------------------------------------------------------------------------------
// Instrument definition

TEST(InstrumentDefinition, NamesOfFamiliesNotationsAndFlags) {
  // A fresh definition has no stave yet, so the names it reports come from its defaults.
  CInstrumentDlg d;
  d.family = 11;
  // Asking for the name of family 11 returns this name and sets the field to 0, as the next line
  // checks.
  EXPECT_EQ(d.GetFamilyName(), "Renaissance lute");
  EXPECT_EQ(d.family, 0);
  d.family = 5;
  EXPECT_EQ(d.GetFamilyName(), "Viols");

  // With no stave the notation name is generic. After EnsureStave it follows the tablature style.
  EXPECT_EQ(d.GetNotationName(), "Notation");  // no stave yet
  d.EnsureStave();
  EXPECT_EQ(d.GetNotationName(), "French tablature");
  // The twelve styles the flag-style commands set, by number.
  d.tabInstrument.flagStyle = 3;
  EXPECT_EQ(d.GetFlagStyleName(), "Plimsonne");
  d.tabInstrument.flagStyle = 9;
  EXPECT_EQ(d.GetFlagStyleName(), "Baroque");
  d.tabInstrument.flagStyle = 11;
  EXPECT_EQ(d.GetFlagStyleName(), "Tessamont");
  d.tabInstrument.flagStyle = 12;
  // Flag style 12 is past the twelve named styles, and so is reported as unknown.
  EXPECT_EQ(d.GetFlagStyleName(), "Unknown");
  d.tabInstrument.tabStyle = 7;
  // A tablature style with no name is reported as unknown.
  EXPECT_EQ(d.GetNotationName(), "Unknown");

  // Preset 3 makes a single stave with clef 2, as the preset table below shows. The flag-style
  // name then comes from that stave's oldStyle instead of the tablature flag style.
  d.ApplyNotationPreset(3);
  EXPECT_EQ(d.GetNotationName(), "F clef");
  EXPECT_EQ(d.GetFlagStyleName(), "Square flags");  // old style 1 by default
  d.staves.at(0)->oldStyle = 0;
  EXPECT_EQ(d.GetFlagStyleName(), "Round flags");
}

TEST(InstrumentDefinition, NotationPresets) {
  struct Expected {
    int32_t type;
    int32_t clef;
    int32_t voices;
    uint32_t space;
  };
  // Indexed by preset number. Each inner list gives, stave by stave, the type, clef id, enabled
  // voices and space below.
  const std::vector<std::vector<Expected>> presets = {
      {{1, 0, 0, 1}},
      {{0, 0, 2, 1}},
      {{0, 1, 0, 1}},
      {{0, 2, 1, 1}},
      {{0, 3, 0, 1}},
      {{0, 1, 0, 3}, {0, 2, 1, 1}},
      {{1, 0, 2, 1}, {0, 1, 0, 3}, {0, 2, 1, 1}},  // G and F clefs, as the grand staff
      {{1, 0, 2, 1}, {0, 0, 3, 1}},
      {{0, 0, 0, 3}, {0, 2, 1, 2}},
      {{0, 1, 0, 1}},
      {{0, 2, 0, 1}},
  };
  for (size_t p = 0; p < presets.size(); ++p) {
    CInstrumentDlg d;
    d.ApplyNotationPreset(static_cast<int>(p));
    ASSERT_EQ(d.staves.size(), presets[p].size()) << "preset " << p;
    for (size_t k = 0; k < presets[p].size(); ++k) {
      const CClef& s = *d.staves.at(k);
      EXPECT_EQ(s.type, presets[p][k].type) << p << "/" << k;
      EXPECT_EQ(s.clefId, presets[p][k].clef) << p << "/" << k;
      EXPECT_EQ(s.enabledVoices, presets[p][k].voices) << p << "/" << k;
      EXPECT_EQ(s.spaceBelow, presets[p][k].space) << p << "/" << k;
      // Every stave a preset makes must point back to the definition that made it.
      EXPECT_EQ(s.definition, &d);
    }
    EXPECT_EQ(d.presetIndex, static_cast<int>(p));
  }
  // Beyond the table, the grand-staff preset hides meta events on its second stave, and the merged
  // preset sets stems on its first stave.
  CInstrumentDlg grand;
  grand.ApplyNotationPreset(CInstrumentDlg::kGrandStaffPreset);
  EXPECT_EQ(grand.staves.at(1)->hideMetaEvents, 1);
  CInstrumentDlg merged;
  merged.ApplyNotationPreset(CInstrumentDlg::kMergedStavesPreset);
  EXPECT_EQ(merged.staves.at(0)->stemDirection, 1);
}

// The built-in templates: lutes, theorbo, viol and baroque guitar write letters in the lute face;
// the six-string guitars write figures and keep the plain face.
TEST(InstrumentDefinition, TemplatesWriteLuteLettersOrGuitarFigures) {
  // Goes through every record of every built-in template set. SCOPED_TRACE names the template in
  // any failure.
  for (size_t set = 0; set < kTemplateSetCount; ++set) {
    for (const InstrumentTemplateRecord& record : InstrumentTemplateSet(set)) {
      SCOPED_TRACE(std::string(record.name));
      CInstrumentDlg d;
      // The face is captured before the template is applied, so the guitar case can check that the
      // template leaves it unchanged.
      const std::string plainFace = d.tabInstrument.tabFont.logFont.lfFaceName;
      d.SetFromTemplate(record);
      const CTabInstrument& tab = d.tabInstrument;
      // A template counts as a guitar here only when its tuning string is exactly EBGDAE.
      const bool guitar = record.tuning == "EBGDAE";
      EXPECT_EQ(tab.tabStyle, guitar ? CTabInstrument::kItalian : CTabInstrument::kFrench);
      EXPECT_EQ(tab.tabFont.logFont.lfFaceName, guitar ? plainFace : std::string(CTabInstrument::kLuteLetterFace));
    }
  }
}

TEST(InstrumentDefinition, StavePageValuesFollowTheCurrentStave) {
  CInstrumentDlg d;
  EXPECT_EQ(d.spacingBelowPage, 4);
  // With no stave, loading the page values reaches for stave 0 and throws out_of_range. A stave
  // must exist before the page is used.
  EXPECT_THROW(d.LoadStaveSettings(), std::out_of_range);
  d.EnsureStave();
  d.LoadStaveSettings();
  EXPECT_EQ(d.spacingBelowPage, 1);
  // Sets the page fields and stores them. The current stave must then take the clef, notation type
  // and shown voices from those fields.
  d.clefPage = 3;
  d.notationModePage = 0;
  d.voicesShownPage = 2;
  d.StoreStaveSettings();
  EXPECT_EQ(d.staves.at(0)->clefId, 3);
  EXPECT_EQ(d.staves.at(0)->type, 0);
  EXPECT_EQ(d.staves.at(0)->enabledVoices, 2);

  // The toggle returns the new value and writes it into the MIDI settings. The ornaments command
  // and the vibrato controller are expected to return 0 here.
  EXPECT_EQ(d.ToggleMidiOption(CInstrumentDlg::kMonophonicCommand), 1);
  EXPECT_EQ(d.midi.monophonic, 1);
  EXPECT_EQ(d.ToggleMidiOption(CInstrumentDlg::kOrnamentsCommand), 0);
  EXPECT_EQ(d.ToggleMidiOption(cmd::kVibratoController), 0);
  // Element 7 reads its colour from row 6 of the ornament table, and element 27 from the notation
  // font. Element 8 reads 0 in this setup.
  d.ornaments.table.colors[6] = 0x123;
  d.notationFont.color = 0x456;
  EXPECT_EQ(d.GetElementColor(7), 0x123u);
  EXPECT_EQ(d.GetElementColor(27), 0x456u);
  EXPECT_EQ(d.GetElementColor(8), 0u);
}

TEST(InstrumentDefinition, RecordVersionGates) {
  struct Case {
    const char* version;
    bool midiName;   // below 6.51 the string and family go to the MIDI settings
    int32_t clefLine;  // 0 below 6.53
    bool ornaments;  // from 6.595, else the built-in table
    bool close;      // from 7.4
    uint8_t family;  // lowered by 2 below 7.99
    bool pedals;     // from 8.00
    bool slanted;    // from 8.4
    bool notation;   // above 8.47
    bool longStems;  // from 9.5
  };
  // Each case lists the version and what the definition read at it should hold. The versions are
  // chosen at or around each gate, including the ones whose text order differs from their number
  // order.
  const Case cases[] = {
      {"6.5", true, 0, false, false, 5, false, false, false, false},
      {"6.52", false, 0, false, false, 5, false, false, false, false},
      {"6.53", false, 3, false, false, 5, false, false, false, false},
      {"6.595", false, 3, true, false, 5, false, false, false, false},
      {"7.4", false, 3, true, true, 5, false, false, false, false},
      {"7.5", false, 3, true, true, 5, false, false, false, false},
      {"7.99", false, 3, true, true, 7, false, false, false, false},
      {"8.0", false, 3, true, true, 7, false, false, false, false},  // "8.0" sorts before "8.00"
      {"8.00", false, 3, true, true, 7, true, false, false, false},
      {"8.05", false, 3, true, true, 7, true, false, false, false},
      {"8.4", false, 3, true, true, 7, true, true, false, false},
      {"8.47", false, 3, true, true, 7, true, true, false, false},
      {"8.5", false, 3, true, true, 7, true, true, true, false},
      {"9.5", false, 3, true, true, 7, true, true, true, true},
      {"9.16", false, 3, true, true, 7, true, true, true, false},  // "9.16" sorts before "9.5"
  };
  for (const Case& c : cases) {
    // Builds the bytes of a definition record as the given version wrote it, named Lute. The
    // reader is told the same version.
    const testing::OldDefinition record(c.version, "Lute");
    const auto bytes = record.Bytes();
    ArchiveReader r(bytes, c.version);
    CInstrumentDlg d;
    d.Load(r);
    EXPECT_TRUE(r.AtEnd()) << c.version;
    EXPECT_EQ(d.midi.name, c.midiName ? "Old patch" : "") << c.version;
    EXPECT_EQ(d.midi.family, c.midiName ? 7 : 0) << c.version;
    EXPECT_EQ(d.clefLine, c.clefLine) << c.version;
    // The stored ornament colour is only taken from 9.53.1 onward, and only when the version has
    // ornaments at all. Otherwise row 0 holds the value of the built-in table.
    EXPECT_EQ(d.ornaments.table.colors[0], c.ornaments && VersionAtLeast(c.version, "9.53.1") ? 0xABCDEFu : 0x507D00u)
        << c.version;
    EXPECT_EQ(d.ornaments.glyphCodes.size(), c.ornaments ? 2u : 0u) << c.version;
    EXPECT_EQ(d.closeSystems, c.close ? 1 : 0) << c.version;
    EXPECT_EQ(d.family, c.family) << c.version;
    // Pedal 2's stored action only appears from 8.00. Before that the pedal keeps action 0.
    EXPECT_EQ(d.pedals[2]->action, c.pedals ? 2 : 0) << c.version;
    EXPECT_EQ(d.slantedBeams, c.slanted ? 1 : 0) << c.version;
    EXPECT_EQ(d.notationFont.face, c.notation ? "OtherNotation" : "VornelNotation") << c.version;
    EXPECT_EQ(d.longStems, c.longStems ? 1 : 0) << c.version;
    // Whatever the version, loading leaves exactly one stave. Its owner pointer and clefRaise must
    // be set from the loaded definition's clef line.
    ASSERT_EQ(d.staves.size(), 1u);
    EXPECT_EQ(d.staves.at(0)->definition, &d);
    EXPECT_EQ(d.staves.at(0)->clefRaise, c.clefLine);
  }
}

TEST(InstrumentDefinition, AnEmptyNameTakesTheTuningsName) {
  // The record has an empty name. Load must fill it from the tuning's name, while keeping the font
  // that was stored with the record.
  const testing::OldDefinition record("9.8.1.0", "");
  const auto bytes = record.Bytes();
  ArchiveReader r(bytes);
  CInstrumentDlg d;
  d.Load(r);
  EXPECT_EQ(d.nameText.text, "7-course Lute in G");
  EXPECT_EQ(d.nameText.font.logFont.lfWeight, 400);  // the stored font

  CInstrumentDlg fresh;
  // A fresh definition's name font has weight 700, so the 400 above proves that the stored font
  // was read.
  EXPECT_EQ(fresh.nameText.font.logFont.lfWeight, 700);
}

TEST(InstrumentDefinition, RecordAndXmlRoundTrip) {
  CInstrumentDlg d;
  // Starts from preset 6, which has three staves, and sets many fields away from their defaults,
  // so a lost field shows up as a difference.
  d.ApplyNotationPreset(6);
  d.family = 4;
  d.visible = 0;
  d.nameText.text = "Guitar";
  d.tabInstrument.tabStyle = CTabInstrument::kItalian;
  d.midi = Unusual();
  d.key.alterations = 2;
  d.notationFont.color = 0x10;
  d.ornaments.table.colors[3] = 0x20;
  d.ornaments.FillGlyphList(true);
  d.pedals[4]->caption = "E";
  d.closeSystems = 1;
  d.slantedBeams = 1;
  d.longStems = 1;
  d.hideOrnaments = 1;
  d.notesStyle = 1;
  d.clefLine = -2;
  d.notationOptions = 1;

  // A record read back stores what it was read from (a fresh ornament table keeps rows that
  // a stored one drops, so the comparison starts from a read record).
  ArchiveWriter first;
  // Store, Load, Store, Load, Store. The first read drops rows the fresh table keeps, so equality
  // is checked between the second and third writes, which should both start from a read record.
  d.Store(first);
  ArchiveReader r1(first.Bytes());
  CInstrumentDlg once;
  once.Load(r1);
  EXPECT_TRUE(r1.AtEnd());
  ArchiveWriter w;
  once.Store(w);
  ArchiveReader r(w.Bytes());
  CInstrumentDlg read;
  read.Load(r);
  EXPECT_TRUE(r.AtEnd());
  ArchiveWriter again;
  read.Store(again);
  EXPECT_TRUE(again.Bytes() == w.Bytes());
  EXPECT_EQ(read.ornaments.glyphCodes, d.ornaments.glyphCodes);
  EXPECT_EQ(read.staves.size(), 3u);
  EXPECT_EQ(read.staves.at(2)->clefRaise, -2);

  // XML is checked on its opening structure and then on stability: reading the text and writing it
  // again, twice, must give the same text.
  const std::string xml = Xml(d);
  EXPECT_TRUE(xml.starts_with("<instrument family=\"4\" category=\"Guitar\" hidden=\"1\"><track-text")) << xml;
  EXPECT_NE(xml.find("</track-text><track-font descriptor=\"name-font\""), std::string::npos) << xml;
  CInstrumentDlg fromXml;
  ReadXmlText(fromXml, xml);
  const std::string rewritten = Xml(fromXml);
  CInstrumentDlg twice;
  ReadXmlText(twice, rewritten);
  EXPECT_EQ(Xml(twice), rewritten);
  EXPECT_EQ(fromXml.visible, 0);
  EXPECT_EQ(fromXml.midi, d.midi);
  ASSERT_EQ(fromXml.staves.size(), 3u);
  EXPECT_EQ(*fromXml.staves.at(1), *d.staves.at(1));
}

// Our earlier files name the two font elements after their descriptors.
TEST(InstrumentDefinition, FontElementsOfEarlierFilesAreRead) {
  CInstrumentDlg d;
  d.nameText.font.pointSize.cx = 222;
  d.tabInstrument.tabFont.pointSize.cx = 333;
  tinyxml2::XMLDocument doc;
  tinyxml2::XMLElement* element = d.WriteXml(doc);
  doc.InsertEndChild(element);
  tinyxml2::XMLElement* nameFont = element->FirstChildElement("track-font");
  // The tablature font is reached through the first child of the first child of
  // tablature-definition. This relies on the writer's element order.
  tinyxml2::XMLElement* tabFont = element->FirstChildElement("tablature-definition")->FirstChildElement()->FirstChildElement();
  // Rewrites both font elements in the earlier form: the element takes the descriptor's name and
  // loses the descriptor attribute. The reader must still find both fonts.
  for (auto [font, name] : {std::pair{nameFont, "name-font"}, std::pair{tabFont, "tablature-font"}}) {
    ASSERT_STREQ(font->Attribute("descriptor"), name);
    font->SetName(name);
    font->DeleteAttribute("descriptor");
  }
  CInstrumentDlg read;
  read.ReadXml(element);
  EXPECT_EQ(read.nameText.font.pointSize.cx, 222);
  EXPECT_EQ(read.tabInstrument.tabFont.pointSize.cx, 333);
}

TEST(InstrumentDefinition, XmlReaderNeedsItsOptions) {
  CInstrumentDlg d;
  tinyxml2::XMLDocument doc;
  tinyxml2::XMLElement* element = d.WriteXml(doc);
  doc.InsertEndChild(element);
  tinyxml2::XMLElement* options = element->FirstChildElement("options");
  // Renames the required options child. Reading must then throw XmlTagMismatch and show exactly
  // one prompt with the mismatch message.
  options->SetName("settings");
  testing::ScriptedPrompts prompts;
  CInstrumentDlg read;
  EXPECT_THROW(read.ReadXml(element), XmlTagMismatch);
  EXPECT_EQ(prompts.messages, std::vector<std::string>{"Mismatch error on tag: <settings> should be <options>"});

}

// Every line takes a copy of each stave of its definition, and a stave's position code has
// room for 16 staves: adding stops there, the XML reader takes the first 16 and a record with
// more is refused, so a small file cannot multiply staves over every system.
TEST(InstrumentDefinition, StavesStopAtSixteen) {
  CInstrumentDlg full;
  // Adds staves until AddStave returns nullptr to refuse, which must happen at the maximum.
  while (full.AddStave() != nullptr) {
  }
  EXPECT_EQ(full.staves.size(), CInstrument::kMaxStaves);

  tinyxml2::XMLDocument doc;
  tinyxml2::XMLElement* element = full.WriteXml(doc);
  doc.InsertEndChild(element);
  tinyxml2::XMLElement* clefs = element->FirstChildElement("clefs");
  // Appends a copy of the first clef and raises the count to 17. The XML reader must still stop at
  // the maximum.
  clefs->InsertEndChild(clefs->FirstChildElement()->DeepClone(&doc));
  clefs->SetAttribute("count", 17);
  CInstrumentDlg fromXml;
  fromXml.ReadXml(element);
  EXPECT_EQ(fromXml.staves.size(), CInstrument::kMaxStaves);

  // Pushes a seventeenth stave directly, going around AddStave, so the stored definition and a
  // line copied from it both hold too many. Loading either record must throw ArchiveError.
  full.staves.push_back(std::make_unique<CClef>(&full));
  CInstrument line(full);
  ArchiveWriter definitionRecord;
  full.Store(definitionRecord);
  ArchiveWriter lineRecord;
  line.Store(lineRecord);
  const std::vector<uint8_t> definitionBytes = definitionRecord.TakeBytes();
  const std::vector<uint8_t> lineBytes = lineRecord.TakeBytes();
  ArchiveReader definitionReader(definitionBytes);
  ArchiveReader lineReader(lineBytes);
  CInstrumentDlg readDefinition;
  CInstrument readLine;
  EXPECT_THROW(readDefinition.Load(definitionReader), ArchiveError);
  EXPECT_THROW(readLine.Load(lineReader), ArchiveError);
}

TEST(InstrumentDefinition, ListXmlIndexesAndLinksEveryDefinition) {
  CInstrumentArray list;
  list.push_back(std::make_unique<CInstrumentDlg>());
  list.push_back(std::make_unique<CInstrumentDlg>());
  list.at(1)->ApplyNotationPreset(5);
  list.at(0)->EnsureStave();
  // The first definition is written with no clef elements at all, so that its reading can be
  // checked for the case with no staves.
  list.at(0)->staves.clear();  // written without clefs
  tinyxml2::XMLDocument doc;
  tinyxml2::XMLElement* element = list.WriteXml(doc);
  doc.InsertEndChild(element);
  // The list writes its size as count and numbers each child with index, starting at 0.
  EXPECT_STREQ(element->Attribute("count"), "2");
  EXPECT_STREQ(element->LastChildElement()->Attribute("index"), "1");
  // A count larger than the number of children present; only the two children present are read.
  element->SetAttribute("count", 5);  // more than the children present

  CInstrumentArray read;
  // For this input ReadXml is expected to return nullptr.
  EXPECT_EQ(read.ReadXml(element), nullptr);
  ASSERT_EQ(read.size(), 2u);
  ASSERT_EQ(read.at(0)->staves.size(), 1u);  // a definition always has a stave
  EXPECT_EQ(read.at(0)->staves.at(0)->definition, read.at(0));
  // Staves read for the second definition must point at their own definition's tablature settings,
  // not at those of the definition that was written.
  EXPECT_EQ(read.at(1)->staves.size(), 2u);
  EXPECT_EQ(read.at(1)->staves.at(1)->tabInstrument, &read.at(1)->tabInstrument);
}

// Stems of a grand staff: each stave's voice divides at its own clef's middle.
TEST(InstrumentDefinition, VoiceStemDirectionsFollowEachStave) {
  CInstrumentDlg d;
  d.ApplyNotationPreset(CInstrumentDlg::kGrandStaffPreset);
  // Two one-note chords in each voice of the grand staff: 72 and 62 in the first voice, 55 and 40
  // in the second. The higher chord of each pair should get its stem down and the lower one up.
  for (const uint8_t pitch : {72, 62}) d.gathered[0].push_back(testing::ChordOf(3, {{pitch, 1}}));
  for (const uint8_t pitch : {55, 40}) d.gathered[1].push_back(testing::ChordOf(3, {{pitch, 1}}));
  d.SetVoiceStemDirections();
  // Bit 0x80 of a chord's status is read as the down-stem flag.
  const auto down = [](const nChord* chord) { return (chord->status & 0x80) != 0; };
  EXPECT_TRUE(down(d.gathered[0][0]));
  EXPECT_FALSE(down(d.gathered[0][1]));
  EXPECT_TRUE(down(d.gathered[1][0]));
  EXPECT_FALSE(down(d.gathered[1][1]));

  // A stave with both voices leaves the stems alone.
  CInstrumentDlg both;
  // Preset 1 gives a single stave with voices value 2. With that stave, SetVoiceStemDirections
  // must leave a high chord's stem as it was.
  both.ApplyNotationPreset(1);
  both.gathered[0].push_back(testing::ChordOf(3, {{80, 1}}));
  both.SetVoiceStemDirections();
  EXPECT_FALSE(down(both.gathered[0][0]));
}

TEST(InstrumentDefinition, MarkedAreaCopyAndDelete) {
  const auto build = [](CInstrumentDlg& d) {
    // Voice 0 gets five chords with pitches 60 to 64, and voice 1 gets three with pitches 40 to
    // 42. Tick positions are then set for 4/4.
    for (uint8_t pitch = 60; pitch < 65; ++pitch) d.gathered[0].push_back(testing::ChordOf(3, {{pitch, 1}}));
    for (uint8_t pitch = 40; pitch < 43; ++pitch) d.gathered[1].push_back(testing::ChordOf(2, {{pitch, 5}}));
    for (nChordArray& voice : d.gathered) voice.UpdateTickPositions(4, 4);
  };
  CInstrumentDlg d;
  build(d);
  CInstrumentDlg buffer;
  // The buffer already holds a chord. The copy below must replace it, since the buffer's first
  // voice then holds only the three copied chords.
  buffer.gathered[0].push_back(testing::ChordOf(3));
  EXPECT_FALSE(d.CopyMarkedArea(buffer));  // no marked area
  EXPECT_FALSE(d.DeleteMarkedArea());

  // The markers cover places 1 to 3 inclusive. Voice 0 gives 61, 62 and 63, and voice 1, which has
  // only three chords, gives 41 and 42.
  d.markers = {1, 3};
  ASSERT_TRUE(d.CopyMarkedArea(buffer));
  EXPECT_EQ(testing::VoiceText(buffer.gathered[0]), "3(61) 3(62) 3(63)");
  EXPECT_EQ(testing::VoiceText(buffer.gathered[1]), "2(41) 2(42)");
  EXPECT_NE(buffer.gathered[0][0], d.gathered[0][1]);  // copies, not the same chords
  // Deleting the same area removes those chords from both voices, leaving 60 and 64 in the first
  // and 40 in the second.
  ASSERT_TRUE(d.DeleteMarkedArea());
  EXPECT_EQ(testing::VoiceText(d.gathered[0]), "3(60) 3(64)");
  EXPECT_EQ(testing::VoiceText(d.gathered[1]), "2(40)");

  // An end beyond the voice ends at its last chord; an end before the begin marks nothing.
  CInstrumentDlg clamped;
  build(clamped);
  // The end, 99, is past the last chord, so it stops at place 4. Chords 63 and 64 go, and 60, 61
  // and 62 stay.
  clamped.markers = {3, 99};
  ASSERT_TRUE(clamped.DeleteMarkedArea());
  EXPECT_EQ(testing::VoiceText(clamped.gathered[0]), "3(60) 3(61) 3(62)");
  clamped.markers = {2, 1};
  EXPECT_FALSE(clamped.DeleteMarkedArea());
}

}  // namespace
}  // namespace vornel
