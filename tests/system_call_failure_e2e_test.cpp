// The built program under strace, which makes one of its system calls fail
// at a time: every read and write of the standard streams that it makes once
// it has started, the close of standard output, and every call that maps or
// unmaps memory or moves the break. A failed read, write or close ends the
// run in the failure stop with the system's message; a read or write that
// was interrupted or would have blocked is made again and leaves the run as
// it was, and an interrupted close is no failure; refused memory gives the
// normal run or the failure stop with EOutOfMemory. No call ends the run by
// a signal.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tests/failure_report.h"
#include "tests/program_run.h"

namespace end_to_end {
namespace {

// One system call as strace shows it: "1234 read(0, "\x33...", 65536) = 9".
struct TracedCall {
  std::string name;
  std::string arguments;
  std::string result;        // what follows " = "
  int occurrence = 0;        // the how-manyeth call of its name, from 1
  std::size_t position = 0;  // in the trace's list of calls
};

// The first argument, which for read, write and close is the descriptor.
std::string FirstArgument(const TracedCall& call) {
  return call.arguments.substr(0, call.arguments.find(','));
}

bool OnAStandardStream(const TracedCall& call) {
  const std::string fd = FirstArgument(call);
  return fd == "0" || fd == "1" || fd == "2";
}

bool Injected(const TracedCall& call) {
  return call.result.ends_with("(INJECTED)");
}

bool IsReadOrWrite(const TracedCall& call) {
  return call.name == "read" || call.name == "write";
}

// A call whose first argument is a descriptor.
bool OnADescriptor(const TracedCall& call) {
  return IsReadOrWrite(call) || call.name == "close";
}

bool OnTheOutput(const TracedCall& call) {
  return OnADescriptor(call) && FirstArgument(call) == "1";
}

bool IsCloseOfTheOutput(const TracedCall& call) {
  return call.name == "close" && OnTheOutput(call);
}

// "write #3 of fd 1", "mmap #9": the same call in every run of a launch,
// whose addresses differ.
std::string Describe(const TracedCall& call) {
  return call.name + " #" + std::to_string(call.occurrence) +
         (OnADescriptor(call) ? " of fd " + FirstArgument(call) : "");
}

// A line that is no call (a signal, the end of the process) gives nothing.
std::optional<TracedCall> ParseCall(std::string_view line) {
  // strace lines up the results in a column: the " = " may follow blanks.
  const std::size_t name_start = line.find_first_not_of("0123456789 ");
  const std::size_t open = line.find('(');
  const std::size_t equals = line.rfind(" = ");
  const std::size_t close = line.rfind(')', equals);
  if (name_start == std::string_view::npos || open == std::string_view::npos ||
      equals == std::string_view::npos || close == std::string_view::npos ||
      close < open) {
    return std::nullopt;
  }
  return TracedCall{std::string(line.substr(name_start, open - name_start)),
                    std::string(line.substr(open + 1, close - open - 1)),
                    std::string(line.substr(equals + 3))};
}

// The bytes of the first string argument, which -xx writes as \x escapes
// only.
std::string StringArgument(const TracedCall& call) {
  const std::size_t open = call.arguments.find('"');
  const std::size_t close = call.arguments.find('"', open + 1);
  std::string bytes;
  constexpr std::size_t kEscape = sizeof "\\x00" - 1;
  for (std::size_t at = open + 1; at + kEscape <= close; at += kEscape) {
    bytes.push_back(static_cast<char>(
        std::stoi(call.arguments.substr(at + 2, 2), nullptr, 16)));
  }
  return bytes;
}

// A run of the program under strace, and its trace.
struct TracedRun {
  Outcome outcome;
  std::vector<TracedCall> calls;
  std::string end;  // "exited with 0", "killed by SIGABRT", ...
};

std::vector<TracedCall> ParseTrace(std::istream& trace, std::string& end) {
  std::vector<TracedCall> calls;
  std::map<std::string, int> occurrences;
  for (std::string line; std::getline(trace, line);) {
    if (const std::size_t at = line.find("+++ "); at != std::string::npos) {
      end = line.substr(at + 4, line.rfind(" +++") - at - 4);
    } else if (std::optional<TracedCall> call = ParseCall(line)) {
      call->occurrence = ++occurrences[call->name];
      call->position = calls.size();
      calls.push_back(std::move(*call));
    }
  }
  return calls;
}

// A fresh file for strace to write its trace to, which has no name: strace
// opens it through this process's descriptor of it, and it goes with the
// descriptor, so that a test killed on its timeout leaves no trace behind.
class TraceFile {
 public:
  TraceFile() : fd_(memfd_create("mersenne-trace", MFD_CLOEXEC)) {
    if (fd_ < 0) throw std::runtime_error("memfd_create failed");
    path_ = "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(fd_);
  }
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;
  ~TraceFile() { close(fd_); }

