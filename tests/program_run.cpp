#include "tests/program_run.h"

#include <elf.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/auxv.h>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>

namespace end_to_end {
namespace {

constexpr int kReadEnd = 0;
constexpr int kWriteEnd = 1;
constexpr int kChildSetupFailed = 125;
constexpr int kTraceRefused = 124;

// main is watched with a breakpoint instruction, whose size and whose
// report of the instruction pointer are the processor's own.
#if defined(__x86_64__)
constexpr bool kCanWatchMain = true;
#else
constexpr bool kCanWatchMain = false;
#endif

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + strerror(errno));
}

std::array<int, 2> MakePipe() {
  std::array<int, 2> ends{};
  Check(pipe2(ends.data(), O_CLOEXEC) == 0, "pipe2");
  return ends;
}

// In the child, between fork and exec: only async-signal-safe calls.
void PlaceOnto(int fd, int target) {
  if (dup2(fd, target) < 0) _exit(kChildSetupFailed);
}

int OpenDevice(const char* path) {
  const int device = open(path, O_WRONLY);
  if (device < 0) _exit(kChildSetupFailed);
  return device;
}

[[noreturn]] void StartChild(const Launch& launch, const std::array<int, 2>& in,
                             const std::array<int, 2>& out,
                             const std::array<int, 2>& err, int input_file,
                             int output_file, const char* program,
                             const std::vector<char*>& argv,
                             const std::vector<char*>& envp) {
  signal(SIGPIPE, SIG_DFL);  // the test ignores it; the program must cope
  switch (launch.input_kind) {
    case Input::kPipe:
      PlaceOnto(in[kReadEnd], STDIN_FILENO);
      break;
    case Input::kFile:
      PlaceOnto(input_file, STDIN_FILENO);
      break;
    case Input::kClosed:
      close(STDIN_FILENO);
      break;
    case Input::kDirectory: {
      const int directory = open("/", O_RDONLY | O_DIRECTORY);
      if (directory < 0) _exit(kChildSetupFailed);
      PlaceOnto(directory, STDIN_FILENO);
      break;
    }
  }
  switch (launch.output) {
    case Output::kPipe:
    case Output::kReaderGone:
      PlaceOnto(out[kWriteEnd], STDOUT_FILENO);
      break;
    case Output::kFile:
      PlaceOnto(output_file, STDOUT_FILENO);
      break;
    case Output::kDevFull:
      PlaceOnto(OpenDevice("/dev/full"), STDOUT_FILENO);
      break;
    case Output::kDevNull:
      PlaceOnto(OpenDevice("/dev/null"), STDOUT_FILENO);
      break;
    case Output::kClosed:
      close(STDOUT_FILENO);
      break;
  }
  PlaceOnto(err[kWriteEnd], STDERR_FILENO);
  for (const Limit& limit : launch.limits) {
    const rlimit value{limit.value, limit.value};
    if (setrlimit(limit.resource, &value) != 0) _exit(kChildSetupFailed);
  }
  // Stopped once execve has replaced the image, for the parent to follow.
  if (launch.watch_main && kCanWatchMain &&
      ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
    _exit(kTraceRefused);
  }
  execve(program, argv.data(), envp.data());
  _exit(kChildSetupFailed);
}

std::string_view NameOf(std::string_view entry) {
  return entry.substr(0, entry.find('='));
}

// The test's environment with the launch's entries in place of its own.
std::vector<std::string> EnvironmentOf(const Launch& launch) {
  std::vector<std::string> entries = launch.environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const bool replaced = std::any_of(
        launch.environment.begin(), launch.environment.end(),
        [&](const std::string& own) { return NameOf(own) == NameOf(*entry); });
    if (!replaced) entries.emplace_back(*entry);
  }
  return entries;
}

void SetNonBlocking(int fd) {
  Check(fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) == 0, "fcntl");
}

bool WouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK; }

