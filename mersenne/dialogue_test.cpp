#include "mersenne/dialogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mersenne/failure.h"
#include "tests/support/expected_output.h"
#include "tests/support/fake_standard_streams.h"

namespace mersenne {
namespace {

using test_support::FakeStandardStreams;

using test_support::CountPrompt;
using test_support::ElementsPrompt;
using test_support::NoneFound;
using test_support::Prompts;
using test_support::Report;

TEST(DialogueTexts, HaveTheirLengthsInBytes) {
  EXPECT_EQ(CountPrompt().size(), 42u);
  EXPECT_EQ(ElementsPrompt("").size(), 40u);
  EXPECT_EQ(Report("").size(), 26u);
  EXPECT_EQ(NoneFound().size(), 30u);
  EXPECT_EQ(CountPrompt()[39], '\x80');  // А, not the Latin A
}

std::vector<std::int32_t> Selected() {
  std::vector<std::int32_t> selected;
  for (std::int32_t k = 0; k < MersenneCount; ++k) {
    selected.push_back(MersenneNumbers[k]);
  }
  return selected;
}

struct SelectionCase {
  std::string name;
  std::vector<std::int32_t> elements;
  std::vector<std::int32_t> selected;
};

void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

class Selection : public testing::TestWithParam<SelectionCase> {};

TEST_P(Selection, KeepsThePrimesOneBelowAPrimePowerOfTwo) {
  const std::vector<std::int32_t>& elements = GetParam().elements;
  SetLength(ArrayA, static_cast<std::int32_t>(elements.size()));
  for (std::size_t i = 0; i < elements.size(); ++i) {
    ArrayA[static_cast<std::int32_t>(i)] = elements[i];
  }
  SelectMersenneNumbers();
  EXPECT_EQ(Selected(), GetParam().selected);
  EXPECT_EQ(MersenneNumbers.Length(), ArrayA.Length());
  EXPECT_FALSE(Searching);
}

INSTANTIATE_TEST_SUITE_P(
    Elements, Selection,
    testing::Values(
        SelectionCase{"Nothing", {}, {}},
        SelectionCase{"EveryMersennePrimeIn32Bits",
                      {3, 7, 31, 127, 8191, 131071, 524287, 2147483647},
                      {3, 7, 31, 127, 8191, 131071, 524287, 2147483647}},
        SelectionCase{
            "CompositesOfTheForm", {2047, 8388607, 536870911, 15, 63, 255}, {}},
        SelectionCase{"ZeroOneTwo", {0, 1, 2}, {}},
        SelectionCase{"PrimesOneAboveAPowerOfTwo", {5, 17, 257, 65537}, {}},
        SelectionCase{"OtherPrimes", {11, 8191 + 2, 2147483629}, {}},
        SelectionCase{"RepeatsInInputOrder", {7, 3, 7, 4, 3}, {7, 3, 7, 3}},
        SelectionCase{"Negatives", {-1, -3, -7, -2147483647 - 1}, {}}),
    [](const auto& info) { return info.param.name; });

struct RunCase {
  std::string name;
  std::string input;
  std::string output;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class Runs : public testing::TestWithParam<RunCase> {};

TEST_P(Runs, WriteThePromptsAndTheReport) {
  FakeStandardStreams streams(GetParam().input);
  TextConsole console(streams);
  RunDialogue(console);
  EXPECT_EQ(streams.Output(), GetParam().output);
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
        RunCase{"NoInputAtAll", "", Prompts("0") + NoneFound()}),
    [](const auto& info) { return info.param.name; });

TEST(Dialogue, PausesUntilTheLineAfterTheNumbers) {
  FakeStandardStreams streams("1\n7 \n\nleft over");
  streams.SetReadSize(1);  // so that the console reads no further than it needs
  TextConsole console(streams);
  RunDialogue(console);
  EXPECT_EQ(streams.InputLeft(), std::string("left over").size());
}

TEST(Dialogue, DeliversEveryStepToACharacterDevice) {
  FakeStandardStreams streams("3\n3 7 8\n\n", /*character_device=*/true);
  TextConsole console(streams);
  RunDialogue(console);
  EXPECT_EQ(streams.Writes(),
            (std::vector<std::string>{CountPrompt(), ElementsPrompt("3"),
                                      Report(""), "3 ", "7 "}));
}

TEST(Dialogue, WritesAFileOrPipeOnlyAtTheEnd) {
  FakeStandardStreams streams("3\n3 7 8\n\n");
  TextConsole console(streams);
  RunDialogue(console);
  EXPECT_EQ(streams.Writes().size(), 1u);
}

struct FailureCase {
  std::string name;
  std::string input;
  FailureClass failure_class;
  std::string message;
  std::string output;  // what standard output holds at the failure stop
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class Failures : public testing::TestWithParam<FailureCase> {};

TEST_P(Failures, EndTheRunAtTheFailingStep) {
  const FailureCase& c = GetParam();
  FakeStandardStreams streams(c.input);
  TextConsole console(streams);
  try {
    RunDialogue(console);
    FAIL() << "the run ended normally";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.failure_class, c.failure_class);
    EXPECT_EQ(failure.message, c.message);
  }
  console.Flush();
  EXPECT_EQ(streams.Output(), c.output);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Failures,
    testing::Values(
        FailureCase{"CountIsNoNumber", "five\n", FailureClass::EInOutError,
                    "Invalid numeric input", CountPrompt()},
        FailureCase{"CountOutOfRange", "2147483648\n",
                    FailureClass::EInOutError, "Invalid numeric input",
                    CountPrompt()},
        FailureCase{"NegativeCount", "-3\n1 2 3\n", FailureClass::ERangeError,
                    "Range check error", CountPrompt()},
        FailureCase{"CountTooLargeForItsStorage", "536870912\n",
                    FailureClass::ERangeError, "Range check error",
                    CountPrompt()},
        FailureCase{"ElementWithLetters", "3\n7 12abc 3\n",
                    FailureClass::EInOutError, "Invalid numeric input",
                    Prompts("3")},
        FailureCase{"ElementWithComma", "2\n1,5\n", FailureClass::EInOutError,
                    "Invalid numeric input", Prompts("2")},
        FailureCase{"ElementWithPoint", "1\n2.0\n", FailureClass::EInOutError,
                    "Invalid numeric input", Prompts("1")}),
    [](const auto& info) { return info.param.name; });

Failure RunExpectingFailure(FakeStandardStreams& streams) {
  TextConsole console(streams);
  try {
    RunDialogue(console);
  } catch (const Failure& failure) {
    return failure;
  }
  ADD_FAILURE() << "the run ended normally";
  return {};
}

TEST(DialogueStreamFailures, WriteFailureOnACharacterDeviceStopsThatStep) {
  FakeStandardStreams streams("3\n3 7 8\n\n", /*character_device=*/true);
  streams.FailWritesFrom(2, "No space left on device");
  const Failure failure = RunExpectingFailure(streams);
  EXPECT_EQ(failure.failure_class, FailureClass::EInOutError);
  EXPECT_EQ(failure.message, "No space left on device");
  EXPECT_EQ(streams.Output(), Prompts("3"));
}

TEST(DialogueStreamFailures, FinalFlushToAPipeIsChecked) {
  FakeStandardStreams streams("1\n7\n\n");
  streams.FailWritesFrom(0, "Broken pipe");
  const Failure failure = RunExpectingFailure(streams);
  EXPECT_EQ(failure.failure_class, FailureClass::EInOutError);
  EXPECT_EQ(failure.message, "Broken pipe");
  EXPECT_EQ(streams.InputLeft(), 0u);  // it failed at the very end
}

TEST(DialogueStreamFailures, ReadFailureIsAnInOutError) {
  FakeStandardStreams streams("");
  streams.FailReadsAtEnd("Is a directory");
  const Failure failure = RunExpectingFailure(streams);
  EXPECT_EQ(failure.failure_class, FailureClass::EInOutError);
  EXPECT_EQ(failure.message, "Is a directory");
}

TEST(DialogueStreamFailures, ChecksReportTheirOwnLocations) {
  FakeStandardStreams bad_count("x");
  FakeStandardStreams bad_element("1\nx");
  FakeStandardStreams negative_count("-1");
  const void* count_check = RunExpectingFailure(bad_count).location;
  const void* element_check = RunExpectingFailure(bad_element).location;
  const void* sizing_check = RunExpectingFailure(negative_count).location;
  EXPECT_NE(count_check, nullptr);
  EXPECT_NE(count_check, element_check);
  EXPECT_NE(count_check, sizing_check);
  EXPECT_NE(element_check, sizing_check);
}

}  // namespace
}  // namespace mersenne
