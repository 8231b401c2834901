#include "mersenne/selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "mersenne/integer_array.h"
#include "mersenne/program_data.h"

namespace mersenne {
namespace {

// The selected elements. The places after them still hold 0, as the
// sizing of the array left them: the selection stores nothing else.
std::vector<std::int32_t> Selected() {
  std::vector<std::int32_t> selected;
  for (std::int32_t k = 0; k < MersenneCount; ++k) {
    selected.push_back(MersenneNumbers[k]);
  }
  std::vector<std::int32_t> after;
  for (std::int32_t k = MersenneCount; k < MersenneNumbers.Length(); ++k) {
    if (MersenneNumbers[k] != 0) after.push_back(MersenneNumbers[k]);
  }
  EXPECT_EQ(after, std::vector<std::int32_t>{}) << "after the selected ones";
  return selected;
}

struct SelectionCase {
  std::string name;
  std::vector<std::int32_t> elements;
  std::vector<std::int32_t> selected;
};

void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

class Selection : public testing::TestWithParam<SelectionCase> {};

TEST_P(Selection, KeepsThePrimesOneBelowAPrimePowerOfTwo) {
  const std::vector<std::int32_t>& elements = GetParam().elements;
  // Two elements more than are read: the input never reached them.
  ASSERT_EQ(SetLength(ArrayA, static_cast<std::int32_t>(elements.size()) + 2),
            std::nullopt);
  for (std::size_t i = 0; i < elements.size(); ++i) {
    ArrayA[static_cast<std::int32_t>(i)] = elements[i];
  }
  ASSERT_EQ(SelectMersenneNumbers(static_cast<std::int32_t>(elements.size())),
            std::nullopt);
  EXPECT_EQ(Selected(), GetParam().selected);
  EXPECT_EQ(MersenneNumbers.Length(), ArrayA.Length());
}

INSTANTIATE_TEST_SUITE_P(
    Elements, Selection,
    testing::Values(
        SelectionCase{"Nothing", {}, {}},
        SelectionCase{"EveryMersennePrimeIn32Bits",
                      {3, 7, 31, 127, 8191, 131071, 524287, 2147483647},
                      {3, 7, 31, 127, 8191, 131071, 524287, 2147483647}},
        SelectionCase{
            "CompositesOfTheForm", {2047, 8388607, 536870911, 15, 63, 255}, {}},
        SelectionCase{"ZeroOneTwo", {0, 1, 2}, {}},
        SelectionCase{"PrimesOneAboveAPowerOfTwo", {5, 17, 257, 65537}, {}},
        SelectionCase{"OtherPrimes", {11, 8191 + 2, 2147483629}, {}},
        SelectionCase{"RepeatsInInputOrder", {7, 3, 7, 4, 3}, {7, 3, 7, 3}},
        SelectionCase{"Negatives", {-1, -3, -7, -2147483647 - 1}, {}}),
    [](const auto& info) { return info.param.name; });
// The selection against its search run on each element alone.
// 2^k - 2, 2^k - 1 and 2^k for every k that leaves them in 32 bits, 0, some
// negatives, and random numbers of the whole range.
std::vector<std::int32_t> Elements() {
  constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
  std::vector<std::int32_t> elements{
      0, -1, -2, -3, -7, -2147483647, std::numeric_limits<std::int32_t>::min()};
  for (int k = 0; k <= 31; ++k) {
    const std::int64_t power = std::int64_t{1} << k;
    for (std::int64_t x : {power - 2, power - 1, power}) {
      if (x <= kLargest) elements.push_back(static_cast<std::int32_t>(x));
    }
  }
  std::mt19937 random(15);
  std::uniform_int_distribution<std::int32_t> any;
  for (int i = 0; i < 10000; ++i) elements.push_back(any(random));
  return elements;
}

struct Order {
  std::string name;
  std::vector<std::int32_t> (*arrange)(std::vector<std::int32_t>);
};

void PrintTo(const Order& order, std::ostream* os) { *os << order.name; }

class SelectionOrders : public testing::TestWithParam<Order> {};

TEST_P(SelectionOrders, SelectWhatTheSearchSelectsAlone) {
  const std::vector<std::int32_t> elements = GetParam().arrange(Elements());
  ASSERT_EQ(SetLength(ArrayA, static_cast<std::int32_t>(elements.size())),
            std::nullopt);
  std::vector<std::int32_t> expected;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    ArrayA[static_cast<std::int32_t>(i)] = elements[i];
    if (IsMersenneNumber(elements[i])) expected.push_back(elements[i]);
  }
  ASSERT_EQ(SelectMersenneNumbers(ArrayA.Length()), std::nullopt);
  const std::vector<std::int32_t> selected(&MersenneNumbers[0],
                                           &MersenneNumbers[0] + MersenneCount);
  EXPECT_EQ(selected, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Elements, SelectionOrders,
    testing::Values(
        Order{"Ascending",
              [](std::vector<std::int32_t> elements) {
                std::sort(elements.begin(), elements.end());
                return elements;
              }},
        Order{"Descending",
              [](std::vector<std::int32_t> elements) {
                std::sort(elements.rbegin(), elements.rend());
                return elements;
              }},
        // Every element twice, shuffled: the first of a power of two may
        // come anywhere, and the second meets the answer it left.
        Order{
            "ShuffledTwice",
            [](std::vector<std::int32_t> elements) {
              elements.insert(elements.end(), elements.begin(), elements.end());
              std::shuffle(elements.begin(), elements.end(), std::mt19937(17));
              return elements;
            }}),
    [](const auto& info) { return info.param.name; });

// The elements that the search was asked about, in order.
std::vector<std::int32_t> asked;

bool IsMersenneNumberAsked(std::int32_t x) {
  asked.push_back(x);
  return IsMersenneNumber(x);
}

// Whether x is 2^k - 1 for a k from 0 to 31: the elements the search may be
// asked about.
bool IsOneBelowAPowerOfTwo(std::int32_t x) {
  for (int k = 0; k <= 31; ++k) {
    if (std::int64_t{x} + 1 == std::int64_t{1} << k) return true;
  }
  return false;
}

// Each power of two once, and only where the element can be 2^k - 1: every
// element twice, in any order.
TEST(SelectionSearch, IsAskedOnceForEachElementOneBelowAPowerOfTwo) {
  std::vector<std::int32_t> elements = Elements();
  elements.insert(elements.end(), elements.begin(), elements.end());
  std::shuffle(elements.begin(), elements.end(), std::mt19937(19));
  ASSERT_EQ(SetLength(ArrayA, static_cast<std::int32_t>(elements.size())),
            std::nullopt);
  std::set<std::int32_t> below_a_power_of_two;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    ArrayA[static_cast<std::int32_t>(i)] = elements[i];
    if (IsOneBelowAPowerOfTwo(elements[i])) {
      below_a_power_of_two.insert(elements[i]);
    }
  }
  asked.clear();
  ASSERT_EQ(SelectMersenneNumbers(ArrayA.Length(), IsMersenneNumberAsked),
            std::nullopt);
  std::vector<std::int32_t> asked_sorted = asked;
  std::sort(asked_sorted.begin(), asked_sorted.end());
  EXPECT_EQ(asked_sorted,
            std::vector<std::int32_t>(below_a_power_of_two.begin(),
                                      below_a_power_of_two.end()));
}

// Elements tested a block at a time: three whole blocks, and a tail one short
// of a block that goes one by one.
constexpr std::int32_t kBlock = kSelectionBlock;
constexpr std::int32_t kBlocksLength = 4 * kBlock - 1;
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Elements that can never be selected, some close to those that can: -1,
// whose x & (x + 1) is 0 too, the smallest and largest negatives, 2^k, 2^k - 2
// and 2^k + 1.
std::vector<std::int32_t> NeverSelected(std::int32_t length) {
  constexpr std::int32_t kNear[] = {
      -1, 2,  4,  kMin, 6,          8,           9,       14,
      -2, 30, -8, 254,  2147483646, -2147483647, 1 << 30, 65536};
  std::vector<std::int32_t> elements;
  for (std::int32_t i = 0; i < length; ++i) {
    elements.push_back(kNear[i % std::size(kNear)]);
  }
  return elements;
}

// Selects from `elements` with the search's questions recorded, and holds the
// result to the search run on each element alone, and its questions to the
// first element of each 2^k - 1, in input order.
void ExpectTheSelectionOfEachAlone(const std::vector<std::int32_t>& elements) {
  ASSERT_EQ(SetLength(ArrayA, static_cast<std::int32_t>(elements.size())),
            std::nullopt);
  std::vector<std::int32_t> expected;
  std::vector<std::int32_t> first_of_each;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const std::int32_t x = elements[i];
    ArrayA[static_cast<std::int32_t>(i)] = x;
    if (IsMersenneNumber(x)) expected.push_back(x);
    if (IsOneBelowAPowerOfTwo(x) &&
        std::find(first_of_each.begin(), first_of_each.end(), x) ==
            first_of_each.end()) {
      first_of_each.push_back(x);
    }
  }
  asked.clear();
  ASSERT_EQ(SelectMersenneNumbers(ArrayA.Length(), IsMersenneNumberAsked),
            std::nullopt);
  EXPECT_EQ(Selected(), expected);
  EXPECT_EQ(asked, first_of_each);
}

