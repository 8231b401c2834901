#ifndef MERSENNE_MERSENNE_TEXT_INPUT_H_
#define MERSENNE_MERSENNE_TEXT_INPUT_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "host_console/standard_streams.h"
#include "mersenne/bulk_reader.h"
#include "mersenne/console_failure.h"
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

// The dialogue's reading of whitespace-separated integers from standard
// input. A read that fails keeps its failure in `failure`, which the
// console's output shares; from any failure on, every read gives 0.
class TextInput {
 public:
  // Short decimal words are read many at a time by the bulk reader of
  // `level`.
  TextInput(host_console::StandardStreams& streams, ReaderLevel level,
            ConsoleFailure& failure);
#ifdef MERSENNE_ADDRESS_SANITIZER
  ~TextInput();
#endif
  TextInput(const TextInput&) = delete;
  TextInput& operator=(const TextInput&) = delete;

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
  bool HasEnded() const { return input_ended_; }
  // How many bytes of standard input the reads have consumed.
  std::uint64_t Consumed() const {
    return consumed_before_input_ + input_position_;
  }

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
  // and used, in text_input.cpp alone.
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

  host_console::StandardStreams& streams_;
  ConsoleFailure& failure_;

  // The input's bytes stand in `input_` after room for what the bulk reader
  // looks at before them, and are followed by its end byte and room for
  // what it looks at after them.
  char* Input() { return input_.data() + kInputGuard + kBulkInputBefore; }
  // Under AddressSanitizer, all of `input_` but the input and the rooms
  // around it is poisoned, so that a read of it is reported: the rooms are
  // all that the bulk reader may look at beyond the input. The guards at
  // both ends are poisoned for good, so that a read beyond the rooms of a
  // full buffer meets them rather than the input's other members.
  void GuardTheRooms();

  const BulkReader read_bulk_;
  BulkCursor bulk_cursor_;
  // Aligned on a whole number of AddressSanitizer's granules, so that each
  // byte of the guard before the input can be poisoned.
  alignas(kInputGuardAlignment)
      std::array<char, kInputGuard + kBulkInputBefore + kBufferSize +
                           kBulkInputAfter + kInputGuard> input_{};
  // The bytes of the buffers before this one, for Consumed alone: by it
  // the tests and the fuzz target hold the bulk reader to stop where single
  // reads stop, across refills. It costs an addition per refill.
  std::uint64_t consumed_before_input_ = 0;
  std::size_t input_position_ = 0;
  std::size_t input_size_ = 0;
  bool input_ended_ = false;
};

}  // namespace mersenne

#endif  // MERSENNE_MERSENNE_TEXT_INPUT_H_
