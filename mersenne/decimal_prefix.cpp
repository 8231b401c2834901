#include "mersenne/decimal_prefix.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace mersenne {
namespace {

// Eight bytes at a time, the first byte in the lowest bits.
static_assert(std::endian::native == std::endian::little);
using Chunk = std::uint64_t;
constexpr std::size_t kChunkBytes = sizeof(Chunk);
constexpr int kBitsPerByte = 8;

constexpr Chunk kOneInEveryByte = 0x0101010101010101;

constexpr Chunk EveryByte(unsigned char byte) { return kOneInEveryByte * byte; }

constexpr std::uint64_t kChunkOfTens = 100000000;  // 10 to the chunk's bytes

Chunk LoadChunk(const char* bytes) {
  Chunk chunk;
  std::memcpy(&chunk, bytes, sizeof chunk);
  return chunk;
}

// How many of the chunk's bytes, from the first, are decimal digits.
std::size_t LeadingDigits(Chunk chunk) {
  // Each byte's distance from '0': 0 to 9 for a digit. The distance with
  // its top bit cleared plus 118 carries into the top bit just when it is
  // above 9, and never into the next byte.
  constexpr unsigned char kNine = 9;
  constexpr unsigned char kLowSevenBits = 0x7F;
  constexpr unsigned char kTopBit = 0x80;
  const Chunk distance = chunk ^ EveryByte('0');
  const Chunk above_nine =
      (distance & EveryByte(kLowSevenBits)) + EveryByte(kLowSevenBits - kNine);
  const Chunk non_digits = (above_nine | distance) & EveryByte(kTopBit);
  return static_cast<std::size_t>(std::countr_zero(non_digits)) / kBitsPerByte;
}

// The value of the chunk's first count bytes, 1 to 8 decimal digits.
std::uint64_t ValueOfLeadingDigits(Chunk chunk, std::size_t count) {
  // The digits' values, moved to the top bytes, so that zeros lead them,
  // then combined pairwise: two digits per byte, four per 16 bits, and all
  // eight in the upper half of the last product.
  const Chunk digits = (chunk ^ EveryByte('0'))
                       << (kBitsPerByte * (kChunkBytes - count));
  constexpr Chunk kEveryOtherByte = 0x00FF00FF00FF00FF;
  constexpr Chunk kEveryFourthByte = 0x000000FF000000FF;
  constexpr Chunk kHundredAndMillion = 100 + (Chunk{1000000} << 32);
  constexpr Chunk kOneAndTenThousand = 1 + (Chunk{10000} << 32);
  constexpr int kDecimalBase = 10;
  constexpr int kTwoBytes = 2 * kBitsPerByte;
  constexpr int kHalf = 32;
  const Chunk pairs =
      ((digits * kDecimalBase) + (digits >> kBitsPerByte)) & kEveryOtherByte;
  return (((pairs & kEveryFourthByte) * kHundredAndMillion) +
          (((pairs >> kTwoBytes) & kEveryFourthByte) * kOneAndTenThousand)) >>
         kHalf;
}

// How many bytes from p, up to limit, are decimal digits.
std::size_t CountDigits(const char* p, const char* limit) {
  const auto left = static_cast<std::size_t>(limit - p);
  std::size_t count = 0;
  while (count < left) {
    const std::size_t digits = LeadingDigits(LoadChunk(p + count));
    count += digits;
    if (digits < kChunkBytes) break;
  }
  return std::min(count, left);
}

// The value of count digits from p, 1 or more, or too_large if it is larger.
std::uint64_t ValueOfDigits(const char* p, std::size_t count,
                            std::uint64_t too_large) {
  // The first chunk takes the digits beyond a multiple of eight, so that the
  // rest come in whole chunks, each independent of the one before.
  const std::size_t head = (count - 1) % kChunkBytes + 1;
  std::uint64_t value = ValueOfLeadingDigits(LoadChunk(p), head);
  for (std::size_t i = head; i < count; i += kChunkBytes) {
    // Held at too_large, a value cannot wrap.
    value = std::min(value * kChunkOfTens +
                         ValueOfLeadingDigits(LoadChunk(p + i), kChunkBytes),
                     too_large);
  }
  return std::min(value, too_large);
}

}  // namespace

DecimalPrefix ParseDecimalPrefix(const char* begin, const char* limit) {
  const char* p = begin;
  const bool negative = p != limit && *p == '-';
  if (p != limit && (negative || *p == '+')) ++p;

  const std::size_t count = CountDigits(p, limit);
  const auto length = static_cast<std::size_t>(p + count - begin);
  if (count == 0) return {DecimalPrefix::kNoValue, length};

  // -2147483648 has one more than the largest positive value.
  const std::uint64_t largest_magnitude =
      std::uint64_t{std::numeric_limits<std::int32_t>::max()} +
      (negative ? 1 : 0);
  const std::uint64_t magnitude =
      ValueOfDigits(p, count, largest_magnitude + 1);
  if (magnitude > largest_magnitude) return {DecimalPrefix::kNoValue, length};
  const auto signed_magnitude = static_cast<std::int64_t>(magnitude);
  return {negative ? -signed_magnitude : signed_magnitude, length};
}

}  // namespace mersenne
