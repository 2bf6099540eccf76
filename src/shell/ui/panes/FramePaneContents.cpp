/*
 * Builds and owns the contents of the main frame's left panes and serves them as their
 * PaneServices. The file explorer, the templates and instruments lists, the palettes and the
 * document group bar are built in the constructor. The sections, properties and chord chart panes
 * are built the first time their page shows. Section lines, the active index and facsimile names
 * are cached, so a sections pane built late fills at once. ChildView hands the panes the active
 * tab's document. Deferred work is checked against a weak pointer to alive_ and is skipped once
 * that is gone.
 */
#include "shell/ui/panes/FramePaneContents.h"

#include <wx/sizer.h>

#include <filesystem>

#include "document/CVornelTabDoc.h"
#include "document/instruments/InstrumentBaseUse.h"
#include "model/instrument/CInstrumentDlg.h"
#include "platform/UserPrompts.h"
#include "platform/commands/CommandCatalogue.h"
#include "shell/app/CVornelTabApp.h"
#include "shell/app/Profile.h"
#include "shell/commands/ApplicationCommands.h"
#include "shell/commands/InstrumentBaseCommands.h"
#include "shell/files/FileHelpers.h"
#include "shell/palettes/PaletteCommands.h"
#include "shell/ui/CChildFrame.h"
#include "shell/files/PathHelpers.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/panes/DatabaseBar.h"
#include "shell/ui/panes/ListPanes.h"
#include "shell/ui/panes/PaletteWindows.h"
#include "shell/ui/panes/PaneTools.h"
#include "shell/ui/panes/PropertiesPane.h"
#include "model/instrument/CInstrument.h"
#include "model/instrument/CInstrumentDlg.h"
#include "model/text/CFacsimileListDlg.h"
#include "model/score/CSystemArray.h"
#include "view/commands/ScoreCommandSupport.h"
#include "view/facsimile/FacsimileCommands.h"
#include "view/ui/ScoreCanvas.h"
#include "view/ui/charts/ChordPalette.h"

namespace vornel {

namespace {

// Command ids of each list pane's tool bar, in tool order.
constexpr int kSectionTools[] = {cmd::kSectionSettings, cmd::kAddSection, cmd::kDeleteSection, cmd::kCopySection,
                                 cmd::kPasteSection};
constexpr int kFacsimileTools[] = {cmd::kPaneManageFacsimiles, cmd::kOpenSelectedImage, cmd::kCloseImage,
                                   cmd::kOpenImageFromDisk,    cmd::kFacsimileUrl,      cmd::kPaneCloseImage};
constexpr int kTemplateTools[] = {cmd::kCreateANewDocumentFromThisTemplate, cmd::kApplyThisTemplateToDocument,
                                  cmd::kDeleteTemplate, cmd::kSaveAsATemplate, cmd::kOpenTemplatesRootDirectory};
constexpr int kInstrumentTools[] = {
    cmd::kImportAnotherInstrumentBank, cmd::kOpenInstrumentDatabase,           cmd::kEditInstrument,
    cmd::kImportInstrumentInSection,   cmd::kImportActiveInstrumentToDatabase, cmd::kApplyThisInstrumentDefinition,
    cmd::kDeleteInstrumentFromDatabase};

// A one-pane vertical sizer makes the pane fill its host window.
void PutInHost(wxWindow* host, wxWindow* pane) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(pane, 1, wxEXPAND);
  host->SetSizer(sizer);
  host->Layout();
}

// Appends '/' unless the folder is empty or already ends in one. "tpl" becomes "tpl/", so a
// template name can be added straight after it.
std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

// The active tab's document as the panes' tablature view.
class FramePaneContents::ChildView : public panes::TabView {
 public:
  // Each override dereferences child, so ActiveTabView must set it before the panes call in.
  explicit ChildView(CMainFrame& frame) : frame_(frame) {}
  CChildFrame* child = nullptr;