  const std::string& Path() const { return path_; }

 private:
  int fd_;
  std::string path_;
};

// What the program delivered to standard output, as its writes of
// descriptor 1 show it: the bytes that each write took.
std::string DeliveredOutput(const std::vector<TracedCall>& calls) {
  std::string output;
  for (const TracedCall& call : calls) {
    if (call.name != "write" || FirstArgument(call) != "1") continue;
    const long taken = std::stol(call.result);
    if (taken > 0) {
      output += StringArgument(call).substr(0, static_cast<std::size_t>(taken));
    }
  }
  return output;
}

// The largest write or read the program makes: one buffer. strace shows
// this much of every string.
constexpr int kLongestString = 65536;

// The program's run under strace, with these injections
// ("inject=read:...") or none; the trace shows every string whole, in \x
// escapes.
TracedRun RunTraced(const std::string& strace, const Launch& launch,
                    const std::vector<std::string>& injections) {
  const TraceFile trace_file;
  std::vector<std::string> options = {"-f",
                                      "-q",
                                      "-xx",
                                      "-s",
                                      std::to_string(kLongestString),
                                      "-o",
                                      trace_file.Path()};
  for (const std::string& injection : injections) {
    options.insert(options.end(), {"-e", injection});
  }
  TracedRun run{RunProgram(UnderStrace(strace, launch, options)), {}, {}};
  std::ifstream trace(trace_file.Path());
  run.calls = ParseTrace(trace, run.end);
  if (launch.output == Output::kDevNull) {
    run.outcome.output = DeliveredOutput(run.calls);
  }
  return run;
}

// A static program's C library starts it alone: its work is over once it has
// made the relocated data read-only, before the constructors run.
std::vector<TracedCall>::const_iterator EndOfStaticStartUp(
    const std::vector<TracedCall>& calls) {
  const auto protected_data =
      std::find_if(calls.begin(), calls.end(), [](auto& c) {
        return c.name == "mprotect" && c.arguments.ends_with(", PROT_READ");
      });
  return protected_data == calls.end() ? protected_data
                                       : std::next(protected_data);
}

// The loader's work is over once it unmaps its cache of the libraries' paths,
// the first file it maps. Every call after that is the program's, its
// libraries' initialisation included.
std::vector<TracedCall>::const_iterator EndOfStartUp(
    const std::vector<TracedCall>& calls) {
  if (TargetUnderTest().static_pie) return EndOfStaticStartUp(calls);
  const auto opened = std::find_if(calls.begin(), calls.end(), [](auto& c) {
    return c.name == "openat" && StringArgument(c) == "/etc/ld.so.cache";
  });
  const auto mapped = std::find_if(opened, calls.end(),
                                   [](auto& c) { return c.name == "mmap"; });
  if (mapped == calls.end()) return calls.end();
  const std::string address = mapped->result;
  const auto unmapped = std::find_if(mapped, calls.end(), [&](auto& c) {
    return c.name == "munmap" && FirstArgument(c) == address;
  });
  return unmapped == calls.end() ? unmapped : std::next(unmapped);
}

struct SweepRun {
  std::string name;
  Launch launch;
  bool ends_in_the_failure_stop = false;
};

void PrintTo(const SweepRun& run, std::ostream* os) { *os << run.name; }

// More numbers than three of the program's input and output buffers hold.
constexpr int kManyNumbers = 100000;

// The count kManyNumbers, then sevens, each with a blank after it, for all
// elements but the last, which is last_word.
std::string ManyNumbersEndingIn(const std::string& last_word) {
  std::string input = std::to_string(kManyNumbers) + "\n";
  for (int i = 1; i < kManyNumbers; ++i) input += "7 ";
  return input + last_word + "\n";
}

// clang-format off
const SweepRun kRuns[] = {
    {"SmallDialogue", {.input = "3\n3 7 8\n\n"}},
    {"SeveralBuffers", {.input = ManyNumbersEndingIn("7"),
                        .input_kind = Input::kFile, .output = Output::kFile}},
    // Every write step is delivered at once, in a write of its own.
    {"OutputToACharacterDevice", {.input = "5\n3 7 31 127 8\n\n",
                                  .output = Output::kDevNull}},
    // The run ends in the failure stop anyway. Standard output holds less
    // than a buffer at the failure: every write is the failure stop's own.
    {"BadWordAfterManyNumbers", {.input = ManyNumbersEndingIn("x"),
                                 .input_kind = Input::kFile}, true},
};
// clang-format on

// Whether `error` is the report of the failure stop for an EInOutError or
// EOutOfMemory with this message, which has no full stop of its own.
bool IsTheReportOf(const std::string& error, const std::string& failure_class,
                   const std::string& message) {
  const std::optional<FailureReport> report =
      ParseFailureReport(error, TargetUnderTest().module_name, "\r\n");
  return report && report->failure_class == failure_class &&
         report->message == message + ".";
}

// The errors of a read or write that end the run, with the system's
// descriptions of them.
const std::map<std::string, std::string> kFailures = {
    {"EIO", "Input/output error"},    {"ENOSPC", "No space left on device"},
    {"EPIPE", "Broken pipe"},         {"EFBIG", "File too large"},
    {"EBADF", "Bad file descriptor"},
};

// How the system refuses memory. mmap fails with ENOMEM; brk has no error
// code: the kernel leaves the break where it was and returns it, and the C
// library sees that it is below the break it asked for. An injected -ENOMEM
// would read as a break near the top of the address space, which the C
// library would take for its heap grown. The old break differs from run to
// run; 0, below every break asked for, is the same refusal to the C library.
std::string Refusal(const std::string& call_name) {
  return call_name == "brk" ? "retval=0" : "error=ENOMEM";
}

std::string Injection(const std::string& call_name, const std::string& fault,
                      const std::string& when) {
  return "inject=" + call_name + ":" + fault + ":when=" + when;
}

constexpr char kSanitizersMemory[] =
    "AddressSanitizer maps memory of its own and ends the run when it is "
    "refused";
constexpr char kStartUpHeapIsEnough[] =
    "the static program's run asks for no memory once started: the heap its "
    "C library took in the start-up holds all it needs";

// The errors of a read or write that the program makes again.
const std::vector<std::string> kMadeAgain = {"EINTR", "EAGAIN"};

// The errors that a close reports of the writes it still had to deliver,
// which end the run as a failed write would.
const std::map<std::string, std::string> kCloseFailures = {
    {"EIO", "Input/output error"},
    {"ENOSPC", "No space left on device"},
    {"EDQUOT", "Disk quota exceeded"},
};

class EverySystemCall : public testing::TestWithParam<SweepRun> {
 protected:
  void SetUp() override {
    if (!TargetUnderTest().emulator.empty()) {
      GTEST_SKIP() << "strace would trace the emulator's system calls, which "
                      "are not the program's";
    }
    if (strace_.empty()) {
      GTEST_SKIP() << "strace is not installed (.ci/install-test-tools "
                      "installs it)";
    }
    clean_ = RunTraced(strace_, GetParam().launch, {});
    // Where ptrace is not permitted, the trace shows no call at all.
    if (clean_.calls.empty() || clean_.calls.front().name != "execve") {
      GTEST_SKIP() << "strace cannot trace here: " << clean_.outcome.error;
    }
    ASSERT_NE(EndOfStartUp(clean_.calls), clean_.calls.end())
        << "the trace shows no end of the loader's work";
  }

