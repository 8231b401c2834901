#ifndef GOOGLETEST_INCLUDE_GTEST_INTERNAL_CUSTOM_GTEST_PORT_H_
#define GOOGLETEST_INCLUDE_GTEST_INTERNAL_CUSTOM_GTEST_PORT_H_

// GoogleTest's port to the Windows build, whose tests run on one thread.
// This header takes the place of GoogleTest's empty one of the same name.
//
// GoogleTest's thread support is left out. On Windows it keeps each
// thread's values (the stack of SCOPED_TRACE, the reporter of a failed
// assertion) in a registry that starts a thread the first time a thread
// uses one, to clean up after that thread ends. A test that runs for a
// millisecond ends its process while that thread is still starting, and
// Wine 8.0 kills a starting thread badly: the process dies of SIGSEGV
// after its test has passed. Without the thread support those values are
// plain members, and no thread is started. It also spares the win32
// thread model's C++ library, which has no std::mutex, the threading that
// needs one.

#define GTEST_IS_THREADSAFE 0

namespace testing::internal {

// The owner of a Win32 HANDLE, which GoogleTest's death tests keep their
// process, pipe and event in. GoogleTest declares it only where it is
// thread-safe; here it is kept apart from the thread support. A HANDLE is
// kept as void* so that every test does not include <windows.h>.
class AutoHandle {
 public:
  using Handle = void*;

  AutoHandle();
  explicit AutoHandle(Handle handle);
  ~AutoHandle();
  AutoHandle(const AutoHandle&) = delete;
  AutoHandle& operator=(const AutoHandle&) = delete;

  Handle Get() const;
  // Closes the handle held, unless it is the one given, and holds that.
  void Reset();
  void Reset(Handle handle);

 private:
  bool IsCloseable() const;

  Handle handle_;
};

}  // namespace testing::internal

#endif  // GOOGLETEST_INCLUDE_GTEST_INTERNAL_CUSTOM_GTEST_PORT_H_
