#ifndef GOOGLETEST_INCLUDE_GTEST_INTERNAL_CUSTOM_GTEST_PORT_H_
#define GOOGLETEST_INCLUDE_GTEST_INTERNAL_CUSTOM_GTEST_PORT_H_

// GoogleTest's port to the Windows build's C++ library. Its win32 thread
// model has no std::mutex and no std::condition_variable; of GoogleTest's
// threading on Windows (its own, on critical sections and CreateThread)
// only Notification uses them, and here it waits on a Win32 event instead.
// This header takes the place of GoogleTest's empty one of the same name.

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing::internal {

// Lets the thread that made it hold the threads it starts until Notify.
class Notification {
 public:
  Notification();
  ~Notification();
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  void Notify();
  void WaitForNotification();

 private:
  // A manual-reset event's HANDLE, kept as void* so that every test does
  // not include <windows.h>.
  void* event_;
};

}  // namespace testing::internal

#endif  // GOOGLETEST_INCLUDE_GTEST_INTERNAL_CUSTOM_GTEST_PORT_H_
