#include "mersenne/instruction_sets.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace mersenne {

// Levels by name in the messages of failed tests.
void PrintTo(InstructionSet level, std::ostream* os) {
  *os << InstructionSetName(level);
}

namespace {

// The best level as the processor's identification gives it, read here
// apart from the program's detection: the feature bits of CPUID leaves 1
// and 7, and whether the system saves the AVX registers (XGETBV).
InstructionSet LevelByCpuid() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) {
    return InstructionSet::kScalar;
  }
  const bool ssse3 = (edx & bit_SSE2) != 0 && (ecx & bit_SSSE3) != 0;
  bool avx_saved = false;
  if ((ecx & bit_OSXSAVE) != 0 && (ecx & bit_AVX) != 0) {
    unsigned low = 0;
    unsigned high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    constexpr unsigned kSseAndAvxState = 0x6;
    avx_saved = (low & kSseAndAvxState) == kSseAndAvxState;
  }
  unsigned leaf7_ebx = 0;
  if (__get_cpuid_count(7, 0, &eax, &leaf7_ebx, &ecx, &edx) == 0) {
    leaf7_ebx = 0;
  }
  constexpr unsigned kAvx2AndBmi = bit_AVX2 | bit_BMI | bit_BMI2;
  if (avx_saved && (leaf7_ebx & kAvx2AndBmi) == kAvx2AndBmi) {
    return InstructionSet::kAvx2;
  }
  if (ssse3) return InstructionSet::kSsse3;
#endif
  return InstructionSet::kScalar;
}

// The levels the tests run must be all those this processor has, and none
// more, or a kernel test would die of an illegal instruction instead of
// failing, or leave a kernel untested.
TEST(InstructionSets, SupportedLevelsRunFromPlainToTheBest) {
  std::vector<InstructionSet> expected;
  for (int level = static_cast<int>(InstructionSet::kPlain);
       level <= static_cast<int>(LevelByCpuid()); ++level) {
    expected.push_back(static_cast<InstructionSet>(level));
  }
  EXPECT_EQ(SupportedInstructionSets(), expected);
  EXPECT_EQ(BestInstructionSet(), LevelByCpuid());
}

TEST(InstructionSets, EachLevelIsNamedByItsName) {
  for (const InstructionSet level :
       {InstructionSet::kPlain, InstructionSet::kScalar, InstructionSet::kSsse3,
        InstructionSet::kAvx2}) {
    EXPECT_EQ(InstructionSetNamed(InstructionSetName(level)), level);
  }
}

struct ChoiceCase {
  const char* value;
  InstructionSet best;
  InstructionSet chosen;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
  *os << (c.value == nullptr ? "no value" : c.value) << ", best "
      << InstructionSetName(c.best);
}

class InstructionSetChoice : public testing::TestWithParam<ChoiceCase> {};

// A choice is kept when the processor has it, and else is the best.
TEST_P(InstructionSetChoice, NeverAboveTheBest) {
  const ChoiceCase& c = GetParam();
  EXPECT_EQ(ChooseInstructionSet(c.value, c.best), c.chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Values, InstructionSetChoice,
    testing::Values(
        ChoiceCase{nullptr, InstructionSet::kAvx2, InstructionSet::kAvx2},
        ChoiceCase{"plain", InstructionSet::kAvx2, InstructionSet::kPlain},
        ChoiceCase{"scalar", InstructionSet::kSsse3, InstructionSet::kScalar},
        ChoiceCase{"ssse3", InstructionSet::kAvx2, InstructionSet::kSsse3},
        ChoiceCase{"avx2", InstructionSet::kAvx2, InstructionSet::kAvx2},
        ChoiceCase{"avx2", InstructionSet::kSsse3, InstructionSet::kSsse3},
        ChoiceCase{"ssse3", InstructionSet::kScalar, InstructionSet::kScalar},
        ChoiceCase{"AVX2", InstructionSet::kSsse3, InstructionSet::kSsse3},
        ChoiceCase{"", InstructionSet::kAvx2, InstructionSet::kAvx2}));

}  // namespace
}  // namespace mersenne
