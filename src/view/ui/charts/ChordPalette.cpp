/*
 * Shows a chord-chart palette pane: a toolbar of chord and alfabeto commands above a static chord
 * chart. The chart shows the alfabeto chart of whatever instrument the injected source returns.
 * Toolbar clicks go to RunCommand, which either edits the shown instrument in place and reloads
 * the chart, or hands the command to the score view through the frame's panes. A double-click on
 * the chart turns the grid's state into an insert command for the same panes. Reload remembers the
 * last instrument shown, so unforced calls reload the chart only when the source returns a
 * different instrument.
 */
#include "view/ui/charts/ChordPalette.h"

#include <wx/toolbar.h>

#include <array>
#include <utility>

#include "model/instrument/CTabInstrument.h"
#include "platform/UserPrompts.h"
#include "platform/commands/CommandCatalogue.h"
#include "view/FramePanes.h"
#include "view/charts/ChordPaletteLayout.h"
#include "view/ui/charts/ChartControls.h"
#include "view/ui/charts/ChordChartDialog.h"

namespace vornel {

namespace {

// One toolbar button: the command it sends, and the text used as both its label and its tooltip.
struct PaletteTool {
  int id;
  const char* text;
};

// The buttons in toolbar order; each id is also the id of the wxEVT_TOOL event that RunCommand
// receives.
constexpr std::array<PaletteTool, 14> kTools = {{
    {cmd::kRaiseChordPosition, "Raise barre position"},
    {cmd::kLowerChordPosition, "Lower barre position"},
    {cmd::kRaiseAlfabetoPosition, "Raise alfabeto position"},
    {cmd::kEditAlfabetoLetter, "Edit alfabeto letter"},
    {cmd::kToggleAlfabetoSymbol, "Toggle alfabeto symbol"},
    {cmd::kBaroqueStrumming, "Baroque strumming"},
    {cmd::kAlfabetoFont, "Reset alfabeto font"},
    {cmd::kShowAlfabeto, "Show alfabeto chords"},
    {cmd::kEditChord, "Edit selected chord"},
    {cmd::kConfigureAlfabeto, "Configure alfabeto"},
    {cmd::kInputAlfabetoLetter, "Input alfabeto symbol on double-click"},
    {cmd::kInputChord, "Input chord on double-click"},
    {cmd::kInputChart, "Input chart on double-click"},
    {cmd::kRemoveChart, "Remove chart"},
}};

}  // namespace

CChordPalette::CChordPalette(wxWindow* parent, InstrumentSource instrument, IconSource icons)
    : wxPanel(parent, wxID_ANY), instrument_(std::move(instrument)) {
  // kPaletteBackground is packed with red in the low byte, then green, then blue, so each channel
  // is shifted down and masked out.
  SetBackgroundColour(wxColour(kPaletteBackground & 0xFF, (kPaletteBackground >> 8) & 0xFF,
                               (kPaletteBackground >> 16) & 0xFF));
  toolbar_ = new wxToolBar(this, wxID_ANY, wxPoint(0, 0), wxSize(-1, kPaletteToolbarHeight),
                           wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER);
  toolbar_->SetToolBitmapSize(wxSize(16, 16));
  for (const PaletteTool& tool : kTools) {
    // The icon source may be empty or may return an invalid bitmap; a blank 16 by 16 bitmap then
    // keeps every button at the size set above.
    wxBitmap picture = icons ? icons(tool.id) : wxBitmap();
    if (!picture.IsOk()) picture = wxBitmap(16, 16);
    toolbar_->AddTool(tool.id, tool.text, picture, tool.text);
  }
  toolbar_->Realize();
  // Starts as an 8 by 3 grid below the toolbar; OnSize replaces this layout once the pane has its
  // real width.
  chart_ = new CStaticChordChart(this, wxID_ANY, wxSize(8 * kPaletteCellWidth, 3 * kPaletteCellHeight));
  chart_->Grid().SetLayout(8, 3);
  chart_->Move(0, kPaletteToolbarHeight);
  Bind(wxEVT_SIZE, &CChordPalette::OnSize, this);
  // Commands that RunCommand does not take, because no instrument is shown, are skipped so the
  // event travels on to the parent windows.
  Bind(wxEVT_TOOL, [this](wxCommandEvent& event) {
    if (!RunCommand(event.GetId())) event.Skip();
  });
  chart_->Bind(EVT_CHART_DOUBLE_CLICK, &CChordPalette::OnChartDoubleClick, this);
  // Forced so the chart is loaded at construction, whatever shown_ starts as.
  Reload(true);
}

void CChordPalette::Reload(bool force) {
  CTabInstrument* current = instrument_ ? instrument_() : nullptr;
  // Unforced calls reload only when the source hands back a different pointer; edits made to the
  // same instrument need force to appear.
  if (!force && current == shown_) return;
  shown_ = current;
  chart_->LoadInstrument(current);
}

bool CChordPalette::RunCommand(int id) {
  // The pane acts only while it has an instrument.
  Reload();
  if (shown_ == nullptr) return false;
  switch (id) {
    case cmd::kEditChord:
      // A failed or cancelled edit returns at once, counted as handled, without reloading the
      // chart.
      if (!EditAlfabetoChord(shown_, chart_->Grid().SelectedLetter())) return true;
      break;
    case cmd::kConfigureAlfabeto:
      ShowChordChartDlg(this, *shown_);
      break;
    case cmd::kRemoveChart: {
      const char16_t letter = chart_->Grid().SelectedLetter();
      size_t index = 0;
      // A letter of 0 means no chord is selected; that, or a letter absent from the chart, gives a
      // beep and still counts as handled.
      if (letter == 0 || shown_->alfabeto.FindChordByLetter(letter, &index) == nullptr) {
        Prompts().Beep(BeepKind::kExclamation);
        return true;
      }
      shown_->alfabeto.chart.erase(index);
      break;
    }
    default:
      // The score view carries the alfabeto commands and the insert modes; the selection stays.
      view::Panes().DispatchCommand(id);
      chart_->Refresh();
      return true;
  }
  // The cases above changed the shown instrument in place, so the same pointer has to be reloaded
  // by force.
  Reload(true);
  return true;
}

void CChordPalette::OnSize(wxSizeEvent& event) {
  // Columns, rows and the chart's rectangle all follow from the client width alone.
  const PaletteLayout layout = LayoutChordPalette(GetClientSize().x);
  toolbar_->SetSize(0, 0, GetClientSize().x, kPaletteToolbarHeight);
  chart_->Grid().SetLayout(layout.columns, layout.rows);
  chart_->SetSize(layout.chart.left, layout.chart.top, layout.chart.Width(), layout.chart.Height());
  chart_->Refresh();
  event.Skip();
}

void CChordPalette::OnChartDoubleClick(wxCommandEvent&) {
  // PaletteInsertCommand may give no command for the grid's state, and then the double-click does
  // nothing; a command that no pane takes gives an error beep.
  const std::optional<view::CommandEvent> insert = PaletteInsertCommand(chart_->Grid());
  if (insert && !view::Panes().DispatchCommandEvent(*insert)) Prompts().Beep(BeepKind::kError);
}

}  // namespace vornel