// One element that can be selected, or asked about, at each position of
// every block and of the tail, among elements that never can.
TEST(SelectionBlocks, FindAnElementAtEveryPosition) {
  for (const std::int32_t x : {0, 1, 7, 15, 2147483647}) {
    for (std::int32_t position = 0; position < kBlocksLength; ++position) {
      SCOPED_TRACE(testing::Message() << x << " at " << position);
      std::vector<std::int32_t> elements = NeverSelected(kBlocksLength);
      elements[static_cast<std::size_t>(position)] = x;
      ExpectTheSelectionOfEachAlone(elements);
    }
  }
}

struct Placed {
  std::int32_t position;
  std::int32_t x;
};

struct BlockCase {
  std::string name;
  std::vector<Placed> placed;  // over NeverSelected(length)
  std::int32_t length = kBlocksLength;
};

void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

// The elements of `first` to `end`, the values of `xs` in turn.
std::vector<Placed> Cycled(std::int32_t first, std::int32_t end,
                           const std::vector<std::int32_t>& xs) {
  std::vector<Placed> placed;
  for (std::int32_t position = first; position < end; ++position) {
    placed.push_back(
        {position, xs[static_cast<std::size_t>(position - first) % xs.size()]});
  }
  return placed;
}

// The elements of `first` to `end`, each x.
std::vector<Placed> Repeated(std::int32_t first, std::int32_t end,
                             std::int32_t x) {
  return Cycled(first, end, {x});
}

