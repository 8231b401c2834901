#include "mersenne/bulk_reader.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <limits>

#include "mersenne/input_bytes.h"

namespace mersenne {
namespace {

constexpr std::size_t kMostDigits = 10;  // of 2147483647
constexpr std::uint64_t kLargest = std::numeric_limits<std::int32_t>::max();

// The reading goes in two stages. Stage 1 classifies a window of bytes at a
// time, one bit of a mask each, and walks the words that end in it, from the
// lowest bit of the mask of word ends up, copying each word into a slot of
// its own. Stage 2 converts the slots of a batch of words together.
//
// A window begins with the last byte of the window before, so that whether a
// word ends at each of the others is known from the window alone: at a
// separator after a digit.
constexpr std::size_t kWindow = 64;
constexpr std::size_t kWindowStep = kWindow - 1;
// Stage 1 takes the words of up to so many windows for a batch, each with at
// most one word for two of its new bytes (a digit and a separator each).
constexpr std::size_t kBatchWindows = 32;
constexpr std::size_t kWordsPerWindow = kWindow / 2;
constexpr std::size_t kSlotsAtMost = kBatchWindows * kWordsPerWindow;

// A slot holds the bytes before a word's separator: the word's digits at its
// end, and before them only bytes that are no digits, which the conversion
// takes as 0. The bytes before the word and after the separator of the word
// before it are separators; those from that separator back are cleared.
constexpr std::size_t kSlot = 16;
using Slot = std::array<unsigned char, kSlot>;
// A word of up to ten digits leaves the first six bytes of its slot without
// one: a digit there is a word too long for the bulk reader.
constexpr int kBytesBeforeTenDigits = kSlot - kMostDigits;
constexpr int kBytesBeforeTenDigitsMask = (1 << kBytesBeforeTenDigits) - 1;

// The gap of a word, from the separator of the word before it to its own, is
// less than two windows; a gap of a slot or more keeps the whole slot. The
// mask of a word's gap is the 16 bytes from that offset on: 0xFF on the last
// `gap` of them.
constexpr std::size_t kLongestGap = 2 * kWindow - 1;
using GapMasks = std::array<unsigned char, kSlot + kLongestGap + 1>;
constexpr GapMasks MakeGapMasks() {
  GapMasks masks{};
  std::fill(masks.begin() + kSlot, masks.end(), 0xFF);
  return masks;
}
constexpr GapMasks kGapMasks = MakeGapMasks();

// The weights of the multiply-adds, the higher place first: a digit pair's
// (10, 1) as bytes, a pair of pairs' (100, 1) and two four-digit groups'
// (10000, 1) as 16-bit numbers. A slot's four groups become two halves in a
// 64-bit lane, its first two digits in the lower 32 bits and its last eight
// in the upper ones.
constexpr std::int16_t kPairWeights = 0x010A;
constexpr std::int32_t kGroupWeights = 0x00010064;
constexpr std::int32_t kHalfWeights = 0x00012710;
constexpr std::int32_t kUpperHalfPlace = 100'000'000;
constexpr int kLowerHalfShift = 32;
// A byte plus this is below kDigitBelow, as a signed byte, exactly when the
// byte is one of '0' to '9': those ten become -128 to -119.
constexpr char kDigitShift = static_cast<char>(0x80 - '0');
constexpr char kDigitBelow = -128 + 10;

struct Masks {
  std::uint64_t separators = 0;  // the bytes a word ends at, but byte 26
  std::uint64_t digits = 0;
};

// Each vector kernel classifies a window and converts the slots of a batch.
// Its conversion gives false when a slot holds a word of more than ten
// digits or of a value out of range.
struct Ssse3Kernel {
  static constexpr std::size_t kSlotsPerStep = 4;

  [[gnu::target("ssse3")]] static std::uint64_t Mask(__m128i bytes) {
    return static_cast<std::uint16_t>(_mm_movemask_epi8(bytes));
  }

