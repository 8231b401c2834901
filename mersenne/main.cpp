// mersenne: asks for an array of integers and writes out those of them that
// are Mersenne numbers, for a Russian-language OEM 866 console.

#include <cstdlib>
#include <memory>

#include "host_console/host_console.h"
#include "mersenne/dialogue.h"
#include "mersenne/failure.h"
#include "mersenne/text_console.h"

int main() {
  const std::unique_ptr<host_console::StandardStreams> streams =
      host_console::OpenStandardStreams();
  mersenne::TextConsole console(*streams);
  try {
    mersenne::RunDialogue(console);
  } catch (const mersenne::Failure& failure) {
    // The one way a run ends on a failure: what standard output holds
    // first, then the report.
    console.Flush();
    host_console::WriteFailureReport(mersenne::FormatFailureReport(
        failure, host_console::ExecutableFileName(),
        host_console::CodeOffset(failure.location)));
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
