#ifndef MERSENNE_MERSENNE_BULK_READER_H_
#define MERSENNE_MERSENNE_BULK_READER_H_

#include <cstddef>
#include <cstdint>
#include <span>

#include "mersenne/instruction_sets.h"

namespace mersenne {

// The reading of many integers at once, for the common case of plain decimal
// words in a buffer of input; TextConsole::ReadInteger stays the reader of
// everything else, and the reference this one is held to.
//
// A bulk read starts where a read of TextConsole would start, at `input`'s
// first byte, and takes words one after the other as ReadInteger would, as
// long as each is
//   - one to ten decimal digits, with no sign, of a value up to 2147483647,
//   - preceded only by separators (bytes of value 32 or less but 26), and
//   - ended by a separator within `input`.
// It stops before the first word that is anything else (a byte 26, a sign, a
// byte that is no digit, more digits, a value out of range, a word that
// reaches the end of `input`), or when `values` is full. It reads no byte
// outside `input` and leaves everything from the end of the last word it
// took, that word's separator included, to the reader.
struct BulkRead {
  std::size_t values = 0;    // the words taken, their values in order
  std::size_t consumed = 0;  // the bytes up to the end of the last of them
};

using BulkReader = BulkRead (*)(std::span<const char> input,
                                std::span<std::int32_t> values);

// The same reading for each level, from a plain loop up; each level needs
// what the processor has at that level.
BulkReader BulkReaderFor(InstructionSet level);

}  // namespace mersenne

#endif  // MERSENNE_MERSENNE_BULK_READER_H_
