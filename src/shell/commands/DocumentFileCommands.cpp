/*
 * Puts a document's file, import, section-buffer, print-option, zoom and line-thickness commands
 * on its command table. AddDocumentFileCommands adds handlers, enable tests and check tests, and
 * the anonymous helpers above it do the work of the longer commands. The print options, zooms and
 * thicknesses are added as id ranges, and one handler maps each id back to its setting: through
 * PrintOption to a field, through ZoomOfCommand to a percentage, or through the offset from
 * kFirstLineThickness to a thickness. The handlers hold the document and the app by reference, so
 * both must outlive the table.
 */
#include "shell/commands/DocumentFileCommands.h"

#include <array>
#include <filesystem>
#include <stdexcept>

#include "document/CVornelTabDoc.h"
#include "document/DocumentEnvironment.h"
#include "document/instruments/InstrumentBaseUse.h"
#include "import/Importer.h"
#include "model/instrument/CInstrument.h"
#include "model/score/CSystemArray.h"
#include "layout/dialogs/SmallDialogs.h"
#include "platform/UserPrompts.h"
#include "platform/commands/CommandCatalogue.h"
#include "platform/draw/RecordingDevice.h"
#include "platform/draw/TextFaces.h"
#include "platform/io/ProgramLauncher.h"
#include "shell/app/CVornelTabApp.h"
#include "shell/bars/ToolbarTable.h"
#include "shell/bars/ZoomTable.h"
#include "shell/files/FileHelpers.h"
#include "view/FramePanes.h"
#include "view/commands/CommandTable.h"
#include "view/commands/ScoreCommandSupport.h"
#include "view/commands/ScoreDialogs.h"
#include "view/facsimile/FacsimileCommands.h"
#include "view/render/pages/DocumentPages.h"

