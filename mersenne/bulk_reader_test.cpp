#include "mersenne/bulk_reader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "mersenne/bulk_reader/levels.h"
#include "mersenne/reader_levels.h"
#include "mersenne/text_console.h"
#include "tests/support/fake_standard_streams.h"

namespace mersenne {
namespace {

using test_support::FakeStandardStreams;

struct BulkCase {
  std::string name;
  std::string input;
  std::size_t taken;  // words that a bulk read takes before it hands back
  // where the word of more than 16 bytes that it hands back (one longer
  // than 32 bytes or out of the range) ends, if any
  std::size_t long_word_end = 0;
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
  TextConsole console(streams, ReaderLevel::kScalar);
  std::vector<SimpleRead> reads;
  for (;;) {
    const std::int32_t value = console.input.ReadInteger();
    if (console.failure.Failed() || console.input.HasEnded()) return reads;
    reads.push_back({value, console.input.Consumed()});
  }
}

// The input as a bulk read finds it in the console's buffer: the bytes it
// may look at before it, digits that must not be taken, and the end byte
// and the room after it.
class PaddedInput {
 public:
  explicit PaddedInput(const std::string& text)
      : bytes_(std::string(kBulkInputBefore, '9') + text +
               std::string(kBulkInputAfter, kBulkInputEnd)),
        size_(text.size()) {}

  std::span<const char> From(std::size_t offset) const {
    return std::span<const char>(bytes_).subspan(kBulkInputBefore + offset,
                                                 size_ - offset);
  }

