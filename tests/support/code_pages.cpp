/*
 * Names the two conversions from UTF-8 that the tests use, both made by Recode.
 */
#include "tests/support/code_pages.h"

namespace test_support {

std::string Windows1251(std::string_view utf8) {
  return Recode(utf8, "UTF-8", "CP1251");
}

std::string Oem866(std::string_view utf8) {
  return Recode(utf8, "UTF-8", "CP866");
}

}  // namespace test_support
