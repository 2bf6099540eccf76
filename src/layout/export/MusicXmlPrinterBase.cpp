#include "layout/export/MusicXmlPrinterBase.h"

#include <algorithm>

#include "platform/text/NumberText.h"

namespace vornel::musicxml_export {

namespace {

// A text the printer writes as it stands: printable ASCII without a character it escapes.
bool PlainText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
  });
}

}  // namespace

MusicXmlPrinterBase::MusicXmlPrinterBase(std::string& out, int depth)
    : XmlTextPrinter(out, depth), out_(out), depth_(depth) {
  // Every element starts on a line of its own, also the first one this printer writes.
  ClearBuffer(false);
}

void MusicXmlPrinterBase::NewLine() {
  // A line feed and the blanks of the level, four at a time. Each piece is of a fixed size,
  // which the compiler copies in a move or two: a copy of the length of the line was made
  // with a string instruction whose start cost more than the short copy itself.
  static constexpr char kBlanks[] = "                ";
  out_ += '\n';
  for (int level = std::clamp(depth_, 0, 64); level > 0;) {
    if (level >= 4) {
      out_.append(kBlanks, 16);
      level -= 4;
    } else if (level >= 2) {
      out_.append(kBlanks, 8);
      level -= 2;
    } else {
      out_.append(kBlanks, 4);
      level -= 1;
    }
  }
}

void MusicXmlPrinterBase::StartLine() {
  SealElementIfJustOpened();
  if (textDepth_ < 0) NewLine();
}

void MusicXmlPrinterBase::OpenElement(const char* name, bool) {
  StartLine();
  _stack.Push(name);
  out_ += '<';
  out_ += name;
  _elementJustOpened = true;
  ++depth_;
}

void MusicXmlPrinterBase::CloseElement(bool) {
  --depth_;
  const char* name = _stack.Pop();
  if (_elementJustOpened) {
    out_ += "/>";
  } else {
    if (textDepth_ < 0) NewLine();
    out_ += "</";
    out_ += name;
    out_ += '>';
  }
  if (textDepth_ == depth_) textDepth_ = -1;
  if (depth_ == 0) out_ += '\n';
  _elementJustOpened = false;
  if (flush_ && out_.size() >= kFlushBytes) flush_(out_);
}

void MusicXmlPrinterBase::PushText(const char* text) {
  textDepth_ = depth_ - 1;
  SealElementIfJustOpened();
  const std::string_view value(text);
  if (PlainText(value)) {
    out_ += value;
  } else {
    XmlTextPrinter::PushText(text);  // escaped, and written in the forms XML can hold
  }
}

void MusicXmlPrinterBase::PushComment(const char* comment) {
  StartLine();
  out_ += "<!--";
  out_ += comment;
  out_ += "-->";
}

void MusicXmlPrinterBase::PushAttribute(const char* name, const char* value) { PushAttributeText(name, value); }

void MusicXmlPrinterBase::PushAttribute(const char* name, int value) {
  NumberBuffer buffer;
  PushAttributeText(name, FormatInt(value, buffer));
}

void MusicXmlPrinterBase::WriteTextElement(const char* name, std::string_view text) {
  // Most of an export is elements of a short plain text ("<octave>4</octave>"): in one piece.
  if (depth_ > 0 && PlainText(text)) {
    StartLine();
    const std::string_view tag(name);
    out_ += '<';
    out_ += tag;
    out_ += '>';
    out_ += text;
    out_ += "</";
    out_ += tag;
    out_ += '>';
    return;
  }
  OpenElement(name);
  PushText(std::string(text).c_str());
  CloseElement();
}

void MusicXmlPrinterBase::WriteIntElement(const char* name, int value) {
  NumberBuffer buffer;
  WriteTextElement(name, FormatInt(value, buffer));
}

void MusicXmlPrinterBase::WriteEmptyElement(const char* name) {
  OpenElement(name);
  CloseElement();
}

void MusicXmlPrinterBase::WriteCreator(const char* type, std::string_view text) {
  OpenElement("creator");
  PushAttribute("type", type);
  PushText(std::string(text).c_str());
  CloseElement();
}

const tinyxml2::XMLElement* ChildNamed(const tinyxml2::XMLElement* parent, const char* child) {
  return parent != nullptr ? parent->FirstChildElement(child) : nullptr;
}

const tinyxml2::XMLElement* ChildAt(const tinyxml2::XMLElement* parent, int index) {
  if (parent == nullptr || index < 0) return nullptr;
  const tinyxml2::XMLElement* child = parent->FirstChildElement();
  for (int i = 0; i < index && child != nullptr; ++i) child = child->NextSiblingElement();
  return child;
}

}  // namespace vornel::musicxml_export
