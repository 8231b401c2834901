#include "mersenne/integer_array.h"

#include <gtest/gtest.h>

#include "mersenne/failure.h"

namespace mersenne {
namespace {

TEST(SetLength, GivesZeroFilledElements) {
  IntegerArray array;
  SetLength(array, 1000);
  ASSERT_EQ(array.Length(), 1000);
  for (std::int32_t i = 0; i < array.Length(); ++i) array[i] = i + 1;
  SetLength(array, 3);
  ASSERT_EQ(array.Length(), 3);
  EXPECT_EQ(array[0], 0);
  EXPECT_EQ(array[2], 0);
  SetLength(array, 0);
  EXPECT_EQ(array.Length(), 0);
}

class SetLengthOutOfRange : public testing::TestWithParam<std::int32_t> {};

TEST_P(SetLengthOutOfRange, IsARangeErrorThatKeepsTheArray) {
  IntegerArray array;
  SetLength(array, 2);
  try {
    SetLength(array, GetParam());
    FAIL() << "no failure for " << GetParam();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.failure_class, FailureClass::ERangeError);
    EXPECT_EQ(failure.message, "Range check error");
  }
  EXPECT_EQ(array.Length(), 2);
}

// 536870912 is the first length whose storage exceeds 2147483647 bytes.
INSTANTIATE_TEST_SUITE_P(NegativeOrTooLarge, SetLengthOutOfRange,
                         testing::Values(-1, -3, -2147483647 - 1, 536870912,
                                         2147483647));

}  // namespace
}  // namespace mersenne
