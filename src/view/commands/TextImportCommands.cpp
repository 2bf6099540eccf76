#include "view/commands/TextImportCommands.h"

#include <vector>

#include "import/text/TextImportCommands.h"
#include "document/CBriotabDoc.h"
#include "platform/commands/CommandCatalogue.h"
#include "view/render/pages/DocumentPages.h"

namespace vornel::view {

namespace {

// An import command whose new sections then hold in each system and on each page what fits,
// fitted within the import.
CommandTable::Run Fitted(CBriotabDoc& doc, size_t (*import)(CBriotabDoc&, const ImportFinish&)) {
  return [&doc, import](const CommandEvent&) {
    const std::vector<const CSystemArray*> existing = SectionsOf(doc);
    if (import(doc, [&](size_t) { FitImportedSections(doc, existing); }) == 0) return;
    doc.UpdateAllViews(kHintRepaintAll);
  };
}

}  // namespace

void RegisterTextImportCommands(CommandTable& table, CBriotabDoc& doc) {
  table.Add(cmd::kImportAbcFile, Fitted(doc, OnImportAbcFile));
  table.Add(cmd::kImportTabFile, Fitted(doc, OnImportTabFile));
  table.Add(cmd::kImportTabFolder, Fitted(doc, OnImportTabFolder));
  table.Add(cmd::kImportTabrite, Fitted(doc, OnImportTabrite));
  table.Add(cmd::kImportFt2Folder, Fitted(doc, OnImportFt2Folder));
}

}  // namespace vornel::view
