// The reader alone on arbitrary input: every integer it reads, the failure,
// the skips to the next line and the end of input, held to the model.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/input_model.h"
#include "fuzz/stream_setup.h"
#include "mersenne/failure.h"
#include "mersenne/text_console.h"
#include "tests/support/fake_standard_streams.h"

namespace {

[[noreturn]] void Mismatch(const char* what, int read, long long program,
                           long long model) {
  std::fprintf(stderr, "read %d: %s is %lld, the model says %lld\n", read, what,
               program, model);
  std::abort();
}

// Which reads are followed by a skip to the next line: the bits of the
// input's second byte, over and over.
bool SkipsAfter(int read, const StreamSetup& setup) {
  if (setup.input.empty()) return false;
  const auto pattern = static_cast<unsigned char>(setup.input.front());
  return (pattern >> (read % 8) & 1) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const StreamSetup setup = TakeStreamSetup(data, size);
  test_support::FakeStandardStreams streams(std::string(setup.input),
                                            setup.character_device);
  streams.SetReadSize(setup.read_size);
  mersenne::TextConsole console(streams);
  fuzz_model::ModelInput model(setup.input);

  // Every read consumes a word or meets the end, so this ends.
  for (int read = 0;; ++read) {
    const std::int32_t value = console.input.ReadInteger();
    const fuzz_model::ModelInput::Integer expected = model.ReadInteger();
    if (console.failure.Failed() != !expected.valid) {
      Mismatch("the failure", read, console.failure.Failed(), !expected.valid);
    }
    if (value != expected.value)
      Mismatch("the value", read, value, expected.value);
    if (!expected.valid) {
      if (console.failure.Error() !=
          mersenne::ProgramError::kInvalidNumericInput) {
        std::abort();
      }
      return 0;
    }
    if (expected.at_end) {
      if (!console.input.HasEnded()) Mismatch("the end", read, 0, 1);
      return 0;
    }
    if (SkipsAfter(read, setup)) {
      console.input.SkipLine();
      model.SkipLine();
    }
  }
}
