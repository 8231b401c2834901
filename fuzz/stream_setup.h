#ifndef MERSENNE_FUZZ_STREAM_SETUP_H_
#define MERSENNE_FUZZ_STREAM_SETUP_H_

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

// The first byte of a fuzz input says how the rest reaches the program:
// with its top bit set in reads as large as the buffer, otherwise in reads
// of 1 to 64 bytes, so that words fall across refills; bit 6 makes standard
// output a character device.
struct StreamSetup {
  std::size_t read_size = std::numeric_limits<std::size_t>::max();
  bool character_device = false;
  std::string_view input;
};

inline StreamSetup TakeStreamSetup(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return {};
  constexpr std::uint8_t kWholeReads = 0x80;
  constexpr std::uint8_t kCharacterDevice = 0x40;
  constexpr std::uint8_t kReadSizeBits = 0x3F;
  StreamSetup setup;
  if ((data[0] & kWholeReads) == 0) {
    setup.read_size = (data[0] & kReadSizeBits) + std::size_t{1};
  }
  setup.character_device = (data[0] & kCharacterDevice) != 0;
  setup.input = {reinterpret_cast<const char*>(data + 1), size - 1};
  return setup;
}

#endif  // MERSENNE_FUZZ_STREAM_SETUP_H_
