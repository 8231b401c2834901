#include "mersenne/bulk_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <optional>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#elif defined(__aarch64__)
#include <arm_neon.h>
#endif

#include "mersenne/input_bytes.h"

namespace mersenne {
namespace {

constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kSmallest = std::numeric_limits<std::int32_t>::min();

// The bytes of a word that the vector levels convert: a longer word's last
// ones. A word longer than this that a read stops before is one that
// ReadWordEndingAt is given.
constexpr std::size_t kSlot = 16;

constexpr bool IsDigit(char byte) { return byte >= '0' && byte <= '9'; }
constexpr bool IsSign(char byte) { return byte == '+' || byte == '-'; }

// The plain level: the same words, a byte at a time.
BulkRead ReadWordsScalar(std::span<const char> input,
                         std::span<std::int32_t> values,
                         BulkCursor& /*cursor*/) {
  const auto separator_at = [input](std::size_t at) {
    return at < input.size() &&
           IsSeparatorButNotCtrlZ(static_cast<unsigned char>(input[at]));
  };
  BulkRead read;
  std::size_t at = 0;
  while (read.values != values.size()) {
    while (separator_at(at)) ++at;
    const std::size_t start = at;
    const bool negative = at < input.size() && input[at] == '-';
    if (at < input.size() && IsSign(input[at])) ++at;
    const std::size_t digits = at;
    while (at < input.size() && IsDigit(input[at])) ++at;
    if (at == digits || !separator_at(at)) return read;
    // A magnitude past this one is out of the range with either sign.
    constexpr std::int64_t kPastRange = kLargest + 2;
    std::int64_t magnitude = 0;
    for (std::size_t digit = digits; digit != at; ++digit) {
      magnitude = std::min(magnitude * 10 + (input[digit] - '0'), kPastRange);
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    const std::size_t length = at - start;
    if (length > kLongestBulkWord || value < kSmallest || value > kLargest) {
      if (length > kSlot) read.long_word_end = at;
      return read;
    }
    values[read.values++] = static_cast<std::int32_t>(value);
    read.consumed = at;
  }
  return read;
}

// The level of the simple reader alone.
BulkRead ReadNoWords(std::span<const char> /*input*/,
                     std::span<std::int32_t> /*values*/,
                     BulkCursor& /*cursor*/) {
  return {};
}

// The vector levels, on the processors that have them.
#if defined(__x86_64__) || defined(__i386__) || defined(__aarch64__)

// The vector levels read in two stages. Stage 1 classifies a window of 64
// bytes at a time, one bit of a mask each, and walks the words that end in
// it, from the lowest bit of the mask of word ends up, copying each word
// into a slot of its own. Stage 2 converts the slots of a batch of words
// together. Both are written once, over a vector type of each instruction
// set: its registers are one or more lanes of 16 bytes, and stage 2 works on
// a slot a lane.
//
// Windows do not overlap: what the last byte of a window says of the next,
// whether a word or a sign runs into it, is carried over as two bits.
constexpr std::size_t kWindow = 64;
constexpr std::uint64_t kAllBits = ~std::uint64_t{0};
// Stage 1 takes up to so many words for a batch; a window has at most one
// word for two of its bytes (a digit and a separator each).
constexpr std::size_t kBatchSlots = 1024;
constexpr std::size_t kWordsPerWindow = kWindow / 2;

// A slot holds the bytes before a word's separator: the word at its end,
// and before it only separators and bytes cleared to 0, which the
// conversion takes as 0. The bytes from the separator of the word before
// back are cleared.
using Slot = std::array<unsigned char, kSlot>;

// A word's slot keeps the bytes after the separator of the word before it,
// `distance` bytes back from its own: a distance of more than a slot and a
// byte is a longer word or more separators, and keeps the whole slot. The
// mask of a distance is the 16 bytes from that offset on: 0xFF on the last
// `distance` - 1 of them. There is one for every distance up to two
// windows': the walk takes a separator before the window farther back than
// that for one a window back.
constexpr std::size_t kFarthest = kSlot + 1;
using GapMasks = std::array<unsigned char, 2 * kWindow + kSlot>;
constexpr GapMasks MakeGapMasks() {
  GapMasks masks{};
  std::fill(masks.begin() + kFarthest, masks.end(), 0xFF);
  return masks;
}
constexpr GapMasks kGapMasks = MakeGapMasks();
// A gap of more than kFarthest bytes, taken kGapBias higher, has a bit of
// kLongGap or above, where no shorter gap has one: an OR of biased gaps
// tells whether any is so long.
constexpr auto kLongGap =
    static_cast<std::ptrdiff_t>(std::bit_ceil(kFarthest + 1));
constexpr std::ptrdiff_t kGapBias = kLongGap - (kFarthest + 1);

// Stage 1 classifies a byte by its two halves, as simdjson does: each half
// looks up a byte of class bits in a table of 16, and the byte's class is
// the AND of the two. A class is one of these: a sign, a digit, a
// separator (three bits, one for each upper half that has separators) or
// none, 0, for every other byte, byte 26 among them. The separators' bits
// make a positive byte above kDigitClass; the sign's is the top bit.
constexpr unsigned char kDigitClass = 0x01;
constexpr unsigned char kControlClass = 0x10;     // 0 to 15
constexpr unsigned char kLowControlClass = 0x20;  // 16 to 31 but 26
constexpr unsigned char kBlankClass = 0x40;
constexpr unsigned char kSignClass = 0x80;
constexpr unsigned char kSeparatorsAbove = 0x0F;
constexpr unsigned char kLowHalf = 0x0F;

// The class that a byte must have, from the reader's own tests.
constexpr unsigned char ClassOf(unsigned char byte) {
  if (IsSeparatorButNotCtrlZ(byte)) {
    return byte < 16               ? kControlClass
           : byte < kLastSeparator ? kLowControlClass
                                   : kBlankClass;
  }
  if (IsDigit(static_cast<char>(byte))) return kDigitClass;
  if (IsSign(static_cast<char>(byte))) return kSignClass;
  return 0;
}

// A table of each half: the bits of the classes of every byte with that
// half. Twice over, for a lookup in each lane of 16 bytes of a register.
using ClassTable = std::array<unsigned char, 32>;
template <bool kUpperHalf>
constexpr ClassTable MakeClassTable() {
  ClassTable table{};
  for (int byte = 0; byte < 256; ++byte) {
    const int half = kUpperHalf ? byte >> 4 : byte & kLowHalf;
    table[half] |= ClassOf(static_cast<unsigned char>(byte));
    table[half + 16] = table[half];
  }
  return table;
}
constexpr ClassTable kUpperHalfClasses = MakeClassTable<true>();
constexpr ClassTable kLowerHalfClasses = MakeClassTable<false>();

// The AND of the two lookups is the byte's own class for every byte: no
// class bit of one byte is found in both tables for another.
constexpr bool EveryByteClassifiedExactly() {
  for (int byte = 0; byte < 256; ++byte) {
    const auto cls = static_cast<unsigned char>(
        kUpperHalfClasses[byte >> 4] & kLowerHalfClasses[byte & kLowHalf]);
    if (cls != ClassOf(static_cast<unsigned char>(byte))) return false;
  }
  return true;
}
static_assert(EveryByteClassifiedExactly());

// The weights of the multiply-adds, the higher place first: a digit pair's
// (10, 1) as bytes, a pair of pairs' (100, 1) and two four-digit groups'
// (10000, 1) as 16-bit numbers. A slot's four groups become two halves in a
// 64-bit lane, its first eight digits in the lower 32 bits and its last
// eight in the upper ones.
constexpr std::int16_t kPairWeights = 0x010A;
constexpr std::int32_t kGroupWeights = 0x00010064;
constexpr std::int32_t kHalfWeights = 0x00012710;
constexpr std::int32_t kUpperHalfPlace = 100'000'000;
constexpr int kLowerHalfShift = 32;
// A slot's count of '-' bytes, 0 or 1, comes out of a sum of 0xFF bytes.
constexpr int kMinusSumShift = 7;
// A signed value is in the range when it plus 2^31 has no bit above the
// 32 lower ones; a value of a word with no sign when it has none above 31.
constexpr std::int64_t kSignedBias = std::int64_t{1} << 31;
constexpr std::int64_t kAboveSigned = ~std::int64_t{0xFFFFFFFF};
constexpr std::int64_t kAboveUnsigned = ~kLargest;

#if defined(__x86_64__) || defined(__i386__)

// Sixteen bytes of SSE2 and SSSE3: one lane.
struct Ssse3 {
  using Lane = Ssse3;
  static constexpr std::size_t kSize = sizeof(__m128i);
  __m128i v;

  [[gnu::target("ssse3")]] static Ssse3 Load(const void* from) {
    return {_mm_loadu_si128(static_cast<const __m128i*>(from))};
  }
  [[gnu::target("ssse3")]] static void Store(void* to, const Ssse3& a) {
    _mm_storeu_si128(static_cast<__m128i*>(to), a.v);
  }
  [[gnu::target("ssse3")]] static Ssse3 Zero() { return {_mm_setzero_si128()}; }
  [[gnu::target("ssse3")]] static Ssse3 Bytes(char c) {
    return {_mm_set1_epi8(c)};
  }
  [[gnu::target("ssse3")]] static Ssse3 Pairs(std::int16_t x) {
    return {_mm_set1_epi16(x)};
  }
  [[gnu::target("ssse3")]] static Ssse3 Words(std::int32_t x) {
    return {_mm_set1_epi32(x)};
  }
  [[gnu::target("ssse3")]] static Ssse3 Longs(std::int64_t x) {
    return {_mm_set1_epi64x(x)};
  }
  // A bit a byte: its top bit.
  [[gnu::target("ssse3")]] static std::uint64_t Mask(const Ssse3& a) {
    return static_cast<std::uint16_t>(_mm_movemask_epi8(a.v));
  }
  [[gnu::target("ssse3")]] static Ssse3 Or(const Ssse3& a, const Ssse3& b) {
    return {_mm_or_si128(a.v, b.v)};
  }
  [[gnu::target("ssse3")]] static Ssse3 And(const Ssse3& a, const Ssse3& b) {
    return {_mm_and_si128(a.v, b.v)};
  }
  // a and not b
  [[gnu::target("ssse3")]] static Ssse3 AndNot(const Ssse3& a, const Ssse3& b) {
    return {_mm_andnot_si128(b.v, a.v)};
  }
  [[gnu::target("ssse3")]] static Ssse3 Xor(const Ssse3& a, const Ssse3& b) {
    return {_mm_xor_si128(a.v, b.v)};
  }
  // Byte by byte: all ones where true.
  [[gnu::target("ssse3")]] static Ssse3 Equal(const Ssse3& a, const Ssse3& b) {
    return {_mm_cmpeq_epi8(a.v, b.v)};
  }
  [[gnu::target("ssse3")]] static Ssse3 Min(const Ssse3& a, const Ssse3& b) {
    return {_mm_min_epu8(a.v, b.v)};
  }
  [[gnu::target("ssse3")]] static Ssse3 LessSigned(const Ssse3& a,
                                                   const Ssse3& b) {
    return {_mm_cmplt_epi8(a.v, b.v)};
  }
  // Each byte's upper half, 0 to 15.
  [[gnu::target("ssse3")]] static Ssse3 UpperHalves(const Ssse3& a) {
    return {_mm_and_si128(_mm_srli_epi16(a.v, 4), _mm_set1_epi8(kLowHalf))};
  }
  // The bytes of `table` at the indexes of `at`, each from 0 to 15.
  [[gnu::target("ssse3")]] static Ssse3 Lookup(const Ssse3& table,
                                               const Ssse3& at) {
    return {_mm_shuffle_epi8(table.v, at.v)};
  }
  [[gnu::target("ssse3")]] static Ssse3 SubSaturated(const Ssse3& a,
                                                     const Ssse3& b) {
    return {_mm_subs_epu8(a.v, b.v)};
  }
  // Unsigned bytes times signed bytes, each pair summed into 16 bits.
  [[gnu::target("ssse3")]] static Ssse3 MultiplyAddBytes(const Ssse3& a,
                                                         const Ssse3& b) {
    return {_mm_maddubs_epi16(a.v, b.v)};
  }
  // 16-bit numbers times 16-bit numbers, each pair summed into 32 bits.
  [[gnu::target("ssse3")]] static Ssse3 MultiplyAddPairs(const Ssse3& a,
                                                         const Ssse3& b) {
    return {_mm_madd_epi16(a.v, b.v)};
  }
  // The 32-bit numbers of a, then those of b, as 16-bit numbers in a lane.
  [[gnu::target("ssse3")]] static Ssse3 Narrow(const Ssse3& a, const Ssse3& b) {
    return {_mm_packs_epi32(a.v, b.v)};
  }
  // The lower 32 bits of each 64-bit lane, multiplied into 64 bits.
  [[gnu::target("ssse3")]] static Ssse3 MultiplyLow(const Ssse3& a,
                                                    const Ssse3& b) {
    return {_mm_mul_epu32(a.v, b.v)};
  }
  [[gnu::target("ssse3")]] static Ssse3 ShiftRightLongs(const Ssse3& a,
                                                        int bits) {
    return {_mm_srli_epi64(a.v, bits)};
  }
  [[gnu::target("ssse3")]] static Ssse3 AddLongs(const Ssse3& a,
                                                 const Ssse3& b) {
    return {_mm_add_epi64(a.v, b.v)};
  }
  [[gnu::target("ssse3")]] static Ssse3 SubLongs(const Ssse3& a,
                                                 const Ssse3& b) {
    return {_mm_sub_epi64(a.v, b.v)};
  }
  // The sum of each eight bytes, in their 64-bit lane.
  [[gnu::target("ssse3")]] static Ssse3 SumBytes(const Ssse3& a) {
    return {_mm_sad_epu8(a.v, _mm_setzero_si128())};
  }
  // The lower (upper) 64 bits of a and then of b, in each lane.
  [[gnu::target("ssse3")]] static Ssse3 LowerLongs(const Ssse3& a,
                                                   const Ssse3& b) {
    return {_mm_unpacklo_epi64(a.v, b.v)};
  }
  [[gnu::target("ssse3")]] static Ssse3 UpperLongs(const Ssse3& a,
                                                   const Ssse3& b) {
    return {_mm_unpackhi_epi64(a.v, b.v)};
  }
  // The lower halves of the 64-bit numbers of first and then second, those
  // of the slots of a step, in order.
  [[gnu::target("ssse3")]] static void StoreLowerHalves(std::int32_t* to,
                                                        const Ssse3& first,
                                                        const Ssse3& second) {
    const __m128 halves =
        _mm_shuffle_ps(_mm_castsi128_ps(first.v), _mm_castsi128_ps(second.v),
                       _MM_SHUFFLE(2, 0, 2, 0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_castps_si128(halves));
  }
};

// Thirty-two bytes of AVX2: two lanes, which its byte shuffles, packs and
// unpacks keep apart.
struct Avx2 {
  using Lane = Ssse3;
  static constexpr std::size_t kSize = sizeof(__m256i);
  __m256i v;

  [[gnu::target("avx2")]] static Avx2 Load(const void* from) {
    return {_mm256_loadu_si256(static_cast<const __m256i*>(from))};
  }
  [[gnu::target("avx2")]] static Avx2 Zero() {
    return {_mm256_setzero_si256()};
  }
  [[gnu::target("avx2")]] static Avx2 Bytes(char c) {
    return {_mm256_set1_epi8(c)};
  }
  [[gnu::target("avx2")]] static Avx2 Pairs(std::int16_t x) {
    return {_mm256_set1_epi16(x)};
  }
  [[gnu::target("avx2")]] static Avx2 Words(std::int32_t x) {
    return {_mm256_set1_epi32(x)};
  }
  [[gnu::target("avx2")]] static Avx2 Longs(std::int64_t x) {
    return {_mm256_set1_epi64x(x)};
  }
  [[gnu::target("avx2")]] static std::uint64_t Mask(const Avx2& a) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(a.v));
  }
  [[gnu::target("avx2")]] static Avx2 Or(const Avx2& a, const Avx2& b) {
    return {_mm256_or_si256(a.v, b.v)};
  }
  [[gnu::target("avx2")]] static Avx2 And(const Avx2& a, const Avx2& b) {
    return {_mm256_and_si256(a.v, b.v)};
  }
  [[gnu::target("avx2")]] static Avx2 AndNot(const Avx2& a, const Avx2& b) {
    return {_mm256_andnot_si256(b.v, a.v)};
  }
  [[gnu::target("avx2")]] static Avx2 Xor(const Avx2& a, const Avx2& b) {
    return {_mm256_xor_si256(a.v, b.v)};
  }
  [[gnu::target("avx2")]] static Avx2 Equal(const Avx2& a, const Avx2& b) {
    return {_mm256_cmpeq_epi8(a.v, b.v)};
  }
  [[gnu::target("avx2")]] static Avx2 Min(const Avx2& a, const Avx2& b) {
    return {_mm256_min_epu8(a.v, b.v)};
  }
  [[gnu::target("avx2")]] static Avx2 LessSigned(const Avx2& a, const Avx2& b) {
    return {_mm256_cmpgt_epi8(b.v, a.v)};
  }
  [[gnu::target("avx2")]] static Avx2 UpperHalves(const Avx2& a) {
    return {_mm256_and_si256(_mm256_srli_epi16(a.v, 4),
                             _mm256_set1_epi8(kLowHalf))};
  }
  // In each lane, from the table's bytes in that lane.
  [[gnu::target("avx2")]] static Avx2 Lookup(const Avx2& table,
                                             const Avx2& at) {
    return {_mm256_shuffle_epi8(table.v, at.v)};
  }
  [[gnu::target("avx2")]] static Avx2 SubSaturated(const Avx2& a,
                                                   const Avx2& b) {
    return {_mm256_subs_epu8(a.v, b.v)};
  }
  [[gnu::target("avx2")]] static Avx2 MultiplyAddBytes(const Avx2& a,
                                                       const Avx2& b) {
    return {_mm256_maddubs_epi16(a.v, b.v)};
  }
  [[gnu::target("avx2")]] static Avx2 MultiplyAddPairs(const Avx2& a,
                                                       const Avx2& b) {
    return {_mm256_madd_epi16(a.v, b.v)};
  }
  [[gnu::target("avx2")]] static Avx2 Narrow(const Avx2& a, const Avx2& b) {
    return {_mm256_packs_epi32(a.v, b.v)};
  }
  [[gnu::target("avx2")]] static Avx2 MultiplyLow(const Avx2& a,
                                                  const Avx2& b) {
    return {_mm256_mul_epu32(a.v, b.v)};
  }
  [[gnu::target("avx2")]] static Avx2 ShiftRightLongs(const Avx2& a, int bits) {
    return {_mm256_srli_epi64(a.v, bits)};
  }
  [[gnu::target("avx2")]] static Avx2 AddLongs(const Avx2& a, const Avx2& b) {
    return {_mm256_add_epi64(a.v, b.v)};
  }
  [[gnu::target("avx2")]] static Avx2 SubLongs(const Avx2& a, const Avx2& b) {
    return {_mm256_sub_epi64(a.v, b.v)};
  }
  [[gnu::target("avx2")]] static Avx2 SumBytes(const Avx2& a) {
    return {_mm256_sad_epu8(a.v, _mm256_setzero_si256())};
  }
  [[gnu::target("avx2")]] static Avx2 LowerLongs(const Avx2& a, const Avx2& b) {
    return {_mm256_unpacklo_epi64(a.v, b.v)};
  }
  [[gnu::target("avx2")]] static Avx2 UpperLongs(const Avx2& a, const Avx2& b) {
    return {_mm256_unpackhi_epi64(a.v, b.v)};
  }
  // A step's slots 0 to 3 come in the registers' lanes as 0 and 2 in the
  // first lane of `first`, 1 and 3 in its second, and 4 to 7 so in
  // `second`: the shuffle gives 0, 2, 4, 6 in the first lane and 1, 3, 5, 7
  // in the second, and the permutation puts them in order.
  [[gnu::target("avx2")]] static void StoreLowerHalves(std::int32_t* to,
                                                       const Avx2& first,
                                                       const Avx2& second) {
    const __m256 halves = _mm256_shuffle_ps(_mm256_castsi256_ps(first.v),
                                            _mm256_castsi256_ps(second.v),
                                            _MM_SHUFFLE(2, 0, 2, 0));
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(to),
        _mm256_permutevar8x32_epi32(_mm256_castps_si256(halves),
                                    _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)));
  }
};