  [[gnu::target("ssse3")]] static Masks Classify(const char* window) {
    Masks masks;
#pragma GCC unroll 4
    for (std::size_t i = 0; i < kWindow; i += sizeof(__m128i)) {
      const __m128i bytes =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(window + i));
      const __m128i low = _mm_cmpeq_epi8(
          _mm_min_epu8(bytes, _mm_set1_epi8(kLastSeparator)), bytes);
      const __m128i separator =
          _mm_andnot_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(kCtrlZ)), low);
      const __m128i digit =
          _mm_cmpgt_epi8(_mm_set1_epi8(kDigitBelow),
                         _mm_add_epi8(bytes, _mm_set1_epi8(kDigitShift)));
      masks.separators |= Mask(separator) << i;
      masks.digits |= Mask(digit) << i;
    }
    return masks;
  }

  // The slot of the word whose separator is at `end`, `gap` bytes after the
  // separator of the word before it.
  [[gnu::target("ssse3")]] static void TakeSlot(const char* end,
                                                std::size_t gap, Slot& slot) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - kSlot));
    const __m128i mask =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kGapMasks[gap]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(slot.data()),
                     _mm_and_si128(bytes, mask));
  }

  // A slot's four-digit groups, as 32-bit numbers.
  [[gnu::target("ssse3")]] static __m128i Groups(__m128i slot) {
    const __m128i digits = _mm_subs_epu8(slot, _mm_set1_epi8('0'));
    const __m128i pairs =
        _mm_maddubs_epi16(digits, _mm_set1_epi16(kPairWeights));
    return _mm_madd_epi16(pairs, _mm_set1_epi32(kGroupWeights));
  }

  // The numbers of two slots' groups, one in each 64-bit lane.
  [[gnu::target("ssse3")]] static __m128i Numbers(__m128i first,
                                                  __m128i second) {
    const __m128i halves = _mm_madd_epi16(_mm_packs_epi32(first, second),
                                          _mm_set1_epi32(kHalfWeights));
    return _mm_add_epi64(_mm_mul_epu32(halves, _mm_set1_epi32(kUpperHalfPlace)),
                         _mm_srli_epi64(halves, kLowerHalfShift));
  }

  // No slot held a digit in its first bytes, and no number had a bit above
  // the 31 of kLargest.
  [[gnu::target("ssse3")]] static bool Fit(__m128i largest_bytes,
                                           __m128i any_number) {
    const __m128i digit = _mm_cmpgt_epi8(largest_bytes, _mm_set1_epi8('0' - 1));
    const __m128i above_largest = _mm_and_si128(
        any_number, _mm_set1_epi64x(static_cast<std::int64_t>(~kLargest)));
    return (_mm_movemask_epi8(digit) & kBytesBeforeTenDigitsMask) == 0 &&
           _mm_movemask_epi8(
               _mm_cmpeq_epi8(above_largest, _mm_setzero_si128())) == 0xFFFF;
  }

  [[gnu::target("ssse3")]] static __m128i Load(const Slot& slot) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(slot.data()));
  }

  [[gnu::target("ssse3")]] static bool Convert(const Slot* slots,
                                               std::size_t count,
                                               std::int32_t* numbers) {
    __m128i largest_bytes = _mm_setzero_si128();
    __m128i any_number = _mm_setzero_si128();
    for (std::size_t i = 0; i < count; i += kSlotsPerStep) {
      const __m128i slot_0 = Load(slots[i]);
      const __m128i slot_1 = Load(slots[i + 1]);
      const __m128i slot_2 = Load(slots[i + 2]);
      const __m128i slot_3 = Load(slots[i + 3]);
      largest_bytes = _mm_max_epu8(largest_bytes,
                                   _mm_max_epu8(_mm_max_epu8(slot_0, slot_1),
                                                _mm_max_epu8(slot_2, slot_3)));
      const __m128i first = Numbers(Groups(slot_0), Groups(slot_1));
      const __m128i second = Numbers(Groups(slot_2), Groups(slot_3));
      any_number = _mm_or_si128(any_number, _mm_or_si128(first, second));
      // The low halves of the four numbers, in order.
      const __m128 low_halves =
          _mm_shuffle_ps(_mm_castsi128_ps(first), _mm_castsi128_ps(second),
                         _MM_SHUFFLE(2, 0, 2, 0));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(numbers + i),
                       _mm_castps_si128(low_halves));
    }
    return Fit(largest_bytes, any_number);
  }
};

