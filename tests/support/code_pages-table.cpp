// The conversions of a build whose C library has no modules for them: the
// cross builds' sysroots ship none. The code points of every byte come from
// the host, which wrote them into code_page_tables.inc when the tests were
// built; the program's own tables play no part.

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tests/support/code_pages.h"

namespace test_support {
namespace {

// Marks a byte that has no character in its code page; Decode refuses such a byte.
constexpr char32_t kNoCharacter = 0xFFFF;

// The index into code_points is the byte's value, so decoding is a lookup and encoding a search.
struct CodePage {
  std::string_view name;
  std::array<char32_t, 256> code_points;
};

constexpr CodePage kCodePages[] = {
#include "code_page_tables.inc"
};

// Gives null for an unknown name; both callers turn that into an exception.
const CodePage* CodePageNamed(std::string_view name) {
  for (const CodePage& code_page : kCodePages) {
    if (code_page.name == name) return &code_page;
  }
  return nullptr;
}

[[noreturn]] void CannotConvert(std::string_view text) {
  throw std::runtime_error("cannot convert " + std::string(text));
}

// Gathers each character from its lead byte and the low six bits of each byte after it. For D0 90
// the length is 2, the lead gives 0x10, and 0x10 << 6 | 0x10 is 0x410, the Cyrillic А.
std::u32string DecodeUtf8(std::string_view text) {
  std::u32string decoded;
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A sequence cut short by the end of the text is refused before its missing bytes are read.
    if (at + length > text.size()) CannotConvert(text);
    // The mask drops the length bits of the lead byte: 0x7F >> 2 is 0x1F, which keeps five bits.
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
      point = point << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    }
    decoded.push_back(point);
    at += length;
  }
  return decoded;
}

void AppendUtf8(char32_t point, std::string& out) {
  if (point < 0x80) {
    out.push_back(static_cast<char>(point));
    return;
  }
  const int length = point < 0x800 ? 2 : point < 0x10000 ? 3 : 4;
  // Shifting 0xF00 by the length puts the lead byte's marker in the low eight bits, and the cast
  // drops the rest. For 0x410, 0x3C0 | 0x10 is 0x3D0, written as D0; the loop then adds 90.
  out.push_back(
      static_cast<char>((0xF00 >> length) | point >> (6 * (length - 1))));
  for (int i = length - 2; i >= 0; --i) {
    out.push_back(static_cast<char>(0x80 | ((point >> (6 * i)) & 0x3F)));
  }
}

std::u32string Decode(std::string_view text, std::string_view code) {
  if (code == "UTF-8") return DecodeUtf8(text);
  const CodePage* code_page = CodePageNamed(code);
  if (code_page == nullptr) CannotConvert(text);
  std::u32string decoded;
  for (const char byte : text) {
    const char32_t point =
        code_page->code_points[static_cast<unsigned char>(byte)];
    if (point == kNoCharacter) CannotConvert(text);
    decoded.push_back(point);
  }
  return decoded;
}

// Writes UTF-8, UTF-16LE without surrogate pairs, or a single-byte code page. The encoding is
// looked up for each character, so an unknown name goes unnoticed when there are no points.
std::string Encode(const std::u32string& points, std::string_view code) {
  std::string out;
  for (const char32_t point : points) {
    if (code == "UTF-8") {
      AppendUtf8(point, out);
    } else if (code == "UTF-16LE" && point < 0x10000) {
      out.push_back(static_cast<char>(point & 0xFF));
      out.push_back(static_cast<char>(point >> 8));
    } else {
      const CodePage* code_page = CodePageNamed(code);
      if (code_page == nullptr)
        throw std::runtime_error("no code page " + std::string(code));
      // The position of the character in the table is the byte to write; the first one wins if
      // several match.
      const auto* found = std::find(code_page->code_points.begin(),
                                    code_page->code_points.end(), point);
      if (found == code_page->code_points.end())
        throw std::runtime_error("no byte for a character in " +
                                 std::string(code));
      out.push_back(static_cast<char>(found - code_page->code_points.begin()));
    }
  }
  return out;
}

}  // namespace

std::string Recode(std::string_view text, const char* from_code,
                   const char* to_code) {
  return Encode(Decode(text, from_code), to_code);
}

}  // namespace test_support
