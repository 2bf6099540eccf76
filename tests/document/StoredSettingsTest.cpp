// The stored forms of a document whose settings all differ from their defaults, pinned byte by
// byte: its XML file, its binary file (as hex) and the dumps of the document as built and as
// read back from each file. A change to how any setting is written, read or copied shows here
// as a changed golden file (VORNEL_UPDATE_GOLDEN=1 rewrites them; check every change by hand).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/DocumentDump.h"
#include "document/DocumentFixtures.h"
#include "document/StoredFormsPin.h"
#include "model/UnusualMidi.h"

namespace vornel {
namespace {

using testing::ScriptedPrompts;

void SetUnusualFont(dfLogFont& f, int32_t seed) {
  f.logFont.lfHeight = -(seed + 1);
  f.logFont.lfWidth = seed + 2;
  f.logFont.lfEscapement = seed + 3;
  f.logFont.lfOrientation = seed + 4;
  f.logFont.lfWeight = 700 + seed;
  f.logFont.lfItalic = 1;
  f.logFont.lfUnderline = 1;
  f.logFont.lfStrikeOut = 1;
  f.logFont.lfCharSet = static_cast<uint8_t>(seed + 5);
  f.logFont.lfOutPrecision = static_cast<uint8_t>(seed + 6);
  f.logFont.lfClipPrecision = static_cast<uint8_t>(seed + 7);
  f.logFont.lfQuality = static_cast<uint8_t>(seed + 8);
  f.logFont.lfPitchAndFamily = static_cast<uint8_t>(seed + 9);
  f.logFont.lfFaceName = "Face " + std::to_string(seed);
  f.staveAdjust = {seed + 10, seed + 11};
  f.zoom = 125.5f;
  f.pointSize = {100 + seed, seed + 12};
  f.zoomScale = {seed + 13, seed + 14};
  f.color = 0x00102030u + static_cast<uint32_t>(seed);
  f.microTuning = -(seed + 15);
  f.parentSize = {seed + 16, seed + 17};
}

void SetUnusualTablature(CTabInstrument& t) {
  t.name = "Theorbo in A";
  t.tuning.SetTuning("A-1E-1BGDAGFEDCBAGF");
  t.tuning.lines = 7;
  t.tuningText = t.tuning.GetTuningText();
  t.tabStyle = CTabInstrument::kItalian;
  t.flagGroup = 0x81;
  t.flagStyle = 3;
  t.scaleType = 1;
  t.showFirstFlag = 0;
  t.showAllFlags = 1;
  t.drawOpaque = 1;
  t.ornamentStyle = 2;
  t.colored = 0;
  t.diapasonStyle = 2;
  t.betweenLines = 1;
  t.lowerBourdons = 0;
  t.flagsHeight = 0x5644;
  t.restsOnTab = 1;
  t.rotateFlags = 1;
  t.baroqueStrumming = 2;
  t.printTuning = 1;
  t.signatureSize = 90;
  t.shortSignature = 1;
  t.coloredFlags = 1;
  SetUnusualFont(t.tabFont, 20);
  t.microTuning = t.tabFont.microTuning;
  t.flagsFont.interval = 45.0;
  t.flagsFont.pointSize = {130, 7};
  t.flagsFont.color = 0x0000FFu;
  t.alfabeto.showAlfabeto = 0;
  SetUnusualFont(t.alfabeto.letterFont, 40);
}

void SetUnusualStave(CClef& s, int32_t type) {
  s.type = type;
  s.clefId = CClef::kCClef;
  s.lines = 4;
  s.spaceBelow = 6;
  s.enabledVoices = CClef::kBothVoicesMerged;
  s.maxMoves = {3, -4};
  s.oldStyle = 0;
  s.squareNotes = 1;
  s.stemDirection = 1;
  s.hideMetaEvents = 1;
  s.hideFlags = 1;
  s.linkedFlags = 0;
}

void SetUnusualOptions(CInstrumentDlg& d) {
  d.family = 3;
  d.visible = 0;
  d.shortName = "Lt.";
  d.showBarlines = 0;
  d.hideOrnaments = 1;
  d.closeSystems = 1;
  d.slantedBeams = 1;
  d.longStems = 1;
  d.notationOptions = 1;
  d.beamMode = 2;
  d.tabAcrossLine = 1;
  d.notesStyle = 1;
  d.clefLine = 3;
}

void SetUnusualSection(CSystemArray& s) {
  s.horizontalCursor = 70;
  s.captionPosition = 2;
  s.barOffset = 5;
  s.flags = CSystemArray::kBlankPageAfter | CSystemArray::kExcludedFromContents | CSystemArray::kPageBreakAfter;
  s.leftOffset = 12;
  s.repeats = 0;
  s.activeSystem = 1;
}

void SetUnusualSystem(CStaveArray& s, int32_t seed) {
  s.printTuning = 1;
  s.barSequenceRestart = 1;
  s.hidden = seed % 2;
  s.nameInstruments = 1;
  s.leftIndents = 30 + seed;
  s.rightIndents = 40 + seed;
  s.positionWord = 0x00020000u | static_cast<uint32_t>(seed);
  s.storedArea = {5 + seed, 6 + seed, 700 + seed, 300 + seed};
  s.activeInstrument = 1;
}

// The rich document, its first definition given an unusual value in every setting, and a
// second definition copied from it (the copy of a definition, its staves and its lines); the
// section and its systems with unusual settings of their own.
std::unique_ptr<CVornelTabDoc> EverySetting() {
  auto doc = testing::RichDocument();
  CSystemArray& section = *doc->sections.at(0);
  CInstrumentDlg& lute = *section.Definition(0);
  lute.midi = testing::UnusualMidi();
  SetUnusualTablature(lute.tabInstrument);
  SetUnusualFont(lute.nameText.font, 60);
  SetUnusualStave(*lute.staves.at(0), CClef::kTablature);
  SetUnusualStave(*section.System(0)->Line(0)->staves.at(0), CClef::kStaff);
  SetUnusualOptions(lute);
  section.AddInstrument(std::make_unique<CInstrumentDlg>(lute));
  SetUnusualSection(section);
  for (size_t i = 0; i < section.systems.size(); ++i) SetUnusualSystem(*section.System(i), static_cast<int32_t>(i));
  return doc;
}

TEST(StoredSettings, EveryFormOfEverySettingIsPinned) {
  ScriptedPrompts prompts;
  testing::ExpectStoredFormsPinned(*EverySetting(), "tests/document/golden/every-setting");
}

}  // namespace
}  // namespace vornel