#endif  // x86

// The class of each byte.
template <class V>
[[gnu::always_inline]] inline V Classes(const V& bytes) {
  const V upper =
      V::Lookup(V::Load(kUpperHalfClasses.data()), V::UpperHalves(bytes));
  const V lower = V::Lookup(V::Load(kLowerHalfClasses.data()),
                            V::And(bytes, V::Bytes(kLowHalf)));
  return V::And(upper, lower);
}

template <class V>
[[gnu::always_inline]] inline V SeparatorClasses(const V& classes) {
  return V::LessSigned(V::Bytes(kSeparatorsAbove), classes);
}

template <class V>
[[gnu::always_inline]] inline V Separators(const V& bytes) {
  return SeparatorClasses(Classes(bytes));
}

// Classifies the window at `at.window`, with what the window before carried
// over: the ends of the words in it, the bytes that stop a bulk read, and
// its signs. A word ends at a separator after a byte that is none. A bulk
// read stops at a byte that is no separator, digit or sign (byte 26 and the
// byte past the input's end among them), at a sign after a byte of a word,
// and at the end of a word whose last byte is a sign.
template <class V>
[[gnu::always_inline]] inline void Classify(BulkCursor& at) {
  constexpr std::size_t kRegisters = kWindow / V::kSize;
  std::array<V, kRegisters> classes{};
  // Bytes of no class, and signs, are rare: their masks are made only when
  // the window has one.
  std::uint64_t separators = 0;
#pragma GCC unroll 4
  for (std::size_t r = 0; r < kRegisters; ++r) {
    classes[r] = Classes(V::Load(at.window + r * V::kSize));
    separators |= V::Mask(SeparatorClasses(classes[r])) << (r * V::kSize);
  }
  V fewest = classes[0];
  V all = classes[0];
#pragma GCC unroll 4
  for (std::size_t r = 1; r < kRegisters; ++r) {
    fewest = V::Min(fewest, classes[r]);
    all = V::Or(all, classes[r]);
  }
  constexpr int kLast = kWindow - 1;
  const std::uint64_t in_words = ~separators;
  const std::uint64_t after_word = (in_words << 1) | at.in_word;
  at.ends = separators & after_word;
  const std::uint64_t sign_carried = at.after_sign;
  at.in_word = in_words >> kLast;
  at.stops = 0;
  at.signs = 0;
  // The top bit of `all` is a sign's; that of the test of `fewest` a byte
  // of no class.
  if (V::Mask(V::Or(all, V::Equal(fewest, V::Zero()))) == 0 &&
      sign_carried == 0) [[likely]] {
    return;
  }
  std::uint64_t signs = 0;
  for (std::size_t r = 0; r < kRegisters; ++r) {
    at.stops |= V::Mask(V::Equal(classes[r], V::Zero())) << (r * V::kSize);
    signs |= V::Mask(classes[r]) << (r * V::kSize);
  }
  const std::uint64_t after_sign = (signs << 1) | sign_carried;
  at.stops |= (signs & after_word) | (at.ends & after_sign);
  at.after_sign = signs >> kLast;
  at.signs = signs;
}

