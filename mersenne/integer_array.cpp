#include "mersenne/integer_array.h"

#include <cstddef>
#include <cstdint>
#include <limits>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace mersenne {
namespace {

constexpr std::int32_t kLargestLength =
    std::numeric_limits<std::int32_t>::max() / sizeof(std::int32_t);

// A large block of calloc is fresh zero pages of its own mapping. Asked for
// in huge pages, its first writes fault in 2 MiB at a time instead of 4 KiB;
// pages that are never written still cost nothing.
void AskForHugePages([[maybe_unused]] void* storage,
                     [[maybe_unused]] std::size_t size) {
#if defined(__linux__)
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  if (size < 2 * kHugePage) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(storage);
  const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (begin + size) & ~(kHugePage - 1);
  // A refusal leaves the pages small, which only costs time.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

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
  AskForHugePages(array.elements_.get(), std::size_t{sizeof(std::int32_t)} *
                                             static_cast<std::size_t>(length));
  array.length_ = length;
  return std::nullopt;
}

}  // namespace mersenne
