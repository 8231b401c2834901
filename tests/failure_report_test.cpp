// The reading of the failure report that the end-to-end tests hold the
// program to: a reading that takes a report with a wrong address or a
// missing line end would pass a program that writes one.

#include "tests/failure_report.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace end_to_end {
namespace {

// The refused texts below each depart from this report in one respect, so it has to stay one that
// the parser accepts.
constexpr char kReport[] =
    "Exception EInOutError in module mersenne at 0040A1FF.\r\n"
    "Invalid numeric input.\r\n\r\n";

TEST(ParseFailureReport, GivesTheReportsParts) {
  const std::optional<FailureReport> report =
      ParseFailureReport(kReport, "mersenne", "\r\n");
  // ASSERT leaves the test here when there is no report; the lines below would otherwise
  // dereference an empty optional.
  ASSERT_TRUE(report);
  EXPECT_EQ(report->failure_class, "EInOutError");
  EXPECT_EQ(report->address, "0040A1FF");
  EXPECT_EQ(report->message, "Invalid numeric input.");
}

// `name` also becomes the end of the test's name, so it must be unique in the list and hold only
// characters that GoogleTest allows there. `text` views a string literal, which lasts as long as
// the program.
struct NotAReport {
  const char* name;
  std::string_view text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NotAReport.
void PrintTo(const NotAReport& c, std::ostream* os) { *os << c.name; }

class ParseFailureReportRefuses : public testing::TestWithParam<NotAReport> {};

TEST_P(ParseFailureReportRefuses, TextThatIsNotOneReport) {
  // The module and the line end are those of kReport, so a text is refused for its own departure
  // alone: LineFeedsAlone gets as far as the full stop after the address, then has no "\r\n".
  EXPECT_FALSE(ParseFailureReport(GetParam().text, "mersenne", "\r\n"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Texts, ParseFailureReportRefuses, testing::Values(
    NotAReport{"NoClass", "Exception  in module mersenne at 0040A1FF.\r\n"
                          "Invalid numeric input.\r\n\r\n"},
    NotAReport{"OtherModule", "Exception EInOutError in module mersenne.exe "
                              "at 0040A1FF.\r\nInvalid numeric input.\r\n\r\n"},
    NotAReport{"SevenDigits", "Exception EInOutError in module mersenne at "
                              "040A1FF.\r\nInvalid numeric input.\r\n\r\n"},
    NotAReport{"NineDigits", "Exception EInOutError in module mersenne at "
                             "00040A1FF.\r\nInvalid numeric input.\r\n\r\n"},
    NotAReport{"LowerCaseDigits",
               "Exception EInOutError in module mersenne at 0040a1ff.\r\n"
               "Invalid numeric input.\r\n\r\n"},
    NotAReport{"NoFullStopAfterTheAddress",
               "Exception EInOutError in module mersenne at 0040A1FF\r\n"
               "Invalid numeric input.\r\n\r\n"},
    NotAReport{"LineFeedsAlone",
               "Exception EInOutError in module mersenne at 0040A1FF.\n"
               "Invalid numeric input.\n\n"},
    NotAReport{"NoBlankLine",
               "Exception EInOutError in module mersenne at 0040A1FF.\r\n"
               "Invalid numeric input.\r\n"},
    NotAReport{"MoreAfter",
               "Exception EInOutError in module mersenne at 0040A1FF.\r\n"
               "Invalid numeric input.\r\n\r\nx"},
    NotAReport{"MoreBefore",
               " Exception EInOutError in module mersenne at 0040A1FF.\r\n"
               "Invalid numeric input.\r\n\r\n"}),
    [](const auto& info) { return info.param.name; });
// clang-format on

TEST(WithoutAllocationRefusals, TakesOutTheAllocatorsWarningsAlone) {
  // Equality with kReport shows that the warning goes together with its line feed, and that the
  // report's blank line stays.
  EXPECT_EQ(WithoutAllocationRefusals(
                "==123==WARNING: AddressSanitizer failed to allocate 0x1f0 "
                "bytes\n" +
                std::string(kReport)),
            kReport);
  // The first three each miss one part of the warning's pattern: a decimal number between the
  // equals signs, a digit after 0x, and an end right after "bytes". The last is an ordinary
  // message, whose "\r\n" must come back unchanged.
  for (const std::string kept :
       {"==x==WARNING: AddressSanitizer failed to allocate 0x1f0 bytes\n",
        "==123==WARNING: AddressSanitizer failed to allocate 0x bytes\n",
        "==123==WARNING: AddressSanitizer failed to allocate 0x1f0 bytes!\n",
        "Out of memory.\r\n"}) {
    EXPECT_EQ(WithoutAllocationRefusals(kept), kept);
  }
}

}  // namespace
}  // namespace end_to_end
