#include "mersenne/is_prime.h"

#include <cmath>

namespace mersenne {

bool IsPrime(std::int32_t x) {
  if (x < 0) return false;
  // Never halfway between two integers, so the rounding of ties is moot;
  // it may exceed the truncated root by one, but never reaches x.
  const auto bound = static_cast<std::int32_t>(std::lround(std::sqrt(x)));
  std::int32_t divisor = 2;
  while (divisor <= bound && x % divisor != 0) {
    ++divisor;
  }
  return divisor > bound;
}

}  // namespace mersenne
