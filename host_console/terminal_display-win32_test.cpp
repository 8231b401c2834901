// What each kind of standard output is given, chosen behind StandardStreams
// and for the failure report, with the system's handles replaced by a model
// of them.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host_console/standard_streams-win32.h"
#include "host_console/terminal_display.h"
#include "tests/support/code_pages.h"

namespace host_console {
namespace {

enum class Kind { kDiskFile, kPipe, kNul, kConsole };

// A console refuses what a real one may: a request for more than half of
// the 64 KB heap that it shares with the buffers it already holds.
constexpr DWORD kLargestConsoleRequest = 32 * 1024;

// One input and one output handle; the calls are free functions, so the
// model is shared.
struct Host {
  Kind input = Kind::kPipe;
  Kind output = Kind::kPipe;
  UINT console_code_page = 866;
  UINT oem_code_page = 866;
  std::string typed;          // or held by the file or pipe read
  std::string bytes;          // what WriteFile took
  std::u16string text;        // what WriteConsoleW took
  std::vector<DWORD> reads;   // the size each read asked for
  std::vector<DWORD> writes;  // the size each write gave
};

Host host;

const HANDLE kInput = reinterpret_cast<HANDLE>(0x10);
const HANDLE kOutput = reinterpret_cast<HANDLE>(0x20);

Kind KindOf(HANDLE handle) {
  return handle == kInput ? host.input : host.output;
}

BOOL Refuse(DWORD error) {
  SetLastError(error);
  return FALSE;
}

bool RefusedByConsole(HANDLE handle, DWORD bytes) {
  return KindOf(handle) == Kind::kConsole && bytes > kLargestConsoleRequest;
}

// A console's read gives at most the next line typed, as its line input
// does. A line that begins with Ctrl-Z is taken, and read as no bytes at
// all, as its processed input does.
BOOL WINAPI FakeReadFile(HANDLE handle, LPVOID buffer, DWORD size,
                         LPDWORD count, LPOVERLAPPED) {
  host.reads.push_back(size);
  if (RefusedByConsole(handle, size)) return Refuse(ERROR_NOT_ENOUGH_MEMORY);
  const bool console = KindOf(handle) == Kind::kConsole;
  const std::size_t line_end = host.typed.find('\n');
  const std::size_t available = console && line_end != std::string::npos
                                    ? line_end + 1
                                    : host.typed.size();
  *count = std::min<DWORD>(size, available);
  std::memcpy(buffer, host.typed.data(), *count);
  const bool begins_with_ctrl_z = console && host.typed.starts_with('\x1A');
  host.typed.erase(0, *count);
  if (begins_with_ctrl_z) *count = 0;
  return TRUE;
}

BOOL WINAPI FakeWriteFile(HANDLE handle, LPCVOID bytes, DWORD size,
                          LPDWORD written, LPOVERLAPPED) {
  host.writes.push_back(size);
  if (RefusedByConsole(handle, size)) return Refuse(ERROR_NOT_ENOUGH_MEMORY);
  host.bytes.append(static_cast<const char*>(bytes), size);
  *written = size;
  return TRUE;
}

DWORD WINAPI FakeGetFileType(HANDLE handle) {
  switch (KindOf(handle)) {
    case Kind::kDiskFile:
      return FILE_TYPE_DISK;
    case Kind::kPipe:
      return FILE_TYPE_PIPE;
    case Kind::kNul:
    case Kind::kConsole:
      break;
  }
  return FILE_TYPE_CHAR;
}

BOOL WINAPI FakeGetConsoleMode(HANDLE handle, LPDWORD mode) {
  if (KindOf(handle) != Kind::kConsole) return Refuse(ERROR_INVALID_HANDLE);
  *mode = ENABLE_PROCESSED_OUTPUT;
  return TRUE;
}

UINT WINAPI FakeGetConsoleOutputCP() { return host.console_code_page; }
UINT WINAPI FakeGetOEMCP() { return host.oem_code_page; }

BOOL WINAPI FakeWriteConsoleW(HANDLE handle, const VOID* text, DWORD size,
                              LPDWORD written, LPVOID) {
  host.writes.push_back(size);
  if (KindOf(handle) != Kind::kConsole) return Refuse(ERROR_INVALID_HANDLE);
  if (RefusedByConsole(handle, size * sizeof(wchar_t))) {
    return Refuse(ERROR_NOT_ENOUGH_MEMORY);
  }
  host.text.append(static_cast<const char16_t*>(text), size);
  *written = size;
  return TRUE;
}

constexpr Win32Calls kModel{
    FakeReadFile,           FakeWriteFile, FakeGetFileType,  FakeGetConsoleMode,
    FakeGetConsoleOutputCP, FakeGetOEMCP,  FakeWriteConsoleW};

template <typename Text>
Text Repeated(const Text& text) {
  // More than a console serves in one request, in every form it takes.
  constexpr std::size_t kTimes = 2000;
  Text all;
  for (std::size_t i = 0; i < kTimes; ++i) all += text;
  return all;
}

// The same text as the OEM 866 bytes written, and as the UTF-16 shown.
const std::string kPromptUtf8 = "Введите количество элементов в массиве А: ";
const std::u16string kPromptUtf16 =
    u"Введите количество элементов в массиве А: ";

struct OutputCase {
  std::string name;
  Kind output;
  UINT console_code_page;
  bool shown_as_utf16;  // else the OEM 866 bytes as they are
  bool character_device;
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

class StandardOutput : public testing::TestWithParam<OutputCase> {
 protected:
  void SetUp() override {
    host = Host();
    host.output = GetParam().output;
    host.console_code_page = GetParam().console_code_page;
  }
};

TEST_P(StandardOutput, ShowsTheLettersOfTheOem866Bytes) {
  Win32StandardStreams streams(kInput, kOutput, kModel);
  EXPECT_EQ(streams.OutputIsCharacterDevice(), GetParam().character_device);
  const std::string all = Repeated(test_support::Oem866(kPromptUtf8));
  ASSERT_EQ(streams.Write(all), std::error_code());
  if (GetParam().shown_as_utf16) {
    EXPECT_TRUE(host.bytes.empty());
    EXPECT_EQ(host.text, Repeated(kPromptUtf16));
  } else {
    EXPECT_TRUE(host.text.empty());
    EXPECT_EQ(host.bytes, all);
  }
  // Files, pipes and devices other than a console take it all at once.
  if (GetParam().output != Kind::kConsole) {
    EXPECT_EQ(host.writes, std::vector<DWORD>{static_cast<DWORD>(all.size())});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, StandardOutput,
    testing::Values(
        OutputCase{"DiskFile", Kind::kDiskFile, 437, false, false},
        OutputCase{"Pipe", Kind::kPipe, 437, false, false},
        OutputCase{"Nul", Kind::kNul, 437, false, true},
        OutputCase{"ConsoleOn866", Kind::kConsole, 866, false, true},
        OutputCase{"ConsoleOn437", Kind::kConsole, 437, true, true},
        OutputCase{"ConsoleOnUtf8", Kind::kConsole, CP_UTF8, true, true}),
    [](const auto& info) { return info.param.name; });

struct InputCase {
  std::string name;
  Kind input;
  std::string typed;  // or held by the file or pipe
  std::string read;   // what one read gives
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class StandardInput : public testing::TestWithParam<InputCase> {};

// A console gives one line at a time, and a line that begins with Ctrl-Z as
// no bytes at all: the end of the input.
TEST_P(StandardInput, GivesWhatTheHandleReads) {
  host = Host();
  host.input = GetParam().input;
  host.typed = GetParam().typed;
  Win32StandardStreams streams(kInput, kOutput, kModel);
  std::string buffer(std::size_t{64} * 1024, '\0');
  const ReadResult result = streams.Read(buffer);
  ASSERT_EQ(result.error, std::error_code());
  EXPECT_EQ(buffer.substr(0, result.size), GetParam().read);
  // Files and pipes are read into the whole buffer, a console once a line.
  if (GetParam().input != Kind::kConsole) {
    EXPECT_EQ(host.reads,
              std::vector<DWORD>{static_cast<DWORD>(buffer.size())});
  } else {
    EXPECT_EQ(host.reads.size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, StandardInput,
    testing::Values(InputCase{"DiskFile", Kind::kDiskFile, "3\r\n3 7 8\r\n",
                              "3\r\n3 7 8\r\n"},
                    InputCase{"Pipe", Kind::kPipe, "3\r\n", "3\r\n"},
                    InputCase{"Console", Kind::kConsole, "3\r\n3 7 8\r\n",
                              "3\r\n"},
                    InputCase{"ConsoleLineBeginningWithCtrlZ", Kind::kConsole,
                              "\x1A"
                              "3\r\n3 7 8\r\n",
                              ""}),
    [](const auto& info) { return info.param.name; });

struct ReportCase {
  std::string name;
  Kind error_output;
  UINT console_code_page;
  UINT oem_code_page;
  bool shown_as_utf16;  // else the bytes CharToOemBuffA makes of the text
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class FailureReportOutput : public testing::TestWithParam<ReportCase> {};

// The system's own conversions of the ANSI text, by other calls than the
// program's.
std::u16string AnsiAsUtf16(const std::string& ansi) {
  const auto size = static_cast<int>(ansi.size());
  std::wstring wide(ansi.size(), L'\0');
  wide.resize(static_cast<std::size_t>(
      MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, wide.data(), size)));
  return {wide.begin(), wide.end()};
}

std::string AnsiAsOem(const std::string& ansi) {
  const std::u16string utf16 = AnsiAsUtf16(ansi);
  std::string oem(2 * utf16.size(), '\0');
  oem.resize(static_cast<std::size_t>(WideCharToMultiByte(
      CP_OEMCP, 0, reinterpret_cast<const wchar_t*>(utf16.data()),
      static_cast<int>(utf16.size()), oem.data(), static_cast<int>(oem.size()),
      nullptr, nullptr)));
  return oem;
}

TEST_P(FailureReportOutput, IsReadableWhereItIsShown) {
  host = Host();
  host.output = GetParam().error_output;
  host.console_code_page = GetParam().console_code_page;
  host.oem_code_page = GetParam().oem_code_page;
  // The module name has a letter that the ANSI and OEM code pages hold as
  // different bytes: é in 1252 and 437, й in 1251 and 866.
  std::string report =
      "Exception EInOutError in module m\xE9rsenne.exe at "
      "004017F1.\r\nInvalid numeric input.\r\n\r\n";
  const std::string ansi = report;
  ASSERT_NE(AnsiAsOem(ansi), ansi) << "ANSI and OEM agree on the letter";
  ASSERT_EQ(WriteAnsiText(kOutput, report, kModel), std::error_code());
  if (GetParam().shown_as_utf16) {
    EXPECT_TRUE(host.bytes.empty());
    EXPECT_EQ(host.text, AnsiAsUtf16(ansi));
  } else {
    EXPECT_TRUE(host.text.empty());
    EXPECT_EQ(host.bytes, AnsiAsOem(ansi));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FailureReportOutput,
    testing::Values(
        ReportCase{"Pipe", Kind::kPipe, 437, 866, false},
        ReportCase{"ConsoleOnTheOemCodePage", Kind::kConsole, 866, 866, false},
        ReportCase{"ConsoleOnAnotherCodePage", Kind::kConsole, 437, 866, true},
        ReportCase{"ConsoleOnUtf8", Kind::kConsole, CP_UTF8, 437, true}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace host_console
