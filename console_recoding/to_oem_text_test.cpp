/*
 * Checks the Windows-1251 to OEM 866 recoding from three sides: chosen bytes at the edges of both
 * letter ranges, the whole basic alphabet against independent code page helpers, and each byte
 * below the letters. Between them the last two tests cover all 256 byte values.
 */
#include "console_recoding/to_oem_text.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/code_pages.h"

namespace console_recoding {
namespace {

using test_support::Oem866;
using test_support::Windows1251;

struct ByteCase {
  std::string ansi;
  std::string oem;
};

// GoogleTest finds this by argument lookup and names a failing case by its input.
void PrintTo(const ByteCase& c, std::ostream* os) {
  *os << testing::PrintToString(c.ansi);
}

class ToOemTextBytes : public testing::TestWithParam<ByteCase> {};

TEST_P(ToOemTextBytes, RecodesByteForByte) {
  EXPECT_EQ(ToOemText(GetParam().ansi), GetParam().oem);
}

INSTANTIATE_TEST_SUITE_P(
    EdgesOfTheTwoRanges, ToOemTextBytes,
    testing::Values(
        ByteCase{"", ""},
        ByteCase{"\xC2\xE2\xE5\xE4\xE8\xF2\xE5",
                 "\x82\xA2\xA5\xA4\xA8\xE2\xA5"},
        ByteCase{"\xC0", "\x80"},          // capital А
        ByteCase{"\xEF", "\xAF"},          // small п, last of the first run
        ByteCase{"\xF0", "\xE0"},          // small р, first of the second run
        ByteCase{"\xFF", "\xEF"},          // small я
        ByteCase{"\xBF", "\xBF"},          // just below the letters
        ByteCase{"\xA8\xB8", "\xA8\xB8"},  // Ё and ё are not recoded
        ByteCase{std::string("a\0b", 3), std::string("a\0b", 3)}));

TEST(ToOemText, EveryBasicCyrillicLetterShowsAsItselfInOem866) {
  const std::string alphabet =
      "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя";
  const std::string ansi = Windows1251(alphabet);
  // The literal takes two bytes a letter in UTF-8; 64 shows that each letter became a single byte.
  ASSERT_EQ(ansi.size(), 64u);
  EXPECT_EQ(ToOemText(ansi), Oem866(alphabet));
}

TEST(ToOemText, CopiesEveryByteBelowTheLettersUnchanged) {
  std::string below_letters;
  // Runs from 0 to 0xBF, so a zero byte inside the text is covered too.
  for (int byte = 0; byte < 0xC0; ++byte) {
    below_letters.push_back(static_cast<char>(byte));
  }
  EXPECT_EQ(ToOemText(below_letters), below_letters);
}

}  // namespace
}  // namespace console_recoding