std::vector<Placed> Joined(std::vector<Placed> a,
                           const std::vector<Placed>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class SelectionBlocks : public testing::TestWithParam<BlockCase> {};

TEST_P(SelectionBlocks, SelectWhatTheSearchSelectsAlone) {
  std::vector<std::int32_t> elements = NeverSelected(GetParam().length);
  for (const Placed& p : GetParam().placed) {
    elements[static_cast<std::size_t>(p.position)] = p.x;
  }
  ExpectTheSelectionOfEachAlone(elements);
}

INSTANTIATE_TEST_SUITE_P(
    Placements, SelectionBlocks,
    testing::Values(
        BlockCase{"NoneAnywhere", {}},
        BlockCase{"FirstAndLastOfABlock", {{kBlock, 3}, {2 * kBlock - 1, 7}}},
        BlockCase{"SeveralAcrossTheParts",
                  {{kBlock / 4 - 1, 31},
                   {kBlock / 4, 127},
                   {kBlock / 2 - 1, 8191},
                   {kBlock / 2, 131071},
                   {3 * kBlock / 4 - 1, 524287},
                   {3 * kBlock / 4, 2147483647}}},
        BlockCase{"SeveralInOneBlockRepeated",
                  {{kBlock + 1, 7},
                   {kBlock + 2, 15},
                   {kBlock + 5, 7},
                   {2 * kBlock - 2, 0},
                   {2 * kBlock - 1, 7}}},
        BlockCase{"OneInEveryBlockAndTheTail",
                  {{kBlock / 2, 3},
                   {kBlock + kBlock / 2, 7},
                   {2 * kBlock + kBlock / 2, 3},
                   {3 * kBlock, 2147483647},
                   {kBlocksLength - 1, 7}}},
        BlockCase{"AWholeBlockOfThem",
                  Repeated(kBlock, 2 * kBlock, 2147483647)},
        // Blocks that keep every element, once each is asked about: after
        // one that keeps all, after one that keeps some, and at the end.
        BlockCase{"BlocksKeptWhole",
                  Joined(Joined(Joined({{0, 3}, {1, 15}, {2, 31}},
                                       Cycled(kBlock, 3 * kBlock, {31, 3})),
                                Cycled(3 * kBlock, 4 * kBlock, {3, 15})),
                         Cycled(4 * kBlock, 5 * kBlock, {3, 31, 3})),
                  5 * kBlock},
        BlockCase{"WholeBlocksOfThem", Repeated(0, 3 * kBlock, 2147483647),
                  3 * kBlock},
        BlockCase{"BlocksOfNegativesAroundOne",
                  Joined(Joined(Repeated(0, kBlock, -1),
                                Repeated(kBlock, 2 * kBlock, kMin)),
                         {{2 * kBlock + 3, 2147483647}, {2 * kBlock + 4, -1}})},
        BlockCase{
            "TheTailAlone",
            {{3 * kBlock, 0}, {3 * kBlock + 1, 1}, {kBlocksLength - 1, 3}}},
        BlockCase{"LastOfTheBlocksAndFirstOfTheTail",
                  {{3 * kBlock - 1, 2147483647}, {3 * kBlock, 2147483647}}},
        // A block whose every element 2^k - 1 was asked about in an earlier
        // one: what it keeps follows from the answers alone, here one kept
        // and one not, and one kept at the block's end.
        BlockCase{"AskedAboutInAnEarlierBlock",
                  {{0, 3},
                   {1, 15},
                   {kBlock, 15},
                   {kBlock + 1, 3},
                   {2 * kBlock - 1, 3}}},
        // The same as the last block, with no tail after it: nothing is
        // stored after the block to cover what it stored past the kept.
        BlockCase{"AskedAboutBeforeTheLastBlockWithNoTail",
                  {{0, 7}, {2 * kBlock + 5, 7}},
                  3 * kBlock}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace mersenne
