/*
 * Buffers console output and reads decimal integers from buffered input. Writers go through
 * Append, which calls Flush when the buffer is full; readers take bytes through PeekByte, which
 * refills by FillInput. Both sides share one failure message: the first one stays, and from then
 * on Append drops its text and reads consume nothing.
 */
#include "mersenne/text_console.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

namespace mersenne {
namespace {

constexpr int kLastSeparator = 32;  // every byte up to the blank
constexpr unsigned char kCtrlZ = 26;
constexpr std::size_t kLongestWord = 32;
constexpr int kDecimalBase = 10;
constexpr std::string_view kInvalidNumber = "Invalid numeric input";

bool IsSeparator(int byte) { return byte <= kLastSeparator; }

// The word must not be empty, since front() is called at once; ReadInteger stores a byte before it
// calls this.
std::optional<std::int32_t> ParseDecimal(std::string_view word) {
  const bool negative = word.front() == '-';
  if (negative || word.front() == '+') word.remove_prefix(1);
  if (word.empty()) return std::nullopt;

  // -2147483648 has one more than the largest positive value.
  const std::int64_t largest_magnitude =
      std::int64_t{std::numeric_limits<std::int32_t>::max()} +
      (negative ? 1 : 0);
  std::int64_t magnitude = 0;
  for (const char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * kDecimalBase + (c - '0');
    // Tested after each digit, so the 64-bit value cannot overflow: 99999999999 is refused at its
    // tenth digit.
    if (magnitude > largest_magnitude) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

TextConsole::TextConsole(host_console::StandardStreams& streams)
    : streams_(streams),
      output_is_character_device_(streams.OutputIsCharacterDevice()) {}

void TextConsole::WriteText(std::string_view console_text) {
  Append(console_text);
}

void TextConsole::WriteInteger(std::int32_t value) {
  // digits10 is 9; the 2 more hold a tenth digit and the sign, so -2147483648 just fits in 11
  // bytes.
  std::array<char, std::numeric_limits<std::int32_t>::digits10 + 2> digits;
  const auto end = std::to_chars(digits.begin(), digits.end(), value).ptr;
  Append({digits.begin(), end});
}

void TextConsole::WriteChar(char c) { Append({&c, 1}); }

void TextConsole::EndWriteStep() {
  if (output_is_character_device_) Flush();
}

void TextConsole::Flush() {
  if (output_size_ == 0) return;
  host_console::IoError error = streams_.Write({output_.data(), output_size_});
  // Emptied even when the write failed, so the same bytes are not sent again.
  output_size_ = 0;
  if (!error.empty()) Fail(std::move(error));
}

void TextConsole::Append(std::string_view bytes) {
  while (!Failed() && !bytes.empty()) {
    // A full buffer waits here until another byte comes; the loop then tests Failed() before
    // copying more.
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

// A result of 0 may be a number read, the end of input or a failure; the caller has to tell them
// apart.
std::int32_t TextConsole::ReadInteger() {
  if (Failed()) return 0;
  int byte = PeekByte();
  while (byte != kEndOfInput && IsSeparator(byte)) {
    ++input_position_;
    byte = PeekByte();
  }
  if (byte == kEndOfInput) return 0;

  // A longer run is cut here; its rest is the next word.
  std::array<char, kLongestWord> word;
  std::size_t length = 0;
  for (;;) {
    word[length++] = static_cast<char>(byte);
    ++input_position_;
    if (length == kLongestWord) break;
    byte = PeekByte();
    // The separator stays unread, so a SkipLine after the last number of a line stops at that
    // line's own line feed.
    if (byte == kEndOfInput || IsSeparator(byte)) break;
  }
  const std::optional<std::int32_t> value = ParseDecimal({word.data(), length});
  if (!value) Fail(std::string(kInvalidNumber));
  return value.value_or(0);
}

void TextConsole::SkipLine() {
  if (Failed()) return;
  for (int byte = PeekByte(); byte != kEndOfInput; byte = PeekByte()) {
    ++input_position_;
    if (byte == '\n') return;
  }
}

int TextConsole::PeekByte() {
  if (input_position_ == input_size_ && !FillInput()) return kEndOfInput;
  // Unsigned, so that bytes above 127 do not turn negative and pass as separators.
  const auto byte = static_cast<unsigned char>(input_[input_position_]);
  if (byte == kCtrlZ) {
    // The position stays on this byte, so later peeks end here too.
    input_ended_ = true;
    return kEndOfInput;
  }
  return byte;
}

bool TextConsole::FillInput() {
  if (input_ended_) return false;
  host_console::ReadResult result = streams_.Read(input_);
  if (!result.error.empty()) {
    Fail(std::move(result.error));
    return false;
  }
  if (result.size == 0) {
    input_ended_ = true;
    return false;
  }
  input_position_ = 0;
  input_size_ = result.size;
  return true;
}

void TextConsole::Fail(std::string message) {
  if (!Failed()) failure_message_ = std::move(message);
}

}  // namespace mersenne