// The slot of the word whose separator is at `end`, `distance` bytes after
// the separator of the word before it.
template <class V>
[[gnu::always_inline]] inline void TakeSlot(const char* end,
                                            std::size_t distance, Slot& slot) {
  using Lane = typename V::Lane;
  Lane::Store(slot.data(), Lane::And(Lane::Load(end - kSlot),
                                     Lane::Load(&kGapMasks[distance])));
}

// The lowest `count` bits of `bits`.
std::uint64_t LowestBits(std::uint64_t bits, std::size_t count) {
  std::uint64_t lowest = 0;
  for (; count != 0 && bits != 0; --count) {
    lowest |= bits & (~bits + 1);
    bits &= bits - 1;
  }
  return lowest;
}

enum class Stop { kFull, kWord, kLongWord };

// Takes a word of more than a slot's bytes, whose separator is at `end`
// and the separator before it at `separator_before`, into `slot`, as a
// shorter word is taken: its last 16 bytes, their first a '-' when the word
// is negative. False when the word is longer than kLongestBulkWord, or has
// a digit other than 0 before its last 15: its value is then out of the
// range (10^15 or more), which ReadInteger reports. The word has only its
// first byte a sign, the others digits: the walk stops at any other byte.
// Its '-' lies in a window that the batch started in or classified, whose
// signs make the batch's conversion signed.
template <class V>
[[gnu::always_inline]] inline bool TakeLongWord(const char* end,
                                                const char* separator_before,
                                                Slot& slot) {
  using Lane = typename V::Lane;
  const auto distance = static_cast<std::size_t>(end - separator_before);
  // The bytes from the separator before the longest word to its own.
  constexpr std::size_t kWordRoom = kLongestBulkWord + 1;
  constexpr auto kSlotBytes = static_cast<std::ptrdiff_t>(kSlot);
  if (distance > kWordRoom &&
      !IsSeparatorOrCtrlZ(static_cast<unsigned char>(
          end[-static_cast<std::ptrdiff_t>(kWordRoom)]))) {
    return false;
  }
  // The 16 bytes before the slot, a bit each; those up to the separator of
  // the word before count as separators, whatever they are.
  const Lane head = Lane::Load(end - 2 * kSlotBytes);
  const std::uint64_t before =
      distance < kWordRoom
          ? (std::uint64_t{2} << (kWordRoom - 1 - distance)) - 1
          : 0;
  const std::uint64_t separators = Lane::Mask(Separators(head)) | before;
  const std::uint64_t zeros_and_signs =
      Lane::Mask(Lane::Or(Lane::Equal(head, Lane::Bytes('0')),
                          Lane::Or(Lane::Equal(head, Lane::Bytes('+')),
                                   Lane::Equal(head, Lane::Bytes('-')))));
  constexpr std::uint64_t kHeadBits = (std::uint64_t{1} << kSlot) - 1;
  const int first = std::bit_width(separators);
  if (((~zeros_and_signs & kHeadBits) >> first) != 0 ||
      end[-kSlotBytes] != '0') {
    return false;
  }
  TakeSlot<V>(end, kFarthest, slot);
  if (end[first - 2 * kSlotBytes] == '-') slot[0] = '-';
  return true;
}

