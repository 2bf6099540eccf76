/*
 * Settles texts after a document is read. Each text with content, nonzero flags and no picture has
 * its pending pixel offsets converted at a screen resolution, and its alignment derived from its
 * flags. This covers the settings' texts, the title page's three texts, and each section's texts
 * and system captions.
 */
#include "document/TextsAsRead.h"

#include <initializer_list>

#include "document/CDocumentSettings.h"
#include "document/CPageDlg.h"
#include "document/CTitlePage.h"
#include "model/score/CSectionArray.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/text/CTextStack.h"
#include "model/text/CTrackText.h"

namespace vornel {

namespace {

void Settle(CTrackText* text, Size screenDpi) {
  if (text == nullptr || text->IsPicture() || text->flags == 0 || text->text.empty()) return;
  text->ConvertPendingOffsets(screenDpi.cx, screenDpi.cy);
  text->alignment = CTrackText::AlignmentOf(text->flags);
}

Size ScreenDpiOf(const CPageDlg& page) {
  // A page that records no usable resolution (either component not positive) falls back to 96 by
  // 96.
  return page.screenDpi.cx > 0 && page.screenDpi.cy > 0 ? page.screenDpi : Size{96, 96};
}

}  // namespace

void SettleTextsAsRead(CSystemArray& section, Size screenDpi) {
  for (const auto& text : section.texts.items()) Settle(text.get(), screenDpi);
  for (const auto& system : section.systems.items()) {
    if (system == nullptr) continue;
    // Only systems with a caption of their own have one to settle.
    if (SystemCaption* caption = system->OwnCaption()) Settle(&caption->captionText, screenDpi);
  }
}

void SettleTextsAsRead(CDocumentSettings& settings, CSectionArray& sections) {
  const Size screenDpi = ScreenDpiOf(settings.pageSettings);
  for (const auto& text : settings.texts.items()) Settle(text.get(), screenDpi);
  for (const CTitlePage::TextIndex index : {CTitlePage::kTitle, CTitlePage::kAuthor, CTitlePage::kPublisher}) {
    Settle(&settings.titlePage.Text(index), screenDpi);
  }
  for (const auto& section : sections.items()) {
    if (section != nullptr) SettleTextsAsRead(*section, screenDpi);
  }
}

}  // namespace vornel