struct Avx2Kernel {
  static constexpr std::size_t kSlotsPerStep = 8;

  [[gnu::target("avx2,bmi,bmi2")]] static std::uint64_t Mask(__m256i bytes) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(bytes));
  }

  [[gnu::target("avx2,bmi,bmi2")]] static Masks Classify(const char* window) {
    Masks masks;
#pragma GCC unroll 2
    for (std::size_t i = 0; i < kWindow; i += sizeof(__m256i)) {
      const __m256i bytes =
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window + i));
      const __m256i low = _mm256_cmpeq_epi8(
          _mm256_min_epu8(bytes, _mm256_set1_epi8(kLastSeparator)), bytes);
      const __m256i separator = _mm256_andnot_si256(
          _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(kCtrlZ)), low);
      const __m256i digit = _mm256_cmpgt_epi8(
          _mm256_set1_epi8(kDigitBelow),
          _mm256_add_epi8(bytes, _mm256_set1_epi8(kDigitShift)));
      masks.separators |= Mask(separator) << i;
      masks.digits |= Mask(digit) << i;
    }
    return masks;
  }

  [[gnu::target("avx2,bmi,bmi2")]] static void TakeSlot(const char* end,
                                                        std::size_t gap,
                                                        Slot& slot) {
    Ssse3Kernel::TakeSlot(end, gap, slot);
  }

  // The groups of two slots, one in each 128-bit lane.
  [[gnu::target("avx2,bmi,bmi2")]] static __m256i Groups(__m256i slots) {
    const __m256i digits = _mm256_subs_epu8(slots, _mm256_set1_epi8('0'));
    const __m256i pairs =
        _mm256_maddubs_epi16(digits, _mm256_set1_epi16(kPairWeights));
    return _mm256_madd_epi16(pairs, _mm256_set1_epi32(kGroupWeights));
  }

  // The numbers of four slots, from two registers of two, as 64-bit lanes:
  // those of slots 0 and 2 in the lower 128 bits, of 1 and 3 in the upper.
  [[gnu::target("avx2,bmi,bmi2")]] static __m256i Numbers(__m256i first,
                                                          __m256i second) {
    const __m256i halves =
        _mm256_madd_epi16(_mm256_packs_epi32(Groups(first), Groups(second)),
                          _mm256_set1_epi32(kHalfWeights));
    return _mm256_add_epi64(
        _mm256_mul_epu32(halves, _mm256_set1_epi32(kUpperHalfPlace)),
        _mm256_srli_epi64(halves, kLowerHalfShift));
  }

  [[gnu::target("avx2,bmi,bmi2")]] static __m256i Load(const Slot* slots) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(slots));
  }

  [[gnu::target("avx2,bmi,bmi2")]] static bool Convert(const Slot* slots,
                                                       std::size_t count,
                                                       std::int32_t* numbers) {
    __m256i largest_bytes = _mm256_setzero_si256();
    __m256i any_number = _mm256_setzero_si256();
    // The low halves of the numbers of slots 0, 2, 4, 6 come out of the
    // shuffle in the lower 128 bits, and of 1, 3, 5, 7 in the upper.
    const __m256i in_order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    for (std::size_t i = 0; i < count; i += kSlotsPerStep) {
      const __m256i slots_0_1 = Load(&slots[i]);
      const __m256i slots_2_3 = Load(&slots[i + 2]);
      const __m256i slots_4_5 = Load(&slots[i + 4]);
      const __m256i slots_6_7 = Load(&slots[i + 6]);
      largest_bytes = _mm256_max_epu8(
          largest_bytes,
          _mm256_max_epu8(_mm256_max_epu8(slots_0_1, slots_2_3),
                          _mm256_max_epu8(slots_4_5, slots_6_7)));
      const __m256i first = Numbers(slots_0_1, slots_2_3);
      const __m256i second = Numbers(slots_4_5, slots_6_7);
      any_number = _mm256_or_si256(any_number, _mm256_or_si256(first, second));
      const __m256 low_halves = _mm256_shuffle_ps(_mm256_castsi256_ps(first),
                                                  _mm256_castsi256_ps(second),
                                                  _MM_SHUFFLE(2, 0, 2, 0));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(numbers + i),
                          _mm256_permutevar8x32_epi32(
                              _mm256_castps_si256(low_halves), in_order));
    }
    const __m128i bytes =
        _mm_max_epu8(_mm256_castsi256_si128(largest_bytes),
                     _mm256_extracti128_si256(largest_bytes, 1));
    const __m128i numbers_or =
        _mm_or_si128(_mm256_castsi256_si128(any_number),
                     _mm256_extracti128_si256(any_number, 1));
    return Ssse3Kernel::Fit(bytes, numbers_or);
  }
};

