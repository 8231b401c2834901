#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>

#include "mersenne/dialogue.h"
#include "mersenne/integer_array.h"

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

// Each element is rejected by the first division.
void BM_SelectionEvenNumbers(benchmark::State& state) {
  FillArrayA([](std::mt19937& random) {
    return static_cast<std::int32_t>(random() >> 1) & ~1;
  });
  RunSelection(state);
}
BENCHMARK(BM_SelectionEvenNumbers);

// Each element is a Mersenne number, so each runs the exponent search.
void BM_SelectionSevens(benchmark::State& state) {
  FillArrayA([](std::mt19937&) { return 7; });
  RunSelection(state);
}
BENCHMARK(BM_SelectionSevens);

// About one in twenty is prime and costs up to 46340 divisions.
void BM_SelectionRandomNumbers(benchmark::State& state) {
  FillArrayA([](std::mt19937& random) {
    return static_cast<std::int32_t>(random() >> 1);
  });
  RunSelection(state);
}
BENCHMARK(BM_SelectionRandomNumbers)->Unit(benchmark::kMillisecond);

}  // namespace
