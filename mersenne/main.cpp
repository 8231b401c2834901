// mersenne: asks for an array of integers and writes out those of them that
// are Mersenne numbers, for a Russian-language OEM 866 console.

#include <array>
#include <cstdlib>
#include <new>
#include <string_view>

#ifndef _WIN32
#include <signal.h>
#endif

#include "host_console/failure_site.h"
#include "host_console/standard_streams.h"
#include "mersenne/dialogue.h"
#include "mersenne/failure.h"
#include "mersenne/text_console.h"

namespace {

mersenne::TextConsole& Console() {
  // In static storage: its buffers are more than a small stack has room for.
  static mersenne::TextConsole console(host_console::OpenStandardStreams());
  return console;
}

// The one way a run ends on a failure: what standard output holds first,
// then the report, then exit status 1. It needs no memory of its own.
[[noreturn]] void FailureStop(const mersenne::Failure& failure) {
  Console().output.Flush();
  std::array<char, 512> description{};
  mersenne::FailureReport report = mersenne::FormatFailureReport(
      failure.failure_class,
      mersenne::FailureMessage(failure.error, description),
      host_console::ExecutableFileName(),
      host_console::CodeOffset(failure.location));
  host_console::WriteFailureReport(report.Text());
  std::exit(EXIT_FAILURE);
}

// Whatever asks for memory that the system refuses, a string or the arrays'
// bookkeeping, ends the run here rather than in an exception that would need
// memory of its own.
[[noreturn]] void OutOfMemory() {
  FailureStop({mersenne::FailureClass::EOutOfMemory,
               mersenne::ProgramError::kOutOfMemory,
               mersenne::CallSite(__builtin_return_address(0))});
}

}  // namespace

int main() {
#ifndef _WIN32
  // A write to a reader that has gone, or beyond the file-size limit, fails
  // with the system's error, for the failure stop, instead of ending the
  // process by a signal.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
#endif
  std::set_new_handler(OutOfMemory);

  if (const auto failure = mersenne::RunDialogue(Console())) {
    FailureStop(*failure);
  }
  return EXIT_SUCCESS;
}