  CVornelTabDoc& Document() override { return child->Document(); }
  void OnSectionListDblClk(int index) override {
    CVornelTabDoc& doc = child->Document();
    // The section list is redrawn only when SetActiveSection returns nonzero.
    if (doc.SetActiveSection(index) != 0) doc.UpdateSectionList();
  }
  void OnFacsimileListDblClk(int index) override {
    if (index < 0) {
      // A negative index asks the frame to open an image.
      frame_.DispatchCommand(cmd::kOpenFacsimileImage);
    } else {
      // The entry's picture in the tab's image viewer, whose pane shows.
      view::ViewFacsimile(child->Document(), static_cast<size_t>(index));
    }
  }
  // The base's entry in the instrument sheet; the list shows the base as saved after it.
  void EditLibraryInstrument(int index) override {
    if (view::EditLibraryInstrument(index)) refillInstruments();
  }
  // "Apply this instrument definition": the active line's definition becomes the entry's.
  void ReplaceInstrumentFromLibrary(int index) override {
    // Only a ScoreCanvas has a view to apply the definition to; for any other canvas nothing
    // happens.
    if (auto* canvas = dynamic_cast<view::ScoreCanvas*>(child->Canvas())) {
      view::ReplaceInstrumentFromLibrary(canvas->View(), index);
    }
  }

  // Set by the FramePaneContents constructor to refill the instruments list.
  std::function<void()> refillInstruments;

