#include "model/text/dfLogFont.h"

#include <charconv>
#include <cmath>

#include "model/FieldTable.h"
#include "platform/archive/ArchiveReader.h"
#include "platform/archive/ArchiveWriter.h"
#include "platform/draw/MulDiv.h"
#include "platform/text/AsciiCase.h"
#include "platform/text/NumberText.h"
#include "platform/text/TextConversion.h"
#include "platform/xml/XmlHelpers.h"

namespace vornel {

namespace {

constexpr std::string_view kTabDefaultFace = "TabDefault";
constexpr std::string_view kTabDefaultReplacement = "Vornelfg";
constexpr float kLoadedZoom = 100.0f;
// The largest zoom the XML form writes in plain digits ("%.8g").
constexpr float kMaxStoredZoom = 99999999.0f;

// "%.8g", locale-independent.
std::string FormatReal8(double value) {
  if (!std::isfinite(value)) return FormatReal(value);
  char buffer[48];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 8);
  return std::string(buffer, result.ptr);
}

// A colour written as a real number, rounded back to the nearest 32-bit value. One that rounds
// outside the 32 bits (negative, past 4294967295, NaN) is held at the nearer end, and noted.
uint32_t ReadRealColor(const tinyxml2::XMLElement* element, const char* name) {
  const double value = ReadRealAttribute(element, name);
  const char* text = element != nullptr ? element->Attribute(name) : nullptr;
  if (value > -0.5 && value < 4294967295.5) return static_cast<uint32_t>(std::llround(value));
  const uint32_t held = value > 0 ? 0xFFFFFFFFu : 0;  // NaN fails both comparisons
  NoteOutOfRange(name, text != nullptr ? text : "", "held at " + std::to_string(held));
  return held;
}

using L = LogFont;

// The logical font in the order of the record; the XML form keeps it on its "mlf" element, all
// but the width.
constexpr Field<L> kLogFontFields[] = {
    {"lfHeight", &L::lfHeight, nullptr, "lfHeight"},
    {"lfWidth", &L::lfWidth},
    {"lfEscapement", &L::lfEscapement, nullptr, "lfEscapement"},
    {"lfOrientation", &L::lfOrientation, nullptr, "lfOrientation"},
    {"lfWeight", &L::lfWeight, nullptr, "lfWeight"},
    {"lfItalic", &L::lfItalic, nullptr, "lfItalic"},
    {"lfUnderline", &L::lfUnderline, nullptr, "lfUnderline"},
    {"lfStrikeOut", &L::lfStrikeOut, nullptr, "lfStrikeOut"},
    {"lfCharSet", &L::lfCharSet, nullptr, "lfCharset"},
    {"lfOutPrecision", &L::lfOutPrecision, nullptr, "lfOutPrecision"},
    {"lfClipPrecision", &L::lfClipPrecision, nullptr, "lfClipPrecision"},
    {"lfQuality", &L::lfQuality, nullptr, "lfQuality"},
    {"lfPitchAndFamily", &L::lfPitchAndFamily, nullptr, "lfPitchAndFamily"},
    {"lfFaceName", &L::lfFaceName, nullptr, "typeface"},
};

// The XML form writes them in an order of its own.
const XmlGroup<L> kLogFontXml[] = {
    {nullptr,
     {&L::lfWeight, &L::lfHeight, &L::lfEscapement, &L::lfOrientation, &L::lfCharSet, &L::lfClipPrecision, &L::lfItalic,
      &L::lfOutPrecision, &L::lfPitchAndFamily, &L::lfQuality, &L::lfStrikeOut, &L::lfUnderline, &L::lfFaceName}},
};

using F = dfLogFont;

constexpr FieldRange kLength{-kMaxStoredLength, kMaxStoredLength};

constexpr const char* kZoomAttribute = "zoom";
constexpr const char* kColorAttribute = "color";

// The settings beside the logical font, in the order of the record, which the XML form follows.
// The XML form writes the zoom to eight digits and reads back its integer part, and reads the
// colour as a real number (it writes it as one too, which for a 32-bit value gives the digits
// of the unsigned word); it lacks the point size's height.
constexpr Field<F> kFontFields[] = {
    // The line spacing of a tablature's font: a length, within what any page can use.
    {"staveAdjust.cx", {&F::staveAdjust, &SizePair::cx}, nullptr, "stave-adjust-cx", XmlRead::kValue, 0, kLength},
    {"staveAdjust.cy", {&F::staveAdjust, &SizePair::cy}, nullptr, "stave-adjust-cy", XmlRead::kValue, 0, kLength},
    {"zoom", &F::zoom, nullptr, kZoomAttribute, XmlRead::kByRecord, kWrittenByRecord},
    {"pointSize.cx", {&F::pointSize, &SizePair::cx}, nullptr, "pointsize-cx"},
    {"pointSize.cy", {&F::pointSize, &SizePair::cy}},
    {"zoomScale.cx", {&F::zoomScale, &SizePair::cx}, nullptr, "zm-scale-cx"},
    {"zoomScale.cy", {&F::zoomScale, &SizePair::cy}, nullptr, "zm-scale-cy"},
    {"color", &F::color, nullptr, kColorAttribute, XmlRead::kByRecord},
    {"microTuning", &F::microTuning, nullptr, "micro-tuning"},
};

// The record after the logical font: files up to "6.3" end it before the colour, files before
// "9.53" before the micro-tuning.
const RecordPart<F> kFontRecord[] = {
    {{},
     {{&F::staveAdjust, &SizePair::cx}, {&F::staveAdjust, &SizePair::cy}, &F::zoom, {&F::pointSize, &SizePair::cx},
      {&F::pointSize, &SizePair::cy}, {&F::zoomScale, &SizePair::cx}, {&F::zoomScale, &SizePair::cy}}},
    {{"6.3", kOnlyAbove}, {&F::color}},
    {{"9.53"}, {&F::microTuning}},
};

}  // namespace

