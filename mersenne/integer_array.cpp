#include "mersenne/integer_array.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace mersenne {
namespace {

constexpr std::int32_t kLargestLength =
    std::numeric_limits<std::int32_t>::max() / sizeof(std::int32_t);

struct Storage {
  std::int32_t* elements = nullptr;
  FreeArrayStorage release;
};

#if defined(__linux__)
// Fresh zero pages of a mapping of their own, or nullptr.
void* MapZeros(std::size_t size) {
  void* const mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return mapping == MAP_FAILED ? nullptr : mapping;
}

// Storage in whole huge pages (MADV_HUGEPAGE) that begins on a huge page, so
// that the advice covers all of it: its first writes fault in 2 MiB at a
// time instead of 4 KiB, and pages that are never written still cost
// nothing. A huge page more is reserved to find the boundary, and what lies
// around the storage is given back at once. Where the system refuses that
// much, the storage is mapped where it falls, of the array's own size, in
// small pages: a length whose elements fit still gets them.
Storage MapInHugePages(std::size_t size) {
  const std::size_t whole = (size + kHugePage - 1) / kHugePage * kHugePage;
  auto* const reserve = static_cast<char*>(MapZeros(whole + kHugePage));
  if (reserve == nullptr) {
    return {static_cast<std::int32_t*>(MapZeros(size)), {size}};
  }
  const auto address = reinterpret_cast<std::uintptr_t>(reserve);
  const std::size_t before = (kHugePage - address % kHugePage) % kHugePage;
  char* const storage = reserve + before;
  if (before != 0) munmap(reserve, before);
  munmap(storage + whole, kHugePage - before);
  // A refusal leaves the pages small, which only costs time.
  madvise(storage, whole, MADV_HUGEPAGE);
  return {reinterpret_cast<std::int32_t*>(storage), {whole}};
}
#endif

// `size` bytes of zeros: the system's zeroed pages where the storage is a
// mapping of its own, as calloc's large blocks are too.
Storage AllocateZeros(std::size_t size) {
#if defined(__linux__)
  if (kArraysInHugePages && size >= kHugePage) return MapInHugePages(size);
#endif
  return {static_cast<std::int32_t*>(std::calloc(size, 1)), {}};
}

}  // namespace

void FreeArrayStorage::operator()(std::int32_t* elements) const {
#if defined(__linux__)
  if (mapped != 0) {
    munmap(elements, mapped);
    return;
  }
#endif
  std::free(elements);
}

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
  const Storage storage = AllocateZeros(std::size_t{sizeof(std::int32_t)} *
                                        static_cast<std::size_t>(length));
  array.elements_ = {storage.elements, storage.release};
  if (!array.elements_) {
    return Failure{FailureClass::EOutOfMemory, ProgramError::kOutOfMemory,
                   check};
  }
  array.length_ = length;
  return std::nullopt;
}

}  // namespace mersenne
