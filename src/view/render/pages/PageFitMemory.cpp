#include "view/render/pages/PageFitMemory.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "model/instrument/CKey.h"
#include "model/score/CStaveArray.h"
#include "model/score/CSystemArray.h"
#include "platform/text/Fnv1a.h"

namespace vornel {

namespace {

// How far from where it stood a changed system is looked for first.
constexpr size_t kNearby = 64;

}  // namespace

uint64_t ClefStateHash(const std::vector<std::pair<int32_t, int32_t>>& clefs) {
  uint64_t hash = Fnv1aValue(kFnv1aOffset, clefs.size());
  for (const auto& [clef, offset] : clefs) {
    hash = Fnv1aValue(hash, static_cast<uint32_t>(clef));
    hash = Fnv1aValue(hash, static_cast<uint32_t>(offset));
  }
  return hash;
}

// A system as a fitting measured it: which it was (its layout token, held so that no later
// system takes its address), what the section numbered and keyed it with, the clefs before
// it and what it took. `valid` is false for one changed since, or one the fitting did not
// measure (a system before the first page it measured, when nothing was kept of it).
struct PageFitMemory::Entry {
  const void* token = nullptr;
  std::weak_ptr<const void> held;
  uint32_t firstBar = 0;
  uint32_t nextBar = 0;
  CKey key;
  uint64_t clefs = 0;
  FittedSystem fitted;
  bool valid = false;

  static Entry Of(const CStaveArray& system, uint64_t clefs, const FittedSystem& fitted, bool valid) {
    return {system.layoutKey.Address(), system.layoutKey.Watch(), system.firstBar, system.nextBar, system.key, clefs,
            fitted, valid};
  }
  // The system stands as this entry saw it, as far as the fitting can tell without measuring.
  bool Matches(const CStaveArray& system) const {
    return valid && token == system.layoutKey.Address() && firstBar == system.firstBar && nextBar == system.nextBar &&
           key == system.key;
  }
};

struct PageFitMemory::SectionFit {
  std::weak_ptr<const void> held;
  // The last complete fitting: its settings and its systems.
  bool recorded = false;
  PageFitSettings settings;
  std::vector<Entry> entries;
  // The fitting under way: from system `first` on, the systems it measured; the first of the
  // systems after them that stand as the last fitting measured them (none: SIZE_MAX), worked
  // out once in each part of the fitting; and where it recalls them from, in `entries`.
  bool fitting = false;
  size_t first = 0;
  PageFitSettings fitSettings;
  std::vector<Entry> measured;
  size_t standing = SIZE_MAX;
  bool standingKnown = false;
  size_t recalledFrom = SIZE_MAX;

  // The systems the last fitting's entry `e` stands for now: the count of systems after it
  // is the same.
  size_t NowOf(const CSystemArray& section, size_t e) const { return e + section.systems.size() - entries.size(); }

  // The system of layout token `token` changed: its entries go, looked for first about
  // entry `was` of the last fitting and entry `now` of the fitting under way.
  void Invalidate(const void* token, size_t was, size_t now) {
    const auto mark = [&](std::vector<Entry>& list, size_t around) {
      const size_t from = around > kNearby ? around - kNearby : 0;
      const size_t to = std::min(list.size(), around + kNearby);
      for (size_t i = from; i < to; ++i) {
        if (list[i].token == token) {
          list[i].valid = false;
          return;
        }
      }
      for (Entry& e : list) {
        if (e.token == token) {
          e.valid = false;
          return;
        }
      }
    };
    mark(entries, was);
    mark(measured, now > first ? now - first : 0);
  }

  // What the section's pages stand on once the fitting under way ends: the last complete
  // fitting's systems before `first` (those no longer in their place taken for not measured),
  // the systems measured since, and those recalled from the last fitting.
  void Splice(const CSystemArray& section) {
    if (!recorded) entries.clear();
    const size_t from = std::min(recalledFrom, entries.size());
    const size_t head = std::min(first, from);
    for (size_t s = 0; s < head; ++s) {
      if (s >= section.systems.size() || !entries[s].Matches(*section.systems.at(s))) entries[s].valid = false;
    }
    std::vector<Entry> between;
    for (size_t s = head; s < first && s < section.systems.size(); ++s) {
      between.push_back(Entry::Of(*section.systems.at(s), 0, {}, false));
    }
    std::move(measured.begin(), measured.end(), std::back_inserter(between));
    const auto at = entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(head),
                                  entries.begin() + static_cast<std::ptrdiff_t>(from));
    entries.insert(at, std::make_move_iterator(between.begin()), std::make_move_iterator(between.end()));
    measured.clear();
    settings = fitSettings;
    recorded = entries.size() == section.systems.size();
    fitting = false;
  }
};

