#ifndef MERSENNE_MERSENNE_IS_PRIME_H_
#define MERSENNE_MERSENNE_IS_PRIME_H_

#include <cmath>
#include <cstdint>

#include "mersenne/instruction_sets.h"
#include "mersenne/trial_division.h"

namespace mersenne {

// The level of the kernel that IsPrime runs.
extern const InstructionSet kIsPrimeLevel;

// Trial division by every integer from 2 up to the rounded square root of x.
// True for the primes, and also for 0 and 1, which have no divisor to try;
// false for negative x, which has no square root. Runs the fastest kernel of
// trial_division.h that this processor has, chosen once, at start-up.
inline bool IsPrime(std::int32_t x) { return IsPrimeFor(kIsPrimeLevel, x); }

// The same answer by the plain loop, one integer remainder per divisor: the
// reference that the kernels are held to.
bool PlainIsPrime(std::int32_t x);

// The last divisor that trial division tries for x >= 0: its square root
// rounded to the nearest integer. Adding one half and truncating does that
// for a non-negative root, without a call into the maths library. The root of
// an integer is never within 2^-19 of a half, so neither a tie nor the
// precision the sum is held in changes the result. The bound may exceed the
// truncated root by one (3 for 8, 4 for 15), but never reaches x for x >= 2.
inline std::int32_t TrialDivisionBound(std::int32_t x) {
  // The check fears negative values and ties, neither of which arises here.
  // NOLINTNEXTLINE(bugprone-incorrect-roundings)
  return static_cast<std::int32_t>(std::sqrt(static_cast<double>(x)) + 0.5);
}

}  // namespace mersenne

#endif  // MERSENNE_MERSENNE_IS_PRIME_H_
