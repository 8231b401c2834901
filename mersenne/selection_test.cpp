#include "mersenne/selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace mersenne {
namespace {

std::vector<std::int32_t> Selected() {
  std::vector<std::int32_t> selected;
  for (std::int32_t k = 0; k < MersenneCount; ++k) {
    selected.push_back(MersenneNumbers[k]);
  }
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
}  // namespace
}  // namespace mersenne
