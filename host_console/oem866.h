#ifndef MERSENNE_HOST_CONSOLE_OEM866_H_
#define MERSENNE_HOST_CONSOLE_OEM866_H_

#include <cstddef>
#include <span>

// The letters of the OEM code page 866 as Unicode: what a display that does
// not show that code page needs in order to show what an OEM 866 console
// shows for the same bytes. Both hosts take them from the one table here.
namespace host_console {

// The Unicode code point that an OEM 866 byte stands for; every one is in
// the Basic Multilingual Plane, so one UTF-16 unit holds it.
char16_t Oem866CodePoint(char byte);

// Every OEM 866 byte takes at most this many bytes in UTF-8.
inline constexpr std::size_t kLongestUtf8OfOem866Byte = 3;

// The UTF-8 form of OEM 866 bytes, put in utf8, which holds
// kLongestUtf8OfOem866Byte bytes for each of oem's; its size is returned.
std::size_t Oem866ToUtf8(std::span<const char> oem, std::span<char> utf8);

}  // namespace host_console

#endif  // MERSENNE_HOST_CONSOLE_OEM866_H_
