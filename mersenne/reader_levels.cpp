#include "mersenne/reader_levels.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#elif defined(__aarch64__)
#include <asm/hwcap.h>
#include <sys/auxv.h>
#endif

namespace mersenne {

#if defined(__x86_64__) || defined(__i386__)
namespace {

// The state components of XCR0 that the AVX registers need saved: the
// SSE registers' and the upper halves of the AVX ones.
constexpr std::uint64_t kSseAndAvxState = 0x6;
// And those that AVX-512 adds: the mask registers, the upper halves of
// ZMM0 to ZMM15, and ZMM16 to ZMM31.
constexpr std::uint64_t kAvx512State = 0xE0;

std::uint64_t SavedState() {
  std::uint32_t low = 0;
  std::uint32_t high = 0;
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return (std::uint64_t{high} << 32) | low;
}

}  // namespace

ProcessorIdentification IdentifyProcessor() {
  ProcessorIdentification processor;
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  // Each leaf is read only when the processor has it: above its highest
  // leaf, a processor gives that leaf's bits instead.
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0) {
    processor.leaf1_ecx = ecx;
  }
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0) {
    processor.leaf7_ebx = ebx;
    processor.leaf7_ecx = ecx;
  }
  // XGETBV is an illegal instruction until the system enables it.
  if ((processor.leaf1_ecx & bit_OSXSAVE) != 0) processor.xcr0 = SavedState();
  return processor;
}

ReaderLevel BestLevelOf(const ProcessorIdentification& processor) {
  // SSSE3 came after SSE2 and SSE3: a processor that has it has them.
  if ((processor.leaf1_ecx & bit_SSSE3) == 0) return ReaderLevel::kScalar;
  // XCR0 is 0 where the system has not enabled XGETBV.
  const bool avx_saved = (processor.xcr0 & kSseAndAvxState) == kSseAndAvxState;
  constexpr std::uint32_t kAvx2AndBmi = bit_AVX2 | bit_BMI | bit_BMI2;
  if (!avx_saved || (processor.leaf7_ebx & kAvx2AndBmi) != kAvx2AndBmi) {
    return ReaderLevel::kSsse3;
  }
  constexpr std::uint32_t kAvx512FAndBw = bit_AVX512F | bit_AVX512BW;
  if ((processor.xcr0 & kAvx512State) != kAvx512State ||
      (processor.leaf7_ebx & kAvx512FAndBw) != kAvx512FAndBw) {
    return ReaderLevel::kAvx2;
  }
  // The walk of that level counts a window's words with POPCNT.
  constexpr std::uint32_t kAvx512Vbmis = bit_AVX512VBMI | bit_AVX512VBMI2;
  if ((processor.leaf7_ecx & kAvx512Vbmis) != kAvx512Vbmis ||
      (processor.leaf1_ecx & bit_POPCNT) == 0) {
    return ReaderLevel::kAvx512;
  }
  return ReaderLevel::kAvx512Vbmi2;
}
#elif defined(__aarch64__)
ProcessorIdentification IdentifyProcessor() { return {getauxval(AT_HWCAP)}; }

// Linux gives Advanced SIMD (NEON) as a capability only where it saves its
// registers.
ReaderLevel BestLevelOf(const ProcessorIdentification& processor) {
  if ((processor.hwcap & HWCAP_ASIMD) != 0) return ReaderLevel::kNeon;
  return ReaderLevel::kScalar;
}
#else
ProcessorIdentification IdentifyProcessor() { return {}; }

ReaderLevel BestLevelOf(const ProcessorIdentification&) {
  return ReaderLevel::kScalar;
}
#endif

ReaderLevel BestLevel() {
  static const ReaderLevel best = BestLevelOf(IdentifyProcessor());
  return best;
}

std::vector<ReaderLevel> FamilyLevels() {
  std::vector<ReaderLevel> levels;
  for (const LevelEntry& level : kLevels) {
    if (OfThisFamily(level.level)) levels.push_back(level.level);
  }
  return levels;
}

std::vector<ReaderLevel> SupportedLevels() {
  std::vector<ReaderLevel> levels;
  for (const ReaderLevel level : FamilyLevels()) {
    levels.push_back(level);
    if (level == BestLevel()) break;
  }
  return levels;
}

std::string_view LevelName(ReaderLevel level) { return EntryOf(level).name; }

std::optional<ReaderLevel> LevelNamed(std::string_view name) {
  const std::vector<ReaderLevel> levels = FamilyLevels();
  const auto level =
      std::find_if(levels.begin(), levels.end(),
                   [name](ReaderLevel l) { return LevelName(l) == name; });
  if (level == levels.end()) return std::nullopt;
  return *level;
}

ReaderLevel ChooseLevel(const char* value, ReaderLevel best) {
  if (value == nullptr) return best;
  const std::optional<ReaderLevel> named = LevelNamed(value);
  if (!named || *named > best) return best;
  return *named;
}

ReaderLevel ChosenLevel() {
  static const ReaderLevel chosen =
      ChooseLevel(std::getenv(kLevelVariable), BestLevel());
  return chosen;
}

}  // namespace mersenne
