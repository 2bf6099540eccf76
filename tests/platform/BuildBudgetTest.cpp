// The budget a reading charges what it builds to: its limit, what nested readings charge, the
// members that charge their owners, and the weight of a parsed XML text.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/BuildBudget.h"

namespace vornel {
namespace {

TEST(BuildBudget, AFileMayBuild64MegabytesAnd64BytesForEachOfItsBytes) {
  EXPECT_EQ(BuildBudget(0).LimitBytes(), uint64_t(64) << 20);
  EXPECT_EQ(BuildBudget(1000).LimitBytes(), (uint64_t(64) << 20) + 64000);
}

TEST(BuildBudget, AChargeBeyondTheLimitIsRefusedWithTheLimitNamed) {
  BuildBudget budget(12345, uint64_t(3) << 20);
  const ScopedBuildBudget scope(budget);
  ChargeBuilt(uint64_t(2) << 20);
  CreditBuilt(uint64_t(1) << 20);
  ChargeBuilt(uint64_t(2) << 20);  // exactly the limit
  try {
    ChargeBuilt(1);
    FAIL() << "charged beyond the limit";
  } catch (const BuildBudgetExceeded& exceeded) {
    const std::string text = exceeded.what();
    EXPECT_NE(text.find("3 MB"), std::string::npos) << text;
    EXPECT_NE(text.find("12345 bytes"), std::string::npos) << text;
  }
  EXPECT_EQ(budget.Held(), uint64_t(3) << 20);  // the refused charge is not held
  EXPECT_EQ(budget.Peak(), uint64_t(3) << 20);
}

TEST(BuildBudget, WithoutAReadingChargesDoNothing) {
  EXPECT_FALSE(BuildBudgetInstalled());
  ChargeBuilt(uint64_t(1) << 40);
  CreditBuilt(1);
}

TEST(BuildBudget, AnInnerReadingNeverWidensTheOuterOne) {
  BuildBudget outer(0, 100);
  BuildBudget inner(0, 1000);
  const ScopedBuildBudget outerScope(outer);
  {
    const ScopedBuildBudget innerScope(inner);
    ChargeBuilt(60);
    EXPECT_THROW(ChargeBuilt(60), BuildBudgetExceeded);
    EXPECT_EQ(inner.Held(), 60u);  // neither budget took the refused charge
    EXPECT_EQ(outer.Held(), 60u);
  }
  ChargeBuilt(40);
  EXPECT_EQ(outer.Held(), 100u);
  EXPECT_EQ(inner.Held(), 60u);  // no longer installed
}

struct Charged {
  [[no_unique_address]] BuildCharge<10> charge;
  int value = 0;
};

TEST(BuildBudget, AChargingMemberChargesEveryCopyAndCreditsEachAsItGoes) {
  static_assert(sizeof(Charged) == sizeof(int));
  BuildBudget budget(0, 25);
  const ScopedBuildBudget scope(budget);
  {
    Charged a;
    Charged b = a;
    EXPECT_EQ(budget.Held(), 20u);
    EXPECT_THROW(Charged{b}, BuildBudgetExceeded);  // the third would pass 25
    b = a;                                           // an assignment builds nothing
    EXPECT_EQ(budget.Held(), 20u);
  }
  EXPECT_EQ(budget.Held(), 0u);
}

// Meters the test sets: the process's resident size and the thread's processor time.
uint64_t fakeResident = 0;
uint64_t fakeNanos = 0;
const BudgetMeters kFakeMeters{[] { return fakeResident; }, [] { return fakeNanos; }};

// What a reading takes is measured as it goes: the memory resident beyond what was resident
// when it began, against the limit beside what its objects charged (the larger counts), and
// for a budget that counts its work the processor time since, at 64 MB a second, against the
// limit apart. A budget around it that does not count work is held to the memory alone.
TEST(BuildBudget, WhatTheReadingTakesIsMeasuredAsItGoes) {
  const ScopedBudgetMeters meters(kFakeMeters);
  fakeResident = uint64_t(500) << 20;
  fakeNanos = 7'000'000'000;
  BuildBudget outer(0, uint64_t(200) << 20);
  BuildBudget import(0, uint64_t(64) << 20);  // a second of work
  const ScopedBuildBudget outerScope(outer);
  const ScopedBuildBudget importScope(import);
  import.CountWork();
  fakeResident += uint64_t(40) << 20;
  fakeNanos += 900'000'000;
  ReadBudgetMeters(true);
  EXPECT_EQ(import.Peak(), uint64_t(40) << 20);
  EXPECT_EQ(import.Work(), uint64_t(900) * (uint64_t(64) << 20) / 1000);
  EXPECT_EQ(outer.Work(), 0u) << "a budget that does not count its work";
  // Measured memory leaves room for charges only up to the limit.
  EXPECT_THROW(ChargeBuilt(uint64_t(25) << 20), BuildBudgetExceeded);
  ChargeBuilt(uint64_t(20) << 20);
  CreditBuilt(uint64_t(20) << 20);
  // Past a second of processor time the import is refused, and says so in seconds.
  fakeNanos += 200'000'000;
  try {
    ReadBudgetMeters(true);
    FAIL() << "worked beyond the limit";
  } catch (const BuildBudgetExceeded& exceeded) {
    EXPECT_NE(std::string(exceeded.what()).find("1.0 seconds"), std::string::npos) << exceeded.what();
  }
  EXPECT_GE(import.Asked(), uint64_t(64) << 20);
  // Past its limit in resident memory, a budget is refused without a charge.
  fakeNanos = 7'000'000'000;
  fakeResident = (uint64_t(500) << 20) + (uint64_t(65) << 20);
  try {
    ReadBudgetMeters(true);
    FAIL() << "held beyond the limit";
  } catch (const BuildBudgetExceeded& exceeded) {
    EXPECT_NE(std::string(exceeded.what()).find("64 MB of memory"), std::string::npos) << exceeded.what();
  }
}

// Long work that charges nothing checks the meters as it goes, at most once a millisecond.
TEST(BuildBudget, WorkThatChargesNothingIsCheckedAsItGoes) {
  const ScopedBudgetMeters meters(kFakeMeters);
  fakeResident = 0;
  fakeNanos = 0;
  BuildBudget import(0, 1000);
  const ScopedBuildBudget scope(import);
  import.CountWork();
  fakeNanos = 1'000'000'000;
  EXPECT_THROW(
      {
        for (int i = 0; i < 100'000'000; ++i) CheckBuildBudget();
      },
      BuildBudgetExceeded);
}

TEST(BuildBudget, AParsedXmlTextWeighsItsTextItsElementsAndItsAttributes) {
  const std::string_view text = R"(<a x="1"><b y="2" z="3"/></a>)";
  EXPECT_EQ(ParsedXmlWeight(text.data(), text.size()), text.size() + 1 + 2 * 120 + 3 * 80);
}

}  // namespace
}  // namespace vornel
