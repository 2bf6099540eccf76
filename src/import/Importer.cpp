#include "import/Importer.h"

#include <set>
#include <vector>

#include "document/CBriotabDoc.h"
#include "import/ImportLayoutWeights.h"
#include "import/text/TextImportSupport.h"
#include "model/events/CMetaEvent.h"
#include "model/instrument/CInstrument.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "model/voice/nChord.h"
#include "model/text/CTrackText.h"
#include "platform/BuildBudget.h"
#include "platform/UserPrompts.h"

namespace vornel {

size_t Importer::Import(const std::string& path, CBriotabDoc& doc) const {
  return ReadWithinBudget(path, doc, [&] { return ImportSections(path, doc); }, Weights());
}

void ChargeShapedTexts(const std::vector<CSystemArray*>& sections, const ImportWeights& weights) {
  for (const CSystemArray* section : sections) {
    for (const size_t t : {CSystemArray::kTitle, CSystemArray::kAuthor, CSystemArray::kComments, CSystemArray::kEndText}) {
      ChargeWork(section->texts.at(t)->text.size() * weights.headingTextByte);
    }
    uint64_t markText = 0;
    for (const auto& system : section->systems.items()) {
      if (system == nullptr) continue;
      for (const auto& line : system->lines.items()) {
        if (line == nullptr) continue;
        for (const nChordArray* voice : {&line->firstVoice, &line->secondVoice}) {
          for (const auto& event : *voice) {
            if (event == nullptr) continue;
            for (const auto& mark : event->metaEvents.items()) {
              if (mark != nullptr) markText += mark->text.size();
            }
          }
        }
      }
    }
    ChargeWork(markText * weights.markTextByte);
  }
}

namespace {

thread_local ScopedImportEstimate* estimateReport = nullptr;

// Hands the budget's most at once to the report, when one listens.
void ReportEstimate(const BuildBudget& budget, bool refused) {
  if (estimateReport == nullptr) return;
  estimateReport->Take({budget.Peak(), budget.WorkPeak(), budget.Asked(), budget.LimitBytes(), refused});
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
                        const ImportWeights& weights) {
  BuildBudget budget = BuildBudget::OfFile(path);
  budget.SetLayoutWeights(weights.layout);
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
    ChargeWork(budget.StoredBytes() * weights.fileByte);
    const size_t count = read();
    ChargeShapedTexts(added(), weights);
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
