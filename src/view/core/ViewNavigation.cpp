// Moving between systems, pages and sections, keeping the cursor in sight, finding a bar and
// the linear mode.

#include <algorithm>
#include <array>

#include "document/CPageDlg.h"
#include "model/instrument/CClef.h"
#include "model/instrument/CInstrument.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/score/ShownBars.h"
#include "model/score/StaveBreakPlaces.h"
#include "model/score/SystemSlots.h"
#include "platform/UserPrompts.h"
#include "platform/draw/MulDiv.h"
#include "platform/draw/RecordingDevice.h"
#include "platform/draw/TextFaces.h"
#include "view/core/CBriotabView.h"
#include "view/core/ViewIds.h"
#include "view/render/layout/DrawnLayout.h"
#include "view/render/pages/DocumentPages.h"
#include "view/render/pages/PageFitting.h"
#include "view/render/pages/SystemFilling.h"
#include "view/render/pages/SystemGrid.h"

namespace vornel::view {

namespace {

constexpr const char* kFindBarTitle = "Find bar number:";
// A stave brought into sight stands this far below the window's top.
constexpr int32_t kStaveMargin = 100;

// Puts the active stave's cursor on the first chord of bar `bar`, which the active system holds.
void CursorToBar(const CSystemArray& section, CInstrument& line, const ShownBar& bar) {
  CClef* stave = line.GetCurrentStave();
  const CStaveArray* system = section.ActiveSystem();
  if (stave == nullptr || system == nullptr) return;
  stave->cursorColumn = static_cast<int32_t>(FirstEntryOfBar(line.GetSelectedVoice(), bar, system->firstBar));
}

}  // namespace

int CBriotabView::GoToSystem(int index) {
  CSystemArray* section = ActiveSection();
  if (section == nullptr || index == section->activeSystem) return state_.pageIndex;
  // A system past the pages measured so far: those up to it are measured first, so that it
  // shows on its own page.
  if (index >= 0) MeasurePagesThrough(static_cast<size_t>(index));
  const int page = doc_.SetActiveSystem(index);
  DropBandLeftBehind();
  if (page != state_.pageIndex) {
    state_.pageIndex = page;
    state_.scrollToCursorPending = true;
    if (ScrollPages() != scrollPages_) UpdateScrollSizes();
    ScrollTo({0, 0});
    // The page's staves have no places yet, or those of another drawing (a neighbour page
    // drawn before the pages were measured): the page is laid out now, so that the caret, the
    // status bar and the scrolling below go by where the paint will put them. The window's own
    // paint may come only once the events queued are handled.
    LayOutShownPage();
  }
  Window().Invalidate();
  EnsureCursorVisible();
  if (state_.scrollToCursorPending) ScrollCursorIntoView();
  ComputePlaybackRect();
  return state_.pageIndex;
}

void CBriotabView::MeasurePagesThrough(size_t system) {
  CSystemArray* section = ActiveSection();
  if (section == nullptr) return;
  // An edit forgets the pages (their starts are empty then); otherwise the pages after the
  // first estimated one are only guessed.
  while (!PagesLaidOut(*section) &&
         (section->pageStarts.empty() || system >= section->FirstSystemOfPage(section->firstEstimatedPage))) {
    const bool first = section->pageStarts.empty();
    const size_t estimated = section->firstEstimatedPage;
    // As far as the system's page: what the pages after it hold is measured as they are
    // reached.
    if (ContinueLayout(kLayoutSystemsPerTick, section->PageOfSystem(system))) break;
    // A layout that measured nothing more (a drawing that failed) is not asked again.
    if (!first && section->firstEstimatedPage <= estimated) break;
  }
}

void CBriotabView::ResetPageIndexToActiveSystem() {
  CSystemArray* section = ActiveSection();
  if (section == nullptr || section->activeSystem < 0 || section->systems.empty()) return;
  const size_t active = std::min(static_cast<size_t>(section->activeSystem), section->systems.size() - 1);
  MeasurePagesThrough(active);
  const int page = static_cast<int>(section->PageOfSystem(active));
  if (page == state_.pageIndex) return;
  state_.pageIndex = page;
  state_.scrollToCursorPending = true;
  if (ScrollPages() != scrollPages_) UpdateScrollSizes();
  ScrollTo({0, 0});
  Window().Invalidate();
}

namespace {

// Whether a system drawn on `dc` narrowed its columns below those systems are filled at (the
// page's column width narrowed no further than what fits, see LeastColumnTenths): narrower
// than the page's column, its chords may still stand as a full system holds them.
bool NarrowerThanFilled(const CStaveArray& system, const DeviceContext& dc, const CPageDlg& page) {
  const CClef* drawn = nullptr;
  size_t voices = 0;
  bool engraved = false;
  for (const auto& line : system.lines.items()) {
    if (!LineShown(line.get())) continue;
    const std::array<bool, 2> shown = DrawnVoices(*line);
    for (size_t v = 0; v < 2; ++v) voices += shown[v] && !line->Voice(v).empty() ? 1 : 0;
    for (const auto& stave : line->staves.items()) {
      if (stave == nullptr) continue;
      engraved = engraved || SpacedAsEngraved(*stave);
      if (drawn == nullptr && LastFrameOf(*stave).area.Width() > 0) drawn = stave.get();
    }
  }
  if (drawn == nullptr) return true;
  const int32_t pageTenths = static_cast<int32_t>(std::min<uint32_t>(page.ColumnWidth(), 100000));
  const int32_t zoom = page.zoom > 0 ? std::min(page.zoom, 100000) : 100;
  const int32_t least = MulDiv(MulDiv(LeastColumnTenths(voices >= 2 && engraved, pageTenths), dc.LogPixelsX(), 254), zoom, 100);
  return LastFrameOf(*drawn).columnWidth < least;
}

}  // namespace

bool CBriotabView::SystemOverflows(size_t system, bool relaid) {
  CSystemArray* section = ActiveSection();
  if (section == nullptr || system >= section->systems.size()) return false;
  if (relaid) {
    // The systems were changed before any hint said so: their pages are all measured again.
    fitMemory_.Forget();
    section->pageStarts.clear();
  }
  MeasurePagesThrough(system);
  // The page drawn as the screen draws it, on a device that only measures: drawing lays the
  // columns of each system of the page out and says whether they had to be narrowed.
  RecordingDevice like(Window().Resolution().cy, false, PangoTextEngine::Shared());
  like.SetRecording(false);
  CStaveArray& drawn = *section->systems.at(system);
  // A bar that starts past the events F12 and the reflows put in a system (the columns that
  // fit across the paper) goes to the next system there: here too, however wide it is drawn.
  const size_t run = std::max(static_cast<size_t>(std::max(doc_.settings.GetCursorStepsPerPage(), 1)), kLeastSystemRun);
  for (const auto& line : drawn.lines.items()) {
    for (const nChordArray* voice : {&line->firstVoice, &line->secondVoice}) {
      if (CSystemArray::LastBarStart(*voice, voice->size()) > run) return true;
    }
  }
  PlacesOf(drawn).columnsNarrowed = false;
  LendPage();
  DrawPage(doc_, like, static_cast<int32_t>(section->PageOfSystem(system)), &fitMemory_);
  return LastPlacesOf(drawn).columnsNarrowed && NarrowerThanFilled(drawn, like, doc_.settings.pageSettings);
}

namespace {

// The most bars any voice of system `s` holds.
size_t MostBars(const CStaveArray& system) {
  size_t most = 0;
  for (const auto& line : system.lines.items()) {
    for (size_t v = 0; v < 2; ++v) most = std::max(most, CSystemArray::CountBars(line->Voice(v)));
  }
  return most;
}

}  // namespace

size_t CBriotabView::CarryBarsUntilSystemsFit(size_t first, size_t last) {
  CSystemArray& section = *ActiveSection();
  constexpr size_t kMostBarsCarried = 64;
  for (size_t s = first; s <= last && s < section.systems.size(); ++s) {
    for (size_t moves = 0; moves < kMostBarsCarried && SystemOverflows(s, true); ++moves) {
      const size_t bars = MostBars(*section.systems.at(s));
      if (bars < 2) break;
      // Past the systems given, the bars go into a system of their own rather than into music
      // that stands as it was laid out.
      if (s == last && (s + 1 >= section.systems.size() || !section.systems.at(s + 1)->HasNoMusic())) {
        section.systems.insert(s + 1, section.MakeSystem());
      }
      section.MoveBarsDown(s, bars - 1);
      // The bar the system ends in now is where the next one starts.
      section.RebarSystem(s, CSystemArray::VoiceAlignment::kAsTheyStand);
      section.RebarSystem(s + 1, CSystemArray::VoiceAlignment::kAsTheyStand);
      last = std::max(last, s + 1);
    }
  }
  last = std::min(last, section.systems.size() - 1);
  section.NumberBarsAfterEdit(first, doc_.KeepBarsAfter(last), static_cast<int>(section.ActiveInstrumentIndex()));
  return last;
}

void CBriotabView::EnsureCursorVisible() {
  CSystemArray* section = ActiveSection();
  const CClef* stave = ActiveStave();
  if (section == nullptr || stave == nullptr) {
    state_.scrollToCursorPending = false;
    return;
  }
  if (const CStaveArray* system = section->ActiveSystem(); system != nullptr && system->hidden != 0) return;
  ResetPageIndexToActiveSystem();
  const StaveFrame& frame = layout_.FrameOf(*stave);
  if (frame.area.bottom <= frame.area.top) {
    // A system made since the last paint has no place yet: the paint that places it comes back.
    state_.scrollToCursorPending = true;
    Window().Invalidate();
    return;
  }
  const Rect client = LogicalClientRect();
  if (!client.Contains({0, frame.area.top}) || !client.Contains({0, frame.area.bottom})) {
    ScrollTo({0, frame.area.top - kStaveMargin});
  }
  state_.scrollToCursorPending = false;
  UpdateCaret();
}

void CBriotabView::ScrollCursorIntoView() {
  if (!ActiveSystemShown()) {
    EnsureCursorVisible();
    return;
  }
  const std::optional<Point> cursor = CursorPoint();
  if (!cursor) return;
  const Rect client = LogicalClientRect();
  if (client.Contains(*cursor)) return;
  // Across, the caret goes to the window's left edge as the typing moves on; down or up, its
  // stave comes into sight.
  Point to{client.left, client.top};
  if (cursor->x < client.left || cursor->x >= client.right) to.x = cursor->x;
  if (cursor->y < client.top || cursor->y >= client.bottom) {
    const CClef* stave = ActiveStave();
    to.y = (stave != nullptr ? layout_.FrameOf(*stave).area.top : cursor->y) - kStaveMargin;
  }
  ScrollTo(to);
}

void CBriotabView::ResetCursor() {
  Window().TakeFocus();
  GoToSystem(0);
  state_.pageIndex = 0;
  CClef* stave = ActiveStave();
  if (stave == nullptr) {
    Prompts().Beep(BeepKind::kExclamation);
  } else if (stave->MoveCursor(4, stave->IsTablature() ? 0 : -12, stave->CursorColumns(layout_.FrameOf(*stave))) != 0) {
    UpdateCaret();
    ScrollCursorIntoView();
  }
  ScrollTo({0, 0});
  Window().Invalidate();
}

int CBriotabView::LastPageIndex() const {
  const CSystemArray* section = ActiveSection();
  if (section == nullptr || section->systems.empty()) return 0;
  return static_cast<int>(section->PageOfSystem(section->systems.size() - 1));
}

bool CBriotabView::CanPageUp() const { return state_.pageIndex >= 1 && !IsPlaying(); }

bool CBriotabView::CanPageDown() const { return state_.pageIndex < LastPageIndex() && !IsPlaying(); }

void CBriotabView::PageUp() {
  const CSystemArray* section = ActiveSection();
  if (section == nullptr || state_.pageIndex <= 0) return;
  // The page turns; the caret stays where the player left it.
  ClearSelection();
  state_.pageIndex = state_.pageIndex - 1;
  if (ScrollPages() != scrollPages_) UpdateScrollSizes();
  ScrollTo({0, 0});
  Window().Invalidate();
}

void CBriotabView::PageDown() {
  const CSystemArray* section = ActiveSection();
  if (section == nullptr || state_.pageIndex >= LastPageIndex()) return;
  ClearSelection();
  MeasurePagesThrough(section->FirstSystemOfPage(static_cast<size_t>(state_.pageIndex + 1)));
  state_.pageIndex = state_.pageIndex + 1;
  if (ScrollPages() != scrollPages_) UpdateScrollSizes();
  ScrollTo({0, 0});
  Window().Invalidate();
}

void CBriotabView::SwitchSection(int index) {
  StopPlaying();
  if (index >= 0) doc_.SetActiveSection(index);
  ClearSelection();
  doc_.UpdateSectionList();
  state_.pageIndex = 0;
  Window().Invalidate();
}

void CBriotabView::PreviousSection() {
  if (doc_.sections.activeSection <= 0) {
    StopPlaying();
    ClearSelection();
    state_.pageIndex = 0;
    return;
  }
  SwitchSection(doc_.sections.activeSection - 1);
}

void CBriotabView::NextSection() { SwitchSection(doc_.sections.activeSection + 1); }

void CBriotabView::OnSectionListDoubleClick(int index) { SwitchSection(index); }

int CBriotabView::FindBar() {
  CSystemArray* section = ActiveSection();
  if (section == nullptr || section->systems.empty()) return state_.pageIndex;
  // The numbers the bars show, those edits left owed given first.
  section->NumberOwedBars();
  const std::optional<ShownBarRange> range = ShownBarNumbers(*section);
  const long lowest = range ? range->lowest : 1;
  const long highest = range ? std::max(range->highest, range->lowest) : 1;
  const std::optional<long> bar = Prompts().PromptNumber(kFindBarTitle, kFindBarTitle, lowest, highest, lowest);
  // The score takes the keys back from the prompt (the window system may hand them to the
  // ribbon that opened it): the caret is drawn only in the window that has them.
  Window().TakeFocus();
  if (!bar) return state_.pageIndex;
  GoToShownBar(*section, static_cast<uint32_t>(std::clamp(*bar, lowest, highest)));
  UpdateCaret();
  ScrollCursorIntoView();
  return state_.pageIndex;
}

void CBriotabView::GoToShownBar(CSystemArray& section, uint32_t number) {
  const std::optional<ShownBar> bar = FindShownBar(section, number);
  if (!bar) return;
  GoToSystem(static_cast<int>(bar->system));
  if (CInstrument* line = ActiveLine()) CursorToBar(section, *line, *bar);
}

int CBriotabView::GoToBar(int bar, int sectionNumber) {
  SwitchSection(sectionNumber - 1);
  CSystemArray* section = ActiveSection();
  if (section == nullptr || section->systems.empty()) return state_.pageIndex;
  section->NumberOwedBars();
  GoToShownBar(*section, static_cast<uint32_t>(std::max(bar, 0)));
  UpdateCaret();
  state_.following = false;
  ScrollCursorIntoView();
  return state_.pageIndex;
}

void CBriotabView::ToggleLinearMode() {
  if (ActiveSection() == nullptr) return;
  state_.pageIndex = 0;
  doc_.ToggleLinearMode();
  UpdateScrollSizes();
  Window().Invalidate();
}

}  // namespace vornel::view