// Whether the word whose separator is at `end`, `distance` bytes after the
// separator before it, is longer than a slot: its gap is more than
// kFarthest bytes, and the byte before its slot is one of it, not one of
// the separators between the separator before and the word.
inline bool IsLongerThanASlot(const char* end, std::size_t distance) {
  return distance > kFarthest &&
         !IsSeparatorOrCtrlZ(static_cast<unsigned char>(
             end[-static_cast<std::ptrdiff_t>(kFarthest)]));
}

// Any other window, a word at a time: takes the words that end in the
// window at `at` below its lowest stop into the slots from `slot` up to
// `last`, and gives how the walk stops, if it stops in this window. `before`
// is the separator of the word before, from the window's first byte;
// `long_word` tells whether the window has a word longer than a slot.
template <class V>
[[gnu::always_inline]] inline std::optional<Stop> FindWordsOneByOne(
    BulkCursor& at, std::ptrdiff_t& before, Slot*& slot, Slot* const last,
    bool& long_word) {
  // The ends below the lowest stop, ~stops & (stops - 1).
  std::uint64_t take = at.ends & ~at.stops & (at.stops - 1);
  bool full = false;
  if (const auto room = static_cast<std::size_t>(last - slot);
      room < kWordsPerWindow) {
    full = static_cast<std::size_t>(std::popcount(take)) >= room;
    take = LowestBits(take, room);
  }
  const std::uint64_t taken = take;
  for (; take != 0; take &= take - 1) {
    const std::ptrdiff_t end = std::countr_zero(take);
    const auto distance = static_cast<std::size_t>(end - before);
    if (IsLongerThanASlot(at.window + end, distance)) {
      long_word = true;
      if (!TakeLongWord<V>(at.window + end, at.window + before, *slot)) {
        at.ends &= kAllBits << end;
        return Stop::kLongWord;
      }
      ++slot;
      before = end;
      continue;
    }
    TakeSlot<V>(at.window + end, std::min(distance, kFarthest), *slot++);
    before = end;
  }
  if (full || at.stops != 0) {
    at.ends &= ~taken;
    return full ? Stop::kFull : Stop::kWord;
  }
  return std::nullopt;
}

