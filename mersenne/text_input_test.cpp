#include "mersenne/text_input.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "mersenne/failure.h"
#include "mersenne/reader_levels.h"
#include "mersenne/text_console.h"
#include "tests/support/fake_standard_streams.h"

namespace mersenne {
namespace {

using test_support::FakeStandardStreams;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

struct ReadCase {
  std::string name;
  std::string input;
  std::vector<std::int32_t> values;  // read one after the other
  bool then_invalid;  // the next read fails; otherwise the input has ended
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// How a case's input reaches the reader: a byte or three at a time, so that
// words and separators fall across the refills of the buffer, or whole. With
// blanks after it, every word stands whole in the buffer; without them, the
// last words do not.
struct ReadSetup {
  std::string name;
  std::size_t read_size;
  std::size_t trailing_blanks;
};

void PrintTo(const ReadSetup& s, std::ostream* os) { *os << s.name; }

const ReadSetup kByteByByte{"ReadSize1", 1, 0};
const ReadSetup kThreeAtATime{"ReadSize3", 3, 0};
const ReadSetup kWhole{"Whole", std::numeric_limits<std::size_t>::max(), 0};
const ReadSetup kWholeThenBlanks{"WholeThenBlanks",
                                 std::numeric_limits<std::size_t>::max(), 40};

class ReadIntegerCases
    : public testing::TestWithParam<std::tuple<ReadCase, ReadSetup>> {};

TEST_P(ReadIntegerCases, ReadsWordsAsDecimalIntegers) {
  const auto& [c, setup] = GetParam();
  FakeStandardStreams streams(c.input +
                              std::string(setup.trailing_blanks, ' '));
  streams.SetReadSize(setup.read_size);
  TextConsole console(streams);
  for (const std::int32_t expected : c.values) {
    EXPECT_EQ(console.input.ReadInteger(), expected);
    ASSERT_EQ(console.failure.Error(), std::error_code());
  }
  EXPECT_EQ(console.input.ReadInteger(), 0);
  if (c.then_invalid) {
    EXPECT_EQ(console.failure.Error(), ProgramError::kInvalidNumericInput);
  } else {
    EXPECT_EQ(console.failure.Error(), std::error_code());
    EXPECT_TRUE(console.input.HasEnded());
  }
}

constexpr std::size_t kRoomForBatches = 2048;

// Many at a time, the values of ReadInteger up to the read that fails or
// meets the end, at every level of the reader.
TEST_P(ReadIntegerCases, ReadIntegersReadsTheSame) {
  const auto& [c, setup] = GetParam();
  const std::string input = c.input + std::string(setup.trailing_blanks, ' ');
  FakeStandardStreams one_by_one_streams(input);
  one_by_one_streams.SetReadSize(setup.read_size);
  TextConsole one_by_one(one_by_one_streams);
  std::vector<std::int32_t> expected;
  do {
    expected.push_back(one_by_one.input.ReadInteger());
  } while (!one_by_one.failure.Failed() && !one_by_one.input.HasEnded());
  for (const ReaderLevel level : SupportedLevels()) {
    SCOPED_TRACE(LevelName(level));
    FakeStandardStreams streams(input);
    streams.SetReadSize(setup.read_size);
    TextConsole console(streams, level);
    // Room for full batches past the words there are.
    std::vector<std::int32_t> values(c.values.size() + kRoomForBatches, -1);
    values.resize(console.input.ReadIntegers(values));
    EXPECT_EQ(values, expected);
    EXPECT_EQ(console.failure.Error(), one_by_one.failure.Error());
    EXPECT_EQ(console.input.Consumed(), one_by_one.input.Consumed());
  }
}

const std::string kZeros28(28, '0');

// Thousands of words of every kind, and what they read as: both signs,
// leading zeros up to 32 bytes a word, the ends of the range, among
// separators of one to twenty bytes of every kind; so that the bulk reader
// takes full batches of them over many windows, the words of more than 16
// bytes among them. `tail` follows them.
ReadCase EveryKindOfWord(std::string name, const std::string& tail,
                         std::vector<std::int32_t> tail_values,
                         bool then_invalid) {
  std::mt19937 random(11);
  const auto below = [&random](int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(random);
  };
  const std::string separators = " \t\r\n\x01\x1F";
  ReadCase c{std::move(name), "", {}, then_invalid};
  for (int i = 0; i < 5000; ++i) {
    std::int32_t value = 0;
    switch (below(4)) {
      case 0:
        value = std::uniform_int_distribution<std::int32_t>(kMin)(random);
        break;
      case 1:
        value = below(1000) - 500;
        break;
      case 2:
        value = i % 2 == 0 ? kMax : kMin;
        break;
      default:
        value = below(100000);
    }
    std::string digits =
        std::to_string(value < 0 ? -std::int64_t{value} : std::int64_t{value});
    std::string sign = value < 0 ? "-" : below(5) == 0 ? "+" : "";
    const std::size_t zeros = below(3) == 0 ? below(33) : 0;
    digits.insert(0, std::min(zeros, 32 - digits.size() - sign.size()), '0');
    c.input += sign + digits;
    c.values.push_back(value);
    const int run = below(6) == 0 ? 1 + below(20) : 1;
    for (int j = 0; j < run; ++j) c.input += separators[below(6)];
  }
  c.input += tail;
  c.values.insert(c.values.end(), tail_values.begin(), tail_values.end());
  return c;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    WordsAndSeparators, ReadIntegerCases,
    testing::Combine(
        testing::Values(
            ReadCase{"Empty", "", {}, false},
            ReadCase{"OnlySeparators", " \t\r\n\x01\x1F ", {}, false},
            ReadCase{"EveryControlByteSeparates",
                     "1\x01" "2\x08" "3\x0B" "4\x0C" "5\x1F" "6\x7F",
                     {1, 2, 3, 4, 5},
                     true},  // 127 is no separator
            ReadCase{"CarriageReturnsAndLineFeeds", "1\r\n2\r3\n\n4",
                     {1, 2, 3, 4}, false},
            ReadCase{"SignsAndLeadingZeros", "+5 -5 -0 +0 007 -0012",
                     {5, -5, 0, 0, 7, -12}, false},
            ReadCase{"BothEndsOfTheRange", "2147483647 -2147483648",
                     {kMax, kMin}, false},
            ReadCase{"JustAboveTheRange", "2147483648", {}, true},
            ReadCase{"JustBelowTheRange", "-2147483649", {}, true},
            ReadCase{"FarOutOfRange", "99999999999999999999", {}, true},
            // Of more than 16 bytes: the bulk reader leaves it whole.
            ReadCase{"LongWordJustAboveTheRange",
                     "1 00000000000000002147483648 3", {1}, true},
            ReadCase{"LettersAfterDigits", "12abc", {}, true},
            ReadCase{"DecimalComma", "1,5", {}, true},
            ReadCase{"DecimalPoint", "2.0", {}, true},
            ReadCase{"LoneSign", "7 -", {7}, true},
            ReadCase{"TwoSigns", "+-1", {}, true},
            ReadCase{"SignAfterDigits", "1-", {}, true},
            ReadCase{"NoHexadecimal", "0x10", {}, true},
            ReadCase{"DollarHexadecimal", "$10", {}, true},
            ReadCase{"NoExponent", "1e3", {}, true},
            ReadCase{"HighBytesAreNoSeparators", "5\xA0" "6", {}, true},
            ReadCase{"WordOf32BytesIsWhole", std::string(31, '0') + "1 23",
                     {1, 23}, false},
            ReadCase{"LongerRunIsCutAfter32Bytes",
                     kZeros28 + "2147483647", {2147, 483647}, false},
            ReadCase{"ZerosOnlyRunIsCut", std::string(40, '0') + "7",
                     {0, 7}, false},
            ReadCase{"CutWordCanBeOutOfRange", std::string(33, '1'), {},
                     true},
            ReadCase{"CtrlZEndsAWord", "5\x1A" "7", {5}, false},
            ReadCase{"CtrlZEndsTheInputWhileSkipping", "5 \x1A 7", {5},
                     false},
            EveryKindOfWord("ThousandsOfEveryKind", "", {}, false),
            EveryKindOfWord("ThousandsThenALetter", "1 2x 3", {1}, true),
            EveryKindOfWord("ThousandsThenOutOfRange", "-2147483649 3", {},
                            true),
            EveryKindOfWord("ThousandsThenCtrlZ", "4\x1A" "5", {4}, false)),
        testing::Values(kByteByByte, kThreeAtATime, kWhole, kWholeThenBlanks)),
    [](const auto& info) {
      return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
    });
// clang-format on

struct SkipCase {
  std::string name;
  std::string input;
  std::int32_t next;  // what the read after the skip gives
};

void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.name; }

class SkipLineCases : public testing::TestWithParam<SkipCase> {};

TEST_P(SkipLineCases, ConsumesThroughTheNextLineFeed) {
  FakeStandardStreams streams(GetParam().input);
  TextConsole console(streams);
  console.input.SkipLine();
  EXPECT_EQ(console.input.ReadInteger(), GetParam().next);
  EXPECT_EQ(console.failure.Error(), std::error_code());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    LineEnds, SkipLineCases,
    testing::Values(SkipCase{"LineFeed", "5 6\n7", 7},
                    SkipCase{"CarriageReturnAndLineFeed", "5 6\r\n7", 7},
                    SkipCase{"LoneCarriageReturnDoesNotEndTheLine",
                             "5\r6\n7", 7},
                    SkipCase{"EmptyLine", "\n7", 7},
                    SkipCase{"OnlyTheFirstLine", "\n5\n7", 5},
                    SkipCase{"EndOfInput", "5 6", 0},
                    SkipCase{"CtrlZStopsTheSkip", "5\x1A\n7", 0}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// After the end of the input, or a failed read, every read gives 0 without
// asking the system again.
struct LastReadCase {
  std::string name;
  std::error_code read_error;  // what a read past the input gives
};

void PrintTo(const LastReadCase& c, std::ostream* os) { *os << c.name; }

class NoMoreReads : public testing::TestWithParam<LastReadCase> {};

TEST_P(NoMoreReads, AfterTheEndOrAFailure) {
  const LastReadCase& c = GetParam();
  FakeStandardStreams streams("4 ");
  if (c.read_error) streams.FailReadsAtEnd(c.read_error);
  TextConsole console(streams);
  EXPECT_EQ(console.input.ReadInteger(), 4);
  EXPECT_EQ(console.failure.Error(), std::error_code());
  EXPECT_EQ(console.input.ReadInteger(), 0);
  EXPECT_EQ(console.failure.Error(), c.read_error);
  EXPECT_EQ(console.input.HasEnded(), !c.read_error);
  const std::size_t reads = streams.ReadCalls();
  console.input.SkipLine();
  EXPECT_EQ(console.input.ReadInteger(), 0);
  EXPECT_EQ(streams.ReadCalls(), reads);
}

INSTANTIATE_TEST_SUITE_P(
    Input, NoMoreReads,
    testing::Values(LastReadCase{"AtTheEnd", {}},
                    LastReadCase{
                        "AfterAFailedRead",
                        std::make_error_code(std::errc::is_a_directory)}),
    [](const auto& info) { return info.param.name; });

TEST(TextInput, StopsAtTheEndOfAWordWithoutReadingOn) {
  FakeStandardStreams streams("12 34");
  streams.SetReadSize(3);
  TextConsole console(streams);
  EXPECT_EQ(console.input.ReadInteger(), 12);
  EXPECT_FALSE(console.input.HasEnded());
  EXPECT_EQ(streams.InputLeft(), 2u);  // the blank ended the word
}

// The bytes consumed count those of every buffer read before, whichever way
// the words are read.
TEST(InputConsumed, CountsTheBytesOfEveryBuffer) {
  const std::string input = "12 -3 +45 6 78 9";
  for (const std::size_t read_size : {1, 3, 7}) {
    SCOPED_TRACE(read_size);
    FakeStandardStreams one_by_one_streams(input);
    one_by_one_streams.SetReadSize(read_size);
    TextConsole one_by_one(one_by_one_streams);
    while (!one_by_one.input.HasEnded()) one_by_one.input.ReadInteger();
    EXPECT_EQ(one_by_one.input.Consumed(), input.size());
    FakeStandardStreams streams(input);
    streams.SetReadSize(read_size);
    TextConsole console(streams);
    std::vector<std::int32_t> values(10);
    EXPECT_EQ(console.input.ReadIntegers(values), 6U);
    EXPECT_EQ(console.input.Consumed(), input.size());
  }
}

// ReadIntegers called again and again for a few values at a time reads what
// one call for all of them reads: each call starts where the last one ended,
// in the window the bulk reader stopped in, at its end, or after it, and a
// byte 26 right after the last word read still ends the input. The words
// fall on every place of the windows.
TEST(ReadIntegersInPieces, ReadWhatOneCallReads) {
  std::string input;
  for (int i = 0; i < 400; ++i) {
    input += std::string(1 + i % 3, i % 5 == 0 ? '\n' : ' ');
    input += std::to_string(i % 7 == 0 ? -i : i * 37 % 1000);
  }
  const std::string ended = input + "\x1A 5 ";
  for (const ReaderLevel level : SupportedLevels()) {
    for (std::size_t piece = 1; piece <= 40; ++piece) {
      SCOPED_TRACE(testing::Message()
                   << LevelName(level) << ", " << piece << " at a time");
      FakeStandardStreams whole_streams(ended);
      TextConsole whole(whole_streams, level);
      std::vector<std::int32_t> expected(500);
      expected.resize(whole.input.ReadIntegers(expected));
      FakeStandardStreams streams(ended);
      TextConsole console(streams, level);
      std::vector<std::int32_t> values;
      for (std::size_t read = 1; read != 0;) {
        values.resize(values.size() + piece);
        read = console.input.ReadIntegers(std::span(values).last(piece));
        values.resize(values.size() - piece + read);
      }
      ASSERT_EQ(values, expected);
      EXPECT_EQ(console.input.Consumed(), whole.input.Consumed());
    }
  }
}

}  // namespace
}  // namespace mersenne
