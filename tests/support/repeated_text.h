#ifndef MERSENNE_TESTS_SUPPORT_REPEATED_TEXT_H_
#define MERSENNE_TESTS_SUPPORT_REPEATED_TEXT_H_

#include <cstddef>
#include <string>

namespace test_support {

// `word` written `times` times over, as the inputs of many words are made.
inline std::string Repeated(const std::string& word, std::size_t times) {
  std::string text;
  text.reserve(word.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += word;
  return text;
}

}  // namespace test_support

#endif  // MERSENNE_TESTS_SUPPORT_REPEATED_TEXT_H_
