#ifndef MERSENNE_MERSENNE_BULK_READER_AVX512_H_
#define MERSENNE_MERSENNE_BULK_READER_AVX512_H_

#if defined(__x86_64__) || defined(__i386__)

#include <cstddef>
#include <cstdint>

#include "mersenne/bulk_reader/ssse3.h"
#include "mersenne/bulk_reader/x86.h"
#include "mersenne/reader_levels.h"

namespace mersenne::bulk {

// Sixty-four bytes of AVX-512 (F and BW): four lanes, which its byte
// shuffles, packs and unpacks keep apart as AVX2's do. Its comparisons give
// a mask register, made a register of bytes again for the kernel's types'
// contract. Its operations carry their instruction sets as those of Ssse3
// do; a step's lane of 16 bytes is one of Ssse3.
struct Avx512 {
  using Lane = Ssse3;
  static constexpr std::size_t kSize = sizeof(__m512i);
  // The level whose kernel runs over this type.
  static constexpr ReaderLevel kLevel = ReaderLevel::kAvx512;
  __m512i v;

  [[gnu::target("avx512f,avx512bw")]] static Avx512 Load(const void* from) {
    return {_mm512_loadu_si512(from)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512 Zero() {
    return {_mm512_setzero_si512()};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512 Splat8(char c) {
    return {_mm512_set1_epi8(c)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512 Splat16(std::int16_t x) {
    return {_mm512_set1_epi16(x)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512 Splat32(std::int32_t x) {
    return {_mm512_set1_epi32(x)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512 Splat64(std::int64_t x) {
    return {_mm512_set1_epi64(x)};
  }
  [[gnu::target("avx512f,avx512bw")]] static std::uint64_t Mask(
      const Avx512& a) {
    return _mm512_movepi8_mask(a.v);
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512 Or(const Avx512& a,
                                                       const Avx512& b) {
    return {_mm512_or_si512(a.v, b.v)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512 And(const Avx512& a,
                                                        const Avx512& b) {
    return {_mm512_and_si512(a.v, b.v)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512 AndNot(const Avx512& a,
                                                           const Avx512& b) {
    return {_mm512_andnot_si512(b.v, a.v)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512 Xor(const Avx512& a,
                                                        const Avx512& b) {
    return {_mm512_xor_si512(a.v, b.v)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512 Equal(const Avx512& a,
                                                          const Avx512& b) {
    return {_mm512_movm_epi8(_mm512_cmpeq_epi8_mask(a.v, b.v))};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512 Min(const Avx512& a,
                                                        const Avx512& b) {
    return {_mm512_min_epu8(a.v, b.v)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512 LessSigned(
      const Avx512& a, const Avx512& b) {
    return {_mm512_movm_epi8(_mm512_cmplt_epi8_mask(a.v, b.v))};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512 UpperNibbles(
      const Avx512& a) {
    return {_mm512_and_si512(_mm512_srli_epi16(a.v, Lane::kNibbleBits),
                             _mm512_set1_epi8(Lane::kLowerNibbleMask))};
  }
  // In each lane, from the table's bytes in that lane.
  [[gnu::target("avx512f,avx512bw")]] static Avx512 Lookup(
      const Avx512& table, const Avx512& indexes) {
    return {_mm512_shuffle_epi8(table.v, indexes.v)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512 SubSaturated(
      const Avx512& a, const Avx512& b) {
    return {_mm512_subs_epu8(a.v, b.v)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512 MultiplyAdd8(
      const Avx512& a, const Avx512& b) {
    return {_mm512_maddubs_epi16(a.v, b.v)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512 MultiplyAdd16(
      const Avx512& a, const Avx512& b) {
    return {_mm512_madd_epi16(a.v, b.v)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512 Narrow(const Avx512& a,
                                                           const Avx512& b) {
    return {_mm512_packs_epi32(a.v, b.v)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512 MultiplyLow(
      const Avx512& a, const Avx512& b) {
    return {_mm512_mul_epu32(a.v, b.v)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512 ShiftRight64(
      const Avx512& a, int bits) {
    return {_mm512_srli_epi64(a.v, static_cast<unsigned>(bits))};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512 Add64(const Avx512& a,
                                                          const Avx512& b) {
    return {_mm512_add_epi64(a.v, b.v)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512 Sub64(const Avx512& a,
                                                          const Avx512& b) {
    return {_mm512_sub_epi64(a.v, b.v)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512 SumBytes(const Avx512& a) {
    return {_mm512_sad_epu8(a.v, _mm512_setzero_si512())};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512 Lower64(const Avx512& a,
                                                            const Avx512& b) {
    return {_mm512_unpacklo_epi64(a.v, b.v)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512 Upper64(const Avx512& a,
                                                            const Avx512& b) {
    return {_mm512_unpackhi_epi64(a.v, b.v)};
  }
  // A step's slots 0 to 7 come in the lanes of `first` as 0 and 4 in its
  // first lane, 1 and 5 in its second, and so on, and slots 8 to 15 so in
  // `second`: one permutation of the 32-bit numbers takes the lower half of
  // each 64-bit number, in the slots' order.
  [[gnu::target("avx512f,avx512bw")]] static void StoreLower32(
      std::int32_t* to, const Avx512& first, const Avx512& second) {
    const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 2, 6, 10, 14, 16, 20,
                                            24, 28, 18, 22, 26, 30);
    _mm512_storeu_si512(to,
                        _mm512_permutex2var_epi32(first.v, order, second.v));
  }
};

}  // namespace mersenne::bulk

#endif  // x86

#endif  // MERSENNE_MERSENNE_BULK_READER_AVX512_H_