 private:
  std::string bytes_;
  std::size_t size_;
};

// A read of its own, whose vector levels walk their first batch unchecked,
// whatever the reads before it met.
BulkRead ReadBulk(ReaderLevel level, const std::string& input,
                  std::span<std::int32_t> values) {
  const PaddedInput padded(input);
  BulkCursor cursor;
  bulk::walk_guess = {};
  return BulkReaderFor(level)(padded.From(0), values, cursor);
}

// The levels with a bulk reader: all but the plain one.
std::vector<ReaderLevel> BulkLevels() {
  std::vector<ReaderLevel> levels = SupportedLevels();
  std::erase(levels, ReaderLevel::kPlain);
  return levels;
}

class BulkReadCases
    : public testing::TestWithParam<std::tuple<BulkCase, ReaderLevel>> {};

// Room for more values than the words taken, enough for the vector levels
// to read in full batches; the values past those taken stay as they were.
constexpr std::size_t kRoomBeyond = 2048;

TEST_P(BulkReadCases, TakesWhatTheSimpleReaderReadsUpToTheFirstWordItLeaves) {
  const auto& [c, level] = GetParam();
  const std::vector<SimpleRead> simple = ReadOneByOne(c.input);
  ASSERT_LE(c.taken, simple.size());
  std::vector<std::int32_t> values(c.taken + kRoomBeyond, -1);
  const BulkRead bulk = ReadBulk(level, c.input, values);
  ASSERT_EQ(bulk.taken, c.taken);
  for (std::size_t i = 0; i < c.taken; ++i) {
    EXPECT_EQ(values[i], simple[i].value) << "word " << i;
  }
  for (std::size_t i = c.taken; i < values.size(); ++i) {
    EXPECT_EQ(values[i], -1) << "value " << i << " past those taken";
  }
  EXPECT_EQ(bulk.consumed, c.taken == 0 ? 0 : simple[c.taken - 1].consumed);
  EXPECT_EQ(bulk.long_word_end, c.long_word_end);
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

// Words that a bulk read takes, of every kind and length up to 16 bytes,
// both signs, leading zeros, the ends of the range, among separators of one
// to twenty bytes: 3000 of them, so that they fill batches, and fall on
// every place of the windows.
std::string EveryKindOfWord() {
  std::mt19937 random(7);
  const auto below = [&random](int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(random);
  };
  const std::string separators = " \t\r\n\x01\x1F";
  std::string text;
  for (int i = 0; i < 3000; ++i) {
    std::string word;
    switch (below(4)) {
      case 0:
        word = std::to_string(std::uniform_int_distribution<std::int32_t>(
            std::numeric_limits<std::int32_t>::min())(random));
        break;
      case 1:
        word = std::to_string(below(1000));
        break;
      case 2:
        word = i % 2 == 0 ? "2147483647" : "-2147483648";
        break;
      default:
        word = std::string(below(8), '0') + std::to_string(below(100000));
    }
    if (below(5) == 0 && word[0] != '-') word.insert(0, "+");
    if (word.size() > kLongestBulkWord) word.erase(1, 1);
    text += word;
    const int run = below(6) == 0 ? 1 + below(20) : 1;
    for (int j = 0; j < run; ++j) text += separators[below(6)];
  }
  return text;
}

const std::string kEveryKindOfWord = EveryKindOfWord();
const std::string kWordOf16Bytes = "-000000000000042";
const std::string kWordOf17Bytes = "00000000000000042";
const std::string kWordOf33Bytes = std::string(32, '0') + "1";

// Words of 17 to 32 bytes, each with both ends of the range, a '+' and a
// value of one digit, after one to three separators, so that they fall on
// every place of the windows.
std::string LongWordsOfEveryLength() {
  std::string text;
  int word = 0;
  for (std::size_t length = 17; length <= kLongestBulkWord; ++length) {
    for (const std::string value :
         {"-2147483648", "2147483647", "+7", "-0", "0"}) {
      const std::size_t sign = value[0] == '+' || value[0] == '-' ? 1 : 0;
      text += value.substr(0, sign) + std::string(length - value.size(), '0') +
              value.substr(sign);
      text += std::string(1 + word % 3, word % 2 == 0 ? ' ' : '\t');
      ++word;
    }
  }
  return text;
}

const std::string kLongWordsOfEveryLength = LongWordsOfEveryLength();
constexpr std::size_t kLongWordsOfEveryLengthCount = 16 * 5;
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
            BulkCase{"Signs", "1 +2 -3 +0 -0 ", 5},
            BulkCase{"BothEndsOfTheRange", "2147483647 -2147483648 ", 2},
            BulkCase{"JustBelowTheRange", "1 -2147483649 ", 1},
            BulkCase{"TwoSigns", "1 +-2 ", 1},
            BulkCase{"SignAfterDigits", "1 2- ", 1},
            BulkCase{"LoneSign", "1 - ", 1},
            BulkCase{"SignAtTheEndOfAWindow",
                     std::string(63, ' ') + "- 1 ", 0},
            BulkCase{"SignOverAWindowsEdge",
                     std::string(63, ' ') + "-1 7 ", 2},
            // The first word of the second window has the last of the
            // first within its slot's bytes, with a value in the range.
            BulkCase{"WordJustAfterAWindowsEdge",
                     std::string(59, ' ') + "1234 5 " + Repeated("6 ", 40),
                     42},
            BulkCase{"WordOf16Bytes", "1 " + kWordOf16Bytes + " ", 2},
            BulkCase{"WordOf16BytesAfterALongRun",
                     "1" + std::string(40, '\n') + kWordOf16Bytes + " ", 2},
            BulkCase{"WordOf17Bytes", "1 " + kWordOf17Bytes + " 2 ", 3},
            BulkCase{"WordOf17BytesAfterALongRun",
                     "1" + std::string(40, '\n') + kWordOf17Bytes + " ", 2},
            BulkCase{"WordOf17BytesFirst", kWordOf17Bytes + " 1 ", 2},
            BulkCase{"WordOf17BytesOverAWindowsEdge",
                     std::string(50, ' ') + kWordOf17Bytes + " 1 ", 2},
            BulkCase{"SignedWordOf17Bytes", "1 -0000000000000042 ", 2},
            BulkCase{"LongWordsOfEveryLength", kLongWordsOfEveryLength,
                     kLongWordsOfEveryLengthCount},
            BulkCase{"WordOf33Bytes", "1 " + kWordOf33Bytes + " 2 ", 1, 35},
            BulkCase{"WordOf16BytesAboveTheRange", "1 1000000000000000 ", 1},
            BulkCase{"WordsOf16BytesWithSignsInABatchWalkedChecked",
                     "1 " + kWordOf17Bytes + " " + kWordOf16Bytes +
                         " +000000000000007 0000000000000009 2 ",
                     6},
            BulkCase{"LongWordAboveTheRangeInItsFirstBytes",
                     "1 10000000000000000 ", 1, 19},
            BulkCase{"LongWordAboveTheRangeInItsLast16Bytes",
                     "1 -1000000000000005 ", 1, 19},
            BulkCase{"LongWordJustAboveTheRange",
                     "1 00000000000000002147483648 ", 1, 28},
            BulkCase{"LongWordJustBelowTheRange",
                     "1 -00000000002147483649 ", 1, 23},
            BulkCase{"LongWordAtTheEnd", "1 " + kWordOf17Bytes, 1},
            BulkCase{"LongWordWithASignInside", "1 00000000000000-42 ", 1},
            BulkCase{"LettersAfterDigits", "1 12abc ", 1},
            BulkCase{"HighByteAfterDigits", "1 5\xA0 ", 1},
            BulkCase{"TenDigits", "2147483647 1000000000 0000000000 ", 3},
            BulkCase{"JustAboveTheRange", "1 2147483648 ", 1},
            BulkCase{"TenNines", "9999999999 ", 0},
            BulkCase{"ElevenDigitsOfASmallValue", "1 00000000001 ", 2},
            BulkCase{"ElevenDigitsOfALargeValue", "1 10000000001 ", 1},
            BulkCase{"LeadingZeros", "0007 00 0 -0002147483648 ", 4},
            BulkCase{"WordOf32Bytes", std::string(31, '0') + "1 ", 1},
            BulkCase{"LongRunOfSeparators", std::string(200, ' ') + "5 ", 1},
            BulkCase{"LongRunsBetweenWords",
                     "1" + std::string(70, ' ') + "2" + std::string(130, '\n') +
                         "3 ",
                     3},
            BulkCase{"LongRunThenLetter", "1" + std::string(150, ' ') + "x",
                     1},
            BulkCase{"WordAfterALongRunAtTheEnd",
                     "1 2" + std::string(140, ' ') + "3", 2},
            // Windows with no stop, which the walk takes two words a step.
            BulkCase{"WordsOf16BytesAmongShortOnes",
                     Repeated("3 " + kWordOf16Bytes + " ", 30), 60},
            BulkCase{"SignedLongWordsAmongShortOnes",
                     Repeated("1 -0000000000000042 ", 20) + "7 ", 41},
            BulkCase{"WordOf33BytesAmongShortOnes",
                     Repeated("1 ", 64) + kWordOf33Bytes + " " +
                         Repeated("2 ", 64), 64, 161},
            BulkCase{"LongWordAfterManyWords",
                     Repeated("1234567 ", 150) + kWordOf33Bytes + " ", 150,
                     1233},
            BulkCase{"EveryKindOfWord", kEveryKindOfWord, 3000},
            BulkCase{"LongWordAfterBatches",
                     kEveryKindOfWord + kWordOf33Bytes + " 5 ", 3000,
                     kEveryKindOfWord.size() + 33},
            BulkCase{"OutOfRangeAfterBatches",
                     kEveryKindOfWord + "-2147483649 5 ", 3000},
            BulkCase{"LetterAfterBatches", kEveryKindOfWord + "5a 5 ", 3000},
            BulkCase{"EndAfterBatches", kEveryKindOfWord + "5", 3000},
            BulkCase{"OutOfRangeAfterManyWords",
                     Repeated("2147483647\t", 90) + "2147483648 1 ", 90},
            BulkCase{"CtrlZAfterManyWords", Repeated("42 ", 120) + "\x1A", 120},
            BulkCase{"ManyWords", Repeated("1234567 ", 40), 40},
            // 31 words in the first window and 32 in each after it: a
            // batch's last window starts with 1023 words taken, and fills
            // the batch's room whole.
            BulkCase{"ShortWordsOverABatchsEnd", "5  " + Repeated("7 ", 3000),
                     3001},
            // 8 words in the first window, 32 in each of the next 31 and
            // 31 in the one after: that window's end is a '-', of a word
            // whose separator lies in the first window of the next batch.
            BulkCase{"SignOverABatchsEdge",
                     Repeated("1 ", 8) + std::string(48, ' ') +
                         Repeated("1 ", 31 * 32 + 31) + " -5 " +
                         Repeated("7 ", 40),
                     1072},
            BulkCase{"EveryLengthAndPlace", kEveryLengthAndPlace, 200}),
        testing::ValuesIn(BulkLevels())),
    [](const auto& info) {
      return std::get<0>(info.param).name + "_" +
             std::string(LevelName(std::get<1>(info.param)));
    });
