#ifndef MERSENNE_HOST_CONSOLE_OEM866_TO_UTF8_H_
#define MERSENNE_HOST_CONSOLE_OEM866_TO_UTF8_H_

#include <string>
#include <string_view>

namespace host_console {

// The UTF-8 form of OEM 866 bytes: what a terminal that shows UTF-8 needs in
// order to show what an OEM 866 console shows for the same bytes.
std::string Oem866ToUtf8(std::string_view oem);

}  // namespace host_console

#endif  // MERSENNE_HOST_CONSOLE_OEM866_TO_UTF8_H_
