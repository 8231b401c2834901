#include "mersenne/is_prime.h"

#include <cmath>

namespace mersenne {

bool IsPrime(std::int32_t x) {
  if (x < 0) return false;
  // The root rounded to the nearest integer: adding one half and truncating
  // does that for a non-negative root, without a call into the maths library.
  // It is never halfway between two integers, so ties do not arise; the
  // bound may exceed the truncated root by one, but never reaches x.
  constexpr double kHalf = 0.5;
  const auto bound =
      static_cast<std::int32_t>(std::sqrt(static_cast<double>(x)) + kHalf);
  std::int32_t divisor = 2;
  while (divisor <= bound && x % divisor != 0) {
    ++divisor;
  }
  return divisor > bound;
}

}  // namespace mersenne