 private:
  CMainFrame& frame_;
};

FramePaneContents::FramePaneContents(CMainFrame& frame, CVornelTabApp& app)
    : frame_(frame), app_(app), view_(std::make_unique<ChildView>(frame)) {
  // The explorer opens a chosen path as a document through OpenDocumentFile.
  explorer_ = new FileExplorerPane(frame.PaneHost(CMainFrame::kFileExplorer), *this,
                                   [this](const std::string& path) { OpenDocumentFile(app_, frame_, path); });
  PutInHost(frame.PaneHost(CMainFrame::kFileExplorer), explorer_);

  // The sections page waits for its first showing; Sections() builds it.
  BuildWhenShown(CMainFrame::kSections, [this] { Sections(); });

  templates_ = new SplitListPane(frame.PaneHost(CMainFrame::kTemplates), "Templates",
                                 {panes::ListId::kTemplates, "Document Templates", kTemplateTools},
                                 {panes::ListId::kInstruments, "Instruments", kInstrumentTools}, *this);
  // The refill hooks let each list reload itself: templates from the folder, instruments from the
  // base.
  templates_->Top()->refill = [this] { FillTemplates(); };
  templates_->Bottom()->refill = [this] { templates_->Bottom()->Fill(InstrumentBaseNames()); };
  view_->refillInstruments = [this] { templates_->Bottom()->Fill(InstrumentBaseNames()); };
  PutInHost(frame.PaneHost(CMainFrame::kTemplates), templates_);

  BuildWhenShown(CMainFrame::kProperties, [this] { Properties(); });

  PaletteRouting routing;
  // A palette is clicked between keys typed into the score: the keys stay with the score, also
  // when the palette was chosen in its selector box, which keeps them otherwise.
  routing.send = [this](const view::CommandEvent& event) {
    frame_.DispatchCommand(event);
    frame_.GiveKeysToScore();
  };
  // Palette buttons ask the frame for each command's state.
  routing.state = [this](int id) { return frame_.CommandStateOf(id); };
  palettes_ = new SplitPalettePane(frame.PaneHost(CMainFrame::kPalettes), frame.DockManager(), routing);
  PutInHost(frame.PaneHost(CMainFrame::kPalettes), palettes_);

  BuildWhenShown(CMainFrame::kChordCharts, [this] { ChordPalette(); });
  // The group bar gets the app's xml folder as its group folder and the data folder as its
  // document root. Its opener returns OpenDocumentFile's result.
  database_ = new CDatabaseBar(
      frame.PaneHost(CMainFrame::kDocumentGroup), app_.xmlFolder, app_.dataFolder,
      GetDocumentRootUrl(app_.htmlRoot, app_.xmlFolder), [this](int id) { frame_.DispatchCommand(id); },
      [this](const std::string& path) { return OpenDocumentFile(app_, frame_, path); });
  PutInHost(frame.PaneHost(CMainFrame::kDocumentGroup), database_);

  // An empty data folder falls back to the working directory.
  explorer_->ShowFolder(app_.dataFolder.empty() ? std::filesystem::current_path().string() : app_.dataFolder);
  FillTemplates();
  // The instrument base is read when its list first shows.
  WhenFirstShown(frame.PaneHost(CMainFrame::kTemplates), [this] { templates_->Bottom()->Fill(InstrumentBaseNames()); });
  // Queued, so the properties fill after construction ends.
  RefreshProperties();
}

FramePaneContents::~FramePaneContents() {
  *alive_ = false;
  // A torn-off palette is a pane of the main window's dock, which goes before the window's
  // children do.
  if (palettes_ != nullptr) palettes_->DropFloatingCopy();
}

void FramePaneContents::BuildWhenShown(int page, std::function<void()> build) {
  // The callback keeps only a weak pointer, so build runs only while alive_'s owner still exists.
  // The page int is cast back to LeftPane for PaneHost.
  std::weak_ptr<bool> alive = alive_;
  WhenFirstShown(frame_.PaneHost(static_cast<CMainFrame::LeftPane>(page)), [alive, build = std::move(build)] {
    if (!alive.expired()) build();
  });
}

// Pages built in the constructor always count as built.
bool FramePaneContents::Built(int page) const {
  switch (page) {
    case CMainFrame::kSections: return sections_ != nullptr;
    case CMainFrame::kProperties: return properties_ != nullptr;
    case CMainFrame::kChordCharts: return chordPalette_ != nullptr;
    default: return true;
  }
}

SplitListPane* FramePaneContents::Sections() {
  // Built on the first request, then filled at once from the lines, active index and facsimile
  // names cached by earlier calls.
  if (sections_ != nullptr) return sections_;
  wxWindow* host = frame_.PaneHost(CMainFrame::kSections);
  sections_ = new SplitListPane(host, "Sections", {panes::ListId::kSections, "Sections", kSectionTools},
                                {panes::ListId::kFacsimiles, "Facsimiles", kFacsimileTools}, *this);
  PutInHost(host, sections_);
  sections_->Top()->Fill(sectionLines_, activeSection_);
  sections_->Bottom()->Fill(facsimileNames_);
  return sections_;
}

PropertiesPane* FramePaneContents::Properties() {
  if (properties_ != nullptr) return properties_;
  wxWindow* host = frame_.PaneHost(CMainFrame::kProperties);
  // Property edits go out as frame commands, and the second callback asks the frame to reset its
  // layout.
  properties_ = new PropertiesPane(host, [this](int id) { SendCommand(id); }, [this] { frame_.RequestLayoutReset(); });
  PutInHost(host, properties_);
  FillProperties();
  return properties_;
}

CChordPalette* FramePaneContents::ChordPalette() {
  if (chordPalette_ != nullptr) return chordPalette_;
  wxWindow* host = frame_.PaneHost(CMainFrame::kChordCharts);
  // The chord palette shows the alfabeto of the active document's active line.
  chordPalette_ = new CChordPalette(
      host,
      [this]() -> CTabInstrument* {
        CChildFrame* child = frame_.ActiveChild();
        CInstrument* line = child != nullptr ? child->Document().GetActiveInstrument() : nullptr;
        return line != nullptr && line->definition != nullptr ? &line->definition->tabInstrument : nullptr;
      },
      [this](int id) { return frame_.Picture(id, 16); });
  PutInHost(host, chordPalette_);
  chordPalette_->Reload();
  return chordPalette_;
}

palettes::PaletteTarget& FramePaneContents::PaletteCommandTarget() { return *palettes_; }

void FramePaneContents::RunDocumentGroupCommand(int id) {
  CChildFrame* child = frame_.ActiveChild();
  // The document is null when no child is active, and RunCommand then beeps on an add.
  database_->RunCommand(id, child != nullptr ? &child->Document() : nullptr);
}

void FramePaneContents::RefreshProperties() {
  // Calls made before the queued update runs add nothing; three calls in one handler give a single
  // UpdateProperties.
  if (propertiesQueued_) return;
  propertiesQueued_ = true;
  std::weak_ptr<bool> alive = alive_;
  frame_.CallAfter([this, alive] {
    // The frame may run the call after this object is gone, and the expired weak pointer shows
    // that.
    if (alive.expired()) return;
    propertiesQueued_ = false;
    UpdateProperties();
  });
}

void FramePaneContents::UpdateProperties() {
  // The chord palette follows the active document's line.
  if (chordPalette_ != nullptr) chordPalette_->Reload();
  FillProperties();
}

void FramePaneContents::FillProperties() {
  if (properties_ == nullptr) return;
  CChildFrame* child = frame_.ActiveChild();
  // With no child or no sections, the properties list is cleared.
  if (child == nullptr || child->Document().sections.empty()) {
    properties_->UpdatePropList(nullptr, nullptr);
    return;
  }
  CVornelTabDoc& doc = child->Document();
  // Clamping first keeps the active index inside the section list before GetActiveSection reads
  // it.
  doc.sections.ClampActiveSection();
  properties_->UpdatePropList(&doc, doc.GetActiveSection());
}

void FramePaneContents::ShowSections(const std::vector<std::string>& lines, int active) {
  // Cached so that a sections pane built later shows the same lines.
  sectionLines_ = lines;
  activeSection_ = active;
  if (sections_ != nullptr) sections_->Top()->Fill(lines, active);
  // The active section's facsimiles by their file names.
  std::vector<std::string> facsimiles;
  if (CChildFrame* child = frame_.ActiveChild(); child != nullptr && !child->Document().sections.empty()) {
    CVornelTabDoc& doc = child->Document();
    doc.sections.ClampActiveSection();
    const CFacsimileListDlg& list = doc.GetActiveSection()->facsimiles;
    // Names follow the facsimile list's order, so a row index is the facsimile index that the
    // double-click and RemoveFacsimile use.
    for (size_t i = 0; i < list.size(); ++i) facsimiles.push_back(list.GetImageName(i));
  }
  ShowFacsimiles(facsimiles);
  RefreshProperties();
}

void FramePaneContents::ShowFacsimiles(const std::vector<std::string>& names) {
  facsimileNames_ = names;
  if (sections_ != nullptr) sections_->Bottom()->Fill(names);
}

void FramePaneContents::FillTemplates() {
  const std::string folder = app_.options.templatesFolder;
  std::error_code error;
  std::vector<std::string> names;
  // The error_code overload makes a missing folder give an empty list instead of an exception. A
  // null result from ListTemplateFiles also leaves the list empty.
  if (!folder.empty() && std::filesystem::is_directory(folder, error)) {
    if (const auto listed = ListTemplateFiles(folder)) names = *listed;
  }
  templates_->Top()->Fill(names);
}

// --- PaneServices

panes::TabView* FramePaneContents::ActiveTabView() {
  CChildFrame* child = frame_.ActiveChild();
  // Null when no child is active or its title page shows; otherwise the single ChildView is
  // rebound to the active child.
  if (child == nullptr || child->TitlePageView()) return nullptr;
  view_->child = child;
  return view_.get();
}

void FramePaneContents::SendCommand(int id) { frame_.DispatchCommand(id); }

void FramePaneContents::NewDocumentFromTemplate(const std::string& name) {
  OpenTemplateAsNewDocument(app_, frame_, WithSlash(app_.options.templatesFolder) + name);
}

void FramePaneContents::ApplyTemplate(const std::string& name) {
  if (CChildFrame* child = frame_.ActiveChild()) child->Document().ApplyTemplate(WithSlash(app_.options.templatesFolder) + name);
}

bool FramePaneContents::DeleteTemplate(const std::string& name) {
  std::error_code error;
  // True only when a file was removed without error; a missing file gives false.
  return std::filesystem::remove(std::filesystem::path(WithSlash(app_.options.templatesFolder) + name), error) && !error;
}

void FramePaneContents::ChooseTemplatesFolder() {
  const auto folder = Prompts().PromptFolder("Templates", app_.options.templatesFolder);
  // A cancel keeps the old folder. The choice is stored with a trailing slash and written under
  // TemplatesPath in the session profile.
  if (!folder) return;
  app_.options.templatesFolder = WithSlash(*folder);
  app_.Profile().WriteText(kSessionProfile, "TemplatesPath", app_.options.templatesFolder);
}

// The templates dialog over the base; the list then shows the base as saved.
void FramePaneContents::SelectInstrumentBase() {
  // A local CInstrumentDlg serves ChooseFromTemplates and is dropped on return.
  CInstrumentDlg scratch;
  ChooseFromTemplates(scratch);
  templates_->Bottom()->Fill(InstrumentBaseNames());
}

void FramePaneContents::DeleteInstrument(int index) {
  // The list is refilled only when DeleteBaseInstrument reports success.
  if (DeleteBaseInstrument(index)) templates_->Bottom()->Fill(InstrumentBaseNames());
}

void FramePaneContents::AddLibraryInstrumentToSection(int index) {
  // Commands raised while adding go to the frame through DispatchCommand.
  AddBaseInstrumentToSection(app_, index, [this](int command) { frame_.DispatchCommand(command); });
}
void FramePaneContents::RemoveFacsimile(int index) {
  CChildFrame* child = frame_.ActiveChild();
  // Ignored when no child is active or the index is negative.
  if (child == nullptr || index < 0) return;
  view::RemoveFacsimile(child->Document(), static_cast<size_t>(index));
}

// Points the explorer at the app's xml folder, the folder the group bar uses for its groups.
void FramePaneContents::GoToXmlFolder() { explorer_->ShowFolder(app_.xmlFolder); }

}  // namespace vornel
