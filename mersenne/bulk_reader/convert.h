#ifndef MERSENNE_MERSENNE_BULK_READER_CONVERT_H_
#define MERSENNE_MERSENNE_BULK_READER_CONVERT_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "mersenne/bulk_reader/slots.h"
#include "mersenne/bulk_reader/vector_widths.h"
#include "mersenne/bulk_reader/words.h"

namespace mersenne::bulk {

// Stage 2 of the kernel: the values of a batch's slots, over any of the
// vector types, a slot a lane of 16 bytes.

// The weights of the multiply-adds, the higher place first: a digit pair's
// (10, 1) as bytes, a pair of pairs' (100, 1) and two four-digit groups'
// (10000, 1) as 16-bit numbers. A slot's four groups become two eights in a
// 64-bit number, its first eight digits in the lower 32 bits and its last
// eight in the upper ones.
inline constexpr std::int16_t kPairWeights = 0x010A;
inline constexpr std::int32_t kGroupWeights = 0x00010064;
inline constexpr std::int32_t kEightWeights = 0x00012710;
inline constexpr std::int32_t kFirstEightPlace = 100'000'000;
inline constexpr int kLastEightShift = 32;
// A slot's count of '-' bytes, 0 or 1, comes out of a sum of 0xFF bytes.
inline constexpr int kMinusSumShift = 7;
// A signed value is in the range when it plus 2^31 has no bit above the
// 32 lower ones; a value of a word with no sign when it has none above 31.
inline constexpr std::int64_t kSignedBias = std::int64_t{1} << 31;
inline constexpr std::int64_t kAboveSigned = ~std::int64_t{0xFFFFFFFF};
inline constexpr std::int64_t kAboveUnsigned = ~kLargest;

// What the conversion takes from each byte of a slot, with saturation, so
// that a digit gives its value and a separator, a sign or 0 gives 0: '0'
// from each byte of a slot of a checked batch, whose walk looked at the
// words' lengths (walk.h), and from each but the first of a slot of an
// unchecked one, whose first byte the conversion takes '-' from. The first
// byte of a slot is a separator or 0 when its word is shorter than a slot,
// the first byte of a word of 16 bytes, a sign or a digit, and the '0' or
// '-' that a walk leaves there for a longer word that it looked at
// (slots.h). A digit there in an unchecked batch may also be one of a
// longer word, taken whole: it gives 3 or more, which puts the value at
// 3 * 10^15 or more, outside the range, and the batch is walked again,
// checked.
enum class SlotFirstBytes { kChecked, kUnchecked };
using SlotBases = std::array<unsigned char, kWidestVector>;
constexpr SlotBases MakeSlotBases(SlotFirstBytes first_bytes) {
  SlotBases bases{};
  for (std::size_t i = 0; i < bases.size(); ++i) {
    const bool first = i % kLaneBytes == 0;
    bases[i] = first && first_bytes == SlotFirstBytes::kUnchecked ? '-' : '0';
  }
  return bases;
}
static_assert('+' < '-' && ' ' < '-' && '-' < '0',
              "a sign or a separator gives 0 from either base, a digit more");

// A slot's four-digit groups, as 32-bit numbers.
template <class V, SlotFirstBytes kFirstBytes>
[[gnu::always_inline]] inline V Groups(const V& slots) {
  static constexpr SlotBases kBases = MakeSlotBases(kFirstBytes);
  static_assert(V::kSize <= std::tuple_size_v<SlotBases>,
                "a register loads the bases whole");
  const V digits = V::SubSaturated(slots, V::Load(kBases.data()));
  const V pairs = V::MultiplyAdd8(digits, V::Splat16(kPairWeights));
  return V::MultiplyAdd16(pairs, V::Splat32(kGroupWeights));
}

// The values of the slots of two registers, a slot a 64-bit number: those
// of a's lanes, then those of b's, in each lane. A '-' in a slot is its word's
// sign, which makes the value negative.
template <class V, bool kSigned, SlotFirstBytes kFirstBytes>
[[gnu::always_inline]] inline V Values(const V& a, const V& b) {
  const V eights = V::MultiplyAdd16(
      V::Narrow(Groups<V, kFirstBytes>(a), Groups<V, kFirstBytes>(b)),
      V::Splat32(kEightWeights));
  const V magnitude =
      V::Add64(V::MultiplyLow(eights, V::Splat32(kFirstEightPlace)),
               V::ShiftRight64(eights, kLastEightShift));
  if constexpr (!kSigned) {
    return magnitude;
  } else {
    const V minus_a = V::SumBytes(V::Equal(a, V::Splat8('-')));
    const V minus_b = V::SumBytes(V::Equal(b, V::Splat8('-')));
    const V minus = V::ShiftRight64(
        V::Add64(V::Lower64(minus_a, minus_b), V::Upper64(minus_a, minus_b)),
        kMinusSumShift);
    const V negative = V::Sub64(V::Zero(), minus);
    return V::Sub64(V::Xor(magnitude, negative), negative);
  }
}

// The values of `count` slots, a step of four registers at a time, and
// whether every slot holds a value in the range. A digit other than 0 in
// the first six bytes of a slot needs no test of its own: it gives the
// first eight at least 100, and the value at least 10^10.
template <class V, bool kSigned, SlotFirstBytes kFirstBytes>
[[gnu::always_inline]] inline bool Convert(const Slot* slots, std::size_t count,
                                           std::int32_t* values) {
  static_assert(kSlot == kLaneBytes, "a slot is a lane");
  constexpr std::size_t kSlotsPerRegister = V::kSize / kSlot;
  constexpr std::size_t kSlotsPerStep = 4 * kSlotsPerRegister;
  V any_value = V::Zero();
  for (std::size_t i = 0; i < count; i += kSlotsPerStep) {
    const V a = V::Load(&slots[i]);
    const V b = V::Load(&slots[i + kSlotsPerRegister]);
    const V c = V::Load(&slots[i + 2 * kSlotsPerRegister]);
    const V d = V::Load(&slots[i + 3 * kSlotsPerRegister]);
    const V first = Values<V, kSigned, kFirstBytes>(a, b);
    const V second = Values<V, kSigned, kFirstBytes>(c, d);
    V::StoreLower32(values + i, first, second);
    if constexpr (kSigned) {
      const V bias = V::Splat64(kSignedBias);
      any_value = V::Or(any_value,
                        V::Or(V::Add64(first, bias), V::Add64(second, bias)));
    } else {
      any_value = V::Or(any_value, V::Or(first, second));
    }
  }
  static_assert(V::kSize <= 64, "a register's mask is 64 bits");
  constexpr std::uint64_t kEveryByte = ~std::uint64_t{0} >> (64 - V::kSize);
  const V above = V::Splat64(kSigned ? kAboveSigned : kAboveUnsigned);
  return V::Mask(V::Equal(V::And(any_value, above), V::Zero())) == kEveryByte;
}

// Whether one of `count` slots has a byte of a word first, a sign or a
// digit: the slot of a word of 16 bytes or more. The other slots have a
// separator or 0 there. A look of a byte a slot, which holds no register
// over the vector types' own: a checked batch looks once in a while.
inline bool HasSlotWithAWordByteFirst(const Slot* slots, std::size_t count) {
  return std::any_of(slots, slots + count,
                     [](const Slot& slot) { return slot[0] > ' '; });
}

}  // namespace mersenne::bulk

#endif  // MERSENNE_MERSENNE_BULK_READER_CONVERT_H_
