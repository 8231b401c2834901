#include "mersenne/is_prime.h"

namespace mersenne {

const InstructionSet kIsPrimeLevel = BestInstructionSet();

bool PlainIsPrime(std::int32_t x) {
  if (x < 0) return false;
  const std::int32_t bound = TrialDivisionBound(x);
  std::int32_t divisor = 2;
  while (divisor <= bound && x % divisor != 0) {
    ++divisor;
  }
  return divisor > bound;
}

}  // namespace mersenne
