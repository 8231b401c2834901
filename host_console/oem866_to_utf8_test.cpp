/*
 * Converts all 256 OEM 866 bytes into a buffer of the largest possible size, cuts it to the size
 * returned, and expects the same UTF-8 as Recode gives.
 */
#include "host_console/oem866_to_utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/code_pages.h"

namespace host_console {
namespace {

TEST(Oem866ToUtf8, ShowsEveryByteAsTheCodePageDoes) {
  std::string every_byte;
  for (int byte = 0; byte <= 0xFF; ++byte) {
    every_byte.push_back(static_cast<char>(byte));
  }
  std::string utf8(every_byte.size() * kLongestUtf8OfOem866Byte, '\0');
  utf8.resize(Oem866ToUtf8(every_byte, utf8));
  EXPECT_EQ(utf8, test_support::Recode(every_byte, "CP866", "UTF-8"));
}

}  // namespace
}  // namespace host_console
