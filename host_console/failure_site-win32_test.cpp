/*
 * Checks on Windows that error texts come without their trailing line break, that a code without a
 * text is given by number, and that the executable's name has no directory.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <string>

#include "host_console/failure_site.h"

namespace host_console {
namespace {

TEST(DescribeSystemError, GivesTheSystemsTextWithoutItsLineBreak) {
  std::array<char, 256> buffer{};
  const std::string description(DescribeSystemError(ERROR_DISK_FULL, buffer));
  // back() below needs a non-empty string, so the test stops here without one.
  ASSERT_FALSE(description.empty());
  EXPECT_EQ(description.find_first_of("\r\n"), std::string::npos)
      << description;
  EXPECT_NE(description.back(), ' ');
}

TEST(DescribeSystemError, NamesByNumberACodeTheSystemHasNoTextFor) {
  // Bit 29 marks a code as an application's own, which the system does not
  // describe.
  constexpr int kApplicationsOwnCode = 0x20001234;
  std::array<char, 256> buffer{};
  // 0x20001234 is 536870912 + 4660, printed in decimal.
  EXPECT_EQ(DescribeSystemError(kApplicationsOwnCode, buffer),
            "System error 536875572");
}

TEST(ExecutableFileName, IsTheFileNameAlone) {
  EXPECT_EQ(ExecutableFileName(), "host_console_test.exe");
}

}  // namespace
}  // namespace host_console
