/*
 * Holds one instrument's line in a system: its staves, each copied from a stave definition, and
 * its music in two voices. Construction always registers firstVoice and then secondVoice in
 * voices_, so Voices() and DeleteAllChords reach both. The definition is pointed to and not owned.
 * A click goes first to StaveAt, which finds the stave from the frames a drawing recorded, and
 * then HitTestStave sets that stave's cursor column and row, with BassCourseAtCursor choosing the
 * row under a tablature's lines. Store and Load cover the staves and the active index, while the
 * XML form holds only the active index and the voices.
 */
#include "model/instrument/CInstrument.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "model/instrument/CInstrumentDlg.h"
#include "model/instrument/DrawnColumns.h"
#include "model/instrument/DrawnFrames.h"
#include "model/instrument/StavePosition.h"
#include "model/events/CMetaEvent.h"
#include "model/voice/nChord.h"
#include "model/voice/nNotes.h"
#include "model/OwnedArrayRecords.h"
#include "model/Scaling.h"
#include "platform/archive/ArchiveReader.h"
#include "platform/archive/ArchiveWriter.h"
#include "platform/xml/XmlHelpers.h"
#include "platform/xml/XmlSink.h"

namespace vornel {

namespace {

// Sums and products of laid-out lengths stay within 32 bits whatever a renderer reports.
int32_t AddLengths(int64_t a, int64_t b) { return ScaleTruncated(a + b, 1, 1); }
// Both values are widened to 64 bits before the sum or product, so the arithmetic itself cannot
// overflow; for example, six lines at spacing 400 give 2400.
int32_t MultiplyLength(int64_t a, int64_t b) { return ScaleTruncated(a, b, 1); }

}  // namespace

CInstrument::CInstrument() {
  // Index 0 is the first voice and index 1 the second, the same numbering that Voice(index) and
  // selectedVoice use.
  voices_.push_back(&firstVoice);
  voices_.push_back(&secondVoice);
}

// Delegating to the default constructor fills voices_ before any stave is copied.
CInstrument::CInstrument(CInstrumentDlg& d) : CInstrument() {
  definition = &d;
  for (const auto& definitionStave : d.staves.items()) {
    if (definitionStave == nullptr) continue;
    // The pointers are set on the definition's own stave before it is copied. AttachDefinition
    // does the opposite and sets them on the copy.
    definitionStave->definition = &d;
    definitionStave->tabInstrument = &d.tabInstrument;
    staves.push_back(std::make_unique<CClef>(*definitionStave));
  }
  // A nonzero selector makes the second voice the selected one.
  selectedVoice = d.voiceSelector;
}

CInstrument::~CInstrument() { DeleteAllChords(); }

void CInstrument::DeleteAllChords() { voices_.DeleteAllChords(); }

// Staves already on the line stay in place; each call appends one more copy per definition stave.
void CInstrument::AttachDefinition(CInstrumentDlg& d) {
  definition = &d;
  for (const auto& definitionStave : d.staves.items()) {
    if (definitionStave == nullptr) continue;
    CClef* stave = staves.push_back(std::make_unique<CClef>(*definitionStave));
    stave->definition = &d;
    stave->tabInstrument = &d.tabInstrument;
    // Only this path gives each copy the definition's clefLine as its clefRaise; the constructor
    // does not.
    stave->clefRaise = d.clefLine;
  }
}

// ---------------------------------------------------------------------------------------------
// Hit testing and layout

int CInstrument::StaveAt(int32_t x, int32_t y, const DrawnFrames& frames) const {
  const Point point{x, y};
  // The scan runs from the last stave to the first, so where two widened boxes overlap, the later
  // stave in the list wins.
  for (size_t i = staves.size(); i-- > 0;) {
    const CClef* stave = staves.at(i);
    if (stave == nullptr) continue;
    const StaveFrame& frame = frames.FrameOf(*stave);
    // The box starts one line spacing above the frame and leftMargin to the left of it, and
    // reaches six spacings down. For example, top 1000 and spacing 100 give a box from 900 to
    // 1500, or to 1650 with bass courses.
    const int32_t top = AddLengths(frame.area.top, -static_cast<int64_t>(frame.lineSpacing));
    // A tablature with bass courses writes them in the row under its last line.
    const int64_t bassRow = HasBassCourses(*stave) ? MultiplyLength(3, frame.lineSpacing) / 2 : 0;
    const Rect widened{AddLengths(frame.area.left, -static_cast<int64_t>(frame.leftMargin)), top, frame.area.right,
                       AddLengths(top, MultiplyLength(6, frame.lineSpacing) + bassRow)};
    if (widened.Contains(point)) return static_cast<int>(i);
  }
  return -1;
}

int CInstrument::HitTestStave(int32_t x, int32_t y, const DrawnFrames& frames, const DrawnColumns* drawn) {
  // A click outside every stave keeps the previous active stave, and the cursor is still moved on
  // that stave.
  if (const int hit = StaveAt(x, y, frames); hit >= 0) activeStave = hit;
  // The function returns 1 whether or not anything changed.
  if (activeStave < 0 || static_cast<size_t>(activeStave) >= staves.size()) return 1;
  CClef* stave = GetCurrentStave();
  if (stave == nullptr) return 1;
  const StaveFrame& frame = frames.FrameOf(*stave);
  // A stave that was never laid out has no columns to divide by.
  if (frame.columnWidth > 0) {
    // The voice index passed is 0 or 1, following selectedVoice. A negative result from ColumnAt
    // means nothing drawn is near x, and the grid below is used instead.
    int64_t column = drawn != nullptr ? drawn->ColumnAt(*stave, selectedVoice != 0 ? 1 : 0, GetSelectedVoice(), x) : -1;
    if (column < 0) {
      // The grid's columns, each centred on its place as the letters are.
      const int64_t offset = static_cast<int64_t>(x) - frame.area.left + frame.columnWidth / 2;
      if (offset >= 0) column = offset / frame.columnWidth;
    }
    // A column outside 0 to CursorColumns leaves the cursor column where it was.
    if (column >= 0 && column < stave->CursorColumns(frame)) stave->cursorColumn = static_cast<int32_t>(column);
  }
  // The row nearest the click: on a tablature the row whose letters' middle is nearest (as the
  // letters are drawn), on a staff the nearest step, note heads standing centred on theirs.
  int64_t row = -1;
  if (frame.tablatureLayout) {
    row = stave->RowAtY(frame, y);
  } else {
    // The step is half a line spacing and never less than 1, so spacings of 0 or 1 cannot cause a
    // division by zero. With spacing 100 the step is 50, and y = top + 30 gives (30 + 25) / 50 =
    // row 1.
    const int64_t step = std::max<int64_t>(frame.lineSpacing / 2, 1);
    const int64_t offset = static_cast<int64_t>(y) - frame.area.top + step / 2;
    // A click more than half a step above the top gives -1, which leaves the row unchanged.
    row = offset >= 0 ? offset / step : -1;
  }
  // Rows past rowCount leave the row unchanged when the stave has no bass courses.
  if (row >= 0 && row < frame.rowCount) {
    stave->cursorRow = static_cast<int32_t>(row);
  } else if (row >= frame.rowCount && HasBassCourses(*stave)) {
    // Under the lines: the bass course whose letter the chord there has, else the first.
    stave->cursorRow = BassCourseAtCursor();
  }
  return 1;
}

bool CInstrument::HasBassCourses(const CClef& stave) const {
  const CTabInstrument* tab = definition != nullptr ? &definition->tabInstrument : nullptr;
  // The stave has bass courses only when the tuning uses more courses than the stave draws lines;
  // for example, 8 courses on 6 lines leave two courses under the lines.
  return stave.IsTablature() && tab != nullptr && static_cast<int>(tab->tuning.CoursesInUse()) > stave.DrawnLineCount();
}

int32_t CInstrument::BassCourseAtCursor() {
  const CClef* stave = GetCurrentStave();
  // Courses below the drawn line count are on the lines, so that count is the first bass course's
  // index.
  const int32_t first = stave != nullptr ? stave->DrawnLineCount() : 0;
  if (const nChord* chord = GetCursorChord(); chord != nullptr && chord->IsChord()) {
    for (size_t i = 0; i < chord->notes.size(); ++i) {
      const nNotes* note = chord->notes.at(i);
      // The notes are checked in chord order, and the first note on a course at or past the first
      // bass course wins. Notes with kNoCourse are skipped.
      if (note != nullptr && note->string != nNotes::kNoCourse && note->string >= first) return note->string;
    }
  }
  return first;
}

bool CInstrument::MoveCursorToNextNote(const DrawnFrames& frames) {
  if (activeStave < 0 || static_cast<size_t>(activeStave) >= staves.size()) return false;
  CClef* stave = GetCurrentStave();
  if (stave == nullptr) return false;
  const nChordArray& voice = GetSelectedVoice();
  // Each pass moves the cursor one step with MoveCursor (code 7). The loop ends with false when
  // the column leaves the voice or MoveCursor reports no move, so it cannot pass the voice's end
  // or the frame's last column.
  while (true) {
    if (stave->cursorColumn < 0 || static_cast<size_t>(stave->cursorColumn) >= voice.size()) return false;
    if (stave->MoveCursor(7, 0, stave->CursorColumns(frames.FrameOf(*stave))) == 0) return false;
    const size_t column = static_cast<size_t>(stave->cursorColumn);
    // After the move the column can reach voice.size(). Then there is no chord, and the next pass
    // returns false.
    const nChord* e = column < voice.size() ? voice.at(column) : nullptr;
    if (e != nullptr && e->IsChord() && !e->notes.empty()) return true;
  }
}

// ---------------------------------------------------------------------------------------------
// Stored forms

void CInstrument::Store(ArchiveWriter& ar) const {
  // Load reads these four parts back in this same order.
  ar.WriteObjectArray(staves.items());
  ar.WriteI32(activeStave);
  firstVoice.Store(ar);
  secondVoice.Store(ar);
}

void CInstrument::Load(ArchiveReader& ar) {
  // kMaxStaves is the bound passed for the stave array.
  LoadArrayOfParts(ar, staves, kMaxStaves);
  activeStave = ar.ReadI32();
  firstVoice.Load(ar);
  // Archives at "6.1" and below hold only the first voice, and the second voice is left as it was.
  if (ar.VersionAbove("6.1")) secondVoice.Load(ar);
}

tinyxml2::XMLElement* CInstrument::WriteXml(tinyxml2::XMLDocument& doc) const {
  // The XmlSink overload does the writing; this overload wraps its output into an element of doc.
  return BuildXmlElement(doc, [&](XmlSink& out) { WriteXml(out); });
}

void CInstrument::WriteXml(XmlSink& out) const {
  out.Open("instrument");
  out.Int("active", activeStave);
  firstVoice.WriteXml(out);
  secondVoice.WriteXml(out);
  out.Close();
}

const tinyxml2::XMLElement* CInstrument::ReadXml(const tinyxml2::XMLElement* element) {
  element = ExpectChildElement(element, "instrument");
  activeStave = ReadIntAttribute(element, "active");
  const tinyxml2::XMLElement* next = firstVoice.ReadXml(element->FirstChildElement());
  secondVoice.ReadXml(next);
  // The voices were just reread, so the pointer is reset rather than left on a note from before.
  lastEnteredNote = nullptr;
  // The staves are not read here; only the active index and the two voices are.
  return element->NextSiblingElement();
}

nChord* CInstrument::InsertInitialTimeSignature(int32_t numerator, int32_t denominator) {
  constexpr uint16_t kSignatureEvent = 18;  // a special event of subtype 1
  uint32_t value = 1;
  if (definition != nullptr) {
    // The size minus 50 goes into bits 16 and up. For example, signatureSize 60 gives 10 << 16 | 1
    // = 0xA0001. Without a definition the value stays 1.
    value |= static_cast<uint32_t>(definition->tabInstrument.signatureSize - 50) << 16;
    if (definition->shortSignatures != 0) value |= 4;
  }
  auto event = std::make_unique<nChord>(kSignatureEvent);
  event->metaEvents.push_back(
      std::make_unique<CMetaEvent>(CMetaEvent::kTimeSignature, "true", value, numerator & 0xFF, denominator & 0xFF));
  // The event goes in at index 0 of the first voice, ahead of everything there, whichever voice is
  // selected.
  return firstVoice.insert(0, std::move(event));
}

}  // namespace vornel