PageFitMemory::PageFitMemory() = default;
PageFitMemory::~PageFitMemory() = default;

PageFitMemory::SectionFit& PageFitMemory::Of(const CSystemArray& section) {
  // Sections gone are let go.
  std::erase_if(sections_, [](const auto& kept) { return kept.second->held.expired(); });
  std::unique_ptr<SectionFit>& fit = sections_[section.layoutKey.Address()];
  if (fit == nullptr) {
    fit = std::make_unique<SectionFit>();
    fit->held = section.layoutKey.Watch();
  }
  return *fit;
}

void PageFitMemory::SystemsChanged(const CSystemArray& section, size_t first, size_t end) {
  const auto found = sections_.find(section.layoutKey.Address());
  if (found == sections_.end()) return;
  SectionFit& fit = *found->second;
  const size_t count = section.systems.size();
  for (size_t s = first; s < end && s < count; ++s) {
    // Where it stood in the last fitting, if the systems after it are those that were there.
    const size_t was = s + fit.entries.size() >= count ? s + fit.entries.size() - count : 0;
    fit.Invalidate(section.systems.at(s)->layoutKey.Address(), was, s);
  }
  fit.standingKnown = false;
}

void PageFitMemory::Forget() {
  sections_.clear();
  current_ = nullptr;
}

void PageFitMemory::BeginFit(const CSystemArray& section, size_t first, const PageFitSettings& settings) {
  SectionFit& fit = Of(section);
  current_ = &fit;
  fit.standingKnown = false;
  fit.recalledFrom = SIZE_MAX;
  // Going on from a page the fitting under way reached: what it measured before it stands.
  if (fit.fitting && settings == fit.fitSettings && first >= fit.first && first <= fit.first + fit.measured.size()) {
    fit.measured.resize(first - fit.first);
    return;
  }
  fit.fitting = true;
  fit.first = first;
  fit.fitSettings = settings;
  fit.measured.clear();
}

bool PageFitMemory::Recall(const CSystemArray& section, size_t s, uint64_t clefs) {
  SectionFit* fit = current_;
  if (fit == nullptr || !fit->fitting || !fit->recorded || !(fit->settings == fit->fitSettings) ||
      s != fit->first + fit->measured.size()) {
    return false;
  }
  const size_t count = section.systems.size();
  if (!fit->standingKnown) {
    // The systems from the end back to the first one not standing as it was measured.
    fit->standingKnown = true;
    fit->standing = count;
    for (size_t e = fit->entries.size(), now = count; e-- > 0 && now-- > 0;) {
      if (!fit->entries[e].Matches(*section.systems.at(now))) break;
      fit->standing = now;
    }
  }
  if (s < fit->standing || s >= count) return false;
  const size_t was = s + fit->entries.size() - count;
  if (fit->entries[was].clefs != clefs) return false;
  fit->recalledFrom = was;
  return true;
}

const FittedSystem& PageFitMemory::Recalled(const CSystemArray& section, size_t s) const {
  const SectionFit& fit = *current_;
  return fit.entries.at(s + fit.entries.size() - section.systems.size()).fitted;
}

void PageFitMemory::Measured(const CSystemArray& section, size_t s, uint64_t clefs, const FittedSystem& fitted) {
  SectionFit* fit = current_;
  if (fit == nullptr) return;
  if (!fit->fitting || s != fit->first + fit->measured.size()) {
    fit->fitting = false;
    return;
  }
  fit->measured.push_back(Entry::Of(*section.systems.at(s), clefs, fitted, true));
}

void PageFitMemory::Completed(const CSystemArray& section) {
  SectionFit* fit = current_;
  current_ = nullptr;
  if (fit == nullptr) return;
  const size_t reached = fit->first + fit->measured.size();
  const bool recalled =
      fit->recalledFrom != SIZE_MAX && fit->recorded && fit->NowOf(section, fit->recalledFrom) == reached;
  if (!fit->fitting || (!recalled && reached != section.systems.size())) {
    fit->fitting = false;
    return;
  }
  if (!recalled) fit->recalledFrom = SIZE_MAX;
  fit->Splice(section);
}

}  // namespace vornel