// Feeds the input and collects both outputs at once, so that neither side
// waits on a full pipe: the test's own end of the input is non-blocking, so
// a program that fills its output before it reads cannot hold it up.
void Exchange(const Launch& launch, int input, int output,
              std::string& output_text, int error, std::string& error_text) {
  using Clock = std::chrono::steady_clock;
  std::string_view to_write =
      launch.input_kind == Input::kPipe ? launch.input : std::string_view();
  const Clock::time_point write_from = Clock::now() + launch.input_delay;
  const bool slow_reader = launch.output_read_pause.count() > 0;
  // A slow reader takes a small piece at a time.
  const std::size_t piece = slow_reader ? 4096 : 65536;
  SetNonBlocking(input);
  std::array<pollfd, 3> watched{pollfd{-1, POLLOUT, 0},
                                pollfd{output, POLLIN, 0},
                                pollfd{error, POLLIN, 0}};
  std::array<std::string*, 3> texts{nullptr, &output_text, &error_text};
  if (to_write.empty()) close(input);
  while (watched[1].fd >= 0 || watched[2].fd >= 0) {
    const bool writing = !to_write.empty();
    const bool may_write = writing && Clock::now() >= write_from;
    watched[0].fd = may_write ? input : -1;
    Check(poll(watched.data(), watched.size(),
               writing && !may_write ? 10 : -1) >= 0 ||
              errno == EINTR,
          "poll");
    if (watched[0].fd >= 0 && watched[0].revents != 0) {
      const ssize_t written = write(input, to_write.data(), to_write.size());
      if (written > 0) to_write.remove_prefix(static_cast<size_t>(written));
      if ((written < 0 && !WouldBlock()) || to_write.empty()) {
        // done, or the program left
        to_write = {};
        close(input);
      }
    }
    for (std::size_t i = 1; i < watched.size(); ++i) {
      if (watched[i].fd < 0 || watched[i].revents == 0) continue;
      std::array<char, 65536> chunk;
      const ssize_t count = read(watched[i].fd, chunk.data(), piece);
      if (count > 0) {
        texts[i]->append(chunk.data(), static_cast<size_t>(count));
        if (i == 1 && slow_reader) {
          std::this_thread::sleep_for(launch.output_read_pause);
        }
      } else {
        close(watched[i].fd);
        watched[i].fd = -1;
      }
    }
  }
  if (!to_write.empty()) close(input);
}

// A file of its own for the program's input or output, gone once it is
// closed.
int MakeFile() {
  const int fd = open(std::filesystem::temp_directory_path().c_str(),
                      O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  Check(fd >= 0, "open O_TMPFILE");
  return fd;
}

// The input, in a file that is read from its start.
int MakeInputFile(std::string_view input) {
  const int fd = MakeFile();
  while (!input.empty()) {
    const ssize_t written = write(fd, input.data(), input.size());
    Check(written > 0, "write");
    input.remove_prefix(static_cast<std::size_t>(written));
  }
  Check(lseek(fd, 0, SEEK_SET) == 0, "lseek");
  return fd;
}

// What wait4 says of a child: how it ended, or why it stopped.
struct ChildState {
  int status = 0;
  rusage usage{};
};

ChildState WaitFor(pid_t child) {
  ChildState state;
  Check(wait4(child, &state.status, 0, &state.usage) == child, "wait4");
  return state;
}

#if defined(__x86_64__)
// The program's entry point, from the auxiliary vector that the kernel gave
// its new image.
std::uintptr_t EntryPointOf(pid_t child) {
  std::ifstream vector("/proc/" + std::to_string(child) + "/auxv",
                       std::ios::binary);
  std::array<std::uintptr_t, 2> entry{};
  while (vector.read(reinterpret_cast<char*>(entry.data()), sizeof entry)) {
    if (entry[0] == AT_ENTRY) return entry[1];
  }
  throw std::runtime_error("no entry point in the auxiliary vector");
}

template <typename Part>
Part PartOf(const std::string& image, std::size_t offset) {
  Part part{};
  Check(offset + sizeof part <= image.size(), "a truncated ELF file");
  std::memcpy(&part, image.data() + offset, sizeof part);
  return part;
}

// Where main and the entry point are in the program's file, by its header
// and its symbol table; main is 0 where the table names none.
struct FileAddresses {
  std::uintptr_t entry = 0;
  std::uintptr_t main = 0;
};

FileAddresses AddressesInTheFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string image{std::istreambuf_iterator<char>(file), {}};
  const auto header = PartOf<Elf64_Ehdr>(image, 0);
  FileAddresses addresses{.entry = header.e_entry};
  for (std::size_t i = 0; i < header.e_shnum; ++i) {
    const auto table =
        PartOf<Elf64_Shdr>(image, header.e_shoff + i * sizeof(Elf64_Shdr));
    if (table.sh_type != SHT_SYMTAB) continue;
    const auto names = PartOf<Elf64_Shdr>(
        image, header.e_shoff + table.sh_link * sizeof(Elf64_Shdr));
    for (std::size_t at = 0; at + sizeof(Elf64_Sym) <= table.sh_size;
         at += sizeof(Elf64_Sym)) {
      const auto symbol = PartOf<Elf64_Sym>(image, table.sh_offset + at);
      if (ELF64_ST_TYPE(symbol.st_info) == STT_FUNC &&
          image.compare(names.sh_offset + symbol.st_name, sizeof "main", "main",
                        sizeof "main") == 0) {
        addresses.main = symbol.st_value;
      }
    }
  }
  return addresses;
}

