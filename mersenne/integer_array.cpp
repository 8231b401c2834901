#include "mersenne/integer_array.h"

#include <limits>

#include "mersenne/failure.h"

namespace mersenne {
namespace {

constexpr std::int32_t kLargestLength =
    std::numeric_limits<std::int32_t>::max() / sizeof(std::int32_t);

}  // namespace

// Not inlined, so that its return address names the line that sized the
// array.
[[gnu::noinline]] void SetLength(IntegerArray& array, std::int32_t length) {
  const void* check = CallSite(__builtin_return_address(0));
  if (length < 0 || length > kLargestLength) {
    throw Failure{FailureClass::ERangeError, "Range check error", check};
  }
  array.elements_.reset();
  array.length_ = 0;
  if (length == 0) return;
  array.elements_.reset(
      static_cast<std::int32_t*>(std::calloc(length, sizeof(std::int32_t))));
  if (!array.elements_) {
    throw Failure{FailureClass::EOutOfMemory, "Out of memory", check};
  }
  array.length_ = length;
}

}  // namespace mersenne
