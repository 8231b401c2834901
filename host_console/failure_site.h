#ifndef MERSENNE_HOST_CONSOLE_FAILURE_SITE_H_
#define MERSENNE_HOST_CONSOLE_FAILURE_SITE_H_

#include <cstdint>
#include <span>
#include <string_view>

// What the failure report needs of the host. Nothing here allocates memory:
// the report may be due to its running out.
namespace host_console {

// The file name of the running executable, without its directory, as the
// system knows it (not as the caller named it in the argument list).
std::string_view ExecutableFileName();

// A code address as an offset in the executable, as the failure report gives
// it: the value that addr2line or a map file of the executable takes.
std::uint32_t CodeOffset(const void* address);

// The system's own description of an error code of its system category
// (errno, or GetLastError on Windows), without a line break, in the ANSI code
// page; it may be kept in buffer.
std::string_view DescribeSystemError(int code, std::span<char> buffer);

// Converts the failure report, in place, from the host's ANSI to its OEM code
// page and writes it to standard error. Nothing is left to do if that fails,
// so it is not reported.
void WriteFailureReport(std::span<char> ansi_report);

}  // namespace host_console

#endif  // MERSENNE_HOST_CONSOLE_FAILURE_SITE_H_
