/*
 * Starts a program on a new pseudo-terminal, types keys to it, and collects what it writes there
 * in one growing buffer. Screen, and Shows through it, read the master end into that buffer before
 * they look at it, so output is taken in only when one of them is called. The child's end is
 * noticed only by ExitStatusWithin, which the destructor relies on to know whether a process is
 * left to kill.
 */
#include "tests/pseudo_terminal.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/personality.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

namespace end_to_end {

using namespace std::chrono_literals;

namespace {

// In the child, between fork and exec: only async-signal-safe calls. The
// system starts the stack up to 8 KiB below its top at random; without that
// a stack limit leaves the program the same room at every start.
void SetLimits(const std::vector<Limit>& limits) {
  if (limits.empty()) return;
  // The personality outlives execve, which lays out the new stack, so it has to be set before that
  // call.
  if (personality(ADDR_NO_RANDOMIZE) == -1) _exit(127);
  for (const Limit& limit : limits) {
    const rlimit value{limit.value, limit.value};
    if (setrlimit(limit.resource, &value) != 0) _exit(127);
  }
}

// In the child as well: the streams that are not the terminal.
void PlaceStreams(const OffTheTerminal& streams) {
  // A negative descriptor leaves the stream on the terminal, where standard error stays in either
  // case.
  if (streams.input >= 0 && dup2(streams.input, STDIN_FILENO) < 0) _exit(127);
  if (streams.output >= 0 && dup2(streams.output, STDOUT_FILENO) < 0) {
    _exit(127);
  }
}

}  // namespace

PseudoTerminal::PseudoTerminal(std::vector<std::string> argv,
                               std::vector<std::string> environment,
                               std::chrono::milliseconds patience,
                               Display display, std::vector<Limit> limits,
                               OffTheTerminal off_the_terminal)
    : patience_(patience), display_(std::move(display)) {
  // Both lists are built before the fork because allocating is not async-signal-safe; they point
  // into the by-value parameters.
  const std::vector<char*> arguments = NullTerminated(argv);
  const std::vector<char*> entries = NullTerminated(environment);
  child_ = forkpty(&master_, nullptr, nullptr, nullptr);
  if (child_ == 0) {
    PlaceStreams(off_the_terminal);
    SetLimits(limits);
    execve(arguments.front(), arguments.data(), entries.data());
    _exit(127);
  }
}

PseudoTerminal::~PseudoTerminal() {
  // A reaped child's number may belong to another process by now, and kill with -1 would signal
  // every process it may.
  if (child_ > 0 && !exited_) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

bool PseudoTerminal::Shows(const std::string& text) {
  const auto deadline = std::chrono::steady_clock::now() + patience_;
  while (Screen().find(text) == std::string::npos) {
    // Text that came earlier still counts when there is no display_, since bytes_ is never
    // emptied.
    if (std::chrono::steady_clock::now() > deadline ||
        !ReadScreenWithin(patience_)) {
      return false;
    }
  }
  return true;
}

void PseudoTerminal::Type(const std::string& keys) {
  if (write(master_, keys.data(), keys.size()) !=
      static_cast<ssize_t>(keys.size())) {
    throw std::runtime_error("the keys were not all typed");
  }
}

int PseudoTerminal::ExitStatusWithin(std::chrono::milliseconds time) {
  const auto deadline = std::chrono::steady_clock::now() + time;
  // The status is asked for at least once, even with a time of zero; 25 ms gives checks at about
  // 0, 10 and 20 ms.
  do {
    int status = 0;
    if (waitpid(child_, &status, WNOHANG) == child_) {
      exited_ = true;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }
    std::this_thread::sleep_for(10ms);
  } while (std::chrono::steady_clock::now() < deadline);
  return -1;
}

bool PseudoTerminal::StillWaiting(std::chrono::milliseconds grace) {
  return ExitStatusWithin(grace) == -1;
}

std::string PseudoTerminal::Screen() {
  // Output counts as settled after 100 ms of silence.
  while (ReadScreenWithin(100ms)) {
  }
  return display_ ? display_(bytes_) : bytes_;
}

bool PseudoTerminal::ReadScreenWithin(std::chrono::milliseconds time) {
  pollfd watched{master_, POLLIN, 0};
  if (poll(&watched, 1, static_cast<int>(time.count())) <= 0) return false;
  char chunk[4096];
  const ssize_t count = read(master_, chunk, sizeof chunk);
  if (count <= 0) return false;  // EIO once the program has gone
  bytes_.append(chunk, static_cast<std::size_t>(count));
  return true;
}

}  // namespace end_to_end
