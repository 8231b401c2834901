#include "mersenne/bulk_reader.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "mersenne/input_bytes.h"

namespace mersenne {
namespace {

constexpr std::size_t kMostDigits = 10;  // of 2147483647
constexpr std::uint64_t kLargest = std::numeric_limits<std::int32_t>::max();

// The widest kernel converts so many words together.
constexpr std::size_t kWordsPerAvx2Step = 4;

// The weights of the multiply-adds, the higher place first: a digit pair's
// (10, 1) as bytes, a pair of pairs' (100, 1) and two four-digit groups'
// (10000, 1) as 16-bit numbers. The eight-digit halves of a word come out in
// a 64-bit lane, the upper half in its lower 32 bits and the lower half in
// its upper ones.
constexpr std::int16_t kPairWeights = 0x010A;
constexpr std::int32_t kGroupWeights = 0x00010064;
constexpr std::int32_t kHalfWeights = 0x00012710;
constexpr std::int32_t kUpperHalfPlace = 100'000'000;
constexpr int kLowerHalfShift = 32;

// Stage 1 classifies a window of bytes at a time, one bit of a mask each.
constexpr std::size_t kWindow = 64;
// Stage 2 converts the words that stage 1 found, at least so many at a time,
// and fewer than a batch and the words of one more window (a digit and a
// separator each); the kernels convert up to four more, past the last.
constexpr std::size_t kBatch = 32;
constexpr std::size_t kFoundAtMost = kBatch + kWindow / 2;
static_assert(kFoundAtMost % kWordsPerAvx2Step == 0);
// A word is converted in a slot of this many bytes, its digits at the end
// and zeros before them.
constexpr std::size_t kSlot = 16;

struct Masks {
  std::uint64_t separators = 0;
  std::uint64_t digits = 0;
};

struct Word {
  std::size_t end = 0;  // the offset of its separator
  std::size_t length = 0;
};

// Each vector kernel classifies a window and converts the words of a batch,
// into room for kFoundAtMost numbers. They take a slot of digits through
// multiply-adds: pairs of digits, then four-digit groups, then two slots
// together into eight-digit halves, and last the halves into one 64-bit number
// each.
struct Ssse3Kernel {
  [[gnu::target("ssse3")]] static std::uint64_t Mask(__m128i bytes) {
    return static_cast<std::uint16_t>(_mm_movemask_epi8(bytes));
  }

  [[gnu::target("ssse3")]] static Masks Classify(const char* window) {
    const __m128i last_separator = _mm_set1_epi8(kLastSeparator);
    const __m128i ctrl_z = _mm_set1_epi8(kCtrlZ);
    const __m128i zero = _mm_set1_epi8('0');
    const __m128i nine = _mm_set1_epi8(9);
    Masks masks;
    for (std::size_t i = 0; i < kWindow; i += sizeof(__m128i)) {
      const __m128i bytes =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(window + i));
      const __m128i low =
          _mm_cmpeq_epi8(_mm_max_epu8(bytes, last_separator), last_separator);
      const __m128i separator =
          _mm_andnot_si128(_mm_cmpeq_epi8(bytes, ctrl_z), low);
      const __m128i value = _mm_sub_epi8(bytes, zero);
      const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(value, nine), value);
      masks.separators |= Mask(separator) << i;
      masks.digits |= Mask(digit) << i;
    }
    return masks;
  }

  // A word's digit values at the end of a slot; an empty slot past `count`.
  [[gnu::target("ssse3")]] static __m128i Slot(const char* input,
                                               const Word* words,
                                               std::size_t count,
                                               std::size_t i) {
    if (i >= count) return _mm_setzero_si128();
    const Word& word = words[i];
    __m128i bytes;
    if (word.end >= kSlot) {
      bytes = _mm_loadu_si128(
          reinterpret_cast<const __m128i*>(input + word.end - kSlot));
    } else {
      // Near the start of the input the slot's load would begin before it.
      std::array<char, kSlot> slot{};
      std::memcpy(slot.data() + kSlot - word.end, input, word.end);
      bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(slot.data()));
    }
    const __m128i positions =
        _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i in_word = _mm_cmpgt_epi8(
        positions, _mm_set1_epi8(static_cast<char>(kSlot - 1 - word.length)));
    return _mm_and_si128(_mm_sub_epi8(bytes, _mm_set1_epi8('0')), in_word);
  }

  [[gnu::target("ssse3")]] static __m128i Groups(__m128i digits) {
    const __m128i pairs =
        _mm_maddubs_epi16(digits, _mm_set1_epi16(kPairWeights));
    return _mm_madd_epi16(pairs, _mm_set1_epi32(kGroupWeights));
  }

  // The numbers of the words whose groups two registers hold, in the 64-bit
  // lanes in the order of the groups.
  [[gnu::target("ssse3")]] static __m128i Numbers(__m128i first,
                                                  __m128i second) {
    const __m128i halves = _mm_madd_epi16(_mm_packs_epi32(first, second),
                                          _mm_set1_epi32(kHalfWeights));
    return _mm_add_epi64(_mm_mul_epu32(halves, _mm_set1_epi32(kUpperHalfPlace)),
                         _mm_srli_epi64(halves, kLowerHalfShift));
  }

  [[gnu::target("ssse3")]] static void Convert(const char* input,
                                               const Word* words,
                                               std::size_t count,
                                               std::uint64_t* numbers) {
    for (std::size_t i = 0; i < count; i += 2) {
      const __m128i first = Groups(Slot(input, words, count, i));
      const __m128i second = Groups(Slot(input, words, count, i + 1));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(numbers + i),
                       Numbers(first, second));
    }
  }
};

