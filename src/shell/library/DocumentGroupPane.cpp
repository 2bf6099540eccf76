/*
 * Drives the document-group pane. It lists the group files of the group folder, builds for each a
 * tree of documents and their sections, and carries out the tree's commands on the selected group.
 * A single group object is shared by all actions and holds whichever group was opened last, so
 * every action first reopens the selected group through OpenGroup, by its index into names_.
 * groups_ matches names_ by index; it is patched after an action changes one group and rebuilt in
 * full by RefreshGroups. TreeCommand passes a command through any confirmation it needs before it
 * is run.
 */
#include "shell/library/DocumentGroupPane.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "document/CVornelTabDoc.h"
#include "platform/UserPrompts.h"
#include "platform/commands/CommandCatalogue.h"
#include "platform/io/ProgramLauncher.h"
#include "shell/files/FileHelpers.h"
#include "view/commands/CommandTable.h"

namespace vornel {

namespace fs = std::filesystem;

namespace {

// The name shown for a member: the stored path after its last separator, without ".btb".
std::string DisplayName(const std::string& storedPath) {
  // Both kinds of separator are accepted: "a\\b/Song.btb" shows as "Song".
  const size_t slash = storedPath.find_last_of("\\/");
  std::string name = slash == std::string::npos ? storedPath : storedPath.substr(slash + 1);
  if (const size_t at = name.find(".btb"); at != std::string::npos) name.erase(at, 4);
  return name;
}

std::string SectionText(std::string title) {
  // Each line-break character becomes a space, so "Part\r\nOne" gives "Part  One" on one line.
  std::replace(title.begin(), title.end(), '\n', ' ');
  std::replace(title.begin(), title.end(), '\r', ' ');
  return title;
}

bool Confirm(const std::string& question) {
  return Prompts().Ask(question, Buttons::kOkCancel, MessageKind::kQuestion, DocumentGroupPane::kConfirmCaption) ==
         Answer::kOk;
}

}  // namespace

DocumentGroupPane::DocumentGroupPane(std::string groupFolder, std::string documentRoot, std::string rootUrl)
    : groupFolder_(std::move(groupFolder)), rootUrl_(std::move(rootUrl)), group_(std::move(documentRoot)) {}

void DocumentGroupPane::RefreshGroups() {
  // Both lists are rebuilt from scratch, and each tree's index is its place in names_.
  groups_.clear();
  names_.clear();
  if (const auto names = ListDocumentGroups(groupFolder_)) {
    for (const std::string& name : *names) names_.push_back(name + std::string(kGroupExtension));
  }
  for (size_t i = 0; i < names_.size(); ++i) {
    const int index = static_cast<int>(i);
    // Each group is loaded into the shared group object in turn to read its tree. A group that
    // fails to open still gets a node with its file name and no documents, so the indices stay
    // aligned with names_.
    if (OpenGroup(index)) {
      groups_.push_back(TreeOfGroup(index));
    } else {
      groups_.push_back({names_[i], index, {}});
    }
  }
}

bool DocumentGroupPane::OpenGroup(int index) {
  // Out-of-range indices, including -1 for no selection, fail before the shared group is touched.
  if (index < 0 || static_cast<size_t>(index) >= names_.size()) return false;
  return group_.OnOpenDocument(groupFolder_, names_[static_cast<size_t>(index)]);
}

GroupTreeGroup DocumentGroupPane::TreeOfGroup(int index) const {
  GroupTreeGroup tree{group_.title, index, {}};
  for (size_t d = 0; d < group_.entries.size(); ++d) {
    const CDataBaseDocForm& entry = *group_.entries.at(d);
    GroupTreeDocument document{DisplayName(entry.storedPath), static_cast<int>(d), {}};
    for (size_t s = 0; s < entry.sections.size(); ++s) {
      document.sections.push_back({SectionText(entry.sections.at(s)->title), static_cast<int>(s)});
    }
    tree.documents.push_back(std::move(document));
  }
  return tree;
}

std::vector<GroupTreeGroup>::iterator DocumentGroupPane::FindTree(int index) {
  // Searched by index rather than position, since ReindexGroup moves a tree to the end and
  // DeleteGroup removes one.
  return std::find_if(groups_.begin(), groups_.end(), [index](const GroupTreeGroup& g) { return g.index == index; });
}

bool DocumentGroupPane::OpenAtSection(const GroupSelection& selection, const DocumentOpener& open) {
  if (selection.document < 0 || !OpenGroup(selection.group)) return false;
  // A negative section opens the document at its first section.
  return group_.OpenDocument(selection.document, std::max(selection.section, 0),
                             [&open](const std::string& path) -> CBriotabDoc* { return open(path); });
}

bool DocumentGroupPane::SearchAndBuildGroup() {
  // The finder may have built groups whatever way it was closed: the list is read again.
  const bool ok = runFileFinder && runFileFinder();
  RefreshGroups();
  return ok;
}

bool DocumentGroupPane::OpenRootFolder(const GroupSelection& selection) {
  if (!OpenGroup(selection.group)) return false;
  return Programs().OpenWithDefault(group_.ResolveRootPath());
}

bool DocumentGroupPane::AddDocumentToGroup(const GroupSelection& selection, CVornelTabDoc& doc) {
  if (!OpenGroup(selection.group)) return false;
  const std::string original = doc.GetPathName();
  // An unsaved document takes its title plus ".btz" as the file name; a saved one keeps its own
  // file name.
  const std::string fileName = original.empty() ? doc.GetTitle() + ".btz" : fs::path(original).filename().string();
  if (!Confirm("This operation will add the file " + (original.empty() ? fileName : original) +
               " to the document group " + group_.title)) {
    return false;
  }
  // Each added document gets a folder of its own, named by its file without ".btb".
  std::string folderName = fileName;
  if (const size_t at = folderName.find(".btb"); at != std::string::npos) folderName.erase(at, 4);
  // The folder is made under the group's root directory; an existing folder is reused.
  const fs::path folder = fs::path(group_.ResolveRootPath()) / folderName;
  std::error_code error;
  if (!fs::is_directory(folder, error) && !fs::create_directories(folder, error)) {
    Prompts().ShowMessage("Unable to create directory", MessageKind::kWarning);
    return false;
  }
  const std::string target = (folder / fileName).string();
  // Only an existing target brings the question. A "No" cancels with a message, and nothing is
  // saved.
  if (fs::exists(target, error) &&
      Prompts().Ask("A file with this name already exists under the group's directory.\nDo you want to overwrite "
                    "it?\n" + original,
                    Buttons::kYesNo) != Answer::kYes) {
    Prompts().ShowMessage("Operation cancelled");
    return false;
  }
  // The document itself moves to the copy: after a successful save, it is the group's file.
  doc.SetPathName(target);
  if (!doc.OnSaveDocument(target)) {
    // The document stays what it was: its own file, not the copy that failed.
    doc.SetPathName(original);
    Prompts().ShowMessage(kSaveCopyFailed, MessageKind::kWarning);
    return false;
  }
  // The tree is rebuilt from the reloaded group only after the group accepts the file.
  if (group_.AddDocument(target, Progress()) == nullptr) return false;
  if (auto tree = FindTree(selection.group); tree != groups_.end()) *tree = TreeOfGroup(selection.group);
  // The original is offered for the recycle bin only when it had a path and is a different file
  // from the copy.
  if (!original.empty() && original != target && Confirm(std::string(kRecycleOriginalQuestion))) {
    DeleteToRecycleBin(original);
  }
  return true;
}

bool DocumentGroupPane::RemoveDocumentFromGroup(const GroupSelection& selection) {
  const auto tree = FindTree(selection.group);
  // The document index is checked against the tree the pane shows.
  if (tree == groups_.end() || selection.document < 0 ||
      static_cast<size_t>(selection.document) >= tree->documents.size()) {
    Prompts().ShowMessage(kNoDocumentMessage, MessageKind::kWarning);
    return false;
  }
  if (!Confirm("Are you sure you want to remove " + tree->documents[static_cast<size_t>(selection.document)].text +
               " from the document group: " + tree->title)) {
    return false;
  }
  // The group is reopened because the shared object may hold another one. After the removal, the
  // whole list is refreshed.
  if (!OpenGroup(selection.group) || !group_.RemoveDocument(selection.document)) return false;
  RefreshGroups();
  return true;
}

bool DocumentGroupPane::ExportGroupToHtml(const GroupSelection& selection) {
  if (selection.group < 0) {
    Prompts().ShowMessage(kNoGroupMessage, MessageKind::kWarning);
    return false;
  }
  return OpenGroup(selection.group) && group_.ExportHtml(rootUrl_, Progress());
}

bool DocumentGroupPane::DeleteGroup(const GroupSelection& selection) {
  // An index outside names_ fails without any message.
  if (selection.group < 0 || static_cast<size_t>(selection.group) >= names_.size()) return false;
  const std::string& name = names_[static_cast<size_t>(selection.group)];
  if (!Confirm("Are you sure you want to delete the document group: " + name)) return false;
  std::error_code error;
  // remove also returns false when the file is already gone, so that case brings the error message
  // too.
  if (!fs::remove(fs::path(groupFolder_) / name, error)) {
    Prompts().ShowMessage("Could not delete the document group: " + name, MessageKind::kError);
    return false;
  }
  // The names list keeps its places until the next refresh.
  if (auto tree = FindTree(selection.group); tree != groups_.end()) groups_.erase(tree);
  return true;
}

bool DocumentGroupPane::SetGroupTitle(const GroupSelection& selection) {
  if (!OpenGroup(selection.group)) return false;
  std::string title = group_.title;
  // The dialog edits a copy of the title; a cancelled dialog leaves the group's title unchanged.
  if (!CVornelDatabase::AskGroupTitle(title)) return false;
  group_.title = title;
  if (auto tree = FindTree(selection.group); tree != groups_.end()) tree->title = title;
  // The title is written to the group file last, after the tree already shows it.
  return group_.Save();
}

bool DocumentGroupPane::ReindexGroup(const GroupSelection& selection) {
  if (!OpenGroup(selection.group)) return false;
  const bool reindexed = group_.Reindex(Progress());
  // The rebuilt tree replaces the old one at the end of groups_, and it is built even when
  // reindexing failed.
  if (auto tree = FindTree(selection.group); tree != groups_.end()) groups_.erase(tree);
  groups_.push_back(TreeOfGroup(selection.group));
  return reindexed;
}

void AddDocumentGroupCommands(view::CommandTable& table, const std::function<void(int id)>& run) {
  // Each of the nine ids forwards its own id to run; when run is empty, they do nothing.
  for (const int id : {cmd::kSearchFiles, cmd::kReindexGroup, cmd::kResetGroupTitle,
                       cmd::kRemoveFromGroup, cmd::kAddToGroup,
                       cmd::kOpenRootFolder, cmd::kExportGroupHtml, cmd::kDeleteGroup,
                       cmd::kExportHtmlPage}) {
    table.Add(id, [run](const view::CommandEvent& event) {
      if (run) run(event.id);
    });
  }
}

int DocumentGroupPane::TreeCommand(int id) {
  // Returns the id to run, or 0 when a confirmation was declined. Exporting the group becomes the
  // HTML page export, and every other id passes through unchanged.
  switch (id) {
    case cmd::kReindexGroup:
      return Prompts().Ask(kReindexQuestion, Buttons::kOkCancel) == Answer::kOk ? id : 0;
    case cmd::kDeleteGroup:
      return Prompts().Ask(kDeleteQuestion, Buttons::kOkCancel) == Answer::kOk ? id : 0;
    case cmd::kExportGroupHtml:
      return cmd::kExportHtmlPage;
    default:
      return id;
  }
}

}  // namespace vornel