// Untraced from here, with the signal that stopped it passed on, if any.
void LetGo(pid_t child, int signal_to_pass) {
  Check(ptrace(PTRACE_DETACH, child, nullptr,
               reinterpret_cast<void*>(
                   static_cast<std::intptr_t>(signal_to_pass))) == 0,
        "PTRACE_DETACH");
}

constexpr long kBreakpoint = 0xCC;  // int3, one byte
constexpr long kLowByte = 0xFF;

void PokeText(pid_t child, std::uintptr_t address, long word) {
  Check(ptrace(PTRACE_POKETEXT, child, reinterpret_cast<void*>(address),
               reinterpret_cast<void*>(word)) == 0,
        "PTRACE_POKETEXT");
}

// Follows the traced child from its execve to its main function, with a
// breakpoint there, and lets it go on untraced from main's first
// instruction. A child that ends or is stopped by a signal first never ran
// the program's own code: the kernel ended it in execve, or the dynamic
// loader or the C library's start ended or crashed. `ended` is set when
// the child has ended here.
Reached FollowToMain(pid_t child, const std::string& program,
                     std::optional<ChildState>& ended) {
  ChildState state = WaitFor(child);
  if (!WIFSTOPPED(state.status)) {
    ended = state;
    const bool refused =
        WIFEXITED(state.status) && WEXITSTATUS(state.status) == kTraceRefused;
    return refused ? Reached::kUnwatched : Reached::kNotItsCode;
  }
  if (WSTOPSIG(state.status) != SIGTRAP) {  // a signal within execve
    LetGo(child, WSTOPSIG(state.status));
    return Reached::kNotItsCode;
  }
  const FileAddresses in_the_file = AddressesInTheFile(program);
  if (in_the_file.main == 0) {
    LetGo(child, 0);
    return Reached::kUnwatched;
  }
  // A position-independent program is loaded wherever the kernel chose.
  const std::uintptr_t main =
      in_the_file.main + (EntryPointOf(child) - in_the_file.entry);
  errno = 0;
  const long word =
      ptrace(PTRACE_PEEKTEXT, child, reinterpret_cast<void*>(main), nullptr);
  Check(errno == 0, "PTRACE_PEEKTEXT");
  PokeText(child, main, (word & ~kLowByte) | kBreakpoint);
  Check(ptrace(PTRACE_CONT, child, nullptr, nullptr) == 0, "PTRACE_CONT");
  state = WaitFor(child);
  if (!WIFSTOPPED(state.status)) {
    ended = state;
    return Reached::kNotItsCode;
  }
  user_regs_struct registers{};
  Check(ptrace(PTRACE_GETREGS, child, nullptr, &registers) == 0,
        "PTRACE_GETREGS");
  // The breakpoint reports the address after itself.
  const bool at_main =
      WSTOPSIG(state.status) == SIGTRAP && registers.rip == main + 1;
  PokeText(child, main, word);
  if (at_main) {
    registers.rip = main;
    Check(ptrace(PTRACE_SETREGS, child, nullptr, &registers) == 0,
          "PTRACE_SETREGS");
  }
  LetGo(child, at_main ? 0 : WSTOPSIG(state.status));
  return at_main ? Reached::kItsMain : Reached::kNotItsCode;
}
#else
Reached FollowToMain(pid_t, const std::string&, std::optional<ChildState>&) {
  return Reached::kUnwatched;
}
#endif

