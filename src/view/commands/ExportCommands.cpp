/*
 * Registers the three export commands, each passing the referenced document to its export
 * function. They have no rules, so they are always enabled, and the table must not outlive the
 * document.
 */
#include "view/commands/ExportCommands.h"

#include "layout/export/DocumentExports.h"
#include "platform/commands/CommandCatalogue.h"

namespace vornel::view {

void RegisterExportCommands(CommandTable& table, CBriotabDoc& doc) {
  table.Add(cmd::kExportTabFormat, [&doc](const CommandEvent&) { OnExportTabFormat(doc); });
  table.Add(cmd::kExportBrailleTab, [&doc](const CommandEvent&) { OnExportBrailleTab(doc); });
  table.Add(cmd::kExportSectionMusicXml, [&doc](const CommandEvent&) { OnExportSectionMusicXml(doc); });
}

}  // namespace vornel::view
