#pragma once
// The document's file, print and view commands: "Export to VornelXML", "Save As Template...",
// "Save as BTB", "View PDF", the MusicXML and Guitar Pro imports into the document, the section buffer and the
// sections' notes, "Save instrument", "Manage facsimiles", the print options, the zoom
// commands and the zoom box, and the tablature line thickness.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/commands/CommandCatalogue.h"

namespace vornel {

class CSystemArray;

class CVornelTabApp;
class CVornelTabDoc;
class Importer;

namespace view {
class CommandTable;
}

// The ranges of the print options, the zooms and the line thicknesses.
inline constexpr int kFirstPrintOption = cmd::kPrintAllSections;  // "Print all sections" ... "Print section comments"
inline constexpr int kLastPrintOption = cmd::kPrintSectionComments;
inline constexpr int kFirstZoom = cmd::kZoom75;         // "75%" ... "800%", then "Fit width"
inline constexpr int kFirstLineThickness = cmd::kLineThickness005;  // "0.05mm" ... "Thick..."
inline constexpr int kLastLineThickness = cmd::kLineThicknessThick;

inline constexpr std::string_view kExportReopenFailed = "Fatal error: Unable to open the btxml copy of this file!";
inline constexpr std::string_view kBinaryQuestion =
    "Saving to an old binary format: Some new features of the software may not be preserved. Do you want to "
    "continue?";
inline constexpr std::string_view kSaveInstrumentQuestion =
    "Do you want to save the current document's instrument to the database?";
inline constexpr std::string_view kNoZoomBox = "Show \"Set Active Configuration\" dialog....";

// The zoom of each zoom command.
int ZoomOfCommand(int id);
// "Save as BTB"'s file: any extension replaced by ".btb".
std::string BinaryCopyPath(const std::string& path);
// The question before a file is replaced: "\"Suite.btb\" already exists in \"/music\".\nDo you
// want to replace it?"
std::string ReplaceFileQuestion(const std::string& path);

// The end of every import into a document, once its new sections are read and fitted to their
// pages within the import (FitImportedSections): the view goes to the beginning of the piece
// and places the titles.
void FinishImport(CVornelTabDoc& doc);

struct DocumentFileServices {
  // The importer of a format by its name; none: that import is disabled. By default the
  // registry's.
  std::function<const Importer*(std::string_view name)> importer;
  // Opens a document file in a tab of its own ("Export to VornelXML" opens the copy it writes);
  // null when it could not. None: the copy is written but cannot be opened, as the message
  // after a failed opening says.
  std::function<CVornelTabDoc*(const std::string& path)> openDocument;
};

// "Copy All Sections": the range of sections asked for ("Copy sections range", numbered from 1,
// starting at the active section) goes into the section buffer.
void CopySectionsRange(CVornelTabDoc& doc);

void AddDocumentFileCommands(view::CommandTable& table, CVornelTabApp& app, CVornelTabDoc& doc,
                             DocumentFileServices services = {});

}  // namespace vornel
