#ifndef MERSENNE_MERSENNE_INSTRUCTION_SETS_H_
#define MERSENNE_MERSENNE_INSTRUCTION_SETS_H_

#include <cstdint>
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

// What a processor and its system report of the levels it has.
#if defined(__x86_64__) || defined(__i386__)
// The feature bits of CPUID leaf 1's ECX and leaf 7's EBX (subleaf 0), each
// 0 where the processor has no such leaf, and the state components that the
// system saves, XCR0 as XGETBV reads it, 0 where the system has not enabled
// XGETBV (OSXSAVE, bit 27 of leaf 1's ECX, clear).
struct ProcessorIdentification {
  std::uint32_t leaf1_ecx = 0;
  std::uint32_t leaf7_ebx = 0;
  std::uint64_t xcr0 = 0;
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
InstructionSet BestInstructionSetOf(const ProcessorIdentification& processor);

// The highest level of this processor, BestInstructionSetOf what it
// reports, found at the first call and the same for the whole run.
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
