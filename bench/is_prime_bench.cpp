#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "mersenne/instruction_sets.h"
#include "mersenne/is_prime.h"
#include "mersenne/trial_division.h"

namespace {

// The largest 32-bit prime: every divisor up to 46341 is tried.
template <typename IsPrime>
void LargestPrime(benchmark::State& state, IsPrime is_prime) {
  constexpr std::int32_t kLargestPrime = 2147483647;
  constexpr std::int64_t kDivisors = 46341 - 1;
  std::int32_t x = kLargestPrime;
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(is_prime(x));
  }
  state.counters["divisors/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kDivisors),
                         benchmark::Counter::kIsRate);
}

// The prime-bound workload's numbers, uniform below 2^31: about one in
// twenty is prime and costs a whole search; most others end in a few blocks.
template <typename IsPrime>
void RandomNumbers(benchmark::State& state, IsPrime is_prime) {
  constexpr int kCount = 10000;
  std::mt19937 random(1);
  std::uniform_int_distribution<std::int32_t> below_2_to_31(0, 2147483647);
  std::vector<std::int32_t> numbers(kCount);
  for (std::int32_t& x : numbers) x = below_2_to_31(random);
  for (auto _ : state) {
    for (std::int32_t x : numbers) {
      benchmark::DoNotOptimize(is_prime(x));
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

// The selection's candidate exponents and its smallest elements: a call costs
// little more than the square root.
template <typename IsPrime>
void SmallPrimes(benchmark::State& state, IsPrime is_prime) {
  constexpr std::int32_t kSmallPrimes[] = {2, 3, 5, 7, 13, 17, 19, 31, 127};
  for (auto _ : state) {
    for (std::int32_t x : kSmallPrimes) {
      benchmark::DoNotOptimize(x);
      benchmark::DoNotOptimize(is_prime(x));
    }
  }
  state.SetItemsProcessed(state.iterations() * std::size(kSmallPrimes));
}

// The plain loop, then each kernel this processor can run.
template <typename Run>
void RegisterEachLevel(const std::string& name, Run run) {
  benchmark::RegisterBenchmark(
      (name + "/plain").c_str(),
      [run](benchmark::State& state) { run(state, mersenne::PlainIsPrime); });
  for (mersenne::InstructionSet level : mersenne::SupportedInstructionSets()) {
    const std::string level_name(mersenne::InstructionSetName(level));
    benchmark::RegisterBenchmark((name + "/" + level_name).c_str(),
                                 [run, level](benchmark::State& state) {
                                   run(state, [level](std::int32_t x) {
                                     return mersenne::IsPrimeFor(level, x);
                                   });
                                 });
  }
}

const bool registered = [] {
  RegisterEachLevel("BM_IsPrimeLargestPrime",
                    [](benchmark::State& state, auto is_prime) {
                      LargestPrime(state, is_prime);
                    });
  RegisterEachLevel("BM_IsPrimeRandomNumbers",
                    [](benchmark::State& state, auto is_prime) {
                      RandomNumbers(state, is_prime);
                    });
  RegisterEachLevel("BM_IsPrimeSmallPrimes",
                    [](benchmark::State& state, auto is_prime) {
                      SmallPrimes(state, is_prime);
                    });
  return true;
}();

}  // namespace
