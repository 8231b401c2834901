#include <windows.h>

#include "host_console/standard_streams.h"
#include "host_console/win32_io.h"

namespace host_console {
namespace {

class Win32StandardStreams final : public StandardStreams {
 public:
  Win32StandardStreams()
      : input_(GetStdHandle(STD_INPUT_HANDLE)),
        output_(GetStdHandle(STD_OUTPUT_HANDLE)),
        output_is_character_device_(GetFileType(output_) == FILE_TYPE_CHAR) {}

  ReadResult Read(std::span<char> buffer) override {
    return ReadSome(input_, buffer);
  }

  std::error_code Write(std::span<const char> bytes) override {
    return WriteAll(output_, bytes);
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

StandardStreams& OpenStandardStreams() {
  static Win32StandardStreams streams;
  return streams;
}

}  // namespace host_console
