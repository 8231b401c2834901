#include "mersenne/integer_array.h"

#include <limits>

namespace mersenne {
namespace {

constexpr std::int32_t kLargestLength =
    std::numeric_limits<std::int32_t>::max() / sizeof(std::int32_t);

}  // namespace

// Not inlined, so that its return address names the line that sized the
// array.
[[gnu::noinline]] std::optional<Failure> SetLength(IntegerArray& array,
                                                   std::int32_t length) {
  const void* check = CallSite(__builtin_return_address(0));
  if (length < 0 || length > kLargestLength) {
    return Failure{FailureClass::ERangeError, ProgramError::kRangeCheckError,
                   check};
  }
  array.elements_.reset();
  array.length_ = 0;
  if (length == 0) return std::nullopt;
  array.elements_.reset(
      static_cast<std::int32_t*>(std::calloc(length, sizeof(std::int32_t))));
  if (!array.elements_) {
    return Failure{FailureClass::EOutOfMemory, ProgramError::kOutOfMemory,
                   check};
  }
  array.length_ = length;
  return std::nullopt;
}

}  // namespace mersenne
