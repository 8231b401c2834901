#ifndef MERSENNE_MERSENNE_PROGRAM_DATA_H_
#define MERSENNE_MERSENNE_PROGRAM_DATA_H_

#include <cstdint>

#include "mersenne/integer_array.h"

namespace mersenne {

// The program-wide data of a run, alive for the whole of it. The dialogue
// sizes ArrayA to the count and reads the numbers into it; the selection
// sizes MersenneNumbers to the same length and fills its first
// MersenneCount entries.
extern IntegerArray ArrayA;           // the numbers read, in input order
extern IntegerArray MersenneNumbers;  // the selected ones, first MersenneCount
extern std::int32_t MersenneCount;
extern bool Searching;  // while the exponent search for an element goes on

}  // namespace mersenne

#endif  // MERSENNE_MERSENNE_PROGRAM_DATA_H_
