#ifndef MERSENNE_HOST_CONSOLE_FAILURE_SITE_POSIX_H_
#define MERSENNE_HOST_CONSOLE_FAILURE_SITE_POSIX_H_

#include <string_view>

namespace host_console {

// getauxval, or a test's own in its place.
using AuxiliaryValue = unsigned long (*)(unsigned long type);

// The path of the running executable as the kernel executed it, or, when the
// kernel does not say, as /proc/self/exe names it.
std::string_view ExecutedPath(AuxiliaryValue auxiliary_value);

}  // namespace host_console

#endif  // MERSENNE_HOST_CONSOLE_FAILURE_SITE_POSIX_H_
