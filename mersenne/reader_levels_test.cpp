#include "mersenne/reader_levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#if defined(__aarch64__)
#include <asm/hwcap.h>
#include <sys/auxv.h>
#endif

namespace mersenne {

// Levels by name in the messages of failed tests.
void PrintTo(ReaderLevel level, std::ostream* os) { *os << LevelName(level); }

namespace {

using enum ReaderLevel;

// A name has no space (IsLevelName), so this one is never a level's.
constexpr char kNoLevel[] = "no level";
static_assert(!IsLevelName(kNoLevel));

struct ChoiceCase {
  const char* value;
  ReaderLevel best;
  ReaderLevel chosen;
};

// The levels this processor has, plainest first, as the compiler's own
// run-time check gives them, apart from the program's detection; and the
// choices of a level, where a level of another family is no choice, nor is
// a value that no level's name can ever be. On x86 the compiler's check asks
// the system, too, whether it saves the AVX registers. On AArch64: the system's
// hardware capabilities.
#if defined(__x86_64__) || defined(__i386__)
std::vector<ReaderLevel> LevelsByIdentification() {
  __builtin_cpu_init();
  std::vector<ReaderLevel> levels = {kPlain, kScalar};
  if (!__builtin_cpu_supports("sse2") || !__builtin_cpu_supports("ssse3")) {
    return levels;
  }
  levels.push_back(kSsse3);
  if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("bmi") ||
      !__builtin_cpu_supports("bmi2")) {
    return levels;
  }
  levels.push_back(kAvx2);
  if (!__builtin_cpu_supports("avx512f") ||
      !__builtin_cpu_supports("avx512bw")) {
    return levels;
  }
  levels.push_back(kAvx512);
  if (__builtin_cpu_supports("avx512vbmi") &&
      __builtin_cpu_supports("avx512vbmi2") &&
      __builtin_cpu_supports("popcnt")) {
    levels.push_back(kAvx512Vbmi2);
  }
  return levels;
}

const ChoiceCase kChoiceCases[] = {ChoiceCase{nullptr, kAvx2, kAvx2},
                                   ChoiceCase{"plain", kAvx2, kPlain},
                                   ChoiceCase{"scalar", kSsse3, kScalar},
                                   ChoiceCase{"ssse3", kAvx2, kSsse3},
                                   ChoiceCase{"avx2", kAvx2, kAvx2},
                                   ChoiceCase{"avx2", kSsse3, kSsse3},
                                   ChoiceCase{"ssse3", kScalar, kScalar},
                                   ChoiceCase{"AVX2", kSsse3, kSsse3},
                                   ChoiceCase{"neon", kAvx2, kAvx2},
                                   ChoiceCase{"", kAvx2, kAvx2},
                                   ChoiceCase{kNoLevel, kAvx2, kAvx2},
                                   ChoiceCase{"avx512", kAvx2, kAvx2},
                                   ChoiceCase{"avx2", kAvx512, kAvx2},
                                   ChoiceCase{"avx512", kAvx512, kAvx512},
                                   ChoiceCase{"avx512vbmi2", kAvx512, kAvx512},
                                   ChoiceCase{"avx512", kAvx512Vbmi2, kAvx512}};
#elif defined(__aarch64__)
std::vector<ReaderLevel> LevelsByIdentification() {
  std::vector<ReaderLevel> levels = {kPlain, kScalar};
  if ((getauxval(AT_HWCAP) & HWCAP_ASIMD) != 0) levels.push_back(kNeon);
  return levels;
}

const ChoiceCase kChoiceCases[] = {
    ChoiceCase{nullptr, kNeon, kNeon},    ChoiceCase{"plain", kNeon, kPlain},
    ChoiceCase{"scalar", kNeon, kScalar}, ChoiceCase{"neon", kNeon, kNeon},
    ChoiceCase{"neon", kScalar, kScalar}, ChoiceCase{"NEON", kNeon, kNeon},
    ChoiceCase{"avx2", kNeon, kNeon},     ChoiceCase{"", kNeon, kNeon},
    ChoiceCase{kNoLevel, kNeon, kNeon}};
#else
std::vector<ReaderLevel> LevelsByIdentification() { return {kPlain, kScalar}; }

const ChoiceCase kChoiceCases[] = {
    ChoiceCase{nullptr, kScalar, kScalar}, ChoiceCase{"plain", kScalar, kPlain},
    ChoiceCase{"avx2", kScalar, kScalar}, ChoiceCase{"neon", kScalar, kScalar},
    ChoiceCase{kNoLevel, kScalar, kScalar}};
#endif

// The levels the tests run must be all those this processor has, and none
// more, or a kernel test would die of an illegal instruction instead of
// failing, or leave a kernel untested.
TEST(ReaderLevels, SupportedLevelsRunFromPlainToTheBest) {
  const std::vector<ReaderLevel> expected = LevelsByIdentification();
  EXPECT_EQ(SupportedLevels(), expected);
  EXPECT_EQ(BestLevel(), expected.back());
}

TEST(ReaderLevels, EachLevelIsNamedByItsName) {
  for (const ReaderLevel level : FamilyLevels()) {
    EXPECT_EQ(LevelNamed(LevelName(level)), level);
  }
}

// What real processors report, each with the level it has.
struct ProcessorCase {
  std::string name;
  ProcessorIdentification identification;
  ReaderLevel best;
};

void PrintTo(const ProcessorCase& c, std::ostream* os) { *os << c.name; }

class Processors : public testing::TestWithParam<ProcessorCase> {};

TEST_P(Processors, HaveTheLevelOfWhatTheyReport) {
  EXPECT_EQ(BestLevelOf(GetParam().identification), GetParam().best);
}

#if defined(__x86_64__) || defined(__i386__)
// CPUID leaf 1's ECX, leaf 7's EBX, XCR0 as Linux sets it, and leaf 7's
// ECX (Skylake-X's with the AVX-512 state and the protection keys', and
// none of leaf 7's ECX bits that the reader looks at; an AMD EPYC of family
// 26 as a hypervisor's guest sees it, with AVX-512, VBMI and VBMI2 and the
// AVX-512 state). A system may save the AVX state but not AVX-512's, or a
// hypervisor hide AVX-512 BW, VBMI, VBMI2 or POPCNT.
// Haswell's leaf 1 with OSXSAVE clear is that of a system that has not enabled
// XSAVE (Linux booted with noxsave); with XCR0 of the SSE state alone, that of
// a hypervisor that saves no AVX registers; and a hypervisor may hide AVX2,
// BMI1 or BMI2 from its guests.
constexpr std::uint32_t kOsXsave = 1U << 27;
constexpr std::uint64_t kSseStateAlone = 0x3;  // x87 and SSE
constexpr std::uint64_t kAvxState = 0x7;       // and the AVX registers
constexpr std::uint32_t kHaswellLeaf1Ecx = 0x7FFAFBFF;
constexpr std::uint32_t kHaswellLeaf7Ebx = 0x000027AB;
constexpr std::uint32_t kBmi1Feature = 1U << 3;
constexpr std::uint32_t kAvx2Feature = 1U << 5;
constexpr std::uint32_t kBmi2Feature = 1U << 8;
constexpr std::uint32_t kSkylakeXLeaf7Ebx = 0xD39FFFFB;
constexpr std::uint64_t kSkylakeXState = 0x2E7;
constexpr std::uint32_t kAvx512BwFeature = 1U << 30;
constexpr std::uint32_t kEpycGuestLeaf1Ecx = 0xFFFA3203;
constexpr std::uint32_t kEpycGuestLeaf7Ebx = 0xF1BF07AB;
constexpr std::uint64_t kEpycGuestState = 0xE7;
constexpr std::uint32_t kEpycGuestLeaf7Ecx = 0x00405FC6;
constexpr std::uint32_t kPopcntFeature = 1U << 23;
constexpr std::uint32_t kAvx512VbmiFeature = 1U << 1;
constexpr std::uint32_t kAvx512Vbmi2Feature = 1U << 6;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Reports, Processors,
    testing::Values(
        ProcessorCase{"NoCpuid", {}, kScalar},
        ProcessorCase{"Pentium4Prescott", {0x0000441D, 0, 0}, kScalar},
        ProcessorCase{"Athlon64", {0x00000001, 0, 0}, kScalar},
        ProcessorCase{"Core2Conroe", {0x0000E3BD, 0, 0}, kSsse3},
        ProcessorCase{"SandyBridge", {0x1FBAE3FF, 0, kAvxState}, kSsse3},
        ProcessorCase{"Haswell",
                      {kHaswellLeaf1Ecx, kHaswellLeaf7Ebx, kAvxState}, kAvx2},
        ProcessorCase{"Zen", {0x7ED8320B, 0x209C01A9, kAvxState}, kAvx2},
        ProcessorCase{"SkylakeX",
                      {0x7FFEFBFF, kSkylakeXLeaf7Ebx, kSkylakeXState}, kAvx512},
        ProcessorCase{"EpycGuest",
                      {kEpycGuestLeaf1Ecx, kEpycGuestLeaf7Ebx, kEpycGuestState,
                       kEpycGuestLeaf7Ecx}, kAvx512Vbmi2},
        ProcessorCase{"EpycGuestWithVbmiHidden",
                      {kEpycGuestLeaf1Ecx, kEpycGuestLeaf7Ebx, kEpycGuestState,
                       kEpycGuestLeaf7Ecx & ~kAvx512VbmiFeature}, kAvx512},
        ProcessorCase{"EpycGuestWithVbmi2Hidden",
                      {kEpycGuestLeaf1Ecx, kEpycGuestLeaf7Ebx, kEpycGuestState,
                       kEpycGuestLeaf7Ecx & ~kAvx512Vbmi2Feature}, kAvx512},
        ProcessorCase{"EpycGuestWithPopcntHidden",
                      {kEpycGuestLeaf1Ecx & ~kPopcntFeature, kEpycGuestLeaf7Ebx,
                       kEpycGuestState, kEpycGuestLeaf7Ecx}, kAvx512},
        ProcessorCase{"EpycGuestWithAvx512StateNotSaved",
                      {kEpycGuestLeaf1Ecx, kEpycGuestLeaf7Ebx, kAvxState,
                       kEpycGuestLeaf7Ecx}, kAvx2},
        ProcessorCase{"SkylakeXWithAvx512StateNotSaved",
                      {0x7FFEFBFF, kSkylakeXLeaf7Ebx, kAvxState}, kAvx2},
        ProcessorCase{"SkylakeXWithAvx512BwHidden",
                      {0x7FFEFBFF, kSkylakeXLeaf7Ebx & ~kAvx512BwFeature,
                       kSkylakeXState}, kAvx2},
        ProcessorCase{"HaswellWithoutXsaveEnabled",
                      {kHaswellLeaf1Ecx & ~kOsXsave, kHaswellLeaf7Ebx, 0},
                      kSsse3},
        ProcessorCase{"HaswellWithAvxStateNotSaved",
                      {kHaswellLeaf1Ecx, kHaswellLeaf7Ebx, kSseStateAlone},
                      kSsse3},
        ProcessorCase{"HaswellWithAvx2Hidden",
                      {kHaswellLeaf1Ecx, kHaswellLeaf7Ebx & ~kAvx2Feature,
                       kAvxState}, kSsse3},
        ProcessorCase{"HaswellWithBmi1Hidden",
                      {kHaswellLeaf1Ecx, kHaswellLeaf7Ebx & ~kBmi1Feature,
                       kAvxState}, kSsse3},
        ProcessorCase{"HaswellWithBmi2Hidden",
                      {kHaswellLeaf1Ecx, kHaswellLeaf7Ebx & ~kBmi2Feature,
                       kAvxState}, kSsse3}),
    [](const auto& info) { return info.param.name; });
