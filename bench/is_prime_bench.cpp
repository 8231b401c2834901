#include <benchmark/benchmark.h>

#include <cstdint>

#include "mersenne/is_prime.h"

namespace {

// The largest 32-bit prime: every divisor up to 46341 is tried.
void BM_IsPrimeLargestPrime(benchmark::State& state) {
  constexpr std::int32_t kLargestPrime = 2147483647;
  constexpr std::int64_t kDivisions = 46341 - 1;
  std::int32_t x = kLargestPrime;
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(mersenne::IsPrime(x));
  }
  state.counters["divisions/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kDivisions),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IsPrimeLargestPrime);

// The selection's candidate exponents and its smallest elements: a call costs
// little more than the square root.
void BM_IsPrimeSmallPrimes(benchmark::State& state) {
  constexpr std::int32_t kSmallPrimes[] = {2, 3, 5, 7, 13, 17, 19, 31, 127};
  for (auto _ : state) {
    for (std::int32_t x : kSmallPrimes) {
      benchmark::DoNotOptimize(x);
      benchmark::DoNotOptimize(mersenne::IsPrime(x));
    }
  }
  state.SetItemsProcessed(state.iterations() * std::size(kSmallPrimes));
}
BENCHMARK(BM_IsPrimeSmallPrimes);

}  // namespace
