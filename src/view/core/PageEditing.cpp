/*
 * Turns clicks and double clicks on a drawn page into caret moves and edits of the section's
 * systems, captions, metadata events and texts. Every hit test uses rectangles the DrawnLayout
 * recorded when the page was last drawn, so a stale layout gives stale hits. PlaceCursorAtPoint
 * compares a CursorPlace snapshot taken before and after the hit test to report whether the caret
 * moved. DoubleClickSystem, EditObjectAt and EditTrackTextAt test regions in a fixed order and act
 * on the first one that contains the point.
 */
#include "view/core/PageEditing.h"

#include <algorithm>
#include <cstdint>

#include "document/CBriotabDoc.h"
#include "model/instrument/CClef.h"
#include "model/instrument/CInstrument.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/text/RichTextEditor.h"
#include "model/score/SectionEditor.h"
#include "model/voice/nChordArray.h"
#include "view/render/layout/DrawnLayout.h"

namespace vornel {

namespace {

// A snapshot of the caret across system, line, stave, column and row, compared as a whole to
// detect any move.
struct CursorPlace {
  int32_t system = 0;
  int32_t line = 0;
  int32_t stave = 0;
  int32_t column = 0;
  int32_t row = 0;
  bool operator==(const CursorPlace&) const = default;
};

// Fills the fields level by level. At the first out-of-range index or null object it returns,
// leaving the deeper fields at 0.
CursorPlace PlaceOf(const CSystemArray& section) {
  CursorPlace place;
  place.system = section.activeSystem;
  if (section.activeSystem < 0 || static_cast<size_t>(section.activeSystem) >= section.systems.size()) return place;
  const CStaveArray* system = section.systems.at(static_cast<size_t>(section.activeSystem));
  if (system == nullptr) return place;
  place.line = system->activeInstrument;
  if (place.line < 0 || static_cast<size_t>(place.line) >= system->lines.size()) return place;
  const CInstrument* line = system->lines.at(static_cast<size_t>(place.line));
  if (line == nullptr) return place;
  place.stave = line->activeStave;
  if (place.stave < 0 || static_cast<size_t>(place.stave) >= line->staves.size()) return place;
  const CClef* stave = line->staves.at(static_cast<size_t>(place.stave));
  if (stave == nullptr) return place;
  place.column = stave->cursorColumn;
  place.row = stave->cursorRow;
  return place;
}

// The systems drawn on a page of the section.
std::pair<size_t, size_t> PageSystems(const CSystemArray& section, int32_t pageIndex) {
  // A negative page index is treated as page 0.
  const size_t page = static_cast<size_t>(std::max(pageIndex, 0));
  const size_t first = section.FirstSystemOfPage(page);
  const size_t end = std::min(first + section.SystemsOnPage(page), section.systems.size());
  // Clamping `end` to at least `first` gives an empty range when `first` lies past the last
  // system.
  return {first, std::max(first, end)};
}

// Edits a copy, so a cancelled edit leaves `rtf` untouched. A confirmed edit whose length comes
// back 0 stores an empty string rather than the editor's text.
bool EditRichText(std::string& rtf) {
  int32_t length = 0;
  std::string edited = rtf;
  if (!RichTextEditors().Edit(edited, false, length)) return false;
  rtf = length == 0 ? std::string() : edited;
  return true;
}

}  // namespace

namespace {

// A click on the ink of a note of a tablature (its letter, a bourdon's sign under the lines, its
// fingering or ornament) puts the caret on that note's column and course, whatever row of the
// stave the ink reaches into; of several notes' ink there, the one whose middle is nearest.
void PlaceOnDrawnNote(CStaveArray& system, Point point, const DrawnLayout& layout) {
  if (system.activeInstrument < 0 || static_cast<size_t>(system.activeInstrument) >= system.lines.size()) return;
  CInstrument* line = system.lines.at(static_cast<size_t>(system.activeInstrument));
  CClef* stave = line != nullptr ? line->GetCurrentStave() : nullptr;
  if (stave == nullptr || !stave->IsTablature()) return;
  // Only the selected voice's notes are hit; any non-zero selection counts as voice 1.
  const int32_t voice = line->selectedVoice != 0 ? 1 : 0;
  const StavePlaces& places = layout.LastPlaces(*stave);
  const StavePlaces::DrawnNote* found = nullptr;
  int64_t nearest = INT64_MAX;
  for (const StavePlaces::DrawnNote& note : places.drawnNotes) {
    if (note.voice != voice || !note.box.Contains(point)) continue;
    const Point middle = note.box.CenterPoint();
    const int64_t dx = int64_t{middle.x} - point.x;
    const int64_t dy = int64_t{middle.y} - point.y;
    // Squared distances compare the same as true distances without a square root. With a strict
    // less-than, the first of several equally near notes wins.
    if (dx * dx + dy * dy < nearest) {
      nearest = dx * dx + dy * dy;
      found = &note;
    }
  }
  // The note must still exist in the voice and lie within the stave's cursor columns for the
  // recorded frame; otherwise the caret is left where the line hit test put it.
  if (found == nullptr || found->element >= line->GetSelectedVoice().size()) return;
  if (static_cast<int64_t>(found->element) >= stave->CursorColumns(places.frame)) return;
  stave->cursorColumn = static_cast<int32_t>(found->element);
  // The note's course is stored as a cursor row through the line's own mapping.
  stave->cursorRow = line->RowToString(found->course);
}

}  // namespace

bool PlaceCursorAtPoint(CSystemArray& section, int32_t, Point point, const DrawnLayout& layout) {
  if (section.activeSystem < 0 || static_cast<size_t>(section.activeSystem) >= section.systems.size()) return false;
  CStaveArray* system = section.systems.at(static_cast<size_t>(section.activeSystem));
  if (system == nullptr) return false;
  const CursorPlace before = PlaceOf(section);
  // The line hit test places the caret first; a hit on a note's ink then refines it to that note.
  system->HitTestLine(point.x, point.y, layout, &layout);
  PlaceOnDrawnNote(*system, point, layout);
  return !(PlaceOf(section) == before);
}

// Tests each system of the page in turn: its caption text, then its rich-text box, then its
// options area. Only a caption-text hit returns 1, after making that system active. The other two
// edit in place and return 0, as does a miss.
int DoubleClickSystem(CSystemArray& section, int32_t pageIndex, Point point, const DrawnLayout& layout) {
  const auto [first, end] = PageSystems(section, pageIndex);
  for (size_t s = first; s < end; ++s) {
    CStaveArray* system = section.systems.at(s);
    if (system == nullptr) continue;
    const SystemCaption& caption = system->Caption();
    const Rect captionText = layout.DrawnRect(caption.captionText);
    if (!captionText.IsEmpty() && captionText.Contains(point)) {
      section.activeSystem = static_cast<int32_t>(s);
      return 1;
    }
    const Rect rtfBox = layout.DrawnRect(caption.rtfBox);
    if (!rtfBox.IsEmpty() && rtfBox.Contains(point)) {
      std::string rtf = caption.rtfBox.text;
      // Stores the text only when the edit was confirmed and actually changed it.
      if (EditRichText(rtf) && rtf != caption.rtfBox.text) system->EditCaption().rtfBox.text = std::move(rtf);
      return 0;
    }
    const Rect& options = layout.LastPlaces(*system).optionsArea;
    if (!options.IsEmpty() && options.Contains(point)) {
      section.activeSystem = static_cast<int32_t>(s);
      SectionEditors().EditSystemOptions(*system);
      // Bar numbers are recounted after the system's options may have changed.
      section.NumberBars(1);
      return 0;
    }
  }
  return 0;
}

bool EditObjectAt(CBriotabDoc& doc, int32_t pageIndex, Point point, const DrawnLayout& layout) {
  CSystemArray& section = *doc.GetActiveSection();
  CInstrument* line = doc.GetActiveInstrument();
  nChordArray* voice = nullptr;
  bool tablature = true;
  if (line != nullptr) {
    voice = &line->GetSelectedVoice();
    const CClef* stave = line->GetCurrentStave();
    // With no current stave, the voice is treated as tablature.
    tablature = stave == nullptr || stave->IsTablature();
    // The metadata search starts at the caret's column (0 without a stave) before any double-click
    // handling runs.
    voice->StartMetaEventSearch(static_cast<size_t>(std::max(stave != nullptr ? stave->cursorColumn : 0, 0)));
  }
  if (DoubleClickSystem(section, pageIndex, point, layout) != 0) {
    // DoubleClickSystem has just made the clicked system active, so this opens that system's
    // options.
    if (CStaveArray* system = doc.GetActiveSystem()) SectionEditors().EditSystemOptions(*system);
    return true;
  }
  // Without an active line there is no voice to edit, and the click does nothing.
  return voice != nullptr && voice->EditMetaEventAt(point.x, point.y, tablature, layout);
}

bool EditTrackTextAt(CBriotabDoc& doc, Point point, const DrawnLayout& layout) {
  CSystemArray& section = *doc.GetActiveSection();
  // The first track text whose drawn rectangle contains the point is edited. Fonts are then
  // reapplied with both arguments, 0 and 1.
  for (size_t i = 0; i < section.texts.size(); ++i) {
    CTrackText* text = section.texts.at(i);
    if (text == nullptr) continue;
    const Rect drawn = layout.DrawnRect(*text);
    if (drawn.IsEmpty() || !drawn.Contains(point)) continue;
    SectionEditors().EditTrackText(*text);
    doc.ApplySectionFonts(0);
    doc.ApplySectionFonts(1);
    return true;
  }
  // The track's name box is only tested when the first system is active, and it uses the first
  // line of that system.
  if (section.activeSystem != 0 || section.systems.empty()) return false;
  const CStaveArray* system = section.systems.at(0);
  if (system == nullptr || system->lines.empty() || system->lines.at(0) == nullptr) return false;
  const CInstrument& line = *system->lines.at(0);
  if (line.activeStave < 0 || static_cast<size_t>(line.activeStave) >= line.staves.size()) return false;
  // The name stands left of the staves, in the room the system keeps for names.
  const Rect drawn = layout.LineRect(line);
  const Rect name{drawn.left - layout.LastPlaces(*system).nameWidth, drawn.top, drawn.left,
                  drawn.top + std::max(drawn.Height(), 1)};
  if (name.IsEmpty() || !name.Contains(point) || line.definition == nullptr) return false;
  SectionEditors().EditTrackFont(*line.definition);
  return true;
}

}  // namespace vornel
