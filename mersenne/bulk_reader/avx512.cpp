// The AVX-512 level: the kernel over Avx512, in a function with the level's
// instruction sets (AVX-512 F and BW, and BMI1 and BMI2 for the walk's bit
// scans), on x86 alone.
#if defined(__x86_64__) || defined(__i386__)

#include "mersenne/bulk_reader/avx512.h"

#include "mersenne/bulk_reader/batch.h"
#include "mersenne/bulk_reader/levels.h"

namespace mersenne::bulk {

// Input whose batches are walked checked, that of words of 16 bytes or
// more, is read at the AVX2 level, which is the faster there
// (bench/README.md). A call, not the kernel inlined twice: this function's
// frame stays within what a small stack allows.
[[gnu::target("avx512f,avx512bw,bmi,bmi2")]] BulkRead ReadWordsAvx512(
    std::span<const char> input, std::span<std::int32_t> values,
    BulkCursor& cursor) {
  if (walk_guess.checked) return ReadWordsAvx2(input, values, cursor);
  return ReadWords<Avx512>(input, values, cursor);
}

}  // namespace mersenne::bulk

#endif  // x86
