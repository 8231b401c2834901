#include "mersenne/integer_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "mersenne/failure.h"

namespace mersenne {
namespace {

TEST(SetLength, GivesZeroFilledElements) {
  IntegerArray array;
  ASSERT_EQ(SetLength(array, 1000), std::nullopt);
  ASSERT_EQ(array.Length(), 1000);
  for (std::int32_t i = 0; i < array.Length(); ++i) array[i] = i + 1;
  ASSERT_EQ(SetLength(array, 3), std::nullopt);
  ASSERT_EQ(array.Length(), 3);
  EXPECT_EQ(array[0], 0);
  EXPECT_EQ(array[2], 0);
  ASSERT_EQ(SetLength(array, 0), std::nullopt);
  EXPECT_EQ(array.Length(), 0);
}

class LargeLengths : public testing::TestWithParam<std::int32_t> {};

// Around the 2 MiB from which an array is given huge pages, and with a last
// huge page that reaches past the end: every element is there and 0 until
// written, and the storage begins on a huge page's boundary.
TEST_P(LargeLengths, GiveZeroFilledElementsFromAHugePageOn) {
  IntegerArray array;
  ASSERT_EQ(SetLength(array, GetParam()), std::nullopt);
  ASSERT_EQ(array.Length(), GetParam());
  const std::int32_t last = GetParam() - 1;
  EXPECT_EQ(array[0], 0);
  EXPECT_EQ(array[last / 2], 0);
  EXPECT_EQ(array[last], 0);
  array[0] = 1;
  array[last] = 2;
  EXPECT_EQ(array[0] + array[last], 3);
  constexpr std::int32_t kHugePageLength = kHugePage / sizeof(std::int32_t);
  if (kArraysInHugePages && GetParam() >= kHugePageLength) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&array[0]) % kHugePage, 0U);
  }
  ASSERT_EQ(SetLength(array, 0), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(AroundTwoMebibytes, LargeLengths,
                         testing::Values(524287, 524288, 524289, 1000000,
                                         1048576));

class SetLengthOutOfRange : public testing::TestWithParam<std::int32_t> {};

TEST_P(SetLengthOutOfRange, IsARangeErrorThatKeepsTheArray) {
  IntegerArray array;
  ASSERT_EQ(SetLength(array, 2), std::nullopt);
  const std::optional<Failure> failure = SetLength(array, GetParam());
  ASSERT_NE(failure, std::nullopt) << "no failure for " << GetParam();
  EXPECT_EQ(failure->failure_class, FailureClass::ERangeError);
  EXPECT_EQ(failure->error, ProgramError::kRangeCheckError);
  EXPECT_EQ(array.Length(), 2);
}

// 536870912 is the first length whose storage exceeds 2147483647 bytes.
INSTANTIATE_TEST_SUITE_P(NegativeOrTooLarge, SetLengthOutOfRange,
                         testing::Values(-1, -3, -2147483647 - 1, 536870912,
                                         2147483647));

}  // namespace
}  // namespace mersenne
