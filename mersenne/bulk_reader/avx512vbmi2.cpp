// The AVX-512 VBMI2 level: the kernel over Avx512Vbmi2, in a function with
// the level's instruction sets (AVX-512 F, BW, VBMI and VBMI2, and BMI1 and
// BMI2 for the walk's bit scans), on x86 alone.
#if defined(__x86_64__) || defined(__i386__)

#include "mersenne/bulk_reader/avx512.h"
#include "mersenne/bulk_reader/batch.h"
#include "mersenne/bulk_reader/levels.h"

namespace mersenne::bulk {

// Input whose batches are walked checked is read at the AVX2 level, as at
// the AVX-512 level.
[[gnu::target(
    "avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt")]] BulkRead
ReadWordsAvx512Vbmi2(std::span<const char> input,
                     std::span<std::int32_t> values, BulkCursor& cursor) {
  if (walk_guess.checked) return ReadWordsAvx2(input, values, cursor);
  return ReadWords<Avx512Vbmi2>(input, values, cursor);
}

}  // namespace mersenne::bulk

#endif  // x86
