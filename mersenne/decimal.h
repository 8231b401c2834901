#ifndef MERSENNE_MERSENNE_DECIMAL_H_
#define MERSENNE_MERSENNE_DECIMAL_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace mersenne {

// The decimal form of the numbers the console writes, written in place with
// no call: std::to_chars gives the same bytes, and decimal_test.cpp holds the
// two to each other over every length and sign.

// The most bytes that a 32-bit integer takes in decimal: a sign and ten
// digits.
inline constexpr std::size_t kLongestInteger =
    std::numeric_limits<std::int32_t>::digits10 + 2;

// The eight decimal digits of n < 10^8, the first in the lowest byte, as
// the values 0 to 9: the bytes that, stored, read from left to right. The
// digits are split in halves, quarters and single ones at once, each part
// in a lane of its own: four digits in 32 bits, two in 16, one in 8. A
// lane's quotient by 100 or by 10 is a multiply and a shift, exact for
// every value a lane holds (x * 5243 >> 19 is x / 100 below 43699, x * 103
// >> 10 is x / 10 below 179), and no product carries into the next lane.
constexpr std::uint64_t EightDigits(std::uint32_t n) {
  std::uint64_t lanes = n / 10000 | std::uint64_t{n % 10000} << 32;
  const std::uint64_t hundreds = (lanes * 5243 >> 19) & 0x0000007F0000007F;
  lanes = hundreds | (lanes - hundreds * 100) << 16;
  const std::uint64_t tens = (lanes * 103 >> 10) & 0x000F000F000F000F;
  return tens | (lanes - tens * 10) << 8;
}

// Stores eight bytes at `at`, the lowest first, on a machine of either byte
// order: a big-endian one would store the highest first, so there they are
// reversed before the store.
inline void StoreEightBytes(char* at, std::uint64_t bytes) {
  static_assert(std::endian::native == std::endian::little ||
                    std::endian::native == std::endian::big,
                "the bytes of a register are stored in one order or the other");
  if constexpr (std::endian::native == std::endian::big) {
    bytes = __builtin_bswap64(bytes);
  }
  std::memcpy(at, &bytes, sizeof bytes);
}

inline constexpr std::uint64_t kEightZeroDigits = 0x3030303030303030;

// Writes value in decimal at `at`, with a "-" before a negative one, the
// bytes that std::to_chars writes, and gives the end. `at` must have room for
// kLongestInteger bytes: the room is not checked, bytes past the end may be
// written over, and no call is made.
inline char* WriteDecimal(char* at, std::int32_t value) {
  auto rest = static_cast<std::uint32_t>(value);
  if (value < 0) {
    *at++ = '-';
    rest = 0U - rest;  // the magnitude, that of -2147483648 as well
  }
  // One or two digits, as most numbers typed at a console have, cost no
  // more than a few instructions.
  if (rest < 10) {
    *at = static_cast<char>('0' + rest);
    return at + 1;
  }
  if (rest < 100) {
    const std::uint32_t tens = rest * 103 >> 10;
    at[0] = static_cast<char>('0' + tens);
    at[1] = static_cast<char>('0' + (rest - tens * 10));
    return at + 2;
  }
  constexpr std::uint32_t kEightDigitsEnd = 100'000'000;
  if (rest < kEightDigitsEnd) {
    // The leading zeros are the lowest bytes that hold 0: at most five for
    // rest >= 100, and never all eight, which a bit of the last digit's
    // byte makes plain to the count.
    const std::uint64_t digits = EightDigits(rest);
    constexpr std::uint64_t kLastDigitBit = std::uint64_t{1} << 56;
    const int zeros = std::countr_zero(digits | kLastDigitBit) / 8;
    StoreEightBytes(at, (digits | kEightZeroDigits) >> (8 * zeros));
    return at + (8 - zeros);
  }
  // Nine or ten digits: the one or two above the last eight first.
  const std::uint32_t upper = rest / kEightDigitsEnd;
  if (upper >= 10) *at++ = static_cast<char>('0' + upper / 10);
  *at++ = static_cast<char>('0' + upper % 10);
  StoreEightBytes(at, EightDigits(rest % kEightDigitsEnd) | kEightZeroDigits);
  return at + 8;
}

}  // namespace mersenne

#endif  // MERSENNE_MERSENNE_DECIMAL_H_
