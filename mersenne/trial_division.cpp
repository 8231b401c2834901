#include "mersenne/trial_division.h"

#include <immintrin.h>

#include "mersenne/is_prime.h"

// The vector kernels are compiled for their level by per-function targets, so
// that the same source builds for a baseline without SSE2; they are reached
// only through the run-time check of their level. A caller of the 32-bit
// build may leave the stack aligned to four bytes only: the vector kernels
// realign it for their spills.

namespace mersenne {
namespace {

// Divisor 2 is tried by the parity of x; the searches go on from here.
constexpr std::int32_t kFirstSearchedDivisor = 3;

// Below this bound a few remainders from the integer divider cost less than
// setting up one vector division: small elements and the selection's
// exponents stay as fast as they were.
constexpr std::int32_t kSmallestVectorBound = 8;

bool HasDivisorScalar(std::int32_t x, std::int32_t bound) {
  for (std::int32_t divisor = kFirstSearchedDivisor; divisor <= bound;
       ++divisor) {
    if (x % divisor == 0) return true;
  }
  return false;
}

// All ones in the lanes whose divisor divides the dividend and is not past
// the bound. From bound 8 up the mask changes no answer, since a divisor just
// past the bound has its cofactor at or below it, but it keeps every divisor
// past the bound untried.
__attribute__((target("sse2"))) inline __m128d DividesSse2(__m128d dividend,
                                                           __m128d divisors,
                                                           __m128d bound) {
  const __m128d quotient = _mm_div_pd(dividend, divisors);
  const __m128d truncated = _mm_cvtepi32_pd(_mm_cvttpd_epi32(quotient));
  const __m128d exact = _mm_cmpeq_pd(_mm_mul_pd(truncated, divisors), dividend);
  return _mm_and_pd(exact, _mm_cmple_pd(divisors, bound));
}

// The vector searches run blocks of a few registers; the last block leaves
// out the registers wholly past the bound.
__attribute__((target("sse2"), force_align_arg_pointer)) bool HasDivisorSse2(
    std::int32_t x, std::int32_t bound) {
  constexpr int kLanes = 2;
  constexpr int kRegistersPerBlock = 4;
  const __m128d dividend = _mm_set1_pd(x);
  const __m128d last = _mm_set1_pd(bound);
  const __m128d step = _mm_set1_pd(kLanes);
  __m128d divisors =
      _mm_setr_pd(kFirstSearchedDivisor, kFirstSearchedDivisor + 1);
  for (std::int32_t first = kFirstSearchedDivisor; first <= bound;
       first += kLanes * kRegistersPerBlock) {
    __m128d found = _mm_setzero_pd();
    for (int i = 0; i < kRegistersPerBlock && first + i * kLanes <= bound;
         ++i) {
      found = _mm_or_pd(found, DividesSse2(dividend, divisors, last));
      divisors = _mm_add_pd(divisors, step);
    }
    if (_mm_movemask_pd(found) != 0) return true;
  }
  return false;
}

// As DividesSse2, four lanes at a time; the remainder x - q * d is taken
// exactly by one fused multiply-add.
__attribute__((target("avx2,fma"))) inline __m256d DividesAvx2(__m256d dividend,
                                                               __m256d divisors,
                                                               __m256d bound) {
  const __m256d quotient = _mm256_div_pd(dividend, divisors);
  const __m256d truncated =
      _mm256_round_pd(quotient, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
  const __m256d remainder = _mm256_fnmadd_pd(truncated, divisors, dividend);
  const __m256d exact =
      _mm256_cmp_pd(remainder, _mm256_setzero_pd(), _CMP_EQ_OQ);
  return _mm256_and_pd(exact, _mm256_cmp_pd(divisors, bound, _CMP_LE_OQ));
}

__attribute__((target("avx2,fma"), force_align_arg_pointer)) bool
HasDivisorAvx2(std::int32_t x, std::int32_t bound) {
  constexpr int kLanes = 4;
  constexpr int kRegistersPerBlock = 4;
  const __m256d dividend = _mm256_set1_pd(x);
  const __m256d last = _mm256_set1_pd(bound);
  const __m256d step = _mm256_set1_pd(kLanes);
  // The lanes' offsets from the first divisor of a register.
  const __m256d offsets = _mm256_setr_pd(0, 1, 2, 3);
  __m256d divisors =
      _mm256_add_pd(_mm256_set1_pd(kFirstSearchedDivisor), offsets);
  for (std::int32_t first = kFirstSearchedDivisor; first <= bound;
       first += kLanes * kRegistersPerBlock) {
    __m256d found = _mm256_setzero_pd();
    for (int i = 0; i < kRegistersPerBlock && first + i * kLanes <= bound;
         ++i) {
      found = _mm256_or_pd(found, DividesAvx2(dividend, divisors, last));
      divisors = _mm256_add_pd(divisors, step);
    }
    if (_mm256_testz_pd(found, found) == 0) return true;
  }
  return false;
}

}  // namespace

bool HasNoOddDivisor(InstructionSet level, std::int32_t x) {
  const std::int32_t bound = TrialDivisionBound(x);
  if (bound < kSmallestVectorBound) return !HasDivisorScalar(x, bound);
  switch (level) {
    case InstructionSet::kScalar:
      break;
    case InstructionSet::kSsse3:
      return !HasDivisorSse2(x, bound);
    case InstructionSet::kAvx2:
      return !HasDivisorAvx2(x, bound);
  }
  return !HasDivisorScalar(x, bound);
}

}  // namespace mersenne
