#ifndef MERSENNE_TESTS_SUPPORT_EXPECTED_OUTPUT_H_
#define MERSENNE_TESTS_SUPPORT_EXPECTED_OUTPUT_H_

#include <string>

#include "tests/support/code_pages.h"

// What the program's standard output holds, in OEM 866, written in UTF-8.
// The А of "массиве А" and "массив А" is the Cyrillic capital letter.
namespace test_support {

inline std::string CountPrompt() {
  return Oem866("Введите количество элементов в массиве А: ");
}

inline std::string ElementsPrompt(const std::string& count) {
  return Oem866("Введите массив А из ") + count +
         Oem866(" натуральных чисел: ");
}

inline std::string Prompts(const std::string& count) {
  return CountPrompt() + ElementsPrompt(count);
}

inline std::string Report(const std::string& numbers) {
  return Oem866("Массив из чисел Мерсенна: ") + numbers;
}

inline std::string NoneFound() {
  return Oem866("В массиве А нет чисел Мерсенна");
}

}  // namespace test_support

#endif  // MERSENNE_TESTS_SUPPORT_EXPECTED_OUTPUT_H_
