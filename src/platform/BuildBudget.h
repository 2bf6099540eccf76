#pragma once
// What reading a file may build. A file of N bytes as stored (packed bytes counted as they are
// stored) may make the program hold at most 64 MiB and 64 bytes for each of its bytes: the
// text it unpacks, the trees it parses and the score it builds. A reading installs a budget on
// its thread for as long as it runs; the model's objects, the parsers' trees and the unpacked
// texts charge it as they are made and give their charge back as they go. A charge beyond the
// limit ends the reading with BuildBudgetExceeded, whose text names the limit. Without a
// reading under way the charges cost one test and do nothing.
//
// A reading whose sections the program then lays out (an import: its sections are fitted to
// their pages, drawn and saved) charges each object of the score also for that work, which
// costs far more than the object: its layout weight (SetLayoutWeights). The work's time is
// counted apart from the memory, as bytes at the rate the budget allows both (64 MB for a
// second), and the limit holds for each: a file within its budget is read within its memory
// and within its time (a second and a second for each MB), and one that needs much of both is
// not refused for their sum.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vornel {

// How the refusal of a file beyond its budget begins.
inline constexpr std::string_view kOverBudgetText = "The file is too large to read";

// The objects of a score that are laid out after an import, each with a layout weight of its own.
enum class LaidOut : uint8_t { kNothing, kEvent, kNote, kMark, kLine, kSystem, kSection };
inline constexpr size_t kLaidOutKinds = 7;

// What laying out one object of each kind costs, in bytes of the budget.
struct LayoutWeights {
  uint64_t event = 0;    // an event of a voice (a chord, a rest, a bar line)
  uint64_t note = 0;     // a note of a chord
  uint64_t mark = 0;     // a meta-event of a chord (its words, a sign)
  uint64_t line = 0;     // an instrument's line in one system
  uint64_t system = 0;   // a system
  uint64_t section = 0;  // a section, with its pages and headings
};

class BuildBudgetExceeded : public std::runtime_error {
 public:
  BuildBudgetExceeded(uint64_t storedBytes, uint64_t limitBytes);
  uint64_t StoredBytes() const { return storedBytes_; }
  uint64_t LimitBytes() const { return limitBytes_; }

 private:
  uint64_t storedBytes_;
  uint64_t limitBytes_;
};

class BuildBudget {
 public:
  static constexpr uint64_t kBaseBytes = uint64_t(64) << 20;
  static constexpr uint64_t kBytesPerStoredByte = 64;

  // The budget of a file of `storedBytes`.
  explicit BuildBudget(uint64_t storedBytes);
  // The budget of the file at `path` as it is stored (none beyond the base when it cannot be
  // measured).
  static BuildBudget OfFile(const std::string& path);
  // A budget with its own limit (tests make small ones).
  BuildBudget(uint64_t storedBytes, uint64_t limitBytes);

  // Raises BuildBudgetExceeded when what is held would pass the limit; nothing is charged then.
  void Charge(uint64_t bytes);
  void Credit(uint64_t bytes);

  // The reading's objects are laid out after it: each is charged its layout weight as well.
  void SetLayoutWeights(const LayoutWeights& weights);
  uint64_t LayoutWeight(LaidOut kind) const { return layout_[static_cast<size_t>(kind)]; }
  bool LaysOut() const { return laysOut_; }

  uint64_t StoredBytes() const { return storedBytes_; }
  uint64_t LimitBytes() const { return limitBytes_; }
  // The memory held now, and the most that was held at once.
  uint64_t Held() const { return held_; }
  uint64_t Peak() const { return peak_; }
  // The work of laying out what is held now, and the most it came to.
  uint64_t Work() const { return work_; }
  uint64_t WorkPeak() const { return workPeak_; }
  // What the reading asked for at the most, memory or work, the charge refused included: the
  // reading's estimate of what it takes.
  uint64_t Asked() const { return std::max({peak_, workPeak_, refusedAt_}); }

