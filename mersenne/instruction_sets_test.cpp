#include "mersenne/instruction_sets.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#elif defined(__aarch64__)
#include <asm/hwcap.h>
#include <sys/auxv.h>
#endif

namespace mersenne {

// Levels by name in the messages of failed tests.
void PrintTo(InstructionSet level, std::ostream* os) {
  *os << InstructionSetName(level);
}

namespace {

using enum InstructionSet;

struct ChoiceCase {
  const char* value;
  InstructionSet best;
  InstructionSet chosen;
};

// The levels this processor has, plainest first, as its identification
// gives them, read here apart from the program's detection; every level of
// its family; and the choices of a level among them, where a level of
// another family is no choice. On x86: the feature bits of CPUID leaves 1 and
// 7, and whether the system saves the AVX registers (XGETBV). On AArch64: the
// system's hardware capabilities.
#if defined(__x86_64__) || defined(__i386__)
constexpr std::array kFamilyLevels = {kPlain, kScalar, kSsse3, kAvx2};

std::vector<InstructionSet> LevelsByIdentification() {
  std::vector<InstructionSet> levels = {kPlain, kScalar};
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return levels;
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
  const bool avx2 = avx_saved && (leaf7_ebx & kAvx2AndBmi) == kAvx2AndBmi;
  if (ssse3 || avx2) levels.push_back(kSsse3);
  if (avx2) levels.push_back(kAvx2);
  return levels;
}

const ChoiceCase kChoiceCases[] = {
    ChoiceCase{nullptr, kAvx2, kAvx2},     ChoiceCase{"plain", kAvx2, kPlain},
    ChoiceCase{"scalar", kSsse3, kScalar}, ChoiceCase{"ssse3", kAvx2, kSsse3},
    ChoiceCase{"avx2", kAvx2, kAvx2},      ChoiceCase{"avx2", kSsse3, kSsse3},
    ChoiceCase{"ssse3", kScalar, kScalar}, ChoiceCase{"AVX2", kSsse3, kSsse3},
    ChoiceCase{"neon", kAvx2, kAvx2},      ChoiceCase{"", kAvx2, kAvx2}};
#elif defined(__aarch64__)
constexpr std::array kFamilyLevels = {kPlain, kScalar, kNeon};

std::vector<InstructionSet> LevelsByIdentification() {
  std::vector<InstructionSet> levels = {kPlain, kScalar};
  if ((getauxval(AT_HWCAP) & HWCAP_ASIMD) != 0) levels.push_back(kNeon);
  return levels;
}

const ChoiceCase kChoiceCases[] = {
    ChoiceCase{nullptr, kNeon, kNeon},    ChoiceCase{"plain", kNeon, kPlain},
    ChoiceCase{"scalar", kNeon, kScalar}, ChoiceCase{"neon", kNeon, kNeon},
    ChoiceCase{"neon", kScalar, kScalar}, ChoiceCase{"NEON", kNeon, kNeon},
    ChoiceCase{"avx2", kNeon, kNeon},     ChoiceCase{"", kNeon, kNeon}};
#else
constexpr std::array kFamilyLevels = {kPlain, kScalar};

std::vector<InstructionSet> LevelsByIdentification() {
  return {kPlain, kScalar};
}

const ChoiceCase kChoiceCases[] = {
    ChoiceCase{nullptr, kScalar, kScalar}, ChoiceCase{"plain", kScalar, kPlain},
    ChoiceCase{"avx2", kScalar, kScalar}, ChoiceCase{"neon", kScalar, kScalar}};
#endif

// The levels the tests run must be all those this processor has, and none
// more, or a kernel test would die of an illegal instruction instead of
// failing, or leave a kernel untested.
TEST(InstructionSets, SupportedLevelsRunFromPlainToTheBest) {
  const std::vector<InstructionSet> expected = LevelsByIdentification();
  EXPECT_EQ(SupportedInstructionSets(), expected);
  EXPECT_EQ(BestInstructionSet(), expected.back());
}

TEST(InstructionSets, EachLevelIsNamedByItsName) {
  for (const InstructionSet level : kFamilyLevels) {
    EXPECT_EQ(InstructionSetNamed(InstructionSetName(level)), level);
  }
}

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

INSTANTIATE_TEST_SUITE_P(Values, InstructionSetChoice,
                         testing::ValuesIn(kChoiceCases));

}  // namespace
}  // namespace mersenne
