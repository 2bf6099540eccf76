#pragma once
// One section of a document as a MusicXML 2.0 "score-partwise" file. The document in memory
// is written by its own XML writer into a tree (the settings and that section), and two
// printers translate the tree: the header and part list, then every staff of every
// instrument as a part of its own. Nothing is read from disk, so unsaved edits are exported
// and a document that never had a file exports as well.

#include <cstddef>
#include <optional>
#include <string>

#include "layout/export/ExportDate.h"

namespace vornel {

class CBriotabDoc;

// The MusicXML text (UTF-8, line feeds only) of section `section` (from 0) of the document;
// nothing when the document has no such section. Exceptions of the model's index checks
// pass to the caller.
std::optional<std::string> SectionMusicXmlText(CBriotabDoc& doc, size_t section, const ExportDate& date);

// Writes that text to `path` through a temporary file, a quarter megabyte at a time as it is printed:
// false when there is no such section or the file could not be written (`error`, when given,
// says why); the old file then stays.
bool WriteSectionMusicXmlFile(CBriotabDoc& doc, size_t section, const ExportDate& date, const std::string& path,
                              std::string* error);
// The same with the section's index as a number: 1 when the file was written, else 0.
int WriteSectionMusicXml(CBriotabDoc& doc, const std::string& path, int section, const ExportDate& date);

}  // namespace vornel
