/*
 * Builds new sections through a replaceable wizard held in a service slot, and inserts them into a
 * document. The default wizard copies the active section's first instrument into a section of the
 * default shape. ScopedSectionWizard swaps another wizard in for a scope. ImportSectionWizard asks
 * the previously installed wizard once per import and hands out copies of its answer.
 * AddSectionWithWizard asks the wizard in force, lays the section out, inserts it and makes it
 * active.
 */
#include "document/SectionWizard.h"

#include <algorithm>

#include "document/CBriotabDoc.h"
#include "model/score/CSystemArray.h"
#include "model/undo/CUndoSectionArray.h"
#include "platform/ServiceSlots.h"

namespace vornel {

namespace {

constexpr const char* kServiceName = "section wizard";

SectionWizard g_defaultWizard;
// The slot falls back to this default wizard, registered under kServiceName.
ObjectSlot<SectionWizard> g_wizard(kServiceName, g_defaultWizard);

}  // namespace

std::unique_ptr<CSystemArray> SectionWith(const CInstrumentDlg& definition) {
  auto section = std::make_unique<CSystemArray>();
  section->definitions.replace(0, definition.Clone());
  section->definitions.at(0)->EnsureStave();
  // The systems' lines were built on the constructor's definition.
  section->DeleteAllSystems();
  // The default number of systems is rebuilt on the cloned definition, so their lines match it.
  for (size_t s = 0; s < CSystemArray::kNewSystemCount; ++s) section->NewSystem(CSystemArray::kAppend);
  return section;
}

std::unique_ptr<CSystemArray> SectionWizard::BuildSection(CBriotabDoc& doc) {
  // A negative or out-of-range active index, or an active section without instruments, yields an
  // empty CSystemArray rather than null, so the default wizard never reports a cancel.
  const CSystemArray* active = doc.sections.activeSection >= 0 &&
                                       static_cast<size_t>(doc.sections.activeSection) < doc.sections.size()
                                   ? doc.sections.at(static_cast<size_t>(doc.sections.activeSection))
                                   : nullptr;
  if (active == nullptr || active->definitions.empty()) return std::make_unique<CSystemArray>();
  return SectionWith(*active->definitions.at(0));
}

void SectionProposal::ApplyTo(CSystemArray& section) const {
  if (!name.empty()) section.Title().text = name;
  if (HasMeter()) {
    section.numerator = numerator;
    section.denominator = denominator;
  }
}

std::unique_ptr<CSystemArray> SectionWizard::BuildProposedSection(CBriotabDoc& doc, const SectionProposal& proposal) {
  std::unique_ptr<CSystemArray> section = BuildSection(doc);
  if (section != nullptr) proposal.ApplyTo(*section);
  return section;
}

FixedSectionWizard::FixedSectionWizard(const CInstrumentDlg& definition) : definition_(definition.Clone()) {}

FixedSectionWizard::~FixedSectionWizard() = default;

std::unique_ptr<CSystemArray> FixedSectionWizard::BuildSection(CBriotabDoc&) { return SectionWith(*definition_); }

// Members initialise in declaration order. asked_ captures the wizard in force before installed_
// makes this one current, so asking it does not recurse into this object. installed_ is destroyed
// first, which restores that wizard.
ImportSectionWizard::ImportSectionWizard()
    : asked_(SectionWizards()), installed_(*this) {}

ImportSectionWizard::~ImportSectionWizard() = default;

std::unique_ptr<CSystemArray> ImportSectionWizard::BuildSection(CBriotabDoc& doc) { return Answer(doc, nullptr); }

std::unique_ptr<CSystemArray> ImportSectionWizard::BuildProposedSection(CBriotabDoc& doc,
                                                                        const SectionProposal& proposal) {
  return Answer(doc, &proposal);
}

std::unique_ptr<CSystemArray> ImportSectionWizard::Answer(CBriotabDoc& doc, const SectionProposal* proposal) {
  // A cancel is sticky: after the first request returned null, later requests return null without
  // asking again.
  if (cancelled_) return nullptr;
  if (answer_ == nullptr) {
    answer_ = proposal != nullptr ? asked_.BuildProposedSection(doc, *proposal) : asked_.BuildSection(doc);
    if (answer_ == nullptr) {
      cancelled_ = true;
      return nullptr;
    }
    copies_ = std::make_unique<SectionCopies>(*answer_);
    // A meter counts as chosen only when the user changed the proposed one. A proposal of 3/4
    // answered with 6/8 keeps 6/8 for every later piece, while an unchanged 3/4 lets each piece
    // take its own proposal.
    if (proposal != nullptr && proposal->HasMeter() &&
        (answer_->numerator != proposal->numerator || answer_->denominator != proposal->denominator)) {
      chosenMeter_.emplace(answer_->numerator, answer_->denominator);
    }
    // The answer itself stays as it was built: each section is a copy of it.
    return copies_->Copy();
  }
  std::unique_ptr<CSystemArray> section = copies_->Copy();
  if (proposal != nullptr) {
    // Each later piece has its own name, and its own meter unless the user chose one.
    section->Title().text = proposal->name;
    if (!chosenMeter_ && proposal->HasMeter()) {
      section->numerator = proposal->numerator;
      section->denominator = proposal->denominator;
    }
  }
  return section;
}

SectionWizard& SectionWizards() { return g_wizard.Get(); }

ScopedSectionWizard::ScopedSectionWizard(SectionWizard& wizard) : previous_(g_wizard.Exchange(&wizard)) {}

ScopedSectionWizard::~ScopedSectionWizard() { g_wizard.Exchange(previous_); }

CSystemArray* AddSectionWithWizard(CBriotabDoc& doc, const SectionProposal* proposal) {
  std::unique_ptr<CSystemArray> section =
      proposal != nullptr ? SectionWizards().BuildProposedSection(doc, *proposal) : SectionWizards().BuildSection(doc);
  if (section == nullptr) return nullptr;
  // Systems per page come from the page settings, but are at least 1 (a setting of 0 gives 1).
  section->stavesPerPage = std::max<int32_t>(static_cast<int32_t>(doc.settings.pageSettings.systemsPerPage), 1);
  section->RecalculateSection(CSystemArray::VoiceAlignment::kAsTheyStand);
  doc.TakeHeadingFonts(*section);
  const int32_t active = doc.sections.activeSection;
  // The section goes just after the active one, clamped to the end, or at the end when no section
  // is active (negative index). With three sections and active 2, `at` is 3, the end.
  const size_t at = active >= 0 ? std::min(static_cast<size_t>(active) + 1, doc.sections.size()) : doc.sections.size();
  CSystemArray* added = doc.sections.insert(at, std::move(section));
  doc.sections.Renumber(at);
  doc.SetActiveSection(static_cast<int>(at));
  doc.SetModifiedFlag(true);
  return added;
}

}  // namespace vornel
