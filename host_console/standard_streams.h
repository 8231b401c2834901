#ifndef MERSENNE_HOST_CONSOLE_STANDARD_STREAMS_H_
#define MERSENNE_HOST_CONSOLE_STANDARD_STREAMS_H_

#include <cstddef>
#include <span>
#include <system_error>

namespace host_console {

struct ReadResult {
  std::size_t size = 0;   // 0 with no error: the input has ended
  std::error_code error;  // the system's own code, in its system category
};

// Standard input and standard output as byte streams. The program reads and
// writes them only through this, so that a test can put them in memory.
class StandardStreams {
 public:
  virtual ~StandardStreams() = default;

  // Reads what standard input has, at most buffer.size() bytes, waiting for
  // at least one unless the input has ended.
  virtual ReadResult Read(std::span<char> buffer) = 0;

  // Delivers all of bytes to standard output, or fails with the system's
  // code.
  virtual std::error_code Write(std::span<const char> bytes) = 0;

  // A console or another character device, rather than a file or a pipe.
  // Output to it is delivered at the end of every write step, so that each
  // prompt is on the screen before the program waits for input.
  virtual bool OutputIsCharacterDevice() const = 0;

  // Closes standard output after the last write, for the error of a write
  // that the system reports only at the close, or fails with the system's
  // code. Nothing is written after it. Streams in memory have nothing to
  // close.
  virtual std::error_code CloseOutput() { return {}; }
};

// The process's own standard input and output, looked at once; they live as
// long as the process.
StandardStreams& OpenStandardStreams();

}  // namespace host_console

#endif  // MERSENNE_HOST_CONSOLE_STANDARD_STREAMS_H_