// Whether a word of `ends` in the window at `window` is longer than a slot.
// `before` is the separator before the first word, from the window's first
// byte.
inline bool HasLongWord(const char* window, std::uint64_t ends,
                        std::ptrdiff_t before) {
  for (; ends != 0; ends &= ends - 1) {
    const std::ptrdiff_t end = std::countr_zero(ends);
    if (IsLongerThanASlot(window + end,
                          static_cast<std::size_t>(end - before))) {
      return true;
    }
    before = end;
  }
  return false;
}

// The common windows, from the one at `at` on: each with a word's end, no
// stop, and room for every word. Their words go two a step, with no test
// between them. When the second is none, its end is past the window
// (countr_zero of 0 is 64), and what it takes goes to a slot after the
// last. A word longer than a slot has a gap of more than kFarthest bytes
// from the separator before, which `gaps` shows; only then are the window's
// gaps looked at one by one, and when one of them is such a word, the
// window's words are given back, and the window left to the walk a word at
// a time. Leaves `at` at the first window that is not taken so.
template <class V>
[[gnu::always_inline]] inline void TakeWindowsInPairs(
    BulkCursor& at, std::ptrdiff_t& before, Slot*& slot, Slot* const last,
    std::uint64_t& signs_seen) {
  // Locals of their own, which the compiler holds in registers over the
  // loop.
  BulkCursor window = at;
  // A separator before farther back than a window counts as one a window
  // back: the first word's gap is long all the same, and its mask is there.
  // From the second window on, the separator before is within the one
  // before it.
  std::ptrdiff_t separator_before =
      std::max(before, -static_cast<std::ptrdiff_t>(kWindow));
  Slot* next = slot;
  // The last slot from which a window's words have room.
  if (static_cast<std::size_t>(last - next) < kWordsPerWindow) return;
  Slot* const roomy = last - kWordsPerWindow;
  while (window.ends != 0 && window.stops == 0 && next <= roomy) {
    std::uint64_t take = window.ends;
    std::ptrdiff_t first = 0;
    std::ptrdiff_t second = 0;
    // The second's gap joins `gaps` in the next step, or after the last
    // when it is a word's.
    std::ptrdiff_t second_gap = 0;
    std::ptrdiff_t gaps = 0;
    Slot* pair = next;
    std::ptrdiff_t end_before = separator_before;
    do {
      first = std::countr_zero(take);
      take &= take - 1;
      second = std::countr_zero(take);
      take &= take - 1;
      const std::ptrdiff_t first_gap = first - end_before;
      gaps |= second_gap | (first_gap + kGapBias);
      second_gap = second - first;
      TakeSlot<V>(window.window + first, static_cast<std::size_t>(first_gap),
                  pair[0]);
      TakeSlot<V>(window.window + second, static_cast<std::size_t>(second_gap),
                  pair[1]);
      second_gap += kGapBias;
      pair += 2;
      end_before = second;
    } while (take != 0);
    if (second == static_cast<std::ptrdiff_t>(kWindow)) {
      --pair;
      end_before = first;
    } else {
      gaps |= second_gap;
    }
    if (gaps >= kLongGap && HasLongWord(window.window, window.ends,
                                        separator_before)) [[unlikely]] {
      break;
    }
    next = pair;
    separator_before = end_before - static_cast<std::ptrdiff_t>(kWindow);
    window.window += kWindow;
    Classify<V>(window);
    signs_seen |= window.signs;
  }
  at = window;
  if (next != slot) {
    before = separator_before;
    slot = next;
  }
}

