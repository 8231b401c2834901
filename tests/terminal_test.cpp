// The built program on a pseudo-terminal, as a person at the keyboard sees
// it: each prompt on the screen before the program waits, and the pause for
// Enter at the end.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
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
  explicit Terminal(const std::string& locale_setting)
      : PseudoTerminal({ProgramPath()},
                       locale_setting.empty()
                           ? std::vector<std::string>{}
                           : std::vector<std::string>{locale_setting},
                       kPatience) {}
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

TEST_P(OnAUtf8Terminal, ShowsTheRussianTexts) {
  Terminal terminal(GetParam());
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

INSTANTIATE_TEST_SUITE_P(Locales, OnAUtf8Terminal,
                         testing::Values("LANG=C.UTF-8", "LANG=xx_XX.UTF-8",
                                         "LC_ALL=xx_XX.utf8"));

}  // namespace
}  // namespace end_to_end
