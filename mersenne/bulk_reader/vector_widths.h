#ifndef MERSENNE_MERSENNE_BULK_READER_VECTOR_WIDTHS_H_
#define MERSENNE_MERSENNE_BULK_READER_VECTOR_WIDTHS_H_

#include <cstddef>

namespace mersenne::bulk {

// The sizes of the vector types, in bytes. Each is a whole number of lanes,
// within which byte shuffles, packs and unpacks work, and none is wider
// than kWidestVector, for which the tables loaded at a type's size and the
// tests' registers are made. A wider type raises kWidestVector here, and
// the static_asserts name every place that depends on it.
inline constexpr std::size_t kLaneBytes = 16;
inline constexpr std::size_t kWidestVector = 64;

template <class V>
constexpr bool HasAVectorWidth() {
  return V::kSize % kLaneBytes == 0 && V::kSize <= kWidestVector;
}

}  // namespace mersenne::bulk

#endif  // MERSENNE_MERSENNE_BULK_READER_VECTOR_WIDTHS_H_
