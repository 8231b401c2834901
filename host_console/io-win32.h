#ifndef MERSENNE_HOST_CONSOLE_IO_WIN32_H_
#define MERSENNE_HOST_CONSOLE_IO_WIN32_H_

#include <windows.h>

#include <span>
#include <system_error>

#include "host_console/standard_streams.h"

namespace host_console {

// The system calls that reads and writes, and the choice of how to make
// them, are made of; a test puts its own in their place.
struct Win32Calls {
  BOOL(WINAPI* read_file)
  (HANDLE file, LPVOID buffer, DWORD size, LPDWORD read,
   LPOVERLAPPED overlapped) = ReadFile;
  BOOL(WINAPI* write_file)
  (HANDLE file, LPCVOID bytes, DWORD size, LPDWORD written,
   LPOVERLAPPED overlapped) = WriteFile;
  DWORD(WINAPI* get_file_type)(HANDLE file) = GetFileType;
  BOOL(WINAPI* get_console_mode)(HANDLE console, LPDWORD mode) = GetConsoleMode;
  UINT(WINAPI* get_console_output_cp)() = GetConsoleOutputCP;
  UINT(WINAPI* get_oem_cp)() = GetOEMCP;
  BOOL(WINAPI* write_console_w)
  (HANDLE console, const VOID* text, DWORD size, LPDWORD written,
   LPVOID reserved) = WriteConsoleW;
  BOOL(WINAPI* close_handle)(HANDLE object) = CloseHandle;
};

// An error code of GetLastError, in the system category.
std::error_code SystemError(DWORD error);

// One read of at most buffer.size() bytes. A pipe whose writer has closed its
// end reads as ERROR_BROKEN_PIPE: that is the end of the input, not a
// failure.
ReadResult ReadSome(HANDLE handle, std::span<char> buffer,
                    const Win32Calls& calls = {});

// Writes every byte, however few the system takes at a time (a pipe may take
// less than it is given). A write that takes nothing of a non-empty buffer
// would never end the loop: it is a full disk (ERROR_DISK_FULL).
std::error_code WriteAll(HANDLE handle, std::span<const char> bytes,
                         const Win32Calls& calls = {});

// Closes the handle, and gives the error of a write that the system reports
// only here.
std::error_code Close(HANDLE handle, const Win32Calls& calls = {});

}  // namespace host_console

#endif  // MERSENNE_HOST_CONSOLE_IO_WIN32_H_
