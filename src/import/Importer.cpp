#include "import/Importer.h"

#include <set>
#include <vector>

#include "document/CBriotabDoc.h"
#include "import/text/TextImportSupport.h"
#include "model/score/CSystemArray.h"
#include "platform/BuildBudget.h"
#include "platform/UserPrompts.h"

namespace vornel {

size_t Importer::Import(const std::string& path, CBriotabDoc& doc, const ImportFinish& finish) const {
  return ReadWithinBudget(path, doc, [&] { return ImportSections(path, doc); }, finish);
}

namespace {

thread_local ScopedImportEstimate* estimateReport = nullptr;

// Hands what the budget measured at the most to the report, when one listens.
void ReportEstimate(const BuildBudget& budget, bool refused) {
  if (estimateReport == nullptr) return;
  estimateReport->Take({budget.Peak(), budget.Work(), budget.Asked(), budget.LimitBytes(), refused});
}

}  // namespace

ScopedImportEstimate::ScopedImportEstimate() : previous_(estimateReport) { estimateReport = this; }

ScopedImportEstimate::~ScopedImportEstimate() { estimateReport = previous_; }

void ScopedImportEstimate::Take(const ImportEstimate& estimate) {
  // The reading that came nearest its limit stands for all.
  const auto share = [](const ImportEstimate& e) {
    return e.limit == 0 ? 0.0 : static_cast<double>(e.asked) / static_cast<double>(e.limit);
  };
  if (estimate_.limit == 0 || share(estimate) >= share(estimate_)) estimate_ = estimate;
}

size_t ReadWithinBudget(const std::string& path, CBriotabDoc& doc, const std::function<size_t()>& read,
                        const ImportFinish& finish) {
  BuildBudget budget = BuildBudget::OfFile(path);
  std::set<const CSystemArray*> sectionsBefore;
  for (size_t i = 0; i < doc.sections.size(); ++i) sectionsBefore.insert(doc.sections.at(i));
  const CSystemArray* activeBefore = ActiveSectionOf(doc);
  const auto added = [&] {
    std::vector<CSystemArray*> sections;
    for (size_t i = 0; i < doc.sections.size(); ++i) {
      if (!sectionsBefore.contains(doc.sections.at(i))) sections.push_back(doc.sections.at(i));
    }
    return sections;
  };
  try {
    const ScopedBuildBudget scope(budget);
    budget.CountWork();
    const size_t count = read();
    if (count > 0 && finish) finish(count);
    // What the import took to its end, for the report: what is finished stands.
    try {
      ReadBudgetMeters(true);
    } catch (const BuildBudgetExceeded&) {
    }
    ReportEstimate(budget, false);
    return count;
  } catch (const BuildBudgetExceeded& exceeded) {
    ReportEstimate(budget, true);
    // What the reading added goes again, wherever it stands; the document is as it was.
    RemoveSections(doc, added(), activeBefore);
    doc.UpdateSectionList();
    Prompts().ShowMessage(path + ":\n" + exceeded.what(), MessageKind::kError);
    return 0;
  }
}

}  // namespace vornel
