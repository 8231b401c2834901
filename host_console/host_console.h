#ifndef MERSENNE_HOST_CONSOLE_HOST_CONSOLE_H_
#define MERSENNE_HOST_CONSOLE_HOST_CONSOLE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "host_console/standard_streams.h"

// What the program needs of the host system, one implementation per host.
namespace host_console {

// The process's own standard input and output. A write to a reader that has
// gone away fails with the system's error rather than ending the process.
std::unique_ptr<StandardStreams> OpenStandardStreams();

// The file name of the running executable, without its directory, as the
// system knows it (not as the caller named it in the argument list).
std::string ExecutableFileName();

// A code address as an offset in the executable, as the failure report gives
// it: the value that addr2line or a map file of the executable takes.
std::uint32_t CodeOffset(const void* address);

// Converts the failure report from the host's ANSI to its OEM code page and
// writes it to standard error. Nothing is left to do if that fails, so it is
// not reported.
void WriteFailureReport(std::string_view ansi_report);

}  // namespace host_console

#endif  // MERSENNE_HOST_CONSOLE_HOST_CONSOLE_H_
