/*
 * Runs the import menu commands. File commands hand an importer to PromptAndImport, and folder
 * commands ask for a folder and read every file of one extension in it. Each command that gets
 * that far ends in Refresh, which marks the document modified only when sections were added.
 * ImportFolder reads a given folder without asking and picks the file kind by what the folder
 * holds.
 */
#include "import/text/TextImportCommands.h"

#include <optional>
#include <vector>

#include "document/CBriotabDoc.h"
#include "import/Importer.h"
#include "import/ft2/Ft2Import.h"
#include "import/ft2/Ft2Importer.h"
#include "import/tab/TabImporter.h"
#include "import/tabrite/TabriteImporter.h"
#include "import/text/AbcImporter.h"
#include "import/text/TextImportSupport.h"
#include "platform/UserPrompts.h"

namespace vornel {

namespace {

constexpr std::string_view kTabFolderTitle = "Select a folder of tab files";

// The end of every import command: the sections pane and the views show the new sections (the
// document's titles stay its own).
size_t Refresh(CBriotabDoc& doc, size_t added) {
  // The section list and views are updated even when nothing was added, for instance after a
  // cancelled prompt.
  if (added > 0) doc.SetModifiedFlag();
  doc.UpdateSectionList();
  doc.UpdateAllViews(kHintRepaintAll);
  return added;
}

// Returns nothing both when the folder prompt is cancelled and when the folder holds no file of
// `extension`. The second case shows a message first; in both cases the caller returns 0 without
// refreshing.
std::optional<std::vector<std::string>> PromptFolderFiles(std::string_view title, std::string_view extension) {
  const std::optional<std::string> folder = Prompts().PromptFolder(title);
  if (!folder) return std::nullopt;
  std::vector<std::string> files = ListFolderFiles(*folder, extension);
  if (files.empty()) {
    Prompts().ShowMessage(std::string(kNoFilesMessage) + "\n" + *folder + ": it holds no " + std::string(extension) + " file",
                          MessageKind::kInformation);
    return std::nullopt;
  }
  return files;
}

}  // namespace

// The file commands take the importer's own road (its prompt, then Importer::Import), so that a
// file opened here reads within the same bounds as anywhere else.
size_t OnImportAbcFile(CBriotabDoc& doc, const ImportFinish& finish) {
  return Refresh(doc, PromptAndImport(AbcImporter(), doc, finish));
}

size_t OnImportTabFile(CBriotabDoc& doc, const ImportFinish& finish) {
  return Refresh(doc, PromptAndImport(TabImporter(), doc, finish));
}

size_t OnImportTabFolder(CBriotabDoc& doc, const ImportFinish& finish) {
  const std::optional<std::vector<std::string>> files = PromptFolderFiles(kTabFolderTitle, ".tab");
  if (!files) return 0;
  const size_t added = ImportTabFiles(*files, doc);
  // The finish callback hears only of imports that added sections; the file commands pass it on to
  // PromptAndImport instead.
  if (added > 0 && finish) finish(added);
  return Refresh(doc, added);
}

size_t OnImportTabrite(CBriotabDoc& doc, const ImportFinish& finish) {
  return Refresh(doc, PromptAndImport(TabriteImporter(), doc, finish));
}

size_t OnImportFt2Folder(CBriotabDoc& doc, const ImportFinish& finish) {
  const std::optional<std::vector<std::string>> files = PromptFolderFiles(Ft2Import::kPromptTitle, ".ft2");
  if (!files) return 0;
  const size_t added = ImportFt2Files(*files, doc);
  if (added > 0 && finish) finish(added);
  return Refresh(doc, added);
}

size_t ImportFolder(const std::string& folder, CBriotabDoc& doc) {
  // .tab files take precedence: a folder holding any .tab file has its .ft2 files ignored.
  if (const std::vector<std::string> tabs = ListFolderFiles(folder, ".tab"); !tabs.empty()) {
    return ImportTabFiles(tabs, doc);
  }
  if (const std::vector<std::string> ft2 = ListFolderFiles(folder, ".ft2"); !ft2.empty()) {
    return ImportFt2Files(ft2, doc);
  }
  Prompts().ShowMessage(std::string(kNoFilesMessage) + "\n" + folder + ": it holds no .tab or .ft2 file",
                        MessageKind::kInformation);
  return 0;
}

}  // namespace vornel