std::string ReadWhole(int fd) {
  std::string text;
  std::array<char, 65536> chunk;
  for (ssize_t count; (count = pread(fd, chunk.data(), chunk.size(),
                                     static_cast<off_t>(text.size()))) > 0;) {
    text.append(chunk.data(), static_cast<std::size_t>(count));
  }
  return text;
}

// Wine starts a session's system processes (services.exe, explorer.exe, the
// driver hosts in winedevice.exe) from the first process of the session,
// and they keep its Linux standard error until the session ends. Had a run
// of the program started the session, its standard error would not end with
// the run, and would take what those processes write: the report of a
// driver host that crashed in Wine's ntoskrnl.exe under load, say. A Wine
// command interpreter that reads from a pipe of this process starts the
// session before any run, with its standard error on /dev/null, and holds
// it until this process ends: the pipe's last writer is gone then, and the
// interpreter leaves at the end of its input. Both pipes stay open here,
// close-on-exec, so that what the interpreter writes never meets a closed
// reader.
void HoldTheWineSession() {
  const std::array<int, 2> commands = MakePipe();
  const std::array<int, 2> banner = MakePipe();
  const pid_t holder = fork();
  Check(holder >= 0, "fork");
  if (holder == 0) {
    PlaceOnto(commands[kReadEnd], STDIN_FILENO);
    PlaceOnto(banner[kWriteEnd], STDOUT_FILENO);
    PlaceOnto(OpenDevice("/dev/null"), STDERR_FILENO);
    const char* wine = TargetUnderTest().wine.c_str();
    execl(wine, wine, "cmd.exe", nullptr);
    _exit(kChildSetupFailed);
  }
  close(commands[kReadEnd]);
  close(banner[kWriteEnd]);
  // Its banner comes once its process, and so the session, has started.
  char first_byte = 0;
  if (read(banner[kReadEnd], &first_byte, 1) != 1) {
    throw std::runtime_error("Wine's command interpreter did not start");
  }
}

Target& MutableTarget() {
  static Target target{false,       MERSENNE_PROGRAM,   "mersenne",
                       "addr2line", MERSENNE_SANITIZED, MERSENNE_STATIC_PIE};
  return target;
}

}  // namespace

