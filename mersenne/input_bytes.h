#ifndef MERSENNE_MERSENNE_INPUT_BYTES_H_
#define MERSENNE_MERSENNE_INPUT_BYTES_H_

namespace mersenne {

// The bytes that shape the input, for both readers: every byte up to the
// blank separates words, and byte 26 (Ctrl-Z) ends the input where it
// stands.
inline constexpr unsigned char kLastSeparator = 32;
inline constexpr unsigned char kCtrlZ = 26;

}  // namespace mersenne

#endif  // MERSENNE_MERSENNE_INPUT_BYTES_H_
