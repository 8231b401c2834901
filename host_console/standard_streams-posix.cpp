/*
 * Serves the process's standard input and output from descriptors 0 and 1 through the loops of
 * io-posix.h. What descriptor 1 is gets looked up once, at construction, and Write follows that
 * choice from then on.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "host_console/io-posix.h"
#include "host_console/standard_streams.h"
#include "host_console/terminal_display.h"

namespace host_console {
namespace {

bool IsCharacterDevice(int fd) {
  struct stat status = {};
  // A descriptor that fstat fails on, a closed one for instance, counts as no character device.
  return fstat(fd, &status) == 0 && S_ISCHR(status.st_mode);
}

class PosixStandardStreams final : public StandardStreams {
 public:
  PosixStandardStreams()
      : output_is_character_device_(IsCharacterDevice(STDOUT_FILENO)),
        output_is_utf8_terminal_(IsUtf8Terminal(STDOUT_FILENO)) {}

  ReadResult Read(std::span<char> buffer) override {
    return ReadSome(STDIN_FILENO, buffer);
  }

  std::error_code Write(std::span<const char> bytes) override {
    if (output_is_utf8_terminal_) {
      return WriteOem866AsUtf8(STDOUT_FILENO, bytes);
    }
    return WriteAll(STDOUT_FILENO, bytes);
  }

  bool OutputIsCharacterDevice() const override {
    return output_is_character_device_;
  }

  std::error_code CloseOutput() override { return Close(STDOUT_FILENO); }

 private:
  const bool output_is_character_device_;
  const bool output_is_utf8_terminal_;
};

}  // namespace

StandardStreams& OpenStandardStreams() {
  // Built at the first call, so a redirection of descriptor 1 must come before it.
  static PosixStandardStreams streams;
  return streams;
}

}  // namespace host_console
