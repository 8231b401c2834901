#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "host_console/failure_site.h"
#include "host_console/terminal_display.h"

namespace host_console {

std::string_view ExecutableFileName() {
  // The longest path the system has, which may exceed the 260 bytes of
  // MAX_PATH.
  constexpr std::size_t kLongestPath = 32768;
  static std::array<char, kLongestPath> path{};
  const DWORD length =
      GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
  const std::string_view name(path.data(), length);
  return name.substr(name.find_last_of("\\/") + 1);
}

std::uint32_t CodeOffset(const void* address) {
  // The system may load the executable elsewhere than the base it was
  // linked at; the address at that base is what a map file or addr2line
  // shows.
  const auto loaded_at =
      reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr));
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) -
                                    loaded_at + MERSENNE_IMAGE_BASE);
}

std::string_view DescribeSystemError(int code, std::span<char> buffer) {
  const auto error = static_cast<DWORD>(code);
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      error, 0, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr);
  // The system ends its texts with a line break.
  while (length > 0 &&
         (buffer[length - 1] == '\r' || buffer[length - 1] == '\n' ||
          buffer[length - 1] == ' ')) {
    --length;
  }
  if (length == 0) {
    // A code the system has no text for is named by its number.
    const int size =
        std::snprintf(buffer.data(), buffer.size(), "System error %lu", error);
    length = static_cast<DWORD>(
        std::clamp<int>(size, 0, static_cast<int>(buffer.size()) - 1));
  }
  return {buffer.data(), length};
}

void WriteFailureReport(std::span<char> ansi_report) {
  (void)WriteAnsiText(GetStdHandle(STD_ERROR_HANDLE), ansi_report);
}

}  // namespace host_console
