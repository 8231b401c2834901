#include "mersenne/is_prime.h"

#include "mersenne/instruction_sets.h"
#include "mersenne/trial_division.h"

namespace mersenne {

bool IsPrime(std::int32_t x) {
  static const InstructionSet level = BestInstructionSet();
  return IsPrimeFor(level, x);
}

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
