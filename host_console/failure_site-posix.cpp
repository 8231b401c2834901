#include "host_console/failure_site-posix.h"

#include <link.h>
#include <string.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>

#include "console_recoding/to_oem_text.h"
#include "host_console/failure_site.h"
#include "host_console/io-posix.h"

namespace host_console {
namespace {

std::string_view LinkTarget(const char* link) {
  static std::array<char, PATH_MAX> target{};
  const ssize_t length = readlink(link, target.data(), target.size());
  if (length <= 0) return {};
  return {target.data(), static_cast<std::size_t>(length)};
}

// dl_iterate_phdr's callback, whose type gives the information unconst.
// cppcheck-suppress constParameterCallback
int RecordLoadBias(dl_phdr_info* info, std::size_t, void* load_bias) {
  *static_cast<ElfW(Addr)*>(load_bias) = info->dlpi_addr;
  return 1;  // the executable comes first; the libraries do not matter
}

}  // namespace

std::string_view ExecutedPath(AuxiliaryValue auxiliary_value,
                              const char* executable_link) {
  // The kernel keeps the path it executed, whatever argv[0] says, and gives
  // its address as an integer; an old or unusual kernel may give none.
  const unsigned long executed = auxiliary_value(AT_EXECFN);
  if (executed == 0) return LinkTarget(executable_link);
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  return reinterpret_cast<const char*>(executed);
}

std::string_view ExecutableFileName() {
  const std::string_view path = ExecutedPath(getauxval);
  return path.substr(path.rfind('/') + 1);
}

std::uint32_t CodeOffset(const void* address) {
  ElfW(Addr) load_bias = 0;
  dl_iterate_phdr(RecordLoadBias, &load_bias);
  return static_cast<std::uint32_t>(reinterpret_cast<ElfW(Addr)>(address) -
                                    load_bias);
}

std::string_view DescribeSystemError(int code, std::span<char> buffer) {
  // The GNU form, which gives its own static text or fills the buffer.
  return strerror_r(code, buffer.data(), buffer.size());
}

void WriteFailureReport(std::span<char> ansi_report) {
  std::transform(ansi_report.begin(), ansi_report.end(), ansi_report.begin(),
                 console_recoding::ToOemByte);
  (void)WriteAll(STDERR_FILENO, ansi_report);
}

}  // namespace host_console
