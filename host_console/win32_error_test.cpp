#include "host_console/win32_error.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace host_console {
namespace {

TEST(DescribeWin32Error, GivesTheSystemsTextWithoutItsLineBreak) {
  const IoError description = DescribeWin32Error(ERROR_DISK_FULL);
  ASSERT_FALSE(description.empty());
  EXPECT_EQ(description.find_first_of("\r\n"), std::string::npos)
      << description;
  EXPECT_NE(description.back(), ' ');
}

TEST(DescribeWin32Error, NamesByNumberACodeTheSystemHasNoTextFor) {
  // Bit 29 marks a code as an application's own, which the system does not
  // describe.
  constexpr unsigned long kApplicationsOwnCode = 0x20001234;
  EXPECT_EQ(DescribeWin32Error(kApplicationsOwnCode), "System error 536875572");
}

}  // namespace
}  // namespace host_console
