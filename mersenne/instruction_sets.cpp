/*
 * Detects the highest level that the running processor can execute and settles which level this
 * run uses. The preprocessor picks one family's kLevels and DetectInstructionSet, and the rest is
 * built on these two. The detected best bounds both the list of supported levels and the choice
 * made through the environment. Best and choice are each worked out once and kept in a function's
 * static.
 */
#include "mersenne/instruction_sets.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace mersenne {
namespace {

// The levels of this processor's family, plainest first, and the best of
// them that this processor has.
#if defined(__x86_64__) || defined(__i386__)
constexpr std::array kLevels = {InstructionSet::kPlain, InstructionSet::kScalar,
                                InstructionSet::kSsse3, InstructionSet::kAvx2};

InstructionSet DetectInstructionSet() {
  // The compiler's run-time check also asks the system whether it saves the
  // vector registers that a level needs.
  __builtin_cpu_init();
  // All three are needed: a processor with AVX2 but no BMI2 falls through to the test for kSsse3.
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
      __builtin_cpu_supports("bmi2")) {
    return InstructionSet::kAvx2;
  }
  if (__builtin_cpu_supports("sse2") && __builtin_cpu_supports("ssse3")) {
    return InstructionSet::kSsse3;
  }
  return InstructionSet::kScalar;
}
#elif defined(__aarch64__)
constexpr std::array kLevels = {InstructionSet::kPlain, InstructionSet::kScalar,
                                InstructionSet::kNeon};

// Every AArch64 processor has NEON (Advanced SIMD), and Linux saves its
// registers.
InstructionSet DetectInstructionSet() { return InstructionSet::kNeon; }
#else
constexpr std::array kLevels = {InstructionSet::kPlain,
                                InstructionSet::kScalar};

InstructionSet DetectInstructionSet() { return InstructionSet::kScalar; }
#endif

}  // namespace

InstructionSet BestInstructionSet() {
  static const InstructionSet best = DetectInstructionSet();
  return best;
}

std::vector<InstructionSet> SupportedInstructionSets() {
  std::vector<InstructionSet> levels;
  for (const InstructionSet level : kLevels) {
    levels.push_back(level);
    // Tested after the push, so the best itself is in the list: with kSsse3 as best, x86 gives
    // kPlain, kScalar, kSsse3. This relies on kLevels being in ascending order.
    if (level == BestInstructionSet()) break;
  }
  return levels;
}

std::string_view InstructionSetName(InstructionSet level) {
  switch (level) {
    case InstructionSet::kPlain:
      return "plain";
    case InstructionSet::kScalar:
      return "scalar";
    case InstructionSet::kSsse3:
      return "ssse3";
    case InstructionSet::kAvx2:
      return "avx2";
    case InstructionSet::kNeon:
      return "neon";
  }
  return {};
}

std::optional<InstructionSet> InstructionSetNamed(std::string_view name) {
  // Only this family's levels are searched, and by exact spelling: on x86, "neon" and "AVX2" both
  // give nullopt.
  const auto* const level = std::find_if(
      kLevels.begin(), kLevels.end(),
      [name](InstructionSet l) { return InstructionSetName(l) == name; });
  if (level == kLevels.end()) return std::nullopt;
  return *level;
}

InstructionSet ChooseInstructionSet(const char* value, InstructionSet best) {
  if (value == nullptr) return best;
  const std::optional<InstructionSet> named = InstructionSetNamed(value);
  // The comparison goes by the order of the enumerators: "avx2" with kSsse3 as best gives kSsse3.
  if (!named || *named > best) return best;
  return *named;
}

InstructionSet ChosenInstructionSet() {
  // An unset variable arrives as null and so gives the best; a change to the environment after the
  // first call has no effect.
  static const InstructionSet chosen = ChooseInstructionSet(
      std::getenv(kInstructionSetVariable), BestInstructionSet());
  return chosen;
}

}  // namespace mersenne
