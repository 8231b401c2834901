#include "mersenne/trial_division.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "mersenne/instruction_sets.h"
#include "mersenne/is_prime.h"

// Every kernel that this processor can run, held to the plain loop.

namespace mersenne {
namespace {

constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();

std::string LevelName(const testing::TestParamInfo<InstructionSet>& info) {
  return std::string(InstructionSetName(info.param));
}

class TrialDivisionKernels : public testing::TestWithParam<InstructionSet> {
 protected:
  // Stops at the first disagreement: the ranges below are large.
  void ExpectAgreement(std::int32_t x) {
    ASSERT_EQ(IsPrimeFor(GetParam(), x), PlainIsPrime(x)) << "x = " << x;
  }
};

// Below a million each last block ends at every offset from the bound, and
// the small bounds that the integer divider searches at every level give way
// to the vectors.
TEST_P(TrialDivisionKernels, AgreeOnEveryNumberBelowAMillion) {
  constexpr std::int32_t kMillion = 1000000;
  for (std::int32_t x = 0; x < kMillion; ++x) {
    ExpectAgreement(x);
    if (HasFatalFailure()) return;
  }
}

// A prime square's only divisor in range is its bound; its neighbours lie on
// either side of the square root, where the rounded bound changes.
TEST_P(TrialDivisionKernels, AgreeOnPrimeSquaresAndTheirNeighbours) {
  constexpr std::int32_t kLargestRoot = 46341;
  for (std::int32_t p = 2; p <= kLargestRoot; ++p) {
    if (!PlainIsPrime(p)) continue;
    const std::int64_t square = std::int64_t{p} * p;
    for (std::int64_t x = square - 1; x <= square + 1 && x <= kLargest; ++x) {
      ExpectAgreement(static_cast<std::int32_t>(x));
      if (HasFatalFailure()) return;
    }
  }
}

TEST_P(TrialDivisionKernels, AgreeOnRandomNumbers) {
  constexpr int kCount = 100000;
  std::mt19937 random(1);
  std::uniform_int_distribution<std::int32_t> below_2_to_31(0, kLargest);
  for (int i = 0; i < kCount; ++i) {
    ExpectAgreement(below_2_to_31(random));
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Supported, TrialDivisionKernels,
                         testing::ValuesIn(SupportedInstructionSets()),
                         LevelName);

using LevelAndNumber = std::tuple<InstructionSet, std::int32_t>;

class TrialDivisionEdges : public testing::TestWithParam<LevelAndNumber> {};

std::string LevelAndNumberName(
    const testing::TestParamInfo<LevelAndNumber>& info) {
  const auto [level, x] = info.param;
  const std::string number =
      x < 0 ? "minus" + std::to_string(-std::int64_t{x}) : std::to_string(x);
  return std::string(InstructionSetName(level)) + "_" + number;
}

TEST_P(TrialDivisionEdges, AgreeWithThePlainLoop) {
  const auto [level, x] = GetParam();
  EXPECT_EQ(IsPrimeFor(level, x), PlainIsPrime(x));
}

INSTANTIATE_TEST_SUITE_P(
    Supported, TrialDivisionEdges,
    testing::Combine(testing::ValuesIn(SupportedInstructionSets()),
                     // 2 is even but has no divisor to try; 3 has bound 2,
                     // so nothing is searched; 9 and 25 are divided by their
                     // bound; the largest prime makes every block run.
                     testing::Values(0, 1, 2, 3, 4, 9, 25, 2047, kLargest, -1,
                                     -9,
                                     std::numeric_limits<std::int32_t>::min())),
    LevelAndNumberName);

}  // namespace
}  // namespace mersenne
