#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "console_recoding/to_oem_text.h"

namespace {

// A text of the given length that runs through every byte value, so that
// each of the recoding's ranges is met.
std::string EveryByteValue(std::size_t length) {
  constexpr int kByteValues = 256;
  std::string text(length, '\0');
  for (std::size_t i = 0; i < length; ++i) {
    text[i] = static_cast<char>(i % kByteValues);
  }
  return text;
}

// From the length of the longest prompt up to a whole output buffer.
void BM_ToOemText(benchmark::State& state) {
  const std::string text = EveryByteValue(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(console_recoding::ToOemText(text));
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ToOemText)->Arg(42)->Arg(64 * 1024);

}  // namespace
