#ifndef MERSENNE_HOST_CONSOLE_TERMINAL_DISPLAY_H_
#define MERSENNE_HOST_CONSOLE_TERMINAL_DISPLAY_H_

#include <cstddef>
#include <span>
#include <string_view>
#include <system_error>

#ifdef _WIN32
#include "host_console/io-win32.h"
#else
#include "host_console/io-posix.h"
#endif

// The OEM 866 bytes that the program writes show as Cyrillic on the console
// it was made for. A Linux terminal shows those letters only when they come
// in the locale's character set, which is nearly always UTF-8; a Windows
// console whose output code page is not 866 (an English system, UTF-8, or
// one changed by chcp) shows them when they come as UTF-16.
namespace host_console {

#ifdef _WIN32

// The console takes the buffers of its reads and writes from one small heap
// of the process (64 KB), and refuses a larger request with
// ERROR_NOT_ENOUGH_MEMORY; this much it always serves.
inline constexpr std::size_t kConsolePiece = 4096;

// GetConsoleMode succeeds on it: a console, not a file, a pipe, NUL or
// another character device.
bool IsConsole(HANDLE handle, const Win32Calls& calls = {});

// Writes every byte, a console piece at a time.
std::error_code WriteToConsole(HANDLE console, std::span<const char> bytes,
                               const Win32Calls& calls = {});

// Writes OEM 866 bytes as the UTF-16 of the same letters, with WriteConsoleW,
// a piece at a time.
std::error_code WriteOem866AsUtf16(HANDLE console, std::span<const char> oem,
                                   const Win32Calls& calls = {});

// Writes text of the system's ANSI code page so that it is readable there: as
// UTF-16 on a console whose code page is not the system's OEM one, else
// converted, in place, to the OEM code page.
std::error_code WriteAnsiText(HANDLE handle, std::span<char> ansi,
                              const Win32Calls& calls = {});

#else

// A terminal in a locale whose name says UTF-8. The terminal takes the
// character set that the user's locale names, whether or not the system has
// that locale installed; and a statically linked C library reads no
// installed locale at all (it finds the code set ANSI_X3.4-1968 under
// LANG=C.UTF-8). So the name decides, the same in every build.
bool IsUtf8Terminal(int fd);

// The name of the locale that sets the character set: the first of LC_ALL,
// LC_CTYPE and LANG that is set and not empty, as the C library takes them;
// empty when none is.
std::string_view CharacterSetLocaleName();

// The character set part of a locale name says UTF-8: "ru_RU.UTF-8",
// "C.utf8", "en_US.UTF-8@euro".
bool LocaleNameSaysUtf8(std::string_view name);

// Writes OEM 866 bytes as the UTF-8 of the same letters, a piece at a time.
std::error_code WriteOem866AsUtf8(int fd, std::span<const char> oem,
                                  const PosixCalls& calls = {});

#endif

}  // namespace host_console

#endif  // MERSENNE_HOST_CONSOLE_TERMINAL_DISPLAY_H_
