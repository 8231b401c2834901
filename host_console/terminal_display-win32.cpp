#include <windows.h>

#include <algorithm>
#include <array>

#include "host_console/oem866.h"
#include "host_console/terminal_display.h"

namespace host_console {
namespace {

using Utf16Piece = std::array<wchar_t, kConsolePiece>;

std::size_t Oem866ToUtf16(std::span<const char> oem, Utf16Piece& utf16) {
  std::transform(oem.begin(), oem.end(), utf16.begin(),
                 [](char byte) { return Oem866CodePoint(byte); });
  return oem.size();
}

// The failure report, the one text written this way, is shorter than a
// piece, so a character of a double-byte code page is never cut in two.
std::size_t AnsiToUtf16(std::span<const char> ansi, Utf16Piece& utf16) {
  return static_cast<std::size_t>(
      MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()),
                          utf16.data(), static_cast<int>(utf16.size())));
}

std::error_code WriteUtf16(HANDLE console, std::span<const wchar_t> text,
                           const Win32Calls& calls) {
  while (!text.empty()) {
    DWORD written = 0;
    if (!calls.write_console_w(console, text.data(),
                               static_cast<DWORD>(text.size()), &written,
                               nullptr)) {
      return SystemError(GetLastError());
    }
    // A console that takes nothing would never end the loop.
    if (written == 0) return SystemError(ERROR_WRITE_FAULT);
    text = text.subspan(std::min<std::size_t>(written, text.size()));
  }
  return {};
}

template <typename WritePiece>
std::error_code WriteInPieces(std::span<const char> bytes,
                              WritePiece write_piece) {
  while (!bytes.empty()) {
    const std::span<const char> piece =
        bytes.first(std::min(bytes.size(), kConsolePiece));
    if (const std::error_code error = write_piece(piece)) return error;
    bytes = bytes.subspan(piece.size());
  }
  return {};
}

// Each piece is converted to UTF-16 by convert, which gives the size of the
// piece's UTF-16 form, 0 if it has none.
template <typename Convert>
std::error_code WriteAsUtf16(HANDLE console, std::span<const char> bytes,
                             Convert convert, const Win32Calls& calls) {
  // In static storage, as the program's other buffers are: 8 KiB is more
  // than a frame of its own should take.
  static Utf16Piece utf16{};
  return WriteInPieces(bytes, [&](std::span<const char> piece) {
    const std::size_t size = convert(piece, utf16);
    if (size == 0) return SystemError(GetLastError());
    return WriteUtf16(console, std::span(utf16).first(size), calls);
  });
}

}  // namespace

bool IsConsole(HANDLE handle, const Win32Calls& calls) {
  DWORD mode = 0;
  return calls.get_console_mode(handle, &mode) != FALSE;
}

std::error_code WriteToConsole(HANDLE console, std::span<const char> bytes,
                               const Win32Calls& calls) {
  return WriteInPieces(bytes, [&](std::span<const char> piece) {
    return WriteAll(console, piece, calls);
  });
}

std::error_code WriteOem866AsUtf16(HANDLE console, std::span<const char> oem,
                                   const Win32Calls& calls) {
  return WriteAsUtf16(console, oem, Oem866ToUtf16, calls);
}

std::error_code WriteAnsiText(HANDLE handle, std::span<char> ansi,
                              const Win32Calls& calls) {
  const bool console = IsConsole(handle, calls);
  if (console && calls.get_console_output_cp() != calls.get_oem_cp()) {
    return WriteAsUtf16(handle, ansi, AnsiToUtf16, calls);
  }
  CharToOemBuffA(ansi.data(), ansi.data(), static_cast<DWORD>(ansi.size()));
  return console ? WriteToConsole(handle, ansi, calls)
                 : WriteAll(handle, ansi, calls);
}

}  // namespace host_console