  // The closes of standard output in the clean run.
  std::vector<TracedCall> ClosesOfTheOutput() const {
    std::vector<TracedCall> closes;
    std::copy_if(EndOfStartUp(clean_.calls), clean_.calls.end(),
                 std::back_inserter(closes), IsCloseOfTheOutput);
    return closes;
  }

  // The calls that the clean run made once it had started, of those that
  // wanted says.
  template <typename Wanted>
  std::vector<TracedCall> ProgramCalls(Wanted wanted) const {
    std::vector<TracedCall> calls;
    std::copy_if(EndOfStartUp(clean_.calls), clean_.calls.end(),
                 std::back_inserter(calls), wanted);
    EXPECT_FALSE(calls.empty()) << "the clean run made no such calls";
    return calls;
  }

  std::vector<TracedCall> StreamReadsAndWrites() const {
    return ProgramCalls([](const TracedCall& call) {
      return IsReadOrWrite(call) && OnAStandardStream(call);
    });
  }

  // A query of the break, brk(NULL), cannot be refused.
  static bool IsMemoryCall(const TracedCall& call) {
    return call.name == "mmap" || call.name == "munmap" ||
           (call.name == "brk" && FirstArgument(call) != "NULL");
  }

  std::vector<TracedCall> MemoryCalls() const {
    return ProgramCalls(IsMemoryCall);
  }

