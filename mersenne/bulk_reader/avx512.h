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
//
// The type of two levels: kAvx512, and kAvx512Vbmi2, which adds AVX-512
// VBMI and VBMI2 and with them the operations on the bytes of the whole
// register that its walk takes a window's words with (walk.h).
template <ReaderLevel kLevelOfType>
struct Avx512Of {
  using Lane = Ssse3;
  static constexpr std::size_t kSize = sizeof(__m512i);
  // The level whose kernel runs over this type.
  static constexpr ReaderLevel kLevel = kLevelOfType;
  __m512i v;

  [[gnu::target("avx512f,avx512bw")]] static Avx512Of Load(const void* from) {
    return {_mm512_loadu_si512(from)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512Of Zero() {
    return {_mm512_setzero_si512()};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512Of Splat8(char c) {
    return {_mm512_set1_epi8(c)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512Of Splat16(std::int16_t x) {
    return {_mm512_set1_epi16(x)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512Of Splat32(std::int32_t x) {
    return {_mm512_set1_epi32(x)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512Of Splat64(std::int64_t x) {
    return {_mm512_set1_epi64(x)};
  }
  [[gnu::target("avx512f,avx512bw")]] static std::uint64_t Mask(
      const Avx512Of& a) {
    return _mm512_movepi8_mask(a.v);
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512Of Or(const Avx512Of& a,
                                                         const Avx512Of& b) {
    return {_mm512_or_si512(a.v, b.v)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512Of And(const Avx512Of& a,
                                                          const Avx512Of& b) {
    return {_mm512_and_si512(a.v, b.v)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512Of AndNot(
      const Avx512Of& a, const Avx512Of& b) {
    return {_mm512_andnot_si512(b.v, a.v)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512Of Xor(const Avx512Of& a,
                                                          const Avx512Of& b) {
    return {_mm512_xor_si512(a.v, b.v)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512Of Equal(const Avx512Of& a,
                                                            const Avx512Of& b) {
    return {_mm512_movm_epi8(_mm512_cmpeq_epi8_mask(a.v, b.v))};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512Of Min(const Avx512Of& a,
                                                          const Avx512Of& b) {
    return {_mm512_min_epu8(a.v, b.v)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512Of LessSigned(
      const Avx512Of& a, const Avx512Of& b) {
    return {_mm512_movm_epi8(_mm512_cmplt_epi8_mask(a.v, b.v))};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512Of UpperNibbles(
      const Avx512Of& a) {
    return {_mm512_and_si512(_mm512_srli_epi16(a.v, Lane::kNibbleBits),
                             _mm512_set1_epi8(Lane::kLowerNibbleMask))};
  }
  // In each lane, from the table's bytes in that lane.
  [[gnu::target("avx512f,avx512bw")]] static Avx512Of Lookup(
      const Avx512Of& table, const Avx512Of& indexes) {
    return {_mm512_shuffle_epi8(table.v, indexes.v)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512Of SubSaturated(
      const Avx512Of& a, const Avx512Of& b) {
    return {_mm512_subs_epu8(a.v, b.v)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512Of MultiplyAdd8(
      const Avx512Of& a, const Avx512Of& b) {
    return {_mm512_maddubs_epi16(a.v, b.v)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512Of MultiplyAdd16(
      const Avx512Of& a, const Avx512Of& b) {
    return {_mm512_madd_epi16(a.v, b.v)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512Of Narrow(
      const Avx512Of& a, const Avx512Of& b) {
    return {_mm512_packs_epi32(a.v, b.v)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512Of MultiplyLow(
      const Avx512Of& a, const Avx512Of& b) {
    return {_mm512_mul_epu32(a.v, b.v)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512Of ShiftRight64(
      const Avx512Of& a, int bits) {
    return {_mm512_srli_epi64(a.v, static_cast<unsigned>(bits))};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512Of Add64(const Avx512Of& a,
                                                            const Avx512Of& b) {
    return {_mm512_add_epi64(a.v, b.v)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512Of Sub64(const Avx512Of& a,
                                                            const Avx512Of& b) {
    return {_mm512_sub_epi64(a.v, b.v)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512Of SumBytes(
      const Avx512Of& a) {
    return {_mm512_sad_epu8(a.v, _mm512_setzero_si512())};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512Of Lower64(
      const Avx512Of& a, const Avx512Of& b) {
    return {_mm512_unpacklo_epi64(a.v, b.v)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512Of Upper64(
      const Avx512Of& a, const Avx512Of& b) {
    return {_mm512_unpackhi_epi64(a.v, b.v)};
  }
  // A step's slots 0 to 7 come in the lanes of `first` as 0 and 4 in its
  // first lane, 1 and 5 in its second, and so on, and slots 8 to 15 so in
  // `second`: one permutation of the 32-bit numbers takes the lower half of
  // each 64-bit number, in the slots' order.
  [[gnu::target("avx512f,avx512bw")]] static void StoreLower32(
      std::int32_t* to, const Avx512Of& first, const Avx512Of& second) {
    const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 2, 6, 10, 14, 16, 20,
                                            24, 28, 18, 22, 26, 30);
    _mm512_storeu_si512(to,
                        _mm512_permutex2var_epi32(first.v, order, second.v));
  }

  // The operations of kAvx512Vbmi2 alone, on the bytes of the whole
  // register, as the indexes of 0 to 63 count them.
  static constexpr bool kPermutesBytes =
      kLevelOfType == ReaderLevel::kAvx512Vbmi2;
  // The bytes of `a` that `mask` has a bit for, lowest first, then 0.
  [[gnu::target("avx512f,avx512bw,avx512vbmi2")]] static Avx512Of Compress(
      std::uint64_t mask, const Avx512Of& a) {
    static_assert(kPermutesBytes);
    return {_mm512_maskz_compress_epi8(mask, a.v)};
  }
  // Byte i is the table's byte at the lower 6 bits of index i.
  [[gnu::target("avx512f,avx512bw,avx512vbmi")]] static Avx512Of Permute(
      const Avx512Of& table, const Avx512Of& indexes) {
    static_assert(kPermutesBytes);
    return {_mm512_permutexvar_epi8(indexes.v, table.v)};
  }
  // Byte i is 0 where `keep` has no bit i, and otherwise the byte at the
  // lower 7 bits of index i in the 128 bytes of `low` and then `high`.
  [[gnu::target("avx512f,avx512bw,avx512vbmi")]] static Avx512Of PermuteTwoKept(
      std::uint64_t keep, const Avx512Of& low, const Avx512Of& indexes,
      const Avx512Of& high) {
    static_assert(kPermutesBytes);
    return {_mm512_maskz_permutex2var_epi8(keep, low.v, indexes.v, high.v)};
  }
  [[gnu::target("avx512f,avx512bw")]] static Avx512Of Add8(const Avx512Of& a,
                                                           const Avx512Of& b) {
    static_assert(kPermutesBytes);
    return {_mm512_add_epi8(a.v, b.v)};
  }
  // A bit for each byte of `a` less than `b`'s, both signed.
  [[gnu::target("avx512f,avx512bw")]] static std::uint64_t LessSignedMask(
      const Avx512Of& a, const Avx512Of& b) {
    static_assert(kPermutesBytes);
    return _mm512_cmplt_epi8_mask(a.v, b.v);
  }
  // The 16 bytes at `from` in the last lane, 0 in the others.
  [[gnu::target("avx512f,avx512bw")]] static Avx512Of LoadLastLane(
      const void* from) {
    static_assert(kPermutesBytes);
    return {_mm512_inserti32x4(
        _mm512_setzero_si512(),
        _mm_loadu_si128(static_cast<const __m128i*>(from)), 3)};
  }
  [[gnu::target("avx512f,avx512bw")]] static void Store(void* to,
                                                        const Avx512Of& a) {
    static_assert(kPermutesBytes);
    _mm512_storeu_si512(to, a.v);
  }
};

using Avx512 = Avx512Of<ReaderLevel::kAvx512>;
using Avx512Vbmi2 = Avx512Of<ReaderLevel::kAvx512Vbmi2>;

}  // namespace mersenne::bulk

#endif  // x86

#endif  // MERSENNE_MERSENNE_BULK_READER_AVX512_H_
