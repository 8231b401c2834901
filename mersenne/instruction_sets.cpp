#include "mersenne/instruction_sets.h"

namespace mersenne {
namespace {

InstructionSet DetectInstructionSet() {
  // The compiler's run-time check also asks the system whether it saves the
  // vector registers that a level needs.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
      __builtin_cpu_supports("bmi2")) {
    return InstructionSet::kAvx2;
  }
  if (__builtin_cpu_supports("sse2") && __builtin_cpu_supports("ssse3")) {
    return InstructionSet::kSsse3;
  }
  return InstructionSet::kScalar;
}

}  // namespace

InstructionSet BestInstructionSet() {
  static const InstructionSet best = DetectInstructionSet();
  return best;
}

std::vector<InstructionSet> SupportedInstructionSets() {
  std::vector<InstructionSet> levels{InstructionSet::kScalar};
  while (levels.back() != BestInstructionSet()) {
    levels.push_back(
        static_cast<InstructionSet>(static_cast<int>(levels.back()) + 1));
  }
  return levels;
}

std::string_view InstructionSetName(InstructionSet level) {
  switch (level) {
    case InstructionSet::kScalar:
      return "scalar";
    case InstructionSet::kSsse3:
      return "ssse3";
    case InstructionSet::kAvx2:
      return "avx2";
  }
  return {};
}

}  // namespace mersenne
