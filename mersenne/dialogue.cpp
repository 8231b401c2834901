#include "mersenne/dialogue.h"

#include <string_view>

#include "console_recoding/to_oem_text.h"
#include "mersenne/failure.h"
#include "mersenne/is_prime.h"

namespace mersenne {

IntegerArray ArrayA;
IntegerArray MersenneNumbers;
std::int32_t MersenneCount = 0;
bool Searching = false;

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

constexpr std::int32_t kFirstExponent = 2;

// The check that ends every console step. Not inlined, so that the address
// it reports is that of the step's own line.
[[gnu::noinline]] void CheckInOut(const TextConsole& console) {
  if (console.Failed()) {
    throw Failure{FailureClass::EInOutError, console.FailureMessage(),
                  CallSite(__builtin_return_address(0))};
  }
}

void ReadElements(TextConsole& console) {
  for (std::int32_t i = 0; i < ArrayA.Length(); ++i) {
    ArrayA[i] = console.ReadInteger();
    CheckInOut(console);
    // The reads left would give 0 each, which the array already holds;
    // leaving them out leaves its untouched storage unused.
    if (console.InputHasEnded()) return;
  }
}

void WriteReport(TextConsole& console) {
  if (MersenneCount == 0) {
    console.WriteText(ToOemText(kNoneFound));
    console.EndWriteStep();
    CheckInOut(console);
    return;
  }
  console.WriteText(ToOemText(kReportHeader));
  console.EndWriteStep();
  CheckInOut(console);
  for (std::int32_t k = 0; k < MersenneCount; ++k) {
    console.WriteInteger(MersenneNumbers[k]);
    console.WriteChar(' ');
    console.EndWriteStep();
    CheckInOut(console);
  }
}

}  // namespace

void SelectMersenneNumbers() {
  SetLength(MersenneNumbers, ArrayA.Length());
  MersenneCount = 0;
  for (std::int32_t i = 0; i < ArrayA.Length(); ++i) {
    const std::int32_t x = ArrayA[i];
    if (!IsPrime(x)) continue;
    Searching = true;
    std::int32_t p = kFirstExponent;
    while (Searching) {
      if (IsPrime(p)) {
        // Exact values: 2^31 and 2147483647 + 1 do not fit in 32 bits.
        const std::int64_t power = std::int64_t{1} << p;
        if (power == std::int64_t{x} + 1) {
          MersenneNumbers[MersenneCount] = x;
          ++MersenneCount;
          Searching = false;
        } else {
          if (power > std::int64_t{x} - 1) Searching = false;
          ++p;
        }
      } else {
        ++p;
      }
    }
  }
}

void RunDialogue(TextConsole& console) {
  console.WriteText(ToOemText(kCountPrompt));
  console.EndWriteStep();
  CheckInOut(console);

  const std::int32_t count = console.ReadInteger();
  console.SkipLine();
  CheckInOut(console);

  SetLength(ArrayA, count);

  console.WriteText(ToOemText(kElementsPromptBeforeCount));
  console.WriteInteger(count);
  console.WriteText(ToOemText(kElementsPromptAfterCount));
  console.EndWriteStep();
  CheckInOut(console);

  ReadElements(console);
  SelectMersenneNumbers();
  WriteReport(console);

  // The first skip ends the line of the last number; the second waits for
  // Enter.
  console.SkipLine();
  CheckInOut(console);
  console.SkipLine();
  CheckInOut(console);

  console.Flush();
  CheckInOut(console);
}

}  // namespace mersenne
