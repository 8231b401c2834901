#ifndef MERSENNE_MERSENNE_TRIAL_DIVISION_H_
#define MERSENNE_MERSENNE_TRIAL_DIVISION_H_

#include <cstdint>

#include "mersenne/instruction_sets.h"

namespace mersenne {

// The search of the kernel of `level` for an odd positive x: no divisor from
// 3 up to TrialDivisionBound(x) divides it.
bool HasNoOddDivisor(InstructionSet level, std::int32_t x);

// IsPrimeFor(level, x) answers, for every 32-bit x, exactly what
// PlainIsPrime(x) answers, by the same trial division, with the kernel
// written for that level:
// - negative x: false; 0 and 1: true (no divisor is tried);
// - an even x of 4 or more is answered by its first divisor, 2, before the
//   square root is taken;
// - otherwise every divisor d from 2 up to TrialDivisionBound(x) is tried, in
//   increasing order, in blocks of a few vector registers; no divisor past the
//   bound counts (the last block is masked), and the search stops at the first
//   block that holds a divisor. Nothing is kept between calls.
// kScalar uses the integer divider alone, kSsse3 two divisors per SSE2
// register, kAvx2 four per AVX2 register, with FMA for the check; a bound
// below 8 is searched by the integer divider at every level. A level above
// BestInstructionSet() must not be asked for.
//
// The vector kernels divide in double precision. That is exact here: when d
// divides x, the quotient is an integer below 2^31, so the division gives it
// exactly; the truncated quotient times d (below 2^47) is exact as well, and
// it equals x only when d divides x, since it is a multiple of d.
//
// Most of what is asked is even, or negative: answered here, where it is
// asked, without a call.
inline bool IsPrimeFor(InstructionSet level, std::int32_t x) {
  if (x < 0) return false;
  // Of the even numbers only 0 and 2 have no divisor to try.
  if (x % 2 == 0) return x <= 2;
  return HasNoOddDivisor(level, x);
}

}  // namespace mersenne

#endif  // MERSENNE_MERSENNE_TRIAL_DIVISION_H_
