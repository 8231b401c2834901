/*
 * Turns OEM 866 bytes into Unicode code points and into UTF-8. Bytes below 0x80 are ASCII and stay
 * as they are; the others index a table that starts at 0x80. Oem866ToUtf8 walks the input with one
 * output pointer, which PutUtf8 moves on by two or three bytes for each byte looked up. Room for
 * the output is the caller's duty.
 */
#include "host_console/oem866.h"

#include <array>

namespace host_console {
namespace {

constexpr unsigned char kFirstNonAscii = 0x80;

// Code points of OEM 866 bytes 0x80 to 0xFF: Cyrillic letters, box drawing,
// Ё, Є, Ї, Ў and a few signs.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 80
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // 88
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // 90
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // 98
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // A0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // E0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // E8
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,  // F8
};

// UTF-8 puts six bits of the code point in each byte after the first.
constexpr int kBitsPerContinuationByte = 6;
constexpr char16_t kContinuationBits = 0x3F;
constexpr char16_t kContinuationMark = 0x80;
constexpr char16_t kTwoByteLead = 0xC0;
constexpr char16_t kThreeByteLead = 0xE0;
constexpr char16_t kLargestTwoByteCodePoint = 0x7FF;

// Writes the code point at utf8 and returns the position after it. There is no one-byte form, so
// ASCII must be handled by the caller. For example, 0x0410 gives 0xC0 | 0x10 and 0x80 | 0x10, the
// bytes D0 90.
char* PutUtf8(char16_t code_point, char* utf8) {
  const auto append = [&utf8](unsigned value) {
    *utf8++ = static_cast<char>(value);
  };
  if (code_point <= kLargestTwoByteCodePoint) {
    append(kTwoByteLead | (code_point >> kBitsPerContinuationByte));
  } else {
    // Three bytes carry 4, 6 and 6 bits: 0x2591 becomes E2 96 91.
    append(kThreeByteLead | (code_point >> (2 * kBitsPerContinuationByte)));
    append(kContinuationMark |
           ((code_point >> kBitsPerContinuationByte) & kContinuationBits));
  }
  append(kContinuationMark | (code_point & kContinuationBits));
  return utf8;
}

}  // namespace

char16_t Oem866CodePoint(char byte) {
  // Where char is signed, byte 0x80 is -128 and would pass for ASCII without this cast. Byte 0xF0
  // has index 0x70, which holds 0x0401.
  const auto value = static_cast<unsigned char>(byte);
  return value < kFirstNonAscii ? value : kUpperHalf[value - kFirstNonAscii];
}

std::size_t Oem866ToUtf8(std::span<const char> oem, std::span<char> utf8) {
  char* end = utf8.data();
  for (const char c : oem) {
    if (static_cast<unsigned char>(c) < kFirstNonAscii) {
      *end++ = c;
    } else {
      end = PutUtf8(Oem866CodePoint(c), end);
    }
  }
  return static_cast<std::size_t>(end - utf8.data());
}

}  // namespace host_console
