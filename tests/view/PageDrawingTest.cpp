// Page frames, page numbers, the title page's frames, systems on a page, the spreading of
// systems, headings, footnotes and hit testing, as golden recording logs and as the geometry
// the drawing leaves behind.

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GoldenLog.h"
#include "document/CBriotabDoc.h"
#include "document/CPageDlg.h"
#include "document/CTitlePage.h"
#include "model/events/CMetaEvent.h"
#include "model/instrument/CInstrument.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChord.h"
#include "platform/draw/Ink.h"
#include "platform/draw/InkCollisions.h"
#include "platform/draw/MulDiv.h"
#include "platform/draw/RecordingDevice.h"
#include "support/ScriptedPrompts.h"
#include "view/draw/DrawContext.h"
#include "view/draw/MeasuredInk.h"
#include "view/render/DrawingStaveRenderer.h"
#include "view/render/layout/DrawnLayout.h"
#include "view/render/pages/DocumentPages.h"
#include "view/render/pages/DocumentSettingsDrawing.h"
#include "view/render/pages/PageFrame.h"
#include "view/render/pages/SectionPages.h"
#include "view/render/pages/PageFitting.h"
#include "view/render/pages/SectionHeadings.h"
#include "view/render/pages/SystemMeasuring.h"
#include "view/render/pages/SystemDrawing.h"
#include "view/render/pages/TitlePagePrinting.h"

