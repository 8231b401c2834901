// The Windows build on a console under Wine, in the two locales that give
// the console the output code pages of a Russian and of an English Windows:
// 866, which shows the program's bytes as they are, and 437, which shows its
// letters only when they come as UTF-16; and on a Russian system whose
// console chcp has set to UTF-8 (65001), where the failure report, too, goes
// as UTF-16. Wine draws the console with escape sequences, so the tests
// compare the text on the screen.

#include <gtest/gtest.h>
#include <locale.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/failure_report.h"
#include "tests/program_run.h"
#include "tests/pseudo_terminal.h"
#include "tests/screen_text.h"

namespace end_to_end {
namespace {

using namespace std::chrono_literals;

// Wine takes seconds to start, the more so beside other tests, and a while
// to end a process.
constexpr auto kWinePatience = 60s;
constexpr auto kWineGrace = 3s;

// Enter, as the console takes it once Wine has set the terminal to raw mode,
// which it does a moment after its first output: so keys are typed only
// once a prompt is on the screen.
constexpr std::string_view kEnter = "\r";

// What the user types for a line: its text and Enter.
std::string Line(std::string_view text) {
  std::string line(text);
  line += kEnter;
  return line;
}

struct LocaleCase {
  std::string name;
  std::string locale;
  // Set by chcp before the program starts; empty: the locale's own.
  std::string code_page{};
};

void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.locale; }

bool LocaleExists(const std::string& name) {
  const locale_t locale = newlocale(LC_CTYPE_MASK, name.c_str(), locale_t{});
  if (locale == locale_t{}) return false;
  freelocale(locale);
  return true;
}

// The test's environment in the locale given alone.
std::vector<std::string> EnvironmentIn(const std::string& locale) {
  std::vector<std::string> entries{"LANG=" + locale};
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view setting = *entry;
    if (setting.starts_with("LANG=") || setting.starts_with("LANGUAGE=") ||
        setting.starts_with("LC_")) {
      continue;
    }
    entries.emplace_back(setting);
  }
  return entries;
}

// The program as Wine's command interpreter starts it, after chcp.
std::vector<std::string> CommandLine(const std::string& code_page) {
  const std::string& wine = TargetUnderTest().wine;
  if (code_page.empty()) return {wine, ProgramPath()};
  std::string windows_path = "Z:" + ProgramPath();  // the root of Linux
  std::replace(windows_path.begin(), windows_path.end(), '/', '\\');
  return {wine, "cmd", "/c", "chcp " + code_page + " >nul && " + windows_path};
}

class WineConsole : public PseudoTerminal {
 public:
  explicit WineConsole(const LocaleCase& c)
      : PseudoTerminal(CommandLine(c.code_page), EnvironmentIn(c.locale),
                       kWinePatience, ScreenText) {}

  bool StillWaiting() { return PseudoTerminal::StillWaiting(kWineGrace); }
};

class OnAWineConsole : public testing::TestWithParam<LocaleCase> {
 protected:
  void SetUp() override {
    if (!LocaleExists(GetParam().locale)) {
      GTEST_SKIP() << "The locale " << GetParam().locale
                   << " is missing, and Wine takes its code pages from it; "
                      ".ci/install-windows-build-tools makes it (as root).";
    }
  }
};

TEST_P(OnAWineConsole, EveryPromptIsShownInCyrillicBeforeTheProgramWaits) {
  WineConsole console(GetParam());
  ASSERT_TRUE(console.Started());
  ASSERT_TRUE(console.Shows("Введите количество элементов в массиве А:"))
      << console.Screen();
  console.Type(Line("3"));
  ASSERT_TRUE(console.Shows("Введите массив А из 3 натуральных чисел:"))
      << console.Screen();
  console.Type(Line("3 7 8"));
  ASSERT_TRUE(console.Shows("Массив из чисел Мерсенна: 3 7"))
      << console.Screen();
  EXPECT_TRUE(console.StillWaiting());
  console.Type(Line(""));
  EXPECT_EQ(console.ExitStatus(), 0);
  EXPECT_EQ(console.Screen(),
            "Введите количество элементов в массиве А: 3\n"
            "Введите массив А из 3 натуральных чисел: 3 7 8\n"
            "Массив из чисел Мерсенна: 3 7");
}

TEST_P(OnAWineConsole, CountZeroShowsNoResultAndWaitsForEnterTwice) {
  WineConsole console(GetParam());
  ASSERT_TRUE(console.Shows("Введите количество элементов в массиве А:"))
      << console.Screen();
  console.Type(Line("0"));
  ASSERT_TRUE(
      console.Shows("Введите массив А из 0 натуральных чисел: В массиве А нет "
                    "чисел Мерсенна"))
      << console.Screen();
  EXPECT_TRUE(console.StillWaiting());
  console.Type(Line(""));
  EXPECT_TRUE(console.StillWaiting());
  console.Type(Line(""));
  EXPECT_EQ(console.ExitStatus(), 0);
}

TEST_P(OnAWineConsole, ShowsTheReportOfABadWord) {
  WineConsole console(GetParam());
  ASSERT_TRUE(console.Shows("Введите количество элементов в массиве А:"))
      << console.Screen();
  console.Type(Line("12abc"));
  ASSERT_TRUE(console.Shows("Invalid numeric input.")) << console.Screen();
  EXPECT_EQ(console.ExitStatus(), 1);
  const std::string screen = console.Screen();
  const std::string typed = "Введите количество элементов в массиве А: 12abc\n";
  ASSERT_TRUE(screen.starts_with(typed)) << screen;
  // The screen ends at the report's last character: its last line ends and
  // the blank line after it are not there.
  const std::optional<FailureReport> report = ParseFailureReport(
      screen.substr(typed.size()) + "\n\n", "mersenne.exe", "\n");
  ASSERT_TRUE(report) << screen;
  EXPECT_EQ(report->failure_class, "EInOutError");
  EXPECT_EQ(report->message, "Invalid numeric input.");
}

INSTANTIATE_TEST_SUITE_P(
    Locales, OnAWineConsole,
    testing::Values(LocaleCase{"Russian", "ru_RU.UTF-8"},  // code page 866
                    LocaleCase{"English", "C.UTF-8"},      // code page 437
                    LocaleCase{"RussianOnUtf8", "ru_RU.UTF-8", "65001"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace end_to_end
