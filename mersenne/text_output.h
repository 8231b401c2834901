#ifndef MERSENNE_MERSENNE_TEXT_OUTPUT_H_
#define MERSENNE_MERSENNE_TEXT_OUTPUT_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "host_console/standard_streams.h"
#include "mersenne/console_failure.h"
#include "mersenne/decimal.h"

namespace mersenne {

// A console text of at most kRoom bytes, kept in a block of kRoom so that
// writing it copies the whole block at once. Aligned to 16 bytes, which
// makes its size 32, a power of two: an element of a table of them is found
// with a shift.
struct alignas(16) ShortText {
  static constexpr std::size_t kRoom = 16;
  std::array<char, kRoom> bytes{};
  std::size_t size = 0;
};

// The dialogue's buffered text output to standard output. A write that
// fails keeps its failure in `failure`, which the console's input shares;
// from any failure on, every write is dropped.
class TextOutput {
 public:
  static constexpr std::size_t kBufferSize = std::size_t{64} * 1024;

  TextOutput(host_console::StandardStreams& streams, ConsoleFailure& failure);
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;

  // Output is kept in a buffer, delivered when the buffer fills, at the end
  // of every write step when standard output is a character device, and by
  // Flush. A number, a short text or a blank is written in place, inline,
  // while the buffer has room for it.
  void WriteText(std::string_view console_text);
  void WriteInteger(std::int32_t value) {
    if (output_size_ + kLongestInteger > failure_.WriteLimit()) {
      WriteIntegerAcrossFlush(value);
      return;
    }
    char* const start = output_.data();
    output_size_ = static_cast<std::size_t>(
        WriteDecimal(start + output_size_, value) - start);
  }
  void WriteShortText(const ShortText& text) {
    if (output_size_ + ShortText::kRoom > failure_.WriteLimit()) {
      Append({text.bytes.data(), text.size});
      return;
    }
    std::memcpy(output_.data() + output_size_, text.bytes.data(),
                ShortText::kRoom);
    output_size_ += text.size;
  }
  // Writes text_of(value) for each of `values`, each a write step of its
  // own: what WriteShortText and EndWriteStep for each would write. Stops
  // after the step in which a write fails, and gives the steps it took.
  template <class TextOf>
  std::size_t WriteShortTextSteps(std::span<const std::int32_t> values,
                                  const TextOf& text_of) {
    std::size_t step = 0;
    while (step != values.size()) {
      if (!output_is_character_device_) {
        step = FillWithShortTexts(values, step, text_of);
        if (step == values.size()) break;
      }
      WriteShortText(text_of(values[step++]));
      EndWriteStep();
      if (failure_.Failed()) break;
    }
    return step;
  }
  void WriteChar(char c) {
    if (output_size_ >= failure_.WriteLimit()) {
      WriteCharAfterFlush(c);
      return;
    }
    output_[output_size_++] = c;
  }
  void EndWriteStep() {
    if (output_is_character_device_) Flush();
  }
  // Delivers what the buffer holds, even after a failure. Bytes that could
  // not be delivered are dropped.
  void Flush();
  // Closes standard output once the last write step is delivered. Its
  // failure is that of a write: the system may report a write's error only
  // at the close.
  void CloseOutput();

 private:
  // The steps of WriteShortTextSteps from `step` on, while the buffer has
  // room for the next text: where a step's end delivers nothing, they are
  // copies into the buffer, whose size and limit are held in locals that
  // the copies cannot change. Gives the next step. A text moves the size on
  // by at most kRoom, so the room after `size` holds at least (limit -
  // size) / kRoom texts more, each with the room for its copy: those are
  // copied in a loop that counts them, with no test of the room; then the
  // room is looked at again. So each text is copied where a test of the
  // room before it would have let it be, and the copies stop where that
  // test would have stopped them, without the cost of a test a text.
  template <class TextOf>
  std::size_t FillWithShortTexts(std::span<const std::int32_t> values,
                                 std::size_t step, const TextOf& text_of) {
    char* const buffer = output_.data();
    std::size_t size = output_size_;
    const std::size_t limit = failure_.WriteLimit();
    while (step != values.size() && size + ShortText::kRoom <= limit) {
      const std::size_t end = step + std::min((limit - size) / ShortText::kRoom,
                                              values.size() - step);
      for (; step != end; ++step) {
        const ShortText& text = text_of(values[step]);
        std::memcpy(buffer + size, text.bytes.data(), ShortText::kRoom);
        size += text.size;
      }
    }
    output_size_ = size;
    return step;
  }
  // The writes when the buffer is full, or nearly, or after a failure.
  void WriteIntegerAcrossFlush(std::int32_t value);
  void WriteCharAfterFlush(char c);
  void Append(std::string_view bytes);

  host_console::StandardStreams& streams_;
  ConsoleFailure& failure_;
  // Asked once, as it cannot change in a run: the end of every write step
  // tests it inline, where asking the streams would be a virtual call.
  const bool output_is_character_device_;

  std::array<char, kBufferSize> output_{};
  std::size_t output_size_ = 0;
};

}  // namespace mersenne

#endif  // MERSENNE_MERSENNE_TEXT_OUTPUT_H_
