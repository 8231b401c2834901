#include "host_console/io-posix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace host_console {
namespace {

// What each call of the system gives, in turn: a count of bytes taken, or
// -1 with an errno. The calls are free functions, so the script is shared.
// As the system's, a call that succeeds leaves errno as it was: a script
// begins with the errno of an earlier failure, which a loop that looks at
// errno after a success would take for its own.
struct Step {
  ssize_t result;
  int error = 0;
};

struct Script {
  std::vector<Step> steps;
  std::size_t next = 0;
  std::string written;
  std::size_t polls = 0;
  int poll_error = 0;  // a wait fails with it, after EINTR once
};

Script script;
constexpr int kStaleError = EIO;

void Begin(std::vector<Step> steps, int poll_error = 0) {
  script = Script();
  script.steps = std::move(steps);
  script.poll_error = poll_error;
  errno = kStaleError;
}

ssize_t Perform(std::size_t size) {
  if (script.next == script.steps.size()) {
    ADD_FAILURE() << "a call more than the script has";
    errno = EIO;
    return -1;
  }
  const Step step = script.steps[script.next++];
  if (step.result >= 0) return std::min<ssize_t>(step.result, size);
  errno = step.error;
  return -1;
}

ssize_t FakeRead(int, void* buffer, size_t size) {
  const ssize_t result = Perform(size);
  if (result > 0) std::memset(buffer, 'x', static_cast<std::size_t>(result));
  return result;
}

ssize_t FakeWrite(int, const void* bytes, size_t size) {
  const ssize_t result = Perform(size);
  if (result > 0) {
    script.written.append(static_cast<const char*>(bytes),
                          static_cast<std::size_t>(result));
  }
  return result;
}

int FakePoll(pollfd*, nfds_t, int) {
  if (script.poll_error == 0) {
    ++script.polls;
    return 1;
  }
  errno = script.polls++ == 0 ? EINTR : script.poll_error;
  return -1;
}

int FakeClose(int) { return static_cast<int>(Perform(0)); }

constexpr PosixCalls kFakeCalls{FakeRead, FakeWrite, FakePoll, FakeClose};

struct LoopCase {
  std::string name;
  std::vector<Step> steps;
  std::error_code error;  // what the loop gives
  std::size_t size;       // the bytes read, or written before the error
  std::size_t polls;      // the waits for a non-blocking descriptor
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class WriteLoop : public testing::TestWithParam<LoopCase> {};

TEST_P(WriteLoop, DeliversEveryByteOrTheSystemsError) {
  Begin(GetParam().steps);
  const std::string bytes = "0123456789";
  EXPECT_EQ(WriteAll(1, bytes, kFakeCalls), GetParam().error);
  EXPECT_EQ(script.written, bytes.substr(0, GetParam().size));
  EXPECT_EQ(script.polls, GetParam().polls);
  EXPECT_EQ(script.next, script.steps.size());
}

const std::error_code kNoSpace(ENOSPC, std::system_category());
const std::error_code kBadDescriptor(EBADF, std::system_category());
const std::error_code kTooLarge(EFBIG, std::system_category());

INSTANTIATE_TEST_SUITE_P(
    Calls, WriteLoop,
    testing::Values(
        LoopCase{"AllAtOnce", {{10}}, {}, 10, 0},
        LoopCase{"Partial", {{3}, {4}, {3}}, {}, 10, 0},
        LoopCase{
            "Interrupted", {{-1, EINTR}, {4}, {-1, EINTR}, {6}}, {}, 10, 0},
        LoopCase{"WouldBlock", {{5}, {-1, EAGAIN}, {5}}, {}, 10, 1},
        LoopCase{"TakesNothing", {{4}, {0}}, kNoSpace, 4, 0},
        LoopCase{"Fails", {{-1, EBADF}}, kBadDescriptor, 0, 0},
        LoopCase{"PastTheFileSizeLimit", {{6}, {-1, EFBIG}}, kTooLarge, 6, 0}),
    [](const auto& info) { return info.param.name; });

class ReadLoop : public testing::TestWithParam<LoopCase> {};

TEST_P(ReadLoop, GivesWhatOneBlockingReadWould) {
  Begin(GetParam().steps);
  std::string buffer(16, '\0');
  const ReadResult result = ReadSome(0, buffer, kFakeCalls);
  EXPECT_EQ(result.error, GetParam().error);
  EXPECT_EQ(result.size, GetParam().size);
  EXPECT_EQ(script.polls, GetParam().polls);
  EXPECT_EQ(script.next, script.steps.size());
}

INSTANTIATE_TEST_SUITE_P(
    Calls, ReadLoop,
    testing::Values(
        LoopCase{"SomeBytes", {{7}}, {}, 7, 0},
        LoopCase{"EndOfInput", {{0}}, {}, 0, 0},
        LoopCase{"Interrupted", {{-1, EINTR}, {5}}, {}, 5, 0},
        LoopCase{
            "WouldBlock", {{-1, EAGAIN}, {-1, EWOULDBLOCK}, {3}}, {}, 3, 2},
        LoopCase{"Fails", {{-1, EBADF}}, kBadDescriptor, 0, 0}),
    [](const auto& info) { return info.param.name; });

// A close is made once, whatever it gives: an interrupted one has released
// the descriptor all the same.
class CloseOnce : public testing::TestWithParam<LoopCase> {};

TEST_P(CloseOnce, GivesTheSystemsErrorButForAnInterruption) {
  Begin(GetParam().steps);
  EXPECT_EQ(Close(1, kFakeCalls), GetParam().error);
  EXPECT_EQ(script.next, script.steps.size());
}

const std::error_code kInOut(EIO, std::system_category());

INSTANTIATE_TEST_SUITE_P(
    Calls, CloseOnce,
    testing::Values(LoopCase{"Closed", {{0}}, {}, 0, 0},
                    LoopCase{"Interrupted", {{-1, EINTR}}, {}, 0, 0},
                    LoopCase{"WriteFailedBeforeIt", {{-1, EIO}}, kInOut, 0, 0},
                    LoopCase{"FullDevice", {{-1, ENOSPC}}, kNoSpace, 0, 0}),
    [](const auto& info) { return info.param.name; });

TEST(WaitForADescriptor, FailsWithTheSystemsError) {
  const std::error_code no_memory(ENOMEM, std::system_category());
  Begin({{-1, EAGAIN}}, ENOMEM);
  EXPECT_EQ(WriteAll(1, "abc", kFakeCalls), no_memory);
  Begin({{-1, EAGAIN}}, ENOMEM);
  std::string buffer(4, '\0');
  EXPECT_EQ(ReadSome(0, buffer, kFakeCalls).error, no_memory);
}

}  // namespace
}  // namespace host_console