// Stage 1: takes the words from `at` on into the slots from `next` up to
// `last`: kWord when the next word is one that a bulk read does not take,
// kLongWord when it is one of more than a slot's bytes that the conversion
// cannot take, whose separator is then the lowest of the cursor's ends.
// `last_end` is the separator of the last word taken, or the byte before
// the first the read looks at. `in_pairs` tells whether the next window's
// words are taken two a step: a window with a word longer than a slot is
// walked a word at a time, and so is the next, until a window has none.
template <class V>
[[gnu::always_inline]] inline Stop FindWords(BulkCursor& cursor,
                                             const char*& last_end, Slot*& next,
                                             Slot* const last,
                                             std::uint64_t& signs,
                                             bool& in_pairs) {
  // The walk keeps its state in locals, which the slots' stores of bytes
  // cannot reach: the compiler holds them in registers.
  BulkCursor at = cursor;
  // The separator of the word before, from the window's first byte.
  auto before = static_cast<std::ptrdiff_t>(last_end - at.window);
  Slot* slot = next;
  std::uint64_t signs_seen = signs;
  const auto leave = [&](Stop stop) {
    cursor = at;
    last_end = at.window + before;
    next = slot;
    signs = signs_seen;
    return stop;
  };
  for (;;) {
    if (in_pairs) TakeWindowsInPairs<V>(at, before, slot, last, signs_seen);
    bool long_word = false;
    if (const auto stop =
            FindWordsOneByOne<V>(at, before, slot, last, long_word)) {
      return leave(*stop);
    }
    in_pairs = !long_word;
    at.window += kWindow;
    before -= static_cast<std::ptrdiff_t>(kWindow);
    Classify<V>(at);
    signs_seen |= at.signs;
  }
}

// Where a read starts: in the window that a read before it stopped in, when
// the word before the start has ended there (the start is a separator, or
// follows one), or else in a window of its own that starts there. The byte
// before the start is taken for a separator, as ReadInteger takes it, and is no
// part of the first word's gap; gives it, as the separator of the word before.
template <class V>
[[gnu::always_inline]] inline const char* StartWalk(const char* start,
                                                    BulkCursor& at) {
  const bool resumes =
      at.window != nullptr && start >= at.window &&
      start <= at.window + kWindow &&
      (IsSeparatorOrCtrlZ(static_cast<unsigned char>(start[-1])) ||
       IsSeparatorOrCtrlZ(static_cast<unsigned char>(start[0])));
  if (!resumes) {
    at = {start};
    Classify<V>(at);
  } else if (start == at.window + kWindow) {
    at.window += kWindow;
    Classify<V>(at);
  } else {
    // What lies before the start has been read; a stop at the start stays.
    const auto offset = static_cast<int>(start - at.window);
    at.ends &= kAllBits << offset << 1;
    at.stops &= kAllBits << offset;
  }
  return start - 1;
}

// A slot's four-digit groups, as 32-bit numbers.
template <class V>
[[gnu::always_inline]] inline V Groups(const V& slots) {
  const V digits = V::SubSaturated(slots, V::Bytes('0'));
  const V pairs = V::MultiplyAddBytes(digits, V::Pairs(kPairWeights));
  return V::MultiplyAddPairs(pairs, V::Words(kGroupWeights));
}

// The values of the slots of two registers, a slot a 64-bit lane: those of
// a's lanes, then those of b's, in each lane. A '-' in a slot is its word's
// sign, which makes the value negative.
template <class V, bool kSigned>
[[gnu::always_inline]] inline V Values(const V& a, const V& b) {
  const V halves = V::MultiplyAddPairs(V::Narrow(Groups(a), Groups(b)),
                                       V::Words(kHalfWeights));
  const V magnitude =
      V::AddLongs(V::MultiplyLow(halves, V::Words(kUpperHalfPlace)),
                  V::ShiftRightLongs(halves, kLowerHalfShift));
  if constexpr (!kSigned) {
    return magnitude;
  } else {
    const V minus_a = V::SumBytes(V::Equal(a, V::Bytes('-')));
    const V minus_b = V::SumBytes(V::Equal(b, V::Bytes('-')));
    const V minus =
        V::ShiftRightLongs(V::AddLongs(V::LowerLongs(minus_a, minus_b),
                                       V::UpperLongs(minus_a, minus_b)),
                           kMinusSumShift);
    const V negative = V::SubLongs(V::Zero(), minus);
    return V::SubLongs(V::Xor(magnitude, negative), negative);
  }
}

