/*
 * Carries out the commands and double-clicks of the pane's section, facsimile, instrument and
 * template lists, and the explorer's commands, all through PaneServices. RunListCommand picks the
 * list: templates go to RunTemplateCommand, sections pass a fixed set of commands on, facsimiles
 * pass some on through a forward table and handle two themselves, and instruments go to
 * RunInstrumentCommand once a tablature view exists. Each run returns a ListCommandResult telling
 * the caller whether the command was handled and whether to refill the list or drop its selection.
 */
#include "shell/panes/PaneActions.h"

#include "platform/UserPrompts.h"
#include "platform/commands/CommandCatalogue.h"

namespace vornel::panes {

namespace {

// Commands the lists pass on to the main window: list command → command sent.
struct Forward {
  int command;
  int sent;
};
// kFacsimileUrl maps to itself: the list passes it on unchanged.
constexpr Forward kFacsimileForwards[] = {{cmd::kOpenImageFromDisk, cmd::kOpenFacsimileImage},
                                          {cmd::kPaneManageFacsimiles, cmd::kViewSectionFacsimiles},
                                          {cmd::kPaneCloseImage, cmd::kCloseFacsimile},
                                          {cmd::kFacsimileUrl, cmd::kFacsimileUrl}};
// These are looked up before RunInstrumentCommand's switch, so these two commands never reach it.
constexpr Forward kInstrumentForwards[] = {{cmd::kImportActiveInstrumentToDatabase, cmd::kSaveInstrument},
                                           {cmd::kOpenInstrumentDatabase, cmd::kInstrumentDatabase}};
constexpr int kSectionCommands[] = {cmd::kSectionSettings, cmd::kAddSection, cmd::kDeleteSection, cmd::kCopySection,
                                    cmd::kPasteSection};

// Replaces only the first "%s": "Delete %s?" with "a" gives "Delete a?". A pattern without "%s"
// comes back unchanged, and a second "%s" stays as written.
std::string WithName(std::string_view pattern, std::string_view name) {
  const size_t at = pattern.find("%s");
  if (at == std::string_view::npos) return std::string(pattern);
  std::string text(pattern.substr(0, at));
  text += name;
  text += pattern.substr(at + 2);
  return text;
}

// The array reference lets N be deduced, so each table is searched to its end. The first matching
// command wins, and null means the command is not forwarded.
template <size_t N>
const Forward* FindForward(const Forward (&table)[N], int command) {
  for (const Forward& f : table) {
    if (f.command == command) return &f;
  }
  return nullptr;
}

// Does nothing without a selection or without a Yes. The selection is marked for removal only when
// the services report the file deleted.
void DeleteTemplate(PaneServices& services, const ListSelection& selection, ListCommandResult& result) {
  if (!selection.Selected()) return;
  if (Prompts().Ask(WithName(kDeleteTemplateQuestion, selection.text), Buttons::kYesNo) != Answer::kYes) return;
  if (services.DeleteTemplate(selection.text)) {
    Prompts().ShowMessage(kTemplateDeletedMessage, MessageKind::kInformation);
    result.removeSelection = true;
  } else {
    // The file is still there: so is its entry.
    Prompts().ShowMessage(kTemplateNotDeletedMessage, MessageKind::kError);
  }
}

ListCommandResult RunTemplateCommand(PaneServices& services, int command, const ListSelection& selection) {
  // Starts as handled, with no refill and no removal; only the default case clears handled. Saving
  // a template and choosing a folder set refill so the list is filled again.
  ListCommandResult result{true, false, false};
  switch (command) {
    case cmd::kCreateANewDocumentFromThisTemplate:
      OpenEntry(services, ListId::kTemplates, selection);
      break;
    case cmd::kApplyThisTemplateToDocument:
      // Applying and saving templates work on the active document.
      if (services.ActiveTabView() != nullptr && selection.Selected()) services.ApplyTemplate(selection.text);
      break;
    case cmd::kSaveAsATemplate:
      if (services.ActiveTabView() != nullptr) {
        services.SendCommand(cmd::kSaveAsTemplate);
        result.refill = true;
      }
      break;
    case cmd::kOpenTemplatesRootDirectory:
      services.ChooseTemplatesFolder();
      result.refill = true;
      break;
    case cmd::kDeleteTemplate:
      DeleteTemplate(services, selection, result);
      break;
    default:
      result.handled = false;
  }
  return result;
}

ListCommandResult RunInstrumentCommand(PaneServices& services, int command, const ListSelection& selection) {
  // Reached only from RunListCommand after it has found an active view, which the
  // kApplyThisInstrumentDefinition case relies on when it calls through ActiveTabView() without a
  // null check.
  ListCommandResult result{true, true, false};
  if (const Forward* forward = FindForward(kInstrumentForwards, command)) {
    services.SendCommand(forward->sent);
    return result;
  }
  switch (command) {
    case cmd::kImportInstrumentInSection:
      if (selection.Selected()) services.AddLibraryInstrumentToSection(selection.index);
      break;
    case cmd::kEditInstrument:
      OpenEntry(services, ListId::kInstruments, selection);
      break;
    case cmd::kApplyThisInstrumentDefinition:
      if (selection.Selected()) services.ActiveTabView()->ReplaceInstrumentFromLibrary(selection.index);
      break;
    case cmd::kImportAnotherInstrumentBank:
      services.SelectInstrumentBase();
      break;
    case cmd::kDeleteInstrumentFromDatabase:
      if (selection.Selected() && Prompts().Ask(kDeleteInstrumentQuestion, Buttons::kOkCancel) == Answer::kOk) {
        services.DeleteInstrument(selection.index);
      }
      break;
    default:
      // An unknown command returns the default-constructed result instead of result.
      return ListCommandResult{};
  }
  return result;
}

}  // namespace

// Templates need no open document; every other list acts on the active view and does nothing
// without one.
void OpenEntry(PaneServices& services, ListId list, const ListSelection& selection) {
  if (list == ListId::kTemplates) {
    if (selection.Selected()) services.NewDocumentFromTemplate(selection.text);
    return;
  }
  TabView* view = services.ActiveTabView();
  if (view == nullptr) return;
  switch (list) {
    case ListId::kSections:
      if (selection.Selected()) view->OnSectionListDblClk(selection.index);
      break;
    case ListId::kFacsimiles:
      view->OnFacsimileListDblClk(selection.index);
      break;
    case ListId::kInstruments:
      if (selection.Selected()) view->EditLibraryInstrument(selection.index);
      break;
    case ListId::kTemplates:
      break;
  }
}

// A single choice acts only on the sections list, where it goes to the same handler as a
// double-click.
void ChooseEntry(PaneServices& services, ListId list, const ListSelection& selection) {
  if (list != ListId::kSections || !selection.Selected()) return;
  if (TabView* view = services.ActiveTabView()) view->OnSectionListDblClk(selection.index);
}

ListCommandResult RunListCommand(PaneServices& services, ListId list, int command, const ListSelection& selection) {
  if (list == ListId::kTemplates) return RunTemplateCommand(services, command, selection);
  // Every other list's command needs a tablature view.
  const bool hasView = services.ActiveTabView() != nullptr;
  switch (list) {
    case ListId::kSections:
      for (int id : kSectionCommands) {
        if (id == command) {
          if (hasView) services.SendCommand(command);
          return ListCommandResult{true, false, false};
        }
      }
      return ListCommandResult{};
    case ListId::kFacsimiles: {
      const Forward* forward = FindForward(kFacsimileForwards, command);
      if (forward == nullptr && command != cmd::kOpenSelectedImage && command != cmd::kCloseImage)
        return ListCommandResult{};
      // A known facsimile command with no view is still reported as handled, and does nothing.
      if (!hasView) return ListCommandResult{true, false, false};
      if (forward != nullptr) {
        services.SendCommand(forward->sent);
      } else if (command == cmd::kOpenSelectedImage) {
        OpenEntry(services, list, selection);
      } else if (selection.Selected()) {
        services.RemoveFacsimile(selection.index);
      }
      return ListCommandResult{true, false, false};
    }
    case ListId::kInstruments:
      if (!hasView) {
        // Without a view, any command whose id lies from kImportInstrumentInSection to
        // kDeleteInstrumentFromDatabase counts as handled and does nothing; other commands get the
        // default result.
        const ListCommandResult known = command >= cmd::kImportInstrumentInSection && command <= cmd::kDeleteInstrumentFromDatabase ? ListCommandResult{true, false, false}
                                                                             : ListCommandResult{};
        return known;
      }
      return RunInstrumentCommand(services, command, selection);
    case ListId::kTemplates:
      break;
  }
  return ListCommandResult{};
}

// Translates the explorer's commands: three go to the main window (kOpenAVornelFile as kOpen,
// kSearchForVornelFiles as kSearchFiles, kSaveAll as itself), and the services handle
// kXMLRootFolder. Any other id returns false.
bool RunExplorerCommand(PaneServices& services, int command) {
  switch (command) {
    case cmd::kOpenAVornelFile:
      services.SendCommand(cmd::kOpen);
      return true;
    case cmd::kSaveAll:
      services.SendCommand(cmd::kSaveAll);
      return true;
    case cmd::kXMLRootFolder:
      services.GoToXmlFolder();
      return true;
    case cmd::kSearchForVornelFiles:
      services.SendCommand(cmd::kSearchFiles);
      return true;
    default:
      return false;
  }
}

}  // namespace vornel::panes
