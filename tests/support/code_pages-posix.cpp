/*
 * Converts text between two named encodings with the C library's iconv, in one call on a buffer
 * sized for the worst case.
 */
#include <iconv.h>

#include <cerrno>
#include <stdexcept>

#include "tests/support/code_pages.h"

namespace test_support {

std::string Recode(std::string_view text, const char* from_code,
                   const char* to_code) {
  // iconv_open takes the target encoding first.
  iconv_t conversion = iconv_open(to_code, from_code);
  if (conversion == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error(std::string("iconv_open: ") + from_code + " to " +
                             to_code);
  }
  std::string input(text);
  // No code page used here takes more than four bytes per input byte.
  std::string output(input.size() * 4, '\0');
  char* in = input.data();
  std::size_t in_left = input.size();
  char* out = output.data();
  std::size_t out_left = output.size();
  const std::size_t converted =
      iconv(conversion, &in, &in_left, &out, &out_left);
  // Closed before the result is checked, so that the throw below does not leak the descriptor.
  iconv_close(conversion);
  if (converted == static_cast<std::size_t>(-1)) {
    throw std::runtime_error("iconv cannot convert " + std::string(text));
  }
  // Cuts off the unused tail: two bytes in give a buffer of eight, and if one is written, seven
  // are left over.
  output.resize(output.size() - out_left);
  return output;
}

}  // namespace test_support