  // A static program's C library takes its first heap in the start-up, and
  // that holds all that a small run asks for: there is nothing to refuse.
  bool StaticRunAsksForNoMemory() const {
    return TargetUnderTest().static_pie &&
           std::none_of(EndOfStartUp(clean_.calls), clean_.calls.end(),
                        IsMemoryCall);
  }

  // The run again with these injections. The trace must show that the first
  // call they failed is first, and the program's own end.
  TracedRun Injecting(const std::vector<std::string>& injections,
                      const TracedCall& first) const {
    TracedRun run = RunTraced(strace_, GetParam().launch, injections);
    const auto injected =
        std::find_if(run.calls.begin(), run.calls.end(), Injected);
    if (injected == run.calls.end()) {
      ADD_FAILURE() << "no call failed";
    } else {
      EXPECT_EQ(Describe(*injected), Describe(first));
    }
    EXPECT_EQ(run.outcome.signal, 0);
    EXPECT_EQ(run.end,
              "exited with " + std::to_string(run.outcome.exit_status));
    return run;
  }

  // The run again, with that one call failing as fault says ("error=EIO"),
  // and no other.
  Outcome FailingOnce(const TracedCall& call, const std::string& fault) const {
    const TracedRun run = Injecting(
        {Injection(call.name, fault, std::to_string(call.occurrence))}, call);
    EXPECT_EQ(std::count_if(run.calls.begin(), run.calls.end(), Injected), 1);
    return run.outcome;
  }

  // The occurrence that the next call of this name after `after`'s place in
  // the clean run has, or `after`'s own.
  int OccurrenceFrom(const std::string& name, const TracedCall& after) const {
    const auto begin = clean_.calls.begin();
    return 1 + static_cast<int>(std::count_if(
                   begin, begin + static_cast<std::ptrdiff_t>(after.position),
                   [&](const TracedCall& c) { return c.name == name; }));
  }