std::vector<char*> NullTerminated(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

const Target& TargetUnderTest() { return MutableTarget(); }

// What the build in `folder` says of itself (emulated-target.txt): its
// addr2line, its pointers' size, and what starts its program. The other
// fields stay as `target` has them.
void ReadTheBuildsDescription(const std::string& folder, Target& target) {
  // name=value lines, the emulator's command line one part a line.
  std::ifstream description(folder + "/emulated-target.txt");
  for (std::string line; std::getline(description, line);) {
    const std::string_view name = NameOf(line);
    const std::string value =
        line.substr(std::min(line.size(), name.size() + 1));
    if (name == "emulator") target.emulator.push_back(value);
    if (name == "addr2line") target.addr2line = value;
    if (name == "pointer_bits") target.has_32_bit_addresses = value == "32";
    if (name == "wine") target.wine = value;
    if (name == "wine_prefix") target.wine_prefix = value;
  }
}

bool TestTheWindowsBuild(const std::string& program) {
  Target target{
      .windows = true, .program = program, .module_name = "mersenne.exe"};
  ReadTheBuildsDescription(std::filesystem::path(program).parent_path(),
                           target);
  if (target.wine.empty() || !std::filesystem::exists(target.wine)) {
    return false;
  }
  MutableTarget() = target;
  // Wine's own messages would mix with the program's standard error.
  setenv("WINEDEBUG", "-all", 1);
  if (!target.wine_prefix.empty()) {
    setenv("WINEPREFIX", target.wine_prefix.c_str(), 1);
  }
  HoldTheWineSession();
  return true;
}

bool TestTheEmulatedBuild(const std::string& folder) {
  Target target{false, folder + "/mersenne", "mersenne", "", false};
  ReadTheBuildsDescription(folder, target);
  if (target.emulator.empty()) return false;
  MutableTarget() = target;
  return true;
}

std::string ProgramPath() { return TargetUnderTest().program; }

Command CommandOf(const std::string& program,
                  std::vector<std::string> arguments) {
  if (arguments.empty()) arguments.push_back(program);
  const Target& target = TargetUnderTest();
  if (target.windows) {
    arguments.front() = program;
    arguments.insert(arguments.begin(), target.wine);
    return {target.wine, arguments};
  }
  if (!target.emulator.empty()) {
    // qemu-user hands the program the first argument it is told as argv[0].
    std::vector<std::string> command = target.emulator;
    command.insert(command.end(), {"-0", arguments.front(), program});
    command.insert(command.end(), arguments.begin() + 1, arguments.end());
    return {command.front(), command};
  }
  return {program, arguments};
}

Outcome RunProgram(const Launch& launch) {
  signal(SIGPIPE, SIG_IGN);
  Command command =
      CommandOf(launch.program.empty() ? ProgramPath() : launch.program,
                launch.arguments);
  const std::string& program = command.executable;
  std::vector<std::string>& arguments = command.arguments;
  const std::vector<char*> argv = NullTerminated(arguments);
  std::vector<std::string> environment = EnvironmentOf(launch);
  const std::vector<char*> envp = NullTerminated(environment);

  const std::array<int, 2> in = MakePipe();
  const std::array<int, 2> out = MakePipe();
  const std::array<int, 2> err = MakePipe();
  if (launch.non_blocking) {
    SetNonBlocking(in[kReadEnd]);
    SetNonBlocking(out[kWriteEnd]);
  }
  const bool input_is_a_file = launch.input_kind == Input::kFile;
  const int input_file = input_is_a_file ? MakeInputFile(launch.input) : -1;
  const int output_file = launch.output == Output::kFile ? MakeFile() : -1;
  const pid_t child = fork();
  Check(child >= 0, "fork");
  if (child == 0) {
    StartChild(launch, in, out, err, input_file, output_file, program.c_str(),
               argv, envp);
  }

  close(in[kReadEnd]);
  close(out[kWriteEnd]);
  close(err[kWriteEnd]);
  if (input_is_a_file) close(input_file);
  const bool output_is_read = launch.output == Output::kPipe;
  if (!output_is_read) close(out[kReadEnd]);

  Outcome outcome;
  std::optional<ChildState> ended;
  if (launch.watch_main) {
    outcome.reached = FollowToMain(child, program, ended);
  }
  Exchange(launch, in[kWriteEnd], output_is_read ? out[kReadEnd] : -1,
           outcome.output, err[kReadEnd], outcome.error);

  const ChildState end = ended ? *ended : WaitFor(child);
  if (WIFEXITED(end.status)) outcome.exit_status = WEXITSTATUS(end.status);
  if (WIFSIGNALED(end.status)) outcome.signal = WTERMSIG(end.status);
  outcome.peak_memory_kib = end.usage.ru_maxrss;
  if (output_file >= 0) {
    outcome.output = ReadWhole(output_file);
    close(output_file);
  }
  return outcome;
}

std::string StraceProgram() {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::filesystem::path candidate =
        std::filesystem::path(folder) / "strace";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

Launch UnderStrace(const std::string& strace, Launch launch,
                   const std::vector<std::string>& options) {
  launch.arguments = {strace};
  launch.arguments.insert(launch.arguments.end(), options.begin(),
                          options.end());
  launch.arguments.insert(launch.arguments.end(), {"--", ProgramPath()});
  launch.program = strace;
  if (TargetUnderTest().sanitized) {
    // LeakSanitizer cannot look at a process that is traced already.
    const char* asan_options = std::getenv("ASAN_OPTIONS");
    launch.environment = {std::string("ASAN_OPTIONS=") +
                          (asan_options != nullptr ? asan_options : "") +
                          ":detect_leaks=0"};
  }
  return launch;
}

}  // namespace end_to_end
