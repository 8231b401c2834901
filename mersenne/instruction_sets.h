#ifndef MERSENNE_MERSENNE_INSTRUCTION_SETS_H_
#define MERSENNE_MERSENNE_INSTRUCTION_SETS_H_

#include <optional>
#include <string_view>
#include <vector>

namespace mersenne {

// The levels of the reader, from the lowest up; each level has all of the
// ones below it on the same processor. kPlain reads every word with the
// simple reader alone, kScalar adds the bulk reader's loop a byte at a
// time, and the rest are the levels of vector instructions that its fast
// kernel is written for: on x86, kSsse3 is SSE2 and SSSE3, and kAvx2 adds
// AVX2, BMI1 and BMI2; on AArch64, kNeon. A processor of another family has
// the plain and the scalar level alone.
enum class InstructionSet { kPlain, kScalar, kSsse3, kAvx2, kNeon };

// The highest level that this processor and its system support, found at the
// first call and the same for the whole run: kScalar on a processor with
// no vector level.
InstructionSet BestInstructionSet();

// Every level up to the best, lowest first: the levels a test can run
// here.
std::vector<InstructionSet> SupportedInstructionSets();

std::string_view InstructionSetName(InstructionSet level);
std::optional<InstructionSet> InstructionSetNamed(std::string_view name);

// The environment variable that chooses the level, for benchmarks and tests.
inline constexpr char kInstructionSetVariable[] = "MERSENNE_INSTRUCTION_SET";

// The level the variable's value names, when the processor has it. With no
// value, a value that names no level, or a level above `best`, it is `best`:
// no choice makes the program run an instruction that the processor lacks.
InstructionSet ChooseInstructionSet(const char* value, InstructionSet best);

// The level of this run: the variable's choice, read at the first call.
InstructionSet ChosenInstructionSet();

}  // namespace mersenne

#endif  // MERSENNE_MERSENNE_INSTRUCTION_SETS_H_
