// The bulk reader held to the simple one: ReadIntegers at every level this
// processor has (or at the one MERSENNE_INSTRUCTION_SET names, so that the
// levels can be fuzzed in parallel) against ReadInteger, word by word, on
// the same bytes handed over in the same reads: the values, the failure and
// its code, the end of the input and the input consumed after each call.
//
// Bit 6 of the first byte, the character device of the other targets, has
// the rest of the input repeated up to 8 KiB or more: 128 windows, room for
// full batches of the vector levels.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/stream_setup.h"
#include "mersenne/reader_levels.h"
#include "mersenne/text_console.h"
#include "tests/support/fake_standard_streams.h"

namespace {

[[noreturn]] void Mismatch(mersenne::ReaderLevel level, const char* what,
                           std::size_t word, long long bulk, long long simple) {
  std::fprintf(stderr, "%s, word %zu: %s is %lld, the simple reader's %lld\n",
               std::string(mersenne::LevelName(level)).c_str(), word, what,
               bulk, simple);
  std::abort();
}

// The values each call asks for: one, so that the input consumed is
// compared after every word, and more, up to 4096, so that the bulk reader
// goes on over many, in full batches of 1024 words and more.
std::size_t ValuesOfCall(std::size_t call) {
  constexpr std::size_t kSizes[] = {1, 3, 64, 2, 4096, 17, 1, 1500, 5};
  return kSizes[call % std::size(kSizes)];
}

constexpr std::size_t kRepeatedSize = 8192;

std::string InputOf(const StreamSetup& setup) {
  std::string input(setup.input);
  if (setup.character_device && !input.empty()) {
    while (input.size() < kRepeatedSize) input += setup.input;
  }
  return input;
}

void Compare(const StreamSetup& setup, const std::string& input,
             mersenne::ReaderLevel level) {
  test_support::FakeStandardStreams bulk_streams(input);
  test_support::FakeStandardStreams simple_streams(input);
  bulk_streams.SetReadSize(setup.read_size);
  simple_streams.SetReadSize(setup.read_size);
  mersenne::TextConsole bulk(bulk_streams, level);
  mersenne::TextConsole simple(simple_streams, level);

  std::size_t word = 0;
  // Every call reads a word or meets the end or a failure, so this ends.
  for (std::size_t call = 0;; ++call) {
    std::vector<std::int32_t> values(ValuesOfCall(call), -1);
    const std::size_t read = bulk.input.ReadIntegers(values);
    if (read == 0 || read > values.size()) {
      Mismatch(level, "the count read", word, read, values.size());
    }
    for (std::size_t i = 0; i < read; ++i, ++word) {
      const std::int32_t expected = simple.input.ReadInteger();
      if (values[i] != expected) {
        Mismatch(level, "the value", word, values[i], expected);
      }
      // A call ends early only after the read that fails or meets the end.
      const bool last = simple.failure.Failed() || simple.input.HasEnded();
      if (last && i + 1 != read) {
        Mismatch(level, "a read past the end", word, read, i + 1);
      }
      if (!last && i + 1 == read && read != values.size()) {
        Mismatch(level, "a call cut short", word, read, values.size());
      }
    }
    if (bulk.failure.Error() != simple.failure.Error()) {
      Mismatch(level, "the error", word, bulk.failure.Error().value(),
               simple.failure.Error().value());
    }
    if (bulk.input.HasEnded() != simple.input.HasEnded()) {
      Mismatch(level, "the end of the input", word, bulk.input.HasEnded(),
               simple.input.HasEnded());
    }
    if (bulk.input.Consumed() != simple.input.Consumed()) {
      Mismatch(level, "the input consumed", word,
               static_cast<long long>(bulk.input.Consumed()),
               static_cast<long long>(simple.input.Consumed()));
    }
    if (bulk_streams.InputLeft() != simple_streams.InputLeft()) {
      Mismatch(level, "the input left to the system", word,
               static_cast<long long>(bulk_streams.InputLeft()),
               static_cast<long long>(simple_streams.InputLeft()));
    }
    if (simple.failure.Failed() || simple.input.HasEnded()) return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const StreamSetup setup = TakeStreamSetup(data, size);
  const std::string input = InputOf(setup);
  static const std::vector<mersenne::ReaderLevel> levels =
      std::getenv(mersenne::kLevelVariable) != nullptr
          ? std::vector{mersenne::ChosenLevel()}
          : mersenne::SupportedLevels();
  for (const mersenne::ReaderLevel level : levels) {
    Compare(setup, input, level);
  }
  return 0;
}
