#pragma once
// The document commands that import text and tablature files of other programs: an ABC file,
// a TAB file or a folder of them, a Tabrite file, a folder of ".ft2" files. Each asks through
// Prompts(), imports, then refreshes the section list and the views. They run headless; the
// view's command table enters them (view::RegisterTextImportCommands).

#include <cstddef>
#include <string>
#include <string_view>

#include "import/Importer.h"

namespace vornel {

class CBriotabDoc;

inline constexpr std::string_view kNoFilesMessage = "No files found to import";

// Each returns the number of sections added, after `finish` has run on them: within the
// import's budget for a file (ImportFile), after the last file for a folder, each of whose files
// is read within its own.
size_t OnImportAbcFile(CBriotabDoc& doc, const ImportFinish& finish = {});
size_t OnImportTabFile(CBriotabDoc& doc, const ImportFinish& finish = {});
size_t OnImportTabFolder(CBriotabDoc& doc, const ImportFinish& finish = {});
size_t OnImportTabrite(CBriotabDoc& doc, const ImportFinish& finish = {});
size_t OnImportFt2Folder(CBriotabDoc& doc, const ImportFinish& finish = {});

// A folder imported by the files it holds: its ".tab" files when it has any, else its ".ft2"
// files; "No files found to import" and the folder when it has neither.
size_t ImportFolder(const std::string& folder, CBriotabDoc& doc);

}  // namespace vornel
