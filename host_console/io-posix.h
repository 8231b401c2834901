#ifndef MERSENNE_HOST_CONSOLE_IO_POSIX_H_
#define MERSENNE_HOST_CONSOLE_IO_POSIX_H_

#include <poll.h>
#include <unistd.h>

#include <span>
#include <system_error>

#include "host_console/standard_streams.h"

namespace host_console {

// The system calls that reads and writes are made of; a test puts its own in
// their place.
struct PosixCalls {
  ssize_t (*read)(int fd, void* buffer, size_t size) = ::read;
  ssize_t (*write)(int fd, const void* bytes, size_t size) = ::write;
  int (*poll)(pollfd* fds, nfds_t count, int timeout) = ::poll;
  int (*close)(int fd) = ::close;
};

// One read of at most buffer.size() bytes, as a blocking read would give it
// even when the descriptor was left non-blocking: an interrupted read is made
// again, and one that would block waits until input is there.
ReadResult ReadSome(int fd, std::span<char> buffer,
                    const PosixCalls& calls = {});

// Writes every byte, however few the system takes at a time, waiting where a
// non-blocking descriptor is full. A write that takes nothing of a non-empty
// buffer would never end the loop: it is a full device (ENOSPC), as careful
// C libraries take it.
std::error_code WriteAll(int fd, std::span<const char> bytes,
                         const PosixCalls& calls = {});

// Closes fd, and gives the error of a write that the system reports only
// here (a file on NFS, a quota reached). An interrupted close is no failure
// and is not made again: Linux has released the descriptor all the same, and
// a second close could take one that has since been given out again.
std::error_code Close(int fd, const PosixCalls& calls = {});

}  // namespace host_console

#endif  // MERSENNE_HOST_CONSOLE_IO_POSIX_H_
