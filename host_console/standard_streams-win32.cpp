/*
 * Serves standard input and output on two Win32 handles, with the system reached through a table
 * of calls. The constructor classifies both handles, and Read and Write then follow that result
 * without asking again.
 */
#include "host_console/standard_streams-win32.h"

#include <algorithm>

#include "host_console/terminal_display.h"

namespace host_console {

Win32StandardStreams::Win32StandardStreams(HANDLE input, HANDLE output,
                                           const Win32Calls& calls)
    : calls_(calls),
      input_(input),
      output_(output),
      input_is_console_(IsConsole(input, calls)),
      display_(DisplayOf(output, calls)),
      output_is_character_device_(calls.get_file_type(output) ==
                                  FILE_TYPE_CHAR) {}

Win32StandardStreams::Display Win32StandardStreams::DisplayOf(
    HANDLE output, const Win32Calls& calls) {
  constexpr UINT kOem866 = 866;
  // This test comes first because the code page belongs to the console and says nothing of a file
  // or pipe, whose bytes must stay unchanged.
  if (!IsConsole(output, calls)) return Display::kBytes;
  return calls.get_console_output_cp() == kOem866 ? Display::kOem866Console
                                                  : Display::kOtherConsole;
}

ReadResult Win32StandardStreams::Read(std::span<char> buffer) {
  if (input_is_console_) {
    // A console may refuse a large request, so the caller can get less than its buffer holds and
    // has to read again for the rest.
    buffer = buffer.first(std::min(buffer.size(), kConsolePiece));
  }
  return ReadSome(input_, buffer, calls_);
}

std::error_code Win32StandardStreams::Write(std::span<const char> bytes) {
  switch (display_) {
    case Display::kOem866Console:
      return WriteToConsole(output_, bytes, calls_);
    case Display::kOtherConsole:
      return WriteOem866AsUtf16(output_, bytes, calls_);
    case Display::kBytes:
      break;
  }
  return WriteAll(output_, bytes, calls_);
}

StandardStreams& OpenStandardStreams() {
  // The handles and the code page are looked at in the first call only; a later change of either
  // goes unnoticed.
  static Win32StandardStreams streams(GetStdHandle(STD_INPUT_HANDLE),
                                      GetStdHandle(STD_OUTPUT_HANDLE));
  return streams;
}

}  // namespace host_console
