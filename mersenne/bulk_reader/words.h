#ifndef MERSENNE_MERSENNE_BULK_READER_WORDS_H_
#define MERSENNE_MERSENNE_BULK_READER_WORDS_H_

#include <cstddef>
#include <cstdint>
#include <limits>

namespace mersenne::bulk {

// What every level of the bulk reader knows of a word: its bytes and the
// range of its value.
inline constexpr std::int64_t kLargest =
    std::numeric_limits<std::int32_t>::max();
inline constexpr std::int64_t kSmallest =
    std::numeric_limits<std::int32_t>::min();

// The bytes of a word that the vector levels convert: a longer word's last
// ones. A word longer than this that a read stops before is one that
// ReadWordEndingAt is given.
inline constexpr std::size_t kSlot = 16;

constexpr bool IsDigit(char byte) { return byte >= '0' && byte <= '9'; }
constexpr bool IsSign(char byte) { return byte == '+' || byte == '-'; }

}  // namespace mersenne::bulk

#endif  // MERSENNE_MERSENNE_BULK_READER_WORDS_H_
