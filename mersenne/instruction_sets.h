#ifndef MERSENNE_MERSENNE_INSTRUCTION_SETS_H_
#define MERSENNE_MERSENNE_INSTRUCTION_SETS_H_

#include <string_view>
#include <vector>

namespace mersenne {

// The levels of x86 vector instructions that the program's fast kernels are
// written for, from the plainest up; each level has all of the ones below.
// kSsse3 is SSE2 and SSSE3; kAvx2 adds AVX2, BMI1 and BMI2.
enum class InstructionSet { kScalar, kSsse3, kAvx2 };

// The highest level that this processor and its system support, found at the
// first call and the same for the whole run.
InstructionSet BestInstructionSet();

// Every level up to the best, plainest first: the kernels a test can run
// here.
std::vector<InstructionSet> SupportedInstructionSets();

std::string_view InstructionSetName(InstructionSet level);

}  // namespace mersenne

#endif  // MERSENNE_MERSENNE_INSTRUCTION_SETS_H_
