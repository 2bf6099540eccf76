#include "import/tab/TabImporter.h"

#include <array>
#include <filesystem>
#include <memory>

#include "document/CBriotabDoc.h"
#include "document/SectionWizard.h"
#include "import/ImportWarnings.h"
#include "import/Importer.h"
#include "import/tab/TabImport.h"
#include "import/text/TextImportSupport.h"
#include "model/score/CSystemArray.h"
#include "model/undo/CUndoSectionArray.h"
#include "platform/UserPrompts.h"

namespace vornel {

namespace {

constexpr std::array<std::string_view, 1> kExtensions = {".tab"};

// Reads `bytes` into `target`, made active first (`answered`: the wizard made it, and what the
// user answered stands). The sections the read added, with `target` first; none when the read
// failed (they are taken out again). `cancelled` tells that the wizard was cancelled at a
// further piece.
std::vector<CSystemArray*> ReadInto(CSystemArray& target, bool answered, std::string_view bytes,
                                    const std::string& path, CBriotabDoc& doc, const CSystemArray* activeBefore,
                                    bool& cancelled) {
  doc.SetActiveSection(doc.sections.IndexOf(&target));
  TabImport tab(doc);
  if (answered) tab.KeepSectionChoices();
  std::vector<CSystemArray*> sections = {&target};
  const std::vector<CSystemArray*>& more = tab.AddedSectionList();
  const int read = tab.ReadText(bytes, path);
  sections.insert(sections.end(), more.begin(), more.end());
  cancelled = tab.WizardCancelled();
  if (read != 0) return sections;
  RemoveSections(doc, sections, activeBefore);
  return {};
}

// The section an import's first piece goes into. The active section when it holds no music
// (the one section of a new document): a copy of it is read into instead, so that a failed read
// leaves it as it was, and `replaced` names it, to be taken out once the import has read
// something. Otherwise a section the import's wizard adds, proposing what the reading of
// `bytes` finds; null when it was cancelled.
CSystemArray* FirstSection(CBriotabDoc& doc, CSystemArray*& replaced, std::string_view bytes) {
  replaced = nullptr;
  const int32_t active = doc.sections.activeSection;
  if (CSystemArray* empty = const_cast<CSystemArray*>(ActiveSectionOf(doc)); empty != nullptr && empty->HasNoMusic()) {
    CSystemArray* copy = doc.sections.insert(static_cast<size_t>(active) + 1, CopySection(*empty));
    doc.sections.Renumber();
    replaced = empty;
    return copy;
  }
  const SectionProposal proposal = TabImport::ProposalFor(doc, bytes);
  return AddSectionWithWizard(doc, &proposal);
}

// After an import that read something: the empty section its first piece took the place of
// goes, the last section read stays active. It goes last, once every section of the import
// exists, so that none of them can stand at its address: callers tell the sections an import
// added by comparing the sections before and after it.
void TakeOutReplaced(CBriotabDoc& doc, CSystemArray* replaced) {
  if (replaced == nullptr) return;
  RemoveSections(doc, {replaced}, ActiveSectionOf(doc));
}

// The status line after an import: how many pieces came in, and that a cancelled wizard ended
// it there.
void ShowPiecesImported(size_t pieces, bool cancelled) {
  const std::string count = pieces == 1 ? "1 piece imported" : std::to_string(pieces) + " pieces imported";
  Prompts().ShowStatusText(cancelled ? "Import cancelled: " + count : count);
}

}  // namespace

std::span<const std::string_view> TabImporter::Extensions() const { return kExtensions; }

bool TabImporter::TakesSignature(std::span<const uint8_t>) const { return false; }

std::string_view TabImporter::PromptTitle() const { return TabImport::kPromptTitle; }

std::string_view TabImporter::FilePattern() const { return TabImport::kFilePattern; }

size_t TabImporter::ImportSections(const std::string& path, CBriotabDoc& doc) const { return ImportTabFile(path, doc); }

size_t ImportTabFile(const std::string& path, CBriotabDoc& doc) {
  const ImportReport report(path);
  const std::optional<std::string> bytes = OpenImportFile(path, TabImport::kOpenFailedMessage);
  if (!bytes) return 0;
  const CSystemArray* activeBefore = ActiveSectionOf(doc);
  ImportSectionWizard wizard;
  CSystemArray* replaced = nullptr;
  CSystemArray* target = FirstSection(doc, replaced, *bytes);
  if (target == nullptr) return 0;
  bool cancelled = false;
  const size_t read = ReadInto(*target, replaced == nullptr, *bytes, path, doc, activeBefore, cancelled).size();
  if (read == 0) return 0;
  TakeOutReplaced(doc, replaced);
  ShowPiecesImported(read, cancelled);
  return read;
}

size_t ImportTabFiles(const std::vector<std::string>& files, CBriotabDoc& doc) {
  if (files.empty()) return 0;
  const ImportReport report(std::filesystem::path(files.front()).parent_path().string());
  const CSystemArray* activeBefore = ActiveSectionOf(doc);
  // One wizard serves every file: the first file's first section is asked for (or is the empty
  // active section's place), each later section is a copy of the answer.
  ImportSectionWizard wizard;
  CSystemArray* replaced = nullptr;
  // The wizard, when asked for the first section, proposes what the first file's reading
  // finds (a file that cannot be read proposes nothing, and says so when its turn comes).
  const std::optional<std::string> firstBytes = ReadImportFile(files.front());
  CSystemArray* target = FirstSection(doc, replaced, firstBytes.value_or(std::string()));
  if (target == nullptr) return 0;
  bool answered = replaced == nullptr;
  size_t added = 0;
  bool cancelled = false;
  for (const std::string& path : files) {
    bool reading = false;
    bool madeForThisFile = false;
    bool readFailed = false;
    const size_t read = ReadWithinBudget(path, doc, [&]() -> size_t {
      const std::optional<std::string> bytes = OpenImportFile(path, TabImport::kOpenFailedMessage);
      if (!bytes) return 0;
      if (target == nullptr) {
        const SectionProposal proposal = TabImport::ProposalFor(doc, *bytes);
        target = AddSectionWithWizard(doc, &proposal);
        if (target == nullptr) return 0;
        madeForThisFile = true;
        answered = true;
      }
      reading = true;
      const size_t sections = ReadInto(*target, answered, *bytes, path, doc, activeBefore, cancelled).size();
      readFailed = sections == 0;
      return sections;
    });
    if (wizard.Cancelled()) {
      cancelled = true;
      added += read;
      break;
    }
    if (read == 0 && !reading) continue;  // the file could not be opened: its section waits for the next
    // A failed read has taken its sections out already, and a refused one what it appended; only
    // the first section, made before a refused read, is left to take out.
    if (read == 0 && !readFailed && !madeForThisFile) RemoveSections(doc, {target}, activeBefore);
    added += read;
    target = nullptr;
  }
  if (target != nullptr && !cancelled) RemoveSections(doc, {target}, activeBefore);
  if (added == 0) return 0;
  TakeOutReplaced(doc, replaced);
  ShowPiecesImported(added, cancelled);
  return added;
}

}  // namespace vornel