FieldTable<LogFont> LogFont::Fields() { return kLogFontFields; }

XmlGroupTable<LogFont> LogFont::XmlGroups() { return kLogFontXml; }

FieldTable<dfLogFont> dfLogFont::Fields() { return kFontFields; }

XmlGroupTable<dfLogFont> dfLogFont::XmlGroups() { return {}; }

std::string FitFaceName(std::string_view face) {
  std::u16string units = Utf8ToWide(face);
  if (units.size() <= LogFont::kMaxFaceUnits) return std::string(face);
  size_t keep = LogFont::kMaxFaceUnits;
  // Never keep the first half of a surrogate pair alone.
  if (units[keep - 1] >= 0xD800 && units[keep - 1] <= 0xDBFF) --keep;
  units.resize(keep);
  return WideToUtf8(units);
}

bool SameFaceName(std::string_view a, std::string_view b) { return EqualsNoCase(a, b); }

dfLogFont::dfLogFont() {
  SetDefaults();
  color = 0;
  zoom = 100.0f;
}

dfLogFont& dfLogFont::operator=(const dfLogFont& other) {
  if (this == &other) return *this;
  // The height as the other holds it: a copy (the sections' heading fonts taken from the
  // document's at every open and save) changes no stored font.
  logFont = other.logFont;
  CopyFields<F>(kFontFields, *this, other);
  return *this;
}

bool dfLogFont::operator==(const dfLogFont& o) const {
  return logFont == o.logFont && parentSize == o.parentSize && FieldsEqual<F>(kFontFields, *this, o);
}

void dfLogFont::SetDefaults() {
  staveAdjust = {0, 0};
  color = kDefaultColor;
  logFont = LogFont{};
  logFont.lfHeight = -12;
  logFont.lfWeight = 300;
  logFont.lfQuality = 2;            // proof quality
  logFont.lfPitchAndFamily = 0x12;  // variable pitch, roman
  logFont.lfFaceName = std::string(kDefaultFace);
  zoom = 1.0f;
  pointSize = {120, 0};
  zoomScale = {100, 100};
  microTuning = 0;
}

void dfLogFont::InitFont(std::string_view face, int32_t pointSizeTenths, uint8_t charSet) {
  SetDefaults();
  logFont.lfFaceName = FitFaceName(face);
  pointSize.cx = pointSizeTenths;
  logFont.lfCharSet = charSet;
  color = 0;
  microTuning = 0;
}

