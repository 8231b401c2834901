/*
 * Converts text between code pages with the Windows functions, going through UTF-16. Each half
 * runs twice, first with no buffer to learn the size and then to fill one.
 */
#include <windows.h>

#include <stdexcept>
#include <string_view>

#include "tests/support/code_pages.h"

namespace test_support {
namespace {

UINT CodePageNamed(std::string_view name) {
  constexpr UINT kWindows1251 = 1251;
  constexpr UINT kOem866 = 866;
  if (name == "UTF-8") return CP_UTF8;
  if (name == "CP1251") return kWindows1251;
  if (name == "CP866") return kOem866;
  throw std::invalid_argument("no code page " + std::string(name));
}

}  // namespace

std::string Recode(std::string_view text, const char* from_code,
                   const char* to_code) {
  // MultiByteToWideChar fails on a length of zero, which would look like text that cannot be
  // converted.
  if (text.empty()) return {};
  const UINT from = CodePageNamed(from_code);
  const UINT to = CodePageNamed(to_code);
  const auto size = static_cast<int>(text.size());
  // The flag makes invalid input fail instead of being replaced or dropped. As the length is
  // given, no terminating null is counted.
  const int wide_size = MultiByteToWideChar(from, MB_ERR_INVALID_CHARS,
                                            text.data(), size, nullptr, 0);
  if (wide_size == 0) {
    throw std::runtime_error("cannot convert " + std::string(text));
  }
  std::wstring wide(wide_size, L'\0');
  MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, text.data(), size,
                      wide.data(), wide_size);
  // The last two arguments have to be null when the target is UTF-8.
  const int result_size = WideCharToMultiByte(to, 0, wide.data(), wide_size,
                                              nullptr, 0, nullptr, nullptr);
  std::string result(result_size, '\0');
  WideCharToMultiByte(to, 0, wide.data(), wide_size, result.data(), result_size,
                      nullptr, nullptr);
  return result;
}

}  // namespace test_support
