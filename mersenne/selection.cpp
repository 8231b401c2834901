#include "mersenne/selection.h"

#include <cstdint>
#include <optional>

#include "mersenne/failure.h"
#include "mersenne/is_prime.h"

namespace mersenne {

IntegerArray ArrayA;
IntegerArray MersenneNumbers;
std::int32_t MersenneCount = 0;
bool Searching = false;

bool IsMersenneNumber(std::int32_t x) {
  if (!IsPrime(x)) return false;
  bool selected = false;
  Searching = true;
  std::int32_t p = 2;
  while (Searching) {
    if (IsPrime(p)) {
      // Exact values: 2^31 and 2147483647 + 1 do not fit in 32 bits.
      const std::int64_t power = std::int64_t{1} << p;
      if (power == std::int64_t{x} + 1) {
        selected = true;
        Searching = false;
      } else {
        if (power > std::int64_t{x} - 1) Searching = false;
        ++p;
      }
    } else {
      ++p;
    }
  }
  return selected;
}

// The search selects x only when 2^p equals x + 1, so an x that is negative
// or whose x + 1 is no power of two is passed over without it. Every other x
// is 2^k - 1 for one k from 0 to 31, and the search's answer for it depends
// on x alone: IsPrime keeps no state, and Searching is set before it is read.
// The first answer for a k is therefore the answer for every later element
// with that k, and is kept for the rest of the selection: as bit k of
// `answered`, and, when it selects, of `selected`, where x + 1 is that bit.
std::optional<Failure> SelectMersenneNumbers(std::int32_t read) {
  if (auto failure = SetLength(MersenneNumbers, ArrayA.Length())) {
    return failure;
  }
  MersenneCount = 0;
  // With nothing read, the arrays may have no element to point at.
  if (read == 0) return std::nullopt;
  // Read once: the stores below cannot change where the arrays are.
  const std::int32_t* const elements = &ArrayA[0];
  std::int32_t* const kept = &MersenneNumbers[0];
  std::int32_t count = 0;
  std::uint32_t answered = 0;
  std::uint32_t selected = 0;
  for (std::int32_t i = 0; i < read; ++i) {
    const std::int32_t x = elements[i];
    if (x < 0) continue;
    // x + 1 fits in 32 unsigned bits, 2147483647 + 1 as well.
    const auto bits = static_cast<std::uint32_t>(x);
    const std::uint32_t next = bits + 1;
    if ((bits & next) != 0) continue;
    if ((answered & next) == 0) {
      answered |= next;
      if (IsMersenneNumber(x)) selected |= next;
    }
    // Counted apart, so that the stores into the array need not reload it.
    if ((selected & next) != 0) kept[count++] = x;
  }
  MersenneCount = count;
  return std::nullopt;
}

}  // namespace mersenne
