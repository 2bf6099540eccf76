/*
 * Keeps each table's commands as entries that cover a run of ids, each with a handler and optional
 * enable and check rules. Add turns its id-less rules into id rules and hands the entry to
 * AddRange, and AddRange clears the lookup cache whenever the table changes. Find picks the latest
 * matching entry for an id and caches the answer. State and Execute both use Find, and Execute
 * runs the handler through the table's guard or, if there is none, through ReportCommandFailures.
 * CommandRouter gives each id to the first table on its route that carries it.
 */
#include "view/commands/CommandTable.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/UserPrompts.h"

namespace vornel::view {

CommandTable& CommandTable::Add(int id, Run run, Rule enabled, Rule checked) {
  IdRule enabledById;
  IdRule checkedById;
  // The wrapped rule ignores the id it is given, so a single-id entry can use the same IdRule
  // fields as a range.
  if (enabled) enabledById = [rule = std::move(enabled)](int) { return rule(); };
  if (checked) checkedById = [rule = std::move(checked)](int) { return rule(); };
  return AddRange(id, id, std::move(run), std::move(enabledById), std::move(checkedById));
}

CommandTable& CommandTable::AddRange(int first, int last, Run run, IdRule enabled, IdRule checked) {
  // Bounds given in reverse still work: AddRange(5, 3, ...) covers 3..5.
  if (first > last) std::swap(first, last);
  // Only an entry with exactly this range is removed. An overlapping range stays, and Find prefers
  // the entry pushed later.
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [&](const Entry& e) { return e.first == first && e.last == last; }),
                 entries_.end());
  entries_.push_back(Entry{first, last, std::move(run), std::move(enabled), std::move(checked)});
  // The cache holds indices into entries_, and erasing entries shifts them, so every change drops
  // all cached answers.
  found_.clear();
  return *this;
}

const CommandTable::Entry* CommandTable::Find(int id) const {
  // try_emplace adds -1 only on the first lookup of an id. Later lookups reuse the stored index,
  // and a miss is cached too.
  auto [known, added] = found_.try_emplace(id, -1);
  if (added) {
    // Later entries win, so an Add after a range overrides one id of it.
    for (size_t i = entries_.size(); i-- > 0;) {
      if (id >= entries_[i].first && id <= entries_[i].last) {
        known->second = static_cast<int>(i);
        break;
      }
    }
  }
  return known->second >= 0 ? &entries_[static_cast<size_t>(known->second)] : nullptr;
}

std::vector<int> CommandTable::Ids() const {
  std::vector<int> ids;
  for (const Entry& e : entries_) {
    for (int id = e.first; id <= e.last; ++id) ids.push_back(id);
  }
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

CommandState CommandTable::State(int id) const {
  CommandState state;
  const Entry* entry = Find(id);
  if (entry == nullptr) return state;
  state.handled = true;
  // An entry without a handler is carried but always reported as disabled.
  state.enabled = entry->run && (!entry->enabled || entry->enabled(id));
  if (entry->checked) state.checked = entry->checked(id);
  return state;
}

bool CommandTable::Execute(const CommandEvent& event) const {
  const Entry* entry = Find(event.id);
  // Going through State runs the enable rule again at the moment of execution, so a command that
  // was disabled after the UI was drawn does not run.
  if (entry == nullptr || !State(event.id).enabled) return false;
  const Run& run = entry->run;
  const auto call = [&run, &event] { run(event); };
  if (guard_) {
    // A guard that throws must not take the window down either.
    ReportCommandFailures(event, [&] { guard_(event, call); });
  } else {
    ReportCommandFailures(event, call);
  }
  return true;
}

void ReportCommandFailures(const CommandEvent&, const std::function<void()>& run) {
  try {
    run();
  } catch (const std::exception& e) {
    // A std::exception shows its own message; anything else thrown gets the generic text below.
    Prompts().ShowMessage(e.what(), MessageKind::kError);
  } catch (...) {
    Prompts().ShowMessage("An unexpected error occurred.", MessageKind::kError);
  }
}

const CommandTable* CommandRouter::Owner(int id) const {
  for (const CommandTable* table : route_) {
    // Null slots in the route are skipped rather than ending the search.
    if (table != nullptr && table->Contains(id)) return table;
  }
  return nullptr;
}

bool CommandRouter::Dispatch(const CommandEvent& event) const {
  const CommandTable* owner = Owner(event.id);
  return owner != nullptr && owner->Execute(event);
}

CommandState CommandRouter::State(int id) const {
  const CommandTable* owner = Owner(id);
  return owner != nullptr ? owner->State(id) : CommandState{};
}

}  // namespace vornel::view