struct Avx2Kernel {
  [[gnu::target("avx2,bmi,bmi2")]] static std::uint64_t Mask(__m256i bytes) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(bytes));
  }

  [[gnu::target("avx2,bmi,bmi2")]] static Masks Classify(const char* window) {
    const __m256i last_separator = _mm256_set1_epi8(kLastSeparator);
    const __m256i ctrl_z = _mm256_set1_epi8(kCtrlZ);
    const __m256i zero = _mm256_set1_epi8('0');
    const __m256i nine = _mm256_set1_epi8(9);
    Masks masks;
    for (std::size_t i = 0; i < kWindow; i += sizeof(__m256i)) {
      const __m256i bytes =
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window + i));
      const __m256i low = _mm256_cmpeq_epi8(
          _mm256_max_epu8(bytes, last_separator), last_separator);
      const __m256i separator =
          _mm256_andnot_si256(_mm256_cmpeq_epi8(bytes, ctrl_z), low);
      const __m256i value = _mm256_sub_epi8(bytes, zero);
      const __m256i digit =
          _mm256_cmpeq_epi8(_mm256_min_epu8(value, nine), value);
      masks.separators |= Mask(separator) << i;
      masks.digits |= Mask(digit) << i;
    }
    return masks;
  }

  // Two slots, one in each 128-bit lane.
  [[gnu::target("avx2,bmi,bmi2")]] static __m256i Groups(const char* input,
                                                         const Word* words,
                                                         std::size_t count,
                                                         std::size_t i) {
    const __m256i digits = _mm256_inserti128_si256(
        _mm256_castsi128_si256(Ssse3Kernel::Slot(input, words, count, i)),
        Ssse3Kernel::Slot(input, words, count, i + 1), 1);
    const __m256i pairs =
        _mm256_maddubs_epi16(digits, _mm256_set1_epi16(kPairWeights));
    return _mm256_madd_epi16(pairs, _mm256_set1_epi32(kGroupWeights));
  }

  [[gnu::target("avx2,bmi,bmi2")]] static void Convert(const char* input,
                                                       const Word* words,
                                                       std::size_t count,
                                                       std::uint64_t* numbers) {
    for (std::size_t i = 0; i < count; i += kWordsPerAvx2Step) {
      // Lanes of words i and i + 1, then of i + 2 and i + 3: packed, the
      // lower lane holds words i and i + 2, the upper one i + 1 and i + 3.
      const __m256i halves = _mm256_madd_epi16(
          _mm256_packs_epi32(Groups(input, words, count, i),
                             Groups(input, words, count, i + 2)),
          _mm256_set1_epi32(kHalfWeights));
      const __m256i numbers_of_lanes = _mm256_add_epi64(
          _mm256_mul_epu32(halves, _mm256_set1_epi32(kUpperHalfPlace)),
          _mm256_srli_epi64(halves, kLowerHalfShift));
      _mm256_storeu_si256(
          reinterpret_cast<__m256i*>(numbers + i),
          _mm256_permute4x64_epi64(numbers_of_lanes, _MM_SHUFFLE(3, 1, 2, 0)));
    }
  }
};

// The masks of the window at `at`. Past the end of the input stands a byte
// that neither separates nor is a digit, so that a word that runs into it is
// not taken.
template <class Kernel>
[[gnu::always_inline]] inline Masks ClassifyFrom(std::span<const char> input,
                                                 std::size_t at) {
  if (input.size() - at >= kWindow) return Kernel::Classify(input.data() + at);
  std::array<char, kWindow> window{};
  window.fill('x');
  std::copy(input.begin() + static_cast<std::ptrdiff_t>(at), input.end(),
            window.begin());
  return Kernel::Classify(window.data());
}