// clang-format on
#elif defined(__aarch64__)
// AT_HWCAP: a Cortex-A72 without the cryptographic extensions (FP, ASIMD,
// EVTSTRM, CRC32, CPUID), a Neoverse N1, and systems that give no Advanced
// SIMD.
INSTANTIATE_TEST_SUITE_P(
    Reports, Processors,
    testing::Values(ProcessorCase{"CortexA72", {0x887}, kNeon},
                    ProcessorCase{"NeoverseN1", {0x10119FFF}, kNeon},
                    ProcessorCase{"FloatingPointAlone", {HWCAP_FP}, kScalar},
                    ProcessorCase{"NoCapabilities", {0}, kScalar}),
    [](const auto& info) { return info.param.name; });
#else
INSTANTIATE_TEST_SUITE_P(Reports, Processors,
                         testing::Values(ProcessorCase{"Any", {}, kScalar}),
                         [](const auto& info) { return info.param.name; });
#endif

void PrintTo(const ChoiceCase& c, std::ostream* os) {
  *os << (c.value == nullptr ? "no value" : c.value) << ", best "
      << LevelName(c.best);
}

class LevelChoice : public testing::TestWithParam<ChoiceCase> {};

// A choice is kept when the processor has it, and else is the best.
TEST_P(LevelChoice, NeverAboveTheBest) {
  const ChoiceCase& c = GetParam();
  EXPECT_EQ(ChooseLevel(c.value, c.best), c.chosen);
}

