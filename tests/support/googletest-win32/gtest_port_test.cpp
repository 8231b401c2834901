#include <windows.h>
// After <windows.h>, which it needs.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <tlhelp32.h>

namespace testing::internal {
namespace {

int ThreadsOfThisProcess() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  int count = 0;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more;
       more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
  }
  CloseHandle(snapshot);
  return count;
}

// GoogleTest's per-thread values are first made here, for the trace and
// for the reporter of the failure. A thread started for them would still
// be starting when a short test ends its process.
TEST(GoogleTestPort, StartsNoThreadForATraceOrAFailure) {
  {
    SCOPED_TRACE("a trace");
    EXPECT_NONFATAL_FAILURE(ADD_FAILURE() << "a failure", "a failure");
  }
  EXPECT_EQ(ThreadsOfThisProcess(), 1);
}

bool IsOpen(HANDLE handle) {
  DWORD flags = 0;
  return GetHandleInformation(handle, &flags) != 0;
}

TEST(GoogleTestPort, AutoHandleClosesWhatItHeldWhenGivenAnotherAndAtItsEnd) {
  const HANDLE first = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const HANDLE second = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  {
    AutoHandle owner(first);
    owner.Reset(second);
    EXPECT_FALSE(IsOpen(first));
    EXPECT_TRUE(IsOpen(second));
    EXPECT_EQ(owner.Get(), second);
  }
  EXPECT_FALSE(IsOpen(second));
}

}  // namespace
}  // namespace testing::internal