// Stage 2: the values of `count` slots, a step of four registers at a
// time; false when a slot holds a value out of the range. A digit other than
// 0 in the first six bytes of a slot needs no test of its own: it gives the
// upper half at least 100, and the value at least 10^10.
template <class V, bool kSigned>
[[gnu::always_inline]] inline bool Convert(const Slot* slots, std::size_t count,
                                           std::int32_t* values) {
  constexpr std::size_t kSlotsPerRegister = V::kSize / kSlot;
  constexpr std::size_t kSlotsPerStep = 4 * kSlotsPerRegister;
  V any_value = V::Zero();
  for (std::size_t i = 0; i < count; i += kSlotsPerStep) {
    const V first = Values<V, kSigned>(V::Load(&slots[i]),
                                       V::Load(&slots[i + kSlotsPerRegister]));
    const V second =
        Values<V, kSigned>(V::Load(&slots[i + 2 * kSlotsPerRegister]),
                           V::Load(&slots[i + 3 * kSlotsPerRegister]));
    V::StoreLowerHalves(values + i, first, second);
    if constexpr (kSigned) {
      const V bias = V::Longs(kSignedBias);
      any_value = V::Or(any_value, V::Or(V::AddLongs(first, bias),
                                         V::AddLongs(second, bias)));
    } else {
      any_value = V::Or(any_value, V::Or(first, second));
    }
  }
  constexpr std::uint64_t kLanesBits = (std::uint64_t{1} << V::kSize) - 1;
  const V above = V::Longs(kSigned ? kAboveSigned : kAboveUnsigned);
  return V::Mask(V::Equal(V::And(any_value, above), V::Zero())) == kLanesBits;
}

// The words after those of `read`, a byte at a time.
BulkRead ReadOnPlainly(std::span<const char> input,
                       std::span<std::int32_t> values, BulkRead read,
                       BulkCursor& cursor) {
  const BulkRead rest = ReadWordsScalar(input.subspan(read.consumed),
                                        values.subspan(read.values), cursor);
  read.values += rest.values;
  read.long_word_end =
      rest.long_word_end == 0 ? 0 : read.consumed + rest.long_word_end;
  read.consumed += rest.consumed;
  return read;
}

// The slots of a batch and their values, for a type of so many slots a
// step. They stand outside the stack, whose room may be as small as 16 KiB,
// and serve one read at a time: the program reads in one thread.
template <std::size_t kSlotsPerStep>
struct Batch {
  std::array<Slot, kBatchSlots + kSlotsPerStep - 1> slots;
  std::array<std::int32_t, kBatchSlots + kSlotsPerStep - 1> values;
};

// Stage 2 after stage 1, a batch at a time. A batch with a slot that the
// conversion cannot take, which the reader then fails on, is read again by
// the plain level from its start.
template <class V>
[[gnu::always_inline]] inline BulkRead ReadWords(std::span<const char> input,
                                                 std::span<std::int32_t> values,
                                                 BulkCursor& cursor) {
  constexpr std::size_t kSlotsPerStep = 4 * V::kSize / kSlot;
  static Batch<kSlotsPerStep> batch;
  auto& [slots, numbers] = batch;
  BulkRead read;
  const char* last_end = StartWalk<V>(input.data(), cursor);
  bool in_pairs = true;
  for (;;) {
    // Whether the batch's windows hold a sign: the one it starts in, and
    // those it classifies.
    std::uint64_t signs = cursor.signs;
    Slot* next = slots.data();
    Slot* const last =
        next + std::min(kBatchSlots, values.size() - read.values);
    const Stop stop =
        FindWords<V>(cursor, last_end, next, last, signs, in_pairs);
    const auto found = static_cast<std::size_t>(next - slots.data());
    if (stop == Stop::kLongWord) {
      read.long_word_end = static_cast<std::size_t>(
          cursor.window + std::countr_zero(cursor.ends) - input.data());
    }
    if (found == 0) return read;
    // The slots up to the next step hold no word, and give 0.
    for (std::size_t i = found; i % kSlotsPerStep != 0; ++i) slots[i] = {};
    const bool fit =
        signs != 0 ? Convert<V, true>(slots.data(), found, numbers.data())
                   : Convert<V, false>(slots.data(), found, numbers.data());
    if (!fit) {
      cursor = {};
      return ReadOnPlainly(input, values, read, cursor);
    }
    std::copy_n(numbers.begin(), found, values.subspan(read.values).begin());
    read.values += found;
    read.consumed = static_cast<std::size_t>(last_end - input.data());
    if (stop != Stop::kFull || read.values == values.size()) return read;
  }
}

#if defined(__x86_64__) || defined(__i386__)

[[gnu::target("ssse3")]] BulkRead ReadWordsSsse3(std::span<const char> input,
                                                 std::span<std::int32_t> values,
                                                 BulkCursor& cursor) {
  return ReadWords<Ssse3>(input, values, cursor);
}

[[gnu::target("avx2,bmi,bmi2")]] BulkRead ReadWordsAvx2(
    std::span<const char> input, std::span<std::int32_t> values,
    BulkCursor& cursor) {
  return ReadWords<Avx2>(input, values, cursor);
}

#endif  // x86

#if defined(__aarch64__)

// Sixteen bytes of NEON (Advanced SIMD), which every AArch64 processor has:
// one lane. Each operation gives the bytes that the kernel's SSSE3 type
// gives on the same bytes; NEON's own instructions widen, pair and narrow
// where x86 has one that does it all.
struct Neon {
  using Lane = Neon;
  static constexpr std::size_t kSize = sizeof(uint8x16_t);
  uint8x16_t v;

  static Neon Of(int16x8_t a) { return {vreinterpretq_u8_s16(a)}; }
  static Neon Of(int32x4_t a) { return {vreinterpretq_u8_s32(a)}; }
  static Neon Of(uint32x4_t a) { return {vreinterpretq_u8_u32(a)}; }
  static Neon Of(uint64x2_t a) { return {vreinterpretq_u8_u64(a)}; }
  int8x16_t S8() const { return vreinterpretq_s8_u8(v); }
  int16x8_t S16() const { return vreinterpretq_s16_u8(v); }
  int32x4_t S32() const { return vreinterpretq_s32_u8(v); }
  uint32x4_t U32() const { return vreinterpretq_u32_u8(v); }
  uint64x2_t U64() const { return vreinterpretq_u64_u8(v); }

