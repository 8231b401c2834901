/*
 * Predicts what a whole dialogue run prints and how it fails, from the input bytes alone.
 * ModelDialogue reads a count, then that many elements, through one ModelInput whose position only
 * moves forward, and gathers the expected output as it goes. ReadInteger cuts out a word and
 * WordValue judges it. Primes are looked up in a fixed table, so no search is shared with the
 * program under test.
 */
#include "fuzz/input_model.h"

#include <algorithm>
#include <array>
#include <string>

#include "tests/support/expected_output.h"

namespace fuzz_model {
namespace {

constexpr char kCtrlZ = 26;
constexpr std::size_t kLongestWord = 32;
constexpr std::int32_t kLargestCount = 536870911;
constexpr std::size_t kMostSignificantDigits = 10;  // as in 2147483647
// Every prime 2^p - 1 with p prime that fits in 32 bits.
constexpr std::array<std::int32_t, 8> kMersennePrimes = {
    3, 7, 31, 127, 8191, 131071, 524287, 2147483647};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The word's value, if it is an optional sign and digits in the 32-bit
// range: leading zeros dropped, then at most ten digits compared whole.
std::optional<std::int32_t> WordValue(std::string_view word) {
  const bool negative = word.front() == '-';
  if (word.front() == '-' || word.front() == '+') word.remove_prefix(1);
  if (word.empty() || !std::all_of(word.begin(), word.end(), IsDigit)) {
    return std::nullopt;
  }
  // A word of zeros alone has no other digit: the search gives npos, min turns it into the whole
  // length, and the empty rest counts as 0.
  word.remove_prefix(std::min(word.find_first_not_of('0'), word.size()));
  // Ten digits reach at most 9999999999, which fits in 64 bits, so stoll cannot overflow.
  if (word.size() > kMostSignificantDigits) return std::nullopt;
  const std::int64_t magnitude =
      word.empty() ? 0 : std::stoll(std::string(word));
  // The sign is applied in 64 bits, so -2147483648 passes while 2147483648 is refused.
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

int ModelInput::Peek() const {
  if (position_ == bytes_.size() || bytes_[position_] == kCtrlZ) return kEnd;
  // Without the cast, bytes from 128 up could be negative, and so pass for blanks or for kEnd.
  return static_cast<unsigned char>(bytes_[position_]);
}

ModelInput::Integer ModelInput::ReadInteger() {
  constexpr int kBlank = 32;
  while (Peek() != kEnd && Peek() <= kBlank) ++position_;
  // The end of the input is a valid 0, not an error: an empty input gives a count of 0, and
  // missing elements read as zeros.
  if (Peek() == kEnd) return {0, true, true};
  const std::size_t start = position_;
  // A longer run is cut at 32 bytes, and its rest is read as the next word.
  while (Peek() != kEnd && Peek() > kBlank &&
         position_ - start < kLongestWord) {
    ++position_;
  }
  const std::optional<std::int32_t> value =
      WordValue(bytes_.substr(start, position_ - start));
  return {value.value_or(0), value.has_value(), false};
}

void ModelInput::SkipLine() {
  while (Peek() != kEnd) {
    // The line end itself is consumed; a byte 26 stops the loop and stays in place.
    if (bytes_[position_++] == '\n') return;
  }
}

std::optional<Expected> ModelDialogue(std::string_view input) {
  using test_support::CountPrompt;
  using test_support::ElementsPrompt;
  ModelInput in(input);
  Expected expected{CountPrompt(), std::nullopt, ""};
  // Keeps the output gathered so far, so a bad element still leaves both prompts expected but none
  // of the selected numbers.
  auto fail = [&](const char* failure_class, const char* message) {
    expected.failure_class = failure_class;
    expected.message = message;
    return expected;
  };

  const ModelInput::Integer count = in.ReadInteger();
  if (!count.valid) return fail("EInOutError", "Invalid numeric input");
  // Drops whatever follows the count on its line: in "2 7", the 7 is not taken as an element.
  in.SkipLine();
  if (count.value < 0 || count.value > kLargestCount) {
    return fail("ERangeError", "Range check error");
  }
  // Comes after the range check, so only counts from 4097 to 536870911 go unmodelled.
  if (count.value > kLargestModelledCount) return std::nullopt;
  expected.output += ElementsPrompt(std::to_string(count.value));

  std::string selected;
  for (std::int32_t i = 0; i < count.value; ++i) {
    const ModelInput::Integer element = in.ReadInteger();
    if (!element.valid) return fail("EInOutError", "Invalid numeric input");
    if (std::find(kMersennePrimes.begin(), kMersennePrimes.end(),
                  element.value) != kMersennePrimes.end()) {
      selected += std::to_string(element.value) + " ";
    }
  }
  expected.output += selected.empty() ? test_support::NoneFound()
                                      : test_support::Report(selected);
  in.SkipLine();
  in.SkipLine();
  return expected;
}

}  // namespace fuzz_model
