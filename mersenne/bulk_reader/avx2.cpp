// The AVX2 level: the kernel over Avx2, in a function with the level's
// instruction sets (AVX2, and BMI1 and BMI2 for the walk's bit scans), on
// x86 alone.
#if defined(__x86_64__) || defined(__i386__)

#include "mersenne/bulk_reader/avx2.h"

#include "mersenne/bulk_reader/batch.h"
#include "mersenne/bulk_reader/levels.h"

namespace mersenne::bulk {

[[gnu::target("avx2,bmi,bmi2")]] BulkRead ReadWordsAvx2(
    std::span<const char> input, std::span<std::int32_t> values,
    BulkCursor& cursor) {
  return ReadWords<Avx2>(input, values, cursor);
}

}  // namespace mersenne::bulk

#endif  // x86
