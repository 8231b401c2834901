#include "mersenne/text_console.h"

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
#include "tests/support/fake_standard_streams.h"

namespace mersenne {
namespace {

using test_support::FakeStandardStreams;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::size_t kNoFailingWrite = std::numeric_limits<std::size_t>::max();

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
    EXPECT_EQ(console.ReadInteger(), expected);
    ASSERT_EQ(console.Error(), std::error_code());
  }
  EXPECT_EQ(console.ReadInteger(), 0);
  if (c.then_invalid) {
    EXPECT_EQ(console.Error(), ProgramError::kInvalidNumericInput);
  } else {
    EXPECT_EQ(console.Error(), std::error_code());
    EXPECT_TRUE(console.InputHasEnded());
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
    expected.push_back(one_by_one.ReadInteger());
  } while (!one_by_one.Failed() && !one_by_one.InputHasEnded());
  for (const ReaderLevel level : SupportedLevels()) {
    SCOPED_TRACE(LevelName(level));
    FakeStandardStreams streams(input);
    streams.SetReadSize(setup.read_size);
    TextConsole console(streams, level);
    // Room for full batches past the words there are.
    std::vector<std::int32_t> values(c.values.size() + kRoomForBatches, -1);
    values.resize(console.ReadIntegers(values));
    EXPECT_EQ(values, expected);
    EXPECT_EQ(console.Error(), one_by_one.Error());
    EXPECT_EQ(console.InputConsumed(), one_by_one.InputConsumed());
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
  console.SkipLine();
  EXPECT_EQ(console.ReadInteger(), GetParam().next);
  EXPECT_EQ(console.Error(), std::error_code());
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
  EXPECT_EQ(console.ReadInteger(), 4);
  EXPECT_EQ(console.Error(), std::error_code());
  EXPECT_EQ(console.ReadInteger(), 0);
  EXPECT_EQ(console.Error(), c.read_error);
  EXPECT_EQ(console.InputHasEnded(), !c.read_error);
  const std::size_t reads = streams.ReadCalls();
  console.SkipLine();
  EXPECT_EQ(console.ReadInteger(), 0);
  EXPECT_EQ(streams.ReadCalls(), reads);
}

INSTANTIATE_TEST_SUITE_P(
    Input, NoMoreReads,
    testing::Values(LastReadCase{"AtTheEnd", {}},
                    LastReadCase{
                        "AfterAFailedRead",
                        std::make_error_code(std::errc::is_a_directory)}),
    [](const auto& info) { return info.param.name; });

TEST(TextConsoleInput, StopsAtTheEndOfAWordWithoutReadingOn) {
  FakeStandardStreams streams("12 34");
  streams.SetReadSize(3);
  TextConsole console(streams);
  EXPECT_EQ(console.ReadInteger(), 12);
  EXPECT_FALSE(console.InputHasEnded());
  EXPECT_EQ(streams.InputLeft(), 2u);  // the blank ended the word
}

TEST(TextConsoleInput, KeepsTheFirstFailure) {
  FakeStandardStreams streams("x");
  streams.FailWritesFrom(0, std::make_error_code(std::errc::broken_pipe));
  TextConsole console(streams);
  console.WriteChar(' ');
  console.ReadInteger();
  console.Flush();  // fails too, but after the read
  EXPECT_EQ(streams.Writes(), std::vector<std::string>{""});
  EXPECT_EQ(console.Error(), ProgramError::kInvalidNumericInput);
}

TEST(TextConsoleOutput, WritesIntegersInPlainDecimal) {
  FakeStandardStreams streams("");
  TextConsole console(streams);
  for (const std::int32_t value : {0, 7, -1, 2147483647, kMin}) {
    console.WriteInteger(value);
    console.WriteChar(' ');
  }
  console.Flush();
  EXPECT_EQ(streams.Output(), "0 7 -1 2147483647 -2147483648 ");
}

std::vector<std::size_t> SizesOf(const std::vector<std::string>& writes) {
  std::vector<std::size_t> sizes;
  for (const std::string& write : writes) sizes.push_back(write.size());
  return sizes;
}

// Each write is the whole 64 KiB buffer, in the order of the text; what is
// left waits for the flush.
TEST(TextConsoleOutput, DeliversAFullBufferAndKeepsTheRest) {
  constexpr std::size_t kBuffer = std::size_t{64} * 1024;
  FakeStandardStreams streams("");
  TextConsole console(streams);
  std::string text;
  for (int i = 0; text.size() < 2 * kBuffer + 1000; ++i) {
    text += std::to_string(i);
  }
  console.WriteText(text);
  EXPECT_EQ(SizesOf(streams.Writes()),
            (std::vector<std::size_t>{kBuffer, kBuffer}));
  // Compared whole, not printed: they are 128 KiB.
  EXPECT_TRUE(streams.Output() == text.substr(0, 2 * kBuffer));
  console.Flush();
  EXPECT_EQ(
      SizesOf(streams.Writes()),
      (std::vector<std::size_t>{kBuffer, kBuffer, text.size() - 2 * kBuffer}));
  EXPECT_TRUE(streams.Output() == text);
}

ShortText ShortTextOf(const std::string& text) {
  ShortText short_text;
  text.copy(short_text.bytes.data(), text.size());
  short_text.size = text.size();
  return short_text;
}

struct WordWriter {
  std::string name;
  void (*write)(TextConsole& console, std::int32_t value);
};

void PrintTo(const WordWriter& writer, std::ostream* os) { *os << writer.name; }

class WordsAcrossAFullBuffer : public testing::TestWithParam<WordWriter> {};

// Numbers and blanks, or short texts, fill the buffer as any other bytes do:
// it is delivered whole when a byte more comes, and the rest follows.
TEST_P(WordsAcrossAFullBuffer, AreDeliveredAsAnyOtherBytes) {
  FakeStandardStreams streams("");
  TextConsole console(streams);
  std::string expected;
  std::mt19937 random(3);
  std::uniform_int_distribution<std::int32_t> any;
  for (int i = 0; i < 20000; ++i) {
    const std::int32_t value = any(random);
    GetParam().write(console, value);
    expected += std::to_string(value) + ' ';
  }
  console.Flush();
  constexpr std::size_t kBuffer = std::size_t{64} * 1024;
  ASSERT_GT(streams.Writes().size(), 2U);
  EXPECT_EQ(streams.Writes()[0], expected.substr(0, kBuffer));
  EXPECT_EQ(streams.Writes()[1], expected.substr(kBuffer, kBuffer));
  EXPECT_EQ(streams.Output(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, WordsAcrossAFullBuffer,
    testing::Values(WordWriter{"NumberAndBlank",
                               [](TextConsole& console, std::int32_t value) {
                                 console.WriteInteger(value);
                                 console.WriteChar(' ');
                               }},
                    WordWriter{"ShortText",
                               [](TextConsole& console, std::int32_t value) {
                                 console.WriteShortText(
                                     ShortTextOf(std::to_string(value) + ' '));
                               }}),
    [](const auto& info) { return info.param.name; });

// WriteShortTextSteps is held to its own steps written one by one: the
// same writes, the same failure, and the same count of steps taken, to a
// file and to a character device, with a write that fails at the start, in
// the middle or not at all, and after a failure before the steps.
struct ShortTextStepsCase {
  std::string name;
  bool character_device;
  // Writes fail with kTextStepsError from the one of this index on, if any.
  std::size_t failing_write;
  bool failed_before;  // a read has failed before the steps
  // The texts are of this many bytes to 16: of 16 alone, each takes the
  // whole room that the buffer must have for it, and the buffer fills up to
  // its last byte; of 12 to 16, the room left at the end is seldom a whole
  // one, and most texts need nearly all of it.
  int shortest_text = 1;
};

void PrintTo(const ShortTextStepsCase& c, std::ostream* os) { *os << c.name; }

class ShortTextSteps : public testing::TestWithParam<ShortTextStepsCase> {};

const std::error_code kTextStepsError =
    std::make_error_code(std::errc::io_error);

struct StepsWritten {
  std::size_t steps;
  std::vector<std::string> writes;
  std::error_code error;
};

StepsWritten WriteSteps(const ShortTextStepsCase& c,
                        std::span<const std::int32_t> values,
                        const std::vector<ShortText>& texts, bool one_by_one) {
  FakeStandardStreams streams(c.failed_before ? "bad" : "", c.character_device);
  if (c.failing_write != kNoFailingWrite) {
    streams.FailWritesFrom(c.failing_write, kTextStepsError);
  }
  TextConsole console(streams);
  if (c.failed_before) console.ReadInteger();
  const auto text_of = [&texts](std::int32_t value) -> const ShortText& {
    return texts[static_cast<std::size_t>(value)];
  };
  std::size_t steps = 0;
  if (one_by_one) {
    while (steps != values.size()) {
      console.WriteShortText(text_of(values[steps++]));
      console.EndWriteStep();
      if (console.Failed()) break;
    }
  } else {
    steps = console.WriteShortTextSteps(values, text_of);
  }
  console.Flush();
  return {steps, streams.Writes(), console.Error()};
}

TEST_P(ShortTextSteps, WriteWhatTheStepsOneByOneWrite) {
  // Texts of 1 to 16 bytes, enough of them to fill the buffer three times
  // or more.
  std::vector<ShortText> texts;
  for (int size = 1; size <= 16; ++size) {
    texts.push_back(ShortTextOf(std::string(static_cast<std::size_t>(size - 1),
                                            static_cast<char>('a' + size)) +
                                ' '));
  }
  std::mt19937 random(7);
  std::uniform_int_distribution<std::int32_t> any_text(
      GetParam().shortest_text - 1, 15);
  std::vector<std::int32_t> values(25000);
  for (std::int32_t& value : values) value = any_text(random);

  const StepsWritten one_by_one = WriteSteps(GetParam(), values, texts, true);
  const StepsWritten together = WriteSteps(GetParam(), values, texts, false);
  EXPECT_EQ(together.steps, one_by_one.steps);
  EXPECT_EQ(together.error, one_by_one.error);
  ASSERT_EQ(together.writes.size(), one_by_one.writes.size());
  // Compared whole, not printed: they are up to 64 KiB each.
  EXPECT_TRUE(together.writes == one_by_one.writes);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Outputs, ShortTextSteps,
    testing::Values(
        ShortTextStepsCase{"ToAFile", false, kNoFailingWrite, false},
        ShortTextStepsCase{"ToAFileFailingAtTheFirstFullBuffer", false, 0, false},
        ShortTextStepsCase{"ToAFileFailingAtTheThird", false, 2, false},
        ShortTextStepsCase{"ToAFileAfterAReadFailed", false, kNoFailingWrite, true},
        ShortTextStepsCase{"ToACharacterDevice", true, kNoFailingWrite, false},
        ShortTextStepsCase{"ToACharacterDeviceFailingAtAStep", true, 1000, false},
        ShortTextStepsCase{"ToACharacterDeviceAfterAReadFailed", true, kNoFailingWrite, true},
        ShortTextStepsCase{"ToAFileEachTextAsLongAsItsRoom", false, kNoFailingWrite, false, 16},
        ShortTextStepsCase{"ToAFileEachTextNearlyAsLongAsItsRoom", false, kNoFailingWrite, false, 12},
        ShortTextStepsCase{"ToAFileFailingAtTheThirdEachTextAsLongAsItsRoom", false, 2, false, 16}),
    [](const auto& info) { return info.param.name; });
// clang-format on

struct FailureCase {
  std::string name;
  std::string input;
  bool character_device;
  // Writes fail with the error from the one of this index on, if any.
  std::size_t failing_write;
  std::error_code error;  // the failure kept
  std::string output;     // all that standard output is given
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class WritesAfterAFailure : public testing::TestWithParam<FailureCase> {};

// From a failure on, nothing more is written, however little room it takes;
// Flush still delivers what the buffer held before.
TEST_P(WritesAfterAFailure, AreDropped) {
  const FailureCase& c = GetParam();
  FakeStandardStreams streams(c.input, c.character_device);
  if (c.failing_write != kNoFailingWrite) {
    streams.FailWritesFrom(c.failing_write, c.error);
  }
  TextConsole console(streams);
  console.WriteText("prompt ");
  console.EndWriteStep();
  console.WriteInteger(12);
  console.WriteChar(' ');
  console.EndWriteStep();
  EXPECT_EQ(console.ReadInteger(), 0);
  EXPECT_EQ(console.Error(), c.error);
  console.WriteInteger(-345);
  console.WriteChar(' ');
  console.WriteShortText(ShortTextOf("short"));
  console.WriteText("text");
  console.Flush();
  EXPECT_EQ(streams.Output(), c.output);
}

const std::error_code kNoSpace =
    std::make_error_code(std::errc::no_space_on_device);

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Failures, WritesAfterAFailure,
    testing::Values(
        // Both steps wait in the buffer of a file until the flush.
        FailureCase{"OfARead", "bad", false, kNoFailingWrite,
                    ProgramError::kInvalidNumericInput, "prompt 12 "},
        FailureCase{"OfAReadOnACharacterDevice", "bad", true, kNoFailingWrite,
                    ProgramError::kInvalidNumericInput, "prompt 12 "},
        // The second step's write fails; the read after it gives 0.
        FailureCase{"OfAWrite", "1", true, 1, kNoSpace, "prompt "}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// The output buffer's size, which the console does not give.
constexpr std::size_t kOutputBuffer = std::size_t{64} * 1024;

// Near the output buffer's end, the longest number and short texts of every
// size are written whole, however few bytes the buffer has left, and the
// buffer is delivered when it is full: the inline writes test the room for
// all the bytes they copy, and copy none past the buffer.
TEST(WritesAtTheBuffersEnd, DeliverEveryByteOnce) {
  for (std::size_t text_size = 1; text_size <= ShortText::kRoom; ++text_size) {
    for (std::size_t left = 0; left <= 2 * ShortText::kRoom; ++left) {
      SCOPED_TRACE(testing::Message()
                   << "text of " << text_size << ", " << left << " bytes left");
      FakeStandardStreams streams("");
      TextConsole console(streams);
      const std::string fill(kOutputBuffer - left, 'f');
      const std::string text(text_size, 't');
      console.WriteText(fill);
      console.WriteInteger(kMin);
      const std::vector<std::int32_t> steps(4);
      console.WriteShortTextSteps(
          steps, [word = ShortTextOf(text)](std::int32_t) -> const ShortText& {
            return word;
          });
      console.WriteInteger(kMin);
      console.Flush();
      const std::string written =
          fill + "-2147483648" + text + text + text + text + "-2147483648";
      ASSERT_EQ(streams.Output(), written);
      // A file is given the buffer when it is full, and the rest at the
      // flush.
      const std::vector<std::string>& writes = streams.Writes();
      ASSERT_LE(writes.size(), 2U);
      EXPECT_EQ(writes.front().size(), std::min(kOutputBuffer, written.size()));
    }
  }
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
    while (!one_by_one.InputHasEnded()) one_by_one.ReadInteger();
    EXPECT_EQ(one_by_one.InputConsumed(), input.size());
    FakeStandardStreams streams(input);
    streams.SetReadSize(read_size);
    TextConsole console(streams);
    std::vector<std::int32_t> values(10);
    EXPECT_EQ(console.ReadIntegers(values), 6U);
    EXPECT_EQ(console.InputConsumed(), input.size());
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
      expected.resize(whole.ReadIntegers(expected));
      FakeStandardStreams streams(ended);
      TextConsole console(streams, level);
      std::vector<std::int32_t> values;
      for (std::size_t read = 1; read != 0;) {
        values.resize(values.size() + piece);
        read = console.ReadIntegers(std::span(values).last(piece));
        values.resize(values.size() - piece + read);
      }
      ASSERT_EQ(values, expected);
      EXPECT_EQ(console.InputConsumed(), whole.InputConsumed());
    }
  }
}

}  // namespace
}  // namespace mersenne
