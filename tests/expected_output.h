/*
 * Composes the exact bytes expected of a run from recoded fixed texts and the caller's numbers,
 * adding no line ends between them.
 */
#ifndef MERSENNE_TESTS_EXPECTED_OUTPUT_H_
#define MERSENNE_TESTS_EXPECTED_OUTPUT_H_

#include <string>

#include "tests/support/code_pages.h"

// What the program's standard output holds, in OEM 866, written in UTF-8.
namespace end_to_end {

inline std::string CountPrompt() {
  return test_support::Oem866("Введите количество элементов в массиве А: ");
}

inline std::string ElementsPrompt(const std::string& count) {
  // The count is joined unconverted: ASCII digits have the same bytes in OEM 866.
  return test_support::Oem866("Введите массив А из ") + count +
         test_support::Oem866(" натуральных чисел: ");
}

inline std::string Prompts(const std::string& count) {
  return CountPrompt() + ElementsPrompt(count);
}

// Numbers must come with their separators, as in "3 7 ", since nothing is added or trimmed.
inline std::string Report(const std::string& numbers) {
  return test_support::Oem866("Массив из чисел Мерсенна: ") + numbers;
}

inline std::string NoneFound() {
  return test_support::Oem866("В массиве А нет чисел Мерсенна");
}

}  // namespace end_to_end

#endif  // MERSENNE_TESTS_EXPECTED_OUTPUT_H_
