#ifndef MERSENNE_MERSENNE_CONSOLE_FAILURE_H_
#define MERSENNE_MERSENNE_CONSOLE_FAILURE_H_

#include <cstddef>
#include <system_error>

namespace mersenne {

// The first failure of the console's operations, which its input and its
// output share: the system's own code for a read or a write, or
// ProgramError::kInvalidNumericInput for a word that is no number, kept for
// the check that follows the step. Nothing clears it: from the failure on,
// every read gives 0 and every write is dropped; only a flush still delivers
// what the output's buffer holds.
class ConsoleFailure {
 public:
  explicit ConsoleFailure(std::size_t output_buffer_size)
      : write_limit_(output_buffer_size) {}
  ConsoleFailure(const ConsoleFailure&) = delete;
  ConsoleFailure& operator=(const ConsoleFailure&) = delete;

  bool Failed() const { return static_cast<bool>(error_); }
  const std::error_code& Error() const { return error_; }

  // Keeps `error` unless a failure came before it.
  void Fail(std::error_code error) {
    if (Failed()) return;
    error_ = error;
    write_limit_ = 0;
  }

  // How far the output's inline writes may fill its buffer: all of it, and
  // from a failure on none of it, so that their one test of the room also
  // drops what comes after a failure of a read or a write.
  std::size_t WriteLimit() const { return write_limit_; }

 private:
  std::error_code error_;
  std::size_t write_limit_;
};

}  // namespace mersenne

#endif  // MERSENNE_MERSENNE_CONSOLE_FAILURE_H_
