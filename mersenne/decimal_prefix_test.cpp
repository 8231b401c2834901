/*
 * Checks ParseDecimalPrefix in two ways: against a table of words with known results, and against
 * a slow reference that reads one character at a time. Parse and Reference both turn a word into a
 * Parsed, so a single equality test compares value and length together. The table pins the edges
 * by hand, while the sweep and the random words rely on the two implementations agreeing.
 */
#include "mersenne/decimal_prefix.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

namespace mersenne {
namespace {

// The defaulted comparison makes a missing value equal only to another missing value, so a
// rejected word can't pass for one that reads as 0.
struct Parsed {
  std::optional<std::int32_t> value;
  std::size_t length;
  bool operator==(const Parsed&) const = default;
};

void PrintTo(const Parsed& p, std::ostream* os) {
  *os << (p.value ? std::to_string(*p.value) : "no value") << ", length "
      << p.length;
}

// The parser reads the word from a buffer with room for its loads past the
// end, filled with bytes that must not be taken for digits.
Parsed Parse(const std::string& word, char filler = '5') {
  // A word of up to 32 bytes leaves the whole overread readable behind it. Nothing here checks the
  // size, so a caller has to keep its words short.
  std::array<char, 32 + kDecimalPrefixOverread> buffer;
  // Filling comes before the copy, which overwrites only the word's own bytes. With the default
  // filler, a parser that ran past the limit would read "12" as 12555... and fail on both value
  // and length.
  buffer.fill(filler);
  word.copy(buffer.data(), word.size());
  const DecimalPrefix prefix =
      ParseDecimalPrefix(buffer.data(), buffer.data() + word.size());
  return {prefix.Int32(), prefix.length};
}

// The rules spelled out digit by digit, with no chunks.
Parsed Reference(const std::string& word) {
  std::size_t i = 0;
  const bool negative = !word.empty() && word[0] == '-';
  if (!word.empty() && (negative || word[0] == '+')) ++i;
  // Marks where digits may start, after the sign if there is one. A lone "-" leaves i equal to it,
  // giving no value but length 1.
  const std::size_t digits = i;
  while (i < word.size() && word[i] >= '0' && word[i] <= '9') ++i;
  if (i == digits) return {std::nullopt, i};
  // Leading zeros are skipped so that they don't count towards the ten-digit limit: 31 zeros and a
  // 1 have one significant digit.
  std::size_t first_significant = digits;
  while (first_significant < i && word[first_significant] == '0') {
    ++first_significant;
  }
  constexpr std::size_t kMostSignificantDigits = 10;
  // Ten digits reach at most 9999999999, which std::stoll can hold; longer runs would make it
  // throw for large enough inputs.
  if (i - first_significant > kMostSignificantDigits) return {std::nullopt, i};
  // An all-zero run leaves an empty substring, on which std::stoll would throw, so 0 is given
  // directly.
  const std::int64_t magnitude =
      first_significant == i
          ? 0
          : std::stoll(word.substr(first_significant, i - first_significant));
  // The sign is applied in 64 bits before the range test, because 2147483648 fits only when
  // negated.
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return {std::nullopt, i};
  return {static_cast<std::int32_t>(value), i};
}

struct PrefixCase {
  std::string word;
  Parsed expected;
};

void PrintTo(const PrefixCase& c, std::ostream* os) {
  *os << '"' << c.word << '"';
}

class DecimalPrefixCases : public testing::TestWithParam<PrefixCase> {};

TEST_P(DecimalPrefixCases, ReadsSignAndDigits) {
  EXPECT_EQ(Parse(GetParam().word), GetParam().expected);
  // Whatever follows the limit plays no part.
  EXPECT_EQ(Parse(GetParam().word, ' '), GetParam().expected);
}

// The last four words end in bytes next to the digits: ':' follows '9' and '/' precedes '0' in
// ASCII, and \xB0 is '0' with its top bit set.
INSTANTIATE_TEST_SUITE_P(
    Words, DecimalPrefixCases,
    testing::Values(PrefixCase{"", {std::nullopt, 0}},
                    PrefixCase{"-", {std::nullopt, 1}},
                    PrefixCase{"+", {std::nullopt, 1}}, PrefixCase{"7", {7, 1}},
                    PrefixCase{"-0", {0, 2}}, PrefixCase{"+12", {12, 3}},
                    PrefixCase{"12345678", {12345678, 8}},
                    PrefixCase{"123456789", {123456789, 9}},
                    PrefixCase{"2147483647", {2147483647, 10}},
                    PrefixCase{"2147483648", {std::nullopt, 10}},
                    PrefixCase{"-2147483648", {INT32_MIN, 11}},
                    PrefixCase{"-2147483649", {std::nullopt, 11}},
                    PrefixCase{"9999999999999999", {std::nullopt, 16}},
                    PrefixCase{std::string(31, '0') + "1", {1, 32}},
                    PrefixCase{"-" + std::string(30, '0') + "9", {-9, 32}},
                    PrefixCase{std::string(32, '9'), {std::nullopt, 32}},
                    PrefixCase{"12abc", {12, 2}}, PrefixCase{"1,5", {1, 1}},
                    PrefixCase{"+-1", {std::nullopt, 1}},
                    PrefixCase{"0x10", {0, 1}},
                    PrefixCase{"12345678:", {12345678, 8}},
                    PrefixCase{"12345678/", {12345678, 8}},
                    PrefixCase{"1234567\xB0", {1234567, 7}},
                    PrefixCase{"1234567\x80", {1234567, 7}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Every length up to the longest word, so that the digits end at each place
// in a chunk of eight, and words drawn at random from bytes that are close
// to digits, signs and separators.
TEST(DecimalPrefix, AgreesWithTheDigitByDigitRules) {
  for (std::size_t length = 1; length <= 32; ++length) {
    // Zeros stay in range at every length, ones up to ten digits and nines up to nine, so the
    // sweep crosses the overflow edge at different lengths.
    for (const char digit : {'0', '1', '9'}) {
      const std::string word(length, digit);
      ASSERT_EQ(Parse(word), Reference(word)) << word;
      const std::string led = "-" + std::string(length - 1, '0') + digit;
      ASSERT_EQ(Parse(led), Reference(led)) << led;
    }
  }
  // Repeating '0' and '9' makes them likelier to be drawn, which favours leading zeros and large
  // values.
  constexpr std::string_view kAlphabet = "000012345678999+-/:a \x80\xB9";
  // The constant seed repeats the same words on each run with a given library, so a failure can be
  // reproduced.
  std::mt19937 random(1);
  std::uniform_int_distribution<std::size_t> length(0, 32);
  std::uniform_int_distribution<std::size_t> letter(0, kAlphabet.size() - 1);
  constexpr int kWords = 200000;
  for (int i = 0; i < kWords; ++i) {
    std::string word(length(random), '\0');
    for (char& c : word) c = kAlphabet[letter(random)];
    ASSERT_EQ(Parse(word), Reference(word)) << word;
  }
}

}  // namespace
}  // namespace mersenne
