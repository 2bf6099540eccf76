/*
 * Puts the document's packaging, publishing and whole-document edit commands on its command table.
 * The zip and HTML exports need the association dialog confirmed and a saved file on disk. They
 * then record the file they wrote among the document's associations and mark the document
 * modified. The score edits work through view::SnapshotEdit, SnapshotEditIf or EverySectionEdit,
 * over the active section or over all sections. Splitting into parts copies the active section
 * once per definition and inserts the copies after it.
 */
#include "shell/commands/DocumentLibraryCommands.h"

#include <filesystem>

#include "document/CVornelTabDoc.h"
#include "document/library/DocumentAssociations.h"
#include "document/library/DocumentIndex.h"
#include "document/library/HtmlPage.h"
#include "document/library/ZipPackage.h"
#include "layout/dialogs/ChordDialogs.h"
#include "midi/MidiSection.h"
#include "model/score/CSectionArray.h"
#include "model/score/CSystemArray.h"
#include "model/undo/CUndoSectionArray.h"
#include "model/score/SectionTools.h"
#include "platform/UserPrompts.h"
#include "platform/commands/CommandCatalogue.h"
#include "platform/io/ProgramLauncher.h"
#include "platform/xml/XMLWriter.h"
#include "shell/app/CVornelTabApp.h"
#include "shell/files/FileHelpers.h"
#include "shell/files/PathHelpers.h"
#include "view/FramePanes.h"
#include "view/commands/CommandTable.h"
#include "view/commands/MidiCommands.h"
#include "view/commands/ScoreCommandSupport.h"

