/*
 * Compares the OEM 866 conversions with the system's own for all 256 bytes, once as code points
 * and once as UTF-8. The expected values come from outside the table under test, so a wrong entry
 * in it shows up as a mismatch.
 */
#include "host_console/oem866.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/code_pages.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace host_console {
namespace {

std::string EveryByte() {
  std::string every_byte;
  // The counter is an int because an unsigned char would wrap from 0xFF to 0 and the loop would
  // not end.
  for (int byte = 0; byte <= 0xFF; ++byte) {
    every_byte.push_back(static_cast<char>(byte));
  }
  return every_byte;
}

// The system's own conversion: the code-page functions of Windows, or iconv
// of the C library.
std::u16string SystemsUtf16OfOem866(const std::string& oem) {
  std::u16string utf16(oem.size(), u'\0');
#ifdef _WIN32
  constexpr UINT kOem866 = 866;
  const int size = MultiByteToWideChar(
      kOem866, 0, oem.data(), static_cast<int>(oem.size()),
      reinterpret_cast<wchar_t*>(utf16.data()), static_cast<int>(utf16.size()));
  utf16.resize(static_cast<std::size_t>(size));
#else
  const std::string bytes = test_support::Recode(oem, "CP866", "UTF-16LE");
  utf16.resize(bytes.size() / 2);
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    // The low byte comes first in UTF-16LE, so the bytes 10 04 give 0x0410.
    utf16[i] = static_cast<char16_t>(
        static_cast<unsigned char>(bytes[2 * i]) |
        static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  }
#endif
  return utf16;
}

TEST(Oem866CodePoint, IsWhatTheSystemMakesOfEveryByte) {
  const std::string every_byte = EveryByte();
  const std::u16string expected = SystemsUtf16OfOem866(every_byte);
  // The loop indexes both strings by the same position, so a difference in size has to stop the
  // test here.
  ASSERT_EQ(expected.size(), every_byte.size());
  for (std::size_t i = 0; i < every_byte.size(); ++i) {
    EXPECT_EQ(Oem866CodePoint(every_byte[i]), expected[i]) << "byte " << i;
  }
}

TEST(Oem866ToUtf8, ShowsEveryByteAsTheCodePageDoes) {
  const std::string every_byte = EveryByte();
  std::string utf8(every_byte.size() * kLongestUtf8OfOem866Byte, '\0');
  utf8.resize(Oem866ToUtf8(every_byte, utf8));
  EXPECT_EQ(utf8, test_support::Recode(every_byte, "CP866", "UTF-8"));
}

}  // namespace
}  // namespace host_console
