#include "mersenne/is_prime.h"

#include <cmath>

namespace mersenne {
namespace {

// The last divisor that trial division tries for x >= 0: its square root
// rounded to the nearest integer. Adding one half and truncating does that
// for a non-negative root, without a call into the maths library. The root of
// an integer is never within 2^-19 of a half, so neither a tie nor the
// precision the sum is held in changes the result. The bound may exceed the
// truncated root by one (3 for 8, 4 for 15), but never reaches x for x >= 2.
std::int32_t TrialDivisionBound(std::int32_t x) {
  // The check fears negative values and ties, neither of which arises here.
  // NOLINTNEXTLINE(bugprone-incorrect-roundings)
  return static_cast<std::int32_t>(std::sqrt(static_cast<double>(x)) + 0.5);
}

}  // namespace

bool IsPrime(std::int32_t x) {
  if (x < 0) return false;
  const std::int32_t bound = TrialDivisionBound(x);
  std::int32_t divisor = 2;
  while (divisor <= bound && x % divisor != 0) {
    ++divisor;
  }
  return divisor > bound;
}

}  // namespace mersenne
