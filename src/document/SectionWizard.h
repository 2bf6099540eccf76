#pragma once
// The add-section wizard: the user sets up a new section (its instrument, its layout) before
// the section is inserted after the active one. The window layer installs the wizard's pages;
// until then the wizard answers at once with a section of the default shape whose instrument
// is a copy of the active section's first one.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace vornel {

class CBriotabDoc;
class CInstrumentDlg;
class CSystemArray;
class SectionCopies;

// What an import's own reading found for the section it asks the wizard for: the wizard
// proposes it, and what the user answers stands.
struct SectionProposal {
  std::string name;         // the piece's title
  int32_t numerator = 0;    // the meter the reading found; 0 when it found none
  int32_t denominator = 0;
  bool HasMeter() const { return numerator > 0 && denominator > 0; }
  // The proposal's name and meter (where it has them) given to `section`.
  void ApplyTo(CSystemArray& section) const;
};

class SectionWizard {
 public:
  virtual ~SectionWizard() = default;
  // The section the wizard built for `doc`; null when the user cancelled.
  virtual std::unique_ptr<CSystemArray> BuildSection(CBriotabDoc& doc);
  // The same for an import, the reading's proposal offered: by default the section built,
  // named and in the meter proposed.
  virtual std::unique_ptr<CSystemArray> BuildProposedSection(CBriotabDoc& doc, const SectionProposal& proposal);
};

// Builds every section with a copy of one definition (tools and tests).
class FixedSectionWizard : public SectionWizard {
 public:
  explicit FixedSectionWizard(const CInstrumentDlg& definition);
  ~FixedSectionWizard() override;
  std::unique_ptr<CSystemArray> BuildSection(CBriotabDoc& doc) override;

 private:
  std::unique_ptr<CInstrumentDlg> definition_;
};

// A section of the default shape (eight systems) holding a copy of `definition`.
std::unique_ptr<CSystemArray> SectionWith(const CInstrumentDlg& definition);

// The wizard in force.
SectionWizard& SectionWizards();

// Installs `wizard` for its lifetime and restores the previous one after.
class ScopedSectionWizard {
 public:
  explicit ScopedSectionWizard(SectionWizard& wizard);
  ~ScopedSectionWizard();
  ScopedSectionWizard(const ScopedSectionWizard&) = delete;
  ScopedSectionWizard& operator=(const ScopedSectionWizard&) = delete;

 private:
  SectionWizard* previous_;
};

// The wizard of one import command: the wizard in force is asked the first time the import
// wants a section, and every later section of the same import (each further piece of a
// collection, each further file of a folder) is a copy of what it answered. After a Cancel
// nothing more is asked and no section comes. It is the wizard in force while it lives.
class ImportSectionWizard : public SectionWizard {
 public:
  ImportSectionWizard();
  ~ImportSectionWizard() override;
  ImportSectionWizard(const ImportSectionWizard&) = delete;
  ImportSectionWizard& operator=(const ImportSectionWizard&) = delete;
  std::unique_ptr<CSystemArray> BuildSection(CBriotabDoc& doc) override;
  // The first time, the wizard in force is offered the proposal. Each later section is a copy
  // of the answer named as its own proposal says, and in its own proposed meter unless the user
  // chose another meter than the one the first proposal offered.
  std::unique_ptr<CSystemArray> BuildProposedSection(CBriotabDoc& doc, const SectionProposal& proposal) override;
  // Whether the wizard was asked and cancelled.
  bool Cancelled() const { return cancelled_; }

 private:
  std::unique_ptr<CSystemArray> Answer(CBriotabDoc& doc, const SectionProposal* proposal);

  SectionWizard& asked_;
  std::unique_ptr<CSystemArray> answer_;
  std::unique_ptr<SectionCopies> copies_;  // of answer_
  bool cancelled_ = false;
  // The meter the user set in place of the one proposed.
  std::optional<std::pair<int32_t, int32_t>> chosenMeter_;
  ScopedSectionWizard installed_;
};

// Runs the wizard, offering `proposal` when an import gives one. On OK the new section takes
// the page settings' systems per page, is laid out, inserted after the active section and made
// active; it is returned. Null, with nothing changed, when the wizard was cancelled.
CSystemArray* AddSectionWithWizard(CBriotabDoc& doc, const SectionProposal* proposal = nullptr);

}  // namespace vornel
