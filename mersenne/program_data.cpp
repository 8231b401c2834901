/*
 * Defines the run's shared data once, starting with no numbers selected.
 */
#include "mersenne/program_data.h"

#include <cstdint>

namespace mersenne {

IntegerArray ArrayA;
IntegerArray MersenneNumbers;
std::int32_t MersenneCount = 0;
bool Searching = false;

}  // namespace mersenne
