/*
 * Carries out the application's file commands (open, import, new, save) and registers them with
 * help, about, metronome and recent-file entries in a command table. Each document is built and
 * set up as a unique_ptr, then handed to DocumentWindows::ShowDocument, after which only a raw
 * pointer to it is kept. A file with no known document type goes to an importer, and what it
 * brings lands in a blank new document whose starting section is then deleted. New untitled
 * documents are named "VornelTab" plus a counter the app increments. SaveDocument falls back to
 * SaveDocumentAs for a document with no path, and both add the saved path to the recent files.
 */
#include "shell/commands/ApplicationCommands.h"

#include <algorithm>

#include "document/CVornelTabDoc.h"
#include "layout/dialogs/SectionDialogs.h"
#include "layout/wizard/CDocumentWizard.h"
#include "model/instrument/CInstrument.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "document/OpenFailure.h"
#include "document/instruments/ShippedInstrumentData.h"
#include "platform/BuildBudget.h"
#include "platform/MessageCollector.h"
#include "platform/UserPrompts.h"
#include "platform/commands/CommandCatalogue.h"
#include "platform/io/FileIO.h"
#include "shell/app/CVornelTabApp.h"
#include "shell/app/RecentFileList.h"
#include "shell/commands/DocumentFileCommands.h"
#include "shell/commands/DocumentLibraryCommands.h"
#include "shell/commands/ExternalPrograms.h"
#include "shell/files/FileHelpers.h"
#include "shell/commands/HelpPages.h"
#include "shell/files/PathHelpers.h"
#include "shell/files/TemplateList.h"
#include "shell/commands/ProgramCommands.h"
#include "import/ImportedDocument.h"
#include "import/Importer.h"
#include "import/text/TextImportCommands.h"
#include "view/commands/MidiCommands.h"
#include "view/render/pages/DocumentPages.h"

