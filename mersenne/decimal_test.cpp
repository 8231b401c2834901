// The in-place decimal writer against the library's conversion.

#include "mersenne/decimal.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace mersenne {
namespace {

std::string ToChars(std::int32_t value) {
  std::array<char, kLongestInteger> digits{};
  char* const start = digits.data();
  char* const end = std::to_chars(start, start + digits.size(), value).ptr;
  return {start, end};
}

// Every length of number, at both ends and on both sides of zero; every
// value of the last four digits and of the four before them, with the rest
// 0 and all nines; and random ones.
std::vector<std::int32_t> Numbers() {
  std::vector<std::int32_t> numbers{0, std::numeric_limits<std::int32_t>::max(),
                                    std::numeric_limits<std::int32_t>::min()};
  for (std::int64_t power = 1; power <= 1'000'000'000; power *= 10) {
    for (std::int64_t x : {power - 1, power, power + 1}) {
      numbers.push_back(static_cast<std::int32_t>(x));
      numbers.push_back(static_cast<std::int32_t>(-x));
    }
  }
  constexpr std::int32_t kFourDigits = 10000;
  for (std::int32_t part = 0; part < kFourDigits; ++part) {
    for (const std::int32_t x : {part, part * kFourDigits, 99'990'000 + part,
                                 part * kFourDigits + 9999,
                                 1'000'000'000 + part * kFourDigits + 9999}) {
      numbers.push_back(x);
      numbers.push_back(-x);
    }
  }
  std::mt19937 random(3);
  std::uniform_int_distribution<std::int32_t> any;
  for (int i = 0; i < 100000; ++i) numbers.push_back(any(random));
  return numbers;
}

TEST(WriteDecimal, WritesWhatToCharsWrites) {
  for (const std::int32_t value : Numbers()) {
    std::array<char, kLongestInteger> digits{};
    const char* end = WriteDecimal(digits.data(), value);
    ASSERT_EQ(std::string_view(digits.data(), end), ToChars(value)) << value;
  }
}

}  // namespace
}  // namespace mersenne
