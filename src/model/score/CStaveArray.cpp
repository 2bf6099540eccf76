/*
 * Reads, writes and queries one system: its instrument lines, its layout settings and a caption
 * block that it owns only when that block differs from the shared empty ones. The static field
 * tables below drive both stored forms. The XML groups name each setting's element and attribute
 * order, and the slot runs give the binary record's order. EditCaption builds the own block on
 * demand, and DropEmptyCaption gives it back after a read that left it empty. LineAt and
 * HitTestLine find the line under a point from the rectangles that drawing recorded.
 */
#include "model/score/CStaveArray.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "model/FieldTable.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/score/DrawnLines.h"
#include "model/OwnedArrayRecords.h"
#include "model/Scaling.h"
#include "platform/archive/ArchiveReader.h"
#include "platform/archive/ArchiveWriter.h"
#include "platform/draw/MulDiv.h"
#include "platform/xml/XmlHelpers.h"
#include "platform/xml/XmlSink.h"

namespace vornel {

namespace {

constexpr int32_t kLineGrip = 30;  // device units above a line that still select it

using S = CStaveArray;

constexpr const char* kLayout = "stave-layout";
constexpr const char* kArea = "area";  // inside the layout
constexpr XmlRead kSwitch = XmlRead::kSwitch;

// The system's own settings: those of the XML form's "system" element, of its layout and of the
// layout's area, and the position word that only the binary record keeps. The XML form reads
// the switches as 0 or 1.
constexpr Field<S> kFields[] = {
    {"activeInstrument", &S::activeInstrument, nullptr, "active-instrument"},
    {"printTuning", &S::printTuning, nullptr, "print-tuning", kSwitch},
    {"barSequenceRestart", &S::barSequenceRestart, nullptr, "bar-sequence-restart"},
    {"hidden", &S::hidden, kLayout, "hidden", kSwitch},
    {"nameInstruments", &S::nameInstruments, kLayout, "name-instruments", kSwitch},
    {"leftIndents", &S::leftIndents, kLayout, "left-indents"},
    {"rightIndents", &S::rightIndents, kLayout, "right-indents"},
    {"positionWord", &S::positionWord},
    {"area.left", {&S::storedArea, &Rect::left}, kArea, "left"},
    {"area.top", {&S::storedArea, &Rect::top}, kArea, "top"},
    {"area.right", {&S::storedArea, &Rect::right}, kArea, "right"},
    {"area.bottom", {&S::storedArea, &Rect::bottom}, kArea, "bottom"},
};

// The attributes of the XML form's elements in the order it writes them; the system's index is
// its place in the section.
constexpr const char* kIndexAttribute = "index";
// The writer follows this order, so attributes inside an element come out in it rather than in
// kFields' order. The OwnAttribute entry marks where the caller's callback writes the index.
const XmlGroup<S> kXmlGroups[] = {
    {nullptr, {OwnAttribute{kIndexAttribute}, &S::activeInstrument, &S::barSequenceRestart, &S::printTuning}},
    {kLayout, {&S::leftIndents, &S::rightIndents, &S::hidden, &S::nameInstruments}},
    {kArea,
     {{&S::storedArea, &Rect::left},
      {&S::storedArea, &Rect::right},
      {&S::storedArea, &Rect::top},
      {&S::storedArea, &Rect::bottom}}},
};

// The binary record, from version "6.59" on: the layout, then the active instrument (from
// "7.9"), the caption's wording (from "9.175") and the numbering switches (from "9.6.5.9").
constexpr Slot<S> kLayoutRecord[] = {
    &S::positionWord,        &S::leftIndents,        &S::rightIndents,         &S::hidden, &S::nameInstruments,
    {&S::storedArea, &Rect::left}, {&S::storedArea, &Rect::top}, {&S::storedArea, &Rect::right}, {&S::storedArea, &Rect::bottom}};
// Written after the caption's wording, which is why it is kept apart from the layout run.
constexpr Slot<S> kNumberingRecord[] = {&S::barSequenceRestart, &S::printTuning};

}  // namespace

FieldTable<CStaveArray> CStaveArray::Fields() { return kFields; }

XmlGroupTable<CStaveArray> CStaveArray::XmlGroups() { return kXmlGroups; }

CStaveArray::CStaveArray() = default;

// Starting with the unnamed kind makes Caption() show a caption text with no name until something
// is set.
CStaveArray::CStaveArray(CInstrumentDlg& definition) : emptyCaption_(kUnnamedCaption) {
  lines.push_back(std::make_unique<CInstrument>(definition));
}

CStaveArray::~CStaveArray() = default;

// The four blocks are built once, one for each combination of the two bits. Kind 0 has the name
// "caption" and the default placement, kind 1 has no name, kind 2 has the name and the placement
// below, and kind 3 has neither. Every value emptyCaption_ can hold (the constructor's 1 or a loop
// index in DropEmptyCaption) is below kEmptyCaptionKinds.
const SystemCaption& CStaveArray::EmptyCaption(uint8_t kind) {
  static const std::array<SystemCaption, kEmptyCaptionKinds> empties = [] {
    std::array<SystemCaption, kEmptyCaptionKinds> made;
    for (uint8_t k = 0; k < kEmptyCaptionKinds; ++k) {
      if ((k & kUnnamedCaption) == 0) made[k].captionText.descriptor = std::string(kCaptionName);
      if ((k & kPictureCaptionBelow) != 0) made[k].captionPicture.captionPlacement = DIBornament::kCaptionBelow;
    }
    return made;
  }();
  return empties[kind];
}

SystemCaption& CStaveArray::EditCaption() {
  // Copied from the empty block the system was showing, so an edit starts from exactly what was on
  // view.
  if (caption_ == nullptr) caption_ = std::make_unique<SystemCaption>(EmptyCaption(emptyCaption_));
  return *caption_;
}

void CStaveArray::DropEmptyCaption() {
  if (caption_ == nullptr) return;
  // Every kind is tried because a read can leave a block equal to any of them: the binary form,
  // for one, sets the picture's caption placement to below. Recording the matching kind keeps
  // Caption() showing the same content after the own block is freed.
  for (uint8_t kind = 0; kind < kEmptyCaptionKinds; ++kind) {
    if (*caption_ == EmptyCaption(kind)) {
      caption_.reset();
      emptyCaption_ = kind;
      return;
    }
  }
}

void CStaveArray::ShiftBarNumbers(uint32_t shift) {
  // Unsigned addition wraps modulo 2^32. For example, a first bar of 1 shifted by 4 becomes 5.
  firstBar += shift;
  nextBar += shift;
  for (size_t j = 0; j < lines.size(); ++j) {
    CInstrument& line = *Line(j);
    for (size_t v = 0; v < 2; ++v) {
      nChordArray& voice = line.Voice(v);
      // The first line's selected voice filled the system's bar records.
      voice.ShiftBarNumbers(shift, j == 0 && &voice == &line.GetSelectedVoice() ? &bars : nullptr);
    }
  }
}

void CStaveArray::RebuildLines(const std::vector<CInstrumentDlg*>& definitions) {
  lines.clear();
  for (CInstrumentDlg* definition : definitions) {
    // A null definition still yields a line, a default one, so the line count always equals the
    // definition count.
    lines.push_back(definition != nullptr ? std::make_unique<CInstrument>(*definition) : std::make_unique<CInstrument>());
  }
}

bool CStaveArray::HasNoMusic() const {
  // Null lines count as empty, and a system with no lines has no music.
  return std::all_of(lines.begin(), lines.end(), [](const auto& line) { return line == nullptr || line->IsEmpty(); });
}

bool CStaveArray::IsBlank() const {
  // Read through Caption(), so testing never builds an own caption block.
  const SystemCaption& c = Caption();
  const bool texts = !c.captionString.empty() || !c.captionText.text.empty() || !c.rtfBox.text.empty() ||
                     !c.captionPicture.path.empty();
  return hidden == 0 && !texts && HasNoMusic();
}

std::pair<uint32_t, uint32_t> CStaveArray::GetLinesRange() const {
  // Starting at 65535 lets the first line's shortest chord replace it. With no non-null lines the
  // result stays {65535, 0}.
  uint32_t shortest = 65535;
  uint32_t longest = 0;
  for (const auto& line : lines.items()) {
    if (line == nullptr) continue;
    const auto [lineShortest, lineLongest] = line->Voices().ShortestAndLongest();
    shortest = std::min(shortest, lineShortest);
    longest = std::max(longest, lineLongest);
  }
  return {shortest, longest};
}

size_t CStaveArray::GetMaxChordCount() const {
  size_t most = 0;
  for (const auto& line : lines.items()) {
    // Zero when there are no lines or all of them are null.
    if (line != nullptr) most = std::max(most, line->Voices().LongestVoice());
  }
  return most;
}

int CStaveArray::LineAt(int32_t x, int32_t y, const DrawnLines& drawn) const {
  const Point point{x, y};
  // The first column's letters and the top course's stand half out of the system's area, to
  // the left and above: the system takes what its lines' grip takes there. A lute's bass
  // courses are written in the row under its tablature, which can reach below the area.
  const auto gripOf = [&](const CInstrument& line) {
    // A line's grip is its drawn rectangle widened up and to the left by kLineGrip. Below, it
    // reaches the bass row of any stave that has bass courses.
    Rect grip = drawn.LineRect(line);
    grip.top -= kLineGrip;
    grip.left -= kLineGrip;
    for (const auto& stave : line.staves.items()) {
      if (stave == nullptr || !line.HasBassCourses(*stave)) continue;
      const StaveFrame& frame = drawn.FrameOf(*stave);
      // Worked in 64 bits so that a large top or spacing cannot overflow. For example, a top of
      // 100 with 6 drawn lines and a spacing of 20 puts the row at 100 + 7 × 20 = 240. The clamp
      // never moves the bottom up and keeps it within int32.
      const int64_t bassRow = int64_t{frame.area.top} + int64_t{stave->DrawnLineCount() + 1} * frame.lineSpacing;
      grip.bottom = static_cast<int32_t>(std::clamp<int64_t>(bassRow, grip.bottom, INT32_MAX));
    }
    return grip;
  };
  // A quick rejection first: the system area is widened the same way, and its bottom is lowered to
  // the lowest line grip, so any point outside it misses every line.
  Rect reach = drawn.SystemArea(*this);
  reach.top -= kLineGrip;
  reach.left -= kLineGrip;
  for (const auto& line : lines.items()) {
    if (line != nullptr) reach.bottom = std::max(reach.bottom, gripOf(*line).bottom);
  }
  if (!reach.Contains(point)) return -1;
  // Lines are tested from the bottom up because each grip reaches up into the line above. A point
  // in that overlap belongs to the lower line, and the first match wins.
  for (size_t i = lines.size(); i-- > 0;) {
    const CInstrument* line = lines.at(i);
    if (line != nullptr && gripOf(*line).Contains(point)) return static_cast<int>(i);
  }
  return -1;
}

int CStaveArray::HitTestLine(int32_t x, int32_t y, const DrawnLines& placed, const DrawnColumns* drawn) {
  const int line = LineAt(x, y, placed);
  if (line < 0) return 0;
  // Set only on a hit. A miss leaves the active line as it was.
  activeInstrument = line;
  // LineAt returns only indexes of non-null lines, so this dereference finds a line.
  return lines.at(static_cast<size_t>(line))->HitTestStave(x, y, placed, drawn);
}


// ---------------------------------------------------------------------------------------------
// Binary form

void CStaveArray::Store(ArchiveWriter& ar) const {
  const std::string& version = ar.Version();
  ar.WriteObjectArray(lines.items());
  // Files older than "6.59" hold only the lines, with no caption or layout.
  if (!VersionAtLeast(version, "6.59")) return;
  const SystemCaption& caption = Caption();
  caption.captionPicture.Store(ar);
  if (VersionAbove(version, "9.51")) caption.captionText.Store(ar);
  if (VersionAbove(version, "9.6.5.7")) caption.rtfBox.Store(ar);
  // These writes must keep the order in which Load reads them: picture, caption text, rich-text
  // box, layout run, active instrument, caption wording, numbering run.
  StoreSlots<S>(ar, *this, kLayoutRecord);
  StoreSlot<S>(ar, *this, &S::activeInstrument);
  ar.WriteText(caption.captionString);
  StoreSlots<S>(ar, *this, kNumberingRecord);
}

void CStaveArray::Load(ArchiveReader& ar) {
  LoadArrayOfParts(ar, lines);
  if (!ar.VersionAtLeast("6.59")) return;
  // The own block is built before reading into it. DropEmptyCaption at the end frees it again if
  // what was read equals an empty block.
  SystemCaption& caption = EditCaption();
  caption.captionPicture.Load(ar);
  if (ar.VersionAbove("9.51")) caption.captionText.Load(ar);
  if (ar.VersionAbove("9.6.5.7")) caption.rtfBox.Load(ar);
  LoadSlots<S>(ar, *this, kLayoutRecord);
  // Indents come from the file and are passed through SaneStoredLength before anything uses them.
  leftIndents = SaneStoredLength(leftIndents);
  rightIndents = SaneStoredLength(rightIndents);
  if (ar.VersionAtLeast("7.9")) LoadSlot<S>(ar, *this, &S::activeInstrument);
  if (ar.VersionAtLeast("9.175")) caption.captionString = ar.ReadText();
  if (ar.VersionAtLeast("9.6.5.9")) LoadSlots<S>(ar, *this, kNumberingRecord);
  DropEmptyCaption();
}

// ---------------------------------------------------------------------------------------------
// XML form

tinyxml2::XMLElement* CStaveArray::WriteXml(tinyxml2::XMLDocument& doc, int32_t index) const {
  return BuildXmlElement(doc, [&](XmlSink& out) { WriteXml(out, index); });
}

void CStaveArray::WriteXml(XmlSink& out, int32_t index) const {
  tinyxml2::XMLDocument& doc = out.Document();
  out.Open("system");
  // The callback writes the index at the OwnAttribute slot of the first group, between no other
  // settings.
  WriteGroup(out, *this, nullptr, [&](const char*) { out.Int(kIndexAttribute, index); });
  out.Open(kLayout);
  WriteGroup(out, *this, kLayout);
  out.Open(kArea);
  WriteGroup(out, *this, kArea);
  out.Close();
  out.Close();

  const SystemCaption& caption = Caption();
  out.Open("texts");
  out.Open("caption");
  // The caption element stays empty when the caption text is empty, and ReadXml then reads no text
  // from it.
  if (!caption.captionText.text.empty()) {
    CTrackText written = caption.captionText;
    // The text is written with the wording kept in captionString. ReadXml copies the text it reads
    // back into captionString.
    written.text = caption.captionString;
    out.Element(written.WriteXml(doc));
    out.Element(caption.captionText.font.WriteXml(doc));
  }
  out.Close();
  out.Element(caption.rtfBox.WriteXml(doc, "rtf-text-box"));
  out.Element(caption.captionPicture.WriteXml(doc));
  out.Close();

  out.Open("instruments");
  out.Int("count", static_cast<int32_t>(lines.size()));
  for (const auto& line : lines.items()) {
    if (line != nullptr) {
      line->WriteXml(out);
    } else {
      // A null line is written as a default instrument so that the number of children matches
      // "count".
      CInstrument().WriteXml(out);
    }
  }
  out.Close();
  out.Close();
}

const tinyxml2::XMLElement* CStaveArray::ReadXml(const tinyxml2::XMLElement* element) {
  element = ExpectChildElement(element, "system");
  ReadGroup<S>(element, *this, kFields, nullptr);

  // Child elements are found by position, not by name: layout first, then texts, then instruments,
  // with area as the layout's first child.
  const tinyxml2::XMLElement* layout = element->FirstChildElement();
  if (layout != nullptr) {
    ReadGroup<S>(layout, *this, kFields, kLayout);
    leftIndents = SaneStoredLength(leftIndents);
    rightIndents = SaneStoredLength(rightIndents);
    if (const tinyxml2::XMLElement* a = layout->FirstChildElement()) {
      ReadGroup<S>(a, *this, kFields, kArea);
      // Where the system was drawn last, in pixels: kept within what any page can hold so that
      // the drawing's sums on it stay in range.
      constexpr int32_t kFarthest = 1 << 24;
      for (int32_t* side : {&storedArea.left, &storedArea.top, &storedArea.right, &storedArea.bottom}) {
        *side = std::clamp(*side, -kFarthest, kFarthest);
      }
    }
  }

  const tinyxml2::XMLElement* texts = layout != nullptr ? layout->NextSiblingElement() : nullptr;
  if (texts != nullptr) {
    SystemCaption& caption = EditCaption();
    const tinyxml2::XMLElement* first = texts->FirstChildElement();
    const tinyxml2::XMLElement* box = nullptr;
    // A document whose texts element starts with a bare "track-text" has no caption wrapper. In
    // that case the rich-text box follows the text directly, and no font or wording is read.
    if (first != nullptr && std::string_view(first->Name()) == "track-text") {
      box = caption.captionText.ReadXml(first);  // older documents: the caption text alone
    } else if (first != nullptr) {
      if (const tinyxml2::XMLElement* text = first->FirstChildElement()) {
        // The font is read from the element that follows the text element.
        caption.captionText.font.ReadXml(caption.captionText.ReadXml(text));
        caption.captionString = caption.captionText.text;
      }
      box = first->NextSiblingElement();
    }
    if (box != nullptr) {
      // The picture is read only when the rich-text box reports an element after it.
      if (const tinyxml2::XMLElement* picture = caption.rtfBox.ReadXml(box)) caption.captionPicture.ReadXml(picture);
    }
    DropEmptyCaption();
  }

  const tinyxml2::XMLElement* instruments =
      ExpectChildElement(texts != nullptr ? texts->NextSiblingElement() : nullptr, "instruments");
  // The old lines are dropped before reading, so the lines read here are the only lines the system
  // holds afterwards.
  lines.clear();
  const int32_t count = ReadIntAttribute(instruments, "count");
  const tinyxml2::XMLElement* child = instruments->FirstChildElement();
  for (int32_t i = 0; i < count && child != nullptr; ++i) {
    auto line = std::make_unique<CInstrument>();
    child = line->ReadXml(child);
    lines.push_back(std::move(line));
  }
  NoteChildrenLeftOut(instruments, child, "instrument");
  // The next sibling of the "system" element itself, so a caller can read systems one after
  // another.
  return element->NextSiblingElement();
}

}  // namespace vornel