// clang-format on

class BulkReadLevels : public testing::TestWithParam<ReaderLevel> {};

// Full values end a read within a window and within a batch, and on their
// edges.
TEST_P(BulkReadLevels, StopsWhenTheValuesAreFull) {
  const std::vector<SimpleRead> simple = ReadOneByOne(kEveryKindOfWord);
  for (const std::size_t room :
       {1, 5, 31, 32, 33, 63, 64, 65, 199, 1023, 1024, 1025, 2999}) {
    SCOPED_TRACE(room);
    std::vector<std::int32_t> values(room);
    const BulkRead bulk = ReadBulk(GetParam(), kEveryKindOfWord, values);
    ASSERT_EQ(bulk.taken, room);
    for (std::size_t i = 0; i < room; ++i)
      EXPECT_EQ(values[i], simple[i].value);
    EXPECT_EQ(bulk.consumed, simple[room - 1].consumed);
  }
}

// A read that starts again where the one before left off, with the cursor
// that one left, takes what a read of its own would take there. Reads whose
// room is full stop after a word, and the next starts at that word's
// separator, in the window the first one classified, from the ends and
// stops it left; the word of 33 bytes stops a read, and is two words to
// ReadInteger, which cuts it after 32, so that the read after it starts on
// its last byte, outside what the cursor can keep. Every room from 1 to 40
// puts the starts at every place of a window.
TEST_P(BulkReadLevels, StartsAgainWhereTheReadBeforeLeftOff) {
  const std::string input = Repeated("-12 3 ", 7) + kWordOf33Bytes + " " +
                            Repeated("45 -6 ", 40) + kWordOf33Bytes + "\r\n" +
                            Repeated("+78 ", 30) + "9";
  const std::vector<SimpleRead> simple = ReadOneByOne(input);
  const PaddedInput padded(input);
  for (std::size_t room = 1; room <= 40; ++room) {
    SCOPED_TRACE(testing::Message() << "room " << room);
    BulkCursor cursor;
    std::vector<std::int32_t> values(room);
    std::size_t word = 0;
    std::size_t at = 0;
    while (word != simple.size()) {
      SCOPED_TRACE(testing::Message() << "word " << word);
      const BulkRead bulk =
          BulkReaderFor(GetParam())(padded.From(at), values, cursor);
      ASSERT_LE(word + bulk.taken, simple.size());
      for (std::size_t i = 0; i < bulk.taken; ++i) {
        ASSERT_EQ(values[i], simple[word + i].value);
      }
      word += bulk.taken;
      if (bulk.taken != 0) {
        ASSERT_EQ(at + bulk.consumed, simple[word - 1].consumed);
      }
      if (bulk.taken != room && word != simple.size()) {
        // The word it left, read by ReadInteger.
        at = simple[word++].consumed;
      } else if (bulk.taken != 0) {
        at = simple[word - 1].consumed;
      }
    }
  }
}

