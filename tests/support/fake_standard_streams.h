#ifndef MERSENNE_TESTS_SUPPORT_FAKE_STANDARD_STREAMS_H_
#define MERSENNE_TESTS_SUPPORT_FAKE_STANDARD_STREAMS_H_

#include <cstddef>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "host_console/standard_streams.h"

namespace test_support {

// Standard streams in memory: input handed out in reads of a set size, each
// write kept apart, and failures where a test asks for them.
class FakeStandardStreams final : public host_console::StandardStreams {
 public:
  explicit FakeStandardStreams(std::string input, bool character_device = false)
      : input_(std::move(input)), character_device_(character_device) {}

  void SetReadSize(std::size_t size) { read_size_ = size; }
  // Reads fail with error once the input is used up, instead of ending.
  void FailReadsAtEnd(std::error_code error) { read_error_ = error; }
  // Writes fail with error from the write of this index on (0: every write).
  void FailWritesFrom(std::size_t index, std::error_code error) {
    failing_write_ = index;
    write_error_ = error;
  }
  // The close of standard output fails with error.
  void FailCloseWith(std::error_code error) { close_error_ = error; }

  host_console::ReadResult Read(std::span<char> buffer) override;
  std::error_code Write(std::span<const char> bytes) override;
  bool OutputIsCharacterDevice() const override { return character_device_; }
  std::error_code CloseOutput() override;

  // Every byte delivered, and each write call's bytes; a failed write
  // delivers nothing and is kept as empty.
  std::string Output() const;
  const std::vector<std::string>& Writes() const { return writes_; }
  std::size_t ReadCalls() const { return read_calls_; }
  std::size_t InputLeft() const { return input_.size() - input_position_; }
  // How often standard output was closed, and whether it was written to once
  // it was: such a write fails with EBADF, as the system's would.
  std::size_t Closes() const { return closes_; }
  bool WrittenAfterClose() const { return written_after_close_; }

 private:
  std::string input_;
  std::size_t input_position_ = 0;
  std::size_t read_size_ = std::numeric_limits<std::size_t>::max();
  std::size_t read_calls_ = 0;
  std::error_code read_error_;

  const bool character_device_;
  std::vector<std::string> writes_;
  std::size_t failing_write_ = std::numeric_limits<std::size_t>::max();
  std::error_code write_error_;
  std::size_t closes_ = 0;
  std::error_code close_error_;
  bool written_after_close_ = false;
};

}  // namespace test_support

#endif  // MERSENNE_TESTS_SUPPORT_FAKE_STANDARD_STREAMS_H_
