// Systems filled by the width their bars take: after an import each system holds the bars that
// fit it at the narrowest spacing that keeps the chords' ink apart, and is drawn no narrower
// than that, nothing of it meeting other ink.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "LongTabSection.h"
#include "document/CBriotabDoc.h"
#include "document/CPageDlg.h"
#include "model/instrument/CInstrument.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/score/SystemSlots.h"
#include "model/voice/nChord.h"
#include "platform/draw/InkCollisions.h"
#include "platform/draw/MulDiv.h"
#include "platform/draw/RecordingDevice.h"
#include "platform/draw/TextFaces.h"
#include "view/draw/DrawContext.h"
#include "view/render/DrawingStaveRenderer.h"
#include "view/render/layout/DrawnLayout.h"
#include "view/render/pages/DocumentPages.h"
#include "view/render/pages/PageFrame.h"
#include "view/render/pages/SectionPages.h"
#include "view/render/pages/SystemFilling.h"
#include "view/render/pages/SystemGrid.h"

namespace vornel {
namespace {

constexpr int32_t kDpi = 600;

// The section's systems drawn one to a page as printed: what meets other ink, and the least
// distance between two chords that follow each other in the first line's voice, per system.
struct DrawnSystems {
  std::vector<std::string> collisions;
  std::vector<int64_t> closestChords;
};

DrawnSystems DrawEach(CSystemArray& section, CPageDlg& page) {
  PageDrawSettings settings;
  RecordingDevice dc(kDpi, true, PangoTextEngine::Shared());
  dc.SetRecording(false);
  const DrawContext context(dc, settings);
  PlacesOf(page).pageRect = PaperRect(page, dc);
  InkCollisions ink;
  dc.SetInkObserver(&ink);
  DrawnSystems drawn;
  for (size_t s = 0; s < section.systems.size(); ++s) {
    DrawSystems(section, dc, page, 0, s, 1, false);
    const CInstrument& line = *section.System(s)->Line(0);
    const nChordArray& voice = line.firstVoice;
    const CClef& stave = *line.staves.at(0);
    const auto& places = !LastPlacesOf(stave).gridPlaces[0].empty() ? LastPlacesOf(stave).gridPlaces[0]
                                                                   : std::vector<int32_t>();
    const auto& xs = LastPlacesOf(stave).chordPositions;
    int64_t closest = INT64_MAX;
    size_t previous = voice.size();
    for (size_t i = 0; i < voice.size(); ++i) {
      if (voice.at(i) == nullptr || !voice.at(i)->IsChord()) continue;
      if (previous < voice.size()) {
        const int64_t apart = places.empty() ? int64_t{xs[i]} - xs[previous] : int64_t{places[i]} - places[previous];
        closest = std::min(closest, apart);
      }
      previous = i;
    }
    drawn.closestChords.push_back(closest);
    for (const auto& c : ink.Find(0.3 * kDpi / 25.4)) drawn.collisions.push_back(InkCollisions::Describe(c));
    ink.Clear();
  }
  return drawn;
}

int32_t TenthsAt(int32_t tenths) { return MulDiv(tenths, kDpi, 254); }

// A lute book's piece as the TAB import cuts it (runs of some twenty events) takes fewer,
// fuller systems: each but the last is narrowed close to the least column (a bar more would
// not fit), none below what keeps its letters apart, and nothing meets.
TEST(SystemFilling, ATablaturesSystemsHoldTheBarsThatFitThem) {
  DrawingStaveRenderer renderer;
  const ScopedStaveRenderer installed(renderer);
  auto doc = testing::LongSectionDocument(240);
  ASSERT_NE(doc, nullptr);
  CSystemArray& section = *doc->sections.at(0);
  const size_t cut = section.systems.size();
  FitImportedSections(*doc, {});
  ASSERT_LT(section.systems.size(), cut);

  CPageDlg& page = doc->settings.pageSettings;
  const int32_t least = TenthsAt(LeastColumnTenths(false, static_cast<int32_t>(page.ColumnWidth())));
  const DrawnSystems drawn = DrawEach(section, page);
  EXPECT_EQ(drawn.collisions, std::vector<std::string>{});
  for (size_t s = 0; s + 1 < drawn.closestChords.size(); ++s) {
    EXPECT_GE(drawn.closestChords[s], least * 3 / 4) << s;
    EXPECT_LE(drawn.closestChords[s], least * 5 / 4) << s;
  }
}

// Staves of notation in eighths with accidentals, a bar to a system, imported into a document:
// two lines, or one line alone (a long part of one staff in short bars). Filled, each system
// holds the bars whose columns, narrowed as far as engraved spacing and the heads and
// accidentals allow, fit it; drawn, each but the last narrower than the page's column width
// lays it out, its eighths no closer than that, and nothing meets. The document's systems per
// page rise to what fits a page.
TEST(SystemFilling, EngravedSystemsHoldTheBarsThatFitThemNarrowed) {
  DrawingStaveRenderer renderer;
  const ScopedStaveRenderer installed(renderer);
  for (const size_t lines : {size_t{2}, size_t{1}}) {
    SCOPED_TRACE(lines);
    CBriotabDoc doc;
    doc.sections.push_back(std::make_unique<CSystemArray>());
    CSystemArray& section = *doc.sections.at(0);
    CInstrumentDlg& first = *section.Definition(0);
    first.ApplyNotationPreset(2);
    for (size_t l = 1; l < lines; ++l) {
      auto other = std::make_unique<CInstrumentDlg>();
      other->CopyFrom(first);
      section.AddInstrument(std::move(other));
    }
    section.DeleteAllSystems();
    constexpr size_t kBars = 32;
    for (size_t b = 0; b < kBars; ++b) {
      CStaveArray& system = *section.NewSystem(CSystemArray::kAppend);
      for (size_t l = 0; l < system.lines.size(); ++l) {
        for (size_t c = 0; c < 8; ++c) {
          auto chord = std::make_unique<nChord>(nChord::kChord, uint16_t{4});
          auto note = std::make_unique<nNotes>();
          note->pitch = static_cast<uint8_t>(64 + (b + c) % 7);
          chord->AddNote(std::move(note));
          system.Line(l)->firstVoice.push_back(std::move(chord));
        }
        system.Line(l)->firstVoice.push_back(std::make_unique<nChord>(nChord::kBarLine));
      }
    }
    section.RecalculateSection(CSystemArray::VoiceAlignment::kAsTheyStand);

    CPageDlg& page = doc.settings.pageSettings;
    const uint32_t perPageBefore = page.systemsPerPage;
    FitImportedSection(doc, section);
    ASSERT_LT(section.systems.size(), kBars / 3);
    EXPECT_EQ(page.systemsPerPage,
              std::max(perPageBefore, static_cast<uint32_t>(std::clamp(section.stavesPerPage, 1, 15))));

    // An eighth's column at the page's column width, and narrowed as far as filling narrows it.
    const double eighth = double(TenthsAt(static_cast<int32_t>(page.ColumnWidth()))) *
                          ChordColumnUnits(nChord::kWholeTicks / 8) / SystemSlots::kUnitsPerColumn;
    const double narrowest = eighth * kLeastEngravedSharePercent / 100;
    const DrawnSystems drawn = DrawEach(section, page);
    EXPECT_EQ(drawn.collisions, std::vector<std::string>{});
    for (size_t s = 0; s + 1 < drawn.closestChords.size(); ++s) {
      EXPECT_GE(double(drawn.closestChords[s]), narrowest - 2) << s;
      // Fuller than the page's column width lays it out.
      EXPECT_TRUE(LastPlacesOf(*section.System(s)).columnsNarrowed) << s;
    }
  }
}

}  // namespace
}  // namespace vornel
