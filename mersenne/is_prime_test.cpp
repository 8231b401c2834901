#include "mersenne/is_prime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace mersenne {
namespace {

struct PrimeCase {
  std::int32_t x;
  bool prime;
};

void PrintTo(const PrimeCase& c, std::ostream* os) { *os << c.x; }

class IsPrimeCases : public testing::TestWithParam<PrimeCase> {};

TEST_P(IsPrimeCases, AnswersAsTrialDivisionDoes) {
  EXPECT_EQ(IsPrime(GetParam().x), GetParam().prime) << GetParam().x;
}

INSTANTIATE_TEST_SUITE_P(
    Edges, IsPrimeCases,
    testing::Values(PrimeCase{0, true},  // no divisor is tried below 2
                    PrimeCase{1, true}, PrimeCase{2, true}, PrimeCase{3, true},
                    PrimeCase{4, false},
                    PrimeCase{8, false},   // rounded bound 3
                    PrimeCase{9, false},   // divisor equal to the bound
                    PrimeCase{15, false},  // rounded bound 4 > truncated 3
                    PrimeCase{25, false}, PrimeCase{2047, false},  // 23 * 89
                    PrimeCase{8388607, false},    // 47 * 178481
                    PrimeCase{536870911, false},  // 233 * 1103 * 2089
                    PrimeCase{2147483647, true}, PrimeCase{2147483646, false},
                    // 46337 squared: the largest prime square in range
                    PrimeCase{2147117569, false}, PrimeCase{-1, false},
                    PrimeCase{-7, false},
                    PrimeCase{std::numeric_limits<std::int32_t>::min(),
                              false}));

// A sieve, written another way, as the reference for every small number.
TEST(IsPrime, AgreesWithASieveUpToTenThousand) {
  constexpr int kLimit = 10000;
  std::vector<bool> composite(kLimit + 1, false);
  for (int d = 2; d * d <= kLimit; ++d) {
    for (int multiple = d * d; multiple <= kLimit; multiple += d) {
      composite[multiple] = true;
    }
  }
  for (int x = 2; x <= kLimit; ++x) {
    ASSERT_EQ(IsPrime(x), !composite[x]) << x;
  }
}

}  // namespace
}  // namespace mersenne
