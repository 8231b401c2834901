#ifndef MERSENNE_TESTS_SUPPORT_CODE_PAGES_H_
#define MERSENNE_TESTS_SUPPORT_CODE_PAGES_H_

#include <string>
#include <string_view>

// The tests write the program's Russian texts in UTF-8 and let the system's
// own conversion (iconv of the C library, or the code-page functions of
// Windows), not the program's code, say what bytes they are in the code
// pages the program uses.
namespace test_support {

std::string Recode(std::string_view text, const char* from_code,
                   const char* to_code);

// UTF-8 text in Windows-1251 (the program's stored texts).
std::string Windows1251(std::string_view utf8);

// UTF-8 text in OEM 866 (what the console is given).
std::string Oem866(std::string_view utf8);

}  // namespace test_support

#endif  // MERSENNE_TESTS_SUPPORT_CODE_PAGES_H_