namespace vornel {

namespace {

namespace fs = std::filesystem;
using view::CommandEvent;

std::string FolderOf(const std::string& path) { return path.empty() ? std::string() : fs::path(path).parent_path().string(); }

// The commands that pack or publish the document's file need one on disk.
bool HasSavedFile(const CBriotabDoc& doc) {
  // Needs both a path and a regular file at that path. The error_code stops is_regular_file from
  // throwing, and an error counts as no file.
  std::error_code error;
  if (!doc.GetPathName().empty() && fs::is_regular_file(doc.GetPathName(), error)) return true;
  Prompts().ShowMessage(kSaveFirstMessage, MessageKind::kWarning);
  return false;
}

void ZipDocument(CVornelTabDoc& doc) {
  // The association dialog comes first; cancelling it, or having no saved file, stops the command.
  if (!EditDocumentAssociations(doc) || !HasSavedFile(doc)) return;
  const std::string path = doc.GetPathName();
  const std::optional<std::string> chosen = Prompts().PromptSaveFile(
      "Create zip file", "*.zip", fs::path(path).stem().string() + ".zip", FolderOf(path));
  if (!chosen || chosen->empty()) return;
  std::string zipPath = *chosen;
  // A name typed without an extension gets ".zip", so "Suite" becomes "Suite.zip".
  if (fs::path(zipPath).extension().empty()) zipPath += ".zip";
  // Success records the package and offers to open it. Failure erases any earlier package
  // association. Either way the document is marked modified and repainted.
  if (WriteZipPackage(doc, path, zipPath)) {
    doc.settings.associations[std::string(CDocumentSettings::kZipBundle)] = zipPath;
    if (Prompts().Ask(kZipCreatedQuestion, Buttons::kYesNo) == Answer::kYes) Programs().OpenWithDefault(zipPath);
  } else {
    doc.settings.associations.erase(std::string(CDocumentSettings::kZipBundle));
  }
  doc.SetModifiedFlag(true);
  doc.UpdateAllViews(kHintRepaintAll);
}

void ExportToWebPage(CVornelTabApp& app, CVornelTabDoc& doc) {
  if (!EditDocumentAssociations(doc) || !HasSavedFile(doc)) return;
  const std::string path = doc.GetPathName();
  const std::optional<std::string> chosen =
      Prompts().PromptSaveFile("Select an HTML file name for this document", "*.html",
                               ProposedHtmlPageName(fs::path(path).filename().string()), FolderOf(path));
  if (!chosen || chosen->empty()) return;
  // The document index XML is built in memory first and then written as the HTML page. A failed
  // write records nothing and opens nothing.
  XMLWriter index;
  WriteDocumentIndex(index, doc, path);
  if (!SaveDocumentHtmlPage(index, *chosen, GetDocumentRootUrl(app.htmlRoot, app.xmlFolder))) {
    Prompts().ShowMessage("Unable to write the HTML page " + *chosen, MessageKind::kError);
    return;
  }
  doc.settings.associations[std::string(CDocumentSettings::kHtmlTable)] = *chosen;
  doc.SetModifiedFlag(true);
  Programs().OpenWithDefault(*chosen);
}

void Associations(CVornelTabDoc& doc) {
  if (!EditDocumentAssociations(doc)) return;
  // MIDI files are written only when the bundle options include kBundleMidiFiles.
  if ((doc.settings.bundleOptions & CDocumentSettings::kBundleMidiFiles) == 0) return;
  // The bundle's MIDI files stand beside the document.
  const std::string folder = doc.GetPathName().empty() ? std::string() : fs::path(doc.GetPathName()).parent_path().string();
  const size_t written = view::WriteAllSectionMidiFiles(doc, MidiExportOptions{}, folder).size();
  // Reports how many section MIDI files were written, which can be 0.
  Prompts().ShowMessage(std::to_string(written) + " MIDI files were generated");
}

void SetSlurWidth(CVornelTabDoc& doc, bool wide) {
  // Only the line at the active instrument's index in each system is changed. Systems that lack
  // that line, or hold null there, are skipped.
  view::SnapshotEdit(doc, kHintRepaintAll, [&doc, wide] {
    CSystemArray& section = *doc.GetActiveSection();
    const size_t instrument = section.ActiveInstrumentIndex();
    for (const auto& system : section.systems.items()) {
      if (system == nullptr || instrument >= system->lines.size() || system->lines.at(instrument) == nullptr) continue;
      for (nChordArray* voice : system->lines.at(instrument)->Voices()) voice->SetSlurWidth(wide);
    }
  });
}

// "Swap ornaments": the kinds chosen in the dialog, every ornament of the first replaced by
// the second over the active section. Nothing replaced leaves no undo step and the document
// unmodified.
void SwapOrnaments(CVornelTabDoc& doc) {
  CSwapOrnamentDlg dialog;
  if (!ChordEditingDialogs().SwapOrnament(dialog)) return;
  const uint8_t from = dialog.SelectedCode();
  const uint8_t to = dialog.ReplacementCode();
  size_t count = 0;
  // Code 0 is a note without ornament: never a kind to replace.
  if (from != 0 && to != 0 && from != to) {
    // Every line of every system is searched, not only the active instrument's line as in
    // SetSlurWidth.
    view::SnapshotEditIf(doc, kHintRepaintAll, [&doc, from, to, &count] {
      for (const auto& system : doc.GetActiveSection()->systems.items()) {
        if (system == nullptr) continue;
        for (const auto& line : system->lines.items()) {
          if (line == nullptr) continue;
          for (nChordArray* voice : line->Voices()) count += voice->ReplaceOrnament(from, to);
        }
      }
      return count > 0;
    });
  }
  // Shown after any confirmed dialog, including one that swapped nothing.
  Prompts().ShowMessage(std::to_string(count) + " ornaments swapped");
}

}  // namespace

std::string ProposedHtmlPageName(std::string_view fileName) {
  std::string name(fileName);
  // "Suite.btxml" gives "Suite.html". Every occurrence is replaced, and the search resumes after
  // the ".html" just written.
  for (std::string_view extension : {".btxml", ".btb", ".btz"}) {
    for (size_t at = name.find(extension); at != std::string::npos; at = name.find(extension, at + 5)) {
      name.replace(at, extension.size(), ".html");
    }
  }
  return name;
}

int SplitActiveSectionIntoParts(CBriotabDoc& doc) {
  const CSystemArray& source = *doc.GetActiveSection();
  // One part for each definition. The copies go in starting just after the active section.
  const size_t parts = source.definitions.size();
  const size_t at = static_cast<size_t>(doc.sections.activeSection) + 1;
  for (size_t part = 0; part < parts; ++part) {
    std::unique_ptr<CSystemArray> copy = CopySection(source);
    // Every other part goes, from the last so that the indices stay valid.
    for (size_t other = parts; other-- > 0;) {
      if (other != part) copy->RemoveInstrument(other, true);
    }
    // For example, part index 1 of "Prelude" becomes "Prelude (2)".
    copy->Title().text = source.Title().text + " (" + std::to_string(part + 1) + ")";
    copy->RecalculateSection(CSystemArray::VoiceAlignment::kAsTheyStand);
    // Inserting at at + part keeps the copies in part order after the source.
    doc.sections.insert(at + part, std::move(copy));
  }
  // The section numbers are brought back in line after all the insertions.
  doc.sections.Renumber();
  return static_cast<int>(parts);
}

void AddDocumentLibraryCommands(view::CommandTable& table, CVornelTabApp& app, CVornelTabDoc& doc) {
  const auto hasSection = [&doc] { return !doc.sections.empty(); };
  table.Add(cmd::kZipDocument, [&doc](const CommandEvent&) { ZipDocument(doc); });
  const auto exportPage = [&app, &doc](const CommandEvent&) { ExportToWebPage(app, doc); };
  // Both commands run the same HTML export.
  table.Add(cmd::kExportToWebSite, exportPage);
  table.Add(cmd::kExportListOfContents, exportPage);
  table.Add(cmd::kAssociations, [&doc](const CommandEvent&) { Associations(doc); });
  table.Add(cmd::kRefreshDocument, [&doc](const CommandEvent&) {
    // A property changed what the section's layout depends on.
    if (!doc.sections.empty()) doc.GetActiveSection()->RecalculateSection(CSystemArray::VoiceAlignment::kAsTheyStand);
    doc.UpdateSectionList();
    view::Panes().RefreshProperties();
    doc.NotifyChanged(kHintRepaintAll);
  });
  table.Add(cmd::kApplyDocumentTemplate, [&app, &doc](const CommandEvent&) {
    const std::optional<std::string> path = ChooseTemplateFile(false, app.dataFolder, app.options.templatesFolder);
    // A cancelled or empty template choice leaves the document as it is.
    if (path && !path->empty()) doc.ApplyTemplate(*path);
  });
  table.Add(cmd::kAddPageBreaks, [&doc](const CommandEvent&) {
    if (Prompts().Ask(kPageBreaksQuestion, Buttons::kOkCancel) != Answer::kOk) return;
    view::EverySectionEdit(doc, kHintRepaintAll, [&doc] { TogglePageBreaks(doc.sections); });
  }, hasSection);
  table.Add(cmd::kSetWideSlurs, [&doc](const CommandEvent&) { SetSlurWidth(doc, true); }, hasSection);
  table.Add(cmd::kSetNarrowSlurs, [&doc](const CommandEvent&) { SetSlurWidth(doc, false); }, hasSection);
  table.Add(cmd::kSplitParts, [&doc](const CommandEvent&) {
    // The returned count is not used. The repaint and the section-list refresh follow the split.
    SplitActiveSectionIntoParts(doc);
    doc.NotifyChanged(kHintRepaintAll);
    doc.UpdateSectionList();
  }, hasSection);
  table.Add(cmd::kSwapOrnaments, [&doc](const CommandEvent&) { SwapOrnaments(doc); }, hasSection);
}

}  // namespace vornel
