#ifndef MERSENNE_MERSENNE_BULK_READER_LEVELS_H_
#define MERSENNE_MERSENNE_BULK_READER_LEVELS_H_

#include <cstdint>
#include <span>

#include "mersenne/bulk_reader.h"

namespace mersenne::bulk {

// The reading of each level, each in a file of its own, as BulkReaderFor
// hands them out.

// The plain level: the simple reader alone.
BulkRead ReadNoWords(std::span<const char> input,
                     std::span<std::int32_t> values, BulkCursor& cursor);

// The scalar level: the same words as the vector levels, a byte at a time,
// and the reference they are held to.
BulkRead ReadWordsScalar(std::span<const char> input,
                         std::span<std::int32_t> values, BulkCursor& cursor);

// The vector levels, on the processors that have them.
#if defined(__x86_64__) || defined(__i386__)
BulkRead ReadWordsSsse3(std::span<const char> input,
                        std::span<std::int32_t> values, BulkCursor& cursor);
BulkRead ReadWordsAvx2(std::span<const char> input,
                       std::span<std::int32_t> values, BulkCursor& cursor);
#elif defined(__aarch64__)
BulkRead ReadWordsNeon(std::span<const char> input,
                       std::span<std::int32_t> values, BulkCursor& cursor);
#endif

}  // namespace mersenne::bulk

#endif  // MERSENNE_MERSENNE_BULK_READER_LEVELS_H_
