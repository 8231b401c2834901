// The built program on a pseudo-terminal, as a person at the keyboard sees
// it: each prompt on the screen before the program waits, and the pause for
// Enter at the end.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/program_run.h"
#include "tests/pseudo_terminal.h"
#include "tests/support/expected_output.h"

namespace end_to_end {
namespace {

using test_support::CountPrompt;
using test_support::ElementsPrompt;
using test_support::NoneFound;
using test_support::Prompts;
using test_support::Report;

using namespace std::chrono_literals;

constexpr auto kPatience = 10s;

// The program alone on a terminal; its environment holds just the locale
// setting given, if any.
class Terminal : public PseudoTerminal {
 public:
  explicit Terminal(const std::string& locale_setting,
                    std::vector<Limit> limits = {},
                    OffTheTerminal off_the_terminal = {})
      : PseudoTerminal(CommandOf(ProgramPath(), {}).arguments,
                       locale_setting.empty()
                           ? std::vector<std::string>{}
                           : std::vector<std::string>{locale_setting},
                       kPatience, {}, std::move(limits), off_the_terminal) {}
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
  EXPECT_EQ(terminal.ExitStatus(), 0);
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
  EXPECT_EQ(terminal.ExitStatus(), 0);
}

// A UTF-8 locale that the system has, or one that is only named: the
// terminal is UTF-8 all the same.
class OnAUtf8Terminal : public testing::TestWithParam<std::string> {};

void ExpectTheRussianDialogue(Terminal& terminal) {
  ASSERT_TRUE(terminal.Shows("Введите количество элементов в массиве А: "));
  terminal.Type("2\n");
  ASSERT_TRUE(terminal.Shows("Введите массив А из 2 натуральных чисел: "));
  terminal.Type("4 6\n");
  ASSERT_TRUE(terminal.Shows("В массиве А нет чисел Мерсенна"));
  terminal.Type("\n");
  EXPECT_EQ(terminal.ExitStatus(), 0);
  EXPECT_EQ(terminal.Screen(),
            "Введите количество элементов в массиве А: 2\r\n"
            "Введите массив А из 2 натуральных чисел: 4 6\r\n"
            "В массиве А нет чисел Мерсенна\r\n");
}

TEST_P(OnAUtf8Terminal, ShowsTheRussianTexts) {
  Terminal terminal(GetParam());
  ExpectTheRussianDialogue(terminal);
}

INSTANTIATE_TEST_SUITE_P(Locales, OnAUtf8Terminal,
                         testing::Values("LANG=C.UTF-8", "LANG=xx_XX.UTF-8",
                                         "LC_ALL=xx_XX.utf8"));

enum class Medium { kFile, kPipe };

std::string NameOf(Medium medium) {
  return medium == Medium::kFile ? "File" : "Pipe";
}

void PrintTo(Medium medium, std::ostream* os) { *os << NameOf(medium); }

// A file or a pipe that takes the place of the terminal for one of the
// program's standard streams: its input, written before the program starts,
// or its output, read once the program has ended.
class FileOrPipe {
 public:
  explicit FileOrPipe(Medium medium) {
    if (medium == Medium::kFile) {
      ends_.fill(open(std::filesystem::temp_directory_path().c_str(),
                      O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    } else if (pipe2(ends_.data(), O_CLOEXEC) != 0) {
      ends_.fill(-1);
    }
    if (ends_[kRead] < 0) throw std::runtime_error("no file or pipe");
  }
  FileOrPipe(const FileOrPipe&) = delete;
  FileOrPipe& operator=(const FileOrPipe&) = delete;
  ~FileOrPipe() {
    CloseWriteEnd();
    close(ends_[kRead]);
  }

  // The input: a pipe then ends, a file is read from its start.
  int Holding(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t written = write(ends_[kWrite], bytes.data(), bytes.size());
      if (written <= 0) throw std::runtime_error("the input was not written");
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    CloseWriteEnd();
    Rewind();
    return ends_[kRead];
  }

  int WriteEnd() const { return ends_[kWrite]; }

  // Everything the program wrote; the program's copy of the write end is
  // the last one left.
  std::string Written() {
    CloseWriteEnd();
    Rewind();
    std::string bytes;
    std::array<char, 4096> chunk{};
    for (ssize_t count = 0;
         (count = read(ends_[kRead], chunk.data(), chunk.size())) > 0;) {
      bytes.append(chunk.data(), static_cast<std::size_t>(count));
    }
    return bytes;
  }

 private:
  static constexpr std::size_t kRead = 0;
  static constexpr std::size_t kWrite = 1;

  bool IsFile() const { return ends_[kRead] == ends_[kWrite]; }
  void CloseWriteEnd() {
    if (IsFile() || ends_[kWrite] < 0) return;
    close(ends_[kWrite]);
    ends_[kWrite] = -1;
  }
  void Rewind() {
    if (IsFile()) lseek(ends_[kRead], 0, SEEK_SET);
  }

  std::array<int, 2> ends_{};
};

// One standard stream a terminal and the other a file or a pipe, in a
// Russian UTF-8 locale: only the terminal gets UTF-8, and the file or the
// pipe the OEM 866 bytes themselves, as `mersenne > out.txt` typed at a
// terminal leaves them.
constexpr const char* kRussianUtf8 = "LANG=ru_RU.UTF-8";

class OneStreamOnAUtf8Terminal : public testing::TestWithParam<Medium> {};

TEST_P(OneStreamOnAUtf8Terminal, OutputToAFileOrPipeIsOem866) {
  FileOrPipe output(GetParam());
  Terminal terminal(kRussianUtf8, {}, {.output = output.WriteEnd()});
  ASSERT_TRUE(terminal.Started());
  terminal.Type("2\n4 6\n\n");
  EXPECT_EQ(terminal.ExitStatus(), 0);
  EXPECT_EQ(output.Written(), Prompts("2") + NoneFound());
  EXPECT_EQ(terminal.Screen(), "2\r\n4 6\r\n\r\n");
}

TEST_P(OneStreamOnAUtf8Terminal, InputFromAFileOrPipeShowsUtf8) {
  FileOrPipe input(GetParam());
  Terminal terminal(kRussianUtf8, {}, {.input = input.Holding("2\n4 6\n\n")});
  ASSERT_TRUE(terminal.Started());
  EXPECT_EQ(terminal.ExitStatus(), 0);
  EXPECT_EQ(terminal.Screen(),
            "Введите количество элементов в массиве А: "
            "Введите массив А из 2 натуральных чисел: "
            "В массиве А нет чисел Мерсенна");
}

INSTANTIATE_TEST_SUITE_P(Media, OneStreamOnAUtf8Terminal,
                         testing::Values(Medium::kFile, Medium::kPipe),
                         [](const testing::TestParamInfo<Medium>& info) {
                           return NameOf(info.param);
                         });

constexpr rlim_t kStackStep = 4 * 1024;
constexpr rlim_t kLargestStackTried = 64 * 1024;

// The smallest stack, in steps of 4 KiB, on which the system's loader starts
// the program, so that its first prompt is shown. The locale's character set
// is the program's own code page, so nothing is recoded; its setting is as
// long as "LANG=C.UTF-8", so that the environment takes as much of the stack.
rlim_t SmallestStackTheLoaderAccepts() {
  for (rlim_t stack = kStackStep; stack <= kLargestStackTried;
       stack += kStackStep) {
    Terminal terminal("LANG=C.CP866", {{RLIMIT_STACK, stack}});
    if (terminal.Shows(CountPrompt())) return stack;
  }
  return 0;
}

// The small-stack case of the tests through pipes, on a terminal where every
// text is recoded to UTF-8 on its way out: that needs no more stack than the
// loader does.
TEST(SmallStack, IsEnoughOnAUtf8Terminal) {
  const rlim_t stack = SmallestStackTheLoaderAccepts();
  ASSERT_NE(stack, 0u) << "the loader refused every stack up to "
                       << kLargestStackTried / 1024 << " KiB";
  SCOPED_TRACE(testing::Message() << "stack " << stack / 1024 << " KiB");
  Terminal terminal("LANG=C.UTF-8", {{RLIMIT_STACK, stack}});
  ExpectTheRussianDialogue(terminal);
}

}  // namespace
}  // namespace end_to_end
