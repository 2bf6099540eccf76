#pragma once
// What the two MusicXML printers share: tinyxml2's printer writing into one text, and the
// element helpers they build the output with. Each printer keeps its own element stack, so
// the staff printer starts at the depth of a part inside "score-partwise".
//
// An export writes some hundred elements for every note, each on a line of its own: the
// printers open, close and fill elements here, straight into the text, as tinyxml2's printer
// lays them out (a new line and four blanks a level before every element and comment, an
// element without content closed as "<name/>", a text kept on its element's line). Only
// texts and attribute values that need escaping or another form go through the base printer.

#include <tinyxml2.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/xml/XMLWriter.h"

namespace vornel::musicxml_export {

class MusicXmlPrinterBase : public XmlTextPrinter {
 public:
  MusicXmlPrinterBase(std::string& out, int depth);

  // The elements and texts of the printers, written as the base printer writes them.
  void OpenElement(const char* name, bool compactMode = false);
  void CloseElement(bool compactMode = false) override;
  void PushText(const char* text);
  void PushComment(const char* comment);
  void PushAttribute(const char* name, const char* value);
  void PushAttribute(const char* name, int value);

  // An element that holds only `text` (an empty text still gives a start and an end tag).
  void WriteTextElement(const char* name, std::string_view text);
  void WriteIntElement(const char* name, int value);
  void WriteEmptyElement(const char* name);
  // "creator" with its "type".
  void WriteCreator(const char* type, std::string_view text);

  // Hands the text printed so far to `flush` whenever an element closes with kFlushBytes of
  // it; `flush` may empty it. A printer started by this one is handed the same. The text is
  // handed on while it still stands in the processor's cache: written into a text of a
  // megabyte, each of its lines went out to memory and was read back for the file.
  static constexpr size_t kFlushBytes = size_t(1) << 18;
  using Flush = std::function<void(std::string&)>;
  void FlushTo(Flush flush) { flush_ = std::move(flush); }
  const Flush& FlushedTo() const { return flush_; }

 private:
  // A new line and the blanks of the nesting level, before an element or a comment that does
  // not follow a text.
  void StartLine();
  void NewLine();

  std::string& out_;
  int depth_;            // the nesting level of the next element
  int textDepth_ = -1;   // the level of the element whose text was written, while it is open
  Flush flush_;
};

// The first child element of `parent` named `child`, or null.
const tinyxml2::XMLElement* ChildNamed(const tinyxml2::XMLElement* parent, const char* child);
// The `index`-th child element of `parent` (from 0), or null.
const tinyxml2::XMLElement* ChildAt(const tinyxml2::XMLElement* parent, int index);

}  // namespace vornel::musicxml_export
