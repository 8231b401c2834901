#ifndef MERSENNE_HOST_CONSOLE_TERMINAL_DISPLAY_H_
#define MERSENNE_HOST_CONSOLE_TERMINAL_DISPLAY_H_

#include <span>
#include <string_view>
#include <system_error>

#include "host_console/posix_io.h"

// The OEM 866 bytes that the program writes show as Cyrillic on the console
// it was made for. A terminal here shows those letters only when they come in
// the locale's character set, which is nearly always UTF-8.
namespace host_console {

// A terminal in a locale whose character set is UTF-8. A locale that is
// named but not installed is no reason to think the terminal is not UTF-8:
// then its name decides.
bool IsUtf8Terminal(int fd);

// The character set part of a locale name says UTF-8: "ru_RU.UTF-8",
// "C.utf8", "en_US.UTF-8@euro".
bool LocaleNameSaysUtf8(std::string_view name);

// Writes OEM 866 bytes as the UTF-8 of the same letters, a piece at a time.
std::error_code WriteOem866AsUtf8(int fd, std::span<const char> oem,
                                  const PosixCalls& calls = {});

}  // namespace host_console

#endif  // MERSENNE_HOST_CONSOLE_TERMINAL_DISPLAY_H_
