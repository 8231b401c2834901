/*
 * Turns a Windows error code into text by copying FormatMessageA's message and trimming its end.
 */
#include "host_console/win32_error.h"

#include <windows.h>

#include <string>

namespace host_console {

IoError DescribeWin32Error(unsigned long error) {
  char* text = nullptr;
  // IGNORE_INSERTS keeps sequences such as %1 as they stand, since no arguments are passed for
  // them.
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string description;
  if (length != 0) {
    description.assign(text, length);
    LocalFree(text);
  }
  const std::size_t end = description.find_last_not_of("\r\n ");
  // Empty or all-blank text gives npos and is erased from 0, which leads to the numbered form.
  description.erase(end == std::string::npos ? 0 : end + 1);
  if (description.empty()) return "System error " + std::to_string(error);
  return description;
}

}  // namespace host_console
