#ifndef MERSENNE_MERSENNE_INTEGER_ARRAY_H_
#define MERSENNE_MERSENNE_INTEGER_ARRAY_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "mersenne/failure.h"

namespace mersenne {

// Whether an array of kHugePage bytes or more is given whole huge pages from
// a huge page's boundary on: on Linux, but not under AddressSanitizer, where
// the arrays come from calloc, so that its checks cover every element and a
// limit set on its allocator covers the arrays too.
#if !defined(__linux__) || defined(__SANITIZE_ADDRESS__)
inline constexpr bool kArraysInHugePages = false;
#elif defined(__has_feature)
inline constexpr bool kArraysInHugePages = !__has_feature(address_sanitizer);
#else
inline constexpr bool kArraysInHugePages = true;
#endif
inline constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Gives back the storage of an array as it was had: a mapping of `mapped`
// bytes, or a block of calloc where that is 0.
struct FreeArrayStorage {
  std::size_t mapped = 0;
  void operator()(std::int32_t* elements) const;
};

// A dynamic array of 32-bit integers whose length is set by SetLength.
class IntegerArray {
 public:
  std::int32_t Length() const { return length_; }
  std::int32_t& operator[](std::int32_t index) { return elements_[index]; }
  std::int32_t operator[](std::int32_t index) const { return elements_[index]; }

 private:
  friend std::optional<Failure> SetLength(IntegerArray& array,
                                          std::int32_t length);

  std::unique_ptr<std::int32_t[], FreeArrayStorage> elements_;
  std::int32_t length_ = 0;
};

// Gives the array length zero elements in place of what it held. The zeros
// are the system's zeroed pages, which cost nothing until they are written.
// Where kArraysInHugePages, an array of kHugePage bytes or more is given
// whole huge pages, from a huge page's boundary on, so that its first writes
// fault in 2 MiB at a time; its last huge page may reach past its end. Where
// the system refuses those, it is given its own size in small pages.
// A negative length, or one whose storage would exceed 2147483647 bytes, is
// an ERangeError that leaves the array as it was; storage that the system
// refuses is an EOutOfMemory that leaves it empty.
[[nodiscard]] std::optional<Failure> SetLength(IntegerArray& array,
                                               std::int32_t length);

}  // namespace mersenne

#endif  // MERSENNE_MERSENNE_INTEGER_ARRAY_H_