void dfLogFont::SetLogFont(const LogFont& font) {
  logFont = font;
  // The magnitude only: INT32_MIN has none that fits, so it stays the largest height.
  if (logFont.lfHeight < 0) logFont.lfHeight = logFont.lfHeight == INT32_MIN ? INT32_MAX : -logFont.lfHeight;
}

std::string dfLogFont::GetDescription() const {
  return logFont.lfFaceName + " - Size " + FormatInt(pointSize.cx / 10);
}

void dfLogFont::Store(ArchiveWriter& ar) const {
  StoreFields<L>(ar, logFont, kLogFontFields);
  StoreRecord(ar, *this, kFontRecord);
  if (ar.ExactCopy()) {
    // Kept by the XML form alone.
    ar.WriteI32(parentSize.cx);
    ar.WriteI32(parentSize.cy);
  }
}

void dfLogFont::Load(ArchiveReader& ar) {
  const std::string previousFace = logFont.lfFaceName;
  // Everything is read into a copy first: only then does the object change, so a short record
  // leaves it whole.
  dfLogFont read(*this);
  LoadFields<L>(ar, read.logFont, kLogFontFields);
  read.logFont.lfFaceName = FitFaceName(read.logFont.lfFaceName);
  LoadRecord(ar, read, kFontRecord, ar);
  *this = read;
  if (ar.ExactCopy()) {
    // A copy holds what the original held.
    parentSize.cx = ar.ReadI32();
    parentSize.cy = ar.ReadI32();
    return;
  }
  if (SameFaceName(logFont.lfFaceName, kTabDefaultFace)) {
    logFont.lfFaceName =
        SameFaceName(previousFace, kTabDefaultFace) ? std::string(kTabDefaultReplacement) : previousFace;
  }
  logFont.lfWidth = 0;
  // The zoom of the last drawing, kept as the XML form keeps it; a value no drawing can have
  // reads as 100.
  if (!(zoom > 0)) zoom = kLoadedZoom;
  HoldInRange();
}

void dfLogFont::HoldInRange() {
  HoldFieldsInRange<F>(kFontFields, *this);
  // A zoom the XML form would write with a power of ten reads back as its first digit: it
  // reads as 100, as a zoom no drawing can have does, so that a document saves what it read.
  if (!std::isfinite(zoom) || std::fabs(zoom) > kMaxStoredZoom) zoom = kLoadedZoom;
}

tinyxml2::XMLElement* dfLogFont::WriteXml(tinyxml2::XMLDocument& doc, const char* name,
                                          std::string_view descriptor) const {
  tinyxml2::XMLElement* element = AddTextElement(doc, name, {});
  if (!descriptor.empty()) SetTextAttribute(element, "descriptor", descriptor);

  tinyxml2::XMLElement* mlf = doc.NewElement("mlf");
  WriteGroup(mlf, logFont, nullptr);
  element->InsertEndChild(mlf);

  WriteGroup(element, *this, nullptr,
                [&](const char* attribute) { element->SetAttribute(attribute, FormatReal8(zoom).c_str()); });
  SetIntAttribute(element, "parent.cx", parentSize.cx);
  SetIntAttribute(element, "parent.cy", parentSize.cy);
  return element;
}

const tinyxml2::XMLElement* dfLogFont::ReadXml(const tinyxml2::XMLElement* element) {
  if (element == nullptr) return nullptr;
  ReadGroup<L>(element->FirstChildElement(), logFont, kLogFontFields, nullptr);
  logFont.lfFaceName = FitFaceName(logFont.lfFaceName);

  ReadGroup<F>(element, *this, kFontFields, nullptr);
  zoom = static_cast<float>(ReadIntAttribute(element, kZoomAttribute));  // the integer part only
  color = ReadRealColor(element, kColorAttribute);
  parentSize.cx = ReadIntAttribute(element, "parent.cx");
  parentSize.cy = ReadIntAttribute(element, "parent.cy");
  HoldInRange();
  return element->NextSiblingElement();
}

}  // namespace vornel