// Where stage 1 stands between windows.
struct Walk {
  // The offset of the next window's second byte, the first that it decides
  // on; its first byte lies before the input at the start.
  std::size_t next = 0;
  // The separator of the last word found, from the window's first byte: in
  // this window or the one before, or kFarBack when it lies further back, and
  // last_word_end holds it.
  std::ptrdiff_t last_end = kFarBack;
  std::size_t last_word_end = 0;

  static constexpr auto kFarBack = -static_cast<std::ptrdiff_t>(kWindow);

  // The separator of the last word found, from the input's start, for a
  // window whose first byte is at `window`.
  std::size_t LastWordEnd(std::size_t window) const {
    return last_end == kFarBack ? last_word_end
                                : window + static_cast<std::size_t>(last_end);
  }
};

// A window with a slot's bytes before it, for the first and the last window,
// where the input does not have them: what lies before the input's start is
// byte 0, a separator, and what lies past its end a byte that neither
// separates nor is a digit, so that a word that runs into it is not taken.
using PaddedWindow = std::array<char, kSlot + kWindow>;

[[gnu::noinline]] const char* PadWindow(std::span<const char> input,
                                        std::size_t next,
                                        PaddedWindow& padded) {
  padded.fill('x');
  // The input's bytes from a slot before the window's first byte, `next` - 1.
  const std::size_t before = kSlot + 1;
  const std::size_t from = next >= before ? next - before : 0;
  const std::size_t to = std::min(input.size(), next + kWindowStep);
  char* const at_next = padded.data() + before;
  std::fill(padded.data(), at_next - (next - from), '\0');
  std::copy(input.data() + from, input.data() + to, at_next - (next - from));
  return at_next - 1;
}

// Takes the words that end in the window into the slots from `next` on; the
// window's first byte is the input's at `offset`, or would be. False when the
// window holds a byte that is neither a separator nor a digit.
template <class Kernel>
[[gnu::always_inline]] inline bool TakeWindow(const char* window,
                                              std::size_t offset, Walk& walk,
                                              Slot*& next) {
  const Masks masks = Kernel::Classify(window);
  // Only the words before the first byte that is neither a separator nor a
  // digit can be taken; the word of that byte is the reader's. The bits
  // below the lowest 0 of `known` are those below that byte. The first byte
  // is never such a byte: the window before ended there.
  const std::uint64_t known = masks.separators | masks.digits;
  const bool whole = known == std::numeric_limits<std::uint64_t>::max();
  std::uint64_t ends =
      masks.separators & (masks.digits << 1) & known & ~(known + 1);
  if (ends == 0) {
    if (!whole) return false;
    walk.last_word_end = walk.LastWordEnd(offset);
    walk.last_end = Walk::kFarBack;
    return true;
  }
  // Two words a step, with no test between them: when the second is none,
  // its end is past the window (countr_zero of 0 is 64), and what it takes
  // goes to a slot after the last.
  Slot* slot = next;
  std::ptrdiff_t last_end = walk.last_end;
  std::ptrdiff_t first = 0;
  std::ptrdiff_t second = 0;
  do {
    first = std::countr_zero(ends);
    ends &= ends - 1;
    second = std::countr_zero(ends);
    ends &= ends - 1;
    Kernel::TakeSlot(window + first, static_cast<std::size_t>(first - last_end),
                     slot[0]);
    Kernel::TakeSlot(window + second, static_cast<std::size_t>(second - first),
                     slot[1]);
    slot += 2;
    last_end = second;
  } while (ends != 0);
  const bool second_is_none = second == static_cast<std::ptrdiff_t>(kWindow);
  next = slot - static_cast<int>(second_is_none);
  last_end = second_is_none ? first : second;
  if (!whole) {
    walk.last_end = last_end;
    return false;
  }
  walk.last_end = last_end - static_cast<std::ptrdiff_t>(kWindowStep);
  return true;
}

