/*
 * Checks how a locale name is read, which environment setting supplies it, and what the UTF-8
 * writer delivers. The name cases are plain calls, while the settings cases change the real
 * environment of the process and restore it after each test. The writer is run on a pipe, whose
 * other end is read back and compared with Recode's conversion.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "host_console/terminal_display.h"
#include "tests/support/code_pages.h"

namespace host_console {
namespace {

struct NameCase {
  std::string name;
  bool utf8;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class LocaleNames : public testing::TestWithParam<NameCase> {};

TEST_P(LocaleNames, SayUtf8ByTheirCharacterSet) {
  EXPECT_EQ(LocaleNameSaysUtf8(GetParam().name), GetParam().utf8);
}

// The character set is looked for after the first dot only, so a bare "UTF-8" is refused. In the
// last case the @ stands before the dot and does not cut the set short, which leaves "UTF-8x".
INSTANTIATE_TEST_SUITE_P(
    Names, LocaleNames,
    testing::Values(NameCase{"en_US.UTF-8", true}, NameCase{"C.utf8", true},
                    NameCase{"ru_RU.UTF-8@euro", true},
                    NameCase{"xx_XX.Utf-8", true}, NameCase{"C", false},
                    NameCase{"", false}, NameCase{"ru_RU.KOI8-R", false},
                    NameCase{"ru_RU.CP1251", false},
                    // As long as one of the two names, and neither.
                    NameCase{"ru_RU.CP866", false},
                    NameCase{"en_US.UTF-7", false}, NameCase{"C.UTF7", false},
                    NameCase{"UTF-8", false},  // no character set part
                    NameCase{"de_DE@euro.UTF-8x", false}));

// The settings LC_ALL, LC_CTYPE and LANG, in that order; nullptr: not set.
struct SettingsCase {
  std::array<const char*, 3> values;
  std::string_view name;
};

constexpr std::array<const char*, 3> kSettings = {"LC_ALL", "LC_CTYPE", "LANG"};

void PrintTo(const SettingsCase& c, std::ostream* os) {
  for (std::size_t i = 0; i < kSettings.size(); ++i) {
    *os << kSettings[i] << '=' << (c.values[i] ? c.values[i] : "(unset)")
        << ' ';
  }
}

// Each test sets the three as its case says, and the test's own settings
// come back afterwards.
class CharacterSetSettings : public testing::TestWithParam<SettingsCase> {
 protected:
  void SetUp() override {
    for (std::size_t i = 0; i < kSettings.size(); ++i) {
      const char* saved = std::getenv(kSettings[i]);
      // The value is copied before Set runs, because changing the environment may invalidate the
      // pointer that getenv gave. An absent setting is kept as nullopt, distinct from an empty
      // one.
      saved_[i] = saved ? std::optional<std::string>(saved) : std::nullopt;
      Set(kSettings[i], GetParam().values[i]);
    }
  }
  void TearDown() override {
    for (std::size_t i = 0; i < kSettings.size(); ++i) {
      // A setting that was absent is removed again rather than left empty.
      Set(kSettings[i], saved_[i] ? saved_[i]->c_str() : nullptr);
    }
  }

 private:
  // nullptr removes the setting, while "" sets it to an empty value; the cases below need both.
  static void Set(const char* setting, const char* value) {
    if (value != nullptr) {
      setenv(setting, value, 1);
    } else {
      unsetenv(setting);
    }
  }

  std::array<std::optional<std::string>, 3> saved_;
};

TEST_P(CharacterSetSettings, NameTheLocaleOfTheFirstThatIsSet) {
  EXPECT_EQ(CharacterSetLocaleName(), GetParam().name);
}

// The first case shows that LC_ALL wins even when the later settings name UTF-8. Empty and absent
// settings are passed over alike, and if nothing is left the name is empty.
INSTANTIATE_TEST_SUITE_P(
    Precedence, CharacterSetSettings,
    testing::Values(SettingsCase{{"C", "C.UTF-8", "ru_RU.UTF-8"}, "C"},
                    SettingsCase{{nullptr, "C.UTF-8", "C"}, "C.UTF-8"},
                    SettingsCase{{"", "", "ru_RU.UTF-8"}, "ru_RU.UTF-8"},
                    SettingsCase{{nullptr, nullptr, "ru_RU.KOI8-R"},
                                 "ru_RU.KOI8-R"},
                    SettingsCase{{"", nullptr, ""}, ""},
                    SettingsCase{{nullptr, nullptr, nullptr}, ""}));

// A write to a pipe shows what a terminal would be given.
TEST(WriteOem866AsUtf8, WritesEveryPieceOfALongText) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // These 8006 bytes take two pieces, 4096 and 3910, and the 13012 bytes of UTF-8 are more than
  // the writer's buffer of 12288 holds. Nothing reads the pipe during the write, so a much longer
  // text could fill it and block the test.
  const std::string oem =
      test_support::Oem866(std::string(3000, 'x') + "Массив") +
      std::string(5000, '\x80');
  ASSERT_EQ(WriteOem866AsUtf8(ends[1], oem), std::error_code());
  // The write end must be closed before reading, or read would wait for more instead of returning
  // 0 at the end.
  close(ends[1]);
  std::string shown;
  char chunk[4096];
  for (ssize_t count; (count = read(ends[0], chunk, sizeof chunk)) > 0;) {
    shown.append(chunk, static_cast<std::size_t>(count));
  }
  close(ends[0]);
  EXPECT_EQ(shown, test_support::Recode(oem, "CP866", "UTF-8"));
}

TEST(WriteOem866AsUtf8, FailsWithTheSystemsError) {
  // Descriptor -1 is never valid, so the write gives EBADF. One byte is needed to get that far:
  // empty text returns success without a write.
  EXPECT_EQ(WriteOem866AsUtf8(-1, "\x80"),
            std::error_code(EBADF, std::system_category()));
}

}  // namespace
}  // namespace host_console
