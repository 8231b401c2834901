#ifndef MERSENNE_HOST_CONSOLE_STANDARD_STREAMS_H_
#define MERSENNE_HOST_CONSOLE_STANDARD_STREAMS_H_

#include <cstddef>
#include <span>
#include <string>

namespace host_console {

// The system's own description of why a read or a write failed; empty when it
// succeeded.
using IoError = std::string;

struct ReadResult {
  std::size_t size = 0;  // 0 with no error: the input has ended
  IoError error;
};

// Standard input and standard output as byte streams. The program reads and
// writes them only through this, so that a test can put them in memory.
class StandardStreams {
 public:
  virtual ~StandardStreams() = default;

  // Reads what standard input has, at most buffer.size() bytes, waiting for
  // at least one unless the input has ended.
  virtual ReadResult Read(std::span<char> buffer) = 0;

  // Delivers all of bytes to standard output, or fails.
  virtual IoError Write(std::span<const char> bytes) = 0;

  // A console or another character device, rather than a file or a pipe.
  // Output to it is delivered at the end of every write step, so that each
  // prompt is on the screen before the program waits for input.
  virtual bool OutputIsCharacterDevice() const = 0;
};

}  // namespace host_console

#endif  // MERSENNE_HOST_CONSOLE_STANDARD_STREAMS_H_
