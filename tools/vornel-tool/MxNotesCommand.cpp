// mxnotes FILE: the note visitor's description of every note of a MusicXML file, one a line.

#include <iostream>
#include <sstream>

#include "MusicXmlCommand.h"
#include "musicxml/visitors/browser.h"
#include "musicxml/visitors/notevisitor.h"
#include "platform/text/FormatText.h"

namespace vornel::tool {

namespace {

using namespace MusicXML2;

class NotePrinter : public notevisitor {
 public:
  void visitEnd(Snote&) override {
    // The description holds texts of the file: shown without their control characters.
    std::ostringstream line;
    print(line);
    std::cout << PrintableText(line.str()) << '\n';
  }
};

int MxNotes(const CommandArguments& args) {
  return RunOnMusicXml(args, "mxnotes", [](const Sxmlelement& root) {
    NotePrinter printer;
    if (root) xml_tree_browser(&printer).browse(*root);
    std::cout.flush();
    return 0;
  });
}

const ToolCommand registration("mxnotes", "mxnotes FILE", "describe every note of a MusicXML file", MxNotes);

}  // namespace

}  // namespace vornel::tool
