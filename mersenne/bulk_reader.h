#ifndef MERSENNE_MERSENNE_BULK_READER_H_
#define MERSENNE_MERSENNE_BULK_READER_H_

#include <cstddef>
#include <cstdint>
#include <span>

#include "mersenne/reader_levels.h"

namespace mersenne {

// The reading of many integers at once, for the common case of short
// decimal words in a buffer of input; TextInput::ReadInteger stays the
// reader of everything else, and the reference this one is held to.
//
// A bulk read starts where a read of TextInput would start, at `input`'s
// first byte, and takes words one after the other as ReadInteger would, as
// long as each is
//   - at most kLongestBulkWord bytes, as many as ReadInteger takes into a
//     word: an optional sign, then one or more decimal digits, leading
//     zeros among them, of a value from -2147483648 to 2147483647,
//   - preceded only by separators (bytes of value 32 or less but 26), and
//   - ended by a separator within `input`.
// It stops before the first word that is anything else (a byte 26, a longer
// word, a byte that is neither a sign nor a digit, a sign out of place, a
// value out of range, a word that reaches the end of `input`), or when
// `values` is full. It leaves everything from the end of the last word it
// took, that word's separator included, to the reader.
//
// It looks at kBulkInputBefore bytes before `input` and kBulkInputAfter
// past its end, which must be there to read; the first byte past the end
// must be kBulkInputEnd. None of them is ever taken into a word.
inline constexpr std::size_t kLongestBulkWord = 32;
inline constexpr std::size_t kBulkInputBefore = 16;
inline constexpr std::size_t kBulkInputAfter = 64;
inline constexpr char kBulkInputEnd = 'x';

struct BulkRead {
  std::size_t taken = 0;     // the words taken, their values in order
  std::size_t consumed = 0;  // the bytes up to the end of the last of them
  // When the read stopped before a word of more than 16 bytes, an optional
  // sign and digits, longer than kLongestBulkWord or out of the range, the
  // offset of the separator that ends it (a byte of value 32 or less but
  // 26, within `input`); otherwise 0.
  std::size_t long_word_end = 0;
};

// What a bulk read leaves to the next one on the same bytes: the window of
// the input it stopped in, as it classified it, so that a read that starts
// again in that window, after the word that stopped it, does not classify
// the window again. The owner of the buffer clears it when the buffer's
// bytes change.
struct BulkCursor {
  const char* window = nullptr;
  std::uint64_t ends = 0;   // the word ends not yet taken, a bit a byte
  std::uint64_t stops = 0;  // the bytes that stop a bulk read
  std::uint64_t signs = 0;
  // What the window's last byte says of the next: 1 when it is a byte of a
  // word, and when it is a sign.
  std::uint64_t in_word = 0;
  std::uint64_t after_sign = 0;
};

using BulkReader = BulkRead (*)(std::span<const char> input,
                                std::span<std::int32_t> values,
                                BulkCursor& cursor);

// The reading of each level (mersenne/bulk_reader/). kPlain takes no word
// at all, so that ReadInteger reads each; every other level takes the same
// words, from the scalar level's loop up, and needs what the processor has
// at that level.
BulkReader BulkReaderFor(ReaderLevel level);

}  // namespace mersenne

#endif  // MERSENNE_MERSENNE_BULK_READER_H_
