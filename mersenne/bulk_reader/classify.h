#ifndef MERSENNE_MERSENNE_BULK_READER_CLASSIFY_H_
#define MERSENNE_MERSENNE_BULK_READER_CLASSIFY_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "mersenne/bulk_reader.h"
#include "mersenne/bulk_reader/vector_widths.h"
#include "mersenne/bulk_reader/words.h"
#include "mersenne/input_bytes.h"

namespace mersenne::bulk {

// Stage 1 of the kernel, its first part: the classes of a window's bytes,
// a bit of a mask each, over any of the vector types.
//
// Windows do not overlap: what the last byte of a window says of the next,
// whether a word or a sign runs into it, is carried over as two bits.
inline constexpr std::size_t kWindow = 64;

// A byte is classified by its two nibbles, as simdjson does: each nibble
// looks up a byte of class bits in a table of 16, and the byte's class is
// the AND of the two. A class is one of these: a sign, a digit, a
// separator (three bits, one for each upper nibble that has separators) or
// none, 0, for every other byte, byte 26 among them. The separators' bits
// make a positive byte above kDigitClass; the sign's is the top bit.
inline constexpr unsigned char kDigitClass = 0x01;
inline constexpr unsigned char kControlClass = 0x10;     // 0 to 15
inline constexpr unsigned char kLowControlClass = 0x20;  // 16 to 31 but 26
inline constexpr unsigned char kBlankClass = 0x40;
inline constexpr unsigned char kSignClass = 0x80;
inline constexpr unsigned char kSeparatorsAbove = 0x0F;
inline constexpr unsigned char kLowerNibbleMask = 0x0F;

// The class that a byte must have, from the reader's own tests.
constexpr unsigned char ClassOf(unsigned char byte) {
  if (IsSeparatorButNotCtrlZ(byte)) {
    return byte < 16               ? kControlClass
           : byte < kLastSeparator ? kLowControlClass
                                   : kBlankClass;
  }
  if (IsDigit(static_cast<char>(byte))) return kDigitClass;
  if (IsSign(static_cast<char>(byte))) return kSignClass;
  return 0;
}

// A table of each nibble: the bits of the classes of every byte with that
// nibble. Once for each lane of the widest type, for a lookup in each lane of
// any type's register.
using ClassTable = std::array<unsigned char, kWidestVector>;
template <bool kUpperNibble>
constexpr ClassTable MakeClassTable() {
  ClassTable table{};
  for (int byte = 0; byte < 256; ++byte) {
    const int nibble = kUpperNibble ? byte >> 4 : byte & kLowerNibbleMask;
    for (std::size_t lane = 0; lane < kWidestVector; lane += kLaneBytes) {
      table[lane + nibble] |= ClassOf(static_cast<unsigned char>(byte));
    }
  }
  return table;
}
inline constexpr ClassTable kUpperNibbleClasses = MakeClassTable<true>();
inline constexpr ClassTable kLowerNibbleClasses = MakeClassTable<false>();

// The AND of the two lookups is the byte's own class for every byte: no
// class bit of one byte is found in both tables for another.
constexpr bool EveryByteClassifiedExactly() {
  for (int byte = 0; byte < 256; ++byte) {
    const auto cls = static_cast<unsigned char>(
        kUpperNibbleClasses[byte >> 4] &
        kLowerNibbleClasses[byte & kLowerNibbleMask]);
    if (cls != ClassOf(static_cast<unsigned char>(byte))) return false;
  }
  return true;
}
static_assert(EveryByteClassifiedExactly());

// The class of each byte.
template <class V>
[[gnu::always_inline]] inline V Classes(const V& bytes) {
  static_assert(V::kSize <= std::tuple_size_v<ClassTable>,
                "a register loads the tables whole");
  const V upper =
      V::Lookup(V::Load(kUpperNibbleClasses.data()), V::UpperNibbles(bytes));
  const V lower = V::Lookup(V::Load(kLowerNibbleClasses.data()),
                            V::And(bytes, V::Splat8(kLowerNibbleMask)));
  return V::And(upper, lower);
}

template <class V>
[[gnu::always_inline]] inline V SeparatorClasses(const V& classes) {
  return V::LessSigned(V::Splat8(kSeparatorsAbove), classes);
}

template <class V>
[[gnu::always_inline]] inline V Separators(const V& bytes) {
  return SeparatorClasses(Classes(bytes));
}

// Classifies the window at `cursor.window`, with what the window before
// carried over: the ends of the words in it, the bytes that stop a bulk
// read, and its signs. A word ends at a separator after a byte that is
// none. A bulk read stops at a byte that is no separator, digit or sign
// (byte 26 and the byte past the input's end among them), at a sign after a
// byte of a word, and at the end of a word whose last byte is a sign.
template <class V>
[[gnu::always_inline]] inline void Classify(BulkCursor& cursor) {
  static_assert(kWindow % V::kSize == 0, "a window is whole registers");
  constexpr std::size_t kRegisters = kWindow / V::kSize;
  std::array<V, kRegisters> classes{};
  // Bytes of no class, and signs, are rare: their masks are made only when
  // the window has one.
  std::uint64_t separators = 0;
#pragma GCC unroll 4
  for (std::size_t r = 0; r < kRegisters; ++r) {
    classes[r] = Classes(V::Load(cursor.window + r * V::kSize));
    separators |= V::Mask(SeparatorClasses(classes[r])) << (r * V::kSize);
  }
  V fewest = classes[0];
  V all = classes[0];
#pragma GCC unroll 4
  for (std::size_t r = 1; r < kRegisters; ++r) {
    fewest = V::Min(fewest, classes[r]);
    all = V::Or(all, classes[r]);
  }
  constexpr int kLast = kWindow - 1;
  const std::uint64_t in_words = ~separators;
  const std::uint64_t after_word = (in_words << 1) | cursor.in_word;
  cursor.ends = separators & after_word;
  const std::uint64_t sign_carried = cursor.after_sign;
  cursor.in_word = in_words >> kLast;
  cursor.stops = 0;
  cursor.signs = 0;
  // The top bit of `all` is a sign's; that of the test of `fewest` a byte
  // of no class.
  if (V::Mask(V::Or(all, V::Equal(fewest, V::Zero()))) == 0 &&
      sign_carried == 0) [[likely]] {
    return;
  }
  std::uint64_t signs = 0;
  for (std::size_t r = 0; r < kRegisters; ++r) {
    cursor.stops |= V::Mask(V::Equal(classes[r], V::Zero())) << (r * V::kSize);
    signs |= V::Mask(classes[r]) << (r * V::kSize);
  }
  const std::uint64_t after_sign = (signs << 1) | sign_carried;
  cursor.stops |= (signs & after_word) | (cursor.ends & after_sign);
  cursor.after_sign = signs >> kLast;
  cursor.signs = signs;
}

}  // namespace mersenne::bulk

#endif  // MERSENNE_MERSENNE_BULK_READER_CLASSIFY_H_
