#ifndef MERSENNE_MERSENNE_READER_LEVELS_H_
#define MERSENNE_MERSENNE_READER_LEVELS_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace mersenne {

// The levels of the reader, from the lowest up; each level has all of the
// ones below it on the same processor. kPlain reads every word with the
// simple reader alone, kScalar adds the bulk reader's loop a byte at a
// time, and the rest are the levels of vector instructions that its fast
// kernel is written for: on x86, kSsse3 is SSE2 and SSSE3, kAvx2 adds
// AVX2, BMI1 and BMI2, kAvx512 AVX-512 F and BW, and kAvx512Vbmi2 AVX-512
// VBMI and VBMI2; on AArch64, kNeon. A processor of another family has the
// plain and the scalar level alone.
enum class ReaderLevel {
  kPlain,
  kScalar,
  kSsse3,
  kAvx2,
  kAvx512,
  kAvx512Vbmi2,
  kNeon
};

// The processor families, and the one this program is built for: kAny
// stands for the levels of every processor.
enum class Family { kAny, kX86, kArm64 };
#if defined(__x86_64__) || defined(__i386__)
inline constexpr Family kThisFamily = Family::kX86;
#elif defined(__aarch64__)
inline constexpr Family kThisFamily = Family::kArm64;
#else
inline constexpr Family kThisFamily = Family::kAny;
#endif

struct LevelEntry {
  ReaderLevel level;
  // As the environment variable names it.
  std::string_view name;
  Family family;
};

// Every level of every family, in the enumeration's order: the one list of
// them, which the names, the choice, the dispatch, the tests and the
// documents' check (tests/documents_test.py) read.
inline constexpr std::array kLevels = {
    LevelEntry{ReaderLevel::kPlain, "plain", Family::kAny},
    LevelEntry{ReaderLevel::kScalar, "scalar", Family::kAny},
    LevelEntry{ReaderLevel::kSsse3, "ssse3", Family::kX86},
    LevelEntry{ReaderLevel::kAvx2, "avx2", Family::kX86},
    LevelEntry{ReaderLevel::kAvx512, "avx512", Family::kX86},
    LevelEntry{ReaderLevel::kAvx512Vbmi2, "avx512vbmi2", Family::kX86},
    LevelEntry{ReaderLevel::kNeon, "neon", Family::kArm64},
};

constexpr const LevelEntry& EntryOf(ReaderLevel level) {
  return kLevels[static_cast<std::size_t>(level)];
}

// Whether a processor of this program's family can have the level.
constexpr bool OfThisFamily(ReaderLevel level) {
  const Family family = EntryOf(level).family;
  // cppcheck-suppress knownConditionTrueFalse ; a constant of each build
  return family == Family::kAny || family == kThisFamily;
}

// A name is lower-case letters and digits, so that a value with any other
// byte, such as a space, can never name a level.
constexpr bool IsLevelName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
}

constexpr bool LevelsAreListedInOrderAndNamed() {
  for (std::size_t i = 0; i < kLevels.size(); ++i) {
    if (static_cast<std::size_t>(kLevels[i].level) != i ||
        !IsLevelName(kLevels[i].name)) {
      return false;
    }
  }
  return true;
}
static_assert(LevelsAreListedInOrderAndNamed());

// The levels of this program's family, the lowest first.
std::vector<ReaderLevel> FamilyLevels();

// What a processor and its system report of the levels it has.
#if defined(__x86_64__) || defined(__i386__)
// The feature bits of CPUID leaf 1's ECX and leaf 7's EBX and ECX (subleaf
// 0), each 0 where the processor has no such leaf, and the state components
// that the system saves, XCR0 as XGETBV reads it, 0 where the system has not
// enabled XGETBV (OSXSAVE, bit 27 of leaf 1's ECX, clear).
struct ProcessorIdentification {
  std::uint32_t leaf1_ecx = 0;
  std::uint32_t leaf7_ebx = 0;
  std::uint64_t xcr0 = 0;
  std::uint32_t leaf7_ecx = 0;
};
#elif defined(__aarch64__)
// The hardware capabilities that Linux gives the program (AT_HWCAP).
struct ProcessorIdentification {
  unsigned long hwcap = 0;
};
#else
struct ProcessorIdentification {};
#endif

// What this processor and its system report.
ProcessorIdentification IdentifyProcessor();

// The highest level that a processor with this identification has, with the
// system's support for its registers: kScalar with no vector level.
ReaderLevel BestLevelOf(const ProcessorIdentification& processor);

// The highest level of this processor, BestLevelOf what it
// reports, found at the first call and the same for the whole run.
ReaderLevel BestLevel();

// Every level up to the best, lowest first: the levels a test can run
// here.
std::vector<ReaderLevel> SupportedLevels();

std::string_view LevelName(ReaderLevel level);
std::optional<ReaderLevel> LevelNamed(std::string_view name);

// The environment variable that chooses the level, for benchmarks and tests.
inline constexpr char kLevelVariable[] = "MERSENNE_INSTRUCTION_SET";

// The level the variable's value names, when the processor has it. With no
// value, a value that names no level, or a level above `best`, it is `best`:
// no choice makes the program run an instruction that the processor lacks.
ReaderLevel ChooseLevel(const char* value, ReaderLevel best);

// The level of this run: the variable's choice, read at the first call.
ReaderLevel ChosenLevel();

}  // namespace mersenne

#endif  // MERSENNE_MERSENNE_READER_LEVELS_H_
