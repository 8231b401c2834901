// The SSSE3 level: the kernel over Ssse3, in a function with the level's
// instruction set, on x86 alone.
#if defined(__x86_64__) || defined(__i386__)

#include "mersenne/bulk_reader/ssse3.h"

#include "mersenne/bulk_reader/batch.h"
#include "mersenne/bulk_reader/levels.h"

namespace mersenne::bulk {

[[gnu::target("ssse3")]] BulkRead ReadWordsSsse3(std::span<const char> input,
                                                 std::span<std::int32_t> values,
                                                 BulkCursor& cursor) {
  return ReadWords<Ssse3>(input, values, cursor);
}

}  // namespace mersenne::bulk

#endif  // x86
