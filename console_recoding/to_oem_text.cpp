#include "console_recoding/to_oem_text.h"

#include <algorithm>

namespace console_recoding {
namespace {

// Windows-1251 holds А to я in one run from 0xC0; OEM 866 splits them in two:
// А to п from 0x80, р to я from 0xE0.
constexpr unsigned char kAnsiCapitalA = 0xC0;
constexpr unsigned char kAnsiSmallEr = 0xF0;
constexpr unsigned char kCapitalAToSmallPeShift = 0xC0 - 0x80;
constexpr unsigned char kSmallErToSmallYaShift = 0xF0 - 0xE0;

}  // namespace

char ToOemByte(char ansi) {
  const auto byte = static_cast<unsigned char>(ansi);
  if (byte >= kAnsiSmallEr) {
    return static_cast<char>(byte - kSmallErToSmallYaShift);
  }
  if (byte >= kAnsiCapitalA) {
    return static_cast<char>(byte - kCapitalAToSmallPeShift);
  }
  return ansi;
}

std::string ToOemText(std::string_view text) {
  std::string oem(text.size(), '\0');
  std::transform(text.begin(), text.end(), oem.begin(), ToOemByte);
  return oem;
}

}  // namespace console_recoding
