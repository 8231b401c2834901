// The report's write steps, each checked where it stands.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <system_error>

#include "mersenne/dialogue.h"
#include "mersenne/failure.h"
#include "mersenne/text_console.h"
#include "tests/support/fake_standard_streams.h"

namespace mersenne {
namespace {

// The location a run reports when, on a console, the write of that index
// fails: 0 and 1 are the prompts, 2 the report's header or its no-result
// text, and each write after that a number's step.
const void* LocationWhenWriteFails(const std::string& input,
                                   std::size_t write) {
  test_support::FakeStandardStreams streams(input, /*character_device=*/true);
  streams.FailWritesFrom(write, std::make_error_code(std::errc::io_error));
  TextConsole console(streams);
  const std::optional<Failure> failure = RunDialogue(console);
  return failure ? failure->location : nullptr;
}

TEST(ReportFailures, NameTheStepThatFailed) {
  const void* none_found = LocationWhenWriteFails("1\n8\n", 2);
  const void* header = LocationWhenWriteFails("2\n3 7\n", 2);
  const void* first_number = LocationWhenWriteFails("2\n3 7\n", 3);
  const void* second_number = LocationWhenWriteFails("2\n3 7\n", 4);
  ASSERT_TRUE(none_found && header && first_number && second_number);
  EXPECT_NE(none_found, header);
  EXPECT_NE(none_found, first_number);
  EXPECT_NE(header, first_number);
  EXPECT_EQ(first_number, second_number);  // one step, one check
}

}  // namespace
}  // namespace mersenne
