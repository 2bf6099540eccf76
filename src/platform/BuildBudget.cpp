#include "platform/BuildBudget.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>


namespace vornel {

namespace {

thread_local BuildBudget* installed = nullptr;

std::string MegabytesText(uint64_t bytes) { return std::to_string((bytes + (uint64_t(1) << 20) - 1) >> 20) + " MB"; }

std::string OverBudgetText(uint64_t storedBytes, uint64_t limitBytes) {
  return std::string(kOverBudgetText) + ": it would take more than " + MegabytesText(limitBytes) +
         " of memory, the most a file of " + std::to_string(storedBytes) +
         " bytes may take (64 MB and 64 bytes for each of its bytes).";
}

}  // namespace

BuildBudgetExceeded::BuildBudgetExceeded(uint64_t storedBytes, uint64_t limitBytes)
    : std::runtime_error(OverBudgetText(storedBytes, limitBytes)), storedBytes_(storedBytes), limitBytes_(limitBytes) {}

BuildBudget::BuildBudget(uint64_t storedBytes)
    : BuildBudget(storedBytes, kBaseBytes + kBytesPerStoredByte * std::min<uint64_t>(storedBytes, uint64_t(1) << 48)) {}

BuildBudget::BuildBudget(uint64_t storedBytes, uint64_t limitBytes) : storedBytes_(storedBytes), limitBytes_(limitBytes) {}

BuildBudget BuildBudget::OfFile(const std::string& path) {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(path, error);
  return BuildBudget(error ? 0 : size);
}

void BuildBudget::Charge(uint64_t bytes) {
  if (!Fits(bytes, 0)) Refuse(bytes, 0);
  Add(bytes, 0);
}

void BuildBudget::Refuse(uint64_t memory, uint64_t work) {
  refusedAt_ = std::max({refusedAt_, held_ + memory, work_ + work});
  throw BuildBudgetExceeded(storedBytes_, limitBytes_);
}

void BuildBudget::Add(uint64_t memory, uint64_t work) {
  held_ += memory;
  peak_ = std::max(peak_, held_);
  work_ += work;
  workPeak_ = std::max(workPeak_, work_);
}

void BuildBudget::Credit(uint64_t bytes) { held_ -= std::min(held_, bytes); }

void BuildBudget::SetLayoutWeights(const LayoutWeights& weights) {
  layout_[static_cast<size_t>(LaidOut::kEvent)] = weights.event;
  layout_[static_cast<size_t>(LaidOut::kNote)] = weights.note;
  layout_[static_cast<size_t>(LaidOut::kMark)] = weights.mark;
  layout_[static_cast<size_t>(LaidOut::kLine)] = weights.line;
  layout_[static_cast<size_t>(LaidOut::kSystem)] = weights.system;
  layout_[static_cast<size_t>(LaidOut::kSection)] = weights.section;
  laysOut_ = true;
}

ScopedBuildBudget::ScopedBuildBudget(BuildBudget& budget) : previous_(installed) {
  budget.outer_ = previous_;
  installed = &budget;
}

ScopedBuildBudget::~ScopedBuildBudget() {
  installed->outer_ = nullptr;
  installed = previous_;
}

void ChargeBuilt(uint64_t bytes, LaidOut kind) {
  if (installed == nullptr) return;
  // Every budget around the reading must have room before any is charged.
  for (BuildBudget* b = installed; b != nullptr; b = b->outer_) {
    if (!b->Fits(bytes, b->LayoutWeight(kind))) b->Refuse(bytes, b->LayoutWeight(kind));
  }
  for (BuildBudget* b = installed; b != nullptr; b = b->outer_) b->Add(bytes, b->LayoutWeight(kind));
}

void CreditBuilt(uint64_t bytes, LaidOut kind) {
  for (BuildBudget* b = installed; b != nullptr; b = b->outer_) {
    b->Credit(bytes);
    b->work_ -= std::min(b->work_, b->LayoutWeight(kind));
  }
}

void ChargeWork(uint64_t bytes) {
  BuildBudget* b = installed;
  if (b == nullptr || !b->LaysOut()) return;
  if (!b->Fits(0, bytes)) b->Refuse(0, bytes);
  b->Add(0, bytes);
}

void RequireRoom(uint64_t memory, uint64_t work) {
  for (BuildBudget* b = installed; b != nullptr; b = b->outer_) {
    const uint64_t laidOut = b->LaysOut() ? work : 0;
    if (!b->Fits(memory, laidOut)) b->Refuse(memory, laidOut);
  }
}

bool BuildBudgetInstalled() { return installed != nullptr; }

XmlMarkupCount CountXmlMarkup(const char* text, size_t size) {
  // memchr finds the markup many bytes at a time: a document is mostly text between it. A tag
  // runs from its '<' to the next '>'; a '<' inside it begins another element.
  XmlMarkupCount count;
  const char* end = text + size;
  const auto find = [end](const char* from, char c) {
    const void* at = std::memchr(from, c, static_cast<size_t>(end - from));
    return at != nullptr ? static_cast<const char*>(at) : end;
  };
  for (const char* p = text; p < end;) {
    const char* open = find(p, '<');
    const auto run = static_cast<uint64_t>(open - p);  // text outside the tags
    count.textBytes += run;
    count.longestText = std::max(count.longestText, run);
    if (open == end) break;
    const char* close = find(open + 1, '>');
    for (const char* lt = open; lt < close; lt = find(lt + 1, '<')) count.elements += lt + 1 == end || lt[1] != '/';
    p = close == end ? end : close + 1;
  }
  for (const char* p = text; (p = static_cast<const char*>(std::memchr(p, '=', static_cast<size_t>(end - p)))) != nullptr;
       ++p) {
    ++count.attributes;
  }
  return count;
}

uint64_t ParsedXmlWeight(const char* text, size_t size) {
  // tinyxml2 keeps a copy of the text, 120 bytes for an element and 80 for an attribute.
  constexpr uint64_t kElement = 120;
  constexpr uint64_t kAttribute = 80;
  const XmlMarkupCount count = CountXmlMarkup(text, size);
  return size + 1 + kElement * count.elements + kAttribute * count.attributes;
}

}  // namespace vornel