// A read that starts at the byte just past the window that the read before
// stopped in classifies a window of its own there, with the cursor that
// read left: it takes the words there, not the ones the cursor kept. The
// read before fills its room of one in the first window, the 64 bytes of
// 32 words, and leaves the cursor there.
TEST_P(BulkReadLevels, StartsJustPastTheWindowBeforeInOneOfItsOwn) {
  const std::string before = Repeated("1 ", 32);
  const PaddedInput padded(before + "2 3 4 ");
  BulkCursor cursor;
  std::vector<std::int32_t> values(1);
  ASSERT_EQ(BulkReaderFor(GetParam())(padded.From(0), values, cursor).taken,
            1u);
  values.assign(kRoomBeyond, -1);
  const BulkRead bulk =
      BulkReaderFor(GetParam())(padded.From(before.size()), values, cursor);
  ASSERT_EQ(bulk.taken, 3u);
  EXPECT_EQ(std::vector(values.begin(), values.begin() + 3),
            (std::vector<std::int32_t>{2, 3, 4}));
  EXPECT_EQ(bulk.consumed, 5u);
}

// Words of 16 bytes, which fill their slots, with a sign or a 0 first, are
// the vector levels' own to read, in a batch walked unchecked and in one
// walked checked again for the word of 17 bytes: the scalar level reads
// only a batch with a value out of the range.
TEST_P(BulkReadLevels, ReadsWordsThatFillTheirSlotsWithoutTheScalarLevel) {
  const std::string words =
      "0000000000000009 " + kWordOf16Bytes + " +000000000000007 ";
  for (const std::string& input : {words, kWordOf17Bytes + " " + words}) {
    SCOPED_TRACE(input);
    const std::vector<SimpleRead> simple = ReadOneByOne(input);
    std::vector<std::int32_t> values(kRoomBeyond);
    const BulkRead bulk = ReadBulk(GetParam(), input, values);
    ASSERT_EQ(bulk.taken, simple.size());
    for (std::size_t i = 0; i < simple.size(); ++i) {
      EXPECT_EQ(values[i], simple[i].value) << "word " << i;
    }
    EXPECT_EQ(bulk::last_level_read == ReaderLevel::kScalar,
              GetParam() == ReaderLevel::kScalar);
  }
}

