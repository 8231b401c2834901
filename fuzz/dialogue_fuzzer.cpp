// The whole dialogue on arbitrary input, with the console in memory, held to
// the model: the bytes of standard output, and the failure, if any.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "fuzz/input_model.h"
#include "fuzz/stream_setup.h"
#include "mersenne/dialogue.h"
#include "mersenne/failure.h"
#include "mersenne/text_console.h"
#include "tests/support/fake_standard_streams.h"

namespace {

struct Outcome {
  std::string output;
  std::optional<std::string> failure_class;
  std::string message;
};

// As the entry runs it: a failure first delivers what the buffer holds.
Outcome RunTheDialogue(const StreamSetup& setup) {
  test_support::FakeStandardStreams streams(std::string(setup.input),
                                            setup.character_device);
  streams.SetReadSize(setup.read_size);
  mersenne::TextConsole console(streams);
  Outcome outcome;
  if (const auto failure = mersenne::RunDialogue(console)) {
    console.output.Flush();
    outcome.failure_class = mersenne::ClassName(failure->failure_class);
    std::array<char, 256> description{};
    outcome.message = mersenne::FailureMessage(failure->error, description);
  }
  outcome.output = streams.Output();
  return outcome;
}

[[noreturn]] void Mismatch(const char* what, const std::string& program,
                           const std::string& model) {
  std::fprintf(stderr,
               "%s differs from the model\n  program: %s\n  model:   %s\n",
               what, program.c_str(), model.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const StreamSetup setup = TakeStreamSetup(data, size);
  const std::optional<fuzz_model::Expected> expected =
      fuzz_model::ModelDialogue(setup.input);
  if (!expected) return -1;  // a count too large to go through here

  const Outcome outcome = RunTheDialogue(setup);
  if (outcome.output != expected->output) {
    Mismatch("standard output", outcome.output, expected->output);
  }
  if (outcome.failure_class != expected->failure_class) {
    Mismatch("the failure class", outcome.failure_class.value_or("none"),
             expected->failure_class.value_or("none"));
  }
  if (outcome.message != expected->message) {
    Mismatch("the failure message", outcome.message, expected->message);
  }
  return 0;
}