INSTANTIATE_TEST_SUITE_P(Values, LevelChoice, testing::ValuesIn(kChoiceCases));

#ifdef MERSENNE_MANUAL_PAGE
// The section of the manual page that begins with `heading`, up to the next.
std::string ManualPageSection(const std::string& heading) {
  std::ifstream file(MERSENNE_MANUAL_PAGE);
  std::stringstream page;
  page << file.rdbuf();
  const std::string text = page.str();
  const std::size_t start = text.find("\n.SH " + heading + "\n");
  if (start == std::string::npos) return {};
  return text.substr(start, text.find("\n.SH ", start + 1) - start);
}

// The words that a section sets in bold: those of its .B lines, and every
// other argument of its .BR lines, from the first.
std::vector<std::string> BoldWords(const std::string& section) {
  std::vector<std::string> bold;
  std::istringstream lines(section);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream arguments(line);
    std::string request;
    arguments >> request;
    if (request != ".B" && request != ".BR") continue;
    std::string argument;
    for (int i = 0; arguments >> std::quoted(argument); ++i) {
      if (i % 2 == 0) bold.push_back(argument);
    }
  }
  return bold;
}

// The manual page names the variable and every level's name, of every
// family, as the variable takes it.
TEST(ManualPage, NamesTheVariableAndEveryLevel) {
  const std::string section = ManualPageSection("ENVIRONMENT");
  ASSERT_NE(section, "") << "no ENVIRONMENT section in " MERSENNE_MANUAL_PAGE;
  const std::vector<std::string> bold = BoldWords(section);
  const auto names = [&bold](std::string_view word) {
    return std::find(bold.begin(), bold.end(), word) != bold.end();
  };
  EXPECT_TRUE(names(kLevelVariable));
  for (const LevelEntry& level : kLevels) {
    EXPECT_TRUE(names(level.name)) << level.name;
  }
}
#endif

}  // namespace
}  // namespace mersenne
