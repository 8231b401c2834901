// The built program, started with pipes: its standard output, standard error
// and exit status, byte for byte.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "mersenne/reader_levels.h"
#include "tests/program_run.h"
#include "tests/support/expected_output.h"

namespace end_to_end {
namespace {

using mersenne::kLevels;
using mersenne::kLevelVariable;
using mersenne::LevelEntry;
using test_support::NoneFound;
using test_support::Prompts;
using test_support::Report;

struct RunCase {
  std::string name;
  std::string input;
  std::string output;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class NormalRuns : public testing::TestWithParam<RunCase> {};

TEST_P(NormalRuns, EndWithStatusZeroAndNothingOnStandardError) {
  const Outcome outcome = RunProgram({.input = GetParam().input});
  EXPECT_EQ(outcome.output, GetParam().output);
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.exit_status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, NormalRuns,
    testing::Values(
        RunCase{"Example", "3\n3 7 8\n\n", Prompts("3") + Report("3 7 ")},
        RunCase{"CountZero", "0\n", Prompts("0") + NoneFound()},
        RunCase{"RestOfTheCountLineIsDiscarded", "5 1 2 3 4 5\n1 2 3 4 5\n",
                Prompts("5") + Report("3 ")},
        RunCase{"EveryMersennePrimeAndThreeComposites",
                "11\n3 7 31 127 2047 8191 131071 8388607 524287 536870911 "
                "2147483647\n\n",
                Prompts("11") +
                    Report("3 7 31 127 8191 131071 524287 2147483647 ")},
        RunCase{"Repeats", "4\n7 7 3 7\n\n", Prompts("4") + Report("7 7 3 7 ")},
        RunCase{"NeverSelected", "6\n0 1 2 -7 -2147483648 2147483646\n",
                Prompts("6") + NoneFound()},
        RunCase{"WindowsLineEnds", "2\r\n31\r\n127\r\n\r\n",
                Prompts("2") + Report("31 127 ")},
        RunCase{"InputEndsAfterTheCount", "2", Prompts("2") + NoneFound()},
        RunCase{"InputEndsAmongTheElements", "3\n127",
                Prompts("3") + Report("127 ")},
        RunCase{"NoInputAtAll", "", Prompts("0") + NoneFound()},
        RunCase{"CtrlZEndsTheInput", "2\n7\x1A 3\n",
                Prompts("2") + Report("7 ")}),
    [](const auto& info) { return info.param.name; });

// What a caller or a shell can hand a program, and still a normal run:
// pipes left non-blocking, with input that comes late and a reader that
// takes the output slowly, or a small stack.
struct EnvironmentCase {
  std::string name;
  Launch launch;
  std::string output;
};

void PrintTo(const EnvironmentCase& c, std::ostream* os) { *os << c.name; }

class HostileEnvironment : public testing::TestWithParam<EnvironmentCase> {};

TEST_P(HostileEnvironment, StillGivesANormalRun) {
  if (TargetUnderTest().windows) {
    GTEST_SKIP() << "what Linux hands a process";
  }
  const Outcome outcome = RunProgram(GetParam().launch);
  EXPECT_EQ(outcome.output, GetParam().output);
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.exit_status, 0);
}

std::string Sevens(int count) {
  std::string sevens;
  for (int i = 0; i < count; ++i) sevens += "7 ";
  return sevens;
}

constexpr rlim_t kSmallStack = 64 * 1024;
// More than a pipe holds, so that the program's writes would block.
constexpr int kManySevens = 100000;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Launches, HostileEnvironment,
    testing::Values(
        EnvironmentCase{"NonBlockingInputThatComesLate",
                        {.input = "3\n3 7 8\n\n", .non_blocking = true,
                         .input_delay = std::chrono::milliseconds(300)},
                        Prompts("3") + Report("3 7 ")},
        EnvironmentCase{"NonBlockingOutputToASlowReader",
                        {.input = std::to_string(kManySevens) + "\n" +
                                  Sevens(kManySevens),
                         .non_blocking = true,
                         .output_read_pause = std::chrono::milliseconds(2)},
                        Prompts(std::to_string(kManySevens)) +
                            Report(Sevens(kManySevens))},
        EnvironmentCase{"SmallStack",
                        {.input = "3\n3 7 8\n\n",
                         .limits = {{RLIMIT_STACK, kSmallStack}}},
                        Prompts("3") + Report("3 7 ")}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// Elements of every spelling, over several buffers of input: the Mersenne
// primes among other numbers, with signs, leading zeros up to 40 bytes a
// word (the rest of a longer run is the next word), among separators of
// every kind. `report` gets the primes in order.
std::string ElementsOfEverySpelling(std::string& report) {
  const std::string primes[] = {"3",    "7",      "31",     "127",
                                "8191", "131071", "524287", "2147483647"};
  const std::string others[] = {"0",           "8", "-7",  "2147483646",
                                "-2147483648", "1", "2047"};
  const std::string separators[] = {" ", "\r\n", "\t", "  \n", "\x01"};
  std::string elements;
  for (int i = 0; i < 30000; ++i) {
    const bool prime = i % 3 == 0;
    const std::string& value = prime ? primes[i % 8] : others[i % 7];
    const bool negative = value[0] == '-';
    const std::string sign = negative ? "-" : i % 4 == 0 ? "+" : "";
    const std::string zeros(i % 5 == 0 ? i % 23 : 0, '0');
    std::string word = sign + zeros + value.substr(negative ? 1 : 0);
    if (word.size() > 32) word = sign + value.substr(negative ? 1 : 0);
    elements += word + separators[i % 5];
    if (prime) report += value + " ";
  }
  return elements;
}

// The level of the reader changes nothing of a run, and one the processor
// lacks or that does not exist is none of its business: every level of
// every family, and a value that no level's name can ever be.
TEST(ReaderLevels, AllGiveTheSameRun) {
  std::string report;
  const std::string elements = ElementsOfEverySpelling(report);
  constexpr char kNoLevel[] = "no level";
  static_assert(!mersenne::IsLevelName(kNoLevel));
  std::vector<std::string> values = {kNoLevel};
  for (const LevelEntry& level : kLevels) values.emplace_back(level.name);
  for (const std::string& level : values) {
    SCOPED_TRACE(level);
    const Outcome outcome = RunProgram(
        {.input = "30000\n" + elements + "\n\n",
         .environment = {std::string(kLevelVariable) + "=" + level}});
    EXPECT_TRUE(outcome.output == Prompts("30000") + Report(report));
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.exit_status, 0);
  }
}

TEST(Arguments, AreIgnoredAndDoNotNameTheModule) {
  const Outcome normal =
      RunProgram({.input = "1\n7\n\n",
                  .arguments = {"/elsewhere/other.exe", "--help", "5"}});
  EXPECT_EQ(normal.output, Prompts("1") + Report("7 "));
  EXPECT_EQ(normal.exit_status, 0);

  const Outcome failed =
      RunProgram({.input = "x", .arguments = {"/elsewhere/other.exe"}});
  EXPECT_NE(
      failed.error.find(" in module " + TargetUnderTest().module_name + " at "),
      std::string::npos)
      << failed.error;
}

// Wine's system processes write to the standard error of the first process
// of their session. The tests start the session themselves, so that a run's
// standard error is its own process's alone, as Wine's trace of the modules
// that each thread loads shows: every line of it begins with the id of the
// thread that wrote it, and the program has one.
TEST(WineSession, LeavesARunsStandardErrorToItsOwnProcess) {
  if (!TargetUnderTest().windows) GTEST_SKIP() << "the sessions of Wine";
  const Outcome outcome =
      RunProgram({.input = "1\n7\n\n", .environment = {"WINEDEBUG=+loaddll"}});
  std::set<std::string> writers;
  std::istringstream lines(outcome.error);
  for (std::string line; std::getline(lines, line);) {
    writers.insert(line.substr(0, line.find(':')));
  }
  EXPECT_EQ(writers.size(), 1u) << outcome.error;
  EXPECT_EQ(outcome.exit_status, 0);
}

// Sized but never written, the two arrays of this count, 2 GiB each, are the
// system's zeroed pages and cost no memory.
TEST(LargestCount, RunsToItsEndWithoutTouchingItsStorage) {
  if (TargetUnderTest().has_32_bit_addresses) {
    GTEST_SKIP() << "a 32-bit process cannot have 2 GiB for one array; the "
                    "storage failure tests cover it";
  }
  const Outcome outcome = RunProgram({.input = "536870911"});
  EXPECT_EQ(outcome.output, Prompts("536870911") + NoneFound());
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.exit_status, 0);
  constexpr long kFarBelowOneArrayKib = 256 * 1024;
  // AddressSanitizer checks every element read against its shadow, an
  // eighth of the two arrays' size.
  constexpr long kShadowOfTheArraysKib = 4 * 1024 * 1024 / 8;
  EXPECT_LT(outcome.peak_memory_kib,
            kFarBelowOneArrayKib +
                (TargetUnderTest().sanitized ? kShadowOfTheArraysKib : 0));
}

}  // namespace
}  // namespace end_to_end
