#ifndef MERSENNE_MERSENNE_BULK_READER_NEON_H_
#define MERSENNE_MERSENNE_BULK_READER_NEON_H_

#if defined(__aarch64__)

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "mersenne/reader_levels.h"

namespace mersenne::bulk {

// Sixteen bytes of NEON (Advanced SIMD), which every AArch64 processor has:
// one lane, and no attribute needed. Each operation gives the bytes that
// Ssse3 gives on the same bytes, as the tests of the vector types hold them
// both to one model; NEON's own instructions widen, pair and narrow where
// x86 has one that does it all.
struct Neon {
  using Lane = Neon;
  static constexpr std::size_t kSize = sizeof(uint8x16_t);
  // The level whose kernel runs over this type.
  static constexpr ReaderLevel kLevel = ReaderLevel::kNeon;
  uint8x16_t v;

  static Neon Of(int16x8_t a) { return {vreinterpretq_u8_s16(a)}; }
  static Neon Of(int32x4_t a) { return {vreinterpretq_u8_s32(a)}; }
  static Neon Of(uint32x4_t a) { return {vreinterpretq_u8_u32(a)}; }
  static Neon Of(uint64x2_t a) { return {vreinterpretq_u8_u64(a)}; }
  int8x16_t S8() const { return vreinterpretq_s8_u8(v); }
  int16x8_t S16() const { return vreinterpretq_s16_u8(v); }
  int32x4_t S32() const { return vreinterpretq_s32_u8(v); }
  uint32x4_t U32() const { return vreinterpretq_u32_u8(v); }
  uint64x2_t U64() const { return vreinterpretq_u64_u8(v); }