// Each level is read by its own reader, and the vector levels by the kernel
// over their own type: the level that the read notes is the one asked for,
// so that no level's tests test another level's reading.
TEST(BulkReaderFor, GivesEachLevelItsOwnReading) {
  std::vector<std::int32_t> values(kRoomBeyond);
  for (const ReaderLevel level : SupportedLevels()) {
    SCOPED_TRACE(LevelName(level));
    bulk::last_level_read = level == ReaderLevel::kPlain ? ReaderLevel::kScalar
                                                         : ReaderLevel::kPlain;
    ReadBulk(level, Repeated("12 -3 ", 100), values);
    EXPECT_EQ(LevelName(bulk::last_level_read), LevelName(level));
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, BulkReadLevels,
                         testing::ValuesIn(BulkLevels()), [](const auto& info) {
                           return std::string(LevelName(info.param));
                         });

// The edges of a window and of the room for values, where what one window
// leaves to the next and the last slot that has room for a window's words
// decide.
//
// A sign as a window's last byte and a window of plain words after it: the
// window after the sign has nothing that stops a read of its own, yet the
// sign's word is a lone sign.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    WindowEdges, BulkReadCases,
    testing::Combine(
        testing::Values(
            BulkCase{"SignAtTheEndOfAWindowBeforePlainWords",
                     std::string(63, ' ') + "- " + Repeated("7 ", 40), 0},
            BulkCase{"SignAtTheEndOfTheSecondWindowBeforePlainWords",
                     Repeated("1 ", 32) + std::string(63, ' ') + "- " +
                         Repeated("7 ", 40),
                     32},
            BulkCase{"PlusAtTheEndOfAWindowBeforePlainWords",
                     std::string(63, '\n') + "+ " + Repeated("7 ", 40), 0},
            BulkCase{"SignedWordOverAWindowsEdgeBeforePlainWords",
                     std::string(63, ' ') + "-7 " + Repeated("7 ", 40), 41}),
        testing::ValuesIn(BulkLevels())),
    [](const auto& info) {
      return std::get<0>(info.param).name + "_" +
             std::string(LevelName(std::get<1>(info.param)));
    });
// clang-format on

struct RoomCase {
  std::string name;
  std::string word;  // repeated, with its separator
};

void PrintTo(const RoomCase& c, std::ostream* os) { *os << c.name; }

class BulkReadRoom
    : public testing::TestWithParam<std::tuple<RoomCase, ReaderLevel>> {};

// With room for fewer values than the input has words, a read fills the
// room and writes nothing past it, for every room up to a few windows'
// words: the values after the room's end are the caller's.
TEST_P(BulkReadRoom, FillsTheRoomAndNothingPastIt) {
  const auto& [c, level] = GetParam();
  constexpr std::size_t kMostRoom = 200;
  constexpr std::size_t kGuard = 64;
  constexpr std::int32_t kUntouched = -99;
  const std::string input = Repeated(c.word, kMostRoom + 50);
  const std::vector<SimpleRead> simple = ReadOneByOne(input);
  for (std::size_t room = 1; room <= kMostRoom; ++room) {
    SCOPED_TRACE(room);
    std::vector<std::int32_t> values(room + kGuard, kUntouched);
    const BulkRead bulk = ReadBulk(level, input, std::span(values).first(room));
    ASSERT_EQ(bulk.taken, room);
    EXPECT_EQ(bulk.consumed, simple[room - 1].consumed);
    EXPECT_EQ(values[room - 1], simple[room - 1].value);
    for (std::size_t i = room; i < values.size(); ++i) {
      ASSERT_EQ(values[i], kUntouched) << "value " << i << " past the room";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Words, BulkReadRoom,
    testing::Combine(
        testing::Values(RoomCase{"OneDigit", "7 "},
                        RoomCase{"TwoDigitsOnLines", "12\n"},
                        RoomCase{"SignedSevenDigits", "-1234567\t"},
                        RoomCase{"SixteenBytes", "+000000000000042 "}),
        testing::ValuesIn(BulkLevels())),
    [](const auto& info) {
      return std::get<0>(info.param).name + "_" +
             std::string(LevelName(std::get<1>(info.param)));
    });

}  // namespace
}  // namespace mersenne
