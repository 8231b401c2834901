/*
 * Owns one Win32 handle and closes it when it is replaced or the owner is destroyed; both go
 * through Reset.
 */
#include <windows.h>

#include "gtest/internal/custom/gtest-port.h"

namespace testing::internal {

AutoHandle::AutoHandle() : handle_(INVALID_HANDLE_VALUE) {}

AutoHandle::AutoHandle(Handle handle) : handle_(handle) {}

AutoHandle::~AutoHandle() { Reset(); }

AutoHandle::Handle AutoHandle::Get() const { return handle_; }

void AutoHandle::Reset() { Reset(INVALID_HANDLE_VALUE); }

void AutoHandle::Reset(Handle handle) {
  // Closing here would leave the owner holding a handle that is already closed.
  if (handle == handle_) return;
  if (IsCloseable()) CloseHandle(handle_);
  handle_ = handle;
}

// Some functions give a null handle for none, others INVALID_HANDLE_VALUE.
bool AutoHandle::IsCloseable() const {
  return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE;
}

}  // namespace testing::internal
