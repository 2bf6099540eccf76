#include "layout/export/MusicXmlExport.h"

#include <algorithm>
#include <string_view>

#include "document/CBriotabDoc.h"
#include "layout/export/CMusicXMLPrinter.h"
#include "model/instrument/CInstrument.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "platform/io/FileIO.h"
#include "platform/xml/XMLWriter.h"
#include "platform/xml/XmlSink.h"

namespace vornel {

namespace {

// About what the MusicXML of a section takes: each event and note is written once for every
// staff of its line, in a few hundred bytes of elements. The text is reserved at that size, so
// that it is not copied anew each time it outgrows its room (a 20 MB text was copied about 40 MB
// and its pages touched twice); room never written to takes no memory.
size_t ExpectedMusicXmlSize(const CSystemArray& section) {
  constexpr size_t kBytesPerItem = 512;
  constexpr size_t kMost = size_t{1} << 30;
  size_t bytes = size_t{1} << 16;
  for (const auto& system : section.systems.items()) {
    if (system == nullptr) continue;
    for (const auto& line : system->lines.items()) {
      if (line == nullptr) continue;
      size_t items = 0;
      for (const nChordArray* voice : {&line->firstVoice, &line->secondVoice}) {
        for (size_t i = 0; i < voice->size(); ++i) {
          if (const nChord* event = voice->at(i)) items += 1 + event->notes.size();
        }
      }
      bytes += std::min(items * std::max<size_t>(line->staves.size(), 1) * kBytesPerItem, kMost);
      if (bytes >= kMost) return kMost;
    }
  }
  return bytes;
}

}  // namespace

namespace {

// Prints the MusicXML of the section into `text`, handing it to `flush` (when given) a
// quarter megabyte at a time and once more at the end; false when there is no such section.
bool PrintSectionMusicXml(CBriotabDoc& doc, size_t section, const ExportDate& date, std::string& text,
                          const musicxml_export::MusicXmlPrinterBase::Flush& flush) {
  if (section >= doc.sections.size()) return false;
  // The document as its own writer writes it: the settings, then the one section under its
  // place in the list.
  XMLWriter tree;
  tree.InsertEndChild(tree.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\""));
  tinyxml2::XMLElement* root = tree.NewElement(std::string(CBriotabDoc::kXmlRoot).c_str());
  tree.InsertEndChild(root);
  root->InsertEndChild(doc.settings.WriteXml(tree));
  tinyxml2::XMLElement* list = tree.NewElement("sections");
  root->InsertEndChild(list);
  const int32_t index = static_cast<int32_t>(section);
  const CSystemArray& sectionModel = *doc.sections.at(section);
  // The printer takes each voice from the section when it comes to it, so the export never
  // holds a tree of the whole section.
  XmlTreeSink sink(tree);
  sectionModel.WriteXml(sink, index, CSystemArray::SystemsWritten::kCountOnly);
  list->InsertEndChild(sink.Root());

  musicxml_export::CMusicXMLPrinter printer(text, index, sectionModel, date);
  printer.FlushTo(flush);
  tree.Accept(&printer);
  if (!printer.SectionWritten()) return false;
  if (flush) flush(text);
  return true;
}

}  // namespace

std::optional<std::string> SectionMusicXmlText(CBriotabDoc& doc, size_t section, const ExportDate& date) {
  std::string text;
  if (section < doc.sections.size()) text.reserve(ExpectedMusicXmlSize(*doc.sections.at(section)));
  if (!PrintSectionMusicXml(doc, section, date, text, {})) return std::nullopt;
  return text;
}

bool WriteSectionMusicXmlFile(CBriotabDoc& doc, size_t section, const ExportDate& date, const std::string& path,
                              std::string* error) {
  if (section >= doc.sections.size()) return false;
  // Written a piece at a time: the text of a long section is never held whole. Its room is
  // taken once, with what an element may add past the piece's size, so that it never grows.
  AtomicFile file;
  if (!file.Open(path, error)) return false;
  bool written = true;
  std::string text;
  text.reserve(musicxml_export::MusicXmlPrinterBase::kFlushBytes + musicxml_export::MusicXmlPrinterBase::kFlushBytes / 4);
  const bool printed = PrintSectionMusicXml(doc, section, date, text, [&](std::string& printed) {
    written = written && file.Write(printed, error);
    printed.clear();
  });
  return printed && written && file.Commit(error);
}

int WriteSectionMusicXml(CBriotabDoc& doc, const std::string& path, int section, const ExportDate& date) {
  if (section < 0) return 0;
  return WriteSectionMusicXmlFile(doc, static_cast<size_t>(section), date, path, nullptr) ? 1 : 0;
}

}  // namespace vornel
