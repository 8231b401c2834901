// The inline writes of numbers and blanks, against the library's decimal
// conversion and the buffer's rules for every other write.

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "mersenne/text_console.h"
#include "tests/support/fake_standard_streams.h"

namespace mersenne {
namespace {

using test_support::FakeStandardStreams;

std::string ToChars(std::int32_t value) {
  std::array<char, kLongestInteger> digits{};
  char* const start = digits.data();
  char* const end = std::to_chars(start, start + digits.size(), value).ptr;
  return {start, end};
}

// Every length of number, at both ends and on both sides of zero, and
// random ones.
std::vector<std::int32_t> Numbers() {
  std::vector<std::int32_t> numbers{0, std::numeric_limits<std::int32_t>::max(),
                                    std::numeric_limits<std::int32_t>::min()};
  for (std::int64_t power = 1; power <= 1'000'000'000; power *= 10) {
    for (std::int64_t x : {power - 1, power, power + 1}) {
      numbers.push_back(static_cast<std::int32_t>(x));
      numbers.push_back(static_cast<std::int32_t>(-x));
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

// Numbers and blanks fill the buffer as any other bytes do: it is delivered
// whole when a byte more comes, and the rest follows.
TEST(TextConsoleOutput, WritesNumbersAndBlanksAcrossAFullBuffer) {
  FakeStandardStreams streams("");
  TextConsole console(streams);
  std::string expected;
  for (const std::int32_t value : Numbers()) {
    console.WriteInteger(value);
    console.WriteChar(' ');
    expected += ToChars(value) + ' ';
  }
  console.Flush();
  constexpr std::size_t kBuffer = std::size_t{64} * 1024;
  ASSERT_GT(streams.Writes().size(), 2U);
  EXPECT_EQ(streams.Writes()[0], expected.substr(0, kBuffer));
  EXPECT_EQ(streams.Writes()[1], expected.substr(kBuffer, kBuffer));
  EXPECT_EQ(streams.Output(), expected);
}

struct FailureCase {
  std::string name;
  std::string input;
  bool fail_writes;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class WritesAfterAFailure : public testing::TestWithParam<FailureCase> {};

// From a failure on, nothing more is written, however little room it takes;
// Flush still delivers what the buffer held before.
TEST_P(WritesAfterAFailure, AreDropped) {
  FakeStandardStreams streams(GetParam().input);
  if (GetParam().fail_writes) {
    streams.FailWritesFrom(1, std::make_error_code(std::errc::io_error));
  }
  TextConsole console(streams);
  console.WriteText("prompt ");
  console.Flush();
  console.WriteInteger(12);
  console.WriteChar(' ');
  if (GetParam().fail_writes) console.Flush();
  console.ReadInteger();
  ASSERT_TRUE(console.Failed());
  console.WriteInteger(-345);
  console.WriteChar(' ');
  console.WriteText("text");
  console.Flush();
  EXPECT_EQ(streams.Output(),
            GetParam().fail_writes ? "prompt " : "prompt 12 ");
}

INSTANTIATE_TEST_SUITE_P(Failures, WritesAfterAFailure,
                         testing::Values(FailureCase{"OfARead", "bad", false},
                                         FailureCase{"OfAWrite", "1", true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace mersenne