  // The run again, with every mapping and every new break refused from call
  // on: memory has run out.
  Outcome OutOfMemoryFrom(const TracedCall& call) const {
    std::vector<std::string> injections;
    for (const std::string name : {"mmap", "brk"}) {
      injections.push_back(
          Injection(name, Refusal(name),
                    std::to_string(OccurrenceFrom(name, call)) + "+"));
    }
    return Injecting(injections, call).outcome;
  }

  void ExpectOutputIsAPrefix(const Outcome& outcome) const {
    EXPECT_TRUE(clean_.outcome.output.starts_with(outcome.output))
        << "standard output, " << outcome.output.size()
        << " bytes, is no prefix of the normal run's "
        << clean_.outcome.output.size();
  }

  void ExpectTheNormalRun(const Outcome& outcome) const {
    EXPECT_EQ(outcome.exit_status, clean_.outcome.exit_status);
    EXPECT_TRUE(outcome.output == clean_.outcome.output)
        << "standard output differs from the normal run's";
    EXPECT_EQ(outcome.error, clean_.outcome.error);
  }

  void ExpectTheNormalRunOrOutOfMemory(const Outcome& outcome) const {
    if (outcome.error == clean_.outcome.error) {
      ExpectTheNormalRun(outcome);
      return;
    }
    EXPECT_EQ(outcome.exit_status, 1);
    ExpectOutputIsAPrefix(outcome);
    EXPECT_TRUE(IsTheReportOf(outcome.error, "EOutOfMemory", "Out of memory"))
        << outcome.error;
  }

  bool EndsInTheFailureStopAnyway() const {
    return clean_.outcome.exit_status == 1;
  }

