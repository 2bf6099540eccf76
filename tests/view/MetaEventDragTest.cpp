// A meta-event dragged up or down is drawn where it was dropped, for every kind that is placed
// clear of the music and of other texts: the clearance is found where the event stands without
// the drag, and the drag is added after, so the event moves by as much as the pointer did.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ViewFixtures.h"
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
  Rect r = event.location.Rect(view);
  r.Normalize();
  r.Offset(0, -rig.view.ActiveStave()->area.top);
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
        Rect at = event.location.Rect(view);
        at.Normalize();
        ASSERT_TRUE(event.location.Move(view, {at.left, at.top + dy}, 96, 96, rig.doc->settings.pageSettings.zoom));
        const Rect after = DrawnFromStave(rig, event, view);
        EXPECT_EQ(after.top - before.top, dy) << "dragged by " << dy;
        EXPECT_EQ(after.left, before.left) << "dragged by " << dy;
        before = after;
      }
    }
  }
}

}  // namespace
}  // namespace vornel
