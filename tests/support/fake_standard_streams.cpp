/*
 * Plays the standard streams from memory, recording what the code under test does and failing
 * where a test asked for it.
 */
#include "tests/support/fake_standard_streams.h"

#include <algorithm>
#include <cstring>

namespace test_support {

host_console::ReadResult FakeStandardStreams::Read(std::span<char> buffer) {
  ++read_calls_;
  const std::size_t size = std::min({buffer.size(), read_size_, InputLeft()});
  // Once the input is used up, the error takes the place of the empty read that means its end.
  if (size == 0 && read_error_) return {0, read_error_};
  std::memcpy(buffer.data(), input_.data() + input_position_, size);
  input_position_ += size;
  return {size, {}};
}

std::error_code FakeStandardStreams::Write(std::span<const char> bytes) {
  if (closes_ != 0) {
    written_after_close_ = true;
    writes_.emplace_back();
    return std::make_error_code(std::errc::bad_file_descriptor);
  }
  // Failed writes are recorded too, so the size is this write's index: failing from 1 lets only
  // the first through.
  if (writes_.size() >= failing_write_) {
    writes_.emplace_back();
    return write_error_;
  }
  writes_.emplace_back(bytes.begin(), bytes.end());
  return {};
}

std::error_code FakeStandardStreams::CloseOutput() {
  // Counted even when the close fails, so later writes are refused either way.
  ++closes_;
  return close_error_;
}

std::string FakeStandardStreams::Output() const {
  std::string output;
  for (const std::string& write : writes_) output += write;
  return output;
}

}  // namespace test_support