namespace vornel {

namespace {

// Used when a template or an XML read fails and there is no more detail to give.
void ShowFailedToCreate() { Prompts().ShowMessage(kFailedToCreateMessage, MessageKind::kError); }

// A name the document writer takes: one without a document extension becomes a bundle.
std::string WithDocumentExtension(std::string path) {
  // Only a name the type check does not recognise is changed, so a name typed with a known
  // document extension keeps its type.
  if (GetDocumentFileType(path) == kUnknownFile) path += ".btz";
  return path;
}

// The raw pointer is taken before the move, because the unique_ptr is empty once ShowDocument has
// taken the document.
CVornelTabDoc* Show(DocumentWindows& windows, std::unique_ptr<CVornelTabDoc> doc) {
  CVornelTabDoc* shown = doc.get();
  windows.ShowDocument(std::move(doc));
  return shown;
}

// The "Import Vornel XML" command: a document XML file of any name becomes a new document.
void ImportVornelXml(CVornelTabApp& app, DocumentWindows& windows) {
  const std::optional<std::string> path =
      Prompts().PromptOpenFile("Import Vornel XML", "*.btxml;*.xml", app.xmlFolder);
  // A cancelled prompt (nullopt) and an empty name both do nothing.
  if (!path || path->empty()) return;
  std::string error;
  // The read is capped at kMaxFileBytes; on failure `error` holds the reason, which is shown after
  // the path.
  const std::optional<std::string> text = ReadFileText(*path, CBriotabDoc::kMaxFileBytes, &error);
  if (!text) {
    Prompts().ShowMessage(std::string(kFailedToCreateMessage) + "\n" + *path + ":\n" + error, MessageKind::kError);
    return;
  }
  auto doc = std::make_unique<CVornelTabDoc>();
  // Read within what the file's size allows, as a document opened by its name.
  BuildBudget budget(text->size());
  try {
    // These scoped objects are destroyed on leaving the try block, by return or by the exception,
    // so they have ended before the catch handler runs.
    const ScopedBuildBudget scope(budget);
    const HeldBuild held(text->size());
    if (!doc->ReadXmlText(*text, *path)) {
      ShowFailedToCreate();
      return;
    }
  } catch (const BuildBudgetExceeded& exceeded) {
    // The partly read document is dropped as `doc` goes out of scope, and nothing is shown.
    Prompts().ShowMessage(*path + ":\n" + exceeded.what(), MessageKind::kError);
    return;
  }
  // An imported XML file is shown as a new document and is not added to the recent files.
  doc->SetTitle(GetPathFileTitle(*path, false));
  Show(windows, std::move(doc));
}

void OpenHelp(CVornelTabApp& app, int command) {
  // The folder is joined to "Documentation" with no separator added, so shippedDataFolder has to
  // end with one. A command with no page found does nothing and shows no message.
  if (const std::optional<std::string> page = FindHelpPage(command, app.shippedDataFolder + "Documentation")) {
    Programs().OpenWithDefault(*page);
  }
}

void OpenRecentFile(CVornelTabApp& app, DocumentWindows& windows, int command) {
  // An id is mapped to a list entry by its offset, e.g. kFirstCommand + 2 gives the third path.
  const size_t index = static_cast<size_t>(command - RecentFileList::kFirstCommand);
  if (index >= app.recentFiles.Paths().size()) return;
  // The path is copied because opening may add to the recent list and Remove changes it.
  const std::string path = app.recentFiles.Paths()[index];
  // A recent file that can no longer be opened leaves the list.
  if (OpenDocumentFile(app, windows, path) == nullptr) app.recentFiles.Remove(path);
}

// A new document no template made: nothing chose its paper, so it takes the locale's.
std::unique_ptr<CVornelTabDoc> BlankNewDocument() {
  auto doc = std::make_unique<CVornelTabDoc>();
  doc->OnNewDocument();
  // The format is marked as the locale's before ChooseLocalePaper applies it.
  doc->settings.pageSettings.paperFormat = CPageDlg::kPaperOfLocale;
  doc->settings.pageSettings.ChooseLocalePaper();
  return doc;
}

// A file of another program becomes a new, untitled document of what it holds: the import's
// sections alone, the document titled as every import titles a document it makes. Not saved
// yet, it is modified. Null when nothing was imported (the import has said why).
CVornelTabDoc* ImportAsNewDocument(DocumentWindows& windows, const Importer& importer, const std::string& path) {
  std::unique_ptr<CVornelTabDoc> doc = BlankNewDocument();
  // The blank document's own sections are recorded. The progress callback passes them to
  // FitImportedSections, and the first of them is deleted at the end. front() needs the blank
  // document to start with at least one section.
  const std::vector<const CSystemArray*> existing = SectionsOf(*doc);
  const size_t added = ImportFile(importer, path, *doc, [&](size_t) { FitImportedSections(*doc, existing); });
  // With nothing imported, the unshown document is destroyed here.
  if (added == 0) return nullptr;
  TitleImportedDocument(*doc, added, path);
  // IndexOf gives -1 when that section is no longer in the document; then nothing is deleted.
  if (const int index = doc->sections.IndexOf(existing.front()); index >= 0) {
    doc->sections.DeleteSection(static_cast<size_t>(index));
  }
  doc->SetTitle(GetPathFileTitle(path, false));
  // Marked modified so that closing it asks to save what was imported.
  doc->SetModifiedFlag(true);
  CVornelTabDoc* shown = Show(windows, std::move(doc));
  // FinishImport runs only after the document has its tab.
  FinishImport(*shown);
  windows.SwitchPaletteTab("Sections");
  return shown;
}

}  // namespace

CVornelTabDoc* OpenDocumentFile(CVornelTabApp& app, DocumentWindows& windows, const std::string& path) {
  // An open document is matched by an exact comparison of its path.
  if (windows.ActivateDocument(path)) {
    for (CVornelTabDoc* open : windows.Documents()) {
      if (open->GetPathName() == path) return open;
    }
  }
  // Only files of no known document type are offered to importers; one that no importer takes
  // still goes to OnOpenDocument, which reports the failure.
  if (GetDocumentFileType(path) == kUnknownFile) {
    if (const Importer* importer = FindImporter(path)) return ImportAsNewDocument(windows, *importer, path);
  }
  auto doc = std::make_unique<CVornelTabDoc>();
  std::string messages;
  bool opened = false;
  {
    // A failure is told as one message that names the file and says what is wrong with it;
    // the opening's own messages follow as the details.
    MessageCollector collector;
    // The collector gathers the opening's messages only while it lives; the block moves them out
    // and ends it before any prompt is shown.
    opened = doc->OnOpenDocument(path);
    messages = std::move(collector.messages);
  }
  if (!opened) {
    Prompts().ShowMessage(OpenFailureMessage(path, messages), MessageKind::kError);
    return nullptr;
  }
  // Warnings of a document that opened all the same.
  if (!messages.empty()) Prompts().ShowMessage(messages, MessageKind::kWarning);
  // The recent list gets the path as the opened document reports it.
  app.recentFiles.Add(doc->GetPathName());
  CVornelTabDoc* shown = Show(windows, std::move(doc));
  windows.SwitchPaletteTab("Sections");
  return shown;
}

CVornelTabDoc* OpenTemplateAsNewDocument(CVornelTabApp& app, DocumentWindows& windows, const std::string& path) {
  std::unique_ptr<CVornelTabDoc> doc = OpenTemplateUntitled(path);
  if (doc == nullptr) {
    ShowFailedToCreate();
    return nullptr;
  }
  // Pre-increment: with newDocumentCount at 2 the title is "VornelTab3".
  doc->SetTitle("VornelTab" + std::to_string(++app.newDocumentCount));
  // Left unmodified, so an untouched new document closes without a question.
  doc->SetModifiedFlag(false);
  return Show(windows, std::move(doc));
}

CVornelTabDoc* NewDocument(CVornelTabApp& app, DocumentWindows& windows) {
  CTemplateList list;
  list.FillFromFolder(app.options.templatesFolder);
  // An empty or missing templates folder goes straight to the wizard.
  if (list.entries.empty()) return NewDocumentWithWizard(app, windows);
  // A false Run or a negative chosenIndex both count as a cancelled choice.
  if (!TemplateListDialogsInForce().Run(list) || list.chosenIndex < 0) return nullptr;
  CVornelTabDoc* doc = OpenTemplateAsNewDocument(app, windows, WithTrailingSeparator(app.options.templatesFolder) + list.chosenText);
  if (doc == nullptr) return nullptr;
  // The section properties, then a rhythm pattern for the empty voice; a cancelled step keeps
  // the document as the template made it.
  if (CSystemArray* section = doc->GetActiveSection(); section != nullptr && EditSectionProperties(*section) != 0) {
    doc->UpdateSectionList();
    doc->UpdateAllViews(kHintRepaintAll, nullptr);
  }
  // The rhythm pattern runs whether the properties were accepted or not.
  doc->ApplyRhythmPattern();
  return doc;
}

CVornelTabDoc* NewDocumentWithWizard(CVornelTabApp& app, DocumentWindows& windows) {
  std::unique_ptr<CVornelTabDoc> doc = BlankNewDocument();
  // With no wizard installed the blank document is used as it is; a cancelled wizard drops it
  // unshown.
  if (DocumentWizardRunner* runner = WizardRunnerInForce(); runner != nullptr && !RunNewDocumentWizard(*doc, *runner)) {
    return nullptr;
  }
  doc->settings.SetUpNewTitlePage();
  doc->SetTitle("VornelTab" + std::to_string(++app.newDocumentCount));
  doc->SetModifiedFlag(false);
  return Show(windows, std::move(doc));
}

bool SaveDocument(CVornelTabApp& app, CVornelTabDoc& doc) {
  if (doc.GetPathName().empty()) return SaveDocumentAs(app, doc);
  // A failed save leaves the modified flag and the recent list as they were.
  if (!doc.OnSaveDocument()) return false;
  doc.SetModifiedFlag(false);
  app.recentFiles.Add(doc.GetPathName());
  return true;
}

bool SaveDocumentAs(CVornelTabApp& app, CVornelTabDoc& doc) {
  // An untitled document offers its title in the data folder; a saved one offers its file name in
  // its own folder.
  const std::string folder = doc.GetPathName().empty() ? app.dataFolder : GetPathFolder(doc.GetPathName());
  const std::string suggested = doc.GetPathName().empty() ? doc.GetTitle() : GetPathFileName(doc.GetPathName());
  const std::optional<std::string> path = Prompts().PromptSaveFile("Save As", "*.btz;*.btxml", suggested, folder);
  if (!path || path->empty()) return false;
  if (!doc.OnSaveDocument(WithDocumentExtension(*path))) return false;
  doc.SetModifiedFlag(false);
  app.recentFiles.Add(doc.GetPathName());
  return true;
}

bool SaveModifiedBeforeClose(CVornelTabApp& app, CVornelTabDoc& doc) {
  if (!doc.IsModified()) return true;
  // Ok counts as Yes; Cancel, and any answer not listed, keeps the document open.
  switch (Prompts().Ask("Save changes to " + doc.GetTitle() + "?", Buttons::kYesNoCancel, MessageKind::kQuestion)) {
    case Answer::kYes:
    case Answer::kOk:
      return SaveDocument(app, doc);
    case Answer::kNo:
      return true;
    case Answer::kCancel:
      break;
  }
  return false;
}

// The imports into a document. With none open they import into a new, empty one; cancelled,
// that document goes again.
constexpr int kImportsIntoADocument[] = {cmd::kImportMidiFile,  cmd::kImportMidiFolder, cmd::kImportTabFile,
                                         cmd::kImportTabFolder, cmd::kImportAbcFile,    cmd::kImportMusicXml,
                                         cmd::kImportGuitarPro, cmd::kImportTabrite,    cmd::kImportFt2Folder};

void ImportIntoNewDocument(CVornelTabApp& app, DocumentWindows& windows, int command) {
  std::unique_ptr<CVornelTabDoc> doc = BlankNewDocument();
  doc->SetTitle("VornelTab" + std::to_string(++app.newDocumentCount));
  doc->SetModifiedFlag(false);
  CVornelTabDoc* shown = Show(windows, std::move(doc));
  // The import command goes to the active document, which is the one just shown.
  const bool ran = windows.DispatchToActiveDocument(command);
  const std::vector<CVornelTabDoc*> open = windows.Documents();
  // If the command closed the document, `shown` no longer points to a live document and must not
  // be touched.
  if (std::find(open.begin(), open.end(), shown) == open.end()) return;
  // A command that did not run, or changed nothing, leaves only the empty document, which is
  // closed.
  if (!ran || !shown->IsModified()) {
    windows.CloseDocument(*shown);
    return;
  }
  // An import that added its sections after the empty one the new document began with (a TAB
  // import fills that one itself): it goes, untouched as it is, so that the document holds what
  // was imported.
  if (shown->sections.size() > 1 && shown->sections.at(0)->HasNoMusic()) {
    shown->sections.DeleteSection(0);
    shown->sections.Renumber();
    // Nothing before the import is left to go back to.
    shown->undoStack.clear();
    shown->redoStack.clear();
    shown->UpdateSectionList();
    shown->NotifyChanged(kHintRepaintAll);
  }
}

void AddApplicationCommands(view::CommandTable& table, CVornelTabApp& app, DocumentWindows& windows) {
  using view::CommandEvent;
  // The lambdas hold app and windows by reference, so both must outlive the table. Each id is
  // captured by value, so each entry dispatches its own command.
  for (const int id : kImportsIntoADocument) {
    table.Add(id, [&app, &windows, id](const CommandEvent&) { ImportIntoNewDocument(app, windows, id); });
  }
  table.Add(cmd::kAbout, [](const CommandEvent&) {
    Prompts().ShowMessage(std::string(kApplicationName) + "\nAn editor and typesetter of tablature for lutes, "
                                                          "guitars and their relatives.",
                          MessageKind::kInformation, "About Vornel");
  });
  // The help and the product pages are the shipped documentation's.
  table.Add(cmd::kHelp, [&app](const CommandEvent&) { OpenHelp(app, cmd::kHelpVornelTab); });
  table.Add(cmd::kWebSite, [&app](const CommandEvent&) { OpenHelp(app, cmd::kHelpVornelTab); });
  table.Add(cmd::kRunAbcSoftware, [&app](const CommandEvent&) { RunAbcSoftware(app); });
  table.Add(cmd::kRunTabProgram, [&app](const CommandEvent&) {
    if (const auto file = PromptOpenFileOfType("Open a TAB file", "tab", app.dataFolder)) RunTabProgram(app, *file);
  });
  table.Add(cmd::kViewXmlIndex, [&app](const CommandEvent&) {
    if (const auto file = PromptOpenFileOfType("View XML index", "xml", app.xmlFolder)) Programs().OpenWithDefault(*file);
  });
  table.Add(cmd::kNew, [&app, &windows](const CommandEvent&) { NewDocument(app, windows); });
  table.Add(cmd::kOpen, [&app, &windows](const CommandEvent&) {
    const std::optional<std::string> path = Prompts().PromptOpenFile("Open", kDocumentPattern, app.dataFolder);
    if (path && !path->empty()) OpenDocumentFile(app, windows, *path);
  });
  table.Add(cmd::kSaveAll, [&app, &windows](const CommandEvent&) {
    for (CVornelTabDoc* doc : windows.Documents()) {
      if (doc->IsModified()) SaveDocument(app, *doc);
    }
  });
  table.Add(cmd::kImportVornelXml, [&app, &windows](const CommandEvent&) { ImportVornelXml(app, windows); });
  // Toggles the flag; the last lambda reads it back for the table.
  table.Add(
      cmd::kMetronomeOn, [&app](const CommandEvent&) { app.metronomeOn = !app.metronomeOn; }, {},
      [&app] { return app.metronomeOn; });
  table.Add(cmd::kMetronomePatch, [&app](const CommandEvent&) { app.ChooseMetronomePatch(); });
  table.Add(cmd::kExit, [&windows](const CommandEvent&) { windows.Exit(); });
  table.AddRange(
      RecentFileList::kFirstCommand, RecentFileList::kLastCommand,
      [&app, &windows](const CommandEvent& event) { OpenRecentFile(app, windows, event.id); },
      [&app](int id) {
        // The cast makes an id below kFirstCommand wrap to a huge value and fail the test. With
        // three recent paths, kFirstCommand + 3 gives false.
        return static_cast<size_t>(id - RecentFileList::kFirstCommand) < app.recentFiles.Paths().size();
      });
}

void AddDocumentCommands(view::CommandTable& table, CVornelTabApp& app, DocumentWindows& windows,
                         CVornelTabDoc& doc) {
  using view::CommandEvent;
  // These entries hold the document by reference, so the table must not outlive it.
  table.Add(cmd::kSave, [&app, &doc](const CommandEvent&) { SaveDocument(app, doc); });
  table.Add(cmd::kSaveAs, [&app, &doc](const CommandEvent&) { SaveDocumentAs(app, doc); });
  table.Add(cmd::kClose, [&windows, &doc](const CommandEvent&) { windows.CloseDocument(doc); });
  // The second lambda lets the table ask whether undo (or redo) is possible.
  table.Add(cmd::kUndo, [&doc](const CommandEvent&) { doc.OnEditUndo(); }, [&doc] { return doc.CanUndo(); });
  table.Add(cmd::kRedo, [&doc](const CommandEvent&) { doc.OnEditRedo(); }, [&doc] { return doc.CanRedo(); });
  DocumentFileServices services;
  // The file commands open documents through this callback, without knowing DocumentWindows.
  services.openDocument = [&app, &windows](const std::string& path) { return OpenDocumentFile(app, windows, path); };
  AddDocumentFileCommands(table, app, doc, std::move(services));
  AddDocumentLibraryCommands(table, app, doc);
}

}  // namespace vornel
