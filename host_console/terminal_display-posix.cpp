/*
 * Judges by isatty and the locale's environment variables whether a terminal shows UTF-8, and
 * converts OEM 866 output piece by piece for writing to one.
 */
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "host_console/oem866.h"
#include "host_console/terminal_display.h"

namespace host_console {
namespace {

// A letter's upper case, in ASCII alone: a locale's name is ASCII.
char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsUtf8Name(std::string_view character_set) {
  constexpr std::array<std::string_view, 2> kUtf8Names = {"UTF-8", "UTF8"};
  return std::any_of(
      kUtf8Names.begin(), kUtf8Names.end(), [&](std::string_view utf8) {
        // Only the locale's side is upper-cased, so the table's names must stay in capitals.
        return std::ranges::equal(character_set, utf8, {}, AsciiUpper);
      });
}

}  // namespace

std::string_view CharacterSetLocaleName() {
  for (const char* setting : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(setting);
    // An empty variable counts as unset, and the next one decides.
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

bool LocaleNameSaysUtf8(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  // In "ru_RU.UTF-8@euro" the dot is at 5 and the '@' at 11, which leaves 5 characters. Without an
  // '@', npos makes the count larger than the rest, and substr stops at the end.
  const std::string_view character_set =
      name.substr(dot + 1, name.find('@', dot) - dot - 1);
  return IsUtf8Name(character_set);
}

bool IsUtf8Terminal(int fd) {
  return isatty(fd) != 0 && LocaleNameSaysUtf8(CharacterSetLocaleName());
}

std::error_code WriteOem866AsUtf8(int fd, std::span<const char> oem,
                                  const PosixCalls& calls) {
  constexpr std::size_t kPiece = 4096;
  // In static storage, as the program's other buffers are: 12 KiB is more
  // than a small stack has room for.
  static std::array<char, kPiece * kLongestUtf8OfOem866Byte> utf8{};
  while (!oem.empty()) {
    // An OEM 866 byte is a whole character, so a cut splits none: 5000 bytes go as 4096 and 904.
    // The buffer is shared, so calls must not overlap.
    const std::span<const char> piece = oem.first(std::min(oem.size(), kPiece));
    const std::size_t size = Oem866ToUtf8(piece, utf8);
    if (const std::error_code error =
            WriteAll(fd, std::span(utf8).first(size), calls)) {
      return error;
    }
    oem = oem.subspan(piece.size());
  }
  return {};
}

}  // namespace host_console