// Stage 1: takes the words of `windows` windows from `walk.next` on into the
// slots from `next` on. False when it has met a byte that is neither a
// separator nor a digit, or the end of the input.
template <class Kernel>
[[gnu::always_inline]] inline bool FindWords(std::span<const char> input,
                                             Walk& walk, std::size_t windows,
                                             Slot*& next) {
  PaddedWindow padded;
  const std::size_t batch_end = walk.next + windows * kWindowStep;
  while (walk.next != batch_end) {
    if (walk.next < kSlot || input.size() - walk.next < kWindowStep) {
      if (walk.next >= input.size()) return false;
      const bool more = TakeWindow<Kernel>(PadWindow(input, walk.next, padded),
                                           walk.next - 1, walk, next);
      if (!more) return false;
      walk.next += kWindowStep;
      continue;
    }
    // The windows that the input holds whole, with no call among them.
    const char* window = input.data() + walk.next - 1;
    const char* const last_whole =
        input.data() +
        std::min(batch_end - kWindowStep, input.size() - kWindowStep) - 1;
    bool more = true;
    do {
      more = TakeWindow<Kernel>(
          window, static_cast<std::size_t>(window - input.data()), walk, next);
      if (more) window += kWindowStep;
    } while (more && window <= last_whole);
    walk.next = static_cast<std::size_t>(window - input.data()) + 1;
    if (!more) return false;
  }
  return true;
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

// The words after those of `read`, a byte at a time.
BulkRead ReadOnPlainly(std::span<const char> input,
                       std::span<std::int32_t> values, BulkRead read) {
  const BulkRead rest = ReadWordsScalar(input.subspan(read.consumed),
                                        values.subspan(read.values));
  read.values += rest.values;
  read.consumed += rest.consumed;
  return read;
}

// The slots of a batch and their numbers, for a kernel that converts so
// many slots a step. They stand outside the stack, whose room may be as
// small as 16 KiB, and serve one read at a time: the program reads in one
// thread.
template <std::size_t kSlotsPerStep>
struct Batch {
  std::array<Slot, kSlotsAtMost + kSlotsPerStep - 1> slots;
  std::array<std::int32_t, kSlotsAtMost + kSlotsPerStep - 1> numbers;
};

// Stage 2 after stage 1, a batch at a time, of as many windows as `values`
// has room for all their words. A batch with a word that the conversion
// cannot take is read again by the plain level from its start, and so is
// what is left when `values` has room for less than a window's words.
template <class Kernel>
[[gnu::always_inline]] inline BulkRead ReadWords(
    std::span<const char> input, std::span<std::int32_t> values) {
  static Batch<Kernel::kSlotsPerStep> batch;
  auto& [slots, numbers] = batch;
  BulkRead read;
  Walk walk;
  for (;;) {
    const std::size_t windows = std::min(
        kBatchWindows, (values.size() - read.values) / kWordsPerWindow);
    if (windows == 0) break;
    Slot* next = slots.data();
    const bool more = FindWords<Kernel>(input, walk, windows, next);
    const auto found = static_cast<std::size_t>(next - slots.data());
    // The slots up to the next step hold no word, and give 0.
    for (std::size_t i = found; i % Kernel::kSlotsPerStep != 0; ++i) {
      slots[i] = {};
    }
    if (!Kernel::Convert(slots.data(), found, numbers.data())) break;
    std::copy_n(numbers.begin(), found, values.subspan(read.values).begin());
    read.values += found;
    if (found != 0) read.consumed = walk.LastWordEnd(walk.next - 1);
    if (!more) return read;
  }
  return ReadOnPlainly(input, values, read);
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
