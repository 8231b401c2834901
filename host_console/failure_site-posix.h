#ifndef MERSENNE_HOST_CONSOLE_FAILURE_SITE_POSIX_H_
#define MERSENNE_HOST_CONSOLE_FAILURE_SITE_POSIX_H_

#include <string_view>

namespace host_console {

// getauxval, or a test's own in its place.
using AuxiliaryValue = unsigned long (*)(unsigned long type);

// The link that names the running executable.
inline constexpr char kExecutableLink[] = "/proc/self/exe";

// The path of the running executable as the kernel executed it, or, when the
// kernel does not say, as `executable_link` names it; empty when that cannot
// be read either.
std::string_view ExecutedPath(AuxiliaryValue auxiliary_value,
                              const char* executable_link = kExecutableLink);

}  // namespace host_console

#endif  // MERSENNE_HOST_CONSOLE_FAILURE_SITE_POSIX_H_
