/*
 * Converts between CTrackTextDlg fields and either a track text or a caption/footnote meta-event.
 * Line breaks are stored as "\n" and shown as "\r\n", so every From adds the carriage returns and
 * every To strips them. Event offsets are read and written for one view, notation or tablature.
 * Validate allows negative offsets only for events.
 */
#include "layout/dialogs/TrackTextDialog.h"

#include <algorithm>
#include <cctype>

#include "platform/text/FieldRanges.h"
#include "model/events/CMetaEvent.h"
#include "model/text/CTrackText.h"

namespace vornel {

namespace {

// Puts '\r' before each '\n': "a\nb" becomes "a\r\nb".
std::string ShownLines(const std::string& text) {
  std::string shown;
  for (char c : text) {
    if (c == '\n') shown += '\r';
    shown += c;
  }
  return shown;
}

std::string StoredLines(const std::string& shown) {
  std::string text;
  for (size_t i = 0; i < shown.size(); ++i) {
    // Only a '\r' directly followed by '\n' is dropped; a lone '\r' stays.
    if (shown[i] == '\r' && i + 1 < shown.size() && shown[i + 1] == '\n') continue;
    text += shown[i];
  }
  return text;
}

}  // namespace

void CTrackTextDlg::From(const CTrackText& track) {
  title = track.descriptor;
  // The title is the descriptor with dashes turned into spaces and upper-cased; "end-text" becomes
  // "END TEXT".
  std::replace(title.begin(), title.end(), '-', ' ');
  std::transform(title.begin(), title.end(), title.begin(), [](unsigned char c) { return std::toupper(c); });
  text = ShownLines(track.text);
  // Negative stored offsets are shown as 0, matching Validate's lower bound of 0 for track texts.
  x = std::max(track.x, 0);
  y = std::max(track.y, 0);
  visible = (track.flags & CTrackText::kVisible) != 0;
  border = (track.flags & CTrackText::kBorder) != 0;
  shaded = (track.flags & CTrackText::kShaded) != 0;
  centered = (track.flags & CTrackText::kCentered) != 0;
  font = track.font;
  fontTuning = track.font.microTuning;
  forEvent = false;
}

void CTrackTextDlg::To(CTrackText& track) const {
  track.text = StoredLines(text);
  track.x = x;
  track.y = y;
  track.font = font;
  track.font.microTuning = fontTuning;
  // An invisible text gets no flags at all, so its border, shading and centering are lost.
  track.SetFlags(visible ? CTrackText::kVisible | (border ? CTrackText::kBorder : 0u) |
                               (shaded ? CTrackText::kShaded : 0u) | (centered ? CTrackText::kCentered : 0u)
                         : 0u);
}

void CTrackTextDlg::FromEvent(const CMetaEvent& event, int view, const dfLogFont& documentFont) {
  title = std::string(event.kind == CMetaEvent::kFootnote ? kFootnoteTitle : kCaptionTitle);
  text = ShownLines(event.text);
  const EventLocation& at = event.location;
  x = view == EventLocation::kNotation ? at.notationCx : at.tablatureCx;
  y = view == EventLocation::kNotation ? at.notationCy : at.tablatureCy;
  visible = true;
  // The box options live in bits 1–3 of cx. ToEvent's mask ~0xE keeps bit 0 and every higher bit.
  border = (event.cx & 0x2) != 0;
  shaded = (event.cx & 0x4) != 0;
  centered = (event.cx & 0x8) != 0;
  font = documentFont;
  fontTuning = documentFont.microTuning;
  forEvent = true;
}

void CTrackTextDlg::ToEvent(CMetaEvent& event, int view) const {
  event.text = StoredLines(text);
  event.location.SetOffset(view, x, y);
  event.cx = static_cast<int32_t>((static_cast<uint32_t>(event.cx) & ~0xEu) | (border ? 0x2u : 0u) |
                                  (shaded ? 0x4u : 0u) | (centered ? 0x8u : 0u));
}

std::string CTrackTextDlg::Validate() const {
  // Event offsets may go down to -10000; track text offsets start at 0.
  const long low = forEvent ? -10000 : 0;
  return CheckFieldRanges({{"X", x, low, 10000}, {"Y", y, low, 10000}, {"Font tuning", fontTuning, -20, 20}});
}

}  // namespace vornel
