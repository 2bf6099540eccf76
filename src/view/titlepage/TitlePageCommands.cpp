#include "view/titlepage/TitlePageCommands.h"

#include "document/CBriotabDoc.h"
#include "document/CPageDlg.h"
#include "document/CTitlePage.h"
#include "platform/commands/CommandCatalogue.h"
#include "view/FramePanes.h"
#include "view/titlepage/CTitlePageView.h"

namespace vornel::view {

void RegisterTitlePageCommands(CommandTable& table, CBriotabDoc& doc) {
  table.Add(kEditTitlePageCommand, [&doc](const CommandEvent&) {
    doc.settings.pageSettings.zoom = 100;
    Panes().ShowTitlePageView(doc);
    doc.NotifyChanged(kHintRepaintAll);
  });
}

void AddTitlePageTextCommands(CommandTable& table, CBriotabDoc& doc) {
  using cmd::kEditPreface;
  using cmd::kEditFormattedTitle;
  CTitlePage& titlePage = doc.settings.titlePage;
  table.Add(kEditPreface, [&doc, &titlePage](const CommandEvent&) {
    // A read-only preface opens for reading; nothing is kept.
    if (titlePage.preface.Edit() != 0 && titlePage.preface.readOnly == 0) doc.NotifyChanged(kHintRepaintAll);
  });
  table.Add(kEditFormattedTitle, [&doc, &titlePage](const CommandEvent&) {
    if (titlePage.formattedTitle.EditRtf()) doc.NotifyChanged(kHintRepaintAll);
  });
}

}  // namespace vornel::view
