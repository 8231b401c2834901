#ifndef MERSENNE_MERSENNE_IS_PRIME_H_
#define MERSENNE_MERSENNE_IS_PRIME_H_

#include <cstdint>

namespace mersenne {

// Trial division by every integer from 2 up to the rounded square root of x.
// True for the primes, and also for 0 and 1, which have no divisor to try;
// false for negative x, which has no square root.
bool IsPrime(std::int32_t x);

}  // namespace mersenne

#endif  // MERSENNE_MERSENNE_IS_PRIME_H_
