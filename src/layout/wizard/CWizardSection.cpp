/*
 * Prepares a section on a working CSystemArray that this page owns, together with eight slot
 * pointers into the instrument list or into definitions made for slots. Init copies the active
 * section's layout into the working section and LoadInstruments fills the list head, the slots and
 * the fields. ExchangeSectionData moves values between the fields and the section, and the dialogs
 * edit one side or the other. BuildSection writes the fields back, rebuilds the instruments from
 * the slots and hands the section over, after which section_ is null.
 */
#include "layout/wizard/CWizardSection.h"

#include <algorithm>

#include "document/CBriotabDoc.h"
#include "document/instruments/InstrumentBaseUse.h"
#include "platform/text/FieldRanges.h"
#include "layout/dialogs/SectionDialogs.h"
#include "layout/wizard/WizardDialogs.h"
#include "model/score/CSystemArray.h"
#include "model/score/SectionEditor.h"
#include "platform/UserPrompts.h"

namespace vornel {

namespace {

// The working section of a section that exists: its instruments, its first system's layout
// values and its key and text settings, with no heading texts.
void InitFromTemplate(CSystemArray& section, const CSystemArray& model) {
  // Whatever the section held before is dropped; only the model's structure is copied.
  section.DeleteAllSystems();
  section.definitions.clear();
  for (const auto& definition : model.definitions.items()) {
    // Each definition is cloned, so editing the new section never touches the model's instruments.
    section.definitions.push_back(definition->Clone());
    section.definitions.back()->EnsureStave();
  }
  // A model without instruments still gives a section with one default definition.
  if (section.definitions.empty()) section.definitions.push_back(std::make_unique<CInstrumentDlg>());
  section.stavesPerPage = model.stavesPerPage;
  // At least one system is made: a stavesPerPage of 0 gives 1 system, and 8 gives 8.
  for (int32_t i = 0; i < std::max<int32_t>(section.stavesPerPage, 1); ++i) section.NewSystem(CSystemArray::kAppend);
  // Only the first system's naming, tuning and indent values are carried over; the other systems
  // keep their defaults.
  if (!model.systems.empty() && !section.systems.empty()) {
    const CStaveArray& first = *model.systems.at(0);
    CStaveArray& target = *section.systems.at(0);
    target.nameInstruments = first.nameInstruments;
    target.printTuning = first.printTuning;
    target.leftIndents = first.leftIndents;
  }
  section.key.alterations = model.key.alterations;
  section.key.bemol = model.key.bemol;
  section.key.mode = model.key.mode;
  section.texts.CopyFormatFrom(model.texts);
  // The new section's headings start empty: the page's boxes show what goes there as hints,
  // so nothing the user did not type is printed or stored.
  for (CTrackText* text : {&section.Title(), &section.Author(), &section.Comments(), &section.EndText()}) {
    text->text.clear();
  }
}

}  // namespace

// The list is read from the configured base at construction, so it is filled before Init puts the
// section's copies at its head.
CWizardSection::CWizardSection() { list_.OpenConfiguredBase(); }

CWizardSection::~CWizardSection() = default;

void CWizardSection::Init(CBriotabDoc& doc) {
  doc_ = &doc;
  // Each Init discards the previous working section; without an active section the new one keeps
  // the CSystemArray defaults.
  section_ = std::make_unique<CSystemArray>();
  if (const CSystemArray* active = doc.GetActiveSection()) InitFromTemplate(*section_, *active);
  LoadInstruments();
}

void CWizardSection::LoadInstruments() {
  // Slots and selections are reset first, so a section with 3 definitions leaves slots 4 to 8
  // empty.
  slots_.fill(nullptr);
  fields.selections.fill(-1);
  if (section_ == nullptr) return;
  // At most kSlotCount copies are made: a section with 10 definitions fills slots 1 to 8, and the
  // last two are not loaded.
  const size_t count = std::min(section_->definitions.size(), kSlotCount);
  for (size_t i = 0; i < count; ++i) {
    // Inserting at i keeps the copies in section order ahead of the base entries, so slot i
    // selects list entry i.
    CInstrumentDlg* copy = list_.instruments.insert(i, section_->definitions.at(i)->Clone());
    copy->EnsureStave();
    slots_[i] = copy;
    fields.selections[i] = static_cast<int32_t>(i);
  }
  ExchangeSectionData(true);
}

void CWizardSection::ExchangeSectionData(bool toPage) {
  if (section_ == nullptr) return;
  CSystemArray& s = *section_;
  if (toPage) {
    fields.name = s.Title().text;
    fields.author = s.Author().text;
    fields.alterations = static_cast<int32_t>(s.key.alterations);
    // A nonzero bemol shows as 0 ("Bemol"); zero shows as 1 ("Sharp").
    fields.flatsOrSharps = s.key.bemol != 0 ? 0 : 1;
    fields.denominator = s.denominator;
    fields.numerator = s.numerator;
    // Only the low 12 bits are shown, which is the part that the write-back below replaces.
    fields.tempo = s.tempo & 0xFFF;
    fields.leftOffset = s.leftOffset;
    fields.stavesPerPage = s.stavesPerPage;
    return;
  }
  s.Title().text = fields.name;
  s.Author().text = fields.author;
  // Out-of-range alterations are clamped before storing: 9 becomes 7 and -2 becomes 0.
  s.key.alterations = static_cast<uint32_t>(std::clamp(fields.alterations, 0, 7));
  s.key.bemol = fields.flatsOrSharps == 0 ? 1 : 0;
  s.denominator = fields.denominator;
  s.numerator = fields.numerator;
  // The tempo word keeps its flag nibble and beat unit.
  s.tempo = (s.tempo & ~0xFFF) | (fields.tempo & 0xFFF);
  s.leftOffset = fields.leftOffset;
  s.stavesPerPage = fields.stavesPerPage;
}

void CWizardSection::Propose(const SectionProposal& proposal) {
  // An empty proposed name keeps the field as it was, and a meter is taken only when the proposal
  // has one.
  if (!proposal.name.empty()) fields.name = proposal.name;
  if (proposal.HasMeter()) {
    fields.numerator = proposal.numerator;
    fields.denominator = proposal.denominator;
  }
}

std::vector<std::string> CWizardSection::RefreshInstrumentNames() {
  std::vector<std::string> names;
  for (const auto& definition : list_.instruments.items()) {
    if (definition->nameText.text.empty()) {
      const std::string& tablature = definition->tabInstrument.name;
      // The fallback name is written into the definition itself, so later refreshes and the built
      // section see it.
      definition->nameText.text = tablature.empty() ? std::string(kUnnamedInstrument) : tablature;
    }
    names.push_back(definition->nameText.text);
  }
  for (size_t slot = 0; slot < kSlotCount; ++slot) {
    // A box shows the entry its slot holds (a definition made for the slot is in no box).
    fields.selections[slot] = slots_[slot] != nullptr ? list_.instruments.IndexOf(slots_[slot]) : -1;
  }
  return names;
}

void CWizardSection::SelectInstrument(size_t slot, int32_t listIndex) {
  if (slot >= kSlotCount) return;
  // Any index outside the list (-1, or one equal to its size) empties the slot.
  const bool inside = listIndex >= 0 && static_cast<size_t>(listIndex) < list_.instruments.size();
  slots_[slot] = inside ? list_.instruments.at(static_cast<size_t>(listIndex)) : nullptr;
  fields.selections[slot] = inside ? listIndex : -1;
}

void CWizardSection::ClearSlot(size_t slot) {
  if (slot == 0 || slot >= kSlotCount) return;  // instrument 1 cannot be cleared
  slots_[slot] = nullptr;
  fields.selections[slot] = -1;
}

int CWizardSection::EditInstrument(int32_t listIndex, size_t slot) {
  if (listIndex < 0 || static_cast<size_t>(listIndex) >= list_.instruments.size() || slot >= kSlotCount) {
    Prompts().ShowMessage("Instrument index invalid: " + std::to_string(listIndex), MessageKind::kWarning);
    return 0;
  }
  // The dialog works on a copy, so a Cancel leaves the list entry unchanged.
  CInstrumentDlg temporary(*list_.instruments.at(static_cast<size_t>(listIndex)));
  temporary.EnsureStave();
  if (!SectionEditors().EditInstrument(temporary)) return 0;
  if (slots_[slot] == nullptr) {
    // The new definition is owned by madeForSlots_, which keeps it alive while the slot points to
    // it.
    madeForSlots_.push_back(std::make_unique<CInstrumentDlg>());
    slots_[slot] = madeForSlots_.back().get();
  }
  // When the slot points at a list entry, that entry itself takes the edit, as does every other
  // slot that points at the same entry.
  slots_[slot]->CopyFrom(temporary);
  slots_[slot]->EnsureStave();
  return 1;
}

bool CWizardSection::EditHeadingText(bool author) {
  if (section_ == nullptr) return false;
  CTrackText& text = author ? section_->Author() : section_->Title();
  // The dialog starts from the field, not from the section's stored text.
  text.text = author ? fields.author : fields.name;
  const bool accepted = SectionEditors().EditTrackText(text);
  (author ? fields.author : fields.name) = text.text;
  return accepted;
}

int CWizardSection::MoreSectionOptions() {
  if (section_ == nullptr) return 0;
  // The fields are written into the section first, so the dialog shows what the user typed; after
  // a Cancel they stay written.
  ExchangeSectionData(false);
  if (EditSectionProperties(*section_) == 0) return 0;
  ExchangeSectionData(true);
  return 1;
}

int CWizardSection::EditPageSettings() {
  if (doc_ == nullptr) return 0;
  CPageDlg& page = doc_->settings.pageSettings;
  if (!WizardDialogsInForce().EditPageSettings(page)) return 0;
  // Both the field and the working section follow the dialog's systems per page, so a later
  // BuildSection keeps it.
  fields.stavesPerPage = static_cast<int32_t>(page.systemsPerPage);
  if (section_ != nullptr) section_->stavesPerPage = fields.stavesPerPage;
  return 1;
}

bool CWizardSection::ChooseFromDatabase() {
  // The database dialog always edits the first list entry, which after LoadInstruments is the copy
  // in slot 1.
  if (list_.instruments.empty()) return false;
  return ChooseFromTemplates(*list_.instruments.at(0));
}

std::string CWizardSection::Validate() const {
  // Numerator and denominator are checked under the same "Signature" label, each against 1 to 32.
  return CheckFieldRanges({{"Clef alterations", fields.alterations, 0, 7},
                           {"Signature", fields.numerator, 1, 32},
                           {"Signature", fields.denominator, 1, 32},
                           {"Tempo", fields.tempo, 10, 200},
                           {"L.Offset", fields.leftOffset, -7, 10},
                           {"per page", fields.stavesPerPage, 1, 30}});
}

std::unique_ptr<CSystemArray> CWizardSection::BuildSection() {
  if (section_ == nullptr) return nullptr;
  // Fields are written back first, so every value on the page reaches the built section.
  ExchangeSectionData(false);
  CSystemArray& s = *section_;
  s.DeleteAllSystems();
  s.definitions.clear();
  // Empty slots are skipped, so the definitions close up: with only slots 1 and 3 filled, the
  // section has two definitions. A definition held by two slots is copied twice.
  for (const CInstrumentDlg* definition : slots_) {
    if (definition == nullptr) continue;
    std::unique_ptr<CInstrumentDlg> copy = definition->Clone();
    copy->EnsureStave();
    for (const auto& stave : copy->staves.items()) stave->spaceBelow = kBuiltStaveSpacing;
    copy->spacingBelowPage = static_cast<int32_t>(kBuiltStaveSpacing);
    s.definitions.push_back(std::move(copy));
  }
  // A section holds at least one instrument.
  if (s.definitions.empty()) {
    s.definitions.push_back(std::make_unique<CInstrumentDlg>());
    s.definitions.back()->EnsureStave();
  }
  // The clamp keeps the system count in range: 0 becomes 1 and 45 becomes 30.
  s.stavesPerPage = std::clamp(fields.stavesPerPage, 1, 30);
  if (doc_ != nullptr) doc_->settings.pageSettings.systemsPerPage = static_cast<uint32_t>(s.stavesPerPage);
  for (int32_t i = 0; i < s.stavesPerPage; ++i) s.NewSystem(CSystemArray::kAppend);
  // The slots may point into the list or into madeForSlots_; they are cleared so that nothing
  // refers to the section after it is handed over.
  slots_.fill(nullptr);
  // After the move section_ is null, so further calls to BuildSection, ExchangeSectionData or
  // MoreSectionOptions do nothing.
  return std::move(section_);
}

}  // namespace vornel
