#ifndef MERSENNE_MERSENNE_BULK_READER_LEVELS_H_
#define MERSENNE_MERSENNE_BULK_READER_LEVELS_H_

#include <cstddef>
#include <cstdint>
#include <span>

#include "mersenne/bulk_reader.h"
#include "mersenne/reader_levels.h"

namespace mersenne::bulk {

// The reading of each level, each in a file of its own, as BulkReaderFor
// hands them out.

// The level whose reading ran last: each notes its own as it starts, the
// vector levels' kernel the level of the type it runs over (and the scalar
// level's once a batch is handed to it), so that a test sees that each
// level's reader is its own and not another level's. The program reads in
// one thread.
inline ReaderLevel last_level_read = ReaderLevel::kPlain;

// How the vector levels walk their next batch, a guess from the batches
// before, of this read or of one before: checked when the last batch that
// looked had a word of 16 bytes or more, and otherwise unchecked, walked
// again checked when its conversion finds a value out of the range, which
// such a word gives there (walk.h, batch.h). An unchecked batch looks with
// no cost of its own; a checked batch looks once in kCheckedBatchesPerLook,
// and is otherwise taken to have one, so that input of many long words
// rarely pays for the look. The guess changes how fast a read is, never
// what it takes; a test sets it to walk unchecked first.
struct WalkGuess {
  bool checked = false;
  std::size_t checked_batches = 0;
};
inline WalkGuess walk_guess;
inline constexpr std::size_t kCheckedBatchesPerLook = 16;

// The plain level: the simple reader alone.
BulkRead ReadNoWords(std::span<const char> input,
                     std::span<std::int32_t> values, BulkCursor& cursor);

// The scalar level: the same words as the vector levels, a byte at a time,
// and the reference they are held to.
BulkRead ReadWordsScalar(std::span<const char> input,
                         std::span<std::int32_t> values, BulkCursor& cursor);
// The same after the words of `read`, which a vector level has taken:
// `read` and the words from its end on.
BulkRead ReadWordsAfter(BulkRead read, std::span<const char> input,
                        std::span<std::int32_t> values, BulkCursor& cursor);

// The vector levels, each built for its processor family alone (dispatch.cpp
// names a level's reading only there).
BulkRead ReadWordsSsse3(std::span<const char> input,
                        std::span<std::int32_t> values, BulkCursor& cursor);
BulkRead ReadWordsAvx2(std::span<const char> input,
                       std::span<std::int32_t> values, BulkCursor& cursor);
BulkRead ReadWordsAvx512(std::span<const char> input,
                         std::span<std::int32_t> values, BulkCursor& cursor);
BulkRead ReadWordsAvx512Vbmi2(std::span<const char> input,
                              std::span<std::int32_t> values,
                              BulkCursor& cursor);
BulkRead ReadWordsNeon(std::span<const char> input,
                       std::span<std::int32_t> values, BulkCursor& cursor);

}  // namespace mersenne::bulk

#endif  // MERSENNE_MERSENNE_BULK_READER_LEVELS_H_
