/*
 * Keeps a private copy of an instrument definition and a CInstrument built over it for the
 * dialogs' small staff. ShowDefinition rebuilds both from a new definition and fills in sample
 * chords. Rebuild keeps the line and refills it from rhythm pattern fields. PaintBackground clears
 * the area and sets the column width used for drawing.
 */
#include "layout/dialogs/StaffPreview.h"

#include <algorithm>

#include "platform/draw/DeviceContext.h"

namespace vornel {

StaffPreview::StaffPreview(const CInstrumentDlg* definition) { BuildLine(definition); }

void StaffPreview::BuildLine(const CInstrumentDlg* definition) {
  // The line goes first: it points to the definition about to be replaced.
  line_.reset();
  definition_ = std::make_unique<CInstrumentDlg>();
  if (definition != nullptr) {
    definition_->CopyFrom(*definition);
    definition_->CopyStavesFrom(*definition);
  }
  definition_->EnsureStave();
  line_ = std::make_unique<CInstrument>(*definition_);
  line_->selectedVoice = 0;
}

void StaffPreview::ShowDefinition(const CInstrumentDlg& definition, bool notation) {
  BuildLine(&definition);
  CInstrument& line = *line_;
  // A line without staves is left empty.
  if (line.staves.size() == 0) return;
  CClef& stave = *line.GetCurrentStave();
  if (notation && stave.IsTablature()) {
    stave.type = CClef::kStaff;
    stave.lines = 5;
  } else if (!notation && !stave.IsTablature()) {
    stave.type = CClef::kTablature;
  }
  line.DeleteAllChords();
  line.rhythmPattern = CInstrument::RhythmPattern{};
  line.rhythmPattern.bars = kSampleBars;
  line.GenerateRhythmPattern();
}

void StaffPreview::Rebuild(const CRhythmPattern& fields) {
  CInstrument& line = *line_;
  if (line.staves.size() == 0) return;
  // The preview shows the rhythm on a staff of notation, whatever the instrument's first stave.
  CClef& stave = *line.GetCurrentStave();
  stave.type = 0;
  stave.lines = 5;
  line.selectedVoice = 0;
  line.DeleteAllChords();
  // Clamping keeps the preview between 0 and kPreviewBars bars.
  line.rhythmPattern = fields.Pattern(std::clamp(fields.bars, 0, CRhythmPattern::kPreviewBars));
  line.GenerateRhythmPattern();
}

Rect StaffPreview::PaintBackground(DeviceContext& dc, Size size) {
  dc.FillSolidRect({0, 0, size.cx, size.cy}, kBackground);
  const int32_t count = static_cast<int32_t>(ElementCount());
  // Each element plus one spare gets an equal share of the width, less 60, with a minimum of 1.
  // For example, a width of 460 with 9 elements gives 40.
  columnWidth_ = std::max<int32_t>((size.cx - 60) / (count + 1), 1);
  return {80, size.cy / 3, size.cx - 20, size.cy};
}

}  // namespace vornel
