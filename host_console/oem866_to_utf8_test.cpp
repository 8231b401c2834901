#include "host_console/oem866_to_utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/code_pages.h"

namespace host_console {
namespace {

TEST(Oem866ToUtf8, ShowsEveryByteAsTheCodePageDoes) {
  std::string every_byte;
  for (int byte = 0; byte <= 0xFF; ++byte) {
    every_byte.push_back(static_cast<char>(byte));
  }
  EXPECT_EQ(Oem866ToUtf8(every_byte),
            test_support::Recode(every_byte, "CP866", "UTF-8"));
}

TEST(Oem866ToUtf8, KeepsAnEmptyTextEmpty) { EXPECT_EQ(Oem866ToUtf8(""), ""); }

}  // namespace
}  // namespace host_console