 private:
  friend class ScopedBuildBudget;
  friend void ChargeBuilt(uint64_t bytes, LaidOut kind);
  friend void CreditBuilt(uint64_t bytes, LaidOut kind);
  friend void ChargeWork(uint64_t bytes);
  friend void RequireRoom(uint64_t memory, uint64_t work);
  static bool Fits(uint64_t now, uint64_t bytes, uint64_t limit) { return bytes <= limit - std::min(now, limit); }
  bool Fits(uint64_t memory, uint64_t work) const {
    return Fits(held_, memory, limitBytes_) && Fits(work_, work, limitBytes_);
  }
  // Notes what the refused charge asked for and raises BuildBudgetExceeded.
  [[noreturn]] void Refuse(uint64_t memory, uint64_t work);
  void Add(uint64_t memory, uint64_t work);

  BuildBudget* outer_ = nullptr;  // the budget installed around this one
  uint64_t storedBytes_;
  uint64_t limitBytes_;
  uint64_t held_ = 0;
  uint64_t peak_ = 0;
  uint64_t work_ = 0;
  uint64_t workPeak_ = 0;
  uint64_t refusedAt_ = 0;
  uint64_t layout_[kLaidOutKinds] = {};
  bool laysOut_ = false;
};

// Makes `budget` the one this thread's readings charge until the scope ends; the budget
// installed before comes back then. An inner scope never widens an outer one: when a budget
// is already installed, charges go to both.
class ScopedBuildBudget {
 public:
  explicit ScopedBuildBudget(BuildBudget& budget);
  ~ScopedBuildBudget();
  ScopedBuildBudget(const ScopedBuildBudget&) = delete;
  ScopedBuildBudget& operator=(const ScopedBuildBudget&) = delete;

 private:
  BuildBudget* previous_;
};

// Charges or credits the budgets installed on this thread; nothing without one. An object of a
// kind that is laid out costs each budget its layout weight as well, as work.
void ChargeBuilt(uint64_t bytes, LaidOut kind = LaidOut::kNothing);
void CreditBuilt(uint64_t bytes, LaidOut kind = LaidOut::kNothing);
// Charges the budget of the reading on this thread (not one around it, which lays nothing out)
// for work its sections will take after it, where the budget has layout weights; never credited.
void ChargeWork(uint64_t bytes);
// Raises BuildBudgetExceeded unless every budget installed has room for `memory` more memory and
// `work` more work (the work only where it lays out); charges nothing.
void RequireRoom(uint64_t memory, uint64_t work);
// True while a reading with a budget runs on this thread.
bool BuildBudgetInstalled();

// An empty member that charges its owner's weight as the owner is made (copies included) and
// credits it as the owner goes; an owner of a kind laid out after an import charges that too.
// Declared first among the members, it ends a construction beyond the budget before anything
// else is made.
template <uint64_t Weight, LaidOut Kind = LaidOut::kNothing>
struct BuildCharge {
  static constexpr uint64_t kWeight = Weight;
  BuildCharge() { ChargeBuilt(Weight, Kind); }
  BuildCharge(const BuildCharge&) { ChargeBuilt(Weight, Kind); }
  BuildCharge& operator=(const BuildCharge&) { return *this; }
  ~BuildCharge() { CreditBuilt(Weight, Kind); }
  friend bool operator==(const BuildCharge&, const BuildCharge&) { return true; }
};

// Charges a size known only as the reading runs (an unpacked text) for as long as it lives.
class HeldBuild {
 public:
  explicit HeldBuild(uint64_t bytes) : bytes_(bytes) { ChargeBuilt(bytes); }
  ~HeldBuild() { CreditBuilt(bytes_); }
  HeldBuild(const HeldBuild&) = delete;
  HeldBuild& operator=(const HeldBuild&) = delete;

 private:
  uint64_t bytes_;
};

// The start tags and attributes of an XML text, counted from its '<' and '=' signs: the records
// a parser of it makes at the least; and its text outside the tags (the values a parser keeps),
// with the longest run of it (what a scanner holds at once).
struct XmlMarkupCount {
  uint64_t elements = 0;
  uint64_t attributes = 0;
  uint64_t textBytes = 0;
  uint64_t longestText = 0;
};
XmlMarkupCount CountXmlMarkup(const char* text, size_t size);

// The XML parsers' trees cost about this much for a text: the text itself (kept by the
// parser), an element record for each start tag and an attribute record for each attribute.
uint64_t ParsedXmlWeight(const char* text, size_t size);

}  // namespace vornel