  static Neon Load(const void* from) {
    return {vld1q_u8(static_cast<const std::uint8_t*>(from))};
  }
  static void Store(void* to, const Neon& a) {
    vst1q_u8(static_cast<std::uint8_t*>(to), a.v);
  }
  static Neon Zero() { return {vdupq_n_u8(0)}; }
  static Neon Bytes(char c) {
    return {vdupq_n_u8(static_cast<std::uint8_t>(c))};
  }
  static Neon Pairs(std::int16_t x) { return Of(vdupq_n_s16(x)); }
  static Neon Words(std::int32_t x) { return Of(vdupq_n_s32(x)); }
  static Neon Longs(std::int64_t x) {
    return Of(vreinterpretq_u64_s64(vdupq_n_s64(x)));
  }
  // A bit a byte: its top bit. NEON has no instruction that gathers them:
  // each byte's top bit, spread over the byte, keeps the bit of its place
  // in its half, and each half's bytes are summed.
  static std::uint64_t Mask(const Neon& a) {
    constexpr int kTopBit = 7;
    const uint8x16_t places = {1, 2, 4, 8, 16, 32, 64, 128,
                               1, 2, 4, 8, 16, 32, 64, 128};
    const uint8x16_t bits =
        vandq_u8(vreinterpretq_u8_s8(vshrq_n_s8(a.S8(), kTopBit)), places);
    return vaddv_u8(vget_low_u8(bits)) |
           std::uint64_t{vaddv_u8(vget_high_u8(bits))} << 8;
  }
  static Neon Or(const Neon& a, const Neon& b) { return {vorrq_u8(a.v, b.v)}; }
  static Neon And(const Neon& a, const Neon& b) { return {vandq_u8(a.v, b.v)}; }
  // a and not b
  static Neon AndNot(const Neon& a, const Neon& b) {
    return {vbicq_u8(a.v, b.v)};
  }
  static Neon Xor(const Neon& a, const Neon& b) { return {veorq_u8(a.v, b.v)}; }
  // Byte by byte: all ones where true.
  static Neon Equal(const Neon& a, const Neon& b) {
    return {vceqq_u8(a.v, b.v)};
  }
  static Neon Min(const Neon& a, const Neon& b) { return {vminq_u8(a.v, b.v)}; }
  static Neon LessSigned(const Neon& a, const Neon& b) {
    return {vcltq_s8(a.S8(), b.S8())};
  }
  // Each byte's upper half, 0 to 15.
  static Neon UpperHalves(const Neon& a) { return {vshrq_n_u8(a.v, 4)}; }
  // The bytes of `table` at the indexes of `at`, each from 0 to 15.
  static Neon Lookup(const Neon& table, const Neon& at) {
    return {vqtbl1q_u8(table.v, at.v)};
  }
  static Neon SubSaturated(const Neon& a, const Neon& b) {
    return {vqsubq_u8(a.v, b.v)};
  }
  // Unsigned bytes times signed bytes, each pair summed into 16 bits with
  // saturation: each product fits in 16 bits, and the even and the odd
  // ones are added.
  static Neon MultiplyAddBytes(const Neon& a, const Neon& b) {
    const int16x8_t low =
        vmulq_s16(vreinterpretq_s16_u16(vmovl_u8(vget_low_u8(a.v))),
                  vmovl_s8(vget_low_s8(b.S8())));
    const int16x8_t high = vmulq_s16(vreinterpretq_s16_u16(vmovl_high_u8(a.v)),
                                     vmovl_high_s8(b.S8()));
    return Of(vqaddq_s16(vuzp1q_s16(low, high), vuzp2q_s16(low, high)));
  }
  // 16-bit numbers times 16-bit numbers, each pair summed into 32 bits.
  static Neon MultiplyAddPairs(const Neon& a, const Neon& b) {
    const int32x4_t low =
        vmull_s16(vget_low_s16(a.S16()), vget_low_s16(b.S16()));
    const int32x4_t high = vmull_high_s16(a.S16(), b.S16());
    return Of(vpaddq_s32(low, high));
  }
  // The 32-bit numbers of a, then those of b, as 16-bit numbers in a lane.
  static Neon Narrow(const Neon& a, const Neon& b) {
    return Of(vcombine_s16(vqmovn_s32(a.S32()), vqmovn_s32(b.S32())));
  }
  // The lower 32 bits of each 64-bit lane, multiplied into 64 bits.
  static Neon MultiplyLow(const Neon& a, const Neon& b) {
    return Of(vmull_u32(vmovn_u64(a.U64()), vmovn_u64(b.U64())));
  }
  static Neon ShiftRightLongs(const Neon& a, int bits) {
    return Of(vshlq_u64(a.U64(), vdupq_n_s64(-bits)));
  }
  static Neon AddLongs(const Neon& a, const Neon& b) {
    return Of(vaddq_u64(a.U64(), b.U64()));
  }
  static Neon SubLongs(const Neon& a, const Neon& b) {
    return Of(vsubq_u64(a.U64(), b.U64()));
  }
  // The sum of each eight bytes, in their 64-bit lane.
  static Neon SumBytes(const Neon& a) {
    return Of(vpaddlq_u32(vpaddlq_u16(vpaddlq_u8(a.v))));
  }
  // The lower (upper) 64 bits of a and then of b, in each lane.
  static Neon LowerLongs(const Neon& a, const Neon& b) {
    return Of(vzip1q_u64(a.U64(), b.U64()));
  }
  static Neon UpperLongs(const Neon& a, const Neon& b) {
    return Of(vzip2q_u64(a.U64(), b.U64()));
  }
  // The lower halves of the 64-bit numbers of first and then second, those
  // of the slots of a step, in order.
  static void StoreLowerHalves(std::int32_t* to, const Neon& first,
                               const Neon& second) {
    vst1q_s32(to, vreinterpretq_s32_u32(vuzp1q_u32(first.U32(), second.U32())));
  }
};

BulkRead ReadWordsNeon(std::span<const char> input,
                       std::span<std::int32_t> values, BulkCursor& cursor) {
  return ReadWords<Neon>(input, values, cursor);
}

#endif  // AArch64

#endif  // the vector levels

}  // namespace

BulkReader BulkReaderFor(InstructionSet level) {
  switch (level) {
    case InstructionSet::kPlain:
      return ReadNoWords;
    case InstructionSet::kScalar:
      return ReadWordsScalar;
#if defined(__x86_64__) || defined(__i386__)
    case InstructionSet::kSsse3:
      return ReadWordsSsse3;
    case InstructionSet::kAvx2:
      return ReadWordsAvx2;
#elif defined(__aarch64__)
    case InstructionSet::kNeon:
      return ReadWordsNeon;
#endif
    default:  // a level of another processor family
      break;
  }
  return ReadWordsScalar;
}

}  // namespace mersenne
