#include "mersenne/text_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "mersenne/failure.h"
#include "mersenne/text_console.h"
#include "tests/support/fake_standard_streams.h"

namespace mersenne {
namespace {

using test_support::FakeStandardStreams;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::size_t kNoFailingWrite = std::numeric_limits<std::size_t>::max();

TEST(TextConsole, KeepsTheFirstFailure) {
  FakeStandardStreams streams("x");
  streams.FailWritesFrom(0, std::make_error_code(std::errc::broken_pipe));
  TextConsole console(streams);
  console.output.WriteChar(' ');
  console.input.ReadInteger();
  console.output.Flush();  // fails too, but after the read
  EXPECT_EQ(streams.Writes(), std::vector<std::string>{""});
  EXPECT_EQ(console.failure.Error(), ProgramError::kInvalidNumericInput);
}

TEST(TextOutput, WritesIntegersInPlainDecimal) {
  FakeStandardStreams streams("");
  TextConsole console(streams);
  for (const std::int32_t value : {0, 7, -1, 2147483647, kMin}) {
    console.output.WriteInteger(value);
    console.output.WriteChar(' ');
  }
  console.output.Flush();
  EXPECT_EQ(streams.Output(), "0 7 -1 2147483647 -2147483648 ");
}

std::vector<std::size_t> SizesOf(const std::vector<std::string>& writes) {
  std::vector<std::size_t> sizes;
  for (const std::string& write : writes) sizes.push_back(write.size());
  return sizes;
}

// Each write is the whole 64 KiB buffer, in the order of the text; what is
// left waits for the flush.
TEST(TextOutput, DeliversAFullBufferAndKeepsTheRest) {
  constexpr std::size_t kBuffer = std::size_t{64} * 1024;
  FakeStandardStreams streams("");
  TextConsole console(streams);
  std::string text;
  for (int i = 0; text.size() < 2 * kBuffer + 1000; ++i) {
    text += std::to_string(i);
  }
  console.output.WriteText(text);
  EXPECT_EQ(SizesOf(streams.Writes()),
            (std::vector<std::size_t>{kBuffer, kBuffer}));
  // Compared whole, not printed: they are 128 KiB.
  EXPECT_TRUE(streams.Output() == text.substr(0, 2 * kBuffer));
  console.output.Flush();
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
  console.output.Flush();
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
                                 console.output.WriteInteger(value);
                                 console.output.WriteChar(' ');
                               }},
                    WordWriter{"ShortText",
                               [](TextConsole& console, std::int32_t value) {
                                 console.output.WriteShortText(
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
  if (c.failed_before) console.input.ReadInteger();
  const auto text_of = [&texts](std::int32_t value) -> const ShortText& {
    return texts[static_cast<std::size_t>(value)];
  };
  std::size_t steps = 0;
  if (one_by_one) {
    while (steps != values.size()) {
      console.output.WriteShortText(text_of(values[steps++]));
      console.output.EndWriteStep();
      if (console.failure.Failed()) break;
    }
  } else {
    steps = console.output.WriteShortTextSteps(values, text_of);
  }
  console.output.Flush();
  return {steps, streams.Writes(), console.failure.Error()};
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
  console.output.WriteText("prompt ");
  console.output.EndWriteStep();
  console.output.WriteInteger(12);
  console.output.WriteChar(' ');
  console.output.EndWriteStep();
  EXPECT_EQ(console.input.ReadInteger(), 0);
  EXPECT_EQ(console.failure.Error(), c.error);
  console.output.WriteInteger(-345);
  console.output.WriteChar(' ');
  console.output.WriteShortText(ShortTextOf("short"));
  console.output.WriteText("text");
  console.output.Flush();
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

constexpr std::size_t kOutputBuffer = TextOutput::kBufferSize;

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
      console.output.WriteText(fill);
      console.output.WriteInteger(kMin);
      const std::vector<std::int32_t> steps(4);
      console.output.WriteShortTextSteps(
          steps, [word = ShortTextOf(text)](std::int32_t) -> const ShortText& {
            return word;
          });
      console.output.WriteInteger(kMin);
      console.output.Flush();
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

}  // namespace
}  // namespace mersenne
