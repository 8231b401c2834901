#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>

#include "mersenne/integer_array.h"
#include "mersenne/program_data.h"
#include "mersenne/selection.h"

namespace {

constexpr std::int32_t kElements = 100000;
constexpr std::uint32_t kSeed = 1;

void FillArrayA(const std::function<std::int32_t(std::mt19937&)>& element) {
  std::mt19937 random(kSeed);
  if (mersenne::SetLength(mersenne::ArrayA, kElements)) std::abort();
  for (std::int32_t i = 0; i < kElements; ++i) {
    mersenne::ArrayA[i] = element(random);
  }
}

void RunSelection(benchmark::State& state) {
  for (auto _ : state) {
    if (mersenne::SelectMersenneNumbers(kElements)) std::abort();
    benchmark::DoNotOptimize(mersenne::MersenneCount);
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}

// Each element is passed over by the bit test, without a call.
void BM_SelectionEvenNumbers(benchmark::State& state) {
  FillArrayA([](std::mt19937& random) {
    return static_cast<std::int32_t>(random() >> 1) & ~1;
  });
  RunSelection(state);
}
BENCHMARK(BM_SelectionEvenNumbers);

// Each element is a Mersenne number: the first runs the exponent search, the
// others take its kept answer.
void BM_SelectionSevens(benchmark::State& state) {
  FillArrayA([](std::mt19937&) { return 7; });
  RunSelection(state);
}
BENCHMARK(BM_SelectionSevens);

// Next to none is one below a power of two: nearly all are passed over by the
// bit test.
void BM_SelectionRandomNumbers(benchmark::State& state) {
  FillArrayA([](std::mt19937& random) {
    return static_cast<std::int32_t>(random() >> 1);
  });
  RunSelection(state);
}
BENCHMARK(BM_SelectionRandomNumbers);

// 2^k - 1 for k from 1 to 31 at random: the search runs once for each k, the
// largest prime 2147483647 among them.
void BM_SelectionOneBelowPowersOfTwo(benchmark::State& state) {
  FillArrayA([](std::mt19937& random) {
    std::uniform_int_distribution<int> exponent(1, 31);
    return static_cast<std::int32_t>((std::int64_t{1} << exponent(random)) - 1);
  });
  RunSelection(state);
}
BENCHMARK(BM_SelectionOneBelowPowersOfTwo);

}  // namespace
