// The built program on a pseudo-terminal, as a person at the keyboard sees
// it: each prompt on the screen before the program waits, and the pause for
// Enter at the end.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/program_run.h"
#include "tests/support/expected_output.h"

namespace end_to_end {
namespace {

using test_support::CountPrompt;
using test_support::ElementsPrompt;
using test_support::NoneFound;
using test_support::Report;

using namespace std::chrono_literals;

// Long enough for a program that was not waiting to have ended.
constexpr auto kGrace = 300ms;
constexpr auto kPatience = 10s;

class Terminal {
 public:
  // The environment holds just the locale setting given, if any.
  explicit Terminal(std::string locale_setting) {
    std::string program = ProgramPath();
    child_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (child_ == 0) {
      char* const argv[] = {program.data(), nullptr};
      char* const envp[] = {
          locale_setting.empty() ? nullptr : locale_setting.data(), nullptr};
      execve(program.c_str(), argv, envp);
      _exit(127);
    }
  }

  ~Terminal() {
    if (child_ > 0 && !exited_) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  bool Started() const { return child_ > 0; }

  // Reads what the program shows until the screen holds text.
  bool Shows(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (screen_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline || !ReadScreen()) {
        return false;
      }
    }
    return true;
  }

  void Type(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()),
              static_cast<ssize_t>(keys.size()));
  }

  // The exit status if the program ends within the time given, else -1.
  int ExitStatusWithin(std::chrono::milliseconds time) {
    const auto deadline = std::chrono::steady_clock::now() + time;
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

  bool StillWaiting() { return ExitStatusWithin(kGrace) == -1; }

  const std::string& Screen() {
    while (ReadScreenWithin(100ms)) {
    }
    return screen_;
  }

 private:
  bool ReadScreen() { return ReadScreenWithin(kPatience); }

  bool ReadScreenWithin(std::chrono::milliseconds time) {
    pollfd watched{master_, POLLIN, 0};
    if (poll(&watched, 1, static_cast<int>(time.count())) <= 0) return false;
    char chunk[4096];
    const ssize_t count = read(master_, chunk, sizeof chunk);
    if (count <= 0) return false;  // EIO once the program has gone
    screen_.append(chunk, static_cast<std::size_t>(count));
    return true;
  }

  pid_t child_ = -1;
  int master_ = -1;
  bool exited_ = false;
  std::string screen_;
};

// Outside a UTF-8 locale the screen gets the OEM 866 bytes themselves.
class OnATerminalOutsideUtf8 : public testing::TestWithParam<std::string> {};

TEST_P(OnATerminalOutsideUtf8, EveryPromptIsShownBeforeTheProgramWaits) {
  Terminal terminal(GetParam());
  ASSERT_TRUE(terminal.Started());
  ASSERT_TRUE(terminal.Shows(CountPrompt()));
  terminal.Type("3\n");
  ASSERT_TRUE(terminal.Shows(ElementsPrompt("3")));
  terminal.Type("3 7 8\n");
  ASSERT_TRUE(terminal.Shows(Report("3 7 ")));
  EXPECT_TRUE(terminal.StillWaiting());
  terminal.Type("\n");
  EXPECT_EQ(terminal.ExitStatusWithin(kPatience), 0);
  EXPECT_EQ(terminal.Screen(), CountPrompt() + "3\r\n" + ElementsPrompt("3") +
                                   "3 7 8\r\n" + Report("3 7 ") + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Locales, OnATerminalOutsideUtf8,
                         testing::Values("LANG=C", "", "LANG=ru_RU.KOI8-R"));

TEST(OnATerminal, CountZeroWaitsForEnterTwice) {
  Terminal terminal("LANG=C");
  ASSERT_TRUE(terminal.Shows(CountPrompt()));
  terminal.Type("0\n");
  ASSERT_TRUE(terminal.Shows(ElementsPrompt("0") + NoneFound()));
  EXPECT_TRUE(terminal.StillWaiting());
  terminal.Type("\n");
  EXPECT_TRUE(terminal.StillWaiting());
  terminal.Type("\n");
  EXPECT_EQ(terminal.ExitStatusWithin(kPatience), 0);
}

// A UTF-8 locale that the system has, or one that is only named: the
// terminal is UTF-8 all the same.
class OnAUtf8Terminal : public testing::TestWithParam<std::string> {};

TEST_P(OnAUtf8Terminal, ShowsTheRussianTexts) {
  Terminal terminal(GetParam());
  ASSERT_TRUE(terminal.Shows("Введите количество элементов в массиве А: "));
  terminal.Type("2\n");
  ASSERT_TRUE(terminal.Shows("Введите массив А из 2 натуральных чисел: "));
  terminal.Type("4 6\n");
  ASSERT_TRUE(terminal.Shows("В массиве А нет чисел Мерсенна"));
  terminal.Type("\n");
  EXPECT_EQ(terminal.ExitStatusWithin(kPatience), 0);
  EXPECT_EQ(terminal.Screen(),
            "Введите количество элементов в массиве А: 2\r\n"
            "Введите массив А из 2 натуральных чисел: 4 6\r\n"
            "В массиве А нет чисел Мерсенна\r\n");
}

INSTANTIATE_TEST_SUITE_P(Locales, OnAUtf8Terminal,
                         testing::Values("LANG=C.UTF-8", "LANG=xx_XX.UTF-8",
                                         "LC_ALL=xx_XX.utf8"));

}  // namespace
}  // namespace end_to_end