namespace vornel {
namespace {

int32_t Mm(int32_t tenths, int32_t dpi = 96) { return MulDiv(tenths, dpi, 254); }

// The resolution a page is laid out at, whatever device draws it: on a device of that
// resolution its systems stand exactly where the layout puts them (on others in proportion,
// OneLayoutTest.cpp), so the page tests of spreading and gaps draw there.
constexpr int32_t kLayoutDpi = 600;
// A length of a 96 dpi page at the layout's resolution.
int32_t AtLayout(int32_t length) { return MulDiv(length, kLayoutDpi, 96); }

std::string RectText(const Rect& r) {
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
         std::to_string(r.bottom);
}

TEST(PageFrame, MarginsOnScreenAndOnPaper) {
  CPageDlg page;
  page.leftMargin = 300;
  page.rightMargin = 100;
  page.topMargin = 250;
  page.bottomMargin = 150;
  page.alternateMargins = 1;
  std::string log;
  for (const bool printing : {true, false}) {
    for (const int32_t number : {0, 1}) {
      RecordingDevice dc(96, printing);
      PlacesOf(page).pageRect = {0, 0, 794, 1123};
      PlacesOf(page).viewClientRect = {0, 0, 1000, 1400};
      const Rect printable = DrawPageFrame(page, dc, number);
      log += std::string(printing ? "paper" : "screen") + " page " + std::to_string(number) + ": printable " +
             RectText(printable) + ", frame " + RectText(PlacesOf(page).pageFrameRect) + "\n" + dc.Log();
      // An even page's printable area starts 30 mm from the paper's left edge, an odd one's
      // 10 mm.
      const int32_t left = printable.left - (printing ? 0 : PlacesOf(page).screenOffset.x);
      EXPECT_EQ(left, number == 0 ? Mm(300) : Mm(100));
    }
  }
  // A screen page wider than 100000 units is taken for one never set; the margin frame is off.
  RecordingDevice dc(96, false);
  PlacesOf(page).pageRect = {0, 0, 200000, 1123};
  page.showMarginFrame = 0;
  DrawPageFrame(page, dc, 0);
  EXPECT_EQ(RectText(PlacesOf(page).pageRect), "0 0 2100 2800");
  log += "page wider than 100000, no margin frame\n" + dc.Log();
  testing::ExpectGoldenLog("page_frames", log);
}

// The paper on screen tiles the texture the reader gives at each drawing; none, or no reader,
// paints it white. Paper that is printed is never painted.
TEST(PageFrame, PaperTakesTheTextureWhileOneIsGiven) {
  const DeviceBitmap tile(40, 30, RGB(200, 190, 150));
  const DeviceBitmap* current = &tile;
  SetPageBackground([&current] { return current; });
  CPageDlg page;
  const auto draw = [&page](bool printing) {
    RecordingDevice dc(96, printing);
    PlacesOf(page).pageRect = {0, 0, 200, 120};
    PlacesOf(page).viewClientRect = {0, 0, 400, 300};
    DrawPageFrame(page, dc, 0);
    return dc.Log();
  };
  const std::string textured = draw(false);
  EXPECT_NE(textured.find("40x30"), std::string::npos) << textured;
  EXPECT_EQ(draw(true).find("40x30"), std::string::npos);
  current = nullptr;
  const std::string plain = draw(false);
  EXPECT_EQ(plain.find("40x30"), std::string::npos);
  SetPageBackground({});
  EXPECT_EQ(draw(false), plain);
}

TEST(PageFrame, PageNumbers) {
  CPageDlg page;
  PlacesOf(page).pageRect = {0, 0, 794, 1123};
  RecordingDevice dc(96, true);
  ComputePageFrame(page, dc, 0);
  std::string log;
  for (int32_t alignment = 0; alignment <= 8; ++alignment) {
    page.pageNumberAlignment = alignment;
    for (const int32_t n : {5, 6}) {
      dc.ClearLog();
      DrawPageNumber(page, dc, n);
      log += "alignment " + std::to_string(alignment) + " page " + std::to_string(n) + "\n" + dc.Log();
    }
  }
  testing::ExpectGoldenLog("page_numbers", log);

  EXPECT_EQ(PageNumberText(page, 5), " 5");
  page.pageText = "Page";
  EXPECT_EQ(PageNumberText(page, 5), "Page 5");
  page.pageText = "- % -";
  EXPECT_EQ(PageNumberText(page, 5), "-  5  -");
  page.pageText = "Page";
  page.pageOffset = 10;
  EXPECT_EQ(PageNumberText(page, 1), "Page 11");
  // Skipping the first page's number: page 1 shows nothing, page 2 its number with the offset.
  page.skipFirstPageNumber = 1;
  dc.ClearLog();
  DrawPageNumber(page, dc, 1);
  EXPECT_EQ(dc.Log().find("Page"), std::string::npos);
  DrawPageNumber(page, dc, 2);
  EXPECT_NE(dc.Log().find("\"Page 12\""), std::string::npos);
  page.noPageNumbers = 1;
  dc.ClearLog();
  DrawPageNumber(page, dc, 3);
  EXPECT_EQ(dc.Log().find("Page"), std::string::npos);
}

TEST(PageFrame, TitlePageAndItsFrames) {
  CPageDlg page;
  PlacesOf(page).pageRect = {0, 0, 794, 1123};
  PlacesOf(page).viewClientRect = {0, 0, 1000, 1400};
  CTitlePage titlePage;
  std::string log;
  for (const bool printing : {true, false}) {
    RecordingDevice dc(96, printing);
    const Rect frame = PrepareTitlePage(page, dc);
    log += std::string(printing ? "paper" : "screen") + ": page " + RectText(frame) + ", printable " +
           RectText(PlacesOf(page).printableRect) + "\n" + dc.Log();
  }
  for (int32_t style = 1; style <= 3; ++style) {
    RecordingDevice dc(96, true);
    titlePage.frameStyle = style;
    DrawTitlePageContent(titlePage, page, dc, PlacesOf(page).pageRect, 100);
    log += "frame style " + std::to_string(style) + "\n" + dc.Log();
  }
  // The innermost of three frames: 15 + 2.5 + 1.25 mm inside the page.
  const int32_t inset = Mm(150);
  EXPECT_EQ(inset + inset / 6 + inset / 6 / 2, Mm(150) + Mm(150) / 6 + Mm(150) / 12);
  EXPECT_NE(log.find("Rectangle " + std::to_string(inset + inset / 6 + inset / 12)), std::string::npos);
  testing::ExpectGoldenLog("title_page_frames", log);
}

// A section of `lines` staves (one instrument each) and `systems` systems of `chords` quarter
// notes each, numbered from bar 1 with a bar every four chords.
std::unique_ptr<CSystemArray> StaffSection(size_t lines, size_t systems, size_t chords) {
  auto section = std::make_unique<CSystemArray>();
  CInstrumentDlg& first = *section->Definition(0);
  first.ApplyNotationPreset(2);
  first.staves.at(0)->oldStyle = 0;
  for (size_t d = 1; d < lines; ++d) {
    auto more = std::make_unique<CInstrumentDlg>();
    more->CopyFrom(first);
    section->AddInstrument(std::move(more));
  }
  section->DeleteAllSystems();
  for (size_t s = 0; s < systems; ++s) {
    CStaveArray& system = *section->NewSystem(CSystemArray::kAppend);
    for (size_t l = 0; l < system.lines.size(); ++l) {
      for (size_t c = 0; c < chords; ++c) {
        auto chord = std::make_unique<nChord>(nChord::kChord, uint16_t{3});
        auto note = std::make_unique<nNotes>();
        note->pitch = static_cast<uint8_t>(67 + c % 5);
        chord->AddNote(std::move(note));
        system.Line(l)->firstVoice.push_back(std::move(chord));
        if (c % 4 == 3) system.Line(l)->firstVoice.push_back(std::make_unique<nChord>(nChord::kBarLine));
      }
    }
  }
  section->NumberBars(0);
  return section;
}

struct PageScope {
  PageDrawSettings settings;
  DrawingStaveRenderer renderer;
  ScopedStaveRenderer installed{renderer};
  // The settings as the drawing context of `dc`.
  DrawContext On(DeviceContext& dc) const { return DrawContext(dc, settings); }
};

TEST(SystemDrawing, SystemsOnAPage) {
  PageScope scope;
  CPageDlg page;
  page.cursorWidth = 100;
  std::string log;

  // Two lines close with lines and the bracket; the first bar number above 1 is written.
  auto two = StaffSection(2, 2, 4);
  RecordingDevice dc(96, true);
  const DrawContext context = scope.On(dc);
  DrawSystem(*two->System(1), dc, page, 0, 100, 100, 700, 1000);
  log += "two lines, from bar " + std::to_string(two->System(1)->firstBar) + "\n" + dc.Log();
  EXPECT_NE(dc.Log().find("TextOut"), std::string::npos);

  // One line: no closing lines.
  auto one = StaffSection(1, 1, 4);
  dc.ClearLog();
  DrawSystem(*one->System(0), dc, page, 0, 100, 100, 700, 1000);
  log += "one line\n" + dc.Log();

  // A hidden system draws nothing, keeps its area and, on screen, its options rectangle.
  one->System(0)->hidden = 1;
  RecordingDevice screen(96, false);
  const DrawContext screenContext = scope.On(screen);
  DrawSystem(*one->System(0), screen, page, 0, 100, 100, 700, 1000);
  const CStaveArray& hidden = *one->System(0);
  EXPECT_EQ(screen.Log().find("LineTo"), std::string::npos);
  EXPECT_EQ(SystemAreaOf(hidden).left, 100 + LastPlacesOf(hidden).nameWidth);
  EXPECT_GT(SystemAreaOf(hidden).bottom, 100);
  EXPECT_EQ(LastPlacesOf(hidden).optionsArea.left, 100);
  EXPECT_EQ(LastPlacesOf(hidden).optionsArea.bottom, SystemAreaOf(hidden).bottom - 30);
  log += "hidden\n" + screen.Log();
  testing::ExpectGoldenLog("systems", log);
}

// A line stands below the ink of the line above it wherever the window is scrolled and
// whatever part of it a repaint shows: the ink is compared in the drawing's own coordinates,
// and the clip does not cut what the layout measures.
TEST(SystemDrawing, LinesKeepClearOfTheInkAboveWhenScrolledOrClipped) {
  PageScope scope;
  CPageDlg page;
  const auto stavesOfSecondLine = [](uint8_t lowPitch, uint8_t highPitch) {
    auto section = StaffSection(2, 1, 4);
    for (size_t l = 0; l < 2; ++l) {
      for (const auto& chord : section->System(0)->Line(l)->firstVoice) {
        if (chord != nullptr && !chord->notes.empty()) chord->notes.at(0)->pitch = l == 0 ? lowPitch : highPitch;
      }
    }
    return section;
  };
  const auto secondLineTop = [&](CSystemArray& section, Point viewport, const Rect* clip) {
    RecordingDevice screen(96, false);
    const DrawContext context = scope.On(screen);
    screen.SetViewportOrg(viewport.x, viewport.y);
    if (clip != nullptr) screen.IntersectClipRect(*clip);
    DrawSystem(*section.System(0), screen, page, 0, 100, 100, 700, 1000);
    return LastFrameOf(*section.System(0)->Line(1)->staves.at(0)).area.top;
  };
  // Low notes over high ones: the second line moves down to clear the ink above it.
  auto apart = stavesOfSecondLine(67, 67);
  auto crowded = stavesOfSecondLine(40, 98);
  const int32_t plain = secondLineTop(*apart, {0, 0}, nullptr);
  const int32_t pushed = secondLineTop(*crowded, {0, 0}, nullptr);
  EXPECT_GT(pushed, plain);
  const Rect lowerHalf{0, 300, 800, 1000};
  EXPECT_EQ(secondLineTop(*crowded, {0, -400}, nullptr), pushed);
  EXPECT_EQ(secondLineTop(*crowded, {0, 0}, &lowerHalf), pushed);
  EXPECT_EQ(secondLineTop(*crowded, {0, 250}, &lowerHalf), pushed);
}

// Collects the ink of the lines, brackets and braces that join staves.
class SystemLineInk : public InkObserver {
 public:
  void OnInk(const InkItem& item) override {
    if (item.source == InkSource::kSystemLine) boxes.push_back(item);
  }
  std::vector<InkItem> boxes;
};

// The bracket joining lines of one stave is sized to their staves at every resolution: its
// hooks curl about two staff spaces over the start of the outer staves (clear of the clefs
// standing there) and its bar stands just left of the system's line.
TEST(SystemDrawing, TheBracketIsSizedToTheStaves) {
  PageScope scope;
  CPageDlg page;
  for (const int32_t dpi : {96, 300, 600}) {
    SCOPED_TRACE(dpi);
    RecordingDevice dc(dpi, true);
    const DrawContext context = scope.On(dc);
    auto section = StaffSection(3, 1, 4);
    CStaveArray& system = *section->System(0);
    SystemLineInk ink;
    dc.SetInkObserver(&ink);
    DrawSystem(system, dc, page, 0, 100, 100, 100 + 8 * dpi, 100 + 10 * dpi);
    dc.SetInkObserver(nullptr);
    const CClef& top = *system.Line(0)->staves.at(0);
    const double space = LastFrameOf(top).lineSpacing;
    const double staffStart = LastFrameOf(top).area.left;
    // The system's line runs from the top staff's top line to the bottom staff's bottom line.
    const double staffHeight = 4.0 * space;
    // The system's line: the rightmost item as tall as the staves left of them; the bracket is
    // the rest but the closing lines.
    const InkItem* line = nullptr;
    for (const InkItem& item : ink.boxes) {
      if (item.left < staffStart && item.Height() >= 3 * staffHeight &&
          (line == nullptr || item.left > line->left)) {
        line = &item;
      }
    }
    ASSERT_NE(line, nullptr);
    const double topLine = line->top;
    const double bottomLine = line->bottom;
    double left = 1e300, right = -1e300, high = 1e300, low = -1e300;
    for (const InkItem& item : ink.boxes) {
      if (item.left >= line->left && item.Height() >= 3 * staffHeight) continue;  // the closing lines
      left = std::min(left, item.left);
      right = std::max(right, item.right);
      high = std::min(high, item.top);
      low = std::max(low, item.bottom);
    }
    ASSERT_LT(left, line->left) << "no bracket drawn";
    EXPECT_LE(line->left - left, 1.5 * space);
    EXPECT_LE(right - staffStart, 1.8 * space);
    EXPECT_GE(topLine - high, 0.8 * space);
    EXPECT_LE(topLine - high, 2.0 * space);
    EXPECT_LE(low - bottomLine, 2.0 * space);
  }
}

TEST(SystemDrawing, IndentsAndColumns) {
  PageScope scope;
  CPageDlg page;
  page.cursorWidth = 100;  // 10 mm: 38 pixels at 96 dpi
  RecordingDevice dc(96, true);
  const DrawContext context = scope.On(dc);
  // Right indents 2: the staves end 10 mm before the right edge.
  auto section = StaffSection(1, 1, 4);
  CStaveArray& system = *section->System(0);
  system.rightIndents = 2;
  DrawSystem(system, dc, page, 0, 100, 100, 700, 1000);
  const CClef& stave = *system.Line(0)->staves.at(0);
  EXPECT_EQ(LastFrameOf(stave).area.right, 700 - 2 * Mm(50));
  EXPECT_EQ(LastFrameOf(stave).columnWidth, Mm(100));
  // Forty chords do not fit at 10 mm: the columns, spaced by the durations as a staff's are,
  // narrow to share the width.
  auto wide = StaffSection(1, 1, 40);
  DrawSystem(*wide->System(0), dc, page, 0, 100, 100, 700, 1000);
  const CStaveArray& crowded = *wide->System(0);
  const CClef& narrowed = *crowded.Line(0)->staves.at(0);
  // Forty chords and nine bar lines before the last: the last chord still stands on the stave.
  ASSERT_EQ(crowded.GetMaxChordCount(), 49u);
  EXPECT_LT(LastFrameOf(narrowed).columnWidth, Mm(100));
  EXPECT_LT(LastPlacesOf(narrowed).chordPositions.at(48), static_cast<uint32_t>(LastFrameOf(narrowed).area.right));
  // A zoom and a column width of 0 divide nothing.
  page.zoom = 0;
  page.cursorWidth = 0;
  RecordingDevice screen(96, false);
  const DrawContext screenContext = scope.On(screen);
  DrawSystem(*wide->System(0), screen, page, 0, 100, 100, 700, 1000);
  EXPECT_GE(LastFrameOf(*wide->System(0)->Line(0)->staves.at(0)).columnWidth, 1);
}

TEST(SystemDrawing, InstrumentNames) {
  PageScope scope;
  CPageDlg page;
  page.namesIndent = 20;  // mm before the leading signs
  auto section = StaffSection(1, 2, 4);
  CStaveArray& system = *section->System(0);
  CInstrumentDlg& lute = *section->Definition(0);
  lute.nameText.text = "Lute";
  RecordingDevice dc(96, true);
  const DrawContext context = scope.On(dc);
  DrawSystem(system, dc, page, 0, 100, 100, 700, 1000);
  EXPECT_EQ(dc.Log().find("\"Lute\""), std::string::npos);
  EXPECT_EQ(LastPlacesOf(system).nameWidth, SystemStartWidth(dc, system, 100) + Mm(200));
  const CInstrument& line = *system.Line(0);
  EXPECT_EQ(LastPlacesOf(line).rect.left - LastPlacesOf(system).nameWidth, 100);  // where the staff lines start

  // Named, the staves move right by the name and a gap of 4 mm; the name ends at the gap,
  // centred on the staff.
  system.nameInstruments = 1;
  dc.ClearLog();
  DrawSystem(system, dc, page, 0, 100, 100, 700, 1000);
  EXPECT_NE(dc.Log().find("\"Lute\""), std::string::npos);
  const int32_t width = InstrumentNameSize(dc, lute.nameText, 100).cx;
  ASSERT_GT(width, 0);
  const int32_t staffStart = LastPlacesOf(line).rect.left - LastPlacesOf(system).nameWidth;
  EXPECT_EQ(staffStart, 100 + width + Mm(40));
  EXPECT_EQ(lute.nameText.x, 0);  // placed where it is drawn, never stored

  // After the first system the shortened name stands there, the staves as far in as it needs;
  // without one, the name itself.
  lute.shortName = "Lt.";
  CStaveArray& later = *section->System(1);
  later.nameInstruments = 1;
  dc.ClearLog();
  DrawSystem(later, dc, page, 0, 100, 100, 700, 1000);
  EXPECT_NE(dc.Log().find("\"Lt.\""), std::string::npos);
  EXPECT_EQ(dc.Log().find("\"Lute\""), std::string::npos);
  EXPECT_LT(LastPlacesOf(*later.Line(0)).rect.left, LastPlacesOf(line).rect.left);
  lute.shortName.clear();
  dc.ClearLog();
  DrawSystem(later, dc, page, 0, 100, 100, 700, 1000);
  EXPECT_NE(dc.Log().find("\"Lute\""), std::string::npos);
}

// A name wider than the quarter of the system the names may take is broken into lines that
// fit it: its ink starts inside the system's left edge, and the stored name is left as it was.
TEST(SystemDrawing, ALongNameIsBrokenIntoLinesInsideTheMargin) {
  PageScope scope;
  CPageDlg page;
  struct Case {
    const char* name;
    const char* shortName;
    size_t system;
  };
  const Case cases[] = {
      {"Soprano solo with a very long name indeed for testing the margin", "", 0},
      {"Soprano", "Soprano solo, shortened yet still far too long for the room", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto section = StaffSection(2, 2, 4);
    CInstrumentDlg& voice = *section->Definition(0);
    voice.nameText.text = c.name;
    voice.shortName = c.shortName;
    CStaveArray& system = *section->System(c.system);
    system.nameInstruments = 1;
    if (c.system > 0) system.positionWord = 1;  // a later system: shortened names
    RecordingDevice dc(96, true);
    const DrawContext context = scope.On(dc);
    InkExtent names;
    struct NameInk : InkObserver {
      InkExtent* extent;
      void OnInk(const InkItem& item) override {
        if (item.source == InkSource::kInstrumentName) extent->OnInk(item);
      }
    } filter;
    filter.extent = &names;
    dc.SetInkObserver(&filter);
    DrawSystem(system, dc, page, 0, 100, 100, 700, 1000);
    dc.SetInkObserver(nullptr);
    ASSERT_FALSE(names.Empty());
    EXPECT_GE(names.Left(), 100);
    EXPECT_NE(dc.Log().find("\\u{A}"), std::string::npos) << "the name is broken into lines";
    EXPECT_EQ(voice.nameText.text, c.name);
    EXPECT_EQ(voice.shortName, c.shortName);
  }
}

TEST(SystemDrawing, TheStartHoldsTheSignatureATransposingInstrumentDraws) {
  PageScope scope;
  auto section = StaffSection(1, 1, 4);
  CStaveArray& system = *section->System(0);
  RecordingDevice dc(96, true);
  const DrawContext context = scope.On(dc);
  // C major stored at concert pitch, drawn a tone up (D major) by an instrument in B flat.
  const int32_t plain = SystemStartWidth(dc, system, 100);
  section->Definition(0)->key.transpose = 2;
  const int32_t transposed = SystemStartWidth(dc, system, 100);
  system.key.alterations = 2;
  section->Definition(0)->key.transpose = 0;
  EXPECT_GT(transposed, plain);
  EXPECT_EQ(transposed, SystemStartWidth(dc, system, 100));
}

// A diminuendo and a pedal line that reach past the end of a system are drawn to its end, the
// diminuendo a little open there, and resume at the next system's start to its second chord:
// the hairpin from wide open to its close, the pedal's line without its sign. On the last
// system, which no system takes up, a diminuendo reaching past its end closes there.
TEST(SystemDrawing, SpansRunOnIntoTheNextSystem) {
  PageScope scope;
  auto section = StaffSection(1, 3, 4);
  nChordArray& voice = section->System(0)->Line(0)->firstVoice;
  // The chords of each system are elements 0, 1, 2 and 3, a bar line after the fourth.
  voice.at(2)->metaEvents.push_back(std::make_unique<CMetaEvent>(CMetaEvent::kCrescendo, "", 3, 0, 0));
  voice.at(3)->metaEvents.push_back(
      std::make_unique<CMetaEvent>(CMetaEvent::kDynamics, "", ((0x80u | 7u) << 8) | 2, 0, 10 << 16));
  section->System(2)->Line(0)->firstVoice.at(2)->metaEvents.push_back(
      std::make_unique<CMetaEvent>(CMetaEvent::kCrescendo, "", 3, 0, 0));
  CPageDlg page;
  std::string log;
  size_t lines[3] = {};
  for (size_t s = 0; s < 3; ++s) {
    CStaveArray& system = *section->System(s);
    RecordingDevice dc(96, true);
    InkCollisions ink;
    dc.SetInkObserver(&ink);
    const DrawContext context = scope.On(dc);
    PrepareSystemVoices(system, *section);
    DrawSystem(system, dc, page, 0, 100, 100, 700, 1000);
    dc.SetInkObserver(nullptr);
    for (const auto& c : ink.Find(0.3 * 96 / 25.4)) ADD_FAILURE() << s << ": " << InkCollisions::Describe(c);
    const std::string drawn = dc.Log();
    log += "system " + std::to_string(s) + "\n" + drawn;
    for (size_t at = drawn.find("MoveTo"); at != std::string::npos; at = drawn.find("MoveTo", at + 1)) ++lines[s];
  }
  // The two lines of the hairpin and the pedal's line on the first two systems; the last
  // hairpin's two lines meet at the line's end.
  EXPECT_EQ(lines[0], lines[1]);
  EXPECT_EQ(lines[1], lines[2] + 1);
  const std::string last = log.substr(log.find("system 2"));
  const size_t end = last.rfind("LineTo 700 ");
  ASSERT_NE(end, std::string::npos);
  const std::string y = last.substr(end + 11, last.find('\n', end) - end - 11);
  EXPECT_NE(last.find("MoveTo 700 " + y + "\n", end), std::string::npos) << y;
  const auto& running = LastPlacesOf(*section->System(1)->Line(0)->staves.at(0)).runningSpans;
  ASSERT_EQ(running.size(), 2u);
  EXPECT_EQ(running[0].chords, 2);
  EXPECT_EQ(running[1].chords, 2);
  testing::ExpectGoldenLog("running_spans", log);
}

// Drawing works a system's beam groups out in its layout and leaves those the score's chords
// hold as they were: a system whose chords hold groups that are wrong for every one of them is
// drawn exactly as the same system whose chords hold the groups of their voice.
TEST(SystemDrawing, BeamGroupsAreWorkedOutInTheLayout) {
  PageScope scope;
  CPageDlg page;
  const auto drawn = [&](bool wrongGroups) {
    auto section = StaffSection(1, 1, 8);
    CStaveArray& system = *section->System(0);
    nChordArray& voice = system.Line(0)->firstVoice;
    std::vector<uint8_t> held;
    for (const auto& e : voice) {
      if (e->IsChord()) e->rhythm = 4;  // eighths: two to a group
    }
    voice.UpdateBeamGroups(section->numerator, section->denominator);
    for (const auto& e : voice) {
      if (wrongGroups && e->IsChord()) e->beamIndex = 7;
      held.push_back(e->beamIndex);
    }
    RecordingDevice dc(96, true);
    const DrawContext context = scope.On(dc);
    PrepareSystemVoices(system, *section);
    DrawSystem(system, dc, page, 0, 100, 100, 700, 1000);
    for (size_t i = 0; i < voice.size(); ++i) EXPECT_EQ(voice.at(i)->beamIndex, held[i]) << i;
    return dc.Log();
  };
  EXPECT_EQ(drawn(true), drawn(false));
}

TEST(SystemDrawing, BarNumberFilter) {
  PageScope scope;
  CPageDlg page;
  auto section = StaffSection(1, 1, 4);
  CStaveArray& system = *section->System(0);
  const auto drawn = [&](uint32_t firstBar, bool filter) {
    scope.settings.barNumbers = filter;
    system.firstBar = firstBar;
    RecordingDevice dc(96, true);
    const DrawContext context = scope.On(dc);
    DrawSystem(system, dc, page, 0, 100, 100, 700, 1000);
    return dc.Log().find("\"" + std::to_string(firstBar) + "\"") != std::string::npos;
  };
  for (const uint32_t bar : {5u, 10u, 15u}) EXPECT_TRUE(drawn(bar, true)) << bar;
  EXPECT_FALSE(drawn(6, true));
  EXPECT_TRUE(drawn(6, false));
  EXPECT_FALSE(drawn(1, false));
  system.barSequenceRestart = 1;
  EXPECT_FALSE(drawn(10, true));
}

// Where a drawn system's ink begins and ends: its area widened by what it draws above and
// below its staves.
struct InkSpan {
  int64_t top;
  int64_t bottom;
};
InkSpan InkOf(CSystemArray& section, size_t s, DeviceContext& dc, CPageDlg& page) {
  const SystemReach reach = MeasureSystem(section, s, dc, page, 0, PlacesOf(page).printableRect);
  const Rect area = SystemAreaOf(*section.System(s));
  return {int64_t{area.top} - reach.above, int64_t{area.bottom} + reach.below - reach.spare};
}

// Systems stand below each other's ink: spread over a nearly full page with equal room between
// them, or at least 4 mm apart; a page that could take another system keeps them at the top.
TEST(SectionPages, SpreadingFourSystems) {
  PageScope scope;
  auto section = StaffSection(1, 4, 4);
  CPageDlg page;
  page.topMargin = 0;
  page.bottomMargin = 0;
  page.noPageNumbers = 1;  // the whole paper holds music
  RecordingDevice dc(kLayoutDpi, true);
  const DrawContext context = scope.On(dc);
  PlacesOf(page).pageRect = {0, 0, AtLayout(794), AtLayout(20000)};
  DrawSystems(*section, dc, page, 0, 0, 1, false);
  const InkSpan one = InkOf(*section, 0, dc, page);
  const int64_t room = one.bottom - one.top;
  ASSERT_GT(room, SystemAreaOf(*section->System(0)).Height());  // flags stand over the staves
  // Nearly full: no room for a fifth system.
  PlacesOf(page).pageRect.bottom = static_cast<int32_t>(4 * room + 4 * Mm(40, kLayoutDpi) + room / 2);
  DrawSystems(*section, dc, page, 0, 0, 4, false);
  // The first system's ink at the top, the last one's at the foot, equal room between.
  const int64_t gap = InkOf(*section, 1, dc, page).top - InkOf(*section, 0, dc, page).bottom;
  EXPECT_EQ(InkOf(*section, 0, dc, page).top, PlacesOf(page).printableRect.top);
  EXPECT_NEAR(static_cast<double>(InkOf(*section, 3, dc, page).bottom), PlacesOf(page).printableRect.bottom, 3);
  for (size_t s = 1; s < 4; ++s) {
    EXPECT_NEAR(static_cast<double>(InkOf(*section, s, dc, page).top - InkOf(*section, s - 1, dc, page).bottom),
                static_cast<double>(gap), 1)
        << s;
  }
  EXPECT_EQ(LastPlacesOf(*section).pageRect.bottom, SystemAreaOf(*section->System(3)).bottom);
  // A section's last page of two systems at four per page is spread as a full page: it starts
  // at the top, its systems as far apart as on a full page.
  EXPECT_EQ(DrawSystems(*section, dc, page, 1, 2, 4, false), 2);
  EXPECT_EQ(InkOf(*section, 2, dc, page).top, PlacesOf(page).printableRect.top);
  EXPECT_NEAR(static_cast<double>(InkOf(*section, 3, dc, page).top - InkOf(*section, 2, dc, page).bottom),
              static_cast<double>(gap), 3);
  // Two systems and not quite room for a third: spread, each gap would grow by most of a
  // system; they stay at the top, 4 mm apart.
  PlacesOf(page).pageRect.bottom = static_cast<int32_t>(3 * room + 2 * Mm(40, kLayoutDpi) - room / 10);
  EXPECT_EQ(DrawSystems(*section, dc, page, 0, 0, 2, false), 2);
  EXPECT_EQ(InkOf(*section, 1, dc, page).top - InkOf(*section, 0, dc, page).bottom, Mm(40, kLayoutDpi));
  // A page with room for more: its systems at the top, 4 mm between one's ink and the next's.
  PlacesOf(page).pageRect.bottom = static_cast<int32_t>(10 * room);
  EXPECT_EQ(DrawSystems(*section, dc, page, 0, 0, 4, false), 4);
  EXPECT_EQ(InkOf(*section, 0, dc, page).top, PlacesOf(page).printableRect.top);
  for (size_t s = 1; s < 4; ++s) {
    EXPECT_EQ(InkOf(*section, s, dc, page).top - InkOf(*section, s - 1, dc, page).bottom, Mm(40, kLayoutDpi)) << s;
  }
  // Systems taller than the page, or not spread: 4 mm between one's ink and the next's.
  for (const bool spread : {true, false}) {
    page.verticalJustification = spread ? 1 : 0;
    PlacesOf(page).pageRect.bottom = static_cast<int32_t>(2 * room);
    EXPECT_EQ(DrawSystems(*section, dc, page, 0, 0, 4, false), 4);
    for (size_t s = 1; s < 4; ++s) {
      EXPECT_EQ(InkOf(*section, s, dc, page).top - InkOf(*section, s - 1, dc, page).bottom, Mm(40, kLayoutDpi)) << spread << s;
    }
  }
  // Past the last system nothing is drawn.
  EXPECT_EQ(DrawSystems(*section, dc, page, 1, 4, 4, false), 0);
}

// Short systems fill the page: the empty space under one system's staves holds the next one's
// ink over its staves, down to the gap between their ink, as the page is fitted and as it is
// drawn; the systems a page is fitted with never pass its foot.
TEST(SectionPages, ShortSystemsMoveUpIntoTheRoomUnderTheOneBefore) {
  PageScope scope;
  auto section = StaffSection(1, 6, 4);
  // The staff asks for room under it that its music leaves empty; high notes stand over it.
  for (size_t s = 0; s < section->systems.size(); ++s) {
    section->System(s)->Line(0)->staves.at(0)->spaceBelow = 30;
    for (const auto& e : section->System(s)->Line(0)->firstVoice) {
      for (const auto& n : e->notes) n->pitch = static_cast<uint8_t>(n->pitch + 14);
    }
  }
  CPageDlg page;
  page.topMargin = 0;
  page.bottomMargin = 0;
  page.noPageNumbers = 1;
  page.verticalJustification = 0;
  RecordingDevice dc(kLayoutDpi, true);
  const DrawContext context = scope.On(dc);
  PlacesOf(page).pageRect = {0, 0, AtLayout(794), AtLayout(20000)};
  const Rect tall = ComputePageFrame(page, dc, 0);
  const int64_t gap = GapBetweenSystems(dc, page);
  std::vector<int64_t> shared;
  const std::vector<int64_t> rooms = MeasureSystemRooms(*section, dc, page, tall, &shared);
  ASSERT_EQ(shared.size(), rooms.size());
  int64_t sharing = 0;
  for (size_t s = 1; s < 4; ++s) sharing += shared[s];
  ASSERT_GT(sharing, 6) << "the fixture's systems leave room under their staves";
  // A page of four systems when each moves up into the room the one before leaves: three
  // without it.
  section->stavesPerPage = 8;
  PlacesOf(page).pageRect.bottom =
      static_cast<int32_t>(rooms[0] + rooms[1] + rooms[2] + rooms[3] + 3 * gap - sharing + sharing / 3);
  const Rect printable = ComputePageFrame(page, dc, 0);
  FitSystemsOfSection(*section, dc, page, printable);
  ASSERT_EQ(section->SystemsOnPage(0), 4u);
  EXPECT_EQ(DrawSystems(*section, dc, page, 0, 0, 4, false), 4);
  // Each system's ink over its staves stands in the room the one before leaves under its own,
  // down to the gap: their ink is the gap apart, or their staves' areas touch.
  for (size_t s = 1; s < 4; ++s) {
    const SystemReach before = MeasureSystem(*section, s - 1, dc, page, 0, printable);
    const SystemReach after = MeasureSystem(*section, s, dc, page, 0, printable);
    EXPECT_EQ(InkOf(*section, s, dc, page).top - InkOf(*section, s - 1, dc, page).bottom,
              std::max<int64_t>(gap, int64_t{before.spare} - after.above))
        << s;
  }
  EXPECT_LE(InkOf(*section, 3, dc, page).bottom, printable.bottom);
}

// The page numbers and the headers have a band of their own on the frame's edge: whatever the
// margins, the music stands clear of it, spread over the page or not.
TEST(SectionPages, TheMusicKeepsClearOfThePageNumbers) {
  PageScope scope;
  auto section = StaffSection(1, 4, 4);
  CPageDlg page;
  page.topMargin = 0;
  page.bottomMargin = 0;
  RecordingDevice dc(96, true);
  const DrawContext context = scope.On(dc);
  const int32_t frame = Mm(100);  // the printed frame, 1 cm inside the paper
  for (const int32_t alignment : {int32_t{CPageDlg::kBottomCenter}, int32_t{CPageDlg::kAlternateBottom},
                                  int32_t{CPageDlg::kTopCenter}, int32_t{CPageDlg::kTopLeft}, 8}) {
    for (const int32_t spread : {1, 0}) {
      SCOPED_TRACE(std::to_string(alignment) + (spread != 0 ? ", spread" : ""));
      page.pageNumberAlignment = alignment;
      page.verticalJustification = spread;
      PlacesOf(page).pageRect = {0, 0, 794, 1123};
      EXPECT_EQ(DrawSystems(*section, dc, page, 0, 0, 4, false), 4);
      const bool bottom = alignment == CPageDlg::kBottomCenter || alignment == CPageDlg::kAlternateBottom;
      if (bottom) {
        EXPECT_LT(InkOf(*section, 3, dc, page).bottom, 1123 - frame);
      } else {
        // Over the frame's top edge, or a line of text inside it.
        EXPECT_GT(InkOf(*section, 0, dc, page).top, alignment == 8 ? frame + Mm(40) : frame);
      }
    }
  }
}

TEST(SectionPages, HitTesting) {
  PageScope scope;
  auto section = StaffSection(2, 3, 8);
  CPageDlg page;
  PlacesOf(page).pageRect = {0, 0, 794, 1123};
  RecordingDevice dc(96, false);
  const DrawContext context = scope.On(dc);
  DrawSystems(*section, dc, page, 0, 0, 3, false);
  CStaveArray& second = *section->System(1);
  const CClef& stave = *second.Line(1)->staves.at(0);
  // A point on the third column of the second line's stave, where the drawing put it.
  const Point inside{static_cast<int32_t>(LastPlacesOf(stave).chordPositions.at(2)) + 2,
                     LastFrameOf(stave).area.top + LastFrameOf(stave).lineSpacing};
  EXPECT_EQ(HitTestSystem(*section, 0, 3, inside, ActiveLayout()), &second);
  EXPECT_EQ(section->activeSystem, 1);
  EXPECT_EQ(second.activeInstrument, 1);
  EXPECT_EQ(second.Line(1)->staves.at(0)->cursorColumn, 2);
  // Off the page, in a hidden system, or in systems not tested: nothing.
  EXPECT_EQ(HitTestSystem(*section, 0, 3, {-5, inside.y}, ActiveLayout()), nullptr);
  EXPECT_EQ(HitTestSystem(*section, 2, 1, inside, ActiveLayout()), nullptr);
  second.hidden = 1;
  EXPECT_EQ(HitTestSystem(*section, 0, 3, inside, ActiveLayout()), nullptr);
}

TEST(SectionPages, HeadingsEndTextAndFootnotes) {
  PageScope scope;
  auto section = StaffSection(1, 2, 4);
  section->Title().text = "Fantasia";
  section->Author().text = "Francesco";
  section->EndText().text = "Finis";
  CPageDlg page;
  PlacesOf(page).pageRect = {0, 0, AtLayout(794), AtLayout(1123)};
  PageFootnotes footnotes{2, "1. left from the page before\n"};
  scope.settings.footnotes = &footnotes;
  RecordingDevice dc(kLayoutDpi, true);
  const DrawContext context = scope.On(dc);
  dc.SetExtent({AtLayout(794), AtLayout(1123)});
  // The headings stand in a band above the first system.
  const int32_t band = HeadingBand(*section, dc, page);
  EXPECT_GT(band, 0);
  DrawSystems(*section, dc, page, 0, 0, 2, true);
  const std::string log = dc.Log();
  // Under the band, the first system's ink starts.
  EXPECT_EQ(InkOf(*section, 0, dc, page).top, PlacesOf(page).printableRect.top + HeadingBand(*section, dc, page));
  EXPECT_NE(log.find("\"Fantasia\""), std::string::npos);
  EXPECT_NE(log.find("\"Finis\""), std::string::npos);
  // The page's footnotes start again; printing never moves the texts.
  EXPECT_EQ(log.find("left from the page before"), std::string::npos);
  EXPECT_EQ(section->Title().x, 0);
  EXPECT_EQ(footnotes.next, 1);
  // A section without systems has no headings.
  auto empty = StaffSection(1, 0, 0);
  empty->Title().text = "Nothing";
  dc.ClearLog();
  DrawSectionHeadings(*empty, dc, page);
  EXPECT_EQ(dc.Log(), "");
}

// A blank slot between two pieces that run on is as tall as the staves before it: the title
// above them and the end text under them stand once, never again in the blank.
TEST(SectionPages, BlankSlotTakesTheStavesAlone) {
  PageScope scope;
  auto first = StaffSection(1, 1, 4);
  auto second = StaffSection(1, 1, 4);
  CPageDlg page;
  PlacesOf(page).pageRect = {0, 0, 794, 1123};
  RecordingDevice dc(96, true);
  const DrawContext context = scope.On(dc);
  dc.SetExtent({794, 1123});
  const auto distance = [&](const char* title, const char* endText) {
    first->Title().text = title;
    first->EndText().text = endText;
    const std::vector<PageSlot> slots = {{first.get(), 0, true}, {}, {second.get(), 0, false}};
    DrawPageSlots(dc, page, 0, slots, 3);
    return SystemAreaOf(*second->System(0)).top - SystemAreaOf(*first->System(0)).bottom;
  };
  const int32_t plain = distance("", "");
  EXPECT_EQ(distance("Fantasia", ""), plain);
  first->EndText().text = "Finis";
  const int32_t endText = EndTextBand(*first, dc, page);
  EXPECT_GT(endText, 0);
  // Over an end text the system keeps the space below its staves that its music leaves empty:
  // without one, that space counts toward the gap to the next system.
  const SystemReach reach = MeasureSystem(*first, 0, dc, page, 0, PlacesOf(page).printableRect);
  EXPECT_EQ(distance("Fantasia", "Finis"),
            plain + endText + std::min<int32_t>(reach.spare, GapBetweenSystems(dc, page)));
}

// A page whose pieces a blank slot parts is not spread: the blank took the room the page left,
// spreading would give it again to the gaps beside the blank and between a piece's systems. On a
// page that lacks its room the blank shrinks, as far as to nothing: the systems after it keep
// their distance and stay on the page, rather than pressed together or past its foot.
TEST(SectionPages, APagePartedByABlankSlotIsNotSpread) {
  PageScope scope;
  auto first = StaffSection(1, 1, 4);
  auto second = StaffSection(1, 2, 4);
  CPageDlg page;
  page.topMargin = 0;
  page.bottomMargin = 0;
  page.noPageNumbers = 1;
  RecordingDevice dc(kLayoutDpi, true);
  const DrawContext context = scope.On(dc);
  PlacesOf(page).pageRect = {0, 0, AtLayout(794), AtLayout(20000)};
  DrawSystems(*second, dc, page, 0, 0, 1, false);
  const InkSpan one = InkOf(*second, 0, dc, page);
  const int64_t room = one.bottom - one.top;
  // Nearly full: four slots and half a system to spare.
  PlacesOf(page).pageRect.bottom = static_cast<int32_t>(4 * room + 3 * Mm(40, kLayoutDpi) + room / 2);
  const std::vector<PageSlot> slots = {{first.get(), 0, false}, {}, {second.get(), 0, false}, {second.get(), 1, false}};
  const auto between = [&] { return InkOf(*second, 0, dc, page).top - InkOf(*first, 0, dc, page).bottom; };
  page.verticalJustification = 0;
  DrawPageSlots(dc, page, 0, slots, 4);
  const int64_t parted = between();
  page.verticalJustification = 1;
  DrawPageSlots(dc, page, 0, slots, 4);
  EXPECT_EQ(between(), parted);
  EXPECT_EQ(InkOf(*second, 1, dc, page).top - InkOf(*second, 0, dc, page).bottom, Mm(40, kLayoutDpi));
  // Without the blank the same page is spread to its foot.
  const std::vector<PageSlot> together = {{first.get(), 0, false}, {second.get(), 0, false}, {second.get(), 1, false}};
  PlacesOf(page).pageRect.bottom = static_cast<int32_t>(3 * room + 2 * Mm(40, kLayoutDpi) + room / 2);
  DrawPageSlots(dc, page, 0, together, 3);
  EXPECT_GT(InkOf(*second, 1, dc, page).top - InkOf(*second, 0, dc, page).bottom, Mm(40, kLayoutDpi));
  // The four slots and their gaps less half a system: the blank gives it up.
  PlacesOf(page).pageRect.bottom = static_cast<int32_t>(4 * room + 3 * Mm(40, kLayoutDpi) - room / 2);
  DrawPageSlots(dc, page, 0, slots, 4);
  EXPECT_EQ(InkOf(*second, 1, dc, page).top - InkOf(*second, 0, dc, page).bottom, Mm(40, kLayoutDpi));
  EXPECT_GE(between(), 2 * Mm(40, kLayoutDpi));
  EXPECT_LT(between(), room + 2 * Mm(40, kLayoutDpi));
  EXPECT_LE(InkOf(*second, 1, dc, page).bottom, PlacesOf(page).pageRect.bottom);
}

// A heading's lines break at a carriage return alone as at a line feed: the author's lines
// stand one under the other, never run together on one line.
TEST(SectionPages, HeadingLinesBreakAtEveryLineEnd) {
  PageScope scope;
  CPageDlg page;
  PlacesOf(page).pageRect = {0, 0, 794, 1123};
  PlacesOf(page).printableRect = {38, 38, 756, 1085};
  RecordingDevice dc(96, true);
  const DrawContext context = scope.On(dc);
  dc.SetExtent({794, 1123});
  // The height of the author's box as measured before drawing: one line of this font is 16.
  const auto authorHeight = [](const std::string& log) {
    const size_t text = log.find("DrawText \"Interpret");
    const size_t arrow = log.find(" -> ", text);
    if (text == std::string::npos || arrow == std::string::npos) return -1;
    std::istringstream box(log.substr(arrow + 4));
    int left = 0, top = 0, right = 0, bottom = 0;
    box >> left >> top >> right >> bottom;
    return bottom - top;
  };
  for (const char* author : {"Interpret: Ann\rTranscribed by: Bo", "Interpret: Ann\nTranscribed by: Bo",
                             "Interpret: Ann\r\nTranscribed by: Bo", "Interpret: Ann\r\rTranscribed by: Bo"}) {
    SCOPED_TRACE(author);
    auto section = StaffSection(1, 1, 4);
    section->Author().text = author;
    dc.ClearLog();
    DrawSectionHeadings(*section, dc, page);
    const std::string log = dc.Log();
    EXPECT_EQ(log.find("Ann\\u{D}T"), std::string::npos);
    EXPECT_EQ(authorHeight(log), std::string(author).find("\r\r") != std::string::npos ? 48 : 32);
  }
}

// Footnotes are collected while the page's systems are drawn: this renderer adds one for
// every stave it draws.
// Every stave drawn adds a footnote, as a footnote event does: through the drawing's context.
class FootnotingRenderer : public DrawingStaveRenderer {
 public:
  void DrawStave(DeviceContext& dc, const CClef& stave, StaveFrame& frame, int32_t zoom, const CVoicesArray& voices,
                 const Rect& rect, int32_t nameWidth, const CKey* key, int32_t columnWidth) override {
    DrawingStaveRenderer::DrawStave(dc, stave, frame, zoom, voices, rect, nameWidth, key, columnWidth);
    const PageDrawSettings* settings = PageSettingsOf(dc);
    settings->footnotes->text += std::to_string(settings->footnotes->next++) + ". played twice\n";
  }
};

TEST(SectionPages, FootnotesAtTheFootOfTheirPage) {
  CPageDlg page;
  PlacesOf(page).pageRect = {0, 0, 794, 1123};
  PageFootnotes footnotes;
  PageDrawSettings settings;
  settings.footnotes = &footnotes;
  FootnotingRenderer renderer;
  const ScopedStaveRenderer installed(renderer);
  auto section = StaffSection(1, 4, 4);
  RecordingDevice dc(96, true);
  const DrawContext context(dc, settings);
  // The second page: the first page's systems are replayed for their clefs, and its own are
  // measured, without their footnotes.
  DrawSystems(*section, dc, page, 1, 2, 2, false);
  const std::string log = dc.Log();
  EXPECT_EQ(footnotes.text, "1. played twice\n2. played twice\n");
  const size_t at = log.rfind("DrawText \"1. played twice\\u{A}2. played twice\\u{A}\" " +
                             std::to_string(PlacesOf(page).printableRect.left));
  ASSERT_NE(at, std::string::npos) << log;
  // Drawn in the footnote font with its last line on the printable bottom.
  const std::string line = log.substr(at, log.find('\n', at) - at);
  EXPECT_NE(line.find(" " + std::to_string(PlacesOf(page).printableRect.bottom) + " 0x900"), std::string::npos) << line;
}

TEST(SectionPages, SystemsPerPage) {
  PageScope scope;
  auto section = StaffSection(1, 3, 4);
  CPageDlg page;
  RecordingDevice dc(96, true);
  const DrawContext context = scope.On(dc);
  const int32_t perPage = ComputeSystemsPerPage(*section, dc, page, {0, 0, 794, 1000});
  // As many of the shortest system (the first: the others carry the numbers of their first
  // bars), with its ink and 4 mm between them, as the page holds: the most a page can hold.
  // The space below its staves that its ink leaves empty counts toward those 4 mm.
  const SystemReach first = MeasureSystem(*section, 0, dc, page, 0, {0, 0, 794, 1000});
  const int64_t room = RoomOnPage(first, Mm(40), false);
  EXPECT_LT(room, RoomOnPage(MeasureSystem(*section, 1, dc, page, 0, {0, 0, 794, 1000}), Mm(40), false));
  EXPECT_EQ(perPage, (1000 + Mm(40)) / (room + Mm(40)));
  EXPECT_EQ(ComputeSystemsPerPage(*section, dc, page, {0, 0, 794, 10}), 1);
  EXPECT_EQ(section->stavesPerPage, 1);
}

// Pages hold the systems that fit: a system that would pass the foot starts the next page,
// the stored count is the most a page holds, and a system taller than a page has one alone.
TEST(SectionPages, PagesHoldWhatFits) {
  struct Case {
    std::vector<int64_t> rooms;
    int32_t most;
    std::vector<size_t> starts;
    std::vector<int64_t> shared = {};
  };
  // Pages 100 high, 10 between systems.
  const Case cases[] = {
      {{25, 25, 25, 25}, 8, {0, 3}},       // 25+10+25+10+25 = 95 fits, the fourth does not
      {{30, 30, 30, 30}, 8, {0, 2}},       // 30+10+30+10+30 = 110 does not fit
      {{25, 25, 25, 25}, 2, {0, 2}},       // no more than the stored count
      {{30, 150, 30, 30}, 8, {0, 1, 2}},   // the tall one alone, after the one before it
      {{150, 150}, 8, {0, 1}},
      {{}, 8, {0}},                        // no systems: one empty page
      // 30+10+(30-5)+10+(30-5) = 100: what a system shares with the one before it fits a third.
      {{30, 30, 30, 30}, 8, {0, 3}, {0, 5, 5, 5}},
      // The first system of a page shares nothing: 30+10+25+10+25, then 30+10+25.
      {{30, 30, 30, 30, 30}, 8, {0, 3}, {0, 5, 5, 5, 5}},
  };
  for (const Case& c : cases) {
    auto section = StaffSection(1, c.rooms.size(), 4);
    KeepFittingPageStarts(*section, c.rooms, 100, 10, c.most, c.shared);
    EXPECT_EQ(section->pageStarts, c.starts) << c.rooms.size() << " " << c.most;
  }
  // The last page is laid out with the slots of the first.
  auto section = StaffSection(1, 4, 4);
  KeepFittingPageStarts(*section, {25, 25, 25, 25}, 100, 10, 8);
  EXPECT_EQ(SlotsOfPage(*section, 0), 3u);
  EXPECT_EQ(SlotsOfPage(*section, 1), 3u);
  EXPECT_EQ(section->PageOfSystem(3), 1u);
}

// A system taller than the whole page is drawn smaller, all of it in proportion, so that its
// ink stays on the page; it still runs across the printable width. A page too small even for
// that draws it at the least size rather than failing.
TEST(SectionPages, ASystemTallerThanThePageIsDrawnSmaller) {
  PageScope scope;
  auto section = StaffSection(12, 1, 4);
  CPageDlg page;
  page.topMargin = 0;
  page.bottomMargin = 0;
  RecordingDevice dc(kLayoutDpi, true);
  const DrawContext context = scope.On(dc);
  PlacesOf(page).pageRect = {0, 0, AtLayout(794), AtLayout(20000)};
  ASSERT_EQ(DrawSystems(*section, dc, page, 0, 0, 1, false), 1);
  const InkSpan full = InkOf(*section, 0, dc, page);
  const int32_t fullSpacing = LastFrameOf(*section->System(0)->Line(0)->staves.at(0)).lineSpacing;
  const int32_t fullRight = SystemAreaOf(*section->System(0)).right;

  PlacesOf(page).pageRect.bottom = static_cast<int32_t>((full.bottom - full.top) / 2);
  InkExtent ink;
  dc.SetInkObserver(&ink);
  dc.ClearLog();
  ASSERT_EQ(DrawSystems(*section, dc, page, 0, 0, 1, false), 1);
  dc.SetInkObserver(nullptr);
  ASSERT_FALSE(ink.Empty());
  EXPECT_GE(ink.Top(), PlacesOf(page).printableRect.top);
  EXPECT_LE(ink.Bottom(), PlacesOf(page).printableRect.bottom);
  // No smaller than it needs: it takes more than half of the page.
  EXPECT_GT(ink.Bottom() - ink.Top(), PlacesOf(page).printableRect.Height() / 2);
  const int32_t spacing = LastFrameOf(*section->System(0)->Line(0)->staves.at(0)).lineSpacing;
  EXPECT_LT(spacing, fullSpacing);
  EXPECT_GE(spacing, fullSpacing / 3);
  EXPECT_EQ(SystemAreaOf(*section->System(0)).right, fullRight);
  EXPECT_NE(dc.Log().find("LineTo"), std::string::npos);  // drawn on the page's device

  PlacesOf(page).pageRect.bottom = AtLayout(5);
  EXPECT_EQ(DrawSystems(*section, dc, page, 0, 0, 1, false), 1);
}

// A page of one system, spread over the page's height or not, shows it at the top at its
// normal size even when a text of the system or of its section stands at an offset further
// than the page reaches: the text gives way, not the music.
TEST(SectionPages, APageOfOneSystemKeepsItAtTheTopAtItsSize) {
  struct Case {
    const char* name;
    void (*place)(CSystemArray&);
  };
  const Case cases[] = {
      {"a caption far above",
       [](CSystemArray& s) {
         CTrackText& caption = s.System(0)->EditCaption().captionText;
         caption.text = "Fantasia";
         caption.flags = 1;
         caption.y = -3000;
       }},
      {"a title far below the top of its band",
       [](CSystemArray& s) {
         s.Title().text = "Fantasia";
         s.Title().flags = 1;
         s.Title().x = 10;
         s.Title().y = 2500;
       }},
      {"an end text far below",
       [](CSystemArray& s) {
         s.EndText().text = "Fine";
         s.EndText().flags = 1;
         s.EndText().x = 10;
         s.EndText().y = 3000;
       }},
  };
  for (const Case& c : cases) {
    for (const int32_t spread : {1, 0}) {
      SCOPED_TRACE(std::string(c.name) + (spread != 0 ? ", spread" : ""));
      PageScope scope;
      CPageDlg page;
      page.verticalJustification = spread;
      RecordingDevice dc(96, true);
      const DrawContext context = scope.On(dc);
      PlacesOf(page).pageRect = {0, 0, 794, 1123};
      auto plain = StaffSection(1, 1, 4);
      ASSERT_EQ(DrawSystems(*plain, dc, page, 0, 0, 8, true), 1);
      const Rect normal = SystemAreaOf(*plain->System(0));
      auto section = StaffSection(1, 1, 4);
      c.place(*section);
      ASSERT_EQ(DrawSystems(*section, dc, page, 0, 0, 8, true), 1);
      const Rect area = SystemAreaOf(*section->System(0));
      EXPECT_EQ(area.Height(), normal.Height());
      EXPECT_EQ(LastFrameOf(*section->System(0)->Line(0)->staves.at(0)).lineSpacing,
                LastFrameOf(*plain->System(0)->Line(0)->staves.at(0)).lineSpacing);
      // At the top, below at most a third of the page of headings.
      EXPECT_LE(area.top, normal.top + PlacesOf(page).printableRect.Height() / 3);
      EXPECT_LT(area.bottom, PlacesOf(page).printableRect.top + PlacesOf(page).printableRect.Height() / 2);
    }
  }
}

// Music that ends without a bar line is closed by a final bar line, thin and thick, where a
// bar line after its last chord would stand; its last system, short, ends its lines there
// rather than running on empty to the page's edge. Blank systems after it (a new document's)
// change nothing, and the drawing adds nothing to the voices.
TEST(SystemDrawing, MusicThatEndsWithoutABarLineGetsAFinalBarLine) {
  struct Case {
    size_t lines;
    size_t chords;  // a bar line after every fourth
    bool closed;
  };
  for (const Case& c : {Case{1, 6, false}, Case{2, 6, false}, Case{1, 8, true}, Case{2, 8, true}}) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines, " + std::to_string(c.chords) + " chords");
    PageScope scope;
    CPageDlg page;
    RecordingDevice dc(96, true);
    const DrawContext context = scope.On(dc);
    PlacesOf(page).pageRect = {0, 0, 794, 1123};
    auto section = StaffSection(c.lines, 1, c.chords);
    section->NewSystem(CSystemArray::kAppend);
    section->NewSystem(CSystemArray::kAppend);
    const size_t entries = section->System(0)->Line(0)->firstVoice.size();
    const int32_t wide = std::max(2, MulDiv(5, 96, 254));  // wider than any thin line
    InkBoxes bars(dc, [&](InkSource source, const Rect& box) {
      return source == InkSource::kBarLine && box.Width() >= wide;
    });
    ASSERT_EQ(DrawSystems(*section, dc, page, 0, 0, 3, false), 3);
    const CStaveArray& system = *section->System(0);
    EXPECT_EQ(system.Line(0)->firstVoice.size(), entries);
    if (c.closed) {
      EXPECT_TRUE(bars.Boxes().empty());
      continue;
    }
    ASSERT_FALSE(bars.Boxes().empty());
    const CClef& stave = *system.Line(0)->staves.at(0);
    ASSERT_GE(LastPlacesOf(stave).linesEnd, 0);
    const int32_t linesRight = LastFrameOf(stave).area.left + LastPlacesOf(stave).linesEnd;
    EXPECT_LT(linesRight, PlacesOf(page).printableRect.right - PlacesOf(page).printableRect.Width() / 4);
    const Rect& thick = bars.Boxes().back();
    EXPECT_NEAR(thick.right, linesRight, 2);
    // After the last chord, a column on.
    const auto& xs = LastPlacesOf(stave).chordPositions;
    EXPECT_GT(thick.left, static_cast<int32_t>(xs[entries - 1]));
    // From the first stave's top line to the last stave's bottom line.
    const CClef& lowest = *system.Line(c.lines - 1)->staves.at(0);
    EXPECT_LE(thick.top, LastFrameOf(stave).area.top + 1);
    EXPECT_GE(thick.bottom,
              LastFrameOf(lowest).area.top + (lowest.DrawnLineCount() - 1) * LastFrameOf(lowest).lineSpacing);
  }
}

TEST(DocumentPages, HeaderOfAMusicPage) {
  CBriotabDoc doc;
  doc.settings.Text(CDocumentSettings::kTitle).text = "Lessons\r\nfor  the lute";
  EXPECT_EQ(PageHeaderText(doc.settings, 2), "Lessonsfor the lute : p. 3");
  // Without a title (or with blanks only) the number stands alone.
  for (const char* title : {"", " \r\n "}) {
    doc.settings.Text(CDocumentSettings::kTitle).text = title;
    EXPECT_EQ(PageHeaderText(doc.settings, 0), "p. 1");
  }
}

// A collection's footer names what is on its page: the piece the page begins with when the
// document's title only repeats the name of one of its pieces (as an import gives it), the
// document's own title otherwise.
TEST(DocumentPages, ACollectionsFooterNamesThePieceOnItsPage) {
  struct Case {
    std::string title;
    std::vector<std::string> footers;
  };
  for (const Case& c : {Case{"Pavan", {"Pavan : p. 1", "Galliard : p. 2"}},
                        Case{"", {"Pavan : p. 1", "Galliard : p. 2"}},
                        Case{"Lessons for the Lute", {"Lessons for the Lute : p. 1", "Lessons for the Lute : p. 2"}}}) {
    SCOPED_TRACE(c.title);
    PageScope scope;
    CBriotabDoc doc;
    for (const char* piece : {"Pavan", "Galliard"}) {
      auto section = StaffSection(1, 2, 4);
      section->Title().text = piece;
      doc.sections.push_back(std::move(section));
    }
    doc.sections.activeSection = 0;
    doc.sections.Renumber();
    doc.settings.Text(CDocumentSettings::kTitle).text = c.title;
    CPageDlg& page = doc.settings.pageSettings;
    page.printAllSections = 1;
    page.newPageOnSection = 1;
    RecordingDevice dc(96, true);
    const DrawContext context = scope.On(dc);
    const int32_t pages = BuildPrintPages(doc, 1);
    ASSERT_EQ(pages, 2);
    for (int32_t p = 0; p < pages; ++p) {
      dc.ClearLog();
      DrawPage(doc, dc, p);
      EXPECT_NE(dc.Log().find("\"" + c.footers[static_cast<size_t>(p)] + "\""), std::string::npos)
          << c.footers[static_cast<size_t>(p)];
    }
    BuildPrintPages(doc, 0);
  }
}

TEST(DocumentPages, RecomputeSystemsPerPage) {
  PageScope scope;
  CBriotabDoc doc;
  doc.sections.push_back(StaffSection(1, 3, 4));
  doc.sections.activeSection = 0;
  CPageDlg& page = doc.settings.pageSettings;
  page.paperFormat = 9;
  RecordingDevice dc(300, true);
  const DrawContext context = scope.On(dc);
  RecomputeSystemsPerPage(doc, dc);
  // Whether sections start pages of their own stays the document's choice.
  EXPECT_EQ(page.newPageOnSection, 0);
  // A4 at 300 dpi less 25 and 15 mm of margins, over the ink of the shortest system and 4 mm.
  const int32_t printable = MulDiv(2970, 300, 254) - MulDiv(150, 300, 254) - MulDiv(250, 300, 254);
  const Rect area{0, 0, 2000, printable};
  const int64_t room = RoomOnPage(MeasureSystem(*doc.sections.at(0), 0, dc, page, 0, area), Mm(40, 300), false);
  EXPECT_EQ(doc.sections.at(0)->stavesPerPage, (printable + Mm(40, 300)) / (room + Mm(40, 300)));
}

TEST(DocumentPages, FailureOnAPrintedPageIsReported) {
  testing::ScriptedPrompts prompts;
  CBriotabDoc doc;
  doc.sections.push_back(std::make_unique<CSystemArray>());
  doc.sections.activeSection = 0;
  doc.settings.pageSettings.printAllSections = 1;
  RecordingDevice dc(96, true);
  BuildPrintPages(doc, 1);
  DrawPage(doc, dc, 7);  // past the sequence
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0], kPrintingError);
  DrawPage(doc, dc, 0);
  EXPECT_EQ(prompts.messages.size(), 1u);
}

}  // namespace
}  // namespace vornel
