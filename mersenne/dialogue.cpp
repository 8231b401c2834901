#include "mersenne/dialogue.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console_recoding/to_oem_text.h"
#include "mersenne/decimal.h"
#include "mersenne/failure.h"
#include "mersenne/integer_array.h"
#include "mersenne/program_data.h"
#include "mersenne/selection.h"

namespace mersenne {
namespace {

using console_recoding::ToOemText;

// The texts in Windows-1251, recoded for the console at each write.
// "Введите количество элементов в массиве А: "
constexpr std::string_view kCountPrompt =
    "\xC2\xE2\xE5\xE4\xE8\xF2\xE5 \xEA\xEE\xEB\xE8\xF7\xE5\xF1\xF2\xE2\xEE "
    "\xFD\xEB\xE5\xEC\xE5\xED\xF2\xEE\xE2 \xE2 \xEC\xE0\xF1\xF1\xE8\xE2\xE5 "
    "\xC0: ";
// "Введите массив А из "
constexpr std::string_view kElementsPromptBeforeCount =
    "\xC2\xE2\xE5\xE4\xE8\xF2\xE5 \xEC\xE0\xF1\xF1\xE8\xE2 \xC0 \xE8\xE7 ";
// " натуральных чисел: "
constexpr std::string_view kElementsPromptAfterCount =
    " \xED\xE0\xF2\xF3\xF0\xE0\xEB\xFC\xED\xFB\xF5 \xF7\xE8\xF1\xE5\xEB: ";
// "Массив из чисел Мерсенна: "
constexpr std::string_view kReportHeader =
    "\xCC\xE0\xF1\xF1\xE8\xE2 \xE8\xE7 \xF7\xE8\xF1\xE5\xEB "
    "\xCC\xE5\xF0\xF1\xE5\xED\xED\xE0: ";
// "В массиве А нет чисел Мерсенна"
constexpr std::string_view kNoneFound =
    "\xC2 \xEC\xE0\xF1\xF1\xE8\xE2\xE5 \xC0 \xED\xE5\xF2 "
    "\xF7\xE8\xF1\xE5\xEB \xCC\xE5\xF0\xF1\xE5\xED\xED\xE0";

// The check that ends every console step. Not inlined, so that the address
// it reports is that of the step's own line.
[[gnu::noinline]] std::optional<Failure> CheckInOut(
    const TextConsole& console) {
  if (!console.failure.Failed()) return std::nullopt;
  return Failure{FailureClass::EInOutError, console.failure.Error(),
                 CallSite(__builtin_return_address(0))};
}

// Counts in `read` the elements that the input reached.
std::optional<Failure> ReadElements(TextConsole& console, std::int32_t& read) {
  read = 0;
  while (read < ArrayA.Length()) {
    read += static_cast<std::int32_t>(console.input.ReadIntegers(
        {&ArrayA[read], static_cast<std::size_t>(ArrayA.Length() - read)}));
    if (auto failure = CheckInOut(console)) return failure;
    // The reads left would give 0 each, which the array already holds;
    // leaving them out leaves its untouched storage unused.
    if (console.input.HasEnded()) break;
  }
  return std::nullopt;
}

// The report's word for each selected element: its decimal form and the
// blank after it. A selected element is 2^k - 1 for an exponent k from 2 to
// 31, so the word of each such number is made once, by the writer the
// console uses for every number, and an element's word is that of the power
// of two above it: the same bytes as writing the number and then the blank.
class ReportWords {
 public:
  ReportWords() {
    for (int k = 2; k < kExponents; ++k) {
      ShortText& word = words_[k];
      const auto below_power =
          static_cast<std::int32_t>((std::uint32_t{1} << k) - 1);
      char* const end = WriteDecimal(word.bytes.data(), below_power);
      *end = ' ';
      word.size = static_cast<std::size_t>(end + 1 - word.bytes.data());
    }
  }
  // The word of an element that the selection selected. Its power of two is
  // never 0, which the top bit, that of k = 31, makes plain to the count.
  const ShortText& Of(std::int32_t selected) const {
    constexpr std::uint32_t kTopPower = std::uint32_t{1} << (kExponents - 1);
    const std::uint32_t power = static_cast<std::uint32_t>(selected) + 1;
    return words_[std::countr_zero(power | kTopPower)];
  }

 private:
  static constexpr int kExponents = 32;
  static_assert(kLongestInteger + 1 <= ShortText::kRoom);
  std::array<ShortText, kExponents> words_{};
};

std::optional<Failure> WriteReport(TextConsole& console) {
  if (MersenneCount == 0) {
    console.output.WriteText(ToOemText(kNoneFound));
    console.output.EndWriteStep();
    return CheckInOut(console);
  }
  console.output.WriteText(ToOemText(kReportHeader));
  console.output.EndWriteStep();
  if (auto failure = CheckInOut(console)) return failure;
  const ReportWords words;
  // Read once: the writes below cannot change them.
  const std::int32_t* const selected = &MersenneNumbers[0];
  const std::int32_t count = MersenneCount;
  const auto word_of = [&words](std::int32_t x) -> const ShortText& {
    return words.Of(x);
  };
  for (std::int32_t k = 0; k < count;) {
    k += static_cast<std::int32_t>(console.output.WriteShortTextSteps(
        {selected + k, static_cast<std::size_t>(count - k)}, word_of));
    // The check of the numbers' steps costs a test where they went well;
    // CheckInOut, called only on a failure, still names this line.
    if (console.failure.Failed()) {
      if (auto failure = CheckInOut(console)) return failure;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<Failure> RunDialogue(TextConsole& console) {
  console.output.WriteText(ToOemText(kCountPrompt));
  console.output.EndWriteStep();
  if (auto failure = CheckInOut(console)) return failure;

  const std::int32_t count = console.input.ReadInteger();
  console.input.SkipLine();
  if (auto failure = CheckInOut(console)) return failure;

  if (auto failure = SetLength(ArrayA, count)) return failure;

  console.output.WriteText(ToOemText(kElementsPromptBeforeCount));
  console.output.WriteInteger(count);
  console.output.WriteText(ToOemText(kElementsPromptAfterCount));
  console.output.EndWriteStep();
  if (auto failure = CheckInOut(console)) return failure;

  std::int32_t read = 0;
  if (auto failure = ReadElements(console, read)) return failure;
  if (auto failure = SelectMersenneNumbers(read)) return failure;
  if (auto failure = WriteReport(console)) return failure;

  // The first skip ends the line of the last number; the second waits for
  // Enter.
  console.input.SkipLine();
  if (auto failure = CheckInOut(console)) return failure;
  console.input.SkipLine();
  if (auto failure = CheckInOut(console)) return failure;

  console.output.Flush();
  if (auto failure = CheckInOut(console)) return failure;
  console.output.CloseOutput();
  return CheckInOut(console);
}

}  // namespace mersenne
