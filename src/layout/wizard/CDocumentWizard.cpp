/*
 * Connects the wizard's two pages to a document and to a process-wide runner slot that the window
 * layer fills. The constructor loads both pages from the document; the runner shows them and
 * reports Finish or Cancel, and End then decides what the document keeps. The button handlers go
 * through the installed dialogs, and each one that can change the document reloads the page fields
 * from it afterwards. RunNewDocumentWizard and RunnerSectionWizard each build a wizard, run it
 * once and pass the runner's answer to End.
 */
#include "layout/wizard/CDocumentWizard.h"

#include <algorithm>

#include "document/CBriotabDoc.h"
#include "document/CVornelTabDoc.h"
#include "layout/wizard/WizardDialogs.h"
#include "model/score/CSystemArray.h"
#include "platform/ServiceSlots.h"

namespace vornel {

namespace {

// The slot's default is never handed out: without a runner there is no wizard to run.
// A service the editor's window installs, not drawing state: one per process by design.
class NoRunner : public DocumentWizardRunner {
 public:
  bool Run(CDocumentWizard&) override { return false; }
} g_noRunner;
// The slot starts out holding g_noRunner, whose Run reports Cancel.
ObjectSlot<DocumentWizardRunner> g_runner("document wizard", g_noRunner);

}  // namespace

DocumentWizardRunner* WizardRunnerInForce() {
  // Get is reached only when InForce reports a runner, so callers receive null rather than the
  // default.
  return g_runner.InForce() != nullptr ? &g_runner.Get() : nullptr;
}

// Exchange hands back what was in force, and the destructor puts it back, so nested scopes must
// end in the reverse order of their creation.
ScopedWizardRunner::ScopedWizardRunner(DocumentWizardRunner& runner) : previous_(g_runner.Exchange(&runner)) {}

ScopedWizardRunner::~ScopedWizardRunner() { g_runner.Exchange(previous_); }

CDocumentWizard::CDocumentWizard(CBriotabDoc& doc, bool addSection) : doc_(doc), addSection_(addSection) {
  // The first page starts from the document's values; the section page builds its working section
  // from the active section.
  documentPage.ExchangeWithDocument(doc, true);
  sectionPage.Init(doc);
}

bool CDocumentWizard::EditHeadingFont(bool author) {
  return WizardDialogsInForce().EditTextFont(
      doc_.settings.Text(author ? CDocumentSettings::kAuthor : CDocumentSettings::kTitle));
}

bool CDocumentWizard::BrowseImage() {
  std::string path = WizardDialogsInForce().ChooseImageFile();
  if (path.empty()) return false;
  documentPage.imagePath = std::move(path);
  return true;
}

bool CDocumentWizard::EditSectionFonts() { return WizardDialogsInForce().EditDocumentFonts(doc_.settings.pageSettings); }

bool CDocumentWizard::EditMoreProperties() {
  // The page's edits go into the document first, so the dialog shows them; on Cancel they stay
  // there.
  documentPage.ExchangeWithDocument(doc_, false);
  if (!WizardDialogsInForce().EditDocumentInformation(doc_.settings)) return false;
  documentPage.ExchangeWithDocument(doc_, true);
  return true;
}

bool CDocumentWizard::LoadDocumentTemplate() {
  // Only a CVornelTabDoc can open a template, and only in create mode; anything else returns false
  // without showing a dialog.
  auto* file = dynamic_cast<CVornelTabDoc*>(&doc_);
  if (file == nullptr || !OffersTemplate()) return false;
  const std::optional<std::string> path = WizardDialogsInForce().ChooseDocumentTemplate();
  if (!path || path->empty()) return false;
  // A template that cannot be opened leaves the document and the pages as they were.
  if (!file->OpenDocumentInFolder(*path)) return false;
  // Opening the template replaced the document's sections, so the section page is rebuilt from the
  // template's active section.
  sectionPage.Init(doc_);
  // The template's own title and author are not this document's: the boxes show hints.
  doc_.settings.Text(CDocumentSettings::kTitle).text.clear();
  doc_.settings.Text(CDocumentSettings::kAuthor).text.clear();
  doc_.settings.Text(CDocumentSettings::kSource).text.clear();
  doc_.settings.Text(CDocumentSettings::kComments).text.clear();
  documentPage.ExchangeWithDocument(doc_, true);
  return true;
}

std::unique_ptr<CSystemArray> CDocumentWizard::End(bool finished) {
  // In add-section mode a Cancel leaves the document as it was; in create mode the first page is
  // written either way.
  if (finished || !addSection_) documentPage.ExchangeWithDocument(doc_, false);
  if (!finished) return nullptr;
  return sectionPage.BuildSection();
}

std::unique_ptr<CSystemArray> RunnerSectionWizard::BuildSection(CBriotabDoc& doc) {
  CDocumentWizard wizard(doc, true);
  const bool finished = runner_.Run(wizard);
  return wizard.End(finished);
}

std::unique_ptr<CSystemArray> RunnerSectionWizard::BuildProposedSection(CBriotabDoc& doc,
                                                                        const SectionProposal& proposal) {
  CDocumentWizard wizard(doc, true);
  wizard.sectionPage.Propose(proposal);
  const bool finished = runner_.Run(wizard);
  return wizard.End(finished);
}

bool RunNewDocumentWizard(CBriotabDoc& doc, DocumentWizardRunner& runner) {
  CDocumentWizard wizard(doc, false);
  const bool finished = runner.Run(wizard);
  std::unique_ptr<CSystemArray> section = wizard.End(finished);
  if (section == nullptr) return false;
  // The built section is recalculated before it enters the document.
  section->RecalculateSection(CSystemArray::VoiceAlignment::kAsTheyStand);
  if (doc.sections.empty()) {
    doc.sections.push_back(std::move(section));
  } else {
    // An active index of -1 is clamped to 0, so the first section is the one that is replaced.
    doc.sections.replace(static_cast<size_t>(std::max(doc.sections.activeSection, 0)), std::move(section));
  }
  doc.sections.Renumber();
  doc.sections.activeSection = -1;
  doc.SetActiveSection(0);
  return true;
}

}  // namespace vornel