namespace vornel {

namespace {

using view::CommandEvent;

// Indexed by id - kFirstZoom. kZoom75 gives 75 and the eighth zoom command gives 800; kFitWidth
// lies past the array and gives no zoom.
constexpr std::array<int, 8> kCommandZooms = {75, 100, 120, 140, 150, 200, 400, 800};
// The key of the document's association that holds the PDF chosen by "View PDF".
constexpr const char* kPdfRendition = "pdf-rendition";

// An empty path gives an empty folder, not the parent of nothing; "/music/Suite.btb" gives
// "/music".
std::string FolderOf(const std::string& path) {
  return path.empty() ? std::string() : std::filesystem::path(path).parent_path().string();
}

// A linear search of the registry by exact name. Null when no importer matches, and that disables
// the import command.
const Importer* RegisteredImporter(std::string_view name) {
  for (const auto& importer : Importers()) {
    if (importer->Name() == name) return importer.get();
  }
  return nullptr;
}

// The print option a command toggles.
int32_t* PrintOption(CVornelTabDoc& doc, int id) {
  // Ids outside the ten cases give null. Both the range handler and its check test then do
  // nothing.
  CPageDlg& page = doc.settings.pageSettings;
  CTitlePage& title = doc.settings.titlePage;
  switch (id) {
    case cmd::kPrintAllSections: return &page.printAllSections;
    case cmd::kPrintTitlePage: return &title.printTitlepage;
    case cmd::kPrintPreface: return &title.printPreface;
    case cmd::kPrintFacsimiles: return &page.printFacsimiles;
    case cmd::kPrintTableOfContents: return &title.printContents;
    case cmd::kPrintRTFContents: return &title.useRtf;
    case cmd::kUseColumns: return &title.columns;
    case cmd::kIncludeSectionIndex: return &title.sectionPosition;
    case cmd::kIncludePageNumbers: return &title.pageNumbers;
    case cmd::kPrintSectionComments: return &page.printComments;
    default: return nullptr;
  }
}

void ExportToVornelXml(const DocumentFileServices& services, CVornelTabDoc& doc) {
  // Writing comes first. The modified flag is cleared once the XML copy exists, even when
  // reopening it fails.
  const std::optional<std::string> written = doc.WriteXml();
  if (!written) {
    // Nothing was written: nothing is opened and the document stays modified.
    Prompts().ShowMessage(CVornelTabDoc::kSaveFailedMessage, MessageKind::kError);
    return;
  }
  // A missing openDocument service counts the same as a failed opening.
  if (!services.openDocument || services.openDocument(*written) == nullptr) {
    Prompts().ShowMessage(kExportReopenFailed, MessageKind::kError);
  } else {
    view::Panes().DispatchCommand(cmd::kSwitchPaletteTab);
  }
  doc.SetModifiedFlag(false);
}

void SaveAsBinary(CVornelTabDoc& doc) {
  // Cancelling the format warning ends the command before any file dialog opens.
  if (Prompts().Ask(kBinaryQuestion, Buttons::kOkCancel) != Answer::kOk) return;
  std::string path = doc.GetPathName();
  std::string confirmed;  // a file the save dialog has asked about already
  // An unsaved document asks for a name here. The chosen file is remembered as confirmed, because
  // the save dialog has already asked whether to replace it.
  if (path.empty()) {
    const std::optional<std::string> chosen =
        Prompts().PromptSaveFile("Save as a btb document", "*.btb", doc.GetTitle(), FolderOf(path));
    if (!chosen) return;
    path = *chosen;
    confirmed = *chosen;
  }
  // A copy in the old format beside the document; the document's own file is left as it is.
  const std::string target = BinaryCopyPath(path);
  // The error_code stops exists from throwing. An error reads as "not there", so the save goes on
  // without the question.
  std::error_code ec;
  if (target != confirmed && std::filesystem::exists(target, ec) &&
      Prompts().Ask(ReplaceFileQuestion(target), Buttons::kYesNo, MessageKind::kWarning) != Answer::kYes) {
    return;
  }
  doc.SaveBinary(target);
}

void ViewPdf(CVornelTabDoc& doc) {
  // Once a PDF is associated, it opens in the default program without a dialog. Otherwise the
  // chosen file may be copied beside the document, is stored as the association, and marks the
  // document modified.
  const std::string rendition = doc.settings.Association(kPdfRendition);
  if (!rendition.empty()) {
    Programs().OpenWithDefault(rendition);
    return;
  }
  std::optional<std::string> chosen = PromptOpenFileOfType("View PDF", "pdf", FolderOf(doc.GetPathName()));
  if (!chosen) return;
  OfferCopyImageToDocumentFolder(*chosen, FolderOf(doc.GetPathName()));
  doc.settings.associations[kPdfRendition] = *chosen;
  doc.SetModifiedFlag(true);
}

// The definition of the document's active line; null without a section, system or line.
CInstrumentDlg* ActiveDefinition(const CVornelTabDoc& doc) {
  // An out_of_range thrown by the active-line lookup is treated as having no active line.
  try {
    const CInstrument* line = doc.GetActiveInstrument();
    return line != nullptr ? line->definition : nullptr;
  } catch (const std::out_of_range&) {
    return nullptr;
  }
}

// "Save instrument": the active line's definition into the instrument base, after asking.
void SaveInstrument(const CVornelTabDoc& doc) {
  const CInstrumentDlg* definition = ActiveDefinition(doc);
  // Without a definition the command only beeps; nothing is asked or saved.
  if (definition == nullptr) {
    Prompts().Beep(BeepKind::kExclamation);
    return;
  }
  if (Prompts().Ask(kSaveInstrumentQuestion, Buttons::kOkCancel) != Answer::kOk) return;
  SaveToInstrumentBase(*definition);
}

void ImportInto(CVornelTabDoc& doc, const Importer& importer) {
  // The sections present before the import, taken first so that FitImportedSections receives the
  // set as it was. An import of zero sections stops before FinishImport.
  const std::vector<const CSystemArray*> existing = SectionsOf(doc);
  if (PromptAndImport(importer, doc, [&](size_t) { FitImportedSections(doc, existing); }) == 0) return;
  FinishImport(doc);
}

}  // namespace

// The steps run in a fixed order: move to the beginning of the piece, repaint everything, then
// place the titles and refresh the section list.
void FinishImport(CVornelTabDoc& doc) {
  view::Panes().DispatchCommand(cmd::kBeginningOfPiece);
  doc.NotifyChanged(kHintRepaintAll);
  view::Panes().DispatchCommand(cmd::kPositionTitles);
  doc.UpdateSectionList();
}

// 0 means no fixed zoom, and callers then leave the stored zoom as it is. For example, kFirstZoom
// + 2 gives 120.
int ZoomOfCommand(int id) {
  const int index = id - kFirstZoom;
  return index >= 0 && index < static_cast<int>(kCommandZooms.size()) ? kCommandZooms[static_cast<size_t>(index)] : 0;
}

// The zoom bar's box: a chosen line, or a typed percentage.
int ZoomOfBox(const CommandEvent& e) {
  // With a value, the event carries a line index into kZoomPercentages, and an index out of range
  // gives 0. Without one, the typed text is parsed, and text that cannot be read gives 0.
  if (e.value) {
    const long index = *e.value;
    return index >= 0 && index < static_cast<long>(bars::kZoomPercentages.size())
               ? bars::kZoomPercentages[static_cast<size_t>(index)]
               : 0;
  }
  return bars::ReadZoomText(e.text).value_or(0);
}

std::string ReplaceFileQuestion(const std::string& path) {
  const std::filesystem::path file(path);
  // The quoted file name, then its folder, as in the example in the header.
  std::string question(1, '"');
  question += file.filename().string();
  question += "\" already exists in \"";
  question += file.parent_path().string();
  question += "\".\nDo you want to replace it?";
  return question;
}

std::string BinaryCopyPath(const std::string& path) {
  std::filesystem::path p(path);
  p.replace_extension(".btb");
  return p.string();
}

void CopySectionsRange(CVornelTabDoc& doc) {
  const int count = static_cast<int>(doc.sections.size());
  // With no sections, CopySectionRange(1, 0) is still called so that it reports that there is
  // nothing to copy.
  if (count < 1) {
    doc.CopySectionRange(1, 0);  // says there is nothing to copy
    return;
  }
  CBarRangeDlg dialog;
  dialog.caption = "Copy sections range";
  dialog.barCount = count;
  // The dialog numbers sections from 1, so an active section at index 2 is proposed as 3.
  dialog.begin = doc.sections.activeSection + 1;
  dialog.Open();
  // A cancelled range dialog copies nothing.
  if (!view::ScoreCommandDialogs().ChooseBarRange(dialog)) return;
  doc.CopySectionRange(dialog.begin, dialog.end);
}

void AddDocumentFileCommands(view::CommandTable& table, CVornelTabApp& app, CVornelTabDoc& doc,
                             DocumentFileServices services) {
  // The registry's lookup is used when the caller gives no importer of its own.
  if (!services.importer) services.importer = RegisteredImporter;
  // The shared enable test: enabled only while the document has a section.
  const auto hasSection = [&doc] { return !doc.sections.empty(); };

  table.Add(cmd::kExportToVornelXml, [services, &doc](const CommandEvent&) { ExportToVornelXml(services, doc); });
  // The settings and a copy of the active section, under a template name of the data folder.
  table.Add(cmd::kSaveAsTemplate,
            [&app, &doc](const CommandEvent&) {
              if (const auto name = ChooseTemplateFile(true, app.dataFolder, app.options.templatesFolder)) {
                doc.SaveXmlTemplate(*name);
              }
            },
            hasSection);
  table.Add(cmd::kSaveAsBinary, [&doc](const CommandEvent&) { SaveAsBinary(doc); });
  table.Add(cmd::kViewPdf, [&doc](const CommandEvent&) { ViewPdf(doc); });
  // Builds one handler for each format name. The importer is looked up each time the command runs,
  // and a failed lookup does nothing.
  const auto import = [&doc, importer = services.importer](std::string name) {
    return [&doc, importer, name](const CommandEvent&) {
      if (const Importer* found = importer(name)) ImportInto(doc, *found);
    };
  };
  // Enables an import only while the lookup finds that format's importer.
  const auto canImport = [importer = services.importer](std::string name) {
    return [importer, name] { return importer(name) != nullptr; };
  };
  table.Add(cmd::kImportMusicXml, import("MusicXML"), canImport("MusicXML"));
  table.Add(cmd::kImportGuitarPro, import("Guitar Pro"), canImport("Guitar Pro"));
  // The title page's facsimiles in the list dialog; OK changes the document.
  table.Add(cmd::kManageFacsimiles, [&doc](const CommandEvent&) {
    // The document is marked modified only when the list dialog reports a change.
    if (view::Facsimiles().EditFacsimileList(doc.settings.titlePage.imageList)) doc.SetModifiedFlag();
  });
  table.Add(cmd::kSaveInstrument, [&doc](const CommandEvent&) { SaveInstrument(doc); },
            [&doc] { return ActiveDefinition(doc) != nullptr; });
  // Enabled only while the environment's section buffer holds something.
  table.Add(cmd::kClearSectionBuffer, [&doc](const CommandEvent&) { doc.ClearSectionBuffer(); },
            [] { return !Environment().sectionBuffer.empty(); });
  table.Add(cmd::kCopySection, [&doc](const CommandEvent&) { doc.OnCopySection(); });
  table.Add(cmd::kCopyAllSections, [&doc](const CommandEvent&) { CopySectionsRange(doc); });
  table.Add(cmd::kPasteSection, [&doc](const CommandEvent&) { doc.OnPasteSections(); },
            [] { return CBriotabDoc::CanPasteSection(); });
  table.Add(cmd::kPasteAllSections, [&doc](const CommandEvent&) { doc.OnPasteSections(); },
            [] { return CBriotabDoc::CanPasteAllSections(); });
  table.Add(cmd::kAllSectionsNotes,
            [&doc](const CommandEvent&) {
              if (Prompts().Ask("Do you want to delete all sections notes in this document?", Buttons::kOkCancel) !=
                  Answer::kOk) {
                return;
              }
              // Every section's comment text is cleared inside one EverySectionEdit; null entries
              // are skipped.
              view::EverySectionEdit(doc, kHintRepaintAll, [&doc] {
                for (const auto& section : doc.sections.items()) {
                  if (section != nullptr) section->Comments().text.clear();
                }
              });
            },
            hasSection);

  // The print options: each between 0 and 1, whatever it held.
  table.AddRange(
      kFirstPrintOption, kLastPrintOption,
      [&doc](const CommandEvent& e) {
        // One handler serves the whole range, and PrintOption maps the id to its field.
        int32_t* option = PrintOption(doc, e.id);
        if (option == nullptr) return;
        // A stored setting: the document is kept with it, and its pages show it.
        const int32_t previous = *option;
        *option = *option != 0 ? 0 : 1;
        // The title page change gets the previous value as well as the new one.
        if (e.id == cmd::kPrintTitlePage) doc.settings.TitlePagePrintChanged(previous);
        doc.SetModifiedFlag(true);
        doc.UpdateAllViews(kHintRepaintAll);
      },
      {}, [&doc](int id) { return PrintOption(doc, id) != nullptr && *PrintOption(doc, id) != 0; });

  // The zoom of the document's views.
  table.AddRange(kFirstZoom, cmd::kFitWidth, [&doc](const CommandEvent& e) {
    // kFitWidth gives 0 from ZoomOfCommand: the stored zoom stays as it is and only the views are
    // repainted.
    if (const int zoom = ZoomOfCommand(e.id); zoom != 0) doc.settings.pageSettings.zoom = zoom;
    doc.UpdateAllViews(kHintRepaintAll);
  });
  // The zoom bar's box: the event's value is its chosen line.
  table.Add(cmd::kZoomCombo, [&doc](const CommandEvent& e) {
    const int zoom = ZoomOfBox(e);
    // A box that yields no zoom shows kNoZoomBox and leaves the zoom unchanged.
    if (zoom == 0) {
      Prompts().ShowMessage(kNoZoomBox);
      return;
    }
    doc.settings.pageSettings.zoom = zoom;
    doc.UpdateAllViews(kHintRepaintAll);
  });
  table.AddRange(
      kFirstLineThickness, kLastLineThickness,
      [&doc](const CommandEvent& e) {
        // The thickness is stored as the offset into the range: kFirstLineThickness stores 0 and
        // the third id stores 2. The check mark goes on the id whose offset matches.
        doc.settings.pageSettings.tablineThickness = e.id - kFirstLineThickness;
        doc.NotifyChanged(kHintRepaintAll);
      },
      [&doc](int) { return !doc.sections.empty(); },
      [&doc](int id) { return doc.settings.pageSettings.tablineThickness == id - kFirstLineThickness; });
}

}  // namespace vornel
