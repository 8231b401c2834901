#ifndef MERSENNE_TESTS_PROGRAM_RUN_H_
#define MERSENNE_TESTS_PROGRAM_RUN_H_

#include <sys/resource.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace end_to_end {

enum class Output {
  kPipe,        // read to its end by the test
  kFile,        // a fresh file, read by the test once the program has ended
  kDevFull,     // a character device that takes nothing
  kDevNull,     // a character device that takes everything and keeps nothing
  kClosed,      // no standard output at all
  kReaderGone,  // a pipe whose read end is closed before the program starts
};

enum class Input {
  kPipe,
  kFile,  // a file that holds the input, read whole in as few reads as it can
  kClosed,
  kDirectory,
};

// A limit of setrlimit, set for the program alone.
struct Limit {
  int resource;
  rlim_t value;
};

struct Launch {
  std::string input{};  // written to a standard input pipe, which then ends,
                        // or to the input file
  Input input_kind = Input::kPipe;
  Output output = Output::kPipe;
  std::vector<Limit> limits{};
  // The program's ends of its pipes are non-blocking, as a parent process
  // may leave them.
  bool non_blocking = false;
  // The input is written only after this pause, and the output pipe is read
  // a small piece at a time with this pause between pieces: a slow reader.
  std::chrono::milliseconds input_delay{0};
  std::chrono::milliseconds output_read_pause{0};
  // The argument list; empty: just the program's path. Under Wine, the first
  // is not passed on: it names the executable only to Linux.
  std::vector<std::string> arguments{};
  // The executable started; empty: the program under test.
  std::string program{};
  // NAME=value entries that the program's environment has in place of the
  // test's own ones of those names.
  std::vector<std::string> environment{};
  // The program is traced from its execve to its main function, so that
  // the outcome tells a run that the system ended before the program's own
  // code ran from one that the program's own code ended.
  bool watch_main = false;
};

// How far a watched run got (Launch::watch_main). Before main, the kernel,
// the dynamic loader and the C library's start (which a static program
// holds itself) set the process up.
enum class Reached {
  kUnwatched,   // not watched, or the watch cannot be kept here
  kNotItsCode,  // ended before main: the system's end
  kItsMain,
};

struct Outcome {
  std::string output;
  std::string error;
  int exit_status = -1;  // -1 when a signal ended the program
  int signal = 0;
  long peak_memory_kib = 0;  // the largest resident set
  Reached reached = Reached::kUnwatched;
};

// The build under test: the Linux one, started as it is, the 32-bit
// Windows one, started by Wine, or a Linux one for another processor,
// started by qemu-user.
struct Target {
  bool windows = false;
  std::string program{};      // the executable
  std::string module_name{};  // as the failure report names it
  std::string addr2line{};    // which turns its code locations into lines
  bool sanitized = false;     // built with AddressSanitizer
  bool static_pie = false;    // linked statically: no dynamic loader
  // qemu-user and its options, which start the program; empty when this
  // host runs it itself.
  std::vector<std::string> emulator{};
  bool has_32_bit_addresses = false;
  std::string wine{};         // which starts a Windows build
  std::string wine_prefix{};  // its Wine prefix; empty: Wine's own
};

const Target& TargetUnderTest();
// From here on the tests run the Windows executable at this path, under the
// Wine and in the prefix that its build names beside it, in a Wine session
// that this process starts and holds until it ends; false when the build
// names no Wine or its Wine is missing.
bool TestTheWindowsBuild(const std::string& program);
// From here on the tests run the program of the cross build in `folder`
// under the emulator that build names; false when it names none.
bool TestTheEmulatedBuild(const std::string& folder);

// The path of the built program under test.
std::string ProgramPath();

// What starts `program` of the target with `arguments`, the first of which
// is its argv[0] (the program's path when there are none): the file that
// execve runs, and its argument list.
struct Command {
  std::string executable;
  std::vector<std::string> arguments;
};
Command CommandOf(const std::string& program,
                  std::vector<std::string> arguments);

// The strings as the argument or environment list that execve takes; they
// must outlive it.
std::vector<char*> NullTerminated(std::vector<std::string>& strings);

// Starts the program, feeds it its input, and waits for it to end.
Outcome RunProgram(const Launch& launch);

// strace on the search path, or empty.
std::string StraceProgram();

// The launch as strace's, which starts the program under test with these
// options.
Launch UnderStrace(const std::string& strace, Launch launch,
                   const std::vector<std::string>& options);

}  // namespace end_to_end

#endif  // MERSENNE_TESTS_PROGRAM_RUN_H_