// Stage 1: finds the words of the windows from `at` on, until `words` holds
// at least kBatch, and moves `at` past them. False when it has met a word
// that is not taken, or the end of the input.
template <class Kernel>
[[gnu::always_inline]] inline bool FindWords(std::span<const char> input,
                                             std::size_t& at, Word* words,
                                             std::size_t& found) {
  while (found < kBatch) {
    if (at >= input.size()) return false;
    const Masks masks = ClassifyFrom<Kernel>(input, at);
    // Only the words before the first byte that is neither a separator nor a
    // digit can be taken; the word of that byte is the reader's.
    const std::uint64_t others = ~(masks.separators | masks.digits);
    const std::uint64_t before_other = (others & (~others + 1)) - 1;
    std::uint64_t starts = masks.digits & ~(masks.digits << 1) & before_other;
    std::uint64_t ends = masks.separators & (masks.digits << 1) & before_other;
    // The k-th end is that of the word of the k-th start.
    for (; ends != 0; starts &= starts - 1, ends &= ends - 1) {
      const auto start = static_cast<std::size_t>(std::countr_zero(starts));
      const auto end = static_cast<std::size_t>(std::countr_zero(ends));
      if (end - start > kMostDigits) return false;
      words[found++] = {at + end, end - start};
    }
    if (others != 0) return false;
    if (starts == 0) {
      at += kWindow;
    } else {
      // A word runs on past the window: look again from its start, unless
      // it fills the window.
      const auto start = static_cast<std::size_t>(std::countr_zero(starts));
      if (start == 0) return false;
      at += start;
    }
  }
  return true;
}

// Stage 2 after stage 1, a batch at a time. A batch can find more words than
// `values` has room for; they are left to the next read.
template <class Kernel>
[[gnu::always_inline]] inline BulkRead ReadWords(
    std::span<const char> input, std::span<std::int32_t> values) {
  BulkRead read;
  std::size_t at = 0;
  bool more = true;
  // Set once for all the batches: each batch finds and converts its own.
  std::array<Word, kFoundAtMost> words{};
  std::array<std::uint64_t, kFoundAtMost> numbers{};
  while (more && read.values != values.size()) {
    std::size_t found = 0;
    more = FindWords<Kernel>(input, at, words.data(), found);
    Kernel::Convert(input.data(), words.data(), found, numbers.data());
    const std::size_t kept = std::min(found, values.size() - read.values);
    for (std::size_t i = 0; i < kept; ++i) {
      if (numbers[i] > kLargest) return read;
      values[read.values++] = static_cast<std::int32_t>(numbers[i]);
      read.consumed = words[i].end;
    }
  }
  return read;
}

// The plain level: the same words, a byte at a time.
BulkRead ReadWordsScalar(std::span<const char> input,
                         std::span<std::int32_t> values) {
  BulkRead read;
  std::size_t at = 0;
  while (read.values != values.size()) {
    while (at < input.size() &&
           IsSeparatorButNotCtrlZ(static_cast<unsigned char>(input[at]))) {
      ++at;
    }
    const std::size_t start = at;
    std::uint64_t number = 0;
    for (; at < input.size() && at - start <= kMostDigits; ++at) {
      const char byte = input[at];
      if (byte < '0' || byte > '9') break;
      number = number * 10 + static_cast<unsigned>(byte - '0');
    }
    const bool whole_word =
        at != start && at - start <= kMostDigits && at < input.size() &&
        IsSeparatorButNotCtrlZ(static_cast<unsigned char>(input[at]));
    if (!whole_word || number > kLargest) return read;
    values[read.values++] = static_cast<std::int32_t>(number);
    read.consumed = at;
  }
  return read;
}

[[gnu::target("ssse3")]] BulkRead ReadWordsSsse3(
    std::span<const char> input, std::span<std::int32_t> values) {
  return ReadWords<Ssse3Kernel>(input, values);
}

[[gnu::target("avx2,bmi,bmi2")]] BulkRead ReadWordsAvx2(
    std::span<const char> input, std::span<std::int32_t> values) {
  return ReadWords<Avx2Kernel>(input, values);
}

}  // namespace

BulkReader BulkReaderFor(InstructionSet level) {
  switch (level) {
    case InstructionSet::kScalar:
      return ReadWordsScalar;
    case InstructionSet::kSsse3:
      return ReadWordsSsse3;
    case InstructionSet::kAvx2:
      return ReadWordsAvx2;
  }
  return ReadWordsScalar;
}

}  // namespace mersenne
