#include "view/titlepage/TitlePageCommands.h"

#include "document/CBriotabDoc.h"
#include "document/CPageDlg.h"
#include "document/CTitlePage.h"
#include "platform/commands/CommandCatalogue.h"
#include "view/FramePanes.h"

namespace vornel::view {

void RegisterTitlePageCommands(CommandTable& table, CBriotabDoc& doc) {
  // Showing the title page changes nothing in the document: it is not marked modified (the
  // zoom is the view's, as the score view's zoom is).
  table.Add(cmd::kEditTitlePage, [&doc](const CommandEvent&) {
    doc.settings.pageSettings.zoom = 100;
    Panes().ShowTitlePageView(doc);
    doc.UpdateAllViews(kHintRepaintAll);
  });
}

void AddTitlePageTextCommands(CommandTable& table, CBriotabDoc& doc) {
  CTitlePage& titlePage = doc.settings.titlePage;
  table.Add(cmd::kEditPreface, [&doc, &titlePage](const CommandEvent&) {
    // A read-only preface opens for reading; nothing is kept.
    if (titlePage.preface.Edit() != 0 && titlePage.preface.readOnly == 0) doc.NotifyChanged(kHintRepaintAll);
  });
  table.Add(cmd::kEditFormattedTitle, [&doc, &titlePage](const CommandEvent&) {
    if (titlePage.formattedTitle.EditRtf()) doc.NotifyChanged(kHintRepaintAll);
  });
}

}  // namespace vornel::view
