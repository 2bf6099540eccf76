/*
 * Maps element names to new elements: the constructor pairs each name in kElementNames with a
 * maker for the type of the same index, and create looks the name up, builds the element and gives
 * it its name. Unknown names are either reported at once or, while a GatheredReports object lives,
 * counted per name and reported when it is destroyed. The reporter and the gathered counts are
 * function-local statics, shared by every caller.
 */
#include "musicxml/factory/factory.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>
#include <utility>

namespace vornel::MusicXML2 {

namespace {

using NameTable = std::map<std::string, std::unique_ptr<functor<Sxmlelement>>, std::less<>>;
using FunctorMaker = std::unique_ptr<functor<Sxmlelement>> (*)();

template <int32_t N>
std::unique_ptr<functor<Sxmlelement>> MakeFunctor() {
  return std::make_unique<newElementFunctor<N>>();
}

// One maker per type number, in type order (a pack expansion, not a fold: 390 terms).
template <size_t... I>
constexpr std::array<FunctorMaker, sizeof...(I)> FunctorMakers(std::index_sequence<I...>) {
  return {{&MakeFunctor<static_cast<int32_t>(I) + 1>...}};
}

factory::UnknownElementReporter& Reporter() {
  static factory::UnknownElementReporter reporter;
  return reporter;
}

}  // namespace

void factory::SetUnknownElementReporter(UnknownElementReporter reporter) { Reporter() = std::move(reporter); }

void factory::ReportUnknownElement(std::string_view name) {
  std::fprintf(stderr, "Sxmlelement factory::create called with unknown element \"%.*s\"\n",
               static_cast<int>(name.size()), name.data());
}

namespace {

// The unknown names of the file being read, in the order met, with their elements' counts.
struct Gathered {
  bool active = false;
  std::vector<std::pair<std::string, size_t>> names;
  size_t others = 0;  // elements of names beyond the reported ones
};

Gathered& Gathering() {
  static Gathered gathered;
  return gathered;
}

void Report(std::string_view name) {
  if (Reporter()) {
    Reporter()(name);
  } else {
    factory::ReportUnknownElement(name);
  }
}

void Gather(std::string_view name) {
  Gathered& g = Gathering();
  for (auto& [known, count] : g.names) {
    if (known == name) {
      ++count;
      return;
    }
  }
  // Once the cap on names is reached, a new name is only counted in others, while names already
  // listed keep counting.
  if (g.names.size() < factory::kReportedNames) {
    g.names.emplace_back(std::string(name), 1);
  } else {
    ++g.others;
  }
}

}  // namespace

// Constructing one while another is alive starts the gathering afresh, and the first one destroyed
// reports and ends it.
factory::GatheredReports::GatheredReports() { Gathering() = Gathered{true, {}, 0}; }

factory::GatheredReports::~GatheredReports() {
  // The state is taken out and reset before reporting, so the next read starts inactive with empty
  // counts.
  Gathered g = std::move(Gathering());
  Gathering() = Gathered{};
  for (const auto& [name, count] : g.names) {
    // A custom reporter is called once per name and is not told the count.
    if (count == 1 || Reporter()) {
      Report(name);
    } else {
      std::fprintf(stderr, "Sxmlelement factory::create called with unknown element \"%s\" (%zu elements)\n",
                   name.c_str(), count);
    }
  }
  if (g.others > 0) {
    std::fprintf(stderr, "[%zu more elements of other unknown names not shown]\n", g.others);
  }
}

factory::factory() {
  static constexpr auto kMakers = FunctorMakers(std::make_index_sequence<kElementTypeCount>());
  for (size_t i = 0; i < kMakers.size(); ++i) nameTable_.emplace(std::string(kElementNames[i]), kMakers[i]());
}

factory::~factory() { nameTable_.clear(); }

Sxmlelement factory::create(std::string_view name) const {
  const auto found = nameTable_.find(name);
  // A name whose maker is null counts as unknown too.
  if (found == nameTable_.end() || !found->second) {
    if (Gathering().active) {
      Gather(name);
    } else {
      Report(name);
    }
    return nullptr;
  }
  Sxmlelement element = (*found->second)();
  element->setName(name);
  return element;
}

}  // namespace vornel::MusicXML2
