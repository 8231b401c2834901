#ifndef MERSENNE_HOST_CONSOLE_STANDARD_STREAMS_WIN32_H_
#define MERSENNE_HOST_CONSOLE_STANDARD_STREAMS_WIN32_H_

#include <windows.h>

#include "host_console/io-win32.h"
#include "host_console/standard_streams.h"

namespace host_console {

// Standard input and output on the handles given, made of calls. How output
// is written is chosen once, by what the output handle is.
class Win32StandardStreams final : public StandardStreams {
 public:
  Win32StandardStreams(HANDLE input, HANDLE output,
                       const Win32Calls& calls = {});

  ReadResult Read(std::span<char> buffer) override;
  std::error_code Write(std::span<const char> bytes) override;
  bool OutputIsCharacterDevice() const override {
    return output_is_character_device_;
  }
  std::error_code CloseOutput() override { return Close(output_, calls_); }

 private:
  enum class Display {
    kBytes,          // a file, a pipe, NUL or another character device
    kOem866Console,  // shows the bytes as they are
    kOtherConsole,   // shows the same letters when given them in UTF-16
  };
  static Display DisplayOf(HANDLE output, const Win32Calls& calls);

  Win32Calls calls_;
  HANDLE input_;
  HANDLE output_;
  bool input_is_console_;
  Display display_;
  bool output_is_character_device_;
};

}  // namespace host_console

#endif  // MERSENNE_HOST_CONSOLE_STANDARD_STREAMS_WIN32_H_
