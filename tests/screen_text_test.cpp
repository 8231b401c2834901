/*
 * Feeds byte sequences with terminal control codes to ScreenText and compares the result with the
 * text that should be left showing. Each row of the suite at the end becomes a test of its own.
 */
#include "tests/screen_text.h"

#include <gtest/gtest.h>

#include <string>

namespace end_to_end {
namespace {

struct ScreenCase {
  std::string name;
  std::string bytes;
  std::string text;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw
// bytes.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class Screen : public testing::TestWithParam<ScreenCase> {};

TEST_P(Screen, ShowsWhatATerminalWouldShow) {
  EXPECT_EQ(ScreenText(GetParam().bytes), GetParam().text);
}

// In ErasedToTheEndOfTheLine the cursor goes back to a, steps over it, writes x on b and erases c,
// which leaves "ax".
INSTANTIATE_TEST_SUITE_P(
    Sequences, Screen,
    testing::Values(
        ScreenCase{"PlainLines", "ab\r\ncd\r\n", "ab\ncd"},
        // As Wine draws a prompt that ends in a blank, and the echo of 3.
        ScreenCase{"CursorMovedOverABlank",
                   "\x1b[?25lА:\x1b[K\x1b[1C\x1b[?25h\x1b[?25l3\r\r\n", "А: 3"},
        ScreenCase{"TrailingMoveIsNoCharacter", "7\x1b[K\x1b[1C", "7"},
        ScreenCase{"OverwrittenAfterCarriageReturn", "abc\rx", "xbc"},
        ScreenCase{"ErasedToTheEndOfTheLine", "abc\r\x1b[1Cx\x1b[K", "ax"},
        ScreenCase{"PositionedAndCleared",
                   "old\x1b[2J\x1b[H\x1b]0;title\x07new\x1b[2;3Hz", "new\n  z"},
        ScreenCase{"ColoursAreNotText", "\x1b[1;31mred\x1b[0m", "red"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace end_to_end
