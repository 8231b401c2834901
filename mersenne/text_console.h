#ifndef MERSENNE_MERSENNE_TEXT_CONSOLE_H_
#define MERSENNE_MERSENNE_TEXT_CONSOLE_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>

#include "host_console/standard_streams.h"
#include "mersenne/bulk_reader.h"
#include "mersenne/decimal.h"
#include "mersenne/reader_levels.h"

// Whether AddressSanitizer watches this build's memory: GCC says so in a
// macro, clang as a feature.
#if defined(__SANITIZE_ADDRESS__)
#define MERSENNE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MERSENNE_ADDRESS_SANITIZER 1
#endif
#endif

namespace mersenne {

// A console text of at most kRoom bytes, kept in a block of kRoom so that
// writing it copies the whole block at once. Aligned to 16 bytes, which
// makes its size 32: an element of a table of them is found with a shift,
// where for 24 bytes g++ spent two instructions more.
struct alignas(16) ShortText {
  static constexpr std::size_t kRoom = 16;
  std::array<char, kRoom> bytes{};
  std::size_t size = 0;
};

// The console operations of the dialogue: buffered text output and the
// reading of whitespace-separated integers, over the standard streams.
//
// An operation that fails keeps the first failure's code for the check that
// follows the step: the system's own code for a read or a write, or
// ProgramError::kInvalidNumericInput for a word that is no number. Nothing
// clears it: from the failure on, every read gives 0 and every write is
// dropped; only Flush still delivers what the buffer holds.
class TextConsole {
 public:
  // Short decimal words are read many at a time by the bulk reader of
  // `level`.
  explicit TextConsole(host_console::StandardStreams& streams,
                       ReaderLevel level = ChosenLevel());
#ifdef MERSENNE_ADDRESS_SANITIZER
  ~TextConsole();
#endif
  TextConsole(const TextConsole&) = delete;
  TextConsole& operator=(const TextConsole&) = delete;

