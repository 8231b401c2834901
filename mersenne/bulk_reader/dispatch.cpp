#include "mersenne/bulk_reader.h"
#include "mersenne/bulk_reader/levels.h"

namespace mersenne {

// Every level is a case, so that the compiler refuses a level added with no
// reading. A level of another family's reading is not built here, and is
// named only where the family is this one.
BulkReader BulkReaderFor(ReaderLevel level) {
  using enum ReaderLevel;
  switch (level) {
    case kPlain:
      return bulk::ReadNoWords;
    case kScalar:
      return bulk::ReadWordsScalar;
    case kSsse3:
      if constexpr (OfThisFamily(kSsse3)) return bulk::ReadWordsSsse3;
      break;
    case kAvx2:
      if constexpr (OfThisFamily(kAvx2)) return bulk::ReadWordsAvx2;
      break;
    case kAvx512:
      if constexpr (OfThisFamily(kAvx512)) return bulk::ReadWordsAvx512;
      break;
    case kAvx512Vbmi2:
      if constexpr (OfThisFamily(kAvx512Vbmi2)) {
        return bulk::ReadWordsAvx512Vbmi2;
      }
      break;
    case kNeon:
      if constexpr (OfThisFamily(kNeon)) return bulk::ReadWordsNeon;
      break;
  }
  // A level of another family, which no processor here has.
  return bulk::ReadWordsScalar;
}

}  // namespace mersenne
