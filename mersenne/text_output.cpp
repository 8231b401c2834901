/*
 * Gathers output bytes in one buffer and hands them to the streams in whole blocks, recording a
 * failed write or close in the shared `failure_`, which stops later appends.
 */
#include "mersenne/text_output.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <system_error>

namespace mersenne {

TextOutput::TextOutput(host_console::StandardStreams& streams,
                       ConsoleFailure& failure)
    : streams_(streams),
      failure_(failure),
      output_is_character_device_(streams.OutputIsCharacterDevice()) {}

void TextOutput::WriteText(std::string_view console_text) {
  Append(console_text);
}

// The digits go one by one, so a number may straddle two deliveries.
void TextOutput::WriteIntegerAcrossFlush(std::int32_t value) {
  std::array<char, kLongestInteger> digits{};
  const char* const end = WriteDecimal(digits.data(), value);
  for (const char* digit = digits.data(); digit != end; ++digit) {
    WriteChar(*digit);
  }
}

void TextOutput::WriteCharAfterFlush(char c) {
  if (failure_.Failed()) return;
  Flush();
  // Tested again because the flush itself may have failed; `c` is then dropped.
  if (!failure_.Failed()) output_[output_size_++] = c;
}

void TextOutput::Flush() {
  if (output_size_ == 0) return;
  const std::error_code error = streams_.Write({output_.data(), output_size_});
  // Emptied even when the write failed, so no later flush sends these bytes again.
  output_size_ = 0;
  if (error) failure_.Fail(error);
}

// Does not flush: bytes still buffered need a Flush first.
void TextOutput::CloseOutput() {
  if (const std::error_code error = streams_.CloseOutput()) {
    failure_.Fail(error);
  }
}

void TextOutput::Append(std::string_view bytes) {
  while (!failure_.Failed() && !bytes.empty()) {
    // With 65530 of 65536 bytes held, a 10-byte text copies 6, flushes, then copies 4; one that
    // just fills the buffer stays there undelivered.
    if (output_size_ == output_.size()) {
      Flush();
      continue;
    }
    const std::size_t chunk =
        std::min(bytes.size(), output_.size() - output_size_);
    std::memcpy(output_.data() + output_size_, bytes.data(), chunk);
    output_size_ += chunk;
    bytes.remove_prefix(chunk);
  }
}

}  // namespace mersenne
