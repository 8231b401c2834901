/*
 * Reads signed decimal words one byte at a time into values, stopping at the first word it cannot
 * take. The stopping word is left unconsumed, so consumed and taken describe only whole words
 * already stored. A vector level's partial result can be continued from its end, with the two
 * counts and offsets joined into one.
 */
#include <algorithm>
#include <cstddef>

#include "mersenne/bulk_reader/levels.h"
#include "mersenne/bulk_reader/words.h"
#include "mersenne/input_bytes.h"

namespace mersenne::bulk {

BulkRead ReadWordsScalar(std::span<const char> input,
                         std::span<std::int32_t> values,
                         BulkCursor& /*cursor*/) {
  last_level_read = ReaderLevel::kScalar;
  const auto separator_at = [input](std::size_t offset) {
    return offset < input.size() &&
           IsSeparatorButNotCtrlZ(static_cast<unsigned char>(input[offset]));
  };
  BulkRead read;
  std::size_t offset = 0;
  while (read.taken != values.size()) {
    while (separator_at(offset)) ++offset;
    const std::size_t start = offset;
    const bool negative = offset < input.size() && input[offset] == '-';
    if (offset < input.size() && IsSign(input[offset])) ++offset;
    const std::size_t digits = offset;
    while (offset < input.size() && IsDigit(input[offset])) ++offset;
    // A sign with no digit stops the read, and so does a word that runs to the end of the input
    // with no separator after it.
    if (offset == digits || !separator_at(offset)) return read;
    // A magnitude past this one is out of the range with either sign.
    constexpr std::int64_t kPastRange = kLargest + 2;
    std::int64_t magnitude = 0;
    for (std::size_t digit = digits; digit != offset; ++digit) {
      // Once capped, the magnitude stays capped, since ten times the cap is larger still, so a
      // word of any length cannot overflow 64 bits.
      magnitude = std::min(magnitude * 10 + (input[digit] - '0'), kPastRange);
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    const std::size_t length = offset - start;
    if (length > kLongestBulkWord || value < kSmallest || value > kLargest) {
      if (length > kSlot) read.long_word_end = offset;
      return read;
    }
    values[read.taken++] = static_cast<std::int32_t>(value);
    // This is the separator's own offset, not the one past it; a continued read skips it first.
    read.consumed = offset;
  }
  return read;
}

BulkRead ReadWordsAfter(BulkRead read, std::span<const char> input,
                        std::span<std::int32_t> values, BulkCursor& cursor) {
  const BulkRead rest = ReadWordsScalar(input.subspan(read.consumed),
                                        values.subspan(read.taken), cursor);
  read.taken += rest.taken;
  // Offsets in rest count from read.consumed, so this must precede its update: 40 consumed and a
  // long word ending at 25 give 65.
  read.long_word_end =
      rest.long_word_end == 0 ? 0 : read.consumed + rest.long_word_end;
  read.consumed += rest.consumed;
  return read;
}

}  // namespace mersenne::bulk
