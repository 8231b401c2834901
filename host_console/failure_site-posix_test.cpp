/*
 * Checks how the running executable's path is found and how error codes become text.
 * NoAuxiliaryValue takes the place of getauxval, so ExecutedPath has to fall back on reading a
 * link: the real one in /proc first, then one the test makes and removes.
 */
#include "host_console/failure_site-posix.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <filesystem>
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

// A link of the test's own in place of /proc/self/exe: the path it names,
// and none when there is no link to read.
TEST(ExecutedPath, IsWhatTheLinkNamesOrNone) {
  const std::filesystem::path link =
      std::filesystem::path(testing::TempDir()) / "executable_link";
  // A link left by an earlier run would make create_symlink throw.
  std::filesystem::remove(link);
  std::filesystem::create_symlink("/opt/some where/mersenne", link);
  // The target need not exist, since readlink gives the link's text without following it.
  EXPECT_EQ(ExecutedPath(NoAuxiliaryValue, link.c_str()),
            "/opt/some where/mersenne");
  std::filesystem::remove(link);
  EXPECT_EQ(ExecutedPath(NoAuxiliaryValue, link.c_str()), "");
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
