#include "mersenne/failure.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>
#include <system_error>

namespace mersenne {
namespace {

struct ReportCase {
  FailureClass failure_class;
  std::string message;
  std::uint32_t offset;
  std::string report;
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.message; }

class FailureReports : public testing::TestWithParam<ReportCase> {};

TEST_P(FailureReports, FollowTheFixedLayout) {
  const ReportCase& c = GetParam();
  EXPECT_EQ(
      FormatFailureReport(c.failure_class, c.message, "mersenne", c.offset)
          .View(),
      c.report);
}

INSTANTIATE_TEST_SUITE_P(
    ClassesAndFullStops, FailureReports,
    testing::Values(
        ReportCase{FailureClass::EInOutError, "Invalid numeric input", 0x1A2B,
                   "Exception EInOutError in module mersenne at 00001A2B.\r\n"
                   "Invalid numeric input.\r\n\r\n"},
        ReportCase{FailureClass::ERangeError, "Range check error", 0xFFFFFFFF,
                   "Exception ERangeError in module mersenne at FFFFFFFF.\r\n"
                   "Range check error.\r\n\r\n"},
        ReportCase{FailureClass::EOutOfMemory, "Out of memory", 0,
                   "Exception EOutOfMemory in module mersenne at 00000000.\r\n"
                   "Out of memory.\r\n\r\n"},
        // A message that has its own full stop gets no second one.
        ReportCase{FailureClass::EInOutError, "Disk full.", 0xABCDEF,
                   "Exception EInOutError in module mersenne at 00ABCDEF.\r\n"
                   "Disk full.\r\n\r\n"},
        ReportCase{FailureClass::EInOutError, "", 1,
                   "Exception EInOutError in module mersenne at 00000001.\r\n"
                   ".\r\n\r\n"}));

// An empty message gets its full stop, whatever its view points at: here,
// just past a full stop of another text.
TEST(FailureReports, GiveAnEmptyMessageItsFullStop) {
  constexpr std::string_view kAfterAFullStop = "Disk full.";
  EXPECT_EQ(FormatFailureReport(FailureClass::EInOutError,
                                kAfterAFullStop.substr(kAfterAFullStop.size()),
                                "mersenne", 1)
                .View(),
            "Exception EInOutError in module mersenne at 00000001.\r\n"
            ".\r\n\r\n");
}

// What does not fit in the report's 1024 bytes is left out rather than
// written past the end: the text is cut within the module name.
TEST(FailureReports, KeepWithinTheirRoom) {
  constexpr std::size_t kRoom = 1024;
  const std::string before_name = "Exception EInOutError in module ";
  const std::string long_name(5000, 'm');
  const FailureReport report = FormatFailureReport(FailureClass::EInOutError,
                                                   "Disk full.", long_name, 0);
  EXPECT_EQ(report.View().size(), kRoom);
  EXPECT_EQ(report.View(),
            before_name + std::string(kRoom - before_name.size(), 'm'));
}

struct MessageCase {
  std::error_code error;
  std::string message;
};

void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.message; }

class FailureMessages : public testing::TestWithParam<MessageCase> {};

TEST_P(FailureMessages, AreTheProgramsOwn) {
  std::array<char, 256> buffer{};
  EXPECT_EQ(FailureMessage(GetParam().error, buffer), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, FailureMessages,
    testing::Values(MessageCase{ProgramError::kInvalidNumericInput,
                                "Invalid numeric input"},
                    MessageCase{ProgramError::kRangeCheckError,
                                "Range check error"},
                    MessageCase{ProgramError::kOutOfMemory, "Out of memory"}));

// The address that a call of it returns to, as a check takes it.
[[gnu::noinline]] const void* ReturnAddress() {
  return __builtin_return_address(0);
}

// The location of a call lies within the call's own instruction, which ends
// where the call returns to: were it the return address itself, a call that
// ends its function would be named by the code after it.
TEST(CallSite, LiesWithinTheCallItIsTakenFrom) {
  constexpr std::ptrdiff_t kLongestInstruction = 15;  // x86's; others' less
  const auto* const returned = static_cast<const char*>(ReturnAddress());
  const auto* const site = static_cast<const char*>(CallSite(returned));
  EXPECT_LT(site, returned);
  EXPECT_GE(site, returned - kLongestInstruction);
}

}  // namespace
}  // namespace mersenne
