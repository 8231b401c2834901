#ifndef MERSENNE_MERSENNE_BULK_READER_SSSE3_H_
#define MERSENNE_MERSENNE_BULK_READER_SSSE3_H_

#if defined(__x86_64__) || defined(__i386__)

#include <cstddef>
#include <cstdint>

#include "mersenne/bulk_reader/x86.h"
#include "mersenne/reader_levels.h"

namespace mersenne::bulk {

// Sixteen bytes of SSE2 and SSSE3: one lane. Each operation carries its
// instruction set in an attribute (x86.h says why).
struct Ssse3 {
  using Lane = Ssse3;
  static constexpr std::size_t kSize = sizeof(__m128i);
  // The level whose kernel runs over this type.
  static constexpr ReaderLevel kLevel = ReaderLevel::kSsse3;
  // The bits of a byte's nibble, and those of its lower nibble.
  static constexpr int kNibbleBits = 4;
  static constexpr char kLowerNibbleMask = 0x0F;
  __m128i v;

  [[gnu::target("ssse3")]] static Ssse3 Load(const void* from) {
    return {_mm_loadu_si128(static_cast<const __m128i*>(from))};
  }
  [[gnu::target("ssse3")]] static void Store(void* to, const Ssse3& a) {
    _mm_storeu_si128(static_cast<__m128i*>(to), a.v);
  }
  [[gnu::target("ssse3")]] static Ssse3 Zero() { return {_mm_setzero_si128()}; }
  [[gnu::target("ssse3")]] static Ssse3 Splat8(char c) {
    return {_mm_set1_epi8(c)};
  }
  [[gnu::target("ssse3")]] static Ssse3 Splat16(std::int16_t x) {
    return {_mm_set1_epi16(x)};
  }
  [[gnu::target("ssse3")]] static Ssse3 Splat32(std::int32_t x) {
    return {_mm_set1_epi32(x)};
  }
  [[gnu::target("ssse3")]] static Ssse3 Splat64(std::int64_t x) {
    return {_mm_set1_epi64x(x)};
  }
  // A bit a byte: its top bit.
  [[gnu::target("ssse3")]] static std::uint64_t Mask(const Ssse3& a) {
    return static_cast<std::uint16_t>(_mm_movemask_epi8(a.v));
  }
  [[gnu::target("ssse3")]] static Ssse3 Or(const Ssse3& a, const Ssse3& b) {
    return {_mm_or_si128(a.v, b.v)};
  }
  [[gnu::target("ssse3")]] static Ssse3 And(const Ssse3& a, const Ssse3& b) {
    return {_mm_and_si128(a.v, b.v)};
  }
  // a and not b
  [[gnu::target("ssse3")]] static Ssse3 AndNot(const Ssse3& a, const Ssse3& b) {
    return {_mm_andnot_si128(b.v, a.v)};
  }
  [[gnu::target("ssse3")]] static Ssse3 Xor(const Ssse3& a, const Ssse3& b) {
    return {_mm_xor_si128(a.v, b.v)};
  }
  // Byte by byte: all ones where true.
  [[gnu::target("ssse3")]] static Ssse3 Equal(const Ssse3& a, const Ssse3& b) {
    return {_mm_cmpeq_epi8(a.v, b.v)};
  }
  [[gnu::target("ssse3")]] static Ssse3 Min(const Ssse3& a, const Ssse3& b) {
    return {_mm_min_epu8(a.v, b.v)};
  }
  [[gnu::target("ssse3")]] static Ssse3 LessSigned(const Ssse3& a,
                                                   const Ssse3& b) {
    return {_mm_cmplt_epi8(a.v, b.v)};
  }
  // Each byte's upper nibble, 0 to 15: the 16-bit shift brings the bits of
  // the byte above into the upper nibble of each byte, which the AND clears.
  [[gnu::target("ssse3")]] static Ssse3 UpperNibbles(const Ssse3& a) {
    return {_mm_and_si128(_mm_srli_epi16(a.v, kNibbleBits),
                          _mm_set1_epi8(kLowerNibbleMask))};
  }
  // The bytes of `table` at `indexes`, each from 0 to 15.
  [[gnu::target("ssse3")]] static Ssse3 Lookup(const Ssse3& table,
                                               const Ssse3& indexes) {
    return {_mm_shuffle_epi8(table.v, indexes.v)};
  }
  [[gnu::target("ssse3")]] static Ssse3 SubSaturated(const Ssse3& a,
                                                     const Ssse3& b) {
    return {_mm_subs_epu8(a.v, b.v)};
  }
  // Unsigned bytes times signed bytes, each pair summed into 16 bits.
  [[gnu::target("ssse3")]] static Ssse3 MultiplyAdd8(const Ssse3& a,
                                                     const Ssse3& b) {
    return {_mm_maddubs_epi16(a.v, b.v)};
  }
  // 16-bit numbers times 16-bit numbers, each pair summed into 32 bits.
  [[gnu::target("ssse3")]] static Ssse3 MultiplyAdd16(const Ssse3& a,
                                                      const Ssse3& b) {
    return {_mm_madd_epi16(a.v, b.v)};
  }
  // The 32-bit numbers of a, then those of b, as 16-bit numbers in a lane.
  [[gnu::target("ssse3")]] static Ssse3 Narrow(const Ssse3& a, const Ssse3& b) {
    return {_mm_packs_epi32(a.v, b.v)};
  }
  // The lower 32 bits of each 64-bit number, multiplied into 64 bits.
  [[gnu::target("ssse3")]] static Ssse3 MultiplyLow(const Ssse3& a,
                                                    const Ssse3& b) {
    return {_mm_mul_epu32(a.v, b.v)};
  }
  [[gnu::target("ssse3")]] static Ssse3 ShiftRight64(const Ssse3& a, int bits) {
    return {_mm_srli_epi64(a.v, bits)};
  }
  [[gnu::target("ssse3")]] static Ssse3 Add64(const Ssse3& a, const Ssse3& b) {
    return {_mm_add_epi64(a.v, b.v)};
  }
  [[gnu::target("ssse3")]] static Ssse3 Sub64(const Ssse3& a, const Ssse3& b) {
    return {_mm_sub_epi64(a.v, b.v)};
  }
  // The sum of each eight bytes, in their 64-bit number.
  [[gnu::target("ssse3")]] static Ssse3 SumBytes(const Ssse3& a) {
    return {_mm_sad_epu8(a.v, _mm_setzero_si128())};
  }
  // The lower (upper) 64 bits of a and then of b, in each lane.
  [[gnu::target("ssse3")]] static Ssse3 Lower64(const Ssse3& a,
                                                const Ssse3& b) {
    return {_mm_unpacklo_epi64(a.v, b.v)};
  }
  [[gnu::target("ssse3")]] static Ssse3 Upper64(const Ssse3& a,
                                                const Ssse3& b) {
    return {_mm_unpackhi_epi64(a.v, b.v)};
  }
  // The lower 32 bits of the 64-bit numbers of first and then second, those
  // of the slots of a step, in order.
  [[gnu::target("ssse3")]] static void StoreLower32(std::int32_t* to,
                                                    const Ssse3& first,
                                                    const Ssse3& second) {
    const __m128 lower32 =
        _mm_shuffle_ps(_mm_castsi128_ps(first.v), _mm_castsi128_ps(second.v),
                       _MM_SHUFFLE(2, 0, 2, 0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_castps_si128(lower32));
  }
};

}  // namespace mersenne::bulk

#endif  // x86

#endif  // MERSENNE_MERSENNE_BULK_READER_SSSE3_H_
