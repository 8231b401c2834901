/*
 * Times the text console's integer reader, one word per call and in bulk at each supported level,
 * over an input that has no end. NumbersOfDigits builds a block of decimal words, RepeatingInput
 * serves it in a loop to a TextConsole, and the benchmark then pulls integers out through
 * console->input. Both benchmarks check console->failure after timing and work out bytes per
 * second from the block's average word length.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host_console/standard_streams.h"
#include "mersenne/reader_levels.h"
#include "mersenne/text_console.h"

namespace {

// Standard input that hands out the same block again and again, as fast as
// memory allows, so that the reader's own cost is what is measured.
class RepeatingInput final : public host_console::StandardStreams {
 public:
  explicit RepeatingInput(std::string block) : block_(std::move(block)) {}

  // A read stops at the block's end instead of wrapping inside one call: with a block of 10 bytes
  // and a buffer of 4, the sizes are 4, 4, 2, then 4 again from the start.
  host_console::ReadResult Read(std::span<char> buffer) override {
    const std::size_t size = std::min(buffer.size(), block_.size() - position_);
    std::copy_n(block_.data() + position_, size, buffer.data());
    position_ = (position_ + size) % block_.size();
    return {size, {}};
  }
  std::error_code Write(std::span<const char>) override { return {}; }
  bool OutputIsCharacterDevice() const override { return false; }

 private:
  std::string block_;
  std::size_t position_ = 0;
};

struct Block {
  std::string text;
  std::int64_t words = 0;
};

// Numbers of exactly `digits` digits, each followed by one blank.
Block NumbersOfDigits(int digits) {
  constexpr std::size_t kBlockSize = 1 << 20;
  constexpr std::uint32_t kSeed = 1;
  std::int64_t smallest = 1;
  for (int i = 1; i < digits; ++i) smallest *= 10;
  // Ten digits would reach 9999999999, so the bound is cut to the largest 32-bit value; three
  // digits give 100 to 999.
  const std::int64_t largest =
      std::min<std::int64_t>(smallest * 10 - 1, std::int64_t{2147483647});
  std::mt19937 random(kSeed);
  std::uniform_int_distribution<std::int64_t> number(smallest, largest);
  Block block;
  // The text ends with a blank, so the last word does not run into the first when the block
  // repeats.
  while (block.text.size() < kBlockSize) {
    block.text += std::to_string(number(random));
    block.text += ' ';
    ++block.words;
  }
  return block;
}

void BM_ReadInteger(benchmark::State& state) {
  const Block block = NumbersOfDigits(static_cast<int>(state.range(0)));
  RepeatingInput input(block.text);
  auto console = std::make_unique<mersenne::TextConsole>(input);
  for (auto _ : state) {
    benchmark::DoNotOptimize(console->input.ReadInteger());
  }
  if (console->failure.Failed()) state.SkipWithError("the reader failed");
  // Three-digit numbers give 4 bytes a word, the blank included.
  const double bytes_per_word =
      static_cast<double>(block.text.size()) / block.words;
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * bytes_per_word));
}
BENCHMARK(BM_ReadInteger)->ArgName("digits")->Arg(1)->Arg(3)->Arg(10);

// ReadIntegers into an array, as the dialogue reads its elements, through the
// bulk reader of one level.
void BM_ReadIntegers(benchmark::State& state, mersenne::ReaderLevel level) {
  const Block block = NumbersOfDigits(static_cast<int>(state.range(0)));
  RepeatingInput input(block.text);
  auto console = std::make_unique<mersenne::TextConsole>(input, level);
  constexpr std::size_t kValues = 4096;
  std::vector<std::int32_t> values(kValues);
  for (auto _ : state) {
    benchmark::DoNotOptimize(console->input.ReadIntegers(values));
    // Makes the stores into values count as used, so that the compiler cannot drop them.
    benchmark::ClobberMemory();
  }
  if (console->failure.Failed()) state.SkipWithError("the reader failed");
  const double bytes_per_word =
      static_cast<double>(block.text.size()) / block.words;
  // Counts a full array for each call, which holds because the input never ends.
  const auto words = static_cast<std::int64_t>(state.iterations() * kValues);
  state.SetItemsProcessed(words);
  state.SetBytesProcessed(static_cast<std::int64_t>(words * bytes_per_word));
}

// One case for each level this processor has.
const bool kReadIntegersCases = [] {
  // The levels are known only at run time, so the cases are registered while this constant is
  // initialized, before main runs.
  for (const mersenne::ReaderLevel level : mersenne::SupportedLevels()) {
    const std::string name =
        "BM_ReadIntegers/" + std::string(mersenne::LevelName(level));
    benchmark::RegisterBenchmark(name.c_str(), BM_ReadIntegers, level)
        ->ArgName("digits")
        ->Arg(1)
        ->Arg(3)
        ->Arg(10);
  }
  return true;
}();

}  // namespace
