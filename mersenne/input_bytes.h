#ifndef MERSENNE_MERSENNE_INPUT_BYTES_H_
#define MERSENNE_MERSENNE_INPUT_BYTES_H_

namespace mersenne {

// The bytes that shape the input, for both readers: every byte up to the
// blank separates words, and byte 26 (Ctrl-Z) ends the input where it
// stands.
inline constexpr unsigned char kLastSeparator = 32;
inline constexpr unsigned char kCtrlZ = 26;

// A byte that ends a word: any byte up to the blank, byte 26 among them.
constexpr bool IsSeparatorOrCtrlZ(unsigned char byte) {
  return byte <= kLastSeparator;
}

// A byte that a reader passes over between words: the same bytes less byte
// 26, at which the reading stops.
constexpr bool IsSeparatorButNotCtrlZ(unsigned char byte) {
  return IsSeparatorOrCtrlZ(byte) && byte != kCtrlZ;
}

}  // namespace mersenne

#endif  // MERSENNE_MERSENNE_INPUT_BYTES_H_
