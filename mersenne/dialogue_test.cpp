#include "mersenne/dialogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "host_console/failure_site.h"
#include "mersenne/failure.h"
#include "mersenne/reader_levels.h"
#ifdef MERSENNE_ADDR2LINE
#include "tests/support/code_location.h"
#endif
#include "tests/support/expected_output.h"
#include "tests/support/fake_standard_streams.h"
#include "tests/support/repeated_text.h"

namespace mersenne {
namespace {

using test_support::FakeStandardStreams;

using test_support::CountPrompt;
using test_support::ElementsPrompt;
using test_support::NoneFound;
using test_support::Prompts;
using test_support::Repeated;
using test_support::Report;

struct RunCase {
  std::string name;
  std::string input;
  std::string output;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class Runs : public testing::TestWithParam<RunCase> {};

TEST_P(Runs, WriteThePromptsAndTheReportAndCloseTheOutput) {
  FakeStandardStreams streams(GetParam().input);
  TextConsole console(streams);
  EXPECT_EQ(RunDialogue(console), std::nullopt);
  EXPECT_EQ(streams.Output(), GetParam().output);
  EXPECT_EQ(streams.Closes(), 1U);
  EXPECT_FALSE(streams.WrittenAfterClose());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Runs,
    testing::Values(
        RunCase{"Example", "3\n3 7 8\n\n", Prompts("3") + Report("3 7 ")},
        RunCase{"CountZero", "0\n", Prompts("0") + NoneFound()},
        RunCase{"RestOfTheCountLineIsDiscarded", "5 1 2 3 4 5\n31 0 7 2 1\n",
                Prompts("5") + Report("31 7 ")},
        RunCase{"NumbersOnManyLines", "3\n\n  127\r\n\t8191\n\n\n3\n",
                Prompts("3") + Report("127 8191 3 ")},
        RunCase{"CountWithSignAndZeros", "+0002\n7 7\n",
                Prompts("2") + Report("7 7 ")},
        RunCase{"InputEndsAfterTheCount", "2", Prompts("2") + NoneFound()},
        RunCase{"InputEndsAmongTheElements", "4\n3 7",
                Prompts("4") + Report("3 7 ")},
        RunCase{"CtrlZEndsTheInput", "3\n7\x1A 31 127\n",
                Prompts("3") + Report("7 ")},
        RunCase{"NoInputAtAll", "", Prompts("0") + NoneFound()},
        // Each of the eight, of one to ten digits, among numbers one below
        // other powers of two, some more than once.
        RunCase{"EveryMersennePrimeInInputOrder",
                "14\n2147483647 3 15 524287 131071 2047 8191 127 31 7 "
                "2147483647 1 3 65535\n",
                Prompts("14") + Report("2147483647 3 524287 131071 8191 127 "
                                       "31 7 2147483647 3 ")}),
    [](const auto& info) { return info.param.name; });

TEST(Dialogue, PausesUntilTheLineAfterTheNumbers) {
  FakeStandardStreams streams("1\n7 \n\nleft over");
  streams.SetReadSize(1);  // so that the console reads no further than it needs
  TextConsole console(streams);
  ASSERT_EQ(RunDialogue(console), std::nullopt);
  EXPECT_EQ(streams.InputLeft(), std::string("left over").size());
}

// How the write steps reach standard output: a character device is given
// each step in a write of its own as it ends, a file or a pipe all of them
// in one write when the buffer is flushed. The console's steps are held to
// it, and the dialogue's, a step for each prompt, the header and each number.
struct DeliveryCase {
  std::string name;
  std::string input;
  bool character_device;
  void (*steps)(TextConsole& console);
  std::vector<std::string> writes;   // what the steps delivered, in writes
  std::vector<std::string> flushed;  // and what a flush after them delivers
};

void PrintTo(const DeliveryCase& c, std::ostream* os) { *os << c.name; }

class WriteSteps : public testing::TestWithParam<DeliveryCase> {};

TEST_P(WriteSteps, ReachTheOutputAsItsKindTakesThem) {
  const DeliveryCase& c = GetParam();
  FakeStandardStreams streams(c.input, c.character_device);
  TextConsole console(streams);
  c.steps(console);
  EXPECT_EQ(streams.Writes(), c.writes);
  console.output.Flush();
  EXPECT_EQ(streams.Writes(), c.flushed);
}

void TwoConsoleSteps(TextConsole& console) {
  console.output.WriteText("ab");
  console.output.WriteInteger(3);
  console.output.EndWriteStep();
  console.output.WriteChar(' ');
  console.output.EndWriteStep();
}

void WholeDialogue(TextConsole& console) {
  EXPECT_EQ(RunDialogue(console), std::nullopt);
}

using Writes = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    Outputs, WriteSteps,
    testing::Values(
        DeliveryCase{"ConsoleStepsToACharacterDevice", "", true,
                     TwoConsoleSteps, Writes{"ab3", " "}, Writes{"ab3", " "}},
        DeliveryCase{"ConsoleStepsToAFile", "", false, TwoConsoleSteps,
                     Writes{}, Writes{"ab3 "}},
        DeliveryCase{
            "DialogueToACharacterDevice", "3\n3 7 8\n\n", true, WholeDialogue,
            Writes{CountPrompt(), ElementsPrompt("3"), Report(""), "3 ", "7 "},
            Writes{CountPrompt(), ElementsPrompt("3"), Report(""), "3 ", "7 "}},
        // The dialogue flushes at its end.
        DeliveryCase{"DialogueToAFileOrPipe", "3\n3 7 8\n\n", false,
                     WholeDialogue, Writes{Prompts("3") + Report("3 7 ")},
                     Writes{Prompts("3") + Report("3 7 ")}}),
    [](const auto& info) { return info.param.name; });

// A failing step: the input, and the write from which standard output fails
// with an error, or a read error once the input is used up.
struct FailureCase {
  std::string name;
  std::string input;
  FailureClass failure_class;
  std::error_code error;
  std::string output;  // what standard output holds at the failure stop
  bool character_device = false;
  std::size_t failing_write = std::numeric_limits<std::size_t>::max();
  std::error_code read_error{};
  std::error_code close_error{};  // the close of standard output fails
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class Failures : public testing::TestWithParam<FailureCase> {};

TEST_P(Failures, EndTheRunAtTheFailingStep) {
  const FailureCase& c = GetParam();
  FakeStandardStreams streams(c.input, c.character_device);
  if (c.failing_write != std::numeric_limits<std::size_t>::max()) {
    streams.FailWritesFrom(c.failing_write, c.error);
  }
  if (c.read_error) streams.FailReadsAtEnd(c.read_error);
  if (c.close_error) streams.FailCloseWith(c.close_error);
  TextConsole console(streams);
  const std::optional<Failure> failure = RunDialogue(console);
  ASSERT_NE(failure, std::nullopt) << "the run ended normally";
  EXPECT_EQ(failure->failure_class, c.failure_class);
  EXPECT_EQ(failure->error, c.error);
  // As the failure stop does.
  console.output.Flush();
  EXPECT_EQ(streams.Output(), c.output);
  // Standard output is closed by the run's last step alone, once.
  EXPECT_EQ(streams.Closes(), c.close_error ? 1U : 0U);
  EXPECT_FALSE(streams.WrittenAfterClose());
}

const std::error_code kInvalid = ProgramError::kInvalidNumericInput;
const std::error_code kRange = ProgramError::kRangeCheckError;
const std::error_code kNoSpace =
    std::make_error_code(std::errc::no_space_on_device);
const std::error_code kBrokenPipe =
    std::make_error_code(std::errc::broken_pipe);
const std::error_code kIsADirectory =
    std::make_error_code(std::errc::is_a_directory);
const std::error_code kIoError = std::make_error_code(std::errc::io_error);

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Steps, Failures,
    testing::Values(
        FailureCase{"CountIsNoNumber", "five\n", FailureClass::EInOutError,
                    kInvalid, CountPrompt()},
        FailureCase{"CountOutOfRange", "2147483648\n",
                    FailureClass::EInOutError, kInvalid, CountPrompt()},
        FailureCase{"NegativeCount", "-3\n1 2 3\n", FailureClass::ERangeError,
                    kRange, CountPrompt()},
        FailureCase{"CountTooLargeForItsStorage", "536870912\n",
                    FailureClass::ERangeError, kRange, CountPrompt()},
        FailureCase{"ElementWithLetters", "3\n7 12abc 3\n",
                    FailureClass::EInOutError, kInvalid, Prompts("3")},
        FailureCase{"ElementWithComma", "2\n1,5\n", FailureClass::EInOutError,
                    kInvalid, Prompts("2")},
        FailureCase{"ElementWithPoint", "1\n2.0\n", FailureClass::EInOutError,
                    kInvalid, Prompts("1")},
        // The third step of a character device fails; the first two are out.
        FailureCase{"WriteToACharacterDevice", "3\n3 7 8\n\n",
                    FailureClass::EInOutError, kNoSpace, Prompts("3"),
                    true, 2},
        FailureCase{"WriteOfTheElementsPrompt", "3\n3 7 8\n\n",
                    FailureClass::EInOutError, kNoSpace, CountPrompt(),
                    true, 1},
        // A pipe is written once, at the very end, after every read.
        FailureCase{"FinalFlushToAPipe", "1\n7\n\n", FailureClass::EInOutError,
                    kBrokenPipe, "", false, 0},
        FailureCase{"ReadOfTheCount", "", FailureClass::EInOutError,
                    kIsADirectory, CountPrompt(), false,
                    std::numeric_limits<std::size_t>::max(), kIsADirectory},
        // The input ends with the last number's blank, then its line, and
        // a read fails in the skip of the rest of the line, or in the wait
        // for Enter.
        FailureCase{"ReadOfTheLastNumbersLine", "1\n7 ",
                    FailureClass::EInOutError, kIoError,
                    Prompts("1") + Report("7 "), false,
                    std::numeric_limits<std::size_t>::max(), kIoError},
        FailureCase{"ReadOfTheEnter", "1\n7\n", FailureClass::EInOutError,
                    kIoError, Prompts("1") + Report("7 "), false,
                    std::numeric_limits<std::size_t>::max(), kIoError},
        // Every byte is delivered; the system reports an error of its
        // writes at the close.
        FailureCase{"CloseOfTheOutput", "1\n7\n\n", FailureClass::EInOutError,
                    kIoError, Prompts("1") + Report("7 "), false,
                    std::numeric_limits<std::size_t>::max(), {}, kIoError}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// The run at each level of the reader, on inputs where the reader's windows
// and its room for values have their edges.
class DialogueAtEachLevel : public testing::TestWithParam<ReaderLevel> {};

// A sign alone as the last byte of a window, with a window of plain words
// after it, is no number.
TEST_P(DialogueAtEachLevel, FailOnASignAloneAtAWindowsEnd) {
  FakeStandardStreams streams("3\n" + std::string(63, ' ') + "- " +
                              Repeated("7 ", 40));
  TextConsole console(streams, GetParam());
  const std::optional<Failure> failure = RunDialogue(console);
  ASSERT_NE(failure, std::nullopt) << "the run ended normally";
  EXPECT_EQ(failure->failure_class, FailureClass::EInOutError);
  EXPECT_EQ(failure->error, kInvalid);
  console.output.Flush();
  EXPECT_EQ(streams.Output(), Prompts("3"));
}

// One number more than the count, which is one short of a window's words:
// the count's numbers are read, and the one after them is not.
TEST_P(DialogueAtEachLevel, ReadNoMoreNumbersThanTheCount) {
  FakeStandardStreams streams("63\n" + Repeated("7 ", 64));
  TextConsole console(streams, GetParam());
  EXPECT_EQ(RunDialogue(console), std::nullopt);
  EXPECT_EQ(streams.Output(), Prompts("63") + Report(Repeated("7 ", 63)));
}

INSTANTIATE_TEST_SUITE_P(Levels, DialogueAtEachLevel,
                         testing::ValuesIn(SupportedLevels()),
                         [](const auto& info) {
                           return std::string(LevelName(info.param));
                         });

std::optional<Failure> RunOn(const std::string& input) {
  FakeStandardStreams streams(input);
  TextConsole console(streams);
  return RunDialogue(console);
}

TEST(DialogueFailures, ChecksReportTheirOwnLocations) {
  const std::optional<Failure> bad_count = RunOn("x");
  const std::optional<Failure> bad_element = RunOn("1\nx");
  const std::optional<Failure> negative_count = RunOn("-1");
  ASSERT_TRUE(bad_count && bad_element && negative_count);
  EXPECT_NE(bad_count->location, nullptr);
  EXPECT_NE(bad_count->location, bad_element->location);
  EXPECT_NE(bad_count->location, negative_count->location);
  EXPECT_NE(bad_element->location, negative_count->location);
}

// The report's write steps, each checked where it stands.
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

// The line of dialogue.cpp that a location in this test's own code lies on,
// as addr2line names it: the code of the program's own dialogue. 0 where the
// host has no addr2line for the build.
int DialogueLineOf(const void* location) {
#ifdef MERSENNE_ADDR2LINE
  const test_support::CodeLocation named = test_support::CodeLocationOf(
      MERSENNE_ADDR2LINE, std::filesystem::read_symlink("/proc/self/exe"),
      host_console::CodeOffset(location));
  EXPECT_EQ(named.file, "dialogue.cpp");
  return named.line;
#else
  (void)location;
  return 0;
#endif
}

// The line of the check that ends the step, or 0 where DialogueLineOf has
// none to compare it with.
int LineOfTheCheck([[maybe_unused]] const std::vector<std::string>& step) {
#ifdef MERSENNE_ADDR2LINE
  return test_support::LineOfTheCheck("dialogue.cpp", step);
#else
  return 0;
#endif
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
  EXPECT_EQ(
      DialogueLineOf(none_found),
      LineOfTheCheck({"ToOemText(kNoneFound)", "console.output.EndWriteStep()",
                      "return CheckInOut(console)"}));
  EXPECT_EQ(
      DialogueLineOf(header),
      LineOfTheCheck({"ToOemText(kReportHeader)",
                      "console.output.EndWriteStep()", "CheckInOut(console)"}));
  EXPECT_EQ(DialogueLineOf(first_number),
            LineOfTheCheck(
                {"console.output.WriteShortTextSteps(", "count - k)}, word_of)",
                 "if (console.failure.Failed())", "CheckInOut(console)"}));
}

// Each prompt's write step, checked where it stands.
TEST(PromptFailures, NameThePromptThatFailed) {
  const void* count_prompt = LocationWhenWriteFails("1\n7\n", 0);
  const void* elements_prompt = LocationWhenWriteFails("1\n7\n", 1);
  ASSERT_TRUE(count_prompt && elements_prompt);
  EXPECT_NE(count_prompt, elements_prompt);
  EXPECT_EQ(
      DialogueLineOf(count_prompt),
      LineOfTheCheck({"ToOemText(kCountPrompt)",
                      "console.output.EndWriteStep()", "CheckInOut(console)"}));
  EXPECT_EQ(
      DialogueLineOf(elements_prompt),
      LineOfTheCheck({"ToOemText(kElementsPromptAfterCount)",
                      "console.output.EndWriteStep()", "CheckInOut(console)"}));
}

// The location a run reports when a read fails once `input` is used up.
const void* LocationWhenReadFails(const std::string& input) {
  test_support::FakeStandardStreams streams(input);
  streams.FailReadsAtEnd(std::make_error_code(std::errc::io_error));
  TextConsole console(streams);
  const std::optional<Failure> failure = RunDialogue(console);
  return failure ? failure->location : nullptr;
}

// The two skips that end the run, each checked where it stands.
TEST(ClosingSkipFailures, NameTheSkipThatFailed) {
  const void* rest_of_line = LocationWhenReadFails("1\n7 ");
  const void* enter = LocationWhenReadFails("1\n7\n");
  ASSERT_TRUE(rest_of_line && enter);
  EXPECT_NE(rest_of_line, enter);
  EXPECT_EQ(DialogueLineOf(rest_of_line),
            LineOfTheCheck({"WriteReport(console)", "console.input.SkipLine()",
                            "CheckInOut(console)"}));
  EXPECT_EQ(
      DialogueLineOf(enter),
      LineOfTheCheck({"console.input.SkipLine()", "CheckInOut(console)",
                      "console.input.SkipLine()", "CheckInOut(console)"}));
}

}  // namespace
}  // namespace mersenne
