#include "model/instrument/InstrumentTemplateTable.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "model/instrument/CInstrumentDlg.h"
#include "model/instrument/ItalianAlfabeto.h"
#include "model/voice/nChord.h"

namespace vornel {

namespace {

constexpr int32_t kStaff = CClef::kStaff;
constexpr int32_t kTab = CClef::kTablature;
// Guitars of six single strings write figures, first string on the top line.
constexpr int32_t kFigures = CTabInstrument::kItalian;
// The baroque guitar types the chords of the alfabeto its books print.
constexpr bool kWithAlfabeto = true;

// Families: 0 Renaissance lute, 1 new tunings, 2 baroque lute, 3 theorbo, 4 guitar, 5 viols,
// 6 plucked, 7 bowed, 8 keyboards, 9 winds, 10 percussions.
constexpr std::array<std::array<InstrumentTemplateRecord, kTemplateSetSize>, kTemplateSetCount> kSets = {{
    {{
        {kTab, "GDAFCGF", 25, "25. Acoustic Guitar (nylon)", "Renaissance lute in G (vieil ton)", 0},
        {kTab, "GDAFCGFEDC", 25, "25. Acoustic Guitar (nylon)", "Ten-course lute in G", 0},
        {kTab, "GDAFCGFEDCBbAGF", 25, "25. Acoustic Guitar (nylon)", "Fourteen-course lute in G", 0},
        {kTab, "FDAFDAG", 25, "25. Acoustic Guitar (nylon)", "Lute in accords nouveaux (d minor)", 1},
        {kTab, "FDAFDAGFEDCBA", 25, "25. Acoustic Guitar (nylon)", "Baroque lute", 2},
        {kTab, "A-1E-1BGDAGFEDCBAGFE", 25, "25. Acoustic Guitar (nylon)", "Theorbo in A", 3},
        {kTab, "EBGD+1A+1", 25, "25. Acoustic Guitar (nylon)", "Baroque guitar", 4, 0, kWithAlfabeto},
        {kTab, "EBGDAE", 25, "25. Acoustic Guitar (nylon)", "Guitar", 4, kFigures},
        {kTab, "DAECGD", 43, "43. Cello", "Bass viol", 5},
        {kTab, "E+1A+1DG", 25, "25. Acoustic Guitar (nylon)", "Mandolin", 6},
        {kStaff, "DAECGD", 43, "43. Cello", "Viol in staff notation", 7},
        {kStaff, "GDAFCGF", 7, "7.  Harpsichord", "Harpsichord", 8},
    }},
    {{
        {kTab, "EBGDAE", 25, "25. Acoustic Guitar (nylon)", "Modern guitar", 4, kFigures},
        {kStaff, "EBGDAE", 25, "25. Acoustic Guitar (nylon)", "Guitar in staff notation", 4, kFigures},
        {kTab, "EBGDAE", 26, "26. Acoustic Guitar (steel)", "Steel-string guitar", 4, kFigures},
        {kTab, "GDAFCGF", 25, "25. Acoustic Guitar (nylon)", "Renaissance lute in G (vieil ton)", 0},
        {kTab, "FDAFDAGFEDCBA", 25, "25. Acoustic Guitar (nylon)", "Baroque lute", 2},
        {kTab, "A-1E-1BGDAGFEDCBAGFE", 25, "25. Acoustic Guitar (nylon)", "Theorbo in A", 3},
        {kTab, "EBGD+1A+1", 25, "25. Acoustic Guitar (nylon)", "Baroque guitar", 4, 0, kWithAlfabeto},
        {kTab, "E+1A+1DG", 25, "25. Acoustic Guitar (nylon)", "Mandolin", 6},
        {kTab, "DAECGD", 43, "43. Cello", "Bass viol", 5},
        {kStaff, "E+1A+1DG", 41, "41. Violin", "Violin", 7},
        {kStaff, "GDAFCGF", 1, "1.  Acoustic Grand Piano", "Piano", 8},
        {kStaff, "GDAFCGF", 74, "74. Flute", "Flute", 9},
    }},
}};

// Replaces the instrument's alfabeto chart by the shapes, placed on its first courses; an
// instrument of fewer courses than a shape stops keeps its chart.
void FillAlfabeto(CTabInstrument& instrument, std::span<const AlfabetoShape> shapes) {
  constexpr int kCourses = std::tuple_size_v<decltype(AlfabetoShape::frets)>;
  if (instrument.tuning.stringCount < kCourses) return;
  CAlfabeto& alfabeto = instrument.alfabeto;
  alfabeto.RemoveAllChords();
  for (const AlfabetoShape& shape : shapes) {
    nChord chord;
    for (int course = 0; course < kCourses; ++course) {
      const int pitch = instrument.tuning.courses[static_cast<size_t>(course)].pitch + kCoursePitchOffset +
                        shape.frets[static_cast<size_t>(course)];
      // Spelled in the key of the music the chord is typed into.
      chord.notes.SetNote(static_cast<uint8_t>(pitch), static_cast<uint8_t>(course), 0, true);
    }
    // The chart was emptied: no letter is asked about.
    alfabeto.description = std::string(shape.name);
    alfabeto.AssignChord(shape.letter, chord);
  }
  alfabeto.description.clear();
}

}  // namespace

std::span<const InstrumentTemplateRecord, kTemplateSetSize> InstrumentTemplateSet(size_t set) {
  return kSets[std::min(set, kTemplateSetCount - 1)];
}

void CInstrumentDlg::SetFromTemplate(const InstrumentTemplateRecord& record) {
  EnsureStave();
  staves.at(0)->type = record.notationMode;
  tabInstrument.tuning.SetTuning(record.tuning);
  tabInstrument.tuningText = tabInstrument.tuning.GetTuningText();
  midi.patch = static_cast<uint8_t>(std::clamp<int>(record.program, 1, 128) - 1);
  midi.name = std::string(record.programName);
  nameText.text = std::string(record.name);
  family = record.family;
  familyPage = record.family;
  tabInstrument.tabStyle = record.tabStyle;
  tabInstrument.UseLuteLetters();
  if (record.italianAlfabeto) FillAlfabeto(tabInstrument, kItalianAlfabeto);
  LinkStaves();
}

}  // namespace vornel
