#include <windows.h>

#include <cstdlib>

#include "gtest/internal/custom/gtest-port.h"

namespace testing::internal {

// A notification that cannot be made or waited for would leave threads
// waiting for ever: the test program stops instead.
static void CheckWin32(BOOL succeeded) {
  if (!succeeded) std::abort();
}

Notification::Notification()
    : event_(CreateEventW(nullptr, /*bManualReset=*/TRUE,
                          /*bInitialState=*/FALSE, nullptr)) {
  CheckWin32(event_ != nullptr);
}

Notification::~Notification() { CloseHandle(event_); }

void Notification::Notify() { CheckWin32(SetEvent(event_)); }

void Notification::WaitForNotification() {
  CheckWin32(WaitForSingleObject(event_, INFINITE) == WAIT_OBJECT_0);
}

}  // namespace testing::internal
