#ifndef MERSENNE_MERSENNE_DECIMAL_PREFIX_H_
#define MERSENNE_MERSENNE_DECIMAL_PREFIX_H_

#include <cstddef>
#include <cstdint>
#include <optional>

namespace mersenne {

// The longest run at the start of a word that is an optional "+" or "-" and
// decimal digits, and its value when it has a digit and lies in the 32-bit
// signed range. Two words wide, so that it is returned in registers.
struct DecimalPrefix {
  static constexpr std::int64_t kNoValue = INT64_MIN;
  std::int64_t value = kNoValue;
  std::size_t length = 0;

  std::optional<std::int32_t> Int32() const {
    if (value == kNoValue) return std::nullopt;
    return static_cast<std::int32_t>(value);
  }
};

// Bytes the parser may load past the limit of the word; their values do not
// matter. Digits are taken eight at a time.
inline constexpr std::size_t kDecimalPrefixOverread = 8;

// Parses the bytes from begin up to limit. The bytes up to
// limit + kDecimalPrefixOverread must be readable.
DecimalPrefix ParseDecimalPrefix(const char* begin, const char* limit);

}  // namespace mersenne

#endif  // MERSENNE_MERSENNE_DECIMAL_PREFIX_H_
