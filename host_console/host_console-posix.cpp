/*
 * Connects the program to a POSIX host's standard streams and supplies what its failure report
 * needs. OpenStandardStreams sets the process's SIGPIPE handling and returns a stream object,
 * which examines standard output once, when it is built. Later writes go through WriteAll, recoded
 * to UTF-8 first if that examination found a UTF-8 terminal. The failure report takes the same
 * loop to standard error, but is recoded from ANSI to OEM.
 */
#include <errno.h>
#include <langinfo.h>
#include <link.h>
#include <locale.h>
#include <signal.h>
#include <string.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "console_recoding/to_oem_text.h"
#include "host_console/host_console.h"
#include "host_console/oem866_to_utf8.h"

namespace host_console {
namespace {

IoError DescribeSystemError(int error_number) { return strerror(error_number); }

IoError WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      // A signal came before any byte was taken, so the same bytes are offered again.
      if (errno == EINTR) continue;
      return DescribeSystemError(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

bool IsCharacterDevice(int fd) {
  struct stat status {};
  return fstat(fd, &status) == 0 && S_ISCHR(status.st_mode);
}

// The target's console shows OEM 866 bytes as Cyrillic letters; a terminal
// here shows those letters only when they come in the locale's character
// set, which is nearly always UTF-8.
bool IsUtf8Terminal(int fd) {
  if (!isatty(fd)) return false;
  // The empty name takes the locale from the user's environment; a separate locale object leaves
  // the process's own locale unchanged.
  const locale_t user_locale = newlocale(LC_CTYPE_MASK, "", locale_t{});
  if (user_locale == locale_t{}) return false;
  const bool utf8 =
      std::string_view(nl_langinfo_l(CODESET, user_locale)) == "UTF-8";
  // The character set's name may belong to the locale, so it is compared before the locale is
  // freed.
  freelocale(user_locale);
  return utf8;
}

class PosixStandardStreams final : public StandardStreams {
 public:
  PosixStandardStreams()
      : output_is_character_device_(IsCharacterDevice(STDOUT_FILENO)),
        output_is_utf8_terminal_(IsUtf8Terminal(STDOUT_FILENO)) {}

  ReadResult Read(std::span<char> buffer) override {
    for (;;) {
      const ssize_t count = read(STDIN_FILENO, buffer.data(), buffer.size());
      // A count of 0 is the end of input and is returned with no error.
      if (count >= 0) return {static_cast<std::size_t>(count), {}};
      if (errno != EINTR) return {0, DescribeSystemError(errno)};
    }
  }

  IoError Write(std::span<const char> bytes) override {
    const std::string_view oem(bytes.data(), bytes.size());
    if (output_is_utf8_terminal_) {
      // OEM 866 has one byte per character, so text may be split between writes at any point and
      // still convert correctly.
      return WriteAll(STDOUT_FILENO, Oem866ToUtf8(oem));
    }
    return WriteAll(STDOUT_FILENO, oem);
  }

  bool OutputIsCharacterDevice() const override {
    return output_is_character_device_;
  }

 private:
  const bool output_is_character_device_;
  const bool output_is_utf8_terminal_;
};

int RecordLoadBias(dl_phdr_info* info, std::size_t, void* load_bias) {
  *static_cast<ElfW(Addr)*>(load_bias) = info->dlpi_addr;
  return 1;  // the executable comes first; the libraries do not matter
}

}  // namespace

std::unique_ptr<StandardStreams> OpenStandardStreams() {
  // By default SIGPIPE ends the process; once ignored, it leaves write to fail with EPIPE, which
  // WriteAll returns.
  signal(SIGPIPE, SIG_IGN);
  return std::make_unique<PosixStandardStreams>();
}

std::string ExecutableFileName() {
  // The kernel keeps the path it executed, whatever argv[0] says, and gives
  // its address as an integer.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  const auto* executed = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  const std::string_view path = executed;
  // For "/opt/bin/tool" the last slash is at 8 and the name starts at 9. Without a slash, npos + 1
  // wraps to 0 and the whole path is kept.
  return std::string(path.substr(path.rfind('/') + 1));
}

std::uint32_t CodeOffset(const void* address) {
  ElfW(Addr) load_bias = 0;
  dl_iterate_phdr(RecordLoadBias, &load_bias);
  // With a load bias of 0x555555554000, address 0x555555555139 gives 0x1139. An executable loaded
  // where it was linked has bias 0, and its addresses stay as they are.
  return static_cast<std::uint32_t>(reinterpret_cast<ElfW(Addr)>(address) -
                                    load_bias);
}

void WriteFailureReport(std::string_view ansi_report) {
  WriteAll(STDERR_FILENO, console_recoding::ToOemText(ansi_report));
}

}  // namespace host_console
