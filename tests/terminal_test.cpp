// The built program on a pseudo-terminal, as a person at the keyboard sees
// it: each prompt on the screen before the program waits, and the pause for
// Enter at the end.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <string>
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
using test_support::Report;

using namespace std::chrono_literals;

constexpr auto kPatience = 10s;

// The program alone on a terminal; its environment holds just the locale
// setting given, if any.
class Terminal : public PseudoTerminal {
 public:
  explicit Terminal(const std::string& locale_setting,
                    std::vector<Limit> limits = {})
      : PseudoTerminal(CommandOf(ProgramPath(), {}).arguments,
                       locale_setting.empty()
                           ? std::vector<std::string>{}
                           : std::vector<std::string>{locale_setting},
                       kPatience, {}, std::move(limits)) {}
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
