/*
 * Writes elements through one call sequence in two ways: XmlTreeSink builds a tinyxml2 tree in its
 * own document, while XmlPrintSink prints straight to text through an XmlTextPrinter. A caller
 * opens an element, gives its attributes, then its text, and closes it; Element hands over a
 * finished element instead. Number attributes are formatted into a stack buffer and passed on as
 * attribute text. The print sink passes its text to the flush callback once it reaches flushBytes.
 */
#include "platform/xml/XmlSink.h"

#include <utility>

#include "platform/BuildBudget.h"
#include "platform/text/NumberText.h"

namespace vornel {

void XmlSink::Int(const char* name, int32_t value) {
  NumberBuffer buffer;
  Attribute(name, FormatInt(value, buffer));
}

void XmlSink::Unsigned(const char* name, uint32_t value) {
  NumberBuffer buffer;
  Attribute(name, FormatUnsigned(value, buffer));
}

void XmlSink::Real(const char* name, double value) {
  NumberBuffer buffer;
  Attribute(name, FormatReal(value, buffer));
}

// ---------------------------------------------------------------------------------------------

void XmlTreeSink::Open(const char* name) {
  // Only the first element opened at top level becomes root_; a later top-level element is made in
  // doc_ but attached nowhere.
  tinyxml2::XMLElement* element = doc_.NewElement(name);
  if (open_.empty()) {
    if (root_ == nullptr) root_ = element;
  } else {
    open_.back()->InsertEndChild(element);
  }
  open_.push_back(element);
}

void XmlTreeSink::Attribute(const char* name, std::string_view value) {
  // tinyxml2 wants a zero-ended string, which a string_view need not be, so the value is copied
  // into value_ first.
  value_.assign(value);
  open_.back()->SetAttribute(name, value_.c_str());
}

void XmlTreeSink::Text(std::string_view text) {
  // Empty text makes no text node.
  if (text.empty()) return;
  value_.assign(text);
  open_.back()->SetText(value_.c_str());
}

void XmlTreeSink::Close() { open_.pop_back(); }

void XmlTreeSink::Element(tinyxml2::XMLElement* element) {
  if (open_.empty()) {
    // Same root rule as Open; the element is not pushed, so no Close follows it.
    if (root_ == nullptr) root_ = element;
    return;
  }
  open_.back()->InsertEndChild(element);
}

// ---------------------------------------------------------------------------------------------

XmlPrintSink::XmlPrintSink(XmlTextPrinter& printer, std::string& text, std::function<void(std::string&)> flush,
                           size_t flushBytes)
    : printer_(printer), text_(text), flush_(std::move(flush)), flushBytes_(flushBytes) {}

void XmlPrintSink::Open(const char* name) { printer_.OpenElement(name); }

void XmlPrintSink::Attribute(const char* name, std::string_view value) { printer_.PushAttributeText(name, value); }

void XmlPrintSink::Text(std::string_view text) {
  if (text.empty()) return;
  value_.assign(text);
  printer_.PrintText(value_.c_str());
}

void XmlPrintSink::Close() {
  printer_.CloseElement();
  CheckBuildBudget();  // a save under an import's budget
  // With no callback the text only grows; the callback may empty it.
  if (flush_ && text_.size() >= flushBytes_) flush_(text_);
}

void XmlPrintSink::Element(tinyxml2::XMLElement* element) {
  element->Accept(&printer_);
  // The element must come from scratch_; deleting it after printing keeps finished elements from
  // piling up during a save.
  scratch_.DeleteNode(element);
  if (flush_ && text_.size() >= flushBytes_) flush_(text_);
}

}  // namespace vornel
