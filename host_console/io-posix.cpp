/*
 * Turns single POSIX calls into reads, writes and closes that hide interruptions and non-blocking
 * descriptors from the caller. ReadSome and WriteAll retry after EINTR, and wait in WaitUntilReady
 * when a call would block. Other failures come back as system error codes, taken from errno before
 * another call can change it.
 */
#include "host_console/io-posix.h"

#include <cerrno>

namespace host_console {
namespace {

std::error_code LastError() { return {errno, std::system_category()}; }

bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// Waits until fd is ready for what events asks, however long that takes.
std::error_code WaitUntilReady(int fd, short events, const PosixCalls& calls) {
  pollfd watched{fd, events, 0};
  while (calls.poll(&watched, 1, -1) < 0) {
    if (errno != EINTR) return LastError();
  }
  // poll also returns on a hang-up or error of fd; the caller's next read or write then meets it.
  return {};
}

}  // namespace

ReadResult ReadSome(int fd, std::span<char> buffer, const PosixCalls& calls) {
  for (;;) {
    const ssize_t count = calls.read(fd, buffer.data(), buffer.size());
    if (count >= 0) return {static_cast<std::size_t>(count), {}};
    if (errno == EINTR) continue;
    if (!WouldBlock(errno)) return {0, LastError()};
    if (const std::error_code error = WaitUntilReady(fd, POLLIN, calls)) {
      return {0, error};
    }
  }
}

std::error_code WriteAll(int fd, std::span<const char> bytes,
                         const PosixCalls& calls) {
  while (!bytes.empty()) {
    const ssize_t written = calls.write(fd, bytes.data(), bytes.size());
    // errno means something only after a negative result, so the counts are tested first.
    if (written > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(written));
    } else if (written == 0) {
      return {ENOSPC, std::system_category()};
    } else if (errno == EINTR) {
      continue;
    } else if (!WouldBlock(errno)) {
      return LastError();
    } else if (const std::error_code error =
                   WaitUntilReady(fd, POLLOUT, calls)) {
      return error;
    }
  }
  return {};
}

std::error_code Close(int fd, const PosixCalls& calls) {
  if (calls.close(fd) == 0 || errno == EINTR) return {};
  return LastError();
}

}  // namespace host_console
