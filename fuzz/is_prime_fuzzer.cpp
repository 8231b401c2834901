// Every trial division kernel this processor can run, held to the plain loop
// on each four bytes of the input read as a 32-bit number.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "mersenne/instruction_sets.h"
#include "mersenne/is_prime.h"
#include "mersenne/trial_division.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  static const std::vector<mersenne::InstructionSet> levels =
      mersenne::SupportedInstructionSets();
  for (std::size_t at = 0; at + sizeof(std::int32_t) <= size;
       at += sizeof(std::int32_t)) {
    std::int32_t x = 0;
    std::memcpy(&x, data + at, sizeof x);
    const bool expected = mersenne::PlainIsPrime(x);
    for (mersenne::InstructionSet level : levels) {
      const bool answer = mersenne::IsPrimeFor(level, x);
      if (answer != expected) {
        const std::string_view name = mersenne::InstructionSetName(level);
        std::fprintf(stderr, "%d: the %.*s kernel says %d, the plain loop %d\n",
                     x, static_cast<int>(name.size()), name.data(), answer,
                     expected);
        std::abort();
      }
    }
  }
  return 0;
}
