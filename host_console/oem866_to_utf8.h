#ifndef MERSENNE_HOST_CONSOLE_OEM866_TO_UTF8_H_
#define MERSENNE_HOST_CONSOLE_OEM866_TO_UTF8_H_

#include <cstddef>
#include <span>

namespace host_console {

// Every OEM 866 byte takes at most this many bytes in UTF-8.
inline constexpr std::size_t kLongestUtf8OfOem866Byte = 3;

// The UTF-8 form of OEM 866 bytes: what a terminal that shows UTF-8 needs in
// order to show what an OEM 866 console shows for the same bytes. It is put
// in utf8, which holds kLongestUtf8OfOem866Byte bytes for each of oem's, and
// its size is returned.
std::size_t Oem866ToUtf8(std::span<const char> oem, std::span<char> utf8);

}  // namespace host_console

#endif  // MERSENNE_HOST_CONSOLE_OEM866_TO_UTF8_H_
