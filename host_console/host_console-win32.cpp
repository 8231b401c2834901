#include <windows.h>

#include <string_view>

#include "host_console/host_console.h"
#include "host_console/win32_error.h"

namespace host_console {
namespace {

// WriteFile may deliver less than it is given, to a pipe for one.
IoError WriteAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto size = static_cast<DWORD>(bytes.size());
    if (!WriteFile(handle, bytes.data(), size, &written, nullptr)) {
      return DescribeWin32Error(GetLastError());
    }
    bytes.remove_prefix(written);
  }
  return {};
}

class Win32StandardStreams final : public StandardStreams {
 public:
  Win32StandardStreams()
      : input_(GetStdHandle(STD_INPUT_HANDLE)),
        output_(GetStdHandle(STD_OUTPUT_HANDLE)),
        output_is_character_device_(GetFileType(output_) == FILE_TYPE_CHAR) {}

  ReadResult Read(std::span<char> buffer) override {
    DWORD count = 0;
    if (ReadFile(input_, buffer.data(), static_cast<DWORD>(buffer.size()),
                 &count, nullptr)) {
      return {count, {}};
    }
    const DWORD error = GetLastError();
    // A pipe whose writer has closed its end reads as this error: that is
    // the end of the input, not a failure.
    if (error == ERROR_BROKEN_PIPE) return {0, {}};
    return {0, DescribeWin32Error(error)};
  }

  IoError Write(std::span<const char> bytes) override {
    return WriteAll(output_, {bytes.data(), bytes.size()});
  }

  bool OutputIsCharacterDevice() const override {
    return output_is_character_device_;
  }

 private:
  HANDLE input_;
  HANDLE output_;
  const bool output_is_character_device_;
};

}  // namespace

std::unique_ptr<StandardStreams> OpenStandardStreams() {
  return std::make_unique<Win32StandardStreams>();
}

std::string ExecutableFileName() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = GetModuleFileNameA(nullptr, path.data(),
                                            static_cast<DWORD>(path.size()));
    // A path that fills the buffer may have been cut short.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(path.find_last_of("\\/") + 1);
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

void WriteFailureReport(std::string_view ansi_report) {
  std::string oem(ansi_report);
  CharToOemBuffA(oem.data(), oem.data(), static_cast<DWORD>(oem.size()));
  WriteAll(GetStdHandle(STD_ERROR_HANDLE), oem);
}

}  // namespace host_console
