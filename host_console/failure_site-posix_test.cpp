#include "host_console/failure_site-posix.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <string>

#include "host_console/failure_site.h"

namespace host_console {
namespace {

unsigned long NoAuxiliaryValue(unsigned long) { return 0; }

TEST(ExecutedPath, ComesFromProcWhenTheKernelGivesNone) {
  const std::string_view from_proc = ExecutedPath(NoAuxiliaryValue);
  EXPECT_EQ(from_proc.substr(from_proc.rfind('/') + 1), "host_console_test");
  EXPECT_EQ(from_proc.front(), '/');
}

TEST(ExecutableFileName, IsTheFileNameAlone) {
  EXPECT_EQ(ExecutableFileName(), "host_console_test");
}

TEST(DescribeSystemError, GivesTheSystemsText) {
  std::array<char, 256> buffer{};
  EXPECT_EQ(DescribeSystemError(ENOSPC, buffer), "No space left on device");
  EXPECT_EQ(DescribeSystemError(EFBIG, buffer), "File too large");
}

}  // namespace
}  // namespace host_console