  const std::string strace_ = StraceProgram();
  TracedRun clean_;
};

TEST_P(EverySystemCall, FailedReadOrWriteEndsInTheFailureStop) {
  for (const TracedCall& call : StreamReadsAndWrites()) {
    for (const auto& [error, message] : kFailures) {
      SCOPED_TRACE(Describe(call) + " fails with " + error);
      const Outcome outcome = FailingOnce(call, "error=" + error);
      EXPECT_EQ(outcome.exit_status, 1);
      ExpectOutputIsAPrefix(outcome);
      if (FirstArgument(call) == "2") {
        EXPECT_EQ(outcome.error, "") << "the report itself failed";
      } else if (EndsInTheFailureStopAnyway() && call.name == "write") {
        EXPECT_EQ(outcome.error, clean_.outcome.error)
            << "the report of the first failure";
      } else {
        EXPECT_TRUE(IsTheReportOf(outcome.error, "EInOutError", message))
            << outcome.error;
      }
    }
  }
}

TEST_P(EverySystemCall, InterruptedOrWouldBlockReadOrWriteIsMadeAgain) {
  for (const TracedCall& call : StreamReadsAndWrites()) {
    for (const std::string& error : kMadeAgain) {
      SCOPED_TRACE(Describe(call) + " fails with " + error);
      ExpectTheNormalRun(FailingOnce(call, "error=" + error));
    }
  }
}

// Standard output is closed once, after its last write, and never by the
// failure stop.
TEST_P(EverySystemCall, OutputIsClosedOnceAfterItsLastWrite) {
  const std::vector<TracedCall> closes = ClosesOfTheOutput();
  if (EndsInTheFailureStopAnyway()) {
    EXPECT_TRUE(closes.empty()) << "the failure stop closed standard output";
    return;
  }
  ASSERT_EQ(closes.size(), 1U);
  const auto last_call =
      std::find_if(clean_.calls.rbegin(), clean_.calls.rend(), OnTheOutput);
  EXPECT_EQ(Describe(*last_call), Describe(closes.front()))
      << "standard output is used after its close";
}

// What the run does on standard output after the call at `position` of its
// trace: nothing.
void ExpectNoUseOfTheOutputAfter(const TracedRun& run, std::size_t position) {
  const auto after = run.calls.begin() + static_cast<std::ptrdiff_t>(position);
  const auto use = std::find_if(std::next(after), run.calls.end(), OnTheOutput);
  EXPECT_TRUE(use == run.calls.end())
      << Describe(*use) << " after the close of standard output";
}

// The runs that reach the close of standard output: those that end
// normally.
class ClosingRun : public EverySystemCall {
 protected:
  void SetUp() override {
    EverySystemCall::SetUp();
    if (IsSkipped()) return;
    ASSERT_FALSE(EndsInTheFailureStopAnyway())
        << "the run ends before standard output is closed";
  }
};

std::vector<SweepRun> ClosingRuns() {
  std::vector<SweepRun> runs;
  std::copy_if(
      std::begin(kRuns), std::end(kRuns), std::back_inserter(runs),
      [](const SweepRun& run) { return !run.ends_in_the_failure_stop; });
  return runs;
}

// The report is the only output after the close: standard output is neither
// written nor closed again.
TEST_P(ClosingRun, FailedCloseOfTheOutputEndsInTheFailureStop) {
  for (const TracedCall& close : ClosesOfTheOutput()) {
    for (const auto& [error, message] : kCloseFailures) {
      SCOPED_TRACE(Describe(close) + " fails with " + error);
      const TracedRun run =
          Injecting({Injection("close", "error=" + error,
                               std::to_string(close.occurrence))},
                    close);
      EXPECT_EQ(run.outcome.exit_status, 1);
      EXPECT_TRUE(run.outcome.output == clean_.outcome.output)
          << "standard output differs from the normal run's";
      EXPECT_TRUE(IsTheReportOf(run.outcome.error, "EInOutError", message))
          << run.outcome.error;
      const auto failed =
          std::find_if(run.calls.begin(), run.calls.end(), Injected);
      if (failed != run.calls.end()) {
        ExpectNoUseOfTheOutputAfter(run, failed->position);
      }
    }
  }
}

// Linux has released the descriptor all the same: it is not closed again.
TEST_P(ClosingRun, InterruptedCloseOfTheOutputIsNoFailure) {
  for (const TracedCall& close : ClosesOfTheOutput()) {
    SCOPED_TRACE(Describe(close) + " fails with EINTR");
    const TracedRun run = Injecting(
        {Injection("close", "error=EINTR", std::to_string(close.occurrence))},
        close);
    ExpectTheNormalRun(run.outcome);
    const auto failed =
        std::find_if(run.calls.begin(), run.calls.end(), Injected);
    if (failed != run.calls.end()) {
      ExpectNoUseOfTheOutputAfter(run, failed->position);
    }
  }
}

TEST_P(EverySystemCall, RefusedMemoryGivesTheNormalRunOrOutOfMemory) {
  if (TargetUnderTest().sanitized) GTEST_SKIP() << kSanitizersMemory;
  if (StaticRunAsksForNoMemory()) GTEST_SKIP() << kStartUpHeapIsEnough;
  for (const TracedCall& call : MemoryCalls()) {
    SCOPED_TRACE(Describe(call) + " is refused");
    ExpectTheNormalRunOrOutOfMemory(FailingOnce(call, Refusal(call.name)));
  }
}

// The C library falls back on the other way of getting memory when one is
// refused; once both are, the program is out of memory.
TEST_P(EverySystemCall, MemoryRunningOutGivesTheNormalRunOrOutOfMemory) {
  if (TargetUnderTest().sanitized) GTEST_SKIP() << kSanitizersMemory;
  if (StaticRunAsksForNoMemory()) GTEST_SKIP() << kStartUpHeapIsEnough;
  for (const TracedCall& call : MemoryCalls()) {
    if (call.name == "munmap") continue;  // gives back, asks for nothing
    SCOPED_TRACE("memory is refused from " + Describe(call) + " on");
    ExpectTheNormalRunOrOutOfMemory(OutOfMemoryFrom(call));
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, EverySystemCall, testing::ValuesIn(kRuns),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Runs, ClosingRun, testing::ValuesIn(ClosingRuns()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace end_to_end
