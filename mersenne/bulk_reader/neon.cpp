// The NEON level: the kernel over Neon, on AArch64 alone, whose baseline
// has it.
#if defined(__aarch64__)

#include "mersenne/bulk_reader/neon.h"

#include "mersenne/bulk_reader/batch.h"
#include "mersenne/bulk_reader/levels.h"

namespace mersenne::bulk {

BulkRead ReadWordsNeon(std::span<const char> input,
                       std::span<std::int32_t> values, BulkCursor& cursor) {
  return ReadWords<Neon>(input, values, cursor);
}

}  // namespace mersenne::bulk

#endif  // AArch64