  static Neon Load(const void* from) {
    return {vld1q_u8(static_cast<const std::uint8_t*>(from))};
  }
  static void Store(void* to, const Neon& a) {
    vst1q_u8(static_cast<std::uint8_t*>(to), a.v);
  }
  static Neon Zero() { return {vdupq_n_u8(0)}; }
  static Neon Splat8(char c) {
    return {vdupq_n_u8(static_cast<std::uint8_t>(c))};
  }
  static Neon Splat16(std::int16_t x) { return Of(vdupq_n_s16(x)); }
  static Neon Splat32(std::int32_t x) { return Of(vdupq_n_s32(x)); }
  static Neon Splat64(std::int64_t x) {
    return Of(vreinterpretq_u64_s64(vdupq_n_s64(x)));
  }
  // A bit a byte: its top bit. NEON has no instruction that gathers them:
  // each byte's top bit, spread over the byte, keeps the bit of its place
  // among its eight, and the bytes of each eight are summed.
  static std::uint64_t Mask(const Neon& a) {
    constexpr int kTopBit = 7;
    const uint8x16_t places = {1, 2, 4, 8, 16, 32, 64, 128,
                               1, 2, 4, 8, 16, 32, 64, 128};
    const uint8x16_t bits =
        vandq_u8(vreinterpretq_u8_s8(vshrq_n_s8(a.S8(), kTopBit)), places);
    return vaddv_u8(vget_low_u8(bits)) |
           std::uint64_t{vaddv_u8(vget_high_u8(bits))} << 8;
  }
  static Neon Or(const Neon& a, const Neon& b) { return {vorrq_u8(a.v, b.v)}; }
  static Neon And(const Neon& a, const Neon& b) { return {vandq_u8(a.v, b.v)}; }
  // a and not b
  static Neon AndNot(const Neon& a, const Neon& b) {
    return {vbicq_u8(a.v, b.v)};
  }
  static Neon Xor(const Neon& a, const Neon& b) { return {veorq_u8(a.v, b.v)}; }
  // Byte by byte: all ones where true.
  static Neon Equal(const Neon& a, const Neon& b) {
    return {vceqq_u8(a.v, b.v)};
  }
  static Neon Min(const Neon& a, const Neon& b) { return {vminq_u8(a.v, b.v)}; }
  static Neon LessSigned(const Neon& a, const Neon& b) {
    return {vcltq_s8(a.S8(), b.S8())};
  }
  // Each byte's upper nibble, 0 to 15.
  static Neon UpperNibbles(const Neon& a) {
    constexpr int kNibbleBits = 4;
    return {vshrq_n_u8(a.v, kNibbleBits)};
  }
  // The bytes of `table` at `indexes`, each from 0 to 15.
  static Neon Lookup(const Neon& table, const Neon& indexes) {
    return {vqtbl1q_u8(table.v, indexes.v)};
  }
  static Neon SubSaturated(const Neon& a, const Neon& b) {
    return {vqsubq_u8(a.v, b.v)};
  }
  // Unsigned bytes times signed bytes, each pair summed into 16 bits with
  // saturation: each product fits in 16 bits, and the even and the odd
  // ones are added.
  static Neon MultiplyAdd8(const Neon& a, const Neon& b) {
    const int16x8_t low =
        vmulq_s16(vreinterpretq_s16_u16(vmovl_u8(vget_low_u8(a.v))),
                  vmovl_s8(vget_low_s8(b.S8())));
    const int16x8_t high = vmulq_s16(vreinterpretq_s16_u16(vmovl_high_u8(a.v)),
                                     vmovl_high_s8(b.S8()));
    return Of(vqaddq_s16(vuzp1q_s16(low, high), vuzp2q_s16(low, high)));
  }
  // 16-bit numbers times 16-bit numbers, each pair summed into 32 bits.
  static Neon MultiplyAdd16(const Neon& a, const Neon& b) {
    const int32x4_t low =
        vmull_s16(vget_low_s16(a.S16()), vget_low_s16(b.S16()));
    const int32x4_t high = vmull_high_s16(a.S16(), b.S16());
    return Of(vpaddq_s32(low, high));
  }
  // The 32-bit numbers of a, then those of b, as 16-bit numbers in a lane.
  static Neon Narrow(const Neon& a, const Neon& b) {
    return Of(vcombine_s16(vqmovn_s32(a.S32()), vqmovn_s32(b.S32())));
  }
  // The lower 32 bits of each 64-bit number, multiplied into 64 bits.
  static Neon MultiplyLow(const Neon& a, const Neon& b) {
    return Of(vmull_u32(vmovn_u64(a.U64()), vmovn_u64(b.U64())));
  }
  static Neon ShiftRight64(const Neon& a, int bits) {
    return Of(vshlq_u64(a.U64(), vdupq_n_s64(-bits)));
  }
  static Neon Add64(const Neon& a, const Neon& b) {
    return Of(vaddq_u64(a.U64(), b.U64()));
  }
  static Neon Sub64(const Neon& a, const Neon& b) {
    return Of(vsubq_u64(a.U64(), b.U64()));
  }
  // The sum of each eight bytes, in their 64-bit number.
  static Neon SumBytes(const Neon& a) {
    return Of(vpaddlq_u32(vpaddlq_u16(vpaddlq_u8(a.v))));
  }
  // The lower (upper) 64 bits of a and then of b, in each lane.
  static Neon Lower64(const Neon& a, const Neon& b) {
    return Of(vzip1q_u64(a.U64(), b.U64()));
  }
  static Neon Upper64(const Neon& a, const Neon& b) {
    return Of(vzip2q_u64(a.U64(), b.U64()));
  }
  // The lower 32 bits of the 64-bit numbers of first and then second, those
  // of the slots of a step, in order.
  static void StoreLower32(std::int32_t* to, const Neon& first,
                           const Neon& second) {
    vst1q_s32(to, vreinterpretq_s32_u32(vuzp1q_u32(first.U32(), second.U32())));
  }
};

}  // namespace mersenne::bulk

#endif  // AArch64

#endif  // MERSENNE_MERSENNE_BULK_READER_NEON_H_
