#ifndef MERSENNE_MERSENNE_SELECTION_H_
#define MERSENNE_MERSENNE_SELECTION_H_

#include <cstdint>
#include <optional>

#include "mersenne/failure.h"

namespace mersenne {

// How many elements the selection tests together, to pass over at once a
// block of them where none can be selected. A multiple of 4: the test reads
// a block as parts of four side by side. Larger blocks are passed over
// faster, but more of them hold an element that can be selected, and go one
// element at a time (bench/README.md).
inline constexpr std::int32_t kSelectionBlock = 32;

// The selection's test of one element x, IsPrime(x) and then the search
// over the exponents p = 2, 3, 4, ...: for each prime p, 2^p is compared with
// x + 1, which selects x when they are equal, and otherwise with x - 1, which
// ends the search when 2^p is greater. True when x is selected.
bool IsMersenneNumber(std::int32_t x);

// Sizes MersenneNumbers to ArrayA (program_data.h) and fills it with the
// elements x of ArrayA, in order, that are prime with x + 1 a power of two
// whose exponent is prime: those for which IsMersenneNumber is true. It is
// asked at most once for each power of two, and never for an element that
// cannot be selected. Only the first `read` elements are looked at: the input
// never reached the others, which are 0, and 0 is never selected. The elements
// are looked at in blocks of kSelectionBlock, the last `read` % kSelectionBlock
// one by one. A test puts a test of its own that answers as IsMersenneNumber
// does in its place, to see when it is asked.
[[nodiscard]] std::optional<Failure> SelectMersenneNumbers(
    std::int32_t read,
    bool (*is_mersenne_number)(std::int32_t) = IsMersenneNumber);

}  // namespace mersenne

#endif  // MERSENNE_MERSENNE_SELECTION_H_
