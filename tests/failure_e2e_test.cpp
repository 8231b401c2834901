// The failure stop of the built program: what standard output holds first,
// the report on standard error, exit status 1, and never a signal.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/failure_report.h"
#include "tests/program_run.h"
#include "tests/support/code_location.h"
#include "tests/support/code_pages.h"
#include "tests/support/expected_output.h"

namespace end_to_end {
namespace {

using test_support::CountPrompt;
using test_support::Prompts;

// Fails the test unless the whole of standard error is one report.
FailureReport ParseReport(const std::string& error) {
  const std::optional<FailureReport> report =
      ParseFailureReport(error, TargetUnderTest().module_name, "\r\n");
  if (!report) {
    ADD_FAILURE() << "no failure report: " << testing::PrintToString(error);
    return {};
  }
  return *report;
}

struct FailureCase {
  std::string name;
  Launch launch;
  std::string output;
  std::string failure_class;
  std::string message;
  // Refused by the 2 GB address space of a 32-bit Windows process alone.
  bool needs_a_32_bit_windows_process = false;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class FailureStop : public testing::TestWithParam<FailureCase> {};

// The warnings of AddressSanitizer's allocator, which the storage failures
// make it give, are not the report's.
std::string WithoutRefusalWarning(const std::string& error) {
  if (!TargetUnderTest().sanitized) return error;
  return WithoutAllocationRefusals(error);
}

// qemu-user maps its own code and the program's memory in one process, and
// a limit on that process's address space is a limit on both.
constexpr char kEmulatorsAddressSpace[] =
    "the emulator shares the limit on the address space with the program";

bool LimitsTheEmulatorToo(const Launch& launch) {
  return !TargetUnderTest().emulator.empty() &&
         std::any_of(
             launch.limits.begin(), launch.limits.end(),
             [](const Limit& limit) { return limit.resource == RLIMIT_AS; });
}

TEST_P(FailureStop, ReportsOnStandardErrorAndEndsWithStatusOne) {
  const FailureCase& c = GetParam();
  if (LimitsTheEmulatorToo(c.launch)) GTEST_SKIP() << kEmulatorsAddressSpace;
  if (c.needs_a_32_bit_windows_process &&
      !TargetUnderTest().has_32_bit_addresses) {
    GTEST_SKIP() << "a 64-bit Windows process has room for any count; only "
                    "the shipped 32-bit program is refused its first array";
  }
  const Outcome outcome = RunProgram(c.launch);
  EXPECT_EQ(outcome.signal, 0);
  EXPECT_EQ(outcome.exit_status, 1);
  EXPECT_EQ(outcome.output, c.output);
  const FailureReport report =
      ParseReport(WithoutRefusalWarning(outcome.error));
  EXPECT_EQ(report.failure_class, c.failure_class);
  EXPECT_EQ(report.message, c.message);
}

constexpr rlim_t kMiB = 1024 * 1024;
constexpr rlim_t kSmallAddressSpace = 64 * kMiB;

std::string ManySevens(int count) {
  std::string input = std::to_string(count) + "\n";
  for (int i = 0; i < count; ++i) input += "7 ";
  return input;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    InputWords, FailureStop,
    testing::Values(
        FailureCase{"ElementWithLetters", {.input = "2\n7 12abc\n"},
                    Prompts("2"), "EInOutError", "Invalid numeric input."},
        FailureCase{"ElementWithComma", {.input = "2\n1,5 7\n"}, Prompts("2"),
                    "EInOutError", "Invalid numeric input."},
        FailureCase{"ElementWithPoint", {.input = "1\n2.0\n"}, Prompts("1"),
                    "EInOutError", "Invalid numeric input."},
        FailureCase{"CountIsNoNumber", {.input = "three\n1 2 3\n"},
                    CountPrompt(), "EInOutError", "Invalid numeric input."},
        FailureCase{"CountOutOfRange", {.input = "2147483648\n"},
                    CountPrompt(), "EInOutError", "Invalid numeric input."},
        FailureCase{"NegativeCount", {.input = "-3\n1 2 3\n"}, CountPrompt(),
                    "ERangeError", "Range check error."},
        FailureCase{"CountTooLargeForItsStorage", {.input = "536870912\n"},
                    CountPrompt(), "ERangeError", "Range check error."}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// The system's own descriptions of the errors met below, as Linux and Wine
// give them.
struct SystemMessages {
  std::string no_space;
  std::string output_closed;
  std::string reader_gone;
  std::string input_closed;
  std::string input_is_a_directory;
};

const SystemMessages& MessagesOfTheTarget() {
  static const SystemMessages kLinux{"No space left on device.",
                                     "Bad file descriptor.", "Broken pipe.",
                                     "Bad file descriptor.", "Is a directory."};
  static const SystemMessages kWine{"Disk full.", "Invalid handle.",
                                    "Pipe not connected.", "Invalid function.",
                                    "Invalid function."};
  return TargetUnderTest().windows ? kWine : kLinux;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Streams, FailureStop,
    testing::Values(
        FailureCase{"OutputToDevFull",
                    {.input = "1\n7\n\n", .output = Output::kDevFull}, "",
                    "EInOutError", MessagesOfTheTarget().no_space},
        FailureCase{"OutputClosed",
                    {.input = "1\n7\n\n", .output = Output::kClosed}, "",
                    "EInOutError", MessagesOfTheTarget().output_closed},
        FailureCase{"OutputReaderGoneAtTheEnd",
                    {.input = "1\n7\n\n", .output = Output::kReaderGone}, "",
                    "EInOutError", MessagesOfTheTarget().reader_gone},
        FailureCase{"OutputReaderGoneWhileTheBufferFills",
                    {.input = ManySevens(100000),
                     .output = Output::kReaderGone},
                    "", "EInOutError", MessagesOfTheTarget().reader_gone},
        FailureCase{"InputClosed", {.input_kind = Input::kClosed},
                    CountPrompt(), "EInOutError", MessagesOfTheTarget().input_closed},
        FailureCase{"InputIsADirectory", {.input_kind = Input::kDirectory},
                    CountPrompt(), "EInOutError",
                    MessagesOfTheTarget().input_is_a_directory}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// On Linux the address space is cut down for the storage failures. Under
// AddressSanitizer, which reserves terabytes for itself, its allocator is
// told to refuse blocks above that size instead. A 32-bit Windows process
// has 2 GB of address space, which one array of 500000000 elements cannot
// have.
Launch StorageRefused(const std::string& count) {
  Launch launch{.input = count + "\n"};
  if (TargetUnderTest().sanitized) {
    const char* options = std::getenv("ASAN_OPTIONS");
    launch.environment = {std::string("ASAN_OPTIONS=") +
                          (options ? options : "") +
                          ":allocator_may_return_null=1"
                          ":max_allocation_size_mb=64"};
  } else if (!TargetUnderTest().windows) {
    launch.limits = {{RLIMIT_AS, kSmallAddressSpace}};
  }
  return launch;
}

// Only the cut-down address space can give the first array and refuse the
// second, which is as large: the sanitizer's limit is per block, and what a
// Windows process has free besides depends on the system's layout.
bool CanRefuseTheSecondArrayOnly() {
  return !TargetUnderTest().windows && !TargetUnderTest().sanitized;
}

std::vector<FailureCase> StorageCases() {
  const bool windows = TargetUnderTest().windows;
  const std::string first_fails = windows ? "500000000" : "100000000";
  std::vector<FailureCase> cases{{"FirstArray", StorageRefused(first_fails),
                                  CountPrompt(), "EOutOfMemory",
                                  "Out of memory.", windows}};
  if (CanRefuseTheSecondArrayOnly()) {
    // 40 MB fits once in the space left, not twice.
    cases.push_back({"SecondArray", StorageRefused("10000000"),
                     Prompts("10000000"), "EOutOfMemory", "Out of memory."});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Storage, FailureStop,
                         testing::ValuesIn(StorageCases()),
                         [](const auto& info) { return info.param.name; });

// What a caller or a shell can hand a program: the run still ends through
// the failure stop, never by a signal. A file-size limit would end the
// process by SIGXFSZ; every byte that fits is delivered first.
std::vector<FailureCase> EnvironmentCases() {
  if (TargetUnderTest().windows) return {};  // limits of Linux processes
  const std::string sevens = ManySevens(1000);
  std::string report;
  for (int i = 0; i < 1000; ++i) report += "7 ";
  constexpr rlim_t kFitting = 1000;
  return {{"NoFileSizeAtAll",
           {.input = "1\n7\n\n",
            .output = Output::kFile,
            .limits = {{RLIMIT_FSIZE, 0}}},
           "",
           "EInOutError",
           "File too large."},
          {"FileSizeSmallerThanTheOutput",
           {.input = sevens,
            .output = Output::kFile,
            .limits = {{RLIMIT_FSIZE, kFitting}}},
           (Prompts("1000") + test_support::Report(report)).substr(0, kFitting),
           "EInOutError",
           "File too large."}};
}

INSTANTIATE_TEST_SUITE_P(Environment, FailureStop,
                         testing::ValuesIn(EnvironmentCases()),
                         [](const auto& info) { return info.param.name; });

// How a run with a limit on the address space ends.
enum class LimitedRun { kRefusedBeforeItsCode, kOutOfMemory, kNormal, kOther };

constexpr rlim_t kKiB = 1024;
constexpr rlim_t kPage = 4 * kKiB;
constexpr char kNormalInput[] = "3\n3 7 8\n\n";

Outcome RunWithAddressSpaceOf(rlim_t limit) {
  return RunProgram({.input = kNormalInput,
                     .limits = {{RLIMIT_AS, limit}},
                     .watch_main = true});
}

LimitedRun RunWithAddressSpace(rlim_t limit) {
  const Outcome outcome = RunWithAddressSpaceOf(limit);
  // The system's end of a run, before the program's main function: the
  // kernel ends with SIGSEGV an image that does not fit, the dynamic loader
  // ends with status 127 where it is refused memory, or crashes (glibc
  // 2.41's does in a band of a few pages), and so do the static C library's
  // start's own steps. Whatever it is, the run never reached main.
  if (outcome.reached == Reached::kNotItsCode) {
    return LimitedRun::kRefusedBeforeItsCode;
  }
  const std::string normal_output = Prompts("3") + test_support::Report("3 7 ");
  if (outcome.exit_status == 0 && outcome.error.empty() &&
      outcome.output == normal_output) {
    return LimitedRun::kNormal;
  }
  // What standard output held when the memory was refused comes first.
  if (outcome.exit_status == 1 &&
      normal_output.compare(0, outcome.output.size(), outcome.output) == 0 &&
      ParseReport(outcome.error).failure_class == "EOutOfMemory") {
    return LimitedRun::kOutOfMemory;
  }
  ADD_FAILURE() << "limit " << limit / kKiB << " KiB: status "
                << outcome.exit_status << ", signal " << outcome.signal << ", "
                << testing::PrintToString(outcome.error)
                << ", after the program's main function started";
  return LimitedRun::kOther;
}

// The first limit, in steps of a page, at which a run is `wanted`, by
// bisection between a limit below, where it is not, and one at which it is.
template <typename Wanted>
rlim_t FirstLimitWhere(Wanted wanted, rlim_t below, rlim_t at) {
  while (at - below > kPage) {
    const rlim_t middle = below + (at - below) / kPage / 2 * kPage;
    (wanted(RunWithAddressSpace(middle)) ? at : below) = middle;
  }
  return at;
}

// Between the last limit at which the system refuses to start the program
// and the first at which it runs normally, the program's code runs and is
// refused memory: it ends with the failure stop, never by a signal or by an
// exception that had no memory to be made. Above, every run is normal. Each
// run is followed to the program's main function, which tells the system's
// refusal, by the kernel, the dynamic loader or the C library's start, from
// the program's own end.
TEST(AddressSpace, RunOrOutOfMemoryAtEveryLimit) {
  if (TargetUnderTest().windows || TargetUnderTest().sanitized) {
    GTEST_SKIP() << "a limit of the Linux process, which AddressSanitizer "
                    "needs far more of";
  }
  if (!TargetUnderTest().emulator.empty()) {
    GTEST_SKIP() << kEmulatorsAddressSpace;
  }
  constexpr rlim_t kRefused = 1 * kMiB;
  constexpr rlim_t kEnough = 64 * kMiB;
  if (RunWithAddressSpaceOf(kEnough).reached == Reached::kUnwatched) {
    GTEST_SKIP() << "the program cannot be followed to its main function "
                    "here (ptrace is refused, the processor is not x86-64, "
                    "or the program has no symbol table)";
  }
  ASSERT_EQ(RunWithAddressSpace(kRefused), LimitedRun::kRefusedBeforeItsCode);
  ASSERT_EQ(RunWithAddressSpace(kEnough), LimitedRun::kNormal);
  const rlim_t last_refused =
      FirstLimitWhere(
          [](LimitedRun run) {
            return run != LimitedRun::kRefusedBeforeItsCode;
          },
          kRefused, kEnough) -
      kPage;
  const rlim_t first_normal =
      FirstLimitWhere([](LimitedRun run) { return run == LimitedRun::kNormal; },
                      last_refused, kEnough);

  int out_of_memory = 0;
  for (rlim_t limit = last_refused + kPage; limit < first_normal;
       limit += kPage) {
    if (RunWithAddressSpace(limit) == LimitedRun::kOutOfMemory) {
      ++out_of_memory;
    }
  }
  constexpr rlim_t kAbove = 256 * kKiB;
  for (rlim_t limit = first_normal; limit < first_normal + kAbove;
       limit += kPage) {
    EXPECT_EQ(RunWithAddressSpace(limit), LimitedRun::kNormal)
        << "limit " << limit / kKiB << " KiB";
  }
  if (out_of_memory == 0) {
    GTEST_SKIP() << "no limit between " << last_refused / kKiB
                 << " KiB, where the system refuses to start the program, and "
                 << first_normal / kKiB
                 << " KiB, where it runs normally, reaches the failure stop "
                    "on this machine";
  }
}

// A fresh folder for a copy of the program, or a symbolic link to it,
// removed with what it holds.
class ProgramCopy {
 public:
  enum class Kind { kCopy, kSymbolicLink };

  // Copies the program under test to name, in subfolders of a fresh folder.
  ProgramCopy(const std::filesystem::path& subfolders, const std::string& name,
              Kind kind = Kind::kCopy) {
    namespace fs = std::filesystem;
    std::string folder_template =
        (fs::temp_directory_path() / "mersenne-test-XXXXXX").string();
    if (mkdtemp(folder_template.data()) == nullptr) {
      throw std::runtime_error("mkdtemp failed");
    }
    folder_ = folder_template;
    fs::create_directories(folder_ / subfolders);
    path_ = folder_ / subfolders / name;
    if (kind == Kind::kCopy) {
      fs::copy_file(ProgramPath(), path_);
    } else {
      fs::create_symlink(fs::absolute(ProgramPath()), path_);
    }
  }
  ProgramCopy(const ProgramCopy&) = delete;
  ProgramCopy& operator=(const ProgramCopy&) = delete;
  ~ProgramCopy() { std::filesystem::remove_all(folder_); }

  std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path folder_;
  std::filesystem::path path_;
};

std::string ModuleNamed(const Outcome& outcome) {
  const std::string before = "Exception EInOutError in module ";
  if (outcome.error.rfind(before, 0) != 0) return outcome.error;
  return outcome.error.substr(before.size(),
                              outcome.error.find(" at ") - before.size());
}

// The report goes through the conversion from the ANSI to the OEM code page
// whole, module name included.
TEST(ModuleName, IsRecodedWithTheReport) {
  if (TargetUnderTest().windows) {
    GTEST_SKIP() << "Wine's ANSI code page follows the Linux locale, which "
                    "need not be Russian";
  }
  const ProgramCopy renamed("", test_support::Windows1251("Мерсенн"));
  const Outcome outcome = RunProgram({.input = "x", .program = renamed.Path()});
  EXPECT_EQ(ModuleNamed(outcome), test_support::Oem866("Мерсенн"));
}

// Longer than the 260 bytes that Windows paths were once limited to.
TEST(ModuleName, IsWholeFromADeepFolder) {
  const std::string deep = std::string(100, 'a') + "/" + std::string(100, 'b') +
                           "/" + std::string(100, 'c');
  const ProgramCopy copy(deep, TargetUnderTest().module_name);
  const Outcome outcome = RunProgram({.input = "x", .program = copy.Path()});
  EXPECT_EQ(ModuleNamed(outcome), TargetUnderTest().module_name);
}

// The module is named by the path the program was started by, not by the
// file that path leads to.
TEST(ModuleName, IsTheLastPartOfThePathStartedBy) {
  if (TargetUnderTest().windows) {
    GTEST_SKIP() << "Windows names the module by the executable's own file";
  }
  const ProgramCopy link("", "other-name", ProgramCopy::Kind::kSymbolicLink);
  const Outcome outcome = RunProgram({.input = "x", .program = link.Path()});
  EXPECT_EQ(ModuleNamed(outcome), "other-name");
}

using test_support::CodeLocation;
using test_support::LineOfTheCheck;
using test_support::Step;

struct AddressCase {
  std::string name;
  Launch launch;
  // Where the failing check may be named: its own function, or the one
  // that the compiler may have put it into.
  std::vector<std::string> functions;
  // The step whose check the case is held to.
  Step step;
  // The source file of the failing check.
  std::string file = "dialogue.cpp";
  // The launch is strace's, which makes the failing call fail.
  bool under_strace = false;
};

void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

class ReportedAddress : public testing::TestWithParam<AddressCase> {};

TEST_P(ReportedAddress, NamesTheFunctionAndLineOfTheFailingCheck) {
  const AddressCase& c = GetParam();
  if (LimitsTheEmulatorToo(c.launch)) GTEST_SKIP() << kEmulatorsAddressSpace;
  if (c.under_strace && !TargetUnderTest().emulator.empty()) {
    GTEST_SKIP() << "strace would trace the emulator's system calls, which "
                    "are not the program's";
  }
  if (c.under_strace && StraceProgram().empty()) {
    GTEST_SKIP() << "strace is not installed (.ci/install-test-tools "
                    "installs it)";
  }
  const Outcome outcome = RunProgram(c.launch);
  if (c.under_strace && outcome.error.starts_with("strace: ")) {
    GTEST_SKIP() << "strace cannot trace here: " << outcome.error;
  }
  const FailureReport report = ParseReport(outcome.error);
  const CodeLocation location = test_support::CodeLocationOf(
      TargetUnderTest().addr2line, ProgramPath(),
      static_cast<std::uint32_t>(std::stoul(report.address, nullptr, 16)));
  EXPECT_EQ(location.file, c.file) << report.address;
  EXPECT_NE(
      std::find(c.functions.begin(), c.functions.end(), location.function),
      c.functions.end())
      << report.address << " names " << location.function;
  EXPECT_EQ(location.line, LineOfTheCheck(c.file, c.step))
      << report.address << " names line " << location.line
      << ", not the check of the step ending in "
      << testing::PrintToString(c.step.back());
}

const std::string kRunDialogue = "RunDialogue";
const std::string kCheck = "CheckInOut(console)";

// A close of standard output that fails with EIO, as strace makes it fail:
// the only call it traces is the close of /dev/null, the output.
Launch CloseFails() {
  return UnderStrace(StraceProgram(),
                     {.input = "1\n7\n\n", .output = Output::kDevNull},
                     {"-o", "/dev/null", "-P", "/dev/null", "-e", "trace=close",
                      "-e", "inject=close:error=EIO"});
}

std::vector<AddressCase> AddressCases() {
  std::vector<AddressCase> cases{
      AddressCase{"CountWord",
                  {.input = "x"},
                  {kRunDialogue},
                  Step{"console.input.ReadInteger()",
                       "console.input.SkipLine()", kCheck}},
      AddressCase{"ElementWord",
                  {.input = "1\nx"},
                  {"ReadElements", kRunDialogue},
                  Step{"console.input.ReadIntegers(", "ArrayA.Length() - read",
                       kCheck}},
      AddressCase{"FirstPrompt",
                  {.output = Output::kDevFull},
                  {kRunDialogue},
                  Step{"ToOemText(kCountPrompt)",
                       "console.output.EndWriteStep()", kCheck}},
      // The buffer fills with the numbers, and its write fails.
      AddressCase{
          "NumberStep",
          {.input = ManySevens(100000), .output = Output::kReaderGone},
          {"WriteReport", kRunDialogue},
          Step{"console.output.WriteShortTextSteps(", "count - k)}, word_of)",
               "if (console.failure.Failed())", kCheck}},
      AddressCase{"FinalFlush",
                  {.output = Output::kReaderGone},
                  {kRunDialogue},
                  Step{"console.output.Flush()", kCheck}},
      AddressCase{"CountRange",
                  {.input = "-1"},
                  {kRunDialogue},
                  Step{"SetLength(ArrayA, count)"}}};
  if (CanRefuseTheSecondArrayOnly()) {
    cases.push_back({"SecondArray",
                     StorageRefused("10000000"),
                     {"SelectMersenneNumbers", kRunDialogue},
                     Step{"SetLength(MersenneNumbers, ArrayA.Length())"},
                     "selection.cpp"});
  }
  if (!TargetUnderTest().windows) {
    cases.push_back({"CloseOfTheOutput",
                     CloseFails(),
                     {kRunDialogue},
                     Step{"console.output.CloseOutput()", kCheck},
                     "dialogue.cpp",
                     true});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Checks, ReportedAddress,
                         testing::ValuesIn(AddressCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace end_to_end
