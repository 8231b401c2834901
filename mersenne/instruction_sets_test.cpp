#include "mersenne/instruction_sets.h"

#include <gtest/gtest.h>

namespace mersenne {
namespace {

// The levels the tests run must all be ones this processor has, or a kernel
// test would die of an illegal instruction instead of failing.
TEST(InstructionSets, SupportedLevelsRunFromScalarToTheBest) {
  const std::vector<InstructionSet> levels = SupportedInstructionSets();
  ASSERT_FALSE(levels.empty());
  EXPECT_EQ(levels.front(), InstructionSet::kScalar);
  EXPECT_EQ(levels.back(), BestInstructionSet());
  for (std::size_t i = 1; i < levels.size(); ++i) {
    EXPECT_EQ(static_cast<int>(levels[i]), static_cast<int>(levels[i - 1]) + 1);
  }
}

}  // namespace
}  // namespace mersenne
