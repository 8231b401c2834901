#ifndef MERSENNE_TESTS_PSEUDO_TERMINAL_H_
#define MERSENNE_TESTS_PSEUDO_TERMINAL_H_

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tests/program_run.h"

namespace end_to_end {

// Descriptors of the test's that the program gets as its standard input or
// output in place of the terminal; -1 leaves that stream on the terminal.
struct OffTheTerminal {
  int input = -1;
  int output = -1;
};

// A program started on a pseudo-terminal, as a person at the keyboard meets
// it: what it shows, the keys typed, and how it ends.
class PseudoTerminal {
 public:
  // What the screen shows of the bytes the program has written.
  using Display = std::function<std::string(const std::string& bytes)>;

  // Starts argv's program with just the environment given and the limits
  // set for it alone. The screen shows the bytes as they are unless display
  // says otherwise; patience is how long a text may take to appear.
  PseudoTerminal(std::vector<std::string> argv,
                 std::vector<std::string> environment,
                 std::chrono::milliseconds patience, Display display = {},
                 std::vector<Limit> limits = {},
                 OffTheTerminal off_the_terminal = {});
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;
  ~PseudoTerminal();

  bool Started() const { return child_ > 0; }

  // Reads what the program shows until the screen holds text.
  bool Shows(const std::string& text);

  void Type(const std::string& keys);

  // The exit status if the program ends within the time given, else -1.
  int ExitStatusWithin(std::chrono::milliseconds time);
  int ExitStatus() { return ExitStatusWithin(patience_); }

  // The program is still running a while after the last keys: long enough
  // for one that was not waiting to have ended.
  bool StillWaiting(std::chrono::milliseconds grace = kGrace);

  // Everything on the screen once the program has stopped writing.
  std::string Screen();

 private:
  static constexpr std::chrono::milliseconds kGrace{300};

  bool ReadScreenWithin(std::chrono::milliseconds time);

  std::chrono::milliseconds patience_;
  Display display_;
  pid_t child_ = -1;
  int master_ = -1;
  bool exited_ = false;
  std::string bytes_;
};

}  // namespace end_to_end

#endif  // MERSENNE_TESTS_PSEUDO_TERMINAL_H_
