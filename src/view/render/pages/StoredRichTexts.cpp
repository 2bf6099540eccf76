/*
 * Copies the placements that drawing on screen left pending in a DrawnLayout into the rich texts
 * themselves, then clears them from the layout. StoreDrawn does this for one text, taking
 * whichever of origin, position and rectangle are pending. KeptInLayout only reads: the text's
 * stored values with any pending ones from the active layout laid over them. StoreDrawnRichTexts
 * stores the title page first, then each captioned system of the active section.
 */
#include "view/render/pages/StoredRichTexts.h"

#include "document/CBriotabDoc.h"
#include "document/CPageDlg.h"
#include "document/CTitlePage.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "view/render/layout/DrawnLayout.h"

namespace vornel {

namespace {

// Writes what the layout holds for `text` into it and forgets it there.
void StoreDrawn(CRTFTrackText& text, DrawnLayout& layout) {
  const TextPlaces* places = layout.FindPlaces(text);
  if (places == nullptr) return;
  const UnstoredRichText& unstored = places->unstored;
  // With nothing pending, the text is left unchanged and the layout's entry untouched.
  if (!unstored.rect && !unstored.origin && !unstored.position) return;
  if (unstored.origin) text.origin = *unstored.origin;
  if (unstored.position) {
    text.x = unstored.position->x;
    text.y = unstored.position->y;
  }
  if (unstored.rect) text.storedRect = *unstored.rect;
  // Clearing the pending entry keeps a later call from writing the same placement twice.
  layout.Places(text).unstored = {};
}

}  // namespace

RichTextKept KeptInLayout(const CRTFTrackText& text) {
  RichTextKept kept = KeptOf(text);
  const TextPlaces* places = ActiveLayout().FindPlaces(text);
  if (places == nullptr) return kept;
  const UnstoredRichText& unstored = places->unstored;
  // Each pending field replaces its stored counterpart on its own, so a drawing that found only a
  // rectangle keeps the text's position and origin.
  if (unstored.rect) kept.rect = *unstored.rect;
  if (unstored.position) kept.position = *unstored.position;
  if (unstored.origin) kept.origin = *unstored.origin;
  return kept;
}

void StoreDrawnTitlePage(CTitlePage& titlePage, const CPageDlg& page, DrawnLayout& layout) {
  StoreDrawn(titlePage.formattedTitle, layout);
  // The title page's origin is pending under the page settings, not under a text.
  if (const std::optional<Point> origin = layout.LastPlaces(page).unstoredTitleOrigin) {
    titlePage.origin = *origin;
    layout.Places(page).unstoredTitleOrigin.reset();
  }
}

void StoreDrawnRichTexts(CBriotabDoc& doc, DrawnLayout& layout) {
  StoreDrawnTitlePage(doc.settings.titlePage, doc.settings.pageSettings, layout);
  // A page on screen shows the active section alone.
  const int32_t active = doc.sections.activeSection;
  // A negative or out-of-range active index stores the title page alone.
  if (active < 0 || static_cast<size_t>(active) >= doc.sections.size()) return;
  const CSystemArray* section = doc.sections.at(static_cast<size_t>(active));
  if (section == nullptr) return;
  for (const auto& system : section->systems.items()) {
    if (system == nullptr) continue;
    // Captions with empty text are skipped, so anything pending for them stays in the layout.
    if (SystemCaption* caption = system->OwnCaption(); caption != nullptr && !caption->rtfBox.text.empty()) {
      StoreDrawn(caption->rtfBox, layout);
    }
  }
}

}  // namespace vornel
