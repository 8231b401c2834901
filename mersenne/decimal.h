#ifndef MERSENNE_MERSENNE_DECIMAL_H_
#define MERSENNE_MERSENNE_DECIMAL_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace mersenne {

// The decimal form of the numbers the console writes, written in place with
// no call: std::to_chars gives the same bytes, and decimal_test.cpp holds the
// two to each other over every length and sign.

// The most bytes that a 32-bit integer takes in decimal: a sign and ten
// digits.
inline constexpr std::size_t kLongestInteger =
    std::numeric_limits<std::int32_t>::digits10 + 2;

// "00", "01", ... "99" in a row: the two digits of each number below 100.
inline constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t n = 0; n != 100; ++n) {
    pairs[2 * n] = static_cast<char>('0' + n / 10);
    pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
  }
  return pairs;
}();

// Writes value in decimal at `at`, with a "-" before a negative one, the
// bytes that std::to_chars writes, and gives the end. `at` must have room for
// kLongestInteger bytes: the room is not checked, and no call is made.
inline char* WriteDecimal(char* at, std::int32_t value) {
  auto rest = static_cast<std::uint32_t>(value);
  if (value < 0) {
    *at++ = '-';
    rest = 0U - rest;  // the magnitude, that of -2147483648 as well
  }
  // The powers of ten in 64 bits: 10^10 is above every magnitude.
  std::size_t length = 1;
  for (std::uint64_t power = 10; rest >= power; power *= 10) ++length;
  char* const end = at + length;
  // Two digits at a time from the last, then the one or two that are left.
  char* digit = end;
  for (; rest >= 100; rest /= 100) {
    const std::size_t pair = std::size_t{2} * (rest % 100);
    digit -= 2;
    digit[0] = kDigitPairs[pair];
    digit[1] = kDigitPairs[pair + 1];
  }
  if (rest >= 10) {
    const std::size_t pair = std::size_t{2} * rest;
    digit[-2] = kDigitPairs[pair];
    digit[-1] = kDigitPairs[pair + 1];
  } else {
    digit[-1] = static_cast<char>('0' + rest);
  }
  return end;
}

}  // namespace mersenne

#endif  // MERSENNE_MERSENNE_DECIMAL_H_