  // Output is kept in a buffer, delivered when the buffer fills, at the end
  // of every write step when standard output is a character device, and by
  // Flush. A number, a short text or a blank is written in place, inline,
  // while the buffer has room for it.
  void WriteText(std::string_view console_text);
  void WriteInteger(std::int32_t value) {
    if (output_size_ + kLongestInteger > write_limit_) {
      WriteIntegerAcrossFlush(value);
      return;
    }
    char* const start = output_.data();
    output_size_ = static_cast<std::size_t>(
        WriteDecimal(start + output_size_, value) - start);
  }
  void WriteShortText(const ShortText& text) {
    if (output_size_ + ShortText::kRoom > write_limit_) {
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
      if (Failed()) break;
    }
    return step;
  }
  void WriteChar(char c) {
    if (output_size_ >= write_limit_) {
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

  // Skips the bytes of value 32 or less, then reads a word of at most 32
  // bytes as a decimal integer with an optional sign. 0 when the input ends
  // first; a word that is no 32-bit integer fails "Invalid numeric input".
  std::int32_t ReadInteger();
  // Reads into `values` what as many ReadInteger calls would read, and gives
  // how many it read: all, or fewer when one of them fails or meets the end
  // of the input, which is the last one and counted. Once the input has ended
  // or a read has failed, it reads nothing and gives 0.
  std::size_t ReadIntegers(std::span<std::int32_t> values);
  // Consumes the input up to and including the next line feed.
  void SkipLine();
  // A read has met the end of the stream or a byte 26 (Ctrl-Z), which ends
  // the input as well. Every read from then on gives 0 and waits for nothing.
  bool InputHasEnded() const { return input_ended_; }
  // How many bytes of standard input the reads have consumed.
  std::uint64_t InputConsumed() const {
    return consumed_before_input_ + input_position_;
  }

  bool Failed() const { return static_cast<bool>(error_); }
  const std::error_code& Error() const { return error_; }

 private:
  static constexpr std::size_t kBufferSize = std::size_t{64} * 1024;
#ifdef MERSENNE_ADDRESS_SANITIZER
  static constexpr std::size_t kInputGuard = 64;
  static constexpr std::size_t kInputGuardAlignment = kInputGuard;
#else
  static constexpr std::size_t kInputGuard = 0;
  static constexpr std::size_t kInputGuardAlignment = alignof(char);
#endif
  static constexpr int kEndOfInput = -1;
  static constexpr std::size_t kLongestWord = 32;

  // The steps of every read, inline so that a read costs no calls; defined,
  // and used, in text_console.cpp alone.
  //
  // Consumes the bytes up to the next word; false when the input ends first.
  inline bool SkipSeparators();
  // Consumes the next word, across refills; no value for a word that is no
  // 32-bit integer.
  inline std::optional<std::int32_t> ReadWord();
  // ReadInteger of a word that the bulk reader has found ending at `end`.
  std::int32_t ReadWordEndingAt(std::size_t end);
  // The next input byte, not consumed, or kEndOfInput.
  int PeekByte();
  bool FillInput();
  // The steps of WriteShortTextSteps from `step` on, while the buffer has
  // room for the next text: where a step's end delivers nothing, they are
  // copies into the buffer, whose size and limit are held in locals that
  // the copies cannot change. Gives the next step. A text moves the size on
  // by at most kRoom, so the room after `size` holds at least (limit -
  // size) / kRoom texts more, each with the room for its copy: those are
  // copied in a loop that counts them, with no test of the room; then the
  // room is looked at again. So each text is copied where a test of the
  // room before it would have let it be, and the copies stop where that
  // test would have stopped them. The loop that tested the room before each
  // text took every compiler more instructions a text, each arranging the
  // test as it chose (bench/README.md).
  template <class TextOf>
  std::size_t FillWithShortTexts(std::span<const std::int32_t> values,
                                 std::size_t step, const TextOf& text_of) {
    char* const buffer = output_.data();
    std::size_t size = output_size_;
    const std::size_t limit = write_limit_;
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
  void Fail(std::error_code error);

  host_console::StandardStreams& streams_;
  // Asked once, as it cannot change in a run: the end of every write step
  // tests it inline, where asking the streams would be a virtual call.
  const bool output_is_character_device_;

  // The input's bytes stand in `input_` after room for what the bulk reader
  // looks at before them, and are followed by its end byte and room for
  // what it looks at after them.
  char* Input() { return input_.data() + kInputGuard + kBulkInputBefore; }
  // Under AddressSanitizer, all of `input_` but the input and the rooms
  // around it is poisoned, so that a read of it is reported: the rooms are
  // all that the bulk reader may look at beyond the input. The guards at
  // both ends are poisoned for good, so that a read beyond the rooms of a
  // full buffer meets them rather than the console's other members.
  void GuardTheRooms();

  const BulkReader read_bulk_;
  BulkCursor bulk_cursor_;
  // Aligned on a whole number of AddressSanitizer's granules, so that each
  // byte of the guard before the input can be poisoned.
  alignas(kInputGuardAlignment)
      std::array<char, kInputGuard + kBulkInputBefore + kBufferSize +
                           kBulkInputAfter + kInputGuard> input_{};
  // The bytes of the buffers before this one, for InputConsumed alone: by it
  // the tests and the fuzz target hold the bulk reader to stop where single
  // reads stop, across refills. It costs an addition per refill.
  std::uint64_t consumed_before_input_ = 0;
  std::size_t input_position_ = 0;
  std::size_t input_size_ = 0;
  bool input_ended_ = false;

  std::array<char, kBufferSize> output_{};
  std::size_t output_size_ = 0;
  // How far the inline writes may fill the buffer: all of it, and from a
  // failure on none of it, so that their one test of the room also drops
  // what comes after the failure.
  std::size_t write_limit_ = kBufferSize;

  std::error_code error_;
};

}  // namespace mersenne

#endif  // MERSENNE_MERSENNE_TEXT_CONSOLE_H_
