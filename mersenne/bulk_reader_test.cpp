#include "mersenne/bulk_reader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "mersenne/instruction_sets.h"
#include "mersenne/text_console.h"
#include "tests/support/fake_standard_streams.h"

namespace mersenne {
namespace {

using test_support::FakeStandardStreams;

struct BulkCase {
  std::string name;
  std::string input;
  std::size_t taken;  // words that a bulk read takes before it hands back
};

void PrintTo(const BulkCase& c, std::ostream* os) { *os << c.name; }

struct SimpleRead {
  std::int32_t value;
  std::uint64_t consumed;  // input consumed after it
};

// What ReadInteger reads from the input, word by word, up to the first read
// that fails or meets the end.
std::vector<SimpleRead> ReadOneByOne(const std::string& input) {
  FakeStandardStreams streams(input);
  TextConsole console(streams, InstructionSet::kScalar);
  std::vector<SimpleRead> reads;
  for (;;) {
    const std::int32_t value = console.ReadInteger();
    if (console.Failed() || console.InputHasEnded()) return reads;
    reads.push_back({value, console.InputConsumed()});
  }
}

class BulkReadCases
    : public testing::TestWithParam<std::tuple<BulkCase, InstructionSet>> {};

// Room for more values than the words taken, enough for the vector levels
// to read in batches; the values past those taken stay as they were.
constexpr std::size_t kRoomBeyond = 100;

TEST_P(BulkReadCases, TakesWhatTheSimpleReaderReadsUpToThePlainWordsEnd) {
  const auto& [c, level] = GetParam();
  const std::vector<SimpleRead> simple = ReadOneByOne(c.input);
  ASSERT_LE(c.taken, simple.size());
  std::vector<std::int32_t> values(c.taken + kRoomBeyond, -1);
  const BulkRead bulk = BulkReaderFor(level)(c.input, values);
  ASSERT_EQ(bulk.values, c.taken);
  for (std::size_t i = 0; i < c.taken; ++i) {
    EXPECT_EQ(values[i], simple[i].value) << "word " << i;
  }
  for (std::size_t i = c.taken; i < values.size(); ++i) {
    EXPECT_EQ(values[i], -1) << "value " << i << " past those taken";
  }
  EXPECT_EQ(bulk.consumed, c.taken == 0 ? 0 : simple[c.taken - 1].consumed);
}

std::string Repeated(const std::string& word, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += word;
  return text;
}

// Numbers of every length from 1 to 10 digits, with separators of one to
// three bytes, so that words and separators fall on every place of the
// windows and batches.
std::string EveryLengthAndPlace() {
  std::string text;
  std::uint64_t number = 7;
  for (int i = 0; i < 200; ++i) {
    text += std::to_string(number % 2147483648U);
    text += std::string(1 + i % 3, i % 2 == 0 ? ' ' : '\n');
    number = number * 10 + 3;
    if (number > 9'999'999'999U) number = 1 + i % 9;
  }
  return text;
}

const std::string kEveryLengthAndPlace = EveryLengthAndPlace();
using std::string_literals::operator""s;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Words, BulkReadCases,
    testing::Combine(
        testing::Values(
            BulkCase{"Empty", "", 0},
            BulkCase{"OnlySeparators", " \t\r\n ", 0},
            BulkCase{"WordAtTheEndOfTheInput", "12", 0},
            BulkCase{"LastWordAtTheEnd", "1 2 3", 2},
            BulkCase{"WordThenSeparator", "12 ", 1},
            BulkCase{"SeparatorsOfEveryKind",
                     "\x01" "1\x00" "2\x08" "3\t4\n5\r6\x1F" "7 8\x7F "s, 7},
            BulkCase{"CtrlZEndsAWord", "5 6\x1A 7 ", 1},
            BulkCase{"CtrlZAmongSeparators", "5 \x1A 7 ", 1},
            BulkCase{"PlusSign", "1 +2 ", 1},
            BulkCase{"MinusSign", "1 -2 ", 1},
            BulkCase{"LettersAfterDigits", "1 12abc ", 1},
            BulkCase{"HighByteAfterDigits", "1 5\xA0 ", 1},
            BulkCase{"TenDigits", "2147483647 1000000000 0000000000 ", 3},
            BulkCase{"JustAboveTheRange", "1 2147483648 ", 1},
            BulkCase{"TenNines", "9999999999 ", 0},
            BulkCase{"ElevenDigitsOfASmallValue", "1 00000000001 ", 1},
            BulkCase{"LeadingZeros", "0007 00 0 ", 3},
            BulkCase{"WordOf32Bytes", std::string(31, '0') + "1 ", 0},
            BulkCase{"LongRunOfSeparators", std::string(200, ' ') + "5 ", 1},
            BulkCase{"LongRunsBetweenWords",
                     "1" + std::string(70, ' ') + "2" + std::string(130, '\n') +
                         "3 ",
                     3},
            BulkCase{"LongRunThenLetter", "1" + std::string(150, ' ') + "x",
                     1},
            BulkCase{"WordAfterALongRunAtTheEnd",
                     "1 2" + std::string(140, ' ') + "3", 2},
            BulkCase{"LongWordAfterManyWords",
                     Repeated("1234567 ", 150) + "00000000001 ", 150},
            BulkCase{"OutOfRangeAfterManyWords",
                     Repeated("2147483647\t", 90) + "2147483648 1 ", 90},
            BulkCase{"CtrlZAfterManyWords", Repeated("42 ", 120) + "\x1A", 120},
            BulkCase{"ManyWords", Repeated("1234567 ", 40), 40},
            BulkCase{"EveryLengthAndPlace", kEveryLengthAndPlace, 200}),
        testing::ValuesIn(SupportedInstructionSets())),
    [](const auto& info) {
      return std::get<0>(info.param).name + "_" +
             std::string(InstructionSetName(std::get<1>(info.param)));
    });
// clang-format on

class BulkReadLevels : public testing::TestWithParam<InstructionSet> {};

// Full values end a read within a window and within a batch, and on their
// edges.
TEST_P(BulkReadLevels, StopsWhenTheValuesAreFull) {
  const std::vector<SimpleRead> simple = ReadOneByOne(kEveryLengthAndPlace);
  for (const std::size_t room : {1, 5, 31, 32, 33, 63, 64, 65, 199}) {
    SCOPED_TRACE(room);
    std::vector<std::int32_t> values(room);
    const BulkRead bulk =
        BulkReaderFor(GetParam())(kEveryLengthAndPlace, values);
    ASSERT_EQ(bulk.values, room);
    for (std::size_t i = 0; i < room; ++i)
      EXPECT_EQ(values[i], simple[i].value);
    EXPECT_EQ(bulk.consumed, simple[room - 1].consumed);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, BulkReadLevels,
                         testing::ValuesIn(SupportedInstructionSets()),
                         [](const auto& info) {
                           return std::string(InstructionSetName(info.param));
                         });

}  // namespace
}  // namespace mersenne
