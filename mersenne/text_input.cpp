#include "mersenne/text_input.h"

#include <array>
#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

#include "mersenne/failure.h"
#include "mersenne/input_bytes.h"

#ifdef MERSENNE_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) \
  ((void)(address), (void)(size))
#endif

namespace mersenne {
namespace {

// An optional sign and decimal digits, within the 32-bit range.
// std::from_chars takes a "-" of its own, but no "+".
std::optional<std::int32_t> ParseInteger(std::string_view word) {
  if (word.starts_with('+')) {
    word.remove_prefix(1);
    if (word.starts_with('-')) return std::nullopt;
  }
  std::int32_t value = 0;
  const auto [end, error] =
      std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc{} || end != word.data() + word.size()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

TextInput::TextInput(host_console::StandardStreams& streams, ReaderLevel level,
                     ConsoleFailure& failure)
    : streams_(streams), failure_(failure), read_bulk_(BulkReaderFor(level)) {
  Input()[input_size_] = kBulkInputEnd;
  GuardTheRooms();
}

#ifdef MERSENNE_ADDRESS_SANITIZER
// The memory of an object on the stack is used again by others once it is
// gone.
TextInput::~TextInput() {
  ASAN_UNPOISON_MEMORY_REGION(input_.data(), input_.size());
}
#endif

void TextInput::GuardTheRooms() {
  ASAN_POISON_MEMORY_REGION(input_.data(), kInputGuard);
  const char* const room_end = Input() + input_size_ + kBulkInputAfter;
  ASAN_POISON_MEMORY_REGION(room_end, input_.data() + input_.size() - room_end);
}

inline bool TextInput::SkipSeparators() {
  do {
    while (input_position_ != input_size_) {
      const auto byte = static_cast<unsigned char>(Input()[input_position_]);
      if (!IsSeparatorOrCtrlZ(byte)) return true;
      if (byte == kCtrlZ) {
        input_ended_ = true;
        return false;
      }
      ++input_position_;
    }
  } while (FillInput());
  return false;
}

std::int32_t TextInput::ReadInteger() {
  if (failure_.Failed() || !SkipSeparators()) return 0;
  const std::optional<std::int32_t> value = ReadWord();
  if (!value) failure_.Fail(ProgramError::kInvalidNumericInput);
  return value.value_or(0);
}

std::size_t TextInput::ReadIntegers(std::span<std::int32_t> values) {
  // A word that the bulk reader takes is one that ReadWord takes whole.
  static_assert(kLongestBulkWord == kLongestWord);
  std::size_t read = 0;
  while (read != values.size() && !failure_.Failed() && !HasEnded()) {
    const BulkRead bulk =
        read_bulk_({Input() + input_position_, input_size_ - input_position_},
                   values.subspan(read), bulk_cursor_);
    const std::size_t long_word_end =
        bulk.long_word_end == 0 ? 0 : input_position_ + bulk.long_word_end;
    input_position_ += bulk.consumed;
    read += bulk.taken;
    // The word that the bulk reader left, or the first of the next buffer.
    if (read != values.size()) {
      values[read++] =
          long_word_end != 0 ? ReadWordEndingAt(long_word_end) : ReadInteger();
    }
  }
  return read;
}

// What ReadInteger reads when the next word lies in the buffer and ends at
// a separator at `end`: it skips the separators, then takes the word whole
// when it has at most 32 bytes, as ReadWord does, without looking at its
// bytes one by one again.
std::int32_t TextInput::ReadWordEndingAt(std::size_t end) {
  while (IsSeparatorButNotCtrlZ(
      static_cast<unsigned char>(Input()[input_position_]))) {
    ++input_position_;
  }
  if (end - input_position_ > kLongestWord) return ReadInteger();
  const std::optional<std::int32_t> value =
      ParseInteger({Input() + input_position_, end - input_position_});
  input_position_ = end;
  if (!value) failure_.Fail(ProgramError::kInvalidNumericInput);
  return value.value_or(0);
}

inline std::optional<std::int32_t> TextInput::ReadWord() {
  std::array<char, kLongestWord> word{};
  std::size_t length = 0;
  // A longer run is cut after its 32nd byte, with no look at the next one;
  // its rest is the next word.
  while (length != kLongestWord) {
    const int byte = PeekByte();
    if (byte == kEndOfInput ||
        IsSeparatorOrCtrlZ(static_cast<unsigned char>(byte))) {
      break;
    }
    word[length++] = static_cast<char>(byte);
    ++input_position_;
  }
  return ParseInteger({word.data(), length});
}

void TextInput::SkipLine() {
  if (failure_.Failed()) return;
  for (int byte = PeekByte(); byte != kEndOfInput; byte = PeekByte()) {
    ++input_position_;
    if (byte == '\n') return;
  }
}

int TextInput::PeekByte() {
  if (input_position_ == input_size_ && !FillInput()) return kEndOfInput;
  const auto byte = static_cast<unsigned char>(Input()[input_position_]);
  if (byte == kCtrlZ) {
    input_ended_ = true;
    return kEndOfInput;
  }
  return byte;
}

bool TextInput::FillInput() {
  if (input_ended_) return false;
  ASAN_UNPOISON_MEMORY_REGION(Input(), kBufferSize + kBulkInputAfter);
  const host_console::ReadResult result = streams_.Read({Input(), kBufferSize});
  const bool filled = !result.error && result.size != 0;
  if (filled) {
    consumed_before_input_ += input_size_;
    input_position_ = 0;
    input_size_ = result.size;
    Input()[input_size_] = kBulkInputEnd;
    bulk_cursor_ = {};
  }
  GuardTheRooms();
  if (result.error) {
    failure_.Fail(result.error);
  } else if (result.size == 0) {
    input_ended_ = true;
  }
  return filled;
}

}  // namespace mersenne
