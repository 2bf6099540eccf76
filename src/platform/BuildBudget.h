#pragma once
// What reading a file may take. A file of N bytes as stored (packed bytes counted as they are
// stored) may make the program hold at most 64 MiB and 64 bytes for each of its bytes: the
// text it unpacks, the trees it parses and the score it builds. A reading installs a budget on
// its thread for as long as it runs; the model's objects, the parsers' trees and the unpacked
// texts charge it as they are made and give their charge back as they go. A charge beyond the
// limit ends the reading with BuildBudgetExceeded, whose text names the limit. Without a
// reading under way the charges cost one test and do nothing.
//
// What a reading takes is also measured as it goes, never foretold: the memory the process
// holds beyond what it held when the reading began (its resident size), and, for a budget that
// counts its work (an import: read, laid out and saved under its budget), the processor time of
// the reading's thread, counted as bytes at the rate the budget allows both (64 MB for a
// second). The larger of the charged and the measured memory holds against the limit, and the
// work holds against it apart: a file within its budget is read within its memory and within
// its time (a second and a second for each MB), and one that needs much of both is not refused
// for their sum. The meters are read every so many charges and at each CheckBuildBudget() of
// work that charges nothing (laying out, saving), at most once a millisecond.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vornel {

// How the refusal of a file beyond its budget begins.
inline constexpr std::string_view kOverBudgetText = "The file is too large to read";

// What the budgets measure: the process's resident memory and the processor time of the
// calling thread. Tests put meters of their own in their place (ScopedBudgetMeters).
struct BudgetMeters {
  uint64_t (*residentBytes)() = nullptr;     // null: memory is not measured (only charged)
  uint64_t (*processorNanos)() = nullptr;    // null: work is not measured
};
// The meters of the running program: none for memory under the sanitizers, whose shadow and
// quarantine make the resident size no measure of what a reading holds.
BudgetMeters SystemBudgetMeters();

class BuildBudgetExceeded : public std::runtime_error {
 public:
  // What passed the limit: the memory, or the time the work took.
  enum Taken : uint8_t { kMemory, kTime };
  BuildBudgetExceeded(uint64_t storedBytes, uint64_t limitBytes, Taken taken = kMemory);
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
  // The work of a second, as bytes of the budget.
  static constexpr uint64_t kWorkBytesPerSecond = uint64_t(64) << 20;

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

  // Counts the processor time the reading's thread spends from now on as its work: a reading
  // whose result is laid out and saved under its budget (an import).
  void CountWork();
  bool CountsWork() const { return countsWork_; }

  uint64_t StoredBytes() const { return storedBytes_; }
  uint64_t LimitBytes() const { return limitBytes_; }
  // The memory held now as charged, and the most held at once, charged or measured.
  uint64_t Held() const { return held_; }
  uint64_t Peak() const { return std::max(peak_, measuredPeak_); }
  // The work done until the meters were read last (0 unless it counts its work).
  uint64_t Work() const { return work_; }
  // What the reading took at the most, memory or work, the charge refused included.
  uint64_t Asked() const { return std::max({Peak(), work_, refusedAt_}); }

 private:
  friend class ScopedBuildBudget;
  friend void ChargeBuilt(uint64_t bytes);
  friend void CreditBuilt(uint64_t bytes);
  friend void RequireRoom(uint64_t memory);
  friend void ReadBudgetMeters(bool now);
  static bool Fits(uint64_t now, uint64_t bytes, uint64_t limit) { return bytes <= limit - std::min(now, limit); }
  bool Fits(uint64_t memory) const { return Fits(std::max(held_, measured_), memory, limitBytes_); }
  // Notes what the refused charge asked for and raises BuildBudgetExceeded.
  [[noreturn]] void Refuse(uint64_t asked);
  void Add(uint64_t memory);
  // Takes the meters' readings; refuses when the memory or the work measured passes the limit.
  void Measure(uint64_t residentBytes, uint64_t processorNanos);

  BuildBudget* outer_ = nullptr;  // the budget installed around this one
  uint64_t storedBytes_;
  uint64_t limitBytes_;
  uint64_t held_ = 0;
  uint64_t peak_ = 0;
  uint64_t measured_ = 0;       // resident memory beyond what was resident when it was installed
  uint64_t measuredPeak_ = 0;
  uint64_t residentAtStart_ = 0;
  uint64_t work_ = 0;
  uint64_t nanosAtStart_ = 0;
  uint64_t refusedAt_ = 0;
  bool countsWork_ = false;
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

// While it lives, the budgets of this thread read `meters` instead of the system's.
class ScopedBudgetMeters {
 public:
  explicit ScopedBudgetMeters(BudgetMeters meters);
  ~ScopedBudgetMeters();
  ScopedBudgetMeters(const ScopedBudgetMeters&) = delete;
  ScopedBudgetMeters& operator=(const ScopedBudgetMeters&) = delete;

 private:
  BudgetMeters previous_;
};

// Charges or credits the budgets installed on this thread; nothing without one.
void ChargeBuilt(uint64_t bytes);
void CreditBuilt(uint64_t bytes);
// Raises BuildBudgetExceeded unless every budget installed has room for `memory` more; charges
// nothing (what is about to be allocated in one piece, before it is).
void RequireRoom(uint64_t memory);
// Reads the meters where a millisecond has passed since they were read last (or at once with
// `now`), for every budget installed, and raises BuildBudgetExceeded for one whose memory or work
// has passed its limit. Long work that charges nothing (laying out, saving) calls it as it goes.
void CheckBuildBudget();
void ReadBudgetMeters(bool now);
// True while a reading with a budget runs on this thread.
bool BuildBudgetInstalled();

// An empty member that charges its owner's weight as the owner is made (copies included) and
// credits it as the owner goes. Declared first among the members, it ends a construction beyond
// the budget before anything else is made.
template <uint64_t Weight>
struct BuildCharge {
  static constexpr uint64_t kWeight = Weight;
  BuildCharge() { ChargeBuilt(Weight); }
  BuildCharge(const BuildCharge&) { ChargeBuilt(Weight); }
  BuildCharge& operator=(const BuildCharge&) { return *this; }
  ~BuildCharge() { CreditBuilt(Weight); }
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
