/*
 * Picks the reading function for an instruction set. Vector cases are compiled only for the
 * processor family that has them, so a level of another family falls to the default and gets the
 * scalar reader.
 */
#include "mersenne/bulk_reader.h"
#include "mersenne/bulk_reader/levels.h"

namespace mersenne {

BulkReader BulkReaderFor(InstructionSet level) {
  switch (level) {
    case InstructionSet::kPlain:
      return bulk::ReadNoWords;
    case InstructionSet::kScalar:
      return bulk::ReadWordsScalar;
#if defined(__x86_64__) || defined(__i386__)
    case InstructionSet::kSsse3:
      return bulk::ReadWordsSsse3;
    case InstructionSet::kAvx2:
      return bulk::ReadWordsAvx2;
#elif defined(__aarch64__)
    case InstructionSet::kNeon:
      return bulk::ReadWordsNeon;
#endif
    default:  // a level of another processor family
      break;
  }
  return bulk::ReadWordsScalar;
}

}  // namespace mersenne
