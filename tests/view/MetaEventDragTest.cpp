// A meta-event dragged up or down is drawn where it was dropped, for every kind that is placed
// clear of the music and of other texts: the clearance is found where the event stands without
// the drag, and the drag is added after, so the event moves by as much as the pointer did.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ViewFixtures.h"
#include "document/CPageDlg.h"
#include "model/events/CMetaEvent.h"
#include "model/instrument/CClef.h"
#include "model/instrument/CInstrument.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChord.h"
#include "model/voice/nNotes.h"

namespace vornel {
namespace {

// Four chords of one note on the first line, on a tablature or on a treble staff.
std::unique_ptr<CBriotabDoc> FourChords(bool staff) {
  auto doc = testing::EmptyDocument(staff);
  CInstrument& line = *doc->GetActiveSection()->ActiveLine();
  for (int i = 0; i < 4; ++i) {
    auto chord = std::make_unique<nChord>(nChord::kChord, uint16_t{3});
    auto note = std::make_unique<nNotes>();
    note->pitch = 67;
    note->interval = 39;
    note->string = 1;
    chord->notes.push_back(std::move(note));
    line.firstVoice.push_back(std::move(chord));
  }
  return doc;
}

// Where the event was drawn, from the top of its stave.
Rect DrawnFromStave(testing::ViewRig& rig, const CMetaEvent& event, int view) {
  rig.Draw();
  Rect r = rig.view.Layout().DrawnRect(event, view);
  r.Normalize();
  r.Offset(0, -rig.Frame().area.top);
  return r;
}

TEST(MetaEventDrag, AnEventDraggedUpOrDownIsDrawnWhereItWasDropped) {
  // Texts (lyrics, captions, figures, chord names, dynamics), hairpins, signs, and, as they
  // were already, the kinds drawn at their anchor.
  const uint8_t kinds[] = {CMetaEvent::kLyrics,   CMetaEvent::kCaption,   CMetaEvent::kContinuo,
                           CMetaEvent::kChordName, CMetaEvent::kDynamics,  CMetaEvent::kCrescendo,
                           CMetaEvent::kFermata,   CMetaEvent::kDaCapo,    CMetaEvent::kSegno,
                           CMetaEvent::kCoda,      CMetaEvent::kEnding,    CMetaEvent::kTempo,
                           CMetaEvent::kLegato,    CMetaEvent::kFootnote,  CMetaEvent::kHyperlink};
  for (const bool staff : {false, true}) {
    const int view = staff ? EventLocation::kNotation : EventLocation::kTablature;
    for (const uint8_t kind : kinds) {
      SCOPED_TRACE(std::string(staff ? "staff" : "tablature") + " kind " + std::to_string(kind));
      testing::ViewRig rig(FourChords(staff));
      nChord& chord = *rig.view.ActiveLine()->firstVoice.at(1);
      // Two columns long on the event's own line; a legato on the base line of both views,
      // curved a half step.
      const bool legato = kind == CMetaEvent::kLegato;
      CMetaEvent& event = *chord.metaEvents.push_back(
          std::make_unique<CMetaEvent>(kind, "Text", legato ? 0x00777702u : 2u, legato ? 1 : 0, 0));
      Rect before = DrawnFromStave(rig, event, view);
      ASSERT_FALSE(before.IsEmpty());
      for (const int dy : {30, -30, 60}) {
        // Dropped dy lower than its top-left corner, as a drag by dy leaves it.
        const Rect drawn = rig.view.Layout().DrawnRect(event, view);
        Rect at = drawn;
        at.Normalize();
        ASSERT_TRUE(event.location.Move(view, drawn, {at.left, at.top + dy}, 96, 96, rig.doc->settings.pageSettings.zoom));
        const Rect after = DrawnFromStave(rig, event, view);
        EXPECT_EQ(after.top - before.top, dy) << "dragged by " << dy;
        EXPECT_EQ(after.left, before.left) << "dragged by " << dy;
        before = after;
      }
    }
  }
}

// A system taller than its page is drawn smaller to fit: an event dragged on it by the pointer
// moves by as far as the pointer did there, its offset measured at the resolution the system
// is drawn at, not at the screen's (which moved it a fraction of the way).
TEST(MetaEventDrag, AnEventDraggedOnASystemDrawnSmallerFollowsThePointer) {
  testing::ViewRig rig(FourChords(false));
  CPageDlg& page = rig.doc->settings.pageSettings;
  // A page hardly taller than its margins: the system must shrink to fit it.
  page.bottomMargin = static_cast<uint32_t>(page.PaperSizeTenths().cy) - page.topMargin - 236;
  page.proportionalSpacing = 0;  // as the press leaves it
  nChord& chord = *rig.view.ActiveLine()->firstVoice.at(1);
  CMetaEvent& event = *chord.metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kCaption, "Text", 2u, 0, 0));
  rig.Draw();
  const int32_t dpi = rig.view.Layout().LastPlaces(*rig.Section().systems.at(0)).reducedDpiY;
  ASSERT_GT(dpi, 0) << "the system fits its page: nothing to look at";
  ASSERT_LT(dpi, 96);
  const int view = EventLocation::kTablature;
  Rect drawn = rig.view.Layout().DrawnRect(event, view);
  drawn.Normalize();
  ASSERT_FALSE(drawn.IsEmpty());
  ASSERT_EQ(event.location.tablatureCy, 0);
  const Point grip{(drawn.left + drawn.right) / 2, (drawn.top + drawn.bottom) / 2};
  const view::MouseEvent there{{grip.x, grip.y + 40}, view::kLeftButton, 0};
  rig.view.OnMouseMove({grip, 0, 0});
  rig.view.OnLButtonDown({grip, view::kLeftButton, 0});
  rig.view.OnMouseMove(there);
  ASSERT_TRUE(rig.view.DraggedMetaEvent().has_value()) << "the press took no event";
  rig.view.OnLButtonUp(there);
  // 40 pixels at the system's resolution, in hundredths of a millimetre.
  EXPECT_NEAR(event.location.tablatureCy, 40 * 2540 / dpi, 2540 / dpi);
  EXPECT_EQ(event.location.tablatureCx, 0);
}

}  // namespace
}  // namespace vornel
