#ifndef MERSENNE_MERSENNE_BULK_READER_AVX2_H_
#define MERSENNE_MERSENNE_BULK_READER_AVX2_H_

#if defined(__x86_64__) || defined(__i386__)

#include <cstddef>
#include <cstdint>

#include "mersenne/bulk_reader/ssse3.h"
#include "mersenne/bulk_reader/x86.h"
#include "mersenne/reader_levels.h"

namespace mersenne::bulk {

// Thirty-two bytes of AVX2: two lanes, which its byte shuffles, packs and
// unpacks keep apart. Its operations carry their instruction set as those
// of Ssse3 do; a step's lane of 16 bytes is one of Ssse3.
struct Avx2 {
  using Lane = Ssse3;
  static constexpr std::size_t kSize = sizeof(__m256i);
  // The level whose kernel runs over this type.
  static constexpr ReaderLevel kLevel = ReaderLevel::kAvx2;
  __m256i v;

  [[gnu::target("avx2")]] static Avx2 Load(const void* from) {
    return {_mm256_loadu_si256(static_cast<const __m256i*>(from))};
  }
  [[gnu::target("avx2")]] static Avx2 Zero() {
    return {_mm256_setzero_si256()};
  }
  [[gnu::target("avx2")]] static Avx2 Splat8(char c) {
    return {_mm256_set1_epi8(c)};
  }
  [[gnu::target("avx2")]] static Avx2 Splat16(std::int16_t x) {
    return {_mm256_set1_epi16(x)};
  }
  [[gnu::target("avx2")]] static Avx2 Splat32(std::int32_t x) {
    return {_mm256_set1_epi32(x)};
  }
  [[gnu::target("avx2")]] static Avx2 Splat64(std::int64_t x) {
    return {_mm256_set1_epi64x(x)};
  }
  [[gnu::target("avx2")]] static std::uint64_t Mask(const Avx2& a) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(a.v));
  }
  [[gnu::target("avx2")]] static Avx2 Or(const Avx2& a, const Avx2& b) {
    return {_mm256_or_si256(a.v, b.v)};
  }
  [[gnu::target("avx2")]] static Avx2 And(const Avx2& a, const Avx2& b) {
    return {_mm256_and_si256(a.v, b.v)};
  }
  [[gnu::target("avx2")]] static Avx2 AndNot(const Avx2& a, const Avx2& b) {
    return {_mm256_andnot_si256(b.v, a.v)};
  }
  [[gnu::target("avx2")]] static Avx2 Xor(const Avx2& a, const Avx2& b) {
    return {_mm256_xor_si256(a.v, b.v)};
  }
  [[gnu::target("avx2")]] static Avx2 Equal(const Avx2& a, const Avx2& b) {
    return {_mm256_cmpeq_epi8(a.v, b.v)};
  }
  [[gnu::target("avx2")]] static Avx2 Min(const Avx2& a, const Avx2& b) {
    return {_mm256_min_epu8(a.v, b.v)};
  }
  [[gnu::target("avx2")]] static Avx2 LessSigned(const Avx2& a, const Avx2& b) {
    return {_mm256_cmpgt_epi8(b.v, a.v)};
  }
  [[gnu::target("avx2")]] static Avx2 UpperNibbles(const Avx2& a) {
    return {_mm256_and_si256(_mm256_srli_epi16(a.v, Lane::kNibbleBits),
                             _mm256_set1_epi8(Lane::kLowerNibbleMask))};
  }
  // In each lane, from the table's bytes in that lane.
  [[gnu::target("avx2")]] static Avx2 Lookup(const Avx2& table,
                                             const Avx2& indexes) {
    return {_mm256_shuffle_epi8(table.v, indexes.v)};
  }
  [[gnu::target("avx2")]] static Avx2 SubSaturated(const Avx2& a,
                                                   const Avx2& b) {
    return {_mm256_subs_epu8(a.v, b.v)};
  }
  [[gnu::target("avx2")]] static Avx2 MultiplyAdd8(const Avx2& a,
                                                   const Avx2& b) {
    return {_mm256_maddubs_epi16(a.v, b.v)};
  }
  [[gnu::target("avx2")]] static Avx2 MultiplyAdd16(const Avx2& a,
                                                    const Avx2& b) {
    return {_mm256_madd_epi16(a.v, b.v)};
  }
  [[gnu::target("avx2")]] static Avx2 Narrow(const Avx2& a, const Avx2& b) {
    return {_mm256_packs_epi32(a.v, b.v)};
  }
  [[gnu::target("avx2")]] static Avx2 MultiplyLow(const Avx2& a,
                                                  const Avx2& b) {
    return {_mm256_mul_epu32(a.v, b.v)};
  }
  [[gnu::target("avx2")]] static Avx2 ShiftRight64(const Avx2& a, int bits) {
    return {_mm256_srli_epi64(a.v, bits)};
  }
  [[gnu::target("avx2")]] static Avx2 Add64(const Avx2& a, const Avx2& b) {
    return {_mm256_add_epi64(a.v, b.v)};
  }
  [[gnu::target("avx2")]] static Avx2 Sub64(const Avx2& a, const Avx2& b) {
    return {_mm256_sub_epi64(a.v, b.v)};
  }
  [[gnu::target("avx2")]] static Avx2 SumBytes(const Avx2& a) {
    return {_mm256_sad_epu8(a.v, _mm256_setzero_si256())};
  }
  [[gnu::target("avx2")]] static Avx2 Lower64(const Avx2& a, const Avx2& b) {
    return {_mm256_unpacklo_epi64(a.v, b.v)};
  }
  [[gnu::target("avx2")]] static Avx2 Upper64(const Avx2& a, const Avx2& b) {
    return {_mm256_unpackhi_epi64(a.v, b.v)};
  }
  // A step's slots 0 to 3 come in the registers' lanes as 0 and 2 in the
  // first lane of `first`, 1 and 3 in its second, and 4 to 7 so in
  // `second`: the shuffle gives 0, 2, 4, 6 in the first lane and 1, 3, 5, 7
  // in the second, and the permutation puts them in order.
  [[gnu::target("avx2")]] static void StoreLower32(std::int32_t* to,
                                                   const Avx2& first,
                                                   const Avx2& second) {
    const __m256 lower32 = _mm256_shuffle_ps(_mm256_castsi256_ps(first.v),
                                             _mm256_castsi256_ps(second.v),
                                             _MM_SHUFFLE(2, 0, 2, 0));
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(to),
        _mm256_permutevar8x32_epi32(_mm256_castps_si256(lower32),
                                    _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)));
  }
};

}  // namespace mersenne::bulk

#endif  // x86

#endif  // MERSENNE_MERSENNE_BULK_READER_AVX2_H_
