#include "import/Importer.h"

#include <set>
#include <vector>

#include "document/CBriotabDoc.h"
#include "import/text/TextImportSupport.h"
#include "platform/BuildBudget.h"
#include "platform/UserPrompts.h"

namespace vornel {

size_t Importer::Import(const std::string& path, CBriotabDoc& doc) const {
  return ReadWithinBudget(path, doc, [&] { return ImportSections(path, doc); });
}

size_t ReadWithinBudget(const std::string& path, CBriotabDoc& doc, const std::function<size_t()>& read) {
  BuildBudget budget = BuildBudget::OfFile(path);
  std::set<const CSystemArray*> sectionsBefore;
  for (size_t i = 0; i < doc.sections.size(); ++i) sectionsBefore.insert(doc.sections.at(i));
  const CSystemArray* activeBefore = ActiveSectionOf(doc);
  try {
    const ScopedBuildBudget scope(budget);
    return read();
  } catch (const BuildBudgetExceeded& exceeded) {
    // What the reading added goes again, wherever it stands; the document is as it was.
    std::vector<CSystemArray*> added;
    for (size_t i = 0; i < doc.sections.size(); ++i) {
      if (!sectionsBefore.contains(doc.sections.at(i))) added.push_back(doc.sections.at(i));
    }
    RemoveSections(doc, added, activeBefore);
    doc.UpdateSectionList();
    Prompts().ShowMessage(path + ":\n" + exceeded.what(), MessageKind::kError);
    return 0;
  }
}

}  // namespace vornel
