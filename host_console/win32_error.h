#ifndef MERSENNE_HOST_CONSOLE_WIN32_ERROR_H_
#define MERSENNE_HOST_CONSOLE_WIN32_ERROR_H_

#include "host_console/standard_streams.h"

namespace host_console {

// The system's own description of a Windows error code, in the ANSI code
// page, without the line break the system ends it with. Never empty, since
// an empty IoError means success: a code the system has no text for is
// described by its number.
IoError DescribeWin32Error(unsigned long error);

}  // namespace host_console

#endif  // MERSENNE_HOST_CONSOLE_WIN32_ERROR_H_
