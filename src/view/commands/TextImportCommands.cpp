#include "view/commands/TextImportCommands.h"

#include "import/text/TextImportCommands.h"
#include "platform/commands/CommandCatalogue.h"

namespace vornel::view {

void RegisterTextImportCommands(CommandTable& table, CBriotabDoc& doc) {
  table.Add(cmd::kImportAbcFile, [&doc](const CommandEvent&) { OnImportAbcFile(doc); });
  table.Add(cmd::kImportTabFile, [&doc](const CommandEvent&) { OnImportTabFile(doc); });
  table.Add(cmd::kImportTabFolder, [&doc](const CommandEvent&) { OnImportTabFolder(doc); });
  table.Add(cmd::kImportTabrite, [&doc](const CommandEvent&) { OnImportTabrite(doc); });
  table.Add(cmd::kImportFt2Folder, [&doc](const CommandEvent&) { OnImportFt2Folder(doc); });
}

}  // namespace vornel::view
