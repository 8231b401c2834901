/*
 * Runs the Win32 read, write and close functions on scripted results in place of real handles. A
 * test gives the steps of its case to Begin and passes kFakeCalls to the function under test; each
 * fake call then takes the next step through Perform. The script is one global that the fakes
 * share, so Begin has to come before the function under test. The write and close tests also check
 * that the script is used up, so stopping too early fails as surely as calling too often.
 */
#include "host_console/io-win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace host_console {
namespace {

// What each call of the system gives, in turn: a count of bytes taken, or a
// failure with an error code. The calls are free functions, so the script is
// shared.
struct Step {
  DWORD count;
  DWORD error = ERROR_SUCCESS;
};

struct Script {
  std::vector<Step> steps;
  std::size_t next = 0;
  std::string written;
};

Script script;

// Replaces the whole script, so the position and the written bytes of one case never reach the
// next.
void Begin(std::vector<Step> steps) {
  script = Script();
  script.steps = std::move(steps);
}

BOOL Perform(DWORD size, LPDWORD count) {
  // A call past the last step fails the test and also returns an error, so that the loop under
  // test has a reason to stop.
  if (script.next == script.steps.size()) {
    ADD_FAILURE() << "a call more than the script has";
    SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
  }
  // The count is capped at the size asked for, so a step of 10 against a request of 4 reports 4.
  // It is set before the error is looked at, so a failing step reports a count too.
  const Step step = script.steps[script.next++];
  *count = std::min(step.count, size);
  if (step.error == ERROR_SUCCESS) return TRUE;
  SetLastError(step.error);
  return FALSE;
}

BOOL WINAPI FakeReadFile(HANDLE, LPVOID buffer, DWORD size, LPDWORD count,
                         LPOVERLAPPED) {
  const BOOL ok = Perform(size, count);
  std::memset(buffer, 'x', *count);
  return ok;
}

BOOL WINAPI FakeWriteFile(HANDLE, LPCVOID bytes, DWORD size, LPDWORD count,
                          LPOVERLAPPED) {
  const BOOL ok = Perform(size, count);
  // Bytes of a failed call are left out, so written holds only what the system accepted.
  if (ok) script.written.append(static_cast<const char*>(bytes), *count);
  return ok;
}

BOOL WINAPI FakeCloseHandle(HANDLE) {
  // A close moves no bytes: size 0 caps the count at 0, and only the step's error matters.
  DWORD ignored = 0;
  return Perform(0, &ignored);
}

constexpr Win32Calls kFakeCalls{.read_file = FakeReadFile,
                                .write_file = FakeWriteFile,
                                .close_handle = FakeCloseHandle};

struct LoopCase {
  std::string name;
  std::vector<Step> steps;
  std::error_code error;  // what the loop gives
  std::size_t size;       // the bytes read, or written before the error
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class WriteLoop : public testing::TestWithParam<LoopCase> {};

TEST_P(WriteLoop, DeliversEveryByteOrTheSystemsError) {
  Begin(GetParam().steps);
  const std::string bytes = "0123456789";
  EXPECT_EQ(WriteAll(nullptr, bytes, kFakeCalls), GetParam().error);
  // Steps of 3, 4 and 3 must add up to all ten digits; a step of 2 and then an error must leave
  // "01".
  EXPECT_EQ(script.written, bytes.substr(0, GetParam().size));
  EXPECT_EQ(script.next, script.steps.size());
}

// TakesNothing is a write that succeeds with a count of 0: it has to end as ERROR_DISK_FULL, since
// repeating it might never finish.
INSTANTIATE_TEST_SUITE_P(
    Calls, WriteLoop,
    testing::Values(
        LoopCase{"AllAtOnce", {{10}}, {}, 10},
        LoopCase{"Partial", {{3}, {4}, {3}}, {}, 10},
        LoopCase{"TakesNothing", {{4}, {0}}, SystemError(ERROR_DISK_FULL), 4},
        LoopCase{
            "Fails", {{2}, {0, ERROR_NO_DATA}}, SystemError(ERROR_NO_DATA), 2}),
    [](const auto& info) { return info.param.name; });

class ReadLoop : public testing::TestWithParam<LoopCase> {};

TEST_P(ReadLoop, GivesWhatTheSystemReads) {
  Begin(GetParam().steps);
  std::string buffer(16, '\0');
  const ReadResult result = ReadSome(nullptr, buffer, kFakeCalls);
  EXPECT_EQ(result.error, GetParam().error);
  EXPECT_EQ(result.size, GetParam().size);
}

// A broken pipe is expected to look just like a read of 0 bytes, size 0 with no error, while
// another error is passed on.
INSTANTIATE_TEST_SUITE_P(
    Calls, ReadLoop,
    testing::Values(
        LoopCase{"SomeBytes", {{7}}, {}, 7},
        LoopCase{"EndOfInput", {{0}}, {}, 0},
        LoopCase{"WriterOfAPipeHasGone", {{0, ERROR_BROKEN_PIPE}}, {}, 0},
        LoopCase{"Fails",
                 {{0, ERROR_INVALID_HANDLE}},
                 SystemError(ERROR_INVALID_HANDLE),
                 0}),
    [](const auto& info) { return info.param.name; });

class CloseOnce : public testing::TestWithParam<LoopCase> {};

TEST_P(CloseOnce, GivesTheSystemsError) {
  Begin(GetParam().steps);
  EXPECT_EQ(Close(nullptr, kFakeCalls), GetParam().error);
  EXPECT_EQ(script.next, script.steps.size());
}

INSTANTIATE_TEST_SUITE_P(Calls, CloseOnce,
                         testing::Values(LoopCase{"Closed", {{0}}, {}, 0},
                                         LoopCase{
                                             "InvalidHandle",
                                             {{0, ERROR_INVALID_HANDLE}},
                                             SystemError(ERROR_INVALID_HANDLE),
                                             0}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace host_console
