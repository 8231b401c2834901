/*
 * Makes reads, writes and closes on Windows handles through a replaceable table of calls, and
 * returns failures as system error codes. ReadSome makes one call, while WriteAll repeats its call
 * until no bytes are left or one fails.
 */
#include "host_console/io-win32.h"

namespace host_console {

std::error_code SystemError(DWORD error) {
  return {static_cast<int>(error), std::system_category()};
}

ReadResult ReadSome(HANDLE handle, std::span<char> buffer,
                    const Win32Calls& calls) {
  DWORD count = 0;
  if (calls.read_file(handle, buffer.data(), static_cast<DWORD>(buffer.size()),
                      &count, nullptr)) {
    return {count, {}};
  }
  // GetLastError is read at once, before another call can replace its value.
  const DWORD error = GetLastError();
  if (error == ERROR_BROKEN_PIPE) return {0, {}};
  return {0, SystemError(error)};
}

std::error_code WriteAll(HANDLE handle, std::span<const char> bytes,
                         const Win32Calls& calls) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!calls.write_file(handle, bytes.data(),
                          static_cast<DWORD>(bytes.size()), &written,
                          nullptr)) {
      return SystemError(GetLastError());
    }
    if (written == 0) return SystemError(ERROR_DISK_FULL);
    // If 4 of 10 bytes were taken, the next call offers the remaining 6.
    bytes = bytes.subspan(written);
  }
  return {};
}

std::error_code Close(HANDLE handle, const Win32Calls& calls) {
  if (calls.close_handle(handle)) return {};
  return SystemError(GetLastError());
}

}  // namespace host_console
